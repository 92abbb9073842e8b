// The typed face of the owning lists: the item at an index, the find by ID
// and range-for hand out the list's own item class.

#include "model/lists_typed.h"
#include "model/structDFD.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace {

// Checked at compile time on the declared return types alone; no list is built here.
static_assert(std::is_same_v<decltype(std::declval<TList_DataFlow &>().Item(0)), TDataFlow *>);
static_assert(std::is_same_v<decltype(std::declval<TList_DataFlow &>().FindById(1)), TDataFlow *>);
static_assert(std::is_same_v<decltype(*std::declval<TList_Proces &>().begin()), TProcess *>);

struct TypedFaceLists
{
    TFakeModel model;
    TList_DataFlow flows{&model};
    TList_DataStore stores{&model};

    // Sets the ID before the item joins the list, so the tests can look for a known value. The
    // cast relies on NewItem making the list's own class.
    template<class List>
    typename List::ItemType *Put(List &list, qint32 id)
    {
        auto *item = static_cast<typename List::ItemType *>(list.NewItem(&model));
        item->SetID(id);
        list.Add(item);
        return item;
    }
};

TEST(TypedListFace, HandsOutItsItemsAsTheirClass)
{
    TypedFaceLists f;
    std::vector<TDataFlow *> made;
    for (qint32 id : {7, 3, 12})
        made.push_back(f.Put(f.flows, id));
    ASSERT_EQ(f.flows.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.flows.Item(i), made[i]);
        EXPECT_EQ(f.flows.FindById(made[i]->ID()), made[i]);
    }
    EXPECT_EQ(f.flows.Item(-1), nullptr);
}

TEST(TypedListFace, RangeForVisitsEveryItemInOrder)
{
    TypedFaceLists f;
    for (qint32 id : {1, 2, 3, 4})
        f.Put(f.stores, id);
    // Insert and delete move items about; the walk follows the list's order.
    auto *front = static_cast<TDataStore *>(f.stores.NewItem(&f.model));
    front->SetID(9);
    f.stores.Insert(0, front);
    // The list is 9, 1, 2, 3, 4 at this point, so index 2 is the store with ID 2.
    f.stores.DeleteItem(2);

    std::vector<qint32> visited;
    for (TDataStore *store : f.stores)
        visited.push_back(store->ID());
    EXPECT_EQ(visited, (std::vector<qint32>{9, 1, 3, 4}));

    TList_DataStore empty{&f.model};
    int seen = 0;
    // An empty list must give equal begin and end, so the body is not entered.
    for (TDataStore *store : empty)
        seen += store != nullptr;
    EXPECT_EQ(seen, 0);
}

TEST(TypedListFace, FindOfAForeignIdGivesNull)
{
    TypedFaceLists f;
    f.Put(f.flows, 1);
    f.Put(f.flows, 2);
    f.Put(f.stores, 5);
    // None of these is in the flow list. ID 5 does exist on the same model, but as a store, so a
    // find that looked beyond its own list could return it.
    const qint32 foreign[] = {0, -1, 3, 5};
    for (qint32 id : foreign) {
        SCOPED_TRACE(id);
        EXPECT_EQ(f.flows.FindById(id), nullptr);
    }
}

}  // namespace

static_assert(std::is_same_v<decltype(std::declval<TList_Proces &>().AddNewItem()), TProcess *>);
static_assert(std::is_same_v<decltype(std::declval<TList_Proces &>().CreateNewItem()), TProcess *>);

TEST(TypedListFace, CreatesItemsOfItsClassAndAddsOnlyWhenAsked)
{
    TypedFaceLists f;
    // CreateNewItem leaves the item outside the list, so the caller owns it and has to free it.
    std::unique_ptr<TDataFlow> loose(f.flows.CreateNewItem());
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(f.flows.Count(), 0);
    TDataFlow *added = f.flows.AddNewItem();
    ASSERT_EQ(f.flows.Count(), 1);
    EXPECT_EQ(f.flows.Item(0), added);
    EXPECT_EQ(f.flows.FindById(added->ID()), added);
    // The loose item's ID counts as used although it never joined the list.
    EXPECT_NE(added->ID(), loose->ID());
}
