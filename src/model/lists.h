#pragma once
// TListCleared: the owning list of the model objects of one class.  It
// creates them with fresh IDs, finds them by ID, name or GUID, frees them,
// applies edited working copies to them and reads and writes all of them
// in both storage forms.  The model holds one typed descendant per class
// (lists_typed.h).
//
// Lookups by ID, by exact name, by trimmed case-free name and by GUID are
// hashed and kept in step with additions, deletions and every change of an
// item's ID, name or GUID (TBase's setters and table-driven operations
// report them).  Items enter and leave only through this class's own
// operations; the plain reference operations of TNewList that would bypass
// the lookups or the ownership are not available on an owning list.

#include "model/lists2.h"
#include "model/struct.h"

#include <QStringList>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>

class IModelOwner;
class TLargeMemoryStream;
class TXmlElement;
struct TListIndexes;

class TListCleared : public TNewList
{
public:
    explicit TListCleared(IModelOwner *model);
    ~TListCleared() override;

    virtual QString ClassName() const { return QStringLiteral("TListCleared"); }

    IModelOwner *Model = nullptr;  // handed to every item the list creates; not owned

    TBase *GetBase(int index) const { return static_cast<TBase *>(GetItem(index)); }
    TBRAO *GetObject(int index) const { return GetBase(index); }

    // ---- creation and ownership
    // A new object of the item class with ID 0, not added.
    virtual TBase *NewItem(IModelOwner *model) const = 0;
    // NewItem with the list's model and the next ID; not added.
    virtual TBase *CreateItem();
    // CreateItem, added to the list.
    virtual TBase *AddNew();
    // Takes the object over, appended, keeping its ID (the counter does not
    // move).  Returns its index.
    int Add(TBase *item);
    // Takes the object over at the index.
    void Insert(int index, TBase *item);
    // The same for an object read from a file: an ID the list already holds
    // means the file is damaged (EStreamError); the object is then freed,
    // unless the list repairs such IDs after loading.
    void AddLoaded(TBase *item);
    // The same for an object read from an XML element: the refusal
    // (EXmlParserError) names the element's line.
    void AddLoadedXml(TBase *item, const TXmlElement &element);
    virtual bool RepairsDuplicateIdsAfterLoad() const { return false; }
    // True when every item the list makes reads its binary record through
    // its field table alone (TBase::ReadSstField): the list then reads the
    // fields without a call through the item for each.  A list answers
    // with ReadsSstByTableOnly<its item class>(), next to its NewItem.
    virtual bool ItemsReadSstByTable() const { return false; }

    qint32 NextId();
    void ResetNextId();  // the counter := the largest ID (0 for an empty list)
    qint32 CurrentId() const { return m_nextId; }

    void Clear() override;
    void DeleteItem(int index);
    void RemoveById(qint32 id);
    // Frees every item the predicate names, in one pass over the list.
    void DeleteItems(const std::function<bool(const TBase *)> &doomed);
    // Frees the given items of this list (others are ignored), in one pass
    // that reads only the list's references: what a single edit deletes,
    // found through the owner lookups rather than by asking every item.
    void DeleteObjects(std::vector<TBase *> items);

    // ---- lookups (the first match in list order)
    int IndexOfId(qint32 id) const;
    TBase *FindById(qint32 id) const;
    TBase *FindByName(const QString &name) const;    // exact
    TBase *FindByNameCI(const QString &name) const;  // trimmed, without letter case
    TBase *FindByGuid(const QUuid &guid) const;
    // For scripts: the item as a value; "Id %d mimo rozsah" when absent (the
    // result is then cleared).
    void GetDispatchById(qint32 id, TVariant &result) const;
    bool IdsUnique() const;

    // ---- copies and editing
    // Appends a copy of every item of other (the copies keep their IDs).
    void CopyFrom(const TListCleared &other);
    // Appends a copy of every item to target, whose owner frees them.
    virtual void CopyTo(TNewList &target) const;
    // By the copy's change state: 1 adds a copy of it, 2 removes the item of
    // its ID, 4 assigns it onto the item of its ID; 0 and 3 change nothing.
    void ApplyChange(TObject *copy) override;
    void AddItems(const TNewList &other) override;
    void LoadUserVariables();

    // ---- binary form
    virtual void WriteSst(TLargeMemoryStream &stream);
    // Starts a record: a new pending object (no ID from the counter).
    void BeginSstItem();
    // Tag 501 adds the pending object; any other tag goes to it.
    virtual void ReadSstField(TLargeMemoryStream &stream, quint16 tag);
    // ReadSstField for tag, which is a field whatever its value, and for
    // every following tag up to the next kind code (below
    // SstFirstFieldTag), which it returns unread.
    quint16 ReadSstFields(TLargeMemoryStream &stream, quint16 tag);
    void EndSstItem();
    TBase *PendingItem() const { return m_pending.get(); }

    // ---- XML form
    virtual QString GetXmlTag() const { return QString(); }
    QString XmlOpenTag() const { return XmlTagText(u"<", GetXmlTag()); }
    QString XmlCloseTag() const { return XmlTagText(u"</", GetXmlTag()); }
    // The list element with every item's element.
    void WriteXml(QStringList &lines);
    // Lists with their own element readers and writers override these.
    virtual void WriteXmlItems(QStringList &lines);
    virtual void ReadXmlItems(const TXmlElement &element);

    // Called by TBase when an item's ID, name or GUID changed, and when an
    // item is freed while the list still holds it.
    void ItemIdentityChanged(TBase *item, qint32 oldId, const QString &oldName, const QUuid &oldGuid);
    void ItemDestroyed(TBase *item);

    // Plain reference operations that would bypass ownership or lookups.
    void Delete(int) = delete;
    void SetItem(int, TObject *) = delete;
    void FreeItems() = delete;
    int Add(TObject *) = delete;
    void Insert(int, TObject *) = delete;

private:
    // idAdded: the ID lookup holds the item already.
    void indexAdd(TBase *item, bool idAdded = false);
    // whole: the item is still whole (not freed from outside the list).
    void indexRemove(TBase *item, bool whole = true);

    qint32 m_nextId = 0;
    std::unique_ptr<TBase> m_pending;
    const TClassLayout *m_pendingTable = nullptr;  // m_pending's layout, when it reads by table
    std::unique_ptr<TListIndexes> m_indexes;
};

// The typed face of an owning list whose items are all of class T: the
// item at an index, the find by ID and range-for hand out T, so callers need
// no casts.  The list creates every item itself (NewItem), so the static
// casts hold; the bodies are templates, which lets the list classes name an
// item class that is only declared where the list is.  Base is the list
// class it builds on: TListCleared, or the typed list of a common item base
// (TDfdList) when callers also walk several such lists alike.
template<class T, class Base = TListCleared>
class TTypedList : public Base
{
public:
    using Base::Base;
    using ItemType = T;

    class const_iterator
    {
    public:
        // Hands out pointers by value, so it is a forward iterator only in the
        // sense of the C++20 concepts.
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::forward_iterator_tag;
        using value_type = T *;
        using difference_type = std::ptrdiff_t;
        using pointer = T **;
        using reference = T *;

        const_iterator() = default;
        explicit const_iterator(std::vector<TObject *>::const_iterator at) : m_at(at) {}
        T *operator*() const { return static_cast<T *>(static_cast<TBase *>(*m_at)); }
        const_iterator &operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_at;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_at == other.m_at; }
        bool operator!=(const const_iterator &other) const { return m_at != other.m_at; }

    private:
        std::vector<TObject *>::const_iterator m_at;
    };

    // The item at index; -1 gives nullptr, like GetItem.
    T *Item(int index) const { return static_cast<T *>(this->GetBase(index)); }
    T *FindById(qint32 id) const { return static_cast<T *>(TListCleared::FindById(id)); }
    // CreateItem and AddNew, typed.
    T *CreateNewItem() { return static_cast<T *>(this->CreateItem()); }
    T *AddNewItem() { return static_cast<T *>(this->AddNew()); }

    const_iterator begin() const { return const_iterator(TNewList::begin()); }
    const_iterator end() const { return const_iterator(TNewList::end()); }
};

// True while the class has no ReadSstField of its own (nor has an ancestor
// between it and TBase): the name then finds TBase's.
template <class T> constexpr bool ReadsSstByTableOnly()
{
    return std::is_same_v<decltype(&T::ReadSstField), void (TBase::*)(TLargeMemoryStream &, quint16)>;
}

// The hierarchical number of a process ("1.2.3"): its own number, then its
// parents' in front, walking up while the parent is known.  parentOf gives,
// for a process ID, its number and the ID of the process whose diagram
// holds it (0 at the top), or false when there is no such process.  A
// parent chain that comes back to a process already seen (a damaged file)
// ends the walk there instead of looping.
using TProcessLookup = std::function<bool(qint32 id, qint32 &number, qint32 &parentId)>;
QString ProcessNumber(qint32 processId, const TProcessLookup &lookup);
