/*
 * Carries out the template editor's commands directly on the live template lists of the model, the
 * system sets and the user sets named in the context. Adding, copying, deleting and moving first
 * settle the level, then test whether it may be changed, and then find the list behind it. A
 * change to a model template runs inside a TModelEdit bracket and sets m_modelChanged, while the
 * user sets have a mark of their own. The same level numbers drive the popup states, the copy
 * sources and the duplicate check. Saving does not itself reset a mark; ClearUserSetsChanged is a
 * separate call.
 */
#include "generation/template_editor.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/datetime.h"
#include "model/konstanty.h"
#include "model/modelclock.h"
#include "model/tools.h"

#include <algorithm>

TTemplateEditorSession::TTemplateEditorSession(TTemplateEditorContext context) : Context(std::move(context)) {}

TCustomModelDef *TTemplateEditorSession::customDefinition() const
{
    return Context.Model ? Context.Model->GetCustomModelDef() : nullptr;
}

TTemplateList *TTemplateEditorSession::ListOfLevel(int level) const
{
    // Levels 4 and 5 give the same list, so a caller that wants only one of them must filter by
    // Level, as TemplatesOf does.
    switch (level) {
    case tlSystem: return Context.SystemSets ? &Context.SystemSets->Templates : nullptr;
    case tlUserGlobal: return Context.UserSets ? &Context.UserSets->Templates : nullptr;
    case tlDatabase: return Context.Model && Context.Model->Definition ? &Context.Model->Definition->Templates : nullptr;
    case tlUserDatabase: {
        TCustomModelDef *custom = customDefinition();
        return custom ? &custom->Templates : nullptr;
    }
    case tlModel:
    case tlEntity: return Context.Model ? &Context.Model->Templates : nullptr;
    default: return nullptr;
    }
}

bool TTemplateEditorSession::CanEditLevel(int level) const
{
    switch (level) {
    case tlUserGlobal:
    case tlUserDatabase:
    case tlModel:
    case tlEntity: return true;
    case tlSystem:
    case tlDatabase: return Context.Expert;
    default: return false;
    }
}

int TTemplateEditorSession::LevelOf(const TTemplate &t) const
{
    // Ownership by the model's list outranks the stored number: a template there with Level 0 is
    // treated as level 4, so its rights are those of a model template and not of a system one.
    if (Context.Model && t.OwnerList() == &Context.Model->Templates)
        return t.Level == tlEntity ? tlEntity : tlModel;
    return t.Level;
}

std::vector<TTemplate *> TTemplateEditorSession::TemplatesOf(int level, int category, qint32 entityId) const
{
    std::vector<TTemplate *> out;
    const TTemplateList *list = ListOfLevel(level);
    if (!list)
        return out;
    // At levels 0 to 3 the list alone settles the level, so the stored Level is compared only in
    // the model's shared list.
    const bool model = level == tlModel || level == tlEntity;
    for (TTemplate *t : *list) {
        if (t->Category != category)
            continue;
        if (model && t->Level != level)
            continue;
        if (level == tlEntity && t->IdParent != entityId)
            continue;
        out.push_back(t);
    }
    return out;
}

QString TTemplateEditorSession::NodeText(const TTemplate &t) const
{
    if (t.Language == 0 || t.LanguageWin == QStringLiteral("---"))
        return t.Name();
    const QString language = Context.LanguageName ? Context.LanguageName(t.LanguageWin) : QString();
    // Both values go into one arg call, so a template name that itself contains %2 is not expanded
    // a second time.
    return QStringLiteral("%1 ( %2 )").arg(t.Name(), language);
}

// ------------------------------------------------------------------ marks

void TTemplateEditorSession::MarkUserSetsChanged()
{
    if (TCustomModelDef *custom = customDefinition())
        custom->Changed = true;
    m_userSetsChanged = true;
}

bool TTemplateEditorSession::UserSetsChanged() const
{
    const TCustomModelDef *custom = customDefinition();
    return m_userSetsChanged || (custom && custom->Changed);
}

void TTemplateEditorSession::ClearUserSetsChanged()
{
    if (TCustomModelDef *custom = customDefinition())
        custom->Changed = false;
    m_userSetsChanged = false;
}

void TTemplateEditorSession::NoteModelTemplatesChanged()
{
    m_modelChanged = true;
    if (Context.Model) {
        // The bracket encloses no edit of its own: Touch records a change that was already made to
        // a template elsewhere.
        TModelEdit edit(*Context.Model);
        edit.Touch();
        edit.Commit();
    }
}

void TTemplateEditorSession::noteLevelChange(int level)
{
    if (level == tlModel || level == tlEntity)
        NoteModelTemplatesChanged();
    else
        MarkUserSetsChanged();
}

// ---------------------------------------------------------------- changes

TTemplate *TTemplateEditorSession::AddTemplate(int level, int category, qint32 entityId)
{
    if (!CanEditLevel(level) || (level == tlEntity && entityId == 0))
        return nullptr;
    TTemplateList *list = ListOfLevel(level);
    if (!list)
        return nullptr;
    TTemplate *t = nullptr;
    if (level == tlModel || level == tlEntity) {
        TModelEdit edit(*Context.Model);
        t = Context.Model->AddTemplate();
        // The default name uses the new ID, so ID 12 gives Sablona12.
        t->SetName(QStringLiteral("Sablona%1").arg(t->ID()));
        edit.Commit();
        m_modelChanged = true;
    } else {
        t = static_cast<TTemplate *>(list->AddNew());
        MarkUserSetsChanged();
    }
    t->Level = quint8(level);
    t->Category = category;
    if (level == tlEntity)
        t->IdParent = entityId;
    return t;
}

TTemplate *TTemplateEditorSession::CopyTemplateToLevel(const TTemplate &t, int level)
{
    // The range test rules out levels 4 and 5 as targets. Hidden and Disabled both refuse, so the
    // command follows the same rule as the popup.
    if (level < tlSystem || level > tlUserDatabase || CopyItemState(LevelOf(t), level) != Enabled)
        return nullptr;
    TTemplateList *list = ListOfLevel(level);
    if (!list)
        return nullptr;
    // Fields not assigned below, such as Enabled, Author and EditorPositions, keep what AddNew
    // gives a new template.
    auto *copy = static_cast<TTemplate *>(list->AddNew());
    copy->Level = quint8(level);
    copy->Category = t.Category;
    copy->SetName(t.Name());
    copy->Caption = t.Caption;
    copy->Value = t.Value;
    copy->Language = t.Language;
    copy->LanguageWin = t.LanguageWin;
    copy->MainScript = t.MainScript;
    // A copy of a foreign template is as foreign as the template.
    copy->ImportedFrom = t.ImportedFrom;
    MarkUserSetsChanged();
    return copy;
}

bool TTemplateEditorSession::DeleteTemplate(TTemplate *t)
{
    if (!t)
        return false;
    const int level = LevelOf(*t);
    if (DeleteItemState(level) != Enabled)
        return false;
    TTemplateList *list = ListOfLevel(level);
    // The same ID may occur in another list, so finding it is not enough. The entry must be this
    // very object, otherwise a different template would be removed.
    if (!list || list->IndexOfId(t->ID()) < 0 || list->FindById(t->ID()) != t)
        return false;
    if (level == tlModel || level == tlEntity) {
        TModelEdit edit(*Context.Model);
        // Removal frees the template, so the caller's pointer must not be used once this method
        // has returned true.
        list->RemoveById(t->ID());
        edit.Touch();
        edit.Commit();
        m_modelChanged = true;
    } else {
        list->RemoveById(t->ID());
        MarkUserSetsChanged();
    }
    return true;
}

bool TTemplateEditorSession::MoveTemplate(TTemplate &t, bool up)
{
    const int level = LevelOf(t);
    if (!CanEditLevel(level))
        return false;
    TTemplateList *list = ListOfLevel(level);
    if (!list)
        return false;
    // The neighbour among the same node's templates, so that a move never
    // swaps templates of two categories or two entities.
    const std::vector<TTemplate *> siblings = TemplatesOf(level, t.Category, t.IdParent);
    const auto at = std::find(siblings.begin(), siblings.end(), &t);
    if (at == siblings.end())
        return false;
    TTemplate *other = nullptr;
    if (up && at != siblings.begin())
        other = *(at - 1);
    else if (!up && at + 1 != siblings.end())
        other = *(at + 1);
    if (!other)
        return false;
    // The indexes are those of the whole list, so templates of other nodes keep their places. With
    // A and C in one category and B in another, moving C up turns A B C into C B A.
    list->Exchange(list->IndexOf(&t), list->IndexOf(other));
    noteLevelChange(level);
    return true;
}

TTemplateValues TTemplateEditorSession::ValuesOf(const TTemplate &t)
{
    TTemplateValues v;
    v.Name = t.Name();
    v.Caption = t.Caption;
    v.Category = t.Category;
    v.LanguageWin = t.LanguageWin;
    v.Language = t.Language;
    v.EventScriptType = t.EventScriptType;
    v.MainScript = t.MainScript;
    v.Enabled = t.Enabled;
    v.Author = t.Author;
    v.Company = t.Company;
    v.Version = t.Version;
    v.Description = t.Description;
    v.Value = t.Value;
    v.EditorPositions = t.EditorPositions;
    return v;
}

bool TTemplateEditorSession::StoreTemplate(TTemplate &t, const TTemplateValues &v)
{
    const int level = LevelOf(t);
    const bool modelTemplate = level == tlModel || level == tlEntity;
    const bool rights = CanEditLevel(level);
    const qint32 oldCategory = t.Category;
    const auto store = [&] {
        t.Value = v.Value;
        t.EditorPositions = v.EditorPositions;
        t.Enabled = v.Enabled;
        // Without edit rights the text, editor positions and enabled flag are still stored, and
        // the other values are dropped without an error.
        if (!rights)
            return;
        t.MainScript = v.MainScript;
        t.EventScriptType = v.EventScriptType;
        t.Caption = v.Caption;
        t.Author = v.Author;
        t.Company = v.Company;
        t.Version = v.Version;
        t.Description = v.Description;
        t.Language = v.Language;
        t.Category = v.Category;
        // Only the day is kept: a store at 14:35 is recorded as midnight of that date.
        t.Modified = QDateTimeToDateTime(QDateTime(ModelClock().date(), QTime(0, 0)));
        t.LanguageWin = v.LanguageWin;
        t.SetName(v.Name);
    };
    if (modelTemplate) {
        TModelEdit edit(*Context.Model);
        store();
        edit.Touch();
        edit.Commit();
        m_modelChanged = true;
    } else {
        store();
        // What the user file holds changed; the system levels reach disk
        // only through the expert save, which needs no mark.
        if (level == tlUserGlobal || level == tlUserDatabase)
            MarkUserSetsChanged();
    }
    // A new category puts the template under another node. Without edit rights Category is
    // untouched, so the result is false.
    return t.Category != oldCategory;
}

// ------------------------------------------------------------------ popup

TTemplateEditorSession::TItemState TTemplateEditorSession::DeleteItemState(int level) const
{
    switch (level) {
    case tlSystem:
    case tlDatabase: return Context.Expert ? Enabled : Disabled;
    case tlUserGlobal:
    case tlUserDatabase:
    case tlModel:
    case tlEntity: return Enabled;
    default: return Hidden;
    }
}

TTemplateEditorSession::TItemState TTemplateEditorSession::CopyItemState(int fromLevel, int toLevel) const
{
    const TItemState expert = Context.Expert ? Enabled : Disabled;
    // Levels 0 and 2 are offered only to the expert.
    if (toLevel == tlSystem || toLevel == tlDatabase)
        return fromLevel >= tlModel ? Hidden : (Context.Expert ? Enabled : Hidden);
    // A model template is refused for each target, but with a different look: 4 to 1 gives
    // Disabled, while 4 to 0 was already answered with Hidden above.
    if (fromLevel >= tlModel)
        return Disabled;
    if (toLevel == tlUserGlobal)
        return fromLevel == tlSystem ? Enabled : expert;
    // Levels 0, 1 and 2 may be copied here by any user, and only a copy within level 3 needs
    // expert mode. For the shared user templates above, only level 0 is open without it.
    if (toLevel == tlUserDatabase)
        return fromLevel == tlUserDatabase ? expert : Enabled;
    return Hidden;
}

// ------------------------------------------------------------ copy source

std::vector<TTemplateEditorSession::TCopySource> TTemplateEditorSession::CopySources(bool sorted) const
{
    // The prefix keeps equal names from different levels apart: a system template Header is listed
    // as system.Header. The template pointers remain owned by their lists.
    std::vector<TCopySource> out;
    auto add = [&out](const TTemplateList *list, const QString &pattern) {
        if (!list)
            return;
        for (TTemplate *t : *list)
            out.push_back({pattern.arg(t->Name()), t});
    };
    add(ListOfLevel(tlSystem), QStringLiteral("system.%1"));
    add(ListOfLevel(tlUserGlobal), QStringLiteral("system.user.%1"));
    add(ListOfLevel(tlDatabase), QStringLiteral("database.%1"));
    add(ListOfLevel(tlUserDatabase), QStringLiteral("database.user.%1"));
    if (Context.Model) {
        // Levels 4 and 5 share one list, so it is walked twice to put the model templates ahead of
        // the entity ones.
        for (TTemplate *t : Context.Model->Templates)
            if (t->Level == tlModel)
                out.push_back({QStringLiteral("model.%1").arg(t->Name()), t});
        for (TTemplate *t : Context.Model->Templates)
            if (t->Level == tlEntity)
                out.push_back({QStringLiteral("entita.%1").arg(t->Name()), t});
    }
    // A stable sort keeps entries with equal captions in the level order built above.
    if (sorted)
        std::stable_sort(out.begin(), out.end(), [](const TCopySource &a, const TCopySource &b) {
            return QString::localeAwareCompare(a.Caption, b.Caption) < 0;
        });
    return out;
}

// ------------------------------------------------------------- duplicates

QStringList TTemplateEditorSession::CheckDuplicates(bool *found) const
{
    QStringList lines;
    bool any = false;
    const QStringList &categories = ScriptCategoryCaptions();
    auto category = [&categories](qint32 c) { return c >= 0 && c < categories.size() ? categories.at(c) : QString(); };
    auto check = [&](const TTemplateList *list, int level) {
        lines << QStringLiteral("** Kontrola duplicity v %1 **").arg(TemplateGroupCaptions().at(level));
        if (!list)
            return;
        for (int i = 0; i < list->Count(); ++i) {
            const TTemplate *a = list->GetTemplate(i);
            if (!a->Enabled)
                continue;
            // Starting at i + 1 avoids comparing a pair twice, and the break reports only the next
            // match. Three equal templates A, B and C give two lines: A with B, then B with C.
            for (int j = i + 1; j < list->Count(); ++j) {
                const TTemplate *b = list->GetTemplate(j);
                // Category is not compared, so equal names and languages in two categories count
                // as duplicates; the line therefore names both categories.
                if (b->Enabled && SameTextTrimmed(a->Name(), b->Name()) && SameTextTrimmed(a->LanguageWin, b->LanguageWin)) {
                    lines << QStringLiteral("Duplicitní názvy šablon %1 %2 %3").arg(a->Name(), category(a->Category),
                                                                                      category(b->Category));
                    any = true;
                    break;
                }
            }
        }
    };
    // Levels 4 and 5 are checked together under one heading, so a model template and an entity
    // template with equal names are reported. Levels 0 and 2 are not examined.
    check(Context.Model ? &Context.Model->Templates : nullptr, tlModel);
    check(ListOfLevel(tlUserDatabase), tlUserDatabase);
    check(ListOfLevel(tlUserGlobal), tlUserGlobal);
    if (found)
        *found = any;
    return lines;
}

// ----------------------------------------------------------------- saving

void TTemplateEditorSession::SaveUserSets(const QString &fileName)
{
    if (!Context.UserSets)
        return;
    Context.UserSets->SaveToFile(fileName);
}

void TTemplateEditorSession::SaveSystemSets(const QString &fileName, bool saveAppended, const QString &xmlHeader)
{
    if (!Context.SystemSets)
        return;
    // The main file goes first; if saving it throws, the appended definitions are not written.
    Context.SystemSets->SaveToFile(fileName);
    if (saveAppended)
        Context.SystemSets->SaveAppendedDefinitions(xmlHeader);
}
