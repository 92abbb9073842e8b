#include "XmlTools.h"

#include "XmlParser.h"
#include "codepage.h"
#include "fontdata.h"

#include <algorithm>
#include <iterator>

namespace {

// IsCp1250Char without its call for the ASCII units, which the code page
// holds all of and which make up nearly every text the writers copy.
inline bool InCodePage(char16_t unit) { return unit < 0x80 || IsCp1250Char(unit); }

bool IsXmlBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

void AppendReference(QString &out, char32_t code)
{
    out += u"&#";
    out += QString::number(quint32(code));
    out += u';';
}

// Strictly the digits of one base, nothing else (no sign, no blanks).
bool ParseDigits(QStringView digits, int base, uint &value)
{
    if (digits.isEmpty())
        return false;
    value = 0;
    for (QChar c : digits) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return false;
        value = value * uint(base) + uint(digit); // few digits: no overflow
    }
    return true;
}

// The character a numeric reference names (the text between "&#" and ";"),
// or an empty text when it names none.
QString ReferencedChar(QStringView body)
{
    uint code = 0;
    const bool hex = body.startsWith(u'x') || body.startsWith(u'X');
    if (!ParseDigits(hex ? body.mid(1) : body, hex ? 16 : 10, code) || code == 0 || code > 0x10FFFF)
        return {};
    if (code < 0x10000) // the writer names a lone surrogate by its unit too
        return QString(QChar(char16_t(code)));
    const char32_t wide = code;
    return QString::fromUcs4(&wide, 1);
}

struct NamedEntity
{
    QStringView name;
    QChar value;
};

const NamedEntity kEntities[] = {
    {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"apos", u'\''}, {u"quote", u'"'},
};

// The longest entity body worth looking at: a numeric reference of the
// largest code point ("&#1114111;") fits.
constexpr qsizetype kMaxEntityBody = 10;

} // namespace

QString EscapeXmlText(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; continue;
        case u'<': out += u"&lt;"; continue;
        case u'>': out += u"&gt;"; continue;
        default: break;
        }
        if (InCodePage(c.unicode())) {
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendReference(out, QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            AppendReference(out, c.unicode());
        }
    }
    if (!out.isEmpty() && std::all_of(out.cbegin(), out.cend(), IsXmlBlank)) {
        const char32_t first = out[0].unicode();
        out.remove(0, 1);
        QString reference;
        AppendReference(reference, first);
        out.prepend(reference);
    }
    return out;
}

QString UnescapeXmlText(QStringView text)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype done = 0; // text before this is in out
    while (amp >= 0) {
        out += text.mid(done, amp - done);
        done = amp + 1; // an "&" that starts no entity is kept as it is
        const qsizetype semi = text.mid(amp + 1, kMaxEntityBody + 1).indexOf(u';');
        if (semi > 0) {
            const QStringView body = text.mid(amp + 1, semi);
            QString decoded;
            if (body.startsWith(u'#')) {
                decoded = ReferencedChar(body.mid(1));
            } else {
                for (const NamedEntity &entity : kEntities)
                    if (body.compare(entity.name, Qt::CaseInsensitive) == 0) {
                        decoded = entity.value;
                        break;
                    }
            }
            if (!decoded.isEmpty()) {
                out += decoded;
                done = amp + semi + 2;
            } else {
                out += u'&';
            }
        } else {
            out += u'&';
        }
        amp = text.indexOf(u'&', done);
    }
    out += text.mid(done);
    return out;
}

TXmlOutput *&CurrentXmlOutput()
{
    thread_local TXmlOutput *output = nullptr;
    return output;
}

namespace {

// The characters a text may keep as they are inside an element.
bool IsPlainXmlText(QStringView text)
{
    const auto &plain = [](QChar c) {
        return c != u'&' && c != u'<' && c != u'>' && InCodePage(c.unicode());
    };
    return std::all_of(text.begin(), text.end(), plain) && !std::all_of(text.begin(), text.end(), IsXmlBlank);
}

// The decimal digits of value, written backwards from end; returns where
// they start.
char16_t *DecimalText(qint32 value, char16_t *end)
{
    char16_t *at = end;
    quint32 magnitude = value < 0 ? 0u - quint32(value) : quint32(value);
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--at = u'-';
    return at;
}

} // namespace

void TXmlText::Grow(qsizetype n)
{
    const qsizetype used = size();
    const qsizetype capacity = qMax(qMax(2 * (m_end - m_begin), used + n), qsizetype(64));
    m_text.resize(capacity);  // keeps the units written; the rest is not initialised
    m_begin = reinterpret_cast<char16_t *>(m_text.data());
    m_at = m_begin + used;
    m_end = m_begin + m_text.size();
}

QString TXmlText::TakeString()
{
    m_text.truncate(size());
    m_begin = m_at = m_end = nullptr;
    return std::move(m_text);
}

namespace {

char16_t *Put(char16_t *at, QStringView text) { return std::copy_n(text.utf16(), text.size(), at); }

char16_t *PutOpenTag(char16_t *at, QStringView name)
{
    *at++ = u'<';
    at = Put(at, name);
    *at++ = u'>';
    return at;
}

char16_t *PutCloseTag(char16_t *at, QStringView name)
{
    *at++ = u'<';
    *at++ = u'/';
    at = Put(at, name);
    *at++ = u'>';
    return at;
}

// "<name>" and "</name>" around value.
constexpr qsizetype TagsSize(QStringView name) { return 2 * name.size() + 5; }

char16_t *Put(char16_t *at, QLatin1StringView text)
{
    for (const char c : text)
        *at++ = char16_t(uchar(c));
    return at;
}

template <class Name> void PutTagLine(TXmlText &out, Name name, bool close)
{
    char16_t *at = out.Room(name.size() + 5);
    *at++ = u'<';
    if (close)
        *at++ = u'/';
    at = Put(at, name);
    *at++ = u'>';
    *at++ = u'\r';
    *at++ = u'\n';
    out.Commit(at);
}

} // namespace

void AppendXmlTagLine(TXmlText &out, QStringView name, bool close) { PutTagLine(out, name, close); }

void AppendXmlTagLine(TXmlText &out, QLatin1StringView name, bool close) { PutTagLine(out, name, close); }

void AppendXmlElement(TXmlText &out, QStringView name, QStringView value)
{
    char16_t *at = out.Room(TagsSize(name) + value.size());
    at = PutOpenTag(at, name);
    at = Put(at, value);
    out.Commit(PutCloseTag(at, name));
}

void AppendXmlElementEscaped(TXmlText &out, QStringView name, QStringView text)
{
    // Most texts need no escape: they are copied and checked in one pass,
    // and only a text that needs one is written again, escaped.
    const qsizetype before = out.size();
    char16_t *at = PutOpenTag(out.Room(TagsSize(name) + text.size()), name);
    bool plain = true, blank = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'>' || !InCodePage(u)) {
            plain = false;
            break;
        }
        blank = blank && IsXmlBlank(c);
        *at++ = u;
    }
    // A text of blanks only is escaped (its first blank as a reference);
    // an empty one has nothing to escape.
    if (plain && (!blank || text.isEmpty())) {
        out.Commit(PutCloseTag(at, name));
        return;
    }
    out.Truncate(before);
    AppendXmlElement(out, name, EscapeXmlText(text));
}

void AppendXmlInteger(TXmlText &out, QStringView name, qint32 value)
{
    // The digits are written in their place, counted first: an integer
    // field is the commonest line of a model file.
    qsizetype n = value < 0 ? 2 : 1;
    for (quint32 rest = value < 0 ? 0u - quint32(value) : quint32(value); rest >= 10; rest /= 10)
        ++n;
    char16_t *at = PutOpenTag(out.Room(TagsSize(name) + n), name) + n;
    DecimalText(value, at);
    out.Commit(PutCloseTag(at, name));
}

void AppendXmlCData(TXmlText &out, QStringView name, QStringView text)
{
    // The text is copied while it is checked: "]]>" or a character
    // windows-1250 cannot hold sends it the escaped way instead.
    static constexpr QStringView open = u"<![CDATA[", close = u"]]>";
    const qsizetype before = out.size();
    char16_t *at = Put(PutOpenTag(out.Room(TagsSize(name) + open.size() + text.size() + close.size()), name), open);
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = from[i];
        if (!InCodePage(u) || (u == u'>' && i >= 2 && from[i - 1] == u']' && from[i - 2] == u']')) {
            out.Truncate(before);
            AppendXmlElement(out, name, EscapeXmlText(text));
            return;
        }
        *at++ = u;
    }
    out.Commit(PutCloseTag(Put(at, close), name));
}

void AppendXmlPoint(TXmlText &out, QStringView name, QPoint point)
{
    char16_t x[12], y[12];
    const QStringView xs(DecimalText(point.x(), x + 12), x + 12), ys(DecimalText(point.y(), y + 12), y + 12);
    char16_t *at = out.Room(TagsSize(name) + xs.size() + ys.size() + 2 * TagsSize(u"X"));
    at = PutOpenTag(at, name);
    at = PutCloseTag(Put(PutOpenTag(at, u"X"), xs), u"X");
    at = PutCloseTag(Put(PutOpenTag(at, u"Y"), ys), u"Y");
    out.Commit(PutCloseTag(at, name));
}

QString FormatXmlElement(QStringView name, QStringView value)
{
    TXmlText out(TagsSize(name) + value.size());
    AppendXmlElement(out, name, value);
    return out.TakeString();
}

QString FormatXmlElementEscaped(QStringView name, QStringView text)
{
    if (IsPlainXmlText(text))
        return FormatXmlElement(name, text);
    return FormatXmlElement(name, EscapeXmlText(text));
}

QString FormatXmlInteger(QStringView name, qint32 value)
{
    // The digits are written in place: an integer field is the commonest
    // line of a model file.
    char16_t digits[12];
    char16_t *end = digits + std::size(digits);
    return FormatXmlElement(name, QStringView(DecimalText(value, end), end));
}

QString FormatXmlBoolean(QStringView name, bool value) { return FormatXmlElement(name, value ? u"1" : u"0"); }

QString FormatXmlCData(QStringView text)
{
    if (text.contains(u"]]>") || FindNonCp1250Char(text) >= 0)
        return EscapeXmlText(text);
    QString out;
    out.reserve(text.size() + 12);
    out += u"<![CDATA[";
    out += text;
    out += u"]]>";
    return out;
}

QString FormatXmlPoint(QStringView name, QPoint point)
{
    TXmlText out;
    AppendXmlPoint(out, name, point);
    return out.TakeString();
}

QString FormatXmlFont(const TFont &font)
{
    const QString value = FormatXmlElementEscaped(u"NAME", font.Name) + FormatXmlInteger(u"SIZE", font.Size)
                          + FormatXmlInteger(u"CHARSET", font.Charset)
                          + FormatXmlBoolean(u"BOLD", font.hasStyle(TFont::fsBold))
                          + FormatXmlBoolean(u"ITALIC", font.hasStyle(TFont::fsItalic))
                          + FormatXmlBoolean(u"UNDERLINE", font.hasStyle(TFont::fsUnderline))
                          + FormatXmlBoolean(u"STRIKEOUT", font.hasStyle(TFont::fsStrikeOut));
    return FormatXmlElement(u"FONT", value);
}

QString FormatXmlDateTime(QStringView name, TDateTime value)
{
    return FormatXmlElement(name, FormatXmlElement(u"DATE", FormatFixedDate(value))
                                      + FormatXmlElement(u"TIME", FormatFixedTime(value)));
}

void ReadXmlPoint(const TXmlElement &element, QPoint &point)
{
    if (const TXmlElement *x = element.FindChild(u"X"))
        point.setX(x->AsInteger());
    if (const TXmlElement *y = element.FindChild(u"Y"))
        point.setY(y->AsInteger());
}

void ReadXmlPointPulled(TXmlPullReader &reader, QPoint &point)
{
    bool x = false, y = false;
    while (reader.NextElement()) {
        const QLatin1StringView name = reader.Name();
        if (!x && name == QLatin1StringView("X")) {
            x = true;
            point.setX(reader.ValueInteger(reader.ReadValue()));
        } else if (!y && name == QLatin1StringView("Y")) {
            y = true;
            point.setY(reader.ValueInteger(reader.ReadValue()));
        } else {
            reader.SkipElement();
        }
    }
}

void ReadXmlFont(const TXmlElement &element, TFont &font)
{
    static const struct
    {
        QStringView name;
        quint8 bit;
    } kStyles[] = {
        {u"BOLD", TFont::fsBold},
        {u"ITALIC", TFont::fsItalic},
        {u"UNDERLINE", TFont::fsUnderline},
        {u"STRIKEOUT", TFont::fsStrikeOut},
    };
    font.Style = 0;
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (child->Name == u"NAME")
            font.Name = child->AsString();
        else if (child->Name == u"SIZE")
            font.Size = child->AsInteger();
        else if (child->Name == u"CHARSET")
            font.Charset = quint8(child->AsInteger());
        else
            for (const auto &style : kStyles)
                if (child->Name == style.name && child->AsInteger() != 0)
                    font.Style |= style.bit;
    }
}

TDateTime ReadXmlDateTime(const TXmlElement &element)
{
    const TXmlElement *dateElement = element.FindChild(u"DATE");
    const TXmlElement *timeElement = element.FindChild(u"TIME");
    TDateTime date = 0;
    TDateTime time = 0;
    if (!dateElement || !timeElement || !ParseFixedDate(dateElement->AsString(), date)
        || !ParseFixedTime(timeElement->AsString(), time))
        return 0;
    // Before 30 December 1899 the day count is negative but the time of day
    // still counts forward.
    return date < 0 ? date - time : date + time;
}
