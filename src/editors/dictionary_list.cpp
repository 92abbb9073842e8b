/*
 * Keeps a working list of dictionary types that is edited, checked for duplicates, written to a
 * file or extended from one, and handed to the model only when the dialog is accepted. Deleted
 * types that attributes still use are set aside in a second list, and both lists go to the model
 * in one commit. Loading runs in two stages: the file is decoded, parsed and its definition found
 * first, and only then are types made unique, converted and appended, so an error in the first
 * stage leaves the working list as it was.
 */
#include "editors/dictionary_list.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "editors/edit_session.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/filetools.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

// Each type is created by the model's own list and filled by Assign, then owned by this session,
// so edits do not touch the model's objects.
TDictListSession::TDictListSession(TModel &model, bool restricted, qint32 selectId)
    : m_model(model), m_restricted(restricted), m_selectId(selectId)
{
    m_types.reserve(model.DictTypes.Count());
    for (const TDictType *d : model.DictTypes) {
        std::unique_ptr<TDictType> copy(static_cast<TDictType *>(model.DictTypes.NewItem(&model)));
        copy->Assign(*d);
        m_types.push_back(std::move(copy));
    }
}

TDictListSession::~TDictListSession() = default;

// The pointer belongs to the working list. It survives additions, since the vector holds pointers
// to the types, but not the deletion of an unused type, which destroys the object.
TDictType *TDictListSession::FindById(qint32 id) const
{
    for (const auto &t : m_types)
        if (t->ID() == id)
            return t.get();
    return nullptr;
}

void TDictListSession::AddToList(std::unique_ptr<TDictType> type)
{
    if (type)
        m_types.push_back(std::move(type));
}

// The rows carry plain pointers into the working list and copied texts, so they have to be fetched
// again after a type is edited or deleted.
std::vector<TDictListRow> TDictListSession::Rows() const
{
    std::vector<TDictListRow> rows;
    rows.reserve(m_types.size());
    for (const auto &t : m_types) {
        TDictListRow row;
        row.Type = t.get();
        row.Name = t->Name();
        row.PhysicalName = t->DICTNAME;
        if (const TDataType *dt = m_model.FindDataType(t->DATATYPEID)) {
            row.DataType = dt->FormatPhysicalType(t->LENGTH, t->DECIMAL);
        } else {
            row.UnknownDataType = true;
            row.DataType = QStringLiteral("Neznámý datový typ (ID %1)").arg(t->DATATYPEID);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QString TDictListSession::DeleteWarning(const QString &typeName)
{
    return QStringLiteral("Slovnikova položka ") + typeName + QStringLiteral(" se používá\r") +
           QStringLiteral("Mám převést atributy, které tuto položku používají,\r") + QStringLiteral("do standardní formy ?\r") +
           QStringLiteral("Tato změna je nevratná !!");
}

// Use is looked up in the model's attributes, not in the working list. A type no attribute uses
// goes without a question, and a refused question leaves both lists and Modified unchanged.
bool TDictListSession::Delete(qint32 dictTypeId)
{
    if (m_restricted)
        return false;
    auto it = std::find_if(m_types.begin(), m_types.end(), [dictTypeId](const auto &t) { return t->ID() == dictTypeId; });
    if (it == m_types.end())
        return false;
    if (m_model.Attributes.LastIndexOfDictType(dictTypeId) >= 0) {
        if (userPrompt().ask(DeleteWarning((*it)->Name()), IUserPrompt::YesNo, IUserPrompt::Warning) !=
            IUserPrompt::Yes)
            return false;
        // The attributes are converted at OK, as the type last stood here.
        m_expand.push_back(std::move(*it));
    }
    // For a used type the pointer here is already empty, as the object has moved to m_expand; for
    // an unused one this destroys the type.
    m_types.erase(it);
    Modified = true;
    return true;
}

// Names and physical names are compared in separate sets, so one type's name may equal another's
// physical name. Two blank physical names count as duplicates.
bool TDictListSession::HasDuplicates() const
{
    QSet<QString> names, physical;
    for (const auto &t : m_types) {
        const QString name = t->Name().trimmed().toLower();
        const QString phys = t->DICTNAME.trimmed().toLower();
        if (names.contains(name) || physical.contains(phys))
            return true;
        names.insert(name);
        physical.insert(phys);
    }
    return false;
}

// The duplicate check comes before the commit, so a refusal leaves the model untouched and the
// dialog can go on with the same list.
bool TDictListSession::Accept()
{
    if (HasDuplicates()) {
        ShowErrorMessage(QStringLiteral("Ve slovníku jsou duplicitní názvy"));
        return false;
    }
    m_model.CommitDictTypes(m_types, m_expand);
    Accepted = true;
    return true;
}

bool TDictListSession::Cancel() const { return !Modified || AskDiscardChanges(); }

QByteArray TDictListSession::FileBytes() const
{
    QStringList lines;
    lines << QStringLiteral("<DICTLIST>");
    // LoadFromBytes refuses a file without a positive SERVERID, because data type IDs mean
    // something only within their definition.
    lines << FormatXmlInteger(u"SERVERID", m_model.DATABASEID);
    for (const auto &t : m_types)
        t->WriteXml(lines);
    lines << QStringLiteral("</DICTLIST>");
    return EncodeCp1250(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TDictListSession::SaveToFile(const QString &fileName) const
{
    QString cause;
    if (!SaveWholeFile(fileName, FileBytes(), &cause))
        throw EFileError(QStringLiteral("Slovník nelze uložit do souboru \"%1\": %2").arg(fileName, cause));
}

TDictLoadResult TDictListSession::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze číst: %2").arg(fileName, file.errorString()));
    return LoadFromBytes(file.readAll(), fileName);
}

namespace {

// Names not yet among the taken ones (trimmed, any letter case): the name
// itself, or the name with 1, 2, 3 ... appended.  Each name given is taken.
// The numbers tried for a name are remembered, so that a file of many
// types of one name is made unique in one pass, not in a square of them.
class TUniqueNames
{
public:
    void Take(const QString &name) { m_taken.insert(name.trimmed().toLower()); }

    // With "Abc" taken, "abc" becomes "abc1" and a further "ABC" becomes "ABC2", as the counter
    // ignores letter case. Numbers whose result is already taken are passed over.
    QString Unique(const QString &name)
    {
        if (!m_taken.contains(name.trimmed().toLower())) {
            Take(name);
            return name;
        }
        // A number after the name keeps the blanks it ends with: the names
        // tried depend on the name without the blanks it starts with.
        int &n = m_next[leftTrimmed(name.toLower())];
        QString result;
        do
            result = name + QString::number(++n);
        while (m_taken.contains(result.trimmed().toLower()));
        Take(result);
        return result;
    }

private:
    static QString leftTrimmed(const QString &text)
    {
        qsizetype i = 0;
        while (i < text.size() && text[i].isSpace())
            ++i;
        return text.mid(i);
    }
    QSet<QString> m_taken;
    QHash<QString, int> m_next;  // by the name's tried form: the last number tried
};

QString decodeDictFile(const QByteArray &bytes)
{
    // The program writes windows-1250; a file that declares UTF-8 is read so.
    const int header = bytes.indexOf("?>");
    // Only the text before the first "?>" is searched for the encoding, so "utf-8" inside the data
    // does not switch the decoding.
    if (bytes.startsWith("\xEF\xBB\xBF") ||
        (bytes.startsWith("<?xml") && header > 0 && bytes.left(header).toLower().contains("utf-8"))) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        return utf8.decode(bytes);
    }
    return DecodeCp1250(bytes);
}

} // namespace

// Appends the file's types to the working list only, so the model sees them at Accept. The checks
// that can refuse the file come before the first append.
TDictLoadResult TDictListSession::LoadFromBytes(const QByteArray &bytes, const QString &fileName)
{
    auto damaged = [&fileName](const QString &why) {
        return EFileError(QStringLiteral("Soubor \"%1\" je poškozen: %2").arg(fileName, why));
    };
    TXmlParser parser;
    parser.Data = decodeDictFile(bytes);
    try {
        parser.Parse();
    } catch (const EXmlParserError &e) {
        // The line number is added only when the parser gives one.
        throw damaged(e.line() > 0 ? QStringLiteral("řádek %1: %2").arg(e.line()).arg(e.message()) : e.message());
    }
    const TXmlElement *list = parser.Root() ? parser.Root()->FindChild(u"DICTLIST") : nullptr;
    if (!list)
        throw EFileError(QStringLiteral("Soubor \"%1\" není slovník (chybí DICTLIST).").arg(fileName));

    // Everything is read aside first: a damaged element adds nothing.
    qint32 serverId = 0;
    std::vector<std::unique_ptr<TDictType>> read;
    try {
        for (const auto &child : list->Children) {
            if (child->Kind != TXmlElement::xkElement)
                continue;
            if (child->Name == u"SERVERID") {
                // A missing element leaves 0, which is refused below; if it is repeated, the last
                // one counts.
                serverId = child->AsInteger();
            } else if (child->Name == u"DICTTYPE" || child->Name == u"DICT") {
                std::unique_ptr<TDictType> t(static_cast<TDictType *>(m_model.DictTypes.NewItem(&m_model)));
                t->ReadXmlFields(*child);
                read.push_back(std::move(t));
            }
        }
    } catch (const EBrindleError &e) {
        throw damaged(e.message());
    }
    if (serverId <= 0)
        throw EFileError(QStringLiteral("Soubor \"%1\" neuvádí databázi (SERVERID), nic nebylo přidáno.").arg(fileName));

    const TModelDef *source = nullptr;
    // A file from the model's own database uses the definition already at hand; others are looked
    // up among the installed ones.
    if (serverId == m_model.DATABASEID && m_model.Definition) {
        source = m_model.Definition;
    } else {
        tlist_sady *definitions = m_model.Settings().Definitions();
        source = definitions ? definitions->FindDefinition(serverId) : nullptr;
        if (!source)
            throw EFileError(QStringLiteral("Šablony pro databázi s ID %1 neexistují").arg(serverId));
    }
    // Data type IDs are kept as read when both sides share one definition; an ID unknown there
    // shows up in Rows as an unknown type.
    const bool convert = source != m_model.Definition;
    const TDataType *fallback = m_model.FindDataType(m_model.GetDefaultDataTypeId());
    // Without a usable default the first data type of the definition serves. If there is none
    // either, the types keep the ID from the file but are still listed as defaulted.
    if (convert && !fallback && m_model.DataTypes && m_model.DataTypes->Count() > 0)
        fallback = m_model.DataTypes->Item(0);

    TDictLoadResult result;
    TUniqueNames names, physical;
    // The current names are taken before any file type is looked at, so it is the loaded type that
    // gets the number, never the one already in the list.
    for (const auto &t : m_types) {
        names.Take(t->Name());
        physical.Take(t->DICTNAME);
    }
    for (auto &t : read) {
        t->SetName(names.Unique(t->Name()));
        t->DICTNAME = physical.Unique(t->DICTNAME);
        // Loaded into the model it came from, the file's identities would
        // repeat the model's own.
        t->SetID(m_model.DictTypes.NextId());
        t->NewGuid();
        if (convert) {
            const TDataType *from = source->DataTypes.FindById(t->DATATYPEID);
            // A match needs both the type in the file's definition and a type of the model's
            // definition that answers to its transform codes; if either fails, the default is
            // used.
            const TDataType *to =
                from && m_model.DataTypes ? m_model.DataTypes->FindByTransformCodes(from->TRANSFORMTO) : nullptr;
            if (to) {
                t->ConvertDataType(*from, *to);
                // A size still at -1 after the call means the transform gives none, and the type's
                // field is left alone.
                qint32 length = -1, decimal = -1;
                from->GetTransformSize(to->TRANSFORMCODE.trimmed().toUpper(), length, decimal);
                // The length is brought into the new type's range: with limits 1 and 255, a 500
                // becomes 255 and a 0 becomes 1.
                if (length != -1)
                    t->LENGTH = std::min(std::max(length, to->MINLENGTH), to->MAXLENGTH);
                if (decimal != -1)
                    t->DECIMAL = decimal;
                ++result.Converted;
            } else {
                if (fallback)
                    t->SetDataType(*fallback);
                // Renaming has already happened, so the list shows the name the type bears in the
                // dialog, which may differ from the file's.
                result.Defaulted << t->Name();
            }
        }
        ++result.Added;
        m_types.push_back(std::move(t));
    }
    return result;
}
