// The script window: highlighter choice, load, save, the close question,
// runs and their log, a script-call dialog from a running script.
#include "dialog_fixture.h"
#include "window_host.h"

#include "scripting/ScriptDialogRun.h"
#include "scripting/ScriptText.h"
#include "scripting/StandardObjects.h"
#include "scripting/ui/ExecuteScriptDialog.h"
#include "scripting/ui/RunScript.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Real windows for everything but the file choices, which come from a queue.
class QueuedFileDialogs : public TScriptDialogsUi
{
public:
    // The object registers itself for its whole life and leaves null behind, so a window used
    // after the fixture is gone cannot call into a destroyed queue.
    QueuedFileDialogs() { setScriptDialogs(this); }
    ~QueuedFileDialogs() override { setScriptDialogs(nullptr); }
    // A copy's destructor would also set the dialogs to null, while the first object still counted
    // on being registered.
    QueuedFileDialogs(const QueuedFileDialogs &) = delete;
    QueuedFileDialogs &operator=(const QueuedFileDialogs &) = delete;

    // The "open " prefix lets a test tell from the record which kind of dialog was asked for, and
    // with which filter.
    QString OpenFileName(const QString &filter, const QString &, const QString &) override { return next(QStringLiteral("open ") + filter); }
    QString SaveFileName(const QString &filter, const QString &ext, const QString &) override
    {
        // The two-argument form of arg() fills both places in one pass, so a percent sign inside
        // the filter is not taken for a place marker. Extension js gives "save js " and then the
        // filter.
        return next(QStringLiteral("save %1 %2").arg(ext, filter));
    }

    std::deque<QString> files;  // empty text: cancelled
    QStringList asked;

private:
    QString next(const QString &what)
    {
        // The question is recorded before the queue is looked at, so it counts even when no file
        // is waiting. An exhausted queue answers like a cancelled dialog.
        asked << what;
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

// Fixture of all tests here. DialogFixture is a base, so it is built before the file queue and the
// folder below and destroyed after them.
class ScriptWindow : public DialogFixture, public ::testing::Test
{
public:
    ScriptWindow()
    {
        // Each call adds one letter, so the text shows how often the highlighter was set as well
        // as which one. The lambda holds this fixture's address, which is why the destructor must
        // replace the hook.
        SetScriptHighlighterHook([this](QsciScintilla *, bool vb) { highlighted += QLatin1Char(vb ? 'V' : 'J'); });
    }
    ~ScriptWindow() override { SetScriptHighlighterHook({}); }

    QString consoleText(const Tf_RunScript &w) const { return w.m_console->toPlainText(); }

    QString highlighted;
    QueuedFileDialogs files;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ScriptWindow, HighlighterByLanguageAndWhatMarksTheScriptChanged)
{
    Tf_RunScript window;
    // Exactly one letter: building the window sets the highlighter once, and not for VBScript.
    EXPECT_EQ(highlighted, QStringLiteral("J"));
    EXPECT_FALSE(window.sb_save->isEnabled());
    window.cb_langtempl->addItem(QStringLiteral("PerlScript"), 3);  // as a "ScriptList.ini" entry
    const struct
    {
        int index;
        // The order 1, 0, 2 matters: a combo box sends no change signal for the index it already
        // has, so every step must differ from the one before. Index 2 is the entry added above.
        char expected;
    } cases[] = {{1, 'V'}, {0, 'J'}, {2, 'J'}};
    for (const auto &c : cases) {
        // Without clearing, the letters of earlier steps would still be in the text and the exact
        // comparison would fail.
        highlighted.clear();
        window.cb_langtempl->setCurrentIndex(c.index);
        EXPECT_EQ(highlighted, QString(QLatin1Char(c.expected))) << c.index;
    }
    // No script text was typed in this window, so the change of language alone has enabled the
    // save button.
    EXPECT_TRUE(window.sb_save->isEnabled());

    // An untouched window closes without a question.
    Tf_RunScript untouched;
    // Shown first, for a window that was never visible would pass the check below without having
    // closed.
    untouched.show();
    untouched.reject();
    EXPECT_FALSE(untouched.isVisible());
    EXPECT_TRUE(events.questions.isEmpty());
}

TEST_F(ScriptWindow, LoadSaveAndTheCloseQuestion)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("walk.js"));
    WriteAnsiTextFile(path, {QStringLiteral("function Main() {"), QStringLiteral("  Log.Writeln('čau');"), QStringLiteral("}")});

    Tf_RunScript window;
    window.show();
    // One path for the one dialog expected. Loading takes it, so a save that asked again would get
    // an empty answer and raise the count checked below.
    files.files = {path};
    window.sb_load->click();
    EXPECT_EQ(window.windowTitle(), path);
    EXPECT_EQ(window.ScriptFileName, path);
    EXPECT_FALSE(window.ScriptModified);
    // value(0) gives an empty text if nothing was asked, so the check fails cleanly instead of
    // reading past the list.
    EXPECT_TRUE(files.asked.value(0).contains(QStringLiteral("*.js;*.vbs;*.pl"))) << files.asked.value(0).toStdString();

    // The leading line break ends the line of the closing brace, so the new comment becomes the
    // last line of the saved file.
    window.m_ScriptSource->append(QStringLiteral("\n// more"));
    EXPECT_TRUE(window.sb_save->isEnabled());
    window.sb_save->click();  // back to the same file, no dialog
    EXPECT_EQ(files.asked.size(), 1);
    EXPECT_EQ(ReadAnsiTextFile(path).last(), QStringLiteral("// more"));
    EXPECT_FALSE(window.sb_save->isEnabled());

    // A save that fails keeps the file name the script had.
    Tf_RunScript fresh;
    fresh.show();
    fresh.m_ScriptSource->setText(QStringLiteral("function Main() {}"));
    // The folders do not exist, so a path is chosen but the file cannot be opened for writing.
    // This is a failed save, not a cancelled one.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/x.js"));
    files.files = {unwritable};
    EXPECT_FALSE(fresh.SaveScript());
    EXPECT_TRUE(fresh.ScriptFileName.isEmpty());
    EXPECT_TRUE(fresh.ScriptModified);
    EXPECT_EQ(events.messages.size(), 1);
    EXPECT_TRUE(files.asked.last().startsWith(QStringLiteral("save js "))) << files.asked.last().toStdString();

    // Closing a changed script: Yes with a cancelled save dialog stays,
    // Cancel stays, No closes.
    const struct
    {
        IUserPrompt::Answer answer;
        // The same window goes through all three rounds, so the answer that closes it has to come
        // last.
        bool open;
    } cases[] = {{IUserPrompt::Yes, true}, {IUserPrompt::Cancel, true}, {IUserPrompt::No, false}};
    for (const auto &c : cases) {
        events.answers = {c.answer};
        // Assigned, not appended: a round that never reaches the save dialog leaves its entry
        // unused, and the next round starts with one entry again.
        files.files = {QString()};
        fresh.reject();
        EXPECT_EQ(fresh.isVisible(), c.open) << int(c.answer);
        EXPECT_EQ(events.questions.last(), QStringLiteral("Uložit soubor ?"));
    }
}

TEST_F(ScriptWindow, RunsAndTheirLog)
{
    Tf_RunScript window;
    window.m_ScriptSource->setText(QStringLiteral(
        "function Main() { Log.Write('a'); Log.Write('b'); Log.Writeln('c ' + Trim('  x  ') + ' ' + typeof Model); }"));
    EXPECT_TRUE(window.RunScript());
    EXPECT_TRUE(window.RunScript());
    // Write adds no line break, so 'a', 'b' and the Writeln text form one line, "abc x object".
    // The second run adds its line to the first, which shows that a run does not empty the log.
    EXPECT_EQ(consoleText(window), QStringLiteral("abc x object\nabc x object\n"));

    // TextStream's members need their item's name; the error box says so
    // and the window carries on.
    window.m_ScriptSource->setText(QStringLiteral("function Main() { Writeln('x'); }"));
    EXPECT_FALSE(window.RunScript());
    EXPECT_EQ(events.messages.size(), 1);

    // Without an active model there is no "Model", and no crash.
    design.SetActiveModel(nullptr);
    // Log.Clear() removes the lines of the runs before, so only this run's line remains. In
    // JavaScript typeof of an undeclared name gives "undefined" instead of an error.
    window.m_ScriptSource->setText(QStringLiteral("function Main() { Log.Clear(); Log.Writeln(typeof Model); }"));
    EXPECT_TRUE(window.RunScript());
    EXPECT_EQ(consoleText(window), QStringLiteral("undefined\n"));
}

TEST_F(ScriptWindow, ARunningScriptOpensTheScriptCallDialog)
{
    MainScript(System(), QStringLiteral("Asked"), 0,
               QStringLiteral("function DefineVariables() {}\nfunction Main() { Log.Writeln('inner'); }"));
    Tf_RunScript window;
    window.m_ScriptSource->setText(
        QStringLiteral("function Main() { Log.Writeln('1'); ExecuteScript('', 'Asked', ''); Log.Writeln('2'); }"));
    QString innerLog;
    // Declared apart from its assignment, so that the lambda can pass itself to the timer again.
    std::function<void()> whenShown;
    whenShown = [&] {
        auto *inner = qobject_cast<Tf_ExecuteScript *>(QApplication::activeModalWidget());
        if (!inner) {
            // The dialog may not be up yet when the timer fires, so the check repeats from the
            // event loop until it is. With the window as context, a waiting call is dropped when
            // the window is destroyed.
            QTimer::singleShot(0, &window, whenShown);
            return;
        }
        inner->b_run->click();
        // Read straight after the click, so the inner run must be over when click() returns.
        // Ending the dialog afterwards lets the outer script go on to its '2'.
        innerLog = inner->MeLog->toPlainText();
        inner->b_end->click();
    };
    // Queued before the run, because RunScript does not return while the dialog is open; the
    // dialog's own event loop fires the timer.
    QTimer::singleShot(0, &window, whenShown);
    EXPECT_TRUE(window.RunScript());
    EXPECT_EQ(innerLog, QStringLiteral("inner"));
    EXPECT_EQ(consoleText(window), QStringLiteral("1\n2\n"));
}

TEST_F(ScriptWindow, ThePlacementsGoToTheirSections)
{
    const struct
    {
        const char *section;
        // A function instead of a dialog, since each case opens the same type twice: once to store
        // a size and once to read it back.
        std::function<std::unique_ptr<QDialog>()> open;
    } cases[] = {
        {"RunMSScript", [] { return std::make_unique<Tf_RunScript>(); }},
        // Every dialog of the script-run family shares one section.
        {"report1", [] { return std::make_unique<Tf_ExecuteScript>(); }},
    };
    for (const auto &c : cases) {
        {
            // The inner block destroys the first dialog before the settings are read, so the
            // second one can have its size only from them.
            auto dialog = c.open();
            dialog->show();
            dialog->resize(640, 520);
            dialog->reject();
        }
        auto settings = placements.OpenSettings();
        const QString group = QStringLiteral("Desktop/Forms/") + QString::fromLatin1(c.section);
        EXPECT_EQ(settings->value(group + QStringLiteral("/Width")).toInt(), 640) << c.section;
        EXPECT_EQ(settings->value(group + QStringLiteral("/Height")).toInt(), 520) << c.section;
        auto again = c.open();
        again->show();
        EXPECT_EQ(again->size(), QSize(640, 520)) << c.section;
        again->reject();
    }
}

TEST_F(ScriptWindow, ExportImageComesOnlyFromTheActiveModelsWindow)
{
    ModelWindowHost windows;
    model->EnsureMainSubmodel();
    tgraphcontext2 context(model.get());
    context.LoadDiagram();
    const struct
    {
        bool window;
        bool active;
        // The texts follow the script's order, ExportImage first and then Model. In the last case
        // the window is set but no model is active, and both names are undefined.
        const char *seen;
    } cases[] = {{true, true, "object object"}, {false, true, "undefined object"}, {true, false, "undefined undefined"}};
    for (const auto &c : cases) {
        windows.window = c.window ? &context : nullptr;
        windows.windowModel = model.get();
        design.SetActiveModel(c.active ? model.get() : nullptr);
        // A new window for every case, so its log holds that case's line alone.
        Tf_RunScript window;
        window.m_ScriptSource->setText(
            QStringLiteral("function Main() { Log.Writeln(typeof ExportImage + ' ' + typeof Model); }"));
        EXPECT_TRUE(window.RunScript());
        EXPECT_EQ(consoleText(window), QString::fromLatin1(c.seen) + QLatin1Char('\n')) << c.window << c.active;
    }
}

// The objects of later libraries ("Schema", which import templates build
// their models with): a dialog keeps one for its life, the window makes a
// new one for every run.
TEST_F(ScriptWindow, ObjectsOfLaterLibrariesComeToDialogsAndTheWindow)
{
    // The factory makes a new object at each call, so whether text survives shows whether the same
    // object was used again.
    AddTemplateRunObject(QStringLiteral("LaterProbe"), [] { return std::make_unique<TTextStream>(); });
    TTemplate *t = Script(System(), QStringLiteral("Keep"), tlSystem,
                          QStringLiteral("function Put() { LaterProbe.Text = 'kept'; }\n"
                                         "function Get() { Log.Writeln('kept ' + (LaterProbe.Text.indexOf('kept') >= 0)); }"));
    TScriptDialogSession session;
    QStringList lines;
    session.Log.OnWriteln = [&lines](TConsole *, const QString &text) { lines << text; };
    // Put stores the text and Get looks for it in a separate call. If the session made a new
    // object for each call, the line would read "kept false".
    EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("Put")), TScriptDialogSession::Outcome::Ran);
    EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("Get")), TScriptDialogSession::Outcome::Ran);
    EXPECT_EQ(lines, QStringList{QStringLiteral("kept true")});

    Tf_RunScript window;
    window.m_ScriptSource->setText(QStringLiteral(
        "function Main() { Log.Writeln(typeof LaterProbe + ' ' + (LaterProbe.Text.indexOf('x') >= 0)); LaterProbe.Text = 'x'; }"));
    EXPECT_TRUE(window.RunScript());
    EXPECT_TRUE(window.RunScript());
    // Each run looks for 'x' before storing it. An object kept from the first run would turn the
    // second line into "object true".
    EXPECT_EQ(consoleText(window), QStringLiteral("object false\nobject false\n"));
}
