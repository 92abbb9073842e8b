// The dictionary type dialogs as a user drives them: every field of a type
// changed and OK, the same and Cancel, "OK+Add" followed by the close box,
// the restricted mode, a file loaded and then cancelled, the usage list,
// and the editor on one type of the model.

#include "editors_ui_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/dictionary_dialogs.h"
#include "editors/ui/editors_impl.h"
#include "model/struct_types.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the dialogs for the dictionary types, from the list over the editor of one type to the
// list of its uses. Edits pass through two stages: the editor's OK changes the list dialog's
// working types, and the list dialog's OK brings those into the model. An editor opened straight
// on a model type skips the middle stage. The tests click the real buttons, queue the prompt's
// answers beforehand, and compare the model's saved bytes or its Changed flag to prove that Cancel
// left nothing behind.
class DictionaryDialogFixture : public TEditorsUiFixture
{
public:
    TDictType *Money = nullptr;

    DictionaryDialogFixture()
    {
        SetOption(QStringLiteral("lAtrCheckSupp"), true);
        SetOption(QStringLiteral("lAtrDefaultSupp"), true);
        SetOption(QStringLiteral("lUserTypeDomainSupp"), true);
        Money = Model->DictTypes.AddDictType(QStringLiteral("Money"), TypeNumeric, 12, 2);
        Money->DICTNAME = QStringLiteral("Money");
        // The attribute gives up its direct data type and takes Money instead. That makes Money a
        // type in use, which the deletion and usage tests need.
        Label->DATATYPEID = 0;
        Label->DICTTYPEID = Money->ID();
        // The base constructor cleared this flag before the changes above, so it has to be cleared
        // again.
        Model->SetModified(false);
    }

    // Types every field of the type editor.
    static void TypeEveryField(Tf_slov_edit &e)
    {
        e.e_nazev->setText(QStringLiteral("Amount"));  // the physical name follows
        // Going from the numeric type to String hides the box for decimals, which is why no
        // decimals are typed here.
        e.c_typ->setCurrentIndex(e.c_typ->findText(QStringLiteral("String")));
        e.e_length->setText(QStringLiteral("40"));
        e.e_check->setText(QStringLiteral("VALUE <> ''"));
        e.e_default->setText(QStringLiteral("'-'"));
        e.e_def->setText(QStringLiteral("d1"));
        e.e_def2->setText(QStringLiteral("d2"));
        e.e_UserDataType->setText(QStringLiteral("amount_t"));
        e.m_description->setPlainText(QStringLiteral("how much"));
        e.m_note->setPlainText(QStringLiteral("note"));
    }
};

TEST(DictionaryDialogs, EveryFieldAndOk)
{
    // A local object, since this fixture is not a gtest class; each test starts with its own
    // model.
    DictionaryDialogFixture f;
    const qint32 id = f.Money->ID();
    // The last argument is the type to select on opening; other tests pass 0 to ask for none.
    Tf_dict d(nullptr, *f.Model, false, id);
    ASSERT_NE(d.SelectedType(), nullptr);
    EXPECT_EQ(d.SelectedType()->ID(), id);
    {
        Tf_slov_edit e(d, *d.SelectedType());
        // The dialog is never shown, so isVisible would be false for all its boxes. isVisibleTo
        // tells whether a box would appear if the dialog did.
        EXPECT_TRUE(e.e_length->isVisibleTo(&e));
        EXPECT_TRUE(e.e_decim->isVisibleTo(&e));
        DictionaryDialogFixture::TypeEveryField(e);
        EXPECT_FALSE(e.e_decim->isVisibleTo(&e));
        EXPECT_EQ(e.e_dictname->text(), QStringLiteral("Amount"));
        e.b_ok->click();
        EXPECT_TRUE(e.Accepted);
    }
    // The list already shows the edited type, since the editor's OK has reached the working copy.
    EXPECT_EQ(d.tv_dict->topLevelItem(0)->text(2), QStringLiteral("VARCHAR(40)"));
    // Nothing reaches the model before the dialog's own OK.
    EXPECT_EQ(f.Money->Name(), QStringLiteral("Money"));
    EXPECT_FALSE(f.Model->Changed);
    d.b_ok->click();
    EXPECT_TRUE(d.Accepted);
    EXPECT_TRUE(f.Model->Changed);
    ASSERT_EQ(f.Model->DictTypes.Count(), 1);
    const TDictType &t = *f.Model->DictTypes.FindById(id);
    EXPECT_EQ(t.Name(), QStringLiteral("Amount"));
    EXPECT_EQ(t.DICTNAME, QStringLiteral("Amount"));
    EXPECT_EQ(t.DATATYPEID, TDocFixture::TypeVarchar);
    EXPECT_EQ(t.LENGTH, 40);
    EXPECT_EQ(t.DECIMAL, 0);  // the string type's own
    EXPECT_EQ(t.CHECK, QStringLiteral("VALUE <> ''"));
    EXPECT_EQ(t.DEFAULT, QStringLiteral("'-'"));
    EXPECT_EQ(t.DEF, QStringLiteral("d1"));
    EXPECT_EQ(t.DEF2, QStringLiteral("d2"));
    EXPECT_EQ(t.USERDATATYPE, QStringLiteral("amount_t"));
    EXPECT_EQ(t.DESCRIPTION, QStringLiteral("how much"));
    EXPECT_EQ(t.NOTES, QStringLiteral("note"));
    // The type was changed under its old ID, so the attribute using it needs no update.
    EXPECT_EQ(f.Label->DICTTYPEID, id);
    EXPECT_TRUE(f.Prompt.questions.isEmpty()) << f.Prompt.questions.join(u'\n').toStdString();
}

TEST(DictionaryDialogs, EveryFieldAndCancelChangesNothing)
{
    DictionaryDialogFixture f;
    const QByteArray before = f.Bytes();
    Tf_dict d(nullptr, *f.Model, false, f.Money->ID());
    {
        Tf_slov_edit e(d, *d.SelectedType());
        int closed = 0;
        // The dialogs are not run modally here, so counting the rejected signal is how the test
        // knows whether one really closed.
        QObject::connect(&e, &QDialog::rejected, [&closed] { ++closed; });
        DictionaryDialogFixture::TypeEveryField(e);
        e.e_length->clear();  // an emptied box does not block Cancel
        // No means keep editing: the dialog stays open and the count remains 0. The same button
        // with Yes then closes it.
        f.Prompt.answers = {IUserPrompt::No};
        e.b_cancel->click();
        EXPECT_EQ(closed, 0);
        f.Prompt.answers = {IUserPrompt::Yes};
        e.b_cancel->click();
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(e.Accepted);
    }
    EXPECT_EQ(f.Prompt.questions, (QStringList{QStringLiteral("Zrušit provedené změny ?"),
                                               QStringLiteral("Zrušit provedené změny ?")}));
    // A used type deleted, then Cancel answered Yes: the attribute keeps it.
    int closed = 0;
    QObject::connect(&d, &QDialog::rejected, [&closed] { ++closed; });
    // Two answers for two questions: one for deleting a type that is in use, one for discarding
    // the changes.
    f.Prompt.answers = {IUserPrompt::Yes, IUserPrompt::Yes};
    d.b_delete->click();
    EXPECT_EQ(d.tv_dict->topLevelItemCount(), 0);
    d.b_cancel->click();
    EXPECT_EQ(closed, 1);
    // The deletion touched the working types alone, so the attribute's reference never had to be
    // repaired.
    EXPECT_EQ(f.Label->DICTTYPEID, f.Money->ID());
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);
}

TEST(DictionaryDialogs, CloseBoxAfterOkAndAddAppliesNothingHalfTyped)
{
    DictionaryDialogFixture f;
    Tf_dict d(nullptr, *f.Model, false, 0);
    {
        // Opened without a type, the editor creates a new one, and "OK+Add" is available.
        Tf_slov_edit e(d);
        int closed = 0;
        QObject::connect(&e, &QDialog::rejected, [&closed] { ++closed; });
        EXPECT_TRUE(e.b_OkPlus->isEnabled());
        e.e_nazev->setText(QStringLiteral("Code"));
        // Stores "Code" in the list and empties the form for the next type while the dialog stays
        // open. The list now has Money and Code.
        e.b_OkPlus->click();
        EXPECT_EQ(d.tv_dict->topLevelItemCount(), 2);
        EXPECT_TRUE(e.e_nazev->text().isEmpty());
        e.e_nazev->setText(QStringLiteral("Half"));
        e.e_length->setText(QStringLiteral("0"));
        f.Prompt.answers = {IUserPrompt::Yes};
        // Yes drops the half-typed entry, and its length of 0 does not get in the way.
        e.reject();  // the close box
        EXPECT_EQ(closed, 1);
        // Although the dialog ended by rejection, the type added earlier stands, and Modified
        // reports that to the outer dialog.
        EXPECT_TRUE(e.Modified);
    }
    ASSERT_EQ(d.Session().Types().size(), 2u);
    EXPECT_EQ(d.Session().Types()[1]->Name(), QStringLiteral("Code"));
    EXPECT_EQ(d.Session().Types()[1]->DICTNAME, QStringLiteral("Code"));
    // The dialog knows it changed something: Cancel asks.
    f.Prompt.answers = {IUserPrompt::No};
    // No keeps the dialog open, so the OK below can still bring both types into the model.
    d.b_cancel->click();
    EXPECT_EQ(f.Prompt.questions.last(), QStringLiteral("Zrušit provedené změny ?"));
    d.b_ok->click();
    EXPECT_EQ(f.Model->DictTypes.Count(), 2);
}

TEST(DictionaryDialogs, RestrictedModeAndLoadedFiles)
{
    DictionaryDialogFixture f;
    {
        // The third argument switches on the restricted mode: types may be added and edited, but
        // not deleted, loaded or saved.
        Tf_dict restricted(nullptr, *f.Model, true, 0);
        EXPECT_FALSE(restricted.b_delete->isEnabled());
        EXPECT_FALSE(restricted.b_load->isEnabled());
        EXPECT_FALSE(restricted.b_save->isEnabled());
        EXPECT_TRUE(restricted.b_add->isEnabled());
        EXPECT_TRUE(restricted.b_edit->isEnabled());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("types.dd2"));
    Tf_dict d(nullptr, *f.Model, false, 0);
    int closed = 0;
    QObject::connect(&d, &QDialog::rejected, [&closed] { ++closed; });
    // Replaces the file dialog with a fixed path, used for saving and loading alike.
    d.ChooseFile = [&path](bool) { return path; };
    d.b_save->click();
    // Loading adds to the list and does not replace it: reading back the one saved type gives 2
    // entries.
    d.b_load->click();
    ASSERT_EQ(d.tv_dict->topLevelItemCount(), 2);
    EXPECT_TRUE(f.Prompt.messages.isEmpty()) << f.Prompt.messages.join(u'\n').toStdString();
    // Loading sets nothing that Cancel would ask about.
    d.b_cancel->click();
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    EXPECT_EQ(closed, 1);
    // The loaded type existed in the dialog alone and went with it.
    EXPECT_EQ(f.Model->DictTypes.Count(), 1);
    // A damaged file is reported and adds nothing.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The elements are never closed, so the text is not well-formed XML.
    damaged.write("<DICTLIST><DICTTYPE>");
    damaged.close();
    Tf_dict again(nullptr, *f.Model, false, 0);
    again.ChooseFile = [&path](bool) { return path; };
    again.b_load->click();
    EXPECT_EQ(again.tv_dict->topLevelItemCount(), 1);
    ASSERT_EQ(f.Prompt.messages.size(), 1);
    EXPECT_TRUE(f.Prompt.messages[0].contains(QStringLiteral("je poškozen")));
}

TEST(DictionaryDialogs, UsageListAndTheEditorOnItsOwn)
{
    DictionaryDialogFixture f;
    {
        Tf_dict_pouzito usage(nullptr, *f.Model, *f.Money);
        EXPECT_EQ(usage.windowTitle(), QStringLiteral("Money - Použito v"));
        // Column 1 names the entity and column 2 the attribute. Cell counts the data rows from 1,
        // so the one row counted by rowCount is row 1 here.
        EXPECT_EQ(usage.Grid->Cell(1, 1), QStringLiteral("Customer"));
        EXPECT_EQ(usage.Grid->Cell(2, 1), QStringLiteral("LABEL"));
        EXPECT_EQ(usage.Grid->rowCount(), 1);
    }
    const QByteArray before = f.Bytes();
    {
        // Given the model instead of the list dialog, the editor works on that one type, and
        // adding further ones is switched off.
        Tf_slov_edit e(nullptr, *f.Model, *f.Money);
        EXPECT_FALSE(e.b_OkPlus->isEnabled());
        e.e_decim->setText(QStringLiteral("4"));
        f.Prompt.answers = {IUserPrompt::Yes};
        e.b_cancel->click();
    }
    // On its own the editor marks the model only on OK.
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);
    {
        Tf_slov_edit e(nullptr, *f.Model, *f.Money);
        e.e_decim->setText(QStringLiteral("4"));
        // With no outer dialog to confirm, this OK writes to the model at once: the decimals go
        // from 2 to 4.
        e.b_ok->click();
        EXPECT_TRUE(e.Accepted);
    }
    EXPECT_EQ(f.Money->DECIMAL, 4);
    EXPECT_TRUE(f.Model->Changed);
}

TEST(DictionaryDialogs, InstalledEditorsFillTheEntry)
{
    // The entry has to be empty at the start, so other tests in the same process must have removed
    // their editors.
    EXPECT_FALSE(bool(dialogEntries().ShowDictionaryTypes));
    TEditors editors;
    InstallEditors(&editors);
    EXPECT_TRUE(bool(dialogEntries().ShowDictionaryTypes));
    // Removing the editors empties the entry again; otherwise it would outlive the local object
    // behind it.
    InstallEditors(nullptr);
    EXPECT_FALSE(bool(dialogEntries().ShowDictionaryTypes));
}

} // namespace
