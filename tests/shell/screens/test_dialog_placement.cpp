// Where the program's dialogs come back, on a real X server with a real
// window manager drawing frames around them: a dialog opened again stands
// where it was closed, however often, and one whose saved place is partly
// off every screen comes back whole on one.

#include "sandbox.h"

#include "editors/ui/form_predek.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

QString xprop() { return qEnvironmentVariable("BRINDLE_XPROP", QStringLiteral("xprop")); }

// Whether a window manager has announced itself on the root window.
bool managerRunning()
{
    QProcess p;
    p.start(xprop(), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!p.waitForFinished(30000))
        return false;
    return p.readAllStandardOutput().contains("window id");
}

// The window manager of this test program, started on the test's display
// and stopped with it.
class WindowManager : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const QString program = qEnvironmentVariable("BRINDLE_WINDOW_MANAGER");
        if (program.isEmpty() || managerRunning())
            return;
        m_process.start(program, {});
        ASSERT_TRUE(m_process.waitForStarted(30000)) << "the window manager did not start";
        const QDeadlineTimer safety(60000);
        while (!managerRunning() && !safety.hasExpired())
            m_process.waitForFinished(100);  // returns at once while it runs
        ASSERT_TRUE(managerRunning()) << "the window manager did not take the screen";
    }
    void TearDown() override
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(30000))
            m_process.kill();
    }

private:
    QProcess m_process;
};



// Until the window system shows the dialog, framed, where it asked.
void waitShown(QWidget &w)
{
    const QDeadlineTimer safety(20000);
    while (!safety.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The frame is known once it holds the window with room for the
        // manager's decorations; before the manager has reparented the
        // window Qt may report a frame of a single pixel.
        const QRect frame = w.frameGeometry();
        if (w.windowHandle() && w.windowHandle()->isExposed() && frame != w.geometry() && frame.contains(w.geometry()))
            break;
    }
    // Whatever the manager does after the first paint (moving the window
    // into place) is taken in too.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// One opening of a placement-keeping dialog: shown, looked at, closed.
QRect openAndClose(const std::function<void(TForm_predek &)> &whileOpen = {})
{
    TForm_predek d(nullptr, QStringLiteral("Placement"));
    d.setWindowTitle(QStringLiteral("Umístění"));
    d.resize(320, 200);
    d.show();
    waitShown(d);
    if (whileOpen) {
        whileOpen(d);
        waitShown(d);
    }
    const QRect frame = d.frameGeometry();
    d.reject();
    return frame;
}

TEST(DialogPlacement, ADialogOpensWhereItWasClosedEveryTime)
{
    SettingsSandbox box;
    const QRect first = openAndClose([](TForm_predek &d) { d.move(200, 150); });
    EXPECT_NE(first.topLeft(), QPoint(0, 0));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QRect again = openAndClose();
        EXPECT_EQ(again, first);
    }
}

TEST(DialogPlacement, APlacePartlyOffEveryScreenComesBackWholeOnOne)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        QPoint topLeft;
    } cases[] = {
        {"past the right edge", {screen.right() - 100, 100}},
        {"above the top", {100, screen.top() - 150}},
        {"past the bottom left corner", {screen.left() - 200, screen.bottom() - 50}},
        {"wholly off", {screen.right() + 2000, screen.bottom() + 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox box;
        {
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mallow"), QStringLiteral("brindle2"));
            settings.beginGroup(QStringLiteral("Desktop/Forms/Placement"));
            settings.setValue(QStringLiteral("Left"), c.topLeft.x());
            settings.setValue(QStringLiteral("Top"), c.topLeft.y());
            settings.setValue(QStringLiteral("Width"), 320);
            settings.setValue(QStringLiteral("Height"), 200);
        }
        const QRect frame = openAndClose();
        bool whole = false;
        for (const QScreen *s : QGuiApplication::screens())
            whole = whole || s->availableGeometry().contains(frame);
        EXPECT_TRUE(whole) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The platform comes from the environment (xcb under Xvfb).
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new WindowManager);
    return RUN_ALL_TESTS();
}
