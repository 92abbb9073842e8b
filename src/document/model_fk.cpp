// Foreign keys: a relation makes its child carry copies of the parent's key
// attributes.  Identifying relations put them into the child's key and
// pass them further down, so their walks are checked for cycles before
// anything is changed.

#include "document/model.h"

#include "document/docsettings.h"

#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_types.h"
#include "model/tools.h"

#include <QHash>
#include <QSet>

namespace {

// A key attribute whose relation is gone stops a refresh of the entity's
// keys, named in an error; the entity's own migrated keys are repaired by
// the refresh, so only the others count.
template <typename TAttributes>
bool NoOrphanKeyOutside(TModel &model, const TAttributes &attributes, const TEntity &entity)
{
    // Stops at the first such attribute, so one call shows at most one error. It takes either the
    // model's whole list or a plain list of pointers, which lets followKeys check just the
    // attributes in its scope.
    for (const TAttribute *a : attributes) {
        // An attribute passes when it has no primary source, when its relation still exists, or
        // when it is one of the entity's own foreign keys. The order keeps the search of
        // ForeignKeyRefs for the few whose relation is missing.
        if (a->ATTRFKID == 0 || model.Relations.FindById(a->RELATIONFKID) || entity.ForeignKeyRefs.contains(a))
            continue;
        const auto *owner = model.Entities.FindById(a->ENTITYID);
        ShowErrorMessage(QStringLiteral("Interni chyba v kontrole atributu, Atribut %1, Entita %2")
                             .arg(a->Name(), owner ? owner->Name() : QString()));
        return false;
    }
    return true;
}

// Children of every entity along identifying relations.
QHash<qint32, QList<std::pair<qint32, qint32>>> identifyingChildren(const TList_relace &relations)
{
    // Two identifying relations between the same pair give two entries. identifyingOrder counts
    // both when it raises and when it lowers a child's number, so the duplicates cancel out.
    QHash<qint32, QList<std::pair<qint32, qint32>>> children;  // parent -> (relation, child)
    for (const TRelace *r : relations) {
        if (r->TYPE == RelationCode::Identifying)
            children[r->PARENTENTITYID].append({r->ID(), r->CHILDENTITYID});
    }
    return children;
}

// The attribute a key is first taken from, following primary sources up.
qint32 originOf(const TList_atrib &attributes, const TAttribute &a)
{
    const TAttribute *at = &a;
    // The guard allows at most as many steps as there are attributes, so sources that point at
    // each other in a ring cannot loop forever. When a source is missing, the last attribute found
    // counts as the origin.
    for (int guard = attributes.Count(); at->ATTRFKID != 0 && guard > 0; --guard) {
        const auto *up = attributes.FindById(at->ATTRFKID);
        if (!up)
            break;
        at = up;
    }
    return at->ID();
}

// A migrated attribute of the child (its attributes given) whose key comes
// from the same origin as the attribute.
TAttribute *sameOrigin(const TList_atrib &attributes, const QList<TAttribute *> &childAttributes, const TAttribute &a)
{
    // A key that starts in this parent is not merged, so two relations from the same parent can
    // give the child two separate columns. Merging is for a key that has already travelled:
    // attribute 1 reaches B as 2 and C as 3, and D holds 4 taken from 2. When 3 comes to D, both
    // lead back to 1, so 4 is the answer.
    if (a.ATTRFKID == 0)
        return nullptr;
    const qint32 origin = originOf(attributes, a);
    for (TAttribute *f : childAttributes)
        if (f->Imported && f->ATTRFKID != 0 && f->ATTRFKID != a.ID() && originOf(attributes, *f) == origin)
            return f;
    return nullptr;
}

}  // namespace

// Lists the entity and everything below it along identifying relations, parents before children,
// and returns false when a cycle can be reached from it. The first walk counts the relations
// leading into each reached entity, and the second releases an entity once all its parents are in
// the order. On false the order may be partly filled and must not be used.
bool TModel::identifyingOrder(qint32 entityId, QList<qint32> &order) const
{
    const auto children = identifyingChildren(Relations);
    // The entities reachable from the entity, with explicit stacks.
    QSet<qint32> reached{entityId};
    QList<qint32> stack{entityId};
    QHash<qint32, int> parentsLeft;
    while (!stack.isEmpty()) {
        const qint32 e = stack.takeLast();
        for (const auto &[rel, child] : children.value(e)) {
            // Counted for each relation, even when the child has been reached before; the second
            // walk lowers the number once for each of the same relations.
            ++parentsLeft[child];
            if (!reached.contains(child)) {
                reached.insert(child);
                stack.append(child);
            }
        }
    }
    if (parentsLeft.value(entityId) != 0)
        return false;  // the entity lies on a cycle
    order = {entityId};
    // The list grows while it is walked and serves as the queue, so its size is read again on each
    // turn.
    for (int i = 0; i < order.size(); ++i)
        for (const auto &[rel, child] : children.value(order.at(i)))
            if (--parentsLeft[child] == 0)
                order.append(child);
    // A cycle further down keeps its entities from ever reaching zero. With 1 to 2, 2 to 3 and 3
    // to 2, entity 2 starts at two and drops to one, so the order holds 1 entity against 3 reached
    // and the answer is false.
    return order.size() == reached.size();
}

// What step 5 of a refresh looks up, built once per refresh so that the
// whole model is refreshed in time linear in its size.  Sources are only
// added while it is in use, never removed.
struct TFkLookup
{
    QHash<qint32, QList<TAttribute *>> ofEntity;         // in list order
    QHash<quint64, QList<TAttribute *>> bySource;        // (source, relation): primary or extra
    QHash<qint32, QList<const TRelace *>> relationsFrom; // parent: relations in list order
    QHash<qint32, QList<qint32>> alterKeyItems;          // alternate key: attribute IDs in item order
    QSet<qint32> inAlterKey;

    // Packs the source into the upper 32 bits and the relation into the lower: source 2 and
    // relation 3 give 2 * 4294967296 + 3. Both pass through quint32 first, so a negative ID cannot
    // spread its sign bits into the other half.
    static quint64 key(qint32 source, qint32 relation) { return (quint64(quint32(source)) << 32) | quint32(relation); }

    // Only the attributes of the entities in scope (all without one): a
    // refresh below one entity touches its entities and their children.
    // Their run-time lists must be current.
    TFkLookup(const TModel &m, const QList<TEntity *> *scope)
    {
        // With a scope, the attributes come from the entities' run-time lists; without one, from
        // the model's list. An entity missing from the scope looks as if it had no attributes, so
        // the scope must include the children that keys are copied into.
        if (scope) {
            for (const TEntity *e : *scope)
                for (TAttribute *a : e->AttributeRefs)
                    note(a);
        } else {
            for (TAttribute *o : m.Attributes)
                note(o);
        }
        if (scope) {
            // The links list each entity's relations in the model's order.
            for (const TEntity *e : *scope)
                for (const TBase *b : e->ParentRelationRefs)
                    relationsFrom[e->ID()].append(static_cast<const TRelace *>(b));
        } else {
            for (const TRelace *r : m.Relations)
                relationsFrom[r->PARENTENTITYID].append(r);
        }
        auto noteKeyItem = [this](const TAlterKeyItem *item) {
            alterKeyItems[item->ALTERKEYID].append(item->ATTRIBUTEID);
            inAlterKey.insert(item->ATTRIBUTEID);
        };
        // The keys asked for are those of the entities in scope: the parents'
        // keys that relations name and the children's own.
        if (scope) {
            for (const TEntity *e : *scope)
                for (const TAlterKey *k : m.AlterKeys.EntityAlterKeys(e->ID()))
                    for (const TAlterKeyItem *item : m.AlterKeyItems.ItemsOfKey(k->ID()))
                        noteKeyItem(item);
        } else {
            for (const TAlterKeyItem *item : m.AlterKeyItems)
                noteKeyItem(item);
        }
    }
    // Enters an attribute under its entity, its primary source and its further sources. It is
    // meant to be called once for an attribute, as the entity list and the primary entry are
    // appended without a duplicate check.
    void note(TAttribute *a)
    {
        ofEntity[a->ENTITYID].append(a);
        if (a->ATTRFKID != 0)
            bySource[key(a->ATTRFKID, a->RELATIONFKID)].append(a);
        for (int k = 0; k < a->CountExtraFkSources(); ++k)
            noteSource(a, a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k));
    }
    // Does nothing when the attribute is already listed under this source, so migrateKeys can call
    // it after every branch.
    void noteSource(TAttribute *a, qint32 source, qint32 relation)
    {
        QList<TAttribute *> &list = bySource[key(source, relation)];
        if (!list.contains(a))
            list.append(a);
    }
    // The attribute whose primary source is (source, relation).
    TAttribute *primaryTaking(qint32 source, qint32 relation) const
    {
        // The list also holds attributes that take this pair as a further source, so the primary
        // fields are compared again here.
        for (TAttribute *a : bySource.value(key(source, relation)))
            if (a->ATTRFKID == source && a->RELATIONFKID == relation)
                return a;
        return nullptr;
    }
    // The child's attribute taking (source, relation) as any of its sources.
    TAttribute *migratedIn(qint32 source, qint32 relation, qint32 childEntityId) const
    {
        for (TAttribute *a : bySource.value(key(source, relation)))
            if (a->ENTITYID == childEntityId)
                return a;
        return nullptr;
    }
};

// Refreshes the keys of the entity and all those below it, looking through the whole model. The
// cycle and orphan checks come before any key is changed, and false means one of them failed and
// was shown to the user. A missing entity is no failure: there is nothing to refresh.
bool TModel::PropagateForeignKeys(qint32 entityId, bool rebuild, bool markDependency)
{
    QList<qint32> order;
    if (!identifyingOrder(entityId, order)) {
        ShowErrorMessage(QStringLiteral("Rekurzivni relace"));
        return false;
    }
    if (rebuild)
        RebuildEntityLinks();
    auto *entity = Entities.FindById(entityId);
    if (!entity)
        return true;
    if (!NoOrphanKeyOutside(*this, Attributes, *entity))
        return false;
    // Read before the refresh starts changing attributes. Links that were not current beforehand
    // are neither relinked nor declared current afterwards.
    const bool linked = linksCurrent();
    refreshInOrder(order, markDependency, nullptr);
    if (linked) {
        relinkForeignKeys(QList<TAttribute *>(Attributes.begin(), Attributes.end()));
        noteLinksCurrent();
    }
    return true;
}

// Gives the same kind of order as identifyingOrder, with the same two walks, but reads the
// relations from the entities' links and so touches just the entities below the first. The caller
// must have checked that the links are current, as followKeys does.
bool TModel::linkedIdentifyingOrder(qint32 entityId, QList<qint32> &order) const
{
    // ParentRelationRefs holds the relations in which the entity is the parent, so their other
    // ends are its children. An ID without an entity has no children here.
    auto childrenOf = [this](qint32 id, auto visit) {
        if (const TEntity *e = Entities.FindById(id))
            for (const TBase *b : e->ParentRelationRefs)
                if (const auto *r = static_cast<const TRelace *>(b); r->TYPE == RelationCode::Identifying)
                    visit(r->CHILDENTITYID);
    };
    QSet<qint32> reached{entityId};
    QList<qint32> stack{entityId};
    QHash<qint32, int> parentsLeft;
    while (!stack.isEmpty()) {
        const qint32 e = stack.takeLast();
        childrenOf(e, [&](qint32 child) {
            ++parentsLeft[child];
            if (!reached.contains(child)) {
                reached.insert(child);
                stack.append(child);
            }
        });
    }
    if (parentsLeft.value(entityId) != 0)
        return false;
    order = {entityId};
    for (int i = 0; i < order.size(); ++i)
        childrenOf(order.at(i), [&](qint32 child) {
            if (--parentsLeft[child] == 0)
                order.append(child);
        });
    return order.size() == reached.size();
}

// Refreshes the keys from one entity down, reading just the part of the model that can be
// affected. It returns false when a cycle or an orphan key stopped the refresh. With orphans set,
// imported attributes left without a source are removed as well.
bool TModel::followKeys(qint32 entityId, bool markDependency, bool orphans)
{
    QList<qint32> order;
    TEntity *entity = linksCurrent() ? Entities.FindById(entityId) : nullptr;
    // A cycle, a missing entity and links that may be stale take the
    // refresh over the whole model, which reports and repairs them.
    if (!entity || !linkedIdentifyingOrder(entityId, order)) {
        // Here the orphans are removed whatever the refresh answered, and the result returned is
        // that of the refresh.
        const bool ok = PropagateForeignKeys(entityId, true, markDependency);
        if (orphans)
            RemoveOrphanForeignKeys();
        return ok;
    }
    // The entities refreshed and their children: nothing else can take a
    // key from them.
    QList<TEntity *> entities;
    QSet<qint32> seen;
    for (qint32 id : order)
        if (auto *e = Entities.FindById(id); e && !seen.contains(id)) {
            seen.insert(id);
            entities.append(e);
        }
    // The list grows in the loop below, so the number of refreshed entities is fixed first and
    // their children are not expanded in turn. With 1 identifying to 2 and 2 non-identifying to 3,
    // the order is 1, 2 and the list becomes 1, 2, 3; the children of 3 stay out because 3 passes
    // nothing on.
    const int refreshed = int(entities.size());
    for (int i = 0; i < refreshed; ++i)
        for (TBase *b : entities.at(i)->ParentRelationRefs)
            if (const auto *r = static_cast<const TRelace *>(b); !seen.contains(r->CHILDENTITYID))
                if (auto *child = Entities.FindById(r->CHILDENTITYID)) {
                    seen.insert(child->ID());
                    entities.append(child);
                }
    QList<TAttribute *> scope;
    for (TEntity *e : entities)
        scope += e->AttributeRefs;
    // What a rebuild of the links repairs: further sources naming an
    // attribute that is gone.
    for (TAttribute *a : scope)
        for (int k = a->CountExtraFkSources() - 1; k >= 0; --k)
            if (!Attributes.FindById(a->ATTRFKIDS.at(k)))
                a->RemoveFkSource(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k), a->ENTITYFKIDS.at(k));
    // Runs after the repair above and before the refresh, on the attributes in scope alone. An
    // orphan key elsewhere in the model does not stop this path.
    if (!NoOrphanKeyOutside(*this, scope, *entity))
        return false;
    refreshInOrder(order, markDependency, &entities);
    // The refresh added keys to the children and took some away.
    scope.clear();
    // Collected anew because the earlier list may hold pointers to attributes that the refresh
    // removed.
    for (TEntity *e : entities)
        scope += e->AttributeRefs;
    relinkForeignKeys(scope);
    if (orphans) {
        // Gathered first and removed together, so no attribute disappears while the scope is being
        // walked.
        QList<TAttribute *> gone;
        for (TAttribute *a : scope) {
            a->SaveOriginalValues();
            if (!a->IsForeignKey() && a->Imported)
                gone.append(a);
        }
        removeAttributes(gone);
    }
    // Comes last, once the relinking and the removal of orphans have finished changing the lists.
    noteLinksCurrent();
    return true;
}

// Performs no cycle check, orphan check or relinking; the caller supplies an order with parents
// before their children.
void TModel::propagateInOrder(const QList<qint32> &order, bool markDependency)
{
    refreshInOrder(order, markDependency, nullptr);
}

// Does the refresh in fixed steps: drop invalid sources, reconcile the remaining ones, build the
// lookup, then copy keys entity by entity. The order must put parents first, because a key given
// to a child has to be there when the child's own turn comes. A null entityScope reconciles every
// attribute of the model; otherwise just those of the given entities.
void TModel::refreshInOrder(const QList<qint32> &order, bool markDependency, const QList<TEntity *> *entityScope)
{
    QList<TEntity *> entities;
    entities.reserve(order.size());
    for (qint32 id : order)
        if (auto *e = Entities.FindById(id))
            entities.append(e);
    // Keys that no longer come from where they say.
    for (TEntity *e : entities) {
        // ChildRelationRefs holds the relations in which the entity is the child, so one
        // identifying relation among them makes it dependent.
        if (markDependency) {
            bool dependent = false;
            for (const TBase *b : e->ChildRelationRefs)
                dependent = dependent || static_cast<const TRelace *>(b)->TYPE == RelationCode::Identifying;
            e->DEPENDENT = dependent;
        }
        // Works on a copy, because a check can remove attributes from the live list. Each pointer
        // is looked up in the live list before use, so one that has gone in the meantime is
        // skipped without being read.
        const QList<TAttribute *> fks = e->ForeignKeyRefs;
        for (int i = fks.size() - 1; i >= 0; --i)
            if (e->ForeignKeyRefs.contains(fks.at(i)))
                checkMigratedAttribute(fks.at(i));
    }
    if (entityScope) {
        // Read after the checks above, which may have freed some.
        QList<TAttribute *> attributes;
        for (const TEntity *e : *entityScope)
            attributes += e->AttributeRefs;
        reconcileFkSources(attributes);
    } else {
        reconcileFkSources();
    }
    // Only the entities refreshed and their children are looked at, through
    // their run-time lists (current after a rebuild, and kept so by every
    // change made here).
    QList<TEntity *> scope;
    // When the order covers all entities, the lookup reads the model's lists directly and no scope
    // has to be gathered.
    const bool whole = entities.size() == Entities.Count();
    if (!whole) {
        QSet<qint32> seen;
        for (TEntity *e : entities)
            if (!seen.contains(e->ID())) {
                seen.insert(e->ID());
                scope.append(e);
            }
        // Children are included whatever the kind of relation. Without them the lookup would miss
        // the keys they already carry, and migrateKeys would create those a second time.
        for (TEntity *e : entities)
            for (TBase *b : e->ParentRelationRefs)
                if (const auto *r = static_cast<const TRelace *>(b); !seen.contains(r->CHILDENTITYID))
                    if (auto *child = Entities.FindById(r->CHILDENTITYID)) {
                        seen.insert(child->ID());
                        scope.append(child);
                    }
    }
    // Built after the checks and the reconciling, since it stores plain pointers and an attribute
    // removed later would leave one dangling.
    TFkLookup lookup(*this, whole ? nullptr : &scope);
    for (int i = 0; i < entities.size(); ++i) {
        if (i > 0)
            userPrompt().processEvents();
        migrateKeys(*entities.at(i), lookup);
    }
}

// Sources through relations that are gone or carry no key; the key flag
// follows the kind of the primary relation.
void TModel::reconcileFkSources() { reconcileFkSources(QList<TAttribute *>(Attributes.begin(), Attributes.end())); }

// Drops further sources first and the primary source after them, then decides what becomes of an
// attribute with none left. The list passed in is separate from the model's own, so removing an
// attribute from the model does not shift the walk.
void TModel::reconcileFkSources(const QList<TAttribute *> &attributes)
{
    for (int i = attributes.size() - 1; i >= 0; --i) {
        auto *a = attributes.at(i);
        if (!a->IsForeignKey())
            continue;
        const auto *primary = Relations.FindById(a->RELATIONFKID);
        if (primary && primary->TYPE == RelationCode::Identifying)
            a->SetPK(true);
        else if (primary && primary->TYPE == RelationCode::NonIdentifying)
            a->SetPK(false);
        // Walks from the back because a removal shortens the lists. The next index is also capped
        // by the new count, which keeps it valid if more than one entry went away.
        for (int k = a->CountExtraFkSources() - 1; k >= 0; k = qMin(k - 1, a->CountExtraFkSources() - 1)) {
            const auto *r = Relations.FindById(a->RELATIONFKIDS.at(k));
            if (!r || r->TYPE == RelationCode::Informational)
                a->RemoveFkSource(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k), a->ENTITYFKIDS.at(k));
        }
        // The primary fields are read again after each removal, so a source that takes the place
        // of the dropped one is tested in the same way. The loop ends at the first usable source
        // or when there is none.
        while (a->ATTRFKID != 0) {
            const auto *r = Relations.FindById(a->RELATIONFKID);
            if (r && r->TYPE != RelationCode::Informational) {
                if (r->TYPE == RelationCode::Identifying)
                    a->SetPK(true);
                break;
            }
            a->RemoveFkSource(a->ATTRFKID, a->RELATIONFKID, a->ENTITYFKID);
        }
        // An imported attribute exists because of its sources and goes with the last of them. An
        // attribute that was not imported stays and just loses its key data.
        if (!a->IsForeignKey()) {
            if (a->Imported)
                removeMigratedAttribute(a);
            else
                a->ClearKeys();
        }
    }
}

// Copies the keys of one entity into the children of all its relations except informational ones.
// For each key it tries in turn: an attribute with this primary source, one in the child with it
// as any source, one of the same origin, and last a new attribute. The lookup is updated along the
// way, so later relations and entities see what was added here.
void TModel::migrateKeys(TEntity &entity, TFkLookup &lookup)
{
    for (const TRelace *constRelation : lookup.relationsFrom.value(entity.ID())) {
        auto *r = const_cast<TRelace *>(constRelation);
        if (!r->IsNotInformational())
            continue;
        const bool identifying = r->TYPE == RelationCode::Identifying;
        QList<TAttribute *> keys;
        // The relation's key type picks the attributes: the members of an alternate key in item
        // order, all primary key attributes, or one attribute that must still be unique and be the
        // one the relation names.
        if (r->KEYTYPE == RelationCode::AlternateKey) {
            for (qint32 id : lookup.alterKeyItems.value(r->ATTRIBUTEKEYID))
                if (auto *a = Attributes.FindById(id))
                    keys << a;
        } else {
            for (TAttribute *a : lookup.ofEntity.value(entity.ID()))
                if (r->KEYTYPE == RelationCode::PrimaryKey ? a->PK : (a->UNIQUE && a->ID() == r->ATTRIBUTEKEYID))
                    keys << a;
        }
        for (TAttribute *a : keys) {
            // For an alternate key this first search is skipped, and migratedIn finds the existing
            // attribute instead.
            TAttribute *fk = r->KEYTYPE == RelationCode::AlternateKey ? nullptr : lookup.primaryTaking(a->ID(), r->ID());
            if (fk) {
                CopyKeyAttributeProperties(*a, *fk, false, identifying);
            } else if ((fk = lookup.migratedIn(a->ID(), r->ID(), r->CHILDENTITYID))) {
                // For primary and unique keys the attribute was found through a further source, so
                // its properties are not overwritten and keep following its primary source. For an
                // alternate key they are copied from the key here.
                if (r->KEYTYPE == RelationCode::AlternateKey)
                    CopyKeyAttributeProperties(*a, *fk, false, identifying);
                else if (!fk->IsForeignKey())
                    fk->SetFkSource(a->ID(), r->ID(), r->PARENTENTITYID);
                else if (!fk->HasFkSource(a->ID(), r->ID(), a->ENTITYID))
                    fk->AddExtraFkSource(a->ID(), r->ID(), a->ENTITYID);
            } else if (TAttribute *same = sameOrigin(Attributes, lookup.ofEntity.value(r->CHILDENTITYID), *a)) {
                // The key reaches the child along another way already (a
                // diamond): one attribute takes both sources.
                fk = same;
                fk->AddExtraFkSource(a->ID(), r->ID(), a->ENTITYID);
                // Entered in the lookup too, so a later search for this source and relation finds
                // the shared attribute.
                lookup.noteSource(fk, a->ID(), r->ID());
            } else {
                fk = Attributes.CreateNewItem();
                // Marks the attribute as one to be removed when its last source goes; without the
                // mark it would stay behind as an ordinary column.
                fk->Imported = true;
                fk->ENTITYID = r->CHILDENTITYID;
                fk->SetFkSource(a->ID(), r->ID(), r->PARENTENTITYID);
                // A new attribute takes the parent's NOTNULL for every kind of relation; an
                // existing one takes it again just for identifying relations.
                CopyKeyAttributeProperties(*a, *fk, true, true);
                if (identifying)
                    fk->SetPK(true);
                Attributes.Add(fk);
                if (auto *child = Entities.FindById(r->CHILDENTITYID))
                    linkAttribute(*child, fk);
                linkForeignKey(entity, fk);
                // Lets the child pass the key on when its turn comes. With 1 identifying to 2 and
                // 2 to 3, the key added to 2 here is found in ofEntity when 2 is migrated, and so
                // it reaches 3 in the same refresh.
                lookup.ofEntity[r->CHILDENTITYID].append(fk);
            }
            lookup.noteSource(fk, a->ID(), r->ID());
            // With this setting on, the relation decides whether a plain column may be null: an
            // Optional parent clears NOTNULL, any other value sets it. Members of primary, unique
            // or alternate keys are left as they are.
            if (SYNCHPARCIALITY && !fk->PK && !fk->UNIQUE && !lookup.inAlterKey.contains(fk->ID()))
                fk->NOTNULL = r->PARCIALITYPARENT != RelationCode::Optional;
        }
    }
}

// Drops the sources of one attribute that are no longer valid, lets affected relations fall back
// to the primary key, and removes or clears the attribute when no source is left. The attribute
// may be gone on return, so callers must not use the pointer afterwards.
void TModel::checkMigratedAttribute(TAttribute *a)
{
    QList<qint32> dropped;  // relations of the sources taken away
    for (int k = a->CountExtraFkSources() - 1; k >= 0; k = qMin(k - 1, a->CountExtraFkSources() - 1))
        if (!IsFkSourceValid(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k))) {
            dropped << a->RELATIONFKIDS.at(k);
            a->RemoveFkSource(a->ATTRFKIDS.at(k), a->RELATIONFKIDS.at(k), a->ENTITYFKIDS.at(k));
        }
    while (a->ATTRFKID != 0 && !IsFkSourceValid(a->ATTRFKID, a->RELATIONFKID)) {
        dropped << a->RELATIONFKID;
        a->RemoveFkSource(a->ATTRFKID, a->RELATIONFKID, a->ENTITYFKID);
    }
    // A relation migrating one unique attribute that is no longer unique
    // falls back to the primary key.
    for (qint32 relationId : dropped) {
        // For example, a relation carrying unique attribute 7 is switched to PrimaryKey with
        // ATTRIBUTEKEYID 0 once 7 has lost its UNIQUE flag, and migrateKeys then carries the
        // primary key. If 7 no longer exists, the relation is not changed here.
        auto *r = Relations.FindById(relationId);
        if (!r || r->KEYTYPE != RelationCode::UniqueAttribute)
            continue;
        const auto *key = Attributes.FindById(r->ATTRIBUTEKEYID);
        if (key && !key->UNIQUE) {
            r->KEYTYPE = RelationCode::PrimaryKey;
            r->ATTRIBUTEKEYID = 0;
        }
    }
    if (a->IsForeignKey())
        return;
    a->ROLENAME.clear();
    if (a->Imported)
        removeMigratedAttribute(a);
    else
        a->ClearKeys();
}

void TModel::removeMigratedAttribute(TAttribute *a) { removeAttributes({a}); }

// A source counts when both the attribute and the relation exist and the attribute still belongs
// to the key that the relation carries. Whether the relation is informational is not tested here;
// reconcileFkSources deals with that.
bool TModel::IsFkSourceValid(qint32 sourceAttributeId, qint32 relationId) const
{
    const auto *s = Attributes.FindById(sourceAttributeId);
    const auto *r = Relations.FindById(relationId);
    if (!s || !r)
        return false;
    switch (r->KEYTYPE) {
    case RelationCode::PrimaryKey: return s->PK;
    case RelationCode::UniqueAttribute: return s->UNIQUE && s->ID() == r->ATTRIBUTEKEYID;
    case RelationCode::AlternateKey: return IsAlterKeyMember(s->ID(), r->ATTRIBUTEKEYID);
    default: return true;
    }
}

bool TModel::IsAlterKeyMember(qint32 attributeId, qint32 alterKeyId) const
{
    for (const TAlterKeyItem *item : AlterKeyItems) {
        if (item->ALTERKEYID == alterKeyId && item->ATTRIBUTEID == attributeId)
            return true;
    }
    return false;
}

// Returns a position in Attributes, or -1, and the position holds just until the list changes. It
// scans the whole list, where a refresh uses TFkLookup::migratedIn for the same question.
int TModel::FindMigratedAttribute(qint32 sourceAttributeId, qint32 relationId, qint32 childEntityId) const
{
    for (int i = 0; i < Attributes.Count(); ++i) {
        const auto *a = Attributes.Item(i);
        if (a->ENTITYID != childEntityId)
            continue;
        if (a->ATTRFKID == sourceAttributeId && a->RELATIONFKID == relationId)
            return i;
        for (int k = 0; k < a->CountExtraFkSources(); ++k)
            if (a->ATTRFKIDS.at(k) == sourceAttributeId && a->RELATIONFKIDS.at(k) == relationId)
                return i;
    }
    return -1;
}

// Copies the parent's key attribute s onto the child's attribute f. Name and data type always
// follow, the column name follows under a condition, and the defaults and constraints depend on
// SYNCHRONIZATION: 0 overwrites them, 1 keeps what was changed in the child, and any other value
// leaves them alone.
void TModel::CopyKeyAttributeProperties(const TAttribute &s, TAttribute &f, bool isNew, bool copyNotNull)
{
    f.SetName(s.GetRoleOrName());
    // The column name follows while it is empty or still equals the parent's old one. If the
    // parent's ID becomes CODE, a child column named ID becomes CODE, while one named PARENT_ID
    // stays.
    if (f.COLNAME.isEmpty() || f.COLNAME == s.OldColName)
        f.COLNAME = s.COLNAME;
    if (SYNCHRONIZATION == 0) {
        f.DEFAULT = s.DEFAULT;
        f.UNIQUECONSTRAINT = s.UNIQUECONSTRAINT;
        f.DEFAULTCONSTRAINT = s.DEFAULTCONSTRAINT;
        f.DEF = s.DEF;
        f.DEF2 = s.DEF2;
        f.DEF3 = s.DEF3;
    } else if (SYNCHRONIZATION == 1) {
        // A field still equal to the parent's old value has not been changed in the child and
        // takes the new one. A new attribute takes every value, having none of its own to keep.
        auto follow = [isNew](auto &field, const auto &value, const auto &oldValue) {
            if (isNew || field == oldValue)
                field = value;
        };
        follow(f.IDCHECK, s.IDCHECK, s.OldIdCheck);
        follow(f.IDDEFAULT, s.IDDEFAULT, s.OldIdDefault);
        follow(f.DEFAULT, s.DEFAULT, s.OldDefault);
        follow(f.DEFAULTCONSTRAINT, s.DEFAULTCONSTRAINT, s.OldDefaultConstraint);
        follow(f.UNIQUECONSTRAINT, s.UNIQUECONSTRAINT, s.OldUniqueConstraint);
        follow(f.DEF, s.DEF, s.OldDef);
        follow(f.DEF2, s.DEF2, s.OldDef2);
        follow(f.DEF3, s.DEF3, s.OldDef3);
    }
    // The key column keeps the parent's whole type, its user data type
    // included: a server compares the two columns' types when it creates
    // the foreign key.
    f.DATATYPEID = s.DATATYPEID;
    f.DICTTYPEID = s.DICTTYPEID;
    f.USERDATATYPE = s.USERDATATYPE;
    f.LENGTH = s.LENGTH;
    f.DECIMAL = s.DECIMAL;
    if (f.DATATYPEID > 0) {
        const TDataType *type = FindDataType(f.DATATYPEID);
        // A type may name another type for its foreign key columns. That one then replaces the
        // copied type, with its length and decimals taken from the export settings where it uses
        // them and clamped to what it allows.
        const TDataType *exportType = type && type->HasExportTo() ? FindDataType(type->EXPORTTO) : nullptr;
        if (exportType) {
            f.DATATYPEID = exportType->ID();
            if (exportType->LLENGTH)
                f.LENGTH = type->EXPORTTOLENGTH;
            if (exportType->LDECIMAL)
                f.DECIMAL = type->EXPORTTODECIMAL;
            exportType->ClampSize(f.LENGTH, f.DECIMAL);
        }
    }
    if (f.COLNAME.trimmed().isEmpty()) {
        // Builds a column name from the role or name when none was set: "Order No" gives
        // "Order_No". OldColName is set along with it, so the two start out equal.
        f.COLNAME = f.GetRoleOrName().replace(QLatin1Char(' '), QLatin1Char('_'));
        f.OldColName = f.COLNAME;
    }
    if (copyNotNull)
        f.NOTNULL = s.NOTNULL;
}

// True when the entity is the child in at least one identifying relation. With stale links it
// scans all relations, so the answer does not depend on the links.
bool TModel::IsDependentEntity(qint32 entityId) const
{
    if (const TEntity *e = linksCurrent() ? Entities.FindById(entityId) : nullptr) {
        for (const TBase *b : e->ChildRelationRefs)
            if (static_cast<const TRelace *>(b)->TYPE == RelationCode::Identifying)
                return true;
        return false;
    }
    for (const TRelace *r : Relations) {
        if (r->TYPE == RelationCode::Identifying && r->CHILDENTITYID == entityId)
            return true;
    }
    return false;
}

// Changes a colour just where it still equals the default of the opposite kind, on the entity and
// on each of its submodel placements separately. Colours chosen by the user are kept, unless they
// happen to equal that default.
void TModel::UpdateEntityDependency(TEntity &entity, bool dependent)
{
    const qint32 from = dependent ? DEFAULTINDEPENDENTENTITYCOLOR : DEFAULTDEPENDENTENTITYCOLOR;
    const qint32 to = dependent ? DEFAULTDEPENDENTENTITYCOLOR : DEFAULTINDEPENDENTENTITYCOLOR;
    if (entity.COLOR == from)
        entity.COLOR = to;
    for (Tsubmod_item *p : SubmodelItems) {
        if (p->ObjectType == soEntity && p->ObjectId == entity.ID() && p->Color == from)
            p->Color = to;
    }
}

// Also false when the entity itself is on no cycle but one can be reached below it.
bool TModel::IsFreeOfIdentifyingCycle(qint32 entityId) const
{
    QList<qint32> order;
    return identifyingOrder(entityId, order);
}

bool TModel::HasNoIdentifyingCycles() const
{
    // Each entity has to be tried, because a cycle shows up just from entities that are on it or
    // lead to it.
    for (TObject *o : Entities)
        if (!IsFreeOfIdentifyingCycle(static_cast<const TBase *>(o)->ID()))
            return false;
    return true;
}

// Tells whether toEntityId can be reached from fromEntityId over identifying relations, as if
// ignoredRelationId were not there. Equal IDs do not count as a path by themselves; the walk must
// come back round to the entity.
bool TModel::HasIdentifyingPath(qint32 fromEntityId, qint32 toEntityId, qint32 ignoredRelationId) const
{
    // Through the links when they are current: only the entities below
    // the first one are read.
    const bool linked = linksCurrent();
    const auto children = linked ? QHash<qint32, QList<std::pair<qint32, qint32>>>() : identifyingChildren(Relations);
    auto childrenOf = [&](qint32 id) {
        if (!linked)
            return children.value(id);
        QList<std::pair<qint32, qint32>> out;
        if (const TEntity *e = Entities.FindById(id))
            for (const TBase *b : e->ParentRelationRefs)
                if (const auto *r = static_cast<const TRelace *>(b); r->TYPE == RelationCode::Identifying)
                    out.append({r->ID(), r->CHILDENTITYID});
        return out;
    };
    QSet<qint32> seen{fromEntityId};
    QList<qint32> stack{fromEntityId};
    while (!stack.isEmpty()) {
        const qint32 e = stack.takeLast();
        for (const auto &[rel, child] : childrenOf(e)) {
            if (rel == ignoredRelationId)
                continue;
            // Tested before the seen check, so the starting entity can itself be found as the
            // target.
            if (child == toEntityId)
                return true;
            if (!seen.contains(child)) {
                seen.insert(child);
                stack.append(child);
            }
        }
    }
    return false;
}

// Creates the relation, names and colours it, places it in the submodels and then brings the
// parent's keys into the child. Returns null when the relation is refused. Asking for a path from
// child to parent is enough to detect a cycle, since the new relation would close exactly that
// path.
TRelace *TModel::AddRelation(qint32 parentEntityId, qint32 childEntityId, quint8 kind)
{
    // A relation that would close an identifying cycle is refused before
    // anything changes.
    if (kind == RelationCode::Identifying &&
        (parentEntityId == childEntityId || HasIdentifyingPath(childEntityId, parentEntityId, 0))) {
        ShowErrorMessage(QStringLiteral("Rekurzivni relace"));
        return nullptr;
    }
    // Taken before the relation exists, to be compared after TYPE is set; the colours are switched
    // just when the answer has changed.
    const bool wasDependent = IsDependentEntity(childEntityId);
    const bool linked = linksCurrent();
    TRelace *r = Relations.AddRelation(parentEntityId, childEntityId);
    if (linked) {
        linkRelation(r);
        noteLinksCurrent();
    }
    r->TYPE = kind;
    r->PARENTUPDATEINTEGRITY = quint8(Settings().DocumentSettings().ParentUpdate);
    r->PARENTDELETEINTEGRITY = quint8(Settings().DocumentSettings().ParentDelete);
    r->CHILDUPDATEINTEGRITY = quint8(Settings().DocumentSettings().ChildUpdate);
    r->CHILDINSERTINTEGRITY = quint8(Settings().DocumentSettings().ChildInsert);
    const auto *parent = Entities.FindById(parentEntityId);
    auto *child = Entities.FindById(childEntityId);
    // %relname% is replaced by the name the relation got when it was added. A rule such as
    // "%parententityname%_%childentityname%" gives "Customer_Order" for those two entities, and
    // each inserted name is cut to 255 characters.
    r->SetName(ReplaceTextPairs(RULERELNAME, {{QStringLiteral("%parententityname%"), parent ? parent->Name().left(255) : QString()},
                                              {QStringLiteral("%childentityname%"), child ? child->Name().left(255) : QString()},
                                              {QStringLiteral("%relname%"), r->Name().left(255)}}));
    if (kind == RelationCode::Identifying)
        r->COLOR = DEFAULTIDENTIFYINGRELATIONCOLOR;
    else if (kind == RelationCode::NonIdentifying)
        r->COLOR = DEFAULTNONIDENTIFYINGRELATIONCOLOR;
    if (child && IsDependentEntity(childEntityId) != wasDependent)
        UpdateEntityDependency(*child, !wasDependent);
    r->FKCONSTRAINT = DefaultFkName;
    r->InitUserVariables();
    // Every submodel showing both entities shows the relation too.
    QSet<qint32> withParent, withChild;
    // Collects submodel IDs into sets, so an entity placed more than once in a submodel still
    // leads to one placement of the relation there.
    auto submodelsShowing = [this](qint32 entityId, QSet<qint32> &into) {
        for (const Tsubmod_item *p : SubmodelItems.ObjectPlacements(entityId))
            if (p->ObjectType == soEntity && p->SubmodelId != 0)
                into.insert(p->SubmodelId);
    };
    submodelsShowing(parentEntityId, withParent);
    submodelsShowing(childEntityId, withChild);
    for (TObject *o : Submodels) {
        const qint32 submodelId = static_cast<const TBase *>(o)->ID();
        if (submodelId == 0 || !withParent.contains(submodelId) || !withChild.contains(submodelId))
            continue;
        auto *p = SubmodelItems.AddNewItem();
        p->SubmodelId = submodelId;
        p->ObjectType = soRelation;
        p->ObjectId = r->ID();
        p->Object = r;
        p->Color = r->COLOR;
    }
    // Runs once the relation's kind and links are set, since the refresh reads both to decide
    // which keys go to the child and whether it is dependent.
    followKeys(parentEntityId, true, false);
    SetModified(true);
    return r;
}
