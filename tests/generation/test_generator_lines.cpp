// The line syntax of templates: condition lines, "%...%" inserts, "@"
// macros with their indentation, inline braces, escapes, string literals
// expanded as lines, and the errors of unfinished constructs.

#include "generator_fixture.h"

#include "model/struct_attribute.h"

#include <gtest/gtest.h>

namespace {

struct LineCase
{
    QStringList lines;
    const char *output;  // expected expansion, or
    const char *error;   // the expected error text
};

class LineSyntax : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(LineSyntax, ExpandsOrFailsWithItsMessage)
{
    const LineCase &c = GetParam();
    TGenFixture f;
    f.Add(4, QStringLiteral("two"), {QStringLiteral("a"), QStringLiteral("b")});
    TGenerator g(f.Model.get());
    QString out;
    const QString error = ErrorOf([&] { out = g.ProcessTemplate(c.lines); });
    EXPECT_EQ(error, QString::fromUtf8(c.error));
    if (!*c.error) {
        EXPECT_EQ(out, QString::fromUtf8(c.output));
    }
}

// The generator keeps what it read of each line and reuses its
// calculators: a second run of the same lines, after a failure too, gives
// the same expansion or the same error.
TEST_P(LineSyntax, GivesTheSameOnASecondRun)
{
    const LineCase &c = GetParam();
    TGenFixture f;
    f.Add(4, QStringLiteral("two"), {QStringLiteral("a"), QStringLiteral("b")});
    TGenerator g(f.Model.get());
    QString first, second;
    const QString firstError = ErrorOf([&] { first = g.ProcessTemplate(c.lines); });
    const QString secondError = ErrorOf([&] { second = g.ProcessTemplate(c.lines); });
    EXPECT_EQ(secondError, firstError);
    EXPECT_EQ(second, first);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineSyntax,
    ::testing::Values(
        LineCase{{"a", "b", "c"}, "a\rb\rc\r", ""},
        LineCase{{}, "", ""},
        LineCase{{"{1=2}", "a", "{1=1}", "b"}, "b\r", ""},
        // Text after the closing brace of a condition line is ignored.
        LineCase{{"{1=2} ignored", "a", "{'TRUE'}rest", "b"}, "b\r", ""},
        LineCase{{"x %'y'%z", "%'a'+'b'%"}, "x yz\rab\r", ""},
        LineCase{{"%C1%%C2%%C3%"}, "@%{\r", ""},
        LineCase{{"a{1=1}b"}, "ab\r", ""},
        LineCase{{"  @TEMPLATE(two)"}, "  a\r  b\r  \r", ""},
        LineCase{{"@MACRO2('x' + 'y')!"}, "xy!\r", ""},
        // A literal is expanded as a line of its own.
        LineCase{{"@MACRO2('<%C1%>')"}, "<@>\r", ""},
        // A literal's leading brace is an inline condition, not a character 0.
        LineCase{{"%'{1=1}x'%"}, "x\r", ""},
        LineCase{{"%%"}, "", "Empty stack"},
        LineCase{{"x %'a'"}, "", "V proměnné \"'a'\" Chybí %"},
        LineCase{{"@MACRO2('a'"}, "", "Neukončené makro"},
        LineCase{{"{1=2}", "@MACRO2('a'"}, "", ""}));

TEST(LineSyntax, TheExpressionBeforeAMissingPercentSignIsEvaluatedFirst)
{
    TGenFixture f;
    TGenerator g(f.Model.get());
    const QString error = ErrorOf([&] { g.ProcessTemplate({QStringLiteral("x %NOSUCHVAR")}); });
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(QStringLiteral("Chybí %")));
    EXPECT_TRUE(error.contains(QStringLiteral("NOSUCHVAR")));
}

TEST(LineSyntax, ATerminatorDoesNotProtectParenthesesOfALineMacroButDoubleQuotesDo)
{
    TGenFixture f;
    {
        TGenerator g(f.Model.get());
        EXPECT_THROW(g.ProcessTemplate({QStringLiteral("@MACRO2(')')")}), ECalcError);
    }
    // With the double quote as the definition's terminator the same line
    // is read whole.
    f.Def->DelimCharactersParser = QStringLiteral("\"'");
    TGenerator g(f.Model.get());
    EXPECT_EQ(g.ProcessTemplate({QStringLiteral("@MACRO2(\")\")")}), QStringLiteral(")\r"));
}

TEST(LineSyntax, AnEmptyTerminatorSettingKeepsTheApostrophe)
{
    TGenFixture f;
    f.Def->DelimCharactersParser.clear();
    TGenerator g(f.Model.get());
    EXPECT_EQ(g.Evaluate(QStringLiteral("'a' + 'b'")), QStringLiteral("ab"));
}

TEST(LineSyntax, LiteralsInCommandArgumentsSeeTheLoopsCurrentObject)
{
    TGenFixture f;
    TGenerator g(f.Model.get());
    g.Context().AddSelectedEntity(f.AddTable(QStringLiteral("A")));
    g.Context().AddSelectedEntity(f.AddTable(QStringLiteral("B")));
    // Loop names are read without regard to letter case.
    const struct
    {
        const char *loop;
        const char *output;
    } cases[] = {{"FORTABLE", "(A,B)\r"}, {"ForTable", "(A,B)\r"}, {"fortabler", "(B,A)\r"}};
    for (const auto &c : cases)
        EXPECT_EQ(g.ProcessTemplate({QStringLiteral("@%1('(', ',', '%TABLENAME%', '', ')')").arg(QLatin1String(c.loop))}),
                  QString::fromUtf8(c.output))
            << c.loop;
}

// Unfinished braces and a macro name without "(" used to end the run with
// no word at all; they are errors that name the template and the line.
TEST(LineSyntax, UnfinishedConstructsNameTheTemplateAndTheLine)
{
    const char *lines[] = {"{1=1", "a{1=1", "mail@example.com", "x @ y"};
    for (const char *line : lines) {
        SCOPED_TRACE(line);
        TGenFixture f;
        f.Add(4, QStringLiteral("broken"), {QStringLiteral("ok"), QString::fromUtf8(line)});
        TGenerator g(f.Model.get());
        const QString error = ErrorOf([&] { g.Evaluate(QStringLiteral("TEMPLATE(broken)")); });
        EXPECT_TRUE(error.contains(QStringLiteral("v šabloně broken, řádek: ") + QString::fromUtf8(line))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("\rŠablona: Šablony pro model.broken"))) << error.toStdString();
    }
}

// Reports loop over columns as DDL does: the object lists are loaded.
TEST(LineSyntax, GenerateTemplateTextGivesTheLinesOfTheWholeModel)
{
    TGenFixture f;
    for (const char *table : {"T1", "T2"}) {
        TEntity *e = f.AddTable(QString::fromUtf8(table));
        auto *a = f.Model->Attributes.AddNewItem();
        a->ENTITYID = e->ID();
        a->COLNAME = QString::fromUtf8(table).toLower() + QStringLiteral("_id");
    }
    f.Add(4, QStringLiteral("report"),
          {QStringLiteral("-- start"),
           QStringLiteral("@FORTABLE('', '', '%TABLENAME%(' + FORCOL('', ',', COLNAME, '', '') + ')', CR, '')"),
           QStringLiteral("-- end%SHOWMESSAGE('done')%")});
    QStringList lines;
    QStringList messages;
    GenerateTemplateText(QStringLiteral("report"), f.Model.get(), lines,
                         [&](TCalc &, const QString &text) { messages << text; }, QStringLiteral("/tmp/r.html"));
    EXPECT_EQ(lines, (QStringList{"-- start", "T1(t1_id)", "T2(t2_id)", "-- end"}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("done")});
}

} // namespace
