#pragma once
// The columns of one index or alternate key while its editor is open: free
// copies of the items, in order, which the editor adds, removes, turns and
// moves; OK numbers them 0..n-1 and replaces the key's items in the entity
// editor's working item list with them.  Items name their key by an ID
// field (INDEXID or ALTERKEYID), given as a member pointer.

#include "model/owner_key.h"

#include <QString>
#include <memory>
#include <vector>

class IGridRows;
class TAttribute;
class TListCleared;
class TNewList;

template<class Item>
class TKeyColumns
{
public:
    using OwnerField = TOwnerKey Item::*;

    TKeyColumns(OwnerField owner, TListCleared &modelItems, TNewList &editorItems, TNewList &attributes);
    ~TKeyColumns();
    TKeyColumns(const TKeyColumns &) = delete;
    TKeyColumns &operator=(const TKeyColumns &) = delete;

    // Copies of the editor's items of the key, sorted by their order value
    // (a stable sort, so equal values keep the list's order).
    void Load(qint32 keyId);
    int Count() const { return int(m_items.size()); }
    Item &At(int index) const { return *m_items.at(size_t(index)); }

    int AttributeCount() const;
    // The working attribute at a position; nullptr outside.
    TAttribute *Attribute(int index) const;
    // Appends the attribute as a column unless it is one already; false then
    // (and for no attribute).
    bool Add(int attributeIndex);
    bool Remove(int index);
    bool ToggleDescending(int index);
    // Swaps the column with its neighbour; false at either end.
    bool Move(int index, int delta);
    // The column names of the items' attributes joined by ","; an item whose
    // attribute is not in the working list gives nothing.
    QString ColumnList() const;
    // The items' own names joined by ",".
    QString ItemNames() const;
    // The role name when not blank, else the name.
    static QString Caption(const TAttribute &attribute);
    // The attribute of an item in the working attribute list; nullptr when
    // it is not there.
    TAttribute *AttributeOf(const Item &item) const;

    // OK: the order values become positions and the key's items in the
    // editor's list are replaced by the working ones (which then belong to
    // that list).
    void Apply();

private:
    OwnerField m_owner;
    TListCleared &m_modelItems;
    TNewList &m_editorItems;
    TNewList &m_attributes;
    qint32 m_keyId = 0;
    std::vector<std::unique_ptr<Item>> m_items;
};
