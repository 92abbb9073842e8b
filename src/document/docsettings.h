#pragma once
// What the model document reads of the application's settings.
//
// The settings object of the shell implements IDocumentSettings on its own
// fields; a run without a window and the tests use TDefaultDocumentSettings,
// which starts at the values a fresh installation has.  A model copies most
// of these values once, when it is created; the backup switch is read at
// every save.

#include "model/struct_submodel.h"

#include <QString>
#include <QtGlobal>

class tlist_sady;
class TCustomList_Sady;

// The plain values.  Colours are 0x00BBGGRR.
struct TDocumentSettings
{
    // View defaults of new models and submodels ("DefaultValues"); its
    // colour is "defaultcolor": entities, data flows and the background.
    TViewDefaults View;

    // Colours of a new model.
    qint32 ColorIndependentEntity = 0xFFFFFF;
    qint32 ColorDependentEntity = 0xFFFFFF;
    qint32 ColorIdentifyingRelation = 0;
    qint32 ColorNonIdentifyingRelation = 0;

    // Switches.
    qint32 SynchronAtr = 1;           // a new model's SYNCHRONIZATION
    bool DFDDefaultMinispec = true;   // a new process is elementary (described by its steps)

    // Folders and files.
    QString ScriptFile = QStringLiteral("script.sql");  // a new model's SCRIPTFILENAME
    QString RtfDir;                                     // a new model's RTF report folder
    QString HtmlFile;                                   // a new model's HTML report file
    bool Backup = true;                                 // back up a model file before saving it
    bool LockFiles = false;                             // hold open model files locked
    QString XmlHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
    qint64 MemoryStreamSize = 0;                        // bytes; 0 the stream's own default
    QString ProgramVersion = QStringLiteral("2.15.0");

    // Name rules of a new model.
    QString EntityNameRule = QStringLiteral("Entity");  // "%d" is appended when it has none
    QString RuleTableName = QStringLiteral("%entname%");
    QString RuleColName = QStringLiteral("%atrname%");
    QString RuleDictName = QStringLiteral("%dictname%");
    QString RulePkConstraintName = QStringLiteral("pk_%tablename%");

    // Referential-integrity actions of a new relation: 0 none, 1 set null,
    // 2 restrict, 3 cascade, 4 set default.
    qint32 ParentUpdate = 2;
    qint32 ParentDelete = 2;
    qint32 ChildUpdate = 0;
    qint32 ChildInsert = 0;

    // The entity name pattern as new entities use it: "%d" stands for the ID.
    QString EntityNamePattern() const;
};

class IDocumentSettings
{
public:
    virtual ~IDocumentSettings() = default;
    virtual const TDocumentSettings &DocumentSettings() const = 0;
    // The definitions of the system file and the extra files, with the
    // system file's shared templates; null while none are loaded.
    virtual tlist_sady *Definitions() const = 0;
    // The user's overrides of the definitions, with the user file's shared
    // templates; null while none are loaded.
    virtual TCustomList_Sady *CustomDefinitions() const = 0;
};

// The values of a fresh installation and the definition lists someone
// hands in (not owned).
class TDefaultDocumentSettings : public IDocumentSettings
{
public:
    TDocumentSettings Values;
    tlist_sady *DefinitionList = nullptr;
    TCustomList_Sady *CustomList = nullptr;

    const TDocumentSettings &DocumentSettings() const override { return Values; }
    tlist_sady *Definitions() const override { return DefinitionList; }
    TCustomList_Sady *CustomDefinitions() const override { return CustomList; }
};

// The settings in force for models created without settings of their own;
// never null.
IDocumentSettings &documentSettings();
// Installs the settings (nullptr restores the built-in defaults).  The
// caller keeps ownership.
void setDocumentSettings(IDocumentSettings *settings);
