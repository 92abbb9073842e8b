#include "mdi.h"

#include "designbinding.h"
#include "editorbinding.h"
#include "mdi_rules.h"
#include "shell/history.h"
#include "shell/settingskey.h"
#include "gallerywindow.h"
#include "helpwindow.h"
#include "splash.h"
#include "tipoftheday.h"

#include "diagram/diagram_settings.h"
#include "diagram/diagram_source.h"
#include "diagram/ui/graphcontext2.h"
#include "diagram/ui/design.h"
#include "document/model.h"
#include "scripting/ScriptHost.h"
#include "scripting/ScriptMacroRunner.h"
#include "scripting/ScriptVariables.h"
#include "scripting/TemplateRunner.h"
#include "model/errors.h"
#include "model/prompt.h"

#include "automation_host.h"
#include "scripting/ui/ExecuteScriptDialog.h"
#include "scripting/ui/RunScript.h"
#include "datamodul.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <algorithm>

namespace {

const QString kToolbarKey = QStringLiteral("Desktop/tb");
const QString kToolbarValue = QStringLiteral("State");
// Bumped when the toolbars change so much that an old layout cannot apply.
constexpr int kToolbarLayoutVersion = 1;

// One step of the deferred start-up: a failure is shown and the next step
// still runs.
template <typename Step>
void guarded(Step step)
{
    try {
        step();
    } catch (const ESilentAbort &) {
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
    } catch (const std::exception &e) {
        ShowErrorMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace

// "Add in" as the scripts' menu manager fills it: an item per entry, the
// menu shown while it has any.
class TAddInMenu : public IAddInMenu
{
public:
    explicit TAddInMenu(QMenu *menu) : m_menu(menu) {}

    int AddItem(const QString &caption, std::function<void()> click) override
    {
        QAction *a = m_menu->addAction(caption);
        const int handle = ++m_lastHandle;
        m_items.insert(handle, a);
        QObject::connect(a, &QAction::triggered, m_menu, [click = std::move(click)] {
            // A failing script has its message shown; the menu stays.
            guarded(click);
        });
        return handle;
    }
    void RemoveItem(int handle) override { delete m_items.take(handle); }
    void SetVisible(bool visible) override { m_menu->menuAction()->setVisible(visible); }

private:
    QMenu *m_menu;
    QHash<int, QAction *> m_items;
    int m_lastHandle = 0;
};

Tf_mdimain::Tf_mdimain(Options options, QWidget *parent)
    : QMainWindow(parent), m_automationStart(options.automationStart), m_arguments(options.arguments)
{
    setObjectName(QStringLiteral("f_mdimain"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_mdi);
    // Panel 0 is the status bar's message area, where the commands' hints
    // appear as status tips; panel 1 names the active model's database.
    m_databasePanel = new QLabel(this);
    m_databasePanel->setFixedWidth(200);
    statusBar()->addPermanentWidget(m_databasePanel);
    CreateCommands();
    CreateTrayIcon();
    FormCreate(std::move(options.services));
}

void Tf_mdimain::FormCreate(TGlobalServices services)
{
    // 1. The tray menu's caption and the tray icon's hint.
    m_trayMenu->actions().constFirst()->setText(QStringLiteral("Brindle"));
    m_tray->setToolTip(QStringLiteral("Brindle"));
    // 2. The form placements of the editors' dialog base come with the
    //    object editors.
    // 3.-5. The splash (the help binding comes with the help pages).
    if (IsSplashEnabled()) {
        m_splash = new Tf_splash();
        m_splash->LoadPicture(QStringLiteral("splash1.bmp"));
        m_splash->show();
        m_splash->PaintNow();
    }
    // 6. Settings, definition files, printer setup and page metrics.
    TGlobal &g = CreateGlobalSettings(std::move(services));
    // The models and their windows read the settings through these.
    m_documentSettings = std::make_unique<TShellDocumentSettings>(g);
    setDocumentSettings(m_documentSettings.get());
    m_designHost = std::make_unique<TShellDesignHost>(g);
    setDesignHost(m_designHost.get());
    // Script templates and the generator's script macros run through the
    // script host.
    m_scriptHost = std::make_unique<TShellScriptHost>(g);
    m_scriptHost->WindowContext = [this](TModel *model) -> tgraphcontext2 * {
        for (QMdiSubWindow *child : m_mdi->subWindowList())
            if (auto *w = qobject_cast<tf_design *>(child); w && w->Model() == model)
                return w->Context();
        return nullptr;
    };
    setScriptHost(m_scriptHost.get());
    // What scripts open (file choices, questions, the script-call dialog).
    static TScriptDialogsUi scriptWindows;
    setScriptDialogs(&scriptWindows);
    SetScriptHighlighterHook([](QsciScintilla *editor, bool vbScript) {
        if (TDataModule1 *data = TDataModule1::Instance())
            vbScript ? data->ApplyVBScriptHighlighter(editor) : data->ApplyJScriptHighlighter(editor);
    });
    InstallScriptMacroRunner();
    // The object editors open on the diagram's double clicks.
    m_editors = std::make_unique<TShellEditors>(g);
    ApplyPageSize(g);
    DiagramSettings().PageVisible = g.PageVisible;
    // 7.-8.
    setWindowTitle(QStringLiteral("Brindle 2"));
    g.HelpFile = g.GetExeDirectory() + QStringLiteral("help/");
    // 9. The recent files, which build the "Otevřít opět" submenu.
    m_recentFiles = std::make_unique<THistoryStringList>(g.MaxRecentMenu);
    m_recentFiles->SetOwnerCallback([this](THistoryStringList &list, const QString &name, int position) {
        AddRecentMenuItem(list, name, position);
    });
    g.RecentFiles = m_recentFiles.get();
    m_recentFiles->LoadFromRegistry(*g.OpenConfigKey());
    // 10. Active-form changes; hints reach the status bar as status tips.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *child) {
        if (child)
            TameChildShortcuts(child);
        ActiveFormChanged();
    });
    // The wheel reaches the drawing area before its scroll box takes it.
    qApp->installEventFilter(this);
    // 11.
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, &Tf_mdimain::Timer1Timer);
    m_timer1.start();
    // 12. The diagram cursors come with the diagram editor.
    // 13. The tray icon only for a start by an automation client.
    if (m_automationStart && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
    // 14.
    RestoreToolbarLayout();
    // 15. "Add in" goes to the scripts' menu manager, which shows it once
    //     a script adds an entry.
    m_addInMenu = std::make_unique<TAddInMenu>(m_plugins);
    m_scriptHost->MenuManager()->SetParentItem(m_addInMenu.get());
    // An entry whose template is not there says so instead of doing
    // nothing.
    m_scriptHost->MenuManager()->OnRun = [](const QString &templateName, const QString &procedure) {
        if (RunTemplateScript(templateName, procedure, nullptr))
            return;
        for (const QString &code : {scriptHost().DefaultLanguage(), QStringLiteral("csy"), QStringLiteral("---")})
            if (FindRunTemplate(templateName, code, nullptr))
                return; // found, and the user declined its run
        userPrompt().showMessage(QStringLiteral("Šablona %1 neexistuje").arg(templateName), IUserPrompt::Error);
    };
    // 16.
    if (m_splash)
        m_splash->StartCloseTimer();
    ConnectModelCommands();
    ConnectDesignCommands();
    ConnectSideWindows();
    InstallDialogEntries(true);
    InstallSideEntries(true);
    // F1 shows the help of the focused window (the main window's own: 5).
    qApp->installEventFilter(new THelpKeyFilter(5, this));
    UpdateCommandStates();
    // The automation service on the session bus (a child of this window).
    new TMainWindowAutomation(*this, m_automationStart);
}

void Tf_mdimain::ApplyPageSize(const TGlobal &g)
{
    if (g.PrinterParams) {
        DiagramSettings().PageWidth = g.PrinterParams->PageWidth;
        DiagramSettings().PageHeight = g.PrinterParams->PageHeight;
    }
}

Tf_mdimain::~Tf_mdimain()
{
    // FormDestroy
    m_timer1.stop();
    qApp->removeEventFilter(this);
    disconnect(m_mdi, nullptr, this, nullptr);
    // The model windows go before the settings their models read.
    for (QMdiSubWindow *child : m_mdi->subWindowList())
        delete child;
    ActiveModel = nullptr;
    InstallDialogEntries(false);
    InstallSideEntries(false);
    if (m_designHost) {
        m_designHost->OnShowGallery = nullptr;
        m_designHost->OnRefreshGallery = nullptr;
    }
    CloseHelpWindow();
    if (m_scriptHost)
        m_scriptHost->MenuManager()->SetParentItem(nullptr);
    m_editors.reset();
    setDesignHost(nullptr);
    setScriptHost(nullptr);
    setScriptDialogs(nullptr);
    SetScriptHighlighterHook({});
    setDocumentSettings(nullptr);
    if (TGlobal *g = GlobalSettingsIfAny(); g && g->RecentFiles == m_recentFiles.get())
        g->RecentFiles = nullptr;
    m_recentFiles.reset();
    SaveToolbarLayout();
}

QList<QToolBar *> Tf_mdimain::Toolbars() const
{
    QList<QToolBar *> out;
    for (const auto &item : m_toolbarItems)
        out << item.second;
    return out;
}

void Tf_mdimain::Timer1Timer()
{
    if (!m_startupDone) {
        // Set first: the steps below may run dialogs and process events, so
        // further ticks arrive while they run.
        m_startupDone = true;
        QStringList restored;
        TGlobal &g = GlobalSettings();
        // Each in a guard of its own: without tips there is no window.
        if (g.TipOfTheDay)
            guarded([this] { ShowTipOfTheDay(this); });
        if (g.GalleryVisible && !m_automationStart)
            guarded([this] { CreateGalleryWindow(true); });
        if (g.DefinitionsFailed) {
            // The definitions could not be read (the user has been told):
            // the settings dialog, where the definitions file is chosen, and
            // then the end of the run.
            guarded([this] { ShowSettingsDialog(); });
            TerminateApplication();
        } else {
            if (g.SaveDesktop)
                guarded([&] { RestoreDesktop(restored); });
            guarded([&] { RunCommandLine(restored); });
            // The templates bound to the application-start event, with no
            // model; each failure has been shown by the runner.
            if (g.StartEventEnabled)
                guarded([&] { RunEventTemplates(1, nullptr); });
        }
    }
    UpdateCommandStates();
}

tf_design *Tf_mdimain::ActiveModelWindow() const
{
    // The current child also while the application is not the active one.
    return qobject_cast<tf_design *>(m_mdi->currentSubWindow());
}

bool Tf_mdimain::CommandWorks(QAction *action) const
{
    // A submenu with no work of its own works as soon as one of its items
    // does: a disabled parent would hide items that work.
    if (QMenu *menu = action->menu(); menu && !m_implemented.contains(action)) {
        const QList<QAction *> items = menu->actions();
        return std::any_of(items.cbegin(), items.cend(), [this](QAction *item) {
            return !item->isSeparator() && CommandWorks(item);
        });
    }
    const auto available = m_availability.constFind(action);
    return m_implemented.contains(action) && (available == m_availability.cend() || (*available)());
}

void Tf_mdimain::UpdateCommandStates()
{
    tf_design *w = ActiveModelWindow();
    TModel *model = w ? w->Model() : nullptr;
    if (w) {
        SyncToolButtons(w);
        w->OnViewChanged = [this](tf_design *sender) { DesignNotify(sender); };
    }
    ActiveModel = model;
    const bool er = w && w->DiagramMode() == 0;
    const bool dfd = w && w->DiagramMode() == 1;
    const bool multi = w && w->GetSelectedCount() > 1;
    for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it) {
        QAction *action = it.key();
        const bool works = CommandWorks(action);
        bool enabled = false;
        switch (it.value()) {
        case Rule::Always:
            enabled = works;
            break;
        case Rule::Model:
            enabled = w && works;
            break;
        case Rule::ModelEr:
            enabled = er && works;
            break;
        case Rule::ModelDfd:
            enabled = dfd && works;
            break;
        case Rule::Save:
            // Saving needs the model's database definition: a model without
            // one could not be read back.
            enabled = w && model->Definition && works;
            break;
        case Rule::Align:
            enabled = multi && works;
            break;
        case Rule::Paste:
        case Rule::CutCopy:
            enabled = er && works;
            break;
        }
        if (action->isEnabled() != enabled)
            action->setEnabled(enabled);
    }
    if (w) {
        m_updatingControls = true;
        m_zoom->setValue(w->Zoom());
        if (QAction *a = Command(w->DiagramMode() == 0 ? QStringLiteral("sb_erd") : QStringLiteral("sb_dfd")))
            a->setChecked(true);
        if (QAction *a = Command(w->DiagramMode() == 0 ? QStringLiteral("ERD1") : QStringLiteral("DFD1")))
            a->setChecked(true);
        ShowViewOptions(*w);
        m_updatingControls = false;
    } else {
        m_submodels->setCurrentIndex(-1);
        m_databasePanel->clear();
    }
    for (const auto &[item, bar] : m_toolbarItems)
        item->setChecked(bar->isVisible());
}

void Tf_mdimain::ShowViewOptions(const tf_design &w)
{
    // The depth items are radio items: ticking one clears the others.
    const char *depths[] = {"Entity1", "Primrnkle1", "Vechnykle1", "Atributy1"};
    const int depth = qBound(0, w.DisplayDepth(), 3);
    if (QAction *a = Command(QString::fromLatin1(depths[depth])))
        a->setChecked(true);
    const TDiagramViewOptions &view = w.Context()->View();
    const std::pair<const char *, bool> ticks[] = {
        {"sb_v_fyz", w.PhysicalView()},
        {"Fyzickpohled1", w.PhysicalView()},
        {"sb_v_ind", view.ShowIndexNames},
        {"Zobrazitindexy1", view.ShowIndexNames},
        {"sb_v_tree", w.TreeVisible()},
        {"m_tree", w.TreeVisible()},
        {"Pmry1", view.StraightLines},
        {"Stnovn1", w.Shadows()},
        {"Zarovnvatdosloupc2", view.AlignInColumns},
        {"m_ShowDomains", view.UserDataTypes},
        {"Zobrazitnzvyrelac1", view.ShowRelationNames},
        {"Plnnzvyrol1", w.FullRoleNames()},
        {"Barevnrozlienatribut1", view.ColoredAttributes},
    };
    for (const auto &[name, on] : ticks) {
        if (QAction *a = Command(QString::fromLatin1(name)); a && a->isChecked() != on)
            a->setChecked(on);
    }
}

void Tf_mdimain::UpdateViewControls()
{
    tf_design *w = ActiveModelWindow();
    if (!w) {
        m_databasePanel->clear();
        return;
    }
    m_updatingControls = true;
    m_depth->setCurrentIndex(qBound(0, w->DisplayDepth(), 3));
    m_updatingControls = false;
    m_databasePanel->setText(w->GetDatabaseName());
    FillSubmodelCombo(w);
}

void Tf_mdimain::ActiveFormChanged()
{
    MergeWindowMenus();
    UpdateCommandStates();
    UpdateViewControls();
}

void Tf_mdimain::MergeWindowMenus()
{
    for (const QPointer<QAction> &a : std::as_const(m_mergedMenus))
        if (a)
            menuBar()->removeAction(a);
    m_mergedMenus.clear();
    tf_design *w = ActiveModelWindow();
    if (!w)
        return;
    for (QMenu *menu : w->MainMenus()) {
        menuBar()->insertAction(m_plugins->menuAction(), menu->menuAction());
        m_mergedMenus << menu->menuAction();
    }
}

void Tf_mdimain::TerminateApplication()
{
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool Tf_mdimain::CloseQuery()
{
    // 1. The version-manager windows are asked first; the first refusal
    //    stops the shutdown there.
    if (!CloseVersionManagers())
        return false;
    // 2.1 The desktop record of the model windows still open.
    if (GlobalSettings().SaveDesktop)
        guarded([this] { SaveDesktop(); });
    // 2.2 Every child is asked, also after a refusal.
    bool allAgreed = true;
    // Not the gallery window: it goes with the main window without closing,
    // so that it opens again at the next start.
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *child : children) {
        if (child != m_gallery && !child->close())
            allAgreed = false;
    }
    QCoreApplication::processEvents();
    return allAgreed;
}

void Tf_mdimain::closeEvent(QCloseEvent *event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // FormClose: the recent files.
    if (!m_recentFiles->SaveToRegistry(*GlobalSettings().OpenConfigKey()))
        qWarning("The recent files could not be written to the settings");
    // Values changed without a save of the settings (the experts-only
    // dialog) are saved now.
    if (TGlobal &g = GlobalSettings(); g.SettingsUnsaved && g.SaveSettings(false))
        g.SettingsUnsaved = false;
    // The gallery window's view style is kept; it opens again at the next
    // start, as it was open at the end.
    if (Tf_galer *gallery = GalleryWindow())
        gallery->SaveViewStyle();
    if (m_tray)
        m_tray->hide();
    event->accept();
}

void Tf_mdimain::RestoreToolbarLayout()
{
    const TSettingsKey key(TSettingsKey::User, kToolbarKey);
    const QString state = key.ReadString(QString(), kToolbarValue, QString());
    if (!state.isEmpty())
        restoreState(QByteArray::fromBase64(state.toLatin1()), kToolbarLayoutVersion);
}

void Tf_mdimain::SaveToolbarLayout()
{
    TSettingsKey key(TSettingsKey::User, kToolbarKey);
    key.WriteString(QString(), kToolbarValue, QString::fromLatin1(saveState(kToolbarLayoutVersion).toBase64()));
    if (!key.Flush())
        qWarning("The toolbar layout could not be written to the settings");
}

void Tf_mdimain::CreateTrayIcon()
{
    m_trayMenu = new QMenu(this);
    QAction *caption = m_trayMenu->addAction(QString());
    caption->setEnabled(false);
    m_trayMenu->addSeparator();
    connect(m_trayMenu->addAction(QStringLiteral("&Show")), &QAction::triggered, this, &QWidget::show);
    connect(m_trayMenu->addAction(QStringLiteral("&Hide")), &QAction::triggered, this, &QWidget::hide);
    m_tray = new QSystemTrayIcon(ProgramIcon(), this);
    m_tray->setContextMenu(m_trayMenu);
}
