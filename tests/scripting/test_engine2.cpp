// The template-bound engine: a script calls its own procedures, other
// templates and the same template one level lower through "Scripting".
#include "script_fixture.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks how a script bound to one template reaches procedures through the named item "Scripting":
// its own, those of other templates and, under "inherited", those of a lower template of the same
// name. Tests fill the template sets that TemplateFixture holds, then hand a template to run,
// which executes Main in a fresh engine and gives back text. A successful run also leaves two
// counters in the fixture, to be read before the next run overwrites them. The stop test builds
// its own engine instead, because a second thread has to reach it.
class Engine2 : public ::testing::Test, public TemplateFixture
{
protected:
    // Runs the procedure of the template in a fresh engine; the result as
    // text, or "ERROR <source>|<description>".
    QString run(TTemplate *t, TModel *model = nullptr, int timeLimitMs = 0)
    {
        TScriptEngine2 engine(QStringLiteral("JScript"), t);
        engine.Model = model;
        if (timeLimitMs > 0)
            engine.SetTimeLimit(timeLimitMs);
        QString error;
        // RunProcedure itself reports only success or failure, so the text of an error has to be
        // collected here while the run is still going on.
        engine.OnScriptError = [&error](TScriptEngine *, const QString &s, const QString &d, int, int) {
            error = s + QLatin1Char('|') + d;
        };
        // The engine is its own "Scripting" object, so a member looked up there comes back to the
        // engine that runs the script.
        engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
        engine.AddNamedItem(QStringLiteral("Template"), t);
        TVariant result;
        // Value holds the source as separate lines, joined here into one text. A failed run leaves
        // at this point, so both counters keep what an earlier successful run stored.
        if (!engine.RunProcedure(t->Value.join(QLatin1Char('\n')), QStringLiteral("Main"), &result))
            return QStringLiteral("ERROR ") + error;
        // Copied out because the engine is local and gone once this method returns.
        lastResolved = int(engine.ResolvedNames().size());
        lastSubEngines = engine.SubEngineCount();
        return ScriptRun::text(result);
    }

    int lastResolved = 0;
    int lastSubEngines = 0;
};

TEST_F(Engine2, OwnProceduresOtherTemplatesAndInheritedAnswerThroughScripting)
{
    Script(System(), QStringLiteral("Util"), tlSystem, QStringLiteral("function Twice(x) { return x * 2; }"));
    Script(System(), QStringLiteral("Greet"), tlSystem, QStringLiteral("function Hello() { return 'sys'; }"));
    // Both sets now have a "Greet". The lookup by name must take the user's, and "inherited"
    // inside it must lead to the system's, which gives "user>" + "sys".
    Script(User(), QStringLiteral("Greet"), tlUserGlobal,
           QStringLiteral("function Hello() { return 'user>' + Scripting.inherited.Hello(); }"));
    // Each engine sees the same objects: "Template" is its own template.
    Script(System(), QStringLiteral("Who"), tlSystem, QStringLiteral("function Name() { return Template.Name; }"));

    // Each body becomes the content of Main in a new "Caller". The row with UTIL and util shows
    // that template names ignore case: 2 * 2 + 3 * 2 = 10.
    const struct
    {
        const char *body;
        const char *expected;
    } cases[] = {
        {"return Scripting.Local(20, 1);", "21"},
        {"return Scripting.Util.Twice(21);", "42"},
        {"return Scripting.UTIL.Twice(2) + Scripting.util.Twice(3);", "10"},
        {"return Scripting.Greet.Hello();", "user>sys"},
        {"return Scripting.Who.Name() + '/' + Template.Name;", "Who/Caller"},
        {"return typeof Scripting.NoSuchTemplate;", "undefined"},
        // Arguments cross engines with their types; objects stay objects.
        {"return Scripting.Util.Twice(1.25);", "2.5"},
    };
    for (const auto &c : cases) {
        TTemplate *t = Script(User(), QStringLiteral("Caller"), tlUserGlobal,
                              QStringLiteral("function Local(a, b) { return a + b; }\nfunction Main() { ")
                                  + QString::fromUtf8(c.body) + QStringLiteral(" }"));
        EXPECT_EQ(run(t), QString::fromUtf8(c.expected)) << c.body;
        // Removed so that the next case does not add a second "Caller" beside this one.
        User().DeleteItem(User().IndexOfId(t->ID()));
    }
}

TEST_F(Engine2, OwnProcedureWinsOverATemplateOfTheSameName)
{
    Script(System(), QStringLiteral("Util"), tlSystem, QStringLiteral("function Main() { return 'template'; }"));
    TTemplate *t = Script(User(), QStringLiteral("Caller"), tlUserGlobal,
                          QStringLiteral("function Util() { return 'own'; }\n"
                                         "function Main() { return Scripting.Util(); }"));
    // The answer alone would not show whether the template "Util" was prepared as well; the count
    // of 0 sub-engines does.
    EXPECT_EQ(run(t), QStringLiteral("own"));
    EXPECT_EQ(lastSubEngines, 0);
}

TEST_F(Engine2, InheritedLooksExactlyOneLevelLower)
{
    // With typeof, a missing "inherited" comes back as the text "undefined" instead of ending the
    // run with an error.
    const QString body = QStringLiteral("function Main() { return typeof Scripting.inherited; }");
    // A system template has nothing below it.
    EXPECT_EQ(run(Script(System(), QStringLiteral("Base"), tlSystem, body)), QStringLiteral("undefined"));

    // A definition template finds only the user set's template of its
    // name, never the system set's one level further down.
    Script(System(), QStringLiteral("Gen"), tlSystem, QStringLiteral("function X() { return 0; }"));
    auto model = NewModel();
    TTemplate *def = Script(Def->Templates, QStringLiteral("Gen"), tlDatabase, body);
    EXPECT_EQ(run(def, model.get()), QStringLiteral("undefined"));
    Script(User(), QStringLiteral("Gen"), tlUserGlobal, QStringLiteral("function X() { return 1; }"));
    // The same template gives a different answer now, since run builds a new engine and the lookup
    // starts afresh after the user's "Gen" was added.
    EXPECT_EQ(run(def, model.get()), QStringLiteral("object"));

    // A model template with no override at level 3 has no "inherited",
    // although the definition has the name.
    TTemplate *own = Script(model->Templates, QStringLiteral("Gen"), tlModel, body);
    EXPECT_EQ(run(own, model.get()), QStringLiteral("undefined"));
    Script(Override->Templates, QStringLiteral("Gen"), tlUserDatabase, QStringLiteral("function X() { return 3; }"));
    // Only the text is replaced; run reads Value at each call, so the template keeps its place in
    // the model's set. Calling X shows which template was found: 3 comes from the override, while
    // the user's X would give 1 and the system's 0.
    own->Value = QStringList{QStringLiteral("function Main() { return Scripting.inherited.X(); }")};
    EXPECT_EQ(run(own, model.get()), QStringLiteral("3"));
}

TEST_F(Engine2, RepeatedCallsReuseOneRecordAndOneEngine)
{
    // The counter is a global of this template's script. If every call started a new engine it
    // would begin at 0 again and Next would return 1 each time, not 50 at the end.
    Script(System(), QStringLiteral("Count"), tlSystem,
           QStringLiteral("var calls = 0;\nfunction Next() { return ++calls; }"));
    TTemplate *t = Script(User(), QStringLiteral("Count"), tlUserGlobal,
                          QStringLiteral("function Main() { var r = 0;"
                                         " for (var i = 0; i < 50; i++) r = Scripting.inherited.Next();"
                                         " return r; }"));
    // The lower template's global code ran once: its counter went on.
    EXPECT_EQ(run(t), QStringLiteral("50"));
    // All 50 passes look up the one name "inherited", so a second record would mean that the
    // lookup was not reused.
    EXPECT_EQ(lastResolved, 1);
    EXPECT_EQ(lastSubEngines, 1);
}

TEST_F(Engine2, AnErrorInAnotherTemplateNamesThatTemplateAndIsCatchable)
{
    Script(System(), QStringLiteral("Broken"), tlSystem, QStringLiteral("function Fail() { null.x = 1; }"));
    TTemplate *uncaught = Script(User(), QStringLiteral("Caller"), tlUserGlobal,
                                 QStringLiteral("function Main() { Scripting.Broken.Fail(); }"));
    const QString error = run(uncaught);
    EXPECT_TRUE(error.startsWith(QStringLiteral("ERROR "))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("\r\nTemplate Broken"))) << qPrintable(error);
    // The error passes through the caller's engine on its way out, and must not pick up the
    // caller's name there.
    EXPECT_FALSE(error.contains(QStringLiteral("Template Caller"))) << qPrintable(error);

    // The position must be above 0, not just found, because other text, at least the line break,
    // stands before the template's name in the source.
    TTemplate *caught = Script(User(), QStringLiteral("Catcher"), tlUserGlobal,
                               QStringLiteral("function Main() { try { Scripting.Broken.Fail(); return 'no'; }"
                                              " catch (e) { return 'caught:' + (e.source.indexOf('Template Broken') > 0); } }"));
    EXPECT_EQ(run(caught), QStringLiteral("caught:true"));

    // An error of the own script names the own template.
    TTemplate *own = Script(User(), QStringLiteral("Own"), tlUserGlobal, QStringLiteral("function Main() { undefinedName(); }"));
    EXPECT_TRUE(run(own).contains(QStringLiteral("\r\nTemplate Own")));
}

TEST_F(Engine2, AnEngineResolvesAtMostOneThousandAndOneNames)
{
    // The functions f0 to f1001 are the script's own, so the limit is reached without any other
    // template. Names f0 to f1000 are 1001 different ones and resolve; f1001 is the 1002nd and
    // throws, and the catch returns its index.
    QString text;
    for (int i = 0; i < 1002; ++i)
        text += QStringLiteral("function f%1() { return %1; }\n").arg(i);
    text += QStringLiteral("function Main() { for (var i = 0; i < 1002; i++) {"
                           " try { Scripting['f' + i](); } catch (e) { return 'failed at ' + i; } }"
                           " return 'all'; }");
    EXPECT_EQ(run(Script(User(), QStringLiteral("Many"), tlUserGlobal, text)), QStringLiteral("failed at 1001"));
}

TEST_F(Engine2, RunawayAndEndlessSelfCallsEndWithAnError)
{
    // A loop in another template's engine is stopped by the time limit the
    // calling engine passed on.
    Script(System(), QStringLiteral("Spin"), tlSystem, QStringLiteral("function Forever() { for (;;) {} }"));
    TTemplate *spin = Script(User(), QStringLiteral("Caller"), tlUserGlobal,
                             QStringLiteral("function Main() { Scripting.Spin.Forever(); }"));
    // The 300 ms are set on the caller's engine alone, although the loop runs in the engine of
    // "Spin".
    const QString stopped = run(spin, nullptr, 300);
    EXPECT_TRUE(stopped.contains(QStringLiteral("přerušen"))) << qPrintable(stopped);

    // A template calling itself through "Scripting" forever.
    TTemplate *self = Script(User(), QStringLiteral("Rec"), tlUserGlobal,
                             QStringLiteral("function Main() { return Scripting.Rec.Main(); }"));
    const QString deep = run(self);
    // No time limit was passed for this run, and the expected message is the one about nesting
    // depth, not the one about an interrupted script.
    EXPECT_TRUE(deep.contains(QStringLiteral("Příliš hluboké vnoření"))) << qPrintable(deep);
}

TEST_F(Engine2, AnotherTemplateWithoutAnEngineForItsLanguageCannotBeCalled)
{
    TTemplate *vb = Script(System(), QStringLiteral("VbTool"), tlSystem, QStringLiteral("Function X\nEnd Function"));
    // The template's Language field decides, and the message expected below names VBScript for
    // this value.
    vb->Language = 2;
    TTemplate *t = Script(User(), QStringLiteral("Caller"), tlUserGlobal,
                          QStringLiteral("function Main() { try { Scripting.VbTool.X(); } catch (e) { return 'refused'; } }"));
    // Without an exception Main would return nothing, so "refused" proves that the script could
    // catch the failure.
    EXPECT_EQ(run(t), QStringLiteral("refused"));
    // The user is told as well, even though the script caught the error.
    EXPECT_TRUE(prompt.messages.contains(QStringLiteral("Skriptovací jazyk VBScript není podporován")));
}

} // namespace

#include "run_signal.h"

#include <thread>

namespace {

TEST_F(Engine2, AStopRequestReachesTheEngineOfAnotherTemplate)
{
    // Now is called before the loop begins, so the stop request cannot come before the script is
    // inside the engine of "Spin".
    Script(System(), QStringLiteral("Spin"), tlSystem, QStringLiteral("function Forever(started) { started.Now(); for (;;) {} }"));
    TTemplate *t = Script(User(), QStringLiteral("Caller"), tlUserGlobal,
                          QStringLiteral("function Main() { Scripting.Spin.Forever(Started); }"));
    TScriptEngine2 engine(QStringLiteral("JScript"), t);
    engine.SetTimeLimit(10000);  // far longer than the stop takes
    QString error;
    engine.OnScriptError = [&error](TScriptEngine *, const QString &, const QString &d, int, int) { error = d; };
    engine.AddNamedItem(QStringLiteral("Scripting"), &engine);
    TRunSignal started;
    engine.AddNamedItem(QStringLiteral("Started"), &started);
    // RunMain blocks the test's thread until the script ends, so the request has to come from
    // another one.
    std::thread stopper([&] {
        started.Wait();
        engine.RequestStop();
    });
    const bool ran = engine.RunMain(t->Value.join(QLatin1Char('\n')));
    // Comes before the join: if the script failed before it called Now, the stopper would still be
    // waiting and the join would never return.
    started.Release();
    // The thread uses engine and started by reference, so it must have ended before they are
    // destroyed; destroying a thread that was not joined would also terminate the program.
    stopper.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(error, QStringLiteral("Skript byl přerušen."));
}

} // namespace
