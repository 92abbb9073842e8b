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
// An entry found by buffer is the entry of that text because the slot that
// names a buffer keeps a reference to it: a buffer it shares cannot be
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
            TSlot *set = setOf(text);
            if (set[0].names(text))
                return &set[0].value;
            return findInSecondWay(text, set);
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

    explicit TTextCache(qsizetype limit) : m_limit(limit), m_slots(SetCount * Ways) {}

private:
    // Buffers are found in a table of fixed size by their address, two to a
    // set: a loop's hot texts that fall into one set (a body and its
    // separator) both stay found by buffer, where one slot a set had them
    // put each other out at every item.  A set holds the last two buffers
    // that came to it; the characters' hash finds the others and puts them
    // back.
    static constexpr size_t SetCount = 1024;
    static constexpr size_t Ways = 2;
    struct TSlot
    {
        // The buffer this slot names, referenced (see above).
        QString text;
        V value{};
        bool names(const QString &t) const { return text.constData() == t.constData() && text.size() == t.size(); }
    };

    TSlot *setOf(const QString &text)
    {
        const quintptr a = quintptr(text.constData());
        return &m_slots[(((a >> 4) ^ (a >> 14) ^ quintptr(text.size())) & (SetCount - 1)) * Ways];
    }

    // Out of line: the first way is nearly every call.  A hit leaves the
    // set as it is: a value found stays where it was found until the next
    // miss.
    Q_NEVER_INLINE const V *findInSecondWay(const QString &text, TSlot *set)
    {
        if (!set[1].names(text))
            return findByText(text, true);
        return &set[1].value;
    }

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

    void clearBuffers()
    {
        for (TSlot &slot : m_slots)
            slot = TSlot();
    }

    static bool ownsBuffer(const QString &text)
    {
        // Only reads the header pointer: Qt offers it on non-const data alone.
        return const_cast<QString &>(text).data_ptr().d_ptr() != nullptr;
    }
    void rememberBuffer(const QString &text, const V &value)
    {
        TSlot *set = setOf(text);
        set[1] = std::move(set[0]);
        set[0] = TSlot{text, value};
    }

    qsizetype m_limit;
    QHash<QString, V> m_byText;
    std::vector<TSlot> m_slots;
};
