// The shipped definitions against the real servers: every data type, at its
// default size and at the limits the definition gives, is accepted, and the
// keyword lists hold what the servers themselves refuse as plain names.
#include "qt_gtest_print.h"
#include "scratch_database.h"
#include "shipped_definitions.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

// Maps a server to the id of its shipped definition. A new server kind needs its id here before
// DefinitionOf can find it.
qint32 DefinitionId(TServerKind kind)
{
    switch (kind) {
    case TServerKind::PostgreSQL: return 500;
    case TServerKind::MariaDB: return 410;
    case TServerKind::Firebird: return 520;
    case TServerKind::SQLite: return 600;
    }
    return 0;
}

const TShippedDefinition &DefinitionOf(TServerKind kind)
{
    // Read once and kept to the end of the program, so the references handed out stay valid.
    static const TShippedDefinitions defs = ReadShippedDefinitions(ShippedDefinitionsPath());
    // A missing definition throws, which GoogleTest reports as a failure of the calling test, so
    // callers need no null check.
    const TShippedDefinition *d = defs.ById(DefinitionId(kind));
    if (!d)
        throw std::runtime_error("no definition for " + ServerKindName(kind).toStdString());
    return *d;
}

// The number of columns of a table, from the server's catalog.
QString ColumnCountQuery(TServerKind kind, const QString &table)
{
    switch (kind) {
    case TServerKind::PostgreSQL:
        // PostgreSQL stores an unquoted name in lower case and Firebird in upper case, so each
        // query looks for the table as its server stored it: all_types is ALL_TYPES in Firebird.
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = 'public'"
                              " AND table_name = '%1';").arg(table.toLower());
    case TServerKind::MariaDB:
        // The catalog covers all databases of the server. DATABASE() limits the count to the
        // scratch database, or a table of the same name in another test's database would be
        // counted too.
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                              " AND TABLE_NAME = '%1';").arg(table);
    case TServerKind::Firebird:
        return QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1';")
            .arg(table.toUpper());
    case TServerKind::SQLite:
        // The function gives one row per column, and none for a table that does not exist.
        return QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('%1');").arg(table);
    }
    return QString();
}

// The parameter is the server; each test runs once for every kind and makes its own scratch
// database.
class DefinitionTypes : public ::testing::TestWithParam<TServerKind>
{
};

TEST_P(DefinitionTypes, EveryTypeAtItsDefaultSize)
{
    const TShippedDefinition &def = DefinitionOf(GetParam());
    TScratchDatabase db(GetParam());
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();

    // Columns are named by type id, so type 7 becomes "c7" and no type name can clash with a
    // column name.
    QStringList columns;
    for (const TShippedType &t : def.Types)
        columns << QStringLiteral("  c%1 %2").arg(t.Id).arg(t.Physical(t.DefaultLength, t.DefaultDecimal));
    const QString create = QStringLiteral("CREATE TABLE all_types (\n%1\n);").arg(columns.join(QStringLiteral(",\n")));
    const TSqlResult made = db.Run(create);
    // The statement is printed with the error, since the client's message quotes at most a part of
    // it.
    ASSERT_TRUE(made.Ok) << made.Error.toStdString() << "\n" << create.toStdString();

    // Success alone does not show that each type became a column. Text that the server read as
    // something else would show up as a different count.
    const TSqlResult count = db.Run(ColumnCountQuery(GetParam(), QStringLiteral("all_types")));
    ASSERT_TRUE(count.Ok) << count.Error.toStdString();
    EXPECT_EQ(count.Rows, QStringList{QString::number(def.Types.size())});
}

TEST_P(DefinitionTypes, LengthAndDecimalLimits)
{
    const TShippedDefinition &def = DefinitionOf(GetParam());
    TScratchDatabase db(GetParam());
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();

    // One table per size, for the largest sizes of one server do not fit
    // into one row together; one statement a line, so that the client's
    // message names the line of the size it refused.
    QStringList script;
    for (const TShippedType &t : def.Types) {
        // A type without a length has no limits to try; the test before covers it at its default
        // size.
        if (!t.HasLength)
            continue;
        // Type 7 gives the tables t7_min and t7_max. The smallest length goes with the smallest
        // number of decimals, the largest with the largest; mixed pairs are not tried.
        script << QStringLiteral("CREATE TABLE t%1_min (c %2);").arg(t.Id).arg(t.Physical(t.MinLength, t.MinDecimal))
               << QStringLiteral("CREATE TABLE t%1_max (c %2);").arg(t.Id).arg(t.Physical(t.MaxLength, t.MaxDecimal));
    }
    // An empty script would succeed without having tested anything.
    ASSERT_FALSE(script.isEmpty());
    // The run stops at the first refused statement, so sizes after it remain untried until that
    // one is corrected.
    const TSqlResult made = db.Run(script.join(u'\n'));
    EXPECT_TRUE(made.Ok) << made.Error.toStdString() << "\n" << script.join(u'\n').toStdString();
}

// ---------------------------------------------------------------------------
// Keywords

QSet<QString> KeywordsOf(TServerKind kind)
{
    // The lookup is exact in case, which is why the tests turn the servers' words to upper case
    // before they compare.
    const QStringList &list = DefinitionOf(kind).Keywords;
    return QSet<QString>(list.begin(), list.end());
}

TEST(DefinitionKeywords, PostgreSQLKeywordsThatAreNotUnreserved)
{
    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // Category U holds the unreserved words, which PostgreSQL accepts as plain names. The other
    // categories are restricted in some way and have to be listed.
    const TSqlResult r =
        db.Run(QStringLiteral("SELECT upper(word) FROM pg_get_keywords() WHERE catcode <> 'U' ORDER BY 1;"));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // A floor well below the real number: with an empty answer the loop would check nothing and
    // the test would pass.
    ASSERT_GT(r.Rows.size(), 100);
    // Checked in one direction only: a listed word the server does not name is no failure here.
    const QSet<QString> listed = KeywordsOf(TServerKind::PostgreSQL);
    for (const QString &word : r.Rows)
        EXPECT_TRUE(listed.contains(word)) << word.toStdString();
}

TEST(DefinitionKeywords, MariaDBWordsRefusedAsNames)
{
    TScratchDatabase db(TServerKind::MariaDB);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const TSqlResult all = db.Run(QStringLiteral("SELECT UPPER(WORD) FROM information_schema.KEYWORDS ORDER BY 1;"));
    ASSERT_TRUE(all.Ok) << all.Error.toStdString();
    // The catalog also lists operators such as "&&". They could never be plain names and are left
    // out.
    static const QRegularExpression plain(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    QStringList words;
    for (const QString &w : all.Rows)
        if (plain.match(w).hasMatch())
            words << w;
    ASSERT_GT(words.size(), 200);

    // One statement a line, the client going on after errors: a refused
    // word is reported with its line.
    QStringList script;
    // Word i stands on line i + 1, and the lookup below depends on it, so no other line may be
    // added to the script. The numbered table names are unique, so a statement cannot fail because
    // its table already exists.
    for (qsizetype i = 0; i < words.size(); ++i)
        script << QStringLiteral("CREATE TEMPORARY TABLE kw%1 (%2 INT);").arg(i).arg(words[i]);
    const TServerEnvironment &env = TServerEnvironment::Get();
    // Started directly and not through db.Run(), whose client stops at the first error; --force
    // makes it go on. r.Ok is not checked, since refusals are what the script is for.
    const TSqlResult r = RunSqlClient(
        QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--force"), QStringLiteral("-h"),
         env.Value(QStringLiteral("BRINDLE_MY_HOST")), QStringLiteral("-P"), env.Value(QStringLiteral("BRINDLE_MY_PORT")),
         QStringLiteral("-u"), env.Value(QStringLiteral("BRINDLE_MY_USER")), db.Name()},
        script.join(u'\n') + u'\n', {{QStringLiteral("MYSQL_PWD"), env.Value(QStringLiteral("BRINDLE_MY_PASSWORD"))}});
    static const QRegularExpression failedLine(QStringLiteral("at line (\\d+)"));
    const QSet<QString> listed = KeywordsOf(TServerKind::MariaDB);
    int refused = 0;
    for (auto it = failedLine.globalMatch(r.ErrorOutput); it.hasNext();) {
        const int line = it.next().captured(1).toInt();
        // Stops the test before a number outside the script is used as an index.
        ASSERT_TRUE(line >= 1 && line <= words.size());
        EXPECT_TRUE(listed.contains(words[line - 1])) << words[line - 1].toStdString();
        ++refused;
    }
    // If the client could not connect, no line number would match and the loop would check
    // nothing. This floor turns that into a failure and shows the start of the client's output.
    EXPECT_GT(refused, 200) << "the server refused too few words: " << r.ErrorOutput.left(500).toStdString();
}

TEST(DefinitionKeywords, FirebirdRefusesEveryListedWord)
{
    // Firebird 3 has no catalog of its keywords: every listed word must at
    // least be one the server refuses as a plain column name.
    TScratchDatabase db(TServerKind::Firebird);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const QStringList words = DefinitionOf(TServerKind::Firebird).Keywords;
    QStringList script;
    // Word i is the column name in table KWi, so the table exists afterwards only if the server
    // accepted the word.
    for (qsizetype i = 0; i < words.size(); ++i)
        script << QStringLiteral("CREATE TABLE KW%1 (%2 INTEGER);").arg(i).arg(words[i]);
    const TServerEnvironment &env = TServerEnvironment::Get();
    // Without -bail, so that every statement is tried.
    RunSqlClient(QStringLiteral("isql-fb"),
                 {QStringLiteral("-q"), QStringLiteral("-user"), env.Value(QStringLiteral("BRINDLE_FB_USER")), db.Name()},
                 script.join(u'\n') + QStringLiteral("\nCOMMIT;\n"),
                 {{QStringLiteral("FIREBIRD_LOCK"), env.Value(QStringLiteral("BRINDLE_FB_LOCK"))}});
    // The result is read from the catalog instead of the client's messages. The database was new,
    // so its non-system tables are those of the script. TRIM removes the blanks Firebird pads its
    // catalog names with.
    const TSqlResult made =
        db.Run(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0;"));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    for (const QString &table : made.Rows) {
        // "KW12" without its first two letters gives 12, the index of the accepted word.
        const int index = table.mid(2).toInt();
        // Fails for each table found, for its existence is the fault. EXPECT lets the loop go on,
        // so one run names all accepted words.
        EXPECT_FALSE(true) << "accepted as a name: " << words.value(index).toStdString();
    }
    // The statements themselves work: a plain name is accepted.
    EXPECT_TRUE(db.Run(QStringLiteral("CREATE TABLE KWOK (PLAIN_NAME INTEGER);")).Ok);
}

TEST(DefinitionKeywords, SQLiteKeywordList)
{
    const QSet<QString> listed = KeywordsOf(TServerKind::SQLite);
    // The list comes from the SQLite library linked into this program, so this test needs neither
    // a client nor a scratch database.
    const int count = sqlite3_keyword_count();
    ASSERT_GT(count, 100);
    for (int i = 0; i < count; ++i) {
        const char *name = nullptr;
        int length = 0;
        // The name is not zero-terminated; the length returned with it marks its end.
        ASSERT_EQ(sqlite3_keyword_name(i, &name, &length), SQLITE_OK);
        const QString word = QString::fromLatin1(name, length).toUpper();
        EXPECT_TRUE(listed.contains(word)) << word.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, DefinitionTypes, ::testing::ValuesIn(AllServerKinds()),
                         [](const ::testing::TestParamInfo<TServerKind> &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants each one unique, so the name of a new server kind
                             // has to keep to that.
                             return ServerKindName(info.param).toStdString();
                         });

} // namespace
