/*
 * Asks a server's own catalog for further facts and returns them as one sorted list of text lines.
 * DetailQueries holds the SQL for each kind of server, and each query builds finished facts, so
 * the C++ side never has to know the columns of a catalog. ReadCatalogDetails picks the queries
 * the caller's mode allows, joins them into one script, runs it once and tidies the rows. As the
 * rows of all queries come back together, only the leading word of a fact, such as "view" or
 * "sequence", tells where it came from. A new kind of fact therefore needs only a new query, with
 * a leading word of its own.
 */
#include "catalog.h"

namespace {

// Each query gives one field a row: the whole fact, as catalog.h lists
// them.  Compared: a fact of the database alone, written alike by two
// databases made from one model; the others name what the server made or
// kept on its own (accounts of the whole server, statement texts, index
// definitions with the server's names).
struct TDetailQuery
{
    // True puts the query in both modes, false in All only. The same kind of fact may differ by
    // server: checks are true for PostgreSQL and MariaDB but false for Firebird. Setting it to
    // true for a fact that holds a name the server made up could make two equal databases compare
    // as different.
    bool compared;
    // Must end with its own semicolon, since the queries are only joined by line breaks and the
    // next one would otherwise run into it. It may hold several statements, as MariaDB's sequence
    // query does, as long as the rows they give are whole facts.
    QString sql;
};

// The order in a list is free, because the facts are sorted afterwards. What matters in each query
// is NULL: joining text with a NULL part, by || or by CONCAT, makes the whole fact NULL. So a
// query either filters on IS NOT NULL, when a missing value means no fact, or wraps the part in
// COALESCE, when the rest of the fact should still appear.
std::vector<TDetailQuery> DetailQueries(TServerKind kind)
{
    // Each case returns its whole list. The cases that declare locals have braces of their own,
    // since C++ does not allow a jump to a later case label past an initialised variable in the
    // same scope.
    switch (kind) {
    case TServerKind::PostgreSQL: {
        // The tail shared by the queries that start from a table, limiting them to schema public.
        // It needs pg_class under the alias c before it and ends inside an open WHERE, so nothing
        // can be joined after it, and further conditions start with AND. The default query, for
        // instance, becomes "... JOIN pg_class c ON c.oid = d.adrelid JOIN pg_namespace ns ...
        // WHERE ns.nspname = 'public';". The closing semicolon is left to each user.
        const QString pub = QStringLiteral(" JOIN pg_namespace ns ON ns.oid = c.relnamespace WHERE ns.nspname = 'public'");
        // View definitions span several lines, so their white space is collapsed to keep a view
        // one fact. A domain's checks are joined in order of name, to give the same text each
        // time. One with neither default nor check still gives "domain D: integer default check",
        // thanks to the coalesce calls. Table checks join on conrelid, which leaves out those of
        // domains. Overloaded functions share a name and so give equal lines, one for each
        // overload. In the role filter the underscore is escaped: pg_monitor is left out, but a
        // role named pgadmin stays.
        return {
            {true, QStringLiteral("SELECT 'default ' || c.relname || '.' || a.attname || ': ' || pg_get_expr(d.adbin, d.adrelid)"
                                  " FROM pg_attrdef d JOIN pg_attribute a ON a.attrelid = d.adrelid AND a.attnum = d.adnum"
                                  " JOIN pg_class c ON c.oid = d.adrelid") + pub + u';'},
            {true, QStringLiteral("SELECT 'check ' || c.relname || '.' || con.conname || ': ' || pg_get_constraintdef(con.oid)"
                                  " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid") + pub +
                       QStringLiteral(" AND con.contype = 'c';")},
            {true, QStringLiteral("SELECT 'view ' || viewname || ': ' || regexp_replace(definition, '\\s+', ' ', 'g')"
                                  " FROM pg_views WHERE schemaname = 'public';")},
            {true, QStringLiteral("SELECT 'routine ' || p.proname || ': ' || p.prokind::text FROM pg_proc p"
                                  " JOIN pg_namespace ns ON ns.oid = p.pronamespace WHERE ns.nspname = 'public';")},
            // Each check with its name: a later script finds a domain's
            // check by its name.
            {true, QStringLiteral("SELECT 'domain ' || t.typname || ': ' || format_type(t.typbasetype, t.typtypmod)"
                                  " || ' default ' || coalesce(t.typdefault, '') || ' check ' || coalesce((SELECT"
                                  " string_agg(con.conname || ' ' || pg_get_constraintdef(con.oid), ' ' ORDER BY con.conname)"
                                  " FROM pg_constraint con WHERE con.contypid = t.oid), '')"
                                  " FROM pg_type t JOIN pg_namespace ns ON ns.oid = t.typnamespace"
                                  " WHERE ns.nspname = 'public' AND t.typtype = 'd';")},
            // A sequence that a serial or identity column owns is a fact of
            // that column (its default, its identity), not one of its own.
            {true, QStringLiteral("SELECT 'sequence ' || s.sequencename || ': start ' || s.start_value || ' increment '"
                                  " || s.increment_by || ' min ' || s.min_value || ' max ' || s.max_value || ' cycle ' || s.cycle"
                                  " FROM pg_sequences s JOIN pg_class c ON c.relname = s.sequencename"
                                  " JOIN pg_namespace ns ON ns.oid = c.relnamespace AND ns.nspname = s.schemaname"
                                  " WHERE s.schemaname = 'public' AND NOT EXISTS (SELECT 1 FROM pg_depend d"
                                  " WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype IN ('a', 'i'));")},
            {true, QStringLiteral("SELECT 'identity ' || c.relname || '.' || a.attname || ': ' || a.attidentity::text"
                                  " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid") + pub +
                       QStringLiteral(" AND a.attidentity <> '' AND NOT a.attisdropped;")},
            {false, QStringLiteral("SELECT 'constraint ' || c.relname || '.' || con.conname || ': ' || con.contype::text"
                                   " FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid") + pub + u';'},
            {false, QStringLiteral("SELECT 'storage ' || c.relname || ': ' || array_to_string(c.reloptions, ',') FROM pg_class c") +
                        pub + QStringLiteral(" AND c.relkind = 'r' AND c.reloptions IS NOT NULL;")},
            {false, QStringLiteral("SELECT 'storage ' || c.relname || '.' || i.relname || ': ' || array_to_string(i.reloptions, ',')"
                                   " FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class c ON c.oid = ix.indrelid") +
                        pub + QStringLiteral(" AND i.reloptions IS NOT NULL;")},
            {false, QStringLiteral("SELECT 'indexdef ' || c.relname || '.' || i.relname || ': ' || pg_get_indexdef(i.oid)"
                                   " FROM pg_index ix JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class c ON c.oid = ix.indrelid") +
                        pub + u';'},
            {false, QStringLiteral("SELECT 'comment domain ' || t.typname || ': ' || obj_description(t.oid, 'pg_type')"
                                   " FROM pg_type t JOIN pg_namespace ns ON ns.oid = t.typnamespace WHERE ns.nspname = 'public'"
                                   " AND t.typtype = 'd' AND obj_description(t.oid, 'pg_type') IS NOT NULL;")},
            {false, QStringLiteral("SELECT CASE WHEN rolcanlogin THEN 'user ' ELSE 'role ' END || rolname FROM pg_roles"
                                   " WHERE rolname NOT LIKE 'pg\\_%';")},
            {false, QStringLiteral("SELECT 'grant ' || privilege_type || ' on ' || table_name || ' to ' || grantee"
                                   " FROM information_schema.table_privileges WHERE table_schema = 'public';")},
            {false, QStringLiteral("SELECT 'grant ' || privilege_type || ' on ' || routine_name || ' to ' || grantee"
                                   " FROM information_schema.routine_privileges WHERE routine_schema = 'public';")},
            {false, QStringLiteral("SELECT 'member ' || m.rolname || ' of ' || r.rolname FROM pg_auth_members am"
                                   " JOIN pg_roles r ON r.oid = am.roleid JOIN pg_roles m ON m.oid = am.member;")},
        };
    }
    // The sequence query writes SQL with SQL: one SELECT for each sequence, glued with UNION ALL,
    // then prepared and executed. Sequence s1 adds SELECT CONCAT('sequence ', 's1', ': start ',
    // start_value, ...) FROM `s1`. The length limit is raised first, because GROUP_CONCAT cuts off
    // longer results and would leave a broken statement. Without sequences GROUP_CONCAT gives
    // NULL, and COALESCE puts in a query of no rows. The variable and the prepared statement
    // belong to the session, so these statements must stay in one run and in this order.
    case TServerKind::MariaDB:
        // STATISTICS has a row for each column of an index, so indexdef groups them; MIN and MAX
        // merely pick a value that is the same on all rows of the index. A plain index on the
        // first 10 characters of a, then b, reads "a(10) A, b A". In table grants the grantee
        // 'bob'@'localhost' is cut at the @ and loses its quotes, which leaves bob, the same form
        // that mysql.user gives.
        return {
            // A nullable column without a default reports the text NULL.
            {true, QStringLiteral("SELECT CONCAT('default ', TABLE_NAME, '.', COLUMN_NAME, ': ', COLUMN_DEFAULT)"
                                  " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()"
                                  " AND COLUMN_DEFAULT IS NOT NULL AND COLUMN_DEFAULT <> 'NULL';")},
            {true, QStringLiteral("SELECT CONCAT('check ', TABLE_NAME, '.', CONSTRAINT_NAME, ': ', CHECK_CLAUSE)"
                                  " FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE();")},
            // The definition names the database, which differs between two.
            {true, QStringLiteral("SELECT CONCAT('view ', TABLE_NAME, ': ', REPLACE(VIEW_DEFINITION, CONCAT('`', DATABASE(), '`.'), ''))"
                                  " FROM information_schema.VIEWS WHERE TABLE_SCHEMA = DATABASE();")},
            {true, QStringLiteral("SELECT CONCAT('routine ', ROUTINE_NAME, ': ', ROUTINE_TYPE) FROM information_schema.ROUTINES"
                                  " WHERE ROUTINE_SCHEMA = DATABASE();")},
            // A sequence is a table of one row that holds its options; the
            // catalog only names it, so one query over all of them is made
            // from their names.
            {true, QStringLiteral("SET SESSION group_concat_max_len = 1000000;"
                                  " SET @brindle_sequences = (SELECT GROUP_CONCAT(CONCAT('SELECT CONCAT(''sequence '', ',"
                                  " QUOTE(TABLE_NAME), ', '': start '', start_value, '' increment '', increment, '' min '',"
                                  " minimum_value, '' max '', maximum_value, '' cycle '', cycle_option) FROM `',"
                                  " REPLACE(TABLE_NAME, '`', '``'), '`') SEPARATOR ' UNION ALL ')"
                                  " FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'SEQUENCE');"
                                  " PREPARE brindle_sequences FROM COALESCE(@brindle_sequences, 'SELECT 1 FROM DUAL WHERE FALSE');"
                                  " EXECUTE brindle_sequences; DEALLOCATE PREPARE brindle_sequences;")},
            {false, QStringLiteral("SELECT CONCAT('constraint ', TABLE_NAME, '.', CONSTRAINT_NAME, ': ', CASE CONSTRAINT_TYPE"
                                   " WHEN 'PRIMARY KEY' THEN 'p' WHEN 'UNIQUE' THEN 'u' WHEN 'FOREIGN KEY' THEN 'f' ELSE 'c' END)"
                                   " FROM information_schema.TABLE_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE();")},
            {false, QStringLiteral("SELECT CONCAT('storage ', TABLE_NAME, ': ', CREATE_OPTIONS) FROM information_schema.TABLES"
                                   " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' AND CREATE_OPTIONS <> '';")},
            {false, QStringLiteral("SELECT CONCAT('indexdef ', TABLE_NAME, '.', INDEX_NAME, ': ', IF(MIN(NON_UNIQUE) = 0, 'UNIQUE ', ''),"
                                   " GROUP_CONCAT(CONCAT(COLUMN_NAME, IFNULL(CONCAT('(', SUB_PART, ')'), ''), ' ', IFNULL(COLLATION, ''))"
                                   " ORDER BY SEQ_IN_INDEX SEPARATOR ', '),"
                                   " IF(MAX(INDEX_COMMENT) <> '', CONCAT(' comment ', MAX(INDEX_COMMENT)), ''))"
                                   " FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() GROUP BY TABLE_NAME, INDEX_NAME;")},
            {false, QStringLiteral("SELECT CONCAT(IF(is_role = 'Y', 'role ', 'user '), User) FROM mysql.user;")},
            {false, QStringLiteral("SELECT CONCAT('grant ', PRIVILEGE_TYPE, ' on ', TABLE_NAME, ' to ',"
                                   " REPLACE(SUBSTRING_INDEX(GRANTEE, '@', 1), '''', ''))"
                                   " FROM information_schema.TABLE_PRIVILEGES WHERE TABLE_SCHEMA = DATABASE();")},
            {false, QStringLiteral("SELECT CONCAT('grant EXECUTE on ', Routine_name, ' to ', User) FROM mysql.procs_priv"
                                   " WHERE Db = DATABASE() AND FIND_IN_SET('Execute', Proc_priv) > 0;")},
            {false, QStringLiteral("SELECT CONCAT('member ', User, ' of ', Role) FROM mysql.roles_mapping;")},
        };
    // SQLite has no catalog of checks, so a check shows up only inside the "sql" fact of its
    // table, which needs All. Line breaks in the kept statements become spaces, or one statement
    // would be read as several rows.
    case TServerKind::SQLite:
        return {
            {true, QStringLiteral("SELECT 'default ' || m.name || '.' || p.name || ': ' || p.dflt_value"
                                  " FROM sqlite_master m, pragma_table_info(m.name) p"
                                  " WHERE m.type = 'table' AND p.dflt_value IS NOT NULL;")},
            {true, QStringLiteral("SELECT 'view ' || name || ': ' || replace(replace(sql, char(10), ' '), char(13), ' ')"
                                  " FROM sqlite_master WHERE type = 'view';")},
            {false, QStringLiteral("SELECT 'sql ' || CASE WHEN type = 'index' THEN tbl_name || '.' ELSE '' END || name || ': '"
                                   " || replace(replace(sql, char(13), ' '), char(10), ' ') FROM sqlite_master WHERE sql IS NOT NULL;")},
            {false, QStringLiteral("SELECT 'indexdef ' || tbl_name || '.' || name || ': '"
                                   " || replace(replace(sql, char(13), ' '), char(10), ' ')"
                                   " FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;")},
        };
    // Names are stored padded with blanks, hence the TRIM around them. A check has one trigger for
    // insert and another for update; asking for type 1 alone keeps it to one fact. Role membership
    // sits in the same table as the grants, marked with privilege M and with the role in the
    // relation name, so the grant query leaves out M and the member query takes only that.
    case TServerKind::Firebird: {
        // The columns of an index in key order, as "B,A" for an index on (B, A). It refers to
        // alias i, so it works only inside a query that reads RDB$INDICES under that name. LIST
        // has no ordering of its own, so the rows are sorted in an inner query first. An index on
        // an expression has no segments and gives NULL, which the caller turns into an empty text.
        const QString segments = QStringLiteral(
            "(SELECT CAST(LIST(TRIM(x.RDB$FIELD_NAME), ',') AS VARCHAR(2000)) FROM (SELECT s.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS s"
            " WHERE s.RDB$INDEX_NAME = i.RDB$INDEX_NAME ORDER BY s.RDB$FIELD_POSITION) x)");
        // Wraps a blob column so that it comes out as a plain string on one line, with carriage
        // returns and line feeds turned into spaces. A text longer than the given length makes the
        // cast fail instead of being cut, and with it the whole read; view sources ask for 8000
        // for that reason. NULL stays NULL, so callers filter it out or use COALESCE.
        auto text = [](const char *blob, int length = 4000) {
            return QStringLiteral("REPLACE(REPLACE(CAST(%1 AS VARCHAR(%2)), ASCII_CHAR(13), ' '), ASCII_CHAR(10), ' ')")
                .arg(QLatin1String(blob))
                .arg(length);
        };
        // Every field needs a label: the output names each value.
        return {
            {true, QStringLiteral("SELECT 'default ' || TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) || ': ' || ") +
                       text("RDB$DEFAULT_SOURCE") +
                       QStringLiteral(" AS F FROM RDB$RELATION_FIELDS WHERE RDB$DEFAULT_SOURCE IS NOT NULL"
                                      " AND RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND RDB$RELATION_NAME NOT STARTING WITH 'MON$'"
                                      " AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$';")},
            {true, QStringLiteral("SELECT 'view ' || TRIM(RDB$RELATION_NAME) || ': ' || ") + text("RDB$VIEW_SOURCE", 8000) +
                       QStringLiteral(" AS F FROM RDB$RELATIONS WHERE RDB$VIEW_SOURCE IS NOT NULL AND RDB$SYSTEM_FLAG = 0;")},
            {true, QStringLiteral("SELECT 'routine ' || TRIM(RDB$PROCEDURE_NAME) || ': P' AS F FROM RDB$PROCEDURES"
                                  " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;")},
            // Identity columns own generators of their own, flagged as the
            // system's.  The server keeps only the start and the increment.
            {true, QStringLiteral("SELECT 'sequence ' || TRIM(RDB$GENERATOR_NAME) || ': start ' || RDB$INITIAL_VALUE"
                                  " || ' increment ' || RDB$GENERATOR_INCREMENT AS F FROM RDB$GENERATORS"
                                  " WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;")},
            {false, QStringLiteral("SELECT 'constraint ' || TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$CONSTRAINT_NAME) || ': ' ||"
                                   " CASE RDB$CONSTRAINT_TYPE WHEN 'PRIMARY KEY' THEN 'p' WHEN 'UNIQUE' THEN 'u'"
                                   " WHEN 'FOREIGN KEY' THEN 'f' ELSE 'c' END AS F FROM RDB$RELATION_CONSTRAINTS"
                                   " WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL';")},
            // A check is kept as the source of its insert trigger.
            {false, QStringLiteral("SELECT 'check ' || TRIM(rc.RDB$RELATION_NAME) || '.' || TRIM(rc.RDB$CONSTRAINT_NAME) || ': ' || ") +
                        text("t.RDB$TRIGGER_SOURCE") +
                        QStringLiteral(" AS F FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$CHECK_CONSTRAINTS cc"
                                       " ON cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME JOIN RDB$TRIGGERS t"
                                       " ON t.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME AND t.RDB$TRIGGER_TYPE = 1"
                                       " WHERE rc.RDB$CONSTRAINT_TYPE = 'CHECK';")},
            {false, QStringLiteral("SELECT 'indexdef ' || TRIM(i.RDB$RELATION_NAME) || '.' || TRIM(i.RDB$INDEX_NAME) || ': ' ||"
                                   " IIF(i.RDB$UNIQUE_FLAG = 1, 'UNIQUE ', '') || IIF(i.RDB$INDEX_TYPE = 1, 'DESCENDING ', '') ||"
                                   " COALESCE(") + segments + QStringLiteral(", '') || COALESCE(' COMPUTED ' || ") +
                        text("i.RDB$EXPRESSION_SOURCE") +
                        QStringLiteral(", '') AS F FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0;")},
            {false, QStringLiteral("SELECT 'domain ' || TRIM(f.RDB$FIELD_NAME) || ': ' || f.RDB$FIELD_TYPE || '/' ||"
                                   " COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) || '/' || COALESCE(f.RDB$FIELD_PRECISION, 0)"
                                   " || '/' || COALESCE(f.RDB$FIELD_SCALE, 0) || ' ' || COALESCE(") + text("f.RDB$DEFAULT_SOURCE") +
                        QStringLiteral(", '') || ' ' || COALESCE(") + text("f.RDB$VALIDATION_SOURCE") +
                        QStringLiteral(", '') AS F FROM RDB$FIELDS f WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0"
                                       " AND f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$';")},
            {false, QStringLiteral("SELECT 'comment domain ' || TRIM(f.RDB$FIELD_NAME) || ': ' || ") + text("f.RDB$DESCRIPTION") +
                        QStringLiteral(" AS F FROM RDB$FIELDS f WHERE COALESCE(f.RDB$SYSTEM_FLAG, 0) = 0"
                                       " AND f.RDB$FIELD_NAME NOT STARTING WITH 'RDB$' AND f.RDB$DESCRIPTION IS NOT NULL;")},
            {false, QStringLiteral("SELECT 'role ' || TRIM(RDB$ROLE_NAME) AS F FROM RDB$ROLES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0;")},
            {false, QStringLiteral("SELECT 'user ' || TRIM(SEC$USER_NAME) AS F FROM SEC$USERS;")},
            {false, QStringLiteral("SELECT 'grant ' || CASE TRIM(RDB$PRIVILEGE) WHEN 'S' THEN 'SELECT' WHEN 'I' THEN 'INSERT'"
                                   " WHEN 'U' THEN 'UPDATE' WHEN 'D' THEN 'DELETE' WHEN 'R' THEN 'REFERENCES' WHEN 'X' THEN 'EXECUTE'"
                                   " ELSE TRIM(RDB$PRIVILEGE) END || ' on ' || TRIM(RDB$RELATION_NAME) || ' to ' || TRIM(RDB$USER) AS F"
                                   " FROM RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE <> 'M';")},
            {false, QStringLiteral("SELECT 'member ' || TRIM(RDB$USER) || ' of ' || TRIM(RDB$RELATION_NAME) AS F"
                                   " FROM RDB$USER_PRIVILEGES WHERE RDB$PRIVILEGE = 'M';")},
        };
    }
    }
    // Reached only for a kind outside the cases above, which then has no queries.
    return {};
}

} // namespace

// On failure Facts stays empty and Error is set. Callers must look at Error before they compare,
// since two failed reads have equal, empty Facts.
TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db, TDetails which)
{
    // One client run for all of them.
    QStringList queries;
    // All takes every query and Compared a part of them, so for one database the facts of Compared
    // are among those of All. For SQLite that is two queries against four.
    for (const TDetailQuery &q : DetailQueries(db.Kind()))
        if (q.compared || which == TDetails::All)
            queries << q.sql;
    TCatalogFacts out;
    const QString sql = queries.join(u'\n');
    // The queries share one session here, which the session settings and the prepared statement of
    // MariaDB's sequence query rely on.
    const TSqlResult r = db.Run(sql);
    // One failing query loses the facts of all the others too, so a partial list is never taken
    // for a full one.
    if (!r.Ok) {
        // The script goes into the error text, so that a failed test shows the SQL that the
        // server's message refers to.
        out.Error = r.Error + u'\n' + sql;
        return out;
    }
    // Firebird pads the texts of its CASE and IIF results.
    for (const QString &row : r.Rows)
        if (!row.startsWith(QLatin1String("brindle_probe")) && !row.trimmed().isEmpty())
            out.Facts << row.simplified();
    // The queries set no order for their rows, so without the sort two equal databases could give
    // different lists. Equal facts are kept, not merged. Each fact was simplified before: a plain
    // ascending Firebird index on A arrives as "indexdef T.I: " with 7 and 11 blanks of padding
    // before the A, and becomes "indexdef T.I: A". Runs of blanks inside quoted text shrink as
    // well, so defaults that differ only in those count as equal.
    out.Facts.sort();
    return out;
}

// The short form is for comparing two databases; facts such as roles, grants or index definitions
// have to be asked for with All.
TCatalogFacts ReadCatalogDetails(const TScratchDatabase &db) { return ReadCatalogDetails(db, TDetails::Compared); }
