/*
 * Defines how templates, packages, user editors and named texts are stored, copied and shown to
 * scripts, and keeps the variables of a script's run. Each model class returns one static layout,
 * built on first use, that pairs fields with tags, XML names and script names for the base class
 * to work from. Where a plain entry is not enough, it holds function pointers into TTemplateCodec,
 * which handle the package GUID and the values that are copied but not stored. The list classes at
 * the end create the items and pick them out of the XML.
 */
#include "struct_templates.h"

#include "model/XmlParser.h"
#include "model/lists_typed.h"
#include "model/streamy.h"
#include "model/tools.h"

#include <QDateTime>

// The binary records of templates and user editors have no tag for
// PACKAGEGUID, and a reader that meets a tag it does not know ends the load,
// so a new tag would make the file unreadable to every earlier reader.  The
// package therefore travels in a text tag the record already has, written
// twice: first the package GUID in registry form, then the real value.  An
// earlier reader keeps the later value, as it always does with a repeated
// tag, and so reads the record exactly as before; this reader takes the
// first of two values as the package.  A record without a package is
// written exactly as before.
struct TTemplateCodec
{
    // The tag of the first string must already be in the stream when this is called, since a value
    // without a package is written with no tag here. With a package and tag 1014 the record reads:
    // 1014 (from the caller), GUID text, 1014, value.
    static void WriteCarried(TLargeMemoryStream &s, quint16 tag, const QUuid &package, const QString &value)
    {
        if (!package.isNull()) {
            WriteStreamString(s, GuidToString(package));
            WriteStreamWord(s, tag);
        }
        WriteStreamString(s, value);
    }

    // The value of the carrying tag: when one came before in this record,
    // that one held the package.
    static void ReadCarried(TLargeMemoryStream &s, bool &seen, QString &field, QUuid &package)
    {
        // Read before the flag is looked at, so that the stream moves past the value in either
        // case.
        const QString text = ReadStreamString(s);
        // At the second value, field still holds the text of the first, so it has to be parsed
        // before it is overwritten below. A first text that is not a GUID leaves package as it
        // was, and the later value still wins.
        if (seen) {
            QUuid g;
            if (StringToGuid(field, g))
                package = g;
        }
        seen = true;
        field = text;
    }

    // Unchecked cast: a function using it may stand only in the layout of TTemplate. The same
    // holds for U and TUserEdit.
    static TTemplate &T(TBRAO &b) { return static_cast<TTemplate &>(b); }
    static TUserEdit &U(TBRAO &b) { return static_cast<TUserEdit &>(b); }

    // A blank locale code means language-independent.
    static QString LanguageOrAny(const QString &code) { return IsBlank(code) ? QStringLiteral("---") : code; }

    // The tag passed here must equal the tag of the field entry in the layout, because it is
    // written in front of the second value.
    static void WriteLanguageWin(TBRAO &b, TLargeMemoryStream &s)
    {
        WriteCarried(s, 1014, T(b).PackageGuid, T(b).LanguageWin);
    }
    static void ReadLanguageWin(TBRAO &b, TLargeMemoryStream &s)
    {
        // The locale code is put right after each of the two reads. That does not disturb the
        // package: a GUID text is not blank, so it stays in LanguageWin unchanged until the second
        // read parses it. A record holding one blank value ends as "---" with no package.
        ReadCarried(s, T(b).m_languageWinRead, T(b).LanguageWin, T(b).PackageGuid);
        T(b).LanguageWin = LanguageOrAny(T(b).LanguageWin);
    }
    // XML has an element of its own for PACKAGEGUID, so nothing is carried here and a blank code
    // is the one special case.
    static void ReadLanguageWinXml(TBRAO &b, const TXmlElement &e) { T(b).LanguageWin = LanguageOrAny(e.AsString()); }

    static void WriteEditCaption(TBRAO &b, TLargeMemoryStream &s)
    {
        WriteCarried(s, 1002, U(b).PackageGuid, U(b).Caption);
    }
    // Unlike the locale code, an empty caption is kept as it is.
    static void ReadEditCaption(TBRAO &b, TLargeMemoryStream &s)
    {
        ReadCarried(s, U(b).m_captionRead, U(b).Caption, U(b).PackageGuid);
    }

    // The first argument is the target and the second the source, in both copy functions.
    static void CopyEditorPositions(TBRAO &t, TBRAO &s) { T(t).EditorPositions = T(s).EditorPositions; }
    static void CopyOrigin(TBRAO &t, TBRAO &s) { T(t).Origin = T(s).Origin; }
    // Keeps the IMPORTEDFROM element out of the XML of templates that were not imported.
    static bool HasImportSource(TBRAO &b) { return !T(b).ImportedFrom.isEmpty(); }
    static bool IsImportedPackage(TBRAO &b) { return static_cast<TPackage &>(b).Imported; }
};

namespace {

// Takes the descriptor by value and swaps both binary functions together, keeping its tag, name
// and flags. Replacing just one would break the pair: a plain reader would drop the package, and a
// plain writer would lose it.
TFieldDesc WithBinary(TFieldDesc d, void (*write)(TBRAO &, TLargeMemoryStream &),
                      void (*read)(TBRAO &, TLargeMemoryStream &))
{
    d.WriteBinFn = write;
    d.ReadBinFn = read;
    return d;
}

} // namespace

// ---------------------------------------------------------------- template

TTemplate::TTemplate(IModelOwner *model) : TBase2(model)
{
    // One clock reading feeds both fields, so a new template has equal times; two readings could
    // differ by a few milliseconds.
    Created = Modified = QDateTimeToDateTime(QDateTime::currentDateTime());
}

const TClassLayout &TTemplate::StaticLayout()
{
    // Built in a lambda because some descriptors need function pointers set after they are made,
    // before they go into the table. The static makes this happen once, and the returned reference
    // stays valid for the rest of the run.
    static const TClassLayout layout = [] {
        TFieldDesc languageWin = WithBinary(Field(1014, "LANGUAGEWIN", FieldOf<&TTemplate::LanguageWin>()).Assign(),
                                            TTemplateCodec::WriteLanguageWin, TTemplateCodec::ReadLanguageWin);
        // Replaces the XML reader alone; the XML is still written by the field's ordinary
        // function.
        languageWin.ReadXmlFn = TTemplateCodec::ReadLanguageWinXml;
        // With tag 0 and no name the entry has no place in the binary record or the XML. It is in
        // the table so that copying a template runs its CopyFn.
        TFieldDesc positions = CustomField(0, nullptr).Assign();
        positions.CopyFn = TTemplateCodec::CopyEditorPositions;
        TFieldDesc origin = CustomField(0, nullptr).Assign();
        origin.CopyFn = TTemplateCodec::CopyOrigin;
        // A new stored field needs its entry in Fields and also its place in the order lists:
        // BinaryOrder names the 16 non-zero tags, XmlOrder the 18 named fields. The order differs
        // between them on purpose of format, for example IDPARENT (1003) leads the binary record
        // but comes fifth in XML. Of the script properties, Source and Enabled are the two without
        // sfReadOnly.
        return TClassLayout{
            .ClassName = QStringLiteral("TTemplate"),
            .Parent = &TBase::StaticLayout(),
            .Kind = 120,
            .XmlTag = QStringLiteral("TEMPLATE"),
            .Interface = QStringLiteral("ITemplate"),
            .Fields = {
                // In the binary record the package rides on LANGUAGEWIN.
                Field(0, "PACKAGEGUID", FieldOf<&TTemplate::PackageGuid>()).Assign(),
                Field(1015, "CAPTION", FieldOf<&TTemplate::Caption>()).Assign(),
                Field(1000, "VALUE", FieldOf<&TTemplate::Value>()).Script("Source").Assign(),
                Field(1001, "ENABLED", FieldOf<&TTemplate::Enabled>()).Script("Enabled").Assign(),
                Field(1002, "LEVEL", FieldOf<&TTemplate::Level>()).Script("Level", sfReadOnly).Assign(),
                Field(1006, "LANGUAGE", FieldOf<&TTemplate::Language>()).Script("ScriptLanguage", sfReadOnly).Assign(),
                languageWin,
                Field(1005, "CATEGORY", FieldOf<&TTemplate::Category>()).Script("Category", sfReadOnly).Assign(),
                Field(1003, "IDPARENT", FieldOf<&TTemplate::IdParent>()).Script("EntityId", sfReadOnly).Assign(),
                Field(1007, "MAINSCRIPT", FieldOf<&TTemplate::MainScript>()).Script("MainScript", sfReadOnly).Assign(),
                Field(1016, "EVENTSCRIPTTYPE", FieldOf<&TTemplate::EventScriptType>()).StoredAs(ftInt32).Assign(),
                Field(1008, "DESCRIPTION", FieldOf<&TTemplate::Description>())
                    .CData()
                    .Script("Description", sfReadOnly)
                    .Assign(),
                Field(1009, "AUTHOR", FieldOf<&TTemplate::Author>()).Script("Author", sfReadOnly).Assign(),
                Field(1010, "COMPANY", FieldOf<&TTemplate::Company>()).Script("Company", sfReadOnly).Assign(),
                Field(1011, "VERSION", FieldOf<&TTemplate::Version>()).Script("Version", sfReadOnly).Assign(),
                Field(1012, "CREATED", FieldOf<&TTemplate::Created>()).AsDate().Script("Created", sfReadOnly).Assign(),
                Field(1013, "MODIFIED", FieldOf<&TTemplate::Modified>()).AsDate().Script("Modified", sfReadOnly).Assign(),
                positions,
                origin,
                Field(0, "IMPORTEDFROM", FieldOf<&TTemplate::ImportedFrom>())
                    .WrittenOnlyWhen(TTemplateCodec::HasImportSource)
                    .Assign(),
            },
            .BinaryOrder = {1003, 1015, 1000, 1001, 1002, 1006, 1005, 1007, 1016, 1008, 1009, 1010, 1011, 1012,
                            1013, 1014},
            .XmlOrder = {QStringLiteral("CAPTION"), QStringLiteral("PACKAGEGUID"), QStringLiteral("ENABLED"),
                         QStringLiteral("LEVEL"), QStringLiteral("IDPARENT"), QStringLiteral("VALUE"),
                         QStringLiteral("LANGUAGE"), QStringLiteral("LANGUAGEWIN"), QStringLiteral("CATEGORY"),
                         QStringLiteral("MAINSCRIPT"), QStringLiteral("EVENTSCRIPTTYPE"), QStringLiteral("DESCRIPTION"),
                         QStringLiteral("AUTHOR"), QStringLiteral("COMPANY"), QStringLiteral("VERSION"),
                         QStringLiteral("CREATED"), QStringLiteral("MODIFIED"), QStringLiteral("IMPORTEDFROM")},
            .ScriptOrder = {QStringLiteral("Source"), QStringLiteral("Enabled"), QStringLiteral("Level"),
                            QStringLiteral("ScriptLanguage"), QStringLiteral("Category"), QStringLiteral("EntityId"),
                            QStringLiteral("MainScript"), QStringLiteral("Description"), QStringLiteral("Author"),
                            QStringLiteral("Company"), QStringLiteral("Version"), QStringLiteral("Created"),
                            QStringLiteral("Modified")},
        };
    }();
    return layout;
}

// The layout has no entry for 1004, so it must be caught before the base sees it. Exactly one byte
// is taken, or the next tag would be read from the wrong place. The value lands in the same
// Language field that 1006 fills.
void TTemplate::ReadSstField(TLargeMemoryStream &stream, quint16 tag)
{
    if (tag == 1004) {
        Language = ReadStreamByte(stream);
        return;
    }
    TBase2::ReadSstField(stream, tag);
}

// The base part comes first and the text lines follow; ReadBinaryLegacy must keep this order, as
// the record has no tags to find its way by.
void TTemplate::WriteBinaryLegacy(TLargeMemoryStream &stream) const
{
    TBase2::WriteBinaryLegacy(stream);
    WriteStreamStrings(stream, Value);
}

// Level, Language and the other fields are not in this record and keep the values they had from
// construction. PartLineBreaks works on the finished list, so it has to follow the read.
void TTemplate::ReadBinaryLegacy(TLargeMemoryStream &stream)
{
    TBase2::ReadBinaryLegacy(stream);
    ReadStreamStrings(stream, Value);
    PartLineBreaks(Value);
}

// ----------------------------------------------------------------- package

const TClassLayout &TPackage::StaticLayout()
{
    // Each tag is 0 and there is no binary order, so a package has an XML form but no fields in a
    // binary record. IMPORTED is left out of the XML while it is false, which is also its default
    // on reading.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TPackage"),
        .Parent = &TBase::StaticLayout(),
        .XmlTag = QStringLiteral("PACKAGE"),
        .Fields = {
            Field(0, "ENABLED", FieldOf<&TPackage::Enabled>()).Assign(),
            Field(0, "COMPANY", FieldOf<&TPackage::Company>()).Assign(),
            Field(0, "AUTHOR", FieldOf<&TPackage::Author>()).Assign(),
            Field(0, "VERSION", FieldOf<&TPackage::Version>()).Assign(),
            Field(0, "FILENAME", FieldOf<&TPackage::FileName>()).Assign(),
            Field(0, "DESCRIPTION", FieldOf<&TPackage::Description>()).CData().Assign(),
            Field(0, "DATABASEID", FieldOf<&TPackage::DatabaseId>()).Assign(),
            Field(0, "IMPORTED", FieldOf<&TPackage::Imported>())
                .WrittenOnlyWhen(TTemplateCodec::IsImportedPackage)
                .Assign(),
        },
        .XmlOrder = {QStringLiteral("DATABASEID"), QStringLiteral("ENABLED"), QStringLiteral("AUTHOR"),
                     QStringLiteral("COMPANY"), QStringLiteral("VERSION"), QStringLiteral("FILENAME"),
                     QStringLiteral("DESCRIPTION"), QStringLiteral("IMPORTED")},
    };
    return layout;
}

// ------------------------------------------------------------- user editor

const TClassLayout &TUserEdit::StaticLayout()
{
    // No XmlTag is given, as WriteXmlFields puts the element lines around the fields itself. Type
    // and Level are single bytes in memory but stored as 32-bit integers, so changing StoredAs
    // would change the record. Owner has neither tag nor name and is therefore copied without
    // being stored.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TUserEdit"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 125,
        .Interface = QStringLiteral("IUserEditor"),
        .Fields = {
            // In the binary record the package rides on CAPTION.
            Field(0, "PACKAGEGUID", FieldOf<&TUserEdit::PackageGuid>()).Assign(),
            Field(1000, "TYPE", FieldOf<&TUserEdit::Type>()).StoredAs(ftInt32).Script("Type", sfReadOnly).Assign(),
            Field(1001, "LEVEL", FieldOf<&TUserEdit::Level>())
                .StoredAs(ftInt32)
                .Script("Availability", sfReadOnly)
                .Assign(),
            WithBinary(Field(1002, "CAPTION", FieldOf<&TUserEdit::Caption>()).Script("Caption", sfReadOnly).Assign(),
                       TTemplateCodec::WriteEditCaption, TTemplateCodec::ReadEditCaption),
            Field(1003, "LENGTH", FieldOf<&TUserEdit::Length>()).Assign(),
            Field(1004, "DEFAULT", FieldOf<&TUserEdit::Default>()).Assign(),
            Field(1007, "ITEMS", FieldOf<&TUserEdit::Items>()).Assign(),
            Field(1006, "ENABLED", FieldOf<&TUserEdit::Enabled>()).Script("Enabled", sfReadOnly).Assign(),
            // The base's order value is the editor's position (the base copies it).
            Field(1005, "ORD", FieldOf<&TBase::Ord>()),
            Field(0, nullptr, FieldOf<&TUserEdit::Owner>()).Assign(),
        },
        .BinaryOrder = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007},
        .XmlOrder = {QStringLiteral("CAPTION"), QStringLiteral("PACKAGEGUID"), QStringLiteral("TYPE"),
                     QStringLiteral("LEVEL"), QStringLiteral("DEFAULT"), QStringLiteral("ORD"),
                     QStringLiteral("LENGTH"), QStringLiteral("ENABLED"), QStringLiteral("ITEMS")},
        .ScriptOrder = {QStringLiteral("Caption"), QStringLiteral("Type"), QStringLiteral("Enabled"),
                        QStringLiteral("Availability")},
    };
    return layout;
}

// " 1 " is true and " 0 " is false. The test compares text, not numbers or words, so "00" and
// "false" both count as true.
bool TUserEdit::IsDefaultTrue() const
{
    const QString d = TrimBlanks(Default);
    return !d.isEmpty() && d != QLatin1String("0");
}

// The element name written here must match the one TList_UserEdit::ReadXmlItems looks for, or
// saved editors would be skipped on load.
void TUserEdit::WriteXmlFields(QStringList &lines)
{
    lines << QStringLiteral("<USEREDIT>");
    TBase2::WriteXmlFields(lines);
    lines << QStringLiteral("</USEREDIT>");
}

// ------------------------------------------------ named defaults and checks

namespace {

// Returns a new vector on each call, so the two layouts below own separate copies. The members
// belong to the common base TNamedDict, which is why one set of entries serves both classes; a
// changed tag or name here changes both formats.
std::vector<TFieldDesc> NamedDictFields()
{
    return {
        Field(1000, "TEXT1", FieldOf<&TNamedDict::Text1>()).Assign().Equal(),
        Field(1001, "TEXT2", FieldOf<&TNamedDict::Text2>()).Assign().Equal(),
        Field(1002, "TEXT3", FieldOf<&TNamedDict::Text3>()).Assign().Equal(),
    };
}

} // namespace

// The older models kept these in the binary form only; they have an
// element so that the XML form can carry what dictionary types point to.
const TClassLayout &TDefaultDict::StaticLayout()
{
    // Differs from the layout of TCheckDict in class name, kind and XML tag alone, and these are
    // what tell the two apart in a file.
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TDefaultDict"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 122,
        .XmlTag = QStringLiteral("DEFAULTDICT"),
        .Fields = NamedDictFields(),
    };
    return layout;
}

const TClassLayout &TCheckDict::StaticLayout()
{
    static const TClassLayout layout{
        .ClassName = QStringLiteral("TCheckDict"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 123,
        .XmlTag = QStringLiteral("CHECKDICT"),
        .Fields = NamedDictFields(),
    };
    return layout;
}

// ------------------------------------------------------ template variables

TTemplateVariable *TTemplateVariableList::AddVariable(const QString &name, const QString &caption, quint8 type)
{
    // Names are not checked for duplicates: a second variable of the same name is added too, but
    // FindByName keeps returning the first. Value stays at its default for the caller to fill.
    auto v = std::make_unique<TTemplateVariable>();
    v->Name = name;
    v->Caption = caption;
    v->Type = type;
    // The list owns the variable through a unique_ptr, so the returned pointer stays valid while
    // the vector grows, until Clear or the end of the list. After the move v is null, hence the
    // pointer is taken from the stored element.
    m_items.push_back(std::move(v));
    return m_items.back().get();
}

int TTemplateVariableList::IndexOfName(const QString &name) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (SameTextTrimmed(m_items[i]->Name, name))
            return int(i);
    return -1;
}

// A missing name gives index -1, which Item turns into a null pointer, so callers must test the
// result.
TTemplateVariable *TTemplateVariableList::FindByName(const QString &name) const { return Item(IndexOfName(name)); }

TTemplateVariable *TTemplateVariableList::Item(int index) const
{
    // The range is tested while the index is still signed; a negative one cast to size_t would
    // become a huge position.
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

// ------------------------------------------------------------------- lists

TBase *TList_DefaultDict::NewItem(IModelOwner *model) const { return new TDefaultDict(model); }
// Must name the same class that NewItem creates, or the list would answer for items it does not
// hold. The other lists follow the same rule.
bool TList_DefaultDict::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TDefaultDict>(); }

TBase *TList_CheckDict::NewItem(IModelOwner *model) const { return new TCheckDict(model); }
bool TList_CheckDict::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TCheckDict>(); }

// Creates the object without adding it to the list, so the caller takes it over.
TBase *TList_UserEdit::NewItem(IModelOwner *model) const { return new TUserEdit(model); }
bool TList_UserEdit::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TUserEdit>(); }

// Walks the whole list on each call. Marks are not stored, so a freshly read list gives 0.
int TList_UserEdit::CountMarked() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (Item(i)->ExportMark)
            ++n;
    return n;
}

// Items go out in list order, each bringing its own USEREDIT lines through the virtual
// WriteXmlFields.
void TList_UserEdit::WriteXmlItems(QStringList &lines)
{
    for (int i = 0; i < Count(); ++i)
        GetBase(i)->WriteXmlFields(lines);
}

// Adds to what the list already holds; nothing is cleared first.
void TList_UserEdit::ReadXmlItems(const TXmlElement &element)
{
    for (const auto &child : element.Children) {
        // Tested before AddNew, so that text between elements or an unknown element leaves no
        // empty editor behind. The name is compared with letter case.
        if (child->Kind != TXmlElement::xkElement || child->Name != QLatin1String("USEREDIT"))
            continue;
        AddNew()->ReadXmlFields(*child);
    }
}

TBase *TList_Packages::NewItem(IModelOwner *model) const { return new TPackage(model); }
bool TList_Packages::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TPackage>(); }

void TList_Packages::ReadXmlItems(const TXmlElement &element)
{
    for (const auto &child : element.Children) {
        // "PACKAGE" is the XmlTag of TPackage's layout; the two have to stay the same for packages
        // to be read back.
        if (child->Kind != TXmlElement::xkElement || child->Name != QLatin1String("PACKAGE"))
            continue;
        AddNew()->ReadXmlFields(*child);
    }
}
