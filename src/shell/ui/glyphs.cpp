// The pictures of the main window's toolbar buttons, drawn by the program
// (it ships no image files for them).  Buttons without a picture of their
// own show the initials of their hint.

#include "mdi_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor kInk(50, 60, 72);
const QColor kFill(120, 170, 220);
const QColor kPaper(250, 250, 250);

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

void entity(QPainter &p, const QRectF &r)
{
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(kFill);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
}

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
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(kInk);
    p.drawEllipse(QPointF(19, 5), 2.4, 2.4);
}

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

QString initials(const QString &hint)
{
    QString out;
    for (const QString &word : hint.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word[0].isLetterOrNumber() || word[0] == QLatin1Char('%'))
            out += word[0].toUpper();
        if (out.size() == 2)
            break;
    }
    if (out.size() == 1 && hint.size() > 1)
        out += hint[1];
    return out;
}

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
            const int d = x == 3 ? 5 : -5;
            p.drawLine(QPointF(x + d, 12), QPointF(x, 7));
            p.drawLine(QPointF(x + d, 12), QPointF(x, 17));
        }
    } else if (name == u"sb_SelfRelace") {
        entity(p, QRectF(2, 9, 13, 12));
        p.setBrush(Qt::NoBrush);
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
        align(p, 1);
    } else if (name == u"sb_align2") {
        align(p, 2);
    } else if (name == u"sb_align3") {
        align(p, 3);
    } else if (name == u"sb_erd") {
        entity(p, QRectF(2, 2, 10, 9));
        entity(p, QRectF(12, 13, 10, 9));
        p.drawLine(7, 11, 7, 17);
        p.drawLine(7, 17, 12, 17);
    } else if (name == u"sb_dfd") {
        p.setBrush(kFill);
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.drawRect(QRectF(14, 14, 8, 8));
        p.drawLine(QPointF(12, 12), QPointF(15, 15));
    } else {
        return false;
    }
    return true;
}

} // namespace

QIcon ButtonGlyph(const QString &name, const QString &hint)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(QPen(kInk, 1.2));
    if (!draw(p, name)) {
        p.setBrush(QColor(228, 234, 242));
        p.drawRoundedRect(QRectF(1, 3, 22, 18), 3, 3);
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(1, 3, 22, 18), Qt::AlignCenter, initials(hint));
    }
    return QIcon(pm);
}
