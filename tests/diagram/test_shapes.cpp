// The shape base: clamped moves and sizes with their write-back, bounds,
// hit tests, bend points and freeing shapes that others refer to.

#include "diagram_fixture.h"

namespace {

// A requested position and the one the shape should hold after clamping.
struct MoveCase
{
    QPoint to;
    QPoint took;
};

void PrintTo(const MoveCase &c, std::ostream *os)
{
    *os << "to (" << c.to.x() << ", " << c.to.y() << ") took (" << c.took.x() << ", " << c.took.y() << ")";
}

class ShapeMove : public DiagramTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(ShapeMove, ClampsToTheCanvasAndWritesBackWhatItTook)
{
    // Canvas 15000 x 20000; the box is 200 x 100 at (500, 500).
    auto *box = ctx.NewShape<TestBox>(500, 500, 200, 100);
    box->MoveTo(GetParam().to.x(), GetParam().to.y());
    EXPECT_EQ(QPoint(box->X(), box->Y()), GetParam().took);
    // One move gives one write holding both coordinates; the assertion also protects the index on
    // the next line.
    ASSERT_EQ(box->writtenPositions.size(), 1u);
    EXPECT_EQ(box->writtenPositions[0], GetParam().took);
    EXPECT_TRUE(ctx.Modified());
    EXPECT_TRUE(ctx.RoutesDirty());
}

// For this box x may run from 1 to 15000 - 200 = 14800 and y from 1 to 20000 - 100 = 19900. The
// first three cases cross the left, the right and top, and the bottom limit; the last lies inside
// and must be taken unchanged.
INSTANTIATE_TEST_SUITE_P(Diagram, ShapeMove,
                         ::testing::Values(MoveCase{{-50, 300}, {1, 300}}, MoveCase{{15000, 0}, {14800, 1}},
                                           MoveCase{{20, 30000}, {20, 19900}}, MoveCase{{700, 800}, {700, 800}}));

TEST_F(DiagramTest, MoveToWhereTheShapeIsChangesNothing)
{
    auto *box = ctx.NewShape<TestBox>(1, 40, 200, 100);
    // Cleared after the box is created, so that the final check sees only what the two moves do.
    ctx.SetRoutesDirty(false);
    box->MoveTo(-20, 40); // clamped back onto its own position
    box->MoveBy(0, 0);
    EXPECT_TRUE(box->writtenPositions.empty());
    EXPECT_FALSE(ctx.Modified());
    EXPECT_FALSE(ctx.RoutesDirty());
}

TEST_F(DiagramTest, ResizeKeepsTenByTenAndWritesTheSizeTaken)
{
    auto *box = ctx.NewShape<TestBox>(100, 100, 60, 30);
    // Each dimension is limited by itself: 3 is raised to 10 while 500 is kept. The size written
    // back is the one taken, not the one requested.
    box->Resize(3, 500);
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(10, 500));
    EXPECT_TRUE(box->FixedSize());
    ASSERT_EQ(box->writtenSizes.size(), 1u);
    EXPECT_EQ(box->writtenSizes[0], QSize(10, 500));
    EXPECT_TRUE(ctx.Modified());

    // The same size again is no change.
    ctx.SetModified(false);
    // -4 is raised to 10 as well, which gives the present size. Comparing after the limit is what
    // keeps this from counting as a change.
    box->Resize(-4, 500);
    EXPECT_EQ(box->writtenSizes.size(), 1u);
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(DiagramTest, ResetSizeReturnsToTheAutomaticSize)
{
    auto *box = ctx.NewShape<TestBox>(100, 100, 60, 30);
    // A fixed size has to be in place first, so that the reset has something to undo.
    box->Resize(200, 150);
    ctx.SetModified(false);
    box->ResetSize();
    EXPECT_FALSE(box->FixedSize());
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(box->autoWidth, box->autoHeight));
    // The automatic size is saved as 0 x 0, although the shape itself now has its measured width
    // and height.
    EXPECT_EQ(box->writtenSizes.back(), QSize(0, 0));
    EXPECT_TRUE(ctx.Modified());

    // A size that was automatic already saves nothing new.
    ctx.SetModified(false);
    box->ResetSize();
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(DiagramTest, BoundsNormaliseANegativeSizeInPlace)
{
    auto *box = ctx.NewShape<TestBox>(100, 50, 0, 0);
    // Right 80 and bottom 20 lie before left 100 and top 50, a width of -20 and a height of -30.
    // The edges trade places, giving 20 x 30 at (80, 20). Position and size are read after
    // GetBounds, so the test says nothing about them before that call.
    box->SetBounds(100, 50, 80, 20);
    EXPECT_EQ(box->GetBounds(), (TGrRect{80, 20, 100, 50}));
    EXPECT_EQ(QPoint(box->X(), box->Y()), QPoint(80, 20));
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(20, 30));
}

TEST_F(DiagramTest, CentreHalvesTruncate)
{
    auto *box = ctx.NewShape<TestBox>(10, 20, 5, 7);
    // 5 / 2 gives 2 and 7 / 2 gives 3, hence 10 + 2 and 20 + 3.
    EXPECT_EQ(box->GetCenter(), QPoint(12, 23));
}

struct ShapeHitCase
{
    QPoint p;
    bool body;
    bool grip;
};

void PrintTo(const ShapeHitCase &c, std::ostream *os)
{
    *os << "(" << c.p.x() << ", " << c.p.y() << ") body " << c.body << " grip " << c.grip;
}

class BoxHit : public DiagramTest, public ::testing::WithParamInterface<ShapeHitCase>
{
};

TEST_P(BoxHit, BodyAndGripIncludeTheirEdges)
{
    auto *box = ctx.NewShape<TestBox>(100, 100, 50, 40);
    const ShapeHitCase c = GetParam();
    EXPECT_EQ(box->HitTest(c.p.x(), c.p.y()), c.body);
    EXPECT_EQ(box->HitResizeGrip(c.p.x(), c.p.y()), c.grip);
    // ObjectAt must agree with the two hit tests: it finds the box exactly when the point is on
    // the body or on the grip.
    EXPECT_EQ(ctx.ObjectAt(c.p.x(), c.p.y()) == box, c.body || c.grip);
}

// The body includes its far edges, 150 and 140, and ends one unit later. The grip sits in the
// bottom right corner: (145, 135) is its first point, while (144, 140) is one unit too far left
// and hits only the body.
INSTANTIATE_TEST_SUITE_P(Diagram, BoxHit,
                         ::testing::Values(ShapeHitCase{{100, 100}, true, false}, ShapeHitCase{{150, 140}, true, true},
                                           ShapeHitCase{{145, 135}, true, true}, ShapeHitCase{{144, 140}, true, false},
                                           ShapeHitCase{{151, 120}, false, false}, ShapeHitCase{{99, 120}, false, false},
                                           ShapeHitCase{{125, 141}, false, false}));

TEST_F(DiagramTest, ObjectAtFindsTheTopmostObjectBeforeAnyLine)
{
    auto *lower = ctx.NewShape<TestBox>(100, 100, 50, 40);
    auto *upper = ctx.NewShape<TestBox>(120, 110, 50, 40);
    auto *line = ctx.NewShape<TestLine>(QPoint(0, 120), QPoint(400, 120));
    EXPECT_EQ(ctx.Objects().Count(), 2);
    EXPECT_EQ(ctx.Lines().Count(), 1);
    // (130, 120) lies in both boxes and on the line, so this one point checks the stacking order
    // and that objects come before lines.
    EXPECT_EQ(ctx.ObjectAt(130, 120), upper);
    EXPECT_EQ(ctx.ObjectAt(110, 120), lower);
    // One unit off the line still hits it; ten units off, in the last check, does not.
    EXPECT_EQ(ctx.ObjectAt(300, 121), line);
    ctx.BringToFront(lower);
    EXPECT_EQ(ctx.ObjectAt(130, 120), lower);
    EXPECT_EQ(ctx.ObjectAt(300, 130), nullptr);
}

TEST_F(DiagramTest, InsideMeansStrictlyInside)
{
    auto *box = ctx.NewShape<TestBox>(100, 100, 50, 40);
    // This rectangle clears the box by one unit on every side. The two below each share one edge
    // with it, left 100 or right 150, and that is enough to fail.
    EXPECT_TRUE(box->IsInside({99, 99, 151, 141}));
    EXPECT_FALSE(box->IsInside({100, 99, 151, 141}));
    EXPECT_FALSE(box->IsInside({99, 99, 150, 141}));
}

TEST_F(DiagramTest, UsedBoundsCoverObjectsAndLines)
{
    EXPECT_EQ(ctx.GetUsedBounds(), TGrRect{});
    ctx.NewShape<TestLine>(QPoint(40, 500), QPoint(300, 700));
    // The first shape must set the bounds by itself; merging it with the empty result would pull
    // left and top to 0. The box then only raises the top edge from 500 to 100, since its other
    // edges lie within the line's.
    EXPECT_EQ(ctx.GetUsedBounds(), (TGrRect{40, 500, 300, 700}));
    ctx.NewShape<TestBox>(100, 100, 50, 40);
    EXPECT_EQ(ctx.GetUsedBounds(), (TGrRect{40, 100, 300, 700}));
}

// ---- Bend points ---------------------------------------------------------------

class BendPoints : public DiagramTest
{
protected:
    // The stubs take the first and last 100 units of the line, which leaves the stretch from x 100
    // to 300 for bend points.
    BendPoints() : line(ctx.NewShape<TestLine>(QPoint(0, 100), QPoint(400, 100))) {}
    TestLine *line; // P1 = (100, 100), P3 = (300, 100)
};

TEST_F(BendPoints, InsertGoesIntoTheHitSegmentAndIsSaved)
{
    // The result is the index the new point received, and being two units off the line still
    // counts as a hit. Later inserts are tested against the bent line, so each successful one
    // changes the segments the next one can hit.
    EXPECT_EQ(line->InsertBendPoint(200, 102), 0);
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{200, 102}}));
    EXPECT_EQ(line->InsertBendPoint(250, 101), 1); // between the bend and P3: appended
    EXPECT_EQ(line->InsertBendPoint(150, 101), 0); // between P1 and the bend
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{150, 101}, {200, 102}, {250, 101}}));
    EXPECT_EQ(line->bendWrites, 3);
    EXPECT_EQ(ctx.modifiedCalls, 3);
    EXPECT_TRUE(ctx.RoutesDirty());
}

TEST_F(BendPoints, NoInsertOffTheMiddleOrWhenDisabled)
{
    EXPECT_EQ(line->InsertBendPoint(20, 100), -1); // on the stub P0 - P1
    // (200, 100) lies on the middle stretch and would otherwise be accepted, so only the flag can
    // cause the refusal.
    line->bendsDisabled = true;
    EXPECT_EQ(line->InsertBendPoint(200, 100), -1);
    EXPECT_TRUE(line->BendPoints().empty());
    EXPECT_EQ(line->bendWrites, 0);
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(BendPoints, FoundWithinFiveUnits)
{
    line->SetBendPoints({{200, 150}, {250, 150}});
    // The tolerance applies to each axis separately: this point is 5 off in both, about 7 in a
    // straight line, and is still found. The next one is 6 off in x alone and is not.
    EXPECT_EQ(line->BendPointAt(205, 145), 0);
    EXPECT_EQ(line->BendPointAt(206, 150), -1);
    EXPECT_EQ(line->BendPointAt(250, 155), 1);
    EXPECT_EQ(line->GetBounds(), (TGrRect{0, 100, 400, 150}));
}

TEST_F(BendPoints, DeleteIsSavedAndABadIndexIsIgnored)
{
    // Setting the points directly neither saves nor marks the diagram as modified, so the checks
    // below count only the deletions.
    line->SetBendPoints({{200, 150}, {250, 150}});
    // With two points the valid indexes are 0 and 1; 2 is the first one past the end.
    line->DeleteBendPoint(2);
    line->DeleteBendPoint(-1);
    EXPECT_EQ(line->BendPointCount(), 2);
    EXPECT_FALSE(ctx.Modified());
    line->DeleteBendPoint(0);
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{250, 150}}));
    EXPECT_EQ(line->bendWrites, 1);
    EXPECT_TRUE(ctx.Modified());
}

TEST_F(BendPoints, MovingALineMovesOnlyItsBendPointsAndKeepsThemOnTheCanvas)
{
    line->SetBendPoints({{200, 150}, {8, 150}});
    line->MoveBy(-10, 20);
    // 200 - 10 = 190 and 150 + 20 = 170. The second point would land at x -2 and is held at 5, a
    // wider margin than the 1 that boxes keep.
    EXPECT_EQ(line->BendPoints(), (std::vector<QPoint>{{190, 170}, {5, 170}}));
    EXPECT_EQ(line->RoutePoint(0), QPoint(0, 100));
    // Both points moved, but they are saved together in one write.
    EXPECT_EQ(line->bendWrites, 1);
    EXPECT_TRUE(ctx.Modified());
}

// ---- Freeing shapes ------------------------------------------------------------

TEST_F(DiagramTest, RemovingAShapeDropsEveryReferenceToIt)
{
    auto *entity = ctx.NewShape<TestEntity>(100, 100, 80, 60);
    auto *other = ctx.NewShape<TestEntity>(400, 100, 80, 60);
    auto *line = ctx.NewShape<TestLine>(QPoint(180, 130), QPoint(400, 130));
    // The lists are filled by hand because no routing runs here. Both ends refer to the line, so
    // removing it has to clear both or one would keep a dangling pointer.
    entity->sideList = {line};
    other->sideList = {line};
    ctx.Selection().Select(entity);
    ctx.Selection().Add(other);
    // The entity now fills several roles at once: selected, current object and start of a
    // connection. Removing it must release each of them.
    ctx.SetCurrent(entity);
    ctx.SetConnectSource(entity);

    ctx.RemoveShape(line);
    EXPECT_TRUE(entity->sideList.empty());
    EXPECT_TRUE(other->sideList.empty());
    EXPECT_EQ(ctx.Lines().Count(), 0);

    ctx.RemoveShape(entity);
    EXPECT_EQ(ctx.Objects().Count(), 1);
    EXPECT_EQ(ctx.CurrentObject(), nullptr);
    EXPECT_EQ(ctx.ConnectSource(), nullptr);
    // The remaining entity stays in the list but is not promoted to single object.
    EXPECT_EQ(ctx.Selection().Single(), nullptr);
    EXPECT_EQ(ctx.Selection().Items(), (std::vector<TGrBase *>{other}));
    EXPECT_FALSE(ctx.IsSelected(entity));
}

TEST_F(DiagramTest, RemovingTheShapeBeingDraggedEndsTheDrag)
{
    auto *box = ctx.NewShape<TestBox>(100, 100, 50, 40);
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
    ctx.MouseMove(GrShift::Left, 130, 130);
    // The removal has to happen in the middle of a drag; if the 20-unit move had not started one,
    // the checks below would prove nothing.
    ASSERT_EQ(ctx.DragState(), dsOutline);
    ctx.RemoveShape(box);
    EXPECT_EQ(ctx.DragState(), dsIdle);
    EXPECT_EQ(ctx.Outline().Target, nullptr);
    EXPECT_FALSE(ctx.Outline().Visible());
    // The release that follows selects nothing and moves nothing.
    ctx.MouseUp(TGrMouseButton::Left, 0, 130, 130);
    EXPECT_FALSE(ctx.Selection().HasSelection());
}

} // namespace
