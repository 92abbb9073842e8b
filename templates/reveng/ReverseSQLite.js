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

function TypeId(name) {
  var id = Schema.GetDataTypeIdByName(name);
  if (id < 0) id = Schema.GetDataTypeIdByName("Text");
  return id;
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

// A statement of the catalog as a script line: ended by ";".
function Statement(sql) {
  return /;\s*$/.test(sql) ? sql : sql + ";";
}

function Main() {
  var keyColumns = {};
  Each("select m.name as tname, p.cid, p.name as cname, p.type, p.\"notnull\" as nn, p.dflt_value, p.pk " +
       "from sqlite_master m join pragma_table_info(m.name) p " +
       "where m.type = 'table' and m.name not like 'sqlite\\_%' escape '\\' order by m.name, p.cid", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "tname");
    c.COLUMNNAME = Text(q, "cname");
    c.ORDINAL = q.GetFieldValue("cid") + 1;
    var type = SplitType(Text(q, "type"));
    c.DATATYPE = TypeId(type.name);
    c.LENGTH = type.length;
    c.DECIMAL = type.decimal;
    c.NULLABLE = q.GetFieldValue("nn") == 0;
    c.DEFAULT = Text(q, "dflt_value");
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
  Each("select m.name as tname, il.name as iname, il.\"unique\" as uq, il.origin, il.partial, ii.seqno, ii.name as cname, " +
       "ii.\"desc\" as dsc, ix.sql from sqlite_master m join pragma_index_list(m.name) il " +
       "join pragma_index_xinfo(il.name) ii left join sqlite_master ix on ix.type = 'index' and ix.name = il.name " +
       "where m.type = 'table' and m.name not like 'sqlite\\_%' escape '\\' and ii.key = 1 " +
       "order by m.name, il.name, ii.seqno", function (q) {
    var origin = Text(q, "origin");
    if (origin == "pk") return;
    if (origin == "u") {
      var u = Schema.AddUniqueConstraint();
      u.TableName = Text(q, "tname");
      u.ConstraintName = Text(q, "iname");
      u.ColumnName = Text(q, "cname");
      u.Ordinal = q.GetFieldValue("seqno") + 1;
      return;
    }
    var sql = Text(q, "sql");
    var x = Schema.AddIndex();
    x.TableName = Text(q, "tname");
    x.IndexName = Text(q, "iname");
    x.Unique = q.GetFieldValue("uq") != 0;
    x.Ordinal = q.GetFieldValue("seqno") + 1;
    x.DescendingColumn = q.GetFieldValue("dsc") != 0;
    if (q.GetFieldValue("partial") != 0) x.Filter = IndexFilter(sql);
    if (q.GetFieldValue("cname") === null) {
      x.ExprType = true;
      x.Expression = IndexExpression(sql);
    } else {
      x.ColumnName = Text(q, "cname");
    }
  });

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
