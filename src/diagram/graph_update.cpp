/*
 * Collects touched areas in logical units, converts them to device pixels when flushed, and limits
 * how many single areas reach the window between two paints.
 */
#include "diagram/graph_update.h"

#include "diagram/graph_lib.h"

void TUpdaterect::Apply(IDiagramView &view, const tgraphcontext &context) const
{
    // The edges are converted before they are subtracted, so the width and height fit the rounded
    // device edges.
    const int l = context.LogicalToDeviceX(Rect.Left);
    const int t = context.LogicalToDeviceY(Rect.Top);
    const int r = context.LogicalToDeviceX(Rect.Right);
    const int b = context.LogicalToDeviceY(Rect.Bottom);
    view.InvalidateDeviceRect(QRect(l, t, r - l, b - t));
}

void TUpdatergn::Apply(IDiagramView &view, const tgraphcontext &context) const
{
    QPolygon polygon;
    polygon.reserve(int(Points.size()));
    for (const QPoint &p : Points)
        polygon << QPoint(context.LogicalToDeviceX(p.x()), context.LogicalToDeviceY(p.y()));
    view.InvalidateDeviceRegion(polygon);
}

void TUpdateList::AddRect(const TGrRect &rect)
{
    m_items.push_back(std::make_unique<TUpdaterect>(rect.Inflated(1)));
}

void TUpdateList::AddPolygon(const std::array<QPoint, 5> &points)
{
    m_items.push_back(std::make_unique<TUpdatergn>(points));
}

// Without a view the areas simply stay in the list.
void TUpdateList::Flush() const
{
    if (!m_view)
        return;
    for (const auto &item : m_items)
        item->Apply(*m_view, m_context);
}

bool TCoalescingView::take()
{
    if (m_whole)
        return false;
    // Areas 1 to 48 pass; the 49th becomes one repaint of the whole canvas.
    if (++m_areas <= MaxAreas)
        return true;
    RepaintAll();
    return false;
}

void TCoalescingView::InvalidateDeviceRect(const QRect &area)
{
    if (take())
        m_target.InvalidateDeviceRect(area);
}

void TCoalescingView::InvalidateDeviceRegion(const QPolygon &area)
{
    if (take())
        m_target.InvalidateDeviceRegion(area);
}

void TCoalescingView::RepaintAll()
{
    if (m_whole)
        return;
    // Set before the call, so that a target that paints at once and calls Painted leaves the flag
    // cleared.
    m_whole = true;
    m_target.RepaintAll();
}

void TCoalescingView::Painted()
{
    m_areas = 0;
    m_whole = false;
}
