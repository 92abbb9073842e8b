// InterBase and Firebird through libfbclient's classic interface.  The
// database string is handed over as it stands ("host:file",
// "host/port:file" or a plain path, which the embedded engine opens); the
// user name and password travel in the parameter block, each as its own
// value.  The Windows forms "\\host\file" and "host@file" have no network
// behind them here and are refused with a clear message.

#include "connections/native.h"

#include <QRegularExpression>

#include <ibase.h>

#include <cstdlib>
#include <cstring>

namespace {

// fb_interpret turns one message of the status vector into text per call, moves p on to the next
// one and returns 0 when none is left. That is why p is a separate pointer: the loop advances it,
// while status keeps pointing at the start. An error with three messages comes back as one line,
// joined by dashes.
QString statusText(const ISC_STATUS *status)
{
    QStringList parts;
    char buffer[1024];
    const ISC_STATUS *p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.join(QStringLiteral(" - "));
}

// Owns one database attachment from construction until the destructor detaches it. Run wraps each
// statement in a transaction of its own, so nothing stays open on the server between two calls,
// and the private run does the statement work inside that transaction.
class TFbSession : public INativeSession
{
public:
    explicit TFbSession(isc_db_handle db) : m_db(db) {}
    ~TFbSession() override
    {
        ISC_STATUS_ARRAY status;
        isc_detach_database(status, &m_db);
    }

    // The rows are complete copies before the commit, blob texts included, because blobs are read
    // through the same transaction. Any exception out of run leads to a rollback and then goes on
    // to the caller.
    TQueryRows Run(const QString &sql) override
    {
        ISC_STATUS_ARRAY status;
        isc_tr_handle tr = 0;
        // The transaction is read-only and sees what others have committed. With rec_version a row
        // somebody is just changing is read in its last committed version, and nowait turns a lock
        // conflict into an immediate error instead of a wait.
        static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        if (isc_start_transaction(status, &tr, 1, &m_db, short(sizeof tpb), tpb))
            throw EConnectionError(statusText(status));
        try {
            TQueryRows rows = run(tr, sql);
            isc_commit_transaction(status, &tr);
            return rows;
        } catch (...) {
            // The rollback reports into a vector of its own and the result is dropped, so the
            // caller gets the first error. The statement handle is already freed here, since
            // unwinding out of run has destroyed its guard.
            ISC_STATUS_ARRAY ignored;
            isc_rollback_transaction(ignored, &tr);
            throw;
        }
    }

private:
    // Owns a descriptor area with n column slots together with the value and null-flag buffers
    // that run hangs on the slots. The memory comes zeroed, so a slot that was given no buffer
    // holds null pointers and freeing it does nothing.
    struct Sqlda
    {
        explicit Sqlda(short n) : d(static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n))))
        {
            d->version = SQLDA_VERSION1;
            d->sqln = n;
        }
        ~Sqlda()
        {
            // Both limits are needed: sqld is the number of columns the statement has, sqln the
            // number of slots allocated. After a prepare of 45 columns into 20 slots sqld is 45,
            // and reading slot 20 would run past the block.
            for (short i = 0; i < d->sqln && i < d->sqld; ++i) {
                std::free(d->sqlvar[i].sqldata);
                std::free(d->sqlvar[i].sqlind);
            }
            std::free(d);
        }
        XSQLDA *d;
    };

    // Reads a whole text blob. The id comes from a fetched row and tr must be the transaction that
    // row was fetched in.
    QString blobText(isc_tr_handle &tr, ISC_QUAD id)
    {
        ISC_STATUS_ARRAY status;
        isc_blob_handle blob = 0;
        if (isc_open_blob2(status, &m_db, &tr, &blob, &id, 0, nullptr))
            throw EConnectionError(statusText(status));
        QByteArray bytes;
        char segment[8192];
        unsigned short got = 0;
        for (;;) {
            const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
            // isc_segment is no failure: the segment was longer than the buffer, got bytes of it
            // are valid and the next call delivers more. A segment of 10000 bytes arrives as 8192
            // and then 1808.
            if (rc != 0 && rc != isc_segment)
                break;
            bytes.append(segment, got);
        }
        isc_close_blob(status, &blob);
        // Decoded in one go at the end, because a UTF-8 character may be split between two pieces.
        return QString::fromUtf8(bytes);
    }

    // Writes a fixed-point number as exact decimal text instead of a double, which could not hold
    // every digit. The scale is a power of ten, negative for decimal places: 12345 with scale -2
    // gives "123.45".
    static QString scaled(qint64 value, int scale)
    {
        if (scale >= 0)
            return QString::number(value);
        const bool negative = value < 0;
        // Padding to one digit more than the decimal places keeps a digit before the point. For -5
        // with scale -2 the digits become "005", the point goes in at 3 - 2 = 1, and the sign is
        // put back last: "-0.05".
        QString digits = QString::number(negative ? -value : value).rightJustified(-scale + 1, u'0');
        digits.insert(digits.size() + scale, u'.');
        return negative ? u'-' + digits : digits;
    }

    // Prepares, binds a buffer to each column, executes and fetches, copying each row out before
    // the next fetch overwrites the same buffers. The caller owns the transaction and ends it.
    TQueryRows run(isc_tr_handle &tr, const QString &sql)
    {
        ISC_STATUS_ARRAY status;
        isc_stmt_handle stmt = 0;
        if (isc_dsql_allocate_statement(status, &m_db, &stmt))
            throw EConnectionError(statusText(status));
        // Frees the statement on the normal return and on every throw below. DSQL_drop releases
        // the handle itself, not just its cursor.
        struct Drop
        {
            isc_stmt_handle &s;
            ~Drop()
            {
                ISC_STATUS_ARRAY st;
                isc_dsql_free_statement(st, &s, DSQL_drop);
            }
        } drop{stmt};
        auto out = std::make_unique<Sqlda>(short(20));
        const QByteArray text = sql.toUtf8();
        if (isc_dsql_prepare(status, &tr, &stmt, 0, text.constData(), SQL_DIALECT_V6, out->d))
            throw EConnectionError(statusText(status));
        // Twenty slots are a first guess. When the statement has more columns, prepare still
        // reports their number in sqld, so a second area of exactly that size is described again.
        if (out->d->sqld > out->d->sqln) {
            const short n = out->d->sqld;
            out = std::make_unique<Sqlda>(n);
            if (isc_dsql_describe(status, &stmt, 1, out->d))
                throw EConnectionError(statusText(status));
        }
        XSQLDA *d = out->d;
        TQueryRows rows;
        for (short i = 0; i < d->sqld; ++i) {
            XSQLVAR &v = d->sqlvar[i];
            rows.Columns << QString::fromUtf8(v.aliasname, v.aliasname_length);
            // The lowest bit of sqltype only tells whether the column can be null; the type is in
            // the rest, here and in the switch below.
            const int type = v.sqltype & ~1;
            // SQL_VARYING puts a two-byte length before the text, so a column of 40 bytes needs
            // 42. The others get at least 8 bytes: a SMALLINT with sqllen 2 has a buffer of 8.
            const size_t size = type == SQL_VARYING ? size_t(v.sqllen) + 2 : size_t(std::max<short>(v.sqllen, 8));
            v.sqldata = static_cast<ISC_SCHAR *>(std::calloc(1, size));
            v.sqlind = static_cast<short *>(std::calloc(1, sizeof(short)));
            v.sqltype |= 1;  // always ask for the null flag
        }
        if (isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, nullptr))
            throw EConnectionError(statusText(status));
        // No columns means a statement without a result set: it has been executed and there is
        // nothing to fetch.
        if (d->sqld == 0)
            return rows;
        ISC_STATUS rc;
        while ((rc = isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, d)) == 0) {
            std::vector<TVariant> row;
            row.reserve(size_t(d->sqld));
            for (short i = 0; i < d->sqld; ++i) {
                const XSQLVAR &v = d->sqlvar[i];
                if (*v.sqlind < 0) {
                    row.push_back(TVariant::Null());
                    continue;
                }
                const char *p = v.sqldata;
                switch (v.sqltype & ~1) {
                case SQL_TEXT: {
                    // CHAR columns come padded: catalog names end in blanks.
                    QString s = QString::fromUtf8(p, v.sqllen);
                    // A blank that belongs to the value cannot be told from padding, so it goes
                    // too.
                    while (s.endsWith(u' '))
                        s.chop(1);
                    row.emplace_back(s);
                    break;
                }
                case SQL_VARYING: {
                    short len;
                    std::memcpy(&len, p, sizeof len);
                    row.emplace_back(QString::fromUtf8(p + 2, len));
                    break;
                }
                case SQL_SHORT: {
                    short n;
                    std::memcpy(&n, p, sizeof n);
                    // An unscaled column stays a number, a scaled one becomes text: 1250 with
                    // scale -2 reaches the caller as "12.50".
                    row.push_back(v.sqlscale == 0 ? TVariant(int(n)) : TVariant(scaled(n, v.sqlscale)));
                    break;
                }
                case SQL_LONG: {
                    ISC_LONG n;
                    std::memcpy(&n, p, sizeof n);
                    row.push_back(v.sqlscale == 0 ? TVariant(int(n)) : TVariant(scaled(n, v.sqlscale)));
                    break;
                }
                case SQL_INT64: {  // 64-bit integers reach scripts as text
                    ISC_INT64 n;
                    std::memcpy(&n, p, sizeof n);
                    row.emplace_back(scaled(n, v.sqlscale));
                    break;
                }
                case SQL_FLOAT: {
                    float f;
                    std::memcpy(&f, p, sizeof f);
                    row.emplace_back(double(f));
                    break;
                }
                case SQL_DOUBLE:
                case SQL_D_FLOAT: {
                    double f;
                    std::memcpy(&f, p, sizeof f);
                    row.emplace_back(f);
                    break;
                }
                case SQL_BOOLEAN: row.emplace_back(*reinterpret_cast<const FB_BOOLEAN *>(p) != 0); break;
                case SQL_BLOB: {
                    ISC_QUAD id;
                    std::memcpy(&id, p, sizeof id);
                    row.emplace_back(blobText(tr, id));
                    break;
                }
                case SQL_TIMESTAMP: {
                    struct tm t = {};
                    isc_decode_timestamp(reinterpret_cast<ISC_TIMESTAMP *>(const_cast<char *>(p)), &t);
                    // The year counts from 1900 and the month from 0: 124 and 2 stand for 2024 and
                    // 03. The fields are padded with zeros, so the texts sort in order of time;
                    // fractions of a second have no place in struct tm and are left out.
                    row.emplace_back(QStringLiteral("%1-%2-%3 %4:%5:%6")
                                         .arg(t.tm_year + 1900, 4, 10, QLatin1Char('0'))
                                         .arg(t.tm_mon + 1, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_mday, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_hour, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_min, 2, 10, QLatin1Char('0'))
                                         .arg(t.tm_sec, 2, 10, QLatin1Char('0')));
                    break;
                }
                default: row.emplace_back(QString()); break;
                }
            }
            rows.Rows.push_back(std::move(row));
        }
        // 100 is the normal end of the rows; any other code that ended the loop is an error, and
        // the rows read so far are given up.
        if (rc != 100)
            throw EConnectionError(statusText(status));
        return rows;
    }

    isc_db_handle m_db;
};

// Appends one entry as tag, length byte and value. The length has a single byte, hence the limit:
// 300 bytes would be written as 300 - 256 = 44, and the remainder would be read as further
// entries.
void addDpb(QByteArray &dpb, char tag, const QByteArray &value)
{
    if (value.size() > 255)
        throw EConnectionError(QStringLiteral("Přihlašovací údaj je delší než 255 bajtů"));
    dpb.append(tag);
    dpb.append(char(value.size()));
    dpb.append(value);
}

} // namespace

std::shared_ptr<INativeSession> OpenFirebird(const TNativeLogin &login)
{
    const QString target = login.ConString.trimmed();
    static const QRegularExpression atForm(QStringLiteral("^[^/\\\\:@]+@"));
    if (target.startsWith(QStringLiteral("\\\\")) || atForm.match(target).hasMatch())
        throw EConnectionError(
            QStringLiteral("Připojení ve tvaru \"%1\" (síť Windows) není v Linuxu k dispozici; použijte \"server:soubor\" nebo \"server/port:soubor\".")
                .arg(target));
    QByteArray dpb;
    // The block has to begin with its version byte; the entries follow. An empty user name or
    // password gets no entry, which leaves the choice to the client library.
    dpb.append(char(isc_dpb_version1));
    if (!login.UserName.isEmpty())
        addDpb(dpb, isc_dpb_user_name, login.UserName.toUtf8());
    if (!login.Password.isEmpty())
        addDpb(dpb, isc_dpb_password, login.Password.toUtf8());
    // Makes the server deliver texts in UTF-8, which the decoding of column names, values and
    // blobs relies on.
    addDpb(dpb, isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
    ISC_STATUS_ARRAY status;
    isc_db_handle db = 0;
    const QByteArray path = target.toUtf8();
    if (isc_attach_database(status, short(path.size()), path.constData(), &db, short(dpb.size()), dpb.constData()))
        throw EConnectionError(statusText(status));
    return std::make_shared<TFbSession>(db);
}
