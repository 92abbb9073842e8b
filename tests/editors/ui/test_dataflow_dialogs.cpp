// The data-flow editors (terminator, flow, store, process), the matrix of
// reads and writes and the process order, on the small data-flow model.

#include "dataflow_fixture.h"
#include "editors_ui_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/dataflow_edit.h"
#include "editors/ui/dfd_matrix.h"
#include "editors/ui/editors_impl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Opens the data-flow dialogs directly on a small model, without the diagram, and checks what OK,
// Cancel and the special controls do to the edited objects. The four object editors share the base
// TDfdEditorForm, so a table of cases lets the same loop open, change and verify them. Questions
// and messages go to the fixture's prompt, where tests queue answers beforehand and read the texts
// afterwards. The matrix and process order dialogs are tested through the cells of their grids,
// the latter also through the installed dialog entry.
class DataFlowDialogs : public ::testing::Test
{
protected:
    TEditorsUiFixture f;
    // Must stay below f: its initializer uses the model and the Customer entity of f, and members
    // are built in the order of their declaration.
    TDataFlowFixture d{*f.Model, f.Customer->ID()};
};

// One row of the table: how to open a dialog, how to change it and what to find afterwards. The
// values in change and expect belong together, so altering one means altering the other.
struct TDfdDialogCase
{
    const char *name;
    // Returns a new dialog which the caller has to delete; the tests put it in a unique_ptr.
    std::function<TDfdEditorForm *(TModel &, TDataFlowFixture &)> open;
    // Changes every field the dialog edits.
    std::function<void(TDfdEditorForm &)> change;
    // The edited object after OK.
    std::function<void(TDataFlowFixture &)> expect;
};

std::vector<TDfdDialogCase> DfdDialogCases(TEntity *other)
{
    // Captured by value below, because the lambdas are called after this function has returned.
    const qint32 otherId = other->ID();
    return {
        {"Terminator",
         [](TModel &m, TDataFlowFixture &d) { return Tf_terminator_edit::CreateForEdit(nullptr, m, *d.Customer); },
         [](TDfdEditorForm &w) {
             w.e_name->setText(QStringLiteral("Odběratel"));
             w.m_description->setPlainText(QStringLiteral("popis\ndruhý"));
             w.m_notes->setPlainText(QStringLiteral("poznámka"));
         },
         [](TDataFlowFixture &d) {
             EXPECT_EQ(d.Customer->Name(), QStringLiteral("Odběratel"));
             EXPECT_EQ(d.Customer->Description, QStringLiteral("popis\ndruhý"));
             EXPECT_EQ(d.Customer->Notes, QStringLiteral("poznámka"));
         }},
        {"DataFlow",
         [](TModel &m, TDataFlowFixture &d) { return Tf_DataFlow_Edit::CreateForEdit(nullptr, m, *d.Request); },
         [](TDfdEditorForm &w) {
             w.e_name->setText(QStringLiteral("řízení"));
             // The cast is valid because the open function of the same case created exactly this
             // dialog.
             static_cast<Tf_DataFlow_Edit &>(w).rb_control->setChecked(true);
             w.m_description->setPlainText(QStringLiteral("d"));
             w.m_notes->setPlainText(QStringLiteral("n"));
         },
         [](TDataFlowFixture &d) {
             EXPECT_EQ(d.Request->Name(), QStringLiteral("řízení"));
             EXPECT_EQ(d.Request->Type, TDataFlow::dfControl);
             EXPECT_EQ(d.Request->Description, QStringLiteral("d"));
             EXPECT_EQ(d.Request->Notes, QStringLiteral("n"));
         }},
        {"DataStore",
         [](TModel &m, TDataFlowFixture &d) { return Tf_datastore_edit::CreateForEdit(nullptr, m, *d.Orders); },
         [otherId](TDfdEditorForm &w) {
             auto &s = static_cast<Tf_datastore_edit &>(w);
             s.e_name->setText(QStringLiteral("Zakázky"));
             // The entry is found by the entity ID stored with it, so the position in the list
             // does not matter.
             s.cb_entity->setCurrentIndex(s.cb_entity->findData(otherId));
             // The box and the field have opposite senses: unchecked is stored as SkipEntityCheck
             // = true.
             s.ch_check->setChecked(false);
             s.m_description->setPlainText(QStringLiteral("d"));
             s.m_notes->setPlainText(QStringLiteral("n"));
         },
         [otherId](TDataFlowFixture &d) {
             EXPECT_EQ(d.Orders->Name(), QStringLiteral("Zakázky"));
             EXPECT_EQ(d.Orders->EntityId, otherId);
             EXPECT_TRUE(d.Orders->SkipEntityCheck);
             EXPECT_EQ(d.Orders->Description, QStringLiteral("d"));
             EXPECT_EQ(d.Orders->Notes, QStringLiteral("n"));
         }},
        {"Process",
         [](TModel &m, TDataFlowFixture &d) { return Tf_Proces_edit::CreateForEdit(nullptr, m, *d.Invoice); },
         [](TDfdEditorForm &w) {
             auto &p = static_cast<Tf_Proces_edit &>(w);
             p.e_name->setText(QStringLiteral("Účtování"));
             // Switching the box off gives no warning, and the check for an empty message list at
             // the end of the test that accepts the edits counts on it.
             p.ch_lowest->setChecked(false);
             p.m_specification->setPlainText(QStringLiteral("krok 1\nkrok 2"));
             p.m_description->setPlainText(QStringLiteral("a\nb"));
             p.m_notes->setPlainText(QStringLiteral("c"));
         },
         [](TDataFlowFixture &d) {
             EXPECT_EQ(d.Invoice->Name(), QStringLiteral("Účtování"));
             EXPECT_FALSE(d.Invoice->LowestLevel);
             // A process keeps its texts as lists of lines, so "krok 1\nkrok 2" becomes two
             // entries. The terminator above keeps the line break inside one string.
             EXPECT_EQ(d.Invoice->ProcessLogic, (QStringList{"krok 1", "krok 2"}));
             EXPECT_EQ(d.Invoice->Description, (QStringList{"a", "b"}));
             EXPECT_EQ(d.Invoice->Notes, QStringList{"c"});
         }},
    };
}

TEST_F(DataFlowDialogs, EveryFieldLandsOnOkAndCancelLeavesTheSameBytes)
{
    // Gives the store case an entity other than Customer to choose.
    TEntity *other = build::Entity(*f.Model, QStringLiteral("WAREHOUSE"));
    other->SetName(QStringLiteral("Warehouse"));
    f.Model->SetModified(false);
    for (const TDfdDialogCase &c : DfdDialogCases(other)) {
        SCOPED_TRACE(c.name);
        {
            // Taken anew for each case, because the accepted edits of the earlier cases remain in
            // the model.
            const QByteArray before = f.Bytes();
            // Cancel after changes: the name changed, so it asks.
            std::unique_ptr<TDfdEditorForm> w(c.open(*f.Model, d));
            c.change(*w);
            // Yes means that the changes are to be thrown away. The answer has to be queued before
            // CancelEdit asks.
            f.Prompt.answers = {IUserPrompt::Yes};
            f.Prompt.questions.clear();
            w->CancelEdit();
            EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
            EXPECT_FALSE(w->Accepted);
            EXPECT_FALSE(f.Model->Changed);
            // Comparing the saved bytes covers the whole model, including fields that no single
            // check names. The fixed clock keeps time stamps from making two saves differ.
            EXPECT_EQ(f.Bytes(), before);
        }
        // The cancelled dialog is gone by now; this one opens on the same object and takes the
        // path through OK.
        std::unique_ptr<TDfdEditorForm> w(c.open(*f.Model, d));
        c.change(*w);
        w->AcceptEdit();
        EXPECT_TRUE(w->Accepted);
        EXPECT_TRUE(f.Model->Changed);
        c.expect(d);
        // Without this the flag set by one accepted case would fail the Changed check after the
        // next case's Cancel.
        f.Model->SetModified(false);
    }
    EXPECT_TRUE(f.Prompt.messages.isEmpty()) << f.Prompt.messages.join(u'|').toStdString();
}

TEST_F(DataFlowDialogs, CancelAsksOnlyWhenTheNameChanged)
{
    // These objects compare by ID and name: other changes go without a question.
    const std::vector<TDfdDialogCase> cases = DfdDialogCases(f.Customer);
    for (const TDfdDialogCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TDfdEditorForm> w(c.open(*f.Model, d));
        const QString name = w->e_name->text();
        c.change(*w);
        // Puts the name back after all fields were changed, so the remaining differences are those
        // the comparison does not see.
        w->e_name->setText(name);
        f.Prompt.questions.clear();
        w->CancelEdit();
        EXPECT_TRUE(f.Prompt.questions.isEmpty());
        EXPECT_FALSE(f.Model->Changed);
    }
}

TEST_F(DataFlowDialogs, BlankNamesAreRefusedOnlyForProcesses)
{
    {
        std::unique_ptr<Tf_Proces_edit> w(Tf_Proces_edit::CreateForEdit(nullptr, *f.Model, *d.Ship));
        // Spaces alone count as a blank name, so OK is refused: the dialog is not accepted and the
        // process keeps its old name.
        w->e_name->setText(QStringLiteral("   "));
        w->AcceptEdit();
        EXPECT_FALSE(w->Accepted);
        EXPECT_EQ(f.Prompt.messages, QStringList{"Název je prázdný"});
        EXPECT_EQ(d.Ship->Name(), QStringLiteral("Expedice"));
        EXPECT_FALSE(f.Model->Changed);
    }
    f.Prompt.messages.clear();
    std::unique_ptr<Tf_terminator_edit> t(Tf_terminator_edit::CreateForEdit(nullptr, *f.Model, *d.Customer));
    // Terminators and stores have no such rule; the empty name is accepted and stored.
    t->e_name->clear();
    t->AcceptEdit();
    EXPECT_TRUE(t->Accepted);
    std::unique_ptr<Tf_datastore_edit> s(Tf_datastore_edit::CreateForEdit(nullptr, *f.Model, *d.Archive));
    s->e_name->clear();
    s->AcceptEdit();
    EXPECT_TRUE(s->Accepted);
    EXPECT_EQ(d.Customer->Name(), QString());
    EXPECT_EQ(d.Archive->Name(), QString());
    EXPECT_TRUE(f.Prompt.messages.isEmpty());
}

TEST_F(DataFlowDialogs, FlowDialogShowsWhereTheFlowReallyRuns)
{
    // Both labels are made of the kind of the object at that end and its name, here a terminator
    // and a process.
    std::unique_ptr<Tf_DataFlow_Edit> w(Tf_DataFlow_Edit::CreateForEdit(nullptr, *f.Model, *d.RequestCopy));
    EXPECT_EQ(w->l_from->text(), QStringLiteral("Z terminatoru Zákazník"));
    EXPECT_EQ(w->l_to->text(), QStringLiteral("Do procesu Kontrola"));
    EXPECT_TRUE(w->rb_data->isChecked());
    std::unique_ptr<Tf_DataFlow_Edit> loose(Tf_DataFlow_Edit::CreateForEdit(nullptr, *f.Model, *d.Loose));
    // The two ends are worked out separately: the empty source label does not keep the target from
    // being named.
    EXPECT_EQ(loose->l_from->text(), QString());
    EXPECT_EQ(loose->l_to->text(), QStringLiteral("Do procesu Expedice"));
}

TEST_F(DataFlowDialogs, StoreEntityListNamesAndSelects)
{
    // A store on a deleted entity opens on the empty entry and stores 0.
    std::unique_ptr<Tf_datastore_edit> w(Tf_datastore_edit::CreateForEdit(nullptr, *f.Model, *d.Stock));
    EXPECT_EQ(w->cb_entity->currentIndex(), 0);
    EXPECT_EQ(w->cb_entity->itemText(0), QString());
    EXPECT_TRUE(w->ch_check->isChecked());
    // OK without touching the list is enough to write the empty entry back, so the stale entity ID
    // is replaced by 0.
    w->AcceptEdit();
    EXPECT_EQ(d.Stock->EntityId, 0);

    // Choosing an entity names a store without a name, and only such a one.
    std::unique_ptr<Tf_datastore_edit> unnamed(Tf_datastore_edit::CreateForEdit(nullptr, *f.Model, *d.Archive));
    const int customer = unnamed->cb_entity->findData(f.Customer->ID());
    // The argument is the row in the list. The store already has the name "Archiv", so the choice
    // leaves it alone.
    unnamed->EntityChosen(customer);
    EXPECT_EQ(unnamed->e_name->text(), QStringLiteral("Archiv"));
    // A name made of spaces counts as missing, and the next choice fills in the entity's name.
    unnamed->e_name->setText(QStringLiteral("  "));
    unnamed->cb_entity->setCurrentIndex(customer);
    unnamed->EntityChosen(customer);
    EXPECT_EQ(unnamed->e_name->text(), QStringLiteral("Customer"));
}

TEST_F(DataFlowDialogs, EditingTheStoresEntityPropagatesItsKeys)
{
    // Customer is the parent of ORDERS and its ID attribute is already a foreign key there. A
    // further key on Customer therefore has to appear in ORDERS as well.
    TEntity *child = build::Entity(*f.Model, QStringLiteral("ORDERS"));
    TRelace *relation = build::Relation(*f.Model, *f.Customer, *child);
    build::ForeignKey(*f.Model, *child, *f.Id, *relation);
    f.Model->SetModified(false);
    // Counts the attributes of the child entity. The propagated key shows as an increase by one.
    auto childKeys = [&] {
        int n = 0;
        for (const TAttribute *a : f.Model->Attributes)
            n += a->ENTITYID == child->ID();
        return n;
    };
    const int before = childKeys();
    std::unique_ptr<Tf_datastore_edit> w(Tf_datastore_edit::CreateForEdit(nullptr, *f.Model, *d.Orders));
    int opened = 0;
    // Stands in for the real entity editor: it renames the entity, adds a key attribute and
    // returns true to report a change. It catches locals by reference, so it must not be called
    // after they are gone.
    w->EntityEditor = [&](QWidget *, TModel &m, TEntity &e) {
        ++opened;
        e.SetName(QStringLiteral("Client"));
        build::Attribute(m, e, QStringLiteral("BRANCH"), true);
        // An editor commits through the document, which runs the rules.
        m.EntityKeysChanged(e.ID());
        return true;
    };
    // The empty entry opens nothing.
    w->cb_entity->setCurrentIndex(0);
    w->EditEntity();
    EXPECT_EQ(opened, 0);
    w->cb_entity->setCurrentIndex(w->cb_entity->findData(f.Customer->ID()));
    w->EditEntity();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->EntityModified);
    // The list shows the new name at once, without the dialog being opened again.
    EXPECT_EQ(w->cb_entity->currentText(), QStringLiteral("Client"));
    // The new key reached the child, as after the diagram's entity editor.
    EXPECT_EQ(childKeys(), before + 1);
    // The store's own Cancel does not take the entity's changes back.
    w->CancelEdit();
    // The entity was changed in the model by its own editor, so cancelling the store discards no
    // more than the store's own fields.
    EXPECT_EQ(f.Customer->Name(), QStringLiteral("Client"));
}

TEST_F(DataFlowDialogs, MinispecificationWarnsOnEveryCheckOfADecomposedProcess)
{
    std::unique_ptr<Tf_Proces_edit> w(Tf_Proces_edit::CreateForEdit(nullptr, *f.Model, *d.Order));
    // Order has a decomposition, so it opens with the box off and the specification page hidden.
    EXPECT_FALSE(w->SpecificationPageVisible());
    const QString warning = QStringLiteral("Při nastavení minispecifikace přijdete o\ndalší rozklad tohoto procesu");
    // Two rounds make four clicks and two warnings: switching on warns each time, switching off
    // never does. The warning does not block the switch, since the page shows right after it.
    for (int round = 0; round < 2; ++round) {
        w->ch_lowest->click();
        EXPECT_TRUE(w->SpecificationPageVisible());
        w->ch_lowest->click();
        EXPECT_FALSE(w->SpecificationPageVisible());
    }
    EXPECT_EQ(f.Prompt.messages, (QStringList{warning, warning}));
    // An elementary process opens with the page and does not warn.
    f.Prompt.messages.clear();
    std::unique_ptr<Tf_Proces_edit> lowest(Tf_Proces_edit::CreateForEdit(nullptr, *f.Model, *d.Ship));
    EXPECT_TRUE(lowest->SpecificationPageVisible());
    // First off, then on again. Even the second click stays silent, because Ship has no
    // decomposition to lose.
    lowest->ch_lowest->click();
    lowest->ch_lowest->click();
    EXPECT_TRUE(f.Prompt.messages.isEmpty());
}

TEST_F(DataFlowDialogs, MatrixDialogShowsTheComputedGrid)
{
    Tf_DFDMatrice w(nullptr, *f.Model);
    TBR2Grid *g = w.g_matrix;
    ASSERT_EQ(g->columnCount(), 4);
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Objednávky"));
    // Cell takes the column first and the row second. Column 0 holds the process names and the
    // header row the stores, so Cell(1, 3) is what Expedice does with Objednávky.
    EXPECT_EQ(g->Cell(2, 1), QStringLiteral("Error"));
    EXPECT_EQ(g->Cell(0, 3), QStringLiteral("Expedice"));
    EXPECT_EQ(g->Cell(1, 3), QStringLiteral("Read/Write"));
    // The row number used here matches the one in Cell: row 3 shows Expedice and stands for the
    // Ship process.
    EXPECT_EQ(g->RowObject(3), d.Ship);
    EXPECT_EQ(w.HelpContext, 840);
}

TEST_F(DataFlowDialogs, ProcessOrderDialogRenumbersOnlyOnRequest)
{
    {
        Tf_DfdOrd w(nullptr, *f.Model, 0);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Pořadí procesů"));
        // Moving a row rearranges the grid alone. Closing without renumbering leaves the process
        // numbers as they were, so Claim still has 9.
        w.RowMoved(1, 4);
        EXPECT_EQ(w.g_procs->Cell(1, 1), QStringLiteral("Reklamace"));
        EXPECT_EQ(w.g_procs->Cell(1, 4), QStringLiteral("Expedice"));
        w.reject();
        EXPECT_FALSE(w.Renumbered);
        EXPECT_FALSE(f.Model->Changed);
        EXPECT_EQ(d.Claim->ProcessNo, 9);
    }
    // From here the same dialog is reached through the global entry, which InstallEditors fills.
    // It has to be taken out again before editors goes out of scope.
    TEditors editors;
    InstallEditors(&editors);
    // Queued before the call below, which blocks in the modal dialog until this step clicks its
    // close button.
    QTimer::singleShot(0, qApp, [] {
        auto *w = qobject_cast<Tf_DfdOrd *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        w->RowMoved(1, 2);
        // The numbers follow the order of the rows from the top, so the first row shows 1 in
        // column 2 straight away.
        w->findChild<QPushButton *>(QStringLiteral("b_renumber"))->click();
        EXPECT_EQ(w->g_procs->Cell(2, 1), QStringLiteral("1"));
        w->findChild<QPushButton *>(QStringLiteral("b_close"))->click();
    });
    ASSERT_TRUE(bool(dialogEntries().ReorderProcesses));
    // True tells the caller that the processes were renumbered.
    EXPECT_TRUE(dialogEntries().ReorderProcesses(nullptr, *f.Model, 0));
    InstallEditors(nullptr);
    EXPECT_FALSE(bool(dialogEntries().ReorderProcesses));
    // 2, 5, 9, 9 with the first two swapped.
    EXPECT_EQ(d.Order->ProcessNo, 1);
    EXPECT_EQ(d.Ship->ProcessNo, 2);
    // The two processes that shared number 9 now get 3 and 4, so the numbering has neither gaps
    // nor duplicates.
    EXPECT_EQ(d.Invoice->ProcessNo, 3);
    EXPECT_EQ(d.Claim->ProcessNo, 4);
    EXPECT_TRUE(f.Model->Changed);
}

} // namespace
