#pragma once
// The generator's non-owning views of the model's object lists and the
// lookups its loops and variables need.
//
// TNewList2 holds model objects without owning them and finds them by ID.
// TGeneratorLists keeps the seven lists the generator works on (entities,
// attributes, alternate keys and their items, indexes and their items,
// relations) and, built once when they are loaded, the groupings every loop
// asks for: the attributes of an entity, the items of an index, the
// relations of a parent ... in list order.  So a loop over the columns of
// one table costs the columns of that table, never a walk over the whole
// model.

#include "model/lists2.h"

#include <QHash>
#include <vector>

class TModel;
class TBase;
class TEntity;
class TAttribute;
class TAlterKey;
class TAlterKeyItem;
class TIndex;
class TIndex_item;
class TRelace;

class TNewList2 : public TNewList
{
public:
    void Clear() override;
    // Appends and indexes the object by its ID (the first one of an ID wins).
    void AddObject(TBase *object);
    // The first object with the ID, or nullptr.
    TBase *FindById(qint32 id) const;

private:
    // Built on the first search: a generation run loads every list of the
    // model and searches few of them, or none.
    mutable QHash<qint32, TBase *> m_byId;
    mutable bool m_indexed = false;
    void index(TBase *object) const;
};

class TGeneratorLists
{
public:
    TNewList2 Entities, Attributes, AlterKeys, AlterKeyItems, Indexes, IndexItems, Relations;

    // Clears everything and takes every object of the model's lists, in
    // list order.
    void Load(TModel &model);
    void Clear();

    // Groupings in list order; an empty vector for an unknown ID.
    const std::vector<TAttribute *> &AttributesOf(qint32 entityId) const;
    const std::vector<TAlterKey *> &AlterKeysOf(qint32 entityId) const;
    const std::vector<TIndex *> &IndexesOf(qint32 entityId) const;
    const std::vector<TIndex_item *> &ItemsOfIndex(qint32 indexId) const;
    const std::vector<TAlterKeyItem *> &ItemsOfAlterKey(qint32 alterKeyId) const;
    // Relations that take part in generation (not informational, GENERATE
    // on) in which the entity is the child (its parents) or the parent.
    const std::vector<TRelace *> &ParentRelationsOf(qint32 entityId) const;
    const std::vector<TRelace *> &ChildRelationsOf(qint32 entityId) const;

    // The counting lookups.
    int CountAttributes(qint32 entityId) const { return int(AttributesOf(entityId).size()); }
    int CountKeyAttributes(qint32 entityId) const;
    int CountKeyOrForeignKeyAttributes(qint32 entityId) const;
    // Attributes of any entity that are foreign keys of the relation.
    int CountForeignKeysOfRelation(qint32 relationId) const;
    // Stops at the first key attribute, as a rule the table's first column:
    // every column of a large table is a cache miss of its own.
    bool HasPrimaryKey(qint32 entityId) const;
    int CountAlterKeys(qint32 entityId) const { return int(AlterKeysOf(entityId).size()); }
    int CountIndexes(qint32 entityId) const { return int(IndexesOf(entityId).size()); }
    int CountIndexItems(qint32 indexId) const { return int(ItemsOfIndex(indexId).size()); }
    int CountAlterKeyItems(qint32 alterKeyId) const { return int(ItemsOfAlterKey(alterKeyId).size()); }
    int CountParentRelations(qint32 entityId) const { return int(ParentRelationsOf(entityId).size()); }
    int CountChildRelations(qint32 entityId) const { return int(ChildRelationsOf(entityId).size()); }

private:
    QHash<qint32, std::vector<TAttribute *>> m_attributesByEntity;
    QHash<qint32, std::vector<TAlterKey *>> m_alterKeysByEntity;
    QHash<qint32, std::vector<TIndex *>> m_indexesByEntity;
    QHash<qint32, std::vector<TIndex_item *>> m_itemsByIndex;
    QHash<qint32, std::vector<TAlterKeyItem *>> m_itemsByAlterKey;
    QHash<qint32, std::vector<TRelace *>> m_parentsOf;  // by child entity
    QHash<qint32, std::vector<TRelace *>> m_childrenOf;  // by parent entity
    QHash<qint32, int> m_fkCountByRelation;
};
