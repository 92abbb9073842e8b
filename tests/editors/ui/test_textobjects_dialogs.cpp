// The text object editor and the patterns editor as a user drives them:
// each confirmed change is in the model at once and marks it, an
// unconfirmed text is dropped after its question, a pending change keeps
// the selection (or is confirmed with quick editing) and the dialog open;
// the patterns editor writes the user definition file on OK only.

#include "editors_ui_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/textobjects_dialogs.h"
#include "model/struct_trigger.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives both dialogs without showing them: a test builds a dialog on the fixture's Model, picks a
// node through FindNode, types into the widgets, triggers the actions and then reads the model
// back. New names come from the AskName callback, while questions and messages go through the
// fixture's Prompt, whose answers have to be queued before the action that asks. The patterns live
// in Override, which the text object editor reads and the patterns editor changes.
// SetModified(false) before a step makes a later check of Changed speak about that step alone.
class TextObjectsDialogFixture : public TEditorsUiFixture
{
public:
    TextObjectsDialogFixture()
    {
        // Add replaces the placeholder with the answered name, so p_total gives "CREATE PROCEDURE
        // p_total AS".
        Override->DefaultStoredProcedure = {QStringLiteral("CREATE PROCEDURE %TmplProcedureName% AS")};
        Model->SetModified(false);
    }

    // Answers every name question with the given name.
    static void Answer(Tf_triggery_edit &d, const QString &name)
    {
        // The name is captured by value because the callback stays in the dialog after Answer has
        // returned. Returning true confirms the question; false would cancel it.
        d.AskName = [name](const QString &, const QString &, QString &answer) {
            answer = name;
            return true;
        };
    }
};

TEST(TextObjectsDialog, ConfirmedChangesAreInTheModelAtOnce)
{
    TextObjectsDialogFixture f;
    Tf_triggery_edit d(nullptr, *f.Model);
    // Until a node is selected there is no text to edit.
    EXPECT_FALSE(d.Editable());
    TextObjectsDialogFixture::Answer(d, QStringLiteral("p_total"));
    // The selected group decides what kind of object Add creates, so the selection must come
    // first.
    d.tv_tree->setCurrentItem(d.FindNode(TTextNode::Group, TTextNode::gProcedures));
    d.Add();
    ASSERT_EQ(f.Model->Triggers.Count(), 1);
    TTrigger *p = f.Model->Triggers.Item(0);
    EXPECT_EQ(p->Name(), QStringLiteral("p_total"));
    EXPECT_EQ(p->SOURCE, QStringList{QStringLiteral("CREATE PROCEDURE p_total AS")});
    EXPECT_TRUE(f.Model->Changed);
    // Add also selects the new node, which is why the edits below act on p without selecting it.
    ASSERT_EQ(d.tv_tree->currentItem(), d.FindNode(TTextNode::Trigger, p->ID()));
    EXPECT_TRUE(d.Editable());
    EXPECT_FALSE(d.a_ok->isEnabled());

    // The text, the Enabled box and the label, confirmed with OK.
    f.Model->SetModified(false);
    d.Editor->setText(QStringLiteral("CREATE PROCEDURE p_sum AS\nSELECT 1"));
    d.ch_enabled->click();
    d.tv_tree->currentItem()->setText(0, QStringLiteral("p_sum"));
    // All three edits wait in the dialog: Pending is true and OK is enabled, while the model is
    // still unmarked.
    EXPECT_TRUE(d.Pending());
    EXPECT_TRUE(d.a_ok->isEnabled());
    EXPECT_FALSE(f.Model->Changed);
    d.a_ok->trigger();
    EXPECT_FALSE(d.Pending());
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_EQ(p->Name(), QStringLiteral("p_sum"));
    EXPECT_FALSE(p->ENABLED);
    // The editor's text is split at the line break, one list entry for each line.
    EXPECT_EQ(p->SOURCE, (QStringList{"CREATE PROCEDURE p_sum AS", "SELECT 1"}));

    // "Before" takes its text into the model's script.
    f.Model->SetModified(false);
    // Nothing is pending after OK, so the selection may move although quick editing is off. The
    // fixed nodes have no object behind them and are found with id 0.
    d.tv_tree->setCurrentItem(d.FindNode(TTextNode::Before, 0));
    d.Editor->setText(QStringLiteral("-- before"));
    d.m_ok->trigger();
    EXPECT_EQ(f.Model->SCRIPTBEFORE, QStringList{QStringLiteral("-- before")});
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
}

TEST(TextObjectsDialog, UnconfirmedTextIsDroppedOrKept)
{
    TextObjectsDialogFixture f;
    f.Customer->USERTRIGGER = {QStringLiteral("-- old")};
    f.Model->SetModified(false);
    // Taken after the setup, so the comparison at the end covers everything the dialog could have
    // changed.
    const QByteArray before = f.Bytes();
    Tf_triggery_edit d(nullptr, *f.Model);
    QTreeWidgetItem *customer = d.FindNode(TTextNode::OthersEntity, f.Customer->ID());
    ASSERT_NE(customer, nullptr);
    d.tv_tree->setCurrentItem(customer);
    EXPECT_EQ(d.Editor->text(), QStringLiteral("-- old"));
    d.Editor->setText(QStringLiteral("-- new"));
    // Quick editing off: the selection stays with the pending change.
    d.tv_tree->setCurrentItem(d.FindNode(TTextNode::After, 0));
    EXPECT_EQ(d.tv_tree->currentItem(), customer);
    // Cancel asks; No keeps the text, Yes brings the old one back.
    f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
    // The queued answers are used in order, one for each question: this Cancel gets No, the next
    // one Yes.
    d.a_cancel->trigger();
    EXPECT_TRUE(d.Pending());
    d.a_cancel->trigger();
    EXPECT_FALSE(d.Pending());
    EXPECT_EQ(d.Editor->text(), QStringLiteral("-- old"));
    EXPECT_EQ(f.Prompt.questions, (QStringList{"Opravdu zrušit editaci textového objektu?",
                                               "Opravdu zrušit editaci textového objektu?"}));
    // Closing with a pending change asks; only Yes closes, and loses it.
    int closed = 0;
    // The dialog is never shown, so its closing is observed through the rejected signal.
    QObject::connect(&d, &QDialog::rejected, [&closed] { ++closed; });
    d.Editor->setText(QStringLiteral("-- lost"));
    f.Prompt.answers = {IUserPrompt::No};
    d.a_close->trigger();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(f.Prompt.questions.last(), QStringLiteral("Není potvrzena editace, opravdu ukončit editaci?"));
    f.Prompt.answers = {IUserPrompt::Yes};
    d.a_close->trigger();
    EXPECT_EQ(closed, 1);
    // The model still has the text from before the dialog: neither "-- new" nor "-- lost" was
    // confirmed.
    EXPECT_EQ(f.Customer->USERTRIGGER, QStringList{QStringLiteral("-- old")});
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);
}

TEST(TextObjectsDialog, QuickEditingConfirmsWhenMovingOn)
{
    TextObjectsDialogFixture f;
    Tf_triggery_edit d(nullptr, *f.Model);
    // With this on, leaving a node confirms its pending text, where the previous test had the
    // selection held back.
    d.m_quick->setChecked(true);
    d.tv_tree->setCurrentItem(d.FindNode(TTextNode::After, 0));
    d.Editor->setText(QStringLiteral("-- after"));
    // This one move has two effects: the text typed for After goes into SCRIPTAFTER, then Before
    // becomes the current node.
    d.tv_tree->setCurrentItem(d.FindNode(TTextNode::Before, 0));
    EXPECT_EQ(d.tv_tree->currentItem(), d.FindNode(TTextNode::Before, 0));
    EXPECT_EQ(f.Model->SCRIPTAFTER, QStringList{QStringLiteral("-- after")});
    EXPECT_TRUE(f.Model->Changed);
}

TEST(TextObjectsDialog, UserTriggersRenameDeleteAndMove)
{
    TextObjectsDialogFixture f;
    // The table name comes from the entity whose node is selected, so t_two under Customer becomes
    // "CREATE TRIGGER t_two ON CUSTOMER".
    f.Override->DefaultTrigger = {QStringLiteral("CREATE TRIGGER %TmplTriggerName% ON %TmplTableName%")};
    Tf_triggery_edit d(nullptr, *f.Model);
    for (const char *name : {"t_one", "t_two"}) {
        TextObjectsDialogFixture::Answer(d, QString::fromLatin1(name));
        // Add moves the selection to the trigger it made, so the entity node is selected again for
        // each name.
        d.tv_tree->setCurrentItem(d.FindNode(TTextNode::UserEntity, f.Customer->ID()));
        d.Add();
    }
    ASSERT_EQ(f.Model->Triggers.Count(), 2);
    TTrigger *two = f.Model->Triggers.Item(1);
    // The id is kept as a value because two must not be used once Delete has removed the trigger.
    const qint32 twoId = two->ID();
    EXPECT_EQ(two->SOURCE, QStringList{QStringLiteral("CREATE TRIGGER t_two ON CUSTOMER")});
    EXPECT_EQ(two->ENTITYID, f.Customer->ID());
    // Up: the two exchange their places in the model's list.
    f.Model->SetModified(false);
    // The last Add left t_two selected, so the list goes from t_one, t_two to t_two, t_one.
    d.a_up->trigger();
    EXPECT_EQ(f.Model->Triggers.Item(0), two);
    EXPECT_TRUE(f.Model->Changed);
    d.a_up->trigger();  // already first: nothing
    EXPECT_EQ(f.Model->Triggers.Item(0), two);
    // A blank new name is refused.
    TextObjectsDialogFixture::Answer(d, QStringLiteral("  "));
    // Two spaces count as blank: the user gets a message and the old name stays.
    d.Rename();
    EXPECT_EQ(two->Name(), QStringLiteral("t_two"));
    EXPECT_EQ(f.Prompt.messages, QStringList{QStringLiteral("Název je prázdný")});
    TextObjectsDialogFixture::Answer(d, QStringLiteral("t_2"));
    d.Rename();
    EXPECT_EQ(two->Name(), QStringLiteral("t_2"));
    EXPECT_EQ(d.tv_tree->currentItem()->text(0), QStringLiteral("t_2"));
    f.Prompt.answers = {IUserPrompt::Yes};
    d.Delete();
    // The question shows the name as it is after the rename.
    EXPECT_EQ(f.Prompt.questions.last(), QStringLiteral("Opravdu zrušit t_2 ?"));
    EXPECT_EQ(f.Model->Triggers.Count(), 1);
    EXPECT_EQ(d.FindNode(TTextNode::Trigger, twoId), nullptr);
    // A name question cancelled adds nothing.
    d.AskName = [](const QString &, const QString &, QString &) { return false; };
    d.tv_tree->setCurrentItem(d.FindNode(TTextNode::Group, TTextNode::gViews));
    d.Add();
    // The count stays at the one trigger left after the deletion.
    EXPECT_EQ(f.Model->Triggers.Count(), 1);
}

TEST(TextObjectsDialog, PatternsEditorWritesTheUserFileOnOkOnly)
{
    TextObjectsDialogFixture f;
    // Declared before the dialogs so that the directory outlives them; it is removed with its
    // files when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Brindle.TU2"));
    f.Environment.UserFile = file;
    {
        Tf_Vzory_edit v(nullptr, *f.Model);
        // Index 1 holds the procedure pattern and index 2, used below, the view pattern.
        EXPECT_EQ(v.Editors[1]->text(), QStringLiteral("CREATE PROCEDURE %TmplProcedureName% AS"));
        v.b_cancel->click();  // nothing typed: no question, no file
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        Tf_Vzory_edit v(nullptr, *f.Model);
        v.Editors[2]->setText(QStringLiteral("CREATE VIEW %TmplViewName% AS SELECT 3"));
        f.Prompt.answers = {IUserPrompt::Yes};
        v.b_cancel->click();
        EXPECT_EQ(f.Prompt.questions, QStringList{QStringLiteral("Zrušit provedené změny ?")});
        // Typed patterns stay in the editors until OK, so after a confirmed Cancel the view
        // pattern is still empty.
        EXPECT_TRUE(f.Override->DefaultView.isEmpty());
        EXPECT_FALSE(QFile::exists(file));
    }
    {
        // The directory "missing" does not exist, so writing the file fails on OK.
        f.Environment.UserFile = dir.filePath(QStringLiteral("missing/Brindle.TU2"));
        Tf_Vzory_edit v(nullptr, *f.Model);
        v.Editors[2]->setText(QStringLiteral("CREATE VIEW %TmplViewName% AS SELECT 3"));
        v.b_ok->click();
        EXPECT_FALSE(v.Accepted);  // stays open with what was typed
        EXPECT_EQ(f.Prompt.messages.size(), 1);
        f.Environment.UserFile = file;
        // The same dialog is confirmed again without retyping, which shows that the failed attempt
        // lost nothing.
        v.b_ok->click();
        EXPECT_TRUE(v.Accepted);
    }
    EXPECT_TRUE(QFile::exists(file));
    // A successful OK updates the patterns in memory as well as the file, so new objects can use
    // them at once.
    EXPECT_EQ(f.Override->DefaultView, QStringList{QStringLiteral("CREATE VIEW %TmplViewName% AS SELECT 3")});
}

TEST(TextObjectsDialog, InstalledEditorsFillTheEntry)
{
    TEditors editors;
    InstallEditors(&editors);
    EXPECT_TRUE(bool(dialogEntries().EditTextObjects));
    // The entries outlive this test, so they are emptied again before the local editors object
    // goes away.
    InstallEditors(nullptr);
    EXPECT_FALSE(bool(dialogEntries().EditTextObjects));
}

} // namespace
