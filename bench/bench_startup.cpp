// The program's start as a user sees it: brindle2 started offscreen in a
// fresh home, timed from the process start until the main window has been
// painted after the deferred start-up (BRINDLE_QUIT_WHEN_READY ends the run
// there), with no file and with an example model named on the command line.
// The process's end is part of the figure: the goal (0.3 s empty, 0.5 s with
// a model) leaves room for it.  BRINDLE_BENCH_PROGRAM names another build of
// the program to time, for figures side by side.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_startup";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *instance = new QCoreApplication(argc, argv);
    return *instance;
}

void runStart(benchmark::State &state, const QStringList &arguments)
{
    app();
    QTemporaryDir home;
    if (!home.isValid()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("BRINDLE_QUIT_WHEN_READY"), QStringLiteral("1"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    // A private runtime folder: the hand-over socket of a program another
    // user of this machine runs must not take the start.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QString path = qEnvironmentVariableIsEmpty("BRINDLE_BENCH_PROGRAM")
                             ? QStringLiteral(BRINDLE_PROGRAM)
                             : qEnvironmentVariable("BRINDLE_BENCH_PROGRAM");
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        program.start(path, arguments);
        if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit
            || program.exitCode() != 0) {
            state.SkipWithError("the program did not end cleanly");
            program.kill();
            program.waitForFinished();
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_StartEmpty(benchmark::State &state) { runStart(state, {}); }

void BM_StartWithExampleModel(benchmark::State &state)
{
    runStart(state, {QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/postgresql.dm2")});
}

} // namespace

BENCHMARK(BM_StartEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StartWithExampleModel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
