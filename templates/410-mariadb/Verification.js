// caption: Kontrola názvů (MariaDB)
// category: 7
// language: csy
// What the built-in verification does not check (it already compares the
// names with the definition's keywords): the length of table, column and
// index names against what MariaDB takes, and names that work only when
// quoted everywhere because of their characters.  A name too long is an
// error, a name that needs quotes a warning.
//
// Keys over long texts: the server keys a TEXT, BLOB or JSON column only by
// its first characters, and a script without their number fails (primary
// key: MariaDB and MySQL alike; plain index: MySQL fails, MariaDB cuts the
// key to a length of its own that the model does not know), so such a
// column is named here before generation.  A unique key over one is a
// warning: MariaDB keeps it unique by a hash, MySQL 8 refuses it.
var MaxNameLength = 64;  // the longest identifier the server takes
var PlainName = /^[A-Za-z_][A-Za-z0-9_$]*$/;
var LongType = /^\s*((tiny|medium|long)?(text|blob)|json)\b/i;

function CheckName(kind, name, where) {
    if (name.length == 0)
        return;
    if (MaxNameLength > 0 && name.length > MaxNameLength)
        Verify.AddError(kind + ' "' + name + '"' + where + ' má ' + name.length + ' znaků, ' +
                        'server jich dovolí nejvýše ' + MaxNameLength);
    if (!PlainName.test(name))
        Verify.AddWarning(kind + ' "' + name + '"' + where + ' obsahuje znaky, kvůli kterým se musí vždy psát v uvozovkách');
}

function Blank(text) { return !/\S/.test(String(text)); }

// The type the column is generated with: its own or its dictionary type's
// user data type, else the definition's type.
function TypeText(a) {
    var user = a.UserDataType;
    if (a.DictTypeId > 0) {
        var dict = Model.GetDictType(a.DictTypeId);
        user = dict ? dict.UserDataType : "";
    }
    return Blank(user) ? String(a.SQLDataType) : String(user);
}

function Where(a) {
    var e = Model.GetEntity(a.EntityId);
    return '"' + a.ColName + '"' + (e ? ' v tabulce "' + e.TableName + '"' : '');
}

// The prefix length a primary-key column is keyed by; an error for a value
// that is no length.
function Prefix(a) {
    var text = String(a.GetUserVariable("PrefixLength")).replace(/^\s+|\s+$/g, "");
    if (text != "" && !/^[1-9][0-9]*$/.test(text))
        Verify.AddError('Sloupec ' + Where(a) + ' má v proměnné PrefixLength "' + text + '", což není délka prefixu');
    return text;
}

function CheckLongKeys() {
    var keyed = {};  // attribute IDs in a unique key, each named once
    function unique(a, what) {
        if (keyed[a.ID] || !LongType.test(TypeText(a)))
            return;
        keyed[a.ID] = true;
        Verify.AddWarning(what + ' nad sloupcem ' + Where(a) + ' typu ' + TypeText(a) +
                          ': MariaDB unikátnost hlídá hashem, MySQL 8 takový klíč bez délky prefixu odmítne');
    }
    for (var i = 0; i < Model.CountAttributes; i++) {
        var a = Model.Attributes(i);
        var prefix = a.PK ? Prefix(a) : "";
        if (a.PK && prefix == "" && LongType.test(TypeText(a)))
            Verify.AddError('Sloupec ' + Where(a) + ' typu ' + TypeText(a) + ' je v primárním klíči bez délky prefixu: ' +
                            'server ho odmítne (délku zadejte v proměnné PrefixLength sloupce)');
        if (a.Unique && Blank(a.GetUserVariable("PrefixLength")))
            unique(a, 'Unikátní sloupec');
    }
    for (var k = 0; k < Model.CountAlterKeys; k++) {
        var key = Model.AlterKeys(k);
        for (var j = 0; j < key.CountAlterKeyItems; j++)
            unique(Model.GetAttribute(key.AlterKeyItems(j).AttributeId), 'Alternativní klíč "' + key.Name + '"');
    }
    // A full-text or spatial index takes whole columns; an index written as
    // its list of key parts says its lengths itself.
    var special = /^\s*(FULLTEXT|SPATIAL)(\s|$)/i;
    for (var x = 0; x < Model.CountIndexes; x++) {
        var index = Model.Indexes(x);
        if (index.ExprType || special.test(index.Storage))
            continue;
        for (var n = 0; n < index.CountIndexItems; n++) {
            var c = Model.GetAttribute(index.IndexItems(n).AttributeId);
            if (!c || !LongType.test(TypeText(c)))
                continue;
            if (index.Unique)
                unique(c, 'Unikátní index "' + index.Name + '"');
            else
                Verify.AddError('Index "' + index.Name + '": sloupec ' + Where(c) + ' typu ' + TypeText(c) +
                                ' nejde indexovat celý; zapište index jako seznam částí klíče s délkou prefixu, ' +
                                'například `' + c.ColName + '`(100)');
        }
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
    CheckLongKeys();
}
