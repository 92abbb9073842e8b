// The template evaluator: one fresh calculator per evaluation, wired to the
// evaluator's handlers, with the compiled expressions kept between calls.

#include "generation/tsablona.h"

#include "generation/compil4.h"
#include "generation/compil4_program.h"

namespace {
// Templates hold a bounded set of expression texts, but commands such as
// VARIABLE evaluate texts built from model data; past this many distinct
// texts the kept forms are dropped and collected again.
constexpr qsizetype MaxKeptPrograms = 4096;
} // namespace

tsablona::tsablona() = default;
tsablona::~tsablona() = default;

void tsablona::SetStringTerm(QChar term)
{
    if (term == m_stringTerm)
        return;
    m_stringTerm = term;
    m_programs.clear();
}

std::shared_ptr<const TCalcProgram> tsablona::compiled(const QString &expression)
{
    auto it = m_programs.constFind(expression);
    if (it != m_programs.constEnd())
        return it.value();
    if (m_programs.size() >= MaxKeptPrograms)
        m_programs.clear();
    auto program = TCalcProgram::Compile(expression, m_stringTerm);
    m_programs.insert(expression, program);
    return program;
}

void tsablona::run(TCalc &calc, const QString &expression)
{
    calc.RaiseError = true;
    calc.StringTerm = m_stringTerm;
    calc.OnUserVar = [this](TCalc &sender, const QString &name, TZasobnik &stack, bool &accept) {
        if (OnVariable)
            OnVariable(sender, name.toUpper(), stack, accept);
    };
    calc.Onusermacro = [this](TCalc &, const QString &call, QString &result) {
        QStringList args;
        const QString name = SplitCommand(call, m_stringTerm, args);
        if (OnMacro)
            OnMacro(name, args, result);
    };
    calc.OnUserString = [this](QString &value) {
        if (OnString)
            OnString(value);
    };
    calc.OnUserMessage = [this](TCalc &sender, const QString &text) {
        if (OnMessage)
            OnMessage(sender, text);
    };
    calc.Evaluate(compiled(expression));
}

void tsablona::Evaluate(const QString &expression, QString &text, bool &boolean)
{
    TCalc calc;
    run(calc, expression);
    text = calc.ResultKind() == ckString ? calc.ResultString() : QString();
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
    TCalc calc;
    run(calc, expression);
    switch (calc.ResultKind()) {
    case ckReal: return TVariant(calc.ResultReal());
    case ckString: return TVariant(calc.ResultString());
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
    int depth = 1;
    bool inLiteral = false;
    QString current;
    for (qsizetype i = open + 1; i < call.size(); ++i) {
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
                args << current;
                current.clear();
                continue;
            }
        }
        current += c;
    }
    args << current;
    return call.left(open);
}
