// The mouse machine driven by synthetic presses, moves and releases.

#include "diagram_fixture.h"

namespace {

// Drives the context through whole gestures on two boxes and a line and checks selection, drag
// state, feedback, writes to the model and screen updates. A press picks the object and the kind
// of drag, moves only shift the feedback figure, and the release carries out the change and
// returns to idle. Click and Drag run complete gestures, while tests that look at the state in
// between send the single events themselves. Presses and moves arrive in logical units but the
// release arrives in pixels, which matters as soon as the zoom is not 100 %.
class Mouse : public DiagramTest
{
protected:
    // The shapes are created in the order of their declaration, which is also their stacking
    // order, so the line ends up last.
    Mouse()
        : box(ctx.NewShape<TestBox>(100, 100, 50, 40)), other(ctx.NewShape<TestBox>(300, 100, 50, 40)),
          line(ctx.NewShape<TestLine>(QPoint(0, 400), QPoint(400, 400)))
    {
        // Starts with clean routes, so a later check of the flag shows what the gesture did.
        ctx.SetRoutesDirty(false);
    }
    TestBox *box;
    TestBox *other;
    TestLine *line; // P1 (100, 400), P2 (200, 400), P3 (300, 400)
};

TEST_F(Mouse, PressSelectsAndPressOnEmptyCanvasClears)
{
    Click({110, 110});
    EXPECT_EQ(ctx.Selection().Single(), box);
    EXPECT_EQ(ctx.CurrentObject(), box);
    EXPECT_TRUE(ctx.IsSelected(box));

    Click({600, 600});
    EXPECT_EQ(ctx.CurrentObject(), nullptr);
    EXPECT_FALSE(ctx.Selection().HasSelection());
    // Selecting is no change to the document.
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(Mouse, PressBringsTheObjectToTheFront)
{
    Click({110, 110});
    // The last object in the list is the front one; box was created first and would otherwise stay
    // at the bottom.
    EXPECT_EQ(ctx.Objects().Item(ctx.Objects().Count() - 1), box);
}

// Shift collects boxes into a list in the order of the clicks. A line replaces the whole selection
// even with Shift held.
TEST_F(Mouse, ShiftClickAddsBoxesButNeverLines)
{
    Click({110, 110});
    Click({310, 110}, GrShift::Shift);
    EXPECT_EQ(ctx.Selection().Items(), (std::vector<TGrBase *>{box, other}));

    Click({250, 401}, GrShift::Shift);
    EXPECT_EQ(ctx.Selection().Single(), line);
    // A single selected line is reported by Single() but is not entered in the list of several
    // objects.
    EXPECT_EQ(ctx.SelectionCount(), 0);
    EXPECT_FALSE(ctx.IsSelected(box));
}

TEST_F(Mouse, FeedbackFollowsThePointerAndOnlyTheReleaseMoves)
{
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
    ctx.MouseMove(GrShift::Left, 130, 120);
    ctx.MouseMove(GrShift::Left, 150, 130);
    EXPECT_EQ(ctx.DragState(), dsOutline);
    EXPECT_TRUE(ctx.Outline().Visible());
    // The grip point stays under the pointer: it moved by 40 and 20 from the press, and so does
    // the outline, from (100, 100) to (140, 120).
    EXPECT_EQ(QPoint(ctx.Outline().X(), ctx.Outline().Y()), QPoint(140, 120));
    // Dragging changes nothing that is saved.
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(100, 100));
    EXPECT_TRUE(box->writtenPositions.empty());
    EXPECT_FALSE(ctx.Modified());
    EXPECT_FALSE(ctx.RoutesDirty());

    ctx.MouseUp(TGrMouseButton::Left, 0, 150, 130);
    EXPECT_EQ(ctx.DragState(), dsIdle);
    EXPECT_FALSE(ctx.Outline().Visible());
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(140, 120));
    // One drag gives one write, no matter how many moves came before the release.
    EXPECT_EQ(box->writtenPositions, (std::vector<QPoint>{{140, 120}}));
    EXPECT_TRUE(ctx.Modified());
    EXPECT_TRUE(ctx.RoutesDirty());
}

// The movement of -610 and -410 would leave the canvas. The limited place must be the one written,
// so that shape and model agree.
TEST_F(Mouse, AMoveBeyondTheCanvasStoresTheClampedPlace)
{
    Drag({110, 110}, {{-500, -300}});
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(1, 1));
    EXPECT_EQ(box->writtenPositions, (std::vector<QPoint>{{1, 1}}));
}

// What counts is the total movement at the release; the detour on the way must not mark the
// document as changed.
TEST_F(Mouse, AMoveBackToTheStartChangesNothing)
{
    Drag({110, 110}, {{160, 150}, {110, 110}});
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(100, 100));
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(Mouse, MovingAMultiSelectionMovesEveryMember)
{
    Click({110, 110});
    Click({310, 110}, GrShift::Shift);
    // This press without Shift hits a member of the selection and must keep the others selected,
    // or only one box would move by (20, 40).
    Drag({310, 110}, {{330, 150}});
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(120, 140));
    EXPECT_EQ(QPoint(other->X(), other->Y()), QPoint(320, 140));
}

TEST_F(Mouse, MovesSnapTheSelectionToTheGrid)
{
    ctx.SetSnapToGrid(true);
    Drag({110, 110}, {{420, 420}});
    // The move alone would lead to (410, 410), which is 16 past the grid line at 394 and snaps
    // back to it.
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(394, 394));
}

TEST_F(Mouse, TheGripResizes)
{
    Drag({149, 139}, {{190, 160}});
    // The corner goes to the pointer itself: 190 - 100 = 90 and 160 - 100 = 60. Adding the
    // movement of 41 to the old width would give 91.
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(90, 60));
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(100, 100));
    // A size set by hand has to be fixed, so that it is not measured anew from the contents.
    EXPECT_TRUE(box->FixedSize());
    EXPECT_EQ(box->writtenSizes, (std::vector<QSize>{{90, 60}}));

    // Dragged above and left of the shape: the smallest size is kept.
    Drag({190, 160}, {{20, 20}});
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(10, 10));
    EXPECT_EQ(box->writtenSizes.back(), QSize(10, 10));
}

// With more than one object in the selection a drag on a grip does nothing, neither to the box
// under the pointer nor to the other one.
TEST_F(Mouse, AResizeWithSeveralListedObjectsChangesNothing)
{
    Click({110, 110});
    Click({310, 110}, GrShift::Shift);
    Drag({349, 139}, {{400, 200}});
    EXPECT_EQ(QSize(other->Width(), other->Height()), QSize(50, 40));
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(50, 40));
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(Mouse, RubberBandSelectsWhatLiesStrictlyInside)
{
    // Its right edge is at 520, exactly where the band will end.
    auto *touching = ctx.NewShape<TestBox>(500, 200, 20, 20);
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 90, 90);
    ctx.MouseMove(GrShift::Left, 120, 140);
    EXPECT_EQ(ctx.DragState(), dsOutline);
    // A band has no target shape, which tells it apart from the outline of a moved box.
    EXPECT_EQ(ctx.Outline().Target, nullptr);
    // The band starts as a square of 5 units at the press point, whatever the first move was.
    EXPECT_EQ(ctx.Outline().StartRect, (TGrRect{90, 90, 95, 95}));
    ctx.MouseMove(GrShift::Left, 520, 450);
    ctx.MouseUp(TGrMouseButton::Left, 0, 520, 450);
    // box and other lie inside; the box touching the band's edge and the
    // line do not count.
    EXPECT_EQ(ctx.Selection().Items(), (std::vector<TGrBase *>{box, other}));
    EXPECT_FALSE(ctx.IsSelected(touching));
    EXPECT_FALSE(ctx.IsSelected(line));
    EXPECT_FALSE(ctx.Modified());
}

// The band's corners are put in order when it is drawn backwards, so the result is the same as for
// one drawn down and to the right.
TEST_F(Mouse, RubberBandUpAndLeft)
{
    Drag({400, 300}, {{360, 250}, {90, 90}});
    EXPECT_EQ(ctx.Selection().Items(), (std::vector<TGrBase *>{box, other}));
}

TEST_F(Mouse, HoverWithoutAButtonOnlyReports)
{
    struct Report
    {
        TGrBase *shape;
        int x, y, dx, dy;
    };
    std::vector<Report> reports;
    ctx.OnHover = [&](tgraphcontext *, TGrBase *s, int x, int y, int dx, int dy) { reports.push_back({s, x, y, dx, dy}); };
    ctx.SetZoom(50);
    // The moves carry no button flag, so they report what is under the pointer and start no drag.
    ctx.MouseMove(0, 110, 110);
    ctx.MouseMove(0, 130, 130);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].shape, box);
    // The callback gets the logical point and the pixel: at 50 % the pixel of 130 is 65.
    EXPECT_EQ(QPoint(reports[1].dx, reports[1].dy), QPoint(65, 65));
    EXPECT_EQ(ctx.DragState(), dsIdle);
    EXPECT_FALSE(ctx.Outline().Visible());

    ctx.DblClick();
    // A double click ends the hover by reporting that no shape is under the pointer.
    EXPECT_EQ(reports.back().shape, nullptr);
}

TEST_F(Mouse, ConnectingToolsDrawARubberLineAndConnectOnRelease)
{
    auto *a = ctx.NewShape<TestEntity>(600, 100, 80, 60);
    auto *b = ctx.NewShape<TestEntity>(900, 100, 80, 60);
    ctx.SetTool(toolIdentifying);
    // The press is at the middle of the first entity, so it is both the press point and the centre
    // that the anchor check below expects.
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 640, 130);
    EXPECT_EQ(ctx.DragState(), dsRubberLine);
    EXPECT_EQ(ctx.ConnectSource(), a);
    ctx.MouseMove(GrShift::Left, 800, 140);
    EXPECT_EQ(ctx.RubberLine().End(), QPoint(800, 140));
    EXPECT_EQ(ctx.RubberLine().Anchor(), QPoint(640, 130));
    ctx.MouseMove(GrShift::Left, 920, 120);
    ctx.MouseUp(TGrMouseButton::Left, 0, 920, 120);
    // The connection is requested once, at the release, with the entity under the pointer as its
    // second end.
    ASSERT_EQ(ctx.connects.size(), 1u);
    EXPECT_EQ(ctx.connects[0].first, a);
    EXPECT_EQ(ctx.connects[0].second, b);
    EXPECT_EQ(ctx.DragState(), dsIdle);
    EXPECT_FALSE(ctx.RubberLine().Visible());
    EXPECT_TRUE(ctx.RoutesDirty());
    // A new connection can change routes anywhere, so the whole view is repainted.
    EXPECT_GT(view.repaintAll, 0);
}

TEST_F(Mouse, ReleasingARubberLineOnNothingOrItsSourceCreatesNothing)
{
    ctx.NewShape<TestEntity>(600, 100, 80, 60);
    ctx.SetTool(toolNonIdentifying);
    Drag({640, 130}, {{800, 700}});
    // The pointer leaves the entity and comes back before the release; a connection from an entity
    // to itself is not made this way.
    Drag({640, 130}, {{700, 300}, {650, 140}});
    EXPECT_TRUE(ctx.connects.empty());
    EXPECT_EQ(ctx.DragState(), dsIdle);
}

TEST_F(Mouse, RelationToolsStartOnlyOnEntitiesAndFlowToolsOnBoxes)
{
    ctx.SetTool(toolInformational);
    Drag({110, 110}, {{310, 110}});
    EXPECT_TRUE(ctx.connects.empty()); // a box is no entity

    // The same drag between the same boxes connects now, so the tool decides which shapes can be a
    // source.
    ctx.SetTool(toolDataFlow);
    Drag({110, 110}, {{310, 110}});
    ASSERT_EQ(ctx.connects.size(), 1u);
    EXPECT_EQ(ctx.connects[0].second, other);
}

// At 50 % the pixel (470, 65) is the logical point (940, 130) inside the second entity. Taken
// without conversion it would hit nothing and no connection would be made.
TEST_F(Mouse, TheReleasePointIsConvertedFromPixels)
{
    ctx.NewShape<TestEntity>(600, 100, 80, 60);
    auto *b = ctx.NewShape<TestEntity>(900, 100, 80, 60);
    ctx.SetZoom(50);
    ctx.SetTool(toolNonIdentifying);
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 640, 130);
    ctx.MouseMove(GrShift::Left, 940, 130);
    ctx.MouseUp(TGrMouseButton::Left, 0, 470, 65); // logical (940, 130)
    ASSERT_EQ(ctx.connects.size(), 1u);
    EXPECT_EQ(ctx.connects[0].second, b);
}

TEST_F(Mouse, APlainPressOnABendPointDragsIt)
{
    line->SetBendPoints({{200, 450}});
    // The press is 2 units beside the bend point in both directions and still takes it.
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 202, 448);
    EXPECT_EQ(ctx.DragState(), dsBendPoint);
    EXPECT_EQ(ctx.DoubleLine().First, QPoint(0, 400)); // the route's start
    EXPECT_EQ(ctx.DoubleLine().Last, QPoint(400, 400)); // and end
    ctx.MouseMove(GrShift::Left, 220, 480);
    // The bend point goes to the pointer itself; the 2 units by which the press missed it are not
    // carried along.
    EXPECT_EQ(QPoint(ctx.DoubleLine().X(), ctx.DoubleLine().Y()), QPoint(220, 480));
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{200, 450}})); // not yet
    EXPECT_FALSE(ctx.Modified());
    ctx.MouseUp(TGrMouseButton::Left, 0, 220, 480);
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{220, 480}}));
    EXPECT_EQ(ctx.committed, line);
    // The new place is written once at the release, and the line is handed over for committing.
    EXPECT_EQ(line->bendWrites, 1);
    EXPECT_TRUE(ctx.Modified());
    EXPECT_EQ(ctx.DragState(), dsIdle);
    EXPECT_FALSE(ctx.DoubleLine().Visible());
}

// Shift on a line means selecting, so the bend point under the pointer is left alone.
TEST_F(Mouse, ShiftPressOnABendPointDoesNotDragIt)
{
    line->SetBendPoints({{200, 450}});
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left | GrShift::Shift, 200, 450);
    EXPECT_EQ(ctx.DragState(), dsIdle);
    EXPECT_EQ(ctx.Selection().Single(), line);
}

TEST_F(Mouse, CtrlClickInsertsABendPointAndDragsIt)
{
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left | GrShift::Ctrl, 250, 401);
    // Unlike a move, the insertion takes effect at the press, so the document is modified before
    // the drag has started.
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{250, 401}}));
    EXPECT_TRUE(ctx.Modified());
    EXPECT_EQ(ctx.DragState(), dsBendPoint);
    EXPECT_EQ(ctx.DoubleLine().First, QPoint(0, 400));
    ctx.MouseMove(GrShift::Left | GrShift::Ctrl, 250, 300);
    ctx.MouseUp(TGrMouseButton::Left, GrShift::Ctrl, 250, 300);
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{250, 300}}));
}

// The click is 1 unit beside the second bend point. That one goes, the first stays, and no drag
// begins.
TEST_F(Mouse, CtrlClickOnABendPointDeletesIt)
{
    line->SetBendPoints({{200, 450}, {250, 450}});
    Click({251, 449}, GrShift::Ctrl);
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{200, 450}}));
    EXPECT_TRUE(ctx.Modified());
    EXPECT_EQ(ctx.DragState(), dsIdle);
}

TEST_F(Mouse, CtrlClickOnAStubInsertsNothing)
{
    // The point lies between P0 at x = 0 and P1 at x = 100, on the stub, which takes no bend
    // points; the click then only selects the line.
    Click({50, 400}, GrShift::Ctrl);
    EXPECT_TRUE(line->BendPoints().empty());
    EXPECT_EQ(ctx.Selection().Single(), line);
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(Mouse, DraggingALabelMovesItOnRelease)
{
    // Label rectangle (200, 410) - (240, 423).
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 210, 415);
    ctx.MouseMove(GrShift::Left, 240, 440);
    EXPECT_TRUE(ctx.Outline().IsLabel);
    // The label was taken 10 and 5 units inside its corner, and this distance is kept: (240 - 10,
    // 440 - 5).
    EXPECT_EQ(QPoint(ctx.Outline().X(), ctx.Outline().Y()), QPoint(230, 435));
    EXPECT_TRUE(line->movedLabelTo.empty());
    ctx.MouseUp(TGrMouseButton::Left, 0, 240, 440);
    EXPECT_EQ(line->movedLabelTo, (std::vector<QPoint>{{230, 435}}));
    // The offset counts from the line's middle point P2 at (200, 400), not from the old corner of
    // the label.
    EXPECT_EQ(line->labelOffset, QPoint(30, 35));
    EXPECT_FALSE(ctx.Outline().IsLabel);
}

TEST_F(Mouse, CtrlDragOnAnEntityDragsAnAttributeRow)
{
    ctx.NewShape<TestEntity>(600, 100, 80, 60);
    Drag({620, 130}, {{625, 131}, {320, 120}}, GrShift::Ctrl);
    ASSERT_EQ(ctx.attributeDrags.size(), 1u);
    // The row drag is announced with the point of the first move, not with that of the press at
    // (620, 130).
    EXPECT_EQ(ctx.attributeDrags[0], QPoint(625, 131));
    ASSERT_EQ(ctx.drops.size(), 1u);
    EXPECT_EQ(QPoint(ctx.drops[0].x, ctx.drops[0].y), QPoint(320, 120));
    // Without Shift at the release the attribute is moved.
    EXPECT_TRUE(ctx.drops[0].move);

    Drag({620, 130}, {{300, 110}}, GrShift::Ctrl | GrShift::Shift);
    ASSERT_EQ(ctx.drops.size(), 2u);
    EXPECT_FALSE(ctx.drops[1].move); // Shift held at the drop copies
}

// When no row can be dragged, the Ctrl drag turns into a plain move of the entity.
TEST_F(Mouse, CtrlDragOnAnEntityWithoutARowMovesIt)
{
    auto *e = ctx.NewShape<TestEntity>(600, 100, 80, 60);
    ctx.entityHasRows = false;
    Drag({620, 130}, {{640, 150}}, GrShift::Ctrl);
    EXPECT_TRUE(ctx.drops.empty());
    EXPECT_EQ(QPoint(e->X(), e->Y()), QPoint(620, 120));
}

TEST_F(Mouse, UpdateListAfterAMoveRepaintsTheOldAndTheNewPlace)
{
    ctx.SetZoom(50);
    // Selects the box beforehand, so that its selection is not among the updates counted below.
    Click({110, 110});
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
    ctx.MouseMove(GrShift::Left, 150, 130);
    // The start of the move noted the box's area; the screen is not
    // touched until the release.
    EXPECT_EQ(ctx.Updates().Count(), 1);
    // Clears the recorded calls, so only those caused by the release are left.
    view.Reset();
    // The pixel (75, 65) is the logical point (150, 130) at 50 %, the same place as the last move.
    ctx.MouseUp(TGrMouseButton::Left, 0, 75, 65);

    // In pixels at 50 %, halves to even.  The outline leaves first (its
    // area (140, 120) - (190, 160) and 2 pixels more); then the list: the
    // box's area with room for the shadow, grown by 1, as the move started,
    // before the move and after it.
    const QRect before(50, 50, 28, 22); // (99, 99) - (155, 145)
    // The left edge 139 gives 69.5 and rounds to 70, the right edge 195 gives 97.5 and rounds to
    // 98, hence a width of 28.
    const QRect after(70, 60, 28, 22);  // (139, 119) - (195, 165)
    ASSERT_EQ(view.rects.size(), 4u);
    EXPECT_EQ(view.rects[0], QRect(68, 58, 29, 24));
    EXPECT_EQ(view.rects[1], before);
    EXPECT_EQ(view.rects[2], before);
    EXPECT_EQ(view.rects[3], after);
    EXPECT_TRUE(view.regions.empty());
    EXPECT_EQ(view.repaintAll, 0);
    // The release flushes the list, so nothing is left over for the next gesture.
    EXPECT_EQ(ctx.Updates().Count(), 0);
}

// One segment and the area expected for it. An empty rect tells the test to compare the polygon
// instead.
struct SegmentCase
{
    const char *name;
    QPoint a, b;
    TGrRect rect;                  // when the area is a rectangle
    // Closed outline: the fifth point repeats the first.
    std::array<QPoint, 5> polygon; // when it is a polygon
};

void PrintTo(const SegmentCase &c, std::ostream *os)
{
    *os << c.name;
}

class SegmentArea : public DiagramTest, public ::testing::WithParamInterface<SegmentCase>
{
};

// The area reaches 5 units to either side of the segment and is then grown by 1. For the
// horizontal line at y = 50 from 100 to 300 this gives 44 to 56 and 99 to 301. The order of the
// two end points makes no difference.
TEST_P(SegmentArea, AxisParallelGivesARectangleObliqueAThinPolygon)
{
    const SegmentCase c = GetParam();
    ctx.InvalidateSegment(c.a, c.b);
    ASSERT_EQ(ctx.Updates().Count(), 1);
    const TUpdate &item = ctx.Updates().Item(0);
    // The stored type is checked as well as the numbers, because a rectangle around a long oblique
    // line would repaint far too much.
    if (!c.rect.IsEmpty()) {
        auto *rect = dynamic_cast<const TUpdaterect *>(&item);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->Rect, c.rect);
    } else {
        auto *polygon = dynamic_cast<const TUpdatergn *>(&item);
        ASSERT_NE(polygon, nullptr);
        // Shallow segments are widened up and down, steep ones to the left and right; a slope of 1
        // counts as steep and a slope of -1 as shallow.
        EXPECT_EQ(polygon->Points, c.polygon);
        EXPECT_EQ(polygon->Points[4], polygon->Points[0]);
    }
}

// Rectangles are stored grown by 1.
INSTANTIATE_TEST_SUITE_P(
    Diagram, SegmentArea,
    ::testing::Values(
        SegmentCase{"Horizontal", {300, 50}, {100, 50}, {99, 44, 301, 56}, {}},
        SegmentCase{"Vertical", {70, 10}, {70, 90}, {64, 9, 76, 91}, {}},
        SegmentCase{"Point", {70, 10}, {70, 10}, {64, 4, 76, 16}, {}},
        SegmentCase{"Shallow", {200, 120}, {100, 100}, {},
                    {QPoint(99, 95), QPoint(201, 115), QPoint(201, 125), QPoint(99, 105), QPoint(99, 95)}},
        SegmentCase{"Steep", {100, 100}, {110, 200}, {},
                    {QPoint(95, 99), QPoint(105, 99), QPoint(115, 201), QPoint(105, 201), QPoint(95, 99)}},
        SegmentCase{"SlopeOne", {100, 100}, {150, 150}, {},
                    {QPoint(95, 99), QPoint(105, 99), QPoint(155, 151), QPoint(145, 151), QPoint(95, 99)}},
        SegmentCase{"SlopeMinusOne", {100, 150}, {150, 100}, {},
                    {QPoint(99, 145), QPoint(151, 95), QPoint(151, 105), QPoint(99, 155), QPoint(99, 145)}}),
    [](const auto &info) { return std::string(info.param.name); });

// Segment areas are only collected until FlushUpdates passes them on. The corner (99, 95) becomes
// 49.5 and 47.5 at 50 %, which round to the even values 50 and 48.
TEST_F(DiagramTest, PolygonAreasReachTheViewInPixels)
{
    ctx.SetZoom(50);
    ctx.InvalidateSegment({100, 100}, {200, 120});
    ctx.FlushUpdates();
    ASSERT_EQ(view.regions.size(), 1u);
    EXPECT_EQ(view.regions[0],
              QPolygon({QPoint(50, 48), QPoint(100, 58), QPoint(100, 62), QPoint(50, 52), QPoint(50, 48)}));
}

} // namespace
