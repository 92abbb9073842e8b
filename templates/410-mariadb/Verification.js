// caption: Kontrola názvů (MariaDB)
// category: 7
// language: csy
// What the built-in verification does not check (it already compares the
// names with the definition's keywords): the length of table, column and
// index names against what MariaDB takes, and names that work only when
// quoted everywhere because of their characters.  A name too long is an
// error, a name that needs quotes a warning.
var MaxNameLength = 64;  // the longest identifier the server takes
var PlainName = /^[A-Za-z_][A-Za-z0-9_$]*$/;

function CheckName(kind, name, where) {
    if (name.length == 0)
        return;
    if (MaxNameLength > 0 && name.length > MaxNameLength)
        Verify.AddError(kind + ' "' + name + '"' + where + ' má ' + name.length + ' znaků, ' +
                        'server jich dovolí nejvýše ' + MaxNameLength);
    if (!PlainName.test(name))
        Verify.AddWarning(kind + ' "' + name + '"' + where + ' obsahuje znaky, kvůli kterým se musí vždy psát v uvozovkách');
}

function Main() {
    if (Verify.BasicVerification)
        Verify.VerifyBasic();
    for (var i = 0; i < Model.CountEntities; i++)
        CheckName('Tabulka', Model.Entities(i).TableName, '');
    for (var i = 0; i < Model.CountAttributes; i++) {
        var a = Model.Attributes(i);
        var e = Model.GetEntity(a.EntityId);
        CheckName('Sloupec', a.ColName, e ? ' v tabulce "' + e.TableName + '"' : '');
    }
    for (var i = 0; i < Model.CountIndexes; i++)
        CheckName('Index', Model.Indexes(i).Name, '');
}
