// The submodel list and relation visibility dialogs, and the window's
// submodel commands that open them and the submodel editor.

#include "design_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "diagram/ui/submodel_dialogs.h"
#include "model/struct_relation.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <optional>

namespace {

// A stand-in for the submodel editor: names the submodel, places the
// entities it is given and answers with the result the test chose.
struct TFakeSubmodelEditor
{
    TFakeSubmodelEditor() { Install(); }
    // The installed function holds a pointer to this object, so the entry is cleared before the
    // object goes away. A null entry is also how the window sees that there is no editor.
    ~TFakeSubmodelEditor() { dialogEntries().EditSubmodel = nullptr; }

    void Install()
    {
        // The function reads Result and NewName when it is called, so a test can change them
        // between two calls without installing the editor again.
        dialogEntries().EditSubmodel = [this](QWidget *, TModel &model, TSubmodel &submodel, TNewList &placements,
                                              const QList<TEntity *> &entities) {
            ++Calls;
            Models << &model;
            Entities = entities;
            // A declined edit returns before the submodel or the placements are touched, but the
            // call, the model and the entities are already recorded.
            if (!Result.Accepted)
                return Result;
            // An empty NewName leaves the submodel with the name it came with.
            if (!NewName.isEmpty())
                submodel.SetName(NewName);
            for (TEntity *e : entities) {
                auto *p = new Tsubmod_item(&model);
                p->SetID(model.SubmodelItems.NextId());
                p->SubmodelId = submodel.ID();
                p->ObjectType = soEntity;
                p->ObjectId = e->ID();
                // The pointer form of the cast gives null for a list of another type instead of
                // throwing, and such a list is then filled through TNewList.
                if (auto *owned = dynamic_cast<Tlist_submod_items *>(&placements))
                    owned->Add(p);
                else
                    placements.Add(p);
            }
            return Result;
        };
    }

    TSubmodelEditResult Result{true, true};
    QString NewName;
    int Calls = 0;
    // Records the model of each call, so a test can tell whether a command worked on its window's
    // model or on the active one.
    QList<TModel *> Models;
    QList<TEntity *> Entities;
};

// Runs step on the modal dialog of the class once the event loop shows it.
template<class Dialog> void OnSubmodelDialog(std::function<void(Dialog &)> step)
{
    // A modal dialog blocks its caller, so the step has to be queued before the command that opens
    // it. The lambda keeps its own copy of the step, because this function returns long before the
    // timer fires. The step must also close the dialog, or the command does not return to the
    // test.
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda; the test itself goes on, without the step
        // having run.
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

// Looks for the action by object name, first in the popup of that name and then in the main menu
// of that name. Once a popup is found its answer is final, even when it is null; null also comes
// back when no menu matches.
QAction *submodelItem(tf_design &w, const QString &menu, const QString &name)
{
    if (QMenu *m = w.Popup(menu))
        return m->findChild<QAction *>(name);
    for (QMenu *m : w.MainMenus())
        if (m->objectName() == menu)
            return m->findChild<QAction *>(name);
    return nullptr;
}

QStringList gridNames(const Tf_submodely &d)
{
    QStringList names;
    // A row without an item gives an empty name, so the list has as many entries as the grid has
    // rows.
    for (int r = 0; r < d.Grid()->rowCount(); ++r)
        names << (d.Grid()->item(r, 0) ? d.Grid()->item(r, 0)->text() : QString());
    return names;
}

class SubmodelDialogs : public DesignFixture
{
protected:
    // Finds the grid row that shows the submodel with this id, or -1 when the working list no
    // longer holds it.
    int RowOf(const Tf_submodely &d, qint32 id)
    {
        for (int r = 0; r < d.WorkingSubmodels().Count(); ++r)
            if (d.SubmodelAt(r)->ID() == id)
                return r;
        return -1;
    }
    // The example window with the order entity placed in the submodel too,
    // so that the submodel holds the relation between its two entities.
    tf_design *OpenWithRelationInSubmodel()
    {
        tf_design *w = OpenExample();
        TModel &m = *w->Model();
        build::Placement(m, submodelId, soEntity, orderId)->Position = QPoint(600, 300);
        // The placements are resolved after the second entity is in, since the relation joins the
        // submodel only when both its ends are there. The modified mark is then cleared so that a
        // later check of Changed sees only what the dialog did, and the submodel is shown last,
        // with its placements complete.
        m.ResolveSubmodelItems(m.Submodels.FindById(submodelId));
        m.SetModified(false);
        w->ShowSubmodelById(submodelId, false);
        return w;
    }
};

TEST_F(SubmodelDialogs, TheListRefusesToDeleteTheMainViewAndDuplicateNames)
{
    TFakeSubmodelEditor editor;
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    const int submodels = m.Submodels.Count();
    // The dialog is not run modally here; the test calls its click handlers directly and looks at
    // the working list in between.
    Tf_submodely d(w, m);
    EXPECT_EQ(gridNames(d).size(), submodels);

    // The main view is the submodel with id 0. The refusal comes as a message without a question,
    // and the list does not count as modified.
    d.Grid()->setCurrentCell(RowOf(d, 0), 0);
    d.b_deleteClick();
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Hlavní pohled nemohu smazat")});
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_EQ(d.WorkingSubmodels().Count(), submodels);
    EXPECT_FALSE(d.Modified());

    // Names that differ only in letter case and surrounding blanks.
    editor.NewName = QStringLiteral("  prodej ");
    d.b_addClick();
    // Adding accepts the name as typed, blanks included; the comparison with the existing Prodej
    // is made only on OK, which then leaves the dialog unaccepted.
    ASSERT_EQ(d.WorkingSubmodels().Count(), submodels + 1);
    EXPECT_TRUE(gridNames(d).contains(QStringLiteral("  prodej ")));
    d.b_okClick();
    EXPECT_EQ(prompt.messages.last(), QStringLiteral("V seznamu submodelů jsou duplicitní názvy"));
    EXPECT_FALSE(d.Accepted());
    EXPECT_EQ(m.Submodels.Count(), submodels) << "nothing reaches the model before OK";
    EXPECT_FALSE(m.Changed);
}

TEST_F(SubmodelDialogs, CancellingAChangedListAsksAndNoKeepsTheDialog)
{
    TFakeSubmodelEditor editor;
    tf_design *w = OpenExample();
    TModel &m = *w->Model();
    const int submodels = m.Submodels.Count();
    Tf_submodely d(w, m);
    // The dialog has to be visible for isVisible to tell whether Cancel closed it.
    d.show();
    editor.NewName = QStringLiteral("Sklad");
    d.b_addClick();
    d.b_cancelClick();
    // No answer has been queued for this question, and the prompt then counts as answered with No.
    EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Zrušit provedené změny ?")});
    EXPECT_TRUE(d.isVisible()) << "No keeps the dialog open";
    EXPECT_TRUE(gridNames(d).contains(QStringLiteral("Sklad")));

    prompt.answers = {IUserPrompt::Yes};
    d.b_cancelClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(m.Submodels.Count(), submodels);
    EXPECT_FALSE(m.Changed);

    // A cancelled editor adds nothing and leaves nothing to ask about.
    const qsizetype asked = prompt.questions.size();
    // The earlier question stays in the prompt's record, so this part compares the number of
    // questions instead of expecting none.
    Tf_submodely unchanged(w, m);
    unchanged.show();
    editor.Result = {false, false};
    unchanged.b_addClick();
    EXPECT_EQ(unchanged.WorkingSubmodels().Count(), submodels);
    unchanged.b_cancelClick();
    EXPECT_EQ(prompt.questions.size(), asked);
    EXPECT_FALSE(unchanged.isVisible());
}

TEST_F(SubmodelDialogs, DeletingTheShownSubmodelShowsTheMainOne)
{
    TFakeSubmodelEditor editor;
    tf_design *w = OpenExample();
    TModel &m = *w->Model();
    w->ShowSubmodelById(submodelId, false);
    ASSERT_EQ(w->CurrentSubmodel()->ID(), submodelId);
    // Another model is the active one: the dialog works on the window's.
    auto other = fx.NewModel();
    const int otherSubmodels = other->Submodels.Count();
    // If the dialog took its list from the host's active model, the deletion would hit this one;
    // its submodel count is checked again at the end.
    host.SetActiveModel(other.get());

    prompt.answers = {IUserPrompt::Yes};
    // Queued first, because EditSubmodels does not return until the dialog is closed by the OK at
    // the end of the step.
    OnSubmodelDialog<Tf_submodely>([this](Tf_submodely &d) {
        d.Grid()->setCurrentCell(RowOf(d, submodelId), 0);
        d.b_deleteClick();
        d.b_okClick();
    });
    w->EditSubmodels();
    EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Smazat subpohled Prodej")});
    EXPECT_EQ(m.Submodels.FindById(submodelId), nullptr);
    // The placements go with their submodel: the customer's place in it must be gone as well.
    EXPECT_EQ(m.SubmodelItems.FindInSubmodel(customerId, soEntity, submodelId), nullptr);
    ASSERT_NE(w->CurrentSubmodel(), nullptr);
    EXPECT_EQ(w->CurrentSubmodel(), m.Submodels.FindById(0)) << "the window holds a submodel of the new list";
    // The model's own current submodel has to follow the window's, or the two would disagree about
    // what is shown.
    EXPECT_EQ(m.IDSUBMOD, 0);
    EXPECT_EQ(Count(*w, gkEntity), 3) << "the main view is drawn";
    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(other->Submodels.Count(), otherSubmodels);
    // Painting at once makes the window use its shapes and submodel after the deletion, while a
    // pointer to a removed object would still be noticed within this test.
    w->repaint();

    // OK on a list nobody changed replaces nothing visible and marks nothing.
    m.SetModified(false);
    OnSubmodelDialog<Tf_submodely>([](Tf_submodely &d) { d.b_okClick(); });
    w->EditSubmodels();
    EXPECT_FALSE(m.Changed);
    EXPECT_EQ(w->CurrentSubmodel(), m.Submodels.FindById(0));
    // The other model is released when the test ends, so the host must not go on pointing to it.
    host.SetActiveModel(nullptr);
}

TEST_F(SubmodelDialogs, NewSubmodelsComeFromTheEditorOnlyWhenAccepted)
{
    TFakeSubmodelEditor editor;
    tf_design *w = OpenExample();
    TModel &m = *w->Model();
    const int submodels = m.Submodels.Count();
    auto other = fx.NewModel();
    const int otherSubmodels = other->Submodels.Count();
    host.SetActiveModel(other.get());

    // The declined edit comes first, while the model is still unmodified, so that any trace it
    // left would show in the count or in Changed.
    editor.Result = {false, false};
    w->NewSubmodel();
    EXPECT_EQ(m.Submodels.Count(), submodels);
    EXPECT_FALSE(m.Changed);

    // From the selection: the right-clicked entity first, then the others.
    editor.Result = {true, true};
    editor.NewName = QStringLiteral("Objednavky");
    // Select starts a new selection and Add extends it, which makes the order the first entity and
    // the customer the second. The editor must receive them in that sequence.
    w->Context()->Selection().Select(EntityShape(*w, orderId));
    w->Context()->Selection().Add(EntityShape(*w, customerId));
    submodelItem(*w, QStringLiteral("pm_selected"), QStringLiteral("Novysubmodel1"))->trigger();
    ASSERT_EQ(editor.Entities.size(), 2);
    EXPECT_EQ(editor.Entities[0]->ID(), orderId);
    EXPECT_EQ(editor.Entities[1]->ID(), customerId);
    EXPECT_EQ(editor.Models.last(), &m);
    ASSERT_EQ(m.Submodels.Count(), submodels + 1);
    EXPECT_EQ(w->CurrentSubmodel()->Name(), QStringLiteral("Objednavky"));
    EXPECT_EQ(Count(*w, gkEntity), 2);
    EXPECT_EQ(Count(*w, gkRelation), 1) << "the relation between the two is placed as well";
    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(other->Submodels.Count(), otherSubmodels);
    host.SetActiveModel(nullptr);
}

TEST_F(SubmodelDialogs, SubmodelEditorItemsFollowTheEditorsPresence)
{
    // These items lead to the submodel editor and are enabled only while one is installed.
    const std::pair<const char *, const char *> items[] = {
        {"PopupMenu1", "Novsubmodel1"},          {"PopupMenu1", "Vlastnostisubmodelu1"},
        {"pm_entita", "Novsubmodel2"},           {"pm_selected", "Novysubmodel1"},
        {"pm_Submodel", "pmi_SubmodelProperties"}, {"m_Submodels", "m_SubmodelProperties"},
        {"m_Submodels", "m_NewSubmodel"},
    };
    // These items open dialogs that need no editor, so they stay enabled in both passes.
    const std::pair<const char *, const char *> always[] = {
        {"m_Submodels", "m_SubModels"},
        {"m_Submodels", "m_SubmodelVisibleRelations"},
        {"PopupMenu1", "Viditelnrelacevsubmodelu1"},
        {"pm_Submodel", "pmi_SubmodelVisibleRelations"},
    };
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "editor installed" : "no editor");
        // The editor lives for one pass of the loop: it is installed before the window opens, and
        // the end of the pass clears the entry again.
        std::optional<TFakeSubmodelEditor> editor;
        if (installed)
            editor.emplace();
        tf_design *w = OpenExample();
        for (const auto &[menu, name] : items) {
            QAction *a = submodelItem(*w, QString::fromLatin1(menu), QString::fromLatin1(name));
            ASSERT_NE(a, nullptr) << name;
            EXPECT_EQ(a->isEnabled(), installed) << name;
        }
        for (const auto &[menu, name] : always) {
            QAction *a = submodelItem(*w, QString::fromLatin1(menu), QString::fromLatin1(name));
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(a->isEnabled()) << name;
        }
        delete w;
    }
}

TEST_F(SubmodelDialogs, RelationVisibilityStoresOnlyWhatChanged)
{
    tf_design *w = OpenWithRelationInSubmodel();
    TModel &m = *w->Model();
    TSubmodel &sub = *w->CurrentSubmodel();
    ASSERT_EQ(sub.ID(), submodelId);
    ASSERT_EQ(Count(*w, gkRelation), 1);
    // The dialog edits the Shown mark of this placement in place, so the pointer can be used to
    // check what was stored.
    Tsubmod_item *placement = m.SubmodelItems.FindInSubmodel(m.Relations.Item(0)->ID(), soRelation, submodelId);
    ASSERT_NE(placement, nullptr);

    Tf_SubmodelRelVisible d(w, w, m, sub);
    ASSERT_EQ(d.RelationList()->count(), 1);
    QListWidgetItem *entry = d.RelationList()->item(0);
    // The text names the relation first, then the parent and the child around the sign for the
    // many side.
    EXPECT_EQ(entry->text(), QStringLiteral("%1 (  Zakaznik  -<  Objednavka  )").arg(m.Relations.Item(0)->Name()));
    EXPECT_EQ(entry->checkState(), Qt::Checked);
    EXPECT_FALSE(d.ApplyButton()->isEnabled());

    // Unchecked and applied: the relation is no longer drawn, the model is
    // marked, and Apply waits for the next change.
    entry->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(d.ApplyButton()->isEnabled());
    d.b_applyClick();
    EXPECT_FALSE(placement->Shown);
    EXPECT_TRUE(m.Changed);
    EXPECT_EQ(Count(*w, gkRelation), 0);
    EXPECT_FALSE(d.ApplyButton()->isEnabled());
    EXPECT_TRUE(d.Applied());

    // The same state again changes nothing that is saved.
    m.SetModified(false);
    // The entry is still unchecked, which is what the placement already holds, so OK finds no
    // difference to store.
    d.b_okClick();
    EXPECT_FALSE(m.Changed);

    // A submodel without relation placements lists none, and OK marks nothing.
    TSubmodel *main = m.Submodels.FindById(0);
    // The main view can draw relations without having placements for them, so its list is empty
    // even though the model has a relation.
    Tf_SubmodelRelVisible empty(w, w, m, *main);
    EXPECT_EQ(empty.RelationList()->count(), 0);
    empty.b_okClick();
    EXPECT_FALSE(m.Changed);
}

TEST_F(SubmodelDialogs, RelationVisibilityPopupChecksSelectedOrAllEntries)
{
    tf_design *w = OpenWithRelationInSubmodel();
    TModel &m = *w->Model();
    // A second relation between the two entities of the submodel.
    m.AddRelation(orderId, customerId, 1);
    m.ResolveSubmodelItems(w->CurrentSubmodel());
    Tf_SubmodelRelVisible d(w, w, m, *w->CurrentSubmodel());
    QListWidget *list = d.RelationList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_LT(list->item(0)->text(), list->item(1)->text()) << "sorted by text";

    struct TRow
    {
        const char *Item;
        Qt::CheckState Before0, Before1;
        bool Select0, Select1;
        Qt::CheckState After0, After1;
    };
    // Each row gives the checks before, the selection, and the checks after the action. For
    // m_InvertSelected the entries start checked and unchecked with only the second selected; the
    // first is left alone and the second turns over, so both end checked. The rows for all entries
    // also select one or none, to show that the selection has no say there.
    const TRow rows[] = {
        {"m_CheckSelected", Qt::Unchecked, Qt::Unchecked, true, false, Qt::Checked, Qt::Unchecked},
        {"m_InvertSelected", Qt::Checked, Qt::Unchecked, false, true, Qt::Checked, Qt::Checked},
        {"m_UncheckSelected", Qt::Checked, Qt::Checked, true, false, Qt::Unchecked, Qt::Checked},
        {"m_CheckAll", Qt::Unchecked, Qt::Checked, false, false, Qt::Checked, Qt::Checked},
        {"m_InvertAll", Qt::Checked, Qt::Unchecked, true, false, Qt::Unchecked, Qt::Checked},
        {"m_UncheckAll", Qt::Checked, Qt::Checked, false, true, Qt::Unchecked, Qt::Unchecked},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Item);
        list->item(0)->setCheckState(row.Before0);
        list->item(1)->setCheckState(row.Before1);
        list->item(0)->setSelected(row.Select0);
        list->item(1)->setSelected(row.Select1);
        // Applying makes the starting checks the stored ones, so Apply is disabled until the
        // action changes something.
        d.b_applyClick();
        QAction *a = d.ListPopup()->findChild<QAction *>(QString::fromLatin1(row.Item));
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(list->item(0)->checkState(), row.After0);
        EXPECT_EQ(list->item(1)->checkState(), row.After1);
        // Apply compares with the stored state and not with the fact that an action ran. For
        // m_CheckAll the first entry goes from unchecked to checked while the second stays
        // checked, and that one difference enables the button.
        EXPECT_EQ(d.ApplyButton()->isEnabled(), row.After0 != row.Before0 || row.After1 != row.Before1);
    }
    // Cancel stores nothing.
    m.SetModified(false);
    d.b_cancelClick();
    // The last row stored both entries as checked and then unchecked them without applying, so
    // placements that are still shown prove that Cancel dropped the change.
    for (Tsubmod_item *p : m.SubmodelItems)
        if (p->ObjectType == soRelation && p->SubmodelId == submodelId) {
            EXPECT_TRUE(p->Shown);
        }
    EXPECT_FALSE(m.Changed);
}

} // namespace
