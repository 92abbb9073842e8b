// The entity editor as a user drives it: every field changed and OK, the
// same and Cancel, quick add, the attribute editor's "Ok+Add", the index
// and key pages, the DDL page and the placement.

#include "editors_ui_fixture.h"
#include "example_env.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/f_atribut_edit.h"
#include "editors/ui/f_entita_view.h"
#include "model/struct_alterkey.h"
#include "model/struct_index.h"
#include "model/struct_templates.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Types every field of the entity editor and the expected entity after OK.
void TypeEveryEntityField(Tf_entita_view &d)
{
    // The entity name goes in before the table name: a table name that still follows the naming
    // rule is rewritten when the entity name changes, so the reverse order could lose CLIENT.
    d.e_entita->setText(QStringLiteral("Client"));
    d.e_tabulka->setText(QStringLiteral("CLIENT"));
    d.e_PkConstraintName->setText(QStringLiteral("PK_CLIENT"));
    d.ch_generovat->setChecked(false);
    d.m_description->setPlainText(QStringLiteral("who buys\nand pays"));
    d.m_note->setPlainText(QStringLiteral("a note"));
    d.m_trigger_user->setText(QStringLiteral("-- trigger"));
    d.M_storage->setPlainText(QStringLiteral("TABLESPACE t"));
    d.e_atrname->setText(QStringLiteral("Email"));
    // Adds Email behind ID and LABEL, as grid row 3. The addition goes to the dialog's working
    // session, and the model's list stays as it was until OK.
    d.b_speed_add->click();
    // NOT NULL of LABEL by a double click on its cell.
    emit d.g_atrib->cellDoubleClicked(1, TEntityEditSession::acNotNull);
}

TEST(EntityDialog, EveryFieldAndOk)
{
    TEditorsUiFixture f;
    f.SetOption(QStringLiteral("lAtrNotNullSupp"), true);
    // The expected entity starts as a copy of Customer and then gets the same values by hand, so a
    // field the dialog should leave alone takes part in the comparison too.
    TEntity expected(f.Model.get());
    expected.Assign(*f.Customer);
    expected.SetName(QStringLiteral("Client"));
    expected.TABLENAME = QStringLiteral("CLIENT");
    expected.PKCONSTRAINT = QStringLiteral("PK_CLIENT");
    expected.GENERATE = false;
    expected.DESCRIPTION = QStringList{"who buys", "and pays"};
    expected.NOTES = QStringList{"a note"};
    expected.USERTRIGGER = QStringList{"-- trigger"};
    expected.STORAGE = QStringList{"TABLESPACE t"};

    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    TypeEveryEntityField(d);
    // Cell takes the column first and then a grid row counted from 1. The Qt signal
    // cellDoubleClicked takes the row first and counts from 0, so its row 1 in the helper is
    // LABEL, which is grid row 2 here.
    EXPECT_EQ(d.g_atrib->Cell(TEntityEditSession::acColumn, 3), QStringLiteral("Email"));
    EXPECT_FALSE(f.Model->Changed);
    d.b_ok->click();
    EXPECT_TRUE(d.Accepted);
    EXPECT_TRUE(d.Modified);
    EXPECT_TRUE(f.Model->Changed);
    EXPECT_TRUE(f.Customer->IsEqualTo(expected));
    EXPECT_EQ(f.Customer->TABLENAME, expected.TABLENAME);
    EXPECT_EQ(f.Customer->GENERATE, false);
    EXPECT_EQ(f.Customer->STORAGE, expected.STORAGE);
    // Each line is name, Ord and NOTNULL, with the flag printed as 0 or 1. "LABEL 1 1" therefore
    // means second place and NOT NULL switched on by the double click, while "Email 2 0" is the
    // quick-added attribute in third place.
    QStringList attributes;
    for (const TAttribute *a : f.Model->Attributes)
        attributes << QStringLiteral("%1 %2 %3").arg(a->Name()).arg(a->Ord).arg(a->NOTNULL);
    EXPECT_EQ(attributes, (QStringList{"ID 0 0", "LABEL 1 1", "Email 2 0"}));
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
}

TEST(EntityDialog, EveryFieldAndCancelChangesNothing)
{
    TEditorsUiFixture f;
    f.SetOption(QStringLiteral("lAtrNotNullSupp"), true);
    f.Model->SetModified(false);
    // Taken after the option and the flag are set, so a difference at the end can come from the
    // dialog alone. The bytes would also reveal a change that leaves the Changed flag untouched.
    const QByteArray before = f.Bytes();
    {
        Tf_entita_view d(nullptr, *f.Model, *f.Customer);
        TypeEveryEntityField(d);
        // The answers are used in order: the first Cancel click gets No and leaves the dialog open
        // with its text, the second gets Yes and closes it. That makes two identical questions in
        // the list below.
        f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
        d.b_cancel->click();
        EXPECT_EQ(d.e_entita->text(), QStringLiteral("Client")) << "No keeps what was typed";
        d.b_cancel->click();
        EXPECT_FALSE(d.Accepted);
        EXPECT_FALSE(d.Modified);
    }
    EXPECT_EQ(f.Prompt.questions, (QStringList{"Zrušit provedené změny ?", "Zrušit provedené změny ?"}));
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Bytes(), before);
}

TEST(EntityDialog, ValidationKeepsTheDialogUnlessYes)
{
    TEditorsUiFixture f;
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    d.e_entita->clear();
    // No and Cancel count the same here: neither accepts the dialog nor touches the model, and the
    // name stays empty for the next round.
    for (auto answer : {IUserPrompt::No, IUserPrompt::Cancel}) {
        f.Prompt.answers = {answer};
        d.b_ok->click();
        EXPECT_FALSE(d.Accepted);
    }
    EXPECT_FALSE(f.Model->Changed);
    // Yes overrides the warning, so an entity with an empty name is really stored. The three
    // questions counted below come from the three OK clicks: No, Cancel and Yes.
    f.Prompt.answers = {IUserPrompt::Yes};
    d.b_ok->click();
    EXPECT_TRUE(d.Accepted);
    EXPECT_TRUE(f.Customer->Name().isEmpty());
    ASSERT_EQ(f.Prompt.questions.size(), 3);
    EXPECT_EQ(f.Prompt.questions.at(0), QStringLiteral("Název entity je prázdný\nOpravdu uložit ?"));
}

TEST(EntityDialog, OkAddThreeTimesThenCancelKeepsThreeAttributes)
{
    TEditorsUiFixture f;
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    {
        // This constructor gets the entity dialog as its target and no attribute, so the editor
        // creates new ones in the dialog's session.
        Tf_atribut_edit a(&d, *f.Model, d);
        EXPECT_TRUE(a.b_OkPlus->isEnabled());
        for (const char *name : {"A1", "A2", "A3"}) {
            a.e_nazev->setText(QString::fromLatin1(name));
            a.b_OkPlus->click();
            // The name is emptied after each add, which leaves the editor ready for the next
            // attribute.
            EXPECT_TRUE(a.e_nazev->text().isEmpty());
        }
        // Cancel drops just the blank entry that was never added. The three earlier adds stay,
        // hence Accepted is false while Modified is true, and no question is asked because nothing
        // was typed since the last add.
        a.b_cancel->click();
        EXPECT_FALSE(a.Accepted);
        EXPECT_TRUE(a.Modified);
    }
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    // Two attributes from the fixture plus A1, A2 and A3 make five grid rows, while the model
    // still holds two until the entity editor's OK.
    EXPECT_EQ(d.g_atrib->rowCount(), 5);
    EXPECT_EQ(d.g_atrib->Cell(TEntityEditSession::acName, 5), QStringLiteral("A3"));
    EXPECT_EQ(f.Model->Attributes.Count(), 2);
    d.b_ok->click();
    EXPECT_EQ(f.Model->Attributes.Count(), 5);
}

TEST(EntityDialog, AttributeEditorEveryFieldAndOk)
{
    TEditorsUiFixture f;
    for (const char *option : {"lAtrNotNullSupp", "lAtrDefaultSupp", "lAtrCheckSupp", "lAtrUniqueSupp",
                               "lUserTypeAttrSupp", "lAtrCheckConstraintSupp", "lAtrDefaultConstraintSupp",
                               "lAtrUniqueConstraintSupp"})
        f.SetOption(QString::fromLatin1(option), true);
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    // Session indexes count from 0, so this is LABEL, shown in grid row 2. The reference points to
    // the session's working copy, not to f.Label, which is why the two can differ further down.
    TAttribute &working = *d.Session().Attribute(1);
    {
        Tf_atribut_edit a(&d, *f.Model, d, working);
        a.e_nazev->setText(QStringLiteral("Amount"));
        a.e_colname->setText(QStringLiteral("AMOUNT"));
        // The list shows the type's text, whereas the attribute stores an id: "Number" ends up as
        // TypeNumeric in DATATYPEID.
        a.c_typ->setCurrentIndex(a.c_typ->findText(QStringLiteral("Number")));
        a.e_length->setText(QStringLiteral("12"));
        a.e_decim->setText(QStringLiteral("3"));
        a.ch_notnull->setChecked(true);
        a.ch_unique->setChecked(true);
        a.e_default->setText(QStringLiteral("0"));
        a.e_check->setText(QStringLiteral("AMOUNT >= 0"));
        a.e_constraintCheck->setText(QStringLiteral("CK_AMOUNT"));
        a.e_constraintDefault->setText(QStringLiteral("DF_AMOUNT"));
        a.e_constraintunique->setText(QStringLiteral("UQ_AMOUNT"));
        a.e_def->setText(QStringLiteral("d1"));
        a.e_def2->setText(QStringLiteral("d2"));
        a.e_UserDataType->setText(QStringLiteral("amount_t"));
        a.m_description->setPlainText(QStringLiteral("how much"));
        a.m_note->setPlainText(QStringLiteral("note"));
        a.b_ok->click();
        EXPECT_TRUE(a.Accepted);
    }
    EXPECT_EQ(working.Name(), QStringLiteral("Amount"));
    EXPECT_EQ(working.COLNAME, QStringLiteral("AMOUNT"));
    EXPECT_EQ(working.DATATYPEID, TDocFixture::TypeNumeric);
    EXPECT_EQ(working.LENGTH, 12);
    EXPECT_EQ(working.DECIMAL, 3);
    EXPECT_TRUE(working.NOTNULL);
    EXPECT_TRUE(working.UNIQUE);
    EXPECT_EQ(working.DEFAULT, QStringLiteral("0"));
    EXPECT_EQ(working.CHECK, QStringLiteral("AMOUNT >= 0"));
    EXPECT_EQ(working.CHECKCONSTRAINT, QStringLiteral("CK_AMOUNT"));
    EXPECT_EQ(working.DEFAULTCONSTRAINT, QStringLiteral("DF_AMOUNT"));
    EXPECT_EQ(working.UNIQUECONSTRAINT, QStringLiteral("UQ_AMOUNT"));
    EXPECT_EQ(working.DEF, QStringLiteral("d1"));
    EXPECT_EQ(working.DEF2, QStringLiteral("d2"));
    EXPECT_EQ(working.USERDATATYPE, QStringLiteral("amount_t"));
    EXPECT_EQ(working.DESCRIPTION, QStringLiteral("how much"));
    EXPECT_EQ(working.NOTES, QStringLiteral("note"));
    // The attribute editor's OK also refreshes the entity grid. The cell is built from the type's
    // text, length 12 and decimals 3.
    EXPECT_EQ(d.g_atrib->Cell(TEntityEditSession::acType, 2), QStringLiteral("Number(12,3)"));
    EXPECT_EQ(f.Label->Name(), QStringLiteral("LABEL")) << "the model changes at the entity editor's OK";
    d.b_ok->click();
    // The working copy keeps the id of the model's attribute, so the saved one can be found by it
    // after OK. A null result has to stop the test here because the next line reads through the
    // pointer.
    TAttribute *saved = f.Model->Attributes.FindById(working.ID());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->COLNAME, QStringLiteral("AMOUNT"));
}

// An index editor that takes the entity's first attribute.
bool FakeIndexEditor(QWidget *, TModel &model, TIndex &index, TNewList &items, TNewList &attributes)
{
    // The new item needs both ids: INDEXID ties it to the index being edited and ATTRIBUTEID to
    // the column. Taking element 0 requires an entity with at least one attribute.
    auto *item = static_cast<TIndex_item *>(model.IndexItems.CreateItem());
    item->INDEXID = index.ID();
    item->ATTRIBUTEID = static_cast<TBase *>(attributes.GetItem(0))->ID();
    item->SetName(static_cast<TAttribute *>(static_cast<TBase *>(attributes.GetItem(0)))->COLNAME);
    items.Add(item);
    // The id in the name keeps the three indexes of the test apart, which the checks on moving and
    // deleting depend on.
    index.SetName(QStringLiteral("IX_%1").arg(index.ID()));
    index.STAND = true;
    // True reports that the user accepted. The entity editor then keeps the index, one more grid
    // row for each call.
    return true;
}

TEST(EntityDialog, IndexPageAddsDeletesAndReorders)
{
    TEditorsUiFixture f;
    {
        // Built while no index editor is registered. The dialog used later is a new one, created
        // after the hook is set, because this one belongs to the state without it.
        Tf_entita_view without(nullptr, *f.Model, *f.Customer);
        EXPECT_FALSE(without.b_add_ind->isEnabled()) << "no index editor: the button is off";
        EXPECT_FALSE(without.b_add_alt->isEnabled());
    }
    dialogEntries().EditIndex = FakeIndexEditor;
    struct TRestore
    {
        // The hook is global and would leak into later tests that expect the button to be off. A
        // destructor clears it even when a failed ASSERT leaves the test early, and since restore
        // is declared before the dialog, the dialog is destroyed first.
        ~TRestore() { dialogEntries().EditIndex = nullptr; }
    } restore;
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    ASSERT_TRUE(d.b_add_ind->isEnabled());
    d.b_add_ind->click();
    d.b_add_ind->click();
    d.b_add_ind->click();
    ASSERT_EQ(d.g_index->rowCount(), 3);
    EXPECT_EQ(d.g_index->Cell(TEntityEditSession::icColumns, 1), QStringLiteral("ID"));
    const QString first = d.g_index->Cell(TEntityEditSession::icName, 1);
    const QString third = d.g_index->Cell(TEntityEditSession::icName, 3);
    d.g_index->SetCurrentGridRow(1);
    // Numbering the indexes by creation, the order 1, 2, 3 becomes 2, 1, 3. Deleting grid row 3
    // then removes the third and leaves 2, 1, so the first one is found at position 1 of the
    // model's list.
    d.sb_ind_down->click();
    EXPECT_EQ(d.g_index->Cell(TEntityEditSession::icName, 2), first);
    d.g_index->SetCurrentGridRow(3);
    d.b_delete_i->click();
    EXPECT_EQ(d.g_index->rowCount(), 2);
    d.b_ok->click();
    QStringList names;
    for (const TIndex *i : f.Model->Indexes)
        names << i->Name();
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(1), first);
    EXPECT_FALSE(names.contains(third));
    // The fake editor made one item per index. Two left means the deleted index took its item
    // along.
    EXPECT_EQ(f.Model->IndexItems.Count(), 2);
}

TEST(EntityDialog, DdlPageShowsTheUnsavedAttributes)
{
    // The shipped definitions are used because this test needs templates that produce real DDL;
    // the common fixture has none.
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TTestEditorEnvironment editorEnv;
    TModel model(&env.Models, &env.Settings);
    model.SetDatabaseId(600);
    TEntity *e = model.AddEntity();
    e->SetName(QStringLiteral("Invoice"));
    e->TABLENAME = QStringLiteral("INVOICE");
    // Building the entity counts as a change, so the flag is reset before the dialog opens. The
    // check at the end then speaks for the dialog alone.
    model.SetModified(false);
    Tf_entita_view d(nullptr, model, *e);
    d.e_atrname->setText(QStringLiteral("TotalSum"));
    d.b_speed_add->click();
    // Showing the page is what fills it. The text is made from the session, so it contains
    // TotalSum's column although the model has no attributes at all.
    d.Pages->setCurrentWidget(d.DdlPage);
    const QString ddl = d.mDDL->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("CREATE TABLE"), Qt::CaseInsensitive)) << ddl.toStdString();
    // The column name is read from the session rather than written out, since the model's naming
    // rules may turn TotalSum into another spelling.
    EXPECT_TRUE(ddl.contains(d.Session().Attribute(0)->COLNAME)) << ddl.toStdString();
    EXPECT_FALSE(model.Changed);
    EXPECT_EQ(model.Attributes.Count(), 0);
}

TEST(EntityDialog, DdlPageShowsTheTemplateError)
{
    // The fixture's definition has no templates: the generator's error text
    // stands in the page instead of DDL.
    TEditorsUiFixture f;
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    d.Pages->setCurrentWidget(d.DdlPage);
    // An empty page would also lack CREATE, so the text must be shown to exist before its content
    // means anything.
    EXPECT_FALSE(d.mDDL->text().isEmpty());
    EXPECT_FALSE(d.mDDL->text().contains(QStringLiteral("CREATE")));
    EXPECT_FALSE(f.Model->Changed);
}

TEST(EntityDialog, PlacementAndPageComeBack)
{
    TEditorsUiFixture f;
    {
        // A section written by hand in another letter case is the same one.
        auto settings = f.Environment.OpenSettings();
        settings->setValue(QStringLiteral("Desktop/Forms/EditorEntity/Width"), 640);
        settings->setValue(QStringLiteral("Desktop/Forms/EditorEntity/Height"), 480);
    }
    {
        Tf_entita_view d(nullptr, *f.Model, *f.Customer);
        // The stored size is applied by this call, which the test makes itself after building the
        // dialog.
        d.RestorePlacement();
        EXPECT_EQ(d.size(), QSize(640, 480));
        d.resize(700, 520);
        d.Pages->setCurrentIndex(3);
        // Resizing and changing the page are not edits, so Cancel closes without a question, yet
        // both are remembered for the next dialog.
        d.b_cancel->click();
    }
    Tf_entita_view again(nullptr, *f.Model, *f.Customer);
    again.RestorePlacement();
    EXPECT_EQ(again.size(), QSize(700, 520));
    EXPECT_EQ(again.Pages->currentIndex(), 3);
    auto settings = f.Environment.OpenSettings();
    // One group must remain after the dialog has saved. A second spelling of the section name
    // beside it would mean that reading and writing use different sections.
    settings->beginGroup(QStringLiteral("Desktop/Forms"));
    EXPECT_EQ(settings->childGroups(), QStringList{"EditorEntity"});
}

TEST(EntityDialog, DeleteRefusalShowsTheMessage)
{
    TEditorsUiFixture f;
    // Makes LABEL a foreign key attribute with ID as its source. That is the reason its deletion
    // is refused with a message while the grid keeps both rows.
    f.Label->SetFkSource(f.Id->ID(), 1, f.Customer->ID());
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    d.g_atrib->SetCurrentGridRow(2);
    d.b_delete->click();
    EXPECT_EQ(f.Prompt.messages, QStringList{"Cizi klic nemohu mazat"});
    EXPECT_EQ(d.g_atrib->rowCount(), 2);
    // ID is not a foreign key itself, so the same button removes it. This shows that the refusal
    // depends on the selected attribute.
    d.g_atrib->SetCurrentGridRow(1);
    d.b_delete->click();
    EXPECT_EQ(d.g_atrib->rowCount(), 1);
}

TEST(EntityDialog, TableNameFollowsTheEntityNameUntilTypedByHand)
{
    TEditorsUiFixture f;
    f.Model->RULETABLENAME = QStringLiteral("T_%entname%");
    f.Customer->SetName(QStringLiteral("Client"));
    // The stored table name has to match what the rule gives for Client, so that the dialog opens
    // with the table name still following the entity name.
    f.Customer->TABLENAME = f.Model->MakeTableName(QStringLiteral("Client"));
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    d.e_entita->setText(QStringLiteral("Buyer"));
    EXPECT_EQ(d.e_tabulka->text(), f.Model->MakeTableName(QStringLiteral("Buyer")));
    // A name that differs from the rule's result ends the following: typing Payer next leaves MINE
    // in place.
    d.e_tabulka->setText(QStringLiteral("MINE"));
    d.e_entita->setText(QStringLiteral("Payer"));
    EXPECT_EQ(d.e_tabulka->text(), QStringLiteral("MINE"));
    // The button derives the table name again from the current entity name, Payer, and replaces
    // the one typed by hand.
    d.b_tab->click();
    EXPECT_EQ(d.e_tabulka->text(), f.Model->MakeTableName(QStringLiteral("Payer")));
    // Switched off while the dialog is open and takes effect on the next typing, so the setting is
    // looked up at that moment. Otherwise Other would replace the name just made for Payer.
    f.Environment.EntityFollowingOff = true;
    d.e_entita->setText(QStringLiteral("Other"));
    EXPECT_EQ(d.e_tabulka->text(), f.Model->MakeTableName(QStringLiteral("Payer")));
}

TEST(EntityDialog, DraggedRowSetsTheAttributeOrder)
{
    TEditorsUiFixture f;
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    d.e_atrname->setText(QStringLiteral("Email"));
    d.b_speed_add->click();
    // The arguments are grid rows counted from 1, source then target. Email goes from row 3 to row
    // 1, the others move down, and the selection follows the dragged row.
    emit d.g_atrib->RowDragged(3, 1);
    EXPECT_EQ(d.g_atrib->Cell(TEntityEditSession::acName, 1), QStringLiteral("Email"));
    EXPECT_EQ(d.g_atrib->CurrentGridRow(), 1);
    // A row dropped on itself must leave the order alone.
    emit d.g_atrib->RowDragged(1, 1);
    d.b_ok->click();
    QStringList order;
    for (const TAttribute *a : f.Model->Attributes)
        order << QStringLiteral("%1:%2").arg(a->Name()).arg(a->Ord);
    // Ord is numbered again from 0 in grid order, and the model's list itself comes out in that
    // order too.
    EXPECT_EQ(order, (QStringList{"Email:0", "ID:1", "LABEL:2"}));
}

// An alternate-key editor that takes the entity's last attribute.
bool FakeKeyEditor(QWidget *, TModel &model, TAlterKey &key, TNewList &items, TNewList &attributes)
{
    auto *item = static_cast<TAlterKeyItem *>(model.AlterKeyItems.CreateItem());
    item->ALTERKEYID = key.ID();
    // The last attribute is LABEL with this fixture. The index Count() - 1 needs a list that is
    // not empty.
    item->ATTRIBUTEID = static_cast<TBase *>(attributes.GetItem(attributes.Count() - 1))->ID();
    items.Add(item);
    key.SetName(QStringLiteral("AK_%1").arg(key.ID()));
    return true;
}

TEST(EntityDialog, AlternateKeyPageAddsAndDeletes)
{
    TEditorsUiFixture f;
    dialogEntries().EditAlterKey = FakeKeyEditor;
    struct TRestore
    {
        // Clears the global hook on every way out of the test, as in the index test, so that later
        // dialogs do not find a fake key editor.
        ~TRestore() { dialogEntries().EditAlterKey = nullptr; }
    } restore;
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    ASSERT_TRUE(d.b_add_alt->isEnabled());
    d.b_add_alt->click();
    d.b_add_alt->click();
    ASSERT_EQ(d.g_altkeys->rowCount(), 2);
    EXPECT_EQ(d.g_altkeys->Cell(TEntityEditSession::kcColumns, 1), QStringLiteral("LABEL"));
    // A key's column cannot lose its attribute.
    d.g_atrib->SetCurrentGridRow(2);
    // Grid row 2 is LABEL, the column of both keys. The message is compared in full, including its
    // leading space and the line break.
    d.b_delete->click();
    EXPECT_EQ(f.Prompt.messages, QStringList{" Atribut LABEL je používán v indexu.\nNemohu ho smazat"});
    d.g_altkeys->SetCurrentGridRow(1);
    // One of the two keys goes. The session still differs from the model, so Cancel has something
    // to ask about.
    d.b_delete_alt->click();
    EXPECT_EQ(d.g_altkeys->rowCount(), 1);
    // Cancel after the changes asks; Yes leaves the model without keys.
    f.Prompt.answers = {IUserPrompt::Yes};
    d.b_cancel->click();
    EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
    EXPECT_EQ(f.Model->AlterKeys.Count(), 0);
    EXPECT_EQ(f.Model->AlterKeyItems.Count(), 0);
    EXPECT_FALSE(f.Model->Changed);
}

TEST(EntityDialog, ModelAttributeEditorCancelLeavesTheSameBytes)
{
    TEditorsUiFixture f;
    const QByteArray before = f.Bytes();
    {
        // Without an entity dialog the editor works for an attribute of the model itself. There is
        // no session to add further attributes to, and Ok+Add is disabled.
        Tf_atribut_edit a(nullptr, *f.Model, *f.Label, QStringLiteral("CUSTOMER"));
        EXPECT_FALSE(a.b_OkPlus->isEnabled());
        a.e_nazev->setText(QStringLiteral("Changed"));
        a.e_length->setText(QStringLiteral("99"));
        a.ch_unique->setChecked(true);
        a.m_description->setPlainText(QStringLiteral("typed"));
        f.Prompt.answers = {IUserPrompt::Yes};
        // The typed values must stay in the controls until OK. Writing any of them to Label
        // earlier would show in the byte comparison, even though the user answers Yes to dropping
        // them.
        a.b_cancel->click();
        EXPECT_FALSE(a.Accepted);
    }
    EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
    EXPECT_EQ(f.Bytes(), before);
    EXPECT_FALSE(f.Model->Changed);
}

} // namespace

namespace {

TEST(EntityDialog, UserVariableDefaultsAloneAreNoChangeToCancel)
{
    TEditorsUiFixture f;
    // Defines one user variable for entities and one for attributes, each with a default the
    // dialogs show although nobody typed it. The bytes are taken afterwards, so the definitions
    // themselves are part of the starting state.
    TDocFixture::AddEditor(f.Model->UserEdits, QStringLiteral("Owner"), ulEntity, ueText, QStringLiteral("dbo"));
    TDocFixture::AddEditor(f.Model->UserEdits, QStringLiteral("Size"), ulAttribute, ueText, QStringLiteral("M"));
    const QByteArray before = f.Bytes();
    {
        Tf_entita_view d(nullptr, *f.Model, *f.Customer);
        {
            Tf_atribut_edit a(&d, *f.Model, d, *d.Session().Attribute(0));
            // The nested editor closes first. If its shown default M counted as an edit, it would
            // ask here or leave the session modified and make the entity editor's Cancel ask.
            a.b_cancel->click();
        }
        EXPECT_TRUE(f.Prompt.questions.isEmpty()) << "attribute editor";
        d.b_cancel->click();
    }
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    EXPECT_EQ(f.Bytes(), before);
    // OK keeps the defaults the panel showed.
    Tf_entita_view d(nullptr, *f.Model, *f.Customer);
    // OK without typing still stores the shown default, so Owner becomes dbo in the entity's
    // variables.
    d.b_ok->click();
    EXPECT_EQ(f.Customer->UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("dbo"));
}

} // namespace
