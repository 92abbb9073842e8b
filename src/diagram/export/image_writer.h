#pragma once
// Writing a rendered diagram to an image file at a chosen colour depth.
// The picture comes in bands of rows and each band is packed and written
// as it comes (PNG and BMP by writers of our own, JPEG through the JPEG
// library's scan lines), so a picture of any size needs the memory of one
// band.  The file is written whole or not at all.

#include <QImage>
#include <QString>

#include <functional>

enum TExportImageType : int { eitBmp = 0, eitJpeg = 1, eitPng = 2 };

struct TExportImageOptions
{
    int Type = eitBmp;
    // 1, 4, 8, 16, 24 or 32.  JPEG stores 8-bit grey or 24-bit colour
    // only: lower depths reduce the colours before encoding.  PNG has no
    // 16-bit colour: 16 is written as 24-bit RGB.
    int BitsPerPixel = 32;
    int Quality = 100;       // JPEG, 1 to 100
    bool Grayscale = false;  // JPEG in shades of grey
};

// "bmp", "jpg", "png"; empty for other types.
QString ExportExtension(int type);

// The image reduced to the depth, as it will be stored (the 8-bit palette
// is the picture's own colours, or a colour cube when it has more than 256).
QImage ReduceToDepth(const QImage &image, int bitsPerPixel);

// Raises EBrindleError when a picture of `size` pixels cannot be stored in
// the format (its own limits) or a row of it is too wide to be made in
// bounded memory; called before anything is drawn.
void CheckExportSize(QSize size, const TExportImageOptions &options);

// Paints the rows `rows` of the picture into picture, an RGB32 image of the
// whole picture's size whose rows are memory only within `rows` (already
// filled white): the painter must clip to them.  The picture is whole so
// that lines are clipped at its edges as when it is painted at once, and
// each pixel of a band is the one of the whole picture.
using TPaintBand = std::function<void(QImage &picture, const QRect &rows)>;

// Writes a picture of `size` pixels that paintBand paints band by band.
// bandRows 0 chooses the band's height by the memory it takes.  The size
// is checked first; a failure raises EBrindleError naming the file and the
// old file stays.  Bands may be asked for more than once (the 8-bit
// palette needs the picture's colours before the first row is written) and
// in any order.
void WriteExportImageBanded(const QString &fileName, QSize size, const TExportImageOptions &options,
                            const TPaintBand &paintBand, int bandRows = 0);

// Writes a picture already in memory through the same writers.
void WriteExportImage(const QImage &image, const QString &fileName, const TExportImageOptions &options);

// The height of the bands WriteExportImageBanded chooses for a width.
int ExportBandRows(int width);
