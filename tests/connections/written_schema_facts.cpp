/*
 * Adds to the catalog facts of a scratch database what MariaDB and SQLite tables hold besides.
 * ReadWrittenSchemaFacts gathers the rows of ReadCatalog, ReadCatalogDetails and the queries for
 * the server kind in one list, then evens out the blanks and sorts it. A failing query does not
 * stop the later steps: the first error is kept beside the facts that did arrive, so the list is
 * complete only when Error is empty. For SQLite the columns are listed first, as the probe script
 * for collations is built from them.
 */
#include "written_schema_facts.h"

namespace {

// Quotes inside the name are doubled: a"b becomes "a""b". The inner QString is a copy, as replace
// changes its object.
QString Quoted(const QString &name) { return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"'; }
QString Literal(const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; }

// Each query gives one field a row: the fact.
QStringList MariaDbQueries()
{
    // information_schema.COLUMNS also lists the columns of views; this keeps to base tables. It
    // begins with AND, so it can only follow a condition.
    const QString tables = QStringLiteral(" AND TABLE_NAME IN (SELECT TABLE_NAME FROM information_schema.TABLES"
                                          " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE')");
    return {
        QStringLiteral("SELECT CONCAT('column ', TABLE_NAME, '.', COLUMN_NAME, ' at ', ORDINAL_POSITION)"
                       " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()") + tables + u';',
        QStringLiteral("SELECT CONCAT('column ', TABLE_NAME, '.', COLUMN_NAME, ' ', COLUMN_TYPE, ' charset ',"
                       " IFNULL(CHARACTER_SET_NAME, '-'), ' collation ', IFNULL(COLLATION_NAME, '-'), ' extra ', EXTRA)"
                       " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()") + tables + u';',
        QStringLiteral("SELECT CONCAT('table ', TABLE_NAME, ' engine ', ENGINE, ' collation ', TABLE_COLLATION,"
                       " ' next id ', IFNULL(AUTO_INCREMENT, '-')) FROM information_schema.TABLES"
                       " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE';"),
        QStringLiteral("SELECT CONCAT('key ', TABLE_NAME, '.', INDEX_NAME, ' ', INDEX_TYPE, IF(MIN(NON_UNIQUE) = 0, ' UNIQUE', ''),"
                       " ' (', GROUP_CONCAT(CONCAT(COLUMN_NAME, IFNULL(CONCAT('(', SUB_PART, ')'), ''),"
                       " IF(COLLATION = 'D', ' DESC', '')) ORDER BY SEQ_IN_INDEX SEPARATOR ', '), ')')"
                       " FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"
                       " GROUP BY TABLE_NAME, INDEX_NAME, INDEX_TYPE;"),
    };
}

// The indexes the server named itself (sqlite_autoindex_T_n) are numbered
// in the order of the constraints in the table's statement: they are named
// by their origin (u unique, pk primary key) instead.
QStringList SqliteQueries()
{
    const QString user = QStringLiteral(" m.type = 'table' AND m.name NOT LIKE 'sqlite%'");
    return {
        QStringLiteral("SELECT 'column ' || m.name || '.' || p.name || ' at ' || (p.cid + 1)"
                       " FROM sqlite_master m, pragma_table_info(m.name) p WHERE") + user + u';',
        QStringLiteral("SELECT 'table ' || name || ' numbered by AUTOINCREMENT' FROM sqlite_master m WHERE") + user +
            QStringLiteral(" AND instr(upper(m.sql), 'AUTOINCREMENT') > 0;"),
        QStringLiteral("SELECT 'key ' || m.name || '.' || CASE WHEN il.name LIKE 'sqlite\\_autoindex\\_%' ESCAPE '\\'"
                       " THEN il.origin ELSE il.name END || CASE WHEN il.\"unique\" THEN ' UNIQUE' ELSE '' END"
                       " || CASE WHEN il.partial THEN ' PARTIAL' ELSE '' END || ' ('"
                       " || (SELECT group_concat(part, ', ') FROM (SELECT coalesce(ii.name, 'expr') || ' ' || ii.coll"
                       " || CASE WHEN ii.\"desc\" THEN ' DESC' ELSE '' END AS part FROM pragma_index_xinfo(il.name) ii"
                       " WHERE ii.key = 1 ORDER BY ii.seqno)) || ')'"
                       " FROM sqlite_master m, pragma_index_list(m.name) il WHERE") + user + u';',
    };
}

// One probe index a column, made and read in a transaction that is rolled
// back: the column's collation is the one the index takes.
QString SqliteCollationScript(const QStringList &columns)
{
    QStringList make, read;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A row reads table|column; the names must not hold that sign themselves.
        const QStringList f = columns[i].split(u'|');
        if (f.size() < 2)
            continue;
        const QString index = QStringLiteral("brindle_probe_%1").arg(i);
        // All values go to one arg call, so a percent sign in a name is not taken for a
        // placeholder.
        make << QStringLiteral("CREATE INDEX %1 ON %2 (%3);").arg(index, Quoted(f[0]), Quoted(f[1]));
        read << QStringLiteral("SELECT %1 || coll FROM pragma_index_xinfo(%2) WHERE key = 1")
                    .arg(Literal(QStringLiteral("column %1.%2 collation ").arg(f[0], f[1])), Literal(index));
    }
    if (make.isEmpty())
        return QString();
    // The reading has to come before the ROLLBACK, which takes the probe indexes away again.
    return QStringLiteral("BEGIN;\n") + make.join(u'\n') + u'\n' + read.join(QStringLiteral("\nUNION ALL ")) +
           QStringLiteral(";\nROLLBACK;");
}

void Append(TCatalogFacts &out, const TCatalogFacts &more)
{
    if (!more.Error.isEmpty() && out.Error.isEmpty())
        out.Error = more.Error;
    out.Facts << more.Facts;
}

} // namespace

TCatalogFacts ReadWrittenSchemaFacts(const TScratchDatabase &db)
{
    TCatalogFacts out = ReadCatalog(db);
    Append(out, ReadCatalogDetails(db));
    // Returns no rows on failure and records the message only if no earlier step failed.
    auto run = [&out, &db](const QString &sql) {
        const TSqlResult r = db.Run(sql);
        if (!r.Ok) {
            if (out.Error.isEmpty())
                out.Error = r.Error + u'\n' + sql;
            return QStringList();
        }
        return r.Rows;
    };
    switch (db.Kind()) {
    case TServerKind::MariaDB: out.Facts << run(MariaDbQueries().join(u'\n')); break;
    case TServerKind::SQLite: {
        out.Facts << run(SqliteQueries().join(u'\n'));
        const QStringList columns = run(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p"
                                                       " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%';"));
        // Without columns, or when listing them failed, the script is empty and nothing is run.
        const QString probe = SqliteCollationScript(columns);
        if (!probe.isEmpty())
            out.Facts << run(probe);
        break;
    }
    case TServerKind::PostgreSQL:
    case TServerKind::Firebird: break;
    }
    for (QString &fact : out.Facts)
        fact = fact.simplified();
    out.Facts.sort();
    return out;
}
