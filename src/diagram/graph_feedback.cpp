/*
 * Moves and paints the drag figures as plain lines over the diagram. Each MoveTo first calls
 * Undraw, then changes the coordinates, then calls Draw. FeedbackArea is computed from the current
 * coordinates, so this order gets both the old and the new place repainted. The shapes that
 * figures point to are not owned and are dropped through ForgetShape.
 */
#include "diagram/graph_feedback.h"

#include "diagram/graph_lib.h"

#include <QPainter>

#include <algorithm>

namespace {

// Width 0 makes a cosmetic pen, one pixel wide at any zoom. The context must have a canvas.
void SetFeedbackPen(tgraphcontext &context, Qt::PenStyle style)
{
    QPainter *canvas = context.Canvas();
    canvas->setPen(QPen(Qt::black, 0, style));
    canvas->setBrush(Qt::NoBrush);
}

// Starts from the first point, so the list must not be empty. The result is ordered even when a
// figure runs up or left.
TGrRect PointsArea(std::initializer_list<QPoint> points)
{
    TGrRect r{points.begin()->x(), points.begin()->y(), points.begin()->x(), points.begin()->y()};
    for (const QPoint &p : points) {
        r.Left = std::min(r.Left, p.x());
        r.Top = std::min(r.Top, p.y());
        r.Right = std::max(r.Right, p.x());
        r.Bottom = std::max(r.Bottom, p.y());
    }
    return r;
}

} // namespace

void TGrFeedback::Draw()
{
    // Within a paint pass the figure is painted directly; outside one only a repaint is requested.
    if (Context().IsPainting())
        Paint();
    else
        Context().RepaintArea(FeedbackArea());
}

void TGrFeedback::Undraw()
{
    if (!Context().IsPainting())
        Context().RepaintArea(FeedbackArea());
}

// ---- tgraph_line -------------------------------------------------------------

void tgraph_line::Start(int x, int y)
{
    SetBounds(x, y, x, y);
}

void tgraph_line::MoveTo(int px, int py)
{
    Undraw();
    // Either size may be negative, when the pointer is left of or above the anchor.
    m_width = px - m_x;
    m_height = py - m_y;
    Draw();
}

void tgraph_line::Paint()
{
    TGrBase::Paint();
    SetFeedbackPen(Context(), Qt::SolidLine);
    Context().DrawMoveTo(m_x, m_y);
    Context().DrawLineTo(m_x + m_width, m_y + m_height);
}

TGrRect tgraph_line::FeedbackArea() const
{
    return PointsArea({Anchor(), End()});
}

// ---- TGraph_DoubleLine ---------------------------------------------------------

void TGraph_DoubleLine::MoveTo(int px, int py)
{
    Undraw();
    Place(px, py);
    Draw();
}

void TGraph_DoubleLine::ForgetShape(const TGrBase *shape)
{
    if (LineShape == shape)
        LineShape = nullptr;
}

void TGraph_DoubleLine::Paint()
{
    TGrBase::Paint();
    SetFeedbackPen(Context(), Qt::SolidLine);
    Context().DrawMoveTo(First.x(), First.y());
    Context().DrawLineTo(m_x, m_y);
    Context().DrawLineTo(Last.x(), Last.y());
}

TGrRect TGraph_DoubleLine::FeedbackArea() const
{
    return PointsArea({First, QPoint(m_x, m_y), Last});
}

// ---- TGrOutline ----------------------------------------------------------------

void TGrOutline::MoveTo(int px, int py)
{
    Undraw();
    if (IsResize) {
        // The corner follows the pointer; the rectangle may turn over but
        // never reaches beyond the canvas's top-left corner.
        m_width = std::max(px - m_x, -m_x);
        m_height = std::max(py - m_y, -m_y);
    } else {
        // A shape grabbed 8 units from its left edge goes to 100 when the pointer is at 108.
        // Snapping precedes Place, so the clamp to the canvas has the last word.
        int nx = px - GrabOffset.x();
        int ny = py - GrabOffset.y();
        Context().SnapPoint(nx, ny);
        Place(nx, ny);
    }
    Draw();
}

void TGrOutline::ForgetShape(const TGrBase *shape)
{
    if (Target == shape)
        Target = nullptr;
}

void TGrOutline::SetRect(const TGrRect &rect)
{
    SetBounds(rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TGrOutline::Paint()
{
    TGrBase::Paint();
    SetFeedbackPen(Context(), Qt::DashLine);
    tgraphcontext &c = Context();
    c.DrawMoveTo(m_x, m_y);
    c.DrawLineTo(m_x + m_width, m_y);
    c.DrawLineTo(m_x + m_width, m_y + m_height);
    c.DrawLineTo(m_x, m_y + m_height);
    c.DrawLineTo(m_x, m_y);
}

TGrRect TGrOutline::FeedbackArea() const
{
    return PointsArea({QPoint(m_x, m_y), QPoint(m_x + m_width, m_y + m_height)});
}
