function Main() {
  for (var i = 0; i < Model.CountRelations; i++) {
    var r = Model.Relations(i);
    Log.Write(r.Name);
  }
  for (var i = 0; i < Model.CountIndexes; i++) Model.Indexes(i).Name = Model.Indexes(i).Name + "_x";
  Variables.Clear();
}
