// caption: Kontrola názvů (obecné SQL)
// category: 7
// language: csy
// What the built-in verification does not check (it already compares the
// names with the definition's keywords): names longer than the definition
// allows, and names that work only when quoted everywhere because of their
// characters.  A name too long is an error, a name that needs quotes a
// warning.
var PlainName = /^[A-Za-z_][A-Za-z0-9_]*$/;

function CheckName(kind, name, where, max) {
    if (name.length == 0)
        return;
    if (name.length > max)
        Verify.AddError(kind + ' "' + name + '"' + where + ' má ' + name.length + ' znaků, ' +
                        'databáze jich dovolí nejvýše ' + max);
    if (!PlainName.test(name))
        Verify.AddWarning(kind + ' "' + name + '"' + where + ' obsahuje znaky, kvůli kterým se musí vždy psát v uvozovkách');
}

function Main() {
    if (Verify.BasicVerification)
        Verify.VerifyBasic();
    // Paradox keeps a field name in 25 characters.
    var columns = Model.DatabaseId == 1 ? 25 : 128;
    var tables = Model.DatabaseId == 1 ? 64 : 128;
    for (var i = 0; i < Model.CountEntities; i++)
        CheckName('Tabulka', Model.Entities(i).TableName, '', tables);
    for (var i = 0; i < Model.CountAttributes; i++) {
        var a = Model.Attributes(i);
        var e = Model.GetEntity(a.EntityId);
        CheckName('Sloupec', a.ColName, e ? ' v tabulce "' + e.TableName + '"' : '', columns);
    }
    for (var i = 0; i < Model.CountIndexes; i++)
        CheckName('Index', Model.Indexes(i).Name, '', tables);
}
