/*
 * Edits the columns of one key on private copies and hands them to the entity editor's item list
 * at the end. Load picks the key's items out of that list and remembers the key's ID, the editing
 * calls work on the copies by position, and Apply writes them back under the same ID. Load
 * therefore comes first, and positions taken before a removal or a move no longer hold after it.
 */
#include "editors/key_columns.h"

#include "model/lists.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_index.h"

#include <algorithm>

template<class Item>
TKeyColumns<Item>::TKeyColumns(OwnerField owner, TListCleared &modelItems, TNewList &editorItems,
                               TNewList &attributes)
    : m_owner(owner), m_modelItems(modelItems), m_editorItems(editorItems), m_attributes(attributes)
{
}

// Defined here, where the item types are complete: unique_ptr cannot delete an item that is only
// forward-declared.
template<class Item>
TKeyColumns<Item>::~TKeyColumns() = default;

template<class Item>
void TKeyColumns<Item>::Load(qint32 keyId)
{
    m_keyId = keyId;
    m_items.clear();
    for (int i = 0; i < m_editorItems.Count(); ++i) {
        auto *item = dynamic_cast<Item *>(m_editorItems.GetItem(i));
        if (!item || item->*m_owner != keyId)
            continue;
        std::unique_ptr<Item> copy(static_cast<Item *>(m_modelItems.NewItem(m_modelItems.Model)));
        copy->Assign(*item);
        m_items.push_back(std::move(copy));
    }
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) { return a->Ord < b->Ord; });
}

template<class Item>
int TKeyColumns<Item>::AttributeCount() const
{
    return m_attributes.Count();
}

template<class Item>
TAttribute *TKeyColumns<Item>::Attribute(int index) const
{
    if (index < 0 || index >= m_attributes.Count())
        return nullptr;
    return dynamic_cast<TAttribute *>(m_attributes.GetItem(index));
}

template<class Item>
bool TKeyColumns<Item>::Add(int attributeIndex)
{
    const TAttribute *attribute = Attribute(attributeIndex);
    if (!attribute)
        return false;
    for (const auto &item : m_items)
        if (item->ATTRIBUTEID == attribute->ID())
            return false;
    // Ord is not set here, because the place in the working list is the order until Apply numbers
    // it.
    std::unique_ptr<Item> item(static_cast<Item *>(m_modelItems.CreateItem()));
    (*item).*m_owner = m_keyId;
    item->ATTRIBUTEID = attribute->ID();
    item->SetName(attribute->COLNAME);
    m_items.push_back(std::move(item));
    return true;
}

template<class Item>
bool TKeyColumns<Item>::Remove(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

template<class Item>
bool TKeyColumns<Item>::ToggleDescending(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_items[size_t(index)]->DESCENDING = !m_items[size_t(index)]->DESCENDING;
    return true;
}

template<class Item>
bool TKeyColumns<Item>::Move(int index, int delta)
{
    // Both positions are checked before the swap: with 3 columns, index 2 and delta 1 give 3, so
    // nothing changes.
    const int other = index + delta;
    if (index < 0 || index >= Count() || other < 0 || other >= Count())
        return false;
    std::swap(m_items[size_t(index)], m_items[size_t(other)]);
    return true;
}

template<class Item>
TAttribute *TKeyColumns<Item>::AttributeOf(const Item &item) const
{
    for (int i = 0; i < m_attributes.Count(); ++i)
        if (auto *a = dynamic_cast<TAttribute *>(m_attributes.GetItem(i)); a && a->ID() == item.ATTRIBUTEID)
            return a;
    return nullptr;
}

template<class Item>
QString TKeyColumns<Item>::ColumnList() const
{
    QStringList names;
    for (const auto &item : m_items)
        if (const TAttribute *a = AttributeOf(*item))
            names << a->COLNAME;
    return names.join(u',');
}

// Reads the name held by each item, so unlike ColumnList it also lists an item whose attribute has
// left the working list.
template<class Item>
QString TKeyColumns<Item>::ItemNames() const
{
    QStringList names;
    for (const auto &item : m_items)
        names << item->Name();
    return names.join(u',');
}

template<class Item>
QString TKeyColumns<Item>::Caption(const TAttribute &attribute)
{
    return attribute.ROLENAME.trimmed().isEmpty() ? attribute.Name() : attribute.ROLENAME;
}

template<class Item>
void TKeyColumns<Item>::Apply()
{
    for (int i = 0; i < Count(); ++i)
        m_items[size_t(i)]->Ord = i;
    // Runs backwards so that a deletion does not shift the entries still to be visited. Delete
    // only takes the entry out of the list; the object is freed separately.
    for (int i = m_editorItems.Count() - 1; i >= 0; --i) {
        auto *item = dynamic_cast<Item *>(m_editorItems.GetItem(i));
        if (item && item->*m_owner == m_keyId) {
            m_editorItems.Delete(i);
            delete item;
        }
    }
    // Ownership passes to the editor's list and the working list ends empty, so a second Apply
    // without a new Load would just remove the key's items.
    for (auto &item : m_items)
        m_editorItems.Add(item.release());
    m_items.clear();
}

// The member bodies live in this file, so the template links only for the item types named here.
template class TKeyColumns<TIndex_item>;
template class TKeyColumns<TAlterKeyItem>;
