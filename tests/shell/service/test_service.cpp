// The program started for automation on a private bus, as a client's call
// starts it, driven by callers that a careless script or another user on
// the machine could be: a same-user caller sending far more than any
// member takes, a caller running as another user, and the end of the bus.
// Every wait has a generous limit that only keeps a broken program from
// stalling the run; nothing here is timed.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int kSafetyMs = 300000;
const QString kService = QStringLiteral("net.brindle2.Brindle");

// Runs the event loop until done() holds or the safety limit passes;
// whether it holds.
bool WaitFor(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(20);
    QTimer::singleShot(kSafetyMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// A bus of the test's own, and the program serving on it.  With otherUsers
// the bus lets every user of the machine connect (as a shared or forwarded
// bus would), through a socket anybody may open.
class TProgramOnBus
{
public:
    // settings: the user's settings file of the program, when it has one.
    explicit TProgramOnBus(bool otherUsers = false, const QByteArray &settings = {})
    {
        if (!settings.isEmpty()) {
            QDir().mkpath(m_home.filePath(QStringLiteral("config/mallow")));
            QFile file(m_home.filePath(QStringLiteral("config/mallow/brindle2.ini")));
            if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
                return;
        }
        QDir().mkpath(m_home.filePath(QStringLiteral("runtime")));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                             | QFileDevice::ExeOwner);
        QStringList daemonArgs{QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")};
        if (otherUsers) {
            const QString socketDir = m_bus.filePath(QStringLiteral("socket"));
            QDir().mkpath(socketDir);
            const QString config = m_bus.filePath(QStringLiteral("bus.conf"));
            QFile file(config);
            if (!file.open(QIODevice::WriteOnly))
                return;
            file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                      "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=%1</listen>\n"
                                      "  <auth>EXTERNAL</auth>\n"
                                      "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
                                      "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                      "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
                           .arg(socketDir)
                           .toUtf8());
            file.close();
            daemonArgs << QStringLiteral("--config-file=") + config;
        } else {
            daemonArgs << QStringLiteral("--session");
        }
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            Why = "dbus-daemon is not installed";
            return;
        }
        m_daemon.start(daemon, daemonArgs);
        if (!m_daemon.waitForStarted(kSafetyMs))
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(kSafetyMs)) {
        }
        Address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
        if (otherUsers)
            openToEveryone();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), Address);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("runtime")));
        Program.setProcessEnvironment(env);
        Program.setProcessChannelMode(QProcess::SeparateChannels);
        QDBusConnection client = Connect();
        QDBusServiceWatcher watcher(kService, client, QDBusServiceWatcher::WatchForRegistration);
        Program.start(QStringLiteral(BRINDLE_PROGRAM), {QStringLiteral("-embedding")});
        Running = Program.waitForStarted(kSafetyMs)
                  && WaitFor([&] { return client.interface()->isServiceRegistered(kService).value()
                                          || Program.state() != QProcess::Running; })
                  && Program.state() == QProcess::Running;
        if (!Running)
            Why = "the program did not take its name on the bus: " + Program.readAllStandardError().toStdString();
    }
    ~TProgramOnBus()
    {
        for (const QString &name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished(kSafetyMs);
        }
        EndBus();
    }
    TProgramOnBus(const TProgramOnBus &) = delete;
    TProgramOnBus &operator=(const TProgramOnBus &) = delete;

    // A new client connection, each with a name of its own.
    QDBusConnection Connect()
    {
        m_connections << QUuid::createUuid().toString(QUuid::WithoutBraces);
        return QDBusConnection::connectToBus(Address, m_connections.last());
    }

    // One call, answered while this thread goes on serving its events.
    QDBusMessage Call(QDBusConnection &client, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, method);
        m.setArguments(args);
        QDBusPendingCall pending = client.asyncCall(m, kSafetyMs);
        QDBusPendingCallWatcher watcher(pending);
        WaitFor([&] { return watcher.isFinished(); });
        return pending.reply();
    }
    QDBusMessage Command(QDBusConnection &client, const QString &method, const QVariantList &args = {})
    {
        return Call(client, QStringLiteral("/Command2"), QStringLiteral("net.brindle2.Command2"), method, args);
    }

    void EndBus()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.kill();
        m_daemon.waitForFinished(kSafetyMs);
    }

    QString HomeFile(const QString &name) const { return m_home.filePath(name); }
    QString HandOverSocket() const { return m_home.filePath(QStringLiteral("runtime/brindle2-handover")); }

    // The program's log so far, kept.
    QString Log()
    {
        m_log += QString::fromLocal8Bit(Program.readAllStandardError());
        return m_log;
    }

    QString Address;
    QProcess Program;
    bool Running = false;
    std::string Why;

private:
    // The bus folder and socket open to every user: this test plays the
    // other user with a client of its own.
    void openToEveryone()
    {
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                         | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QFile::setPermissions(m_bus.path(), all);
        QFile::setPermissions(m_bus.filePath(QStringLiteral("socket")), all);
        const QString path = Address.section(QStringLiteral("path="), 1).section(QLatin1Char(','), 0, 0);
        if (!path.isEmpty())
            QFile::setPermissions(path, all);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_bus;
    QProcess m_daemon;
    QStringList m_connections;
    QString m_log;
};

QString ErrorOf(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() + QLatin1Char(' ') + reply.errorMessage()
                                                      : QStringLiteral("(no error)");
}

QVariant ValueOf(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QStringLiteral("ERROR ") + reply.errorMessage();
    return reply.arguments().constFirst();
}

} // namespace

// One call of 100 MB from a client of our own user: it is refused as too
// large, and the service answers the next caller as it did before.
TEST(ProgramService, AHugeArgumentIsRefusedAndTheServiceStaysOpen)
{
    TProgramOnBus program;
    ASSERT_TRUE(program.Running) << program.Why;
    {
        QDBusConnection careless = program.Connect();
        const QString huge(100 * 1000 * 1000, QLatin1Char('x'));
        const QDBusMessage reply = program.Command(careless, QStringLiteral("LoadFromFile"), {huge});
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded")) << ErrorOf(reply).left(300).toStdString();
        EXPECT_FALSE(reply.errorMessage().contains(QStringLiteral("jiným uživatelem")));
    }
    QDBusConnection next = program.Connect();
    EXPECT_EQ(ValueOf(program.Command(next, QStringLiteral("ModelCount"))), QVariant(0));
    // Within the limit, the same member does its work.
    const QString missing = program.HomeFile(QStringLiteral("missing.dm2"));
    EXPECT_EQ(ErrorOf(program.Command(next, QStringLiteral("LoadFromFile"), {missing})),
              QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs Soubor %1 neexistuje.").arg(missing));
    EXPECT_FALSE(program.Log().contains(QStringLiteral("QSocketNotifier"))) << program.Log().toStdString();
}

// A caller running as another user reaches the bus, not the models.
TEST(ProgramService, CallsOfAnotherUserAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "playing another user needs root";
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    if (setpriv.isEmpty() || gdbus.isEmpty())
        GTEST_SKIP() << "setpriv or gdbus is not installed";
    TProgramOnBus program(true);
    ASSERT_TRUE(program.Running) << program.Why;

    QProcess other;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    other.setProcessEnvironment(env);
    other.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                          gdbus, QStringLiteral("call"), QStringLiteral("--address"), program.Address,
                          QStringLiteral("--dest"), kService, QStringLiteral("--object-path"), QStringLiteral("/Command2"),
                          QStringLiteral("--method"), QStringLiteral("net.brindle2.Command2.ModelCount")});
    ASSERT_TRUE(other.waitForStarted(kSafetyMs));
    WaitFor([&] { return other.state() == QProcess::NotRunning; });
    const QString said = QString::fromLocal8Bit(other.readAllStandardError() + other.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("AccessDenied"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("jiným uživatelem"))) << said.toStdString();

    // The program's own user is still served.
    QDBusConnection own = program.Connect();
    EXPECT_EQ(ValueOf(program.Command(own, QStringLiteral("ModelCount"))), QVariant(0));
}

// Started by a client, the program ends with its bus: nobody can reach it
// any more.  It leaves nothing behind (the hand-over socket goes with it).
TEST(ProgramService, TheProgramEndsWithItsBus)
{
    TProgramOnBus program;
    ASSERT_TRUE(program.Running) << program.Why;
    EXPECT_TRUE(QFile::exists(program.HandOverSocket()));
    QDBusConnection client = program.Connect();
    const QString model = program.HomeFile(QStringLiteral("sqlite.dm2"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/sqlite.dm2"), model));
    EXPECT_TRUE(ValueOf(program.Command(client, QStringLiteral("LoadFromFile"), {model})).value<QDBusObjectPath>().path().startsWith(
        QStringLiteral("/Models/")));

    program.EndBus();
    ASSERT_TRUE(WaitFor([&] { return program.Program.state() == QProcess::NotRunning; })) << program.Log().toStdString();
    EXPECT_EQ(program.Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.Program.exitCode(), 0) << program.Log().toStdString();
    EXPECT_FALSE(QFile::exists(program.HandOverSocket()));
}

// With a model holding unsaved changes the program neither throws them away
// nor waits for an answer nobody can give: it keeps the model and goes on
// as a run of the user's own, which a second start still reaches (the user
// asked for one copy of the program).
TEST(ProgramService, UnsavedModelsStayWhenTheBusEnds)
{
    TProgramOnBus program(false, "[config]\ndesktop\\oneinstance=1\n");
    ASSERT_TRUE(program.Running) << program.Why;
    QDBusConnection client = program.Connect();
    const QString model = program.HomeFile(QStringLiteral("sqlite.dm2"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/sqlite.dm2"), model));
    const QString path = ValueOf(program.Command(client, QStringLiteral("LoadFromFile"), {model})).value<QDBusObjectPath>().path();
    ASSERT_TRUE(path.startsWith(QStringLiteral("/Models/"))) << path.toStdString();
    EXPECT_EQ(program.Call(client, path, QStringLiteral("net.brindle2.Model"), QStringLiteral("SetAuthor"), {QStringLiteral("Eva")}).type(),
              QDBusMessage::ReplyMessage);

    program.EndBus();
    ASSERT_TRUE(WaitFor([&] {
        return program.Log().contains(QStringLiteral("neuložené modely zůstávají otevřené"))
               || program.Program.state() == QProcess::NotRunning;
    })) << program.Log().toStdString();
    EXPECT_TRUE(program.Log().contains(model)) << program.Log().toStdString();
    ASSERT_EQ(program.Program.state(), QProcess::Running) << program.Log().toStdString();

    // A second start hands its file over to the running program and ends.
    const QString another = program.HomeFile(QStringLiteral("another.dm2"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/sqlite.dm2"), another));
    QProcess second;
    second.setProcessEnvironment(program.Program.processEnvironment());
    second.start(QStringLiteral(BRINDLE_PROGRAM), {another});
    ASSERT_TRUE(second.waitForStarted(kSafetyMs));
    ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(program.Program.state(), QProcess::Running);
}
