#include "editors/ui/editors_impl.h"

#include "diagram/ui/dialog_entries.h"
#include "editors/ui/dictionary_dialogs.h"
#include "editors/ui/f_alterkey_edit.h"
#include "editors/ui/f_entita_view.h"
#include "editors/ui/f_freetext_edit.h"
#include "editors/ui/f_index_edit.h"
#include "editors/ui/textobjects_dialogs.h"

#include <QApplication>
#include <memory>

bool TEditors::EditEntity(TModel &model, TEntity &entity)
{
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

void InstallEditors(TEditors *editors)
{
    setDiagramEditors(editors);
    TDialogEntries &entries = dialogEntries();
    if (!editors) {
        entries.EditIndex = nullptr;
        entries.EditAlterKey = nullptr;
        entries.ShowDictionaryTypes = nullptr;
        entries.EditTextObjects = nullptr;
        return;
    }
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
    entries.ShowDictionaryTypes = [](QWidget *parent, TModel &model, bool restricted, qint32 dictTypeId) {
        ShowDictionaryTypes(parent, model, restricted, dictTypeId);
    };
    entries.EditTextObjects = [](QWidget *parent, TModel &model) { EditTextObjects(parent, model); };
}
