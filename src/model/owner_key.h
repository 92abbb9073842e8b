#pragma once
// TOwnerKey: the ID by which a model object names the object it belongs to
// (an attribute its entity, an index item its index, a relation its two
// entities).  It reads and compares as a plain qint32; a change of the value
// of a key that a list's owner lookup (group_index.h) has filed moves one
// process-wide counter, which those lookups compare to know that their
// groups may be stale.  A key nothing filed yet (a new object, a working
// copy) changes freely: the lookup reads it when it files the object.  A
// write through the field tables (file readers, Assign, script setters)
// moves the counter always: those fields carry ffOwnerKey.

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
    // A copy is a new object's key: nothing filed it yet.
    constexpr TOwnerKey(const TOwnerKey &other) : m_value(other.m_value) {}

    TOwnerKey &operator=(qint32 value)
    {
        if (value != m_value) {
            m_value = value;
            if (m_filed)
                NoteOwnerKeyChanged();
        }
        return *this;
    }
    TOwnerKey &operator=(const TOwnerKey &other) { return *this = other.m_value; }

    constexpr operator qint32() const { return m_value; }
    constexpr qint32 Value() const { return m_value; }
    // The value read by an owner lookup that files the object under it:
    // from now on a change of the key makes the lookups file anew.
    qint32 Filed() const
    {
        m_filed = true;
        return m_value;
    }

    // The stored value for the field tables, which write it raw and then
    // call NoteOwnerKeyChanged themselves.
    qint32 *Raw() { return &m_value; }

private:
    qint32 m_value = 0;
    mutable bool m_filed = false;
};
