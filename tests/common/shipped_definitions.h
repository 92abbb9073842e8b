/*
 * Turns the definition file into plain structs that tests can compare field by field.
 * ReadShippedDefinitions loads and decodes the bytes, parses them, and walks the children of
 * SERVERS, handing each SERVER element to ReadServer, which in turn collects its types and text
 * object types. The results are copies held by value, so they do not depend on the parser once
 * reading is done. Absent child elements read as an empty string or 0 rather than as errors, so a
 * test cannot tell a missing element from an empty one by these fields.
 */
#pragma once
// A plain reading of the shipped definition file data/Brindle.TS2 for the
// tests of its content: the file is decoded as windows-1250 and parsed by
// the program's own XML reader, and the fields the tests look at are kept
// as plain values.

#include "model/XmlParser.h"
#include "model/codepage.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// One TYPE entry of a server's TYPELIST. The length and decimal limits are kept even when
// HasLength or HasDecimal is false.
struct TShippedType
{
    qint32 Id = 0;
    QString Name, PhName, TransformCode, TransformTo;
    bool HasLength = false, HasDecimal = false;
    qint32 MinLength = 0, MaxLength = 0, DefaultLength = 0;
    qint32 MinDecimal = 0, MaxDecimal = 0, DefaultDecimal = 0;
    qint32 ExportTo = 0;

    // The type as it stands in SQL: NAME, NAME(length) or NAME(length,decimals).
    QString Physical(qint32 length, qint32 decimals) const
    {
        // HasLength decides first: without it both numbers are ignored, even if HasDecimal is set.
        // With PhName NUMERIC, length 10 and decimals 2, the result is NUMERIC(10,2) when both
        // flags are set and NUMERIC(10) when only HasLength is.
        if (!HasLength)
            return PhName;
        return HasDecimal ? QStringLiteral("%1(%2,%3)").arg(PhName).arg(length).arg(decimals)
                          : QStringLiteral("%1(%2)").arg(PhName).arg(length);
    }
};

struct TShippedTextObjectType
{
    qint32 Number = 0;
    QString Name, DefaultName;
};

// One SERVER element. HasTemplates records only that a TEMPLATES element is present; its content
// is not read.
struct TShippedDefinition
{
    qint32 Id = 0;
    QString Name, Guid, Description;
    std::vector<TShippedType> Types;
    std::vector<TShippedTextObjectType> TextObjectTypes;
    qint32 DefaultTypeId = 0;
    qint32 MaxTableName = 0, MaxColumnName = 0, MaxIndexName = 0;
    QString DefaultChar, InvalidCharacters, DelimParser, DelimScript, DefaultForeignKeyName;
    QStringList Variables; // the variable lines as they stand
    QStringList Keywords;  // the keyword lines as they stand
    bool HasTemplates = false;

    // Returns the first match, or nullptr when no type has the id. The pointer leads into Types,
    // so it becomes invalid when that vector grows or the definition is destroyed.
    const TShippedType *TypeById(qint32 id) const
    {
        for (const TShippedType &t : Types)
            if (t.Id == id)
                return &t;
        return nullptr;
    }
};

struct TShippedDefinitions
{
    QString Version;
    std::vector<TShippedDefinition> Servers;
    bool HasSystemTemplates = false;

    // Like TypeById, this gives a pointer into the struct's own vector. Keep the
    // TShippedDefinitions object alive while using it; calling this on a temporary leaves a
    // dangling pointer.
    const TShippedDefinition *ById(qint32 id) const
    {
        for (const TShippedDefinition &d : Servers)
            if (d.Id == id)
                return &d;
        return nullptr;
    }
};

namespace shipped_detail {

inline QString Child(const TXmlElement &e, const char *name)
{
    const TXmlElement *c = e.FindChild(QString::fromLatin1(name));
    return c ? c->AsString() : QString();
}

// A missing element gives 0, which also makes the flags read through this function false by
// default.
inline qint32 Int(const TXmlElement &e, const char *name)
{
    const TXmlElement *c = e.FindChild(QString::fromLatin1(name));
    return c ? c->AsInteger() : 0;
}

inline QStringList Lines(const QString &text)
{
    QString t = text;
    // Line ends are unified first, so no carriage return stays at the end of a line. "A\r\n\r\nB"
    // becomes the two lines "A" and "B", the blank one being dropped.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(u'\n', Qt::SkipEmptyParts);
}

inline TShippedDefinition ReadServer(const TXmlElement &s)
{
    TShippedDefinition d;
    d.Id = Int(s, "ID");
    d.Name = Child(s, "NAME");
    d.Guid = Child(s, "GUID");
    d.Description = Child(s, "DESCRIPTION");
    d.DefaultTypeId = Int(s, "DEFAULTTYPEID");
    d.MaxTableName = Int(s, "MAXLENGTHTABLENAME");
    d.MaxColumnName = Int(s, "MAXLENGTHCOLNAME");
    d.MaxIndexName = Int(s, "MAXLENGTHINDEXNAME");
    d.DefaultChar = Child(s, "DEFAULTCHAR");
    d.InvalidCharacters = Child(s, "INVALIDCHARACTERS");
    d.DelimParser = Child(s, "DELIMCHARACTERSPARSER");
    d.DelimScript = Child(s, "DELIMCHARACTERSSCRIPT");
    d.DefaultForeignKeyName = Child(s, "DEFAULTFOREIGNKEYNAME");
    d.Variables = Lines(Child(s, "VARIABLES"));
    d.Keywords = Lines(Child(s, "KEYWORDS"));
    d.HasTemplates = s.FindChild(u"TEMPLATES") != nullptr;
    if (const TXmlElement *list = s.FindChild(u"TYPELIST")) {
        for (const auto &c : list->Children) {
            // The children may include nodes that are not elements, as well as elements of other
            // names; both are passed over.
            if (c->Kind != TXmlElement::xkElement || c->Name != u"TYPE")
                continue;
            TShippedType t;
            t.Id = Int(*c, "ID");
            t.Name = Child(*c, "NAME");
            t.PhName = Child(*c, "PHNAME");
            // The flags are stored as numbers, and any non-zero value counts as set.
            t.HasLength = Int(*c, "LLENGTH") != 0;
            t.HasDecimal = Int(*c, "LDECIMAL") != 0;
            t.MinLength = Int(*c, "MINLENGTH");
            t.MaxLength = Int(*c, "MAXLENGTH");
            t.DefaultLength = Int(*c, "DEFAULTLENGTH");
            t.MinDecimal = Int(*c, "MINDECIMAL");
            t.MaxDecimal = Int(*c, "MAXDECIMAL");
            t.DefaultDecimal = Int(*c, "DEFAULTDECIMAL");
            t.TransformCode = Child(*c, "TRANSFORMCODE");
            t.TransformTo = Child(*c, "TRANSFORMTO");
            t.ExportTo = Int(*c, "EXPORTTO");
            d.Types.push_back(t);
        }
    }
    if (const TXmlElement *list = s.FindChild(u"TEXTOBJECTTYPES")) {
        for (const auto &c : list->Children) {
            if (c->Kind != TXmlElement::xkElement || c->Name != u"TEXTOBJECTTYPE")
                continue;
            // The number sits in a child that has the same name as its enclosing element. The
            // braces fill the struct by position, so their order must follow Number, Name,
            // DefaultName.
            d.TextObjectTypes.push_back({Int(*c, "TEXTOBJECTTYPE"), Child(*c, "NAME"), Child(*c, "DEFAULTNAME")});
        }
    }
    return d;
}

} // namespace shipped_detail

// The raw bytes of a shipped file; std::runtime_error when it cannot be read.
inline QByteArray ReadShippedFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// Reads a definition file; the XML reader's exception when it does not
// parse, std::runtime_error when it has no SERVERS element.
inline TShippedDefinitions ReadShippedDefinitions(const QString &path)
{
    TXmlParser parser;
    // The parser gets text that is already decoded, so the conversion from windows-1250 has to
    // happen before Parse.
    parser.Data = DecodeCp1250(ReadShippedFile(path));
    parser.Parse();
    const TXmlElement *servers = parser.Root()->FindChild(u"SERVERS");
    if (!servers)
        throw std::runtime_error("no SERVERS element in " + path.toStdString());
    TShippedDefinitions result;
    result.Version = shipped_detail::Child(*servers, "VERSION");
    // SERVER elements keep their file order in Servers. A SYSTEM element adds no server and only
    // sets the flag; elements with other names, such as VERSION read above, are skipped.
    for (const auto &c : servers->Children) {
        if (c->Kind != TXmlElement::xkElement)
            continue;
        if (c->Name == u"SERVER")
            result.Servers.push_back(shipped_detail::ReadServer(*c));
        else if (c->Name == u"SYSTEM")
            result.HasSystemTemplates = c->FindChild(u"TEMPLATES") != nullptr;
    }
    return result;
}

// BRINDLE_SHIPPED_DATA must be defined by the build as a quoted string without a trailing slash,
// because the compiler joins it to the file name as adjacent literals.
inline QString ShippedDefinitionsPath() { return QStringLiteral(BRINDLE_SHIPPED_DATA "/Brindle.TS2"); }
