// The entities' run-time links and the foreign-key sources that deletions
// leave behind.  Attributes and relations name entities by ID; the links
// are derived from them and rebuilt here.

#include "document/model.h"

#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

// Derives the lists through which entities reach their attributes, foreign keys and relations, and
// keeps them in step when attributes go. A full rebuild empties the lists, links attributes and
// then relations, fills the indexes' column texts and ends with a stamp of the three collections'
// counts and Rearranged values. Comparing that stamp later tells whether the links still fit. The
// smaller link and unlink steps change an object and its entity's list together, so removals
// unlink first and delete afterwards; otherwise entities would keep pointers to deleted objects.
void TModel::RebuildEntityLinks()
{
    for (TEntity *e : Entities) {
        // The link steps below only append, so without emptying the lists a second rebuild would
        // enter each object twice.
        e->AttributeRefs.clear();
        e->ForeignKeyRefs.clear();
        e->ParentRelationRefs.clear();
        e->ChildRelationRefs.clear();
    }
    for (TAttribute *a : Attributes) {
        // The old link IDs must go before linking: linkForeignKey returns early when the ID
        // already matches, which would leave the freshly emptied list without this attribute.
        a->LinkedEntityId = 0;
        a->LinkedFkEntityId = 0;
        if (auto *e = Entities.FindById(a->ENTITYID))
            linkAttribute(*e, a);
        TEntity *source = a->ATTRFKID != 0 ? Entities.FindById(a->ENTITYFKID) : nullptr;
        if (source)
            linkForeignKey(*source, a);
        // Drops further sources whose attribute no longer exists. Counting down keeps the indexes
        // still to be visited valid while entries are removed.
        for (int k = a->CountExtraFkSources() - 1; k >= 0; --k) {
            if (!Attributes.FindById(a->ATTRFKIDS.at(k)))
                a->RemoveFkSource(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k), a->ENTITYFKIDS.at(k));
        }
    }
    for (TRelace *r : Relations)
        linkRelation(r);
    // The column lists of every index in one pass over the items (asking
    // per index would read all items once for each index).
    QHash<qint32, QStringList> columns;
    for (const TIndex_item *item : IndexItems) {
        columns[item->INDEXID] << item->Name();
    }
    for (TIndex *index : Indexes) {
        // An index without items gets an empty text, since value() returns an empty list for an
        // unknown ID.
        index->ColumnListText = columns.value(index->ID()).join(QLatin1Char(','));
    }
    noteLinksCurrent();
}

// Resets only the stamp; the lists keep their contents until the next rebuild.
void TModel::ForgetEntityLinks() { m_linkStamp = TLinkStamp(); }

bool TModel::linksCurrent() const
{
    const TLinkStamp &s = m_linkStamp;
    return s.attributeCount == Attributes.Count() && s.relationCount == Relations.Count() &&
           s.entityCount == Entities.Count() && s.attributes == Attributes.Rearranged() &&
           s.relations == Relations.Rearranged() && s.entities == Entities.Rearranged();
}

void TModel::noteLinksCurrent()
{
    m_linkStamp.attributes = Attributes.Rearranged();
    m_linkStamp.relations = Relations.Rearranged();
    m_linkStamp.entities = Entities.Rearranged();
    m_linkStamp.attributeCount = Attributes.Count();
    m_linkStamp.relationCount = Relations.Count();
    m_linkStamp.entityCount = Entities.Count();
}

void TModel::linkAttribute(TEntity &entity, TAttribute *a)
{
    entity.AttributeRefs.append(a);
    a->LinkedEntityId = entity.ID();
}

void TModel::linkForeignKey(TEntity &source, TAttribute *a)
{
    // Already in this source's list: appending again would leave a second entry behind after one
    // removeOne.
    if (a->LinkedFkEntityId == source.ID())
        return;
    // An attribute is in one source's list at a time, so a changed source first takes it out of
    // the earlier one.
    if (a->LinkedFkEntityId != 0)
        if (auto *before = Entities.FindById(a->LinkedFkEntityId))
            before->ForeignKeyRefs.removeOne(a);
    source.ForeignKeyRefs.append(a);
    a->LinkedFkEntityId = source.ID();
}

// Goes by the recorded link IDs, not ENTITYID and ENTITYFKID, so the right lists are found even if
// those fields have changed since linking.
void TModel::unlinkAttribute(TAttribute *a)
{
    if (a->LinkedEntityId != 0)
        if (auto *e = Entities.FindById(a->LinkedEntityId))
            e->AttributeRefs.removeOne(a);
    if (a->LinkedFkEntityId != 0)
        if (auto *e = Entities.FindById(a->LinkedFkEntityId))
            e->ForeignKeyRefs.removeOne(a);
    a->LinkedEntityId = 0;
    a->LinkedFkEntityId = 0;
}

// A missing entity leaves a null pointer and the other side is still linked. A relation from an
// entity to itself enters both lists of that entity. Nothing is detached first, so a linked
// relation must be unlinked before it is linked again.
void TModel::linkRelation(TRelace *r)
{
    r->ParentEntity = Entities.FindById(r->PARENTENTITYID);
    r->ChildEntity = Entities.FindById(r->CHILDENTITYID);
    if (r->ParentEntity)
        r->ParentEntity->ParentRelationRefs.append(r);
    if (r->ChildEntity)
        r->ChildEntity->ChildRelationRefs.append(r);
}

void TModel::unlinkRelation(TRelace *r)
{
    // Through the IDs, not the pointers: an entity may be gone already.
    if (auto *parent = Entities.FindById(r->PARENTENTITYID))
        parent->ParentRelationRefs.removeOne(r);
    if (auto *child = Entities.FindById(r->CHILDENTITYID))
        child->ChildRelationRefs.removeOne(r);
    r->ParentEntity = nullptr;
    r->ChildEntity = nullptr;
}

void TModel::relinkForeignKeys(const QList<TAttribute *> &attributes)
{
    for (TAttribute *a : attributes) {
        TEntity *source = a->ATTRFKID != 0 ? Entities.FindById(a->ENTITYFKID) : nullptr;
        if (source) {
            // Also handles a move from one source to another, and does nothing if the source is
            // the same.
            linkForeignKey(*source, a);
        } else if (a->LinkedFkEntityId != 0) {
            if (auto *before = Entities.FindById(a->LinkedFkEntityId))
                before->ForeignKeyRefs.removeOne(a);
            a->LinkedFkEntityId = 0;
        }
    }
}

void TModel::removeAttributes(const QList<TAttribute *> &attributes)
{
    if (attributes.isEmpty())
        return;
    QSet<qint32> ids;
    std::vector<TAttribute *> doomed;
    doomed.reserve(size_t(attributes.size()));
    for (TAttribute *a : attributes) {
        ids.insert(a->ID());
        doomed.push_back(a);
        unlinkAttribute(a);
    }
    // An index or key names attributes of its own entity: the items naming
    // the attributes are found through their entities' indexes and keys.
    QSet<qint32> entities;
    for (const TAttribute *a : attributes)
        entities.insert(a->ENTITYID);
    // Items are collected first and deleted after the loops, so no list changes while it is being
    // walked.
    std::vector<TBase *> indexItems, keyItems;
    for (const qint32 entityId : entities) {
        for (const TIndex *index : Indexes.EntityIndexes(entityId))
            for (TIndex_item *item : IndexItems.ItemsOfIndex(index->ID()))
                if (ids.contains(item->ATTRIBUTEID))
                    indexItems.push_back(item);
        for (const TAlterKey *key : AlterKeys.EntityAlterKeys(entityId))
            for (TAlterKeyItem *item : AlterKeyItems.ItemsOfKey(key->ID()))
                if (ids.contains(item->ATTRIBUTEID))
                    keyItems.push_back(item);
    }
    IndexItems.DeleteObjects(std::move(indexItems));
    AlterKeyItems.DeleteObjects(std::move(keyItems));
    Attributes.DeleteObjects(std::vector<TBase *>(doomed.begin(), doomed.end()));
}

void TModel::RemoveOrphanForeignKeys()
{
    // Asked before the removal, because removing attributes changes the count and the comparison
    // would then fail.
    const bool linked = linksCurrent();
    QList<TAttribute *> orphans;
    for (TAttribute *a : Attributes) {
        a->SaveOriginalValues();
        // Imported but without a source: the attribute existed only as a foreign key.
        if (!a->IsForeignKey() && a->Imported)
            orphans.append(a);
    }
    removeAttributes(orphans);
    // The removal kept the lists right, so links that were current still are. If they were stale
    // before, the old stamp stays and they go on counting as stale.
    if (linked)
        noteLinksCurrent();
}

void TModel::RemoveFkSourcesFromEntity(qint32 entityId)
{
    for (int i = Attributes.Count() - 1; i >= 0; --i) {
        auto *a = Attributes.Item(i);
        bool removed = false;
        for (int k = a->CountExtraFkSources() - 1; k >= 0; --k)
            if (a->ENTITYFKIDS.at(k) == entityId) {
                a->RemoveFkSource(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k), entityId);
                removed = true;
                // Keeps k within the shortened list. If k was 3 and two sources remain, k becomes
                // 2 and the loop's --k goes on with index 1.
                k = qMin(k, a->CountExtraFkSources());
            }
        // Removing the primary source promotes the first further one, which
        // may name the entity too.
        while (a->ATTRFKID != 0 && a->ENTITYFKID == entityId) {
            a->RemoveFkSource(a->ATTRFKID, a->RELATIONFKID, a->ENTITYFKID);
            removed = true;
        }
        // An attribute that still has a source from another entity stays a foreign key and is
        // kept.
        if (!removed || a->IsForeignKey())
            continue;
        if (a->Imported) {
            deleteAttributeParts(a->ID());
            unlinkAttribute(a);
            Attributes.DeleteItem(i);
        } else {
            // The entity's own attribute survives as an ordinary column.
            a->ClearKeys();
        }
    }
}
