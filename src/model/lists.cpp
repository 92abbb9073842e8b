#include "lists.h"

#include "model/XmlParser.h"
#include "model/group_index.h"
#include "model/prompt.h"
#include "model/record_guid.h"
#include "model/sst.h"
#include "model/streamy.h"
#include "model/tools.h"

#include <QHash>
#include <algorithm>
#include <QSet>
#include <functional>
#include <typeinfo>
#include <unordered_map>

namespace {

// The key of the case-free name lookup: the name trimmed of control
// characters and blanks at both ends, in upper case (SameTextTrimmed).
QString NameKey(const QString &name) { return TrimBlanks(name).toUpper(); }

// One hashed lookup.  Keys are unique almost always; where several items
// share one, the first in list order is found by a scan of the list, so the
// answer stays right whatever order the list was sorted into.
//
// A lookup made on first use (the names and GUIDs: reading a file asks for
// none of them, and hashing every name of a large model was a fifth of
// opening it) is built from the list when first asked and kept in step from
// then on; until then additions, removals and renames leave it alone.
template <class K>
class TItemIndex
{
public:
    using KeyOf = K (*)(const TBase &);
    enum TWhen { Always, OnFirstUse };
    explicit TItemIndex(KeyOf keyOf, TWhen when = Always) : m_keyOf(keyOf), m_onFirstUse(when == OnFirstUse) {}

    // False while a lookup made on first use has not been asked yet.
    bool kept() const { return m_built || !m_onFirstUse; }

    void add(TBase *item)
    {
        if (!kept())
            return;
        Bucket &b = m_map[m_keyOf(*item)];
        if (b.count++ == 0)
            b.only = item;
    }
    // Adds the item unless its key is taken already; false when taken.
    bool addIfNew(TBase *item)
    {
        Bucket &b = m_map[m_keyOf(*item)];
        if (b.count > 0)
            return false;
        b.count = 1;
        b.only = item;
        return true;
    }
    void remove(TBase *item, const K &key)
    {
        if (!kept())
            return;
        auto it = m_map.find(key);
        if (it == m_map.end())
            return;
        if (--it->count == 0)
            m_map.erase(it);
        else if (it->only == item)
            it->only = nullptr;
    }
    TBase *find(const K &key, const std::vector<TObject *> &items) const
    {
        if (!kept())
            const_cast<TItemIndex *>(this)->build(items);
        const auto it = m_map.constFind(key);
        if (it == m_map.cend())
            return nullptr;
        if (it->count == 1 && it->only)
            return it->only;
        for (TObject *o : items) {
            auto *b = static_cast<TBase *>(o);
            if (m_keyOf(*b) == key) {
                if (it->count == 1)
                    const_cast<Bucket &>(*it).only = b;
                return b;
            }
        }
        return nullptr;
    }
    bool hasDuplicates() const
    {
        for (const Bucket &b : m_map)
            if (b.count > 1)
                return true;
        return false;
    }
    void clear()
    {
        m_map.clear();
        m_built = false;
    }

private:
    struct Bucket
    {
        TBase *only = nullptr;  // the item when count is 1 (null: look it up)
        int count = 0;
    };
    KeyOf m_keyOf;
    bool m_onFirstUse = false;
    bool m_built = false;
    QHash<K, Bucket> m_map;

    void build(const std::vector<TObject *> &items)
    {
        m_built = true;
        m_map.clear();
        m_map.reserve(qsizetype(items.size()));
        for (TObject *o : items)
            add(static_cast<TBase *>(o));
    }
};

// The ID lookup.  A list's IDs are given out by its own counter from 1 up,
// so nearly every ID is a small number not far above the count of items:
// those are found by their place in a flat table, which a file of a
// hundred thousand records fills without hashing or rehashing.  An ID far
// beyond the count (a file's own numbering, a negative one) is hashed.
class TIdIndex
{
public:
    using KeyOf = qint32 (*)(const TBase &);
    explicit TIdIndex(KeyOf keyOf) : m_keyOf(keyOf) {}

    void add(TBase *item)
    {
        Bucket &b = slot(m_keyOf(*item));
        ++m_filled;
        if (b.count++ == 0)
            b.only = item;
    }
    // Adds the item unless its ID is taken already; false when taken.
    bool addIfNew(TBase *item)
    {
        Bucket &b = slot(m_keyOf(*item));
        if (b.count > 0)
            return false;
        ++m_filled;
        b.count = 1;
        b.only = item;
        return true;
    }
    void remove(TBase *item, qint32 key)
    {
        Bucket *b = existing(key);
        if (!b)
            return;
        --m_filled;
        if (--b->count == 0) {
            b->only = nullptr;
            if (!isDense(key))
                m_sparse.remove(key);
        } else if (b->only == item) {
            b->only = nullptr;
        }
    }
    TBase *find(qint32 key, const std::vector<TObject *> &items) const
    {
        Bucket *b = const_cast<TIdIndex *>(this)->existing(key);
        if (!b)
            return nullptr;
        if (b->count == 1 && b->only)
            return b->only;
        for (TObject *o : items) {
            auto *item = static_cast<TBase *>(o);
            if (m_keyOf(*item) == key) {
                if (b->count == 1)
                    b->only = item;
                return item;
            }
        }
        return nullptr;
    }
    bool hasDuplicates() const
    {
        for (const Bucket &b : m_dense)
            if (b.count > 1)
                return true;
        for (const Bucket &b : m_sparse)
            if (b.count > 1)
                return true;
        return false;
    }
    void clear()
    {
        m_dense.clear();
        m_dense.shrink_to_fit();
        m_sparse.clear();
        m_filled = 0;
    }

private:
    struct Bucket
    {
        TBase *only = nullptr;  // the item when count is 1 (null: look it up)
        int count = 0;          // 0: no item has the ID
    };
    KeyOf m_keyOf;
    // Every ID from 0 to below the table's size has its place in the table,
    // every other one is in the hash.
    std::vector<Bucket> m_dense;
    QHash<qint32, Bucket> m_sparse;
    size_t m_filled = 0;  // items held

    bool isDense(qint32 key) const { return key >= 0 && size_t(key) < m_dense.size(); }

    Bucket *existing(qint32 key)
    {
        if (isDense(key)) {
            Bucket &b = m_dense[size_t(key)];
            return b.count > 0 ? &b : nullptr;
        }
        // A lookup only reads the hash (a non-const find would detach it).
        const auto it = m_sparse.constFind(key);
        return it == m_sparse.cend() ? nullptr : const_cast<Bucket *>(&*it);
    }

    // The bucket of an ID about to be added.  The table grows, by doubling,
    // to an ID not beyond twice the items held (and a margin): a single
    // huge ID does not make it huge.
    Bucket &slot(qint32 key)
    {
        if (isDense(key))
            return m_dense[size_t(key)];
        if (key >= 0 && size_t(key) < 2 * m_filled + 1024) {
            const size_t size = std::max(size_t(key) + 1, std::max<size_t>(2 * m_dense.size(), 64));
            m_dense.resize(size);
            // IDs the table now covers leave the hash.
            for (auto it = m_sparse.begin(); it != m_sparse.end();) {
                if (isDense(it.key())) {
                    m_dense[size_t(it.key())] = it.value();
                    it = m_sparse.erase(it);
                } else {
                    ++it;
                }
            }
            return m_dense[size_t(key)];
        }
        return m_sparse[key];
    }
};

} // namespace

struct TListIndexes
{
    TIdIndex ById{[](const TBase &b) { return b.ID(); }};
    TItemIndex<QString> ByName{[](const TBase &b) { return b.Name(); }, TItemIndex<QString>::OnFirstUse};
    TItemIndex<QString> ByNameKey{[](const TBase &b) { return NameKey(b.Name()); }, TItemIndex<QString>::OnFirstUse};
    TItemIndex<QUuid> ByGuid{[](const TBase &b) { return b.GUID(); }, TItemIndex<QUuid>::OnFirstUse};
    // Where each item stood when last asked; checked before it is trusted.
    mutable QHash<const TBase *, int> Position;
    // Lookups that searched the list since Position was last noted whole.
    mutable int Searches = 0;
};

TListCleared::TListCleared(IModelOwner *model) : Model(model), m_indexes(std::make_unique<TListIndexes>()) {}

TListCleared::~TListCleared() { TListCleared::Clear(); }

void TListCleared::indexAdd(TBase *item, bool idAdded)
{
    item->m_ownerList = this;
    if (!idAdded)
        m_indexes->ById.add(item);
    m_indexes->ByName.add(item);
    m_indexes->ByNameKey.add(item);
    m_indexes->ByGuid.add(item);
}

void TListCleared::indexRemove(TBase *item, bool whole)
{
    // The owner lookups read the item's keys to drop it: an item whose own
    // class is already gone makes them file the list anew instead.
    if (whole)
        for (TGroupIndex *g : m_groupIndexes)
            g->Remove(item);
    item->m_ownerList = nullptr;
    m_indexes->ById.remove(item, item->ID());
    m_indexes->ByName.remove(item, item->Name());
    if (m_indexes->ByNameKey.kept())
        m_indexes->ByNameKey.remove(item, NameKey(item->Name()));
    m_indexes->ByGuid.remove(item, item->GUID());
    m_indexes->Position.remove(item);
}

void TListCleared::ItemIdentityChanged(TBase *item, qint32 oldId, const QString &oldName, const QUuid &oldGuid)
{
    if (oldId != item->ID()) {
        m_indexes->ById.remove(item, oldId);
        m_indexes->ById.add(item);
    }
    if (oldName != item->Name()) {
        m_indexes->ByName.remove(item, oldName);
        m_indexes->ByName.add(item);
        if (m_indexes->ByNameKey.kept()) {
            const QString oldKey = NameKey(oldName);
            if (oldKey != NameKey(item->Name())) {
                m_indexes->ByNameKey.remove(item, oldKey);
                m_indexes->ByNameKey.add(item);
            }
        }
    }
    if (oldGuid != item->GUID()) {
        m_indexes->ByGuid.remove(item, oldGuid);
        m_indexes->ByGuid.add(item);
    }
}

// ------------------------------------------------------ creation, ownership

qint32 TListCleared::NextId() { return ++m_nextId; }

void TListCleared::ResetNextId()
{
    qint32 largest = 0;
    for (TObject *o : m_items)
        largest = std::max(largest, static_cast<TBase *>(o)->ID());
    m_nextId = largest;
}

TBase *TListCleared::CreateItem()
{
    TBase *item = NewItem(Model);
    item->SetID(NextId());
    return item;
}

TBase *TListCleared::AddNew()
{
    TBase *item = CreateItem();
    Add(item);
    return item;
}

int TListCleared::Add(TBase *item)
{
    m_items.push_back(item);
    indexAdd(item);
    return Count() - 1;
}

void TListCleared::Insert(int index, TBase *item)
{
    if (index < 0 || index > Count())
        ListIndexError(index);
    if (index < Count()) {
        ++m_rearranged;
        ++m_reordered;
    }
    m_items.insert(m_items.begin() + index, item);
    indexAdd(item);
}

void TListCleared::AddLoaded(TBase *item)
{
    if (RepairsDuplicateIdsAfterLoad()) {
        Add(item);
        return;
    }
    // The ID lookup is asked once: whether the ID is taken, and if not, it
    // takes the item.
    if (!m_indexes->ById.addIfNew(item)) {
        const qint32 id = item->ID();
        delete item;
        throw EStreamError(QStringLiteral("Soubor je poškozený: seznam %1 obsahuje ID %2 dvakrát.").arg(ClassName()).arg(id));
    }
    m_items.push_back(item);
    indexAdd(item, true);
}

void TListCleared::AddLoadedXml(TBase *item, const TXmlElement &element)
{
    try {
        AddLoaded(item);
    } catch (const EStreamError &e) {
        if (element.Line == 0)
            throw;
        throw EXmlParserError(e.message(), element.Line);
    }
}

void TListCleared::Clear()
{
    std::vector<TObject *> items;
    items.swap(m_items);
    ++m_rearranged;
    ++m_reordered;
    m_indexes->ById.clear();
    m_indexes->ByName.clear();
    m_indexes->ByNameKey.clear();
    m_indexes->ByGuid.clear();
    m_indexes->Position.clear();
    for (TObject *o : items) {
        static_cast<TBase *>(o)->m_ownerList = nullptr;
        delete o;
    }
    m_pending.reset();
}

void TListCleared::ItemDestroyed(TBase *item)
{
    // An object freed by someone else than its list leaves it first, so the
    // list never hands out a freed object.
    indexRemove(item, false);
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end()) {
        m_items.erase(it);
        // What the item was filed under is gone with its class's part.
        ++m_rearranged;
        ++m_reordered;
    }
}

void TListCleared::DeleteItem(int index)
{
    TBase *item = GetBase(index);
    if (!item)
        return;
    indexRemove(item);
    m_items.erase(m_items.begin() + index);
    ++m_rearranged;
    delete item;
}

void TListCleared::DeleteItems(const std::function<bool(const TBase *)> &doomed)
{
    // One pass that closes the gaps, rather than one erase per item.
    std::vector<TBase *> gone;
    auto keep = m_items.begin();
    for (auto at = m_items.begin(); at != m_items.end(); ++at) {
        auto *item = static_cast<TBase *>(*at);
        if (doomed(item))
            gone.push_back(item);
        else
            *keep++ = *at;
    }
    if (gone.empty())
        return;
    m_items.erase(keep, m_items.end());
    ++m_rearranged;
    for (TBase *item : gone) {
        indexRemove(item);
        delete item;
    }
}

void TListCleared::DeleteObjects(std::vector<TBase *> items)
{
    items.erase(std::remove_if(items.begin(), items.end(), [this](const TBase *b) { return !b || b->m_ownerList != this; }),
                items.end());
    if (items.empty())
        return;
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    // Their places, sought from the end, where the items of recent edits
    // stand; the search stops once all are found.  A 64-bit sieve of the
    // addresses rules out nearly every other item without a search.
    auto bit = [](const TObject *o) { return quint64(1) << ((quintptr(o) >> 4) & 63); };
    quint64 sieve = 0;
    for (const TBase *b : items)
        sieve |= bit(b);
    size_t left = items.size();
    size_t first = m_items.size();
    for (size_t i = m_items.size(); i-- > 0 && left > 0;) {
        const TObject *o = m_items[i];
        if ((sieve & bit(o)) && std::binary_search(items.begin(), items.end(), static_cast<const TBase *>(o))) {
            first = i;
            --left;
        }
    }
    auto keep = m_items.begin() + std::ptrdiff_t(first);
    for (auto at = keep; at != m_items.end(); ++at)
        if (!((sieve & bit(*at)) && std::binary_search(items.begin(), items.end(), static_cast<const TBase *>(*at))))
            *keep++ = *at;
    m_items.erase(keep, m_items.end());
    ++m_rearranged;
    for (TBase *item : items) {
        indexRemove(item);
        delete item;
    }
}

void TListCleared::RemoveById(qint32 id)
{
    const int index = IndexOfId(id);
    if (index >= 0)
        DeleteItem(index);
}

// ------------------------------------------------------------------ lookups

int TListCleared::IndexOfId(qint32 id) const
{
    const TBase *item = FindById(id);
    if (!item)
        return -1;
    auto &pos = m_indexes->Position;
    const auto it = pos.constFind(item);
    if (it != pos.cend() && *it < Count() && m_items[size_t(*it)] == item)
        return *it;
    // The list moved since (a deletion, a sort).  A search of the item
    // alone costs what the removal that usually follows costs anyway;
    // noting every position again after each removal would make a run of
    // removals quadratic.  A run of lookups without removals (after a
    // sort) would be quadratic the other way, so after a few searches
    // every position is noted again: both runs stay linear.
    if (++m_indexes->Searches > 16) {
        m_indexes->Searches = 0;
        pos.clear();
        for (int i = 0; i < Count(); ++i)
            pos.insert(static_cast<const TBase *>(m_items[size_t(i)]), i);
        return pos.value(item, -1);
    }
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return -1;
    const int index = int(found - m_items.begin());
    pos.insert(item, index);
    return index;
}

TBase *TListCleared::FindById(qint32 id) const { return m_indexes->ById.find(id, m_items); }

TBase *TListCleared::FindByName(const QString &name) const { return m_indexes->ByName.find(name, m_items); }

TBase *TListCleared::FindByNameCI(const QString &name) const
{
    return m_indexes->ByNameKey.find(NameKey(name), m_items);
}

TBase *TListCleared::FindByGuid(const QUuid &guid) const { return m_indexes->ByGuid.find(guid, m_items); }

void TListCleared::GetDispatchById(qint32 id, TVariant &result) const
{
    TBase *item = FindById(id);
    if (!item) {
        result = TVariant();
        throw BRAO_Exception(QStringLiteral("Id %1 mimo rozsah").arg(id));
    }
    result = TBRAO::GetDispatch(item);
}

bool TListCleared::IdsUnique() const { return !m_indexes->ById.hasDuplicates(); }

// ----------------------------------------------------------------- copies

void TListCleared::CopyFrom(const TListCleared &other)
{
    if (&other == this)
        return;
    for (TObject *o : other.m_items) {
        TBase *copy = NewItem(Model);
        copy->Assign(*static_cast<TBase *>(o));
        Add(copy);
    }
}

void TListCleared::CopyTo(TNewList &target) const
{
    for (TObject *o : m_items) {
        TBase *copy = NewItem(Model);
        copy->Assign(*static_cast<TBase *>(o));
        target.Add(copy);
    }
}

void TListCleared::ApplyChange(TObject *object)
{
    auto *copy = dynamic_cast<TBase *>(object);
    if (!copy)
        return;
    switch (copy->ChangeState) {
    case TBase::csNew: {
        // The list makes its own object; the copy stays with its temp list.
        TBase *item = NewItem(Model);
        item->Assign(*copy);
        Add(item);
        break;
    }
    case TBase::csDeleted:
        RemoveById(copy->ID());
        break;
    case TBase::csModified:
        if (TBase *item = FindById(copy->ID()))
            item->Assign(*copy);
        break;
    default:
        break;
    }
}

void TListCleared::AddItems(const TNewList &other)
{
    // An owning list takes the objects over.
    const std::vector<TObject *> items(other.begin(), other.end());
    for (TObject *o : items)
        if (auto *b = dynamic_cast<TBase *>(o); b && b->OwnerList() != this)
            Add(b);
}

void TListCleared::LoadUserVariables()
{
    for (TObject *o : m_items)
        static_cast<TBase *>(o)->LoadUserVariables();
}

// ------------------------------------------------------------ binary form

namespace {

// How a record's field is read when its list reads through the item's
// table: the plain kinds straight into the member, at its place in the
// object; the rest (own readers, owner kinds of value the generic reader
// handles, a zero that reads as another value) through ReadUnlistedFieldSst.
enum class TRecordFieldOp : quint8 { Generic, Int32, Int32FromWord, Byte, Bool, String, Double, DateTime, Word };

struct TRecordField
{
    const TFieldDesc *Field = nullptr;  // null: a tag the table does not know
    TRecordFieldOp Op = TRecordFieldOp::Generic;
    quint32 Offset = 0;  // of the member from the start of the TBase
};

// The fields of one class by tag, decided once per class and thread.  A
// member's place in the object is the same for every object of one class,
// so it is taken from the first record read.
struct TRecordTable
{
    const TClassLayout *Layout = nullptr;
    const std::type_info *Class = nullptr;
    std::vector<TRecordField> ByTag;
};

TRecordFieldOp RecordFieldOp(const TFieldDesc &f)
{
    if (f.ReadBinFn || f.ZeroReadsAs != 0)
        return TRecordFieldOp::Generic;
    const TFieldType bin = f.BinType == ftCustom ? f.Type : f.BinType;
    switch (f.Type) {
    case ftInt32:
        return bin == ftWord ? TRecordFieldOp::Int32FromWord : bin == ftInt32 ? TRecordFieldOp::Int32 : TRecordFieldOp::Generic;
    case ftByte: return bin == ftByte ? TRecordFieldOp::Byte : TRecordFieldOp::Generic;
    case ftBool: return TRecordFieldOp::Bool;
    case ftString: return TRecordFieldOp::String;
    case ftDouble: return TRecordFieldOp::Double;
    case ftDateTime: return TRecordFieldOp::DateTime;
    case ftWord: return TRecordFieldOp::Word;
    default: return TRecordFieldOp::Generic;
    }
}

const TRecordTable &RecordTableOf(const TClassLayout &layout, TBase &sample)
{
    const std::type_info &type = typeid(sample);
    thread_local const TRecordTable *last = nullptr;
    if (last && last->Layout == &layout && *last->Class == type)
        return *last;
    thread_local std::unordered_map<const TClassLayout *, std::vector<std::unique_ptr<TRecordTable>>> tables;
    auto &ofLayout = tables[&layout];
    for (const auto &table : ofLayout)
        if (*table->Class == type)
            return *(last = table.get());
    auto table = std::make_unique<TRecordTable>();
    table->Layout = &layout;
    table->Class = &type;
    const char *const start = reinterpret_cast<const char *>(&sample);
    for (quint16 tag = 0;; ++tag) {
        const TFieldDesc *f = layout.FieldByTag(tag);
        if (!f && tag >= layout.TagCount)
            break;
        TRecordField entry;
        if (f) {
            entry.Field = f;
            entry.Op = f->Type == ftCustom ? TRecordFieldOp::Generic : RecordFieldOp(*f);
            if (entry.Op != TRecordFieldOp::Generic)
                entry.Offset = quint32(static_cast<const char *>(f->Addr(sample)) - start);
        }
        table->ByTag.push_back(entry);
    }
    last = table.get();
    ofLayout.push_back(std::move(table));
    return *last;
}

template <class T> T &MemberAt(char *start, quint32 offset) { return *reinterpret_cast<T *>(start + offset); }

} // namespace


void TListCleared::WriteSst(TLargeMemoryStream &stream)
{
    for (TObject *o : m_items)
        static_cast<TBase *>(o)->WriteSst(stream);
}

namespace {

thread_local bool t_skipNextGuid = false;
// The record being read (of a list reading by table) that was made without
// a GUID and whose GUID tag has not come yet.
thread_local const TBase *t_guidless = nullptr;

} // namespace

RecordGuid::TSkipNext::TSkipNext() { t_skipNextGuid = true; }

// Also when nothing was made (a list that refuses items throws first).
RecordGuid::TSkipNext::~TSkipNext() { t_skipNextGuid = false; }

bool RecordGuid::TakeSkip()
{
    if (!t_skipNextGuid)
        return false;
    t_skipNextGuid = false;
    return true;
}

namespace {

// The GUID a TAwaitGuid waits for; null when none waits or it was set.
thread_local const void *t_awaitedGuid = nullptr;

} // namespace

RecordGuid::TAwaitGuid::TAwaitGuid(const QUuid &guid) : m_guid(&guid), m_outer(t_awaitedGuid) { t_awaitedGuid = m_guid; }

RecordGuid::TAwaitGuid::~TAwaitGuid() { t_awaitedGuid = m_outer; }

bool RecordGuid::TAwaitGuid::Pending() const { return t_awaitedGuid == m_guid; }

void RecordGuid::FieldSet(const void *guid)
{
    if (guid == t_awaitedGuid)
        t_awaitedGuid = nullptr;
}

void TListCleared::BeginSstItem()
{
    if (m_pending) {
        ShowErrorMessage(QStringLiteral("Chyba, SSTwrk je jiz naplnen %1").arg(ClassName()));
        m_pending.reset();
    }
    // Only where the list reads the fields itself does it know when the
    // GUID comes; a class with its own reader is made with one.
    if (ItemsReadSstByTable()) {
        {
            RecordGuid::TSkipNext skip;
            m_pending.reset(NewItem(Model));
        }
        m_pendingTable = &m_pending->Layout();
        t_guidless = m_pending.get();
    } else {
        m_pending.reset(NewItem(Model));
        m_pendingTable = nullptr;
    }
}

void TListCleared::ReadSstField(TLargeMemoryStream &stream, quint16 tag)
{
    if (!m_pending)
        throw EStreamError(QStringLiteral("Soubor je poškozený: položka %1 seznamu %2 mimo záznam.").arg(tag).arg(ClassName()));
    if (tag == SstTagEnd) {
        EndSstItem();
        return;
    }
    try {
        if (m_pendingTable) {
            m_pending->ReadSstTableField(*m_pendingTable, stream, tag);
            if (tag == SstTagGuid && t_guidless == m_pending.get())
                t_guidless = nullptr;
        } else
            m_pending->ReadSstField(stream, tag);
    } catch (...) {
        // A record that cannot be read completely is not added.
        m_pending.reset();
        throw;
    }
}

quint16 TListCleared::ReadSstFields(TLargeMemoryStream &stream, quint16 tag)
{
    if (!m_pendingTable || !m_pending) {
        for (;;) {
            ReadSstField(stream, tag);
            tag = ReadSstTag(stream);
            if (tag < SstFirstFieldTag)
                return tag;
        }
    }
    // Through the item's table: every field of the file comes here, so the
    // field is found and read without a call through the item, and the
    // record is known to belong to no list yet.  What the table does not
    // know (an older tag, damage) goes the item's own way.
    const TClassLayout &table = *m_pendingTable;
    TBase &item = *m_pending;
    const TRecordTable &fields = RecordTableOf(table, item);
    char *const start = reinterpret_cast<char *>(&item);
    try {
        for (;;) {
            if (tag == SstTagEnd)
                break;
            const TRecordField *field = tag < fields.ByTag.size() ? &fields.ByTag[tag] : nullptr;
            if (!field || !field->Field) {
                item.ReadSstTableField(table, stream, tag);
            } else {
                const quint32 at = field->Offset;
                switch (field->Op) {
                case TRecordFieldOp::Int32: MemberAt<qint32>(start, at) = ReadStreamInteger(stream); break;
                case TRecordFieldOp::Int32FromWord: MemberAt<qint32>(start, at) = ReadStreamWord(stream); break;
                case TRecordFieldOp::Byte: MemberAt<quint8>(start, at) = ReadStreamByte(stream); break;
                case TRecordFieldOp::Bool: MemberAt<bool>(start, at) = ReadStreamBoolean(stream); break;
                case TRecordFieldOp::String: MemberAt<QString>(start, at) = ReadStreamString(stream); break;
                case TRecordFieldOp::Double: MemberAt<double>(start, at) = ReadStreamDouble(stream); break;
                case TRecordFieldOp::DateTime: MemberAt<double>(start, at) = ReadStreamDateTime(stream); break;
                case TRecordFieldOp::Word: MemberAt<quint16>(start, at) = ReadStreamWord(stream); break;
                case TRecordFieldOp::Generic:
                    ReadUnlistedFieldSst(*field->Field, item, stream);
                    if (tag == SstTagGuid && t_guidless == &item)
                        t_guidless = nullptr;
                    break;
                }
            }
            tag = ReadStreamWord(stream);
            if (tag < SstFirstFieldTag)
                return tag;
        }
    } catch (...) {
        // A record that cannot be read completely is not added.
        m_pending.reset();
        throw;
    }
    EndSstItem();
    // The list's next record, if any, is the next kind code's business.
    for (;;) {
        tag = ReadSstTag(stream);
        if (tag < SstFirstFieldTag)
            return tag;
        ReadSstField(stream, tag);
    }
}

void TListCleared::EndSstItem()
{
    if (!m_pending)
        return;
    // A record without a GUID (an older file's) gets a new one, as an
    // object made otherwise does.
    if (t_guidless == m_pending.get())
        m_pending->m_guid = GenerateGuid();
    t_guidless = nullptr;
    AddLoaded(m_pending.release());
}

// --------------------------------------------------------------- XML form

void TListCleared::WriteXml(QStringList &lines)
{
    lines << XmlOpenTag();
    WriteXmlItems(lines);
    lines << XmlCloseTag();
}

void TListCleared::WriteXmlItems(QStringList &lines)
{
    for (TObject *o : m_items)
        static_cast<TBase *>(o)->WriteXml(lines);
}

void TListCleared::ReadXmlItems(const TXmlElement &element)
{
    // The item elements carry the class's own tag; anything else is ignored.
    std::unique_ptr<TBase> probe(NewItem(Model));
    const QString tag = probe->GetXmlTag();
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement || child->Name != tag)
            continue;
        std::unique_ptr<TBase> item(NewItem(Model));
        item->ReadXmlFields(*child);
        AddLoadedXml(item.release(), *child);
    }
}

// ------------------------------------------------------- process numbers

QString ProcessNumber(qint32 processId, const TProcessLookup &lookup)
{
    qint32 number = 0, parent = 0;
    if (!lookup(processId, number, parent))
        return QString();
    QString text = QString::number(number);
    QSet<qint32> seen{processId};
    while (parent != 0 && !seen.contains(parent)) {
        seen.insert(parent);
        qint32 parentNumber = 0, next = 0;
        if (!lookup(parent, parentNumber, next))
            break;
        text = QStringLiteral("%1.%2").arg(parentNumber).arg(text);
        parent = next;
    }
    return text;
}

// ------------------------------------------------------------ TGroupIndex

void TGroupIndex::Remove(const TObject *item)
{
    // An index that files anew at its next use need not follow.  Its key
    // is the one it was filed under: a change of a filed key would have
    // moved the epoch.
    if (!m_built || OwnerKeyEpoch() != m_epoch)
        return;
    qint32 keys[2];
    const int n = m_keysOf(item, keys);
    bool filed = false;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && keys[k] == keys[0])
            continue;
        const auto it = m_groups.find(keys[k]);
        if (it == m_groups.end())
            continue;
        auto &group = it->second;
        const auto at = std::find(group.begin(), group.end(), item);
        if (at != group.end()) {
            group.erase(at);
            filed = true;
        }
    }
    // Filed under no key or appended since the last use: the position
    // count says which items are filed, so an unfiled item must not count.
    if (filed)
        --m_filed;
    else if (n == 0)
        m_built = false;
}


const std::vector<TObject *> &TGroupIndex::Group(const TNewList &list, qint32 key) const
{
    refresh(list);
    static const std::vector<TObject *> none;
    const auto it = m_groups.find(key);
    return it == m_groups.end() ? none : it->second;
}

bool TGroupIndex::current(const TNewList &list) const
{
    return m_built && list.Reordered() == m_reordered && OwnerKeyEpoch() == m_epoch && list.Count() >= m_filed;
}

void TGroupIndex::refresh(const TNewList &list) const
{
    if (!current(list)) {
        m_groups.clear();
        m_filed = 0;
        m_built = true;
        m_reordered = list.Reordered();
        m_epoch = OwnerKeyEpoch();
        list.AttachGroupIndex(const_cast<TGroupIndex *>(this));
    }
    // Only appended items are new here: earlier ones kept their places.
    for (int i = m_filed; i < list.Count(); ++i) {
        TObject *item = list.GetItem(i);
        if (!item)
            continue;
        qint32 keys[2];
        const int n = m_keysOf(item, keys);
        for (int k = 0; k < n; ++k)
            if (k == 0 || keys[k] != keys[0])
                m_groups[keys[k]].push_back(item);
    }
    m_filed = list.Count();
}
