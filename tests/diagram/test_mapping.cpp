// Zoom mapping, print-coordinate conversion, page metrics and snapping.

#include "diagram_fixture.h"

namespace {

// Checks the arithmetic between logical units, screen pixels, printer units, pages and grid lines.
// Most conversions are table-driven: a case struct holds settings, input and expected output, and
// a parameterised test applies the settings to the context before converting. Screen mapping
// depends on the zoom, print mapping on the mapping mode and the first page, and snapping on the
// grid step and its switch. These settings live in the context, so they have to be in place before
// a conversion is called.
struct ZoomCase
{
    int zoom;
    int logical;
    int device;
};

// Shows the case in readable form when it fails, since these cases have no names.
void PrintTo(const ZoomCase &c, std::ostream *os)
{
    *os << "zoom " << c.zoom << "%, logical " << c.logical << " -> device " << c.device;
}

class ZoomMapping : public DiagramTest, public ::testing::WithParamInterface<ZoomCase>
{
};

// Exact halves go to the even neighbour, so 197.5 and 198.5 both give 198. Both axes use the same
// zoom and must agree.
TEST_P(ZoomMapping, LogicalToDeviceRoundsHalfToEven)
{
    const ZoomCase c = GetParam();
    ctx.SetZoom(c.zoom);
    EXPECT_EQ(ctx.LogicalToDeviceX(c.logical), c.device);
    EXPECT_EQ(ctx.LogicalToDeviceY(c.logical), c.device);
}

INSTANTIATE_TEST_SUITE_P(Diagram, ZoomMapping,
                         ::testing::Values(ZoomCase{100, 395, 395}, ZoomCase{50, 395, 198}, // 197.5
                                           ZoomCase{50, 397, 198},                        // 198.5
                                           ZoomCase{50, -395, -198}, ZoomCase{140, 100, 140},
                                           ZoomCase{10, 15, 2},                           // 1.5
                                           ZoomCase{10, 25, 2}));                         // 2.5

// The way back divides by the zoom. It does not undo the rounding: at 50 % logical 395 becomes
// pixel 198, and pixel 198 becomes 396.
struct DeviceCase
{
    int zoom;
    int device;
    int logical;
};

void PrintTo(const DeviceCase &c, std::ostream *os)
{
    *os << "zoom " << c.zoom << "%, device " << c.device << " -> logical " << c.logical;
}

class DeviceMapping : public DiagramTest, public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P(DeviceMapping, DeviceToLogicalRoundsHalfToEven)
{
    const DeviceCase c = GetParam();
    ctx.SetZoom(c.zoom);
    EXPECT_EQ(ctx.DeviceToLogicalX(c.device), c.logical);
    EXPECT_EQ(ctx.DeviceToLogicalY(c.device), c.logical);
    // The point version must round like the two single conversions.
    EXPECT_EQ(ctx.DeviceToLogicalPoint({c.device, c.device}), QPoint(c.logical, c.logical));
}

INSTANTIATE_TEST_SUITE_P(Diagram, DeviceMapping,
                         ::testing::Values(DeviceCase{100, 395, 395}, DeviceCase{50, 198, 396},
                                           DeviceCase{40, 1, 2},  // 2.5
                                           DeviceCase{40, 3, 8},  // 7.5
                                           DeviceCase{140, 7, 5}, DeviceCase{20, 3, 15}));

// The transform for painting works in floating point, while the integer conversions round.
TEST_F(DiagramTest, TransformScalesEachAxisByTheZoom)
{
    ctx.SetZoom(50);
    EXPECT_EQ(ctx.Mapping().map(QPointF(200, 100)), QPointF(100, 50));
    ctx.SetZoom(140);
    EXPECT_EQ(ctx.Mapping().map(QPointF(100, 10)), QPointF(140, 14));
    // A zoom of 0 would make every conversion divide by zero.
    ctx.SetZoom(0);
    // The zoom is held at 1 % at least, so 100 units become 1 pixel.
    EXPECT_EQ(ctx.LogicalToDeviceX(100), 1);
}

// Page column and row count from 1. The same value v goes through all four conversions, so one
// case shows that positions are shifted by the page and extents are not.
struct PrintCase
{
    TGrMappingMode mode;
    int column, row;
    int v;
    int x, y, width, height;
};

void PrintTo(const PrintCase &c, std::ostream *os)
{
    *os << "mode " << int(c.mode) << ", page " << c.column << "," << c.row << ", value " << c.v;
}

class PrintConversion : public DiagramTest, public ::testing::WithParamInterface<PrintCase>
{
};

// In the anisotropic mode page 2,3 takes 750 off x and 2000 off y: 2500 becomes 1750 and 500. The
// other modes turn y and heights negative because their y axis points up, and all but mmLoEnglish
// also multiply by 10.
TEST_P(PrintConversion, ShiftsByThePageAndScalesByTheMode)
{
    const PrintCase c = GetParam();
    ctx.SetMappingMode(c.mode);
    ctx.SetFirstPage(c.column, c.row);
    EXPECT_EQ(ctx.ToPrintX(c.v), c.x);
    EXPECT_EQ(ctx.ToPrintY(c.v), c.y);
    EXPECT_EQ(ctx.ToPrintWidth(c.v), c.width);
    EXPECT_EQ(ctx.ToPrintHeight(c.v), c.height);
}

// Pages of 750 x 1000.
INSTANTIATE_TEST_SUITE_P(
    Diagram, PrintConversion,
    ::testing::Values(PrintCase{mmAnisotropic, 1, 1, 123, 123, 123, 123, 123},
                      PrintCase{mmAnisotropic, 2, 3, 2500, 1750, 500, 2500, 2500},
                      PrintCase{mmLoEnglish, 1, 1, 250, 250, -250, 250, -250},
                      PrintCase{mmLoEnglish, 2, 2, 1100, 350, -100, 1100, -1100},
                      PrintCase{mmHiEnglish, 1, 1, 100, 1000, -1000, 1000, -1000},
                      PrintCase{mmTwips, 1, 1, 7, 70, -70, 70, -70},
                      PrintCase{mmHiMetric, 1, 1, 7, 70, -70, 70, -70},
                      // Never below the 16-bit limit.
                      PrintCase{mmHiEnglish, 1, 1, 5000, 50000, -32768, 50000, -32768},
                      PrintCase{mmAnisotropic, 1, 1, -40000, -32768, -32768, -32768, -32768}));

TEST_F(DiagramTest, PrintRectConvertsEverySide)
{
    ctx.SetMappingMode(mmLoEnglish);
    ctx.SetFirstPage(2, 1);
    // Page 2,1 starts at x = 750, so 800 and 900 become 50 and 150; y only changes its sign.
    EXPECT_EQ(ctx.ToPrintRect({800, 10, 900, 60}), (TGrRect{50, -10, 150, -60}));
}

TEST_F(DiagramTest, TheCanvasIsTwentyByTwentyPages)
{
    // 20 * 750 and 20 * 1000 with the default page.
    EXPECT_EQ(ctx.CanvasWidth(), 15000);
    EXPECT_EQ(ctx.CanvasHeight(), 20000);
}

TEST_F(DiagramTest, PageMetricsComeFromTheSettings)
{
    settings.PageWidth = 800;
    settings.PageHeight = 1100;
    // The context keeps its own copy of the metrics, so changed settings count only after loading.
    ctx.LoadPageMetrics();
    EXPECT_EQ(ctx.PageWidth(), 800);
    EXPECT_EQ(ctx.PageHeight(), 1100);
    // A grid of 100 mm is 394 units.
    EXPECT_EQ(ctx.GridStepX(), 394);
    EXPECT_EQ(ctx.GridStepY(), 394);
}

TEST_F(DiagramTest, UnusablePageAndGridSizesKeepWorkingValues)
{
    // A printer without a page and a grid of 0 mm would divide by zero in
    // page labels, page lookup, snapping and the grid.
    settings.PageWidth = 0;
    settings.PageHeight = -5;
    ctx.SetGridSize(0, -10);
    EXPECT_EQ(ctx.PageWidth(), DefaultPageWidth);
    EXPECT_EQ(ctx.PageHeight(), DefaultPageHeight);
    // The finest grid, 1 mm: 4 units.
    EXPECT_EQ(ctx.GridStepX(), 4);
    EXPECT_EQ(ctx.GridStepY(), 4);
    ctx.SetSnapToGrid(true);
    int x = 17, y = 23;
    ctx.SnapPoint(x, y);
    // With a step of 4, 17 leaves 1 and goes down to 16; 23 leaves 3 and goes up to 24.
    EXPECT_EQ(QPoint(x, y), QPoint(16, 24));
    // 1600 div 750 is 2, so the point is in the third column of the first row.
    EXPECT_EQ(ctx.PageOf({1600, 0}), 0x0103);
}

// The row is in the high byte and the column in the low byte, both from 1. A point on a page
// border belongs to the next page: x = 749 is column 1, x = 750 is column 2.
TEST_F(DiagramTest, PageOfNumbersColumnsInTheLowByte)
{
    EXPECT_EQ(ctx.PageOf({0, 0}), 0x0101);
    EXPECT_EQ(ctx.PageOf({750, 0}), 0x0102);
    EXPECT_EQ(ctx.PageOf({749, 999}), 0x0101);
    EXPECT_EQ(ctx.PageOf({0, 1000}), 0x0201);
    // The last point of the canvas is on page 20, 20, and 20 is hexadecimal 14.
    EXPECT_EQ(ctx.PageOf({14999, 19999}), 0x1414);
}

struct SnapCase
{
    int in, out;
};

void PrintTo(const SnapCase &c, std::ostream *os)
{
    *os << c.in << " -> " << c.out;
}

class Snapping : public DiagramTest, public ::testing::WithParamInterface<SnapCase>
{
};

// SnapPoint changes its arguments in place. 591 is 197 past the line at 394, exactly half the
// step, and goes back; 592 is 198 past it and goes on to 788.
TEST_P(Snapping, GoesToTheNearerGridLineAndHalfwayDown)
{
    ctx.SetSnapToGrid(true);
    int x = GetParam().in, y = GetParam().in;
    ctx.SnapPoint(x, y);
    EXPECT_EQ(x, GetParam().out);
    EXPECT_EQ(y, GetParam().out);
}

// Grid step 394: a remainder above 197 goes up.
INSTANTIATE_TEST_SUITE_P(Diagram, Snapping,
                         ::testing::Values(SnapCase{590, 394}, SnapCase{592, 788}, SnapCase{591, 394},
                                           SnapCase{0, 0}, SnapCase{197, 0}, SnapCase{198, 394},
                                           SnapCase{788, 788}));

// Snapping is off unless a test turns it on; otherwise 592 would become 788 and 13 would become 0.
TEST_F(DiagramTest, SnappingOffLeavesPointsAlone)
{
    int x = 592, y = 13;
    ctx.SnapPoint(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(592, 13));
}

} // namespace
