// The main window and the windows beside the model windows: help, the
// settings dialogs, the tip of the day, the about box, the gallery, the
// model explorer, the to-do lists, the version manager, the service tests
// and the last report; and the entries of the dialog table through which
// the model windows and the editors open them.

#include "mdi.h"

#include "about.h"
#include "config.h"
#include "designbinding.h"
#include "gallerywindow.h"
#include "helpwindow.h"
#include "modelexplorer.h"
#include "service.h"
#include "tipoftheday.h"
#include "todo.h"
#include "versionmanager.h"

#include "diagram/ui/design.h"
#include "diagram/ui/dialog_entries.h"
#include "document/model.h"
#include "editors/ui/texteditor.h"
#include "model/errors.h"
#include "model/prompt.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

// Null while no gallery is open, so callers have to test the result. The cast is unchecked:
// m_gallery may hold nothing but a Tf_galerChild, as CreateGalleryWindow stores it.
Tf_galer *Tf_mdimain::GalleryWindow() const
{
    return m_gallery ? static_cast<Tf_galerChild *>(m_gallery.data())->Form() : nullptr;
}

Tf_galerChild *Tf_mdimain::CreateGalleryWindow(bool keepActive)
{
    // Read before the new child is added and shown, because showing it can move the activation. It
    // is null when no child was active, and then the gallery keeps the activation even with
    // keepActive.
    QMdiSubWindow *before = m_mdi->activeSubWindow();
    auto *child = new Tf_galerChild(m_mdi);
    m_mdi->addSubWindow(child);
    m_gallery = child;
    child->show();
    if (keepActive && before)
        m_mdi->setActiveSubWindow(before);
    TGlobal &g = GlobalSettings();
    // Opened by hand, it opens again at the next start.
    if (!g.GalleryVisible) {
        // Written only when the flag changes, so creating the gallery with the flag already set
        // saves nothing.
        g.GalleryVisible = true;
        g.SaveSettings(false);
    }
    return child;
}

// Keeps to one gallery: an existing one is activated and raised, and only without one is a new
// window made.
void Tf_mdimain::ShowGallery()
{
    if (m_gallery) {
        m_mdi->setActiveSubWindow(m_gallery);
        m_gallery->raise();
        return;
    }
    CreateGalleryWindow();
}

// Unlike the gallery, each call makes another manager. The callback lets the manager open a model
// by file name; it gives null when OpenModelWindow returns no tf_design, so its result needs a
// test.
Tf_verze *Tf_mdimain::ShowVersionManager()
{
    auto *child = new Tf_verzeChild(m_mdi, [this](const QString &fileName) {
        return qobject_cast<tf_design *>(OpenModelWindow(fileName));
    });
    m_mdi->addSubWindow(child);
    child->show();
    return child->Form();
}

void Tf_mdimain::CreateVersionProjectFromModel(tf_design &window)
{
    // Asked before the manager is created, so that a cancelled dialog leaves no empty window
    // behind.
    Tf_verzovani_edit dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Tf_verze *manager = ShowVersionManager();
    if (!manager->InitProjectFromModel(dialog.FileName(), window, dialog.StartNumber())) {
        // Nothing was made: the empty manager goes without a question.
        if (QWidget *child = manager->parentWidget())
            child->close();
    }
}

// The dialog's outcome is not looked at: the active diagram and the command states are refreshed
// after a cancel too. The leading :: reaches the free function; without it the method would call
// itself.
void Tf_mdimain::ShowSettingsDialog()
{
    ::ShowSettingsDialog(this);
    if (tf_design *w = ActiveModelWindow())
        w->RefreshDiagram();
    UpdateCommandStates();
}

void Tf_mdimain::ShowHelpIndex()
{
    ::ShowHelpIndex();
}

// Stops at the first manager that refuses to close. Of three managers with the second refusing,
// the first is already closed, the third is not asked and the result is false.
bool Tf_mdimain::CloseVersionManagers()
{
    bool agreed = true;
    // The list is a copy, so closing children inside the loop does not disturb the iteration.
    for (QMdiSubWindow *child : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!dynamic_cast<Tf_verzeChild *>(child))
            continue;
        if (!child->close()) {
            agreed = false;
            break;
        }
    }
    // Lets events posted by the closing windows run before the caller goes on, after a refusal as
    // well.
    QCoreApplication::processEvents();
    return agreed;
}

void Tf_mdimain::ConnectSideWindows()
{
    // A name without an action is skipped silently, so a misspelt name shows up only as a command
    // that does nothing here. Implemented() is reached only for actions that were connected.
    auto wire = [this](const char *name, std::function<void()> command) {
        QAction *a = Command(QString::fromLatin1(name));
        if (!a)
            return;
        connect(a, &QAction::triggered, this, [command] { command(); });
        Implemented(a);
    };
    wire("Index1", [this] { ShowHelpIndex(); });
    wire("sb_help", [this] { ShowHelpIndex(); });
    wire("m_tips", [this] { ShowTipOfTheDay(this); });
    wire("About1", [this] {
        Tf_aboutBR2 about(this);
        about.exec();
    });
    wire("Nastavenprosted1", [this] { ShowSettingsDialog(); });
    wire("sb_options", [this] { ShowSettingsDialog(); });
    // The visibility is set once, from the settings as they are when the windows are connected.
    if (QAction *experts = Command(QStringLiteral("m_ExpertsOnly")))
        experts->setVisible(GlobalSettings().ExpertsOnly);
    wire("m_ExpertsOnly", [this] {
        Tf_ExportsOnlyConfig dialog(this);
        dialog.exec();
    });
    wire("Zobrazitgalerii1", [this] { ShowGallery(); });
    wire("sb_tree", [this] {
        OnActiveWindow([this](tf_design &w) {
            ::ShowModelExplorer(this, *w.Model());
            // The explorer is modal and edits the model directly, so both views are rebuilt once
            // it has closed, whether or not anything changed.
            w.RebuildDiagram();
            w.RebuildTree();
        });
    });
    m_designHost->OnShowGallery = [this] { ShowGallery(); };
    m_designHost->OnRefreshGallery = [this] {
        // With no gallery open there is nothing to refresh, and none is created for it.
        if (Tf_galer *gallery = GalleryWindow())
            gallery->FillItems();
    };
}

// The table is shared and the AddToVersionManager entry captures this window, so the entries must
// be removed with false before the window is destroyed.
void Tf_mdimain::InstallSideEntries(bool install)
{
    TDialogEntries &entries = dialogEntries();
    if (!install) {
        entries.ShowToDoList = nullptr;
        entries.ShowModelExplorer = nullptr;
        entries.AddToVersionManager = nullptr;
        entries.ShowService = nullptr;
        entries.ShowLastReport = nullptr;
        entries.HasLastReport = nullptr;
        entries.ShowHelp = nullptr;
        return;
    }
    entries.ShowToDoList = [](QWidget *parent, TModel &model, qint32 objectId, int kind) {
        ::ShowToDoList(parent, model, objectId, kind);
    };
    entries.ShowModelExplorer = [](QWidget *parent, TModel &model) { ::ShowModelExplorer(parent, model); };
    entries.AddToVersionManager = [this](tf_design &window) { CreateVersionProjectFromModel(window); };
    entries.ShowService = [](QWidget *parent, TModel &model) { ShowServiceDialog(parent, model); };
    entries.ShowLastReport = [](QWidget *parent, TModel &model) {
        // An empty report opens no viewer; HasLastReport tests the same condition, so a caller can
        // know beforehand.
        if (!model.LastReport.isEmpty())
            ShowStringsInViewer(parent, QStringLiteral("Poslední report"), model.LastReport);
    };
    entries.HasLastReport = [](const TModel &model) { return !model.LastReport.isEmpty(); };
    // Only while the help pages are there: a Help button without them is off.
    entries.ShowHelp = HelpAvailable() ? std::function<void(int)>([](int context) { ShowHelpContext(context); })
                                       : std::function<void(int)>();
}
