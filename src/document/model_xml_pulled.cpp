#include "document/model_xml_pulled.h"

#include "document/model.h"
#include "model/errors.h"
#include "model/record_guid.h"
#include "model/streamy.h"
#include "model/struct.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Adds an object read from the element of the line, as AddLoadedXml.
void AddLoadedAt(TListCleared &list, std::unique_ptr<TBase> item, int line)
{
    try {
        list.AddLoaded(item.get());
        item.release();
    } catch (const EStreamError &e) {
        item.release();  // AddLoaded took it, as AddLoadedXml's caller lets it
        if (line == 0)
            throw;
        throw EXmlParserError(e.message(), line);
    }
}

// A new, empty object of the list, made without a GUID.
std::unique_ptr<TBase> NewGuidless(TListCleared &list)
{
    RecordGuid::TSkipNext skip;
    return std::unique_ptr<TBase>(list.NewItem(list.Model));
}

// The element name of the list's objects.  Every entity has lists of its
// own objects: a new object is made and let go once per list while one
// reader reads, not for every entity.
QString ItemTag(TListCleared &list, TXmlPullReader &reader)
{
    thread_local quint64 serial = 0;
    thread_local std::unordered_map<const TListCleared *, QString> tags;
    if (serial != reader.Serial()) {
        tags.clear();
        serial = reader.Serial();
    }
    if (const auto it = tags.find(&list); it != tags.end())
        return it->second;
    return tags.emplace(&list, NewGuidless(list)->GetXmlTag()).first->second;
}

// An alter key or an index with its items nested in its element.
void ReadPulledOwnerWithItems(TPulledTarget &target, TListCleared &owners, TListCleared &items,
                              TXmlPullReader &reader)
{
    const QString tag = target.Tag(items, reader);
    ReadPulledItem(target, owners, reader, [&](TXmlPullReader &r) {
        if (r.NameString() != tag)
            return false;
        ReadPulledItem(target, items, r);
        return true;
    });
}

// One ENTITY element, read as ReadXmlEntity reads its tree, except that
// an object goes into its list once its element ends: the entity after
// its attributes, a key or an index after its items.
void ReadPulledEntity(TModel &m, TPulledTarget &target, TXmlPullReader &reader)
{
    ReadPulledItem(target, m.Entities, reader, [&m, &target](TXmlPullReader &r) {
        const QLatin1StringView name = r.Name();
        if (name == QLatin1StringView("ATTRIBUTES"))
            ReadPulledItems(target, m.Attributes, r);
        else if (name == QLatin1StringView("TRIGGERS"))
            ReadPulledItems(target, m.Triggers, r);
        else if (name == QLatin1StringView("RELATIONS"))
            ReadPulledItems(target, m.Relations, r);
        else if (name == QLatin1StringView("ALTERKEY"))
            ReadPulledOwnerWithItems(target, m.AlterKeys, m.AlterKeyItems, r);
        else if (name == QLatin1StringView("INDEXES")) {
            while (r.NextElement()) {
                if (r.Name() == QLatin1StringView("INDEX"))
                    ReadPulledOwnerWithItems(target, m.Indexes, m.IndexItems, r);
                else
                    r.SkipElement();
            }
        } else
            return false;
        return true;
    });
}

// The next child of ENTITIES; false past the end tag.
bool ReadEntitiesChild(TModel &m, TPulledTarget &target, TXmlPullReader &reader)
{
    if (!reader.NextElement())
        return false;
    if (reader.Name() == QLatin1StringView("ENTITY"))
        ReadPulledEntity(m, target, reader);
    else
        reader.SkipElement();
    return true;
}

// --------------------------------------------------------- entities in parts
//
// The entities, with the objects nested in them, are nearly all of a large
// model's file.  From the start of ERD on, helper threads read them in
// parts, each part from a place where an ENTITY start tag stands, found by a
// search from an even share of the rest of the input, while this thread
// reads what stands before the entities.  A search can be fooled (a
// description may hold such a tag), so a part is used only when this thread,
// reading on, stands exactly at its start between two children of ENTITIES:
// from there its helper has read what this thread would read, with the same
// open elements.  A helper stops at the start of a later part or at the end
// of the entities.  Helpers take the parts from the last one back, the
// next one free each time, while this thread reads on from the first: the
// two ways meet in the middle.  (Taken from the first on, the helper of two
// processors would always be reading the part this thread comes to next,
// and this thread would wait for it instead of reading.)  This thread reads
// a part itself when it gets there before any helper has begun it, and again
// when its helper met a fault, which it then meets and reports as always.  A
// part this thread has passed is let go.
//
// Helpers add nothing to the model's lists and free none of its objects:
// what they read, and what they fail to read, goes back to this thread.

std::mutex g_settingLock;
TXmlReadParts g_setting;
thread_local int t_partsTaken = 0;

// The lists a helper reads objects of.
std::vector<TListCleared *> EntityLists(TModel &m)
{
    return {&m.Entities, &m.Attributes, &m.Triggers,  &m.Relations,
            &m.AlterKeys, &m.AlterKeyItems, &m.Indexes, &m.IndexItems};
}

struct TLoadedItem
{
    TListCleared *List;
    std::unique_ptr<TBase> Item;
    int Line;  // counted from the part's start as line 1
};

struct TEntityPart
{
    enum : int {
        Free,     // no one has begun it
        Reading,  // a helper reads it
        Read,     // its helper has ended
        Kept      // this thread reads it, or has passed it
    };
    qsizetype Start = 0;
    std::atomic<int> State{Free};
    std::atomic<bool> Stop{false};  // passed: not wanted any more
    // Set by the helper, looked at once State is Read.
    std::unique_ptr<TXmlPullReader> Reader;
    std::vector<TLoadedItem> Items;  // in the order they were read
    std::vector<std::unique_ptr<TBase>> Dropped;
    bool Done = false;     // read to its end without a fault
    bool EndsList = false; // through the end tag of ENTITIES
};

class THelperTarget final : public TPulledTarget
{
public:
    THelperTarget(TEntityPart &part, const QHash<const TListCleared *, QString> &tags) : m_part(part), m_tags(tags) {}

    void Add(TListCleared &list, std::unique_ptr<TBase> item, int line) override
    {
        m_part.Items.push_back({&list, std::move(item), line});
    }
    void Drop(std::unique_ptr<TBase> item) override { m_part.Dropped.push_back(std::move(item)); }
    QString Tag(TListCleared &list, TXmlPullReader &) override { return m_tags.value(&list); }

private:
    TEntityPart &m_part;
    const QHash<const TListCleared *, QString> &m_tags;
};

} // namespace

class TEntityParts
{
public:
    // At the start of the children of ERD.
    TEntityParts(TModel &m, TXmlPullReader &reader, QByteArrayView input, TXmlPullReader::TForm form)
        : m_input(input), m_form(form)
    {
        const TXmlReadParts setting = XmlReadParts();
        const int helpers =
            setting.Helpers > 0 ? setting.Helpers : std::clamp(UsableProcessors(), 1, 4) - 1;
        if (helpers < 1)
            return;
        const qsizetype from = reader.NextMarkupAt();
        const qsizetype rest = input.size() - from;
        const qsizetype most = setting.Parts > 0 ? setting.Parts : 3 * (helpers + 1);
        const qsizetype parts = std::min(most, rest / std::max<qsizetype>(1, setting.MinPartBytes));
        // Each search goes on from the share it starts in, and none passes
        // over what another did: the input is searched through once at most.
        for (qsizetype i = 1; i < parts; ++i) {
            const qsizetype share = from + rest * i / parts;
            if (!m_starts.empty() && m_starts.back() >= share)
                continue;  // the last search found one past this share
            const qsizetype at = input.indexOf(QByteArrayView("<ENTITY>"), share);
            if (at < 0)
                break;
            m_starts.push_back(at);
        }
        if (m_starts.empty())
            return;
        // What a helper shares with this thread is made here, before any
        // helper runs: the lists' element names, and each class's field
        // lookups, which are built on first use.
        for (TListCleared *list : EntityLists(m)) {
            std::unique_ptr<TBase> probe = NewGuidless(*list);
            probe->Layout().BuildIndex();
            m_tags.insert(list, probe->GetXmlTag());
        }
        // Where a part starts, the reader is in ENTITIES inside the ERD it
        // is in now.
        m_open = reader.OpenElements();
        m_open.push_back(QByteArrayView("ENTITIES"));
        for (qsizetype start : m_starts) {
            m_parts.push_back(std::make_unique<TEntityPart>());
            m_parts.back()->Start = start;
        }
        m_lastFree = qsizetype(m_parts.size());
        try {
            for (int i = 0; i < helpers && size_t(i) < m_parts.size(); ++i)
                m_helpers.emplace_back([this, &m] { Help(m); });
        } catch (const std::system_error &) {
            // The system starts no more threads: fewer helpers.
        }
        // Without a helper every part is read here.
        m_readFree = setting.ReadFreeParts || m_helpers.empty();
    }

    ~TEntityParts()
    {
        m_stop = true;
        for (std::thread &helper : m_helpers)
            helper.join();
    }

    TEntityParts(const TEntityParts &) = delete;
    TEntityParts &operator=(const TEntityParts &) = delete;

    // Called between two children of ENTITIES.  When a helper has read on
    // from exactly here, adds what it read to the lists, moves the reader
    // to where the helper stopped and returns true; ended tells whether that
    // was past the end of the entities.
    bool TakeOver(TXmlPullReader &reader, bool &ended)
    {
        if (m_next >= m_parts.size())
            return false;
        const qsizetype at = reader.NextMarkupAt();
        while (m_next < m_parts.size() && m_parts[m_next]->Start < at)
            Pass(*m_parts[m_next++]);  // not a place between entities
        if (m_next >= m_parts.size() || m_parts[m_next]->Start != at)
            return false;
        TEntityPart &part = *m_parts[m_next++];
        int state = TEntityPart::Free;
        if (m_readFree && part.State.compare_exchange_strong(state, TEntityPart::Kept))
            return false;  // no helper has begun it: read here
        while ((state = part.State.load(std::memory_order_acquire)) != TEntityPart::Read)
            part.State.wait(state, std::memory_order_acquire);
        if (!part.Done)
            return false;  // read here again, to meet its fault here
        const int first = reader.ContinueFrom(*part.Reader);
        for (TLoadedItem &loaded : part.Items)
            AddLoadedAt(*loaded.List, std::move(loaded.Item), loaded.Line + first - 1);
        part.Items.clear();
        ended = part.EndsList;
        ++t_partsTaken;
        return true;
    }

private:
    QByteArrayView m_input;
    TXmlPullReader::TForm m_form;
    std::vector<QByteArrayView> m_open;  // where a part starts
    std::vector<qsizetype> m_starts;     // of the parts, ascending
    std::vector<std::unique_ptr<TEntityPart>> m_parts;
    QHash<const TListCleared *, QString> m_tags;
    std::vector<std::thread> m_helpers;
    std::atomic<qsizetype> m_lastFree{0};  // past the next part for a helper to try
    std::atomic<bool> m_stop{false};
    bool m_readFree = true;
    size_t m_next = 0;  // the first part this thread has not reached

    void Pass(TEntityPart &part)
    {
        int state = TEntityPart::Free;
        if (!part.State.compare_exchange_strong(state, TEntityPart::Kept))
            part.Stop = true;
    }

    // A helper thread: the free parts, one after the other, from the last.
    void Help(TModel &m)
    {
        for (qsizetype i; (i = m_lastFree.fetch_sub(1) - 1) >= 0 && !m_stop;) {
            TEntityPart &part = *m_parts[size_t(i)];
            int state = TEntityPart::Free;
            if (!part.State.compare_exchange_strong(state, TEntityPart::Reading))
                continue;
            ReadPart(m, size_t(i));
            part.State.store(TEntityPart::Read, std::memory_order_release);
            part.State.notify_all();
        }
    }

    // The children of ENTITIES from the part's start to the start of a
    // later part or the end of the entities.
    // Nothing it meets leaves it, not even a lack of memory while it sets
    // up: the part then stays not done, and its helper still reports it read.
    void ReadPart(TModel &m, size_t index) noexcept
    {
        TEntityPart &part = *m_parts[index];
        size_t later = index + 1;
        try {
            part.Reader = std::make_unique<TXmlPullReader>(m_input, m_form);
            TXmlPullReader &reader = *part.Reader;
            reader.StartInside(part.Start, m_open);
            THelperTarget target(part, m_tags);
            for (;;) {
                if (part.Stop.load(std::memory_order_relaxed) || m_stop.load(std::memory_order_relaxed))
                    return;
                const qsizetype at = reader.NextMarkupAt();
                while (later < m_starts.size() && m_starts[later] < at)
                    ++later;
                if (later < m_starts.size() && m_starts[later] == at)
                    break;
                if (!ReadEntitiesChild(m, target, reader)) {
                    part.EndsList = true;
                    break;
                }
            }
            part.Done = true;
        } catch (...) {
            // This thread reads the part again and reports the fault.
        }
    }
};

QString TPulledTarget::Tag(TListCleared &list, TXmlPullReader &reader) { return ItemTag(list, reader); }

void TListTarget::Add(TListCleared &list, std::unique_ptr<TBase> item, int line)
{
    AddLoadedAt(list, std::move(item), line);
}

void ReadPulledItem(TPulledTarget &target, TListCleared &list, TXmlPullReader &reader,
                    const std::function<bool(TXmlPullReader &)> &other)
{
    const int line = reader.ElementLine();
    // Made without a GUID: nearly every element carries one, which would
    // replace a random one made here at once.  One without gets it after.
    std::unique_ptr<TBase> item = NewGuidless(list);
    try {
        RecordGuid::TAwaitGuid guid(item->GUID());
        if (other)
            item->ReadXmlFieldsPulled(reader, other);
        else
            item->ReadXmlPulled(reader);
        if (guid.Pending())
            item->NewGuid();
    } catch (...) {
        target.Drop(std::move(item));
        throw;
    }
    target.Add(list, std::move(item), line);
}

void ReadPulledItems(TPulledTarget &target, TListCleared &list, TXmlPullReader &reader)
{
    const QString tag = target.Tag(list, reader);
    while (reader.NextElement()) {
        if (reader.NameString() == tag)
            ReadPulledItem(target, list, reader);
        else
            reader.SkipElement();
    }
}

TEntityReader::TEntityReader(TModel &m, TXmlPullReader &reader, QByteArrayView input, TXmlPullReader::TForm form)
    : m_model(m), m_parts(std::make_unique<TEntityParts>(m, reader, input, form))
{
    t_partsTaken = 0;
}

TEntityReader::~TEntityReader() = default;

void TEntityReader::Read(TXmlPullReader &reader)
{
    TListTarget target;
    for (;;) {
        bool ended = false;
        if (m_parts->TakeOver(reader, ended)) {
            if (ended)
                return;
            continue;
        }
        if (!ReadEntitiesChild(m_model, target, reader))
            return;
    }
}

int XmlPartsTaken() { return t_partsTaken; }

TXmlReadParts XmlReadParts()
{
    std::lock_guard lock(g_settingLock);
    return g_setting;
}

void SetXmlReadParts(const TXmlReadParts &parts)
{
    std::lock_guard lock(g_settingLock);
    g_setting = parts;
}
