/*
 * Turns ODBC results into script values for two kinds of connection. TConSdOdbc connects through a
 * connection string and its session reads a whole result at once with RunOdbcRows, while
 * TConMwOdbc keeps an environment and a connection whose queries hold a statement open and move it
 * row by row. In both, the ODBC version is set before the environment is switched on, and an empty
 * DSN is refused before any handle is touched. The two paths convert values by different rules, so
 * a change to OdbcFieldValue does not reach RunOdbcRows.
 */
#include "connections/odbc_kinds.h"

#include "connections/conn_strings.h"
#include "model/datetime.h"

#include <limits>

namespace {

// Guards the narrowing to int: 2147483647 passes, while 2147483648 does not and its callers give
// it as text.
bool fits32(qint64 v) { return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max(); }

bool isCharacterColumn(short sqlType)
{
    // CHAR and VARCHAR; a Unicode driver describes them as their wide forms.
    return sqlType == 1 || sqlType == 12 || sqlType == -8 || sqlType == -9;
}

} // namespace

TQueryRows RunOdbcRows(TOdbcConnect &connect, const QString &sql)
{
    // ExecDirect has already read the first row, so the loop below tests for the end first and
    // calls Next last; calling Next earlier would lose that row.
    TOdbcSTMT stmt(&connect);
    stmt.SQL = QStringList{sql};
    stmt.ExecDirect();
    TQueryRows rows;
    for (int i = 0; i < stmt.FieldCount(); ++i)
        rows.Columns << stmt.GetField(i).Name;
    // A statement without a result has no columns, and the loop is then skipped with both lists
    // left empty.
    while (stmt.FieldCount() > 0 && !stmt.GetEof()) {
        std::vector<TVariant> row;
        row.reserve(size_t(stmt.FieldCount()));
        for (int i = 0; i < stmt.FieldCount(); ++i) {
            const TMyField &f = stmt.GetField(i);
            // Decimals and dates fall through to the last branch: a decimal 5 stays the text "5"
            // here, where OdbcFieldValue gives the integer 5. Texts are not trimmed either.
            if (f.IsNull)
                row.push_back(TVariant::Null());
            else if ((f.Kind == TOdbcValueKind::Integer) && f.IntegerValid && fits32(f.Integer))
                row.emplace_back(int(f.Integer));
            else if (f.Kind == TOdbcValueKind::Real)
                row.emplace_back(f.Real);
            else if (f.Kind == TOdbcValueKind::Bit && f.IntegerValid)
                row.emplace_back(f.Bit);
            else
                row.emplace_back(f.Text);
        }
        rows.Rows.push_back(std::move(row));
        stmt.Next();
    }
    return rows;
}

QString OdbcConnectionString(const QString &dsn, const QString &user, const QString &password)
{
    QList<TConStringPair> pairs;
    // An equals sign marks a whole connection string; without one the text is taken as a data
    // source name.
    if (dsn.contains(u'='))
        pairs = SplitConStringPairs(dsn);
    else
        pairs << TConStringPair{QStringLiteral("DSN"), dsn.trimmed(), true};
    // Replaces every alias of a setting with one pair under the first name: "DSN=shop;User=a" with
    // the user b ends as DSN shop and UID b. An empty value changes nothing, so a user or password
    // written in the string itself survives.
    auto set = [&pairs](const QStringList &names, const QString &value) {
        if (value.isEmpty())
            return;
        // Runs backwards so that a removal does not shift the pairs still to be visited.
        for (qsizetype i = pairs.size() - 1; i >= 0; --i)
            for (const QString &n : names)
                if (pairs[i].Key.compare(n, Qt::CaseInsensitive) == 0) {
                    pairs.removeAt(i);
                    // After the removal, index i may name another pair or lie past the end, so the
                    // remaining aliases must not be compared with it.
                    break;
                }
        pairs << TConStringPair{names.first(), value, true};
    };
    set({QStringLiteral("UID"), QStringLiteral("User"), QStringLiteral("Username")}, user);
    set({QStringLiteral("PWD"), QStringLiteral("Password")}, password);
    return JoinConStringPairs(pairs);
}

TVariant OdbcFieldValue(const TMyField &f, bool keepBlanks)
{
    if (f.IsNull)
        return TVariant::Null();
    switch (f.Kind) {
    case TOdbcValueKind::Integer:
    // The whole decimal 12 becomes an integer; 12.50 has no valid Integer and 3000000000 does not
    // fit, so both stay text.
    case TOdbcValueKind::Decimal:
        // Whole numbers that fit 32 bits as integers; the rest as exact text.
        if (f.IntegerValid && fits32(f.Integer))
            return TVariant(int(f.Integer));
        return TVariant(f.Text.trimmed());
    case TOdbcValueKind::Real: return TVariant(f.Real);
    case TOdbcValueKind::Bit:
        if (f.BoolText && !f.IntegerValid)
            return TVariant(f.Text.trimmed());  // a "boolean" the driver wrote otherwise
        return TVariant(f.Bit);
    case TOdbcValueKind::Date:
    case TOdbcValueKind::DateTime:
        if (f.Date.isValid())
            return TVariant::FromDate(EncodeDateTime(f.Date, f.Time));
        return TVariant(f.Text.trimmed());
    case TOdbcValueKind::Time:
        // 30 December 1899 is day zero of OLE automation dates, so a time alone is placed on it.
        if (f.Time.isValid())
            return TVariant::FromDate(EncodeDateTime(QDate(1899, 12, 30), f.Time));
        return TVariant(f.Text.trimmed());
    case TOdbcValueKind::Text: break;
    }
    // Types outside isCharacterColumn are trimmed even when keepBlanks is set; trimming takes
    // leading blanks as well as trailing ones.
    return TVariant(keepBlanks && isCharacterColumn(f.SqlType) ? f.Text : f.Text.trimmed());
}

// ------------------------------------------------------------------- kind 4

TConMwOdbc::TConMwOdbc(TBRAO_Connection &owner)
    : TConnection(owner), m_env(std::make_unique<TOdbcEnv>()), m_connect(std::make_unique<TOdbcConnect>(m_env.get()))
{
}

TConMwOdbc::~TConMwOdbc()
{
    m_connect.reset();
    m_env.reset();
}

// Connecting again starts afresh: switching the environment off takes the handles of its
// connections, so the environment and then the connection are allocated anew.
void TConMwOdbc::Connect()
{
    m_connect->Password = Owner.Password();
    m_connect->User = Owner.UserName();
    m_connect->Source = Owner.GetParam(QStringLiteral("DSN")).trimmed();
    if (m_connect->Source.isEmpty())
        throw EConnectionError(QStringLiteral("Není vybrán zdroj dat ODBC (DSN). Nelze se připojit k databázi."));
    // The version cannot change on a live environment.
    m_env->SetActive(false);
    // Only the exact text "3" selects version 3; a missing or different value means version 2.
    m_env->Verze = Owner.GetParam(QStringLiteral("Version")).trimmed() == QLatin1String("3") ? TOdbcVerze::OdbcVer3
                                                                                             : TOdbcVerze::OdbcVer2;
    m_env->SetActive(true);
    m_connect->SetActive(true);
    m_connect->EnsureConnected();
}

// Open queries lose their statement handles here, so their GetActive answers false although m_open
// is still set.
void TConMwOdbc::Disconnect()
{
    m_connect->Disconnect();
    m_env->SetActive(false);
}

std::unique_ptr<TBRAO_Query> TConMwOdbc::CreateQuery() { return std::make_unique<TBRAO_QueryMwOdbc>(*m_connect); }

void TBRAO_QueryMwOdbc::SetActive(bool on)
{
    if (!on) {
        m_stmt.SetActive(false);
        m_open = false;
        return;
    }
    try {
        m_stmt.ExecDirect();
        // Set only after success, because ExecDirect can leave a handle allocated when it fails;
        // the catch below frees it.
        m_open = true;
    } catch (...) {
        m_stmt.SetActive(false);
        m_open = false;
        throw;
    }
}

void TBRAO_QueryMwOdbc::SetSQL(const QString &text) { m_stmt.SQL = QStringList{text}; }

// Converts the current row's field at each call; an unknown name raises from FieldIndex.
TVariant TBRAO_QueryMwOdbc::value(const QString &name, bool keepBlanks) const
{
    return OdbcFieldValue(m_stmt.GetField(m_stmt.FieldIndex(name)), keepBlanks);
}

TVariant TBRAO_QueryMwOdbc::GetFieldValue(const QString &name) { return value(name, false); }

TVariant TBRAO_QueryMwOdbc::GetFieldValue2(const QString &name) { return value(name, true); }

void TBRAO_QueryMwOdbc::Next()
{
    // Moving past the end does nothing, so the driver is not asked for a row after the last.
    if (!m_stmt.GetEof())
        m_stmt.Next();
}

// ------------------------------------------------------------------- kind 3

TConSdOdbc::TConSdOdbc(TBRAO_Connection &owner) : TConnection(owner) {}

TConSdOdbc::~TConSdOdbc() = default;

void TConSdOdbc::Connect()
{
    const QString dsn = Owner.GetParam(QStringLiteral("DSN")).trimmed();
    if (dsn.isEmpty())
        throw EConnectionError(QStringLiteral("Není vybrán zdroj dat ODBC (DSN). Nelze se připojit k databázi."));
    auto session = std::make_shared<TOdbcRowsSession>();
    session->Env.Verze = TOdbcVerze::OdbcVer3;
    session->Env.SetActive(true);
    session->Connect.DriverConnect(OdbcConnectionString(dsn, Owner.UserName(), Owner.Password()));
    // Stored only once connected: if anything above throws, the new session is freed and m_session
    // keeps what it had.
    m_session = session;
}

void TConSdOdbc::Disconnect() { m_session.reset(); }

// Before Connect and after Disconnect the query is given a null session.
std::unique_ptr<TBRAO_Query> TConSdOdbc::CreateQuery() { return std::make_unique<TBRAO_QueryNat>(m_session); }
