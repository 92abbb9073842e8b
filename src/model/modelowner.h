#pragma once
// What a model object needs of the model that owns it.  The model document
// implements it; the object layer knows nothing else of the model, so it
// builds and tests without one.

#include <QString>
#include <QtGlobal>
#include <vector>

class TAttribute;
class TBase;
class TDictType;
class TList_ToDo;
class TList_indexitems;
class TList_AlterKeyItems;
class TVariant;
class TList_atrib;
class TDfdList;
class TList_entity;
class TList_relace;
class Tlist_submod_items;
struct TViewDefaults;
enum class TViewOption : quint8;

class IModelOwner
{
public:
    // True while scripts and automation clients may not change identity and
    // reference fields ("Property je readonly").
    virtual bool IsReadOnly() const = 0;
    // Marks the model changed (fires the change event once).
    virtual void SetModified() = 0;
    // The settings' name pattern for new entities ("%d" stands for the ID).
    virtual QString GetEntityNameRule() const = 0;
    // The enabled user editors whose LEVEL lies in the set (bit 2^LEVEL per
    // level): how many there are, and the one at an index among them.
    virtual int CountUserEdits(quint32 levelSet) const = 0;
    virtual TBase *FindUserEdit(quint32 levelSet, int index) const = 0;

    // ---- dictionary types and to-do items
    // The dictionary type's full type text ("NUMERIC(10,2)"): its data type's
    // physical form, through the data type's export type when asked.
    virtual QString GetDictTypeFullText(const TDictType &dictType, bool throughExport) const = 0;
    // The model's to-do items (objects count and list theirs by kind and ID).
    virtual TList_ToDo *ToDoList() const = 0;
    // ---- what relations, indexes and alternate keys ask of their model
    // The table name of the entity with the ID; empty when there is none.
    virtual QString GetEntityTableName(qint32 entityId) const = 0;
    // The model's index items and alternate-key items (an index and a key
    // count and hand out their own among them); never null.
    virtual TList_indexitems *GetIndexItems() const = 0;
    virtual TList_AlterKeyItems *GetAlterKeyItems() const = 0;
    // The to-do items attached to an object (object kind, object ID), in
    // the to-do list's order: how many, and the one at an index among them
    // (nullptr outside).
    virtual int CountToDoItemsOf(int objectType, qint32 objectId) const = 0;
    virtual TBase *GetToDoItemOf(int objectType, qint32 objectId, int index) const = 0;
    // The value a new object's user variable of this user editor starts
    // with: a boolean or a text, or an empty value when the editor's kind
    // gives no variable.
    virtual TVariant GetUserEditorDefault(const TBase &editor) const = 0;
    // ---- what entities and attributes ask of their model
    enum TEntityObjects { eoRelations, eoIndexes, eoAlterKeys, eoTriggers, eoToDoItems };
    // The colour of new entities.
    virtual qint32 DefaultEntityColor() const = 0;
    // True while the generation dialog is open on the model; an entity's
    // Generate then answers whether it is ticked there.
    virtual bool IsGenerationDialogOpen() const = 0;
    // The objects of the entity, in the order of their list: relations whose
    // parent or child it is (a relation to itself once), its indexes, its
    // alternate keys, its triggers of kind 0, the to-do items of object kind 2
    // that name it.
    virtual std::vector<TBase *> EntityObjects(TEntityObjects kind, qint32 entityId) const = 0;
    // How many of them there are, and the one at an index among them
    // (nullptr outside), without a copy of the whole group.
    virtual int CountEntityObjects(TEntityObjects kind, qint32 entityId) const
    {
        return int(EntityObjects(kind, entityId).size());
    }
    virtual TBase *EntityObject(TEntityObjects kind, qint32 entityId, int index) const
    {
        const std::vector<TBase *> objects = EntityObjects(kind, entityId);
        return index >= 0 && index < int(objects.size()) ? objects[size_t(index)] : nullptr;
    }
    // The model's attribute list; null for a model without one.
    virtual TList_atrib *AttributeList() = 0;
    // The default data type of the model's database definition.
    virtual qint32 DefaultDataTypeId() const = 0;
    // The table name of the entity with the ID; false when there is none.
    virtual bool EntityTableName(qint32 entityId, QString &tableName) const = 0;
    // DEFAULT, CHECK and USERDATATYPE of the dictionary type with the ID;
    // false when there is none.
    virtual bool DictTypeTexts(qint32 dictTypeId, QString &defaultText, QString &check,
                               QString &userDataType) const = 0;
    // The attribute's full SQL type text (its dictionary type's, or its data
    // type's with its length and decimals).
    virtual QString AttributeTypeFullText(const TAttribute &attribute) const = 0;
    // What the model's target database puts around a name in SQL.
    virtual QString SqlNameDelimiter() const { return QStringLiteral("\""); }
    // ---- what submodels and data-flow objects reach of the model
    // The model's lists (never null for a model): a submodel's members walk
    // the entities, relations and placements; data-flow copies find their
    // originals and processes list what lies in their diagrams.
    virtual TList_entity *EntityList() const = 0;
    virtual TList_relace *RelationList() const = 0;
    virtual Tlist_submod_items *SubmodelItemList() const = 0;
    virtual TDfdList *ProcessList() const = 0;
    virtual TDfdList *DataStoreList() const = 0;
    virtual TDfdList *TerminatorList() const = 0;
    virtual TDfdList *DataFlowList() const = 0;
    // The settings' view of a new submodel ("DefaultValues", "defaultcolor").
    virtual void GetDefaultView(TViewDefaults &view) const = 0;
    // The settings' "DFDDefaultMinispec": a new process is elementary.
    virtual bool DefaultProcessMinispec() const = 0;
    // The diagram window: whether there is one, the submodel it shows, and
    // bringing it in line with a view option that a script changed.
    virtual bool HasDiagramWindow() const = 0;
    virtual qint32 CurrentSubmodelId() const = 0;
    virtual void ApplyViewOption(TViewOption option, qint32 value) = 0;

protected:
    ~IModelOwner() = default;
};
