/*
 * Opens ODBC environments, connections and statements through function pointers looked up at run
 * time, and turns query results into typed field values. Activation climbs the chain: a statement
 * activates its connection, which activates its environment, and connects if need be; release runs
 * the other way, since ODBC wants child handles freed first. Parents keep plain lists of their
 * children without owning them, so each side unlinks itself when it goes. ExecDirect runs the
 * text, describes the columns and already stands on the first row; Next then refills the same
 * fields row by row. Failures travel as exceptions carrying the driver's diagnostics where there
 * are any.
 */
#include "connections/odbc_comp.h"

#include "connections/odbc_api.h"

#include <algorithm>
#include <limits>

namespace {

// Takes the item out of a parent's list and keeps the order of the rest. The object itself is not
// deleted, and an item that is not in the list changes nothing.
template <typename T>
void forget(std::vector<T *> &list, T *item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// The diagnostics of a failed call, or a plain text when the driver left
// none.
QString diagnosticsOr(TOdbcHandleType type, void *handle, const QString &otherwise)
{
    // Trimming removes the carriage return that GetOdbcDiagnostics puts after each message. The
    // result is also empty for a null handle or when the library lacks the diagnostic call, so the
    // caller's own text covers these cases too.
    const QString text = GetOdbcDiagnostics(type, handle).trimmed();
    return text.isEmpty() ? otherwise : text;
}

// Chooses how readColumn will fetch a column. Dates and times appear under two codes each because
// the environment may run as ODBC 2 or ODBC 3, which number these types differently. Whatever is
// not listed, such as character or binary data, is read as text.
TOdbcValueKind kindOf(short sqlType)
{
    switch (sqlType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_BIGINT: return TOdbcValueKind::Integer;
    case SQL_DECIMAL:
    case SQL_NUMERIC: return TOdbcValueKind::Decimal;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE: return TOdbcValueKind::Real;
    case SQL_DATE:
    case SQL_TYPE_DATE: return TOdbcValueKind::Date;
    case SQL_TIME:
    case SQL_TYPE_TIME: return TOdbcValueKind::Time;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP: return TOdbcValueKind::DateTime;
    case SQL_BIT: return TOdbcValueKind::Bit;
    default: return TOdbcValueKind::Text;
    }
}

// "13:45:00", "13:45:00.5", "13:45:00.123456": fractions beyond
// milliseconds are dropped from the QTime only, the text keeps them.
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    // Eight characters are the least that "HH:mm:ss" needs; anything shorter gives an invalid
    // QTime.
    if (t.size() < 8)
        return {};
    QTime time = QTime::fromString(t.left(8), QStringLiteral("HH:mm:ss"));
    if (time.isValid() && t.size() > 9 && t.at(8) == u'.') {
        // The fraction is padded on the right to three digits because it is a decimal part, not a
        // count: ".5" becomes "500" and adds 500 ms, while ".123456" is cut to "123".
        QString fraction = t.mid(9, 3);
        while (fraction.size() < 3)
            fraction += u'0';
        bool ok = false;
        const int ms = fraction.toInt(&ok);
        if (ok)
            time = time.addMSecs(ms);
    }
    return time;
}

// A whole number in decimal digits (optional sign, no point) that fits.
bool wholeNumber(const QString &text, qint64 &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A decimal point ends the attempt, so "12.00" is not taken as whole, while "-12" is. A lone
    // sign passes this loop but fails in the conversion below, as does a number beyond 64 bits.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t.at(i).isDigit() && !(i == 0 && (t.at(i) == u'-' || t.at(i) == u'+')))
            return false;
    bool ok = false;
    value = t.toLongLong(&ok);
    return ok;
}

} // namespace

// -------------------------------------------------------------- diagnostics

std::vector<TOdbcDiagRecord> ReadOdbcDiagnostics(TOdbcHandleType type, void *handle)
{
    // An empty list is the answer when there is nothing to ask, so error paths can call this
    // without checking the handle or the library first.
    std::vector<TOdbcDiagRecord> records;
    if (!handle || !OdbcLoaded() || !OdbcApi().SQLGetDiagRecW)
        return records;
    const auto getDiagRec = OdbcApi().SQLGetDiagRecW;
    std::u16string message(1024, u'\0');
    // Diagnostic records are numbered from 1 and are read until the driver manager has no more.
    // The buffer is shared by all rounds and stays enlarged once a long message has made it grow.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = getDiagRec(type, handle, record, state, &native, OdbcWideBuffer(message),
                                  SQLSMALLINT(message.size()), &length);
        // A message longer than the buffer: once more with room for all of it.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size()) && length < 32000) {
            // The extra character is for the terminator: a message of 1500 characters gets a
            // buffer of 1501. The limit of 32000 above keeps this size within SQLSMALLINT.
            message.assign(size_t(length) + 1, u'\0');
            rc = getDiagRec(type, handle, record, state, &native, OdbcWideBuffer(message), SQLSMALLINT(message.size()), &length);
        }
        if (!OdbcSucceeded(rc))
            break;
        TOdbcDiagRecord r;
        r.State = OdbcText(state, 5);
        r.NativeError = native;
        // The reported length can exceed what was written when the message was cut, so it is held
        // to the buffer less its terminator.
        r.Message = OdbcText(OdbcWideBuffer(message), std::clamp<qsizetype>(length, 0, qsizetype(message.size()) - 1));
        records.push_back(r);
    }
    return records;
}

// Joins the messages with a carriage return after each; the states and native codes are left out.
// Callers that need the state use ReadOdbcDiagnostics.
QString GetOdbcDiagnostics(TOdbcHandleType type, void *handle)
{
    QString text;
    for (const TOdbcDiagRecord &r : ReadOdbcDiagnostics(type, handle))
        text += r.Message + u'\r';
    return text;
}

// --------------------------------------------------------------- environment

TOdbcEnv::TOdbcEnv() = default;

// Connections may outlive their environment. Each is closed while the environment handle still
// exists, then loses its pointer here, so that its own destructor does not reach back into a
// destroyed object.
TOdbcEnv::~TOdbcEnv()
{
    for (TOdbcConnect *c : std::vector<TOdbcConnect *>(m_connections)) {
        c->SetActive(false);
        c->m_env = nullptr;
    }
    if (m_handle)
        OdbcApi().SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
}

// Switching on allocates the handle, sets the ODBC version and reads the data sources; if any of
// these steps fails, the new handle is freed and none is kept. Switching off closes the
// connections first, because an environment handle cannot be freed while connections are allocated
// on it. They stay in the list and can be activated again.
void TOdbcEnv::SetActive(bool on)
{
    if (on == Active())
        return;
    if (!on) {
        for (TOdbcConnect *c : m_connections)
            c->SetActive(false);
        ODBC_CALL(SQLFreeHandle)(SQL_HANDLE_ENV, m_handle);
        m_handle = nullptr;
        return;
    }
    SQLHANDLE handle = nullptr;
    if (!OdbcSucceeded(ODBC_CALL(SQLAllocHandle)(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)) || !handle)
        throw EOdbcError(QStringLiteral("Správce ovladačů ODBC nevytvořil prostředí."));
    // The version has to be set before a connection is allocated on the environment. The attribute
    // is an integer passed in the pointer argument itself, not the address of one.
    const SQLULEN version = Verze == TOdbcVerze::OdbcVer3 ? SQL_OV_ODBC3 : SQL_OV_ODBC2;
    const SQLRETURN rc = ODBC_CALL(SQLSetEnvAttr)(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(version), 0);
    if (!OdbcSucceeded(rc)) {
        // The diagnostics belong to the handle, so they are read before it is freed.
        const QString why = diagnosticsOr(OdbcHandleEnv, handle, QStringLiteral("Verzi ODBC nelze nastavit."));
        OdbcApi().SQLFreeHandle(SQL_HANDLE_ENV, handle);
        throw EOdbcError(why);
    }
    // The handle is stored before the sources are read because ReadDataSources works on the member
    // and returns at once without it.
    m_handle = handle;
    try {
        ReadDataSources();
    } catch (...) {
        OdbcApi().SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
        m_handle = nullptr;
        throw;
    }
}

void TOdbcEnv::ReadDataSources()
{
    // Both lists are rebuilt together and stay parallel: the name at an index belongs to the
    // source at the same index.
    m_names.clear();
    m_sources.clear();
    if (!m_handle)
        return;
    // The narrow call: the names are the bytes of the files, in UTF-8.
    const auto dataSources = ODBC_CALL(SQLDataSources);
    QByteArray name(1024, '\0'), description(1024, '\0');
    // Two passes, user sources and then system ones, let each entry be marked by its origin. The
    // first call of a pass names the group, and SQL_FETCH_NEXT then continues within that group.
    for (const bool system : {false, true}) {
        SQLUSMALLINT direction = system ? SQL_FETCH_FIRST_SYSTEM : SQL_FETCH_FIRST_USER;
        for (;;) {
            SQLSMALLINT nameLength = 0, descriptionLength = 0;
            const SQLRETURN rc = dataSources(m_handle, direction, reinterpret_cast<SQLCHAR *>(name.data()), SQLSMALLINT(name.size()),
                                             &nameLength, reinterpret_cast<SQLCHAR *>(description.data()),
                                             SQLSMALLINT(description.size()), &descriptionLength);
            if (rc == SQL_NO_DATA)
                break;
            if (!OdbcSucceeded(rc))
                throw EOdbcError(diagnosticsOr(OdbcHandleEnv, m_handle, QStringLiteral("Seznam zdrojů dat ODBC nelze přečíst.")));
            direction = SQL_FETCH_NEXT;
            TOdbcSource s;
            // A name or description longer than the buffer is reported with its full length, so at
            // most 1023 of the 1024 bytes are taken.
            s.Name = QString::fromUtf8(name.constData(), std::clamp<qsizetype>(nameLength, 0, name.size() - 1));
            s.Description = QString::fromUtf8(description.constData(), std::clamp<qsizetype>(descriptionLength, 0, description.size() - 1));
            s.System = system;
            m_names << s.Name;
            m_sources.push_back(s);
        }
    }
}

// ---------------------------------------------------------------- connection

TOdbcConnect::TOdbcConnect(TOdbcEnv *env) { SetOdbcEnv(env); }

// The statements are freed and detached before the connection handle goes. Clearing their pointer
// means a statement destroyed later does not look for itself in this connection's list.
TOdbcConnect::~TOdbcConnect()
{
    for (TOdbcSTMT *s : std::vector<TOdbcSTMT *>(m_statements)) {
        s->SetActive(false);
        s->m_connect = nullptr;
    }
    SetActive(false);
    if (m_env)
        forget(m_env->m_connections, this);
}

// A connection handle belongs to the environment it was allocated on, so it is released before the
// move. Being in the new environment's list is what lets that environment close this connection in
// time. A null environment just detaches it.
void TOdbcConnect::SetOdbcEnv(TOdbcEnv *env)
{
    if (env == m_env)
        return;
    SetActive(false);
    if (m_env)
        forget(m_env->m_connections, this);
    m_env = env;
    if (m_env)
        m_env->m_connections.push_back(this);
}

void TOdbcConnect::freeStatements()
{
    for (TOdbcSTMT *s : m_statements)
        s->SetActive(false);
}

// Activation only allocates the handle and sets the login timeout; the link to the data source is
// made by Connect or DriverConnect. Switching off frees the statements, disconnects and then frees
// the handle, in the order ODBC demands. Unlike Disconnect, it ignores a refused disconnection.
void TOdbcConnect::SetActive(bool on)
{
    if (on == Active())
        return;
    if (!on) {
        freeStatements();
        // Freeing needs a closed connection; a refusal there has nowhere
        // to go but the handle's release.
        if (m_connected)
            OdbcApi().SQLDisconnect(m_handle);
        m_connected = false;
        OdbcApi().SQLFreeHandle(SQL_HANDLE_DBC, m_handle);
        m_handle = nullptr;
        return;
    }
    if (!m_env)
        throw EOdbcError(QStringLiteral("Připojení ODBC nemá prostředí."));
    m_env->SetActive(true);
    SQLHANDLE handle = nullptr;
    if (!OdbcSucceeded(ODBC_CALL(SQLAllocHandle)(SQL_HANDLE_DBC, m_env->Handle(), &handle)) || !handle)
        throw EOdbcError(diagnosticsOr(OdbcHandleEnv, m_env->Handle(), QStringLiteral("Připojení ODBC nelze vytvořit.")));
    m_handle = handle;
    // A server that does not answer must not hold the program for ever.
    if (OdbcApi().SQLSetConnectAttr)
        OdbcApi().SQLSetConnectAttr(m_handle, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(30)), 0);
}

// An open connection is closed first, since one handle carries one link at a time. When the
// attempt fails, the handle stays allocated and unconnected, so another attempt can follow.
void TOdbcConnect::Connect(const QString &source, const QString &user, const QString &password)
{
    SetActive(true);
    if (m_connected)
        Disconnect();
    SQLRETURN rc;
    // Only the source name decides the route: "Sklad" goes through the wide call, "Účty" through
    // the narrow one. User and password follow along, so they travel in UTF-8 in the second case.
    if (OdbcAscii(source)) {
        rc = ODBC_CALL(SQLConnectW)(m_handle, OdbcWide(source), SQLSMALLINT(source.size()), OdbcWide(user), SQLSMALLINT(user.size()),
                                    OdbcWide(password), SQLSMALLINT(password.size()));
    } else {
        QByteArray s = source.toUtf8(), u = user.toUtf8(), p = password.toUtf8();
        rc = ODBC_CALL(SQLConnect)(m_handle, reinterpret_cast<SQLCHAR *>(s.data()), SQLSMALLINT(s.size()),
                                   reinterpret_cast<SQLCHAR *>(u.data()), SQLSMALLINT(u.size()), reinterpret_cast<SQLCHAR *>(p.data()),
                                   SQLSMALLINT(p.size()));
        // Overwrites the local UTF-8 copy of the password once the call is over; the caller's
        // string is untouched.
        p.fill('\0');
    }
    if (!OdbcSucceeded(rc))
        throw EOdbcConnectError(
            diagnosticsOr(OdbcHandleDbc, m_handle, QStringLiteral("K zdroji dat ODBC %1 se nelze připojit.").arg(source)));
    m_connected = true;
}

// Connects by a full connection string. SQL_DRIVER_NOPROMPT forbids the driver to ask for
// anything, so the string must hold all that it needs. The string is not remembered: after a
// Disconnect, EnsureConnected goes by Source, User and Password.
void TOdbcConnect::DriverConnect(const QString &connectionString)
{
    SetActive(true);
    if (m_connected)
        Disconnect();
    SQLSMALLINT length = 0;
    SQLRETURN rc;
    // The completed string may carry the password: it is not kept.
    if (OdbcAscii(connectionString)) {
        std::u16string completed(1024, u'\0');
        rc = ODBC_CALL(SQLDriverConnectW)(m_handle, nullptr, OdbcWide(connectionString), SQLSMALLINT(connectionString.size()),
                                          OdbcWideBuffer(completed), SQLSMALLINT(completed.size()), &length, SQL_DRIVER_NOPROMPT);
        std::fill(completed.begin(), completed.end(), u'\0');
    } else {
        QByteArray text = connectionString.toUtf8(), completed(2048, '\0');
        rc = ODBC_CALL(SQLDriverConnect)(m_handle, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQLSMALLINT(text.size()),
                                         reinterpret_cast<SQLCHAR *>(completed.data()), SQLSMALLINT(completed.size()), &length,
                                         SQL_DRIVER_NOPROMPT);
        text.fill('\0');
        completed.fill('\0');
    }
    if (!OdbcSucceeded(rc))
        throw EOdbcConnectError(diagnosticsOr(OdbcHandleDbc, m_handle, QStringLiteral("K zdroji dat ODBC se nelze připojit.")));
    m_connected = true;
}

void TOdbcConnect::EnsureConnected()
{
    if (!m_connected)
        Connect(Source, User, Password);
}

// Closes the link but keeps the connection handle for the next Connect. The statement handles are
// freed first, which also empties their results. On a refusal m_connected stays true, as the link
// still stands.
void TOdbcConnect::Disconnect()
{
    if (!m_connected)
        return;
    freeStatements();
    const SQLRETURN rc = ODBC_CALL(SQLDisconnect)(m_handle);
    if (!OdbcSucceeded(rc))
        throw EOdbcError(diagnosticsOr(OdbcHandleDbc, m_handle, QStringLiteral("Od zdroje dat ODBC se nelze odpojit.")));
    m_connected = false;
}

// ----------------------------------------------------------------- statement

TOdbcSTMT::TOdbcSTMT(TOdbcConnect *connect) { SetOdbcconnect(connect); }

TOdbcSTMT::~TOdbcSTMT()
{
    SetActive(false);
    if (m_connect)
        forget(m_connect->m_statements, this);
}

// A statement handle belongs to its connection, so it is freed before the statement changes lists;
// any result it held is gone with it.
void TOdbcSTMT::SetOdbcconnect(TOdbcConnect *connect)
{
    if (connect == m_connect)
        return;
    SetActive(false);
    if (m_connect)
        forget(m_connect->m_statements, this);
    m_connect = connect;
    if (m_connect)
        m_connect->m_statements.push_back(this);
}

// Setting the end mark here makes a statement without a result set look like one with no more
// rows.
void TOdbcSTMT::clearResult()
{
    m_fields.clear();
    m_byName.clear();
    m_eof = true;
}

// Activating a statement may open the whole chain: environment, connection handle and the link to
// the data source, so errors of any of them can surface here. Switching off frees the handle and
// drops the fields, which describe a result that no longer exists.
void TOdbcSTMT::SetActive(bool on)
{
    if (on == Active())
        return;
    if (!on) {
        OdbcApi().SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
        m_handle = nullptr;
        clearResult();
        return;
    }
    if (!m_connect)
        throw EOdbcError(QStringLiteral("Spojení se zdrojem dat ODBC bylo uzavřeno."));
    m_connect->SetActive(true);
    m_connect->EnsureConnected();
    SQLHANDLE handle = nullptr;
    if (!OdbcSucceeded(ODBC_CALL(SQLAllocHandle)(SQL_HANDLE_STMT, m_connect->Handle(), &handle)) || !handle)
        throw EOdbcError(diagnosticsOr(OdbcHandleDbc, m_connect->Handle(), QStringLiteral("Dotaz ODBC nelze vytvořit.")));
    m_handle = handle;
}

// Runs the lines of SQL as one text and returns the code of the execution, not of the first fetch.
// A SELECT that finds nothing therefore still returns success, and m_eof tells that there is no
// row. The handle is reused from run to run.
short TOdbcSTMT::ExecDirect()
{
    SetActive(true);
    clearResult();
    m_warnings.clear();
    // A statement may still hold the cursor of its last run.
    if (OdbcApi().SQLFreeStmt)
        OdbcApi().SQLFreeStmt(m_handle, SQL_CLOSE);
    const QString text = SQL.join(QStringLiteral("\r\n"));
    const SQLRETURN rc = ODBC_CALL(SQLExecDirectW)(m_handle, OdbcWide(text), SQLINTEGER(text.size()));
    // SQL_NO_DATA is no error here: ODBC 3 reports it for an UPDATE or DELETE that touched no row.
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA)
        throw EOdbcError(diagnosticsOr(OdbcHandleStmt, m_handle, QStringLiteral("Dotaz ODBC se nepodařilo provést.")));
    // The warnings are collected at once, because the next call on the same handle replaces its
    // diagnostics.
    if (rc == SQL_SUCCESS_WITH_INFO)
        m_warnings = ReadOdbcDiagnostics(OdbcHandleStmt, m_handle);
    if (rc != SQL_NO_DATA && ColumnCount() > 0) {
        DescribeColumns();
        Next();
    }
    return rc;
}

// Zero stands for a statement without a result set, but also for a missing handle or a failed
// call.
int TOdbcSTMT::ColumnCount()
{
    if (!m_handle)
        return 0;
    SQLSMALLINT count = 0;
    if (!OdbcSucceeded(ODBC_CALL(SQLNumResultCols)(m_handle, &count)))
        return 0;
    return count;
}

// Builds one field per result column, with the kind that decides how its values are fetched. The
// fields are made anew for every execution, so indexes and references into the old ones do not
// carry over.
void TOdbcSTMT::DescribeColumns()
{
    m_fields.clear();
    m_byName.clear();
    const int count = ColumnCount();
    const auto describe = ODBC_CALL(SQLDescribeColW);
    std::u16string name(256, u'\0');
    for (int column = 1; column <= count; ++column) {
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        SQLRETURN rc = describe(m_handle, SQLUSMALLINT(column), OdbcWideBuffer(name), SQLSMALLINT(name.size()), &nameLength, &type,
                                &size, &decimals, &nullable);
        // A name of 256 characters or more does not fit beside its terminator, so the column is
        // described again with enough room. The larger buffer then serves the columns that follow.
        if (OdbcSucceeded(rc) && nameLength >= SQLSMALLINT(name.size())) {
            name.assign(size_t(nameLength) + 1, u'\0');
            rc = describe(m_handle, SQLUSMALLINT(column), OdbcWideBuffer(name), SQLSMALLINT(name.size()), &nameLength, &type, &size,
                          &decimals, &nullable);
        }
        if (!OdbcSucceeded(rc))
            throw EOdbcError(diagnosticsOr(OdbcHandleStmt, m_handle, QStringLiteral("Sloupec %1 dotazu nelze popsat.").arg(column)));
        TMyField f;
        f.Name = OdbcText(OdbcWideBuffer(name), std::clamp<qsizetype>(nameLength, 0, qsizetype(name.size()) - 1));
        f.Column = quint16(column);
        f.SqlType = type;
        f.Size = size;
        f.Decimals = decimals;
        f.Kind = kindOf(type);
        // The unsigned mark matters for 64-bit columns, whose upper half does not fit a signed
        // integer. Without the attribute call, the field keeps its default.
        if (f.Kind == TOdbcValueKind::Integer && OdbcApi().SQLColAttributeW) {
            SQLLEN isUnsigned = SQL_FALSE;
            if (OdbcSucceeded(OdbcApi().SQLColAttributeW(m_handle, SQLUSMALLINT(column), SQL_DESC_UNSIGNED, nullptr, 0, nullptr,
                                                         &isUnsigned)))
                f.Unsigned = isUnsigned == SQL_TRUE;
        }
        // A boolean column may be reported with a character type, so the type's own name is
        // checked as well. BoolText makes readColumn fetch such a value as text and interpret the
        // word.
        if (f.Kind == TOdbcValueKind::Text && OdbcApi().SQLColAttributeW) {
            SQLWCHAR typeName[64] = {};
            SQLSMALLINT length = 0;
            if (OdbcSucceeded(OdbcApi().SQLColAttributeW(m_handle, SQLUSMALLINT(column), SQL_DESC_TYPE_NAME, typeName,
                                                         SQLSMALLINT(sizeof typeName - sizeof(SQLWCHAR)), &length, nullptr))) {
                // This attribute's length is counted in bytes, hence the division: "bool" comes
                // back as 8 and gives 4 characters.
                const QString name = OdbcText(typeName, std::clamp<qsizetype>(length / SQLSMALLINT(sizeof(SQLWCHAR)), 0, 63));
                if (name.compare(QStringLiteral("bool"), Qt::CaseInsensitive) == 0 ||
                    name.compare(QStringLiteral("boolean"), Qt::CaseInsensitive) == 0) {
                    f.Kind = TOdbcValueKind::Bit;
                    f.BoolText = true;
                }
            }
        }
        const QString key = f.Name.trimmed().toUpper();
        // With duplicate names the first column wins the lookup; the later ones are reachable by
        // index only. The map holds positions in m_fields, from 0, whereas Column counts from 1 as
        // ODBC does.
        if (!m_byName.contains(key))
            m_byName.insert(key, int(m_fields.size()));
        m_fields.push_back(std::move(f));
    }
}

short TOdbcSTMT::Fetch()
{
    if (!m_handle)
        return SQL_NO_DATA;
    return ODBC_CALL(SQLFetch)(m_handle);
}

// Moves to the next row and loads its values. At the end only m_eof changes, so the fields keep
// the values of the last row read.
short TOdbcSTMT::Next()
{
    const SQLRETURN rc = Fetch();
    m_eof = rc == SQL_NO_DATA;
    if (!OdbcSucceeded(rc) && rc != SQL_NO_DATA)
        throw EOdbcConnectError(diagnosticsOr(OdbcHandleStmt, m_handle, QStringLiteral("Další řádek dotazu nelze načíst.")));
    if (!m_eof)
        readRow();
    return rc;
}

// Lookup ignores case and surrounding spaces, matching the keys made in DescribeColumns. It
// returns -1 for an unknown name, where FieldIndex throws.
int TOdbcSTMT::FindField(const QString &name) const { return m_byName.value(name.trimmed().toUpper(), -1); }

int TOdbcSTMT::FieldIndex(const QString &name) const
{
    const int i = FindField(name);
    if (i < 0)
        throw EOdbcError(QStringLiteral("ODBC - %1 not found").arg(name));
    return i;
}

// Reads the columns from left to right, since many drivers allow SQLGetData only in ascending
// column order.
void TOdbcSTMT::readRow()
{
    for (TMyField &f : m_fields)
        readColumn(f);
}

// Resets the field, then fetches by kind. A NULL leaves the switch through the indicator, and the
// block at the end gives it one common form: IsNull set, empty text and no valid integer.
void TOdbcSTMT::readColumn(TMyField &f)
{
    f.IsNull = false;
    f.Text.clear();
    f.Integer = 0;
    f.IntegerValid = false;
    f.Real = 0;
    f.Bit = false;
    f.Date = {};
    f.Time = {};
    const auto getData = ODBC_CALL(SQLGetData);
    const auto fail = [this, &f]() -> EOdbcError {
        return EOdbcError(diagnosticsOr(OdbcHandleStmt, m_handle, QStringLiteral("Hodnotu sloupce %1 nelze přečíst.").arg(f.Name)));
    };
    SQLLEN indicator = 0;
    switch (f.Kind) {
    case TOdbcValueKind::Integer: {
        if (f.Unsigned) {
            SQLUBIGINT value = 0;
            if (!OdbcSucceeded(getData(m_handle, f.Column, SQL_C_UBIGINT, &value, sizeof value, &indicator)))
                throw fail();
            if (indicator == SQL_NULL_DATA)
                break;
            f.Text = QString::number(quint64(value));
            // The text keeps the full unsigned value even when the integer cannot:
            // 18446744073709551615 gives that text, with Integer 0 and IntegerValid false.
            f.IntegerValid = value <= SQLUBIGINT(std::numeric_limits<qint64>::max());
            f.Integer = f.IntegerValid ? qint64(value) : 0;
        } else {
            SQLBIGINT value = 0;
            if (!OdbcSucceeded(getData(m_handle, f.Column, SQL_C_SBIGINT, &value, sizeof value, &indicator)))
                throw fail();
            if (indicator == SQL_NULL_DATA)
                break;
            f.Integer = value;
            f.IntegerValid = true;
            f.Text = QString::number(qint64(value));
        }
        break;
    }
    case TOdbcValueKind::Real: {
        double value = 0;
        if (!OdbcSucceeded(getData(m_handle, f.Column, SQL_C_DOUBLE, &value, sizeof value, &indicator)))
            throw fail();
        if (indicator == SQL_NULL_DATA)
            break;
        f.Real = value;
        // The shortest text that reads back as the same double: 0.1 gives "0.1", not a long row of
        // digits.
        f.Text = QString::number(value, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case TOdbcValueKind::Bit: {
        if (f.BoolText) {
            if (!readText(f, f.Text)) {
                indicator = SQL_NULL_DATA;
                break;
            }
            const QString t = f.Text.trimmed().toLower();
            // An unknown word leaves Bit false and IntegerValid false, which tells it from a real
            // "false". The text stays as the driver sent it.
            if (t == QLatin1String("1") || t == QLatin1String("t") || t == QLatin1String("true") || t == QLatin1String("0") ||
                t == QLatin1String("f") || t == QLatin1String("false")) {
                f.Bit = t == QLatin1String("1") || t == QLatin1String("t") || t == QLatin1String("true");
                f.Integer = f.Bit ? 1 : 0;
                f.IntegerValid = true;
            }
            break;
        }
        unsigned char value = 0;
        if (!OdbcSucceeded(getData(m_handle, f.Column, SQL_C_BIT, &value, sizeof value, &indicator)))
            throw fail();
        if (indicator == SQL_NULL_DATA)
            break;
        f.Bit = value != 0;
        f.Integer = f.Bit ? 1 : 0;
        f.IntegerValid = true;
        f.Text = f.Bit ? QStringLiteral("1") : QStringLiteral("0");
        break;
    }
    default:
        // Texts, decimals and dates are read as the driver writes them, so
        // that nothing of their precision or form is lost on the way.
        if (!readText(f, f.Text)) {
            indicator = SQL_NULL_DATA;
            break;
        }
        if (f.Kind == TOdbcValueKind::Decimal) {
            // A decimal such as "1500" also gets an integer value; "1500.50" keeps only its text.
            f.IntegerValid = wholeNumber(f.Text, f.Integer);
        } else if (f.Kind == TOdbcValueKind::Date) {
            f.Date = QDate::fromString(f.Text.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
        } else if (f.Kind == TOdbcValueKind::Time) {
            f.Time = parseTime(f.Text);
        } else if (f.Kind == TOdbcValueKind::DateTime) {
            const QString t = f.Text.trimmed();
            f.Date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
            // The time starts after the ten characters of the date and one separator: "2024-03-05
            // 13:45:00.5" gives 13:45:00.500. A bare date counts as midnight rather than an
            // invalid time.
            f.Time = t.size() > 11 ? parseTime(t.mid(11)) : QTime(0, 0);
        }
        break;
    }
    if (indicator == SQL_NULL_DATA) {
        f.IsNull = true;
        f.Text.clear();
        f.Integer = 0;
        f.IntegerValid = false;
    }
}

// Reads the column's whole text, however long, in pieces.  False for NULL.
bool TOdbcSTMT::readText(TMyField &f, QString &out)
{
    const auto getData = ODBC_CALL(SQLGetData);
    out.clear();
    if (!f.Narrow) {
        // The buffer belongs to the statement and is reused for other columns and rows, so its
        // size here may already be larger than the minimum.
        if (m_buffer.size() < 4096)
            m_buffer.assign(4096, u'\0');
        bool first = true;
        for (;;) {
            const SQLLEN room = SQLLEN(m_buffer.size() * sizeof(char16_t));
            SQLLEN indicator = 0;
            const SQLRETURN rc = getData(m_handle, f.Column, SQL_C_WCHAR, m_buffer.data(), room, &indicator);
            if (rc == SQL_NO_DATA)
                return true;  // everything was read already
            if (!OdbcSucceeded(rc)) {
                // A driver without wide characters for this column: its
                // bytes, read as UTF-8, from now on.
                const std::vector<TOdbcDiagRecord> diag = ReadOdbcDiagnostics(OdbcHandleStmt, m_handle);
                // Only a refusal of the wide type itself, and only on the first piece, leads to
                // the narrow route. Later on, part of the text has already been consumed and could
                // not be read again.
                const bool refused = first && !diag.empty() &&
                                     (diag.front().State == QLatin1String("HY003") || diag.front().State == QLatin1String("07006") ||
                                      diag.front().State == QLatin1String("HYC00"));
                if (!refused) {
                    QString text;
                    for (const TOdbcDiagRecord &r : diag)
                        text += r.Message + u'\r';
                    throw EOdbcError(text.trimmed().isEmpty() ? QStringLiteral("Hodnotu sloupce %1 nelze přečíst.").arg(f.Name)
                                                              : text.trimmed());
                }
                // The mark lives in the field, so the following rows of this result go straight to
                // the narrow call.
                f.Narrow = true;
                break;
            }
            if (indicator == SQL_NULL_DATA)
                return false;
            first = false;
            // The driver ends every piece with a terminator, so one character of the room is not
            // text: 8192 bytes carry at most 8190.
            const SQLLEN usable = room - SQLLEN(sizeof(char16_t));
            // SQL_SUCCESS_WITH_INFO can stand for other warnings too, so the indicator has to
            // confirm the cut. It gives the length that was left before this call, or SQL_NO_TOTAL
            // when the driver does not know it.
            const bool truncated = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > usable);
            const SQLLEN bytes = truncated ? usable : std::clamp<SQLLEN>(indicator, 0, usable);
            out += QString::fromUtf16(m_buffer.data(), qsizetype(bytes / SQLLEN(sizeof(char16_t))));
            if (!truncated)
                return true;
            // The rest in one piece when the driver said how long it is.
            if (indicator != SQL_NO_TOTAL && m_buffer.size() < size_t((indicator - usable) / 2 + 2) && indicator < (SQLLEN(1) << 30))
                m_buffer.assign(size_t((indicator - usable) / 2 + 2), u'\0');
        }
    }
    if (m_bytes.size() < 8192)
        m_bytes.resize(8192);
    // The bytes are gathered first and decoded once at the end, because a piece may end in the
    // middle of a multi-byte UTF-8 character.
    QByteArray all;
    for (;;) {
        const SQLLEN room = SQLLEN(m_bytes.size());
        SQLLEN indicator = 0;
        const SQLRETURN rc = getData(m_handle, f.Column, SQL_C_CHAR, m_bytes.data(), room, &indicator);
        if (rc == SQL_NO_DATA)
            break;
        if (!OdbcSucceeded(rc))
            throw EOdbcError(diagnosticsOr(OdbcHandleStmt, m_handle, QStringLiteral("Hodnotu sloupce %1 nelze přečíst.").arg(f.Name)));
        if (indicator == SQL_NULL_DATA)
            return false;
        // Here the terminator takes a single byte, so a buffer of 8192 yields pieces of up to 8191
        // bytes.
        const SQLLEN usable = room - 1;
        const bool truncated = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > usable);
        all.append(m_bytes.constData(), qsizetype(truncated ? usable : std::clamp<SQLLEN>(indicator, 0, usable)));
        if (!truncated)
            break;
    }
    out = QString::fromUtf8(all);
    return true;
}
