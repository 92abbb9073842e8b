// @caption Reverse engineering SQLite 3
// @language JScript
// @category 6
// Reverse engineering SQLite 3 (definition 600): a database file.
// "ConString" is the database file.  One catalog query per object kind;
// names are taken as the catalog holds them.

function DefineVariables() {
  Schema.DatabaseId = 600;
  Variables.DefineVariable("SkipViews", "Nečíst pohledy", 1);
  Variables.DefineVariable("SkipTriggers", "Nečíst triggery", 1);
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

var UserTables = "select name, sql from sqlite_master where type = 'table' and name not like 'sqlite\\_%' escape '\\'";

function Connect() {
  Database.Connect();
  Schema.ClearTables();
  Each(UserTables + " order by name", function (q) {
    var t = Schema.AddTable();
    t.TableName = Text(q, "name");
    t.ID = t.TableName;
    t.Selected = true;
  });
}

function Disconnect() {
  Database.Disconnect();
}

// "VARCHAR(40)" -> name, length, decimals.
function SplitType(text) {
  var m = /^\s*([^(]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))?\s*$/.exec(text);
  if (!m) return { name: text, length: 0, decimal: 0 };
  return { name: m[1], length: m[2] ? parseInt(m[2], 10) : 0, decimal: m[3] ? parseInt(m[3], 10) : 0 };
}

// Declared type names of other servers and older habits -> the type of the
// definition holding the same values.
var Synonyms = {
  "INT": "Integer", "INT4": "Integer", "INT2": "Smallint", "INT8": "Bigint", "BOOL": "Boolean",
  "DECIMAL": "Numeric", "NUMBER": "Numeric", "FLOAT": "Real", "FLOAT4": "Real", "FLOAT8": "Double precision",
  "DOUBLE": "Double precision", "CHARACTER": "Char", "NCHAR": "Char", "NATIVE CHARACTER": "Char",
  "NVARCHAR": "Varchar", "VARYING CHARACTER": "Varchar", "CHARACTER VARYING": "Varchar", "CLOB": "Text",
  "TIMESTAMP": "Datetime"
};

// The definition's type of a declared type, by its name: the same name,
// a synonym, else by the rules by which SQLite gives a declared type its
// affinity.
function TypeOf(name) {
  var upper = name.replace(/\s+/g, " ").toUpperCase();
  if (Schema.GetDataTypeIdByName(upper) >= 0) return upper;
  if (Synonyms[upper]) return Synonyms[upper];
  return /INT/.test(upper) ? "Integer" : /CHAR|CLOB|TEXT/.test(upper) ? "Text"
       : upper == "" || /BLOB/.test(upper) ? "Blob" : /REAL|FLOA|DOUB/.test(upper) ? "Real" : "Numeric";
}

// The tokens of a statement: names (with their quotes taken off), string
// literals, numbers, words and single characters.
function Tokens(sql) {
  var out = [], re = /\s+|--[^\n]*|\/\*[\s\S]*?\*\/|"((?:[^"]|"")*)"|`((?:[^`]|``)*)`|\[([^\]]*)\]|'(?:[^']|'')*'|[A-Za-z0-9_$]+|[\s\S]/g, m;
  while ((m = re.exec(sql)) !== null) {
    var text = m[0];
    if (/^\s/.test(text) || /^(--|\/\*)/.test(text)) continue;
    if (m[1] !== undefined) out.push({ name: m[1].replace(/""/g, '"') });
    else if (m[2] !== undefined) out.push({ name: m[2].replace(/``/g, "`") });
    else if (m[3] !== undefined) out.push({ name: m[3] });
    else out.push({ word: text, upper: text.toUpperCase(), name: /^[A-Za-z0-9_$]+$/.test(text) ? text : undefined });
  }
  return out;
}

// The text the definition writes for its type of this name with these
// sizes: its types are written as they are named, and some take a length
// or also decimals.
var Sizes = { "NUMERIC": 2, "CHAR": 1, "VARCHAR": 1 };
function WrittenType(name, type) {
  var text = name == "Integer autoincrement" ? "INTEGER" : name.toUpperCase();
  switch (Sizes[text] || 0) {
    case 2: return text + "(" + type.length + "," + type.decimal + ")";
    case 1: return text + "(" + type.length + ")";
  }
  return text;
}

var TableConstraint = { "CONSTRAINT": 1, "PRIMARY": 1, "UNIQUE": 1, "CHECK": 1, "FOREIGN": 1 };

// What PRAGMA table_info does not tell of a table's columns, from the
// statement that made the table: each column's collation and the column
// that AUTOINCREMENT numbers.  Upper-cased column name -> {collation, serial}.
function ColumnClauses(sql) {
  var tokens = Tokens(sql || ""), columns = {}, depth = 0, start = -1, i;
  for (i = 0; i < tokens.length; i++)
    if (tokens[i].word == "(") { start = i + 1; break; }
  if (start < 0) return columns;
  var definition = [];
  function finish() {
    var first = definition[0];
    if (first && first.name !== undefined && !(first.word && TableConstraint[first.upper])) {
      var facts = { collation: "", serial: false };
      for (var j = 1; j < definition.length; j++) {
        if (definition[j].depth > 0 || !definition[j].word) continue;
        if (definition[j].upper == "COLLATE" && j + 1 < definition.length)
          facts.collation = definition[j + 1].name || definition[j + 1].word;
        if (definition[j].upper == "AUTOINCREMENT") facts.serial = true;
      }
      columns[first.name.toUpperCase()] = facts;
    }
    definition = [];
  }
  for (i = start; i < tokens.length; i++) {
    var t = tokens[i];
    if (t.word == "(") depth++;
    if (t.word == ")" && depth-- == 0) break;
    if (t.word == "," && depth == 0) { finish(); continue; }
    t.depth = t.word == "(" ? depth - 1 : depth;
    definition.push(t);
  }
  finish();
  return columns;
}

// The SQL after the first top-level "where" of an index definition.
function IndexFilter(sql) {
  var m = /\)\s+where\s+([\s\S]*)$/i.exec(sql || "");
  return m ? m[1].replace(/\s*;?\s*$/, "") : "";
}

// The list between the parentheses after "on <table>".
function IndexExpression(sql) {
  var m = /\bon\s+(?:"(?:[^"]|"")*"|`[^`]*`|\[[^\]]*\]|\S+)\s*\(([\s\S]*)\)\s*(?:where\s[\s\S]*)?;?\s*$/i.exec(sql || "");
  return m ? m[1] : "";
}

// A default as the table's statement needs it: the catalog gives an
// expression without the parentheses it was written in, which a default
// other than a literal cannot do without.
var DefaultLiteral = /^\s*([+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?|'([^']|'')*'|[xX]'[0-9A-Fa-f]*'|NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP)\s*$/i;
function DefaultOf(text) {
  return text == "" || DefaultLiteral.test(text) ? text : "(" + text + ")";
}

// A statement of the catalog as a script line: ended by ";".
function Statement(sql) {
  return /;\s*$/.test(sql) ? sql : sql + ";";
}

function Main() {
  var keyColumns = {};
  var clauses = {};  // table -> ColumnClauses of its statement
  Each(UserTables, function (q) { clauses[Text(q, "name")] = ColumnClauses(Text(q, "sql")); });
  Each("select m.name as tname, p.cid, p.name as cname, p.type, p.\"notnull\" as nn, p.dflt_value, p.pk " +
       "from sqlite_master m join pragma_table_info(m.name) p " +
       "where m.type = 'table' and m.name not like 'sqlite\\_%' escape '\\' order by m.name, p.cid", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "tname");
    c.COLUMNNAME = Text(q, "cname");
    c.ORDINAL = q.GetFieldValue("cid") + 1;
    var declared = Text(q, "type");
    var facts = (clauses[c.TABLENAME] || {})[c.COLUMNNAME.toUpperCase()] || { collation: "", serial: false };
    var type = SplitType(declared);
    var name = facts.serial ? "Integer autoincrement" : TypeOf(type.name);
    c.DATATYPE = Schema.GetDataTypeIdByName(name);
    c.LENGTH = type.length;
    c.DECIMAL = type.decimal;
    // The declared type decides the column's affinity and, for INTEGER
    // PRIMARY KEY, whether the column is the row's number: a declared type
    // other than the text the definition's type gives is kept as it was
    // declared, with the column's collation after it.
    if (declared.replace(/\s+/g, " ").toUpperCase() != WrittenType(name, type) || facts.collation != "")
      c.UserDataType = declared + (facts.collation != "" ? " COLLATE " + facts.collation : "");
    c.NULLABLE = q.GetFieldValue("nn") == 0;
    c.DEFAULT = DefaultOf(Text(q, "dflt_value"));
    var pk = q.GetFieldValue("pk");
    if (pk > 0) {
      var k = Schema.AddPrimaryKey();
      k.TableName = c.TABLENAME;
      k.ColumnName = c.COLUMNNAME;
      k.Ordinal = pk;
      if (!keyColumns[k.TableName]) keyColumns[k.TableName] = [];
      keyColumns[k.TableName][pk - 1] = k.ColumnName;
    }
  });

  // Indexes: "c" made by CREATE INDEX, "u" a unique constraint, "pk" the key.
  // An index whose key parts are more than plain columns (an expression,
  // or a collation other than the column's own) keeps its list of key
  // parts as the statement that made it wrote them: an expression index.
  var indexes = [], last = null;
  Each("select m.name as tname, il.name as iname, il.\"unique\" as uq, il.origin, il.partial, ii.seqno, ii.name as cname, " +
       "ii.\"desc\" as dsc, ii.coll, ix.sql from sqlite_master m join pragma_index_list(m.name) il " +
       "join pragma_index_xinfo(il.name) ii left join sqlite_master ix on ix.type = 'index' and ix.name = il.name " +
       "where m.type = 'table' and m.name not like 'sqlite\\_%' escape '\\' and ii.key = 1 " +
       "order by m.name, il.name, ii.seqno", function (q) {
    var table = Text(q, "tname"), name = Text(q, "iname");
    if (!last || last.table != table || last.name != name) {
      last = { table: table, name: name, origin: Text(q, "origin"), unique: q.GetFieldValue("uq") != 0,
               partial: q.GetFieldValue("partial") != 0, sql: Text(q, "sql"), parts: [], expression: false };
      indexes.push(last);
    }
    var column = q.GetFieldValue("cname") === null ? null : Text(q, "cname");
    var own = column === null ? "" : ((clauses[table] || {})[column.toUpperCase()] || {}).collation || "BINARY";
    if (column === null || Text(q, "coll").toUpperCase() != own.toUpperCase()) last.expression = true;
    last.parts.push({ column: column, ordinal: q.GetFieldValue("seqno") + 1, desc: q.GetFieldValue("dsc") != 0 });
  });
  for (var i = 0; i < indexes.length; i++) {
    var index = indexes[i], parts = index.parts, j;
    if (index.origin == "pk") continue;
    if (index.origin == "u") {
      for (j = 0; j < parts.length; j++) {
        var u = Schema.AddUniqueConstraint();
        u.TableName = index.table;
        u.ConstraintName = index.name;
        u.ColumnName = parts[j].column;
        u.Ordinal = parts[j].ordinal;
      }
      continue;
    }
    for (j = 0; j < (index.expression ? 1 : parts.length); j++) {
      var x = Schema.AddIndex();
      x.TableName = index.table;
      x.IndexName = index.name;
      x.Unique = index.unique;
      if (index.partial) x.Filter = IndexFilter(index.sql);
      if (index.expression) {
        x.ExprType = true;
        x.Expression = IndexExpression(index.sql);
        continue;
      }
      x.Ordinal = parts[j].ordinal;
      x.DescendingColumn = parts[j].desc;
      x.ColumnName = parts[j].column;
    }
  }

  Each("select m.name as tname, f.id, f.seq, f.\"table\" as ptable, f.\"from\" as fcol, f.\"to\" as pcol, " +
       "f.on_update, f.on_delete from sqlite_master m join pragma_foreign_key_list(m.name) f " +
       "where m.type = 'table' and m.name not like 'sqlite\\_%' escape '\\' order by m.name, f.id, f.seq", function (q) {
    var f = Schema.AddForeignKey();
    f.FkTableName = Text(q, "tname");
    f.FkColumnName = Text(q, "fcol");
    f.PkTableName = Text(q, "ptable");
    f.PkColumnName = Text(q, "pcol");
    // A key that names no parent columns refers to the parent's primary key.
    if (f.PkColumnName == "" && keyColumns[f.PkTableName])
      f.PkColumnName = keyColumns[f.PkTableName][q.GetFieldValue("seq")] || "";
    f.Ordinal = q.GetFieldValue("seq") + 1;
    // SQLite keeps no name of a foreign key: the table and the key's number stand for it.
    f.FkName = f.FkTableName + "_fk" + q.GetFieldValue("id");
    f.UpdateRule = Text(q, "on_update");
    f.DeleteRule = Text(q, "on_delete");
  });

  if (!Variables.SkipViews) {
    Each("select name, sql from sqlite_master where type = 'view' order by name", function (q) {
      var v = Schema.AddView();
      v.ViewName = Text(q, "name");
      v.Text = Statement(Text(q, "sql"));
    });
  }
  if (!Variables.SkipTriggers) {
    Each("select tbl_name, name, sql from sqlite_master where type = 'trigger' order by name", function (q) {
      var t = Schema.AddTrigger();
      t.TableName = Text(q, "tbl_name");
      t.TriggerName = Text(q, "name");
      t.Text = Statement(Text(q, "sql"));
    });
  }
  Schema.Run();
}
