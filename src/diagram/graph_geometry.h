#pragma once
// Small geometry shared by the diagram: rectangles in the (Left, Top, Right,
// Bottom) form the diagram has always used, the rounding rule of the
// coordinate conversions and the 32-bit colour values stored in models.

#include <QColor>
#include <QPoint>
#include <QRect>

// A rectangle given by its sides; Right and Bottom lie just outside it, so
// the width is Right - Left.  A rectangle with no width or no height is
// empty.
struct TGrRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    QPoint TopLeft() const { return {Left, Top}; }
    // Grown by d on every side.
    TGrRect Inflated(int d) const { return {Left - d, Top - d, Right + d, Bottom + d}; }
    bool Contains(QPoint p) const { return p.x() >= Left && p.x() < Right && p.y() >= Top && p.y() < Bottom; }
    // The point lies inside, not on an edge.
    bool ContainsStrictly(QPoint p) const { return p.x() > Left && p.x() < Right && p.y() > Top && p.y() < Bottom; }
    // Every side of `inner` lies strictly inside this rectangle.
    bool SurroundsStrictly(const TGrRect &inner) const
    {
        return Left < inner.Left && inner.Right < Right && Top < inner.Top && inner.Bottom < Bottom;
    }
    bool Intersects(const TGrRect &o) const
    {
        return Left < o.Right && o.Left < Right && Top < o.Bottom && o.Top < Bottom;
    }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }

    // The rectangle spanned by two corners given in any order.
    static TGrRect Spanned(QPoint a, QPoint b);
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    static TGrRect Union(const TGrRect &a, const TGrRect &b);

    friend bool operator==(const TGrRect &, const TGrRect &) = default;
};

// Floating-point coordinates become integers to the nearest, halves to even.
int GrRound(double value);

// Integer halving of the diagram truncates toward zero (C++ division does).
inline QPoint GrMidPoint(QPoint a, QPoint b) { return {(a.x() + b.x()) / 2, (a.y() + b.y()) / 2}; }

// Models store colours as 32-bit values: low byte red, then green, then blue.
QColor GrColor(quint32 value);
quint32 GrColorValue(const QColor &color);
