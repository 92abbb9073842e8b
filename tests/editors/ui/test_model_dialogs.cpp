// The key map, the entity order and the submodel editor as the diagram
// reaches them: through its editors and the table of dialog entries.

#include "editors_ui_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/f_entord.h"
#include "editors/ui/f_refactoring.h"
#include "editors/ui/f_relationmap.h"
#include "editors/ui/f_submodely_edit.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Queues step for the next modal dialog, so it is called before the entry that opens one. The
// timer fires in that dialog's event loop, and step must close the dialog for the opening call to
// return.
template<class Dialog> void OnModelDialog(std::function<void(Dialog &)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

// Shares a model with a parent, Customer from the fixture, and a child, Order, joined by a
// non-identifying relation. The tests open the dialogs through the installed editors or the table
// of dialog entries.
class ModelDialogs : public ::testing::Test
{
protected:
    TEditorsUiFixture f;
    TEditors editors;
    TEntity *Order = nullptr;
    TAttribute *Buyer = nullptr;
    TRelace *Places = nullptr;

    void SetUp() override
    {
        // The editors are a member of the fixture, so they outlive each test body and are
        // uninstalled in TearDown before they are destroyed.
        InstallEditors(&editors);
        Order = build::Entity(*f.Model, QStringLiteral("ORDERS"));
        Order->SetName(QStringLiteral("Order"));
        Buyer = build::Attribute(*f.Model, *Order, QStringLiteral("BUYER"));
        // The first id is the parent and the second the child. The key map and the automatic order
        // of entities both depend on this direction.
        Places = f.Model->AddRelation(f.Customer->ID(), Order->ID(), RelationCode::NonIdentifying);
        Places->SetName(QStringLiteral("places"));
        // Building the model counts as a change, so the flag is cleared to let the tests see only
        // what the dialogs do.
        f.Model->SetModified(false);
    }
    void TearDown() override { InstallEditors(nullptr); }
};

// Maps the relation's key onto the existing attribute BUYER and checks the effect in the model,
// then checks that Cancel reports false and changes nothing.
TEST_F(ModelDialogs, KeyMapChosenInItsListMovesTheKey)
{
    OnModelDialog<Tf_RelationMap>([](Tf_RelationMap &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Relace places"));
        ASSERT_EQ(d.Tree->topLevelItemCount(), 1);
        EXPECT_EQ(d.Tree->headerItem()->text(2), QStringLiteral("FK nový"));
        // The in-place list of the third column offers the child's attributes.
        d.Tree->editItem(d.Tree->topLevelItem(0), 2);
        // The combo box exists only while the cell is being edited, so it is looked up after
        // editItem.
        auto *box = d.Tree->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), QStringLiteral("ID"));
        box->setCurrentText(QStringLiteral("BUYER"));
        // Qt emits activated only for a choice made by the user, not for setCurrentText, so the
        // test sends it to make the tree take the new value.
        emit box->activated(box->currentIndex());
        EXPECT_EQ(d.Tree->topLevelItem(0)->text(2), QStringLiteral("BUYER"));
        d.b_ok->click();
    });
    EXPECT_TRUE(diagramEditors().EditRelationKeyMap(*f.Model, *Places));
    // BUYER takes over the name of the parent's key, ID, and keeps its former name as the role
    // name. RELATIONFKID ties it to the relation.
    EXPECT_EQ(Buyer->Name(), QStringLiteral("ID"));
    EXPECT_EQ(Buyer->ROLENAME, QStringLiteral("BUYER"));
    EXPECT_EQ(Buyer->RELATIONFKID, Places->ID());
    EXPECT_TRUE(f.Model->Changed);

    // Starts the cancelled run from a clean flag, since the accepted run has just set it.
    f.Model->SetModified(false);
    OnModelDialog<Tf_RelationMap>([](Tf_RelationMap &d) { d.b_cancel->click(); });
    EXPECT_FALSE(diagramEditors().EditRelationKeyMap(*f.Model, *Places));
    EXPECT_FALSE(f.Model->Changed);
}

TEST_F(ModelDialogs, EntityOrderAutoThenOkReordersTheModel)
{
    ASSERT_TRUE(bool(dialogEntries().EditEntityOrder));
    // Order moved up by hand; Auto puts Customer, a parent only, before
    // Order, a child only, again; then Order goes up once more.
    f.Prompt.answers = {IUserPrompt::Yes};
    OnModelDialog<Tf_EntOrd>([](Tf_EntOrd &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Pořadí entit"));
        EXPECT_EQ(d.g_entity->Cell(1, 1), QStringLiteral("Customer"));
        // Grid rows count from 1, and row 2 is Order. After the move the selection has followed it
        // to row 1.
        d.g_entity->SetCurrentGridRow(2);
        d.sb_up->click();
        EXPECT_EQ(d.g_entity->Cell(1, 1), QStringLiteral("Order"));
        EXPECT_EQ(d.g_entity->CurrentGridRow(), 1);
        d.b_auto->click();
        EXPECT_EQ(d.g_entity->Cell(1, 1), QStringLiteral("Customer"));
        // Auto has put Order back in row 2, so it is selected again and moved up. OK then stores
        // an order that differs from the initial one.
        d.g_entity->SetCurrentGridRow(2);
        d.sb_up->click();
        d.b_ok->click();
    });
    EXPECT_TRUE(dialogEntries().EditEntityOrder(nullptr, *f.Model));
    EXPECT_EQ(f.Model->Entities.Item(0), Order);
    // Ord counts from 1 while Item counts from 0, so the first entity has Ord 1.
    EXPECT_EQ(Order->Ord, 1);
    EXPECT_TRUE(f.Model->Changed);

    f.Model->SetModified(false);
    OnModelDialog<Tf_EntOrd>([](Tf_EntOrd &d) {
        // Row 2 is now Customer, because the accepted run left Order first. Cancel must drop this
        // move.
        d.g_entity->SetCurrentGridRow(2);
        d.sb_up->click();
        d.b_cancel->click();
    });
    EXPECT_FALSE(dialogEntries().EditEntityOrder(nullptr, *f.Model));
    EXPECT_EQ(f.Model->Entities.Item(0), Order);
    EXPECT_FALSE(f.Model->Changed);
}

// Goes through three visits: the selection buttons followed by Cancel, a ticked entity followed by
// Cancel, and a ticked entity accepted with OK.
TEST_F(ModelDialogs, SubmodelEditorButtonsAskNothingATickDoes)
{
    f.Model->EnsureMainSubmodel();
    TSubmodel *sub = f.Model->AddSubmodel();
    sub->SetName(QStringLiteral("Sales"));
    f.Model->SetModified(false);
    const QByteArray before = f.Bytes();
    ASSERT_TRUE(bool(dialogEntries().EditSubmodel));
    OnModelDialog<Tf_submodely_edit>([](Tf_submodely_edit &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Submodel"));
        // The two entries are Customer and Order, so item(1) in the later steps is Order.
        ASSERT_EQ(d.cmb1->count(), 2);
        d.sb_select->click();
        d.sb_invert->click();
        d.sb_select->click();
        d.b_cancel->click();
    });
    EXPECT_FALSE(dialogEntries().EditSubmodel(nullptr, *f.Model, *sub, f.Model->SubmodelItems, {}).Accepted);
    // The buttons alone do not count as an edit worth asking about, so Cancel closes the dialog at
    // once.
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    EXPECT_EQ(f.Bytes(), before);

    // No keeps the dialog open, as the visibility check between the two clicks shows. Yes to the
    // second question closes it and discards the tick.
    f.Prompt.answers = {IUserPrompt::No, IUserPrompt::Yes};
    OnModelDialog<Tf_submodely_edit>([](Tf_submodely_edit &d) {
        d.cmb1->item(1)->setCheckState(Qt::Checked);  // as a click on the box does
        d.b_cancel->click();
        EXPECT_TRUE(d.isVisible());
        d.b_cancel->click();
    });
    EXPECT_FALSE(dialogEntries().EditSubmodel(nullptr, *f.Model, *sub, f.Model->SubmodelItems, {}).Accepted);
    EXPECT_EQ(f.Prompt.questions.size(), 2);
    EXPECT_EQ(f.Bytes(), before);

    // OK with Order ticked places it; a blank name is refused first.
    f.Prompt.messages.clear();
    OnModelDialog<Tf_submodely_edit>([](Tf_submodely_edit &d) {
        d.cmb1->item(1)->setCheckState(Qt::Checked);
        // OK with an empty name gives a message and leaves the dialog open, so the same step can
        // type a name and press OK again with the tick still set.
        d.e_name->clear();
        d.b_ok->click();
        EXPECT_TRUE(d.isVisible());
        d.e_name->setText(QStringLiteral("Orders"));
        d.b_ok->click();
    });
    EXPECT_TRUE(dialogEntries().EditSubmodel(nullptr, *f.Model, *sub, f.Model->SubmodelItems, {}).Accepted);
    EXPECT_EQ(f.Prompt.messages, QStringList{"Název submodelu je prázdný"});
    EXPECT_EQ(sub->Name(), QStringLiteral("Orders"));
    // Placement is recorded as an item that links the entity's id to the submodel's id, so finding
    // it proves that the tick reached the model.
    EXPECT_NE(f.Model->SubmodelItems.FindInSubmodel(Order->ID(), soEntity, sub->ID()), nullptr);
    EXPECT_TRUE(f.Model->Changed);
}

// The main submodel is the one with id 0. The dialog is built directly and never run, because only
// its initial state matters.
TEST_F(ModelDialogs, TheMainViewsNameAndEntitiesAreLocked)
{
    f.Model->EnsureMainSubmodel();
    auto *main = static_cast<TSubmodel *>(f.Model->Submodels.FindById(0));
    ASSERT_NE(main, nullptr);
    Tf_submodely_edit d(nullptr, *f.Model, *main, f.Model->SubmodelItems);
    EXPECT_FALSE(d.e_name->isEnabled());
    // An index of -1 means that the entity page is no longer among the tabs, not merely disabled,
    // so the grid page is the one in front.
    EXPECT_EQ(d.Pages->indexOf(d.EntityPage), -1);
    EXPECT_EQ(d.Pages->currentWidget(), d.GridPage);
}

// Follows one dialog from its defaults through the enable rules and a refused OK to an accepted
// one, which moves CITY from Customer to a new entity.
TEST_F(ModelDialogs, RefactoringDefaultsRulesAndMove)
{
    // Customer needs a primary key and an ordinary attribute, so that the list contains both a
    // locked and a free row.
    build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
    TAttribute *city = build::Attribute(*f.Model, *f.Customer, QStringLiteral("CITY"));
    f.Model->RebuildEntityLinks();
    f.Model->SetModified(false);
    OnModelDialog<Tf_refactoring>([](Tf_refactoring &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Refactoring"));
        EXPECT_EQ(d.e_NewName->text(), QStringLiteral("test"));
        EXPECT_FALSE(d.ch_CreateNewEntity->isChecked());
        EXPECT_TRUE(d.ch_CreateRelationship->isChecked());
        EXPECT_TRUE(d.ch_Identifying->isChecked());
        EXPECT_TRUE(d.ch_FillSubmodels->isChecked());
        EXPECT_EQ(d.cb_Entities->currentIndex(), -1);
        // Enable rules: the target list only without a new entity.
        EXPECT_FALSE(d.e_NewName->isEnabled());
        EXPECT_FALSE(d.ch_Identifying->isEnabled());
        EXPECT_TRUE(d.cb_Entities->isEnabled());
        // Nothing chosen: refused, the dialog stays.
        d.b_ok->click();
        EXPECT_TRUE(d.isVisible());
        d.ch_CreateNewEntity->click();
        EXPECT_TRUE(d.e_NewName->isEnabled());
        EXPECT_TRUE(d.ch_Identifying->isEnabled());
        EXPECT_FALSE(d.cb_Entities->isEnabled());
        // Identifying only makes sense with a relationship, so switching the relationship off
        // disables it. The second click restores the relationship before OK.
        d.ch_CreateRelationship->click();
        EXPECT_FALSE(d.ch_Identifying->isEnabled());
        d.ch_CreateRelationship->click();
        // The key cannot be ticked; CITY can.
        ASSERT_GE(d.clb_Attributes->count(), 2);
        // value(0) yields null when no row matches, which the assertion below catches before
        // either pointer is used.
        QListWidgetItem *key = d.clb_Attributes->findItems(QStringLiteral("ID"), Qt::MatchExactly).value(0);
        // This city is the row in the list and hides the attribute of the same name outside, which
        // the lambda does not capture.
        QListWidgetItem *city = d.clb_Attributes->findItems(QStringLiteral("CITY"), Qt::MatchExactly).value(0);
        ASSERT_TRUE(key && city);
        EXPECT_FALSE(key->flags() & Qt::ItemIsEnabled);
        city->setCheckState(Qt::Checked);
        d.e_NewName->setText(QStringLiteral("Address"));
        d.b_ok->click();
    });
    EXPECT_TRUE(diagramEditors().RefactorEntity(*f.Model, *f.Customer));
    EXPECT_EQ(f.Prompt.messages, QStringList{"Nebyla vybrána entita"});
    // The attribute object itself has moved: its ENTITYID now leads to the new entity, and its
    // name confirms that it is the one typed in the dialog.
    const TEntity *address = f.Model->Entities.FindById(city->ENTITYID);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->Name(), QStringLiteral("Address"));
    EXPECT_TRUE(f.Model->Changed);
}

} // namespace
