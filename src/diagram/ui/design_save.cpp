// Saving the window's model, the close question and the model's proxy.
//
// A save reports true only when the file was written: a declined question,
// a cancelled dialog or a failed write all give false, so the close
// question never lets a window with unsaved edits go.

#include "design.h"

#include "designhost.h"
#include "hintwindow.h"
#include "MoveBR2.h"
#include "modelfiles.h"

#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMdiArea>

namespace {

const QString kModelFilter = QStringLiteral("Datové modely (*.dm2);;Všechny soubory (*)");
const QString kExportFilter = QStringLiteral("Model XML (*.dmx);;Všechny soubory (*)");

} // namespace

bool tf_design::WriteModel(const QString &fileName)
{
    try {
        return SaveModelFile(*m_model, fileName);
    } catch (const ESilentAbort &) {
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    }
    return false;
}

bool tf_design::Save()
{
    const QString fileName = m_model->FileName;
    if (fileName.trimmed().isEmpty())
        return SaveAs();
    if (m_versionManagerMode) {
        if (userPrompt().ask(QStringLiteral("Jste ve správci verzí !!!\r\nOpravdu uložit model do\r\naktuální verze ?"),
                             IUserPrompt::YesNo, IUserPrompt::Warning)
            != IUserPrompt::Yes)
            return false;
    } else if (m_renamedFromDmr && QFileInfo::exists(fileName)) {
        // The model came from an old ".dmr" file; a file of the new name
        // that already exists is someone else's work.
        const IUserPrompt::Answer answer =
            userPrompt().ask(QStringLiteral("Soubor %1 již existuje.\r\nPřepsat ?").arg(fileName),
                             IUserPrompt::YesNoCancel, IUserPrompt::Warning);
        if (answer == IUserPrompt::No)
            return SaveAs();
        if (answer != IUserPrompt::Yes)
            return false;
    }
    if (!WriteModel(fileName))
        return false;
    m_renamedFromDmr = false;
    if (!m_versionManagerMode)
        AddToRecentFiles(fileName);
    return true;
}

bool tf_design::SaveAs()
{
    const QString fileName = designHost().AskSaveFileName(this, QString(), designHost().ModelFolder(), kModelFilter,
                                                          QStringLiteral("dm2"));
    if (fileName.isEmpty())
        return false;
    const QString previous = m_model->FileName;
    if (!WriteModel(fileName)) {
        m_model->FileName = previous;
        return false;
    }
    AddToRecentFiles(fileName);
    if (m_versionManagerMode) {
        // A version keeps its place in the project: the copy is only a copy.
        m_model->FileName = previous;
    } else {
        m_model->FileName = fileName;
        m_renamedFromDmr = false;
        UpdateCaption();
    }
    return true;
}

bool tf_design::ExportModel()
{
    const QString fileName = designHost().AskSaveFileName(this, QStringLiteral("Export"), designHost().ModelFolder(),
                                                          kExportFilter, QStringLiteral("dmx"));
    if (fileName.isEmpty())
        return false;
    // A copy: the model keeps its name, its changed flag (the edits are
    // still not in its own file) and its lock.
    const QString name = m_model->FileName;
    const bool changed = m_model->Changed;
    const bool written = WriteModel(fileName);
    m_model->FileName = name;
    if (changed != m_model->Changed)
        m_model->SetModified(changed);
    return written;
}

void tf_design::AddToRecentFiles(const QString &fileName)
{
    designHost().AddRecentFile(fileName);
}

bool tf_design::IsBusy() const
{
    return m_context && m_context->Busy();
}

bool tf_design::FormCloseQuery()
{
    if (m_skipCloseQuery)
        return true;
    if (m_versionManagerMode)
        return !VersionCloseQuery || VersionCloseQuery();
    if (IsBusy()) {
        // Freeing the model under a running operation would pull it from
        // under that operation: the window closes once it has ended.
        m_closePending = true;
        return false;
    }
    // A model that has never been saved but holds objects (read from a
    // database, transferred, pasted) is work that exists nowhere else,
    // whether or not it was edited since; it goes by its window's caption
    // until it has a file.  An empty new model loses nothing.
    const bool unsavedObjects =
        m_model->FileName.isEmpty() && (m_model->Entities.Count() > 0 || m_model->Processes.Count() > 0);
    if (m_model->Changed || unsavedObjects) {
        const QString name = m_model->FileName.isEmpty() ? windowTitle() : m_model->FileName;
        switch (userPrompt().ask(QStringLiteral("Uložit změny do %1 ?").arg(name), IUserPrompt::YesNoCancel,
                                 IUserPrompt::Question)) {
        case IUserPrompt::Yes:
            return Save();
        case IUserPrompt::No:
            return true;
        default:
            return false;
        }
    }
    return true;
}

void tf_design::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closePending = false;
    // FormClose
    if (m_hint)
        m_hint->hide();
    if (m_panel)
        m_panel->setVisible(false);
    QMdiSubWindow::closeEvent(event);
}

void tf_design::CloseWithoutQuery()
{
    m_skipCloseQuery = true;
    close();
}

void tf_design::CloseAndRelease()
{
    // The main window asked every window first: no second question.
    CloseWithoutQuery();
}

// ---- the proxy ------------------------------------------------------------

TProxyDesign2::TProxyDesign2(tf_design *window) : m_window(window) {}

void TProxyDesign2::SetWindow(tf_design *window)
{
    m_window = window;
}

tf_design *TProxyDesign2::Window() const
{
    return m_window.data();
}

bool TProxyDesign2::HasWindow() const
{
    return !m_window.isNull();
}

bool TProxyDesign2::Save()
{
    return m_window ? m_window->Save() : false;
}

void TProxyDesign2::Close()
{
    if (m_window)
        m_window->CloseWithoutQuery();
}

void TProxyDesign2::Redraw()
{
    if (m_window)
        m_window->RebuildDiagram();
}

void TProxyDesign2::ApplyViewOption(TViewOption option, qint32 value)
{
    if (m_window)
        m_window->ApplyViewOption(option, value);
}

bool TProxyDesign2::ShowSubmodel(qint32 id)
{
    if (!m_window)
        return false;
    m_window->SwitchDiagramMode(0);
    m_window->ShowSubmodelById(id, true);
    return true;
}

bool TProxyDesign2::ShowProcessLevel(qint32 processId)
{
    if (!m_window)
        return false;
    m_window->SwitchDiagramMode(1);
    m_window->SetDfdLevel(processId);
    return true;
}

bool TProxyDesign2::ShownProcessLevel(qint32 &processId) const
{
    if (!m_window)
        return false;
    processId = m_window->DfdLevel();
    return true;
}

bool TProxyDesign2::RefreshDiagram()
{
    if (!m_window)
        return false;
    m_window->RefreshDiagram();
    return true;
}
