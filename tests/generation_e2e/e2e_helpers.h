#pragma once
// What the end-to-end generation tests share: the shipped definitions, the
// server of each example, and account names of their own per test.

#include "catalog.h"
#include "example_env.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/model.h"
#include "model/errors.h"
#include "model/struct_users.h"
#include "scripting/ScriptDialogs.h"

#include <QFileInfo>

#include <gtest/gtest.h>

inline TExampleEnvironment &Env() { return ShippedEnvironment(); }

// The model again, through its XML form: every object keeps its GUID, as a
// saved version does.
inline std::unique_ptr<TModel> CopyOf(TModel &model)
{
    auto copy = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    copy->LoadFromXmlDocument(model.XmlDocumentBytes());
    return copy;
}

// The file a script saves its text to: the save dialog's answer.
class TAlterFileDialogs : public IScriptDialogs
{
public:
    explicit TAlterFileDialogs(QString path) : m_path(std::move(path)) { setScriptDialogs(this); }
    ~TAlterFileDialogs() override { setScriptDialogs(nullptr); }
    QString OpenFileName(const QString &, const QString &, const QString &) override { return QString(); }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return m_path; }
    bool Confirm(const QString &) override { return false; }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    void ExecuteScript(const QString &, const QString &, const QString &, int, int) override {}

private:
    QString m_path;
};

inline TServerKind KindOf(TExampleServer server)
{
    switch (server) {
    case TExampleServer::PostgreSQL: return TServerKind::PostgreSQL;
    case TExampleServer::MariaDB: return TServerKind::MariaDB;
    case TExampleServer::Firebird: return TServerKind::Firebird;
    case TExampleServer::SQLite: return TServerKind::SQLite;
    }
    return TServerKind::SQLite;
}

// Roles and users belong to the whole server, not to one database: each
// test gives them names of its own.
inline void MakeAccountsUnique(TModel &m, const TScratchDatabase &db)
{
    const QString suffix = u'_' + QFileInfo(db.Name()).baseName().right(12);
    for (int i = 0; i < m.UserRoles.Count(); ++i)
        m.UserRoles.Item(i)->USERROLENAME += suffix;
    for (int i = 0; i < m.DbUsers.Count(); ++i)
        m.DbUsers.Item(i)->USERNAME += suffix;
}

// GenerateScript as a test step: a generation error is a test failure, and
// the text is then empty.
inline QString GenerateOrFail(TModel &m, const TGenerateOptions &options = {})
{
    try {
        return GenerateScript(m, options);
    } catch (const EBrindleError &e) {
        ADD_FAILURE() << "generation failed: " << e.message().toStdString();
    }
    return QString();
}

// The server's catalog against what the model says, as a test step: each
// fact missing on one side is named.
inline void ExpectCatalogMatches(const TModel &m, const TScratchDatabase &db)
{
    const TCatalogFacts actual = ReadCatalog(db);
    ASSERT_TRUE(actual.Error.isEmpty()) << actual.Error.toStdString();
    const TCatalogFacts expected = ExpectedCatalog(m, db);
    ASSERT_TRUE(expected.Error.isEmpty()) << expected.Error.toStdString();
    QStringList missing, unexpected;
    for (const QString &fact : expected.Facts)
        if (!actual.Facts.contains(fact))
            missing << fact;
    for (const QString &fact : actual.Facts)
        if (!expected.Facts.contains(fact))
            unexpected << fact;
    EXPECT_TRUE(missing.isEmpty() && unexpected.isEmpty())
        << "missing in the database:\n  " << missing.join(QStringLiteral("\n  ")).toStdString()
        << "\nnot in the model:\n  " << unexpected.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_EQ(actual.Facts.size(), expected.Facts.size());
}
