// The template evaluator: one calculator per nesting depth, wired to the
// evaluator's handlers once, with the compiled expressions kept between calls.

#include "generation/tsablona.h"

#include "generation/compil4.h"
#include "generation/compil4_program.h"
#include "generation/text_append.h"
#include "model/errors.h"

#include <algorithm>

tsablona::tsablona() = default;
tsablona::~tsablona() = default;

void tsablona::SetStringTerm(QChar term)
{
    if (term == m_stringTerm)
        return;
    m_stringTerm = term;
    m_programs.clear();
    m_calls.clear();
}

const std::shared_ptr<const TCalcProgram> &tsablona::compiled(const QString &expression)
{
    if (const auto *kept = m_programs.find(expression))
        return *kept;
    return compileAndKeep(expression);
}

// Out of line: an expression is compiled once and looked up ever after, and
// the lookup is cheaper without this inlined into it.
Q_NEVER_INLINE const std::shared_ptr<const TCalcProgram> &tsablona::compileAndKeep(const QString &expression)
{
    return m_programs.insert(expression, TCalcProgram::Compile(expression, m_stringTerm));
}

void tsablona::wire(TCalc &calc)
{
    calc.RaiseError = true;
    calc.OnUserVar = [this](TCalc &sender, const QString &name, TZasobnik &stack, bool &accept) {
        // The compiled step holds the name upper-cased already.
        if (OnVariable)
            OnVariable(sender, name, stack, accept);
    };
    calc.Onusermacro = [this](TCalc &, const QString &call, QString &result) {
        // A copy: the command may evaluate further calls, which may drop
        // the kept forms.
        const TSplitCall parts = split(call);
        if (OnMacro)
            OnMacro(parts.name, parts.args, result);
    };
    calc.OnUserString = [this](QString &value) {
        if (OnString)
            OnString(value);
    };
    calc.OnUserMessage = [this](TCalc &sender, const QString &text) {
        if (OnMessage)
            OnMessage(sender, text);
    };
}

// The calculator of the current nesting depth, wired once and reused: a
// command evaluates its arguments with the next depth's calculator while
// the outer one waits for its result.
class tsablona::TDepth
{
public:
    explicit TDepth(tsablona &owner) : m_owner(owner)
    {
        if (owner.m_depth == owner.m_calcs.size()) {
            auto calc = std::make_unique<TCalc>();
            owner.wire(*calc);
            owner.m_calcs.push_back(std::move(calc));
        }
        m_calc = owner.m_calcs[owner.m_depth++].get();
    }
    ~TDepth() { --m_owner.m_depth; }
    TDepth(const TDepth &) = delete;
    TDepth &operator=(const TDepth &) = delete;

    TCalc &Run(std::shared_ptr<const TCalcProgram> program)
    {
        m_calc->StringTerm = m_owner.m_stringTerm;
        // Most inserts and conditions are one variable (%COLNAME%,
        // {EXISTPK}, IFF(NOTNULL, ...)): read without running the program.
        const std::vector<TCalcStep> &steps = program->Steps();
        if (steps.size() == 1 && steps.front().kind == TCalcStep::Variable)
            m_calc->EvaluateVariable(steps.front().text);
        else
            m_calc->Evaluate(std::move(program));
        return *m_calc;
    }

    // An operand of a join: steps [first, last) of program.
    TCalc &RunSteps(const TCalcProgram &program, size_t first, size_t last)
    {
        m_calc->StringTerm = m_owner.m_stringTerm;
        if (last == first + 1 && program.Steps()[first].kind == TCalcStep::Variable)
            m_calc->EvaluateVariable(program.Steps()[first].text);
        else
            m_calc->EvaluateSteps(program, first, last);
        return *m_calc;
    }

private:
    tsablona &m_owner;
    TCalc *m_calc = nullptr;
};

void tsablona::Evaluate(const QString &expression, QString &text, bool &boolean)
{
    evaluate(compiled(expression), text, boolean);
}

void tsablona::evaluate(const std::shared_ptr<const TCalcProgram> &kept, QString &text, bool &boolean)
{
    // The loops read their first, separator and last arguments at every
    // item, and most of them are literals of plain text ('', ', ').
    const std::vector<TCalcStep> &steps = kept->Steps();
    if (steps.size() == 1 && steps.front().kind == TCalcStep::Literal && leftAlone(steps.front())) {
        text = steps.front().text;
        boolean = false;
        return;
    }
    // Held while it runs: what it runs may drop the kept ones.
    std::shared_ptr<const TCalcProgram> program = kept;
    TDepth depth(*this);
    TCalc &calc = depth.Run(std::move(program));
    // Taken, not shared: the caller appends to it in place.
    text = calc.ResultKind() == ckString ? calc.TakeResultString() : QString();
    boolean = calc.ResultKind() == ckBoolean && calc.ResultBoolean();
}

QString tsablona::EvaluateText(const QString &expression)
{
    QString text;
    bool boolean = false;
    Evaluate(expression, text, boolean);
    return text;
}

void tsablona::AppendText(const QString &expression, QString &out)
{
    const std::shared_ptr<const TCalcProgram> &kept = compiled(expression);
    // A text variable or a plain literal alone evaluates nothing further:
    // the kept program is read where it is kept.
    const std::vector<TCalcStep> &steps = kept->Steps();
    if (steps.size() == 1) {
        const TCalcStep &step = steps.front();
        if (step.kind == TCalcStep::Variable && appendTextVariable(step, out))
            return;
        if (step.kind == TCalcStep::Literal && leftAlone(step)) {
            AppendInPlace(out, step.text);
            return;
        }
    }
    // Held while it runs: what it runs may drop the kept ones.
    std::shared_ptr<const TCalcProgram> program = kept;
    if (appendJoinedTexts(*program, out))
        return;
    TDepth depth(*this);
    TCalc &calc = depth.Run(std::move(program));
    if (calc.ResultKind() == ckString)
        AppendInPlace(out, calc.TakeResultString());
}

bool tsablona::appendJoinedTexts(const TCalcProgram &program, QString &out)
{
    // "a" + CMD(...) + C6 + SQLSTR(X) compiles to a, CMD, +, C6, +, X,
    // SQLSTR, +.  The first operand is a literal or a command's result, a
    // text either way, so every "+" that follows joins texts as long as
    // the right operand is one: the result is the operands one after
    // another, appended as they come, in the order the calculator would
    // take them, without a text of their own on the way.
    const std::vector<quint32> &ends = program.JoinedOperandEnds();
    if (ends.empty() || !OnMacro)
        return false;
    const std::vector<TCalcStep> &steps = program.Steps();

    // What the calculator gives on a failure: nothing.
    const qsizetype start = out.size();
    try {
        size_t i = 0;
        for (const quint32 end : ends) {
            const TCalcStep &step = steps[i];
            if (end == i + 1 && step.kind == TCalcStep::Literal) {
                appendLiteral(step, out);
            } else if (end == i + 1 && step.kind == TCalcStep::Command) {
                if (const TCalcCall *call = splitStep(step)) {
                    // Kept with the step: the caller holds the program.
                    OnMacro(call->name, call->args, out);
                } else {
                    // A copy: the command may evaluate further calls, which
                    // may drop the kept ones.
                    const TSplitCall parts = split(step.text);
                    OnMacro(parts.name, parts.args, out);
                }
            } else if (end == i + 1 && step.kind == TCalcStep::Variable && appendTextVariable(step, out)) {
                // A text the host holds, appended as it stands.
            } else {
                TDepth depth(*this);
                TCalc &calc = depth.RunSteps(program, i, end);
                // The left operand is a text: "+" of anything but a text
                // fails as the calculator's does.
                switch (calc.ResultKind()) {
                case ckString: AppendInPlace(out, calc.TakeResultString()); break;
                case ckReal: throw ECalcError(QStringLiteral("chybny typ, mel byt real"));
                default: throw ECalcError(QStringLiteral("chybny typ, mel byt real nebo string"));
                }
            }
            // Past the "+" that joins it, but the first operand has none.
            i = i == 0 ? end : end + 1;
        }
    } catch (...) {
        out.truncate(start);
        throw;
    }
    return true;
}

bool tsablona::leftAlone(const TCalcStep &literal)
{
    if (!LeavesLiteral)
        return false;
    if (literal.hostName == TCalcStep::UnknownToHost)
        literal.hostName = LeavesLiteral(literal.text) ? 1 : 0;
    return literal.hostName == 1;
}

void tsablona::appendLiteral(const TCalcStep &literal, QString &out)
{
    const QString &text = literal.text;
    if (leftAlone(literal)) {
        AppendInPlace(out, text);
    } else if (OnStringAppend) {
        OnStringAppend(text, out);
    } else {
        QString value = text;
        if (OnString)
            OnString(value);
        out += value;
    }
}

bool tsablona::isCalculatorName(const QString &name)
{
    // TRUE, FALSE, CR and TB are the calculator's before any host's.
    const QChar *c = name.constData();
    auto is = [c](QStringView own) { return std::equal(own.begin(), own.end(), c); };
    switch (name.size()) {
    case 2: return is(u"CR") || is(u"TB");
    case 4: return is(u"TRUE");
    case 5: return is(u"FALSE");
    default: return false;
    }
}

bool tsablona::isCalculatorName(const TCalcStep &variable)
{
    // Asked at every reading of the step: answered once.
    if (variable.calculatorName < 0)
        variable.calculatorName = isCalculatorName(variable.text) ? 1 : 0;
    return variable.calculatorName == 1;
}

bool tsablona::appendTextVariable(const TCalcStep &variable, QString &out)
{
    return OnTextVariableAppend && !isCalculatorName(variable)
        && OnTextVariableAppend(variable.text, variable.hostName, out);
}

bool tsablona::EvaluateBoolean(const QString &expression)
{
    const std::shared_ptr<const TCalcProgram> &program = compiled(expression);
    // Most conditions are one flag: {EXISTPK}, IFF(NOTNULL, ...).
    const std::vector<TCalcStep> &steps = program->Steps();
    bool flag = false;
    if (steps.size() == 1 && steps.front().kind == TCalcStep::Variable && OnBooleanVariable
        && !isCalculatorName(steps.front())
        && OnBooleanVariable(steps.front().text, steps.front().hostName, flag))
        return flag;
    QString text;
    bool boolean = false;
    evaluate(program, text, boolean);
    if (boolean || text.isEmpty())
        return boolean;
    if (text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0 || text == u"1" || text == u"-1")
        return true;
    return false;
}

TVariant tsablona::EvaluateVariant(const QString &expression)
{
    TDepth depth(*this);
    TCalc &calc = depth.Run(compiled(expression));
    switch (calc.ResultKind()) {
    case ckReal: return TVariant(calc.ResultReal());
    case ckString: return TVariant(calc.TakeResultString());
    case ckBoolean: return TVariant(calc.ResultBoolean());
    case ckDispatch: return TVariant(calc.ResultDispatch());
    }
    return TVariant();
}

QString tsablona::SplitCommand(const QString &call, QChar term, QStringList &args)
{
    args.clear();
    const qsizetype open = call.indexOf(u'(');
    if (open < 0)
        return call;
    // Each argument is one slice of the call text: no character-by-character
    // copy.
    int depth = 1;
    bool inLiteral = false;
    qsizetype start = open + 1;
    qsizetype i = start;
    for (; i < call.size(); ++i) {
        const QChar c = call.at(i);
        if (c == term) {
            inLiteral = !inLiteral;
        } else if (!inLiteral) {
            if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                if (--depth == 0)
                    break;
            } else if (c == u',' && depth == 1) {
                args << call.mid(start, i - start);
                start = i + 1;
            }
        }
    }
    args << call.mid(start, i - start);
    return call.left(open);
}

const tsablona::TSplitCall &tsablona::split(const QString &call)
{
    if (const TSplitCall *kept = m_calls.find(call))
        return *kept;
    TSplitCall parts;
    parts.name = SplitCommand(call, m_stringTerm, parts.args);
    return m_calls.insert(call, std::move(parts));
}

const TCalcCall *tsablona::splitStep(const TCalcStep &command)
{
    if (!command.call) {
        auto call = std::make_shared<TCalcCall>();
        call->term = m_stringTerm;
        call->name = SplitCommand(command.text, m_stringTerm, call->args);
        command.call = std::move(call);
    }
    // Split with another terminator: never replaced, as a caller further
    // out may be reading it.
    return command.call->term == m_stringTerm ? command.call.get() : nullptr;
}

QString UpperCasedName(const QString &text)
{
    // ASCII is converted here; any other letter goes the full Unicode way,
    // which knows the letters whose upper case is longer.
    const qsizetype n = text.size();
    qsizetype first = n;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return text.toUpper();
        if (first == n && c >= u'a' && c <= u'z')
            first = i;
    }
    if (first == n)
        return text;
    QString upper = text;
    QChar *data = upper.data();
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c >= u'a' && c <= u'z')
            data[i] = QChar(char16_t(c - 32));
    }
    return upper;
}
