#pragma once
// The rules of the template import: where each template and user editor of
// a read export file goes, what a name clash does, how a package file
// becomes a package, and the import of many files in one go.
//
// Levels and owners: templates 0 system, 1 system user, 2 database, 3 user
// database, 4 model; editors 0 the model's, 1 the user override's, 2 the
// definition's.  The target database choice: 0 the file's database, 1 the
// model's (the default), 2 do not import.
//
// Everything that could refuse the import (an unknown database ID, a
// package that is already there, the user's "Neimportovat") is decided
// before the first object moves: an import either happens whole or changes
// nothing.  Templates and packages that come in are marked as coming from
// outside, so their scripts wait for the user's consent; the import itself
// runs no script: it lists the script templates it brought.

#include "generation/template_export.h"

#include <QString>
#include <QStringList>

#include <QHash>

#include <functional>
#include <unordered_map>
#include <vector>

class TCustomList_Sady;
class TModel;
class TModelDef;
class TTempList;
class TTemplateList;
class tlist_sady;

// The choices of the dialog: for each source level the target level, for
// the two editor sources the owner, the clash rule and "as system".
struct TTemplateImportChoices
{
    int ModelTemplatesTo = tlModel;               // "Šablony pro model"
    int UserDbTemplatesTo = tlUserDatabase;       // "Uživatelské šablony pro databázi"
    int SystemUserTemplatesTo = tlUserGlobal;     // "Systémové uživatelské šablony"
    int DbTemplatesTo = tlDatabase;               // "Šablony pro databázi" (expert)
    int SystemTemplatesTo = tlSystem;             // "Systémové šablony" (expert)
    int UserDbEditorsTo = 1;                      // "Uživatelské editory pro databázi"
    int ModelEditorsTo = 0;                       // "Editory pro model"
    bool Replace = false;                         // "Při shodě názvů": "Nahradit"
    bool AsSystem = false;                        // "Importovat jako systémovy"

    int TargetOfSourceLevel(int sourceLevel) const;
};

struct TTemplateImportContext
{
    TModel *Model = nullptr;
    tlist_sady *SystemSets = nullptr;
    TCustomList_Sady *UserSets = nullptr;
    // The template editor's working copies of the user editors (owner set
    // on each); the editors meant for the model's own database join it.
    TTempList *WorkingEditors = nullptr;
    bool Expert = false;
    // The settings' "StartEventEnabled" and how to switch it on and save it.
    bool StartEventEnabled = false;
    std::function<void()> EnableStartEvent;
    // The display name of a script language number.
    std::function<QString(int)> LanguageName;
};

class TTemplateImport
{
public:
    enum TargetDatabase { tdFile = 0, tdModel = 1, tdNone = 2 };

    explicit TTemplateImport(TTemplateImportContext context);

    TTemplateImportContext Context;
    TTemplateImportChoices Choices;
    TTemplateExportFile File;
    int TargetDatabaseChoice = tdModel;
    bool Bulk = false;

    // Reads one file in place of the one held (Part of the dialog's
    // "load"); on a read error nothing is held and the import is not
    // loaded.
    void Load(const QString &fileName);
    bool Loaded() const { return m_loaded; }
    // Forgets the file (after an import, a package clash, a failed read).
    void Unload();

    // The warning after loading when the file is meant for another database
    // than the model's; empty when none.  EBrindleError when the file's
    // database has no definition here.
    QString DatabaseWarning() const;
    // Whether the import must ask where to go ("Kam importovat").
    bool NeedsTargetQuestion() const;
    // The names the question shows: the file's database, the model's.
    QString FileDatabaseName() const;
    QString ModelDatabaseName() const;

    // Whether an imported object's target already holds one of its name
    // (and language code, or level for editors).  sourceLevel: 0..4 for the
    // template lists, -1 with a set.
    bool TemplateClashes(const TTemplate &t, int sourceLevel, const TTmpSada *set = nullptr) const;
    bool EditorClashes(const TUserEdit &e, int kind, const TTmpSada *set = nullptr) const;

    struct TResult
    {
        bool Imported = false;
        QString Message;          // why nothing was imported, when so
        int Templates = 0;        // imported
        int Editors = 0;
        TPackage *Package = nullptr;
        QStringList ScriptTemplates;  // "name (event, language)" of the script templates brought
    };
    // Imports what is marked.  askTarget answers the target-database
    // question (0, 1 or 2) when it has to be asked; without it the current
    // choice stands.  The file is forgotten afterwards, also when a package
    // clash refused it; a refusal before any change (the user's "Neimportovat",
    // an unknown database) leaves it loaded.
    TResult Run(const std::function<int()> &askTarget = {});

    struct TBulkResult
    {
        bool Complete = false;  // every file imported
        QString Report;         // one line per file of the list
    };
    // Every non-blank line of the list, joined to the folder, read and
    // imported in bulk mode (target database: the file's).  The first file
    // that cannot be read or imported ends the run; the report names every
    // file with what became of it.
    TBulkResult RunBulk(const QString &folder, const QStringList &files);

private:
    TModelDef *fileDefinition() const;
    TTemplateList *targetList(int level, qint32 fileDatabaseId) const;
    int targetLevelOf(int sourceLevel) const;
    void importTemplate(TTemplate &t, int sourceLevel, TResult &result);
    void importSetTemplate(TTemplate &t, const TTmpSada &set, TResult &result);
    void addOrReplaceTemplate(TTemplate &t, TTemplateList &target, int level, TResult &result);
    void importEditor(TUserEdit &e, int kind, TResult &result);
    void importSetEditor(TUserEdit &e, const TTmpSada &set, TResult &result);
    void placeEditor(TUserEdit &e, int owner, TModelDef *definition, bool toWorkingList, TResult &result);
    void noteScriptTemplate(const TTemplate &t, TResult &result) const;

    // The templates of the target lists by name and language code, made
    // on first use during one import, so that a large file is not a walk
    // over the target for every template it brings.
    TTemplate *findExisting(TTemplateList &target, const TTemplate &t, int level);
    void noteInTarget(TTemplateList &target, TTemplate *t);
    std::unordered_map<const TTemplateList *, QHash<QString, std::vector<TTemplate *>>> m_targets;

    bool m_loaded = false;
    bool m_modelChanged = false;
};
