// The InterBase wizard timed on Firebird databases of the stress model,
// on the private test servers (scripts/bench-wizards starts them):
//
//     wizards_timing TABLES...
//
// For each size the stress model's script makes a scratch database (the
// embedded engine, dialect 3); then the wizard's login (the whole catalog
// read into records) and its build (the model made from the records) are
// timed, and the schema dump of isql-fb beside them.  One line a size; the
// reading and the build should grow about linearly.

#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/modelparts.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"
#include "wizards/RevInterbSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

#include <sys/resource.h>

namespace {

QString Env(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

double Seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// The processor time of this process so far, the engine's included: a
// loaded machine stretches the wall clock, not this.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList sizes = app.arguments().mid(1);
    if (sizes.isEmpty())
        sizes = {QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("2000")};
    if (!TServerEnvironment::Get().IsLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(TServerEnvironment::Get().Error()));
        return 2;
    }
    TDefinitionStore store;
    store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    store.LoadUserDefinitions(QString());
    TDefaultDocumentSettings settings;
    settings.DefinitionList = &store.Definitions;
    settings.CustomList = &store.Overrides;
    setDocumentSettings(&settings);
    qputenv("FIREBIRD_LOCK", Env("BRINDLE_FB_LOCK").toLocal8Bit());
    qputenv("FIREBIRD", Env("BRINDLE_FB_ROOT").toLocal8Bit());
    TListModels models;
    int failures = 0;
    for (const QString &size : sizes) {
        const int count = size.toInt();
        TScratchDatabase db(TServerKind::Firebird);
        auto stress = BuildStressModel(TExampleServer::Firebird, count, &models, &settings);
        const TSqlResult made = db.IsReady() ? db.Run(GenerateScript(*stress)) : TSqlResult{};
        if (!made.Ok) {
            std::fprintf(stderr, "%d tables: %s\n", count, qPrintable((db.Error() + made.Error).left(2000)));
            ++failures;
            continue;
        }
        QProcess dump;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), Env("BRINDLE_FB_LOCK"));
        env.insert(QStringLiteral("FIREBIRD"), Env("BRINDLE_FB_ROOT"));
        dump.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        dump.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-user"), Env("BRINDLE_FB_USER"), db.Name()});
        dump.waitForFinished(3600000);
        const double dumpSeconds = Seconds(clock);

        // The models the runs make stay with the default host until the end.
        TRevNatInterbSession session;
        session.DatabasePath = db.Name();
        session.UserName = Env("BRINDLE_FB_USER");
        session.VersionIndex = 3;
        session.LoadPermissions = true;
        try {
            clock.restart();
            double cpu = CpuSeconds();
            session.Login();
            const double read = Seconds(clock), readCpu = CpuSeconds() - cpu;
            clock.restart();
            cpu = CpuSeconds();
            TModel *m = session.Run();
            const double build = Seconds(clock), buildCpu = CpuSeconds() - cpu;
            std::printf("%5d tables: isql-fb -x %6.2f s; wizard reading %6.2f s (processor %6.2f s), build %6.2f s "
                        "(processor %6.2f s); %d entities, %d relations\n",
                        count, dumpSeconds, read, readCpu, build, buildCpu, m->Entities.Count(), m->Relations.Count());
            std::fflush(stdout);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%d tables: %s\n", count, e.what());
            ++failures;
        }
    }
    setDocumentSettings(nullptr);
    return failures == 0 ? 0 : 1;
}
