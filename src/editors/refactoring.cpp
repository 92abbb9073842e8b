/*
 * Moves chosen attributes from one entity to another and repairs what depended on them.
 * CollectAttributes fills the list on which the caller marks its selection, and Execute then does
 * the whole move. The steps of Execute build on each other: the target must exist first, the key
 * items are cleaned up next, then the attributes change owner, and the optional relation and
 * submodel placements come last because they need the new entity.
 */
#include "editors/refactoring.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/errors.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QSet>

TRefactoring::TRefactoring(TModel &model, TEntity &entity) : m_model(model), m_entity(entity) {}

namespace {

// The source's attributes that a relation migrates as its parent key: in
// another entity the relation would point at an attribute not its parent's.
QSet<qint32> relationParentKeys(const TModel &model, qint32 entityId)
{
    QSet<qint32> keys;
    for (const TRelace *r : model.Relations)
        if (r->PARENTENTITYID == entityId && r->KEYTYPE == RelationCode::UniqueAttribute)
            keys.insert(r->ATTRIBUTEKEYID);
    return keys;
}

} // namespace

// Starts the list afresh with nothing selected, so earlier selections are lost. Attributes that
// must stay are listed too, with Movable false.
void TRefactoring::CollectAttributes()
{
    m_attributes.clear();
    const QSet<qint32> parentKeys = relationParentKeys(m_model, m_entity.ID());
    for (TAttribute *a : m_model.Attributes)
        if (a->ENTITYID == m_entity.ID())
            m_attributes.push_back({a, false, !a->PK && !a->IsForeignKey() && !parentKeys.contains(a->ID())});
}

std::vector<TEntity *> TRefactoring::Targets() const
{
    std::vector<TEntity *> targets;
    for (TEntity *e : m_model.Entities)
        if (e != &m_entity)
            targets.push_back(e);
    return targets;
}

void TRefactoring::Execute()
{
    RemovedKeys.clear();
    m_newEntity = nullptr;
    // Checked before the edit begins, so a refusal leaves the model as it was. When both a new
    // entity and a Target are given, the new entity wins.
    if (!CreateNewEntity && !Target)
        throw EBrindleError(QStringLiteral("Nebyla vybrána entita"));
    // The whole move is one edit of the document, marked once at its end.
    TModelEdit edit(m_model);
    TEntity *target = Target;
    if (CreateNewEntity) {
        target = m_model.Entities.AddNewItem();
        target->SetName(NewEntityName);
        // The table follows the typed name, as for any entity named by hand.
        target->TABLENAME = m_model.MakeTableName(NewEntityName);
        target->POSITION = m_entity.POSITION + QPoint(150, 0);
        m_newEntity = target;
    }
    // The tests of CollectAttributes are repeated on the model, because callers can change the
    // list freely through Attributes(). A selected attribute that has to stay is skipped without a
    // message.
    const QSet<qint32> parentKeys = relationParentKeys(m_model, m_entity.ID());
    QSet<qint32> moved;
    for (const TRefAttr &r : m_attributes)
        if (r.Selected && r.Movable && !r.Attribute->PK && !r.Attribute->IsForeignKey() &&
            !parentKeys.contains(r.Attribute->ID()))
            moved.insert(r.Attribute->ID());

    // The moved attributes leave the source's indexes and alternate keys;
    // one left without a column would give invalid DDL, so it goes too.
    QSet<qint32> touchedIndexes, touchedKeys;
    // Walks backwards so that deleting an item does not shift those still to be visited. The
    // owning index is noted before its item is deleted.
    for (int i = m_model.IndexItems.Count() - 1; i >= 0; --i) {
        const auto *item = m_model.IndexItems.Item(i);
        if (moved.contains(item->ATTRIBUTEID)) {
            touchedIndexes.insert(item->INDEXID);
            m_model.IndexItems.DeleteItem(i);
        }
    }
    for (int i = m_model.AlterKeyItems.Count() - 1; i >= 0; --i) {
        const auto *item = m_model.AlterKeyItems.Item(i);
        if (moved.contains(item->ATTRIBUTEID)) {
            touchedKeys.insert(item->ALTERKEYID);
            m_model.AlterKeyItems.DeleteItem(i);
        }
    }
    // What still has an item is struck off, leaving those that lost their last column. If index A
    // has columns 1 and 2 and index B only column 2, moving 2 touches both, but A still has 1 and
    // only B is removed. An index that was already without columns is never touched and so stays.
    for (const TIndex_item *item : m_model.IndexItems)
        touchedIndexes.remove(item->INDEXID);
    for (const TAlterKeyItem *item : m_model.AlterKeyItems)
        touchedKeys.remove(item->ALTERKEYID);
    for (int i = m_model.Indexes.Count() - 1; i >= 0; --i)
        if (touchedIndexes.contains(m_model.Indexes.Item(i)->ID())) {
            // Prepending while walking backwards gives the index names in model order, ahead of
            // the alternate keys added below.
            RemovedKeys.prepend(m_model.Indexes.Item(i)->Name());
            m_model.Indexes.DeleteItem(i);
        }
    for (int i = m_model.AlterKeys.Count() - 1; i >= 0; --i)
        if (touchedKeys.contains(m_model.AlterKeys.Item(i)->ID())) {
            RemovedKeys.append(m_model.AlterKeys.Item(i)->Name());
            m_model.AlterKeys.DeleteItem(i);
        }

    // Only the owner changes; the attribute keeps its object and its ID. The entity links are
    // rebuilt afterwards to follow the new owner.
    for (TAttribute *a : m_model.Attributes)
        if (moved.contains(a->ID()))
            a->ENTITYID = target->ID();
    m_model.RebuildEntityLinks();

    TRelace *relation = nullptr;
    qint32 relationColour = 0;
    // An existing target never gets a relation, whatever CreateRelation says.
    if (m_newEntity && CreateRelation) {
        relation = m_model.Relations.AddRelation(m_entity.ID(), m_newEntity->ID());
        relation->SetName(RelationName);
        relation->TYPE = Identifying ? RelationCode::Identifying : RelationCode::NonIdentifying;
        relationColour = Identifying ? m_model.DEFAULTIDENTIFYINGRELATIONCOLOR : m_model.DEFAULTNONIDENTIFYINGRELATIONCOLOR;
        relation->COLOR = relationColour;
        // The relation was added after the first rebuild, so the links are rebuilt again before
        // keys are propagated, first for the source and then for the new entity.
        m_model.RebuildEntityLinks();
        m_model.PropagateForeignKeys(m_entity.ID(), true, true);
        m_model.PropagateForeignKeys(m_newEntity->ID(), true, true);
    }
    if (m_newEntity && FillSubmodels) {
        for (const TSubmodel *s : m_model.Submodels) {
            if (s->ID() == 0)
                continue;
            // The new entity appears only in submodels that show the source, 150 to the right of
            // it there: a source at (40, 20) gives (190, 20).
            const Tsubmod_item *source = m_model.SubmodelItems.FindInSubmodel(m_entity.ID(), soEntity, s->ID());
            if (!source)
                continue;
            const QPoint at = source->Position + QPoint(150, 0);
            auto *p = m_model.SubmodelItems.AddNewItem();
            p->SubmodelId = s->ID();
            p->ObjectId = m_newEntity->ID();
            p->ObjectType = soEntity;
            p->Object = m_newEntity;
            p->Position = at;
            // The relation is placed only alongside both of its entities and carries the colour
            // chosen above.
            if (relation) {
                auto *rp = m_model.SubmodelItems.AddNewItem();
                rp->SubmodelId = s->ID();
                rp->ObjectId = relation->ID();
                rp->ObjectType = soRelation;
                rp->Object = relation;
                rp->Color = relationColour;
            }
        }
    }
    // A move nobody is asked to save would be lost at the close.
    edit.Touch();
    edit.Commit();
}
