/*
 * Keeps an ordered list of object pointers and gives indexed access, searching, sorting and the
 * hand-over of edited copies. Removing or replacing an entry drops only the pointer; FreeItems is
 * the one operation here that deletes objects. Operations that disturb existing positions advance
 * both m_rearranged and m_reordered, while plain appends leave them alone. Sorting depends on
 * OnCompare being set, and ApplyChanges on a descendant that overrides ApplyChange.
 */
#include "lists2.h"

#include "errors.h"

#include <algorithm>

void TNewList::ListIndexError(int index)
{
    throw EBrindleError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

void TNewList::AttachGroupIndex(TGroupIndex *index) const
{
    // Attaching the same index again has no effect, so each pointer is held once.
    if (std::find(m_groupIndexes.begin(), m_groupIndexes.end(), index) == m_groupIndexes.end())
        m_groupIndexes.push_back(index);
}

TObject *TNewList::GetItem(int index) const
{
    // -1, the value IndexOf returns for a missing item, gives nullptr instead of an error.
    if (index == -1)
        return nullptr;
    if (!IsValidIndex(index))
        ListIndexError(index);
    return m_items[static_cast<size_t>(index)];
}

void TNewList::SetItem(int index, TObject *item)
{
    if (!IsValidIndex(index))
        ListIndexError(index);
    m_items[static_cast<size_t>(index)] = item;
    ++m_rearranged;
    ++m_reordered;
}

int TNewList::Add(TObject *item)
{
    m_items.push_back(item);
    return Count() - 1;
}

void TNewList::Insert(int index, TObject *item)
{
    if (index < 0 || index > Count())
        ListIndexError(index);
    // With three items, Insert(3) appends and leaves the counters unchanged; Insert(1) shifts
    // items 1 and 2, so both advance.
    if (index < Count()) {
        ++m_rearranged;
        ++m_reordered;
    }
    m_items.insert(m_items.begin() + index, item);
}

void TNewList::Delete(int index)
{
    if (!IsValidIndex(index))
        ListIndexError(index);
    m_items.erase(m_items.begin() + index);
    ++m_rearranged;
    ++m_reordered;
}

void TNewList::Exchange(int index1, int index2)
{
    if (!IsValidIndex(index1))
        ListIndexError(index1);
    if (!IsValidIndex(index2))
        ListIndexError(index2);
    std::swap(m_items[static_cast<size_t>(index1)], m_items[static_cast<size_t>(index2)]);
    ++m_rearranged;
    ++m_reordered;
}

void TNewList::Clear()
{
    m_items.clear();
    ++m_rearranged;
    ++m_reordered;
}

int TNewList::IndexOf(const TObject *item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TNewList::AddItems(const TNewList &other)
{
    // A copy first: other may be this list.
    const std::vector<TObject *> items = other.m_items;
    m_items.insert(m_items.end(), items.begin(), items.end());
}

void TNewList::FreeItems()
{
    std::vector<TObject *> objects = m_items;
    // The slots become null before any destructor runs, so code reached from one finds no dangling
    // pointers here. Count() stays the same.
    std::fill(m_items.begin(), m_items.end(), nullptr);
    ++m_rearranged;
    ++m_reordered;
    // Sorting puts repeated pointers side by side for unique, so an object listed twice is deleted
    // once.
    std::sort(objects.begin(), objects.end());
    objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
    for (TObject *object : objects)
        delete object;
}

void TNewList::Sort()
{
    // Lists of zero or one item return here, even without OnCompare.
    if (Count() < 2)
        return;
    // Sorted on a copy, so that a comparison that raises leaves the list as
    // it was.  CompareItems(a, b) says a belongs after b, so "x before y" is
    // CompareItems(y, x); the stable sort keeps items it cannot tell apart in
    // their order, as the swap-neighbours-only sort this replaces did.
    std::vector<TObject *> items = m_items;
    std::stable_sort(items.begin(), items.end(),
                     [this](TObject *x, TObject *y) { return CompareItems(y, x); });
    m_items.swap(items);
    ++m_rearranged;
    ++m_reordered;
}

bool TNewList::CompareItems(TObject *item1, TObject *item2)
{
    if (!OnCompare)
        throw EBrindleError(QStringLiteral("Neni nastavena tridici procedura"));
    // A handler that leaves swap untouched reports that the pair is already in order.
    bool swap = false;
    OnCompare(*this, item1, item2, swap);
    return swap;
}

void TNewList::ApplyChanges(const TNewList &temp)
{
    // An exception from ApplyChange stops the loop, with the earlier copies already applied.
    for (int i = 0; i < temp.Count(); ++i)
        ApplyChange(temp.m_items[static_cast<size_t>(i)]);
}

void TNewList::ApplyChange(TObject *copy)
{
    Q_UNUSED(copy);
    throw EBrindleError(QStringLiteral("Abstract error (TNewList.ApplyChange)"));
}
