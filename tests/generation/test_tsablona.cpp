// The template evaluator: command-call splitting, the three readings of a
// result, and its handlers.

#include "calc_outcome.h"

#include "generation/compil4_stack.h"
#include "generation/tsablona.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {

struct SplitCase
{
    const char *call;
    QChar term;
    const char *name;
    QStringList args;
};

class CommandSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(CommandSplit, ArgumentsAreTheTextsAsWrittenBetweenSeparators)
{
    const SplitCase &c = GetParam();
    QStringList args;
    EXPECT_EQ(tsablona::SplitCommand(QString::fromUtf8(c.call), c.term, args), QString::fromUtf8(c.name));
    EXPECT_EQ(args, c.args);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CommandSplit,
    ::testing::Values(
        SplitCase{"IFF('a,b', (1,2), c)", u'\'', "IFF", {"'a,b'", " (1,2)", " c"}},
        SplitCase{"MACRO()", u'\'', "MACRO", {""}},
        SplitCase{"X(a,,b)", u'\'', "X", {"a", "", "b"}},
        SplitCase{"X(')', b)", u'\'', "X", {"')'", " b"}},
        SplitCase{"X(F(a,(b,c)),d)", u'\'', "X", {"F(a,(b,c))", "d"}},
        // Another terminator: the apostrophe is an ordinary character then.
        SplitCase{"X(\"a,b\",'c,d')", u'"', "X", {"\"a,b\"", "'c", "d'"}},
        SplitCase{"FORCOL('(', '', '%COLNAME%', ', ', ')')", u'\'', "FORCOL",
                  {"'('", " ''", " '%COLNAME%'", " ', '", " ')'"}}));

struct ReadingCase
{
    const char *expression;
    const char *text;
    bool boolean;  // EvaluateBoolean
    Outcome variant;
};

class Readings : public ::testing::TestWithParam<ReadingCase>
{
};

Outcome outcomeOf(const TVariant &v)
{
    switch (v.Type()) {
    case BRST_REAL: return R(v.AsReal());
    case BRST_STRING: return S(v.AsString());
    case BRST_BOOL: return B(v.AsBool());
    default: return E("other kind");
    }
}

TEST_P(Readings, TextBooleanAndVariantOfOneExpression)
{
    const ReadingCase &c = GetParam();
    tsablona t;
    const QString e = QString::fromUtf8(c.expression);
    EXPECT_EQ(t.EvaluateText(e), QString::fromUtf8(c.text));
    EXPECT_EQ(t.EvaluateBoolean(e), c.boolean);
    EXPECT_EQ(outcomeOf(t.EvaluateVariant(e)), c.variant);
}

INSTANTIATE_TEST_SUITE_P(Results, Readings,
                         ::testing::Values(ReadingCase{"1+1", "", false, R(2)},
                                           ReadingCase{"'TRUE'", "TRUE", true, S("TRUE")},
                                           ReadingCase{"'true'", "true", true, S("true")},
                                           ReadingCase{"'-1'", "-1", true, S("-1")},
                                           ReadingCase{"'1'", "1", true, S("1")},
                                           ReadingCase{"'yes'", "yes", false, S("yes")},
                                           ReadingCase{"'FALSE'", "FALSE", false, S("FALSE")},
                                           ReadingCase{"''", "", false, S("")},
                                           ReadingCase{"1=1", "", true, B(true)},
                                           ReadingCase{"1=2", "", false, B(false)}));

TEST(Evaluator, CommandsReachTheHandlerSplitAndTheirTextIsPushed)
{
    tsablona t;
    QString seenName;
    QStringList seenArgs;
    t.OnMacro = [&](const QString &name, const QStringList &args, QString &result) {
        seenName = name;
        seenArgs = args;
        result = QStringLiteral("<%1>").arg(args.size());
    };
    EXPECT_EQ(t.EvaluateText(QStringLiteral("'x' + iff('a,b', (1,2), c)")), QStringLiteral("x<3>"));
    EXPECT_EQ(seenName, QStringLiteral("iff"));
    EXPECT_EQ(seenArgs, (QStringList{"'a,b'", " (1,2)", " c"}));
}

TEST(Evaluator, WithoutHandlersCommandsAreEmptyAndVariablesUnknown)
{
    tsablona t;
    EXPECT_EQ(t.EvaluateText(QStringLiteral("'a' + TEMPLATE(x) + 'b'")), QStringLiteral("ab"));
    EXPECT_THROW(t.EvaluateText(QStringLiteral("TABLENAME")), ECalcError);
}

TEST(Evaluator, VariablesAreAskedForEveryEvaluationOfAKeptExpression)
{
    tsablona t;
    QString value = QStringLiteral("first");
    QStringList asked;
    t.OnVariable = [&](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
        asked << name;
        stack.PushString(value);
        accept = true;
    };
    EXPECT_EQ(t.EvaluateText(QStringLiteral("colName + '!'")), QStringLiteral("first!"));
    value = QStringLiteral("second");
    EXPECT_EQ(t.EvaluateText(QStringLiteral("colName + '!'")), QStringLiteral("second!"));
    EXPECT_EQ(asked, (QStringList{"COLNAME", "COLNAME"}));
}

TEST(Evaluator, LiteralsAreRewrittenByTheHandlerAndTheTerminatorCanChange)
{
    tsablona t;
    t.OnString = [](QString &v) { v = v.toUpper(); };
    EXPECT_EQ(t.EvaluateText(QStringLiteral("'ab' + 'c'")), QStringLiteral("ABC"));
    // A kept compiled form must not outlive a change of terminator.
    t.SetStringTerm(u'"');
    EXPECT_EQ(t.EvaluateText(QStringLiteral("\"it's\"")), QStringLiteral("IT'S"));
    EXPECT_THROW(t.EvaluateText(QStringLiteral("'ab' + 'c'")), ECalcError);
}

// A host may say which literals its rewrite leaves as they are; an
// expression that is one such literal alone is its own text, and everything
// else still goes through the rewrite.
TEST(Evaluator, OnlyALoneLiteralTheHostLeavesAloneSkipsTheRewrite)
{
    struct Case
    {
        const char *expression;
        const char *text;
    };
    const Case cases[] = {
        {"'ab'", "ab"},          // left alone: not rewritten
        {" 'ab' ", "ab"},        // blanks around a lone literal
        {"'a%b'", "A%B"},        // the host wants this one
        {"'a' + 'b'", "AB"},     // not a lone literal: each part rewritten
        {"'ab' = 'ab'", ""},     // a boolean, no text
    };
    tsablona t;
    t.LeavesLiteral = [](const QString &v) { return !v.contains(u'%'); };
    t.OnString = [](QString &v) { v = v.toUpper(); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(t.EvaluateText(QString::fromUtf8(c.expression)), QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(t.EvaluateBoolean(QStringLiteral("'ab' = 'ab'")));
}

TEST(Evaluator, ACommandMayEvaluateFurtherExpressionsWhileItsOwnIsRunning)
{
    tsablona t;
    t.OnMacro = [&](const QString &, const QStringList &args, QString &result) {
        result = t.EvaluateText(args.at(0)) + t.EvaluateText(args.at(0));
    };
    EXPECT_EQ(t.EvaluateText(QStringLiteral("MACRO2('a' + MACRO2('b'))")), QStringLiteral("abbabb"));
}

// The evaluator keeps what it read of a text (its compiled form, the split
// of a command call) and finds it again by the text's buffer.  A text whose
// characters change in the same place must be read again, never be served
// what its old characters said.
struct RewrittenCase
{
    const char *name;
    bool foreignMemory;  // QString::fromRawData over memory its owner rewrites
    const char16_t *before;
    const char16_t *after;  // as long as before
    const char *expectedBefore;
    const char *expectedAfter;
};

class RewrittenText : public ::testing::TestWithParam<RewrittenCase>
{
};

TEST_P(RewrittenText, IsReadAgain)
{
    const RewrittenCase &c = GetParam();
    tsablona t;
    t.OnMacro = [](const QString &name, const QStringList &args, QString &result) {
        result = name + u':' + args.join(u'|');
    };
    auto outcome = [&t](const QString &text) { return t.EvaluateVariant(text).AsString().toStdString(); };

    const qsizetype n = std::char_traits<char16_t>::length(c.before);
    ASSERT_EQ(std::char_traits<char16_t>::length(c.after), size_t(n));
    std::u16string memory(c.before);
    QString text;
    if (c.foreignMemory) {
        text = QString::fromRawData(reinterpret_cast<const QChar *>(memory.data()), n);
    } else {
        text = QString::fromStdU16String(memory);
    }
    const QChar *const where = text.constData();
    // The same characters in a buffer of their own come first: the text is
    // then found by its characters and kept by its buffer.
    EXPECT_EQ(outcome(QString::fromUtf16(c.before)), c.expectedBefore);
    EXPECT_EQ(outcome(text), c.expectedBefore);
    if (c.foreignMemory) {
        memory.assign(c.after);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            text[i] = QChar(c.after[i]);
    }
    // Foreign memory stays where it was; an owned text may have moved away
    // from the buffer the evaluator keeps.
    if (c.foreignMemory)
        EXPECT_EQ(text.constData(), where);
    EXPECT_EQ(outcome(text), c.expectedAfter);
    EXPECT_EQ(outcome(QString::fromUtf16(c.before)), c.expectedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RewrittenText,
    ::testing::Values(RewrittenCase{"OwnedExpression", false, u"'a'+'b'", u"'a'+'c'", "ab", "ac"},
                      RewrittenCase{"ForeignExpression", true, u"'a'+'b'", u"'a'+'c'", "ab", "ac"},
                      RewrittenCase{"OwnedCommand", false, u"IFF(1, 2)", u"IFF(1, 3)", "IFF:1| 2", "IFF:1| 3"},
                      RewrittenCase{"ForeignCommand", true, u"IFF(1, 2)", u"IFF(3, 2)", "IFF:1| 2", "IFF:3| 2"}),
    [](const ::testing::TestParamInfo<RewrittenCase> &info) { return std::string(info.param.name); });

TEST(Evaluator, MessagesReachTheHandler)
{
    tsablona t;
    QStringList shown;
    t.OnMessage = [&](TCalc &, const QString &text) { shown << text; };
    t.EvaluateText(QStringLiteral("SHOWMESSAGE('hi')"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("hi")});
}

} // namespace

TEST(Evaluator, UpperCasedNameGivesWhatToUpperGives)
{
    const char16_t *const cases[] = {
        u"",       u"COLNAME", u"colName", u"z_a9{}@", u"Straße", // one letter whose upper case is two
        u"tabulka č.", u"abc\u00e9", u"\u01c6", // a letter with a title case of its own
        u"\u0131d",  // dotless i
    };
    for (const char16_t *c : cases) {
        const QString text = QString::fromUtf16(c);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(UpperCasedName(text), text.toUpper());
    }
}
