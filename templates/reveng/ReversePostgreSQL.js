// @caption Reverse engineering PostgreSQL 15
// @language JScript
// @category 6
// Reverse engineering PostgreSQL 15 (definition 500): one schema of a database.
// "ConString" is "host:database" and "Port" the port; the schema is the
// variable SchemaName ("public" when empty).  One catalog query per object
// kind; names are taken as the catalog holds them.  The model has no
// schemas: what it reads is written back without the read schema's name.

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

function IsNull(q, name) {
  var v = q.GetFieldValue(name);
  return v === null || v === undefined;
}

function Name(name) {
  return "\"" + name.replace(/"/g, "\"\"") + "\"";
}

function SchemaName() {
  var name = String(Variables.SchemaName || "");
  return name.replace(/\s+/g, "") == "" ? "public" : name;
}

// The schema name as an SQL string literal.
function SchemaLiteral() {
  return "'" + SchemaName().replace(/'/g, "''") + "'";
}

function Connect() {
  Database.Connect();
  Schema.ClearTables();
  Each("select c.relname, obj_description(c.oid, 'pg_class') as descr, array_to_string(c.reloptions, ', ') as opts " +
       "from pg_class c join pg_namespace n on n.oid = c.relnamespace where c.relkind in ('r', 'p') and n.nspname = " +
       SchemaLiteral() + " order by c.relname", function (q) {
    var t = Schema.AddTable();
    t.TableName = Text(q, "relname");
    t.ID = t.TableName;
    t.Description = Text(q, "descr");
    if (Text(q, "opts") != "") t.Storage = "WITH (" + Text(q, "opts") + ")";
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

// Types whose modifier the definition keeps as the length (and decimals),
// with the type of the definition that stands for "no modifier given".
// The server writes CHAR and BIT always with their length.
var SizedTypes = {
  "numeric": "Numeric without precision", "character varying": "Varchar without length",
  "time without time zone": "Time without precision",
  "time with time zone": "Time with time zone without precision",
  "timestamp without time zone": "Timestamp without precision",
  "timestamp with time zone": "Timestamp with time zone without precision",
  "bit varying": "Bit varying without length", "character": "", "bit": ""
};

// "character varying(40)", "numeric(12,2)", "timestamp(3) without time zone".
function SplitType(text) {
  var m = /^([^(\[]*[^(\[\s])\s*(?:\((\d+)(?:,(\d+))?\))?(\s[^\[]*)?$/.exec(text);
  if (!m) return { name: text, sized: false, length: 0, decimal: 0 };
  return { name: (m[1] + (m[4] || "")).replace(/\s+/g, " "), sized: m[2] !== undefined && m[2] !== "",
           length: m[2] ? parseInt(m[2], 10) : 0, decimal: m[3] ? parseInt(m[3], 10) : 0 };
}

function TypeId(name) {
  return Schema.GetDataTypeIdByName(name);
}

// The definition's type of a type as the server writes it (format_type):
// { id, length, decimal, user }.  A type the definition cannot write as it
// stands (an array, an enum, a type of an extension, a modifier the
// definition's type has no place for) keeps the server's text as the user
// data type, over the definition's text type.
function ColumnType(text) {
  var t = SplitType(text);
  var known = TypeNames[t.name];
  if (known) {
    if (t.name in SizedTypes) {
      if (t.sized) return { id: TypeId(known), length: t.length, decimal: t.decimal, user: "" };
      if (SizedTypes[t.name] != "" && TypeId(SizedTypes[t.name]) >= 0)
        return { id: TypeId(SizedTypes[t.name]), length: 0, decimal: 0, user: "" };
    } else if (!t.sized) {
      return { id: TypeId(known), length: 0, decimal: 0, user: "" };
    }
  }
  return { id: TypeId("Text"), length: 0, decimal: 0, user: text };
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

// The read schema's qualifier taken out of a text the server keeps as
// written (function bodies): the script makes every object in the schema
// it runs in.  Catalog printers leave it out by themselves once the read
// schema is first on the search path.
function Unqualified(text) {
  var schema = SchemaName();
  var out = text.split(Name(schema) + ".").join("");
  if (/^[a-z_][a-z0-9_$]*$/.test(schema))
    out = out.replace(new RegExp("(^|[^A-Za-z0-9_$.\"])" + schema + "\\.(?=[A-Za-z_\"])", "g"), "$1");
  return out;
}

// The parts of a list between parentheses, split at the commas of its own
// level; quoted names and string literals are passed over.
function SplitList(text, open) {
  var items = [], depth = 0, start = open + 1, quote = "";
  for (var i = open; i < text.length; i++) {
    var ch = text.charAt(i);
    if (quote != "") {
      if (ch == quote) quote = "";
    } else if (ch == "'" || ch == "\"") {
      quote = ch;
    } else if (ch == "(") {
      depth++;
    } else if (ch == ")") {
      depth--;
      if (depth == 0) {
        items.push(text.substring(start, i).replace(/^\s+|\s+$/g, ""));
        return { items: items, end: i + 1 };
      }
    } else if (ch == "," && depth == 1) {
      items.push(text.substring(start, i).replace(/^\s+|\s+$/g, ""));
      start = i + 1;
    }
  }
  return { items: items, end: text.length };
}

// One index of the catalog, its key items collected row by row.
function IndexOf(rows) {
  var first = rows[0];
  var def = first.def;
  var using = / USING \w+ \(/.exec(def.substring(def.indexOf(" ON ")));
  var open = using ? def.indexOf(" ON ") + using.index + using[0].length - 1 : def.indexOf("(");
  var list = SplitList(def, open);
  // After the key list: INCLUDE, NULLS NOT DISTINCT, WITH (...), TABLESPACE.
  var tail = def.substring(list.end);
  var where = tail.indexOf(" WHERE ");
  if (where >= 0) tail = tail.substring(0, where);
  tail = tail.replace(/^\s+|\s+$/g, "");
  var storage = first.method != "btree" ? "USING " + first.method + (tail != "" ? " " + tail : "") : tail;
  // Items the model holds as they are: columns, at most descending.
  var plain = true;
  for (var i = 0; i < rows.length; i++) {
    var item = list.items[i] || "";
    if (!rows[i].column || (item != rows[i].expr && item != rows[i].expr + " DESC")) plain = false;
  }
  var keyList = "";
  if (!plain) {
    if (rows.length == 1 && list.items[0] == rows[0].expr) {
      keyList = rows[0].expr;
    } else {
      // The whole key list as the server writes it, its first item in
      // parentheses: so the definition's index template tells it from a
      // single expression.
      var items = list.items.slice(0, rows.length);
      if (items[0].charAt(0) != "(")
        items[0] = "(" + rows[0].expr + ")" + items[0].substring(rows[0].expr.length);
      keyList = items.join(", ");
    }
  }
  for (var k = 0; k < rows.length; k++) {
    if (!plain && k > 0) break;
    var r = rows[k];
    var x = Schema.AddIndex();
    x.TableName = r.table;
    x.IndexName = r.index;
    x.Unique = r.unique;
    x.Clustered = r.clustered;
    x.Ordinal = k + 1;
    x.Filter = r.pred;
    x.Storage = storage;
    if (plain) {
      x.ColumnName = r.attname;
      x.DescendingColumn = r.desc;
    } else {
      x.ExprType = true;
      x.Expression = keyList;
    }
  }
}

// Views in an order in which each comes after the views it reads.
function ViewsInOrder(views, uses) {
  var done = {}, out = [];
  function visit(name, path) {
    if (done[name] || path[name]) return;
    path[name] = true;
    var needs = uses[name] || [];
    for (var i = 0; i < needs.length; i++)
      if (views[needs[i]]) visit(needs[i], path);
    done[name] = true;
    out.push(name);
  }
  for (var name in views) visit(name, {});
  return out;
}

function Main() {
  var schema = SchemaLiteral();
  var inSchema = " join pg_namespace n on n.oid = c.relnamespace where n.nspname = " + schema;
  // Objects an extension brought, or that the server made along with
  // another (the constructors of a range type), are not the author's.
  var ownObject = " and not exists (select 1 from pg_depend e where e.objid = %oid% and e.deptype in ('e', 'i'))";

  // Catalog printers (view texts, defaults, types) name the read schema's
  // objects without the schema once it is first on the search path.
  Each("select set_config('search_path', quote_ident(" + schema + ") || ', public', false) as p", function (q) {});

  // Extensions first: types, functions and defaults may need them.
  Each("select x.extname from pg_extension x where x.extname <> 'plpgsql' order by x.oid", function (q) {
    var t = Schema.AddTextObject();
    t.TextObjectName = Text(q, "extname");
    t.TextObjectType = 5;
    t.Text = "CREATE EXTENSION IF NOT EXISTS " + Name(t.TextObjectName) + ";";
  });

  // Types of the author's own: enums, ranges, then composites (which may
  // hold the others).
  var typeFilter = " join pg_namespace n on n.oid = t.typnamespace where n.nspname = " + schema +
                   ownObject.replace("%oid%", "t.oid");
  var enums = {}, enumOrder = [];
  Each("select t.typname, e.enumlabel from pg_type t join pg_enum e on e.enumtypid = t.oid" + typeFilter +
       " order by t.typname, e.enumsortorder", function (q) {
    var name = Text(q, "typname");
    if (!enums[name]) {
      enums[name] = [];
      enumOrder.push(name);
    }
    enums[name].push("'" + Text(q, "enumlabel").replace(/'/g, "''") + "'");
  });
  for (var i = 0; i < enumOrder.length; i++) {
    var e = Schema.AddTextObject();
    e.TextObjectName = enumOrder[i];
    e.TextObjectType = 6;
    e.Text = "CREATE TYPE " + Name(enumOrder[i]) + " AS ENUM (" + enums[enumOrder[i]].join(", ") + ");";
  }
  Each("select t.typname, format_type(r.rngsubtype, null) as sub, mt.typname as multi, " +
       "case when not oc.opcdefault then oc.opcname end as opclass, " +
       "case when r.rngcollation <> 0 and r.rngcollation <> (select typcollation from pg_type where oid = r.rngsubtype) " +
       "then (select quote_ident(collname) from pg_collation where oid = r.rngcollation) end as coll, " +
       "case when r.rngcanonical <> 0 then r.rngcanonical::text end as canonical, " +
       "case when r.rngsubdiff <> 0 then r.rngsubdiff::text end as diff " +
       "from pg_type t join pg_range r on r.rngtypid = t.oid join pg_type mt on mt.oid = r.rngmultitypid " +
       "join pg_opclass oc on oc.oid = r.rngsubopc" + typeFilter + " order by t.typname", function (q) {
    var parts = ["SUBTYPE = " + Text(q, "sub")];
    if (Text(q, "opclass") != "") parts.push("SUBTYPE_OPCLASS = " + Name(Text(q, "opclass")));
    if (Text(q, "coll") != "") parts.push("COLLATION = " + Text(q, "coll"));
    if (Text(q, "canonical") != "") parts.push("CANONICAL = " + Text(q, "canonical"));
    if (Text(q, "diff") != "") parts.push("SUBTYPE_DIFF = " + Text(q, "diff"));
    parts.push("MULTIRANGE_TYPE_NAME = " + Name(Text(q, "multi")));
    var r = Schema.AddTextObject();
    r.TextObjectName = Text(q, "typname");
    r.TextObjectType = 6;
    r.Text = "CREATE TYPE " + Name(r.TextObjectName) + " AS RANGE (" + parts.join(", ") + ");";
  });
  var composites = {}, compositeOrder = [];
  // Types are made before the domains: an attribute of a domain gets the
  // domain's base type.
  Each("select t.typname, a.attname, format_type(case when at.typtype = 'd' then at.typbasetype else a.atttypid end, " +
       "case when at.typtype = 'd' then at.typtypmod else a.atttypmod end) as atype from pg_type t " +
       "join pg_class k on k.oid = t.typrelid and k.relkind = 'c' join pg_attribute a on a.attrelid = k.oid " +
       "and a.attnum > 0 and not a.attisdropped join pg_type at on at.oid = a.atttypid" + typeFilter +
       " order by t.typname, a.attnum", function (q) {
    var name = Text(q, "typname");
    if (!composites[name]) {
      composites[name] = [];
      compositeOrder.push(name);
    }
    composites[name].push(Name(Text(q, "attname")) + " " + Text(q, "atype"));
  });
  for (var c = 0; c < compositeOrder.length; c++) {
    var o = Schema.AddTextObject();
    o.TextObjectName = compositeOrder[c];
    o.TextObjectType = 6;
    o.Text = "CREATE TYPE " + Name(compositeOrder[c]) + " AS (" + composites[compositeOrder[c]].join(", ") + ");";
  }

  // Domains of the schema, and those of other schemas that its columns
  // use; a domain of another schema whose name the schema's own domain
  // holds gives its columns its base type.
  var domainKey = {};  // "schema.name" -> the name in the model, or "" for the base type
  var domainBase = {};
  Each("select n.nspname, t.typname, format_type(t.typbasetype, t.typtypmod) as base, t.typdefault, t.typnotnull, " +
       "(select string_agg(pg_get_constraintdef(k.oid), ' ' order by k.conname) from pg_constraint k " +
       "where k.contypid = t.oid and k.contype = 'c') as chk, obj_description(t.oid, 'pg_type') as descr, " +
       "n.nspname = " + schema + " as own from pg_type t join pg_namespace n on n.oid = t.typnamespace " +
       "where t.typtype = 'd' and (n.nspname = " + schema + " or t.oid in (select a.atttypid from pg_attribute a " +
       "join pg_class c on c.oid = a.attrelid" + inSchema + " and c.relkind in ('r', 'p') and not a.attisdropped))" +
       ownObject.replace("%oid%", "t.oid") + " order by 8 desc, t.typname, n.nspname", function (q) {
    var name = Text(q, "typname"), key = Text(q, "nspname") + "." + name;
    var type = ColumnType(Text(q, "base"));
    domainBase[key] = { type: type, text: Text(q, "base") };
    if (domainKey.hasOwnProperty("." + name)) {
      domainKey[key] = "";
      Log.Writeln("Doména " + key + " má název domény čteného schématu: její sloupce dostanou její základní typ " +
                  Text(q, "base"));
      return;
    }
    domainKey[key] = name;
    domainKey["." + name] = key;
    var d = Schema.AddDictType();
    d.DictTypeName = name;
    d.ID = name;
    d.DataType = type.id;
    d.Length = type.length;
    d.Decimal = type.decimal;
    // NOT NULL of a domain has no field of its own: it goes with the type.
    if (q.GetFieldValue("typnotnull")) d.UserDataType = Text(q, "base") + " NOT NULL";
    else d.UserDataType = type.user;
    d.Default = Text(q, "typdefault");
    var check = Text(q, "chk");
    if (check != "") {
      var checks = check.split(/\s+(?=CHECK\s*\()/);
      for (var i = 0; i < checks.length; i++) checks[i] = CheckCondition(checks[i]);
      d.Check = (checks.length > 1 ? "(" + checks.join(") AND (") + ")" : checks[0]).replace(/\bVALUE\b/g, "%value%");
    }
    d.Description = Text(q, "descr");
  });

  // Columns; a column of a domain names the domain, a column numbered by a
  // sequence it owns (or an identity) is serial.
  Each("select c.relname, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod) as ftype, t.typtype, " +
       "t.typname, tn.nspname as typschema, a.attnotnull, a.attidentity <> '' as ident, a.attgenerated, " +
       "pg_get_expr(d.adbin, d.adrelid) as dflt, col_description(c.oid, a.attnum) as descr, " +
       "exists (select 1 from pg_depend dp join pg_class s on s.oid = dp.objid where dp.classid = 'pg_class'::regclass " +
       "and dp.refclassid = 'pg_class'::regclass and dp.refobjid = c.oid and dp.refobjsubid = a.attnum " +
       "and dp.deptype = 'a' and s.relkind = 'S' " +
       "and pg_get_expr(d.adbin, d.adrelid) = 'nextval(' || quote_literal(s.oid::regclass::text) || '::regclass)') as owned " +
       "from pg_attribute a join pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid " +
       "join pg_namespace tn on tn.oid = t.typnamespace " +
       "left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum" + inSchema +
       " and c.relkind in ('r', 'p') and a.attnum > 0 and not a.attisdropped order by c.relname, a.attnum", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "relname");
    c.COLUMNNAME = Text(q, "attname");
    c.ID = c.TABLENAME + "." + c.COLUMNNAME;
    c.ORDINAL = q.GetFieldValue("attnum");
    c.NULLABLE = !q.GetFieldValue("attnotnull");
    c.DESCRIPTION = Text(q, "descr");
    var dflt = Text(q, "dflt");
    var ftype = Text(q, "ftype");
    var domain = Text(q, "typtype") == "d" ? domainKey[Text(q, "typschema") + "." + Text(q, "typname")] : undefined;
    if (domain) {
      c.DATATYPE = 0;
      c.DICTTYPENAME = domain;
      c.OverrideDefault = dflt != "";
    } else {
      var type = domain === "" ? domainBase[Text(q, "typschema") + "." + Text(q, "typname")].type : ColumnType(ftype);
      var numbered = (ftype == "integer" || ftype == "bigint") && (q.GetFieldValue("owned") || q.GetFieldValue("ident"));
      if (numbered) {
        c.DATATYPE = TypeId(ftype == "integer" ? "Serial" : "Bigserial");
        dflt = "";
      } else {
        c.DATATYPE = type.id;
        c.LENGTH = type.length;
        c.DECIMAL = type.decimal;
        c.UserDataType = type.user;
        // A generated column: its expression is no default.
        if (Text(q, "attgenerated") == "s") {
          c.UserDataType = ftype + " GENERATED ALWAYS AS (" + dflt + ") STORED";
          dflt = "";
        }
      }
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
  // Exclusion constraints have no object of the model: they follow their
  // table as statements.
  Each("select k.conname, k.contype, c.relname, pg_get_constraintdef(k.oid) as def, array_length(k.conkey, 1)::int as n, " +
       "(select a.attname from pg_attribute a where a.attrelid = k.conrelid and a.attnum = k.conkey[1]) as col " +
       "from pg_constraint k join pg_class c on c.oid = k.conrelid" + inSchema +
       " and k.contype in ('c', 'x') order by c.relname, k.conname", function (q) {
    if (Text(q, "contype") == "x") {
      var table = Schema.GetTable(Text(q, "relname"));
      if (!table) return;
      var statement = "ALTER TABLE " + Name(table.TableName) + " ADD CONSTRAINT " + Name(Text(q, "conname")) + " " +
                      Text(q, "def") + ";";
      table.Others = table.Others == "" ? statement : table.Others + "\n" + statement;
    } else if (q.GetFieldValue("n") == 1) {
      var k = Schema.AddColumnCheckConstraint();
      k.TableName = Text(q, "relname");
      k.ColumnName = Text(q, "col");
      k.ConstraintName = Text(q, "conname");
      k.Text = CheckCondition(Text(q, "def"));
      // A check on a column of a domain is the column's own.
      var column = Schema.GetColumn(k.TableName + "." + k.ColumnName);
      if (column) column.OverrideCheck = true;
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

  // Indexes that no constraint owns, one row per key item: columns, or a
  // list of key items as the server writes them when an item is an
  // expression or has an operator class, a collation or a nulls order of
  // its own.  The method and the storage after the key list are kept.
  var index = [];
  Each("select c.relname, i.relname as iname, x.indisunique, x.indisclustered, pg_get_indexdef(x.indexrelid) as def, " +
       "pg_get_expr(x.indpred, x.indrelid) as pred, am.amname, m.ord::int as ord, m.attnum::int as attnum, a.attname, " +
       "pg_get_indexdef(x.indexrelid, m.ord::int, false) as expr, (x.indoption[m.ord - 1] & 1) = 1 as dsc " +
       "from pg_index x join pg_class i on i.oid = x.indexrelid join pg_am am on am.oid = i.relam " +
       "join pg_class c on c.oid = x.indrelid cross join lateral unnest(x.indkey) with ordinality as m(attnum, ord) " +
       "left join pg_attribute a on a.attrelid = x.indrelid and a.attnum = m.attnum" + inSchema +
       " and m.ord <= x.indnkeyatts and not exists (select 1 from pg_constraint k where k.conindid = x.indexrelid " +
       "and k.contype in ('p', 'u', 'x')) order by c.relname, i.relname, m.ord", function (q) {
    var row = { table: Text(q, "relname"), index: Text(q, "iname"), unique: q.GetFieldValue("indisunique"),
                clustered: q.GetFieldValue("indisclustered"), def: Text(q, "def"), pred: Text(q, "pred"),
                method: Text(q, "amname"), column: q.GetFieldValue("attnum") != 0, attname: Text(q, "attname"),
                expr: Text(q, "expr"), desc: q.GetFieldValue("dsc") };
    if (index.length > 0 && (index[0].table != row.table || index[0].index != row.index)) {
      IndexOf(index);
      index = [];
    }
    index.push(row);
  });
  if (index.length > 0) IndexOf(index);

  // Sequences that no serial column above stands for: shared ones, those
  // of other types, those no column owns.  They come before the tables.
  Each("select s.sequencename, s.data_type, s.start_value, s.increment_by, s.min_value, s.max_value, s.cache_size, " +
       "s.cycle from pg_sequences s join pg_namespace sn on sn.nspname = s.schemaname " +
       "join pg_class sc on sc.relnamespace = sn.oid and sc.relname = s.sequencename where s.schemaname = " + schema +
       " and not exists (select 1 from pg_depend dp join pg_attribute a on a.attrelid = dp.refobjid " +
       "and a.attnum = dp.refobjsubid left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum " +
       "where dp.classid = 'pg_class'::regclass and dp.objid = sc.oid and dp.refclassid = 'pg_class'::regclass " +
       "and a.atttypid in ('int4'::regtype, 'int8'::regtype) and (dp.deptype = 'i' or (dp.deptype = 'a' " +
       "and pg_get_expr(d.adbin, d.adrelid) = 'nextval(' || quote_literal(sc.oid::regclass::text) || '::regclass)'))) " +
       "order by s.sequencename", function (q) {
    var t = Schema.AddTextObject();
    t.TextObjectName = Text(q, "sequencename");
    t.TextObjectType = 1;
    t.Text = "CREATE SEQUENCE " + Name(t.TextObjectName) + " AS " + Text(q, "data_type") +
             " INCREMENT " + Text(q, "increment_by") + " MINVALUE " + Text(q, "min_value") + " MAXVALUE " +
             Text(q, "max_value") + " START " + Text(q, "start_value") + " CACHE " + Text(q, "cache_size") +
             (q.GetFieldValue("cycle") ? " CYCLE" : " NO CYCLE") + ";";
  });

  if (!Variables.SkipProcedures) {
    // Functions come before the tables (the script turns the check of
    // their bodies off); one whose arguments or result name a table's row
    // type, or whose body the server binds at once (BEGIN ATOMIC), comes
    // after the tables as a procedure of the model, and after the views
    // as a script when it names a view.  Procedures come after the tables.
    var late = {};
    Each("select p.proname, p.prokind, pg_get_functiondef(p.oid) as def, coalesce((select max(case when rc.relkind " +
         "in ('v', 'm') then 2 else 1 end) from pg_depend d left join pg_type ty on d.refclassid = 'pg_type'::regclass " +
         "and ty.oid = d.refobjid join pg_class rc on rc.oid = case when d.refclassid = 'pg_class'::regclass " +
         "then d.refobjid else ty.typrelid end where d.classid = 'pg_proc'::regclass and d.objid = p.oid " +
         "and d.deptype = 'n' and rc.relkind in ('r', 'p', 'v', 'm', 'f')), 0) as late from pg_proc p " +
         "join pg_namespace n on n.oid = p.pronamespace where n.nspname = " + schema +
         " and p.prokind in ('f', 'p')" + ownObject.replace("%oid%", "p.oid") + " order by p.proname, p.oid", function (q) {
      var text = Statement(Unqualified(Text(q, "def")));
      var rank = q.GetFieldValue("late");
      late[Text(q, "proname")] = rank;
      if (Text(q, "prokind") == "p" || rank == 1) {
        var p = Schema.AddProcedure();
        p.ProcedureName = Text(q, "proname");
        p.Text = text;
      } else {
        var f = Schema.AddTextObject();
        f.TextObjectName = Text(q, "proname");
        f.TextObjectType = rank == 2 ? 3 : 2;
        f.Text = text;
      }
    });

    // Aggregates, after the functions they are made of.
    Each("select p.proname, pg_get_function_identity_arguments(p.oid) as args, a.aggkind, " +
         "a.aggtransfn::text as sfunc, format_type(a.aggtranstype, null) as stype, " +
         "case when a.aggfinalfn <> 0 then a.aggfinalfn::text end as ffunc, a.aggfinalextra, a.aggfinalmodify, " +
         "case when a.aggcombinefn <> 0 then a.aggcombinefn::text end as cfunc, " +
         "case when a.aggserialfn <> 0 then a.aggserialfn::text end as serfunc, " +
         "case when a.aggdeserialfn <> 0 then a.aggdeserialfn::text end as deserfunc, " +
         "case when a.aggmtransfn <> 0 then a.aggmtransfn::text end as msfunc, " +
         "case when a.aggminvtransfn <> 0 then a.aggminvtransfn::text end as minvfunc, " +
         "case when a.aggmtranstype <> 0 then format_type(a.aggmtranstype, null) end as mstype, " +
         "case when a.aggmfinalfn <> 0 then a.aggmfinalfn::text end as mffunc, a.aggmfinalextra, " +
         "a.agginitval, a.aggminitval, (select o.oprname from pg_operator o where o.oid = a.aggsortop) as sortop, " +
         "p.proparallel from pg_aggregate a join pg_proc p on p.oid = a.aggfnoid " +
         "join pg_namespace n on n.oid = p.pronamespace where n.nspname = " + schema +
         ownObject.replace("%oid%", "p.oid") + " order by p.proname, p.oid", function (q) {
      var parts = ["SFUNC = " + Text(q, "sfunc"), "STYPE = " + Text(q, "stype")];
      var literal = function (v) { return "'" + v.replace(/'/g, "''") + "'"; };
      var kind = Text(q, "aggkind");
      if (Text(q, "ffunc") != "") parts.push("FINALFUNC = " + Text(q, "ffunc"));
      if (q.GetFieldValue("aggfinalextra")) parts.push("FINALFUNC_EXTRA");
      var modify = { r: "READ_ONLY", s: "SHAREABLE", w: "READ_WRITE" }[Text(q, "aggfinalmodify")];
      if (modify && modify != (kind == "n" ? "READ_ONLY" : "READ_WRITE")) parts.push("FINALFUNC_MODIFY = " + modify);
      if (Text(q, "cfunc") != "") parts.push("COMBINEFUNC = " + Text(q, "cfunc"));
      if (Text(q, "serfunc") != "") parts.push("SERIALFUNC = " + Text(q, "serfunc"));
      if (Text(q, "deserfunc") != "") parts.push("DESERIALFUNC = " + Text(q, "deserfunc"));
      if (!IsNull(q, "agginitval")) parts.push("INITCOND = " + literal(Text(q, "agginitval")));
      if (Text(q, "msfunc") != "") {
        parts.push("MSFUNC = " + Text(q, "msfunc"), "MINVFUNC = " + Text(q, "minvfunc"), "MSTYPE = " + Text(q, "mstype"));
        if (Text(q, "mffunc") != "") parts.push("MFINALFUNC = " + Text(q, "mffunc"));
        if (q.GetFieldValue("aggmfinalextra")) parts.push("MFINALFUNC_EXTRA");
        if (!IsNull(q, "aggminitval")) parts.push("MINITCOND = " + literal(Text(q, "aggminitval")));
      }
      if (Text(q, "sortop") != "") parts.push("SORTOP = " + Text(q, "sortop"));
      if (Text(q, "proparallel") == "s") parts.push("PARALLEL = SAFE");
      if (Text(q, "proparallel") == "r") parts.push("PARALLEL = RESTRICTED");
      if (kind == "h") parts.push("HYPOTHETICAL");
      var text = Unqualified("CREATE AGGREGATE " + Name(Text(q, "proname")) + "(" + Text(q, "args") + ") (" +
                             parts.join(", ") + ");");
      // An aggregate made of a function that comes late comes with it.
      var rank = Math.max(late[Text(q, "sfunc")] || 0, late[Text(q, "ffunc")] || 0);
      if (rank == 1) {
        var p = Schema.AddProcedure();
        p.ProcedureName = Text(q, "proname");
        p.Text = text;
      } else {
        var f = Schema.AddTextObject();
        f.TextObjectName = Text(q, "proname");
        f.TextObjectType = rank == 2 ? 3 : 2;
        f.Text = text;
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
      t.Text = Statement(Unqualified(Text(q, "def")));
    });
  }

  if (!Variables.SkipViews) {
    var views = {}, uses = {};
    Each("select c.relname, pg_get_viewdef(c.oid) as def, array_to_string(c.reloptions, ', ') as opts from pg_class c" +
         inSchema + " and c.relkind = 'v' order by c.relname", function (q) {
      views[Text(q, "relname")] = { def: Text(q, "def"), opts: Text(q, "opts") };
    });
    // What each view reads of the others.
    Each("select distinct c.relname, u.relname as used from pg_class c join pg_rewrite r on r.ev_class = c.oid " +
         "join pg_depend d on d.classid = 'pg_rewrite'::regclass and d.objid = r.oid " +
         "and d.refclassid = 'pg_class'::regclass join pg_class u on u.oid = d.refobjid and u.oid <> c.oid " +
         "and u.relkind = 'v'" + inSchema + " and c.relkind = 'v'", function (q) {
      var name = Text(q, "relname");
      (uses[name] = uses[name] || []).push(Text(q, "used"));
    });
    var order = ViewsInOrder(views, uses);
    for (var i = 0; i < order.length; i++) {
      var view = views[order[i]];
      var v = Schema.AddView();
      v.ViewName = order[i];
      v.Text = "CREATE VIEW " + Name(v.ViewName) + (view.opts != "" ? " WITH (" + view.opts + ")" : "") + " AS\n" +
               Statement(view.def.replace(/^\s+/, ""));
    }
  }
  Schema.Run();
}
