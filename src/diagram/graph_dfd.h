#pragma once
// The shapes of a data-flow diagram: processes (ellipses with number and
// name), data stores (a box between two solid bands), terminators
// (rectangles) and the data flows between them (a connector with a stub at
// each end, optional bend points, an open arrow head and a name label).
// A box stands for one object of its level; copies show the texts of their
// original.  A flow end is either attached to a box or free at a point.

#include "diagram/graph_base.h"

#include <array>
#include <functional>
#include <vector>

class IDiagramSource;
class TDataFlow;
class TDfdObject;
class TGrDataFlow;

class TGrShapeDFD : public TGrShapeAbs
{
public:
    TGrShapeDFD(tgraphcontext &context, IDiagramSource &source, qint32 objectId);

    // The kind a flow end names: 1 process, 2 terminator, 3 data store.
    virtual int DfdKind() const = 0;
    void MoveTo(int x, int y) override;
    TGrRect PaintArea() override { return {m_x, m_y, m_x + m_width + 1, m_y + m_height + 1}; }
    QString GetHint(int px, int py) const override;
    void ForgetShape(const TGrBase *shape) override;

    IDiagramSource &Source() const { return *m_source; }
    // The object shown here, and its original (itself when it is one, or
    // when its original is gone).
    TDfdObject *Object() const;
    const TDfdObject *Original() const;
    // The original's name.
    QString Name() const;

    // The flows on each side (0 left, 1 top, 2 right, 3 bottom), in attach
    // order.
    std::vector<TGrBase *> &SideList(int side) { return m_sides[size_t(side & 3)]; }
    const std::vector<TGrBase *> &SideList(int side) const { return m_sides[size_t(side & 3)]; }
    void ClearSideLists();

protected:
    // The name centred in the box on the current brush.
    void PaintName();
    QColor FillColor() const;
    bool PrintingWithoutColor() const;
    void WritePosition() override;
    void WriteSize() override;

    IDiagramSource *m_source;
    std::array<std::vector<TGrBase *>, 4> m_sides;
};

class TGrProcess : public TGrShapeDFD
{
public:
    TGrProcess(tgraphcontext &context, IDiagramSource &source, qint32 processId);
    int Kind() const override { return gkProcess; }
    int DfdKind() const override { return 1; }
    void Paint() override;
    void CalcSize() override;
    void Resize(int w, int h) override;
    // The rectangle inscribed in the ellipse.
    TGrRect GetTextRect() const;
    // The process number, a line break, the original's name.
    QString GetText() const;
    bool IsOriginal() const;
};

class TGrDataStore : public TGrShapeDFD
{
public:
    TGrDataStore(tgraphcontext &context, IDiagramSource &source, qint32 storeId);
    int Kind() const override { return gkDataStore; }
    int DfdKind() const override { return 3; }
    void Paint() override;
    void CalcSize() override;
};

class TGrTerminator : public TGrShapeDFD
{
public:
    TGrTerminator(tgraphcontext &context, IDiagramSource &source, qint32 terminatorId);
    int Kind() const override { return gkTerminator; }
    int DfdKind() const override { return 2; }
    void Paint() override;
    void CalcSize() override;
};

// Where the flow meets the box: 10 units apart, centred on the side.
QPoint GetFlowAttachPoint(const TGrShapeDFD &shape, const TGrBase *flow);

class TGrDataFlow : public TGrRelationAbs
{
public:
    TGrDataFlow(tgraphcontext &context, IDiagramSource &source, qint32 flowId);

    int Kind() const override { return gkDataFlow; }
    void Paint() override;
    bool HitTest(int px, int py) const override;
    bool HitLineEnd(int px, int py) const override;
    bool HitLabel(int px, int py) const override;
    QString GetHint(int px, int py) const override;
    void Invalidate() override;
    void MoveLabelTo(int x, int y) override;
    int SegmentIndexAt(int px, int py) const override;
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
    TDataFlow *Flow() const;
    const TDataFlow *OriginalFlow() const;

    bool IsStartFree() const;
    bool IsEndFree() const;
    bool HitStartEnd(int px, int py) const;
    bool HitEndEnd(int px, int py) const;

    // ---- routing
    using BoxFinder = std::function<TGrShapeDFD *(int kind, qint32 id)>;
    // Finds the boxes of both attached ends.
    void BindEnds(const BoxFinder &find);
    TGrShapeDFD *StartShape() const { return m_startShape; }
    TGrShapeDFD *EndShape() const { return m_endShape; }
    int StartSide() const { return m_startSide; }
    int EndSide() const { return m_endSide; }
    double SortKey() const { return m_sortKey; }
    void SetSortKey(double key) { m_sortKey = key; }
    // The centre of an end's box, the free end's point, or (100, 100) for
    // an attached end whose box is not on the diagram.
    QPoint GetFlowEndPoint(bool start) const;
    void ChooseSides();
    // Computes P0 .. P4; true when the route changed.
    bool Route();
    TGrRelationAbs::Route ComputeRoute() const;
    void InvalidateRoute(const TGrRelationAbs::Route &route);
    TGrRect GetLabelRectOf(const TGrRelationAbs::Route &route) const;

protected:
    void WriteBendPoints() override;

private:
    // The flow's data is there (the flow was not deleted).
    bool HasFlow() const { return Flow() != nullptr; }

    IDiagramSource *m_source;
    TGrShapeDFD *m_startShape = nullptr;
    TGrShapeDFD *m_endShape = nullptr;
    int m_startSide = 2;
    int m_endSide = 0;
    double m_sortKey = 0;
    QPoint m_labelOffset;
    bool m_routed = false;
};
