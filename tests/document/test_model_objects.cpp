// Adding and deleting the model's objects, with what goes with them.

#include "docmodel_fixture.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// Counts the objects for which `pred` holds, each true adding 1. The cast is unchecked, so the
// list must hold objects derived from TBase; a predicate that needs the exact type has to cast
// further itself.
int countWhere(const TListCleared &list, const std::function<bool(const TBase &)> &pred)
{
    int n = 0;
    for (TObject *o : list)
        n += pred(*static_cast<const TBase *>(o));
    return n;
}

// ------------------------------------------------------------------ adding

TEST(ModelAdd, EntityOnTheMainViewHasNoPlacement)
{
    TDocFixture f;
    auto m = f.NewModel();
    m->RULEPKCONSTRAINTNAME = QStringLiteral("pk_%tablename%");
    m->TitleBlock.Storage = QStringList{QStringLiteral("TABLESPACE data")};
    // Comes after the rule and the storage are set, so that Changed below can be put down to
    // AddEntity alone.
    m->SetModified(false);
    TEntity *e = m->AddEntity();
    EXPECT_TRUE(m->Changed);
    EXPECT_EQ(e->Name(), QLatin1String("Entity1"));
    EXPECT_EQ(e->PKCONSTRAINT, QLatin1String("pk_%tablename%"));  // expanded only when generated
    EXPECT_EQ(e->STORAGE, m->TitleBlock.Storage);
    // No submodel was chosen, so the model is on its main view, where an entity gets no placement
    // item. One is made when IDSUBMOD names another submodel, as the next test shows.
    EXPECT_EQ(m->SubmodelItems.Count(), 0);
}

TEST(ModelAdd, EntityInAnotherSubmodelIsPlacedThere)
{
    TDocFixture f;
    auto m = f.NewModel();
    m->DEFAULTINDEPENDENTENTITYCOLOR = 0xABCDEF;
    // No submodel with this ID has been added to the list; the placement takes the number as it
    // stands.
    m->IDSUBMOD = 4;
    TEntity *e = m->AddEntity();
    ASSERT_EQ(m->SubmodelItems.Count(), 1);
    auto *p = m->SubmodelItems.Item(0);
    EXPECT_EQ(p->SubmodelId, 4);
    EXPECT_EQ(p->ObjectId, e->ID());
    // The new placement has the direct pointer as well as the ID, so Object can be used without a
    // rebuild of the links first.
    EXPECT_EQ(p->Object, e);
    EXPECT_EQ(p->ObjectType, soEntity);
    EXPECT_EQ(p->Color, 0xABCDEF);
}

TEST(ModelAdd, ARelationPlacedInASubmodelKeepsItsColour)
{
    // Placed with the canvas's white, the relation would not be seen.
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *parent = build::Entity(*m, QStringLiteral("P"));
    TEntity *child = build::Entity(*m, QStringLiteral("C"));
    for (qint32 color : {0x000000, 0x0000FF, 0x808080}) {
        TRelace *r = build::Relation(*m, *parent, *child);
        // Has to be set before AddSubmodelItem, because the placement takes over the colour the
        // relation has at that moment.
        r->COLOR = color;
        m->IDSUBMOD = 3;
        Tsubmod_item *p = m->AddSubmodelItem(r);
        EXPECT_EQ(p->ObjectType, soRelation);
        EXPECT_EQ(p->SubmodelId, 3);
        EXPECT_EQ(p->Color, color);
    }
}

TEST(ModelAdd, TitleItemsAndNotesAreAlwaysPlaced)
{
    TDocFixture f;
    auto m = f.NewModel();
    // Added while the model is still on its main view, so its placement gets SubmodelId 0. An
    // entity added there would get no placement.
    TRazitko_item *title = m->AddTitleItem();
    m->SetModified(false);
    // Switching the view between the two additions shows that a placement goes to the submodel
    // current at the time: the note lands in 2, while the title item's placement stays in 0.
    m->IDSUBMOD = 2;
    TFreetext *note = m->AddFreeText();
    EXPECT_TRUE(m->Changed);
    ASSERT_EQ(m->SubmodelItems.Count(), 2);
    auto *p0 = m->SubmodelItems.Item(0);
    auto *p1 = m->SubmodelItems.Item(1);
    EXPECT_EQ(p0->ObjectType, soTitleBlock);
    EXPECT_EQ(p0->ObjectId, title->ID());
    EXPECT_EQ(p0->SubmodelId, 0);
    EXPECT_EQ(p1->ObjectType, soNote);
    EXPECT_EQ(p1->ObjectId, note->ID());
    EXPECT_EQ(p1->SubmodelId, 2);
}

TEST(ModelAdd, MainSubmodelOnceWithTheModelsView)
{
    TDocFixture f;
    auto m = f.NewModel();
    // The values are set before the first EnsureMainSubmodel because the main submodel takes them
    // over when it is made. Some change their name on the way: DATATYPE arrives as PhysicalView,
    // and DEFAULTGRIDSIZEX as GridSizeX.
    m->ZOOM = 60;
    m->DISPLAYLEVEL = 1;
    m->DATATYPE = true;
    m->COLOR = 0x111111;
    m->DEFAULTGRIDSIZEX = 25;
    m->DEFAULTDISPLAYFKINDICATOR = false;
    m->FONT.Name = QStringLiteral("Serif");
    m->EnsureMainSubmodel();
    // The second call must find the main submodel already there and add nothing.
    m->EnsureMainSubmodel();
    ASSERT_EQ(m->Submodels.Count(), 1);
    auto *main = m->Submodels.Item(0);
    // ID 0 is kept for the main submodel; the ones created further down get IDs above 0.
    // Placements made on the main view refer to it by the same 0.
    EXPECT_EQ(main->ID(), 0);
    EXPECT_EQ(main->Name(), QLatin1String("Hlavni model"));
    EXPECT_EQ(main->Zoom, 60);
    EXPECT_EQ(main->DisplayLevel, 1);
    EXPECT_TRUE(main->PhysicalView);
    EXPECT_EQ(main->Color, 0x111111);
    EXPECT_EQ(main->GridSizeX, 25);
    EXPECT_FALSE(main->DisplayFkIndicator);
    EXPECT_EQ(main->Font.Name, QLatin1String("Serif"));
    EXPECT_EQ(m->GetCurrentSubmodel(), main);

    // An editor's working submodel stays out of the list until confirmed.
    std::unique_ptr<TSubmodel> working(m->CreateSubmodel());
    // The caller owns what CreateSubmodel returns, hence the unique_ptr. It already has an ID of
    // its own and the model's zoom, although the list still holds one submodel.
    EXPECT_GT(working->ID(), 0);
    EXPECT_EQ(working->Zoom, 60);
    EXPECT_EQ(m->Submodels.Count(), 1);

    m->SetModified(false);
    // Unlike CreateSubmodel, this enters the new submodel in the list and marks the model.
    TSubmodel *added = m->AddSubmodel();
    EXPECT_GT(added->ID(), 0);
    EXPECT_EQ(added->Zoom, 60);
    ASSERT_EQ(m->Submodels.Count(), 2);
    EXPECT_EQ(m->Submodels.FindById(added->ID()), added);
    EXPECT_TRUE(m->Changed);
}

TEST(ModelAdd, TemplatesMarkTheModel)
{
    TDocFixture f;
    auto m = f.NewModel();
    TTemplate *t = m->AddTemplate();
    EXPECT_TRUE(m->Changed);
    EXPECT_EQ(m->Templates.Count(), 1);
    EXPECT_EQ(t->Model, m.get());
}

// ---------------------------------------------------------- deleting entities

// Customer (parent) -> Order (child) with a key that migrated, and
// everything else that names Customer.
struct CascadeModel
{
    // Members are initialised in the order written and destroyed in reverse. The fixture has to
    // come first: NewModel is called on it, and the model is then destroyed before it.
    TDocFixture f;
    std::unique_ptr<TModel> m = f.NewModel();
    TEntity *customer = build::Entity(*m, QStringLiteral("Customer"));
    TEntity *order = build::Entity(*m, QStringLiteral("Order"));
    TAttribute *custId = build::Attribute(*m, *customer, QStringLiteral("cust_id"), true);
    TAttribute *custName = build::Attribute(*m, *customer, QStringLiteral("name"));
    TAttribute *orderId = build::Attribute(*m, *order, QStringLiteral("order_id"), true);
    TRelace *rel = build::Relation(*m, *customer, *order);
    // Customer is parent and child at once, so a deletion can meet this relation from both sides
    // and must still remove it just once.
    TRelace *self = build::Relation(*m, *customer, *customer);
    TAttribute *fk = build::ForeignKey(*m, *order, *custId, *rel);
    // The last argument makes this an attribute of Order's own that is merely linked to cust_id.
    // When its source goes it stays as a plain column, whereas `fk` is deleted.
    TAttribute *ownKey = build::ForeignKey(*m, *order, *custId, *rel, false);
};

TEST(ModelDeleteEntity, TakesEverythingThatNamesIt)
{
    CascadeModel c;
    TModel &m = *c.m;
    // The IDs are copied while the objects exist. After the deletion, pointers such as
    // `c.customer` and `c.fk` must not be followed any more, so the checks look objects up by ID.
    const qint32 cid = c.customer->ID();
    const qint32 oid = c.order->ID();
    // The dependent objects are made for both entities, so that a deletion that takes too much
    // shows up as well as one that takes too little.
    build::Index(m, *c.customer, {c.custId, c.custName});
    build::Index(m, *c.order, {c.orderId, c.fk});
    build::AlterKey(m, *c.customer, {c.custName});
    build::AlterKey(m, *c.order, {c.orderId});
    TTrigger *trig = build::Trigger(m, TTrigger::tTypeTrig, cid);
    const qint32 trigId = trig->ID();
    build::Trigger(m, TTrigger::tTypeTrig, oid);
    TTrigger *proc = build::Trigger(m, TTrigger::tTypeProc);
    proc->ENTITYID = cid;  // procedures stay: they only point at the entity
    build::Permission(m, TUserPermiss::otEntity, cid);
    // Names the trigger and not the entity, so it is reached in a second step: the entity takes
    // its trigger, and the trigger takes its permissions.
    build::Permission(m, TUserPermiss::otTrigger, trig->ID());
    build::Permission(m, TUserPermiss::otEntity, oid);
    TDocFixture::AddTemplate(m.Templates, QStringLiteral("t"), tlEntity, QStringLiteral("c"), cid);
    TDocFixture::AddTemplate(m.Templates, QStringLiteral("t"), tlEntity, QStringLiteral("o"), oid);
    // Carries the same number as Customer, but in a template of another kind. It must stay, so the
    // kind has to be compared along with the ID.
    TDocFixture::AddTemplate(m.Templates, QStringLiteral("t"), tlModel, QStringLiteral("m"), cid);
    build::Placement(m, 1, soEntity, cid);
    build::Placement(m, 1, soEntity, oid);
    build::Placement(m, 1, soRelation, c.rel->ID());
    build::Placement(m, 1, soRelation, c.self->ID());
    const qint32 ownKeyId = c.ownKey->ID();
    const qint32 fkId = c.fk->ID();
    m.SetModified(false);

    m.DeleteEntity(cid);

    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(m.Entities.FindById(cid), nullptr);
    EXPECT_NE(m.Entities.FindById(oid), nullptr);
    // Builds a predicate for one entity ID. The chain of casts lets it serve the attribute, index
    // and alternate key lists alike; an object of another type counts as no match.
    auto ofEntity = [](qint32 id) {
        return [id](const TBase &b) {
            if (auto *a = dynamic_cast<const TAttribute *>(&b))
                return a->ENTITYID == id;
            if (auto *i = dynamic_cast<const TIndex *>(&b))
                return i->ENTITYID == id;
            if (auto *k = dynamic_cast<const TAlterKey *>(&b))
                return k->ENTITYID == id;
            return false;
        };
    };
    EXPECT_EQ(countWhere(m.Attributes, ofEntity(cid)), 0);
    EXPECT_EQ(countWhere(m.Indexes, ofEntity(cid)), 0);
    EXPECT_EQ(countWhere(m.AlterKeys, ofEntity(cid)), 0);
    EXPECT_EQ(m.Indexes.Count(), 1);
    EXPECT_EQ(m.AlterKeys.Count(), 1);
    // Items of the deleted index and key go; the child's stay (its index
    // loses only the column of the migrated key that went).
    EXPECT_EQ(m.AlterKeyItems.Count(), 1);
    // There were four index items. Two went with Customer's index and one with the migrated key
    // `fk`, which leaves the item for order_id.
    EXPECT_EQ(m.IndexItems.Count(), 1);
    EXPECT_EQ(m.Relations.Count(), 0);
    EXPECT_EQ(m.Triggers.Count(), 2);  // the child's trigger and the procedure
    EXPECT_EQ(m.Triggers.FindById(trigId), nullptr);
    // Of the three permissions, the one on Customer and the one on its trigger are gone.
    ASSERT_EQ(m.UserPermissions.Count(), 1);
    EXPECT_EQ(m.UserPermissions.Item(0)->OBJECTID, oid);
    EXPECT_EQ(m.Templates.Count(), 2);  // the child's object template and the model template
    ASSERT_EQ(m.SubmodelItems.Count(), 1);
    EXPECT_EQ(m.SubmodelItems.Item(0)->ObjectId, oid);
    // The migrated key went; the child's own attribute lost the source only.
    EXPECT_EQ(m.Attributes.FindById(fkId), nullptr);
    auto *kept = m.Attributes.FindById(ownKeyId);
    ASSERT_NE(kept, nullptr);
    EXPECT_FALSE(kept->IsForeignKey());
    EXPECT_FALSE(kept->PK);
    // Order had order_id, `fk` and `ownKey`; without `fk` two are left.
    EXPECT_EQ(countWhere(m.Attributes, ofEntity(oid)), 2);
}

TEST(ModelDeleteEntity, FurtherSourcesOfOtherParentsStay)
{
    CascadeModel c;
    TModel &m = *c.m;
    TEntity *region = build::Entity(m, QStringLiteral("Region"));
    // A second parent with a key column of the same name, so that one column of Order can stand
    // for the keys of both.
    TAttribute *regionId = build::Attribute(m, *region, QStringLiteral("cust_id"), true);
    TRelace *r2 = build::Relation(m, *region, *c.order);
    // One column of Order unified from both parents.
    c.fk->AddFkSource(regionId->ID(), r2->ID(), region->ID());
    const qint32 fkId = c.fk->ID();
    m.DeleteEntity(c.customer->ID());
    auto *fk = m.Attributes.FindById(fkId);
    ASSERT_NE(fk, nullptr);
    // The main source came from Customer, so the extra source moves up into its place and the
    // extra list becomes empty. The column stays because one parent still supplies it.
    EXPECT_EQ(fk->ATTRFKID, regionId->ID());
    EXPECT_EQ(fk->ENTITYFKID, region->ID());
    EXPECT_EQ(fk->CountExtraFkSources(), 0);
}

TEST(ModelDeleteEntity, UnknownIdOnlyMarksTheModel)
{
    CascadeModel c;
    c.m->SetModified(false);
    // Nothing has this ID, so the counts stay those of CascadeModel: 2 entities, 5 attributes and
    // 2 relations. Changed is set all the same, so it does not tell a caller whether anything was
    // found.
    c.m->DeleteEntity(999);
    EXPECT_TRUE(c.m->Changed);
    EXPECT_EQ(c.m->Entities.Count(), 2);
    EXPECT_EQ(c.m->Attributes.Count(), 5);
    EXPECT_EQ(c.m->Relations.Count(), 2);
}

TEST(ModelDeleteEntity, LinksAreRebuiltAfterwards)
{
    CascadeModel c;
    TModel &m = *c.m;
    // Fills the reference lists for the values checked before the deletion. No such call follows
    // DeleteEntity below, because it has to renew the lists itself; otherwise Order would keep a
    // reference to a deleted relation.
    m.RebuildEntityLinks();
    EXPECT_EQ(c.customer->ParentRelationRefs.size(), 2);
    EXPECT_EQ(c.order->ChildRelationRefs.size(), 1);
    // These references are kept at the source entity: `fk` and `ownKey` are columns of Order, but
    // both come from Customer's cust_id.
    EXPECT_EQ(c.customer->ForeignKeyRefs.size(), 2);
    m.DeleteEntity(c.customer->ID());
    EXPECT_TRUE(c.order->ChildRelationRefs.isEmpty());
    EXPECT_EQ(c.order->AttributeRefs.size(), 2);
}

// ------------------------------------------------------ deleting the rest

TEST(ModelDeleteRelation, TakesItsPlacementsAndMarksTheModel)
{
    CascadeModel c;
    TModel &m = *c.m;
    build::Placement(m, 1, soRelation, c.rel->ID());
    // A relation can be placed in more than one submodel. Both placements must go, while that of
    // the other relation stays, which leaves one.
    build::Placement(m, 2, soRelation, c.rel->ID());
    build::Placement(m, 1, soRelation, c.self->ID());
    m.SetModified(false);
    m.DeleteRelation(c.rel->ID());
    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(m.Relations.Count(), 1);
    EXPECT_EQ(m.SubmodelItems.Count(), 1);

    m.SetModified(false);
    // As with entities, an unknown ID deletes nothing but still marks the model.
    m.DeleteRelation(12345);
    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(m.Relations.Count(), 1);
}

TEST(ModelDeleteShapes, TitleItemsAndNotesWithTheirPlacements)
{
    TDocFixture f;
    auto m = f.NewModel();
    TRazitko_item *title = m->AddTitleItem();
    TFreetext *note = m->AddFreeText();
    // A note and a title item may share an ID: only the kind deleted goes.
    ASSERT_EQ(title->ID(), note->ID());
    m->SetModified(false);
    // Since the two IDs are equal, the placement has to be matched by ObjectType as well; by ID
    // alone, the title item's placement would go too.
    m->DeleteFreeText(note->ID());
    EXPECT_TRUE(m->Changed);
    EXPECT_EQ(m->FreeTexts.Count(), 0);
    ASSERT_EQ(m->SubmodelItems.Count(), 1);
    EXPECT_EQ(m->SubmodelItems.Item(0)->ObjectType, soTitleBlock);
    m->DeleteTitleItem(title->ID());
    EXPECT_EQ(m->TitleItems.Count(), 0);
    EXPECT_EQ(m->SubmodelItems.Count(), 0);
    m->SetModified(false);
    m->DeleteTitleItem(77);
    EXPECT_TRUE(m->Changed);
}

TEST(ModelSubmodels, RemovingAnEntityFromOneSubmodel)
{
    CascadeModel c;
    TModel &m = *c.m;
    TEntity *other = build::Entity(m, QStringLiteral("Other"));
    // Joins Other and Order without touching Customer, so its placement in submodel 1 must survive
    // the removal.
    TRelace *unrelated = build::Relation(m, *other, *c.order);
    const qint32 cid = c.customer->ID();
    build::Placement(m, 1, soEntity, cid);
    build::Placement(m, 2, soEntity, cid);
    build::Placement(m, 1, soRelation, c.rel->ID());
    build::Placement(m, 1, soRelation, unrelated->ID());
    build::Placement(m, 2, soRelation, c.rel->ID());
    m.SetModified(false);
    m.RemoveEntityFromSubmodel(1, cid);
    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(m.Entities.FindById(cid), c.customer);
    // Of five placements, Customer's and its relation's in submodel 1 go. The two in submodel 2
    // stay, and so does the unrelated relation in submodel 1.
    ASSERT_EQ(m.SubmodelItems.Count(), 3);
    EXPECT_EQ(countWhere(m.SubmodelItems, [](const TBase &b) {
                  return static_cast<const Tsubmod_item &>(b).SubmodelId == 1;
              }),
              1);

    // Hiding clears Shown and keeps the placement in the list, whereas the removal above deletes
    // items. The loop also checks that the other placements remain visible.
    m.HideRelationInSubmodel(2, c.rel->ID());
    for (Tsubmod_item *p : m.SubmodelItems) {
        EXPECT_EQ(p->Shown, !(p->SubmodelId == 2 && p->ObjectType == soRelation));
    }
}

TEST(ModelDeleteAttribute, TakesItsIndexAndKeyItemsAndLeavesChangedToTheCaller)
{
    CascadeModel c;
    TModel &m = *c.m;
    build::Index(m, *c.customer, {c.custId, c.custName});
    build::AlterKey(m, *c.customer, {c.custName});
    m.SetModified(false);
    m.DeleteAttribute(c.custName);
    // Unlike DeleteEntity and DeleteRelation, this does not mark the model, so a caller that
    // deletes a single attribute has to do it.
    EXPECT_FALSE(m.Changed);
    EXPECT_EQ(m.Attributes.Count(), 4);
    EXPECT_EQ(m.IndexItems.Count(), 1);
    EXPECT_EQ(m.AlterKeyItems.Count(), 0);
    // The key has lost its sole item but stays in the list; deleting an attribute removes items,
    // not the key that held them.
    EXPECT_EQ(m.AlterKeys.Count(), 1);
}

TEST(ModelDeleteAttribute, AnotherModelsAttributeIsLeftAlone)
{
    CascadeModel a;
    CascadeModel b;
    // Two models built alike give out the same IDs, which this test depends on. A deletion going
    // by ID alone would remove `a`'s own attribute, so the object itself has to be compared.
    ASSERT_EQ(a.custName->ID(), b.custName->ID());
    a.m->DeleteAttribute(b.custName);
    EXPECT_EQ(a.m->Attributes.Count(), 5);
    EXPECT_EQ(b.m->Attributes.Count(), 5);
}

TEST(ModelDeleteAttribute, ImportedKeysWithoutSourceAreRemovedAfterwards)
{
    CascadeModel c;
    TModel &m = *c.m;
    // The relation went without the keys being refreshed.
    c.fk->ClearFkSources();
    const qint32 fkId = c.fk->ID();
    // The attribute deleted here has nothing to do with `fk`. The call also sweeps out migrated
    // keys that have no source left, while `ownKey` still has its source and stays.
    m.DeleteAttribute(c.custName);
    EXPECT_EQ(m.Attributes.FindById(fkId), nullptr);
    EXPECT_NE(m.Attributes.FindById(c.ownKey->ID()), nullptr);
}

// --------------------------------------------------------- dictionary types

struct DictModel
{
    TDocFixture f;
    std::unique_ptr<TModel> m = f.NewModel();
    TEntity *e = build::Entity(*m, QStringLiteral("Price"));
    TDictType *money = m->DictTypes.AddDictType(QStringLiteral("Money"), TDocFixture::TypeNumeric, 12, 2);
    TAttribute *amount = build::Attribute(*m, *e, QStringLiteral("amount"));
    TAttribute *plain = build::Attribute(*m, *e, QStringLiteral("plain"));
    // Runs after the member initialisers, so `money` already has its ID. The attribute `plain`
    // uses no dictionary type and serves to show that unrelated attributes are left alone.
    DictModel() { amount->DICTTYPEID = money->ID(); }
};

TEST(ModelDeleteDictType, YesTurnsTheAttributesIntoTheirDataType)
{
    DictModel d;
    ScriptedPrompt prompt;
    prompt.answers = {IUserPrompt::Yes};
    d.m->SetModified(false);
    EXPECT_TRUE(d.m->DeleteDictType(d.money));
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questions[0], QStringLiteral("Slovnikova položka Moneyse používá\rMám převést atributy, které "
                                                  "tuto položku používají,\rdo standardní formy ?\rTato změna je "
                                                  "nevratná !!"));
    EXPECT_EQ(d.m->DictTypes.Count(), 0);
    // Before the type goes, its data type, length and decimals (numeric, 12, 2) are copied into
    // the attribute and the link is set to 0. The attribute then stands without the type.
    EXPECT_EQ(d.amount->DICTTYPEID, 0);
    EXPECT_EQ(d.amount->DATATYPEID, TDocFixture::TypeNumeric);
    EXPECT_EQ(d.amount->LENGTH, 12);
    EXPECT_EQ(d.amount->DECIMAL, 2);
    EXPECT_EQ(d.plain->DATATYPEID, TDocFixture::TypeInteger);
    EXPECT_TRUE(d.m->Changed);
}

TEST(ModelDeleteDictType, ExpandingMarksOnlyWhenAnAttributeChanged)
{
    DictModel d;
    TDictType *unused = d.m->DictTypes.AddDictType(QStringLiteral("Code"), TDocFixture::TypeVarchar, 3, 0);
    d.m->SetModified(false);
    // No attribute uses this type, so there is nothing to expand and no reason to mark. The method
    // works without a question; asking is left to DeleteDictType.
    d.m->ExpandDictTypeInAttributes(*unused);
    EXPECT_FALSE(d.m->Changed);
    d.m->ExpandDictTypeInAttributes(*d.money);
    EXPECT_EQ(d.amount->DICTTYPEID, 0);
    EXPECT_TRUE(d.m->Changed);
}

TEST(ModelDeleteDictType, NoKeepsTheTypeSoNoAttributeNamesADeletedOne)
{
    DictModel d;
    ScriptedPrompt prompt;
    prompt.answers = {IUserPrompt::No};
    const qint32 id = d.money->ID();
    // A No calls off the whole deletion, not just the conversion. Deleting the type while `amount`
    // still held its ID would leave a link to nothing.
    EXPECT_FALSE(d.m->DeleteDictType(d.money));
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(d.m->DictTypes.FindById(id), d.money);
    EXPECT_EQ(d.amount->DICTTYPEID, id);
    EXPECT_EQ(d.amount->DATATYPEID, TDocFixture::TypeInteger);
}

TEST(ModelDeleteDictType, AnUnusedTypeGoesWithoutAQuestion)
{
    DictModel d;
    ScriptedPrompt prompt;
    TDictType *unused = d.m->DictTypes.AddDictType(QStringLiteral("Code"), TDocFixture::TypeVarchar, 3, 0);
    d.m->SetModified(false);
    EXPECT_TRUE(d.m->DeleteDictType(unused));
    // The question is about converting attributes, so it is left out when none uses the type. The
    // deletion itself still marks the model.
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(d.m->DictTypes.Count(), 1);
    EXPECT_TRUE(d.m->Changed);
}

// ----------------------------------------------------------------- triggers

TEST(ModelDeleteTrigger, PermissionsOfTheMatchingObjectTypeGo)
{
    // Pairs a kind of trigger object with the permission type that belongs to it. Triggers,
    // procedures and views share one list, but their permissions are told apart by OBJECTTYPE.
    struct Case
    {
        quint8 kind;
        quint8 permissionType;
    };
    for (const Case &k : {Case{TTrigger::tTypeTrig, TUserPermiss::otTrigger},
                          Case{TTrigger::tTypeProc, TUserPermiss::otProcedure},
                          Case{TTrigger::tTypeView, TUserPermiss::otView}}) {
        SCOPED_TRACE(int(k.kind));
        TDocFixture f;
        auto m = f.NewModel();
        TTrigger *t = build::Trigger(*m, k.kind);
        // Four permissions carry the same object ID and differ in type alone. Exactly one may go,
        // which leaves 3; comparing just the ID would remove them all.
        for (quint8 type : {TUserPermiss::otEntity, TUserPermiss::otProcedure, TUserPermiss::otTrigger,
                            TUserPermiss::otView})
            build::Permission(*m, type, t->ID());
        m->DeleteTrigger(t);
        EXPECT_EQ(m->Triggers.Count(), 0);
        EXPECT_EQ(m->UserPermissions.Count(), 3);
        EXPECT_EQ(countWhere(m->UserPermissions, [&](const TBase &b) {
                      return static_cast<const TUserPermiss &>(b).OBJECTTYPE == k.permissionType;
                  }),
                  0);
        // DeleteTrigger leaves the flag alone, as DeleteAttribute does; marking is up to the
        // caller.
        EXPECT_FALSE(m->Changed);
    }
}

TEST(ModelDeleteTrigger, ByKindLeavesTheOtherKinds)
{
    TDocFixture f;
    auto m = f.NewModel();
    for (quint8 kind : {TTrigger::tTypeTrig, TTrigger::tTypeProc, TTrigger::tTypeView, TTrigger::tTypeProc})
        build::Trigger(*m, kind);
    // The kinds were added as trigger, procedure, view, procedure, so position 2 is the view and
    // position 1 the first procedure. The pointer is kept to check later that this very object
    // survives.
    TTrigger *view = m->Triggers.Item(2);
    build::Permission(*m, TUserPermiss::otProcedure, m->Triggers.GetBase(1)->ID());
    // Removes positions 1 and 3, which are not next to each other, so the deletion must cope with
    // the list shrinking under it. The permission on the first procedure goes as well.
    m->DeleteProcedures();
    EXPECT_EQ(m->Triggers.Count(), 2);
    EXPECT_EQ(m->UserPermissions.Count(), 0);
    m->DeleteUserTriggers();
    ASSERT_EQ(m->Triggers.Count(), 1);
    EXPECT_EQ(m->Triggers.GetBase(0), view);
    m->DeleteViews();
    EXPECT_EQ(m->Triggers.Count(), 0);
}

TEST(ModelClear, ConversionHelpers)
{
    CascadeModel c;
    TModel &m = *c.m;
    // Cleared before the set-up, because direct writes to the fields do not mark the model. The
    // check at the end thus covers the whole sequence of Clear calls.
    m.SetModified(false);
    TIndex *index = build::Index(m, *c.customer, {c.custId});
    index->STORAGE = QStringList{QStringLiteral("s")};
    c.customer->USERTRIGGER = QStringList{QStringLiteral("t")};
    c.customer->STORAGE = QStringList{QStringLiteral("s")};
    c.rel->PARENTDELETEINTEGRITY = 3;
    c.rel->CHILDINSERTINTEGRITY = 2;
    m.ClearIndexStorage();
    EXPECT_TRUE(index->STORAGE.isEmpty());
    m.ClearEntityTriggers();
    m.ClearEntityStorage();
    EXPECT_TRUE(c.customer->USERTRIGGER.isEmpty());
    EXPECT_TRUE(c.customer->STORAGE.isEmpty());
    m.ClearReferentialIntegrity();
    EXPECT_EQ(c.rel->PARENTDELETEINTEGRITY, 0);
    EXPECT_EQ(c.rel->CHILDINSERTINTEGRITY, 0);
    // The index items have to go along with the indexes, or they would refer to indexes that no
    // longer exist.
    m.ClearIndexes();
    EXPECT_EQ(m.Indexes.Count(), 0);
    EXPECT_EQ(m.IndexItems.Count(), 0);
    EXPECT_FALSE(m.Changed);  // the conversion marks the model itself
}

// ---------------------------------------------------------------- repairs

TEST(ModelRepair, BrokenSourcesAndDuplicateGuidsAreReportedOnce)
{
    CascadeModel c;
    TModel &m = *c.m;
    ScriptedPrompt prompt;
    // No relation has this ID, so the repair must drop the key's source. The attribute itself
    // stays and becomes an ordinary column; `ownKey`, whose relation exists, is untouched.
    c.fk->RELATIONFKID = 999;  // the relation is gone
    // Gives two attributes of different entities the same GUID, which must be reported with both
    // their names.
    c.custName->SetGUID(c.orderId->GUID());
    m.RepairAttributeReferences();
    EXPECT_FALSE(c.fk->IsForeignKey());
    EXPECT_TRUE(c.ownKey->IsForeignKey());
    // One message for the dropped source and one for the shared GUID. The GUID message must come
    // once for the pair, not once for each of the two attributes.
    ASSERT_EQ(prompt.messages.size(), 2);
    EXPECT_EQ(prompt.messages[0], QLatin1String("Opravena chyba"));
    EXPECT_EQ(prompt.messages[1], QLatin1String("Chyba 2 name order_id"));
}

TEST(ModelRepair, ToDoLinksOfDeletedObjectsAreCleared)
{
    CascadeModel c;
    TModel &m = *c.m;
    struct Case
    {
        quint8 type;
        qint32 id;
        bool keeps;
    };
    // Type 2 is looked up among the entities and type 5 among the relations, and a link is cleared
    // when the ID is not found. Types 1 and 3 are left as they are, even with ID 500, whereas type
    // 4 with 500 is cleared.
    const Case cases[] = {
        {2, c.customer->ID(), true}, {2, 500, false}, {5, c.rel->ID(), true}, {5, 500, false},
        {4, 500, false},             {3, 500, true},  {1, 0, true},
    };
    for (const Case &k : cases) {
        auto *t = m.ToDoItems.AddNewItem();
        t->PARENTOBJECTTYPE = k.type;
        t->PARENTOBJECTID = k.id;
    }
    m.ResolveToDoItems();
    // The items are read back by position, so the list must keep its length and order: only the
    // link is reset, both type and ID to 0, and the item itself is kept.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        auto *t = m.ToDoItems.Item(i);
        EXPECT_EQ(t->PARENTOBJECTTYPE, cases[i].keeps ? cases[i].type : 0);
        EXPECT_EQ(t->PARENTOBJECTID, cases[i].keeps ? cases[i].id : 0);
    }
}

// ------------------------------------------------ what objects ask the model

TEST(ModelOwner, ObjectsOfAnEntityInListOrder)
{
    CascadeModel c;
    TModel &m = *c.m;
    const qint32 cid = c.customer->ID();
    TIndex *i1 = build::Index(m, *c.customer, {});
    build::Index(m, *c.order, {});
    TAlterKey *k1 = build::AlterKey(m, *c.customer, {});
    TTrigger *t1 = build::Trigger(m, TTrigger::tTypeTrig, cid);
    // Names the entity too, but is a view, so it must not appear among the entity's triggers.
    build::Trigger(m, TTrigger::tTypeView, cid);
    auto *todo = m.ToDoItems.AddNewItem();
    todo->PARENTOBJECTTYPE = 2;
    todo->PARENTOBJECTID = cid;
    using E = IModelOwner;
    // An entity's relations include those where it is the parent and those where it is the child.
    // The one from Customer to itself meets both conditions and is still listed once.
    EXPECT_EQ(m.EntityObjects(E::eoRelations, cid), (std::vector<TBase *>{c.rel, c.self}));
    EXPECT_EQ(m.EntityObjects(E::eoRelations, c.order->ID()), (std::vector<TBase *>{c.rel}));
    EXPECT_EQ(m.EntityObjects(E::eoIndexes, cid), (std::vector<TBase *>{i1}));
    EXPECT_EQ(m.EntityObjects(E::eoAlterKeys, cid), (std::vector<TBase *>{k1}));
    EXPECT_EQ(m.EntityObjects(E::eoTriggers, cid), (std::vector<TBase *>{t1}));
    EXPECT_EQ(m.EntityObjects(E::eoToDoItems, cid), (std::vector<TBase *>{todo}));
    EXPECT_EQ(m.CountToDoItemsOf(2, cid), 1);
    EXPECT_EQ(m.GetToDoItemOf(2, cid, 0), todo);
    // One item matches, so 0 is the sole valid position. Positions past the end and below zero
    // give a null pointer.
    EXPECT_EQ(m.GetToDoItemOf(2, cid, 1), nullptr);
    EXPECT_EQ(m.GetToDoItemOf(2, cid, -1), nullptr);
    EXPECT_EQ(m.GetEntityTableName(cid), QLatin1String("Customer"));
    EXPECT_EQ(m.GetEntityTableName(999), QString());
    QString name = QStringLiteral("kept");
    // For an unknown entity the method returns false and leaves the caller's string as it was,
    // while GetEntityTableName above gives an empty string.
    EXPECT_FALSE(m.EntityTableName(999, name));
    EXPECT_EQ(name, QLatin1String("kept"));
}

TEST(ModelOwner, NewSubmodelsAndProcessesTakeTheSettings)
{
    TDocFixture f;
    // Written before the model is made, so the settings are in place whether they are read then or
    // when an item is added.
    f.Settings.Values.View.Zoom = 120;
    f.Settings.Values.DFDDefaultMinispec = false;
    auto m = f.NewModel();
    auto *s = m->Submodels.AddNewItem();
    EXPECT_EQ(s->Zoom, 120);
    // The new process takes LowestLevel from the DFDDefaultMinispec setting, although the two
    // names differ.
    auto *p = m->Processes.AddNewItem();
    EXPECT_FALSE(p->LowestLevel);
}

} // namespace
