// A script walks the model through "Model": its collections by position
// and by ID, its members in the order scripts list them, the range errors,
// the model's own variables, and the changes that mark the model.
#include "script_fixture.h"
#include "template_fixture.h"

#include "document/model_edit.h"
#include "document/modelparts.h"
#include "model/structDFD.h"
#include "model/struct_submodel.h"

#include <gtest/gtest.h>

namespace {

// Positions and IDs are separate ways in. Entities(i) and its like take a position from 0 up to
// the count less one, while GetEntity takes the ID an object holds. Both raise a script error on a
// miss, and the range text is derived from the count, so two entities give 0..1.
TEST(ModelMembers, AScriptWalksEntitiesAttributesAndRelations)
{
    TDocFixture f;
    auto model = f.NewModel();
    TEntity *customer = build::Entity(*model, QStringLiteral("customer"));
    customer->SetName(QStringLiteral("Customer"));
    TEntity *order = build::Entity(*model, QStringLiteral("orders"));
    order->SetName(QStringLiteral("Order"));
    // The order of these three calls is what the attribute walk checks. The model's list runs
    // across entities, so the script must read id, no, total: first the customer's attribute, then
    // the two of the order.
    build::Attribute(*model, *customer, QStringLiteral("id"), true);
    build::Attribute(*model, *order, QStringLiteral("no"), true);
    build::Attribute(*model, *order, QStringLiteral("total"));
    build::Relation(*model, *customer, *order)->SetName(QStringLiteral("places"));

    ScriptRun run;
    // The engine gets a plain pointer and the test keeps ownership. As run is declared after
    // model, it is destroyed first, so the script engine is gone before the object it names. Keep
    // that order of declarations.
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    const QString entityId = QString::number(order->ID());
    // Counts are joined with '/' so that JavaScript builds text instead of adding: 2, 3 and 1 give
    // 2/3/1. The script writes attributes with a small letter on purpose, since member names are
    // found without regard to case. The error's source is the member name in capitals.
    const ScriptCase cases[] = {
        {"return Model.CountEntities + '/' + Model.CountAttributes + '/' + Model.CountRelations;", "2/3/1"},
        {"var s = []; for (var i = 0; i < Model.CountEntities; i++) s.push(Model.Entities(i).Name);"
         " return s.join(',');",
         "Customer,Order"},
        {"var s = []; for (var i = 0; i < Model.CountAttributes; i++) s.push(Model.attributes(i).Name);"
         " return s.join(',');",
         "id,no,total"},
        {"return Model.Relations(0).Name;", "places"},
        {"try { Model.Entities(2); } catch (e) { return e.source + ': ' + e.description; }",
         "ENTITIES: Index 2 mimo rozsah 0..1"},
        // -1 is no position either: it fails rather than giving nothing.
        {"try { Model.Entities(-1); } catch (e) { return e.description; }", "Index -1 mimo rozsah 0..1"},
        {"try { Model.GetEntity(9999); } catch (e) { return e.description; }", "Id 9999 mimo rozsah"},
        {"try { Model.GetEntity(0); } catch (e) { return e.description; }", "Id 0 mimo rozsah"},
        {"return Model.InterfaceName;", "IModel"},
        {"return Model.CountDataTypes + ':' + Model.DataTypes(3).Name + ':' + Model.GetDataType(2).Name;",
         "4:Counter:String"},
        {"return Model.DatabaseId;", "7"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
    // This case stands apart from the table because its script holds an ID known only once the
    // order exists. It also shows GetEntity working with a real ID, next to the 0 and 9999 that
    // fail.
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetEntity(%1).Name;").arg(entityId)), QStringLiteral("Order"));
}

// Triggers, procedures and views share one list, and each script collection counts only its own
// kind. The list here is t_a, p_a, t_b, t_c, so Triggers(1) has to step over p_a and give t_b.
TEST(ModelMembers, TriggersProceduresAndViewsAreCollectionsOfTheirKind)
{
    TDocFixture f;
    auto model = f.NewModel();
    TEntity *customer = build::Entity(*model, QStringLiteral("customer"));
    // Kept in one list, interleaved: three triggers, one procedure, no view
    // and then two views of a second model.
    const std::pair<quint8, const char *> objects[] = {
        {TTrigger::tTypeTrig, "t_a"}, {TTrigger::tTypeProc, "p_a"}, {TTrigger::tTypeTrig, "t_b"},
        {TTrigger::tTypeTrig, "t_c"},
    };
    // The pointers are kept in list order, so made[1] is the procedure p_a. The checks by ID at
    // the end use it to ask for the same object through three different getters.
    QList<TTrigger *> made;
    for (const auto &[kind, name] : objects) {
        // Only the triggers are tied to the customer entity. The procedure is made with 0 in place
        // of an entity ID.
        TTrigger *t = build::Trigger(*model, kind, kind == TTrigger::tTypeTrig ? customer->ID() : 0);
        t->SetName(QString::fromLatin1(name));
        made << t;
    }
    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    // An empty collection still reports a range: with no views the upper end is 0 - 1, so the text
    // reads 0..-1. Compare Triggers(3), which fails against the three triggers, with Trigger(4),
    // which fails against the four entries of the whole list.
    const ScriptCase cases[] = {
        {"return Model.CountTriggers + '/' + Model.CountProcedures + '/' + Model.CountViews;", "3/1/0"},
        {"var s = []; for (var i = 0; i < Model.CountTriggers; i++) s.push(Model.Triggers(i).Name); return s.join(',');",
         "t_a,t_b,t_c"},
        {"return Model.Procedures(0).Name;", "p_a"},
        {"try { Model.Triggers(3); } catch (e) { return e.description; }", "Index 3 mimo rozsah 0..2"},
        {"try { Model.Views(0); } catch (e) { return e.description; }", "Index 0 mimo rozsah 0..-1"},
        {"try { Model.Procedures(-1); } catch (e) { return e.description; }", "Index -1 mimo rozsah 0..0"},
        // The automation face counts the whole list, and its -1 is nothing.
        {"return Model.TriggersCount + '/' + Model.AlterKeyItemsCount(5) + '/' + Model.AlterKeyItemsCount(0);", "4/0/0"},
        {"return Model.Trigger(-1) == null;", "true"},
        {"try { Model.Trigger(4); } catch (e) { return e.description; }", "Index 4 mimo rozsah 0..3"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
    // GetTrigger finds an entry of any kind; GetProcedure only its own.
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetTrigger(%1).Name;").arg(made[1]->ID())), QStringLiteral("p_a"));
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetProcedure(%1).Name;").arg(made[1]->ID())), QStringLiteral("p_a"));
    // The ID belongs to an existing object, but to a procedure. GetView must treat the wrong kind
    // just as it treats a missing ID and raise the same message, with the ID in it.
    EXPECT_EQ(run.run(QStringLiteral("try { Model.GetView(%1); } catch (e) { return e.description; }").arg(made[1]->ID())),
              QStringLiteral("Id %1 mimo rozsah").arg(made[1]->ID()));
}

// The root process takes position 0 and has ID 0, so a new model already counts one process and
// the first one added is found at position 1. GetProcess(0) therefore succeeds, unlike
// GetEntity(0).
TEST(ModelMembers, ProcessesBeginWithTheRootAndOtherListsShowTheirRanges)
{
    TDocFixture f;
    auto model = f.NewModel();
    // Where a template is stored decides which collection lists it. The one in the shared
    // definitions comes back through SystemTemplates, the two in the override through
    // UdfDatabaseTemplates, where position 1 is the second one added.
    TDocFixture::AddTemplate(f.Definitions.Templates, QStringLiteral("shared"), 1, QStringLiteral("t"));
    TDocFixture::AddTemplate(f.Override->Templates, QStringLiteral("mine"), 3, QStringLiteral("t"));
    TDocFixture::AddTemplate(f.Override->Templates, QStringLiteral("mine too"), 3, QStringLiteral("t"));
    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    // These cases must run before a process is added, as they expect the range 0..0. VMInfo is a
    // registered member that yields undefined, which differs from an unknown name: that raises an
    // error.
    const ScriptCase lonely[] = {
        {"return Model.CountProcesses;", "1"},
        {"return Model.Processes(0).ID;", "0"},
        {"try { Model.Processes(1); } catch (e) { return e.description; }", "Index 1 mimo rozsah 0..0"},
        {"return Model.GetProcess(0).ID + '/' + Model.Processes(0).ID;", "0/0"},
        {"try { Model.GetProcess(5); } catch (e) { return e.description; }", "Id 5 mimo rozsah"},
        {"try { Model.Submodels(0); } catch (e) { return e.description; }", "Index 0 mimo rozsah 0..-1"},
        {"try { Model.ToDoItems(0); } catch (e) { return e.description; }", "Index 0 mimo rozsah 0..-1"},
        {"try { Model.UserVariableName(0); } catch (e) { return e.description; }", "Index 0 mimo rozsah 0..-1"},
        {"return Model.CountSystemTemplates + '/' + Model.SystemTemplates(0).Name;", "1/shared"},
        {"return Model.CountUdfDatabaseTemplates + '/' + Model.UdfDatabaseTemplates(1).Name;", "2/mine too"},
        {"try { Model.UdfDatabaseTemplates(2); } catch (e) { return e.description; }", "Index 2 mimo rozsah 0..1"},
        {"return Model.VMInfo === undefined;", "true"},
    };
    EXPECT_SCRIPT_CASES(run, lonely);

    // The process is added while the engine already holds the model. The next cases use the same
    // engine, so they also show that the count and the range are read from the live model: the
    // count goes from 1 to 2 and the range becomes 0..1.
    auto *p = model->Processes.AddNewItem();
    p->SetName(QStringLiteral("Objednávky"));
    const ScriptCase two[] = {
        {"return Model.CountProcesses + '/' + Model.Processes(1).Name;", "2/Objednávky"},
        {"try { Model.Processes(2); } catch (e) { return e.description; }", "Index 2 mimo rozsah 0..1"},
    };
    EXPECT_SCRIPT_CASES(run, two);
    EXPECT_EQ(run.run(QStringLiteral("return Model.GetProcess(%1).Name;").arg(p->ID())), QStringLiteral("Objednávky"));
}

// The member names of the Members listing (a sorted listing, one line per
// member and overload).
QStringList MemberNames(TModel &model)
{
    QStringList names;
    // Each line of the listing ends up as one name. Empty parts are skipped, so a line break at
    // the end of the text adds no blank name to the result.
    for (const QString &line : model.MembersText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // "PROPERTY [READONLY ]NAME TYPE" or "FUNKCE NAME( TYPES)": a
        // property named ReadOnly is told apart by the word count.
        const QStringList words = line.section(QLatin1Char('('), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A property's name is the word before its type, counted from the end because READONLY may
        // or may not stand in front. "PROPERTY READONLY NAME TYPE" has four words and gives word
        // 2; a property itself named READONLY has three words and gives word 1. A function's name
        // is simply its second word.
        names << (words.value(0) == QLatin1String("PROPERTY") ? words.value(words.size() - 2) : words.value(1));
    }
    return names;
}

TEST(ModelMembers, MembersAreRegisteredInTheirOrderAndAllListed)
{
    // The place in this array is part of the contract: a member's dispatch ID is 1001 plus its
    // index. A name put in the middle would shift the IDs of the members behind it, so new members
    // belong at the end. SetUserVariable stands here three times because each overload takes an ID
    // of its own.
    const char *order[] = {
        "InterfaceName", "Members", "CountEntities", "Entities", "CountAttributes", "Attributes", "CountDataTypes",
        "DataTypes", "CountDictTypes", "DictTypes", "CountRelations", "Relations", "CountIndexes", "Indexes",
        "CountIndexItems", "IndexItems", "CountTriggers", "Triggers", "CountTextObjects", "TextObjects",
        "CountTextObjectTypes", "TextObjectTypes", "CountProcedures", "Procedures", "CountViews", "Views",
        "CountModelTemplates", "ModelTemplates", "CountSystemTemplates", "SystemTemplates", "CountUdfSystemTemplates",
        "UdfSystemTemplates", "CountDatabaseTemplates", "DatabaseTemplates", "CountUdfDatabaseTemplates",
        "UdfDatabaseTemplates", "CountAlterKeys", "AlterKeys", "CountAlterKeyItems", "AlterKeyItems", "CountUserRoles",
        "UserRoles", "CountUserPermiss", "UserPermiss", "CountUsers", "Users", "CountUserRoleUsers", "UserRoleUsers",
        "CountProcesses", "Processes", "CountDataStores", "DataStores", "CountTerminators", "Terminators",
        "CountDataFlows", "DataFlows", "GetEntity", "GetAttribute", "GetDataType", "GetDictType", "GetRelation",
        "GetIndex", "GetIndexItem", "GetTrigger", "GetModelTemplate", "GetAlterKey", "GetAlterKeyItem", "GetUserRole",
        "GetUserPermiss", "GetUser", "GetUserRoleUser", "GetProcess", "GetDataStore", "GetTerminator", "GetDataFlow",
        "ReadOnly", "CountSubmodels", "Submodels", "ProjectName", "ModelName", "Author", "Company", "Version",
        "Created", "Modified", "Notes", "DatabaseId", "CurrentSubmodelId", "CurrentProcessId", "CountUserEditors",
        "UserEditors", "CountUserVariables", "UserVariableName", "UserVariableType", "GetUserVariable",
        "SetUserVariable", "SetUserVariable", "SetUserVariable", "SQLScriptFileName", "AddTrigger", "AddProcedure",
        "AddView", "AddTextObject", "ScriptBefore", "ScriptAfter", "CountToDoItems", "ToDoItems", "VMInfo",
        "RefreshDesktop", "GetEntityShape", "AddDictType",
        // Not in the list scripts of other programs know: after it.
        "GetView", "GetProcedure",
    };
    TDocFixture f;
    auto model = f.NewModel();
    QStringList expected;
    for (const char *name : order)
        expected << BraoUpperName(QString::fromLatin1(name));
    // The listing is sorted; the order shows in the dispatch IDs.
    QStringList listed = MemberNames(*model);
    // Both lists are sorted by the bare name, as the listing's lines begin with the kind of member
    // and so come in another order. Duplicates stay in, which means a lost or extra overload of
    // SetUserVariable also fails the comparison.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (int i = 0; i < int(std::size(order)); ++i) {
        // SetUserVariable fills indexes 95 to 97. Its name resolves to 1001 + 95 = 1096, so the
        // two repeats are skipped, yet they still use up numbers: SQLScriptFileName at index 98
        // has to get 1099.
        if (i > 0 && qstrcmp(order[i], order[i - 1]) == 0)
            continue;  // an overload: the name gives its first record
        // Reset for each name, so that a lookup which leaves the variable alone cannot pass with
        // the ID of the member before it.
        int id = -1;
        EXPECT_EQ(model->GetIDsOfNames(QString::fromLatin1(order[i]), id), S_OK) << order[i];
        EXPECT_EQ(id, 1001 + i) << order[i];
    }
    // The automation face answers where no registered member has the name.
    int id = -1;
    // EntityCount is not in the array above, and its ID 4 lies well below the registered members,
    // which start at 1001. ModelName, at index 79, keeps its registered ID 1080.
    EXPECT_EQ(model->GetIDsOfNames(QStringLiteral("EntityCount"), id), S_OK);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(model->GetIDsOfNames(QStringLiteral("ModelName"), id), S_OK);
    EXPECT_EQ(id, 1001 + 79);
}

TEST(ModelMembers, UserVariablesAreMembersOnceSetAndUnknownNamesRaise)
{
    TDocFixture f;
    auto model = f.NewModel();
    // Starts at 0 so that the -1 expected below must have been written by the failed lookup
    // itself.
    int id = 0;
    EXPECT_EQ(model->GetIDsOfNames(QStringLiteral("Stage"), id), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(id, -1);
    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    // The cases build on one another: x, n and s are created in turn and stay at positions 0, 1
    // and 2. The types read 1 for the boolean, 2 for the integer and 0 for the text. Reading a
    // variable that was never set gives an empty string, whereas a position past the last one
    // raises an error.
    const ScriptCase cases[] = {
        // A boolean first: the later integer keeps the variable boolean.
        {"Model.SetUserVariable('x', true); Model.SetUserVariable('x', 5);"
         " return Model.CountUserVariables + '/' + Model.UserVariableName(0) + '/' + Model.UserVariableType(0)"
         " + '/' + Model.GetUserVariable('x');",
         "1/x/1/5"},
        {"Model.SetUserVariable('n', 42); return Model.UserVariableType(1) + '/' + Model.GetUserVariable('n');", "2/42"},
        {"Model.SetUserVariable('s', 'text'); return Model.UserVariableType(2) + '/' + Model.s;", "0/text"},
        {"try { Model.UserVariableType(3); } catch (e) { return e.description; }", "Index 3 mimo rozsah 0..2"},
        {"return Model.GetUserVariable('nothing') === '';", "true"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
    // A variable's dispatch ID is 3003 plus its position, and its name is matched without regard
    // to case: S finds s at position 2, giving 3005.
    EXPECT_EQ(model->GetIDsOfNames(QStringLiteral("S"), id), S_OK);
    EXPECT_EQ(id, 3003 + 2);
    // IDs nothing answers to fail instead of succeeding silently.
    for (const int unknown : {-7, 999, 2002, 3003 + 3, 4004}) {
        TVariant r;
        // The IDs lie in the gaps between the ranges that do answer. With three variables set,
        // 3005 is the last valid one, so 3003 + 3 = 3006 is the first that must throw.
        EXPECT_THROW(model->Invoke(unknown, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &r), BRAO_Exception)
            << unknown;
    }
    EXPECT_TRUE(run.run(QStringLiteral("return Model.NoSuchMember();")).startsWith(QStringLiteral("ERROR")));
}

// A window that records what the model asked of it.
class RecordingWindow : public TProxyDesign
{
public:
    bool Save() override { return false; }
    void Close() override {}
    void Redraw() override {}
    // Reports an open window, the opposite of the state in which the test runs its first group of
    // cases.
    bool HasWindow() const override { return true; }
    bool ShowSubmodel(qint32 id) override
    {
        calls << QStringLiteral("submodel %1").arg(id);
        return true;
    }
    // Besides recording the call, it remembers the level, so that ShownProcessLevel can hand it
    // back when a script reads CurrentProcessId.
    bool ShowProcessLevel(qint32 id) override
    {
        calls << QStringLiteral("level %1").arg(id);
        level = id;
        return true;
    }
    // The level goes out through the parameter, while the return value says that there is one to
    // report.
    bool ShownProcessLevel(qint32 &id) const override
    {
        id = level;
        return true;
    }
    bool RefreshDiagram() override
    {
        calls << QStringLiteral("refresh");
        return true;
    }
    // A reference to the test's own list. The model takes ownership of the window, so the test
    // reads the calls from its list and needs no pointer to the window. The list must be alive
    // whenever one of the methods above records a call.
    QStringList &calls;
    qint32 level = 0;
    explicit RecordingWindow(QStringList &c) : calls(c) {}
};

// Without a window, setting either current ID raises an error, and so does reading
// CurrentProcessId. Reading CurrentSubmodelId gives 0, and RefreshDesktop passes without effect.
TEST(ModelMembers, SubmodelAndProcessLevelGoThroughTheWindowAndFailWithoutOne)
{
    TDocFixture f;
    auto model = f.NewModel();
    auto *lowest = model->Processes.AddNewItem();
    lowest->LowestLevel = true;
    auto *upper = model->Processes.AddNewItem();
    upper->LowestLevel = false;
    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    const ScriptCase alone[] = {
        {"try { Model.CurrentSubmodelId = 0; } catch (e) { return e.description; }", "Model nemá otevřené okno"},
        {"try { Model.CurrentProcessId = 0; } catch (e) { return e.description; }", "Model nemá otevřené okno"},
        {"try { return Model.CurrentProcessId; } catch (e) { return e.description; }", "Model nemá otevřené okno"},
        {"Model.RefreshDesktop(); return Model.CurrentSubmodelId;", "0"},
    };
    EXPECT_SCRIPT_CASES(run, alone);

    QStringList calls;
    // The window is put in after the engine has started and the first cases have failed. The same
    // script object must then succeed, so the model has to look at its window on each access.
    model->Proxy = std::make_unique<RecordingWindow>(calls);
    // An empty list of calls means that the assignment is dropped in silence: the script goes on
    // to return ok and the window hears nothing. Level 0 is passed on because it stands for the
    // root process.
    const struct
    {
        QString body;
        QStringList calls;
    } cases[] = {
        {QStringLiteral("Model.CurrentSubmodelId = 3;"), {QStringLiteral("submodel 3")}},
        {QStringLiteral("Model.CurrentProcessId = %1;").arg(upper->ID()), {QStringLiteral("level %1").arg(upper->ID())}},
        // A lowest-level process has no level to show; nor has a missing one.
        {QStringLiteral("Model.CurrentProcessId = %1;").arg(lowest->ID()), {}},
        {QStringLiteral("Model.CurrentProcessId = 999;"), {}},
        {QStringLiteral("Model.CurrentProcessId = 0;"), {QStringLiteral("level 0")}},
        {QStringLiteral("Model.RefreshDesktop();"), {QStringLiteral("refresh")}},
    };
    for (const auto &c : cases) {
        // The window keeps adding to the one list, so it is emptied before each script. Otherwise
        // a case that expects no call would see those of the cases before it.
        calls.clear();
        EXPECT_EQ(run.run(c.body + QStringLiteral(" return 'ok';")), QStringLiteral("ok")) << c.body.toStdString();
        EXPECT_EQ(calls, c.calls) << c.body.toStdString();
    }
    // The last level set in the table was 0, so the upper process is chosen again first. The value
    // read back then comes from the window's own record of the level.
    run.run(QStringLiteral("Model.CurrentProcessId = %1;").arg(upper->ID()));
    EXPECT_EQ(run.run(QStringLiteral("return Model.CurrentProcessId;")), QString::number(upper->ID()));
}

// Each script is judged twice, by the model's Changed flag and by the bytes it would save, and
// both must agree with the marks column. This catches a change that forgets the mark as well as a
// mark set without any change in the data.
TEST(ModelMembers, WhatChangesSavedDataMarksTheModel)
{
    TDocFixture f;
    const struct
    {
        const char *body;
        bool marks;
    } cases[] = {
        {"Model.ModelName = 'Prodej 2';", true},
        {"Model.ModelName = Model.ModelName;", false},
        {"Model.ProjectName = 'P';", true},
        {"Model.Author = 'A';", true},
        {"Model.Company = 'C';", true},
        {"Model.Version = '2';", true},
        {"Model.Created = new Date(2020, 1, 2);", true},
        {"Model.Notes = 'a\\r\\nb';", true},
        {"Model.ScriptBefore = 'create schema s;';", true},
        {"Model.ScriptAfter = 'grant all;';", true},
        {"Model.SQLScriptFileName = 'out.sql';", true},
        {"Model.SetUserVariable('v', 'x');", true},
        {"Model.SetUserVariable('flag', true);", true},
        {"Model.SetUserVariable('count', 3);", true},
        {"Model.AddTrigger();", true},
        {"Model.AddProcedure();", true},
        {"Model.AddView();", true},
        {"Model.AddTextObject(1);", true},
        {"Model.AddDictType();", true},
        // Reading, and what is not saved with the model, marks nothing.
        {"Model.ReadOnly = false;", false},
        {"var n = Model.CountEntities + Model.ModelName + Model.GetUserVariable('v');", false},
    };
    for (const auto &c : cases) {
        auto model = f.NewModel();
        // A known name makes the first two cases differ: 'Prodej 2' is a real change, while
        // assigning the name to itself must leave the model unmarked.
        model->TitleBlock.ModelName = QStringLiteral("Prodej");
        build::Entity(*model, QStringLiteral("customer"));
        // Building the model can itself set the mark, so it is cleared once the setup is complete.
        // The snapshot of the bytes follows, and only the script runs between it and the
        // comparison.
        model->SetModified(false);
        const QByteArray before = model->XmlDocumentBytes();
        ScriptRun run;
        run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
        EXPECT_EQ(run.run(QString::fromUtf8(c.body) + QStringLiteral(" return 'ok';")), QStringLiteral("ok")) << c.body;
        EXPECT_EQ(model->Changed, c.marks) << c.body;
        // Cases that mark nothing need two equal outputs from two separate writes. The saved form
        // must therefore hold nothing that varies from one write to the next.
        EXPECT_EQ(model->XmlDocumentBytes() != before, c.marks) << c.body;
    }
}

TEST(ModelMembers, NewObjectsAndTextsReadBackAsScriptsWroteThem)
{
    TDocFixture f;
    auto model = f.NewModel();
    TEntity *customer = build::Entity(*model, QStringLiteral("customer"));
    customer->SetName(QStringLiteral("customer"));
    // The entity is placed in submodel 4 so that the cases can tell a submodel that holds it from
    // submodel 5, which does not. The assertion stops the test here if the placement was not made.
    Tsubmod_item *placed = build::Placement(*model, 4, soEntity, customer->ID());
    ASSERT_NE(placed, nullptr);
    ScriptRun run;
    run.engine->AddNamedItem(QStringLiteral("Model"), model.get());
    const QString e = QString::number(customer->ID());
    // The cases share one model and look at position 0 just after adding the first object of a
    // kind. The texts show how line ends are kept: a lone \n becomes \r\n and the last line gets
    // one too, so 'x\ny' reads back as x%0D%0Ay%0D%0A once escaped.
    const struct
    {
        QString body;
        QString expected;
    } cases[] = {
        {QStringLiteral("var v = Model.AddView(); return Model.CountViews + '/' + (Model.Views(0).ID == v.ID);"),
         QStringLiteral("1/true")},
        {QStringLiteral("var t = Model.AddTextObject(9); return Model.CountTextObjects + '/' + Model.TextObjects(0).ID;"),
         QStringLiteral("1/%1").arg(1)},
        {QStringLiteral("Model.ScriptBefore = 'a\\r\\nb'; return escape(Model.ScriptBefore);"),
         QStringLiteral("a%0D%0Ab%0D%0A")},
        {QStringLiteral("Model.Notes = 'x\\ny'; return escape(Model.Notes);"), QStringLiteral("x%0D%0Ay%0D%0A")},
        {QStringLiteral("return Model.GetEntityShape(0, %1).Name;").arg(e), QStringLiteral("customer")},
        {QStringLiteral("return Model.GetEntityShape(4, %1) == null;").arg(e), QStringLiteral("false")},
        // No placement in that submodel: an empty reference, no error.
        {QStringLiteral("return Model.GetEntityShape(5, %1) == null;").arg(e), QStringLiteral("true")},
        {QStringLiteral("return Model.ReadOnly;"), QStringLiteral("true")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run.run(c.body), c.expected) << c.body.toStdString();
    // The argument of AddTextObject becomes the object's type and not its ID: the same object has
    // type 9 here and ID 1 in the case above.
    EXPECT_EQ(model->TextObjects.Item(0)->TYPE, 9);
}

} // namespace
