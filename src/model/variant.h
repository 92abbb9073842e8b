#pragma once
// The value that travels through a late-bound member call: an argument, a
// property value or a function result.  Its type codes are the member
// registry's parameter codes, so a declared parameter type and the type of
// the value handed in compare directly.

#include <QString>
#include <QtGlobal>
#include <vector>

class TBRAO;

enum TBrstType : quint8 {
    BRST_EMPTY = 0,  // no value at all: an unset result, a procedure's answer
    BRST_NULL = 1,   // an explicit null
    BRST_INT = 2,    // 32-bit integer
    BRST_REAL = 3,   // 8-byte floating value
    BRST_DATE = 4,   // date-time as an OLE automation date (days since 30 Dec 1899)
    BRST_STRING = 5,
    BRST_BOOL = 6,
    BRST_DISP = 7,   // an automation object; the variant does not own it
};

class TVariant
{
public:
    TVariant() = default;
    TVariant(int value);
    TVariant(double value);
    TVariant(bool value);
    TVariant(const QString &value);
    TVariant(TBRAO *object);
    // A char pointer would silently become a bool: texts must be QStrings.
    TVariant(const char *) = delete;

    static TVariant Null();
    static TVariant FromDate(double oleDate);

    TBrstType Type() const { return m_type; }
    bool IsEmpty() const { return m_type == BRST_EMPTY; }
    bool IsNull() const { return m_type == BRST_NULL; }

    // The stored value; each requires the matching type (checked in debug
    // builds).  The conversions below are for values of another type.
    int AsInt() const;
    double AsReal() const;  // also the value of a date
    bool AsBool() const;
    const QString &AsString() const;
    TBRAO *AsObject() const;

    // Exact conversions: false when the value cannot be represented in the
    // wanted type without loss (3.5 as an integer, a text as a number).
    bool ToInt(int &out) const;
    bool ToReal(double &out) const;
    bool ToBool(bool &out) const;
    bool ToText(QString &out) const;

    // Name of a type code as the member listing writes it ("BRST_INT"); the
    // empty text for the codes that have no name there.
    static QString TypeName(quint8 code);

    bool operator==(const TVariant &other) const;
    bool operator!=(const TVariant &other) const { return !(*this == other); }

private:
    TBrstType m_type = BRST_EMPTY;
    union {
        int i;
        double d;
        bool b;
        TBRAO *o;
    } m_v{};
    QString m_s;
};

// Arguments of one call in source order (argument 1 first).
using TVariantList = std::vector<TVariant>;
