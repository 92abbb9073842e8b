#pragma once
// The repaint areas of a diagram.  An edit does not repaint the canvas; it
// adds the areas it touched to the context's update list, and the window
// flushes the list once after each gesture: rectangles for boxes and
// axis-parallel segments, thin five-point polygons for oblique segments.

#include "diagram/graph_geometry.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <array>
#include <memory>
#include <vector>

class tgraphcontext;

// The canvas window as the diagram sees it.  Areas are in device pixels of
// the drawing panel.
class IDiagramView
{
public:
    virtual ~IDiagramView() = default;
    // Repaint this area, background included.
    virtual void InvalidateDeviceRect(const QRect &area) = 0;
    // Repaint the inside of this closed polygon (winding fill).
    virtual void InvalidateDeviceRegion(const QPolygon &area) = 0;
    // Repaint the whole canvas.
    virtual void RepaintAll() = 0;
};

// Hands repaint areas on to a view, a few dozen at most between two paints;
// beyond that it asks once for the whole canvas and drops the rest until
// the next paint.  A window's own invalidation merges every area into one
// region, which costs more with each area it already holds: building or
// reloading a diagram of thousands of shapes would otherwise spend minutes
// merging areas that together cover the canvas anyway.
class TCoalescingView : public IDiagramView
{
public:
    static constexpr int MaxAreas = 48;

    explicit TCoalescingView(IDiagramView &target) : m_target(target) {}
    void InvalidateDeviceRect(const QRect &area) override;
    void InvalidateDeviceRegion(const QPolygon &area) override;
    void RepaintAll() override;
    // A paint pass began: areas count again from zero.
    void Painted();
    // True once the whole canvas was asked for since the last paint.
    bool WholePending() const { return m_whole; }

private:
    // False when the area needs no call of its own.
    bool take();

    IDiagramView &m_target;
    int m_areas = 0;
    bool m_whole = false;
};

// One pending repaint area, in logical units.
class TUpdate
{
public:
    virtual ~TUpdate() = default;
    virtual void Apply(IDiagramView &view, const tgraphcontext &context) const = 0;
};

class TUpdaterect : public TUpdate
{
public:
    explicit TUpdaterect(const TGrRect &rect) : Rect(rect) {}
    void Apply(IDiagramView &view, const tgraphcontext &context) const override;
    TGrRect Rect;
};

// A closed polygon: the fifth point repeats the first.
class TUpdatergn : public TUpdate
{
public:
    explicit TUpdatergn(const std::array<QPoint, 5> &points) : Points(points) {}
    void Apply(IDiagramView &view, const tgraphcontext &context) const override;
    std::array<QPoint, 5> Points;
};

class TUpdateList
{
public:
    explicit TUpdateList(const tgraphcontext &context) : m_context(context) {}

    void SetView(IDiagramView *view) { m_view = view; }
    IDiagramView *View() const { return m_view; }

    // Stores the rectangle grown by 1 on every side.
    void AddRect(const TGrRect &rect);
    void AddPolygon(const std::array<QPoint, 5> &points);
    // Hands every area to the view, in the order added; the list keeps them.
    void Flush() const;
    void Clear() { m_items.clear(); }

    int Count() const { return int(m_items.size()); }
    const TUpdate &Item(int index) const { return *m_items.at(size_t(index)); }

private:
    const tgraphcontext &m_context;
    IDiagramView *m_view = nullptr;
    std::vector<std::unique_ptr<TUpdate>> m_items;
};
