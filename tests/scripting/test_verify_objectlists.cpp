// "Verify" and "ObjectLists" driven from scripts.
#include "scripting/ObjectLists.h"
#include "scripting/ScriptVerify.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs short scripts against two objects: one that collects the output and counters of a
// verification, and one that makes lists of objects with properties defined at run time. Each
// fixture adds its object to the engine of a script run, so a script reaches it by name while the
// test reads its fields directly. The table rows get a new fixture each and do not depend on one
// another. The last tests use no script and call GetIDsOfNames and Invoke themselves, to check
// ids, result codes and object lifetime.
struct VerifyRun : ScriptRun
{
    // The base and the member are complete before this body runs, so both the engine and the
    // object whose address it gets already exist.
    VerifyRun() { engine->AddNamedItem(QStringLiteral("Verify"), &verify); }
    TVerify verify;
};

TEST(VerifyObject, MembersFromAScript)
{
    const ScriptCase cases[] = {
        {"Verify.AddError('Missing key'); return Verify.CountErrors;", "1"},
        {"return Verify.CountWarnings + '/' + Verify.CountHints;", "0/0"},
        {"Verify.AddWarning('w'); Verify.AddHint('h'); Verify.AddHint('h2');"
         " return Verify.CountWarnings + '/' + Verify.CountHints;", "1/2"},
        {"Verify.CountErrors = 0; return Verify.CountErrors;", "0"},
        {"return Verify.BasicVerification + ',' + Verify.CheckPkConstraint + ',' + Verify.CheckDuplFKConstraints;",
         "true,false,true"},
        {"Verify.checkpkconstraint = true; return Verify.CheckPkConstraint;", "true"},
        {"try { Verify.VerifyBasic(); } catch (e) { return e.source; }", "VERIFYBASIC"},
    };
    // A new run for each row starts the counters at zero and the options at their defaults; the
    // second row expects 0/0 even though the first one added an error.
    for (const ScriptCase &c : cases) {
        VerifyRun run;
        EXPECT_EQ(run.run(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(VerifyObject, OutputLinesCountersAndClear)
{
    VerifyRun run;
    QStringList seen;
    // Only the line is recorded, in order, so the list can be compared with Lines to see which
    // calls reach this handler.
    run.verify.OnLine = [&seen](TVerify *, const QString &line) { seen << line; };
    int cleared = 0;
    run.verify.OnClear = [&cleared](TVerify *) { ++cleared; };
    run.run(QStringLiteral("Verify.AddError('Missing key'); Verify.Writeln(''); Verify.Write('');"
                           " Verify.Write('tail'); Verify.AddWarning('w'); Verify.AddHint('h');"));
    // Writeln('') adds an empty line but Write('') adds nothing, so six calls give five lines.
    // Errors, warnings and hints each get their own prefix.
    EXPECT_EQ(run.verify.Lines, (QStringList{QStringLiteral("Chyba - Missing key"), QString(), QStringLiteral("tail"),
                                             QStringLiteral("Varování - w"), QStringLiteral("Tip - h")}));
    // Whole lines reach the window; "Write" goes to its own handler.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Chyba - Missing key"), QString(), QStringLiteral("Varování - w"),
                                 QStringLiteral("Tip - h")}));
    EXPECT_EQ(run.verify.ErrorCount, 1);

    // Changed from its default before Clear, to show that Clear drops lines and counters but
    // leaves the options alone.
    run.verify.CheckPkConstraint = true;
    run.run(QStringLiteral("Verify.Clear();"));
    EXPECT_TRUE(run.verify.Lines.isEmpty());
    EXPECT_EQ(run.verify.ErrorCount + run.verify.WarningCount + run.verify.HintCount, 0);
    EXPECT_TRUE(run.verify.CheckPkConstraint);
    EXPECT_EQ(cleared, 1);

    // Outer spaces and case do not matter, but the whole name has to match: "Order1" is not taken
    // for "Order".
    EXPECT_TRUE(TVerify::SameName(QStringLiteral(" Order "), QStringLiteral("ORDER")));
    EXPECT_FALSE(TVerify::SameName(QStringLiteral("Order1"), QStringLiteral("Order")));
}

// "Write" continues the output on a new line, and a line break an earlier
// "Writeln" put into its line parts that line from then on, as the output's
// text read back would.
TEST(VerifyObject, WriteContinuesTheOutputAsItsText)
{
    // Writeln stores its text as one entry, breaks included, and a second Writeln leaves that
    // entry alone. Write splits what is there: 'x\ny' followed by Write('t') becomes x, y, t. Even
    // Write('') splits the 'p\nq' before it, though it adds no line of its own. A break at the end
    // of a text, as in 'a\r\nb\n', makes no extra empty line.
    struct Case
    {
        const char *body;
        QStringList lines;
    } cases[] = {
        {"Verify.Write('a'); Verify.Write('b');", {"a", "b"}},
        {"Verify.Write('a\\r\\nb\\n'); Verify.Write('c\\rd');", {"a", "b", "c", "d"}},
        {"Verify.Writeln('x\\ny'); Verify.Writeln('z\\nw');", {"x\ny", "z\nw"}},
        {"Verify.Writeln('x\\ny'); Verify.Write('t'); Verify.Writeln('p\\nq'); Verify.Write('');",
         {"x", "y", "t", "p", "q"}},
        {"Verify.Write('a'); Verify.Clear(); Verify.Writeln('m\\nn'); Verify.Write('o');", {"m", "n", "o"}},
    };
    for (const Case &c : cases) {
        VerifyRun run;
        run.run(QString::fromUtf8(c.body));
        EXPECT_EQ(run.verify.Lines, c.lines) << c.body;
    }
}

// Each instance has its own factory, so ObjectLists.Count is 1 after the shared script below,
// whatever earlier rows created.
struct ListsRun : ScriptRun
{
    ListsRun() { engine->AddNamedItem(QStringLiteral("ObjectLists"), &factory); }
    TCustomListFactory factory;
};

// A list "T" with a text Name and an integer Size and three objects.
const char *const kTables =
    "var l = ObjectLists.New(); l.Name = 'T'; l.DefineProperty('Name', 0); l.DefineProperty('Size', 2);"
    " function add(n, s) { var o = l.New(); o.Name = n; o.Size = s; return o; }"
    " add('b', 2); add('ABC', 3); add('a', 1);";

TEST(ObjectListsObject, ListsObjectsFindAndSortFromAScript)
{
    const ScriptCase cases[] = {
        {"return ObjectLists.Count + ':' + ObjectLists.Lists(0).Name + ':' + l.Count;", "1:T:3"},
        {"return l.Objects(1).name + '=' + l.Objects(1).SIZE;", "ABC=3"},
        {"return l.Find('name', 'abc');", "1"},
        {"l.CaseSensitive = true; return l.Find('Name', 'abc');", "-1"},
        {"return l.Find(' Size ', 1);", "2"},
        {"return l.Find('Size', 7);", "-1"},
        {"l.Sort('Size'); return l.Objects(0).Name + l.Objects(1).Name + l.Objects(2).Name;", "abABC"},
        {"l.Descending = true; l.Sort('Size'); return l.Objects(0).Size + ',' + l.Objects(1).Size + ',' + l.Objects(2).Size;",
         "3,2,1"},
        // Text sorts by character codes: upper case before lower case.
        {"l.Sort('Name'); return l.Objects(0).Name + l.Objects(1).Name + l.Objects(2).Name;", "ABCab"},
        {"l.DefineProperty('Flag', 1); try { l.Sort('Flag'); } catch (e) { return e.description; }",
         "Pole pro třídění nenalezeno"},
        {"l.DefineProperty('Flag', 1); l.Clear(); l.DefineProperty('Flag', 1); l.New(); l.New();"
         " try { l.Sort('Flag'); } catch (e) { return e.description; }",
         "Pole Flag, Nevhodný typ pro třídění"},
        {"try { l.Sort('Missing'); } catch (e) { return e.description; }", "Pole pro třídění nenalezeno"},
        {"try { l.Objects(0).Size = 'x'; } catch (e) { return e.description; }", "Nesprávný datový typ"},
        {"try { l.Objects(0).Name = 5; } catch (e) { return e.description; }", "Nesprávný datový typ"},
        {"return typeof ObjectLists.GetList('t') + '/' + ObjectLists.GetList('T').Name;", "undefined/T"},
        {"ObjectLists.Clear(); return ObjectLists.Count + '/' + l.Count;", "0/3"},
        {"try { l.Objects(3); } catch (e) { return e.description; }", "Index seznamu mimo rozsah (3)"},
        // A removed object stays usable for the script that holds it.
        {"var o = l.Objects(0); l.Delete(0); return l.Count + ':' + o.Name;", "2:b"},
        {"var o = l.New(); o.Ref = 1; return typeof o.Ref;", "ERROR REF: Objekt nepodporuje vlastnost nebo metodu Ref"},
        // Objects of one class whose names stand for different properties:
        // what a name gave on one must not be reused on the other.
        {"var m = ObjectLists.New(); m.DefineProperty('Size', 2); m.DefineProperty('Name', 0);"
         " var p = m.New(); p.Name = 'z'; p.Size = 9; var q = l.Objects(1);"
         " return q.Name + p.Name + q.Size + p.Size + q.name + p.size;",
         "ABCz39ABC9"},
    };
    // Every row starts with b/2, ABC/3 and a/1 at positions 0, 1 and 2. Sorting by Size therefore
    // gives a, b, ABC, and Find for 'abc' gives 1 until CaseSensitive makes it -1. Flag cannot be
    // found for sorting when it is defined after the objects were made; once they are made anew
    // with it, the error is about its type instead.
    for (const ScriptCase &c : cases) {
        ListsRun run;
        // The shared part and the row's body become one script, so the body can use the variable l
        // directly.
        const QString got = run.run(QString::fromUtf8(kTables) + QString::fromUtf8(c.body));
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(ObjectListsObject, PropertiesAreFixedWhenTheObjectIsMade)
{
    TCustomListFactory factory;
    TCustomList *l = factory.New();
    l->DefineProperty(QStringLiteral("Name"), 0);
    l->DefineProperty(QStringLiteral("Size"), 2);
    // Made while the list has two definitions, whereas the object called late is made after the
    // third. An object takes the definitions that exist at its creation.
    TCustomObject *early = l->New();
    l->DefineProperty(QStringLiteral("Third"), 0);
    TCustomObject *late = l->New();
    int id = 0;
    EXPECT_EQ(early->GetIDsOfNames(QStringLiteral("name"), id), S_OK);
    // Ids count up from 4005 in the order of definition, so Name is 4005 and Size 4006. The same
    // name can thus have different ids on objects of two lists, and the Invoke calls below use
    // these numbers directly.
    EXPECT_EQ(id, 4005);
    EXPECT_EQ(early->GetIDsOfNames(QStringLiteral("Size"), id), S_OK);
    EXPECT_EQ(id, 4006);
    // The list knows Third by now, but this object was made earlier and must not gain it.
    EXPECT_EQ(early->GetIDsOfNames(QStringLiteral("Third"), id), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(late->GetIDsOfNames(QStringLiteral("Third"), id), S_OK);
    // No built-in members: an object is its properties.
    EXPECT_EQ(early->GetIDsOfNames(QStringLiteral("InterfaceName"), id), DISP_E_MEMBERNOTFOUND);

    // A put with two arguments warns and changes nothing.
    ScriptedPrompt prompt;
    // The result is S_OK although nothing is stored; the message is the only sign of the refusal,
    // so a caller cannot rely on the result code here.
    EXPECT_EQ(early->Invoke(4006, DISPATCH_PROPERTYPUT, {TVariant(1), TVariant(2)}, nullptr), S_OK);
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Chybny pocet parametru")});
    TVariant size;
    early->Invoke(4006, DISPATCH_PROPERTYGET, {}, &size);
    // An integer property starts at 0, so this value shows that neither of the two arguments was
    // stored.
    EXPECT_EQ(size, TVariant(0));

    // Clear forgets the definitions too.
    l->Clear();
    // The new object takes the list's definitions as they are after Clear, and there are none
    // left.
    EXPECT_EQ(l->New()->GetIDsOfNames(QStringLiteral("Name"), id), DISP_E_MEMBERNOTFOUND);
}

TEST(ObjectListsObject, AnObjectPropertyLetsGoOfAFreedObject)
{
    TCustomListFactory factory;
    TCustomList *l = factory.New();
    l->DefineProperty(QStringLiteral("Ref"), 5);
    TCustomObject *o = l->New();
    // Owned by the test, so that it decides when the object is freed while the property still
    // refers to it.
    auto held = std::make_unique<TTextStream>();
    ASSERT_EQ(o->Invoke(4005, DISPATCH_PROPERTYPUT, {TVariant(static_cast<TBRAO *>(held.get()))}, nullptr), S_OK);
    TVariant value;
    o->Invoke(4005, DISPATCH_PROPERTYGET, {}, &value);
    // The property hands back the very object that was put in, not a copy.
    EXPECT_EQ(value.AsObject(), held.get());
    // The property does not keep the object alive. From here on a get must give an empty value,
    // since a pointer kept from before would lead to freed memory.
    held.reset();
    o->Invoke(4005, DISPATCH_PROPERTYGET, {}, &value);
    EXPECT_TRUE(value.IsEmpty());
}

} // namespace
