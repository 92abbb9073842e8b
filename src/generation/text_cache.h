#pragma once
// TTextCache: values kept per text (a compiled expression, a split command
// call, a scanned template line), found first by the text's buffer and only
// then by its characters.
//
// The texts a run evaluates over and over are nearly always the very same
// QString buffers: the parts of a kept line, the arguments of a kept call,
// the lines of a template.  Hashing their characters at every evaluation
// cost more than most evaluations themselves; a buffer's address and length
// are hashed in a few instructions.
//
// An entry found by buffer is the entry of that text because the cache keeps
// a reference to every buffer it indexes: a buffer it shares cannot be
// written in place (a writer gets a copy of its own) and cannot be freed and
// reused for another text.  Texts over foreign memory (QString::fromRawData,
// whose owner may rewrite it) have no shared buffer and are found by their
// characters only.

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

template<typename V>
class TTextCache
{
public:
    // The kept value for text, or nullptr.
    const V *find(const QString &text)
    {
        if (ownsBuffer(text)) {
            TSlot &slot = slotOf(text);
            if (slot.data == text.constData() && slot.size == text.size())
                return &slot.value;
            return findByText(text, true);
        }
        return findByText(text, false);
    }

    // Keeps value for text; past the limit everything kept is dropped first
    // (texts built from model data can be as many as the model's objects).
    const V &insert(const QString &text, V value)
    {
        if (m_byText.size() >= m_limit)
            clear();
        auto it = m_byText.insert(text, std::move(value));
        if (ownsBuffer(text))
            rememberBuffer(text, *it);
        return *it;
    }

    void clear()
    {
        clearBuffers();
        m_byText.clear();
    }

    explicit TTextCache(qsizetype limit) : m_limit(limit), m_slots(SlotCount) {}

private:
    // Out of line: the lookup by buffer above is nearly every call, and
    // stays a few instructions where it is inlined only without this.
    Q_DECL_COLD_FUNCTION Q_NEVER_INLINE const V *findByText(const QString &text, bool owned)
    {
        auto it = m_byText.constFind(text);
        if (it == m_byText.constEnd())
            return nullptr;
        // Another buffer with the same characters: found by buffer next time.
        if (owned)
            rememberBuffer(text, *it);
        return &*it;
    }

    // Buffers are found in a table of fixed size by their address: a slot
    // holds the last buffer that came to it (the characters' hash finds
    // the others and puts them back).
    static constexpr size_t SlotCount = 1024;
    struct TSlot
    {
        const QChar *data = nullptr;
        qsizetype size = 0;
        V value{};
    };

    TSlot &slotOf(const QString &text)
    {
        const quintptr a = quintptr(text.constData());
        return m_slots[((a >> 4) ^ (a >> 14) ^ quintptr(text.size())) & (SlotCount - 1)];
    }

    void clearBuffers()
    {
        for (TSlot &slot : m_slots)
            slot = TSlot();
        m_buffers.clear();
    }

    static bool ownsBuffer(const QString &text)
    {
        // Only reads the header pointer: Qt offers it on non-const data alone.
        return const_cast<QString &>(text).data_ptr().d_ptr() != nullptr;
    }
    void rememberBuffer(const QString &text, const V &value)
    {
        if (m_buffers.size() >= m_limit)
            clearBuffers();
        // The reference that keeps the buffer from being rewritten or reused
        // for as long as a slot may name it.
        m_buffers.append(text);
        slotOf(text) = TSlot{text.constData(), text.size(), value};
    }

    qsizetype m_limit;
    QHash<QString, V> m_byText;
    std::vector<TSlot> m_slots;
    QList<QString> m_buffers;
};
