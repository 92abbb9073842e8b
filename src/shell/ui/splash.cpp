/*
 * Shows the start-up picture in a frameless window and paints the program's own artwork, the
 * splash drawing and the icon. LoadPicture sets what paintEvent draws, PaintNow brings it to the
 * screen, and StartCloseTimer begins the countdown to closing. Closing deletes the window, and
 * g_current then falls back to null, so Current() cannot return a deleted splash.
 */
#include "splash.h"

#include "shell/glob.h"

#include <QApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>

namespace {

// A QPointer does not own the window and turns null when the window is destroyed.
QPointer<Tf_splash> g_current;

// One entity box of the motif: a title band and three attribute lines.
void drawEntity(QPainter &p, const QRectF &r)
{
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(r, 4, 4);
    p.drawLine(QPointF(r.left(), r.top() + 16), QPointF(r.right(), r.top() + 16));
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + 26 + i * 10;
        // The middle line is 14 shorter: in a box 80 wide the three lines measure 64, 50 and 64.
        p.drawLine(QPointF(r.left() + 8, y), QPointF(r.right() - 8 - (i % 2) * 14, y));
    }
}

} // namespace

QPixmap DrawSplashPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(22, 52, 84));
    bg.setColorAt(1, QColor(28, 110, 120));
    p.fillRect(pm.rect(), bg);

    // These positions are fixed for the 450 x 251 window; only the background follows `size`.
    const QRectF left(250, 40, 80, 60), right(350, 130, 80, 60);
    drawEntity(p, left);
    drawEntity(p, right);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    const QPointF a(left.center().x(), left.bottom()), b(right.left(), right.center().y());
    QPainterPath line(a);
    // Down first, then across: from (290, 100) to the corner (290, 160) and on to (350, 160).
    line.lineTo(a.x(), b.y());
    line.lineTo(b);
    // drawPath also fills an open path, so the brush left by drawEntity has to go first.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    // the "many" end of the relation
    p.drawLine(QPointF(b.x() - 10, b.y()), QPointF(b.x(), b.y() - 6));
    p.drawLine(QPointF(b.x() - 10, b.y()), QPointF(b.x(), b.y() + 6));

    p.setPen(Qt::white);
    QFont title = QApplication::font();
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(28, 150, 300, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Brindle 2"));
    QFont small = QApplication::font();
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 190));
    p.drawText(QRectF(30, 205, 300, 24), Qt::AlignLeft | Qt::AlignVCenter, ProgramVersionText());
    return pm;
}

QIcon ProgramIcon()
{
    QPixmap pm(64, 64);
    // A new pixmap has undefined contents, which would show around the rounded corners.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 90, 110));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(20, 30), QPointF(20, 44));
    p.drawLine(QPointF(20, 44), QPointF(34, 44));
    p.setPen(QPen(Qt::white, 2));
    for (const QRectF &r : {QRectF(9, 10, 22, 20), QRectF(34, 34, 22, 20)}) {
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(r, 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(r.left(), r.top(), r.width(), 6));
    }
    return QIcon(pm);
}

Tf_splash::Tf_splash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("f_splash"));
    setWindowTitle(QStringLiteral("f_splash"));
    // close() deletes the window, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(450, 251);
    // Centring uses rect(), so the fixed size must be set before; without a screen the position is
    // left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
    g_current = this;
}

Tf_splash::~Tf_splash()
{
    // A newer splash may have taken the place since; it must stay registered.
    if (g_current == this)
        g_current = nullptr;
}

Tf_splash *Tf_splash::Current()
{
    return g_current.data();
}

void Tf_splash::LoadPicture(const QString &fileName)
{
    const QString path = ProgramDataDirectory() + fileName;
    // After this the picture is either the loaded file or the drawing in the window's size.
    if (!QFileInfo(path).isFile() || !m_picture.load(path))
        m_picture = DrawSplashPicture(size());
    QCoreApplication::processEvents();
}

void Tf_splash::PaintNow()
{
    repaint();
    QCoreApplication::processEvents();
}

void Tf_splash::StartCloseTimer()
{
    m_timer.start();
}

void Tf_splash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull())
        p.fillRect(rect(), palette().window());
    else
        p.drawPixmap(0, 0, m_picture);
}

void Tf_splash::mousePressEvent(QMouseEvent *)
{
    // Deletion after close() is deferred, so a running timer could still fire in between.
    m_timer.stop();
    close();
}
