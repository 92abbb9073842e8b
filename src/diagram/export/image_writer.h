#pragma once
// Writing a rendered diagram to an image file at a chosen colour depth.
// PNG and JPEG go through QImageWriter; BMP and the depths QImageWriter
// cannot write (4-bit PNG; 4, 16 and 32-bit BMP) through small writers of
// our own.  The file is written whole or not at all.

#include <QImage>
#include <QString>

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

// The image reduced to the depth, as it will be stored.
QImage ReduceToDepth(const QImage &image, int bitsPerPixel);

// Raises EBrindleError naming the file when it cannot be written or the
// type is not one of the three.
void WriteExportImage(const QImage &image, const QString &fileName, const TExportImageOptions &options);

// The raw writers, for any QIODevice-less use (tests compare bytes).
QByteArray EncodeBmp(const QImage &image, int bitsPerPixel);
QByteArray EncodePng4(const QImage &image);
