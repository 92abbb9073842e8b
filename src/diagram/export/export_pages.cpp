/*
 * Maps the corners of a used area to printer pages and converts between page words and page
 * numbers. The conversions count from the stored corners, so Compute must run first.
 */
#include "diagram/export/export_pages.h"

#include "diagram/graph_lib.h"

#include <cmath>

void TPageRange::Compute(tgraphcontext &context)
{
    Compute(context.GetUsedBounds(), context.PageWidth(), context.PageHeight());
}

void TPageRange::Compute(const TGrRect &used, int pageWidth, int pageHeight)
{
    // Keeps the divisions below from dividing by zero.
    pageWidth = qMax(pageWidth, 1);
    pageHeight = qMax(pageHeight, 1);
    const auto pageOf = [&](int x, int y) {
        // Shapes never lie left of or above the canvas origin; a negative
        // edge still counts as the first page rather than page 0.
        return PageWord(qMax(x, 0) / pageWidth + 1, qMax(y, 0) / pageHeight + 1);
    };
    Used = used;
    TopLeft = pageOf(used.Left, used.Top);
    BottomLeft = pageOf(used.Left, used.Bottom);
    TopRight = pageOf(used.Right, used.Top);
    BottomRight = pageOf(used.Right, used.Bottom);
    // The bottom-right page has the highest number, which is therefore the count: columns 1..3 and
    // rows 1..2 give 1 * 3 + 3 = 6.
    Count = PageIndexOf(BottomRight);
    Computed = true;
}

int TPageRange::PageIndexOf(quint16 word) const
{
    return (PageRow(word) - FirstRow()) * Columns() + PageColumn(word) - FirstColumn() + 1;
}

quint16 TPageRange::PageAt(int index) const
{
    // An inverted used area can make Columns zero or negative.
    const int c = qMax(Columns(), 1);
    // Inverse of PageIndexOf: with three columns from page 1,1, index 4 is column 1, row 2.
    return PageWord((index - 1) % c + FirstColumn(), (index - 1) / c + FirstRow());
}

TImageExtent ImageExtent(const TGrRect &used, bool pages, int pageWidth, int pageHeight)
{
    if (pages)
        return {pageWidth, pageHeight};
    return {int(std::trunc(1.1 * used.Right)), int(std::trunc(1.1 * used.Bottom))};
}

double AspectRatio(const TImageExtent &extent)
{
    if (extent.Height == 0)
        return 1.0;
    return double(extent.Width) / extent.Height;
}
