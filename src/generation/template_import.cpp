/*
 * Puts the objects of a read export file into the lists of the open model, the user sets and the
 * system sets. Load fills File, the choices are then set from outside, and Run makes its refusals
 * first, then places templates and editors, asks about the start-up event and unloads, so each Run
 * needs a new Load. Each object goes from its source level to a target list, where an equal one is
 * replaced, or disabled beside the newcomer. RunBulk repeats Load and Run over a list of files and
 * gathers a report.
 */
#include "generation/template_import.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/prompt.h"
#include "model/tools.h"

#include <QDir>

namespace {

// Templates count as the same by name and LanguageWin alone. Level and Enabled are left to the
// caller: findExisting checks them, the clash test does not.
bool sameTemplate(const TTemplate &a, const TTemplate &b)
{
    return SameTextTrimmed(a.Name(), b.Name()) && SameTextTrimmed(a.LanguageWin, b.LanguageWin);
}

bool holdsTemplateLike(const TTemplateList *list, const TTemplate &t)
{
    if (!list)
        return false;
    for (const TTemplate *o : *list)
        if (sameTemplate(*o, t))
            return true;
    return false;
}

// The order of the arguments matters: a is the object already in a list, b the one from the file.
// A deleted a matches nothing, so a deleted editor is neither replaced nor reported as a clash.
bool sameEditor(const TUserEdit &a, const TUserEdit &b)
{
    return !a.IsDeleted() && SameTextTrimmed(a.Name(), b.Name()) && a.Level == b.Level;
}

bool holdsEditorLike(const TList_UserEdit *list, const TUserEdit &e)
{
    if (!list)
        return false;
    for (const TUserEdit *o : *list)
        if (sameEditor(*o, e))
            return true;
    return false;
}

// Text for the list of script templates in the result. Type 1 is also the value Run looks for when
// it decides whether to ask about the start-up setting.
QString eventName(quint8 type)
{
    switch (type) {
    case 1: return QStringLiteral("OnAppStart");
    case 2: return QStringLiteral("OnHTMLTemplateLoad");
    default: return QStringLiteral("Žádná");
    }
}

} // namespace

// The plain mapping, used for files that are not packages and for the clash test. Levels without a
// case of their own, tlModel and tlEntity among them, follow the choice for model templates.
int TTemplateImportChoices::TargetOfSourceLevel(int sourceLevel) const
{
    switch (sourceLevel) {
    case tlSystem: return SystemTemplatesTo;
    case tlUserGlobal: return SystemUserTemplatesTo;
    case tlDatabase: return DbTemplatesTo;
    case tlUserDatabase: return UserDbTemplatesTo;
    default: return ModelTemplatesTo;
    }
}

TTemplateImport::TTemplateImport(TTemplateImportContext context) : Context(std::move(context)) {}

void TTemplateImport::Load(const QString &fileName)
{
    m_loaded = false;
    try {
        File.Read(fileName, Context.Expert, Context.Model);
    } catch (...) {
        // Read leaves the old content in place when it fails, so it is cleared here; otherwise the
        // previous file would still be on offer after a failed load.
        File.Clear();
        throw;
    }
    m_loaded = true;
}

void TTemplateImport::Unload()
{
    File.Clear();
    m_loaded = false;
}

// Gives null when the file names no database or there are no system sets. Run also calls it for
// the lookup alone and drops the result.
TModelDef *TTemplateImport::fileDefinition() const
{
    if (File.DatabaseId == 0 || !Context.SystemSets)
        return nullptr;
    return Context.SystemSets->GetById(File.DatabaseId);
}

QString TTemplateImport::FileDatabaseName() const
{
    const TModelDef *def = fileDefinition();
    return def ? def->Name() : QString();
}

QString TTemplateImport::ModelDatabaseName() const
{
    return Context.Model && Context.Model->Definition ? Context.Model->Definition->Name() : QString();
}

namespace {

// These three lists come from the older file form and belong to the database named in the file's
// PROPERTIES, so with them even a package depends on which database is open.
bool holdsOlderDatabaseParts(const TTemplateExportFile &f)
{
    return !f.UserDbTemplates.empty() || !f.DbTemplates.empty() || !f.UserDbEditors.empty();
}

} // namespace

// An empty string means there is nothing to warn about: the file names no database, no model is
// open, both IDs agree, or the file is a package without older database parts.
QString TTemplateImport::DatabaseWarning() const
{
    if (File.DatabaseId == 0 || !Context.Model || File.DatabaseId == Context.Model->DATABASEID)
        return QString();
    if (File.IsPackage && !holdsOlderDatabaseParts(File))
        return QString();
    // Both names go in with one arg call, so a percent sign inside the first name is not taken for
    // the second placeholder.
    return QStringLiteral("Aktuální otevřený model: %1\r\nImportovaný soubor %2").arg(ModelDatabaseName(),
                                                                                       FileDatabaseName());
}

// Run asks for the target only when this holds. A bulk run does not ask, because it has already
// settled on the file's database.
bool TTemplateImport::NeedsTargetQuestion() const
{
    return File.OldForm && File.DatabaseId != 0 && !Bulk && Context.Model
           && File.DatabaseId != Context.Model->DATABASEID && (!File.IsPackage || holdsOlderDatabaseParts(File));
}

// ------------------------------------------------------------------ targets

int TTemplateImport::targetLevelOf(int sourceLevel) const
{
    // In a package AsSystem decides between the system and the user side, and the per-level
    // choices are passed over except the one for model templates. For example, a tlDatabase
    // template becomes tlUserDatabase when AsSystem is off, and a tlUserGlobal one becomes
    // tlSystem when it is on.
    if (!File.IsPackage)
        return Choices.TargetOfSourceLevel(sourceLevel);
    int level = sourceLevel == tlModel || sourceLevel == tlEntity ? Choices.ModelTemplatesTo : sourceLevel;
    switch (level) {
    case tlSystem:
    case tlUserGlobal: return Choices.AsSystem ? tlSystem : tlUserGlobal;
    case tlDatabase:
    case tlUserDatabase: return Choices.AsSystem ? tlDatabase : tlUserDatabase;
    default: return tlModel;
    }
}

// Finds the list for a level, or null when its owner is missing; importTemplate then skips the
// template.
TTemplateList *TTemplateImport::targetList(int level, qint32 fileDatabaseId) const
{
    TModel *model = Context.Model;
    // The file's own database counts only for a package that names one. With file ID 12 and a
    // model of database 7, a bulk run or the choice tdFile leads to 12, while tdModel leads to 7;
    // a file that is not a package leads to 7 in each case.
    const bool fileDatabase = File.IsPackage && fileDatabaseId != 0 && (Bulk || TargetDatabaseChoice == tdFile);
    switch (level) {
    case tlSystem: return Context.SystemSets ? &Context.SystemSets->Templates : nullptr;
    case tlUserGlobal: return Context.UserSets ? &Context.UserSets->Templates : nullptr;
    case tlDatabase: {
        TModelDef *def = fileDatabase && Context.SystemSets ? Context.SystemSets->FindDefinition(fileDatabaseId)
                                                            : (model ? model->Definition : nullptr);
        return def ? &def->Templates : nullptr;
    }
    case tlUserDatabase: {
        if (fileDatabase && Context.UserSets) {
            TCustomModelDef *custom = Context.UserSets->FindById(fileDatabaseId);
            return custom ? &custom->Templates : nullptr;
        }
        TCustomModelDef *custom = model ? model->GetCustomModelDef() : nullptr;
        return custom ? &custom->Templates : nullptr;
    }
    default: return model ? &model->Templates : nullptr;
    }
}

// Answers for the current choices without changing anything. It looks at name and language over
// the whole list, disabled templates and other levels included, so it can report a clash where
// findExisting finds nothing to replace or disable.
bool TTemplateImport::TemplateClashes(const TTemplate &t, int sourceLevel, const TTmpSada *set) const
{
    // A set entry carries its own database ID, so it is compared with that definition on the side
    // AsSystem picks, and sourceLevel is not used.
    if (set) {
        tlist_sady_predek *sets = Choices.AsSystem ? static_cast<tlist_sady_predek *>(Context.SystemSets)
                                                   : static_cast<tlist_sady_predek *>(Context.UserSets);
        TModelDefAbs *def = sets ? sets->FindById(set->DatabaseId) : nullptr;
        return def && holdsTemplateLike(&def->Templates, t);
    }
    // The list of the level chosen for the source level, on the model's side.
    const int level = Choices.TargetOfSourceLevel(sourceLevel);
    TModel *model = Context.Model;
    const TTemplateList *list = nullptr;
    switch (level) {
    case tlSystem: list = Context.SystemSets ? &Context.SystemSets->Templates : nullptr; break;
    case tlUserGlobal: list = Context.UserSets ? &Context.UserSets->Templates : nullptr; break;
    case tlDatabase: list = model && model->Definition ? &model->Definition->Templates : nullptr; break;
    case tlUserDatabase: {
        TCustomModelDef *custom = model ? model->GetCustomModelDef() : nullptr;
        list = custom ? &custom->Templates : nullptr;
        break;
    }
    default: list = model ? &model->Templates : nullptr; break;
    }
    return holdsTemplateLike(list, t);
}

// The counterpart of TemplateClashes for editors. Kind 0 stands for the model's editors and any
// other value for those of the user database; the editor's Level takes part in the comparison
// through sameEditor.
bool TTemplateImport::EditorClashes(const TUserEdit &e, int kind, const TTmpSada *set) const
{
    TModel *model = Context.Model;
    if (set) {
        tlist_sady_predek *sets = Choices.AsSystem ? static_cast<tlist_sady_predek *>(Context.SystemSets)
                                                   : static_cast<tlist_sady_predek *>(Context.UserSets);
        TModelDefAbs *def = sets ? sets->FindById(set->DatabaseId) : nullptr;
        return def && holdsEditorLike(&def->UserEdits, e);
    }
    const int owner = kind == 0 ? Choices.ModelEditorsTo : Choices.UserDbEditorsTo;
    if (owner == 0)
        return model && holdsEditorLike(&model->UserEdits, e);
    if (owner == 1) {
        TCustomModelDef *custom = model ? model->GetCustomModelDef() : nullptr;
        return custom && holdsEditorLike(&custom->UserEdits, e);
    }
    // Owners other than 0 and 1 are not compared here and give no clash.
    return false;
}

// ------------------------------------------------------------------ placing

void TTemplateImport::noteScriptTemplate(const TTemplate &t, TResult &result) const
{
    // Language 0 keeps a template out of the list, so the result names just those with a script
    // language set.
    if (t.Language == 0)
        return;
    const QString language = Context.LanguageName ? Context.LanguageName(t.Language) : QString::number(t.Language);
    result.ScriptTemplates << QStringLiteral("%1 (%2, %3)").arg(t.Name(), eventName(t.EventScriptType), language);
}

namespace {

// Joins the two fields sameTemplate compares into one hash key. The line feed keeps them apart, so
// that "ab" with "c" and "a" with "bc" give different keys.
QString templateKey(const TTemplate &t)
{
    return t.Name().trimmed().toCaseFolded() + QLatin1Char('\n') + t.LanguageWin.trimmed().toCaseFolded();
}

} // namespace

TTemplate *TTemplateImport::findExisting(TTemplateList &target, const TTemplate &t, int level)
{
    // The index of a list is built at its first use and kept for the rest of the run, which spares
    // a pass through the whole list for each imported template. It holds plain pointers, so no
    // template may be deleted from the list while the index lives.
    auto it = m_targets.find(&target);
    if (it == m_targets.end()) {
        QHash<QString, std::vector<TTemplate *>> byKey;
        for (TTemplate *o : target)
            byKey[templateKey(*o)].push_back(o);
        it = m_targets.emplace(&target, std::move(byKey)).first;
    }
    // As TTemplateList::FindByLevel finds it: the first enabled one of the
    // level, in list order.
    const auto candidates = it->second.constFind(templateKey(t));
    if (candidates == it->second.constEnd())
        return nullptr;
    // Enabled and Level are read from the objects at each search, not stored in the key, so a
    // template disabled earlier in the same run is passed over without touching the index.
    for (TTemplate *o : *candidates)
        if (o->Enabled && o->Level == level)
            return o;
    return nullptr;
}

// Must follow each addition to a target list, after the name and language are set, or a second
// equal template in the same file would not find the first. A list not yet indexed needs nothing,
// since the index will be built from its full content.
void TTemplateImport::noteInTarget(TTemplateList &target, TTemplate *t)
{
    const auto it = m_targets.find(&target);
    if (it != m_targets.end())
        it->second[templateKey(*t)].push_back(t);
}

void TTemplateImport::addOrReplaceTemplate(TTemplate &t, TTemplateList &target, int level, TResult &result)
{
    // The GUID goes on the file's object before Assign, so that it can be carried into the placed
    // one. It is the mark by which MarkPackageMembers later finds the members.
    if (File.IsPackage && result.Package)
        t.PackageGuid = result.Package->GUID();
    TTemplate *existing = findExisting(target, t, level);
    // Objects from a package do not overwrite existing ones, even with Replace chosen; they are
    // added as new members and the older ones are at most disabled.
    const bool replace = Choices.Replace && !File.IsPackage;
    TTemplate *placed = nullptr;
    if (existing && replace) {
        existing->Assign(t);
        // A replaced template stays at its place in the list but gets a new ID.
        existing->SetID(target.NextId());
        placed = existing;
    } else {
        auto *fresh = static_cast<TTemplate *>(target.CreateItem());
        // The ID given by CreateItem is held over the Assign, so the ID from the file cannot
        // displace it and collide with another in this list.
        const qint32 id = fresh->ID();
        fresh->Assign(t);
        fresh->SetID(id);
        target.Add(fresh);
        noteInTarget(target, fresh);
        placed = fresh;
        // Of two equal templates on one level the later stays enabled. If the file holds the same
        // enabled template twice and Replace is off, the second one disables the first; an
        // incoming disabled template leaves the existing one alone.
        if (existing && fresh->Enabled)
            existing->Enabled = false;
    }
    // The target decides the level, whatever the file said. This follows Assign, which could
    // otherwise bring back the source level or the export mark set by the reader.
    placed->Level = quint8(level);
    placed->ImportedFrom = File.FileName;
    placed->Origin.clear();
    placed->ExportMark = false;
    if (&target == (Context.Model ? &Context.Model->Templates : nullptr))
        m_modelChanged = true;
    ++result.Templates;
    noteScriptTemplate(*placed, result);
}

void TTemplateImport::importTemplate(TTemplate &t, int sourceLevel, TResult &result)
{
    // The import dialog's selection is held in ExportMark: the reader marks everything, and what
    // has been unmarked since is skipped and not counted.
    if (!t.ExportMark)
        return;
    const int level = targetLevelOf(sourceLevel);
    TTemplateList *target = targetList(level, File.DatabaseId);
    if (!target)
        return;
    addOrReplaceTemplate(t, *target, level, result);
}

// Set entries go to the definition with the set's own ID, so neither the target database choice
// nor the per-level choices matter here. A definition that does not exist on the chosen side makes
// the template drop out uncounted.
void TTemplateImport::importSetTemplate(TTemplate &t, const TTmpSada &set, TResult &result)
{
    if (!t.ExportMark)
        return;
    const int target = Choices.AsSystem ? tlDatabase : tlUserDatabase;
    tlist_sady_predek *sets = Choices.AsSystem ? static_cast<tlist_sady_predek *>(Context.SystemSets)
                                               : static_cast<tlist_sady_predek *>(Context.UserSets);
    TModelDefAbs *def = sets ? sets->FindById(set.DatabaseId) : nullptr;
    if (!def)
        return;
    addOrReplaceTemplate(t, def->Templates, target, result);
}

// An editor into the owner's list of the definition (or the model), or,
// for the model's own database, into the editor window's working copies.
void TTemplateImport::placeEditor(TUserEdit &e, int owner, TModelDef *definition, bool toWorkingList,
                                  TResult &result)
{
    // Owner 0 is the model, 1 the user definition with the same ID as the given one, and anything
    // else the system definition itself. Without such a list the editor is dropped and not
    // counted.
    TModel *model = Context.Model;
    TList_UserEdit *ownerList = nullptr;
    if (owner == 0)
        ownerList = model ? &model->UserEdits : nullptr;
    else if (owner == 1) {
        TCustomModelDef *custom = definition && Context.UserSets ? Context.UserSets->FindById(definition->ID()) : nullptr;
        ownerList = custom ? &custom->UserEdits : nullptr;
    } else {
        ownerList = definition ? &definition->UserEdits : nullptr;
    }
    if (!ownerList)
        return;
    if (File.IsPackage && result.Package)
        e.PackageGuid = result.Package->GUID();
    // Taken from the owner's list even when the editor goes to the working copies, so that a new
    // copy has an ID from the numbering of the list it belongs to.
    const qint32 newId = ownerList->NextId();
    const bool replace = Choices.Replace && !File.IsPackage;

    if (toWorkingList && Context.WorkingEditors) {
        TUserEdit *existing = nullptr;
        for (TObject *o : *Context.WorkingEditors) {
            auto *copy = static_cast<TUserEdit *>(o);
            // The working list mixes copies of several owners, so Owner must agree too; otherwise
            // an editor of the model could take the place of one of the database.
            if (copy->Owner == owner && sameEditor(*copy, e)) {
                existing = copy;
                break;
            }
        }
        if (existing && replace) {
            // The copy keeps its ID, or applying it would find nothing to
            // change.
            const qint32 id = existing->ID();
            existing->Assign(e);
            existing->SetID(id);
            existing->Owner = quint8(owner);
            existing->ExportMark = false;
            existing->MarkModified();
        } else {
            // A new copy is marked as new and a disabled one as modified, so that applying the
            // working copies can tell what to do with each. The owner's list is left untouched
            // here, which is why m_modelChanged is not set on this path.
            auto *fresh = new TUserEdit(model);
            fresh->Assign(e);
            fresh->SetID(newId);
            fresh->Owner = quint8(owner);
            fresh->ExportMark = false;
            fresh->MarkNew();
            Context.WorkingEditors->Add(fresh);
            if (existing && fresh->Enabled) {
                existing->Enabled = false;
                existing->MarkModified();
            }
        }
        ++result.Editors;
        return;
    }

    TUserEdit *existing = nullptr;
    for (TUserEdit *o : *ownerList)
        if (sameEditor(*o, e)) {
            existing = o;
            break;
        }
    // Placed directly, a replaced editor gets a new ID, unlike a working copy, which has to keep
    // its own to be matched with its original.
    if (existing && replace) {
        existing->Assign(e);
        existing->SetID(newId);
        existing->Owner = quint8(owner);
        existing->ExportMark = false;
    } else {
        auto *fresh = static_cast<TUserEdit *>(ownerList->NewItem(model));
        fresh->Assign(e);
        fresh->SetID(newId);
        fresh->Owner = quint8(owner);
        fresh->ExportMark = false;
        ownerList->Add(fresh);
        if (existing && fresh->Enabled)
            existing->Enabled = false;
    }
    // Only changes in the model's own lists need NoteChange at the end of Run; those in the sets
    // do not set the flag.
    if (ownerList == (model ? &model->UserEdits : nullptr))
        m_modelChanged = true;
    ++result.Editors;
}

void TTemplateImport::importEditor(TUserEdit &e, int kind, TResult &result)
{
    if (!e.ExportMark || TargetDatabaseChoice == tdNone)
        return;
    // AsSystem moves an editor meant for the user database to the system definition, so owner 1
    // becomes 2; the model's owner 0 stays as it is.
    int owner = kind == 0 ? Choices.ModelEditorsTo : Choices.UserDbEditorsTo;
    if (Choices.AsSystem && owner == 1)
        owner = 2;
    TModelDef *definition = nullptr;
    // When the file names no database, tdFile falls back to the model's definition, but the editor
    // still goes straight to the list and not to the working copies.
    if (TargetDatabaseChoice == tdFile && File.DatabaseId != 0)
        definition = Context.SystemSets ? Context.SystemSets->FindDefinition(File.DatabaseId) : nullptr;
    else
        definition = Context.Model ? Context.Model->Definition : nullptr;
    // The model's database goes through the editor window's working copies;
    // with the file's database chosen every editor goes straight to its
    // list, the model's own editors to the model.
    placeEditor(e, owner, definition, TargetDatabaseChoice == tdModel, result);
}

void TTemplateImport::importSetEditor(TUserEdit &e, const TTmpSada &set, TResult &result)
{
    if (!e.ExportMark)
        return;
    const int owner = Choices.AsSystem ? 2 : 1;
    // The definition is looked up in the system sets for user entries as well, because placeEditor
    // gets from its ID to the user definition.
    TModelDef *definition = Context.SystemSets ? Context.SystemSets->FindDefinition(set.DatabaseId) : nullptr;
    if (!definition)
        return;
    // Editors of the open model's database go through the working copies, where there are any;
    // those of other databases go directly to their lists.
    const bool own = Context.Model && definition->ID() == Context.Model->DATABASEID;
    placeEditor(e, owner, definition, own, result);
}

// ---------------------------------------------------------------------- run

TTemplateImport::TResult TTemplateImport::Run(const std::function<int()> &askTarget)
{
    TResult result;
    if (!m_loaded) {
        result.Message = QStringLiteral("Není načten žádný soubor.");
        return result;
    }
    // Everything that can refuse the import comes first.
    if (Bulk)
        TargetDatabaseChoice = tdFile;
    if (NeedsTargetQuestion()) {
        fileDefinition();  // an unknown database ID ends here, before the question
        // With no function to ask, the choice made beforehand stands.
        if (askTarget)
            TargetDatabaseChoice = askTarget();
        // The file stays loaded here, so Run can be called again with another answer; a package
        // that already exists is unloaded instead.
        if (TargetDatabaseChoice == tdNone) {
            result.Message = QStringLiteral("Neimportováno.");
            return result;
        }
    }
    if (TargetDatabaseChoice == tdFile && File.DatabaseId != 0)
        fileDefinition();
    if (File.IsPackage) {
        const TPackage *existing = nullptr;
        // Both sides are searched whatever AsSystem says, so the same GUID cannot be imported once
        // as a user package and again as a system one.
        for (tlist_sady_predek *sets : {static_cast<tlist_sady_predek *>(Context.UserSets),
                                        static_cast<tlist_sady_predek *>(Context.SystemSets)}) {
            if (!sets || existing)
                continue;
            for (const TPackage *p : sets->Packages)
                if (p->GUID() == File.PackageGuid) {
                    existing = p;
                    break;
                }
        }
        if (existing) {
            result.Message = QStringLiteral("Balíček \"%1\" už existuje \r\npod názvem \"%2\".")
                                 .arg(File.PackageName, existing->Name());
            Unload();
            return result;
        }
    }

    // 1. New objects get IDs above every one there is.
    for (tlist_sady_predek *sets : {static_cast<tlist_sady_predek *>(Context.UserSets),
                                    static_cast<tlist_sady_predek *>(Context.SystemSets)}) {
        if (!sets)
            continue;
        sets->Templates.ResetNextId();
        for (TModelDefAbs *def : *sets) {
            def->Templates.ResetNextId();
            def->UserEdits.ResetNextId();
        }
    }
    // Both belong to a single run. An index left from before could point to templates that have
    // been deleted since.
    m_modelChanged = false;
    m_targets.clear();

    // 4. A package file becomes a package, marked as coming from outside.
    if (File.IsPackage) {
        // The package must exist before the first object is placed, because the placing functions
        // take its GUID from result.Package. Without the chosen sets it stays null and the objects
        // get no GUID here.
        tlist_sady_predek *sets = Choices.AsSystem ? static_cast<tlist_sady_predek *>(Context.SystemSets)
                                                   : static_cast<tlist_sady_predek *>(Context.UserSets);
        if (sets) {
            auto *p = sets->Packages.AddNewItem();
            p->Enabled = true;
            p->Company = File.Company;
            p->Author = File.Author;
            p->SetName(File.PackageName);
            p->Version = File.Version;
            p->SetGUID(File.PackageGuid);
            p->FileName = File.FileName;
            p->Description = File.Description;
            p->Imported = true;
            result.Package = p;
        }
    }

    // 5. Templates.
    for (const auto &t : File.ModelTemplates)
        importTemplate(*t, tlModel, result);
    for (const auto &t : File.UserDbTemplates)
        importTemplate(*t, tlUserDatabase, result);
    for (const auto &t : File.SystemUserTemplates)
        importTemplate(*t, tlUserGlobal, result);
    // The order of these loops matters when two sources lead to the same list and level: of equal
    // enabled templates the one placed later stays enabled.
    for (const auto &set : File.SystemSets) {
        for (const auto &t : set->Templates)
            importSetTemplate(*t, *set, result);
        for (const auto &e : set->Editors)
            importSetEditor(*e, *set, result);
    }
    for (const auto &set : File.UserSets) {
        for (const auto &t : set->Templates)
            importSetTemplate(*t, *set, result);
        for (const auto &e : set->Editors)
            importSetEditor(*e, *set, result);
    }
    if (Context.Expert) {
        for (const auto &t : File.SystemTemplates)
            importTemplate(*t, tlSystem, result);
        for (const auto &t : File.DbTemplates)
            importTemplate(*t, tlDatabase, result);
    }
    // 6. Editors.
    for (const auto &e : File.UserDbEditors)
        importEditor(*e, 1, result);
    for (const auto &e : File.ModelEditors)
        importEditor(*e, 0, result);

    // 7. Templates meant to run at start-up run only with the setting on,
    //    and the setting changes only when the user says so here.
    bool startEvent = false;
    // Reads the file's own objects, whose marks the placing did not clear, so it has to run before
    // Unload. With markedOnly false the marks are not looked at.
    auto raises = [&startEvent](const TTemplatePtrs &list, bool markedOnly) {
        for (const auto &t : list)
            if ((t->ExportMark || !markedOnly) && t->EventScriptType == 1)
                startEvent = true;
    };
    raises(File.UserDbTemplates, true);
    raises(File.SystemUserTemplates, true);
    for (const auto &set : File.SystemSets)
        raises(set->Templates, false);
    for (const auto &set : File.UserSets)
        raises(set->Templates, false);
    if (startEvent && !Context.StartEventEnabled
        && userPrompt().ask(QStringLiteral("Pro automatické spuštění šablony při startu aplikace\r\nmusíte mít "
                                           "nastaveno \"Spouštět událost OnAppStart\".\r\n\r\nChcete ji nyní "
                                           "nastavit ?"),
                            IUserPrompt::YesNoCancel, IUserPrompt::Question)
               == IUserPrompt::Yes) {
        // Set here as well as through the callback, so the next file of a bulk run does not ask
        // again. With No or Cancel the setting stays off and the templates already placed remain.
        Context.StartEventEnabled = true;
        if (Context.EnableStartEvent)
            Context.EnableStartEvent();
    }
    // One notice for the whole run, however many objects reached the model.
    if (m_modelChanged && Context.Model)
        Context.Model->NoteChange();
    m_targets.clear();
    result.Imported = true;
    Unload();
    return result;
}

// Takes one file per line and stops at the first error. If the second of three files fails, the
// first stays imported, the second is reported with its error, the third as not imported, and
// Complete is false. A file that Run merely refuses, such as a package already present, does not
// stop the rest.
TTemplateImport::TBulkResult TTemplateImport::RunBulk(const QString &folder, const QStringList &files)
{
    TBulkResult bulk;
    Bulk = true;
    // The destructor clears Bulk on every way out, including an exception that the catch below
    // does not take.
    struct Reset
    {
        bool &bulk;
        ~Reset() { bulk = false; }
    } reset{Bulk};
    QStringList lines;
    bool stopped = false;
    for (const QString &line : files) {
        if (line.trimmed().isEmpty())
            continue;
        const QString path = QDir(folder).filePath(line.trimmed());
        if (stopped) {
            lines << QStringLiteral("%1: neimportováno").arg(path);
            continue;
        }
        try {
            Load(path);
            const TResult r = Run();
            if (r.Imported)
                lines << QStringLiteral("%1: naimportováno (šablon %2, editorů %3)").arg(path).arg(r.Templates).arg(r.Editors);
            else
                lines << QStringLiteral("%1: nic nenaimportováno - %2").arg(path, QString(r.Message).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        } catch (const EBrindleError &e) {
            // Load has already cleared the file if reading failed; this is for an error raised
            // inside Run, which would leave it loaded.
            Unload();
            lines << QStringLiteral("%1: CHYBA - %2").arg(path, e.message());
            stopped = true;
        }
    }
    bulk.Complete = !stopped;
    bulk.Report = QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
    return bulk;
}
