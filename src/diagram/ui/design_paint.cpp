// Painting the panel, rendering the diagram into an image or onto printed
// pages, and the two cursors of an attribute drag.

#include "design.h"

#include "MoveBR2.h"

#include "diagram/graph_base.h"
#include "diagram/graph_update.h"
#include "diagram/ui/graphcontext2.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStyle>

namespace {

// Paints with the context's zoom mapping, shifted so that the logical
// point `origin` lands on the device's top-left corner.
void paintShifted(tgraphcontext &context, QPainter &painter, QPoint originDevice, QSize deviceSize)
{
    // The context sets the world transform for its zoom; the shift goes
    // into the window/viewport pair, which it leaves alone.
    painter.setWindow(QRect(originDevice, deviceSize));
    painter.setViewport(QRect(QPoint(0, 0), deviceSize));
    context.SetPaintRect({originDevice.x(), originDevice.y(), originDevice.x() + deviceSize.width(),
                          originDevice.y() + deviceSize.height()});
    context.PaintTo(&painter, true);
}

} // namespace

void tf_design::PaintPanel(QPainter &painter, const QRect &area)
{
    // The window has taken every area asked for so far.
    m_repaints->Painted();
    if (m_paintSuspended || IsBusy())
        return;
    const QRect visible = GetVisibleRect();
    m_context->SetPaintRect({visible.left(), visible.top(), visible.right(), visible.bottom()});
    // The exposed part as the painter's own clip (in panel pixels, before
    // the zoom mapping): shapes outside it skip their painting, which they
    // cannot tell from the window's clip alone.  A paint event's area lies
    // in the view already; a grab of the panel (render) may ask for more and
    // gets it.
    painter.setClipRect(area.isValid() ? area : visible);
    TGrCanvasScope scope(*m_context, &painter);
    m_context->ApplyMapping();
    m_context->PaintDiagram(true);
    m_context->PaintFeedback();
}

QImage tf_design::RenderImage()
{
    TGrRect used = m_context->GetUsedBounds();
    const int right = qMax(used.Right, 0) + 20;
    const int bottom = qMax(used.Bottom, 0) + 20;
    const QSize size(qMax(1, m_context->LogicalToDeviceX(right)), qMax(1, m_context->LogicalToDeviceY(bottom)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(m_backgroundColor);
    QPainter painter(&image);
    paintShifted(*m_context, painter, QPoint(0, 0), size);
    return image;
}

int tf_design::PrintAllPages(QPagedPaintDevice &device)
{
    // Every page that holds part of the diagram, row by row, at 100 %:
    // each page is drawn into an image one logical unit to the pixel and
    // laid onto the printed page, which is the same size in inches.
    const TGrRect used = m_context->GetUsedBounds();
    const int pageW = m_context->PageWidth();
    const int pageH = m_context->PageHeight();
    const int columns = qMax(1, (qMax(used.Right, 0) + pageW - 1) / pageW);
    const int rows = qMax(1, (qMax(used.Bottom, 0) + pageH - 1) / pageH);
    const int zoom = m_context->Zoom();
    m_context->SetZoom(100);
    QPainter printer(&device);
    int printed = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QImage page(pageW, pageH, QImage::Format_RGB32);
            page.fill(Qt::white);
            {
                QPainter painter(&page);
                paintShifted(*m_context, painter, QPoint(column * pageW, row * pageH), page.size());
            }
            if (printed > 0)
                device.newPage();
            const QRect target = printer.viewport();
            printer.drawImage(QRect(target.topLeft(), page.size().scaled(target.size(), Qt::KeepAspectRatio)), page);
            ++printed;
        }
    }
    printer.end();
    m_context->SetZoom(zoom);
    return printed;
}

// ---- attribute drag cursors ---------------------------------------------------

void DrawDragCursorMasks(QImage &andMask, QImage &xorMask, const QString &name, bool plus)
{
    const int w = andMask.width();
    andMask.fill(Qt::white);
    xorMask.fill(Qt::black);
    {
        QPainter p(&andMask);
        p.fillRect(QRect(QPoint(0, 0), QPoint(w, 15)), Qt::black);
        if (plus)
            p.fillRect(QRect(QPoint(2, 17), QPoint(13, 28)), Qt::black);
    }
    QPainter p(&xorMask);
    p.fillRect(QRect(QPoint(0, 0), QPoint(w, 15)), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, 15)));
    QFont font(QStringLiteral("Small Fonts"));
    font.setPointSize(6);
    p.setFont(font);
    p.setClipRect(QRect(QPoint(2, 0), QPoint(w, 15)));
    p.drawText(QRect(QPoint(2, 0), QPoint(w, 15)), Qt::AlignLeft | Qt::AlignVCenter, name);
    p.setClipping(false);
    if (plus) {
        p.fillRect(QRect(QPoint(2, 17), QPoint(13, 28)), Qt::white);
        p.drawRect(QRect(QPoint(2, 17), QPoint(12, 27)));
        p.drawLine(7, 20, 7, 25);
        p.drawLine(5, 22, 10, 22);
    }
}

namespace {

// A cursor from the two masks: where the AND mask is black the cursor
// shows the XOR mask's colour; elsewhere it is transparent.
QCursor cursorFromMasks(const QImage &andMask, const QImage &xorMask)
{
    QImage shape(andMask.size(), QImage::Format_ARGB32);
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            const bool opaque = qGray(andMask.pixel(x, y)) < 128;
            const bool white = qGray(xorMask.pixel(x, y)) >= 128;
            shape.setPixel(x, y, opaque ? (white ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255)) : qRgba(0, 0, 0, 0));
        }
    }
    return QCursor(QPixmap::fromImage(shape), 1, 1);
}

} // namespace

void tf_design::CreateDragCursors(const QString &attributeName)
{
    DestroyDragCursors();
    // The system cursor size; 32 x 32 where the style gives none.
    const int extent = qMax(32, QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize) * 2);
    QImage and1(extent, extent, QImage::Format_RGB32), xor1(extent, extent, QImage::Format_RGB32);
    QImage and2(extent, extent, QImage::Format_RGB32), xor2(extent, extent, QImage::Format_RGB32);
    DrawDragCursorMasks(and1, xor1, attributeName, false);
    DrawDragCursorMasks(and2, xor2, attributeName, true);
    m_moveCursor = cursorFromMasks(and1, xor1);
    m_copyCursor = cursorFromMasks(and2, xor2);
    m_dragCursorsCreated = true;
}

void tf_design::DestroyDragCursors()
{
    if (!m_dragCursorsCreated)
        return;
    if (m_panel)
        ShowToolCursor();
    m_copyCursor = QCursor();
    m_moveCursor = QCursor();
    m_dragCursorsCreated = false;
}

void tf_design::UpdateDragCursor(Qt::KeyboardModifiers keys)
{
    if (m_context->DragState() != dsAttribute || !m_dragCursorsCreated)
        return;
    m_panel->setCursor(keys.testFlag(Qt::ShiftModifier) ? m_copyCursor : m_moveCursor);
}
