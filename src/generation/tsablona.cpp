// The template evaluator: one calculator per nesting depth, wired to the
// evaluator's handlers once, with the compiled expressions kept between calls.

#include "generation/tsablona.h"

#include "generation/compil4.h"
#include "generation/compil4_program.h"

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

std::shared_ptr<const TCalcProgram> tsablona::compiled(const QString &expression)
{
    if (const auto *kept = m_programs.find(expression))
        return *kept;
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
        m_calc->Evaluate(std::move(program));
        return *m_calc;
    }

private:
    tsablona &m_owner;
    TCalc *m_calc = nullptr;
};

void tsablona::Evaluate(const QString &expression, QString &text, bool &boolean)
{
    std::shared_ptr<const TCalcProgram> program = compiled(expression);
    // The loops read their first, separator and last arguments at every
    // item, and most of them are literals of plain text ('', ', ').
    const std::vector<TCalcStep> &steps = program->Steps();
    if (steps.size() == 1 && steps.front().kind == TCalcStep::Literal && LeavesLiteral
        && LeavesLiteral(steps.front().text)) {
        text = steps.front().text;
        boolean = false;
        return;
    }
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

bool tsablona::EvaluateBoolean(const QString &expression)
{
    QString text;
    bool boolean = false;
    Evaluate(expression, text, boolean);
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
