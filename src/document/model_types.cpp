// The model's type texts and column lists.  A dictionary type that is gone
// (an attribute naming a type no longer in the model) counts as none: the
// attribute's own data type, length and decimals apply.

#include "document/model.h"

#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_types.h"

// Null when no submodel has the current ID, so callers have to test the result.
TSubmodel *TModel::GetCurrentSubmodel() const { return Submodels.FindById(IDSUBMOD); }

TDictType *TModel::FindDictType(qint32 id) const { return DictTypes.FindById(id); }

// Null both for an unknown ID and when there is no list of data types at all.
TDataType *TModel::FindDataType(qint32 id) const
{
    return DataTypes ? DataTypes->FindById(id) : nullptr;
}

// The data type given directly wins; the dictionary type is consulted when that ID is zero or
// less. With (0, 7) the type is the DATATYPEID of dictionary type 7. The message appears when
// neither gives a positive ID, while a positive ID that is not in the list answers null without
// one.
TDataType *TModel::GetDataType(qint32 dataTypeId, qint32 dictTypeId) const
{
    if (dataTypeId <= 0 && dictTypeId > 0)
        if (const TDictType *dict = FindDictType(dictTypeId))
            dataTypeId = dict->DATATYPEID;
    if (dataTypeId <= 0) {
        ShowErrorMessage(QStringLiteral("Chyba pri vraceni typu"));
        return nullptr;
    }
    return FindDataType(dataTypeId);
}

namespace {
// The dictionary type's data type, or its export type when asked and it has
// one.
const TDataType *dictDataType(const TModel &model, const TDictType &dict, bool throughExport)
{
    // The export goes one step: the export type's own EXPORTTO is not followed. If the type it
    // names cannot be found, the dictionary type's own data type is used.
    const TDataType *type = model.FindDataType(dict.DATATYPEID);
    if (type && throughExport && type->HasExportTo())
        if (const TDataType *exported = model.FindDataType(type->EXPORTTO))
            return exported;
    return type;
}
} // namespace

// The logical form of the type, where GetDictTypeFullText gives the physical one. Length and
// decimals come from the dictionary type, and the text is empty when its data type is not found.
void TModel::GetDictTypeShortText(const TDictType &dict, bool throughExport, QString &text) const
{
    const TDataType *type = dictDataType(*this, dict, throughExport);
    text = type ? type->FormatLogicalType(dict.LENGTH, dict.DECIMAL) : QString();
}

void TModel::GetDictTypeFullText(const TDictType &dict, bool throughExport, QString &text) const
{
    const TDataType *type = dictDataType(*this, dict, throughExport);
    text = type ? type->FormatPhysicalType(dict.LENGTH, dict.DECIMAL) : QString();
}

void TModel::GetDictTypePhysicalName(qint32 dictTypeId, QString &text) const
{
    const TDictType *dict = FindDictType(dictTypeId);
    text = dict ? dict->DICTNAME : QString();
}

void TModel::GetAttributeTypeFullText(const TAttribute &a, QString &text) const
{
    if (a.DICTTYPEID > 0)
        if (const TDictType *dict = FindDictType(a.DICTTYPEID)) {
            GetDictTypeFullText(*dict, false, text);
            return;
        }
    const TDataType *type = FindDataType(a.DATATYPEID);
    text = type ? type->FormatPhysicalType(a.LENGTH, a.DECIMAL) : QString();
}

void TModel::GetAttributeTypeShortText(qint32 attributeId, QString &text) const
{
    // Cleared first, since an unknown attribute returns at once and an unknown data type assigns
    // nothing; the caller's old text must not survive either case.
    text.clear();
    const auto *a = Attributes.FindById(attributeId);
    if (!a)
        return;
    if (a->DICTTYPEID > 0)
        if (const TDictType *dict = FindDictType(a->DICTTYPEID)) {
            GetDictTypeShortText(*dict, a->IsForeignKey(), text);
            return;
        }
    if (const TDataType *type = FindDataType(a->DATATYPEID))
        text = type->FormatLogicalType(a->LENGTH, a->DECIMAL);
}

// On false the details are left as the caller passed them.
bool TModel::GetAttributeTypeDetails(qint32 attributeId, TAttributeTypeDetails &d) const
{
    const auto *a = Attributes.FindById(attributeId);
    if (!a)
        return false;
    GetAttributeTypeDetails(*a, d);
    return true;
}

void TModel::GetAttributeTypeDetails(const TAttribute &attribute, TAttributeTypeDetails &d) const
{
    const TAttribute *a = &attribute;
    d.Def = a->DEF;
    d.Def2 = a->DEF2;
    d.CheckConstraint = a->CHECKCONSTRAINT;
    // Null both for an attribute without a dictionary type and for one whose type is gone, so the
    // branch below serves the two cases alike.
    const TDictType *dict = a->DICTTYPEID > 0 ? FindDictType(a->DICTTYPEID) : nullptr;
    if (!dict) {
        const TDataType *type = FindDataType(a->DATATYPEID);
        d.TypeName = type ? type->Name() : QString();
        d.TypeText = type ? type->FormatPhysicalType(a->LENGTH, a->DECIMAL) : QString();
        d.Default = a->DEFAULT;
        d.Check = a->CHECK;
        d.Length = a->LENGTH;
        d.Decimal = a->DECIMAL;
        return;
    }
    const TDataType *own = FindDataType(dict->DATATYPEID);
    const TDataType *type = dictDataType(*this, *dict, a->IsForeignKey());
    d.Length = dict->LENGTH;
    d.Decimal = dict->DECIMAL;
    // Differs just when a foreign key really got an export type. A length is replaced if the
    // export type has one, and decimals likewise: with a length but no decimals, EXPORTTOLENGTH is
    // taken and the dictionary type's decimals go on to ClampSize.
    if (own && type && type != own) {
        // A foreign key takes the export type with the sizes the dictionary
        // type's own data type names for it, fitted into the export type.
        if (type->LLENGTH)
            d.Length = own->EXPORTTOLENGTH;
        if (type->LDECIMAL)
            d.Decimal = own->EXPORTTODECIMAL;
        type->ClampSize(d.Length, d.Decimal);
    }
    d.TypeName = type ? type->Name() : QString();
    GetDictTypeFullText(*dict, a->IsForeignKey(), d.TypeText);
    // The default and the check follow the dictionary type unless the attribute overrides them.
    // The two flags are separate, so an attribute can override one and inherit the other.
    d.Default = a->OVERRIDEDEFAULT ? a->DEFAULT : dict->DEFAULT;
    d.Check = a->OVERRIDECHECK ? a->CHECK : dict->CHECK;
}

void TModel::GetAlterKeyColumnList(qint32 alterKeyId, QString &text) const
{
    // The key's own items, through the list's owner groups (list order): a
    // walk of every item per key made the lists of all keys quadratic.
    QStringList names;
    for (const TAlterKeyItem *item : AlterKeyItems.ItemsOfKey(alterKeyId)) {
        // An item whose attribute is no longer in the model is left out, so no empty name or
        // double comma gets into the list.
        if (const auto *a = Attributes.FindById(item->ATTRIBUTEID))
            names << a->COLNAME;
    }
    text = names.join(QLatin1Char(','));
}

void TModel::GetIndexColumnList(qint32 indexId, QString &text) const
{
    QStringList names;
    for (const TIndex_item *item : IndexItems.ItemsOfIndex(indexId))
        names << item->Name();
    text = names.join(QLatin1Char(','));
}

// The names of the parent entity's primary key attributes, in the order EntityAttributes gives
// them. An unknown relation gives an empty text.
void TModel::GetRelationParentKeyList(qint32 relationId, QString &text) const
{
    QStringList names;
    if (const auto *r = Relations.FindById(relationId))
        for (const TAttribute *a : Attributes.EntityAttributes(r->PARENTENTITYID)) {
            if (a->PK)
                names << a->Name();
        }
    text = names.join(QLatin1Char(','));
}

void TModel::CloneEntityIndexItems(qint32 entityId, TNewList &target) const
{
    for (const TIndex *index : Indexes.EntityIndexes(entityId))
        for (const TIndex_item *o : IndexItems.ItemsOfIndex(index->ID())) {
            // The const_cast is needed because NewItem takes a changeable model. The copy is added
            // to the target and not to the model's own list, so the model's items stay as they
            // were.
            TBase *copy = IndexItems.NewItem(const_cast<TModel *>(this));
            copy->Assign(*static_cast<const TBase *>(o));
            target.Add(copy);
        }
}

void TModel::CloneEntityAlterKeyItems(qint32 entityId, TNewList &target) const
{
    for (const TAlterKey *key : AlterKeys.EntityAlterKeys(entityId))
        for (const TAlterKeyItem *o : AlterKeyItems.ItemsOfKey(key->ID())) {
            // Works like the cloning of index items, key by key, so the copies in the target stay
            // grouped by their key.
            TBase *copy = AlterKeyItems.NewItem(const_cast<TModel *>(this));
            copy->Assign(*static_cast<const TBase *>(o));
            target.Add(copy);
        }
}
