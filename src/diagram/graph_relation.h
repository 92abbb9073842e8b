#pragma once
// A relation of an ER diagram between the boxes of its parent and child
// entity: the line (its pen tells the relation type), the end marks of
// optional and mandatory ends, the crow's foot of a "many" child, the
// cardinality and the name label.  In the straight-line view the user adds
// bend points, which go back into the placement or the relation.

#include "diagram/graph_base.h"

class IDiagramSource;
class TGREntity;
class TRelace;
class Tsubmod_item;

// The point lies on the segment a-b, 4 units either side (bounds
// inclusive); an oblique segment is tested by its box and LineNear.
bool SegmentHit(QPoint a, QPoint b, QPoint p);
// The point is less than 4 units from the line through a and b,
// horizontally or vertically.
bool LineNear(QPoint a, QPoint b, QPoint p);
// The point lies on a drawn line: the end stubs, then the middle segments
// or, with bend points, the segments through them.
bool RouteHit(const TGrRelationAbs::Route &route, const std::vector<QPoint> &bendPoints, QPoint p);
// Every point of both routes is equal.
bool SameRoute(const TGrRelationAbs::Route &a, const TGrRelationAbs::Route &b);

class TGrRelation : public TGrRelationAbs
{
public:
    // Shows the relation with the ID, through a placement of the shown
    // submodel (0: the main submodel).
    TGrRelation(tgraphcontext &context, IDiagramSource &source, qint32 relationId, qint32 placementId = 0);

    int Kind() const override { return gkRelation; }
    void Paint() override;
    bool HitTest(int px, int py) const override;
    bool HitLabel(int px, int py) const override;
    QString GetHint(int px, int py) const override;
    void Invalidate() override;
    void MoveLabelTo(int px, int py) override;
    int InsertBendPoint(int px, int py) override;
    int SegmentIndexAt(int px, int py) const override;
    bool BendPointsDisabled() const override;
    TGrRect GetBounds() override;
    TGrRect PaintArea() override;
    TGrRect GetLabelRect() const override;
    void SetLabelOffset(QPoint offset) override
    {
        m_labelOffset = offset;
        AreaChanged();
    }
    QPoint GetLabelOffset() const override { return m_labelOffset; }
    void ForgetShape(const TGrBase *shape) override;

    IDiagramSource &Source() const { return *m_source; }
    TRelace *Relation() const;
    Tsubmod_item *Placement() const;
    qint32 PlacementId() const { return m_placementId; }

    // ---- routing
    // The parent and child IDs as last read from the relation (routing
    // reads them again; 0 when the relation is gone).
    qint32 ParentEntityId() const { return m_parentId; }
    qint32 ChildEntityId() const { return m_childId; }
    bool IsSelfRelation() const { return m_parentId != 0 && m_parentId == m_childId; }
    // Takes the IDs from the relation and the shapes of both ends.
    void BindEnds(TGREntity *parent, TGREntity *child);
    void RefreshEndIds();
    TGREntity *ParentShape() const { return m_parentShape; }
    TGREntity *ChildShape() const { return m_childShape; }
    int ParentSide() const { return m_parentSide; }
    int ChildSide() const { return m_childSide; }
    double SortKey() const { return m_sortKey; }
    void SetSortKey(double key) { m_sortKey = key; }
    // Sides of both ends (needs both shapes).
    void ChooseSides();
    // Both ends have their shapes: the relation can be routed and drawn.
    bool IsRoutable() const { return m_parentShape && m_childShape; }
    // Computes P0 .. P4; when they changed, both the old and the new route
    // are added to the repaint areas.  True when the route changed.
    bool Route();
    // The route as computed now, without storing it.
    TGrRelationAbs::Route ComputeRoute() const;
    void InvalidateRoute(const TGrRelationAbs::Route &route);
    TGrRect GetLabelRectOf(const TGrRelationAbs::Route &route) const;
    QPoint GetCardinalityOffset(int side) const;
    QPoint GetCardinalityPos(int side) const;
    TGrRect GetCardinalityRect(QPoint p, int side) const;

protected:
    void WriteBendPoints() override;

private:
    IDiagramSource *m_source;
    qint32 m_placementId;
    qint32 m_parentId = 0;
    qint32 m_childId = 0;
    TGREntity *m_parentShape = nullptr;
    TGREntity *m_childShape = nullptr;
    int m_parentSide = 2;
    int m_childSide = 0;
    double m_sortKey = 0;
    QPoint m_labelOffset;
    bool m_routed = false;
};
