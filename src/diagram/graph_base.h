#pragma once
// The shape family of the diagram.  Every object drawn on a canvas is a
// TGrBase: a rectangle in logical units bound to one drawing context, with
// virtual operations for painting, moving, resizing, hit testing, hints and
// repaint areas.
//
// A shape never holds a pointer to a model object.  It carries the ID of
// the object it shows and finds the object through its context when it
// needs it, so deleting a model object can never leave a shape pointing at
// freed memory.  References between shapes (a relation on an entity's side
// list, the selection, a drag's target) are dropped by the context through
// ForgetShape before a shape is freed.

#include "diagram/graph_geometry.h"

#include <QPoint>
#include <QString>

#include <array>
#include <vector>

class tgraphcontext;

// The kind codes of the concrete shapes.
enum TGrKind : int {
    gkEntity = 0,
    gkTitle = 1,
    gkNote = 2,
    gkRelation = 3,
    gkProcess = 4,
    gkDataStore = 5,
    gkTerminator = 6,
    gkDataFlow = 7,
    // The context's own drag feedback, never in its lists.
    gkFeedback = -1,
};

// Relations and data flows: the kinds that are lines.
inline bool IsLineKind(int kind) { return kind == gkRelation || kind == gkDataFlow; }

class TGrBase
{
public:
    explicit TGrBase(tgraphcontext &context);
    virtual ~TGrBase();
    TGrBase(const TGrBase &) = delete;
    TGrBase &operator=(const TGrBase &) = delete;

    tgraphcontext &Context() const { return *m_context; }

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible)
    {
        m_visible = visible;
        AreaChanged();
    }
    bool Dirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    // The size was set by the user; the automatic size computation keeps it.
    bool FixedSize() const { return m_fixedSize; }
    void SetFixedSize(bool fixed) { m_fixedSize = fixed; }
    // The ID of the model object the shape shows (0: none).
    qint32 ObjectId() const { return m_objectId; }
    void SetObjectId(qint32 id) { m_objectId = id; }

    // Paints the shape on the context's canvas; the base only applies the
    // mapping.  Called inside a paint pass only.
    virtual void Paint();
    // Brings the shape's look to the screen: paints it inside a paint pass,
    // otherwise asks for its area to be repainted.
    virtual void Draw();
    // Takes the shape off the screen (its area is repainted).
    virtual void Undraw();

    // Takes the position clamped to the canvas (at least 1, the whole shape
    // inside).  A shape that really moved writes the position it took back
    // to its model object and marks the model changed.
    virtual void MoveTo(int x, int y);
    virtual void MoveBy(int dx, int dy);

    virtual bool HitTest(int px, int py) const;
    virtual bool HitResizeGrip(int px, int py) const;
    virtual bool HitLineEnd(int px, int py) const;
    virtual bool HitLabel(int px, int py) const;
    // Index of the bend point at the point, or -1.
    virtual int BendPointAt(int px, int py) const;

    // Which of the context's lists holds the shape: the line list
    // (relations, data flows, the title block) or the object list.
    virtual bool IsLineShape() const { return false; }

    // The centre, halves truncated.
    virtual QPoint GetCenter() const;
    // Computes the automatic size (unless the size is fixed).
    virtual void CalcSize();
    virtual QString GetHint(int px, int py) const;
    // Normalises a negative width or height in place, then the rectangle.
    virtual TGrRect GetBounds();
    // The area the shape's painting can reach, as its paint tests it
    // against the painter's clip (a line's as last routed); a shape without
    // such a test reaches everywhere.
    virtual TGrRect PaintArea();
    // Adds the shape's area, with room for the shadow, to the update list.
    virtual void Invalidate();
    void InvalidateIfDirty();
    // Back to the automatic size.
    virtual void ResetSize();
    virtual void Assign(const TGrBase &source);
    // Moves the name label so that its top-left lands at (x, y).
    virtual void MoveLabelTo(int x, int y);
    // Takes the size, at least 10 x 10, as fixed by the user; a shape whose
    // size really changed writes it back and marks the model changed.
    virtual void Resize(int w, int h);
    virtual int Kind() const = 0;

    virtual TGrRect GetLabelRect() const { return {}; }
    virtual void SetLabelOffset(QPoint) {}
    virtual QPoint GetLabelOffset() const { return {}; }

    // The context is about to free `shape`: drop every reference to it.
    virtual void ForgetShape(const TGrBase *) {}

    // Sets the rectangle directly (loading; no clamping, no write-back).
    void SetBounds(int left, int top, int right, int bottom);
    // Snaps the top-left corner to the grid in place.
    void Snap();
    void BringToFront();
    // The bounds lie strictly inside the rectangle.
    bool IsInside(const TGrRect &rect);

protected:
    // Write-back hooks for shapes bound to a model object: called after the
    // shape took a new position or size, with the values it actually took.
    // A size that is not fixed is written as (0, 0), the automatic size.
    virtual void WritePosition() {}
    virtual void WriteSize() {}

    // Takes (x, y) clamped to the canvas; true when the position changed.
    bool ClampedMoveTo(int x, int y);
    // What the shape paints may now reach another area: the context looks
    // again before its next paint.
    void AreaChanged();

    tgraphcontext *m_context;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_visible = true;
    bool m_dirty = true;
    bool m_fixedSize = false;
    qint32 m_objectId = 0;
};

// A box with a 5 x 5 resize grip at its bottom-right corner.
class TGrShapeAbs : public TGrBase
{
public:
    using TGrBase::TGrBase;
    bool HitResizeGrip(int px, int py) const override;
};

// The shapes the relation tools connect.
class TGrEntityAbs : public TGrShapeAbs
{
public:
    using TGrShapeAbs::TGrShapeAbs;
};

// The title block: held in the line list, no resize grip.
class tgraph_razitko_abs : public TGrBase
{
public:
    using TGrBase::TGrBase;
    bool IsLineShape() const override { return true; }
};

// A connector: five route points (computed by routing, start point first)
// and the user's bend points in route order.
class TGrRelationAbs : public TGrBase
{
public:
    using Route = std::array<QPoint, 5>;

    using TGrBase::TGrBase;
    bool IsLineShape() const override { return true; }

    const Route &RoutePoints() const { return m_route; }
    QPoint RoutePoint(int index) const { return m_route.at(size_t(index)); }
    void SetRoutePoints(const Route &route)
    {
        m_route = route;
        AreaChanged();
    }

    const std::vector<QPoint> &BendPoints() const { return m_bendPoints; }
    int BendPointCount() const { return int(m_bendPoints.size()); }

    // Moves the bend points only (each stays at 5 or more); the route
    // follows at the next routing.
    void MoveBy(int dx, int dy) override;
    // The rectangle of the first and last route point, grown to hold every
    // bend point.
    TGrRect GetBounds() override;
    int BendPointAt(int px, int py) const override;

    // Inserts a bend point where the middle of the route is hit; the index
    // of the new point, or -1.
    virtual int InsertBendPoint(int px, int py);
    // Where a bend point at the point would go, or -1 (the concrete lines
    // know their segments).
    virtual int SegmentIndexAt(int px, int py) const;
    virtual void DeleteBendPoint(int index);
    virtual bool BendPointsDisabled() const { return false; }
    // Moves one bend point (the end of a bend-point drag); an index out of
    // range changes nothing.
    void MoveBendPoint(int index, QPoint point);

    // Loading: replace the bend points without writing them back.
    void ClearBendPoints()
    {
        m_bendPoints.clear();
        AreaChanged();
    }
    void SetBendPoints(const std::vector<QPoint> &points)
    {
        m_bendPoints = points;
        AreaChanged();
    }

protected:
    // Stores the whole bend list in the model object (placement, relation
    // or flow); called after every change the user made.
    virtual void WriteBendPoints() {}
    // After a change of the bend points: write back, reroute, mark changed.
    void BendPointsChanged();

    Route m_route{};
    std::vector<QPoint> m_bendPoints;
};
