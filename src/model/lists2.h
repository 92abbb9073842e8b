#pragma once
// The list base of the whole program and the list editors fill with working
// copies.
//
// TNewList holds references in order and owns none of them: Clear and the
// destructor drop references only.  Owning lists of model objects, the
// user-variable list and many others derive from it.

#include "tobject.h"

#include <functional>
#include <vector>

class TGroupIndex;

class TNewList
{
public:
    // Sets swap to true when item1 must come after item2.
    using CompareEvent = std::function<void(TNewList &sender, TObject *item1, TObject *item2, bool &swap)>;

    TNewList() = default;
    TNewList(const TNewList &) = delete;
    TNewList &operator=(const TNewList &) = delete;
    virtual ~TNewList() = default;

    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsValidIndex(int index) const { return index >= 0 && index < Count(); }

    // The item at index; -1 gives nullptr.  Any other index outside the list
    // raises "List index out of bounds (%d)".
    TObject *GetItem(int index) const;
    // The item as T, nullptr when it is none (or for index -1).
    template<class T>
    T *ItemAs(int index) const { return dynamic_cast<T *>(GetItem(index)); }
    // Replaces the reference at index.
    void SetItem(int index, TObject *item);

    int Add(TObject *item);
    // index may be Count (appends).
    void Insert(int index, TObject *item);
    void Delete(int index);
    void Exchange(int index1, int index2);
    virtual void Clear();
    int IndexOf(const TObject *item) const;

    // Appends every reference of other, in order.
    virtual void AddItems(const TNewList &other);
    // Frees every item object.  The slots stay (Count is unchanged) but hold
    // nullptr, so nothing can reach a freed object through the list; an
    // object listed twice is freed once.  The caller clears the list after.
    void FreeItems();

    // Sorts in place through CompareItems.  Items the comparison does not
    // tell apart keep their order.  With two or more items and no way to
    // compare, raises and leaves the list as it was.
    void Sort();
    // Calls OnCompare and returns its swap; raises "Neni nastavena tridici
    // procedura" without one.
    virtual bool CompareItems(TObject *item1, TObject *item2);

    // Items whose change state is not deleted; every item must be a model
    // object.  Defined beside the model object base.
    int CountLive() const;

    // Calls ApplyChange for every item of temp, in order.
    void ApplyChanges(const TNewList &temp);
    // Applies one edited working copy to this list by its change state.  The
    // base has no such behaviour: calling it is a programming error.
    virtual void ApplyChange(TObject *copy);

    std::vector<TObject *>::const_iterator begin() const { return m_items.begin(); }
    std::vector<TObject *>::const_iterator end() const { return m_items.end(); }

    CompareEvent OnCompare;

    // Moves on every change of the list other than appending at its end:
    // whoever keeps positions or groups of the items knows by it (and by
    // Count) whether they still hold.
    quint64 Rearranged() const { return m_rearranged; }
    // Moves like Rearranged, except on the removals of items that the list
    // reports to the group indexes kept over it (TListCleared's deletions):
    // those indexes drop the items rather than file the whole list again.
    quint64 Reordered() const { return m_reordered; }
    // Has index told of the items those removals take out.  The index lives
    // as long as the list (a member of the list's class).
    void AttachGroupIndex(TGroupIndex *index) const;

protected:
    // Raises the class library's list index error for index.
    [[noreturn]] static void ListIndexError(int index);

    std::vector<TObject *> m_items;
    // Every change that does not only append moves it (see Rearranged).
    quint64 m_rearranged = 0;
    quint64 m_reordered = 0;
    mutable std::vector<TGroupIndex *> m_groupIndexes;
};

// The list an editor fills with working copies of model objects.  It owns
// them only by convention: the editor frees them with FreeItems.
class TTempList : public TNewList
{
};
