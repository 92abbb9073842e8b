// Relation routing: sides, slot order on a side, attach points and the
// five-point routes (orthogonal, straight with stubs, self loops).

#include "shape_fixture.h"

namespace {

struct SideCase
{
    QPoint parentCentre;
    QPoint childCentre;
    int parentSide;
    int childSide;
};

void PrintTo(const SideCase &c, std::ostream *os)
{
    *os << "(" << c.parentCentre.x() << "," << c.parentCentre.y() << ") to (" << c.childCentre.x() << ","
        << c.childCentre.y() << ")";
}

class RelationSides : public ShapeTest, public ::testing::WithParamInterface<SideCase>
{
};

TEST_P(RelationSides, FollowTheLongerDistance)
{
    const SideCase &c = GetParam();
    // 100 x 100 boxes centred on the given points.
    Entity(1, c.parentCentre - QPoint(50, 50), {100, 100});
    Entity(2, c.childCentre - QPoint(50, 50), {100, 100});
    TGrRelation *r = Relation(10, 1, 2);
    Route();
    EXPECT_EQ(r->ParentSide(), c.parentSide);
    EXPECT_EQ(r->ChildSide(), c.childSide);
}

INSTANTIATE_TEST_SUITE_P(Diagram, RelationSides,
                         ::testing::Values(SideCase{{100, 100}, {400, 150}, 2, 0}, SideCase{{400, 150}, {100, 100}, 0, 2},
                                           SideCase{{100, 400}, {120, 100}, 1, 3}, SideCase{{100, 100}, {120, 400}, 3, 1},
                                           // Equal distances go vertical.
                                           SideCase{{100, 100}, {400, 400}, 3, 1}));

TEST_F(ShapeTest, ThreeRelationsOnOneSideAreTenUnitsApart)
{
    TGREntity *parent = Entity(1, {1, 0}, {100, 100});
    parent->SetBounds(1, 0, 101, 100);
    Entity(2, {400, 40}, {100, 100});
    Entity(3, {400, 60}, {100, 100});
    Entity(4, {400, 80}, {100, 100});
    Relation(10, 1, 2);
    Relation(11, 1, 3);
    Relation(12, 1, 4);
    Route();
    ASSERT_EQ(parent->SideList(2).size(), 3u);
    std::vector<int> ys;
    for (TGrBase *r : parent->SideList(2))
        ys.push_back(parent->GetAttachPoint(r, false).y());
    EXPECT_EQ(ys, (std::vector<int>{40, 50, 60}));
}

TEST_F(ShapeTest, LinesOnASideDoNotCross)
{
    // Both children lie to the right, one higher and one lower; the one
    // going up takes the upper slot whatever the order of the line list.
    Entity(1, {100, 300}, {100, 100});
    Entity(2, {500, 500}, {100, 100}); // lower
    Entity(3, {500, 100}, {100, 100}); // upper
    TGrRelation *down = Relation(10, 1, 2);
    TGrRelation *up = Relation(11, 1, 3);
    Route();
    ASSERT_EQ(down->ParentSide(), 2);
    ASSERT_EQ(up->ParentSide(), 2);
    EXPECT_LT(up->RoutePoint(0).y(), down->RoutePoint(0).y());

    // On the left side the order is by the same key, descending.
    Entity(4, {100, 900}, {100, 100});
    Entity(5, {600, 700}, {100, 100});
    Entity(6, {600, 1100}, {100, 100});
    TGrRelation *a = Relation(12, 5, 4);
    TGrRelation *b = Relation(13, 6, 4);
    Route();
    ASSERT_EQ(a->ChildSide(), 2);
    EXPECT_LT(a->RoutePoint(4).y(), b->RoutePoint(4).y());
}

TEST_F(ShapeTest, SelfRelationLoops)
{
    // Right side midpoint (300, 120), bottom midpoint (250, 200).
    Entity(1, {200, 40}, {100, 160});
    TGrRelation *r = Relation(10, 1, 1);
    Route();
    EXPECT_EQ(r->ParentSide(), 2);
    EXPECT_EQ(r->ChildSide(), 3);
    const TGrRelationAbs::Route expected{QPoint(300, 120), QPoint(350, 120), QPoint(350, 250), QPoint(250, 250),
                                         QPoint(250, 200)};
    EXPECT_EQ(r->RoutePoints(), expected);
    EXPECT_TRUE(r->BendPointsDisabled());
    EXPECT_EQ(r->InsertBendPoint(350, 200), -1);
}

TEST_F(ShapeTest, OrthogonalRoutes)
{
    src.view.StraightLines = false;
    // Parent side 2: A = (200, 100); child side 0: B = (400, 300).
    Entity(1, {100, 50}, {100, 100});
    Entity(2, {400, 250}, {100, 100});
    TGrRelation *r = Relation(10, 1, 2);
    Route();
    ASSERT_EQ(r->ParentSide(), 2);
    const TGrRelationAbs::Route horizontal{QPoint(200, 100), QPoint(300, 100), QPoint(300, 300), QPoint(300, 300),
                                           QPoint(400, 300)};
    EXPECT_EQ(r->RoutePoints(), horizontal);

    // Parent side 3 splits the vertical distance (halves truncated).
    Entity(3, {1000, 100}, {100, 100});
    Entity(4, {1101, 401}, {100, 100});
    TGrRelation *v = Relation(11, 3, 4);
    Route();
    ASSERT_EQ(v->ParentSide(), 3);
    const TGrRelationAbs::Route vertical{QPoint(1050, 200), QPoint(1050, 300), QPoint(1151, 300), QPoint(1151, 300),
                                         QPoint(1151, 401)};
    EXPECT_EQ(v->RoutePoints(), vertical);
}

TEST_F(ShapeTest, StraightStubs)
{
    // Parent above the child: parent side 3 has a 10-unit stub, the child's
    // top side 20.
    Entity(1, {100, 100}, {100, 100});
    Entity(2, {100, 400}, {100, 100});
    TGrRelation *r = Relation(10, 1, 2);
    Route();
    EXPECT_EQ(r->RoutePoint(0), QPoint(150, 200));
    EXPECT_EQ(r->RoutePoint(1), QPoint(150, 210));
    EXPECT_EQ(r->RoutePoint(3), QPoint(150, 380));
    EXPECT_EQ(r->RoutePoint(2), r->RoutePoint(3));

    // The other way round the child's bottom side has a 20-unit stub.
    TGrRelation *back = Relation(11, 2, 1);
    Route();
    ASSERT_EQ(back->ChildSide(), 3);
    EXPECT_EQ(back->RoutePoint(3).y() - back->RoutePoint(4).y(), 20);
}

TEST_F(ShapeTest, BendPointsChooseTheNearestSides)
{
    Entity(1, {100, 100}, {100, 100});
    Entity(2, {500, 100}, {100, 100});
    TGrRelation *r = Relation(10, 1, 2);
    src.FindRelation(10)->BendPoints = {QPoint(150, 400), QPoint(550, 400)};
    r->SetBendPoints({QPoint(150, 400), QPoint(550, 400)});
    Route();
    EXPECT_EQ(r->ParentSide(), 3);
    EXPECT_EQ(r->ChildSide(), 3);
    // Without straight lines the bend points do not steer.
    src.view.StraightLines = false;
    Route();
    EXPECT_EQ(r->ParentSide(), 2);
}

TEST_F(ShapeTest, MovingOneEntityReroutesOnlyItsRelations)
{
    for (int i = 0; i < 4; ++i)
        Entity(i + 1, {100 + 300 * i, 100}, {100, 100});
    Entity(5, {100, 500}, {100, 100});
    Relation(10, 1, 2);
    Relation(11, 2, 3);
    Relation(12, 3, 4);
    Relation(13, 1, 5);
    EXPECT_EQ(Route(), 4);
    EXPECT_EQ(Route(), 0);
    FindEntityShapeById(ctx, 4)->MoveBy(0, 30);
    EXPECT_EQ(Route(), 1);
    FindEntityShapeById(ctx, 1)->MoveBy(20, 0);
    EXPECT_EQ(Route(), 2);
}

} // namespace
