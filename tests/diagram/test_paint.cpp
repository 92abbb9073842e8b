// Painting into an image: shapes in their order, the page grid, page
// labels, rerouting and the drag feedback overlay.

#include "diagram_fixture.h"

#include <QImage>

namespace {

// These tests paint the fixture's context into a 300 by 250 image and judge the result by single
// pixels or by counts of dark ones. The constructor switches off page lines and grid and clears
// the routes flag, so a test sees only what it turns on itself. Render starts from white each
// time, so a second call shows the present state and not leftovers of the first. Zoom, settings
// and mouse events therefore come before Render, and pixels are read after it.
class Paint : public DiagramTest
{
protected:
    Paint() : image(300, 250, QImage::Format_ARGB32_Premultiplied)
    {
        settings.PageVisible = false;
        ctx.SetDisplayGrid(false);
        ctx.SetRoutesDirty(false);
    }

    // Paints the diagram, and the feedback when asked, on a white image.
    void Render(bool feedback = false)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        ctx.SetPaintRect({0, 0, image.width(), image.height()});
        if (feedback) {
            TGrCanvasScope scope(ctx, &painter);
            ctx.PaintDiagram(true);
            ctx.PaintFeedback();
        } else {
            ctx.PaintTo(&painter, true);
        }
    }
    QColor At(int x, int y) const { return image.pixelColor(x, y); }
    // Black or dark grey pixels (grid, page lines, text, feedback; not the
    // coloured shapes) inside the rectangle.
    int DarkPixels(const QRect &area) const
    {
        int n = 0;
        // QRect::bottom() and right() are the last row and column inside, hence the <=. QRect(100,
        // 30, 1, 40) covers just column 100 and rows 30 to 69.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                // The brightest channel decides: pure blue (0, 0, 255) and pure red have a 255 and
                // are left out, black has 0 and counts.
                if (std::max({qRed(p), qGreen(p), qBlue(p)}) < 128)
                    ++n;
            }
        return n;
    }
    TestBox *FixedBox(int x, int y, int w, int h)
    {
        auto *box = ctx.NewShape<TestBox>(x, y, w, h);
        // Without the fixed size, painting would resize the box, as PaintingSizesUnfixedShapes
        // shows, and the pixel positions in the tests would no longer hold.
        box->SetFixedSize(true);
        return box;
    }

    QImage image;
};

TEST_F(Paint, ShapesAtTheirPlaceAndObjectsCoverLines)
{
    FixedBox(40, 40, 50, 30);
    auto *hidden = FixedBox(150, 150, 40, 40);
    hidden->SetVisible(false);
    // The line is created after the box and still has to end up beneath it, so creation order
    // alone does not decide what covers what.
    ctx.NewShape<TestLine>(QPoint(10, 55), QPoint(250, 55));
    Render();
    EXPECT_EQ(At(60, 50), QColor(Qt::blue));
    EXPECT_EQ(At(60, 55), QColor(Qt::blue)); // the line runs under the box
    EXPECT_EQ(At(120, 55), QColor(Qt::red));
    EXPECT_EQ(At(170, 170), QColor(Qt::white));
    EXPECT_EQ(At(95, 45), QColor(Qt::white));
}

TEST_F(Paint, ZoomScalesThePainting)
{
    FixedBox(100, 100, 100, 60);
    // At 50 % the box from (100, 100) to (200, 160) lands on pixels (50, 50) to (100, 80); the
    // four samples lie two pixels inside or outside its edges.
    ctx.SetZoom(50);
    Render();
    EXPECT_EQ(At(52, 52), QColor(Qt::blue));
    EXPECT_EQ(At(98, 78), QColor(Qt::blue));
    EXPECT_EQ(At(102, 60), QColor(Qt::white));
    EXPECT_EQ(At(60, 82), QColor(Qt::white));
}

TEST_F(Paint, RoutesAreRecomputedOnlyWhenDirty)
{
    // The constructor cleared this flag, so it is set here to make the first Render route. That
    // paint clears it again, and the count stays at 1.
    ctx.SetRoutesDirty(true);
    Render();
    EXPECT_EQ(ctx.routeAllCalls, 1);
    EXPECT_FALSE(ctx.RoutesDirty());
    Render();
    EXPECT_EQ(ctx.routeAllCalls, 1);
}

TEST_F(Paint, PaintingSizesUnfixedShapes)
{
    auto *box = ctx.NewShape<TestBox>(10, 10, 5, 5);
    Render();
    EXPECT_EQ(QSize(box->Width(), box->Height()), QSize(60, 30));
    // Sizing a shape during painting must not mark the diagram as changed.
    EXPECT_FALSE(ctx.Modified());
}

struct GridCase
{
    int zoom;
    bool drawn;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << "zoom " << c.zoom << "%";
}

class GridPoints : public Paint, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P(GridPoints, AreLeftOutAtHalfSizeAndBelow)
{
    ctx.SetDisplayGrid(true);
    ctx.SetZoom(GetParam().zoom);
    Render();
    // The grid point (394, 394) in pixels, wherever the zoom puts it.
    const int p = 394 * GetParam().zoom / 100;
    // The 3 by 3 square allows for rounding: at 60 % the exact place is 236.4 and p is 236.
    EXPECT_EQ(DarkPixels(QRect(p - 1, p - 1, 3, 3)) > 0, GetParam().drawn);
    EXPECT_EQ(DarkPixels(image.rect()) > 0, GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Diagram, GridPoints,
                         ::testing::Values(GridCase{50, false}, GridCase{60, true}, GridCase{40, false}));

TEST_F(Paint, GridPointsOnlyInsideThePaintRect)
{
    ctx.SetDisplayGrid(true);
    ctx.SetZoom(60);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The point would still fit the image and the painter has no clip, so the paint rectangle is
    // what keeps it out.
    ctx.SetPaintRect({0, 0, 200, 200}); // (394, 394) lies at pixel 236
    ctx.PaintTo(&painter, true);
    EXPECT_EQ(DarkPixels(image.rect()), 0);
}

TEST_F(Paint, PageBoundariesAndLabelsFollowTheSetting)
{
    settings.PageWidth = 100;
    settings.PageHeight = 80;
    ctx.SetCanvasSize(2000, 1600);
    settings.PageVisible = true;
    Render();
    EXPECT_GT(DarkPixels(QRect(100, 30, 1, 40)), 0);  // the boundary x = 100
    EXPECT_GT(DarkPixels(QRect(120, 80, 60, 1)), 0);  // the boundary y = 80
    // Column 60 lies between two boundaries and must stay empty, which shows that the dark pixels
    // above come from the lines.
    EXPECT_EQ(DarkPixels(QRect(60, 30, 1, 40)), 0);
    EXPECT_GT(DarkPixels(QRect(5, 5, 40, 14)), 0);    // "[1,1]"
    EXPECT_GT(DarkPixels(QRect(105, 85, 40, 14)), 0); // "[2,2]"

    settings.PageVisible = false;
    ctx.SetDisplayGrid(true);
    Render();
    EXPECT_EQ(DarkPixels(QRect(100, 30, 1, 40)), 0);
    EXPECT_EQ(DarkPixels(QRect(5, 5, 40, 14)), 0);
}

TEST_F(Paint, TheOutlineIsAnOverlayThatLeavesWithTheRelease)
{
    FixedBox(40, 40, 50, 30);
    // The press is 10 right of and below the box's corner, and the pointer keeps that distance:
    // (160, 150) puts the corner at (150, 140).
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 50, 50);
    ctx.MouseMove(GrShift::Left, 160, 150);
    Render(true);
    // The outline of the box at (150, 140) - (200, 170); the box itself has
    // not moved.
    EXPECT_GT(DarkPixels(QRect(150, 140, 51, 1)), 10);
    EXPECT_EQ(At(60, 50), QColor(Qt::blue));
    EXPECT_EQ(At(175, 155), QColor(Qt::white));

    ctx.MouseUp(TGrMouseButton::Left, 0, 160, 150);
    Render(true);
    EXPECT_EQ(At(175, 155), QColor(Qt::blue));
    EXPECT_EQ(At(60, 50), QColor(Qt::white));
    // The box is blue and does not count as dark, so any dark pixel here would be a remnant of the
    // outline.
    EXPECT_EQ(DarkPixels(image.rect()), 0);
}

TEST_F(Paint, TheRubberLineFollowsThePointer)
{
    ctx.NewShape<TestEntity>(20, 20, 40, 40);
    ctx.SetTool(toolNonIdentifying);
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 40, 40);
    ctx.MouseMove(GrShift::Left, 240, 40);
    Render(true);
    // Three rows allow the line to lie one pixel off; more than 90 dark pixels over 100 columns
    // require an almost unbroken line.
    EXPECT_GT(DarkPixels(QRect(100, 39, 100, 3)), 90);
    ctx.MouseUp(TGrMouseButton::Left, 0, 240, 40);
    Render(true);
    EXPECT_EQ(DarkPixels(QRect(100, 39, 100, 3)), 0);
}

TEST_F(Paint, TextIsDrawnOnTheBrushInTheFontColour)
{
    image.fill(Qt::white);
    QPainter painter(&image);
    TGrCanvasScope scope(ctx, &painter);
    ctx.ApplyMapping();
    painter.setBrush(Qt::black);
    ctx.SetFontColor(Qt::white);
    // The right and bottom edges are exclusive: {10, 10, 60, 30} fills up to pixel (59, 29).
    ctx.DrawTextRect({10, 10, 60, 30}, 12, 12, QStringLiteral("WWW"));
    EXPECT_EQ(At(10, 10), QColor(Qt::black)); // the clip is filled
    EXPECT_EQ(At(59, 29), QColor(Qt::black));
    EXPECT_EQ(At(61, 29), QColor(Qt::white)); // and nothing beyond it
    EXPECT_EQ(At(30, 31), QColor(Qt::white));
}

} // namespace
