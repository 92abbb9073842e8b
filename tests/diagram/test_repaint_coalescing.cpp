// The repaint areas on their way to the window: a few dozen go through one
// by one, more between two paints become one request for the whole canvas.

#include "diagram_fixture.h"

#include "diagram/graph_update.h"

namespace {

struct CoalescingCase
{
    const char *name;
    int rects;     // areas asked for, alternating rectangles and polygons
    bool whole;    // a RepaintAll of the caller's own comes first
    int forwarded; // areas the window receives
    int repaintAll;
};

class RepaintCoalescing : public ::testing::TestWithParam<CoalescingCase>
{
};

TEST_P(RepaintCoalescing, PassesAFewAreasAndTurnsManyIntoOneWholeRepaint)
{
    const CoalescingCase &c = GetParam();
    RecordingView window;
    TCoalescingView view(window);
    if (c.whole)
        view.RepaintAll();
    for (int i = 0; i < c.rects; ++i) {
        if (i % 2 == 0)
            view.InvalidateDeviceRect(QRect(i * 10, 0, 8, 8));
        else
            view.InvalidateDeviceRegion(QPolygon(QRect(i * 10, 20, 8, 8)));
    }
    EXPECT_EQ(int(window.rects.size() + window.regions.size()), c.forwarded);
    EXPECT_EQ(window.repaintAll, c.repaintAll);
    // The areas that went through are the first ones, in order.
    if (!window.rects.empty()) {
        EXPECT_EQ(window.rects.front(), QRect(0, 0, 8, 8));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Diagram, RepaintCoalescing,
    ::testing::Values(CoalescingCase{"none", 0, false, 0, 0}, CoalescingCase{"one", 1, false, 1, 0},
                      CoalescingCase{"atTheLimit", TCoalescingView::MaxAreas, false, TCoalescingView::MaxAreas, 0},
                      CoalescingCase{"oneOver", TCoalescingView::MaxAreas + 1, false, TCoalescingView::MaxAreas, 1},
                      CoalescingCase{"thousands", 5000, false, TCoalescingView::MaxAreas, 1},
                      CoalescingCase{"afterAWholeRepaint", 10, true, 0, 1},
                      CoalescingCase{"manyAfterAWholeRepaint", 5000, true, 0, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RepaintCoalescingPaint, APaintStartsTheCountAgain)
{
    RecordingView window;
    TCoalescingView view(window);
    for (int i = 0; i <= TCoalescingView::MaxAreas; ++i)
        view.InvalidateDeviceRect(QRect(i, 0, 1, 1));
    ASSERT_EQ(window.repaintAll, 1);
    EXPECT_TRUE(view.WholePending());
    // Areas after the paint are new damage and must reach the window again.
    view.Painted();
    EXPECT_FALSE(view.WholePending());
    window.Reset();
    view.InvalidateDeviceRect(QRect(5, 5, 3, 3));
    ASSERT_EQ(window.rects.size(), 1u);
    EXPECT_EQ(window.rects[0], QRect(5, 5, 3, 3));
    EXPECT_EQ(window.repaintAll, 0);
    view.RepaintAll();
    view.RepaintAll();
    EXPECT_EQ(window.repaintAll, 1);
}

} // namespace
