/*
 * Paints the mouse cursors of the diagram tools in code and keeps the finished ones for the rest
 * of the run. ToolCursorNumber turns a tool into a cursor number, and DrawingCursor turns that
 * number into a cursor, painting it on the first request and answering later ones from a static
 * hash. The painting draws either a hand or a cross with a small glyph to its lower right. The
 * hash has no lock and QPixmap belongs to the GUI thread, so cursors must be asked for there.
 */
#include "toolcursors.h"

#include "graphcontext2.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSize = 32;
const QPoint kHot(7, 7);
const QColor kInk(20, 20, 20);
const QColor kFill(120, 170, 220);

// The arms reach from 6 left of the hot spot to 7 right of it, so with the hot spot at 7 they run
// from 1 to 14. The half pixel puts the line on the middle of a pixel row, which keeps it sharp
// under antialiasing.
void cross(QPainter &p)
{
    // White under black, so the cross shows on any background.
    for (const auto &[pen, width] : {std::pair{QColor(Qt::white), 3.0}, std::pair{kInk, 1.0}}) {
        p.setPen(QPen(pen, width));
        p.drawLine(QPointF(kHot.x() - 6, kHot.y() + 0.5), QPointF(kHot.x() + 7, kHot.y() + 0.5));
        p.drawLine(QPointF(kHot.x() + 0.5, kHot.y() - 6), QPointF(kHot.x() + 0.5, kHot.y() + 7));
    }
    // The glyphs that set no pen of their own, such as the entity and the note, are outlined with
    // this one.
    p.setPen(QPen(kInk, 1));
}

void box(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setBrush(fill);
    p.drawRect(r);
}

void hand(QPainter &p, bool onlyFinger)
{
    QPainterPath path;
    if (onlyFinger) {
        // a pointing finger with its tip at the hot spot
        path.moveTo(7, 3);
        path.lineTo(10, 3);
        path.lineTo(10, 13);
        path.lineTo(20, 14);
        path.lineTo(22, 26);
        path.lineTo(10, 28);
        path.lineTo(4, 18);
        path.lineTo(7, 16);
        path.closeSubpath();
    } else {
        // an open hand
        path.addRoundedRect(QRectF(6, 11, 16, 15), 5, 5);
        // The first finger starts at 7 instead of 3, so it sits lower than the others; the lower
        // ends overlap the palm, which starts at 11.
        for (int x : {6, 10, 14, 18})
            path.addRoundedRect(QRectF(x, 3 + (x == 6 ? 4 : 0), 4, 11), 2, 2);
    }
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(255, 235, 210));
    // simplified() merges the overlapping fingers and palm into one outline; otherwise their inner
    // edges would be stroked too.
    p.drawPath(path.simplified());
}

QPixmap draw(int number)
{
    QPixmap pm(kSize, kSize);
    // A new QPixmap holds undefined pixels, so it is cleared before painting.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The hands carry no cross: they point by themselves and have their own hot spots in
    // DrawingCursor.
    if (number == 5 || number == 6) {
        hand(p, number == 6);
        return pm;
    }
    cross(p);
    const QRectF glyph(14, 14, 16, 14);
    switch (number) {
    case 1: // new entity
        box(p, glyph, Qt::white);
        box(p, QRectF(glyph.left(), glyph.top(), glyph.width(), 4), kFill);
        break;
    case 2: // relation: a line ending in a dot
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(14, 28), QPointF(29, 15));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(28, 16), 2.2, 2.2);
        break;
    case 3: // title block
        box(p, glyph, Qt::white);
        p.drawLine(QPointF(14, 20), QPointF(30, 20));
        p.drawLine(QPointF(22, 20), QPointF(22, 28));
        break;
    case 4: // note with its folded corner
        p.setBrush(QColor(255, 250, 200));
        p.drawPolygon(QPolygonF({QPointF(14, 14), QPointF(26, 14), QPointF(30, 18), QPointF(30, 29), QPointF(14, 29)}));
        for (int y : {19, 23})
            p.drawLine(17, y, 26, y);
        break;
    case 7: // new process
        p.setBrush(kFill);
        p.drawEllipse(QRectF(14, 14, 16, 16));
        break;
    case 8: // data flow
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(QPointF(14, 28), QPointF(28, 16));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(30, 14), QPointF(23, 16), QPointF(28, 21)}));
        break;
    case 9: // new data store: two lines and a closed left end
        p.setPen(QPen(kInk, 1.5));
        p.drawLine(14, 17, 30, 17);
        p.drawLine(14, 27, 30, 27);
        p.drawLine(18, 17, 18, 27);
        break;
    case 10: // new terminator
        box(p, QRectF(15, 15, 14, 14), kFill);
        p.drawLine(15, 15, 18, 12);
        p.drawLine(29, 15, 31, 12);
        break;
    case 11: // self relation: an entity with a loop
        box(p, QRectF(14, 19, 11, 10), Qt::white);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 1.5));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // the loop starts at the bottom (270) and turns 270 degrees to the left side, leaving open
        // the quarter that faces the entity.
        p.drawArc(QRectF(19, 12, 11, 11), 270 * 16, 270 * 16);
        break;
    default:
        break;
    }
    return pm;
}

} // namespace

QCursor DrawingCursor(int number)
{
    // The -1 of ToolCursorNumber ends here as an arrow too, so a caller that wants to keep the
    // current cursor must test for it first.
    if (number < 1 || number > 11)
        return QCursor(Qt::ArrowCursor);
    // Built once each: every window and tool change shares them.
    static QHash<int, QCursor> made;
    auto found = made.constFind(number);
    if (found != made.cend())
        return *found;
    // The open hand counts from its palm, the finger from its tip, the rest from the centre of the
    // cross.
    const QPoint hot = (number == 5) ? QPoint(14, 14) : (number == 6) ? QPoint(8, 3) : kHot;
    const QCursor cursor(draw(number), hot.x(), hot.y());
    made.insert(number, cursor);
    return cursor;
}

int ToolCursorNumber(int tool)
{
    switch (tool) {
    case dtEntity: return 1;
    case dtIdentifying:
    case dtNonIdentifying:
    case dtInformational:
    case dtManyToMany: return 2;
    case dtTitle: return 3;
    case dtNote: return 4;
    case dtHand: return 5;
    case dtDataStore: return 9;
    case dtTerminator: return 10;
    case dtProcess: return 7;
    case dtDataFlow:
    case dtLine: return 8;
    case dtSelfRelation: return 11;
    case dtZoomOut:
    case dtZoomIn: return -1;
    default: return 0;
    }
}
