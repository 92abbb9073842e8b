/*
 * Answers what documents, diagrams and scripts ask of the application, mostly out of one TGlobal.
 * Simple getters read the setting at the moment of the call, so a change shows at the next call
 * without any notification. Document settings are instead copied as a block into a buffer that is
 * refilled on each request. The clipboard and gallery are handed out as references to the
 * settings' own objects, and window actions go through callbacks that may be unset.
 */
#include "designbinding.h"

#include "diagram/export/export_graph.h"
#include "diagram/ui/graphcontext2.h"

#include "colorchoice.h"
#include "gallerywindow.h"
#include "targetdb.h"
#include "shell/glob.h"
#include "shell/history.h"

#include "document/DefinitionStore.h"

// Copies field by field, so a setting added to TDocumentSettings stays at its old value until it
// gets a line here. Some names differ on the two sides, for example DisplayRelationNames and
// DisplayRelationshipNames.
void FillDocumentSettings(const TGlobal &g, TDocumentSettings &v)
{
    TViewDefaults &view = v.View;
    view.Zoom = g.Zoom;
    view.DisplayLevel = g.DisplayLevel;
    view.DisplayGrid = g.DisplayGrid;
    view.SnapToGrid = g.SnapToGrid;
    view.GridSizeX = g.GridSizeX;
    view.GridSizeY = g.GridSizeY;
    view.Shadow = g.Shadow;
    view.FullRoleName = g.FullRoleName;
    view.AlignInColumns = g.AlignInColumns;
    view.PhysicalView = g.PhysicalView;
    view.DisplayIndexes = g.DisplayIndexes;
    view.DisplayRelationNames = g.DisplayRelationshipNames;
    view.SyntaxHighlighting = g.AttrSyntaxHighlighting;
    view.DisplayUserType = g.DisplayUserType;
    view.StraightRelationships = g.StraightRelationshipLines;
    view.DisplayPkIndicator = g.DefaultDisplayPkIndicator;
    view.DisplayFkIndicator = g.DefaultDisplayFkIndicator;
    view.Color = g.DefaultColor;
    v.ColorIndependentEntity = g.ColorIndependentEntity;
    v.ColorDependentEntity = g.ColorDependentEntity;
    v.ColorIdentifyingRelation = g.ColorIdentifyingRelation;
    v.ColorNonIdentifyingRelation = g.ColorNonIdentifyingRelation;
    v.SynchronAtr = g.SynchronAtr;
    v.DFDDefaultMinispec = g.DFDDefaultMinispec;
    v.ScriptFile = g.ScriptFile;
    v.RtfDir = g.RtfDir;
    v.HtmlFile = g.HtmlFile;
    v.Backup = g.Backup;
    v.LockFiles = g.LockFiles;
    v.XmlHeader = g.XmlHeader;
    // The extended settings may be absent; the size is then 0.
    v.MemoryStreamSize = g.Extended ? g.Extended->GetMemoryStreamSize() : 0;
    // An empty version leaves the value already in v, so a default set there survives.
    if (!g.ProgramVersion.isEmpty())
        v.ProgramVersion = g.ProgramVersion;
    v.EntityNameRule = g.EntityNameRule;
    v.RuleTableName = g.RuleTableName;
    v.RuleColName = g.RuleColName;
    v.RuleDictName = g.RuleDictName;
    v.RulePkConstraintName = g.RulePkConstraintName;
    v.ParentUpdate = g.ParentUpdate;
    v.ParentDelete = g.ParentDelete;
    v.ChildUpdate = g.ChildUpdate;
    v.ChildInsert = g.ChildInsert;
}

const TDocumentSettings &TShellDocumentSettings::DocumentSettings() const
{
    // Refilled on every call, and the same object is returned each time. A caller that keeps the
    // reference sees its values change at the next call, so copy it where a fixed state is needed.
    FillDocumentSettings(m_global, m_values);
    return m_values;
}

tlist_sady *TShellDocumentSettings::Definitions() const
{
    // The cast yields null both when no definitions are loaded and when they are of another class,
    // so callers must be ready for null. The list is borrowed from the store, not handed over.
    auto *store = dynamic_cast<TDefinitionStore *>(m_global.Definitions());
    return store ? &store->Definitions : nullptr;
}

TCustomList_Sady *TShellDocumentSettings::CustomDefinitions() const
{
    auto *store = dynamic_cast<TDefinitionStore *>(m_global.Definitions());
    return store ? &store->Overrides : nullptr;
}

qint32 TShellDesignHost::DefaultColor() const
{
    return m_global.DefaultColor;
}

QFont TShellDesignHost::DefaultModelFont() const
{
    QFont font(m_global.ModelFontName);
    // Qt rejects point sizes of 0 or less, so an unset size becomes 8, while a stored 12 stays 12.
    font.setPointSize(m_global.ModelFontSize > 0 ? m_global.ModelFontSize : 8);
    font.setBold(m_global.ModelFontBold);
    font.setItalic(m_global.ModelFontItalic);
    return font;
}

bool TShellDesignHost::ExpertsOnly() const
{
    return m_global.ExpertsOnly;
}

bool TShellDesignHost::ScrollTracking() const
{
    return m_global.Tracking;
}

int TShellDesignHost::AutoScrollStep() const
{
    return m_global.DScroll;
}

bool TShellDesignHost::ShowHints() const
{
    return m_global.ShowHint;
}

bool TShellDesignHost::ReturnToPointer() const
{
    return m_global.DelphiStyle;
}

TSchranka &TShellDesignHost::Clipboard()
{
    // A reference and not a copy: hosts built on the same TGlobal share one clipboard, so what one
    // design puts in, another can take out.
    return m_global.Clipboard;
}

TGalerie &TShellDesignHost::Gallery()
{
    return m_global.Gallery;
}

bool TShellDesignHost::GalleryChanged()
{
    // The caller changes the gallery through the reference from Gallery() and then calls this to
    // save it; the result is that of the save.
    return m_global.SaveGallery();
}

bool TShellDesignHost::EditGalleryItem(QWidget *owner, TGalerPolozka &item)
{
    Tf_galer_polozka dialog(owner, item);
    return dialog.exec() == QDialog::Accepted;
}

void TShellDesignHost::ShowGallery(QWidget *)
{
    // Without a callback the request is silently dropped. The widget argument is not used.
    if (OnShowGallery)
        OnShowGallery();
}

void TShellDesignHost::RefreshGallery()
{
    if (OnRefreshGallery)
        OnRefreshGallery();
}

QColor TShellDesignHost::ChooseColor(QWidget *owner, const QColor &initial)
{
    return ChooseColorWithCustomColors(initial, owner);
}

bool TShellDesignHost::ConfirmDiscard() const
{
    return m_global.ConfirmDiscard;
}

QString TShellDesignHost::ModelFolder() const
{
    return m_global.ModelDir;
}

bool TShellDesignHost::ConfirmAutoLayout() const
{
    return m_global.ConfirmAutoLayout;
}

int TShellDesignHost::AutoLayoutSpacing() const
{
    // Without extended settings, a temporary default object supplies the spacing, so the default
    // value is kept in one place only.
    return m_global.Extended ? m_global.Extended->GridCellSize : TGlobalExtended().GridCellSize;
}

void TShellDesignHost::AddRecentFile(const QString &fileName)
{
    if (m_global.RecentFiles)
        m_global.RecentFiles->AddFile(fileName);
}

qint32 TShellDesignHost::SelectTargetDatabase(QWidget *owner)
{
    // The leading :: picks the free function; without it the name would find this method, which
    // would call itself.
    return ::SelectTargetDatabase(owner);
}

void TShellDesignHost::SetActiveModel(TModel *model)
{
    ::ActiveModel = model;
}

TModel *TShellDesignHost::ActiveModel() const
{
    // Reads the global that SetActiveModel writes, so all hosts share one active model. The :: is
    // needed because the method has the same name.
    return ::ActiveModel;
}

QString TShellScriptHost::GetScriptLanguageName(int id) const { return m_global.GetScriptLanguageName(id); }

QString TShellScriptHost::DefaultLanguage() const { return m_global.DefaultLanguage; }

bool TShellScriptHost::ExpertsOnly() const { return m_global.ExpertsOnly; }

std::unique_ptr<TBRAO> TShellScriptHost::CreateExportImage(TModel *model)
{
    // Both a missing callback and a model without a context end in null, so scripts must expect to
    // get no image.
    tgraphcontext2 *context = WindowContext ? WindowContext(model) : nullptr;
    if (!context)
        return nullptr;
    // The caller owns the image, but the image is given pointers to the context and its print
    // colour, so the context should stay alive while the image is in use.
    return std::make_unique<TExportGraph>(context, &context->DiagramColors().PrintColor);
}
