// The list editor protocol through a dialog: a list of notes with the note
// editor as its item editor.

#include "editors_ui_fixture.h"

#include "editors/ui/br2grid.h"
#include "editors/ui/f_freetext_edit.h"
#include "editors/ui/form_predek_editlist.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The smallest list editor that works: it supplies the grid, the item editor and the text of a
// row, and leaves adding, deleting, accepting and cancelling to the base class.
class TNoteListDialog : public TForm_predek_EditList
{
public:
    TNoteListDialog(TModel &model) : TForm_predek_EditList(nullptr, QStringLiteral("notelist"), model.FreeTexts, model)
    {
        auto *layout = new QVBoxLayout(this);
        m_grid = new TBR2Grid(this);
        m_grid->setColumnCount(2);
        layout->addWidget(m_grid);
        // Comes last because GetGrid hands out m_grid, which must exist before the list is filled.
        // The overrides of this class already apply inside its own constructor.
        InitList();
    }
    TBR2Grid *GetGrid() override { return m_grid; }
    TEditorFactory GetEditorClass() override
    {
        return [](QWidget *parent) { return new Tf_freetext_edit(parent); };
    }
    void FillGridRow(TBR2Grid &grid, int row, TBase &item) override
    {
        // The cast holds because the list given to the base class is the model's FreeTexts. A note
        // of several lines is joined with spaces to fit one cell.
        grid.SetCell(1, row, static_cast<TFreetext &>(item).Text.join(u' '));
    }

private:
    TBR2Grid *m_grid = nullptr;
};

// Runs the step on the item editor once the list dialog has opened it.
void OnItemEditor(std::function<void(Tf_freetext_edit &)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        auto *editor = qobject_cast<Tf_freetext_edit *>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        step(*editor);
    });
}

// Adds two notes in one visit to the item editor, and checks that the grid follows at once while
// the model waits for the list's own OK.
TEST(ListDialog, OkAndNewShowsEveryAppliedObjectAtOnce)
{
    TEditorsUiFixture f;
    TFreetext *existing = f.Model->AddFreeText();
    existing->Text = QStringList{QStringLiteral("kept")};
    // Clears the flag raised by the preparation, so that Changed reflects only what the dialog
    // does.
    f.Model->SetModified(false);
    TNoteListDialog d(*f.Model);
    ASSERT_EQ(d.GetGrid()->Cell(1, 1), QStringLiteral("kept"));
    std::vector<int> rowsSeen;
    // Capturing by reference is fine here, since the step runs inside AddNew while both locals are
    // alive.
    OnItemEditor([&d, &rowsSeen](Tf_freetext_edit &editor) {
        for (const char *text : {"first", "second"}) {
            editor.m_text->setPlainText(QString::fromLatin1(text));
            editor.AcceptAndNew();
            // The grid starts with the row "kept", so the counts after the two applied notes are 2
            // and 3.
            rowsSeen.push_back(d.GetGrid()->rowCount());
        }
        // Leaves the blank note that the second AcceptAndNew opened. It is not added, as the three
        // texts compared at the end show.
        editor.CancelEdit();
    });
    d.AddNew();
    EXPECT_EQ(rowsSeen, (std::vector<int>{2, 3}));
    EXPECT_EQ(f.Model->FreeTexts.Count(), 1) << "the model changes at the list's OK";
    EXPECT_FALSE(f.Model->Changed);
    d.AcceptEdit();
    EXPECT_TRUE(d.Accepted);
    QStringList texts;
    for (const TFreetext *t : f.Model->FreeTexts)
        texts << t->Text.join(u' ');
    EXPECT_EQ(texts, (QStringList{"kept", "first", "second"}));
    EXPECT_TRUE(f.Model->Changed);
}

TEST(ListDialog, DeleteThenCancelAsksNothingAndKeepsTheObject)
{
    TEditorsUiFixture f;
    TFreetext *existing = f.Model->AddFreeText();
    existing->SetName(QStringLiteral("N"));
    f.Model->SetModified(false);
    // The serialized model is the reference for proving that cancelling left nothing behind.
    const QByteArray before = f.Bytes();
    TNoteListDialog d(*f.Model);
    d.GetGrid()->SetCurrentGridRow(1);
    f.Prompt.answers = {IUserPrompt::Yes};
    d.DeleteSelected();
    EXPECT_EQ(d.GetGrid()->RowObject(1), nullptr);
    // Only one answer was queued, for the deletion. The single question recorded below shows that
    // cancelling did not ask again, although a row had been deleted.
    d.reject();
    EXPECT_EQ(f.Prompt.questions, QStringList{"Opravdu smazat N ?"});
    EXPECT_EQ(f.Model->FreeTexts.Count(), 1);
    EXPECT_EQ(f.Bytes(), before);
}

// Unlike a deletion, an edited item makes the list ask before it is cancelled, and the edit stays
// out of the model.
TEST(ListDialog, EditedItemMakesCancelAsk)
{
    TEditorsUiFixture f;
    f.Model->AddFreeText()->Text = QStringList{QStringLiteral("old")};
    f.Model->SetModified(false);
    TNoteListDialog d(*f.Model);
    d.GetGrid()->SetCurrentGridRow(1);
    OnItemEditor([](Tf_freetext_edit &editor) {
        editor.m_text->setPlainText(QStringLiteral("new"));
        editor.AcceptEdit();
    });
    d.EditSelected();
    EXPECT_EQ(d.GetGrid()->Cell(1, 1), QStringLiteral("new"));
    // No to the first question keeps the list open with its edit, so the second reject asks again,
    // and Yes then discards it.
    f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
    d.reject();
    EXPECT_EQ(f.Prompt.questions.size(), 1);
    d.reject();
    EXPECT_EQ(f.Prompt.questions.size(), 2);
    EXPECT_EQ(f.Model->FreeTexts.Item(0)->Text, QStringList{"old"});
    EXPECT_FALSE(f.Model->Changed);
}

} // namespace
