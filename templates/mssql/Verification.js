// caption: Kontrola názvů (MS SQL Server)
// category: 7
// language: csy
// What the built-in verification does not check (it already compares the
// names with the definition's keywords): the length of table, column and
// index names against what the server version takes (30 characters in
// 6.5, 128 later), and names that work only in brackets because of their
// characters.  A name too long is an error, a name that needs brackets a
// warning.
var PlainName = /^[A-Za-z_@#][A-Za-z0-9_@#$]*$/;

function CheckName(kind, name, where, max) {
    if (name.length == 0)
        return;
    if (name.length > max)
        Verify.AddError(kind + ' "' + name + '"' + where + ' má ' + name.length + ' znaků, ' +
                        'server jich dovolí nejvýše ' + max);
    if (!PlainName.test(name))
        Verify.AddWarning(kind + ' "' + name + '"' + where + ' obsahuje znaky, kvůli kterým se musí vždy psát v hranatých závorkách');
}

function Main() {
    if (Verify.BasicVerification)
        Verify.VerifyBasic();
    var max = Model.DatabaseId == 170 ? 30 : 128;
    for (var i = 0; i < Model.CountEntities; i++)
        CheckName('Tabulka', Model.Entities(i).TableName, '', max);
    for (var i = 0; i < Model.CountAttributes; i++) {
        var a = Model.Attributes(i);
        var e = Model.GetEntity(a.EntityId);
        CheckName('Sloupec', a.ColName, e ? ' v tabulce "' + e.TableName + '"' : '', max);
    }
    for (var i = 0; i < Model.CountIndexes; i++)
        CheckName('Index', Model.Indexes(i).Name, '', max);
}
