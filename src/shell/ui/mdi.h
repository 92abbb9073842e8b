#pragma once
// Tf_mdimain: the main window, the one MDI frame in which the model windows
// live.  Its creation is the first half of the start-up (settings, recent
// files, toolbar layout), the first tick of Timer1 the second half (desktop,
// command line); every tick refreshes the commands' states.  Closing it asks
// the child windows, writes the desktop record and the recent files, and
// its destruction writes the toolbar layout.

#include "shell/glob.h"
#include "wheelroute.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QSpinBox;
class QSystemTrayIcon;
class QToolBar;
class QToolButton;
class QWheelEvent;
class THistoryStringList;
class TAddInMenu;
class Tf_splash;
class Tf_galer;
class Tf_galerChild;
class Tf_verze;
class Tf_verzeChild;
class tf_design;
class TShellDesignHost;
class TShellDocumentSettings;
class TShellScriptHost;
class TShellEditors;

// An MDI child that the desktop record reopens at the next start: the file
// of its model, or empty when it is not recorded (a model never saved, a
// version shown by the version manager).
class IDesktopWindow
{
public:
    virtual ~IDesktopWindow() = default;
    virtual QString DesktopFileName() const = 0;
};

class Tf_mdimain : public QMainWindow
{
    Q_OBJECT
public:
    struct Options
    {
        bool automationStart = false;
        QStringList arguments; // the command line without the program name
        TGlobalServices services;
    };

    explicit Tf_mdimain(Options options, QWidget *parent = nullptr);
    ~Tf_mdimain() override;

    // Opening files: every road ends here.  Returns the window opened, or
    // the model window of the file when it is open already (brought to the
    // front).
    QMdiSubWindow *OpenFile(const QString &fileName);
    // The model window showing the file (the same file by any path), if any.
    QMdiSubWindow *OpenWindowOfFile(const QString &fileName) const;
    // OpenFile, then the child that was active before comes to the front again.
    QMdiSubWindow *OpenFileKeepActive(const QString &fileName);
    // Reopens the recorded windows; adds each recorded file name to `names`.
    void RestoreDesktop(QStringList &names);
    void SaveDesktop();

    // The recent-files list's owner notification.
    void AddRecentMenuItem(THistoryStringList &list, const QString &fileName, int position);
    void RecentFileClick(QAction *item);
    void OpenRecentMenuItem(QAction *item);

    // One tick of Timer1: the deferred start-up on the first, then the state refresh.
    void Timer1Timer();
    void UpdateCommandStates();
    void UpdateViewControls();
    void ActiveFormChanged();
    // Shows the active model window's own menus in the menu bar.
    void MergeWindowMenus();

    bool StartupDone() const { return m_startupDone; }
    QMdiArea *MdiArea() const { return m_mdi; }
    THistoryStringList &RecentFiles() const { return *m_recentFiles; }
    // A command (menu item or toolbar control) by its name, e.g. "Open1".
    QAction *Command(const QString &name) const { return m_commands.value(name); }
    QList<QToolBar *> Toolbars() const;
    QMenu *RecentMenu() const { return m_openAgain; }
    QSystemTrayIcon *TrayIcon() const { return m_tray; }
    // "Add in": hidden until the plug-in menu manager adds an entry.
    QMenu *PluginsMenu() const { return m_plugins; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // The mouse wheel over the active model window's drawing area.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The shutdown's questions: false keeps the window open.
    bool CloseQuery();
    // Opens a model file in a new model window; none when it could not be
    // read (the user has been told).
    virtual QMdiSubWindow *OpenModelWindow(const QString &fileName);
    // Prints every page of the window's diagram without the print dialog
    // (the "/P" command line).
    virtual void PrintModelWindow(tf_design *window);
    // "Tisk": the print dialog on the active model window.
    void PrintCommand();
    // Ends the run after a failed start.
    virtual void TerminateApplication();

public:
    // The active child when it is a model window.
    tf_design *ActiveModelWindow() const;
    // "Nový model": a new model for a target database (0 asks).
    tf_design *NewModel(qint32 databaseId = 0);
    // After the printer setup was confirmed: the printer's page into the
    // settings and the diagrams of every open model window.
    void ApplyPrinterSetup();
    // A model window's notification of a changed tool, view, zoom or submodel.
    void DesignNotify(tf_design *sender);
    void SyncToolButtons(tf_design *window);

    // ---- the windows beside the model windows
    // The gallery window to the front, created when there is none.
    void ShowGallery();
    // keepActive: the window that was active stays in front (the start-up
    // opens the gallery beside what the user works on).
    Tf_galerChild *CreateGalleryWindow(bool keepActive = false);
    bool GalleryOpen() const { return m_gallery != nullptr; }
    Tf_galer *GalleryWindow() const;
    // A new version-manager window, shown.
    Tf_verze *ShowVersionManager();
    // "Vložit model do správce verzí": a new project whose first version
    // is the window's model.
    void CreateVersionProjectFromModel(tf_design &window);
    // "Nastavení prostředí": the settings dialog, then the active model
    // window drawn again.
    virtual void ShowSettingsDialog();
    // The help index ("Index", the toolbar's Help).
    void ShowHelpIndex();

private:
    enum class Rule;
    void FormCreate(TGlobalServices services);
    void CreateCommands();         // the menus and toolbars
    void CreateFileMenu(QMenu *menu);
    void CreateViewMenu(QMenu *menu);
    void CreateWindowMenu(QMenu *menu);
    void CreateToolbars();
    void CreateTrayIcon();
    QAction *AddCommand(QWidget *container, const char *name, const QString &text, Rule rule,
                        const QKeySequence &key = {});
    QToolBar *AddToolbar(const char *name, const QString &caption, const char *menuItem);
    QAction *AddButton(QToolBar *bar, const char *name, const QString &hint, Rule rule);
    void Implemented(QAction *action);
    // A command that works while `available` says its dialog is installed
    // (a dialog-table entry); off otherwise, never a silent no-op.
    void ImplementedWhile(QAction *action, std::function<bool()> available);
    // Whether the command's work exists (and is available now), whatever
    // the state of the windows.
    bool CommandWorks(QAction *action) const;
    void OpenCommand();
    void PrinterSetupCommand();
    static void ApplyPageSize(const TGlobal &g);
    void FillWindowMenu();
    void FillRecentDropDown();
    void FillZoomMenu();
    void RunCommandLine(const QStringList &restored);
    void RestoreToolbarLayout();
    void SaveToolbarLayout();
    void ConnectModelCommands();
    // The commands on the active diagram window (mdi_design.cpp).
    void ConnectDesignCommands();
    // Fills the dialog table's model dialogs, or empties them.
    void InstallDialogEntries(bool install);
    // Runs `command` on the active model window, when there is one.
    void OnActiveWindow(const std::function<void(tf_design &)> &command);
    void FillSubmodelCombo(tf_design *window);
    // The depth items and the view-option ticks from the window.
    void ShowViewOptions(const tf_design &w);
    void ToolButtonClicked(QAction *button, int tool);
    bool RouteWheel(QWidget *target, QWheelEvent *event);
    // A new child fills the MDI area as the window before it did, and
    // takes the program's icon.
    struct TChildPlacement
    {
        bool first = true;      // no child was open
        bool maximized = false; // the active child was maximized
    };
    TChildPlacement CurrentPlacement() const;
    void PlaceNewChild(QMdiSubWindow *child, TChildPlacement before);
    // The child's own close shortcut would clash with "Uzavřít" (Ctrl+W).
    void TameChildShortcuts(QMdiSubWindow *child);

    QMdiArea *m_mdi = nullptr;
    QLabel *m_databasePanel = nullptr; // status panel 1
    QTimer m_timer1;
    bool m_startupDone = false;
    bool m_automationStart = false;
    QStringList m_arguments;
    std::unique_ptr<THistoryStringList> m_recentFiles;
    QHash<QString, QAction *> m_commands;
    QHash<QAction *, Rule> m_rules;
    QList<QAction *> m_implemented; // "always" commands that work already
    QHash<QAction *, std::function<bool()>> m_availability;
    QList<QPair<QAction *, QToolBar *>> m_toolbarItems; // "Panely nástrojů"
    QMenu *m_openAgain = nullptr;
    QMenu *m_window = nullptr;
    QMenu *m_recentDropDown = nullptr;
    QMenu *m_zoomMenu = nullptr;
    QMenu *m_plugins = nullptr;
    // The active model window's own menus, shown in the menu bar while it is
    // active.
    QList<QPointer<QAction>> m_mergedMenus;
    QSpinBox *m_zoom = nullptr;
    QComboBox *m_submodels = nullptr;
    QComboBox *m_depth = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QPointer<Tf_splash> m_splash;
    std::unique_ptr<TShellDocumentSettings> m_documentSettings;
    std::unique_ptr<TShellDesignHost> m_designHost;
    std::unique_ptr<TShellScriptHost> m_scriptHost;
    std::unique_ptr<TShellEditors> m_editors;
    QHash<int, QList<QAction *>> m_toolButtons; // tool code: its buttons
    bool m_updatingControls = false;
    TWheelRouter m_wheel;
    QObject *m_markFrame = nullptr; // paints the frame of a sticky tool's button
    std::unique_ptr<TAddInMenu> m_addInMenu; // "Add in" as the script menu manager sees it
    QPointer<QMdiSubWindow> m_gallery; // a Tf_galerChild
    // The windows beside the model windows (mdi_side.cpp).
    void ConnectSideWindows();
    void InstallSideEntries(bool install);
    // The version managers are asked first at the end; false: one refused.
    bool CloseVersionManagers();
};
