// The relation line: segment hits, bend points and where they are stored,
// the label, the cardinality area, and shapes whose model objects or end
// shapes are gone.

#include "shape_fixture.h"

namespace {

// SegmentHit is tested on bare points, and relation shapes are tested on routes between two
// entities. Most shape tests start from Vertical, which builds the entities and relation 10 and
// routes them. They then act on the shape and read the model in src, where bend points and label
// offsets must arrive, or remove a shape or model object and check that the rest copes. Model
// objects and shapes are removed by separate calls, so either can outlive the other. After such
// changes Route brings the path up to date before it is queried.
struct HitCase
{
    QPoint a, b, p;
    bool hit;
};

void PrintTo(const HitCase &c, std::ostream *os)
{
    *os << "(" << c.p.x() << "," << c.p.y() << ") on (" << c.a.x() << "," << c.a.y() << ")-(" << c.b.x() << ","
        << c.b.y() << ")";
}

class Segment : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(Segment, Hit)
{
    const HitCase &c = GetParam();
    EXPECT_EQ(SegmentHit(c.a, c.b, c.p), c.hit);
}

// Up to 4 units beside the segment is a hit, 5 is a miss, in either direction of the segment.
// There is no such margin past the ends: (97, 201) is only 3 units aside but one beyond the end.
// On the diagonal, (52, 50) is about 1.4 away and (60, 50) about 7.
INSTANTIATE_TEST_SUITE_P(Diagram, Segment,
                         ::testing::Values(HitCase{{100, 100}, {100, 200}, {103, 150}, true},
                                           HitCase{{100, 100}, {100, 200}, {104, 150}, true},
                                           HitCase{{100, 100}, {100, 200}, {105, 150}, false},
                                           HitCase{{100, 200}, {100, 100}, {97, 201}, false},
                                           HitCase{{100, 100}, {300, 100}, {200, 96}, true},
                                           HitCase{{300, 100}, {100, 100}, {200, 95}, false},
                                           // Oblique: inside the box and near the line.
                                           HitCase{{0, 0}, {100, 100}, {52, 50}, true},
                                           HitCase{{0, 0}, {100, 100}, {60, 50}, false},
                                           HitCase{{0, 0}, {100, 100}, {101, 101}, false},
                                           HitCase{{100, 0}, {0, 100}, {47, 50}, true}));

class RelationShape : public ShapeTest
{
protected:
    // Parent above the child, straight lines: P0 (150, 200), P1 (150, 210),
    // P3 (150, 380), P4 (150, 400).
    TGrRelation *Vertical()
    {
        // The parent's bottom edge is at 100 + 100 = 200 and its middle at x = 150, which gives
        // P0; the child's top edge at 400 gives P4.
        Entity(1, {100, 100}, {100, 100});
        Entity(2, {100, 400}, {100, 100});
        TGrRelation *r = Relation(10, 1, 2);
        Route();
        return r;
    }
};

TEST_F(RelationShape, BendPointsInsertAndDeleteIntoTheRelation)
{
    TGrRelation *r = Vertical();
    // The result is the index of the new point in the list. The point is stored where it was
    // clicked, at x = 152, and is not pulled onto the line at 150.
    EXPECT_EQ(r->InsertBendPoint(152, 300), 0);
    EXPECT_EQ(src.FindRelation(10)->BendPoints, (QList<QPoint>{{152, 300}}));
    EXPECT_TRUE(ctx.Modified());
    Route();
    // The path now runs P1 - B0 - P3; a second point below goes after it.
    EXPECT_EQ(r->SegmentIndexAt(151, 350), 1);
    EXPECT_EQ(r->InsertBendPoint(151, 350), 1);
    // (151, 250) lies between P1 (150, 210) and B0 (152, 300). The segment index is also the place
    // where a new point would be inserted, here before B0.
    EXPECT_EQ(r->SegmentIndexAt(151, 250), 0);
    EXPECT_EQ(src.FindRelation(10)->BendPoints, (QList<QPoint>{{152, 300}, {151, 350}}));
    EXPECT_TRUE(r->HitTest(156, 300)); // the bend point's own square
    EXPECT_EQ(r->BendPointAt(155, 305), 0);

    // The flag is cleared so that the deletion has to set it by itself.
    ctx.SetModified(false);
    r->DeleteBendPoint(0);
    EXPECT_EQ(src.FindRelation(10)->BendPoints, (QList<QPoint>{{151, 350}}));
    EXPECT_TRUE(ctx.Modified());
    r->DeleteBendPoint(5); // out of range: nothing
    EXPECT_EQ(r->BendPointCount(), 1);

    // The stubs take no bend points; without straight lines nothing does.
    EXPECT_EQ(r->InsertBendPoint(150, 205), -1);
    src.view.StraightLines = false;
    EXPECT_EQ(r->InsertBendPoint(150, 300), -1);
}

TEST_F(RelationShape, BendPointsOfAPlacementStayInIt)
{
    Entity(1, {100, 100}, {100, 100});
    Entity(2, {100, 400}, {100, 100});
    src.AddRelation(10, 1, 2);
    Tsubmod_item *placement = src.AddPlacement(70, soRelation, 10, {});
    placement->LabelPosition = QPoint(5, 6);
    // Given placement 70, the shape reads its label offset from the placement and writes bend
    // points there; the relation's own list stays empty.
    auto *r = ctx.NewShape<TGrRelation>(src, 10, 70);
    EXPECT_EQ(r->GetLabelOffset(), QPoint(5, 6));
    Route();
    r->InsertBendPoint(150, 300);
    EXPECT_EQ(placement->Points, (QList<QPoint>{{150, 300}}));
    EXPECT_TRUE(src.FindRelation(10)->BendPoints.isEmpty());
}

TEST_F(RelationShape, HitTestFollowsThePath)
{
    TGrRelation *r = Vertical();
    EXPECT_TRUE(r->HitTest(153, 300));
    EXPECT_FALSE(r->HitTest(155, 300));
    // y = 395 is on the stub between P3 (380) and P4 (400): stubs can be hit although they take no
    // bend points.
    EXPECT_TRUE(r->HitTest(150, 395));
    EXPECT_EQ(ctx.ObjectAt(153, 300), r);
}

TEST_F(RelationShape, LabelDragAndHiddenNames)
{
    TGrRelation *r = Vertical();
    // "R10": 21 wide, centred on the middle of P1 and P2 (150, 295).
    EXPECT_EQ(r->GetLabelRect(), (TGrRect{140, 295, 161, 308}));
    EXPECT_TRUE(r->HitLabel(150, 300));
    // The arguments are the label's new top left corner. What is stored is the distance from its
    // default place: 170 - 140 = 30 across and 295 - 295 = 0 down.
    r->MoveLabelTo(170, 295);
    EXPECT_EQ(src.FindRelation(10)->CORRECTION, QPoint(30, 0));
    EXPECT_TRUE(ctx.Modified());
    EXPECT_TRUE(ctx.RoutesDirty());

    src.view.ShowRelationNames = false;
    EXPECT_TRUE(r->GetLabelRect().IsEmpty());
    // (180, 300) is inside the moved label, which would span x 170 to 191, so the miss is due to
    // the hidden name alone. A hidden label cannot be moved either.
    EXPECT_FALSE(r->HitLabel(180, 300));
    r->MoveLabelTo(0, 0);
    EXPECT_EQ(src.FindRelation(10)->CORRECTION, QPoint(30, 0));
}

TEST_F(RelationShape, CardinalityAreaIsMeasuredOnItsText)
{
    TGrRelation *r = Vertical();
    // Child side 1 (top) with straight lines: offset (10, 5) from the point.
    EXPECT_EQ(r->GetCardinalityRect({150, 380}, 1), (TGrRect{160, 385, 167, 398}));
    src.FindRelation(10)->CARDINALITYNVALUE = 12;
    // Two digits take 14 units where the single character before took 7; the top left corner stays
    // at (160, 385).
    EXPECT_EQ(r->GetCardinalityRect({150, 380}, 1), (TGrRect{160, 385, 174, 398}));
    src.view.StraightLines = false;
    EXPECT_EQ(r->GetCardinalityOffset(1), QPoint(10, -15));
}

TEST_F(RelationShape, RerouteInvalidatesOldAndNewRoutes)
{
    TGrRelation *r = Vertical();
    // Emptied so that the next count covers only what Route adds; an unchanged route returns false
    // and invalidates nothing.
    ctx.Updates().Clear();
    EXPECT_FALSE(r->Route());
    EXPECT_EQ(ctx.Updates().Count(), 0);
    FindEntityShapeById(ctx, 2)->MoveBy(0, 50);
    ctx.RouteAll();
    EXPECT_TRUE(r->Route());
    EXPECT_GT(ctx.Updates().Count(), 0);
}

TEST_F(RelationShape, DeletingAnEntityLeavesItsRelationsHarmless)
{
    TGrRelation *r = Vertical();
    TGREntity *child = FindEntityShapeById(ctx, 2);
    // The relation is selected and current while its child shape goes, so the removal also runs
    // with the context still referring to it.
    ctx.Selection().Select(r);
    ctx.SetCurrent(r);
    ctx.RemoveShape(child);
    src.Remove(src.entities, 2);
    EXPECT_EQ(r->ChildShape(), nullptr);
    Route();
    EXPECT_FALSE(r->IsRoutable());
    EXPECT_FALSE(r->HitTest(150, 300));
    EXPECT_EQ(ctx.ObjectAt(150, 300), nullptr);
    QImage image(400, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    ctx.PaintTo(&painter, false);
    // Side 3 is the parent's bottom edge; a relation that cannot be routed must not keep a place
    // there.
    EXPECT_TRUE(FindEntityShapeById(ctx, 1)->SideList(3).empty());
}

TEST_F(RelationShape, DeletingTheRelationUnderTheMouse)
{
    TGrRelation *r = Vertical();
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 150, 300);
    ASSERT_EQ(ctx.CurrentObject(), r);
    // The model drops the relation first, the shape follows.
    src.Remove(src.relations, 10);
    EXPECT_EQ(r->GetHint(150, 300), QString());
    // The shape goes in the middle of a drag, with the button still down. The move and release
    // that follow must not reach it.
    ctx.RemoveShape(r);
    ctx.MouseMove(GrShift::Left, 160, 320);
    ctx.MouseUp(TGrMouseButton::Left, 0, 160, 320);
    Route();
    EXPECT_TRUE(FindEntityShapeById(ctx, 1)->SideList(3).empty());
    EXPECT_EQ(ctx.Lines().Count(), 0);
}

TEST_F(RelationShape, RelationWhoseModelObjectIsGone)
{
    TGrRelation *r = Vertical();
    src.Remove(src.relations, 10);
    Route();
    EXPECT_FALSE(r->IsRoutable());
    // These calls and the painting below have no expectations: it is enough that they return
    // without an object to write to.
    r->InsertBendPoint(150, 300);
    r->MoveLabelTo(10, 10);
    QImage image(400, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    ctx.PaintTo(&painter, false);
}

} // namespace
