// @caption Report RTF
// @language JScript
// @category 4
// @description Entity se sloupci, klíči, indexy a triggery, relace s akcemi, doménové typy, pohledy a procedury modelu.
// Every model text goes through TxtToRtf, so that nothing a model holds
// changes the structure of the document.
var ACTIONS = ["žádná", "SET NULL", "RESTRICT", "CASCADE", "SET DEFAULT"];

// A text is escaped once: names, types and the key and null words repeat
// in every table, and each escape is a call into the program.
var ESCAPED = Object.create(null);
function T(s) {
  if (typeof s != "string") s = String(s);
  var r = ESCAPED[s];
  if (r === undefined) ESCAPED[s] = r = TxtToRtf(s);
  return r;
}
// The model's objects grouped by their owner, read once: asking an entity
// for its n-th attribute walks the model's whole list every time.
function groupBy(count, item, key) {
  var m = {};
  for (var i = 0; i < count; i++) {
    var o = item(i), k = key(o);
    (m[k] || (m[k] = [])).push(o);
  }
  return m;
}

var ATTRS, KEYS, KEYITEMS, INDEXES, INDEXITEMS, ENTITIES;
function readModel() {
  ATTRS = groupBy(Model.CountAttributes, function (i) { return Model.Attributes(i); }, function (o) { return o.EntityId; });
  KEYS = groupBy(Model.CountAlterKeys, function (i) { return Model.AlterKeys(i); }, function (o) { return o.EntityId; });
  KEYITEMS = groupBy(Model.CountAlterKeyItems, function (i) { return Model.AlterKeyItems(i); }, function (o) { return o.AlterKeyId; });
  INDEXES = groupBy(Model.CountIndexes, function (i) { return Model.Indexes(i); }, function (o) { return o.EntityId; });
  INDEXITEMS = groupBy(Model.CountIndexItems, function (i) { return Model.IndexItems(i); }, function (o) { return o.IndexId; });
  ENTITIES = {};
  for (var i = 0; i < Model.CountEntities; i++) { var e = Model.Entities(i); ENTITIES[e.ID] = e; }
}
function list(m, id) { return m[id] || []; }
function names(items) { var s = []; for (var i = 0; i < items.length; i++) s.push(items[i].Name); return s.join(", "); }

function action(code) { return ACTIONS[code] || String(code); }
function yes(b) { return b ? "ano" : ""; }

function entityName(id) {
  var e = ENTITIES[id];
  return e.Name + " (" + e.TableName + ")";
}

function heading(text, bookmark) {
  var t = T(text);
  if (bookmark) { Rtf.DefineBookmark(bookmark, t); t = Rtf.SetBookmark(bookmark); }
  Rtf.Writeln("H2", t);
}

function table(head, rows, weights) {
  var t = Rtf.DefineTable(true, false);
  for (var c = 0; c < weights.length; c++) t.DefineColumn(weights[c]);
  for (c = 0; c < head.length; c++) t.DefineCell(0, c, T(head[c]));
  // The body's cells are escaped here rather than through T: a table of a
  // large model has tens of thousands of them.
  var escaped = ESCAPED;
  for (var r = 0; r < rows.length; r++) {
    var row = rows[r];
    for (c = 0; c < row.length; c++) {
      var s = row[c];
      if (typeof s != "string") s = String(s);
      var e = escaped[s];
      if (e === undefined) escaped[s] = e = TxtToRtf(s);
      t.DefineCell(r + 1, c, e);
    }
  }
  if (rows.length > 0) t.Draw();
  Rtf.Writeln("Default", "");
}

function attributesOf(e) {
  var rows = [];
  var attrs = list(ATTRS, e.ID);
  for (var i = 0; i < attrs.length; i++) {
    var a = attrs[i];
    var pk = a.PK, key = (pk ? "PK" : "") + (a.FK ? (pk ? ", FK" : "FK") : "");
    rows.push([a.ColName, a.Name, a.SQLDataType, key, a.NotNull ? "NOT NULL" : "NULL", a.Default, a.Description]);
  }
  return rows;
}

function keysOf(e) {
  var rows = [];
  var keys = list(KEYS, e.ID);
  for (var i = 0; i < keys.length; i++) {
    var k = keys[i];
    rows.push([k.AlterKeyName || k.Name, names(list(KEYITEMS, k.ID)), k.Description]);
  }
  return rows;
}

function indexesOf(e) {
  var rows = [];
  var indexes = list(INDEXES, e.ID);
  for (var i = 0; i < indexes.length; i++) {
    var x = indexes[i];
    rows.push([x.Name, x.ExprType ? x.Expression : names(list(INDEXITEMS, x.ID)), yes(x.Unique), x.Filter, x.Description]);
  }
  return rows;
}

function triggersOf(e) {
  var rows = [];
  for (var i = 0; i < e.CountTriggers; i++) {
    var g = e.Triggers(i);
    rows.push([g.Name, g.Enabled ? "ano" : "ne", g.Source]);
  }
  return rows;
}

function Main() {
  Rtf.CodePage = "1250";
  Rtf.LanguageId = "1029";
  Rtf.CharacterSet = "238";
  Rtf.New();
  readModel();
  Rtf.DefineStyle("H1", "\\pard\\sb240\\sa120\\keepn\\b\\fs36 ", "\\b0\\par");
  Rtf.DefineStyle("H2", "\\pard\\sb240\\sa60\\keepn\\b\\fs28 ", "\\b0\\par");
  Rtf.DefineStyle("H3", "\\pard\\sb120\\sa60\\keepn\\b\\fs22 ", "\\b0\\par");
  Rtf.Writeln("H1", T(Rtf.Title || "Datový model"));
  Rtf.Writeln("Default", T("Entit: " + Model.CountEntities + ", relací: " + Model.CountRelations));

  var i, toc = [];
  Rtf.Writeln("H2", T("Obsah"));
  for (i = 0; i < Model.CountEntities; i++) {
    var e = Model.Entities(i), mark = "E" + e.ID;
    Rtf.DefineBookmark(mark, T(e.Name + " (" + e.TableName + ")"));
    Rtf.Writeln("Default", Rtf.CallBookmark(mark));
  }

  for (i = 0; i < Model.CountEntities; i++) {
    e = Model.Entities(i);
    Rtf.Writeln("H2", Rtf.SetBookmark("E" + e.ID));
    if (e.Description) Rtf.Writeln("Default", T(e.Description));
    Rtf.Writeln("H3", T("Sloupce"));
    table(["Sloupec", "Atribut", "Typ", "Klíč", "Null", "Výchozí hodnota", "Popis"], attributesOf(e), [4, 4, 3, 2, 2, 3, 5]);
    var keys = keysOf(e);
    if (keys.length) { Rtf.Writeln("H3", T("Alternativní klíče")); table(["Klíč", "Sloupce", "Popis"], keys, [2, 3, 3]); }
    var idx = indexesOf(e);
    if (idx.length) { Rtf.Writeln("H3", T("Indexy")); table(["Index", "Sloupce", "Unikátní", "Podmínka", "Popis"], idx, [3, 4, 1, 2, 3]); }
    var trg = triggersOf(e);
    if (trg.length) { Rtf.Writeln("H3", T("Triggery")); table(["Trigger", "Povolen", "Kód"], trg, [2, 1, 6]); }
  }

  var rel = [];
  for (i = 0; i < Model.CountRelations; i++) {
    var r = Model.Relations(i);
    rel.push([r.Name, entityName(r.ParentEntityId), entityName(r.ChildEntityId), action(r.ParentUpdateIntegrity),
              action(r.ParentDeleteIntegrity), r.Description]);
  }
  if (rel.length) {
    Rtf.Writeln("H2", T("Relace"));
    table(["Relace", "Rodič", "Potomek", "Při změně", "Při mazání", "Popis"], rel, [3, 3, 3, 2, 2, 3]);
  }

  var dom = [];
  for (i = 0; i < Model.CountDictTypes; i++) {
    var d = Model.DictTypes(i);
    dom.push([d.Name, d.SQLDataType, d.Default, d.Check, d.Description]);
  }
  if (dom.length) {
    Rtf.Writeln("H2", T("Doménové typy"));
    table(["Typ", "Datový typ", "Výchozí hodnota", "Kontrola", "Popis"], dom, [3, 3, 2, 3, 3]);
  }
  var kinds = [["Pohledy", "Pohled", Model.CountViews, function (i) { return Model.Views(i); }],
               ["Procedury", "Procedura", Model.CountProcedures, function (i) { return Model.Procedures(i); }]];
  for (var k = 0; k < kinds.length; k++) {
    var code = [];
    for (i = 0; i < kinds[k][2]; i++) {
      var v = kinds[k][3](i);
      code.push([v.Name, v.Enabled ? "ano" : "ne", v.Source]);
    }
    if (code.length) {
      Rtf.Writeln("H2", T(kinds[k][0]));
      table([kinds[k][1], "Generovat", "Kód"], code, [2, 1, 6]);
    }
  }
  Rtf.Close();
  TextStream.Text = Rtf.Text;
  TextStream.SaveToFile(TextStream.FileName);
}
