#pragma once
// The typed owning lists: one per model object class.  Each fixes the item
// class (NewItem), the XML list element where it has one, the defaults of a
// new item and the class-specific operations other parts of the program
// use.  Their bodies live beside the item classes (struct*.cpp), which the
// lists need to reach their fields; a list is usable once its item class is.
//
// IDs compare as 32-bit integers and names exactly unless a comment says
// otherwise.

#include "model/group_index.h"
#include "model/lists.h"

class TDataType;
class TDictType;
class TEntity;
class TAttribute;
class TIndex;
class TIndex_item;
class TRelace;
class TRazitko_item;
class TFreetext;
class TSubmodel;
class Tsubmod_item;
class TTrigger;
class TDefaultDict;
class TCheckDict;
class TDfdObject;
class TDataStore;
class TTerminator;
class TProcess;
class TDataFlow;
class TUserEdit;
class TAlterKey;
class TAlterKeyItem;
class TUserRole;
class TUserPermiss;
class TUser;
class TUserRoleUser;
class TPackage;
class TToDoItem;
class TTextObject;
class TTextObjectType;

#define BRINDLE_TYPED_LIST(List)                                                                                       \
public:                                                                                                                \
    using TTypedList::TTypedList;                                                                                      \
    QString ClassName() const override { return QStringLiteral(#List); }                                              \
    TBase *NewItem(IModelOwner *model) const override;                                                                 \
    bool ItemsReadSstByTable() const override;

class TList_typ : public TTypedList<TDataType>
{
    BRINDLE_TYPED_LIST(TList_typ)
    QString GetXmlTag() const override { return QStringLiteral("TYPELIST"); }
    // No type of the ID: message "Validace typu, chybne pid - %d" and false.
    bool ValidateSize(qint32 typeId, qint32 length, qint32 decimal, QString &message) const;
    TDataType *GetType(int index) const;
    // TRANSFORMCODE compared trimmed and in upper case.
    TDataType *FindByTransformCode(const QString &code) const;
    // The first hit of the ";"-separated entries, each cut before its first ",".
    TDataType *FindByTransformCodes(const QString &transformTo) const;
    // A type without a model, added with its ID; the counter does not move.
    TDataType *AddType(qint32 id, const QString &name, bool lengthExists, bool decimalExists, quint16 maxLength,
                       quint16 minLength, quint16 defaultLength, quint16 maxDecimal, quint16 minDecimal,
                       quint16 defaultDecimal);
};

class TList_dict : public TTypedList<TDictType>
{
    BRINDLE_TYPED_LIST(TList_dict)
    QString GetXmlTag() const override { return QStringLiteral("DICTTYPES"); }
    TDictType *AddDictType(const QString &name, qint32 dataTypeId, qint32 length, qint32 decimal);
    // False when no dictionary type has the ID.
    bool GetTypeInfo(qint32 id, qint32 &dataTypeId, qint32 &length, qint32 &decimal) const;
};

class TList_entity : public TTypedList<TEntity>
{
    BRINDLE_TYPED_LIST(TList_entity)
    // Named by the settings' entity name rule with the ID ("Entita%d" when
    // that fails); the table name takes the name.
    TBase *AddNew() override;
};

class TList_atrib : public TTypedList<TAttribute>
{
    BRINDLE_TYPED_LIST(TList_atrib)
    int LastIndexOfDictType(qint32 dictTypeId) const;
    void CopyEntityAttributes(qint32 entityId, TNewList &target) const;
    void RemoveEntityAttributes(qint32 entityId);
    int CountEntityAttributes(qint32 entityId) const;
    int CountPK(qint32 entityId) const;
    int IndexOfMigrated(qint32 attributeId, qint32 relationId) const;
    // The entity's attributes in list order: all of them, and the one at an
    // index among them (nullptr outside).
    std::vector<TAttribute *> EntityAttributes(qint32 entityId) const;
    TAttribute *EntityAttribute(qint32 entityId, int index) const;

private:
    static int EntityKey(const TObject *item, qint32 keys[2]);
    TGroupsOf<TAttribute> m_byEntity{EntityKey};
};

class TList_index : public TTypedList<TIndex>
{
    BRINDLE_TYPED_LIST(TList_index)
    TBase *CreateItem() override;  // the flag written inverted as EXPRTYPE := 1
    void CopyEntityIndexes(qint32 entityId, TNewList &target) const;
    int CountEntityIndexes(qint32 entityId) const;
    std::vector<TIndex *> EntityIndexes(qint32 entityId) const;
    TIndex *EntityIndex(qint32 entityId, int index) const;

private:
    static int EntityKey(const TObject *item, qint32 keys[2]);
    TGroupsOf<TIndex> m_byEntity{EntityKey};
};

class TList_indexitems : public TTypedList<TIndex_item>
{
    BRINDLE_TYPED_LIST(TList_indexitems)
    void RemoveByIndex(qint32 indexId);
    void RemoveByAttribute(qint32 attributeId);
    int CountIndexItems(qint32 indexId) const;
    // The index's items in list order, and the one at a position among them.
    std::vector<TIndex_item *> ItemsOfIndex(qint32 indexId) const;
    TIndex_item *ItemOfIndex(qint32 indexId, int index) const;

private:
    static int IndexKey(const TObject *item, qint32 keys[2]);
    TGroupsOf<TIndex_item> m_byIndex{IndexKey};
};

class TList_relace : public TTypedList<TRelace>
{
    BRINDLE_TYPED_LIST(TList_relace)
    QString GetXmlTag() const override { return QStringLiteral("LISTREL"); }
    TBase *CreateItem() override;  // Name := "Relace%d"
    TRelace *AddRelation(qint32 parentEntityId, qint32 childEntityId);
    // The relations whose parent or child the entity is, in list order (a
    // relation of the entity with itself once), and the one at an index.
    std::vector<TRelace *> EntityRelations(qint32 entityId) const;
    int CountEntityRelations(qint32 entityId) const;
    TRelace *EntityRelation(qint32 entityId, int index) const;

private:
    static int EntityKeys(const TObject *item, qint32 keys[2]);
    TGroupsOf<TRelace> m_byEntity{EntityKeys};
};

class TList_razitka : public TTypedList<TRazitko_item>
{
    BRINDLE_TYPED_LIST(TList_razitka)
    QString GetXmlTag() const override { return QStringLiteral("STAMPS"); }
};

class TList_freetexts : public TTypedList<TFreetext>
{
    BRINDLE_TYPED_LIST(TList_freetexts)
    QString GetXmlTag() const override { return QStringLiteral("TEXTES"); }
};

class TList_submodels : public TTypedList<TSubmodel>
{
    BRINDLE_TYPED_LIST(TList_submodels)
    QString GetXmlTag() const override { return QStringLiteral("SUBMODELS"); }
    TBase *CreateItem() override;  // Name := "Submodel%d"
};

class Tlist_submod_items : public TTypedList<Tsubmod_item>
{
    BRINDLE_TYPED_LIST(Tlist_submod_items)
    // Older files may hold two placements of one ID; the model gives the
    // later one a fresh ID after loading.
    bool RepairsDuplicateIdsAfterLoad() const override { return true; }
    Tsubmod_item *FindByObject(qint32 objectId, int objectType) const;
    Tsubmod_item *FindInSubmodel(qint32 objectId, int objectType, qint32 submodelId) const;
    void RemoveByObject(qint32 objectId, int objectType);
    // The placements of the objects of an ID (of any kind), in list order.
    std::vector<Tsubmod_item *> ObjectPlacements(qint32 objectId) const;

private:
    static int ObjectKey(const TObject *item, qint32 keys[2]);
    TGroupsOf<Tsubmod_item> m_byObject{ObjectKey};
};

class TList_Triggry : public TTypedList<TTrigger>
{
    BRINDLE_TYPED_LIST(TList_Triggry)
    QString GetXmlTag() const override { return QStringLiteral("LISTTRIGGERS"); }
    // Kind 0 trigger, 1 procedure, 2 view; enabled ones only unless all.
    int CountByType(int kind, bool all) const;
    int CountEntityTriggers(qint32 entityId) const;
    // The entity's triggers of kind 0 (tTypeTrig), in list order.
    std::vector<TTrigger *> EntityTriggers(qint32 entityId) const;
    using TTypedList::FindByName;
    TTrigger *FindByName(const QString &name, int kind) const;

private:
    static int EntityKey(const TObject *item, qint32 keys[2]);
    // Every trigger, procedure and view that names an entity.
    TGroupsOf<TTrigger> m_byEntity{EntityKey};
};

class TList_DefaultDict : public TTypedList<TDefaultDict>
{
    BRINDLE_TYPED_LIST(TList_DefaultDict)
    // Not in the older files; lets the XML form carry them.
    QString GetXmlTag() const override { return QStringLiteral("DEFAULTDICTS"); }
};

class TList_CheckDict : public TTypedList<TCheckDict>
{
    BRINDLE_TYPED_LIST(TList_CheckDict)
    // Not in the older files; lets the XML form carry them.
    QString GetXmlTag() const override { return QStringLiteral("CHECKDICTS"); }
};

// What the four data-flow lists share: their items are data-flow objects,
// so code that walks any of them (copies of an original, what lies in a
// process's diagram) sees TDfdObject without a cast.
class TDfdList : public TTypedList<TDfdObject>
{
public:
    using TTypedList::TTypedList;
};

class TList_DataStore : public TTypedList<TDataStore, TDfdList>
{
    BRINDLE_TYPED_LIST(TList_DataStore)
    TBase *AddNew() override;  // Name := "DataStore%d"
};

class TList_Terminator : public TTypedList<TTerminator, TDfdList>
{
    BRINDLE_TYPED_LIST(TList_Terminator)
    TBase *AddNew() override;  // Name := "Terminator%d"
};

class TList_Proces : public TTypedList<TProcess, TDfdList>
{
    BRINDLE_TYPED_LIST(TList_Proces)
    // Name := "Process%d"; the elementary-process flag from the settings.
    TBase *AddNew() override;
    // "1.2.3" through ProcessNumber (lists.h), which stops at a parent cycle.
    QString GetProcessNumber(qint32 processId) const;
    int NextProcessNo(qint32 parentProcessId) const;
};

class TList_DataFlow : public TTypedList<TDataFlow, TDfdList>
{
    BRINDLE_TYPED_LIST(TList_DataFlow)
    TBase *AddNew() override;  // Name := "Flow%d"
};

class TList_UserEdit : public TTypedList<TUserEdit>
{
    BRINDLE_TYPED_LIST(TList_UserEdit)
    QString GetXmlTag() const override { return QStringLiteral("USEREDITS"); }
    int CountMarked() const;
    // Every item's fields, which wrap themselves in USEREDIT.
    void WriteXmlItems(QStringList &lines) override;
    // AddNew and ReadXmlFields for every child element USEREDIT.
    void ReadXmlItems(const TXmlElement &element) override;
};

class TList_AlterKeys : public TTypedList<TAlterKey>
{
    BRINDLE_TYPED_LIST(TList_AlterKeys)
    TBase *CreateItem() override;  // Name := "AlterKey%d"
    int CountEntityAlterKeys(qint32 entityId) const;
    void CopyEntityAlterKeys(qint32 entityId, TNewList &target) const;
    std::vector<TAlterKey *> EntityAlterKeys(qint32 entityId) const;
    TAlterKey *EntityAlterKey(qint32 entityId, int index) const;

private:
    static int EntityKey(const TObject *item, qint32 keys[2]);
    TGroupsOf<TAlterKey> m_byEntity{EntityKey};
};

class TList_AlterKeyItems : public TTypedList<TAlterKeyItem>
{
    BRINDLE_TYPED_LIST(TList_AlterKeyItems)
    TAlterKeyItem *FindByAttribute(qint32 attributeId) const;
    void RemoveByAlterKey(qint32 alterKeyId);
    void RemoveByAttribute(qint32 attributeId);
    int CountKeyItems(qint32 alterKeyId) const;
    std::vector<TAlterKeyItem *> ItemsOfKey(qint32 alterKeyId) const;
    TAlterKeyItem *ItemOfKey(qint32 alterKeyId, int index) const;

private:
    static int KeyKey(const TObject *item, qint32 keys[2]);
    TGroupsOf<TAlterKeyItem> m_byKey{KeyKey};
};

class TList_UserRole : public TTypedList<TUserRole>
{
    BRINDLE_TYPED_LIST(TList_UserRole)
    TBase *CreateItem() override;  // GENERATE := true
};

class TList_UserPermiss : public TTypedList<TUserPermiss>
{
    BRINDLE_TYPED_LIST(TList_UserPermiss)
    void RemoveObjectPermissions(int objectType, qint32 objectId);
    void RemoveEntityPermissions(qint32 entityId);
    void CopyRolePermissions(TNewList &target) const;
    void CopyUserPermissions(TNewList &target) const;
    TUserPermiss *FindPermission(qint32 objectId, qint32 ownerId, int objectType, int ownerType) const;
};

class TList_Users : public TTypedList<TUser>
{
    BRINDLE_TYPED_LIST(TList_Users)
    TBase *CreateItem() override;  // GENERATE := true
};

class TList_UserRoleUsers : public TTypedList<TUserRoleUser>
{
    BRINDLE_TYPED_LIST(TList_UserRoleUsers)
    TUserRoleUser *FindMembership(qint32 userId, qint32 roleId) const;
};

class TList_Packages : public TTypedList<TPackage>
{
    BRINDLE_TYPED_LIST(TList_Packages)
    QString GetXmlTag() const override { return QStringLiteral("PACKAGES"); }
    // AddNew and ReadXmlFields for every child element PACKAGE.
    void ReadXmlItems(const TXmlElement &element) override;
};

class TList_ToDo : public TTypedList<TToDoItem>
{
    BRINDLE_TYPED_LIST(TList_ToDo)
    // The model's XML file carries its to-do items in this element.
    QString GetXmlTag() const override { return QStringLiteral("TODOITEMS"); }
    // Items of the object kind and, unless the ID is 0, of that object.
    int CountForObject(int objectType, qint32 objectId) const;
};

class TList_TextObjects : public TTypedList<TTextObject>
{
    BRINDLE_TYPED_LIST(TList_TextObjects)
    QString GetXmlTag() const override { return QStringLiteral("TEXTOBJECTS"); }
    // Enabled text objects of the type, or of all types for 0.
    int CountEnabled(qint32 typeId) const;
};

class TList_TextObjectTypes : public TTypedList<TTextObjectType>
{
    BRINDLE_TYPED_LIST(TList_TextObjectTypes)
    QString GetXmlTag() const override { return QStringLiteral("TEXTOBJECTTYPES"); }
};

#undef BRINDLE_TYPED_LIST
