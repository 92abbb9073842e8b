#pragma once
// TModel: the model document.  One entity-relationship model with its
// data-flow diagram: everything one model file holds.  It owns one list
// per kind of model object, the title block, the model-wide settings, its
// user variables and the root process of the data-flow diagram; it is
// bound to one target-database definition by DATABASEID.
//
// Every change of what is saved is noted through NoteChange (SetModified
// with true is the same), which fires OnChange once, when the model becomes
// changed; a TModelEdit (model_edit.h) brackets a change so that it marks
// once, on commit, and only when something changed.  The model reaches its diagram window only
// through its TProxyDesign.
//
// The class is split by concern:
//   model.cpp          creation, copy, destruction, change events, binding
//   model_types.cpp    type texts and column lists
//   model_objects.cpp  adding and deleting objects with their cascades
//   model_keys.cpp     the entities' run-time links and foreign-key sources
//   model_owner.cpp    what the model's objects ask of it (IModelOwner)
//   model_lookup.cpp   options, templates, user editors, keywords
//   model_convert.cpp  conversion to another target database
//   model_fk_sync.cpp  relation colours, partiality, whole-model key refresh
//   model_load.cpp     after loading, before saving, the file lock

#include "document/ModelDefs.h"
#include "document/modelparts.h"
#include "model/BRAO.h"
#include "model/Variables.h"
#include "model/fontdata.h"
#include "model/lists_typed.h"
#include "model/modelowner.h"
#include "model/struct_razitko.h"
#include "model/structDFD.h"

#include <QStringList>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class IDocumentSettings;
class TLargeMemoryStream;
class QObject;
class TAttribute;
class TDataType;
class TDictType;
class TDataFlow;
class TDfdObject;
class TEntity;
class TListModels;
struct TFkLookup;
class TSubmodel;
class TTrigger;
class TVerze;
class TXmlElement;
class Tsubmod_item;

// What GetAttributeTypeDetails gives of an attribute.
struct TAttributeTypeDetails
{
    QString TypeName;  // the data type's name
    QString Def2, Def, CheckConstraint, Check, Default;
    QString TypeText;  // the full SQL type text
    qint32 Decimal = 0;
    qint32 Length = 0;
};

class TModel : public TBRAO, public IModelOwner
{
public:
    using TModelEvent = std::function<void(TModel &sender)>;

    // Joins the open-models list (when given).  Without settings the
    // installed ones (documentSettings()) are read.
    explicit TModel(TListModels *openModels = nullptr, IDocumentSettings *settings = nullptr);
    ~TModel() override;
    TModel(const TModel &) = delete;
    TModel &operator=(const TModel &) = delete;

    QString ClassName() const override { return QStringLiteral("TModel"); }

    // Copies the content of another model into this one; the copied lists
    // are appended.  Templates, named checks and defaults, GUIDs, the file
    // name, the binding and the generation switches are not copied.
    void Assign(const TModel &other);

    // The model's own settings (the header record of the binary file, the
    // PROPERTIES element of the XML file) and how each is stored and copied
    // (model_header.cpp).
    static const TClassLayout &HeaderLayout();

    // ---- change and destruction events
    bool Changed = false;
    TModelEvent OnChange;
    TModelEvent OnDestroy;
    TModelEvent OnBeforeSave;
    TModelEvent OnAfterSave;
    // True notes a change (NoteChange); false clears the flag, as after
    // saving or loading.
    void SetModified(bool value);
    // A change of what is saved: marks the model now, or, while a
    // TModelEdit is open on it, when the outermost edit commits.
    void NoteChange();
    // Grows with every noted change; an edit compares it to see whether
    // anything changed while it was open.
    quint64 ChangeCount() const { return m_changeCount; }
    void SetOnChange(TModelEvent handler) { OnChange = std::move(handler); }
    void SetOnDestroy(TModelEvent handler) { OnDestroy = std::move(handler); }
    // Rebuilds the diagram through the proxy (nothing without a window).
    void RedrawDesign();

    TListModels *OpenModels = nullptr;
    IDocumentSettings &Settings() const { return *m_settings; }

    // ---- identity and file
    QString FILEVERSION;
    QUuid ModelGuid;
    QUuid SecondGuid;
    QString FileName;
    // The absolute path of the file the model was read from.  It stays when
    // FileName is empty (an XML model) or changed (an old ".dmr" file opened
    // under its new name, a "save as"): the model's templates came from
    // there, and the user has not agreed to run them by saving them
    // elsewhere.  Empty for a model made in this run.
    QString Origin;
    QString FileFormatVersion;
    QString DOCFILENAME;

    // ---- object lists, in the order a new model creates them
    TList_dict DictTypes{this};
    TList_entity Entities{this};
    TList_atrib Attributes{this};
    TList_index Indexes{this};
    TList_indexitems IndexItems{this};
    TList_submodels Submodels{this};
    Tlist_submod_items SubmodelItems{this};
    TList_relace Relations{this};
    TList_razitka TitleItems{this};
    TList_freetexts FreeTexts{this};
    TList_Triggry Triggers{this};
    TList_TextObjects TextObjects{this};
    TTemplateList Templates{this};  // level 4, and level 5 bound to one entity by IDPARENT
    TList_CheckDict NamedChecks{this};
    TList_DefaultDict NamedDefaults{this};
    TList_poznamky NoteList{this};
    TList_DataStore DataStores{this};
    TList_Terminator Terminators{this};
    TList_Proces Processes{this};
    TList_DataFlow DataFlows{this};
    TList_UserEdit UserEdits{this};
    TList_AlterKeys AlterKeys{this};
    TList_AlterKeyItems AlterKeyItems{this};
    TList_UserRole UserRoles{this};
    TList_UserPermiss UserPermissions{this};
    TList_Users DbUsers{this};
    TList_UserRoleUsers UserRoleUsers{this};
    TList_ToDo ToDoItems{this};

    TTriggerEditorTree TriggerEditorTree;
    TRazitko TitleBlock{this};
    QStringList SCRIPTBEFORE;
    QStringList SCRIPTAFTER;
    TFont FONT;
    TFont DfdFont;

    // ---- display defaults and colours
    quint8 ZOOM = 100;
    qint32 COLOR = 0xFFFFFF;
    qint32 DEFAULTINDEPENDENTENTITYCOLOR = 0xFFFFFF;
    qint32 DEFAULTDEPENDENTENTITYCOLOR = 0xFFFFFF;
    qint32 DEFAULTIDENTIFYINGRELATIONCOLOR = 0;
    qint32 DEFAULTNONIDENTIFYINGRELATIONCOLOR = 0;
    bool LSHADOW = false;
    quint8 DISPLAYLEVEL = 3;
    bool DATATYPE = false;  // physical view
    bool LFULLROLENAME = false;
    bool DEFAULTALIGNINCOLUMNS = true;
    bool DEFAULTDISPLAYINDEXES = false;
    bool DEFAULTDISPLAYRELATIONNAMES = true;
    bool DEFAULTSYNTAXHIGHLIGHTING = true;
    bool DEFAULTDISPLAYUSERTYPE = true;
    bool DEFAULTSTRAIGHTRELATIONLINES = true;
    bool DEFAULTDISPLAYGRID = false;
    bool DEFAULTSNAPTOGRID = false;
    qint32 DEFAULTGRIDSIZEX = 10;
    qint32 DEFAULTGRIDSIZEY = 10;
    bool DEFAULTDISPLAYPKINDICATOR = true;
    bool DEFAULTDISPLAYFKINDICATOR = true;
    quint8 DfdZoom = 100;
    qint32 DfdColor = 0xFFFFFF;
    bool TreePanelVisible = true;
    qint32 TreePanelWidth = 200;

    // ---- naming, binding, generation
    quint8 SYNCHRONIZATION = 1;  // 0 copy always, 1 copy only shared values
    QString RULETABLENAME, RULECOLNAME, RULEDICTNAME, RULEPKCONSTRAINTNAME;
    qint32 DATABASEID = 0;
    TModelDef *Definition = nullptr;  // not owned
    TList_typ *DataTypes = nullptr;   // the definition's; not owned
    QStringList Messages;
    qint32 IDSUBMOD = 0;
    QString DefaultFkName;
    QString RULERELNAME = QStringLiteral("%relname%");
    quint8 CaseConversion = 0;  // 0 as written, 1 upper case, 2 lower case

    // How each referential-integrity case is generated: true declaratively.
    bool LDRIPARUPDRESTRICT = false, LDRIPARUPDCASCADE = false, LDRIPARUPDSETNULL = false,
         LDRIPARUPDSETDEFAULT = false, LDRIPARDELRESTRICT = false, LDRIPARDELCASCADE = false,
         LDRIPARDELSETNULL = false, LDRIPARDELSETDEFAULT = false, LDRICHILDINSRESTRICT = false,
         LDRICHILDUPDRESTRICT = false;

    // What the generator writes.
    bool LDROPTABLESGENER = false, LTRIGGERSGENER = false, LINDEXESGENER = false, LTABLESGENER = false,
         LDROPDOMAINSGENER = false, LDOMAINSGENER = false, LDICTASDOMAINSGENER = false, LDRIGENER = false,
         LDROPINDEXESGENER = false, LDROPTRIGGERSGENER = false, LTRIGGERSUSERGENER = false, LPKGENER = false,
         LSCRIPTBEFOREGENER = false, LSCRIPTAFTERGENER = false, LALTERKEYGENER = false, LPROCEDURESGENER = false,
         LVIEWSGENER = false, GenDropProcedures = false, GenDropUserTriggers = false, GenDropViews = false,
         LPKASCONSTRAINTGENER = false, LFKASCONSTRAINTGENER = false, GenRoles = false, GenRolePermissions = false,
         GenUserPermissions = false, GenUsersInRoles = false, LENTITYOTHERSGENER = false, GenSelectedOnly = false;
    qint32 GenerationSubmodelId = 0;
    QString SCRIPTFILENAME;
    QString RtfReportFolder;
    QString HtmlReportFile;

    // ---- window, lock, verification, run-time state
    QObject *DesignWindow = nullptr;  // not owned
    int LockHandle = -1;              // descriptor of the file held open while locked
    bool LockHeld = false;
    // Closes the locked file, if any.
    void ReleaseFileLock();
    bool LockFiles = false;
    bool BackupAllowed = true;
    std::array<bool, 8> VerificationSwitches{true, true, true, true, true, false, true, true};
    bool SYNCHPARCIALITY = true;
    std::unique_ptr<TProxyDesign> Proxy;
    TListVars UserVars;  // the model's own user variables
    bool ReadOnly = true;
    TProcess RootProcess{this};
    bool GenerationDialogOpen = false;
    TVerze *VersionInfo = nullptr;  // not owned
    // The lines the program last showed for the model or wrote as its
    // generation, check or conversion log ("Poslední report"); this
    // session only, never saved.
    QStringList LastReport;

    // ---- binding and type texts (model.cpp, model_types.cpp)
    // Binds the model to the definition of the ID and returns its data
    // types.  An ID the model file cannot hold (outside 0..65535) or that no
    // definition has raises, and the model keeps its binding.
    TList_typ *SetDatabaseId(qint32 id);
    // The highest ID the binary model file can hold.
    static constexpr qint32 MaxDatabaseId = 65535;
    TSubmodel *GetCurrentSubmodel() const;
    // The data type of the ID, or of the dictionary type when the ID is 0 or
    // less; "Chyba pri vraceni typu" and nullptr when neither gives one.
    TDataType *GetDataType(qint32 dataTypeId, qint32 dictTypeId) const;
    TDictType *FindDictType(qint32 id) const;
    TDataType *FindDataType(qint32 id) const;
    void GetDictTypeShortText(const TDictType &dictType, bool throughExport, QString &text) const;
    void GetDictTypeFullText(const TDictType &dictType, bool throughExport, QString &text) const;
    void GetDictTypePhysicalName(qint32 dictTypeId, QString &text) const;
    void GetAttributeTypeFullText(const TAttribute &attribute, QString &text) const;
    void GetAttributeTypeShortText(qint32 attributeId, QString &text) const;
    // False when no attribute has the ID.
    bool GetAttributeTypeDetails(qint32 attributeId, TAttributeTypeDetails &details) const;
    // The same for the attribute itself, which need not be the one its ID
    // finds (the generator asks for the attribute its loop holds).
    void GetAttributeTypeDetails(const TAttribute &attribute, TAttributeTypeDetails &details) const;
    void GetAlterKeyColumnList(qint32 alterKeyId, QString &text) const;
    void GetIndexColumnList(qint32 indexId, QString &text) const;
    void GetRelationParentKeyList(qint32 relationId, QString &text) const;
    void CloneEntityIndexItems(qint32 entityId, TNewList &target) const;
    void CloneEntityAlterKeyItems(qint32 entityId, TNewList &target) const;

    // ---- adding objects (model_objects.cpp); each returns the new object
    TEntity *AddEntity();
    TRazitko_item *AddTitleItem();
    TFreetext *AddFreeText();
    TTemplate *AddTemplate();
    Tsubmod_item *AddSubmodelItem(TBase *object);
    void EnsureMainSubmodel();
    TSubmodel *AddMainSubmodel();
    // A new submodel with the next ID, added to the list.
    TSubmodel *AddSubmodel();
    // The same, but not in the list: the working object of an editor that
    // adds it only when the user confirms.
    TSubmodel *CreateSubmodel();
    void ApplyDisplaySettingsToSubmodel(TSubmodel &submodel) const;

    // ---- deleting objects (model_objects.cpp)
    void DeleteEntity(qint32 entityId);
    void DeleteEntityParts(qint32 entityId, bool all);

    // ---- editor commits (model_commits.cpp).  One operation per editor's
    // OK, each in its own TModelEdit and carrying every rule that follows
    // the change, so that an edit ends the same from wherever its editor
    // was opened.  The follow-up work is asked for by the entities the
    // edit touched, never over the whole model by the caller.
    // The entity editor's working lists: taken over by the model (left
    // empty) in place of the entity's own attributes, indexes, index items,
    // alternate keys and their items.
    struct TEntityParts
    {
        TNewList &Attributes, &Indexes, &IndexItems, &AlterKeys, &AlterKeyItems;
    };
    // The entity takes the edited copy's fields and its parts; its keys
    // reach the children, keys left without a source go, and the parent
    // end of the relations into it follows the not-null of their keys.
    void CommitEntityEdit(TEntity &entity, const TEntity &edited, const TEntityParts &parts);
    // The rules that follow a change of the entity's own keys (an editor
    // of one of its attributes, a script, an import).
    void EntityKeysChanged(qint32 entityId);
    // The relation takes the edited copy's fields; the keys of both ends
    // follow it, its colour leaves the old kind's default and the child
    // becomes dependent or independent with the kind.
    void CommitRelationEdit(TRelace &relation, const TRelace &edited);
    // The attribute editor opened on the model's own attribute: the
    // attribute takes the edited copy's fields (a first column name is kept
    // as the one the server knows) and the rules of its entity's keys follow.
    void CommitAttributeEdit(TAttribute &attribute, const TAttribute &edited);
    // A process editor's OK: a process made elementary loses its
    // decomposition, one no longer elementary takes its flows into it.
    void CommitProcessEdit(TProcess &process, const TProcess &edited);
    // Any other editor of one of the model's own objects: the object takes
    // the edited copy's fields; a new one (owned by the caller until now)
    // joins the list.
    void CommitObjectEdit(TBase &object, const TBase &edited);
    void CommitNewObject(TListCleared &list, std::unique_ptr<TBase> object);
    // The submodel editor's OK: the submodel takes the edited fields and its
    // placements in the list (the model's, or a submodels dialog's working
    // one) become the given ones, which the list takes over (left empty).
    void CommitSubmodelEdit(TSubmodel &submodel, const TSubmodel &edited, Tlist_submod_items &placements,
                            std::vector<Tsubmod_item *> &newPlacements);
    // The entity order dialog's OK: the entities stand in the given order.
    void CommitEntityOrder(const std::vector<TEntity *> &order);
    // The process order dialog's OK: the processes of one level take their
    // numbers in the given order, and every number text follows.
    void CommitProcessOrder(const std::vector<TProcess *> &order);
    // The permission and membership lists of the users or roles editor
    // replace the model's, as the working lists marked their items.
    void CommitUserGrants(TNewList &permissions, TNewList &memberships);
    // The rules that follow a change of the keys the relation carries (its
    // kind, its key map): both ends' keys propagated, orphans removed.
    void RelationKeysChanged(const TRelace &relation);
    // What the model properties dialog edits of the model's own settings,
    // read from the model and handed back on OK.
    struct TSettingsEdit
    {
        quint8 SYNCHRONIZATION = 1;
        qint32 COLOR = 0, DEFAULTDEPENDENTENTITYCOLOR = 0, DEFAULTINDEPENDENTENTITYCOLOR = 0;
        qint32 DEFAULTIDENTIFYINGRELATIONCOLOR = 0, DEFAULTNONIDENTIFYINGRELATIONCOLOR = 0;
        bool LSHADOW = false, LFULLROLENAME = false, DATATYPE = false;
        bool DEFAULTALIGNINCOLUMNS = false, DEFAULTDISPLAYINDEXES = false, DEFAULTDISPLAYRELATIONNAMES = false;
        bool DEFAULTSYNTAXHIGHLIGHTING = false, DEFAULTDISPLAYUSERTYPE = false, DEFAULTSTRAIGHTRELATIONLINES = false;
        quint8 ZOOM = 100, DISPLAYLEVEL = 0;
        bool DEFAULTDISPLAYGRID = false, DEFAULTSNAPTOGRID = false;
        qint32 DEFAULTGRIDSIZEX = 0, DEFAULTGRIDSIZEY = 0;
        bool DEFAULTDISPLAYPKINDICATOR = false, DEFAULTDISPLAYFKINDICATOR = false;
        QString DefaultFkName, RULEPKCONSTRAINTNAME, RULETABLENAME, RULECOLNAME, RULEDICTNAME, RULERELNAME;
        std::array<bool, 8> VerificationSwitches{};
        QString DOCFILENAME;
        bool SYNCHPARCIALITY = false;
    };
    TSettingsEdit SettingsForEdit() const;
    // The dictionary type editor opened on its own: the type takes the
    // edited copy's fields.
    void CommitDictTypeEdit(TDictType &type, const TDictType &edited);
    // The dictionary list's OK: the attributes of the types deleted there
    // turn into their plain data types, as the types last stood, and the
    // model's types become the list's (both vectors are taken, left empty).
    void CommitDictTypes(std::vector<std::unique_ptr<TDictType>> &types,
                         std::vector<std::unique_ptr<TDictType>> &deleted);
    // The title block and the settings take the dialog's values, the user
    // variables its lines; partiality kept in step from now on brings every
    // relation's ends in step with its keys at once.
    void CommitModelSettings(const TRazitko &titleBlock, const TSettingsEdit &settings, const TListVars &userVars);
    void DeleteRelationsOfEntity(qint32 entityId);
    void RemoveSubmodelItems(int objectType, qint32 objectId);
    void DeleteRelation(qint32 relationId);
    void DeleteTitleItem(qint32 id);
    void DeleteFreeText(qint32 id);
    void RemoveEntityFromSubmodel(qint32 submodelId, qint32 entityId);
    // The relation's placements in the submodel are kept but not shown.
    void HideRelationInSubmodel(qint32 submodelId, qint32 relationId);
    // A new process, terminator or data store (kind dkProcess, dkTerminator,
    // dkDataStore) in the decomposition of the process (0 the top diagram);
    // a process takes the next number there.  nullptr for another kind.
    TDfdObject *AddDfdObject(int kind, qint32 processId, QPoint position);
    void DeleteAttribute(TAttribute *attribute);
    // When attributes use the type, asks whether to turn them into their
    // plain data type.  Yes converts them and deletes the type; No keeps the
    // type, so that no attribute is left naming a deleted one.  True when
    // the type was deleted.
    bool DeleteDictType(TDictType *dictType);
    void ExpandDictTypeInAttributes(const TDictType &dictType);
    void DeleteTrigger(TTrigger *trigger);
    void DeleteProcedures();
    void DeleteUserTriggers();
    void DeleteViews();
    void ClearIndexes();
    void ClearEntityTriggers();
    void ClearEntityStorage();
    void ClearIndexStorage();
    void ClearReferentialIntegrity();

    // ---- naming rules, bulk renames, colour replacement (model_naming.cpp)
    // The model's rule with its placeholders replaced (any letter case;
    // values cut to 255 characters), then made valid by the bound
    // definition; without a definition the expanded rule is returned.
    QString MakeTableName(const QString &entityName) const;
    QString MakeColumnName(const QString &attributeName, const QString &entityName) const;
    QString MakeDictTypeName(const QString &name) const;
    QString MakeAlterKeyName(const QString &name) const;
    // Each asks once for all, then per object with Yes, No, Cancel and All
    // (see askYesNoCancelAll).  The model is marked changed when, and only
    // when, some object got another value, also when Cancel ends it early.
    void SetAllRelationNames(const QString &rule);
    void SetAllForeignKeyConstraintNames(const QString &name);
    void SetAllPrimaryKeyConstraintNames(const QString &name);
    void SetAllEntityStorage(const QStringList &lines);
    // Every occurrence with the old colour gets the new one; for DFD objects
    // only the copies of an original (a copy given changes nothing).  The
    // model is marked changed when some colour changed.
    void ReplaceEntityColor(qint32 entityId, qint32 oldColor, qint32 newColor);
    void ReplaceRelationColor(qint32 relationId, qint32 oldColor, qint32 newColor);
    void ReplaceTerminatorColor(const TTerminator &terminator, qint32 oldColor, qint32 newColor);
    void ReplaceDataStoreColor(const TDataStore &dataStore, qint32 oldColor, qint32 newColor);
    void ReplaceDataFlowColor(const TDataFlow &dataFlow, qint32 oldColor, qint32 newColor);

    // ---- other model-wide operations (model_objects.cpp)
    void RefreshUserVariables();
    void RepairAttributeReferences();

    // ---- run-time links and foreign-key sources (model_keys.cpp)
    void RebuildEntityLinks();
    // Refreshes every key that migrates from the entity, then along its
    // identifying relations (each entity after all its identifying
    // parents).  The identifying relations below the entity are checked
    // first: a cycle, or a key attribute naming a relation that is gone, is
    // reported and nothing is changed; false then.
    bool PropagateForeignKeys(qint32 entityId, bool rebuild, bool markDependency);
    // A new relation of the kind, named by RULERELNAME, its keys migrated.
    TRelace *AddRelation(qint32 parentEntityId, qint32 childEntityId, quint8 kind);
    // Index in Attributes of the child's attribute taking the key from the
    // source attribute through the relation; -1 when none.
    int FindMigratedAttribute(qint32 sourceAttributeId, qint32 relationId, qint32 childEntityId) const;
    void CopyKeyAttributeProperties(const TAttribute &source, TAttribute &fk, bool isNew, bool copyNotNull);
    bool IsFkSourceValid(qint32 sourceAttributeId, qint32 relationId) const;
    bool IsAlterKeyMember(qint32 attributeId, qint32 alterKeyId) const;
    bool IsDependentEntity(qint32 entityId) const;
    void UpdateEntityDependency(TEntity &entity, bool dependent);
    bool HasNoIdentifyingCycles() const;
    bool IsFreeOfIdentifyingCycle(qint32 entityId) const;
    // Whether identifying relations lead from one entity to the other,
    // leaving out the ignored relation.
    bool HasIdentifyingPath(qint32 fromEntityId, qint32 toEntityId, qint32 ignoredRelationId) const;
    void RemoveOrphanForeignKeys();
    void RemoveFkSourcesFromEntity(qint32 entityId);
    // The run-time links are rebuilt before the next refresh of keys.  The
    // document's own operations keep the links in step with what they
    // change, which lets a single edit refresh only the entities it meets;
    // code that changes an attribute's entity or a relation's ends by hand
    // calls this (or RebuildEntityLinks) afterwards.
    void ForgetEntityLinks();

    // ---- options and templates (model_lookup.cpp)
    // The first of the model's variables, the user's override and the
    // definition that has the variable decides; found false when none has.
    bool LookupOption(const QString &name, bool &found) const;
    bool GetOptionFlag(const QString &name) const;
    TCustomModelDef *GetCustomModelDef() const;
    qint32 GetDefaultDataTypeId() const;
    // The definition's default foreign-key name and referential-integrity
    // switches; does not mark the model changed.
    void ApplyDefinitionRiDefaults();
    // Levels 5 down to 0; a level is tried when level is that level or 6
    // (tlAll).  The level of the hit is written back.
    TTemplate *FindTemplate(const QString &name, qint32 objectId, quint8 &level) const;
    // With the language code, then with "---"; categories: bit n for
    // category n, 0 for any.
    TTemplate *FindTemplateForLanguage(const QString &name, const QString &languageCode, qint32 objectId,
                                       quint16 categories) const;
    // The found template's own lines, or nullptr.
    QStringList *GetTemplateLines(const QString &name, qint32 objectId, quint8 &level) const;
    TUserEdit *FindUserEditAt(int position, quint32 levelSet) const;
    // The definition's own keyword lines (an empty list without a definition).
    const QStringList &GetKeywords() const;
    bool IsKeyword(const QString &name) const;

    // Capability flags of the bound database, through the option chain.
    bool GetIndexDescendSupp() const { return GetOptionFlag(QStringLiteral("lIndexDescendSupp")); }
    bool GetAtrDefaultSupp() const { return GetOptionFlag(QStringLiteral("lAtrDefaultSupp")); }
    bool GetAtrCheckSupp() const { return GetOptionFlag(QStringLiteral("lAtrCheckSupp")); }
    bool GetAtrNotNullSupp() const { return GetOptionFlag(QStringLiteral("lAtrNotNullSupp")); }
    bool GetAtrUniqueSupp() const { return GetOptionFlag(QStringLiteral("lAtrUniqueSupp")); }
    bool GetConstraintFkSupp() const { return GetOptionFlag(QStringLiteral("lConstraintFkSupp")); }
    bool GetConstraintPkSupp() const { return GetOptionFlag(QStringLiteral("lConstraintPkSupp")); }
    bool GetDomainSupp() const { return GetOptionFlag(QStringLiteral("lDomainSupp")); }
    bool GetDRISupp() const { return GetOptionFlag(QStringLiteral("lDRISupp")); }
    bool GetIndexClusterSupp() const { return GetOptionFlag(QStringLiteral("lIndexClusterSupp")); }
    bool GetIndexExprSupp() const { return GetOptionFlag(QStringLiteral("lIndexExprSupp")); }
    bool GetIndexFilterSupp() const { return GetOptionFlag(QStringLiteral("lIndexFilterSupp")); }
    bool GetIndexItDescendSupp() const { return GetOptionFlag(QStringLiteral("lIndexItDescendSupp")); }
    bool GetIndexNameUnique() const { return GetOptionFlag(QStringLiteral("lIndexNameUnique")); }
    bool GetIndexStandSupp() const { return GetOptionFlag(QStringLiteral("lIndexStandSupp")); }
    bool GetIndexUniqueSupp() const { return GetOptionFlag(QStringLiteral("lIndexUniqueSupp")); }
    bool GetIndexCaseSensitiveSupp() const { return GetOptionFlag(QStringLiteral("lIndexCaseSensitiveSupp")); }
    bool GetPkNotNull() const { return GetOptionFlag(QStringLiteral("lPkNotNull")); }
    bool GetTriggerSupp() const { return GetOptionFlag(QStringLiteral("lTriggerSupp")); }
    bool GetAtrCheckConstraintSupp() const { return GetOptionFlag(QStringLiteral("lAtrCheckConstraintSupp")); }
    bool GetAtrDefaultConstraintSupp() const { return GetOptionFlag(QStringLiteral("lAtrDefaultConstraintSupp")); }
    bool GetAtrUniqueConstraintSupp() const { return GetOptionFlag(QStringLiteral("lAtrUniqueConstraintSupp")); }
    bool GetDriChildInsRestrictSupp() const { return GetOptionFlag(QStringLiteral("lDriChildInsRestrictSupp")); }
    bool GetDriChildUpdRestrictSupp() const { return GetOptionFlag(QStringLiteral("lDriChildUpdRestrictSupp")); }
    bool GetDriParDelCascadeSupp() const { return GetOptionFlag(QStringLiteral("lDriParDelCascadeSupp")); }
    bool GetDriParDelRestrictSupp() const { return GetOptionFlag(QStringLiteral("lDriParDelRestrictSupp")); }
    bool GetDriParDelSetDefaultSupp() const { return GetOptionFlag(QStringLiteral("lDriParDelSetDefaultSupp")); }
    bool GetDriParDelSetNullSupp() const { return GetOptionFlag(QStringLiteral("lDriParDelSetNullSupp")); }
    bool GetDriParUpdCascadeSupp() const { return GetOptionFlag(QStringLiteral("lDriParUpdCascadeSupp")); }
    bool GetDriParUpdRestrictSupp() const { return GetOptionFlag(QStringLiteral("lDriParUpdRestrictSupp")); }
    bool GetDriParUpdSetDefaultSupp() const { return GetOptionFlag(QStringLiteral("lDriParUpdSetDefaultSupp")); }
    bool GetDriParUpdSetNullSupp() const { return GetOptionFlag(QStringLiteral("lDriParUpdSetNullSupp")); }
    bool GetAlterKeySupp() const { return GetOptionFlag(QStringLiteral("lAlterKeySupp")); }
    bool GetProceduresSupp() const { return GetOptionFlag(QStringLiteral("lProceduresSupp")); }
    bool GetViewsSupp() const { return GetOptionFlag(QStringLiteral("lViewsSupp")); }
    bool GetRoleSupp() const { return GetOptionFlag(QStringLiteral("lRoleSupp")); }
    bool GetPermissRoleToObjectSupp() const { return GetOptionFlag(QStringLiteral("lPermissRoleToObjectSupp")); }
    bool GetPermissUserToObjectSupp() const { return GetOptionFlag(QStringLiteral("lPermissUserToObjectSupp")); }
    bool GetPermissUserToRoleSupp() const { return GetOptionFlag(QStringLiteral("lPermissUserToRoleSupp")); }
    bool GetUserTypeAttrSupp() const { return GetOptionFlag(QStringLiteral("lUserTypeAttrSupp")); }
    bool GetUserTypeDomainSupp() const { return GetOptionFlag(QStringLiteral("lUserTypeDomainSupp")); }
    bool GetAlterKeyItDescendSupp() const { return GetOptionFlag(QStringLiteral("lAlterKeyItDescendSupp")); }
    bool GetCardinalitySupp() const { return GetOptionFlag(QStringLiteral("lCardinalitySupp")); }

    // ---- name templates, file version, to-do links (model_lookup.cpp)
    QString ExpandAttributeNameTemplate(const QString &text, const TAttribute &attribute) const;
    QString ExpandRelationNameTemplate(const QString &text, const TRelace &relation) const;
    QString ExpandIndexNameTemplate(const QString &text, const TIndex &index) const;
    qint32 GetFileVersionNumber() const;
    // To-do items of entities, dictionary types and relations that are gone
    // lose their link (object 0, kind 0).
    void ResolveToDoItems();

    // ---- the binary model file (model_binary.cpp)
    // Stamps the title block's modified time, then writes the whole file.
    void SaveToStream(TLargeMemoryStream &stream);
    // Reads records until the end word.  A damaged stream raises
    // EStreamError; an unknown kind or header tag is reported and raises
    // ESilentAbort.  Either way the model is to be thrown away.
    void LoadFromStream(TLargeMemoryStream &stream);
    void ReadHeaderTag(TLargeMemoryStream &stream, quint16 tag);
    void ResetNextIds();
    // Reads the file, a ".dmx" one as XML; a failure is shown in an error
    // box and raised again.
    bool LoadFromFile(const QString &fileName);
    // Records the file as the origin of the model and of every template that
    // has none of its own yet.
    void MarkReadFrom(const QString &fileName);
    // Writes the file (backup first when allowed), as XML for a ".dmx"
    // name (model_xml.h), otherwise in the binary form.  Either the new file is
    // in place, with the previous one as its backup, or nothing changed on
    // disk and EFileError (or the stream's own error) is raised.  A file
    // without write permission is saved only when the user answers Yes;
    // false when it was not saved.
    bool SaveModelToFile(const QString &fileName);

    // ---- data-flow diagrams (model_dfd.cpp)
    // A flow lies in the decomposition of one process (PROCESSID, 0 the top
    // diagram).  A flow touching a process that is not elementary has one
    // counterpart inside that process's decomposition, from or to a copy of
    // the flow's other end; its inner end stays free until it is attached.
    // Lookups that find nothing are skipped, never followed.
    //
    // A new flow from the first object to the second in the decomposition,
    // with its counterparts.  A flow touches at least one process, and only
    // an original one (a copy shows a process of another level); nullptr,
    // and nothing added, when the ends break that.
    TDataFlow *AddDataFlow(TDfdObject *first, TDfdObject *second, qint32 processId);
    // Attaches the flow's free end to the object (see model_dfd.cpp).
    void ConnectDataFlow(TDataFlow *flow, TDfdObject *object);
    TDataFlow *GetRootDataFlow(qint32 flowId) const;
    // Kind 1 process, 2 terminator, 3 data store; nullptr for other kinds.
    TDfdObject *GetRootDfdObject(qint32 id, int kind) const;
    TDfdObject *FindDfdObject(qint32 id, int kind) const;
    // Deletes the flow's original and all its counterparts, with the
    // process copies at their ends.
    void DeleteDataFlow(qint32 flowId);
    void DeleteTerminatorWithFlows(qint32 terminatorId);
    void DeleteDataStoreWithFlows(qint32 dataStoreId);
    // Empties the process's decomposition (recursively); with `deleteItself`
    // also its flows and the process.
    void DeleteProcess(qint32 processId, bool deleteItself);
    void CopyProcessFlowsToDecomposition(qint32 processId);
    // Detaches the start (or the end) of the flow with the counterparts it
    // carries; true when an end was detached.
    bool MoveDataFlowEnd(TDataFlow *flow, bool startEnd);
    // Refuse, with a message, while a flow touches the object.
    bool TryDeleteTerminator(qint32 id);
    bool TryDeleteDataStore(qint32 id);

    // ---- conversion to another target database (model_convert.cpp)
    // Moves every data type to the target's (the user's map for the pair of
    // definitions first, then the types' transform codes, then the
    // target's default type), makes table, column and index names valid
    // there and takes out what the target cannot hold.  The model stays
    // bound to its definition: the caller binds it to the target after.
    // The converted model gets new GUIDs and is marked changed.  log: the
    // steps done, as the user sees them.
    void ConvertToDatabase(TModelDef &target, QStringList &log);

    // ---- foreign-key upkeep (model_fk_sync.cpp)
    // Every entity's keys refreshed in one pass over the model, parents
    // along identifying relations before their children.  Cycles and keys
    // naming relations that are gone are reported before anything changes;
    // false then.
    bool PropagateAllForeignKeys(bool markDependency = true);
    void UpdateEntityDependencyById(qint32 entityId, bool dependent);
    // A relation that changed kind takes the default colour of the new kind
    // where it had the default of the old one, on every placement too.
    void UpdateRelationColorForKind(TRelace &relation, quint8 oldKind, quint8 newKind);
    // Non-identifying relations into the entity: the parent end is optional
    // unless every foreign key they give is not null.
    void SyncRelationPartiality(qint32 entityId);
    // Every relation: the child end is optional unless every foreign key it
    // gives is not null.
    void UpdateRelationPartiality();
    // A plain copy of the attribute (no key flags or sources, new ID and
    // GUID) in the target entity; move deletes the original unless it is a
    // foreign key, which stays where its relation put it.  Nothing is done,
    // and nullptr returned, for an attribute of another model or a target
    // that is no entity or is the attribute's own.  Marks the model changed.
    TAttribute *CopyAttributeToEntity(TAttribute &source, qint32 targetEntityId, bool move);

    // ---- after loading, before saving, the file lock (model_load.cpp)
    void PrepareAttributesForSave();
    // Title-block items and free texts without a placement go, placement IDs
    // are made unique, placements of missing submodels go.
    void CleanUpAfterLoad();
    // Links placements to their objects; relation placements are added
    // where both entities are placed and removed where they are not (one
    // submodel, or every submodel but the main one for nullptr).
    void ResolveSubmodelItems(TSubmodel *submodel);
    // Attribute clean-up, types the definition lacks, and the migrations of
    // files written by older program versions.
    void NormalizeAfterLoad();
    // Holds FileName with an advisory lock while on (only when LockFiles is
    // set).  Another copy of the program holding the lock makes loading and
    // saving that file fail.
    void SetFileLock(bool on);
    void LockFile();
    void UnlockFile();
    // True when another holder has the file locked.
    static bool IsFileLockedElsewhere(const QString &fileName);

    // ---- the model as the script object "Model" (model_script.cpp)
    // The collections (Count<x>, <x>(position), Get<x>(ID)), the title
    // block, variables, new objects and the window's submodel and level;
    // the automation face under its fixed IDs (model_face.h).
    void RegisterMembers(TMemberRegistrar &reg) override;
    QString GetInterfaceName() const override { return QStringLiteral("IModel"); }
    // Registered members first, then the automation face, then the model's
    // own user variables (3003 + position).
    HRESULT GetIDsOfNames(const QString &name, int &dispId) override;
    // A dispatch ID that names nothing raises: a script must not believe
    // a call did something.  Putting a variable's value marks the model.
    HRESULT Invoke(int dispId, quint16 flags, const TVariantList &args, TVariant *result) override;

    // ---- the XML model file (model_xml.cpp, model_xml_properties.cpp)
    // The whole document as lines: header, MODEL with its PROPERTIES, ERD
    // and DFD parts.  It carries everything the binary file carries.
    void WriteXml(QStringList &lines);
    void WriteXmlProperties(QStringList &lines);
    void WriteXmlErd(QStringList &lines);
    void WriteXmlDfd(QStringList &lines);
    // The bytes of the ".dmx" file: every line ended by CR LF, in the
    // encoding the header declares.
    QByteArray XmlDocumentBytes();
    // Reads a ".dmx" document into this new model, then binds it and
    // removes foreign keys that lost their source.  Damaged input raises
    // EBrindleError (a parser error names the line); the model is then to
    // be thrown away.  The file name is not kept.
    void LoadFromXmlDocument(QByteArray bytes, const QString &fileName = QString());
    void LoadFromXmlFile(const QString &fileName);
    void ReadXml(const TXmlElement &modelElement);
    void ReadXmlProperties(const TXmlElement &properties);
    void ReadXmlEntity(const TXmlElement &entity);
    void ReadXmlSubmodel(const TXmlElement &submodels);
    void ReadXmlSubmodelItems(const TXmlElement &items);
    void ReadXmlDfd(const TXmlElement &element);

    // ---- IModelOwner (model_owner.cpp)
    bool IsReadOnly() const override { return ReadOnly; }
    void SetModified() override { SetModified(true); }
    QString GetEntityNameRule() const override;
    int CountUserEdits(quint32 levelSet) const override;
    TBase *FindUserEdit(quint32 levelSet, int index) const override;
    QString GetDictTypeFullText(const TDictType &dictType, bool throughExport) const override;
    TList_ToDo *ToDoList() const override;
    QString GetEntityTableName(qint32 entityId) const override;
    TList_indexitems *GetIndexItems() const override;
    TList_AlterKeyItems *GetAlterKeyItems() const override;
    int CountToDoItemsOf(int objectType, qint32 objectId) const override;
    TBase *GetToDoItemOf(int objectType, qint32 objectId, int index) const override;
    TVariant GetUserEditorDefault(const TBase &editor) const override;
    qint32 DefaultEntityColor() const override { return COLOR; }
    bool IsGenerationDialogOpen() const override { return GenerationDialogOpen; }
    std::vector<TBase *> EntityObjects(TEntityObjects kind, qint32 entityId) const override;
    int CountEntityObjects(TEntityObjects kind, qint32 entityId) const override;
    TBase *EntityObject(TEntityObjects kind, qint32 entityId, int index) const override;
    TList_atrib *AttributeList() override { return &Attributes; }
    qint32 DefaultDataTypeId() const override;
    bool EntityTableName(qint32 entityId, QString &tableName) const override;
    bool DictTypeTexts(qint32 dictTypeId, QString &defaultText, QString &check,
                       QString &userDataType) const override;
    QString AttributeTypeFullText(const TAttribute &attribute) const override;
    QString SqlNameDelimiter() const override;
    TList_entity *EntityList() const override;
    TList_relace *RelationList() const override;
    Tlist_submod_items *SubmodelItemList() const override;
    TDfdList *ProcessList() const override;
    TDfdList *DataStoreList() const override;
    TDfdList *TerminatorList() const override;
    TDfdList *DataFlowList() const override;
    void GetDefaultView(TViewDefaults &view) const override;
    bool DefaultProcessMinispec() const override;
    bool HasDiagramWindow() const override;
    qint32 CurrentSubmodelId() const override { return IDSUBMOD; }
    void ApplyViewOption(TViewOption option, qint32 value) override;

private:
    // Every user editor of the model, then of the definition, then of the
    // user's override, in list order.
    std::vector<TUserEdit *> allUserEdits() const;
    // The same lists in the order variables are given: model, override,
    // definition.
    std::vector<TUserEdit *> userEditsForVariables() const;
    void deleteAttributeParts(qint32 attributeId);
    // The entity and every entity below it along identifying relations,
    // each after all its identifying parents; false on a cycle.
    bool identifyingOrder(qint32 entityId, QList<qint32> &order) const;
    // The refresh of the entities in the order given (each after its
    // identifying parents): sources checked, then keys migrated.  The
    // run-time lists must be current.
    void propagateInOrder(const QList<qint32> &order, bool markDependency);
    void reconcileFkSources();
    void migrateKeys(TEntity &entity, TFkLookup &lookup);
    void checkMigratedAttribute(TAttribute *attribute);
    void removeMigratedAttribute(TAttribute *attribute);

    // ---- the run-time links kept in step (model_keys.cpp)
    // Whether the links were made current and no list of entities,
    // attributes or relations changed since but through the operations
    // that keep them so (noteLinksCurrent).
    bool linksCurrent() const;
    void noteLinksCurrent();
    void linkAttribute(TEntity &entity, TAttribute *attribute);
    void linkForeignKey(TEntity &source, TAttribute *attribute);
    void unlinkAttribute(TAttribute *attribute);
    void linkRelation(TRelace *relation);
    void unlinkRelation(TRelace *relation);
    // Each attribute's place among the foreign keys follows its primary
    // source, which a refresh may have moved to another entity.
    void relinkForeignKeys(const QList<TAttribute *> &attributes);
    // Frees the attributes with their index and alternate-key items, in one
    // pass over each list.
    void removeAttributes(const QList<TAttribute *> &attributes);
    // The refresh below the entity that a single edit needs: only the
    // entities the entity's relations and identifying chains reach, when
    // the links are current; otherwise the refresh after a rebuild of the
    // links (PropagateForeignKeys).  With orphans, the keys left without a
    // source go and the original values are taken, as RemoveOrphanForeignKeys does.
    bool followKeys(qint32 entityId, bool markDependency, bool orphans);
    // identifyingOrder through the current links.
    bool linkedIdentifyingOrder(qint32 entityId, QList<qint32> &order) const;
    // The refresh of the entities in the order given; scope: the entities
    // whose attributes it may touch (nullptr: the whole model).
    void refreshInOrder(const QList<qint32> &order, bool markDependency, const QList<TEntity *> *scope);
    void reconcileFkSources(const QList<TAttribute *> &attributes);
    struct TLinkStamp
    {
        quint64 attributes = 0, relations = 0, entities = 0;
        int attributeCount = -1, relationCount = -1, entityCount = -1;
    };
    TLinkStamp m_linkStamp;

    IDocumentSettings *m_settings = nullptr;

    friend class TModelEdit;
    void markChanged();
    quint64 m_changeCount = 0;
    int m_openEdits = 0;
};
