// caption: Kontrola názvů (InterBase)
// category: 7
// language: csy
// What the built-in verification does not check (it already compares the
// names with the definition's keywords): the length of table, column and
// index names against what InterBase takes, and names it takes only in
// quotes, which dialect 1 cannot write at all.  A name too long is an
// error; a name that needs quotes is an error in dialect 1, a warning in
// dialect 3.
var MaxNameLength = 31;
var PlainName = /^[A-Za-z][A-Za-z0-9_$]*$/;

function CheckName(kind, name, where) {
    if (name.length == 0)
        return;
    if (name.length > MaxNameLength)
        Verify.AddError(kind + ' "' + name + '"' + where + ' má ' + name.length + ' znaků, ' +
                        'server jich dovolí nejvýše ' + MaxNameLength);
    if (!PlainName.test(name)) {
        var text = kind + ' "' + name + '"' + where + ' obsahuje znaky, kvůli kterým se musí psát v uvozovkách';
        if (Model.DatabaseId == 120)
            Verify.AddWarning(text);
        else
            Verify.AddError(text + ', a ty dialekt 1 nezná');
    }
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
