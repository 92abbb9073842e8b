// The owner lookups of the typed lists (the attributes of an entity, the
// relations of an entity, the items of an index, the triggers of an
// entity) must give exactly what a walk over the whole list gives, in the
// list's order, however the list and its items were edited since the last
// lookup: the groups are kept between lookups, so a missed change would
// show here as a stale group.

#include "model/lists_typed.h"
#include "model/struct_attribute.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_trigger.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Holds one list of each kind on the same fake model, with helpers that add items and scans that
// give the expected groups. The model is declared first because the lists take its address, and
// reverse destruction lets it outlive them. The scans keep nothing between calls.
struct GroupsLists
{
    TFakeModel model;
    TList_atrib attributes{&model};
    TList_relace relations{&model};
    TList_indexitems indexItems{&model};
    TList_Triggry triggers{&model};
    Tlist_submod_items placements{&model};

    // The item joins the list before its owner is set, so even a plain append changes the key of a
    // listed item. The other helpers that use AddNewItem do the same.
    TAttribute *Attribute(qint32 entityId)
    {
        auto *a = attributes.AddNewItem();
        a->ENTITYID = entityId;
        a->SetName(QStringLiteral("A%1").arg(a->ID()));
        return a;
    }
    TRelace *Relation(qint32 parent, qint32 child) { return relations.AddRelation(parent, child); }
    TIndex_item *IndexItem(qint32 indexId)
    {
        auto *item = indexItems.AddNewItem();
        item->INDEXID = indexId;
        return item;
    }
    TTrigger *Trigger(qint32 entityId, int type)
    {
        auto *t = triggers.AddNewItem();
        t->ENTITYID = entityId;
        t->TYPE = type;
        return t;
    }

    // What every lookup must equal: the walk over the list.
    Tsubmod_item *Placement(qint32 objectId, quint8 type, qint32 submodelId)
    {
        auto *p = placements.AddNewItem();
        p->ObjectId = objectId;
        p->ObjectType = type;
        p->SubmodelId = submodelId;
        return p;
    }
    std::vector<Tsubmod_item *> ScanPlacements(qint32 objectId) const
    {
        std::vector<Tsubmod_item *> out;
        for (Tsubmod_item *p : placements)
            if (p->ObjectId == objectId)
                out.push_back(p);
        return out;
    }

    std::vector<TAttribute *> ScanAttributes(qint32 entityId) const
    {
        std::vector<TAttribute *> out;
        for (TAttribute *a : attributes)
            if (a->ENTITYID == entityId)
                out.push_back(a);
        return out;
    }
    std::vector<TRelace *> ScanRelations(qint32 entityId) const
    {
        std::vector<TRelace *> out;
        // Either end makes the relation belong to the entity; the single test adds one that has
        // the same entity at both ends just once.
        for (TRelace *r : relations)
            if (r->PARENTENTITYID == entityId || r->CHILDENTITYID == entityId)
                out.push_back(r);
        return out;
    }
    std::vector<TIndex_item *> ScanIndexItems(qint32 indexId) const
    {
        std::vector<TIndex_item *> out;
        for (TIndex_item *i : indexItems)
            if (i->INDEXID == indexId)
                out.push_back(i);
        return out;
    }
    // Filters by type as well as by owner, so a change of TYPE alone can move an item into or out
    // of the group.
    std::vector<TTrigger *> ScanTriggers(qint32 entityId) const
    {
        std::vector<TTrigger *> out;
        for (TTrigger *t : triggers)
            if (t->TYPE == TTrigger::tTypeTrig && t->ENTITYID == entityId)
                out.push_back(t);
        return out;
    }

    // Every lookup of every owner 0..5 against the walk; the lookups also
    // leave the groups built, so the next edit meets them.
    void ExpectGroupsMatchScan() const
    {
        // No edit gives a listed item the key 0, so it checks the empty group on each pass.
        for (qint32 key = 0; key <= 5; ++key) {
            SCOPED_TRACE(key);
            const auto attrs = ScanAttributes(key);
            EXPECT_EQ(attributes.EntityAttributes(key), attrs);
            EXPECT_EQ(attributes.CountEntityAttributes(key), int(attrs.size()));
            // Runs from one below the first index to one past the last: with two attributes these
            // are -1, 0, 1 and 2, and the outer two must give null.
            for (int i = -1; i <= int(attrs.size()); ++i)
                EXPECT_EQ(attributes.EntityAttribute(key, i), i >= 0 && i < int(attrs.size()) ? attrs[size_t(i)] : nullptr);
            const auto rels = ScanRelations(key);
            EXPECT_EQ(relations.EntityRelations(key), rels);
            EXPECT_EQ(relations.CountEntityRelations(key), int(rels.size()));
            for (int i = -1; i <= int(rels.size()); ++i)
                EXPECT_EQ(relations.EntityRelation(key, i), i >= 0 && i < int(rels.size()) ? rels[size_t(i)] : nullptr);
            const auto items = ScanIndexItems(key);
            EXPECT_EQ(indexItems.ItemsOfIndex(key), items);
            EXPECT_EQ(indexItems.CountIndexItems(key), int(items.size()));
            EXPECT_EQ(indexItems.ItemOfIndex(key, int(items.size())), nullptr);
            EXPECT_EQ(triggers.EntityTriggers(key), ScanTriggers(key));
            EXPECT_EQ(triggers.CountEntityTriggers(key), int(ScanTriggers(key).size()));
            const auto placed = ScanPlacements(key);
            EXPECT_EQ(placements.ObjectPlacements(key), placed);
            for (quint8 type : {quint8(soEntity), quint8(soRelation)}) {
                // Expected answers of the two finds: the first placement of this type in any
                // submodel, and the first in submodel 2. Both keep their earliest hit, because the
                // finds must follow list order.
                Tsubmod_item *first = nullptr, *inSecond = nullptr;
                for (Tsubmod_item *p : placed) {
                    if (p->ObjectType != type)
                        continue;
                    first = first ? first : p;
                    inSecond = inSecond || p->SubmodelId != 2 ? inSecond : p;
                }
                EXPECT_EQ(placements.FindByObject(key, type), first);
                EXPECT_EQ(placements.FindInSubmodel(key, type, 2), inSecond);
            }
        }
    }
};

// One step of the sequence: a label for the failure trace and the change, whose item positions
// depend on the steps before it.
struct GroupsEdit
{
    const char *what;
    std::function<void(GroupsLists &)> apply;
};

// A script writes the attribute's entity through its property, which the
// field table stores.
void GroupsSetByScript(TAttribute &a, qint32 entityId)
{
    int dispId = -1;
    // A failed ASSERT returns from this helper alone; the test then goes on with the owner
    // unchanged.
    ASSERT_EQ(a.GetIDsOfNames(QStringLiteral("EntityId"), dispId), S_OK);
    ASSERT_EQ(a.Invoke(dispId, DISPATCH_PROPERTYPUT, {TVariant(entityId)}, nullptr), S_OK);
}

TEST(ListOwnerGroups, FollowEveryEditOfTheListsAndTheirItems)
{
    GroupsLists f;
    // One sequence: each edit meets the groups the lookups after the
    // previous one built.
    const std::vector<GroupsEdit> edits = {
        {"appended",
         [](GroupsLists &l) {
             for (qint32 e : {1, 2, 1, 3, 2, 1})
                 l.Attribute(e);
             l.Relation(1, 2);
             l.Relation(2, 2);  // with itself: once in its group
             l.Relation(3, 1);
             for (qint32 x : {4, 5, 4})
                 l.IndexItem(x);
             l.Trigger(1, TTrigger::tTypeTrig);
             l.Trigger(1, 2);  // a view that names the entity: not one of its triggers
             l.Trigger(2, TTrigger::tTypeTrig);
         }},
        {"appended to groups already built",
         [](GroupsLists &l) {
             l.Attribute(2);
             l.Relation(1, 1);
             l.IndexItem(5);
         }},
        {"moved to another owner by assignment",
         [](GroupsLists &l) {
             // The owners were 1, 2, 1, 3, 2, 1, 2, so entity 3 held the item at 3 and now also
             // gets the one at 0, which must come first although it moved there later.
             l.attributes.Item(0)->ENTITYID = 3;
             l.relations.Item(0)->CHILDENTITYID = 3;
             // The index items go from 4, 5, 4, 5 to 4, 4, 4, 5: the moved one belongs between two
             // that are already in the group.
             l.indexItems.Item(1)->INDEXID = 4;
             l.triggers.Item(2)->ENTITYID = 1;
         }},
        {"moved by a script property",
         [](GroupsLists &l) { GroupsSetByScript(*l.attributes.Item(1), 4); }},
        {"moved by taking over an edited copy",
         [](GroupsLists &l) {
             // NewItem does not add to the list, so the copy is freed here, and its own change of
             // owner must not show in the groups.
             std::unique_ptr<TBase> copy(l.attributes.NewItem(&l.model));
             copy->Assign(*l.attributes.Item(2));
             static_cast<TAttribute *>(copy.get())->ENTITYID = 5;
             l.ExpectGroupsMatchScan();  // the groups are built after the copy's own change
             // The groups are fresh, so the one thing left for them to notice is the owner that
             // Assign brings into the listed item, 5 instead of 1.
             l.attributes.Item(2)->Assign(*copy);
         }},
        {"a relation's parent changed",
         [](GroupsLists &l) { l.relations.Item(2)->PARENTENTITYID = 2; }},
        {"a trigger became a procedure", [](GroupsLists &l) { l.triggers.Item(0)->TYPE = 1; }},
        {"deleted", [](GroupsLists &l) {
             l.attributes.DeleteItem(3);
             l.relations.DeleteItem(1);
             l.indexItems.DeleteItem(0);
         }},
        {"deleted by predicate, several from one group and from others",
         [](GroupsLists &l) {
             for (qint32 e : {4, 4, 5})
                 l.Attribute(e);
             // Files the three new items, so the predicate meets built groups. Entity 4 then has
             // the items at 1, 6 and 7 and loses all three, which must leave it empty.
             l.ExpectGroupsMatchScan();
             l.attributes.DeleteItems([](const TBase *b) { return static_cast<const TAttribute *>(b)->ENTITYID == 4; });
         }},
        {"deleted as objects, with one appended since the last lookup and one of another list",
         [](GroupsLists &l) {
             TAttribute *late = l.Attribute(5);
             TList_atrib other{&l.model};
             auto *foreign = other.AddNewItem();
             // Mixes a listed item named twice, one that joined after the last lookup and one that
             // another list holds. The repeat must not be freed twice, and the foreign item must
             // stay, which the count below checks.
             l.attributes.DeleteObjects({l.attributes.Item(0), late, foreign, l.attributes.Item(0)});
             l.indexItems.RemoveByIndex(5);
             EXPECT_EQ(other.Count(), 1);
         }},
        {"appended after a deletion of one not filed yet",
         [](GroupsLists &l) {
             TAttribute *late = l.Attribute(3);
             l.attributes.DeleteObjects({late});
             // Entity 3 has no other attribute here, so its group must hold this item alone and
             // not the one just deleted.
             l.Attribute(3);
             l.Attribute(2);
         }},
        {"a new object's key set before and after it joined the list",
         [](GroupsLists &l) {
             auto *a = l.attributes.CreateNewItem();
             a->ENTITYID = 2;
             a->ENTITYID = 3;
             l.attributes.Add(a);
             a->ENTITYID = 1;  // not filed yet: filed under this one
             l.ExpectGroupsMatchScan();
             a->ENTITYID = 2;  // filed now: the groups must follow
         }},
        {"placements of entities and relations sharing IDs, one removed by object",
         [](GroupsLists &l) {
             for (qint32 id : {1, 2, 3})
                 for (qint32 submodel : {0, 2}) {
                     l.Placement(id, soEntity, submodel);
                     l.Placement(id, soRelation, submodel);
                 }
             l.ExpectGroupsMatchScan();
             l.placements.RemoveByObject(2, soRelation);
             // This is entity 1 in submodel 0. Under its new ID 4 it is found by object and type
             // but not in submodel 2, while entity 1 keeps just its placement in submodel 2.
             l.placements.Item(0)->ObjectId = 4;
         }},
        {"inserted in front",
         [](GroupsLists &l) {
             auto *a = l.attributes.CreateNewItem();
             a->ENTITYID = 1;
             // The newest item is now the first in the list, so it must lead entity 1's group, not
             // end it.
             l.attributes.Insert(0, a);
         }},
        {"reordered by exchange",
         [](GroupsLists &l) { l.attributes.Exchange(0, l.attributes.Count() - 1); }},
        {"sorted",
         [](GroupsLists &l) {
             // Asks for a swap when the first of the two has the lower ID. No owner changes, so
             // groups that watched the keys alone would keep the old order.
             l.attributes.OnCompare = [](TNewList &, TObject *x, TObject *y, bool &swap) {
                 swap = static_cast<TBase *>(x)->ID() < static_cast<TBase *>(y)->ID();
             };
             l.attributes.Sort();
         }},
        {"freed by its owner's cascade", [](GroupsLists &l) { delete l.attributes.Item(1); }},
        {"deleted then one appended (same count)",
         [](GroupsLists &l) {
             // The count returns to its former value, so an equal number of items is no sign that
             // the groups are still current.
             l.attributes.DeleteItem(0);
             l.Attribute(2);
         }},
        {"cleared", [](GroupsLists &l) {
             l.attributes.Clear();
             l.relations.Clear();
         }},
        {"filled again", [](GroupsLists &l) {
             l.Attribute(1);
             l.Relation(1, 2);
         }},
    };
    for (const GroupsEdit &edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.apply(f);
        f.ExpectGroupsMatchScan();
    }
}

} // namespace
