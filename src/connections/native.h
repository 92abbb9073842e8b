#pragma once
// Kind 0, "Nativní připojení": the server's own client library, chosen by
// the database id of the template.  PostgreSQL (libpq), MySQL and MariaDB
// (libmariadb), InterBase and Firebird (libfbclient) and SQLite (sqlite3)
// have a client here; the other server families name the library they
// would need.  Parameters reach the client as separate values, never as
// one composed string.

#include "connections/connection.h"

enum class TServerType { None, Oracle, Sybase, PostgreSQL, SQLServer, Informix, InterBase, MySQL, DB2, Firebird, SQLite };

// The server type of a database id for kind 0; None when kind 0 cannot
// serve it.
TServerType NativeServerType(qint32 databaseId);

// What a session is opened with.
struct TNativeLogin
{
    QString ConString;  // "host:database", a Firebird path form or a file
    QString Port;       // empty: the server's default
    QString UserName;
    QString Password;
};

// Sessions of the client libraries; each raises EConnectionError.
std::shared_ptr<INativeSession> OpenPostgreSQL(const TNativeLogin &login);
std::shared_ptr<INativeSession> OpenMariaDB(const TNativeLogin &login);
std::shared_ptr<INativeSession> OpenFirebird(const TNativeLogin &login);
std::shared_ptr<INativeSession> OpenSQLite(const TNativeLogin &login);

// For a database whose server has no client library here (Oracle, Sybase,
// MS SQL Server, Informix, DB2): what the user is told before a login and
// with the library error, naming the database and the ODBC kinds.  Empty
// for the databases kind 0 serves.
QString NativeClientMissing(qint32 databaseId);

// "host:database" (the last colon splits; no colon: database alone).
void SplitHostDatabase(const QString &conString, QString &host, QString &database);

class TConNative : public TConnection
{
public:
    // Refuses a database id kind 0 cannot serve.
    explicit TConNative(TBRAO_Connection &owner);
    void Connect() override;
    void Disconnect() override { m_session.reset(); }
    std::unique_ptr<TBRAO_Query> CreateQuery() override;

private:
    TServerType m_type;
    std::shared_ptr<INativeSession> m_session;
};
