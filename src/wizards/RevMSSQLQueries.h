#pragma once
// Tdma: the only place where the MS SQL wizards talk SQL.  The texts of the
// catalog queries are data, one set per connection kind (native client,
// ODBC, ADO) and server version; the three catalog-procedure calls are
// composed when they run.  The data module runs them over a session that
// runs one statement and gives its rows (the row source of its kind), and
// reads the rows into the reader's records.

#include "wizards/RevMSSQL.h"

#include <QString>
#include <QStringList>

class INativeSession;

enum class TMssqlKind { Native, Odbc, Ado };

// The catalog data each query reads.
enum class TMssqlCatalog {
    Objects, Columns, Types, Indexes, Constraints, Comments, Users, Members, Protects, Properties
};

class Tdma
{
public:
    explicit Tdma(TMssqlKind kind) : Kind(kind) {}

    const TMssqlKind Kind;
    // 0 SQL Server 6.5, 1 SQL Server 7, 2 SQL Server 2000.
    quint8 Version = 0;
    // The bound connection; not owned.
    INativeSession *Session = nullptr;

    // The text of a catalog query for the kind and version; empty when the
    // kind does not read that data for the version.
    QString QueryText(TMssqlCatalog what) const;
    // "name 'a', 'b'" (blank after each comma) or "name 'a','b'": every
    // argument a string literal with its single quotes doubled.
    static QString CallText(const QString &procedure, const QStringList &arguments, bool blankAfterComma);
    // The same call in ODBC's escape for procedure calls,
    // "{call name('a', 'b')}": the driver turns it into its server's own
    // call, so a procedure is called alike through any driver.
    static QString OdbcCallText(const QString &procedure, const QStringList &arguments, bool blankAfterComma);

    // Reads the whole catalog into the reader's lists.
    void LoadSystemTables(TRevBdeMSSQL &reader);
    void ReadPrimaryKeys(std::vector<tSpPKey> &list, const tSpTable &table);
    void ReadStatistics(std::vector<tSpStatistic> &list, const tSpTable &table, const tSysIndex &index);
    // The rows of the table whose index name is exactly the constraint's.
    void ReadIndexStatistics(std::vector<tSpStatistic> &list, const tSpTable &table, const tSpTable &constraint);
    void ReadForeignKeys(std::vector<tSpFKey> &list, const tSpTable &table);

private:
    // The version as the native module knows it: 6.5 or 7.
    quint8 effectiveVersion() const;
    INativeSession &session() const;
    // The call as the kind sends it: the ODBC kind in the escape.
    QString callText(const QString &procedure, const QStringList &arguments, bool blankAfterComma) const;
    bool trimAll() const { return Kind == TMssqlKind::Odbc; }
};
