// @caption Report HTML
// @language JScript
// @category 3
// @description Entity se sloupci, klíči, indexy a triggery, relace s akcemi, doménové typy, pohledy a procedury modelu na stránkách HTML.
// Every model text goes through TxtToHtml, so that nothing a model holds
// changes the structure of a page.
var ACTIONS = ["žádná", "SET NULL", "RESTRICT", "CASCADE", "SET DEFAULT"];

// A text is escaped once: names, types and the key and null words repeat
// in every table, and each escape is a call into the program.
var ESCAPED = Object.create(null);
function H(s) {
  if (typeof s != "string") s = String(s);
  var r = ESCAPED[s];
  if (r === undefined) ESCAPED[s] = r = TxtToHtml(s);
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

function entityLink(page, id) {
  var e = ENTITIES[id];
  return '<a href="' + page.FileName + "B" + HTML.FileExtension + "#E" + e.ID + '">' + H(e.Name + " (" + e.TableName + ")") + "</a>";
}

// A table of texts already made HTML.
function table(page, head, rows, weights) {
  if (rows.length == 0) return;
  var t = page.DefineTable(true, false);
  for (var c = 0; c < weights.length; c++) t.DefineColumn(weights[c]);
  for (c = 0; c < head.length; c++) t.DefineCell(0, c, H(head[c]));
  for (var r = 0; r < rows.length; r++)
    for (c = 0; c < rows[r].length; c++) t.DefineCell(r + 1, c, rows[r][c] === "" ? "&nbsp;" : rows[r][c]);
  t.Draw();
}

function startBody(page, title) {
  page.Write('<body>');
  page.Write("<h1>" + H(title) + "</h1>");
}

// The submodels to picture.  A model whose script face cannot list them
// pictures the diagram its window shows.
function diagramViews() {
  var views = [], count;
  try { count = Model.CountSubmodels; } catch (x) { count = undefined; }
  if (typeof count != "number") return [null];
  for (var i = 0; i < count; i++) views.push(Model.Submodels(i));
  return views;
}

// Where the last picture put an entity: on the entity in the main
// submodel, on its placement in any other.
function shapeOf(view, e) {
  if (!view || view.ID == 0) return e;
  return Model.GetEntityShape(view.ID, e.ID);
}

// One picture of the submodel at the size of its used area, with a map
// whose areas lead to the entities' sections.
function picture(page, view) {
  var id = view ? view.ID : 0;
  // The window is switched only when it shows another submodel.
  if (view && Model.CurrentSubmodelId != id) Model.CurrentSubmodelId = id;
  var file = HTML.FileName + "_S" + id + ".png";
  ExportImage.ImageType = 2;
  ExportImage.Pages = false;
  ExportImage.PixelFormat = 4;
  ExportImage.ScalePercentage = 100;
  ExportImage.ScaleInPercentage = true;
  ExportImage.SaveToFile(HTML.Path + file);
  var title = view ? view.Name : "Diagram";
  page.Write("<h2>" + H(title) + "</h2>");
  page.Write('<p><img src="' + H(file) + '" width="' + ExportImage.Width + '" height="' + ExportImage.Height +
             '" alt="' + H(title) + '" usemap="#S' + id + '"></p>');
  page.Write('<map name="S' + id + '" id="S' + id + '">');
  var count = view ? view.CountEntities : Model.CountEntities;
  for (var i = 0; i < count; i++) {
    var e = view ? view.Entities(i) : Model.Entities(i);
    var s = shapeOf(view, e);
    if (!s || s.Width <= 0 || s.Height <= 0) continue;
    page.Write('<area shape="rect" coords="' + s.Left + "," + s.Top + "," + s.Right + "," + s.Bottom +
               '" href="#E' + e.ID + '" alt="' + H(e.Name) + '">');
  }
  page.Write("</map>");
}

function pictures(page) {
  if (typeof ExportImage == "undefined") {
    page.Write('<p class="placeholder">Obrázky diagramů nejsou k dispozici: model nemá otevřené okno s diagramem.</p>');
    return;
  }
  var views = diagramViews();
  var shown = views[0] ? Model.CurrentSubmodelId : 0;
  for (var i = 0; i < views.length; i++) picture(page, views[i]);
  if (views[0] && Model.CurrentSubmodelId != shown) Model.CurrentSubmodelId = shown;
}

function entitiesPage(page, entities) {
  startBody(page, "Entity");
  pictures(page);
  for (var i = 0; i < Model.CountEntities; i++) {
    var e = Model.Entities(i);
    page.Write("<h2>" + page.SetBookmark("E" + e.ID) + H(e.Name + " (" + e.TableName + ")") + "</h2>");
    if (e.Description) page.Write("<p>" + H(e.Description) + "</p>");
    var rows = [];
    var attrs = list(ATTRS, e.ID);
    for (var j = 0; j < attrs.length; j++) {
      var a = attrs[j];
      var pk = a.PK, key = (pk ? "PK" : "") + (a.FK ? (pk ? ", FK" : "FK") : "");
      rows.push([H(a.ColName), H(a.Name), H(a.SQLDataType), key, a.NotNull ? "NOT NULL" : "NULL", H(a.Default), H(a.Description)]);
    }
    page.Write("<h3>Sloupce</h3>");
    table(page, ["Sloupec", "Atribut", "Typ", "Klíč", "Null", "Výchozí hodnota", "Popis"], rows, [15, 15, 12, 6, 8, 14, 30]);
    rows = [];
    var keys = list(KEYS, e.ID);
    for (j = 0; j < keys.length; j++) {
      var k = keys[j];
      rows.push([H(k.AlterKeyName || k.Name), H(names(list(KEYITEMS, k.ID))), H(k.Description)]);
    }
    if (rows.length) { page.Write("<h3>Alternativní klíče</h3>"); table(page, ["Klíč", "Sloupce", "Popis"], rows, [30, 40, 30]); }
    rows = [];
    var indexes = list(INDEXES, e.ID);
    for (j = 0; j < indexes.length; j++) {
      var x = indexes[j];
      rows.push([H(x.Name), H(x.ExprType ? x.Expression : names(list(INDEXITEMS, x.ID))), x.Unique ? "ano" : "", H(x.Filter), H(x.Description)]);
    }
    if (rows.length) { page.Write("<h3>Indexy</h3>"); table(page, ["Index", "Sloupce", "Unikátní", "Podmínka", "Popis"], rows, [20, 30, 10, 20, 20]); }
    rows = [];
    for (j = 0; j < e.CountTriggers; j++) {
      var g = e.Triggers(j);
      rows.push([H(g.Name), g.Enabled ? "ano" : "ne", "<code>" + H(g.Source) + "</code>"]);
    }
    if (rows.length) { page.Write("<h3>Triggery</h3>"); table(page, ["Trigger", "Povolen", "Kód"], rows, [20, 10, 70]); }
  }
  page.Write("</body></html>");
}

function relationsPage(page, entities) {
  startBody(page, "Relace");
  var rows = [];
  for (var i = 0; i < Model.CountRelations; i++) {
    var r = Model.Relations(i);
    rows.push([H(r.Name), entityLink(entities, r.ParentEntityId), entityLink(entities, r.ChildEntityId),
               H(action(r.ParentUpdateIntegrity)), H(action(r.ParentDeleteIntegrity)), H(r.Description)]);
  }
  table(page, ["Relace", "Rodič", "Potomek", "Při změně", "Při mazání", "Popis"], rows, [16, 20, 20, 12, 12, 20]);
  page.Write("</body></html>");
}

function typesPage(page) {
  startBody(page, "Doménové typy");
  var rows = [];
  for (var i = 0; i < Model.CountDictTypes; i++) {
    var d = Model.DictTypes(i);
    rows.push([H(d.Name), H(d.SQLDataType), H(d.Default), H(d.Check), H(d.Description)]);
  }
  table(page, ["Typ", "Datový typ", "Výchozí hodnota", "Kontrola", "Popis"], rows, [20, 20, 15, 20, 25]);
  page.Write("</body></html>");
}

// Views and stored procedures of the model, with their code.
function codePage(page) {
  startBody(page, "Pohledy a procedury");
  var kinds = [["Pohledy", "Pohled", Model.CountViews, function (i) { return Model.Views(i); }],
               ["Procedury", "Procedura", Model.CountProcedures, function (i) { return Model.Procedures(i); }]];
  for (var k = 0; k < kinds.length; k++) {
    var rows = [];
    for (var i = 0; i < kinds[k][2]; i++) {
      var v = kinds[k][3](i);
      rows.push([H(v.Name), v.Enabled ? "ano" : "ne", "<code>" + H(v.Source) + "</code>"]);
    }
    if (rows.length) { page.Write("<h2>" + H(kinds[k][0]) + "</h2>"); table(page, [kinds[k][1], "Generovat", "Kód"], rows, [20, 10, 70]); }
  }
  if (Model.CountViews + Model.CountProcedures == 0) page.Write("<p>Model nemá pohledy ani procedury.</p>");
  page.Write("</body></html>");
}

function save(name, text) {
  TextStream.Text = text;
  TextStream.SaveToFile(name);
}

function Main() {
  HTML.CharacterSet = "windows-1250";
  HTML.New();
  readModel();
  HTML.Title = H("Datový model");
  var entities = HTML.DefinePage("Entity");
  entities.FileName = HTML.FileName;
  for (var i = 0; i < Model.CountEntities; i++) {
    var e = Model.Entities(i);
    entities.DefineBookmark("E" + e.ID, H(e.Name));
  }
  var relations = HTML.DefinePage("Relace");
  relations.FileName = HTML.FileName + "_rel";
  var types = HTML.DefinePage("Doménové typy");
  types.MenuItem = "Typy";
  types.FileName = HTML.FileName + "_typy";
  var code = HTML.DefinePage("Pohledy a procedury");
  code.MenuItem = "Kód";
  code.FileName = HTML.FileName + "_kod";
  entitiesPage(entities);
  relationsPage(relations, entities);
  typesPage(types);
  codePage(code);
  HTML.Close();
  for (var p = 0; p < HTML.CountPages; p++) {
    var page = HTML.Pages(p);
    save(HTML.Path + (p == 0 ? HTML.FileName : page.FileName) + HTML.FileExtension, page.Text);
    for (var f = 0; f < page.CountFrames; f++) save(page.FrameName(f), page.FrameText(f));
  }
}
