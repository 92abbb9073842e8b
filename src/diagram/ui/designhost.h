#pragma once
// What a diagram window needs of the application around it: a few user
// settings, the recent-files list, the target-database dialog, the active
// model reference, the save dialogs and the list of open models.
//
// The diagram editor sits below the shell, so it cannot call the shell's
// settings object or dialogs directly.  The shell installs its host at
// start-up; without one the defaults below apply (a fresh installation, no
// recent files, no target-database choice), which is what tests build on.

#include <QColor>
#include <QFont>
#include <QString>
#include <QtGlobal>

class QWidget;
class TGalerie;
class TGalerPolozka;
class TListModels;
class TModel;
class TSchranka;

class IDesignHost
{
public:
    virtual ~IDesignHost() = default;

    // ---- settings
    // "defaultcolor": background of a new model (0x00BBGGRR).
    virtual qint32 DefaultColor() const { return 0xFFFFFF; }
    // The settings' default model font.
    virtual QFont DefaultModelFont() const;
    // "ExpertsOnly": expert-only commands are shown.
    virtual bool ExpertsOnly() const { return false; }
    // "tracking": scroll bars move the view while dragged.
    virtual bool ScrollTracking() const { return true; }
    // "dScroll": the autoscroll step in pixels.
    virtual int AutoScrollStep() const { return 3; }
    // "ShowHint": the hint window over diagram objects.
    virtual bool ShowHints() const { return true; }
    // A placement tool returns to the pointer after one use.
    virtual bool ReturnToPointer() const { return true; }
    // A dialog closed with changes asks before it throws them away.
    virtual bool ConfirmDiscard() const { return true; }
    // "files": the folder the save dialog starts in.
    virtual QString ModelFolder() const { return {}; }
    // "ConfirmAutoLayout": the automatic layout asks before it moves
    // everything.
    virtual bool ConfirmAutoLayout() const { return true; }
    // "gridcellsize" of the read-only program settings: the spacing unit of
    // the automatic layout.
    virtual int AutoLayoutSpacing() const { return 50; }

    // ---- services
    // Puts the name at the top of the recent files.
    virtual void AddRecentFile(const QString &) {}
    // The target-database dialog: the chosen definition's ID, 0 cancelled.
    virtual qint32 SelectTargetDatabase(QWidget *) { return 0; }
    // A save dialog; an empty name when cancelled.  `filter` lists the
    // filters separated by ";;", `suffix` is added to a name without one.
    virtual QString AskSaveFileName(QWidget *owner, const QString &title, const QString &folder,
                                    const QString &filter, const QString &suffix);
    // An open dialog for one existing file, starting at `fileName`; an
    // empty name when cancelled.
    virtual QString AskOpenFileName(QWidget *owner, const QString &title, const QString &fileName,
                                    const QString &filter);
    // The one active-model reference of the program.
    virtual void SetActiveModel(TModel *model) { m_activeModel = model; }
    virtual TModel *ActiveModel() const { return m_activeModel; }
    // The program's one clipboard of model objects.
    virtual TSchranka &Clipboard();
    // The program's one gallery of model fragments.
    virtual TGalerie &Gallery();
    // The gallery changed: it is written at once.  False when it could not
    // be written (the user has been told; the file keeps its old content).
    virtual bool GalleryChanged() { return true; }
    // The gallery item dialog and the gallery window.  Without them the
    // diagram's "Přidat do galerie" is off.
    virtual bool HasGalleryWindow() const { return false; }
    // The item dialog on a new item: true when accepted.
    virtual bool EditGalleryItem(QWidget *, TGalerPolozka &) { return false; }
    // A colour dialog starting at `initial`; an invalid colour when
    // cancelled.  The program's host keeps the user's custom colours across
    // every colour dialog and run.
    virtual QColor ChooseColor(QWidget *owner, const QColor &initial);
    // Brings up the gallery window.
    virtual void ShowGallery(QWidget *) {}
    // The gallery window lists the gallery's items again.
    virtual void RefreshGallery() {}
    // The open models every new model joins (none: models join no list).
    virtual TListModels *OpenModels() { return nullptr; }

private:
    TModel *m_activeModel = nullptr;
};

// The drag format of a gallery item dropped on a diagram: the item's GUID
// as text.  Private to this program.
inline constexpr char GalleryItemMimeType[] = "application/x-brindle2-gallery-item";

// The host in force; never null.
IDesignHost &designHost();
// Installs a host (nullptr restores the default).  The caller keeps ownership.
void setDesignHost(IDesignHost *host);
