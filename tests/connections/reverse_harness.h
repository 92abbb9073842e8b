#pragma once
// Reverse engineering through a shipped template on the private test
// servers, as the round-trip tests drive it: the template's text, the login
// of a scratch database as the setup dialogs store it, and one run of
// "DefineVariables", "Connect" and "Main" that gives the built model.

#include "schema_fixture.h"

#include "connections/reveng_run.h"
#include "e2e_helpers.h"
#include "model/struct_templates.h"

inline QString ShippedScript(const char *name)
{
    const TTemplate *t = Env().Store.Definitions.Templates.FindEnabledByName(QString::fromLatin1(name));
    return t ? t->Value.join(u'\n') : QString();
}

inline QString EnvValue(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// The login of a scratch database, as the setup dialogs store it.
inline void LoginTo(TBRAO_Connection &database, const TScratchDatabase &db)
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

// Reads the database back into a model through the shipped template; the
// model the host keeps, or nullptr when the run failed (the log says why).
inline TModel *ReverseWith(const char *templateName, TExampleServer server, const TScratchDatabase &db,
                           TKeepingSchemaHost &host, QStringList &log)
{
    TRevEngRun run;
    run.ScriptText = ShippedScript(templateName);
    run.OnLogLine = [&log](const QString &line) { log << line; };
    run.Database.SetDatabaseId(ExampleDefinitionId(server));
    LoginTo(run.Database, db);
    const size_t before = host.Models.size();
    if (!run.Call(QStringLiteral("DefineVariables")) || !run.Call(QStringLiteral("Connect")) || !run.Call(QStringLiteral("Main")))
        return nullptr;
    run.Call(QStringLiteral("Disconnect"));
    return host.Models.size() > before ? host.Models.back().get() : nullptr;
}
