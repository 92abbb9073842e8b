#pragma once
// The two ODBC kinds of the "Database" object, both over the program's own
// ODBC components (odbc_comp.h):
//  - kind 3 "ODBC" (TConSdOdbc): the parameter "DSN" names a data source or
//    holds a whole connection string; its queries read every row when they
//    open and give values as the native kind does;
//  - kind 4 "ODBC (MLW)" (TConMwOdbc): the parameters "DSN" and "Version";
//    its queries (TBRAO_QueryMwOdbc) read row by row and give values by the
//    column's ODBC type.
// Both raise the loader's clear error when unixODBC is missing.

#include "connections/connection.h"
#include "connections/odbc_comp.h"

// Kind 4.
class TConMwOdbc : public TConnection
{
public:
    // Loads the libraries and makes the environment and the connection.
    explicit TConMwOdbc(TBRAO_Connection &owner);
    ~TConMwOdbc() override;
    void Connect() override;
    void Disconnect() override;
    std::unique_ptr<TBRAO_Query> CreateQuery() override;

    TOdbcConnect &OdbcConnect() { return *m_connect; }

private:
    std::unique_ptr<TOdbcEnv> m_env;
    std::unique_ptr<TOdbcConnect> m_connect;
};

// The query of kind 4: one statement, its rows fetched as the script moves.
class TBRAO_QueryMwOdbc : public TBRAO_Query
{
public:
    explicit TBRAO_QueryMwOdbc(TOdbcConnect &connect) : m_stmt(&connect) {}
    QString ClassName() const override { return QStringLiteral("TBRAO_QueryMwOdbc"); }

    // Runs the text and reads the first row; a failure leaves it closed.
    void SetActive(bool on) override;
    // Closed also when its connection has gone.
    bool GetActive() const override { return m_open && m_stmt.Active(); }
    void SetSQL(const QString &text) override;
    QString GetSQL() const override { return m_stmt.SQL.join(QStringLiteral("\r\n")); }
    // Texts trimmed, integers (64-bit ones beyond 32 bits as text),
    // decimals (whole ones that fit as integers, others as exact text),
    // reals, dates, booleans; NULL as Null.
    TVariant GetFieldValue(const QString &name) override;
    // As GetFieldValue, but character columns keep their trailing blanks.
    TVariant GetFieldValue2(const QString &name) override;
    void Next() override;
    bool GetEof() const override { return m_stmt.GetEof(); }

    TOdbcSTMT &Statement() { return m_stmt; }

private:
    TVariant value(const QString &name, bool keepBlanks) const;
    TOdbcSTMT m_stmt;
    bool m_open = false;
};

// Kind 3.
class TConSdOdbc : public TConnection
{
public:
    explicit TConSdOdbc(TBRAO_Connection &owner);
    ~TConSdOdbc() override;
    void Connect() override;
    void Disconnect() override;
    std::unique_ptr<TBRAO_Query> CreateQuery() override;

private:
    TOdbcLibraryUse m_library;
    std::shared_ptr<INativeSession> m_session;
};

// Runs one statement on the connection and reads every row of its result,
// values as kind 3 gives them (integers beyond 32 bits, decimals and dates
// as text).  The statement is freed also when reading fails.
TQueryRows RunOdbcRows(TOdbcConnect &connect, const QString &sql);

// A session over the program's own ODBC components whose queries read their
// whole result at once (RunOdbcRows).  The caller sets the environment's
// version and connects; destroying it disconnects and frees the handles.
class TOdbcRowsSession : public INativeSession
{
public:
    TOdbcRowsSession() : Connect(&Env) {}
    TQueryRows Run(const QString &sql) override { return RunOdbcRows(Connect, sql); }

    TOdbcEnv Env;
    TOdbcConnect Connect;
};

// The connection string kind 3 hands the driver manager: "DSN" as the
// data source's name or as a whole string, with the user name and the
// password as its UID and PWD, each quoted by ODBC's brace rules.
QString OdbcConnectionString(const QString &dsn, const QString &user, const QString &password);

// A value of the components as a script sees it (the rules of kind 4).
TVariant OdbcFieldValue(const TMyField &field, bool keepBlanks);
