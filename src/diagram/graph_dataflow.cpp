// The data-flow connector: sides, attach slots and route of its two ends,
// painting with the arrow head, hit tests, bend points and the label.

#include "diagram/graph_clip.h"
#include "diagram/graph_dfd.h"
#include "diagram/diagram_source.h"
#include "diagram/graph_lib.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_routing.h"
#include "model/structDFD.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QList<QPoint> ToList(const std::vector<QPoint> &points)
{
    return QList<QPoint>(points.begin(), points.end());
}

// An attached end whose box is missing is drawn to this point, so that the
// flow stays visible and can be deleted.
const QPoint MissingEndPoint(100, 100);

} // namespace

// ---- Data flow ---------------------------------------------------------------------

QPoint GetFlowAttachPoint(const TGrShapeDFD &s, const TGrBase *flow)
{
    // The first side list that holds the flow decides. Its slots are 10 units apart and centred on
    // the side: three flows on the left of a box 70 high give a span of 20 and slots at Y + 25, +
    // 35 and + 45. The other coordinate is the box centre; ComputeRoute replaces it with the box
    // edge.
    static const int order[4] = {0, 2, 1, 3}; // left, right, top, bottom
    for (int side : order) {
        const auto &list = s.SideList(side);
        const auto it = std::find(list.begin(), list.end(), flow);
        if (it == list.end())
            continue;
        const int i = int(it - list.begin());
        const int span = (int(list.size()) - 1) * 10;
        if (side == 0 || side == 2)
            return {s.X() + s.Width() / 2, s.Y() + (s.Height() - span) / 2 + 10 * i};
        return {s.X() + (s.Width() - span) / 2 + 10 * i, s.Y() + s.Height() / 2};
    }
    // A flow that is on none of the side lists attaches at the centre.
    return s.GetCenter();
}

TGrDataFlow::TGrDataFlow(tgraphcontext &context, IDiagramSource &source, qint32 flowId)
    : TGrRelationAbs(context), m_source(&source)
{
    SetObjectId(flowId);
    // Label offset and bend points are copied into the shape here; later changes go back through
    // MoveLabelTo and WriteBendPoints. A missing flow leaves both at their defaults.
    if (const TDataFlow *f = Flow()) {
        m_labelOffset = f->Correction;
        m_bendPoints.assign(f->Points.begin(), f->Points.end());
    }
}

TDataFlow *TGrDataFlow::Flow() const
{
    return m_source->FindDataFlow(ObjectId());
}

// Follows ParentId one step. Name, type and description are read from the result, while ends,
// colour, label offset and bend points come from Flow() itself, so a copy can be laid out on its
// own. A copy whose original is not found stands in for it.
const TDataFlow *TGrDataFlow::OriginalFlow() const
{
    const TDataFlow *f = Flow();
    if (!f || f->IsOriginal())
        return f;
    const TDataFlow *original = m_source->FindDataFlow(f->ParentId);
    return original ? original : f;
}

bool TGrDataFlow::IsStartFree() const
{
    const TDataFlow *f = Flow();
    return f && f->FromObjType == dkNone;
}

bool TGrDataFlow::IsEndFree() const
{
    const TDataFlow *f = Flow();
    return f && f->ToObjType == dkNone;
}

void TGrDataFlow::ForgetShape(const TGrBase *shape)
{
    if (m_startShape == shape)
        m_startShape = nullptr;
    if (m_endShape == shape)
        m_endShape = nullptr;
}

// Clears both ends first, so a second call leaves no old box behind. Afterwards a null shape has
// two meanings, a free end or an attached end whose box was not found; GetFlowEndPoint tells them
// apart by the object type.
void TGrDataFlow::BindEnds(const BoxFinder &find)
{
    m_startShape = nullptr;
    m_endShape = nullptr;
    const TDataFlow *f = Flow();
    if (!f)
        return;
    if (f->FromObjType != dkNone)
        m_startShape = find(f->FromObjType, f->FromId);
    if (f->ToObjType != dkNone)
        m_endShape = find(f->ToObjType, f->ToId);
}

// A free end has its own stored position, an attached one uses the centre of its box. This is the
// point for choosing sides; the slot on the box comes from GetFlowAttachPoint.
QPoint TGrDataFlow::GetFlowEndPoint(bool start) const
{
    const TDataFlow *f = Flow();
    if (!f)
        return MissingEndPoint;
    const quint8 kind = start ? f->FromObjType : f->ToObjType;
    if (kind == dkNone)
        return start ? f->FromPosition : f->ToPosition;
    const TGrShapeDFD *s = start ? m_startShape : m_endShape;
    return s ? s->GetCenter() : MissingEndPoint;
}

void TGrDataFlow::ChooseSides()
{
    const TDataFlow *f = Flow();
    if (!f)
        return;
    // Without bend points the larger distance between the ends picks the axis, and the two sides
    // face each other. From (100, 100) to (300, 150) the distances are 200 and 50, so the flow
    // leaves on the right (2) and arrives on the left (0). Equal distances count as vertical.
    if (m_bendPoints.empty()) {
        const QPoint c1 = GetFlowEndPoint(true);
        const QPoint c2 = GetFlowEndPoint(false);
        if (std::abs(c2.x() - c1.x()) > std::abs(c2.y() - c1.y())) {
            m_startSide = c1.x() > c2.x() ? 0 : 2;
            m_endSide = c1.x() > c2.x() ? 2 : 0;
        } else {
            m_startSide = c1.y() > c2.y() ? 1 : 3;
            m_endSide = c1.y() > c2.y() ? 3 : 1;
        }
        return;
    }
    // A free end faces its neighbouring bend point.
    auto facing = [](QPoint end, QPoint bend) {
        if (std::abs(end.x() - bend.x()) > std::abs(end.y() - bend.y()))
            return bend.x() < end.x() ? 0 : 2;
        return bend.y() < end.y() ? 1 : 3;
    };
    const QPoint first = m_bendPoints.front(), last = m_bendPoints.back();
    // With bend points each end is chosen alone, from the bend point next to it, so both ends may
    // use the same side. An attached end whose box is missing is treated like a free one, from
    // MissingEndPoint.
    m_startSide = m_startShape ? GetNearestSide(*m_startShape, first) : facing(GetFlowEndPoint(true), first);
    m_endSide = m_endShape ? GetNearestSide(*m_endShape, last) : facing(GetFlowEndPoint(false), last);
}

// Builds the route from the bound boxes, the chosen sides and the slots in the side lists, so all
// three must be up to date before the call. Bend points are not part of it; they lie between r[1]
// and r[3].
TGrRelationAbs::Route TGrDataFlow::ComputeRoute() const
{
    struct End
    {
        QPoint a;
        int x, y, w, h;
    };
    auto end = [&](bool start) -> End {
        const TGrShapeDFD *s = start ? m_startShape : m_endShape;
        if (s)
            return {GetFlowAttachPoint(*s, this), s->X(), s->Y(), s->Width(), s->Height()};
        // An end without a box becomes a box of no size, so the edge point in stub is the end
        // point itself.
        const QPoint p = GetFlowEndPoint(start);
        return {p, p.x(), p.y(), 0, 0};
    };
    // The stub of an end: its point on the box edge and 20 units out.
    auto stub = [](const End &e, int side, QPoint &onEdge, QPoint &out) {
        switch (side & 3) {
        // Left and top stubs stop at 1 to stay on the canvas: for a box at x = 10 the outer point
        // is at 1, not -10.
        case 0: onEdge = {e.x, e.a.y()}; out = {std::max(e.x - 20, 1), e.a.y()}; break;
        case 1: onEdge = {e.a.x(), e.y}; out = {e.a.x(), std::max(e.y - 20, 1)}; break;
        case 2: onEdge = {e.x + e.w, e.a.y()}; out = {e.x + e.w + 20, e.a.y()}; break;
        default: onEdge = {e.a.x(), e.y + e.h}; out = {e.a.x(), e.y + e.h + 20}; break;
        }
    };
    TGrRelationAbs::Route r{};
    stub(end(true), m_startSide, r[0], r[1]);
    stub(end(false), m_endSide, r[4], r[3]);
    r[2] = GrMidPoint(r[1], r[3]);
    return r;
}

// Returns true only when the route changed. The areas of both the new and the old route are queued
// before the new one is stored, otherwise the old line would stay on the screen. When the flow is
// gone the last route is kept.
bool TGrDataFlow::Route()
{
    if (!HasFlow())
        return false;
    const TGrRelationAbs::Route r = ComputeRoute();
    if (m_routed && SameRoute(r, m_route))
        return false;
    InvalidateRoute(r);
    if (m_routed)
        InvalidateRoute(m_route);
    m_route = r;
    m_routed = true;
    AreaChanged();
    return true;
}

TGrRect TGrDataFlow::PaintArea()
{
    // The bounds hold the route ends and the bend points, but a stub runs 20 units out and the
    // square at its tip 3 more. The margin of 25 covers these 23.
    return TGrRect::Union(GetBounds().Inflated(25), GetLabelRect());
}

void TGrDataFlow::Paint()
{
    // Routing comes before the clip test because PaintArea is computed from the stored route; a
    // box that moved would otherwise be tested at its old place.
    Route();
    TGrRelationAbs::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    const TDataFlow *f = Flow();
    const TDataFlow *original = OriginalFlow();
    if (!p || !f || !original || GrOutsidePaintClip(c, PaintArea()))
        return;
    const bool noColor = c.PrintMode() && !m_source->Colors().PrintColor;
    const QColor color = noColor ? QColor(Qt::black) : GrColor(quint32(f->Color));
    const QColor savedFont = c.FontColor();
    const bool selected = c.IsSelected(this);
    const auto &r = m_route;
    auto mark = [&](QPoint q) { c.DrawFillRect({q.x() - 3, q.y() - 3, q.x() + 3, q.y() + 3}); };
    c.SetFontColor(color);
    // Squares at the stub tips, and at the ends that are free, are shown on screen only. The
    // free-end squares match the area HitStartEnd and HitEndEnd accept.
    if (!c.PrintMode()) {
        p->setBrush(selected ? QColor(Qt::black) : c.BackgroundColor());
        mark(r[1]);
        mark(r[3]);
        if (IsStartFree())
            mark(r[0]);
        if (IsEndFree())
            mark(r[4]);
    }
    const QBrush fill(c.PrintMode() ? QColor(Qt::white) : c.BackgroundColor());
    p->setBrush(fill);
    p->setPen(QPen(color, 0, original->Type == TDataFlow::dfControl ? Qt::DashLine : Qt::SolidLine));
    c.DrawMoveTo(r[0].x(), r[0].y());
    c.DrawLineTo(r[1].x(), r[1].y());
    if (!m_bendPoints.empty()) {
        if (selected && !c.PrintMode())
            p->setBrush(Qt::black);
        // The squares are drawn before the line goes on, so the line passes over them. It
        // continues from r[1], so drawing a square must not move the line position.
        for (const QPoint &b : m_bendPoints)
            mark(b);
        p->setBrush(fill);
        for (const QPoint &b : m_bendPoints)
            c.DrawLineTo(b.x(), b.y());
    }
    c.DrawLineTo(r[3].x(), r[3].y());
    c.DrawLineTo(r[4].x(), r[4].y());

    // The arrow head is solid even on the dashed line of a control flow.
    p->setPen(QPen(color, 0, Qt::SolidLine));
    // For each end side, three offsets from r[3]: a corner, the tip, the other corner. With the
    // box edge at x = 100 and side 0, r[3] is at 80 and the tip at 98, just short of the box. The
    // corners start 3 units off, at the rim of the square on r[3].
    static const int head[4][6] = {{3, -3, 18, 0, 3, 3}, {-3, 3, 0, 18, 3, 3}, {-3, -3, -18, 0, -3, 3},
                                   {-3, -3, 0, -18, 3, -3}};
    const int *h = head[m_endSide & 3];
    const int X = r[3].x(), Y = r[3].y();
    c.DrawMoveTo(X + h[0], Y + h[1]);
    c.DrawLineTo(X + h[2], Y + h[3]);
    c.DrawLineTo(X + h[4], Y + h[5]);

    p->setBrush(Qt::NoBrush);
    const QString &name = original->Name();
    // The label is centred on r[2], the middle between the stub tips, plus the user's offset. Bend
    // points do not pull it along.
    c.DrawText(std::max(0, r[2].x() + m_labelOffset.x() - c.TextWidth(name) / 2), r[2].y() + m_labelOffset.y(),
               name);
    c.SetFontColor(savedFont);
}

// Takes the route as a parameter because InvalidateRoute needs the label area of a route that is
// not stored yet. The left edge is held at 0: with the middle at 40, no offset and a text 100
// wide, the label runs from 0 to 100, not from -10.
TGrRect TGrDataFlow::GetLabelRectOf(const TGrRelationAbs::Route &route) const
{
    const TDataFlow *original = OriginalFlow();
    const QString name = original ? original->Name() : QString();
    const int tw = Context().TextWidth(name), th = Context().TextHeight(name);
    const int left = std::max(route[2].x() + m_labelOffset.x() - tw / 2, 0);
    const int top = std::max(route[2].y() + m_labelOffset.y(), 0);
    return {left, top, left + tw, top + th};
}

TGrRect TGrDataFlow::GetLabelRect() const
{
    return m_routed ? GetLabelRectOf(m_route) : TGrRect{};
}

void TGrDataFlow::MoveLabelTo(int x, int y)
{
    TDataFlow *f = Flow();
    if (!f)
        return;
    const TGrRect r = GetLabelRect();
    const QPoint o = m_labelOffset;
    // The offset grows by the distance the label moves: a label with its left edge at 80 and
    // offset 0, moved to 95, gets offset 15.
    const QPoint offset(x - r.Left + o.x(), y - r.Top + o.y());
    if (offset == o)
        return;
    // Queues the old label area while the offset still describes it; the second call below queues
    // the new one.
    Invalidate();
    m_labelOffset = offset;
    f->Correction = offset;
    Context().SetRoutesDirty();
    Context().NoteSavedChange();
    Invalidate();
}

bool TGrDataFlow::HitTest(int px, int py) const
{
    if (!m_routed || !HasFlow())
        return false;
    return RouteHit(m_route, m_bendPoints, QPoint(px, py)) || BendPointAt(px, py) != -1;
}

bool TGrDataFlow::HitLabel(int px, int py) const
{
    return m_routed && GetLabelRect().ContainsStrictly({px, py});
}

// Only a free end can be grabbed here. Before the first routing the route is all zeros, so
// m_routed keeps a point near the origin from matching.
bool TGrDataFlow::HitStartEnd(int px, int py) const
{
    const QPoint e = m_route[0];
    return m_routed && IsStartFree() && e.x() - 3 <= px && px <= e.x() + 3 && e.y() - 3 <= py && py <= e.y() + 3;
}

bool TGrDataFlow::HitEndEnd(int px, int py) const
{
    const QPoint e = m_route[4];
    return m_routed && IsEndFree() && e.x() - 3 <= px && px <= e.x() + 3 && e.y() - 3 <= py && py <= e.y() + 3;
}

bool TGrDataFlow::HitLineEnd(int px, int py) const
{
    return HitStartEnd(px, py) || HitEndEnd(px, py);
}

// The result is the index at which a new bend point goes into the list: 0 before the first, n
// after the last, i + 1 between points i and i + 1. With three points, a hit between the second
// and third gives 2. The stubs are not tested, so no bend point can be put on them.
int TGrDataFlow::SegmentIndexAt(int px, int py) const
{
    if (!m_routed)
        return -1;
    const QPoint p(px, py);
    const auto &r = m_route;
    const auto &b = m_bendPoints;
    const int n = int(b.size());
    if (n == 0)
        return SegmentHit(r[1], r[3], p) ? 0 : -1;
    if (n == 1) {
        if (SegmentHit(r[1], b[0], p))
            return 0;
        return SegmentHit(b[0], r[3], p) ? 1 : -1;
    }
    if (SegmentHit(r[1], b.front(), p))
        return 0;
    if (SegmentHit(b.back(), r[3], p))
        return n;
    for (int i = 0; i + 1 < n; ++i)
        if (SegmentHit(b[size_t(i)], b[size_t(i) + 1], p))
            return i + 1;
    return -1;
}

void TGrDataFlow::WriteBendPoints()
{
    if (TDataFlow *f = Flow())
        f->SetPoints(ToList(m_bendPoints));
}

QString TGrDataFlow::GetHint(int, int) const
{
    const TDataFlow *original = OriginalFlow();
    return original ? original->Description : QString();
}

TGrRect TGrDataFlow::GetBounds()
{
    // Bend points are loaded before the first routing; without this check the bounds would be
    // built from a route of zeros.
    return m_routed ? TGrRelationAbs::GetBounds() : TGrRect{};
}

void TGrDataFlow::Invalidate()
{
    // The context is told even when there is no route yet and so no area to queue.
    AreaChanged();
    if (m_routed)
        InvalidateRoute(m_route);
}

// Uses the current bend points and label offset with the given route. Whoever changes either must
// therefore queue the area before the change as well as after it.
void TGrDataFlow::InvalidateRoute(const TGrRelationAbs::Route &r)
{
    tgraphcontext &c = Context();
    const auto &b = m_bendPoints;
    auto square = [&](QPoint q) { c.Updates().AddRect({q.x() - 6, q.y() - 6, q.x() + 6, q.y() + 6}); };
    c.InvalidateSegment(r[0], r[1]);
    if (b.empty()) {
        c.InvalidateSegment(r[1], r[3]);
    } else {
        c.InvalidateSegment(r[1], b.front());
        for (size_t i = 0; i + 1 < b.size(); ++i)
            c.InvalidateSegment(b[i], b[i + 1]);
        for (const QPoint &q : b)
            square(q);
        c.InvalidateSegment(b.back(), r[3]);
    }
    for (const QPoint &q : r)
        square(q);
    c.InvalidateSegment(r[3], r[4]);
    // The arrow head reaches 18 units along the end stub.
    c.Updates().AddRect(TGrRect::Spanned(r[3], r[4]).Inflated(4));
    c.Updates().AddRect(GetLabelRectOf(r));
}
