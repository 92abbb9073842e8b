#pragma once
// How the diagram measures text.  Shapes size themselves from their texts;
// going through this interface lets geometry be tested with fixed metrics
// that do not depend on the fonts installed.  All values are in the
// diagram's logical units.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
#include <QString>

class ITextMetrics
{
public:
    virtual ~ITextMetrics() = default;
    virtual int TextWidth(const QString &text) const = 0;
    // The height of a line of text: the font's height, whatever the text.
    virtual int TextHeight(const QString &text) const = 0;
    // The block of `text` broken into lines at word boundaries so that each
    // line fits `width` (explicit line breaks also end a line).
    virtual QSize WrappedTextSize(const QString &text, int width) const = 0;
};

// Measures with a real font.  The font's size is in logical units (pixel
// size), so a text keeps its logical size at every zoom.
class TFontTextMetrics : public ITextMetrics
{
public:
    explicit TFontTextMetrics(const QFont &font);
    void SetFont(const QFont &font);
    const QFont &Font() const { return m_font; }

    int TextWidth(const QString &text) const override;
    int TextHeight(const QString &text) const override;
    QSize WrappedTextSize(const QString &text, int width) const override;

private:
    QFont m_font;
    QFontMetrics m_metrics;
    int m_height = 0; // the font's line height, asked for every text
    // Widths measured with the current font.  A diagram measures the same
    // few texts (column names, types, flags) thousands of times, and shaping
    // a text costs far more than a lookup.
    mutable QHash<QString, int> m_widths;
};

// A diagram font of the given family and point size: points become logical
// units as on a screen of 96 dots per inch at 100 % (10 points are 13 units).
QFont DiagramFont(const QString &family, double pointSize);
// The same conversion for a font that carries a point size; a font that
// already has a pixel size is returned unchanged.
QFont ToDiagramFont(const QFont &font);
