// Text routines: trimming and name comparison, run collapsing, indentation,
// case-insensitive replacement, number parsing and the entity name rule.
#include "model/tools.h"
#include "qt_print.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

QString S(const char16_t *text) { return QString::fromUtf16(text); }

} // namespace

TEST(ToolsText, IsBlankTrimsControlCharactersAndSpacesOnly)
{
    const struct { QString text; bool blank; } cases[] = {
        {QString(), true},
        {S(u" \t\r\n\f"), true},
        {S(u"\x01\x1f "), true},
        {S(u"  a  "), false},
        {S(u"\u00a0"), false}, // a non-breaking space is a character, not a blank
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsBlank(c.text), c.blank);
    }
}

TEST(ToolsText, SameTextTrimmedComparesTrimmedUpperCase)
{
    const struct { QString a, b; bool same; } cases[] = {
        {S(u"  žluťoučký kůň\t"), S(u"ŽLUŤOUČKÝ KŮŇ"), true},
        {S(u"\x02objednávka\r\n"), S(u"OBJEDNÁVKA"), true},
        {S(u"číslo"), S(u"cislo"), false}, // accents matter, only case does not
        {S(u"a b"), S(u"a  b"), false},    // inner blanks are part of the name
        {QString(), S(u"   "), true},
        {S(u"abc"), S(u"abd"), false},
        {S(u" ConstraintLength"), S(u"CONSTRAINTLENGTH\t"), true},
        {S(u"abc"), S(u"abcd"), false},  // a prefix is not the name
        {S(u"abc"), S(u"abcž"), false},
        {S(u"Straße"), S(u"STRASSE"), true}, // one letter whose upper case is two
        {S(u"stra"), S(u"STRASSE"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a + u'|' + c.b).toStdString());
        EXPECT_EQ(SameTextTrimmed(c.a, c.b), c.same);
    }
}

TEST(ToolsText, SameStringListsIsCaseSensitiveAndCountsLines)
{
    const QStringList ab{S(u"a"), S(u"b")};
    EXPECT_TRUE(SameStringLists(ab, QStringList{S(u"a"), S(u"b")}));
    EXPECT_FALSE(SameStringLists(ab, QStringList{S(u"a"), S(u"B")}));
    EXPECT_FALSE(SameStringLists(ab, QStringList{S(u"a")}));
    EXPECT_FALSE(SameStringLists(ab, QStringList{S(u"a"), S(u"b"), QString()}));
}

TEST(ToolsText, RepeatStringAndMakeSpaces)
{
    EXPECT_EQ(RepeatString(S(u"ab"), 3), S(u"ababab"));
    EXPECT_EQ(RepeatString(S(u"ab"), 0), QString());
    EXPECT_EQ(RepeatString(S(u"ab"), -2), QString());
    EXPECT_EQ(MakeSpaces(4), S(u"    "));
    EXPECT_EQ(MakeSpaces(0), QString());
}

TEST(ToolsText, TrimTrailingBlanksDropsOnlyItsFiveCharactersWhateverTheLength)
{
    EXPECT_EQ(TrimTrailingBlanks(S(u"  a b \t\r\n\f ")), S(u"  a b"));
    EXPECT_EQ(TrimTrailingBlanks(S(u"a\v")), S(u"a\v"));
    EXPECT_EQ(TrimTrailingBlanks(S(u"a\x01 ")), S(u"a\x01"));
    EXPECT_EQ(TrimTrailingBlanks(S(u" \r\n")), QString());
    EXPECT_EQ(TrimTrailingBlanks(S(u"x") + QString(1000, u' ') + S(u"\r\n")), S(u"x"));
}

TEST(ToolsText, CollapseCharRuns)
{
    const QString setSpaceDash = S(u" -");
    const struct { QString text, set, replacement, expected; } cases[] = {
        // leading blanks vanish, the trailing run becomes exactly one "_"
        {S(u"  a b  "), setSpaceDash, S(u"_"), S(u"a_b_")},
        {S(u"a   b"), setSpaceDash, S(u"_"), S(u"a_b")},
        {S(u"a - b"), setSpaceDash, S(u"_"), S(u"a_b")}, // a mixed run is one run
        {S(u"-- --"), setSpaceDash, S(u"_"), QString()},
        // a replacement made of set characters is removed at the end
        {S(u"a  b  "), setSpaceDash, S(u"-"), S(u"a-b")},
        {S(u"a  b"), S(u" "), QString(), S(u"ab")},
        {S(u"Čárka, tečka"), S(u", "), S(u"_"), S(u"Čárka_tečka")},
        // a set of other letters than ASCII ones, and of both
        {S(u"ačbčč"), S(u"č"), S(u"_"), S(u"a_b_")},
        {S(u"a-čb"), S(u"č-"), S(u"_"), S(u"a_b")},
        {QString(), setSpaceDash, S(u"_"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CollapseCharRuns(c.text, c.set, c.replacement), c.expected);
    }
}

// Lines after the first start at the column: the spaces go behind the whole
// line break, also behind CR LF, and behind a break that ends the text.  In
// place, only the end from the given position is indented, as if it stood
// alone: text before it (here one that ends in CR) stays as it is.
TEST(ToolsText, IndentLinesPutsLaterLinesAtTheColumn)
{
    const struct { QString text; int count; QString expected; } cases[] = {
        {S(u"a\r\nb\r\nc"), 2, S(u"a\r\n  b\r\n  c")},
        {S(u"a\nb"), 3, S(u"a\n   b")},
        {S(u"a\rb"), 1, S(u"a\r b")},
        {S(u"a\n\nb"), 1, S(u"a\n \n b")},
        {S(u"a\r\n"), 2, S(u"a\r\n  ")},
        {S(u"abc"), 4, S(u"abc")},
        {S(u"a\r\nb"), 0, S(u"a\r\nb")},
        {S(u"\nb\r\r\n"), 2, S(u"\n  b\r  \r\n  ")},
        {S(u""), 2, S(u"")},
        // Breaks of both kinds in turn, CR LF among them.
        {S(u"a\n\rb\r\n\nc\rd"), 1, S(u"a\n \r b\r\n \n c\r d")},
        // More breaks than the few the search keeps at hand.
        {S(u"a\r").repeated(100), 1, S(u"a\r ").repeated(100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(IndentLines(c.text, c.count), c.expected);
        QString inPlace = S(u"x\r") + c.text;
        IndentLinesFrom(inPlace, 2, c.count);
        EXPECT_EQ(inPlace, S(u"x\r") + c.expected);
    }
}

TEST(ToolsText, SplitUpperListEmptiesTheListAndSkipsEmptyPieces)
{
    QStringList list{S(u"stale")};
    SplitUpperList(S(u"  a; b ;; \tč ; "), list);
    EXPECT_EQ(list, (QStringList{S(u"A"), S(u"B"), S(u"Č")}));
    SplitUpperList(S(u" ; "), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(ToolsText, ReplaceTextAllIgnoresCaseAndNeverSearchesInsertedText)
{
    const struct { QString text, oldText, newText, expected; } cases[] = {
        {S(u"create %TABLENAME% (%tablename%)"), S(u"%TableName%"), S(u"T1"), S(u"create T1 (T1)")},
        {S(u"aaa"), S(u"a"), S(u"aa"), S(u"aaaaaa")},                   // would never end if re-searched
        {S(u"%A%%a%"), S(u"%a%"), S(u"<%a%>"), S(u"<%a%><%a%>")},       // pattern inside the new text
        {S(u"aaaa"), S(u"aa"), S(u"b"), S(u"bb")},
        {S(u"abab"), S(u"ba"), S(u"X"), S(u"aXb")},
        {S(u"Žluťoučký ŽLUŤOUČKÝ žluťoučký"), S(u"žluťoučký"), S(u"kůň"), S(u"kůň kůň kůň")},
        {S(u"čČ"), S(u"č"), QString(), QString()},
        {S(u"abc"), QString(), S(u"x"), S(u"abc")},
        {S(u"ab"), S(u"abc"), S(u"x"), S(u"ab")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.text + u'|' + c.oldText).toStdString());
        EXPECT_EQ(ReplaceTextAll(c.text, c.oldText, c.newText), c.expected);
    }
}

TEST(ToolsText, ReplaceTextPairsWorksInTableOrder)
{
    EXPECT_EQ(ReplaceTextPairs(S(u"ab"), {{S(u"A"), S(u"b")}, {S(u"B"), S(u"c")}}), S(u"cc"));
    EXPECT_EQ(ReplaceTextPairs(S(u"ab"), {{S(u"B"), S(u"c")}, {S(u"A"), S(u"b")}}), S(u"bc"));
    EXPECT_EQ(ReplaceTextPairs(S(u"ab"), {}), S(u"ab"));
}

TEST(ToolsText, LeftAndRightChars)
{
    const struct { int count; QString left, right; } cases[] = {
        {2, S(u"ab"), S(u"bc")}, {3, S(u"abc"), S(u"abc")}, {10, S(u"abc"), S(u"abc")}, {0, {}, {}}, {-1, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(LeftChars(S(u"abc"), c.count), c.left);
        EXPECT_EQ(RightChars(S(u"abc"), c.count), c.right);
    }
}

TEST(ToolsText, IntToStrZeroPad)
{
    const struct { int number, width; QString expected; } cases[] = {
        {42, 8, S(u"00000042")}, {42, 1, S(u"42")}, {0, 3, S(u"000")},
        {1234567, 8, S(u"01234567")}, {-42, 5, S(u"-0042")}, {INT_MIN, 2, S(u"-2147483648")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(IntToStrZeroPad(c.number, c.width), c.expected);
    }
}

TEST(ToolsText, BoolToYesNoText)
{
    EXPECT_EQ(BoolToYesNoText(true), S(u"Ano"));
    EXPECT_EQ(BoolToYesNoText(false), S(u"Ne"));
}

// ParseLeadingInt takes what stands at the start; StrToIntOrZero insists on
// the whole text.  Neither raises on anything.
TEST(ToolsText, ParseLeadingIntAndStrToIntOrZeroOverOddInputs)
{
    const struct { QString text; int leading, whole; } cases[] = {
        {S(u"42"), 42, 42},
        {S(u"   42"), 42, 42},
        {S(u"-17"), -17, -17},
        {S(u"+5"), 5, 5},
        {S(u"42abc"), 42, 0},
        {S(u"42 "), 42, 0},
        {S(u"12.5"), 12, 0},
        {S(u"1e3"), 1, 0},
        {QString(), 0, 0},
        {S(u"   "), 0, 0},
        {S(u"-"), 0, 0},
        {S(u"abc"), 0, 0},
        {S(u"\t5"), 0, 0},
        {S(u"$1F"), 31, 31},
        {S(u"0x1f"), 31, 31},
        {S(u"-$10"), -16, -16},
        {S(u"$FFFFFFFF"), -1, -1},
        {S(u"0x"), 0, 0},
        {S(u"$G"), 0, 0},
        {S(u"2147483647"), INT_MAX, INT_MAX},
        {S(u"-2147483648"), INT_MIN, INT_MIN},
        {S(u"2147483648"), INT_MAX, 0},
        {S(u"-2147483649"), INT_MIN, 0},
        {S(u"99999999999999999999999"), INT_MAX, 0},
        {S(u"$1FFFFFFFF"), INT_MAX, 0},
        {S(u"\u0663"), 0, 0}, // digits of other scripts are not digits here
        {S(u"７"), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ParseLeadingInt(c.text), c.leading);
        EXPECT_EQ(StrToIntOrZero(c.text), c.whole);
    }
}

// The rule is the user's text: only "%d" is the ID, nothing else in it is
// ever interpreted.
TEST(ToolsText, FormatEntityNameRuleSubstitutesOnlyPercentD)
{
    const struct { QString rule; int id; QString expected; } cases[] = {
        {S(u"Entity"), 5, S(u"Entity5")},
        {S(u"Entita_%d"), 12, S(u"Entita_12")},
        {S(u"%d_tab"), 3, S(u"3_tab")},
        {S(u"%s"), 3, S(u"%s3")},
        {S(u"%n"), 3, S(u"%n3")},
        {S(u"%s%d%n"), 8, S(u"%s8%n")},
        {S(u"100%"), 7, S(u"100%7")},
        {S(u"%d%d"), 4, S(u"44")},
        {S(u"E%D"), 2, S(u"E%D2")},
        {QString(), 1, S(u"1")},
        {S(u"Tab"), -3, S(u"Tab-3")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule.toStdString());
        EXPECT_EQ(FormatEntityNameRule(c.rule, c.id), c.expected);
    }
}

TEST(ToolsText, LimitBlankLinesCutsRunsToMax)
{
    const struct { QStringList lines; int max; QStringList expected; } cases[] = {
        {{S(u"a"), {}, {}, {}, S(u"b")}, 1, {S(u"a"), {}, S(u"b")}},
        {{S(u"a"), S(u" "), S(u"\t"), S(u"b")}, 1, {S(u"a"), S(u" "), S(u"b")}},
        // max 0: every blank line after the first line goes
        {{{}, S(u"a"), {}, {}, S(u"b"), {}}, 0, {{}, S(u"a"), S(u"b")}},
        {{S(u"a"), {}, {}, {}, {}, S(u"b"), {}, S(u"c")}, 2, {S(u"a"), {}, {}, S(u"b"), {}, S(u"c")}},
        // the first max + 1 lines stay whatever they are
        {{{}, {}, {}, {}, S(u"a")}, 2, {{}, {}, {}, S(u"a")}},
        {{}, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.max);
        QStringList lines = c.lines;
        LimitBlankLines(lines, c.max);
        EXPECT_EQ(lines, c.expected);
    }
}

TEST(ToolsText, DateToDisplayText)
{
    const QDate today(2024, 3, 1);
    EXPECT_EQ(DateToDisplayText(QDateTime(today, QTime(0, 0, 1)), today), S(u"Dnes"));
    EXPECT_EQ(DateToDisplayText(QDateTime(today, QTime(23, 59)), today), S(u"Dnes"));
    EXPECT_EQ(DateToDisplayText(QDateTime(QDate(2024, 2, 29), QTime(23, 59)), today), S(u"Včera"));
    const QDate older(2024, 2, 28);
    EXPECT_EQ(DateToDisplayText(QDateTime(older, QTime(12, 0)), today), QLocale().toString(older, QLocale::ShortFormat));
    EXPECT_EQ(DateToDisplayText(QDateTime(today.addDays(1), QTime(1, 0)), today),
              QLocale().toString(today.addDays(1), QLocale::ShortFormat));
    EXPECT_EQ(DateToDisplayText(QDateTime(), today), QString());
    // Against the clock: the start of today is "earlier today".
    EXPECT_EQ(DateToDisplayText(QDateTime(QDate::currentDate(), QTime(0, 0))), S(u"Dnes"));
}
