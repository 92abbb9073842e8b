#include "diagram/export/image_writer.h"

#include "model/errors.h"
#include "model/filetools.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>

#include <array>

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

void Put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void Put32(QByteArray &b, quint32 v)
{
    Put16(b, quint16(v & 0xFFFF));
    Put16(b, quint16(v >> 16));
}
void PutBE32(QByteArray &b, quint32 v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

quint32 Crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void PngChunk(QByteArray &out, const char *type, const QByteArray &data)
{
    PutBE32(out, quint32(data.size()));
    QByteArray body(type, 4);
    body.append(data);
    out.append(body);
    PutBE32(out, Crc32(body));
}

QByteArray Encode(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image))
        throw EBrindleError(writer.errorString());
    return bytes;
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

QByteArray EncodeBmp(const QImage &source, int bitsPerPixel)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24)
        bitsPerPixel = 32;
    const QImage image = ReduceToDepth(source, bitsPerPixel);
    const int w = image.width();
    const int h = image.height();
    const QList<QRgb> palette = bitsPerPixel <= 8 ? image.colorTable() : QList<QRgb>();
    const int paletteEntries = bitsPerPixel <= 8 ? (1 << bitsPerPixel) : 0;
    const qint64 rowBytes = ((qint64(w) * bitsPerPixel + 31) / 32) * 4;
    const qint64 offset = 14 + 40 + 4 * paletteEntries;
    const qint64 size = offset + rowBytes * h;
    if (size > 0x7FFFFFFF)
        throw EBrindleError(QStringLiteral("Obrázek je pro formát BMP příliš velký."));
    QByteArray out;
    out.reserve(int(size));
    out.append("BM");
    Put32(out, quint32(size));
    Put32(out, 0);
    Put32(out, quint32(offset));
    Put32(out, 40);
    Put32(out, quint32(w));
    Put32(out, quint32(h)); // positive: rows bottom-up
    Put16(out, 1);
    Put16(out, quint16(bitsPerPixel));
    Put32(out, 0); // BI_RGB; 16 bits are then 5-5-5
    Put32(out, quint32(rowBytes * h));
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, quint32(paletteEntries));
    Put32(out, 0);
    for (int i = 0; i < paletteEntries; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    QByteArray row(int(rowBytes), '\0');
    for (int y = h - 1; y >= 0; --y) {
        row.fill('\0');
        auto *d = reinterpret_cast<uchar *>(row.data());
        const uchar *s = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            switch (bitsPerPixel) {
            case 1:
                // Format_Mono is already packed most significant bit first.
                d[x / 8] = s[x / 8];
                break;
            case 4: d[x / 2] |= uchar((s[x] & 0x0F) << ((x % 2) ? 0 : 4)); break;
            case 8: d[x] = s[x]; break;
            case 16: {
                const quint16 v = reinterpret_cast<const quint16 *>(s)[x] & 0x7FFF;
                d[2 * x] = uchar(v & 0xFF);
                d[2 * x + 1] = uchar(v >> 8);
                break;
            }
            case 24:
                d[3 * x] = s[3 * x + 2];
                d[3 * x + 1] = s[3 * x + 1];
                d[3 * x + 2] = s[3 * x];
                break;
            default: {
                const QRgb c = reinterpret_cast<const QRgb *>(s)[x];
                d[4 * x] = uchar(qBlue(c));
                d[4 * x + 1] = uchar(qGreen(c));
                d[4 * x + 2] = uchar(qRed(c));
                d[4 * x + 3] = 0;
            }
            }
        }
        out.append(row);
    }
    return out;
}

QByteArray EncodePng4(const QImage &source)
{
    const QImage image = ReduceToDepth(source, 4);
    const int w = image.width();
    const int h = image.height();
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutBE32(header, quint32(w));
    PutBE32(header, quint32(h));
    header.append(char(4)).append(char(3)).append(char(0)).append(char(0)).append(char(0));
    PngChunk(out, "IHDR", header);
    QByteArray palette;
    for (const QRgb c : image.colorTable())
        palette.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    PngChunk(out, "PLTE", palette);
    const int rowBytes = (w + 1) / 2;
    QByteArray raw;
    raw.reserve((rowBytes + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.append(char(0)); // no filter
        const uchar *s = image.constScanLine(y);
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < w; ++x)
            row[x / 2] = char(quint8(row[x / 2]) | ((s[x] & 0x0F) << ((x % 2) ? 0 : 4)));
        raw.append(row);
    }
    // qCompress gives a zlib stream behind a 4-byte length of its own.
    PngChunk(out, "IDAT", qCompress(raw, 9).mid(4));
    PngChunk(out, "IEND", {});
    return out;
}

namespace {

// A 24-bit PNG straight from a 32-bit picture, rows unfiltered and deflated
// as they are packed.  Qt's writer tries every row filter on every row,
// which on a picture of tens of megapixels costs more than painting it; the
// flat areas of a diagram need no filter to pack well, and streaming the
// rows keeps no second copy of the picture.
QByteArray EncodePngRgb(const QImage &source)
{
    const QImage image = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutBE32(header, quint32(w));
    PutBE32(header, quint32(h));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    PngChunk(out, "IHDR", header);

    z_stream z{};
    if (deflateInit(&z, 1) != Z_OK)
        throw EBrindleError(QStringLiteral("Komprese obrázku se nezdařila."));
    constexpr int ChunkSize = 1 << 18;
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    QByteArray row(1 + 3 * qsizetype(w), '\0'); // filter byte 0: none
    auto pump = [&](int flush) {
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef *>(chunk.data());
            z.avail_out = uInt(ChunkSize);
            rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                deflateEnd(&z);
                throw EBrindleError(QStringLiteral("Komprese obrázku se nezdařila."));
            }
            const int produced = ChunkSize - int(z.avail_out);
            if (produced > 0)
                PngChunk(out, "IDAT", chunk.left(produced));
        } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    };
    for (int y = 0; y < h; ++y) {
        const QRgb *s = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *d = reinterpret_cast<uchar *>(row.data()) + 1;
        for (int x = 0; x < w; ++x) {
            d[3 * x] = uchar(qRed(s[x]));
            d[3 * x + 1] = uchar(qGreen(s[x]));
            d[3 * x + 2] = uchar(qBlue(s[x]));
        }
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = uInt(row.size());
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&z);
    PngChunk(out, "IEND", {});
    return out;
}

} // namespace

void WriteExportImage(const QImage &image, const QString &fileName, const TExportImageOptions &options)
{
    QByteArray bytes;
    try {
        switch (options.Type) {
        case eitBmp: bytes = EncodeBmp(image, options.BitsPerPixel); break;
        case eitJpeg: {
            QImage reduced = ReduceToDepth(image, options.BitsPerPixel);
            reduced = options.Grayscale ? reduced.convertToFormat(QImage::Format_Grayscale8)
                                        : reduced.convertToFormat(QImage::Format_RGB888);
            bytes = Encode(reduced, "jpeg", qBound(1, options.Quality, 100));
            break;
        }
        case eitPng:
            if (options.BitsPerPixel == 4) {
                bytes = EncodePng4(image);
            } else {
                // PNG has no 16-bit colour: the nearest depth it has is 24.
                const int depth = options.BitsPerPixel == 16 ? 24 : options.BitsPerPixel;
                if (depth == 24) {
                    bytes = EncodePngRgb(image);
                    break;
                }
                QImage reduced = ReduceToDepth(image, depth);
                if (depth == 32)
                    reduced = reduced.convertToFormat(QImage::Format_ARGB32);
                // Diagrams are large flat areas that the fastest deflate level
                // packs nearly as well as the default, in a fraction of the
                // time (quality 80 is zlib level 1 in Qt's PNG writer).
                bytes = Encode(reduced, "png", 80);
            }
            break;
        default:
            throw EBrindleError(QStringLiteral("Neznámý typ obrázku: %1").arg(options.Type));
        }
    } catch (const EBrindleError &e) {
        throw EBrindleError(QStringLiteral("Obrázek \"%1\" nelze vytvořit: %2").arg(fileName, e.message()));
    }
    QString cause;
    if (!SaveWholeFile(fileName, bytes, &cause))
        throw EBrindleError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(fileName, cause));
}
