// The automation server on a private session bus of the test's own: a
// client in this process and one in another (gdbus) open, inspect and
// close models, and are refused what would wait for a user.
#include "../document/docmodel_fixture.h"

#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_razitko.h"
#include "shell/automation.h"
#include "shell/automation_calls.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QDBusArgument>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A private bus: dbus-daemon prints its address once it listens.
class PrivateBus
{
public:
    // Leaves Address empty when dbus-daemon is not found or does not start. The fixture reads an
    // empty Address as having no bus and registers no server.
    PrivateBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without forking, the process started here is the daemon itself, so the kill in the
        // destructor reaches it. The address goes to descriptor 1, the standard output that is
        // read below.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(30000))
            return;
        // Output may arrive in pieces, so this waits until a whole line is there. It also ends
        // when nothing comes for 30 seconds or the daemon exits, and readLine then gives whatever
        // came, possibly nothing.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
        }
        Address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        // Qt keeps connections by name for the whole process. If a name stayed registered, the
        // next test asking for "automation-server" would get the old connection to a daemon
        // already killed.
        for (const QString &name : std::as_const(m_names))
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(30000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // The name must be new within a test: for a name already in use Qt hands back the existing
    // connection instead of opening another. Each name is noted so that the destructor can drop
    // it.
    QDBusConnection Connect(const QString &name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(Address, name);
    }

    // Empty as long as there is no running bus; otherwise the address that clients, including
    // gdbus, connect to.
    QString Address;

private:
    QProcess m_daemon;
    QStringList m_names;
};

// The windows of the test: models made in memory, a file "loads" as a new
// model named after it; a file named "broken" fails as a reader would.
class TestAutomationHost : public IAutomationHost, public TDocFixture
{
public:
    TModel *LoadModel(const QString &fileName) override
    {
        // Reports through the prompt and returns null, the two things a failed load consists of
        // here. The tests expect this very text back as the error of the client's call.
        if (fileName.endsWith(QLatin1String("broken.dm2"))) {
            ShowErrorMessage(QStringLiteral("Soubor %1 není model").arg(fileName));
            return nullptr;
        }
        auto model = NewModel();
        model->FileName = fileName;
        // The base name has neither folder nor suffix: ".../sales.dm2" gives "sales", which a
        // client then reads as ModelName.
        model->TitleBlock.ModelName = QFileInfo(fileName).baseName();
        // Three entities, "Entita 0" to "Entita 2", at indexes 0 to 2. The expected counts, names
        // and range messages of the tests rest on this.
        for (int i = 0; i < 3; ++i)
            build::Entity(*model, QStringLiteral("T%1").arg(i))->SetName(QStringLiteral("Entita %1").arg(i));
        // Cleared after the entities are built, so that a loaded model starts unchanged. Tests
        // check the flag before they make a change of their own.
        model->Changed = false;
        models.push_back(std::move(model));
        // The host keeps ownership. The pointer stays good when the vector grows, because only the
        // unique_ptr moves and not the model.
        return models.back().get();
    }
    // Gives the models in the order they were loaded, as pointers that hold only until CloseModel
    // destroys the model.
    QList<TModel *> Models() const override
    {
        QList<TModel *> out;
        for (const auto &m : models)
            out << m.get();
        return out;
    }
    // Erasing the entry destroys the model, so pointers to it are dead afterwards. A pointer that
    // is not in the list erases nothing.
    void CloseModel(TModel *model) override
    {
        std::erase_if(models, [model](const std::unique_ptr<TModel> &m) { return m.get() == model; });
    }
    // The window commands only note their names in calls, so a test can check which ones arrived
    // and in what order.
    void ShowMain() override { calls << QStringLiteral("show"); }
    void HideMain() override { calls << QStringLiteral("hide"); }
    void TileWindows() override { calls << QStringLiteral("tile"); }
    void CascadeWindows() override { calls << QStringLiteral("cascade"); }
    void ExitProgram() override { calls << QStringLiteral("exit"); }

    std::vector<std::unique_ptr<TModel>> models;
    QStringList calls;
};

// Sets up a bus, a host and a registered server for each test, all served by the test's own
// thread. Clients therefore must not block this thread: they either use call(), which runs an
// event loop, or run in a thread of their own.
class Automation : public ::testing::Test
{
public:
    Automation()
    {
        // Without a bus nothing is registered and the test body still runs, so each test first
        // asserts registered.
        if (bus.Address.isEmpty())
            return;
        server = std::make_unique<TCommand2>(host, bus.Connect(QStringLiteral("automation-server")));
        QString error;
        registered = server->Register(&error);
        EXPECT_TRUE(registered) << error.toStdString();
        // The files stay empty because the host does not read them. They only have to exist, since
        // a path with no file is answered with an error of its own.
        for (const QString &f : {QStringLiteral("sales.dm2"), QStringLiteral("broken.dm2")}) {
            QFile file(dir.filePath(f));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // One call from a client connection, answered while this thread serves
    // the server: waits for the reply itself.
    QDBusMessage call(QDBusConnection &client, const QString &path, const QString &interface, const QString &method,
                      const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kAutomationService), path, interface, method);
        m.setArguments(args);
        // Sent asynchronously because the server answers in this same thread. A blocking call
        // would stop the thread that has to produce the reply and end in a timeout.
        QDBusPendingCall pending = client.asyncCall(m, 60000);
        QDBusPendingCallWatcher watcher(pending);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // The loop serves the bus until the reply is in, and is skipped if it already is. After 60
        // seconds Qt finishes the call with an error reply, so the wait ends in any case.
        if (!watcher.isFinished())
            loop.exec();
        return pending.reply();
    }
    QDBusMessage command(QDBusConnection &client, const QString &method, const QVariantList &args = {})
    {
        return call(client, QString::fromLatin1(kAutomationPath), QStringLiteral("net.brindle2.Command2"), method, args);
    }
    QDBusMessage model(QDBusConnection &client, const QString &path, const QString &method, const QVariantList &args = {})
    {
        return call(client, path, QStringLiteral("net.brindle2.Model"), method, args);
    }
    // Reduces a reply to one comparable value: the first argument, taken out of its variant, with
    // an object path turned into text. An error becomes "ERROR " plus its message, so that one
    // table can hold results and errors alike. A reply without arguments also comes out as "ERROR
    // ".
    static QVariant value(const QDBusMessage &reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QStringLiteral("ERROR ") + reply.errorMessage();
        QVariant v = reply.arguments().constFirst();
        // The late-bound methods wrap their result in a D-Bus variant; it is opened first because
        // the value inside may be an object path.
        if (v.canConvert<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        if (v.canConvert<QDBusObjectPath>())
            return v.value<QDBusObjectPath>().path();
        return v;
    }
    // The fixed text for success keeps a call that worked apart from an error whose message is
    // empty.
    static QString error(const QDBusMessage &reply)
    {
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage() : QStringLiteral("(no error)");
    }

    // Members are destroyed in reverse order, so the server goes before the host it was built on
    // and the bus it is connected to. Keep the bus first and the server after the host.
    PrivateBus bus;
    TestAutomationHost host;
    std::unique_ptr<TCommand2> server;
    // False both when there is no bus and when Register failed; in the second case the constructor
    // has already reported the reason.
    bool registered = false;
    QTemporaryDir dir;
};

} // namespace

TEST_F(Automation, OpenInspectAndCloseModels)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection client = bus.Connect(QStringLiteral("automation-client"));
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(0));
    const QString path = value(command(client, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))})).toString();
    ASSERT_TRUE(path.startsWith(QStringLiteral("/Models/"))) << path.toStdString();
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(1));
    // The index counts open models from 0, and asking for a model again gives the path that
    // loading it gave.
    EXPECT_EQ(value(command(client, QStringLiteral("Model"), {0})).toString(), path);
    // An object path cannot be empty on D-Bus, so "/" stands for no object. An index below zero
    // gives that, while one past the end is an error: with one model open, 1 lies outside 0..0.
    EXPECT_EQ(value(command(client, QStringLiteral("Model"), {-1})).toString(), QStringLiteral("/"));
    EXPECT_EQ(error(command(client, QStringLiteral("Model"), {1})), QStringLiteral("Index 1 mimo rozsah 0..0"));

    // Results are compared as text, so 3 is matched as "3" and false as "false", and errors carry
    // the prefix that value() adds. Positions in a path count from 1: "Entities(1)." has 12
    // characters, and the missing name is reported at character 13.
    const struct
    {
        const char *method;
        QVariantList args;
        QVariant expected;
    } cases[] = {
        {"ModelName", {}, QStringLiteral("sales")},
        {"EntityCount", {}, 3},
        {"Changed", {}, false},
        {"Call", {QStringLiteral("CountEntities"), QVariantList{}}, 3},
        {"Call", {QStringLiteral("ModelName"), QVariantList{}}, QStringLiteral("sales")},
        {"Evaluate", {QStringLiteral("Entities(1).Name")}, QStringLiteral("Entita 1")},
        {"Evaluate", {QStringLiteral(" Entities( 2 ) . Name ")}, QStringLiteral("Entita 2")},
        {"Call", {QStringLiteral("NoSuchMember"), QVariantList{}}, QStringLiteral("ERROR Objekt IModel nezná člen NoSuchMember")},
        {"Evaluate", {QStringLiteral("Entities(1).Name.Length")}, QStringLiteral("ERROR Name není objekt")},
        {"Evaluate", {QStringLiteral("Entities(1).")}, QStringLiteral("ERROR Nesrozumitelná cesta \"Entities(1).\" od znaku 13")},
        {"Evaluate", {QStringLiteral("CountEntities.Name")}, QStringLiteral("ERROR CountEntities není objekt")},
        {"SaveToFile", {QString()}, QStringLiteral("ERROR Neplatný název souboru: \"\"")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(value(model(client, path, QString::fromLatin1(c.method), c.args)).toString(), c.expected.toString())
            << c.method << " " << (c.args.isEmpty() ? std::string() : c.args[0].toString().toStdString());

    // An object of a closed model answers that it is gone.
    command(client, QStringLiteral("ModelClose"), {QVariant::fromValue(QDBusObjectPath(path))});
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(0));
    // Only that the call fails is checked, not its wording.
    const QString gone = error(model(client, path, QStringLiteral("EntityCount")));
    EXPECT_NE(gone, QStringLiteral("(no error)"));
    // Closing what is not open does nothing.
    EXPECT_EQ(command(client, QStringLiteral("ModelClose"), {QVariant::fromValue(QDBusObjectPath(path))}).type(),
              QDBusMessage::ReplyMessage);
}

TEST_F(Automation, WhatWouldWaitForAUserFailsInstead)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection client = bus.Connect(QStringLiteral("automation-client"));
    // No file of this name is created, so the load is refused before the host could make a model.
    const QString missing = dir.filePath(QStringLiteral("gone.dm2"));
    EXPECT_EQ(error(command(client, QStringLiteral("LoadFromFile"), {missing})), QStringLiteral("Soubor %1 neexistuje.").arg(missing));
    // A folder is no file to load and gets the same answer as a missing one.
    EXPECT_EQ(error(command(client, QStringLiteral("LoadModelFromFile"), {dir.path()})), QStringLiteral("Soubor %1 neexistuje.").arg(dir.path()));
    // This file exists, so the call gets as far as the host, whose own message must come back as
    // the error.
    const QString broken = dir.filePath(QStringLiteral("broken.dm2"));
    EXPECT_EQ(error(command(client, QStringLiteral("LoadFromFile"), {broken})), QStringLiteral("Soubor %1 není model").arg(broken));
    // None of the three failed loads has left a model behind.
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(0));

    const QString path = value(command(client, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))})).toString();
    // A write that fails is the call's error, and the program goes on.
    EXPECT_NE(error(model(client, path, QStringLiteral("SaveToFile"), {dir.filePath(QStringLiteral("no/such/folder/x.dm2"))})),
              QStringLiteral("(no error)"));
    // A read-only file: the question becomes the error, and nothing is written.
    const QString locked = dir.filePath(QStringLiteral("locked.dm2"));
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Takes the write permission away after the old content is written, so that saving over the
    // file raises the question.
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    EXPECT_EQ(error(model(client, path, QStringLiteral("SaveToFile"), {locked})),
              QStringLiteral("Soubor \"%1\" je pouze pro čtení.\r\n Opravdu uložit ?").arg(locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The old content shows that the refused save did not even truncate the file.
        EXPECT_EQ(file.readAll(), QByteArray("old"));
    }
    // Where the model would be saved is no saved data: nothing is marked.
    model(client, path, QStringLiteral("SetModelFileName"), {dir.filePath(QStringLiteral("elsewhere.dm2"))});
    EXPECT_EQ(value(model(client, path, QStringLiteral("ModelFileName"))).toString(), dir.filePath(QStringLiteral("elsewhere.dm2")));
    EXPECT_EQ(value(model(client, path, QStringLiteral("Changed"))), QVariant(false));
    // Puts the loaded name back because the refused Exit below names the unsaved model by its
    // file.
    model(client, path, QStringLiteral("SetModelFileName"), {dir.filePath(QStringLiteral("sales.dm2"))});
    // A change made by a client marks the model, and then the exit waits.
    EXPECT_EQ(value(model(client, path, QStringLiteral("Changed"))), QVariant(false));
    model(client, path, QStringLiteral("SetModelName"), {QStringLiteral("Nové jméno")});
    EXPECT_EQ(value(model(client, path, QStringLiteral("Changed"))), QVariant(true));
    // Exit is refused while a model has unsaved changes, and the error lists the file concerned.
    EXPECT_EQ(error(command(client, QStringLiteral("Exit"))),
              QStringLiteral("Neuložené modely: %1").arg(dir.filePath(QStringLiteral("sales.dm2"))));
    // The refused Exit must not have reached the host, nor has any window command so far.
    EXPECT_EQ(host.calls, QStringList());
    // Clears the flag directly, as a save would; otherwise the Exit at the end of the next loop
    // would be refused again.
    host.models.front()->Changed = false;
    for (const char *m : {"Hide", "Show", "Tile", "Cascade", "Exit"})
        EXPECT_EQ(command(client, QString::fromLatin1(m)).type(), QDBusMessage::ReplyMessage) << m;
    // The exit comes after its answer has gone out.
    QEventLoop loop;
    QTimer poll;
    // The reply to Exit arrives before the host is told to exit, so the event loop has to go on
    // running until the entry shows up. If it is there already, the first tick ends the wait.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (host.calls.contains(QStringLiteral("exit")))
            loop.quit();
    });
    poll.start(10);
    // If the exit never comes, the loop ends here and the comparison below fails on the missing
    // entry instead of hanging.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);  // safety net only
    loop.exec();
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("hide"), QStringLiteral("show"), QStringLiteral("tile"),
                                       QStringLiteral("cascade"), QStringLiteral("exit")}));
}

TEST_F(Automation, TwoClientsAtOnceAndOneInAnotherProcess)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection first = bus.Connect(QStringLiteral("automation-first"));
    QDBusConnection second = bus.Connect(QStringLiteral("automation-second"));
    const QString path = value(command(first, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))})).toString();

    // Both clients' calls are in flight before either is answered.
    std::vector<QDBusPendingCall> pending;
    // The client alternates with i % 2 and the entity with i % 3. Call 4, for example, goes out on
    // the first connection and asks for Entities(1).Name, so neighbouring calls expect different
    // names and a swapped answer shows.
    for (int i = 0; i < 20; ++i) {
        QDBusConnection &c = i % 2 ? second : first;
        // The message is built by hand because call() would wait for each reply before the next
        // call could go out.
        QDBusMessage m = QDBusMessage::createMethodCall(QString::fromLatin1(kAutomationService), path,
                                                        QStringLiteral("net.brindle2.Model"), QStringLiteral("Evaluate"));
        m.setArguments({QStringLiteral("Entities(%1).Name").arg(i % 3)});
        pending.push_back(c.asyncCall(m, 60000));
    }
    // Replies are collected in sending order. While one is awaited, later ones may come in too,
    // and those skip their loop.
    for (size_t i = 0; i < pending.size(); ++i) {
        QDBusPendingCallWatcher watcher(pending[i]);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished())
            loop.exec();
        // The expected name is worked out from i again: call 4 must give "Entita 1".
        EXPECT_EQ(value(pending[i].reply()), QVariant(QStringLiteral("Entita %1").arg(i % 3))) << i;
    }

    const QString gdbus = QStandardPaths::findExecutable(QStringLiteral("gdbus"));
    // The two clients in this process have been checked by now, so only the part with a separate
    // process is skipped.
    if (gdbus.isEmpty())
        GTEST_SKIP() << "gdbus is not installed";
    QProcess process;
    QEventLoop loop;
    // Connected before the start so that even a very quick run of gdbus cannot end unnoticed.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // The address is given because the private bus is not the session bus gdbus would choose. The
    // last argument is an empty list with its type spelled out, as an empty list alone does not
    // tell its element type.
    process.start(gdbus, {QStringLiteral("call"), QStringLiteral("--address"), bus.Address, QStringLiteral("--dest"),
                          QString::fromLatin1(kAutomationService), QStringLiteral("--object-path"), path,
                          QStringLiteral("--method"), QStringLiteral("net.brindle2.Model.Call"), QStringLiteral("CountEntities"),
                          QStringLiteral("@av []")});
    ASSERT_TRUE(process.waitForStarted(30000));
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);  // safety net only
    // Waiting in an event loop instead of waitForFinished lets this thread answer the call gdbus
    // is making.
    loop.exec();
    // gdbus prints the reply as a tuple and marks a variant with angle brackets, so this is the
    // number 3, the count of entities.
    EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(), QStringLiteral("(<3>,)"))
        << process.readAllStandardError().toStdString();
}

// A client that calls the way most programs do: QDBusInterface, whose calls
// block.  It runs in a thread of its own with a connection of its own while
// this thread serves the bus; returns when the client is done.
void InClientThread(PrivateBus &bus, const QString &name, const std::function<void(QDBusConnection &)> &client)
{
    QDBusConnection connection = bus.Connect(name);
    // The lambda holds references to the connection and to client. They stay valid because this
    // function does not return before the thread has ended.
    std::unique_ptr<QThread> thread(QThread::create([&] { client(connection); }));
    QEventLoop loop;
    // The loop belongs to this thread, so the signal from the client thread is queued to it and
    // quit runs here.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The finished signal comes shortly before the thread is really over. Destroying a QThread
    // that still runs aborts the program, so this waits for the very end.
    thread->wait();
}

// Like value() of the fixture, but it gives text and also reads a path that arrives still packed.
// A reply without arguments gives an empty string here instead of an error text.
QString PathIn(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("ERROR ") + reply.errorMessage();
    QVariant v = reply.arguments().value(0);
    if (v.canConvert<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    if (v.userType() == qMetaTypeId<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    // Qt leaves a value it has not unpacked as a QDBusArgument. Here it is read as an object path,
    // the only packed kind these tests expect.
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QDBusObjectPath>(v.value<QDBusArgument>()).path();
    return v.toString();
}

TEST_F(Automation, TheModelsFaceGivesObjectsAsPathsThatAnswerLateBoundCalls)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection client = bus.Connect(QStringLiteral("automation-face"));
    const QString path = value(command(client, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))})).toString();
    // Good only until the model is closed near the end of this test; nothing may use it after
    // that.
    TModel *served = host.models.front().get();
    // Read before the client thread starts, so that the thread needs only the number and does not
    // touch the model.
    const qint32 secondId = served->Entities.Item(1)->ID();
    const QString service = QString::fromLatin1(kAutomationService);
    // Call takes the name of a member and a single list with its arguments. The list is sent even
    // when it is empty.
    const auto callOn = [](QDBusInterface &object, const QString &member, const QVariantList &args = {}) {
        return PathIn(object.call(QStringLiteral("Call"), member, QVariant::fromValue(args)));
    };

    // Kept outside the client's lambda because both paths are tried again once their objects are
    // gone.
    QString second, first;
    // An ASSERT inside this lambda leaves only the lambda; the rest of the test still runs.
    InClientThread(bus, QStringLiteral("automation-face-1"), [&](QDBusConnection &c) {
        // Creating a QDBusInterface asks the server to describe the object and waits for the
        // answer, which would not work in the thread that serves it.
        QDBusInterface face(service, path, QStringLiteral("net.brindle2.Model"), c);
        ASSERT_TRUE(face.isValid()) << face.lastError().message().toStdString();
        face.setTimeout(60000);
        second = PathIn(face.call(QStringLiteral("Entities"), 1));
        first = PathIn(face.call(QStringLiteral("Entities"), 0));
        ASSERT_TRUE(second.startsWith(QStringLiteral("/Objects/"))) << second.toStdString();
        // An entity has one path, whether it is found by index or by ID. Index -1 and an unknown
        // ID give no object, "/", while an index past the end is an error. The model has no
        // triggers, so their range reads 0..-1 and even 0 is outside.
        const struct
        {
            const char *method;
            QVariant argument;
            QString expected;
        } objects[] = {
            {"Entities", 1, second},  // the same object keeps its path
            {"FindEntOid", secondId, second},
            {"Entities", -1, QStringLiteral("/")},
            {"Attrib", -1, QStringLiteral("/")},
            {"FindEntOid", 99999, QStringLiteral("/")},
            {"Entities", 3, QStringLiteral("ERROR Index 3 mimo rozsah 0..2")},
            {"Trigger", 0, QStringLiteral("ERROR Index 0 mimo rozsah 0..-1")},
        };
        for (const auto &o : objects)
            EXPECT_EQ(PathIn(face.call(QString::fromLatin1(o.method), o.argument)), o.expected) << o.method;
        EXPECT_EQ(PathIn(face.call(QStringLiteral("EntityCount"))), QStringLiteral("3"));
        // This is the one change made through the face, and what the check of Changed after the
        // thread rests on.
        EXPECT_EQ(face.call(QStringLiteral("SetAuthor"), QStringLiteral("Eva")).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(PathIn(face.call(QStringLiteral("Author"))), QStringLiteral("Eva"));
        // Late-bound calls that give objects give their paths too.
        EXPECT_EQ(PathIn(face.call(QStringLiteral("Call"), QStringLiteral("Entities"), QVariant::fromValue(QVariantList{1}))), second);
        // GetEntity takes the ID and not the index, and still leads to the same path.
        EXPECT_EQ(PathIn(face.call(QStringLiteral("Evaluate"), QStringLiteral("GetEntity(%1)").arg(secondId))), second);
        EXPECT_EQ(PathIn(face.call(QStringLiteral("Call"), QStringLiteral("GetEntityShape"), QVariant::fromValue(QVariantList{0, 99999}))),
                  QStringLiteral("/"));

        // The object answers late-bound calls of its own members.
        QDBusInterface entity(service, second, QStringLiteral("net.brindle2.Object"), c);
        entity.setTimeout(60000);
        EXPECT_EQ(callOn(entity, QStringLiteral("Name")), QStringLiteral("Entita 1"));
        EXPECT_EQ(callOn(entity, QStringLiteral("InterfaceName")), QStringLiteral("IEntity"));
        EXPECT_EQ(callOn(entity, QStringLiteral("NoSuchMember")), QStringLiteral("ERROR Objekt IEntity nezná člen NoSuchMember"));
    });
    // Loading left the flag false, so it was the client's SetAuthor that marked the model. The
    // client thread has ended, so reading the model here does not race with it.
    EXPECT_TRUE(served->Changed);

    // Deleting the object, or closing its model, ends its path.
    served->DeleteEntity(secondId);
    command(client, QStringLiteral("ModelClose"), {QVariant::fromValue(QDBusObjectPath(path))});
    InClientThread(bus, QStringLiteral("automation-face-2"), [&](QDBusConnection &c) {
        // One entity was deleted by itself and the other went with its model; both paths must give
        // the same answer, which names the path.
        for (const QString &gone : {second, first}) {
            // A plain message is sent because a QDBusInterface would first ask the vanished object
            // to describe itself.
            QDBusMessage m = QDBusMessage::createMethodCall(service, gone, QStringLiteral("net.brindle2.Object"), QStringLiteral("Call"));
            m.setArguments({QStringLiteral("Name"), QVariant::fromValue(QVariantList{})});
            EXPECT_EQ(PathIn(c.call(m, QDBus::Block, 60000)), QStringLiteral("ERROR Objekt %1 už neexistuje").arg(gone));
        }
    });
}

// ModelClose takes the path of a model: any other path is an error that
// names it, and a model closed before stays closed without one.
TEST_F(Automation, ModelCloseOfAPathThatIsNoModelIsAnError)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection client = bus.Connect(QStringLiteral("automation-close"));
    const QString path = value(command(client, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))})).toString();
    const QString entity = PathIn(model(client, path, QStringLiteral("Entities"), {0}));
    ASSERT_TRUE(entity.startsWith(QStringLiteral("/Objects/"))) << entity.toStdString();
    // The root, a path outside the models, a live object of a model and the bare parent of the
    // model paths: none of them is a model, even where the path leads to something that exists.
    for (const QString &notAModel : {QStringLiteral("/"), QStringLiteral("/Command2"), entity, QStringLiteral("/Models")}) {
        EXPECT_EQ(error(command(client, QStringLiteral("ModelClose"), {QVariant::fromValue(QDBusObjectPath(notAModel))})),
                  QStringLiteral("Cesta %1 neoznačuje model").arg(notAModel));
    }
    // The refused calls closed nothing, not even the model whose entity was named.
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(1));
    EXPECT_EQ(command(client, QStringLiteral("ModelClose"), {QVariant::fromValue(QDBusObjectPath(path))}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(0));
}

// Arguments no member takes, or more text than any member needs, are
// refused before anything is done with them; the next call is served.
TEST_F(Automation, ArgumentsBeyondWhatMembersTakeAreRefusedFirst)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection client = bus.Connect(QStringLiteral("automation-limits"));
    const QString path = value(command(client, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))})).toString();
    const QString entity = PathIn(model(client, path, QStringLiteral("Entities"), {0}));
    // One character over the limit, the smallest text that must be refused.
    const QString tooLong(kMaxCallTextUnits + 1, QLatin1Char('x'));
    // Each half fits by itself, but two exceed the limit together: with a limit of 1000 each would
    // have 501 characters, 1002 in all. This shows that the texts of a call are added up, those
    // inside its list included.
    const QString half(kMaxCallTextUnits / 2 + 1, QLatin1Char('y'));
    const QString limits = QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    // A list whose single element is itself a list; sent as the arguments of Call it is one level
    // too deep.
    const QVariantList nested{QVariant::fromValue(QVariantList{1, 2})};
    // The cases expect the standard D-Bus error names, not message texts. They cover the command
    // object, a model and one of its entities, since each of them has to apply the limits.
    const struct
    {
        const char *what;
        QString path, interface, method;
        QVariantList args;
        QString errorName;
    } cases[] = {
        {"a path longer than the limit", QString::fromLatin1(kAutomationPath), QStringLiteral("net.brindle2.Command2"),
         QStringLiteral("LoadFromFile"), {tooLong}, limits},
        {"two texts together over it", path, QStringLiteral("net.brindle2.Model"), QStringLiteral("Call"),
         {half, QVariant::fromValue(QVariantList{half})}, limits},
        {"an object's call over it", entity, QStringLiteral("net.brindle2.Object"), QStringLiteral("Call"),
         {QStringLiteral("Name"), QVariant::fromValue(QVariantList{tooLong})}, limits},
        {"bytes", QString::fromLatin1(kAutomationPath), QStringLiteral("net.brindle2.Command2"), QStringLiteral("LoadFromFile"),
         {QByteArray("abc")}, invalid},
        {"a list inside a list", path, QStringLiteral("net.brindle2.Model"), QStringLiteral("Call"),
         {QStringLiteral("Entities"), QVariant::fromValue(nested)}, invalid},
        {"a wrong signature", path, QStringLiteral("net.brindle2.Model"), QStringLiteral("Entities"), {QStringLiteral("1")},
         QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature")},
        {"an unknown member", QString::fromLatin1(kAutomationPath), QStringLiteral("net.brindle2.Command2"),
         QStringLiteral("Format"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
    };
    for (const auto &c : cases) {
        const QDBusMessage reply = call(client, c.path, c.interface, c.method, c.args);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << c.what;
        // The message is cut to 200 characters so that a failure cannot flood the output with a
        // very long text.
        EXPECT_EQ(reply.errorName(), c.errorName) << c.what << ": " << reply.errorMessage().left(200).toStdString();
    }
    // The refused LoadFromFile calls opened nothing, and this call shows that the server still
    // answers the same client.
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(1));
    EXPECT_EQ(host.models.front()->Changed, false);
}

// Only the program's own user is served; the caller's user is asked of the
// bus once per connection.
TEST_F(Automation, CallersOfAnotherUserAreRefused)
{
    ASSERT_TRUE(registered) << "no dbus-daemon";
    QDBusConnection client = bus.Connect(QStringLiteral("automation-user"));
    // A normal call first, so that the refusal below hits a connection that has already been
    // served.
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(0));
    // A test cannot easily call as another user, so the served user is moved instead: with any
    // other number, this process's own calls count as foreign.
    server->SetServedUser(uint(::getuid()) + 1);
    const QDBusMessage refused = command(client, QStringLiteral("LoadFromFile"), {dir.filePath(QStringLiteral("sales.dm2"))});
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("Přístup odepřen: volající běží pod jiným uživatelem"));
    // The file exists and would have loaded, so an empty list shows that the refusal came before
    // the host was asked.
    EXPECT_TRUE(host.models.empty());
    // The same connection is served again, so a refusal does not stick to it: the served user is
    // compared anew on each call.
    server->SetServedUser(uint(::getuid()));
    EXPECT_EQ(value(command(client, QStringLiteral("ModelCount"))), QVariant(0));
}
