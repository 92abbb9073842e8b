// @caption Reverse engineering MySQL 8 / MariaDB 10.11
// @language JScript
// @category 6
// Reverse engineering MySQL 8 / MariaDB 10.11 (definition 410): one database.
// "ConString" is "host:database" and "Port" the port.  One catalog query
// per object kind from information_schema; names as the catalog holds them.

function DefineVariables() {
  Schema.DatabaseId = 410;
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

function Number0(q, name) {
  var v = q.GetFieldValue(name);
  return v === null || v === undefined || v === "" ? 0 : parseInt(String(v), 10);
}

function Name(name) {
  return "`" + name.replace(/`/g, "``") + "`";
}

function Connect() {
  Database.Connect();
  Schema.ClearTables();
  Each("select TABLE_NAME, TABLE_COMMENT from information_schema.TABLES where TABLE_SCHEMA = database() " +
       "and TABLE_TYPE = 'BASE TABLE' order by TABLE_NAME", function (q) {
    var t = Schema.AddTable();
    t.TableName = Text(q, "TABLE_NAME");
    t.ID = t.TableName;
    t.Description = Text(q, "TABLE_COMMENT");
    t.Selected = true;
  });
}

function Disconnect() {
  Database.Disconnect();
}

var TypeNames = {
  "tinyint": "Tinyint", "smallint": "Smallint", "mediumint": "Mediumint", "int": "Int", "integer": "Int",
  "bigint": "Bigint", "decimal": "Decimal", "numeric": "Decimal", "float": "Float", "double": "Double",
  "bit": "Bit", "char": "Char", "varchar": "Varchar", "longtext": "Longtext", "mediumtext": "Mediumtext",
  "text": "Text", "tinytext": "Tinytext", "binary": "Binary", "varbinary": "Varbinary", "longblob": "Longblob",
  "mediumblob": "Mediumblob", "blob": "Blob", "tinyblob": "Tinyblob", "date": "Date", "time": "Time",
  "datetime": "Datetime", "timestamp": "Timestamp", "year": "Year", "json": "JSON"
};

function TypeId(serverName) {
  var id = Schema.GetDataTypeIdByName(TypeNames[serverName] || serverName);
  if (id < 0) {
    Log.Writeln("Typ " + serverName + " nemá v definici obdobu: čten jako text");
    id = Schema.GetDataTypeIdByName("Longtext");
  }
  return id;
}

// Code of several statements runs between DELIMITER lines.
function Statement(sql) {
  sql = sql.replace(/;\s*$/, "");
  return sql.indexOf(";") >= 0 ? "DELIMITER $$\n" + sql + " $$\nDELIMITER ;" : sql + ";";
}

function Main() {
  Each("select TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, " +
       "NUMERIC_PRECISION, NUMERIC_SCALE, DATETIME_PRECISION, IS_NULLABLE, COLUMN_DEFAULT, COLUMN_COMMENT " +
       "from information_schema.COLUMNS where TABLE_SCHEMA = database() and TABLE_NAME in " +
       "(select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = database() and TABLE_TYPE = 'BASE TABLE') " +
       "order by TABLE_NAME, ORDINAL_POSITION", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "TABLE_NAME");
    c.COLUMNNAME = Text(q, "COLUMN_NAME");
    c.ORDINAL = Number0(q, "ORDINAL_POSITION");
    var type = Text(q, "DATA_TYPE").toLowerCase();
    c.DATATYPE = TypeId(type);
    switch (type) {
      case "char": case "varchar": case "binary": case "varbinary":
        c.LENGTH = Number0(q, "CHARACTER_MAXIMUM_LENGTH");
        break;
      case "decimal": case "numeric":
        c.LENGTH = Number0(q, "NUMERIC_PRECISION");
        c.DECIMAL = Number0(q, "NUMERIC_SCALE");
        break;
      case "bit":
        c.LENGTH = Number0(q, "NUMERIC_PRECISION");
        break;
      case "time": case "datetime": case "timestamp":
        c.LENGTH = Number0(q, "DATETIME_PRECISION");
        break;
    }
    c.NULLABLE = Text(q, "IS_NULLABLE") == "YES";
    // MariaDB writes a missing default as the word NULL.
    var dflt = Text(q, "COLUMN_DEFAULT");
    c.DEFAULT = dflt == "NULL" ? "" : dflt;
    c.DESCRIPTION = Text(q, "COLUMN_COMMENT");
  });

  Each("select tc.TABLE_NAME, tc.CONSTRAINT_NAME, tc.CONSTRAINT_TYPE, k.COLUMN_NAME, k.ORDINAL_POSITION " +
       "from information_schema.TABLE_CONSTRAINTS tc join information_schema.KEY_COLUMN_USAGE k " +
       "on k.CONSTRAINT_SCHEMA = tc.CONSTRAINT_SCHEMA and k.CONSTRAINT_NAME = tc.CONSTRAINT_NAME and k.TABLE_NAME = tc.TABLE_NAME " +
       "where tc.CONSTRAINT_SCHEMA = database() and tc.CONSTRAINT_TYPE in ('PRIMARY KEY', 'UNIQUE') " +
       "order by tc.TABLE_NAME, tc.CONSTRAINT_NAME, k.ORDINAL_POSITION", function (q) {
    if (Text(q, "CONSTRAINT_TYPE") == "PRIMARY KEY") {
      var p = Schema.AddPrimaryKey();
      p.TableName = Text(q, "TABLE_NAME");
      p.ColumnName = Text(q, "COLUMN_NAME");
      p.Ordinal = Number0(q, "ORDINAL_POSITION");
    } else {
      var u = Schema.AddUniqueConstraint();
      u.TableName = Text(q, "TABLE_NAME");
      u.ConstraintName = Text(q, "CONSTRAINT_NAME");
      u.ColumnName = Text(q, "COLUMN_NAME");
      u.Ordinal = Number0(q, "ORDINAL_POSITION");
    }
  });

  Each("select r.CONSTRAINT_NAME, r.TABLE_NAME, r.REFERENCED_TABLE_NAME, r.UNIQUE_CONSTRAINT_NAME, r.UPDATE_RULE, " +
       "r.DELETE_RULE, k.COLUMN_NAME, k.REFERENCED_COLUMN_NAME, k.ORDINAL_POSITION " +
       "from information_schema.REFERENTIAL_CONSTRAINTS r join information_schema.KEY_COLUMN_USAGE k " +
       "on k.CONSTRAINT_SCHEMA = r.CONSTRAINT_SCHEMA and k.CONSTRAINT_NAME = r.CONSTRAINT_NAME and k.TABLE_NAME = r.TABLE_NAME " +
       "where r.CONSTRAINT_SCHEMA = database() order by r.TABLE_NAME, r.CONSTRAINT_NAME, k.ORDINAL_POSITION", function (q) {
    var f = Schema.AddForeignKey();
    f.FkName = Text(q, "CONSTRAINT_NAME");
    f.FkTableName = Text(q, "TABLE_NAME");
    f.FkColumnName = Text(q, "COLUMN_NAME");
    f.PkTableName = Text(q, "REFERENCED_TABLE_NAME");
    f.PkColumnName = Text(q, "REFERENCED_COLUMN_NAME");
    var key = Text(q, "UNIQUE_CONSTRAINT_NAME");
    f.PkName = key == "PRIMARY" ? "" : key;
    f.Ordinal = Number0(q, "ORDINAL_POSITION");
    f.UpdateRule = Text(q, "UPDATE_RULE");
    f.DeleteRule = Text(q, "DELETE_RULE");
  });

  // Checks of one column are named after it; the others belong to the table.
  Each("select c.CONSTRAINT_NAME, c.TABLE_NAME, c.CHECK_CLAUSE, c.LEVEL from information_schema.CHECK_CONSTRAINTS c " +
       "where c.CONSTRAINT_SCHEMA = database() order by c.TABLE_NAME, c.CONSTRAINT_NAME", function (q) {
    if (Text(q, "LEVEL") == "Column") {
      var k = Schema.AddColumnCheckConstraint();
      k.TableName = Text(q, "TABLE_NAME");
      k.ColumnName = Text(q, "CONSTRAINT_NAME");
      k.Text = Text(q, "CHECK_CLAUSE");
    } else {
      var t = Schema.AddCheckConstraint();
      t.TableName = Text(q, "TABLE_NAME");
      t.ConstraintName = Text(q, "CONSTRAINT_NAME");
      t.Text = Text(q, "CHECK_CLAUSE");
    }
  });

  // Indexes that no key or constraint brought along.
  Each("select s.TABLE_NAME, s.INDEX_NAME, s.NON_UNIQUE, s.SEQ_IN_INDEX, s.COLUMN_NAME, s.COLLATION " +
       "from information_schema.STATISTICS s where s.TABLE_SCHEMA = database() and s.INDEX_NAME <> 'PRIMARY' " +
       "and not exists (select 1 from information_schema.TABLE_CONSTRAINTS tc where tc.CONSTRAINT_SCHEMA = s.TABLE_SCHEMA " +
       "and tc.TABLE_NAME = s.TABLE_NAME and tc.CONSTRAINT_NAME = s.INDEX_NAME) " +
       "order by s.TABLE_NAME, s.INDEX_NAME, s.SEQ_IN_INDEX", function (q) {
    var x = Schema.AddIndex();
    x.TableName = Text(q, "TABLE_NAME");
    x.IndexName = Text(q, "INDEX_NAME");
    x.Unique = Number0(q, "NON_UNIQUE") == 0;
    x.Ordinal = Number0(q, "SEQ_IN_INDEX");
    x.ColumnName = Text(q, "COLUMN_NAME");
    x.DescendingColumn = Text(q, "COLLATION") == "D";
  });

  // Sequences: the catalog only names them, each keeps its options as
  // its one row, so one query over all of them is made from the names.
  var sequences = [];
  Each("select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = database() and TABLE_TYPE = 'SEQUENCE' " +
       "order by TABLE_NAME", function (q) { sequences.push(Text(q, "TABLE_NAME")); });
  if (sequences.length > 0) {
    var rows = [];
    for (var i = 0; i < sequences.length; i++)
      rows.push("select " + i + " as N, start_value, increment, minimum_value, maximum_value, cache_size, cycle_option " +
                "from " + Name(sequences[i]));
    Each(rows.join(" union all ") + " order by 1", function (q) {
      var t = Schema.AddTextObject();
      t.TextObjectName = sequences[Number0(q, "N")];
      t.TextObjectType = 1;
      t.Text = "CREATE SEQUENCE " + Name(t.TextObjectName) + " START WITH " + Text(q, "start_value") +
               " MINVALUE " + Text(q, "minimum_value") + " MAXVALUE " + Text(q, "maximum_value") +
               " INCREMENT BY " + Text(q, "increment") + " CACHE " + Text(q, "cache_size") +
               (Number0(q, "cycle_option") ? " CYCLE" : " NOCYCLE") + ";";
    });
  }

  if (!Variables.SkipProcedures) {
    var parameters = {};
    Each("select SPECIFIC_NAME, PARAMETER_MODE, PARAMETER_NAME, DTD_IDENTIFIER, ORDINAL_POSITION " +
         "from information_schema.PARAMETERS where SPECIFIC_SCHEMA = database() and ORDINAL_POSITION > 0 " +
         "order by SPECIFIC_NAME, ORDINAL_POSITION", function (q) {
      var name = Text(q, "SPECIFIC_NAME");
      if (!parameters[name]) parameters[name] = [];
      var mode = Text(q, "PARAMETER_MODE");
      parameters[name].push((mode != "" && mode != "IN" ? mode + " " : "") + Name(Text(q, "PARAMETER_NAME")) + " " +
                            Text(q, "DTD_IDENTIFIER"));
    });
    Each("select ROUTINE_NAME, ROUTINE_TYPE, DTD_IDENTIFIER, IS_DETERMINISTIC, ROUTINE_DEFINITION " +
         "from information_schema.ROUTINES where ROUTINE_SCHEMA = database() order by ROUTINE_NAME", function (q) {
      var name = Text(q, "ROUTINE_NAME");
      var head = "(" + (parameters[name] || []).join(", ") + ")";
      if (Text(q, "ROUTINE_TYPE") == "PROCEDURE") {
        var p = Schema.AddProcedure();
        p.ProcedureName = name;
        p.Text = Statement("CREATE PROCEDURE " + Name(name) + head + "\n" + Text(q, "ROUTINE_DEFINITION"));
      } else {
        var f = Schema.AddTextObject();
        f.TextObjectName = name;
        f.TextObjectType = 2;
        f.Text = Statement("CREATE FUNCTION " + Name(name) + head + " RETURNS " + Text(q, "DTD_IDENTIFIER") +
                           (Text(q, "IS_DETERMINISTIC") == "YES" ? " DETERMINISTIC" : "") + "\n" +
                           Text(q, "ROUTINE_DEFINITION"));
      }
    });
  }

  if (!Variables.SkipTriggers) {
    Each("select TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_TIMING, EVENT_MANIPULATION, ACTION_STATEMENT " +
         "from information_schema.TRIGGERS where TRIGGER_SCHEMA = database() order by EVENT_OBJECT_TABLE, ACTION_ORDER",
         function (q) {
      var t = Schema.AddTrigger();
      t.TableName = Text(q, "EVENT_OBJECT_TABLE");
      t.TriggerName = Text(q, "TRIGGER_NAME");
      t.Text = Statement("CREATE TRIGGER " + Name(t.TriggerName) + " " + Text(q, "ACTION_TIMING") + " " +
                         Text(q, "EVENT_MANIPULATION") + " ON " + Name(t.TableName) + "\nFOR EACH ROW " +
                         Text(q, "ACTION_STATEMENT"));
    });
  }

  if (!Variables.SkipViews) {
    // The server stores a view with every table qualified by this
    // database's name; a script made from it must name the tables of the
    // database it runs in.
    var own = "";
    Each("select database() as DB", function (q) { own = "`" + Text(q, "DB") + "`."; });
    Each("select TABLE_NAME, VIEW_DEFINITION from information_schema.VIEWS where TABLE_SCHEMA = database() " +
         "order by TABLE_NAME", function (q) {
      var v = Schema.AddView();
      v.ViewName = Text(q, "TABLE_NAME");
      var definition = Text(q, "VIEW_DEFINITION");
      if (own.length > 3)
        definition = definition.split(own).join("");
      v.Text = "CREATE VIEW " + Name(v.ViewName) + " AS\n" + definition + ";";
    });
  }
  Schema.Run();
}
