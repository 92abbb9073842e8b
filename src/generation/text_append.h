#pragma once
// AppendInPlace: out += text for the generator's output, which grows by
// hundreds of thousands of short pieces (a column name, ", ", a line
// break).  While the buffer is out's alone and has room, the characters
// are copied behind the text here, inline; anything else (a shared or
// borrowed buffer, a full one) is QString::append's business.

#include <QString>
#include <QStringView>
#include <cstring>

// True when text was appended here; false leaves out as it was.
inline bool AppendWithinRoom(QString &out, QStringView text)
{
    const qsizetype n = text.size();
    QString::DataPointer &d = out.data_ptr();
    if (n <= 0 || d.needsDetach() || d.freeSpaceAtEnd() < n)
        return false;
    char16_t *end = d.data() + d.size;
    // A text inside out's own characters lies before end: the copy does not
    // overlap it.
    std::memcpy(end, text.utf16(), size_t(n) * sizeof(char16_t));
    d.size += n;
    // The buffer has room for the terminator past its capacity.
    end[n] = u'\0';
    return true;
}

// Appends text to a text of many megabytes (the whole output of a large
// model) that has no room left: the buffer doubles, and its memory is
// marked for large pages where the system has them, since a page fault for
// every few kilobytes written costs more than the writing.  text may lie
// inside out.  False for a smaller text, or one whose buffer is not its
// alone; out is then as it was.
bool AppendGrowingLarge(QString &out, QStringView text);

// Makes room for chars characters in out when that is a large text (as
// AppendGrowingLarge would make it), so that it is written without growing:
// for an output whose size is known beforehand.  Leaves a smaller one alone.
void ReserveLarge(QString &out, qsizetype chars);

inline void AppendInPlace(QString &out, QStringView text)
{
    // Many pieces are empty ('' separators): nothing to call for.
    if (text.isEmpty())
        return;
    if (!AppendWithinRoom(out, text) && !AppendGrowingLarge(out, text))
        out.append(text);
}

// The same for a QString, which operator+= may share instead of copying.
inline void AppendInPlace(QString &out, const QString &text)
{
    // As operator+= does, but without the call: an empty text changes
    // nothing but a null out (which it makes empty).
    if (text.isEmpty() && !out.isNull())
        return;
    if (!AppendWithinRoom(out, text) && !AppendGrowingLarge(out, text))
        out += text;
}
