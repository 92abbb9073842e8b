// The template editor's tabs "Editory proměnných" and "Balíčky".

#include "templates_edit.h"
#include "uservar_editor_edit.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "editors/ui/br2grid.h"
#include "generation/user_editors.h"
#include "model/prompt.h"
#include "model/struct_templates.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Holds the TPackage pointer as a void pointer. The two caption nodes never set it, so reading it
// from them gives null, which is how the handlers below tell a caption from a package.
constexpr int PackageItemRole = Qt::UserRole + 1;
constexpr int PackageSystemRole = Qt::UserRole + 2;

} // namespace

// ============================================================== editors

void TF_view_sablony::FillEditorGrid()
{
    const std::vector<TEditorGridRow> rows = EditorGridRows(m_editors);
    g_VarEdit->SetRowCount(EditorGridRowCount(m_editors));
    // Grid rows of data start at 1, so rows[0] lands in grid row 1. With an empty list the loop
    // below writes nothing, and row 1 would keep the text and the object pointer of an editor that
    // is gone. Blanking both first stops EditEditor and DeleteEditor from picking up that old
    // pointer.
    for (int c = 0; c < 7; ++c)
        g_VarEdit->SetCell(c, 1, QString());
    g_VarEdit->SetRowObject(1, nullptr);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].Cells.size(); ++c)
            g_VarEdit->SetCell(c, int(r) + 1, rows[r].Cells.at(c));
        g_VarEdit->SetRowObject(int(r) + 1, rows[r].Copy);
    }
}

void TF_view_sablony::AddEditor()
{
    std::unique_ptr<Tf_UserVarEditorEdit> dialog(Tf_UserVarEditorEdit::CreateForNew(this, m_model, m_editors));
    // RunEditorDialog, when set, stands in for the modal loop and its result counts as the
    // dialog's. The dialog's own Accepted flag must be true as well before anything is refreshed.
    const bool accepted = RunEditorDialog ? RunEditorDialog(*dialog) : dialog->exec() == QDialog::Accepted;
    // Cancel changes nothing, and marks nothing changed.
    if (!accepted || !dialog->Accepted)
        return;
    FillEditorGrid();
    m_session->MarkUserSetsChanged();
}

void TF_view_sablony::EditEditor()
{
    // The row object is the working copy that FillEditorGrid stored there. A blank row gives null,
    // and then there is nothing to edit.
    auto *copy = static_cast<TUserEdit *>(g_VarEdit->RowObject(g_VarEdit->CurrentGridRow()));
    if (!copy)
        return;
    if (copy->Owner == 2) {
        userPrompt().showMessage(QStringLiteral("Editor definovaný v systémových šablonách\r\nnelze upravovat."),
                                 IUserPrompt::Information);
        return;
    }
    std::unique_ptr<Tf_UserVarEditorEdit> dialog(Tf_UserVarEditorEdit::CreateForEdit(this, m_model, m_editors, *copy));
    const bool accepted = RunEditorDialog ? RunEditorDialog(*dialog) : dialog->exec() == QDialog::Accepted;
    if (!accepted || !dialog->Accepted)
        return;
    FillEditorGrid();
    m_session->MarkUserSetsChanged();
}

void TF_view_sablony::DeleteEditor()
{
    auto *copy = static_cast<TUserEdit *>(g_VarEdit->RowObject(g_VarEdit->CurrentGridRow()));
    if (!copy)
        return;
    if (copy->Owner == 2) {
        userPrompt().showMessage(QStringLiteral("Editor definovaný v systémových šablonách\r\nnelze smazat."),
                                 IUserPrompt::Information);
        return;
    }
    if (userPrompt().ask(QStringLiteral("Opravdu smazat editor %1 ?").arg(copy->Name()), IUserPrompt::YesNoCancel,
                         IUserPrompt::Question)
        != IUserPrompt::Yes)
        return;
    // The copy is marked, not taken out of m_editors here. The refill then rebuilds the rows and
    // their object pointers from the list.
    copy->MarkDeleted();
    FillEditorGrid();
    m_session->MarkUserSetsChanged();
}

void TF_view_sablony::ApplyEditors()
{
    ApplyEditorCopies(m_editors, m_model);
    FillEditorGrid();
}

// ============================================================= packages

void TF_view_sablony::BuildPackageTree()
{
    // Setting check states below emits itemChanged, which must not be taken for a user's click.
    // The earlier blocking state is kept and put back at the end, so a caller that had already
    // blocked the tree stays blocked.
    const bool blocked = PackagesTree->blockSignals(true);
    PackagesTree->clear();
    // A null set still gets its caption, just without children.
    auto root = [this](const QString &caption, tlist_sady_predek *sets, bool system) {
        auto *node = new QTreeWidgetItem(PackagesTree, {caption});
        if (sets)
            for (TPackage *p : sets->Packages) {
                auto *item = new QTreeWidgetItem(node, {p->Name()});
                item->setData(0, PackageItemRole, QVariant::fromValue(static_cast<void *>(p)));
                item->setData(0, PackageSystemRole, system);
                // System packages are switched only by the expert.
                if (!system || m_env.Expert) {
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    // Without a check state no box is drawn, so a non-expert sees a system package
                    // by name only.
                    item->setCheckState(0, p->Enabled ? Qt::Checked : Qt::Unchecked);
                }
            }
        node->setExpanded(true);
    };
    root(QStringLiteral("Systémové balíčky"), m_env.SystemSets, true);
    root(QStringLiteral("Uživatelské balíčky"), m_env.UserSets, false);
    PackagesTree->blockSignals(blocked);
}

void TF_view_sablony::packageItemChanged(QTreeWidgetItem *item, int column)
{
    auto *package = static_cast<TPackage *>(item->data(0, PackageItemRole).value<void *>());
    if (column != 0 || !package || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const bool on = item->checkState(0) == Qt::Checked;
    // The signal also comes for changes other than a switch. If the box already agrees with the
    // package, no question is asked.
    if (on == package->Enabled)
        return;
    // When the user declines, the box goes back to the package's real state. For example, an
    // enabled package is unchecked, on is false, the answer is No, and the box becomes checked
    // again. Signals are blocked so that this does not enter the handler a second time.
    if (!SetPackageEnabled(*package, on)) {
        const bool blocked = PackagesTree->blockSignals(true);
        item->setCheckState(0, package->Enabled ? Qt::Checked : Qt::Unchecked);
        PackagesTree->blockSignals(blocked);
    }
}

bool TF_view_sablony::SetPackageEnabled(TPackage &package, bool enabled)
{
    const QString question = enabled ? QStringLiteral("Opravdu povolit balíček %1 ?") : QStringLiteral("Opravdu zakázat balíček %1 ?");
    if (userPrompt().ask(question.arg(package.Name()), IUserPrompt::YesNoCancel, IUserPrompt::Question)
        != IUserPrompt::Yes)
        return false;
    // The view lets go of the shown node before the switch, because the template tree is rebuilt
    // afterwards.
    showNode(nullptr);
    ::SetPackageEnabled(packageContext(), package, enabled);
    m_session->MarkUserSetsChanged();
    // BuildPackageTree is not called here: this method can run inside the package tree's change
    // handler, and a rebuild would delete the very item being changed.
    BuildTemplateTree();
    return true;
}

bool TF_view_sablony::RemovePackage(TPackage &package)
{
    if (userPrompt().ask(QStringLiteral("Opravdu odebrat balíček %1 ? ").arg(package.Name()), IUserPrompt::YesNoCancel,
                         IUserPrompt::Warning)
        != IUserPrompt::Yes)
        return false;
    // The tree lets go of the member templates before they are freed.
    showNode(nullptr);
    TreeView1->clear();
    ::RemovePackage(packageContext(), &package);
    m_session->MarkUserSetsChanged();
    afterTemplatesChanged();
    return true;
}

void TF_view_sablony::RemoveAllPackages(bool system)
{
    const QString question = system ? QStringLiteral("Opravdu zrušit všechny systémové balíčky ?")
                                    : QStringLiteral("Opravdu zrušit všechny uživatelské balíčky ?");
    if (userPrompt().ask(question, IUserPrompt::YesNoCancel, IUserPrompt::Warning) == IUserPrompt::Yes) {
        tlist_sady_predek *sets = system ? static_cast<tlist_sady_predek *>(m_env.SystemSets)
                                         : static_cast<tlist_sady_predek *>(m_env.UserSets);
        if (sets) {
            showNode(nullptr);
            TreeView1->clear();
            // Going from the end keeps the remaining indexes valid while entries leave the list.
            // With three packages the order is 2, 1, 0; counting upwards, removing 0 would move
            // the next package into its place and skip it.
            for (int i = sets->Packages.Count() - 1; i >= 0; --i)
                ::RemovePackage(packageContext(), sets->Packages.Item(i));
            m_session->MarkUserSetsChanged();
        }
        afterTemplatesChanged();
        return;
    }
    // After a refusal no template has changed, so refreshing the package tree is enough.
    BuildPackageTree();
}

void TF_view_sablony::CleanPackageReferences()
{
    if (::CleanPackageReferences(packageContext()) > 0)
        m_session->MarkUserSetsChanged();
    // The shown template is reloaded only while it has no unsaved edits, since reloading would
    // overwrite them.
    if (TTemplate *t = CurrentTemplate(); t && !m_modified)
        showTemplate(*t);
}

void TF_view_sablony::ExportPackage(TPackage &package)
{
    Tf_sablony_export dialog(this, &package, m_model, m_env);
    if (RunExportDialog)
        RunExportDialog(dialog);
    else
        dialog.exec();
}

void TF_view_sablony::packageContextMenu(const QPoint &at)
{
    // The menu acts on the current item; the point passed in only places the menu.
    QTreeWidgetItem *item = PackagesTree->currentItem();
    auto *package = item ? static_cast<TPackage *>(item->data(0, PackageItemRole).value<void *>()) : nullptr;
    // Captions have no package, and a system package offers its menu to the expert alone.
    if (!package || (item->data(0, PackageSystemRole).toBool() && !m_env.Expert))
        return;
    QMenu menu(this);
    // The actions hold the raw package pointer. That works because exec blocks until the menu
    // closes, so the pointer is used while the item it came from is still current.
    menu.addAction(QStringLiteral("Zrušit balíček"), this, [this, package] { RemovePackage(*package); });
    menu.addAction(QStringLiteral("Exportovat balíček"), this, [this, package] { ExportPackage(*package); });
    menu.addAction(QStringLiteral("Uzamknout"))->setVisible(false);
    menu.exec(PackagesTree->viewport()->mapToGlobal(at));
}
