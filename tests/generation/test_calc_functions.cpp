// Every built-in function: values, result kinds, edge arguments, errors.

#include "calc_outcome.h"

#include <gtest/gtest.h>

#include <numbers>
#include <set>

namespace {

// Cases are independent of one another, and a failed one is reported with its expression while the
// rest still run.
void expectAllFunctions(std::initializer_list<CalcCase> cases)
{
    for (const CalcCase &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
}

// Expected angles are written as fractions of this constant, apart from the calculator's own PI(),
// which is checked against written digits.
const double pi = std::numbers::pi;

}  // namespace

TEST(CalcFunctions, DecimalRounding)
{
    // The order of arguments differs: ROUND takes the places first, TRUNC and ROUNDUP take them
    // last. Values are rounded by their decimal form, not by their binary one. A double holds 0.15
    // as slightly less, yet it counts as a half and goes to the even 0.2, and 0.1+0.2, slightly
    // above 0.3 in binary, is not pushed up to 0.4 by ROUNDUP. Negative places work left of the
    // point: 1235 is 123.5 tens and becomes 124 tens.
    expectAllFunctions({
        {"ROUND(2, 3.14159)", R(3.14)},
        {"ROUND(0, 2.5)", R(2)},          // halves to the even neighbour
        {"ROUND(0, 3.5)", R(4)},
        {"ROUND(0, 4.5)", R(4)},
        {"ROUND(0, -2.5)", R(-2)},
        {"ROUND(1, 0.15)", R(0.2)},
        {"ROUND(1, 0.05)", R(0)},
        {"ROUND(2, 1.005)", R(1)},
        {"ROUND(-1, 1234)", R(1230)},
        {"ROUND(-1, 1235)", R(1240)},
        {"ROUND(-5, 1234)", R(0)},
        {"ROUND(2.9, 3.14159)", R(3.14)},  // the places are truncated
        {"ROUND(256, 2.5)", R(2)},         // and taken modulo 256
        {"ROUND(300, 10^100)", R(1e100)},
        {"ROUND(2, 0.1+0.2)", R(0.3)},
        {"TRUNC(-2.79, 1)", R(-2.7)},
        {"TRUNC(2.79, 0)", R(2)},
        {"TRUNC(1299.5, -2)", R(1200)},
        {"TRUNC(5, 3)", R(5)},
        {"TRUNC(1234567890123456, 0)", R(1234567890123456.0)},
        {"ROUNDUP(2.01, 1)", R(2.1)},
        {"ROUNDUP(2.71, 1)", R(2.8)},
        {"ROUNDUP(3, 0)", R(3)},
        {"ROUNDUP(1.1, 1)", R(1.1)},
        {"ROUNDUP(0.1+0.2, 1)", R(0.3)},
        {"ROUNDUP(0.001, 2)", R(0.01)},
        {"ROUNDUP(1201, -2)", R(1300)},
        {"ROUNDUP(0-2.5, 0)", R(-2)},      // toward +infinity
        {"ROUNDUP(0-0.001, 2)", R(0)},
        {"ROUND(2, 'x')", E("chybny typ, mel byt real")},
        {"ROUND('x', 2)", E("chybny typ, mel byt real")},
        {"ROUND(2)", E("prazdny zasobnik")},
    });
}

TEST(CalcFunctions, ArithmeticAndTax)
{
    // DPH takes a percentage: 200*15/100 is 30. RDPH also rounds. 33*21/100 is 6.93 and becomes 7,
    // while 2.1 stays, which fits rounding up to one decimal place and neither whole numbers nor
    // the nearest tenth. INT cuts toward zero. An argument outside a function's domain is reported
    // with the function's name, a result too large as an overflow.
    expectAllFunctions({
        {"MIN(1, 2)", R(1)},        {"MAX(1, 2)", R(2)},        {"MIN(0-1, 0-2)", R(-2)},
        {"MAX('a', 1)", E("chybny typ, mel byt real")},
        {"SQR(3)", R(9)},           {"SQR(0-3)", R(9)},         {"SQR(10^200)", E("Preteceni realneho cisla")},
        {"SQRT(16)", R(4)},         {"SQRT(0)", R(0)},          {"SQRT(0-1)", E("Neplatny argument funkce SQRT")},
        {"EXP(0)", R(1)},           {"EXP(1)", R(std::numbers::e)}, {"EXP(1000)", E("Preteceni realneho cisla")},
        {"LN(1)", R(0)},            {"LN(EXP(2))", R(2)},       {"LN(0)", E("Neplatny argument funkce LN")},
        {"LN(0-1)", E("Neplatny argument funkce LN")},
        {"ABS(0-2.5)", R(2.5)},     {"ABS(2)", R(2)},
        {"INT(0-2.7)", R(-2)},      {"INT(2.7)", R(2)},
        {"DPH(200, 15)", R(30)},    {"DPH(100, 7)", R(7)},      {"DPH(50, 0)", R(0)},
        {"RDPH(100, 21)", R(21)},   {"RDPH(33, 21)", R(7)},     {"RDPH(10, 21)", R(2.1)},
        {"PI()", R(3.141592653589793)},
    });
}

TEST(CalcFunctions, WholeNumberFunctions)
{
    // DIV and MOD truncate their arguments first: 7.9 and 2.9 become 7 and 2, and a divisor of 0.5
    // becomes 0, which is an error here although "/" gives 0 by default. The quotient is cut
    // toward zero and the remainder takes the sign of the dividend. Arguments must fit 32 bits,
    // but the result may exceed them, as -2147483648 divided by -1 shows. FAKT goes on in reals,
    // with 170! the last that fits; INTTOSTR covers 64 bits, STRTOINT 32.
    expectAllFunctions({
        {"DIV(7, 2)", R(3)},        {"DIV(0-7, 2)", R(-3)},     {"DIV(7.9, 2.9)", R(3)},
        {"MOD(0-7, 2)", R(-1)},     {"MOD(7, 0-2)", R(1)},      {"MOD(7, 2)", R(1)},
        {"DIV(0-2147483648, 0-1)", R(2147483648.0)},
        {"DIV(1, 0)", E("Deleni nulou")},
        {"MOD(1, 0.5)", E("Deleni nulou")},
        {"DIV(3000000000, 1)", E("Neplatny argument funkce DIV")},
        {"MOD(1, 3000000000)", E("Neplatny argument funkce MOD")},
        {"FAKT(5)", R(120)},        {"FAKT(0)", R(1)},          {"FAKT(5.9)", R(120)},
        {"FAKT(12)", R(479001600)}, {"FAKT(13)", R(6227020800.0)},
        {"FAKT(20)", R(2432902008176640000.0)},
        {"FAKT(0-1)", E("Neplatny argument funkce FAKT")},
        {"FAKT(171)", E("Preteceni realneho cisla")},
        {"FAKT(1000000000000)", E("Preteceni realneho cisla")},
        {"INTTOSTR(0-2.7)", S("-2")},  {"INTTOSTR(42)", S("42")},  {"INTTOSTR(0)", S("0")},
        {"INTTOSTR(10^18)", S("1000000000000000000")},
        {"INTTOSTR(10^19)", E("Neplatny argument funkce INTTOSTR")},
        {"INTTOSTR('1')", E("chybny typ, mel byt real")},
        {"STRTOINT('12')", R(12)},  {"STRTOINT(' -7 ')", R(-7)}, {"STRTOINT('+5')", R(5)},
        {"STRTOINT('2147483647')", R(2147483647)},
        {"STRTOINT('-2147483648')", R(-2147483648.0)},
        {"STRTOINT('2147483648')", E("'2147483648' neni platne cele cislo")},
        {"STRTOINT('99999999999999999999')", E("'99999999999999999999' neni platne cele cislo")},
        {"STRTOINT('1.5')", E("'1.5' neni platne cele cislo")},
        {"STRTOINT('')", E("'' neni platne cele cislo")},
        {"STRTOINT('-')", E("'-' neni platne cele cislo")},
        {"STRTOINT('12a')", E("'12a' neni platne cele cislo")},
        {"STRTOINT(12)", E("chybny typ, mel byt string")},
    });
}

TEST(CalcFunctions, Trigonometry)
{
    // ARCCOTAN behaves as the arctangent of 1/x, so -1 gives -pi/4 and not 3*pi/4, and 0 needs its
    // own answer, pi/2. COTAN(0) has no value and is refused.
    expectAllFunctions({
        {"SIN(0)", R(0)},           {"SIN(PI()/2)", R(1)},      {"COS(0)", R(1)},
        {"COS(PI())", R(-1)},       {"TAN(0)", R(0)},           {"TAN(PI()/4)", R(1)},
        {"COTAN(PI()/4)", R(1)},    {"COTAN(0)", E("Neplatny argument funkce COTAN")},
        {"ARCSIN(1)", R(pi / 2)},   {"ARCSIN(0-1)", R(-pi / 2)}, {"ARCSIN(2)", E("Neplatny argument funkce ARCSIN")},
        {"ARCCOS(1)", R(0)},        {"ARCCOS(0-1)", R(pi)},     {"ARCCOS(0-1.5)", E("Neplatny argument funkce ARCCOS")},
        {"ARCTAN(1)", R(pi / 4)},   {"ARCCOTAN(1)", R(pi / 4)}, {"ARCCOTAN(0)", R(pi / 2)},
        {"ARCCOTAN(0-1)", R(-pi / 4)},
        {"SIN('x')", E("chybny typ, mel byt real")},
    });
}

TEST(CalcFunctions, Texts)
{
    // Positions start at 1, and the three editing functions treat a bad one differently. COPY
    // moves a start below 1 up to 1 and keeps the length, DELETE with start 0 removes nothing, and
    // INSERT goes to the nearer end of the text. POS gives 0 when nothing is found, and for an
    // empty search text too. SP takes its count modulo 256, so 258 gives two spaces and 10^15, a
    // multiple of 256, none; a negative count gives none instead of wrapping.
    expectAllFunctions({
        {"UPPER('abc žluť')", S("ABC ŽLUŤ")},  {"LOWER('ABC Ž')", S("abc ž")},
        {"UPPER(1)", E("chybny typ, mel byt string")},
        {"COPY('abcdef', 2, 3)", S("bcd")},    {"COPY('abcdef', 0, 2)", S("ab")},
        {"COPY('abcdef', 0-5, 2)", S("ab")},   {"COPY('abcdef', 7, 1)", S("")},
        {"COPY('abcdef', 5, 99)", S("ef")},    {"COPY('abcdef', 2, 0)", S("")},
        {"COPY('abcdef', 2, 0-1)", S("")},     {"COPY('abcdef', 2.9, 2.9)", S("bc")},
        {"COPY(1, 1, 1)", E("chybny typ, mel byt string")},
        {"DELETE('abcdef', 2, 3)", S("aef")},  {"DELETE('abcdef', 0, 3)", S("abcdef")},
        {"DELETE('abcdef', 7, 1)", S("abcdef")}, {"DELETE('abcdef', 5, 99)", S("abcd")},
        {"DELETE('abcdef', 1, 0)", S("abcdef")},
        {"INSERT('abef', 'cd', 3)", S("abcdef")}, {"INSERT('ab', 'x', 99)", S("abx")},
        {"INSERT('ab', 'x', 3)", S("abx")},    {"INSERT('ab', 'x', 0)", S("xab")},
        {"INSERT('ab', 'x', 0-3)", S("xab")},
        {"LENGTH('abc')", R(3)},               {"LENGTH('')", R(0)},   {"LENGTH('žluť')", R(4)},
        {"POS('cd', 'abcdef')", R(3)},         {"POS('x', 'abc')", R(0)},
        {"POS('', 'abc')", R(0)},              {"POS('a', '')", R(0)},  {"POS('B', 'abc')", R(0)},
        {"SP(3)", S("   ")},                   {"SP(0)", S("")},        {"SP(256)", S("")},
        {"SP(258)", S("  ")},                  {"SP(0-1)", S("")},      {"SP(2.9)", S("  ")},
        {"SP(10^15)", S("")},
        {"EMPTY(' ')", B(true)},               {"EMPTY('')", B(true)},  {"EMPTY(TB+CR)", B(true)},
        {"EMPTY(' x ')", B(false)},            {"EMPTY(1)", E("chybny typ, mel byt string")},
        {"YESNO(1=1)", S("YES")},              {"YESNO(1=2)", S("NO")},
        {"YESNO(1)", E("chybny typ, mel byt boolean")},
        {"TRIM('  a b  ')", S("a b")},         {"TRIM(TB+'x'+CR)", S("x")},
        {"TRIM('')", S("")},
    });
}

// A character outside the basic plane is one character, never split.
TEST(CalcFunctions, TextPositionsCountCharacters)
{
    // QString keeps this character as two UTF-16 units, so 'a😀b' has a size of 4 where LENGTH must
    // say 3. Position 3 therefore has to be converted to the fourth unit before the text is cut.
    expectAllFunctions({
        {"LENGTH('a😀b')", R(3)},
        {"COPY('a😀b', 2, 1)", S("😀")},
        {"COPY('a😀b', 3, 1)", S("b")},
        {"DELETE('a😀b', 2, 1)", S("ab")},
        {"INSERT('a😀b', 'x', 3)", S("a😀xb")},
        {"POS('b', 'a😀b')", R(3)},
    });
}

TEST(CalcFunctions, SqlQuoting)
{
    TCalc calc;
    // With the double quote as terminator, apostrophes can be written plainly inside the literals
    // under test.
    calc.StringTerm = u'"';
    const struct
    {
        const char *expression;
        Outcome expected;
    } cases[] = {
        {"SQLSTR(\"it's\")", S("it''s")},
        {"SQLSTR(\"''\")", S("''''")},
        {"SQLSTR(\"plain\")", S("plain")},
        {"HTMLSTR(\"<a href='x'>&amp; it's</a>\")", S("&lt;a href=&#39;x&#39;&gt;&amp;amp; it&#39;s&lt;/a&gt;")},
        {"HTMLSTR(\"žluť {} \\ ☃\")", S("žluť {} \\ ☃")},
        {"HTMLSTR(\"\")", S("")},
        {"SQLNAME(\"a b\", \"`\")", S("`a b`")},
        {"SQLNAME(\"x]y\", \"[]\")", S("[x]]y]")},
        {"SQLNAME(\"t\", \"\")", S("t")},
        {"SQLNAME(\"t\", \"abc\")", E("Neplatny argument funkce SQLNAME")},
        {"SQLSTR(1)", E("chybny typ, mel byt string")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(calc, QString::fromUtf8(c.expression)), c.expected);
    }
    // Here the double quote is part of the name, so this case uses the default terminator.
    EXPECT_EQ(Eval("SQLNAME('a\"b', '\"')"), S("\"a\"\"b\""));
}

TEST(CalcFunctions, ConditionsAndConstants)
{
    // Evaluating both branches of IF(1=1, 1, 1/0) does no harm, because a division by zero gives 0
    // by default. A plain '0' is no condition, unlike the dual text a host variable can supply.
    expectAllFunctions({
        {"IF(1=1, 'x', 1)", S("x")},
        {"IF(1=2, 'x', 1)", R(1)},             // the chosen branch keeps its kind
        {"IF(TRUE, 1=1, 'y')", B(true)},
        {"IF(1=1, 1, 1/0)", R(1)},             // both branches are evaluated
        {"IF(1, 'a', 'b')", E("chybny typ, mel byt boolean")},
        {"IF('0', 'a', 'b')", E("chybny typ, mel byt boolean")},
        {"IF(TRUE, 'a')", E("prazdny zasobnik")},
        {"TRUE()", B(true)},
        {"FALSE()", B(false)},
        {"true", B(true)},
        {"SHOWMESSAGE('hi')", S("")},
    });
}

TEST(CalcFunctions, RandomNumbersStayInRange)
{
    TCalc calc;
    std::set<double> rnd;
    std::set<double> rand;
    for (int i = 0; i < 200; ++i) {
        const Outcome r = Eval(calc, QStringLiteral("RND()"));
        // The number is meaningful just for a real result, so a wrong kind has to end the test
        // before the range is checked.
        ASSERT_EQ(r.kind, Outcome::Real);
        EXPECT_GE(r.real, 0.0);
        EXPECT_LT(r.real, 1.0);
        rnd.insert(r.real);
        const Outcome n = Eval(calc, QStringLiteral("RAND(10)"));
        ASSERT_EQ(n.kind, Outcome::Real);
        EXPECT_GE(n.real, 0.0);
        // The upper bound is the argument less one: RAND(10) gives whole numbers from 0 to 9.
        EXPECT_LE(n.real, 9.0);
        EXPECT_EQ(n.real, std::trunc(n.real));
        rand.insert(n.real);
    }
    // A generator stuck on one value would pass the range checks, so at least two different values
    // are required. That 200 draws from ten numbers should all agree by chance is practically
    // impossible.
    EXPECT_GT(rnd.size(), 1u);
    EXPECT_GT(rand.size(), 1u);
    // With an argument of 1 the sole possible value is 0, which makes this case exact. Zero and
    // negative arguments leave no range to draw from, and 10^12 is refused as too large.
    EXPECT_EQ(Eval(calc, QStringLiteral("RAND(1)")), R(0));
    EXPECT_EQ(Eval(calc, QStringLiteral("RAND(0)")), E("Neplatny argument funkce RAND"));
    EXPECT_EQ(Eval(calc, QStringLiteral("RAND(0-5)")), E("Neplatny argument funkce RAND"));
    EXPECT_EQ(Eval(calc, QStringLiteral("RAND(10^12)")), E("Neplatny argument funkce RAND"));
}
