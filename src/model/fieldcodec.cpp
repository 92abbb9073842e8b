// Reading, writing, copying and comparing one described field.

#include "fields.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/fontdata.h"
#include "model/streamy.h"
#include "model/struct.h"
#include "model/tools.h"

namespace {

TFieldType BinaryType(const TFieldDesc &f) { return f.BinType == ftCustom ? f.Type : f.BinType; }

QString CData(const QString &key, const QString &text) { return FormatXmlElement(key, FormatXmlCData(text)); }

// FormatXmlFont names its element FONT; a font under another key wraps the
// same children in that key.
QString FontElement(const QString &key, const TFont &font)
{
    const QString element = FormatXmlFont(font);
    if (key.isEmpty() || key == QLatin1String("FONT"))
        return element;
    static const QString open = QStringLiteral("<FONT>"), close = QStringLiteral("</FONT>");
    Q_ASSERT(element.startsWith(open) && element.endsWith(close));
    return FormatXmlElement(key, QStringView(element).mid(open.size(), element.size() - open.size() - close.size()));
}

// The owner lookups of the lists must see an owner key written raw.  An
// object that no list holds yet (a working copy, a record being read) is
// in no group, so its keys may change without making every group stale.
void NoteKeyWrite(const TFieldDesc &f, TBRAO &o)
{
    if (!(f.Flags & ffOwnerKey))
        return;
    const auto *b = dynamic_cast<const TBase *>(&o);
    if (!b || b->OwnerList())
        NoteOwnerKeyChanged();
}

// A whole number read as 0 where the table gives another meaning to it.
template <class T> void ApplyZero(const TFieldDesc &f, T &value)
{
    if (f.ZeroReadsAs != 0 && value == 0)
        value = T(f.ZeroReadsAs);
}

// A byte field takes only what a byte holds: keeping the low byte of a
// larger value would store another value than the one given.
template <class E> quint8 CheckedByte(const TFieldDesc &f, qint64 value)
{
    if (value < 0 || value > 255)
        throw E(ByteRangeMessage(f, value));
    return quint8(value);
}

} // namespace

QString ByteRangeMessage(const TFieldDesc &f, qint64 value)
{
    const QString what = !f.Xml.isEmpty() ? f.Xml : !f.ScriptMember.isEmpty() ? f.ScriptMember : QString::number(f.Tag);
    return QStringLiteral("Hodnota %1 položky %2 je mimo rozsah 0..255").arg(value).arg(what);
}

void WriteFieldSst(const TFieldDesc &f, TBRAO &o, TLargeMemoryStream &s)
{
    WriteStreamWord(s, f.Tag);
    if (f.WriteBinFn) {
        f.WriteBinFn(o, s);
        return;
    }
    const TFieldType bin = BinaryType(f);
    switch (f.Type) {
    case ftInt32:
        if (bin == ftWord)
            WriteStreamWord(s, quint16(f.Ref<qint32>(o)));
        else
            WriteStreamInteger(s, f.Ref<qint32>(o));
        return;
    case ftByte:
        if (bin == ftInt32)
            WriteStreamInteger(s, f.Ref<quint8>(o));
        else
            WriteStreamByte(s, f.Ref<quint8>(o));
        return;
    case ftBool: WriteStreamBoolean(s, f.Ref<bool>(o)); return;
    case ftString: WriteStreamString(s, f.Ref<QString>(o)); return;
    case ftLines: WriteStreamStrings(s, f.Ref<QStringList>(o)); return;
    case ftPoint: WriteStreamPoint(s, f.Ref<QPoint>(o)); return;
    case ftDouble: WriteStreamDouble(s, f.Ref<double>(o)); return;
    case ftDateTime: WriteStreamDateTime(s, f.Ref<double>(o)); return;
    case ftGuid: WriteStreamGuid(s, f.Ref<QUuid>(o)); return;
    case ftFont: WriteStreamFont(s, f.Ref<TFont>(o)); return;
    case ftUserVars: WriteStreamStrings(s, f.Ref<TListVars>(o).GetLines()); return;
    case ftWord: WriteStreamWord(s, f.Ref<quint16>(o)); return;
    case ftCustom: return;
    }
}

void ReadFieldSst(const TFieldDesc &f, TBRAO &o, TLargeMemoryStream &s)
{
    if (f.ReadBinFn) {
        f.ReadBinFn(o, s);
        return;
    }
    const TFieldType bin = BinaryType(f);
    switch (f.Type) {
    case ftInt32:
        f.Ref<qint32>(o) = bin == ftWord ? qint32(ReadStreamWord(s)) : ReadStreamInteger(s);
        ApplyZero(f, f.Ref<qint32>(o));
        NoteKeyWrite(f, o);
        return;
    case ftByte:
        // A byte stored as 32 bits must fit a byte.
        f.Ref<quint8>(o) = bin == ftInt32 ? CheckedByte<EStreamError>(f, ReadStreamInteger(s)) : ReadStreamByte(s);
        ApplyZero(f, f.Ref<quint8>(o));
        return;
    case ftBool: f.Ref<bool>(o) = ReadStreamBoolean(s); return;
    case ftString: f.Ref<QString>(o) = ReadStreamString(s); return;
    case ftLines: ReadStreamStrings(s, f.Ref<QStringList>(o)); return;
    case ftPoint: f.Ref<QPoint>(o) = ReadStreamPoint(s); return;
    case ftDouble: f.Ref<double>(o) = ReadStreamDouble(s); return;
    case ftDateTime: f.Ref<double>(o) = ReadStreamDateTime(s); return;
    case ftGuid: f.Ref<QUuid>(o) = ReadStreamGuid(s); return;
    case ftFont: ReadStreamFont(s, f.Ref<TFont>(o)); return;
    case ftUserVars: {
        QStringList lines;
        ReadStreamStrings(s, lines);
        f.Ref<TListVars>(o).SetLines(lines);
        return;
    }
    case ftWord: f.Ref<quint16>(o) = ReadStreamWord(s); return;
    case ftCustom: return;
    }
}

QString FieldXmlLine(const TFieldDesc &f, TBRAO &o)
{
    if (f.WriteXmlFn)
        return f.WriteXmlFn(o);
    switch (f.Type) {
    case ftInt32: return FormatXmlInteger(f.Xml, f.Ref<qint32>(o));
    case ftByte: return FormatXmlInteger(f.Xml, f.Ref<quint8>(o));
    case ftBool: return FormatXmlBoolean(f.Xml, f.Ref<bool>(o));
    case ftString:
        return (f.Flags & ffCData) ? CData(f.Xml, f.Ref<QString>(o)) : FormatXmlElementEscaped(f.Xml, f.Ref<QString>(o));
    case ftLines: return CData(f.Xml, LinesToText(f.Ref<QStringList>(o)));
    case ftPoint: return FormatXmlPoint(f.Xml, f.Ref<QPoint>(o));
    case ftDouble: return FormatXmlElement(f.Xml, QString::number(f.Ref<double>(o), 'g', 17));
    case ftDateTime: return FormatXmlDateTime(f.Xml, f.Ref<double>(o));
    case ftGuid: return FormatXmlElementEscaped(f.Xml, GuidToString(f.Ref<QUuid>(o)));
    case ftFont: return FontElement(f.Xml, f.Ref<TFont>(o));
    case ftUserVars: return CData(f.Xml, f.Ref<TListVars>(o).GetLines().join(QStringLiteral("\r\n")));
    case ftWord: return FormatXmlInteger(f.Xml, f.Ref<quint16>(o));
    case ftCustom: return QString();
    }
    return QString();
}

namespace {

void ReadFieldXmlValue(const TFieldDesc &f, TBRAO &o, const TXmlElement &e)
{
    if (f.ReadXmlFn) {
        f.ReadXmlFn(o, e);
        return;
    }
    switch (f.Type) {
    case ftInt32:
        f.Ref<qint32>(o) = e.AsInteger();
        ApplyZero(f, f.Ref<qint32>(o));
        NoteKeyWrite(f, o);
        return;
    case ftByte:
        f.Ref<quint8>(o) = CheckedByte<EXmlParserError>(f, e.AsInteger());
        ApplyZero(f, f.Ref<quint8>(o));
        return;
    case ftBool: f.Ref<bool>(o) = e.AsBoolean(); return;
    case ftString: f.Ref<QString>(o) = e.AsString(); return;
    case ftLines: f.Ref<QStringList>(o) = TextToLines(e.AsString()); return;
    case ftPoint: ReadXmlPoint(e, f.Ref<QPoint>(o)); return;
    case ftDouble: {
        bool ok = false;
        const double v = e.AsString().trimmed().toDouble(&ok);
        if (!ok)
            throw EXmlParserError(QStringLiteral("'%1' není platné číslo").arg(e.AsString()), e.Line);
        f.Ref<double>(o) = v;
        return;
    }
    case ftDateTime: f.Ref<double>(o) = ReadXmlDateTime(e); return;
    case ftGuid: {
        QUuid g;
        if (!StringToGuid(e.AsString(), g))
            throw EXmlParserError(QStringLiteral("'%1' není platný GUID").arg(e.AsString()), e.Line);
        f.Ref<QUuid>(o) = g;
        return;
    }
    case ftFont: ReadXmlFont(e, f.Ref<TFont>(o)); return;
    case ftUserVars: f.Ref<TListVars>(o).SetLines(TextToLines(e.AsString())); return;
    case ftWord: f.Ref<quint16>(o) = quint16(XmlIntegerInRange(e, 0, 0xFFFF)); return;
    case ftCustom: return;
    }
}

} // namespace

void ReadFieldXml(const TFieldDesc &f, TBRAO &o, const TXmlElement &e)
{
    // A value refused without a place in the file is placed at its
    // element, so that the message names the line to look at.
    try {
        ReadFieldXmlValue(f, o, e);
    } catch (const EXmlParserError &error) {
        if (error.line() != 0 || e.Line == 0)
            throw;
        throw EXmlParserError(error.message(), e.Line);
    } catch (const EStreamError &error) {
        if (e.Line == 0)
            throw;
        throw EXmlParserError(error.message(), e.Line);
    }
}

void CopyField(const TFieldDesc &f, TBRAO &t, TBRAO &s)
{
    if (f.CopyFn) {
        f.CopyFn(t, s);
        return;
    }
    switch (f.Type) {
    case ftInt32:
        if (f.Ref<qint32>(t) != f.Ref<qint32>(s)) {
            f.Ref<qint32>(t) = f.Ref<qint32>(s);
            NoteKeyWrite(f, t);
        }
        return;
    case ftByte: f.Ref<quint8>(t) = f.Ref<quint8>(s); return;
    case ftBool: f.Ref<bool>(t) = f.Ref<bool>(s); return;
    case ftString: f.Ref<QString>(t) = f.Ref<QString>(s); return;
    case ftLines: f.Ref<QStringList>(t) = f.Ref<QStringList>(s); return;
    case ftPoint: f.Ref<QPoint>(t) = f.Ref<QPoint>(s); return;
    case ftDouble:
    case ftDateTime: f.Ref<double>(t) = f.Ref<double>(s); return;
    case ftGuid: f.Ref<QUuid>(t) = f.Ref<QUuid>(s); return;
    case ftFont: f.Ref<TFont>(t) = f.Ref<TFont>(s); return;
    case ftUserVars: f.Ref<TListVars>(t).Assign(f.Ref<TListVars>(s)); return;
    case ftWord: f.Ref<quint16>(t) = f.Ref<quint16>(s); return;
    case ftCustom: return;
    }
}

bool FieldsEqual(const TFieldDesc &f, TBRAO &a, TBRAO &b)
{
    if (f.EqualFn)
        return f.EqualFn(a, b);
    switch (f.Type) {
    case ftInt32: return f.Ref<qint32>(a) == f.Ref<qint32>(b);
    case ftByte: return f.Ref<quint8>(a) == f.Ref<quint8>(b);
    case ftBool: return f.Ref<bool>(a) == f.Ref<bool>(b);
    case ftString:
        if (f.Flags & ffEqualExact)
            return f.Ref<QString>(a) == f.Ref<QString>(b);
        return TrimBlanks(f.Ref<QString>(a)) == TrimBlanks(f.Ref<QString>(b));
    case ftLines: return SameStringLists(f.Ref<QStringList>(a), f.Ref<QStringList>(b));
    case ftPoint: return f.Ref<QPoint>(a) == f.Ref<QPoint>(b);
    case ftDouble:
    case ftDateTime: return f.Ref<double>(a) == f.Ref<double>(b);
    case ftGuid: return f.Ref<QUuid>(a) == f.Ref<QUuid>(b);
    case ftFont: return f.Ref<TFont>(a) == f.Ref<TFont>(b);
    case ftUserVars: return SameStringLists(f.Ref<TListVars>(a).GetLines(), f.Ref<TListVars>(b).GetLines());
    case ftWord: return f.Ref<quint16>(a) == f.Ref<quint16>(b);
    case ftCustom: return true;
    }
    return true;
}

quint8 FieldScriptType(const TFieldDesc &f)
{
    switch (f.Type) {
    case ftInt32:
    case ftByte: return BRST_INT;
    case ftBool: return BRST_BOOL;
    case ftString:
    case ftLines:
    case ftGuid: return BRST_STRING;
    case ftDouble: return BRST_REAL;
    case ftDateTime: return BRST_DATE;
    default: return BRST_EMPTY;
    }
}

TVariant GetFieldValue(const TFieldDesc &f, TBRAO &o)
{
    switch (f.Type) {
    case ftInt32: return TVariant(f.Ref<qint32>(o));
    case ftByte: return TVariant(int(f.Ref<quint8>(o)));
    case ftBool: return TVariant(f.Ref<bool>(o));
    case ftString: return TVariant(f.Ref<QString>(o));
    case ftLines: return TVariant(LinesToText(f.Ref<QStringList>(o)));
    case ftGuid: return TVariant(GuidToString(f.Ref<QUuid>(o)));
    case ftDouble: return TVariant(f.Ref<double>(o));
    case ftDateTime: return TVariant::FromDate(f.Ref<double>(o));
    default: return TVariant();
    }
}

void SetFieldValue(const TFieldDesc &f, TBRAO &o, const TVariant &v)
{
    switch (f.Type) {
    case ftInt32:
        f.Ref<qint32>(o) = v.AsInt();
        NoteKeyWrite(f, o);
        return;
    case ftByte: f.Ref<quint8>(o) = CheckedByte<BRAO_Exception>(f, v.AsInt()); return;
    case ftBool: f.Ref<bool>(o) = v.AsBool(); return;
    case ftString: f.Ref<QString>(o) = v.AsString(); return;
    case ftLines: f.Ref<QStringList>(o) = TextToLines(v.AsString()); return;
    case ftGuid: {
        QUuid g;
        if (!StringToGuid(v.AsString(), g))
            throw BRAO_Exception(QStringLiteral("'%1' není platný GUID").arg(v.AsString()));
        f.Ref<QUuid>(o) = g;
        return;
    }
    case ftDouble:
    case ftDateTime: f.Ref<double>(o) = v.AsReal(); return;
    default: return;
    }
}

// A byte or word field that took the low bits of a larger value would store
// another value than the one given, silently: such values are refused.
qint32 ScriptIntegerInRange(qint32 value, qint32 low, qint32 high)
{
    if (value < low || value > high)
        throw BRAO_Exception(QStringLiteral("Hodnota %1 je mimo rozsah %2..%3").arg(value).arg(low).arg(high));
    return value;
}

qint32 XmlIntegerInRange(const TXmlElement &element, qint32 low, qint32 high)
{
    const qint32 value = element.AsInteger();
    if (value < low || value > high)
        throw EXmlParserError(
            QStringLiteral("Hodnota %1 položky %2 je mimo rozsah %3..%4").arg(value).arg(element.Name).arg(low).arg(high));
    return value;
}
