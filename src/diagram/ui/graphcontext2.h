#pragma once
// The drawing context of a diagram window, bound to the window's model.
//
// It derives from the model-free context and gives its gestures their
// meaning in the model: a rubber line between two entities becomes a
// relation, one between data-flow boxes a data flow, deleting a shape
// deletes its model object after a confirmation, dragging an attribute row
// onto another entity moves or copies the attribute, and a committed bend
// point is stored in the placement, relation or flow.  It also reads the
// model for its shapes (IDiagramSource), builds the shapes of the shown
// submodel or process level, and places new objects for the placement
// tools.
//
// What only the window can do (cursors, enabling input, the tree, editor
// dialogs) goes through IDesignWindow and IDiagramEditors; without them
// nothing happens there.  No widget header is needed here.

#include "diagram/diagram_source.h"
#include "diagram/graph_lib.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBase;
class TDataStore;
class TEntity;
class TFreetext;
class TGrDataFlow;
class TGrDataStore;
class TGREntity;
class TGrNote;
class TGrProcess;
class TGrRelation;
class TGrShapeDFD;
class TGrTerminator;
class TGrTitle;
class TModel;
class TProcess;
class TTerminator;

// The tools of the window's tool bar (0 the pointer).
enum TDesignTool : int {
    dtPointer = 0,
    dtEntity = 1,
    dtIdentifying = 2,
    dtNonIdentifying = 3,
    dtInformational = 4,
    dtManyToMany = 5,
    dtTitle = 6,
    dtNote = 7,
    dtInherit = 8,
    dtZoomOut = 9,
    dtZoomIn = 10,
    dtHand = 11,
    dtDataStore = 12,
    dtTerminator = 13,
    dtProcess = 14,
    dtDataFlow = 15,
    dtLine = 16,
    dtNone17 = 17,
    dtNone18 = 18,
    dtSelfRelation = 19,
};

// Codes of the window's tree updates the context asks for.
enum TTreeUpdate : int {
    tuProcessAdded = 0,
    tuProcessSelected = 1,
    tuProcessesChanged = 3,
    tuProcessEdited = 4,
    tuErViewShown = 5,
    tuDfdViewShown = 6,
    tuEntityAdded = 7,
    tuEntityDeleted = 8,
    tuEntityRemovedFromSubmodel = 9,
    tuEntityEdited = 10,
    tuEntityShown = 11,
    tuSubmodelShown = 12,
};

// What the context asks of its window.  Every operation has a harmless
// default, so a context without a window (tests, image export) works.
class IDesignWindow
{
public:
    virtual ~IDesignWindow() = default;

    // Busy mode: the hourglass cursor and no input to the drawing panel
    // while `busy`; the saved cursor and input back otherwise.
    virtual void SetBusyCursor(bool busy) { (void)busy; }
    // A placement or drag ended: the window returns to the pointer unless
    // the tool is sticky.
    virtual void ToolUsed() {}
    // Brings the tree panel up to date (TTreeUpdate codes).
    // `submodelId` names the submodel an entity left (code 9).
    virtual void UpdateTree(int code, TBase *object, qint32 submodelId = -1)
    {
        (void)code, (void)object, (void)submodelId;
    }
    // A process is being deleted: its node leaves the tree.
    virtual void RemoveProcessNode(const TProcess &process) { (void)process; }
    // An attribute drag starts (build and show the drag cursors from the
    // attribute's name) or ends (back to the default cursor).
    virtual void BeginAttributeDragCursor(const QString &attributeName) { (void)attributeName; }
    virtual void EndAttributeDragCursor() {}
    // Shows the decomposition of a process: the window's process level
    // becomes the process and the diagram is rebuilt.
    virtual void ShowDfdLevel(qint32 processId) { (void)processId; }
    // The diagram must be built again from the model (after changes the
    // shapes cannot follow, such as a moved attribute).
    virtual void RebuildDiagram() {}
    // Repaints the whole drawing panel.
    virtual void InvalidateCanvas() {}
};

// The editor dialogs a double click or a menu command opens.  Each returns
// true when the user accepted changes.  The installed set is asked; the
// default accepts nothing and opens nothing.
class IDiagramEditors
{
public:
    virtual ~IDiagramEditors() = default;
    virtual bool EditEntity(TModel &, TEntity &) { return false; }
    virtual bool EditRelation(TModel &, TRelace &) { return false; }
    virtual bool EditRelationKeyMap(TModel &, TRelace &) { return false; }
    virtual bool EditNote(TModel &, TFreetext &) { return false; }
    virtual bool EditTitleBlock(TModel &) { return false; }
    virtual bool RefactorEntity(TModel &, TEntity &) { return false; }
    virtual bool EditProcess(TModel &, TProcess &) { return false; }
    virtual bool EditDataStore(TModel &, TDataStore &) { return false; }
    virtual bool EditTerminator(TModel &, TTerminator &) { return false; }
    virtual bool EditDataFlow(TModel &, TDataFlow &) { return false; }
};

// One node of the tree layout: its name, the shape it stands for (a data
// flow for the placeholder of a free flow end) and where the layout put it.
struct TTreeLayoutItem
{
    QString Name;
    TGrBase *Shape = nullptr;
    QPoint Position;
};

// The layout name of a shape's object: "Ent", "Ft", "Pr", "Ds" or "Ter"
// (by shape kind) followed by the object's ID; empty for other kinds.
QString MakeLayoutNodeName(qint32 id, int kind);

// The editors in force; never null.
IDiagramEditors &diagramEditors();
// Installs a set (nullptr restores the default); the caller keeps it.
void setDiagramEditors(IDiagramEditors *editors);

class tgraphcontext2 : public tgraphcontext, public IDiagramSource
{
public:
    // `model` and `window` are not owned; either may be set later.
    explicit tgraphcontext2(TModel *model = nullptr, IDesignWindow *window = nullptr,
                            const TDiagramSettings *settings = nullptr);
    ~tgraphcontext2() override;

    TModel *Model() const { return m_model; }
    // Binding another model frees every shape.
    void SetModel(TModel *model);
    IDesignWindow *Window() const { return m_window; }
    void SetWindow(IDesignWindow *window) { m_window = window; }

    // ---- What the diagram shows (set by the window's state setters) ------
    TDiagramViewOptions &View() { return m_view; }
    TDiagramColors &DiagramColors() { return m_colors; }
    // 0 the ER diagram of the model's current submodel, 1 the data-flow
    // diagram of the process level.
    int DiagramMode() const { return m_diagramMode; }
    void SetDiagramMode(int mode) { m_diagramMode = mode; }
    qint32 DfdLevel() const { return m_dfdLevel; }
    void SetDfdLevel(qint32 processId) { m_dfdLevel = processId; }
    // The shown submodel's ID (the model's current submodel; 0 the main one).
    qint32 SubmodelId() const;

    // Frees every shape and builds the shapes of the shown submodel or
    // process level from the model, rows and sizes included.  Does not
    // mark the model changed.
    void LoadDiagram();

    // ---- Busy mode -------------------------------------------------------
    void SetBusy(bool on);
    bool Busy() const { return m_busy; }

    // ---- Gestures (overrides of the model-free context) --------------------
    // Notes the shape's change on the model (marked now, or when the
    // gesture's edit commits).
    void NoteSavedChange() override;
    void Connect(TGrBase *source, TGrBase *target) override;
    void MoveSelectionBy(int dx, int dy) override;
    void StartAttributeDrag(TGrBase *entity, int x, int y) override;
    void RouteAll() override;
    void RouteAround(const std::vector<TGrBase *> &moved) override;
    void StartFlowEndDrag(TGrBase *shape, int x, int y) override;
    void StartBendPointDrag(TGrBase *shape, int index, int x, int y) override;
    void CommitBendPoint() override;
    void DropAttribute(int deviceX, int deviceY, bool move) override;
    // Remembers the keys held (a double click asks for Ctrl).
    void MouseDown(TGrMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void CalcImageCoordinates() override;

    // The source becomes the parent, the target the child; the kind follows
    // the tool (identifying, informational, M:N, else non-identifying).
    void ConnectEntities(TGrBase *source, TGrBase *target);
    // A flow between two boxes, one of them an original process; none
    // otherwise.
    TGrDataFlow *CreateDataFlow(TGrBase *source, TGrBase *target);
    // Attaches a flow's free end to a box.
    void AttachFlowEnd(TGrBase *flowShape, TGrBase *box);
    // A new relation in the model and its shape; none when the model
    // refused it.
    TGrRelation *AddRelationShape(qint32 parentEntityId, qint32 childEntityId, quint8 kind);
    TGREntity *FindEntityShape(qint32 entityId) const;
    // The attribute being dragged and its entity (0 when no drag runs).
    qint32 DraggedAttributeId() const { return m_dragAttributeId; }
    qint32 DragSourceEntityId() const { return m_dragEntityId; }
    // Moves (copies when `move` is false, and always for a foreign key) an
    // attribute to another entity, then rebuilds the rows.
    void MoveOrCopyAttribute(qint32 attributeId, qint32 sourceEntityId, bool move, qint32 targetEntityId);

    // ---- Placement (logical point; the shape's top-left is 5 units up and
    // left of it) ------------------------------------------------------------
    TGREntity *PlaceNewEntity(int x, int y);
    // An existing entity (pasting): no caption, size or drawing.
    TGREntity *PlaceEntity(TEntity &entity, int x, int y);
    TGrNote *PlaceNewNote(int x, int y);
    TGrNote *PlaceNote(TFreetext &note, int x, int y);
    TGrTitle *PlaceNewTitle(int x, int y);
    TGrDataStore *PlaceNewDataStore(int x, int y);
    TGrTerminator *PlaceNewTerminator(int x, int y);
    TGrProcess *PlaceNewProcess(int x, int y);
    // What the tool places at the point; none for other tools.
    TGrBase *PlaceByTool(int tool, int x, int y);

    // ---- Canvas input (logical units) -------------------------------------
    // A press on the canvas: the base machine, then the self relation or
    // the placement of the current tool.  True when a tool was used (the
    // window then runs its ToolUsed).
    bool CanvasMouseDown(TGrMouseButton button, TShiftState shift, int x, int y);
    // Esc in drag state 1 or 2 ends the drag without changes; true when a
    // drag was cancelled.  Other keys and states change nothing.
    bool CancelDrag(int key);

    // ---- Deleting ----------------------------------------------------------
    // Deletes the shape's model object after the confirmation (when
    // `confirm`); true when it was deleted.
    bool DeleteObject(TGrBase *shape, bool confirm);
    void DeleteSelection();
    void RemoveSelectionFromProcess();
    void RemoveFromSubmodel(TGrBase *shape);
    void SelectAll();
    // Frees every relation shape ending at the entity.
    void RemoveRelationShapesOf(qint32 entityId);

    // ---- Editors -----------------------------------------------------------
    void EditEntity(TGREntity *shape);
    void EditRelation(TGrRelation *shape);
    void EditRelationKeyMap(TGrRelation *shape);
    void EditNote(TGrNote *shape);
    void EditTitleBlock(TGrTitle *shape);
    void RefactorEntity(TGREntity *shape);
    void EditProcess(TGrProcess *shape);
    void EditDataStore(TGrDataStore *shape);
    void EditTerminator(TGrTerminator *shape);
    void EditDataFlow(TGrDataFlow *shape);
    // Shows the process's decomposition unless it is elementary.
    void OpenDecomposition(TProcess &process);

    // ---- Automatic layout --------------------------------------------------
    // Lays the shown diagram out as trees (IAL.h) in the canvas with the
    // spacing unit, moves the shapes there (positions only, nothing is
    // written to the model) and lists every node with its shape.  The bend
    // points of the data flows are cleared in the model.
    void BuildTreeLayout(std::vector<TTreeLayoutItem> &list, int spacing);
    // Writes the positions of a tree layout to the model: the shown view's
    // bend points are dropped, entities, title blocks and notes go to their
    // placements (and in the main view to their objects), data-flow boxes
    // and free flow ends to their objects.
    void ApplyTreeLayout(const std::vector<TTreeLayoutItem> &list);

    // ---- Entity rows -------------------------------------------------------
    void RefreshEntityRows();
    void RefreshEntityRow(TGREntity &shape);

    // ---- Events ------------------------------------------------------------
    // Before an entity leaves the diagram: (context, entity, submodel ID or
    // -1 when the entity is deleted).
    std::function<void(tgraphcontext2 &, TEntity &, qint32)> OnObjectRemoved;

    // ---- IDiagramSource ----------------------------------------------------
    const TDiagramViewOptions &ViewOptions() const override { return m_view; }
    const TDiagramColors &Colors() const override { return m_colors; }
    TEntity *FindEntity(qint32 id) const override;
    TAttribute *FindAttribute(qint32 id) const override;
    std::vector<TAttribute *> AttributesOf(qint32 entityId) const override;
    QStringList IndexNamesOf(qint32 entityId) const override;
    QString AttributeTypeText(const TAttribute &attribute, bool userDataTypes) const override;
    TRelace *FindRelation(qint32 id) const override;
    Tsubmod_item *FindPlacement(qint32 id) const override;
    TRazitko *TitleBlock() const override;
    TRazitko_item *FindTitleItem(qint32 id) const override;
    QString SubmodelName() const override;
    TFreetext *FindNote(qint32 id) const override;
    TDfdObject *FindDfdObject(int kind, qint32 id) const override;
    TDataFlow *FindDataFlow(qint32 id) const override;

private:
    // Busy mode for one operation, cleared however the operation ends.
    class TBusyScope
    {
    public:
        explicit TBusyScope(tgraphcontext2 &context) : m_context(context) { m_context.SetBusy(true); }
        ~TBusyScope() { m_context.SetBusy(false); }
        TBusyScope(const TBusyScope &) = delete;
        TBusyScope &operator=(const TBusyScope &) = delete;

    private:
        tgraphcontext2 &m_context;
    };
    // "Im busy" when busy; true when the operation may run.
    bool CheckNotBusy() const;
    // Rows, sizes, paint and dirty routes after a change of the model.
    void RefreshAfterChange();
    // Frees a shape after the selection and every shape forgot it.
    void FreeShape(TGrBase *shape);
    TGrShapeDFD *FindDfdShape(qint32 objectId, int dfdKind) const;
    bool DeleteEntityShape(TGREntity *shape, bool confirm);
    bool DeleteRelationShape(TGrRelation *shape, bool confirm);
    bool DeleteTitleShape(TGrTitle *shape, bool confirm);
    bool DeleteNoteShape(TGrNote *shape, bool confirm);
    bool DeleteBoxShape(TGrShapeDFD *shape, bool confirm, bool withFlows);
    bool DeleteFlowShape(TGrDataFlow *shape, bool confirm);
    bool DeleteProcessShape(TGrProcess *shape, bool confirm);
    // Frees every flow shape with an end at the object.
    void RemoveFlowShapesAt(int dfdKind, qint32 objectId);
    // Frees every shape whose model object is gone (deleting one object
    // may delete others shown here).
    void DropOrphanShapes();
    // The placement of the object in the shown submodel; in a submodel
    // other than the main one it is created when missing.
    qint32 PlacementFor(TBase &object, int objectType);
    void BuildErShapes();
    void BuildDfdShapes();

    TModel *m_model = nullptr;
    IDesignWindow *m_window = nullptr;
    TDiagramViewOptions m_view;
    TDiagramColors m_colors;
    int m_diagramMode = 0;
    qint32 m_dfdLevel = 0;
    bool m_busy = false;
    TShiftState m_lastShift = 0;
    // While all rows are rebuilt: the attributes and index names of every
    // entity, taken in one pass over the model's lists.
    struct TRowCache;
    std::unique_ptr<TRowCache> m_rowCache;
    QString UncachedAttributeTypeText(const TAttribute &attribute, bool userDataTypes) const;
    qint32 m_dragEntityId = 0;
    qint32 m_dragAttributeId = 0;
};
