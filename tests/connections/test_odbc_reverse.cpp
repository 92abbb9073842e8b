// Reverse engineering through the ODBC kinds with the shipped templates:
// the example model goes into a database, which is read back through
// kind 0 (the server's own client), kind 4 "ODBC (MLW)" (the ODBC kind the
// dialog offers for PostgreSQL, MariaDB and SQLite) and kind 3 "ODBC"; the
// DDL generated from the three models must be the same.  What a driver
// itself changes on the way is a named row of DriverDifferences.

#include "odbc_config.h"
#include "schema_fixture.h"

#include "connections/reveng_run.h"
#include "e2e_helpers.h"
#include "model/modelclock.h"
#include "model/struct_templates.h"

#include <QRegularExpression>

namespace {

struct TOdbcReverseServer
{
    TExampleServer Server;
    const char *Template;
    const char *Driver;
};

QString ServerValue(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// The data source of the scratch database, written by hand.
QString OdbcSectionFor(const TOdbcReverseServer &s, const TScratchDatabase &db, const QString &dsn)
{
    QList<QPair<QString, QString>> keys;
    switch (db.Kind()) {
    case TServerKind::PostgreSQL:
        keys = {{QStringLiteral("Servername"), ServerValue("BRINDLE_PG_HOST")},
                {QStringLiteral("Port"), ServerValue("BRINDLE_PG_PORT")},
                {QStringLiteral("Database"), db.Name()}};
        break;
    case TServerKind::MariaDB:
        keys = {{QStringLiteral("Server"), ServerValue("BRINDLE_MY_HOST")},
                {QStringLiteral("Port"), ServerValue("BRINDLE_MY_PORT")},
                {QStringLiteral("Database"), db.Name()}};
        break;
    default: keys = {{QStringLiteral("Database"), db.Name()}}; break;
    }
    return TOdbcTestConfig::Section(dsn, QString::fromLatin1(s.Driver), keys);
}

// Reads the database through the template over one connection kind.
TModel *ReverseThrough(const TOdbcReverseServer &s, const TScratchDatabase &db, int kind, TKeepingSchemaHost &host, QString &log)
{
    const TTemplate *t = Env().Store.Definitions.Templates.FindEnabledByName(QString::fromLatin1(s.Template));
    if (!t)
        return nullptr;
    TRevEngRun run;
    run.ScriptText = t->Value.join(u'\n');
    run.OnLogLine = [&log](const QString &line) { log += line + u'\n'; };
    run.Database.SetDatabaseId(ExampleDefinitionId(s.Server));
    run.Database.SetConnectionType(kind);
    QString user, password;
    if (db.Kind() == TServerKind::PostgreSQL) {
        user = ServerValue("BRINDLE_PG_USER");
        password = ServerValue("BRINDLE_PG_PASSWORD");
    } else if (db.Kind() == TServerKind::MariaDB) {
        user = ServerValue("BRINDLE_MY_USER");
        password = ServerValue("BRINDLE_MY_PASSWORD");
    }
    if (kind == 0) {
        const QString host = db.Kind() == TServerKind::PostgreSQL ? ServerValue("BRINDLE_PG_HOST") : ServerValue("BRINDLE_MY_HOST");
        const QString port = db.Kind() == TServerKind::PostgreSQL ? ServerValue("BRINDLE_PG_PORT") : ServerValue("BRINDLE_MY_PORT");
        if (db.Kind() == TServerKind::SQLite)
            run.Database.SetParams({QStringLiteral("ConString=") + db.Name()});
        else
            run.Database.SetParams({QStringLiteral("ConString=%1:%2").arg(host, db.Name()), QStringLiteral("Port=") + port});
    } else {
        run.Database.SetParams({QStringLiteral("DSN=reverse"), QStringLiteral("Version=3")});
    }
    run.Database.SetUserName(user);
    run.Database.SetPassword(password);
    const size_t before = host.Models.size();
    if (!run.Call(QStringLiteral("DefineVariables")) || !run.Call(QStringLiteral("Connect")) || !run.Call(QStringLiteral("Main")))
        return nullptr;
    run.Call(QStringLiteral("Disconnect"));
    return host.Models.size() > before ? host.Models.back().get() : nullptr;
}

// What a driver changes between the server's catalog and what a script
// reads, so that the DDL of both models still compares equal.  Each row
// names the change it forgives.
struct TDriverDifference
{
    const char *Why;
    TExampleServer Server;
    int Kind;
    const char *Pattern;
    const char *Replacement;
};
const TDriverDifference DriverDifferences[] = {
    // Kind 4 gives texts trimmed (its GetFieldValue), so a routine's text
    // read from pg_get_functiondef loses its last line break and the
    // template's closing ";" follows "$function$" on the same line.
    {"kind 4 trims the texts it gives", TExampleServer::PostgreSQL, 4, "\\$(function|procedure)\\$\\n;", "$\\1$;"},
};

QString Forgiven(QString ddl, TExampleServer server, int kind)
{
    for (const TDriverDifference &d : DriverDifferences)
        if (d.Server == server && d.Kind == kind && *d.Pattern)
            ddl.replace(QRegularExpression(QString::fromLatin1(d.Pattern)), QString::fromLatin1(d.Replacement));
    return ddl;
}

void ExpectSameDdl(const QString &native, const QString &odbc, const char *what)
{
    if (native == odbc)
        return;
    const QStringList a = native.split(u'\n'), b = odbc.split(u'\n');
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    ADD_FAILURE() << what << ": the DDL differs from line " << i + 1 << "\n  native: " << a.value(i).toStdString()
                  << "\n  ODBC:   " << b.value(i).toStdString();
}

class OdbcReverse : public ::testing::TestWithParam<TOdbcReverseServer>
{
protected:
    void SetUp() override
    {
        TOdbcTestConfig::Get();
        setDocumentSettings(&Env().Settings);
    }
    void TearDown() override { setDocumentSettings(nullptr); }
    ScriptedPrompt prompt;
    TKeepingSchemaHost host;
    // Generation writes the moment into the script's header.
    TFixedModelClock clock{QDateTime(QDate(2024, 2, 29), QTime(12, 0))};
};

} // namespace

TEST_P(OdbcReverse, TheOdbcKindsReadTheSameModelAsTheNativeOne)
{
    const TOdbcReverseServer s = GetParam();
    TScratchDatabase db(KindOf(s.Server));
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    auto model = BuildErExample(s.Server, &Env().Models, &Env().Settings);
    MakeAccountsUnique(*model, db);
    const TSqlResult made = db.Run(GenerateOrFail(*model));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    ASSERT_TRUE(TOdbcTestConfig::Get().WriteUserSources(OdbcSectionFor(s, db, QStringLiteral("reverse"))));

    QString log;
    TModel *native = ReverseThrough(s, db, 0, host, log);
    ASSERT_NE(native, nullptr) << log.toStdString();
    const QString nativeDdl = GenerateOrFail(*native);
    ASSERT_FALSE(nativeDdl.isEmpty());
    for (const int kind : {4, 3}) {
        SCOPED_TRACE(kind);
        log.clear();
        TModel *odbc = ReverseThrough(s, db, kind, host, log);
        ASSERT_NE(odbc, nullptr) << log.toStdString();
        EXPECT_EQ(odbc->Entities.Count(), native->Entities.Count());
        ExpectSameDdl(Forgiven(nativeDdl, s.Server, kind), Forgiven(GenerateOrFail(*odbc), s.Server, kind),
                      kind == 4 ? "ODBC (MLW)" : "ODBC");
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, OdbcReverse,
                         ::testing::Values(TOdbcReverseServer{TExampleServer::PostgreSQL, "ReversePostgreSQL", "PostgreSQL Unicode"},
                                           TOdbcReverseServer{TExampleServer::MariaDB, "ReverseMariaDB", "MariaDB Unicode"},
                                           TOdbcReverseServer{TExampleServer::SQLite, "ReverseSQLite", "SQLite3"}),
                         [](const auto &info) { return ExampleFileStem(info.param.Server).toStdString(); });
