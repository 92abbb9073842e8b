#pragma once
// How reverse-engineering scripts reach a database: the script object
// "Database" (TBRAO_Connection) holds the settings and opens a connection
// of one of the eleven kinds (TConnection); the connection makes query
// objects (TBRAO_Query) through which the script reads the catalog.
//
// The parameters travel as a name/value list (TConnectionParams).  The
// password never leaves this object except towards the client library:
// scripts can set it but not read it, and the Params they read carry no
// password line.

#include "model/BRAO.h"
#include "model/errors.h"

#include <QStringList>
#include <memory>
#include <vector>

class TBRAO_Connection;
class TBRAO_Query;

// The captions of the kinds are ConnectionKindCaptions (model/konstanty.h).
constexpr int ConnectionKindCount = 11;
constexpr int ConnectionKindNative = 0;
constexpr int ConnectionKindNone = 10;

// A connection failure, with a message fit for the user (never holding the
// password).
class EConnectionError : public EBrindleError
{
public:
    using EBrindleError::EBrindleError;
};

// Name=value lines; names without letter case; writing the empty text
// removes the line.
class TConnectionParams
{
public:
    QString Value(const QString &name) const;
    void SetValue(const QString &name, const QString &value);
    bool Has(const QString &name) const { return indexOf(name) >= 0; }
    const QStringList &Lines() const { return m_lines; }
    void SetLines(const QStringList &lines) { m_lines = lines; }
    // The lines as comma text: a line holding a blank, a comma, a double
    // quote or a control character is quoted, inner quotes doubled.
    static QString ToCommaText(const QStringList &lines);
    // Items end at a comma, and an unquoted item also at a blank.
    static QStringList FromCommaText(const QString &text);
    // The names that hold secrets, which scripts never read back.
    static bool IsSecretName(const QString &name);

private:
    int indexOf(const QString &name) const;
    QStringList m_lines;
};

// One row set held in memory: every value of every row, by column.
struct TQueryRows
{
    QStringList Columns;
    std::vector<std::vector<TVariant>> Rows;
};

// A database session of a client library: opens, runs one statement and
// gives its rows, closes.  Values: Null, integers that fit 32 bits,
// 64-bit integers as text, reals, booleans, texts.
class INativeSession
{
public:
    virtual ~INativeSession() = default;
    virtual TQueryRows Run(const QString &sql) = 0;
};

class TConnection
{
public:
    explicit TConnection(TBRAO_Connection &owner) : Owner(owner) {}
    virtual ~TConnection() = default;
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    // Raise EConnectionError (or the library's error) when it cannot.
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    // A new query bound to the open database, or nullptr for a kind
    // without queries.
    virtual std::unique_ptr<TBRAO_Query> CreateQuery() = 0;
    virtual TVariant GetVariant() { return {}; }
    // Empty answers mean: no such property or command.
    virtual TVariant GetProperty(const QString &upperName) { Q_UNUSED(upperName); return {}; }
    virtual TVariant Execute(const QString &upperCommand, const QString &argument)
    {
        Q_UNUSED(upperCommand);
        Q_UNUSED(argument);
        return {};
    }

protected:
    TBRAO_Connection &Owner;
};

// Kind 10: connects to nothing, for templates that read no database.
class TConNone : public TConnection
{
public:
    using TConnection::TConnection;
    void Connect() override {}
    void Disconnect() override {}
    std::unique_ptr<TBRAO_Query> CreateQuery() override { return nullptr; }
};

// The connection of the owner's kind; nullptr for a kind without one.
// May raise when the kind cannot serve the owner's database id.
std::unique_ptr<TConnection> CreateConnection(TBRAO_Connection &owner);

// The common script face of a query.
class TBRAO_Query : public TBRAO2
{
public:
    QString ClassName() const override { return QStringLiteral("TBRAO_Query"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    virtual void SetActive(bool on) = 0;
    virtual bool GetActive() const = 0;
    virtual void SetSQL(const QString &text) = 0;
    virtual QString GetSQL() const = 0;
    virtual TVariant GetFieldValue(const QString &name) = 0;
    virtual TVariant GetFieldValue2(const QString &name) { return GetFieldValue(name); }
    virtual void Next() = 0;
    virtual bool GetEof() const = 0;
    virtual void SetUniDirectional(bool) {}
    virtual bool GetUniDirectional() const { return false; }
};

// A query over a native session: the rows are read when it opens.
class TBRAO_QueryNat : public TBRAO_Query
{
public:
    explicit TBRAO_QueryNat(std::weak_ptr<INativeSession> session) : m_session(std::move(session)) {}
    QString ClassName() const override { return QStringLiteral("TBRAO_QueryNat"); }

    void SetActive(bool on) override;
    bool GetActive() const override { return m_active; }
    void SetSQL(const QString &text) override { m_sql = text; }
    QString GetSQL() const override { return m_sql; }
    TVariant GetFieldValue(const QString &name) override;
    void Next() override;
    bool GetEof() const override { return m_row >= m_rows.Rows.size(); }

private:
    std::weak_ptr<INativeSession> m_session;
    QString m_sql;
    bool m_active = false;
    TQueryRows m_rows;
    size_t m_row = 0;
};

// The script object "Database".
class TBRAO_Connection : public TBRAO2
{
public:
    TBRAO_Connection();
    ~TBRAO_Connection() override;

    QString ClassName() const override { return QStringLiteral("TBRAO_Connection"); }
    void RegisterMembers(TMemberRegistrar &reg) override;

    qint32 DatabaseId() const { return m_databaseId; }
    void SetDatabaseId(qint32 id);
    int ConnectionType() const { return m_kind; }
    void SetConnectionType(int kind);
    const TConnectionParams &Params() const { return m_params; }
    void SetParams(const QStringList &lines);
    QString UserName() const { return m_userName; }
    void SetUserName(const QString &name);
    // For the connection only: never handed to a script.
    QString Password() const { return m_password; }
    void SetPassword(const QString &password);
    QString GetParam(const QString &name) const { return m_params.Value(name); }

    bool Connected() const { return m_connected; }
    void SetConnected(bool on);
    TBRAO_Query *DefineQuery(const QString *text);

    // The two value lists of the dialog's catalog and schema choosers.
    QStringList Combo1Values, Combo2Values;
    int Combo1Selected = -1, Combo2Selected = -1;
    QString Combo1Name, Combo2Name;
    bool EnableOnComboChange = false;
    void ClearCombos();

    // The text with every occurrence of the password masked, for messages
    // that quote what a library said.
    QString Masked(const QString &text) const;

private:
    qint32 m_databaseId = 0;
    int m_kind = 0;
    bool m_connected = false;
    QString m_userName, m_password;
    TConnectionParams m_params;
    std::unique_ptr<TConnection> m_connection;
    std::vector<std::unique_ptr<TBRAO_Query>> m_queries;
};
