/*
 * Turns the positions and colours of a model's entities into tagged lines and puts such lines back
 * into a model. Saving runs straight from the model through WriteLayout into a file. Loading goes
 * through the Entities and Submodels records: ReadLayout fills them, CheckAgainstModel compares
 * them with the model and ApplyToModel writes them into it, in that order, because the last step
 * relies on the checks. Records find their entities by table name, trimmed and without letter
 * case, so the entity name in a main view record is a value to apply, not a key.
 */
#include "diagram/layout/Layout.h"

#include "document/model.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"
#include "model/codepage.h"
#include "model/errors.h"
#include "model/filetools.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"
#include "model/tools.h"

#include <QFile>
#include <QHash>

namespace {

// Position and colour come from the caller, since an entity has one pair in the main view and
// another in each submodel that places it.
void WriteEntity(QStringList &lines, const TEntity &entity, QPoint position, qint32 color)
{
    lines << QStringLiteral("<ENTITY>") << FormatXmlElementEscaped(u"NAME", entity.Name())
          << FormatXmlElementEscaped(u"TABLENAME", entity.TABLENAME) << FormatXmlInteger(u"LEFT", position.x())
          << FormatXmlInteger(u"TOP", position.y()) << FormatXmlInteger(u"COLOR", color) << QStringLiteral("</ENTITY>");
}

// Children may come in any order: unknown ones are passed over, a repeated one overwrites the
// value before it, and a missing one leaves the default of TLayoutEnt.
TLayoutEnt ReadEntity(const TXmlElement &element)
{
    TLayoutEnt record;
    for (const auto &child : element.Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (child->Name == u"NAME")
            record.Name = child->AsString();
        else if (child->Name == u"TABLENAME")
            record.TableName = child->AsString();
        else if (child->Name == u"LEFT")
            record.Left = child->AsInteger();
        else if (child->Name == u"TOP")
            record.Top = child->AsInteger();
        else if (child->Name == u"COLOR")
            record.Color = child->AsInteger();
    }
    return record;
}

// Appends to the target, so several ENTITIES blocks under one parent end up in one list, in file
// order.
void ReadEntities(const TXmlElement &parent, std::vector<TLayoutEnt> &target)
{
    for (const auto &list : parent.Children)
        if (list->Kind == TXmlElement::xkElement && list->Name == u"ENTITIES")
            for (const auto &entity : list->Children)
                if (entity->Kind == TXmlElement::xkElement && entity->Name == u"ENTITY")
                    target.push_back(ReadEntity(*entity));
}

// The key under which SameTextTrimmed finds a name equal: control
// characters and blanks off both ends, upper case.
QString NameKey(const QString &text)
{
    // The scans stop where they meet, so a text of blanks alone gives an empty key; " Orders "
    // gives "ORDERS".
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toUpper();
}

// FindEntityByTableName for every record at once: the first entity of each
// table name, so that a layout of thousands of entities is not quadratic.
class TTableIndex
{
public:
    explicit TTableIndex(const TList_entity &entities)
    {
        for (TEntity *e : entities) {
            const QString key = NameKey(e->TABLENAME);
            // QHash::insert replaces the value of a key already present; without this test the
            // last entity of a table name would win, not the first.
            if (!m_byName.contains(key))
                m_byName.insert(key, e);
        }
    }
    // An unknown table name gives nullptr. The keys were taken when the index was built, so a
    // table name changed later is not seen.
    TEntity *Find(const QString &tableName) const { return m_byName.value(NameKey(tableName)); }

private:
    QHash<QString, TEntity *> m_byName;
};

} // namespace

TEntity *TLayOut::FindEntityByTableName(const TList_entity &entities, const QString &tableName)
{
    // A linear scan, meant for single lookups; the list order decides between entities of equal
    // table names.
    for (TEntity *e : entities)
        if (SameTextTrimmed(e->TABLENAME, tableName))
            return e;
    return nullptr;
}

QStringList TLayOut::WriteLayout() const
{
    const TModel &m = m_model;
    QStringList lines;
    lines << QStringLiteral("<LAYOUT>") << QStringLiteral("<MODEL>") << QStringLiteral("<ENTITIES>");
    for (const TEntity *e : m.Entities)
        WriteEntity(lines, *e, e->POSITION, e->COLOR);
    lines << QStringLiteral("</ENTITIES>") << QStringLiteral("</MODEL>") << QStringLiteral("<SUBMODELS>");
    for (const TSubmodel *s : m.Submodels) {
        // The main view is already written above from the entities themselves; the submodel with
        // ID 0 gets no block of its own.
        if (s->ID() == 0)
            continue;
        lines << QStringLiteral("<SUBMODEL>") << FormatXmlElementEscaped(u"NAME", s->Name())
              << FormatXmlInteger(u"ZOOM", s->Zoom) << QStringLiteral("<ENTITIES>");
        for (const Tsubmod_item *p : m.SubmodelItems) {
            if (p->SubmodelId != s->ID() || p->ObjectType != soEntity)
                continue;
            // A placement of an entity the model no longer has cannot be
            // put back anywhere.
            if (const TEntity *e = m.Entities.FindById(p->ObjectId))
                WriteEntity(lines, *e, p->Position, p->Color);
        }
        lines << QStringLiteral("</ENTITIES>") << QStringLiteral("</SUBMODEL>");
    }
    lines << QStringLiteral("</SUBMODELS>") << QStringLiteral("</LAYOUT>");
    return lines;
}

// Joining puts CR LF only between the lines, so one more is added to end the last. A failed write
// becomes an EFileError that carries the cause.
void TLayOut::SaveToFile(const QString &fileName) const
{
    // Texts are escaped, so every character has its byte.
    const QByteArray bytes = EncodeCp1250(WriteLayout().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    QString cause;
    if (!SaveWholeFile(fileName, bytes, &cause))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(fileName, cause));
}

void TLayOut::ReadLayout(const QString &text)
{
    // The old records go first: when parsing throws or LAYOUT is missing, both lists are left
    // empty instead of still holding the previous layout.
    Entities.clear();
    Submodels.clear();
    TXmlParser parser;
    parser.Data = text;
    parser.Parse();
    const TXmlElement *layout = parser.Root()->FindChild(u"LAYOUT");
    if (!layout)
        throw EFileError(QStringLiteral("Soubor není layout (chybí element LAYOUT)"));
    // Collected in locals and moved into the members at the end, so an exception halfway leaves no
    // partial records.
    std::vector<TLayoutEnt> entities;
    std::vector<TLayoutSubmodel> submodels;
    for (const auto &child : layout->Children) {
        if (child->Kind != TXmlElement::xkElement)
            continue;
        if (child->Name == u"MODEL") {
            ReadEntities(*child, entities);
        } else if (child->Name == u"SUBMODELS") {
            for (const auto &s : child->Children) {
                if (s->Kind != TXmlElement::xkElement || s->Name != u"SUBMODEL")
                    continue;
                TLayoutSubmodel record;
                if (const TXmlElement *name = s->FindChild(u"NAME"))
                    record.Name = name->AsString();
                if (const TXmlElement *zoom = s->FindChild(u"ZOOM"))
                    record.Zoom = zoom->AsInteger();
                ReadEntities(*s, record.Entities);
                submodels.push_back(std::move(record));
            }
        }
    }
    Entities = std::move(entities);
    Submodels = std::move(submodels);
}

QStringList TLayOut::CheckAgainstModel() const
{
    QStringList problems;
    const TModel &m = m_model;
    // The names the entities would have once the main view is applied.
    const TTableIndex tables(m.Entities);
    // Holds only entities hit by a main view record. When two records name the same table, the
    // later name replaces the earlier, just as ApplyToModel sets them in turn.
    QHash<const TEntity *, QString> renamed;
    for (const TLayoutEnt &record : Entities)
        if (const TEntity *e = tables.Find(record.TableName))
            renamed.insert(e, record.Name);
    // Grouped by the trimmed, upper-case name, the way names are compared.
    QHash<QString, QList<const TEntity *>> byName;
    // Entities without a record count with their present name. Judging the final names allows a
    // swap: with A renamed to B and B to A, each group holds one entity, although both new names
    // are taken at present.
    for (const TEntity *e : m.Entities)
        byName[NameKey(renamed.value(e, e->Name()))] << e;
    // Walking the model gives the problems in its own order. A clash between two entities that no
    // record touches is not reported, as the layout does not cause it.
    for (const TEntity *e : m.Entities) {
        if (!renamed.contains(e))
            continue;
        const QString name = renamed.value(e);
        if (IsBlank(name))
            problems << QStringLiteral("Tabulka \"%1\": název entity je prázdný").arg(e->TABLENAME);
        else if (byName.value(NameKey(name)).size() > 1)
            problems << QStringLiteral("Tabulka \"%1\": duplicitní název entity \"%2\"").arg(e->TABLENAME, name);
    }
    for (const TLayoutSubmodel &s : Submodels) {
        // What a submodel's zoom can hold.
        if (s.Zoom < 0 || s.Zoom > 255)
            problems << QStringLiteral("Submodel \"%1\": zvětšení %2 mimo rozsah 0..255").arg(s.Name).arg(s.Zoom);
    }
    return problems;
}

// Expects records that passed CheckAgainstModel: names are not tested again here, and nothing is
// rolled back.
void TLayOut::ApplyToModel()
{
    TModel &m = m_model;
    const TTableIndex tables(m.Entities);
    for (const TLayoutEnt &record : Entities) {
        TEntity *e = tables.Find(record.TableName);
        // A record whose table the model lacks is skipped, so a layout can go onto a model that
        // has only some of its tables.
        if (!e)
            continue;
        e->POSITION = QPoint(record.Left, record.Top);
        e->SetName(record.Name);
        e->COLOR = record.Color;
    }
    for (const TLayoutSubmodel &record : Submodels) {
        auto *submodel = static_cast<TSubmodel *>(m.Submodels.FindByName(record.Name));
        // The record's zoom goes only into a submodel created here; one found by name keeps its
        // own.
        if (!submodel) {
            submodel = m.AddSubmodel();
            submodel->SetName(record.Name);
            // The cast narrows to eight bits: without the range check in CheckAgainstModel a zoom
            // of 300 would arrive as 44.
            submodel->Zoom = quint8(record.Zoom);
        }
        // The submodel's first entity placement of each table name (exact).
        QHash<QString, Tsubmod_item *> placements;
        // Collected once per submodel, so that each record below needs a lookup and not another
        // scan of the model's placements.
        for (Tsubmod_item *p : m.SubmodelItems) {
            if (p->SubmodelId != submodel->ID() || p->ObjectType != soEntity)
                continue;
            if (const TEntity *placed = m.Entities.FindById(p->ObjectId))
                if (!placements.contains(placed->TABLENAME))
                    placements.insert(placed->TABLENAME, p);
        }
        // The names in these records are not used; entities are renamed from the main view records
        // alone. Placements that no record mentions stay as they are.
        for (const TLayoutEnt &entityRecord : record.Entities) {
            TEntity *e = tables.Find(entityRecord.TableName);
            if (!e)
                continue;
            Tsubmod_item *placement = placements.value(e->TABLENAME);
            if (!placement) {
                placement = m.SubmodelItems.AddNewItem();
                placement->SubmodelId = submodel->ID();
                placement->ObjectId = e->ID();
                // Entered at once, so that a second record of the same table moves this placement
                // instead of adding another.
                placements.insert(e->TABLENAME, placement);
            }
            placement->Position = QPoint(entityRecord.Left, entityRecord.Top);
            placement->ObjectType = soEntity;
            placement->Object = e;
            placement->Color = entityRecord.Color;
        }
    }
    m.ResolveSubmodelItems(nullptr);
}

void TLayOut::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own and returns the bytes it got, so without this test
    // a partly read file would go on to the parser.
    if (file.error() != QFileDevice::NoError)
        throw EFileError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(fileName, file.errorString()));
    try {
        ReadLayout(DecodeCp1250(bytes));
    } catch (const EXmlParserError &e) {
        const QString where = e.line() > 0 ? QStringLiteral(" na řádku %1").arg(e.line()) : QString();
        // One arg call takes the three texts together, so a "%2" inside the file name is not
        // mistaken for a placeholder.
        throw EFileError(QStringLiteral("Soubor \"%1\" je poškozen%2: %3").arg(fileName, where, e.message()));
    } catch (const EFileError &e) {
        throw EFileError(QStringLiteral("Soubor \"%1\": %2").arg(fileName, e.message()));
    }
    // Whatever can refuse the file for its names or zooms must come before ApplyToModel, which has
    // no undo.
    const QStringList problems = CheckAgainstModel();
    if (!problems.isEmpty())
        throw EFileError(QStringLiteral("Layout \"%1\" nelze použít:\n%2").arg(fileName, problems.join(u'\n')));
    ApplyToModel();
    m_model.NoteChange();
}
