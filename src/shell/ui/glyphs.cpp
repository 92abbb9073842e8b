// The pictures of the main window's toolbar buttons, drawn by the program
// (it ships no image files for them, so no icon theme of the desktop can
// change them).

#include "mdi_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// Ink draws the outlines, fill marks the coloured parts and paper the light ones. All coordinates
// below are units of a 24 by 24 square, which ButtonGlyph scales to the pixmap.
const QColor kInk(50, 60, 72);
const QColor kFill(120, 170, 220);
const QColor kPaper(250, 250, 250);

// A sheet with its upper right corner cut off by 5 units: for the rectangle at (5, 2) of 14 by 20
// the cut runs from (14, 2) to (19, 7). The paper fill covers what was drawn below it, so
// overlapping sheets are drawn from back to front.
void page(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
}

// A box with a coloured head 5 units high. The brush is left on the fill colour, so a caller that
// wants another one must set it afterwards.
void entity(QPainter &p, const QRectF &r)
{
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kFill);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
}

// A filled triangle at the tip, where the second point gives only the direction. The line back
// from the tip is cut to 6 units and turned by 25 degrees to each side. With the tip at (22, 12)
// and the other point at (10, 12), the back corners lie near x = 16.6, about 2.5 above and below
// the line.
void arrowHead(QPainter &p, QPointF tip, QPointF from)
{
    const QLineF l(tip, from);
    QLineF a = l;
    a.setLength(6);
    QLineF b = a;
    a.setAngle(l.angle() + 25);
    b.setAngle(l.angle() - 25);
    p.setBrush(kInk);
    p.drawPolygon(QPolygonF({tip, a.p2(), b.p2()}));
}

void relation(QPainter &p, Qt::PenStyle style)
{
    QPen pen(kInk, 1.6, style);
    p.setPen(pen);
    p.drawLine(QPointF(3, 19), QPointF(19, 5));
    // Back to a solid pen, so that the dot at the end has a closed outline even when the line is
    // dashed or dotted, and later strokes start from the usual pen.
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(19, 5), 2.4, 2.4);
}

// The boxes differ in length but share the edge on the guide line. At the bottom, 9 + 12 and 14 +
// 7 both end at 21, where the line lies; a change to one number has to keep that sum.
void align(QPainter &p, int side)
{
    p.setBrush(kFill);
    // a guide line on one side and two boxes that touch it
    switch (side) {
    case 0: // top
        p.drawLine(3, 3, 21, 3);
        p.drawRect(QRectF(5, 3, 5, 12));
        p.drawRect(QRectF(13, 3, 5, 7));
        break;
    case 1: // bottom
        p.drawLine(3, 21, 21, 21);
        p.drawRect(QRectF(5, 9, 5, 12));
        p.drawRect(QRectF(13, 14, 5, 7));
        break;
    case 2: // left
        p.drawLine(3, 3, 3, 21);
        p.drawRect(QRectF(3, 5, 12, 5));
        p.drawRect(QRectF(3, 13, 7, 5));
        break;
    default: // right
        p.drawLine(21, 3, 21, 21);
        p.drawRect(QRectF(9, 5, 12, 5));
        p.drawRect(QRectF(14, 13, 7, 5));
        break;
    }
}

// The size is in pixels, not points, so the text does not grow with the screen's resolution. It
// takes the colour of the current pen, which the caller sets first. The font stays changed in the
// painter.
void label(QPainter &p, const QRectF &r, const QString &text, int pixels)
{
    QFont f = p.font();
    f.setPixelSize(pixels);
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, text);
}

// All measures hang on the centre of the head and on the scale. The control points lie 8 scaled
// units above the base, so the curve peaks at three quarters of that, 6 units. With the head at y
// = 6 and scale 1.2 the head ends at 9.84, the shoulders begin at 13.2 and the base lies at 20.4,
// which leaves a gap for the neck.
void person(QPainter &p, QPointF head, qreal scale, const QColor &fill)
{
    p.setBrush(fill);
    p.drawEllipse(head, 3.2 * scale, 3.2 * scale);
    QPainterPath body;
    const QPointF base(head.x(), head.y() + 12 * scale);
    body.moveTo(base.x() - 6 * scale, base.y());
    body.cubicTo(base.x() - 6 * scale, base.y() - 8 * scale, base.x() + 6 * scale, base.y() - 8 * scale,
                 base.x() + 6 * scale, base.y());
    body.closeSubpath();
    p.drawPath(body);
}

void gear(QPainter &p, QPointF c, qreal outer, qreal inner)
{
    QPolygonF teeth;
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of 22.5 degrees alternate between the outer and the inner radius, which
        // gives eight teeth.
        const qreal a = i * M_PI / 8;
        const qreal r = (i % 2 == 0) ? outer : inner;
        // Each step adds two corners 0.4 radians apart. That is nearly the whole step of 0.393, so
        // the sides of the teeth come out almost radial.
        teeth << QPointF(c.x() + r * std::cos(a - 0.2), c.y() + r * std::sin(a - 0.2))
              << QPointF(c.x() + r * std::cos(a + 0.2), c.y() + r * std::sin(a + 0.2));
    }
    p.setBrush(kFill);
    p.drawPolygon(teeth);
    p.setBrush(kPaper);
    p.drawEllipse(c, inner * 0.45, inner * 0.45);
}

// The stroke starts at its left end, dips and rises to the right. From (10, 16) with size 12 it
// passes (14.2, 20.8) and ends at (22, 10), so the mark needs room above and below its start.
void checkMark(QPainter &p, QPointF at, qreal size)
{
    QPen pen(QColor(40, 150, 60), 2.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPolyline(QPolygonF({at, QPointF(at.x() + size * 0.35, at.y() + size * 0.4),
                              QPointF(at.x() + size, at.y() - size * 0.5)}));
    // The usual pen is put back, so a caller can go on drawing without setting it again.
    p.setPen(QPen(kInk, 1.2));
}

// The point is the centre of the ring; the shaft reaches 12 units to its right, with two teeth
// hanging down from it.
void key(QPainter &p, QPointF ring)
{
    p.setBrush(QColor(235, 200, 110));
    p.drawEllipse(ring, 3.5, 3.5);
    p.drawLine(QPointF(ring.x() + 3.5, ring.y()), QPointF(ring.x() + 12, ring.y()));
    p.drawLine(QPointF(ring.x() + 10, ring.y()), QPointF(ring.x() + 10, ring.y() + 3));
    p.drawLine(QPointF(ring.x() + 7.5, ring.y()), QPointF(ring.x() + 7.5, ring.y() + 2.5));
}

// Expects the scaled painter with the ink pen from ButtonGlyph. The name must match exactly,
// including its capitals. Each branch sets the brush for its filled shapes, because the helpers
// leave theirs behind. An unknown name draws nothing and gives false.
bool draw(QPainter &p, const QString &name)
{
    if (name == u"sb_new") {
        page(p, QRectF(5, 2, 14, 20));
    } else if (name == u"sb_open") {
        p.setBrush(QColor(235, 200, 110));
        p.drawRect(QRectF(2, 7, 20, 13));
        p.drawRect(QRectF(2, 4, 8, 3));
    } else if (name == u"sb_save") {
        p.setBrush(kFill);
        p.drawRect(QRectF(3, 3, 18, 18));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.drawRect(QRectF(6, 14, 12, 7));
    } else if (name == u"sb_print") {
        page(p, QRectF(7, 2, 10, 8));
        p.setBrush(kFill);
        p.drawRect(QRectF(3, 10, 18, 8));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 15, 10, 6));
    } else if (name == u"sb_end") {
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 3, 11, 18));
        arrowHead(p, QPointF(22, 12), QPointF(10, 12));
        // The shaft stops at 18, inside the arrow head, so that its blunt end does not show at the
        // tip.
        p.drawLine(QPointF(10, 12), QPointF(18, 12));
    } else if (name == u"sb_help") {
        p.setBrush(kFill);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QFont f = p.font();
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(3, 3, 18, 18), Qt::AlignCenter, QStringLiteral("?"));
    } else if (name == u"sb_cut") {
        p.drawLine(QPointF(7, 3), QPointF(16, 16));
        p.drawLine(QPointF(17, 3), QPointF(8, 16));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(6, 18), 3, 3);
        p.drawEllipse(QPointF(18, 18), 3, 3);
    } else if (name == u"sb_copy") {
        page(p, QRectF(3, 2, 12, 15));
        // The second sheet comes later and hides the corner of the first.
        page(p, QRectF(9, 7, 12, 15));
    } else if (name == u"sb_paste") {
        p.setBrush(QColor(200, 160, 100));
        p.drawRect(QRectF(3, 4, 15, 18));
        page(p, QRectF(9, 9, 12, 13));
    } else if (name == u"sb_entita") {
        entity(p, QRectF(3, 4, 18, 16));
    } else if (name == u"sb_relaceID") {
        relation(p, Qt::SolidLine);
    } else if (name == u"sb_relaceNID") {
        relation(p, Qt::DashLine);
    } else if (name == u"sb_RelaceInfo") {
        relation(p, Qt::DotLine);
    } else if (name == u"sb_relaceM2N") {
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        for (int x : {3, 21}) {
            // The fork opens towards the edge: at x = 3 the strokes start from 8, at x = 21 from
            // 16, so the two ends mirror each other.
            const int d = x == 3 ? 5 : -5;
            p.drawLine(QPointF(x + d, 12), QPointF(x, 7));
            p.drawLine(QPointF(x + d, 12), QPointF(x, 17));
        }
    } else if (name == u"sb_SelfRelace") {
        entity(p, QRectF(2, 9, 13, 12));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. The loop
        // starts at the bottom, (15, 15), on the right edge of the box, and ends after three
        // quarters at (9, 9), on its top edge.
        p.drawArc(QRectF(9, 3, 12, 12), 270 * 16, 270 * 16);
    } else if (name == u"sb_freetext") {
        page(p, QRectF(4, 3, 16, 18));
        for (int y : {9, 13, 17})
            p.drawLine(7, y, 16, y);
    } else if (name == u"sb_razitko") {
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 6, 20, 13));
        p.drawLine(2, 11, 22, 11);
        p.drawLine(12, 11, 12, 19);
    } else if (name == u"sb_nic" || name == u"sb_nic2") {
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({QPointF(6, 2), QPointF(6, 19), QPointF(10, 15), QPointF(13, 21),
                                 QPointF(15, 20), QPointF(12, 14), QPointF(17, 14)}));
    } else if (name == u"sb_proces") {
        p.setBrush(kFill);
        p.drawEllipse(QPointF(12, 12), 9, 9);
    } else if (name == u"sb_datastor") {
        p.drawLine(2, 7, 22, 7);
        p.drawLine(2, 17, 22, 17);
        p.drawLine(7, 7, 7, 17);
    } else if (name == u"sb_extern") {
        p.setBrush(kFill);
        p.drawRect(QRectF(4, 4, 16, 16));
    } else if (name == u"sb_dataflow") {
        p.drawLine(QPointF(3, 18), QPointF(18, 6));
        arrowHead(p, QPointF(20, 4), QPointF(3, 18));
    } else if (name == u"sb_align1") {
        align(p, 0);
    } else if (name == u"sb_align4") {
        // The button numbers do not follow the side numbers: 4 is the bottom, 2 the left and 3 the
        // right.
        align(p, 1);
    } else if (name == u"sb_align2") {
        align(p, 2);
    } else if (name == u"sb_align3") {
        align(p, 3);
    } else if (name == u"sb_erd") {
        entity(p, QRectF(2, 2, 10, 9));
        entity(p, QRectF(12, 13, 10, 9));
        // The bend leaves the first box at its lower edge, y = 11, and meets the second at its
        // left edge, x = 12; moving a box means moving these ends too.
        p.drawLine(7, 11, 7, 17);
        p.drawLine(7, 17, 12, 17);
    } else if (name == u"sb_dfd") {
        p.setBrush(kFill);
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.drawRect(QRectF(14, 14, 8, 8));
        p.drawLine(QPointF(12, 12), QPointF(15, 15));
    } else if (name == u"sb_options") {
        gear(p, QPointF(12, 12), 10, 7);
    } else if (name == u"sb_tree") {
        // an outline of nested items
        p.drawLine(5, 5, 5, 19);
        p.drawLine(5, 10, 10, 10);
        p.drawLine(5, 19, 10, 19);
        p.drawLine(13, 14, 13, 15);
        // The boxes come after the lines and cover their ends; the branches at y = 10 and 19 meet
        // the middle of the two lower boxes.
        p.setBrush(kFill);
        p.drawRect(QRectF(2, 2, 7, 5));
        p.setBrush(kPaper);
        p.drawRect(QRectF(10, 7.5, 11, 5));
        p.drawRect(QRectF(10, 16.5, 11, 5));
    } else if (name == u"sb_check") {
        entity(p, QRectF(2, 3, 14, 15));
        checkMark(p, QPointF(10, 16), 12);
    } else if (name == u"sb_gener") {
        page(p, QRectF(3, 2, 17, 20));
        // The pen colours the text, so it changes for the label and returns to ink before the
        // arrow.
        p.setPen(QPen(QColor(30, 100, 170), 1.2));
        label(p, QRectF(3, 7, 17, 10), QStringLiteral("SQL"), 7);
        p.setPen(QPen(kInk, 1.2));
        arrowHead(p, QPointF(23, 20), QPointF(14, 20));
        p.drawLine(QPointF(14, 20), QPointF(20, 20));
    } else if (name == u"sb_razitko_edit") {
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 8, 17, 12));
        p.drawLine(2, 12, 19, 12);
        p.drawLine(10, 12, 10, 20);
        // a pencil across the corner
        p.setBrush(QColor(235, 200, 110));
        p.drawPolygon(QPolygonF({QPointF(13, 9), QPointF(20, 2), QPointF(23, 5), QPointF(16, 12)}));
        p.drawLine(QPointF(13, 9), QPointF(12, 13));
        p.drawLine(QPointF(12, 13), QPointF(16, 12));
    } else if (name == u"sb_dictionary") {
        p.setBrush(QColor(160, 90, 70));
        p.drawRect(QRectF(4, 2, 16, 20));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 5, 10, 6));
        p.drawLine(6, 2, 6, 22);
    } else if (name == u"sb_RecentMenu") {
        p.setBrush(QColor(235, 200, 110));
        p.drawRect(QRectF(1, 9, 15, 11));
        p.drawRect(QRectF(1, 6, 6, 3));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16.5, 8), 6, 6);
        p.drawLine(QPointF(16.5, 8), QPointF(16.5, 4));
        p.drawLine(QPointF(16.5, 8), QPointF(19.5, 9.5));
    } else if (name == u"sb_font") {
        label(p, QRectF(0, 2, 16, 20), QStringLiteral("A"), 18);
        label(p, QRectF(12, 8, 11, 14), QStringLiteral("a"), 11);
    } else if (name == u"sb_color") {
        p.setBrush(QColor(240, 225, 190));
        p.drawEllipse(QPointF(12, 12), 10, 9);
        const std::pair<QPointF, QColor> dots[] = {{QPointF(8, 8), QColor(210, 50, 50)},
                                                    {QPointF(14, 7), QColor(50, 150, 60)},
                                                    {QPointF(17.5, 12), QColor(40, 90, 200)},
                                                    {QPointF(7, 14), QColor(240, 200, 40)}};
        for (const auto &[at, colour] : dots) {
            // The brush changes for each dot, while the outline stays in ink.
            p.setBrush(colour);
            p.drawEllipse(at, 2.2, 2.2);
        }
    } else if (name == u"sb_v_tree") {
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 3, 20, 18));
        p.setBrush(kFill);
        p.drawRect(QRectF(2, 3, 7, 18));
        for (int y : {7, 11, 15})
            p.drawLine(4, y, 7, y);
    } else if (name == u"RxSpeedButton1") {
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
        p.setPen(QPen(kInk, 2.6));
        // The handle begins where the ring ends: at 45 degrees the circle of radius 7.5 around 10
        // reaches about 15.3.
        p.drawLine(QPointF(15.5, 15.5), QPointF(21.5, 21.5));
        p.setPen(QPen(kInk, 1.2));
        label(p, QRectF(3, 3, 14, 14), QStringLiteral("%"), 9);
    } else if (name == u"sb_AutoLayout") {
        p.setBrush(kFill);
        for (const QPointF at : {QPointF(2, 2), QPointF(14, 2), QPointF(2, 14), QPointF(14, 14)})
            p.drawRect(QRectF(at, QSizeF(8, 8)));
        // The lines fill the gaps from 10 to 14 between the boxes; the two lower boxes are not
        // joined.
        p.drawLine(10, 6, 14, 6);
        p.drawLine(6, 10, 6, 14);
        p.drawLine(18, 10, 18, 14);
    } else if (name == u"sb_html") {
        page(p, QRectF(3, 2, 18, 20));
        p.setPen(QPen(QColor(200, 90, 30), 1.2));
        label(p, QRectF(3, 7, 18, 10), QStringLiteral("</>"), 8);
    } else if (name == u"sb_rtf") {
        page(p, QRectF(3, 2, 18, 20));
        p.setPen(QPen(QColor(30, 90, 180), 1.6));
        // The last line is shorter, like the end of a paragraph.
        for (int y : {8, 11, 14, 17})
            p.drawLine(6, y, y == 17 ? 13 : 17, y);
    } else if (name == u"sb_v_fyz") {
        // a table of columns: the physical names
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 3, 20, 18));
        p.setBrush(kFill);
        p.drawRect(QRectF(2, 3, 20, 5));
        p.drawLine(2, 13, 22, 13);
        p.drawLine(2, 17, 22, 17);
        p.drawLine(10, 8, 10, 21);
    } else if (name == u"sb_v_ind") {
        entity(p, QRectF(2, 2, 16, 14));
        // The key is drawn last, because its ring reaches up to 14.5 and so overlaps the lower
        // edge of the box at 16.
        key(p, QPointF(8, 18));
    } else if (name == u"sb_submodels") {
        p.setBrush(kPaper);
        p.drawRect(QRectF(2, 2, 14, 12));
        p.setBrush(kFill);
        p.drawRect(QRectF(8, 9, 14, 12));
        p.setBrush(kPaper);
        p.drawRect(QRectF(11, 12, 8, 6));
    } else if (name == u"sb_CompVer") {
        page(p, QRectF(1, 2, 10, 14));
        page(p, QRectF(13, 8, 10, 14));
        // Only heads are drawn here, one pointing right at the top and one pointing left at the
        // bottom.
        arrowHead(p, QPointF(13, 5), QPointF(6, 5));
        arrowHead(p, QPointF(11, 19), QPointF(18, 19));
    } else if (name == u"sb_trig") {
        page(p, QRectF(3, 2, 18, 20));
        label(p, QRectF(3, 5, 18, 14), QStringLiteral("{ }"), 10);
    } else if (name == u"sb_UserRole") {
        person(p, QPointF(8, 6), 0.9, kPaper);
        // The second figure is drawn over the first and so stands in front.
        person(p, QPointF(16, 8), 0.9, kFill);
    } else if (name == u"sb_user") {
        person(p, QPointF(12, 6), 1.2, kFill);
    } else if (name == u"sb_todo") {
        p.setBrush(kPaper);
        for (int y : {3, 10, 17}) {
            p.drawRect(QRectF(3, y, 5, 5));
            p.drawLine(11, y + 2.5, 21, y + 2.5);
        }
        // The first two of the three rows are ticked; the last stays open.
        checkMark(p, QPointF(3.5, 5), 5);
        checkMark(p, QPointF(3.5, 12), 5);
    } else if (name == u"sb_templates") {
        page(p, QRectF(3, 2, 18, 20));
        p.setPen(QPen(QColor(120, 60, 160), 1.2));
        label(p, QRectF(3, 5, 18, 14), QStringLiteral("%T"), 8);
    } else {
        return false;
    }
    return true;
}

} // namespace

QIcon ButtonGlyph(const QString &name)
{
    // The picture is held at twice the drawing size, which keeps its lines sharp on dense screens.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on one unit is two pixels, for the pen as well: a width of 1.2 gives 2.4 pixels.
    p.scale(2, 2);
    p.setPen(QPen(kInk, 1.2));
    if (!draw(p, name))
        return QIcon(); // a command without a picture shows its caption
    return QIcon(pm);
}
