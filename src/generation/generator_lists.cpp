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
    m_indexed = false;
}

void TNewList2::index(TBase *object) const
{
    TBase *&slot = m_byId[object->ID()];
    if (!slot)
        slot = object;
}

void TNewList2::AddObject(TBase *object)
{
    Add(object);
    if (m_indexed)
        index(object);
}

TBase *TNewList2::FindById(qint32 id) const
{
    if (!m_indexed) {
        m_indexed = true;
        m_byId.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            if (auto *object = static_cast<TBase *>(GetItem(i)))
                index(object);
    }
    return m_byId.value(id, nullptr);
}

namespace {

template <class T>
const std::vector<T *> &group(const QHash<qint32, std::vector<T *>> &map, qint32 id)
{
    static const std::vector<T *> none;
    auto it = map.constFind(id);
    return it == map.constEnd() ? none : it.value();
}

// Appends item to its key's group.  A model lists the objects of one owner
// together as a rule: a run of the same key finds its group once.
template <class T>
class TGrouper
{
public:
    explicit TGrouper(QHash<qint32, std::vector<T *>> &map) : m_map(map) {}
    void add(qint32 key, T *item)
    {
        if (!m_group || key != m_key) {
            m_group = &m_map[key];
            m_key = key;
        }
        m_group->push_back(item);
    }

private:
    QHash<qint32, std::vector<T *>> &m_map;
    // Stays valid: no other key is inserted while the run lasts.
    std::vector<T *> *m_group = nullptr;
    qint32 m_key = 0;
};

void take(TNewList2 &target, const TListCleared &source)
{
    for (int i = 0; i < source.Count(); ++i)
        target.AddObject(source.GetBase(i));
}

// Visits the items of a typed list in order.  The groupings read a field
// or two of every object of the model, each somewhere else in memory on a
// large one: the object a few places ahead is asked for while this one is
// read.
template <class List, class Visit> void visitAhead(const List &list, Visit visit)
{
    constexpr int Ahead = 8;
    const int n = list.Count();
    for (int i = 0; i < n; ++i) {
        if (i + Ahead < n)
            __builtin_prefetch(list.Item(i + Ahead));
        visit(list.Item(i));
    }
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
    TGrouper<TAttribute> attributesByEntity(m_attributesByEntity);
    visitAhead(model.Attributes, [&](TAttribute *a) {
        attributesByEntity.add(a->ENTITYID, a);
        // Each relation the attribute is a foreign key of counts it once:
        // a relation counts at its first mention, the primary source first.
        // The sources are few, so the earlier ones are searched in place
        // rather than collected into a list of their own for every column.
        const QList<qint32> &sources = a->RELATIONFKIDS;
        if (a->RELATIONFKID != 0)
            ++m_fkCountByRelation[a->RELATIONFKID];
        for (qsizetype k = 0; k < sources.size(); ++k) {
            const qint32 r = sources[k];
            if (r == a->RELATIONFKID && r != 0)
                continue;
            if (std::find(sources.begin(), sources.begin() + k, r) != sources.begin() + k)
                continue;
            ++m_fkCountByRelation[r];
        }
    });
    TGrouper<TAlterKey> alterKeysByEntity(m_alterKeysByEntity);
    visitAhead(model.AlterKeys, [&](TAlterKey *k) { alterKeysByEntity.add(k->ENTITYID, k); });
    TGrouper<TAlterKeyItem> itemsByAlterKey(m_itemsByAlterKey);
    visitAhead(model.AlterKeyItems, [&](TAlterKeyItem *item) { itemsByAlterKey.add(item->ALTERKEYID, item); });
    TGrouper<TIndex> indexesByEntity(m_indexesByEntity);
    visitAhead(model.Indexes, [&](TIndex *index) { indexesByEntity.add(index->ENTITYID, index); });
    TGrouper<TIndex_item> itemsByIndex(m_itemsByIndex);
    visitAhead(model.IndexItems, [&](TIndex_item *item) { itemsByIndex.add(item->INDEXID, item); });
    visitAhead(model.Relations, [&](TRelace *r) {
        if (!r->IsNotInformational() || !r->GENERATE)
            return;
        m_parentsOf[r->CHILDENTITYID].push_back(r);
        m_childrenOf[r->PARENTENTITYID].push_back(r);
    });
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

bool TGeneratorLists::HasPrimaryKey(qint32 entityId) const
{
    const auto &list = AttributesOf(entityId);
    return std::any_of(list.begin(), list.end(), [](const TAttribute *a) { return a->PK; });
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
