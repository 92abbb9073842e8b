/*
 * Holds a copied set of entities and notes, with their attributes, keys, indexes and relations,
 * and carries it into a model or through XML. BeginCopy names the source model, CopyObject runs
 * for each chosen object, and CopyRelations follows once the entities are in. The content lists
 * keep the source IDs. PasteToModel builds a second, parallel set of lists with IDs of the target
 * and relinks the references by list position; MovePastedObjects may then shift that set, and
 * AddPastedObjects puts copies of it into the model. The content stays untouched by a paste, so it
 * can be pasted again.
 */
#include "document/clipboard.h"

#include "document/ModelDefs.h"
#include "document/conversionmaps.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_razitko.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_types.h"
#include "model/XmlParser.h"
#include "model/XmlTools.h"

#include <QSet>

#include <algorithm>

namespace {

// A copy of the object that belongs to no model, appended to the list.
template <class T, class List> T *appendCopy(List &list, const T &source)
{
    // NewItem(nullptr) makes the object without a model. Assign brings the ID over too, which the
    // lookups between the content lists rely on. The list holds the copy from Add on, so the
    // returned pointer is for further changes, not for deleting.
    auto *copy = static_cast<T *>(list.NewItem(nullptr));
    copy->Assign(source);
    list.Add(copy);
    return copy;
}

template <class T, class List> void appendAll(List &to, const List &from)
{
    for (T *item : from)
        appendCopy<T>(to, *item);
}

TDataTypeSizes clipboardSizes(const TDataType &t)
{
    return TDataTypeSizes{.Id = t.ID(),
                          .LLength = t.LLENGTH,
                          .LDecimal = t.LDECIMAL,
                          .MaxLength = t.MAXLENGTH,
                          .MinLength = t.MINLENGTH,
                          .DefaultLength = t.DEFAULTLENGTH,
                          .MaxDecimal = t.MAXDECIMAL,
                          .MinDecimal = t.MINDECIMAL,
                          .DefaultDecimal = t.DEFAULTDECIMAL};
}

// Names compare as the model's lookups do: trimmed, without letter case.
QString nameKey(const QString &name)
{
    return name.trimmed().toLower();
}

// The pasted ID of a content ID, by list position.
template <class List> qint32 relinked(const List &content, const List &pasted, qint32 id)
{
    // Works only while both lists have the same order and the pasted one is filled. With content
    // IDs 3 and 7 pasted as 12 and 13, the reference 7 is at position 1 and becomes 13. An ID that
    // is not in the content comes back unchanged, so a 0 for "no reference" stays 0 as long as no
    // object has that ID. Each reference may go through here once: a new ID can equal another
    // object's content ID and would be mapped again.
    const int i = content.IndexOfId(id);
    return i >= 0 && i < pasted.Count() ? pasted.GetBase(i)->ID() : id;
}

} // namespace

TSchranka::TSchranka() = default;

TSchranka::~TSchranka()
{
    Clear();
}

// Appends the other content to what the lists hold, so an exact copy needs an empty object to
// start from. The pasted lists are left out: PasteToModel rebuilds them from the content.
void TSchranka::Assign(const TSchranka &other)
{
    SourceModel = other.SourceModel;
    TargetModel = other.TargetModel;
    SourceDatabaseId = other.SourceDatabaseId;
    TargetDatabaseId = other.TargetDatabaseId;
    SourceOrigin = other.SourceOrigin;
    m_pasteCount = other.m_pasteCount;
    appendAll<TEntity>(Entities, other.Entities);
    appendAll<TAttribute>(Attributes, other.Attributes);
    appendAll<TIndex>(Indexes, other.Indexes);
    appendAll<TIndex_item>(IndexItems, other.IndexItems);
    appendAll<TRelace>(Relations, other.Relations);
    appendAll<TFreetext>(Notes, other.Notes);
    appendAll<TAlterKey>(AlterKeys, other.AlterKeys);
    appendAll<TAlterKeyItem>(AlterKeyItems, other.AlterKeyItems);
}

// Empties content and pasted lists and sets the paste counter back to 1. The source and target
// fields stay, so BeginCopy can set the source before calling this.
void TSchranka::Clear()
{
    for (TListCleared *list : std::initializer_list<TListCleared *>{&Entities, &Attributes, &Indexes, &IndexItems,
                                                                    &Relations, &Notes, &AlterKeys, &AlterKeyItems})
        list->Clear();
    ClearPasted();
    m_pasteCount = 1;
}

// Drops the prepared copies alone; the content and the paste counter stay for the next paste.
void TSchranka::ClearPasted()
{
    for (TListCleared *list : std::initializer_list<TListCleared *>{
             &PastedEntities, &PastedAttributes, &PastedIndexes, &PastedIndexItems, &PastedRelations, &PastedNotes,
             &PastedAlterKeys, &PastedAlterKeyItems})
        list->Clear();
}

bool TSchranka::IsEmpty() const
{
    // Entities and notes are enough to ask about, because the other lists are filled only along
    // with an entity, both in CopyObject and in ReadXml.
    return Entities.Count() == 0 && Notes.Count() == 0;
}

bool TSchranka::IsSingleObject() const
{
    // An empty content counts as single too, as 0 is below 2.
    return Entities.Count() + Notes.Count() < 2;
}

// Starts a new copy and throws away the old content. The database ID is stored beside the model
// pointer because PasteAttributeType looks the source types up by it when the model may be gone.
void TSchranka::BeginCopy(TModel &source)
{
    SourceModel = &source;
    SourceDatabaseId = source.DATABASEID;
    SourceOrigin = source.Origin;
    Clear();
}

// Takes an entity with all that hangs on it, or a note; an object of another class is ignored, and
// so is every object before a source model is set. Relations are not taken here, since both ends
// must be known first: CopyRelations does that.
void TSchranka::CopyObject(const TBase &object)
{
    if (!SourceModel)
        return;
    TModel &m = *SourceModel;
    if (const auto *entity = dynamic_cast<const TEntity *>(&object)) {
        // The copy gets a new GUID but keeps its ID, by which its attributes, indexes, keys and
        // relations still find it.
        appendCopy<TEntity>(Entities, *entity)->NewGuid();
        const qint32 id = entity->ID();
        for (TAttribute *a : m.Attributes) {
            if (a->ENTITYID != id)
                continue;
            TAttribute *copy = appendCopy<TAttribute>(Attributes, *a);
            copy->NewGuid();
            // The copy carries the resolved values of its dictionary type, so
            // that it keeps them in a model without that type.
            if (copy->DICTTYPEID > 0) {
                // DICTTYPEID itself stays set, and PasteToModel decides whether the target can use
                // it. When the dictionary type is not found, the attribute keeps its own values.
                if (const auto *d = static_cast<const TDictType *>(m.DictTypes.FindById(copy->DICTTYPEID))) {
                    copy->DATATYPEID = d->DATATYPEID;
                    copy->LENGTH = d->LENGTH;
                    copy->DECIMAL = d->DECIMAL;
                    copy->CHECK = d->CHECK;
                    copy->DEFAULT = d->DEFAULT;
                }
            }
        }
        for (TIndex *index : m.Indexes) {
            if (index->ENTITYID != id)
                continue;
            appendCopy<TIndex>(Indexes, *index)->NewGuid();
            for (TIndex_item *item : m.IndexItems)
                if (item->INDEXID == index->ID())
                    appendCopy<TIndex_item>(IndexItems, *item)->NewGuid();
        }
        for (TAlterKey *key : m.AlterKeys) {
            if (key->ENTITYID != id)
                continue;
            appendCopy<TAlterKey>(AlterKeys, *key)->NewGuid();
            for (TAlterKeyItem *item : m.AlterKeyItems)
                if (item->ALTERKEYID == key->ID())
                    appendCopy<TAlterKeyItem>(AlterKeyItems, *item)->NewGuid();
        }
    } else if (const auto *note = dynamic_cast<const TFreetext *>(&object)) {
        appendCopy<TFreetext>(Notes, *note);
    }
}

// Call it after the last CopyObject. It takes the relations whose parent and child are both in the
// content, then adjusts the copied attributes and entities to the relations that came along. A
// relation of an entity to itself qualifies with that one entity.
void TSchranka::CopyRelations()
{
    if (!SourceModel)
        return;
    for (TRelace *r : SourceModel->Relations)
        if (Entities.FindById(r->PARENTENTITYID) && Entities.FindById(r->CHILDENTITYID))
            appendCopy<TRelace>(Relations, *r);
    // A foreign key of a relation left behind is no foreign key in the copy.
    for (int i = Attributes.Count() - 1; i >= 0; --i) {
        TAttribute *a = Attributes.Item(i);
        // Runs backwards because RemoveFkSource shortens the lists that k indexes. The extra
        // sources are checked before the main one, so those still there when the main one is
        // removed belong to copied relations.
        for (int k = a->CountExtraFkSources() - 1; k >= 0; --k)
            if (!Relations.FindById(a->RELATIONFKIDS.value(k)))
                a->RemoveFkSource(a->ATTRFKIDS.value(k), a->RELATIONFKIDS.value(k), a->ENTITYFKIDS.value(k));
        if (a->IsForeignKey() && !Relations.FindById(a->RELATIONFKID))
            a->RemoveFkSource(a->ATTRFKID, a->RELATIONFKID, a->ENTITYFKID);
        // Asked again after the removals: an attribute that has lost its last source becomes an
        // ordinary one and must not stay marked as imported.
        if (!a->IsForeignKey())
            a->Imported = false;
    }
    for (TEntity *e : Entities) {
        // Worked out anew from the copied relations. A child whose identifying parent was not
        // selected becomes independent in the copy.
        e->DEPENDENT = false;
        for (TRelace *r : Relations)
            if (r->CHILDENTITYID == e->ID() && r->TYPE == RelationCode::Identifying)
                e->DEPENDENT = true;
    }
}

// Prepares the pasted lists and changes no list of the target; AddPastedObjects does that. First
// every object is copied and given an ID of the target, then the references are relinked, as
// relinked needs the complete pasted lists.
void TSchranka::PasteToModel(TModel &target, bool rename)
{
    TargetModel = &target;
    TargetDatabaseId = target.DATABASEID;
    // Must come before the counter is read: n gives both the name suffix and the offset. With n =
    // 2 a name gets "2" appended and a position moves by (10, 10).
    NextPaste();
    ClearPasted();
    const qint32 n = m_pasteCount;
    const QString suffix = QString::number(n);

    for (TRelace *r : Relations) {
        TRelace *copy = appendCopy<TRelace>(PastedRelations, *r);
        copy->NewGuid();
        // Relations with a name get the suffix on every renaming paste, without a look at the
        // target's names; a nameless one stays nameless.
        if (rename && !copy->Name().isEmpty())
            copy->SetName(copy->Name() + suffix);
        copy->SetID(target.Relations.NextId());
    }
    for (TFreetext *note : Notes) {
        TFreetext *copy = appendCopy<TFreetext>(PastedNotes, *note);
        copy->NewGuid();
        copy->SetID(target.FreeTexts.NextId());
        copy->Position += QPoint(n * 5, n * 5);
    }
    QSet<QString> names, tables;
    if (rename) {
        for (TEntity *e : target.Entities) {
            names.insert(nameKey(e->Name()));
            tables.insert(nameKey(e->TABLENAME));
        }
    }
    for (TEntity *e : Entities) {
        TEntity *copy = appendCopy<TEntity>(PastedEntities, *e);
        copy->NewGuid();
        copy->SetID(target.Entities.NextId());
        copy->POSITION += QPoint(n * 5, n * 5);
        if (rename) {
            // The suffix is added only on a clash. If the target has "Customer" and n is 2, a
            // pasted "customer" becomes "customer2", while "Order" stays as it is when free. The
            // name and the table name are checked separately, and a blank table name is left
            // blank.
            if (names.contains(nameKey(copy->Name())))
                copy->SetName(copy->Name() + suffix);
            if (!copy->TABLENAME.trimmed().isEmpty() && tables.contains(nameKey(copy->TABLENAME)))
                copy->TABLENAME += suffix;
            // Pasted names join the sets, so a later entity of the same paste is compared with
            // them as well.
            names.insert(nameKey(copy->Name()));
            tables.insert(nameKey(copy->TABLENAME));
        }
    }
    // Index names are changed only where the target wants them unique; elsewhere the copies keep
    // the source names.
    const bool uniqueIndexNames = rename && target.GetIndexNameUnique();
    for (TIndex *index : Indexes) {
        TIndex *copy = appendCopy<TIndex>(PastedIndexes, *index);
        copy->NewGuid();
        if (uniqueIndexNames)
            copy->SetName(copy->Name() + suffix);
        copy->SetID(target.Indexes.NextId());
    }
    for (TIndex_item *item : IndexItems) {
        TIndex_item *copy = appendCopy<TIndex_item>(PastedIndexItems, *item);
        copy->NewGuid();
        copy->SetID(target.IndexItems.NextId());
    }
    for (TAlterKey *key : AlterKeys) {
        TAlterKey *copy = appendCopy<TAlterKey>(PastedAlterKeys, *key);
        copy->NewGuid();
        copy->SetID(target.AlterKeys.NextId());
    }
    for (TAlterKeyItem *item : AlterKeyItems) {
        TAlterKeyItem *copy = appendCopy<TAlterKeyItem>(PastedAlterKeyItems, *item);
        copy->NewGuid();
        copy->SetID(target.AlterKeyItems.NextId());
    }
    // The user's type choices between the two definitions, as the model
    // conversion uses them; read once for the whole paste.
    TPrevodSadyMapGlobal userMaps;
    if (IsOtherDatabase() && Attributes.Count() > 0)
        if (TCustomList_Sady *overrides = target.Settings().CustomDefinitions())
            userMaps.Maps = overrides->ConversionMaps.Maps;
    for (TAttribute *a : Attributes) {
        TAttribute *copy = appendCopy<TAttribute>(PastedAttributes, *a);
        copy->NewGuid();
        copy->SetID(target.Attributes.NextId());
        // A dictionary type ID means something only in its own model. Once it is dropped, the
        // attribute lives on the type, length, check and default that CopyObject resolved.
        if (copy->DICTTYPEID != 0 && (IsOtherModel() || !target.DictTypes.FindById(copy->DICTTYPEID)))
            copy->DICTTYPEID = 0;
        // With a dictionary type kept, the attribute has no data type of its own. Otherwise
        // DATATYPEID still belongs to the source definition and needs converting only when the
        // database differs.
        if (copy->DICTTYPEID != 0)
            copy->DATATYPEID = 0;
        else if (IsOtherDatabase())
            PasteAttributeType(*copy, target, userMaps);
    }

    // References, from each content object to its copy at the same place.
    for (TAttribute *a : PastedAttributes) {
        a->ENTITYID = relinked(Entities, PastedEntities, a->ENTITYID);
        a->ENTITYFKID = relinked(Entities, PastedEntities, a->ENTITYFKID);
        a->RELATIONFKID = relinked(Relations, PastedRelations, a->RELATIONFKID);
        a->ATTRFKID = relinked(Attributes, PastedAttributes, a->ATTRFKID);
        for (qint32 &id : a->ENTITYFKIDS)
            id = relinked(Entities, PastedEntities, id);
        for (qint32 &id : a->RELATIONFKIDS)
            id = relinked(Relations, PastedRelations, id);
        for (qint32 &id : a->ATTRFKIDS)
            id = relinked(Attributes, PastedAttributes, id);
    }
    for (TRelace *r : PastedRelations) {
        r->PARENTENTITYID = relinked(Entities, PastedEntities, r->PARENTENTITYID);
        r->CHILDENTITYID = relinked(Entities, PastedEntities, r->CHILDENTITYID);
        // ATTRIBUTEKEYID points into a different list depending on KEYTYPE: to an attribute for a
        // unique attribute, to an alternate key for that kind. For other kinds it is left alone.
        if (r->KEYTYPE == RelationCode::UniqueAttribute)
            r->ATTRIBUTEKEYID = relinked(Attributes, PastedAttributes, r->ATTRIBUTEKEYID);
        else if (r->KEYTYPE == RelationCode::AlternateKey)
            r->ATTRIBUTEKEYID = relinked(AlterKeys, PastedAlterKeys, r->ATTRIBUTEKEYID);
    }
    for (TIndex *index : PastedIndexes)
        index->ENTITYID = relinked(Entities, PastedEntities, index->ENTITYID);
    for (TIndex_item *item : PastedIndexItems) {
        item->INDEXID = relinked(Indexes, PastedIndexes, item->INDEXID);
        item->ATTRIBUTEID = relinked(Attributes, PastedAttributes, item->ATTRIBUTEID);
    }
    for (TAlterKey *key : PastedAlterKeys)
        key->ENTITYID = relinked(Entities, PastedEntities, key->ENTITYID);
    for (TAlterKeyItem *item : PastedAlterKeyItems) {
        item->ALTERKEYID = relinked(AlterKeys, PastedAlterKeys, item->ALTERKEYID);
        item->ATTRIBUTEID = relinked(Attributes, PastedAttributes, item->ATTRIBUTEID);
    }
    for (TAttribute *a : PastedAttributes)
        if (!a->IsForeignKey())
            a->ROLENAME.clear();
}

// Tries three ways in turn: the user's conversion map, the equivalent by transform codes, the
// target's default type. On entry copy.DATATYPEID must still be the source definition's ID.
// Without target data types the attribute stays as it is.
void TSchranka::PasteAttributeType(TAttribute &copy, const TModel &target, const TPrevodSadyMapGlobal &userMaps) const
{
    if (!target.DataTypes)
        return;
    // The user's choice for the type comes first; an entry naming a type
    // the target definition lacks is no choice.
    if (const TPrevodSadyMapDataType *stored = userMaps.FindEntry(SourceDatabaseId, target.DATABASEID, copy.DATATYPEID)) {
        // A local copy of the entry, so that setting TargetType for the size conversion does not
        // alter the shared maps.
        TPrevodSadyMapDataType entry = *stored;
        entry.TargetType = static_cast<const TDataType *>(target.DataTypes->FindById(entry.IDTODATATYPE));
        if (entry.TargetType) {
            copy.DATATYPEID = entry.TargetType->ID();
            entry.ConvertSize(copy.LENGTH, copy.DECIMAL);
            return;
        }
    }
    // The source model may be closed by now: its type comes from the loaded
    // definitions.  Without that definition or type there is no known
    // equivalent.
    const TDataType *source = nullptr;
    if (tlist_sady *definitions = documentSettings().Definitions())
        if (const auto *def = static_cast<const TModelDef *>(definitions->FindById(SourceDatabaseId)))
            source = static_cast<const TDataType *>(def->DataTypes.FindById(copy.DATATYPEID));
    if (source) {
        if (const TDataType *equivalent = target.DataTypes->FindByTransformCodes(source->TRANSFORMTO)) {
            copy.ConvertDataType(clipboardSizes(*source), clipboardSizes(*equivalent));
            // The value -1 means the transform gives no size, and the one ConvertDataType left
            // then stands.
            qint32 length = -1, decimal = -1;
            source->GetTransformSize(equivalent->TRANSFORMCODE, length, decimal);
            // std::clamp requires the lower bound not to exceed the upper, hence the inner max.
            // With MINLENGTH 1 and MAXLENGTH 0 the range becomes 1..1, and a length of 50 ends as
            // 1.
            if (length != -1)
                copy.LENGTH = std::clamp(length, equivalent->MINLENGTH, std::max(equivalent->MINLENGTH, equivalent->MAXLENGTH));
            if (decimal != -1)
                copy.DECIMAL =
                    std::clamp(decimal, equivalent->MINDECIMAL, std::max(equivalent->MINDECIMAL, equivalent->MAXDECIMAL));
            return;
        }
    }
    if (const auto *fallback = static_cast<const TDataType *>(target.DataTypes->FindById(target.GetDefaultDataTypeId())))
        copy.SetDataType(clipboardSizes(*fallback));
}

// Moves the group so that its smallest x and y land on the point, keeping the distances inside it.
// Positions (100, 40) and (60, 90) have the corner (60, 40); for the point (200, 200) the shift is
// (140, 160), giving (240, 200) and (200, 250). Call it between PasteToModel and AddPastedObjects,
// which copies the positions.
void TSchranka::MovePastedObjects(QPoint point)
{
    std::vector<QPoint *> positions;
    for (TEntity *e : PastedEntities)
        positions.push_back(&e->POSITION);
    for (TFreetext *n : PastedNotes)
        positions.push_back(&n->Position);
    if (positions.empty())
        return;
    int minX = positions.front()->x(), minY = positions.front()->y();
    for (const QPoint *p : positions) {
        minX = std::min(minX, p->x());
        minY = std::min(minY, p->y());
    }
    const QPoint shift(point.x() - minX, point.y() - minY);
    for (QPoint *p : positions)
        *p += shift;
}

// Keeps the first item for each pair of key and attribute and tells whether any was removed. Of
// (5, 11), (5, 12), (5, 11) the third goes.
bool TSchranka::RemoveDuplicateAlterKeyItems()
{
    bool removed = false;
    QSet<QPair<qint32, qint32>> seen;
    for (int i = 0; i < AlterKeyItems.Count();) {
        const TAlterKeyItem *item = AlterKeyItems.Item(i);
        const QPair<qint32, qint32> key(item->ALTERKEYID, item->ATTRIBUTEID);
        if (seen.contains(key)) {
            // i stays put here, because the next item has moved into this place.
            AlterKeyItems.DeleteItem(i);
            removed = true;
        } else {
            seen.insert(key);
            ++i;
        }
    }
    return removed;
}

// Nests everything under its entity, a relation under its parent entity. Of the source fields only
// the database ID is written, which a later paste needs to convert types.
void TSchranka::WriteXml(QStringList &lines) const
{
    lines << FormatXmlInteger(u"IDSERVER", SourceDatabaseId);
    for (TEntity *e : Entities) {
        lines << QStringLiteral("<ENTITY>");
        // The entity's tags are written by hand and only its fields come from the object, so that
        // the attributes, relations, keys and indexes fit inside the element. Alternate keys and
        // indexes do the same for their items.
        e->WriteXmlFields(lines);
        for (TAttribute *a : Attributes)
            if (a->ENTITYID == e->ID())
                a->WriteXml(lines);
        for (TRelace *r : Relations)
            if (r->PARENTENTITYID == e->ID())
                r->WriteXml(lines);
        for (TAlterKey *key : AlterKeys) {
            if (key->ENTITYID != e->ID())
                continue;
            lines << QStringLiteral("<ALTERKEY>");
            key->WriteXmlFields(lines);
            for (TAlterKeyItem *item : AlterKeyItems)
                if (item->ALTERKEYID == key->ID())
                    item->WriteXml(lines);
            lines << QStringLiteral("</ALTERKEY>");
        }
        for (TIndex *index : Indexes) {
            if (index->ENTITYID != e->ID())
                continue;
            lines << QStringLiteral("<INDEX>");
            index->WriteXmlFields(lines);
            for (TIndex_item *item : IndexItems)
                if (item->INDEXID == index->ID())
                    item->WriteXml(lines);
            lines << QStringLiteral("</INDEX>");
        }
        lines << QStringLiteral("</ENTITY>");
    }
    for (TFreetext *n : Notes)
        n->WriteXml(lines);
}

// Appends to the content without clearing it. Long and short tag names are both accepted, and
// unknown elements are skipped. The nesting sets no owner: the links between objects rest on the
// ID fields that each one reads.
void TSchranka::ReadXml(const TXmlElement &element)
{
    auto is = [](const TXmlElement &e, std::initializer_list<const char16_t *> names) {
        if (e.Kind != TXmlElement::xkElement)
            return false;
        for (const char16_t *n : names)
            if (e.Name == QStringView(n))
                return true;
        return false;
    };
    for (const auto &child : element.Children) {
        if (is(*child, {u"IDSERVER"})) {
            SourceDatabaseId = child->AsInteger();
        } else if (is(*child, {u"ENTITY", u"ENT"})) {
            auto *e = static_cast<TEntity *>(Entities.NewItem(nullptr));
            // Added before its fields are read, so that the list already holds the object if a bad
            // value raises. The other kinds below follow the same order.
            Entities.Add(e);
            e->ReadXmlFields(*child);
            for (const auto &part : child->Children) {
                if (is(*part, {u"ATTRIBUTE", u"ATR"})) {
                    auto *a = static_cast<TAttribute *>(Attributes.NewItem(nullptr));
                    Attributes.Add(a);
                    a->ReadXmlFields(*part);
                } else if (is(*part, {u"RELATION", u"REL"})) {
                    auto *r = static_cast<TRelace *>(Relations.NewItem(nullptr));
                    Relations.Add(r);
                    r->ReadXmlFields(*part);
                } else if (is(*part, {u"ALTERKEY"})) {
                    auto *key = static_cast<TAlterKey *>(AlterKeys.NewItem(nullptr));
                    AlterKeys.Add(key);
                    key->ReadXmlFields(*part);
                    for (const auto &item : part->Children)
                        if (is(*item, {u"ALTERKEYITEM", u"ALTERKEYIT"})) {
                            auto *i = static_cast<TAlterKeyItem *>(AlterKeyItems.NewItem(nullptr));
                            AlterKeyItems.Add(i);
                            i->ReadXmlFields(*item);
                        }
                } else if (is(*part, {u"INDEX"})) {
                    auto *index = static_cast<TIndex *>(Indexes.NewItem(nullptr));
                    Indexes.Add(index);
                    index->ReadXmlFields(*part);
                    for (const auto &item : part->Children)
                        if (is(*item, {u"INDEXITEM", u"INDIT"})) {
                            auto *i = static_cast<TIndex_item *>(IndexItems.NewItem(nullptr));
                            IndexItems.Add(i);
                            i->ReadXmlFields(*item);
                        }
                }
            }
        } else if (is(*child, {u"FREETEXT"})) {
            auto *n = static_cast<TFreetext *>(Notes.NewItem(nullptr));
            Notes.Add(n);
            n->ReadXmlFields(*child);
        }
    }
}

namespace {

// A model object made from a prepared copy, added to the model's list.
template <class T, class List> T *AdoptPastedCopy(List &list, TModel &model, const T &copy)
{
    // Unlike the clipboard's copies, this object is created for the model. It is a further copy,
    // so the pasted lists keep their own objects.
    auto *object = static_cast<T *>(list.NewItem(&model));
    object->Assign(copy);
    list.Add(object);
    return object;
}

} // namespace

// The model must be the one last given to PasteToModel, since the IDs of the copies were drawn
// from its lists.
void TSchranka::AddPastedObjects(TModel &m) const
{
    TModelEdit edit(m);
    const bool inSubmodel = m.IDSUBMOD != 0;
    for (TEntity *copy : PastedEntities) {
        TEntity *e = AdoptPastedCopy<TEntity>(m.Entities, m, *copy);
        // An entity gets a submodel item only when a submodel is current, and the item takes the
        // pasted position. Notes get one in either case.
        if (inSubmodel)
            m.AddSubmodelItem(e)->Position = e->POSITION;
    }
    for (TAttribute *copy : PastedAttributes)
        AdoptPastedCopy<TAttribute>(m.Attributes, m, *copy);
    for (TAlterKey *copy : PastedAlterKeys)
        AdoptPastedCopy<TAlterKey>(m.AlterKeys, m, *copy);
    for (TAlterKeyItem *copy : PastedAlterKeyItems)
        AdoptPastedCopy<TAlterKeyItem>(m.AlterKeyItems, m, *copy);
    for (TIndex *copy : PastedIndexes)
        AdoptPastedCopy<TIndex>(m.Indexes, m, *copy);
    for (TIndex_item *copy : PastedIndexItems)
        AdoptPastedCopy<TIndex_item>(m.IndexItems, m, *copy);
    for (TRelace *copy : PastedRelations)
        AdoptPastedCopy<TRelace>(m.Relations, m, *copy);
    for (TFreetext *copy : PastedNotes) {
        TFreetext *n = AdoptPastedCopy<TFreetext>(m.FreeTexts, m, *copy);
        m.AddSubmodelItem(n)->Position = n->Position;
    }
    // Resolved after the new objects are in the model's lists, for the items of the main model and
    // of the current submodel.
    m.ResolveSubmodelItems(nullptr);
    m.ResolveSubmodelItems(m.GetCurrentSubmodel());
    m.ResetNextIds();
    edit.Touch();
    edit.Commit();
}
