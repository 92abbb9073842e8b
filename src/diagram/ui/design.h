#pragma once
// tf_design: the window in which one model is shown and edited, an MDI
// child of the main window, one per open model.  It owns its model and the
// model-bound drawing context, which paints on a panel inside a scroll
// area, and shows the model either as the ER diagram of one submodel or as
// the data-flow diagram of one process level.
//
// The class is split by concern:
//   design.cpp         creation, binding to the model, the unit functions
//   design_view.cpp    rebuilding, submodel, mode and level, zoom, scrolling,
//                      fonts and colour
//   design_save.cpp    Save, Save As, Export, the close question, the proxy
//   design_canvas.cpp  mouse and keyboard on the canvas, placement tools,
//                      autoscroll, context menus, hints, drag cursors

#include "diagram/ui/graphcontext2.h"
#include "document/modelparts.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QHash>
#include <QMultiHash>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>

class IDiagramSource;
class IDiagramView;
class TCoalescingView;
class QLabel;
class QFontDialog;
class QMenu;
class QMouseEvent;
class QPagedPaintDevice;
class QPainter;
class QSettings;
class Tf_ExportGraph;
class Tf_tisk;
class QPrinter;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TDataFlow;
class TDataStore;
class TEntity;
class TFreetext;
class TGrBase;
class TGREntity;
class TModel;
class TMvpanel2;
class TProcess;
class TSchranka;
class TRazitko_item;
class TSubmodel;
class TTerminator;
class TMyHintWindow;
class tf_design;
class tgraphcontext2;
struct TFont;

// The model's handle on its window.  Every operation does nothing once the
// window is gone.
class TProxyDesign2 : public TProxyDesign
{
public:
    explicit TProxyDesign2(tf_design *window = nullptr);
    QString ClassName() const override { return QStringLiteral("TProxyDesign2"); }
    bool Save() override;
    void Close() override;
    void Redraw() override;
    bool HasWindow() const override;
    void ApplyViewOption(TViewOption option, qint32 value) override;
    bool ShowSubmodel(qint32 id) override;
    bool ShowProcessLevel(qint32 processId) override;
    bool ShownProcessLevel(qint32 &processId) const override;
    bool RefreshDiagram() override;

    void SetWindow(tf_design *window);
    tf_design *Window() const;

private:
    QPointer<tf_design> m_window;
};

class tf_design : public QMdiSubWindow, public IDesignWindow
{
    Q_OBJECT
public:

    // Takes the model; the window owns it from here on.  Use the unit
    // functions below rather than this constructor.
    tf_design(QWidget *owner, std::unique_ptr<TModel> model);
    ~tf_design() override;

    TModel *Model() const { return m_model.get(); }
    tgraphcontext2 *Context() const { return m_context.get(); }
    TMvpanel2 *Panel() const { return m_panel; }
    QScrollArea *ScrollBox() const { return m_scroll; }
    TSubmodel *CurrentSubmodel() const { return m_currentSubmodel; }

    // ---- building from the model
    void LoadFromModel();
    void RebuildDiagram() override;
    void RefreshDiagram();
    void InvalidateCanvas() override;
    // The repaint of the visible canvas after a press or release.
    void RepaintCanvasAfterGesture();
    // A script changed a view option of the submodel shown (the submodel
    // holds the new value already): the diagram follows at once.
    void ApplyViewOption(TViewOption option, qint32 value);
    // The page size of the settings changed: the canvas (twenty pages each
    // way), the page boundaries and their labels follow.
    void ApplyPageMetrics();

    // ---- submodel, mode, level
    void ShowSubmodel(TSubmodel *submodel, bool refreshTree);
    void ShowSubmodelById(qint32 id, bool refreshTree);
    int DiagramMode() const { return m_diagramMode; }
    void SetDiagramMode(int mode);
    void SwitchDiagramMode(int mode);
    qint32 DfdLevel() const { return m_dfdLevel; }
    void SetDfdLevel(qint32 processId);

    // ---- tools
    int Tool() const { return m_tool; }
    bool StickyTool() const { return m_stickyTool; }
    void SetTool(int tool);
    // A toolbar button: sticky with a shift-click.
    void SelectTool(int tool, bool sticky);
    // After a placement: back to the pointer unless the tool is sticky (or
    // the return-to-pointer setting is off).
    void ToolUsed() override;
    // Whether the tool is offered in the current mode.
    bool IsToolEnabled(int tool) const;

    // ---- view state (the state setters store and set marks only)
    int DisplayDepth() const { return m_displayDepth; }
    bool Shadows() const { return m_viewToggles[vtShadows]; }
    bool PhysicalView() const { return m_viewToggles[vtPhysicalView]; }
    bool FullRoleNames() const { return m_viewToggles[vtFullRoleNames]; }
    bool TreeVisible() const { return m_treeVisible; }
    void SetDisplayDepthState(int depth);
    void SetShadowsState(bool on);
    void SetPhysicalViewState(bool on);
    void SetFullRoleNamesState(bool on);

    // The ten view options of the shown submodel.  A state setter stores
    // the value in the window, the submodel and the drawing context and sets
    // the check marks of both menu copies without marking anything (loading
    // uses them); a command setter also redraws, and marks the model changed
    // when the saved value really changed.
    enum TViewToggle {
        vtShadows,
        vtColoredAttributes,
        vtRelationNames,
        vtStraightLines,
        vtFullRoleNames,
        vtIndexNames,
        vtPhysicalView,
        vtAlignColumns,
        vtUserTypes,
        vtCount
    };
    bool ViewToggle(TViewToggle option) const;
    void SetViewToggleState(TViewToggle option, bool on);
    void SetViewToggle(TViewToggle option, bool on);
    void SetShadows(bool on) { SetViewToggle(vtShadows, on); }
    void SetColoredAttributesState(bool on) { SetViewToggleState(vtColoredAttributes, on); }
    void SetColoredAttributes(bool on) { SetViewToggle(vtColoredAttributes, on); }
    void SetShowRelationNamesState(bool on) { SetViewToggleState(vtRelationNames, on); }
    void SetShowRelationNames(bool on) { SetViewToggle(vtRelationNames, on); }
    void SetStraightLinesState(bool on) { SetViewToggleState(vtStraightLines, on); }
    void SetStraightLines(bool on) { SetViewToggle(vtStraightLines, on); }
    void SetFullRoleNames(bool on) { SetViewToggle(vtFullRoleNames, on); }
    void SetShowIndexesState(bool on) { SetViewToggleState(vtIndexNames, on); }
    void SetShowIndexes(bool on) { SetViewToggle(vtIndexNames, on); }
    void SetPhysicalView(bool on) { SetViewToggle(vtPhysicalView, on); }
    void SetAlignColumnsState(bool on) { SetViewToggleState(vtAlignColumns, on); }
    void SetAlignColumns(bool on) { SetViewToggle(vtAlignColumns, on); }
    void SetShowDomainsState(bool on) { SetViewToggleState(vtUserTypes, on); }
    void SetShowDomains(bool on) { SetViewToggle(vtUserTypes, on); }
    void SetDisplayDepth(int depth);

    // ---- selection commands
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void AlignToGrid();
    void ResizeSelected();
    void DeleteSelected();
    void SelectAll();
    bool HasSelection() const;

    // ---- object commands of the context menus (the selection's current
    // object, which the right click made current)
    void EditCurrentObject();
    void DropBendPoints();
    void DisconnectFlowSource();
    void DisconnectFlowTarget();
    // Deletes the flows whose source or target process the model lacks,
    // each with a warning, then warns of every copy whose original is
    // gone.  The model is marked changed when a flow went.
    void CheckDataFlows();
    void ChooseBackgroundColor();
    // The font dialog on the diagram's font, with an Apply button that
    // applies the font at once (marking the model only when it changed);
    // OK applies it too.  CreateFontDialog makes it without showing it.
    void ChooseFont(QWidget *parent = nullptr);
    QFontDialog *CreateFontDialog(QWidget *parent = nullptr);
    void ChooseObjectColor();

    // ---- layouts
    // Lays the shown view out as trees after the question the settings ask
    // for; bend points are dropped and the model is marked changed.
    void AutoLayout();
    // The layout file commands: the model's file name with ".la2" offered.
    void LoadLayout();
    void SaveLayout();

    // ---- the tree of the model beside the diagram
    // Refills the tree from the model (nothing while it is hidden).
    void RebuildTree();
    // Shows or hides the tree (saved with the model); shown, it is rebuilt.
    void SetTreeVisible(bool on);
    QTreeWidget *Tree() const { return m_tree; }
    // A node was chosen: the diagram shows what it stands for.
    void TreeNodeSelected(QTreeWidgetItem *node);
    // Renumbers the processes' nodes after the process order changed.
    void RenumberProcesses(qint32 processId);
    // Whether a node may be chosen: not the two roots, not a process
    // without a decomposition, nothing while the tree is being filled.
    bool CanSelectTreeNode(const QTreeWidgetItem *node) const;
    // A double click or Enter on a node: the entity's or the submodel's editor.
    void EditTreeObject(QTreeWidgetItem *node);
    // A right click on a node (none: nothing) at a screen point.
    void TreeRightClick(QTreeWidgetItem *node, QPoint globalPos);
    // Scrolls the entity's shape into view and makes it the selection.
    void RevealEntity(qint32 entityId);
    // "Zrušit proces" of the tree: an original process with its
    // decomposition, after the question.
    void DeleteProcessFromTree(TProcess &process);
    // "Upravit proces" of the tree's process popup.
    void EditPopupProcess();

    // ---- submodels
    // The submodel list dialog; afterwards the window shows the submodel it
    // showed or, when that one was deleted, the main one.
    void EditSubmodels();
    // The template editor on the window's model: modally, or modeless as a
    // window of this one ("Editace šablon - nemodální").
    void ShowTemplateEditor(bool modeless = false);
    // The submodel editor on the submodel shown.
    void EditSubmodelProperties();
    // A new submodel through the submodel editor: empty, or holding the
    // selected entities.  Cancelled, the model keeps its submodels.
    void NewSubmodel();
    void NewSubmodelFromSelection();
    // Which relations of the submodel shown are drawn.
    void EditVisibleRelations();
    // Whether the program has the submodel editor.
    bool CanEditSubmodel() const;

    // ---- the clipboard of model objects
    bool IsClipboardEmpty() const;
    // The selected entities and notes with the relations among them; the
    // clipboard stays as it was when nothing is selected.
    void CopySelection();
    void CutSelection();
    // Adds the clipboard's objects to the model.  `rename` numbers names
    // that would clash; with `move` their top-left corner lands on `point`
    // (panel pixels).
    void PasteObjects(TSchranka &clipboard, bool rename, QPoint point, bool move);
    void Paste();
    // Enables the clipboard items by the selection and the clipboard.
    void UpdateClipboardItems();
    // Copies the selection into a new gallery item, which the item dialog
    // edits; accepted, it joins the gallery, which is written at once.
    // Cancelled, the gallery stays as it was and the clipboard keeps the
    // copy.
    void AddSelectionToGallery();
    // A gallery item dropped at a panel point: its objects land with their
    // top-left corner there (ER view only).  The item itself is not changed.
    bool DropGalleryItem(const QString &guid, QPoint point);

    // The window's own menus, which the main window shows in its menu bar
    // while this window is active.
    const QList<QMenu *> &MainMenus() const { return m_mainMenus; }

    // ---- zoom and scrolling
    int Zoom() const { return m_zoom; }
    void SetZoomState(int percent);
    void SetZoom(int percent);
    void ZoomIn();
    void ZoomOut();
    void ScrollUp(int n);
    void ScrollDown(int n);
    void ScrollLeft(int n);
    void ScrollRight(int n);
    void SetScrollTracking(bool on);
    QRect GetVisibleRect() const;

    // ---- fonts and colour
    QColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(qint32 color);
    // mode 0: the current submodel's font (and the model's ER font on the
    // main submodel); mode 1: the data-flow font.
    void ApplyFont(const QFont &font, int mode);
    void SetDiagramFont(const QFont &font);
    void SetSubmodelFont(const QFont &font);
    void ApplySubmodelGrid(const TSubmodel &submodel);
    // The commands: the font or colour of the shown view, which is saved,
    // so the model is marked changed when it really changed.
    void ChangeDiagramFont(const QFont &font);
    void ChangeBackgroundColor(const QColor &color);
    QFont DiagramFont() const { return m_diagramFont; }

    // ---- saving and closing
    bool Save();
    bool SaveAs();
    // Writes a copy under another name; the model keeps its name, its
    // changed flag and its lock.  False when nothing was written.
    bool ExportModel();
    void AddToRecentFiles(const QString &fileName);
    void CloseWithoutQuery();
    // Closes after the main window's own question round.
    void CloseAndRelease();
    bool VersionManagerMode() const { return m_versionManagerMode; }
    void SetVersionManagerMode(bool on);
    // "Vložit model do správce verzí" is offered by the mode, the model's
    // definition and whether the version manager is there.
    void UpdateVersionManagerItem();
    // The version manager's say before a window of one of its versions
    // closes (the version's edits are stored first); false keeps the
    // window open.  Unset: the window closes without asking.
    std::function<bool()> VersionCloseQuery;
    bool SkipCloseQuery() const { return m_skipCloseQuery; }
    // Whether an operation is running on the model: the window refuses to
    // close until it ends.
    bool IsBusy() const;
    // A close was refused because the model was busy; the window asks
    // again once the operation has ended.
    bool ClosePending() const { return m_closePending; }

    QString GetModelFileName() const;
    QString GetDatabaseName() const;
    int GetSelectedCount() const;

    // ---- canvas input (panel pixels)
    void CanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos);
    void CanvasMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint pos);
    void CanvasMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos);
    void CanvasDblClick();
    void CancelDrag(int key);
    void UpdateDragCursor(Qt::KeyboardModifiers keys);
    // The scroll box moves by the autoscroll rule while the left button
    // drags at `pos` (panel pixels).
    void AutoScroll(QPoint pos);
    void CreateDragCursors(const QString &attributeName);
    void DestroyDragCursors();
    bool DragCursorsCreated() const { return m_dragCursorsCreated; }
    QCursor CopyCursor() const { return m_copyCursor; }
    QCursor MoveCursor() const { return m_moveCursor; }
    void HoverChanged(TGrBase *shape, QPoint panelPos, QPoint logicalPos);
    void Timer1Timer();

    // ---- IDesignWindow
    void SetBusyCursor(bool busy) override;
    void UpdateTree(int code, TBase *object, qint32 submodelId = -1) override;
    void RemoveProcessNode(const TProcess &process) override;
    void BeginAttributeDragCursor(const QString &attributeName) override;
    void EndAttributeDragCursor() override;
    void ShowDfdLevel(qint32 processId) override;

    // The popup shown last (its object name) and where; tests read it, the
    // screen shows the menu itself.
    QMenu *LastPopup() const { return m_lastPopup; }
    // Shows popups without running them (tests).
    void SetPopupsSilent(bool silent) { m_popupsSilent = silent; }
    QMenu *Popup(const QString &name) const;
    TProcess *PopupProcess() const { return m_popupProcess; }
    TMyHintWindow *HintWindow() const { return m_hint; }

    // The diagram painted into an image at the current zoom, from the
    // canvas origin to a little past the last shape.
    QImage RenderImage();
    // Prints every page that holds part of the diagram, at 100 %; the
    // number of pages printed.
    int PrintAllPages(QPagedPaintDevice &device);
    // "Export do grafiky": the image-export dialog on this window's drawing
    // context, prepared; ExportImages shows it modally.  bitmapDir is the
    // settings' "bitmaps" folder, openSettings where its choices are kept.
    std::unique_ptr<Tf_ExportGraph> CreateExportDialog(const QString &bitmapDir,
                                                       std::function<std::unique_ptr<QSettings>()> openSettings);
    void ExportImages(const QString &bitmapDir, std::function<std::unique_ptr<QSettings>()> openSettings);
    // "Tisk": the print dialog on this window's drawing context with its page
    // range computed; the job title is this window's file name.  printer:
    // none when the system has none (printing then writes a PDF file).
    std::unique_ptr<Tf_tisk> CreatePrintDialog(QPrinter *printer, bool colorSetting);
    // Shows it modally; onPrinterSetup runs when its printer setup was
    // confirmed (the settings take the printer's page).
    void ShowPrintDialog(QPrinter *printer, bool colorSetting, std::function<void(QPrinter &)> onPrinterSetup);

    // Fired when the tool, a view option, the submodel, the tree or the
    // zoom changed, so that the main window refreshes its controls.
    std::function<void(tf_design *)> OnViewChanged;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TProxyDesign2;
    friend tf_design *CreateDesignWindow(QWidget *owner, std::unique_ptr<TModel> model);
    friend tf_design *OpenModelWindow(QWidget *owner, const QString &fileName);
    friend tf_design *NewModelWindow(QWidget *owner, qint32 databaseId);

    void FormCreate();
    void FormActivate();
    void AddNewSubmodel(const QList<TEntity *> &entities);
    // The close question; false keeps the window open.
    bool FormCloseQuery();
    void BuildPopups();
    void BuildMainMenus();
    void BindCanvasKeys();
    // The items of one option or depth in every menu that shows it.
    void CheckViewItems();
    void CheckToolItems();
    // Runs a model change as one edit: the model is marked changed when
    // anything saved changed, then the canvas is invalidated.
    void ChangeModel(const std::function<void()> &change);
    void AddProcessNodes(qint32 parentProcessId, QTreeWidgetItem *parent);
    void SortTreeChildren(QTreeWidgetItem *node);
    void SelectTreeNode(QTreeWidgetItem *node);
    void InsertTreeNodeSorted(QTreeWidgetItem *parent, QTreeWidgetItem *node);
    QTreeWidgetItem *AddEntityNode(QTreeWidgetItem *parent, const TEntity &entity, int kind, qint32 submodelId);
    void ForgetTreeNodes(QTreeWidgetItem *node);
    void DeleteTreeNode(QTreeWidgetItem *node);
    void ShowTreePopup(QMenu *menu, QPoint globalPos);
    QTreeWidgetItem *FindTreeNode(int kind, qint32 id) const;
    void PaintPanel(QPainter &painter, const QRect &area);
    void FireViewChanged();
    // The panel's cursor for the current tool.
    void ShowToolCursor();
    void ResizePanel();
    void UpdateCaption();
    // Writes the model under the name; false when nothing was written
    // (declined, or the write failed and the user was told).
    bool WriteModel(const QString &fileName);
    void ShowPopup(QMenu *menu, QPoint panelPos);
    void PrepareFlowMenu(TGrBase *shape);
    void PrepareDataStoreMenu(TGrBase *shape);
    void PrepareProcessMenu(TGrBase *shape);
    void PrepareTerminatorMenu(TGrBase *shape);
    TGrBase *ShapeAt(QPoint logical) const;

    std::unique_ptr<TModel> m_model;
    std::unique_ptr<tgraphcontext2> m_context;
    std::unique_ptr<IDiagramView> m_view;
    std::unique_ptr<TCoalescingView> m_repaints;
    bool m_shapesDeferred = false;  // while loading: rebuilds take the settings, only the last one builds shapes  // what the context invalidates, through to m_view
    QSplitter *m_panel1 = nullptr;
    QWidget *m_panel2 = nullptr;
    QTreeWidget *m_tree = nullptr;
    QScrollArea *m_scroll = nullptr;
    TMvpanel2 *m_panel = nullptr;
    TSubmodel *m_currentSubmodel = nullptr;
    int m_diagramMode = 0;
    qint32 m_dfdLevel = 0;
    int m_tool = dtPointer;
    bool m_stickyTool = false;
    int m_displayDepth = 3;
    int m_zoom = 100;
    QColor m_backgroundColor = QColor(240, 251, 255);
    QFont m_diagramFont;
    bool m_treeVisible = true;
    bool m_treeUpdating = false;
    // The entity and placement nodes of each entity, for updates of one
    // entity without a walk through the whole tree.
    QMultiHash<qint32, QTreeWidgetItem *> m_entityNodes;
    QTreeWidgetItem *m_erdRoot = nullptr;
    QTreeWidgetItem *m_mainSubmodelNode = nullptr;
    QTreeWidgetItem *m_dfdRoot = nullptr;
    QTreeWidgetItem *m_mainProcessNode = nullptr;
    int m_treeWidth = 158;
    bool m_versionManagerMode = false;
    bool m_skipCloseQuery = false;
    bool m_closePending = false;
    bool m_scrollTracking = false;
    bool m_paintSuspended = false;
    // A ".dmr" file was opened under its ".DM2" name; the first save must
    // not replace an existing file of that name unasked.
    bool m_renamedFromDmr = false;
    // Scroll positions of the submodels shown in this window (not saved).
    QHash<qint32, QPoint> m_scrollPositions;
    QTimer m_timer1;
    QHash<QString, QMenu *> m_popups;
    QList<QMenu *> m_mainMenus;
    bool m_viewToggles[vtCount] = {false, true, true, true, false, false, false, true, true};
    QMenu *m_lastPopup = nullptr;
    bool m_popupsSilent = false;
    TProcess *m_popupProcess = nullptr;
    TMyHintWindow *m_hint = nullptr;
    bool m_dragCursorsCreated = false;
    QCursor m_copyCursor;
    QCursor m_moveCursor;
};

// ---- unit functions (GUI thread)
// Creates the window for the model and shows its current submodel.
tf_design *CreateDesignWindow(QWidget *owner, std::unique_ptr<TModel> model);
// Loads a model file into a new model and opens its window; none when the
// file is missing or could not be read (the user has been told).
tf_design *OpenModelWindow(QWidget *owner, const QString &fileName);
// A window for a model built in memory; none on failure, the caller then
// keeps the model (`model` is left holding it).
tf_design *ShowModelWindow(QWidget *owner, std::unique_ptr<TModel> &model);
// A new empty model for the target database; 0 asks with the
// target-database dialog.  None when cancelled.
tf_design *NewModelWindow(QWidget *owner, qint32 databaseId);

// The drag cursor masks: the AND mask white with a black band (0, 0)-(w,
// 15), the XOR mask black with the band white, a black frame and the name;
// with `plus` also the small box with a plus sign below the band.
void DrawDragCursorMasks(QImage &andMask, QImage &xorMask, const QString &name, bool plus);
