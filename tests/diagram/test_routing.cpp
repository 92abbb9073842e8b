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


// What routing leaves behind: every relation's sides and route points and
// every entity's side lists in order.
std::vector<std::vector<int>> RoutingStateOf(const tgraphcontext &ctx)
{
    std::vector<std::vector<int>> state;
    const tlistbase &lines = ctx.Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        const auto *r = static_cast<const TGrRelation *>(lines.Item(i));
        std::vector<int> row{r->ObjectId(), r->ParentSide(), r->ChildSide()};
        for (const QPoint &p : r->ComputeRoute())
            row.insert(row.end(), {p.x(), p.y()});
        state.push_back(row);
    }
    const tlistbase &objects = ctx.Objects();
    for (int i = 0; i < objects.Count(); ++i) {
        const auto *e = static_cast<const TGREntity *>(objects.Item(i));
        for (int side = 0; side < 4; ++side) {
            std::vector<int> row{-e->ObjectId(), side};
            for (const TGrBase *r : e->SideList(side))
                row.push_back(r->ObjectId());
            state.push_back(row);
        }
    }
    return state;
}

struct RerouteCase
{
    const char *name;
    std::vector<std::pair<qint32, QPoint>> moves; // entity and offset
};

class RoutingAroundMoves : public ShapeTest, public ::testing::WithParamInterface<RerouteCase>
{
};

// A hub with neighbours on every side, parallel relations, a self relation
// and relations among the neighbours: routing only around the moved
// entities must leave what routing the whole diagram leaves.
TEST_P(RoutingAroundMoves, EqualsRoutingTheWholeDiagram)
{
    Entity(1, {400, 400}, {100, 100});
    const QPoint around[] = {{100, 400}, {700, 400}, {400, 100}, {400, 700}, {100, 100}, {700, 700}, {700, 100}};
    for (int i = 0; i < 7; ++i)
        Entity(2 + i, around[i], {100, 100});
    Entity(9, {1000, 1000}, {100, 100});
    qint32 id = 20;
    for (qint32 e = 2; e <= 8; ++e)
        Relation(id++, e % 2 ? 1 : e, e % 2 ? e : 1);
    Relation(id++, 1, 2);
    Relation(id++, 2, 1);
    Relation(id++, 1, 1);
    Relation(id++, 2, 6);
    Relation(id++, 3, 8);
    Relation(id++, 6, 4);
    Relation(id++, 5, 9);
    Route();
    const RerouteCase &c = GetParam();
    std::vector<TGrBase *> moved;
    for (const auto &[entity, by] : c.moves) {
        TGREntity *e = FindEntityShapeById(ctx, entity);
        e->MoveBy(by.x(), by.y());
        moved.push_back(e);
    }
    RouteDiagramAround(ctx, moved);
    const auto local = RoutingStateOf(ctx);
    RouteDiagram(ctx);
    EXPECT_EQ(local, RoutingStateOf(ctx));
}

INSTANTIATE_TEST_SUITE_P(
    Diagram, RoutingAroundMoves,
    ::testing::Values(RerouteCase{"HubAcrossItsLeftNeighbour", {{1, {-450, 30}}}},
                      RerouteCase{"HubBelowEverything", {{1, {0, 700}}}},
                      RerouteCase{"HubOntoANeighboursCentre", {{1, {-300, 0}}}},
                      RerouteCase{"NeighbourAroundTheHub", {{2, {600, 600}}}},
                      RerouteCase{"LooseEntityNextToTheHub", {{9, {-480, -600}}}},
                      RerouteCase{"TwoNeighboursSwapSides", {{3, {0, 650}}, {4, {0, -650}}}},
                      RerouteCase{"HubAndNeighbourTogether", {{1, {200, 200}}, {5, {50, -300}}}},
                      RerouteCase{"ASmallShift", {{1, {0, 5}}}}),
    [](const ::testing::TestParamInfo<RerouteCase> &info) { return std::string(info.param.name); });

} // namespace
