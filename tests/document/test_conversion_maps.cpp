// The user's data-type maps between definitions: the proposals a working
// set makes, what storing it keeps, the user file they live in, and the
// rules of the pages that edit them and the enabled databases.
#include "defs_helpers.h"
#include "scripted_prompt.h"

#include "document/DefinitionStore.h"
#include "document/conversionmap_session.h"
#include "document/database_info.h"
#include "model/errors.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three small definitions written for these tests.  A's types name what
// they become elsewhere in TRANSFORMTO; B and C offer types by code.
struct MapDefinitions
{
    // The type IDs below do not overlap between definitions (1 to 4, 10 to 13, 20 and 21), so an
    // expected type ID also tells which definition the type came from.
    static constexpr qint32 A = 100, B = 200, C = 300;
    // Working sets keep a pointer to this list and to the types inside it, so a set or a map
    // editor built from the fixture must not outlive it.
    tlist_sady Definitions;
    TCustomList_Sady Overrides;

    MapDefinitions()
    {
        TModelDef *a = add(A, QStringLiteral("Alpha"));
        type(*a, 1, "Int", false, false, "INTEGER", "INTEGER");
        // In TRANSFORMTO a semicolon separates alternatives in order of preference, and commas
        // separate the code, length and decimals. Here STRING with length 40 is tried before CHAR.
        type(*a, 2, "Text", true, false, "STRING", "STRING,40;CHAR");
        type(*a, 3, "Money", true, true, "DECIMAL", "DECIMAL,12,2");
        // None of the three definitions has a type with the code NOTHING, so Blob always ends at
        // the target's default type.
        type(*a, 4, "Blob", false, false, "BLOB", "NOTHING");
        a->DefaultTypeId = 2;
        TModelDef *b = add(B, QStringLiteral("Beta"));
        // Beta's types leave TRANSFORMTO empty. Going from Beta, there is no code to look for and
        // the target's default type is proposed.
        type(*b, 10, "Integer", false, false, "INTEGER", "");
        type(*b, 11, "Varchar", true, false, "STRING", "", 1, 255);
        // The limits are length 1 to 38 and decimals 0 to 10. The map editor test relies on them
        // when it types values outside the range.
        type(*b, 12, "Numeric", true, true, "DECIMAL", "", 1, 38, 0, 10);
        type(*b, 13, "Flag", false, false, "BOOL", "");
        b->DefaultTypeId = 11;
        TModelDef *c = add(C, QStringLiteral("Gamma"));
        type(*c, 20, "Number", true, true, "INTEGER", "INTEGER");
        type(*c, 21, "Str", true, false, "STRING", "STRING", 1, 4000);
        c->DefaultTypeId = 21;
        // Binding comes after all three definitions are in the list. The tests then look up an
        // override by ID without having added one.
        BindOverrides(Definitions, Overrides);
    }

    TModelDef *add(qint32 id, const QString &name)
    {
        auto *def = static_cast<TModelDef *>(Definitions.AddNew());
        def->SetID(id);
        def->SetName(name);
        return def;
    }

    static void type(TModelDef &def, qint32 id, const char *name, bool length, bool decimal, const char *code,
                     const char *transformTo, quint16 minLength = 0, quint16 maxLength = 0, quint16 minDecimal = 0,
                     quint16 maxDecimal = 0)
    {
        // AddType takes each maximum before its minimum, while this helper takes the minimum
        // first. The pairs are therefore swapped here: 1, 255 in the helper call becomes 255, 1.
        TDataType *t = def.DataTypes.AddType(id, QString::fromLatin1(name), length, decimal, maxLength, minLength, 0,
                                             maxDecimal, minDecimal, 0);
        t->TRANSFORMCODE = QString::fromLatin1(code);
        t->TRANSFORMTO = QString::fromLatin1(transformTo);
    }

    // Builds a fresh working set from the definitions and from whatever the overrides hold at this
    // moment. Changes to the result reach the overrides only through StoreInto, so calling this
    // again shows what was really stored.
    TPrevodSadyMapGlobal working()
    {
        TPrevodSadyMapGlobal set;
        // The build call is given just the stored maps, so the definitions to pair up must be set
        // before it.
        set.Definitions = &Definitions;
        set.BuildFromDefinitions(Overrides.ConversionMaps);
        return set;
    }
};

// One expected row of a working set: the ordered pair, the source type, the type proposed for it
// and its sizes. A size of -1 means that the map gives none.
struct Proposal
{
    qint32 from, to, sourceType, targetType, length, decimal;
};

TEST(ConversionMaps, AWorkingSetProposesATypeForEverySourceTypeOfEveryPair)
{
    MapDefinitions d;
    const TPrevodSadyMapGlobal set = d.working();
    // Three definitions: six ordered pairs, each with its source's types in
    // their order.
    ASSERT_EQ(set.Maps.size(), 6);
    // The entries must follow the order of the source's types, because they are compared by
    // position. A fresh set has nothing ticked, and every entry already has a target type, by code
    // or by default.
    for (const TPrevodSadyMap &m : set.Maps) {
        const TModelDef *source = d.Definitions.FindDefinition(m.IDFROM);
        ASSERT_EQ(m.Entries.size(), source->DataTypes.Count()) << m.IDFROM << "->" << m.IDTO;
        for (int i = 0; i < m.Entries.size(); ++i) {
            EXPECT_EQ(m.Entries[i].IDFROMDATATYPE, source->DataTypes.Item(i)->ID());
            EXPECT_FALSE(m.Entries[i].UserSet);
            ASSERT_NE(m.Entries[i].TargetType, nullptr);
        }
    }
    // Each row stands for one way of choosing. Text, for example, lists STRING,40 first, Beta has
    // STRING as Varchar (11), and so the proposal is type 11 with length 40 and no decimals.
    const Proposal proposals[] = {
        {d.A, d.B, 1, 10, -1, -1},  // by code, no sizes given
        {d.A, d.B, 2, 11, 40, -1},  // the first listed code that B has, with its length
        {d.A, d.B, 3, 12, 12, 2},   // length and decimals of the entry
        {d.A, d.B, 4, 11, -1, -1},  // nothing matches: the default type keeps the attribute's sizes
        {d.A, d.C, 1, 20, -1, -1},
        {d.C, d.B, 20, 10, -1, -1},
        {d.B, d.A, 13, 2, -1, -1},  // no TRANSFORMTO at all: A's default type
    };
    for (const Proposal &p : proposals) {
        const TPrevodSadyMapDataType *e = set.FindEntry(p.from, p.to, p.sourceType);
        ASSERT_NE(e, nullptr) << p.from << "->" << p.to << " type " << p.sourceType;
        EXPECT_EQ(e->IDTODATATYPE, p.targetType) << p.from << "->" << p.to << " type " << p.sourceType;
        // An entry holds its target twice, as an ID and as a pointer to the type. Both must name
        // the same type.
        EXPECT_EQ(e->TargetType->ID(), p.targetType);
        EXPECT_EQ(e->LENGTH, p.length) << p.sourceType;
        EXPECT_EQ(e->DECIMAL, p.decimal) << p.sourceType;
    }
}

TEST(ConversionMaps, ATargetWithoutAUsableDefaultTypeIsAClearError)
{
    MapDefinitions d;
    // No type of Beta has the ID 99. Int, Text and Money still find their targets by code, so Blob
    // is the type that needs the missing default.
    d.Definitions.FindDefinition(d.B)->DefaultTypeId = 99;
    try {
        // The set is discarded because the error is raised while it is being built, before
        // anything could be edited or stored.
        d.working();
        FAIL() << "no error";
    } catch (const EBrindleError &e) {
        // Blob of Alpha matches nothing in Beta, whose default type is gone.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Alpha"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Beta")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("Blob")));
    }
}

// What storing a working set leaves in the stored set, step by step as a
// user would do it.
TEST(ConversionMaps, StoringKeepsTheTickedEntriesOnly)
{
    MapDefinitions d;
    // A reference, not a copy: each later call of working() has to see what StoreInto has just
    // written.
    TPrevodSadyMapGlobal &stored = d.Overrides.ConversionMaps;

    TPrevodSadyMapGlobal set = d.working();
    TPrevodSadyMapDataType *text = set.FindMap(d.A, d.B)->FindEntry(2);
    // UserSet is the tick that makes an entry worth storing. Without it the changed target and
    // length would be dropped as a mere proposal.
    text->UserSet = true;
    // Just the ID changes here, while TargetType still points at Varchar. The reopened set below
    // has type 12 behind its pointer, which shows that the ID decides.
    text->IDTODATATYPE = 12;
    text->LENGTH = 30;
    set.StoreInto(stored);
    // Of six maps and their proposals a single entry is ticked. The five other pairs leave no
    // empty maps behind, and Money, Int and Blob of this pair are not stored either.
    ASSERT_EQ(stored.Maps.size(), 1);
    EXPECT_EQ(stored.Maps[0].IDFROM, d.A);
    EXPECT_EQ(stored.Maps[0].IDTO, d.B);
    ASSERT_EQ(stored.Maps[0].Entries.size(), 1);
    EXPECT_EQ(stored.Maps[0].Entries[0].IDFROMDATATYPE, 2);
    EXPECT_EQ(stored.Maps[0].Entries[0].IDTODATATYPE, 12);
    EXPECT_EQ(stored.Maps[0].Entries[0].LENGTH, 30);

    // The next opening takes the stored entry and proposes the rest afresh.
    TPrevodSadyMapGlobal again = d.working();
    const TPrevodSadyMap *ab = again.FindMap(d.A, d.B);
    EXPECT_TRUE(ab->FindEntry(2)->UserSet);
    EXPECT_EQ(ab->FindEntry(2)->TargetType->ID(), 12);
    EXPECT_EQ(ab->FindEntry(2)->LENGTH, 30);
    // Money was never ticked, so nothing of it was stored. Its type 12 comes from matching the
    // code DECIMAL again.
    EXPECT_FALSE(ab->FindEntry(3)->UserSet);
    EXPECT_EQ(ab->FindEntry(3)->IDTODATATYPE, 12);

    // Ticking one entry of another pair adds its map beside the first.
    again.FindMap(d.C, d.A)->FindEntry(21)->UserSet = true;
    again.StoreInto(stored);
    // Text of Alpha to Beta came back ticked when the set was opened, so storing writes it again
    // together with the new entry.
    ASSERT_EQ(stored.Maps.size(), 2);
    EXPECT_EQ(stored.FindMap(d.C, d.A)->Entries.size(), 1);

    // Nothing ticked any more: both maps go.
    TPrevodSadyMapGlobal cleared = d.working();
    // Stored entries come back ticked, so the ticks have to be removed before storing can empty
    // the stored set.
    for (TPrevodSadyMap &m : cleared.Maps)
        for (TPrevodSadyMapDataType &e : m.Entries)
            e.UserSet = false;
    cleared.StoreInto(stored);
    EXPECT_TRUE(stored.Maps.isEmpty());
}

TEST(ConversionMaps, MapsOfDefinitionsThatAreNotLoadedSurviveStoring)
{
    MapDefinitions d;
    TPrevodSadyMapGlobal &stored = d.Overrides.ConversionMaps;
    // Definition 900 does not exist in the fixture, while the target 200 does. One missing side is
    // enough to make the map an orphan. The length 9 serves to recognise the entry later.
    stored.ReadLines({QStringLiteral("<LIST><DTMUI><NAME>old</NAME><ID>4</ID><IDFROM>900</IDFROM><IDTO>%1</IDTO>"
                                     "<DATATYPES><DATATYPE><ID>1</ID><IDFROMDATATYPE>5</IDFROMDATATYPE>"
                                     "<IDTODATATYPE>11</IDTODATATYPE><LENGTH>9</LENGTH><DECIMAL>-1</DECIMAL>"
                                     "</DATATYPE></DATATYPES></DTMUI></LIST>")
                          .arg(d.B)});
    // A pair with an unknown definition is not a fault of the file. The map reads without a
    // problem report.
    ASSERT_TRUE(stored.Problems.isEmpty());
    TPrevodSadyMapGlobal set = d.working();
    // Not one of the six pairs: it comes along unchanged.
    ASSERT_EQ(set.Maps.size(), 7);
    const TPrevodSadyMap *orphan = set.FindMap(900, d.B);
    ASSERT_NE(orphan, nullptr);
    // The flag tells such a map from the proposed pairs, whose source types can be listed.
    EXPECT_TRUE(orphan->Unloaded);
    // Storing also has an ordinary change to write, so the result must hold both this new map and
    // the orphan. Replacing the stored set with the loaded pairs alone would lose the user's map.
    set.FindMap(d.A, d.C)->FindEntry(1)->UserSet = true;
    set.StoreInto(stored);
    ASSERT_EQ(stored.Maps.size(), 2);
    const TPrevodSadyMap *kept = stored.FindMap(900, d.B);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(kept->Entries.size(), 1);
    EXPECT_EQ(kept->Entries[0].LENGTH, 9);
    // The editor of the maps does not offer it as a pair.
    TConversionMapEditor editor(d.Definitions);
    editor.Load(stored);
    // Being absent from the editor is not the same as being deleted: the stored set loaded here
    // still holds the map.
    EXPECT_EQ(editor.Map(900, d.B), nullptr);
}

TEST(ConversionMaps, TheUserFileWrittenAndReadBackGivesTheSameMapsAndOverrides)
{
    MapDefinitions d;
    // Two overrides differ from their initial state, one by its disabled state and one by its
    // default type, so the comparison after reading has real values to check.
    d.Overrides.FindById(d.B)->Disabled = TCustomModelDef::dsDisabled;
    d.Overrides.FindById(d.C)->DefaultTypeId = 20;
    TPrevodSadyMapGlobal set = d.working();
    // Decimals of 1 differ from both proposals, which are -1 for Text and 2 for Money. A reader
    // that proposed afresh instead of reading the value would be noticed.
    for (const qint32 type : {2, 3}) {
        TPrevodSadyMapDataType *e = set.FindMap(d.A, d.B)->FindEntry(type);
        e->UserSet = true;
        e->DECIMAL = 1;
    }
    // Beta gives no TRANSFORMTO, so this entry stores Gamma's default type Str just as it was
    // proposed.
    set.FindMap(d.B, d.C)->FindEntry(11)->UserSet = true;
    set.StoreInto(d.Overrides.ConversionMaps);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brindle.TU2"));
    d.Overrides.SaveToFile(path);
    TCustomList_Sady back;
    back.LoadFromFile(path);
    // The file holds type IDs. This call ties them to the types of the given definitions, and it
    // has to run before TargetType is compared. Problems is checked afterwards, so it covers both
    // reading and resolving.
    back.ConversionMaps.ResolveDataTypes(d.Definitions);
    EXPECT_TRUE(back.ConversionMaps.Problems.isEmpty());
    ASSERT_EQ(back.Count(), d.Overrides.Count());
    for (int i = 0; i < back.Count(); ++i)
        ExpectSameOverride(*d.Overrides.GetOverride(i), *back.GetOverride(i));
    const TPrevodSadyMapGlobal &a = d.Overrides.ConversionMaps, &b = back.ConversionMaps;
    // Equal counts must be certain before the loops index both lists.
    ASSERT_EQ(a.Maps.size(), b.Maps.size());
    for (int m = 0; m < a.Maps.size(); ++m) {
        EXPECT_EQ(a.Maps[m].IDFROM, b.Maps[m].IDFROM);
        EXPECT_EQ(a.Maps[m].IDTO, b.Maps[m].IDTO);
        EXPECT_EQ(a.Maps[m].Guid, b.Maps[m].Guid);
        ASSERT_EQ(a.Maps[m].Entries.size(), b.Maps[m].Entries.size());
        for (int i = 0; i < a.Maps[m].Entries.size(); ++i) {
            const TPrevodSadyMapDataType &x = a.Maps[m].Entries[i], &y = b.Maps[m].Entries[i];
            EXPECT_EQ(x.IDFROMDATATYPE, y.IDFROMDATATYPE);
            EXPECT_EQ(x.IDTODATATYPE, y.IDTODATATYPE);
            EXPECT_EQ(x.LENGTH, y.LENGTH);
            EXPECT_EQ(x.DECIMAL, y.DECIMAL);
            EXPECT_EQ(x.Name, y.Name);
            // Only ticked entries are ever stored, so an entry found in the file counts as ticked.
            EXPECT_TRUE(y.UserSet);
            // Both sets were resolved against the same definitions, so the very same type object
            // is expected, not just an equal one.
            EXPECT_EQ(y.TargetType, x.TargetType);
        }
    }
}

// A map of the file that does not read is reported with its pair and what
// was wrong, is not used, and stays in the file through the next save.
TEST(ConversionMaps, ADamagedMapOfTheUserFileIsReportedAndKeptAside)
{
    // The prompt is in place before the file is loaded, so the report about the damaged map ends
    // up in its messages.
    ScriptedPrompt prompt;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brindle.TU2"));
    // The first map is sound. In the second, the source type x2 is not a number, which makes that
    // whole map unusable but must not affect its neighbour or the rest of the file.
    WriteCp1250(path, QStringLiteral(
        "<SERVERS>\n<DTMU><LIST>\n"
        "<DTMUI><NAME>good</NAME><ID>1</ID><IDFROM>100</IDFROM><IDTO>200</IDTO><DATATYPES>"
        "<DATATYPE><ID>1</ID><IDFROMDATATYPE>2</IDFROMDATATYPE><IDTODATATYPE>12</IDTODATATYPE>"
        "<LENGTH>7</LENGTH><DECIMAL>-1</DECIMAL></DATATYPE></DATATYPES></DTMUI>\n"
        "<DTMUI><NAME>bad</NAME><ID>2</ID><IDFROM>100</IDFROM><IDTO>300</IDTO><DATATYPES>"
        "<DATATYPE><ID>1</ID><IDFROMDATATYPE>x2</IDFROMDATATYPE><IDTODATATYPE>21</IDTODATATYPE></DATATYPE>"
        "</DATATYPES></DTMUI>\n"
        "</LIST></DTMU>\n</SERVERS>\n"));
    // The store gets copies of the fixture's definitions, and no system file is read. IDs, types
    // and default types must match, because the maps refer to them by number.
    TDefinitionStore store;
    MapDefinitions d;
    for (const TModelDef *def : d.Definitions) {
        auto *copy = static_cast<TModelDef *>(store.Definitions.AddNew());
        copy->Assign(*def);
        copy->SetID(def->ID());
        copy->DataTypes.CopyFrom(def->DataTypes);
        copy->DefaultTypeId = def->DefaultTypeId;
    }
    // The definitions have to be in the store by now, since loading also resolves the target types
    // of the maps against them.
    store.LoadUserDefinitions(path);

    // One message for the one damaged map. The good map is loaded silently.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("100 -> 300"))) << prompt.messages[0].toStdString();
    EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("x2")));
    const TPrevodSadyMapGlobal &maps = store.Overrides.ConversionMaps;
    ASSERT_EQ(maps.Maps.size(), 1);
    ASSERT_NE(maps.FindEntry(100, 200, 2), nullptr);
    // The pointer must lead into the store's own definitions, not into the fixture they were
    // copied from.
    EXPECT_EQ(maps.FindEntry(100, 200, 2)->TargetType, store.Definitions.FindDefinition(200)->DataTypes.FindById(12));
    EXPECT_EQ(maps.FindMap(100, 300), nullptr);

    // The save overwrites the file that was read. The damaged map is in no usable set any more, so
    // it survives just because its text was kept aside.
    store.SaveUserDefinitions(path);
    const QString written = ReadCp1250(path);
    EXPECT_TRUE(written.contains(QStringLiteral("<IDFROMDATATYPE>x2</IDFROMDATATYPE>"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("<NAME>good</NAME>")));
}

// ------------------------------------------------------ enabled databases

TEST(EnabledDatabases, TheOverrideStoresAChoiceAgainstTheDefinitionsOwnFlag)
{
    // A row gives the definition's own flag, the user's choice on the page and the state the
    // override should then hold. When the first two agree, nothing needs overriding and the state
    // is dsAsDefinition.
    struct Case
    {
        bool definitionDisabled;
        bool disabled;
        quint8 state;
    } cases[] = {
        {false, false, TCustomModelDef::dsAsDefinition},
        {false, true, TCustomModelDef::dsDisabled},
        {true, false, TCustomModelDef::dsEnabled},
        {true, true, TCustomModelDef::dsAsDefinition},
    };
    for (const Case &c : cases) {
        TModelDef def(nullptr);
        def.SetID(5);
        def.Disabled = c.definitionDisabled;
        TCustomModelDef custom(nullptr);
        TDatabaseInfo info(def, &custom);
        // A new override says nothing yet, so the working value starts as the definition's own
        // flag.
        EXPECT_EQ(info.Disabled, c.definitionDisabled);
        // The choice stays in the info object until StoreOverride turns it into a state of the
        // override.
        info.Disabled = c.disabled;
        info.StoreOverride(custom);
        EXPECT_EQ(custom.Disabled, c.state) << c.definitionDisabled << " " << c.disabled;
        // The state read back gives the same working value.
        TDatabaseInfo back(def, &custom);
        EXPECT_EQ(back.Disabled, c.disabled);
        // The free function has to reach the same answer from the definition and override alone.
        EXPECT_EQ(IsDefinitionEnabled(def, &custom), !c.disabled);
    }
}

TEST(EnabledDatabases, TheDefaultMovesWhenItsDatabaseIsDisabled)
{
    MapDefinitions d;
    // Gamma starts disabled and Beta is the default. The page's rows are 0 for Alpha, 1 for Beta
    // and 2 for Gamma.
    d.Overrides.FindById(d.C)->Disabled = TCustomModelDef::dsDisabled;
    TEnabledDatabases page;
    page.Build(d.Definitions, &d.Overrides, d.B);
    EXPECT_EQ(page.DefaultChoices(), (QList<qint32>{d.A, d.B}));
    EXPECT_EQ(page.DefaultId(), d.B);
    // Disabling the default passes it to Alpha, the one row still enabled. Enabling Gamma next
    // does not move it, for a default changes only when its own database goes.
    page.SetDisabled(1, true);
    EXPECT_EQ(page.DefaultId(), d.A);
    page.SetDisabled(2, false);
    EXPECT_EQ(page.DefaultId(), d.A);
    page.SetDisabled(0, true);
    EXPECT_EQ(page.DefaultId(), d.C);
    // With no database left enabled there is no default, which is reported as 0.
    page.SetDisabled(2, true);
    EXPECT_EQ(page.DefaultId(), 0);

    // 0, -1 and a disabled database name no default.
    for (const qint32 id : {0, -1, d.C}) {
        page.Build(d.Definitions, &d.Overrides, id);
        EXPECT_EQ(page.DefaultId(), 0) << id;
    }

    // Stored by ID into the overrides as they are now.
    page.Build(d.Definitions, &d.Overrides, 0);
    page.SetDisabled(0, true);
    page.SetDisabled(2, false);
    page.StoreOverrides(d.Definitions, d.Overrides);
    EXPECT_EQ(d.Overrides.FindById(d.A)->Disabled, TCustomModelDef::dsDisabled);
    // Gamma's definition is enabled by itself, so enabling it takes the override back to
    // dsAsDefinition instead of storing dsEnabled.
    EXPECT_EQ(d.Overrides.FindById(d.C)->Disabled, TCustomModelDef::dsAsDefinition);
}

// ------------------------------------------------------------ map editor

TEST(ConversionMapEditor, OnlyATickedRowIsEditedAndTypedValuesAreHeldWithinTheType)
{
    MapDefinitions d;
    TConversionMapEditor editor(d.Definitions);
    editor.Load(d.Overrides.ConversionMaps);
    // A definition is not paired with itself.
    EXPECT_EQ(editor.Map(d.A, d.A), nullptr);
    TPrevodSadyMap *ab = editor.Map(d.A, d.B);
    ASSERT_NE(ab, nullptr);
    // A reference into the editor's own map. The setters below change this entry, and StoreInto
    // later picks it up from there.
    TPrevodSadyMapDataType &money = *ab->FindEntry(3);
    using C = TConversionMapEditor;
    for (const C::Column column : {C::ColTo, C::ColLength, C::ColDecimal})
        EXPECT_FALSE(C::CanEdit(money, column)) << column;
    // Loading and asking what may be edited do not count as a change.
    EXPECT_FALSE(editor.Changed());
    editor.SetChecked(money, true);
    EXPECT_TRUE(editor.Changed());
    for (const C::Column column : {C::ColTo, C::ColLength, C::ColDecimal})
        EXPECT_TRUE(C::CanEdit(money, column)) << column;
    // The source type identifies the row, so it stays fixed even when the row is ticked.
    EXPECT_FALSE(C::CanEdit(money, C::ColFrom));

    // The rows run one after another on the same entry. 5000 is cut to Numeric's maximum 38, -1 is
    // taken as no length, 0 is raised to the minimum 1, and abc is refused, leaving that 1 in
    // place.
    struct Typed
    {
        const char *text;
        bool accepted;
        qint32 length;
    } lengths[] = {{"5000", true, 38}, {"-1", true, -1}, {"0", true, 1}, {"abc", false, 1}, {" 20 ", true, 20}};
    for (const Typed &t : lengths) {
        EXPECT_EQ(editor.SetLength(money, QString::fromLatin1(t.text)), t.accepted) << t.text;
        EXPECT_EQ(money.LENGTH, t.length) << t.text;
    }
    EXPECT_TRUE(editor.SetDecimal(money, QStringLiteral("11")));
    EXPECT_EQ(money.DECIMAL, 10);
    EXPECT_EQ(C::CellText(money, C::ColDecimal), QStringLiteral("10"));

    // A target type without decimals: the cell is empty and not editable.
    editor.SetTargetType(money, *d.Definitions.FindDefinition(d.B)->DataTypes.FindById(11));
    EXPECT_EQ(C::CellText(money, C::ColTo), QStringLiteral("Varchar"));
    EXPECT_EQ(C::CellText(money, C::ColDecimal), QString());
    EXPECT_FALSE(C::CanEdit(money, C::ColDecimal));
    EXPECT_EQ(C::CellText(money, C::ColLength), QStringLiteral("20"));

    editor.StoreInto(d.Overrides.ConversionMaps);
    ASSERT_NE(d.Overrides.ConversionMaps.FindEntry(d.A, d.B, 3), nullptr);
    EXPECT_EQ(d.Overrides.ConversionMaps.FindEntry(d.A, d.B, 3)->TargetType->ID(), 11);

    // Unticking the saved row, with no other edit, is a change that removes
    // the pair's map.
    TConversionMapEditor next(d.Definitions);
    next.Load(d.Overrides.ConversionMaps);
    next.SetChecked(*next.Map(d.A, d.B)->FindEntry(3), false);
    EXPECT_TRUE(next.Changed());
    next.StoreInto(d.Overrides.ConversionMaps);
    EXPECT_TRUE(d.Overrides.ConversionMaps.Maps.isEmpty());
}

TEST(ConversionMapEditor, TheListsOfferEveryDefinitionAndOnlyEnabledTargetsByName)
{
    MapDefinitions d;
    // Beta is disabled by the user's override, not by its definition. Sources still lists it,
    // while Targets, which is given the overrides, leaves it out.
    d.Overrides.FindById(d.B)->Disabled = TCustomModelDef::dsDisabled;
    // Alpha is first in the list of definitions. Renamed to Zeta it must come last, which tells
    // sorting by name from the order of loading.
    d.Definitions.FindDefinition(d.A)->SetName(QStringLiteral("Zeta"));
    TConversionMapEditor editor(d.Definitions);
    QStringList sources, targets;
    for (const auto &c : editor.Sources())
        sources << c.Name;
    for (const auto &c : editor.Targets(&d.Overrides))
        targets << c.Name;
    EXPECT_EQ(sources, (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("Zeta")}));
    EXPECT_EQ(targets, (QStringList{QStringLiteral("Gamma"), QStringLiteral("Zeta")}));
}

} // namespace
