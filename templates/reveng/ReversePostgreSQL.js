// @caption Reverse engineering PostgreSQL 15
// @language JScript
// @category 6
// Reverse engineering PostgreSQL 15 (definition 500): one schema of a database.
// "ConString" is "host:database" and "Port" the port; the schema is the
// variable SchemaName ("public" when empty).  One catalog query per object
// kind; names are taken as the catalog holds them.

function DefineVariables() {
  Schema.DatabaseId = 500;
  Variables.DefineVariable("SchemaName", "Schéma (prázdné: public)", 0);
  Variables.DefineVariable("SkipViews", "Nečíst pohledy", 1);
  Variables.DefineVariable("SkipTriggers", "Nečíst triggery", 1);
  Variables.DefineVariable("SkipProcedures", "Nečíst procedury a funkce", 1);
}

function Each(sql, visit) {
  var q = Database.DefineQuery(sql);
  q.Open();
  while (!q.Eof) {
    visit(q);
    q.Next();
  }
  q.Close();
}

function Text(q, name) {
  var v = q.GetFieldValue(name);
  return v === null || v === undefined ? "" : String(v);
}

// The schema name as an SQL string literal.
function SchemaLiteral() {
  var name = String(Variables.SchemaName || "");
  if (name.replace(/\s+/g, "") == "") name = "public";
  return "'" + name.replace(/'/g, "''") + "'";
}

function Connect() {
  Database.Connect();
  Schema.ClearTables();
  Each("select c.relname, obj_description(c.oid, 'pg_class') as descr from pg_class c " +
       "join pg_namespace n on n.oid = c.relnamespace where c.relkind in ('r', 'p') and n.nspname = " +
       SchemaLiteral() + " order by c.relname", function (q) {
    var t = Schema.AddTable();
    t.TableName = Text(q, "relname");
    t.ID = t.TableName;
    t.Description = Text(q, "descr");
    t.Selected = true;
  });
}

function Disconnect() {
  Database.Disconnect();
}

// The definition's types by the server's own names.
var TypeNames = {
  "boolean": "Boolean", "smallint": "Smallint", "integer": "Integer", "bigint": "Bigint",
  "numeric": "Numeric", "real": "Real", "double precision": "Double precision", "money": "Money",
  "character": "Char", "character varying": "Varchar", "text": "Text", "bytea": "Bytea", "date": "Date",
  "time without time zone": "Time", "time with time zone": "Time with time zone",
  "timestamp without time zone": "Timestamp", "timestamp with time zone": "Timestamp with time zone",
  "interval": "Interval", "bit": "Bit", "bit varying": "Bit varying", "uuid": "UUID", "json": "JSON",
  "jsonb": "JSONB", "xml": "XML", "inet": "Inet", "cidr": "Cidr", "macaddr": "Macaddr"
};

// "character varying(40)", "numeric(12,2)", "timestamp(3) without time zone".
function SplitType(text) {
  var m = /^([^(]*[^(\s])\s*(?:\((\d+)(?:,(\d+))?\))?(\s.*)?$/.exec(text);
  if (!m) return { name: text, length: 0, decimal: 0 };
  return { name: (m[1] + (m[4] || "")).replace(/\s+/g, " "), length: m[2] ? parseInt(m[2], 10) : 0,
           decimal: m[3] ? parseInt(m[3], 10) : 0 };
}

function TypeId(serverName) {
  var name = TypeNames[serverName] || serverName;
  var id = Schema.GetDataTypeIdByName(name);
  if (id < 0) {
    Log.Writeln("Typ " + serverName + " nemá v definici obdobu: čten jako text");
    id = Schema.GetDataTypeIdByName("Text");
  }
  return id;
}

function Statement(sql) {
  return /;\s*$/.test(sql) ? sql : sql + ";";
}

// "CHECK ((VALUE > 0))" -> the condition.
function CheckCondition(def) {
  var m = /^CHECK\s*\(([\s\S]*)\)(\s+NOT VALID)?$/.exec(def);
  return m ? m[1] : def;
}

function ActionWord(code) {
  switch (code) {
    case "r": return "restrict";
    case "c": return "cascade";
    case "n": return "set null";
    case "d": return "set default";
  }
  return "";
}

function Main() {
  var schema = SchemaLiteral();
  var inSchema = " join pg_namespace n on n.oid = c.relnamespace where n.nspname = " + schema;

  // Domains with their defaults and checks.
  Each("select t.typname, format_type(t.typbasetype, t.typtypmod) as base, t.typdefault, t.typnotnull, " +
       "(select pg_get_constraintdef(k.oid) from pg_constraint k where k.contypid = t.oid limit 1) as chk, " +
       "obj_description(t.oid, 'pg_type') as descr from pg_type t join pg_namespace n on n.oid = t.typnamespace " +
       "where t.typtype = 'd' and n.nspname = " + schema + " order by t.typname", function (q) {
    var d = Schema.AddDictType();
    d.DictTypeName = Text(q, "typname");
    d.ID = d.DictTypeName;
    var type = SplitType(Text(q, "base"));
    d.DataType = TypeId(type.name);
    d.Length = type.length;
    d.Decimal = type.decimal;
    d.Default = Text(q, "typdefault");
    var check = Text(q, "chk");
    if (check != "") d.Check = CheckCondition(check).replace(/\bVALUE\b/g, "%value%");
    d.Description = Text(q, "descr");
  });

  // Columns; a column of a domain names the domain, a serial column its type.
  Each("select c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod) as ftype, t.typtype, " +
       "t.typname, a.attnotnull, pg_get_expr(d.adbin, d.adrelid) as dflt, col_description(c.oid, a.attnum) as descr " +
       "from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid " +
       "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum" + inSchema +
       " and c.relkind in ('r', 'p') and a.attnum > 0 and not a.attisdropped order by c.relname, a.attnum", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "relname");
    c.COLUMNNAME = Text(q, "attname");
    c.ORDINAL = q.GetFieldValue("attnum");
    c.NULLABLE = !q.GetFieldValue("attnotnull");
    c.DESCRIPTION = Text(q, "descr");
    var dflt = Text(q, "dflt");
    if (Text(q, "typtype") == "d") {
      c.DATATYPE = 0;
      c.DICTTYPENAME = Text(q, "typname");
    } else {
      var type = SplitType(Text(q, "ftype"));
      var serial = /^nextval\('[^']*'::regclass\)$/.test(dflt) &&
                   (type.name == "integer" || type.name == "bigint");
      if (serial) {
        c.DATATYPE = TypeId(type.name == "integer" ? "Serial" : "Bigserial");
        dflt = "";
      } else {
        c.DATATYPE = TypeId(type.name);
      }
      c.LENGTH = type.length;
      c.DECIMAL = type.decimal;
    }
    c.DEFAULT = dflt;
  });

  // Primary keys and unique constraints, one row per member column.
  Each("select k.conname, k.contype, c.relname, a.attname, m.ord::int as ord from pg_constraint k " +
       "join pg_class c on c.oid = k.conrelid cross join lateral unnest(k.conkey) with ordinality as m(attnum, ord) " +
       "join pg_attribute a on a.attrelid = k.conrelid and a.attnum = m.attnum" + inSchema +
       " and k.contype in ('p', 'u') order by c.relname, k.conname, m.ord", function (q) {
    if (Text(q, "contype") == "p") {
      var p = Schema.AddPrimaryKey();
      p.TableName = Text(q, "relname");
      p.ColumnName = Text(q, "attname");
      p.PkName = Text(q, "conname");
      p.Ordinal = q.GetFieldValue("ord");
    } else {
      var u = Schema.AddUniqueConstraint();
      u.TableName = Text(q, "relname");
      u.ConstraintName = Text(q, "conname");
      u.ColumnName = Text(q, "attname");
      u.Ordinal = q.GetFieldValue("ord");
    }
  });

  // Checks: of one column on the column, of several on the table.
  Each("select k.conname, c.relname, pg_get_constraintdef(k.oid) as def, array_length(k.conkey, 1)::int as n, " +
       "(select a.attname from pg_attribute a where a.attrelid = k.conrelid and a.attnum = k.conkey[1]) as col " +
       "from pg_constraint k join pg_class c on c.oid = k.conrelid" + inSchema +
       " and k.contype = 'c' order by c.relname, k.conname", function (q) {
    if (q.GetFieldValue("n") == 1) {
      var k = Schema.AddColumnCheckConstraint();
      k.TableName = Text(q, "relname");
      k.ColumnName = Text(q, "col");
      k.ConstraintName = Text(q, "conname");
      k.Text = CheckCondition(Text(q, "def"));
    } else {
      var t = Schema.AddCheckConstraint();
      t.TableName = Text(q, "relname");
      t.ConstraintName = Text(q, "conname");
      t.Text = CheckCondition(Text(q, "def"));
    }
  });

  // Foreign keys, one row per column pair, with the key they refer to.
  Each("select k.conname, c.relname as ftable, p.relname as ptable, fa.attname as fcol, pa.attname as pcol, m.ord::int as ord, " +
       "k.confupdtype, k.confdeltype, i.relname as pkname from pg_constraint k " +
       "join pg_class c on c.oid = k.conrelid join pg_class p on p.oid = k.confrelid " +
       "left join pg_class i on i.oid = k.conindid " +
       "cross join lateral unnest(k.conkey, k.confkey) with ordinality as m(fnum, pnum, ord) " +
       "join pg_attribute fa on fa.attrelid = k.conrelid and fa.attnum = m.fnum " +
       "join pg_attribute pa on pa.attrelid = k.confrelid and pa.attnum = m.pnum" + inSchema +
       " and k.contype = 'f' order by c.relname, k.conname, m.ord", function (q) {
    var f = Schema.AddForeignKey();
    f.FkName = Text(q, "conname");
    f.FkTableName = Text(q, "ftable");
    f.FkColumnName = Text(q, "fcol");
    f.PkTableName = Text(q, "ptable");
    f.PkColumnName = Text(q, "pcol");
    f.PkName = Text(q, "pkname");
    f.Ordinal = q.GetFieldValue("ord");
    f.UpdateRule = ActionWord(Text(q, "confupdtype"));
    f.DeleteRule = ActionWord(Text(q, "confdeltype"));
  });

  // Indexes that no constraint owns: plain, unique, descending, expression, partial.
  Each("select c.relname, i.relname as iname, x.indisunique, x.indisclustered, pg_get_indexdef(x.indexrelid) as def, " +
       "pg_get_expr(x.indpred, x.indrelid) as pred, x.indexprs is not null as isexpr, m.ord::int as ord, a.attname, " +
       "(x.indoption[m.ord - 1] & 1) = 1 as dsc from pg_index x join pg_class i on i.oid = x.indexrelid " +
       "join pg_class c on c.oid = x.indrelid cross join lateral unnest(x.indkey) with ordinality as m(attnum, ord) " +
       "left join pg_attribute a on a.attrelid = x.indrelid and a.attnum = m.attnum" + inSchema +
       " and m.ord <= x.indnkeyatts and not exists (select 1 from pg_constraint k where k.conindid = x.indexrelid " +
       "and k.contype in ('p', 'u', 'x')) order by c.relname, i.relname, m.ord", function (q) {
    var expr = q.GetFieldValue("isexpr");
    if (expr && q.GetFieldValue("ord") > 1) return;
    var x = Schema.AddIndex();
    x.TableName = Text(q, "relname");
    x.IndexName = Text(q, "iname");
    x.Unique = q.GetFieldValue("indisunique");
    x.Clustered = q.GetFieldValue("indisclustered");
    x.Ordinal = q.GetFieldValue("ord");
    x.Filter = Text(q, "pred");
    if (expr) {
      // The whole key list as the server writes it, between "USING method (" and ")".
      var m = /USING \w+ \(([\s\S]*)\)(?: INCLUDE \([\s\S]*\))?(?: WHERE [\s\S]*)?$/.exec(Text(q, "def"));
      x.ExprType = true;
      x.Expression = m ? m[1] : "";
    } else {
      x.ColumnName = Text(q, "attname");
      x.DescendingColumn = q.GetFieldValue("dsc");
    }
  });

  // Sequences that no column owns.
  Each("select s.sequencename, s.data_type, s.start_value, s.increment_by, s.min_value, s.max_value, s.cache_size, " +
       "s.cycle from pg_sequences s where s.schemaname = " + schema +
       " and not exists (select 1 from pg_depend d join pg_class c on c.oid = d.objid " +
       "join pg_namespace n on n.oid = c.relnamespace where c.relname = s.sequencename " +
       "and n.nspname = s.schemaname and d.deptype in ('a', 'i')) order by s.sequencename", function (q) {
    var t = Schema.AddTextObject();
    t.TextObjectName = Text(q, "sequencename");
    t.TextObjectType = 1;
    t.Text = "CREATE SEQUENCE \"" + t.TextObjectName.replace(/"/g, "\"\"") + "\" AS " + Text(q, "data_type") +
             " INCREMENT " + Text(q, "increment_by") + " MINVALUE " + Text(q, "min_value") + " MAXVALUE " +
             Text(q, "max_value") + " START " + Text(q, "start_value") + " CACHE " + Text(q, "cache_size") +
             (q.GetFieldValue("cycle") ? " CYCLE" : " NO CYCLE") + ";";
  });

  if (!Variables.SkipProcedures) {
    // Procedures; functions (trigger functions among them) go before the tables.
    Each("select p.proname, p.prokind, pg_get_functiondef(p.oid) as def from pg_proc p " +
         "join pg_namespace n on n.oid = p.pronamespace where n.nspname = " + schema +
         " and p.prokind in ('f', 'p') and not exists (select 1 from pg_depend d where d.objid = p.oid " +
         "and d.deptype = 'e') order by p.proname", function (q) {
      if (Text(q, "prokind") == "p") {
        var p = Schema.AddProcedure();
        p.ProcedureName = Text(q, "proname");
        p.Text = Statement(Text(q, "def"));
      } else {
        var f = Schema.AddTextObject();
        f.TextObjectName = Text(q, "proname");
        f.TextObjectType = 2;
        f.Text = Statement(Text(q, "def"));
      }
    });
  }

  if (!Variables.SkipTriggers) {
    Each("select c.relname, t.tgname, pg_get_triggerdef(t.oid) as def from pg_trigger t " +
         "join pg_class c on c.oid = t.tgrelid" + inSchema + " and not t.tgisinternal order by c.relname, t.tgname",
         function (q) {
      var t = Schema.AddTrigger();
      t.TableName = Text(q, "relname");
      t.TriggerName = Text(q, "tgname");
      t.Text = Statement(Text(q, "def"));
    });
  }

  if (!Variables.SkipViews) {
    Each("select c.relname, pg_get_viewdef(c.oid) as def from pg_class c" + inSchema +
         " and c.relkind = 'v' order by c.relname", function (q) {
      var v = Schema.AddView();
      v.ViewName = Text(q, "relname");
      v.Text = "CREATE VIEW \"" + v.ViewName.replace(/"/g, "\"\"") + "\" AS\n" + Statement(Text(q, "def").replace(/^\s+/, ""));
    });
  }
  Schema.Run();
}
