#pragma once
// The splash window shown while the program starts: a borderless picture,
// always on top, centred, 450 x 251.  It closes itself one second after the
// main window has finished its creation, or at once on a click.

#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class Tf_splash : public QWidget
{
    Q_OBJECT
public:
    explicit Tf_splash(QWidget *parent = nullptr);
    ~Tf_splash() override;

    // A picture from the program's data folder; when it is missing or
    // unreadable the program's own drawing is shown instead.
    void LoadPicture(const QString &fileName);
    // Paints at once, before the event loop runs.
    void PaintNow();
    void StartCloseTimer();

    // The splash on screen, if any: error boxes hide it first.
    static Tf_splash *Current();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    QTimer m_timer;
};

// Draws the program's own splash picture.
QPixmap DrawSplashPicture(const QSize &size);
// The program's icon (window, tray).
QIcon ProgramIcon();
