// The main window on the offscreen platform: creation, the first tick with
// the command line and the desktop, the failed start, the recent files, and
// the shutdown with what it writes.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/history.h"
#include "shell/settingskey.h"
#include "shell/ui/mdi.h"
#include "shell/ui/splash.h"

#include "diagram/ui/design.h"
#include "document/DefinitionStore.h"
#include "document/model.h"

#include "model/errors.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// A stand-in for a model window: it records being asked to close.
class FakeModelWindow : public QWidget, public IDesktopWindow
{
public:
    // Whether the window refuses is settled here and does not change later. The log may be null,
    // otherwise it must outlive the window's last close.
    FakeModelWindow(QString file, QStringList *log, bool refuse) : m_file(std::move(file)), m_log(log), m_refuse(refuse) {}
    QString DesktopFileName() const override { return m_file; }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Logged before the answer, so a window that refuses is in the log as well.
        if (m_log)
            *m_log << QStringLiteral("asked ") + m_file;
        // An ignored event makes the close fail, and the subwindow around this widget then stays
        // open too.
        if (m_refuse)
            e->ignore();
        else
            e->accept();
    }

private:
    QString m_file;
    QStringList *m_log;
    bool m_refuse;
};

// The real main window with its outward steps replaced: ending the program, printing and the
// settings dialog are only recorded, so a test can check them and go on.
class TestMain : public Tf_mdimain
{
public:
    using Tf_mdimain::Tf_mdimain;
    // False leaves the opening to the real code, so a broken file really fails; true puts a
    // FakeModelWindow in place of any file, whatever it contains.
    bool opensWindows = false;
    bool terminated = false;
    QStringList closeLog;
    // Looked up when a window is opened, so a file has to be added before its OpenFile.
    QStringList refusing;
    QStringList requests; // every file that reached OpenModelWindow
    QStringList printed;  // the model windows printed without the dialog

    QMdiSubWindow *OpenModelWindow(const QString &file) override
    {
        // Recorded before anything can fail, so the list shows what was attempted and not what
        // opened.
        requests << file;
        if (!opensWindows)
            return Tf_mdimain::OpenModelWindow(file);
        auto *w = new FakeModelWindow(file, &closeLog, refusing.contains(file));
        QMdiSubWindow *sub = MdiArea()->addSubWindow(w);
        // The tests recognise a window by this title.
        sub->setWindowTitle(file);
        sub->show();
        return sub;
    }

    int settingsShown = 0; // the settings dialog was asked for
    void ShowSettingsDialog() override { ++settingsShown; }

protected:
    void TerminateApplication() override { terminated = true; }
    void PrintModelWindow(tf_design *window) override { printed << window->GetModelFileName(); }
};

class RecordingStore : public IDefinitionStore
{
public:
    explicit RecordingStore(bool fail) : m_fail(fail) {}
    void LoadSystemDefinitions(const QString &) override
    {
        // The only step of the store that can fail. The failed-start test looks for this very text
        // in the prompt.
        if (m_fail)
            throw EBrindleError(QStringLiteral("Poškozený definiční soubor"));
    }
    void AppendTemplateSet(const QString &) override {}
    void LoadUserDefinitions(const QString &) override {}
    void ResolveConversionMaps() override {}

private:
    bool m_fail;
};

class MainWindow : public ::testing::Test
{
protected:
    // Written before a test makes its window, because the splash is decided while the window is
    // being created.
    void SetUp() override { box.writeData(QStringLiteral("Config.ini"), "[System]\nSplash=0\n"); }
    // Runs before the members are destroyed, so the global settings are let go while the sandbox
    // is still there.
    void TearDown() override { FreeGlobalSettings(); }

    // The store is moved into the options, which own it from then on; without one the services
    // hold a null pointer.
    Tf_mdimain::Options options(QStringList args = {}, std::unique_ptr<IDefinitionStore> store = nullptr)
    {
        Tf_mdimain::Options o;
        o.arguments = std::move(args);
        o.services.definitions = std::move(store);
        return o;
    }
    // A file that is not a model: opening it fails.
    QString file(const QString &name)
    {
        const QString path = box.root() + QStringLiteral("/models/") + name;
        SettingsSandbox::write(path, "model");
        return path;
    }
    // An empty model file for a database of the shipped definitions, which
    // the run then loads.
    QString modelFile(const QString &name)
    {
        QFile shipped(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        // The definitions must be in the data folder before the window is created, so call this
        // helper first.
        box.writeData(QStringLiteral("Brindle.TS2"), shipped.readAll());
        const QString path = box.root() + QStringLiteral("/models/") + name;
        // The folder is made here because saving the model comes straight after and nothing
        // earlier in this helper creates it.
        QDir().mkpath(box.root() + QStringLiteral("/models"));
        TModel model;
        model.DATABASEID = 500;
        EXPECT_TRUE(model.SaveModelToFile(path));
        return path;
    }
    // Goes with modelFile(), which puts the definitions in place for this store to load.
    Tf_mdimain::Options optionsWithDefinitions(QStringList args)
    {
        return options(std::move(args), std::make_unique<TDefinitionStore>());
    }

    SettingsSandbox box;
    ScriptedPrompt prompt;
};

// Leaves out separators, so a menu can be compared with a plain list of names.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions) {
        if (!a->isSeparator())
            out << a->text();
    }
    return out;
}

// Work that was only queued, such as the removal of closed subwindows, gets done here. Each turn
// takes what is pending, for about 10 ms at most.
void spin(int times = 5)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST_F(MainWindow, OpensWithItsTitleMenusAndToolbars)
{
    TestMain w(options());
    w.show();
    // Called by hand, so the states checked below do not depend on a timer having fired.
    w.UpdateCommandStates();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Brindle 2"));
    QStringList menus;
    // A hidden menu is marked in its text, so one comparison covers names, order and visibility.
    for (QAction *a : w.menuBar()->actions())
        menus << a->text() + (a->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    EXPECT_EQ(menus, (QStringList{QStringLiteral("Soubory"), QStringLiteral("Zobrazit"), QStringLiteral("Add in (hidden)"),
                                  QStringLiteral("Okna"), QStringLiteral("Help")}));
    QStringList bars;
    for (QToolBar *t : w.Toolbars())
        bars << t->windowTitle();
    EXPECT_EQ(bars.size(), 11);
    EXPECT_TRUE(bars.contains(QStringLiteral("Objekty ERD")));
    EXPECT_TRUE(bars.contains(QStringLiteral("Konec a help")));
    EXPECT_EQ(w.Command(QStringLiteral("Open1"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(ActiveModel, nullptr);
    // Creating and showing the window is not yet the start: that is done by the first Timer1Timer.
    EXPECT_TRUE(w.StartupDone() == false);
}

TEST_F(MainWindow, WithoutAModelWindowOnlyTheCommandsThatWorkAreEnabled)
{
    TestMain w(options());
    w.show();
    w.UpdateCommandStates();
    const char *enabled[] = {"Open1", "m_OpenAgain", "Printsetup1", "Exit1", "sb_open", "sb_end", "sb_RecentMenu",
                             "Soubory1", "Typmodelu1", "New1", "sb_new", "Univerzlnreverseengineering1",
                             "m_EnabledDatabases", "m_ConversionMaps",
                             "Nastavenprosted1", "sb_options", "Index1", "sb_help", "m_tips", "About1",
                             "Zobrazitgalerii1",
                             // the per-database wizards
                             "m_RevAdo", "Interbasepesnativnpipojen1", "InterbasepesBDE1", "MSSQLpesnativnpipojen1",
                             "m_ReMSSQLAdo", "MSSQLpesODBC1", "Paradox1"};
    const char *disabled[] = {
        // they need a model window
        "Close1", "Print1", "m_Save", "m_SaveAs", "m_export", "HTMLreport1", "m_ExportGraph", "Tile1", "Closeall1",
        "Typmodelu2", "Barva1", "m_tree", "Atributy1", "sb_save", "sb_print", "sb_cut", "sb_paste", "sb_entita",
        "sb_nic2", "sb_align1", "sb_erd", "sp_zoom", "cb1", "cb_DruhPohledu", "sb_html", "RxSpeedButton1"};
    for (const char *name : enabled) {
        // A name the window does not know gives null. The assertion names it and stops before the
        // pointer is used.
        QAction *a = w.Command(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    // These must exist as well: a missing command is an error here, not a disabled one.
    for (const char *name : disabled) {
        QAction *a = w.Command(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
}

TEST_F(MainWindow, ToolbarItemsFollowTheToolbarsVisibility)
{
    TestMain w(options());
    w.show();
    QToolBar *align = nullptr;
    for (QToolBar *t : w.Toolbars()) {
        if (t->objectName() == QStringLiteral("tb8"))
            align = t;
    }
    ASSERT_NE(align, nullptr);
    w.UpdateCommandStates();
    QAction *item = w.Command(QStringLiteral("Zarovnn1"));
    EXPECT_TRUE(item->isChecked());
    // Through the item, the toolbar and the check mark change together, with no update in between.
    item->trigger();
    EXPECT_FALSE(align->isVisible());
    EXPECT_FALSE(item->isChecked());
    // Shown behind the item's back, the toolbar is ahead of the check mark until the next
    // UpdateCommandStates.
    align->show();
    w.UpdateCommandStates();
    EXPECT_TRUE(item->isChecked());
}

TEST_F(MainWindow, TheFirstTickRunsTheCommandLineOnce)
{
    // The blank and the accented letters have to come through the command line, the window title
    // and the recent files unchanged.
    const QString model = modelFile(QStringLiteral("Účetnictví 2.dm2"));
    box.writeUser("[config]\ndesktop\\GalleryVisible=0\n");
    // opensWindows stays false, so the file is loaded by the real OpenModelWindow, which needs the
    // definitions.
    TestMain w(optionsWithDefinitions({model}));
    // The constructor takes the arguments but opens nothing; that waits for the tick.
    EXPECT_TRUE(w.requests.isEmpty());
    w.Timer1Timer();
    EXPECT_TRUE(w.StartupDone());
    EXPECT_EQ(w.requests, QStringList{model});
    // A second tick must not open the file again.
    w.Timer1Timer();
    EXPECT_EQ(w.requests, QStringList{model});
    // The model window is open and its file heads the recent files.
    ASSERT_EQ(w.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.MdiArea()->subWindowList()[0]->windowTitle(), model);
    EXPECT_EQ(w.RecentFiles().Names(), QStringList{model});
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_F(MainWindow, WrongCommandLinesAreTold)
{
    const QString model = modelFile(QStringLiteral("a.dm2"));
    const QString missing = box.root() + QStringLiteral("/models/none.dm2");
    struct Case
    {
        QStringList args;
        QStringList messages;
        QStringList requests;
    };
    // In turn: an unknown switch, too many files, a file that is not there, a start with
    // -embedding that opens nothing and says nothing, and -P with a file, which is the one case
    // that reaches OpenModelWindow.
    const Case cases[] = {
        {{QStringLiteral("/x"), model}, {QStringLiteral("Špatné parametry")}, {}},
        {{model, model, model}, {QStringLiteral("Nesprávný počet parametrů")}, {}},
        {{missing}, {QStringLiteral("Soubor %1 neexistuje.").arg(missing)}, {}},
        {{QStringLiteral("-embedding")}, {}, {}},
        {{QStringLiteral("-P"), model}, {}, {model}},
    };
    for (const Case &c : cases) {
        // The prompt belongs to the fixture and would keep the messages of the case before, while
        // the requests start empty with each new window.
        prompt.messages.clear();
        TestMain w(optionsWithDefinitions(c.args));
        w.Timer1Timer();
        EXPECT_EQ(prompt.messages, c.messages) << qPrintable(c.args.join(QLatin1Char(' ')));
        EXPECT_EQ(w.requests, c.requests) << qPrintable(c.args.join(QLatin1Char(' ')));
        // "/P" opens the model directly, without the recent files.
        EXPECT_EQ(w.RecentFiles().Count(), 0);
    }
}

TEST_F(MainWindow, AFailedDefinitionLoadEndsTheRunWithoutTheCommandLine)
{
    // One recent file, to show below that the settings are read although the definitions fail.
    box.writeUser("[config]\nHistory\\1=/x/recent.dm2\n");
    const QString model = file(QStringLiteral("a.dm2"));
    struct Case
    {
        bool fileExists;
        const char *message;
    };
    // Two ways to fail: no definitions file at all, and a file the store throws on. Only the start
    // of the message is compared.
    for (const Case &c : {Case{false, "Nemůžu načíst definiční soubor "}, Case{true, "Poškozený definiční soubor"}}) {
        QFile::remove(box.dataDir() + QStringLiteral("/Brindle.TS2"));
        // The content plays no part, since RecordingStore never reads the file; it only has to
        // exist for the load to get as far as the store.
        if (c.fileExists)
            box.writeData(QStringLiteral("Brindle.TS2"), "broken");
        prompt.messages.clear();
        TestMain w(options({model}, std::make_unique<RecordingStore>(true)));
        // The window is whole: title, recent files, toolbars.
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Brindle 2"));
        EXPECT_EQ(w.RecentFiles().Count(), 1);
        EXPECT_EQ(w.Toolbars().size(), 11);
        // The failure is told while the window is being created, but the constructor still
        // finishes and ends nothing.
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(prompt.messages[0].startsWith(QString::fromUtf8(c.message))) << qPrintable(prompt.messages[0]);
        EXPECT_FALSE(w.terminated);
        // The tick brings the consequences: settings dialog, then the end. The file on the command
        // line is not tried, and the message is not repeated.
        w.Timer1Timer();
        // The settings dialog, where the definitions file is chosen, then the end.
        EXPECT_EQ(w.settingsShown, 1);
        EXPECT_TRUE(w.terminated);
        EXPECT_TRUE(w.requests.isEmpty());
        EXPECT_EQ(prompt.messages.size(), 1);
    }
}

TEST_F(MainWindow, TheRecentFilesMenuIsBuiltFromTheSettingsInOrder)
{
    // The entries stand out of order on purpose. They are taken by number, 1, 2, 3, and the limit
    // of three drops number 10; sorted as text, 10 would have come before 2.
    box.writeUser("[config]\ndesktop\\MaxRecentMenu=3\nHistory\\2=/m/b.dm2\nHistory\\1=/m/a.dm2\n"
                  "History\\10=/m/j.dm2\nHistory\\3=/m/c.dm2\n");
    TestMain w(options());
    EXPECT_EQ(w.RecentFiles().Names(),
              (QStringList{QStringLiteral("/m/a.dm2"), QStringLiteral("/m/b.dm2"), QStringLiteral("/m/c.dm2")}));
    EXPECT_EQ(texts(w.RecentMenu()->actions()), w.RecentFiles().Names());
}

TEST_F(MainWindow, AnOpenedFileGoesToTheTopOfTheRecentFilesAndAFailedOneDoesNot)
{
    const QString a = file(QStringLiteral("a.dm2")), b = file(QStringLiteral("b.dm2"));
    box.writeUser(QStringLiteral("[config]\nHistory\\1=%1\n").arg(a).toUtf8());
    TestMain w(options());
    w.opensWindows = true;
    // The file was not in the list, so it is put in front of the one from the settings.
    ASSERT_NE(w.OpenFile(b), nullptr);
    EXPECT_EQ(texts(w.RecentMenu()->actions()), (QStringList{b, a}));
    // a recent-files item opens its file, which moves to the top
    QAction *itemA = w.RecentMenu()->actions().at(1);
    // So far a was only a name in the list with no window. Opening it gives the second window
    // beside b and swaps the two entries.
    itemA->trigger();
    spin();
    EXPECT_EQ(texts(w.RecentMenu()->actions()), (QStringList{a, b}));
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 2);
    // From here the real code opens files, and c holds no model: the result is null and the list
    // stays as it was.
    w.opensWindows = false;
    const QString c = file(QStringLiteral("c.dm2"));
    EXPECT_EQ(w.OpenFile(c), nullptr);
    EXPECT_EQ(texts(w.RecentMenu()->actions()), (QStringList{a, b}));
}

TEST_F(MainWindow, AProjectFileOpensTheVersionManagerAndNotAModel)
{
    // Not a project inside: the version manager says so, closes, and the
    // name is not recorded.
    const QString broken = file(QStringLiteral("plan.Dp2"));
    // A longer ending is not a project file, so this one must go the way of a model.
    const QString notProject = file(QStringLiteral("plan.dp2x"));
    // The blank at the end belongs to the name. It must still count as a project, and it is kept
    // in the recent files.
    const QString project = box.root() + QStringLiteral("/models/ok.dp2 ");
    SettingsSandbox::write(project, "<VERLIST>\r\n</VERLIST>\r\n");
    TestMain w(options());
    // With fakes on, a project file sent the wrong way would open without trouble and show up in
    // requests.
    w.opensWindows = true;
    EXPECT_EQ(w.OpenFile(broken), nullptr);
    EXPECT_TRUE(w.requests.isEmpty());
    EXPECT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(w.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(w.RecentFiles().Count(), 0);
    // A project (the name with a blank after it) opens in a version manager.
    QMdiSubWindow *manager = w.OpenFile(project);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->objectName(), QStringLiteral("VersionManager"));
    EXPECT_TRUE(w.requests.isEmpty());
    EXPECT_EQ(w.RecentFiles().Names(), QStringList{project});
    EXPECT_NE(w.OpenFile(notProject), nullptr);
    EXPECT_EQ(w.requests, QStringList{notProject});
}

TEST_F(MainWindow, AHandedOverFileOpensBehindTheActiveWindow)
{
    const QString a = file(QStringLiteral("a.dm2")), b = file(QStringLiteral("b.dm2"));
    TestMain w(options());
    w.opensWindows = true;
    w.show();
    QMdiSubWindow *first = w.OpenFile(a);
    // A newly shown subwindow would normally become the active one, as the first did; here the
    // first has to be active again afterwards.
    QMdiSubWindow *second = w.OpenFileKeepActive(b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(w.MdiArea()->activeSubWindow(), first);
}

TEST_F(MainWindow, ClosingWritesTheDesktopTheRecentFilesAndTheToolbarLayout)
{
    box.writeUser("[config]\ndesktop\\savedesktop=1\n");
    const QString a = file(QStringLiteral("a.dm2")), b = file(QStringLiteral("b.dm2"));
    {
        TestMain w(options());
        w.opensWindows = true;
        w.show();
        w.OpenFile(a);
        w.OpenFile(b);
        // One toolbar is hidden as a mark that the second window has to find again.
        for (QToolBar *t : w.Toolbars()) {
            if (t->objectName() == QStringLiteral("tb8"))
                t->hide();
        }
        EXPECT_TRUE(w.close());
        // The windows are asked in the order they were opened.
        EXPECT_EQ(w.closeLog, (QStringList{QStringLiteral("asked ") + a, QStringLiteral("asked ") + b}));
        // The two records run in opposite directions: the recent files have the newest first, so b
        // is 1, while the desktop numbers the windows as opened, so a is f0.
        EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/History/1")), b);
        EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/History/2")), a);
        EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("savedesktop/f0/FileName")), a);
        EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("savedesktop/f1/FileName")), b);
        // Closing does not write the toolbar layout yet; it is there only once the window has been
        // destroyed.
        EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("Desktop/tb/State")));
    }
    EXPECT_TRUE(SettingsSandbox::contains(box.userFile(), QStringLiteral("Desktop/tb/State")));
    // Reads the same user file, so exactly the toolbar hidden before must be missing.
    TestMain again(options());
    again.show();
    for (QToolBar *t : again.Toolbars())
        EXPECT_EQ(t->isVisible(), t->objectName() != QStringLiteral("tb8")) << qPrintable(t->objectName());
}

TEST_F(MainWindow, EveryChildIsAskedAndOneRefusalKeepsTheWindowOpen)
{
    // f7 stands for a record left by an earlier run; saving has to clear it, not just write over
    // f0 to f2.
    box.writeUser("[config]\ndesktop\\savedesktop=1\nsavedesktop\\f7\\FileName=/old.dm2\n");
    const QString a = file(QStringLiteral("a.dm2")), b = file(QStringLiteral("b.dm2")), c = file(QStringLiteral("c.dm2"));
    TestMain w(options());
    w.opensWindows = true;
    // Set before the files are opened, since each fake learns at its creation whether to refuse.
    w.refusing << a;
    w.show();
    for (const QString &f : {a, b, c})
        w.OpenFile(f);
    // The refusal comes from the first window, so the count of three shows that the asking does
    // not stop there.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.closeLog.size(), 3); // asked after the refusal too
    // Lets the windows that agreed leave the area; only a is left then.
    spin();
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);
    // The desktop record was written before the questions; the recent files
    // are written only by a close that happens.
    EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("savedesktop/f7/FileName")));
    // The third window is still in the record although it agreed to close, because the record was
    // made while all three were open.
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("savedesktop/f2/FileName")), c);
    EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("config/History/1")));
}

TEST_F(MainWindow, TheDesktopRecordIsRestoredInTheOrderOfItsNames)
{
    const QString a = file(QStringLiteral("a.dm2")), c = file(QStringLiteral("c.dm2"));
    const QString gone = box.root() + QStringLiteral("/models/gone.dm2");
    // f10 comes first in the file but must be restored last, after f0 and f1. Here %1 is c, %2 is
    // a, and %3 is a file that does not exist.
    box.writeUser(QStringLiteral("[config]\ndesktop\\savedesktop=1\n"
                                 "desktop\\GalleryVisible=0\n"
                                 "[savedesktop]\nf10\\FileName=%1\nf10\\WindowState=2\n"
                                 "f0\\FileName=%2\nf0\\Left=5\nf0\\Top=6\nf0\\Right=205\nf0\\Bottom=156\n"
                                 "f1\\FileName=%3\n")
                      .arg(c, a, gone)
                      .toUtf8());
    TestMain w(options({a})); // also on the command line: opened once
    w.opensWindows = true;
    w.show();
    w.Timer1Timer();
    // Asked for in creation order, which is the order of restoring; activating a window would
    // change the stacking order.
    const QList<QMdiSubWindow *> windows = w.MdiArea()->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->windowTitle(), a);
    // Right and Bottom are edges, not sizes: 205 - 5 gives the width 200, 156 - 6 the height 150.
    EXPECT_EQ(windows[0]->geometry(), QRect(5, 6, 200, 150));
    EXPECT_EQ(windows[1]->windowTitle(), c);
    // WindowState=2 in the record means maximized.
    EXPECT_TRUE(windows[1]->isMaximized());
    // The missing file is reported and skipped, and the restoring goes on with f10.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Soubor %1 neexistuje.").arg(gone)});
}

TEST_F(MainWindow, TheSplashIsShownOnlyWhenConfigIniAsksForIt)
{
    {
        // Uses the Splash=0 from SetUp, and is gone before the setting is changed for the second
        // window.
        TestMain w(options());
        EXPECT_EQ(Tf_splash::Current(), nullptr);
    }
    // The section is written in lower case here and with a capital in SetUp; it has to be found
    // either way.
    box.writeData(QStringLiteral("Config.ini"), "[system]\nSplash=1\n");
    TestMain w(options());
    Tf_splash *splash = Tf_splash::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(450, 251));
    // It closes itself a second after the main window was created.
    QDeadlineTimer deadline(5000);
    while (Tf_splash::Current() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Tf_splash::Current(), nullptr);
}
