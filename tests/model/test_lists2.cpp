// The list base: index access, non-owning references, freeing working
// copies, sorting through the compare event and applying working copies.
#include "model/errors.h"
#include "model/lists2.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <memory>
#include <vector>

namespace {

// The optional counter goes up when the object is destroyed, which lets a test tell freeing an
// item from merely dropping the reference.
struct Item : TObject
{
    explicit Item(int key, int tag = 0, int *deaths = nullptr) : key(key), tag(tag), deaths(deaths) {}
    ~Item() override
    {
        if (deaths)
            ++*deaths;
    }
    int key;
    int tag;
    int *deaths;
};

// A class unrelated to Item, used to check that ItemAs refuses the wrong type.
struct Other : TObject
{
};

// The cast is unchecked, so this is only for lists that hold nothing but non-null Items.
std::vector<int> keys(const TNewList &list)
{
    std::vector<int> out;
    for (TObject *o : list)
        out.push_back(static_cast<Item *>(o)->key);
    return out;
}

// Swap when the first item's key is larger: ascending order.
void byKey(TNewList &, TObject *a, TObject *b, bool &swap)
{
    // The comparison is strict: equal keys ask for no swap and so keep their order.
    swap = static_cast<Item *>(a)->key > static_cast<Item *>(b)->key;
}

// Items kept alive by the test; the lists under test only refer to them.
struct Pool
{
    // The vector holds pointers, so when it grows the items themselves stay put and the addresses
    // handed out earlier remain valid.
    Item *make(int key, int tag = 0)
    {
        items.push_back(std::make_unique<Item>(key, tag));
        return items.back().get();
    }
    std::vector<std::unique_ptr<Item>> items;
};

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EBrindleError &e) {
        return e.message();
    }
    // A visible marker instead of an empty text, so a call that wrongly succeeds is plain in the
    // failure message. Exceptions of other types are not caught here.
    return QStringLiteral("<no error>");
}

} // namespace

TEST(NewList, IndexMinusOneGivesNothingEvenWhenEmpty)
{
    TNewList list;
    EXPECT_EQ(list.GetItem(-1), nullptr);
    Pool pool;
    list.Add(pool.make(1));
    EXPECT_EQ(list.GetItem(-1), nullptr);
    // Only reading treats -1 as "no item"; SetItem and Insert raise on it, as the next test shows.
    EXPECT_EQ(list.ItemAs<Item>(-1), nullptr);
}

TEST(NewList, IndexOutsideTheListIsTheListIndexError)
{
    Pool pool;
    TNewList list;
    list.Add(pool.make(1));
    list.Add(pool.make(2));
    // With two items, 2 is the first bad index for reading, setting and deleting. Insert allows 2,
    // which appends, so its first bad index is 3. Exchange names the index at fault, 5, not the
    // valid 0.
    const struct { const char *what; std::function<void()> action; const char16_t *message; } cases[] = {
        {"GetItem(2)", [&] { list.GetItem(2); }, u"List index out of bounds (2)"},
        {"GetItem(-2)", [&] { list.GetItem(-2); }, u"List index out of bounds (-2)"},
        {"SetItem(-1)", [&] { list.SetItem(-1, nullptr); }, u"List index out of bounds (-1)"},
        {"SetItem(2)", [&] { list.SetItem(2, nullptr); }, u"List index out of bounds (2)"},
        {"Insert(3)", [&] { list.Insert(3, nullptr); }, u"List index out of bounds (3)"},
        {"Insert(-1)", [&] { list.Insert(-1, nullptr); }, u"List index out of bounds (-1)"},
        {"Delete(2)", [&] { list.Delete(2); }, u"List index out of bounds (2)"},
        {"Exchange(0, 5)", [&] { list.Exchange(0, 5); }, u"List index out of bounds (5)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.action), QString::fromUtf16(c.message));
    }
    // None of the failed calls may have changed the list.
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2}));
    TNewList empty;
    EXPECT_EQ(errorOf([&] { empty.GetItem(0); }), QStringLiteral("List index out of bounds (0)"));
}

TEST(NewList, EditingOperationsKeepOrder)
{
    Pool pool;
    Item *a = pool.make(1), *b = pool.make(2), *c = pool.make(3), *d = pool.make(4);
    TNewList list;
    EXPECT_EQ(list.Add(a), 0);
    EXPECT_EQ(list.Add(c), 1);
    list.Insert(1, b);
    list.Insert(3, d); // at Count: appends
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 3, 4}));
    list.Exchange(0, 3);
    EXPECT_EQ(keys(list), (std::vector<int>{4, 2, 3, 1}));
    list.Delete(1);
    EXPECT_EQ(keys(list), (std::vector<int>{4, 3, 1}));
    // Replaces the reference at index 0, so d is no longer listed and is searched for in vain
    // below, while a is still at index 2.
    list.SetItem(0, b);
    EXPECT_EQ(keys(list), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(list.IndexOf(a), 2);
    EXPECT_EQ(list.IndexOf(d), -1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_EQ(list.ItemAs<Item>(1), c);
}

TEST(NewList, IsValidIndex)
{
    Pool pool;
    TNewList list;
    EXPECT_FALSE(list.IsValidIndex(0));
    list.Add(pool.make(1));
    list.Add(pool.make(2));
    const struct { int index; bool valid; } cases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
    for (const auto &c : cases)
        EXPECT_EQ(list.IsValidIndex(c.index), c.valid) << c.index;
}

TEST(NewList, ItemAsChecksTheClass)
{
    Other other;
    Item item(1);
    TNewList list;
    list.Add(&other);
    list.Add(&item);
    // A wrong class gives null instead of a bad pointer, whereas asking for the common base class
    // accepts either item.
    EXPECT_EQ(list.ItemAs<Item>(0), nullptr);
    EXPECT_EQ(list.ItemAs<Item>(1), &item);
    EXPECT_EQ(list.ItemAs<TObject>(0), &other);
}

TEST(NewList, ClearAndDestructionDropReferencesOnly)
{
    int deaths = 0;
    // The items live on the stack and outlive the list. Freeing them from Clear or from the list's
    // destructor would raise the counter above 0.
    Item a(1, 0, &deaths), b(2, 0, &deaths);
    {
        TNewList list;
        list.Add(&a);
        list.Add(&b);
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        list.Add(&a);
    }
    EXPECT_EQ(deaths, 0);
}

TEST(NewList, AddItemsAppendsInOrderAlsoFromItself)
{
    Pool pool;
    TNewList list, other;
    list.Add(pool.make(1));
    other.Add(pool.make(2));
    other.Add(pool.make(3));
    list.AddItems(other);
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(other.Count(), 2);
    // Here the source grows while it is being read. The method has to stop at the three items
    // present at the start, or it would never come to an end.
    list.AddItems(list);
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST(NewList, FreeItemsFreesEachObjectOnceAndLeavesNoDanglingReference)
{
    int deaths = 0;
    TTempList list;
    Item *shared = new Item(1, 0, &deaths);
    list.Add(shared);
    list.Add(new Item(2, 0, &deaths));
    list.Add(shared); // listed twice by mistake: must not be freed twice
    list.Add(nullptr);
    list.FreeItems();
    // Four entries, but only two distinct objects. The entries turn null and the count stays 4, so
    // removing them is left to Clear.
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.Count(), 4);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.GetItem(i), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(NewList, SortOfThreeItemsInReverseOrderEndsAscending)
{
    Pool pool;
    TNewList list;
    for (int k : {3, 2, 1})
        list.Add(pool.make(k));
    int calls = 0;
    list.OnCompare = [&](TNewList &sender, TObject *a, TObject *b, bool &swap) {
        // The event must be told which list is being sorted, since one handler may serve several.
        EXPECT_EQ(&sender, &list);
        ++calls;
        byKey(sender, a, b, swap);
    };
    list.Sort();
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 3}));
    EXPECT_GT(calls, 0);
}

// The order must be the one of the neighbour-swapping sort the files and
// templates were made with: items the event does not tell apart keep their
// order.  Checked against that sort on random lists with many equal keys.
TEST(NewList, SortGivesTheOrderOfTheNeighbourSwappingSort)
{
    Pool pool;
    // The fixed seed gives the same lists on every run, so a failure can be repeated.
    QRandomGenerator rng(20240301);
    for (int n : {2, 3, 7, 50, 300}) {
        std::vector<Item *> reference;
        TNewList list;
        list.OnCompare = byKey;
        for (int i = 0; i < n; ++i) {
            // The keys run from 0 to 5, as the upper bound is excluded, so the longer lists are
            // full of equal keys.
            Item *item = pool.make(rng.bounded(0, 6), i);
            reference.push_back(item);
            list.Add(item);
        }
        // Each pass walks from the end to the front and carries the smallest remaining key to its
        // place. With 3, 2, 1 the first pass gives 3, 1, 2 and then 1, 3, 2, and the second gives
        // 1, 2, 3.
        for (int pass = 1; pass < n; ++pass) {
            for (int a = n - 1; a >= pass; --a) {
                if (reference[a - 1]->key > reference[a]->key)
                    std::swap(reference[a - 1], reference[a]);
            }
        }
        list.Sort();
        SCOPED_TRACE(n);
        // Compares pointers and not keys, so two equal items in the wrong order are noticed.
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(list.GetItem(i), reference[i]) << "position " << i;
    }
}

TEST(NewList, SortWithoutCompareEventRaisesAndLeavesTheList)
{
    Pool pool;
    TNewList list;
    list.Add(pool.make(2));
    list.Add(pool.make(1));
    EXPECT_EQ(errorOf([&] { list.Sort(); }), QStringLiteral("Neni nastavena tridici procedura"));
    EXPECT_EQ(keys(list), (std::vector<int>{2, 1}));
}

TEST(NewList, SortOfNoneOrOneItemNeverAsks)
{
    Pool pool;
    TNewList list;
    // No compare event is set yet, so this also shows that the missing-event error is raised only
    // when there is something to compare.
    EXPECT_NO_THROW(list.Sort());
    list.Add(pool.make(1));
    EXPECT_NO_THROW(list.Sort());
    int calls = 0;
    list.OnCompare = [&](TNewList &, TObject *, TObject *, bool &) { ++calls; };
    list.Sort();
    EXPECT_EQ(calls, 0);
}

TEST(NewList, SortThatFailsHalfwayLeavesTheListAsItWas)
{
    Pool pool;
    TNewList list;
    for (int k : {5, 4, 3, 2, 1, 0})
        list.Add(pool.make(k));
    int calls = 0;
    list.OnCompare = [&](TNewList &sender, TObject *a, TObject *b, bool &swap) {
        // Sorting six items takes at least five comparisons, so the fourth always falls in the
        // middle of the work. Any move made by then must not show in the list.
        if (++calls == 4)
            throw EBrindleError(QStringLiteral("chyba v porovnání"));
        byKey(sender, a, b, swap);
    };
    EXPECT_THROW(list.Sort(), EBrindleError);
    EXPECT_EQ(keys(list), (std::vector<int>{5, 4, 3, 2, 1, 0}));
}

TEST(NewList, SortUsesAnOverriddenCompareItems)
{
    struct Descending : TNewList
    {
        // Takes the place of the event, which stays unset here without an error. True means the
        // two must be swapped, so "less than" gives descending order.
        bool CompareItems(TObject *a, TObject *b) override
        {
            return static_cast<Item *>(a)->key < static_cast<Item *>(b)->key;
        }
    };
    Pool pool;
    Descending list;
    for (int k : {1, 3, 2})
        list.Add(pool.make(k));
    list.Sort();
    EXPECT_EQ(keys(list), (std::vector<int>{3, 2, 1}));
}

namespace {

// Notes the copies it is given instead of applying them, which shows what ApplyChanges passes on
// and in what order.
struct RecordingList : TNewList
{
    void ApplyChange(TObject *copy) override { applied.push_back(copy); }
    std::vector<TObject *> applied;
};

} // namespace

TEST(NewList, ApplyChangesHandsEveryCopyInOrder)
{
    Pool pool;
    TTempList temp;
    RecordingList target;
    target.ApplyChanges(temp);
    EXPECT_TRUE(target.applied.empty());
    EXPECT_EQ(target.Count(), 0);

    Item *a = pool.make(1), *b = pool.make(2);
    // Added against the key order, so a target that sorted the copies would be caught.
    temp.Add(b);
    temp.Add(a);
    target.ApplyChanges(temp);
    EXPECT_EQ(target.applied, (std::vector<TObject *>{b, a}));
    EXPECT_EQ(temp.Count(), 2); // the copies stay the editor's
}

TEST(NewList, BaseApplyChangeIsAProgrammingError)
{
    Pool pool;
    TNewList list;
    TTempList temp;
    // With no copies ApplyChange is never called, so the base class raises only once there is
    // something to apply.
    EXPECT_NO_THROW(list.ApplyChanges(temp));
    temp.Add(pool.make(1));
    EXPECT_THROW(list.ApplyChanges(temp), EBrindleError);
    EXPECT_EQ(list.Count(), 0);
}
