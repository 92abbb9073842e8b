// The entities' run-time links and the foreign-key sources that deletions
// leave behind.  Attributes and relations name entities by ID; the links
// are derived from them and rebuilt here.

#include "document/model.h"

#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"

#include <QHash>

void TModel::RebuildEntityLinks()
{
    for (TEntity *e : Entities) {
        e->AttributeRefs.clear();
        e->ForeignKeyRefs.clear();
        e->ParentRelationRefs.clear();
        e->ChildRelationRefs.clear();
    }
    for (TAttribute *a : Attributes) {
        if (auto *e = Entities.FindById(a->ENTITYID))
            e->AttributeRefs.append(a);
        TEntity *source = a->ATTRFKID != 0 ? Entities.FindById(a->ENTITYFKID) : nullptr;
        if (source)
            source->ForeignKeyRefs.append(a);
        for (int k = a->CountExtraFkSources() - 1; k >= 0; --k) {
            if (!Attributes.FindById(a->ATTRFKIDS.at(k))) {
                a->RemoveFkSource(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k), a->ENTITYFKIDS.at(k));
                continue;
            }
            if (source && !source->ForeignKeyRefs.contains(a))
                source->ForeignKeyRefs.append(a);
        }
    }
    for (TRelace *r : Relations) {
        r->ParentEntity = Entities.FindById(r->PARENTENTITYID);
        r->ChildEntity = Entities.FindById(r->CHILDENTITYID);
        if (r->ParentEntity)
            r->ParentEntity->ParentRelationRefs.append(r);
        if (r->ChildEntity)
            r->ChildEntity->ChildRelationRefs.append(r);
    }
    // The column lists of every index in one pass over the items (asking
    // per index would read all items once for each index).
    QHash<qint32, QStringList> columns;
    for (const TIndex_item *item : IndexItems) {
        columns[item->INDEXID] << item->Name();
    }
    for (TIndex *index : Indexes) {
        index->ColumnListText = columns.value(index->ID()).join(QLatin1Char(','));
    }
}

void TModel::RemoveOrphanForeignKeys()
{
    for (int i = Attributes.Count() - 1; i >= 0; --i) {
        auto *a = Attributes.Item(i);
        a->SaveOriginalValues();
        if (a->IsForeignKey() || !a->Imported)
            continue;
        deleteAttributeParts(a->ID());
        if (auto *e = Entities.FindById(a->ENTITYID))
            e->AttributeRefs.removeAll(a);
        for (TEntity *o : Entities)
            o->ForeignKeyRefs.removeAll(a);
        Attributes.DeleteItem(i);
    }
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
                k = qMin(k, a->CountExtraFkSources());
            }
        // Removing the primary source promotes the first further one, which
        // may name the entity too.
        while (a->ATTRFKID != 0 && a->ENTITYFKID == entityId) {
            a->RemoveFkSource(a->ATTRFKID, a->RELATIONFKID, a->ENTITYFKID);
            removed = true;
        }
        if (!removed || a->IsForeignKey())
            continue;
        if (a->Imported) {
            deleteAttributeParts(a->ID());
            Attributes.DeleteItem(i);
        } else {
            a->ClearKeys();
        }
    }
}
