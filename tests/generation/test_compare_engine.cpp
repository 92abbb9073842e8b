// The comparison of two model versions: what pairs with what in each
// matching mode, what counts as a change, and what scripts read.

#include "compare_fixture.h"
#include "scripted_prompt.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs TProjZmeny over a new and an old model taken from one fixture and checks the lists of
// changes it builds. The table-driven cases edit a model, call Compare and match a summary whose
// lines hold a letter for the kind of object, its name and 1 for added, 2 for removed or 3 for
// changed. Further tests check the pairing of columns, the refusals and the members scripts read,
// which they call by name through CallMember. Both model pointers must be set before Compare, and
// the tests call Clear before they compare again with the same object.
struct TCompareCase
{
    const char *name;
    quint8 mode;
    std::function<void(TCompareFixture &f, TModel &newModel, TModel &oldModel)> change;
    QStringList expected;
};

// GoogleTest finds this overload by the type of its argument and prints the case name in messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const TCompareCase &c, std::ostream *os) { *os << c.name; }

using F = TCompareFixture;

// Each row gives a name, the matching mode, the edit and the expected summary; objects without a
// change do not appear in it. The mode decides the outcome: Customer renamed to Client is one
// changed entity by GUID, but by name it is Client added, Customer removed and the relation
// fk_cust, which joins that table, changed. A change in a column, index or key also marks its
// table with 3, and the indented line of the child follows the line of its table.
const TCompareCase kCompareCases[] = {
    {"NothingChanged", cmByGuid, [](F &, TModel &, TModel &) {}, {}},
    {"NothingChangedByName", cmByName, [](F &, TModel &, TModel &) {}, {}},
    {"NothingChangedByPhysicalName", cmByPhysicalName, [](F &, TModel &, TModel &) {}, {}},
    // An entity renamed, its table name kept.
    {"EntityRenamedByGuid", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Customer"))->SetName(QStringLiteral("Client")); },
     {QStringLiteral("E Client 3")}},
    {"EntityRenamedByName", cmByName,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Customer"))->SetName(QStringLiteral("Client")); },
     {QStringLiteral("E Client 1"), QStringLiteral("E Customer 2"), QStringLiteral("R fk_cust 3")}},
    {"EntityRenamedByPhysicalName", cmByPhysicalName,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Customer"))->SetName(QStringLiteral("Client")); },
     {QStringLiteral("E Client 3")}},
    // Only the letter case of the Name: names compare exactly by GUID, by
    // name the table name alone decides.
    {"EntityNameCaseByGuid", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Customer"))->SetName(QStringLiteral("CUSTOMER")); },
     {QStringLiteral("E CUSTOMER 3")}},
    {"EntityNameCaseByName", cmByName,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Customer"))->SetName(QStringLiteral("CUSTOMER")); },
     {}},
    {"TableRenamedByGuid", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Customer"))->TABLENAME = QStringLiteral("client"); },
     {QStringLiteral("E Customer 3")}},
    // A trigger's name is part of its code when the code names it by the
    // macro; a procedure whose code spells its name stays as it is.
    {"TriggerRenamed", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Triggers, QStringLiteral("trg"))->SetName(QStringLiteral("trg2")); },
     {QStringLiteral("T trg2 3")}},
    {"ProcedureRenamedCodeKept", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Triggers, QStringLiteral("proc"))->SetName(QStringLiteral("proc2")); },
     {}},
    {"ViewSourceChanged", cmByName,
     [](F &, TModel &n, TModel &) { F::Named(n.Triggers, QStringLiteral("v_orders"))->SOURCE = {QStringLiteral("CREATE VIEW x")}; },
     {QStringLiteral("V v_orders 3")}},
    {"TextObjectDisabled", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.TextObjects, QStringLiteral("before"))->ENABLED = false; },
     {QStringLiteral("X before 3")}},
    // Decimals count even where the type takes none; a length only where
    // the type takes one.
    {"DecimalsOnIntegerChanged", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Attr(n, QStringLiteral("Customer"), QStringLiteral("id"))->DECIMAL = 2; },
     {QStringLiteral("E Customer 3"), QStringLiteral("  A id 3")}},
    {"LengthOnIntegerIgnored", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Attr(n, QStringLiteral("Customer"), QStringLiteral("id"))->LENGTH = 9; },
     {}},
    {"LengthChanged", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Attr(n, QStringLiteral("Customer"), QStringLiteral("name"))->LENGTH = 80; },
     {QStringLiteral("E Customer 3"), QStringLiteral("  A name 3")}},
    {"NullChanged", cmByName,
     [](F &, TModel &n, TModel &) { F::Attr(n, QStringLiteral("Customer"), QStringLiteral("name"))->NOTNULL = false; },
     {QStringLiteral("E Customer 3"), QStringLiteral("  A name 3")}},
    // The attribute takes its default from the dictionary type.
    {"DictionaryDefaultChanged", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.DictTypes, QStringLiteral("Money"))->DEFAULT = QStringLiteral("1"); },
     {QStringLiteral("D Money 3"), QStringLiteral("E Customer 3"), QStringLiteral("  A amount 3")}},
    {"DictionaryDefaultOverridden", cmByGuid,
     [](F &, TModel &n, TModel &) {
         F::Named(n.DictTypes, QStringLiteral("Money"))->DEFAULT = QStringLiteral("1");
         TAttribute *a = F::Attr(n, QStringLiteral("Customer"), QStringLiteral("amount"));
         // With the flag set the column's own default "0" counts instead of the "1" of its type.
         // Only the type is then reported, so the value in effect for the column is the same as in
         // the old model.
         a->OVERRIDEDEFAULT = true;
         a->DEFAULT = QStringLiteral("0");
     },
     {QStringLiteral("D Money 3")}},
    {"DefaultCaseChanged", cmByGuid,
     [](F &, TModel &n, TModel &) {
         TAttribute *a = F::Attr(n, QStringLiteral("Customer"), QStringLiteral("name"));
         a->DEFAULT = QStringLiteral("'abc'");
     },
     {QStringLiteral("E Customer 3"), QStringLiteral("  A name 3")}},
    {"ColumnDescription", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Attr(n, QStringLiteral("Customer"), QStringLiteral("name"))->DESCRIPTION = QStringLiteral("who"); },
     {QStringLiteral("E Customer 3"), QStringLiteral("  A name 3")}},
    {"TableDescription", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Entities, QStringLiteral("Orders"))->DESCRIPTION = {QStringLiteral("all orders")}; },
     {QStringLiteral("E Orders 3")}},
    {"ColumnAddedAndDropped", cmByName,
     [](F &f, TModel &n, TModel &) {
         // The column goes to one table and the deletion to another, so both tables must be
         // reported, each followed by its own column. The order is that of the tables and not that
         // of the edits: Customer comes before Orders.
         F::Column(n, *F::Named(n.Entities, QStringLiteral("Orders")), QStringLiteral("note"), f.Varchar->ID(), 10);
         // Deleting from the new model leaves the column on the old side alone, which gives change
         // type 2.
         n.DeleteAttribute(F::Attr(n, QStringLiteral("Customer"), QStringLiteral("amount")));
     },
     {QStringLiteral("E Customer 3"), QStringLiteral("  A amount 2"), QStringLiteral("E Orders 3"),
      QStringLiteral("  A note 1")}},
    {"IndexColumnDescending", cmByGuid,
     [](F &, TModel &n, TModel &) { n.IndexItems.Item(0)->DESCENDING = true; },
     {QStringLiteral("E Customer 3"), QStringLiteral("  I ix_name 3")}},
    {"IndexUnique", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Indexes, QStringLiteral("ix_name"))->UNIQUE = true; },
     {QStringLiteral("E Customer 3"), QStringLiteral("  I ix_name 3")}},
    {"IndexFilter", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Indexes, QStringLiteral("ix_name"))->FILTER = QStringLiteral("name > 'a'"); },
     {QStringLiteral("E Customer 3"), QStringLiteral("  I ix_name 3")}},
    {"AlterKeyColumns", cmByGuid,
     [](F &, TModel &n, TModel &) {
         // The key object stays and only its first column points elsewhere, so the key is reported
         // as changed and not as one removed and one added.
         n.AlterKeyItems.Item(0)->ATTRIBUTEID = F::Attr(n, QStringLiteral("Customer"), QStringLiteral("amount"))->ID();
     },
     {QStringLiteral("E Customer 3"), QStringLiteral("  K ak_name 3")}},
    // Relations: actions, how an action is carried out, the constraint name.
    {"RelationAction", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Relations, QStringLiteral("fk_cust"))->PARENTDELETEINTEGRITY = RelationCode::ActionCascade; },
     {QStringLiteral("R fk_cust 3")}},
    {"RelationByTrigger", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Relations, QStringLiteral("fk_cust"))->LDRIPARDELCASCADE = 1; },
     {QStringLiteral("R fk_cust 3")}},
    {"RelationConstraintRenamed", cmByGuid,
     [](F &, TModel &n, TModel &) { F::Named(n.Relations, QStringLiteral("fk_cust"))->FKCONSTRAINT = QStringLiteral("fk_c"); },
     {QStringLiteral("R fk_cust 3")}},
    {"RelationRemoved", cmByPhysicalName,
     [](F &, TModel &n, TModel &) { n.DeleteRelation(F::Named(n.Relations, QStringLiteral("fk_cust"))->ID()); },
     {QStringLiteral("E Orders 3"), QStringLiteral("  A id 2"), QStringLiteral("R fk_cust 2")}},
    // Two old entities of one name, one new: the second old one is gone.
    {"DuplicateOldNames", cmByName,
     [](F &f, TModel &, TModel &o) {
         // This entity is added after the fixture's own Customer, which is therefore the first to
         // be paired and stays unchanged. Pairing with the copy would show as "E Customer 3",
         // because the table names differ.
         TEntity *e = o.AddEntity();
         e->SetName(QStringLiteral("Customer"));
         e->TABLENAME = QStringLiteral("customer_copy");
         F::Column(o, *e, QStringLiteral("id"), f.Integer->ID());
     },
     {QStringLiteral("E Customer 2")}},
    // Two new entities of one name, one old: the second new one is added.
    {"DuplicateNewNames", cmByName,
     [](F &, TModel &n, TModel &) {
         TEntity *e = n.AddEntity();
         // By name, letter case and the space at the end do not count, so this is a second
         // Customer. The summary keeps the spelling as it is, hence the two spaces before the 1.
         e->SetName(QStringLiteral("customer "));
         e->TABLENAME = QStringLiteral("customer2");
     },
     {QStringLiteral("E customer  1")}},
};

class CompareCases : public ::testing::TestWithParam<TCompareCase>
{
};

TEST_P(CompareCases, ReportsTheChangesOfTheNewModel)
{
    // A fixture of its own for each case, so that the edit of one row cannot reach another.
    TCompareFixture f;
    const TCompareCase &c = GetParam();
    c.change(f, *f.Model, *f.Old);
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    z.Mode = c.mode;
    // A failed comparison stops the case here, since the summary would then say nothing about the
    // edit.
    ASSERT_TRUE(z.Compare());
    EXPECT_EQ(TCompareFixture::Summary(z), c.expected);
    EXPECT_TRUE(z.SameGuid);
    // The requested mode must survive the run. Compare changes it by itself when the GUIDs of the
    // models differ, and here they are the same.
    EXPECT_EQ(z.Mode, c.mode);
}

// The case names become part of the test names, so they have to be unique and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Versions, CompareCases, ::testing::ValuesIn(kCompareCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A narrow table is paired by a scan, a wide one through a hash table: both
// give each new column, in order, the first old column of its name not yet
// taken, and list every old column left over as removed.
class ComparePairingWidths : public ::testing::TestWithParam<int>
{
};

TEST_P(ComparePairingWidths, EachOldColumnPairsOnce)
{
    TCompareFixture f;
    const int fillers = GetParam();
    // Builds the same table in either model: first the fillers c0, c1 and so on, then the named
    // columns. Only the named ones are returned, so their positions in the result do not depend on
    // the width.
    auto table = [&](TModel &m, const QStringList &names) {
        TEntity *e = m.AddEntity();
        e->SetName(QStringLiteral("Wide"));
        e->TABLENAME = QStringLiteral("wide");
        QList<TAttribute *> made;
        for (int i = 0; i < fillers; ++i)
            F::Column(m, *e, QStringLiteral("c%1").arg(i), f.Integer->ID());
        for (const QString &name : names)
            made << F::Column(m, *e, name, f.Integer->ID());
        return made;
    };
    // By name, the three new columns are all "dup". The first takes old column 0, the second
    // passes over "gone" and takes old column 2, and the third finds none left.
    const auto fresh = table(*f.Model, {QStringLiteral("dup"), QStringLiteral("DUP "), QStringLiteral("dup")});
    const auto old = table(*f.Old, {QStringLiteral("dup"), QStringLiteral("gone"), QStringLiteral("dup")});
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    z.Mode = cmByName;
    ASSERT_TRUE(z.Compare());
    // An entity that was removed has no new object, so the search below tests the pointer before
    // it reads the name.
    const TProjZmenaEntita *wide = nullptr;
    for (const auto &c : z.Entities)
        if (c->NewObject && c->NewObject->Name() == QStringLiteral("Wide"))
            wide = static_cast<const TProjZmenaEntita *>(c.get());
    ASSERT_NE(wide, nullptr);
    // Three named columns of the new table and "gone" from the old one make four entries beyond
    // the fillers.
    ASSERT_EQ(wide->Attributes.Count(), fillers + 4);
    for (int i = 0; i < fillers; ++i) {
        const TProjZmenaPredek *c = wide->Attributes.Item(i);
        // Both sides are checked before their names are read, as a filler without a partner would
        // have a null pointer here.
        ASSERT_TRUE(c->NewObject && c->OldObject) << i;
        EXPECT_EQ(c->OldObject->Name(), c->NewObject->Name());
    }
    // Skips the fillers, which come first because the list follows the order of the new columns.
    // With 60 fillers, pair(3) is item 63, the last one.
    auto pair = [&](int k) { return wide->Attributes.Item(fillers + k); };
    EXPECT_EQ(pair(0)->NewObject, fresh[0]);
    EXPECT_EQ(pair(0)->OldObject, old[0]);
    EXPECT_EQ(pair(1)->NewObject, fresh[1]);
    EXPECT_EQ(pair(1)->OldObject, old[2]);
    EXPECT_EQ(pair(2)->NewObject, fresh[2]);
    // Both old columns called "dup" are taken by now, so this one counts as added and has no old
    // object.
    EXPECT_EQ(pair(2)->OldObject, nullptr);
    // Old columns left without a partner come after all the new ones.
    EXPECT_EQ(pair(3)->NewObject, nullptr);
    EXPECT_EQ(pair(3)->OldObject, old[1]);
}

// With the three named columns a table has 5 or 63 columns on each side, and its change lists 6 or
// 64 entries.
INSTANTIATE_TEST_SUITE_P(Widths, ComparePairingWidths, ::testing::Values(2, 60));

TEST(CompareEngine, ModelsOfAnotherGuidCompareByPhysicalNameFromThenOn)
{
    TCompareFixture f;
    // A GUID of its own makes the new model a stranger to the old one, so the GUIDs of their
    // objects can no longer pair them.
    f.Model->ModelGuid = QUuid::createUuid();
    F::Named(f.Model->Entities, QStringLiteral("Customer"))->SetName(QStringLiteral("Client"));
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    ASSERT_TRUE(z.Compare());
    EXPECT_FALSE(z.SameGuid);
    // The mode was not set by the test: Compare itself switched to physical names. Customer kept
    // its table name, so its new name is one change instead of an entity added and another
    // removed.
    EXPECT_EQ(z.Mode, cmByPhysicalName);
    EXPECT_EQ(TCompareFixture::Summary(z), QStringList{QStringLiteral("E Client 3")});
    // The two models of one GUID again: the mode stays.
    f.Model->ModelGuid = f.Old->ModelGuid;
    // Clear drops the results but keeps the two model pointers and the mode, which is why Compare
    // can run again at once.
    z.Clear();
    ASSERT_TRUE(z.Compare());
    EXPECT_TRUE(z.SameGuid);
    EXPECT_EQ(z.Mode, cmByPhysicalName);
}

TEST(CompareEngine, ModelsOfDifferentDefinitionsAreRefused)
{
    TCompareFixture f;
    auto *other = static_cast<TModelDef *>(f.Definitions.AddNew());
    other->SetID(TCompareFixture::DefId + 1);
    other->SetName(QStringLiteral("Other"));
    // Only the old model moves to the other definition; the new one stays on the fixture's, so the
    // two differ.
    f.Old->SetDatabaseId(other->ID());
    // Created before Compare runs, so that it can collect the message of the refusal.
    ScriptedPrompt prompt;
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    EXPECT_FALSE(z.Compare());
    EXPECT_EQ(prompt.messages, QStringList{CompareDifferentDefinitionsMessage()});
    // Counts are not negative, so a sum of 0 means that each of the four lists is empty.
    EXPECT_EQ(z.Entities.Count() + z.DictTypes.Count() + z.Relations.Count() + z.Triggers.Count(), 0);
}

TEST(CompareEngine, WithoutAnOldModelNothingIsCompared)
{
    TCompareFixture f;
    TProjZmeny z;
    z.NewModel = f.Model.get();
    // A missing old model makes Compare return false and leaves the list empty; the entities of
    // the new model are not reported as added.
    EXPECT_FALSE(z.Compare());
    EXPECT_EQ(z.Entities.Count(), 0);
}

TEST(CompareEngine, AnAddedEntityBringsItsChildrenAsAdded)
{
    TCompareFixture f;
    TEntity *e = f.Model->AddEntity();
    e->SetName(QStringLiteral("Item"));
    for (const char *column : {"a", "b", "c"})
        F::Column(*f.Model, *e, QString::fromLatin1(column), f.Integer->ID());
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    ASSERT_TRUE(z.Compare());
    // The list follows the order of the new model, where Item was added last, and no removed
    // entity comes after it, so the last entry is the one wanted.
    const auto &added = static_cast<const TProjZmenaEntita &>(*z.Entities.Item(z.Entities.Count() - 1));
    EXPECT_EQ(added.GetChangeType(), ctAdded);
    ASSERT_EQ(added.Attributes.Count(), 3);
    for (const auto &c : added.Attributes)
        EXPECT_EQ(c->GetChangeType(), ctAdded);
}

// Script members: by name, through the late-bound call scripts make.
TVariant CallMember(TBRAO &object, const QString &name, const TVariantList &args = {})
{
    int id = -1;
    // A misspelt member throws a different type from the BRAO_Exception of a bad index, so the
    // range checks below cannot pass because of a wrong name.
    if (object.GetIDsOfNames(name, id) != S_OK)
        throw std::runtime_error("no member " + name.toStdString());
    TVariant result;
    // Both flags are passed, so a caller need not know whether the name is a method or a property.
    object.Invoke(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &result);
    return result;
}

TEST(CompareEngine, ScriptsReadTheListsAndTheirRangeIsChecked)
{
    TCompareFixture f;
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    ASSERT_TRUE(z.Compare());
    // The models are equal here, yet both entities are counted: the lists hold every pair, changed
    // or not, and ChangeType is 0 for a pair without a difference.
    EXPECT_EQ(CallMember(z, QStringLiteral("CountChangedEntities")).AsInt(), 2);
    EXPECT_EQ(CallMember(z, QStringLiteral("CountChangedRelations")).AsInt(), 1);
    TBRAO *entity = CallMember(z, QStringLiteral("ChangedEntities"), {TVariant(0)}).AsObject();
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(CallMember(*entity, QStringLiteral("Name")).AsString(), QStringLiteral("Customer"));
    EXPECT_EQ(CallMember(*entity, QStringLiteral("CountChangedAttributes")).AsInt(), 3);
    EXPECT_FALSE(CallMember(*entity, QStringLiteral("Changed")).AsBool());
    EXPECT_EQ(CallMember(*entity, QStringLiteral("ChangeType")).AsInt(), 0);
    // The script side hands out the base type, so the expected pointer is converted to the same
    // base before the two are compared.
    EXPECT_EQ(CallMember(*entity, QStringLiteral("NewObject")).AsObject(), static_cast<TBRAO *>(f.Model->Entities.Item(0)));
    EXPECT_EQ(CallMember(*entity, QStringLiteral("OldObject")).AsObject(), static_cast<TBRAO *>(f.Old->Entities.Item(0)));
    // With two entities the valid indexes are 0 and 1, so these are the nearest values outside on
    // either end. The message names the range, which is why the exception is caught and its text
    // compared.
    for (int bad : {-1, 2}) {
        try {
            CallMember(z, QStringLiteral("ChangedEntities"), {TVariant(bad)});
            ADD_FAILURE() << "index " << bad << " was taken";
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Index %1 mimo rozsah 0..1").arg(bad));
        }
    }
    // The relations come after the members scripts knew before them.
    int entitiesId = 0, relationsId = 0, dictId = 0;
    z.GetIDsOfNames(QStringLiteral("ChangedDictTypes"), dictId);
    z.GetIDsOfNames(QStringLiteral("ChangedEntities"), entitiesId);
    z.GetIDsOfNames(QStringLiteral("CountChangedRelations"), relationsId);
    EXPECT_LT(entitiesId, dictId);
    EXPECT_LT(dictId, relationsId);
}

// What a script reads of the whole comparison to choose which changes to
// read one by one: which changes differ, and the tables each relation joins
// on either side ("0,0" on a side without it), in the order of the lists.
TEST(CompareEngine, ScriptsReadWhichChangesDifferAndTheTablesOfEveryRelation)
{
    TCompareFixture f;
    TEntity *item = f.Model->AddEntity();
    item->SetName(QStringLiteral("Item"));
    item->TABLENAME = QStringLiteral("item");
    TEntity *customer = F::Named(f.Model->Entities, QStringLiteral("Customer"));
    TRelace *added = f.Model->AddRelation(customer->ID(), item->ID(), RelationCode::NonIdentifying);
    added->SetName(QStringLiteral("fk_item"));
    // A second reason for a flag beside the added Item: Orders now differs by its table name. The
    // relation fk_cust, which ends in Orders, must still count as unchanged.
    F::Named(f.Model->Entities, QStringLiteral("Orders"))->TABLENAME = QStringLiteral("orders_v2");
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    ASSERT_TRUE(z.Compare());

    // One character for each entity, in the order of the list: 0 for an unchanged one and 1 for
    // one that differs or exists on one side only.
    QString entityFlags;
    for (const auto &c : z.Entities)
        entityFlags += c->GetName() == QStringLiteral("Customer") ? u'0' : u'1';
    // Guards the expectation itself: besides Customer there must be just Item and Orders.
    EXPECT_EQ(entityFlags.count(u'1'), 2);
    EXPECT_EQ(CallMember(z, QStringLiteral("ChangedEntitiesFlags")).AsString(), entityFlags);

    // Gives the parent's ID and then the child's. The casts make sure that plain numbers are
    // written.
    auto ends = [](TModel &m, const QString &relation) {
        const TRelace *r = F::Named(m.Relations, relation);
        return QStringLiteral("%1,%2").arg(qint32(r->PARENTENTITYID)).arg(qint32(r->CHILDENTITYID));
    };
    QString relationFlags;
    QStringList newEnds, oldEnds;
    for (const auto &c : z.Relations) {
        // Only fk_cust exists in both models; fk_item has no old side and therefore gets "0,0"
        // there.
        const bool kept = c->GetName() == QStringLiteral("fk_cust");
        relationFlags += kept ? u'0' : u'1';
        newEnds << ends(*f.Model, c->GetName());
        oldEnds << (kept ? ends(*f.Old, c->GetName()) : QStringLiteral("0,0"));
    }
    ASSERT_EQ(z.Relations.Count(), 2);
    EXPECT_EQ(CallMember(z, QStringLiteral("ChangedRelationsFlags")).AsString(), relationFlags);
    // The pairs are joined into one flat list, so relation i has its parent at position 2i and its
    // child at 2i + 1. Two relations give four numbers.
    EXPECT_EQ(CallMember(z, QStringLiteral("RelationEnds"), {TVariant(true)}).AsString(), newEnds.join(u','));
    EXPECT_EQ(CallMember(z, QStringLiteral("RelationEnds"), {TVariant(false)}).AsString(), oldEnds.join(u','));
}

// A relation is "carried out by triggers" by the rule generation declares
// its key by: only the choice for an action the relation takes counts, "as
// the model says" takes the model's default, and without trigger
// generation every key is declared.
TEST(CompareEngine, ARelationIsByTriggersWhereGenerationLeavesItsKeyUndeclared)
{
    namespace RC = RelationCode;
    // The last field is the expected answer. In the second row the trigger choice belongs to the
    // restrict action while the relation cascades, so it has no effect; in the fourth the choice
    // falls back to the model, which does not declare cascades, and the answer is true.
    const struct
    {
        const char *what;
        quint8 deleteAction;
        quint8 cascadeChoice, restrictChoice;
        bool modelCascadeDeclarative, triggersGenerated;
        bool byTriggers;
    } cases[] = {
        {"the action taken, by trigger", RC::ActionCascade, RC::GenerateTrigger, RC::GenerateDeclarative, true, true, true},
        {"another action by trigger", RC::ActionCascade, RC::GenerateDeclarative, RC::GenerateTrigger, true, true, false},
        {"as the model, which declares", RC::ActionCascade, RC::GenerateAsModel, RC::GenerateAsModel, true, true, false},
        {"as the model, which uses triggers", RC::ActionCascade, RC::GenerateAsModel, RC::GenerateAsModel, false, true, true},
        {"no triggers generated", RC::ActionCascade, RC::GenerateTrigger, RC::GenerateTrigger, false, false, false},
        {"no action", RC::ActionNone, RC::GenerateTrigger, RC::GenerateTrigger, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TCompareFixture f;
        TRelace *r = F::Named(f.Model->Relations, QStringLiteral("fk_cust"));
        r->PARENTDELETEINTEGRITY = c.deleteAction;
        r->LDRIPARDELCASCADE = c.cascadeChoice;
        r->LDRIPARDELRESTRICT = c.restrictChoice;
        // Every other action of the relation declared by the model's default.
        for (bool TModel::*declared : {&TModel::LDRIPARUPDRESTRICT, &TModel::LDRIPARUPDCASCADE, &TModel::LDRIPARUPDSETNULL,
                                       &TModel::LDRIPARUPDSETDEFAULT, &TModel::LDRIPARDELRESTRICT, &TModel::LDRIPARDELSETNULL,
                                       &TModel::LDRIPARDELSETDEFAULT, &TModel::LDRICHILDINSRESTRICT, &TModel::LDRICHILDUPDRESTRICT})
            f.Model.get()->*declared = true;
        // The model's default for cascading deletes is the one left out of the loop above, because
        // each row sets it. The relation has a field of the same name that holds the choice
        // instead.
        f.Model->LDRIPARDELCASCADE = c.modelCascadeDeclarative;
        f.Model->LTRIGGERSGENER = c.triggersGenerated;
        r->DESCRIPTION = QStringLiteral("changed");
        TProjZmeny z;
        z.NewModel = f.Model.get();
        z.OldModel = f.Old.get();
        ASSERT_TRUE(z.Compare());
        // fk_cust is the only relation of the fixture, so it is at index 0.
        TBRAO *relation = CallMember(z, QStringLiteral("ChangedRelations"), {TVariant(0)}).AsObject();
        ASSERT_NE(relation, nullptr);
        // Passing true asks for the new side, the one that the row has set up.
        EXPECT_EQ(CallMember(*relation, QStringLiteral("ByTriggers"), {TVariant(true)}).AsBool(), c.byTriggers);
    }
}

// The key of a relation as scripts read it from its change: each side names
// its own columns, and a new comparison reads the models as they are then.
TEST(CompareEngine, ScriptsReadEachSidesKeyOfARelation)
{
    TCompareFixture f;
    // Finds the foreign key column of fk_cust by the relation ID stored in the attribute, and
    // gives null if no attribute carries it.
    auto childColumn = [](TModel &m) {
        const qint32 relation = F::Named(m.Relations, QStringLiteral("fk_cust"))->ID();
        for (TAttribute *a : m.Attributes)
            if (a->RELATIONFKID == relation)
                return a;
        // The cast gives both return statements the same type; a bare nullptr would not let the
        // return type be deduced.
        return static_cast<TAttribute *>(nullptr);
    };
    ASSERT_NE(childColumn(*f.Model), nullptr);
    // The old name is read from the old model, which stays untouched, so the two sides of the key
    // really differ.
    const QString oldName = childColumn(*f.Old)->COLNAME;
    childColumn(*f.Model)->COLNAME = QStringLiteral("customer_ref");
    TRelace *byTrigger = F::Named(f.Model->Relations, QStringLiteral("fk_cust"));
    // Three settings are needed for the answer "by triggers": the action taken, the trigger choice
    // for that action and trigger generation in the model. Only the new side gets them, so the old
    // side must still answer false.
    byTrigger->PARENTDELETEINTEGRITY = RelationCode::ActionCascade;
    byTrigger->LDRIPARDELCASCADE = RelationCode::GenerateTrigger;
    f.Model->LTRIGGERSGENER = true;
    TProjZmeny z;
    z.NewModel = f.Model.get();
    z.OldModel = f.Old.get();
    ASSERT_TRUE(z.Compare());
    TBRAO *relation = CallMember(z, QStringLiteral("ChangedRelations"), {TVariant(0)}).AsObject();
    ASSERT_NE(relation, nullptr);
    const struct
    {
        bool newSide;
        QString child;
        bool byTriggers;
    } sides[] = {{true, QStringLiteral("customer_ref"), true}, {false, oldName, false}};
    for (const auto &side : sides) {
        SCOPED_TRACE(side.newSide ? "new side" : "old side");
        EXPECT_EQ(CallMember(*relation, QStringLiteral("KeyPairCount"), {TVariant(side.newSide)}).AsInt(), 1);
        EXPECT_EQ(CallMember(*relation, QStringLiteral("KeyChildColumn"), {TVariant(side.newSide), TVariant(0)}).AsString(),
                  side.child);
        EXPECT_EQ(CallMember(*relation, QStringLiteral("KeyParentColumn"), {TVariant(side.newSide), TVariant(0)}).AsString(),
                  QStringLiteral("id"));
        EXPECT_EQ(CallMember(*relation, QStringLiteral("ByTriggers"), {TVariant(side.newSide)}).AsBool(), side.byTriggers);
        // The key has one pair of columns, so index 1 is the first one past its end.
        EXPECT_THROW(CallMember(*relation, QStringLiteral("KeyChildColumn"), {TVariant(side.newSide), TVariant(1)}),
                     BRAO_Exception);
    }

    // A table's change is found by either side's entity ID.
    auto changeOf = [&z](bool newSide, qint32 id) -> TBRAO * {
        // A negative index means that no change holds this entity on the side asked for; it
        // becomes a null pointer here and is not used to read the list.
        const int index = CallMember(z, QStringLiteral("ChangedEntityIndex"), {TVariant(newSide), TVariant(id)}).AsInt();
        return index < 0 ? nullptr : CallMember(z, QStringLiteral("ChangedEntities"), {TVariant(index)}).AsObject();
    };
    auto checkEntityLookup = [&] {
        // Walks the entities of both models, so that one found on a single side, added or removed,
        // is looked up as well.
        for (const auto &[newSide, model] : {std::pair{true, f.Model.get()}, std::pair{false, f.Old.get()}})
            for (TEntity *e : model->Entities) {
                TBRAO *change = changeOf(newSide, e->ID());
                ASSERT_NE(change, nullptr) << e->Name().toStdString();
                EXPECT_EQ(CallMember(*change, newSide ? QStringLiteral("NewObject") : QStringLiteral("OldObject")).AsObject(),
                          static_cast<TBRAO *>(e));
            }
        // An ID that no entity has must give nothing.
        EXPECT_EQ(changeOf(true, 999999), nullptr);
    };
    checkEntityLookup();

    // Each side's primary key as that side has it.
    TAttribute *newName = F::Named(f.Model->Attributes, QStringLiteral("name"));
    newName->COLNAME = QStringLiteral("full_name");
    // The new Customer now has two key columns, id and full_name, while the old one keeps id
    // alone.
    newName->SetPK(true);
    z.Clear();
    ASSERT_TRUE(z.Compare());
    // The change is fetched anew after the second comparison; objects read before Clear are not
    // used again.
    TBRAO *customer = changeOf(true, F::Named(f.Model->Entities, QStringLiteral("Customer"))->ID());
    ASSERT_NE(customer, nullptr);
    const std::pair<bool, QStringList> keys[] = {{true, {QStringLiteral("id"), QStringLiteral("full_name")}},
                                                 {false, {QStringLiteral("id")}}};
    for (const auto &[newSide, names] : keys) {
        QStringList read;
        const int count = CallMember(*customer, QStringLiteral("PKColumnCount"), {TVariant(newSide)}).AsInt();
        for (int i = 0; i < count; ++i)
            read << CallMember(*customer, QStringLiteral("PKColumn"), {TVariant(newSide), TVariant(i)}).AsString();
        EXPECT_EQ(read, names) << (newSide ? "new side" : "old side");
        // The count is itself the first index out of range: 2 on the new side and 1 on the old
        // one.
        EXPECT_THROW(CallMember(*customer, QStringLiteral("PKColumn"), {TVariant(newSide), TVariant(count)}), BRAO_Exception);
    }

    // The entities are looked up again for the next comparison.
    childColumn(*f.Model)->COLNAME = QStringLiteral("customer_no");
    // Customer is now left in the old model only, and Fresh in the new one only. Indexes
    // remembered from the earlier comparison would lead to the wrong change.
    f.Model->DeleteEntity(F::Named(f.Model->Entities, QStringLiteral("Customer"))->ID());
    f.Model->AddEntity()->SetName(QStringLiteral("Fresh"));
    z.Clear();
    ASSERT_TRUE(z.Compare());
    checkEntityLookup();
    // Removed entities follow those of the new model: Orders, Fresh and then Customer, which puts
    // it at index 2, the last.
    EXPECT_EQ(changeOf(false, F::Named(f.Old->Entities, QStringLiteral("Customer"))->ID()),
              z.Entities.Item(z.Entities.Count() - 1));
}

} // namespace
