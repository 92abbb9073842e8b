/*
 * Implements two modal dialogs over a model's submodels. Tf_submodely edits working copies of the
 * submodels and their placements; its buttons change those copies, and done either hands them to
 * the model in one edit or leaves the model's lists as they were. Tf_SubmodelRelVisible lists the
 * relations placed in one submodel with a check box each, and Store writes the boxes back to the
 * placements' Shown flags on OK or Apply. Ownership is the point to watch in the first dialog, the
 * signal-muting flag m_filling in the second.
 */
#include "submodel_dialogs.h"

#include "design.h"
#include "designhost.h"
#include "dialog_entries.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/tools.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

// ---------------------------------------------------------------- Tf_submodely

Tf_submodely::Tf_submodely(QWidget *owner, TModel &model) : QDialog(owner), m_model(model)
{
    setObjectName(QStringLiteral("f_submodely"));
    setWindowTitle(QStringLiteral("Submodely"));
    setModal(true);
    // The dialog works on its own copies, so cancelling needs no undo in the model. Until an
    // accepted done hands them over, these objects belong to the dialog.
    model.Submodels.CopyTo(m_submodels);
    model.SubmodelItems.CopyTo(m_placements);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setColumnCount(1);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Name")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { gridDblClick(row); });

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Without this, Enter in the dialog could press one of these buttons, since QDialog makes
        // push buttons auto-default.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = button("b_add", QStringLiteral("&Add"));
    QPushButton *edit = button("b_edit", QStringLiteral("&Edit"));
    QPushButton *remove = button("b_delete", QStringLiteral("&Delete"));
    QPushButton *ok = button("b_ok", QStringLiteral("OK"));
    QPushButton *cancel = button("b_cancel", QStringLiteral("Cancel"));
    QPushButton *help = button("b_help", QStringLiteral("Help"));
    // The help comes from the shell, through the dialog table.
    setProperty("HelpContext", 70);
    help->setEnabled(bool(dialogEntries().ShowHelp));
    connect(help, &QPushButton::clicked, this, [] {
        if (dialogEntries().ShowHelp)
            dialogEntries().ShowHelp(70);
    });
    // Adding and editing need the submodel editor.
    const bool editor = bool(dialogEntries().EditSubmodel);
    add->setEnabled(editor);
    edit->setEnabled(editor);
    connect(add, &QPushButton::clicked, this, &Tf_submodely::b_addClick);
    connect(edit, &QPushButton::clicked, this, &Tf_submodely::b_editClick);
    connect(remove, &QPushButton::clicked, this, &Tf_submodely::b_deleteClick);
    connect(ok, &QPushButton::clicked, this, &Tf_submodely::b_okClick);
    connect(cancel, &QPushButton::clicked, this, &Tf_submodely::b_cancelClick);

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {add, edit, remove})
        side->addWidget(b);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *b : {ok, cancel, help})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(360, 300);
    FillGrid();
}

Tf_submodely::~Tf_submodely()
{
    // After an accepted close both lists are already empty, so this frees nothing the model has
    // taken over; after a cancel it frees all the copies.
    FreeWorkingLists();
}

void Tf_submodely::FreeWorkingLists()
{
    // Clear by itself just drops the pointers, as done relies on, so the objects must be freed
    // before it.
    m_submodels.FreeItems();
    m_submodels.Clear();
    m_placements.FreeItems();
    m_placements.Clear();
}

TSubmodel *Tf_submodely::SubmodelAt(int row) const
{
    // The grid shows one blank row when the list is empty, so a valid grid row may have no
    // submodel behind it; callers get null for that row and for -1.
    return m_submodels.IsValidIndex(row) ? m_submodels.ItemAs<TSubmodel>(row) : nullptr;
}

void Tf_submodely::FillGrid()
{
    // The row is remembered before the grid is rebuilt and clamped afterwards. Deleting the last
    // of three rows leaves current at 2 with two rows, so row 1 is selected; on the first fill -1
    // becomes 0.
    const int current = m_grid->currentRow();
    m_grid->clearContents();
    // At least one row is kept, so the clamp below has a valid upper bound of 0 even for an empty
    // list.
    m_grid->setRowCount(std::max(1, m_submodels.Count()));
    m_grid->setItem(0, 0, new QTableWidgetItem(QString()));
    for (int i = 0; i < m_submodels.Count(); ++i)
        m_grid->setItem(i, 0, new QTableWidgetItem(m_submodels.ItemAs<TSubmodel>(i)->Name()));
    m_grid->setCurrentCell(std::clamp(current, 0, m_grid->rowCount() - 1), 0);
}

void Tf_submodely::b_addClick()
{
    if (!dialogEntries().EditSubmodel)
        return;
    // The pointer owns the new submodel while its editor is open, so declining the editor deletes
    // it. Once accepted, release passes it to the working list.
    std::unique_ptr<TSubmodel> submodel(m_model.CreateSubmodel());
    const TSubmodelEditResult r = dialogEntries().EditSubmodel(this, m_model, *submodel, m_placements, {});
    if (!r.Accepted)
        return;
    // A new submodel is a change even when its editor changed nothing.
    m_modified = true;
    m_submodels.Add(submodel.release());
    FillGrid();
    // FillGrid brings back the earlier selection, so the new last row has to be selected after it.
    m_grid->setCurrentCell(m_submodels.Count() - 1, 0);
}

void Tf_submodely::EditRow(int row)
{
    TSubmodel *submodel = SubmodelAt(row);
    if (!submodel || !dialogEntries().EditSubmodel)
        return;
    // The editor gets the working placements, not the model's, so what it changes there is also
    // dropped on cancel.
    const TSubmodelEditResult r = dialogEntries().EditSubmodel(this, m_model, *submodel, m_placements, {});
    // The flag accumulates: a later edit that changes nothing must not erase an earlier change.
    m_modified = m_modified || (r.Accepted && r.Modified);
    FillGrid();
}

void Tf_submodely::b_editClick()
{
    EditRow(m_grid->currentRow());
}

void Tf_submodely::gridDblClick(int row)
{
    if (row >= 0)
        EditRow(row);
}

void Tf_submodely::b_deleteClick()
{
    const int row = m_grid->currentRow();
    TSubmodel *submodel = SubmodelAt(row);
    if (!submodel)
        return;
    // The submodel with ID 0 is the main view, which the dialog refuses to delete.
    if (submodel->ID() == 0) {
        userPrompt().showMessage(QStringLiteral("Hlavní pohled nemohu smazat"), IUserPrompt::Warning);
        return;
    }
    if (userPrompt().ask(QStringLiteral("Smazat subpohled %1").arg(submodel->Name()), IUserPrompt::YesNo)
        != IUserPrompt::Yes)
        return;
    const qint32 id = submodel->ID();
    // A submodel's placements go with it, or they would refer to an ID that no longer exists. The
    // loop runs backwards because a removal shifts later items down: after removing index 2, the
    // old index 3 sits at 2 and was already checked.
    for (int i = m_placements.Count() - 1; i >= 0; --i) {
        auto *p = m_placements.ItemAs<Tsubmod_item>(i);
        if (p && p->SubmodelId == id) {
            m_placements.Delete(i);
            delete p;
        }
    }
    // The list entry is removed before the object is deleted, so the list at no time holds a
    // dangling pointer when FillGrid reads the names.
    m_submodels.Delete(row);
    delete submodel;
    m_modified = true;
    FillGrid();
}

void Tf_submodely::b_okClick()
{
    // Each pair is compared once, three submodels giving pairs 0-1, 0-2 and 1-2. Names differing
    // just in surrounding blanks count as equal, and the first match keeps the dialog open.
    for (int i = 0; i < m_submodels.Count(); ++i)
        for (int j = i + 1; j < m_submodels.Count(); ++j)
            if (SameTextTrimmed(m_submodels.ItemAs<TSubmodel>(i)->Name(), m_submodels.ItemAs<TSubmodel>(j)->Name())) {
                userPrompt().showMessage(QStringLiteral("V seznamu submodelů jsou duplicitní názvy"),
                                         IUserPrompt::Error);
                return;
            }
    // Must be set before done, which reads this flag to decide whether the model takes the lists.
    m_accepted = true;
    done(QDialog::Accepted);
}

void Tf_submodely::b_cancelClick()
{
    m_accepted = false;
    done(QDialog::Rejected);
}

// OK, Cancel, Escape and the window's close button all pass through here, because QDialog routes
// rejection to done. That makes it the one place that commits the lists or asks about discarding
// them.
void Tf_submodely::done(int result)
{
    if (result != QDialog::Accepted)
        m_accepted = false;
    if (m_accepted) {
        // The model takes the working objects over; it is marked changed
        // only when the list really changed.
        if (BeforeReplace)
            BeforeReplace();
        // BeforeReplace has run by this point, while the model still held its old lists. The
        // replacement of both lists then falls into a single edit, so submodels and placements
        // change together.
        TModelEdit edit(m_model);
        m_model.Submodels.Clear();
        m_model.SubmodelItems.Clear();
        m_model.Submodels.AddItems(m_submodels);
        m_model.SubmodelItems.AddItems(m_placements);
        // The model now owns the objects. The working lists let go of them without freeing, or the
        // destructor would delete them a second time.
        m_submodels.Clear();
        m_placements.Clear();
        if (m_modified)
            edit.Touch();
        edit.Commit();
    } else if (m_modified && designHost().ConfirmDiscard()
               && userPrompt().ask(QStringLiteral("Zrušit provedené změny ?"), IUserPrompt::YesNo) != IUserPrompt::Yes) {
        // Returning without calling QDialog::done keeps the dialog open with its working copies
        // intact. The question comes up just when something changed and the host wants discarding
        // confirmed.
        return;
    }
    QDialog::done(result);
}

// ------------------------------------------------------ Tf_SubmodelRelVisible

Tf_SubmodelRelVisible::Tf_SubmodelRelVisible(QWidget *owner, tf_design *window, TModel &model, TSubmodel &submodel)
    : QDialog(owner), m_window(window), m_model(model), m_submodel(submodel)
{
    setObjectName(QStringLiteral("f_SubmodelRelVisible"));
    setWindowTitle(QStringLiteral("Viditelné relace v submodelu"));
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("clb_relace"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);

    m_filling = true;
    for (Tsubmod_item *p : model.SubmodelItems) {
        // Placements of other submodels and of other object kinds are left out, so each row stands
        // for one relation placed in this submodel.
        if (p->SubmodelId != submodel.ID() || p->ObjectType != soRelation)
            continue;
        const TRelace *relation = model.Relations.FindById(p->ObjectId);
        if (!relation)
            continue;
        const TEntity *parent = model.Entities.FindById(relation->PARENTENTITYID);
        const TEntity *child = model.Entities.FindById(relation->CHILDENTITYID);
        // A relation R between parent A and child B reads "R (  A  -<  B  )"; an entity that isn't
        // found leaves its place blank.
        auto *entry = new QListWidgetItem(QStringLiteral("%1 (  %2  -<  %3  )")
                                              .arg(relation->Name(), parent ? parent->Name() : QString(),
                                                   child ? child->Name() : QString()));
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(p->Shown ? Qt::Checked : Qt::Unchecked);
        // The row keeps the placement's ID because sorting below reorders the rows, so a row
        // number could not lead back to the placement.
        entry->setData(Qt::UserRole, p->ID());
        m_list->addItem(entry);
    }
    m_list->sortItems();
    m_filling = false;
    // The signal also fires when code changes a box; m_filling lets SetChecks change many rows
    // without a reaction to each.
    connect(m_list, &QListWidget::itemChanged, this, [this] {
        if (!m_filling)
            clb_relaceClickCheck();
    });

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("pm_relace"));
    struct TItem
    {
        const char *Name;
        const char *Caption;
        int How;
        bool Selected;
    };
    // How is the code SetChecks takes: 0 checks, 1 inverts, 2 unchecks. Selected limits the
    // command to the highlighted rows, which is separate from their check boxes.
    static const TItem kItems[] = {
        {"m_CheckSelected", "Vyber označené relace", 0, true},
        {"m_InvertSelected", "Invertuj výběr u označených relací", 1, true},
        {"m_UncheckSelected", "Zruš výběr u označných relací", 2, true},
        {"m_CheckAll", "Vyber všechny relace", 0, false},
        {"m_InvertAll", "Invertuj výběr všech relací", 1, false},
        {"m_UncheckAll", "Zruš výběr u všech relací", 2, false},
    };
    for (const TItem &t : kItems) {
        QAction *a = m_popup->addAction(QString::fromUtf8(t.Caption));
        a->setObjectName(QString::fromLatin1(t.Name));
        const int how = t.How;
        const bool selected = t.Selected;
        connect(a, &QAction::triggered, this, [this, how, selected] { SetChecks(how, selected); });
    }
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_list->viewport()->mapToGlobal(pos)); });

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *ok = button("b_ok", QStringLiteral("OK"));
    QPushButton *cancel = button("b_cancel", QStringLiteral("Cancel"));
    m_apply = button("b_apply", QStringLiteral("Apply"));
    // Nothing to apply before a box changes.
    m_apply->setEnabled(false);
    connect(ok, &QPushButton::clicked, this, &Tf_SubmodelRelVisible::b_okClick);
    connect(cancel, &QPushButton::clicked, this, &Tf_SubmodelRelVisible::b_cancelClick);
    connect(m_apply, &QPushButton::clicked, this, &Tf_SubmodelRelVisible::b_applyClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {ok, cancel, m_apply})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 360);
}

void Tf_SubmodelRelVisible::Store()
{
    // All boxes are written within one edit. A placement that can't be found by its ID any more is
    // skipped.
    TModelEdit edit(m_model);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *entry = m_list->item(i);
        if (auto *p = m_model.SubmodelItems.FindById(entry->data(Qt::UserRole).toInt()))
            edit.Set(p->Shown, entry->checkState() == Qt::Checked);
    }
    edit.Commit();
}

void Tf_SubmodelRelVisible::b_okClick()
{
    Store();
    accept();
}

void Tf_SubmodelRelVisible::b_cancelClick()
{
    // Boxes already stored by Apply stay in the model; cancelling drops just the changes made
    // since.
    reject();
}

void Tf_SubmodelRelVisible::b_applyClick()
{
    // The flags must be in the model before the rebuild, or the diagram would be built from the
    // old ones. The window may be absent, and then the model alone is updated.
    Store();
    if (m_window)
        m_window->RebuildDiagram();
    m_applied = true;
    m_apply->setEnabled(false);
}

void Tf_SubmodelRelVisible::clb_relaceClickCheck()
{
    // Any change of a box makes the last Apply out of date, so the button becomes available again.
    m_applied = false;
    m_apply->setEnabled(true);
}

void Tf_SubmodelRelVisible::SetChecks(int how, bool selectedOnly)
{
    bool changed = false;
    // Muted so that the whole command leads to at most one call of clb_relaceClickCheck, made at
    // the end.
    m_filling = true;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *entry = m_list->item(i);
        if (selectedOnly && !entry->isSelected())
            continue;
        // Inverting turns a checked row off and an unchecked one on, so rows checked, unchecked,
        // checked become unchecked, checked, unchecked.
        const bool on = how == 0 ? true : how == 2 ? false : entry->checkState() != Qt::Checked;
        const Qt::CheckState state = on ? Qt::Checked : Qt::Unchecked;
        // Rows already in the wanted state don't count as changes: checking all when all are
        // checked leaves Apply as it was.
        if (entry->checkState() != state) {
            entry->setCheckState(state);
            changed = true;
        }
    }
    m_filling = false;
    if (changed)
        clb_relaceClickCheck();
}
