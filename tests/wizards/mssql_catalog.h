#pragma once
// A SQL Server catalog written for the tests: the rows each catalog query
// and each catalog procedure gives, in the shape the ODBC queries of the
// data module read them, served by a session that answers the data
// module's statements and records them.

#include "wizards/RevMSSQLQueries.h"

#include "connections/connection.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <map>

// Rows by column name, one line of values a row.
inline TQueryRows Rows(const QStringList &columns, const std::vector<std::vector<TVariant>> &rows)
{
    TQueryRows r;
    r.Columns = columns;
    r.Rows = rows;
    return r;
}

inline TVariant T(const char *text) { return TVariant(QString::fromUtf8(text)); }
inline TVariant T(const QString &text) { return TVariant(text); }
inline TVariant N(int n) { return TVariant(n); }

class TFakeMssql : public INativeSession
{
public:
    explicit TFakeMssql(const Tdma &module) : m_module(module) {}

    // The answers: a catalog query by what it reads, a procedure by its
    // name and first argument (and the index name for sp_statistics).
    std::map<TMssqlCatalog, TQueryRows> Catalog;
    QHash<QString, TQueryRows> Procedures;
    // What failed on purpose: a statement holding this text raises.
    QString FailOn;
    QStringList Statements;

    static QString ProcedureKey(const QString &procedure, const QStringList &arguments)
    {
        return procedure + u'|' + arguments.join(u'|');
    }

    TQueryRows Run(const QString &sql) override
    {
        Statements << sql;
        if (!FailOn.isEmpty() && sql.contains(FailOn))
            throw EConnectionError(QStringLiteral("Invalid object name (%1)").arg(FailOn));
        for (const auto &[what, rows] : Catalog)
            if (m_module.QueryText(what) == sql)
                return rows;
        // "sp_x 'a', 'b'" or, from the ODBC kind, "{call sp_x('a', 'b')}".
        static const QRegularExpression call(QStringLiteral("^(?:\\{call )?(sp_\\w+)[ (](.*?)\\)?\\}?$"));
        const auto m = call.match(sql);
        if (!m.hasMatch())
            throw EConnectionError(QStringLiteral("Unexpected statement: ") + sql);
        // The arguments: string literals with doubled quotes inside.
        QStringList arguments;
        static const QRegularExpression literal(QStringLiteral("'((?:[^']|'')*)'"));
        for (auto it = literal.globalMatch(m.captured(2)); it.hasNext();)
            arguments << it.next().captured(1).replace(QStringLiteral("''"), QStringLiteral("'"));
        const QString procedure = m.captured(1);
        const QStringList key = procedure == u"sp_statistics" ? QStringList{arguments.value(0), arguments.value(3)}
                                                               : QStringList{arguments.value(0)};
        return Procedures.value(ProcedureKey(procedure, key), Rows({}, {}));
    }

private:
    const Tdma &m_module;
};

// The shop of the MS SQL tests, SQL Server 2000 through ODBC: tables of
// two owners, an identity column, a user type with a bound default and
// rule, the built-in name type, names over 30 characters, primary, unique
// and foreign keys (to a primary key, to a unique column, one that cannot
// link), table and column checks, a column default, indexes, a trigger, a
// procedure and views whose texts come in pieces, descriptions, users,
// roles, memberships, grants, a denial, a grant on columns and rights of
// every action code.
void FillShop2000(TFakeMssql &db);
