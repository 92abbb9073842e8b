// The single-object editing protocol and the list protocol, on notes of a
// model: what OK, OK-and-new and Cancel leave in the model and what they ask.

#include "editors_fixture.h"

#include "editors/edit_list.h"
#include "editors/edit_session.h"

#include <gtest/gtest.h>

namespace {

// A dialog of one text box (the note's text) and one number box, which has
// no field of its own: a box that does not parse only counts as a change.
class TNoteView : public IEditView
{
public:
    QString Text;
    // Starts as a valid number, so an untouched box does not make the dialog look changed.
    QString Number = QStringLiteral("0");
    // Shows the lines of the note as one text. The cast is unchecked, so the view may be used with
    // notes only. Number is left as it is.
    void LoadControls(const TBase &object) override
    {
        Text = static_cast<const TFreetext &>(object).Text.join(u'\n');
    }
    // Writes the text first and then reports by its result whether the number box parsed, so the
    // object is filled in even when the answer is false. An empty box becomes an empty list,
    // because splitting an empty string would give one empty line and an untouched note would then
    // look changed.
    bool StoreControls(TBase &object) override
    {
        static_cast<TFreetext &>(object).Text = Text.isEmpty() ? QStringList() : Text.split(u'\n');
        bool ok = false;
        Number.toInt(&ok);
        return ok;
    }
};

// What a user can do in the dialog. A case is a sequence of these, played in order against one
// session.
enum class TStep { Type, BadNumber, Ok, OkAndNew, Cancel };

struct TProtocolCase
{
    const char *name;
    // Whether the session starts on a new note or on the existing one. For a new note the expected
    // text and state are not compared.
    bool forNew;
    // The string matters for Type alone; the other steps ignore it.
    std::vector<std::pair<TStep, QString>> steps;
    std::deque<IUserPrompt::Answer> answers;
    // Expected after the steps: whether the last close let the dialog go,
    // the questions asked, the notes in the model's list, the text of the
    // edited note, its change state, Modified, the model's changed flag.
    bool closed;
    int questions;
    int notes;
    QString text;
    quint8 state;
    bool modified;
    bool modelChanged;
};

class ProtocolTable : public ::testing::TestWithParam<TProtocolCase>
{
};

TEST_P(ProtocolTable, LeavesTheModelAsTheProtocolSays)
{
    const TProtocolCase &c = GetParam();
    TEditorsFixture f;
    // Present in the cases for new notes as well, so every count of notes starts from 1.
    TFreetext *note = f.Model->FreeTexts.AddNewItem();
    note->Text = QStringList{QStringLiteral("old")};
    f.Model->SetModified(false);
    f.Prompt.answers = c.answers;

    TNoteView view;
    // The session works through the view, which is therefore declared first and destroyed last.
    TEditSession session(view);
    if (c.forNew)
        session.InitForNew(f.Model->FreeTexts, f.Model->FreeTexts, *f.Model);
    else
        session.InitForEdit(*note, f.Model->FreeTexts, f.Model->FreeTexts, *f.Model);
    // Holds the result of the latest Close, so in a sequence of No and then Yes the Yes decides.
    // It stays false when Close was not reached.
    bool closed = false;
    for (const auto &[step, text] : c.steps) {
        switch (step) {
        case TStep::Type: view.Text = text; break;
        case TStep::BadNumber: view.Number = QStringLiteral("12x"); break;
        case TStep::Ok:
            // Close follows only an accepted OK; a refused one leaves the dialog open.
            if (session.AcceptEdit())
                closed = session.Close();
            break;
        // Does not close the dialog, so the result of Close is left untouched.
        case TStep::OkAndNew: session.AcceptAndNew(); break;
        case TStep::Cancel:
            // CancelEdit marks the wish to leave, and Close then decides whether the dialog may
            // go.
            session.CancelEdit();
            closed = session.Close();
            break;
        }
    }
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(f.Prompt.questions.size(), c.questions);
    // The protocol has one question only, whichever way the dialog came to be changed.
    for (const QString &q : f.Prompt.questions)
        EXPECT_EQ(q, QStringLiteral("Zrušit provedené změny ?"));
    EXPECT_EQ(f.Model->FreeTexts.Count(), c.notes);
    if (!c.forNew) {
        EXPECT_EQ(note->Text.join(u'\n'), c.text);
        EXPECT_EQ(note->ChangeState, c.state);
    }
    EXPECT_EQ(session.Modified, c.modified);
    EXPECT_EQ(f.Model->Changed, c.modelChanged);
}

using S = TStep;
const IUserPrompt::Answer Yes = IUserPrompt::Yes, No = IUserPrompt::No;

// OK marks the note and the model even when nothing was typed, while a change typed back to the
// old text is no change. In the case with two OK-and-new steps the notes go from 1 to 3, and
// Cancel asks nothing because the third, fresh note is still untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolTable,
    ::testing::Values(
        TProtocolCase{"UnchangedCancelAsksNothing", false, {{S::Cancel, {}}}, {}, true, 0, 1, "old", 0, false, false},
        TProtocolCase{"OkOnUnchangedStillApplies", false, {{S::Ok, {}}}, {}, true, 0, 1, "old", 4, true, true},
        TProtocolCase{"OkAppliesTheTypedText", false, {{S::Type, "new"}, {S::Ok, {}}}, {}, true, 0, 1, "new", 4, true, true},
        TProtocolCase{"CancelAfterTypingNoKeepsTheDialog", false, {{S::Type, "new"}, {S::Cancel, {}}}, {No}, false, 1,
                      1, "old", 0, false, false},
        TProtocolCase{"CancelAfterTypingYesChangesNothing", false, {{S::Type, "new"}, {S::Cancel, {}}}, {Yes}, true, 1,
                      1, "old", 0, false, false},
        TProtocolCase{"NoThenYesAsksTwiceAndChangesNothing", false,
                      {{S::Type, "new"}, {S::Cancel, {}}, {S::Cancel, {}}}, {No, Yes}, true, 2, 1, "old", 0, false,
                      false},
        TProtocolCase{"TypingBackTheOldTextAsksNothing", false, {{S::Type, "x"}, {S::Type, "old"}, {S::Cancel, {}}},
                      {}, true, 0, 1, "old", 0, false, false},
        TProtocolCase{"BoxThatDoesNotParseCountsAsChange", false, {{S::BadNumber, {}}, {S::Cancel, {}}}, {Yes}, true,
                      1, 1, "old", 0, false, false},
        TProtocolCase{"NewCancelledAddsNothing", true, {{S::Type, "a"}, {S::Cancel, {}}}, {Yes}, true, 1, 1, {}, 0,
                      false, false},
        TProtocolCase{"NewAcceptedIsAppended", true, {{S::Type, "a"}, {S::Ok, {}}}, {}, true, 0, 2, {}, 0, true, true},
        TProtocolCase{"OkAndNewTwiceThenCancelKeepsTwo", true,
                      {{S::Type, "a"}, {S::OkAndNew, {}}, {S::Type, "b"}, {S::OkAndNew, {}}, {S::Cancel, {}}}, {},
                      true, 0, 3, {}, 0, true, true},
        TProtocolCase{"OkAndNewOnExistingThenCancel", false,
                      {{S::Type, "edited"}, {S::OkAndNew, {}}, {S::Cancel, {}}}, {}, true, 0, 1, "edited", 4,
                      true, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(EditSession, NewEditorTakesAnIdEvenWhenCancelled)
{
    TEditorsFixture f;
    // The counter and not the number of notes, since the new note takes its ID when the session
    // starts.
    const qint32 before = f.Model->FreeTexts.CurrentId();
    {
        TNoteView view;
        TEditSession session(view);
        session.InitForNew(f.Model->FreeTexts, f.Model->FreeTexts, *f.Model);
        session.CancelEdit();
        EXPECT_TRUE(session.Close());
    }
    // The ID of the dropped note is not given back, so the next note gets the one after it and no
    // ID is used twice.
    EXPECT_EQ(f.Model->FreeTexts.CurrentId(), before + 1);
    EXPECT_EQ(f.Model->FreeTexts.AddNewItem()->ID(), before + 2);
}

TEST(EditSession, ItemEditorOfAWorkingListNeverMarksTheModel)
{
    // OK-and-new into a list editor's working list changes only that list:
    // the model changes (and is marked) at the list editor's OK.
    TEditorsFixture f;
    TTempList working;
    {
        TNoteView view;
        TEditSession session(view);
        // The first list receives the item, the second belongs to the model. With two different
        // lists the session knows that it is not writing to the model directly.
        session.InitForNew(working, f.Model->FreeTexts, *f.Model);
        view.Text = QStringLiteral("a");
        ASSERT_TRUE(session.AcceptAndNew());
        session.CancelEdit();
        EXPECT_TRUE(session.Close());
        // The session itself does remember that something was accepted, which a list editor needs
        // in order to know that its own list changed.
        EXPECT_TRUE(session.Modified);
    }
    ASSERT_EQ(working.Count(), 1);
    EXPECT_EQ(static_cast<TBase *>(working.GetItem(0))->ChangeState, TBase::csNew);
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Model->FreeTexts.Count(), 0);
    // The working list is not the model's, so its item is freed here, and before Clear, while the
    // list still holds the pointer.
    working.FreeItems();
    working.Clear();
}

TEST(EditSession, ValidationRefusalKeepsTheDialogAndAppliesNothing)
{
    // Stands for a dialog whose own check fails, whatever was typed.
    class TRefusingView : public TNoteView
    {
    public:
        bool ValidateObject(const TBase *) override { return false; }
    };
    TEditorsFixture f;
    TFreetext *note = f.Model->FreeTexts.AddNewItem();
    TRefusingView view;
    TEditSession session(view);
    session.InitForEdit(*note, f.Model->FreeTexts, f.Model->FreeTexts, *f.Model);
    view.Text = QStringLiteral("x");
    // Both kinds of OK go through the same check. The refusal comes before the text reaches the
    // note and before a new note is appended, so the count stays at 1.
    EXPECT_FALSE(session.AcceptEdit());
    EXPECT_FALSE(session.AcceptAndNew());
    EXPECT_FALSE(session.Accepted);
    EXPECT_TRUE(note->Text.isEmpty());
    EXPECT_EQ(f.Model->FreeTexts.Count(), 1);
}

// ---- FillGrid

struct TFillGridCase
{
    const char *name;
    std::vector<quint8> states;
    // Includes the heading row and at least one row below it, so an empty list still gives 2.
    int rows;
    QStringList names;  // the names in rows 1.., numbered 1..
};

class FillGridTable : public ::testing::TestWithParam<TFillGridCase>
{
};

TEST_P(FillGridTable, NumbersTheLiveItems)
{
    const TFillGridCase &c = GetParam();
    TEditorsFixture f;
    TTempList list;
    int n = 0;
    for (quint8 state : c.states) {
        TFreetext *note = static_cast<TFreetext *>(f.Model->FreeTexts.NewItem(f.Model.get()));
        // Numbered by place in the list, deleted items included, so the expected names tell which
        // items were left out.
        note->SetName(QStringLiteral("n%1").arg(++n));
        note->ChangeState = state;
        list.Add(note);
    }
    // Column 0 takes the running number written by FillGrid, column 1 the name written by the
    // callback.
    TGridRows grid(3);
    FillGrid(grid, list, [&grid](int row, TBase &item) { grid.SetCell(1, row, item.Name()); });
    EXPECT_EQ(grid.RowCount(), c.rows);
    // With nothing live the one remaining row must be blank and carry no object, otherwise a click
    // on it would act on an item that is not there.
    if (c.names.isEmpty()) {
        EXPECT_EQ(grid.RowObject(1), nullptr);
        EXPECT_EQ(grid.Cell(0, 1), QString());
        EXPECT_EQ(grid.Cell(1, 1), QString());
    }
    for (int i = 0; i < c.names.size(); ++i) {
        // The number counts the rows shown and not the places in the list: n3 stands in row 2 with
        // number 2.
        EXPECT_EQ(grid.Cell(0, i + 1), QString::number(i + 1));
        EXPECT_EQ(grid.Cell(1, i + 1), c.names.at(i));
        ASSERT_NE(grid.RowObject(i + 1), nullptr);
        EXPECT_EQ(grid.RowObject(i + 1)->Name(), c.names.at(i));
    }
    // The grid still points to these items, so it must not be read after this.
    list.FreeItems();
    list.Clear();
}

// Of the five items in the mixed case two are deleted, which leaves three rows and the heading, 4
// in all. Both deleted states are skipped alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillGridTable,
    ::testing::Values(TFillGridCase{"Empty", {}, 2, {}},
                      TFillGridCase{"AllDeleted", {TBase::csDeleted, TBase::csNewDeleted}, 2, {}},
                      TFillGridCase{"DeletedTakeNoRow", {0, TBase::csDeleted, TBase::csNew, TBase::csNewDeleted, 4}, 4,
                                    {"n1", "n3", "n5"}},
                      TFillGridCase{"OneLive", {TBase::csModified}, 2, {"n1"}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- the list protocol

struct TFoldCase
{
    const char *name;
    quint8 state;
    bool copyIsNew;       // the copy has an ID the model list does not hold
    QStringList names;    // the model list's names after the fold
};

class ListFoldTable : public ::testing::TestWithParam<TFoldCase>
{
};

TEST_P(ListFoldTable, FoldsByChangeState)
{
    const TFoldCase &c = GetParam();
    TEditorsFixture f;
    // Left alone in every case, to show that the fold touches just the item concerned and keeps
    // the order.
    TFreetext *kept = f.Model->FreeTexts.AddNewItem();
    kept->SetName(QStringLiteral("kept"));
    TFreetext *edited = f.Model->FreeTexts.AddNewItem();
    edited->SetName(QStringLiteral("before"));
    f.Model->SetModified(false);
    {
        TEditListSession list(f.Model->FreeTexts, *f.Model);
        // The working list starts with a counterpart of each note, in the same order, which is why
        // index 1 below is the edited one.
        ASSERT_EQ(list.WorkingList.Count(), 2);
        TBase *copy = nullptr;
        if (c.copyIsNew) {
            copy = f.Model->FreeTexts.CreateItem();
            list.WorkingList.Add(copy);
        } else {
            copy = static_cast<TBase *>(list.WorkingList.GetItem(1));
        }
        // Renamed in every case, even the unchanged one. There the model keeps "before", which
        // shows that the fold goes by the change state and does not compare contents.
        copy->SetName(QStringLiteral("after"));
        copy->ChangeState = c.state;
        // Set by hand in place of an OK, so the test looks at the fold alone.
        list.Session.Accepted = true;
        EXPECT_TRUE(list.Session.Close());
    }
    QStringList names;
    for (const TFreetext *t : f.Model->FreeTexts)
        names << t->Name();
    EXPECT_EQ(names, c.names);
    // OK folds and marks even when nothing changed.
    EXPECT_TRUE(f.Model->Changed);
}

// An item both new and deleted leaves no trace: it is not added, and there is nothing in the model
// to remove.
INSTANTIATE_TEST_SUITE_P(Cases, ListFoldTable,
                         ::testing::Values(TFoldCase{"Unchanged", TBase::csUnchanged, false, {"kept", "before"}},
                                           TFoldCase{"New", TBase::csNew, true, {"kept", "before", "after"}},
                                           TFoldCase{"Deleted", TBase::csDeleted, false, {"kept"}},
                                           TFoldCase{"NewThenDeleted", TBase::csNewDeleted, true, {"kept", "before"}},
                                           TFoldCase{"Modified", TBase::csModified, false, {"kept", "after"}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(EditListSession, DeleteAsksAndCancelAfterDeleteAsksNothing)
{
    TEditorsFixture f;
    TFreetext *note = f.Model->FreeTexts.AddNewItem();
    note->SetName(QStringLiteral("A"));
    f.Model->SetModified(false);
    TEditListSession list(f.Model->FreeTexts, *f.Model);
    // The item in the working list, not the model's note; deleting it leaves the note alone until
    // the list is accepted.
    TBase &copy = *static_cast<TBase *>(list.WorkingList.GetItem(0));
    f.Prompt.answers = {IUserPrompt::No};
    EXPECT_FALSE(list.DeleteItem(copy));
    EXPECT_EQ(list.LiveCount(), 1);
    f.Prompt.answers = {IUserPrompt::Yes};
    bool before = false;
    // The callback runs after the Yes and gives the caller a chance to act on the item before it
    // is deleted.
    EXPECT_TRUE(list.DeleteItem(copy, [&before](TBase &) { before = true; }));
    EXPECT_TRUE(before);
    EXPECT_EQ(list.LiveCount(), 0);
    EXPECT_EQ(f.Prompt.questions, (QStringList{"Opravdu smazat A ?", "Opravdu smazat A ?"}));
    // Deleting does not make the list changed: Cancel closes without asking.
    list.Session.CancelEdit();
    EXPECT_TRUE(list.Session.Close());
    EXPECT_EQ(f.Prompt.questions.size(), 2);
    // The list was cancelled, so the deletion was not carried over and the note is still in the
    // model.
    EXPECT_EQ(f.Model->FreeTexts.Count(), 1);
    EXPECT_FALSE(f.Model->Changed);
}

TEST(EditListSession, AcceptedItemEditorMakesCancelAsk)
{
    TEditorsFixture f;
    TEditListSession list(f.Model->FreeTexts, *f.Model);
    // An item editor closed without being accepted changes nothing, even with the second argument
    // true.
    list.ItemEditorClosed(false, true);
    EXPECT_FALSE(list.Session.Modified);
    list.ItemEditorClosed(true, true);
    EXPECT_TRUE(list.Session.Modified);
    // With the list now marked as changed, Cancel asks, and No keeps it open.
    f.Prompt.answers = {IUserPrompt::No};
    list.Session.CancelEdit();
    EXPECT_FALSE(list.Session.Close());
    EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
}

} // namespace
