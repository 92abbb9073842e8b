/*
 * Feeds mouse events and paints to the real diagram context without a window or a model behind it.
 * DiagramTest joins settings, a RecordingView and a TestContext; Drag and Click send the events,
 * the context reacts through its virtual operations, and the overrides append to public vectors or
 * raise counters that a test then reads. The shapes record their write-backs in the same way.
 * Recordings add up over a test, so a check of a single step has to clear them first or compare
 * with the earlier count.
 */
#pragma once
// A drawing context with the model-bound operations recorded instead of
// performed, fixed text metrics, a view that records what it was asked to
// repaint, and simple shapes: a box, an entity box and a straight line with
// bend points.

#include "diagram/diagram_settings.h"
#include "diagram/graph_base.h"
#include "diagram/graph_feedback.h"
#include "diagram/graph_lib.h"
#include "diagram/text_metrics.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Every character is 7 units wide, every line 13 high.
class FixedMetrics : public ITextMetrics
{
public:
    int TextWidth(const QString &text) const override { return 7 * int(text.size()); }
    int TextHeight(const QString &) const override { return 13; }
    // Wraps by width alone, not at word breaks, by rounding the division up. Ten characters are 70
    // units; at width 30 that gives (70 + 29) / 30 = 3 lines, so 30 x 39. Empty text still takes
    // one line, and a width of 0 or less gives one line at most 1 unit wide.
    QSize WrappedTextSize(const QString &text, int width) const override
    {
        const int w = TextWidth(text);
        const int lines = width > 0 ? std::max(1, (w + width - 1) / width) : 1;
        return {std::min(w, std::max(width, 1)), 13 * lines};
    }
};

class RecordingView : public IDiagramView
{
public:
    void InvalidateDeviceRect(const QRect &area) override { rects.push_back(area); }
    void InvalidateDeviceRegion(const QPolygon &area) override { regions.push_back(area); }
    void RepaintAll() override { ++repaintAll; }
    // Clears all three recordings, so that later checks see only the repaints asked for from here
    // on.
    void Reset()
    {
        rects.clear();
        regions.clear();
        repaintAll = 0;
    }
    std::vector<QRect> rects;
    std::vector<QPolygon> regions;
    int repaintAll = 0;
};

// A box that fills itself with its colour and records what it writes back
// to its model object.
class TestBox : public TGrShapeAbs
{
public:
    TestBox(tgraphcontext &context, int x, int y, int w, int h, int kind = gkNote)
        : TGrShapeAbs(context), m_kind(kind)
    {
        SetBounds(x, y, x + w, y + h);
    }
    int Kind() const override { return m_kind; }
    void Paint() override
    {
        TGrShapeAbs::Paint();
        Context().Canvas()->setBrush(color);
        Context().DrawFillRect({X(), Y(), X() + Width(), Y() + Height()});
    }
    // Without a fixed size the box takes autoWidth x autoHeight and keeps its top left corner: a
    // 100 x 50 box at (10, 10) becomes (10, 10) to (70, 40). With a fixed size the bounds stay,
    // but the call is still counted.
    void CalcSize() override
    {
        TGrShapeAbs::CalcSize();
        ++calcSizeCalls;
        if (!FixedSize())
            SetBounds(X(), Y(), X() + autoWidth, Y() + autoHeight);
    }

    QColor color = Qt::blue;
    int autoWidth = 60;
    int autoHeight = 30;
    int calcSizeCalls = 0;
    std::vector<QPoint> writtenPositions;
    std::vector<QSize> writtenSizes;

protected:
    void WritePosition() override { writtenPositions.emplace_back(X(), Y()); }
    // An automatic size is recorded as 0 x 0 rather than as the current bounds, so a test can tell
    // it from a size that was set.
    void WriteSize() override
    {
        writtenSizes.push_back(FixedSize() ? QSize(Width(), Height()) : QSize(0, 0));
    }

private:
    int m_kind;
};

class TestEntity : public TGrEntityAbs
{
public:
    TestEntity(tgraphcontext &context, int x, int y, int w, int h) : TGrEntityAbs(context)
    {
        SetBounds(x, y, x + w, y + h);
    }
    int Kind() const override { return gkEntity; }
    // Relations attached to its sides, as routing fills them.
    std::vector<TGrBase *> sideList;
    // Drops every entry for the shape, repeated ones too, so that sideList keeps no pointer to it.
    void ForgetShape(const TGrBase *shape) override
    {
        sideList.erase(std::remove(sideList.begin(), sideList.end(), shape), sideList.end());
    }
};

// A line along its route P0 .. P4 with the bend points between P1 and P3,
// hit within 4 units; its label is a fixed rectangle moved by its offset.
class TestLine : public TGrRelationAbs
{
public:
    TestLine(tgraphcontext &context, QPoint from, QPoint to, int kind = gkRelation)
        : TGrRelationAbs(context), m_kind(kind)
    {
        const QPoint mid = GrMidPoint(from, to);
        // P1 and P3 lie halfway between the middle and the ends: from (0, 0) to (100, 0) the route
        // is x = 0, 25, 50, 75, 100.
        SetRoutePoints({from, GrMidPoint(from, mid), mid, GrMidPoint(mid, to), to});
    }
    int Kind() const override { return m_kind; }

    // P2 is on the path only while there are no bend points; the first bend takes its place. The
    // path therefore has at least five points, which Paint relies on when it reads path[0].
    std::vector<QPoint> Path() const
    {
        std::vector<QPoint> path{RoutePoint(0), RoutePoint(1)};
        if (BendPoints().empty())
            path.push_back(RoutePoint(2));
        for (const QPoint &b : BendPoints())
            path.push_back(b);
        path.push_back(RoutePoint(3));
        path.push_back(RoutePoint(4));
        return path;
    }
    // Projects p onto the segment and clamps t to its ends, so beyond an end the distance is to
    // that end point. For (0, 0) to (100, 0), (50, 4) and (104, 0) are hits and (105, 0) is not. A
    // segment of no length uses t = 0, which avoids dividing by zero.
    static bool Near(QPoint a, QPoint b, QPoint p)
    {
        const double dx = b.x() - a.x(), dy = b.y() - a.y();
        const double len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(a.x() + t * dx - p.x(), a.y() + t * dy - p.y()) <= 4;
    }
    bool HitTest(int px, int py) const override
    {
        const std::vector<QPoint> path = Path();
        for (size_t i = 0; i + 1 < path.size(); ++i)
            if (Near(path[i], path[i + 1], {px, py}))
                return true;
        // A bend point also counts as a hit when BendPointAt reaches further than the 4 units of
        // the path.
        return BendPointAt(px, py) != -1;
    }
    // The middle of the route only: P1 - bends - P3.
    int SegmentIndexAt(int px, int py) const override
    {
        // Segment i ends at bend i, the last one at P3: two bends give the indices 0, 1 and 2. At
        // a shared point the lower index wins. On P0 - P1 or P3 - P4 the result is -1, although
        // HitTest reports a hit there.
        std::vector<QPoint> middle{RoutePoint(1)};
        middle.insert(middle.end(), BendPoints().begin(), BendPoints().end());
        middle.push_back(RoutePoint(3));
        for (size_t i = 0; i + 1 < middle.size(); ++i)
            if (Near(middle[i], middle[i + 1], {px, py}))
                return int(i);
        return -1;
    }
    bool BendPointsDisabled() const override { return bendsDisabled; }
    // Anchored at P2 even when bends lead the line elsewhere. With P2 at (50, 0) and the initial
    // offset the label spans (50, 10) to (90, 23).
    TGrRect GetLabelRect() const override
    {
        const QPoint m = RoutePoint(2);
        return {m.x() + labelOffset.x(), m.y() + labelOffset.y(), m.x() + labelOffset.x() + 40,
                m.y() + labelOffset.y() + 13};
    }
    bool HitLabel(int px, int py) const override { return GetLabelRect().ContainsStrictly({px, py}); }
    void MoveLabelTo(int x, int y) override
    {
        const TGrRect r = GetLabelRect();
        // Adding the difference puts the top left corner exactly at (x, y). The position is kept
        // relative to P2, so the label follows the line when it is routed again.
        labelOffset += QPoint(x - r.Left, y - r.Top);
        movedLabelTo.emplace_back(x, y);
    }
    void Paint() override
    {
        TGrRelationAbs::Paint();
        // A pen of width 0 is cosmetic in Qt: one pixel wide at any zoom.
        Context().Canvas()->setPen(QPen(color, 0));
        const std::vector<QPoint> path = Path();
        Context().DrawMoveTo(path[0].x(), path[0].y());
        for (size_t i = 1; i < path.size(); ++i)
            Context().DrawLineTo(path[i].x(), path[i].y());
    }

    bool bendsDisabled = false;
    QPoint labelOffset{0, 10};
    QColor color = Qt::red;
    std::vector<QPoint> movedLabelTo;
    int bendWrites = 0;

protected:
    void WriteBendPoints() override { ++bendWrites; }

private:
    int m_kind;
};

// The model-bound operations, recorded.
class TestContext : public tgraphcontext
{
public:
    explicit TestContext(const TDiagramSettings *settings) : tgraphcontext(settings)
    {
        // Done in the constructor body because metrics is a member and does not exist yet while
        // the base class is built.
        SetTextMetrics(&metrics);
    }

    void NoteSavedChange() override
    {
        tgraphcontext::NoteSavedChange();
        ++modifiedCalls;
    }
    void Connect(TGrBase *source, TGrBase *target) override { connects.emplace_back(source, target); }
    void StartAttributeDrag(TGrBase *entity, int x, int y) override
    {
        attributeDrags.emplace_back(x, y);
        // The press is recorded either way, but the drag state changes only if entityHasRows is
        // set; clearing it plays an entity with no attribute to drag.
        if (entityHasRows) {
            (void)entity;
            SetDragState(dsAttribute);
        }
    }
    void RouteAll() override { ++routeAllCalls; }
    void StartFlowEndDrag(TGrBase *, int, int) override { ++flowEndDrags; }
    void StartBendPointDrag(TGrBase *shape, int index, int, int) override
    {
        // The cast gives null for a shape that is not a relation.
        BeginBendPointDrag(dynamic_cast<TGrRelationAbs *>(shape), index);
    }
    // Keeps the relation that ApplyBendPointDrag returns, for the test to compare.
    void CommitBendPoint() override { committed = ApplyBendPointDrag(); }
    void DropAttribute(int deviceX, int deviceY, bool move) override
    {
        drops.push_back({deviceX, deviceY, move});
    }

    struct Drop
    {
        int x, y;
        bool move;
    };
    FixedMetrics metrics;
    int modifiedCalls = 0;
    int routeAllCalls = 0;
    int flowEndDrags = 0;
    bool entityHasRows = true;
    TGrRelationAbs *committed = nullptr;
    std::vector<std::pair<TGrBase *, TGrBase *>> connects;
    std::vector<QPoint> attributeDrags;
    std::vector<Drop> drops;
};

class DiagramTest : public ::testing::Test
{
protected:
    DiagramTest() : ctx(&settings) { ctx.SetView(&view); }

    // A press, moves with the left button and a release at the last point
    // (zoom 100: logical and device coordinates are the same).
    void Drag(QPoint from, std::initializer_list<QPoint> moves, TShiftState keys = 0)
    {
        ctx.MouseDown(TGrMouseButton::Left, keys | GrShift::Left, from.x(), from.y());
        QPoint last = from;
        for (const QPoint &p : moves) {
            ctx.MouseMove(keys | GrShift::Left, p.x(), p.y());
            last = p;
        }
        // MouseUp gets device coordinates, unlike the press and the moves, hence the conversion.
        // The left button is no longer in the shift state, as it has just been let go. Without
        // moves the release is at the starting point.
        ctx.MouseUp(TGrMouseButton::Left, keys, ctx.LogicalToDeviceX(last.x()), ctx.LogicalToDeviceY(last.y()));
    }
    void Click(QPoint at, TShiftState keys = 0)
    {
        ctx.MouseDown(TGrMouseButton::Left, keys | GrShift::Left, at.x(), at.y());
        ctx.MouseUp(TGrMouseButton::Left, keys, at.x(), at.y());
    }

    // The order matters: ctx keeps pointers to settings and view, so it is declared after them and
    // destroyed before them.
    TDiagramSettings settings;
    RecordingView view;
    TestContext ctx;
};
