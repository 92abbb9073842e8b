/*
 * Turns a list of versions into a working project: it builds the tree to show, opens a version's
 * model file in a window, and writes a changed model back under its own or a new version. A
 * version and its model are tied in hook, whose callbacks report edits and the model's end back to
 * the manager. A check-in runs SaveVersion, which picks storeInto or storeAsNew and then writes
 * the project, and only afterwards closes the window. Two flags steer this path: m_saveProject
 * carries a finished store over to the project file, and m_checkingIn keeps a closing window from
 * storing again.
 */
#include "shell/versionmanager.h"

#include "document/model.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/prompt.h"

#include <QFile>
#include <QSet>

namespace {

TDateTime now()
{
    return QDateTimeToDateTime(ModelClock());
}

// The title block's version fields, kept to be put back when a store fails.
struct TTitleStamp
{
    TDateTime Created, Modified;
    QString Version;
    static TTitleStamp Of(const TModel &m) { return {m.TitleBlock.Created, m.TitleBlock.Modified, m.TitleBlock.Version}; }
    void ApplyTo(TModel &m) const
    {
        m.TitleBlock.Created = Created;
        m.TitleBlock.Modified = Modified;
        m.TitleBlock.Version = Version;
    }
};

// An ESilentAbort passes without a message; the callers still treat it as a failure.
void showError(const EBrindleError &e)
{
    if (!dynamic_cast<const ESilentAbort *>(&e))
        userPrompt().showMessage(e.message(), IUserPrompt::Error);
}

} // namespace

TStoreQuestion PlanStoreQuestion(const TListVerze &list, const TVerze &version, int vcsSaveType)
{
    TStoreQuestion q;
    q.CurrentEnabled = list.IsLeaf(version.ID());
    // The setting counts only for a leaf. With vcsSaveType 0 a leaf gets scCurrent, with 1 it gets
    // scNewRevision; a version that others derive from gets scNewRevision whatever the setting.
    q.Preselected = q.CurrentEnabled && vcsSaveType != 1 ? scCurrent : scNewRevision;
    // When the list reports 3 as its highest main number, the dialog offers "4.0".
    q.NextMajor = QStringLiteral("%1.0").arg(list.GetMaxNewVersionNumber() + 1);
    return q;
}

TVersionManager::TVersionManager(IVersionWindows &windows, TOptions options)
    : m_windows(windows), m_options(options), m_list(options.LockFiles)
{
}

TVersionManager::~TVersionManager()
{
    // The model windows outlive the list only when the manager was torn
    // down without closing (the program's end): they stop calling in.
    for (TVerze *v : m_list) {
        // The callbacks set in hook capture this manager, so none may stay behind on a version
        // once the manager is gone.
        v->OnModelChange = nullptr;
        v->OnModelSave = nullptr;
        v->OnModelDestroy = nullptr;
    }
}

// True for a version with its own main number in NEWVERNUM, and also for 0.0, which has no such
// number but still opens a series.
bool TVersionManager::StartsMainNumber(const TVerze &v)
{
    return v.NEWVERNUM != 0 || (v.VERMAJOR == 0 && v.VERMINOR == 0);
}

// The two plain sort modes give a flat list in list order or its reverse. Otherwise the versions
// are nested under their parents, with roots and children both kept in list order.
std::vector<TVersionTreeNode> TVersionManager::BuildTree() const
{
    std::vector<TVersionTreeNode> roots;
    const std::vector<TVerze *> all(m_list.begin(), m_list.end());
    if (SortMode == vsAscending || SortMode == vsDescending) {
        for (TVerze *v : all)
            roots.push_back({v, {}});
        if (SortMode == vsDescending)
            std::reverse(roots.begin(), roots.end());
        return roots;
    }
    auto isZero = [](const TVerze &v) { return v.NEWVERNUM == 0 && v.VERMAJOR == 0 && v.VERMINOR == 0; };
    // A parent id that is no longer in the list counts as no parent, so such a version becomes a
    // root instead of vanishing from the tree.
    auto hasParent = [this](const TVerze &v) { return v.IDPARENT != 0 && m_list.FindById(v.IDPARENT); };
    auto isTop = [&](const TVerze &v) {
        if (!hasParent(v))
            return true;
        // Take 1.0, then 1.1 from it, then 2.0 from 1.1 with NEWVERNUM set. With the option on,
        // the roots are 1.0 (holding 1.1) and 2.0; with it off, 2.0 hangs under 1.1. The test
        // matches StartsMainNumber.
        return NewVersionsInNewBranch && (v.NEWVERNUM != 0 || isZero(v));
    };
    // A damaged project may make the parents go round: each version once.
    QSet<const TVerze *> placed;
    std::function<void(TVersionTreeNode &)> addChildren = [&](TVersionTreeNode &node) {
        for (TVerze *v : all) {
            if (v->IDPARENT != node.Version->ID() || placed.contains(v) || isTop(*v))
                continue;
            // Marked before the descent, so that parents going round end the recursion here. The
            // reference to back() stays valid during it, because the deeper calls add only to the
            // child's own Children.
            placed.insert(v);
            node.Children.push_back({v, {}});
            addChildren(node.Children.back());
        }
    };
    for (TVerze *v : all) {
        if (!isTop(*v) || placed.contains(v))
            continue;
        placed.insert(v);
        roots.push_back({v, {}});
        addChildren(roots.back());
    }
    return roots;
}

void TVersionManager::LoadProject(const QString &fileName)
{
    m_list.LoadFromFile(fileName);
    // The old pointer belongs to the list contents just replaced.
    m_lastAdded = nullptr;
    if (OnTreeChanged)
        OnTreeChanged();
}

TVerze *TVersionManager::InitProjectFromModel(const QString &projectFile, TModel &source, int startNumber)
{
    m_list.ProjectPath = projectFile;
    const QString fileName = m_list.NewVersionFileName();
    const QString path = m_list.GetFolder() + fileName;
    // A copy: the model the project is made from keeps its file, its lock
    // and its changed flag.
    const QString ownName = source.FileName;
    const bool changed = source.Changed;
    const bool backup = source.BackupAllowed;
    // Backups are off only while the copy is written; both the normal path and the exception path
    // put the setting back.
    source.BackupAllowed = false;
    bool written = false;
    try {
        written = source.SaveModelToFile(path);
    } catch (...) {
        source.BackupAllowed = backup;
        throw;
    }
    source.BackupAllowed = backup;
    if (source.FileName != ownName) {
        // If the save made the model take the copy's name, the lock is released while FileName
        // still names the copy, and taken again only after the model's own name is back.
        source.SetFileLock(false);
        source.FileName = ownName;
        source.SetFileLock(true);
    }
    if (changed != source.Changed)
        source.SetModified(changed);
    if (!written)
        return nullptr;
    // The copy is written and opened before the list is cleared, so a failure in either step
    // leaves the versions already listed in place.
    TModel *model = m_windows.OpenVersionModel(path);
    if (!model)
        return nullptr;
    m_list.Clear();
    TVerze *v = m_list.AddNewItem();
    v->FILENAME = fileName;
    v->CREATED = model->TitleBlock.Created;
    v->MODIFIED = model->TitleBlock.Modified;
    m_list.NumberVersion(*v, false, startNumber);
    hook(*v, *model);
    model->FileName.clear();
    m_windows.SetModelCaption(*model, v->GetCaption());
    m_list.SetModified(true);
    m_lastAdded = v;
    if (OnTreeChanged)
        OnTreeChanged();
    SaveProject();
    return v;
}

// Every way a version gets its model ends here: a new project, a check-out and a store as a new
// version. Changed is cleared last but before the callbacks are set, so the version starts out as
// unedited.
void TVersionManager::hook(TVerze &v, TModel &model)
{
    model.BackupAllowed = false;
    v.HoldModel(&model);
    v.Changed = false;
    v.OnModelChange = [this](TVerze &x) { versionModelChanged(x); };
    v.OnModelDestroy = [this](TVerze &x) { versionModelDestroyed(x); };
    // A save reaches the version too, which has nothing to do then.
    v.OnModelSave = nullptr;
}

void TVersionManager::notify(TVerze &v)
{
    if (OnVersionChanged)
        OnVersionChanged(v);
}

void TVersionManager::versionModelChanged(TVerze &v)
{
    m_list.SetModified(true);
    v.Changed = true;
    notify(v);
}

void TVersionManager::versionModelDestroyed(TVerze &v)
{
    // The window asked before it closed (VersionWindowCloseQuery); a model
    // that goes without asking (the program ends) is stored now, while it
    // still exists, without a way back.
    if (!m_checkingIn && v.Changed && v.HeldModel) {
        // Without the question, SaveType 0 means the version's own revision and any other value a
        // new one. A choice of 3 or 4 matches neither branch below, so the edits go with the
        // model.
        const int choice = m_options.AskSaveType ? m_windows.AskStoreChoice(v, PlanStoreQuestion(m_list, v, m_options.SaveType))
                                                 : (m_options.SaveType == 0 ? scCurrent : scNewRevision);
        try {
            if (choice == scCurrent)
                storeInto(v, *v.HeldModel);
            else if (choice == scNewRevision || choice == scNewVersion)
                storeAsNew(v, *v.HeldModel, choice == scNewVersion);
        } catch (const EBrindleError &e) {
            showError(e);
        }
    }
    v.Changed = false;
    notify(v);
}

TVerze *TVersionManager::VersionOfModel(const TModel *model) const
{
    // A version that is not checked out can have a null HeldModel, so a null argument would
    // otherwise match the first of those.
    if (!model)
        return nullptr;
    for (TVerze *v : m_list)
        if (v->HeldModel == model)
            return v;
    return nullptr;
}

bool TVersionManager::OpenVersion(TVerze &v)
{
    if (v.ModelHeld) {
        userPrompt().showMessage(QStringLiteral("Jiz aktivni formular"), IUserPrompt::Warning);
        return false;
    }
    TModel *model = m_windows.OpenVersionModel(m_list.GetFolder() + v.FILENAME);
    if (!model)
        return false;
    hook(v, *model);
    // The title block in the file overrides the dates held in the list.
    v.CREATED = model->TitleBlock.Created;
    v.MODIFIED = model->TitleBlock.Modified;
    m_windows.SetModelCaption(*model, v.GetCaption());
    notify(v);
    return true;
}

// The stamps are set before the write because they are saved as part of the model. If the write
// fails or raises, the title block and MODIFIED both return to their former values, so nothing
// claims a store that did not happen.
bool TVersionManager::storeInto(TVerze &v, TModel &model)
{
    const TTitleStamp before = TTitleStamp::Of(model);
    const TDateTime modified = v.MODIFIED;
    v.MODIFIED = now();
    model.TitleBlock.Created = v.CREATED;
    model.TitleBlock.Modified = v.MODIFIED;
    model.TitleBlock.Version = v.VERFULL;
    bool written = false;
    try {
        written = v.SaveModel(m_list.GetFolder() + v.FILENAME);
    } catch (...) {
        before.ApplyTo(model);
        v.MODIFIED = modified;
        throw;
    }
    if (!written) {
        before.ApplyTo(model);
        v.MODIFIED = modified;
        return false;
    }
    m_saveProject = true;
    return true;
}

TVerze *TVersionManager::storeAsNew(TVerze &v, TModel &model, bool newMajor)
{
    // The new version is numbered and its file written before it joins the
    // list: a failed write leaves the project as it was.
    auto next = std::make_unique<TVerze>();
    next->IDPARENT = v.ID();
    next->FILENAME = m_list.NewVersionFileName();
    next->CREATED = now();
    next->MODIFIED = next->CREATED;
    // Numbering may touch the list's flag, so its value is kept and put back on failure; a failed
    // store then does not make the project look changed.
    const bool listChanged = m_list.ListChanged;
    m_list.NumberVersion(*next, newMajor, 0);
    const TTitleStamp before = TTitleStamp::Of(model);
    model.TitleBlock.Created = next->CREATED;
    model.TitleBlock.Modified = next->MODIFIED;
    model.TitleBlock.Version = next->VERFULL;
    bool written = false;
    try {
        written = model.SaveModelToFile(m_list.GetFolder() + next->FILENAME);
    } catch (...) {
        before.ApplyTo(model);
        m_list.ListChanged = listChanged;
        throw;
    }
    if (!written) {
        before.ApplyTo(model);
        m_list.ListChanged = listChanged;
        return nullptr;
    }
    // The id is drawn only after the file is written, so a failed store uses none up.
    next->SetID(m_list.NextId());
    TVerze *added = next.release();
    m_list.Add(added);
    // The old version keeps its file; the model is the new one's now.
    v.ReleaseModel();
    // Lets OpenVersion check the old version out again. This must come before hook, so that the
    // model is never held by two versions at once.
    v.ModelHeld = false;
    v.Changed = false;
    hook(*added, model);
    m_windows.SetModelCaption(model, added->GetCaption());
    m_saveProject = true;
    m_lastAdded = added;
    if (OnTreeChanged)
        OnTreeChanged();
    return added;
}

bool TVersionManager::SaveVersion(TVerze &v)
{
    if (v.Changed && v.HeldModel) {
        m_list.SetModified(true);
        int choice = m_options.SaveType == 0 ? scCurrent : scNewRevision;
        if (m_options.AskSaveType)
            choice = m_windows.AskStoreChoice(v, PlanStoreQuestion(m_list, v, m_options.SaveType));
        // Taken before the store, since storeAsNew makes v let go of its model.
        TModel &model = *v.HeldModel;
        try {
            switch (choice) {
            case scCurrent:
                // Never into a revision another one derives from.
                if (!m_list.IsLeaf(v.ID()) || !storeInto(v, model))
                    return false;
                v.Changed = false;
                break;
            case scNewRevision:
            case scNewVersion:
                // No reset of Changed is needed in this case: storeAsNew clears it on the old
                // version, and hook on the new one.
                if (!storeAsNew(v, model, choice == scNewVersion))
                    return false;
                break;
            case scDontStore:
                v.Changed = false;
                break;
            default:
                // Dismissed: the version stays open with its edits.
                return false;
            }
        } catch (const EBrindleError &e) {
            showError(e);
            return false;
        }
    }
    // Reached for an unchanged version too, so a project write still pending from an earlier store
    // is made up here. When it fails, the model itself is already stored and v.Changed is false,
    // so another try goes straight to the project file.
    if (m_saveProject && !SaveProject())
        return false;
    notify(v);
    return true;
}

bool TVersionManager::CheckInVersion(TVerze &v)
{
    // Remembered now, because after a store as a new version v no longer holds it.
    TModel *model = v.HeldModel;
    if (!SaveVersion(v))
        return false;
    // The version that holds the model now (a store as a new revision or
    // version moved it there) lets its window go without a second store.
    TVerze *holder = VersionOfModel(model);
    // While this is set, VersionWindowCloseQuery agrees at once and versionModelDestroyed stores
    // nothing.
    m_checkingIn = true;
    if (model)
        m_windows.CloseModelWindow(*model);
    m_checkingIn = false;
    // The holder is null when no model was open, and v itself after a store in place; after a
    // store as new it is the added version.
    for (TVerze *x : {&v, holder}) {
        if (!x)
            continue;
        x->ReleaseModel();
        x->ModelHeld = false;
        x->Changed = false;
        notify(*x);
    }
    return true;
}

bool TVersionManager::VersionWindowCloseQuery(TVerze &v)
{
    if (m_checkingIn)
        return true;
    return SaveVersion(v);
}

bool TVersionManager::CloseQuery()
{
    if (!m_closeConfirmed && (m_list.AnyVersionChanged() || m_list.ListChanged || m_list.Edited)) {
        const IUserPrompt::Answer answer =
            userPrompt().ask(QStringLiteral("Uzavřít správce verzí ?\r") + m_list.ProjectPath, IUserPrompt::YesNoCancel,
                             IUserPrompt::Information);
        // No and Cancel both keep the manager open.
        if (answer != IUserPrompt::Yes)
            return false;
        if (!SaveProject())
            return false;
        // If a check-in below is dismissed, the next attempt to close does not put this question
        // again.
        m_closeConfirmed = true;
    }
    // Every open version goes back, each asked as at a check-in; one whose
    // question is dismissed keeps its window and the manager open.
    const std::vector<TVerze *> versions(m_list.begin(), m_list.end());
    // Runs over a copy, since a check-in may add a version to the list. A version added that way
    // needs no turn of its own: CheckInVersion has already released it as the holder.
    for (TVerze *v : versions) {
        if (!m_list.FindById(v->ID()) || !v->ModelHeld)
            continue;
        if (!CheckInVersion(*v))
            return false;
    }
    m_list.SetVersionsChanged(false);
    return true;
}

void TVersionManager::ApplyDetails(TVerze &v, const QString &name, const QStringList &notes)
{
    // Unchanged details leave Edited alone, so merely applying them does not bring up the closing
    // question.
    if (v.Name() == name && v.DESCR == notes)
        return;
    v.SetName(name);
    v.DESCR = notes;
    m_list.SetModified(true);
    m_list.Edited = true;
    if (v.ModelHeld && v.HeldModel)
        m_windows.SetModelCaption(*v.HeldModel, v.GetCaption());
    notify(v);
}

bool TVersionManager::SaveProject()
{
    if (m_list.ProjectPath.isEmpty()) {
        const QString file = m_windows.AskProjectFileName();
        if (file.isEmpty())
            return false;
        // The chosen path is kept even if the write then fails, so the next save does not ask for
        // it again.
        m_list.ProjectPath = file;
    }
    try {
        m_list.SaveIfChanged();
    } catch (const EBrindleError &e) {
        showError(e);
        return false;
    }
    m_windows.AddRecentFile(m_list.ProjectPath);
    return true;
}
