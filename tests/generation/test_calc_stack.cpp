// The value stack and the name table under the calculator.

#include "model/errors.h"
#include "generation/compil4_stack.h"
#include "generation/compil4_table.h"

#include <gtest/gtest.h>

namespace {

// Pins down the stack of typed cells the calculator works on and the table that turns names into
// codes. A pop that fails is turned into its message text by popError, so a test can compare the
// wording and go on with the same stack; many steps rely on a failed pop leaving its cell in
// place. Some cells carry a second reading, text as boolean or the reverse, and the tests follow
// when that reading is used and when it is lost. The table tests look a name up as a function and
// as a command, then pass the code found to ArgCount.
QString popError(TZasobnik &s, int which)
{
    // Only ECalcError becomes a text; an exception of another type passes through and fails the
    // running test.
    try {
        // 0, 1 and 2 pick real, string and boolean, and other values fall to the object pop. The
        // popped value itself is dropped.
        switch (which) {
        case 0: s.PopReal(); break;
        case 1: s.PopString(); break;
        case 2: s.PopBoolean(); break;
        default: s.PopDispatch(); break;
        }
    } catch (const ECalcError &e) {
        return e.message();
    }
    // Reached when the pop succeeded, so the cell is gone by then. The text equals none of the
    // expected messages, so an unexpected success shows up as a mismatch.
    return QStringLiteral("(no error)");
}

}  // namespace

TEST(ValueStack, PopsTakeOnlyTheirKindAndLeaveTheStackOnError)
{
    TZasobnik s;
    // An empty stack gives the same message for all four kinds: emptiness is reported before any
    // question of type.
    EXPECT_EQ(popError(s, 0), QStringLiteral("prazdny zasobnik"));
    EXPECT_EQ(popError(s, 1), QStringLiteral("prazdny zasobnik"));
    EXPECT_EQ(popError(s, 2), QStringLiteral("prazdny zasobnik"));
    EXPECT_EQ(popError(s, 3), QStringLiteral("prazdny zasobnik"));

    // One push serves three failing pops. If a failed pop removed the cell, the second call would
    // report an empty stack instead of a wrong type.
    s.PushString(QStringLiteral("x"));
    EXPECT_EQ(popError(s, 0), QStringLiteral("chybny typ, mel byt real"));
    EXPECT_EQ(popError(s, 2), QStringLiteral("chybny typ, mel byt boolean"));
    EXPECT_EQ(popError(s, 3), QStringLiteral("chybny typ, mel byt objekt"));
    EXPECT_EQ(s.Count(), 1);  // a failed pop takes nothing
    // The failed pops left the string behind, so it has to be cleared before the next kind is
    // tried.
    s.Clear();
    s.PushReal(1);
    EXPECT_EQ(popError(s, 1), QStringLiteral("chybny typ, mel byt string"));
    s.Clear();
    s.PushBoolean(true);
    EXPECT_EQ(popError(s, 0), QStringLiteral("chybny typ, mel byt real"));
    EXPECT_EQ(popError(s, 1), QStringLiteral("chybny typ, mel byt string"));
}

TEST(ValueStack, JoinStringsAppendsInTheCellBelowAndLeavesAPlainText)
{
    TZasobnik s;
    // A text someone else holds (a variable's value) stays as it was.
    const QString held = QStringLiteral("ab");
    // Copies of a QString share one buffer until one is written, so an append in the cell must not
    // reach the caller's text.
    s.PushString(held);
    s.PushString(QStringLiteral("c"));
    s.JoinStrings();
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(held, QStringLiteral("ab"));
    EXPECT_EQ(s.PopString(), QStringLiteral("abc"));

    // A dual boolean joins with its text reading and loses the other one.
    s.PushDualBoolean(true);
    s.PushString(QStringLiteral("x"));
    s.JoinStrings();
    EXPECT_EQ(s.TopKind(), ckString);
    EXPECT_EQ(popError(s, 2), QStringLiteral("chybny typ, mel byt boolean"));
    EXPECT_EQ(s.PopString(), QStringLiteral("1x"));

    // The errors of the two pops it stands for.
    auto joinError = [&s] {
        try {
            s.JoinStrings();
        } catch (const ECalcError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    };
    // The wrong kind is tried first in the lower cell, then in the top one; both give the message
    // of a string pop.
    s.PushReal(1);
    s.PushString(QStringLiteral("x"));
    EXPECT_EQ(joinError(), QStringLiteral("chybny typ, mel byt string"));
    s.Clear();
    s.PushString(QStringLiteral("x"));
    s.PushReal(1);
    EXPECT_EQ(joinError(), QStringLiteral("chybny typ, mel byt string"));
    s.Clear();
    // With a single text on the stack the lower operand is missing, which counts as an empty stack
    // and not as a wrong type.
    s.PushString(QStringLiteral("x"));
    EXPECT_EQ(joinError(), QStringLiteral("prazdny zasobnik"));
}

TEST(ValueStack, LastInFirstOutWithEveryKind)
{
    int a = 0;
    // The pointer serves only as an identity to compare. It points at an int, so nothing may call
    // through it.
    TBRAO *object = reinterpret_cast<TBRAO *>(&a);
    TZasobnik s;
    s.PushReal(2.5);
    s.PushString(QStringLiteral("text"));
    s.PushBoolean(true);
    s.PushDispatch(object);
    EXPECT_EQ(s.Count(), 4);
    // TopKind looks without taking: the object is still there for the next pop.
    EXPECT_EQ(s.TopKind(), ckDispatch);
    EXPECT_EQ(s.PopDispatch(), object);
    EXPECT_EQ(s.TopKind(), ckBoolean);
    EXPECT_TRUE(s.PopBoolean());
    EXPECT_EQ(s.PopString(), QStringLiteral("text"));
    // 2.5 has an exact binary form, so comparing with plain equality is enough.
    EXPECT_EQ(s.PopReal(), 2.5);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_THROW(s.TopKind(), ECalcError);
}

TEST(ValueStack, DualTextReadsAsBoolean)
{
    // Text reads as false only if it is empty or "0" once the outer spaces are gone: " 0 " is
    // false, while "00" and even "FALSE" are true.
    const struct
    {
        const char *text;
        bool reading;
    } cases[] = {
        {"1", true}, {"abc", true}, {"0", false}, {" 0 ", false}, {"", false},
        {"   ", false}, {"00", true}, {"-1", true}, {"FALSE", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TZasobnik s;
        s.PushDualText(QString::fromUtf8(c.text));
        EXPECT_EQ(s.TopKind(), ckString);
        EXPECT_EQ(s.PopBoolean(), c.reading);
        // The boolean pop consumed the cell, so the text is pushed again. It must come back
        // unchanged, with the spaces of " 0 " kept.
        s.PushDualText(QString::fromUtf8(c.text));
        EXPECT_EQ(s.PopString(), QString::fromUtf8(c.text));
    }
}

TEST(ValueStack, DualBooleanReadsAsTextAndAsNoObject)
{
    TZasobnik s;
    s.PushDualBoolean(true);
    s.PushDualBoolean(false);
    EXPECT_EQ(s.TopKind(), ckBoolean);
    EXPECT_EQ(s.PopString(), QStringLiteral("0"));
    EXPECT_EQ(s.PopString(), QStringLiteral("1"));
    s.PushDualBoolean(true);
    // A cell with two readings gives a null object where a plain string raises a type error.
    EXPECT_EQ(s.PopDispatch(), nullptr);
    s.PushDualText(QStringLiteral("x"));
    EXPECT_EQ(s.PopDispatch(), nullptr);
    // Still not a real.
    s.PushDualBoolean(true);
    EXPECT_EQ(popError(s, 0), QStringLiteral("chybny typ, mel byt real"));
}

TEST(ValueStack, RepushDropsTheSecondReading)
{
    TZasobnik s;
    // Before Repush this cell would read as true; afterwards only the kind that TopKind names is
    // left, here the string.
    s.PushDualText(QStringLiteral("1"));
    s.Repush();
    EXPECT_EQ(popError(s, 2), QStringLiteral("chybny typ, mel byt boolean"));
    s.Clear();
    s.PushDualBoolean(true);
    s.Repush();
    EXPECT_EQ(popError(s, 1), QStringLiteral("chybny typ, mel byt string"));
    // The failed string pop kept the boolean. Taking it empties the stack, and Repush on an empty
    // stack throws.
    EXPECT_TRUE(s.PopBoolean());
    EXPECT_THROW(s.Repush(), ECalcError);
}

TEST(FunctionTable, StandardTableHoldsEveryNameWithItsCodeKindAndCount)
{
    const auto table = seznam_funkci::Standard();
    // A row with -1 for both codes is a name the table must not know, and its argument count is
    // not looked at.
    const struct
    {
        const char *name;
        int function;  // code as a function, -1 when not one
        int command;   // code as a command, -1 when not one
        int args;
    } cases[] = {
        {"ROUND", 1, -1, 2},        {"round", 1, -1, 2},        {"RND", 4, -1, 0},
        {"FAKT", 25, -1, 1},        {"PI", 26, -1, 0},          {"LN", 27, -1, 1},
        {"UPPER", 100, -1, 1},      {"COPY", 102, -1, 3},       {"INSERT", 104, -1, 3},
        {"POS", 106, -1, 2},        {"ShowMessage", 109, -1, 1}, {"TRIM", 113, -1, 1},
        {"SQLSTR", 114, -1, 1},     {"SQLNAME", 115, -1, 2},    {"IF", 301, -1, 3},
        {"TRUE", 302, -1, 0},       {"FALSE", 303, -1, 0},
        {"FORCOL", -1, 400, 5},     {"forprocedure", -1, 413, 5}, {"FORPROCEDURE", -1, 413, 5},
        {"IFF", -1, 416, 3},        {"FORTABLER", -1, 439, 1},  {"FORALTERKEYCOL", -1, 440, 1},
        {"FORTEXTOBJECT", -1, 441, 5}, {"MACRO", -1, 450, 1},   {"TEMPLATETOFILE", -1, 490, 2},
        {"INCLUDEFROMFILE", -1, 500, 1}, {"TEMPLATEFROMFILE", -1, 510, 2},
        {"SCRIPTPROC", -1, 524, 2}, {"FORTABLETRIGGER", -1, 525, 5},
        // Both share their first 15 characters: the first entry answers.
        {"PERMISSPROCEDUREROLE", -1, 424, 1}, {"PERMISSPROCEDUREUSER", -1, 424, 1},
        {"PERMISSTABLEROLE", -1, 422, 1}, {"PERMISSTABLEUSER", -1, 423, 1},
        // Longer spellings are cut to 15 characters, shorter ones are not names.
        {"TEMPLATEFROMFILEXYZ", -1, 510, 2}, {"TEMPLATEFROMFI", -1, -1, -1},
        {"MAXIMUM", -1, -1, -1},    {"", -1, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Both lookups run for every row, so a function that also answered as a command, or the
        // reverse, would fail.
        EXPECT_EQ(table->FindFunction(name), c.function);
        EXPECT_EQ(table->FindCommand(name), c.command);
        const int code = c.function >= 0 ? c.function : c.command;
        if (code >= 0) {
            EXPECT_EQ(table->ArgCount(static_cast<quint16>(code)), c.args);
        }
    }
    // Every stored name fits in 15 characters; the registration order holds.
    for (const auto &e : table->Entries())
        EXPECT_LE(e.name.size(), 15) << e.name.toStdString();
    EXPECT_EQ(table->Entries().front().name, QStringLiteral("ROUND"));
    EXPECT_EQ(table->Entries().back().name, QStringLiteral("FORTABLETRIGGER"));
    // None of the names above leads to 425, yet it has a count, because ArgCount goes by code. An
    // unknown code gives -1, which differs from the 0 of a name without arguments.
    EXPECT_EQ(table->ArgCount(425), 1);
    EXPECT_EQ(table->ArgCount(9999), -1);
}

TEST(FunctionTable, NamesCompareWithPlainAsciiCase)
{
    seznam_funkci t;
    t.Add(QStringLiteral("ŽLUŤ"), 600, 1, nkFunction);
    t.Add(QStringLiteral("abc"), 601, 0, nkFunction);
    // Equal to the entry before it once case is ignored, so a lookup has two candidates and the
    // one added first must answer.
    t.Add(QStringLiteral("ABC"), 602, 0, nkFunction);
    EXPECT_EQ(t.FindFunction(QStringLiteral("ŽLUŤ")), 600);
    EXPECT_EQ(t.FindFunction(QStringLiteral("žluť")), -1);  // no locale rules
    EXPECT_EQ(t.FindFunction(QStringLiteral("Abc")), 601);  // the first wins
    // The kind is part of the lookup: a name registered as a function is not found as a command.
    EXPECT_EQ(t.FindCommand(QStringLiteral("abc")), -1);
    t.Clear();
    EXPECT_EQ(t.FindFunction(QStringLiteral("abc")), -1);
    EXPECT_TRUE(t.Entries().empty());
}
