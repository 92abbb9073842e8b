// SQLite: the database file of "ConString", opened for reading only, so
// that a mistyped name is an error instead of a new empty database.

#include "connections/native.h"

#include <sqlite3.h>

namespace {

// Owns the database handle. SQLite refuses to close a connection that still has unfinished
// statements, so Run finalizes its statement before it returns or reports a failed step.
class TSqliteSession : public INativeSession
{
public:
    explicit TSqliteSession(sqlite3 *db) : m_db(db) {}
    ~TSqliteSession() override { sqlite3_close(m_db); }

    TQueryRows Run(const QString &sql) override
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        // Compiles the first statement of the text; with no tail pointer given, whatever follows
        // it is not looked at. On failure st stays null and there is nothing to finalize.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            throw EConnectionError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        TQueryRows rows;
        const int columns = sqlite3_column_count(st);
        for (int c = 0; c < columns; ++c)
            rows.Columns << QString::fromUtf8(sqlite3_column_name(st, c));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::vector<TVariant> row;
            row.reserve(size_t(columns));
            for (int c = 0; c < columns; ++c) {
                // SQLite keeps the type with each value, not with the column, so one column may
                // give a number in one row and a text in the next.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_NULL: row.push_back(TVariant::Null()); break;
                case SQLITE_INTEGER: {
                    // 2147483647 is still a number, 2147483648 becomes text.
                    const sqlite3_int64 n = sqlite3_column_int64(st, c);
                    // Values beyond 32 bits reach scripts as text.
                    row.push_back(n >= INT32_MIN && n <= INT32_MAX ? TVariant(int(n)) : TVariant(QString::number(n)));
                    break;
                }
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, c)); break;
                // Texts and blobs alike are read as UTF-8.
                default:
                    row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                       sqlite3_column_bytes(st, c)));
                    break;
                }
            }
            rows.Rows.push_back(std::move(row));
        }
        // The message is taken before the statement is finalized, since later calls on the
        // connection may replace it. Rows already read are dropped when the last step did not end
        // in SQLITE_DONE.
        const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        if (!error.isEmpty())
            throw EConnectionError(error);
        return rows;
    }

private:
    sqlite3 *m_db;
};

} // namespace

std::shared_ptr<INativeSession> OpenSQLite(const TNativeLogin &login)
{
    sqlite3 *db = nullptr;
    const QByteArray file = login.ConString.trimmed().toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        // After a failed open there is usually still a handle, which holds the message and must be
        // closed. It is null when memory ran out; then the text comes from the code alone, and
        // closing null does nothing.
        const QString message = QStringLiteral("Databázi %1 nelze otevřít: %2")
                                    .arg(login.ConString.trimmed(), QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        throw EConnectionError(message);
    }
    // A file that is no database is found out at the first read.
    auto session = std::make_shared<TSqliteSession>(db);
    // If this query throws, the session is destroyed on the way out and closes the file.
    session->Run(QStringLiteral("select count(*) from sqlite_master"));
    return session;
}
