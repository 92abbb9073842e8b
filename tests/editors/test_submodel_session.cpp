// The submodel editor without its window: the checks it starts with (from
// the placements, or exactly the selection), OK bringing the placements in
// line, the blank-name refusal, the main view locked, and the question of
// Cancel only for the compared fields or a check ticked by hand.

#include "editors_fixture.h"

#include "editors/submodel_session.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <gtest/gtest.h>

namespace {

// These tests drive TSubmodelEditSession against a submodel that shows two of the model's three
// entities and one relation. Load fills the form, whose Checked flags run parallel to the
// session's Entities(); Accept then compares the flags with the placement list handed to the
// constructor, removing and adding entries there. Cancel writes nothing and asks only if something
// counts as a change. The helpers turn placements and checks into short texts, so a failed
// comparison shows the whole list at once.
class SubmodelSession : public ::testing::Test
{
public:
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    TEditorsFixture f;
    TEntity *Bravo = nullptr, *Alpha = nullptr;
    TSubmodel *Sub = nullptr;
    TRelace *Relation = nullptr;

    void SetUp() override
    {
        // The main view must exist before the tests look it up under ID 0; Sub, added later, gets
        // another ID.
        f.Model->EnsureMainSubmodel();
        // Bravo is built before Alpha on purpose of order: the check list shows Alpha first, so it
        // cannot simply follow the model's list.
        Bravo = build::Entity(*f.Model, QStringLiteral("BRAVO"));
        Bravo->SetName(QStringLiteral("Bravo"));
        // The entity's own place and colour differ from its placement at 9,10, which tells a fresh
        // placement from the old one.
        Bravo->POSITION = QPoint(300, 40);
        Bravo->COLOR = 0x123456;
        Alpha = build::Entity(*f.Model, QStringLiteral("ALPHA"));
        Alpha->SetName(QStringLiteral("Alpha"));
        Relation = build::Relation(*f.Model, *Alpha, *Bravo);
        Sub = f.Model->AddSubmodel();
        Sub->SetName(QStringLiteral("Sales"));
        Placed(*Alpha, QPoint(7, 8));
        Placed(*Bravo, QPoint(9, 10));
        build::Placement(*f.Model, Sub->ID(), soRelation, Relation->ID());
        f.Model->SetModified(false);
    }
    void Placed(TEntity &e, QPoint at)
    {
        Tsubmod_item *p = build::Placement(*f.Model, Sub->ID(), soEntity, e.ID());
        p->Position = at;
    }
    // "kind:object@x,y" of the submodel's placements in list order.
    QStringList Placements(qint32 submodelId) const
    {
        QStringList rows;
        // The kind is tested along with the ID because the lookup goes to the entities for
        // whatever object is placed; a relation with the same number would otherwise print an
        // entity's name.
        for (const Tsubmod_item *p : f.Model->SubmodelItems)
            if (p->SubmodelId == submodelId)
                rows << QStringLiteral("%1:%2@%3,%4")
                            .arg(p->ObjectType)
                            .arg(f.Model->Entities.FindById(p->ObjectId) && p->ObjectType == soEntity
                                     ? f.Model->Entities.FindById(p->ObjectId)->Name()
                                     : QString::number(p->ObjectId))
                            .arg(p->Position.x())
                            .arg(p->Position.y());
        return rows;
    }
    // The check list's names, in its order, and which are checked.
    static QStringList Checked(const TSubmodelEditSession &s, const TSubmodelForm &form)
    {
        // Entry i of Checked belongs to entry i of Entities(), so the form must have been loaded
        // by this same session.
        QStringList rows;
        for (size_t i = 0; i < s.Entities().size(); ++i)
            rows << s.Entities()[i]->Name() + (form.Checked[i] ? QStringLiteral("+") : QStringLiteral("-"));
        return rows;
    }
};

TEST_F(SubmodelSession, UncheckAndCheckAgainGivesAFreshPlacementAtTheEntitysPlace)
{
    {
        TSubmodelEditSession s(*f.Model, *Sub, f.Model->SubmodelItems);
        TSubmodelForm form;
        s.Load(form);
        // Customer has no placement in Sub and therefore starts unchecked.
        EXPECT_EQ(Checked(s, form), (QStringList{"Alpha+", "Bravo+", "Customer-"}));
        // In list order: Alpha stays, Bravo goes and Customer comes.
        form.Checked = {true, false, true};
        form.Name = QStringLiteral("Sales 2");
        ASSERT_TRUE(s.Accept(form));
        EXPECT_TRUE(s.Accepted);
    }
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_EQ(Sub->Name(), QStringLiteral("Sales 2"));
    // Bravo's placement went; the relation's stays for the caller's
    // resolution; Customer came at its own place.
    EXPECT_EQ(Placements(Sub->ID()), (QStringList{"0:Alpha@7,8", QStringLiteral("3:%1@0,0").arg(Relation->ID()),
                                                  "0:Customer@0,0"}));
    TSubmodelEditSession s(*f.Model, *Sub, f.Model->SubmodelItems);
    TSubmodelForm form;
    s.Load(form);
    form.Checked = {true, true, true};
    ASSERT_TRUE(s.Accept(form));
    // The new placement is appended at the end and takes 300,40 from the entity; the former 9,10
    // is not remembered.
    EXPECT_EQ(Placements(Sub->ID()).last(), QStringLiteral("0:Bravo@300,40"));
    const Tsubmod_item *bravo = f.Model->SubmodelItems.FindInSubmodel(Bravo->ID(), soEntity, Sub->ID());
    ASSERT_NE(bravo, nullptr);
    EXPECT_EQ(bravo->Color, 0x123456);
    // Removing and adding again must not hand out an ID that is still in use.
    EXPECT_TRUE(f.Model->SubmodelItems.IdsUnique());
}

TEST_F(SubmodelSession, ANewSubmodelFromASelectionPlacesExactlyTheSelection)
{
    // The test owns this submodel through the unique_ptr, but Accept still puts its placements
    // into the model's list under its ID.
    std::unique_ptr<TSubmodel> working(f.Model->CreateSubmodel());
    TSubmodel *fresh = working.get();
    fresh->SetName(QStringLiteral("Picked"));
    const std::vector<TEntity *> selection{Bravo, f.Customer};
    // With a selection given, the checks come from it and not from placements. The vector is
    // passed by address and outlives the session.
    TSubmodelEditSession s(*f.Model, *fresh, f.Model->SubmodelItems, &selection);
    TSubmodelForm form;
    s.Load(form);
    EXPECT_EQ(Checked(s, form), (QStringList{"Alpha-", "Bravo+", "Customer+"}));
    ASSERT_TRUE(s.Accept(form));
    EXPECT_EQ(Placements(fresh->ID()), (QStringList{"0:Bravo@300,40", "0:Customer@0,0"}));
    EXPECT_EQ(Placements(Sub->ID()).size(), 3) << "other submodels keep theirs";
}

TEST_F(SubmodelSession, BlankNameIsRefusedAndTheMainViewIsLocked)
{
    const QByteArray before = SaveBinary(*f.Model);
    {
        TSubmodelEditSession s(*f.Model, *Sub, f.Model->SubmodelItems);
        TSubmodelForm form;
        s.Load(form);
        form.Name = QStringLiteral("  ");
        // The checks are cleared too, so a refusal that had already removed placements would show
        // in the bytes compared below.
        form.Checked.assign(form.Checked.size(), false);
        EXPECT_FALSE(s.Accept(form));
        EXPECT_EQ(f.Prompt.messages, QStringList{"Název submodelu je prázdný"});
        EXPECT_FALSE(s.Accepted);
    }
    EXPECT_EQ(SaveBinary(*f.Model), before);
    EXPECT_FALSE(f.Model->Changed);

    // The null check comes before the cast result is used; the assertion then stops the test if
    // there is no main view.
    TSubmodel *main = f.Model->Submodels.FindById(0) ? static_cast<TSubmodel *>(f.Model->Submodels.FindById(0)) : nullptr;
    ASSERT_NE(main, nullptr);
    const QString mainName = main->Name();
    TSubmodelEditSession s(*f.Model, *main, f.Model->SubmodelItems);
    EXPECT_TRUE(s.MainView());
    TSubmodelForm form;
    s.Load(form);
    form.Name = QStringLiteral("renamed");
    form.Checked.assign(form.Checked.size(), true);
    // Flipped instead of set, so it is a real change whatever the default is.
    form.DisplayGrid = !form.DisplayGrid;
    const bool grid = form.DisplayGrid;
    // Accept succeeds on the main view: the new name and the checks are passed over silently,
    // while the grid switch is taken.
    ASSERT_TRUE(s.Accept(form));
    EXPECT_EQ(main->Name(), mainName);
    EXPECT_EQ(main->DisplayGrid, grid) << "its switches can change";
    // All entities were checked, yet the main view gets no placements.
    EXPECT_TRUE(Placements(0).isEmpty());
}

TEST_F(SubmodelSession, CancelAsksForAChangedFieldOrATickByHandOnly)
{
    struct Case
    {
        const char *what;
        std::function<void(TSubmodelForm &, TSubmodelEditSession &)> change;
        bool asks;
    };
    // Changed checks by themselves do not count: the buttons row clears all three and closes
    // without a question. The compared fields do, and so does the session's Modified flag.
    const Case cases[] = {
        {"nothing", [](TSubmodelForm &, TSubmodelEditSession &) {}, false},
        {"checks by the buttons", [](TSubmodelForm &form, TSubmodelEditSession &) { form.Checked.assign(3, false); },
         false},
        // Every field of the dialog counts as a change worth the question.
        {"grid sizes", [](TSubmodelForm &form, TSubmodelEditSession &) { form.GridSizeX = 33; }, true},
        {"indexes", [](TSubmodelForm &form, TSubmodelEditSession &) { form.DisplayIndexes = !form.DisplayIndexes; },
         true},
        {"shadow", [](TSubmodelForm &form, TSubmodelEditSession &) { form.Shadow = !form.Shadow; }, true},
        {"name", [](TSubmodelForm &form, TSubmodelEditSession &) { form.Name = QStringLiteral("x"); }, true},
        {"a tick by hand",
         [](TSubmodelForm &form, TSubmodelEditSession &s) {
             form.Checked[2] = true;
             // The flag is what makes this row ask; the changed check above it would not be
             // enough.
             s.Modified = true;
         },
         true},
    };
    const QByteArray before = SaveBinary(*f.Model);
    for (const Case &c : cases) {
        // The prompt is shared by all rows, so the questions are cleared and the answers set anew
        // before each one.
        f.Prompt.questions.clear();
        f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
        TSubmodelEditSession s(*f.Model, *Sub, f.Model->SubmodelItems);
        TSubmodelForm form;
        s.Load(form);
        c.change(form, s);
        // A row that asks is cancelled twice, No and then Yes, which makes two questions; the
        // others close at the first call with none.
        if (c.asks) {
            EXPECT_FALSE(s.Cancel(form)) << c.what << ": No keeps the dialog";
        }
        EXPECT_TRUE(s.Cancel(form)) << c.what;
        EXPECT_EQ(f.Prompt.questions.size(), c.asks ? 2 : 0) << c.what;
        EXPECT_EQ(SaveBinary(*f.Model), before) << c.what;
        EXPECT_FALSE(f.Model->Changed) << c.what;
    }
}

} // namespace
