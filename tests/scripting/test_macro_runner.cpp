// The generator's script macros run through the script host.
#include "generation/generator.h"
#include "scripting/ScriptMacroRunner.h"
#include "scripting/ScriptText.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs script macros through the installed ScriptMacroRunner, first directly and at the end
// through TGenerator's JSCRIPT and SCRIPTPROC. The helper macro puts a text into a system
// template, runs it with a log made by the runner and keeps the log's lines for the test. Results
// come back as text and failures as EBrindleError. The runner is global, so the fixture installs
// it before each test and removes it afterwards.
class MacroRunner : public ::testing::Test, public TemplateFixture
{
protected:
    MacroRunner() { InstallScriptMacroRunner(); }
    ~MacroRunner() override { SetScriptMacroRunner(nullptr); }

    QString macro(const QString &text, const QString &procedure, const QList<TVariant> *args,
                  const QString &language = QStringLiteral("JScript"))
    {
        TTemplate *t = Script(System(), QStringLiteral("Macro"), tlSystem, text);
        // The caller owns the log, which therefore has to outlive the run below.
        std::unique_ptr<TBRAO> log(ScriptMacroRunner()->CreateLog());
        const QString out = ScriptMacroRunner()->RunScriptMacro(model.get(), t, language, procedure, args, log.get());
        // The lines are copied before the log is destroyed at the end of this method.
        logLines = static_cast<TConsoleStringList *>(log.get())->Lines;
        // Lets the next case start without this "Macro". A run that throws never gets here, so its
        // template stays and logLines is unchanged.
        System().Clear();
        return out;
    }

    std::unique_ptr<TModel> model = NewModel();
    QStringList logLines;
};

TEST_F(MacroRunner, RunsMainOrCallsTheProcedureAndGivesTheResultAsText)
{
    const QList<TVariant> args{TVariant(2), TVariant(QStringLiteral("x")), TVariant(true)};
    // An undefined result and null both give empty text. In binary floating point 0.1 + 0.2 is
    // slightly above 0.3, so that row returns 0.5 and shows a point as decimal separator.
    const struct
    {
        const char *text;
        const char *procedure;
        bool withArgs;
        const char *expected;
    } cases[] = {
        {"function Main() { return 'generated'; }", "Main", false, "generated"},
        {"function Main() { }", "Main", false, ""},
        {"function Main() { return null; }", "Main", false, ""},
        {"function Main() { return 0.1 + 0.2 > 0.3 ? 0.5 : 1; }", "Main", false, "0.5"},
        {"function P(n, s, b) { return n + ':' + s + ':' + b; }", "P", true, "2:x:true"},
        {"function P(n) { return typeof n; }", "P", true, "number"},
        {"function Main() { return Model.InterfaceName + '/' + Template.Name + '/' + Trim('  t '); }", "Main", false,
         "IModel/Macro/t"},
        {"function Main() { return typeof Rtf + typeof Translator + typeof ExportImage; }", "Main", false,
         "undefinedundefinedundefined"},
        // The standard objects every run registers, SysUtils with its members global.
        {"function Main() { return [typeof TextStream, typeof Log, typeof System, typeof SysUtils, typeof Variables,"
         " typeof InterfaceList, typeof MenuManager, typeof Scripting, typeof Trim].join(); }",
         "Main", false, "object,object,object,object,object,object,object,object,function"},
    };
    // A null list of arguments and a list are different calls; only the rows for P pass the three
    // values.
    for (const auto &c : cases)
        EXPECT_EQ(macro(QString::fromUtf8(c.text), QString::fromUtf8(c.procedure), c.withArgs ? &args : nullptr),
                  QString::fromUtf8(c.expected))
            << c.text;

    macro(QStringLiteral("function Main() { Log.Writeln('to the generator'); }"), QStringLiteral("Main"), nullptr);
    EXPECT_EQ(logLines, QStringList{QStringLiteral("to the generator")});
}

TEST_F(MacroRunner, FailuresAreRaisedNotTurnedIntoEmptyText)
{
    const struct
    {
        const char *text;
        const char *language;
        // A part of the message is enough. A syntax error is recognised by the template it names,
        // and the language appears as the macro call spelled it.
        const char *contains;
    } cases[] = {
        {"function Main() { throw new Error('macro broke'); }", "JScript", "macro broke"},
        {"function Main() { return (; }", "JScript", "Template Macro"},
        {"function Other() { }", "JScript", "The method \"Main\" was not fount in the script..."},
        {"Function Main\nEnd Function", "VbScript", "Skriptovací jazyk VbScript není podporován"},
    };
    for (const auto &c : cases) {
        try {
            macro(QString::fromUtf8(c.text), QStringLiteral("Main"), nullptr, QString::fromUtf8(c.language));
            // Reached only if the run returned, which would mean that the failure was lost.
            ADD_FAILURE() << c.text << " gave a result";
        } catch (const EBrindleError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.contains))) << qPrintable(e.message());
        }
    }
    // The exception is the only report: no message box may appear besides it.
    EXPECT_TRUE(prompt.messages.isEmpty()) << qPrintable(prompt.messages.join('\n'));
}

TEST_F(MacroRunner, TheGeneratorsScriptMacrosRunThroughTheHost)
{
    TTemplate *t = Script(Def->Templates, QStringLiteral("gen"), tlDatabase,
                          QStringLiteral("function Main() { return 'tables: ' + Model.CountEntities; }\n"
                                         "function P(n, s, b) { return n + '|' + s + '|' + b; }"));
    Q_UNUSED(t);
    // This one entity is what CountEntities reports in "tables: 1".
    build::Entity(*model, QStringLiteral("a"));
    TGenerator g(model.get());
    EXPECT_EQ(g.Evaluate(QStringLiteral("JSCRIPT(gen)")), QStringLiteral("tables: 1"));
    // The arguments are generator expressions, evaluated before the call: 2.9 arrives as 2, cut
    // rather than rounded, and the comparison 1=1 arrives as a boolean.
    EXPECT_EQ(g.Evaluate(QStringLiteral("SCRIPTPROC(gen, P, 2.9, 'x', 1=1)")), QStringLiteral("2|x|true"));
}

} // namespace
