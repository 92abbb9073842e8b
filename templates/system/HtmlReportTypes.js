// @caption Typy HTML reportu
// @language JScript
// @category 5
// @event 2
// @description Definuje typy HTML reportu, ze kterých uživatel vybírá v dialogu.
function Main() {
  var t = HTML.DefineReportTemplate("Std");
  t.Caption = "Standardní report se styly";
  t.CSS = true;
  t.PreviewId = "Std";
  t = HTML.DefineReportTemplate("Plain");
  t.Caption = "Report bez stylů";
  t.CSS = false;
  t.PreviewId = "Std";
}
