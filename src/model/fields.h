#pragma once
// The field tables of the model object classes.
//
// Every model object class follows one storage pattern: a binary record of
// tagged fields, an XML element with one child line per field (whose reader
// also takes older element names), Assign, IsEqualTo and the script
// members.  Instead of writing those six operations per class, a class
// describes its fields once, in a TClassLayout, and TBase runs the
// operations over the layouts of the class and its ancestors, ancestors
// first.  What a class does differently is a table entry too (a field only
// one storage form carries, a byte stored as 32 bits, a text compared
// exactly, a field with its own reader) or a small override of the virtual
// operation that calls the generic one.
//
// A layout reads like the class's description:
//
//   const TClassLayout &TUser::StaticLayout()
//   {
//       static const TClassLayout layout{
//           .ClassName = "TUser", .Parent = &TBase::StaticLayout(),
//           .Kind = 134, .XmlTag = "USER", .Interface = "IUser",
//           .Fields = {
//               Field(1000, "USERNAME", FieldOf<&TUser::UserName>()).Script("UserName").Assign(),
//               Field(1001, "DESCRIPTION", FieldOf<&TUser::Description>()).CData().Script("Description").Assign(),
//               Field(1003, "NOTES", FieldOf<&TUser::Notes>()).CData().Script("Notes").Assign(),
//               Field(1002, "GENERATE", FieldOf<&TUser::Generate>()).Script("Generate").Assign(),
//           },
//           .XmlOrder = {"USERNAME", "GENERATE", "DESCRIPTION", "NOTES"},
//           .ScriptOrder = {"UserName", "Generate", "Description", "Notes"},
//       };
//       return layout;
//   }
//
// Orders: the binary record writes the fields in BinaryOrder (tags), the
// XML writer in XmlOrder (keys), the script members are registered in
// ScriptOrder (member names, which may also name entries of Members); each
// left empty means the order of Fields (for scripts: the fields' members,
// then Members).  Readers take tags and keys in any order.

#include "model/owner_key.h"
#include "model/variant.h"

#include <QHash>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

class TBase;
class TBRAO;
class TListVars;
class TLargeMemoryStream;
class TXmlElement;
class TXmlPullReader;
class TXmlText;
struct TXmlRawValue;
struct TFont;

enum TFieldType : quint8 {
    ftInt32,     // qint32
    ftByte,      // quint8
    ftBool,      // bool
    ftString,    // QString
    ftLines,     // QStringList; in XML its text (every line + CR LF) in CDATA
    ftPoint,     // QPoint
    ftDouble,    // double
    ftDateTime,  // TDateTime (an OLE automation date)
    ftGuid,      // QUuid; in XML its registry form "{XXXXXXXX-...}"
    ftFont,      // TFont; in XML always the element "FONT"
    ftUserVars,  // TListVars: its lines (written back from the objects first)
    ftCustom,    // read and written by the entry's own functions only
    ftWord,      // quint16; as StoredAs of an ftInt32: stored as 16 bits
};

// How the field takes part in Assign and IsEqualTo.
enum TFieldFlag : quint16 {
    ffAssign = 0x01,      // copied by Assign
    ffEqual = 0x02,       // compared by IsEqualTo (texts after trimming)
    ffEqualExact = 0x04,  // compared by IsEqualTo, texts exactly
    ffCData = 0x08,       // an ftString written as CDATA instead of escaped text
    ffOlderOnly = 0x10,   // read from older files, never written
    ffOwnerKey = 0x20,    // a TOwnerKey: every write moves the owner-key counter
};

// How the field's script property behaves.
enum TScriptFlag : quint8 {
    sfReadWrite = 0,
    sfReadOnly = 1,   // no setter
    sfGuarded = 2,    // the setter fails with "Property je readonly" while the model is read-only
};

// The object a field lives in: a model object (TBase) or another automation
// object with a table of its own, such as the model document's header.
using TFieldAddr = void *(*)(TBRAO &object);

struct TFieldRef
{
    TFieldType Type;
    TFieldAddr Addr;
    bool OwnerKey = false;
};

template <class T> constexpr TFieldType FieldTypeOf();
template <> constexpr TFieldType FieldTypeOf<qint32>() { return ftInt32; }
template <> constexpr TFieldType FieldTypeOf<TOwnerKey>() { return ftInt32; }
template <> constexpr TFieldType FieldTypeOf<quint8>() { return ftByte; }
template <> constexpr TFieldType FieldTypeOf<quint16>() { return ftWord; }
template <> constexpr TFieldType FieldTypeOf<bool>() { return ftBool; }
template <> constexpr TFieldType FieldTypeOf<QString>() { return ftString; }
template <> constexpr TFieldType FieldTypeOf<QStringList>() { return ftLines; }
template <> constexpr TFieldType FieldTypeOf<QPoint>() { return ftPoint; }
template <> constexpr TFieldType FieldTypeOf<double>() { return ftDouble; }
template <> constexpr TFieldType FieldTypeOf<QUuid>() { return ftGuid; }
template <> constexpr TFieldType FieldTypeOf<TFont>() { return ftFont; }
template <> constexpr TFieldType FieldTypeOf<TListVars>() { return ftUserVars; }

template <class M> struct TMemberOf;
template <class C, class T> struct TMemberOf<T C::*>
{
    using Class = C;
    using Type = T;
};

// The field behind a data member, with its type taken from the member's
// declaration, so a table cannot describe a field as another type.  A date
// (TDateTime is a double) is marked with .AsDate().
template <auto Member> TFieldRef FieldOf()
{
    using M = TMemberOf<decltype(Member)>;
    if constexpr (std::is_same_v<typename M::Type, TOwnerKey>)
        return {ftInt32, [](TBRAO &o) -> void * { return (static_cast<typename M::Class &>(o).*Member).Raw(); }, true};
    else
        return {FieldTypeOf<typename M::Type>(),
                [](TBRAO &o) -> void * { return &(static_cast<typename M::Class &>(o).*Member); }};
}

struct TFieldDesc
{
    quint16 Tag = 0;           // binary tag; 0: the binary form does not carry it
    QString Xml;               // XML key; empty: the XML form does not carry it
    QStringList OldXml;        // older keys the XML reader also takes
    TFieldType Type = ftCustom;
    TFieldType BinType = ftCustom;  // binary primitive when it differs (ftCustom: as Type)
    TFieldAddr Addr = nullptr;
    QString ScriptMember;      // script property name; empty: none
    quint8 ScriptFlags = sfReadWrite;
    quint16 Flags = 0;
    // A whole number read as 0 from either form is taken as this value
    // (a zoom of 0 would draw nothing); 0: taken as it is.
    qint32 ZeroReadsAs = 0;
    // Both forms write the field only when this says so; null: always.
    bool (*WrittenWhen)(TBRAO &object) = nullptr;

    // Own readers and writers for ftCustom entries (or to replace the
    // generic one of a form).
    void (*WriteBinFn)(TBRAO &object, TLargeMemoryStream &stream) = nullptr;
    void (*ReadBinFn)(TBRAO &object, TLargeMemoryStream &stream) = nullptr;
    QString (*WriteXmlFn)(TBRAO &object) = nullptr;  // the whole element text
    void (*ReadXmlFn)(TBRAO &object, const TXmlElement &element) = nullptr;
    bool (*EqualFn)(TBRAO &a, TBRAO &b) = nullptr;
    void (*CopyFn)(TBRAO &target, TBRAO &source) = nullptr;

    // Builders, chained after Field(...).
    TFieldDesc &Old(std::initializer_list<const char *> names);
    TFieldDesc &Script(const char *name, quint8 flags = sfReadWrite);
    TFieldDesc &Assign() { Flags |= ffAssign; return *this; }
    TFieldDesc &Equal() { Flags |= ffEqual; return *this; }
    TFieldDesc &EqualExact() { Flags |= ffEqualExact; return *this; }
    TFieldDesc &CData() { Flags |= ffCData; return *this; }
    TFieldDesc &StoredAs(TFieldType binaryType) { BinType = binaryType; return *this; }
    TFieldDesc &AsDate() { Type = ftDateTime; return *this; }
    TFieldDesc &OlderOnly() { Flags |= ffOlderOnly; return *this; }
    TFieldDesc &ZeroAs(qint32 value) { ZeroReadsAs = value; return *this; }
    TFieldDesc &WrittenOnlyWhen(bool (*condition)(TBRAO &)) { WrittenWhen = condition; return *this; }
    // True when the object's writers put the field out now.
    bool IsWritten(TBRAO &object) const { return !WrittenWhen || WrittenWhen(object); }

    template <class T> T &Ref(TBRAO &o) const { return *static_cast<T *>(Addr(o)); }
};

// A field carried by the binary record (tag) and the XML element (key);
// pass 0 or nullptr for a form that does not carry it.
TFieldDesc Field(quint16 tag, const char *xml, TFieldRef ref);
// A field with its own functions for every form it takes part in.
TFieldDesc CustomField(quint16 tag, const char *xml);

// A script member that is not a plain field property.
using TMemberFn = void (*)(TBase &self, TVariant &result);

struct TMemberDesc
{
    QString Name;
    quint8 Kind = 0;  // TMemberKind
    std::vector<quint8> Types;
    bool Typed = true;
    TMemberFn Getter = nullptr;  // function: its handler
    TMemberFn Setter = nullptr;  // procedure: its handler
};

TMemberDesc FunctionMember(const char *name, std::initializer_list<quint8> types, TMemberFn handler);
TMemberDesc UntypedFunctionMember(const char *name, TMemberFn handler);
TMemberDesc ProcedureMember(const char *name, std::initializer_list<quint8> types, TMemberFn handler);
TMemberDesc PropertyMember(const char *name, quint8 type, TMemberFn getter, TMemberFn setter);
TMemberDesc ReadOnlyMember(const char *name, quint8 type, TMemberFn getter);

// A member of the class's type-library interface: over a field (by its XML
// key, or by its script name for fields without one) or with its own
// functions.
struct TTypeLibDesc
{
    int DispId = 0;
    QString Name;
    quint8 Type = BRST_EMPTY;
    QString FieldKey;        // the field it maps to (XML key)
    bool PutGuarded = false; // the put fails while the model is read-only
    bool ReadOnly = false;
    TVariant (*Get)(TBase &self) = nullptr;
    void (*Put)(TBase &self, const TVariant &value) = nullptr;
};

struct TLayoutIndex;

struct TClassLayout
{
    QString ClassName;
    const TClassLayout *Parent = nullptr;
    quint16 Kind = 0;      // binary kind code; 0: the class writes no own record
    QString XmlTag;        // XML element name; empty: none
    QString Interface;     // script interface name; empty: the class name
    std::vector<TFieldDesc> Fields;
    std::vector<quint16> BinaryOrder;
    QStringList XmlOrder;
    QStringList ScriptOrder;
    std::vector<TMemberDesc> Members;
    std::vector<TTypeLibDesc> TypeLib;

    // The layouts from the root down to this one.
    std::vector<const TClassLayout *> Chain() const;
    // True when this layout is other or descends from it.
    bool IsA(const TClassLayout &other) const;

    // Lookups over this layout and its ancestors, built on first use.  By
    // tag inline: a file asks once for every field of every object.
    const TFieldDesc *FieldByTag(quint16 tag) const
    {
        if (!Cache)
            BuildIndex();
        return tag < TagCount ? TagTable[tag] : nullptr;
    }
    const TFieldDesc *FieldByXml(const QString &key) const;  // also older keys
    const TFieldDesc *FieldByScript(const QString &name) const;

    // Fields in the order each form writes them (this layout only); an
    // entry read only from older files is in neither.  Made on first use.
    const std::vector<const TFieldDesc *> &BinaryFields() const;
    const std::vector<const TFieldDesc *> &XmlFields() const;
    // The same along the chain, the root's first: what an object writes.
    const std::vector<const TFieldDesc *> &ChainBinaryFields() const;
    const std::vector<const TFieldDesc *> &ChainXmlFields() const;

    // Checks the layout against itself: every order names an existing entry,
    // no tag or key is used twice along the chain.  Empty when sound,
    // otherwise what is wrong.
    QString Verify() const;

    // Built on first use; not part of the description.
    mutable std::shared_ptr<TLayoutIndex> Cache;
    mutable const TFieldDesc *const *TagTable = nullptr;  // Cache's tag table
    mutable size_t TagCount = 0;
    void BuildIndex() const;
};

// The class tables spell their keys and names as Latin-1 literals.
inline QString Key(const char *text) { return QString::fromLatin1(text); }

// The text without the control characters and blanks (up to U+0020) at both
// ends: how names and stored texts are trimmed for comparison.
QString TrimBlanks(const QString &text);
// A string list as one text: every line followed by CR LF.
QString LinesToText(const QStringList &lines);
// A text split into lines at CR LF, CR or LF; a final line break adds no line.
QStringList TextToLines(const QString &text);
// Lines read from a binary file as the XML form would give them: a line
// that holds a CR or LF (only a damaged file has one) is parted there,
// as TextToLines parts the one text the XML form keeps of them.  The lines
// of a list are then the same whichever form saved them.
void PartLineBreaks(QStringList &lines);
// The registry form of a GUID: 38 characters, upper case, in braces.
QString GuidToString(const QUuid &guid);
// Reads the registry form; false when the text is no GUID.
bool StringToGuid(const QString &text, QUuid &guid);

// The generic operations on one field of an object; TBase runs them over
// its tables.  Identity fields (ID, Name, GUID) are set through TBase's
// setters by the caller's guard, so the owning list stays in step.
void WriteFieldSst(const TFieldDesc &field, TBRAO &object, TLargeMemoryStream &stream);
void ReadFieldSst(const TFieldDesc &field, TBRAO &object, TLargeMemoryStream &stream);
// ReadFieldSst for a record being read, which no list holds yet.
void ReadUnlistedFieldSst(const TFieldDesc &field, TBase &object, TLargeMemoryStream &stream);
QString FieldXmlLine(const TFieldDesc &field, TBRAO &object);
// Appends FieldXmlLine to out, most fields without a line of their own.
void AppendFieldXml(const TFieldDesc &field, TBRAO &object, TXmlText &out);
void ReadFieldXml(const TFieldDesc &field, TBRAO &object, const TXmlElement &element);
// The same from the element the reader has just moved into, through its
// end tag.
void ReadFieldXmlPulled(const TFieldDesc &field, TBRAO &object, TXmlPullReader &reader);
// True when ReadFieldXmlPulled reads the field from its element's value
// alone (TXmlPullReader::ReadValue); ReadFieldValueXmlPulled then sets it
// from a value read before.
bool FieldReadsXmlValue(const TFieldDesc &field);
void ReadFieldValueXmlPulled(const TFieldDesc &field, TBRAO &object, TXmlPullReader &reader, const TXmlRawValue &value);
void CopyField(const TFieldDesc &field, TBRAO &target, TBRAO &source);
bool FieldsEqual(const TFieldDesc &field, TBRAO &a, TBRAO &b);
// The value type of the field's script property (BRST_*); BRST_EMPTY when
// the type has none.
quint8 FieldScriptType(const TFieldDesc &field);
TVariant GetFieldValue(const TFieldDesc &field, TBRAO &object);
// value is of FieldScriptType.  A byte field refuses a value outside 0..255
// (BRAO_Exception); so do the readers (EXmlParserError, EStreamError).
void SetFieldValue(const TFieldDesc &field, TBRAO &object, const TVariant &value);
// "Hodnota 300 položky ORDINAL je mimo rozsah 0..255": the error of a byte
// field given a value it cannot hold.
QString ByteRangeMessage(const TFieldDesc &field, qint64 value);

// Values a field cannot hold are refused, never cut to their low bits: a
// script setter raises BRAO_Exception "Hodnota %d je mimo rozsah %d..%d", an
// XML reader EXmlParserError naming the element.  Both return the value.
qint32 ScriptIntegerInRange(qint32 value, qint32 low, qint32 high);
qint32 XmlIntegerInRange(const TXmlElement &element, qint32 low, qint32 high);
