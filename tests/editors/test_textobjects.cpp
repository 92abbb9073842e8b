// The text object editor without its window: the tree in its order, the
// patterns with their placeholders filled by a fixed clock, and every
// command applied at once to the model, marking it; the patterns editor
// writing the user definition file.

#include "editors_fixture.h"

#include "editors/patterns_session.h"
#include "editors/textobjects_session.h"
#include "model/modelclock.h"
#include "model/struct_todo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture adds an entity, a text object type and trigger, procedure and view patterns to the
// shared editor fixture, which is a base here, so tests reach Model, Customer and Prompt directly.
// TTextObjectsSession works on the model at once: its commands change data and set the Changed
// mark without a closing OK. The tree is a snapshot that BuildTree makes from the model's present
// state, so it has to be built again after a command. TPatternsSession instead edits a copy of the
// patterns that reaches the override and the user file through Save.
class TextObjectsFixture : public TEditorsFixture, public ::testing::Test
{
public:
    // Bases are constructed before members, so this clock starts after TEditorsFixture is set up
    // but before the constructor body below runs.
    TFixedModelClock Clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
    TEntity *Account = nullptr;

    TextObjectsFixture()
    {
        Account = build::Entity(*Model, QStringLiteral("ACCOUNT"));
        Account->SetName(QStringLiteral("Account"));
        auto *type = static_cast<TTextObjectType *>(Def->TextObjectTypes.AddNew());
        type->SetName(QStringLiteral("Sequences"));
        // AddTextObject refers to the type by this number, and the %d of the default name becomes
        // a number, as in "Seq1".
        type->TEXTOBJECTTYPE = 5;
        type->DEFAULTNAME = QStringLiteral("Seq%d");
        // The placeholders are spelled in mixed case on purpose of the test: they are found
        // regardless of case, so %tmpltablename% and %TmplTableName% both become CUSTOMER.
        Override->DefaultTrigger = {QStringLiteral("CREATE TRIGGER %TmplTriggerName% ON %tmpltablename%"),
                                    QStringLiteral("-- %TMPLTRIGGERNAME% of %TmplTableName% at %TmplDate% %TmplTime%")};
        Override->DefaultStoredProcedure = {QStringLiteral("CREATE PROCEDURE %TmplProcedureName% -- %TmplNow%")};
        Override->DefaultView = {QStringLiteral("CREATE VIEW %TmplViewName% AS SELECT 1")};
        Model->SetModified(false);
    }

    static QStringList Labels(const std::vector<TTextNode> &nodes)
    {
        QStringList labels;
        for (const TTextNode &n : nodes)
            labels << n.Label;
        return labels;
    }
};

TEST_F(TextObjectsFixture, TreeListsTheGroupsInTheirOrder)
{
    TTextObjectsSession s(*Model);
    auto roots = s.BuildTree();
    // No general trigger: no "Triggers" group.
    EXPECT_EQ(Labels(roots), (QStringList{"Others", "User triggers", "Procedures", "Views", "Sequences", "Before",
                                          "After"}));
    EXPECT_EQ(Labels(roots[0].Children), (QStringList{"Account", "Customer"}));
    // The second argument decides the group: an entity's ID puts the trigger below that entity in
    // "User triggers", while 0 makes it general and brings up the "Triggers" group.
    s.AddTrigger(0, Customer->ID(), QStringLiteral("t_customer"));
    s.AddTrigger(0, 0, QStringLiteral("t_general"));
    s.AddTextObject(5, QString());
    roots = s.BuildTree();
    // An assertion, because the indexes below depend on it: "Triggers" enters at 4 and moves
    // "Sequences" from 4 to 5.
    ASSERT_EQ(Labels(roots), (QStringList{"Others", "User triggers", "Procedures", "Views", "Triggers", "Sequences",
                                          "Before", "After"}));
    EXPECT_EQ(Labels(roots[1].Children[1].Children), QStringList{QStringLiteral("t_customer")});
    EXPECT_EQ(Labels(roots[4].Children), QStringList{QStringLiteral("t_general")});
    EXPECT_EQ(Labels(roots[5].Children), QStringList{QStringLiteral("Seq1")});
}

TEST_F(TextObjectsFixture, NewObjectsStartFromThePatternsWithPlaceholdersFilled)
{
    TTextObjectsSession s(*Model);
    // The fixed clock returns the same moment here and inside the session, so date and time texts
    // can be compared exactly.
    const QDateTime now = ModelClock();
    struct Case
    {
        quint8 kind;
        qint32 entity;
        QString name;
        QString expectedName;
        QStringList source;
    };
    // Kind 0 is a trigger, 1 a procedure and 2 a view. The rows depend on their order: the unnamed
    // procedure is the second object added, hence "Procedure2". Its name placeholder is filled
    // with the empty name, not with the default one, which leaves two blanks in the source.
    const Case cases[] = {
        {0, Customer->ID(), QStringLiteral("trg_a"), QStringLiteral("trg_a"),
         {QStringLiteral("CREATE TRIGGER trg_a ON CUSTOMER"),
          QStringLiteral("-- trg_a of CUSTOMER at %1 %2").arg(ShortDateText(now), TimeText(now))}},
        // Not asked for a name: the kind and the ID, and an empty name.
        {1, 0, QString(), QStringLiteral("Procedure2"),
         {QStringLiteral("CREATE PROCEDURE  -- %1").arg(DateTimeText(now))}},
        {2, 0, QStringLiteral("v_all"), QStringLiteral("v_all"), {QStringLiteral("CREATE VIEW v_all AS SELECT 1")}},
    };
    for (const Case &c : cases) {
        // Cleared in each round, so the mark checked below comes from this one addition.
        Model->SetModified(false);
        TTrigger *t = s.AddTrigger(c.kind, c.entity, c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->TYPE, c.kind);
        EXPECT_EQ(t->ENTITYID, c.entity);
        EXPECT_EQ(t->Name(), c.expectedName);
        EXPECT_EQ(t->SOURCE, c.source) << c.expectedName.toStdString();
        EXPECT_TRUE(Model->Changed);
    }
    TTextObject *o = s.AddTextObject(5, QString());
    ASSERT_NE(o, nullptr);
    // Text objects are counted apart from triggers: three of those exist by now, and this is still
    // number 1.
    EXPECT_EQ(o->Name(), QStringLiteral("Seq1"));
    EXPECT_TRUE(o->SOURCE.isEmpty());
    // No type has the number 6, so nothing is created and null comes back.
    EXPECT_EQ(s.AddTextObject(6, QString()), nullptr);
}

TEST_F(TextObjectsFixture, EveryAppliedCommandMarksTheModel)
{
    TTextObjectsSession s(*Model);
    TTrigger *a = s.AddTrigger(1, 0, QStringLiteral("p_a"));
    TTrigger *b = s.AddTrigger(1, 0, QStringLiteral("p_b"));
    // The IDs are kept apart from the pointers because the last checks look for a trigger that has
    // been deleted.
    const qint32 idA = a->ID(), idB = b->ID();
    struct Step
    {
        const char *what;
        std::function<bool()> run;
        bool applied;
    };
    // The steps build on each other. A blank name refuses the whole Confirm, so its text "x" and
    // its true flag must not reach the trigger that the first step set. The nodes without a name
    // of their own, Before and OthersEntity, accept an empty one.
    const Step steps[] = {
        {"confirm", [&] { return s.Confirm(TTextNode::Trigger, idA, {"SELECT 2"}, false, QStringLiteral("p_x")); }, true},
        {"confirm blank", [&] { return s.Confirm(TTextNode::Trigger, idA, {"x"}, true, QStringLiteral(" ")); }, false},
        {"before", [&] { return s.Confirm(TTextNode::Before, 0, {"-- before"}, true, QString()); }, true},
        {"others", [&] { return s.Confirm(TTextNode::OthersEntity, Customer->ID(), {"-- t"}, true, QString()); }, true},
        {"rename", [&] { return s.Rename(TTextNode::Trigger, idB, QStringLiteral("p_y")); }, true},
        {"rename blank", [&] { return s.Rename(TTextNode::Trigger, idB, QStringLiteral("  ")); }, false},
        {"move", [&] { return s.Exchange(TTextNode::Trigger, idA, idB); }, true},
    };
    for (const Step &step : steps) {
        Model->SetModified(false);
        EXPECT_EQ(step.run(), step.applied) << step.what;
        EXPECT_EQ(Model->Changed, step.applied) << step.what;
    }
    // One message for each of the two blank names; the accepted steps add none.
    EXPECT_EQ(Prompt.messages, (QStringList{"Název je prázdný", "Název je prázdný"}));
    EXPECT_EQ(a->Name(), QStringLiteral("p_x"));
    EXPECT_EQ(a->SOURCE, QStringList{QStringLiteral("SELECT 2")});
    EXPECT_FALSE(a->ENABLED);
    EXPECT_EQ(b->Name(), QStringLiteral("p_y"));
    EXPECT_EQ(Model->SCRIPTBEFORE, QStringList{QStringLiteral("-- before")});
    EXPECT_EQ(Customer->USERTRIGGER, QStringList{QStringLiteral("-- t")});
    // The exchange swaps the places in the model's list, so p_y now comes first.
    EXPECT_EQ(Model->Triggers.Item(0)->ID(), idB);

    // Deleting asks with the name; only Yes deletes.
    Model->SetModified(false);
    // Each Delete uses up one answer; Cancel counts the same as No, and the model stays unmarked
    // until Yes.
    Prompt.answers = {IUserPrompt::No, IUserPrompt::Cancel, IUserPrompt::Yes};
    EXPECT_FALSE(s.Delete(TTextNode::Trigger, idA));
    EXPECT_FALSE(s.Delete(TTextNode::Trigger, idA));
    EXPECT_FALSE(Model->Changed);
    EXPECT_TRUE(s.Delete(TTextNode::Trigger, idA));
    EXPECT_EQ(Prompt.questions.first(), QStringLiteral("Opravdu zrušit p_x ?"));
    EXPECT_EQ(Model->Triggers.FindById(idA), nullptr);
    EXPECT_TRUE(Model->Changed);
}

TEST_F(TextObjectsFixture, ExpandedStateComesBackNextTime)
{
    TTextObjectsSession s(*Model);
    s.AddTrigger(0, Account->ID(), QStringLiteral("t"));
    auto roots = s.BuildTree();
    // Without a general trigger there is no "Triggers" group, so "Sequences" is at index 4.
    roots[1].Expanded = true;               // User triggers
    roots[1].Children[0].Expanded = true;  // Account
    roots[4].Expanded = true;               // Sequences
    s.StoreTreeState(roots);
    // The nodes are built anew; what was expanded comes from the state stored in the model, and
    // untouched nodes stay closed.
    const auto again = s.BuildTree();
    EXPECT_FALSE(again[0].Expanded);
    EXPECT_TRUE(again[1].Expanded);
    EXPECT_TRUE(again[1].Children[0].Expanded);
    EXPECT_FALSE(again[1].Children[1].Expanded);
    EXPECT_TRUE(again[4].Expanded);
    // Index 4 is "Triggers" in a tree that has that group. Its flag must stay off here, so the
    // state has to be kept by group and not by index.
    EXPECT_FALSE(Model->TriggerEditorTree.Triggers);
}

} // namespace

namespace {

TEST_F(TextObjectsFixture, PatternsAreWrittenOnlyWhenChangedAndFailuresKeepTheOld)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Brindle.TU2"));
    // Set before the session is made; the file does not exist yet, which lets the test tell
    // whether a save wrote it.
    Environment.UserFile = file;
    TPatternsSession s(*Model);
    ASSERT_TRUE(s.Available());
    TPatternsSession::TPatterns typed = s.Loaded();
    // Saving unchanged patterns succeeds but writes nothing.
    EXPECT_TRUE(s.Save(typed));
    EXPECT_FALSE(QFile::exists(file));  // nothing changed, nothing written
    EXPECT_TRUE(s.Cancel(typed));

    typed[TPatternsSession::View] = {QStringLiteral("CREATE VIEW %TmplViewName% AS SELECT 2")};
    Prompt.answers = {IUserPrompt::No};
    // No keeps the editor open with the typed text, which is then saved below.
    EXPECT_FALSE(s.Cancel(typed));
    EXPECT_EQ(Prompt.questions, QStringList{QStringLiteral("Zrušit provedené změny ?")});
    ASSERT_TRUE(s.Save(typed));
    ASSERT_TRUE(QFile::exists(file));
    // Read into a new list, so the pattern is proved to be in the file and not just in memory.
    TCustomList_Sady reread;
    reread.LoadFromFile(file);
    ASSERT_NE(reread.FindById(DefId), nullptr);
    EXPECT_EQ(reread.FindById(DefId)->DefaultView, typed[TPatternsSession::View]);
    EXPECT_FALSE(Override->Changed);
    // The next view of any model of the definition starts from it.
    TTextObjectsSession objects(*Model);
    // The new pattern is used without reloading the model, with the name filled in as usual.
    EXPECT_EQ(objects.AddTrigger(2, 0, QStringLiteral("v"))->SOURCE, QStringList{QStringLiteral("CREATE VIEW v AS SELECT 2")});

    // A file that cannot be written: reported, the override as it was.
    Environment.UserFile = dir.filePath(QStringLiteral("no/such/folder/Brindle.TU2"));
    TPatternsSession failing(*Model);
    TPatternsSession::TPatterns other = failing.Loaded();
    other[TPatternsSession::Trigger] = {QStringLiteral("-- other")};
    // The folder does not exist, so the write fails. Save must then leave the override's trigger
    // pattern as it was, or later triggers would start from a text that was never stored.
    EXPECT_FALSE(failing.Save(other));
    EXPECT_EQ(Prompt.messages.size(), 1);
    EXPECT_EQ(Override->DefaultTrigger, s.Loaded()[TPatternsSession::Trigger]);
}

} // namespace
