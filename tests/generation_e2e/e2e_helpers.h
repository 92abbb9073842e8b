#pragma once
// What the end-to-end generation tests share: the shipped definitions, the
// server of each example, and account names of their own per test.

#include "example_env.h"
#include "example_models.h"
#include "scratch_database.h"

#include "document/model.h"
#include "model/struct_users.h"

#include <QFileInfo>

inline TExampleEnvironment &Env()
{
    static TExampleEnvironment env(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
    return env;
}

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
        static_cast<TUserRole *>(m.UserRoles.GetBase(i))->USERROLENAME += suffix;
    for (int i = 0; i < m.DbUsers.Count(); ++i)
        static_cast<TUser *>(m.DbUsers.GetBase(i))->USERNAME += suffix;
}
