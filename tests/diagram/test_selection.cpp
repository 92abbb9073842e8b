// Selection, alignment and snapping of the selection.

#include "diagram_fixture.h"

namespace {

// Records whether it counted as selected each time it was asked to repaint.
class WatchingBox : public TestBox
{
public:
    using TestBox::TestBox;
    // The state is recorded before the call goes on to TestBox, so each entry holds what
    // IsSelected answered at the moment the repaint was requested.
    void Invalidate() override
    {
        selectedWhenRepainted.push_back(Context().IsSelected(this));
        TestBox::Invalidate();
    }
    std::vector<bool> selectedWhenRepainted;
};

// Three boxes whose edges the expected values below are worked out from: a covers 100..150 by
// 100..140, b covers 300..380 by 80..140 and c covers 200..230 by 250..280. Changing a size or
// position here shifts the bounds, move and alignment results.
class Selection : public DiagramTest
{
protected:
    Selection()
        : a(ctx.NewShape<TestBox>(100, 100, 50, 40)), b(ctx.NewShape<TestBox>(300, 80, 80, 60)),
          c(ctx.NewShape<TestBox>(200, 250, 30, 30))
    {
    }
    TestBox *a, *b, *c;
};

TEST_F(Selection, SelectAddAndClear)
{
    tlistselected &sel = ctx.Selection();
    sel.Select(a);
    EXPECT_TRUE(ctx.IsSelected(a));
    EXPECT_EQ(ctx.SelectionCount(), 0); // the single object is not listed
    EXPECT_EQ(sel.GetCurrent(), a);

    sel.Add(b); // the single object joins the list first
    EXPECT_EQ(sel.Items(), (std::vector<TGrBase *>{a, b}));
    EXPECT_TRUE(ctx.IsMultiSelection());
    // Adding a member again must not list it twice, or a move of the selection could shift it
    // twice.
    sel.Add(b);
    EXPECT_EQ(ctx.SelectionCount(), 2);

    sel.Select(b); // a member of the multi-selection keeps it
    EXPECT_EQ(ctx.SelectionCount(), 2);
    EXPECT_EQ(sel.Single(), b);

    sel.Select(c); // anything else replaces it
    EXPECT_EQ(ctx.SelectionCount(), 0);
    EXPECT_FALSE(ctx.IsSelected(a));
    EXPECT_TRUE(ctx.IsSelected(c));

    sel.ClearSelection();
    EXPECT_FALSE(sel.HasSelection());
    EXPECT_EQ(sel.GetCurrent(), nullptr);
}

TEST_F(Selection, NothingCountsAsSelectedWhileTheClearedShapesRepaint)
{
    auto *w = ctx.NewShape<WatchingBox>(500, 500, 20, 20);
    ctx.Selection().Select(w);
    ctx.Selection().Add(a);
    ctx.Selection().ClearSelection();
    // Without an entry the loop below would pass without checking anything. The loop reads all
    // entries since w was created, so a repaint requested while w was still selected would fail it
    // too.
    ASSERT_FALSE(w->selectedWhenRepainted.empty());
    for (bool selected : w->selectedWhenRepainted)
        EXPECT_FALSE(selected);
    EXPECT_FALSE(view.rects.empty());
}

TEST_F(Selection, BoundsOfTheListDoNotReachTheOrigin)
{
    ctx.Selection().Add(b);
    ctx.Selection().Add(c);
    // Left is min(300, 200), top min(80, 250), right max(380, 230) and bottom max(140, 280). A
    // union started from an empty rectangle at (0, 0) would give left and top 0 instead.
    EXPECT_EQ(ctx.Selection().GetBounds(), (TGrRect{200, 80, 380, 280}));
    ctx.Selection().ClearQuiet();
    ctx.Selection().Select(a);
    EXPECT_EQ(ctx.Selection().GetBounds(), (TGrRect{100, 100, 150, 140}));
}

TEST_F(Selection, MoveAllMovesTheListOrElseTheSingleObject)
{
    ctx.Selection().Select(a);
    ctx.MoveSelectionBy(10, 5);
    EXPECT_EQ(QPoint(a->X(), a->Y()), QPoint(110, 105));
    ctx.Selection().Add(b);
    // Adding b has put a into the list as well, so both shift by -10: a from 110 back to 100, b
    // from 300 to 290. c is not selected and stays.
    ctx.MoveSelectionBy(-10, 0);
    EXPECT_EQ(QPoint(a->X(), a->Y()), QPoint(100, 105));
    EXPECT_EQ(QPoint(b->X(), b->Y()), QPoint(290, 80));
    EXPECT_EQ(QPoint(c->X(), c->Y()), QPoint(200, 250));
}

struct AlignCase
{
    const char *name;
    void (tgraphcontext::*align)();
    QPoint a, b, c; // positions after aligning
};

// GoogleTest finds this overload by the argument's type and prints the case name in a failure
// instead of raw bytes.
void PrintTo(const AlignCase &c, std::ostream *os)
{
    *os << c.name;
}

class Alignment : public Selection, public ::testing::WithParamInterface<AlignCase>
{
};

TEST_P(Alignment, LinesUpTheListedObjects)
{
    ctx.Selection().Add(a);
    ctx.Selection().Add(b);
    ctx.Selection().Add(c);
    (ctx.*GetParam().align)();
    // The common edge is the outermost one among the three boxes. For Right it is max(150, 380,
    // 230) = 380, so a goes to 380 - 50 = 330 and c to 380 - 30 = 350. For Bottom it is 280, so a
    // goes to 240 and b to 220.
    EXPECT_EQ(QPoint(a->X(), a->Y()), GetParam().a);
    EXPECT_EQ(QPoint(b->X(), b->Y()), GetParam().b);
    EXPECT_EQ(QPoint(c->X(), c->Y()), GetParam().c);
    // A position is written back only if the box really moved: Left leaves a at (100, 100) and
    // must write nothing, the other three cases must write.
    EXPECT_EQ(a->writtenPositions.empty(), GetParam().a == QPoint(100, 100));
}

// a: (100, 100) 50 x 40; b: (300, 80) 80 x 60; c: (200, 250) 30 x 30.
INSTANTIATE_TEST_SUITE_P(
    Diagram, Alignment,
    ::testing::Values(AlignCase{"Left", &tgraphcontext::AlignLeft, {100, 100}, {100, 80}, {100, 250}},
                      AlignCase{"Right", &tgraphcontext::AlignRight, {330, 100}, {300, 80}, {350, 250}},
                      AlignCase{"Top", &tgraphcontext::AlignTop, {100, 80}, {300, 80}, {200, 80}},
                      AlignCase{"Bottom", &tgraphcontext::AlignBottom, {100, 240}, {300, 220}, {200, 250}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Selection, AlignmentNeedsAList)
{
    ctx.Selection().Select(a);
    ctx.AlignRight();
    ctx.AlignBottom();
    EXPECT_EQ(QPoint(a->X(), a->Y()), QPoint(100, 100));
    EXPECT_FALSE(ctx.Modified());
}

TEST_F(Selection, AlignmentClampsToTheCanvas)
{
    // A shape loaded partly beyond the canvas's right edge (15000).
    auto *overhanging = ctx.NewShape<TestBox>(0, 100, 0, 0);
    // The arguments are edges, not sizes: the shape runs from 14800 to 15700 and so supplies the
    // right edge the other one is aligned to.
    overhanging->SetBounds(14800, 100, 15700, 140);
    auto *narrow = ctx.NewShape<TestBox>(14950, 300, 40, 40);
    ctx.Selection().Add(overhanging);
    ctx.Selection().Add(narrow);
    ctx.AlignRight(); // 15700 - 40 would leave the canvas
    // Unclamped, x would be 15660; the clamp leaves 15000 - 40 = 14960, and the write-back must
    // carry that same value.
    EXPECT_EQ(narrow->X(), 14960);
    EXPECT_EQ(narrow->writtenPositions.back(), QPoint(14960, 300));
}

TEST_F(Selection, SnappingMovesTheObjectsSoTheNewPlaceIsSaved)
{
    ctx.SetSnapToGrid(true);
    b->MoveTo(590, 592);
    c->MoveTo(197, 198);
    // The moves above already marked the diagram as modified; clearing the flag makes the later
    // check depend on the snapping alone.
    ctx.SetModified(false);
    ctx.Selection().Add(b);
    ctx.Selection().Add(c);
    ctx.SnapSelection();
    // The results are the nearest multiples of 394: 590 lies below the midpoint 591 and goes down
    // to 394, 592 lies above it and goes up to 788. For c, 197 is exactly half a step and goes
    // down, 198 goes up.
    EXPECT_EQ(QPoint(b->X(), b->Y()), QPoint(394, 788));
    EXPECT_EQ(QPoint(c->X(), c->Y()), QPoint(1, 394)); // x 0 is clamped to 1
    EXPECT_EQ(b->writtenPositions.back(), QPoint(394, 788));
    EXPECT_TRUE(ctx.Modified());
    EXPECT_TRUE(ctx.RoutesDirty());
}

TEST_F(Selection, ResetSizeReachesEverySelectedObjectOnce)
{
    ctx.Selection().Select(a);
    ctx.Selection().Add(b);
    // a was selected singly before it joined the list, so a rise of exactly one shows that it is
    // not reset once for each role.
    const int before = a->calcSizeCalls;
    ctx.ResetSelectionSize();
    EXPECT_EQ(a->calcSizeCalls, before + 1);
    EXPECT_EQ(b->calcSizeCalls, 1);
    EXPECT_EQ(c->calcSizeCalls, 0);
}

} // namespace
