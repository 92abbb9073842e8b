#pragma once
// What the wizard tests share: the shipped definitions as the loaded ones and
// a place that keeps the models the wizards hand over (those of the schema
// tests), and the Firebird engine of the test servers for the tests that
// read real catalogs.

#include "schema_fixture.h"

#include "model/struct_entity.h"

#include "scratch_database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline const TEntity *EntityNamed(const TModel &m, const QString &name)
{
    return static_cast<const TEntity *>(m.Entities.FindByName(name));
}

// Installs the shipped definitions and a model keeper for one test.
class WizardTest : public ::testing::Test
{
public:
    void SetUp() override { setDocumentSettings(&ShippedSettings()); }
    void TearDown() override { setDocumentSettings(nullptr); }

    TKeepingSchemaHost kept;
};

// The engine of the test run's Firebird: this process opens the databases
// itself, through the client library.
inline void UseTestFirebird()
{
    const TServerEnvironment &env = TServerEnvironment::Get();
    qputenv("FIREBIRD_LOCK", env.Value(QStringLiteral("BRINDLE_FB_LOCK")).toLocal8Bit());
    qputenv("FIREBIRD", env.Value(QStringLiteral("BRINDLE_FB_ROOT")).toLocal8Bit());
}

inline QString FirebirdUser() { return TServerEnvironment::Get().Value(QStringLiteral("BRINDLE_FB_USER")); }

// The environment the Firebird tools of the test run need.
inline QHash<QString, QString> FirebirdToolEnvironment()
{
    const TServerEnvironment &env = TServerEnvironment::Get();
    return {{QStringLiteral("FIREBIRD"), env.Value(QStringLiteral("BRINDLE_FB_ROOT"))},
            {QStringLiteral("FIREBIRD_LOCK"), env.Value(QStringLiteral("BRINDLE_FB_LOCK"))}};
}

// A scratch database turned to dialect 1 before anything is made in it.
inline bool MakeDialect1(const TScratchDatabase &db, QString &error)
{
    const TSqlResult r = RunSqlClient(QStringLiteral("gfix"),
                                      {QStringLiteral("-sql_dialect"), QStringLiteral("1"), QStringLiteral("-user"),
                                       FirebirdUser(), db.Name()},
                                      QString(), FirebirdToolEnvironment());
    error = r.Error;
    return r.Ok;
}

// Runs a script in a dialect-1 database with isql-fb (the scratch database's
// own runner speaks dialect 3).
inline TSqlResult RunDialect1(const TScratchDatabase &db, const QString &script)
{
    return RunSqlClient(QStringLiteral("isql-fb"),
                        {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-sql_dialect"), QStringLiteral("1"),
                         QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"), FirebirdUser(), db.Name()},
                        script + QStringLiteral("\nCOMMIT;\n"), FirebirdToolEnvironment());
}

// The metadata script isql-fb extracts from a database.
inline QString ExtractMetadata(const TScratchDatabase &db)
{
    const TSqlResult r = RunSqlClient(QStringLiteral("isql-fb"),
                                      {QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                       QStringLiteral("-user"), FirebirdUser(), db.Name()},
                                      QString(), FirebirdToolEnvironment());
    return r.Ok ? r.Output : QString();
}
