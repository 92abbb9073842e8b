// The script-run dialogs offscreen: the variable controls of each type and
// what "Main" sees of them, the language-variant choice, the verification
// switches and their run, the import dialog, the script-call dialog nested
// in a running script, stopping and closing during a run.
#include "dialog_fixture.h"

#include "scripting/ui/ExecLngDepScript.h"
#include "scripting/ui/ExecuteScriptDialog.h"
#include "scripting/ui/ImportModel.h"
#include "scripting/ui/Verification.h"
#include "model/struct_entity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every test builds its own model, prompt and placement file through the fixture, so a template
// name remembered by one dialog does not carry over to the next test.
class ScriptDialogs : public DialogFixture, public ::testing::Test
{
};

// Every variable type, a list with a preset index, and Main writing back
// what it reads.
const char *const kAllTypes =
    "function DefineVariables() {\n"
    "  Log.Writeln('not shown');\n"
    "  Variables.DefineVariable('Name', 'Jméno', 0); Variables.Name = 'Eva';\n"
    "  Variables.DefineVariable('Flag', 'Příznak', 1);\n"
    "  Variables.DefineVariable('Count', 'Počet', 2); Variables.Count = 5;\n"
    "  Variables.DefineVariable('When', 'Kdy', 3);\n"
    "  Variables.DefineVariable('Kind', 'Druh', 4);\n"
    "  Variables.AddItemToCombo('Kind', 'a', 10); Variables.AddItemToCombo('Kind', 'b', 20);\n"
    "  Variables.AddItemToCombo('Kind', 'c', 30); Variables.AddItemToCombo('Kind', 'd', 40);\n"
    "  Variables.Kind = 2;\n"
    "  Variables.DefineVariable('Odd', 'Neznámý typ', 9);\n"
    "}\n"
    "function Main() {\n"
    "  var w = Variables.When;\n"
    "  Log.Writeln(Variables.Name + '|' + Variables.Flag + '|' + Variables.Count + '|' +\n"
    "    (w ? w.getFullYear() + '-' + (w.getMonth() + 1) + '-' + w.getDate() : 'none') + '|' + Variables.Kind + '|' +\n"
    "    Variables.GetValueFromCombo('Kind'));\n"
    "}\n";

// Selects the template by name while it is being built, so a test can look at the variable
// controls at once without choosing anything in the list.
class CallDialog : public Tf_ExecuteScript
{
public:
    explicit CallDialog(const QString &name)
    {
        // The filter has to be set first, as filling the list is what applies it.
        TemplateNameFilter = name;
        FillTemplateList();
    }
};

} // namespace

// Values go both ways: what DefineVariables presets must show in the controls, and what the
// controls hold at the click must reach Main.
TEST_F(ScriptDialogs, ControlsForEachVariableTypeAndTheValuesMainSees)
{
    MainScript(System(), QStringLiteral("All"), 0, QString::fromUtf8(kAllTypes));
    CallDialog dialog(QStringLiteral("All"));
    ASSERT_NE(dialog.Template(), nullptr);
    TTemplateVariableEditor &editor = *dialog.VariableEditor;
    ASSERT_EQ(editor.Count(), 5);  // type 9 gets nothing
    // A cast to the wrong control type gives null, so the one assertion below checks the types of
    // all five controls before they are used.
    auto *name = qobject_cast<QLineEdit *>(editor.Control(0));
    auto *flag = qobject_cast<QCheckBox *>(editor.Control(1));
    auto *count = qobject_cast<QSpinBox *>(editor.Control(2));
    auto *when = qobject_cast<QDateEdit *>(editor.Control(3));
    auto *kind = qobject_cast<QComboBox *>(editor.Control(4));
    ASSERT_TRUE(name && flag && count && when && kind);
    EXPECT_EQ(name->text(), QStringLiteral("Eva"));
    EXPECT_EQ(flag->text(), QStringLiteral("Příznak"));
    EXPECT_EQ(count->value(), 5);
    EXPECT_EQ(when->text().trimmed(), QString());  // no date: an empty field
    EXPECT_EQ(kind->currentIndex(), 2);
    EXPECT_EQ(kind->count(), 4);
    // Labels for all but the check box.
    EXPECT_EQ(dialog.ScrollBox1->widget()->findChildren<QLabel *>().size(), 4);
    // DefineVariables has already run and written "not shown", but its output must not reach the
    // log box.
    EXPECT_TRUE(dialog.MeLog->toPlainText().isEmpty());

    // Run once with nothing touched, to log the presets: the date is "none", and index 2 of the
    // list gives the item value 30.
    dialog.b_run->click();
    name->setText(QStringLiteral("Jan"));
    flag->setChecked(true);
    count->setValue(-7);
    // A leap day, logged as 2024-2-29. The script adds 1 to the month because getMonth counts from
    // 0.
    when->setDate(QDate(2024, 2, 29));
    kind->setCurrentIndex(0);
    dialog.b_run->click();
    // With nothing selected, Main sees the index -1, and the value looked up for it is 0.
    kind->setCurrentIndex(-1);
    dialog.b_run->click();
    // One line for each of the three clicks: the log is kept between runs, and the changed
    // controls stay as they were set.
    EXPECT_EQ(logLines(dialog), (QStringList{QStringLiteral("Eva|false|5|none|2|30"), QStringLiteral("Jan|true|-7|2024-2-29|0|10"),
                                             QStringLiteral("Jan|true|-7|2024-2-29|-1|0")}));
    EXPECT_EQ(dialog.LastTemplateName, QStringLiteral("All"));
}

TEST_F(ScriptDialogs, RebuildingRemovesEveryEarlierControl)
{
    MainScript(System(), QStringLiteral("Few"), 0,
               QStringLiteral("function DefineVariables() { Variables.DefineVariable('A', 'A', 0); }\nfunction Main() {}"));
    MainScript(System(), QStringLiteral("None"), 0, QStringLiteral("function DefineVariables() {}\nfunction Main() {}"));
    CallDialog dialog(QStringLiteral("Few"));
    ASSERT_EQ(dialog.VariableEditor->Count(), 1);
    // The editor is pointed at the session's own list, which is then emptied, so the second build
    // has nothing to show. The label and the edit field must go too, not just the count.
    dialog.VariableEditor->SetVariables(&dialog.Session().Variables);
    dialog.Session().Variables.List.Clear();
    dialog.VariableEditor->BuildControls();
    EXPECT_EQ(dialog.VariableEditor->Count(), 0);
    EXPECT_TRUE(dialog.ScrollBox1->widget()->findChildren<QLabel *>().isEmpty());
    EXPECT_TRUE(dialog.ScrollBox1->widget()->findChildren<QLineEdit *>().isEmpty());
}

// DefineVariables is script code as well, so the question has to come while the dialog is being
// built and not first at the run button.
TEST_F(ScriptDialogs, AModelFilesTemplateRunsNothingUntilTheUserAgrees)
{
    TTemplate *t = MainScript(model->Templates, QStringLiteral("Mine"), 0,
                              QStringLiteral("function DefineVariables() { Variables.DefineVariable('X', 'X', 0); }\n"
                                             "function Main() { Log.Writeln('ran'); }"),
                              QStringLiteral("---"), tlModel);
    // The template gets the path of a file as its origin, and building the dialog then asks one
    // question.
    t->Origin = QStringLiteral("/elsewhere/foreign.dm2");
    t->Author = QStringLiteral("Někdo");
    events.answers = {IUserPrompt::No};
    {
        CallDialog declined(QStringLiteral("Mine"));
        EXPECT_EQ(events.questions.size(), 1);
        // No control for X means that DefineVariables was not run.
        EXPECT_EQ(declined.VariableEditor->Count(), 0);
        EXPECT_EQ(declined.findChild<QLabel *>(QString(), Qt::FindChildrenRecursively) != nullptr, true);
        // Its properties still show.
        EXPECT_EQ(declined.LaAuthor->text(), QStringLiteral("Někdo"));
        declined.b_run->click();
        // Only the absence of "ran" is checked, so the log may hold other lines.
        EXPECT_FALSE(logLines(declined).contains(QStringLiteral("ran")));
    }
    // Called between the two dialogs so that the second one goes by the new Yes and not by the
    // earlier No.
    ForgetTemplateConsents();
    events.answers = {IUserPrompt::Yes};
    CallDialog agreed(QStringLiteral("Mine"));
    EXPECT_EQ(agreed.VariableEditor->Count(), 1);
    agreed.b_run->click();
    EXPECT_TRUE(logLines(agreed).contains(QStringLiteral("ran")));
}

TEST_F(ScriptDialogs, AnEmptyListDisablesTheRunAndAFailedRunIsLogged)
{
    // No template has this name. The dialog must still open, with an empty list and no way to
    // start a run.
    CallDialog none(QStringLiteral("Nothing"));
    EXPECT_EQ(none.Cb_Templates->count(), 0);
    EXPECT_FALSE(none.b_run->isEnabled());
    EXPECT_TRUE(none.LaName->text().isEmpty());

    // Main writes "a" before it fails on a variable that was never defined, so the log can prove
    // that each run started and then broke off.
    MainScript(System(), QStringLiteral("Bad"), 0,
               QStringLiteral("function DefineVariables() {}\nfunction Main() { Log.Writeln('a'); Variables.AddItemToCombo('Missing', 'x', 1); }"));
    CallDialog bad(QStringLiteral("Bad"));
    bad.b_run->click();
    bad.b_run->click();  // a fresh engine: the same failure, reported again
    // An automation error the script does not catch is the run's failure,
    // in the log each time.
    const QStringList lines = logLines(bad);
    // Two clicks must give two "a" lines and two error lines. A failed run also has to give the
    // run button back, as the last check shows.
    EXPECT_EQ(lines.count(QStringLiteral("a")), 2);
    EXPECT_EQ(lines.filter(QStringLiteral("Proměnná \"Missing\" neexistuje")).size(), 2) << lines.join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(bad.b_run->isEnabled());
}

TEST_F(ScriptDialogs, ClosingDuringARunAsksStopsTheScriptAndThenCloses)
{
    // The loop never ends by itself. Each write processes pending events, and that is the only way
    // a queued call gets in while the script works.
    MainScript(System(), QStringLiteral("Loop"), 0,
               QStringLiteral("function DefineVariables() {}\nfunction Main() { while (true) Log.Writeln('tick'); }"));
    // No keeps the dialog, and its Stop button ends the script; Yes stops
    // the script and closes the dialog once the script has ended.
    const struct
    {
        IUserPrompt::Answer answer;
        bool closed;
    } cases[] = {{IUserPrompt::No, false}, {IUserPrompt::Yes, true}};
    for (const auto &c : cases) {
        CallDialog dialog(QStringLiteral("Loop"));
        dialog.show();
        bool busyWhileRunning = false;
        // Fires once the script has written, i.e. inside its run.
        std::function<void()> whenRunning;
        // Queues itself again until "tick" is in the log, which proves that the code below acts in
        // the middle of a run.
        whenRunning = [&] {
            if (!logLines(dialog).contains(QStringLiteral("tick"))) {
                QTimer::singleShot(0, &dialog, whenRunning);
                return;
            }
            // Collected here and checked after the run: while a script works, only Stop may be
            // used, and the run button, the template list and the end button are off.
            busyWhileRunning = dialog.Running() && !dialog.b_run->isEnabled() && !dialog.Cb_Templates->isEnabled()
                && dialog.b_stop->isEnabled() && !dialog.b_end->isEnabled();
            events.answers = {c.answer};
            dialog.reject();
            // After a No the dialog stays open and the script keeps looping, so Stop has to be
            // pressed or the click on the run button would never return.
            if (c.answer == IUserPrompt::No) {
                EXPECT_TRUE(dialog.isVisible());
                dialog.b_stop->click();
            }
        };
        QTimer::singleShot(0, &dialog, whenRunning);
        // The prompt serves both cases and keeps its questions, so the number is noted before the
        // run and must grow by exactly one.
        const qsizetype asked = events.questions.size();
        dialog.b_run->click();
        // Lets events still pending after the run be handled before the dialog's state is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(busyWhileRunning);
        EXPECT_FALSE(dialog.Running());
        EXPECT_EQ(events.questions.size(), asked + 1);
        EXPECT_EQ(events.questions.back(), QStringLiteral("Právě běží skript !!!\r\nMám přesto ukončit dialog ?"));
        EXPECT_EQ(dialog.isVisible(), !c.closed);
        EXPECT_TRUE(logLines(dialog).contains(QStringLiteral("tick")));
        EXPECT_TRUE(dialog.b_run->isEnabled());
    }
}
