// Data types and dictionary types: size checks, type texts, transform
// sizes, conversions, their lists, script and type-library members.

#include "model/streamy.h"
#include "model/struct_todo.h"
#include "model/struct_types.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Builds a list type that takes a length of 1 to 100 (default 10) and a decimal of 0 to 8 (default
// 2). The two flags decide whether these sizes count, so the same numbers can be tried with any
// mix of flags. Callers that need other limits change the fields of the returned type afterwards.
TDataType *MakeType(TList_typ &list, qint32 id, const char *name, bool length, bool decimal)
{
    TDataType *t = list.AddType(id, QString::fromLatin1(name), length, decimal, 100, 1, 10, 8, 0, 2);
    t->PHNAME = QString::fromLatin1(name).toLower();
    return t;
}

} // namespace

// With both sizes passed in every case, the flags alone choose what gets printed. For 10 and 2 the
// length goes into brackets when its flag is set, and the decimal follows a comma. With the length
// flag off there are no brackets either, so the text becomes NUMERIC,2.
TEST(DataType, FormatsItsTypeTextByItsFlags)
{
    TList_typ list(nullptr);
    struct Case
    {
        bool length, decimal;
        const char *logical, *physical;
    } cases[] = {
        {true, true, "NUMERIC(10,2)", "numeric(10,2)"},
        {true, false, "NUMERIC(10)", "numeric(10)"},
        {false, true, "NUMERIC,2", "numeric,2"},
        {false, false, "NUMERIC", "numeric"},
    };
    for (const Case &c : cases) {
        // The count is taken before the type is added, so the four passes give the IDs 1 to 4 in
        // one shared list.
        TDataType *t = MakeType(list, list.Count() + 1, "NUMERIC", c.length, c.decimal);
        EXPECT_EQ(t->FormatLogicalType(10, 2), QString::fromLatin1(c.logical));
        EXPECT_EQ(t->FormatPhysicalType(10, 2), QString::fromLatin1(c.physical));
    }
}

// CheckSize tests a size only if its flag is set, and it gathers every complaint before it
// returns. 500 and 9 against the limits 100 and 8 therefore give two messages joined by a line
// break, while the type without flags accepts 5000 and -7.
TEST(DataType, CheckSizeOnlyWhereTheFlagsAsk)
{
    TList_typ list(nullptr);
    TDataType *both = MakeType(list, 1, "NUMERIC", true, true);        // length 1..100, decimal 0..8
    TDataType *neither = MakeType(list, 2, "DATE", false, false);
    TDataType *decimalOnly = MakeType(list, 3, "MONEY", false, true);
    struct Case
    {
        TDataType *type;
        qint32 length, decimal;
        bool ok;
        const char *message;
    } cases[] = {
        {both, 1, 0, true, ""},
        {both, 100, 8, true, ""},
        {both, 0, 3, false, "Delka minimalne 1"},
        {both, 101, 3, false, "Delka maximalne 100"},
        {both, 50, -1, false, "Decim. minimalne 0"},
        {both, 500, 9, false, "Delka maximalne 100\r\nDecim. maximalne 8"},
        {neither, 5000, -7, true, ""},
        {decimalOnly, 5000, 9, false, "Decim. maximalne 8"},
    };
    for (const Case &c : cases) {
        // The text starts out filled so that the passing cases prove that CheckSize empties it,
        // not merely that it leaves it alone.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(c.type->CheckSize(c.length, c.decimal, message), c.ok) << c.length << "," << c.decimal;
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
    // Through the list, by ID.
    QString message;
    // ID 1 has both flags, so a length of 0 falls below its minimum of 1. An ID that is not in the
    // list, such as 99, is a failure with its own message and not a silent pass.
    EXPECT_FALSE(list.ValidateSize(1, 0, 0, message));
    EXPECT_EQ(message, QStringLiteral("Delka minimalne 1"));
    EXPECT_FALSE(list.ValidateSize(99, 10, 2, message));
    EXPECT_EQ(message, QStringLiteral("Validace typu, chybne pid - 99"));
    EXPECT_TRUE(list.ValidateSize(2, 1, 1, message));
}

// Unlike CheckSize, ClampSize applies the limits even to a type with both flags off. 500 and 9
// come down to 100 and 8, 0 and -1 go up to 1 and 0, and sizes within the limits stay.
TEST(DataType, ClampSizeIgnoresTheFlags)
{
    TList_typ list(nullptr);
    TDataType *t = MakeType(list, 1, "DATE", false, false);
    struct Case
    {
        qint32 length, decimal, clampedLength, clampedDecimal;
    } cases[] = {{0, -1, 1, 0}, {500, 9, 100, 8}, {50, 4, 50, 4}};
    for (const Case &c : cases) {
        // ClampSize changes its arguments in place, so it gets copies and the table row stays as
        // written.
        qint32 length = c.length, decimal = c.decimal;
        t->ClampSize(length, decimal);
        EXPECT_EQ(length, c.clampedLength);
        EXPECT_EQ(decimal, c.clampedDecimal);
    }
}

// GetTransformSize looks up a code in a semicolon list of entries of the form code,length,decimal.
// A match overwrites both sizes, with -1 for a size that is absent or no number. In "num,10,2;
// num,20" the second entry first matches after the first has set 10 and 2, so the result is 20 and
// -1, without the earlier decimal.
TEST(DataType, TransformSizes)
{
    TDataType t(nullptr);
    struct Case
    {
        const char *transformTo;
        const char *code;
        qint32 length, decimal;  // -9: left as it was
    } cases[] = {
        {"int;num,10,2", "NUM", 10, 2},
        {"int;num,10,2", "INT", -1, -1},
        {"num,10", "NUM", 10, -1},
        {"num,10", "num", -9, -9},        // the code is not upper-cased
        {"num,10", " NUM ", 10, -1},      // but trimmed
        {"num,x,2", "NUM", -1, 2},        // not a number
        {"num,10,2; num,20", "NUM", 20, -1},  // a later entry overrides
        {"num,20;num", "NUM", -1, -1},    // an entry without sizes ends the walk
        {"num;num,20", "NUM", -1, -1},
        {";;char , 30 ;", "CHAR", 30, -1},
        {"", "NUM", -9, -9},
        {"varchar,5", "CHAR", -9, -9},
    };
    for (const Case &c : cases) {
        t.TRANSFORMTO = QString::fromLatin1(c.transformTo);
        // -9 is a value that no row can yield by a match. It tells "no entry matched, arguments
        // untouched" apart from -1, which means "matched, but without this size".
        qint32 length = -9, decimal = -9;
        t.GetTransformSize(QString::fromLatin1(c.code), length, decimal);
        EXPECT_EQ(length, c.length) << c.transformTo << " / " << c.code;
        EXPECT_EQ(decimal, c.decimal) << c.transformTo << " / " << c.code;
    }
}

// A single code is compared without regard to case or surrounding blanks, on both sides: the
// stored " int " is found by INT and the stored NUM by "num ". FindByTransformCodes takes a whole
// transform list and uses just the code part of each entry.
TEST(DataType, FindByTransformCodes)
{
    TList_typ list(nullptr);
    TDataType *integer = MakeType(list, 1, "INTEGER", false, false);
    TDataType *numeric = MakeType(list, 2, "NUMERIC", true, true);
    integer->TRANSFORMCODE = QStringLiteral(" int ");
    numeric->TRANSFORMCODE = QStringLiteral("NUM");
    EXPECT_EQ(list.FindByTransformCode(QStringLiteral("INT")), integer);
    EXPECT_EQ(list.FindByTransformCode(QStringLiteral("num ")), numeric);
    EXPECT_EQ(list.FindByTransformCode(QStringLiteral("CHAR")), nullptr);
    struct Case
    {
        const char *transformTo;
        TDataType *found;
    } cases[] = {
        {"char,10;num,10,2;int", numeric}, {"Int", integer}, {"char;varchar,5", nullptr}, {"", nullptr},
    };
    // The order of the codes in the text decides, not the order of the types in the list. For
    // "char,10;num,10,2;int" no type has the code char, then num finds the numeric type, although
    // the integer type comes first in the list and its code also appears.
    for (const Case &c : cases)
        EXPECT_EQ(list.FindByTransformCodes(QString::fromLatin1(c.transformTo)), c.found) << c.transformTo;
}

// Assign copies the sizes, the physical name and the export target but leaves both transform
// fields of the target alone. They are filled differently on the two sides so that a copy would
// show.
TEST(DataType, AssignKeepsTheTargetsTransformCodes)
{
    TDataType source(nullptr), target(nullptr);
    source.SetName(QStringLiteral("CHAR"));
    source.PHNAME = QStringLiteral("char");
    source.LLENGTH = true;
    source.MAXLENGTH = 255;
    source.EXPORTTO = 4;
    source.TRANSFORMCODE = QStringLiteral("CHR");
    source.TRANSFORMTO = QStringLiteral("VARCHAR,10");
    target.TRANSFORMCODE = QStringLiteral("OWN");
    target.TRANSFORMTO = QStringLiteral("OWN,1");
    target.Assign(source);
    EXPECT_EQ(target.PHNAME, QStringLiteral("char"));
    EXPECT_TRUE(target.LLENGTH);
    EXPECT_EQ(target.MAXLENGTH, 255);
    EXPECT_EQ(target.EXPORTTO, 4);
    EXPECT_TRUE(target.HasExportTo());
    EXPECT_EQ(target.TRANSFORMCODE, QStringLiteral("OWN"));
    EXPECT_EQ(target.TRANSFORMTO, QStringLiteral("OWN,1"));
    // The display name follows the physical name "char" and not the name CHAR that was set on the
    // source.
    EXPECT_EQ(target.GetDisplayName(), QStringLiteral("char"));
}

// AddType takes its ID from the caller, so the list's own counter stays at 0, and the new type
// gets no model although the list has one. Code that works with such a type cannot reach the model
// through it.
TEST(DataType, AddTypeLeavesTheCounterAndHasNoModel)
{
    TFakeModel model;
    TList_typ list(&model);
    TDataType *t = list.AddType(7, QStringLiteral("CHAR"), true, false, 65535, 1, 10, 0, 0, 0);
    EXPECT_EQ(t->Model, nullptr);
    EXPECT_EQ(t->MAXLENGTH, 65535);  // zero-extended
    EXPECT_EQ(list.CurrentId(), 0);
    // GetType goes by position and not by ID: the type with ID 7 sits at position 0. A negative
    // position gives null.
    EXPECT_EQ(list.GetType(0), t);
    EXPECT_EQ(list.GetType(-1), nullptr);
}

TEST(TypeValidity, NameMustNotBeBlank)
{
    TDataType type(nullptr);
    TDictType dict(nullptr);
    // The casts are needed because a braced list in a loop must have one element type, and the two
    // pointers are of different classes.
    for (TBase *b : {static_cast<TBase *>(&type), static_cast<TBase *>(&dict)}) {
        b->SetName(QStringLiteral(" \t"));
        EXPECT_FALSE(b->IsValid());
        b->SetName(QStringLiteral("x"));
        EXPECT_TRUE(b->IsValid());
    }
}

// SetDataType takes the new type's ID and default sizes. ConvertDataType instead decides for
// length and decimal separately, by the flags of the old type, whether the present value is worth
// keeping.
TEST(DictType, SetAndConvertDataType)
{
    TList_typ list(nullptr);
    TDataType *chars = MakeType(list, 1, "CHAR", true, false);  // length 1..100 default 10
    TDataType *numeric = MakeType(list, 2, "NUMERIC", true, true);
    // The numeric type gets its own maximum and default so that a result shows where it came from:
    // 38 is a clamped length, 18 a default one. The zero defaults of the date type do the same,
    // since clamping to its limits can never give a length of 0.
    numeric->MAXLENGTH = 38;
    numeric->DEFAULTLENGTH = 18;
    TDataType *date = MakeType(list, 3, "DATE", false, false);
    date->DEFAULTLENGTH = 0;
    date->DEFAULTDECIMAL = 0;

    TDictType d(nullptr);
    d.SetDataType(*chars);
    EXPECT_EQ(d.DATATYPEID, 1);
    EXPECT_EQ(d.LENGTH, 10);
    // The default decimal is taken over even though CHAR has its decimal flag off.
    EXPECT_EQ(d.DECIMAL, 2);

    struct Case
    {
        TDataType *from, *to;
        qint32 length, decimal, newLength, newDecimal;
    } cases[] = {
        // A size the old type took is clamped, one it did not take is the default.
        {chars, numeric, 80, 5, 38, 2},
        {numeric, chars, 0, 12, 1, 8},
        {date, numeric, 500, 500, 18, 2},
        {numeric, date, 500, 500, 100, 8},
    };
    // The old type is the one passed in, not the one the object holds. In the third pass the
    // object still has the CHAR type from the second, but DATE is passed, which took no sizes, so
    // 500 and 500 become the defaults 18 and 2. Going by CHAR would have clamped the length to 38.
    for (const Case &c : cases) {
        d.LENGTH = c.length;
        d.DECIMAL = c.decimal;
        d.ConvertDataType(*c.from, *c.to);
        EXPECT_EQ(d.DATATYPEID, c.to->ID());
        EXPECT_EQ(d.LENGTH, c.newLength) << qPrintable(c.from->Name()) << "->" << qPrintable(c.to->Name());
        EXPECT_EQ(d.DECIMAL, c.newDecimal) << qPrintable(c.from->Name()) << "->" << qPrintable(c.to->Name());
    }
}

// Starts each case from an exact copy and changes one field, so a wrong result points at that
// field. Blanks and line breaks around the default do not count as a difference, whereas the name
// and the user data type are compared with their case.
TEST(DictType, IsEqualToComparesItsTypeAndTexts)
{
    TDictType a(nullptr);
    a.SetID(1);
    a.SetName(QStringLiteral("Kod"));
    a.DEFAULT = QStringLiteral("0");
    a.USERDATATYPE = QStringLiteral("udt");
    struct Case
    {
        const char *what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(TDictType &);
        bool equal;
    } cases[] = {
        {"default with blanks around", [](TDictType &d) { d.DEFAULT = QStringLiteral(" 0\r\n"); }, true},
        {"default in other case", [](TDictType &d) { d.DEFAULT = QStringLiteral("O"); }, false},
        {"data type", [](TDictType &d) { d.DATATYPEID = 2; }, false},
        {"length", [](TDictType &d) { d.LENGTH = 2; }, false},
        {"decimal", [](TDictType &d) { d.DECIMAL = 2; }, false},
        {"check", [](TDictType &d) { d.CHECK = QStringLiteral("x"); }, false},
        {"def", [](TDictType &d) { d.DEF = QStringLiteral("x"); }, false},
        {"description", [](TDictType &d) { d.DESCRIPTION = QStringLiteral("x"); }, false},
        {"notes", [](TDictType &d) { d.NOTES = QStringLiteral("x"); }, false},
        {"user data type", [](TDictType &d) { d.USERDATATYPE = QStringLiteral("UDT"); }, false},
        {"name", [](TDictType &d) { d.SetName(QStringLiteral("kod")); }, false},
        // Not part of the comparison.
        {"physical name", [](TDictType &d) { d.DICTNAME = QStringLiteral("x"); }, true},
        {"second fragment", [](TDictType &d) { d.DEF2 = QStringLiteral("x"); }, true},
    };
    for (const Case &c : cases) {
        TDictType b(nullptr);
        b.Assign(a);
        c.change(b);
        EXPECT_EQ(a.IsEqualTo(b), c.equal) << c.what;
    }
}

// In contrast to AddType, AddDictType draws the IDs 1 and 2 from the list itself and hands the
// list's model on to the new object.
TEST(DictType, ListOperations)
{
    TFakeModel model;
    TList_dict list(&model);
    TDictType *a = list.AddDictType(QStringLiteral("Kod"), 3, 10, 0);
    TDictType *b = list.AddDictType(QStringLiteral("Cena"), 5, 12, 2);
    EXPECT_EQ(a->ID(), 1);
    EXPECT_EQ(b->ID(), 2);
    EXPECT_EQ(b->Model, &model);
    qint32 type = 0, length = 0, decimal = 0;
    // The lookup is by ID: 2 finds the second entry. An ID that is not there returns false.
    ASSERT_TRUE(list.GetTypeInfo(2, type, length, decimal));
    EXPECT_EQ(type, 5);
    EXPECT_EQ(length, 12);
    EXPECT_EQ(decimal, 2);
    EXPECT_FALSE(list.GetTypeInfo(3, type, length, decimal));
    EXPECT_EQ(list.GetXmlTag(), QStringLiteral("DICTTYPES"));
}

// Drives a dictionary type the way a script does, by member name and dispatch ID. The answers for
// the SQL type text, the to-do items and the user editors come from the model, so the fake model
// has to be filled first.
TEST(DictType, ScriptMembers)
{
    TFakeModel model;
    model.dictTypeText = QStringLiteral("numeric(10,2)");
    TList_ToDo todos(&model);
    model.toDoList = &todos;
    TDictType d(&model);
    d.SetID(4);
    d.DEF3 = QStringLiteral("third");
    EXPECT_EQ(CallByName(d, QStringLiteral("SQLDataType"), DISPATCH_PROPERTYGET), TVariant(model.dictTypeText));

    // To-do items attached to this dictionary type (kind 4 and its ID), in list order.
    auto attach = [&](quint8 kind, qint32 id) {
        auto *t = todos.AddNewItem();
        t->PARENTOBJECTTYPE = kind;
        t->PARENTOBJECTID = id;
        return t;
    };
    EXPECT_EQ(CallByName(d, QStringLiteral("CountToDoItems"), DISPATCH_PROPERTYGET), TVariant(0));
    int id = 0;
    ASSERT_EQ(d.GetIDsOfNames(QStringLiteral("ToDoItems"), id), S_OK);
    // Returns the text of the exception, or an empty string if the call went through, so one
    // comparison checks both that it threw and what it said.
    auto rangeError = [&](int index) {
        try {
            TVariant r;
            d.Invoke(id, DISPATCH_METHOD, {TVariant(index)}, &r);
        } catch (const BRAO_Exception &e) {
            return e.message();
        }
        return QString();
    };
    // With nothing attached the upper bound is the count less one, which is why the range reads
    // 0..-1.
    EXPECT_EQ(rangeError(0), QStringLiteral("Index 0 mimo rozsah 0..-1"));
    // Four items are added, but only the second and fourth match both kind 4 and ID 4. The index
    // therefore runs over the matches: 0 is the second item of the list and 1 the fourth.
    attach(4, 3);
    TToDoItem *first = attach(4, 4);
    attach(2, 4);
    TToDoItem *second = attach(4, 4);
    EXPECT_EQ(CallByName(d, QStringLiteral("CountToDoItems"), DISPATCH_PROPERTYGET), TVariant(2));
    EXPECT_EQ(CallByName(d, QStringLiteral("ToDoItems"), DISPATCH_METHOD, {TVariant(0)}), TVariant(first));
    EXPECT_EQ(CallByName(d, QStringLiteral("ToDoItems"), DISPATCH_METHOD, {TVariant(1)}), TVariant(second));
    EXPECT_EQ(rangeError(2), QStringLiteral("Index 2 mimo rozsah 0..1"));
    EXPECT_EQ(rangeError(-1), QStringLiteral("Index -1 mimo rozsah 0..1"));

    // User editors of dictionary types.
    TDictType editor(&model);
    model.editors = {&editor};
    EXPECT_EQ(CallByName(d, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(1));
    EXPECT_EQ(CallByName(d, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(0)}), TVariant(&editor));
    EXPECT_THROW(d.GetUserEditor(1), BRAO_Exception);

    // A script change marks the model changed; writing the same value does not.
    CallByName(d, QStringLiteral("Length"), DISPATCH_PROPERTYPUT, {TVariant(12)});
    EXPECT_EQ(d.LENGTH, 12);
    EXPECT_EQ(model.modified, 1);
    CallByName(d, QStringLiteral("Length"), DISPATCH_PROPERTYPUT, {TVariant(12)});
    EXPECT_EQ(model.modified, 1);
    CallByName(d, QStringLiteral("Description"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("popis"))});
    EXPECT_EQ(model.modified, 2);
    CallByName(d, QStringLiteral("SetUserVariable"), DISPATCH_METHOD,
               {TVariant(QStringLiteral("Stupen")), TVariant(2)}, false);
    EXPECT_EQ(model.modified, 3);
    // The variable name differs only in case and the value is the same, so this counts as writing
    // the same value and the counter stays at 3.
    CallByName(d, QStringLiteral("SetUserVariable"), DISPATCH_METHOD,
               {TVariant(QStringLiteral("stupen")), TVariant(2)}, false);
    EXPECT_EQ(model.modified, 3);
}

// Fixes the dispatch IDs that the type library gives to names, which belong to the interface and
// not to the name: NamePh is 5 on the dictionary type but 4 on the data type. The value is then
// read through the ID that was found.
TEST(DictType, TypeLibraryByName)
{
    TFakeModel model;
    TDictType d(&model);
    d.DICTNAME = QStringLiteral("dom");
    d.DEF3 = QStringLiteral("third");
    d.DATATYPEID = 6;
    TDataType t(&model);
    t.PHNAME = QStringLiteral("varchar");
    t.LLENGTH = true;
    t.MAXLENGTH = 4000;
    t.DEFAULTDECIMAL = 3;
    struct Case
    {
        TBase *object;
        const char *name;
        int dispId;
        TVariant value;
    } cases[] = {
        {&d, "NamePh", 5, TVariant(QStringLiteral("dom"))}, {&d, "OidType", 6, TVariant(6)},
        {&d, "DictDef3", 13, TVariant(QStringLiteral("third"))}, {&d, "DictDescription", 14, TVariant(QString())},
        {&t, "NamePh", 4, TVariant(QStringLiteral("varchar"))}, {&t, "LengthExists", 5, TVariant(true)},
        {&t, "LengthMax", 7, TVariant(4000)},                    {&t, "DecimalDefault", 12, TVariant(3)},
    };
    for (const Case &c : cases) {
        int id = 0;
        ASSERT_EQ(c.object->GetIDsOfNames(QString::fromLatin1(c.name), id), S_OK) << c.name;
        EXPECT_EQ(id, c.dispId) << c.name;
        TVariant r;
        EXPECT_EQ(c.object->Invoke(id, DISPATCH_PROPERTYGET, {}, &r), S_OK);
        EXPECT_EQ(r, c.value) << c.name;
    }
    // The data type's interface only reads; the dictionary type's also writes.
    EXPECT_EQ(t.Invoke(4, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("x"))}, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(t.PHNAME, QStringLiteral("varchar"));
    EXPECT_EQ(d.Invoke(13, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("new"))}, nullptr), S_OK);
    EXPECT_EQ(d.DEF3, QStringLiteral("new"));
    // One change in all: the refused write to the data type did not count, the accepted one to the
    // dictionary type did.
    EXPECT_EQ(model.modified, 1);
}

// The data type reference can be written under two dispatch IDs, the one found for DataTypeId and
// 6, which is OidType in the type library. Both have to be refused in a read-only model, or one
// would be a way round the other.
TEST(DictType, ReadOnlyGuard)
{
    TFakeModel model;
    model.readOnly = true;
    TDictType d(&model);
    d.DATATYPEID = 2;
    int id = 0;
    d.GetIDsOfNames(QStringLiteral("DataTypeId"), id);
    for (int dispId : {id, 6}) {
        try {
            d.Invoke(dispId, DISPATCH_PROPERTYPUT, {TVariant(9)}, nullptr);
            // Reached only when the write did not throw.
            ADD_FAILURE() << dispId;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Property je readonly"));
        }
    }
    EXPECT_EQ(d.DATATYPEID, 2);
    EXPECT_EQ(model.modified, 0);
    // Fields that are no reference stay writable.
    CallByName(d, QStringLiteral("Length"), DISPATCH_PROPERTYPUT, {TVariant(5)});
    EXPECT_EQ(d.LENGTH, 5);
}

// WriteSst has to throw before it writes anything, so that the stream is not left with part of a
// record. This is also why the data type takes no part in the binary round trips.
TEST(DataType, HasNoBinaryRecord)
{
    TDataType t(nullptr);
    TLargeMemoryStream s;
    EXPECT_THROW(t.WriteSst(s), EBrindleError);
    EXPECT_EQ(s.size(), 0);
}
