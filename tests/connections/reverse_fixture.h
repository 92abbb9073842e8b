#pragma once
// What the reverse-engineering tests on the private servers share: the
// shipped templates, the login of a scratch database as the setup dialogs
// store it, one run of a template over it, and the difference of two lists
// of catalog facts.

#include "schema_fixture.h"

#include "connections/reveng_run.h"
#include "e2e_helpers.h"
#include "model/struct_templates.h"

#include <QHash>

struct TReverseServer
{
    TExampleServer Server;
    const char *Template;
};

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
// The variables, when given, are set as the dialog sets them: after the
// template defined them.
inline TModel *ReverseWith(const char *templateName, TExampleServer server, const TScratchDatabase &db,
                           TKeepingSchemaHost &host, QStringList &log, const QHash<QString, QString> &variables = {})
{
    TRevEngRun run;
    run.ScriptText = ShippedScript(templateName);
    run.OnLogLine = [&log](const QString &line) { log << line; };
    run.Database.SetDatabaseId(ExampleDefinitionId(server));
    LoginTo(run.Database, db);
    const size_t before = host.Models.size();
    if (!run.Call(QStringLiteral("DefineVariables")))
        return nullptr;
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        TVariables::StoreValue(run.Variables.Require(it.key()), TVariant(it.value()));
    if (!run.Call(QStringLiteral("Connect")) || !run.Call(QStringLiteral("Main")))
        return nullptr;
    run.Call(QStringLiteral("Disconnect"));
    return host.Models.size() > before ? host.Models.back().get() : nullptr;
}

inline TModel *Reverse(const TReverseServer &s, const TScratchDatabase &db, TKeepingSchemaHost &host, QStringList &log,
                       const QHash<QString, QString> &variables = {})
{
    return ReverseWith(s.Template, s.Server, db, host, log, variables);
}

// The facts of one list the other lacks, both ways; empty when the two
// hold the same facts.
inline QString FactDifference(const QStringList &a, const QStringList &b)
{
    QStringList lost, added;
    for (const QString &f : a)
        if (!b.contains(f))
            lost << f;
    for (const QString &f : b)
        if (!a.contains(f))
            added << f;
    if (lost.isEmpty() && added.isEmpty())
        return QString();
    return QStringLiteral("lost on the way:\n  ") + lost.join(QStringLiteral("\n  ")) + QStringLiteral("\nadded on the way:\n  ") +
           added.join(QStringLiteral("\n  "));
}
