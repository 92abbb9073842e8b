#pragma once
// TOwnerKey: the ID by which a model object names the object it belongs to
// (an attribute its entity, an index item its index, a relation its two
// entities).  It reads and compares as a plain qint32; every change of its
// value moves one process-wide counter, which the lists' owner lookups
// (group_index.h) compare to know that their groups may be stale.  A
// write through the field tables (file readers, Assign, script setters)
// moves the counter too: those fields carry ffOwnerKey.

#include <QtGlobal>

#include <atomic>

namespace owner_key_detail {
inline std::atomic<quint64> g_epoch{0};
} // namespace owner_key_detail

// The counter of owner-key changes in this process.
inline quint64 OwnerKeyEpoch() { return owner_key_detail::g_epoch.load(std::memory_order_relaxed); }
inline void NoteOwnerKeyChanged() { owner_key_detail::g_epoch.fetch_add(1, std::memory_order_relaxed); }

class TOwnerKey
{
public:
    constexpr TOwnerKey() = default;
    constexpr TOwnerKey(qint32 value) : m_value(value) {}
    // A copy is a new object's key: nothing looked it up yet.
    constexpr TOwnerKey(const TOwnerKey &other) : m_value(other.m_value) {}

    TOwnerKey &operator=(qint32 value)
    {
        if (value != m_value) {
            m_value = value;
            NoteOwnerKeyChanged();
        }
        return *this;
    }
    TOwnerKey &operator=(const TOwnerKey &other) { return *this = other.m_value; }

    constexpr operator qint32() const { return m_value; }
    constexpr qint32 Value() const { return m_value; }

    // The stored value for the field tables, which write it raw and then
    // call NoteOwnerKeyChanged themselves.
    qint32 *Raw() { return &m_value; }

private:
    qint32 m_value = 0;
};
