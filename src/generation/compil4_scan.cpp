// Reading an expression: the tokenizer and the placing of operators by
// priority.  Operators wait on a stack and are applied when an operator of
// lower or equal priority arrives; everything inside parentheses binds
// tighter than anything outside (9 priority levels per parenthesis).

#include "compil4_program.h"

#include <charconv>
#include <string>

namespace {

// Pending operators at one time.  The limit keeps a hostile or broken
// expression from growing without bound; real templates stay far below it.
constexpr size_t kMaxPendingOperators = 1000;
constexpr qint64 kPrioritiesPerDepth = 9;

enum Priority : int {
    prComma = 1,
    prCompare = 2,
    prAdd = 3,
    prMul = 4,
    prNot = 5,
    prPow = 6,
    prSign = 7,
    prCall = 8,
};

// What the previous token was: decides whether "+" and "-" are signs.
enum class Prev { Start, Number, Literal, Variable, Function, Command, Operator, Comma, Open, Close };

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNameChar(QChar c) { return c.isLetter() || isAsciiDigit(c) || c == u'_' || c == u'.'; }

}  // namespace

class TCalcScanner
{
public:
    TCalcScanner(TCalcProgram &program) : m_p(program), m_s(program.m_expression) {}

    void run()
    {
        if (!checkParentheses())
            return;
        while (!m_failed && readToken()) {}
        if (m_failed)
            return;
        while (!m_ops.empty()) {
            emitApply(m_ops.back());
            m_ops.pop_back();
        }
    }

private:
    struct Pending
    {
        TCalcOp op;
        qint64 priority;
        quint16 code;
    };

    // Counts parentheses outside string literals before anything is read.
    // A ")" that closes nothing is reported at once, so that the depth of
    // every operator read later is never negative.
    bool checkParentheses()
    {
        const QChar term = m_p.m_stringTerm;
        bool inString = false;
        qint64 open = 0;
        for (QChar c : m_s) {
            if (c == term) {
                inString = !inString;
            } else if (!inString && c == u'(') {
                ++open;
            } else if (!inString && c == u')') {
                if (--open < 0)
                    return fail(QStringLiteral("Nesparovane zavorky"));
            }
        }
        if (open > 0)
            return fail(QStringLiteral("Chybi prava zavorka"));
        return true;
    }

    bool fail(const QString &text)
    {
        TCalcStep &st = m_p.m_steps.emplace_back();
        st.kind = TCalcStep::Fail;
        st.text = text;
        m_failed = true;
        return false;
    }

    void emitApply(const Pending &op)
    {
        TCalcStep &st = m_p.m_steps.emplace_back();
        st.kind = TCalcStep::Apply;
        st.op = op.op;
        st.code = op.code;
    }

    void applyDownTo(qint64 priority)
    {
        while (!m_ops.empty() && m_ops.back().priority >= priority) {
            emitApply(m_ops.back());
            m_ops.pop_back();
        }
    }

    // A prefix operator (sign, NOT, function call) has no left operand, so
    // it applies nothing when it arrives: "- -3" and "NOT NOT x" work.
    void pushOperator(TCalcOp op, int base, bool prefix, quint16 code = 0)
    {
        const qint64 priority = base + kPrioritiesPerDepth * m_depth;
        if (!prefix)
            applyDownTo(priority);
        if (m_ops.size() >= kMaxPendingOperators) {
            fail(QStringLiteral("Vyraz je prilis slozity"));
            return;
        }
        m_ops.push_back(Pending{op, priority, code});
        m_prev = Prev::Operator;
    }

    void emitStep(TCalcStep::Kind kind, QString text, double number = 0.0)
    {
        TCalcStep &st = m_p.m_steps.emplace_back();
        st.kind = kind;
        st.text = std::move(text);
        st.number = number;
    }

    QChar peek(qsizetype at) const { return at < m_s.size() ? m_s.at(at) : QChar(); }

    // Reads and places one token; false at the end of the text.
    bool readToken()
    {
        while (m_pos < m_s.size() && (m_s.at(m_pos) == u' ' || m_s.at(m_pos) == u'\r' || m_s.at(m_pos) == u'\n'))
            ++m_pos;
        if (m_pos >= m_s.size())
            return false;
        const QChar c = m_s.at(m_pos);
        if (c == m_p.m_stringTerm)
            return readLiteral();
        if (isAsciiDigit(c))
            return readNumber();
        if (c.isLetter())
            return readName();
        ++m_pos;
        switch (c.unicode()) {
        case u'+':
        case u'-': {
            const bool binary = m_prev == Prev::Number || m_prev == Prev::Literal || m_prev == Prev::Variable
                || m_prev == Prev::Function || m_prev == Prev::Close
                || (c == u'+' && m_prev == Prev::Command);
            if (binary)
                pushOperator(c == u'+' ? TCalcOp::Add : TCalcOp::Sub, prAdd, false);
            else
                pushOperator(c == u'+' ? TCalcOp::Plus : TCalcOp::Neg, prSign, true);
            break;
        }
        case u'*': pushOperator(TCalcOp::Mul, prMul, false); break;
        case u'/': pushOperator(TCalcOp::Div, prMul, false); break;
        case u'^': pushOperator(TCalcOp::Pow, prPow, false); break;
        case u'=': pushOperator(TCalcOp::Eq, prCompare, false); break;
        case u'<':
            if (peek(m_pos) == u'=') {
                ++m_pos;
                pushOperator(TCalcOp::Le, prCompare, false);
            } else if (peek(m_pos) == u'>') {
                ++m_pos;
                pushOperator(TCalcOp::Ne, prCompare, false);
            } else {
                pushOperator(TCalcOp::Lt, prCompare, false);
            }
            break;
        case u'>':
            if (peek(m_pos) == u'=') {
                ++m_pos;
                pushOperator(TCalcOp::Ge, prCompare, false);
            } else {
                pushOperator(TCalcOp::Gt, prCompare, false);
            }
            break;
        case u'!':
            if (peek(m_pos) == u'=') {
                ++m_pos;
                pushOperator(TCalcOp::Ne, prCompare, false);
            } else {
                pushOperator(TCalcOp::Not, prNot, true);
            }
            break;
        case u',':
            applyDownTo(prComma + kPrioritiesPerDepth * m_depth);
            m_prev = Prev::Comma;
            break;
        case u'(':
            ++m_depth;
            m_prev = Prev::Open;
            break;
        case u')':
            --m_depth;
            m_prev = Prev::Close;
            break;
        default:
            // The token text of an unknown character has always been empty.
            return fail(QStringLiteral("Chyba "));
        }
        return !m_failed;
    }

    bool readLiteral()
    {
        const qsizetype end = m_s.indexOf(m_p.m_stringTerm, m_pos + 1);
        if (end < 0)
            return fail(QStringLiteral("Neuzavreny retezec"));
        emitStep(TCalcStep::Literal, m_s.mid(m_pos + 1, end - m_pos - 1));
        m_pos = end + 1;
        m_prev = Prev::Literal;
        return true;
    }

    // Digits and at most one "."; always "." as the decimal separator,
    // whatever the locale; no exponent.
    bool readNumber()
    {
        const qsizetype start = m_pos;
        bool point = false;
        while (m_pos < m_s.size() && (isAsciiDigit(m_s.at(m_pos)) || m_s.at(m_pos) == u'.')) {
            if (m_s.at(m_pos) == u'.') {
                if (point)
                    return fail(QStringLiteral("Spatne napsane cislo"));
                point = true;
            }
            ++m_pos;
        }
        const std::string digits = m_s.mid(start, m_pos - start).toStdString();
        double value = 0.0;
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed);
        // A number too large for a double is as wrong as a second ".".
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
            return fail(QStringLiteral("Spatne napsane cislo"));
        emitStep(TCalcStep::Number, QString(), value);
        m_prev = Prev::Number;
        return true;
    }

    bool readName()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && isNameChar(m_s.at(m_pos)))
            ++m_pos;
        const QString name = m_s.mid(start, m_pos - start);
        const QString upper = name.toUpper();
        if (upper == QLatin1String("AND")) {
            pushOperator(TCalcOp::And, prMul, false);
        } else if (upper == QLatin1String("OR")) {
            pushOperator(TCalcOp::Or, prAdd, false);
        } else if (upper == QLatin1String("NOT")) {
            pushOperator(TCalcOp::Not, prNot, true);
        } else if (peek(m_pos) != u'(') {
            // Not directly followed by "(": a variable, even "MAX (1,2)".
            emitStep(TCalcStep::Variable, upper);
            m_prev = Prev::Variable;
        } else if (const int code = m_p.m_table->FindFunction(name); code >= 0) {
            pushOperator(TCalcOp::Call, prCall, true, static_cast<quint16>(code));
            m_prev = Prev::Function;
        } else if (m_p.m_table->FindCommand(name) >= 0) {
            return readCommand(name);
        } else {
            return fail(QStringLiteral("Makro ") + name + QStringLiteral(" neni znamo"));
        }
        return !m_failed;
    }

    // A generator command is read over in one step, up to its matching ")"
    // (parentheses inside literals do not count), and handed to the host as
    // written: the host evaluates its arguments itself, some only when they
    // are needed.
    bool readCommand(const QString &name)
    {
        const QChar term = m_p.m_stringTerm;
        const qsizetype open = m_pos;
        bool inString = false;
        qint64 depth = 0;
        for (; m_pos < m_s.size(); ++m_pos) {
            const QChar c = m_s.at(m_pos);
            if (c == term) {
                inString = !inString;
            } else if (!inString && c == u'(') {
                ++depth;
            } else if (!inString && c == u')' && --depth == 0) {
                ++m_pos;
                emitStep(TCalcStep::Command, name + m_s.mid(open, m_pos - open));
                m_prev = Prev::Command;
                return true;
            }
        }
        return fail(QStringLiteral("Chybi prava zavorka"));
    }

    TCalcProgram &m_p;
    const QString &m_s;
    qsizetype m_pos = 0;
    qint64 m_depth = 0;
    Prev m_prev = Prev::Start;
    bool m_failed = false;
    std::vector<Pending> m_ops;
};

std::shared_ptr<const TCalcProgram> TCalcProgram::Compile(const QString &expression, QChar stringTerm,
                                                          std::shared_ptr<const seznam_funkci> table)
{
    auto program = std::make_shared<TCalcProgram>();
    program->m_expression = expression;
    program->m_stringTerm = stringTerm;
    program->m_table = table ? std::move(table) : seznam_funkci::Standard();
    TCalcScanner(*program).run();
    program->planJoin();
    return program;
}

namespace {

// Built-in functions of one argument and one result: an operand such as
// SQLSTR(ATRDESCRIPTION) is its value and these calls, nothing else.
bool takesOneGivesOne(quint16 code)
{
    switch (code) {
    case cfUpper: case cfLower: case cfLength: case cfIntToStr: case cfStrToInt: case cfEmpty: case cfYesNo:
    case cfTrim: case cfSqlStr: case cfHtmlStr:
        return true;
    default:
        return false;
    }
}

} // namespace

void TCalcProgram::planJoin()
{
    const std::vector<TCalcStep> &steps = m_steps;
    // The end of the operand that starts at step i; 0 when none starts there.
    auto operandEnd = [&steps](size_t i) -> size_t {
        if (i >= steps.size())
            return 0;
        const TCalcStep::Kind kind = steps[i].kind;
        if (kind != TCalcStep::Literal && kind != TCalcStep::Command && kind != TCalcStep::Variable)
            return 0;
        size_t end = i + 1;
        while (end < steps.size() && steps[end].kind == TCalcStep::Apply && steps[end].op == TCalcOp::Call
               && takesOneGivesOne(steps[end].code))
            ++end;
        return end;
    };
    auto isAdd = [](const TCalcStep &step) { return step.kind == TCalcStep::Apply && step.op == TCalcOp::Add; };

    m_joinEnds.clear();
    // The first operand must be a text whatever the values: a literal or a
    // command's result, alone.
    if (steps.empty() || (steps[0].kind != TCalcStep::Literal && steps[0].kind != TCalcStep::Command)
        || operandEnd(0) != 1)
        return;
    std::vector<quint32> ends{1};
    for (size_t i = 1; i < steps.size();) {
        const size_t end = operandEnd(i);
        if (end == 0 || end >= steps.size() || !isAdd(steps[end]))
            return;
        ends.push_back(quint32(end));
        i = end + 1;
    }
    m_joinEnds = std::move(ends);
}
