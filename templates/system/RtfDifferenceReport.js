// @caption Rozdílový report RTF
// @language JScript
// @category 9
// @description Rozdíly mezi starou a novou verzí modelu: přidané, ubrané a změněné doménové typy, tabulky se sloupci, indexy a alternativními klíči, relace, triggery, procedury, pohledy a textové objekty, u změněných starý a nový stav.
// Every model text goes through TxtToRtf, so that nothing a model holds
// changes the structure of the document.
var STATES = ["", "Přidáno", "Ubráno", "Změněno"];

function T(s) { return TxtToRtf(s == null ? "" : String(s)); }

function attributeText(a) {
  return a.ColName + " " + a.SQLDataType + (a.NotNull ? " NOT NULL" : " NULL") + (a.Default ? " DEFAULT " + a.Default : "") +
         (a.PK ? " (PK)" : "");
}
function dictText(d) { return d.Name + " " + d.SQLDataType + (d.Default ? " DEFAULT " + d.Default : "") + (d.Check ? " CHECK " + d.Check : ""); }
function entityText(e) { return e.Name + " (" + e.TableName + ")"; }
function nameText(o) { return o.Name; }
function codeText(o) { return o.Name + "\n" + o.Source; }

function rows(count, item, describe) {
  var out = [];
  for (var i = 0; i < count; i++) {
    var c = item(i);
    if (!c.Changed) continue;
    out.push([c.Name, STATES[c.ChangeType], c.OldObject ? describe(c.OldObject) : "", c.NewObject ? describe(c.NewObject) : ""]);
  }
  return out;
}

function section(style, title, count, item, describe) {
  var body = rows(count, item, describe);
  if (body.length == 0) return 0;
  Rtf.Writeln(style, T(title));
  var t = Rtf.DefineTable(true, false);
  var weights = [2, 1, 3, 3], head = ["Název", "Změna", "Starý stav", "Nový stav"];
  for (var c = 0; c < weights.length; c++) t.DefineColumn(weights[c]);
  for (c = 0; c < head.length; c++) t.DefineCell(0, c, T(head[c]));
  for (var r = 0; r < body.length; r++)
    for (c = 0; c < body[r].length; c++) t.DefineCell(r + 1, c, T(body[r][c]));
  t.Draw();
  Rtf.Writeln("Default", "");
  return body.length;
}

function Main() {
  Rtf.CodePage = "1250";
  Rtf.LanguageId = "1029";
  Rtf.CharacterSet = "238";
  Rtf.New();
  Rtf.DefineStyle("H1", "\\pard\\sb240\\sa120\\keepn\\b\\fs36 ", "\\b0\\par");
  Rtf.DefineStyle("H2", "\\pard\\sb240\\sa60\\keepn\\b\\fs28 ", "\\b0\\par");
  Rtf.DefineStyle("H3", "\\pard\\sb120\\sa60\\keepn\\b\\fs22 ", "\\b0\\par");
  Rtf.Writeln("H1", T("Rozdíly verzí modelu " + NewModel.ModelName));
  var n = 0;
  n += section("H2", "Doménové typy", Changes.CountChangedDictTypes, function (i) { return Changes.ChangedDictTypes(i); }, dictText);
  n += section("H2", "Tabulky", Changes.CountChangedEntities, function (i) { return Changes.ChangedEntities(i); }, entityText);
  for (var i = 0; i < Changes.CountChangedEntities; i++) {
    var e = Changes.ChangedEntities(i);
    if (!e.Changed || e.ChangeType != 3) continue;
    Rtf.Writeln("H2", T("Tabulka " + e.Name));
    section("H3", "Sloupce", e.CountChangedAttributes, function (j) { return e.ChangedAttributes(j); }, attributeText);
    section("H3", "Indexy", e.CountChangedIndexes, function (j) { return e.ChangedIndexes(j); }, nameText);
    section("H3", "Alternativní klíče", e.CountChangedAlterKeys, function (j) { return e.ChangedAlterKeys(j); }, nameText);
  }
  n += section("H2", "Relace", Changes.CountChangedRelations, function (i) { return Changes.ChangedRelations(i); }, nameText);
  n += section("H2", "Triggery", Changes.CountChangedTriggers, function (i) { return Changes.ChangedTriggers(i); }, codeText);
  n += section("H2", "Procedury", Changes.CountChangedProcedures, function (i) { return Changes.ChangedProcedures(i); }, codeText);
  n += section("H2", "Pohledy", Changes.CountChangedViews, function (i) { return Changes.ChangedViews(i); }, codeText);
  n += section("H2", "Textové objekty", Changes.CountChangedTextObjects, function (i) { return Changes.ChangedTextObjects(i); }, codeText);
  if (n == 0) Rtf.Writeln("Default", T("Verze se neliší."));
  Rtf.Close();
  TextStream.Text = Rtf.Text;
  TextStream.SaveToFile(TextStream.FileName);
}
