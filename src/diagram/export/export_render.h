#pragma once
// Rendering one picture of a diagram: the context paints in print mode onto
// an image with its mapping changed so that one image extent (a printer
// page or the whole used area) fills the image.  The context's print mode,
// mapping, first page and the print-colour switch are put back afterwards,
// also when painting fails.

#include "diagram/export/export_pages.h"
#include "diagram/export/image_writer.h"
#include "diagram/graph_lib.h"

#include <QImage>

class TExportRenderScope
{
public:
    // printColor: the switch the shapes read in print mode (none: left as is).
    TExportRenderScope(tgraphcontext &context, bool *printColor, bool color);
    ~TExportRenderScope();
    TExportRenderScope(const TExportRenderScope &) = delete;
    TExportRenderScope &operator=(const TExportRenderScope &) = delete;

    // Paints the page `page` (its column and row become the first page) so
    // that `extent` logical units fill an image of `size` pixels (at least
    // 1 x 1).  Shapes outside the image skip their painting.
    QImage RenderPage(quint16 page, const TImageExtent &extent, QSize size);

    // Paints the same picture band by band into the file: the memory of one
    // band whatever the size.  A picture the format cannot hold is refused
    // before anything is painted.  bandRows 0 lets the writer choose.
    void WritePage(quint16 page, const TImageExtent &extent, QSize size, const QString &fileName,
                   const TExportImageOptions &options, int bandRows = 0);

    // Computes the shapes' image coordinates in the picture of that page
    // and size, as painting it would, without making the picture.
    void CalcPageCoordinates(quint16 page, const TImageExtent &extent, QSize size);

private:
    tgraphcontext &m_context;
    bool *m_printColor;
    bool m_savedPrintColor = false;
    bool m_savedPrintMode = false;
    tgraphcontext::TExtents m_savedExtents;
    TGrRect m_savedPaintRect;
};

// Paints one page into an existing painter's device area of `size` pixels
// (previews, printed pages); the caller holds a TExportRenderScope or
// restores the context itself.
// clip: the device area painted (null: all of size).
void PaintPageOnto(tgraphcontext &context, QPainter &painter, quint16 page, const TImageExtent &extent, QSize size,
                   const QRect &clip = {});

// Paints the rows `rows` of that page into picture, an image of the whole
// picture's size, clipped to those rows.  prepared: an earlier band of the
// same picture already computed the shapes' sizes and coordinates.
void PaintPageBand(tgraphcontext &context, QImage &picture, const QRect &rows, quint16 page, const TImageExtent &extent,
                   bool prepared = false);
