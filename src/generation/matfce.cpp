#include "matfce.h"

#include "model/errors.h"

#include <charconv>
#include <cmath>
#include <string>

double CheckedReal(double value)
{
    if (std::isnan(value))
        throw ECalcError(QStringLiteral("Neplatna operace s realnym cislem"));
    if (std::isinf(value))
        throw ECalcError(QStringLiteral("Preteceni realneho cisla"));
    return value;
}

void ThrowBadArgument(const char *function)
{
    throw ECalcError(QStringLiteral("Neplatny argument funkce ") + QLatin1String(function));
}

namespace {

// Adds one to a string of decimal digits.
void incrementDigits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// A real as decimal digits x 10^exponent (digits without leading zeros).
struct DecimalForm
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

DecimalForm scientific(double value, int precision)
{
    char buf[64];
    const auto r = precision < 0
        ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific)
        : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision);
    const std::string text(buf, r.ptr);
    DecimalForm d;
    d.negative = text.front() == '-';
    const size_t e = text.find('e');
    for (size_t i = d.negative ? 1 : 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits += text[i];
    }
    const size_t last = d.digits.find_last_not_of('0');
    d.digits.erase(last == std::string::npos ? 1 : last + 1);
    d.exponent = std::stoi(text.substr(e + 1)) - static_cast<int>(d.digits.size() - 1);
    return d;
}

// The decimal a real stands for.  A double holds 15 significant digits
// reliably; what lies beyond them in a value below 10^15 is the noise of
// binary arithmetic (0.1 + 0.2 is 0.30000000000000004), which must not
// decide a rounding.  Larger values keep every digit, so that big whole
// numbers stay as they are.
DecimalForm decimalForm(double value)
{
    DecimalForm d = scientific(value, -1);
    if (d.digits.size() > 15 && std::fabs(value) < 1e15)
        d = scientific(value, 14);
    return d;
}

double fromDecimal(bool negative, const std::string &digits, int exponent)
{
    if (digits.find_first_not_of('0') == std::string::npos)
        return 0.0;
    std::string text;
    if (negative)
        text += '-';
    text += digits;
    text += 'e';
    text += std::to_string(exponent);
    double out = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return CheckedReal(out);
}

}  // namespace

double RoundDecimal(double value, double places, TDecimalRounding mode, const char *function)
{
    if (!std::isfinite(places))
        ThrowBadArgument(function);
    const double whole = std::trunc(places);
    const int steps = static_cast<int>(std::fmod(std::fabs(whole), 256.0));
    const int n = whole < 0 ? -steps : steps;
    if (value == 0.0 || !std::isfinite(value))
        return value;

    const DecimalForm d = decimalForm(value);
    // value x 10^n = digits x 10^(exponent + n): whole already when that
    // power is not negative.
    const int shift = d.exponent + n;
    if (shift >= 0)
        return fromDecimal(d.negative, d.digits, d.exponent);
    const size_t size = d.digits.size();
    const size_t cut = static_cast<size_t>(-shift);  // digits after the point
    std::string keep = cut < size ? d.digits.substr(0, size - cut) : std::string();
    // The first digit after the point: a zero when the value starts further right.
    const char first = cut <= size ? d.digits[size - cut] : '0';
    const bool restNonZero = cut <= size && d.digits.find_first_not_of('0', size - cut + 1) != std::string::npos;

    bool up = false;
    switch (mode) {
    case TDecimalRounding::HalfEven:
        if (first > '5' || (first == '5' && restNonZero))
            up = true;
        else if (first == '5')  // exactly half: to the even neighbour
            up = !keep.empty() && (keep.back() - '0') % 2 == 1;
        break;
    case TDecimalRounding::TowardZero:
        break;
    case TDecimalRounding::Up:
        // The digits have no trailing zeros, so there is a fraction; toward
        // +infinity, which for a negative value means toward zero.
        up = !d.negative;
        break;
    }
    if (keep.empty())
        keep.push_back('0');
    if (up)
        incrementDigits(keep);
    return fromDecimal(d.negative, keep, -n);
}

qint64 TruncToInt32(double value, const char *function)
{
    const double t = std::trunc(value);
    if (!(t >= -2147483648.0 && t <= 2147483647.0))
        ThrowBadArgument(function);
    return static_cast<qint64>(t);
}

qint64 TruncToInt64(double value, const char *function)
{
    const double t = std::trunc(value);
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        ThrowBadArgument(function);
    return static_cast<qint64>(t);
}

double Factorial(double n)
{
    const double t = std::trunc(n);
    if (!(t >= 0))
        ThrowBadArgument("FAKT");
    if (t > 170)  // beyond the largest double
        throw ECalcError(QStringLiteral("Preteceni realneho cisla"));
    double f = 1.0;
    for (int i = 2; i <= static_cast<int>(t); ++i)
        f *= i;
    return f;
}
