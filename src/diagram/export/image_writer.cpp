#include "diagram/export/image_writer.h"

#include "model/errors.h"
#include "model/filetools.h"

#include <QHash>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

#include <jpeglib.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// The 16 colours of the classic 4-bit palette.
QList<QRgb> Palette16()
{
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Diagrams are flat areas of few colours: the nearest palette entry keeps
// them flat, where dithering would speckle every filled box.
constexpr Qt::ImageConversionFlags kFlat = Qt::ThresholdDither | Qt::AvoidDither;

// A band takes about this much memory in 32-bit pixels; with its packed
// copy and the encoder's buffers the whole export stays well under the
// limit we promise for pictures of any size.  Every band paints each line
// that crosses it from end to end (the painter clips a line's pixels, not
// its walk), so fewer, taller bands are much faster on large diagrams.
constexpr qint64 kBandBytes = qint64(32) << 20;
// The widest row one band can hold with some rows to spare.
constexpr qint64 kMaxWidth = qint64(4) << 20;
// libjpeg's own limit of a side.
constexpr qint64 kMaxJpegSide = 65500;
// PNG stores sides as 31-bit numbers.
constexpr qint64 kMaxPngSide = 0x7FFFFFFF;

void PutLE16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void PutLE32(QByteArray &b, quint32 v)
{
    PutLE16(b, quint16(v & 0xFFFF));
    PutLE16(b, quint16(v >> 16));
}
void PutBE32(QByteArray &b, quint32 v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// The 6 x 6 x 6 colour cube an 8-bit picture of more than 256 colours is
// reduced to, each pixel to its nearest step (no dithering), as an image
// conversion of the whole picture does.
int CubeIndex(QRgb c)
{
    const auto step = [](int v) { return (v * 5 + 127) / 255; };
    return (step(qRed(c)) * 6 + step(qGreen(c))) * 6 + step(qBlue(c));
}
QList<QRgb> CubePalette()
{
    QList<QRgb> palette(256, 0);
    for (int r = 0; r <= 5; ++r)
        for (int g = 0; g <= 5; ++g)
            for (int b = 0; b <= 5; ++b)
                palette[(r * 6 + g) * 6 + b] = 0xFF000000u | qRgb(r * 255 / 5, g * 255 / 5, b * 255 / 5);
    return palette;
}

// A failed write of the file: its message already names the file.
class EImageFileError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// The file as it is written, piece by piece, through a save file: the old
// file stays until the last piece is on the disk.
class TStreamFile
{
public:
    TStreamFile(const QString &fileName, qint64 expected) : m_file(fileName), m_name(fileName), m_expected(expected)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            throw EImageFileError(
                QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(fileName, m_file.errorString()));
    }
    void Write(const char *data, qint64 size)
    {
        qint64 left = size;
        while (left > 0) {
            const ssize_t n = ::write(m_file.handle(), data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                Fail(n < 0 ? errno : ENOSPC, size);
            data += n;
            left -= n;
            m_written += n;
        }
    }
    void Write(const QByteArray &bytes) { Write(bytes.constData(), bytes.size()); }
    void Commit()
    {
        if (::fsync(m_file.handle()) != 0 && errno != EINVAL && errno != EROFS)
            Fail(errno, 0);
        if (!m_file.commit())
            throw EImageFileError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(m_name, m_file.errorString()));
    }

private:
    [[noreturn]] void Fail(int error, qint64 piece)
    {
        const qint64 needed = qMax(m_expected, m_written + piece);
        m_file.cancelWriting();
        throw EImageFileError(
            QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(m_name, FileFailureCause(m_name, error, needed)));
    }

    QSaveFile m_file;
    QString m_name;
    qint64 m_expected;
    qint64 m_written = 0;
};

qsizetype PageBytes()
{
    static const qsizetype page = qMax<qsizetype>(qsizetype(::sysconf(_SC_PAGESIZE)), 64);
    return page;
}

qsizetype RoundUp(qsizetype bytes, qsizetype unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// The system moves the memory of a band to the next band's rows fastest in
// whole blocks of page tables (2 MiB on the common machines): a band that
// begins and ends on such a block is written without the system touching
// its pages again.
constexpr qsizetype kMoveBlock = qsizetype(2) << 20;

struct TBandLayout
{
    qsizetype Stride; // bytes of one stored row: whole pages
    int Rows;         // rows of a band: whole blocks where a band can hold them
};

TBandLayout BandLayout(int width)
{
    const qsizetype page = PageBytes();
    const qsizetype pagesPerBlock = qMax<qsizetype>(1, kMoveBlock / page);
    const qsizetype rowPages = RoundUp(4 * qsizetype(qMax(width, 1)), page) / page;
    const auto rowsOf = [](qsizetype stride) { return qMax<qsizetype>(1, kBandBytes / stride); };
    // Rows padded to an even number of pages share more factors with a
    // block, so fewer of them make a band of whole blocks; the padding stops
    // where such a band fits the band's memory.
    qsizetype unit = 1;
    while (unit < pagesPerBlock && pagesPerBlock / unit * RoundUp(rowPages, unit) * page > kBandBytes)
        unit *= 2;
    const qsizetype pages = RoundUp(rowPages, unit);
    const qsizetype blockRows = pagesPerBlock / std::gcd(pages, pagesPerBlock);
    qsizetype rows = rowsOf(pages * page);
    TBandLayout layout{pages * page, int(qMin<qsizetype>(rows / blockRows * blockRows, INT_MAX))};
    // Bands much lower than the memory allows would cost more painting
    // than the whole blocks save: then rows of whole pages, moved page by page.
    if (rows < blockRows || layout.Rows < rowsOf(rowPages * page) * 3 / 4)
        layout = {rowPages * page, int(qMin<qsizetype>(rowsOf(rowPages * page), INT_MAX))};
    return layout;
}

// The whole picture as address space only: the rows of one band are filled
// and painted, and the band's memory moves on under the next band's rows
// once written, so the memory taken is that of a band whatever the
// picture's size, and the system neither hands out nor clears new pages
// for every band.
class TVirtualPicture
{
public:
    explicit TVirtualPicture(QSize size) : m_size(size), m_bytesPerLine(BandLayout(size.width()).Stride)
    {
        // The rows begin on a block of page tables, so that bands of whole
        // blocks move as such.
        m_mapped = m_bytesPerLine * size.height() + kMoveBlock;
        void *data = ::mmap(nullptr, size_t(m_mapped), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                            -1, 0);
        if (data == MAP_FAILED)
            throw EBrindleError(
                QStringLiteral("Obrázek %1 × %2 bodů se nevejde do paměti.").arg(size.width()).arg(size.height()));
        m_mapping = static_cast<uchar *>(data);
        m_data = m_mapping + (RoundUp(qsizetype(quintptr(m_mapping)), kMoveBlock) - qsizetype(quintptr(m_mapping)));
        m_image = QImage(m_data, size.width(), size.height(), m_bytesPerLine, QImage::Format_RGB32);
        if (m_image.isNull()) {
            ::munmap(m_mapping, size_t(m_mapped));
            throw EBrindleError(
                QStringLiteral("Obrázek %1 × %2 bodů se nevejde do paměti.").arg(size.width()).arg(size.height()));
        }
    }
    ~TVirtualPicture()
    {
        m_image = QImage();
        ::munmap(m_mapping, size_t(m_mapped));
    }
    TVirtualPicture(const TVirtualPicture &) = delete;
    TVirtualPicture &operator=(const TVirtualPicture &) = delete;

    // The rows painted white, then by paintBand; a view of them.
    QImage Paint(const TPaintBand &paintBand, const QRect &rows)
    {
        TakeMemory(rows.top() * m_bytesPerLine, (qsizetype(rows.bottom()) + 1) * m_bytesPerLine);
        for (int y = rows.top(); y <= rows.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb *>(m_data + y * m_bytesPerLine), m_size.width(), 0xFFFFFFFFu);
        paintBand(m_image, rows);
        return QImage(m_data + rows.top() * m_bytesPerLine, m_size.width(), rows.height(), m_bytesPerLine,
                      QImage::Format_RGB32);
    }

private:
    // Gives the rows at bytes [from, to) the memory of the band painted
    // last: its pages move there as they are (rows are whole pages, so bands
    // share none), and the place they left keeps its address space, so the
    // picture stays one readable range.  Should the move fail, the old
    // band's pages go back to the system and the new rows take fresh ones.
    void TakeMemory(qsizetype from, qsizetype to)
    {
        const qsizetype oldFrom = m_residentFrom;
        const qsizetype oldTo = m_residentTo;
        m_residentFrom = from;
        m_residentTo = to;
        if (oldTo <= oldFrom || oldFrom == from)
            return;
        if (::mremap(m_data + oldFrom, size_t(oldTo - oldFrom), size_t(to - from), MREMAP_MAYMOVE | MREMAP_FIXED,
                     m_data + from) == MAP_FAILED) {
            ::madvise(m_data + oldFrom, size_t(oldTo - oldFrom), MADV_DONTNEED);
            return;
        }
        if (::mmap(m_data + oldFrom, size_t(oldTo - oldFrom), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) == MAP_FAILED)
            throw EBrindleError(
                QStringLiteral("Obrázek %1 × %2 bodů se nevejde do paměti.").arg(m_size.width()).arg(m_size.height()));
    }

    QSize m_size;
    qsizetype m_bytesPerLine;
    uchar *m_mapping = nullptr;
    qsizetype m_mapped = 0;
    uchar *m_data = nullptr;
    QImage m_image;
    // The bytes of the band painted last.
    qsizetype m_residentFrom = 0;
    qsizetype m_residentTo = 0;
};

// Makes the stored depth of one band; the 8-bit palette is the whole
// picture's, found before the first band is written.
class TDepthReducer
{
public:
    TDepthReducer(int bits, const QList<QRgb> &exact8) : m_bits(bits)
    {
        if (bits == 8) {
            m_cube = exact8.size() > 256;
            m_palette8 = m_cube ? CubePalette() : exact8;
        }
    }
    QImage Reduce(const QImage &band) const
    {
        if (m_bits != 8)
            return ReduceToDepth(band, m_bits);
        if (!m_cube)
            return band.convertToFormat(QImage::Format_Indexed8, m_palette8, kFlat);
        QImage out(band.size(), QImage::Format_Indexed8);
        out.setColorTable(m_palette8);
        for (int y = 0; y < band.height(); ++y) {
            const QRgb *s = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            uchar *d = out.scanLine(y);
            for (int x = 0; x < band.width(); ++x)
                d[x] = uchar(CubeIndex(s[x]));
        }
        return out;
    }

private:
    int m_bits;
    bool m_cube = false;
    QList<QRgb> m_palette8;
};

class TBandEncoder
{
public:
    virtual ~TBandEncoder() = default;
    // BMP stores its rows bottom-up: its bands come last first.
    virtual bool BottomUp() const { return false; }
    virtual void Band(const QImage &reduced) = 0;
    virtual void Finish() = 0;
};

// ---- BMP ----------------------------------------------------------------------

class TBmpEncoder : public TBandEncoder
{
public:
    TBmpEncoder(TStreamFile &out, QSize size, int bits) : m_out(out), m_w(size.width()), m_h(size.height()), m_bits(bits)
    {
        m_rowBytes = ((qint64(m_w) * bits + 31) / 32) * 4;
        m_row = QByteArray(int(m_rowBytes), '\0');
    }
    static qint64 FileSize(QSize size, int bits)
    {
        const qint64 rowBytes = ((qint64(size.width()) * bits + 31) / 32) * 4;
        return 14 + 40 + 4 * (bits <= 8 ? (1 << bits) : 0) + rowBytes * size.height();
    }
    bool BottomUp() const override { return true; }
    void Band(const QImage &image) override
    {
        if (!m_headerDone)
            Header(image.colorTable());
        for (int y = image.height() - 1; y >= 0; --y) {
            m_row.fill('\0');
            auto *d = reinterpret_cast<uchar *>(m_row.data());
            const uchar *s = image.constScanLine(y);
            switch (m_bits) {
            case 1:
                // Format_Mono is already packed most significant bit first.
                std::memcpy(d, s, size_t((m_w + 7) / 8));
                break;
            case 4:
                for (int x = 0; x < m_w; ++x)
                    d[x / 2] |= uchar((s[x] & 0x0F) << ((x % 2) ? 0 : 4));
                break;
            case 8: std::memcpy(d, s, size_t(m_w)); break;
            case 16:
                for (int x = 0; x < m_w; ++x) {
                    const quint16 v = reinterpret_cast<const quint16 *>(s)[x] & 0x7FFF;
                    d[2 * x] = uchar(v & 0xFF);
                    d[2 * x + 1] = uchar(v >> 8);
                }
                break;
            case 24:
                for (int x = 0; x < m_w; ++x) {
                    d[3 * x] = s[3 * x + 2];
                    d[3 * x + 1] = s[3 * x + 1];
                    d[3 * x + 2] = s[3 * x];
                }
                break;
            default:
                for (int x = 0; x < m_w; ++x) {
                    const QRgb c = reinterpret_cast<const QRgb *>(s)[x];
                    d[4 * x] = uchar(qBlue(c));
                    d[4 * x + 1] = uchar(qGreen(c));
                    d[4 * x + 2] = uchar(qRed(c));
                    d[4 * x + 3] = 0;
                }
            }
            m_out.Write(m_row);
        }
    }
    void Finish() override {}

private:
    void Header(const QList<QRgb> &palette)
    {
        m_headerDone = true;
        const int paletteEntries = m_bits <= 8 ? (1 << m_bits) : 0;
        const qint64 offset = 14 + 40 + 4 * paletteEntries;
        QByteArray out;
        out.append("BM");
        PutLE32(out, quint32(FileSize({m_w, m_h}, m_bits)));
        PutLE32(out, 0);
        PutLE32(out, quint32(offset));
        PutLE32(out, 40);
        PutLE32(out, quint32(m_w));
        PutLE32(out, quint32(m_h)); // positive: rows bottom-up
        PutLE16(out, 1);
        PutLE16(out, quint16(m_bits));
        PutLE32(out, 0); // BI_RGB; 16 bits are then 5-5-5
        PutLE32(out, quint32(m_rowBytes * m_h));
        PutLE32(out, 2835); // 72 dpi
        PutLE32(out, 2835);
        PutLE32(out, quint32(paletteEntries));
        PutLE32(out, 0);
        for (int i = 0; i < paletteEntries; ++i) {
            const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
            out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
        }
        m_out.Write(out);
    }

    TStreamFile &m_out;
    int m_w;
    int m_h;
    int m_bits;
    qint64 m_rowBytes = 0;
    QByteArray m_row;
    bool m_headerDone = false;
};

// ---- PNG ----------------------------------------------------------------------

// Rows unfiltered and deflated at the fastest level as they are packed:
// the flat areas of a diagram need no filter to pack well, and trying every
// filter on every row of a picture of tens of megapixels costs more than
// painting it.
class TPngEncoder : public TBandEncoder
{
public:
    TPngEncoder(TStreamFile &out, QSize size, int bits) : m_out(out), m_w(size.width()), m_h(size.height()), m_bits(bits)
    {
        if (deflateInit(&m_z, 1) != Z_OK)
            throw EBrindleError(QStringLiteral("Komprese obrázku se nezdařila."));
        m_zOpen = true;
        m_chunk = QByteArray(kChunkSize, Qt::Uninitialized);
        const qint64 rowBytes = bits == 32 ? 4 * qint64(m_w) : bits == 24 ? 3 * qint64(m_w) : (qint64(m_w) * bits + 7) / 8;
        m_row = QByteArray(1 + rowBytes, '\0'); // filter byte 0: none
    }
    ~TPngEncoder() override
    {
        if (m_zOpen)
            deflateEnd(&m_z);
    }
    void Band(const QImage &image) override
    {
        if (!m_headerDone)
            Header(image.colorTable());
        for (int y = 0; y < image.height(); ++y) {
            auto *d = reinterpret_cast<uchar *>(m_row.data()) + 1;
            const uchar *s = image.constScanLine(y);
            switch (m_bits) {
            case 1: std::memcpy(d, s, size_t((m_w + 7) / 8)); break;
            case 4:
                std::memset(d, 0, size_t((m_w + 1) / 2));
                for (int x = 0; x < m_w; ++x)
                    d[x / 2] |= uchar((s[x] & 0x0F) << ((x % 2) ? 0 : 4));
                break;
            case 8: std::memcpy(d, s, size_t(m_w)); break;
            case 24: std::memcpy(d, s, size_t(3 * m_w)); break; // RGB888 is R, G, B in bytes
            default:
                for (int x = 0; x < m_w; ++x) {
                    const QRgb c = reinterpret_cast<const QRgb *>(s)[x];
                    d[4 * x] = uchar(qRed(c));
                    d[4 * x + 1] = uchar(qGreen(c));
                    d[4 * x + 2] = uchar(qBlue(c));
                    d[4 * x + 3] = 0xFF;
                }
            }
            m_z.next_in = reinterpret_cast<Bytef *>(m_row.data());
            m_z.avail_in = uInt(m_row.size());
            Pump(Z_NO_FLUSH);
        }
    }
    void Finish() override
    {
        Pump(Z_FINISH);
        Chunk("IEND", {});
    }

private:
    static constexpr int kChunkSize = 1 << 18;

    void Header(const QList<QRgb> &palette)
    {
        m_headerDone = true;
        m_out.Write(QByteArray("\x89PNG\r\n\x1a\n", 8));
        QByteArray header;
        PutBE32(header, quint32(m_w));
        PutBE32(header, quint32(m_h));
        const bool indexed = m_bits <= 8;
        header.append(char(indexed ? m_bits : 8)).append(char(indexed ? 3 : m_bits == 32 ? 6 : 2));
        header.append(char(0)).append(char(0)).append(char(0));
        Chunk("IHDR", header);
        if (indexed) {
            QByteArray entries;
            const int count = qMin(int(palette.size()), 1 << m_bits);
            for (int i = 0; i < count; ++i)
                entries.append(char(qRed(palette[i]))).append(char(qGreen(palette[i]))).append(char(qBlue(palette[i])));
            if (entries.isEmpty())
                entries = QByteArray(3, '\0');
            Chunk("PLTE", entries);
        }
    }
    void Chunk(const char *type, const QByteArray &data)
    {
        QByteArray head;
        PutBE32(head, quint32(data.size()));
        head.append(type, 4);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef *>(type), 4);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
        QByteArray tail;
        PutBE32(tail, quint32(crc));
        m_out.Write(head);
        m_out.Write(data);
        m_out.Write(tail);
    }
    void Pump(int flush)
    {
        int rc;
        do {
            m_z.next_out = reinterpret_cast<Bytef *>(m_chunk.data());
            m_z.avail_out = uInt(kChunkSize);
            rc = deflate(&m_z, flush);
            if (rc == Z_STREAM_ERROR)
                throw EBrindleError(QStringLiteral("Komprese obrázku se nezdařila."));
            const int produced = kChunkSize - int(m_z.avail_out);
            if (produced > 0)
                Chunk("IDAT", QByteArray::fromRawData(m_chunk.constData(), produced));
        } while (m_z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }

    TStreamFile &m_out;
    int m_w;
    int m_h;
    int m_bits;
    z_stream m_z{};
    bool m_zOpen = false;
    QByteArray m_chunk;
    QByteArray m_row;
    bool m_headerDone = false;
};

// ---- JPEG ---------------------------------------------------------------------

// The library reports errors by a jump out of its own frames; every call
// into it sits alone behind a setjmp, so no object of ours is skipped.
struct TJpegError
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct TJpegDestination
{
    jpeg_destination_mgr mgr;
    TStreamFile *out;
    JOCTET buffer[1 << 16];
    // A write failure, kept to be raised once out of the library.
    std::unique_ptr<EImageFileError> failure;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<TJpegError *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}
void JpegNoMessage(j_common_ptr) {}

void JpegInitDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<TJpegDestination *>(cinfo->dest);
    dest->mgr.next_output_byte = dest->buffer;
    dest->mgr.free_in_buffer = sizeof dest->buffer;
}
bool JpegFlush(j_compress_ptr cinfo, size_t bytes)
{
    auto *dest = reinterpret_cast<TJpegDestination *>(cinfo->dest);
    try {
        dest->out->Write(reinterpret_cast<const char *>(dest->buffer), qint64(bytes));
    } catch (const EImageFileError &e) {
        dest->failure = std::make_unique<EImageFileError>(e);
        return false;
    }
    return true;
}
boolean JpegEmptyBuffer(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<TJpegDestination *>(cinfo->dest);
    if (!JpegFlush(cinfo, sizeof dest->buffer))
        JpegErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
    dest->mgr.next_output_byte = dest->buffer;
    dest->mgr.free_in_buffer = sizeof dest->buffer;
    return TRUE;
}
void JpegTermDestination(j_compress_ptr cinfo)
{
    auto *dest = reinterpret_cast<TJpegDestination *>(cinfo->dest);
    if (!JpegFlush(cinfo, sizeof dest->buffer - dest->mgr.free_in_buffer))
        JpegErrorExit(reinterpret_cast<j_common_ptr>(cinfo));
}

// The same settings as the image writer of the toolkit the pictures were
// first written with: its defaults at the chosen quality, no optimised
// tables, baseline, so a picture decodes to the same pixels as before.
class TJpegEncoder : public TBandEncoder
{
public:
    TJpegEncoder(TStreamFile &out, QSize size, int quality, bool grayscale) : m_grayscale(grayscale)
    {
        m_dest = std::make_unique<TJpegDestination>();
        m_dest->out = &out;
        m_dest->mgr.init_destination = JpegInitDestination;
        m_dest->mgr.empty_output_buffer = JpegEmptyBuffer;
        m_dest->mgr.term_destination = JpegTermDestination;
        m_cinfo.err = jpeg_std_error(&m_err.mgr);
        m_err.mgr.error_exit = JpegErrorExit;
        m_err.mgr.output_message = JpegNoMessage;
        if (setjmp(m_err.jump))
            Raise();
        jpeg_create_compress(&m_cinfo);
        m_created = true;
        m_cinfo.dest = &m_dest->mgr;
        m_cinfo.image_width = JDIMENSION(size.width());
        m_cinfo.image_height = JDIMENSION(size.height());
        m_cinfo.input_components = grayscale ? 1 : 3;
        m_cinfo.in_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
        if (setjmp(m_err.jump))
            Raise();
        jpeg_set_defaults(&m_cinfo);
        m_cinfo.density_unit = 1; // dots per inch
        m_cinfo.X_density = 96;
        m_cinfo.Y_density = 96;
        jpeg_set_quality(&m_cinfo, quality, TRUE);
        m_cinfo.optimize_coding = FALSE;
        jpeg_start_compress(&m_cinfo, TRUE);
    }
    ~TJpegEncoder() override
    {
        if (m_created)
            jpeg_destroy_compress(&m_cinfo);
    }
    void Band(const QImage &reduced) override
    {
        const QImage image = m_grayscale ? reduced.convertToFormat(QImage::Format_Grayscale8)
                                         : reduced.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < image.height(); ++y) {
            JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(y));
            if (setjmp(m_err.jump))
                Raise();
            jpeg_write_scanlines(&m_cinfo, &row, 1);
        }
    }
    void Finish() override
    {
        if (setjmp(m_err.jump))
            Raise();
        jpeg_finish_compress(&m_cinfo);
    }

private:
    [[noreturn]] void Raise()
    {
        if (m_dest->failure)
            throw EImageFileError(*m_dest->failure);
        throw EBrindleError(QString::fromLocal8Bit(m_err.message));
    }

    bool m_grayscale;
    jpeg_compress_struct m_cinfo{};
    TJpegError m_err{};
    std::unique_ptr<TJpegDestination> m_dest;
    bool m_created = false;
};

// The depth a type stores for the depth asked for.
int StoredBits(const TExportImageOptions &options)
{
    const int bits = options.BitsPerPixel;
    const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!known)
        return 32;
    // PNG has no 16-bit colour: the nearest depth it has is 24.
    if (options.Type == eitPng && bits == 16)
        return 24;
    return bits;
}

} // namespace

QString ExportExtension(int type)
{
    switch (type) {
    case eitBmp: return QStringLiteral("bmp");
    case eitJpeg: return QStringLiteral("jpg");
    case eitPng: return QStringLiteral("png");
    }
    return {};
}

QImage ReduceToDepth(const QImage &image, int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 1: return image.convertToFormat(QImage::Format_Mono, kFlat);
    case 4: return image.convertToFormat(QImage::Format_Indexed8, Palette16(), kFlat);
    case 8: return image.convertToFormat(QImage::Format_Indexed8, kFlat);
    case 16: return image.convertToFormat(QImage::Format_RGB555);
    case 24: return image.convertToFormat(QImage::Format_RGB888);
    default: return image.convertToFormat(QImage::Format_RGB32);
    }
}

int ExportBandRows(int width)
{
    return BandLayout(width).Rows;
}

void CheckExportSize(QSize size, const TExportImageOptions &options)
{
    const qint64 w = qMax(size.width(), 1);
    const qint64 h = qMax(size.height(), 1);
    const QString dims = QStringLiteral("%1 × %2").arg(w).arg(h);
    switch (options.Type) {
    case eitJpeg:
        if (w > kMaxJpegSide || h > kMaxJpegSide)
            throw EBrindleError(QStringLiteral("Obrázek %1 bodů je pro formát JPEG příliš velký (nejvýše %2 bodů na stranu).")
                                    .arg(dims)
                                    .arg(kMaxJpegSide));
        break;
    case eitPng:
        if (w > kMaxPngSide || h > kMaxPngSide)
            throw EBrindleError(QStringLiteral("Obrázek %1 bodů je pro formát PNG příliš velký.").arg(dims));
        break;
    case eitBmp:
        // The file's size is a signed 32-bit number in its header.
        if (TBmpEncoder::FileSize({int(w), int(h)}, StoredBits(options)) > 0x7FFFFFFF)
            throw EBrindleError(QStringLiteral("Obrázek %1 bodů je pro formát BMP příliš velký.").arg(dims));
        break;
    default: throw EBrindleError(QStringLiteral("Neznámý typ obrázku: %1").arg(options.Type));
    }
    if (w > kMaxWidth)
        throw EBrindleError(
            QStringLiteral("Obrázek %1 bodů je příliš široký (nejvýše %2 bodů).").arg(dims).arg(kMaxWidth));
}

void WriteExportImageBanded(const QString &fileName, QSize size, const TExportImageOptions &options,
                            const TPaintBand &paintBand, int bandRows)
{
    size = size.expandedTo(QSize(1, 1));
    try {
        CheckExportSize(size, options);
    } catch (const EBrindleError &e) {
        throw EBrindleError(QStringLiteral("Obrázek \"%1\" nelze vytvořit: %2").arg(fileName, e.message()));
    }
    const int w = size.width();
    const int h = size.height();
    const int bits = StoredBits(options);
    const int rows = qMin(h, bandRows > 0 ? bandRows : ExportBandRows(w));
    TVirtualPicture picture(size);
    const auto bandAt = [&](int first) { return QRect(0, first, w, qMin(rows, h - first)); };

    // An 8-bit picture's palette is its own colours when it has no more
    // than 256, so they are counted before the first row is written.
    QList<QRgb> colours;
    if (bits == 8) {
        QHash<QRgb, int> seen;
        for (int first = 0; first < h && seen.size() <= 256; first += rows) {
            const QImage image = picture.Paint(paintBand, bandAt(first));
            for (int y = 0; y < image.height() && seen.size() <= 256; ++y) {
                const QRgb *s = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < w; ++x)
                    if (!seen.contains(s[x])) {
                        seen.insert(s[x], int(colours.size()));
                        colours.append(s[x]);
                        if (seen.size() > 256)
                            break;
                    }
            }
        }
    }
    const TDepthReducer reducer(bits, colours);

    const qint64 expected = options.Type == eitBmp ? TBmpEncoder::FileSize(size, bits) : -1;
    TStreamFile out(fileName, expected);
    try {
        std::unique_ptr<TBandEncoder> encoder;
        switch (options.Type) {
        case eitBmp: encoder = std::make_unique<TBmpEncoder>(out, size, bits); break;
        case eitPng: encoder = std::make_unique<TPngEncoder>(out, size, bits); break;
        default:
            encoder = std::make_unique<TJpegEncoder>(out, size, qBound(1, options.Quality, 100), options.Grayscale);
        }
        const int bands = (h + rows - 1) / rows;
        for (int k = 0; k < bands; ++k) {
            const QRect band = bandAt((encoder->BottomUp() ? bands - 1 - k : k) * rows);
            encoder->Band(reducer.Reduce(picture.Paint(paintBand, band)));
        }
        encoder->Finish();
    } catch (const EImageFileError &) {
        throw;
    } catch (const EBrindleError &e) {
        throw EBrindleError(QStringLiteral("Obrázek \"%1\" nelze vytvořit: %2").arg(fileName, e.message()));
    }
    out.Commit();
}

void WriteExportImage(const QImage &image, const QString &fileName, const TExportImageOptions &options)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    WriteExportImageBanded(fileName, source.size(), options, [&source](QImage &picture, const QRect &rows) {
        const size_t bytes = size_t(source.width()) * 4;
        for (int y = rows.top(); y <= rows.bottom() && y < source.height(); ++y)
            std::memcpy(picture.scanLine(y), source.constScanLine(y), bytes);
    });
}
