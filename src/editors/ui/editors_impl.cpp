/*
 * Opens the modal editors for diagram objects and hands their outcome back to the caller as a
 * plain flag. Each TEditors method creates its dialog over the active window, runs exec(), and
 * then reads a public member of the dialog, which therefore has to outlive exec(). InstallEditors
 * connects this to the rest of the program: it passes the TEditors pointer to the diagram and
 * fills a shared table with lambdas that follow the same create, run and read pattern, but take
 * their parent window from the caller. With a null pointer it empties that table again.
 */
#include "editors/ui/editors_impl.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/dataflow_edit.h"
#include "editors/ui/dfd_matrix.h"
#include "editors/ui/dictionary_dialogs.h"
#include "editors/ui/f_alterkey_edit.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/f_entord.h"
#include "editors/ui/f_freetext_edit.h"
#include "editors/ui/f_refactoring.h"
#include "editors/ui/f_index_edit.h"
#include "editors/ui/modelprops_razitko.h"
#include "editors/ui/users_edit.h"
#include "editors/ui/f_relace_edit.h"
#include "editors/ui/f_relationmap.h"
#include "editors/ui/f_submodely_edit.h"
#include "model/struct_submodel.h"
#include "editors/ui/textobjects_dialogs.h"

#include <QApplication>
#include <memory>

bool TEditors::EditEntity(TModel &model, TEntity &entity)
{
    // The dialog has a Qt parent and a unique_ptr owner at once. That works because a QObject
    // destroyed first removes itself from its parent's children, so the parent does not delete it
    // again.
    std::unique_ptr<Tf_entita_view> dialog(Tf_entita_view::CreateForEntity(QApplication::activeWindow(), model, entity));
    dialog->exec();
    return dialog->Modified;
}

bool TEditors::EditNote(TModel &model, TFreetext &note)
{
    std::unique_ptr<Tf_freetext_edit> dialog(Tf_freetext_edit::CreateForNote(QApplication::activeWindow(), model, note));
    dialog->exec();
    return dialog->Accepted;
}

bool TEditors::EditTitleBlock(TModel &model)
{
    std::unique_ptr<Tf_razitko> dialog(Tf_razitko::CreateForTitleBlock(QApplication::activeWindow(), model));
    dialog->exec();
    return dialog->Accepted;
}

bool TEditors::EditRelation(TModel &model, TRelace &relation)
{
    std::unique_ptr<Tf_relace_edit> dialog(
        Tf_relace_edit::CreateForRelation(QApplication::activeWindow(), model, relation));
    dialog->exec();
    // The answer is the dialog's Modified flag, whereas the key map below answers with Accepted;
    // keep the two apart when changing what either dialog sets.
    return dialog->Modified;
}

bool TEditors::EditRelationKeyMap(TModel &model, TRelace &relation)
{
    std::unique_ptr<Tf_RelationMap> dialog(
        Tf_RelationMap::CreateForRelation(QApplication::activeWindow(), model, relation));
    dialog->exec();
    return dialog->Accepted;
}

bool TEditors::EditProcess(TModel &model, TProcess &process)
{
    std::unique_ptr<Tf_Proces_edit> dialog(Tf_Proces_edit::CreateForEdit(QApplication::activeWindow(), model, process));
    dialog->exec();
    return dialog->Accepted;
}

bool TEditors::EditDataStore(TModel &model, TDataStore &store)
{
    std::unique_ptr<Tf_datastore_edit> dialog(Tf_datastore_edit::CreateForEdit(QApplication::activeWindow(), model, store));
    dialog->exec();
    // Two independent flags are joined: with Accepted false and EntityModified true the result is
    // still true, so cancelling the store does not hide a change to its entity.
    return dialog->Accepted || dialog->EntityModified;
}

bool TEditors::EditTerminator(TModel &model, TTerminator &terminator)
{
    std::unique_ptr<Tf_terminator_edit> dialog(
        Tf_terminator_edit::CreateForEdit(QApplication::activeWindow(), model, terminator));
    dialog->exec();
    return dialog->Accepted;
}

bool TEditors::EditDataFlow(TModel &model, TDataFlow &flow)
{
    std::unique_ptr<Tf_DataFlow_Edit> dialog(Tf_DataFlow_Edit::CreateForEdit(QApplication::activeWindow(), model, flow));
    dialog->exec();
    return dialog->Accepted;
}

bool TEditors::RefactorEntity(TModel &model, TEntity &entity)
{
    std::unique_ptr<Tf_refactoring> dialog(Tf_refactoring::CreateForEntity(QApplication::activeWindow(), entity, model));
    dialog->exec();
    return dialog->Accepted;
}

void InstallEditors(TEditors *editors)
{
    // The pointer is passed on even when it is null, so the diagram's editors and the table below
    // are switched off by the same call.
    setDiagramEditors(editors);
    TDialogEntries &entries = dialogEntries();
    // Other dialogs test these entries before use; the attribute editor, for example, disables its
    // dictionary button when ShowDictionaryTypes is empty. An entry added below needs its reset
    // here too.
    if (!editors) {
        entries.EditIndex = nullptr;
        entries.EditAlterKey = nullptr;
        entries.ShowDataFlowMatrix = nullptr;
        entries.ReorderProcesses = nullptr;
        entries.EditUsers = nullptr;
        entries.EditUserRoles = nullptr;
        entries.EditEntityOrder = nullptr;
        entries.EditSubmodel = nullptr;
        entries.ShowDictionaryTypes = nullptr;
        entries.EditTextObjects = nullptr;
        return;
    }
    // The lambdas in this table capture nothing, so they do not depend on the lifetime of the
    // editors object.
    entries.EditIndex = [](QWidget *parent, TModel &model, TIndex &index, TNewList &items, TNewList &attributes) {
        std::unique_ptr<Tf_index_edit> dialog(Tf_index_edit::CreateForIndex(parent, model, index, items, attributes));
        dialog->exec();
        return dialog->Accepted;
    };
    entries.EditAlterKey = [](QWidget *parent, TModel &model, TAlterKey &key, TNewList &items, TNewList &attributes) {
        std::unique_ptr<Tf_AlterKey_Edit> dialog(
            Tf_AlterKey_Edit::CreateForAlterKey(parent, model, key, items, attributes));
        dialog->exec();
        return dialog->Accepted;
    };
    entries.ShowDataFlowMatrix = [](QWidget *parent, const TModel &model) {
        Tf_DFDMatrice dialog(parent, model);
        dialog.exec();
    };
    entries.ReorderProcesses = [](QWidget *parent, TModel &model, qint32 processId) {
        std::unique_ptr<Tf_DfdOrd> dialog(Tf_DfdOrd::CreateForModel(parent, processId, model));
        dialog->exec();
        return dialog->Renumbered;
    };
    entries.EditUsers = [](QWidget *parent, TModel &model) {
        Tf_users dialog(parent, model);
        dialog.exec();
        return dialog.Accepted;
    };
    entries.EditUserRoles = [](QWidget *parent, TModel &model) {
        Tf_UserRole dialog(parent, model);
        dialog.exec();
        return dialog.Accepted;
    };
    entries.EditEntityOrder = [](QWidget *parent, TModel &model) {
        std::unique_ptr<Tf_EntOrd> dialog(Tf_EntOrd::CreateForModel(parent, model));
        dialog->exec();
        return dialog->Accepted;
    };
    entries.EditSubmodel = [](QWidget *parent, TModel &model, TSubmodel &submodel, TNewList &placements,
                              const QList<TEntity *> &entities) {
        // The dialog takes a pointer to a std::vector, so the QList is copied. The copy lives
        // until this entry returns, which covers the whole exec() inside run.
        const std::vector<TEntity *> selection(entities.begin(), entities.end());
        // An empty selection is passed as nullptr rather than as an empty vector. The second
        // result field needs both flags: OK without a change gives {true, false}, and Cancel after
        // a change gives {false, false}.
        auto run = [&](Tlist_submod_items &list) {
            std::unique_ptr<Tf_submodely_edit> dialog(
                new Tf_submodely_edit(parent, model, submodel, list, selection.empty() ? nullptr : &selection));
            dialog->exec();
            return TSubmodelEditResult{dialog->Accepted, dialog->Accepted && dialog->Session().Modified};
        };
        // Compares addresses, not contents: when the caller passed the model's own list, the
        // dialog edits it directly and no copying back is needed.
        if (&placements == &model.SubmodelItems)
            return run(model.SubmodelItems);
        // The submodel list dialog's working copies: the editor works on a
        // typed list of the same items, which then go back in their order.
        Tlist_submod_items working(&model);
        for (TObject *o : placements)
            working.TNewList::Add(o);
        const TSubmodelEditResult result = run(working);
        // The list is rewritten after Cancel as well, from whatever the working list then holds.
        // The same pointers are added back, so this step relies on Clear leaving the objects
        // themselves alive.
        placements.Clear();
        for (TObject *o : working)
            placements.Add(o);
        // Empties the temporary list before its destructor runs, because the objects now belong in
        // placements again.
        working.TNewList::Clear();
        return result;
    };
    // The inner call is the free function from dictionary_dialogs.h, not this entry. Its OK or
    // Cancel result is dropped, so callers have to reload whatever may have changed.
    entries.ShowDictionaryTypes = [](QWidget *parent, TModel &model, bool restricted, qint32 dictTypeId) {
        ShowDictionaryTypes(parent, model, restricted, dictTypeId);
    };
    entries.EditTextObjects = [](QWidget *parent, TModel &model) { EditTextObjects(parent, model); };
}
