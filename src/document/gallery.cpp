/*
 * Holds gallery items, each a few descriptive fields around a Content part, and moves them to and
 * from an XML file. SaveToFile builds the whole text in memory before writing it; LoadFromFile
 * parses into a separate list and replaces the gallery only when everything was read.
 * CreateGalleryItem, Add and loading share m_nextId, the highest ID handed out or seen, so a
 * created item gets an unused one. Changed is set by Add and cleared by a successful save, while
 * after a load it tells whether a repair was made.
 */
#include "document/gallery.h"

#include "model/codepage.h"
#include "model/datetime.h"
#include "model/errors.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/filetools.h"

#include <QFile>
#include <QStringConverter>

void TGalerPolozka::WriteXml(QStringList &lines) const
{
    lines << QStringLiteral("<GALERITEM>");
    lines << FormatXmlElementEscaped(u"NAME", Name);
    lines << FormatXmlInteger(u"ID", ID);
    lines << FormatXmlElement(u"GUID", GUID.toString(QUuid::WithBraces).toUpper());
    lines << FormatXmlElementEscaped(u"AUTHOR", Author);
    lines << QStringLiteral("<DESCRIPTION>") + FormatXmlCData(Description.join(QLatin1Char('\n'))) +
                 QStringLiteral("</DESCRIPTION>");
    lines << FormatXmlDateTime(u"CREATED", QDateTimeToDateTime(Created));
    Content.WriteXml(lines);
    lines << QStringLiteral("</GALERITEM>");
}

void TGalerPolozka::ReadXml(const TXmlElement &element)
{
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (child->Name == u"NAME")
            Name = child->AsString();
        else if (child->Name == u"ID")
            ID = child->AsInteger();
        else if (child->Name == u"GUID")
            GUID = QUuid(child->AsString());
        else if (child->Name == u"AUTHOR")
            Author = child->AsString();
        else if (child->Name == u"DESCRIPTION" || child->Name == u"DESCR") {
            // Splitting an empty text would give a list of one empty line, so an empty description
            // is kept as an empty list.
            const QString text = child->AsString();
            Description = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        } else if (child->Name == u"CREATED")
            Created = DateTimeToQDateTime(ReadXmlDateTime(*child));
    }
    // Content writes its elements straight into GALERITEM, beside the item's own fields, so it is
    // handed the same element.
    Content.ReadXml(element);
}

std::unique_ptr<TGalerPolozka> TGalerie::CreateGalleryItem()
{
    auto item = std::make_unique<TGalerPolozka>();
    // The ID is taken at once, though the item joins Items only through Add; an item that is
    // dropped leaves a gap.
    item->ID = ++m_nextId;
    return item;
}

void TGalerie::Add(std::unique_ptr<TGalerPolozka> item)
{
    // An item may bring its own ID: with the counter at 3 and an ID of 7, the next created item
    // gets 8.
    m_nextId = std::max(m_nextId, item->ID);
    Items.push_back(std::move(item));
    Changed = true;
}

// Numbering restarts at 1, while Changed keeps its value; LoadFromFile sets it after refilling the
// list.
void TGalerie::Clear()
{
    Items.clear();
    m_nextId = 0;
}

bool TGalerie::SaveToFile(const QString &fileName, QString *error)
{
    QStringList lines;
    lines << QStringLiteral("<GALLERY>");
    lines << FormatXmlElementEscaped(u"PROGRAMVERSION", ProgramVersion);
    for (const auto &item : Items)
        item->WriteXml(lines);
    lines << QStringLiteral("</GALLERY>");
    QString cause;
    // When writing fails, Changed keeps its value, so unsaved edits still count as unsaved.
    if (!SaveWholeFile(fileName, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(), &cause)) {
        if (error)
            *error = QStringLiteral("Galerii nelze uložit do souboru \"%1\": %2").arg(fileName, cause);
        return false;
    }
    Changed = false;
    return true;
}

void TGalerie::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(fileName, file.errorString()));
    TXmlParser parser;
    // This program writes UTF-8; files of older versions are windows-1250.
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString is what runs the decoder, so hasError can be asked only after this
    // line.
    const QString text = utf8.decode(bytes);
    parser.Data = utf8.hasError() ? DecodeCp1250(bytes.constData(), bytes.size()) : text;
    try {
        parser.Parse();
    } catch (const EBrindleError &e) {
        throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, e.message()));
    }
    const TXmlElement *gallery = parser.Root() ? parser.Root()->FindChild(u"GALLERY") : nullptr;
    if (!gallery)
        throw EFileError(QStringLiteral("Soubor \"%1\" není galerie.").arg(fileName));
    // Everything is read aside first, so a damaged item loses nothing.
    std::vector<std::unique_ptr<TGalerPolozka>> read;
    QString version;
    try {
        for (const auto &child : gallery->Children) {
            if (child->Kind != TXmlElement::xkElement)
                continue;
            if (child->Name == u"PROGRAMVERSION") {
                version = child->AsString();
            } else if (child->Name == u"GALERITEM") {
                auto item = std::make_unique<TGalerPolozka>();
                item->ReadXml(*child);
                read.push_back(std::move(item));
            }
        }
    } catch (const EBrindleError &e) {
        throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, e.message()));
    }
    Clear();
    ProgramVersion = version;
    bool repaired = false;
    for (auto &item : read) {
        // The call stands left of the || so that it runs for every item, even after an earlier one
        // was repaired.
        repaired = item->Content.RemoveDuplicateAlterKeyItems() || repaired;
        m_nextId = std::max(m_nextId, item->ID);
        Items.push_back(std::move(item));
    }
    Changed = repaired;
}
