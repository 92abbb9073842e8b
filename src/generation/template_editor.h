#pragma once
// What the template editor does to the templates, apart from its window:
// where each of the six levels keeps its templates, who may edit which,
// adding, copying, storing, moving and deleting templates, the list of
// templates to copy a text from, the duplicate check, and the saving of
// the user and system template sets.
//
// Levels: 0 the system file's shared templates, 1 the user file's shared
// templates, 2 the model's definition's, 3 its user override's, 4 the
// model's own, 5 the model's templates bound to one entity.  Levels 0 and 2
// belong to the installed definitions and may be changed only in expert
// mode.  The editor works on the templates themselves (no working copies):
// every stored change is part of the sets at once and reaches disk through
// the save commands or the closing of the editor.  A change of a model's
// template goes through the model's edit bracket, so the model is marked
// changed exactly when one of its templates changed.

#include "model/struct_templates.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class TCustomList_Sady;
class TCustomModelDef;
class TModel;
class TTemplateList;
class tlist_sady;

struct TTemplateEditorContext
{
    TModel *Model = nullptr;
    tlist_sady *SystemSets = nullptr;
    TCustomList_Sady *UserSets = nullptr;
    bool Expert = false;
    // The display name of a language code ("csy"), empty for an unknown one.
    std::function<QString(const QString &code)> LanguageName;
};

// The fields the property panel stores into a template.
struct TTemplateValues
{
    QString Name;
    QString Caption;
    qint32 Category = 0;
    QString LanguageWin;  // empty when no language is chosen
    qint32 Language = 0;
    quint8 EventScriptType = 0;
    bool MainScript = false;
    bool Enabled = true;
    QString Author, Company, Version;
    QString Description;
    QStringList Value;
    std::array<qint32, 3> EditorPositions{};
};

class TTemplateEditorSession
{
public:
    explicit TTemplateEditorSession(TTemplateEditorContext context);

    TTemplateEditorContext Context;

    // ---- levels
    // The list that owns the templates of a level (4 and 5: the model's);
    // nullptr when the level has no list here (no definition, no override).
    TTemplateList *ListOfLevel(int level) const;
    bool CanEditLevel(int level) const;
    // The level a template is shown at: its LEVEL, except that a template of
    // the model's list is 5 when bound to an entity and 4 otherwise.
    int LevelOf(const TTemplate &t) const;
    // The templates shown under a level node of a category, in list order;
    // for level 5 those bound to the entity.
    std::vector<TTemplate *> TemplatesOf(int level, int category, qint32 entityId = 0) const;

    // "Name" or "Name ( Language )" for a script template with a language.
    QString NodeText(const TTemplate &t) const;

    // ---- changes.  Each marks what it changed: the user sets (levels 1
    // and 3, and 0 and 2, which the expert save writes) or the model.
    // "Přidat": a new template at the level (an entity template when
    // entityId is given), or nullptr when the level may not be edited here.
    TTemplate *AddTemplate(int level, int category, qint32 entityId = 0);
    // "Kopírovat šablonu do ...": a copy at levels 0 to 3 with the name,
    // caption, text, languages, category and main-script flag; nullptr when
    // not allowed.
    TTemplate *CopyTemplateToLevel(const TTemplate &t, int level);
    // "Zrušit": removes and frees the template; false when not allowed.
    bool DeleteTemplate(TTemplate *t);
    // Up or down among the templates of the same level, category (and
    // entity): the neighbour and the template exchange places in the
    // owning list.  False when there is no neighbour or editing is not
    // allowed.
    bool MoveTemplate(TTemplate &t, bool up);
    // OK: the values into the template (the text and the enabled flag
    // always, the rest only where the level may be edited).  Returns true
    // when the category changed.
    bool StoreTemplate(TTemplate &t, const TTemplateValues &values);
    // The values the panel shows for a template.
    static TTemplateValues ValuesOf(const TTemplate &t);

    // ---- the popup of a template node
    enum TItemState { Hidden, Disabled, Enabled };
    TItemState DeleteItemState(int level) const;
    TItemState CopyItemState(int fromLevel, int toLevel) const;

    // ---- copying another template's text
    struct TCopySource
    {
        QString Caption;
        TTemplate *Template = nullptr;
    };
    std::vector<TCopySource> CopySources(bool sorted) const;

    // ---- the duplicate check: the lines for the log; found tells whether
    // any list had a duplicate.
    QStringList CheckDuplicates(bool *found = nullptr) const;

    // ---- the user sets' changed mark (kept on the model's override, so
    // that it outlives a failed save)
    void MarkUserSetsChanged();
    bool UserSetsChanged() const;
    void ClearUserSetsChanged();

    // ---- saving: EBrindleError when the file cannot be written (the old
    // file then stays as it was)
    void SaveUserSets(const QString &fileName);
    void SaveSystemSets(const QString &fileName, bool saveAppended, const QString &xmlHeader);

    // Whether the model's templates changed while the editor was open.
    bool ModelTemplatesChanged() const { return m_modelChanged; }
    void NoteModelTemplatesChanged();

private:
    void noteLevelChange(int level);
    TCustomModelDef *customDefinition() const;
    bool m_userSetsChanged = false;  // without an override to keep the mark
    bool m_modelChanged = false;
};
