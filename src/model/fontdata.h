#pragma once
// A font as the files store it: name, size, style bits and the Windows
// character-set code.  The model layer is QtCore only, so this is plain
// data; the diagram code turns it into a QFont where it draws.

#include <QString>
#include <QtGlobal>

struct TFont
{
    // Bits of Style, in the order the files store them.
    static constexpr quint8 fsBold = 0x01;
    static constexpr quint8 fsItalic = 0x02;
    static constexpr quint8 fsUnderline = 0x04;
    static constexpr quint8 fsStrikeOut = 0x08;
    static constexpr quint8 fsAll = fsBold | fsItalic | fsUnderline | fsStrikeOut;

    // Windows character-set codes the program meets most.
    static constexpr quint8 DefaultCharset = 1;
    static constexpr quint8 EastEuropeCharset = 238;

    QString Name;
    int Size = 0;       // in points, as the font gives it
    quint8 Style = 0;   // fsBold | fsItalic | fsUnderline | fsStrikeOut
    quint8 Charset = DefaultCharset;

    bool hasStyle(quint8 bit) const { return (Style & bit) != 0; }

    friend bool operator==(const TFont &, const TFont &) = default;
};
