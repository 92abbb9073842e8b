#pragma once
// What the shell lends the model document and the diagram windows: the
// settings object's values as the document reads them, the definitions of
// the run, and the diagram windows' host (recent files, target-database
// dialog, active model, open models).  The main window installs both for
// its lifetime.

#include "diagram/ui/designhost.h"
#include "document/docsettings.h"
#include "document/modelparts.h"
#include "scripting/ScriptHost.h"

#include <functional>

class tgraphcontext2;

class TGlobal;

// The document's view of TGlobal, refreshed from it on every read (the
// settings dialog changes TGlobal's fields directly).
class TShellDocumentSettings : public IDocumentSettings
{
public:
    explicit TShellDocumentSettings(TGlobal &global) : m_global(global) {}
    const TDocumentSettings &DocumentSettings() const override;
    tlist_sady *Definitions() const override;
    TCustomList_Sady *CustomDefinitions() const override;

private:
    TGlobal &m_global;
    mutable TDocumentSettings m_values;
};

class TShellDesignHost : public IDesignHost
{
public:
    explicit TShellDesignHost(TGlobal &global) : m_global(global) {}

    qint32 DefaultColor() const override;
    QFont DefaultModelFont() const override;
    bool ExpertsOnly() const override;
    bool ScrollTracking() const override;
    int AutoScrollStep() const override;
    bool ShowHints() const override;
    bool ReturnToPointer() const override;
    bool ConfirmDiscard() const override;
    QString ModelFolder() const override;
    bool ConfirmAutoLayout() const override;
    int AutoLayoutSpacing() const override;
    void AddRecentFile(const QString &fileName) override;
    qint32 SelectTargetDatabase(QWidget *owner) override;
    void SetActiveModel(TModel *model) override;
    TModel *ActiveModel() const override;
    TListModels *OpenModels() override { return &m_openModels; }
    TSchranka &Clipboard() override;
    TGalerie &Gallery() override;
    bool GalleryChanged() override;
    QColor ChooseColor(QWidget *owner, const QColor &initial) override;
    // The gallery's windows, while the main window says where they are.
    bool HasGalleryWindow() const override { return bool(OnShowGallery); }
    bool EditGalleryItem(QWidget *owner, TGalerPolozka &item) override;
    void ShowGallery(QWidget *) override;
    void RefreshGallery() override;
    std::function<void()> OnShowGallery;
    std::function<void()> OnRefreshGallery;

private:
    TGlobal &m_global;
    TListModels m_openModels;
};

// Fills the document's values from the settings object.
void FillDocumentSettings(const TGlobal &global, TDocumentSettings &values);

// The script host reads the languages and the default template language
// from the settings; menus and interface storage stay the built-in ones.
class TShellScriptHost : public TDefaultScriptHost
{
public:
    explicit TShellScriptHost(TGlobal &global) : m_global(global) {}
    QString GetScriptLanguageName(int id) const override;
    QString DefaultLanguage() const override;
    bool ExpertsOnly() const override;
    // Bound to the drawing context of the model's window, found through
    // WindowContext; none when the model has no window.
    std::unique_ptr<TBRAO> CreateExportImage(TModel *model) override;

    // The drawing context of the model's window, or none (the main window
    // answers this).
    std::function<tgraphcontext2 *(TModel *)> WindowContext;

private:
    TGlobal &m_global;
};
