#pragma once
// TCalc: the expression calculator of the template language.
//
// It evaluates one expression to one value (a real, a string, a boolean or
// an automation object reference).  What it does not know itself it asks its
// host through the events: variables, generator commands (handed over whole),
// the rewriting of string literals, messages.  It knows nothing of models or
// templates.
//
//   TCalc calc;
//   calc.RaiseError = true;
//   calc.OnUserVar = [&](TCalc &, const QString &name, TZasobnik &stack, bool &accept) {...};
//   calc.SetExpression(QStringLiteral("COPY(TABLENAME, 1, 3) + '_PK'"));
//   calc.Evaluate();               // throws ECalcError (or ESilentAbort)
//   calc.ResultKind() == ckString; calc.ResultString();

#include "compil4_stack.h"
#include "compil4_table.h"

#include <QString>
#include <functional>
#include <memory>

class TBRAO;
class TCalcProgram;
enum class TCalcOp : unsigned char;

class TCalc
{
public:
    TCalc();
    virtual ~TCalc();
    TCalc(const TCalc &) = delete;
    TCalc &operator=(const TCalc &) = delete;

    // --- properties -------------------------------------------------------
    // Division by zero raises "Deleni nulou" (true) or yields 0 (false).
    bool ErrDivZero = false;
    // An error is raised again to the caller as it is (true) or ends as a
    // silent abort (false).
    bool RaiseError = false;
    // Opens and closes string literals.
    QChar StringTerm = u'\'';

    const QString &Expression() const { return m_expression; }
    void SetExpression(const QString &expression) { m_expression = expression; }

    // --- events -----------------------------------------------------------
    // A variable the calculator does not know (name upper-cased): push one
    // value onto stack and set accept.
    std::function<void(TCalc &sender, const QString &variable, TZasobnik &stack, bool &accept)> OnUserVar;
    // Told after any error of an evaluation, before it is raised again.
    std::function<void(TCalc &sender)> OnError;
    // Called once, before the first evaluation of this calculator.
    std::function<void(TCalc &sender)> Oninitfunc;
    // Completes a call of a function whose code is cfFirstUserCode or above
    // (only a host's own function table has such functions).
    std::function<void(TCalc &sender, quint16 index, TZasobnik &stack)> Onuserfunc;
    // Runs a generator command: param is the whole call text as written
    // ("FORCOL('(', '', '%COLNAME%', ', ', ')')"), res its text result.
    std::function<void(TCalc &sender, const QString &param, QString &res)> Onusermacro;
    // May rewrite the text of every string literal before it is pushed.
    std::function<void(QString &value)> OnUserString;
    // Receives the text of a SHOWMESSAGE call.
    std::function<void(TCalc &sender, const QString &mes)> OnUserMessage;

    // --- evaluation -------------------------------------------------------
    // Evaluates Expression().  The compiled form is kept while the
    // expression, the terminator and the function table stay the same.
    void Evaluate();
    // Evaluates an expression compiled before (TCalcProgram::Compile); the
    // program's own terminator and table apply.  Expression() becomes its
    // text.  Without a program, the same as Evaluate().
    void Evaluate(std::shared_ptr<const TCalcProgram> program);

    // Evaluates the expression that is the upper-cased variable name alone,
    // without a compiled form: what Evaluate gives for it, Expression()
    // left as it was.
    void EvaluateVariable(const QString &name);

    // Evaluates the steps [first, last) of program alone, as if they were
    // an expression of their own (they must leave one value): the operand
    // of a join taken apart by a host.  Expression() is left as it was.
    void EvaluateSteps(const TCalcProgram &program, size_t first, size_t last);

    // --- result of the last evaluation -------------------------------------
    TCalcKind ResultKind() const { return m_resultKind; }
    double ResultReal() const { return m_resultReal; }
    const QString &ResultString() const { return m_resultString; }
    // The string result moved out (the calculator keeps an empty one).
    QString TakeResultString() { return std::move(m_resultString); }
    bool ResultBoolean() const { return m_resultBoolean; }
    TBRAO *ResultDispatch() const { return m_resultDispatch; }
    bool Failed() const { return m_failed; }            // the last evaluation failed
    bool Initialised() const { return m_initialised; }  // Oninitfunc has run

    // The names this calculator knows; the standard table unless a host
    // gives its own (which must still hold every name its templates use).
    const seznam_funkci &Functions() const { return *m_table; }
    void SetFunctions(std::shared_ptr<const seznam_funkci> table);

    TZasobnik &Stack() { return m_stack; }

protected:
    // Executes a built-in function on the value stack, then CallUserFunction;
    // the value left on top becomes a plain cell.
    virtual void CallFunction(quint16 code);
    // Calls Onuserfunc for codes of cfFirstUserCode and above.
    virtual void CallUserFunction(quint16 code);
    // Hands a generator command to Onusermacro and pushes its text.
    virtual void CallMacro(const QString &text);
    // Calls Oninitfunc.
    virtual void InitFunctions();
    // Pushes the value of an upper-cased variable name.
    virtual void ResolveVariable(const QString &name);

private:
    void evaluateProgram(const TCalcProgram &program);
    template<typename Steps>
    void evaluateSteps(Steps &&steps);
    void run(const TCalcProgram &program) { runSteps(program, 0, size_t(-1)); }
    void runSteps(const TCalcProgram &program, size_t first, size_t last);
    void takeResult();
    void clearResult();
    void ApplyOperator(TCalcOp op, quint16 code);
    void applyAdd();
    void applyEquals(bool equal);
    void applyPower();
    void pushReal(double value);  // a computed value: overflow is an error

    QString m_expression;
    std::shared_ptr<const seznam_funkci> m_table;
    std::shared_ptr<const TCalcProgram> m_program;
    TZasobnik m_stack;

    TCalcKind m_resultKind = ckReal;
    double m_resultReal = 0.0;
    QString m_resultString;
    bool m_resultBoolean = false;
    TBRAO *m_resultDispatch = nullptr;
    bool m_failed = false;
    bool m_initialised = false;
    bool m_running = false;
};
