/*
 * Default behaviour of diagram elements: placing, sizing, hit testing and redrawing, plus the
 * editing of a relation's bend points. MoveTo, Resize and the bend point edits compare the new
 * value with the old one and stop if nothing changed; otherwise they store it, write it out and
 * tell the context that saved data changed. ClampedMoveTo, SetBounds and Snap change the geometry
 * and report only the area, so a caller that wants the result saved must see to that itself.
 */
#include "diagram/graph_base.h"

#include "diagram/graph_lib.h"

#include <algorithm>

TGrBase::TGrBase(tgraphcontext &context) : m_context(&context) {}

TGrBase::~TGrBase() = default;

void TGrBase::Paint()
{
    m_context->ApplyMapping();
}

void TGrBase::Draw()
{
    // During a paint pass the element paints at once; at other times it only marks its area and
    // lets the context flush the updates.
    if (m_context->IsPainting()) {
        Paint();
        return;
    }
    Invalidate();
    m_context->FlushUpdates();
}

void TGrBase::Undraw()
{
    if (m_context->IsPainting())
        return;
    Invalidate();
    m_context->FlushUpdates();
}

bool TGrBase::ClampedMoveTo(int x, int y)
{
    // With a canvas 500 wide and a width of 80, x = 450 becomes 420 and x = -5 becomes 1. The
    // upper limit is applied last, so an element larger than the canvas keeps its far edge on it
    // and starts below 1.
    const int nx = std::min(std::max(x, 1), m_context->CanvasWidth() - m_width);
    const int ny = std::min(std::max(y, 1), m_context->CanvasHeight() - m_height);
    const bool changed = nx != m_x || ny != m_y;
    m_x = nx;
    m_y = ny;
    if (changed)
        AreaChanged();
    return changed;
}

void TGrBase::MoveTo(int x, int y)
{
    if (!ClampedMoveTo(x, y))
        return;
    m_context->NoteShapeMoved(this);
    WritePosition();
    m_context->NoteSavedChange();
}

void TGrBase::MoveBy(int dx, int dy)
{
    MoveTo(m_x + dx, m_y + dy);
}

bool TGrBase::HitTest(int px, int py) const
{
    return m_x <= px && px <= m_x + m_width && m_y <= py && py <= m_y + m_height;
}

bool TGrBase::HitResizeGrip(int, int) const
{
    return false;
}

bool TGrBase::HitLineEnd(int, int) const
{
    return false;
}

bool TGrBase::HitLabel(int, int) const
{
    return false;
}

int TGrBase::BendPointAt(int, int) const
{
    return -1;
}

QPoint TGrBase::GetCenter() const
{
    return {m_x + m_width / 2, m_y + m_height / 2};
}

void TGrBase::CalcSize()
{
    AreaChanged();
    m_context->ApplyMapping();
}

QString TGrBase::GetHint(int, int) const
{
    return {};
}

TGrRect TGrBase::GetBounds()
{
    // Asking for the bounds can alter the element: a negative size is turned round, so x = 50 with
    // width -20 becomes x = 30 with width 20. The covered area stays the same.
    if (m_width < 0 || m_height < 0)
        AreaChanged();
    if (m_width <= 0) {
        m_x += m_width;
        m_width = -m_width;
    }
    if (m_height <= 0) {
        m_y += m_height;
        m_height = -m_height;
    }
    return {m_x, m_y, m_x + m_width, m_y + m_height};
}

void TGrBase::AreaChanged()
{
    m_context->NoteAreaChanged(this);
}

TGrRect TGrBase::PaintArea()
{
    // Stands for an unlimited area, yet Far - (-Far) is 2^29 and still fits an int.
    constexpr int Far = 1 << 28;
    return {-Far, -Far, Far, Far};
}

void TGrBase::Invalidate()
{
    AreaChanged();
    // Room for the shadow below and to the right.
    m_context->Updates().AddRect({m_x, m_y, m_x + m_width + 4, m_y + m_height + 4});
}

void TGrBase::InvalidateIfDirty()
{
    if (!m_dirty)
        return;
    Invalidate();
    m_dirty = false;
}

void TGrBase::ResetSize()
{
    const bool wasFixed = m_fixedSize;
    m_fixedSize = false;
    CalcSize();
    m_context->SetRoutesDirty();
    WriteSize();
    // A size that was automatic already changes nothing that is saved.
    if (wasFixed)
        m_context->NoteSavedChange();
}

// The context is taken over too, and nothing is written or noted as a saved change.
void TGrBase::Assign(const TGrBase &source)
{
    m_context = source.m_context;
    m_x = source.m_x;
    m_y = source.m_y;
    m_width = source.m_width;
    m_height = source.m_height;
    m_visible = source.m_visible;
    m_dirty = source.m_dirty;
    m_fixedSize = source.m_fixedSize;
    AreaChanged();
}

void TGrBase::MoveLabelTo(int, int) {}

void TGrBase::Resize(int w, int h)
{
    const int nw = std::max(w, 10);
    const int nh = std::max(h, 10);
    // Fixing an automatic size at its present value counts as a change, since the flag is saved
    // state even when no pixel moves.
    const bool changed = nw != m_width || nh != m_height || !m_fixedSize;
    if (nw != m_width || nh != m_height)
        AreaChanged();
    m_width = nw;
    m_height = nh;
    m_fixedSize = true;
    if (!changed)
        return;
    m_context->SetRoutesDirty();
    WriteSize();
    m_context->NoteSavedChange();
}

void TGrBase::SetBounds(int left, int top, int right, int bottom)
{
    m_x = left;
    m_y = top;
    m_width = right - left;
    m_height = bottom - top;
    AreaChanged();
}

void TGrBase::Snap()
{
    const QPoint before(m_x, m_y);
    m_context->SnapPoint(m_x, m_y);
    if (before != QPoint(m_x, m_y))
        AreaChanged();
}

void TGrBase::BringToFront()
{
    m_context->BringToFront(this);
}

bool TGrBase::IsInside(const TGrRect &rect)
{
    return rect.SurroundsStrictly(GetBounds());
}

// ---- TGrShapeAbs ---------------------------------------------------------------

bool TGrShapeAbs::HitResizeGrip(int px, int py) const
{
    // The grip is the bottom right corner, inside the shape: with x = 10 and width 100 it takes px
    // from 105 to 110.
    const int r = m_x + m_width;
    const int b = m_y + m_height;
    return r - 5 <= px && px <= r && b - 5 <= py && py <= b;
}

// ---- TGrRelationAbs ------------------------------------------------------------

void TGrRelationAbs::MoveBy(int dx, int dy)
{
    bool changed = false;
    for (QPoint &b : m_bendPoints) {
        // Each point is held at 5 or more by itself, so bends at x = 10 and 30 moved by -20 end at
        // 5 and 10, and moving back does not restore their spacing.
        const QPoint moved(std::max(5, b.x() + dx), std::max(5, b.y() + dy));
        changed = changed || moved != b;
        b = moved;
    }
    if (changed)
        BendPointsChanged();
}

TGrRect TGrRelationAbs::GetBounds()
{
    TGrRect r = TGrRect::Spanned(m_route[0], m_route[4]);
    for (const QPoint &b : m_bendPoints) {
        r.Left = std::min(r.Left, b.x());
        r.Top = std::min(r.Top, b.y());
        r.Right = std::max(r.Right, b.x());
        r.Bottom = std::max(r.Bottom, b.y());
    }
    return r;
}

int TGrRelationAbs::BendPointAt(int px, int py) const
{
    for (size_t i = 0; i < m_bendPoints.size(); ++i) {
        const QPoint &b = m_bendPoints[i];
        if (b.x() - 5 <= px && px <= b.x() + 5 && b.y() - 5 <= py && py <= b.y() + 5)
            return int(i);
    }
    return -1;
}

int TGrRelationAbs::InsertBendPoint(int px, int py)
{
    if (BendPointsDisabled())
        return -1;
    int i = SegmentIndexAt(px, py);
    if (i < 0)
        return -1;
    // A segment's index is the place of the new bend: with two bends, 0 inserts before the first
    // and 2 appends.
    if (i >= BendPointCount()) {
        m_bendPoints.emplace_back(px, py);
        i = BendPointCount() - 1;
    } else {
        m_bendPoints.insert(m_bendPoints.begin() + i, QPoint(px, py));
    }
    BendPointsChanged();
    return i;
}

int TGrRelationAbs::SegmentIndexAt(int, int) const
{
    return -1;
}

void TGrRelationAbs::DeleteBendPoint(int index)
{
    if (index < 0 || index >= BendPointCount())
        return;
    m_bendPoints.erase(m_bendPoints.begin() + index);
    BendPointsChanged();
}

void TGrRelationAbs::MoveBendPoint(int index, QPoint point)
{
    // The range test must come first, as the comparison reads the element.
    if (index < 0 || index >= BendPointCount() || m_bendPoints[size_t(index)] == point)
        return;
    m_bendPoints[size_t(index)] = point;
    BendPointsChanged();
}

void TGrRelationAbs::BendPointsChanged()
{
    WriteBendPoints();
    m_context->SetRoutesDirty();
    m_context->NoteSavedChange();
}
