#include "generator_lists.h"

#include "document/model.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"

#include <algorithm>

void TNewList2::Clear()
{
    TNewList::Clear();
    m_byId.clear();
}

void TNewList2::AddObject(TBase *object)
{
    Add(object);
    if (!m_byId.contains(object->ID()))
        m_byId.insert(object->ID(), object);
}

TBase *TNewList2::FindById(qint32 id) const { return m_byId.value(id, nullptr); }

namespace {

template <class T>
const std::vector<T *> &group(const QHash<qint32, std::vector<T *>> &map, qint32 id)
{
    static const std::vector<T *> none;
    auto it = map.constFind(id);
    return it == map.constEnd() ? none : it.value();
}

void take(TNewList2 &target, const TListCleared &source)
{
    for (int i = 0; i < source.Count(); ++i)
        target.AddObject(source.GetBase(i));
}

} // namespace

void TGeneratorLists::Clear()
{
    for (TNewList2 *list : {&Entities, &Attributes, &AlterKeys, &AlterKeyItems, &Indexes, &IndexItems, &Relations})
        list->Clear();
    m_attributesByEntity.clear();
    m_alterKeysByEntity.clear();
    m_indexesByEntity.clear();
    m_itemsByIndex.clear();
    m_itemsByAlterKey.clear();
    m_parentsOf.clear();
    m_childrenOf.clear();
    m_fkCountByRelation.clear();
}

void TGeneratorLists::Load(TModel &model)
{
    Clear();
    take(Entities, model.Entities);
    take(Attributes, model.Attributes);
    take(AlterKeys, model.AlterKeys);
    take(AlterKeyItems, model.AlterKeyItems);
    take(Indexes, model.Indexes);
    take(IndexItems, model.IndexItems);
    take(Relations, model.Relations);

    // The groupings walk the model's typed lists, which hold exactly the
    // objects just taken, in the same order.
    for (TAttribute *a : model.Attributes) {
        m_attributesByEntity[a->ENTITYID].push_back(a);
        // Each relation the attribute is a foreign key of counts it once.
        QList<qint32> relations;
        if (a->RELATIONFKID != 0)
            relations << a->RELATIONFKID;
        for (qint32 r : a->RELATIONFKIDS)
            if (!relations.contains(r))
                relations << r;
        for (qint32 r : relations)
            ++m_fkCountByRelation[r];
    }
    for (TAlterKey *k : model.AlterKeys) {
        m_alterKeysByEntity[k->ENTITYID].push_back(k);
    }
    for (TAlterKeyItem *item : model.AlterKeyItems) {
        m_itemsByAlterKey[item->ALTERKEYID].push_back(item);
    }
    for (TIndex *index : model.Indexes) {
        m_indexesByEntity[index->ENTITYID].push_back(index);
    }
    for (TIndex_item *item : model.IndexItems) {
        m_itemsByIndex[item->INDEXID].push_back(item);
    }
    for (TRelace *r : model.Relations) {
        if (!r->IsNotInformational() || !r->GENERATE)
            continue;
        m_parentsOf[r->CHILDENTITYID].push_back(r);
        m_childrenOf[r->PARENTENTITYID].push_back(r);
    }
}

const std::vector<TAttribute *> &TGeneratorLists::AttributesOf(qint32 entityId) const
{
    return group(m_attributesByEntity, entityId);
}

const std::vector<TAlterKey *> &TGeneratorLists::AlterKeysOf(qint32 entityId) const
{
    return group(m_alterKeysByEntity, entityId);
}

const std::vector<TIndex *> &TGeneratorLists::IndexesOf(qint32 entityId) const
{
    return group(m_indexesByEntity, entityId);
}

const std::vector<TIndex_item *> &TGeneratorLists::ItemsOfIndex(qint32 indexId) const
{
    return group(m_itemsByIndex, indexId);
}

const std::vector<TAlterKeyItem *> &TGeneratorLists::ItemsOfAlterKey(qint32 alterKeyId) const
{
    return group(m_itemsByAlterKey, alterKeyId);
}

const std::vector<TRelace *> &TGeneratorLists::ParentRelationsOf(qint32 entityId) const
{
    return group(m_parentsOf, entityId);
}

const std::vector<TRelace *> &TGeneratorLists::ChildRelationsOf(qint32 entityId) const
{
    return group(m_childrenOf, entityId);
}

int TGeneratorLists::CountKeyAttributes(qint32 entityId) const
{
    const auto &list = AttributesOf(entityId);
    return int(std::count_if(list.begin(), list.end(), [](const TAttribute *a) { return a->PK; }));
}

int TGeneratorLists::CountKeyOrForeignKeyAttributes(qint32 entityId) const
{
    const auto &list = AttributesOf(entityId);
    return int(std::count_if(list.begin(), list.end(), [](const TAttribute *a) { return a->PK || a->IsForeignKey(); }));
}

int TGeneratorLists::CountForeignKeysOfRelation(qint32 relationId) const
{
    return m_fkCountByRelation.value(relationId, 0);
}
