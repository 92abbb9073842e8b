#pragma once
// The model stores fonts as plain data (name, points, style bits, character
// set); the window works with QFont.

#include "model/fontdata.h"

#include <QFont>

inline QFont ToQFont(const TFont &font)
{
    QFont f(font.Name.isEmpty() ? QStringLiteral("Arial") : font.Name);
    f.setPointSize(font.Size > 0 ? font.Size : 8);
    f.setBold(font.hasStyle(TFont::fsBold));
    f.setItalic(font.hasStyle(TFont::fsItalic));
    f.setUnderline(font.hasStyle(TFont::fsUnderline));
    f.setStrikeOut(font.hasStyle(TFont::fsStrikeOut));
    return f;
}

// The character set is kept from `previous`: Qt fonts have none.
inline TFont ToModelFont(const QFont &font, const TFont &previous = {})
{
    TFont f;
    f.Name = font.family();
    f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
    f.Style = quint8((font.bold() ? TFont::fsBold : 0) | (font.italic() ? TFont::fsItalic : 0)
                     | (font.underline() ? TFont::fsUnderline : 0) | (font.strikeOut() ? TFont::fsStrikeOut : 0));
    f.Charset = previous.Charset;
    return f;
}
