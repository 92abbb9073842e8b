// Reverse engineering against the server's own schema dump, timed in one
// run on the private test servers (scripts/bench-reveng starts them):
//
//     reveng_timing TABLES [postgresql|mariadb|firebird|sqlite ...]
//
// For each server: the stress model of TABLES tables is generated into a
// scratch database; then the server's dump of the schema alone is timed
// (pg_dump --schema-only, mariadb-dump --no-data, isql-fb -x, sqlite3
// .schema) and so is reverse engineering through the shipped template, as
// the dialog runs it without a window (Connect, Main, the model build).
// One line per server: tables, dump seconds, reverse seconds, their ratio.

#include "connections/reveng_run.h"
#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/modelparts.h"
#include "example_models.h"
#include "generate.h"
#include "model/struct_templates.h"
#include "scratch_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

QString Env(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// One row drives a whole measurement: Name is matched against the command line and printed,
// Example picks the stress model and the definition id, Kind picks the scratch database, the dump
// client and the connection parameters.
struct TServerRun
{
    const char *Name;
    TExampleServer Example;
    TServerKind Kind;
    // Looked up by name among the enabled templates of the store; a name not found there makes
    // TimeReverse return -1.
    const char *Template;
};

const TServerRun kServers[] = {
    {"postgresql", TExampleServer::PostgreSQL, TServerKind::PostgreSQL, "ReversePostgreSQL"},
    {"mariadb", TExampleServer::MariaDB, TServerKind::MariaDB, "ReverseMariaDB"},
    {"firebird", TExampleServer::Firebird, TServerKind::Firebird, "ReverseFirebird"},
    {"sqlite", TExampleServer::SQLite, TServerKind::SQLite, "ReverseSQLite"},
};

// Runs the server's schema dump; seconds, or -1 when it failed.
double TimeDump(const TServerRun &s, const TScratchDatabase &db)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString program;
    QStringList args;
    switch (s.Kind) {
    case TServerKind::PostgreSQL:
        // libpq reads the password from this variable, so pg_dump neither prompts nor shows it
        // among its arguments.
        env.insert(QStringLiteral("PGPASSWORD"), Env("BRINDLE_PG_PASSWORD"));
        program = QStringLiteral("pg_dump");
        args = {QStringLiteral("--schema-only"), QStringLiteral("-h"), Env("BRINDLE_PG_HOST"), QStringLiteral("-p"),
                Env("BRINDLE_PG_PORT"), QStringLiteral("-U"), Env("BRINDLE_PG_USER"), db.Name()};
        break;
    case TServerKind::MariaDB:
        env.insert(QStringLiteral("MYSQL_PWD"), Env("BRINDLE_MY_PASSWORD"));
        program = QStringLiteral("mariadb-dump");
        // The MariaDB clients accept --no-defaults only as the first argument; it keeps option
        // files on the machine from changing the dump. Routines are left out of a dump unless
        // asked for.
        args = {QStringLiteral("--no-defaults"), QStringLiteral("--no-data"), QStringLiteral("--routines"), QStringLiteral("--triggers"),
                QStringLiteral("-h"), Env("BRINDLE_MY_HOST"), QStringLiteral("-P"), Env("BRINDLE_MY_PORT"), QStringLiteral("-u"),
                Env("BRINDLE_MY_USER"), db.Name()};
        break;
    case TServerKind::Firebird:
        // Set for the child process alone; TimeReverse has to set the same two variables in this
        // process.
        env.insert(QStringLiteral("FIREBIRD_LOCK"), Env("BRINDLE_FB_LOCK"));
        env.insert(QStringLiteral("FIREBIRD"), Env("BRINDLE_FB_ROOT"));
        program = QStringLiteral("isql-fb");
        args = {QStringLiteral("-x"), QStringLiteral("-user"), Env("BRINDLE_FB_USER"), db.Name()};
        break;
    case TServerKind::SQLite:
        program = QStringLiteral("sqlite3");
        args = {db.Name(), QStringLiteral(".schema")};
        break;
    }
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    // The clock starts before the process does, so launching the client and connecting count in
    // the dump time.
    t.start();
    p.start(program, args);
    // The limit is one hour in milliseconds. waitForFinished also returns false when the program
    // could not be started, so a missing client ends here as well.
    if (!p.waitForFinished(3600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e9;
}

// Gives the seconds taken, or -1 when the template is missing or a script step fails. tables is
// written only on success, so the caller must initialise it.
double TimeReverse(const TServerRun &s, const TScratchDatabase &db, TDefinitionStore &store, int &tables)
{
    const TTemplate *t = store.Definitions.Templates.FindEnabledByName(QString::fromLatin1(s.Template));
    if (!t)
        return -1;
    TRevEngRun run;
    run.ScriptText = t->Value.join(u'\n');
    // The script's log goes to stderr, which leaves stdout to the result lines.
    run.OnLogLine = [](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); };
    run.Database.SetDatabaseId(ExampleDefinitionId(s.Example));
    switch (s.Kind) {
    case TServerKind::PostgreSQL:
        // Host and database share one value: host "db1" and name "t1" give "ConString=db1:t1". The
        // port is a parameter of its own.
        run.Database.SetParams({QStringLiteral("ConString=%1:%2").arg(Env("BRINDLE_PG_HOST"), db.Name()), QStringLiteral("Port=") + Env("BRINDLE_PG_PORT")});
        run.Database.SetUserName(Env("BRINDLE_PG_USER"));
        run.Database.SetPassword(Env("BRINDLE_PG_PASSWORD"));
        break;
    case TServerKind::MariaDB:
        run.Database.SetParams({QStringLiteral("ConString=%1:%2").arg(Env("BRINDLE_MY_HOST"), db.Name()), QStringLiteral("Port=") + Env("BRINDLE_MY_PORT")});
        run.Database.SetUserName(Env("BRINDLE_MY_USER"));
        run.Database.SetPassword(Env("BRINDLE_MY_PASSWORD"));
        break;
    case TServerKind::Firebird:
        // The script connects from within this process, so the variables must be in its own
        // environment before Connect is called. They stay set for the servers that follow.
        qputenv("FIREBIRD_LOCK", Env("BRINDLE_FB_LOCK").toLocal8Bit());
        qputenv("FIREBIRD", Env("BRINDLE_FB_ROOT").toLocal8Bit());
        run.Database.SetParams({QStringLiteral("ConString=") + db.Name()});
        run.Database.SetUserName(Env("BRINDLE_FB_USER"));
        break;
    case TServerKind::SQLite: run.Database.SetParams({QStringLiteral("ConString=") + db.Name()}); break;
    }
    QElapsedTimer timer;
    timer.start();
    // The steps run in this order and the first failure stops the chain. All three are inside the
    // measured time.
    if (!run.Call(QStringLiteral("DefineVariables")) || !run.Call(QStringLiteral("Connect")) || !run.Call(QStringLiteral("Main")))
        return -1;
    // Read before the entities are counted and before Disconnect, so neither adds to the result.
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    tables = run.Schema.Model() ? run.Schema.Model()->Entities.Count() : 0;
    run.Call(QStringLiteral("Disconnect"));
    return seconds;
}

} // namespace

// Exit code 2 means the server settings did not load, 1 that at least one server failed, 0 that
// every chosen server was measured. A failed server does not stop the others.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Without an argument 500 tables are made; text that is not a number gives 0.
    const int count = args.size() > 1 ? args[1].toInt() : 500;
    if (!TServerEnvironment::Get().IsLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(TServerEnvironment::Get().Error()));
        return 2;
    }
    TDefinitionStore store;
    store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    store.LoadUserDefinitions(QString());
    TDefaultDocumentSettings settings;
    // The settings point into store, which is declared first and so outlives them.
    settings.DefinitionList = &store.Definitions;
    settings.CustomList = &store.Overrides;
    setDocumentSettings(&settings);
    TListModels models;
    int failures = 0;
    for (const TServerRun &s : kServers) {
        // Server names start at the third argument, so TABLES must be given before them: "500
        // sqlite" runs SQLite alone. The comparison is case-sensitive.
        if (args.size() > 2 && !args.mid(2).contains(QString::fromLatin1(s.Name)))
            continue;
        TScratchDatabase db(s.Kind);
        if (!db.IsReady()) {
            std::fprintf(stderr, "%s: %s\n", s.Name, qPrintable(db.Error()));
            ++failures;
            continue;
        }
        auto model = BuildStressModel(s.Example, count, &models, &settings);
        // Building the model and filling the database happen outside both timings.
        const TSqlResult made = db.Run(GenerateScript(*model));
        if (!made.Ok) {
            std::fprintf(stderr, "%s: %s\n", s.Name, qPrintable(made.Error.left(2000)));
            ++failures;
            continue;
        }
        const double dump = TimeDump(s, db);
        int tables = 0;
        const double reverse = TimeReverse(s, db, store, tables);
        // Either -1 counts the server as failed and keeps the negative value out of the ratio.
        if (dump < 0 || reverse < 0) {
            ++failures;
            continue;
        }
        // The table count comes from the model that was read back, not from the number requested.
        // A dump of 2 s and a reverse run of 3 s print a ratio of 1.50.
        std::printf("%-10s %5d tables: schema dump %7.2f s, reverse engineering %7.2f s, ratio %5.2f\n", s.Name, tables, dump,
                    reverse, reverse / dump);
        std::fflush(stdout);
    }
    // The global pointer is cleared while settings still exists, so nothing destroyed after it can
    // reach a dead object.
    setDocumentSettings(nullptr);
    return failures == 0 ? 0 : 1;
}
