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
  "datetime": "Datetime", "timestamp": "Timestamp", "year": "Year", "json": "JSON",
  // An enumeration or a set holds one of its texts: as a type of the
  // definition, a text as long as its longest.
  "enum": "Varchar", "set": "Varchar"
};

// Types the definition lacks, kept as the column's user data type over a
// type of the definition that holds the same values.
var StandIns = {
  "geometry": "Longblob", "point": "Longblob", "linestring": "Longblob", "polygon": "Longblob",
  "multipoint": "Longblob", "multilinestring": "Longblob", "multipolygon": "Longblob",
  "geometrycollection": "Longblob", "inet4": "Varchar", "inet6": "Varchar", "uuid": "Char"
};

// The display width the server gives an integer column declared without
// one (signed, unsigned).
var DefaultWidths = {
  "tinyint": [4, 3], "smallint": [6, 5], "mediumint": [9, 8], "int": [11, 10], "integer": [11, 10], "bigint": [20, 20]
};

// The column's type as the server would show it for the definition's type
// with the column's sizes; "" where the definition has no such type.  A
// column whose COLUMN_TYPE differs says more than the definition's type
// (UNSIGNED, ZEROFILL, a width of its own, values of an enumeration, a
// type the definition lacks) and keeps COLUMN_TYPE as its user data type.
function PlainType(type, q) {
  var widths = DefaultWidths[type];
  if (widths) return type + "(" + widths[0] + ")";
  switch (type) {
    case "char": case "varchar": case "binary": case "varbinary":
      return type + "(" + Number0(q, "CHARACTER_MAXIMUM_LENGTH") + ")";
    case "bit":
      return type + "(" + Number0(q, "NUMERIC_PRECISION") + ")";
    case "decimal": case "numeric":
      return "decimal(" + Number0(q, "NUMERIC_PRECISION") + "," + Number0(q, "NUMERIC_SCALE") + ")";
    case "time": case "datetime": case "timestamp":
      var digits = Number0(q, "DATETIME_PRECISION");
      return digits > 0 ? type + "(" + digits + ")" : type;
    case "year":
      return "year(4)";
    case "enum": case "set":
      return "";
  }
  return TypeNames[type] ? type : "";
}

function TypeId(name, serverName) {
  var id = Schema.GetDataTypeIdByName(name);
  if (id < 0) {
    Log.Writeln("Typ " + serverName + " nemá v definici obdobu: čten jako text se svým typem jako uživatelským");
    id = Schema.GetDataTypeIdByName("Longtext");
  }
  return id;
}

// A literal of COLUMN_DEFAULT as the server prints it: in quotes, a quote
// doubled and its own backslash escapes, whatever the session's SQL mode.
var Escapes = { "0": "\0", "n": "\n", "r": "\r", "t": "\t", "b": "\b", "Z": "\x1A" };
function Unescape(literal) {
  var body = literal.substring(1, literal.length - 1), out = "";
  for (var i = 0; i < body.length; i++) {
    var ch = body.charAt(i);
    if (ch == "\\" && i + 1 < body.length) {
      var next = body.charAt(++i);
      out += Escapes.hasOwnProperty(next) ? Escapes[next] : next;
    } else if (ch == "'" && body.charAt(i + 1) == "'") {
      out += "'";
      i++;
    } else {
      out += ch;
    }
  }
  return out;
}

function Hex(text) {
  var bytes = unescape(encodeURIComponent(text)), out = "";
  for (var i = 0; i < bytes.length; i++) {
    var code = bytes.charCodeAt(i);
    out += (code < 16 ? "0" : "") + code.toString(16).toUpperCase();
  }
  return out;
}

// The default as a literal the generated script can give back: the script
// runs with NO_BACKSLASH_ESCAPES, so a text is quoted by doubling its
// quotes alone, and bytes that are not text (a binary column, control
// characters) are written in hexadecimal.  Numbers, bit values and
// expressions stay as the server shows them; the word NULL is no default.
function DefaultOf(q, type) {
  var text = Text(q, "COLUMN_DEFAULT");
  if (text == "" || text == "NULL") return "";
  if (text.charAt(0) != "'" || text.charAt(text.length - 1) != "'" || text.length < 2) return text;
  var value = Unescape(text);
  if (/binary|blob/.test(type) || /[\x00-\x08\x0B\x0C\x0E-\x1F]/.test(value))
    return value == "" ? "''" : "X'" + Hex(value) + "'";
  return "'" + value.replace(/'/g, "''") + "'";
}

// Code of several statements runs between DELIMITER lines.
function Statement(sql) {
  sql = sql.replace(/;\s*$/, "");
  return sql.indexOf(";") >= 0 ? "DELIMITER $$\n" + sql + " $$\nDELIMITER ;" : sql + ";";
}

// Engine, character set and collation of each table, and the number its
// AUTO_INCREMENT counter gives next, as table options of its storage text.
function ReadTableOptions() {
  var tables = {};
  Each("select t.TABLE_NAME, t.ENGINE, t.TABLE_COLLATION, c.CHARACTER_SET_NAME, t.AUTO_INCREMENT " +
       "from information_schema.TABLES t left join information_schema.COLLATIONS c on c.COLLATION_NAME = t.TABLE_COLLATION " +
       "where t.TABLE_SCHEMA = database() and t.TABLE_TYPE = 'BASE TABLE'", function (q) {
    var name = Text(q, "TABLE_NAME"), options = [];
    var info = tables[name] = { charset: Text(q, "CHARACTER_SET_NAME"), collation: Text(q, "TABLE_COLLATION") };
    if (Text(q, "ENGINE") != "") options.push("ENGINE=" + Text(q, "ENGINE"));
    if (info.charset != "") options.push("DEFAULT CHARSET=" + info.charset);
    if (info.collation != "") options.push("COLLATE=" + info.collation);
    var next = Number0(q, "AUTO_INCREMENT");
    if (next > 1) options.push("AUTO_INCREMENT=" + next);
    var t = Schema.GetTable(name);
    if (t) t.Storage = options.join(" ");
  });
  return tables;
}

// Every index of every table, once: the primary key, the unique
// constraints and the indexes of their own.  The index a foreign key made
// for itself comes back with the key.  A key part over the first characters
// of its column (SUB_PART) is kept: for the primary key as the column's
// user variable PrefixLength, which the key's template writes; any other
// index with such a part as its list of key parts, an index expression of
// its own.  A full-text or spatial index keeps its kind as the first word
// of its storage text.
// Each catalog view is read once: a query that asks one of them for every
// row of another makes the server fill it again, opening every table, for
// each row.
function ReadKeysAndIndexes(columns) {
  var kinds = {};  // table, line break, constraint -> its kinds
  Each("select TABLE_NAME, CONSTRAINT_NAME, CONSTRAINT_TYPE from information_schema.TABLE_CONSTRAINTS " +
       "where CONSTRAINT_SCHEMA = database()", function (q) {
    var key = Text(q, "TABLE_NAME") + "\n" + Text(q, "CONSTRAINT_NAME");
    kinds[key] = (kinds[key] || "") + Text(q, "CONSTRAINT_TYPE") + ";";
  });
  var indexes = [], last = null;
  Each("select TABLE_NAME, INDEX_NAME, NON_UNIQUE, SEQ_IN_INDEX, COLUMN_NAME, COLLATION, SUB_PART, INDEX_TYPE " +
       "from information_schema.STATISTICS where TABLE_SCHEMA = database() " +
       "order by TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX", function (q) {
    var table = Text(q, "TABLE_NAME"), name = Text(q, "INDEX_NAME");
    if (!last || last.table != table || last.name != name) {
      last = { table: table, name: name, unique: Number0(q, "NON_UNIQUE") == 0, kinds: kinds[table + "\n" + name] || "",
               type: Text(q, "INDEX_TYPE").toUpperCase(), parts: [], prefixed: false };
      indexes.push(last);
    }
    var part = { column: Text(q, "COLUMN_NAME"), ordinal: Number0(q, "SEQ_IN_INDEX"), desc: Text(q, "COLLATION") == "D",
                 prefix: last.type == "SPATIAL" ? 0 : Number0(q, "SUB_PART") };
    if (part.prefix > 0) last.prefixed = true;
    last.parts.push(part);
  });
  for (var i = 0; i < indexes.length; i++) {
    var index = indexes[i], parts = index.parts, j, p;
    if (index.name == "PRIMARY") {
      for (j = 0; j < parts.length; j++) {
        p = Schema.AddPrimaryKey();
        p.TableName = index.table;
        p.ColumnName = parts[j].column;
        p.Ordinal = parts[j].ordinal;
        var column = columns[index.table + "\n" + parts[j].column];
        if (column && parts[j].prefix > 0) column.SetUserVariable("PrefixLength", String(parts[j].prefix));
      }
      continue;
    }
    var constraint = /UNIQUE/.test(index.kinds);
    if (!constraint && /FOREIGN KEY/.test(index.kinds)) continue;
    if (constraint && !index.prefixed) {
      for (j = 0; j < parts.length; j++) {
        var u = Schema.AddUniqueConstraint();
        u.TableName = index.table;
        u.ConstraintName = index.name;
        u.ColumnName = parts[j].column;
        u.Ordinal = parts[j].ordinal;
        u.DescendingColumn = parts[j].desc;
      }
      continue;
    }
    var kind = index.type == "FULLTEXT" || index.type == "SPATIAL" ? index.type : "";
    if (index.prefixed) {
      var list = [];
      for (j = 0; j < parts.length; j++)
        list.push(Name(parts[j].column) + (parts[j].prefix > 0 ? "(" + parts[j].prefix + ")" : "") + (parts[j].desc ? " DESC" : ""));
      var e = Schema.AddIndex();
      e.TableName = index.table;
      e.IndexName = index.name;
      e.Unique = index.unique;
      e.ExprType = true;
      e.Expression = list.join(", ");
      continue;
    }
    for (j = 0; j < parts.length; j++) {
      var x = Schema.AddIndex();
      x.TableName = index.table;
      x.IndexName = index.name;
      x.Unique = index.unique;
      x.Ordinal = parts[j].ordinal;
      x.ColumnName = parts[j].column;
      x.DescendingColumn = parts[j].desc;
      x.Storage = kind;
    }
  }
}

function Main() {
  var tables = ReadTableOptions();
  var columns = {};  // table, line break, column -> its column item
  Each("select c.TABLE_NAME, c.COLUMN_NAME, c.ORDINAL_POSITION, c.DATA_TYPE, c.COLUMN_TYPE, c.CHARACTER_MAXIMUM_LENGTH, " +
       "c.NUMERIC_PRECISION, c.NUMERIC_SCALE, c.DATETIME_PRECISION, c.IS_NULLABLE, c.COLUMN_DEFAULT, c.COLUMN_COMMENT, " +
       "c.EXTRA, c.CHARACTER_SET_NAME, c.COLLATION_NAME " +
       "from information_schema.COLUMNS c where c.TABLE_SCHEMA = database() and c.TABLE_NAME in " +
       "(select TABLE_NAME from information_schema.TABLES where TABLE_SCHEMA = database() and TABLE_TYPE = 'BASE TABLE') " +
       "order by c.TABLE_NAME, c.ORDINAL_POSITION", function (q) {
    var c = Schema.AddColumn();
    c.TABLENAME = Text(q, "TABLE_NAME");
    c.COLUMNNAME = Text(q, "COLUMN_NAME");
    columns[c.TABLENAME + "\n" + c.COLUMNNAME] = c;
    c.ORDINAL = Number0(q, "ORDINAL_POSITION");
    var type = Text(q, "DATA_TYPE").toLowerCase();
    var full = Text(q, "COLUMN_TYPE");
    var extra = Text(q, "EXTRA");
    var serial = /auto_increment/i.test(extra) && DefaultWidths[type];
    // The server's own boolean is a one-digit tinyint.
    if (full.toLowerCase() == "tinyint(1)")
      c.DATATYPE = Schema.GetDataTypeIdByName("Boolean");
    else
      c.DATATYPE = TypeId((TypeNames[type] || StandIns[type] || type) + (serial ? " auto increment" : ""), type);
    switch (type) {
      case "char": case "varchar": case "binary": case "varbinary": case "enum": case "set":
        c.LENGTH = Number0(q, "CHARACTER_MAXIMUM_LENGTH");
        break;
      case "inet4": case "inet6": case "uuid":
        c.LENGTH = type == "inet4" ? 15 : type == "inet6" ? 39 : 36;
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
    // What the type text needs beyond the definition's type: the column's
    // own character set and collation where the table's differ, and a
    // timestamp's ON UPDATE.
    var more = "", table = tables[c.TABLENAME] || {};
    var collation = Text(q, "COLLATION_NAME"), charset = Text(q, "CHARACTER_SET_NAME");
    if (collation != "" && collation != table.collation)
      more += (charset != table.charset ? " CHARACTER SET " + charset : "") + " COLLATE " + collation;
    var update = /on update (\S+)/i.exec(extra);
    if (update) more += " ON UPDATE " + update[1];
    if (more != "" || (full.toLowerCase() != PlainType(type, q) && full.toLowerCase() != "tinyint(1)"))
      c.UserDataType = full + more;
    c.NULLABLE = Text(q, "IS_NULLABLE") == "YES";
    c.DEFAULT = DefaultOf(q, type);
    c.DESCRIPTION = Text(q, "COLUMN_COMMENT");
  });

  ReadKeysAndIndexes(columns);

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
