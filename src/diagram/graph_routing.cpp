/*
 * Decides on which side of its shapes each relation and data flow attaches, and in which order the
 * lines that share a side stand. RouteDiagram works in passes: it empties the side lists and
 * indexes the shapes, binds the lines and chooses their sides, appends the lines to the lists of
 * their ends, and sorts those lists by slope. RouteDiagramAround repeats the choice, filling and
 * sorting near moved entities and builds on the bindings of an earlier RouteDiagram. The side
 * lists in the shapes and the one sort key in each line are the shared state. RouteLines comes
 * after either, to store the points.
 */
#include "diagram/graph_routing.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_lib.h"
#include "diagram/graph_relation.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

// Just the low two bits of the side count, so 4 is left again. The halves are integer divisions: a
// shape at y 20 with height 15 has its left and right midpoints at y 27.
QPoint GetSideMidPoint(const TGrBase &s, int side)
{
    const int x = s.X(), y = s.Y(), w = s.Width(), h = s.Height();
    switch (side & 3) {
    case 0: return {x, (2 * y + h) / 2};
    case 1: return {(2 * x + w) / 2, y};
    case 2: return {x + w, (2 * y + h) / 2};
    default: return {(2 * x + w) / 2, y + h};
    }
}

int GetNearestSide(const TGrBase &shape, QPoint p)
{
    int best = 0;
    long long bestDistance = -1;
    for (int side = 0; side < 4; ++side) {
        const QPoint m = GetSideMidPoint(shape, side);
        const double dx = m.x() - p.x(), dy = m.y() - p.y();
        // The fraction is dropped before the comparison, so distances of 5.9 and 5.2 both count as
        // 5 and the lower side stays, although it is a little farther away.
        const auto d = static_cast<long long>(std::sqrt(dx * dx + dy * dy));
        if (bestDistance < 0 || d < bestDistance) {
            best = side;
            bestDistance = d;
        }
    }
    return best;
}

TGREntity *FindEntityShapeById(const tgraphcontext &context, qint32 entityId)
{
    const tlistbase &objects = context.Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TGrBase *s = objects.Item(i);
        if (s->Kind() == gkEntity && s->ObjectId() == entityId)
            return static_cast<TGREntity *>(s);
    }
    return nullptr;
}

TGrShapeDFD *FindDfdShapeIn(const tgraphcontext &context, qint32 objectId, int dfdKind)
{
    const tlistbase &objects = context.Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        TGrBase *s = objects.Item(i);
        const int k = s->Kind();
        // The kind is tested before the cast, because the object list mixes shape classes. The
        // object ID alone is not enough: a box with the same ID but another DfdKind is passed
        // over.
        if ((k == gkProcess || k == gkDataStore || k == gkTerminator) && s->ObjectId() == objectId
            && static_cast<TGrShapeDFD *>(s)->DfdKind() == dfdKind)
            return static_cast<TGrShapeDFD *>(s);
    }
    return nullptr;
}

namespace {

// Keys are computed in single precision, as the ordering always was.
double SlopeKey(QPoint c1, QPoint c2, bool vertical, double onZero)
{
    // Swapping c1 and c2 flips both signs and leaves the quotient alone, so callers may pass the
    // two ends in either order. Centres (100, 100) and (0, 50) give 50 / 100 + 1 = 1.5 for a left
    // or right side.
    const float num = vertical ? float(c1.x() - c2.x()) : float(c1.y() - c2.y());
    const float den = vertical ? float(c1.y() - c2.y()) : float(c1.x() - c2.x());
    // There is no finite quotient here. With onZero 1 the line ranks like one of slope 0, with
    // onZero 0 like one of slope -1.
    if (den == 0.0f)
        return onZero;
    return double(num / den + 1.0f);
}

// The casts are unchecked, so the list must hold nothing but Line objects, with keys just set for
// the side being sorted.
template <class Line>
void SortByKey(std::vector<TGrBase *> &list, bool descending)
{
    // Stable: equal keys keep the order of the line list.
    std::stable_sort(list.begin(), list.end(), [descending](const TGrBase *a, const TGrBase *b) {
        const double ka = static_cast<const Line *>(a)->SortKey();
        const double kb = static_cast<const Line *>(b)->SortKey();
        return descending ? ka > kb : ka < kb;
    });
}

// Left and right lists order by the slope dy/dx, top and bottom by dx/dy.
bool IsVerticalSide(int side)
{
    return side == 1 || side == 3;
}

// The directions make the lists run top to bottom and left to right. On the left side of an entity
// centred at (100, 100), partners at (0, 50) and (0, 150) have keys 1.5 and 0.5, so descending
// puts the upper one first; on the right side, partners at the same heights have 0.5 and 1.5, so
// ascending does.
bool IsDescendingSide(int side)
{
    return side == 0 || side == 1;
}

// Without bend points the slope runs between both centres; with them it runs from the centre of e
// to the first bend point at the parent end, or the last one at the child end. A relation lacking
// a shape gets key 1, the same as slope 0.
double RelationKey(const TGREntity &e, const TGrRelation &r, int side)
{
    const bool vertical = IsVerticalSide(side);
    const TGREntity *parent = r.ParentShape();
    const TGREntity *child = r.ChildShape();
    if (!parent || !child)
        return 1;
    const auto &bends = r.BendPoints();
    if (bends.empty())
        return SlopeKey(parent->GetCenter(), child->GetCenter(), vertical, 1);
    // Which end of the relation lies on this list of e.
    const bool parentEnd = parent == &e && r.ParentSide() == side;
    // A self relation has e at both ends, so the shape alone cannot tell which end is meant; the
    // side decides when the ends lie on different sides.
    if (parentEnd)
        return SlopeKey(e.GetCenter(), bends.front(), vertical, 1);
    return SlopeKey(bends.back(), e.GetCenter(), vertical, 1);
}

// A straight flow is measured to its far end point rather than to a shape centre. A zero divisor
// then gives 0, but 1 once the flow has bend points.
double FlowKey(const TGrShapeDFD &d, const TGrDataFlow &f, int side)
{
    const bool vertical = IsVerticalSide(side);
    const bool startsHere = f.StartShape() == &d && f.StartSide() == side;
    const auto &bends = f.BendPoints();
    if (bends.empty()) {
        if (startsHere)
            return SlopeKey(d.GetCenter(), f.GetFlowEndPoint(false), vertical, 0);
        return SlopeKey(f.GetFlowEndPoint(true), d.GetCenter(), vertical, 0);
    }
    if (startsHere)
        return SlopeKey(d.GetCenter(), bends.front(), vertical, 1);
    return SlopeKey(bends.back(), d.GetCenter(), vertical, 1);
}

} // namespace

// A relation has a single key but stands in the lists of two ends. So the keys of one list are set
// and used before the next list is touched; setting all keys first and sorting later would mix up
// the sides.
void SortEntityRelations(TGREntity &e)
{
    for (int side = 0; side < 4; ++side) {
        auto &list = e.SideList(side);
        if (list.size() < 2)
            continue;
        for (TGrBase *s : list) {
            auto *r = static_cast<TGrRelation *>(s);
            r->SetSortKey(RelationKey(e, *r, side));
        }
        SortByKey<TGrRelation>(list, IsDescendingSide(side));
    }
}

// As with relations, a key holds just for the list being sorted. Lists with fewer than two flows
// are skipped, and a flow there keeps its former key.
void SortShapeFlows(TGrShapeDFD &d)
{
    for (int side = 0; side < 4; ++side) {
        auto &list = d.SideList(side);
        if (list.size() < 2)
            continue;
        for (TGrBase *s : list) {
            auto *f = static_cast<TGrDataFlow *>(s);
            f->SetSortKey(FlowKey(d, *f, side));
        }
        SortByKey<TGrDataFlow>(list, IsDescendingSide(side));
    }
}

void RouteDiagram(tgraphcontext &context)
{
    const tlistbase &objects = context.Objects();
    const tlistbase &lines = context.Lines();
    // The first shape of each entity and data-flow object, as a linear
    // search from the front would find it.
    QHash<qint32, TGREntity *> entities;
    QHash<quint64, TGrShapeDFD *> boxes;
    for (int i = 0; i < objects.Count(); ++i) {
        TGrBase *s = objects.Item(i);
        const int k = s->Kind();
        if (k == gkEntity) {
            // The filling pass only appends, so without this each routing would enter the lines
            // once more.
            static_cast<TGREntity *>(s)->ClearSideLists();
            if (!entities.contains(s->ObjectId()))
                entities.insert(s->ObjectId(), static_cast<TGREntity *>(s));
        } else if (k == gkProcess || k == gkDataStore || k == gkTerminator) {
            auto *d = static_cast<TGrShapeDFD *>(s);
            d->ClearSideLists();
            // The kind fills the upper 32 bits and the ID the lower ones: kind 2 with ID 5 gives 2
            // * 2^32 + 5. The cast to quint32 keeps a negative ID from spreading its sign into the
            // kind.
            const quint64 key = (quint64(quint32(d->DfdKind())) << 32) | quint32(s->ObjectId());
            if (!boxes.contains(key))
                boxes.insert(key, d);
        }
    }
    auto findBox = [&](int kind, qint32 id) -> TGrShapeDFD * {
        return boxes.value((quint64(quint32(kind)) << 32) | quint32(id), nullptr);
    };
    // Sides first, then the lists in the order of the line list.
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *s = lines.Item(i);
        if (s->Kind() == gkRelation) {
            auto *r = static_cast<TGrRelation *>(s);
            // The IDs are read first because the lookup uses them, and the shapes are bound before
            // the sides because the sides depend on them. An ID of 0 binds no shape.
            r->RefreshEndIds();
            r->BindEnds(r->ParentEntityId() ? entities.value(r->ParentEntityId(), nullptr) : nullptr,
                        r->ChildEntityId() ? entities.value(r->ChildEntityId(), nullptr) : nullptr);
            r->ChooseSides();
        } else if (s->Kind() == gkDataFlow) {
            auto *f = static_cast<TGrDataFlow *>(s);
            f->BindEnds(findBox);
            f->ChooseSides();
        }
    }
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *s = lines.Item(i);
        if (s->Kind() == gkRelation) {
            auto *r = static_cast<TGrRelation *>(s);
            // A relation is listed only with both shapes, whereas a flow below is listed at
            // whichever end has one. A self relation is appended twice, once for each end.
            if (!r->IsRoutable())
                continue;
            r->ParentShape()->SideList(r->ParentSide()).push_back(r);
            r->ChildShape()->SideList(r->ChildSide()).push_back(r);
        } else if (s->Kind() == gkDataFlow) {
            auto *f = static_cast<TGrDataFlow *>(s);
            if (TGrShapeDFD *start = f->StartShape())
                start->SideList(f->StartSide()).push_back(f);
            if (TGrShapeDFD *end = f->EndShape())
                end->SideList(f->EndSide()).push_back(f);
        }
    }
    for (int i = 0; i < objects.Count(); ++i) {
        TGrBase *s = objects.Item(i);
        const int k = s->Kind();
        if (k == gkEntity)
            SortEntityRelations(*static_cast<TGREntity *>(s));
        else if (k == gkProcess || k == gkDataStore || k == gkTerminator)
            SortShapeFlows(*static_cast<TGrShapeDFD *>(s));
    }
}

// The side lists must be up to date before this runs. Route stores the new points as well as
// reporting a change, so it has to be called for each line even if the count is not needed.
int RouteLines(tgraphcontext &context)
{
    int changed = 0;
    const tlistbase &lines = context.Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *s = lines.Item(i);
        if (s->Kind() == gkRelation)
            changed += static_cast<TGrRelation *>(s)->Route() ? 1 : 0;
        else if (s->Kind() == gkDataFlow)
            changed += static_cast<TGrDataFlow *>(s)->Route() ? 1 : 0;
    }
    return changed;
}

// The shapes bound to the relations are taken as they are, so this fits moves only; after adding
// or removing shapes or lines, RouteDiagram is needed.
void RouteDiagramAround(tgraphcontext &context, const std::vector<TGrBase *> &moved)
{
    const tlistbase &objects = context.Objects();
    const tlistbase &lines = context.Lines();
    // Only pointers of shapes still in the object list are ever followed.
    QSet<const TGrBase *> candidates;
    for (TGrBase *s : moved)
        candidates.insert(s);
    QSet<const TGrBase *> movedEntities;
    for (int i = 0; i < objects.Count(); ++i) {
        TGrBase *s = objects.Item(i);
        // Only the addresses are compared, so a moved shape that has since been deleted is never
        // dereferenced.
        if (!candidates.contains(s))
            continue;
        const int k = s->Kind();
        if (k == gkEntity) {
            movedEntities.insert(s);
        } else if (k == gkProcess || k == gkDataStore || k == gkTerminator) {
            // A flow's order on a side depends on where its ends lie.
            RouteDiagram(context);
            // The full routing has covered the moved entities too, so the rest of the list need
            // not be looked at.
            return;
        }
    }
    if (movedEntities.isEmpty())
        return;
    // New sides for the relations that meet a moved entity; the entities at
    // both of their ends get their side lists anew.
    QSet<TGREntity *> touched;
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *s = lines.Item(i);
        if (s->Kind() != gkRelation)
            continue;
        auto *r = static_cast<TGrRelation *>(s);
        if (!r->IsRoutable() || !(movedEntities.contains(r->ParentShape()) || movedEntities.contains(r->ChildShape())))
            continue;
        // The entity that stayed put is touched as well: its end may change side, and the slope
        // that orders its list has changed.
        r->ChooseSides();
        touched.insert(r->ParentShape());
        touched.insert(r->ChildShape());
    }
    for (TGREntity *e : touched)
        e->ClearSideLists();
    // The lists of a touched entity in the order of the line list, as the
    // whole routing fills them; the other entities keep theirs.
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *s = lines.Item(i);
        if (s->Kind() != gkRelation)
            continue;
        auto *r = static_cast<TGrRelation *>(s);
        if (!r->IsRoutable())
            continue;
        // If A moved and the relations are A-B and B-C, A and B are touched. B-C returns to B's
        // emptied list on its old side, while C's list is left alone and must not receive it
        // again.
        if (touched.contains(r->ParentShape()))
            r->ParentShape()->SideList(r->ParentSide()).push_back(r);
        if (touched.contains(r->ChildShape()))
            r->ChildShape()->SideList(r->ChildSide()).push_back(r);
    }
    // The set has no fixed order, which does no harm: each call computes the keys it needs before
    // it sorts.
    for (TGREntity *e : touched)
        SortEntityRelations(*e);
}
