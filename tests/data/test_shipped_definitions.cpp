// The shipped definition file: it reads with the program's own reader, and
// its content holds together: ids, data types, the conversion between the
// four definitions, names, keywords and capability switches.
#include "qt_gtest_print.h"
#include "shipped_definitions.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Read once, on the first call, and shared by the tests; they get a const reference, so none can
// change what the next one sees.
const TShippedDefinitions &Definitions()
{
    static const TShippedDefinitions defs = ReadShippedDefinitions(ShippedDefinitionsPath());
    return defs;
}

// The transform codes documented beside the file: the first column of its
// table.
QSet<QString> DocumentedCodes()
{
    const QString text = QString::fromUtf8(ReadShippedFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/transform-codes.md")));
    QSet<QString> codes;
    // Only a first cell of capitals, digits and underscores counts, so a heading in mixed case and
    // a line of dashes are passed over. Multiline mode lets ^ match at each line rather than at
    // the start of the text alone.
    static const QRegularExpression row(QStringLiteral("^\\| ([A-Z][A-Z0-9_]*) \\|"),
                                        QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(text); it.hasNext();)
        codes.insert(it.next().captured(1));
    return codes;
}

// One entry of TRANSFORMTO: a code, and the length and decimals to use
// there (-1 when not given).
struct TransformEntry
{
    QString code;
    int length = -1;
    int decimals = -1;
};

// Entries are parted by semicolons, their parts by commas: 'DECIMAL,10,2;FLOAT' gives DECIMAL with
// 10 and 2, then FLOAT with -1 and -1. A malformed text gives nullopt and an empty one an empty
// list, so callers can tell the two apart.
std::optional<std::vector<TransformEntry>> ParseTransformTo(const QString &text)
{
    std::vector<TransformEntry> entries;
    // A semicolon at the end adds no entry, but blanks between two semicolons do: they leave an
    // empty code, which is malformed.
    for (const QString &raw : text.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parts = raw.trimmed().split(u',');
        if (parts.size() > 3 || parts[0].trimmed().isEmpty())
            return std::nullopt;
        TransformEntry e{parts[0].trimmed()};
        bool ok = true;
        if (parts.size() > 1)
            e.length = parts[1].trimmed().toInt(&ok);
        // toInt sets ok anew on each call, so without the test a good third part would hide a bad
        // second one, as in 'CHAR,x,2'. An empty length fails too: decimals cannot be given
        // without a length.
        if (ok && parts.size() > 2)
            e.decimals = parts[2].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        entries.push_back(e);
    }
    return entries;
}

// The target type a conversion picks: the first type of the target whose
// code is named by an entry, entries in order; nullptr when none is.
const TShippedType *ConversionTarget(const TShippedDefinition &target, const std::vector<TransformEntry> &entries,
                                     const TransformEntry **entry)
{
    // The entries form the outer loop, so their order decides and not that of the target's types:
    // with entries A;B and types of code B, then A, the type with A is taken. Letter case is
    // ignored. The pointer handed back in entry leads into the caller's list and lives no longer
    // than that list; it is left untouched when nothing matches.
    for (const TransformEntry &e : entries)
        for (const TShippedType &t : target.Types)
            if (t.TransformCode.trimmed().toUpper() == e.code.toUpper()) {
                *entry = &e;
                return &t;
            }
    return nullptr;
}

std::string Where(const TShippedDefinition &d, const TShippedType &t)
{
    return (d.Name + QStringLiteral(" / ") + t.Name).toStdString();
}

} // namespace

TEST(ShippedDefinitions, FileIsWindows1250WithoutDeclaration)
{
    // Works on the raw bytes, since the encoding can no longer be seen once the reader has made
    // strings of them.
    const QByteArray bytes = ReadShippedFile(ShippedDefinitionsPath());
    EXPECT_TRUE(bytes.startsWith("<SERVERS>")) << "the system file has no XML declaration";
    // Czech descriptions decode from windows-1250: "č" is 0xE8 there.
    EXPECT_TRUE(bytes.contains('\xE8'));
    EXPECT_TRUE(DecodeCp1250(bytes).contains(QStringLiteral("č")));
    // C4 8D is the same letter in UTF-8, so a file saved again in that encoding fails here.
    EXPECT_FALSE(bytes.contains("\xC4\x8D")) << "UTF-8 text in a windows-1250 file";
}

TEST(ShippedDefinitions, ServersWithFixedIds)
{
    const TShippedDefinitions &defs = Definitions();
    EXPECT_FALSE(defs.Version.isEmpty());
    EXPECT_TRUE(defs.HasSystemTemplates);
    // Models are bound to their definition by these ids: they never change.
    // The older servers' ids are those their wizards give their models.
    const std::map<qint32, QString> expected{{410, QStringLiteral("MySQL 8 / MariaDB 10.11")},
                                             {500, QStringLiteral("PostgreSQL 15")},
                                             {520, QStringLiteral("Firebird 3")},
                                             {600, QStringLiteral("SQLite 3")},
                                             {1, QStringLiteral("Paradox")},
                                             {10, QStringLiteral("InterBase 4")},
                                             {80, QStringLiteral("InterBase 5")},
                                             {130, QStringLiteral("InterBase 6 dialekt 1")},
                                             {120, QStringLiteral("InterBase 6 dialekt 3")},
                                             {170, QStringLiteral("MS SQL Server 6.5")},
                                             {60, QStringLiteral("MS SQL Server 7")},
                                             {160, QStringLiteral("MS SQL Server 2000")},
                                             {180, QStringLiteral("OLE DB (ADO)")}};
    std::map<qint32, QString> found;
    QSet<QString> guids;
    // Braces and capital hex digits are part of the required form; lower case fails.
    static const QRegularExpression guidForm(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
    for (const TShippedDefinition &d : defs.Servers) {
        // emplace keeps the first entry and returns false when the id is already there.
        EXPECT_TRUE(found.emplace(d.Id, d.Name).second) << "id " << d.Id << " twice";
        EXPECT_TRUE(guidForm.match(d.Guid).hasMatch()) << d.Guid.toStdString();
        guids.insert(d.Guid);
        EXPECT_TRUE(d.HasTemplates) << d.Name.toStdString();
        EXPECT_FALSE(d.Description.trimmed().isEmpty()) << d.Name.toStdString();
    }
    // The whole map of ids and names is compared, so a server that is missing, added or renamed
    // fails as well as a changed id.
    EXPECT_EQ(found, expected);
    // The set drops duplicates, so equal sizes mean that no two servers share a GUID.
    EXPECT_EQ(guids.size(), qsizetype(defs.Servers.size()));
}

TEST(ShippedDefinitions, DataTypesAreComplete)
{
    const QSet<QString> codes = DocumentedCodes();
    // Without documented codes every lookup below would fail, so the test stops here with the real
    // cause.
    ASSERT_FALSE(codes.isEmpty());
    for (const TShippedDefinition &d : Definitions().Servers) {
        ASSERT_FALSE(d.Types.empty()) << d.Name.toStdString();
        // Ids and names must be unique within one definition only; the sets start anew for each.
        QSet<qint32> ids;
        QSet<QString> names;
        for (const TShippedType &t : d.Types) {
            const std::string where = Where(d, t);
            EXPECT_GT(t.Id, 0) << where;
            EXPECT_FALSE(ids.contains(t.Id)) << where << ": id twice";
            ids.insert(t.Id);
            EXPECT_FALSE(names.contains(t.Name.toLower())) << where << ": name twice";
            names.insert(t.Name.toLower());
            EXPECT_FALSE(t.Name.trimmed().isEmpty()) << where;
            EXPECT_FALSE(t.PhName.trimmed().isEmpty()) << where;
            // The code must match in letter case here, although ConversionTarget ignores it.
            EXPECT_TRUE(codes.contains(t.TransformCode)) << where << ": code " << t.TransformCode.toStdString();
            // Decimals are written inside the length's parentheses.
            EXPECT_TRUE(t.HasLength || !t.HasDecimal) << where;
            // Read as a chain: 0 <= minimum <= default <= maximum, so 1, 20 and 255 pass and a
            // default outside its own limits fails. Equal values are allowed, which permits a
            // fixed length. Without a length, maximum and default must be 0.
            if (t.HasLength) {
                EXPECT_LE(0, t.MinLength) << where;
                EXPECT_LE(t.MinLength, t.DefaultLength) << where;
                EXPECT_LE(t.DefaultLength, t.MaxLength) << where;
            } else {
                EXPECT_EQ(t.MaxLength, 0) << where;
                EXPECT_EQ(t.DefaultLength, 0) << where;
            }
            if (t.HasDecimal) {
                EXPECT_LE(0, t.MinDecimal) << where;
                EXPECT_LE(t.MinDecimal, t.DefaultDecimal) << where;
                EXPECT_LE(t.DefaultDecimal, t.MaxDecimal) << where;
            }
            if (t.ExportTo != 0) {
                // The stand-in of a foreign key: another type of the same
                // definition that has no stand-in of its own.
                const TShippedType *e = d.TypeById(t.ExportTo);
                // The pointer is used on the next lines, so a missing type has to end the test
                // here; EXPECT would go on and read through null.
                ASSERT_NE(e, nullptr) << where << ": EXPORTTO " << t.ExportTo;
                EXPECT_NE(e->Id, t.Id) << where;
                EXPECT_EQ(e->ExportTo, 0) << where;
            }
        }
        // The type named as default has to exist and carry the code INTEGER in each definition,
        // whatever its own name is.
        const TShippedType *def = d.TypeById(d.DefaultTypeId);
        ASSERT_NE(def, nullptr) << d.Name.toStdString() << ": DEFAULTTYPEID " << d.DefaultTypeId;
        EXPECT_EQ(def->TransformCode, QStringLiteral("INTEGER")) << d.Name.toStdString();
    }
}

TEST(ShippedDefinitions, EveryTypeConvertsToEveryOtherDefinition)
{
    const QSet<QString> codes = DocumentedCodes();
    for (const TShippedDefinition &from : Definitions().Servers) {
        for (const TShippedType &t : from.Types) {
            const std::string where = Where(from, t);
            const auto entries = ParseTransformTo(t.TransformTo);
            ASSERT_TRUE(entries.has_value()) << where << ": TRANSFORMTO " << t.TransformTo.toStdString();
            // An empty TRANSFORMTO parses without error, so it needs its own check; front() below
            // must not be called on an empty list.
            ASSERT_FALSE(entries->empty()) << where;
            // The own code first, so that a target with the same kind of
            // type gets that type.
            EXPECT_EQ(entries->front().code, t.TransformCode) << where;
            for (const TransformEntry &e : *entries)
                EXPECT_TRUE(codes.contains(e.code)) << where << ": code " << e.code.toStdString();

            for (const TShippedDefinition &to : Definitions().Servers) {
                if (to.Id == from.Id)
                    continue;
                const TransformEntry *e = nullptr;
                const TShippedType *target = ConversionTarget(to, *entries, &e);
                // A match also sets e, so past this line both pointers may be used.
                ASSERT_NE(target, nullptr) << where << " has no type in " << to.Name.toStdString();
                const std::string path = where + " -> " + Where(to, *target);
                if (target->HasLength) {
                    // A type without a length gives the target its default
                    // length unless the entry names one.
                    EXPECT_TRUE(t.HasLength || e->length >= 0) << path << ": no length given";
                    // A length in the entry has to fit the target: with limits 1 and 255, 20
                    // passes and 300 fails, while -1 means none was given and is not compared.
                    if (e->length >= 0) {
                        EXPECT_GE(e->length, target->MinLength) << path;
                        EXPECT_LE(e->length, target->MaxLength) << path;
                    }
                }
                // Unlike the length, missing decimals are accepted; only given ones are held to
                // the limits.
                if (target->HasDecimal && e->decimals >= 0) {
                    EXPECT_GE(e->decimals, target->MinDecimal) << path;
                    EXPECT_LE(e->decimals, target->MaxDecimal) << path;
                }
            }
        }
    }
}

TEST(ShippedDefinitions, NamesAndDelimiters)
{
    for (const TShippedDefinition &d : Definitions().Servers) {
        const std::string name = d.Name.toStdString();
        EXPECT_GT(d.MaxTableName, 0) << name;
        EXPECT_GT(d.MaxColumnName, 0) << name;
        EXPECT_GT(d.MaxIndexName, 0) << name;
        // Exactly one character is required first because contains() is true for an empty string,
        // and the next check would then fail with a misleading message.
        ASSERT_EQ(d.DefaultChar.size(), 1) << name;
        EXPECT_FALSE(d.InvalidCharacters.contains(d.DefaultChar)) << name;
        EXPECT_FALSE(d.InvalidCharacters.contains(u'_')) << name;
        // The template language takes the first character as its string
        // terminator: the SQL string quote.
        ASSERT_FALSE(d.DelimParser.isEmpty()) << name;
        EXPECT_EQ(d.DelimParser[0], u'\'') << name;
        EXPECT_FALSE(d.DelimScript.isEmpty()) << name;
        // No name can hold a quote character of the server, so quoting a
        // name can never be broken out of; the blank is invalid too.
        for (QChar c : d.DelimParser + QStringLiteral(" \"'`[]"))
            EXPECT_TRUE(d.InvalidCharacters.contains(c)) << name << ": " << QString(c).toStdString();
        EXPECT_TRUE(d.DefaultForeignKeyName.contains(QStringLiteral("%relname%"), Qt::CaseInsensitive)) << name;
    }
}

TEST(ShippedDefinitions, KeywordsAreUpperCaseWords)
{
    // Lower case is not allowed, so the comparison by exact text further down is enough to find a
    // word listed twice.
    static const QRegularExpression word(QStringLiteral("^[A-Z_][A-Z0-9_$]*$"));
    for (const TShippedDefinition &d : Definitions().Servers) {
        // The lower bound shows up a list that was cut short or not read at all.
        EXPECT_GT(d.Keywords.size(), 100) << d.Name.toStdString();
        QSet<QString> seen;
        for (const QString &k : d.Keywords) {
            EXPECT_TRUE(word.match(k).hasMatch()) << d.Name.toStdString() << ": \"" << k.toStdString() << '"';
            EXPECT_FALSE(seen.contains(k)) << d.Name.toStdString() << ": " << k.toStdString() << " twice";
            seen.insert(k);
        }
        for (const char *common : {"SELECT", "TABLE", "WHERE", "CREATE"})
            EXPECT_TRUE(seen.contains(QString::fromLatin1(common))) << d.Name.toStdString() << ": " << common;
    }
}

TEST(ShippedDefinitions, CapabilityVariables)
{
    // Every switch the program reads from a definition, spelt as it reads
    // it (names compare without letter case).
    const char *const names[] = {
        "lIndexDescendSupp", "lAtrDefaultSupp", "lAtrCheckSupp", "lAtrNotNullSupp", "lAtrUniqueSupp",
        "lConstraintFkSupp", "lConstraintPkSupp", "lDomainSupp", "lDRISupp", "lIndexClusterSupp",
        "lIndexExprSupp", "lIndexFilterSupp", "lIndexItDescendSupp", "lIndexNameUnique", "lIndexStandSupp",
        "lIndexUniqueSupp", "lIndexCaseSensitiveSupp", "lIndexCaseSensitive", "lPkNotNull", "lTriggerSupp",
        "lAtrCheckConstraintSupp", "lAtrDefaultConstraintSupp", "lAtrUniqueConstraintSupp",
        "lDriChildInsRestrictSupp", "lDriChildUpdRestrictSupp", "lDriParDelCascadeSupp",
        "lDriParDelRestrictSupp", "lDriParDelSetDefaultSupp", "lDriParDelSetNullSupp", "lDriParUpdCascadeSupp",
        "lDriParUpdRestrictSupp", "lDriParUpdSetDefaultSupp", "lDriParUpdSetNullSupp", "lAlterKeySupp",
        "lProceduresSupp", "lViewsSupp", "lRoleSupp", "lPermissRoleToObjectSupp", "lPermissUserToObjectSupp",
        "lPermissUserToRoleSupp", "lUserTypeAttrSupp", "lUserTypeDomainSupp", "lAlterKeyItDescendSupp",
        "lCardinalitySupp", "lDriChildInsRestrict", "lDriChildUpdRestrict", "lDriParDelCascade",
        "lDriParDelRestrict", "lDriParDelSetDefault", "lDriParDelSetNull", "lDriParUpdCascade",
        "lDriParUpdRestrict", "lDriParUpdSetDefault", "lDriParUpdSetNull"};
    for (const TShippedDefinition &d : Definitions().Servers) {
        QHash<QString, QString> vars;
        // A line is a name, a blank and a value: 'lDomainSupp 1' gives the key ldomainsupp and the
        // value 1. A name alone gets an empty value, which the test for 0 or 1 below rejects if it
        // is a switch.
        for (const QString &line : d.Variables) {
            const QString l = line.trimmed();
            const qsizetype blank = l.indexOf(u' ');
            const QString key = (blank < 0 ? l : l.left(blank)).toLower();
            EXPECT_FALSE(vars.contains(key)) << d.Name.toStdString() << ": " << key.toStdString() << " twice";
            vars.insert(key, blank < 0 ? QString() : l.mid(blank + 1).trimmed());
        }
        for (const char *n : names) {
            const QString key = QString::fromLatin1(n).toLower();
            ASSERT_TRUE(vars.contains(key)) << d.Name.toStdString() << ": " << n << " missing";
            const QString v = vars.value(key);
            EXPECT_TRUE(v == u"0" || v == u"1") << d.Name.toStdString() << ": " << n << " = " << v.toStdString();
        }
        // An action a new model makes declarative must be one the server has.
        for (const char *action : {"lDriChildInsRestrict", "lDriChildUpdRestrict", "lDriParDelCascade",
                                   "lDriParDelRestrict", "lDriParDelSetDefault", "lDriParDelSetNull",
                                   "lDriParUpdCascade", "lDriParUpdRestrict", "lDriParUpdSetDefault",
                                   "lDriParUpdSetNull"}) {
            const QString key = QString::fromLatin1(action).toLower();
            // The rule goes one way: lDriParDelCascade 1 needs lDriParDelCascadeSupp 1, but a
            // supported action may be left at 0. The suffix is in lower case because the keys were
            // lowered.
            if (vars.value(key) == u"1") {
                EXPECT_EQ(vars.value(key + QStringLiteral("supp")), QStringLiteral("1"))
                    << d.Name.toStdString() << ": " << action;
            }
        }
        bool ok = false;
        // toInt gives 0 for a missing or unreadable value, so such a value fails both checks; ok
        // is set by this line and read by the next.
        EXPECT_GT(vars.value(QStringLiteral("constraintlength")).toInt(&ok), 0) << d.Name.toStdString();
        EXPECT_TRUE(ok) << d.Name.toStdString();
    }
}

TEST(ShippedDefinitions, TextObjectTypes)
{
    for (const TShippedDefinition &d : Definitions().Servers) {
        EXPECT_FALSE(d.TextObjectTypes.empty()) << d.Name.toStdString();
        // Numbers and names are unique per definition, so two servers may use the same ones.
        QSet<qint32> numbers;
        QSet<QString> names;
        for (const TShippedTextObjectType &t : d.TextObjectTypes) {
            EXPECT_FALSE(numbers.contains(t.Number)) << d.Name.toStdString() << ": " << t.Number;
            numbers.insert(t.Number);
            // Conversion finds the counterpart by name, ignoring letter case.
            EXPECT_FALSE(names.contains(t.Name.trimmed().toLower())) << d.Name.toStdString();
            // Stored in the same trimmed, lower-case form as it is looked up, so ' View' and
            // 'view' count as the same name.
            names.insert(t.Name.trimmed().toLower());
            EXPECT_FALSE(t.DefaultName.trimmed().isEmpty()) << d.Name.toStdString();
        }
    }
}
