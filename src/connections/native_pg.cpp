// PostgreSQL through libpq.  The login values go to PQconnectdbParams one
// by one, so nothing in them can change what else the connection uses.

#include "connections/native.h"

#include <libpq-fe.h>

namespace {

// Type OIDs of the built-in types whose values are not texts.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701;

// Owns the connection and finishes it at the end. PQexec waits for the complete result, which Run
// copies into rows before clearing it.
class TPgSession : public INativeSession
{
public:
    explicit TPgSession(PGconn *c) : m_c(c) {}
    ~TPgSession() override { PQfinish(m_c); }

    TQueryRows Run(const QString &sql) override
    {
        const QByteArray text = sql.toUtf8();
        PGresult *r = PQexec(m_c, text.constData());
        // Also covers a null result, for which PQresultStatus reports a fatal error. A command
        // without rows ends as PGRES_COMMAND_OK with no columns and no tuples, so the loops below
        // do nothing.
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            // Copied first, because the text belongs to the result that PQclear frees.
            const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            throw EConnectionError(message);
        }
        TQueryRows rows;
        const int columns = PQnfields(r);
        for (int c = 0; c < columns; ++c)
            rows.Columns << QString::fromUtf8(PQfname(r, c));
        const int count = PQntuples(r);
        rows.Rows.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            std::vector<TVariant> row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // Has to be asked before the value: PQgetvalue returns an empty text for a null,
                // which would then look like an empty string.
                if (PQgetisnull(r, i, c)) {
                    row.push_back(TVariant::Null());
                    continue;
                }
                const char *v = PQgetvalue(r, i, c);
                switch (PQftype(r, c)) {
                // Values arrive in text form, where a boolean is the letter t or f.
                case kBool: row.emplace_back(v[0] == 't'); break;
                case kInt2:
                case kInt4: row.emplace_back(int(QByteArray(v).toInt())); break;
                // An OID is unsigned and may exceed an int: 3000000000 stays text, while 16384
                // becomes a number.
                case kOid: {
                    bool ok = false;
                    const int n = QByteArray(v).toInt(&ok);
                    row.push_back(ok ? TVariant(n) : TVariant(QString::fromLatin1(v)));
                    break;
                }
                case kFloat4:
                case kFloat8: row.emplace_back(QByteArray(v).toDouble()); break;
                case kInt8:  // 64-bit integers reach scripts as text
                default: row.emplace_back(QString::fromUtf8(v)); break;
                }
            }
            rows.Rows.push_back(std::move(row));
        }
        PQclear(r);
        return rows;
    }

private:
    PGconn *m_c;
};

} // namespace

std::shared_ptr<INativeSession> OpenPostgreSQL(const TNativeLogin &login)
{
    QString host, database;
    SplitHostDatabase(login.ConString, host, database);
    // The arrays below hold bare pointers into these buffers, so the buffers must be named
    // variables that live until the connect call is over.
    const QByteArray hostBytes = host.toUtf8(), portBytes = login.Port.toUtf8(), dbBytes = database.toUtf8(),
                     userBytes = login.UserName.toUtf8(), passwordBytes = login.Password.toUtf8();
    std::vector<const char *> keys, values;
    // Keeps keys and values in step and leaves out what is empty, so that libpq uses its own
    // default or environment variable for it.
    auto add = [&](const char *key, const QByteArray &value) {
        if (!value.isEmpty()) {
            keys.push_back(key);
            values.push_back(value.constData());
        }
    };
    add("host", hostBytes);
    add("port", portBytes);
    add("dbname", dbBytes);
    add("user", userBytes);
    add("password", passwordBytes);
    static const QByteArray utf8("UTF8"), application("brindle2"), timeout("30");
    add("client_encoding", utf8);
    add("application_name", application);
    add("connect_timeout", timeout);
    // libpq reads the pairs up to the first null key.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // The final 0 switches off the expansion of dbname: a name that looks like a connection string
    // or URI is taken as a plain database name.
    PGconn *c = PQconnectdbParams(keys.data(), values.data(), 0);
    if (!c)
        throw EConnectionError(QStringLiteral("Nedostatek paměti pro připojení k PostgreSQL"));
    // A failed connect still returns an object. It carries the message and has to be finished like
    // a working one, after the message has been copied.
    if (PQstatus(c) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        throw EConnectionError(message);
    }
    return std::make_shared<TPgSession>(c);
}
