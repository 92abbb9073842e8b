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

#include "document/docsettings.h"
#include "document/model.h"
#include "model/XmlParser.h"
#include "model/codepage.h"
#include "model/errors.h"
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
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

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

// While XmlDocumentBytes runs, the lines written so far go to its encoder
// after every entity and the other large parts, so the document is never
// held as one list of lines besides its bytes.  Null otherwise: WriteXml
// called by itself keeps every line.
thread_local std::function<void(QStringList &)> *tXmlLinesSink = nullptr;

void FlushXmlLines(QStringList &lines)
{
    if (tXmlLinesSink && !lines.isEmpty())
        (*tXmlLinesSink)(lines);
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
        case Utf8: bytes += text.toUtf8(); return;
        case Cp1250: bytes += EncodeCp1250(text); return;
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

    TGroups attributes(Attributes, [](const TBase &o) { return As<TAttribute>(o).ENTITYID.Value(); });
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

QByteArray TModel::XmlDocumentBytes()
{
    static const QString lineEnd = QStringLiteral("\r\n");
    QByteArray bytes;
    std::optional<TXmlDocumentEncoder> encoder;
    // Lines go to the encoder in pieces of about a megabyte.
    constexpr qsizetype Piece = 1 << 20;
    QString piece;
    piece.reserve(Piece + 4096);
    std::function<void(QStringList &)> sink = [&](QStringList &lines) {
        if (!encoder)
            encoder.emplace(lines.value(0));  // the declaration names the encoding
        for (const QString &l : std::as_const(lines)) {
            piece += l;
            piece += lineEnd;
            if (piece.size() >= Piece) {
                if (bytes.capacity() - bytes.size() < piece.size() + piece.size() / 16)
                    bytes.reserve(qMax(bytes.capacity() * 2, bytes.size() + 2 * Piece));
                encoder->Append(piece, bytes);
                piece.resize(0);  // keeps its capacity
            }
        }
        lines.clear();
    };
    struct TSinkScope
    {
        explicit TSinkScope(std::function<void(QStringList &)> *sink) { tXmlLinesSink = sink; }
        ~TSinkScope() { tXmlLinesSink = nullptr; }
    } scope(&sink);
    QStringList lines;
    WriteXml(lines);
    sink(lines);
    if (!encoder)
        encoder.emplace(QString());
    encoder->Append(piece, bytes);
    return bytes;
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

void TModel::ReadXmlSubmodel(const TXmlElement &submodels)
{
    ForEachElement(submodels, [&](const TXmlElement &s) {
        if (s.Name != u"SUBMODEL")
            return;
        std::unique_ptr<TBase> submodel(Submodels.NewItem(Submodels.Model));
        if (const TXmlElement *properties = s.FindChild(u"PROPERTIES"))
            submodel->ReadXmlFields(*properties);
        if (const TXmlElement *items = s.FindChild(u"SUBMODELITEMS"))
            ReadXmlSubmodelItems(*items);
        Submodels.AddLoadedXml(submodel.release(), s);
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

// The model element read as ReadXml reads its tree, element by element: an
// entity, a submodel or a list is built as a tree of its own, used and let
// go, so a large model is never held as one tree of nodes.
void ReadXmlModelPulled(TModel &m, TXmlPullReader &reader)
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
            m.ReadXmlProperties(*reader.ReadElement());
        } else if (part == QLatin1StringView("DFD")) {
            m.ReadXmlDfd(*reader.ReadElement());
        } else if (part == QLatin1StringView("ERD")) {
            while (reader.NextElement()) {
                const QLatin1StringView name = reader.Name();
                if (name == QLatin1StringView("ENTITIES")) {
                    while (reader.NextElement()) {
                        if (reader.Name() == QLatin1StringView("ENTITY"))
                            m.ReadXmlEntity(*reader.ReadElement());
                        else
                            reader.SkipElement();
                    }
                } else if (name == QLatin1StringView("SUBMODELS")) {
                    // One submodel at a time, each under a list element of
                    // its own as ReadXmlSubmodel takes it.
                    while (reader.NextElement()) {
                        if (reader.Name() != QLatin1StringView("SUBMODEL")) {
                            reader.SkipElement();
                            continue;
                        }
                        TXmlElement submodels(TXmlElement::xkElement);
                        submodels.Children.push_back(reader.ReadElement());
                        m.ReadXmlSubmodel(submodels);
                    }
                } else if (TListCleared *list = erdLists.value(QString(name))) {
                    list->ReadXmlItems(*reader.ReadElement());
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
    TXmlPullReader reader(input.View(), input.Form);
    try {
        try {
            bool found = false;
            while (reader.NextElement()) {
                if (found || reader.Name() != QLatin1StringView("MODEL")) {
                    reader.SkipElement();
                    continue;
                }
                found = true;
                ReadXmlModelPulled(*this, reader);
            }
            reader.RaiseEarlierFault();  // the input ending inside an element
            if (!found)
                throw EXmlParserError(QStringLiteral("chybí element MODEL"));
        } catch (...) {
            // Bad markup further on, or nesting that does not fit, is
            // what the file is refused for, before any value read so far.
            reader.RaiseEarlierFault();
            throw;
        }
    } catch (const EXmlParserError &e) {
        throw EFileError(DamagedXmlModelFile(fileName, e.line(), e.message()));
    } catch (const EStreamError &e) {
        throw EFileError(DamagedXmlModelFile(fileName, 0, e.message()));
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
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(fileName, file.errorString()));
    file.close();
    LoadFromXmlDocument(std::move(bytes), fileName);
}
