var o = { a: [1, 2.5, "x"], b: new Date(2020, 1, 2) };
function Sum(list) { var s = 0; for (var k in list) s += list[k]; return s; }
function Main() {
  var r = /ab+c/i.exec("xxABBBC");
  try { null.x; } catch (e) { Log.WriteLn(e.message); }
  Log.WriteLn(JSON.stringify(o) + Sum([1, 2, 3]) + r[0] + String.fromCharCode(269));
  return Scripting.TimeLimit;
}
