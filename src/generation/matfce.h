#pragma once
// Numeric helpers of the calculator's built-in functions.  Every one either
// returns a finite value or raises ECalcError with the program's own text.

#include <QtGlobal>

// A computed real: infinity is an overflow, NaN an invalid operation.
double CheckedReal(double value);
// "Neplatny argument funkce <name>".
[[noreturn]] void ThrowBadArgument(const char *function);

enum class TDecimalRounding { HalfEven, TowardZero, Up };

// value rounded at places decimal places (negative: tens, hundreds ...).
// places is truncated and taken modulo 256 with its sign, as the language
// always did.  The rounding works on the decimal digits of the value (its
// 15 significant digits below 10^15), so that binary noise decides nothing:
// ROUNDUP(1.1, 1) is 1.1 and ROUNDUP(0.1 + 0.2, 1) is 0.3.
double RoundDecimal(double value, double places, TDecimalRounding mode, const char *function);

// Whole number in the 32-bit range, truncated toward zero; otherwise a bad
// argument of function.
qint64 TruncToInt32(double value, const char *function);
// The same in the 64-bit range.
qint64 TruncToInt64(double value, const char *function);

// n! of the truncated argument, 0 to 170.
double Factorial(double n);
