// MySQL and MariaDB through libmariadb: each login value is its own
// argument of mysql_real_connect.

#include "connections/native.h"

#include <mysql.h>

namespace {

// Owns the connection handle and closes it at the end. Run takes the whole result into client
// memory before it reads a row, so the connection is free for the next statement once Run returns.
class TMySession : public INativeSession
{
public:
    explicit TMySession(MYSQL *c) : m_c(c) {}
    ~TMySession() override { mysql_close(m_c); }

    TQueryRows Run(const QString &sql) override
    {
        const QByteArray text = sql.toUtf8();
        if (mysql_real_query(m_c, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw EConnectionError(QString::fromUtf8(mysql_error(m_c)));
        TQueryRows rows;
        MYSQL_RES *r = mysql_store_result(m_c);
        // No result has two meanings. A field count of 0 is a statement that yields no rows, such
        // as an UPDATE; any other count means that rows were due but could not be stored.
        if (!r) {
            if (mysql_field_count(m_c) != 0)
                throw EConnectionError(QString::fromUtf8(mysql_error(m_c)));
            return rows;
        }
        const unsigned columns = mysql_num_fields(r);
        MYSQL_FIELD *fields = mysql_fetch_fields(r);
        for (unsigned c = 0; c < columns; ++c)
            rows.Columns << QString::fromUtf8(fields[c].name);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            // The lengths belong to the row just fetched, so they are asked for again after every
            // fetch. They let a value with zero bytes inside come through whole.
            const unsigned long *lengths = mysql_fetch_lengths(r);
            std::vector<TVariant> values;
            values.reserve(columns);
            for (unsigned c = 0; c < columns; ++c) {
                if (!row[c]) {
                    values.push_back(TVariant::Null());
                    continue;
                }
                const QByteArray v(row[c], qsizetype(lengths[c]));
                switch (fields[c].type) {
                case MYSQL_TYPE_TINY:
                case MYSQL_TYPE_SHORT:
                case MYSQL_TYPE_INT24:
                case MYSQL_TYPE_LONG: {
                    // The server sends numbers as text. An unsigned INT of 4000000000 does not fit
                    // an int, the conversion reports it and the value stays text.
                    bool ok = false;
                    const int n = v.toInt(&ok);
                    values.push_back(ok ? TVariant(n) : TVariant(QString::fromLatin1(v)));
                    break;
                }
                case MYSQL_TYPE_FLOAT:
                case MYSQL_TYPE_DOUBLE: values.emplace_back(v.toDouble()); break;
                case MYSQL_TYPE_LONGLONG:  // 64-bit integers reach scripts as text
                // Decimals, dates and the other types keep the spelling the server gave them.
                default: values.emplace_back(QString::fromUtf8(v)); break;
                }
            }
            rows.Rows.push_back(std::move(values));
        }
        mysql_free_result(r);
        return rows;
    }

private:
    MYSQL *m_c;
};

} // namespace

std::shared_ptr<INativeSession> OpenMariaDB(const TNativeLogin &login)
{
    QString host, database;
    SplitHostDatabase(login.ConString, host, database);
    MYSQL *c = mysql_init(nullptr);
    if (!c)
        throw EConnectionError(QStringLiteral("Nedostatek paměti pro připojení k MySQL"));
    // Options take effect only when set before mysql_real_connect. The character set is what makes
    // the UTF-8 decoding in Run correct.
    mysql_options(c, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const unsigned int timeout = 30;
    mysql_options(c, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray h = host.toUtf8(), u = login.UserName.toUtf8(), p = login.Password.toUtf8(), d = database.toUtf8();
    bool portOk = false;
    // An empty port becomes 0, which means the library's default; a text such as "33x6" is refused
    // rather than read in part.
    const unsigned port = login.Port.isEmpty() ? 0 : login.Port.toUInt(&portOk);
    if (!login.Port.isEmpty() && !portOk)
        throw EConnectionError(QStringLiteral("Port %1 není číslo").arg(login.Port));
    // A null host lets the library use its local default, and a null database connects without
    // choosing one.
    if (!mysql_real_connect(c, h.isEmpty() ? nullptr : h.constData(), u.constData(), p.constData(),
                            d.isEmpty() ? nullptr : d.constData(), port, nullptr, 0)) {
        // The message lives in the handle, so it is copied before the handle is closed.
        const QString message = QString::fromUtf8(mysql_error(c));
        mysql_close(c);
        throw EConnectionError(message);
    }
    return std::make_shared<TMySession>(c);
}
