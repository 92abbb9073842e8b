// @caption Report HTML
// @language JScript
// @category 3
// @description Entity se sloupci, klíči, indexy a triggery, relace s akcemi, doménové typy, pohledy a procedury modelu na stránkách HTML.
// Every model text goes through TxtToHtml, so that nothing a model holds
// changes the structure of a page.
var ACTIONS = ["žádná", "SET NULL", "RESTRICT", "CASCADE", "SET DEFAULT"];

// A text is escaped once: names, types and the key and null words repeat
// in every table, and each escape is a call into the program.
// (A missing entry is told by "void 0": the name "undefined" is a global
// variable, looked up on every use.)
var ESCAPED = Object.create(null);
function H(s) {
  if (typeof s != "string") s = String(s);
  var r = ESCAPED[s];
  if (r === void 0) ESCAPED[s] = r = TxtToHtml(s);
  return r;
}
// The model's objects grouped by their owner, read once: asking an entity
// for its n-th attribute walks the model's whole list every time.  The
// loops are written out with the model's list members read once into local
// variables: a global name is looked up on every use, and reading a member
// of a program object is a call into the program.
//
// Each entity is read once, with its ID, name and "name (table)" title:
// the bookmarks, the entity's section and the relations all name it.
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
    var e = entity(i), id = e.ID, name = e.Name;
    ENTITY_LIST.push({ entity: e, id: id, name: name });
    TITLES[id] = name + " (" + e.TableName + ")";
  }
}
function list(m, id) { return m[id] || []; }
function names(items) { var s = []; for (var i = 0; i < items.length; i++) s.push(items[i].Name); return s.join(", "); }

function action(code) { return ACTIONS[code] || String(code); }

// A link to the entity's section on the body of the page "target" names.
function entityLink(target, id) {
  return '<a href="' + target + "#E" + id + '">' + H(TITLES[id]) + "</a>";
}

// A table of model texts, escaped here, except in the columns "html" marks,
// whose texts are HTML already.  The body's cells are escaped in the
// table's own loop rather than through H: a table of a large model has tens
// of thousands of them.  The last column holds each row's own text (a
// description, code): escaped without being kept, as no other cell repeats
// it.
//
// A page's tables are drawn one after another through one table object,
// emptied by Close before the next: its members are looked up once a page
// rather than once a table.
var TABLE_PAGE = null, TABLE;
function table(page, head, rows, weights, html) {
  if (rows.length == 0) return;
  if (page !== TABLE_PAGE) {
    var t = page.DefineTable(true, false);
    TABLE = { close: t.Close, column: t.DefineColumn, cell: t.DefineCell, draw: t.Draw };
    TABLE_PAGE = page;
  } else {
    TABLE.close();
  }
  var column = TABLE.column, cell = TABLE.cell;
  for (var c = 0; c < weights.length; c++) column(weights[c]);
  var escaped = ESCAPED, columns = head.length, last = columns - 1, s, e;
  for (c = 0; c < columns; c++) {
    s = head[c];
    e = escaped[s];
    if (e === void 0) escaped[s] = e = TxtToHtml(s);
    cell(0, c, e);
  }
  var plain = [];
  for (c = 0; c < columns; c++) plain.push(!(html && html[c]));
  for (var r = 0; r < rows.length; r++) {
    var row = rows[r];
    for (c = 0; c < row.length; c++) {
      s = row[c];
      if (plain[c]) {
        if (typeof s != "string") s = String(s);
        if (c == last) {
          if (s !== "") s = TxtToHtml(s);
        } else {
          e = escaped[s];
          if (e === void 0) escaped[s] = e = TxtToHtml(s);
          s = e;
        }
      }
      cell(r + 1, c, s === "" ? "&nbsp;" : s);
    }
  }
  TABLE.draw();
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

// One picture of the submodel at the size of its used area, with a map
// whose areas lead to the entities' sections.  The members the map reads
// for every entity are read once.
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
  var title = view ? view.Name : "Diagram", write = page.Write;
  write("<h2>" + H(title) + "</h2>");
  write('<p><img src="' + H(file) + '" width="' + ExportImage.Width + '" height="' + ExportImage.Height +
        '" alt="' + H(title) + '" usemap="#S' + id + '"></p>');
  write('<map name="S' + id + '" id="S' + id + '">');
  var count = view ? view.CountEntities : Model.CountEntities;
  var entityAt = view ? view.Entities : Model.Entities;
  // Where the last picture put an entity: on the entity in the main
  // submodel, on its placement in any other.
  var shapeAt = id != 0 ? Model.GetEntityShape : null;
  for (var i = 0; i < count; i++) {
    var e = entityAt(i), entityId = e.ID;
    var s = shapeAt ? shapeAt(id, entityId) : e;
    if (!s || s.Width <= 0 || s.Height <= 0) continue;
    write('<area shape="rect" coords="' + s.Left + "," + s.Top + "," + s.Right + "," + s.Bottom +
          '" href="#E' + entityId + '" alt="' + H(e.Name) + '">');
  }
  write("</map>");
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

var CODE_COLUMN = [false, false, true];

function entitiesPage(page) {
  startBody(page, "Entity");
  pictures(page);
  var write = page.Write, setBookmark = page.SetBookmark;
  for (var i = 0; i < ENTITY_LIST.length; i++) {
    var e = ENTITY_LIST[i].entity, id = ENTITY_LIST[i].id, description = e.Description;
    write("<h2>" + setBookmark("E" + id) + H(TITLES[id]) + "</h2>");
    if (description) write("<p>" + TxtToHtml(description) + "</p>");
    var rows = [];
    var attrs = list(ATTRS, id);
    for (var j = 0; j < attrs.length; j++) {
      var a = attrs[j];
      var pk = a.PK, key = (pk ? "PK" : "") + (a.FK ? (pk ? ", FK" : "FK") : "");
      rows.push([a.ColName, a.Name, a.SQLDataType, key, a.NotNull ? "NOT NULL" : "NULL", a.Default, a.Description]);
    }
    write("<h3>Sloupce</h3>");
    table(page, ["Sloupec", "Atribut", "Typ", "Klíč", "Null", "Výchozí hodnota", "Popis"], rows, [15, 15, 12, 6, 8, 14, 30]);
    rows = [];
    var keys = list(KEYS, id);
    for (j = 0; j < keys.length; j++) {
      var k = keys[j];
      rows.push([k.AlterKeyName || k.Name, names(list(KEYITEMS, k.ID)), k.Description]);
    }
    if (rows.length) { write("<h3>Alternativní klíče</h3>"); table(page, ["Klíč", "Sloupce", "Popis"], rows, [30, 40, 30]); }
    rows = [];
    var indexes = list(INDEXES, id);
    for (j = 0; j < indexes.length; j++) {
      var x = indexes[j];
      rows.push([x.Name, x.ExprType ? x.Expression : names(list(INDEXITEMS, x.ID)), x.Unique ? "ano" : "", x.Filter, x.Description]);
    }
    if (rows.length) { write("<h3>Indexy</h3>"); table(page, ["Index", "Sloupce", "Unikátní", "Podmínka", "Popis"], rows, [20, 30, 10, 20, 20]); }
    rows = [];
    var triggers = e.CountTriggers;
    for (j = 0; j < triggers; j++) {
      var g = e.Triggers(j);
      rows.push([g.Name, g.Enabled ? "ano" : "ne", "<code>" + H(g.Source) + "</code>"]);
    }
    if (rows.length) { write("<h3>Triggery</h3>"); table(page, ["Trigger", "Povolen", "Kód"], rows, [20, 10, 70], CODE_COLUMN); }
  }
  write("</body></html>");
}

function relationsPage(page, entities) {
  startBody(page, "Relace");
  var rows = [], target = entities.FileName + "B" + HTML.FileExtension;
  var count = Model.CountRelations, relation = Model.Relations;
  for (var i = 0; i < count; i++) {
    var r = relation(i);
    rows.push([r.Name, entityLink(target, r.ParentEntityId), entityLink(target, r.ChildEntityId),
               action(r.ParentUpdateIntegrity), action(r.ParentDeleteIntegrity), r.Description]);
  }
  table(page, ["Relace", "Rodič", "Potomek", "Při změně", "Při mazání", "Popis"], rows, [16, 20, 20, 12, 12, 20],
        [false, true, true]);
  page.Write("</body></html>");
}

function typesPage(page) {
  startBody(page, "Doménové typy");
  var rows = [], count = Model.CountDictTypes, dictType = Model.DictTypes;
  for (var i = 0; i < count; i++) {
    var d = dictType(i);
    rows.push([d.Name, d.SQLDataType, d.Default, d.Check, d.Description]);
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
      rows.push([v.Name, v.Enabled ? "ano" : "ne", "<code>" + H(v.Source) + "</code>"]);
    }
    if (rows.length) {
      page.Write("<h2>" + H(kinds[k][0]) + "</h2>");
      table(page, [kinds[k][1], "Generovat", "Kód"], rows, [20, 10, 70], CODE_COLUMN);
    }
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
  var defineBookmark = entities.DefineBookmark;
  for (var i = 0; i < ENTITY_LIST.length; i++) defineBookmark("E" + ENTITY_LIST[i].id, H(ENTITY_LIST[i].name));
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
