// Templates, packages, user editors, named defaults and checks, template
// variables, and the change detection of the title block and notes.

#include "misc_fixture.h"
#include "model/lists_typed.h"
#include "model/struct_razitko.h"
#include "model/struct_templates.h"
#include "model_fixture.h"

#include <gtest/gtest.h>

#include <functional>

TEST(MiscTemplates, UserEditorDefaultAndLevelBit)
{
    // Blank text and a lone "0" count as false, whatever whitespace surrounds them. Any other text
    // in the table is true, "00" and "ne" included, so the check compares trimmed text and neither
    // converts to a number nor understands words.
    const std::pair<const char *, bool> defaults[] = {
        {"", false}, {"   ", false}, {"0", false}, {" 0 ", false}, {"\t0\r\n", false},
        {"1", true}, {"-1", true},   {"00", true}, {"ne", true},  {" x ", true},
    };
    TFakeModel model;
    TUserEdit u(&model);
    for (const auto &[text, isTrue] : defaults) {
        u.Default = QString::fromLatin1(text);
        EXPECT_EQ(u.IsDefaultTrue(), isTrue) << '"' << text << '"';
    }
    // The bits are written as literals so that a change to the level constants or to LevelBit
    // shows up here. The last one, 256, no longer fits the byte a level is kept in, so the result
    // has to stay wider than the level itself.
    const std::pair<quint8, quint32> bits[] = {{ulModel, 1}, {ulEntity, 4}, {ulAttribute, 8}, {ulToDo, 256}};
    for (const auto &[level, bit] : bits) {
        u.Level = level;
        EXPECT_EQ(u.LevelBit(), bit) << int(level);
    }
}

TEST(MiscTemplates, TemplateVariableLookup)
{
    TTemplateVariableList list;
    // AddVariable returns the stored entry, not a copy. The item pushed through the third call's
    // pointer is read back through Item(2) further down.
    TTemplateVariable *first = list.AddVariable(QStringLiteral("Prefix"), QStringLiteral("Předpona"), TTemplateVariable::tvText);
    list.AddVariable(QStringLiteral("Count"), QStringLiteral("Počet"), TTemplateVariable::tvInteger);
    TTemplateVariable *second = list.AddVariable(QStringLiteral("prefix"), QStringLiteral("jiná"), TTemplateVariable::tvList);
    second->Items.push_back({QStringLiteral("a"), 10});
    EXPECT_EQ(list.Count(), 3);  // a second variable of the same name is added
    // The lookup trims the name and ignores case, so "  PREFIX " fits both the entry at 0 and the
    // one at 2. The search takes the first match, which means the later duplicate can be reached
    // only by its position.
    EXPECT_EQ(list.FindByName(QStringLiteral("  PREFIX ")), first);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("count")), 1);
    // A miss is not an error: the index search gives -1 and the pointer search gives null, so
    // callers have to test for both.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("missing")), -1);
    EXPECT_EQ(list.FindByName(QStringLiteral("missing")), nullptr);
    EXPECT_EQ(list.Item(2)->Items.front().Value, 10);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(MiscTemplates, TemplateScriptMembers)
{
    TFakeModel model;
    TTemplate t(&model);
    t.Value = {QStringLiteral("a"), QStringLiteral("b")};
    t.IdParent = 12;
    t.Language = 1;
    // The lines are joined with CR LF after each one, the last included, so two lines come out
    // with two line ends.
    EXPECT_EQ(CallByName(t, QStringLiteral("Source"), DISPATCH_PROPERTYGET), TVariant(QStringLiteral("a\r\nb\r\n")));
    EXPECT_EQ(CallByName(t, QStringLiteral("EntityId"), DISPATCH_PROPERTYGET), TVariant(12));
    EXPECT_EQ(CallByName(t, QStringLiteral("ScriptLanguage"), DISPATCH_PROPERTYGET), TVariant(1));

    // The put takes LF and CR LF mixed in one text. "x\ny\r\nz" gives three lines, with no stray
    // CR left at the end of "y".
    CallByName(t, QStringLiteral("Source"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("x\ny\r\nz"))});
    EXPECT_EQ(t.Value, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    // The fake model counts change marks over the whole test, so the expected number rises by one
    // with each accepted put: Source 1, Enabled 2, Name 3.
    EXPECT_EQ(model.modified, 1);
    CallByName(t, QStringLiteral("Enabled"), DISPATCH_PROPERTYPUT, {TVariant(false)});
    EXPECT_FALSE(t.Enabled);
    EXPECT_EQ(model.modified, 2);

    // The base's Name changes saved data too; a refused change marks nothing.
    CallByName(t, QStringLiteral("Name"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("Main"))});
    EXPECT_EQ(t.Name(), QStringLiteral("Main"));
    EXPECT_EQ(model.modified, 3);
    model.readOnly = true;
    EXPECT_THROW(CallByName(t, QStringLiteral("Name"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("X"))}),
                 BRAO_Exception);
    EXPECT_EQ(model.modified, 3);
    // The model is made writable again so that the refusal of Level below comes from the member
    // itself and not from the state of the model.
    model.readOnly = false;

    try {
        CallByName(t, QStringLiteral("Level"), DISPATCH_PROPERTYPUT, {TVariant(3)});
        // Reached only when the put did not throw. A try block stands here instead of EXPECT_THROW
        // because the text of the message is checked as well.
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Property je readonly"));
    }
    EXPECT_EQ(t.GetInterfaceName(), QStringLiteral("ITemplate"));
    EXPECT_EQ(TUserEdit(&model).GetInterfaceName(), QStringLiteral("IUserEditor"));
}

TEST(MiscTemplates, RunTimeMarksOfCopies)
{
    TFakeModel model;
    TTemplate t(&model), tc(&model);
    // Assign carries the editor positions over but leaves the export mark behind: the mark belongs
    // to one object's run and must not make its copy look chosen for export.
    t.EditorPositions = {3, 4, 5};
    t.ExportMark = true;
    tc.Assign(t);
    EXPECT_EQ(tc.EditorPositions, t.EditorPositions);
    EXPECT_FALSE(tc.ExportMark);

    TUserEdit u(&model), uc(&model);
    u.Owner = 1;
    u.ExportMark = true;
    // Owner and Ord are set to non-zero values so that a field forgotten by Assign would show up
    // in the copy.
    u.Ord = 4;
    uc.Assign(u);
    EXPECT_EQ(uc.Owner, 1);
    EXPECT_EQ(uc.Ord, 4);
    EXPECT_FALSE(uc.ExportMark);
}

TEST(MiscTemplates, UserEditorAndPackageListsInXml)
{
    TFakeModel model;
    TList_UserEdit edits(&model);
    auto *a = edits.AddNewItem();
    // This editor gets an explicit ID while the second keeps the one the list gave it. Reading
    // back must restore the 7, and FindById must find the element under it.
    a->SetID(7);
    a->SetName(QStringLiteral("Owner"));
    // Only one of the two editors is marked, yet both are written below: WriteXml of this list
    // does not filter by the mark.
    a->ExportMark = true;
    auto *b = edits.AddNewItem();
    b->SetName(QStringLiteral("Size"));
    b->Ord = 2;
    EXPECT_EQ(edits.CountMarked(), 1);

    QStringList lines;
    edits.WriteXml(lines);
    EXPECT_EQ(lines.first(), QStringLiteral("<USEREDITS>"));
    EXPECT_EQ(lines.count(QStringLiteral("<USEREDIT>")), 2);
    EXPECT_EQ(lines.last(), QStringLiteral("</USEREDITS>"));

    TList_UserEdit back(&model);
    back.ReadXmlItems(*ParseXmlLines(lines));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetBase(0)->ID(), 7);  // the element's ID, not the counter's
    EXPECT_EQ(back.GetBase(1)->Name(), QStringLiteral("Size"));
    EXPECT_EQ(back.GetBase(1)->Ord, 2);
    EXPECT_EQ(back.FindById(7), back.GetBase(0));

    TList_Packages packages(&model);
    // The unknown OTHER element between the packages has to be skipped without ending the loop,
    // otherwise Q would be lost. The second package leaves out ID and ENABLED, so missing children
    // must not stop the reading either.
    packages.ReadXmlItems(*ParseXmlLines(
        {QStringLiteral("<PACKAGES><PACKAGE><NAME>P</NAME><ID>5</ID><ENABLED>1</ENABLED></PACKAGE>"
                        "<OTHER>1</OTHER><PACKAGE><NAME>Q</NAME></PACKAGE></PACKAGES>")}));
    ASSERT_EQ(packages.Count(), 2);
    EXPECT_EQ(packages.GetBase(0)->ID(), 5);
    EXPECT_TRUE(packages.Item(0)->Enabled);
    EXPECT_EQ(packages.GetBase(1)->Name(), QStringLiteral("Q"));
}

TEST(MiscTemplates, NamedDefaultsAndChecks)
{
    TFakeModel model;
    TDefaultDict d(&model), e(&model);
    d.Text1 = QStringLiteral("Nula");
    d.Text2 = QStringLiteral("0");
    EXPECT_EQ(d.GetDisplayName(), QStringLiteral("Nula"));
    // Each change touches one text, so a field missing from the comparison fails under its own
    // label. The first one turns "Nula" into "nula", which makes the comparison case sensitive.
    const std::pair<const char *, std::function<void(TNamedDict &)>> changes[] = {
        {"first", [](TNamedDict &x) { x.Text1 = QStringLiteral("nula"); }},
        {"second", [](TNamedDict &x) { x.Text2 = QStringLiteral("1"); }},
        {"third", [](TNamedDict &x) { x.Text3 = QStringLiteral("x"); }},
    };
    for (const auto &[what, change] : changes) {
        // Assigning again wipes out the previous change. Without it an earlier difference would
        // remain and hide a field that is not compared.
        e.Assign(d);
        EXPECT_TRUE(e.IsEqualTo(d)) << what;
        change(e);
        EXPECT_FALSE(e.IsEqualTo(d)) << what;
    }
    // A named default never equals a named check.
    TCheckDict c(&model);
    EXPECT_FALSE(c.IsEqualTo(d));
}

TEST(MiscTemplates, TitleBlockAndNoteCompareEverySavedField)
{
    TFakeModel model;
    // Times are counted in days, so 1.0 / 86400 is one second and even that has to count as a
    // change. The description row appends an empty line: the text looks the same, but the list has
    // one line more. The last row differs from "Projekt" in letter case alone.
    const std::pair<const char *, std::function<void(TRazitko &)>> blockChanges[] = {
        {"project", [](TRazitko &r) { r.Project = QStringLiteral("x"); }},
        {"model name", [](TRazitko &r) { r.ModelName = QStringLiteral("x"); }},
        {"author", [](TRazitko &r) { r.Author = QStringLiteral("x"); }},
        {"company", [](TRazitko &r) { r.Company = QStringLiteral("x"); }},
        {"version", [](TRazitko &r) { r.Version = QStringLiteral("x"); }},
        {"created", [](TRazitko &r) { r.Created += 1.0 / 86400; }},
        {"modified", [](TRazitko &r) { r.Modified -= 1; }},
        {"description", [](TRazitko &r) { r.Description << QString(); }},
        {"storage", [](TRazitko &r) { r.Storage << QStringLiteral("/x"); }},
        {"letter case", [](TRazitko &r) { r.Project = QStringLiteral("PROJEKT"); }},
    };
    TRazitko a(&model);
    a.Project = QStringLiteral("Projekt");
    for (const auto &[what, change] : blockChanges) {
        // A new block for each row, so that the one changed field is the only possible reason for
        // the inequality.
        TRazitko b(&model);
        b.Assign(a);
        EXPECT_TRUE(b.IsEqualTo(a)) << what;
        change(b);
        EXPECT_FALSE(b.IsEqualTo(a)) << what;
    }

    // The two frame rows switch a flag off, so they are real changes only as long as a new note
    // starts with both frames on. If that default changes, these rows have to change with it.
    const std::pair<const char *, std::function<void(TFreetext &)>> noteChanges[] = {
        {"text", [](TFreetext &n) { n.Text = QStringList{QStringLiteral("y")}; }},
        {"position", [](TFreetext &n) { n.Position.rx() += 1; }},
        {"screen frame", [](TFreetext &n) { n.FrameOnScreen = false; }},
        {"printer frame", [](TFreetext &n) { n.FrameOnPrinter = false; }},
    };
    TFreetext n(&model);
    for (const auto &[what, change] : noteChanges) {
        TFreetext m(&model);
        m.Assign(n);
        EXPECT_TRUE(m.IsEqualTo(n)) << what;
        change(m);
        EXPECT_FALSE(m.IsEqualTo(n)) << what;
    }
}
