#pragma once
// The compiled form of one expression: the steps the calculator takes, in
// the order it takes them.  Reading an expression decides everything that
// does not depend on the values (which token is a number, a literal, a
// variable, a command; when each operator is applied); only the values are
// left for the evaluation.  So a host can keep the compiled form of an
// expression it evaluates over and over (a template line for every column)
// instead of reading the text again each time.

#include "compil4_table.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <vector>

enum class TCalcOp : unsigned char {
    Mul, Div, Pow, Sub, Add, Neg, Plus,
    Eq, Ne, Gt, Lt, Ge, Le,
    And, Or, Not,
    Call,
};

// A command step's call text split into the command's name and its
// argument texts, as a host splits it with the terminator term.
struct TCalcCall
{
    QString name;
    QStringList args;
    QChar term;
};

struct TCalcStep
{
    enum Kind : unsigned char {
        Number,    // push number
        Literal,   // push text (after the host's rewrite)
        Variable,  // resolve the upper-cased name in text
        Command,   // hand the generator command's whole call text to the host
        Apply,     // apply op (with the function code for a call)
        Fail,      // the text could not be read further: raise text
    };
    Kind kind;
    TCalcOp op = TCalcOp::Add;
    quint16 code = 0;
    double number = 0.0;
    QString text;
    // For a Variable step: what a host said the name stands for, kept with
    // the compiled expression so that the name is looked up once (see
    // tsablona's direct readings); for a Literal step whether the host
    // leaves its text alone.  UnknownToHost until the host is asked.
    static constexpr int UnknownToHost = std::numeric_limits<int>::min();
    mutable int hostName = UnknownToHost;
    // For a Variable step whose value a host may give directly: whether the
    // name is one of the calculator's own, which no host may take; -1 until
    // first asked.
    mutable signed char calculatorName = -1;
    // For a Command step: its call as a host split it, kept with the
    // compiled expression (nullptr until first split).  It lives as long as
    // the program, so a host that holds the program reads it in place.
    mutable std::shared_ptr<const TCalcCall> call;
};

class TCalcProgram
{
public:
    // Never fails: an error of the text becomes a Fail step at the point
    // where reading stopped, so that everything before it still happens
    // in the same order as when the text is read and evaluated together.
    static std::shared_ptr<const TCalcProgram> Compile(
        const QString &expression, QChar stringTerm,
        std::shared_ptr<const seznam_funkci> table = seznam_funkci::Standard());

    const QString &Expression() const { return m_expression; }
    QChar StringTerm() const { return m_stringTerm; }
    const seznam_funkci *Table() const { return m_table.get(); }
    const std::vector<TCalcStep> &Steps() const { return m_steps; }

    // For an expression that joins texts with "+": a literal or a command
    // first, then operands that each are a literal, a command or a
    // variable with any one-argument built-in calls on it (SQLSTR(X)),
    // joined one by one: the end of each operand in Steps() (the step after
    // it, the "+" of every operand but the first).  Empty for any other
    // expression.  The calculator's result is the operands' texts one after
    // another, as long as each one after the first is a text.
    const std::vector<quint32> &JoinedOperandEnds() const { return m_joinEnds; }

private:
    friend class TCalcScanner;
    void planJoin();
    std::vector<quint32> m_joinEnds;
    QString m_expression;
    QChar m_stringTerm;
    std::shared_ptr<const seznam_funkci> m_table;
    std::vector<TCalcStep> m_steps;
};
