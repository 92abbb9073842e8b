// Script macros through the installed runner: which template, language,
// procedure and arguments reach it, what comes back, and what happens
// without a runner.

#include "generator_fixture.h"
#include "scripted_prompt.h"

#include "generation/script_macros.h"
#include "model/BRAO.h"
#include "model/struct_attribute.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Records every call and answers with a fixed text.
class FakeRunner : public IScriptMacroRunner
{
public:
    // The arguments are copied here rather than kept as the pointer the runner was given, so a
    // test can still compare them after Evaluate has returned. withArgs is kept apart from args
    // because a null list and an empty list would otherwise look the same.
    struct Call
    {
        QString templateName, language, procedure;
        bool withArgs = false;
        QList<TVariant> args;
        TBRAO *log = nullptr;
        QString currentName{};  // the generator's current template during the call
        // Stays -1, and currentName stays empty, when a test has not set the runner's generator.
        int currentLevel = -1;
    };
    // Set after construction, because the tests create the runner before the generator it watches.
    // Null means the current template is not recorded.
    TGenerator *generator = nullptr;
    QList<Call> calls;
    int logsCreated = 0;
    QString answer = QStringLiteral("ran");
    // What the script does to the model while it runs.
    std::function<void(TModel &)> onRun;

    // Construction installs the fake for the whole process and destruction leaves no runner at
    // all, rather than restoring an earlier one, so two fakes must not overlap. The tests declare
    // the runner before the generator; it is therefore destroyed after it.
    FakeRunner() { SetScriptMacroRunner(this); }
    ~FakeRunner() override { SetScriptMacroRunner(nullptr); }

    TBRAO *CreateLog() override
    {
        ++logsCreated;
        return new TBRAO();
    }
    QString RunScriptMacro(TModel *model, TTemplate *t, const QString &language, const QString &procedure,
                           const QList<TVariant> *args, TBRAO *log) override
    {
        // The list stops at log, so currentName and currentLevel take their default values until
        // the generator fills them in below.
        Call c{t->Name(), language, procedure, args != nullptr, args ? *args : QList<TVariant>(), log};
        if (generator) {
            c.currentName = generator->CurrentTemplateName();
            c.currentLevel = generator->CurrentTemplateLevel();
        }
        // The call is recorded before onRun, which may change or delete parts of the model. After
        // onRun nothing here touches the model or the template again.
        calls << c;
        if (onRun)
            onRun(*model);
        return answer;
    }
};

// Adds a template that script commands accept, which depends on Language and not on the text. The
// fake never reads the body.
TTemplate *addScript(TGenFixture &f, int level, const QString &name, qint32 language)
{
    TTemplate *t = f.Add(level, name, {QStringLiteral("function Main() {}")});
    t->Language = language;
    return t;
}

struct MacroCase
{
    const char *expression;
    const char *language;
    const char *procedure;
    bool withArgs;
};

class ScriptMacros : public ::testing::TestWithParam<MacroCase>
{
};

// The template has Language 1 in every case, yet the expected language varies: it comes from the
// command or its argument. The last checks show that the script is the current template only while
// it runs, at level 6 although it was added at level 2.
TEST_P(ScriptMacros, RunTheTemplateInTheLanguageTheCommandNames)
{
    const MacroCase &c = GetParam();
    TGenFixture f;
    addScript(f, 2, QStringLiteral("gen"), 1);
    FakeRunner runner;
    TGenerator g(f.Model.get());
    runner.generator = &g;
    EXPECT_EQ(g.Evaluate(QString::fromUtf8(c.expression)), QStringLiteral("ran"));
    ASSERT_EQ(runner.calls.size(), 1);
    const FakeRunner::Call &call = runner.calls.at(0);
    EXPECT_EQ(call.templateName, QStringLiteral("gen"));
    EXPECT_EQ(call.language, QString::fromUtf8(c.language));
    EXPECT_EQ(call.procedure, QString::fromUtf8(c.procedure));
    EXPECT_EQ(call.withArgs, c.withArgs);
    EXPECT_EQ(call.currentName, QStringLiteral("gen"));
    EXPECT_EQ(call.currentLevel, 6);
    EXPECT_EQ(g.CurrentTemplateName(), QString());
}

// Blanks around the template and procedure names are dropped, and a blank language falls back to
// JScript. SCRIPTPROC hands over a list even when no values follow the procedure name, hence
// withArgs is true for it alone.
INSTANTIATE_TEST_SUITE_P(Commands, ScriptMacros,
                         ::testing::Values(MacroCase{"JSCRIPT(gen)", "JScript", "Main", false},
                                           MacroCase{"VBSCRIPT( gen )", "VbScript", "Main", false},
                                           MacroCase{"SCRIPT(gen)", "JScript", "Main", false},
                                           MacroCase{"SCRIPTLANG(gen,Perl)", "Perl", "Main", false},
                                           MacroCase{"SCRIPTLANG(gen, )", "JScript", "Main", false},
                                           MacroCase{"SCRIPTPROC(gen, Build )", "JScript", "Build", true}));

TEST(ScriptMacros, ProcedureArgumentsAreEvaluatedAndConverted)
{
    TGenFixture f;
    addScript(f, 2, QStringLiteral("t"), 1);
    FakeRunner runner;
    TGenerator g(f.Model.get());
    // Values start after the template and the procedure. Numbers lose their fraction towards zero,
    // so -2.9 becomes -2 and not -3, and a string of blanks arrives empty.
    g.Evaluate(QStringLiteral("SCRIPTPROC(t, P, 2.9, 'x', 1=1, -2.9, '  ')"));
    ASSERT_EQ(runner.calls.size(), 1);
    const QList<TVariant> expected{TVariant(2), TVariant(QStringLiteral("x")), TVariant(true), TVariant(-2),
                                   TVariant(QString())};
    EXPECT_EQ(runner.calls.at(0).args, expected);
    // 9999999999 is above 2147483647, the largest 32-bit integer, and must be reported instead of
    // being cut to fit.
    EXPECT_EQ(ErrorOf([&] { g.Evaluate(QStringLiteral("SCRIPTPROC(t, P, 9999999999)")); }),
              QStringLiteral("Hodnota 9999999999 se nevejde do celého čísla"));
}

TEST(ScriptMacros, OneLogServesEveryMacroOfAGenerator)
{
    TGenFixture f;
    addScript(f, 2, QStringLiteral("t"), 1);
    FakeRunner runner;
    TGenerator g(f.Model.get());
    g.Evaluate(QStringLiteral("JSCRIPT(t) + SCRIPT(t)"));
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.logsCreated, 1);
    // Without this check two null logs would pass the comparison below.
    EXPECT_NE(runner.calls.at(0).log, nullptr);
    EXPECT_EQ(runner.calls.at(0).log, runner.calls.at(1).log);
}

TEST(ScriptMacros, ErrorsAndTheMissingRunner)
{
    struct Case
    {
        const char *expression;
        bool runner;
        const char *error;
    };
    // The two count errors differ: SCRIPTPROC takes two or more parameters, SCRIPTLANG exactly
    // two. The latter's message opens with a level name, which is that of level 0 because the
    // expression is evaluated outside any template.
    const Case cases[] = {
        {"JSCRIPT(t)", false, "Skriptovací jazyk JScript není podporován"},
        {"SCRIPT(t)", false, "Skriptovací jazyk JScript není podporován"},
        {"JSCRIPT(nic)", true, "Šablona nic nebyla nalezena"},
        // A template of the template language is no script.
        {"JSCRIPT(plain)", true, "Šablona plain nebyla nalezena"},
        {"SCRIPTPROC(t)", true, "Počet parametrů v makru SCRIPTPROC je 1,\r\n minimálně musí být 2"},
        {"SCRIPTLANG(t)", true, "Systémové šablony.V makru SCRIPTLANG je 1 parametru, ma byt 2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        TGenFixture f;
        addScript(f, 2, QStringLiteral("t"), 1);
        f.Add(2, QStringLiteral("plain"), {"x"});
        // Creating a FakeRunner is what installs it, so the pointer stays null for the cases that
        // need no runner. It is destroyed at the end of each round, leaving the next case to start
        // without one.
        std::unique_ptr<FakeRunner> runner;
        if (c.runner)
            runner = std::make_unique<FakeRunner>();
        TGenerator g(f.Model.get());
        EXPECT_EQ(ErrorOf([&] { g.Evaluate(QString::fromUtf8(c.expression)); }), QString::fromUtf8(c.error));
    }
}

TEST(ScriptMacros, AScriptThatCameWithTheModelRunsOnlyWithConsent)
{
    for (IUserPrompt::Answer answer : {IUserPrompt::Yes, IUserPrompt::No}) {
        TGenFixture f;
        f.Model->MarkReadFrom(QStringLiteral("/models/from-elsewhere.dmx"));
        addScript(f, 4, QStringLiteral("own"), 1);
        FakeRunner runner;
        ScriptedPrompt prompt;
        prompt.answers = {answer};
        TGenerator g(f.Model.get());
        const QString error = ErrorOf([&] { g.Evaluate(QStringLiteral("JSCRIPT(own) + JSCRIPT(own)")); });
        // Two script calls in one expression share one question. Yes lets both run, giving two
        // calls; No stops at the first, giving none. The second round must ask again although the
        // model's file name is the same.
        EXPECT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(runner.calls.size(), answer == IUserPrompt::Yes ? 2 : 0);
        EXPECT_EQ(error.isEmpty(), answer == IUserPrompt::Yes) << error.toStdString();
    }
}

TEST(ScriptMacros, TableAndColumnValuesStayWhatTheLoopSawWhileAScriptChangesOrDeletesThem)
{
    for (const bool deleteIt : {false, true}) {
        SCOPED_TRACE(deleteIt ? "deleted" : "changed");
        TGenFixture f;
        addScript(f, 2, QStringLiteral("edit"), 1);
        TEntity *e = f.AddTable(QStringLiteral("T"));
        e->PKCONSTRAINT = QStringLiteral("pk_%tablename%");
        e->DESCRIPTION = QStringList{QStringLiteral("about T")};
        TAttribute *a = f.Model->Attributes.AddNewItem();
        a->ENTITYID = e->ID();
        a->SetName(QStringLiteral("C"));
        a->COLNAME = QStringLiteral("C");
        a->DEFAULT = QStringLiteral("1");
        a->DEF = QStringLiteral("d");
        a->CHECKCONSTRAINT = QStringLiteral("ck_%colname%");
        const qint32 id = a->ID();
        FakeRunner runner;
        runner.answer.clear();
        // The fields are overwritten before the column is removed, because those lines write
        // through its pointer.
        runner.onRun = [&](TModel &m) {
            a->COLNAME = QStringLiteral("X");
            a->DEFAULT = QStringLiteral("2");
            a->DEF.clear();
            a->CHECKCONSTRAINT = QStringLiteral("other");
            e->PKCONSTRAINT = QStringLiteral("other");
            e->DESCRIPTION.clear();
            if (deleteIt)
                m.Attributes.RemoveById(id);
        };
        TGenerator g(f.Model.get());
        g.Context().AddSelectedEntity(e);
        g.LoadModelLists();
        // JSCRIPT stands first, so every value after it is read when the script has already made
        // its changes. The result must still hold the old ones: DEFAULT gives 1 and not 2, and
        // ck_%colname% expands to ck_C. The script's answer was cleared and adds no text.
        EXPECT_EQ(g.Evaluate(QStringLiteral("FORTABLE('', '', FORCOL('', '', JSCRIPT(edit) + COLNAME + '|' + "
                                            "DEFAULTVALUE + '|' + IFF(DEFEXIST, 'def', '') + '|' + CONSTRAINT + '|' + "
                                            "CONSTRAINTPKNAME + '|' + ENTDESCRIPTION, '', ''), '', '')")),
                  QStringLiteral("C|1|def|ck_C|pk_T|about T"));
        // One table with one column means one call. A second call in the deleting round would
        // write to a column already removed.
        EXPECT_EQ(runner.calls.size(), 1);
    }
}

// A script macro in a table loop deletes tables: one the loop has yet to
// reach is left out (the closing text goes to the last table visited, and
// a later loop does not see it), the one the loop stands on stops the run
// with an error naming it.  Nothing reads a freed table.
TEST(ScriptMacros, ATableLoopSurvivesAScriptDeletingTables)
{
    struct Case
    {
        const char *name;
        // Each table has a single column, so FORCOL runs the script once per table and call 2
        // happens while the loop stands on B.
        int deleteOnCall;    // the call (from 1) that deletes
        const char *victim;  // the table it deletes
        const char *output;  // "" for an error
        const char *error;
    } cases[] = {
        {"a later table", 1, "C", "[A,B]|A,B", ""},
        {"the last but one", 2, "C", "[A,B]|A,B", ""},
        {"the table the loop stands on", 2, "B", "", "Skript drop smazal tabulku B, kterou právě prochází smyčka"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TGenFixture f;
        addScript(f, 2, QStringLiteral("drop"), 1);
        QHash<QString, TEntity *> tables;
        for (const char *name : {"A", "B", "C"}) {
            TEntity *e = f.AddTable(QString::fromLatin1(name));
            e->SetName(QString::fromLatin1(name));
            TAttribute *key = f.Model->Attributes.AddNewItem();
            key->ENTITYID = e->ID();
            key->SetName(QStringLiteral("id"));
            key->COLNAME = QStringLiteral("id");
            key->PK = true;
            tables.insert(e->Name(), e);
        }
        FakeRunner runner;
        runner.answer.clear();
        int call = 0;
        // The id is read before the run, since the pointers in the hash are no longer all valid
        // once the script has deleted a table.
        const qint32 victim = tables.value(QString::fromLatin1(c.victim))->ID();
        runner.onRun = [&](TModel &m) {
            if (++call == c.deleteOnCall)
                m.DeleteEntity(victim);
        };
        TGenerator g(f.Model.get());
        // The order is spelled out because a QHash has none of its own, and the loop visits tables
        // in the order they were selected.
        for (TEntity *e : {tables.value("A"), tables.value("B"), tables.value("C")})
            g.Context().AddSelectedEntity(e);
        g.LoadModelLists();
        // With C deleted during A, the first loop gives [A,B] and closes after B; the second, in
        // the same evaluation and without reloading the lists, gives A,B.
        const QString loop = QStringLiteral("FORTABLE('[', ',', TABLENAME + FORCOL('', '', JSCRIPT(drop), '', ''), '', ']')"
                                            " + '|' + FORTABLE('', ',', TABLENAME, '', '')");
        // When Evaluate throws, the inner comparison is never reached, so the empty output of the
        // error case is not checked. When it succeeds, ErrorOf returns an empty text, which
        // matches the empty error.
        EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(g.Evaluate(loop), QString::fromLatin1(c.output)); }), QString::fromUtf8(c.error));
    }
}

} // namespace
