#pragma once
// The version manager without its window: a project's version list, the
// tree it shows, checking versions out into model windows and storing a
// changed model back (into its own revision, as a new revision, or as a
// new version), and closing.  The window (ui/versionmanager.h) shows the
// tree and the details and asks its questions through IVersionWindows;
// tests drive this class with a double of it.
//
// Storing writes first and records after: a new version joins the list
// only once its model file is written, and a store that fails or is
// dismissed leaves the version's model window open with its edits.

#include "document/versionlist.h"

#include <QString>
#include <functional>
#include <vector>

class TModel;

// How the store question is put (the dialog "Tf_VerConfirm").
struct TStoreQuestion
{
    bool CurrentEnabled = true;  // "Uložit do stávající revize": only for a leaf
    int Preselected = 1;         // the choice checked when the dialog opens
    QString NextMajor;           // "%d.0" of the next main number
};

// The store choices: 0 new revision, 1 into this revision, 2 new version,
// 3 do not store, 4 cancelled.
enum TStoreChoice { scNewRevision = 0, scCurrent = 1, scNewVersion = 2, scDontStore = 3, scCancel = 4 };

// The question for the version: into its own revision only while no other
// version derives from it; for such a leaf a new revision is proposed when
// the setting "VCSSAVETYPE" asks for one, else its own revision.
TStoreQuestion PlanStoreQuestion(const TListVerze &list, const TVerze &version, int vcsSaveType);

// What the version manager asks of the windows around it.
class IVersionWindows
{
public:
    virtual ~IVersionWindows() = default;
    // Opens the model file in a new model window of the version manager;
    // its model, or nullptr when it could not be read (the user was told).
    virtual TModel *OpenVersionModel(const QString &fileName) = 0;
    // Closes the model's window without the save question.
    virtual void CloseModelWindow(TModel &model) = 0;
    virtual void SetModelCaption(TModel &model, const QString &caption) = 0;
    virtual void ActivateModelWindow(TModel &) {}
    // The store question; a choice of TStoreChoice.
    virtual int AskStoreChoice(const TVerze &version, const TStoreQuestion &question) = 0;
    // A file for a project that has none yet; empty when cancelled.
    virtual QString AskProjectFileName() = 0;
    virtual void AddRecentFile(const QString &) {}
};

struct TVersionTreeNode
{
    TVerze *Version = nullptr;
    std::vector<TVersionTreeNode> Children;
};

// The sort modes of the tree.
enum TVersionSort { vsAscending = 0, vsDescending = 1, vsByVersion = 2 };

class TVersionManager
{
public:
    struct TOptions
    {
        bool LockFiles = false;  // "LockFiles"
        int SaveType = 0;        // "VCSSAVETYPE"
        bool AskSaveType = true; // "VCSAskSaveType"
    };

    TVersionManager(IVersionWindows &windows, TOptions options);
    ~TVersionManager();
    TVersionManager(const TVersionManager &) = delete;
    TVersionManager &operator=(const TVersionManager &) = delete;

    TListVerze &List() { return m_list; }
    const TListVerze &List() const { return m_list; }

    int SortMode = vsAscending;
    bool NewVersionsInNewBranch = true;
    // The tree of the sort mode.
    std::vector<TVersionTreeNode> BuildTree() const;
    // Whether the version starts a main number (its node's icon).
    static bool StartsMainNumber(const TVerze &version);

    // Reads a project; raises what the list raises (the window then
    // closes and shows it).
    void LoadProject(const QString &fileName);
    // A new project whose first version is a copy of the model (which
    // keeps its file, its name and its changed flag); startNumber 1 for
    // "1.0", 0 for "0.0".  The copy opens as the first version.
    TVerze *InitProjectFromModel(const QString &projectFile, TModel &source, int startNumber);

    // Check-out: the version's model in a window.  "Jiz aktivni formular"
    // for an open version.
    bool OpenVersion(TVerze &version);
    // Asks how to store a changed version (unless the settings say) and
    // stores it; then saves the project when it must.  False when the
    // question was dismissed or the store failed: the version stays open
    // and changed.
    bool SaveVersion(TVerze &version);
    // Check-in: SaveVersion, then the version's model window closes.
    bool CheckInVersion(TVerze &version);
    // The user closes a version's model window: its edits are stored
    // first; false keeps the window open.
    bool VersionWindowCloseQuery(TVerze &version);
    // The manager closes: the question when anything changed, then every
    // open version is checked in.  False keeps the manager open (the
    // versions already checked in are closed).
    bool CloseQuery();

    // The name and notes of the details page into the version; the
    // project is marked edited when they differ.
    void ApplyDetails(TVerze &version, const QString &name, const QStringList &notes);
    // Writes the project file when something changed (a project without a
    // file asks for one) and adds it to the recent files.  False when it
    // could not be written (the user was told) or no file was given.
    bool SaveProject();

    // The version whose model is the given one, or nullptr.
    TVerze *VersionOfModel(const TModel *model) const;
    // The version a store added last (shown selected by the window).
    TVerze *LastAdded() const { return m_lastAdded; }

    // The window's refresh: a version's look changed (open, changed, its
    // caption), or the tree must be built again.
    std::function<void(TVerze &)> OnVersionChanged;
    std::function<void()> OnTreeChanged;

private:
    void hook(TVerze &version, TModel &model);
    void versionModelChanged(TVerze &version);
    void versionModelDestroyed(TVerze &version);
    void notify(TVerze &version);
    bool storeInto(TVerze &version, TModel &model);
    TVerze *storeAsNew(TVerze &version, TModel &model, bool newMajor);

    IVersionWindows &m_windows;
    TOptions m_options;
    TListVerze m_list;
    TVerze *m_lastAdded = nullptr;
    bool m_checkingIn = false;
    bool m_closeConfirmed = false;
    bool m_saveProject = false;
};
