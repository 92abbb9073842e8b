/*
 * Describes a database and a model as two sorted lists of text lines that can be compared
 * directly. ReadCatalog asks the server's own catalog, with queries chosen by the kind of server,
 * and ExpectedCatalog derives the same lines from the model; both word columns and foreign keys
 * through the same helpers. Servers rename types, so the model side first creates a probe table
 * with one column for each distinct type and reads back how the server reports it. The probe stays
 * in the database and is left out of the facts. If a query fails, its error is returned in Error.
 */
#include "catalog.h"
#include "generate.h"

#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

namespace {

// The name is quoted when the table is created, so the server keeps it in lower case and the plain
// comparisons with catalog rows match, also on Firebird, which raises unquoted names to upper
// case.
const QString Probe = QStringLiteral("brindle_probe");

// Brings the servers' ways of naming a referential action to one wording. PostgreSQL gives one
// letter, so "c" becomes CASCADE and "a" becomes NONE; the others give words, so "NO ACTION"
// becomes NONE while "SET NULL" passes through unchanged.
QString Action(const QString &serverWord)
{
    const QString w = serverWord.trimmed().toUpper();
    if (w == u"A" || w == u"NO ACTION" || w.isEmpty())
        return QStringLiteral("NONE");
    if (w == u"R")
        return QStringLiteral("RESTRICT");
    if (w == u"C")
        return QStringLiteral("CASCADE");
    if (w == u"N")
        return QStringLiteral("SET NULL");
    if (w == u"D")
        return QStringLiteral("SET DEFAULT");
    return w;
}

// Must use the very words of Action, since the two sides are compared as text. ActionNone and any
// code not listed come out as NONE.
QString ModelAction(quint8 code)
{
    switch (code) {
    case RelationCode::ActionSetNull: return QStringLiteral("SET NULL");
    case RelationCode::ActionRestrict: return QStringLiteral("RESTRICT");
    case RelationCode::ActionCascade: return QStringLiteral("CASCADE");
    case RelationCode::ActionSetDefault: return QStringLiteral("SET DEFAULT");
    default: return QStringLiteral("NONE");
    }
}

// One query per kind of fact; each row's fields as the format expects.
struct TQueries
{
    // QueriesFor fills these fields by position, so their order here and in each of its lists must
    // agree. An empty string means that nothing is asked for that kind of fact.
    QString Tables;       // table
    QString Columns;      // table|column|type|notnull (t/f, YES/NO, 1/0)
    QString Keys;         // table|p or u|columns joined by ","
    QString Indexes;      // table|index|unique (t/1/0)
    QString ForeignKeys;  // name|table|columns|parent|parent columns|update|delete
    QString Comments;     // table|column or empty|text
    QString Triggers;     // table|trigger (the user's own and those of referential integrity)
};

// The queries differ by server but return the fields in the same order, so the reading code hardly
// needs to know the server. Names must come back exactly as the model spells them.
TQueries QueriesFor(TServerKind kind)
{
    switch (kind) {
    case TServerKind::PostgreSQL: {
        // Ordinary tables of the public schema. The leading space matters, as the text is glued to
        // the end of a SELECT list.
        const QString rel = QStringLiteral(
            " FROM pg_class c JOIN pg_namespace ns ON ns.oid = c.relnamespace"
            " WHERE ns.nspname = 'public' AND c.relkind = 'r'");
        // A constraint stores its columns as an array of column numbers. The ordinality keeps the
        // place in that array, so the names come out in key order and not in table order: {3,1}
        // gives the third column, then the first. %1 is the array, %2 the table it belongs to.
        const QString cols = QStringLiteral(
            "array_to_string(ARRAY(SELECT a.attname FROM unnest(%1) WITH ORDINALITY k(n, o)"
            " JOIN pg_attribute a ON a.attrelid = %2 AND a.attnum = k.n ORDER BY k.o), ',')");
        // The column query needs one more JOIN, which must stand before WHERE, so the shared text
        // is cut there and the condition written again. Positive attnum leaves out system columns,
        // and attisdropped those already removed. Indexes behind a primary key or unique
        // constraint are left out of the index query, because the key query reports them already.
        return {
            QStringLiteral("SELECT c.relname") + rel + u';',
            QStringLiteral("SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull") + rel.left(rel.indexOf(QStringLiteral(" WHERE"))) +
                QStringLiteral(" JOIN pg_attribute a ON a.attrelid = c.oid WHERE ns.nspname = 'public' AND c.relkind = 'r'"
                               " AND a.attnum > 0 AND NOT a.attisdropped;"),
            QStringLiteral("SELECT c.relname, con.contype, ") + cols.arg(QStringLiteral("con.conkey"), QStringLiteral("con.conrelid")) +
                QStringLiteral(" FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid"
                               " JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                               " WHERE ns.nspname = 'public' AND con.contype IN ('p', 'u');"),
            QStringLiteral("SELECT c.relname, i.relname, ix.indisunique FROM pg_index ix"
                           " JOIN pg_class i ON i.oid = ix.indexrelid JOIN pg_class c ON c.oid = ix.indrelid"
                           " JOIN pg_namespace ns ON ns.oid = c.relnamespace WHERE ns.nspname = 'public'"
                           " AND NOT EXISTS (SELECT 1 FROM pg_constraint con WHERE con.conindid = ix.indexrelid"
                           " AND con.contype IN ('p', 'u'));"),
            QStringLiteral("SELECT con.conname, c.relname, ") + cols.arg(QStringLiteral("con.conkey"), QStringLiteral("con.conrelid")) +
                QStringLiteral(", p.relname, ") + cols.arg(QStringLiteral("con.confkey"), QStringLiteral("con.confrelid")) +
                QStringLiteral(", con.confupdtype, con.confdeltype FROM pg_constraint con"
                               " JOIN pg_class c ON c.oid = con.conrelid JOIN pg_class p ON p.oid = con.confrelid"
                               " JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                               " WHERE ns.nspname = 'public' AND con.contype = 'f';"),
            QStringLiteral("SELECT c.relname, '', obj_description(c.oid, 'pg_class')") + rel +
                QStringLiteral(" AND obj_description(c.oid, 'pg_class') IS NOT NULL"
                               " UNION ALL SELECT c.relname, a.attname, col_description(c.oid, a.attnum)"
                               " FROM pg_class c JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                               " JOIN pg_attribute a ON a.attrelid = c.oid WHERE ns.nspname = 'public'"
                               " AND c.relkind = 'r' AND a.attnum > 0 AND col_description(c.oid, a.attnum) IS NOT NULL;"),
            // Foreign keys bring internal triggers of their own.
            QStringLiteral("SELECT c.relname, t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid"
                           " JOIN pg_namespace ns ON ns.oid = c.relnamespace"
                           " WHERE ns.nspname = 'public' AND NOT t.tgisinternal;"),
        };
    }
    case TServerKind::MariaDB: {
        // COLUMNS lists the columns of views too; this addition keeps to base tables. It begins
        // with AND, so it can only follow an existing condition.
        const QString base = QStringLiteral(
            " AND TABLE_NAME IN (SELECT TABLE_NAME FROM information_schema.TABLES"
            " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE')");
        // Primary keys are all named PRIMARY in MariaDB, so the key columns are joined by table as
        // well as by constraint name; by name alone the tables would mix. Grouping gives one row
        // per key, with its columns in key order. STATISTICS has one row per index column and a
        // negative flag: NON_UNIQUE 0 turns into 1, and MIN folds the rows into one.
        return {
            QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()"
                           " AND TABLE_TYPE = 'BASE TABLE';"),
            QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IF(IS_NULLABLE = 'NO', 1, 0)"
                           " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()") + base + u';',
            QStringLiteral("SELECT tc.TABLE_NAME, IF(tc.CONSTRAINT_TYPE = 'PRIMARY KEY', 'p', 'u'),"
                           " GROUP_CONCAT(k.COLUMN_NAME ORDER BY k.ORDINAL_POSITION SEPARATOR ',')"
                           " FROM information_schema.TABLE_CONSTRAINTS tc JOIN information_schema.KEY_COLUMN_USAGE k"
                           " ON k.CONSTRAINT_SCHEMA = tc.CONSTRAINT_SCHEMA AND k.CONSTRAINT_NAME = tc.CONSTRAINT_NAME"
                           " AND k.TABLE_NAME = tc.TABLE_NAME WHERE tc.CONSTRAINT_SCHEMA = DATABASE()"
                           " AND tc.CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE')"
                           " GROUP BY tc.TABLE_NAME, tc.CONSTRAINT_NAME, tc.CONSTRAINT_TYPE;"),
            // Unique constraints and foreign keys bring indexes of their own names.
            QStringLiteral("SELECT s.TABLE_NAME, s.INDEX_NAME, MIN(1 - s.NON_UNIQUE) FROM information_schema.STATISTICS s"
                           " WHERE s.TABLE_SCHEMA = DATABASE() AND s.INDEX_NAME <> 'PRIMARY'"
                           " AND NOT EXISTS (SELECT 1 FROM information_schema.TABLE_CONSTRAINTS tc"
                           " WHERE tc.CONSTRAINT_SCHEMA = DATABASE() AND tc.TABLE_NAME = s.TABLE_NAME"
                           " AND tc.CONSTRAINT_NAME = s.INDEX_NAME)"
                           " GROUP BY s.TABLE_NAME, s.INDEX_NAME;"),
            QStringLiteral("SELECT r.CONSTRAINT_NAME, r.TABLE_NAME,"
                           " GROUP_CONCAT(k.COLUMN_NAME ORDER BY k.ORDINAL_POSITION SEPARATOR ','), r.REFERENCED_TABLE_NAME,"
                           " GROUP_CONCAT(k.REFERENCED_COLUMN_NAME ORDER BY k.ORDINAL_POSITION SEPARATOR ','),"
                           " r.UPDATE_RULE, r.DELETE_RULE FROM information_schema.REFERENTIAL_CONSTRAINTS r"
                           " JOIN information_schema.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = r.CONSTRAINT_SCHEMA"
                           " AND k.CONSTRAINT_NAME = r.CONSTRAINT_NAME AND k.TABLE_NAME = r.TABLE_NAME"
                           " WHERE r.CONSTRAINT_SCHEMA = DATABASE()"
                           " GROUP BY r.CONSTRAINT_NAME, r.TABLE_NAME, r.REFERENCED_TABLE_NAME, r.UPDATE_RULE, r.DELETE_RULE;"),
            QStringLiteral("SELECT TABLE_NAME, '', TABLE_COMMENT FROM information_schema.TABLES"
                           " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE' AND TABLE_COMMENT <> ''"
                           " UNION ALL SELECT TABLE_NAME, COLUMN_NAME, COLUMN_COMMENT FROM information_schema.COLUMNS"
                           " WHERE TABLE_SCHEMA = DATABASE() AND COLUMN_COMMENT <> ''") + base + u';',
            QStringLiteral("SELECT EVENT_OBJECT_TABLE, TRIGGER_NAME FROM information_schema.TRIGGERS"
                           " WHERE TRIGGER_SCHEMA = DATABASE();"),
        };
    }
    case TServerKind::SQLite:
        return {
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%';"),
            QStringLiteral("SELECT m.name, p.name, p.type, p.\"notnull\" FROM sqlite_master m, pragma_table_info(m.name) p"
                           " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%';"),
            QStringLiteral("SELECT m.name, 'p', (SELECT group_concat(k.name, ',') FROM"
                           " (SELECT name FROM pragma_table_info(m.name) WHERE pk > 0 ORDER BY pk) k)"
                           " FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%'"
                           " AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) WHERE pk > 0)"
                           " UNION ALL SELECT m.name, 'u', (SELECT group_concat(ii.name, ',') FROM"
                           " (SELECT name FROM pragma_index_info(il.name) ORDER BY seqno) ii)"
                           " FROM sqlite_master m, pragma_index_list(m.name) il WHERE m.type = 'table' AND il.origin = 'u';"),
            QStringLiteral("SELECT m.name, il.name, il.\"unique\" FROM sqlite_master m, pragma_index_list(m.name) il"
                           " WHERE m.type = 'table' AND il.origin = 'c';"),
            QStringLiteral("SELECT '', m.name, (SELECT group_concat(\"from\", ',') FROM (SELECT \"from\" FROM"
                           " pragma_foreign_key_list(m.name) x WHERE x.id = f.id ORDER BY x.seq)), f.\"table\","
                           " (SELECT group_concat(\"to\", ',') FROM (SELECT \"to\" FROM pragma_foreign_key_list(m.name) x"
                           " WHERE x.id = f.id ORDER BY x.seq)), f.on_update, f.on_delete"
                           " FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table' AND f.seq = 0;"),
            QString(),
            QStringLiteral("SELECT tbl_name, name FROM sqlite_master WHERE type = 'trigger';"),
        };
    case TServerKind::Firebird: {
        // Keeps the user's own tables: a missing system flag counts as 0, and views are known by
        // their RDB$VIEW_BLR. It needs RDB$RELATIONS under the alias r.
        const QString user = QStringLiteral(" COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL");
        // Column lists of an index in key order.
        const QString segments = QStringLiteral(
            "(SELECT CAST(LIST(TRIM(x.RDB$FIELD_NAME), ',') AS VARCHAR(2000)) FROM (SELECT s.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS s"
            " WHERE s.RDB$INDEX_NAME = %1 ORDER BY s.RDB$FIELD_POSITION) x)");
        // Catalog names are padded with blanks, so they are trimmed; otherwise no name would match
        // the model. A type declared in place has a generated domain starting with RDB$ and is
        // written as type/subtype/length/precision/scale, so VARCHAR(50) reads 37/0/50/0/0. A
        // named domain is given by name. The parent columns of a foreign key come from the index
        // of the key constraint it refers to.
        return {
            QStringLiteral("SELECT TRIM(r.RDB$RELATION_NAME) FROM RDB$RELATIONS r WHERE") + user + u';',
            // The type as the catalog codes it, or the domain's name.
            QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME),"
                           " IIF(f.RDB$FIELD_NAME STARTING WITH 'RDB$', f.RDB$FIELD_TYPE || '/' || COALESCE(f.RDB$FIELD_SUB_TYPE, 0)"
                           " || '/' || COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) || '/' || COALESCE(f.RDB$FIELD_PRECISION, 0)"
                           " || '/' || COALESCE(f.RDB$FIELD_SCALE, 0), TRIM(f.RDB$FIELD_NAME)), COALESCE(rf.RDB$NULL_FLAG, 0)"
                           " FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                           " JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME WHERE") + user + u';',
            QStringLiteral("SELECT TRIM(rc.RDB$RELATION_NAME), IIF(rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY', 'p', 'u'), ") +
                segments.arg(QStringLiteral("rc.RDB$INDEX_NAME")) +
                QStringLiteral(" FROM RDB$RELATION_CONSTRAINTS rc JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rc.RDB$RELATION_NAME"
                               " WHERE rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') AND") + user + u';',
            QStringLiteral("SELECT TRIM(i.RDB$RELATION_NAME), TRIM(i.RDB$INDEX_NAME), COALESCE(i.RDB$UNIQUE_FLAG, 0)"
                           " FROM RDB$INDICES i WHERE COALESCE(i.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS"
                           " (SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME);"),
            QStringLiteral("SELECT TRIM(rc.RDB$CONSTRAINT_NAME), TRIM(rc.RDB$RELATION_NAME), ") +
                segments.arg(QStringLiteral("rc.RDB$INDEX_NAME")) + QStringLiteral(", TRIM(pc.RDB$RELATION_NAME), ") +
                segments.arg(QStringLiteral("pc.RDB$INDEX_NAME")) +
                QStringLiteral(", TRIM(ref.RDB$UPDATE_RULE), TRIM(ref.RDB$DELETE_RULE) FROM RDB$RELATION_CONSTRAINTS rc"
                               " JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME"
                               " JOIN RDB$RELATION_CONSTRAINTS pc ON pc.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ"
                               " WHERE rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY';"),
            // Every column needs a label: the list output names each value.
            QStringLiteral("SELECT TRIM(r.RDB$RELATION_NAME) AS T, '' AS C, CAST(r.RDB$DESCRIPTION AS VARCHAR(2000)) AS D"
                           " FROM RDB$RELATIONS r WHERE") + user + QStringLiteral(" AND r.RDB$DESCRIPTION IS NOT NULL"
                           " UNION ALL SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME), CAST(rf.RDB$DESCRIPTION AS VARCHAR(2000))"
                           " FROM RDB$RELATION_FIELDS rf JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME"
                           " WHERE") + user + QStringLiteral(" AND rf.RDB$DESCRIPTION IS NOT NULL;"),
            // Check constraints bring system triggers of their own.
            QStringLiteral("SELECT TRIM(t.RDB$RELATION_NAME) AS T, TRIM(t.RDB$TRIGGER_NAME) AS N FROM RDB$TRIGGERS t"
                           " WHERE COALESCE(t.RDB$SYSTEM_FLAG, 0) = 0 AND t.RDB$RELATION_NAME IS NOT NULL;"),
        };
    }
    }
    // A kind without a case gets empty queries, and ReadCatalog then asks nothing.
    return {};
}

// The flags arrive as t from PostgreSQL and as 1 from the others. Anything else, an empty field
// included, counts as false.
bool IsTrue(const QString &field)
{
    const QString f = field.trimmed().toLower();
    return f == u"t" || f == u"1" || f == u"true" || f == u"yes";
}

// Gives lines such as "column orders.id integer NOT NULL". Only the type is trimmed and lowered;
// names keep their case, so a difference in spelling shows. All values go into one arg call, so a
// percent sign in a name is not taken for a placeholder.
QString ColumnFact(const QString &table, const QString &column, const QString &type, bool notNull)
{
    return QStringLiteral("column %1.%2 %3 %4").arg(table, column, type.trimmed().toLower(),
                                                    notNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
}

QString FkFact(TServerKind kind, const QString &name, const QString &table, const QString &columns,
               const QString &parent, const QString &parentColumns, const QString &update, const QString &del)
{
    // Firebird numbers the keys it names itself (INTEG_n) from a counter of
    // the whole database: the number says nothing about the key.
    static const QRegularExpression serverNumbered(QStringLiteral("^INTEG_[0-9]+$"));
    // Applied to names from the catalog and from the model alike: INTEG_12 and INTEG_40 both read
    // INTEG_n and compare as equal. A name the user chose is kept.
    const QString shown = kind == TServerKind::Firebird && serverNumbered.match(name).hasMatch()
                              ? QStringLiteral("INTEG_n")
                              : name;
    // SQLite reports no constraint names, so the name is dropped there on both sides, together
    // with the space after it.
    const QString named = kind == TServerKind::SQLite ? QString() : shown + u' ';
    // Firebird and MariaDB record a foreign key without an action as RESTRICT.
    auto word = [kind](const QString &action) {
        // On these two servers NONE and RESTRICT become the same fact on both sides, so a
        // difference between just these two is not reported.
        const bool restrictIsNone = kind == TServerKind::Firebird || kind == TServerKind::MariaDB;
        return restrictIsNone && action == u"NONE" ? QStringLiteral("RESTRICT") : action;
    };
    return QStringLiteral("fk %1%2 (%3) -> %4 (%5) update %6 delete %7")
        .arg(named, table, columns, parent, parentColumns, word(update), word(del));
}

// The column facts of the Columns query's result, or (probe given) the
// probe table's column types by its column names.
bool ReadColumns(const TSqlResult &r, QStringList &facts, QHash<QString, QString> *probe, QString &error)
{
    // Works in one of two modes: without probe it adds a fact for each ordinary column, with probe
    // it fills only the map and leaves facts alone. A failed result passes its error on and
    // changes nothing else.
    if (!r.Ok) {
        error = r.Error;
        return false;
    }
    for (const QString &row : r.Rows) {
        const QStringList f = row.split(u'|');
        if (f.size() < 4)
            continue;
        // A probe row never becomes a fact. It goes into the map, for example c0 -> "integer", or
        // is dropped when no map is given.
        if (f[0] == Probe) {
            if (probe)
                probe->insert(f[1], f[2].trimmed().toLower());
            continue;
        }
        if (!probe)
            facts << ColumnFact(f[0], f[1], f[2], IsTrue(f[3]));
    }
    return true;
}

} // namespace

// Stops at the first failed query: Error is set and the later steps do nothing, so the facts count
// only while Error is empty.
TCatalogFacts ReadCatalog(const TScratchDatabase &db)
{
    TCatalogFacts out;
    const TQueries q = QueriesFor(db.Kind());
    // Every query in one client run; the steps below take their results in
    // this order.
    QStringList asked;
    // This order must match the order of the steps below, because results are told apart by
    // position alone. Empty queries are left out here and skipped there by the same test.
    for (const QString &sql : {q.Tables, q.Columns, q.Keys, q.Indexes, q.ForeignKeys, q.Comments, q.Triggers})
        if (!sql.isEmpty())
            asked << sql;
    const std::vector<TSqlResult> results = db.RunQueries(asked);
    size_t next = 0;
    // Takes the next result and hands each row, split into fields, to the given function. The
    // counter moves only for a query that was really asked: on SQLite, without a comment query,
    // six are asked and the triggers take results[5].
    auto run = [&](const QString &sql, auto &&each) {
        if (sql.isEmpty() || !out.Error.isEmpty())
            return;
        const TSqlResult &r = results[next++];
        if (!r.Ok) {
            // The SQL goes along with the message, since several queries share one client run and
            // the message alone may not tell which failed.
            out.Error = r.Error + QStringLiteral("\n") + sql;
            return;
        }
        for (const QString &row : r.Rows)
            each(row.split(u'|'));
    };
    run(q.Tables, [&](const QStringList &f) {
        if (f[0] != Probe)
            out.Facts << QStringLiteral("table ") + f[0];
    });
    // Columns go through ReadColumns and not through run, so this line has to repeat both
    // conditions of run and move the same counter. Otherwise the keys would be read from the
    // column result.
    if (!q.Columns.isEmpty() && out.Error.isEmpty())
        ReadColumns(results[next++], out.Facts, nullptr, out.Error);
    // The second field is p for a primary key and u for a unique one. The columns are already
    // joined in key order.
    run(q.Keys, [&](const QStringList &f) {
        if (f.size() >= 3 && f[0] != Probe)
            out.Facts << QStringLiteral("%1 %2 (%3)").arg(f[1] == u"p" ? QStringLiteral("primary") : QStringLiteral("unique"),
                                                          f[0], f[2]);
    });
    run(q.Indexes, [&](const QStringList &f) {
        if (f.size() >= 3 && f[0] != Probe)
            out.Facts << QStringLiteral("index %1.%2 %3").arg(f[0], f[1], IsTrue(f[2]) ? QStringLiteral("UNIQUE") : QStringLiteral("PLAIN"));
    });
    // Both actions pass through Action, so one-letter codes and words end in the same wording
    // before FkFact builds the line.
    run(q.ForeignKeys, [&](const QStringList &f) {
        if (f.size() >= 7)
            out.Facts << FkFact(db.Kind(), f[0], f[1], f[2], f[3], f[4], Action(f[5]), Action(f[6]));
    });
    run(q.Comments, [&](const QStringList &f) {
        if (f.size() >= 3)
        {
            // A comment may itself contain the field separator. Everything from the third field on
            // is joined again, so "a|b" comes back whole.
            QString text = f.mid(2).join(u'|');
            // The MariaDB client's batch output writes a backslash as two.
            if (db.Kind() == TServerKind::MariaDB)
                text.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            // An empty column field marks the comment of the table itself, giving "comment orders:
            // text"; otherwise the column follows, as in "comment orders.id: text".
            out.Facts << QStringLiteral("comment ") + f[0] + (f[1].isEmpty() ? QString() : u'.' + f[1]) +
                             QStringLiteral(": ") + text;
        }
    });
    run(q.Triggers, [&](const QStringList &f) {
        if (f.size() >= 2)
            out.Facts << QStringLiteral("trigger %1.%2").arg(f[0], f[1]);
    });
    // Servers return rows in no fixed order. Both lists are sorted alike, so they can be compared
    // line by line.
    out.Facts.sort();
    return out;
}

// Needs the live database and not only the model, because the server alone can say how it reports
// a type. It leaves the probe table behind.
TCatalogFacts ExpectedCatalog(const TModel &m, const TScratchDatabase &db)
{
    TCatalogFacts out;
    const TServerKind kind = db.Kind();
    const bool domains = m.GetDomainSupp();
    const QChar open = kind == TServerKind::MariaDB ? u'`' : u'"';
    const QChar close = open;
    // A quote character inside the name is doubled, as SQL requires: a"b becomes "a""b".
    auto quoted = [&](const QString &name) { return open + QString(name).replace(close, QString(2, close)) + close; };

    // The declared type of every column, through the probe.
    QHash<qint32, QString> declared;  // attribute ID -> type text
    QStringList probeColumns;
    // Equal type texts share one probe column, so the probe has as many columns as there are
    // different types, however many attributes use them.
    QHash<QString, QString> probeOf;  // type text -> probe column
    for (int i = 0; i < m.Attributes.Count(); ++i) {
        const auto *a = m.Attributes.Item(i);
        QString text;
        const TDictType *dict = a->DICTTYPEID > 0 ? m.FindDictType(a->DICTTYPEID) : nullptr;
        // An attribute tied to a dictionary type takes the user type from there, and its own is
        // used only without one.
        const QString userType = (dict ? dict->USERDATATYPE : a->USERDATATYPE).trimmed();
        // The order of the choices matters. With domain support a dictionary type is declared by
        // its quoted domain name; next comes a type typed in by the user, if the definition allows
        // one; otherwise the full type text is built from the attribute.
        if (dict && domains)
            m.GetDictTypePhysicalName(a->DICTTYPEID, text), text = quoted(text);
        else if (!userType.isEmpty() && m.GetUserTypeAttrSupp())
            text = userType;
        else
            m.GetAttributeTypeFullText(*a, text);
        declared.insert(a->ID(), text);
        if (!probeOf.contains(text)) {
            // The size before the insertion numbers the column, so the first type gets c0 and the
            // next new one c1.
            const QString column = QStringLiteral("c%1").arg(probeOf.size());
            probeOf.insert(text, column);
            probeColumns << quoted(column) + u' ' + text;
        }
    }
    // The probe is made and read in one client run; isql-fb's reading
    // transaction sees the new table once it is committed.
    const QString commit = kind == TServerKind::Firebird ? QStringLiteral("\nCOMMIT;") : QString();
    // The probe is created without IF NOT EXISTS and never dropped here, so a second call on the
    // same database fails at this statement. The catalog is then asked with the same column query
    // that ReadCatalog uses, which makes both type texts comparable.
    const std::vector<TSqlResult> probed = db.RunQueries(
        {QStringLiteral("CREATE TABLE %1 (%2);").arg(quoted(Probe), probeColumns.join(QStringLiteral(", "))) + commit,
         QueriesFor(kind).Columns});
    if (!probed[0].Ok) {
        out.Error = probed[0].Error;
        return out;
    }
    QHash<QString, QString> probeType;
    // With the map given, columns of other tables already in the database are passed over and
    // out.Facts stays empty up to this point.
    if (!ReadColumns(probed[1], out.Facts, &probeType, out.Error))
        return out;

    // Filled before the attributes are walked, since every later fact needs the table name of its
    // entity. The pointers belong to the model.
    QHash<qint32, const TEntity *> entities;
    for (int i = 0; i < m.Entities.Count(); ++i) {
        const auto *e = m.Entities.Item(i);
        entities.insert(e->ID(), e);
        out.Facts << QStringLiteral("table ") + e->TABLENAME;
        // The lines of the description form one text. A blank one gives no fact, and SQLite is
        // left out because its catalog yields no comments.
        const QString description = e->DESCRIPTION.join(u'\n').trimmed();
        if (!description.isEmpty() && kind != TServerKind::SQLite)
            out.Facts << QStringLiteral("comment %1: %2").arg(e->TABLENAME, description);
    }
    QHash<qint32, QStringList> primary;
    QHash<qint32, const TAttribute *> attributes;
    for (int i = 0; i < m.Attributes.Count(); ++i) {
        const auto *a = m.Attributes.Item(i);
        attributes.insert(a->ID(), a);
        const TEntity *e = entities.value(a->ENTITYID);
        if (!e)
            continue;
        // A primary key column is NOT NULL by itself on the other servers. SQLite reports only
        // what was declared, so there the model's own flag decides.
        const bool notNull = a->NOTNULL || (a->PK && kind != TServerKind::SQLite);
        // The type is found in three steps: attribute ID to declared text, text to probe column,
        // column to the server's type. For example 12 -> "INTEGER" -> c0 -> "integer".
        out.Facts << ColumnFact(e->TABLENAME, a->COLNAME, probeType.value(probeOf.value(declared.value(a->ID()))), notNull);
        // Columns are gathered in the order of the attribute list, and that is the key order
        // expected from the server.
        if (a->PK)
            primary[e->ID()] << a->COLNAME;
        // A unique attribute is expected as a constraint over one column, the same form a longer
        // alternate key gets below.
        if (a->UNIQUE)
            out.Facts << QStringLiteral("unique %1 (%2)").arg(e->TABLENAME, a->COLNAME);
        if (!a->DESCRIPTION.trimmed().isEmpty() && kind != TServerKind::SQLite)
            out.Facts << QStringLiteral("comment %1.%2: %3").arg(e->TABLENAME, a->COLNAME, a->DESCRIPTION);
    }
    // One line per table, however many columns its key has. The order of the hash does not matter,
    // as the facts are sorted at the end.
    for (auto it = primary.cbegin(); it != primary.cend(); ++it)
        out.Facts << QStringLiteral("primary %1 (%2)").arg(entities.value(it.key())->TABLENAME, it.value().join(u','));
    for (int i = 0; i < m.AlterKeys.Count(); ++i) {
        const auto *k = m.AlterKeys.Item(i);
        QStringList columns;
        // The items of all keys stand in one list, so it is searched for each key, and the order
        // in the list becomes the column order. Each item must refer to an attribute of this
        // model, since the lookup result is used at once.
        for (int j = 0; j < m.AlterKeyItems.Count(); ++j) {
            const auto *item = m.AlterKeyItems.Item(j);
            if (item->ALTERKEYID == k->ID())
                columns << attributes.value(item->ATTRIBUTEID)->COLNAME;
        }
        out.Facts << QStringLiteral("unique %1 (%2)").arg(entities.value(k->ENTITYID)->TABLENAME, columns.join(u','));
    }
    for (int i = 0; i < m.Indexes.Count(); ++i) {
        const auto *x = m.Indexes.Item(i);
        // MariaDB keeps a unique index as a unique constraint.
        if (kind == TServerKind::MariaDB && x->UNIQUE && x->STAND) {
            QStringList columns;
            for (int j = 0; j < m.IndexItems.Count(); ++j) {
                const auto *item = m.IndexItems.Item(j);
                if (item->INDEXID == x->ID())
                    columns << attributes.value(item->ATTRIBUTEID)->COLNAME;
            }
            out.Facts << QStringLiteral("unique %1 (%2)").arg(entities.value(x->ENTITYID)->TABLENAME, columns.join(u','));
            continue;
        }
        // Here only the name and uniqueness are compared, as the index queries return no columns.
        out.Facts << QStringLiteral("index %1.%2 %3").arg(entities.value(x->ENTITYID)->TABLENAME, x->Name(),
                                                          x->UNIQUE ? QStringLiteral("UNIQUE") : QStringLiteral("PLAIN"));
    }
    for (int i = 0; i < m.Relations.Count(); ++i) {
        const auto *r = m.Relations.Item(i);
        // A relation that is only informational or not to be generated leaves nothing in the
        // database, so nothing is expected.
        if (!r->IsNotInformational() || !r->GENERATE)
            continue;
        // Carried out by triggers instead of a foreign key: one trigger for
        // each event the relation acts on.
        if (RelationByTrigger(m, *r)) {
            // Relation 5 gives names such as ri_5_pd. The last two letters tell the side and the
            // event: pd and pu on the parent for delete and update, ci and cu on the child for
            // insert and update.
            const QString name = QStringLiteral("ri_%1_").arg(r->ID());
            const QString parent = entities.value(r->PARENTENTITYID)->TABLENAME;
            const QString child = entities.value(r->CHILDENTITYID)->TABLENAME;
            if (r->PARENTDELETEINTEGRITY != RelationCode::ActionNone)
                out.Facts << QStringLiteral("trigger %1.%2pd").arg(parent, name);
            if (r->PARENTUPDATEINTEGRITY != RelationCode::ActionNone)
                out.Facts << QStringLiteral("trigger %1.%2pu").arg(parent, name);
            // The parent gets a trigger for any action other than none, the child only when the
            // action is to restrict.
            if (r->CHILDINSERTINTEGRITY == RelationCode::ActionRestrict)
                out.Facts << QStringLiteral("trigger %1.%2ci").arg(child, name);
            if (r->CHILDUPDATEINTEGRITY == RelationCode::ActionRestrict)
                out.Facts << QStringLiteral("trigger %1.%2cu").arg(child, name);
            continue;
        }
        // Child columns in the order of the parent's key.
        QStringList childColumns, parentColumns;
        for (int j = 0; j < m.Attributes.Count(); ++j) {
            const auto *p = m.Attributes.Item(j);
            if (p->ENTITYID != r->PARENTENTITYID || !p->PK)
                continue;
            // Gives the position of the child attribute that this relation brought over from the
            // parent's key column. A negative value means there is none, and the pair is skipped
            // on both sides, so the two lists keep matching place by place.
            const int fk = m.FindMigratedAttribute(p->ID(), r->ID(), r->CHILDENTITYID);
            if (fk < 0)
                continue;
            parentColumns << p->COLNAME;
            childColumns << m.Attributes.Item(fk)->COLNAME;
        }
        // The name is the model's own constraint name; FkFact drops or shortens it for the servers
        // that need it. Only the parent's update and delete actions belong to a foreign key.
        out.Facts << FkFact(kind, r->FKCONSTRAINT, entities.value(r->CHILDENTITYID)->TABLENAME, childColumns.join(u','),
                            entities.value(r->PARENTENTITYID)->TABLENAME, parentColumns.join(u','),
                            ModelAction(r->PARENTUPDATEINTEGRITY), ModelAction(r->PARENTDELETEINTEGRITY));
    }
    // The author's own table triggers.
    for (int i = 0; i < m.Triggers.Count(); ++i) {
        const auto *t = m.Triggers.Item(i);
        // A trigger is expected only if it is a table trigger, is enabled and belongs to a known
        // entity; the others are left out without an error.
        if (t->TYPE == TTrigger::tTypeTrig && t->ENABLED && entities.contains(t->ENTITYID))
            out.Facts << QStringLiteral("trigger %1.%2").arg(entities.value(t->ENTITYID)->TABLENAME, t->Name());
    }
    // The same sort as in ReadCatalog, so equal contents give equal lists whatever order the model
    // was walked in.
    out.Facts.sort();
    return out;
}
