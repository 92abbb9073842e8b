// Data-flow shapes: box sizes, flow sides and routes with free ends, attach
// slots, arrow head, bend points and labels; the title block and the note.

#include "shape_fixture.h"

namespace {

// Checks the data-flow shapes, the title block and the note through a shared model source and a
// drawing context. Tests put a record into src first and then create the shape that looks it up by
// kind and id, so the record has to exist before the shape. Boxes are measured with CalcSize
// before Route runs, because sides, slots and end points follow from the box rectangles. Results
// are read both from the shape and from the record behind it, since moving, resizing and editing a
// shape is expected to land in the model.
class DfdShape : public ShapeTest
{
protected:
    // Measures the box at once, so that a following Route works with its final size.
    TGrTerminator *Terminator(qint32 id, const QString &name, QPoint at)
    {
        src.AddBox(src.terminators, id, name, at);
        auto *t = ctx.NewShape<TGrTerminator>(src, id);
        t->CalcSize();
        return t;
    }
    // The number goes into ProcessNoText, which becomes the first line of the shape's text above
    // the name.
    TGrProcess *Process(qint32 id, const QString &name, QPoint at, const QString &number = QStringLiteral("1"))
    {
        src.AddBox(src.processes, id, name, at)->ProcessNoText = number;
        auto *p = ctx.NewShape<TGrProcess>(src, id);
        p->CalcSize();
        return p;
    }
    // Names the flow after its id, as "F10". An end given as dkNone with id 0 is free and takes
    // its place from FromPosition or ToPosition. The flow has no usable route points until the
    // test calls Route.
    TGrDataFlow *Flow(qint32 id, quint8 fromKind, qint32 fromId, quint8 toKind, qint32 toId)
    {
        src.AddFlow(id, QStringLiteral("F%1").arg(id), fromKind, fromId, toKind, toId);
        return ctx.NewShape<TGrDataFlow>(src, id);
    }
};

TEST_F(DfdShape, BoxSizes)
{
    // An empty name leaves the store at its minimum size, which it already has before CalcSize.
    src.AddBox(src.stores, 1, QString(), {10, 10});
    auto *store = ctx.NewShape<TGrDataStore>(src, 1);
    EXPECT_EQ(QSize(store->Width(), store->Height()), QSize(60, 30));
    store->CalcSize();
    EXPECT_EQ(QSize(store->Width(), store->Height()), QSize(60, 30));
    src.FindDfdObject(dkDataStore, 1)->SetName(QStringLiteral("OBJEDNAVKY_ZAKAZNIKU")); // 140 wide
    // 140 for the 20 characters plus 5 makes 145; the height does not depend on the name.
    store->CalcSize();
    EXPECT_EQ(QSize(store->Width(), store->Height()), QSize(145, 30));

    TGrTerminator *t = Terminator(2, QStringLiteral("BANKA"), {200, 10});
    EXPECT_EQ(QSize(t->Width(), t->Height()), QSize(60, 60));

    TGrProcess *p = Process(3, QStringLiteral("Prijem"), {400, 10});
    // "1", a line break, "Prijem": 56 x 13 in a block of width 70, so the
    // ellipse through its corners, widened by a tenth, is 88 wide; the
    // height stays at its minimum 50.
    EXPECT_EQ(QSize(p->Width(), p->Height()), QSize(88, 50));
    // The carriage return counts as a character when measured: 8 characters of 7 give the 56
    // above.
    EXPECT_EQ(p->GetText(), QStringLiteral("1\rPrijem"));
    // The text rectangle lies inside the ellipse (a = trunc((w div 2) / sqrt 2)).
    const TGrRect r = p->GetTextRect();
    // 88 div 2 is 44, and 44 / 1.414213 is cut to 31, so the rectangle is 62 wide and still holds
    // the 56 wide text.
    EXPECT_EQ(r.Right - r.Left, 2 * int((p->Width() / 2) / 1.414213));
}

// A process with a ParentId shows the name of its parent, is as large as that text and refuses to
// be resized, yet it keeps a position of its own.
TEST_F(DfdShape, ProcessCopyIsItsNameAndKeepsItsSize)
{
    Process(1, QStringLiteral("Fakturace"), {10, 10});
    TProcess *copy = src.AddBox(src.processes, 2, QStringLiteral("ignored"), {300, 300});
    copy->ParentId = 1;
    copy->Correction = QPoint(90, 90);
    auto *shape = ctx.NewShape<TGrProcess>(src, 2);
    // CalcSize leaves a fixed size alone, so the flag is cleared to get the size measured from the
    // text.
    shape->SetFixedSize(false);
    shape->CalcSize();
    // "Fakturace" has 9 characters; the copy's own name would have given 7 * 7 = 49.
    EXPECT_EQ(QSize(shape->Width(), shape->Height()), QSize(9 * 7, 13));
    shape->Resize(200, 200);
    EXPECT_EQ(QSize(shape->Width(), shape->Height()), QSize(63, 13));
    // The refused Resize must not reach the record either, so the old correction is still there
    // until ResetSize clears it.
    EXPECT_EQ(copy->Correction, QPoint(90, 90));
    shape->ResetSize();
    EXPECT_EQ(copy->Correction, QPoint(0, 0));
    shape->MoveTo(400, 410);
    EXPECT_EQ(copy->Position, QPoint(400, 410));
    EXPECT_EQ(src.FindDfdObject(dkProcess, 1)->Name(), QStringLiteral("Fakturace"));
}

TEST_F(DfdShape, FlowSidesOnEqualDistancesGoVertical)
{
    // Centres (100, 100) and (200, 200): |dx| = |dy|.
    Terminator(1, QStringLiteral("A"), {70, 70});
    Terminator(2, QStringLiteral("B"), {170, 170});
    TGrDataFlow *down = Flow(10, dkTerminator, 1, dkTerminator, 2);
    TGrDataFlow *up = Flow(11, dkTerminator, 2, dkTerminator, 1);
    Route();
    // Sides count 0 left, 1 top, 2 right, 3 bottom, with y growing downwards. Here |dx| and |dy|
    // are both 100, and the tie goes to the vertical pair: out at the bottom, in at the top.
    EXPECT_EQ(std::make_pair(down->StartSide(), down->EndSide()), std::make_pair(3, 1));
    EXPECT_EQ(std::make_pair(up->StartSide(), up->EndSide()), std::make_pair(1, 3));
}

// With bend points, an end turns towards the bend point next to it and not towards the opposite
// end.
TEST_F(DfdShape, FreeEndsFaceTheirBendPoints)
{
    TGrTerminator *t = Terminator(1, QStringLiteral("A"), {100, 100});
    TGrDataFlow *f = Flow(10, dkTerminator, 1, dkNone, 0);
    TDataFlow *flow = src.FindDataFlow(10);
    flow->ToPosition = QPoint(500, 300);
    f->SetBendPoints({QPoint(300, 290)});
    Route();
    EXPECT_EQ(f->StartSide(), GetNearestSide(*t, {300, 290}));
    // From (500, 300) the bend point is 200 to the left and only 10 up, so the horizontal distance
    // decides and the free end gets the left side.
    EXPECT_EQ(f->EndSide(), 0);
    // Entering from the left: P4 at the point, P3 20 to its left.
    EXPECT_EQ(f->RoutePoint(4), QPoint(500, 300));
    EXPECT_EQ(f->RoutePoint(3), QPoint(480, 300));
    EXPECT_TRUE(f->IsEndFree());
    // The point is 2 and 3 units off the end, which still counts; 4 units off does not.
    EXPECT_TRUE(f->HitLineEnd(502, 297));
    EXPECT_FALSE(f->HitLineEnd(504, 300));
    // The start is attached to a box, so even its exact point is not reported as a free end that
    // can be grabbed.
    EXPECT_FALSE(f->HitStartEnd(f->RoutePoint(0).x(), f->RoutePoint(0).y()));
}

TEST_F(DfdShape, FreeStartStubStopsAtTheCanvasEdge)
{
    Terminator(1, QStringLiteral("A"), {300, 100});
    TGrDataFlow *f = Flow(10, dkNone, 0, dkTerminator, 1);
    src.FindDataFlow(10)->FromPosition = QPoint(10, 400);
    f->SetBendPoints({QPoint(5, 300)});
    Route();
    // The bend point lies left of the start, farther vertically: side 1.
    EXPECT_EQ(f->StartSide(), 1);
    // Now the bend point is 7 to the left and 1 up, which turns the stub to the left side.
    f->SetBendPoints({QPoint(3, 399)});
    Route();
    ASSERT_EQ(f->StartSide(), 0);
    // A full stub of 20 would end at x = 10 - 20 = -10, so it is cut off at 1, the smallest
    // coordinate on the canvas.
    EXPECT_EQ(f->RoutePoint(1), QPoint(1, 400));
}

TEST_F(DfdShape, FlowsOnOneSideAreTenApart)
{
    TGrTerminator *t = Terminator(1, QStringLiteral("A"), {500, 100});
    // The expected slots depend on this height: the middle of the side is 100 + 30 = 130, and
    // three flows take 120, 130 and 140 around it.
    ASSERT_EQ(t->Height(), 60);
    for (int i = 0; i < 3; ++i) {
        Terminator(2 + i, QStringLiteral("S"), {100, 20 + 80 * i});
        Flow(10 + i, dkTerminator, 2 + i, dkTerminator, 1);
    }
    Route();
    // Route fills the side lists. The assertion also protects the access to element 0 further
    // down.
    ASSERT_EQ(t->SideList(0).size(), 3u);
    std::vector<int> ys;
    for (TGrBase *f : t->SideList(0))
        ys.push_back(GetFlowAttachPoint(*t, f).y());
    EXPECT_EQ(ys, (std::vector<int>{120, 130, 140}));
    // The stubs end on the box edge, the arrow points at it.
    auto *first = static_cast<TGrDataFlow *>(t->SideList(0)[0]);
    EXPECT_EQ(first->RoutePoint(4), QPoint(500, 120));
    EXPECT_EQ(first->RoutePoint(3), QPoint(480, 120));
}

// The stubs P0-P1 and P3-P4 can be hit and selected, but they take no bend points; -1 reports
// that.
TEST_F(DfdShape, BendPointsOnlyInTheMiddle)
{
    Terminator(1, QStringLiteral("A"), {100, 100});
    Terminator(2, QStringLiteral("B"), {400, 100});
    TGrDataFlow *f = Flow(10, dkTerminator, 1, dkTerminator, 2);
    Route();
    // P0 (160, 130), P1 (180, 130), P3 (380, 130), P4 (400, 130).
    EXPECT_EQ(f->SegmentIndexAt(170, 130), -1);
    EXPECT_EQ(f->InsertBendPoint(390, 131), -1);
    EXPECT_TRUE(f->HitTest(170, 130));
    // The result is the index of the new bend point, and the clicked place is stored as it is,
    // although it lies 2 units below the line.
    EXPECT_EQ(f->InsertBendPoint(250, 132), 0);
    EXPECT_EQ(src.FindDataFlow(10)->Points, (QList<QPoint>{{250, 132}}));
    // Segments come from the routed points, so the flow has to be routed again before segment 1,
    // the one after the new bend point, can be found.
    Route();
    EXPECT_EQ(f->SegmentIndexAt(300, 131), 1);
    f->DeleteBendPoint(0);
    EXPECT_TRUE(src.FindDataFlow(10)->Points.isEmpty());
}

TEST_F(DfdShape, LabelMoveStoresTheOffset)
{
    Terminator(1, QStringLiteral("A"), {100, 100});
    Terminator(2, QStringLiteral("B"), {400, 100});
    TGrDataFlow *f = Flow(10, dkTerminator, 1, dkTerminator, 2);
    Route();
    const TGrRect r = f->GetLabelRect();
    f->MoveLabelTo(r.Left + 15, r.Top - 40);
    // The label is moved to an absolute place, but the record keeps the distance from where it
    // would stand by itself. It equals the movement here because the correction started at zero.
    EXPECT_EQ(src.FindDataFlow(10)->Correction, QPoint(15, -40));
    EXPECT_TRUE(ctx.Modified());
}

// Shapes must survive the loss of a box or record they refer to, since the model can drop either
// while the flow shape still exists.
TEST_F(DfdShape, FlowWithoutItsEndShapeOrItsFlow)
{
    Terminator(1, QStringLiteral("A"), {300, 300});
    TGrDataFlow *f = Flow(10, dkTerminator, 1, dkProcess, 99);
    Route();
    EXPECT_EQ(f->EndShape(), nullptr);
    // Without a shape at the end there is no rectangle to attach to, and the fixed point (100,
    // 100) stands in for it.
    EXPECT_EQ(f->GetFlowEndPoint(false), QPoint(100, 100));
    // The end box goes away while the flow is listed on it.
    TGrDataFlow *g = Flow(11, dkTerminator, 1, dkNone, 0);
    src.FindDataFlow(11)->ToPosition = QPoint(600, 300);
    Route();
    ctx.RemoveShape(FindDfdShapeIn(ctx, 1, dkTerminator));
    src.Remove(src.terminators, 1);
    Route();
    // The shape g stays in the context while its record is gone, so routing, hit testing and
    // painting all have to cope with a failed lookup.
    src.Remove(src.flows, 11);
    Route();
    EXPECT_FALSE(g->HitTest(450, 330));
    QImage image(700, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Nothing is compared here; the test passes when painting gets through without a crash.
    ctx.PaintTo(&painter, false);
}

TEST_F(DfdShape, TitleBlockSizeAndPlacement)
{
    src.title.Project = QStringLiteral("P");
    src.title.Created = src.title.Modified = 0;
    Tsubmod_item *placement = src.AddPlacement(80, soTitleBlock, 1, {700, 500});
    auto *t = ctx.NewShape<TGrTitle>(src, 1, 80);
    t->CalcSize();
    // Dates and submodel names vary in length, so the expected width is measured from the lines
    // themselves, with 100 as the lower limit. The project line is too short to matter yet.
    const int longest = std::max({ctx.TextWidth(t->CreatedLine()), ctx.TextWidth(t->SubmodelLine()), 100});
    EXPECT_EQ(t->Width(), longest + 10);
    EXPECT_EQ(t->Height(), 8 * 13 + 27);
    src.title.Project = QString(50, QLatin1Char('x'));
    t->CalcSize();
    // The 9 characters in front of the project name count too: 59 * 7 + 10 = 423.
    EXPECT_EQ(t->Width(), (9 + 50) * 7 + 10);
    t->SetFixedSize(true);
    t->CalcSize();
    EXPECT_EQ(t->Width(), (9 + 50) * 7 + 10);
    EXPECT_EQ(t->SubmodelLine(), QStringLiteral("SUBMODEL: Hlavní"));
    // The title block follows its text only, so its corner offers no grip.
    EXPECT_FALSE(t->HitResizeGrip(t->X() + t->Width(), t->Y() + t->Height()));
    t->MoveTo(800, 600);
    EXPECT_EQ(placement->Position, QPoint(800, 600));
}

TEST_F(DfdShape, NoteSizeAndPlacement)
{
    src.AddNote(1, {});
    Tsubmod_item *placement = src.AddPlacement(90, soNote, 1, {50, 60});
    auto *n = ctx.NewShape<TGrNote>(src, 1, 90);
    n->CalcSize();
    EXPECT_EQ(QSize(n->Width(), n->Height()), QSize(63, 66));
    src.FindNote(1)->Text = QStringList{QStringLiteral("a"), QString(20, QLatin1Char('w')), QStringLiteral("b"),
                                        QStringLiteral("c"), QStringLiteral("d")};
    n->CalcSize();
    // The widest line has 20 characters, 140 units, which gives 153; the five lines give a height
    // of 83.
    EXPECT_EQ(QSize(n->Width(), n->Height()), QSize(140 + 13, 67 + 16));
    EXPECT_TRUE(n->HitResizeGrip(n->X() + n->Width() - 2, n->Y() + n->Height() - 2));
    n->Resize(5, 5);
    EXPECT_EQ(QSize(n->Width(), n->Height()), QSize(10, 10));
    // The limited size is written to the placement, not the requested 5 by 5.
    EXPECT_EQ(placement->Correction, QPoint(10, 10));
    n->ResetSize();
    EXPECT_EQ(placement->Correction, QPoint(0, 0));
}

struct KindCase
{
    // Also becomes the suffix of the test name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    QPoint inside;
    int kind;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes.
void PrintTo(const KindCase &c, std::ostream *os)
{
    *os << c.name;
}

class EveryShapeHit : public DfdShape, public ::testing::WithParamInterface<KindCase>
{
};

// Builds the same scene with one shape of each kind for all cases, so a point must find its own
// shape among the others.
TEST_P(EveryShapeHit, TheTopmostShapeAtAPoint)
{
    Entity(1, {100, 100}, {100, 100});
    Entity(2, {100, 400}, {100, 100});
    Relation(10, 1, 2);
    src.AddNote(1, {QStringLiteral("pozn")});
    ctx.NewShape<TGrNote>(src, 1, src.AddPlacement(90, soNote, 1, {400, 100})->ID());
    ctx.NewShape<TGrTitle>(src, 1, src.AddPlacement(80, soTitleBlock, 1, {700, 100})->ID());
    Process(1, QStringLiteral("P"), {100, 800});
    src.AddBox(src.stores, 2, QStringLiteral("D"), {400, 800});
    ctx.NewShape<TGrDataStore>(src, 2);
    Terminator(3, QStringLiteral("T"), {700, 800});
    Flow(20, dkProcess, 1, dkDataStore, 2);
    // Sizes come before routes, because the flow and the relation attach to the box edges.
    ctx.RecalcSizes();
    Route();
    const KindCase &c = GetParam();
    TGrBase *hit = ctx.ObjectAt(c.inside.x(), c.inside.y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Kind(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(Diagram, EveryShapeHit,
                         ::testing::Values(KindCase{"Entity", {150, 150}, gkEntity},
                                           KindCase{"Relation", {152, 300}, gkRelation},
                                           KindCase{"Note", {420, 120}, gkNote},
                                           KindCase{"Title", {720, 120}, gkTitle},
                                           KindCase{"Process", {120, 820}, gkProcess},
                                           KindCase{"DataStore", {410, 815}, gkDataStore},
                                           KindCase{"Terminator", {720, 820}, gkTerminator},
                                           KindCase{"DataFlow", {300, 831}, gkDataFlow}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
