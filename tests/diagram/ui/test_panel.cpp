// The drawing panel paints itself as a panel, then hands its painter to the
// paint handler; rendered on the offscreen platform.

#include "diagram/ui/MoveBR2.h"

#include <QImage>
#include <QPainter>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

class Panel : public ::testing::Test
{
protected:
    Panel()
    {
        panel.resize(120, 80);
        panel.SetColor(QColor(240, 251, 255));
    }
    QImage Render() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Colours compared at the 8 bits per channel the image holds.
    QRgb Light() const { return panel.palette().color(QPalette::Light).rgb(); }
    QRgb Dark() const { return panel.palette().color(QPalette::Dark).rgb(); }

    TMvpanel2 panel;
};

TEST_F(Panel, PaintsBevelsAndColourThenTheHandler)
{
    panel.SetBevelWidth(2);
    int calls = 0;
    TMvpanel2 *sender = nullptr;
    QRect area;
    panel.OnPanelPaint = [&](TMvpanel2 *s, QPainter &painter, const QRect &r) {
        ++calls;
        sender = s;
        area = r;
        painter.fillRect(QRect(30, 30, 10, 10), Qt::red);
    };
    const QImage image = Render();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sender, &panel);
    EXPECT_EQ(area, panel.rect());
    // A raised outer bevel two pixels wide, then the panel colour.
    EXPECT_EQ(image.pixel(0, 40), Light());
    EXPECT_EQ(image.pixel(1, 40), Light());
    EXPECT_EQ(image.pixel(60, 0), Light());
    EXPECT_EQ(image.pixel(119, 40), Dark());
    EXPECT_EQ(image.pixel(118, 40), Dark());
    EXPECT_EQ(image.pixel(60, 79), Dark());
    EXPECT_EQ(image.pixelColor(2, 40), QColor(240, 251, 255));
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::red));
}

TEST_F(Panel, WithoutBevelTheColourReachesTheEdge)
{
    panel.SetBevelOuter(TMvpanel2::bvNone);
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(240, 251, 255));
    EXPECT_EQ(image.pixelColor(119, 79), QColor(240, 251, 255));
}

TEST_F(Panel, LoweredBevelSwapsTheColours)
{
    panel.SetBevelOuter(TMvpanel2::bvLowered);
    const QImage image = Render();
    EXPECT_EQ(image.pixel(0, 40), Dark());
    EXPECT_EQ(image.pixel(119, 40), Light());
}

// Pixels of the caption: neither panel colour nor bevel.
int CaptionPixels(const QImage &image)
{
    int n = 0;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (image.pixelColor(x, y) != QColor(240, 251, 255))
                ++n;
    return n;
}

TEST_F(Panel, TheHandlerPaintsOverTheCaption)
{
    panel.SetCaption(QStringLiteral("Mvpanel1"));
    EXPECT_GT(CaptionPixels(Render()), 0);

    // The handler runs after the panel's own painting, so what it paints
    // covers the caption.
    panel.OnPanelPaint = [](TMvpanel2 *, QPainter &painter, const QRect &) {
        painter.fillRect(QRect(2, 2, 116, 76), QColor(240, 251, 255));
    };
    EXPECT_EQ(CaptionPixels(Render()), 0);
}

TEST_F(Panel, HandsItsMouseEventsOn)
{
    std::vector<QPoint> presses;
    panel.OnMouseDown = [&](TMvpanel2 *, QMouseEvent *e) { presses.push_back(e->position().toPoint()); };
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &press);
    EXPECT_EQ(presses, (std::vector<QPoint>{{12, 34}}));
    EXPECT_TRUE(panel.hasMouseTracking());
}

} // namespace
