// Where the program's dialogs come back, on a real X server with a real
// window manager drawing frames around them: a dialog opened again stands
// where it was closed, however often, and one whose saved place is partly
// off every screen comes back whole on one.
//
// The program starts its own X server (Xvfb, on a display it picks itself)
// and window manager, and waits until the manager frames windows before the
// first test.  Where a window stands is read from the X server, not from
// Qt: the frame's corner is the client's place on the root less the frame
// extents the manager published.

#include "sandbox.h"

#include "editors/ui/form_predek.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Readable places in the failure messages.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QPoint &p, std::ostream *os) { *os << p.x() << ',' << p.y(); }
inline void PrintTo(const QSize &s, std::ostream *os) { *os << s.width() << 'x' << s.height(); }

namespace {

// How long anything the X server or the window manager does may take on a
// busy machine before the test gives up on it.
constexpr int Patience = 60000;

// A child process started with fork and exec, ended with the test program.
class Child
{
public:
    Child() = default;
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    ~Child() { stop(); }

    // Starts argv; keepFd stays open in the child (-1: none).
    bool start(const std::vector<std::string> &argv, int keepFd = -1)
    {
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        m_pid = fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            if (keepFd >= 0)
                fcntl(keepFd, F_SETFD, 0);
            // Its own process group, so that a terminal's signals reach
            // only the test program, which ends the child itself.
            setpgid(0, 0);
            // Nor does it outlive a test program that was killed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            execv(args[0], args.data());
            _exit(127);
        }
        return true;
    }
    bool running()
    {
        if (m_pid <= 0)
            return false;
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }
    void stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// A connection of the test's own to the X server: what the window manager
// did to a window, asked of the server itself.
class XServer
{
public:
    bool connect(const char *display)
    {
        m_c = xcb_connect(display, nullptr);
        if (!m_c || xcb_connection_has_error(m_c))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_supportingCheck = atom("_NET_SUPPORTING_WM_CHECK");
        m_frameExtents = atom("_NET_FRAME_EXTENTS");
        m_requestFrameExtents = atom("_NET_REQUEST_FRAME_EXTENTS");
        m_moveResize = atom("_NET_MOVERESIZE_WINDOW");
        m_wmState = atom("WM_STATE");
        // A window never mapped: the window manager answers a request for
        // its frame extents, which tells that the manager has dealt with
        // everything asked of it before.
        m_probe = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_probe, m_root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(m_c);
        return true;
    }
    ~XServer()
    {
        if (m_c)
            xcb_disconnect(m_c);
    }

    // Whether a window manager has announced itself on the root window.
    bool managerAnnounced() { return !property(m_root, m_supportingCheck).empty(); }

    // Waits until the window manager has handled every request made before
    // (it answers in order): asks it for the frame extents of the probe and
    // waits for the answer.
    bool fence(const std::function<void()> &meanwhile)
    {
        xcb_delete_property(m_c, m_probe, m_frameExtents);
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = m_probe;
        ev.type = m_requestFrameExtents;
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
        xcb_flush(m_c);
        const QDeadlineTimer patience(Patience);
        while (!patience.hasExpired()) {
            if (!property(m_probe, m_frameExtents).empty())
                return true;
            meanwhile();
            waitForServer(20);
        }
        return false;
    }

    // The frame of a window the manager has framed and shown, on the root;
    // nothing while it has not.
    std::optional<QRect> frame(xcb_window_t w)
    {
        const std::vector<quint32> state = property(w, m_wmState);
        const std::vector<quint32> extents = property(w, m_frameExtents);
        if (state.empty() || state[0] != 1 /* NormalState */ || extents.size() != 4)
            return std::nullopt;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(m_c, xcb_query_tree(m_c, w), nullptr);
        if (!tree)
            return std::nullopt;
        const bool reparented = tree->parent != tree->root;
        free(tree);
        xcb_get_window_attributes_reply_t *attrs =
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, w), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attrs);
        const std::optional<QRect> inside = client(w);
        if (!reparented || !viewable || !inside)
            return std::nullopt;
        return inside->marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
    }

    // The window's own rectangle on the root.
    std::optional<QRect> client(xcb_window_t w)
    {
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, w), nullptr);
        xcb_translate_coordinates_reply_t *t =
            xcb_translate_coordinates_reply(m_c, xcb_translate_coordinates(m_c, w, m_root, 0, 0), nullptr);
        std::optional<QRect> r;
        if (g && t)
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        free(g);
        free(t);
        return r;
    }

    // Moves the window's frame as a person dragging it would, through the
    // window manager (as a pager asks it to).
    void moveFrame(xcb_window_t w, QPoint corner)
    {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = m_moveResize;
        // North-west gravity (the point is the frame's corner), x and y
        // given, asked for by a pager on behalf of the user.
        ev.data.data32[0] = XCB_GRAVITY_NORTH_WEST | (1u << 8) | (1u << 9) | (2u << 12);
        ev.data.data32[1] = quint32(corner.x());
        ev.data.data32[2] = quint32(corner.y());
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
        xcb_flush(m_c);
    }

    // Waits for anything from the server, at most ms milliseconds, and
    // drops what came (the test asks for what it wants to know).
    void waitForServer(int ms)
    {
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        poll(&p, 1, ms);
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c))
            free(e);
    }

    // The window manager frames windows: a window mapped now comes back
    // framed, with its extents published.  A manager that has just
    // announced itself may still drop a window mapped while it sets up, so
    // another is mapped every little while until one is framed.
    bool managerFrames()
    {
        std::vector<xcb_window_t> probes;
        const QDeadlineTimer patience(Patience);
        bool framed = false;
        while (!framed && !patience.hasExpired()) {
            const xcb_window_t w = xcb_generate_id(m_c);
            xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, 10, 10, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_map_window(m_c, w);
            xcb_flush(m_c);
            probes.push_back(w);
            const QDeadlineTimer another(200);
            while (!framed && !another.hasExpired()) {
                for (xcb_window_t p : probes)
                    framed = framed || frame(p).has_value();
                if (!framed)
                    waitForServer(20);
            }
        }
        for (xcb_window_t p : probes)
            xcb_destroy_window(m_c, p);
        xcb_flush(m_c);
        return framed;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, quint16(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    }
    std::vector<quint32> property(xcb_window_t w, xcb_atom_t name)
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, w, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 16), nullptr);
        std::vector<quint32> values;
        if (r && r->format == 32) {
            const auto *v = static_cast<const quint32 *>(xcb_get_property_value(r));
            values.assign(v, v + xcb_get_property_value_length(r) / 4);
        }
        free(r);
        return values;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_probe = 0;
    xcb_atom_t m_supportingCheck = 0, m_frameExtents = 0, m_requestFrameExtents = 0, m_moveResize = 0, m_wmState = 0;
};

XServer *g_x = nullptr;

// Starts an X server on a display number it picks itself (so parallel runs
// never meet) and returns that display's name; empty if it did not start.
std::string startXServer(Child &server)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return {};
    const std::string xvfb = qEnvironmentVariable("BRINDLE_XVFB", QStringLiteral("/usr/bin/Xvfb")).toStdString();
    const bool started = server.start(
        {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, fds[1]);
    close(fds[1]);
    std::string number;
    char ch = 0;
    // The server writes its display number once it takes connections; the
    // pipe closes without it if the server dies.
    while (started) {
        const ssize_t n = read(fds[0], &ch, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != 1 || ch == '\n')
            break;
        number += ch;
    }
    close(fds[0]);
    return number.empty() ? std::string() : ':' + number;
}

// Until the window manager has framed the dialog and neither it nor Qt
// moves it any more: Qt's idea of the frame agrees with the server's, and
// still does after the manager has dealt with everything asked before.
QRect settled(QWidget &w)
{
    const auto pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    const QDeadlineTimer patience(Patience);
    std::optional<QRect> last;
    while (!patience.hasExpired()) {
        pump();
        const std::optional<QRect> now = g_x->frame(xcb_window_t(w.winId()));
        const bool agreed = now && w.frameGeometry() == *now && w.geometry() == g_x->client(xcb_window_t(w.winId()));
        if (agreed && last == now)
            return *now;
        last = agreed ? now : std::nullopt;
        if (agreed)
            g_x->fence(pump);
        else
            g_x->waitForServer(20);
    }
    ADD_FAILURE() << "the window manager did not frame the dialog";
    return {};
}

// One opening of a placement-keeping dialog: shown, left where it stands
// or moved by the user, closed.  Gives the frame as it was when closed
// (and the inside's size).
QRect openAndClose(std::optional<QPoint> userMovesTo = std::nullopt, QSize *inside = nullptr)
{
    TForm_predek d(nullptr, QStringLiteral("Placement"));
    d.setWindowTitle(QStringLiteral("Umístění"));
    d.resize(320, 200);
    d.show();
    QRect frame = settled(d);
    if (userMovesTo) {
        g_x->moveFrame(xcb_window_t(d.winId()), *userMovesTo);
        const QDeadlineTimer patience(Patience);
        while (frame.topLeft() != *userMovesTo && !patience.hasExpired())
            frame = settled(d);
    }
    if (inside)
        *inside = d.size();
    d.reject();
    return frame;
}

void writePlace(QPoint corner, QSize inside)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mallow"),
                       QStringLiteral("brindle2"));
    settings.beginGroup(QStringLiteral("Desktop/Forms/Placement"));
    settings.setValue(QStringLiteral("Left"), corner.x());
    settings.setValue(QStringLiteral("Top"), corner.y());
    settings.setValue(QStringLiteral("Width"), inside.width());
    settings.setValue(QStringLiteral("Height"), inside.height());
}

TEST(DialogPlacement, ADialogOpensWhereItWasClosedEveryTime)
{
    SettingsSandbox box;
    // Where the window manager first put it.
    const QRect first = openAndClose();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(openAndClose(), first);
    }
    // Moved by the user, it keeps the new place.
    const QPoint moved(first.x() + 137, first.y() - 91);
    EXPECT_EQ(openAndClose(moved).topLeft(), moved);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(openAndClose(), QRect(moved, first.size()));
    }
    // A place saved by an earlier release (the frame's corner and the inside
    // size, as ever) is taken as it is.
    writePlace({300, 200}, {400, 250});
    const QRect written = openAndClose();
    EXPECT_EQ(written.topLeft(), QPoint(300, 200));
    EXPECT_EQ(openAndClose(), written);
}

TEST(DialogPlacement, ASavedPlaceComesBackWholeOnAScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        QPoint corner;
        QSize inside;
    } cases[] = {
        {"past the right edge", {screen.right() - 100, 100}, {320, 200}},
        {"above the top", {100, screen.top() - 150}, {320, 200}},
        {"past the left edge", {screen.left() - 250, 300}, {320, 200}},
        {"past the bottom left corner", {screen.left() - 200, screen.bottom() - 50}, {320, 200}},
        {"wholly off", {screen.right() + 2000, screen.bottom() + 2000}, {320, 200}},
        {"larger than the screen", {-50, -50}, {screen.width() + 400, screen.height() + 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsSandbox box;
        writePlace(c.corner, c.inside);
        QSize inside;
        const QRect frame = openAndClose(std::nullopt, &inside);
        bool whole = false;
        for (const QScreen *s : QGuiApplication::screens())
            whole = whole || s->availableGeometry().contains(frame);
        EXPECT_TRUE(whole) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Shrunk only when it could not be whole otherwise.
        if (c.inside.width() < screen.width()) {
            EXPECT_EQ(inside, c.inside);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Child xvfb, manager;
    const std::string display = startXServer(xvfb);
    if (display.empty()) {
        fprintf(stderr, "the X server did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    XServer x;
    if (!x.connect(display.c_str())) {
        fprintf(stderr, "no connection to the X server %s\n", display.c_str());
        return 1;
    }
    const std::string wm =
        qEnvironmentVariable("BRINDLE_WINDOW_MANAGER", QStringLiteral("/usr/bin/openbox")).toStdString();
    if (!manager.start({wm, "--sm-disable"})) {
        fprintf(stderr, "the window manager did not start\n");
        return 1;
    }
    // The manager takes the screen some time after it started: until it
    // announces itself and frames a window mapped then, no dialog is shown.
    const QDeadlineTimer patience(Patience);
    while (!x.managerAnnounced() && manager.running() && !patience.hasExpired())
        x.waitForServer(20);
    if (!x.managerAnnounced() || !x.managerFrames()) {
        fprintf(stderr, "the window manager did not take the screen\n");
        return 1;
    }
    g_x = &x;
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
