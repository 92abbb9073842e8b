// The automatic layout of the shown view and the layout file commands.

#include "design.h"

#include "designhost.h"

#include "diagram/layout/Layout.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kLayoutFilter = QStringLiteral("Layout (*.la2);;Všechny soubory (*)");

// The model's file name with ".la2"; empty for a model without a file.
QString DefaultLayoutName(const TModel &model)
{
    if (model.FileName.isEmpty())
        return {};
    const QFileInfo info(model.FileName);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".la2"));
}

} // namespace

void tf_design::AutoLayout()
{
    if (m_context->Busy()) {
        userPrompt().showMessage(QStringLiteral("Im busy"), IUserPrompt::Warning);
        return;
    }
    if (designHost().ConfirmAutoLayout() &&
        userPrompt().ask(QStringLiteral("Opravdu provést autolayout? \r\nVaše rozvržení pracovní plochy bude přepsáno."),
                         IUserPrompt::YesNoCancel, IUserPrompt::Warning) != IUserPrompt::Yes)
        return;

    TModelEdit edit(*m_model);
    std::vector<TTreeLayoutItem> items;
    m_context->BuildTreeLayout(items, designHost().AutoLayoutSpacing());
    m_context->ApplyTreeLayout(items);
    // Even a layout that lands every shape where it was is a user's change.
    edit.Touch();
    edit.Commit();
    RebuildDiagram();
    RebuildTree();
    RefreshDiagram();
}

void tf_design::LoadLayout()
{
    const QString fileName = designHost().AskOpenFileName(this, QStringLiteral("Načíst layout"),
                                                          DefaultLayoutName(*m_model), kLayoutFilter);
    if (fileName.isEmpty())
        return;
    // Not inside an edit: a refused file has changed nothing, and an edit
    // left by an exception would mark the model all the same.
    try {
        TLayOut(*m_model).LoadFromFile(fileName);
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
        return;
    }
    RebuildTree();
    RebuildDiagram();
}

void tf_design::SaveLayout()
{
    const QString fileName = designHost().AskSaveFileName(this, QStringLiteral("Uložit layout"),
                                                          DefaultLayoutName(*m_model), kLayoutFilter,
                                                          QStringLiteral("la2"));
    if (fileName.isEmpty())
        return;
    try {
        TLayOut(*m_model).SaveToFile(fileName);
    } catch (const EBrindleError &e) {
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
    }
}
