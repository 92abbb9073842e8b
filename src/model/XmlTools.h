#pragma once
// Writing the program's XML files and reading their compound values.
//
// The files are plain text lines, one element per line, in a dialect that
// TXmlParser reads back: elements and text only, no attributes, no
// empty-element tags, no comments.  An element text is
// "<NAME>value</NAME>"; compound values nest their child elements on the
// same line.  Booleans are "1"/"0", integers decimal, dates "M/d/yyyy" and
// times "h:nn:ss" under every locale.
//
// Every value these helpers write reads back to itself: text is escaped
// ("&", "<", ">" and every character windows-1250 cannot hold, as a numeric
// character reference), and a CDATA section that could not hold its text is
// written escaped instead.

#include "datetime.h"

#include <QPoint>
#include <QStringList>
#include <QString>
#include <QStringView>

#include <algorithm>

class TXmlElement;
class TXmlPullReader;
struct TFont;

// A text the writers append to through a pointer: a document is made of
// many short pieces, and a call into QString for each of them (its size,
// its capacity, its sharing) costs more than copying the piece.  Room(n)
// gives n units at the end; the caller writes at most that many and hands
// back where it stopped.
class TXmlText
{
public:
    TXmlText() = default;
    explicit TXmlText(qsizetype capacity) { Grow(capacity); }
    TXmlText(const TXmlText &) = delete;
    TXmlText &operator=(const TXmlText &) = delete;

    qsizetype size() const { return m_at - m_begin; }
    bool isEmpty() const { return m_at == m_begin; }
    QStringView View() const { return QStringView(m_begin, m_at); }

    char16_t *Room(qsizetype n)
    {
        if (m_end - m_at < n)
            Grow(n);
        return m_at;
    }
    void Commit(char16_t *end) { m_at = end; }
    // Back to the first size units (size() at most); the capacity stays.
    void Truncate(qsizetype size) { m_at = m_begin + size; }
    void Append(QStringView text)
    {
        char16_t *at = Room(text.size());
        Commit(std::copy_n(text.utf16(), text.size(), at));
    }
    // The text written; this is empty afterwards.
    QString TakeString();

private:
    void Grow(qsizetype n);

    QString m_text;  // sized to the capacity: its end is m_end, not m_at
    char16_t *m_begin = nullptr, *m_at = nullptr, *m_end = nullptr;
};

// While a document is written (TModel::XmlDocumentBytes), its text goes to
// one buffer instead of a list of lines: a writer that has this output
// hands it the lines it holds so far (TakeLines keeps the order), then
// appends its own lines to Text, each ended by CR LF, and calls Written().
// Null otherwise: the writers then give their lines, as they always do.
class TXmlOutput
{
public:
    virtual ~TXmlOutput() = default;
    // The lines given earlier go to the text, in order; lines is emptied.
    virtual void TakeLines(QStringList &lines) = 0;
    // After appending to Text: a large text is encoded and emptied.
    virtual void Written() = 0;
    TXmlText Text;
};
// The output of this thread, or null.
TXmlOutput *&CurrentXmlOutput();

// The Append forms add to out what the Format forms return.
void AppendXmlElement(TXmlText &out, QStringView name, QStringView value);
void AppendXmlElementEscaped(TXmlText &out, QStringView name, QStringView text);
void AppendXmlInteger(TXmlText &out, QStringView name, qint32 value);
// CR LF, which ends every line of a document.
inline void AppendXmlLineEnd(TXmlText &out)
{
    char16_t *at = out.Room(2);
    at[0] = u'\r';
    at[1] = u'\n';
    out.Commit(at + 2);
}
// A line of a tag alone: "<name>" or, with close, "</name>"; CR LF ends it.
void AppendXmlTagLine(TXmlText &out, QStringView name, bool close = false);
void AppendXmlTagLine(TXmlText &out, QLatin1StringView name, bool close = false);
// FormatXmlElement(name, FormatXmlCData(text)) appended.
void AppendXmlCData(TXmlText &out, QStringView name, QStringView text);
void AppendXmlPoint(TXmlText &out, QStringView name, QPoint point);

// "<name>value</name>" with the value as it is: for values that are already
// element text (CDATA sections, nested elements, numbers).
QString FormatXmlElement(QStringView name, QStringView value);
// The same with the text escaped.
QString FormatXmlElementEscaped(QStringView name, QStringView text);
QString FormatXmlInteger(QStringView name, qint32 value);
// "1" or "0".
QString FormatXmlBoolean(QStringView name, bool value);
// "<![CDATA[text]]>" for long or multi-line texts, which callers wrap in
// FormatXmlElement.  A text that a CDATA section cannot carry (one holding
// "]]>", or a character windows-1250 cannot hold) is given escaped instead,
// which reads back to the same value.
QString FormatXmlCData(QStringView text);
// The element holding <X>..</X><Y>..</Y>.
QString FormatXmlPoint(QStringView name, QPoint point);
// "FONT" holding NAME, SIZE, CHARSET, BOLD, ITALIC, UNDERLINE, STRIKEOUT.
QString FormatXmlFont(const TFont &font);
// The element holding <DATE>M/d/yyyy</DATE><TIME>h:nn:ss</TIME>.
QString FormatXmlDateTime(QStringView name, TDateTime value);

// "&" to "&amp;", "<" to "&lt;", ">" to "&gt;", a character windows-1250
// cannot hold to "&#N;" (N its decimal code point).  Quotes stay as they
// are.  A text of blanks only gets its first blank as "&#N;" too, so that
// the reader, which drops blanks between tags, keeps it.
QString EscapeXmlText(QStringView text);
// Decodes each entity once, left to right: "&amp;", "&lt;", "&gt;",
// "&apos;" and "&quote;" (a double quote), names in any letter case, and the
// numeric references "&#N;" and "&#xH;".  Anything else after "&" (the
// six-character "&quot;" among them) stays as it is.
QString UnescapeXmlText(QStringView text);

// Sets X and Y from the child elements "X" and "Y"; a missing child leaves
// its coordinate unchanged.
void ReadXmlPoint(const TXmlElement &element, QPoint &point);
// The same for the element the reader has just moved into, read through
// its end tag without building it: the first "X" and the first "Y" count.
void ReadXmlPointPulled(TXmlPullReader &reader, QPoint &point);
// Clears the font's style, then takes the children in document order:
// NAME, SIZE, CHARSET, and BOLD, ITALIC, UNDERLINE, STRIKEOUT, which add
// their style when their integer value is nonzero.
void ReadXmlFont(const TXmlElement &element, TFont &font);
// The date of the child "DATE" plus the time of the child "TIME"; 0 when
// either is missing or does not convert.
TDateTime ReadXmlDateTime(const TXmlElement &element);
