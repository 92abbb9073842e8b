#pragma once
// What an evaluation gave, in one comparable value, so that tables of
// expressions can state their expected values and errors side by side.

#include "model/errors.h"
#include "generation/compil4.h"

#include <QString>
#include <cmath>
#include <ostream>

struct Outcome
{
    enum Kind { Real, String, Boolean, Object, Error } kind = Error;
    double real = 0.0;
    QString text;  // the string result or the error message
    bool boolean = false;

    bool operator==(const Outcome &o) const
    {
        if (kind != o.kind)
            return false;
        switch (kind) {
        case Real:
            return real == o.real
                || std::fabs(real - o.real) <= 1e-12 * std::max({1.0, std::fabs(real), std::fabs(o.real)});
        case Boolean: return boolean == o.boolean;
        case Object: return real == o.real;
        default: return text == o.text;
        }
    }
};

inline Outcome R(double v) { return {Outcome::Real, v, {}, false}; }
inline Outcome S(const char *utf8) { return {Outcome::String, 0, QString::fromUtf8(utf8), false}; }
inline Outcome S(const QString &s) { return {Outcome::String, 0, s, false}; }
inline Outcome B(bool v) { return {Outcome::Boolean, 0, {}, v}; }
inline Outcome E(const char *utf8) { return {Outcome::Error, 0, QString::fromUtf8(utf8), false}; }

inline void PrintTo(const Outcome &o, std::ostream *os)
{
    switch (o.kind) {
    case Outcome::Real: *os << "real " << o.real; break;
    case Outcome::String: *os << "string \"" << o.text.toStdString() << '"'; break;
    case Outcome::Boolean: *os << "boolean " << (o.boolean ? "true" : "false"); break;
    case Outcome::Object: *os << "object"; break;
    case Outcome::Error: *os << "error \"" << o.text.toStdString() << '"'; break;
    }
}

// Evaluates with RaiseError on, so that errors arrive with their text.
inline Outcome Eval(TCalc &calc, const QString &expression)
{
    calc.RaiseError = true;
    calc.SetExpression(expression);
    try {
        calc.Evaluate();
    } catch (const ECalcError &e) {
        return E(e.message().toUtf8().constData());
    }
    switch (calc.ResultKind()) {
    case ckReal: return R(calc.ResultReal());
    case ckString: return S(calc.ResultString());
    case ckBoolean: return B(calc.ResultBoolean());
    case ckDispatch: return {Outcome::Object, static_cast<double>(reinterpret_cast<quintptr>(calc.ResultDispatch())), {}, false};
    }
    return {};
}

inline Outcome Eval(const char *utf8)
{
    TCalc calc;
    return Eval(calc, QString::fromUtf8(utf8));
}

// A table row: an expression and what it must give.
struct CalcCase
{
    const char *expression;
    Outcome expected;
};

inline void PrintTo(const CalcCase &c, std::ostream *os) { *os << c.expression; }
