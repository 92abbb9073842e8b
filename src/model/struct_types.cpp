/*
 * Describes the data types of a definition and the dictionary types of a model to the field
 * tables, and works out type texts, size checks and mappings between types. A dictionary type
 * refers to its data type by ID and carries its own length and decimal, so SetDataType and
 * ConvertDataType set all three together. Mapping reads the same TRANSFORMTO text twice: TList_typ
 * picks the target type by code, and GetTransformSize takes the sizes given for that code. Lookups
 * by ID or code report a miss with nullptr or false, not with an exception.
 */
#include "struct_types.h"

#include "model/modelowner.h"
#include "model/struct_todo.h"
#include "model/tools.h"

#include <iterator>

namespace {

// Unchecked downcast for the script members below; it holds because they stand in the layout of
// TDictType and so receive objects of that class.
TDictType &Dict(TBase &b) { return static_cast<TDictType &>(b); }

// "NAME(length,decimal)" with the parts the type's flags ask for.
// Generation formats the type of every column: one text, grown once.
QString FormatType(const TDataType &t, const QString &name, qint32 length, qint32 decimal)
{
    // A type that takes no sizes is its bare name; length and decimal are ignored, whatever they
    // hold.
    if (!t.LLENGTH && !t.LDECIMAL)
        return name;
    QString text;
    // Room for the brackets, the comma and two numbers of usual length. It is no limit: a longer
    // text just makes the string grow.
    text.reserve(name.size() + 24);
    text += name;
    auto appendNumber = [&text](qint32 value) {
        // Twelve places are enough for the longest qint32, "-2147483648", which takes eleven. No
        // terminator is needed, as the append below passes the length.
        char16_t digits[12];
        char16_t *end = digits + std::size(digits);
        char16_t *p = end;
        // Widened to 64 bits before the sign is dropped, because -2147483648 has no positive
        // counterpart in 32 bits.
        qint64 rest = value;
        const bool negative = rest < 0;
        if (negative)
            rest = -rest;
        // Digits come out last first, so the buffer is filled from its end: 120 stores '0', '2',
        // '1' and p ends on the '1'. The test stands at the bottom so that 0 still gives one
        // digit.
        do {
            *--p = char16_t(u'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (negative)
            *--p = u'-';
        text.append(reinterpret_cast<const QChar *>(p), end - p);
    };
    // Both brackets depend on LLENGTH. With both flags set, NUMERIC with 10 and 2 becomes
    // "NUMERIC(10,2)"; with LLENGTH alone, CHAR with 20 becomes "CHAR(20)" and decimal is left
    // out.
    if (t.LLENGTH) {
        text += u'(';
        appendNumber(length);
    }
    if (t.LDECIMAL) {
        text += u',';
        appendNumber(decimal);
    }
    if (t.LLENGTH)
        text += u')';
    return text;
}

// The number in one part of a TRANSFORMTO entry, or -1 when the part is empty or no integer: " 10
// " gives 10, "" and "x" give -1. The -1 is how GetTransformSize says that no size was given.
int EntryNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : -1;
}

} // namespace

// ------------------------------------------------------------ data types

const TClassLayout &TDataType::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = Key("TDataType"),
        .Parent = &TBase::StaticLayout(),
        .XmlTag = Key("TYPE"),
        .Interface = Key("IDataType"),
        // Definitions store their types only as XML: no binary tags.
        .Fields = {
            Field(0, "PHNAME", FieldOf<&TDataType::PHNAME>()).Script("DataTypeName").Assign(),
            Field(0, "LLENGTH", FieldOf<&TDataType::LLENGTH>()).Script("IsLength").Assign(),
            Field(0, "LDECIMAL", FieldOf<&TDataType::LDECIMAL>()).Script("IsDecimal").Assign(),
            Field(0, "MAXLENGTH", FieldOf<&TDataType::MAXLENGTH>()).Script("MaxLength").Assign(),
            Field(0, "MINLENGTH", FieldOf<&TDataType::MINLENGTH>()).Script("MinLength").Assign(),
            Field(0, "DEFAULTLENGTH", FieldOf<&TDataType::DEFAULTLENGTH>()).Script("DefaultLength").Assign(),
            Field(0, "MAXDECIMAL", FieldOf<&TDataType::MAXDECIMAL>()).Script("MaxDecimal").Assign(),
            Field(0, "MINDECIMAL", FieldOf<&TDataType::MINDECIMAL>()).Script("MinDecimal").Assign(),
            Field(0, "DEFAULTDECIMAL", FieldOf<&TDataType::DEFAULTDECIMAL>()).Script("DefaultDecimal").Assign(),
            Field(0, "TRANSFORMCODE", FieldOf<&TDataType::TRANSFORMCODE>()).Script("TransformCode"),
            Field(0, "TRANSFORMTO", FieldOf<&TDataType::TRANSFORMTO>()).Script("TransformTo"),
            Field(0, "EXPORTTO", FieldOf<&TDataType::EXPORTTO>()).Script("ExportToID").Assign(),
            Field(0, "EXPORTTOLENGTH", FieldOf<&TDataType::EXPORTTOLENGTH>()).Script("ExportToLength").Assign(),
            Field(0, "EXPORTTODECIMAL", FieldOf<&TDataType::EXPORTTODECIMAL>()).Script("ExportToDecimal").Assign(),
        },
        .XmlOrder = {Key("PHNAME"), Key("LLENGTH"), Key("LDECIMAL"), Key("MAXLENGTH"), Key("MINLENGTH"),
                     Key("MAXDECIMAL"), Key("MINDECIMAL"), Key("DEFAULTLENGTH"), Key("DEFAULTDECIMAL"),
                     Key("TRANSFORMCODE"), Key("TRANSFORMTO"), Key("EXPORTTO"), Key("EXPORTTOLENGTH"),
                     Key("EXPORTTODECIMAL")},
        .TypeLib = {
            {.DispId = 4, .Name = Key("NamePh"), .FieldKey = Key("PHNAME"), .ReadOnly = true},
            {.DispId = 5, .Name = Key("LengthExists"), .FieldKey = Key("LLENGTH"), .ReadOnly = true},
            {.DispId = 6, .Name = Key("DecimalExists"), .FieldKey = Key("LDECIMAL"), .ReadOnly = true},
            {.DispId = 7, .Name = Key("LengthMax"), .FieldKey = Key("MAXLENGTH"), .ReadOnly = true},
            {.DispId = 8, .Name = Key("LengthMin"), .FieldKey = Key("MINLENGTH"), .ReadOnly = true},
            {.DispId = 9, .Name = Key("LengthDefault"), .FieldKey = Key("DEFAULTLENGTH"), .ReadOnly = true},
            {.DispId = 10, .Name = Key("DecimalMax"), .FieldKey = Key("MAXDECIMAL"), .ReadOnly = true},
            {.DispId = 11, .Name = Key("DecimalMin"), .FieldKey = Key("MINDECIMAL"), .ReadOnly = true},
            {.DispId = 12, .Name = Key("DecimalDefault"), .FieldKey = Key("DEFAULTDECIMAL"), .ReadOnly = true},
        },
    };
    return layout;
}

// A name of blanks only counts as missing, on top of what the base class demands.
bool TDataType::IsValid() const { return TBase::IsValid() && !IsBlank(Name()); }

// Throws before touching the stream, as ReadSstField does, so a wrong call leaves no partial
// record behind.
void TDataType::WriteSst(TLargeMemoryStream &)
{
    throw EBrindleError(QStringLiteral("Datový typ nemá binární záznam"));
}

void TDataType::ReadSstField(TLargeMemoryStream &, quint16)
{
    throw EBrindleError(QStringLiteral("Datový typ nemá binární záznam"));
}

void TDataType::ClampSize(qint32 &length, qint32 &decimal) const
{
    // The lower limit is applied last and so wins if the limits ever cross. With limits 1..10, 0
    // becomes 1 and 50 becomes 10. A type whose limits were left at 0 forces the size to 0.
    length = LargerOf(MINLENGTH, SmallerOf(length, MAXLENGTH));
    decimal = LargerOf(MINDECIMAL, SmallerOf(decimal, MAXDECIMAL));
}

bool TDataType::CheckSize(qint32 length, qint32 decimal, QString &message) const
{
    // Collects every broken limit instead of stopping at the first, so the user sees them all at
    // once. With length limits 1..10 and decimal limits 0..4, sizes 0 and 6 give two lines, "Delka
    // minimalne 1" and "Decim. maximalne 4". The sizes are not changed; ClampSize does that.
    QStringList lines;
    if (LLENGTH) {
        if (length < MINLENGTH)
            lines << QStringLiteral("Delka minimalne %1").arg(MINLENGTH);
        if (length > MAXLENGTH)
            lines << QStringLiteral("Delka maximalne %1").arg(MAXLENGTH);
    }
    if (LDECIMAL) {
        if (decimal < MINDECIMAL)
            lines << QStringLiteral("Decim. minimalne %1").arg(MINDECIMAL);
        if (decimal > MAXDECIMAL)
            lines << QStringLiteral("Decim. maximalne %1").arg(MAXDECIMAL);
    }
    // Assigned on success too, so a text left in message by an earlier check is cleared.
    message = lines.join(QStringLiteral("\r\n")).trimmed();
    return lines.isEmpty();
}

QString TDataType::FormatLogicalType(qint32 length, qint32 decimal) const
{
    return FormatType(*this, Name(), length, decimal);
}

QString TDataType::FormatPhysicalType(qint32 length, qint32 decimal) const
{
    return FormatType(*this, PHNAME, length, decimal);
}

void TDataType::GetTransformSize(const QString &code, qint32 &length, qint32 &decimal) const
{
    QStringList entries;
    // The split text is upper case while wanted is only trimmed, so a code with lower-case letters
    // finds no entry here, although FindByTransformCode would accept it.
    SplitUpperList(TRANSFORMTO, entries);
    const QString wanted = code.trimmed();
    for (const QString &entry : std::as_const(entries)) {
        const QStringList parts = entry.split(QLatin1Char(','));
        // split returns at least one part even for an empty entry, so front() is valid.
        if (parts.front().trimmed() != wanted)
            continue;
        // A bare code settles the matter at once: both sizes become -1 and later entries are not
        // looked at. Only after an entry with a comma does the loop go on.
        if (parts.size() == 1) {
            length = -1;
            decimal = -1;
            return;
        }
        // "NUM,10,2" gives 10 and 2, "NUM,10" gives 10 and -1, and "NUM,,2" gives -1 and 2. Parts
        // after the third are ignored.
        length = EntryNumber(parts.at(1));
        decimal = parts.size() > 2 ? EntryNumber(parts.at(2)) : -1;
    }
}

// ------------------------------------------------------ dictionary types

const TClassLayout &TDictType::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = Key("TDictType"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 110,
        .XmlTag = Key("DICTTYPE"),
        .Interface = Key("IDictType"),
        .Fields = {
            Field(1007, "DICTNAME", FieldOf<&TDictType::DICTNAME>()).Old({"PHNAME"}).Script("DictName").Assign(),
            Field(1000, "DATATYPEID", FieldOf<&TDictType::DATATYPEID>())
                .Old({"IDTYPE"})
                .Script("DataTypeId", sfGuarded)
                .Assign()
                .Equal(),
            Field(1001, "LENGTH", FieldOf<&TDictType::LENGTH>()).Script("Length").Assign().Equal(),
            Field(1002, "DECIMAL", FieldOf<&TDictType::DECIMAL>()).Script("Decimal").Assign().Equal(),
            Field(1003, "DEFAULT", FieldOf<&TDictType::DEFAULT>()).CData().Script("Default").Assign().Equal(),
            Field(1004, "CHECK", FieldOf<&TDictType::CHECK>()).CData().Script("Check").Assign().Equal(),
            Field(1008, "IDCHECK", FieldOf<&TDictType::IDCHECK>()).Assign(),
            Field(1009, "IDDEFAULT", FieldOf<&TDictType::IDDEFAULT>()).Assign(),
            Field(1005, "DEF", FieldOf<&TDictType::DEF>()).CData().Script("Def").Assign().Equal(),
            Field(1010, "DEF2", FieldOf<&TDictType::DEF2>()).CData().Script("Def2").Assign(),
            Field(1011, "DEF3", FieldOf<&TDictType::DEF3>()).CData().Assign(),
            // Escaped like every other text, so that "<" or "&" reads back.
            Field(1014, "USERDATATYPE", FieldOf<&TDictType::USERDATATYPE>()).Script("UserDataType").Assign().Equal(),
            Field(1006, "DESCRIPTION", FieldOf<&TDictType::DESCRIPTION>())
                .Old({"DESCR"})
                .CData()
                .Script("Description")
                .Assign()
                .Equal(),
            Field(1013, "NOTES", FieldOf<&TDictType::NOTES>()).CData().Script("Notes").Assign().Equal(),
            Field(1012, "VARIABLES", FieldOf<&TDictType::UserVars>()),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1010, 1011, 1014, 1006, 1013, 1007, 1008, 1009, 1012},
        // DEF3, IDCHECK and IDDEFAULT travel in XML too, so that neither form
        // loses what the other carries.
        .XmlOrder = {Key("DICTNAME"), Key("DATATYPEID"), Key("LENGTH"), Key("DECIMAL"), Key("DEFAULT"), Key("CHECK"),
                     Key("DEF"), Key("DEF2"), Key("DEF3"), Key("USERDATATYPE"), Key("DESCRIPTION"), Key("NOTES"),
                     Key("IDCHECK"), Key("IDDEFAULT"), Key("VARIABLES")},
        .ScriptOrder = {Key("DictName"), Key("DataTypeId"), Key("Length"), Key("Decimal"), Key("Default"),
                        Key("SQLDataType"), Key("Check"), Key("Def"), Key("Def2"), Key("UserDataType"),
                        Key("Description"), Key("Notes"), Key("CountToDoItems"), Key("ToDoItems")},
        .Members = {
            ReadOnlyMember("SQLDataType", BRST_STRING,
                           [](TBase &b, TVariant &r) {
                               // An object without a model has nobody to format its type, so
                               // scripts read an empty text.
                               r = b.Model ? b.Model->GetDictTypeFullText(Dict(b), false) : QString();
                           }),
            ReadOnlyMember("CountToDoItems", BRST_INT,
                           [](TBase &b, TVariant &r) { r = CountObjectToDoItems(b, ToDoObjectKind); }),
            FunctionMember("ToDoItems", {BRST_INT},
                           [](TBase &b, TVariant &r) { r = ObjectToDoItem(b, ToDoObjectKind, ParamInteger(1)); }),
        },
        .TypeLib = {
            {.DispId = 5, .Name = Key("NamePh"), .FieldKey = Key("DICTNAME")},
            {.DispId = 6, .Name = Key("OidType"), .FieldKey = Key("DATATYPEID"), .PutGuarded = true},
            {.DispId = 7, .Name = Key("DictLength"), .FieldKey = Key("LENGTH")},
            {.DispId = 8, .Name = Key("DictDecimal"), .FieldKey = Key("DECIMAL")},
            {.DispId = 9, .Name = Key("DictDefault"), .FieldKey = Key("DEFAULT")},
            {.DispId = 10, .Name = Key("DictCheck"), .FieldKey = Key("CHECK")},
            {.DispId = 11, .Name = Key("DictDef"), .FieldKey = Key("DEF")},
            {.DispId = 12, .Name = Key("DictDef2"), .FieldKey = Key("DEF2")},
            {.DispId = 13, .Name = Key("DictDef3"), .FieldKey = Key("DEF3")},
            {.DispId = 14, .Name = Key("DictDescription"), .FieldKey = Key("DESCRIPTION")},
        },
    };
    return layout;
}

bool TDictType::IsValid() const { return TBase::IsValid() && !IsBlank(Name()); }

TVariant TDictType::CountUserEditors() { return TVariant(CountUserEditorsOfLevel(UserEditorLevels)); }

TVariant TDictType::GetUserEditor(int index) { return ObjectUserEditor(*this, UserEditorLevels, index); }

// Replaces the reference and both sizes together, since the old sizes may lie outside the new
// type's limits. Default, check and the definition texts stay as they are.
void TDictType::SetDataType(const TDataType &dataType)
{
    DATATYPEID = dataType.ID();
    LENGTH = dataType.DEFAULTLENGTH;
    DECIMAL = dataType.DEFAULTDECIMAL;
}

void TDictType::ConvertDataType(const TDataType &oldType, const TDataType &newType)
{
    DATATYPEID = newType.ID();
    // The flags of the old type decide, because they tell whether the present size meant anything.
    // A length of 300 moved to limits 1..255 becomes 255; if the old type took no length, the
    // stored value is dropped for the new default. Length and decimal are judged apart, so one may
    // be clamped while the other is reset.
    LENGTH = oldType.LLENGTH ? LargerOf(newType.MINLENGTH, SmallerOf(LENGTH, newType.MAXLENGTH)) : newType.DEFAULTLENGTH;
    DECIMAL = oldType.LDECIMAL ? LargerOf(newType.MINDECIMAL, SmallerOf(DECIMAL, newType.MAXDECIMAL))
                               : newType.DEFAULTDECIMAL;
}

// ------------------------------------------------------------------ lists

TBase *TList_typ::NewItem(IModelOwner *model) const { return new TDataType(model); }
bool TList_typ::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TDataType>(); }

bool TList_typ::ValidateSize(qint32 typeId, qint32 length, qint32 decimal, QString &message) const
{
    const auto *type = FindById(typeId);
    // An unknown type ID fails like a bad size, with false and a text in message, so callers need
    // only one way of handling errors.
    if (!type) {
        message = QStringLiteral("Validace typu, chybne pid - %1").arg(typeId);
        return false;
    }
    return type->CheckSize(length, decimal, message);
}

TDataType *TList_typ::GetType(int index) const { return Item(index); }

TDataType *TList_typ::FindByTransformCode(const QString &code) const
{
    // Both sides are trimmed and put in upper case, so " varchar " finds "VARCHAR". If several
    // types share a code, the first in list order is taken.
    const QString wanted = code.trimmed().toUpper();
    for (TDataType *t : *this) {
        if (t->TRANSFORMCODE.trimmed().toUpper() == wanted)
            return t;
    }
    return nullptr;
}

TDataType *TList_typ::FindByTransformCodes(const QString &transformTo) const
{
    QStringList entries;
    SplitUpperList(transformTo, entries);
    // Entries are tried in written order, so the mapping text sets the preference, not the order
    // of the types. For "NCHAR,10;CHAR" the code NCHAR is looked up first, and CHAR only if no
    // type has it. The sizes after the first comma are cut off here.
    for (const QString &entry : std::as_const(entries))
        if (TDataType *t = FindByTransformCode(entry.section(QLatin1Char(','), 0, 0)))
            return t;
    return nullptr;
}

TDataType *TList_typ::AddType(qint32 id, const QString &name, bool lengthExists, bool decimalExists,
                              quint16 maxLength, quint16 minLength, quint16 defaultLength, quint16 maxDecimal,
                              quint16 minDecimal, quint16 defaultDecimal)
{
    // Made without a model, as the type belongs to a definition. The ID comes from the caller and
    // is not checked for duplicates here. PHNAME and the transform and export fields keep their
    // defaults, so the caller fills them through the returned pointer if needed.
    auto *t = new TDataType(nullptr);
    t->SetID(id);
    t->SetName(name);
    t->LLENGTH = lengthExists;
    t->LDECIMAL = decimalExists;
    t->MAXLENGTH = maxLength;
    t->MINLENGTH = minLength;
    t->DEFAULTLENGTH = defaultLength;
    t->MAXDECIMAL = maxDecimal;
    t->MINDECIMAL = minDecimal;
    t->DEFAULTDECIMAL = defaultDecimal;
    // Added last, so the list receives the item with its ID and name already set.
    Add(t);
    return t;
}

TBase *TList_dict::NewItem(IModelOwner *model) const { return new TDictType(model); }
bool TList_dict::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TDictType>(); }

TDictType *TList_dict::AddDictType(const QString &name, qint32 dataTypeId, qint32 length, qint32 decimal)
{
    // The cast holds because NewItem of this list creates a TDictType. DICTNAME stays empty for
    // the caller to fill, and dataTypeId and the sizes are stored unchecked.
    auto *d = static_cast<TDictType *>(NewItem(Model));
    d->SetID(NextId());
    d->SetName(name);
    d->DATATYPEID = dataTypeId;
    d->LENGTH = length;
    d->DECIMAL = decimal;
    Add(d);
    return d;
}

bool TList_dict::GetTypeInfo(qint32 id, qint32 &dataTypeId, qint32 &length, qint32 &decimal) const
{
    const auto *d = FindById(id);
    // On a miss the three outputs keep their old values, so the result must be tested before they
    // are used.
    if (!d)
        return false;
    dataTypeId = d->DATATYPEID;
    length = d->LENGTH;
    decimal = d->DECIMAL;
    return true;
}
