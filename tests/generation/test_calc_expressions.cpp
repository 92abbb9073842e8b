// Expressions without a host: operators, priorities, literals, the errors of
// reading and evaluating, and the calculator's properties.

#include "calc_outcome.h"

#include "model/errors.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// All cases share one EXPECT line, so the trace is what tells which expression failed. A failed
// case does not stop those after it.
void expectAll(std::initializer_list<CalcCase> cases)
{
    for (const CalcCase &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(Eval(c.expression), c.expected);
    }
}

QString repeated(const char *s, int n)
{
    return QString::fromUtf8(s).repeated(n);
}

}  // namespace

TEST(CalcOperators, ArithmeticAndPriorities)
{
    // A minus after a value subtracts, and any further minus is a sign: 2---3 is 2 - (-(-3)), that
    // is -1. In 1+2*3^2 the power comes first, 9, then 18, then 19. Equal priorities go left to
    // right, so 2^3^2 is 8^2. Spaces, CR and LF may stand between the parts.
    expectAll({
        {"1+2*3", R(7)},
        {"(1+2)*3", R(9)},
        {"2*3+4*5", R(26)},
        {"10-4-3", R(3)},
        {"7/2", R(3.5)},
        {"1+2*3^2", R(19)},
        {"2^3^2", R(64)},   // left to right
        {"-2^2", R(4)},     // the sign binds tighter than "^"
        {"2--3", R(5)},
        {"2*-3", R(-6)},
        {"2---3", R(-1)},
        {"- -3", R(3)},
        {"-(2+3)", R(-5)},
        {"+5", R(5)},
        {"((((1))))", R(1)},
        {"1 + MAX(2*3, 4)", R(7)},
        {"1.5+1.", R(2.5)},
        {"0.25*4", R(1)},
        {"12345678901234567890", R(12345678901234567890.0)},
        {" \r\n1\n+\r2 ", R(3)},
    });
}

TEST(CalcOperators, WholeExponents)
{
    // A negative exponent gives the reciprocal, so 2^-1 is 1/2. The huge exponents demand a method
    // whose time does not grow with the exponent's value; multiplying once per unit would take
    // 10^12 steps for 1^1000000000000. A result too small for a double becomes 0 and is no error.
    expectAll({
        {"2^1", R(2)},
        {"2^3", R(8)},
        {"2^2.9", R(4)},    // the exponent is truncated
        {"0.5^2", R(0.25)},
        {"(-2)^3", R(-8)},
        {"2^0", R(1)},
        {"2^-1", R(0.5)},
        {"2^(0-2)", R(0.25)},
        {"0^-1", R(0)},     // like a division by zero
        {"1^1000000000000", R(1)},
        {"0.5^100000000000", R(0)},
    });
}

TEST(CalcOperators, ComparisonsAndLogic)
{
    // The type of the right operand decides what the left one has to be, and the error names that
    // requirement: 1='1' asks for a string, '1'=1 for a real. Equality works on reals, strings and
    // booleans, but "<" takes no strings. Strings are compared with regard to case.
    expectAll({
        {"1<2", B(true)},          {"2<1", B(false)},        {"1<=1", B(true)},
        {"2>=3", B(false)},        {"3>2", B(true)},         {"1=1", B(true)},
        {"1<>1", B(false)},        {"1!=2", B(true)},        {"1+1=2", B(true)},
        {"'a'='a'", B(true)},      {"'a'='A'", B(false)},    {"'a'<>'b'", B(true)},
        {"TRUE=TRUE", B(true)},    {"TRUE<>FALSE", B(true)}, {"true and false", B(false)},
        {"NOT (1=1)", B(false)},   {"!(1=2)", B(true)},      {"NOT NOT TRUE", B(true)},
        {"TRUE OR FALSE AND FALSE", B(true)},   // AND binds tighter than OR
        {"(TRUE OR FALSE) AND FALSE", B(false)},
        {"(1=1) AND (2=2)", B(true)},
        // Comparisons bind loosest: 1 = (1 AND 2) = 2.
        {"1=1 AND 2=2", E("chybny typ, mel byt boolean")},
        {"NOT 1=1", E("chybny typ, mel byt boolean")},  // (NOT 1) = 1
        {"'1'<'2'", E("chybny typ, mel byt real")},
        {"1='1'", E("chybny typ, mel byt string")},
        {"'1'=1", E("chybny typ, mel byt real")},
        {"TRUE=1", E("chybny typ, mel byt real")},
    });
}

TEST(CalcOperators, StringsAndTheirJoins)
{
    // As the right operand is looked at first, 1+'a' complains that the number is not a string. In
    // 'a'+TRUE the right operand is already unsuitable, so the text lists both types that "+"
    // accepts.
    expectAll({
        {"'a'+'b'", S("ab")},
        {"' x '", S(" x ")},
        {"''", S("")},
        {"'it'+CR+TB", S("it\r\t")},
        {"'a(b'", S("a(b")},
        {"'ž'+'ř'", S("žř")},
        {"'a'+1", E("chybny typ, mel byt real")},
        {"1+'a'", E("chybny typ, mel byt string")},
        {"'a'+TRUE", E("chybny typ, mel byt real nebo string")},
        {"'a'+(1=1)", E("chybny typ, mel byt real nebo string")},
        {"-'a'", E("chybny typ, mel byt real")},
    });
}

TEST(CalcErrors, EveryTextOfReadingAndEvaluating)
{
    // An expression has to leave exactly one value. None gives "Empty stack", more than one gives
    // "Neni vyprazdnen zasobnik", and an operator or function short of an operand gives "prazdny
    // zasobnik". Arguments are not counted on reading: MAX(1,2,3) takes two values and the third
    // is left over. Unknown variables are reported in upper case, unknown functions as they were
    // written.
    expectAll({
        {"", E("Empty stack")},
        {"   ", E("Empty stack")},
        {"1 2", E("Neni vyprazdnen zasobnik")},
        {"'abc", E("Neuzavreny retezec")},
        {"(1", E("Chybi prava zavorka")},
        {"1)", E("Nesparovane zavorky")},
        {"1\t+2", E("Chyba ")},
        {"1#2", E("Chyba ")},
        {"_X", E("Chyba ")},
        {"1.2.3", E("Spatne napsane cislo")},
        {"FOO(1)", E("Makro FOO neni znamo")},
        {"foo(1)", E("Makro foo neni znamo")},
        {"TABLE.Name(1)", E("Makro TABLE.Name neni znamo")},
        {"XY", E("Proměnná \"XY\" není nalezena")},
        {"xy", E("Proměnná \"XY\" není nalezena")},
        {"MAX (1,2)", E("Proměnná \"MAX\" není nalezena")},  // a space: a variable
        {"1+", E("prazdny zasobnik")},
        {"MAX(1)", E("prazdny zasobnik")},
        {"MAX(1,2,3)", E("Neni vyprazdnen zasobnik")},
        // A terminator inside a literal hides its parentheses from the count.
        {"('(' + 'x'", E("Chybi prava zavorka")},
        {"')' + 'x')", E("Nesparovane zavorky")},
    });
}

TEST(CalcErrors, ErrorsAfterEarlierValuesStillReportTheirOwnText)
{
    // Values read before the fault do not hide it.
    expectAll({
        {"1 + 2 * 'x", E("Neuzavreny retezec")},
        {"1 + 2.3.4", E("Spatne napsane cislo")},
        {"1 + UNKNOWN(2)", E("Makro UNKNOWN neni znamo")},
        {"1 + 2 \t", E("Chyba ")},
    });
}

TEST(CalcDivision, ByZeroFollowsErrDivZero)
{
    for (const char *expr : {"1/0", "0/0", "5/(2-2)", "0^-2"}) {
        SCOPED_TRACE(expr);
        // A fresh calculator per expression is needed, because the flag is switched on below and
        // would carry over to the next one.
        TCalc calc;
        // By default the quotient is taken as 0 and evaluation goes on. A negative power of zero
        // takes the same path.
        EXPECT_EQ(Eval(calc, QString::fromUtf8(expr)), R(0));
        calc.ErrDivZero = true;
        EXPECT_EQ(Eval(calc, QString::fromUtf8(expr)), E("Deleni nulou"));
    }
}

TEST(CalcHardening, NestingDepthDoesNotChangeTheOrder)
{
    // From 28 levels on a priority no longer fits in 8 bits.
    for (int depth : {27, 28, 29, 100, 5000}) {
        SCOPED_TRACE(depth);
        TCalc calc;
        // The parentheses change nothing here: 1+6-2 is 5 at any depth. The depths 27, 28 and 29
        // lie on both sides of the limit named above.
        EXPECT_EQ(Eval(calc, repeated("(", depth) + QStringLiteral("1+2*3-4/2") + repeated(")", depth)), R(5));
        // The sum must come first, then the power, then the product: 2*(2^2) is 8. Were the inner
        // priority to wrap round, the outer operators could run before the sum.
        EXPECT_EQ(Eval(calc, QStringLiteral("2*") + repeated("(", depth) + QStringLiteral("1+1") + repeated(")", depth)
                                + QStringLiteral("^2")),
                  R(8));
    }
}

TEST(CalcHardening, PendingOperatorsAreBounded)
{
    TCalc calc;
    // Each sign waits for the value after it, so all of them are pending at once. An odd number
    // gives -1 and an even one 1; a thousand still fit and one more is refused.
    EXPECT_EQ(Eval(calc, repeated("-", 999) + QStringLiteral("1")), R(-1));
    EXPECT_EQ(Eval(calc, repeated("-", 1000) + QStringLiteral("1")), R(1));
    EXPECT_EQ(Eval(calc, repeated("-", 1001) + QStringLiteral("1")), E("Vyraz je prilis slozity"));
    // 999 calls and the sign inside them.
    EXPECT_EQ(Eval(calc, repeated("ABS(", 999) + QStringLiteral("-1") + repeated(")", 999)), R(1));
    EXPECT_EQ(Eval(calc, repeated("ABS(", 1001) + QStringLiteral("1") + repeated(")", 1001)),
              E("Vyraz je prilis slozity"));
    // Many values with few pending operators are no problem.
    EXPECT_EQ(Eval(calc, QStringLiteral("0") + repeated("+1", 20000)), R(20000));
    // The calculator is usable after the refusal.
    EXPECT_EQ(Eval(calc, QStringLiteral("1+1")), R(2));
}

TEST(CalcHardening, MalformedAndOverflowingNumbers)
{
    // The largest double is about 1.8*10^308, so 10^308+10^308 is already beyond it. An infinite
    // value is reported where it arises and never returned as a result. Parentheses are checked
    // for order as well as for number.
    expectAll({
        {"1)+(2", E("Nesparovane zavorky")},   // balanced count, wrong order
        {")(1", E("Nesparovane zavorky")},
        {"10^308*10", E("Preteceni realneho cisla")},
        {"10^400", E("Preteceni realneho cisla")},
        {"2^100000000000", E("Preteceni realneho cisla")},
        {"0-10^308*10", E("Preteceni realneho cisla")},
        {"10^308+10^308", E("Preteceni realneho cisla")},
        {"1.", R(1)},
        {"0.000", R(0)},
        {".5", E("Chyba ")},
    });
    // The text is a 1 followed by 400 zeros. A literal too large for a double counts as badly
    // written, not as an overflow, since no calculation took place.
    EXPECT_EQ(Eval(QStringLiteral("1%1").arg(QString(400, u'0')).toUtf8().constData()), E("Spatne napsane cislo"));
}

TEST(CalcProperties, RaiseErrorOffEndsInSilentAbortAfterOnError)
{
    TCalc calc;
    int errors = 0;
    calc.OnError = [&](TCalc &sender) {
        EXPECT_EQ(&sender, &calc);
        // Failed() has to be set before the event is raised, so that the handler can rely on it.
        EXPECT_TRUE(sender.Failed());
        ++errors;
    };
    for (const char *expr : {"1/", "(1", "XY", "1 2"}) {
        SCOPED_TRACE(expr);
        // RaiseError is still at its default here, off. The four texts fail in different ways: a
        // missing operand, an open parenthesis, an unknown variable and a surplus value.
        calc.SetExpression(QString::fromUtf8(expr));
        EXPECT_THROW(calc.Evaluate(), ESilentAbort);
        EXPECT_TRUE(calc.Failed());
    }
    EXPECT_EQ(errors, 4);

    calc.RaiseError = true;
    calc.SetExpression(QStringLiteral("(1"));
    EXPECT_THROW(calc.Evaluate(), ECalcError);
    // The event comes with RaiseError on as well; the property just chooses which exception
    // follows it.
    EXPECT_EQ(errors, 5);

    calc.SetExpression(QStringLiteral("'ok'"));
    calc.Evaluate();
    // A successful evaluation clears the failure left by the one before.
    EXPECT_FALSE(calc.Failed());
    EXPECT_EQ(calc.ResultKind(), ckString);
    EXPECT_EQ(calc.ResultString(), QStringLiteral("ok"));
}

TEST(CalcProperties, ResultHoldsOnlyTheFieldOfItsKind)
{
    TCalc calc;
    EXPECT_EQ(Eval(calc, QStringLiteral("'text'")), S("text"));
    EXPECT_EQ(Eval(calc, QStringLiteral("1=1")), B(true));
    // The string of the previous evaluation must be gone, not merely hidden behind the new kind.
    EXPECT_EQ(calc.ResultString(), QString());
    EXPECT_EQ(calc.ResultReal(), 0.0);
    EXPECT_EQ(Eval(calc, QStringLiteral("2.5")), R(2.5));
    EXPECT_FALSE(calc.ResultBoolean());
    // A failed evaluation leaves no stale value behind.
    EXPECT_EQ(Eval(calc, QStringLiteral("3 4")), E("Neni vyprazdnen zasobnik"));
    // Without clearing, this would still read 2.5 from the evaluation before the failed one.
    EXPECT_EQ(calc.ResultReal(), 0.0);
    EXPECT_TRUE(calc.Stack().IsEmpty());
}

TEST(CalcProperties, StringTermIsTheLiteralDelimiter)
{
    TCalc calc;
    calc.StringTerm = u'"';
    // An apostrophe is an ordinary character now. The two adjacent C++ literals join, so the
    // expected text is "it'sx".
    EXPECT_EQ(Eval(calc, QStringLiteral("\"it's\" + \"x\"")), S("it's" "x"));
    EXPECT_EQ(Eval(calc, QStringLiteral("'a'")), E("Chyba "));
    // Parentheses inside the terminator's literals are not counted.
    EXPECT_EQ(Eval(calc, QStringLiteral("\"(\"")), S("("));
    calc.StringTerm = u'\'';
    EXPECT_EQ(Eval(calc, QStringLiteral("'a'")), S("a"));
}

TEST(CalcProperties, LiteralsNeedNoHostAndShowNothing)
{
    // The prompt has to exist before the evaluation, so that a message shown during it could be
    // recorded.
    ScriptedPrompt prompt;
    EXPECT_EQ(Eval("'a' + 'b'"), S("ab"));
    EXPECT_TRUE(prompt.messages.isEmpty());
}
