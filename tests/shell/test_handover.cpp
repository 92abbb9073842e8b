// The single-instance hand-over: a server and its senders in one process
// (the senders block, so they run on threads of their own).

#include "sandbox.h"
#include "shell/handover.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QtEndian>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <linux/sockios.h>
#include <thread>
#include <vector>

namespace {

// Runs `work` on a thread while this thread serves events, until the work is
// done and `until` holds (or half a minute has passed: a loaded machine
// can be slow, and a passing run ends as soon as both hold).
void serveUntil(const std::function<bool()> &until)
{
    QDeadlineTimer deadline(30000);
    while (!until() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void serveWhile(const std::function<void()> &work, const std::function<bool()> &until = [] { return true; })
{
    std::atomic<bool> done{false};
    std::thread t([&] {
        work();
        done = true;
    });
    serveUntil([&] { return done && until(); });
    t.join();
    // let queued deliveries through
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Receiver
{
    THandOverServer server;
    QStringList received;
    explicit Receiver(const QString &name)
    {
        QObject::connect(&server, &THandOverServer::fileReceived, [this](const QString &p) { received << p; });
        EXPECT_TRUE(server.Listen(name));
    }
};

void sendRaw(const QString &name, const QByteArray &bytes)
{
    QLocalSocket s;
    s.connectToServer(name);
    if (!s.waitForConnected(2000))
        return;
    s.write(bytes);
    s.waitForBytesWritten(2000);
    s.waitForReadyRead(500);
}

QByteArray header(quint32 magic, quint32 length)
{
    QByteArray h(8, '\0');
    qToBigEndian<quint32>(magic, h.data());
    qToBigEndian<quint32>(length, h.data() + 4);
    return h;
}

// Serves events until the peer of socket `fd` has taken every byte sent to
// it (the kernel's count of unread bytes on our side is zero).
bool serveUntilPeerHasRead(int fd)
{
    QDeadlineTimer deadline(30000);
    for (;;) {
        int unread = 0;
        if (::ioctl(fd, SIOCOUTQ, &unread) != 0)
            return false;
        if (unread == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace

TEST(HandOver, AWholePathWithCzechLettersAndSpacesArrives)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/h1");
    Receiver r(name);
    const QString path = QStringLiteral("/home/uživatel/Datové modely/Účetnictví ") + QString(300, QLatin1Char('x'))
                         + QStringLiteral(".dm2");
    THandOverResult result = THandOverResult::Failed;
    serveWhile([&] { result = SendToRunningInstance(name, path); }, [&] { return !r.received.isEmpty(); });
    EXPECT_EQ(result, THandOverResult::Delivered);
    EXPECT_EQ(r.received, QStringList{path});
}

TEST(HandOver, MessagesThatAreNotHandOversAreIgnored)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/h2");
    Receiver r(name);
    const QByteArray path = QByteArray("/tmp/a.dm2");
    const QByteArray cases[] = {
        header(665, quint32(path.size())) + path,                  // not 666
        header(0, quint32(path.size())) + path,
        header(666, quint32(kHandOverMaxPath + 1)) + path,        // longer than any path
        header(666, 0),                                           // no path
        header(666, 9) + QByteArray("/a\0b.dm2x", 9),             // a NUL inside
        header(666, 4) + QByteArray("\xff\xfe\x41\x42"),          // not UTF-8
        header(666, quint32(path.size()) + 5) + path,             // shorter than announced
        QByteArray("666 /tmp/a.dm2"),                             // text, not the message
    };
    for (const QByteArray &bytes : cases)
        serveWhile([&] { sendRaw(name, bytes); });
    EXPECT_TRUE(r.received.isEmpty()) << qPrintable(r.received.join(QLatin1Char('|')));
    // The server still takes a proper message afterwards.
    serveWhile([&] { sendRaw(name, EncodeHandOver(QStringLiteral("/tmp/ok.dm2"))); },
               [&] { return !r.received.isEmpty(); });
    EXPECT_EQ(r.received, QStringList{QStringLiteral("/tmp/ok.dm2")});
}

// A message may reach the running instance in pieces; each piece here is
// read by the server before the next one is sent.
TEST(HandOver, AMessageThatArrivesInPiecesIsTakenWhole)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/pieces");
    Receiver r(name);
    const QString path = QStringLiteral("/home/uživatel/modely/sklad.dm2");
    const QByteArray msg = EncodeHandOver(path);
    const int whole = int(msg.size());
    // where the message is cut
    const std::vector<std::vector<int>> cuts = {
        {1}, {4}, {7}, {8}, {9}, {whole - 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 10, 20},
    };
    for (const std::vector<int> &cut : cuts) {
        r.received.clear();
        QLocalSocket sender;
        sender.connectToServer(name);
        ASSERT_TRUE(sender.waitForConnected(30000));
        int from = 0;
        for (int to : cut) {
            sender.write(msg.mid(from, to - from));
            ASSERT_TRUE(sender.waitForBytesWritten(30000));
            ASSERT_TRUE(serveUntilPeerHasRead(int(sender.socketDescriptor()))) << "cut at " << to;
            EXPECT_TRUE(r.received.isEmpty()) << "taken after " << to << " bytes";
            from = to;
        }
        sender.write(msg.mid(from));
        QDeadlineTimer deadline(30000);
        while ((sender.bytesAvailable() < 1 || r.received.isEmpty()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(sender.read(1), QByteArray(1, char(0x06))) << "last cut at " << from;
        EXPECT_EQ(r.received, QStringList{path}) << "last cut at " << from;
    }
}

// A sender that stopped waiting for the answer opens the file itself; the
// running instance, reading the message only then, must not open it too.
TEST(HandOver, APathWhoseSenderGaveUpIsNotOpenedTwice)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/late");
    Receiver r(name);
    QLocalSocket late;
    late.connectToServer(name);
    ASSERT_TRUE(late.waitForConnected(30000));
    late.write(EncodeHandOver(QStringLiteral("/home/u/late.dm2")));
    ASSERT_TRUE(late.waitForBytesWritten(30000));
    // Takes no answer any more, as a sender past its time.  Our socket sees
    // its own end of reading and closes; a copy of it tells when the running
    // instance has read the message.
    const int copy = ::dup(int(late.socketDescriptor()));
    ASSERT_GE(copy, 0);
    ASSERT_EQ(::shutdown(copy, SHUT_RD), 0);
    const bool read = serveUntilPeerHasRead(copy);
    ::close(copy);
    ASSERT_TRUE(read);
    // A proper hand-over afterwards comes after anything the late one caused.
    THandOverResult result = THandOverResult::Failed;
    serveWhile([&] { result = SendToRunningInstance(name, QStringLiteral("/home/u/next.dm2"), 30000); },
               [&] { return !r.received.isEmpty(); });
    EXPECT_EQ(result, THandOverResult::Delivered);
    EXPECT_EQ(r.received, QStringList{QStringLiteral("/home/u/next.dm2")});
}

TEST(HandOver, WithoutARunningInstanceNothingIsSent)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/nobody");
    EXPECT_EQ(SendToRunningInstance(name, QStringLiteral("/tmp/a.dm2"), 200), THandOverResult::NoInstance);
}

TEST(HandOver, ASocketLeftByACrashedRunIsTakenOverButALiveOneIsNot)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/h3");
    SettingsSandbox::write(name, ""); // a stale file where the socket should be
    {
        THandOverServer first;
        EXPECT_TRUE(first.Listen(name));
        THandOverServer second;
        EXPECT_FALSE(second.Listen(name));
    }
}

TEST(HandOver, ASecondStartHandsOverOnlyWithTheSettingOn)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/h4");
    Receiver r(name);
    const QString file = box.root() + QStringLiteral("/model.dm2");
    struct Case
    {
        const char *ini;
        QStringList args;
        bool ends;
        QStringList received;
    };
    const Case cases[] = {
        {"", {file}, false, {}},
        {"[config]\ndesktop\\OneInstance=0\n", {file}, false, {}},
        {"[config]\nDESKTOP\\oneinstance=1\n", {file}, true, {file}},
        {"[config]\ndesktop\\OneInstance=1\n", {}, true, {}},                        // nothing to hand over
        {"[config]\ndesktop\\OneInstance=1\n", {QStringLiteral("-Embedding")}, false, {}}, // automation
        {"[config]\ndesktop\\OneInstance=1\n", {QStringLiteral("/P"), file}, false, {}},  // prints itself
    };
    for (const Case &c : cases) {
        box.writeUser(c.ini);
        r.received.clear();
        bool ends = !c.ends;
        serveWhile([&] { ends = ForwardToRunningInstance(c.args, name); },
                   [&] { return c.received.isEmpty() || !r.received.isEmpty(); });
        EXPECT_EQ(ends, c.ends) << c.ini << qPrintable(c.args.join(QLatin1Char(' ')));
        EXPECT_EQ(r.received, c.received) << c.ini;
    }
}

// Two starts at one moment: the earlier one is still deciding (it holds the
// start-up lock, finds nobody and is about to listen) when the later one
// starts.  The later one must wait and hand over, not run as a second first.
TEST(HandOver, OfTwoStartsAtOneMomentTheLaterHandsOverToTheEarlier)
{
    SettingsSandbox box;
    box.writeUser("[config]\ndesktop\\OneInstance=1\n");
    const QString name = box.root() + QStringLiteral("/runtime/both");
    const QString file = box.root() + QStringLiteral("/later.dm2");
    QLockFile earlier(HandOverLockName(name));
    ASSERT_TRUE(earlier.tryLock(30000));
    // The later start, finding the lock taken, reads who holds it: that
    // opening of the lock file tells that it waits.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(HandOverLockName(name)).constData(), IN_OPEN), 0);
    std::atomic<bool> done{false};
    bool ends = false;
    std::thread later([&] {
        THandOverServer own;
        ends = HandOverOrListen({file}, name, own);
        done = true;
    });
    pollfd opened{watch, POLLIN, 0};
    const bool waits = ::poll(&opened, 1, 30000) == 1;
    ::close(watch);
    EXPECT_TRUE(waits) << "the later start did not wait for the earlier one";
    Receiver r(name);
    earlier.unlock();
    serveUntil([&] { return done && !r.received.isEmpty(); });
    later.join();
    EXPECT_TRUE(ends);
    EXPECT_EQ(r.received, QStringList{file});
}

// The first start listens before its window exists; what arrives meanwhile
// is answered and waits, in order, for the window.
TEST(HandOver, FilesThatArriveBeforeTheWindowWaitForIt)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/held");
    THandOverServer server;
    server.Hold();
    QStringList received;
    ASSERT_FALSE(HandOverOrListen({}, name, server)); // nobody to hand over to: listens
    const QStringList paths = {QStringLiteral("/home/u/first.dm2"), QStringLiteral("/home/u/second.dm2")};
    for (const QString &path : paths) {
        THandOverResult result = THandOverResult::Failed;
        serveWhile([&] { result = SendToRunningInstance(name, path, 30000); });
        EXPECT_EQ(result, THandOverResult::Delivered) << qPrintable(path);
    }
    QObject::connect(&server, &THandOverServer::fileReceived, [&](const QString &p) { received << p; });
    serveWhile([] {}); // nothing is handed on while held
    EXPECT_TRUE(received.isEmpty());
    server.Release();
    serveUntil([&] { return received.size() >= paths.size(); });
    EXPECT_EQ(received, paths);
}

TEST(HandOver, ARelativeNameIsHandedOverAsAFullPath)
{
    SettingsSandbox box;
    box.writeUser("[config]\ndesktop\\OneInstance=1\n");
    const QString name = box.root() + QStringLiteral("/runtime/h5");
    Receiver r(name);
    const QString old = QDir::currentPath();
    QDir::setCurrent(box.root());
    bool ends = false;
    serveWhile([&] { ends = ForwardToRunningInstance({QStringLiteral("modely/a.dm2")}, name); },
               [&] { return !r.received.isEmpty(); });
    QDir::setCurrent(old);
    EXPECT_TRUE(ends);
    EXPECT_EQ(r.received, QStringList{QDir(box.root()).absoluteFilePath(QStringLiteral("modely/a.dm2"))});
}

TEST(HandOver, TheSocketIsReadableByTheUserOnly)
{
    SettingsSandbox box;
    const QString name = box.root() + QStringLiteral("/runtime/h6");
    THandOverServer server;
    ASSERT_TRUE(server.Listen(name));
    const QFile::Permissions perms = QFileInfo(server.FullServerName()).permissions();
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}
