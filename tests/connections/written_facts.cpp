/*
 * Turns the catalog of a scratch database into sorted one-line text facts, so that two schemas can
 * be compared as lists. WrittenFactQueries picks the catalog queries for the server kind;
 * ReadWrittenFacts joins them into one script, runs it in a single call and evens out each row
 * before sorting. Each query puts the kind and name of the object in front, which keeps rows of
 * different queries apart in the shared list. PostgreSQL and Firebird have queries; the other
 * kinds get an empty result without an error.
 */
#include "written_facts.h"

#include <QRegularExpression>

namespace {

// Each query gives one field a row: the fact.
QStringList WrittenFactQueries(TServerKind kind)
{
    switch (kind) {
    case TServerKind::PostgreSQL: {
        // Goes straight after the FROM and JOIN part of a query that names pg_class as c. It ends
        // inside the WHERE clause, so further conditions are added with AND. In the inherits query
        // c is the child, so the parent may lie in another schema.
        const QString pub = QStringLiteral(" JOIN pg_namespace ns ON ns.oid = c.relnamespace WHERE ns.nspname = 'public'");
        // Objects of the database's own, not those an extension brought.
        const QString own = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pg_depend e WHERE e.objid = %1 AND e.deptype = 'e')");
        // The same for queries that start at pg_type, under the alias t, with the extension filter
        // already filled in for t.oid.
        const QString ownType = QStringLiteral(" FROM pg_type t JOIN pg_namespace ns ON ns.oid = t.typnamespace"
                                               " WHERE ns.nspname = 'public'") + own.arg(QStringLiteral("t.oid"));
        // Takes an SQL expression, not a value, and makes each run of white space in its result
        // one blank, so a function body of several lines comes back as one line.
        auto flat = [](const char *text) { return QStringLiteral("regexp_replace(%1, '\\s+', ' ', 'g')").arg(QLatin1String(text)); };
        // In SQL a NULL joined with || makes the whole fact NULL, so parts that may be missing go
        // through coalesce: a procedure has no result type, an aggregate may have no initial
        // value. Every table also has a composite type of its own, which the test for relkind 'c'
        // keeps out. Each query needs its semicolon, since all of them run as one script.
        return {
            QStringLiteral("SELECT 'extension ' || extname FROM pg_extension WHERE extname <> 'plpgsql';"),
            QStringLiteral("SELECT 'enum ' || t.typname || ': ' || (SELECT string_agg(e.enumlabel, ',' ORDER BY e.enumsortorder)"
                           " FROM pg_enum e WHERE e.enumtypid = t.oid)") + ownType + QStringLiteral(" AND t.typtype = 'e';"),
            QStringLiteral("SELECT 'range ' || t.typname || ': ' || format_type(r.rngsubtype, NULL) || ' diff '"
                           " || r.rngsubdiff::text || ' multi ' || r.rngmultitypid::regtype::text"
                           " FROM pg_range r JOIN pg_type t ON t.oid = r.rngtypid JOIN pg_namespace ns ON ns.oid = t.typnamespace"
                           " WHERE ns.nspname = 'public'") + own.arg(QStringLiteral("t.oid")) + u';',
            QStringLiteral("SELECT 'composite ' || t.typname || ': ' || (SELECT string_agg(a.attname || ' '"
                           " || format_type(a.atttypid, a.atttypmod), ', ' ORDER BY a.attnum) FROM pg_attribute a"
                           " WHERE a.attrelid = t.typrelid AND a.attnum > 0)") + ownType +
                QStringLiteral(" AND t.typtype = 'c' AND (SELECT relkind FROM pg_class WHERE oid = t.typrelid) = 'c';"),
            QStringLiteral("SELECT 'domain ' || t.typname || ' not null'") + ownType + QStringLiteral(" AND t.typtype = 'd' AND t.typnotnull;"),
            QStringLiteral("SELECT 'indexdef ' || c.relname || '.' || i.relname || ': ' || pg_get_indexdef(i.oid) FROM pg_index ix"
                           " JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class c ON c.oid = ix.indrelid") + pub + u';',
            QStringLiteral("SELECT 'constraint ' || c.relname || '.' || con.conname || ': ' || pg_get_constraintdef(con.oid)"
                           " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid") + pub + u';',
            QStringLiteral("SELECT 'function ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') ' || p.prokind::text"
                           " || ' returns ' || coalesce(pg_get_function_result(p.oid), '') || ' ' || l.lanname || ' '"
                           " || p.provolatile::text || ': ' || ") + flat("btrim(p.prosrc)") +
                QStringLiteral(" FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang JOIN pg_namespace ns ON ns.oid = p.pronamespace"
                               " WHERE ns.nspname = 'public' AND p.prokind IN ('f', 'p')") + own.arg(QStringLiteral("p.oid")) + u';',
            QStringLiteral("SELECT 'aggregate ' || p.proname || '(' || pg_get_function_identity_arguments(p.oid) || ') '"
                           " || a.aggtransfn::text || ' ' || format_type(a.aggtranstype, NULL) || ' ' || coalesce(a.agginitval, '-')"
                           " || ' ' || a.aggfinalfn::text FROM pg_aggregate a JOIN pg_proc p ON p.oid = a.aggfnoid"
                           " JOIN pg_namespace ns ON ns.oid = p.pronamespace WHERE ns.nspname = 'public'") +
                own.arg(QStringLiteral("p.oid")) + u';',
            QStringLiteral("SELECT 'trigger ' || c.relname || '.' || t.tgname || ': ' || pg_get_triggerdef(t.oid) FROM pg_trigger t"
                           " JOIN pg_class c ON c.oid = t.tgrelid") + pub + QStringLiteral(" AND NOT t.tgisinternal;"),
            QStringLiteral("SELECT 'generated ' || c.relname || '.' || a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid") +
                pub + QStringLiteral(" AND a.attgenerated <> '';"),
            QStringLiteral("SELECT 'storage ' || c.relname || ': ' || array_to_string(c.reloptions, ',') FROM pg_class c") + pub +
                QStringLiteral(" AND c.reloptions IS NOT NULL;"),
            QStringLiteral("SELECT 'inherits ' || c.relname || ' ' || p.relname FROM pg_inherits h JOIN pg_class c ON c.oid = h.inhrelid"
                           " JOIN pg_class p ON p.oid = h.inhparent") + pub + u';',
        };
    }
    case TServerKind::Firebird: {
        // Source texts are blobs: the cast makes them strings, and carriage return, line feed and
        // tab each become one blank. Runs of blanks left by this are closed up later by
        // simplified() in ReadWrittenFacts. A text too long for the cast makes the query fail.
        auto text = [](const char *blob) {
            return QStringLiteral("TRIM(REPLACE(REPLACE(REPLACE(CAST(%1 AS VARCHAR(8000)), ASCII_CHAR(13), ' '), ASCII_CHAR(10), ' '),"
                                  " ASCII_CHAR(9), ' '))")
                .arg(QLatin1String(blob));
        };
        // Needs RDB$FIELDS under the alias f. The length in characters goes before the length in
        // bytes where there is one, and missing parts count as 0 so that the fact does not become
        // NULL: type 37 with 20 characters and nothing else set gives 37/0/20/0/0.
        const QString type = QStringLiteral(
            "f.RDB$FIELD_TYPE || '/' || COALESCE(f.RDB$FIELD_SUB_TYPE, 0) || '/' || COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH)"
            " || '/' || COALESCE(f.RDB$FIELD_PRECISION, 0) || '/' || COALESCE(f.RDB$FIELD_SCALE, 0)");
        // The columns are sorted by position in an inner query because LIST has no order of its
        // own. An index on an expression has no segments and gives NULL here, which the index
        // query turns into an empty text.
        const QString segments = QStringLiteral(
            "(SELECT CAST(LIST(TRIM(x.RDB$FIELD_NAME), ',') AS VARCHAR(2000)) FROM (SELECT s.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS s"
            " WHERE s.RDB$INDEX_NAME = i.RDB$INDEX_NAME ORDER BY s.RDB$FIELD_POSITION) x)");
        // Names are trimmed because the system tables pad them with blanks. Only one trigger type
        // is joined for a check, so a check kept in several triggers gives one fact; the trigger
        // query leaves all check triggers out. The word COMPUTED disappears for an index without
        // an expression, since joining it to NULL gives NULL and COALESCE makes that empty.
        return {
            QStringLiteral("SELECT 'domain ' || TRIM(f.RDB$FIELD_NAME) || ': ' || ") + type + QStringLiteral(" || ' default ' || COALESCE(") +
                text("f.RDB$DEFAULT_SOURCE") + QStringLiteral(", '') || ' check ' || COALESCE(") + text("f.RDB$VALIDATION_SOURCE") +
                QStringLiteral(", '') || ' null ' || COALESCE(f.RDB$NULL_FLAG, 0) AS F FROM RDB$FIELDS f"
                               " WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0 AND f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$';"),
            // A check is kept as the source of its insert trigger.
            QStringLiteral("SELECT 'check ' || TRIM(rc.RDB$RELATION_NAME) || '.' || TRIM(rc.RDB$CONSTRAINT_NAME) || ': ' || ") +
                text("t.RDB$TRIGGER_SOURCE") +
                QStringLiteral(" AS F FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$CHECK_CONSTRAINTS cc"
                               " ON cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME JOIN RDB$TRIGGERS t"
                               " ON t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME AND t.RDB$TRIGGER_TYPE = 1"
                               " WHERE rc.RDB$CONSTRAINT_TYPE = 'CHECK';"),
            QStringLiteral("SELECT 'indexdef ' || TRIM(i.RDB$RELATION_NAME) || '.' || TRIM(i.RDB$INDEX_NAME) || ': ' ||"
                           " IIF(i.RDB$UNIQUE_FLAG = 1, 'UNIQUE ', '') || IIF(i.RDB$INDEX_TYPE = 1, 'DESCENDING ', '') ||"
                           " COALESCE(") + segments + QStringLiteral(", '') || COALESCE(' COMPUTED ' || ") + text("i.RDB$EXPRESSION_SOURCE") +
                QStringLiteral(", '') AS F FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0"
                               " AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME);"),
            QStringLiteral("SELECT 'trigger ' || TRIM(t.RDB$RELATION_NAME) || '.' || TRIM(t.RDB$TRIGGER_NAME) || ' ' || t.RDB$TRIGGER_TYPE"
                           " || ' ' || t.RDB$TRIGGER_SEQUENCE || ' ' || COALESCE(t.RDB$TRIGGER_INACTIVE, 0) || ': ' || ") +
                text("t.RDB$TRIGGER_SOURCE") +
                QStringLiteral(" AS F FROM RDB$TRIGGERS t WHERE COALESCE(t.RDB$SYSTEM_FLAG, 0) = 0 AND t.RDB$RELATION_NAME IS NOT NULL"
                               " AND NOT EXISTS (SELECT 1 FROM RDB$CHECK_CONSTRAINTS cc WHERE cc.RDB$TRIGGER_NAME = t.RDB$TRIGGER_NAME);"),
            QStringLiteral("SELECT 'procedure ' || TRIM(p.RDB$PROCEDURE_NAME) || ': ' || ") + text("p.RDB$PROCEDURE_SOURCE") +
                QStringLiteral(" AS F FROM RDB$PROCEDURES p WHERE COALESCE(p.RDB$SYSTEM_FLAG, 0) = 0;"),
            QStringLiteral("SELECT 'parameter ' || TRIM(p.RDB$PROCEDURE_NAME) || '.' || TRIM(p.RDB$PARAMETER_NAME) || ' '"
                           " || p.RDB$PARAMETER_TYPE || ' ' || p.RDB$PARAMETER_NUMBER || ' ' || ") + type +
                QStringLiteral(" AS F FROM RDB$PROCEDURE_PARAMETERS p JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE"
                               " WHERE COALESCE(p.RDB$SYSTEM_FLAG, 0) = 0;"),
            QStringLiteral("SELECT 'exception ' || TRIM(e.RDB$EXCEPTION_NAME) || ': ' || e.RDB$MESSAGE AS F FROM RDB$EXCEPTIONS e"
                           " WHERE COALESCE(e.RDB$SYSTEM_FLAG, 0) = 0;"),
        };
    }
    // These kinds leave the switch for the empty list, which ReadWrittenFacts takes as nothing to
    // run.
    case TServerKind::MariaDB:
    case TServerKind::SQLite: break;
    }
    return {};
}

} // namespace

TCatalogFacts ReadWrittenFacts(const TScratchDatabase &db)
{
    TCatalogFacts out;
    const QString sql = WrittenFactQueries(db.Kind()).join(u'\n');
    if (sql.isEmpty())
        return out;
    const TSqlResult r = db.Run(sql);
    // One failing statement costs the whole result: no facts are returned, and the script follows
    // the server's message to show what was run.
    if (!r.Ok) {
        out.Error = r.Error + u'\n' + sql;
        return out;
    }
    // A check's source begins with the keyword as its author wrote it, and
    // names the server made up are numbered by the order of their making.
    static const QRegularExpression checkWord(QStringLiteral("^(check [^:]*: )check\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression serverNamed(QStringLiteral("\\bINTEG_\\d+\\b"));
    // Blanks are closed up first, since checkWord expects exactly one after the colon. 'check
    // T.INTEG_7: check (a > 0)' becomes 'check T.INTEG_7: CHECK (a > 0)' and then 'check
    // T.INTEG_n: CHECK (a > 0)'. Facts that become equal this way are all kept, so their number
    // still counts.
    for (const QString &row : r.Rows)
        if (!row.trimmed().isEmpty())
            out.Facts << row.simplified().replace(checkWord, QStringLiteral("\\1CHECK")).replace(serverNamed, QStringLiteral("INTEG_n"));
    // Sorted only after the replacements, because INTEG_2 and INTEG_10 would otherwise still
    // decide the order of the facts.
    out.Facts.sort();
    return out;
}
