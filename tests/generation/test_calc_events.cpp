// The calculator and its host: variables, generator commands, literals,
// messages, user functions, the initialisation event, and compiled
// expressions kept by the host.

#include "calc_outcome.h"

#include "generation/compil4_program.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A host with a few variables of every kind and a log of what it was asked.
struct Host
{
    // The same calculator serves all run() calls of a test, so what one evaluation leaves behind
    // is exposed to the next.
    TCalc calc;
    QStringList log;
    // Keys must be upper-case, because the calculator upper-cases a variable's name before asking:
    // "žluť" is looked up as "ŽLUŤ". Entries here win over the fixed names of the handler below.
    QHash<QString, QString> texts;
    // Just the addresses of these two integers matter. They stand for two distinct objects in
    // comparisons, and the handler never reads through the cast pointers.
    int objectA = 0;
    int objectB = 0;

    // The handlers capture this, so a Host has to stay where it was built; a copy's handlers would
    // still write to the log of the first one.
    Host()
    {
        calc.RaiseError = true;
        calc.OnUserVar = [this](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {
            log << QStringLiteral("var ") + name;
            // Acceptance is assumed here and withdrawn in the last branch. A name left unaccepted
            // ends in the "není nalezena" error.
            accept = true;
            if (texts.contains(name))
                stack.PushString(texts.value(name));
            else if (name == QLatin1String("N"))
                stack.PushReal(3);
            else if (name == QLatin1String("FLAGON"))
                stack.PushDualBoolean(true);
            else if (name == QLatin1String("ZERO"))
                stack.PushDualText(QStringLiteral("0"));
            else if (name == QLatin1String("A"))
                stack.PushDispatch(reinterpret_cast<TBRAO *>(&objectA));
            else if (name == QLatin1String("B"))
                stack.PushDispatch(reinterpret_cast<TBRAO *>(&objectB));
            else
                accept = false;
        };
        calc.Onusermacro = [this](TCalc &, const QString &param, QString &res) {
            log << QStringLiteral("command ") + param;
            EXPECT_TRUE(res.isEmpty());
            // The answer is built from the text before the first parenthesis, so "FORCOL('(', '')"
            // gives "<FORCOL>" however many parentheses follow.
            res = QStringLiteral("<") + param.section(u'(', 0, 0) + QStringLiteral(">");
        };
        // The literal comes by reference, and what the handler leaves in it is what the expression
        // goes on with. A literal other than the exact placeholder passes unchanged.
        calc.OnUserString = [this](QString &value) {
            log << QStringLiteral("literal ") + value;
            if (value == QLatin1String("%TABLENAME%"))
                value = texts.value(QStringLiteral("TABLENAME"));
        };
        calc.OnUserMessage = [this](TCalc &sender, const QString &text) {
            EXPECT_EQ(&sender, &calc);
            log << QStringLiteral("message ") + text;
        };
    }

    // The log is not cleared here: it grows over successive runs, so a test that compares it
    // exactly clears it first.
    Outcome run(const char *utf8) { return Eval(calc, QString::fromUtf8(utf8)); }
};

}  // namespace

TEST(CalcHost, VariablesOfEveryKind)
{
    Host h;
    h.texts.insert(QStringLiteral("TABLENAME"), QStringLiteral("Zákazník"));
    h.texts.insert(QStringLiteral("ŽLUŤ"), QStringLiteral("y"));
    // The right operand settles which type an operation needs, and the left one is then read as
    // that type. In FLAGON + 'x' the text on the right makes FLAGON give its text reading "1". In
    // 'x' + FLAGON the dual boolean itself stands on the right, where a real or a string is
    // required, and it is refused.
    const CalcCase cases[] = {
        {"tablename", S("Zákazník")},
        {"TableName + '_PK'", S("Zákazník_PK")},
        {"žluť", S("y")},                    // upper-cased with Unicode rules
        {"N * 2", R(6)},
        {"FLAGON", B(true)},
        {"FLAGON + 'x'", S("1x")},           // a dual boolean reads as text
        {"NOT FLAGON", B(false)},
        {"ZERO + 'x'", S("0x")},
        {"IF(ZERO, 'yes', 'no')", S("no")},  // a dual text reads as boolean
        {"ZERO = '0'", B(true)},
        {"'x' + FLAGON", E("chybny typ, mel byt real nebo string")},
        {"A = A", B(true)},
        {"A = B", B(false)},
        {"A <> B", B(true)},
        {"A + 'x'", E("chybny typ, mel byt string")},
        {"'x' + A", E("chybny typ, mel byt real nebo string")},
        {"A > B", E("chybny typ, mel byt real")},
        {"UNKNOWN", E("Proměnná \"UNKNOWN\" není nalezena")},
        {"TABLE.Name", E("Proměnná \"TABLE.NAME\" není nalezena")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(h.run(c.expression), c.expected);
    }
    EXPECT_EQ(h.run("A").kind, Outcome::Object);
    // The pointer has to be read before another evaluation replaces the result.
    EXPECT_EQ(h.calc.ResultDispatch(), reinterpret_cast<TBRAO *>(&h.objectA));
    // IF passes a dual cell on as a plain one: the second reading is gone.
    EXPECT_EQ(h.run("NOT IF(TRUE, ZERO, 'x')"), E("chybny typ, mel byt boolean"));
}

TEST(CalcHost, BuiltInNamesNeverReachTheHost)
{
    Host h;
    EXPECT_EQ(h.run("TRUE AND NOT FALSE"), B(true));
    EXPECT_EQ(h.run("'a' + CR + TB"), S("a\r\t"));
    EXPECT_EQ(h.run("PI()"), R(3.141592653589793));
    // The log is not empty, since the literal 'a' was reported to the host; that is why just the
    // "var " entries are ruled out.
    for (const QString &entry : h.log)
        EXPECT_FALSE(entry.startsWith(QLatin1String("var "))) << entry.toStdString();
}

TEST(CalcHost, CommandsAreHandedOverWholeAndUnevaluated)
{
    Host h;
    const struct
    {
        const char *expression;
        // This is the exact source text from the command's name to its matching parenthesis, with
        // the letter case kept. A parenthesis inside a literal does not end it: MACRO('a)b')
        // arrives whole.
        const char *param;  // what the host receives
        Outcome expected;
    } cases[] = {
        {"FORCOL('(', '', '%COLNAME%', ', ', ')')", "FORCOL('(', '', '%COLNAME%', ', ', ')')", S("<FORCOL>")},
        {"forcol(x)", "forcol(x)", S("<forcol>")},
        {"IFF('a,b', (1,2), c)", "IFF('a,b', (1,2), c)", S("<IFF>")},
        {"MACRO('a)b')", "MACRO('a)b')", S("<MACRO>")},
        {"MACRO()", "MACRO()", S("<MACRO>")},
        {"TEMPLATE(x) + '!'", "TEMPLATE(x)", S("<TEMPLATE>!")},
        {"'<' + MACRO(UNKNOWN)", "MACRO(UNKNOWN)", S("<<MACRO>")},
        {"PERMISSPROCEDUREUSER(x)", "PERMISSPROCEDUREUSER(x)", S("<PERMISSPROCEDUREUSER>")},
        {"PERMISSPROCEDUREROLE(x)", "PERMISSPROCEDUREROLE(x)", S("<PERMISSPROCEDUREROLE>")},
        {"FORTABLETRIGGERS(x)", "FORTABLETRIGGERS(x)", S("<FORTABLETRIGGERS>")},
        {"MACRO(x) + 1", "MACRO(x)", E("chybny typ, mel byt real")},
        // After a command "-" is a sign: the command's text and -1 remain.
        {"MACRO(x) - 1", "MACRO(x)", E("Neni vyprazdnen zasobnik")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        h.log.clear();
        EXPECT_EQ(h.run(c.expression), c.expected);
        const QStringList commands = h.log.filter(QStringLiteral("command "));
        // This has to stop the test when it fails, because front() on an empty list is undefined.
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands.front(), QStringLiteral("command ") + QString::fromUtf8(c.param));
        // The arguments are the generator's business, not the calculator's.
        EXPECT_TRUE(h.log.filter(QStringLiteral("var ")).isEmpty());
        // When the command is the whole expression, its own entry must be the sole one, which
        // proves that literals among the arguments are not offered to OnUserString. QByteArray
        // compares the characters, where == on two char pointers would compare addresses.
        if (QByteArray(c.expression) == QByteArray(c.param)) {
            EXPECT_EQ(h.log.size(), 1);
        }
    }
}

TEST(CalcHost, EveryCommandOfTheTableIsRecognised)
{
    Host h;
    // The loop reads the calculator's own table, so a command added there is covered without a new
    // case. Lower-case spelling shows that names are matched regardless of case yet handed over as
    // written.
    for (const auto &e : h.calc.Functions().Entries()) {
        if (e.kind != nkCommand)
            continue;
        SCOPED_TRACE(e.name.toStdString());
        h.log.clear();
        EXPECT_EQ(h.run((e.name.toLower() + QStringLiteral("(1)")).toUtf8().constData()).kind, Outcome::String);
        EXPECT_EQ(h.log, QStringList{QStringLiteral("command ") + e.name.toLower() + QStringLiteral("(1)")});
    }
}

TEST(CalcHost, CommandWithoutHandlerPushesNothing)
{
    TCalc calc;
    // With no cell pushed, the end of the evaluation finds no result. In the second expression the
    // "+" is what misses its operand, hence the different text.
    EXPECT_EQ(Eval(calc, QStringLiteral("MACRO(x)")), E("Empty stack"));
    EXPECT_EQ(Eval(calc, QStringLiteral("1 + MACRO(x)")), E("prazdny zasobnik"));
}

TEST(CalcHost, EventsComeInTheOrderOfTheText)
{
    Host h;
    h.texts.insert(QStringLiteral("X"), QStringLiteral("x"));
    h.texts.insert(QStringLiteral("Y"), QStringLiteral("y"));
    // SHOWMESSAGE leaves an empty text, so nothing of it appears in the result. Its argument is
    // reported as a literal before the message itself, because arguments are evaluated ahead of
    // the call.
    EXPECT_EQ(h.run("X + 'lit' + MACRO(m) + SHOWMESSAGE('hi') + Y"), S("xlit<MACRO>y"));
    EXPECT_EQ(h.log, (QStringList{QStringLiteral("var X"), QStringLiteral("literal lit"),
                                  QStringLiteral("command MACRO(m)"), QStringLiteral("literal hi"),
                                  QStringLiteral("message hi"), QStringLiteral("var Y")}));
    // What comes before a fault of the text still happens, in order.
    h.log.clear();
    EXPECT_EQ(h.run("X + MACRO(m) + 1.2.3"), E("Spatne napsane cislo"));
    EXPECT_EQ(h.log, (QStringList{QStringLiteral("var X"), QStringLiteral("command MACRO(m)")}));
}

TEST(CalcHost, LiteralsAreRewrittenByTheHost)
{
    Host h;
    h.texts.insert(QStringLiteral("TABLENAME"), QStringLiteral("ORDERS"));
    EXPECT_EQ(h.run("'%TABLENAME%' + '_PK'"), S("ORDERS_PK"));
    // The length is that of "ORDERS", 6, and not of the 11 characters written, so the rewriting
    // happens before the function sees its argument.
    EXPECT_EQ(h.run("LENGTH('%TABLENAME%')"), R(6));
}

TEST(CalcHost, UserFunctionsAndInitialisation)
{
    // The extra function goes into a copy, which leaves the table behind Standard() as it was for
    // other calculators.
    auto table = std::make_shared<seznam_funkci>(*seznam_funkci::Standard());
    // The code 600 ties the name to the handler below, which receives the number and not the name.
    table->Add(QStringLiteral("TWICE"), 600, 1, nkFunction);
    TCalc calc;
    calc.SetFunctions(table);
    int inits = 0;
    QList<quint16> codes;
    calc.Oninitfunc = [&](TCalc &sender) {
        EXPECT_EQ(&sender, &calc);
        ++inits;
    };
    // The handler takes its argument off the stack and leaves one value in its place. It pushes a
    // dual text on purpose, to show further down that the second reading does not survive the
    // call.
    calc.Onuserfunc = [&](TCalc &, quint16 code, TZasobnik &stack) {
        codes << code;
        if (code == 600)
            stack.PushDualText(stack.PopString().repeated(2));
    };
    // Initialisation waits for the first evaluation; attaching the table or the handlers does not
    // start it. The three evaluations below raise the event once.
    EXPECT_FALSE(calc.Initialised());
    EXPECT_EQ(Eval(calc, QStringLiteral("TWICE('ab')")), S("abab"));
    EXPECT_TRUE(calc.Initialised());
    // The value a function leaves is a plain cell.
    EXPECT_EQ(Eval(calc, QStringLiteral("NOT TWICE('1')")), E("chybny typ, mel byt boolean"));
    EXPECT_EQ(Eval(calc, QStringLiteral("MAX(1, 2)")), R(2));
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(codes, (QList<quint16>{600, 600}));  // built-ins do not reach the host
}

TEST(CalcHost, CompiledExpressionsAreEvaluatedAgainWithNewValues)
{
    Host h;
    // Nothing is asked of the host while compiling, since NAME has no value yet. The names are
    // resolved on each Evaluate: "customer" gives "CUS_3", and "ab", shorter than the three
    // characters asked for, gives "AB_3".
    const auto program = TCalcProgram::Compile(QStringLiteral("UPPER(COPY(NAME, 1, 3)) + '_' + INTTOSTR(N)"), u'\'');
    for (const char *name : {"customer", "order", "ab"}) {
        h.texts.insert(QStringLiteral("NAME"), QString::fromUtf8(name));
        h.calc.Evaluate(program);
        EXPECT_EQ(h.calc.ResultString(), QString::fromUtf8(name).left(3).toUpper() + QStringLiteral("_3"));
    }
    EXPECT_EQ(h.calc.Expression(), program->Expression());
    // A compiled fault is raised at its place every time.
    const auto broken = TCalcProgram::Compile(QStringLiteral("MACRO(m) + 'x"), u'\'');
    for (int i = 0; i < 2; ++i) {
        h.log.clear();
        EXPECT_THROW(h.calc.Evaluate(broken), ECalcError);
        EXPECT_EQ(h.log, QStringList{QStringLiteral("command MACRO(m)")});
    }
}

TEST(CalcHost, ExpressionIsReadAgainWhenTheTerminatorChanges)
{
    TCalc calc;
    // The text stays the same throughout and just the terminator differs, so a reading kept from
    // the earlier terminator would give a wrong answer in the last check.
    calc.SetExpression(QStringLiteral("\"a\""));
    calc.StringTerm = u'"';
    EXPECT_EQ(Eval(calc, calc.Expression()), S("a"));
    calc.StringTerm = u'\'';
    EXPECT_EQ(Eval(calc, calc.Expression()), E("Chyba "));
}

TEST(CalcHost, NestedEvaluationNeedsItsOwnCalculator)
{
    Host h;
    // This replaces the handler set up by Host, so the variables defined there are unknown in this
    // test.
    h.calc.OnUserVar = [&](TCalc &sender, const QString &name, TZasobnik &stack, bool &accept) {
        if (name == QLatin1String("INNER")) {
            TCalc inner;
            inner.RaiseError = true;
            inner.SetExpression(QStringLiteral("'in' + 'ner'"));
            inner.Evaluate();
            stack.PushString(inner.ResultString());
            accept = true;
        } else if (name == QLatin1String("SAME")) {
            // The sender is in the middle of evaluating SAME, so using it again is refused, and
            // that error ends the outer evaluation too.
            sender.SetExpression(QStringLiteral("1"));
            sender.Evaluate();
        }
    };
    EXPECT_EQ(h.run("INNER + '!'"), S("inner!"));
    EXPECT_EQ(h.run("SAME"), E("Kalkulator uz vyhodnocuje jiny vyraz"));
    // The refusal must also release the calculator, otherwise this plain sum would be rejected as
    // well.
    EXPECT_EQ(h.run("1 + 1"), R(2));
}

TEST(CalcHost, HostErrorsTravelUnchanged)
{
    Host h;
    h.calc.Onusermacro = [](TCalc &, const QString &, QString &) {
        throw ECalcError(QStringLiteral("Šablona: x.y"));
    };
    EXPECT_EQ(h.run("MACRO(1)"), E("Šablona: x.y"));
    EXPECT_TRUE(h.calc.Failed());
    // The same host error now reaches the caller as a silent abort, without its text.
    h.calc.RaiseError = false;
    h.calc.SetExpression(QStringLiteral("MACRO(1)"));
    EXPECT_THROW(h.calc.Evaluate(), ESilentAbort);
    // A silent abort of the host (the user stopped the generation) stays one.
    h.calc.RaiseError = true;
    h.calc.Onusermacro = [](TCalc &, const QString &, QString &) { throw ESilentAbort(); };
    // The expression set above is still in place, so MACRO(1) runs again with the new handler.
    EXPECT_THROW(h.calc.Evaluate(), ESilentAbort);
    EXPECT_TRUE(h.calc.Stack().IsEmpty());
}
