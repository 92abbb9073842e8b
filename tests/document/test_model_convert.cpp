// Converting a model to another target database.

#include "docmodel_fixture.h"
#include "document/conversionmaps.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The fixture definition file with a model bound to one of its definitions.
struct Defs
{
    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    // Settings points at the two lists beside it, and models get the address of Settings. A Defs
    // must therefore stay where it was built and outlive its models. Members are destroyed in
    // reverse order, so Settings goes before the lists.
    TDefaultDocumentSettings Settings;

    explicit Defs(const QString &file)
    {
        Definitions.LoadFromFile(file);
        Definitions.RefreshVariables();
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
    }
    std::unique_ptr<TModel> Model(qint32 definitionId)
    {
        // Null stands where other tests pass the list of open models, so these models belong to no
        // such list. The definition is bound afterwards by its ID.
        auto m = std::make_unique<TModel>(nullptr, &Settings);
        m->SetDatabaseId(definitionId);
        return m;
    }
    // The result of the lookup is dereferenced unchecked, so the ID must be one the loaded file
    // contains.
    TModelDef &Def(qint32 id) { return *Definitions.GetById(id); }
};

// The exact sizes and names expected in most tests rest on the contents of this small file; the
// shipped one serves the tests that go through real databases.
QString testDefinitions() { return QStringLiteral(BRINDLE_TEST_DATA "/Brindle.TS2"); }
QString shippedDefinitions() { return QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"); }

// IDs of the two definitions in the test file. They differ in type limits and supported features,
// so the direction of a conversion matters.
constexpr qint32 A = 100, B = 5001;

// A size of zero stands for an attribute with no length or decimals given.
TAttribute *typed(TModel &m, const TEntity &e, const QString &name, qint32 type, qint32 length = 0, qint32 decimal = 0)
{
    TAttribute *a = build::Attribute(m, e, name);
    a->DATATYPEID = type;
    a->LENGTH = length;
    a->DECIMAL = decimal;
    return a;
}

// "type length decimal" of an attribute or a dictionary type.
template<typename T>
QString typeOf(const T &o)
{
    return QStringLiteral("%1 %2 %3").arg(o.DATATYPEID).arg(o.LENGTH).arg(o.DECIMAL);
}

}  // namespace

TEST(Conversion, TypesFollowTransformCodesOrFallBackToTheDefault)
{
    struct Case
    {
        const char *what;
        qint32 from, to;
        qint32 type, length, decimal;
        const char *expected;
    };
    // The expected text is type, length and decimals. Going from A to B, type 2 loses its length
    // of 300 because the target type takes none, and type 4 finds no matching code and becomes
    // type 1. Going from B to A, type 3 with 900 and 50 is cut to 38 and 38.
    const Case cases[] = {
        {"same code, no sizes", A, B, 1, 0, 0, "1 0 0"},
        {"second code of the list, the target has no length", A, B, 2, 300, 0, "2 0 0"},
        {"sizes kept within the new limits", A, B, 3, 20, 4, "3 20 4"},
        {"no code matches: the target's default type", A, B, 4, 0, 0, "1 0 0"},
        {"the code gives the length", B, A, 2, 0, 0, "2 255 0"},
        {"sizes clamped to the target's limits", B, A, 3, 900, 50, "3 38 38"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The definitions are loaded afresh for each case, so no conversion can affect the next
        // one.
        Defs d(testDefinitions());
        auto m = d.Model(c.from);
        TEntity *e = build::Entity(*m, QStringLiteral("T"));
        TAttribute *a = typed(*m, *e, QStringLiteral("col"), c.type, c.length, c.decimal);
        // The dictionary type gets the same type and sizes as the attribute, since both must come
        // out alike.
        TDictType *dict = m->DictTypes.AddDictType(QStringLiteral("D"), c.type, c.length, c.decimal);
        QStringList log;
        m->ConvertToDatabase(d.Def(c.to), log);
        EXPECT_EQ(typeOf(*a), QString::fromLatin1(c.expected));
        EXPECT_EQ(typeOf(*dict), QString::fromLatin1(c.expected));
    }
}

TEST(Conversion, DecimalsGivenByACodeStayWithinTheTypeAlsoForDictionaryTypes)
{
    Defs d(testDefinitions());
    // The source type asks for more decimals than the target takes.
    auto *text = d.Def(B).DataTypes.FindById(2);
    // The code is followed by the length and decimals it asks for. The length of 20 fits the
    // target, while 60 decimals exceed its limit and become 38, hence 3 20 38.
    text->TRANSFORMTO = QStringLiteral("DECIMAL,20,60");
    auto m = d.Model(B);
    TEntity *e = build::Entity(*m, QStringLiteral("T"));
    TAttribute *a = typed(*m, *e, QStringLiteral("col"), 2);
    TDictType *dict = m->DictTypes.AddDictType(QStringLiteral("D"), 2, 0, 0);
    QStringList log;
    m->ConvertToDatabase(d.Def(A), log);
    EXPECT_EQ(typeOf(*a), QStringLiteral("3 20 38"));
    EXPECT_EQ(typeOf(*dict), QStringLiteral("3 20 38"));
}

TEST(Conversion, TheUsersMapComesFirst)
{
    Defs d(testDefinitions());
    // Date -> Numeric with length 8 and the attribute's own decimals; a
    // second entry names a type the target does not have.
    d.Overrides.ConversionMaps.ReadLines(QStringList{
        QStringLiteral("<LIST><DTMUI><NAME>m</NAME><ID>1</ID><IDFROM>100</IDFROM><IDTO>5001</IDTO><DATATYPES>"),
        QStringLiteral("<DATATYPE><ID>1</ID><IDFROMDATATYPE>4</IDFROMDATATYPE><IDTODATATYPE>3</IDTODATATYPE>"
                       "<LENGTH>8</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE>"),
        QStringLiteral("<DATATYPE><ID>2</ID><IDFROMDATATYPE>1</IDFROMDATATYPE><IDTODATATYPE>99</IDTODATATYPE>"
                       "<LENGTH>-1</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE>"),
        QStringLiteral("</DATATYPES></DTMUI></LIST>")});
    auto m = d.Model(A);
    TEntity *e = build::Entity(*m, QStringLiteral("T"));
    // The map entry sets the length to 8, and its decimals of -1 keep the attribute's own 5000,
    // which the target type then limits to 1000.
    TAttribute *date = typed(*m, *e, QStringLiteral("d"), 4, 0, 5000);
    // The second entry covers this type but leads to type 99, so the entry is passed over and the
    // transform codes give type 1.
    TAttribute *integer = typed(*m, *e, QStringLiteral("i"), 1);
    QStringList log;
    m->ConvertToDatabase(d.Def(B), log);
    EXPECT_EQ(typeOf(*date), QStringLiteral("3 8 1000"));
    EXPECT_EQ(typeOf(*integer), QStringLiteral("1 0 0"));  // the broken entry falls back to the codes
}

TEST(Conversion, ConvertSizeOfAMapEntry)
{
    TDataType target(nullptr);
    target.LLENGTH = true;
    target.MINLENGTH = 20;
    target.MAXLENGTH = 255;
    target.DEFAULTDECIMAL = 3;
    // A length in the entry wins over the attribute's, and -1 leaves the attribute's in place; the
    // target's limits of 20 to 255 apply afterwards. So 300 becomes 255, an own length of 10 rises
    // to 20, an own 100 stays, and an entry of 50 replaces 100.
    struct Case
    {
        qint32 entryLength, length, expected;
    } cases[] = {{300, 10, 255}, {-1, 10, 20}, {-1, 100, 100}, {50, 100, 50}};
    for (const Case &c : cases) {
        TPrevodSadyMapDataType entry;
        entry.TargetType = &target;
        entry.LENGTH = c.entryLength;
        // The decimals start at 7 so that the target's default of 3 can be seen to replace them in
        // each case.
        qint32 length = c.length, decimal = 7;
        entry.ConvertSize(length, decimal);
        EXPECT_EQ(length, c.expected) << c.entryLength << " " << c.length;
        EXPECT_EQ(decimal, 3);
    }
}

TEST(Conversion, UnreadableStoredMapsAreReportedAndKept)
{
    TPrevodSadyMapGlobal maps;
    // The list and the map inside it are never closed, so the text cannot be read as a whole.
    const QStringList broken{QStringLiteral("<LIST><DTMUI><IDFROM>1</IDFROM>")};
    maps.ReadLines(broken);
    EXPECT_TRUE(maps.Maps.isEmpty());
    ASSERT_EQ(maps.Problems.size(), 1);
    // The unreadable lines are held word for word, so the user's stored map is not lost along with
    // the failed reading.
    EXPECT_EQ(maps.DamagedLines, broken);
    maps.Clear();
    maps.ReadLines({QStringLiteral("<LIST><DTMUI><IDFROM>1</IDFROM><IDTO>2</IDTO><DATATYPES><DATATYPE>"
                                   "<IDFROMDATATYPE>5</IDFROMDATATYPE><IDTODATATYPE>6</IDTODATATYPE>"
                                   "</DATATYPE></DATATYPES></DTMUI></LIST>")});
    // The entry is found by source definition, target definition and source type, in that order.
    const TPrevodSadyMapDataType *entry = maps.FindEntry(1, 2, 5);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->IDTODATATYPE, 6);
    // The stored text gives no length, which reads as -1: the attribute keeps its own.
    EXPECT_EQ(entry->LENGTH, -1);
    EXPECT_TRUE(entry->UserSet);
    // A map works in one direction only; the entry from 1 to 2 does not serve a conversion from 2
    // to 1.
    EXPECT_EQ(maps.FindEntry(2, 1, 5), nullptr);
}

TEST(Conversion, NamesSwitchesAndIntegrityFollowTheTarget)
{
    Defs d(testDefinitions());
    auto m = d.Model(B);
    TEntity *e = build::Entity(*m, QStringLiteral("order-lines#2"));
    TAttribute *pk = build::Attribute(*m, *e, QStringLiteral("id.no"), true);
    // A nullable key is set up on purpose, so that the target's demand for NOT NULL keys has
    // something to change.
    pk->NOTNULL = false;
    pk->CHECK = QStringLiteral("id > 0");
    TIndex *index = build::Index(*m, *e, {pk});
    // The name has 25 characters. Its dots become underscores and the first 20 characters are
    // kept, which end exactly after "lines".
    index->SetName(QStringLiteral("index.of.order.lines.long"));
    // All three options are switched on so the checks can show that only the descending order is
    // lost.
    index->DESCENDING = index->UNIQUE = index->CASESENSITIVE = true;
    TEntity *child = build::Entity(*m, QStringLiteral("child"));
    TRelace *r = build::Relation(*m, *e, *child);
    r->LDRIPARDELCASCADE = 1;
    r->CARDINALITYNVALUE = 5;
    r->PARENTDELETEINTEGRITY = 3;
    // The old identity is kept for comparison, because the converted model must count as a
    // different one.
    const QUuid guid = m->ModelGuid;
    // Building the model marks it as changed, so the mark is cleared to show that the conversion
    // sets it again.
    m->SetModified(false);

    // The whole log is compared in order below. Its lines use the names after conversion, so the
    // index appears under its shortened name.
    QStringList log;
    m->ConvertToDatabase(d.Def(A), log);
    EXPECT_EQ(e->TABLENAME, QStringLiteral("order_lines_2"));
    EXPECT_EQ(pk->COLNAME, QStringLiteral("id_no"));
    EXPECT_TRUE(pk->NOTNULL);  // lPkNotNull
    EXPECT_EQ(pk->CHECK, QStringLiteral("id > 0"));
    EXPECT_EQ(index->Name(), QStringLiteral("index_of_order_lines"));  // cut to 20
    EXPECT_FALSE(index->DESCENDING);  // lindexdescendsupp 0
    EXPECT_TRUE(index->UNIQUE);
    EXPECT_TRUE(index->CASESENSITIVE);
    EXPECT_EQ(r->LDRIPARDELCASCADE, 0);
    EXPECT_EQ(r->CARDINALITYNVALUE, RelationCode::Many);  // lCardinalitySupp 0
    EXPECT_EQ(r->PARENTDELETEINTEGRITY, 3);                // lDRISupp 1
    EXPECT_NE(m->ModelGuid, guid);
    EXPECT_FALSE(m->SecondGuid.isNull());
    EXPECT_TRUE(m->Changed);
    // The log names each loss: the index's order, the relation's own
    // integrity choice and its cardinality.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Převedl jsem slovník"), QStringLiteral("Převedl jsem atributy"),
                                QStringLiteral("Převedl entity"),
                                QStringLiteral("Index index_of_order_lines: vypuštěno sestupné řazení"),
                                QStringLiteral("Relace %1: deklarativní nebo triggerová integrita se řídí nastavením modelu")
                                    .arg(r->Name()),
                                QStringLiteral("Relace %1: kardinalita změněna na N").arg(r->Name()),
                                QStringLiteral("Převod dokončen")}));

    // Back to B: checks are not supported there.
    m->ConvertToDatabase(d.Def(B), log);
    EXPECT_TRUE(pk->CHECK.isEmpty());
}

TEST(Conversion, IndexesGoWhenEitherSideHasNoStandardIndexes)
{
    for (const bool sourceHas : {true, false})
        for (const bool targetHas : {true, false}) {
            // The switch is edited in the loaded definitions, so each combination starts from a
            // fresh copy.
            Defs d(testDefinitions());
            auto setSwitch = [](TModelDef &def, bool on) {
                QStringList lines = def.Variables.GetLines();
                // The pattern matches the whole line from its start, so the old value goes with
                // it. A definition without such a line would be left as it is.
                lines.replaceInStrings(QRegularExpression(QStringLiteral("^lIndexStandSupp.*")),
                                       QStringLiteral("lIndexStandSupp %1").arg(on ? 1 : 0));
                def.Variables.SetLines(lines);
                // Changing the lines alone is not enough: they have to be parsed again for the
                // switch to take its new value.
                def.Variables.LoadFromLines();
            };
            setSwitch(d.Def(A), sourceHas);
            setSwitch(d.Def(B), targetHas);
            auto m = d.Model(A);
            TEntity *e = build::Entity(*m, QStringLiteral("t"));
            build::Index(*m, *e, {build::Attribute(*m, *e, QStringLiteral("c"))});
            QStringList log;
            m->ConvertToDatabase(d.Def(B), log);
            // Indexes survive in one combination of four, when both sides support them; their
            // items must go with them, and the log must say so exactly when they are dropped.
            const bool kept = sourceHas && targetHas;
            EXPECT_EQ(m->Indexes.Count(), kept ? 1 : 0) << sourceHas << targetHas;
            EXPECT_EQ(m->IndexItems.Count(), kept ? 1 : 0) << sourceHas << targetHas;
            EXPECT_EQ(log.contains(QStringLiteral("Indexy nomohou být převedeny")), !kept);
        }
}

TEST(Conversion, TextObjectsKeepTheirKindByNameOrGo)
{
    Defs d(testDefinitions());
    auto *type = static_cast<TTextObjectType *>(d.Def(B).TextObjectTypes.AddNew());
    // The spaces around the name are deliberate: the kind must still be recognised by it.
    type->SetName(QStringLiteral(" sekvence "));
    // The number differs from the source's 1, so the result shows that the kind was carried over
    // by name and not by number.
    type->TEXTOBJECTTYPE = 9;
    auto m = d.Model(A);
    auto *known = m->TextObjects.AddNewItem();
    known->TYPE = 1;
    auto *unknown = m->TextObjects.AddNewItem();
    // The target has no kind with this one's name, so the object must be removed.
    unknown->TYPE = 2;
    QStringList log;
    m->ConvertToDatabase(d.Def(B), log);
    ASSERT_EQ(m->TextObjects.Count(), 1);
    EXPECT_EQ(m->TextObjects.Item(0)->TYPE, 9);
}

// Every pair of the shipped definitions: a model with one attribute and one
// dictionary type of each type of the source keeps them all, each with a
// type of the target that its transform codes ask for, within the type's
// limits, and names the target accepts.
TEST(Conversion, EveryPairOfShippedDefinitions)
{
    Defs d(shippedDefinitions());
    // With too few definitions loaded the loops would check little or nothing and still pass, so
    // the number is asserted first.
    ASSERT_GE(d.Definitions.Count(), 4);
    for (int s = 0; s < d.Definitions.Count(); ++s)
        for (int t = 0; t < d.Definitions.Count(); ++t) {
            TModelDef &from = *d.Definitions.GetDefinition(s);
            TModelDef &to = *d.Definitions.GetDefinition(t);
            if (s == t)
                continue;
            SCOPED_TRACE((from.Name() + QStringLiteral(" -> ") + to.Name()).toStdString());
            auto m = d.Model(from.ID());
            // The space and the hyphen make the name one that may need changing for the target; so
            // do the column names below.
            TEntity *e = build::Entity(*m, QStringLiteral("Order Lines-2024"));
            QList<std::pair<const TDataType *, TAttribute *>> attributes;
            QList<std::pair<const TDataType *, TDictType *>> dicts;
            for (int i = 0; i < from.DataTypes.Count(); ++i) {
                const TDataType *type = from.DataTypes.GetType(i);
                // Attributes take the extremes of their type, the longest length and the fewest
                // decimals, while the dictionary types below take its defaults, so two sets of
                // sizes are tried for each type.
                attributes.append({type, typed(*m, *e, QStringLiteral("col %1-x").arg(i), type->ID(),
                                               type->LLENGTH ? type->MAXLENGTH : 0,
                                               type->LDECIMAL ? type->MINDECIMAL : 0)});
                dicts.append({type, m->DictTypes.AddDictType(QStringLiteral("d%1").arg(i), type->ID(),
                                                             type->DEFAULTLENGTH, type->DEFAULTDECIMAL)});
            }
            QStringList log;
            m->ConvertToDatabase(to, log);
            ASSERT_EQ(m->Attributes.Count(), from.DataTypes.Count());
            // The assertion inside ends only this lambda, so one missing type does not stop the
            // checks of the others.
            auto check = [&](const TDataType *old, qint32 typeId, qint32 length, qint32 decimal) {
                const auto *now = to.DataTypes.FindById(typeId);
                ASSERT_NE(now, nullptr) << old->Name().toStdString();
                const QStringList codes = old->TRANSFORMTO.split(QLatin1Char(';'));
                bool asked = false;
                // Codes are separated by semicolons and may carry sizes after a comma, so
                // "DECIMAL,20,60" is compared as DECIMAL. A type reached only as the target's
                // default, without being asked for, fails here.
                for (const QString &code : codes)
                    asked = asked || code.section(QLatin1Char(','), 0, 0).trimmed() == now->TRANSFORMCODE.trimmed();
                EXPECT_TRUE(asked) << old->Name().toStdString() << " became " << now->Name().toStdString();
                // Limits are checked only for a type that takes a length; the same goes for
                // decimals below.
                if (now->LLENGTH) {
                    EXPECT_GE(length, now->MINLENGTH) << old->Name().toStdString();
                    EXPECT_LE(length, now->MAXLENGTH) << old->Name().toStdString();
                }
                if (now->LDECIMAL) {
                    EXPECT_GE(decimal, now->MINDECIMAL) << old->Name().toStdString();
                    EXPECT_LE(decimal, now->MAXDECIMAL) << old->Name().toStdString();
                }
            };
            for (const auto &[old, a] : attributes) {
                check(old, a->DATATYPEID, a->LENGTH, a->DECIMAL);
                EXPECT_TRUE(to.IsValidName(a->COLNAME)) << a->COLNAME.toStdString();
            }
            for (const auto &[old, dict] : dicts)
                check(old, dict->DATATYPEID, dict->LENGTH, dict->DECIMAL);
            EXPECT_TRUE(to.IsValidName(e->TABLENAME)) << e->TABLENAME.toStdString();
        }
}

TEST(Conversion, ATargetWithoutItsDefaultTypeFallsBackToItsFirstType)
{
    Defs d(testDefinitions());
    // No type of the target has this ID. Type 4 matches no transform code there, so the conversion
    // needs the default, does not find it, and must take the first type.
    d.Def(B).DefaultTypeId = 42;
    auto m = d.Model(A);
    TEntity *e = build::Entity(*m, QStringLiteral("T"));
    TAttribute *date = typed(*m, *e, QStringLiteral("d"), 4);
    QStringList log;
    m->ConvertToDatabase(d.Def(B), log);
    EXPECT_EQ(date->DATATYPEID, d.Def(B).DataTypes.GetType(0)->ID());
}

// A referential action the target cannot declare is kept where the target
// has triggers (the script carries it out by trigger) and becomes no action
// where it has none, so the model never claims what the script leaves out;
// the actions the target declares stay.
TEST(Conversion, ActionsTheTargetCannotDeclareNeedTriggers)
{
    using namespace RelationCode;
    constexpr qint32 PostgreSQL = 500, MariaDB = 410;
    struct Case
    {
        const char *what;
        bool triggers;
        quint8 onUpdate, onDelete;
        quint8 expectedUpdate, expectedDelete;
    };
    // Update and delete actions are judged separately. In the second case the cascade on update
    // stays while set default on delete becomes no action; in the third it is the other way round.
    // With triggers, set default survives.
    const Case cases[] = {
        {"set default on delete by trigger", true, ActionCascade, ActionSetDefault, ActionCascade, ActionSetDefault},
        {"set default on delete, no triggers", false, ActionCascade, ActionSetDefault, ActionCascade, ActionNone},
        {"set default on update, no triggers", false, ActionSetDefault, ActionRestrict, ActionNone, ActionRestrict},
        {"set null and cascade stay", false, ActionSetNull, ActionCascade, ActionSetNull, ActionCascade},
        {"no action stays", false, ActionNone, ActionNone, ActionNone, ActionNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Defs d(shippedDefinitions());
        // The switch is set for each case, so the result does not depend on what the shipped file
        // says about triggers.
        d.Def(MariaDB).Variables.SetBoolean(QStringLiteral("lTriggerSupp"), c.triggers);
        auto m = d.Model(PostgreSQL);
        TEntity *parent = build::Entity(*m, QStringLiteral("parent"));
        build::Attribute(*m, *parent, QStringLiteral("id"), true);
        TEntity *child = build::Entity(*m, QStringLiteral("child"));
        TRelace *r = build::Relation(*m, *parent, *child);
        r->PARENTUPDATEINTEGRITY = c.onUpdate;
        r->PARENTDELETEINTEGRITY = c.onDelete;
        QStringList log;
        m->ConvertToDatabase(d.Def(MariaDB), log);
        EXPECT_EQ(r->PARENTUPDATEINTEGRITY, c.expectedUpdate);
        EXPECT_EQ(r->PARENTDELETEINTEGRITY, c.expectedDelete);
        // Every action changed is named in the log, with what it became.
        QStringList expected;
        if (c.onUpdate != c.expectedUpdate)
            expected << QStringLiteral("Relace %1: akce při změně rodiče změněna z Set default na žádná akce").arg(r->Name());
        if (c.onDelete != c.expectedDelete)
            expected << QStringLiteral("Relace %1: akce při výmazu rodiče změněna z Set default na žádná akce").arg(r->Name());
        // The filter leaves out the progress lines. What remains must equal the expected list, so
        // an action that stayed as it was must not be mentioned, and a change on update comes
        // before one on delete.
        EXPECT_EQ(log.filter(QStringLiteral(": akce při ")), expected);
    }
}
