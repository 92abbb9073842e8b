// The built-in functions.  Arguments were evaluated left to right and
// pushed; a function pops them last argument first, each with the pop of
// the kind it needs (a dual cell serves as string or boolean), and pushes
// one result.

#include "compil4.h"

#include "model/errors.h"
#include "matfce.h"
#include "strfce.h"

#include <QRandomGenerator>
#include <cmath>
#include <numbers>

namespace {

// The common shape of the one-argument real functions.
double realFunction(quint16 code, double x)
{
    // Arguments outside a function's domain are refused here, before the library would return NaN
    // or infinity. Overflow, as in EXP(1000), is left to the caller's pushReal.
    switch (code) {
    case cfSqr: return x * x;
    case cfSqrt:
        if (x < 0)
            ThrowBadArgument("SQRT");
        return std::sqrt(x);
    case cfExp: return std::exp(x);
    case cfSin: return std::sin(x);
    case cfCos: return std::cos(x);
    case cfTan: return std::tan(x);
    case cfCotan: {
        const double t = std::tan(x);
        if (t == 0.0)
            ThrowBadArgument("COTAN");
        return 1.0 / t;
    }
    case cfArcSin:
        if (x < -1 || x > 1)
            ThrowBadArgument("ARCSIN");
        return std::asin(x);
    case cfArcCos:
        if (x < -1 || x > 1)
            ThrowBadArgument("ARCCOS");
        return std::acos(x);
    case cfArcTan: return std::atan(x);
    // Zero needs its own case because of the division. Negative arguments give negative angles: -1
    // gives -pi/4, not 3*pi/4.
    case cfArcCotan: return x == 0.0 ? std::numbers::pi / 2 : std::atan(1.0 / x);
    case cfAbs: return std::fabs(x);
    case cfInt: return std::trunc(x);
    case cfFakt: return Factorial(x);
    case cfLn:
        if (x <= 0)
            ThrowBadArgument("LN");
        return std::log(x);
    }
    // A code added to the case list in CallFunction but not to this switch would return its
    // argument unchanged.
    return x;
}

}  // namespace

void TCalc::CallFunction(quint16 code)
{
    TZasobnik &s = m_stack;
    switch (code) {
    case cfRound: {
        const double x = s.PopReal();
        const double n = s.PopReal();  // ROUND takes the places first
        s.PushReal(RoundDecimal(x, n, TDecimalRounding::HalfEven, "ROUND"));
        break;
    }
    case cfTrunc:
    case cfRoundUp: {
        // The reverse of ROUND: TRUNC(3.149, 2) has 2 on top, so the places are popped first,
        // while ROUND(2, 3.149) has the value on top.
        const double n = s.PopReal();
        const double x = s.PopReal();
        s.PushReal(RoundDecimal(x, n, code == cfTrunc ? TDecimalRounding::TowardZero : TDecimalRounding::Up,
                                code == cfTrunc ? "TRUNC" : "ROUNDUP"));
        break;
    }
    case cfRnd: s.PushReal(QRandomGenerator::global()->generateDouble()); break;
    case cfRand: {
        const qint64 n = TruncToInt32(s.PopReal(), "RAND");
        // The upper limit of bounded is excluded, so n must be at least 1: RAND(6) gives 0 to 5
        // and RAND(1) gives 0.
        if (n < 1)
            ThrowBadArgument("RAND");
        s.PushReal(static_cast<double>(QRandomGenerator::global()->bounded(static_cast<int>(n))));
        break;
    }
    case cfMin:
    case cfMax: {
        const double b = s.PopReal();
        const double a = s.PopReal();
        s.PushReal(code == cfMin ? std::min(a, b) : std::max(a, b));
        break;
    }
    case cfSqr: case cfSqrt: case cfExp: case cfSin: case cfCos: case cfTan: case cfCotan:
    case cfArcSin: case cfArcCos: case cfArcTan: case cfArcCotan: case cfAbs: case cfInt:
    case cfFakt: case cfLn:
        pushReal(realFunction(code, s.PopReal()));
        break;
    case cfDph:
    case cfRdph: {
        const double p = s.PopReal();
        const double a = s.PopReal();
        // Product first: 100 * 7 / 100 is 7 exactly, 7 / 100 * 100 is not.
        const double tax = CheckedReal(a * p) / 100.0;
        // For an amount of 99 and a rate of 21 the tax is 20.79; DPH returns that, RDPH rounds it
        // up at one decimal place to 20.8.
        s.PushReal(code == cfDph ? tax : RoundDecimal(tax, 1, TDecimalRounding::Up, "RDPH"));
        break;
    }
    case cfDiv:
    case cfMod: {
        const char *name = code == cfDiv ? "DIV" : "MOD";
        const qint64 b = TruncToInt32(s.PopReal(), name);
        const qint64 a = TruncToInt32(s.PopReal(), name);
        // An error whatever ErrDivZero says, unlike the "/" operator.
        if (b == 0)
            throw ECalcError(QStringLiteral("Deleni nulou"));
        // Integer division truncates toward zero and the remainder takes the sign of a: -7 and 2
        // give -3 and -1. In 64 bits, even -2147483648 divided by -1 fits.
        s.PushReal(static_cast<double>(code == cfDiv ? a / b : a % b));
        break;
    }
    case cfPi: s.PushReal(std::numbers::pi); break;

    case cfUpper: s.PushString(s.PopString().toUpper()); break;
    case cfLower: s.PushString(s.PopString().toLower()); break;
    case cfCopy: {
        // COPY(s, 2, 3) leaves 3 on top, so n is 3, then i is 2, and the string comes off last.
        // DELETE follows the same order.
        const qint64 n = TruncToInt64(s.PopReal(), "COPY");
        const qint64 i = TruncToInt64(s.PopReal(), "COPY");
        s.PushString(TextCopy(s.PopString(), i, n));
        break;
    }
    case cfDelete: {
        const qint64 n = TruncToInt64(s.PopReal(), "DELETE");
        const qint64 i = TruncToInt64(s.PopReal(), "DELETE");
        s.PushString(TextDelete(s.PopString(), i, n));
        break;
    }
    case cfInsert: {
        const qint64 i = TruncToInt64(s.PopReal(), "INSERT");
        const QString t = s.PopString();
        s.PushString(TextInsert(s.PopString(), t, i));
        break;
    }
    case cfLength: s.PushReal(static_cast<double>(TextLength(s.PopString()))); break;
    case cfPos: {
        // The second argument goes into a local first; two pops within one argument list would
        // have no fixed order. SQLNAME does the same with its delimiter.
        const QString text = s.PopString();
        s.PushReal(static_cast<double>(TextPos(s.PopString(), text)));
        break;
    }
    case cfIntToStr: s.PushString(QString::number(TruncToInt64(s.PopReal(), "INTTOSTR"))); break;
    case cfStrToInt: s.PushReal(static_cast<double>(TextToInt(s.PopString()))); break;
    case cfShowMessage: {
        const QString text = s.PopString();
        if (OnUserMessage)
            OnUserMessage(*this, text);
        // The call must leave a value like any other function; an empty string lets it stand in a
        // join without adding text.
        s.PushString(QString());
        break;
    }
    case cfSp: {
        // The count has always been taken modulo 256; none below 1.
        const double n = std::trunc(s.PopReal());
        // 300 gives 44 spaces and 256 gives none. Infinity is excluded because its fmod is NaN,
        // which cannot be converted to int.
        const int count = n >= 1 && std::isfinite(n) ? static_cast<int>(std::fmod(n, 256.0)) : 0;
        s.PushString(QString(count, u' '));
        break;
    }
    case cfEmpty: s.PushBoolean(TextTrim(s.PopString()).isEmpty()); break;
    case cfYesNo: s.PushString(s.PopBoolean() ? QStringLiteral("YES") : QStringLiteral("NO")); break;
    case cfTrim: s.PushString(TextTrim(s.PopString())); break;
    case cfSqlStr: s.PushString(SqlStringBody(s.PopString())); break;
    case cfHtmlStr: s.PushString(HtmlText(s.PopString())); break;
    case cfSqlName: {
        const QString delimiter = s.PopString();
        s.PushString(SqlQuotedName(s.PopString(), delimiter));
        break;
    }

    // An error in the branch not chosen still ends the evaluation: IF(FALSE, SQRT(-1), 0) fails in
    // SQRT before IF is applied.
    case cfIf: {
        // Both branches were evaluated (they are plain arguments); the chosen
        // one keeps its kind, so IF(c, 'x', 1) is a string or a real.
        tpromenna otherwise = s.PopCell();
        tpromenna then = s.PopCell();
        // The condition was pushed first, so it is popped last, after both branches are held in
        // locals.
        s.PushCell(s.PopBoolean() ? std::move(then) : std::move(otherwise));
        break;
    }
    // Reached by the call form with parentheses; the bare names TRUE and FALSE are handled in
    // ResolveVariable.
    case cfTrue: s.PushBoolean(true); break;
    case cfFalse: s.PushBoolean(false); break;
    // A host's own code changes nothing here: its arguments are still on the stack when
    // CallUserFunction gets it.
    default:
        break;
    }
    CallUserFunction(code);
    // Comes last so that it also covers a value pushed by the host's function.
    s.Repush();
}
