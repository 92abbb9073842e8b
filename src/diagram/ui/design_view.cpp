// Building the diagram from the model, switching submodel, diagram kind
// and process level, zoom, scrolling, fonts and colour.

#include "design.h"

#include "design_fonts.h"
#include "designhost.h"
#include "hintwindow.h"
#include "MoveBR2.h"
#include "toolcursors.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_texts.h"
#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

namespace {

QColor fromColorRef(qint32 c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Tools of each diagram kind, by the caption of their toolbar buttons.
bool isErTool(int tool)
{
    return (tool >= dtEntity && tool <= dtNote) || tool == dtSelfRelation;
}

bool isDfdTool(int tool)
{
    return tool >= dtDataStore && tool <= dtDataFlow;
}

} // namespace

void tf_design::LoadFromModel()
{
    // The steps below switch submodel and mode several times, each of which
    // rebuilds the diagram; only the last build is kept, so the earlier ones
    // take the view settings but build no shapes.
    m_shapesDeferred = true;
    struct TBuildAtTheEnd
    {
        bool &deferred;
        ~TBuildAtTheEnd() { deferred = false; }  // also when a step throws
    } buildAtTheEnd{m_shapesDeferred};
    m_model->EnsureMainSubmodel();
    ShowSubmodel(m_model->GetCurrentSubmodel(), false);
    m_treeWidth = m_model->TreePanelWidth > 0 ? m_model->TreePanelWidth : 158;
    ShowSubmodelById(m_model->IDSUBMOD, false);
    // Laid out even when the flag did not change.
    m_treeVisible = !m_model->TreePanelVisible;
    SetTreeVisible(m_model->TreePanelVisible);
    if (m_currentSubmodel) {
        SetZoomState(m_currentSubmodel->Zoom);
        SetShadowsState(m_currentSubmodel->Shadow);
        SetDisplayDepthState(m_currentSubmodel->DisplayLevel);
        SetFullRoleNamesState(m_currentSubmodel->FullRoleName);
        SetPhysicalViewState(m_currentSubmodel->PhysicalView);
    }
    UpdateCaption();
    if (m_currentSubmodel)
        SetDiagramFont(ToQFont(m_currentSubmodel->Font));
    // Forces the switch to the ER view and its rebuild, the one build of
    // shapes (with their rows and sizes) that the window keeps.
    m_shapesDeferred = false;
    m_diagramMode = 1;
    SetDiagramMode(0);
    // Loading changed nothing that is saved.
    m_context->SetModified(false);
    m_model->SetModified(false);
}

void tf_design::SetTreeVisible(bool on)
{
    if (on == m_treeVisible)
        return;
    m_treeVisible = on;
    // The flag is saved with the model; loading clears the mark afterwards.
    TModelEdit edit(*m_model);
    edit.Set(m_model->TreePanelVisible, on);
    edit.Commit();
    if (on)
        RebuildTree();
    m_panel2->setVisible(on);
    CheckViewItems();
    if (on)
        m_panel1->setSizes({m_treeWidth, qMax(100, width() - m_treeWidth)});
}

void tf_design::RebuildDiagram()
{
    if (auto *s = dynamic_cast<TSubmodel *>(m_model->Submodels.FindById(m_model->IDSUBMOD)))
        m_currentSubmodel = s;
    // Only the shapes read the links; a build that makes none leaves them
    // to the build that does.
    if (!m_shapesDeferred)
        m_model->RebuildEntityLinks();
    // The shapes are about to be freed: the hint forgets its shape.
    m_hint->UpdateHint(nullptr, {}, {});
    if (m_diagramMode == 0 && m_currentSubmodel) {
        const TSubmodel &s = *m_currentSubmodel;
        SetShadowsState(s.Shadow);
        SetAlignColumnsState(s.AlignInColumns);
        SetShowDomainsState(s.DisplayUserType);
        SetPhysicalViewState(s.PhysicalView);
        SetFullRoleNamesState(s.FullRoleName);
        SetStraightLinesState(s.StraightRelationships);
        SetShowRelationNamesState(s.DisplayRelationNames);
        SetShowIndexesState(s.DisplayIndexes);
        SetColoredAttributesState(s.SyntaxHighlighting);
        const QFont font = ToQFont(s.Font);
        m_context->SetFont(font);
        m_panel->setFont(font);
        SetDisplayDepthState(s.DisplayLevel);
        SetZoomState(s.Zoom);
    } else if (m_diagramMode == 1) {
        const QFont font = ToQFont(m_model->DfdFont);
        m_context->SetFont(font);
        m_panel->setFont(font);
        SetZoomState(m_model->DfdZoom);
    }
    m_context->SetDiagramMode(m_diagramMode);
    m_context->SetDfdLevel(m_dfdLevel);
    // Colour, font and grid first: none of them touches a shape, and the
    // shapes then take their rows and sizes once, with the final font.
    if (m_diagramMode == 1) {
        SetBackgroundColor(m_model->DfdColor);
    } else if (m_currentSubmodel) {
        SetBackgroundColor(m_currentSubmodel->Color);
        SetSubmodelFont(ToQFont(m_currentSubmodel->Font));
        ApplySubmodelGrid(*m_currentSubmodel);
    }
    if (m_shapesDeferred) {
        m_context->ClearAll();
        m_context->RecalcSizes();
    } else {
        m_context->LoadDiagram(); // rows, sizes and a full repaint
    }
    InvalidateCanvas();
}

void tf_design::RefreshDiagram()
{
    m_context->RefreshEntityRows();
    m_context->RecalcSizes();
    InvalidateCanvas();
    m_context->SetRoutesDirty();
}

void tf_design::ApplyViewOption(TViewOption option, qint32 value)
{
    Q_UNUSED(value);
    if (m_diagramMode != 0 || !m_currentSubmodel)
        return;
    if (option == TViewOption::Zoom) {
        // Taken as the window's zoom; a value outside 10..140 is brought
        // into range in the submodel too.
        SetZoomState(m_currentSubmodel->Zoom);
        RefreshDiagram();
    } else {
        // Every option is read from the submodel when the diagram is built.
        RebuildDiagram();
        RefreshDiagram();
    }
    FireViewChanged();
}

void tf_design::ApplyPageMetrics()
{
    m_context->LoadPageMetrics();
    m_context->SetCanvasSize(20 * m_context->PageWidth(), 20 * m_context->PageHeight());
    ResizePanel();
    RefreshDiagram();
}

void tf_design::InvalidateCanvas()
{
    // Whatever changed may have changed what the shapes paint (texts,
    // options) without telling the shapes.
    m_context->ForgetPaintIndex();
    m_panel->update();
}

void tf_design::RepaintCanvasAfterGesture()
{
    // A press or release changes shapes only through the shapes, which
    // report what they changed.
    m_panel->update();
}

// ---- submodel, mode and level -------------------------------------------------

void tf_design::ShowSubmodel(TSubmodel *submodel, bool refreshTree)
{
    if (!submodel)
        return;
    if (m_currentSubmodel)
        m_scrollPositions.insert(m_currentSubmodel->ID(),
                                 QPoint(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value()));
    const bool wasSuspended = m_paintSuspended;
    m_paintSuspended = true;
    m_currentSubmodel = submodel;
    m_model->IDSUBMOD = submodel->ID();
    m_paintSuspended = wasSuspended;
    m_context->Updates().Clear();
    RebuildDiagram();
    if (refreshTree)
        UpdateTree(tuSubmodelShown, nullptr);
    const QPoint scroll = m_scrollPositions.value(submodel->ID());
    m_scroll->horizontalScrollBar()->setValue(scroll.x());
    m_scroll->verticalScrollBar()->setValue(scroll.y());
    FireViewChanged();
}

void tf_design::ShowSubmodelById(qint32 id, bool refreshTree)
{
    if (auto *submodel = dynamic_cast<TSubmodel *>(m_model->Submodels.FindById(id)))
        ShowSubmodel(submodel, refreshTree);
}

void tf_design::SetDiagramMode(int mode)
{
    if (mode != m_diagramMode) {
        m_diagramMode = mode;
        SetTool(dtPointer);
        RebuildDiagram();
    }
    FireViewChanged();
}

void tf_design::SwitchDiagramMode(int mode)
{
    SetDiagramMode(mode);
}

void tf_design::SetDfdLevel(qint32 processId)
{
    if (processId == m_dfdLevel)
        return;
    m_dfdLevel = processId;
    RebuildDiagram();
    FireViewChanged();
}

// ---- tools --------------------------------------------------------------------

bool tf_design::IsToolEnabled(int tool) const
{
    if (isErTool(tool))
        return m_diagramMode == 0;
    if (isDfdTool(tool))
        return m_diagramMode == 1;
    return true;
}

void tf_design::SetTool(int tool)
{
    if (!IsToolEnabled(tool))
        tool = dtPointer;
    // Selecting the current tool again changes nothing the main window shows.
    if (m_context && tool == m_tool && m_context->Tool() == tool)
        return;
    m_tool = tool;
    if (m_context)
        m_context->SetTool(tool);
    if (m_panel)
        ShowToolCursor();
    CheckToolItems();
    FireViewChanged();
}

void tf_design::ShowToolCursor()
{
    const int number = ToolCursorNumber(m_tool);
    if (number >= 0)
        m_panel->setCursor(DrawingCursor(number));
}

void tf_design::SelectTool(int tool, bool sticky)
{
    m_stickyTool = sticky;
    SetTool(tool);
}

void tf_design::ToolUsed()
{
    if (m_tool == dtPointer)
        return;
    if (!m_stickyTool && designHost().ReturnToPointer())
        SetTool(dtPointer);
}

// ---- view state setters ---------------------------------------------------------

void tf_design::SetDisplayDepthState(int depth)
{
    m_displayDepth = qBound(0, depth, 3);
    m_context->View().DisplayDepth = m_displayDepth;
    if (m_currentSubmodel && m_diagramMode == 0)
        m_currentSubmodel->DisplayLevel = m_displayDepth;
    CheckViewItems();
}

void tf_design::SetShadowsState(bool on) { SetViewToggleState(vtShadows, on); }
void tf_design::SetPhysicalViewState(bool on) { SetViewToggleState(vtPhysicalView, on); }
void tf_design::SetFullRoleNamesState(bool on) { SetViewToggleState(vtFullRoleNames, on); }

// ---- zoom and scrolling -----------------------------------------------------------

void tf_design::ResizePanel()
{
    m_panel->resize(m_context->LogicalToDeviceX(m_context->CanvasWidth()),
                    m_context->LogicalToDeviceY(m_context->CanvasHeight()));
}

void tf_design::SetZoomState(int percent)
{
    percent = qBound(10, percent, 140);
    if (percent == m_zoom && m_context->Zoom() == percent)
        return;
    m_zoom = percent;
    if (m_diagramMode == 0 && m_currentSubmodel)
        m_currentSubmodel->Zoom = quint8(percent);
    else if (m_diagramMode == 1)
        m_model->DfdZoom = quint8(percent);
    m_context->SetZoom(percent);
    ResizePanel();
}

void tf_design::SetZoom(int percent)
{
    percent = qBound(10, percent, 140);
    if (percent == m_zoom)
        return;
    // The zoom is saved with the submodel (the data-flow diagram's with the
    // model), so a new one is a change.
    auto stored = [this] {
        return m_diagramMode == 0 && m_currentSubmodel ? int(m_currentSubmodel->Zoom)
               : m_diagramMode == 1                   ? int(m_model->DfdZoom)
                                                      : -1;
    };
    TModelEdit edit(*m_model);
    const int before = stored();
    SetZoomState(percent);
    if (stored() != before)
        edit.Touch();
    RefreshDiagram();
    edit.Commit();
}

void tf_design::ZoomOut()
{
    SetZoom(qMax(10, m_zoom - 10));
    FireViewChanged();
}

void tf_design::ZoomIn()
{
    SetZoom(qMin(140, m_zoom + 10));
    FireViewChanged();
}

void tf_design::ScrollUp(int n)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(qMax(bar->value() - n, 0));
}

void tf_design::ScrollDown(int n)
{
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(qMax(bar->value() + n, 0));
}

void tf_design::ScrollLeft(int n)
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    bar->setValue(qMax(bar->value() - n, 0));
}

void tf_design::ScrollRight(int n)
{
    QScrollBar *bar = m_scroll->horizontalScrollBar();
    bar->setValue(qMax(bar->value() + n, 0));
}

void tf_design::SetScrollTracking(bool on)
{
    if (on == m_scrollTracking)
        return;
    m_scrollTracking = on;
    m_scroll->horizontalScrollBar()->setTracking(on);
    m_scroll->verticalScrollBar()->setTracking(on);
}

QRect tf_design::GetVisibleRect() const
{
    const int h = m_scroll->horizontalScrollBar()->value();
    const int v = m_scroll->verticalScrollBar()->value();
    const QSize client = m_scroll->viewport()->size();
    return QRect(QPoint(h, v), QPoint(h + client.width(), v + client.height()));
}

// ---- fonts and colour ------------------------------------------------------------

void tf_design::SetBackgroundColor(qint32 color)
{
    if (m_diagramMode == 0 && m_currentSubmodel)
        m_currentSubmodel->Color = color;
    else if (m_diagramMode == 1)
        m_model->DfdColor = color;
    const QColor c = fromColorRef(color);
    m_context->SetBackgroundColor(c);
    if (c != m_backgroundColor) {
        m_backgroundColor = c;
        m_panel->SetColor(c);
    }
}

void tf_design::ApplyFont(const QFont &font, int mode)
{
    // The font commands start from the font shown.
    m_diagramFont = font;
    m_panel->setFont(font);
    if (mode == 0) {
        if (m_currentSubmodel) {
            m_currentSubmodel->Font = ToModelFont(font, m_currentSubmodel->Font);
            if (m_currentSubmodel->ID() == 0)
                m_model->FONT = m_currentSubmodel->Font;
        }
    } else {
        m_model->DfdFont = ToModelFont(font, m_model->DfdFont);
    }
    m_context->SetFont(font);
    m_context->RecalcSizes();
}

void tf_design::SetDiagramFont(const QFont &font)
{
    ApplyFont(font, m_diagramMode);
}

void tf_design::SetSubmodelFont(const QFont &font)
{
    m_context->SetFont(font);
    if (m_currentSubmodel)
        m_currentSubmodel->Font = ToModelFont(font, m_currentSubmodel->Font);
    m_diagramFont = font;
    m_panel->setFont(font);
}

void tf_design::ApplySubmodelGrid(const TSubmodel &submodel)
{
    m_context->SetGridSize(submodel.GridSizeX, submodel.GridSizeY);
    m_context->SetSnapToGrid(submodel.SnapToGrid);
    m_context->SetDisplayGrid(submodel.DisplayGrid);
    m_context->LoadPageMetrics();
    m_context->View().ColoredAttributes = submodel.SyntaxHighlighting;
}

void tf_design::ChangeDiagramFont(const QFont &font)
{
    TModelEdit edit(*m_model);
    const TFont before = m_diagramMode == 0 && m_currentSubmodel ? m_currentSubmodel->Font : m_model->DfdFont;
    SetDiagramFont(font);
    const TFont after = m_diagramMode == 0 && m_currentSubmodel ? m_currentSubmodel->Font : m_model->DfdFont;
    RefreshDiagram();
    if (!(after == before))
        edit.Touch();
    edit.Commit();
    FireViewChanged();
}

void tf_design::ChangeBackgroundColor(const QColor &color)
{
    const qint32 value = color.red() | (color.green() << 8) | (color.blue() << 16);
    TModelEdit edit(*m_model);
    const qint32 before = m_diagramMode == 0 && m_currentSubmodel ? m_currentSubmodel->Color : m_model->DfdColor;
    SetBackgroundColor(value);
    InvalidateCanvas();
    if (value != before)
        edit.Touch();
    edit.Commit();
    FireViewChanged();
}
