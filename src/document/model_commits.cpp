// The editors' commits: what one press of OK in an editor does to the
// model, with the rules that follow it, in one edit of the document.

#include "document/model.h"

#include "document/model_edit.h"
#include "model/struct_types.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <tuple>
#include <utility>

namespace {

// The settings the model properties dialog edits: each field of the
// edit beside the model's field of the same name.
template <class E, class M> constexpr auto SettingPair(E TModel::TSettingsEdit::*edit, M TModel::*model)
{
    return std::pair{edit, model};
}

#define BRINDLE_SETTING(name) SettingPair(&TModel::TSettingsEdit::name, &TModel::name)
const auto ModelSettingFields = std::make_tuple(
    BRINDLE_SETTING(SYNCHRONIZATION), BRINDLE_SETTING(COLOR), BRINDLE_SETTING(DEFAULTDEPENDENTENTITYCOLOR),
    BRINDLE_SETTING(DEFAULTINDEPENDENTENTITYCOLOR), BRINDLE_SETTING(DEFAULTIDENTIFYINGRELATIONCOLOR),
    BRINDLE_SETTING(DEFAULTNONIDENTIFYINGRELATIONCOLOR), BRINDLE_SETTING(LSHADOW), BRINDLE_SETTING(LFULLROLENAME),
    BRINDLE_SETTING(DATATYPE), BRINDLE_SETTING(DEFAULTALIGNINCOLUMNS), BRINDLE_SETTING(DEFAULTDISPLAYINDEXES),
    BRINDLE_SETTING(DEFAULTDISPLAYRELATIONNAMES), BRINDLE_SETTING(DEFAULTSYNTAXHIGHLIGHTING),
    BRINDLE_SETTING(DEFAULTDISPLAYUSERTYPE), BRINDLE_SETTING(DEFAULTSTRAIGHTRELATIONLINES), BRINDLE_SETTING(ZOOM),
    BRINDLE_SETTING(DISPLAYLEVEL), BRINDLE_SETTING(DEFAULTDISPLAYGRID), BRINDLE_SETTING(DEFAULTSNAPTOGRID),
    BRINDLE_SETTING(DEFAULTGRIDSIZEX), BRINDLE_SETTING(DEFAULTGRIDSIZEY), BRINDLE_SETTING(DEFAULTDISPLAYPKINDICATOR),
    BRINDLE_SETTING(DEFAULTDISPLAYFKINDICATOR), BRINDLE_SETTING(DefaultFkName), BRINDLE_SETTING(RULEPKCONSTRAINTNAME),
    BRINDLE_SETTING(RULETABLENAME), BRINDLE_SETTING(RULECOLNAME), BRINDLE_SETTING(RULEDICTNAME),
    BRINDLE_SETTING(RULERELNAME), BRINDLE_SETTING(VerificationSwitches), BRINDLE_SETTING(DOCFILENAME),
    BRINDLE_SETTING(SYNCHPARCIALITY));
#undef BRINDLE_SETTING

}  // namespace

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

void TModel::CommitRelationEdit(TRelace &relation, const TRelace &edited)
{
    TModelEdit edit(*this);
    const quint8 oldKind = relation.TYPE;
    const qint32 childId = relation.CHILDENTITYID;
    const bool wasDependent = IsDependentEntity(childId);
    relation.Assign(edited);
    // The editor may change the relation's kind or ends, which the kept
    // links of attributes to entities do not follow: they are built anew.
    ForgetEntityLinks();
    RelationKeysChanged(relation);
    // The relation and its placements leave the old kind's default colour;
    // a colour of the user's own stays.
    UpdateRelationColorForKind(relation, oldKind, relation.TYPE);
    const bool dependent = IsDependentEntity(childId);
    if (dependent != wasDependent)
        UpdateEntityDependencyById(childId, dependent);
    edit.Touch();
    edit.Commit();
}

void TModel::RelationKeysChanged(const TRelace &relation)
{
    TModelEdit edit(*this);
    PropagateForeignKeys(relation.PARENTENTITYID, true, true);
    PropagateForeignKeys(relation.CHILDENTITYID, true, true);
    RemoveOrphanForeignKeys();
    edit.Commit();
}

TModel::TSettingsEdit TModel::SettingsForEdit() const
{
    TSettingsEdit settings;
    std::apply([&](const auto &...field) { ((settings.*field.first = this->*field.second), ...); }, ModelSettingFields);
    return settings;
}

void TModel::CommitModelSettings(const TRazitko &titleBlock, const TSettingsEdit &settings, const TListVars &userVars)
{
    TModelEdit edit(*this);
    const bool partialityWasKept = SYNCHPARCIALITY;
    TitleBlock.Assign(titleBlock);
    std::apply([&](const auto &...field) { (edit.Set(this->*field.second, settings.*field.first), ...); },
               ModelSettingFields);
    UserVars.Assign(userVars);
    if (SYNCHPARCIALITY && !partialityWasKept)
        PropagateAllForeignKeys();
    // The dialog's OK is a change even when every value stayed.
    edit.Touch();
    edit.Commit();
}

void TModel::CommitDictTypeEdit(TDictType &type, const TDictType &edited)
{
    TModelEdit edit(*this);
    type.Assign(edited);
    type.MarkModified();
    edit.Touch();
    edit.Commit();
}

void TModel::CommitDictTypes(std::vector<std::unique_ptr<TDictType>> &types,
                             std::vector<std::unique_ptr<TDictType>> &deleted)
{
    TModelEdit edit(*this);
    for (const auto &gone : deleted)
        ExpandDictTypeInAttributes(*gone);
    deleted.clear();
    DictTypes.Clear();
    for (auto &t : types)
        DictTypes.Add(t.release());
    types.clear();
    edit.Touch();
    edit.Commit();
}

void TModel::CommitAttributeEdit(TAttribute &attribute, const TAttribute &edited)
{
    TModelEdit edit(*this);
    attribute.Assign(edited);
    if (attribute.OldColName.isEmpty())
        attribute.OldColName = attribute.COLNAME;
    EntityKeysChanged(attribute.ENTITYID);
    edit.Touch();
    edit.Commit();
}

void TModel::CommitProcessEdit(TProcess &process, const TProcess &edited)
{
    TModelEdit edit(*this);
    const bool wasElementary = process.LowestLevel;
    process.Assign(edited);
    process.MarkModified();
    if (process.LowestLevel && !wasElementary)
        DeleteProcess(process.ID(), false);
    else if (!process.LowestLevel && wasElementary)
        CopyProcessFlowsToDecomposition(process.ID());
    edit.Touch();
    edit.Commit();
}

void TModel::CommitObjectEdit(TBase &object, const TBase &edited)
{
    TModelEdit edit(*this);
    object.Assign(edited);
    object.MarkModified();
    edit.Touch();
    edit.Commit();
}

void TModel::CommitNewObject(TListCleared &list, std::unique_ptr<TBase> object)
{
    TModelEdit edit(*this);
    object->MarkNew();
    list.Add(object.release());
    edit.Touch();
    edit.Commit();
}

void TModel::CommitUserGrants(TNewList &permissions, TNewList &memberships)
{
    TModelEdit edit(*this);
    UserPermissions.ApplyChanges(permissions);
    UserRoleUsers.ApplyChanges(memberships);
    edit.Touch();
    edit.Commit();
}

void TModel::CommitSubmodelEdit(TSubmodel &submodel, const TSubmodel &edited, Tlist_submod_items &placements,
                                std::vector<Tsubmod_item *> &newPlacements)
{
    TModelEdit edit(*this);
    submodel.Assign(edited);
    for (int i = placements.Count() - 1; i >= 0; --i)
        if (placements.Item(i)->SubmodelId == submodel.ID())
            placements.DeleteItem(i);
    for (Tsubmod_item *p : newPlacements)
        placements.Add(p);
    newPlacements.clear();
    edit.Touch();
    edit.Commit();
}

void TModel::CommitEntityOrder(const std::vector<TEntity *> &order)
{
    TModelEdit edit(*this);
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->Ord = qint32(i + 1);
    SortItemsByOrder(Entities);
    edit.Touch();
    edit.Commit();
}

void TModel::CommitProcessOrder(const std::vector<TProcess *> &order)
{
    TModelEdit edit(*this);
    for (size_t i = 0; i < order.size(); ++i)
        order[i]->ProcessNo = qint32(i + 1);
    // Every number text: the processes below these carry their numbers in
    // front of their own.
    for (TProcess *p : Processes)
        p->ProcessNoText = Processes.GetProcessNumber(p->ID());
    edit.Touch();
    edit.Commit();
}
