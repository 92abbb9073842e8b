// The main window's menus and toolbars.  Every command exists with its name,
// caption, hint and enabled rule; the commands whose work belongs to a later
// part of the program (model windows, dialogs, help) stay disabled until it
// arrives.

#include "mdi.h"

#include "generation/ui/database_pages.h"

#include "mdi_rules.h"
#include "qtprinter.h"
#include "shell/printersetup.h"
#include "splash.h"

#include "diagram/diagram_settings.h"
#include "diagram/ui/design.h"
#include "diagram/ui/dialog_entries.h"
#include "scripting/ui/ReportDialogs.h"
#include "editors/editor_env.h"
#include "shell/glob.h"
#include "scripting/ui/Verification.h"
#include "connections/ui/reveng_dialog.h"
#include "wizards/ui/wizards_ui.h"

#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

namespace {

// A hint as the status bar shows it (the tooltip keeps its line break).
QString oneLine(const QString &hint)
{
    QString s = hint;
    // The space that replaces the break can meet one already in the hint; simplified() then folds
    // the run. "Zarovnat \r\nnahoru" becomes "Zarovnat  nahoru" with two spaces here and "Zarovnat
    // nahoru" on return.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return s.simplified();
}

// Unlike oneLine this turns only the line ending into a plain newline, so "Vlastnosti\r\nmodelu"
// stays a tooltip of two lines. Other spacing in the hint is left as it is.
QString tooltip(const QString &hint)
{
    QString s = hint;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

} // namespace

// Base of the menu items and, through AddButton, of the toolbar buttons. It only creates and
// registers the action: connecting the work and calling Implemented or ImplementedWhile is left to
// the caller, and the returned pointer allows chained calls such as setCheckable(true).
QAction *Tf_mdimain::AddCommand(QWidget *container, const char *name, const QString &text, Rule rule,
                                const QKeySequence &key)
{
    // The main window is the parent and so the owner; the menu or toolbar in `container` merely
    // shows the action.
    auto *action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    container->addAction(action);
    // The object name is the key here and for Command(), so names must be unique across menus and
    // toolbars. A second insert under the same name would replace the first action in the table,
    // though both would stay visible and keep their rules.
    m_commands.insert(action->objectName(), action);
    m_rules.insert(action, rule);
    return action;
}

// Only records the action; it neither connects nor enables anything. Call it next to the connect,
// so that the list and the real connections stay in step.
void Tf_mdimain::Implemented(QAction *action)
{
    m_implemented << action;
}

// The predicate is stored, not evaluated, because the dialog table can be filled or emptied after
// the menus are built. It therefore must capture values that outlive this call, never references
// to locals of the caller.
void Tf_mdimain::ImplementedWhile(QAction *action, std::function<bool()> available)
{
    m_implemented << action;
    m_availability.insert(action, std::move(available));
}

// Makes a toolbar together with its checkable show/hide item. Neither is placed yet:
// CreateToolbars later docks the bar with addToolBar and puts the item into "Panely nástrojů". The
// item goes into m_commands under `menuItem` but gets no entry in m_rules.
QToolBar *Tf_mdimain::AddToolbar(const char *name, const QString &caption, const char *menuItem)
{
    auto *bar = new QToolBar(caption, this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setIconSize(QSize(20, 20));
    auto *item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(menuItem));
    item->setCheckable(true);
    item->setChecked(true);
    // triggered comes from the user's click and not from setChecked, so correcting the tick inside
    // the handler cannot start it again. The tick is read back from the bar, which shows what
    // really happened rather than what was asked.
    connect(item, &QAction::triggered, bar, [bar, item](bool on) {
        bar->setVisible(on);
        item->setChecked(bar->isVisible());
    });
    // The opposite direction: a bar hidden or shown by other means, such as its own context menu
    // or a restored layout, updates the tick too.
    connect(bar, &QToolBar::visibilityChanged, item, [item, bar] { item->setChecked(bar->isVisible()); });
    m_commands.insert(item->objectName(), item);
    m_toolbarItems.append({item, bar});
    return bar;
}

// The hint serves three places: on one line as the action's text and status tip, with its line
// break as the tooltip. Without the explicit tooltip Qt would derive one from the text and the
// break would be lost.
QAction *Tf_mdimain::AddButton(QToolBar *bar, const char *name, const QString &hint, Rule rule)
{
    QAction *action = AddCommand(bar, name, oneLine(hint), rule);
    action->setToolTip(tooltip(hint));
    action->setStatusTip(oneLine(hint));
    // The picture is chosen by the object name, so renaming a button also changes which glyph is
    // looked up.
    action->setIcon(ButtonGlyph(action->objectName()));
    return action;
}

// The MDI area must exist before this runs, because the window menu connects its items to m_mdi.
// The calls below also fix the order of the menus in the menu bar.
void Tf_mdimain::CreateCommands()
{
    setWindowIcon(ProgramIcon());
    QMenuBar *bar = menuBar();
    CreateFileMenu(bar->addMenu(QStringLiteral("Soubory")));
    CreateViewMenu(bar->addMenu(QStringLiteral("Zobrazit")));
    m_plugins = bar->addMenu(QStringLiteral("Add in"));
    m_plugins->menuAction()->setObjectName(QStringLiteral("m_plugins"));
    m_plugins->menuAction()->setVisible(false);
    m_window = bar->addMenu(QStringLiteral("Okna"));
    CreateWindowMenu(m_window);
    QMenu *help = bar->addMenu(QStringLiteral("Help"));
    AddCommand(help, "Index1", QStringLiteral("Index"), Rule::Always);
    help->addSeparator();
    AddCommand(help, "m_tips", QStringLiteral("Tipy"), Rule::Always);
    help->addSeparator();
    AddCommand(help, "About1", QStringLiteral("About"), Rule::Always);
    // Must follow CreateViewMenu, which makes the "Panely nástrojů" submenu that the toolbars'
    // show/hide items are added to.
    CreateToolbars();
}

void Tf_mdimain::CreateFileMenu(QMenu *menu)
{
    QAction *open = AddCommand(menu, "Open1", QStringLiteral("Otevřít"), Rule::Always, QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &Tf_mdimain::OpenCommand);
    Implemented(open);
    m_openAgain = menu->addMenu(QStringLiteral("Otevřít opět"));
    m_openAgain->menuAction()->setObjectName(QStringLiteral("m_OpenAgain"));
    // A submenu does not pass through AddCommand, so its menu action is put into the command table
    // by hand. No rule is registered for it.
    m_commands.insert(QStringLiteral("m_OpenAgain"), m_openAgain->menuAction());
    AddCommand(menu, "New1", QStringLiteral("Nový model"), Rule::Always, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddCommand(menu, "m_Save", QStringLiteral("Uložit"), Rule::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(menu, "m_SaveAs", QStringLiteral("Uložit jako ..."), Rule::Save);
    AddCommand(menu, "m_export", QStringLiteral("Export"), Rule::Save);
    AddCommand(menu, "m_prevod", QStringLiteral("Převod na jinou databázi"), Rule::Save);
    AddCommand(menu, "Close1", QStringLiteral("Uzavřít"), Rule::Model, QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu *rev = menu->addMenu(QStringLiteral("Reverse engineering"));
    QAction *universal =
        AddCommand(rev, "Univerzlnreverseengineering1", QStringLiteral("Univerzální reverse engineering"), Rule::Always);
    connect(universal, &QAction::triggered, this, [this] {
        // The aliases live in the user part of the program's settings.
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("mallow"), QStringLiteral("brindle2"));
        // Without this, a key absent from the user's file would be looked up in the system-wide
        // and organization-wide settings as well.
        settings.setFallbacksEnabled(false);
        // `settings` is local to the handler, so the pointer passed here is valid only until this
        // call returns.
        ShowReverseEngineering(this, &settings);
    });
    Implemented(universal);
    // The per-database wizards: each opens its form over the main window.
    auto wizard = [this](QWidget *container, const char *name, const QString &text, void (*show)(QWidget *)) {
        // `container` is either the "Reverse engineering" menu or its submenu of older databases.
        // The `show` function pointer is captured by value, since the helper's parameters are gone
        // by the time the item is clicked.
        QAction *a = AddCommand(container, name, text, Rule::Always);
        connect(a, &QAction::triggered, this, [this, show] { show(this); });
        Implemented(a);
    };
    wizard(rev, "m_RevAdo", QStringLiteral("Nepodporované databáze"), ShowRevAdo);
    rev->addSeparator();
    QMenu *older = rev->addMenu(QStringLiteral("Starší databáze"));
    wizard(older, "Interbasepesnativnpipojen1", QStringLiteral("Interbase přes nativní připojení"), ShowRevNatInterb);
    wizard(older, "InterbasepesBDE1", QStringLiteral("Interbase přes BDE"), ShowRevBdeInterb);
    wizard(older, "MSSQLpesnativnpipojen1", QStringLiteral("MS SQL přes nativní připojení"), ShowRevNatMSSQL);
    wizard(older, "m_ReMSSQLAdo", QStringLiteral("MS SQL přes ADO"), ShowRevAdoMSSQL);
    wizard(older, "MSSQLpesODBC1", QStringLiteral("MS SQL přes ODBC"), ShowRevOdbcMSSQL);
    wizard(older, "Paradox1", QStringLiteral("Paradox"), ShowRevParadox);
    menu->addSeparator();

    QAction *print = AddCommand(menu, "Print1", QStringLiteral("Tisk"), Rule::Model, QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &Tf_mdimain::PrintCommand);
    Implemented(print);
    QAction *setup = AddCommand(menu, "Printsetup1", QStringLiteral("Nastavení tiskárny"), Rule::Always);
    connect(setup, &QAction::triggered, this, &Tf_mdimain::PrinterSetupCommand);
    Implemented(setup);
    QAction *html = AddCommand(menu, "HTMLreport1", QStringLiteral("HTML report"), Rule::Model);
    connect(html, &QAction::triggered, this, [this] { ShowHtmlReportDialog(this); });
    Implemented(html);
    QAction *rtf = AddCommand(menu, "RTFreport1", QStringLiteral("RTF report"), Rule::Model);
    connect(rtf, &QAction::triggered, this, [this] { ShowRtfReportDialog(this); });
    Implemented(rtf);
    QAction *exportGraph = AddCommand(menu, "m_ExportGraph", QStringLiteral("Export do grafiky"), Rule::Model);
    // OnActiveWindow does nothing when no model window is active, so the lambda can take a
    // reference. BitmapDir is read at the click, not when the menu is built, and so reflects the
    // current settings; the second argument opens the settings store only when ExportImages calls
    // it.
    connect(exportGraph, &QAction::triggered, this, [this] {
        OnActiveWindow([](tf_design &w) {
            w.ExportImages(GlobalSettings().BitmapDir, [] { return editorEnvironment().OpenSettings(); });
        });
    });
    Implemented(exportGraph);
    menu->addSeparator();
    AddCommand(menu, "Nastavenprosted1", QStringLiteral("Nastavení prostředí"), Rule::Always);
    QAction *enabled = AddCommand(menu, "m_EnabledDatabases", QStringLiteral("Povolené databáze"), Rule::Always);
    connect(enabled, &QAction::triggered, this, [this] { ShowEnabledDatabases(this); });
    Implemented(enabled);
    QAction *maps = AddCommand(menu, "m_ConversionMaps", QStringLiteral("Nastavení převodu mezi databázemi"), Rule::Always);
    connect(maps, &QAction::triggered, this, [this] { ShowConversionMapDialog(this); });
    Implemented(maps);
    // Expert mode only (shown once the settings are read).
    AddCommand(menu, "m_ExpertsOnly", QStringLiteral("Experts only"), Rule::Always)->setVisible(false);
    menu->addSeparator();
    QAction *exit = AddCommand(menu, "Exit1", QStringLiteral("Konec programu"), Rule::Always);
    // Leaves through close() instead of quitting the application, so closeEvent still runs and can
    // keep the window open.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    Implemented(exit);
}

// Builds the items with their captions, rules and check marks; none of them is connected or marked
// as implemented here. The tick items get their state from the active window, so no initial tick
// is set.
void Tf_mdimain::CreateViewMenu(QMenu *menu)
{
    AddCommand(menu, "Barva1", QStringLiteral("Barva"), Rule::Model);
    AddCommand(menu, "Font1", QStringLiteral("Font"), Rule::Model);
    menu->addSeparator();
    QMenu *kind = menu->addMenu(QStringLiteral("Typ modelu"));
    kind->menuAction()->setObjectName(QStringLiteral("Typmodelu2"));
    m_commands.insert(QStringLiteral("Typmodelu2"), kind->menuAction());
    // The rule sits on the submenu's own action as well as on its items, so the whole submenu can
    // be switched with the model windows.
    m_rules.insert(kind->menuAction(), Rule::Model);
    // An action group is exclusive by default: ticking ERD clears DFD and the other way round.
    auto *kinds = new QActionGroup(this);
    for (QAction *a : {AddCommand(kind, "ERD1", QStringLiteral("ERD"), Rule::Model),
                       AddCommand(kind, "DFD1", QStringLiteral("DFD"), Rule::Model)}) {
        a->setCheckable(true);
        kinds->addAction(a);
    }
    menu->addSeparator();
    const std::pair<const char *, const char16_t *> toggles[] = {
        {"m_tree", u"Přehledový strom"},
        {"Pmry1", u"Přímé čáry"},
        {"Stnovn1", u"Stínování"},
        {"Fyzickpohled1", u"Fyzický pohled"},
        {"Zobrazitindexy1", u"Zobrazit indexy"},
        {"Zobrazitnzvyrelac1", u"Zobrazit názvy relací"},
        {"Plnnzvyrol1", u"Plné názvy rolí"},
        {"Zarovnvatdosloupc2", u"Zarovnávat do sloupců"},
        {"Barevnrozlienatribut1", u"Barevné rozlišení atributů"},
        {"m_ShowDomains", u"Slovníkové typy"},
    };
    // These ten are independent switches, hence no action group. The names are the keys other code
    // uses to find them; only the captions can be changed freely.
    for (const auto &[name, caption] : toggles)
        AddCommand(menu, name, QString::fromUtf16(caption), Rule::Model)->setCheckable(true);
    QMenu *depth = menu->addMenu(QStringLiteral("Hloubka zobrazení"));
    depth->menuAction()->setObjectName(QStringLiteral("Hloubkazobrazen1"));
    m_commands.insert(QStringLiteral("Hloubkazobrazen1"), depth->menuAction());
    m_rules.insert(depth->menuAction(), Rule::Model);
    // One depth at a time. The four levels stand in the same order as the entries of the m_depth
    // combo box in CreateToolbars; keep the two in step when adding a level.
    auto *depths = new QActionGroup(this);
    const std::pair<const char *, const char16_t *> levels[] = {
        {"Entity1", u"Entity"}, {"Primrnkle1", u"Primární klíče"}, {"Vechnykle1", u"Všechny klíče"}, {"Atributy1", u"Atributy"}};
    for (const auto &[name, caption] : levels) {
        QAction *a = AddCommand(depth, name, QString::fromUtf16(caption), Rule::Model);
        a->setCheckable(true);
        depths->addAction(a);
    }
    menu->addSeparator();
    // "Panely nástrojů" is filled when the toolbars are created.
    QMenu *bars = menu->addMenu(QStringLiteral("Panely nástrojů"));
    // CreateToolbars finds this menu by its object name, so the text here and the one in its
    // findChild call must stay the same.
    bars->setObjectName(QStringLiteral("PanelyNastroju"));
    menu->addSeparator();
    AddCommand(menu, "Zobrazitgalerii1", QStringLiteral("Zobrazit galerii"), Rule::Always, QKeySequence(Qt::Key_F11));
}

// The fixed part of the menu. The list of open children below it is not built here but by
// FillWindowMenu each time the menu opens.
void Tf_mdimain::CreateWindowMenu(QMenu *menu)
{
    QAction *tile = AddCommand(menu, "Tile1", QStringLiteral("Dlaždice"), Rule::Model);
    connect(tile, &QAction::triggered, m_mdi, &QMdiArea::tileSubWindows);
    QAction *cascade = AddCommand(menu, "Cascade1", QStringLiteral("Kaskada"), Rule::Model);
    connect(cascade, &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    QAction *arrange = AddCommand(menu, "Arangeicons1", QStringLiteral("Srovnej ikony"), Rule::Model);
    // Only minimized children are moved, all in one row in order of creation. With widths 160, 160
    // and 200 they start at x = 0, 160 and 320; in a viewport 600 high a child 30 high gets y =
    // 570.
    connect(arrange, &QAction::triggered, m_mdi, [this] {
        // Minimized children line up along the bottom edge.
        int x = 0;
        for (QMdiSubWindow *w : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
            if (w->isMinimized()) {
                w->move(x, m_mdi->viewport()->height() - w->height());
                x += w->width();
            }
        }
    });
    menu->addSeparator();
    QAction *minimize = AddCommand(menu, "Minimizeall1", QStringLiteral("Minimalizuj vše"), Rule::Model);
    connect(minimize, &QAction::triggered, m_mdi, [this] {
        // subWindowList returns a copy, so the changes of activation during the loop do not
        // disturb it. The newest child is minimized first and the oldest last.
        const QList<QMdiSubWindow *> list = m_mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            (*it)->showMinimized();
    });
    QAction *closeAll = AddCommand(menu, "Closeall1", QStringLiteral("Zavři vše"), Rule::Model);
    connect(closeAll, &QAction::triggered, m_mdi, [this] {
        // The list is a copy, so children that go away while it is walked do not upset the
        // iteration. Each child is asked by its own close(); one that refuses stays open and the
        // loop still goes on to the others.
        const QList<QMdiSubWindow *> list = m_mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            (*it)->close();
    });
    for (QAction *a : {tile, cascade, arrange, minimize, closeAll})
        Implemented(a);
    connect(menu, &QMenu::aboutToShow, this, &Tf_mdimain::FillWindowMenu);
}

// Rebuilds the variable part each time the menu is about to open, so titles, the tick and the set
// of windows are current without tracking each change. With two children it adds a separator and
// two items, and the next opening removes those three before adding new ones.
void Tf_mdimain::FillWindowMenu()
{
    // The fixed items, then one item per child window.
    const QList<QAction *> items = m_window->actions();
    // Deleting a QAction also takes it out of the menu, which is why the loop walks the copy in
    // `items`. The property marks what this method added; the fixed commands lack it and survive.
    for (QAction *a : items) {
        if (a->property("windowListItem").toBool())
            delete a;
    }
    const QList<QMdiSubWindow *> children = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (!children.isEmpty()) {
        // The separator carries the mark too, otherwise one more would pile up at every opening.
        // With no child open there is no separator at all.
        m_window->addSeparator()->setProperty("windowListItem", true);
    }
    for (QMdiSubWindow *child : children) {
        QAction *a = m_window->addAction(child->windowTitle());
        a->setProperty("windowListItem", true);
        a->setCheckable(true);
        // At most one item is ticked. When no child is active, activeSubWindow() is null and
        // matches none of them.
        a->setChecked(child == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, m_mdi, [this, child] { m_mdi->setActiveSubWindow(child); });
    }
}

void Tf_mdimain::CreateToolbars()
{
    // Used at the very end, where the show/hide items are looked up by the names given to
    // AddToolbar. A new bar needs its item name in that list as well, or it gets no entry in the
    // menu.
    QMenu *bars = findChild<QMenu *>(QStringLiteral("PanelyNastroju"));

    QToolBar *tb1 = AddToolbar("tb1", QStringLiteral("Soubory"), "Soubory1");
    AddButton(tb1, "sb_new", QStringLiteral("Nový model"), Rule::Always);
    QAction *open = AddButton(tb1, "sb_open", QStringLiteral("Otevřít model"), Rule::Always);
    connect(open, &QAction::triggered, this, &Tf_mdimain::OpenCommand);
    Implemented(open);
    AddButton(tb1, "sb_save", QStringLiteral("Uložit model"), Rule::Save);
    QAction *printButton = AddButton(tb1, "sb_print", QStringLiteral("Tisk"), Rule::Model);
    connect(printButton, &QAction::triggered, this, &Tf_mdimain::PrintCommand);
    Implemented(printButton);
    AddButton(tb1, "sb_options", QStringLiteral("Nastavení\r\nprostředí"), Rule::Always);
    AddButton(tb1, "sb_tree", QStringLiteral("Explorer"), Rule::Model);
    QAction *check = AddButton(tb1, "sb_check", QStringLiteral("Kontrola modelu"), Rule::Model);
    connect(check, &QAction::triggered, this, [this] { ShowVerificationDialog(this); });
    Implemented(check);
    AddButton(tb1, "sb_gener", QStringLiteral("Generování skriptu"), Rule::Model);
    QAction *properties = AddButton(tb1, "sb_razitko_edit", QStringLiteral("Vlastnosti\r\nmodelu"), Rule::Model);
    // The window and its model are checked again at the click, because the enabled state of the
    // button may lag behind the windows. The editor changes the model in place, so the diagram has
    // to be drawn anew afterwards.
    connect(properties, &QAction::triggered, this, [this] {
        tf_design *window = ActiveModelWindow();
        if (!window || !window->Model())
            return;
        diagramEditors().EditTitleBlock(*window->Model());
        window->RefreshDiagram();
    });
    Implemented(properties);
    QAction *recent = AddButton(tb1, "sb_RecentMenu", QStringLiteral("Otevřít opět"), Rule::Always);
    m_recentDropDown = new QMenu(this);
    m_recentDropDown->setObjectName(QStringLiteral("pm_RecentFiles"));
    // The menu must be set on the action; the QToolButton that the bar made for it then offers the
    // menu by itself. The entries are filled in only when it is about to open.
    recent->setMenu(m_recentDropDown);
    connect(m_recentDropDown, &QMenu::aboutToShow, this, &Tf_mdimain::FillRecentDropDown);
    // With InstantPopup a click opens the menu at once instead of triggering the action. That is
    // why the action has no triggered handler, yet is marked as implemented below.
    if (auto *button = qobject_cast<QToolButton *>(tb1->widgetForAction(recent)))
        button->setPopupMode(QToolButton::InstantPopup);
    Implemented(recent);
    AddButton(tb1, "sb_dictionary", QStringLiteral("Uživatelské datové typy"), Rule::Model);

    QToolBar *tb2 = AddToolbar("tb2", QStringLiteral("Konec a help"), "Konec1");
    QAction *end = AddButton(tb2, "sb_end", QStringLiteral("Konec programu"), Rule::Always);
    connect(end, &QAction::triggered, this, &QWidget::close);
    Implemented(end);
    AddButton(tb2, "sb_help", QStringLiteral("Help"), Rule::Always);

    QToolBar *tb3 = AddToolbar("tb3", QStringLiteral("Edit"), "Edit1");
    AddButton(tb3, "sb_cut", QStringLiteral("Vyjmout"), Rule::CutCopy);
    AddButton(tb3, "sb_copy", QStringLiteral("Kopírovat"), Rule::CutCopy);
    AddButton(tb3, "sb_paste", QStringLiteral("Vložit"), Rule::Paste);

    QToolBar *tb4 = AddToolbar("tb4", QStringLiteral("Barvy a fonty"), "Barvyafonty1");
    AddButton(tb4, "sb_font", QStringLiteral("Fonty"), Rule::Model);
    AddButton(tb4, "sb_color", QStringLiteral("Nastaveni barev"), Rule::Model);
    AddButton(tb4, "sb_v_tree", QStringLiteral("Přehledový strom"), Rule::Model)->setCheckable(true);
    QAction *zoomButton = AddButton(tb4, "RxSpeedButton1", QStringLiteral("% velikosti"), Rule::Model);
    m_zoomMenu = new QMenu(this);
    m_zoomMenu->setObjectName(QStringLiteral("pm_zoom"));
    zoomButton->setMenu(m_zoomMenu);
    if (auto *button = qobject_cast<QToolButton *>(tb4->widgetForAction(zoomButton)))
        button->setPopupMode(QToolButton::InstantPopup);
    AddButton(tb4, "sb_AutoLayout", QStringLiteral("Autolayout"), Rule::Model);
    m_zoom = new QSpinBox(this);
    m_zoom->setObjectName(QStringLiteral("sp_zoom"));
    // The same limits and step as the values in FillZoomMenu; change them together, since setValue
    // would clamp a menu value outside this range.
    m_zoom->setRange(10, 140);
    m_zoom->setSingleStep(10);
    m_zoom->setValue(100);
    m_zoom->setSuffix(QStringLiteral(" %"));
    m_zoom->setToolTip(QStringLiteral("% velikosti"));
    if (auto *edit = m_zoom->findChild<QLineEdit *>())
        edit->setReadOnly(true); // the arrows and the drop-down set it
    // addWidget wraps the spin box in an action. Registering that action with a name and a rule
    // lets the control be found and switched like any button, although it did not come through
    // AddCommand.
    QAction *zoomSpin = tb4->addWidget(m_zoom);
    zoomSpin->setObjectName(QStringLiteral("sp_zoom"));
    m_commands.insert(zoomSpin->objectName(), zoomSpin);
    m_rules.insert(zoomSpin, Rule::Model);
    // Needs both m_zoomMenu and m_zoom, so it cannot move above their creation.
    FillZoomMenu();

    QToolBar *tb5 = AddToolbar("tb5", QStringLiteral("Submodely"), "Submodely1");
    // This bar, like tb7, holds a combo box and can be docked only at the top or bottom, where
    // toolbars run horizontally.
    tb5->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    AddButton(tb5, "sb_submodels", QStringLiteral("Editace\r\nsubmodelů"), Rule::ModelEr);
    AddButton(tb5, "sb_CompVer", QStringLiteral("Porovnání verzí"), Rule::ModelEr);
    AddButton(tb5, "sb_trig", QStringLiteral("Textové objekty"), Rule::ModelEr);
    // The users and roles of the active window's model.
    for (const auto &[name, caption, users] : {std::tuple{"sb_UserRole", "Uživatelské role", false},
                                               std::tuple{"sb_user", "Uživatelé", true}}) {
        QAction *a = AddButton(tb5, name, QString::fromUtf8(caption), Rule::ModelEr);
        // `users = users` copies the loop's structured binding into the lambda; the loop variable
        // no longer exists when the button is clicked. It selects the dialog: false edits the
        // roles, true the users.
        connect(a, &QAction::triggered, this, [this, users = users] {
            tf_design *window = ActiveModelWindow();
            // The entry is fetched from the table at each click rather than remembered, as it may
            // have been installed or removed since. An empty std::function must not be called,
            // hence the test of `open` below.
            const auto &open = users ? dialogEntries().EditUsers : dialogEntries().EditUserRoles;
            if (window && window->Model() && open)
                open(this, *window->Model());
        });
        // Tests the same table entry the click would use, so the button counts as working exactly
        // while its dialog is installed.
        ImplementedWhile(a, [users = users] {
            return bool(users ? dialogEntries().EditUsers : dialogEntries().EditUserRoles);
        });
    }
    AddButton(tb5, "sb_todo", QStringLiteral("To-Do list"), Rule::ModelEr);
    AddButton(tb5, "sb_templates", QStringLiteral("Editace šablon"), Rule::ModelEr);
    m_submodels = new QComboBox(this);
    m_submodels->setObjectName(QStringLiteral("cb1"));
    m_submodels->setToolTip(QStringLiteral("Submodely"));
    m_submodels->setMaxVisibleItems(15);
    m_submodels->setMinimumContentsLength(16);
    // Handled like the zoom box: the action returned by addWidget stands for the combo box in
    // m_commands and m_rules. Widget and action share the object name "cb1" and are told apart by
    // type.
    QAction *submodels = tb5->addWidget(m_submodels);
    submodels->setObjectName(QStringLiteral("cb1"));
    m_commands.insert(submodels->objectName(), submodels);
    m_rules.insert(submodels, Rule::ModelEr);

    QToolBar *tb6 = AddToolbar("tb6", QStringLiteral("Objekty ERD"), "Objekty1");
    // Exclusive group of the ERD tools: choosing "Entita" releases "Ukazovátko". The DFD tools
    // below have a group and a pointer button of their own, so the two sets never release each
    // other.
    auto *erTools = new QActionGroup(this);
    const std::pair<const char *, const char16_t *> erButtons[] = {
        {"sb_nic", u"Ukazovátko"},
        {"sb_entita", u"Entita"},
        {"sb_relaceID", u"Identifikační\r\nrelace"},
        {"sb_relaceNID", u"Neidentifikační\r\nrelace"},
        {"sb_relaceM2N", u"Relace M:N"},
        {"sb_freetext", u"Poznámka"},
        {"sb_razitko", u"Razítko"},
        {"sb_RelaceInfo", u"Informativní\r\nrelace"},
        {"sb_SelfRelace", u"Self relace"},
    };
    for (const auto &[name, hint] : erButtons) {
        QAction *a = AddButton(tb6, name, QString::fromUtf16(hint), Rule::ModelEr);
        a->setCheckable(true);
        erTools->addAction(a);
    }

    QToolBar *tb7 = AddToolbar("tb7", QStringLiteral("Způsob zobrazení"), "Zpsobzobrazen1");
    tb7->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    AddButton(tb7, "sb_v_fyz", QStringLiteral("Fyzický\r\npohled"), Rule::ModelEr)->setCheckable(true);
    AddButton(tb7, "sb_v_ind", QStringLiteral("Zobrazit\r\nindexy"), Rule::ModelEr)->setCheckable(true);
    m_depth = new QComboBox(this);
    m_depth->setObjectName(QStringLiteral("cb_DruhPohledu"));
    m_depth->setToolTip(QStringLiteral("Hloubka zobrazení"));
    // The visible texts differ slightly from the depth submenu ("Klíče" here, "Všechny klíče"
    // there), but the order of the four levels is the same.
    m_depth->addItems({QStringLiteral("Entity"), QStringLiteral("Primární klíče"), QStringLiteral("Klíče"),
                       QStringLiteral("Atributy")});
    QAction *depth = tb7->addWidget(m_depth);
    depth->setObjectName(QStringLiteral("cb_DruhPohledu"));
    m_commands.insert(depth->objectName(), depth);
    m_rules.insert(depth, Rule::ModelEr);

    QToolBar *tb8 = AddToolbar("tb8", QStringLiteral("Zarovnání"), "Zarovnn1");
    // The digits in the names do not follow the position: the buttons stand as up, down, left,
    // right with the numbers 1, 4, 2, 3. Go by the name, not the place, when connecting them.
    AddButton(tb8, "sb_align1", QStringLiteral("Zarovnat \r\nnahoru"), Rule::Align);
    AddButton(tb8, "sb_align4", QStringLiteral("Zarovnat \r\ndolů"), Rule::Align);
    AddButton(tb8, "sb_align2", QStringLiteral("Zarovnat \r\ndoleva"), Rule::Align);
    AddButton(tb8, "sb_align3", QStringLiteral("Zarovnat \r\ndoprava"), Rule::Align);

    QToolBar *tb9 = AddToolbar("tb9", QStringLiteral("Typ modelu"), "Typmodelu1");
    // Separate from the ERD/DFD group of the view menu. Each group is exclusive only within
    // itself, so a click here does not move the tick in the menu; whoever handles the change must
    // set both.
    auto *kinds = new QActionGroup(this);
    for (QAction *a : {AddButton(tb9, "sb_dfd", QStringLiteral("Diagram datových toků"), Rule::Model),
                       AddButton(tb9, "sb_erd", QStringLiteral("Entitně relační diagram"), Rule::Model)}) {
        a->setCheckable(true);
        kinds->addAction(a);
    }

    QToolBar *tb10 = AddToolbar("tb10", QStringLiteral("Objekty DFD"), "ObjektyDFD");
    auto *dfdTools = new QActionGroup(this);
    const std::pair<const char *, const char16_t *> dfdButtons[] = {
        {"sb_proces", u"Proces"}, {"sb_datastor", u"Data store"}, {"sb_extern", u"Terminátor"},
        {"sb_dataflow", u"Datový tok"}, {"sb_nic2", u"Ukazovátko"}};
    for (const auto &[name, hint] : dfdButtons) {
        QAction *a = AddButton(tb10, name, QString::fromUtf16(hint), Rule::ModelDfd);
        a->setCheckable(true);
        dfdTools->addAction(a);
    }

    QToolBar *tb11 = AddToolbar("tb11", QStringLiteral("Reporty"), "m_Reporty");
    QAction *htmlButton = AddButton(tb11, "sb_html", QStringLiteral("HTML report"), Rule::Model);
    connect(htmlButton, &QAction::triggered, this, [this] { ShowHtmlReportDialog(this); });
    Implemented(htmlButton);
    QAction *rtfButton = AddButton(tb11, "sb_rtf", QStringLiteral("RTF report"), Rule::Model);
    connect(rtfButton, &QAction::triggered, this, [this] { ShowRtfReportDialog(this); });
    Implemented(rtfButton);

    // Two rows at the top until the user arranges them (the saved layout
    // then restores theirs): files and views above, diagram tools below.
    for (QToolBar *t : {tb1, tb2, tb3, tb4, tb11})
        addToolBar(Qt::TopToolBarArea, t);
    // Ends the first row; the next bar added to the top area, tb9, starts the second. The order in
    // the two lists is the order on screen.
    addToolBarBreak(Qt::TopToolBarArea);
    for (QToolBar *t : {tb9, tb6, tb10, tb7, tb5, tb8})
        addToolBar(Qt::TopToolBarArea, t);

    // "Panely nástrojů" lists the toolbars in its own order.
    for (const char *item : {"Soubory1", "Zarovnn1", "Edit1", "Barvyafonty1", "Zpsobzobrazen1", "Konec1",
                             "Objekty1", "Submodely1", "ObjektyDFD", "Typmodelu1", "m_Reporty"})
        bars->addAction(m_commands.value(QString::fromLatin1(item)));
}

// Fills the drop-down with the fourteen values 140, 130, ... 10. All items share one exclusive
// group, parented to the main window.
void Tf_mdimain::FillZoomMenu()
{
    auto *group = new QActionGroup(this);
    for (int value = 140; value >= 10; value -= 10) {
        // The width of 3 pads shorter numbers with spaces on the left, so 90 becomes " 90" and
        // lines up under 140.
        QAction *a = m_zoomMenu->addAction(QStringLiteral("%1").arg(value, 3));
        // The name is N followed by ten times the value plus one: 140 gives N1401, 100 gives N1001
        // and 10 gives N101. These items are not entered in m_commands.
        a->setObjectName(QStringLiteral("N%1").arg(value * 10 + 1));
        a->setCheckable(true);
        a->setData(value);
        group->addAction(a);
        // The item only sets the spin box, so a choice from the menu takes the same path as the
        // arrows. Choosing the value already set emits no valueChanged.
        connect(a, &QAction::triggered, m_zoom, [this, value] { m_zoom->setValue(value); });
    }
    connect(m_zoomMenu, &QMenu::aboutToShow, this, [this] {
        // Integer division rounds down to the tens, so a zoom of 125 ticks the item 120. As the
        // spin box stays within 10 to 140, there is always one matching item.
        const int tick = m_zoom->value() / 10 * 10;
        for (QAction *a : m_zoomMenu->actions())
            a->setChecked(a->data().toInt() == tick);
    });
}

void Tf_mdimain::PrinterSetupCommand()
{
    TGlobal &g = GlobalSettings();
    // Null when the settings hold no printer or one of another kind; the command then ends without
    // a dialog.
    auto *printer = dynamic_cast<TQtPrinterAccess *>(g.Printer());
    if (!printer)
        return;
    QPrintDialog dialog(printer->Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Nastavení tiskárny"));
    // setOptions replaces the dialog's default options, leaving just the page size choice. Nothing
    // is printed here: the dialog only stores the choices in the shared QPrinter.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Reached only after the user accepted; a cancelled dialog leaves the saved settings and the
    // diagrams as they were.
    ApplyPrinterSetup();
}

void Tf_mdimain::PrintCommand()
{
    tf_design *window = ActiveModelWindow();
    if (!window)
        return;
    TGlobal &g = GlobalSettings();
    // Both a missing access object and one of another type end as a null `printer`, the same case
    // as an invalid printer below.
    auto *access = dynamic_cast<TQtPrinterAccess *>(g.Printer());
    QPrinter *printer = access ? access->Printer() : nullptr;
    // Without a usable printer the dialog prints into PDF files.
    if (printer && !printer->isValid())
        printer = nullptr;
    // The callback ignores the QPrinter it is given, because ApplyPrinterSetup reads the printer
    // held in the global settings.
    window->ShowPrintDialog(printer, g.PrintColor, [this](QPrinter &) { ApplyPrinterSetup(); });
    // Brings the commands up to date at once instead of at the next tick of Timer1.
    UpdateCommandStates();
}

// The order matters: printer to settings, settings to disk, then the page size, and last the open
// windows, which would otherwise lay out their pages with the old size.
void Tf_mdimain::ApplyPrinterSetup()
{
    TGlobal &g = GlobalSettings();
    if (!g.PrinterParams)
        return;
    g.PrinterParams->ReadFromPrinter(g.Printer());
    // A failed write is only logged. The new values are already in memory, so the diagrams still
    // follow them for the rest of this run.
    if (!g.SavePrinterSetup())
        qWarning("The printer choice could not be written to the settings");
    // The page size reaches the diagrams: every open window lays out its
    // pages again, and windows opened later start with it.
    ApplyPageSize(g);
    // The area also holds children that are not model windows, such as the gallery; the cast gives
    // null for those and they are skipped.
    for (QMdiSubWindow *child : m_mdi->subWindowList()) {
        if (auto *window = qobject_cast<tf_design *>(child))
            window->ApplyPageMetrics();
    }
}
