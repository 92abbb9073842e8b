/*
 * Holds one tagged value: m_type says which union member or the separate string m_s is live, and
 * the constructors and factories set tag and payload together. The As accessors assert the tag and
 * return the payload untouched, while the To conversions switch on the tag and report through
 * their result whether they wrote the output. A refused conversion leaves the caller's variable as
 * it was. Equality compares tags before payloads.
 */
#include "variant.h"

#include <cmath>
#include <limits>

TVariant::TVariant(int value) : m_type(BRST_INT) { m_v.i = value; }
TVariant::TVariant(double value) : m_type(BRST_REAL) { m_v.d = value; }
TVariant::TVariant(bool value) : m_type(BRST_BOOL) { m_v.b = value; }
TVariant::TVariant(const QString &value) : m_type(BRST_STRING), m_s(value) {}
TVariant::TVariant(TBRAO *object) : m_type(BRST_DISP) { m_v.o = object; }

TVariant TVariant::Null()
{
    TVariant v;
    v.m_type = BRST_NULL;
    return v;
}

TVariant TVariant::FromDate(double oleDate)
{
    // Built as a real and then retagged, so a date keeps its number in the same union member that
    // AsReal and the comparison read.
    TVariant v(oleDate);
    v.m_type = BRST_DATE;
    return v;
}

int TVariant::AsInt() const
{
    Q_ASSERT(m_type == BRST_INT);
    return m_v.i;
}

double TVariant::AsReal() const
{
    Q_ASSERT(m_type == BRST_REAL || m_type == BRST_DATE);
    return m_v.d;
}

bool TVariant::AsBool() const
{
    Q_ASSERT(m_type == BRST_BOOL);
    return m_v.b;
}

const QString &TVariant::AsString() const
{
    Q_ASSERT(m_type == BRST_STRING);
    return m_s;
}

TBRAO *TVariant::AsObject() const
{
    Q_ASSERT(m_type == BRST_DISP);
    return m_v.o;
}

bool TVariant::ToInt(int &out) const
{
    switch (m_type) {
    case BRST_INT:
        out = m_v.i;
        return true;
    case BRST_REAL: {
        const double d = m_v.d;
        // The range is checked before the cast because converting an out-of-range double to int is
        // undefined. So 3.0 gives 3, while 3.5, 2147483648.0, NaN and infinities are refused.
        if (std::isfinite(d) && d == std::trunc(d) && d >= std::numeric_limits<int>::min()
            && d <= std::numeric_limits<int>::max()) {
            out = int(d);
            return true;
        }
        return false;
    }
    case BRST_BOOL:
        // Automation booleans are -1 and 0.
        out = m_v.b ? -1 : 0;
        return true;
    case BRST_STRING: {
        bool ok = false;
        // Decimal digits only: " 42 " gives 42, but "3.0" and an empty text fail.
        const int v = m_s.trimmed().toInt(&ok);
        if (ok)
            out = v;
        return ok;
    }
    default:
        return false;
    }
}

bool TVariant::ToReal(double &out) const
{
    switch (m_type) {
    case BRST_INT:
        out = m_v.i;
        return true;
    case BRST_REAL:
        out = m_v.d;
        return true;
    case BRST_STRING: {
        bool ok = false;
        const double v = m_s.trimmed().toDouble(&ok);
        if (ok)
            out = v;
        return ok;
    }
    // Booleans end here too, although ToInt accepts them; so do dates, whose number has to be read
    // with AsReal.
    default:
        return false;
    }
}

bool TVariant::ToBool(bool &out) const
{
    switch (m_type) {
    case BRST_BOOL:
        out = m_v.b;
        return true;
    case BRST_INT:
        out = m_v.i != 0;
        return true;
    // NaN compares unequal to zero and therefore counts as true.
    case BRST_REAL:
        out = m_v.d != 0.0;
        return true;
    default:
        return false;
    }
}

bool TVariant::ToText(QString &out) const
{
    switch (m_type) {
    case BRST_STRING:
        out = m_s;
        return true;
    case BRST_INT:
        out = QString::number(m_v.i);
        return true;
    case BRST_REAL:
        // Seventeen significant digits let any double be read back exactly, at the price of texts
        // such as "0.10000000000000001" for 0.1.
        out = QString::number(m_v.d, 'g', 17);
        return true;
    case BRST_BOOL:
        out = m_v.b ? QStringLiteral("-1") : QStringLiteral("0");
        return true;
    default:
        return false;
    }
}

QString TVariant::TypeName(quint8 code)
{
    switch (code) {
    case BRST_INT: return QStringLiteral("BRST_INT");
    case BRST_REAL: return QStringLiteral("BRST_REAL");
    case BRST_DATE: return QStringLiteral("BRST_DATE");
    case BRST_STRING: return QStringLiteral("BRST_STRING");
    case BRST_BOOL: return QStringLiteral("BRST_BOOL");
    case BRST_DISP: return QStringLiteral("BRST_DISP");
    default: return QString();
    }
}

bool TVariant::operator==(const TVariant &other) const
{
    // Nothing is converted for a comparison: the integer 1 and the real 1.0 differ, as do a date
    // and a real holding the same number.
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case BRST_EMPTY:
    case BRST_NULL: return true;
    case BRST_INT: return m_v.i == other.m_v.i;
    case BRST_REAL:
    case BRST_DATE: return m_v.d == other.m_v.d;
    case BRST_BOOL: return m_v.b == other.m_v.b;
    case BRST_STRING: return m_s == other.m_s;
    // Identity of the object, not its contents.
    case BRST_DISP: return m_v.o == other.m_v.o;
    }
    return false;
}
