// Lists the entities of the model with their attributes.
function Main() {
  var n = Model.CountEntities;
  for (var i = 0; i < n; i++) {
    var e = Model.Entities(i);
    Log.WriteLn(e.Name + " " + e.ID);
    Variables.Add("last", e.Name);
  }
  for (var j = 0; j < Model.CountAttributes; j++)
    Log.WriteLn(Model.Attributes(j).Name);
  return Model.GetEntity(1);
}
