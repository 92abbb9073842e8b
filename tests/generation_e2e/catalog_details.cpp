#include "catalog.h"

namespace {

struct TDetailQuery
{
    const char *format;  // "%1 %2..." filled with the row's fields
    QString sql;
};

std::vector<TDetailQuery> DetailQueries(TServerKind kind)
{
    switch (kind) {
    case TServerKind::PostgreSQL:
        return {
            {"default %1.%2 %3",
             QStringLiteral("SELECT c.relname, a.attname, pg_get_expr(d.adbin, d.adrelid) FROM pg_attrdef d"
                            " JOIN pg_class c ON c.oid = d.adrelid JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                            " JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum"
                            " WHERE ns.nspname = 'public';")},
            {"check %1.%2 %3",
             QStringLiteral("SELECT c.relname, con.conname, pg_get_constraintdef(con.oid) FROM pg_constraint con"
                            " JOIN pg_class c ON c.oid = con.conrelid JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                            " WHERE ns.nspname = 'public' AND con.contype = 'c';")},
            {"view %1 %2", QStringLiteral("SELECT viewname, regexp_replace(definition, '\\s+', ' ', 'g') FROM pg_views"
                                          " WHERE schemaname = 'public';")},
            {"routine %1 %2", QStringLiteral("SELECT p.proname, p.prokind FROM pg_proc p"
                                             " JOIN pg_namespace ns ON ns.oid = p.pronamespace WHERE ns.nspname = 'public';")},
            {"domain %1 %2 default %3 check %4",
             QStringLiteral("SELECT t.typname, format_type(t.typbasetype, t.typtypmod), coalesce(t.typdefault, ''),"
                            " coalesce((SELECT string_agg(con.conname || ' ' || pg_get_constraintdef(con.oid), ' ' ORDER BY con.conname)"
                            " FROM pg_constraint con WHERE con.contypid = t.oid), '')"
                            " FROM pg_type t JOIN pg_namespace ns ON ns.oid = t.typnamespace"
                            " WHERE ns.nspname = 'public' AND t.typtype = 'd';")},
            // A sequence that a serial or identity column owns is a fact of
            // that column (its default, its identity), not one of its own.
            {"sequence %1 start %2 increment %3 min %4 max %5 cycle %6",
             QStringLiteral("SELECT s.sequencename, s.start_value, s.increment_by, s.min_value, s.max_value, s.cycle"
                            " FROM pg_sequences s JOIN pg_class c ON c.relname = s.sequencename"
                            " JOIN pg_namespace ns ON ns.oid = c.relnamespace AND ns.nspname = s.schemaname"
                            " WHERE s.schemaname = 'public' AND NOT EXISTS (SELECT 1 FROM pg_depend d"
                            " WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype IN ('a', 'i'));")},
            {"identity %1.%2 %3", QStringLiteral("SELECT c.relname, a.attname, a.attidentity FROM pg_attribute a"
                                                 " JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                                                 " WHERE ns.nspname = 'public' AND a.attidentity <> '' AND NOT a.attisdropped;")},
        };
    case TServerKind::MariaDB:
        return {
            {"default %1.%2 %3", QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS"
                                                " WHERE TABLE_SCHEMA = DATABASE() AND COLUMN_DEFAULT IS NOT NULL"
                                                " AND COLUMN_DEFAULT <> 'NULL';")},
            {"check %1.%2 %3", QStringLiteral("SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE FROM"
                                              " information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE();")},
            // The definition names the database, which differs between two.
            {"view %1 %2", QStringLiteral("SELECT TABLE_NAME, REPLACE(VIEW_DEFINITION, CONCAT('`', DATABASE(), '`.'), '')"
                                          " FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE();")},
            {"routine %1 %2", QStringLiteral("SELECT ROUTINE_NAME, ROUTINE_TYPE FROM information_schema.ROUTINES"
                                             " WHERE ROUTINE_SCHEMA = DATABASE();")},
            // A sequence is a table of one row that holds its options; the
            // catalog only names it, so one query over all of them is made
            // from their names.
            {"sequence %1 start %2 increment %3 min %4 max %5 cycle %6",
             QStringLiteral("SET SESSION group_concat_max_len = 1000000;"
                            " SET @brindle_sequences = (SELECT GROUP_CONCAT(CONCAT('SELECT ', QUOTE(TABLE_NAME),"
                            " ', start_value, increment, minimum_value, maximum_value, cycle_option FROM `',"
                            " REPLACE(TABLE_NAME, '`', '``'), '`') SEPARATOR ' UNION ALL ')"
                            " FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'SEQUENCE');"
                            " PREPARE brindle_sequences FROM COALESCE(@brindle_sequences, 'SELECT 1 FROM DUAL WHERE FALSE');"
                            " EXECUTE brindle_sequences; DEALLOCATE PREPARE brindle_sequences;")},
        };
    case TServerKind::SQLite:
        return {
            {"default %1.%2 %3", QStringLiteral("SELECT m.name, p.name, p.dflt_value FROM sqlite_master m,"
                                                " pragma_table_info(m.name) p WHERE m.type = 'table'"
                                                " AND p.dflt_value IS NOT NULL;")},
            {"view %1 %2", QStringLiteral("SELECT name, replace(replace(sql, char(10), ' '), char(13), ' ')"
                                          " FROM sqlite_master WHERE type = 'view';")},
        };
    case TServerKind::Firebird:
        return {
            {"default %1.%2 %3",
             QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME), CAST(RDB$DEFAULT_SOURCE AS VARCHAR(2000))"
                            " FROM RDB$RELATION_FIELDS WHERE RDB$DEFAULT_SOURCE IS NOT NULL"
                            " AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND RDB$RELATION_NAME NOT STARTING WITH 'MON$'"
                            " AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$';")},
            {"view %1 %2", QStringLiteral("SELECT TRIM(RDB$RELATION_NAME), CAST(RDB$VIEW_SOURCE AS VARCHAR(8000))"
                                          " FROM RDB$RELATIONS WHERE RDB$VIEW_SOURCE IS NOT NULL"
                                          " AND RDB$SYSTEM_FLAG = 0;")},
            {"routine %1 %2", QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), 'P' FROM RDB$PROCEDURES"
                                             " WHERE RDB$SYSTEM_FLAG = 0;")},
            // Identity columns own generators of their own, flagged as the
            // system's.  Each column needs a label: the output names each value.
            {"sequence %1 start %2 increment %3",
             QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) AS N, RDB$INITIAL_VALUE AS S, RDB$GENERATOR_INCREMENT AS I"
                            " FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;")},
        };
    }
    return {};
}

} // namespace

TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db)
{
    TCatalogFacts out;
    const std::vector<TDetailQuery> queries = DetailQueries(db.Kind());
    QStringList asked;
    for (const TDetailQuery &q : queries)
        asked << q.sql;
    // One client run for all of them.
    const std::vector<TSqlResult> results = db.RunQueries(asked);
    for (size_t i = 0; i < queries.size(); ++i) {
        const TDetailQuery &q = queries[i];
        const TSqlResult &r = results[i];
        if (!r.Ok) {
            out.Error = r.Error + u'\n' + q.sql;
            return out;
        }
        for (const QString &row : r.Rows) {
            // "%n" is the row's field n; a field's own text is never read
            // as a placeholder.
            const QStringList fields = row.split(u'|');
            const QString format = QString::fromLatin1(q.format);
            QString fact;
            for (qsizetype i = 0; i < format.size(); ++i) {
                if (format[i] == u'%' && i + 1 < format.size() && format[i + 1].isDigit()) {
                    const int n = format[i + 1].digitValue() - 1;
                    fact += n < fields.size() ? fields[n].simplified() : QString();
                    ++i;
                } else {
                    fact += format[i];
                }
            }
            out.Facts << fact;
        }
    }
    out.Facts.sort();
    return out;
}
