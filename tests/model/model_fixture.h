#pragma once
// A small model object class described by a field table, its owning list
// and a model stand-in: enough to drive every table-driven operation of the
// model object base without the real classes.

#include "model/lists.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/struct.h"

#include <QHash>
#include <map>
#include <memory>
#include <functional>
#include <utility>
#include <vector>

class TFakeModel : public IModelOwner
{
public:
    bool readOnly = false;
    int modified = 0;
    QString nameRule = QStringLiteral("Entity%d");
    std::vector<TBase *> editors;  // answers every level set
    mutable quint32 askedLevelSet = 0;  // the set of the last question

    bool IsReadOnly() const override { return readOnly; }
    void SetModified() override { ++modified; }
    QString GetEntityNameRule() const override { return nameRule; }
    int CountUserEdits(quint32 levelSet) const override
    {
        askedLevelSet = levelSet;
        return int(editors.size());
    }
    TBase *FindUserEdit(quint32 levelSet, int index) const override
    {
        askedLevelSet = levelSet;
        return index >= 0 && index < int(editors.size()) ? editors[size_t(index)] : nullptr;
    }

    // ---- dictionary types and to-do items
    QString dictTypeText;  // every dictionary type's full text
    TList_ToDo *toDoList = nullptr;
    QString GetDictTypeFullText(const TDictType &, bool) const override { return dictTypeText; }
    TList_ToDo *ToDoList() const override { return toDoList; }
    // ---- relations, indexes and alternate keys
    QHash<qint32, QString> tableNames;  // entity ID -> table name
    mutable TList_indexitems indexItems{this};
    mutable TList_AlterKeyItems alterKeyItems{this};
    struct ToDo
    {
        int objectType;
        qint32 objectId;
        TBase *item;
    };
    std::vector<ToDo> toDos;
    QHash<const TBase *, TVariant> editorDefaults;  // absent: the editor gives no variable

    QString GetEntityTableName(qint32 entityId) const override { return tableNames.value(entityId); }
    TList_indexitems *GetIndexItems() const override { return &indexItems; }
    TList_AlterKeyItems *GetAlterKeyItems() const override { return &alterKeyItems; }
    int CountToDoItemsOf(int objectType, qint32 objectId) const override
    {
        int n = 0;
        for (const ToDo &t : toDos)
            n += t.objectType == objectType && t.objectId == objectId;
        return n;
    }
    TBase *GetToDoItemOf(int objectType, qint32 objectId, int index) const override
    {
        for (const ToDo &t : toDos)
            if (t.objectType == objectType && t.objectId == objectId && index-- == 0)
                return t.item;
        return nullptr;
    }
    TVariant GetUserEditorDefault(const TBase &editor) const override { return editorDefaults.value(&editor); }
    // ---- entities and attributes
    qint32 entityColor = 0xFFFFFF;
    bool generationDialogOpen = false;
    // Per kind, what EntityObjects answers for an entity ID.
    std::map<TEntityObjects, std::map<qint32, std::vector<TBase *>>> entityObjects;
    std::unique_ptr<TList_atrib> attributes;  // made on first use
    qint32 defaultTypeId = 0;
    struct DictTexts
    {
        QString defaultText, check, userDataType;
    };
    QHash<qint32, DictTexts> dictTypes;
    QString typeText = QStringLiteral("VARCHAR(10)");

    qint32 DefaultEntityColor() const override { return entityColor; }
    bool IsGenerationDialogOpen() const override { return generationDialogOpen; }
    std::vector<TBase *> EntityObjects(TEntityObjects kind, qint32 entityId) const override
    {
        const auto k = entityObjects.find(kind);
        if (k == entityObjects.end())
            return {};
        const auto e = k->second.find(entityId);
        return e == k->second.end() ? std::vector<TBase *>() : e->second;
    }
    TList_atrib *AttributeList() override
    {
        if (!attributes)
            attributes = std::make_unique<TList_atrib>(this);
        return attributes.get();
    }
    qint32 DefaultDataTypeId() const override { return defaultTypeId; }
    bool EntityTableName(qint32 entityId, QString &tableName) const override
    {
        const auto it = tableNames.constFind(entityId);
        if (it == tableNames.cend())
            return false;
        tableName = *it;
        return true;
    }
    bool DictTypeTexts(qint32 id, QString &defaultText, QString &check, QString &userDataType) const override
    {
        const auto it = dictTypes.constFind(id);
        if (it == dictTypes.cend())
            return false;
        defaultText = it->defaultText;
        check = it->check;
        userDataType = it->userDataType;
        return true;
    }
    QString AttributeTypeFullText(const TAttribute &) const override { return typeText; }
    // ---- submodels and data-flow objects: lists the test hands in, the
    // settings' view defaults, and a window that records what reached it.
    TList_entity *entities = nullptr;
    TList_relace *relations = nullptr;
    TDfdList *processes = nullptr, *dataStores = nullptr, *terminators = nullptr, *dataFlows = nullptr;
    Tlist_submod_items *submodelItems = nullptr;
    std::function<void(TViewDefaults &)> defaultView;  // none: the built-in defaults
    bool defaultMinispec = true;
    bool hasWindow = false;
    qint32 currentSubmodel = 0;
    std::vector<std::pair<int, qint32>> viewOptions;  // (option, value) in call order

    TList_entity *EntityList() const override { return entities; }
    TList_relace *RelationList() const override { return relations; }
    Tlist_submod_items *SubmodelItemList() const override { return submodelItems; }
    TDfdList *ProcessList() const override { return processes; }
    TDfdList *DataStoreList() const override { return dataStores; }
    TDfdList *TerminatorList() const override { return terminators; }
    TDfdList *DataFlowList() const override { return dataFlows; }
    void GetDefaultView(TViewDefaults &view) const override
    {
        if (defaultView)
            defaultView(view);
    }
    bool DefaultProcessMinispec() const override { return defaultMinispec; }
    bool HasDiagramWindow() const override { return hasWindow; }
    qint32 CurrentSubmodelId() const override { return currentSubmodel; }
    void ApplyViewOption(TViewOption option, qint32 value) override { viewOptions.emplace_back(int(option), value); }
};

// Fields of every storage type, written in an order of their own by each
// form, with an older XML name, a byte stored as 32 bits and a member that
// is not a field.
class TWidget : public TBase2
{
public:
    explicit TWidget(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TWidget"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QString Title;
    qint32 Size = 0;
    bool Flag = true;
    quint8 Kind = 0;
    QStringList Notes;
    QPoint Pos;
    QString Remark;  // stored only in the binary form, compared exactly
};

class TWidgetList : public TListCleared
{
public:
    using TListCleared::TListCleared;
    QString ClassName() const override { return QStringLiteral("TWidgetList"); }
    TBase *NewItem(IModelOwner *model) const override { return new TWidget(model); }
    QString GetXmlTag() const override { return QStringLiteral("WIDGETS"); }
    TWidget *Widget(int index) const { return static_cast<TWidget *>(GetBase(index)); }
};

// A class with no fields of its own: its record is the framing alone.
class TBare : public TBase
{
public:
    explicit TBare(IModelOwner *model) : TBase(model) {}
    QString ClassName() const override { return QStringLiteral("TBare"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
};

// Invokes a member by name; the test fails when the name is unknown.  A
// procedure is called without asking for a result (wantResult false).
TVariant CallByName(TBRAO &object, const QString &name, quint16 flags, const TVariantList &args = {},
                    bool wantResult = true);
