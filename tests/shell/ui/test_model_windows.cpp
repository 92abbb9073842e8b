// The main window with real model windows: which commands are enabled for
// no window, a model window and a model without a database definition;
// the tools, zoom and save commands reaching the active window; "/P"; and
// the target-database dialog of a new model.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/printersetup.h"
#include "shell/ui/colorchoice.h"
#include "shell/ui/mdi.h"
#include "shell/ui/program.h"
#include "shell/ui/splash.h"
#include "shell/ui/targetdb.h"
#include "shell/ui/wheelroute.h"
#include "shell/history.h"

#include "diagram/graph_entity.h"
#include "diagram/ui/design.h"
#include "diagram/ui/MoveBR2.h"
#include "diagram/ui/dialog_entries.h"
#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "scripting/TemplateRunner.h"
#include "scripting/ui/ReportDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QColorDialog>
#include <QFileDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>
#include <QWidgetAction>

#include <sys/stat.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Replaces the print step of the real main window with a list of file names, so a test can follow
// the whole print path and compare its end result without a printer. The constructors are
// inherited, so a test builds it with the same Options as the real window.
class PrintingMain : public Tf_mdimain
{
public:
    using Tf_mdimain::Tf_mdimain;
    // The file name of each model window asked to print, in the order of the calls. Printing one
    // model twice would leave two entries, so a comparison with a one-element list also proves
    // that it was printed once.
    QStringList printed;

protected:
    // The base version is deliberately not called: the override ends the print path here, and
    // calling the base as well would bring a real printer into the test.
    void PrintModelWindow(tf_design *window) override { printed << window->GetModelFileName(); }
};

// Lets the event loop run for a bounded time, so that work queued by the code under test is done
// before the test looks at the result. Several rounds are made because handling one event may post
// another.
void spinEvents()
{
    // The 10 is a limit in milliseconds for one round, so the whole wait stays near 50 ms even if
    // events keep coming.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Gives every test its own settings sandbox and scripted prompt. A window built in a test body is
// destroyed when the body returns, then TearDown frees the settings, and the sandbox goes last
// with the fixture. Keep that order: the settings should not outlive the files they came from.
class ModelWindows : public ::testing::Test
{
protected:
    // The same ID must stay in the shipped definitions under the name "PostgreSQL 15", which one
    // of the tests below compares.
    static constexpr qint32 Postgres = 500; // a definition of the shipped file

    // Prepares the files before any main window exists, since the window loads the definitions
    // while it is being built. A failed ASSERT here makes GoogleTest skip the test body, so no
    // test runs on a half-filled sandbox.
    void SetUp() override
    {
        box.writeData(QStringLiteral("Config.ini"), "[System]\nSplash=0\n");
        // The macro has to expand to a string literal, because it is joined with the literal after
        // it at compile time.
        QFile shipped(QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        box.writeData(QStringLiteral("Brindle.TS2"), shipped.readAll());
    }
    // Drops the process-wide settings, so the next test reads those of its own sandbox instead of
    // values left by this one.
    void TearDown() override { FreeGlobalSettings(); }

    // Builds a fresh set of options with its own definition store on each call. A test that starts
    // a second main window therefore calls it again rather than using the first set twice.
    Tf_mdimain::Options options(QStringList args = {})
    {
        Tf_mdimain::Options o;
        o.arguments = std::move(args);
        o.services.definitions = std::make_unique<TDefinitionStore>();
        return o;
    }
    // A saved model for the definition of the ID (read back once the
    // main window has loaded the definitions).
    QString modelFile(const QString &name, qint32 databaseId = Postgres)
    {
        // The model lives only in this function; what remains is the file. The check is an EXPECT
        // because an ASSERT cannot be used in a function that returns a value, so after a failed
        // save the path is still returned and the test goes on.
        const QString path = box.root() + QLatin1Char('/') + name;
        TModel model;
        model.DATABASEID = databaseId;
        EXPECT_TRUE(model.SaveModelToFile(path));
        return path;
    }
    // Tells whether a command is enabled. A name that does not exist is reported as a failure of
    // its own and then counts as disabled, so a test that expects "disabled" cannot pass because
    // of a misspelt name.
    static bool Enabled(const Tf_mdimain &w, const char *name)
    {
        QAction *a = w.Command(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a && a->isEnabled();
    }

    SettingsSandbox box;
    // Answers questions in place of the user. A test fills the answers before the step that asks,
    // and afterwards reads the questions and messages that were collected.
    ScriptedPrompt prompt;
};

// Runs one table of window states against four groups of commands. Each group has its own column
// of expected values, so a new command belongs in the group whose column it follows in all four
// rows.
TEST_F(ModelWindows, CommandStatesFollowTheActiveWindow)
{
    PrintingMain w(options());
    w.show();
    const QString bound = modelFile(QStringLiteral("bound.dm2"));
    // The bound cases differ from the unbound one by a definition that can be found, so stop here
    // if none were loaded instead of failing in each case.
    ASSERT_NE(GlobalSettings().Definitions(), nullptr);

    enum Setup { NoWindow, Bound, Unbound, BoundDfd };
    struct Case
    {
        const char *what;
        Setup setup;
        // Expected state of the four groups: commands that need a model window, commands that save
        // or export, tools of the entity diagram, and tools of the data-flow diagram. The last two
        // are not both true in any row, since a window shows one kind of diagram at a time.
        bool model, save, er, dfd;
    };
    // Reading the third row: a model without a definition can be zoomed, closed and drawn in, so
    // Close1 and sb_entita are on, but it cannot be saved or exported, so m_Save and m_export are
    // off.
    const Case cases[] = {
        {"no window", NoWindow, false, false, false, false},
        {"model window", Bound, true, true, true, false},
        {"model without a definition", Unbound, true, false, true, false},
        {"data-flow view", BoundDfd, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without windows. The list is a copy, so deleting while walking it does
        // no harm, and a deleted window asks no question about saving as a closed one might.
        for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
            delete child;
        if (c.setup != NoWindow) {
            QMdiSubWindow *child = nullptr;
            if (c.setup == Unbound) {
                // A model built in memory without a binding.
                auto model = std::make_unique<TModel>();
                // Goes to the window function directly, because this model has no file that
                // OpenFile could read.
                child = ShowModelWindow(w.MdiArea(), model);
            } else {
                child = w.OpenFile(bound);
            }
            ASSERT_NE(child, nullptr);
            w.MdiArea()->setActiveSubWindow(child);
            // A model window starts with the entity diagram, as the "model window" row expects.
            // Mode 1 turns it to the data-flow diagram, which swaps the er and dfd groups and
            // leaves the other two as they were.
            if (c.setup == BoundDfd)
                static_cast<tf_design *>(child)->SwitchDiagramMode(1);
        }
        // Called directly so the states are up to date at once, without waiting for the event
        // loop.
        w.UpdateCommandStates();
        // The global pointer has to follow the windows too: after the deletion above it must be
        // null again, not left pointing at the model of the window that is gone.
        EXPECT_EQ(ActiveModel != nullptr, c.model);
        for (const char *name : {"Close1", "sp_zoom", "RxSpeedButton1", "ERD1", "sb_dfd", "sb_gener"})
            EXPECT_EQ(Enabled(w, name), c.model) << name;
        for (const char *name : {"m_Save", "m_SaveAs", "m_export", "sb_save", "m_prevod"})
            EXPECT_EQ(Enabled(w, name), c.save) << name;
        for (const char *name : {"sb_entita", "sb_relaceID", "sb_nic", "cb1"})
            EXPECT_EQ(Enabled(w, name), c.er) << name;
        for (const char *name : {"sb_proces", "sb_datastor", "sb_nic2"})
            EXPECT_EQ(Enabled(w, name), c.dfd) << name;
        // New models need no window.
        EXPECT_TRUE(Enabled(w, "New1"));
    }
}

// Every submenu of the menu bar, at any depth, with its path of captions.
void collectSubmenus(QMenu *menu, const QString &path, QList<std::pair<QString, QAction *>> &out)
{
    // Walks the menus depth first and lists a parent before its children. The caption path grows
    // by one step per level: starting at "A", a submenu B that holds a submenu C gives "A › B" and
    // "A › B › C". The action kept is the one that opens the submenu, since its enabled state is
    // what gets checked.
    for (QAction *a : menu->actions()) {
        if (QMenu *sub = a->menu()) {
            const QString here = path + QStringLiteral(" › ") + a->text();
            out.append({here, a});
            collectSubmenus(sub, here, out);
        }
    }
}

// A submenu is a way to its items: it is enabled exactly when one of its
// items is, in every window state ("Typ modelu" and "Hloubka zobrazení"
// used to stay off over items that worked).
TEST_F(ModelWindows, EverySubmenuIsEnabledExactlyWhenOneOfItsItemsIs)
{
    PrintingMain w(options());
    w.show();
    const QString bound = modelFile(QStringLiteral("submenus.dm2"));
    // The pass without a window comes first, so the second pass also shows that the submenus are
    // switched on again after having been off.
    for (const bool withWindow : {false, true}) {
        SCOPED_TRACE(withWindow ? "model window" : "no window");
        for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
            delete child;
        if (withWindow) {
            QMdiSubWindow *child = w.OpenFile(bound);
            ASSERT_NE(child, nullptr);
            w.MdiArea()->setActiveSubWindow(child);
        }
        w.UpdateCommandStates();
        QList<std::pair<QString, QAction *>> submenus;
        for (QAction *top : w.menuBar()->actions()) {
            // A top menu that is hidden cannot be opened, so what lies below it is left out.
            if (top->menu() && top->isVisible())
                collectSubmenus(top->menu(), top->text(), submenus);
        }
        // With an empty list the loop below would check nothing and the test would pass for the
        // wrong reason.
        ASSERT_FALSE(submenus.isEmpty());
        for (const auto &[path, action] : submenus) {
            const QList<QAction *> items = action->menu()->actions();
            // The test is true for an empty menu as well as for one that holds separators alone.
            // Without the skip, anyItem would be false and the rule would demand that such a menu
            // be off.
            if (std::none_of(items.cbegin(), items.cend(), [](QAction *i) { return !i->isSeparator(); }))
                continue; // filled when it opens (the recent files)
            // Separators are actions too, and enabled by default. Counted as items, they would
            // make a submenu look usable while all of its real items are off.
            const bool anyItem = std::any_of(items.cbegin(), items.cend(),
                                             [](QAction *i) { return !i->isSeparator() && i->isEnabled(); });
            EXPECT_EQ(action->isEnabled(), anyItem) << path.toStdString();
        }
        // The rule above would also hold if submenus and items were all wrongly off. These three
        // names pin the actual result: off without a window, on with one.
        EXPECT_EQ(Enabled(w, "Typmodelu2"), withWindow);
        EXPECT_EQ(Enabled(w, "Hloubkazobrazen1"), withWindow);
        EXPECT_EQ(Enabled(w, "Atributy1"), withWindow);
    }
}

// A file opened a second time, by its name or another path to it, brings
// its window forward: two windows over two copies of one model would save
// over each other.
TEST_F(ModelWindows, AFileOpenedAgainActivatesItsWindow)
{
    PrintingMain w(options());
    w.show();
    const QString first = modelFile(QStringLiteral("first.dm2"));
    const QString second = modelFile(QStringLiteral("second.dm2"));
    const QString link = box.root() + QStringLiteral("/link.dm2");
    // The link has a name of its own, so a comparison of path texts cannot find the open window;
    // the path must be resolved to the file behind it.
    ASSERT_TRUE(QFile::link(first, link));
    QMdiSubWindow *one = w.OpenFile(first);
    ASSERT_NE(one, nullptr);
    QMdiSubWindow *two = w.OpenFile(second);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(one, two);
    // Three ways to name one file: the same text, a path with a redundant "/./" in it, and a
    // symbolic link.
    const QString again[] = {first, box.root() + QStringLiteral("/./first.dm2"), link};
    for (const QString &path : again) {
        SCOPED_TRACE(path.toStdString());
        // Puts the windows into the least helpful state before each round: the other one active
        // and the wanted one minimized. OpenFile then has to both activate and restore it for the
        // checks below to hold.
        w.MdiArea()->setActiveSubWindow(two);
        one->showMinimized();
        // The same pointer has to come back and the number of windows has to stay at two; together
        // these show that no second copy of the model was loaded.
        EXPECT_EQ(w.OpenFile(path), one);
        EXPECT_EQ(w.MdiArea()->subWindowList().size(), 2);
        EXPECT_EQ(w.MdiArea()->activeSubWindow(), one);
        EXPECT_FALSE(one->isMinimized());
    }
}

// Both report dialogs on a fresh installation: no style folder set, an
// empty home, the working folder somewhere else.  The HTML report takes
// the shipped styles (or the user's own folder when there is one) and the
// RTF report gets the user's umask like every other output.
TEST_F(ModelWindows, BothReportDialogsWorkFromAFreshHome)
{
    // The program's data folder as an installation has it.
    const QString shippedStyles = QStringLiteral(BRINDLE_SHIPPED_DATA "/styles");
    // Copies two levels, the style folders and the files directly in them. A style with folders of
    // its own inside would need a deeper copy here.
    for (const QString &name : QDir(shippedStyles).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &file : QDir(shippedStyles + QLatin1Char('/') + name).entryList(QDir::Files)) {
            QFile in(shippedStyles + QLatin1Char('/') + name + QLatin1Char('/') + file);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            box.writeData(QStringLiteral("styles/") + name + QLatin1Char('/') + file, in.readAll());
        }
    }
    // Two separate folders: one becomes the working folder and has to stay empty, the other
    // receives the reports.
    QTemporaryDir elsewhere, out;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // With this mask a file created with mode 0666 ends up as 0666 & ~022 = 0644, the value
    // checked for the RTF report at the end.
    const mode_t oldMask = ::umask(022);
    // Working folder and umask belong to the whole process, so a test that left them changed would
    // affect the tests after it. A destructor puts them back even when an ASSERT returns early. It
    // is declared after the temporary folders and so runs before they are removed, which takes the
    // process out of the folder about to be deleted.
    struct Restore
    {
        QString dir;
        mode_t mask;
        ~Restore()
        {
            QDir::setCurrent(dir);
            ::umask(mask);
        }
    } restore{before, oldMask};

    PrintingMain w(options());
    w.show();
    QMdiSubWindow *child = w.OpenFile(modelFile(QStringLiteral("fresh.dm2")));
    ASSERT_NE(child, nullptr);
    w.MdiArea()->setActiveSubWindow(child);
    w.UpdateCommandStates();
    // A folder set in the settings could decide the choice of styles, so the cases below make
    // sense only while none is set.
    ASSERT_TRUE(GlobalSettings().StylesDir.isEmpty());

    struct Case
    {
        const char *what;
        bool ownStyles; // the user has a styles folder of his own
    };
    // The order matters: the second case creates the user's own folder, and it stays. Run first,
    // it would hide the shipped styles from the other case.
    for (const Case c : {Case{"shipped styles", false}, Case{"the user's own styles", true}}) {
        SCOPED_TRACE(c.what);
        const QString own = box.userDataDir() + QStringLiteral("/styles");
        if (c.ownStyles) {
            // Two folders on purpose: Mine holds a style sheet and None just a picture. The
            // expected list names Mine alone, so a folder without a style sheet is not offered as
            // a style.
            SettingsSandbox::write(own + QStringLiteral("/Mine/Mine.css"), "body { color: navy }");
            SettingsSandbox::write(own + QStringLiteral("/None/logo.gif"), "GIF89a");
        }
        const QString expected = c.ownStyles ? own + QLatin1Char('/') : box.dataDir() + QStringLiteral("/styles/");
        // Built anew in each round, after the folders have been written, because the styles folder
        // is already settled when the constructor returns.
        Tf_RepHtml html;
        EXPECT_EQ(html.Html.StylesDirectory, expected);
        QStringList styles;
        for (int i = 0; i < html.CbStyle->count(); ++i)
            styles << html.CbStyle->itemText(i);
        EXPECT_EQ(styles, c.ownStyles ? QStringList{QStringLiteral("Mine")} : QStringList{QStringLiteral("Standard")});
        // The page goes into a subfolder that the test does not create, so writing the report
        // includes making its folder.
        const QString page = out.filePath(QString::fromLatin1(c.ownStyles ? "own/index.html" : "shipped/index.html"));
        html.Ed_File->setText(page);
        html.b_run->click();
        // The dialog's log text is read only when the check fails, to show the reason in the test
        // output.
        EXPECT_TRUE(html.ReportWritten()) << html.findChild<QPlainTextEdit *>()->toPlainText().toStdString();
        EXPECT_TRUE(QFileInfo(page).isFile());
    }

    Tf_RepRtf rtf;
    const QString report = out.filePath(QStringLiteral("report.rtf"));
    rtf.Ed_File->setText(report);
    rtf.b_run->click();
    ASSERT_TRUE(rtf.ReportWritten());
    // Qt also reports the rights of the current user as separate flags. The mask keeps owner,
    // group and others, so the comparison does not depend on who runs the test.
    const QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(report).permissions() & modeBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Nothing may appear in the working folder: a file here would mean that one of the reports
    // used a relative path.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    child->close();
}

// Quitting asks about every model that holds work no file has, whatever
// it came from, and names an unnamed one by its window's caption; a model
// opened from a file and left as it was asks nothing.
TEST_F(ModelWindows, QuittingAsksAboutEveryModelWithUnsavedWork)
{
    PrintingMain w(options());
    w.show();
    // A saved model with one entity, to open and to copy from.
    QString withEntity;
    {
        // The model is gone at the end of this block; the test goes on with the file alone.
        TModel source;
        source.DATABASEID = Postgres;
        TEntity *e = source.Entities.AddNewItem();
        e->SetName(QStringLiteral("Zakaznik"));
        withEntity = box.root() + QStringLiteral("/source.dm2");
        ASSERT_TRUE(source.SaveModelToFile(withEntity));
    }
    // Makes a window whose model has content but is marked unmodified. A check that looked at the
    // modified flag alone would let this work be lost without a question.
    auto built = [&w](const QString &title) {
        // As a catalog read or a transfer hands its model over: never
        // saved, never edited.
        auto model = std::make_unique<TModel>();
        model->SetDatabaseId(Postgres);
        model->TitleBlock.ModelName = title;
        model->Entities.AddNewItem()->SetName(QStringLiteral("Objednavka"));
        model->SetModified(false);
        return ShowModelWindow(w.MdiArea(), model);
    };
    // Filled in the order in which the windows are created, because the questions are compared as
    // a list and have to come in that order. A window added to the test needs its line at the
    // matching place.
    QStringList expected;
    // new, with an entity drawn
    tf_design *fresh = w.NewModel(Postgres);
    ASSERT_NE(fresh, nullptr);
    fresh->Model()->AddEntity()->SetName(QStringLiteral("Faktura"));
    expected << QStringLiteral("Uložit změny do Nový model ?");
    // new and empty: nothing to lose
    ASSERT_NE(w.NewModel(Postgres), nullptr);
    // read from a database: no title of its own
    ASSERT_NE(built(QString()), nullptr);
    expected << QStringLiteral("Uložit změny do Nový model ?");
    // transferred: the source's title block came along
    ASSERT_NE(built(QStringLiteral("Prodej")), nullptr);
    expected << QStringLiteral("Uložit změny do Prodej ?");
    // opened from a file and edited
    auto *edited = qobject_cast<tf_design *>(w.OpenFile(modelFile(QStringLiteral("edited.dm2"))));
    ASSERT_NE(edited, nullptr);
    // The flag is set without changing the content: for a model that came from a file, the mark is
    // enough to bring up the question.
    edited->Model()->SetModified(true);
    expected << QStringLiteral("Uložit změny do %1 ?").arg(edited->GetModelFileName());
    // opened from a file and untouched: nothing to ask
    auto *source = qobject_cast<tf_design *>(w.OpenFile(withEntity));
    ASSERT_NE(source, nullptr);
    // pasted into a new model
    source->Context()->SelectAll();
    // Copying must leave the source unmodified; otherwise one question more than expected would
    // appear.
    source->CopySelection();
    tf_design *pasted = w.NewModel(Postgres);
    ASSERT_NE(pasted, nullptr);
    pasted->Paste();
    // Makes sure the paste really brought the entity over. An empty new model asks nothing, so the
    // list of expected questions would otherwise be one too long.
    ASSERT_EQ(pasted->Model()->Entities.Count(), 1);
    expected << QStringLiteral("Uložit změny do Nový model ?");

    // Cancelled questions keep the program and every window with unsaved
    // work; only the untouched ones go.
    prompt.answers.assign(expected.size(), IUserPrompt::Cancel);
    // Seven windows are open and five of them hold unsaved work. A cancelled question keeps its
    // window but does not stop the round, so all five questions are asked. The empty new model and
    // the untouched file close, which leaves five windows.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(prompt.questions, expected);
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), expected.size());

    // The questions pile up in the prompt, so the first round has to be cleared away before the
    // second can be compared with the same list.
    prompt.questions.clear();
    prompt.answers.assign(expected.size(), IUserPrompt::No);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(prompt.questions, expected);
}

TEST_F(ModelWindows, ToolsZoomAndSaveReachTheActiveWindow)
{
    PrintingMain w(options());
    w.show();
    auto *child = qobject_cast<tf_design *>(w.OpenFile(modelFile(QStringLiteral("m.dm2"))));
    ASSERT_NE(child, nullptr);
    w.MdiArea()->setActiveSubWindow(child);
    w.UpdateCommandStates();

    // One direction of the link: the command in the main window sets the tool in the active
    // window. The lines after it check the way back.
    w.Command(QStringLiteral("sb_entita"))->trigger();
    EXPECT_EQ(child->Tool(), dtEntity);
    // The window going back to the pointer presses the pointer button.
    child->SetTool(dtPointer);
    // The main window reads the tool from the active window here, so the change made in the child
    // shows on the buttons.
    w.UpdateCommandStates();
    EXPECT_TRUE(w.Command(QStringLiteral("sb_nic"))->isChecked());

    auto *zoom = w.findChild<QSpinBox *>(QStringLiteral("sp_zoom"));
    ASSERT_NE(zoom, nullptr);
    // Changing the value of the spin box is enough to zoom the window; no key press or loss of
    // focus is needed.
    zoom->setValue(70);
    EXPECT_EQ(child->Zoom(), 70);
    // The window's zoom shows in the control.
    child->ZoomIn();
    // One step of ZoomIn is 10, so 70 becomes 80. No update of the command states comes in
    // between: the control has to follow by itself.
    EXPECT_EQ(zoom->value(), 80);

    // Zooming marks the model as changed, which gives the save below something to clear.
    ASSERT_TRUE(child->Model()->Changed);
    // The model came from a file, so saving has a name to write to and the command can finish
    // without a file dialog.
    w.Command(QStringLiteral("m_Save"))->trigger();
    EXPECT_FALSE(child->Model()->Changed);
}

TEST_F(ModelWindows, SlashPPrintsTheModelAndClosesTheProgram)
{
    const QString model = modelFile(QStringLiteral("print.dm2"));
    PrintingMain w(options({QStringLiteral("/P"), model}));
    w.show();
    // Runs the start-up step by hand, so the test does not depend on when the timer would fire.
    // The command line is acted on here and not in the constructor.
    w.Timer1Timer();
    EXPECT_EQ(w.printed, QStringList{model});
    // Gives a close that was queued for the event loop the chance to happen before visibility is
    // checked.
    spinEvents();
    EXPECT_FALSE(w.isVisible());
    // Opened directly: not in the recent files.
    EXPECT_EQ(w.RecentFiles().Count(), 0);
}

TEST_F(ModelWindows, SlashPWithAFileThatDoesNotOpenPrintsNothingAndStays)
{
    const QString broken = box.root() + QStringLiteral("/broken.dm2");
    SettingsSandbox::write(broken, "broken");
    // The switch is written differently here than in the test before, with a dash and a small
    // letter, and has to be accepted in both forms.
    PrintingMain w(options({QStringLiteral("-p"), broken}));
    w.show();
    w.Timer1Timer();
    spinEvents();
    EXPECT_TRUE(w.printed.isEmpty());
    EXPECT_TRUE(w.isVisible());
    // The user is told once. Staying open without a message would leave the reason for the missing
    // printout unknown.
    EXPECT_EQ(prompt.messages.size(), 1);
}

TEST_F(ModelWindows, TheDesktopRecordsSavedModelsButNotVersionsOrUnsavedOnes)
{
    // Written before the first window is built, so that saving the desktop is already on when the
    // settings are read.
    box.writeUser("[config]\ndesktop\\savedesktop=1\ndesktop\\GalleryVisible=0\n");
    const QString a = modelFile(QStringLiteral("a.dm2")), b = modelFile(QStringLiteral("b.dm2"));
    {
        // The first run has a block of its own, so its window is destroyed before the settings are
        // freed and the second run begins.
        PrintingMain w(options());
        w.show();
        w.OpenFile(a);
        auto *version = qobject_cast<tf_design *>(w.OpenFile(b));
        ASSERT_NE(version, nullptr);
        version->SetVersionManagerMode(true);
        ASSERT_NE(w.NewModel(Postgres), nullptr); // never saved
        EXPECT_TRUE(w.close());
        // Of three open windows one is recorded. The version window and the unsaved model may not
        // take a number of their own either, so f1 and f2 are both absent.
        EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("savedesktop/f0/FileName")), a);
        EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("savedesktop/f1/FileName")));
        EXPECT_FALSE(SettingsSandbox::contains(box.userFile(), QStringLiteral("savedesktop/f2/FileName")));
    }
    // Forgets the settings held in memory, so the second run can know the file name only from what
    // the first one wrote.
    FreeGlobalSettings();
    // The next start reopens it.
    PrintingMain again(options());
    // The start-up step reopens the windows; constructing the main window is not enough for it.
    again.Timer1Timer();
    ASSERT_EQ(again.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(again.MdiArea()->subWindowList()[0]->windowTitle(), a);
}

TEST_F(ModelWindows, ANewModelIsBoundToTheDatabaseGiven)
{
    PrintingMain w(options());
    tf_design *child = w.NewModel(Postgres);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Model()->DATABASEID, Postgres);
    // The name is looked up by ID in the shipped definitions, so this line also shows that the
    // definitions were loaded and that the window finds the right one.
    EXPECT_EQ(child->GetDatabaseName(), QStringLiteral("PostgreSQL 15"));
    EXPECT_EQ(w.MdiArea()->subWindowList().size(), 1);
}

TEST_F(ModelWindows, TheTargetDatabaseDialogOffersTheEnabledDefinitions)
{
    tlist_sady definitions;
    TCustomList_Sady overrides;
    // Adds a definition and the user's setting for it under the same ID, the link between the two
    // lists. The definition has a plain on or off flag, the user's setting three states, and the
    // third of them leaves the decision to the definition.
    auto add = [&](qint32 id, const char *name, bool disabled, quint8 userState) {
        auto *d = static_cast<TModelDef *>(definitions.AddNew());
        d->SetID(id);
        d->SetName(QString::fromLatin1(name));
        d->Disabled = disabled;
        auto *o = static_cast<TCustomModelDef *>(overrides.AddNew());
        o->SetID(id);
        o->Disabled = userState;
    };
    // The five rows cover the ways the two flags meet. IDs 1 and 2 follow an enabled definition, 3
    // follows a disabled one, and for 4 and 5 the user's choice wins over the definition. That
    // leaves 1, 2 and 4 on offer.
    add(1, "Zeta", false, TCustomModelDef::dsAsDefinition);
    add(2, "Alfa", false, TCustomModelDef::dsAsDefinition);
    add(3, "Off", true, TCustomModelDef::dsAsDefinition);
    add(4, "Switched on", true, TCustomModelDef::dsEnabled);
    add(5, "Switched off", false, TCustomModelDef::dsDisabled);
    struct Case
    {
        qint32 defaultId;
        qint32 result;
    };
    // A default that is on offer is preselected: 2 gives 2 and 4 gives 4. ID 3 exists but is
    // disabled, and 0 and -1 name no definition, so nothing is selected and the result is 0.
    for (const Case c : {Case{2, 2}, Case{4, 4}, Case{3, 0}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.defaultId);
        Tf_vyber_cil_datab dialog(&definitions, &overrides, c.defaultId);
        QStringList offered;
        for (int i = 0; i < dialog.ComboBox1()->count(); ++i)
            offered << dialog.ComboBox1()->itemText(i);
        // Sorted by name and not by ID: 2, 4, 1. The extra parentheses keep the commas of the list
        // from being read as separate macro arguments.
        EXPECT_EQ(offered, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Switched on"), QStringLiteral("Zeta")}));
        EXPECT_EQ(dialog.Result(), c.result);
    }
    Tf_vyber_cil_datab dialog(&definitions, &overrides, 0);
    // The third entry is Zeta, whose ID is 1. A result of 2 or 3 would mean that the position in
    // the list had been returned in place of the ID.
    dialog.ComboBox1()->setCurrentIndex(2);
    EXPECT_EQ(dialog.Result(), 1);
    // Help is there, disabled while the help pages are missing (this test
    // runs without them).
    auto *help = dialog.findChild<QPushButton *>(QStringLiteral("b_help"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("Help"));
    EXPECT_FALSE(help->isEnabled());
}

} // namespace

// Checks the translation of wheel events into steps without any window; the test after next of the
// wheel, over the canvas, covers what the steps do.
TEST(WheelRouting, EachStateMakesItsStepsAndTheZoomGathersWholeNotches)
{
    using S = TWheelStep;
    struct Event
    {
        Qt::KeyboardModifiers keys;
        Qt::MouseButtons buttons;
        // Angles are in Qt's unit of an eighth of a degree, where one notch of a usual wheel is
        // 120. The pixel distance comes from touchpads.
        QPoint angle, pixels;
    };
    struct Case
    {
        const char *what;
        QList<Event> events;
        QList<TWheelStep> steps; // of all the events together
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::MouseButtons free = Qt::NoButton;
    // A scroll step carries its distance, a zoom step does not: 240 units make one scroll of 240
    // but two zooms. In the "turn back" row 90 is followed by -90 and -30. A plain sum would be
    // -30 and zoom nothing; since the change of direction drops the 90, the rest is -120 and zooms
    // out once.
    const Case cases[] = {
        {"plain wheel up", {{none, free, {0, 120}, {}}}, {{S::ScrollUp, 120}}},
        {"plain wheel down two notches", {{none, free, {0, -240}, {}}}, {{S::ScrollDown, 240}}},
        {"touchpad with pixels only", {{none, free, {}, {0, -37}}}, {{S::ScrollDown, 37}}},
        {"shift up scrolls left", {{Qt::ShiftModifier, free, {0, 120}, {}}}, {{S::ScrollLeft, 120}}},
        {"shift down scrolls right", {{Qt::ShiftModifier, free, {0, -120}, {}}}, {{S::ScrollRight, 120}}},
        {"ctrl up zooms in", {{Qt::ControlModifier, free, {0, 120}, {}}}, {{S::ZoomIn}}},
        {"ctrl down zooms out", {{Qt::ControlModifier, free, {0, -120}, {}}}, {{S::ZoomOut}}},
        {"ctrl and shift zoom and do not scroll", {{Qt::ControlModifier | Qt::ShiftModifier, free, {0, 120}, {}}},
         {{S::ZoomIn}}},
        {"a big turn zooms twice", {{Qt::ControlModifier, free, {0, -240}, {}}}, {{S::ZoomOut}, {S::ZoomOut}}},
        {"part of a notch does not zoom yet", {{Qt::ControlModifier, free, {0, 40}, {}}}, {}},
        {"three thirds of a notch zoom once",
         {{Qt::ControlModifier, free, {0, 40}, {}},
          {Qt::ControlModifier, free, {0, 40}, {}},
          {Qt::ControlModifier, free, {0, 40}, {}}},
         {{S::ZoomIn}}},
        {"a turn back starts a new notch",
         {{Qt::ControlModifier, free, {0, 90}, {}}, {Qt::ControlModifier, free, {0, -90}, {}},
          {Qt::ControlModifier, free, {0, -30}, {}}},
         {{S::ZoomOut}}},
        {"alt alone does nothing", {{Qt::AltModifier, free, {0, 120}, {}}}, {}},
        {"a held button does nothing", {{none, Qt::LeftButton, {0, 120}, {}}}, {}},
        {"a keypad flag is no modifier", {{Qt::KeypadModifier, free, {0, 120}, {}}}, {{S::ScrollUp, 120}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The router keeps the unfinished part of a notch between events, so each case needs a new
        // one. With a shared router the 40 units of one row would count towards the next.
        TWheelRouter router;
        QList<TWheelStep> steps;
        for (const Event &e : c.events)
            steps += router.Route(e.keys, e.buttons, e.angle, e.pixels);
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(ModelWindows, TheWheelOverTheCanvasZoomsOrScrollsTheActiveWindow)
{
    PrintingMain w(options());
    // A fixed size keeps the scroll ranges the same in every run, so the positions in the table
    // can be reached without hitting an end.
    w.resize(1100, 800);
    w.show();
    const QString file = modelFile(QStringLiteral("wheel.dm2"));
    struct Case
    {
        const char *what;
        Qt::KeyboardModifiers keys;
        Qt::MouseButtons buttons;
        QPoint angle, pixels;
        int zoom;      // afterwards, from 100
        QPoint scroll; // afterwards, from (500, 500)
        // Whether the model counts as changed afterwards. Zooming marks it, scrolling does not,
        // and neither does a part of a notch that has not led to a zoom yet.
        bool marked;
    };
    // Turning up moves towards the start: 500 - 120 = 380. With shift the same rule applies
    // sideways, so -240 gives 500 + 240 = 740. Pixels count one to one, which takes -37 to 537.
    const Case cases[] = {
        {"wheel up", Qt::NoModifier, Qt::NoButton, {0, 120}, {}, 100, {500, 380}, false},
        {"wheel down", Qt::NoModifier, Qt::NoButton, {0, -120}, {}, 100, {500, 620}, false},
        {"touchpad pixels", Qt::NoModifier, Qt::NoButton, {}, {0, -37}, 100, {500, 537}, false},
        {"shift up", Qt::ShiftModifier, Qt::NoButton, {0, 120}, {}, 100, {380, 500}, false},
        {"shift down", Qt::ShiftModifier, Qt::NoButton, {0, -240}, {}, 100, {740, 500}, false},
        {"ctrl up", Qt::ControlModifier, Qt::NoButton, {0, 120}, {}, 110, {500, 500}, true},
        {"ctrl down", Qt::ControlModifier, Qt::NoButton, {0, -120}, {}, 90, {500, 500}, true},
        {"ctrl shift up", Qt::ControlModifier | Qt::ShiftModifier, Qt::NoButton, {0, 120}, {}, 110, {500, 500}, true},
        {"ctrl, part of a notch", Qt::ControlModifier, Qt::NoButton, {0, 40}, {}, 100, {500, 500}, false},
        {"alt", Qt::AltModifier, Qt::NoButton, {0, 120}, {}, 100, {500, 500}, false},
        {"button held", Qt::NoModifier, Qt::LeftButton, {0, 120}, {}, 100, {500, 500}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto *child = qobject_cast<tf_design *>(w.OpenFile(file));
        ASSERT_NE(child, nullptr);
        w.MdiArea()->setActiveSubWindow(child);
        child->showMaximized();
        ASSERT_EQ(child->Zoom(), 100);
        child->ScrollBox()->horizontalScrollBar()->setValue(500);
        child->ScrollBox()->verticalScrollBar()->setValue(500);
        // Clears whatever mark the preparation may have left, so the flag read below comes from
        // the wheel event alone.
        child->Model()->SetModified(false);
        QWidget *panel = child->Panel();
        const QPointF at(600, 600);
        // The constructor takes the pixel distance before the angle, the other way round than the
        // table lists them. Swapping the two would still compile.
        QWheelEvent wheel(at, panel->mapToGlobal(at), c.pixels, c.angle, c.buttons, c.keys, Qt::NoScrollPhase, false);
        // Sent and not posted: the event has been handled when the call returns, so the results
        // can be read at once.
        QApplication::sendEvent(panel, &wheel);
        EXPECT_EQ(child->Zoom(), c.zoom);
        EXPECT_EQ(QPoint(child->ScrollBox()->horizontalScrollBar()->value(),
                         child->ScrollBox()->verticalScrollBar()->value()),
                  c.scroll);
        EXPECT_EQ(child->Model()->Changed, c.marked);
        child->Model()->SetModified(false);
        // The window has to go, because opening a file that is already open returns its existing
        // window, still with the zoom and position of this case.
        delete child;
    }
}

TEST_F(ModelWindows, EveryShortcutReachesItsCommandOnceInEveryWindowState)
{
    PrintingMain w(options());
    w.resize(1000, 700);
    w.show();
    QApplication::setActiveWindow(&w);
    // Shortcuts are delivered to the active window, so without this wait the key presses below
    // could go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString file = modelFile(QStringLiteral("keys.dm2"));
    const std::pair<QKeySequence, const char *> shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), "Open1"},  {QKeySequence(Qt::CTRL | Qt::Key_N), "New1"},
        {QKeySequence(Qt::CTRL | Qt::Key_S), "m_Save"}, {QKeySequence(Qt::CTRL | Qt::Key_W), "Close1"},
        {QKeySequence(Qt::CTRL | Qt::Key_P), "Print1"}, {QKeySequence(Qt::Key_F11), "Zobrazitgalerii1"},
    };
    // Counted, not run: the commands would open dialogs.
    QHash<QString, int> runs;
    for (const auto &[key, name] : shortcuts) {
        QAction *a = w.Command(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->shortcut(), key) << name;
        // Cuts every connection of the signal, so that triggering a command has no effect except
        // the counting connected next.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        QObject::connect(a, &QAction::triggered, &w, [&runs, name = QString::fromLatin1(name)] { ++runs[name]; });
    }
    // Both states are tried because a child window has a system menu with shortcuts of its own,
    // which could compete with those of the main window.
    for (const bool maximized : {false, true}) {
        for (const auto &[key, name] : shortcuts) {
            SCOPED_TRACE(testing::Message() << name << (maximized ? " maximized" : " normal"));
            auto *child = qobject_cast<tf_design *>(w.OpenFile(file));
            ASSERT_NE(child, nullptr);
            w.MdiArea()->setActiveSubWindow(child);
            if (maximized)
                child->showMaximized();
            else
                child->showNormal();
            w.UpdateCommandStates();
            // Commands whose dialogs come later are disabled; their keys
            // are checked all the same.
            w.Command(QString::fromLatin1(name))->setEnabled(true);
            // The key press starts at the canvas, where the focus is while a user draws, and must
            // still reach the main window's command.
            child->Panel()->setFocus();
            runs.clear();
            QTest::keySequence(child->Panel(), key);
            // A key claimed by two actions is ambiguous in Qt and triggers neither, so the count
            // would be 0. The second check rules out that another command ran as well.
            EXPECT_EQ(runs.value(QString::fromLatin1(name)), 1);
            EXPECT_EQ(runs.size(), 1);
            // The child is still there: its own close did not take the key.
            ASSERT_EQ(w.MdiArea()->subWindowList().size(), 1);
            child->Model()->SetModified(false);
            // Deleted so that the next round opens the file in a new window. Only then is one
            // window the right number in the check above.
            delete child;
        }
    }
}

TEST_F(ModelWindows, ModelWindowsFillTheAreaAsTheWindowBeforeAndCarryTheProgramsIcon)
{
    PrintingMain w(options());
    w.resize(1000, 700);
    w.show();
    const QString file = modelFile(QStringLiteral("size.dm2"));
    QMdiSubWindow *first = w.OpenFile(file);
    ASSERT_NE(first, nullptr);
    // The first window fills the area.
    EXPECT_TRUE(first->isMaximized());
    EXPECT_FALSE(first->windowIcon().isNull());
    // Icons cannot be compared with each other, so both are drawn at the same size and the images
    // are compared.
    EXPECT_EQ(first->windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
    // After a maximized one the next is maximized too.
    QMdiSubWindow *second = w.OpenFile(file);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isMaximized());
    // After a normal one the next is normal, and larger than a stamp.
    second->showNormal();
    QMdiSubWindow *third = w.OpenFile(file);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->isMaximized());
    EXPECT_GE(third->width(), w.MdiArea()->viewport()->width() / 2);
    EXPECT_GE(third->height(), w.MdiArea()->viewport()->height() / 2);
    for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
        qobject_cast<tf_design *>(child)->Model()->SetModified(false);
}

TEST_F(ModelWindows, TheTitleNamesTheProgramOnceAndTheMaximizedModelInBrackets)
{
    PrintingMain w(options());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Brindle 2"));
    const QString file = modelFile(QStringLiteral("title.dm2"));
    QMdiSubWindow *child = w.OpenFile(file);
    ASSERT_NE(child, nullptr);
    // The brackets come from a maximized child, so this has to hold before the title means
    // anything. The child's own title must be the bare file name, or the program's name would
    // appear twice.
    ASSERT_TRUE(child->isMaximized());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Brindle 2 - [%1]").arg(file));
}

TEST_F(ModelWindows, EveryToolbarButtonHasAPicture)
{
    PrintingMain w(options());
    for (QToolBar *bar : w.Toolbars()) {
        for (QAction *a : bar->actions()) {
            // Separators and embedded controls, such as the zoom box, have no icon to check.
            if (a->isSeparator() || qobject_cast<QWidgetAction *>(a))
                continue;
            SCOPED_TRACE(a->objectName().toStdString());
            ASSERT_FALSE(a->icon().isNull());
            // A picture, not an empty square.
            const QImage image = a->icon().pixmap(24).toImage();
            // Counts the pixels that are not fully transparent. An icon can be present and still
            // draw nothing, which the check for a null icon does not notice.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 0;
            // More than a tenth of the area has to be drawn: for 24 x 24 pixels that is more than
            // 57 of 576. Taking the size from the image keeps the rule right on scaled screens.
            EXPECT_GT(inked, image.width() * image.height() / 10);
            // The caption and the hint stay.
            EXPECT_FALSE(a->text().isEmpty());
            EXPECT_FALSE(a->toolTip().isEmpty());
        }
    }
}

TEST(QtTexts, TheStandardDialogsAndButtonsSpeakCzech)
{
    // Returns null if the translation files are not there. That depends on the machine and not on
    // the program, so the test is skipped and does not fail.
    QTranslator *czech = InstallQtTranslations();
    if (!czech)
        GTEST_SKIP() << "Qt's translations are not installed (scripts/install-deps installs them)";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Removes the mark for the keyboard shortcut, which may sit before any letter of the caption.
    auto text = [&box](QMessageBox::StandardButton b) { return box.button(b)->text().remove(QLatin1Char('&')); };
    EXPECT_EQ(text(QMessageBox::Yes), QStringLiteral("Ano"));
    EXPECT_EQ(text(QMessageBox::No), QStringLiteral("Ne"));
    EXPECT_EQ(text(QMessageBox::Cancel), QStringLiteral("Zrušit"));
    QFileDialog save;
    // A native dialog would take its title from the platform and say nothing about Qt's
    // translation.
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Uložit jako"));
    // Destroying a translator also takes it out of the application, so the tests that follow do
    // not run with Czech texts.
    delete czech;
    // Without the translator Qt speaks its own language again.
    QMessageBox plain;
    plain.setStandardButtons(QMessageBox::Yes);
    EXPECT_EQ(plain.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Yes"));
}

namespace {

// A printer whose page the test turns: width and height in pixels at
// 100 dpi, so the page is width x height hundredths of an inch.
QStringList captionsOf(const QMenu *menu)
{
    // Keeps the order of the menu, so a comparison covers the position of the items as well as
    // their captions.
    QStringList out;
    for (const QAction *a : menu->actions())
        out << a->text();
    return out;
}

// Size and orientation are worked out anew at each call from the two public fields. Changing these
// while the main window is running therefore acts like a change of paper. Selecting a printer and
// writing a mode report success and store nothing.
class PagePrinter : public IPrinterAccess
{
public:
    int width = 800, height = 1100;
    QStringList PrinterNames() const override { return {QStringLiteral("Stránky")}; }
    QString CurrentPrinter() const override { return QStringLiteral("Stránky"); }
    bool SelectPrinter(const QString &) override { return true; }
    bool ReadDevMode(TDevMode &mode) const override
    {
        // Derived from the size, so the two cannot disagree: 800 x 1100 gives 1, 1100 x 800 gives
        // 2. A square page counts as 1.
        mode.orientation = width > height ? 2 : 1;
        return true;
    }
    bool WriteDevMode(const TDevMode &) override { return true; }
    bool PageMetrics(int &w, int &h, int &resX, int &resY) const override
    {
        w = width;
        h = height;
        resX = resY = 100;
        return true;
    }
};

} // namespace

TEST_F(ModelWindows, PrinterSetupLaysOutThePagesOfOpenAndLaterWindowsAgain)
{
    box.writeUser("[config]\ndesktop\\pagevisible=1\n");
    Tf_mdimain::Options o = options();
    auto printer = std::make_unique<PagePrinter>();
    // Taken before ownership passes to the options. The pointer is good for as long as the main
    // window keeps the printer, so it must not be used after the window is gone.
    PagePrinter *page = printer.get();
    o.services.printer = std::move(printer);
    PrintingMain w(std::move(o));
    w.show();
    const QString file = modelFile(QStringLiteral("pages.dm2"));
    auto *open = qobject_cast<tf_design *>(w.OpenFile(file));
    ASSERT_NE(open, nullptr);
    // Establishes that the page size came from the test's printer; otherwise the change made below
    // would prove nothing.
    ASSERT_EQ(open->Context()->PageWidth(), 800);
    ASSERT_EQ(open->Context()->PageHeight(), 1100);
    // What the first screenful of the canvas shows: the page boundaries
    // and their labels.
    auto firstScreen = [](tf_design *window) {
        // Drawn into an image of fixed size and not read from the screen, so neither the size of
        // the window nor its scroll position has an influence.
        QImage image(1200, 1200, QImage::Format_RGB32);
        window->Panel()->render(&image, QPoint(), QRegion(0, 0, 1200, 1200));
        return image;
    };
    const QImage portrait = firstScreen(open);

    // The user turns the paper to landscape in the printer setup.
    page->width = 1100;
    page->height = 800;
    // The new size has to be in place before this call, since this is where the printer is asked
    // again.
    w.ApplyPrinterSetup();
    auto *later = qobject_cast<tf_design *>(w.OpenFile(file));
    ASSERT_NE(later, nullptr);
    for (tf_design *window : {open, later}) {
        SCOPED_TRACE(window == open ? "the window open before" : "the window opened afterwards");
        tgraphcontext2 &c = *window->Context();
        EXPECT_EQ(c.PageWidth(), 1100);
        EXPECT_EQ(c.PageHeight(), 800);
        // The canvas is twenty pages in each direction, so it has to grow and shrink with the
        // page: 20 x 1100 = 22000 wide and 20 x 800 = 16000 high.
        EXPECT_EQ(c.CanvasWidth(), 20 * 1100);
        EXPECT_EQ(c.CanvasHeight(), 20 * 800);
        // The canvas size is in logical units and the panel in device units, so the comparison
        // goes through the window's own conversion.
        EXPECT_EQ(window->Panel()->width(), c.LogicalToDeviceX(c.CanvasWidth()));
    }
    // The page boundaries drawn moved with the page.
    EXPECT_NE(firstScreen(open), portrait);
    EXPECT_EQ(firstScreen(open), firstScreen(later));
    // The choice is remembered for the next start.
    EXPECT_EQ(GlobalSettings().PrinterParams->PageWidth, 1100);
    for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
        qobject_cast<tf_design *>(child)->Model()->SetModified(false);
}

TEST_F(ModelWindows, AStartTemplatesMenuItemAppearsUnderAddInAndRunsItsScript)
{
    box.writeUser("[config]\nscripting\\StartEventEnabled=1\n");
    PrintingMain w(options());
    // The definitions are there once the main window is built. The scripts are added to that
    // loaded list, after construction and before the start-up step that runs them.
    tlist_sady *system = documentSettings().Definitions();
    ASSERT_NE(system, nullptr);
    auto script = [system](const QString &name, const QString &text, bool atStart) {
        TTemplate *t = system->Templates.AddNewItem();
        t->SetName(name);
        t->Level = tlSystem;
        t->Language = 1;
        t->LanguageWin = QStringLiteral("---");
        t->Value = text.split(QLatin1Char('\n'));
        t->Enabled = true;
        // Only a template marked this way runs at start. The other one lies ready and is found by
        // its name when a menu item asks for it.
        if (atStart) {
            t->EventScriptType = seAppStart;
            t->MainScript = true;
        }
    };
    // AddMenuItem is given a caption, the name of a template and the function to call in it. The
    // second item names the template "Chybi", which is not created, to prepare the failing case at
    // the end.
    script(QStringLiteral("Nastroje"),
           QStringLiteral("function Main() { MenuManager.AddMenuItem('Spočítat tabulky', 'Pocitadlo', 'Spust');"
                          " MenuManager.AddMenuItem('Ztracený', 'Chybi', 'Main'); }"),
           true);
    // What the item runs leaves a trace the test can see: one more item.
    script(QStringLiteral("Pocitadlo"), QStringLiteral("function Spust() { MenuManager.AddMenuItem('Spuštěno', 'Pocitadlo', 'Spust'); }"),
           false);
    EXPECT_FALSE(w.PluginsMenu()->menuAction()->isVisible());
    // Runs the start-up step, which executes the start template and so fills the menu. Before it
    // the menu is hidden because it has no items.
    w.Timer1Timer();
    ASSERT_TRUE(w.PluginsMenu()->menuAction()->isVisible());
    ASSERT_EQ(captionsOf(w.PluginsMenu()), (QStringList{QStringLiteral("Spočítat tabulky"), QStringLiteral("Ztracený")}));
    // Runs Spust from "Pocitadlo", which adds a third item. A script started from the menu can
    // therefore still extend the same menu.
    w.PluginsMenu()->actions().constFirst()->trigger();
    EXPECT_EQ(captionsOf(w.PluginsMenu()), (QStringList{QStringLiteral("Spočítat tabulky"), QStringLiteral("Ztracený"),
                                                        QStringLiteral("Spuštěno")}));
    // The missing template has caused no message so far: an item is accepted without looking for
    // its template, and the error comes when the item is chosen.
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join(QLatin1Char('\n')).toStdString();
    // An entry whose template is missing says so.
    w.PluginsMenu()->actions().at(1)->trigger();
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Šablona Chybi neexistuje")});
}

TEST_F(ModelWindows, CustomColoursOfOneDialogAreInTheNextAndAfterARestart)
{
    const QColor mine(12, 200, 99);
    // Opens the colour dialog and lets the given function answer it. The call that opens the
    // dialog does not return until it is closed, so the answer is queued first and then run by the
    // dialog's own event loop.
    auto chooseWith = [](const std::function<void(QColorDialog &)> &inDialog) {
        // The dialog is answered once it is on screen.
        QTimer::singleShot(0, [inDialog] {
            QWidget *modal = QApplication::activeModalWidget();
            auto *dialog = qobject_cast<QColorDialog *>(modal);
            EXPECT_NE(dialog, nullptr) << "no colour dialog on screen";
            if (dialog)
                inDialog(*dialog);
            else if (modal)
                modal->close(); // never leave the test waiting on a dialog
        });
        return ChooseColorWithCustomColors(Qt::white, nullptr);
    };
    {
        PrintingMain w(options());
        const QColor chosen = chooseWith([mine](QColorDialog &d) {
            // Qt keeps the custom colours in one table for the whole process, hence the static
            // call. That is also why the tests overwrite slot 3 before they look for the
            // remembered colour.
            QColorDialog::setCustomColor(3, mine);
            d.setCurrentColor(Qt::red);
            d.accept();
        });
        EXPECT_EQ(chosen, QColor(Qt::red));
        // The next dialog starts with it, even when something else reset
        // the dialogs' colours in between.
        QColorDialog::setCustomColor(3, Qt::white);
        QColor seen;
        chooseWith([&seen](QColorDialog &d) {
            seen = QColorDialog::customColor(3);
            d.reject();
        });
        EXPECT_EQ(seen, mine);

        // The diagram window's own colour commands open the same dialog.
        auto *child = qobject_cast<tf_design *>(w.OpenFile(modelFile(QStringLiteral("colours.dm2"))));
        ASSERT_NE(child, nullptr);
        for (const char *item : {"m_Colors", "m_EntityColor"}) {
            SCOPED_TRACE(item);
            QColorDialog::setCustomColor(3, Qt::white);
            // An invalid colour, so if no dialog opens the comparison below fails and cannot pass
            // with the colour seen in the round before.
            seen = QColor();
            QTimer::singleShot(0, [&seen] {
                QWidget *modal = QApplication::activeModalWidget();
                if (auto *dialog = qobject_cast<QColorDialog *>(modal)) {
                    seen = QColorDialog::customColor(3);
                    dialog->reject();
                } else if (modal) {
                    modal->close();
                }
            });
            // The entity command needs a selected entity and the model is empty. The order is
            // fixed: the entity is added, the diagram is rebuilt so that it has a shape, and then
            // the shape can be found by ID and selected.
            if (std::string_view(item) == "m_EntityColor") {
                TEntity *e = child->Model()->AddEntity();
                child->RebuildDiagram();
                child->Context()->Selection().Select(child->Context()->FindEntityShape(e->ID()));
            }
            QMenu *menu = child->Popup(QString::fromLatin1(std::string_view(item) == "m_Colors" ? "PopupMenu1" : "pm_entita"));
            menu->findChild<QAction *>(QString::fromLatin1(item))->trigger();
            EXPECT_EQ(seen, mine);
        }
        child->Model()->SetModified(false);
    }
    // The first window is gone and the settings held in memory are dropped. With slot 3 set to
    // white after that, the colour can come back only from the file.
    FreeGlobalSettings();
    QColorDialog::setCustomColor(3, Qt::white);
    // A new run reads them from the settings written.
    PrintingMain again(options());
    QColor seen;
    chooseWith([&seen](QColorDialog &d) {
        seen = QColorDialog::customColor(3);
        d.reject();
    });
    EXPECT_EQ(seen, mine);
}

TEST(CustomColours, TheTextNamesEachColourAndUnreadableLinesChangeNothing)
{
    // Other tests may have left colours in the table of the process, so each slot starts from the
    // same value.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    QColorDialog::setCustomColor(0, QColor(0x12, 0x34, 0x56));
    const QString text = CustomColorsText();
    // The digits are in the order blue, green, red: the colour 12 34 56 is written as 563412.
    // White is the same in either order and would not show a mix-up.
    EXPECT_TRUE(text.startsWith(QStringLiteral("ColorA=563412\nColorB=FFFFFF"))) << text.toStdString();
    QColorDialog::setCustomColor(0, Qt::black);
    // One good line and three that must be passed over: a letter beyond Qt's sixteen slots, a text
    // that is no number, and a value larger than FFFFFF. The good line takes effect although bad
    // ones follow it.
    LoadCustomColors(QStringLiteral("ColorA=563412\nColorZ=000000\nColorB=nonsense\nColorC=1000000\n"));
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::white));
    EXPECT_EQ(QColorDialog::customColor(2), QColor(Qt::white));
}

TEST_F(ModelWindows, AToolChosenWithShiftStaysAndItsButtonShowsTheBlueFrame)
{
    PrintingMain w(options());
    w.resize(1000, 700);
    w.show();
    auto *child = qobject_cast<tf_design *>(w.OpenFile(modelFile(QStringLiteral("tools.dm2"))));
    ASSERT_NE(child, nullptr);
    w.UpdateCommandStates();
    // Finds the toolbar button that shows a command. An action may also be attached to menus,
    // which the cast leaves out. The result is null if no toolbar carries the command.
    auto buttonOf = [&w](const char *name) {
        QToolButton *found = nullptr;
        for (QObject *o : w.Command(QString::fromLatin1(name))->associatedObjects())
            if (auto *b = qobject_cast<QToolButton *>(o))
                found = b;
        return found;
    };
    // Blue along the left edge, where a plain button has none.
    auto framed = [](QToolButton *b) {
        // Looks at one point, a logical pixel in from the left edge at half the height. The
        // horizontal position is scaled by the pixel ratio; the height already comes from the
        // image and needs no scaling.
        const QImage image = b->grab().toImage();
        const int dpr = int(image.devicePixelRatio());
        const QColor edge = image.pixelColor(1 * dpr, image.height() / 2);
        return edge.blue() > 200 && edge.red() < 60 && edge.green() < 60;
    };
    struct Case
    {
        const char *what;
        const char *button;
        Qt::KeyboardModifiers keys;
        int tool;
        bool sticky;
    };
    // In the last row shift has no effect: the pointer is the resting state, so there is nothing
    // to hold on to and no frame to show.
    const Case cases[] = {
        {"a plain click", "sb_entita", Qt::NoModifier, dtEntity, false},
        {"a shift-click", "sb_entita", Qt::ShiftModifier, dtEntity, true},
        {"a shift-click on a relation", "sb_relaceNID", Qt::ShiftModifier, dtNonIdentifying, true},
        {"a shift-click on the pointer", "sb_nic", Qt::ShiftModifier, dtPointer, false},
    };
    // The cases share one window and build on each other. The shift-click on the entity button
    // comes when that button is already pressed, so it also shows that a second click can turn a
    // plain choice into a lasting one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QToolButton *button = buttonOf(c.button);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, c.keys);
        EXPECT_EQ(child->Tool(), c.tool);
        EXPECT_EQ(child->StickyTool(), c.sticky);
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(framed(button), c.sticky);
    }
    // Back to the pointer: no frame stays behind on the entity button.
    QTest::mouseClick(buttonOf("sb_entita"), Qt::LeftButton, Qt::ShiftModifier);
    // The frame has to be there first, or its absence after the next click would prove nothing.
    ASSERT_TRUE(framed(buttonOf("sb_entita")));
    QTest::mouseClick(buttonOf("sb_nic"), Qt::LeftButton);
    EXPECT_FALSE(framed(buttonOf("sb_entita")));
    child->Model()->SetModified(false);
}

TEST_F(ModelWindows, TheViewControlsFollowTheActiveWindow)
{
    PrintingMain w(options());
    w.resize(1000, 700);
    w.show();
    struct View
    {
        int depth;
        bool physical, indexes, shadow, straight, columns, domains, names, roles, colours;
    };
    auto fileWith = [this](const QString &name, const View &v) {
        const QString path = box.root() + QLatin1Char('/') + name;
        TModel model;
        model.DATABASEID = Postgres;
        // The view options are stored in the main submodel, which has the ID 0. It has to be
        // created before it can be looked up.
        model.EnsureMainSubmodel();
        TSubmodel *main = model.Submodels.FindById(0);
        main->DisplayLevel = quint8(v.depth);
        main->PhysicalView = v.physical;
        main->DisplayIndexes = v.indexes;
        main->Shadow = v.shadow;
        main->StraightRelationships = v.straight;
        main->AlignInColumns = v.columns;
        main->DisplayUserType = v.domains;
        main->DisplayRelationNames = v.names;
        main->FullRoleName = v.roles;
        main->SyntaxHighlighting = v.colours;
        EXPECT_TRUE(model.SaveModelToFile(path));
        return path;
    };
    // The two views differ in the depth and in every single flag. A control that kept its state
    // from the window before would therefore be wrong in the next round, whichever option it
    // shows.
    const View first{1, true, true, true, false, false, true, false, true, false};
    const View second{3, false, false, false, true, true, false, true, false, true};
    QMdiSubWindow *a = w.OpenFile(fileWith(QStringLiteral("a.dm2"), first));
    QMdiSubWindow *b = w.OpenFile(fileWith(QStringLiteral("b.dm2"), second));
    ASSERT_TRUE(a && b);
    auto *depthCombo = w.findChild<QComboBox *>(QStringLiteral("cb_DruhPohledu"));
    ASSERT_NE(depthCombo, nullptr);
    const char *depthItems[] = {"Entity1", "Primrnkle1", "Vechnykle1", "Atributy1"};
    // The first window comes up twice, so the way back is checked as well as the change to a
    // window seen for the first time.
    for (const auto &[window, view] : {std::pair{a, first}, std::pair{b, second}, std::pair{a, first}}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        w.MdiArea()->setActiveSubWindow(window);
        w.ActiveFormChanged();
        EXPECT_EQ(depthCombo->currentIndex(), view.depth);
        // Exactly one of the four items may be ticked, the one whose place in the list equals the
        // depth.
        for (int d = 0; d < 4; ++d)
            EXPECT_EQ(w.Command(QString::fromLatin1(depthItems[d]))->isChecked(), d == view.depth) << depthItems[d];
        // Physical view and indexes each have two controls, one named sb_ and one in the menu.
        // Both are listed, because both have to follow the window.
        const std::pair<const char *, bool> ticks[] = {
            {"sb_v_fyz", view.physical},   {"Fyzickpohled1", view.physical},     {"sb_v_ind", view.indexes},
            {"Zobrazitindexy1", view.indexes}, {"Stnovn1", view.shadow},          {"Pmry1", view.straight},
            {"Zarovnvatdosloupc2", view.columns}, {"m_ShowDomains", view.domains}, {"Zobrazitnzvyrelac1", view.names},
            {"Plnnzvyrol1", view.roles},   {"Barevnrozlienatribut1", view.colours},
        };
        for (const auto &[name, on] : ticks)
            EXPECT_EQ(w.Command(QString::fromLatin1(name))->isChecked(), on) << name;
    }
    for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
        qobject_cast<tf_design *>(child)->Model()->SetModified(false);
}

TEST_F(ModelWindows, RestoredModelWindowsTakeTheRecordedStateAndPlace)
{
    const QString normal = modelFile(QStringLiteral("normal.dm2")), maximized = modelFile(QStringLiteral("max.dm2"));
    // The first window is recorded as normal with a place of its own, the second as maximized
    // without one, so a missing rectangle must not keep a window from being restored.
    box.writeUser(QStringLiteral("[config]\ndesktop\\savedesktop=1\n"
                                 "[savedesktop]\nf0\\FileName=%1\nf0\\Left=30\nf0\\Top=40\nf0\\Right=530\nf0\\Bottom=440\n"
                                 "f0\\WindowState=0\nf1\\FileName=%2\nf1\\WindowState=2\n")
                      .arg(normal, maximized)
                      .toUtf8());
    PrintingMain w(options());
    w.resize(1200, 900);
    w.show();
    w.Timer1Timer();
    QMdiSubWindow *first = nullptr, *second = nullptr;
    for (QMdiSubWindow *child : w.MdiArea()->subWindowList()) {
        // Found by title, so the test does not depend on the order in which the windows were
        // restored.
        if (child->windowTitle() == normal)
            first = child;
        if (child->windowTitle() == maximized)
            second = child;
    }
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(second->isMaximized());
    w.MdiArea()->setActiveSubWindow(first);
    // Activating a window while another is maximized makes Qt maximize it too. Turning it back to
    // normal brings out the recorded place.
    first->showNormal();
    EXPECT_FALSE(first->isMaximized());
    // The record holds edges, the rectangle a size: 530 - 30 = 500 wide and 440 - 40 = 400 high.
    EXPECT_EQ(first->geometry(), QRect(30, 40, 500, 400));
}

TEST_F(ModelWindows, TheActiveModelWindowsMenusJoinTheMenuBarWhileItIsActive)
{
    PrintingMain w(options());
    w.show();
    auto titles = [&w] {
        QStringList out;
        for (QAction *a : w.menuBar()->actions())
            out << a->text();
        return out;
    };
    // The bar as it is without a model window, kept to prove at the end that nothing stays behind.
    const QStringList alone = titles();
    tf_design *first = w.NewModel(Postgres);
    ASSERT_NE(first, nullptr);
    w.MdiArea()->setActiveSubWindow(first);
    w.ActiveFormChanged();
    QStringList merged = titles();
    // Counting, and not just searching, finds a menu that was merged twice as well as one that is
    // missing.
    for (const char *title : {"Vkládat", "Úpravy", "Align", "Akce"})
        EXPECT_EQ(merged.count(QString::fromUtf8(title)), 1) << title;
    EXPECT_LT(merged.indexOf(QStringLiteral("Vkládat")), merged.indexOf(QStringLiteral("Okna")));

    // A second window replaces the first one's menus instead of adding more.
    tf_design *second = w.NewModel(Postgres);
    ASSERT_NE(second, nullptr);
    w.MdiArea()->setActiveSubWindow(second);
    w.ActiveFormChanged();
    EXPECT_EQ(titles().count(QStringLiteral("Akce")), 1);
    // Both windows have menus with the same captions, so the caption cannot tell whose menu is
    // shown. Comparing the action itself can.
    EXPECT_TRUE(w.menuBar()->actions().contains(second->MainMenus().first()->menuAction()));

    for (QMdiSubWindow *child : w.MdiArea()->subWindowList())
        delete child;
    // Has to come after the windows are deleted, so the bar is rebuilt with no window active.
    w.ActiveFormChanged();
    EXPECT_EQ(titles(), alone);
}

namespace {

// The main window's diagram commands act on the active window: the
// clipboard, alignment, the view options of the menu and the toolbars, the
// submodel list; and the window's own model dialogs are those the main
// window installed.
TEST_F(ModelWindows, DiagramCommandsOfTheMainWindowReachTheActiveWindow)
{
    const QString path = box.root() + QStringLiteral("/two.dm2");
    {
        TModel model;
        model.DATABASEID = Postgres;
        for (const auto &[name, pos] : {std::pair{u"Zakaznik", QPoint(100, 100)}, {u"Objednavka", QPoint(400, 180)}}) {
            TEntity *e = model.AddEntity();
            e->SetName(QString::fromUtf16(name));
            e->POSITION = pos;
        }
        ASSERT_TRUE(model.SaveModelToFile(path));
    }
    PrintingMain w(options());
    w.show();
    auto *child = qobject_cast<tf_design *>(w.OpenFile(path));
    ASSERT_NE(child, nullptr);
    w.MdiArea()->setActiveSubWindow(child);
    w.ActiveFormChanged();
    TModel &m = *child->Model();

    struct TToggleRow
    {
        const char *Command;
        const char *Twin; // the other copy of the same option
        // Reads the option from the window itself, independent of what the buttons show.
        std::function<bool(const tf_design &)> Value;
    };
    const TToggleRow rows[] = {
        {"Stnovn1", nullptr, [](const tf_design &d) { return d.Shadows(); }},
        {"sb_v_fyz", "Fyzickpohled1", [](const tf_design &d) { return d.PhysicalView(); }},
        {"Zobrazitindexy1", "sb_v_ind", [](const tf_design &d) { return d.ViewToggle(tf_design::vtIndexNames); }},
        {"Pmry1", nullptr, [](const tf_design &d) { return d.ViewToggle(tf_design::vtStraightLines); }},
        {"sb_v_tree", "m_tree", [](const tf_design &d) { return d.TreeVisible(); }},
    };
    for (const TToggleRow &row : rows) {
        SCOPED_TRACE(row.Command);
        // Everything is compared with the state found here, so the test holds whatever the options
        // are set to by default.
        const bool before = row.Value(*child);
        QAction *a = w.Command(QString::fromLatin1(row.Command));
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(row.Value(*child), !before);
        EXPECT_EQ(a->isChecked(), !before);
        if (row.Twin) {
            EXPECT_EQ(w.Command(QString::fromLatin1(row.Twin))->isChecked(), !before);
        }
    }
    auto *depth = w.findChild<QComboBox *>(QStringLiteral("cb_DruhPohledu"));
    ASSERT_NE(depth, nullptr);
    w.Command(QStringLiteral("Primrnkle1"))->trigger();
    EXPECT_EQ(child->DisplayDepth(), 1);
    EXPECT_EQ(depth->currentIndex(), 1);
    depth->setCurrentIndex(3);
    // Setting the index from code does not send this signal, which Qt keeps for a choice made by
    // the user. It is sent by hand to play that choice.
    emit depth->activated(3);
    EXPECT_EQ(child->DisplayDepth(), 3);
    EXPECT_TRUE(w.Command(QStringLiteral("Atributy1"))->isChecked());

    // Both entities selected: aligned to the left, copied and pasted.
    TGREntity *a = child->Context()->FindEntityShape(m.Entities.Item(0)->ID());
    TGREntity *b = child->Context()->FindEntityShape(m.Entities.Item(1)->ID());
    child->Context()->Selection().Select(a);
    child->Context()->Selection().Add(b);
    // The align and copy commands depend on the selection, and triggering a disabled action does
    // nothing, so the states have to be refreshed first.
    w.UpdateCommandStates();
    w.Command(QStringLiteral("sb_align2"))->trigger();
    EXPECT_EQ(m.Entities.Item(0)->POSITION.x(), m.Entities.Item(1)->POSITION.x());
    w.Command(QStringLiteral("sb_copy"))->trigger();
    EXPECT_FALSE(child->IsClipboardEmpty());
    w.Command(QStringLiteral("sb_paste"))->trigger();
    // The two selected entities are pasted next to the two originals: 2 + 2 = 4.
    EXPECT_EQ(m.Entities.Count(), 4);

    // The submodel list opens on the window's model.
    bool opened = false;
    // Queued before the command is triggered, because that call returns only after the dialog is
    // closed. Without the queued reject the test would wait forever.
    QTimer::singleShot(0, qApp, [&opened] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = d->objectName() == QStringLiteral("f_submodely");
            d->reject();
        }
    });
    w.Command(QStringLiteral("sb_submodels"))->trigger();
    EXPECT_TRUE(opened);

    // The window's own menu offers the dialogs the main window installed.
    for (const char *name : {"m_Verify", "m_Generate", "m_Convert", "m_CompareVersions", "m_RunScript"}) {
        QAction *item = nullptr;
        for (QMenu *menu : child->MainMenus())
            if (!item)
                item = menu->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
    }
    m.SetModified(false);
}

// The buttons over the active window's model open the dialogs of the one
// dialog table, on that model; a button whose dialog is not installed is
// off instead of doing nothing.
TEST_F(ModelWindows, ModelDialogButtonsOpenTheTablesDialogsOrAreOff)
{
    PrintingMain w(options());
    w.show();
    auto *child = qobject_cast<tf_design *>(w.OpenFile(modelFile(QStringLiteral("dialogs.dm2"))));
    ASSERT_NE(child, nullptr);
    w.MdiArea()->setActiveSubWindow(child);
    w.ActiveFormChanged();

    struct TEntryButtonRow
    {
        const char *Button;
        const char16_t *Title;
        std::function<void(TDialogEntries &, bool)> Toggle; // clears or restores the entry
    };
    // The table is shared by the whole process, so the test keeps a copy and puts each entry back.
    // A cleared entry left behind would switch off a button in later tests.
    TDialogEntries saved = dialogEntries();
    const TEntryButtonRow rows[] = {
        {"sb_dictionary", u"Uživatelské datové typy",
         [&saved](TDialogEntries &e, bool on) { e.ShowDictionaryTypes = on ? saved.ShowDictionaryTypes : nullptr; }},
        {"sb_trig", u"Textové objekty",
         [&saved](TDialogEntries &e, bool on) { e.EditTextObjects = on ? saved.EditTextObjects : nullptr; }},
        {"sb_user", u"Uživatelé", [&saved](TDialogEntries &e, bool on) { e.EditUsers = on ? saved.EditUsers : nullptr; }},
        {"sb_UserRole", u"Uživatelské role",
         [&saved](TDialogEntries &e, bool on) { e.EditUserRoles = on ? saved.EditUserRoles : nullptr; }},
    };
    for (const TEntryButtonRow &row : rows) {
        SCOPED_TRACE(row.Button);
        w.UpdateCommandStates();
        QAction *button = w.Command(QString::fromLatin1(row.Button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QString title;
        // The title stays empty if no dialog opens, so the comparison below then fails.
        QTimer::singleShot(0, qApp, [&title] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                title = d->windowTitle();
                d->reject();
            }
        });
        button->trigger();
        EXPECT_EQ(title, QString::fromUtf16(row.Title));

        // The entry is removed first and the states are refreshed after it, since a button learns
        // of the change through that refresh.
        row.Toggle(dialogEntries(), false);
        w.UpdateCommandStates();
        EXPECT_FALSE(button->isEnabled()) << "no dialog: the button is off";
        row.Toggle(dialogEntries(), true);
    }
    // The to-do list has no dialog in this program yet.
    w.UpdateCommandStates();
    // Compared with the table and not with a fixed value, so the check stays right whether or not
    // the dialog is installed.
    EXPECT_EQ(w.Command(QStringLiteral("sb_todo"))->isEnabled(), bool(dialogEntries().ShowToDoList));
    child->Model()->SetModified(false);
}

} // namespace
