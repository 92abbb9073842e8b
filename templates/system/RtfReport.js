// @caption Report RTF
// @language JScript
// @category 4
// @description Entity se sloupci, klíči, indexy a triggery, relace s akcemi, doménové typy, pohledy a procedury modelu.
// Every model text goes through TxtToRtf, so that nothing a model holds
// changes the structure of the document.
var ACTIONS = ["žádná", "SET NULL", "RESTRICT", "CASCADE", "SET DEFAULT"];

// A text is escaped once: names, types and the key and null words repeat
// in every table, and each escape is a call into the program.
// (A missing entry is told by "void 0": the name "undefined" is a global
// variable, looked up on every use.)
var ESCAPED = Object.create(null);
function T(s) {
  if (typeof s != "string") s = String(s);
  var r = ESCAPED[s];
  if (r === void 0) ESCAPED[s] = r = TxtToRtf(s);
  return r;
}
// The model's objects grouped by their owner, read once: asking an entity
// for its n-th attribute walks the model's whole list every time.  The
// loops are written out with the model's list members read once into local
// variables: a global name is looked up on every use, and reading a member
// of a program object is a call into the program.
//
// Each entity is read once, with its ID and its "name (table)" title: the
// contents, the entity's section and the relations all name it.
var ATTRS, KEYS, KEYITEMS, INDEXES, INDEXITEMS, ENTITY_LIST, TITLES;
function group(item, count, owner) {
  var m = {}, i, o, k;
  for (i = 0; i < count; i++) { o = item(i); k = o[owner]; (m[k] || (m[k] = [])).push(o); }
  return m;
}
function readModel() {
  var model = Model, i, n;
  ATTRS = group(model.Attributes, model.CountAttributes, "EntityId");
  KEYS = group(model.AlterKeys, model.CountAlterKeys, "EntityId");
  KEYITEMS = group(model.AlterKeyItems, model.CountAlterKeyItems, "AlterKeyId");
  INDEXES = group(model.Indexes, model.CountIndexes, "EntityId");
  INDEXITEMS = group(model.IndexItems, model.CountIndexItems, "IndexId");
  ENTITY_LIST = []; TITLES = {};
  var entity = model.Entities;
  for (i = 0, n = model.CountEntities; i < n; i++) {
    var e = entity(i), id = e.ID;
    ENTITY_LIST.push({ entity: e, id: id });
    TITLES[id] = e.Name + " (" + e.TableName + ")";
  }
}
function list(m, id) { return m[id] || []; }
function names(items) { var s = []; for (var i = 0; i < items.length; i++) s.push(items[i].Name); return s.join(", "); }

function action(code) { return ACTIONS[code] || String(code); }
function yes(b) { return b ? "ano" : ""; }

function entityName(id) { return TITLES[id]; }

// The report's members used many times, read once (Main reads them).
var WRITELN, DEFINE_TABLE, DEFINE_COLUMN, DEFINE_CELL, DRAW_TABLE;

function heading(text, bookmark) {
  var t = T(text);
  if (bookmark) { Rtf.DefineBookmark(bookmark, t); t = Rtf.SetBookmark(bookmark); }
  WRITELN("H2", t);
}

// A table through the report's own table members, which act on the table
// defined last: no member is looked up on each table.  The tables are drawn
// one after another through one table object, emptied by its Close before
// the next.
var CLOSE_TABLE = null;
function table(head, rows, weights) {
  if (CLOSE_TABLE) CLOSE_TABLE(); else CLOSE_TABLE = DEFINE_TABLE(true, false).Close;
  var column = DEFINE_COLUMN, cell = DEFINE_CELL;
  for (var c = 0; c < weights.length; c++) column(weights[c]);
  // The cells are escaped here rather than through T: a table of a large
  // model has tens of thousands of them.  The last column holds each row's
  // own text (a description, code): escaped without being kept, as no other
  // cell repeats it.
  var escaped = ESCAPED, last = head.length - 1, s, e;
  for (c = 0; c < head.length; c++) {
    s = head[c];
    e = escaped[s];
    if (e === void 0) escaped[s] = e = TxtToRtf(s);
    cell(0, c, e);
  }
  for (var r = 0; r < rows.length; r++) {
    var row = rows[r];
    for (c = 0; c < row.length; c++) {
      s = row[c];
      if (typeof s != "string") s = String(s);
      if (c == last) {
        e = s === "" ? s : TxtToRtf(s);
      } else {
        e = escaped[s];
        if (e === void 0) escaped[s] = e = TxtToRtf(s);
      }
      cell(r + 1, c, e);
    }
  }
  if (rows.length > 0) DRAW_TABLE();
  WRITELN("Default", "");
}

function attributesOf(id) {
  var rows = [];
  var attrs = list(ATTRS, id);
  for (var i = 0; i < attrs.length; i++) {
    var a = attrs[i];
    var pk = a.PK, key = (pk ? "PK" : "") + (a.FK ? (pk ? ", FK" : "FK") : "");
    rows.push([a.ColName, a.Name, a.SQLDataType, key, a.NotNull ? "NOT NULL" : "NULL", a.Default, a.Description]);
  }
  return rows;
}

function keysOf(id) {
  var rows = [];
  var keys = list(KEYS, id);
  for (var i = 0; i < keys.length; i++) {
    var k = keys[i];
    rows.push([k.AlterKeyName || k.Name, names(list(KEYITEMS, k.ID)), k.Description]);
  }
  return rows;
}

function indexesOf(id) {
  var rows = [];
  var indexes = list(INDEXES, id);
  for (var i = 0; i < indexes.length; i++) {
    var x = indexes[i];
    rows.push([x.Name, x.ExprType ? x.Expression : names(list(INDEXITEMS, x.ID)), yes(x.Unique), x.Filter, x.Description]);
  }
  return rows;
}

function triggersOf(e) {
  var rows = [], n = e.CountTriggers;
  for (var i = 0; i < n; i++) {
    var g = e.Triggers(i);
    rows.push([g.Name, g.Enabled ? "ano" : "ne", g.Source]);
  }
  return rows;
}

function Main() {
  var rtf = Rtf, model = Model, i, n;
  rtf.CodePage = "1250";
  rtf.LanguageId = "1029";
  rtf.CharacterSet = "238";
  rtf.New();
  readModel();
  var writeln = WRITELN = rtf.Writeln;
  DEFINE_TABLE = rtf.DefineTable;
  DEFINE_COLUMN = rtf.DefineColumn;
  DEFINE_CELL = rtf.DefineCell;
  DRAW_TABLE = rtf.DrawTable;
  rtf.DefineStyle("H1", "\\pard\\sb240\\sa120\\keepn\\b\\fs36 ", "\\b0\\par");
  rtf.DefineStyle("H2", "\\pard\\sb240\\sa60\\keepn\\b\\fs28 ", "\\b0\\par");
  rtf.DefineStyle("H3", "\\pard\\sb120\\sa60\\keepn\\b\\fs22 ", "\\b0\\par");
  writeln("H1", T(rtf.Title || "Datový model"));
  var relations = model.CountRelations;
  writeln("Default", T("Entit: " + model.CountEntities + ", relací: " + relations));

  n = ENTITY_LIST.length;
  writeln("H2", T("Obsah"));
  var defineBookmark = rtf.DefineBookmark, callBookmark = rtf.CallBookmark, setBookmark = rtf.SetBookmark;
  for (i = 0; i < n; i++) {
    var mark = "E" + ENTITY_LIST[i].id;
    defineBookmark(mark, T(TITLES[ENTITY_LIST[i].id]));
    writeln("Default", callBookmark(mark));
  }

  for (i = 0; i < n; i++) {
    var e = ENTITY_LIST[i].entity, id = ENTITY_LIST[i].id, description = e.Description;
    writeln("H2", setBookmark("E" + id));
    if (description) writeln("Default", TxtToRtf(description));
    writeln("H3", T("Sloupce"));
    table(["Sloupec", "Atribut", "Typ", "Klíč", "Null", "Výchozí hodnota", "Popis"], attributesOf(id), [4, 4, 3, 2, 2, 3, 5]);
    var keys = keysOf(id);
    if (keys.length) { writeln("H3", T("Alternativní klíče")); table(["Klíč", "Sloupce", "Popis"], keys, [2, 3, 3]); }
    var idx = indexesOf(id);
    if (idx.length) { writeln("H3", T("Indexy")); table(["Index", "Sloupce", "Unikátní", "Podmínka", "Popis"], idx, [3, 4, 1, 2, 3]); }
    var trg = triggersOf(e);
    if (trg.length) { writeln("H3", T("Triggery")); table(["Trigger", "Povolen", "Kód"], trg, [2, 1, 6]); }
  }

  var rel = [], relation = model.Relations;
  for (i = 0; i < relations; i++) {
    var r = relation(i);
    rel.push([r.Name, entityName(r.ParentEntityId), entityName(r.ChildEntityId), action(r.ParentUpdateIntegrity),
              action(r.ParentDeleteIntegrity), r.Description]);
  }
  if (rel.length) {
    writeln("H2", T("Relace"));
    table(["Relace", "Rodič", "Potomek", "Při změně", "Při mazání", "Popis"], rel, [3, 3, 3, 2, 2, 3]);
  }

  var dom = [], dictType = model.DictTypes;
  for (i = 0, n = model.CountDictTypes; i < n; i++) {
    var d = dictType(i);
    dom.push([d.Name, d.SQLDataType, d.Default, d.Check, d.Description]);
  }
  if (dom.length) {
    writeln("H2", T("Doménové typy"));
    table(["Typ", "Datový typ", "Výchozí hodnota", "Kontrola", "Popis"], dom, [3, 3, 2, 3, 3]);
  }
  var kinds = [["Pohledy", "Pohled", model.CountViews, model.Views],
               ["Procedury", "Procedura", model.CountProcedures, model.Procedures]];
  for (var k = 0; k < kinds.length; k++) {
    var code = [], item = kinds[k][3];
    for (i = 0; i < kinds[k][2]; i++) {
      var v = item(i);
      code.push([v.Name, v.Enabled ? "ano" : "ne", v.Source]);
    }
    if (code.length) {
      writeln("H2", T(kinds[k][0]));
      table([kinds[k][1], "Generovat", "Kód"], code, [2, 1, 6]);
    }
  }
  rtf.Close();
  TextStream.Text = rtf.Text;
  TextStream.SaveToFile(TextStream.FileName);
}
