#include "XmlParser.h"

#include "XmlTools.h"
#include "codepage.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>

namespace {

const char *const kPrematureEnd = "Předčasně ukončené";

enum class TokenKind { StartTag, EndTag, EmptyTag, Text, CData, Instruction };

// A token points into the input: the name of a tag, the raw text of a
// text token, the content of a CDATA section.  Values are made only when
// the tree is built, so the input is not copied twice.
struct Token
{
    TokenKind kind;
    qsizetype offset; // where the token starts, for messages
    qsizetype start;  // its content
    qsizetype length;
};

constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
constexpr bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsNameChar(char16_t c) { return IsLetter(c) || IsDigit(c); }

// IsNameChar of every ASCII unit, looked up: a name is read unit by unit.
constexpr std::array<bool, 128> kNameChars = [] {
    std::array<bool, 128> table{};
    for (char16_t c = 0; c < 128; ++c)
        table[c] = IsNameChar(c);
    return table;
}();
bool IsNameUnit(char16_t c) { return c < 128 && kNameChars[c]; }

// Names and their end tags are compared on every element: inline, without
// the general comparison's call.
bool SameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The few bytes of a tag compared inline, eight at a time: a call of
// memcmp for every field costs more than the comparison.
bool EqualBytes(const char *a, const char *b, qsizetype n)
{
    const auto word = [](const char *at) {
        quint64 x;
        std::memcpy(&x, at, 8);
        return x;
    };
    const auto half = [](const char *at) {
        quint32 x;
        std::memcpy(&x, at, 4);
        return x;
    };
    if (n >= 8) {
        // The last word may overlap the one before it.
        for (qsizetype i = 0; i + 8 < n; i += 8)
            if (word(a + i) != word(b + i))
                return false;
        return word(a + n - 8) == word(b + n - 8);
    }
    if (n >= 4)
        return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// The lexer reads text (QStringView) or the bytes of a single-byte or UTF-8
// document (QByteArrayView): markup is ASCII in both, and a byte of a
// multi-byte UTF-8 sequence or a letter above ASCII is never taken for
// markup, so both give the same tokens at the same places.
char16_t UnitAt(QStringView data, qsizetype i) { return data[i].unicode(); }
char16_t UnitAt(QByteArrayView data, qsizetype i) { return char16_t(uchar(data[i])); }
char16_t UnitOf(QChar c) { return c.unicode(); }
char16_t UnitOf(char c) { return char16_t(uchar(c)); }

qsizetype FindUnit(QStringView data, char16_t c, qsizetype from) { return data.indexOf(QChar(c), from); }
qsizetype FindUnit(QByteArrayView data, char16_t c, qsizetype from)
{
    if (from >= data.size())
        return -1;
    // Most values and the gaps between tags are short: looked at inline,
    // eight bytes at a time as in CountNewlines, before memchr is called
    // for the rest.
    const qsizetype near = qMin(data.size(), from + 32);
    qsizetype i = from;
    if constexpr (std::endian::native == std::endian::little) {
        const quint64 pattern = quint64(uchar(c)) * 0x0101010101010101ull;
        constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7Full;
        for (; near - i >= 8; i += 8) {
            quint64 word;
            std::memcpy(&word, data.data() + i, 8);
            const quint64 x = word ^ pattern;
            if (const quint64 zeros = ~(((x & low7) + low7) | x | low7))
                return i + std::countr_zero(zeros) / 8;
        }
    }
    for (; i < near; ++i)
        if (uchar(data[i]) == c)
            return i;
    if (near == data.size())
        return -1;
    from = near;
    const void *at = std::memchr(data.data() + from, int(c), size_t(data.size() - from));
    return at ? static_cast<const char *>(at) - data.data() : -1;
}

qsizetype FindAscii(QStringView data, const char *text, qsizetype from)
{
    return data.indexOf(QLatin1StringView(text), from);
}
qsizetype FindAscii(QByteArrayView data, const char *text, qsizetype from)
{
    return data.indexOf(QByteArrayView(text), from);
}
// The end of a CDATA section, "]]>", found by its first byte: the section
// is most often empty or short.
qsizetype FindCDataEnd(QByteArrayView data, qsizetype from)
{
    for (qsizetype at = FindUnit(data, u']', from); at >= 0; at = FindUnit(data, u']', at + 1))
        if (data.size() - at >= 3 && data[at + 1] == ']' && data[at + 2] == '>')
            return at;
    return -1;
}

qsizetype CountNewlines(QStringView data) { return std::count(data.begin(), data.end(), u'\n'); }
// Asked for the few bytes between one element and the next, which hold a
// line end or two: found one by one rather than by counting every byte.
qsizetype CountNewlines(QByteArrayView data)
{
    qsizetype lines = 0;
    const char *at = data.data();
    const char *const end = at + data.size();
    // From one field to the next: a value, an end tag and a line end, too
    // few bytes to be worth a call.  Eight bytes at a time: a byte of x is
    // 0 where the input holds a line end, and only a 0 byte of x sets the
    // high bit of its byte in zeros (the sum stays inside each byte).
    if (data.size() <= 512) {
        constexpr quint64 lf = 0x0A0A0A0A0A0A0A0Aull, low7 = 0x7F7F7F7F7F7F7F7Full;
        for (; end - at >= 8; at += 8) {
            quint64 word;
            std::memcpy(&word, at, 8);
            const quint64 x = word ^ lf;
            const quint64 zeros = ~(((x & low7) + low7) | x | low7);
            // One per 0 byte, added up in the top byte.
            lines += qsizetype(((zeros >> 7) * 0x0101010101010101ull) >> 56);
        }
        for (; at < end; ++at)
            lines += *at == '\n';
        return lines;
    }
    while (at < end && (at = static_cast<const char *>(std::memchr(at, '\n', size_t(end - at))))) {
        ++lines;
        ++at;
    }
    return lines;
}

template <class View> int LineAt(View data, qsizetype offset)
{
    const qsizetype end = qMin(offset, data.size());
    int lines = 1;
    for (qsizetype at = FindUnit(data, u'\n', 0); at >= 0 && at < end; at = FindUnit(data, u'\n', at + 1))
        ++lines;
    return lines;
}

// Splits the input into tokens.  Every character inside markup, a CDATA
// section or a text is required: the input ending there is an error.
template <class View> class Lexer
{
public:
    explicit Lexer(View data) : m_data(data) {}

    // The next token; false at the end of the input.
    bool next(Token &token)
    {
        const qsizetype start = m_pos;
        skipBlanks();
        if (m_pos >= m_data.size())
            return false;
        if (UnitAt(m_data, m_pos) != u'<') {
            readText(start, token);
            return true;
        }
        token.offset = m_pos;
        ++m_pos;
        skipBlanks();
        const char16_t c = peekRequired();
        if (c == u'!')
            readCData(token);
        else if (c == u'?')
            readInstruction(token);
        else if (c == u'/') {
            ++m_pos;
            skipBlanks();
            readTag(TokenKind::EndTag, token);
        } else
            readTag(TokenKind::StartTag, token);
        return true;
    }

    qsizetype position() const { return m_pos; }
    // Back to where a read that was given up began.
    void rewind(qsizetype pos) { m_pos = pos; }

    // Where the next token begins, past any blanks.
    qsizetype nextMarkup() const
    {
        qsizetype at = m_pos;
        while (at < m_data.size() && IsBlank(UnitAt(m_data, at)))
            ++at;
        return at;
    }

    // Reads on from pos, which is line 1 to this lexer.
    void startAt(qsizetype pos)
    {
        m_pos = m_lineAt = m_start = pos;
        m_line = 1;
    }
    qsizetype start() const { return m_start; }

    // Goes on where other is, its lines counted lineShift on.
    void continueFrom(const Lexer &other, int lineShift)
    {
        m_pos = other.m_pos;
        m_lineAt = other.m_lineAt;
        m_line = other.m_line + lineShift;
    }

    // A start tag as the program writes it, "<NAME>" after blanks, read at
    // one go.  Returns false, having read nothing, for any other input,
    // which next() then reads; what this takes, next() would take the same
    // way.
    bool readPlainStartTag(Token &token)
    {
        const qsizetype size = m_data.size();
        qsizetype at = m_pos;
        while (at < size && IsBlank(UnitAt(m_data, at)))
            ++at;
        if (size - at < 3 || UnitAt(m_data, at) != u'<' || !IsLetter(UnitAt(m_data, at + 1)))
            return false;
        qsizetype end = at + 2;
        while (end < size && IsNameUnit(UnitAt(m_data, end)))
            ++end;
        if (end >= size || UnitAt(m_data, end) != u'>')
            return false;
        token.kind = TokenKind::StartTag;
        token.offset = at;
        token.start = at + 1;
        token.length = end - token.start;
        m_pos = end + 1;
        return true;
    }

    // readPlainStartTag for a start tag of the name given, compared as a
    // whole: the bytes of the input only.
    // newlines: how many of the blanks before the tag are line ends.
    bool readNamedStartTag(QByteArrayView name, Token &token, qsizetype &newlines)
    {
        const qsizetype size = m_data.size();
        qsizetype at = m_pos;
        newlines = 0;
        while (at < size && IsBlank(UnitAt(m_data, at)))
            newlines += m_data[at++] == '\n';
        const qsizetype n = name.size();
        if (n == 0 || size - at < n + 2 || m_data[at] != '<' || m_data[at + 1 + n] != '>'
            || !EqualBytes(m_data.data() + at + 1, name.data(), n))
            return false;
        token.kind = TokenKind::StartTag;
        token.offset = at;
        token.start = at + 1;
        token.length = n;
        m_pos = at + 2 + n;
        return true;
    }

    // The end tag of name as the program writes it, "</NAME>" after blanks,
    // read at one go.  Returns false, having read nothing, for any other
    // input, which next() then reads.
    bool readPlainEndTag(QByteArrayView name)
    {
        const qsizetype size = m_data.size();
        qsizetype at = m_pos;
        while (at < size && IsBlank(UnitAt(m_data, at)))
            ++at;
        const qsizetype n = name.size();
        if (n == 0 || size - at < n + 3 || m_data[at] != '<' || m_data[at + 1] != '/' || m_data[at + 2 + n] != '>'
            || !EqualBytes(m_data.data() + at + 2, name.data(), n))
            return false;
        m_pos = at + 3 + n;
        return true;
    }

    // The rest of a simple element whose start tag was just read, in the
    // form the program writes a field: nothing, a text or one CDATA section,
    // then at once the end tag of name.  The content token goes to value
    // (hasValue false when there is none) and the reader moves past the end
    // tag.  Returns false, having read nothing, for any other input: next()
    // then reads it token by token, with what that finds at fault.  Whatever
    // this takes, next() would take the same way.
    bool readSimpleElement(QByteArrayView name, Token &value, bool &hasValue)
    {
        const qsizetype size = m_data.size();
        qsizetype at = m_pos;
        while (at < size && IsBlank(UnitAt(m_data, at)))
            ++at;
        if (at >= size)
            return false;
        hasValue = false;
        if (UnitAt(m_data, at) != u'<') {
            // Blanks before the text belong to it, as in readText.
            const qsizetype lt = FindUnit(m_data, u'<', at);
            if (lt < 0)
                return false;
            value.kind = TokenKind::Text;
            value.offset = value.start = m_pos;
            value.length = lt - m_pos;
            hasValue = true;
            at = lt;
        } else if (at + 1 < size && UnitAt(m_data, at + 1) == u'!') {
            static constexpr char16_t kOpen[] = u"<![CDATA[";
            constexpr qsizetype openSize = 9;
            if (size - at < openSize)
                return false;
            for (qsizetype i = 2; i < openSize; ++i)
                if (UnitAt(m_data, at + i) != kOpen[i])
                    return false;
            const qsizetype end = FindCDataEnd(m_data, at + openSize);
            if (end < 0)
                return false;
            value.kind = TokenKind::CData;
            value.offset = at;
            value.start = at + openSize;
            value.length = end - value.start;
            hasValue = true;
            at = end + 3;
            while (at < size && IsBlank(UnitAt(m_data, at)))
                ++at;
        }
        const qsizetype n = name.size();
        if (n == 0 || size - at < n + 3 || UnitAt(m_data, at) != u'<' || UnitAt(m_data, at + 1) != u'/'
            || UnitAt(m_data, at + 2 + n) != u'>' || !EqualBytes(m_data.data() + at + 2, name.data(), n))
            return false;
        m_pos = at + 3 + n;
        return true;
    }

    // The name of the element an end tag most likely closes, set by the
    // caller before next(); empty: no guess.
    QByteArrayView ExpectedEnd;

    // The line of offset, counted on from the offset asked before: the
    // nodes ask in document order, so the input is counted through once.
    int lineOf(qsizetype offset)
    {
        if (offset < m_lineAt)
            return LineAt(m_data, offset);
        const qsizetype end = qMin(offset, m_data.size());
        m_line += int(CountNewlines(m_data.sliced(m_lineAt, end - m_lineAt)));
        m_lineAt = end;
        return m_line;
    }

    // lineOf for an element read whole from position from, which the
    // reader is now past: its start tag at offset with newlines line ends
    // among the blanks before it, and its content from innerStart to
    // innerEnd, the start of its end tag.  Only the content is counted
    // here, and the count goes on from the end of the element.
    int lineOfWhole(qsizetype from, qsizetype offset, qsizetype newlines, qsizetype innerStart, qsizetype innerEnd)
    {
        if (from < m_lineAt)
            return lineOf(offset);
        // After an element read this way, nothing lies before from that
        // was not counted; a value of a few bytes is counted here.
        if (from > m_lineAt)
            m_line += int(CountNewlines(m_data.sliced(m_lineAt, from - m_lineAt)));
        m_line += int(newlines);
        const int line = m_line;
        if (innerEnd - innerStart > 8)
            m_line += int(CountNewlines(m_data.sliced(innerStart, innerEnd - innerStart)));
        else
            for (qsizetype i = innerStart; i < innerEnd; ++i)
                m_line += m_data[i] == '\n';
        m_lineAt = m_pos;
        return line;
    }

    [[noreturn]] void fail(const QString &message, qsizetype at) const
    {
        throw EXmlParserError(message, LineAt(m_data, at));
    }

private:
    View m_data;
    qsizetype m_pos = 0;
    qsizetype m_lineAt = 0; // newlines before this are in m_line
    int m_line = 1;
    qsizetype m_start = 0;  // where the lexer began, line 1 to it

    void skipBlanks()
    {
        while (m_pos < m_data.size() && IsBlank(UnitAt(m_data, m_pos)))
            ++m_pos;
    }

    char16_t peekRequired() const
    {
        if (m_pos >= m_data.size())
            fail(QString::fromUtf8(kPrematureEnd), m_pos);
        return UnitAt(m_data, m_pos);
    }

    // A text runs up to the next "<", which is left for the next token.
    // Blanks before it are kept: a text that was only blanks never gets
    // here (it lies between tags and gives no node).
    void readText(qsizetype start, Token &token)
    {
        const qsizetype lt = FindUnit(m_data, u'<', m_pos);
        if (lt < 0)
            fail(QString::fromUtf8(kPrematureEnd), m_data.size());
        token.kind = TokenKind::Text;
        token.offset = start;
        token.start = start;
        token.length = lt - start;
        m_pos = lt;
    }

    void readCData(Token &token)
    {
        static constexpr char16_t kOpen[] = u"[CDATA[";
        constexpr qsizetype openSize = 7;
        ++m_pos; // the "!"
        // What follows must begin "[CDATA[" as far as the input goes.
        const qsizetype available = qMin(openSize, m_data.size() - m_pos);
        for (qsizetype i = 0; i < available; ++i)
            if (UnitAt(m_data, m_pos + i) != kOpen[i])
                fail(QStringLiteral("Tento element není CDATA"), m_pos);
        if (available < openSize)
            fail(QString::fromUtf8(kPrematureEnd), m_data.size());
        m_pos += openSize;
        const qsizetype end = FindAscii(m_data, "]]>", m_pos);
        if (end < 0)
            fail(QString::fromUtf8(kPrematureEnd), m_data.size());
        token.kind = TokenKind::CData;
        token.start = m_pos;
        token.length = end - m_pos;
        m_pos = end + 3;
    }

    void readInstruction(Token &token)
    {
        const qsizetype end = FindAscii(m_data, "?>", m_pos + 1);
        if (end < 0)
            fail(QString::fromUtf8(kPrematureEnd), m_data.size());
        token.kind = TokenKind::Instruction;
        token.start = token.length = 0;
        m_pos = end + 2;
    }

    // A name (an ASCII letter, then letters and digits), blanks, an optional
    // "/" that makes it an empty-element tag, then ">".
    void readTag(TokenKind kind, Token &token)
    {
        if (!IsLetter(peekRequired()))
            fail(QStringLiteral("Chybný název elementu"), m_pos);
        const qsizetype nameStart = m_pos;
        const qsizetype size = m_data.size();
        // An end tag nearly always closes the element the caller expects:
        // its name is compared as a whole instead of read letter by letter.
        const qsizetype expected = kind == TokenKind::EndTag ? ExpectedEnd.size() : 0;
        if (expected > 0 && m_pos + expected < size && ExpectedEnd.data()
            && std::equal(ExpectedEnd.begin(), ExpectedEnd.end(), m_data.begin() + m_pos,
                          [](auto a, auto b) { return char16_t(uchar(a)) == UnitOf(b); })
            && !IsNameChar(UnitAt(m_data, m_pos + expected)))
            m_pos += expected;
        else
            while (m_pos < size && IsNameUnit(UnitAt(m_data, m_pos)))
                ++m_pos;
        token.start = nameStart;
        token.length = m_pos - nameStart;
        skipBlanks();
        if (peekRequired() == u'/') {
            kind = TokenKind::EmptyTag;
            ++m_pos;
        }
        if (peekRequired() != u'>')
            fail(QStringLiteral("Chybí >"), m_pos);
        ++m_pos;
        token.kind = kind;
    }
};

template <class Char> bool DecimalDigitsOf(const Char *text, qsizetype size, qint32 &value);

// A decimal integer of at most nine digits, with an optional minus sign:
// what the program writes for every integer field, read without the
// general conversion.  False for anything else, which that conversion then
// takes or refuses.
bool DecimalDigits(QStringView text, qint32 &value)
{
    return DecimalDigitsOf(text.utf16(), text.size(), value);
}

template <class Char> bool DecimalDigitsOf(const Char *text, qsizetype size, qint32 &value)
{
    const bool negative = size > 0 && text[0] == Char('-');
    const qsizetype from = negative ? 1 : 0;
    if (size - from < 1 || size - from > 9)
        return false;
    qint32 magnitude = 0;
    for (qsizetype i = from; i < size; ++i) {
        const auto c = text[i];
        if (c < Char('0') || c > Char('9'))
            return false;
        magnitude = magnitude * 10 + int(c - Char('0'));
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

// TXmlElement::AsInteger of a text child whose value is text.
qint32 XmlIntegerOf(const QString &text, int line)
{
    const QStringView value = QStringView(text).trimmed();
    bool ok = false;
    qint32 result = 0;
    if (value.startsWith(u'$') || value.startsWith(u"0x", Qt::CaseInsensitive)) {
        // Hexadecimal takes all 32 bits: $FFFFFFFF is -1.
        const QStringView digits = value.mid(value.startsWith(u'$') ? 1 : 2);
        const bool signedForm = digits.startsWith(u'-') || digits.startsWith(u'+');
        const quint32 bits = signedForm ? 0 : digits.toUInt(&ok, 16);
        result = qint32(bits);
    } else if (!DecimalDigits(value, result)) {
        result = value.toInt(&ok, 10);
    } else {
        ok = true;
    }
    if (!ok)
        throw EXmlParserError(QStringLiteral("'%1' není platné celé číslo").arg(text), line);
    return result;
}

QString DecodeCp1250View(QByteArrayView bytes) { return DecodeCp1250(bytes.data(), bytes.size()); }
QString DecodeUtf8View(QByteArrayView bytes) { return QString::fromUtf8(bytes); }

} // namespace

// ---------------------------------------------------------------------------
// TXmlPullReader

struct TXmlPullReader::TState
{
    TState(QByteArrayView bytes, TForm form)
        : data(bytes), lexer(bytes), decode(form == Cp1250 ? DecodeCp1250View : DecodeUtf8View)
    {
    }
    QByteArrayView data;
    Lexer<QByteArrayView> lexer;
    QString (*decode)(QByteArrayView);
    std::vector<QByteArrayView> open;      // names of the elements the reader is in
    struct TName
    {
        QString name;
        int id = 0;
    };
    QHash<QByteArrayView, TName> names;  // views into the input
    quint64 serial = NextSerial();

    static quint64 NextSerial()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }
    std::unique_ptr<TXmlElement> lent;     // the element ReadElementReused() built last
    std::vector<std::unique_ptr<TXmlElement>> spare;  // nodes to build the next one from
    bool markupFailed = false;             // the lexer refused the input
    bool nestingFailed = false;            // a tag did not fit the open elements

    bool next(Token &t)
    {
        lexer.ExpectedEnd = open.empty() ? QByteArrayView() : open.back();
        try {
            return lexer.next(t);
        } catch (const EXmlParserError &) {
            markupFailed = true;
            throw;
        }
    }

    // The start tag t opens an element inside the open ones.
    void enter(const Token &t)
    {
        if (int(open.size()) + 1 > TXmlParser::MaxDepth)
            nestingFault(DepthMessage(), t.offset);
        open.push_back(data.sliced(t.start, t.length));
    }

    // The end tag t closes the innermost open element.
    void leave(const Token &t)
    {
        const QByteArrayView name = data.sliced(t.start, t.length);
        if (open.empty() || !SameBytes(name, open.back()))
            nestingFault(EndTagMessage(name), t.offset);
        open.pop_back();
    }

    QString DepthMessage() const
    {
        return QStringLiteral("Příliš hluboké vnoření elementů (nejvíce %1 úrovní)").arg(TXmlParser::MaxDepth);
    }

    QString EndTagMessage(QByteArrayView name) const
    {
        return QStringLiteral("Spatna koncovka, je %1, ma byt %2")
            .arg(QLatin1StringView(name), open.empty() ? QString() : QString::fromLatin1(open.back()));
    }

    [[noreturn]] void nestingFault(const QString &message, qsizetype at)
    {
        nestingFailed = true;
        lexer.fail(message, at);
    }

    // A node of the kind, taken from the spare ones when there are any.
    std::unique_ptr<TXmlElement> node(quint8 kind)
    {
        if (spare.empty())
            return std::make_unique<TXmlElement>(kind);
        std::unique_ptr<TXmlElement> n = std::move(spare.back());
        spare.pop_back();
        n->Kind = kind;
        return n;
    }

    // The node and everything below it to the spare ones, emptied.
    void recycle(std::unique_ptr<TXmlElement> n)
    {
        for (auto &child : n->Children)
            recycle(std::move(child));
        n->Children.clear();  // keeps its room
        n->Line = 0;
        n->Name = QString();
        n->Value = QString();
        // An object of the model has a few hundred nodes; a list element
        // read once (the placements of a submodel) may have many more,
        // which are freed rather than kept for the rest of the reading.
        if (spare.size() < MaxSpare)
            spare.push_back(std::move(n));
    }
    static constexpr size_t MaxSpare = 1 << 14;

    // The content of the element the reader has just moved into, through
    // its end tag, as Parse() builds it; only texts and CDATA sections are
    // decoded.
    std::unique_ptr<TXmlElement> build(int line)
    {
        std::unique_ptr<TXmlElement> element = node(TXmlElement::xkElement);
        element->Name = nameOf(open.back());
        element->Line = line;
        std::vector<TXmlElement *> nodes{element.get()};
        Token t;
        while (!nodes.empty() && next(t)) {
            TXmlElement *parent = nodes.back();
            switch (t.kind) {
            case TokenKind::StartTag: {
                enter(t);
                std::unique_ptr<TXmlElement> child = node(TXmlElement::xkElement);
                child->Name = nameOf(t);
                child->Line = lexer.lineOf(t.offset);
                nodes.push_back(child.get());
                parent->Children.push_back(std::move(child));
                break;
            }
            case TokenKind::Text:
            case TokenKind::CData: {
                const bool text = t.kind == TokenKind::Text;
                std::unique_ptr<TXmlElement> value = node(text ? TXmlElement::xkText : TXmlElement::xkCData);
                // Most texts hold no entity: their decoded text is the value.
                QString raw = decode(data.sliced(t.start, t.length));
                value->Value = text && raw.contains(u'&') ? UnescapeXmlText(raw) : std::move(raw);
                parent->Children.push_back(std::move(value));
                break;
            }
            case TokenKind::EmptyTag:
            case TokenKind::Instruction:
                break;
            case TokenKind::EndTag:
                leave(t);
                nodes.pop_back();
                break;
            }
        }
        return element;
    }

    const QString &nameOf(const Token &tag) { return nameOf(data.sliced(tag.start, tag.length)); }
    // The few names of a file come back on every line: the last ones are
    // found by a glance at a slot chosen by a hash of their length and
    // their first and last eight letters before the table of all names is
    // asked.  Names that differ in one letter inside (SPAREFLAG1009,
    // SPAREFLAG1019) get slots of their own, and do not push each other out
    // on every object.
    struct TRecentName
    {
        QByteArrayView key;
        quint64 head = 0, tail = 0;  // of the key, as nameSlot reads them
        QString name;
        int id = 0;
    };
    std::array<TRecentName, 1024> recent;

    const TRecentName &nameSlot(QByteArrayView name)
    {
        const size_t n = size_t(name.size());
        quint64 head = 0, tail = 0;
        if (n >= 8) {
            std::memcpy(&head, name.data(), 8);
            std::memcpy(&tail, name.data() + n - 8, 8);
        } else {
            for (size_t i = 0; i < n; ++i)
                head |= quint64(uchar(name[qsizetype(i)])) << (8 * i);
        }
        const quint64 hash = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ (n * 0x165667B19E3779F9ull);
        TRecentName &slot = recent[(hash >> 40) % recent.size()];
        // The first and last eight letters hold the whole of a name of up
        // to sixteen: only a longer one is compared letter by letter.
        if (!slot.key.isNull() && slot.key.size() == name.size() && slot.head == head && slot.tail == tail
            && (n <= 16 || SameBytes(slot.key, name)))
            return slot;
        auto it = names.find(name);
        if (it == names.end())
            it = names.insert(name, TName{QString::fromLatin1(name), int(names.size())});
        slot.key = name;
        slot.head = head;
        slot.tail = tail;
        slot.name = it->name;
        slot.id = it->id;
        return slot;
    }
    const QString &nameOf(QByteArrayView name) { return nameSlot(name).name; }
};

TXmlPullReader::TXmlPullReader(QByteArrayView data, TForm form) : m_state(std::make_unique<TState>(data, form)) {}

TXmlPullReader::~TXmlPullReader() = default;

void TXmlPullReader::RaiseEarlierFault()
{
    TState &s = *m_state;
    if (s.markupFailed)
        return;
    // The rest of the input: a fault of the markup anywhere goes before one
    // of the nesting, as in Parse(), which reads the markup of the whole
    // input before it builds anything.
    const bool checkNesting = !s.nestingFailed;
    QString nestingError;
    qsizetype nestingAt = -1;
    Token t;
    while (s.next(t)) {
        if (!checkNesting || nestingAt >= 0)
            continue;
        if (t.kind == TokenKind::StartTag) {
            if (int(s.open.size()) + 1 > TXmlParser::MaxDepth) {
                nestingError = s.DepthMessage();
                nestingAt = t.offset;
                continue;
            }
            s.open.push_back(s.data.sliced(t.start, t.length));
        } else if (t.kind == TokenKind::EndTag) {
            const QByteArrayView name = s.data.sliced(t.start, t.length);
            if (s.open.empty() || !SameBytes(name, s.open.back())) {
                nestingError = s.EndTagMessage(name);
                nestingAt = t.offset;
                continue;
            }
            s.open.pop_back();
        }
    }
    if (nestingAt >= 0)
        s.nestingFault(nestingError, nestingAt);
    if (checkNesting && !s.open.empty())
        s.lexer.fail(QString::fromUtf8(kPrematureEnd), s.data.size());
}

bool TXmlPullReader::NextElement()
{
    TState &s = *m_state;
    Token t;
    if (!s.markupFailed && s.lexer.readPlainStartTag(t)) {
        s.enter(t);
        m_name = QLatin1StringView(s.open.back());
        m_line = s.lexer.lineOf(t.offset);
        return true;
    }
    // The end of an object, or of a list: its end tag as written.
    if (!s.markupFailed && !s.open.empty() && s.lexer.readPlainEndTag(s.open.back())) {
        s.open.pop_back();
        return false;
    }
    while (s.next(t)) {
        if (t.kind == TokenKind::StartTag) {
            s.enter(t);
            m_name = QLatin1StringView(s.open.back());
            m_line = s.lexer.lineOf(t.offset);
            return true;
        }
        if (t.kind == TokenKind::EndTag) {
            s.leave(t);
            return false;
        }
    }
    return false;
}

bool TXmlPullReader::NextElementNamed(QByteArrayView name)
{
    TState &s = *m_state;
    Token t;
    qsizetype newlines = 0;
    if (s.markupFailed || !s.lexer.readNamedStartTag(name, t, newlines))
        return false;
    s.enter(t);
    m_name = QLatin1StringView(s.open.back());
    m_line = s.lexer.lineOf(t.offset);
    return true;
}

bool TXmlPullReader::ReadValueNamed(QByteArrayView name, TXmlRawValue &value)
{
    TState &s = *m_state;
    // The element is never entered: one that NextElement() would refuse as
    // too deep goes the general way.
    if (s.markupFailed || int(s.open.size()) + 1 > TXmlParser::MaxDepth)
        return false;
    const qsizetype from = s.lexer.position();
    Token tag, content;
    bool hasValue = false;
    qsizetype newlines = 0;
    if (!s.lexer.readNamedStartTag(name, tag, newlines))
        return false;
    if (!s.lexer.readSimpleElement(name, content, hasValue)) {
        s.lexer.rewind(from);
        return false;
    }
    m_name = QLatin1StringView(s.data.sliced(tag.start, tag.length));
    m_line = s.lexer.lineOfWhole(from, tag.offset, newlines, tag.start + tag.length + 1,
                                 s.lexer.position() - tag.length - 3);
    value = TXmlRawValue();
    value.Line = m_line;
    if (hasValue) {
        value.Raw = s.data.sliced(content.start, content.length);
        value.Kind = content.kind == TokenKind::Text ? TXmlElement::xkText : TXmlElement::xkCData;
    }
    return true;
}

std::unique_ptr<TXmlElement> TXmlPullReader::ReadElement() { return m_state->build(m_line); }

const TXmlElement &TXmlPullReader::ReadElementReused()
{
    TState &s = *m_state;
    if (s.lent)
        s.recycle(std::move(s.lent));
    s.lent = s.build(m_line);
    return *s.lent;
}

void TXmlPullReader::SkipElement()
{
    TState &s = *m_state;
    const size_t depth = s.open.size();
    Token t;
    while (s.open.size() >= depth && s.next(t)) {
        if (t.kind == TokenKind::StartTag)
            s.enter(t);
        else if (t.kind == TokenKind::EndTag)
            s.leave(t);
    }
}

const QString &TXmlPullReader::NameString() const { return m_state->nameOf(m_state->open.back()); }

int TXmlPullReader::NameId() const { return m_state->nameSlot(m_state->open.back()).id; }

quint64 TXmlPullReader::Serial() const { return m_state->serial; }

TXmlRawValue TXmlPullReader::ReadValue()
{
    TState &s = *m_state;
    TXmlRawValue value;
    value.Line = m_line;
    const size_t depth = s.open.size();
    Token t;
    // Nearly every field is "<NAME>value</NAME>": read at one go.
    bool hasValue = false;
    if (!s.markupFailed && s.lexer.readSimpleElement(s.open.back(), t, hasValue)) {
        s.open.pop_back();
        if (hasValue) {
            value.Raw = s.data.sliced(t.start, t.length);
            value.Kind = t.kind == TokenKind::Text ? TXmlElement::xkText : TXmlElement::xkCData;
        }
        return value;
    }
    while (s.open.size() >= depth && s.next(t)) {
        switch (t.kind) {
        case TokenKind::StartTag: s.enter(t); break;
        case TokenKind::EndTag: s.leave(t); break;
        case TokenKind::Text:
        case TokenKind::CData:
            if (value.Kind == 0 && s.open.size() == depth) {
                value.Raw = s.data.sliced(t.start, t.length);
                value.Kind = t.kind == TokenKind::Text ? TXmlElement::xkText : TXmlElement::xkCData;
            }
            break;
        case TokenKind::EmptyTag:
        case TokenKind::Instruction: break;
        }
    }
    return value;
}

QString TXmlPullReader::ValueString(const TXmlRawValue &value) const
{
    if (value.Kind == 0)
        return QString();
    // Decoded as build() decodes a text or CDATA node.  An "&" is the same
    // byte in either form, and no byte of another character is that byte.
    QString raw = m_state->decode(value.Raw);
    return value.Kind == TXmlElement::xkText && value.Raw.contains('&') ? UnescapeXmlText(raw) : raw;
}

qint32 TXmlPullReader::ValueInteger(const TXmlRawValue &value) const
{
    if (value.Kind == 0)
        return 0;
    // The digits the program writes are read from the input as they are;
    // anything else goes the general way, through the decoded text.
    qint32 result = 0;
    if (DecimalDigitsOf(value.Raw.data(), value.Raw.size(), result))
        return result;
    return XmlIntegerOf(ValueString(value), value.Line);
}

int TXmlPullReader::Line() const { return LineAt(m_state->data, m_state->lexer.position()); }

qsizetype TXmlPullReader::NextMarkupAt() const { return m_state->lexer.nextMarkup(); }

std::vector<QByteArrayView> TXmlPullReader::OpenElements() const { return m_state->open; }

void TXmlPullReader::StartInside(qsizetype offset, const std::vector<QByteArrayView> &open)
{
    m_state->lexer.startAt(offset);
    m_state->open = open;
    m_name = QLatin1StringView();
    m_line = 0;
}

int TXmlPullReader::ContinueFrom(const TXmlPullReader &other)
{
    const TState &from = *other.m_state;
    const int first = m_state->lexer.lineOf(from.lexer.start());
    m_state->lexer.continueFrom(from.lexer, first - 1);
    m_state->open = from.open;
    if (other.m_line > 0) {
        m_name = other.m_name;
        m_line = other.m_line + first - 1;
    }
    return first;
}

// ---------------------------------------------------------------------------
// TXmlElement

TXmlElement *TXmlElement::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? Children[size_t(index)].get() : nullptr;
}

TXmlElement *TXmlElement::FindChild(QStringView name) const
{
    for (const auto &child : Children)
        if (child->Kind == xkElement && child->Name == name)
            return child.get();
    return nullptr;
}

TXmlElement *TXmlElement::FirstTextChild() const
{
    for (const auto &child : Children)
        if (child->Kind == xkText || child->Kind == xkCData)
            return child.get();
    return nullptr;
}

QString TXmlElement::AsString() const
{
    const TXmlElement *text = FirstTextChild();
    return text ? text->Value : QString();
}

qint32 TXmlElement::AsInteger() const
{
    const TXmlElement *text = FirstTextChild();
    return text ? XmlIntegerOf(text->Value, Line) : 0;
}

bool TXmlElement::AsBoolean() const { return FirstTextChild() ? AsInteger() != 0 : false; }

// ---------------------------------------------------------------------------
// TXmlParser

TXmlParser::TXmlParser() = default;
TXmlParser::~TXmlParser() = default;

void TXmlParser::Parse()
{
    m_root.reset();

    // The whole input is read through once before the tree is built, so
    // that bad markup anywhere is reported before the structure is looked
    // at.  Reading it twice is cheaper than keeping a list of tokens.
    const QStringView data(Data);
    Token t;
    for (Lexer check(data); check.next(t);) {
    }
    Lexer lexer(data);

    // The same few element names come back on every line: they share one
    // string each.
    QHash<QStringView, QString> names;
    auto nameOf = [&](const Token &tag) -> const QString & {
        const QStringView name = data.mid(tag.start, tag.length);
        auto it = names.find(name);
        if (it == names.end())
            it = names.insert(name, name.toString());
        return it.value();
    };

    auto root = std::make_unique<TXmlElement>(TXmlElement::xkRoot);
    std::vector<TXmlElement *> open{root.get()}; // the root, then the open elements
    while (lexer.next(t)) {
        TXmlElement *parent = open.back();
        switch (t.kind) {
        case TokenKind::StartTag: {
            if (int(open.size()) > MaxDepth)
                lexer.fail(QStringLiteral("Příliš hluboké vnoření elementů (nejvíce %1 úrovní)").arg(MaxDepth), t.offset);
            auto element = std::make_unique<TXmlElement>(TXmlElement::xkElement);
            element->Name = nameOf(t);
            element->Line = lexer.lineOf(t.offset);
            open.push_back(element.get());
            parent->Children.push_back(std::move(element));
            break;
        }
        case TokenKind::Text:
        case TokenKind::CData: {
            const bool text = t.kind == TokenKind::Text;
            auto value = std::make_unique<TXmlElement>(text ? TXmlElement::xkText : TXmlElement::xkCData);
            const QStringView raw = data.mid(t.start, t.length);
            value->Value = text ? UnescapeXmlText(raw) : raw.toString();
            parent->Children.push_back(std::move(value));
            break;
        }
        case TokenKind::EmptyTag:
        case TokenKind::Instruction:
            break;
        case TokenKind::EndTag: {
            const QStringView name = data.mid(t.start, t.length);
            if (open.size() == 1 || name != parent->Name)
                lexer.fail(QStringLiteral("Spatna koncovka, je %1, ma byt %2").arg(name, parent->Name), t.offset);
            open.pop_back();
            break;
        }
        }
    }
    // An element still open means the input was cut off.
    if (open.size() > 1)
        lexer.fail(QString::fromUtf8(kPrematureEnd), data.size());
    m_root = std::move(root);
}
