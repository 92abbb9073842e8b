// The template evaluator: command-call splitting, the three readings of a
// result, and its handlers.

#include "calc_outcome.h"

#include "generation/compil4_program.h"
#include "generation/compil4_stack.h"
#include "generation/text_append.h"
#include "generation/tsablona.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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
    if (c.foreignMemory) {
        EXPECT_EQ(text.constData(), where);
    }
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

// AppendText writes joins of texts and a host's text variables straight
// into the output, and EvaluateBoolean reads a host's flag directly,
// instead of running the calculator; what they give, what the commands see
// and which error is raised must be what the calculator gives, and on an
// error nothing is appended.
TEST(Evaluator, DirectReadingsAreWhatTheCalculatorGives)
{
    const char *const expressions[] = {
        "'a' + 'b'",
        "S",
        "B",
        "CR",                      // the calculator's own name comes first
        "TRUE",
        "'<' + S + '>' + CR",
        "'<' + DUALTEXT + DUALTEXT",
        "'n' + SQLSTR(QUOTED) + 'm'",
        "'n' + UPPER(TRIM(S)) + INTTOSTR(R)",
        "MACRO2(1) + ' ' + YESNO(B) + MACRO2(2)",
        "'x' + LENGTH(S)",         // a real after a text
        "'x' + B",                 // a boolean after a text
        "'x' + DUALFLAG",          // a flag that also reads as a text
        "MACRO2(1) + R + MACRO2(2)",  // the command before the failure has run
        "'x' + UPPER(R)",          // the function's own error
        "'x' + MISSING + MACRO2(3)",  // an unknown variable
        "'x' + SQLNAME(S, '\"')", // two arguments: the calculator's way
        "R + 'x'",                 // a real first: the calculator's way
    };
    QStringList log;
    auto evaluator = [&log](bool direct) {
        auto t = std::make_unique<tsablona>();
        t->OnVariable = [](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
            accept = true;
            if (name == u"S")
                stack.PushString(QStringLiteral(" ab "));
            else if (name == u"QUOTED")
                stack.PushString(QStringLiteral("it's"));
            else if (name == u"DUALTEXT")
                stack.PushDualText(QStringLiteral("1"));
            else if (name == u"DUALFLAG")
                stack.PushDualBoolean(true);
            else if (name == u"R")
                stack.PushReal(42);
            else if (name == u"B")
                stack.PushBoolean(true);
            else
                accept = false;
        };
        t->OnMacro = [&log](const QString &, const QStringList &args, QString &result) {
            log << args.join(u',');
            result += u'[' + args.join(u',') + u']';
        };
        if (direct) {
            // They know S and B as OnVariable does, and would answer for the
            // calculator's own names wrongly if they were asked.  They answer
            // by what they noted for the name the first time: a note handed
            // back for another name would show.
            auto note = [](const QString &name, int &memo) {
                if (memo == TCalcStep::UnknownToHost)
                    memo = name == u"S" ? 1 : name == u"B" ? 2 : name == u"CR" || name == u"TRUE" ? 3 : -1;
                return memo;
            };
            t->OnTextVariableAppend = [note](const QString &name, int &memo, QString &out) {
                switch (note(name, memo)) {
                case 1: out += QStringLiteral(" ab "); return true;
                case 3: out += QStringLiteral("wrong"); return true;
                default: return false;
                }
            };
            t->OnBooleanVariable = [note](const QString &name, int &memo, bool &value) {
                const int noted = note(name, memo);
                value = noted == 2;
                return noted == 2 || noted == 3;
            };
        }
        return t;
    };
    const auto calculator = evaluator(false);
    const auto direct = evaluator(true);
    // Twice: the second time every expression is a kept one.
    for (int round = 0; round < 2; ++round) {
        for (const char *e : expressions) {
            SCOPED_TRACE(e);
            const QString expression = QString::fromUtf8(e);
            auto outcome = [&](auto evaluate) {
                log.clear();
                try {
                    return std::pair(S(evaluate()), log);
                } catch (const ECalcError &error) {
                    return std::pair(E(error.message().toUtf8().constData()), log);
                }
            };
            const auto calculated = outcome([&] { return calculator->EvaluateText(expression); });
            const auto appended = outcome([&] {
                QString out = QStringLiteral("before:");
                try {
                    direct->AppendText(expression, out);
                } catch (...) {
                    EXPECT_EQ(out, QStringLiteral("before:"));
                    throw;
                }
                EXPECT_TRUE(out.startsWith(QStringLiteral("before:")));
                return out.mid(7);
            });
            EXPECT_EQ(appended.first, calculated.first);
            EXPECT_EQ(appended.second, calculated.second);
            const auto truth = [](tsablona &t, const QString &expression) {
                try {
                    return t.EvaluateBoolean(expression) ? S("true") : S("false");
                } catch (const ECalcError &error) {
                    return E(error.message().toUtf8().constData());
                }
            };
            EXPECT_EQ(truth(*direct, expression), truth(*calculator, expression));
        }
    }
}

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

// The output is appended to where it lies; a buffer another text shares
// (a kept template line, a copy the caller holds) or borrowed memory must
// never be written, and the text stays terminated as QString's are.
TEST(AppendInPlace, WritesOnlyABufferOfItsOwnWithRoom)
{
    const char16_t borrowedChars[] = u"borrowed";
    struct Case
    {
        const char *name;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"null", [] { return QString(); }},
        {"room", [] { QString s = QStringLiteral("ab"); s.reserve(64); return s; }},
        {"full", [] { return QString(QStringLiteral("ab")).left(2); }},
        {"shared", [] { QString s = QStringLiteral("ab"); s.reserve(64); return s; }},
        {"borrowed", [&] { return QString::fromRawData(reinterpret_cast<const QChar *>(borrowedChars), 8); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString out = c.make();
        const QString before = out;
        QString held = out;  // shares out's buffer in every case
        if (std::string(c.name) != "shared")
            held = QString(out.constData(), out.size());
        AppendInPlace(out, QStringView(u"xy"));
        AppendInPlace(out, QStringView(out).left(2));  // a piece of itself
        AppendInPlace(out, QStringLiteral("!"));
        AppendInPlace(out, QString());
        const QString head = before + QStringLiteral("xy");
        EXPECT_EQ(out, head + head.left(2) + u'!');
        EXPECT_EQ(out.utf16()[out.size()], u'\0');
        EXPECT_EQ(held, before);
        EXPECT_EQ(QString::fromUtf16(borrowedChars), QStringLiteral("borrowed"));
    }
}

// A text of megabytes grows into a new buffer of its own: every character
// written before the growth is kept, a piece of the text itself appended at
// the very moment it grows is read before the old buffer goes, and a copy
// the caller holds keeps the old characters.
TEST(AppendInPlace, ALargeTextKeepsEveryCharacterAcrossItsGrowths)
{
    QString out;
    QString expected;  // grown the ordinary way
    QString held;
    int growths = 0;
    for (int i = 0; out.size() < (qsizetype(5) << 20); ++i) {
        const QString piece = QString::number(i) + u',';
        const qsizetype capacity = out.capacity();
        if (out.size() + piece.size() > capacity && capacity >= (qsizetype(1) << 20)) {
            // At the edge: the piece is taken from out's own old buffer.
            ++growths;
            held = out;
            held.detach();
            out.detach();
            out.reserve(out.size());  // no room left at all
            const QStringView own = QStringView(out).left(piece.size());
            expected.append(own);
            AppendInPlace(out, own);
            EXPECT_EQ(QStringView(held), QStringView(out).left(held.size()));
            continue;
        }
        expected.append(piece);
        AppendInPlace(out, piece);
    }
    EXPECT_GE(growths, 2);
    EXPECT_TRUE(out == expected);
    EXPECT_EQ(out.utf16()[out.size()], u'\0');
}
