// caption: Kontrola názvů (SQLite)
// category: 7
// language: csy
// What the built-in verification does not check (it already compares the
// names with the definition's keywords): the length of table, column and
// index names against what SQLite takes, and names that work only when
// quoted everywhere because of their characters.  A name too long is an
// error, a name that needs quotes a warning.
//
// AUTOINCREMENT: SQLite numbers a column so only when it is the table's
// whole primary key (INTEGER PRIMARY KEY AUTOINCREMENT); a column of the
// numbered type elsewhere would silently lose its numbering.
var MaxNameLength = 0;  // the server sets no length limit on identifiers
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

function TypeName(a) {
    var id = a.DataTypeId;
    if (a.DictTypeId > 0) {
        var dict = Model.GetDictType(a.DictTypeId);
        id = dict ? dict.DataTypeId : 0;
    }
    var type = id > 0 ? Model.GetDataType(id) : null;
    return type ? String(type.Name) : "";
}

function CheckNumbering() {
    var keys = {};  // entity ID -> number of its primary-key columns
    for (var i = 0; i < Model.CountAttributes; i++) {
        var a = Model.Attributes(i);
        if (a.PK)
            keys[a.EntityId] = (keys[a.EntityId] || 0) + 1;
    }
    for (var i = 0; i < Model.CountAttributes; i++) {
        var a = Model.Attributes(i);
        if (!/autoincrement/i.test(TypeName(a)) || (a.PK && keys[a.EntityId] == 1))
            continue;
        var e = Model.GetEntity(a.EntityId);
        Verify.AddError('Sloupec "' + a.ColName + '"' + (e ? ' v tabulce "' + e.TableName + '"' : '') +
                        ' je typu ' + TypeName(a) + ', ale není celým primárním klíčem tabulky: ' +
                        'SQLite takový sloupec nečísluje');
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
    CheckNumbering();
}
