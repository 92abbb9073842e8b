/*
 * Supports reading an InterBase catalog: it empties the record lists, recognises system names,
 * maps stored field codes to declarable types and quotes names and texts for SQL. Each mapped type
 * carries an id, two numbers and its SQL text, built together so that they agree.
 */
#include "wizards/RevInterb.h"

void tRevInterb::Clear()
{
    Relations.clear();
    Views.clear();
    RelationFields.clear();
    RelationConstraints.clear();
    Fields.clear();
    RefConstraints.clear();
    IndexSegments.clear();
    Indices.clear();
    Triggers.clear();
    Generators.clear();
    Exceptions.clear();
    Collations.clear();
    CheckConstraints.clear();
    Procedures.clear();
    ProcedureParameters.clear();
    Roles.clear();
    UserPrivileges.clear();
    Dependencies.clear();
}

void tRevInterb::DoLog(const QString &text)
{
    if (OnLog)
        OnLog(*this, text);
}

// Ignores case, and a name shorter than four characters simply does not match.
bool IsSystemName(const QString &name) { return name.left(4).toUpper() == u"RDB$"; }

namespace {

TInterbaseType sized(qint32 id, qint32 length, qint32 decimal, const QString &text)
{
    return {id, length, decimal, text};
}

// An exact number kept in an integer column of the catalog: sub type 2 is
// DECIMAL, anything else NUMERIC; the precision is the catalog's where it
// keeps one, else what the storage holds.
TInterbaseType exact(const tFields2 &f, qint32 storagePrecision)
{
    const qint32 precision = f.FieldPrecision > 0 ? f.FieldPrecision : storagePrecision;
    // The catalog keeps scales as negative powers of ten. A field of type 8 with scale -2, sub
    // type 0 and no precision becomes Numeric(9,2).
    const qint32 scale = -f.FieldScale;
    if (f.FieldSubType == 2)
        return sized(InterbaseType::Decimal, precision, scale, QStringLiteral("Decimal(%1,%2)").arg(precision).arg(scale));
    return sized(InterbaseType::Numeric, precision, scale, QStringLiteral("Numeric(%1,%2)").arg(precision).arg(scale));
}

TInterbaseType charType(qint32 length) { return sized(InterbaseType::Char, length, 0, QStringLiteral("Char(%1)").arg(length)); }

} // namespace

// The version decides how the date and time codes are read; a code not listed becomes Char(20), so
// every field gets some type.
TInterbaseType InterbaseTypeText(const tFields2 &f, int version)
{
    using namespace InterbaseType;
    // A database without character lengths keeps the byte length alone.
    const qint32 chars = f.CharacterLength > 0 ? f.CharacterLength : f.FieldLength;
    switch (f.FieldType) {
    case 7:
        // A sub type of 1 or 2 marks an exact number even at scale 0: sub type 1 without a
        // precision gives Numeric(4,0), not SmallInt.
        if (f.FieldScale != 0 || f.FieldSubType == 1 || f.FieldSubType == 2)
            return exact(f, 4);
        return sized(SmallInt, 0, 0, QStringLiteral("SmallInt"));
    case 8:
        if (f.FieldScale != 0 || f.FieldSubType == 1 || f.FieldSubType == 2)
            return exact(f, 9);
        return sized(Integer, 0, 0, QStringLiteral("Integer"));
    case 9:
        // QUAD is a 64-bit integer of the oldest servers: Integer is its
        // nearest declarable type.
        return sized(Integer, 0, 0, QStringLiteral("Integer"));
    case 10:
    case 11:
        return sized(Float, 0, 0, QStringLiteral("Float"));
    case 12:
        return sized(Date, 0, 0, QStringLiteral("Date"));
    case 13:
        // Below version 3 a time is declared as text of ten characters.
        if (version < 3)
            return charType(10);
        return sized(Time, 0, 0, QStringLiteral("Time"));
    case 14:
        return charType(chars);
    case 16:
        if (f.FieldSubType == 1 || f.FieldSubType == 2)
            return exact(f, 18);
        if (f.FieldScale == 0)
            return sized(BigInt, 0, 0, QStringLiteral("BigInt"));
        return charType(20);
    case 23:
        return sized(Boolean, 0, 0, QStringLiteral("Boolean"));
    case 27:
        if (f.FieldScale != 0)
            return exact(f, 15);
        return sized(Double, 0, 0, QStringLiteral("Double precision"));
    case 35:
        // The same code is a plain Date below version 2 and a TimeStamp from there on.
        if (version < 2)
            return sized(Date, 0, 0, QStringLiteral("Date"));
        return sized(TimeStamp, 0, 0, QStringLiteral("TimeStamp"));
    case 37:
        return sized(Varchar, chars, 0, QStringLiteral("Varchar(%1)").arg(chars));
    case 261:
        // A blob has no length or decimals, so those two places carry the segment length and the
        // sub type.
        return sized(Blob, f.SegmentLength, f.FieldSubType,
                     QStringLiteral("Blob(%1,%2)").arg(f.SegmentLength).arg(f.FieldSubType));
    default:
        return charType(20);
    }
}

// Doubles inner quotes so they cannot end the name early: a"b becomes "a""b".
QString InterbaseQuotedName(const QString &name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// The same for a text value with single quotes: it's becomes 'it''s', and an empty text becomes
// ''.
QString InterbaseQuotedText(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}
