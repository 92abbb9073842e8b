// The editors' commits: what one press of OK in an editor does to the
// model, with the rules that follow it, in one edit of the document.

#include "document/model.h"

#include "document/model_edit.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

void TModel::CommitEntityEdit(TEntity &entity, const TEntity &edited, const TEntityParts &parts)
{
    TModelEdit edit(*this);
    const bool linked = linksCurrent();
    DeleteEntityParts(entity.ID(), false);
    auto hand = [](TNewList &from, TListCleared &to) {
        for (TObject *o : from)
            to.Add(static_cast<TBase *>(o));
        from.Clear();
    };
    // The links take the new attributes in, so that the keys that follow
    // are refreshed below this entity only.
    if (linked)
        for (TObject *o : parts.Attributes) {
            auto *a = static_cast<TAttribute *>(static_cast<TBase *>(o));
            a->LinkedEntityId = a->LinkedFkEntityId = 0;
            linkAttribute(entity, a);
            if (TEntity *source = a->ATTRFKID != 0 ? Entities.FindById(a->ENTITYFKID) : nullptr)
                linkForeignKey(*source, a);
        }
    hand(parts.Attributes, Attributes);
    if (linked)
        noteLinksCurrent();
    hand(parts.Indexes, Indexes);
    hand(parts.IndexItems, IndexItems);
    hand(parts.AlterKeys, AlterKeys);
    hand(parts.AlterKeyItems, AlterKeyItems);
    entity.Assign(edited);
    EntityKeysChanged(entity.ID());
    // The editor's OK is a change even when every field kept its value.
    edit.Touch();
    edit.Commit();
}

void TModel::EntityKeysChanged(qint32 entityId)
{
    TModelEdit edit(*this);
    followKeys(entityId, false, true);
    // A key's not-null may have changed: the parent end of the relations
    // into the entity follows it.
    SyncRelationPartiality(entityId);
    edit.Commit();
}
