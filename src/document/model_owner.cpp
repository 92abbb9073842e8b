// What the model's objects ask of their model (IModelOwner).

#include "document/model.h"

#include "document/ModelDefs.h"
#include "document/docsettings.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_templates.h"
#include "model/struct_todo.h"
#include "model/struct_trigger.h"
#include "model/struct_types.h"

// Read from the settings at each call, so a changed pattern applies at once.
QString TModel::GetEntityNameRule() const { return m_settings->DocumentSettings().EntityNamePattern(); }

// A convenience form of the overload that fills a string passed to it.
QString TModel::GetDictTypeFullText(const TDictType &dictType, bool throughExport) const
{
    QString text;
    GetDictTypeFullText(dictType, throughExport, text);
    return text;
}

// The method is const but hands out a list that can be changed. It is the model's own member, so
// callers must not delete it or keep it longer than the model.
TList_ToDo *TModel::ToDoList() const { return const_cast<TList_ToDo *>(&ToDoItems); }

// An unknown ID gives an empty name. Use EntityTableName where that must be told apart from an
// entity whose name is empty.
QString TModel::GetEntityTableName(qint32 entityId) const
{
    QString name;
    EntityTableName(entityId, name);
    return name;
}

// When the entity is not found, tableName keeps the value it had.
bool TModel::EntityTableName(qint32 entityId, QString &tableName) const
{
    const auto *e = Entities.FindById(entityId);
    if (!e)
        return false;
    tableName = e->TABLENAME;
    return true;
}

TList_indexitems *TModel::GetIndexItems() const { return const_cast<TList_indexitems *>(&IndexItems); }

TList_AlterKeyItems *TModel::GetAlterKeyItems() const { return const_cast<TList_AlterKeyItems *>(&AlterKeyItems); }

namespace {
// Both type and ID must match, because objects of different types may share an ID. The cast
// requires that o comes from the to-do list.
bool isToDoOf(const TObject *o, int objectType, qint32 objectId)
{
    const auto *t = static_cast<const TToDoItem *>(o);
    return t->PARENTOBJECTTYPE == objectType && t->PARENTOBJECTID == objectId;
}
} // namespace

int TModel::CountToDoItemsOf(int objectType, qint32 objectId) const
{
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (TObject *o : ToDoItems)
        n += isToDoOf(o, objectType, objectId);
    return n;
}

// The index counts only the items of this object, from 0 in list order. Past the last one the
// result is null.
TBase *TModel::GetToDoItemOf(int objectType, qint32 objectId, int index) const
{
    if (index < 0)
        return nullptr;
    for (TObject *o : ToDoItems)
        if (isToDoOf(o, objectType, objectId) && index-- == 0)
            return static_cast<TBase *>(o);
    return nullptr;
}

// Gives an empty variant for an object that is not a TUserEdit and for editor types without a
// default here.
TVariant TModel::GetUserEditorDefault(const TBase &editor) const
{
    const auto *e = dynamic_cast<const TUserEdit *>(&editor);
    if (!e)
        return TVariant();
    switch (e->Type) {
    case ueBoolean:
        return TVariant(e->IsDefaultTrue());
    case ueText:
    case ueEnum:
        return TVariant(e->Default);
    default:
        return TVariant();
    }
}

// The vector is the caller's own, but the objects in it still belong to the model. A kind not
// handled below gives an empty vector.
std::vector<TBase *> TModel::EntityObjects(TEntityObjects kind, qint32 entityId) const
{
    std::vector<TBase *> out;
    auto take = [&out](const auto &objects) { out.assign(objects.begin(), objects.end()); };
    switch (kind) {
    case eoRelations:
        take(Relations.EntityRelations(entityId));
        break;
    case eoIndexes:
        take(Indexes.EntityIndexes(entityId));
        break;
    case eoAlterKeys:
        take(AlterKeys.EntityAlterKeys(entityId));
        break;
    case eoTriggers:
        take(Triggers.EntityTriggers(entityId));
        break;
    case eoToDoItems:
        for (TObject *o : ToDoItems)
            if (isToDoOf(o, 2, entityId))
                out.push_back(static_cast<TBase *>(o));
        break;
    }
    return out;
}

// Asks the lists directly, so no vector is built just to be counted. The remaining kinds go to the
// base class.
int TModel::CountEntityObjects(TEntityObjects kind, qint32 entityId) const
{
    switch (kind) {
    case eoRelations: return Relations.CountEntityRelations(entityId);
    case eoIndexes: return Indexes.CountEntityIndexes(entityId);
    case eoAlterKeys: return AlterKeys.CountEntityAlterKeys(entityId);
    default: return IModelOwner::CountEntityObjects(kind, entityId);
    }
}

// The kinds handled here should stay the same as in CountEntityObjects, as callers may use the
// count as the limit for the index.
TBase *TModel::EntityObject(TEntityObjects kind, qint32 entityId, int index) const
{
    switch (kind) {
    case eoRelations: return Relations.EntityRelation(entityId, index);
    case eoIndexes: return Indexes.EntityIndex(entityId, index);
    case eoAlterKeys: return AlterKeys.EntityAlterKey(entityId, index);
    default: return IModelOwner::EntityObject(kind, entityId, index);
    }
}

// The leading :: is needed: without it the name would mean this method, which takes no argument.
QString TModel::SqlNameDelimiter() const { return ::SqlNameDelimiter(DATABASEID); }

// On false the three strings are left untouched, so a caller must test the result before using
// them.
bool TModel::DictTypeTexts(qint32 dictTypeId, QString &defaultText, QString &check, QString &userDataType) const
{
    const TDictType *dict = FindDictType(dictTypeId);
    if (!dict)
        return false;
    defaultText = dict->DEFAULT;
    check = dict->CHECK;
    userDataType = dict->USERDATATYPE;
    return true;
}

QString TModel::AttributeTypeFullText(const TAttribute &attribute) const
{
    QString text;
    GetAttributeTypeFullText(attribute, text);
    return text;
}

TList_entity *TModel::EntityList() const { return const_cast<TList_entity *>(&Entities); }
TList_relace *TModel::RelationList() const { return const_cast<TList_relace *>(&Relations); }
Tlist_submod_items *TModel::SubmodelItemList() const { return const_cast<Tlist_submod_items *>(&SubmodelItems); }
// The four diagram lists are returned as their common base, TDfdList, so callers can treat them
// alike.
TDfdList *TModel::ProcessList() const { return const_cast<TList_Proces *>(&Processes); }
TDfdList *TModel::DataStoreList() const { return const_cast<TList_DataStore *>(&DataStores); }
TDfdList *TModel::TerminatorList() const { return const_cast<TList_Terminator *>(&Terminators); }
TDfdList *TModel::DataFlowList() const { return const_cast<TList_DataFlow *>(&DataFlows); }

void TModel::GetDefaultView(TViewDefaults &view) const { view = m_settings->DocumentSettings().View; }

bool TModel::DefaultProcessMinispec() const { return m_settings->DocumentSettings().DFDDefaultMinispec; }

// A model without a Proxy counts as having no window.
bool TModel::HasDiagramWindow() const { return Proxy && Proxy->HasWindow(); }

// Without a Proxy the option is dropped; it is not kept for a window opened later.
void TModel::ApplyViewOption(TViewOption option, qint32 value)
{
    if (Proxy)
        Proxy->ApplyViewOption(option, value);
}
