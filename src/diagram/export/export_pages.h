#pragma once
// The printer pages a diagram's used area covers, shared by image export,
// the print preview and printing.  A page is a 16-bit page word: the page
// column (from 1) in the low byte, the row (from 1) in the high byte, as
// tgraphcontext::PageOf gives it.  Pages are numbered from 1, row by row,
// left to right, starting at the page of the used area's top-left corner.

#include "diagram/graph_geometry.h"

#include <QtGlobal>

class tgraphcontext;

inline constexpr quint16 PageWord(int column, int row)
{
    return quint16((column & 0xFF) | ((row & 0xFF) << 8));
}
inline constexpr int PageColumn(quint16 word)
{
    return word & 0xFF;
}
inline constexpr int PageRow(quint16 word)
{
    return word >> 8;
}

struct TPageRange
{
    bool Computed = false;
    quint16 TopLeft = 0;
    quint16 BottomLeft = 0;
    quint16 TopRight = 0;
    quint16 BottomRight = 0;
    int Count = 0;
    TGrRect Used; // the used bounds the range was computed from

    // Takes the used bounds of the context and the pages of their corners.
    void Compute(tgraphcontext &context);
    // The same from given bounds and page size (tests, previews).
    void Compute(const TGrRect &used, int pageWidth, int pageHeight);

    int FirstColumn() const { return PageColumn(TopLeft); }
    int FirstRow() const { return PageRow(TopLeft); }
    int LastColumn() const { return PageColumn(TopRight); }
    int Columns() const { return LastColumn() - FirstColumn() + 1; }
    // 1-based index of a page word.
    int PageIndexOf(quint16 word) const;
    // Page word of a 1-based index.
    quint16 PageAt(int index) const;
};

// The logical area one picture covers: one printer page with paging, else
// 110 % of the used area's right and bottom edges.
struct TImageExtent
{
    int Width = 0;
    int Height = 0;
};
TImageExtent ImageExtent(const TGrRect &used, bool pages, int pageWidth, int pageHeight);
// Width / height; 1 when the height is 0.
double AspectRatio(const TImageExtent &extent);
