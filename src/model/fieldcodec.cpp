// Reading, writing, copying and comparing one described field.

#include "fields.h"

#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/fontdata.h"
#include "model/record_guid.h"
#include "model/streamy.h"
#include "model/struct.h"
#include "model/tools.h"

namespace {

// In BinType, ftCustom means "stored as its own Type"; another value names a different width in
// the file, such as a 32-bit field kept as a word.
TFieldType BinaryType(const TFieldDesc &f) { return f.BinType == ftCustom ? f.Type : f.BinType; }

// The inner call has already made the text valid element content, as a CDATA section or escaped,
// so the element is built with the form that does not escape again.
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
    // Cuts the 6 units of the opening tag and the 7 of the closing one, then wraps what remains.
    // This relies on FormatXmlFont giving exactly these tags with nothing around them; the
    // assertion checks that in debug builds only.
    return FormatXmlElement(key, QStringView(element).mid(open.size(), element.size() - open.size() - close.size()));
}

// The owner lookups of the lists must see an owner key written raw.  An
// object that no list holds yet (a working copy, a record being read) is
// in no group, so its keys may change without making every group stale.
void NoteOwnerKeyWrite(TBRAO &o)
{
    // An object that is not a TBase has no owner list to ask, so its key write is reported in
    // every case.
    const auto *b = dynamic_cast<const TBase *>(&o);
    if (!b || b->OwnerList())
        NoteOwnerKeyChanged();
}

// Asked for every whole number a file or a copy sets: the flag is looked at
// here, the rest only for owner keys.
inline void NoteKeyWrite(const TFieldDesc &f, TBRAO &o)
{
    if (f.Flags & ffOwnerKey)
        NoteOwnerKeyWrite(o);
}

// A whole number read as 0 where the table gives another meaning to it.
template <class T> void ApplyZero(const TFieldDesc &f, T &value)
{
    // A ZeroReadsAs of 0 means the field has no substitute and zero stays zero. With ZeroReadsAs
    // 5, a stored 0 becomes 5 and a stored 3 stays 3. The readers of ftInt32 and ftByte apply
    // this; CopyField and SetFieldValue keep a zero as given.
    if (f.ZeroReadsAs != 0 && value == 0)
        value = T(f.ZeroReadsAs);
}

// A byte field takes only what a byte holds: keeping the low byte of a
// larger value would store another value than the one given.
template <class E> quint8 CheckedByte(const TFieldDesc &f, qint64 value)
{
    // E is the exception the caller's side expects: EXmlParserError when an XML value is read,
    // BRAO_Exception when a script sets the field. The throw comes before any assignment, so a
    // refused value leaves the field as it was.
    if (value < 0 || value > 255)
        throw E(ByteRangeMessage(f, value));
    return quint8(value);
}

} // namespace

QString ByteRangeMessage(const TFieldDesc &f, qint64 value)
{
    // The field is named by its XML element if it has one, else by its script member, else by its
    // tag number, so the message has a name for every field.
    const QString what = !f.Xml.isEmpty() ? f.Xml : !f.ScriptMember.isEmpty() ? f.ScriptMember : QString::number(f.Tag);
    return QStringLiteral("Hodnota %1 položky %2 je mimo rozsah 0..255").arg(value).arg(what);
}

// Both run for every field of every object of a file: the field's address
// is asked for once (a call through the table), and the value goes through
// the inline primitives.
void WriteFieldSst(const TFieldDesc &f, TBRAO &o, TLargeMemoryStream &s)
{
    // The tag goes out before the kind of field is looked at, so a custom field without a
    // WriteBinFn still leaves its tag, with no value after it. The read functions below do not
    // read the tag: their caller has to take it from the stream first and find the descriptor by
    // it.
    WriteStreamWord(s, f.Tag);
    if (f.WriteBinFn) {
        f.WriteBinFn(o, s);
        return;
    }
    if (f.Type == ftCustom)
        return;
    // Asked for only after the custom cases have returned, because a field handled by functions
    // need not have an Addr.
    void *const at = f.Addr(o);
    const TFieldType bin = BinaryType(f);
    switch (f.Type) {
    case ftInt32:
        if (bin == ftWord)
            WriteStreamWord(s, quint16(*static_cast<qint32 *>(at)));
        else
            WriteStreamInteger(s, *static_cast<qint32 *>(at));
        return;
    case ftByte:
        if (bin == ftInt32)
            WriteStreamInteger(s, *static_cast<quint8 *>(at));
        else
            WriteStreamByte(s, *static_cast<quint8 *>(at));
        return;
    case ftBool: WriteStreamBoolean(s, *static_cast<bool *>(at)); return;
    case ftString: WriteStreamString(s, *static_cast<QString *>(at)); return;
    case ftLines: WriteStreamStrings(s, *static_cast<QStringList *>(at)); return;
    case ftPoint: WriteStreamPoint(s, *static_cast<QPoint *>(at)); return;
    case ftDouble: WriteStreamDouble(s, *static_cast<double *>(at)); return;
    case ftDateTime: WriteStreamDateTime(s, *static_cast<double *>(at)); return;
    case ftGuid: WriteStreamGuid(s, *static_cast<QUuid *>(at)); return;
    case ftFont: WriteStreamFont(s, *static_cast<TFont *>(at)); return;
    case ftUserVars: WriteStreamStrings(s, static_cast<TListVars *>(at)->GetLines()); return;
    case ftWord: WriteStreamWord(s, *static_cast<quint16 *>(at)); return;
    case ftCustom: return;
    }
}

namespace {

// Unlisted: the object is a record being read, which no list holds yet, so
// an owner key it reads moves no group (NoteOwnerKeyWrite would find that
// out through a cast for every such key).
template <bool Unlisted> inline void ReadFieldSstAs(const TFieldDesc &f, TBRAO &o, TLargeMemoryStream &s)
{
    // A ReadBinFn takes over completely: neither the zero substitution nor the owner key notice
    // below runs for it, so it has to do whatever its field needs.
    if (f.ReadBinFn) {
        f.ReadBinFn(o, s);
        return;
    }
    if (f.Type == ftCustom)
        return;
    void *const at = f.Addr(o);
    const TFieldType bin = BinaryType(f);
    switch (f.Type) {
    case ftInt32: {
        qint32 &value = *static_cast<qint32 *>(at);
        // The width has to be the one WriteFieldSst chose from the same descriptor; a mismatch
        // would leave the stream at the wrong place for the fields that follow.
        value = bin == ftWord ? qint32(ReadStreamWord(s)) : ReadStreamInteger(s);
        ApplyZero(f, value);
        if constexpr (!Unlisted)
            NoteKeyWrite(f, o);
        return;
    }
    case ftByte: {
        // A byte stored as 32 bits must fit a byte; a file holding more is
        // damaged, and says so the way every other damage does.
        quint8 &value = *static_cast<quint8 *>(at);
        if (bin == ftInt32) {
            const qint32 stored = ReadStreamInteger(s);
            if (stored < 0 || stored > 255)
                throw EStreamError(QStringLiteral("Soubor je poškozený: %1.").arg(ByteRangeMessage(f, stored)));
            value = quint8(stored);
        } else {
            value = ReadStreamByte(s);
        }
        // Comes after the range check, so the check sees the number stored in the file and not its
        // substitute.
        ApplyZero(f, value);
        return;
    }
    case ftBool: *static_cast<bool *>(at) = ReadStreamBoolean(s); return;
    case ftString: *static_cast<QString *>(at) = ReadStreamString(s); return;
    case ftLines:
        ReadStreamStrings(s, *static_cast<QStringList *>(at));
        PartLineBreaks(*static_cast<QStringList *>(at));
        return;
    case ftPoint: *static_cast<QPoint *>(at) = ReadStreamPoint(s); return;
    case ftDouble: *static_cast<double *>(at) = ReadStreamDouble(s); return;
    case ftDateTime: *static_cast<double *>(at) = ReadStreamDateTime(s); return;
    case ftGuid: *static_cast<QUuid *>(at) = ReadStreamGuid(s); return;
    case ftFont: ReadStreamFont(s, *static_cast<TFont *>(at)); return;
    case ftUserVars: {
        // The lines are read and split in a local list because TListVars takes its content as a
        // whole through SetLines.
        QStringList lines;
        ReadStreamStrings(s, lines);
        PartLineBreaks(lines);
        static_cast<TListVars *>(at)->SetLines(lines);
        return;
    }
    case ftWord: *static_cast<quint16 *>(at) = ReadStreamWord(s); return;
    case ftCustom: return;
    }
}

} // namespace

// For objects that may already be in a list: an owner key read here goes through NoteKeyWrite.
void ReadFieldSst(const TFieldDesc &f, TBRAO &o, TLargeMemoryStream &s) { ReadFieldSstAs<false>(f, o, s); }

void ReadUnlistedFieldSst(const TFieldDesc &f, TBase &o, TLargeMemoryStream &s)
{
    // The caller guarantees this; release builds do not check it. For an object already in a list,
    // the owner lookups would not learn of the changed key and could go on answering from stale
    // groups.
    Q_ASSERT(!o.OwnerList());
    ReadFieldSstAs<true>(f, o, s);
}

// Gives the element without a line end. A custom field without a WriteXmlFn gives an empty string.
// For the types AppendFieldXml writes directly, both functions must produce the same text, so a
// change of format here has to be made there too.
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
    // 17 significant digits are enough for any finite double to read back as the same value; 0.1
    // is written as 0.10000000000000001. QString::number uses a decimal point under every locale.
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

// The text GuidToString gives, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in
// capitals, written into text without a temporary string.
constexpr qsizetype GuidTextSize = 38;

// The returned view points into the caller's array, which must outlive it. The 38 units are 32
// digits, 4 hyphens and 2 braces, and no terminating zero is written.
QStringView GuidText(const QUuid &guid, char16_t (&text)[GuidTextSize])
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    char16_t *at = text;
    // Writes the highest digit first and keeps leading zeros: 0x1A2B with 4 digits takes shifts
    // 12, 8, 4 and 0 and gives "1A2B", while 0x2B with 4 digits gives "002B".
    auto put = [&at](quint64 value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *at++ = hex[(value >> shift) & 0xF];
    };
    *at++ = u'{';
    put(guid.data1, 8);
    *at++ = u'-';
    put(guid.data2, 4);
    *at++ = u'-';
    put(guid.data3, 4);
    *at++ = u'-';
    // The first two bytes of data4 form the fourth group; the other six form the last one.
    put(guid.data4[0], 2);
    put(guid.data4[1], 2);
    *at++ = u'-';
    for (int i = 2; i < 8; ++i)
        put(guid.data4[i], 2);
    *at++ = u'}';
    return QStringView(text, GuidTextSize);
}

} // namespace

// Writes the common types straight into the buffer, which saves a temporary string for the
// element. A field with a WriteXmlFn, and the types without a case here (ftDouble, ftDateTime,
// ftFont, ftCustom), fall through to FieldXmlLine. No line end is added; that is left to the
// caller.
void AppendFieldXml(const TFieldDesc &f, TBRAO &o, TXmlText &out)
{
    if (!f.WriteXmlFn) {
        switch (f.Type) {
        case ftInt32: AppendXmlInteger(out, f.Xml, f.Ref<qint32>(o)); return;
        case ftByte: AppendXmlInteger(out, f.Xml, f.Ref<quint8>(o)); return;
        case ftWord: AppendXmlInteger(out, f.Xml, f.Ref<quint16>(o)); return;
        case ftBool: AppendXmlElement(out, f.Xml, f.Ref<bool>(o) ? u"1" : u"0"); return;
        case ftString:
            if (f.Flags & ffCData)
                AppendXmlCData(out, f.Xml, f.Ref<QString>(o));
            else
                AppendXmlElementEscaped(out, f.Xml, f.Ref<QString>(o));
            return;
        case ftLines: AppendXmlCData(out, f.Xml, LinesToText(f.Ref<QStringList>(o))); return;
        case ftUserVars: AppendXmlCData(out, f.Xml, f.Ref<TListVars>(o).GetLines().join(QStringLiteral("\r\n"))); return;
        case ftPoint: AppendXmlPoint(out, f.Xml, f.Ref<QPoint>(o)); return;
        case ftGuid: {
            char16_t text[GuidTextSize];
            // Needs no escaping: the text holds only hexadecimal digits, hyphens and braces.
            AppendXmlElement(out, f.Xml, GuidText(f.Ref<QUuid>(o), text));
            return;
        }
        default: break;
        }
    }
    out.Append(FieldXmlLine(f, o));
}

namespace {

void ReadFieldXmlValue(const TFieldDesc &f, TBRAO &o, const TXmlElement &e)
{
    if (f.ReadXmlFn) {
        f.ReadXmlFn(o, e);
        // A custom reader stores the value itself, so RecordGuid is told the field's address here,
        // as the ftGuid case does below. A field without an Addr has no address to report.
        if (f.Addr)
            RecordGuid::FieldSet(f.Addr(o));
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
        // The conversion follows the C locale, so "1.5" is accepted and "1,5" refused whatever the
        // user's settings. An empty text is refused as well.
        const double v = e.AsString().trimmed().toDouble(&ok);
        if (!ok)
            throw EXmlParserError(QStringLiteral("'%1' není platné číslo").arg(e.AsString()), e.Line);
        f.Ref<double>(o) = v;
        return;
    }
    case ftDateTime: f.Ref<double>(o) = ReadXmlDateTime(e); return;
    case ftGuid: {
        // Parsed into a local first, so a text that is refused leaves the object's GUID unchanged.
        QUuid g;
        if (!StringToGuid(e.AsString(), g))
            throw EXmlParserError(QStringLiteral("'%1' není platný GUID").arg(e.AsString()), e.Line);
        f.Ref<QUuid>(o) = g;
        RecordGuid::FieldSet(&f.Ref<QUuid>(o));
        return;
    }
    case ftFont: ReadXmlFont(e, f.Ref<TFont>(o)); return;
    case ftUserVars: f.Ref<TListVars>(o).SetLines(TextToLines(e.AsString())); return;
    // A value outside 0..65535 is refused instead of being cut by the cast: 65537 would otherwise
    // be stored as 1.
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
        // An error that already has a line keeps it, since it may point to a child element, which
        // is more exact than this one. An element without a line of its own has nothing to add, so
        // the error passes on unchanged.
        if (error.line() != 0 || e.Line == 0)
            throw;
        throw EXmlParserError(error.message(), e.Line);
    } catch (const EStreamError &error) {
        // A custom reader or a setter may throw the stream error. Once a line is known it is
        // turned into the XML error, so the caller gets the same type, with a place, as for other
        // refused values.
        if (e.Line == 0)
            throw;
        throw EXmlParserError(error.message(), e.Line);
    }
}

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" exactly, as the program writes
// it; false for anything else, which StringToGuid then takes or refuses.
bool GuidOfWrittenText(QByteArrayView text, QUuid &guid)
{
    // The size is tested first, which makes the fixed positions 0 and 37 valid to read.
    if (text.size() != GuidTextSize || text[0] != '{' || text[37] != '}')
        return false;
    uchar bytes[16];
    int n = 0;
    for (qsizetype i = 1; i < 37;) {
        // Positions count the opening brace as 0, so the hyphens stand after 8, 4, 4 and 4 digits.
        // Every group has an even number of digits, so a pair never straddles a hyphen and i + 1
        // goes no further than 36, the last digit.
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i] != '-')
                return false;
            ++i;
            continue;
        }
        const int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // Two digits make one byte: "1A" gives 1 and 10, so 1 << 4 | 10 = 26. The 32 digits fill
        // the 16 bytes exactly.
        bytes[n++] = uchar(high << 4 | low);
        i += 2;
    }
    // This form takes the bytes in the order the text shows them, so no group has to be swapped
    // for the machine's byte order.
    guid = QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char *>(bytes), 16));
    return true;
}

// The simple fields are read from their text as the reader finds it;
// the others are built as an element and read as from the tree.
void ReadFieldValuePulled(const TFieldDesc &f, TBRAO &o, TXmlPullReader &reader, const TXmlRawValue &v)
{
    // The cases must stay in step with FieldReadsXmlValue. A type accepted there without a case
    // here would have its value read from the file and then dropped by the default branch.
    switch (f.Type) {
    case ftInt32: {
        qint32 &value = f.Ref<qint32>(o);
        value = reader.ValueInteger(v);
        ApplyZero(f, value);
        NoteKeyWrite(f, o);
        return;
    }
    case ftByte: {
        quint8 &value = f.Ref<quint8>(o);
        value = CheckedByte<EXmlParserError>(f, reader.ValueInteger(v));
        ApplyZero(f, value);
        return;
    }
    // A value of Kind 0 is false at once, without being converted to a number.
    case ftBool: f.Ref<bool>(o) = v.Kind != 0 && reader.ValueInteger(v) != 0; return;
    case ftString: f.Ref<QString>(o) = reader.ValueString(v); return;
    case ftLines: f.Ref<QStringList>(o) = TextToLines(reader.ValueString(v)); return;
    case ftGuid: {
        QUuid g;
        // The quick path works on the raw bytes, where entities are not yet decoded. Anything it
        // does not recognise is decoded and given to StringToGuid, so the quick path decides only
        // the speed and never refuses a GUID by itself.
        if (v.Kind == 0 || v.Raw.contains('&') || !GuidOfWrittenText(v.Raw, g)) {
            const QString text = reader.ValueString(v);
            if (!StringToGuid(text, g))
                throw EXmlParserError(QStringLiteral("'%1' není platný GUID").arg(text), v.Line);
        }
        f.Ref<QUuid>(o) = g;
        RecordGuid::FieldSet(&f.Ref<QUuid>(o));
        return;
    }
    case ftUserVars: f.Ref<TListVars>(o).SetLines(TextToLines(reader.ValueString(v))); return;
    default: return;
    }
}

} // namespace

bool FieldReadsXmlValue(const TFieldDesc &f)
{
    // A field with a ReadXmlFn counts as custom whatever its Type, because that function needs a
    // built TXmlElement and not a raw value.
    switch (f.ReadXmlFn ? ftCustom : f.Type) {
    case ftInt32:
    case ftByte:
    case ftBool:
    case ftString:
    case ftLines:
    case ftGuid:
    case ftUserVars: return true;
    default: return false;
    }
}

// Picks the cheapest way to read the element: a raw value for the simple types, the point reader
// for a plain ftPoint, and a built element for the rest, which then takes the same path as a field
// read from a tree.
void ReadFieldXmlPulled(const TFieldDesc &f, TBRAO &o, TXmlPullReader &reader)
{
    if (FieldReadsXmlValue(f)) {
        ReadFieldValueXmlPulled(f, o, reader, reader.ReadValue());
        return;
    }
    if (!f.ReadXmlFn && f.Type == ftPoint) {
        // A placement's points are most of what it holds: read without a
        // tree.  Its coordinates' values are refused at their own lines.
        ReadXmlPointPulled(reader, f.Ref<QPoint>(o));
        return;
    }
    ReadFieldXml(f, o, reader.ReadElementReused());
}

// Also for a caller that has already taken the value from the reader. It should ask
// FieldReadsXmlValue first: for other types the value is ignored and the object stays as it is.
void ReadFieldValueXmlPulled(const TFieldDesc &f, TBRAO &o, TXmlPullReader &reader, const TXmlRawValue &v)
{
    // As ReadFieldXml: a value refused without a place is placed at its element.
    try {
        ReadFieldValuePulled(f, o, reader, v);
    } catch (const EXmlParserError &error) {
        if (error.line() != 0 || v.Line == 0)
            throw;
        throw EXmlParserError(error.message(), v.Line);
    } catch (const EStreamError &error) {
        if (v.Line == 0)
            throw;
        throw EXmlParserError(error.message(), v.Line);
    }
}

// Copies from s to t, the target first. A CopyFn replaces all of this, including the notice for an
// owner key.
void CopyField(const TFieldDesc &f, TBRAO &t, TBRAO &s)
{
    if (f.CopyFn) {
        f.CopyFn(t, s);
        return;
    }
    switch (f.Type) {
    case ftInt32:
        // Only a real change is reported, so copying an equal key does not make the owner lookups
        // stale for nothing.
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
    // An EqualFn decides alone. A custom field without one counts as equal, so a difference in it
    // goes unnoticed here.
    if (f.EqualFn)
        return f.EqualFn(a, b);
    switch (f.Type) {
    case ftInt32: return f.Ref<qint32>(a) == f.Ref<qint32>(b);
    case ftByte: return f.Ref<quint8>(a) == f.Ref<quint8>(b);
    case ftBool: return f.Ref<bool>(a) == f.Ref<bool>(b);
    case ftString:
        // Without ffEqualExact, texts that differ only in the blanks TrimBlanks removes count as
        // equal. A field where such blanks matter needs the flag.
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

// Has to agree with GetFieldValue: a type given as BRST_EMPTY here yields an empty TVariant there,
// and SetFieldValue ignores it. Points, fonts, user variables, words and custom fields are in that
// group.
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
    // TDateTime is a plain double, so the constructor used for ftDouble could not tell a date from
    // a number; FromDate marks it as one.
    case ftDateTime: return TVariant::FromDate(f.Ref<double>(o));
    default: return TVariant();
    }
}

// Sets a field from a script value. Types that GetFieldValue does not offer are left unchanged
// without an error. A zero is stored as zero, since ZeroReadsAs applies to reading files.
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
        // The check precedes the assignment, so a bad text raises the exception and the old GUID
        // stays.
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
    // Both bounds are allowed values: with 0 and 255, the value 255 passes and 256 is refused.
    if (value < low || value > high)
        throw BRAO_Exception(QStringLiteral("Hodnota %1 je mimo rozsah %2..%3").arg(value).arg(low).arg(high));
    return value;
}

// The exception is made without a line. When the call comes from within ReadFieldXml, that
// function adds the line of the element, so a custom reader can use this check without placing the
// error itself.
qint32 XmlIntegerInRange(const TXmlElement &element, qint32 low, qint32 high)
{
    const qint32 value = element.AsInteger();
    if (value < low || value > high)
        throw EXmlParserError(
            QStringLiteral("Hodnota %1 položky %2 je mimo rozsah %3..%4").arg(value).arg(element.Name).arg(low).arg(high));
    return value;
}
