// Adding and deleting the model's objects.  Objects refer to each other by
// ID, so deleting one deletes what names it: an entity takes its
// attributes, indexes, keys, triggers, object templates, permissions,
// relations and placements with it.  Lists are walked from the last item
// down while items go.

#include "document/model.h"

#include "document/ModelDefs.h"
#include "model/prompt.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"
#include "model/struct_users.h"

#include <QHash>

// ------------------------------------------------------------------- adding

TEntity *TModel::AddEntity()
{
    auto *entity = Entities.AddNewItem();
    // The rule itself: its macros are expanded when the key is generated.
    entity->PKCONSTRAINT = RULEPKCONSTRAINTNAME;
    // A new entity starts with the storage set in the title block. The value is only taken here,
    // so changing the title block later leaves existing entities as they are.
    entity->STORAGE = TitleBlock.Storage;
    // The main view shows every entity without a placement.
    if (IDSUBMOD != 0)
        AddSubmodelItem(entity);
    SetModified(true);
    return entity;
}

// Unlike an entity, a title item gets a placement in the main view too: AddSubmodelItem runs even
// when IDSUBMOD is 0, because only entities are shown there without one.
TRazitko_item *TModel::AddTitleItem()
{
    auto *item = TitleItems.AddNewItem();
    AddSubmodelItem(item);
    SetModified(true);
    return item;
}

// The text is placed in the current submodel whatever IDSUBMOD is, for the same reason as a title
// item.
TFreetext *TModel::AddFreeText()
{
    auto *text = FreeTexts.AddNewItem();
    AddSubmodelItem(text);
    SetModified(true);
    return text;
}

// No placement is made: a template is found through its Level and IdParent, as DeleteEntityParts
// does.
TTemplate *TModel::AddTemplate()
{
    auto *t = Templates.AddNewItem();
    SetModified(true);
    return t;
}

// Places the object in the current submodel, the one IDSUBMOD names. It does not mark the model as
// modified, so the callers do that. An object of a class not tested below keeps the item's initial
// type and colour.
Tsubmod_item *TModel::AddSubmodelItem(TBase *object)
{
    auto *item = SubmodelItems.AddNewItem();
    item->SubmodelId = IDSUBMOD;
    item->ObjectId = object->ID();
    item->Object = object;
    // The type has to agree with the one passed to RemoveByObject on deletion. ID and type
    // together name the object, so an entity and a note that share an ID keep separate placements.
    if (dynamic_cast<TEntity *>(object)) {
        item->ObjectType = soEntity;
        item->Color = DEFAULTINDEPENDENTENTITYCOLOR;
    } else if (dynamic_cast<TFreetext *>(object)) {
        item->ObjectType = soNote;
    } else if (dynamic_cast<TRazitko_item *>(object)) {
        item->ObjectType = soTitleBlock;
    } else if (auto *relation = dynamic_cast<TRelace *>(object)) {
        item->ObjectType = soRelation;
        // A relation is drawn in its placement's colour: the placement's
        // default (white) would draw it white on the white canvas.
        item->Color = relation->COLOR;
    }
    return item;
}

// Repeated calls are harmless, since the main submodel is known by its ID 0 and is added only when
// that ID is not found. The model is not marked as modified for it.
void TModel::EnsureMainSubmodel()
{
    if (!Submodels.FindById(0))
        AddMainSubmodel();
}

// Does not check whether a main submodel exists already; EnsureMainSubmodel does that before it
// calls here.
TSubmodel *TModel::AddMainSubmodel()
{
    auto *main = Submodels.AddNewItem();
    main->SetName(QStringLiteral("Hlavni model"));
    // Replaces the ID the new item came with. It must be 0, because EnsureMainSubmodel looks for 0
    // and AddEntity takes IDSUBMOD 0 for the main view.
    main->SetID(0);
    ApplyDisplaySettingsToSubmodel(*main);
    return main;
}

TSubmodel *TModel::AddSubmodel()
{
    auto *submodel = Submodels.AddNewItem();
    ApplyDisplaySettingsToSubmodel(*submodel);
    SetModified(true);
    return submodel;
}

// Gives the submodel the same display settings as AddSubmodel, but takes it from CreateNewItem and
// leaves the model's modified mark alone.
TSubmodel *TModel::CreateSubmodel()
{
    auto *submodel = Submodels.CreateNewItem();
    ApplyDisplaySettingsToSubmodel(*submodel);
    return submodel;
}

// Copies the model's present display settings into the submodel. A setting added to submodels
// needs a line here, or new submodels will not follow the model in it.
void TModel::ApplyDisplaySettingsToSubmodel(TSubmodel &s) const
{
    s.Zoom = ZOOM;
    s.DisplayLevel = DISPLAYLEVEL;
    s.DisplayGrid = DEFAULTDISPLAYGRID;
    s.SnapToGrid = DEFAULTSNAPTOGRID;
    s.GridSizeX = DEFAULTGRIDSIZEX;
    s.GridSizeY = DEFAULTGRIDSIZEY;
    s.Shadow = LSHADOW;
    s.FullRoleName = LFULLROLENAME;
    s.AlignInColumns = DEFAULTALIGNINCOLUMNS;
    // The names differ on the two sides: the model's DATATYPE setting becomes the submodel's
    // PhysicalView.
    s.PhysicalView = DATATYPE;
    s.DisplayIndexes = DEFAULTDISPLAYINDEXES;
    s.DisplayRelationNames = DEFAULTDISPLAYRELATIONNAMES;
    s.SyntaxHighlighting = DEFAULTSYNTAXHIGHLIGHTING;
    s.DisplayUserType = DEFAULTDISPLAYUSERTYPE;
    s.StraightRelationships = DEFAULTSTRAIGHTRELATIONLINES;
    s.Color = COLOR;
    s.DisplayPkIndicator = DEFAULTDISPLAYPKINDICATOR;
    s.DisplayFkIndicator = DEFAULTDISPLAYFKINDICATOR;
    s.Font = FONT;
}

// ------------------------------------------------------- deleting entities

void TModel::DeleteEntity(qint32 entityId)
{
    // The children lose the keys that came from the entity; they are
    // brought up to date once the entity and its relations are gone.
    QList<qint32> children;
    // Collected now because DeleteRelationsOfEntity removes the relations that name the children.
    // A relation of the entity to itself is left out, as that child goes too. A child joined by
    // two relations is listed twice and is simply brought up to date twice.
    for (const TRelace *r : Relations) {
        if (r->PARENTENTITYID == entityId && r->CHILDENTITYID != entityId)
            children << r->CHILDENTITYID;
    }
    // From here on the entity exists only as a number; the steps below find what belongs to it by
    // comparing IDs.
    Entities.RemoveById(entityId);
    DeleteEntityParts(entityId, true);
    DeleteRelationsOfEntity(entityId);
    RemoveFkSourcesFromEntity(entityId);
    RemoveSubmodelItems(soEntity, entityId);
    for (qint32 child : children)
        PropagateForeignKeys(child, true, true);
    SetModified(true);
}

// With all set to false, only the attributes, indexes and alternate keys go, while the
// permissions, templates and triggers stay. The entity itself need not exist any more, as when
// DeleteEntity calls this.
void TModel::DeleteEntityParts(qint32 entityId, bool all)
{
    // Read before anything is removed. The links are declared current again afterwards only if
    // they were current at the start, so stale links are never passed off as good ones.
    const bool linked = linksCurrent();
    QList<TAttribute *> attributes;
    // Current links give the attributes without a search. If they are stale, or the entity has
    // already left the list, all attributes are compared by ENTITYID instead.
    if (const TEntity *entity = linked ? Entities.FindById(entityId) : nullptr) {
        attributes = entity->AttributeRefs;
    } else {
        for (TAttribute *a : Attributes)
            if (a->ENTITYID == entityId)
                attributes.append(a);
    }
    removeAttributes(attributes);
    if (linked)
        noteLinksCurrent();
    if (all)
        UserPermissions.RemoveEntityPermissions(entityId);
    // The entity's indexes and keys through the owner lookups: a single
    // edit does not ask every index of the model.
    const auto indexes = Indexes.EntityIndexes(entityId);
    // The items are gathered and deleted before their indexes, because they are looked up by the
    // index's ID and the index must still be there to give it.
    std::vector<TBase *> items;
    for (const TIndex *index : indexes)
        for (TIndex_item *item : IndexItems.ItemsOfIndex(index->ID()))
            items.push_back(item);
    IndexItems.DeleteObjects(std::move(items));
    Indexes.DeleteObjects(std::vector<TBase *>(indexes.begin(), indexes.end()));
    if (all) {
        // IdParent alone is not enough: it names an entity only in a template of level tlEntity.
        for (int i = Templates.Count() - 1; i >= 0; --i) {
            const auto *t = Templates.Item(i);
            if (t->Level == tlEntity && t->IdParent == entityId)
                Templates.DeleteItem(i);
        }
        // Triggers, procedures and views share this list, so the type is tested as well as the
        // entity. DeleteTrigger is used so that the permissions on the trigger go with it.
        for (int i = Triggers.Count() - 1; i >= 0; --i) {
            auto *t = Triggers.Item(i);
            if (t->TYPE == TTrigger::tTypeTrig && t->ENTITYID == entityId)
                DeleteTrigger(t);
        }
    }
    const auto keys = AlterKeys.EntityAlterKeys(entityId);
    // Same order as for the indexes: key items first, then the keys that own them.
    std::vector<TBase *> keyItems;
    for (const TAlterKey *key : keys)
        for (TAlterKeyItem *item : AlterKeyItems.ItemsOfKey(key->ID()))
            keyItems.push_back(item);
    AlterKeyItems.DeleteObjects(std::move(keyItems));
    AlterKeys.DeleteObjects(std::vector<TBase *>(keys.begin(), keys.end()));
}

// Takes relations with the entity at either end, and their placements. The keys of the entities at
// the other end are not updated here; DeleteEntity does that afterwards.
void TModel::DeleteRelationsOfEntity(qint32 entityId)
{
    for (int i = Relations.Count() - 1; i >= 0; --i) {
        const auto *r = Relations.Item(i);
        if (r->PARENTENTITYID == entityId || r->CHILDENTITYID == entityId) {
            // The placements go first, while the relation can still be asked for its ID.
            SubmodelItems.RemoveByObject(r->ID(), soRelation);
            Relations.DeleteItem(i);
        }
    }
}

// The two arguments change places: this method takes the type first, RemoveByObject takes the ID
// first.
void TModel::RemoveSubmodelItems(int objectType, qint32 objectId) { SubmodelItems.RemoveByObject(objectId, objectType); }

// ------------------------------------------------------ deleting the rest

void TModel::DeleteRelation(qint32 relationId)
{
    if (const auto *r = Relations.FindById(relationId)) {
        // Both ends are copied now, since the relation is gone by the time followKeys needs them.
        const qint32 parent = r->PARENTENTITYID;
        const qint32 child = r->CHILDENTITYID;
        SubmodelItems.RemoveByObject(relationId, soRelation);
        const bool linked = linksCurrent();
        // Found a second time because r is a pointer to const and unlinking needs one that can be
        // changed. It must happen before RemoveById takes the relation away.
        unlinkRelation(Relations.FindById(relationId));
        Relations.RemoveById(relationId);
        if (linked)
            noteLinksCurrent();
        // The keys follow only after the relation has been removed, so that it no longer counts.
        // The parent comes before the child.
        followKeys(parent, true, false);
        followKeys(child, true, false);
    }
    SetModified(true);
}

// An unknown ID deletes nothing, but the model is marked as modified all the same.
void TModel::DeleteTitleItem(qint32 id)
{
    if (TitleItems.FindById(id)) {
        TitleItems.RemoveById(id);
        RemoveSubmodelItems(soTitleBlock, id);
    }
    SetModified(true);
}

void TModel::DeleteFreeText(qint32 id)
{
    if (FreeTexts.FindById(id)) {
        FreeTexts.RemoveById(id);
        RemoveSubmodelItems(soNote, id);
    }
    SetModified(true);
}

// Removes placements only; the entity and its relations remain in the model and in other
// submodels. If entity 7 leaves submodel 3, a relation from 7 to 9 is no longer drawn in 3 but
// keeps its placement in 4.
void TModel::RemoveEntityFromSubmodel(qint32 submodelId, qint32 entityId)
{
    for (int i = SubmodelItems.Count() - 1; i >= 0; --i) {
        const auto *p = SubmodelItems.Item(i);
        if (p->SubmodelId == submodelId && p->ObjectType == soEntity && p->ObjectId == entityId)
            SubmodelItems.DeleteItem(i);
    }
    // A relation cannot be drawn without both its entities, so its placement here goes too. A
    // placement whose relation is not found is left as it is.
    for (int i = SubmodelItems.Count() - 1; i >= 0; --i) {
        const auto *p = SubmodelItems.Item(i);
        if (p->SubmodelId != submodelId || p->ObjectType != soRelation)
            continue;
        const auto *r = Relations.FindById(p->ObjectId);
        if (r && (r->PARENTENTITYID == entityId || r->CHILDENTITYID == entityId))
            SubmodelItems.DeleteItem(i);
    }
    SetModified(true);
}

// The placement is kept with Shown off, not deleted. One that is already hidden is skipped, so a
// repeated call notes no change.
void TModel::HideRelationInSubmodel(qint32 submodelId, qint32 relationId)
{
    for (Tsubmod_item *p : SubmodelItems) {
        if (p->SubmodelId == submodelId && p->ObjectType == soRelation && p->ObjectId == relationId && p->Shown) {
            p->Shown = false;
            NoteChange();
        }
    }
}

// Removes the index and key items that name the attribute. The indexes and keys themselves are not
// touched here, even if they lose their last item.
void TModel::deleteAttributeParts(qint32 attributeId)
{
    IndexItems.RemoveByAttribute(attributeId);
    AlterKeyItems.RemoveByAttribute(attributeId);
}

void TModel::DeleteAttribute(TAttribute *attribute)
{
    // Only an attribute of this model: another model's attribute may share
    // the ID of one of ours.
    if (!attribute || attribute->OwnerList() != &Attributes)
        return;
    // Kept for followKeys, which runs when the attribute can no longer be asked.
    const qint32 entityId = attribute->ENTITYID;
    const bool linked = linksCurrent();
    removeAttributes({attribute});
    if (linked)
        noteLinksCurrent();
    followKeys(entityId, false, true);
}

// Returns true only when the type was removed. A null pointer, another model's type or a user who
// does not answer Yes gives false, with nothing changed.
bool TModel::DeleteDictType(TDictType *dictType)
{
    if (!dictType || dictType->OwnerList() != &DictTypes)
        return false;
    // Used only to learn whether some attribute has this type: an index of 0 or more means yes.
    if (Attributes.LastIndexOfDictType(dictType->ID()) >= 0) {
        const QString text = QStringLiteral("Slovnikova položka ") + dictType->Name() + QStringLiteral("se používá") +
                             QStringLiteral("\r") + QStringLiteral("Mám převést atributy, které tuto položku používají,") +
                             QStringLiteral("\r") + QStringLiteral("do standardní formy ?") + QStringLiteral("\r") +
                             QStringLiteral("Tato změna je nevratná !!");
        if (userPrompt().ask(text, IUserPrompt::YesNo, IUserPrompt::Warning) != IUserPrompt::Yes)
            return false;
        // Must come before the removal, because it reads the type's ID and its values.
        ExpandDictTypeInAttributes(*dictType);
    }
    DictTypes.RemoveById(dictType->ID());
    SetModified(true);
    return true;
}

void TModel::ExpandDictTypeInAttributes(const TDictType &dict)
{
    bool changed = false;
    for (TAttribute *a : Attributes) {
        if (a->DICTTYPEID != dict.ID())
            continue;
        // The attribute stops naming the dictionary type and carries the values itself. With
        // LENGTH 10 and DECIMAL 2 in the type, it ends with DICTTYPEID 0, LENGTH 10 and DECIMAL 2.
        a->DICTTYPEID = 0;
        a->DATATYPEID = dict.DATATYPEID;
        a->LENGTH = dict.LENGTH;
        a->DECIMAL = dict.DECIMAL;
        changed = true;
    }
    // The attributes are saved with their new types: a model left unmarked
    // would close without asking and lose them.
    if (changed)
        SetModified(true);
}

namespace {
// Permissions number their object types separately from TTrigger. A kind other than procedure or
// view counts as a trigger.
int permissionObjectType(quint8 triggerKind)
{
    switch (triggerKind) {
    case TTrigger::tTypeProc:
        return TUserPermiss::otProcedure;
    case TTrigger::tTypeView:
        return TUserPermiss::otView;
    default:
        return TUserPermiss::otTrigger;
    }
}
} // namespace

void TModel::DeleteTrigger(TTrigger *trigger)
{
    if (!trigger || trigger->OwnerList() != &Triggers)
        return;
    // The permissions go first, because finding them takes the trigger's type and ID.
    UserPermissions.RemoveObjectPermissions(permissionObjectType(trigger->TYPE), trigger->ID());
    Triggers.RemoveById(trigger->ID());
}

namespace {
// Deletes every trigger of the kind with the permissions on it, so that no
// grant is generated for an object that is gone.
void deleteTriggersOfKind(TModel &model, quint8 kind)
{
    // DeleteTrigger takes the item out of this same list. Going down, removing item 4 leaves items
    // 0 to 3 in their places.
    for (int i = model.Triggers.Count() - 1; i >= 0; --i) {
        auto *t = model.Triggers.Item(i);
        if (t->TYPE == kind)
            model.DeleteTrigger(t);
    }
}
} // namespace

void TModel::DeleteProcedures() { deleteTriggersOfKind(*this, TTrigger::tTypeProc); }
void TModel::DeleteUserTriggers() { deleteTriggersOfKind(*this, TTrigger::tTypeTrig); }
void TModel::DeleteViews() { deleteTriggersOfKind(*this, TTrigger::tTypeView); }

// Both lists are emptied together, since index items refer to their index by ID and would
// otherwise name indexes that are gone.
void TModel::ClearIndexes()
{
    Indexes.Clear();
    IndexItems.Clear();
}

// Clears only the text held in each entity; the objects in Triggers stay, and DeleteUserTriggers
// is the one that removes them.
void TModel::ClearEntityTriggers()
{
    for (TEntity *o : Entities)
        o->USERTRIGGER.clear();
}

// The title block keeps its own storage, so entities added later still receive it.
void TModel::ClearEntityStorage()
{
    for (TEntity *o : Entities)
        o->STORAGE.clear();
}

void TModel::ClearIndexStorage()
{
    for (TIndex *o : Indexes)
        o->STORAGE.clear();
}

// Resets all six settings of every relation to 0 and leaves the relations themselves in place.
void TModel::ClearReferentialIntegrity()
{
    for (TRelace *r : Relations) {
        r->PARENTUPDATEINTEGRITY = r->PARENTDELETEINTEGRITY = r->PARENTINSERTINTEGRITY = 0;
        r->CHILDUPDATEINTEGRITY = r->CHILDDELETEINTEGRITY = r->CHILDINSERTINTEGRITY = 0;
    }
}

// ------------------------------------------------------- model-wide upkeep

void TModel::RefreshUserVariables()
{
    Entities.LoadUserVariables();
    // The cast holds only for lists whose items derive from TBase, as those passed below do.
    auto addTo = [](TListCleared &list, TBase &editor) {
        for (TObject *o : list)
            AddUserEditorVariable(static_cast<TBase *>(o)->UserVars, editor);
    };
    for (TUserEdit *editor : userEditsForVariables()) {
        switch (editor->Level) {
        case ulEntity: addTo(Entities, *editor); break;
        case ulAttribute: addTo(Attributes, *editor); break;
        case ulIndex: addTo(Indexes, *editor); break;
        case ulRelation: addTo(Relations, *editor); break;
        case ulDictType: addTo(DictTypes, *editor); break;
        case ulAlterKey: addTo(AlterKeys, *editor); break;
        case ulToDo: addTo(ToDoItems, *editor); break;
        // A level up to ulToDo that has no list above belongs to the model itself. Higher levels
        // are ignored.
        default:
            if (editor->Level <= ulToDo)
                AddUserEditorVariable(UserVars, *editor);
            break;
        }
    }
    DictTypes.LoadUserVariables();
    Attributes.LoadUserVariables();
    Relations.LoadUserVariables();
    Indexes.LoadUserVariables();
    UserVars.LoadFromLines();
}

void TModel::RepairAttributeReferences()
{
    for (TAttribute *a : Attributes) {
        // All three IDs at 0 mean that the attribute has no foreign key source, so there is
        // nothing to check.
        if (a->ENTITYFKID == 0 && a->ATTRFKID == 0 && a->RELATIONFKID == 0)
            continue;
        // The three IDs are valid only together. If relation 3 is gone, the sources are cleared
        // even though the attribute and entity they name still exist. The attribute itself stays,
        // and the user gets one message for each one repaired.
        if (!Attributes.FindById(a->ATTRFKID) || !Relations.FindById(a->RELATIONFKID) ||
            !Entities.FindById(a->ENTITYFKID)) {
            a->ClearFkSources();
            userPrompt().showMessage(QStringLiteral("Opravena chyba"), IUserPrompt::Warning);
        }
    }
    // Equal GUIDs, each pair once in list order; grouped so that a large
    // model is not compared pair by pair.
    QHash<QUuid, QList<int>> byGuid;
    for (int i = 0; i < Attributes.Count(); ++i)
        byGuid[Attributes.GetBase(i)->GUID()] << i;
    // Equal GUIDs are only reported, not changed. Attributes at positions 2, 5 and 9 with one GUID
    // give three messages: 2 with 5, 2 with 9 and 5 with 9.
    for (int i = 0; i < Attributes.Count(); ++i) {
        const TBase *first = Attributes.GetBase(i);
        for (int j : byGuid.value(first->GUID()))
            if (j > i)
                userPrompt().showMessage(
                    QStringLiteral("Chyba 2 %1 %2").arg(first->Name(), Attributes.GetBase(j)->Name()),
                    IUserPrompt::Warning);
    }
}
