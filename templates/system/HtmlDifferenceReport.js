// @caption Rozdílový report HTML
// @language JScript
// @category 8
// @description Rozdíly mezi starou a novou verzí modelu: přidané, ubrané a změněné doménové typy, tabulky se sloupci, indexy a alternativními klíči, relace, triggery, procedury, pohledy a textové objekty, u změněných starý a nový stav.
// Every model text goes through TxtToHtml, so that nothing a model holds
// changes the structure of the page.
var STATES = ["", "Přidáno", "Ubráno", "Změněno"];

function H(s) { return TxtToHtml(s == null ? "" : String(s)); }

// What one object of a kind looks like, a short text per side.
function attributeText(a) {
  return a.ColName + " " + a.SQLDataType + (a.NotNull ? " NOT NULL" : " NULL") + (a.Default ? " DEFAULT " + a.Default : "") +
         (a.PK ? " (PK)" : "");
}
function dictText(d) { return d.Name + " " + d.SQLDataType + (d.Default ? " DEFAULT " + d.Default : "") + (d.Check ? " CHECK " + d.Check : ""); }
function entityText(e) { return e.Name + " (" + e.TableName + ")"; }
function nameText(o) { return o.Name; }
function codeText(o) { return o.Name + "\n" + o.Source; }

// The changed members of one of Changes' lists, as table rows.
function rows(count, item, describe) {
  var out = [];
  for (var i = 0; i < count; i++) {
    var c = item(i);
    if (!c.Changed) continue;
    out.push([H(c.Name), H(STATES[c.ChangeType]), c.OldObject ? H(describe(c.OldObject)) : "&nbsp;",
              c.NewObject ? H(describe(c.NewObject)) : "&nbsp;"]);
  }
  return out;
}

function table(page, head, body) {
  if (body.length == 0) return;
  var t = page.DefineTable(true, false);
  var weights = [20, 10, 35, 35];
  for (var c = 0; c < weights.length; c++) t.DefineColumn(weights[c]);
  for (c = 0; c < head.length; c++) t.DefineCell(0, c, H(head[c]));
  for (var r = 0; r < body.length; r++)
    for (c = 0; c < body[r].length; c++) t.DefineCell(r + 1, c, body[r][c] === "" ? "&nbsp;" : body[r][c]);
  t.Draw();
}

function section(page, title, count, item, describe) {
  var body = rows(count, item, describe);
  if (body.length == 0) return 0;
  page.Write("<h2>" + H(title) + "</h2>");
  table(page, ["Název", "Změna", "Starý stav", "Nový stav"], body);
  return body.length;
}

function Main() {
  HTML.CharacterSet = "windows-1250";
  HTML.New();
  HTML.Title = H("Rozdíly verzí modelu");
  var page = HTML.DefinePage("Rozdíly");
  page.FileName = HTML.FileName;
  page.Write("<body>");
  page.Write("<h1>" + H("Rozdíly verzí modelu " + NewModel.ModelName) + "</h1>");
  var n = 0;
  n += section(page, "Doménové typy", Changes.CountChangedDictTypes, function (i) { return Changes.ChangedDictTypes(i); }, dictText);
  n += section(page, "Tabulky", Changes.CountChangedEntities, function (i) { return Changes.ChangedEntities(i); }, entityText);
  for (var i = 0; i < Changes.CountChangedEntities; i++) {
    var e = Changes.ChangedEntities(i);
    if (!e.Changed || e.ChangeType != 3) continue;
    page.Write("<h3>" + H("Tabulka " + e.Name) + "</h3>");
    section(page, "Sloupce", e.CountChangedAttributes, function (j) { return e.ChangedAttributes(j); }, attributeText);
    section(page, "Indexy", e.CountChangedIndexes, function (j) { return e.ChangedIndexes(j); }, nameText);
    section(page, "Alternativní klíče", e.CountChangedAlterKeys, function (j) { return e.ChangedAlterKeys(j); }, nameText);
  }
  n += section(page, "Relace", Changes.CountChangedRelations, function (i) { return Changes.ChangedRelations(i); }, nameText);
  n += section(page, "Triggery", Changes.CountChangedTriggers, function (i) { return Changes.ChangedTriggers(i); }, codeText);
  n += section(page, "Procedury", Changes.CountChangedProcedures, function (i) { return Changes.ChangedProcedures(i); }, codeText);
  n += section(page, "Pohledy", Changes.CountChangedViews, function (i) { return Changes.ChangedViews(i); }, codeText);
  n += section(page, "Textové objekty", Changes.CountChangedTextObjects, function (i) { return Changes.ChangedTextObjects(i); }, codeText);
  if (n == 0) page.Write("<p>" + H("Verze se neliší.") + "</p>");
  page.Write("</body></html>");
  HTML.Close();
  for (var p = 0; p < HTML.CountPages; p++) {
    var pg = HTML.Pages(p);
    TextStream.Text = pg.Text;
    TextStream.SaveToFile(HTML.Path + (p == 0 ? HTML.FileName : pg.FileName) + HTML.FileExtension);
    for (var f = 0; f < pg.CountFrames; f++) {
      TextStream.Text = pg.FrameText(f);
      TextStream.SaveToFile(pg.FrameName(f));
    }
  }
}
