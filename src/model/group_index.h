#pragma once
// TGroupIndex: the items of one list grouped by the ID of what they belong
// to (the attributes of each entity, the items of each index), every group
// in the list's order, so that "the i-th attribute of this entity" costs
// no walk over the whole model list.
//
// The groups are built on first use and kept while they hold: appending to
// the list extends them, the list's deletions take their items out of them
// (Remove), and any other change of the list (TNewList::Reordered) or of a
// filed owner key (TOwnerKey, OwnerKeyEpoch) makes the next use build them
// again.  So one edit of a large model costs its own items, not a filing of
// the whole list.  A group handed out stays valid until the list or an
// owner key changes, or the index is used again after such a change.

#include "model/lists2.h"
#include "model/owner_key.h"
#include "model/struct.h"

#include <unordered_map>
#include <vector>

class TGroupIndex
{
public:
    // Writes the keys an item is filed under (none, one or two) into keys
    // and returns how many; an item is filed once under a key.
    using KeysOf = int (*)(const TObject *item, qint32 keys[2]);

    explicit TGroupIndex(KeysOf keysOf) : m_keysOf(keysOf) {}
    TGroupIndex(const TGroupIndex &) = delete;
    TGroupIndex &operator=(const TGroupIndex &) = delete;

    // The items of list filed under key, in the list's order.  The index
    // belongs to one list: always pass the same one.
    const std::vector<TObject *> &Group(const TNewList &list, qint32 key) const;

    // Called by the list as it deletes item, still whole (its keys readable).
    void Remove(const TObject *item);

private:
    bool current(const TNewList &list) const;
    void refresh(const TNewList &list) const;

    KeysOf m_keysOf;
    mutable std::unordered_map<qint32, std::vector<TObject *>> m_groups;
    mutable bool m_built = false;
    mutable quint64 m_reordered = 0;
    mutable quint64 m_epoch = 0;
    mutable int m_filed = 0;  // items of the list filed so far
};

// The same with the items handed out as the list's item class T.
template <class T> class TGroupsOf : public TGroupIndex
{
public:
    using TGroupIndex::TGroupIndex;

    int Count(const TNewList &list, qint32 key) const { return int(Group(list, key).size()); }
    // The index-th item of the group; nullptr outside it.
    T *At(const TNewList &list, qint32 key, int index) const
    {
        const auto &group = Group(list, key);
        if (index < 0 || index >= int(group.size()))
            return nullptr;
        return static_cast<T *>(static_cast<TBase *>(group[size_t(index)]));
    }
    // A copy of the group, safe to hold while the list changes.
    std::vector<T *> Items(const TNewList &list, qint32 key) const
    {
        const auto &group = Group(list, key);
        std::vector<T *> out;
        out.reserve(group.size());
        for (TObject *o : group)
            out.push_back(static_cast<T *>(static_cast<TBase *>(o)));
        return out;
    }
};
