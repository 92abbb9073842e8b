// The template editor's rules without its window: who may change which
// level, adding, copying, moving and deleting templates, the duplicate
// check, the user-variable editor definitions and the packages.
#include "template_tools_fixture.h"

#include "document/template_trust.h"
#include "generation/template_editor.h"
#include "generation/template_packages.h"
#include "generation/user_editors.h"
#include "model/modelclock.h"

namespace {

// Tests, without a window, which template levels may be changed by whom, and how user-variable
// editors and packages are edited through working copies. Sessions made from one fixture share its
// lists: the model, the system sets in Definitions and the user sets in Overrides, so a plain and
// an expert session act on the same templates. The template tests change lists through a session
// and then look at the lists and the change flags. The editor grid and package tests first fill a
// working list, change the copies in it, and reach the real lists only through ApplyEditorCopies.
class EditorFixture : public TemplateToolsFixture
{
public:
    TTemplateEditorSession Session(bool expert)
    {
        // The context points into the fixture, so a session must not be used once its fixture is
        // gone.
        TTemplateEditorContext c;
        c.Model = Model.get();
        c.SystemSets = &Definitions;
        c.UserSets = &Overrides;
        c.Expert = expert;
        // Only "csy" has a caption here; every other code gives an empty string. NodeText is
        // tested against this one name.
        c.LanguageName = [](const QString &code) { return code == u"csy" ? QStringLiteral("Čeština") : QString(); };
        return TTemplateEditorSession(c);
    }
};

TEST(TemplateEditor, TheSystemLevelsAreTheExpertsOnly)
{
    EditorFixture f;
    for (const bool expert : {false, true}) {
        TTemplateEditorSession s = f.Session(expert);
        // Walks the levels as plain integers, so the test depends on tlSystem being the lowest and
        // tlEntity the highest of consecutive values. A level added in between is tested as a user
        // level unless the condition below names it.
        for (int level = tlSystem; level <= tlEntity; ++level) {
            const bool system = level == tlSystem || level == tlDatabase;
            EXPECT_EQ(s.CanEditLevel(level), !system || expert) << level << " " << expert;
            // Only an entity template gets a parent id; the other levels pass 0. A refused add has
            // to return null, which is checked against the same condition as CanEditLevel, so the
            // two cannot drift apart.
            TTemplate *added = s.AddTemplate(level, 3, level == tlEntity ? 1 : 0);
            EXPECT_EQ(added != nullptr, !system || expert) << level << " " << expert;
        }
    }
    // The popup's copy items: hidden, off or on by the level and expert mode.
    using S = TTemplateEditorSession;
    // One row holds the expected states for a template of level from: del for the delete item,
    // then to0 to to3 for copying to tlSystem, tlUserGlobal, tlDatabase and tlUserDatabase in that
    // order.
    struct Row
    {
        int from;
        S::TItemState del, to0, to1, to2, to3;
    };
    // Without expert mode the two system targets are hidden in every row, and a copy only goes to
    // a higher-numbered user level: tlSystem may go to 1 and 3, tlUserGlobal and tlDatabase only
    // to 3, and the rest nowhere.
    const std::vector<Row> plain = {
        {tlSystem, S::Disabled, S::Hidden, S::Enabled, S::Hidden, S::Enabled},
        {tlUserGlobal, S::Enabled, S::Hidden, S::Disabled, S::Hidden, S::Enabled},
        {tlDatabase, S::Disabled, S::Hidden, S::Disabled, S::Hidden, S::Enabled},
        {tlUserDatabase, S::Enabled, S::Hidden, S::Disabled, S::Hidden, S::Disabled},
        {tlModel, S::Enabled, S::Hidden, S::Disabled, S::Hidden, S::Disabled},
        {tlEntity, S::Enabled, S::Hidden, S::Disabled, S::Hidden, S::Disabled},
    };
    // Expert mode opens every target for the four set levels, a copy to the template's own level
    // included. The model and entity rows equal the plain ones: being an expert does not let a
    // template be copied out of the model.
    const std::vector<Row> expert = {
        {tlSystem, S::Enabled, S::Enabled, S::Enabled, S::Enabled, S::Enabled},
        {tlUserGlobal, S::Enabled, S::Enabled, S::Enabled, S::Enabled, S::Enabled},
        {tlDatabase, S::Enabled, S::Enabled, S::Enabled, S::Enabled, S::Enabled},
        {tlUserDatabase, S::Enabled, S::Enabled, S::Enabled, S::Enabled, S::Enabled},
        {tlModel, S::Enabled, S::Hidden, S::Disabled, S::Hidden, S::Disabled},
        {tlEntity, S::Enabled, S::Hidden, S::Disabled, S::Hidden, S::Disabled},
    };
    for (const bool isExpert : {false, true}) {
        TTemplateEditorSession s = f.Session(isExpert);
        for (const Row &r : isExpert ? expert : plain) {
            EXPECT_EQ(s.DeleteItemState(r.from), r.del) << r.from << " " << isExpert;
            EXPECT_EQ(s.CopyItemState(r.from, tlSystem), r.to0) << r.from << " " << isExpert;
            EXPECT_EQ(s.CopyItemState(r.from, tlUserGlobal), r.to1) << r.from << " " << isExpert;
            EXPECT_EQ(s.CopyItemState(r.from, tlDatabase), r.to2) << r.from << " " << isExpert;
            EXPECT_EQ(s.CopyItemState(r.from, tlUserDatabase), r.to3) << r.from << " " << isExpert;
        }
    }
}

TEST(TemplateEditor, AddCopyStoreAndDeleteMarkWhatTheyChange)
{
    // The clock is fixed at 15:30 on purpose: the Modified value checked further down is midnight
    // of the same day, so storing a template keeps the date and drops the time.
    TFixedModelClock clock(QDateTime(QDate(2024, 5, 6), QTime(15, 30)));
    EditorFixture f;
    TEntity *entity = f.Model->AddEntity();
    // Clears the flag after the entity was added, so that later checks of Changed see only what
    // the session marks.
    f.Model->SetModified(false);
    TTemplateEditorSession s = f.Session(false);

    TTemplate *user = s.AddTemplate(tlUserDatabase, 2);
    ASSERT_NE(user, nullptr);
    // The default name is built from the new template's own id, so id 12 would give "Sablona12".
    EXPECT_EQ(user->Name(), QStringLiteral("Sablona%1").arg(user->ID()));
    EXPECT_EQ(user->Level, tlUserDatabase);
    EXPECT_EQ(user->Category, 2);
    // The change is recorded twice, in the session's flag for the user sets and in the Changed
    // flag of the set that holds the template, while the model stays unmarked.
    EXPECT_TRUE(s.UserSetsChanged());
    EXPECT_TRUE(f.Override->Changed);
    EXPECT_FALSE(f.Model->Changed);

    // Reset so that the next add, which goes into the model, can be shown to leave the user sets'
    // flag alone.
    s.ClearUserSetsChanged();
    TTemplate *bound = s.AddTemplate(tlEntity, 5, entity->ID());
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->IdParent, entity->ID());
    EXPECT_EQ(s.LevelOf(*bound), tlEntity);
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_FALSE(s.UserSetsChanged());
    EXPECT_EQ(s.TemplatesOf(tlEntity, 5, entity->ID()), std::vector<TTemplate *>{bound});
    // Model and entity templates lie in the same list, Model->Templates, so the lookup has to tell
    // them apart by level: bound is found under tlEntity with its parent id and must not turn up
    // under tlModel.
    EXPECT_TRUE(s.TemplatesOf(tlModel, 5).empty());

    // OK on the model's template: only the model changes.
    f.Model->SetModified(false);
    // Works as the dialog's OK does: take the values out, change them, and hand the whole set
    // back. The template itself changes only in StoreTemplate.
    TTemplateValues v = TTemplateEditorSession::ValuesOf(*bound);
    v.Name = QStringLiteral("Renamed");
    v.Value = {QStringLiteral("text")};
    v.Category = 7;
    EXPECT_TRUE(s.StoreTemplate(*bound, v));
    EXPECT_EQ(bound->Name(), QStringLiteral("Renamed"));
    EXPECT_EQ(bound->Category, 7);
    EXPECT_EQ(DateTimeToQDateTime(bound->Modified), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_FALSE(s.UserSetsChanged());
    EXPECT_TRUE(s.ModelTemplatesChanged());

    // A copy to a level takes the text, the names and the languages only.
    bound->Author = QStringLiteral("kept here");
    bound->ImportedFrom = QStringLiteral("x.te2");
    TTemplate *copy = s.CopyTemplateToLevel(*bound, tlUserGlobal);
    EXPECT_EQ(copy, nullptr);  // off for a model template
    user->Author = QStringLiteral("a");
    user->Value = {QStringLiteral("v")};
    user->ImportedFrom = QStringLiteral("y.te2");
    copy = s.CopyTemplateToLevel(*user, tlUserDatabase);
    EXPECT_EQ(copy, nullptr);  // level 3 to level 3 is the expert's
    copy = s.CopyTemplateToLevel(*user, tlUserGlobal);
    EXPECT_EQ(copy, nullptr);  // and so is 3 to 1
    // A second session over the same lists: the copy just refused for user now succeeds, so the
    // refusal came from the expert flag and not from the template.
    TTemplateEditorSession expert = f.Session(true);
    copy = expert.CopyTemplateToLevel(*user, tlUserGlobal);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), user->Name());
    EXPECT_EQ(copy->Value, user->Value);
    EXPECT_EQ(copy->Level, tlUserGlobal);
    // Author had been set to "a" and must not come along, whereas ImportedFrom does: the copy
    // still says which file the text came from.
    EXPECT_TRUE(copy->Author.isEmpty());
    EXPECT_EQ(copy->ImportedFrom, QStringLiteral("y.te2"));
    // Counts one template, the expert's copy, so the refused attempts before it left nothing
    // behind in the list.
    EXPECT_EQ(f.Overrides.Templates.Count(), 1);

    // Deleting frees it; a model template's deletion marks the model.
    f.Model->SetModified(false);
    EXPECT_TRUE(s.DeleteTemplate(bound));
    EXPECT_EQ(f.Model->Templates.Count(), 0);
    EXPECT_TRUE(f.Model->Changed);
    TTemplate *system = Tpl(f.Definitions.Templates, QStringLiteral("Sys"), tlSystem, 0);
    // A refused deletion must leave the template in its list, which the count after it confirms.
    EXPECT_FALSE(s.DeleteTemplate(system));
    EXPECT_EQ(f.Definitions.Templates.Count(), 1);
}

TEST(TemplateEditor, AMoveStaysAmongTheTemplatesOfOneCategory)
{
    EditorFixture f;
    // The list is built as a, other, b, last with categories 1, 2, 1, 3, so the two templates that
    // may change places are not neighbours.
    TTemplateList &list = f.Override->Templates;
    TTemplate *a = Tpl(list, QStringLiteral("a"), tlUserDatabase, 1);
    TTemplate *other = Tpl(list, QStringLiteral("other"), tlUserDatabase, 2);
    TTemplate *b = Tpl(list, QStringLiteral("b"), tlUserDatabase, 1);
    TTemplate *last = Tpl(list, QStringLiteral("last"), tlUserDatabase, 3);
    TTemplateEditorSession s = f.Session(false);
    // Takes the list by reference, so each call reads the order as it is at that moment.
    auto order = [&list] {
        QStringList names;
        for (const TTemplate *t : list)
            names << t->Name();
        return names;
    };
    EXPECT_FALSE(s.MoveTemplate(*a, true));
    // The second argument is true for up and false for down. Moving a down swaps it with b, the
    // next template of category 1, and leaves other where it is: a, other, b, last becomes b,
    // other, a, last.
    EXPECT_TRUE(s.MoveTemplate(*a, false));
    EXPECT_EQ(order(), (QStringList{"b", "other", "a", "last"}));
    EXPECT_FALSE(s.MoveTemplate(*a, false));
    EXPECT_TRUE(s.MoveTemplate(*a, true));
    EXPECT_EQ(order(), (QStringList{"a", "other", "b", "last"}));
    // last and other are each the only template of their category, so they have no partner to swap
    // with, although the list has neighbours on both sides of other.
    EXPECT_FALSE(s.MoveTemplate(*last, true));
    EXPECT_FALSE(s.MoveTemplate(*other, false));
    EXPECT_TRUE(s.UserSetsChanged());
    // The system levels move only for the expert.
    TTemplate *s1 = Tpl(f.Definitions.Templates, QStringLiteral("s1"), tlSystem, 0);
    Tpl(f.Definitions.Templates, QStringLiteral("s2"), tlSystem, 0);
    // s1 has s2 of the same level and category below it, so a move down is possible; the plain
    // session is refused for the level alone.
    EXPECT_FALSE(s.MoveTemplate(*s1, false));
    EXPECT_TRUE(f.Session(true).MoveTemplate(*s1, false));
    (void)b;
}

TEST(TemplateEditor, NodeTextsAndCopySources)
{
    EditorFixture f;
    TTemplateEditorSession s = f.Session(false);
    TTemplate *script = Tpl(f.Overrides.Templates, QStringLiteral("S"), tlUserGlobal, 0, {}, 1, QStringLiteral("csy"));
    TTemplate *any = Tpl(f.Overrides.Templates, QStringLiteral("A"), tlUserGlobal, 0, {}, 1);
    TTemplate *internal = Tpl(f.Overrides.Templates, QStringLiteral("I"), tlUserGlobal, 0, {}, 0, QStringLiteral("csy"));
    EXPECT_EQ(s.NodeText(*script), QStringLiteral("S ( Čeština )"));
    EXPECT_EQ(s.NodeText(*any), QStringLiteral("A"));
    EXPECT_EQ(s.NodeText(*internal), QStringLiteral("I"));

    Tpl(f.Definitions.Templates, QStringLiteral("z"), tlSystem, 0);
    Tpl(f.Def->Templates, QStringLiteral("d"), tlDatabase, 0);
    Tpl(f.Override->Templates, QStringLiteral("u"), tlUserDatabase, 0);
    // The entity template is put into the list before the model one, yet is expected after it: the
    // captions go by level and not by list position.
    Tpl(f.Model->Templates, QStringLiteral("e"), tlEntity, 0);
    Tpl(f.Model->Templates, QStringLiteral("m"), tlModel, 0);
    QStringList captions;
    for (const auto &c : s.CopySources(false))
        captions << c.Caption;
    EXPECT_EQ(captions, (QStringList{"system.z", "system.user.S", "system.user.A", "system.user.I", "database.d",
                                     "database.user.u", "model.m", "entita.e"}));
    captions.clear();
    for (const auto &c : s.CopySources(true))
        captions << c.Caption;
    // With true the database templates come to the front and the system ones to the end. Only the
    // two ends are checked.
    EXPECT_EQ(captions.first(), QStringLiteral("database.d"));
    EXPECT_EQ(captions.last(), QStringLiteral("system.z"));
}

TEST(TemplateEditor, TheDuplicateCheckReportsEnabledTemplatesOfOneNameAndLanguage)
{
    EditorFixture f;
    TTemplateEditorSession s = f.Session(false);
    // Starts as true, so the later false proves that CheckDuplicates writes the flag also when it
    // finds nothing. The headings are reported even then.
    bool found = true;
    EXPECT_EQ(s.CheckDuplicates(&found), (QStringList{"** Kontrola duplicity v Šablony pro model **",
                                                      "** Kontrola duplicity v Uživatelské šablony pro databázi **",
                                                      "** Kontrola duplicity v Systémové uživatelské šablony **"}));
    EXPECT_FALSE(found);

    Tpl(f.Model->Templates, QStringLiteral("Dup"), tlModel, 0);
    Tpl(f.Model->Templates, QStringLiteral(" dup "), tlModel, 3);
    Tpl(f.Model->Templates, QStringLiteral("DUP"), tlModel, 4);  // the search for the first stops at " dup "
    Tpl(f.Model->Templates, QStringLiteral("Off"), tlModel, 0)->Enabled = false;
    Tpl(f.Model->Templates, QStringLiteral("off"), tlModel, 0);
    Tpl(f.Override->Templates, QStringLiteral("Lang"), tlUserDatabase, 0, {}, 1, QStringLiteral("csy"));
    Tpl(f.Override->Templates, QStringLiteral("Lang"), tlUserDatabase, 0, {}, 1, QStringLiteral("enu"));
    Tpl(f.Overrides.Templates, QStringLiteral("Same"), tlUserGlobal, 10);
    Tpl(f.Overrides.Templates, QStringLiteral("same"), tlUserGlobal, 1);
    // Names are compared without case and outer blanks, and each template is paired with its next
    // match. Dup (category 0) meets " dup " (3), which meets "DUP" (4): three templates, two
    // lines. A line gives the first one's name and both category captions. Disabled templates and
    // those of different languages make no pair.
    EXPECT_EQ(s.CheckDuplicates(&found),
              (QStringList{"** Kontrola duplicity v Šablony pro model **", "Duplicitní názvy šablon Dup Default HTML",
                           "Duplicitní názvy šablon  dup  HTML Rtf",
                           "** Kontrola duplicity v Uživatelské šablony pro databázi **",
                           "** Kontrola duplicity v Systémové uživatelské šablony **",
                           "Duplicitní názvy šablon Same Importy Global"}));
    EXPECT_TRUE(found);
}

// -------------------------------------------------------- user editors

TEST(UserEditors, ADefinitionIsCheckedInTheDialogsOrder)
{
    // Rows with several faults fix the order of the checks. The first one lacks name and caption
    // as well, yet only the Boolean default is reported; the ueText row lacks both name and
    // caption and reports the name. The default " 1 " passes, so blanks around it do not count.
    struct Case
    {
        quint8 type;
        const char *name, *caption, *defaultText, *items;
        TUserEditFault::Field fault;
        const char *message;
    } cases[] = {
        {ueBoolean, "", "", "2", "", TUserEditFault::Default,
         "Pokud definujete editor logické proměnné,\r\nv \"Default\" musí být hodnoty 0,1 nebo prázdná."},
        {ueBoolean, "n", "c", " 1 ", "", TUserEditFault::None, ""},
        {ueBoolean, "n", "c", "", "", TUserEditFault::None, ""},
        {ueText, " ", "", "2", "", TUserEditFault::Name, "Chybí název proměnné"},
        {ueEnum, "n", "  ", "", "", TUserEditFault::Caption, "Chybí popis"},
        {ueEnum, "n", "c", "", " ", TUserEditFault::Items, "Chybí položky"},
        {ueEnum, "n", "c", "", "a,b", TUserEditFault::None, ""},
        {ueText, "n", "c", "", "", TUserEditFault::None, ""},
    };
    for (const Case &c : cases) {
        // The definition stands alone, without a model or a list, so the check can use nothing but
        // its own fields.
        TUserEdit e(nullptr);
        e.Type = c.type;
        e.SetName(QString::fromLatin1(c.name));
        e.Caption = QString::fromLatin1(c.caption);
        e.Default = QString::fromLatin1(c.defaultText);
        e.Items = QString::fromLatin1(c.items);
        const TUserEditFault fault = ValidateUserEdit(e);
        EXPECT_EQ(fault.Focus, c.fault) << c.name << "|" << c.defaultText;
        EXPECT_EQ(fault.Message, QString::fromUtf8(c.message));
    }
}

TEST(UserEditors, TheGridSortsByOwnerAndApplyingTwiceChangesNothingMore)
{
    EditorFixture f;
    TTempList empty;
    // The count is one more than the editors, but never under 2: an empty list gives 2, the four
    // editors below give 5.
    EXPECT_EQ(EditorGridRowCount(empty), 2);
    AddEditor(f.Def->UserEdits, QStringLiteral("defined"), ulModel);
    AddEditor(f.Override->UserEdits, QStringLiteral("user"), ulModel);
    // model9 is added before model1 but expected after it, so the grid does not simply follow the
    // order of adding.
    AddEditor(f.Model->UserEdits, QStringLiteral("model9"), ulToDo)->Ord = 2;
    AddEditor(f.Model->UserEdits, QStringLiteral("model1"), ulToDo)->Ord = 1;
    TTempList working;
    FillWorkingEditors(working, *f.Model);
    QStringList names;
    for (const TEditorGridRow &r : EditorGridRows(working))
        names << r.Cells.at(1) + QLatin1Char('/') + r.Cells.at(6);
    EXPECT_EQ(names, (QStringList{"model1/Model", "model9/Model", "user/Uživ.šabl.", "defined/Syst.šabl"}));
    EXPECT_EQ(EditorGridRowCount(working), 5);

    // A deleted copy: removed once, and applying again changes nothing.
    auto *user = static_cast<TUserEdit *>(working.GetItem(2));
    // Index 2 relies on the order checked above: model1, model9, user, defined. The assert ends
    // the test before a wrong copy is marked as deleted.
    ASSERT_EQ(user->Name(), QStringLiteral("user"));
    user->MarkDeleted();
    auto *added = new TUserEdit(f.Model.get());
    added->SetName(QStringLiteral("fresh"));
    // The id comes from the list the editor will end up in. Owner 1 sends it to the override's
    // list, where "fresh" is found after applying.
    added->SetID(f.Override->UserEdits.NextId());
    added->Owner = 1;
    added->MarkNew();
    working.Add(added);
    f.Model->SetModified(false);
    // The result tells whether the model's own definitions changed. Here only the override's list
    // did, so it is false and the model stays unmarked.
    EXPECT_FALSE(ApplyEditorCopies(working, *f.Model));
    EXPECT_FALSE(f.Model->Changed);
    ASSERT_EQ(f.Override->UserEdits.Count(), 1);
    EXPECT_EQ(f.Override->UserEdits.Item(0)->Name(), QStringLiteral("fresh"));
    // These new states are what makes a second run harmless: the removed copy counts as
    // csNewDeleted and the added one as csUnchanged, so neither asks for work again.
    EXPECT_EQ(user->ChangeState, TBase::csNewDeleted);
    EXPECT_EQ(added->ChangeState, TBase::csUnchanged);
    ApplyEditorCopies(working, *f.Model);
    EXPECT_EQ(f.Override->UserEdits.Count(), 1);

    // A change of the model's own definition marks the model.
    static_cast<TUserEdit *>(working.GetItem(0))->Caption = QStringLiteral("x");
    static_cast<TUserEdit *>(working.GetItem(0))->MarkModified();
    EXPECT_TRUE(ApplyEditorCopies(working, *f.Model));
    EXPECT_TRUE(f.Model->Changed);
    FreeWorkingEditors(working);
}

// ------------------------------------------------------------- packages

TEST(TemplatePackages, SwitchingRemovingAndCleaning)
{
    EditorFixture f;
    TPackage *p = f.Overrides.Packages.AddNewItem();
    p->SetName(QStringLiteral("P"));
    p->Enabled = true;
    TPackage *q = f.Overrides.Packages.AddNewItem();
    q->SetName(QStringLiteral("Q"));
    TPackage *system = f.Definitions.Packages.AddNewItem();
    // Members refer to their package by GUID alone, so every package needs its own before member()
    // copies it into a template.
    for (TPackage *package : {p, q, system})
        package->NewGuid();
    auto member = [](TTemplate *t, const TPackage *package) {
        t->PackageGuid = package->GUID();
        return t;
    };
    // shared and otherPackage agree in name, level, category and list and differ only in the
    // package, so switching or removing P must go by GUID and not by name.
    TTemplate *shared = member(Tpl(f.Overrides.Templates, QStringLiteral("T"), tlUserGlobal, 0), p);
    TTemplate *otherPackage = member(Tpl(f.Overrides.Templates, QStringLiteral("T"), tlUserGlobal, 0), q);
    TTemplate *inOverride = member(Tpl(f.Override->Templates, QStringLiteral("O"), tlUserDatabase, 0), p);
    TTemplate *inSystem = member(Tpl(f.Def->Templates, QStringLiteral("D"), tlDatabase, 0), p);
    TTemplate *ofSystemPackage = member(Tpl(f.Model->Templates, QStringLiteral("M"), tlModel, 0), system);
    TTemplate *gone = Tpl(f.Model->Templates, QStringLiteral("G"), tlModel, 0);
    // A GUID that belongs to no package at all, as a left-over reference would be.
    gone->PackageGuid = QUuid::createUuid();
    TUserEdit *editor = AddEditor(f.Model->UserEdits, QStringLiteral("E"), ulModel);
    editor->PackageGuid = p->GUID();
    TTempList working;
    // Must come after the editor got its PackageGuid, because the package functions find the
    // model's editor through the copy made here.
    FillWorkingEditors(working, *f.Model);
    const TPackageContext context{f.Model.get(), &f.Definitions, &f.Overrides, &working};

    SetPackageEnabled(context, *p, false);
    EXPECT_FALSE(p->Enabled);
    EXPECT_FALSE(shared->Enabled);
    EXPECT_FALSE(inOverride->Enabled);
    EXPECT_FALSE(inSystem->Enabled);
    EXPECT_TRUE(otherPackage->Enabled);
    // The switch reaches the model's editor through its working copy.
    auto *copy = static_cast<TUserEdit *>(working.GetItem(0));
    // Switching the package only marks the copy as modified. The editor in the model is switched
    // off by ApplyEditorCopies below.
    EXPECT_EQ(copy->ChangeState, TBase::csModified);
    ApplyEditorCopies(working, *f.Model);
    EXPECT_FALSE(editor->Enabled);

    // Cleaning keeps the user package's references only.
    EXPECT_EQ(CleanPackageReferences(context), 2);
    // The two references cleared are those of M, whose package is in Definitions and not in
    // Overrides, and of G, whose GUID matches no package.
    EXPECT_TRUE(ofSystemPackage->PackageGuid.isNull());
    EXPECT_TRUE(gone->PackageGuid.isNull());
    EXPECT_EQ(shared->PackageGuid, p->GUID());

    // Removing P takes its templates from every list; Q's "T" stays.
    RemovePackage(context, p);
    EXPECT_EQ(f.Overrides.Packages.Count(), 1);
    ASSERT_EQ(f.Overrides.Templates.Count(), 1);
    EXPECT_EQ(f.Overrides.Templates.GetTemplate(0), otherPackage);
    EXPECT_EQ(f.Override->Templates.Count(), 0);
    EXPECT_EQ(f.Def->Templates.Count(), 0);
    // Templates are gone at once, but the editor is only marked as deleted in the working list.
    // The model's list becomes empty with the next ApplyEditorCopies.
    EXPECT_TRUE(copy->IsDeleted());
    ApplyEditorCopies(working, *f.Model);
    EXPECT_EQ(f.Model->UserEdits.Count(), 0);
    FreeWorkingEditors(working);
}

} // namespace
