/*
 * Evaluates compiled expressions on a value stack: operands are pushed, operators and calls pop
 * them and push a result, and the one cell left at the end is the answer. Evaluation by text, by
 * ready program, by variable name or by step range passes through evaluateSteps, which refuses
 * nesting and resets the stack and result that these ways share. Text is compiled first and its
 * program kept for the next call. The host's hooks run in the middle of the steps, so a result is
 * to be read only after the evaluation has returned.
 */
#include "compil4.h"

#include "model/errors.h"
#include "compil4_program.h"
#include "matfce.h"

#include <algorithm>
#include <cmath>

TCalc::TCalc() : m_table(seznam_funkci::Standard()) {}

TCalc::~TCalc() = default;

void TCalc::SetFunctions(std::shared_ptr<const seznam_funkci> table)
{
    m_table = table ? std::move(table) : seznam_funkci::Standard();
}

void TCalc::Evaluate()
{
    // Tables are compared by address. That is enough because the kept program shares ownership of
    // its table, so a new table cannot turn up at the old one's address.
    if (!m_program || m_program->Expression() != m_expression || m_program->StringTerm() != StringTerm
        || m_program->Table() != m_table.get()) {
        m_program = TCalcProgram::Compile(m_expression, StringTerm, m_table);
    }
    evaluateProgram(*m_program);
}

void TCalc::Evaluate(std::shared_ptr<const TCalcProgram> program)
{
    if (!program) {
        Evaluate();
        return;
    }
    // The text is copied before the move, which leaves program null.
    m_expression = program->Expression();
    m_program = std::move(program);
    evaluateProgram(*m_program);
}

void TCalc::evaluateProgram(const TCalcProgram &program)
{
    evaluateSteps([&] { run(program); });
}

void TCalc::EvaluateVariable(const QString &name)
{
    evaluateSteps([&] { ResolveVariable(name); });
}

void TCalc::EvaluateSteps(const TCalcProgram &program, size_t first, size_t last)
{
    evaluateSteps([&] { runSteps(program, first, last); });
}

template<typename Steps>
void TCalc::evaluateSteps(Steps &&steps)
{
    // The value stack and the result belong to one evaluation at a time; a
    // host that needs a nested evaluation creates another calculator.
    if (m_running)
        throw ECalcError(QStringLiteral("Kalkulator uz vyhodnocuje jiny vyraz"));
    m_failed = false;
    if (!m_initialised) {
        InitFunctions();
        // Set only after the hook has returned: if it throws, the next evaluation calls it again.
        m_initialised = true;
    }
    clearResult();
    m_running = true;
    try {
        steps();
        // Inside the try block, so that a wrong number of values left on the stack is reported in
        // the same way as an error in a step.
        takeResult();
    } catch (...) {
        // The state is settled before OnError runs: the hook finds an empty stack, a cleared
        // result and Failed() true.
        m_running = false;
        m_stack.Clear();
        clearResult();
        m_failed = true;
        if (OnError)
            OnError(*this);
        if (RaiseError)
            throw;
        throw ESilentAbort();
    }
    m_running = false;
    m_stack.Clear();
}

void TCalc::runSteps(const TCalcProgram &program, size_t first, size_t last)
{
    const std::vector<TCalcStep> &steps = program.Steps();
    // run() passes size_t(-1) to mean "to the end"; the clamp turns that into the step count.
    last = std::min(last, steps.size());
    for (size_t i = first; i < last; ++i) {
        const TCalcStep &step = steps[i];
        switch (step.kind) {
        case TCalcStep::Number:
            m_stack.PushReal(step.number);
            break;
        case TCalcStep::Literal: {
            // A copy, because the hook may rewrite the text while the program is const and may be
            // evaluated again.
            QString value = step.text;
            if (OnUserString)
                OnUserString(value);
            m_stack.PushString(std::move(value));
            break;
        }
        case TCalcStep::Variable:
            ResolveVariable(step.text);
            break;
        case TCalcStep::Command:
            CallMacro(step.text);
            break;
        case TCalcStep::Apply:
            ApplyOperator(step.op, step.code);
            break;
        case TCalcStep::Fail:
            // Raised only when reached, so the steps before it have already run, host calls
            // included.
            throw ECalcError(step.text);
        }
    }
}

void TCalc::takeResult()
{
    // Exactly one cell must remain. An expression without tokens ends here with "Empty stack"; "1
    // 2" pushes two numbers, so 2 is taken and the 1 left behind raises the error below.
    if (m_stack.IsEmpty())
        throw ECalcError(QStringLiteral("Empty stack"));
    tpromenna cell = m_stack.PopCell();
    m_resultKind = cell.kind;
    // Only the field of the cell's kind is set; the others keep the defaults from clearResult.
    switch (cell.kind) {
    case ckReal: m_resultReal = cell.real; break;
    case ckString: m_resultString = std::move(cell.string); break;
    case ckBoolean: m_resultBoolean = cell.boolean; break;
    case ckDispatch: m_resultDispatch = cell.dispatch; break;
    }
    if (!m_stack.IsEmpty())
        throw ECalcError(QStringLiteral("Neni vyprazdnen zasobnik"));
}

void TCalc::clearResult()
{
    m_resultKind = ckReal;
    m_resultReal = 0.0;
    m_resultString.clear();
    m_resultBoolean = false;
    m_resultDispatch = nullptr;
}

void TCalc::pushReal(double value)
{
    // For results that can overflow. Negation, comparisons and the fixed 0 of a division by zero
    // cannot, and are pushed directly.
    m_stack.PushReal(CheckedReal(value));
}

// Operands are popped right operand first.
void TCalc::ApplyOperator(TCalcOp op, quint16 code)
{
    switch (op) {
    case TCalcOp::Mul: {
        const double b = m_stack.PopReal();
        pushReal(m_stack.PopReal() * b);
        break;
    }
    case TCalcOp::Div: {
        const double b = m_stack.PopReal();
        const double a = m_stack.PopReal();
        if (b == 0.0) {
            if (ErrDivZero)
                throw ECalcError(QStringLiteral("Deleni nulou"));
            m_stack.PushReal(0.0);
        } else {
            pushReal(a / b);
        }
        break;
    }
    case TCalcOp::Pow: applyPower(); break;
    case TCalcOp::Sub: {
        // The pops stand in separate statements because C++ does not fix the order of two calls
        // within one subtraction. For 10 - 4 the stack holds 10, 4: b becomes 4 and the result is
        // 6.
        const double b = m_stack.PopReal();
        pushReal(m_stack.PopReal() - b);
        break;
    }
    case TCalcOp::Add: applyAdd(); break;
    case TCalcOp::Neg: m_stack.PushReal(-m_stack.PopReal()); break;
    case TCalcOp::Plus: m_stack.PushReal(m_stack.PopReal()); break;
    case TCalcOp::Eq: applyEquals(true); break;
    case TCalcOp::Ne: applyEquals(false); break;
    case TCalcOp::Gt:
    case TCalcOp::Lt:
    case TCalcOp::Ge:
    case TCalcOp::Le: {
        const double b = m_stack.PopReal();
        const double a = m_stack.PopReal();
        const bool r = op == TCalcOp::Gt ? a > b : op == TCalcOp::Lt ? a < b : op == TCalcOp::Ge ? a >= b : a <= b;
        m_stack.PushBoolean(r);
        break;
    }
    case TCalcOp::And:
    case TCalcOp::Or: {
        // Both operands were evaluated already: no short cut.
        const bool b = m_stack.PopBoolean();
        // Popped into a local as well: a pop written inside && or || could be skipped and leave
        // its cell on the stack.
        const bool a = m_stack.PopBoolean();
        m_stack.PushBoolean(op == TCalcOp::And ? a && b : a || b);
        break;
    }
    case TCalcOp::Not: m_stack.PushBoolean(!m_stack.PopBoolean()); break;
    case TCalcOp::Call: CallFunction(code); break;
    }
}

// "+" adds two reals or joins two strings, chosen by the right operand.
void TCalc::applyAdd()
{
    switch (m_stack.TopKind()) {
    case ckReal: {
        const double b = m_stack.PopReal();
        pushReal(m_stack.PopReal() + b);
        break;
    }
    case ckString:
        m_stack.JoinStrings();
        break;
    default:
        throw ECalcError(QStringLiteral("chybny typ, mel byt real nebo string"));
    }
}

// "=" and "<>" compare by the kind of the right operand: reals by value,
// strings exactly (letter case counts), booleans by value, objects by identity.
void TCalc::applyEquals(bool equal)
{
    bool same = false;
    switch (m_stack.TopKind()) {
    case ckReal: {
        const double b = m_stack.PopReal();
        same = m_stack.PopReal() == b;
        break;
    }
    case ckString: {
        const QString b = m_stack.PopString();
        same = m_stack.PopString() == b;
        break;
    }
    case ckBoolean: {
        const bool b = m_stack.PopBoolean();
        same = m_stack.PopBoolean() == b;
        break;
    }
    case ckDispatch: {
        TBRAO *b = m_stack.PopDispatch();
        same = m_stack.PopDispatch() == b;
        break;
    }
    }
    // One comparison serves both operators: for 2 <> 3, same is false and equal is false, so true
    // is pushed.
    m_stack.PushBoolean(same == equal);
}

// "^" takes a whole exponent (truncated): x^1 is x, x^3 is x*x*x.  An
// exponent of 0 gives 1 and a negative one the reciprocal, where a zero base
// follows the rule of division by zero.
void TCalc::applyPower()
{
    // 2.9 becomes 2. An exponent of -0.5 becomes -0.0, which is not below zero, so it gives 1 even
    // for a zero base.
    const double n = std::trunc(m_stack.PopReal());
    const double base = m_stack.PopReal();
    // Tested before std::pow, which would return infinity here.
    if (n < 0 && base == 0.0) {
        if (ErrDivZero)
            throw ECalcError(QStringLiteral("Deleni nulou"));
        m_stack.PushReal(0.0);
        return;
    }
    pushReal(std::pow(base, n));
}

void TCalc::CallUserFunction(quint16 code)
{
    // CallFunction comes here for built-in codes too; this test keeps them from the host.
    if (code >= cfFirstUserCode && Onuserfunc)
        Onuserfunc(*this, code, m_stack);
}

void TCalc::CallMacro(const QString &text)
{
    if (!Onusermacro)
        return;
    // A hook that leaves res alone yields an empty string, so the command still supplies one
    // operand.
    QString res;
    Onusermacro(*this, text, res);
    m_stack.PushString(std::move(res));
}

void TCalc::InitFunctions()
{
    if (Oninitfunc)
        Oninitfunc(*this);
}

void TCalc::ResolveVariable(const QString &name)
{
    // Nearly every name is the host's: the four of the calculator's own are
    // told apart by their length first.
    const qsizetype n = name.size();
    const QChar *c = name.constData();
    // Reads as many characters as own has without checking the name's length, so each use must
    // test n first.
    auto is = [&](QStringView own) { return std::equal(own.begin(), own.end(), c); };
    if (n == 4 && is(u"TRUE")) {
        m_stack.PushBoolean(true);
    } else if (n == 5 && is(u"FALSE")) {
        m_stack.PushBoolean(false);
    } else if (n == 2 && is(u"CR")) {
        m_stack.PushString(QStringLiteral("\r"));
    } else if (n == 2 && is(u"TB")) {
        m_stack.PushString(QStringLiteral("\t"));
    } else {
        // Pushing a value is not enough: unless the host also sets accept, the name counts as not
        // found. TRUE, FALSE, CR and TB never reach the host, so it cannot redefine them.
        bool accept = false;
        if (OnUserVar)
            OnUserVar(*this, name, m_stack, accept);
        if (!accept)
            throw ECalcError(QStringLiteral("Proměnná \"") + name + QStringLiteral("\" není nalezena"));
    }
}
