// The ODBC kind against the native one on the PostgreSQL test server, in
// one run (scripts/bench-odbc starts the servers):
//
//     odbc_timing [ROWS [TABLES]]
//
//  1. ROWS rows (100,000) of ten columns of mixed types are fetched through
//     kind 4 "ODBC (MLW)" and through kind 0, every value read by name as a
//     script reads it;
//  2. the stress database of TABLES tables (500) is reverse-engineered
//     through the shipped template over kind 4 and over kind 0.
// Each is run three times, the kinds taking turns, so that neither gains
// from a cache the other warmed; the best time of each counts.  One line
// each: seconds of both and their ratio (ODBC / native).  The ODBC
// configuration is written to a temporary folder of the run.

#include "connections/reveng_run.h"
#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "example_models.h"
#include "generate.h"
#include "model/struct_templates.h"
#include "scratch_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString Env(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// The login of kind 0 or kind 4 to the scratch database.
void Login(TBRAO_Connection &database, int kind, const TScratchDatabase &db)
{
    database.SetDatabaseId(500);
    database.SetConnectionType(kind);
    if (kind == 0)
        database.SetParams({QStringLiteral("ConString=%1:%2").arg(Env("BRINDLE_PG_HOST"), db.Name()), QStringLiteral("Port=") + Env("BRINDLE_PG_PORT")});
    else
        database.SetParams({QStringLiteral("DSN=bench_") + db.Name(), QStringLiteral("Version=3")});
    database.SetUserName(Env("BRINDLE_PG_USER"));
    database.SetPassword(Env("BRINDLE_PG_PASSWORD"));
}

// Seconds to read every value of the table by name; -1 on a failure.
double TimeFetch(int kind, const TScratchDatabase &db, int expectedRows)
{
    static const QStringList columns = {QStringLiteral("id"), QStringLiteral("code"),  QStringLiteral("name"),   QStringLiteral("price"),
                                        QStringLiteral("qty"), QStringLiteral("big"), QStringLiteral("ratio"), QStringLiteral("born"),
                                        QStringLiteral("seen"), QStringLiteral("active")};
    try {
        QElapsedTimer timer;
        timer.start();
        TBRAO_Connection database;
        Login(database, kind, db);
        database.SetConnected(true);
        const QString sql = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from mixed order by id");
        TBRAO_Query *q = database.DefineQuery(&sql);
        q->SetActive(true);
        int rows = 0;
        qint64 width = 0;
        for (; !q->GetEof(); q->Next(), ++rows)
            for (const QString &c : columns)
                width += q->GetFieldValue(c).Type();
        database.SetConnected(false);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (rows != expectedRows || width == 0) {
            std::fprintf(stderr, "kind %d read %d rows\n", kind, rows);
            return -1;
        }
        return seconds;
    } catch (const EBrindleError &e) {
        std::fprintf(stderr, "kind %d: %s\n", kind, qPrintable(e.message()));
        return -1;
    }
}

double TimeReverse(int kind, const TScratchDatabase &db, TDefinitionStore &store, int &tables)
{
    const TTemplate *t = store.Definitions.Templates.FindEnabledByName(QStringLiteral("ReversePostgreSQL"));
    if (!t)
        return -1;
    TRevEngRun run;
    run.ScriptText = t->Value.join(u'\n');
    run.OnLogLine = [](const QString &line) { std::fprintf(stderr, "%s\n", qPrintable(line)); };
    Login(run.Database, kind, db);
    QElapsedTimer timer;
    timer.start();
    if (!run.Call(QStringLiteral("DefineVariables")) || !run.Call(QStringLiteral("Connect")) || !run.Call(QStringLiteral("Main")))
        return -1;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    tables = run.Schema.Model() ? run.Schema.Model()->Entities.Count() : 0;
    run.Call(QStringLiteral("Disconnect"));
    return seconds;
}

void Line(const char *what, double odbc, double native)
{
    std::printf("%-32s ODBC (MLW) %7.2f s, native %7.2f s, ratio %5.2f\n", what, odbc, native, odbc / native);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // The driver manager reads its configuration from here.
    QTemporaryDir odbc;
    qputenv("ODBCSYSINI", QFile::encodeName(odbc.path()));
    qputenv("ODBCINI", QFile::encodeName(odbc.filePath(QStringLiteral("user-odbc.ini"))));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int rows = args.size() > 1 ? args[1].toInt() : 100000;
    const int count = args.size() > 2 ? args[2].toInt() : 500;
    if (!TServerEnvironment::Get().IsLoaded()) {
        std::fprintf(stderr, "%s\n", qPrintable(TServerEnvironment::Get().Error()));
        return 2;
    }
    TScratchDatabase values(TServerKind::PostgreSQL), stress(TServerKind::PostgreSQL);
    if (!values.IsReady() || !stress.IsReady()) {
        std::fprintf(stderr, "%s%s\n", qPrintable(values.Error()), qPrintable(stress.Error()));
        return 1;
    }
    {
        QFile drivers(odbc.filePath(QStringLiteral("odbcinst.ini")));
        QFile sources(odbc.filePath(QStringLiteral("user-odbc.ini")));
        if (!drivers.open(QIODevice::WriteOnly) || !sources.open(QIODevice::WriteOnly))
            return 1;
        drivers.write("[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n");
        for (const TScratchDatabase *db : {&values, &stress})
            sources.write(QStringLiteral("[bench_%1]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=%3\nDatabase=%1\n\n")
                              .arg(db->Name(), Env("BRINDLE_PG_HOST"), Env("BRINDLE_PG_PORT"))
                              .toUtf8());
    }

    const TSqlResult filled = values.Run(
        QStringLiteral("CREATE TABLE mixed (id integer PRIMARY KEY, code char(8), name varchar(60), price numeric(12,2), qty smallint,"
                       " big bigint, ratio double precision, born date, seen timestamp, active boolean);\n"
                       "INSERT INTO mixed SELECT i, lpad(i::text, 8, '0'), 'Položka číslo ' || i, i * 1.25, i % 30000,"
                       " i::bigint * 1000003, i / 7.0, date '2000-01-01' + (i % 9000), timestamp '2020-01-01' + i * interval '1 minute',"
                       " i % 2 = 0 FROM generate_series(1, %1) AS s(i);")
            .arg(rows));
    if (!filled.Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(filled.Error));
        return 1;
    }
    // The best of the rounds; a failed round (-1) spoils the figure.
    double fetchOdbc = 1e300, fetchNative = 1e300;
    const auto best = [](double &kept, double now) { kept = kept < 0 || now < 0 ? -1 : std::min(kept, now); };
    for (int round = 0; round < 3; ++round) {
        best(fetchNative, TimeFetch(0, values, rows));
        best(fetchOdbc, TimeFetch(4, values, rows));
    }

    TDefinitionStore store;
    store.LoadSystemDefinitions(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    store.LoadUserDefinitions(QString());
    TDefaultDocumentSettings settings;
    settings.DefinitionList = &store.Definitions;
    settings.CustomList = &store.Overrides;
    setDocumentSettings(&settings);
    TListModels models;
    auto model = BuildStressModel(TExampleServer::PostgreSQL, count, &models, &settings);
    const TSqlResult made = stress.Run(GenerateScript(*model));
    if (!made.Ok) {
        std::fprintf(stderr, "%s\n", qPrintable(made.Error.left(2000)));
        setDocumentSettings(nullptr);
        return 1;
    }
    int odbcTables = 0, nativeTables = 0;
    double reverseOdbc = 1e300, reverseNative = 1e300;
    for (int round = 0; round < 3; ++round) {
        best(reverseNative, TimeReverse(0, stress, store, nativeTables));
        best(reverseOdbc, TimeReverse(4, stress, store, odbcTables));
    }
    setDocumentSettings(nullptr);
    if (fetchOdbc < 0 || fetchNative < 0 || reverseOdbc < 0 || reverseNative < 0 || odbcTables != nativeTables)
        return 1;
    Line(qPrintable(QStringLiteral("fetch %1 rows x 10 columns").arg(rows)), fetchOdbc, fetchNative);
    Line(qPrintable(QStringLiteral("reverse engineering %1 tables").arg(odbcTables)), reverseOdbc, reverseNative);
    return 0;
}
