// The template check reads every part of every line the way the generator
// does, without evaluating anything: what the generator would fail to read
// is a fault, what it reads is none, wherever it hides (a string literal,
// a command's argument, a TEMPLATE2 line).

#include "generation/template_check.h"

#include "qt_gtest_print.h"

#include <gtest/gtest.h>

namespace {

struct CheckCase
{
    QStringList lines;
    const char *fault;  // a text the one fault holds; "" for a template that reads
};

class TemplateCheck : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(TemplateCheck, FindsWhatTheGeneratorCouldNotRead)
{
    const CheckCase &c = GetParam();
    const QStringList faults = CheckTemplateLines(c.lines);
    if (!*c.fault) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return;
    }
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults.at(0).contains(QString::fromUtf8(c.fault))) << faults.at(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TemplateCheck,
    ::testing::Values(
        // Templates that read.
        CheckCase{{"plain text", "", "{1=2}", "x %'y'%z", "a{1=1}b"}, ""},
        CheckCase{{"  @MACRO2('x' + 'y')!", "@FORCOL('(', '', '%COLNAME%', ', ', ')')"}, ""},
        CheckCase{{"{1=2} text after a condition is ignored"}, ""},
        // Arguments that name a template or a file are no expressions.
        CheckCase{{"@TEMPLATE(Table.Body)", "%TEMPLATETOFILE(out/x.sql, Tables)%"}, ""},
        // Faults of the line syntax.
        CheckCase{{"x %'a'"}, "Chybí %"},
        CheckCase{{"@MACRO2('a'"}, "Neukončené makro"},
        CheckCase{{"@MACRO2 ('a')"}, "Za jménem makra chybí"},
        CheckCase{{"{1=2"}, "Neukončená podmínka"},
        CheckCase{{"a {1=2"}, "Neukončená podmínka"},
        // Faults of an expression, wherever it is.
        CheckCase{{"ok", "%NOSUCHMACRO(1)%"}, "řádek 2: Makro NOSUCHMACRO neni znamo"},
        CheckCase{{"%1.2.3%"}, "Spatne napsane cislo"},
        CheckCase{{"@MACRO2('<%1.2.3%>')"}, "Spatne napsane cislo"},
        CheckCase{{"@FORCOL('', '', '%NOSUCHMACRO(1)%', '', '')"}, "NOSUCHMACRO"},
        CheckCase{{"@IFF(1=1, NOSUCHMACRO(2), '')"}, "NOSUCHMACRO"},
        CheckCase{{"@TEMPLATE2(x %y)"}, "Chybí %"}));

TEST(TemplateCheckTerminator, TheDefinitionsTerminatorOpensLiterals)
{
    // With '"' as the terminator an apostrophe is an ordinary character, so
    // '1.2.3' is a number here and not a literal.
    EXPECT_TRUE(CheckTemplateLines({QStringLiteral("%\"1.2.3\"%")}, u'"').isEmpty());
    EXPECT_FALSE(CheckTemplateLines({QStringLiteral("%'1.2.3'%")}, u'"').isEmpty());
}

// A template used through MACRO(...) is one expression over all its lines.
TEST(TemplateCheckMacro, AMacroTemplateIsOneExpression)
{
    EXPECT_TRUE(CheckMacroTemplate({QStringLiteral("'a' + IFF(1=1, 'b',"), QStringLiteral("'c')")}).isEmpty());
    const QStringList faults = CheckMacroTemplate({QStringLiteral("'a' +"), QStringLiteral("COPY('b', 1")});
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.at(0).contains(QStringLiteral("COPY('b', 1"))) << faults.at(0).toStdString();
    // As lines the same text is plain text: only the macro reading finds it.
    EXPECT_TRUE(CheckTemplateLines({QStringLiteral("'a' +"), QStringLiteral("COPY('b', 1")}).isEmpty());
}

} // namespace
