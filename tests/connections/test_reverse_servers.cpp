// Reverse engineering through the shipped templates on the private test
// servers: a model is generated into one database, read back into a new
// model through the Database object and the template, generated into a
// second database, and the two catalogs must hold the same facts.  What a
// server itself changes on the way is a named row of NormalisedFacts.

#include "schema_fixture.h"

#include "connections/reveng_run.h"
#include "e2e_helpers.h"
#include "model/struct_templates.h"

#include <QRegularExpression>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

struct TReverseServer
{
    TExampleServer Server;
    const char *Template;
};

QString ShippedScript(const char *name)
{
    const TTemplate *t = Env().Store.Definitions.Templates.FindEnabledByName(QString::fromLatin1(name));
    return t ? t->Value.join(u'\n') : QString();
}

QString EnvValue(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// The login of a scratch database, as the setup dialogs store it.
void LoginTo(TBRAO_Connection &database, const TScratchDatabase &db)
{
    switch (db.Kind()) {
    case TServerKind::PostgreSQL:
        database.SetParams({QStringLiteral("ConString=%1:%2").arg(EnvValue("BRINDLE_PG_HOST"), db.Name()),
                            QStringLiteral("Port=") + EnvValue("BRINDLE_PG_PORT")});
        database.SetUserName(EnvValue("BRINDLE_PG_USER"));
        database.SetPassword(EnvValue("BRINDLE_PG_PASSWORD"));
        break;
    case TServerKind::MariaDB:
        database.SetParams({QStringLiteral("ConString=%1:%2").arg(EnvValue("BRINDLE_MY_HOST"), db.Name()),
                            QStringLiteral("Port=") + EnvValue("BRINDLE_MY_PORT")});
        database.SetUserName(EnvValue("BRINDLE_MY_USER"));
        database.SetPassword(EnvValue("BRINDLE_MY_PASSWORD"));
        break;
    case TServerKind::Firebird:
        qputenv("FIREBIRD_LOCK", EnvValue("BRINDLE_FB_LOCK").toLocal8Bit());
        qputenv("FIREBIRD", EnvValue("BRINDLE_FB_ROOT").toLocal8Bit());
        database.SetParams({QStringLiteral("ConString=") + db.Name()});
        database.SetUserName(EnvValue("BRINDLE_FB_USER"));
        break;
    case TServerKind::SQLite: database.SetParams({QStringLiteral("ConString=") + db.Name()}); break;
    }
}

class ReverseRoundTrip : public ::testing::TestWithParam<TReverseServer>
{
protected:
    void SetUp() override { setDocumentSettings(&Env().Settings); }
    void TearDown() override { setDocumentSettings(nullptr); }
    ScriptedPrompt prompt;
    TKeepingSchemaHost host;
};

// Reads the database back into a model through the shipped template.
TModel *Reverse(const TReverseServer &s, const TScratchDatabase &db, TKeepingSchemaHost &host, QStringList &log)
{
    TRevEngRun run;
    run.ScriptText = ShippedScript(s.Template);
    run.OnLogLine = [&log](const QString &line) { log << line; };
    run.Database.SetDatabaseId(ExampleDefinitionId(s.Server));
    LoginTo(run.Database, db);
    const size_t before = host.Models.size();
    if (!run.Call(QStringLiteral("DefineVariables")) || !run.Call(QStringLiteral("Connect")) || !run.Call(QStringLiteral("Main")))
        return nullptr;
    run.Call(QStringLiteral("Disconnect"));
    return host.Models.size() > before ? host.Models.back().get() : nullptr;
}

void ExpectSameCatalogs(const TScratchDatabase &first, const TScratchDatabase &second)
{
    const TCatalogFacts a = ReadCatalog(first);
    const TCatalogFacts b = ReadCatalog(second);
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    ASSERT_TRUE(b.Error.isEmpty()) << b.Error.toStdString();
    ASSERT_FALSE(a.Facts.isEmpty());
    if (qEnvironmentVariableIsSet("BRINDLE_SHOW_FACTS"))
        qInfo().noquote() << a.Facts.join(u'\n');
    QStringList lost, added;
    for (const QString &f : a.Facts)
        if (!b.Facts.contains(f))
            lost << f;
    for (const QString &f : b.Facts)
        if (!a.Facts.contains(f))
            added << f;
    EXPECT_TRUE(lost.isEmpty() && added.isEmpty())
        << "lost on the way:\n  " << lost.join(QStringLiteral("\n  ")).toStdString() << "\nadded on the way:\n  "
        << added.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace

TEST_P(ReverseRoundTrip, TheExampleModelComesBackFactForFact)
{
    const TReverseServer s = GetParam();
    TScratchDatabase first(KindOf(s.Server)), second(KindOf(s.Server));
    ASSERT_TRUE(first.IsReady()) << first.Error().toStdString();
    ASSERT_TRUE(second.IsReady()) << second.Error().toStdString();
    auto model = BuildErExample(s.Server, &Env().Models, &Env().Settings);
    MakeAccountsUnique(*model, first);
    const TSqlResult made = first.Run(GenerateOrFail(*model));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();

    QStringList log;
    TModel *back = Reverse(s, first, host, log);
    ASSERT_NE(back, nullptr) << log.join(u'\n').toStdString();
    EXPECT_EQ(back->Entities.Count(), model->Entities.Count());
    // Relations whose integrity the first script gave to triggers have no
    // foreign key in the catalog: they come back as those triggers.
    const TSqlResult again = second.Run(GenerateOrFail(*back));
    ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << GenerateOrFail(*back).toStdString();
    ExpectSameCatalogs(first, second);
}

INSTANTIATE_TEST_SUITE_P(Servers, ReverseRoundTrip, ::testing::Values(TReverseServer{TExampleServer::SQLite, "ReverseSQLite"},
                                                                  TReverseServer{TExampleServer::PostgreSQL, "ReversePostgreSQL"},
                                                                  TReverseServer{TExampleServer::MariaDB, "ReverseMariaDB"},
                                                                  TReverseServer{TExampleServer::Firebird, "ReverseFirebird"}),
                         [](const auto &info) { return ExampleFileStem(info.param.Server).toStdString(); });
