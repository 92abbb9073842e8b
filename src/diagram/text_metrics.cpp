#include "diagram/text_metrics.h"

#include "diagram/graph_geometry.h"

#include <QRect>

#include <algorithm>

TFontTextMetrics::TFontTextMetrics(const QFont &font) : m_font(font), m_metrics(font), m_height(m_metrics.height()) {}

void TFontTextMetrics::SetFont(const QFont &font)
{
    // The window sets the same font again on every rebuild: keep what was
    // measured with it.
    if (font == m_font && font.pixelSize() == m_font.pixelSize())
        return;
    m_font = font;
    m_metrics = QFontMetrics(font);
    m_height = m_metrics.height();
    m_widths.clear();
}

int TFontTextMetrics::TextWidth(const QString &text) const
{
    if (auto it = m_widths.constFind(text); it != m_widths.constEnd())
        return it.value();
    // A bound on the memory: a model of unusually many distinct texts
    // measures them again rather than growing the table without end.
    constexpr qsizetype MaxRemembered = 100000;
    if (m_widths.size() >= MaxRemembered)
        m_widths.clear();
    const int width = m_metrics.horizontalAdvance(text);
    m_widths.insert(text, width);
    return width;
}

int TFontTextMetrics::TextHeight(const QString &) const
{
    return m_height;
}

QSize TFontTextMetrics::WrappedTextSize(const QString &text, int width) const
{
    return m_metrics.boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap | Qt::AlignLeft, text).size();
}

QFont DiagramFont(const QString &family, double pointSize)
{
    QFont font(family);
    font.setPixelSize(std::max(1, GrRound(pointSize * 96.0 / 72.0)));
    return font;
}

QFont ToDiagramFont(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font;
    QFont result(font);
    result.setPixelSize(std::max(1, GrRound(font.pointSizeF() * 96.0 / 72.0)));
    return result;
}
