// The model's XML file: the element tree of the ER and data-flow parts,
// reading it back, and the bytes of the file in its declared encoding.
//
// Objects stand inside the element of what owns them (attributes in their
// entity, placements in their submodel, data-flow objects in the diagram of
// their process).  The nesting is only the layout: every object keeps its
// own references, and the reader takes them from the fields.  An object
// whose owner is missing (a damaged model) is not dropped: it is written in
// a list element of its own kind directly under ERD or DFD.

#include "document/model_xml.h"
#include "document/model_xml_pulled.h"

#include "document/docsettings.h"
#include "document/model.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/streamy.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_trigger.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// ------------------------------------------------------------- encodings

// The encoding named by the declaration at the start of the text, lower
// case; empty when there is none.
QString DeclaredEncoding(QStringView start)
{
    if (!start.startsWith(u"<?xml"))
        return QString();
    const qsizetype end = start.indexOf(u"?>");
    static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = encoding.match(start.left(end < 0 ? 0 : end).toString());
    return m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
}

bool IsCp1250Name(const QString &name)
{
    return name == QLatin1String("windows-1250") || name == QLatin1String("cp1250")
        || name == QLatin1String("x-cp1250");
}

bool IsUtf8Name(const QString &name) { return name == QLatin1String("utf-8") || name == QLatin1String("utf8"); }

// The text of bytes that are valid UTF-8; false otherwise.
bool DecodeUtf8(const QByteArray &bytes, QString &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);  // an initial BOM is dropped
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

QString UnknownEncoding(const QString &name)
{
    return QStringLiteral("Kódování \"%1\" z hlavičky XML není podporováno.").arg(name);
}


// ---------------------------------------------------------------- groups

// The objects of a list by the ID of what owns them, each group in list
// order.  A group is taken when its owner writes it; what is left at the
// end has no owner in the file.
class TGroups
{
public:
    using TKey = qint32 (*)(const TBase &object);

    TGroups(const TListCleared &list, TKey key) : m_list(list), m_key(key)
    {
        for (int i = 0; i < list.Count(); ++i) {
            TBase *o = list.GetBase(i);
            m_groups[key(*o)].push_back(o);
        }
    }

    std::vector<TBase *> Take(qint32 ownerId) { return m_groups.take(ownerId); }

    // The objects of the groups nobody took, in list order.
    std::vector<TBase *> Rest() const
    {
        std::vector<TBase *> rest;
        if (m_groups.isEmpty())
            return rest;
        for (int i = 0; i < m_list.Count(); ++i) {
            TBase *o = m_list.GetBase(i);
            if (m_groups.contains(m_key(*o)))
                rest.push_back(o);
        }
        return rest;
    }

private:
    const TListCleared &m_list;
    TKey m_key;
    QHash<qint32, std::vector<TBase *>> m_groups;
};

// The attributes of each entity taken from the groups the attribute list
// keeps between saves: grouping them anew would read every attribute of the
// model once more before it is written.  As with TGroups, the group of an
// entity ID is handed out once, and what no entity took is found at the
// end (only a damaged model has any).
class TAttributeGroups
{
public:
    explicit TAttributeGroups(const TList_atrib &list) : m_list(list) {}

    std::vector<TBase *> Take(qint32 entityId)
    {
        if (m_taken.contains(entityId))
            return {};
        m_taken.insert(entityId);
        const std::vector<TAttribute *> group = m_list.EntityAttributes(entityId);
        m_handedOut += group.size();
        return std::vector<TBase *>(group.begin(), group.end());
    }

    std::vector<TBase *> Rest() const
    {
        std::vector<TBase *> rest;
        if (m_handedOut == size_t(m_list.Count()))
            return rest;
        for (int i = 0; i < m_list.Count(); ++i) {
            TBase *o = m_list.GetBase(i);
            if (!m_taken.contains(static_cast<const TAttribute &>(*o).ENTITYID.Value()))
                rest.push_back(o);
        }
        return rest;
    }

private:
    const TList_atrib &m_list;
    QSet<qint32> m_taken;
    size_t m_handedOut = 0;
};

// While XmlDocumentBytes runs, the lines written so far go to its output
// after every entity and the other large parts, so the document is never
// held as one list of lines besides its bytes.  Without an output (WriteXml
// called by itself) every line is kept.
void FlushXmlLines(QStringList &lines)
{
    if (TXmlOutput *out = CurrentXmlOutput())
        out->TakeLines(lines);
}

template <class T> const T &As(const TBase &o) { return static_cast<const T &>(o); }

void WriteAll(QStringList &lines, const std::vector<TBase *> &objects)
{
    for (TBase *o : objects)
        o->WriteXml(lines);
}

// A list element of objects whose owner is missing; nothing when there are
// none, so that a sound model's file has only the usual elements.
void WriteOrphans(QStringList &lines, const char *tag, const std::vector<TBase *> &objects)
{
    if (objects.empty())
        return;
    lines << QStringLiteral("<%1>").arg(QLatin1String(tag));
    WriteAll(lines, objects);
    lines << QStringLiteral("</%1>").arg(QLatin1String(tag));
}

void WriteElement(QStringList &lines, const char *tag, const std::vector<TBase *> &objects)
{
    lines << QStringLiteral("<%1>").arg(QLatin1String(tag));
    WriteAll(lines, objects);
    lines << QStringLiteral("</%1>").arg(QLatin1String(tag));
}

std::vector<TBase *> AllOf(const TListCleared &list)
{
    std::vector<TBase *> all;
    all.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        all.push_back(list.GetBase(i));
    return all;
}

// Diagrams nest no deeper than this in the file, well inside the reader's
// limit of element depth; deeper processes stand flat under DFD, where
// their PROCESSID still says whose diagram holds them.
constexpr int MaxDfdNesting = TXmlParser::MaxDepth - 32;

struct TDfdGroups
{
    TGroups Processes, Terminators, DataStores, DataFlows;
};

qint32 ProcessOf(const TBase &o) { return As<TDfdObject>(o).ProcessId; }

void WriteDfdLevel(QStringList &lines, TDfdGroups &g, qint32 processId, int depth)
{
    // A process writes its diagram once: its group is taken before the
    // nested levels run, so a process that names itself or a cycle of
    // processes cannot make the writer loop.
    for (TBase *p : g.Processes.Take(processId)) {
        lines << p->XmlOpenTag();
        p->WriteXmlFields(lines);
        if (depth < MaxDfdNesting)
            WriteDfdLevel(lines, g, p->ID(), depth + 1);
        lines << p->XmlCloseTag();
    }
    WriteAll(lines, g.Terminators.Take(processId));
    WriteAll(lines, g.DataStores.Take(processId));
    WriteAll(lines, g.DataFlows.Take(processId));
}

// ---------------------------------------------------------------- reading

// A new object of the list read from the element, added with the ID of the
// file (a second object of one ID means a damaged file).
TBase *ReadItem(TListCleared &list, const TXmlElement &element)
{
    std::unique_ptr<TBase> item(list.NewItem(list.Model));
    item->ReadXmlFields(element);
    TBase *added = item.get();
    list.AddLoadedXml(item.release(), element);
    return added;
}

template <class F> void ForEachElement(const TXmlElement &parent, F &&f)
{
    for (const auto &child : parent.Children)
        if (child->Kind == TXmlElement::xkElement)
            f(*child);
}

}  // namespace

QString DamagedXmlModelFile(const QString &fileName, int line, const QString &why)
{
    const QString where = line > 0 ? QStringLiteral(", řádek %1").arg(line) : QString();
    if (fileName.isEmpty())
        return QStringLiteral("Soubor modelu je poškozen%1: %2").arg(where, why);
    return QStringLiteral("Soubor \"%1\" je poškozen%2: %3").arg(fileName, where, why);
}

// ============================================================ file names

bool IsXmlModelFileName(const QString &fileName)
{
    return QFileInfo(fileName.trimmed()).suffix().compare(QLatin1String("dmx"), Qt::CaseInsensitive) == 0;
}

namespace {

// Encodes a document piece by piece in the encoding its declaration names,
// so that a large model is never held as one text besides its bytes.
class TXmlDocumentEncoder
{
public:
    explicit TXmlDocumentEncoder(const QString &start) : m_name(DeclaredEncoding(QStringView(start).left(200)))
    {
        if (m_name.isEmpty() || IsUtf8Name(m_name))
            m_form = Utf8;
        else if (IsCp1250Name(m_name))
            m_form = Cp1250;
        else {
            m_form = Other;
            m_encoder = QStringEncoder(m_name.toLatin1().constData());
            if (!m_encoder.isValid())
                throw EFileError(UnknownEncoding(m_name));
        }
    }

    void Append(QStringView text, QByteArray &bytes)
    {
        switch (m_form) {
        case Utf8:
            if (!AppendAscii(text, bytes))
                bytes += text.toUtf8();
            return;
        case Cp1250:
            if (!AppendAscii(text, bytes))
                bytes += EncodeCp1250(text);
            return;
        case Other:
            bytes += QByteArray(m_encoder.encode(text));
            if (m_encoder.hasError())
                throw EEncodingError(
                    QStringLiteral("Model obsahuje znaky, které kódování \"%1\" z hlavičky XML neumí zapsat.")
                        .arg(m_name));
            return;
        }
    }

private:
    enum { Utf8, Cp1250, Other } m_form = Utf8;

    // A text of ASCII only is the same bytes in both forms: it is copied
    // straight to the end of bytes while it is checked.  False, with bytes
    // as they were, for any other text.
    static bool AppendAscii(QStringView text, QByteArray &bytes)
    {
        const qsizetype at = bytes.size();
        bytes.resize(at + text.size());
        char *out = bytes.data() + at;
        const char16_t *in = text.utf16();
        // A block is checked, then copied: two simple loops the compiler
        // turns into vector instructions.
        constexpr qsizetype Block = 4096;
        for (qsizetype done = 0; done < text.size(); done += Block) {
            const qsizetype n = qMin(Block, text.size() - done);
            char16_t any = 0;
            for (qsizetype i = 0; i < n; ++i)
                any |= in[done + i];
            if (any >= 0x80) {
                bytes.resize(at);
                return false;
            }
            for (qsizetype i = 0; i < n; ++i)
                out[done + i] = char(in[done + i]);
        }
        return true;
    }
    QString m_name;
    QStringEncoder m_encoder;
};

}  // namespace

QByteArray EncodeXmlDocument(const QString &text)
{
    QByteArray bytes;
    TXmlDocumentEncoder(text).Append(text, bytes);
    return bytes;
}

QString DecodeXmlDocument(const QByteArray &bytes)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        DecodeUtf8(bytes, text);
        return text;
    }
    const QString name = DeclaredEncoding(QString::fromLatin1(bytes.left(200)));
    if (IsCp1250Name(name))
        return DecodeCp1250(bytes);
    if (name.isEmpty() || IsUtf8Name(name))
        return DecodeUtf8(bytes, text) ? text : DecodeCp1250(bytes);
    QStringDecoder decoder(name.toLatin1().constData());
    if (!decoder.isValid())
        throw EFileError(UnknownEncoding(name));
    text = decoder.decode(bytes);
    if (decoder.hasError())
        throw EFileError(QStringLiteral("Soubor modelu neodpovídá kódování \"%1\" z hlavičky XML.").arg(name));
    return text;
}

// ================================================================ writing

void TModel::WriteXml(QStringList &lines)
{
    lines << Settings().DocumentSettings().XmlHeader;
    lines << QStringLiteral("<MODEL>");
    WriteXmlProperties(lines);
    WriteXmlErd(lines);
    WriteXmlDfd(lines);
    lines << QStringLiteral("</MODEL>");
}

void TModel::WriteXmlErd(QStringList &lines)
{
    lines << QStringLiteral("<ERD>");

    TGroups placements(SubmodelItems, [](const TBase &o) { return As<Tsubmod_item>(o).SubmodelId; });
    lines << QStringLiteral("<SUBMODELS>");
    for (int i = 0; i < Submodels.Count(); ++i) {
        TBase *s = Submodels.GetBase(i);
        lines << QStringLiteral("<SUBMODEL>") << QStringLiteral("<PROPERTIES>");
        s->WriteXmlFields(lines);
        lines << QStringLiteral("</PROPERTIES>");
        WriteElement(lines, "SUBMODELITEMS", placements.Take(s->ID()));
        lines << QStringLiteral("</SUBMODEL>");
        FlushXmlLines(lines);
    }
    lines << QStringLiteral("</SUBMODELS>");

    DictTypes.WriteXml(lines);
    FlushXmlLines(lines);

    TAttributeGroups attributes(Attributes);
    TGroups relations(Relations, [](const TBase &o) { return As<TRelace>(o).PARENTENTITYID.Value(); });
    TGroups alterKeys(AlterKeys, [](const TBase &o) { return As<TAlterKey>(o).ENTITYID.Value(); });
    TGroups alterKeyItems(AlterKeyItems, [](const TBase &o) { return As<TAlterKeyItem>(o).ALTERKEYID.Value(); });
    TGroups indexes(Indexes, [](const TBase &o) { return As<TIndex>(o).ENTITYID.Value(); });
    TGroups indexItems(IndexItems, [](const TBase &o) { return As<TIndex_item>(o).INDEXID.Value(); });
    // Triggers of no entity (ID 0) stand in their own element below.
    TGroups triggers(Triggers, [](const TBase &o) { return As<TTrigger>(o).ENTITYID.Value(); });
    triggers.Take(0);

    lines << QStringLiteral("<ENTITIES>");
    for (int i = 0; i < Entities.Count(); ++i) {
        TBase *e = Entities.GetBase(i);
        const qint32 id = e->ID();
        lines << e->XmlOpenTag();
        e->WriteXmlFields(lines);
        WriteElement(lines, "ATTRIBUTES", attributes.Take(id));
        for (TBase *key : alterKeys.Take(id)) {
            lines << key->XmlOpenTag();
            key->WriteXmlFields(lines);
            WriteAll(lines, alterKeyItems.Take(key->ID()));
            lines << key->XmlCloseTag();
        }
        WriteElement(lines, "RELATIONS", relations.Take(id));
        lines << QStringLiteral("<INDEXES>");
        for (TBase *index : indexes.Take(id)) {
            lines << index->XmlOpenTag();
            index->WriteXmlFields(lines);
            WriteAll(lines, indexItems.Take(index->ID()));
            lines << index->XmlCloseTag();
        }
        lines << QStringLiteral("</INDEXES>");
        // Every trigger, procedure and view of the entity: the list element
        // further down is not read back.
        WriteElement(lines, "TRIGGERS", triggers.Take(id));
        lines << e->XmlCloseTag();
        FlushXmlLines(lines);
    }
    lines << QStringLiteral("</ENTITIES>");

    std::vector<TBase *> freeTriggers;
    for (TBase *t : AllOf(Triggers))
        if (As<TTrigger>(*t).ENTITYID == 0 || !Entities.FindById(As<TTrigger>(*t).ENTITYID))
            freeTriggers.push_back(t);
    WriteElement(lines, "TRIGGERS", freeTriggers);
    FlushXmlLines(lines);

    TextObjects.WriteXml(lines);
    WriteElement(lines, "USERS", AllOf(DbUsers));
    WriteElement(lines, "USERROLES", AllOf(UserRoles));
    WriteElement(lines, "USERROLEUSERS", AllOf(UserRoleUsers));
    WriteElement(lines, "USERPERMISSIONS", AllOf(UserPermissions));
    FreeTexts.WriteXml(lines);
    TitleItems.WriteXml(lines);
    Triggers.WriteXml(lines);
    FlushXmlLines(lines);

    // What the older files did not keep.
    Templates.WriteXml(lines);
    NamedChecks.WriteXml(lines);
    NamedDefaults.WriteXml(lines);
    UserEdits.WriteXml(lines);
    ToDoItems.WriteXml(lines);

    // Objects whose owner the model does not have.
    WriteOrphans(lines, "ATTRIBUTES", attributes.Rest());
    WriteOrphans(lines, "RELATIONS", relations.Rest());
    WriteOrphans(lines, "ALTERKEYS", alterKeys.Rest());
    WriteOrphans(lines, "ALTERKEYITEMS", alterKeyItems.Rest());
    WriteOrphans(lines, "INDEXES", indexes.Rest());
    WriteOrphans(lines, "INDEXITEMS", indexItems.Rest());
    WriteOrphans(lines, "SUBMODELITEMS", placements.Rest());

    lines << QStringLiteral("</ERD>");
}

void TModel::WriteXmlDfd(QStringList &lines)
{
    TDfdGroups g{{Processes, ProcessOf}, {Terminators, ProcessOf}, {DataStores, ProcessOf}, {DataFlows, ProcessOf}};
    lines << QStringLiteral("<DFD>");
    WriteDfdLevel(lines, g, 0, 0);
    // Objects of processes that are missing, that sit in a cycle of
    // processes or that nest too deep, flat.
    for (TBase *p : g.Processes.Rest()) {
        lines << p->XmlOpenTag();
        p->WriteXmlFields(lines);
        lines << p->XmlCloseTag();
    }
    WriteAll(lines, g.Terminators.Rest());
    WriteAll(lines, g.DataStores.Rest());
    WriteAll(lines, g.DataFlows.Rest());
    lines << QStringLiteral("</DFD>");
}

namespace {

// The document's text, encoded a piece of 64 Ki characters at a time: a piece
// that stays in the processor's cache is written and encoded faster than one
// that has to go to memory in between.
class TXmlDocumentOutput : public TXmlOutput
{
public:
    static constexpr qsizetype Piece = 1 << 16;

    // expected: about the size the document will have (EstimatedXmlSize).
    explicit TXmlDocumentOutput(qsizetype expected) : m_expected(expected) { Text.Room(Piece + Piece / 4); }

    void TakeLines(QStringList &lines) override
    {
        if (lines.isEmpty())
            return;
        if (!m_encoder)
            m_encoder.emplace(lines.value(0));  // the declaration names the encoding
        for (const QString &l : std::as_const(lines)) {
            Text.Append(l);
            AppendXmlLineEnd(Text);
        }
        lines.clear();
        Written();
    }

    void Written() override
    {
        if (Text.size() >= Piece)
            Encode();
    }

    // The bytes of the whole document, once every line was given.
    QByteArray Finish()
    {
        Encode();
        return std::move(m_bytes);
    }

private:
    std::optional<TXmlDocumentEncoder> m_encoder;
    QByteArray m_bytes;
    qsizetype m_expected = 0;

    void Encode()
    {
        if (!m_encoder)
            m_encoder.emplace(QString());
        if (m_bytes.capacity() - m_bytes.size() < Text.size() + Text.size() / 16)
            Grow(qMax(qMax(m_bytes.capacity() * 2, m_bytes.size() + 2 * Piece), m_expected));
        m_encoder->Append(Text.View(), m_bytes);
        Text.Truncate(0);  // keeps its capacity
    }

    // A new buffer of the capacity, given large pages before anything is
    // copied into it (growing in place would copy first, page by page).
    void Grow(qsizetype capacity)
    {
        QByteArray grown(capacity, Qt::Uninitialized);
        AdviseLargePages(grown.data(), grown.size());
        std::copy_n(m_bytes.constData(), m_bytes.size(), grown.data());
        grown.truncate(m_bytes.size());  // keeps its capacity
        m_bytes = std::move(grown);
    }
};

// About the size of the document the lists write, so that its buffer is
// taken once instead of growing through copies: every object's field
// elements, each with a short value.  Long texts make the document larger,
// and its buffer then grows as before; room it does not use is never
// touched.
qsizetype EstimatedXmlSize(std::initializer_list<const TListCleared *> lists)
{
    qsizetype total = 0;
    for (const TListCleared *list : lists) {
        if (list->Count() == 0)
            continue;
        qsizetype perObject = 0;
        for (const TFieldDesc *f : list->GetBase(0)->Layout().ChainXmlFields())
            perObject += 2 * f->Xml.size() + 16;  // the tags, a line end and a short value
        total += list->Count() * perObject;
    }
    return total;
}

}  // namespace

QByteArray TModel::XmlDocumentBytes()
{
    TXmlDocumentOutput output(EstimatedXmlSize(
        {&DictTypes, &Entities, &Attributes, &Indexes, &IndexItems, &Submodels, &SubmodelItems, &Relations,
         &TitleItems, &FreeTexts, &Triggers, &TextObjects, &Templates, &NamedChecks, &NamedDefaults, &DataStores,
         &Terminators, &Processes, &DataFlows, &UserEdits, &AlterKeys, &AlterKeyItems, &UserRoles, &UserPermissions,
         &DbUsers, &UserRoleUsers, &ToDoItems}));
    struct TOutputScope
    {
        explicit TOutputScope(TXmlOutput *output) : m_before(CurrentXmlOutput()) { CurrentXmlOutput() = output; }
        ~TOutputScope() { CurrentXmlOutput() = m_before; }
        TXmlOutput *m_before;
    } scope(&output);
    QStringList lines;
    WriteXml(lines);
    output.TakeLines(lines);
    return output.Finish();
}

// ================================================================ reading

void TModel::ReadXml(const TXmlElement &modelElement)
{
    // Elements of lists that lie directly under ERD.
    const QHash<QString, TListCleared *> erdLists{
        {QStringLiteral("DICTTYPES"), &DictTypes},
        {QStringLiteral("TRIGGERS"), &Triggers},
        {QStringLiteral("TEXTOBJECTS"), &TextObjects},
        {QStringLiteral("STAMPS"), &TitleItems},
        {QStringLiteral("TEXTES"), &FreeTexts},
        {QStringLiteral("USERROLES"), &UserRoles},
        {QStringLiteral("USERS"), &DbUsers},
        {QStringLiteral("USERROLEUSERS"), &UserRoleUsers},
        {QStringLiteral("USERPERMISSIONS"), &UserPermissions},
        {QStringLiteral("TEMPLATES"), &Templates},
        {QStringLiteral("CHECKDICTS"), &NamedChecks},
        {QStringLiteral("DEFAULTDICTS"), &NamedDefaults},
        {QStringLiteral("USEREDITS"), &UserEdits},
        {QStringLiteral("TODOITEMS"), &ToDoItems},
        {QStringLiteral("ATTRIBUTES"), &Attributes},
        {QStringLiteral("RELATIONS"), &Relations},
        {QStringLiteral("ALTERKEYS"), &AlterKeys},
        {QStringLiteral("ALTERKEYITEMS"), &AlterKeyItems},
        {QStringLiteral("INDEXES"), &Indexes},
        {QStringLiteral("INDEXITEMS"), &IndexItems},
        {QStringLiteral("SUBMODELITEMS"), &SubmodelItems},
    };
    ForEachElement(modelElement, [&](const TXmlElement &part) {
        if (part.Name == u"PROPERTIES")
            ReadXmlProperties(part);
        else if (part.Name == u"DFD")
            ReadXmlDfd(part);
        else if (part.Name == u"ERD")
            ForEachElement(part, [&](const TXmlElement &e) {
                if (e.Name == u"SUBMODELS")
                    ReadXmlSubmodel(e);
                else if (e.Name == u"ENTITIES")
                    ForEachElement(e, [&](const TXmlElement &entity) {
                        if (entity.Name == u"ENTITY")
                            ReadXmlEntity(entity);
                    });
                else if (TListCleared *list = erdLists.value(e.Name))
                    list->ReadXmlItems(e);
                // Anything else (LISTTRIGGERS, which repeats the triggers,
                // or an element of a later program) is skipped.
            });
    });
}

void TModel::ReadXmlEntity(const TXmlElement &entity)
{
    ReadItem(Entities, entity);
    ForEachElement(entity, [&](const TXmlElement &e) {
        if (e.Name == u"ATTRIBUTES")
            Attributes.ReadXmlItems(e);
        else if (e.Name == u"TRIGGERS")
            Triggers.ReadXmlItems(e);
        else if (e.Name == u"RELATIONS")
            Relations.ReadXmlItems(e);
        else if (e.Name == u"ALTERKEY") {
            ReadItem(AlterKeys, e);
            AlterKeyItems.ReadXmlItems(e);
        } else if (e.Name == u"INDEXES")
            ForEachElement(e, [&](const TXmlElement &index) {
                if (index.Name != u"INDEX")
                    return;
                ReadItem(Indexes, index);
                IndexItems.ReadXmlItems(index);
            });
    });
}

namespace {

// One SUBMODEL element: the submodel's fields and its placements.
void ReadSubmodel(TModel &m, const TXmlElement &s)
{
    std::unique_ptr<TBase> submodel(m.Submodels.NewItem(m.Submodels.Model));
    if (const TXmlElement *properties = s.FindChild(u"PROPERTIES"))
        submodel->ReadXmlFields(*properties);
    if (const TXmlElement *items = s.FindChild(u"SUBMODELITEMS"))
        m.ReadXmlSubmodelItems(*items);
    m.Submodels.AddLoadedXml(submodel.release(), s);
}

}  // namespace

void TModel::ReadXmlSubmodel(const TXmlElement &submodels)
{
    ForEachElement(submodels, [&](const TXmlElement &s) {
        if (s.Name == u"SUBMODEL")
            ReadSubmodel(*this, s);
    });
}

void TModel::ReadXmlSubmodelItems(const TXmlElement &items) { SubmodelItems.ReadXmlItems(items); }

void TModel::ReadXmlDfd(const TXmlElement &element)
{
    ForEachElement(element, [&](const TXmlElement &e) {
        if (e.Name == u"PROCESS") {
            // The process goes into the list before the objects of its own
            // diagram, as it stood in the model that wrote the file.
            ReadItem(Processes, e);
            ReadXmlDfd(e);
        } else if (e.Name == u"TERMINATOR")
            ReadItem(Terminators, e);
        else if (e.Name == u"DATASTORE")
            ReadItem(DataStores, e);
        else if (e.Name == u"DATAFLOW")
            ReadItem(DataFlows, e);
    });
}

namespace {

// A SUBMODEL element as ReadSubmodel reads it: the first PROPERTIES and
// the first SUBMODELITEMS.
void ReadPulledSubmodel(TModel &m, TXmlPullReader &reader)
{
    const int line = reader.ElementLine();
    std::unique_ptr<TBase> submodel(m.Submodels.NewItem(m.Submodels.Model));
    bool properties = false, items = false;
    TListTarget target;
    while (reader.NextElement()) {
        const QLatin1StringView name = reader.Name();
        if (!properties && name == QLatin1StringView("PROPERTIES")) {
            properties = true;
            submodel->ReadXmlPulled(reader);
        } else if (!items && name == QLatin1StringView("SUBMODELITEMS")) {
            items = true;
            ReadPulledItems(target, m.SubmodelItems, reader);
        } else {
            reader.SkipElement();
        }
    }
    target.Add(m.Submodels, std::move(submodel), line);
}

// The model element read as ReadXml reads its tree, element by element:
// the entities and submodels object by object, field by field, without a
// tree; the smaller parts are built as a tree of their own, used and let
// go, so a large model is never held as one tree of nodes.
void ReadXmlModelPulled(TModel &m, TXmlPullReader &reader, QByteArrayView input, TXmlPullReader::TForm form)
{
    const QHash<QString, TListCleared *> erdLists{
        {QStringLiteral("DICTTYPES"), &m.DictTypes},
        {QStringLiteral("TRIGGERS"), &m.Triggers},
        {QStringLiteral("TEXTOBJECTS"), &m.TextObjects},
        {QStringLiteral("STAMPS"), &m.TitleItems},
        {QStringLiteral("TEXTES"), &m.FreeTexts},
        {QStringLiteral("USERROLES"), &m.UserRoles},
        {QStringLiteral("USERS"), &m.DbUsers},
        {QStringLiteral("USERROLEUSERS"), &m.UserRoleUsers},
        {QStringLiteral("USERPERMISSIONS"), &m.UserPermissions},
        {QStringLiteral("TEMPLATES"), &m.Templates},
        {QStringLiteral("CHECKDICTS"), &m.NamedChecks},
        {QStringLiteral("DEFAULTDICTS"), &m.NamedDefaults},
        {QStringLiteral("USEREDITS"), &m.UserEdits},
        {QStringLiteral("TODOITEMS"), &m.ToDoItems},
        {QStringLiteral("ATTRIBUTES"), &m.Attributes},
        {QStringLiteral("RELATIONS"), &m.Relations},
        {QStringLiteral("ALTERKEYS"), &m.AlterKeys},
        {QStringLiteral("ALTERKEYITEMS"), &m.AlterKeyItems},
        {QStringLiteral("INDEXES"), &m.Indexes},
        {QStringLiteral("INDEXITEMS"), &m.IndexItems},
        {QStringLiteral("SUBMODELITEMS"), &m.SubmodelItems},
    };
    while (reader.NextElement()) {
        const QLatin1StringView part = reader.Name();
        if (part == QLatin1StringView("PROPERTIES")) {
            m.ReadXmlProperties(reader.ReadElementReused());
        } else if (part == QLatin1StringView("DFD")) {
            m.ReadXmlDfd(reader.ReadElementReused());
        } else if (part == QLatin1StringView("ERD")) {
            TEntityReader entities(m, reader, input, form);
            while (reader.NextElement()) {
                const QLatin1StringView name = reader.Name();
                if (name == QLatin1StringView("ENTITIES")) {
                    entities.Read(reader);
                } else if (name == QLatin1StringView("SUBMODELS")) {
                    // One submodel at a time.
                    while (reader.NextElement()) {
                        if (reader.Name() != QLatin1StringView("SUBMODEL")) {
                            reader.SkipElement();
                            continue;
                        }
                        ReadPulledSubmodel(m, reader);
                    }
                } else if (TListCleared *list = erdLists.value(QString(name))) {
                    list->ReadXmlItems(reader.ReadElementReused());
                } else {
                    // Anything else (LISTTRIGGERS, which repeats the
                    // triggers, or an element of a later program).
                    reader.SkipElement();
                }
            }
        } else {
            reader.SkipElement();
        }
    }
}

// True when the bytes are valid UTF-8, found without keeping their text.
bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    constexpr qsizetype Piece = 1 << 16;
    std::vector<QChar> room(size_t(decoder.requiredSpace(Piece)));
    for (qsizetype at = 0; at < bytes.size() && !decoder.hasError(); at += Piece)
        decoder.appendToBuffer(room.data(), bytes.sliced(at, qMin(Piece, bytes.size() - at)));
    return !decoder.hasError();
}

// The document's bytes as the pull reader takes them, with the encoding
// chosen as DecodeXmlDocument chooses it: a single-byte or UTF-8 document
// is read as it is; one of another encoding is decoded and read as UTF-8.
struct TPullInput
{
    QByteArray Bytes;
    qsizetype Start = 0;  // past a byte-order mark
    TXmlPullReader::TForm Form = TXmlPullReader::Utf8;

    QByteArrayView View() const { return QByteArrayView(Bytes).sliced(Start); }
};

TPullInput PullInputOf(QByteArray bytes)
{
    TPullInput input;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        input.Bytes = std::move(bytes);
        input.Start = 3;
        return input;
    }
    const QString name = DeclaredEncoding(QString::fromLatin1(bytes.left(200)));
    if (IsCp1250Name(name)) {
        input.Form = TXmlPullReader::Cp1250;
    } else if (name.isEmpty() || IsUtf8Name(name)) {
        if (!IsValidUtf8(bytes))
            input.Form = TXmlPullReader::Cp1250;
    } else {
        bytes = DecodeXmlDocument(bytes).toUtf8();
    }
    input.Bytes = std::move(bytes);
    return input;
}

}  // namespace

void TModel::LoadFromXmlDocument(QByteArray bytes, const QString &fileName)
{
    // The bytes are read as they are, element by element: the document is
    // held neither as a second, decoded copy nor as a tree.
    const TPullInput input = PullInputOf(std::move(bytes));
    // XML holds no NUL (a text of the binary form ends at one): a file with
    // one is damaged, and what would open from it would not save the same.
    const QByteArrayView view = input.View();
    if (const void *nul = std::memchr(view.data(), 0, size_t(view.size()))) {
        const QByteArrayView before = view.first(static_cast<const char *>(nul) - view.data());
        throw EFileError(DamagedXmlModelFile(fileName, int(std::count(before.begin(), before.end(), '\n')) + 1,
                                             QStringLiteral("znak NUL, který XML nedovoluje")));
    }
    TXmlPullReader reader(view, input.Form);
    try {
        try {
            bool found = false;
            while (reader.NextElement()) {
                if (found || reader.Name() != QLatin1StringView("MODEL")) {
                    reader.SkipElement();
                    continue;
                }
                found = true;
                ReadXmlModelPulled(*this, reader, input.View(), input.Form);
            }
            reader.RaiseEarlierFault();  // the input ending inside an element
            if (!found)  // placed at the last element there is, or at the end
                throw EXmlParserError(QStringLiteral("chybí element MODEL"),
                                      reader.ElementLine() > 0 ? reader.ElementLine() : reader.Line());
        } catch (...) {
            // Bad markup further on, or nesting that does not fit, is
            // what the file is refused for, before any value read so far.
            reader.RaiseEarlierFault();
            throw;
        }
    } catch (const EXmlParserError &e) {
        // A fault found without a place in the file (a list that takes no
        // items, say) is placed at the element being read.
        throw EFileError(DamagedXmlModelFile(fileName, e.line() > 0 ? e.line() : reader.ElementLine(), e.message()));
    } catch (const EStreamError &e) {
        throw EFileError(DamagedXmlModelFile(fileName, reader.ElementLine(), e.message()));
    }
    SetDatabaseId(DATABASEID);
    UserVars.LoadFromLines();
    ResetNextIds();
    RemoveOrphanForeignKeys();
}

void TModel::LoadFromXmlFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(fileName, file.errorString()));
    if (const TMappedFile mapped(file); mapped.Bytes()) {
        file.close();  // the mapping stays
        const auto cutShort = [&] {
            return EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: během čtení jej jiný program zkrátil.").arg(fileName));
        };
        try {
            LoadFromXmlDocument(QByteArray::fromRawData(mapped.Bytes(), mapped.Size()), fileName);
        } catch (...) {
            if (mapped.Cut())
                throw cutShort();
            throw;
        }
        if (mapped.Cut())
            throw cutShort();
        return;
    }
    QByteArray bytes;
    if (QString error; !ReadWholeFile(file, bytes, error))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(fileName, error));
    file.close();
    LoadFromXmlDocument(std::move(bytes), fileName);
}
