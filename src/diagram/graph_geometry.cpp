/*
 * Helpers for rectangles, rounding and the conversion of colours to and from stored numbers.
 */
#include "diagram/graph_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

TGrRect TGrRect::Spanned(QPoint a, QPoint b)
{
    // The corners may come in any order.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

TGrRect TGrRect::Union(const TGrRect &a, const TGrRect &b)
{
    // An empty rectangle does not stretch the result; if both are empty, a is returned.
    if (b.IsEmpty())
        return a;
    if (a.IsEmpty())
        return b;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

int GrRound(double value)
{
    // The default floating-point environment rounds to nearest, ties to even.
    const double r = std::nearbyint(value);
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(r))
        return 0;
    // Out-of-range values saturate rather than overflow.
    return static_cast<int>(std::clamp(r, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

QColor GrColor(quint32 value)
{
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255. The top byte is ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 GrColorValue(const QColor &color)
{
    // The inverse of GrColor; alpha is dropped.
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
