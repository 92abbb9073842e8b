#include "diagram/export/export_render.h"

#include "model/errors.h"

#include <QPainter>

TExportRenderScope::TExportRenderScope(tgraphcontext &context, bool *printColor, bool color)
    : m_context(context), m_printColor(printColor)
{
    m_savedPrintMode = context.PrintMode();
    m_savedExtents = context.Extents();
    // The window's visible area means nothing on a page.
    m_savedPaintRect = context.PaintRect();
    context.SetPaintRect({});
    if (m_printColor) {
        m_savedPrintColor = *m_printColor;
        *m_printColor = color;
    }
    context.SetPrintMode(true);
}

TExportRenderScope::~TExportRenderScope()
{
    m_context.SetExtents(m_savedExtents);
    m_context.SetPaintRect(m_savedPaintRect);
    m_context.SetFirstPage(1, 1);
    m_context.RecalcSizes();
    m_context.SetPrintMode(m_savedPrintMode);
    if (m_printColor)
        *m_printColor = m_savedPrintColor;
}

void PaintPageOnto(tgraphcontext &context, QPainter &painter, quint16 page, const TImageExtent &extent, QSize size,
                   const QRect &clip)
{
    context.SetExtents({extent.Width, extent.Height, size.width(), size.height()});
    context.SetFirstPage(PageColumn(page), PageRow(page));
    // The device area is the clip: shapes wholly outside it are skipped
    // rather than painted where nobody sees them.
    painter.setClipRect(clip.isNull() ? QRect(QPoint(0, 0), size) : clip, Qt::IntersectClip);
    painter.setWorldTransform(context.Mapping());
    context.PaintTo(&painter, false);
}

QImage TExportRenderScope::RenderPage(quint16 page, const TImageExtent &extent, QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw EBrindleError(QStringLiteral("Obrázek %1 × %2 bodů se nevejde do paměti.").arg(size.width()).arg(size.height()));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintPageOnto(m_context, painter, page, extent, size);
    return image;
}

void PaintPageBand(tgraphcontext &context, QImage &picture, const QRect &rows, quint16 page, const TImageExtent &extent,
                   bool prepared)
{
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!prepared) {
        // The band is the clip: shapes wholly outside it are skipped, and no
        // pixel outside its rows is touched.
        PaintPageOnto(context, painter, page, extent, picture.size(), rows);
        return;
    }
    // The sizes and image coordinates the first band computed hold for
    // every band of the same picture: only the shapes are painted again.
    painter.setClipRect(rows, Qt::IntersectClip);
    painter.setWorldTransform(context.Mapping());
    TGrCanvasScope scope(context, &painter);
    context.PaintDiagram(false);
}

void TExportRenderScope::WritePage(quint16 page, const TImageExtent &extent, QSize size, const QString &fileName,
                                   const TExportImageOptions &options, int bandRows)
{
    size = size.expandedTo(QSize(1, 1));
    bool prepared = false;
    WriteExportImageBanded(
        fileName, size, options,
        [this, page, &extent, &prepared](QImage &picture, const QRect &rows) {
            PaintPageBand(m_context, picture, rows, page, extent, prepared);
            prepared = true;
        },
        bandRows);
}

void TExportRenderScope::CalcPageCoordinates(quint16 page, const TImageExtent &extent, QSize size)
{
    // A painting pass computes every shape's coordinates before it paints;
    // onto one pixel it then skips every shape.
    size = size.expandedTo(QSize(1, 1));
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    m_context.SetExtents({extent.Width, extent.Height, size.width(), size.height()});
    m_context.SetFirstPage(PageColumn(page), PageRow(page));
    painter.setWorldTransform(m_context.Mapping());
    m_context.PaintTo(&painter, false);
}
