// "Variables" and "MenuManager".
#include "script_fixture.h"

#include <gtest/gtest.h>

// Checks template variables read and written as script properties, and menu entries that scripts
// add to the shell's menu. A variable's name is first resolved to a dispatch id, and Invoke with
// that id then gets or puts the value under the rules of the variable's type. The menu manager
// keeps its own entries and shows them in whichever menu is attached, so they outlive both the run
// and the menu. A click on an entry comes back through the manager's OnRun handler.
TEST(VariablesObject, WhatScriptsCall)
{
    ScriptRun run;
    // The rows build on each other: one run, one set of variables.
    const ScriptCase cases[] = {
        {"Variables.DefineVariable('Name', 'Název', 0); Variables.DefineVariable('Kind', 'Druh', 4);"
         "Variables.DefineVariable('Count', 'Počet', 2); Variables.DefineVariable('When', 'Kdy', 3);"
         "Variables.DefineVariable('Flag', 'Příznak', 1); return typeof Variables.Name",
         "undefined"},
        {"Variables.AddItemToCombo('Kind', 'první', 10); Variables.AddItemToCombo(' kind ', 'druhá', 20);"
         "return Variables.GetNameFromCombo('Kind') + '|' + Variables.GetValueFromCombo('Kind')",
         "první|10"},  // a value never set picks the first item
        {"Variables.Kind = 1; return Variables.GetNameFromCombo('KIND') + '|' + Variables.GetValueFromCombo('kind')", "druhá|20"},
        {"Variables.Kind = -1; return '[' + Variables.GetNameFromCombo('Kind') + ']' + Variables.GetValueFromCombo('Kind')", "[]0"},
        {"Variables.Kind = 5; try { Variables.GetNameFromCombo('Kind'); } catch (e) { return e.message; }",
         "Index seznamu mimo rozsah (5)"},
        {"Variables.name = '12'; return typeof Variables.NAME + '|' + Variables.Name", "string|12"},
        {"Variables.Count = 3.0; Variables.Flag = true; return typeof Variables.Count + '|' + Variables.Count + '|' + Variables.Flag",
         "number|3|true"},
        {"Variables.When = new Date(2021, 2, 4); return Variables.When.getFullYear()", "2021"},
        {"try { Variables.Count = 2.5; } catch (e) { return e.source + ': ' + e.message + '|' + Variables.Count; }",
         "COUNT: Do proměnné \"Count\" nelze zapsat číslo 2.5: proměnná drží jen celá čísla|3"},
        {"try { Variables.Name = new Date(2021, 2, 4); } catch (e) { return e.message + '|' + Variables.Name; }",
         "Do proměnné \"Name\" nelze zapsat datum: proměnná není typu datum|12"},
        {"try { Variables.Name = null; } catch (e) { return e.message; }", "Do proměnné \"Name\" nelze zapsat tuto hodnotu"},
        {"try { Variables.AddItemToCombo('Nope', 'x', 1); } catch (e) { return e.source + ': ' + e.message; }",
         "ADDITEMTOCOMBO: Proměnná \"Nope\" neexistuje"},
        {"try { Variables.GetValueFromCombo('Nope'); } catch (e) { return e.message; }", "Proměnná \"Nope\" neexistuje"},
        {"return typeof Variables.Nope + '|' + Variables.InterfaceName", "undefined|IInterfaceName"},
    };
    // Kind holds a position among its two items: 1 gives "druhá" and 20, -1 gives an empty name
    // and 0, and 5 raises the range error. Names match regardless of case and outer spaces, as '
    // kind ' shows. A refused put keeps the old value: Count is still 3 after 2.5 is turned down.
    EXPECT_SCRIPT_CASES(run, cases);
    // The variables belong to the run's objects, so the state the scripts left can be inspected
    // here.
    TTemplateVariable *name = run.objects->Variables.List.FindByName(QStringLiteral("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Caption, QStringLiteral("Název"));
    // The script wrote '12', and the value stays a string although its text is a number; the
    // refused date and null have not touched it either.
    EXPECT_EQ(name->Value.Type(), BRST_STRING);
}

TEST(VariablesObject, APutNeedsExactlyOneValueAndADuplicateNameFindsTheFirst)
{
    TVariables vars;
    vars.List.AddVariable(QStringLiteral("A"), QStringLiteral("first"), 0)->Value = TVariant(1);
    // The list accepts a second name that differs only in case, so the lookup has to settle which
    // one answers.
    vars.List.AddVariable(QStringLiteral("a"), QStringLiteral("second"), 0)->Value = TVariant(2);
    int id = -1;
    // Outer spaces and case are ignored, and the first match in the list wins. Its id is
    // ClassFirst, where the ids of variables begin.
    ASSERT_EQ(vars.GetIDsOfNames(QStringLiteral(" A "), id), S_OK);
    EXPECT_EQ(id, BraoDispId::ClassFirst);
    // A put with two values and a put with none must fail with the same code, before the variable
    // is changed.
    EXPECT_EQ(vars.Invoke(id, DISPATCH_PROPERTYPUT, {TVariant(5), TVariant(6)}, nullptr), HRESULT(0x8002000Eu));
    EXPECT_EQ(vars.Invoke(id, DISPATCH_PROPERTYPUT, {}, nullptr), HRESULT(0x8002000Eu));
    TVariant r;
    // A get and a put in one call: the get first.
    EXPECT_EQ(vars.Invoke(id, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, {TVariant(9)}, &r), S_OK);
    // The result is 1, the value from before this call: neither refused put changed it, and the
    // get ran ahead of the put that stores 9.
    EXPECT_EQ(r.AsInt(), 1);
    EXPECT_EQ(vars.List.Item(0)->Value.AsInt(), 9);
    // Registered members win over a variable of the same name.
    vars.List.AddVariable(QStringLiteral("InterfaceName"), QString(), 0);
    ASSERT_EQ(vars.GetIDsOfNames(QStringLiteral("InterfaceName"), id), S_OK);
    // Ids below ClassFirst belong to registered members, so a smaller id proves that the member
    // was found and not the variable just added.
    EXPECT_LT(id, BraoDispId::ClassFirst);
}

namespace {
// The shell's "Add in" menu, recorded.
class FakeMenu : public IAddInMenu
{
public:
    // Caption and click handler by handle. The map is ordered by handle, so a walk through it
    // visits the items in the order they were added, which the check of the runs below relies on.
    std::map<int, std::pair<QString, std::function<void()>>> items;
    bool visible = false;
    // The next handle to give out. It only grows, so a handle that was removed never comes to mean
    // another item.
    int next = 1;

    int AddItem(const QString &caption, std::function<void()> click) override
    {
        items[next] = {caption, std::move(click)};
        return next++;
    }
    void RemoveItem(int handle) override { items.erase(handle); }
    void SetVisible(bool v) override { visible = v; }
};
} // namespace

TEST(MenuManagerObject, WhatScriptsCall)
{
    FakeMenu addIn;
    TMenuManager manager;
    QStringList ran;
    manager.OnRun = [&](const QString &t, const QString &p) { ran << t + QLatin1Char('.') + p; };
    manager.SetParentItem(&addIn);
    // Attaching a menu while the manager has no entries must leave the menu hidden.
    EXPECT_FALSE(addIn.visible);
    {
        // The run lives in this block only and is gone when the items are clicked below, so a
        // click must not need the engine of the script that added it.
        ScriptRun run(nullptr, &manager);
        const ScriptCase cases[] = {
            {"MenuManager.AddMenuItem('Export', 'ExportTemplate'); return MenuManager.InterfaceName", "IMenuManager"},
            {"MenuManager.AddMenuItem('Export', 'ExportTemplate', 'Other'); return 'ok'", "ok"},
        };
        EXPECT_SCRIPT_CASES(run, cases);
    }
    // The items outlive the run that added them; the same caption twice
    // gives two items.
    EXPECT_TRUE(addIn.visible);
    ASSERT_EQ(addIn.items.size(), 2u);
    for (auto &[handle, item] : addIn.items) {
        EXPECT_EQ(item.first, QStringLiteral("Export"));
        item.second();
    }
    // The first entry was added without a procedure name and gets "Main"; the second names
    // "Other".
    EXPECT_EQ(ran, (QStringList{QStringLiteral("ExportTemplate.Main"), QStringLiteral("ExportTemplate.Other")}));
    // A new run with the same manager can clear entries that an earlier run added.
    ScriptRun later(nullptr, &manager);
    EXPECT_EQ(later.run(QStringLiteral("MenuManager.Clear(); return 'cleared'")), QStringLiteral("cleared"));
    EXPECT_FALSE(addIn.visible);
    EXPECT_TRUE(addIn.items.empty());
    EXPECT_TRUE(manager.Items().empty());
}

TEST(MenuManagerObject, WithoutAMenuTheEntriesAreKept)
{
    TMenuManager manager;
    ScriptRun run(nullptr, &manager);
    // Without a menu the call still succeeds, and the entry is kept in the manager alone.
    EXPECT_EQ(run.run(QStringLiteral("MenuManager.AddMenuItem('A', 'T'); return 'ok'")), QStringLiteral("ok"));
    ASSERT_EQ(manager.Items().size(), 1u);
    EXPECT_EQ(manager.Items()[0].ProcedureName, QStringLiteral("Main"));
    // A menu handed over later shows what is there.
    FakeMenu addIn;
    manager.SetParentItem(&addIn);
    EXPECT_TRUE(addIn.visible);
    ASSERT_EQ(addIn.items.size(), 1u);
    EXPECT_EQ(addIn.items.begin()->second.first, QStringLiteral("A"));
    // The menu goes (its window closed) and another comes: the entries
    // are shown in the new one, and clearing them touches only it.
    manager.SetParentItem(nullptr);
    FakeMenu next;
    manager.SetParentItem(&next);
    ASSERT_EQ(next.items.size(), 1u);
    EXPECT_EQ(next.items.begin()->second.first, QStringLiteral("A"));
    manager.Clear();
    EXPECT_TRUE(next.items.empty());
    EXPECT_FALSE(next.visible);
    // The first menu still has its item: detaching it removed nothing there, and the later Clear
    // worked on the second menu alone. That matters because a detached menu may already be gone.
    EXPECT_EQ(addIn.items.size(), 1u);
}
