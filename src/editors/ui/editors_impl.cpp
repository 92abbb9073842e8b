#include "editors/ui/editors_impl.h"

#include "editors/ui/f_entita_view.h"
#include "editors/ui/f_freetext_edit.h"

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

void InstallEditors(TEditors *editors) { setDiagramEditors(editors); }
