/*
 * Routes, paints and hit-tests the line between two entity shapes, and keeps its bend points and
 * label offset in step with the model. A route is five points: P0 and P4 sit on the parent and
 * child, P1 and P3 end the stubs that leave them, and P2 is the corner between. ChooseSides must
 * have picked the sides before ComputeRoute lays the points out; Route then stores the result and
 * marks the old and new places for repainting. With straight lines, bend points replace P2 on the
 * way from P1 to P3. Painting, hit testing and repaint areas each walk this same path, so a change
 * to its form has to be made in all of them.
 */
#include "diagram/graph_relation.h"

#include "diagram/diagram_source.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_clip.h"
#include "diagram/graph_lib.h"
#include "diagram/graph_routing.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace {

bool IsBetween(int v, int a, int b)
{
    return std::min(a, b) <= v && v <= std::max(a, b);
}

QList<QPoint> ToPointList(const std::vector<QPoint> &points)
{
    return QList<QPoint>(points.begin(), points.end());
}

} // namespace

// Measures against the endless line through a and b; keeping p between the ends is left to
// SegmentHit.
bool LineNear(QPoint a, QPoint b, QPoint p)
{
    // The line as u*x + v*y + w = 0. From (0, 0) to (10, 20), u is -20, v is 10 and w is 0; for p
    // = (5, 12) the line has x = 6 at that height, 1 away, so it hits. Being within 4 in one
    // direction is enough, which keeps both steep and flat lines easy to click.
    const double u = a.y() - b.y();
    const double v = b.x() - a.x();
    const double w = -(a.x() * u + a.y() * v);
    // A line along an axis has no crossing in one direction: that test
    // does not count.
    if (u != 0 && std::abs(GrRound(-(v * p.y() + w) / u) - p.x()) < 4)
        return true;
    return v != 0 && std::abs(GrRound(-(u * p.x() + w) / v) - p.y()) < 4;
}

bool RouteHit(const TGrRelationAbs::Route &r, const std::vector<QPoint> &b, QPoint p)
{
    // The two stubs at the ends belong to the route with or without bend points.
    if (SegmentHit(r[0], r[1], p) || SegmentHit(r[3], r[4], p))
        return true;
    // Without bend points the middle runs through P2. On a straight route P2 equals P3, so the
    // second test covers just that point.
    if (b.empty())
        return SegmentHit(r[1], r[2], p) || SegmentHit(r[2], r[3], p);
    if (SegmentHit(r[1], b.front(), p) || SegmentHit(b.back(), r[3], p))
        return true;
    // Stops one before the last index, as each step joins a point to the next; a single bend point
    // has no inner segment.
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (SegmentHit(b[i], b[i + 1], p))
            return true;
    return false;
}

bool SegmentHit(QPoint a, QPoint b, QPoint p)
{
    // Lines along an axis get a band of 4 units on each side. The box test for slanted lines would
    // not do here, since the box of an upright line has no width.
    if (a.x() == b.x())
        return IsBetween(p.y(), a.y(), b.y()) && IsBetween(p.x(), a.x() - 4, a.x() + 4);
    if (a.y() == b.y())
        return IsBetween(p.x(), a.x(), b.x()) && IsBetween(p.y(), a.y() - 4, a.y() + 4);
    // The box keeps the hit between the ends, because LineNear alone would accept points far
    // beyond them.
    return IsBetween(p.x(), a.x(), b.x()) && IsBetween(p.y(), a.y(), b.y()) && LineNear(a, b, p);
}

bool SameRoute(const TGrRelationAbs::Route &a, const TGrRelationAbs::Route &b)
{
    return a == b;
}

TGrRelation::TGrRelation(tgraphcontext &context, IDiagramSource &source, qint32 relationId, qint32 placementId)
    : TGrRelationAbs(context), m_source(&source), m_placementId(placementId)
{
    // Must come first: Relation and RefreshEndIds look the relation up by this id.
    SetObjectId(relationId);
    // The label offset and the bend points as the model keeps them.
    if (const Tsubmod_item *placement = Placement()) {
        // A placement has its own label offset and bend points, which win over those of the
        // relation. MoveLabelTo and WriteBendPoints write by the same preference, so what is read
        // here is what they saved.
        m_labelOffset = placement->LabelPosition;
        m_bendPoints.assign(placement->Points.begin(), placement->Points.end());
    } else if (const TRelace *relation = Relation()) {
        m_labelOffset = relation->CORRECTION;
        m_bendPoints.assign(relation->BendPoints.begin(), relation->BendPoints.end());
    }
    RefreshEndIds();
}

TRelace *TGrRelation::Relation() const
{
    // Looked up by id at each call instead of being kept, so callers have to check for null.
    return m_source->FindRelation(ObjectId());
}

Tsubmod_item *TGrRelation::Placement() const
{
    return m_placementId ? m_source->FindPlacement(m_placementId) : nullptr;
}

void TGrRelation::RefreshEndIds()
{
    // The end ids are copies and follow a change in the model only when this runs again. An
    // unknown relation gives 0 for both.
    const TRelace *relation = Relation();
    m_parentId = relation ? relation->PARENTENTITYID.Value() : 0;
    m_childId = relation ? relation->CHILDENTITYID.Value() : 0;
}

void TGrRelation::BindEnds(TGREntity *parent, TGREntity *child)
{
    m_parentShape = parent;
    m_childShape = child;
}

void TGrRelation::ForgetShape(const TGrBase *shape)
{
    // Two separate tests, because both ends of a loop can be the same shape.
    if (m_parentShape == shape)
        m_parentShape = nullptr;
    if (m_childShape == shape)
        m_childShape = nullptr;
}

bool TGrRelation::BendPointsDisabled() const
{
    return IsSelfRelation();
}

// ---- Sides and route ---------------------------------------------------------

void TGrRelation::ChooseSides()
{
    if (!IsRoutable())
        return;
    // Sides are numbered 0 left, 1 top, 2 right, 3 bottom. A loop leaves on the right and comes
    // back from below, which is the form ComputeRoute gives it.
    if (IsSelfRelation()) {
        m_parentSide = 2;
        m_childSide = 3;
        return;
    }
    // With bend points the line heads for the nearest bend, not for the other shape, so each end
    // picks its side by its own neighbouring bend.
    if (!m_bendPoints.empty() && m_source->ViewOptions().StraightLines) {
        m_parentSide = GetNearestSide(*m_parentShape, m_bendPoints.front());
        m_childSide = GetNearestSide(*m_childShape, m_bendPoints.back());
        return;
    }
    const QPoint c1 = m_parentShape->GetCenter();
    const QPoint c2 = m_childShape->GetCenter();
    // The same test as in ComputeRoute, so that the sides agree with the loop laid out there.
    if (m_parentShape->ObjectId() == m_childShape->ObjectId()) {
        m_parentSide = 2;
        m_childSide = 3;
        return;
    }
    const int dx = std::abs(c2.x() - c1.x());
    const int dy = std::abs(c2.y() - c1.y());
    // The longer distance between the centres decides. Centres (100, 100) and (400, 180) give dx
    // 300 and dy 80, so the parent is left on side 2 and the child entered on side 0. Equal
    // distances count as vertical.
    if (dx > dy) {
        m_parentSide = c1.x() > c2.x() ? 0 : 2;
        m_childSide = c1.x() > c2.x() ? 2 : 0;
    } else {
        m_parentSide = c1.y() > c2.y() ? 1 : 3;
        m_childSide = c1.y() > c2.y() ? 3 : 1;
    }
}

TGrRelationAbs::Route TGrRelation::ComputeRoute() const
{
    // Leaves the stored route as it is when an end cannot be used; the shapes are dereferenced
    // from here on.
    if (!IsRoutable())
        return m_route;
    const QPoint a = m_parentShape->GetAttachPoint(this, false);
    QPoint b = m_childShape->GetAttachPoint(this, false);
    if (m_parentShape->ObjectId() == m_childShape->ObjectId()) {
        // Both ends attach to the same entity here, so the flag sets the child's request apart
        // from the parent's. With a = (200, 50) and b = (150, 100) the loop runs through (250,
        // 50), (250, 150) and (150, 150).
        b = m_childShape->GetAttachPoint(this, true);
        return {a, QPoint(a.x() + 50, a.y()), QPoint(a.x() + 50, b.y() + 50), QPoint(b.x(), b.y() + 50), b};
    }
    TGrRelationAbs::Route r{a, {}, {}, {}, b};
    if (m_source->ViewOptions().StraightLines) {
        static const QPoint parentOut[4] = {{-20, 0}, {0, -20}, {20, 0}, {0, 10}};
        static const QPoint childOut[4] = {{-20, 0}, {0, -20}, {20, 0}, {0, 20}};
        // The mask keeps the side inside the table of four.
        r[1] = a + parentOut[m_parentSide & 3];
        r[3] = b + childOut[m_childSide & 3];
        // A straight route has no corner, so P2 falls on P3. The middle of P1 and P2, where the
        // label goes, is then the middle of the long stretch.
        r[2] = r[3];
    } else if (m_parentSide == 0 || m_parentSide == 2) {
        // The turn lies halfway across. From (100, 50) to (300, 120) the line goes to (200, 50),
        // down to (200, 120) and on to the end.
        r[1] = QPoint(a.x() + (b.x() - a.x()) / 2, a.y());
        r[2] = QPoint(r[1].x(), b.y());
        r[3] = r[2];
    } else {
        // The same with the axes exchanged: from (50, 100) to (120, 300) it turns at (50, 200) and
        // (120, 200).
        r[1] = QPoint(a.x(), a.y() + (b.y() - a.y()) / 2);
        r[2] = QPoint(b.x(), r[1].y());
        r[3] = r[2];
    }
    return r;
}

bool TGrRelation::Route()
{
    if (!IsRoutable())
        return false;
    const TGrRelationAbs::Route r = ComputeRoute();
    // An unchanged route causes no repaint, and the result tells the caller whether the line
    // moved.
    if (m_routed && SameRoute(r, m_route))
        return false;
    // The old place is marked while m_route still holds it; otherwise the former line would stay
    // on the screen.
    if (m_routed)
        InvalidateRoute(m_route);
    InvalidateRoute(r);
    m_route = r;
    m_routed = true;
    // Reported once the new route is stored, because PaintArea reads m_route.
    AreaChanged();
    return true;
}

// ---- Painting ------------------------------------------------------------------

TGrRect TGrRelation::PaintArea()
{
    // End marks reach 20 units beyond the route, the cardinality and the
    // label may lie farther.
    const TGrRect area = TGrRect::Union(GetBounds().Inflated(25), GetLabelRectOf(m_route));
    return TGrRect::Union(area, GetCardinalityRect(GetCardinalityPos(m_childSide), m_childSide).Inflated(20));
}

void TGrRelation::Paint()
{
    // Brings the route up to date before anything is drawn or tested against the clip. This
    // happens even if there is no canvas.
    Route();
    TGrRelationAbs::Paint();
    tgraphcontext &c = Context();
    QPainter *p = c.Canvas();
    const TRelace *relation = Relation();
    if (!p || !relation || !IsRoutable())
        return;
    if (GrOutsidePaintClip(c, PaintArea()))
        return;
    const TDiagramViewOptions &view = m_source->ViewOptions();
    const bool noColor = c.PrintMode() && !m_source->Colors().PrintColor;
    const Tsubmod_item *placement = Placement();
    // The colour of a placement wins over that of the relation, and printing without colour
    // overrides both.
    const QColor color = noColor ? QColor(Qt::black) : GrColor(quint32(placement ? placement->Color : relation->COLOR));
    const QColor savedFont = c.FontColor();
    // The font colour belongs to the shared context and is put back at the end. A return added
    // between the two places would leave it changed for later shapes.
    c.SetFontColor(color);
    Qt::PenStyle style = Qt::SolidLine;
    if (relation->TYPE == RelationCode::NonIdentifying)
        style = Qt::DashLine;
    else if (relation->TYPE == RelationCode::Informational)
        style = Qt::DashDotLine;
    const bool selected = c.IsSelected(this);
    const QColor background = c.BackgroundColor();
    auto mark = [&](QPoint q) { c.DrawFillRect({q.x() - 3, q.y() - 3, q.x() + 3, q.y() + 3}); };
    // The small squares on the route points are a screen aid and are left out of a print.
    if (!c.PrintMode()) {
        p->setBrush(selected ? QColor(Qt::black) : background);
        mark(m_route[1]);
        mark(m_route[2]);
        mark(m_route[3]);
    }
    const QBrush fill(c.PrintMode() ? QColor(Qt::white) : background);
    p->setBrush(fill);
    QPen pen(color, 0, style);
    if (style != Qt::SolidLine && c.PrintMode() && p->device()) {
        // A hairline's dash is a few device dots long: on a printer of a
        // thousand dots per inch the dashes close up into a solid line.  A
        // cosmetic pen as wide as a screen pixel on that device keeps the
        // dashes as long as the screen shows them.
        const qreal dots = p->device()->logicalDpiX() / 96.0;
        // At 1200 dots per inch, dots is 12.5 and the pen becomes that wide. At 96 it is 1, and
        // the hairline stays.
        if (dots > 1.5) {
            pen.setWidthF(dots);
            pen.setCosmetic(true);
        }
    }
    p->setPen(pen);
    c.DrawMoveTo(m_route[0].x(), m_route[0].y());
    c.DrawLineTo(m_route[1].x(), m_route[1].y());
    const bool self = IsSelfRelation();
    if (view.StraightLines && !m_bendPoints.empty() && !self) {
        // The squares go under the line here. For a selected relation on screen they are drawn in
        // black after the line instead, so that they lie on top.
        if (!(selected && !c.PrintMode()))
            for (const QPoint &b : m_bendPoints)
                mark(b);
        // Sets the start again at P1, since the squares were drawn in between.
        c.DrawMoveTo(m_route[1].x(), m_route[1].y());
        for (const QPoint &b : m_bendPoints)
            c.DrawLineTo(b.x(), b.y());
        if (selected && !c.PrintMode()) {
            p->setBrush(Qt::black);
            for (const QPoint &b : m_bendPoints)
                mark(b);
            p->setBrush(fill);
            // Back to the last bend point, so that the stroke to P3 starts there and not at a
            // square.
            c.DrawMoveTo(m_bendPoints.back().x(), m_bendPoints.back().y());
        }
    } else if (self || !view.StraightLines) {
        // The orthogonal and loop routes run through P2.
        c.DrawLineTo(m_route[2].x(), m_route[2].y());
    }
    // On a straight route without bend points this one stroke runs from P1 directly to P3.
    c.DrawLineTo(m_route[3].x(), m_route[3].y());
    c.DrawLineTo(m_route[4].x(), m_route[4].y());

    // Solid again, as dashes would break up the short strokes of the end marks.
    p->setPen(QPen(color, 0, Qt::SolidLine));
    if (relation->IsNotInformational()) {
        auto endMark = [&](QPoint e, int side, bool optional) {
            // One row per side, as offsets from the end point. For an end at (300, 120) on side 0,
            // the bar runs from (290, 124) to (290, 116), and the oval of an optional end fills
            // the 10 units beyond it.
            static const int bar[4][4] = {{-10, 4, -10, -4}, {-4, -10, 4, -10}, {10, 4, 10, -4}, {-4, 10, 4, 10}};
            static const int oval[4][4] = {{-10, -4, -20, 4}, {-4, -10, 4, -20}, {10, -4, 20, 4}, {-4, 10, 4, 20}};
            const int s = side & 3;
            if (optional) {
                p->setBrush(Qt::white);
                c.DrawEllipse(e.x() + oval[s][0], e.y() + oval[s][1], e.x() + oval[s][2], e.y() + oval[s][3]);
            } else {
                c.DrawMoveTo(e.x() + bar[s][0], e.y() + bar[s][1]);
                c.DrawLineTo(e.x() + bar[s][2], e.y() + bar[s][3]);
            }
        };
        endMark(m_route[0], m_parentSide, relation->PARCIALITYPARENT != 0);
        endMark(m_route[4], m_childSide, relation->PARCIALITYCHILD != 0);
        if (!relation->IsCardinalityOne()) {
            static const QPoint out[4] = {{-10, 0}, {0, -10}, {10, 0}, {0, 10}};
            static const QPoint across[4] = {{0, 4}, {4, 0}, {0, 4}, {4, 0}};
            const QPoint e = m_route[4];
            // Two strokes spread from a tip 10 units outside the entity to its edge. With the
            // child end at (300, 120) on side 0, they go from (290, 120) to (300, 124) and (300,
            // 116).
            const QPoint tip = e + out[m_childSide & 3];
            const QPoint d = across[m_childSide & 3];
            c.DrawMoveTo(tip.x(), tip.y());
            c.DrawLineTo(e.x() + d.x(), e.y() + d.y());
            c.DrawMoveTo(tip.x(), tip.y());
            c.DrawLineTo(e.x() - d.x(), e.y() - d.y());
        }
        if (relation->CARDINALITYNVALUE != RelationCode::Many) {
            p->setBrush(Qt::NoBrush);
            const QPoint at = GetCardinalityPos(m_childSide);
            c.DrawText(at.x(), at.y(), QString::number(relation->CARDINALITYNVALUE));
        }
    }
    if (view.ShowRelationNames) {
        p->setBrush(Qt::NoBrush);
        const QPoint m = GrMidPoint(m_route[1], m_route[2]);
        const QString &name = relation->Name();
        // Centred on the middle of P1 and P2, then held at 0 so that it does not start outside the
        // diagram. A name 80 wide around x = 30 would start at -10 and is put at 0. GetLabelRectOf
        // repeats this sum for hit tests and repainting, so the two must change together.
        c.DrawText(std::max(m.x() + m_labelOffset.x() - c.TextWidth(name) / 2, 0),
                   std::max(m.y() + m_labelOffset.y(), 0), name);
    }
    p->setBrush(Qt::NoBrush);
    c.SetFontColor(savedFont);
}

QPoint TGrRelation::GetCardinalityOffset(int side) const
{
    static const QPoint straight[4] = {{-5, 5}, {10, 5}, {-15, 5}, {10, -20}};
    static const QPoint orthogonal[4] = {{-15, 10}, {10, -15}, {10, 10}, {10, 10}};
    return m_source->ViewOptions().StraightLines ? straight[side & 3] : orthogonal[side & 3];
}

QPoint TGrRelation::GetCardinalityPos(int side) const
{
    const QPoint base = m_source->ViewOptions().StraightLines ? m_route[3] : m_route[4];
    return base + GetCardinalityOffset(side);
}

TGrRect TGrRelation::GetCardinalityRect(QPoint p, int side) const
{
    const TRelace *relation = Relation();
    const qint32 n = relation ? relation->CARDINALITYNVALUE : RelationCode::Many;
    const QString t = n == RelationCode::Many ? QStringLiteral("N") : QString::number(n);
    const QPoint o = GetCardinalityOffset(side);
    const int left = p.x() + o.x();
    const int top = p.y() + o.y();
    return {left, top, left + Context().TextWidth(t), top + Context().TextHeight(t)};
}

// ---- Label -----------------------------------------------------------------------

TGrRect TGrRelation::GetLabelRectOf(const TGrRelationAbs::Route &route) const
{
    // Works on the route passed in, not on m_route, so that InvalidateRoute can ask for the label
    // of a route that is not stored yet.
    const TRelace *relation = Relation();
    const QString name = relation ? relation->Name() : QString();
    const QPoint m = GrMidPoint(route[1], route[2]);
    const int w = Context().TextWidth(name);
    const int h = Context().TextHeight(name);
    const int left = std::max(m.x() - w / 2 + m_labelOffset.x(), 0);
    const int top = std::max(m.y() + m_labelOffset.y(), 0);
    return {left, top, left + w, top + h};
}

TGrRect TGrRelation::GetLabelRect() const
{
    // An empty rectangle stands for a label that is not shown.
    if (!m_source->ViewOptions().ShowRelationNames || !IsRoutable())
        return {};
    return GetLabelRectOf(m_route);
}

bool TGrRelation::HitLabel(int px, int py) const
{
    return m_source->ViewOptions().ShowRelationNames && GetLabelRect().ContainsStrictly({px, py});
}

void TGrRelation::MoveLabelTo(int px, int py)
{
    if (!m_source->ViewOptions().ShowRelationNames)
        return;
    const TGrRect r = GetLabelRect();
    const QPoint o = m_labelOffset;
    // The target is the label's new top-left corner, so the offset changes by the distance from
    // the present corner. With the corner at (180, 90), offset (10, 5) and target (200, 100), it
    // becomes (30, 15).
    const QPoint offset(px + o.x() - r.Left, py + o.y() - r.Top);
    if (offset == o)
        return;
    // Called before and after the change, to repaint both the place the label leaves and the one
    // it takes.
    Invalidate();
    m_labelOffset = offset;
    if (Tsubmod_item *placement = Placement())
        placement->LabelPosition = offset;
    else if (TRelace *relation = Relation())
        relation->CORRECTION = offset;
    Context().SetRoutesDirty();
    Context().NoteSavedChange();
    Invalidate();
}

// ---- Hit tests and bend points ---------------------------------------------------

bool TGrRelation::HitTest(int px, int py) const
{
    // Until the first Route call the stored points mean nothing, so nothing can be hit.
    if (!IsRoutable() || !m_routed)
        return false;
    return RouteHit(m_route, m_bendPoints, QPoint(px, py)) || BendPointAt(px, py) != -1;
}

int TGrRelation::SegmentIndexAt(int px, int py) const
{
    if (!IsRoutable())
        return -1;
    const QPoint p(px, py);
    const auto &r = m_route;
    const auto &b = m_bendPoints;
    const int n = int(b.size());
    // Returns the number of bend points that lie before the hit segment. With three of them, 0 is
    // the stretch from P1 to the first and 3 the one from the last to P3. The stubs at the
    // entities do not count and give -1.
    if (n == 0)
        return SegmentHit(r[1], r[3], p) ? 0 : -1;
    if (SegmentHit(r[1], b.front(), p))
        return 0;
    if (SegmentHit(b.back(), r[3], p))
        return n;
    for (int i = 0; i + 1 < n; ++i)
        if (SegmentHit(b[size_t(i)], b[size_t(i) + 1], p))
            return i + 1;
    return -1;
}

int TGrRelation::InsertBendPoint(int px, int py)
{
    if (!m_source->ViewOptions().StraightLines)
        return -1;
    // Marks the line as it runs now, before the new bend point changes its path.
    Invalidate();
    return TGrRelationAbs::InsertBendPoint(px, py);
}

void TGrRelation::WriteBendPoints()
{
    if (Tsubmod_item *placement = Placement())
        placement->SetPoints(ToPointList(m_bendPoints));
    else if (TRelace *relation = Relation())
        relation->SetPoints(ToPointList(m_bendPoints));
}

TGrRect TGrRelation::GetBounds()
{
    // Before the first routing there are no points to measure.
    if (!m_routed)
        return {};
    return TGrRelationAbs::GetBounds();
}

QString TGrRelation::GetHint(int, int) const
{
    const TRelace *relation = Relation();
    return relation ? relation->DESCRIPTION : QString();
}

// ---- Repaint areas ---------------------------------------------------------------

void TGrRelation::Invalidate()
{
    AreaChanged();
    if (m_routed)
        InvalidateRoute(m_route);
}

// Marks each piece of the path by itself instead of one box around the whole, so a long slanted
// line does not repaint everything between its ends.
void TGrRelation::InvalidateRoute(const TGrRelationAbs::Route &r)
{
    tgraphcontext &c = Context();
    const TDiagramViewOptions &view = m_source->ViewOptions();
    const auto &b = m_bendPoints;
    c.InvalidateSegment(r[0], r[1]);
    if (view.StraightLines) {
        if (b.empty()) {
            c.InvalidateSegment(r[1], r[2]);
            c.InvalidateSegment(r[2], r[3]);
        } else if (b.size() == 1) {
            c.InvalidateSegment(r[1], b[0]);
            c.InvalidateSegment(b[0], r[3]);
            // The squares on bend points stick out from the line, so they need an area of their
            // own.
            c.Updates().AddRect({b[0].x() - 7, b[0].y() - 7, b[0].x() + 7, b[0].y() + 7});
        } else {
            c.InvalidateSegment(r[1], b.front());
            for (size_t i = 0; i + 1 < b.size(); ++i)
                c.InvalidateSegment(b[i], b[i + 1]);
            for (const QPoint &q : b)
                c.Updates().AddRect({q.x() - 8, q.y() - 8, q.x() + 8, q.y() + 8});
            c.InvalidateSegment(b.back(), r[3]);
        }
    } else {
        c.InvalidateSegment(r[1], r[2]);
        c.InvalidateSegment(r[2], r[3]);
    }
    c.InvalidateSegment(r[3], r[4]);
    if (view.ShowRelationNames)
        c.Updates().AddRect(GetLabelRectOf(r));
    int side;
    // The side is read from the direction of the last stub, because the route passed in may not be
    // the stored one. With P3 at (320, 100) and P4 at (300, 100) the line runs left into the right
    // edge, side 2. If both have the same x, the heights decide.
    if (r[4].x() < r[3].x())
        side = 2;
    else if (r[3].x() < r[4].x())
        side = 0;
    else if (r[4].y() < r[3].y())
        side = 3;
    else
        side = 1;
    c.Updates().AddRect(GetCardinalityRect(view.StraightLines ? r[3] : r[4], side));
    // The end marks and the crow's foot reach 20 units beyond the ends.
    c.Updates().AddRect({r[0].x() - 21, r[0].y() - 21, r[0].x() + 21, r[0].y() + 21});
    c.Updates().AddRect({r[4].x() - 21, r[4].y() - 21, r[4].x() + 21, r[4].y() + 21});
}
