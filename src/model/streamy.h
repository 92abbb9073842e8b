#pragma once
// The tagged binary stream of the model files: the memory stream in which a
// whole file is built or read, and the primitives every record is written
// in.  Everything is little-endian, with no alignment and no padding.
//
// Readers check every item, count and length against the bytes left: data
// that cannot have come from the writers (truncated, a negative or oversized
// count) raises EStreamError ("Soubor je poškozený: ...") with what was
// being read and where, and never reads past the end of the buffer.

#include "datetime.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstring>

class QFile;
class QIODevice;
struct TFont;

// A growable byte buffer with a read/write position.
class TLargeMemoryStream
{
public:
    TLargeMemoryStream() = default;

    qint64 size() const { return m_size; }
    qint64 position() const { return m_pos; }
    // Moves the position; it is kept within 0 .. size().
    void setPosition(qint64 position);
    qint64 bytesLeft() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    // Reserves room so that a file of this size is built without regrowing.
    void setCapacity(qint64 bytes);
    // Empties the stream (the capacity stays).
    void clear();

    // Copies up to n bytes from the position; returns how many it copied.
    qint64 read(void *target, qint64 n);
    // Writes n bytes at the position, growing the stream where needed.
    // A file is written as very many small items: the common case (room
    // left in the buffer) is a copy and two compares, inline.
    void write(const void *source, qint64 n)
    {
        if (n <= 0)
            return;
        const qint64 end = m_pos + n;
        if (end > m_data.size())
            grow(end);
        std::memcpy(m_data.data() + m_pos, source, size_t(n));
        m_pos = end;
        if (end > m_size)
            m_size = end;
    }
    // The bytes from the position on, for readers that decode in place
    // (at most bytesLeft() of them are valid).
    const char *current() const { return m_data.constData() + m_pos; }
    // The next n bytes, with the position moved past them, or null (and the
    // position kept) when fewer are left: the readers' common case inline.
    const char *take(qint64 n)
    {
        if (n > m_size - m_pos)
            return nullptr;
        const char *at = m_data.constData() + m_pos;
        m_pos += n;
        return at;
    }
    // Room for up to n bytes at the position, for writers that encode in
    // place; wrote(k) then keeps the first k of them.  Nothing counts as
    // written until then.
    char *room(qint64 n)
    {
        const qint64 end = m_pos + n;
        if (end > m_data.size())
            grow(end);
        return m_data.data() + m_pos;
    }
    void wrote(qint64 n)
    {
        m_pos += n;
        if (m_pos > m_size)
            m_size = m_pos;
    }

    // The whole content.
    const QByteArray &data() const;

    // Replace the content with everything the device or file holds and put
    // the position at 0.  EFileError when it cannot be read.
    void loadFromDevice(QIODevice &device);
    void loadFromFile(const QString &path);
    // Write the whole content out.  The file is replaced only once it has
    // been written completely.  EFileError when it cannot be written.
    void saveToDevice(QIODevice &device) const;
    void saveToFile(const QString &path) const;

private:
    // The buffer runs ahead of the content: its size is the room written
    // into so far, m_size how much of it the stream holds.  data() cuts it
    // to the content, which keeps its capacity.
    mutable QByteArray m_data;
    qint64 m_size = 0;
    qint64 m_pos = 0;

    void grow(qint64 end);
};

// Primitives.  Each reader consumes exactly the bytes of its item.
//
// The fixed-size ones are inline: a file is very many small items, and the
// call and the check around each one weighed more than the copy.

namespace StreamDetail {
// Raises the error of an item of n bytes that runs past the end.
[[noreturn]] void ItemCutOff(const TLargeMemoryStream &stream, qint64 n, const char *what);

// Encoded straight into the stream's room: a copy of a size the compiler
// knows, where write() would call memcpy for every item.
template <typename T> inline void WriteLE(TLargeMemoryStream &stream, T value)
{
    qToLittleEndian(value, stream.room(sizeof(T)));
    stream.wrote(sizeof(T));
}

template <typename T> inline T ReadLE(TLargeMemoryStream &stream, const char *what)
{
    const char *at = stream.take(sizeof(T));
    if (!at)
        ItemCutOff(stream, sizeof(T), what);
    return qFromLittleEndian<T>(at);
}
} // namespace StreamDetail

inline void WriteStreamInteger(TLargeMemoryStream &stream, qint32 value) { StreamDetail::WriteLE(stream, value); }
inline qint32 ReadStreamInteger(TLargeMemoryStream &stream)
{
    return StreamDetail::ReadLE<qint32>(stream, "celé číslo");
}

// A buffer of tens of megabytes that no one has written before is mapped by
// the kernel in one fault per 4 KiB page, which costs more than the bytes
// it then takes.  Asks for large pages for the whole large pages inside the
// buffer; only a hint, which the kernel may decline.
void AdviseLargePages(char *data, qint64 size);

// How many processors this program may run on (those the system lets it
// use, not all the machine has), at least 1.
int UsableProcessors();

// The C library's heap grows the memory of a thread other than the first
// a page at a time, and every step is a call to the system that holds up the
// other threads touching new memory: reading a large model on several
// threads spent more time there than reading.  Asks the heap to grow (and,
// when memory is freed, to keep) 64 MiB at a time.  Called once, when the
// program starts.
void GrowHeapInLargeSteps();

// The C library's heap takes large pages only when the program is started
// with the tunable that asks for them: without them opening a model of tens
// of thousands of entities took one page fault for every 4 KiB of its
// objects, more time than the reading, and every allocation missed the
// address cache.  When the tunable is missing and the system gives large
// pages on request, the program starts itself again (same file, same
// arguments) with the tunable added; the restarted program puts the
// environment back as it was, so that programs it starts inherit nothing.
// Nothing is restarted under a preloaded program (a memory checker or a
// profiler watches this process).  Called first thing in main; returns when
// there is nothing to do or the restart failed.
void RestartWithLargeHeapPages(char **argv);

// The tunables text with the heap's large pages asked for, keeping what is
// set already, or an empty text when nothing needs adding (the tunable is
// set already, whatever its value).
QByteArray TunablesWithLargeHeapPages(const QByteArray &current);

// The whole of a file open for reading, from its start, into one buffer of
// the file's size, and what it grew by while it was read.  A file of many
// megabytes is read in pieces on several threads at once: copying its pages
// out of the system's cache is then most of what reading it costs.  False,
// with the system's reason in error, when the file cannot be read.
bool ReadWholeFile(QFile &file, QByteArray &bytes, QString &error);

// A regular file's bytes mapped as the system keeps them, for as long as
// this lives: read where they are, they need neither fresh memory nor a
// copy.  Should another program cut the file short meanwhile, the pages it
// no longer has read as zeros instead of ending the program, and Cut()
// says so: what was read from them must then be thrown away.  Bytes() is
// null when the file is not mapped (not a regular file, empty, refused, or
// another mapped file is being read at the moment): it is then read.
class TMappedFile
{
public:
    explicit TMappedFile(const QFile &file);
    ~TMappedFile();
    TMappedFile(const TMappedFile &) = delete;
    TMappedFile &operator=(const TMappedFile &) = delete;

    const char *Bytes() const { return m_bytes; }
    qsizetype Size() const { return m_size; }
    bool Cut() const;

private:
    const char *m_bytes = nullptr;
    qsizetype m_size = 0;
};

// Text item: a 32-bit count N, then N windows-1250 bytes ending in a NUL
// (N = length + 1).  A NUL inside the text ends it.  The writer raises
// EEncodingError for a character windows-1250 cannot hold.  The reader
// takes the bytes up to the first NUL, or all N when there is none (older
// files stored a text of 10000 characters or more as its first 10000
// bytes without a NUL).
void WriteStreamString(TLargeMemoryStream &stream, const QString &text);
QString ReadStreamString(TLargeMemoryStream &stream);

// One byte: 0 false, 1 true; any nonzero byte reads as true.
inline void WriteStreamByte(TLargeMemoryStream &stream, quint8 value) { StreamDetail::WriteLE(stream, value); }
inline quint8 ReadStreamByte(TLargeMemoryStream &stream) { return StreamDetail::ReadLE<quint8>(stream, "bajt"); }

inline void WriteStreamBoolean(TLargeMemoryStream &stream, bool value) { WriteStreamByte(stream, value ? 1 : 0); }
inline bool ReadStreamBoolean(TLargeMemoryStream &stream)
{
    return StreamDetail::ReadLE<quint8>(stream, "logická hodnota") != 0;
}

// 16-bit unsigned: tags and kind codes.
inline void WriteStreamWord(TLargeMemoryStream &stream, quint16 value) { StreamDetail::WriteLE(stream, value); }
inline quint16 ReadStreamWord(TLargeMemoryStream &stream) { return StreamDetail::ReadLE<quint16>(stream, "značka"); }

// 8-byte IEEE 754 double.
inline void WriteStreamDouble(TLargeMemoryStream &stream, double value) { StreamDetail::WriteLE(stream, value); }
inline double ReadStreamDouble(TLargeMemoryStream &stream)
{
    return StreamDetail::ReadLE<double>(stream, "reálné číslo");
}

inline void WriteStreamDateTime(TLargeMemoryStream &stream, TDateTime value) { StreamDetail::WriteLE(stream, value); }
inline TDateTime ReadStreamDateTime(TLargeMemoryStream &stream)
{
    return StreamDetail::ReadLE<double>(stream, "datum a čas");
}

// A 32-bit count, then every line as a text item.  The reader empties the
// list first.
void WriteStreamStrings(TLargeMemoryStream &stream, const QStringList &lines);
void ReadStreamStrings(TLargeMemoryStream &stream, QStringList &lines);

// Name (text item), 32-bit size, style byte, charset byte.  The reader sets
// name, size, style and charset of the given font in that order.
void WriteStreamFont(TLargeMemoryStream &stream, const TFont &font);
void ReadStreamFont(TLargeMemoryStream &stream, TFont &font);
// The older form without the charset byte; the font keeps its charset.
void ReadStreamFontNoCharset(TLargeMemoryStream &stream, TFont &font);

// X then Y, 32-bit signed each.
void WriteStreamPoint(TLargeMemoryStream &stream, QPoint point);
QPoint ReadStreamPoint(TLargeMemoryStream &stream);

// 16 bytes in the GUID memory layout: Data1 32-bit, Data2 and Data3 16-bit
// (all little-endian), then the 8 bytes of Data4.
void WriteStreamGuid(TLargeMemoryStream &stream, const QUuid &guid);
QUuid ReadStreamGuid(TLargeMemoryStream &stream);

// A 32-bit count, then the points.  The reader appends to the list and does
// not empty it first.
void WriteStreamPointList(TLargeMemoryStream &stream, const QList<QPoint> &points);
void ReadStreamPointList(TLargeMemoryStream &stream, QList<QPoint> &points);
