/*
 * Paints a panel from the outside in and passes its mouse events to callbacks. paintEvent sends
 * one rectangle through Frame3D for the outer bevel, the border and the inner bevel, each
 * shrinking it, then fills what is left, draws the caption and calls OnPanelPaint with the same
 * painter, so that the handler draws on top. The setters store a value and ask for a repaint.
 */
#include "diagram/ui/MoveBR2.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Draws `width` one-pixel frames inside `rect`, the top and left sides in
// one colour and the bottom and right sides in the other, and shrinks the
// rectangle by what was drawn.
void Frame3D(QPainter &p, QRect &rect, const QColor &topLeft, const QColor &bottomRight, int width)
{
    // Stops early when the rectangle is used up: 10 by 4 with a width of 3 gets two frames, going
    // to 8 by 2 and then 6 by 0. The second colour is drawn last and so takes the top right and
    // bottom left corners.
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        p.setPen(topLeft);
        p.drawLine(l, b, l, t);
        p.drawLine(l, t, r, t);
        p.setPen(bottomRight);
        p.drawLine(r, t, r, b);
        p.drawLine(r, b, l, b);
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

TMvpanel2::TMvpanel2(QWidget *parent) : QWidget(parent), m_color(palette().color(QPalette::Button))
{
    // A panel hears the pointer moving over it, pressed or not.
    setMouseTracking(true);
}

void TMvpanel2::SetBevelOuter(TBevel bevel)
{
    m_bevelOuter = bevel;
    update();
}

void TMvpanel2::SetBevelInner(TBevel bevel)
{
    m_bevelInner = bevel;
    update();
}

void TMvpanel2::SetBevelWidth(int width)
{
    // At least 1: a bevel is switched off with bvNone, not with a zero width.
    m_bevelWidth = std::max(width, 1);
    update();
}

void TMvpanel2::SetBorderWidth(int width)
{
    m_borderWidth = std::max(width, 0);
    update();
}

void TMvpanel2::SetColor(const QColor &color)
{
    m_color = color;
    update();
}

void TMvpanel2::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TMvpanel2::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TMvpanel2::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    QRect rect = this->rect();
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    if (m_bevelOuter != bvNone)
        Frame3D(p, rect, m_bevelOuter == bvLowered ? dark : light, m_bevelOuter == bvLowered ? light : dark,
                m_bevelWidth);
    // The border is a frame of one colour. With bevels of 1 on both sides of a border of 2, a
    // panel 100 wide keeps 92 for the fill and caption.
    Frame3D(p, rect, m_color, m_color, m_borderWidth);
    if (m_bevelInner != bvNone)
        Frame3D(p, rect, m_bevelInner == bvLowered ? dark : light, m_bevelInner == bvLowered ? light : dark,
                m_bevelWidth);
    p.fillRect(rect, m_color);
    if (!m_caption.isEmpty()) {
        // Centred vertically on the height of a capital letter's line.
        const int h = fontMetrics().boundingRect(QStringLiteral("W")).height();
        const QRect line(rect.left(), rect.top() + (rect.height() - h) / 2, rect.width(), h);
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(Qt::NoBrush);
        p.drawText(line, int(m_alignment | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextExpandTabs, m_caption);
    }
    if (OnPanelPaint) {
        // The handler may change pen, brush or transform freely, as restore undoes it. It is not
        // clipped to the inner rectangle and can paint over the bevels.
        p.save();
        OnPanelPaint(this, p, event->rect());
        p.restore();
    }
}

// The base class is not called, so the event stays accepted and does not reach the parent unless
// the handler ignores it.
void TMvpanel2::mousePressEvent(QMouseEvent *event)
{
    if (OnMouseDown)
        OnMouseDown(this, event);
}

void TMvpanel2::mouseMoveEvent(QMouseEvent *event)
{
    if (OnMouseMove)
        OnMouseMove(this, event);
}

void TMvpanel2::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnMouseUp)
        OnMouseUp(this, event);
}

// QWidget's own version would call mousePressEvent; here the second press of a double click fires
// OnDblClick alone, while OnMouseUp still follows.
void TMvpanel2::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (OnDblClick)
        OnDblClick(this, event);
}
