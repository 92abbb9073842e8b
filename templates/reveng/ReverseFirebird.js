// @caption Reverse engineering Firebird 3
// @language JScript
// @category 6
// Reverse engineering Firebird 3 (definition 520): one database.
// "ConString" is "host:file", "host/port:file" or a plain path (the embedded
// engine).  One catalog query per object kind from the RDB$ tables.

function DefineVariables() {
  Schema.DatabaseId = 520;
  Variables.DefineVariable("SkipViews", "Nečíst pohledy", 1);
  Variables.DefineVariable("SkipTriggers", "Nečíst triggery", 1);
  Variables.DefineVariable("SkipProcedures", "Nečíst procedury", 1);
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

function Number0(q, name) {
  var v = q.GetFieldValue(name);
  return v === null || v === undefined || v === "" ? 0 : parseInt(String(v), 10);
}

function Name(name) {
  return "\"" + name.replace(/"/g, "\"\"") + "\"";
}

function Connect() {
  Database.Connect();
  Schema.ClearTables();
  Each("select trim(r.rdb$relation_name) as name, r.rdb$description as descr from rdb$relations r " +
       "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null order by 1", function (q) {
    var t = Schema.AddTable();
    t.TableName = Text(q, "NAME");
    t.ID = t.TableName;
    t.Description = Text(q, "DESCR");
    t.Selected = true;
  });
}

function Disconnect() {
  Database.Disconnect();
}

// The type of an RDB$FIELDS row: the definition's name, length, decimals.
function FieldType(q) {
  var type = Number0(q, "FTYPE"), sub = Number0(q, "FSUB"), scale = Number0(q, "FSCALE");
  var precision = Number0(q, "FPREC");
  if ((type == 7 || type == 8 || type == 16) && (scale < 0 || sub > 0))
    return { name: sub == 2 ? "Decimal" : "Numeric", length: precision, decimal: -scale };
  switch (type) {
    case 7: return { name: "Smallint", length: 0, decimal: 0 };
    case 8: return { name: "Integer", length: 0, decimal: 0 };
    case 16: return { name: "Bigint", length: 0, decimal: 0 };
    case 10: return { name: "Float", length: 0, decimal: 0 };
    case 27: return { name: "Double precision", length: 0, decimal: 0 };
    case 14: return { name: "Char", length: Number0(q, "FCHARLEN") || Number0(q, "FLEN"), decimal: 0 };
    case 37: return { name: "Varchar", length: Number0(q, "FCHARLEN") || Number0(q, "FLEN"), decimal: 0 };
    case 12: return { name: "Date", length: 0, decimal: 0 };
    case 13: return { name: "Time", length: 0, decimal: 0 };
    case 35: return { name: "Timestamp", length: 0, decimal: 0 };
    case 23: return { name: "Boolean", length: 0, decimal: 0 };
    case 261: return { name: sub == 1 ? "Blob text" : "Blob binary", length: 0, decimal: 0 };
  }
  Log.Writeln("Typ " + type + " nemá v definici obdobu: čten jako text");
  return { name: "Blob text", length: 0, decimal: 0 };
}

// The physical text of a type, for procedure parameters.
function TypeText(t) {
  var names = { "Smallint": "SMALLINT", "Integer": "INTEGER", "Bigint": "BIGINT", "Float": "FLOAT",
                "Double precision": "DOUBLE PRECISION", "Date": "DATE", "Time": "TIME", "Timestamp": "TIMESTAMP",
                "Boolean": "BOOLEAN", "Blob text": "BLOB SUB_TYPE TEXT", "Blob binary": "BLOB SUB_TYPE BINARY" };
  if (t.name == "Numeric" || t.name == "Decimal") return t.name.toUpperCase() + "(" + t.length + "," + t.decimal + ")";
  if (t.name == "Char" || t.name == "Varchar") return t.name.toUpperCase() + "(" + t.length + ")";
  return names[t.name];
}

var FieldColumns = "f.rdb$field_type as ftype, f.rdb$field_sub_type as fsub, f.rdb$field_scale as fscale, " +
                   "f.rdb$field_precision as fprec, f.rdb$character_length as fcharlen, f.rdb$field_length as flen";

// "DEFAULT 'x'" -> "'x'"; "CHECK (VALUE > 0)" -> "VALUE > 0".
function After(word, text) {
  var m = new RegExp("^\\s*" + word + "\\s*([\\s\\S]*?)\\s*$", "i").exec(text);
  return m ? m[1] : text;
}

function Condition(text) {
  var m = /^\s*CHECK\s*\(([\s\S]*)\)\s*$/i.exec(text);
  return m ? m[1] : text;
}

// Names the server made up ("INTEG_12") are left to the server again:
// written out they would collide with the ones it makes for NOT NULL.
function Own(name) {
  return /^INTEG_\d+$/.test(name) ? "" : name;
}

// A unique constraint keeps a name of its own: its name also tells its
// members from those of the table's other unique constraints.
function OwnUnique(name) {
  var m = /^INTEG_(\d+)$/.exec(name);
  return m ? "UQ_" + m[1] : name;
}

var RuleWords = { "CASCADE": "cascade", "SET NULL": "set null", "SET DEFAULT": "set default", "RESTRICT": "restrict" };

function Main() {
  Each("select trim(f.rdb$field_name) as name, f.rdb$default_source as dflt, f.rdb$validation_source as chk, " +
       "f.rdb$description as descr, " + FieldColumns + " from rdb$fields f " +
       "where coalesce(f.rdb$system_flag, 0) = 0 and f.rdb$field_name not starting with 'RDB$' order by 1", function (q) {
    var d = Schema.AddDictType();
    d.DictTypeName = Text(q, "NAME");
    d.ID = d.DictTypeName;
    var t = FieldType(q);
    d.DataType = Schema.GetDataTypeIdByName(t.name);
    d.Length = t.length;
    d.Decimal = t.decimal;
    d.Default = After("DEFAULT", Text(q, "DFLT"));
    var check = Text(q, "CHK");
    if (check != "") d.Check = Condition(check).replace(/\bVALUE\b/g, "%value%");
    d.Description = Text(q, "DESCR");
  });

  Each("select trim(rf.rdb$relation_name) as tname, trim(rf.rdb$field_name) as cname, rf.rdb$field_position as pos, " +
       "rf.rdb$null_flag as nn, rf.rdb$default_source as dflt, rf.rdb$description as descr, " +
       "trim(rf.rdb$field_source) as source, " + FieldColumns + " from rdb$relation_fields rf " +
       "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name " +
       "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null order by 1, 3", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "TNAME");
    c.COLUMNNAME = Text(q, "CNAME");
    c.ORDINAL = Number0(q, "POS") + 1;
    c.NULLABLE = Number0(q, "NN") == 0;
    c.DEFAULT = After("DEFAULT", Text(q, "DFLT"));
    c.DESCRIPTION = Text(q, "DESCR");
    var source = Text(q, "SOURCE");
    if (source.indexOf("RDB$") != 0) {
      c.DATATYPE = 0;
      c.DICTTYPENAME = source;
      // A default of the column's own overrides its domain's.
      c.OverrideDefault = c.DEFAULT != "";
    } else {
      var t = FieldType(q);
      c.DATATYPE = Schema.GetDataTypeIdByName(t.name);
      c.LENGTH = t.length;
      c.DECIMAL = t.decimal;
    }
  });

  Each("select trim(rc.rdb$relation_name) as tname, trim(rc.rdb$constraint_name) as cname, " +
       "trim(rc.rdb$constraint_type) as ctype, trim(s.rdb$field_name) as col, s.rdb$field_position as pos " +
       "from rdb$relation_constraints rc join rdb$index_segments s on s.rdb$index_name = rc.rdb$index_name " +
       "where rc.rdb$constraint_type in ('PRIMARY KEY', 'UNIQUE') order by 1, 2, 5", function (q) {
    if (Text(q, "CTYPE") == "PRIMARY KEY") {
      var p = Schema.AddPrimaryKey();
      p.TableName = Text(q, "TNAME");
      p.ColumnName = Text(q, "COL");
      p.PkName = Own(Text(q, "CNAME"));
      p.Ordinal = Number0(q, "POS") + 1;
    } else {
      var u = Schema.AddUniqueConstraint();
      u.TableName = Text(q, "TNAME");
      u.ConstraintName = OwnUnique(Text(q, "CNAME"));
      u.ColumnName = Text(q, "COL");
      u.Ordinal = Number0(q, "POS") + 1;
    }
  });

  Each("select trim(fc.rdb$constraint_name) as fname, trim(fc.rdb$relation_name) as ftable, " +
       "trim(pc.rdb$relation_name) as ptable, trim(pc.rdb$constraint_name) as pkname, trim(fs.rdb$field_name) as fcol, " +
       "trim(ps.rdb$field_name) as pcol, fs.rdb$field_position as pos, trim(ref.rdb$update_rule) as upd, " +
       "trim(ref.rdb$delete_rule) as del from rdb$relation_constraints fc " +
       "join rdb$ref_constraints ref on ref.rdb$constraint_name = fc.rdb$constraint_name " +
       "join rdb$relation_constraints pc on pc.rdb$constraint_name = ref.rdb$const_name_uq " +
       "join rdb$index_segments fs on fs.rdb$index_name = fc.rdb$index_name " +
       "join rdb$index_segments ps on ps.rdb$index_name = pc.rdb$index_name and ps.rdb$field_position = fs.rdb$field_position " +
       "where fc.rdb$constraint_type = 'FOREIGN KEY' order by 2, 1, 7", function (q) {
    var f = Schema.AddForeignKey();
    f.FkName = Own(Text(q, "FNAME"));
    f.FkTableName = Text(q, "FTABLE");
    f.FkColumnName = Text(q, "FCOL");
    f.PkTableName = Text(q, "PTABLE");
    f.PkColumnName = Text(q, "PCOL");
    f.PkName = Own(Text(q, "PKNAME"));
    f.Ordinal = Number0(q, "POS") + 1;
    f.UpdateRule = RuleWords[Text(q, "UPD")] || "";
    f.DeleteRule = RuleWords[Text(q, "DEL")] || "";
  });

  // Checks live in the triggers the server made for them; each check has two.
  // A check that reads another table is made once every table exists.
  var seenChecks = {};
  Each("select trim(rc.rdb$relation_name) as tname, trim(rc.rdb$constraint_name) as cname, t.rdb$trigger_source as src, " +
       "(select count(*) from rdb$dependencies dp where dp.rdb$dependent_name = t.rdb$trigger_name " +
       "and dp.rdb$depended_on_type = 0 and dp.rdb$depended_on_name <> rc.rdb$relation_name) as others " +
       "from rdb$relation_constraints rc join rdb$check_constraints cc on cc.rdb$constraint_name = rc.rdb$constraint_name " +
       "join rdb$triggers t on t.rdb$trigger_name = cc.rdb$trigger_name " +
       "where rc.rdb$constraint_type = 'CHECK' order by 1, 2", function (q) {
    var key = Text(q, "TNAME") + "." + Text(q, "CNAME");
    if (seenChecks[key]) return;
    seenChecks[key] = true;
    var name = Own(Text(q, "CNAME"));
    if (Number0(q, "OTHERS") > 0) {
      var late = Schema.AddTextObject();
      late.TextObjectName = name != "" ? name : "CHECK_" + Text(q, "CNAME");
      late.TextObjectType = 3;
      late.Text = "ALTER TABLE " + Name(Text(q, "TNAME")) + " ADD " + (name != "" ? "CONSTRAINT " + Name(name) + " " : "") +
                  "CHECK (" + Condition(Text(q, "SRC")) + ");";
      return;
    }
    var t = Schema.AddCheckConstraint();
    t.TableName = Text(q, "TNAME");
    t.ConstraintName = name;
    t.Text = Condition(Text(q, "SRC"));
  });

  // Indexes that no constraint owns; an expression index has no segments.
  Each("select trim(i.rdb$relation_name) as tname, trim(i.rdb$index_name) as iname, i.rdb$unique_flag as uq, " +
       "i.rdb$index_type as itype, i.rdb$expression_source as expr, trim(s.rdb$field_name) as col, " +
       "s.rdb$field_position as pos from rdb$indices i left join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name " +
       "where coalesce(i.rdb$system_flag, 0) = 0 and not exists (select 1 from rdb$relation_constraints rc " +
       "where rc.rdb$index_name = i.rdb$index_name) order by 1, 2, 7", function (q) {
    var x = Schema.AddIndex();
    x.TableName = Text(q, "TNAME");
    x.IndexName = Text(q, "INAME");
    x.Unique = Number0(q, "UQ") == 1;
    x.DescendingIndex = Number0(q, "ITYPE") == 1;
    x.Ordinal = Number0(q, "POS") + 1;
    var expr = Text(q, "EXPR");
    if (expr != "") {
      x.ExprType = true;
      x.Expression = expr.replace(/^\s*COMPUTED\s+BY\s*/i, "").replace(/^\s*\(([\s\S]*)\)\s*$/, "$1");
    } else {
      x.ColumnName = Text(q, "COL");
    }
  });

  // Exceptions and sequences go before the tables.
  Each("select trim(e.rdb$exception_name) as name, e.rdb$message as msg from rdb$exceptions e " +
       "where coalesce(e.rdb$system_flag, 0) = 0 order by 1", function (q) {
    var t = Schema.AddTextObject();
    t.TextObjectName = Text(q, "NAME");
    t.TextObjectType = 4;
    t.Text = "CREATE EXCEPTION " + Name(t.TextObjectName) + " '" + Text(q, "MSG").replace(/'/g, "''") + "';";
  });
  Each("select trim(g.rdb$generator_name) as name, g.rdb$initial_value as first_value, g.rdb$generator_increment as step_by " +
       "from rdb$generators g where coalesce(g.rdb$system_flag, 0) = 0 order by 1", function (q) {
    var t = Schema.AddTextObject();
    t.TextObjectName = Text(q, "NAME");
    t.TextObjectType = 1;
    t.Text = "CREATE SEQUENCE " + Name(t.TextObjectName) + " START WITH " + Text(q, "FIRST_VALUE") + " INCREMENT BY " +
             Text(q, "STEP_BY") + ";";
  });

  if (!Variables.SkipProcedures) {
    var params = {};
    Each("select trim(p.rdb$procedure_name) as pname, trim(p.rdb$parameter_name) as name, p.rdb$parameter_type as io, " +
         "p.rdb$parameter_number as num, " + FieldColumns + " from rdb$procedure_parameters p " +
         "join rdb$fields f on f.rdb$field_name = p.rdb$field_source where coalesce(p.rdb$system_flag, 0) = 0 order by 1, 3, 4",
         function (q) {
      var name = Text(q, "PNAME");
      if (!params[name]) params[name] = { input: [], output: [] };
      var text = Name(Text(q, "NAME")) + " " + TypeText(FieldType(q));
      (Number0(q, "IO") == 0 ? params[name].input : params[name].output).push(text);
    });
    Each("select trim(p.rdb$procedure_name) as name, p.rdb$procedure_source as src from rdb$procedures p " +
         "where coalesce(p.rdb$system_flag, 0) = 0 order by 1", function (q) {
      var name = Text(q, "NAME");
      var par = params[name] || { input: [], output: [] };
      var p = Schema.AddProcedure();
      p.ProcedureName = name;
      p.Text = "CREATE PROCEDURE " + Name(name) + (par.input.length ? " (" + par.input.join(", ") + ")" : "") +
               (par.output.length ? " RETURNS (" + par.output.join(", ") + ")" : "") + " AS\n" +
               Text(q, "SRC").replace(/^\s*AS\s*/i, "");
    });
  }

  if (!Variables.SkipTriggers) {
    Each("select trim(t.rdb$relation_name) as tname, trim(t.rdb$trigger_name) as name, t.rdb$trigger_type as ttype, " +
         "t.rdb$trigger_sequence as seq, t.rdb$trigger_inactive as inactive, t.rdb$trigger_source as src from rdb$triggers t " +
         "where coalesce(t.rdb$system_flag, 0) = 0 and t.rdb$relation_name is not null " +
         "and not exists (select 1 from rdb$check_constraints cc where cc.rdb$trigger_name = t.rdb$trigger_name) order by 1, 2",
         function (q) {
      var type = Number0(q, "TTYPE");
      var phase = ((type + 1) & 1) == 0 ? "BEFORE" : "AFTER";
      var slots = (type + 1) >> 1, events = [];
      var words = ["", "INSERT", "UPDATE", "DELETE"];
      while (slots > 0) {
        if (slots & 3) events.push(words[slots & 3]);
        slots = slots >> 2;
      }
      var t = Schema.AddTrigger();
      t.TableName = Text(q, "TNAME");
      t.TriggerName = Text(q, "NAME");
      t.Text = "CREATE TRIGGER " + Name(t.TriggerName) + " FOR " + Name(t.TableName) +
               (Number0(q, "INACTIVE") == 1 ? " INACTIVE " : " ACTIVE ") + phase + " " + events.join(" OR ") +
               " POSITION " + Number0(q, "SEQ") + "\n" + Text(q, "SRC");
    });
  }

  if (!Variables.SkipViews) {
    // The server keeps a view's column list apart from its query, which
    // may not name its columns by itself.
    var viewColumns = {};
    Each("select trim(f.rdb$relation_name) as vname, trim(f.rdb$field_name) as cname from rdb$relation_fields f " +
         "join rdb$relations r on r.rdb$relation_name = f.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0 " +
         "and r.rdb$view_blr is not null order by 1, f.rdb$field_position", function (q) {
      var name = Text(q, "VNAME");
      (viewColumns[name] = viewColumns[name] || []).push(Name(Text(q, "CNAME")));
    });
    Each("select trim(r.rdb$relation_name) as name, r.rdb$view_source as src from rdb$relations r " +
         "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is not null order by 1", function (q) {
      var v = Schema.AddView();
      v.ViewName = Text(q, "NAME");
      var columns = viewColumns[v.ViewName];
      v.Text = "CREATE VIEW " + Name(v.ViewName) + (columns ? " (" + columns.join(", ") + ")" : "") + " AS\n" +
               Text(q, "SRC").replace(/^\s+/, "").replace(/;?\s*$/, ";");
    });
  }
  Schema.Run();
}
