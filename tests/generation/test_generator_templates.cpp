// Templates by name along the six levels, INHERITED, the error lines of
// nested templates, macros, text commands, the argument-count check,
// unknown commands and the stop question.

#include "generator_fixture.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// The non-empty lines of an expansion, in order.
QStringList linesOf(const QString &text)
{
    QStringList out;
    for (const QString &l : text.split(u'\r'))
        if (!l.isEmpty())
            out << l;
    return out;
}

// "chain" at every level: each prints its level and calls INHERITED, but
// level 4 first expands "other" (found at level 2, with a copy at level 1)
// so that INHERITED afterwards must still mean "chain" one level down.
struct Chain
{
    TGenFixture f;
    TEntity *bound = nullptr;
    TEntity *unbound = nullptr;

    Chain()
    {
        bound = f.AddTable(QStringLiteral("B"));
        unbound = f.AddTable(QStringLiteral("U"));
        f.Add(5, QStringLiteral("chain"), {"5", "@TEMPLATE(inherited)"}, bound->ID());
        f.Add(4, QStringLiteral("chain"), {"4", "@TEMPLATE(other)", "@TEMPLATE(Inherited)"});
        f.Add(3, QStringLiteral("chain"), {"3", "@TEMPLATE(INHERITED)"});
        f.Add(2, QStringLiteral("Chain "), {"2", "@TEMPLATE(INHERITED)"});
        f.Add(1, QStringLiteral("CHAIN"), {"1", "@TEMPLATE(INHERITED)"});
        f.Add(0, QStringLiteral("chain"), {"0"});
        f.Add(2, QStringLiteral("other"), {"other2", "@TEMPLATE(INHERITED)"});
        f.Add(1, QStringLiteral("other"), {"other1"});
    }
};

TEST(TemplateLevels, InheritedWalksDownEveryLevelAndSurvivesANestedTemplate)
{
    struct Case
    {
        const char *table;  // the loop's current entity, or none
        QStringList expected;
    };
    const QStringList fromModel{"4", "other2", "other1", "3", "2", "1", "0"};
    const Case cases[] = {
        {nullptr, fromModel},
        {"U", fromModel},
        {"B", QStringList{"5"} + fromModel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table ? c.table : "none");
        Chain chain;
        TGenerator g(chain.f.Model.get());
        QString out;
        if (c.table) {
            g.Context().AddSelectedEntity(QString::fromUtf8(c.table) == u"B" ? chain.bound : chain.unbound);
            out = g.Evaluate(QStringLiteral("FORTABLE('', '', TEMPLATE(chain), '', '')"));
        } else {
            out = g.Evaluate(QStringLiteral("TEMPLATE(chain)"));
        }
        EXPECT_EQ(linesOf(out), c.expected);
        // The generator is back at the top when the run ends.
        EXPECT_EQ(g.CurrentTemplateName(), QString());
        EXPECT_EQ(g.CurrentTemplateLevel(), 0);
    }
}

TEST(TemplateLevels, TheHighestLevelWinsAndDisabledCopiesAreSkipped)
{
    TGenFixture f;
    f.Add(0, QStringLiteral("t"), {"system"});
    f.Add(2, QStringLiteral("t"), {"database"});
    f.Add(3, QStringLiteral("t"), {"override"})->Enabled = false;
    TGenerator g(f.Model.get());
    EXPECT_EQ(g.Evaluate(QStringLiteral("TEMPLATE(T)")), QStringLiteral("database\r"));
}

struct ErrorCase
{
    const char *expression;
    const char *error;
};

class TemplateErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(TemplateErrors, CarryOneLinePerEnclosingTemplate)
{
    TGenFixture f;
    // A model template whose name exists only at level 2: INHERITED looks
    // at level 3 alone.
    f.Add(4, QStringLiteral("only4"), {"@TEMPLATE(INHERITED)"});
    f.Add(2, QStringLiteral("only4"), {"never"});
    f.Add(4, QStringLiteral("a"), {"@TEMPLATE(b)"});
    f.Add(2, QStringLiteral("b"), {"x", "@TEMPLATE(c)"});
    f.Add(0, QStringLiteral("c"), {"%1/'x'%"});
    f.Add(0, QStringLiteral("inherited"), {"named"});
    f.Add(4, QStringLiteral("m"), {"'a' +", "'b'"});
    f.Add(4, QStringLiteral("badmacro"), {"'a' + 1=1"});
    f.Add(4, QStringLiteral("count"), {"@MACRO2(1, 2)"});
    TGenerator g(f.Model.get());
    const ErrorCase &c = GetParam();
    QString out;
    const QString error = ErrorOf([&] { out = g.Evaluate(QString::fromUtf8(c.expression)); });
    if (QString::fromUtf8(c.error).startsWith(u'='))
        EXPECT_EQ(out, QString::fromUtf8(c.error).mid(1)) << error.toStdString();
    else
        EXPECT_EQ(error, QString::fromUtf8(c.error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateErrors,
    ::testing::Values(
        ErrorCase{"TEMPLATE(nosuch)", "Šablona nosuch neexistuje\rŠablona: error.nosuch"},
        ErrorCase{"TEMPLATE(only4)", "Šablona only4 neexistuje\rŠablona: Uživatelské šablony pro databázi.only4"
                                     "\rŠablona: Šablony pro model.only4"},
        // Nothing below the system level, also before any template ran.
        ErrorCase{"TEMPLATE(inherited)", "Šablona  neexistuje\rŠablona: error."},
        // With a space it is a name like any other.
        ErrorCase{"TEMPLATE( INHERITED)", "=named\r"},
        ErrorCase{"TEMPLATE(a)", "chybny typ, mel byt real\rŠablona: Systémové šablony.c"
                                 "\rŠablona: Šablony pro databázi.b\rŠablona: Šablony pro model.a"},
        ErrorCase{"MACRO(m)", "=ab"},
        ErrorCase{"MACRO(nic)", "Makro nic neexistuje\rMakro: nic"},
        ErrorCase{"TEMPLATE(count)", "Šablony pro model.V makru MACRO2 je 2 parametru, ma byt 1"
                                     "\rŠablona: Šablony pro model.count"},
        ErrorCase{"MACRO2('a', 'b')", "Systémové šablony.V makru MACRO2 je 2 parametru, ma byt 1"},
        ErrorCase{"TEMPLATE()", "Šablona  neexistuje\rŠablona: error."},
        // A misspelling that the calculator accepts by its first 15
        // characters is an error, not an empty text.
        ErrorCase{"'a' + TEMPLATEFROMFILX(a, b)", "Neznámý příkaz šablony TEMPLATEFROMFILX"}));

TEST(TemplateErrors, AFailingMacroNamesItself)
{
    TGenFixture f;
    f.Add(4, QStringLiteral("badmacro"), {"'a' + 1=1"});
    TGenerator g(f.Model.get());
    const QString error = ErrorOf([&] { g.Evaluate(QStringLiteral("MACRO(badmacro)")); });
    EXPECT_TRUE(error.endsWith(QStringLiteral("\rMakro: badmacro"))) << error.toStdString();
}

TEST(TextCommands, ExpandTextsAndExpressionsAsTemplateLines)
{
    struct Case
    {
        const char *expression;
        const char *result;
    };
    const Case cases[] = {
        {"MACRO2('a' + 'b')", "ab"},
        // The text as written, expanded as one line (no carriage return).
        {"TEMPLATE2(x %'y'% z)", "x y z"},
        // The expression's value is the line: "%C1%" built from pieces.
        {"VARIABLE(C2 + 'C1' + C2 + '!')", "@!"},
        {"VARIABLE(C3 + '1=2}x')", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        TGenFixture f;
        TGenerator g(f.Model.get());
        EXPECT_EQ(g.Evaluate(QString::fromUtf8(c.expression)), QString::fromUtf8(c.result));
    }
}

TEST(StopQuestion, AskedAtTheNextCommandOnce)
{
    struct Case
    {
        IUserPrompt::Answer answer;
        bool aborted;
    };
    for (const Case c : {Case{IUserPrompt::Yes, true}, Case{IUserPrompt::No, false}}) {
        ScriptedPrompt prompt;
        prompt.answers = {c.answer};
        TGenFixture f;
        f.Add(4, QStringLiteral("t"), {"@MACRO2('a')@MACRO2('b')"});
        TGenerator g(f.Model.get());
        g.SetStop(true);
        QString out;
        bool aborted = false;
        try {
            out = g.Evaluate(QStringLiteral("TEMPLATE(t)"));
        } catch (const ESilentAbort &) {
            aborted = true;
        }
        EXPECT_EQ(aborted, c.aborted);
        EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Přerušit generování scriptu ?")});
        EXPECT_FALSE(g.StopRequested());
        if (!c.aborted) {
            EXPECT_EQ(out, QStringLiteral("ab\r"));
        }
    }
}

} // namespace
