// User variables: the two forms, their conversions and the script face.

#include "model/BRAO.h"
#include "model/Variables.h"
#include "qt_print.h"

#include <gtest/gtest.h>

// The name ends at the first blank. Blanks before it, between it and the value, and after the
// value are dropped, but blanks inside the value stay: "  Size   12  34  " gives "Size" and "12
// 34" with both inner blanks.
TEST(Variables, SplitLine)
{
    struct Case
    {
        QString line, name, value;
    } cases[] = {
        {QStringLiteral("  Size   12  34  "), QStringLiteral("Size"), QStringLiteral("12  34")},
        {QStringLiteral("Flag"), QStringLiteral("Flag"), QString()},
        {QStringLiteral("Flag "), QStringLiteral("Flag"), QString()},
        {QStringLiteral("Název Žluťoučký kůň"), QStringLiteral("Název"), QStringLiteral("Žluťoučký kůň")},
    };
    for (const Case &c : cases) {
        QString name, value;
        TVariable::SplitLine(c.line, name, value);
        EXPECT_EQ(name, c.name) << qPrintable(c.line);
        EXPECT_EQ(value, c.value) << qPrintable(c.line);
    }
}

TEST(Variables, TypesLiveInTheObjectsOnly)
{
    TListVars vars;
    vars.AddString(QStringLiteral("Text"), QStringLiteral("abc"));
    vars.AddInteger(QStringLiteral("Size"), 12);
    vars.AddBoolean(QStringLiteral("On"), true);
    // A boolean written onto a text variable keeps the text type.
    vars.SetBoolean(QStringLiteral("Text"), true);
    // SetBoolean writes true as the text -1 and leaves VarType alone, so the variable reads as
    // "-1" through GetString and still counts as true through GetBoolean.
    EXPECT_EQ(vars.FindVariable(QStringLiteral("Text"))->VarType, TVariable::vtString);
    EXPECT_EQ(vars.GetString(QStringLiteral("Text")), QStringLiteral("-1"));
    EXPECT_TRUE(vars.GetBoolean(QStringLiteral("Text")));

    // Through the lines and back the objects keep their types...
    vars.SaveToLines();
    // Each line is the name, one blank and the value, in the order of adding. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(vars.GetLines(), (QStringList{QStringLiteral("Text -1"), QStringLiteral("Size 12"), QStringLiteral("On -1")}));
    // The line "Size 12" says nothing about a type, so vtInteger and vtBoolean can only come from
    // the objects that were in the list before this call.
    vars.LoadFromLines();
    EXPECT_EQ(vars.FindVariable(QStringLiteral("Size"))->VarType, TVariable::vtInteger);
    EXPECT_EQ(vars.FindVariable(QStringLiteral("On"))->VarType, TVariable::vtBoolean);

    // ...while a list made from lines alone has text variables only.
    TListVars fromLines;
    fromLines.SetLines(vars.GetLines());
    for (int i = 0; i < fromLines.CountVariables(); ++i)
        EXPECT_EQ(fromLines.Variable(i)->VarType, TVariable::vtString);
    // A text variable can still be read as a number. This read also shows that the loop above had
    // variables to check, since an empty list would give 0 here.
    EXPECT_EQ(fromLines.GetInteger(QStringLiteral("size")), 12);
}

TEST(Variables, LookupAndIntegerReads)
{
    TListVars vars;
    vars.SetLines({QStringLiteral("Size abc"), QStringLiteral("Count 5")});
    // Lookup ignores letter case and blanks around the name.
    EXPECT_TRUE(vars.HasVariable(QStringLiteral(" count ")));
    EXPECT_EQ(vars.GetInteger(QStringLiteral("COUNT")), 5);
    // A missing name reads as 0, while a variable that exists but holds no number makes GetInteger
    // throw, as tested below. GetBoolean does not throw for the same text "abc"; it answers false.
    EXPECT_EQ(vars.GetInteger(QStringLiteral("Missing")), 0);
    EXPECT_FALSE(vars.GetBoolean(QStringLiteral("Size")));
    try {
        vars.GetInteger(QStringLiteral("Size"));
        FAIL();
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Promenna Size neni numeric"));
    }
    QString s;
    EXPECT_FALSE(vars.TryGetString(QStringLiteral("Missing"), s));
    EXPECT_TRUE(s.isEmpty());
    // The 7 must survive the call: GetVariant leaves the caller's value alone when the name is
    // missing, so a caller can preset a default.
    TVariant v(7);
    vars.GetVariant(QStringLiteral("Missing"), v);
    EXPECT_EQ(v, TVariant(7));
}

TEST(Variables, BothFormsAgreeRightAfterLoading)
{
    // Lines just read from a file: every lookup and count sees them at once.
    TListVars vars;
    vars.SetLines({QStringLiteral("A 1"), QStringLiteral("B 2")});
    // IndexOfName, CountVariables and FindVariable each get a fresh list, because an earlier
    // lookup on the same list could already have turned the lines into objects and hidden a
    // missing conversion.
    EXPECT_EQ(vars.IndexOfName(QStringLiteral("b")), 1);
    TListVars counted;
    counted.SetLines({QStringLiteral("A 1"), QStringLiteral("B 2")});
    EXPECT_EQ(counted.CountVariables(), 2);
    TListVars found;
    found.SetLines({QStringLiteral("A 1")});
    ASSERT_NE(found.FindVariable(QStringLiteral("A")), nullptr);

    // A change of the objects is in the lines the next time they are asked for.
    found.SetInteger(QStringLiteral("A"), 9);
    found.AddString(QStringLiteral("C"), QStringLiteral("x y"));
    EXPECT_EQ(found.GetLines(), (QStringList{QStringLiteral("A 9"), QStringLiteral("C x y")}));

    // Adding to a list whose lines were never read keeps the stored values.
    TListVars added;
    added.SetLines({QStringLiteral("Old 1")});
    // AddString is the first call after SetLines. If it did not bring in the stored lines first,
    // the lines rebuilt from the objects would hold only "New 2".
    added.AddString(QStringLiteral("New"), QStringLiteral("2"));
    EXPECT_EQ(added.GetLines(), (QStringList{QStringLiteral("Old 1"), QStringLiteral("New 2")}));

    // Assign takes the other list's current state, also when it lives in objects.
    TListVars copy;
    copy.Assign(found);
    EXPECT_EQ(copy.GetString(QStringLiteral("A")), QStringLiteral("9"));
    EXPECT_EQ(copy.FindVariable(QStringLiteral("A"))->VarType, TVariable::vtString);
}

// Unlike SetBoolean, a script put replaces the type as well as the text. Every row starts from the
// text variable V with the value old, so a new VarType can only come from the put.
TEST(Variables, ScriptPutOfEachType)
{
    struct Case
    {
        const char *what;
        TVariant value;
        quint8 type;
        QString text;
    } cases[] = {
        {"integer", TVariant(42), TVariable::vtInteger, QStringLiteral("42")},
        {"text", TVariant(QStringLiteral("abc")), TVariable::vtString, QStringLiteral("abc")},
        {"true", TVariant(true), TVariable::vtBoolean, QStringLiteral("-1")},
        {"false", TVariant(false), TVariable::vtBoolean, QStringLiteral("0")},
        {"a whole real", TVariant(3.0), TVariable::vtInteger, QStringLiteral("3")},
        {"a negative whole real", TVariant(-7.0), TVariable::vtInteger, QStringLiteral("-7")},
    };
    for (const Case &c : cases) {
        TListVars vars;
        vars.AddString(QStringLiteral("V"), QStringLiteral("old"));
        const int id = vars.GetVariableId(QStringLiteral("v"));
        ASSERT_EQ(id, BraoDispId::VariableFirst);
        EXPECT_EQ(vars.InvokeVariable(id, DISPATCH_PROPERTYPUT, {c.value}, nullptr), S_OK) << c.what;
        EXPECT_EQ(vars.Variable(0)->VarType, c.type) << c.what;
        EXPECT_EQ(vars.Variable(0)->Value, c.text) << c.what;
        // Read back by type.
        TVariant r;
        EXPECT_EQ(vars.InvokeVariable(id, DISPATCH_PROPERTYGET, {}, &r), S_OK);
        // Whole reals are stored as integers, so 3.0 put in comes back as BRST_INT, not as a real.
        EXPECT_EQ(r.Type(), c.type == TVariable::vtString ? BRST_STRING : c.type == TVariable::vtBoolean ? BRST_BOOL : BRST_INT)
            << c.what;
    }
}

TEST(Variables, ScriptAccessFailuresAreReported)
{
    struct Case
    {
        const char *what;
        quint16 flags;
        TVariantList args;
        bool withResult;
        QString message;
    } cases[] = {
        {"a fraction", DISPATCH_PROPERTYPUT, {TVariant(2.5)}, false,
         QStringLiteral("Hodnotu 2.5 nelze uložit do proměnné V, není to celé číslo")},
        {"a date", DISPATCH_PROPERTYPUT, {TVariant::FromDate(45000.0)}, false,
         QStringLiteral("Hodnotu typu BRST_DATE nelze uložit do proměnné V")},
        {"null", DISPATCH_PROPERTYPUT, {TVariant::Null()}, false, QStringLiteral("Hodnotu typu null nelze uložit do proměnné V")},
        {"two values", DISPATCH_PROPERTYPUT, {TVariant(1), TVariant(2)}, false, QStringLiteral("Chybná syntaxe")},
        {"a get without a place for the result", DISPATCH_PROPERTYGET, {}, false, QStringLiteral("Chybná syntaxe")},
        {"a put by reference", 8, {TVariant(1)}, false, QStringLiteral("Chybná syntaxe")},
    };
    for (const Case &c : cases) {
        TListVars vars;
        vars.AddString(QStringLiteral("V"), QStringLiteral("old"));
        TVariant r;
        try {
            vars.InvokeVariable(BraoDispId::VariableFirst, c.flags, c.args, c.withResult ? &r : nullptr);
            ADD_FAILURE() << c.what;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
            EXPECT_EQ(e.Source, QStringLiteral("V")) << c.what;
        }
        // A refused put leaves the variable as it was.
        EXPECT_EQ(vars.Variable(0)->Value, QStringLiteral("old")) << c.what;
    }
    // A number read of a text that is no number fails the same way.
    TListVars vars;
    vars.AddInteger(QStringLiteral("Size"), 1);
    // Writing Value directly leaves VarType at vtInteger, so the get tries to turn x into a number
    // and throws.
    vars.Variable(0)->Value = QStringLiteral("x");
    TVariant r;
    try {
        vars.InvokeVariable(BraoDispId::VariableFirst, DISPATCH_PROPERTYGET, {}, &r);
        FAIL();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Promenna Size neni numeric"));
        // Source carries the name in capitals, while the message keeps it as it was added.
        EXPECT_EQ(e.Source, QStringLiteral("SIZE"));
    }
    // An ID past the list is not a member.
    EXPECT_EQ(vars.InvokeVariable(BraoDispId::VariableFirst + 1, DISPATCH_PROPERTYGET, {}, &r), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(vars.GetVariableId(QStringLiteral("Nothing")), BraoDispId::NotFound);
}
