// Keeping the model in step with its relations: colours and dependency,
// partiality from the foreign keys' not-null marks, copies of attributes,
// and the refresh of every entity's keys in one pass.

#include "document/model.h"

#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QHash>

void TModel::UpdateEntityDependencyById(qint32 entityId, bool dependent)
{
    if (auto *e = Entities.FindById(entityId))
        UpdateEntityDependency(*e, dependent);
}

void TModel::UpdateRelationColorForKind(TRelace &relation, quint8 oldKind, quint8 newKind)
{
    // From an informational relation there is no default colour to replace.
    if (oldKind == newKind || newKind == RelationCode::Informational || oldKind == RelationCode::Informational)
        return;
    auto colourOf = [this](quint8 kind) {
        return kind == RelationCode::Identifying ? DEFAULTIDENTIFYINGRELATIONCOLOR : DEFAULTNONIDENTIFYINGRELATIONCOLOR;
    };
    const qint32 from = colourOf(oldKind), to = colourOf(newKind);
    relation.COLOR = to;
    for (Tsubmod_item *p : SubmodelItems) {
        if (p->ObjectType == soRelation && p->ObjectId == relation.ID() && p->Color == from)
            p->Color = to;
    }
}

namespace {

// Relation ID -> whether every attribute taking a key through it is not
// null (absent: it gives none).
QHash<qint32, bool> allNotNullByRelation(const QList<TAttribute *> &attributes, qint32 onlyEntityId)
{
    QHash<qint32, bool> all;
    for (const TAttribute *a : attributes) {
        if (onlyEntityId != 0 && a->ENTITYID != onlyEntityId)
            continue;
        auto note = [&](qint32 relationId) {
            auto it = all.find(relationId);
            if (it == all.end())
                all.insert(relationId, a->NOTNULL);
            else
                *it = *it && a->NOTNULL;
        };
        QList<qint32> relations;
        if (a->ATTRFKID != 0)
            relations << a->RELATIONFKID;
        for (int k = 0; k < a->CountExtraFkSources(); ++k)
            if (!relations.contains(a->RELATIONFKIDS.at(k)))
                relations << a->RELATIONFKIDS.at(k);
        for (qint32 relationId : relations)
            note(relationId);
    }
    return all;
}

}  // namespace

void TModel::SyncRelationPartiality(qint32 entityId)
{
    if (!SYNCHPARCIALITY)
        return;
    // Through the links when they are current: the entity's own attributes
    // and the relations into it, not the whole model.
    const TEntity *entity = linksCurrent() ? Entities.FindById(entityId) : nullptr;
    QList<TRelace *> relations;
    if (entity) {
        for (TBase *b : entity->ChildRelationRefs)
            relations.append(static_cast<TRelace *>(b));
    } else {
        relations = QList<TRelace *>(Relations.begin(), Relations.end());
    }
    const QHash<qint32, bool> all = entity ? allNotNullByRelation(entity->AttributeRefs, entityId)
                                           : allNotNullByRelation(QList<TAttribute *>(Attributes.begin(), Attributes.end()), entityId);
    for (TRelace *r : relations) {
        if (r->TYPE != RelationCode::NonIdentifying || r->CHILDENTITYID != entityId)
            continue;
        // Every key attribute not null (none at all included) makes the
        // parent end mandatory; a relation that migrates no key yet has
        // nothing that could be null.
        const auto it = all.constFind(r->ID());
        const bool everyNotNull = it == all.cend() || *it;
        r->PARCIALITYPARENT = everyNotNull ? RelationCode::Mandatory : RelationCode::Optional;
    }
}

void TModel::UpdateRelationPartiality()
{
    const QHash<qint32, bool> all = allNotNullByRelation(QList<TAttribute *>(Attributes.begin(), Attributes.end()), 0);
    for (TRelace *r : Relations) {
        const auto it = all.constFind(r->ID());
        const bool everyNotNull = it != all.cend() && *it;
        r->PARCIALITYCHILD = everyNotNull ? RelationCode::Mandatory : RelationCode::Optional;
    }
}

TAttribute *TModel::CopyAttributeToEntity(TAttribute &source, qint32 targetEntityId, bool move)
{
    auto *target = Entities.FindById(targetEntityId);
    if (source.OwnerList() != &Attributes || !target || source.ENTITYID == targetEntityId)
        return nullptr;
    auto *copy = Attributes.CreateNewItem();
    const qint32 id = copy->ID();
    copy->Assign(source);
    copy->SetID(id);
    copy->NewGuid();
    copy->ENTITYID = targetEntityId;
    copy->ClearKeys();
    copy->Imported = false;
    const bool linked = linksCurrent();
    Attributes.Add(copy);
    linkAttribute(*target, copy);
    if (linked)
        noteLinksCurrent();
    // A migrated key stays where its relation put it.
    if (move && !source.IsForeignKey())
        DeleteAttribute(&source);
    NoteChange();
    return copy;
}

bool TModel::PropagateAllForeignKeys(bool markDependency)
{
    // Parents along identifying relations before their children, ties in
    // list order; an entity left out lies on a cycle.
    QHash<qint32, QList<qint32>> children;
    QHash<qint32, int> parentsLeft;
    for (const TRelace *r : Relations) {
        if (r->TYPE == RelationCode::Identifying) {
            children[r->PARENTENTITYID].append(r->CHILDENTITYID);
            ++parentsLeft[r->CHILDENTITYID];
        }
    }
    QList<qint32> order;
    order.reserve(Entities.Count());
    for (TObject *o : Entities)
        if (const qint32 id = static_cast<const TBase *>(o)->ID(); parentsLeft.value(id) == 0)
            order.append(id);
    for (int i = 0; i < order.size(); ++i)
        for (qint32 child : children.value(order.at(i)))
            if (--parentsLeft[child] == 0)
                order.append(child);
    if (order.size() != Entities.Count()) {
        ShowErrorMessage(QStringLiteral("Rekurzivni relace"));
        return false;
    }
    // Keys taken through a relation that is gone are repaired from their
    // source entity; one whose source entity is gone too cannot be.
    for (const TAttribute *a : Attributes) {
        if (a->ATTRFKID == 0 || Relations.FindById(a->RELATIONFKID) || Entities.FindById(a->ENTITYFKID))
            continue;
        const auto *owner = Entities.FindById(a->ENTITYID);
        ShowErrorMessage(QStringLiteral("Interni chyba v kontrole atributu, Atribut %1, Entita %2")
                             .arg(a->Name(), owner ? owner->Name() : QString()));
        return false;
    }
    RebuildEntityLinks();
    propagateInOrder(order, markDependency);
    return true;
}
