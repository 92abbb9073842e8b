// The automation service from a client's side and the script window's run.
//
// BM_AutomationCalls: the program itself (brindle2 -embedding, offscreen)
// on a private session bus, this benchmark a client in another process:
// late-bound calls of CountEntities and Entities(i).Name, each a round
// trip through the bus daemon.  BM_ScriptWindowWalk: the script window
// running a script that walks every entity, attribute and relation of the
// large model.
#include "large_model.h"

#include "diagram/ui/designhost.h"
#include "scripting/ui/RunScript.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Times access to a model from outside the process and from inside it. For the outside case a
// helper object starts a bus daemon, saves a generated model, starts the program on that bus and
// asks it to load the file; the object path in the reply is then the target of the timed calls.
// For the inside case a script window runs one script against a model installed in a design host.
// Both first create the one offscreen QApplication, never deleted, whose argc and argv are static
// because Qt keeps references to them.
QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_automation";
    static char *argv[] = {name, nullptr};
    static QApplication *instance = [] {
        // Qt chooses its platform plugin while the application is constructed, so the variable has
        // to be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// A private bus with the program serving on it, and the large model saved
// to a file the program opened.
class ProgramOnBus
{
public:
    // Every early return, and a refused load, leaves ModelPath empty; the caller tests that to
    // detect failure.
    explicit ProgramOnBus(int entities)
    {
        app();
        // The daemon prints its address on standard output, where it is read below, and --nofork
        // keeps it a direct child that the destructor can kill.
        m_daemon.start(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(30000))
            return;
        // Output can arrive in pieces, so this waits for a whole line; a timeout or the daemon's
        // exit also ends the loop.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
        }
        const QString address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
        Bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("bench-client")));

        auto large = MakeLargeModel(entities);
        const QString file = m_home.filePath(QStringLiteral("large.dm2"));
        if (!large->Model->SaveModelToFile(file))
            return;

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_program.setProcessEnvironment(env);
        // The watcher is connected before the program starts, so a registration cannot slip by
        // between the start and the wait.
        QDBusServiceWatcher watcher(QStringLiteral("net.brindle2.Brindle"), *Bus, QDBusServiceWatcher::WatchForRegistration);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
        // Bounds the wait at two minutes. The loop is also the timer's context object, so a timer
        // still pending when the constructor returns is dropped with it.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        m_program.start(QStringLiteral(BRINDLE_PROGRAM), {QStringLiteral("-embedding")});
        // The name may already be taken when start() returns, in which case there is nothing to
        // wait for.
        if (!Bus->interface()->isServiceRegistered(QStringLiteral("net.brindle2.Brindle")))
            loop.exec();
        const QDBusMessage reply = call(QStringLiteral("/Command2"), QStringLiteral("net.brindle2.Command2"),
                                        QStringLiteral("LoadFromFile"), {file});
        if (reply.type() == QDBusMessage::ReplyMessage)
            ModelPath = reply.arguments().value(0).value<QDBusObjectPath>().path();
    }
    // The order matters: Exit needs the bus, so the program is asked to leave first, then killed
    // if it is still running after 30 seconds, and the daemon goes last.
    ~ProgramOnBus()
    {
        if (Bus)
            call(QStringLiteral("/Command2"), QStringLiteral("net.brindle2.Command2"), QStringLiteral("Exit"), {});
        if (!m_program.waitForFinished(30000))
            m_program.kill();
        // A named connection closes only when no QDBusConnection object refers to it, so this one
        // is released before the disconnect.
        Bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-client"));
        m_daemon.kill();
        m_daemon.waitForFinished(30000);
    }

    // Needs a non-null Bus. It blocks for up to 60 seconds, and a failure comes back as an error
    // message in the reply, so callers check the type.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("net.brindle2.Brindle"), path, interface, method);
        m.setArguments(args);
        return Bus->call(m, QDBus::Block, 60000);
    }

    std::unique_ptr<QDBusConnection> Bus;
    QString ModelPath;

private:
    // Declared before the processes and so destroyed after them: the folder with the model file
    // and the program's home outlives both.
    QTemporaryDir m_home;
    QProcess m_daemon;
    QProcess m_program;
};

// range(0): calls per iteration, half CountEntities, half Entities(i).Name.
void BM_AutomationCalls(benchmark::State &state)
{
    ProgramOnBus program(200);
    if (program.ModelPath.isEmpty()) {
        state.SkipWithError("the program did not open the model on the bus");
        return;
    }
    const int calls = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < calls; ++i) {
            // Odd i evaluates a name, even i asks for the count. The remainder keeps the index
            // below the 200 entities requested: i = 201 asks for Entities(1) again.
            const QDBusMessage reply =
                i % 2 ? program.call(program.ModelPath, QStringLiteral("net.brindle2.Model"), QStringLiteral("Evaluate"),
                                     {QStringLiteral("Entities(%1).Name").arg(i % 200)})
                      : program.call(program.ModelPath, QStringLiteral("net.brindle2.Model"), QStringLiteral("Call"),
                                     {QStringLiteral("CountEntities"), QVariant::fromValue(QVariantList{})});
            if (reply.type() != QDBusMessage::ReplyMessage) {
                state.SkipWithError(qPrintable(reply.errorMessage()));
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * calls);
}
// One iteration already holds 1,000 or 10,000 round trips. Fixing the count also keeps the library
// from calling the function repeatedly to find one, which would start a daemon and a program each
// time.
BENCHMARK(BM_AutomationCalls)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScriptWindowWalk(benchmark::State &state)
{
    app();
    auto large = MakeLargeModel(int(state.range(0)));
    IDesignHost host;
    host.SetActiveModel(large->Model.get());
    // The host is a local object behind a global pointer, so the pointer is cleared at the end,
    // after the inner block has destroyed the window.
    setDesignHost(&host);
    {
        Tf_RunScript window;
        window.m_ScriptSource->setText(QStringLiteral(
            "function Main() { var n = 0;\n"
            " for (var i = 0; i < Model.CountEntities; i++) n += Model.Entities(i).Name.length;\n"
            " for (var i = 0; i < Model.CountAttributes; i++) n += Model.Attributes(i).Name.length;\n"
            " for (var i = 0; i < Model.CountRelations; i++) n += Model.Relations(i).Name.length;\n"
            " Log.Writeln(n); }"));
        const TModel &model = *large->Model;
        const int objects = model.Entities.Count() + model.Attributes.Count() + model.Relations.Count();
        for (auto _ : state)
            if (!window.RunScript())
                state.SkipWithError("script failed");
        state.SetItemsProcessed(state.iterations() * objects);
        state.counters["objects"] = objects;
    }
    setDesignHost(nullptr);
}
BENCHMARK(BM_ScriptWindowWalk)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
