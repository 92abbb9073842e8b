#pragma once
// The version list of a project: numbered versions of one model.
//
// The project file (".dp2") holds the list as XML; every version's model
// lives beside it in its own binary model file (".DV2"), named by eight
// random digits.  Versions form a tree through IDPARENT; the numbering
// tells the main line from the branches.  While its model is open in a
// window, a version holds that model and hears of its changes, saves and
// end through the model's events.
//
// The project file is written whole or not at all: a failed write leaves
// the old file, the list's changed flags and its lock as they were.  A
// file name read from the project names a file in the project's own
// folder, never a path elsewhere.

#include "model/datetime.h"
#include "model/lists_typed.h"
#include "model/struct.h"

#include <QStringList>
#include <functional>

class TModel;

class TVerze : public TBase2
{
public:
    explicit TVerze(IModelOwner *model = nullptr);
    ~TVerze() override;
    QString ClassName() const override { return QStringLiteral("TVerze"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }
    QString GetCaption() const override;

    qint32 IDPARENT = 0;  // 0 for the first version
    qint32 VERMINOR = 0;
    qint32 VERMAJOR = 0;
    qint32 NEWVERNUM = 0;  // not 0 only for a version that starts a main number
    qint32 LEVEL = 0;      // 0 on its parent's line, more on a branch
    QString VERFULL;
    QStringList DESCR;
    TDateTime CREATED = 0;
    TDateTime MODIFIED = 0;
    QString FILENAME;  // the model file, in the project's folder
    bool TREENODECOLLAPSED = false;

    // ---- run time: the model while it is open in a window
    TModel *HeldModel = nullptr;  // not owned
    bool ModelHeld = false;
    bool Changed = false;  // the held model changed since it was opened or stored

    std::function<void(TVerze &)> OnModelChange;
    std::function<void(TVerze &)> OnModelSave;
    std::function<void(TVerze &)> OnModelDestroy;

    // "%d.0" of NEWVERNUM when it is not 0, else "%d.%d" of VERMAJOR and VERMINOR.
    QString VersionText() const;
    // Holds the model and hears its change, save and end.
    void HoldModel(TModel *model);
    // Stops hearing the held model (its events are cleared); keeps nothing.
    void ReleaseModel();
    // Closes the held model's window without the save question.
    void CloseDesign();
    // Saves the held model to the file; false when it was not written.
    bool SaveModel(const QString &fileName);

    void ModelChanged();
    void ModelSaved();
    void ModelDestroyed();
};

class TListVerze : public TTypedList<TVerze>
{
public:
    // lockFiles: the settings' "LockFiles" switch, taken once.
    explicit TListVerze(bool lockFiles);
    ~TListVerze() override;
    QString ClassName() const override { return QStringLiteral("TListVerze"); }
    TBase *NewItem(IModelOwner *model) const override;
    QString GetXmlTag() const override { return QStringLiteral("VERLIST"); }

    bool LockFiles = false;
    bool Locked() const { return m_lockHandle >= 0; }
    bool ListChanged = false;
    bool Edited = false;  // a version's name or notes were edited
    QString ProjectPath;

    // Reads the project: the versions in place of those held, the ID
    // counter at the largest ID, then the lock.  A file that cannot be read,
    // is not a project or names a version file outside its folder raises
    // EFileError and leaves the list as it was.
    void LoadFromFile(const QString &fileName);
    // Writes the project whole.  A failed write raises EFileError and keeps
    // the old file, the changed flags and the lock.
    void SaveToFile(const QString &fileName);
    // SaveToFile to the project path when a version or the list changed.
    void SaveIfChanged();
    // The lock on the project file while LockFiles is on; "Nelze uzamknout
    // soubor" when another holder has it.
    void SetLock(bool on);
    // True when another holder has the file locked.
    static bool IsLockedElsewhere(const QString &fileName);

    // A name for a new version's file: eight digits and ".DV2", none that
    // the project folder holds.  Without the folder.
    QString NewVersionFileName() const;
    // Where the random numbers come from; the system's generator unless a
    // test sets its own.  Each call gives a number below 10000000.
    std::function<quint32()> Random;
    // The project's folder, ending with "/".
    QString GetFolder() const;

    // Numbers the version (which need not be in the list yet): a first
    // version takes the start number; a new major version the next main
    // number; a version on its parent's line the parent's minor + 1; a branch
    // the next branch number among its siblings.
    void NumberVersion(TVerze &version, bool newMajor, qint32 startNumber);
    // The full number shown to the user (what VERFULL holds).
    QString FullNumber(const TVerze &version) const;
    // True when no version derives from the one of the ID.
    bool IsLeaf(qint32 id) const;
    // 0 when a is an ancestor of b, 1 when b is an ancestor of a, 2 otherwise.
    int CompareAncestry(const TVerze &a, const TVerze &b) const;
    qint32 GetMaxNewVersionNumber() const;
    QString GetItemCaption(const TVerze &version) const { return version.GetCaption(); }
    void SetModified(bool on) { ListChanged = on; }
    bool AnyVersionChanged() const;
    void SetVersionsChanged(bool on);
    // The parent of the version, or nullptr.
    TVerze *Parent(const TVerze &version) const;

private:
    void releaseLock();
    void takeLock(const QString &fileName);
    int m_lockHandle = -1;
};
