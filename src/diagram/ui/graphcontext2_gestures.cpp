// The gestures of the model-bound context: connecting, moving, bend
// points, attribute drags, double clicks and their editors, placing new
// objects, and the canvas press that runs the placement tools.

#include "diagram/ui/graphcontext2.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_feedback.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_texts.h"
#include "document/model.h"
#include "document/model_edit.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <QSet>

namespace {

// Turns mouse gestures into model changes and the shapes that show them: a drawn line becomes a
// relation or a data flow, a double click opens an editor, and a press on empty canvas places an
// object. New objects are added to the model first, and their shapes are then built from the new
// ids. In a submodel a placement item also ties the object to that submodel. Drags span several
// calls and keep their state in the context between them. Without a model nothing is connected or
// edited, while a plain move still goes through the base class.
bool IsBoxKind(int kind) { return kind == gkProcess || kind == gkDataStore || kind == gkTerminator; }

// Runs its action when it goes out of scope, also when an exception passes.
template <class F> class TFinally
{
public:
    // The callable is owned here, but whatever its lambda captured by pointer, such as this or a
    // shape, must outlive the guard.
    explicit TFinally(F f) : m_f(std::move(f)) {}
    // This also runs while an exception unwinds the stack, so the action must not throw: an
    // exception leaving the destructor would end the program.
    ~TFinally() { m_f(); }
    // A copy would run the same action a second time when its own scope ends.
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;

private:
    F m_f;
};

// The placement offset: a new shape's top-left lies this far up and left of
// the click.
constexpr int PlaceOffset = 5;

} // namespace

// ---- Connecting -------------------------------------------------------------------

void tgraphcontext2::Connect(TGrBase *source, TGrBase *target)
{
    if (!source || !target)
        return;
    const int sk = source->Kind();
    const int tk = target->Kind();
    // An entity as target accepts only another entity. Any other source dropped on it ends here
    // and never reaches the data flow branches.
    if (tk == gkEntity) {
        if (sk == gkEntity)
            ConnectEntities(source, target);
    } else if (IsBoxKind(sk) && IsBoxKind(tk) && (sk == gkProcess || tk == gkProcess)) {
        // At least one end has to be a process, so a line from a data store to a terminator
        // creates nothing.
        CreateDataFlow(source, target);
    } else if (sk == gkDataFlow && IsBoxKind(tk)) {
        // The source is an existing flow here: the box becomes one of its ends, and no new flow is
        // added.
        AttachFlowEnd(source, target);
    }
}

void tgraphcontext2::ConnectEntities(TGrBase *source, TGrBase *target)
{
    if (!m_model || !source || !target || source->Kind() != gkEntity || target->Kind() != gkEntity)
        return;
    if (!CheckNotBusy())
        return;
    SetBusy(true);
    // Set up right after the busy flag, so every return below clears the flag again, also the
    // refused recursion. The order inside counts: rows are refilled before sizes are worked out
    // from them, and the flag drops last, once the diagram is consistent.
    TFinally done([this] {
        RefreshEntityRows();
        RecalcSizes();
        RepaintAll();
        SetRoutesDirty();
        SetBusy(false);
    });
    const qint32 parentId = source->ObjectId();
    const qint32 childId = target->ObjectId();
    const int tool = Tool();
    // The path is searched from child to parent because the new relation runs the other way. With
    // an identifying relation from A to B in place, drawing one from B to A finds the path A to B
    // and is refused, as is an entity identifying itself.
    if (tool == dtIdentifying && (parentId == childId || m_model->HasIdentifyingPath(childId, parentId, 0))) {
        ShowErrorMessage(QStringLiteral("Rekurzivni relace"));
        return;
    }
    if (tool == dtManyToMany) {
        // Integer halves truncate toward zero, as the placement expects.
        const int x = (source->X() + target->X()) / 2;
        const int y = (source->Y() + target->Y()) / 2;
        // PlaceNewEntity expects a click point and takes the placement offset off again. Sources
        // at x 10 and 25 give a midpoint of 17, and the new shape is asked to stand at 12.
        TGREntity *middle = PlaceNewEntity(x, y);
        if (!middle)
            return;
        // The new entity is the child in both relations, so the target of the gesture is passed as
        // a parent too, although its id is held in childId.
        AddRelationShape(parentId, middle->ObjectId(), RelationCode::Identifying);
        AddRelationShape(childId, middle->ObjectId(), RelationCode::Identifying);
        middle->Invalidate();
    } else {
        // Any other tool that gets this far makes a non-identifying relation. That covers the self
        // relation press in CanvasMouseDown, which passes the same entity as both ends.
        const quint8 kind = tool == dtIdentifying      ? RelationCode::Identifying
                            : tool == dtInformational ? RelationCode::Informational
                                                      : RelationCode::NonIdentifying;
        AddRelationShape(parentId, childId, kind);
    }
    SetRoutesDirty();
    target->Invalidate();
}

// Returns null without a model or when the model adds no relation. No shape is made then, so the
// diagram never gets a line with no relation behind it.
TGrRelation *tgraphcontext2::AddRelationShape(qint32 parentEntityId, qint32 childEntityId, quint8 kind)
{
    if (!m_model)
        return nullptr;
    TRelace *relation = m_model->AddRelation(parentEntityId, childEntityId, kind);
    if (!relation)
        return nullptr;
    // A relation drawn in a submodel belongs to it, or the next rebuild of
    // the submodel would not show it.
    const qint32 placement = PlacementFor(*relation, soRelation);
    auto *shape = NewShape<TGrRelation>(*this, relation->ID(), placement);
    SetRoutesDirty();
    return shape;
}

// Gives the id of the object's placement in the current submodel, adding one if there is none.
// Zero means no placement: that is the answer outside a submodel, and also when no item could be
// had. Looking first keeps a second call for the same object from adding a duplicate.
qint32 tgraphcontext2::PlacementFor(TBase &object, int objectType)
{
    const qint32 submodel = SubmodelId();
    if (!m_model || submodel == 0)
        return 0;
    Tsubmod_item *item = m_model->SubmodelItems.FindInSubmodel(object.ID(), objectType, submodel);
    if (!item)
        item = m_model->AddSubmodelItem(&object);
    return item ? item->ID() : 0;
}

// The casts turn away anything that is not a DFD shape before the model is touched. The flow is
// added at the level now shown, m_dfdLevel, and null comes back if the model adds none.
TGrDataFlow *tgraphcontext2::CreateDataFlow(TGrBase *source, TGrBase *target)
{
    auto *from = dynamic_cast<TGrShapeDFD *>(source);
    auto *to = dynamic_cast<TGrShapeDFD *>(target);
    if (!m_model || !from || !to)
        return nullptr;
    TDataFlow *flow = m_model->AddDataFlow(from->Object(), to->Object(), m_dfdLevel);
    if (!flow)
        return nullptr;
    auto *shape = NewShape<TGrDataFlow>(*this, flow->ID());
    SetRoutesDirty();
    return shape;
}

void tgraphcontext2::AttachFlowEnd(TGrBase *flowShape, TGrBase *box)
{
    auto *line = dynamic_cast<TGrDataFlow *>(flowShape);
    auto *target = dynamic_cast<TGrShapeDFD *>(box);
    if (!m_model || !line || !target)
        return;
    TDataFlow *flow = line->Flow();
    TDfdObject *object = target->Object();
    if (!flow || !object)
        return;
    // Invalidated before the model changes, while the line still stands on its old route. The
    // routes are only marked for recalculation at the end.
    line->Invalidate();
    m_model->ConnectDataFlow(flow, object);
    SetRoutesDirty();
}

// ---- Dragging -----------------------------------------------------------------------

void tgraphcontext2::MoveSelectionBy(int dx, int dy)
{
    if (!m_model) {
        tgraphcontext::MoveSelectionBy(dx, dy);
        return;
    }
    // One change for the whole move, however many shapes it took.
    TModelEdit edit(*m_model);
    tgraphcontext::MoveSelectionBy(dx, dy);
    if (!IsMultiSelection())
        return;
    // The lines between two selected objects keep their shape: their bend
    // points move with them.
    QSet<qint32> entities;
    QSet<quint64> boxes;
    // Ids are compared together with the kind, as a process and a data store may share a number.
    // Kind 2 with id 7 gives 0x0000000200000007. The id goes through quint32 so that a negative
    // one cannot spread its sign bits over the kind half.
    auto boxKey = [](int kind, qint32 id) { return (quint64(quint32(kind)) << 32) | quint32(id); };
    for (TGrBase *s : Selection().Items()) {
        if (s->Kind() == gkEntity)
            entities.insert(s->ObjectId());
        else if (auto *d = dynamic_cast<TGrShapeDFD *>(s))
            boxes.insert(boxKey(d->DfdKind(), s->ObjectId()));
    }
    const tlistbase &lines = Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        TGrBase *s = lines.Item(i);
        bool between = false;
        if (s->Kind() == gkRelation) {
            auto *r = static_cast<TGrRelation *>(s);
            // Both ends have to be selected. If only one of them moves, the bend points stay where
            // they are. A relation from an entity to itself passes as soon as that entity is
            // selected.
            between = entities.contains(r->ParentEntityId()) && entities.contains(r->ChildEntityId());
        } else if (s->Kind() == gkDataFlow) {
            const TDataFlow *f = static_cast<TGrDataFlow *>(s)->Flow();
            between = f && boxes.contains(boxKey(f->FromObjType, f->FromId)) && boxes.contains(boxKey(f->ToObjType, f->ToId));
        }
        if (between) {
            // Invalidated on both sides of the move, so that the old place is repainted as well as
            // the new one.
            s->Invalidate();
            s->MoveBy(dx, dy);
            s->Invalidate();
        }
    }
    edit.Commit();
}

// Starts a rubber line for one end of a flow. The end that was grabbed becomes the loose one, and
// the line is anchored at the opposite end. Route points 0 and 4 serve as the two ends: a press on
// the start anchors the line at point 4 and lets it run to point 0.
void tgraphcontext2::StartFlowEndDrag(TGrBase *shape, int x, int y)
{
    auto *flow = dynamic_cast<TGrDataFlow *>(shape);
    if (!flow)
        return;
    SetDragState(dsRubberLine);
    tgraph_line &line = RubberLine();
    const QPoint start = flow->RoutePoint(0);
    const QPoint end = flow->RoutePoint(4);
    if (flow->HitStartEnd(x, y)) {
        line.Start(end.x(), end.y());
        line.MoveTo(start.x(), start.y());
    } else {
        line.Start(start.x(), start.y());
        line.MoveTo(end.x(), end.y());
    }
    line.SetVisible(true);
    line.Draw();
}

void tgraphcontext2::StartBendPointDrag(TGrBase *shape, int index, int, int)
{
    // The static cast relies on each line kind being a TGrRelationAbs, so a kind added to
    // IsLineKind has to derive from that class.
    if (shape && IsLineKind(shape->Kind()))
        BeginBendPointDrag(static_cast<TGrRelationAbs *>(shape), index);
}

void tgraphcontext2::CommitBendPoint()
{
    // The shape stores its whole bend list in its placement, relation or
    // flow and marks the model changed.
    ApplyBendPointDrag();
}

void tgraphcontext2::StartAttributeDrag(TGrBase *entity, int x, int y)
{
    // Cleared before anything can fail, so a press that hits no attribute leaves no ids from an
    // earlier drag for DropAttribute to act on.
    m_dragEntityId = 0;
    m_dragAttributeId = 0;
    auto *e = dynamic_cast<TGREntity *>(entity);
    if (!e)
        return;
    const qint32 attributeId = e->AttributeAt(x, y);
    const TAttribute *attribute = attributeId ? FindAttribute(attributeId) : nullptr;
    if (!attribute)
        return;
    SetDragState(dsAttribute);
    m_dragEntityId = e->ObjectId();
    m_dragAttributeId = attributeId;
    if (m_window)
        m_window->BeginAttributeDragCursor(attribute->Name());
}

// Ends the drag begun by StartAttributeDrag. The point comes in device coordinates and is
// converted before the hit test. A drop on empty canvas, on another kind of shape or on the source
// entity changes no attribute, but the cursor and the tool are still released.
void tgraphcontext2::DropAttribute(int deviceX, int deviceY, bool move)
{
    const QPoint p = DeviceToLogicalPoint({deviceX, deviceY});
    TGrBase *target = ObjectAt(p.x(), p.y());
    const qint32 attributeId = m_dragAttributeId;
    const qint32 sourceId = m_dragEntityId;
    // The ids are taken into locals and reset before the model is touched, so the drag is over
    // whatever the copy does.
    m_dragAttributeId = 0;
    m_dragEntityId = 0;
    if (target && target->Kind() == gkEntity && attributeId && target->ObjectId() != sourceId) {
        MoveOrCopyAttribute(attributeId, sourceId, move, target->ObjectId());
        Selection().Select(target);
        SetCurrent(target);
    }
    if (m_window) {
        m_window->EndAttributeDragCursor();
        m_window->ToolUsed();
    }
}

void tgraphcontext2::MoveOrCopyAttribute(qint32 attributeId, qint32 sourceEntityId, bool move, qint32 targetEntityId)
{
    if (!m_model)
        return;
    auto *source = m_model->Attributes.FindById(attributeId);
    // The drag started on this entity's row; a row that is gone by the drop
    // is no longer what the user picked up.
    if (!source || source->ENTITYID != sourceEntityId)
        return;
    if (m_model->CopyAttributeToEntity(*source, targetEntityId, move))
        RefreshAfterChange();
}

// ---- Double click and editors ---------------------------------------------------------

void tgraphcontext2::MouseDown(TGrMouseButton button, TShiftState shift, int x, int y)
{
    // Kept because DblClick gets no shift state of its own. It reads the state of the last press
    // to tell a Ctrl double click from a plain one.
    m_lastShift = shift;
    tgraphcontext::MouseDown(button, shift, x, y);
}

void tgraphcontext2::DblClick()
{
    tgraphcontext::DblClick();
    const QPoint p = LastPoint();
    TGrBase *shape = ObjectAt(p.x(), p.y());
    // Editors open only with the pointer tool, so two quick clicks with a placing or connecting
    // tool do not bring up a dialog.
    if (!shape || Tool() != dtPointer || !m_model)
        return;
    switch (shape->Kind()) {
    case gkEntity: EditEntity(static_cast<TGREntity *>(shape)); break;
    case gkTitle: EditTitleBlock(static_cast<TGrTitle *>(shape)); break;
    case gkNote: EditNote(static_cast<TGrNote *>(shape)); break;
    case gkRelation: EditRelation(static_cast<TGrRelation *>(shape)); break;
    case gkProcess:
        // Ctrl goes down into the process's own diagram, while a plain double click edits the
        // process itself.
        if (m_lastShift & GrShift::Ctrl) {
            if (auto *process = dynamic_cast<TProcess *>(static_cast<TGrProcess *>(shape)->Object()))
                OpenDecomposition(*process);
        } else {
            EditProcess(static_cast<TGrProcess *>(shape));
        }
        break;
    case gkDataStore: EditDataStore(static_cast<TGrDataStore *>(shape)); break;
    case gkTerminator: EditTerminator(static_cast<TGrTerminator *>(shape)); break;
    case gkDataFlow: EditDataFlow(static_cast<TGrDataFlow *>(shape)); break;
    default: break;
    }
}

// Shows the level below a process, whose id serves as the level number. A process marked
// LowestLevel is not opened. With a window the tree is told first and the window then switches
// level; without one the context sets the level and reloads by itself.
void tgraphcontext2::OpenDecomposition(TProcess &process)
{
    if (process.LowestLevel)
        return;
    const qint32 id = process.ID();
    if (m_window) {
        m_window->UpdateTree(tuProcessSelected, &process);
        m_window->ShowDfdLevel(id);
    } else {
        m_dfdLevel = id;
        LoadDiagram();
    }
}

void tgraphcontext2::EditEntity(TGREntity *shape)
{
    TEntity *entity = shape && m_model ? shape->Entity() : nullptr;
    if (!entity || !CheckNotBusy())
        return;
    const bool accepted = diagramEditors().EditEntity(*m_model, *entity);
    // The dialog may have led the window to rebuild the diagram.
    if (!Objects().Contains(shape) || !shape->Entity())
        return;
    // Locals are destroyed in reverse order, so the CalcSize in the guard below runs while the
    // context is still busy. It runs after a cancelled dialog too.
    TBusyScope busy(*this);
    TFinally done([shape] { shape->CalcSize(); });
    if (!accepted)
        return;
    // The editor's commit ran the rules that follow it (the keys of the
    // children, the relations' ends): the diagram only shows the result.
    shape->SetCaption(entity->Name());
    RefreshEntityRows();
    RecalcSizes();
    if (m_window)
        m_window->UpdateTree(tuEntityEdited, entity);
}

void tgraphcontext2::EditRelation(TGrRelation *shape)
{
    TRelace *relation = shape && m_model ? shape->Relation() : nullptr;
    if (!relation || !CheckNotBusy())
        return;
    const bool accepted = diagramEditors().EditRelation(*m_model, *relation);
    // The busy scope starts only after the dialog has closed, so it covers the refresh and not the
    // time the user spends editing.
    TBusyScope busy(*this);
    if (!accepted)
        return;
    // The editor's commit ran the rules that follow it (the keys of both
    // ends, the colour, the child's dependency): the diagram shows them.
    RefreshAfterChange();
}

void tgraphcontext2::EditRelationKeyMap(TGrRelation *shape)
{
    TRelace *relation = shape && m_model ? shape->Relation() : nullptr;
    if (!relation)
        return;
    diagramEditors().EditRelationKeyMap(*m_model, *relation);
    // The dialog's outcome is not asked for here, so the diagram is refreshed after a cancel as
    // well.
    RefreshAfterChange();
}

void tgraphcontext2::EditNote(TGrNote *shape)
{
    TFreetext *note = shape && m_model ? shape->Note() : nullptr;
    if (!note)
        return;
    diagramEditors().EditNote(*m_model, *note);
    // The shape is looked up again because it may have left the diagram while the editor was open.
    // Only a shape still in the list is measured.
    if (Objects().Contains(shape))
        shape->CalcSize();
}

void tgraphcontext2::EditTitleBlock(TGrTitle *shape)
{
    if (!shape || !m_model)
        return;
    diagramEditors().EditTitleBlock(*m_model);
    RecalcSizes();
}

void tgraphcontext2::RefactorEntity(TGREntity *shape)
{
    TEntity *entity = shape && m_model ? shape->Entity() : nullptr;
    // The diagram is built again from the model: new entities, relations
    // and placements, attributes gone from the shape.
    if (entity && diagramEditors().RefactorEntity(*m_model, *entity))
        LoadDiagram();
}

void tgraphcontext2::EditProcess(TGrProcess *shape)
{
    auto *process = shape && m_model ? dynamic_cast<TProcess *>(const_cast<TDfdObject *>(shape->Original())) : nullptr;
    if (!process)
        return;
    // Read before the editor runs, as the editor changes this same object. Going from not lowest
    // to lowest level sends a second tree update, tuProcessesChanged; a process that was lowest
    // before sends only tuProcessEdited.
    const bool wasElementary = process->LowestLevel;
    // The editor's commit changed the decomposition with the process.
    if (diagramEditors().EditProcess(*m_model, *process) && m_window) {
        m_window->UpdateTree(tuProcessEdited, process);
        if (process->LowestLevel && !wasElementary)
            m_window->UpdateTree(tuProcessesChanged, process);
    }
    RecalcSizes();
}

void tgraphcontext2::EditDataStore(TGrDataStore *shape)
{
    auto *store = shape && m_model ? dynamic_cast<TDataStore *>(const_cast<TDfdObject *>(shape->Original())) : nullptr;
    if (store && diagramEditors().EditDataStore(*m_model, *store))
        RecalcSizes();
}

void tgraphcontext2::EditTerminator(TGrTerminator *shape)
{
    auto *t = shape && m_model ? dynamic_cast<TTerminator *>(const_cast<TDfdObject *>(shape->Original())) : nullptr;
    if (t && diagramEditors().EditTerminator(*m_model, *t))
        RecalcSizes();
}

void tgraphcontext2::EditDataFlow(TGrDataFlow *shape)
{
    auto *flow = shape && m_model ? const_cast<TDataFlow *>(shape->OriginalFlow()) : nullptr;
    if (flow && diagramEditors().EditDataFlow(*m_model, *flow))
        RecalcSizes();
}

// ---- Placing ---------------------------------------------------------------------------

TGREntity *tgraphcontext2::PlaceNewEntity(int x, int y)
{
    if (!m_model)
        return nullptr;
    TEntity *entity = m_model->AddEntity();
    TGREntity *shape = PlaceEntity(*entity, x, y);
    // The row is filled before the shape is measured and drawn, so a new entity appears at its
    // final size.
    RefreshEntityRow(*shape);
    shape->CalcSize();
    shape->Draw();
    if (m_window)
        m_window->UpdateTree(tuEntityAdded, entity);
    return shape;
}

// Places an existing entity, in the model and on the canvas, as one edit. A click at (100, 60)
// asks for the corner (95, 55). The position is stored before the shape is built and corrected
// after MoveTo, since a click at (2, 2) asks for (-3, -3), which lies off the canvas.
TGREntity *tgraphcontext2::PlaceEntity(TEntity &entity, int x, int y)
{
    // The model keeps the shape's top-left corner, as a reload places it.
    if (!m_model)
        return nullptr;
    const QPoint at(x - PlaceOffset, y - PlaceOffset);
    TModelEdit edit(*m_model);
    // PlacementFor may add an item without going through the edit. A changed count is how this
    // method learns of it and marks the edit as touched.
    const qint32 before = m_model->SubmodelItems.Count();
    const qint32 placementId = PlacementFor(entity, soEntity);
    if (m_model->SubmodelItems.Count() != before)
        edit.Touch();
    edit.Set(entity.POSITION, at);
    // Outside a submodel the placement id is 0. With no placement found, only the entity's own
    // position is set.
    if (Tsubmod_item *placement = FindPlacement(placementId))
        edit.Set(placement->Position, at);
    auto *shape = NewShape<TGREntity>(*this, entity.ID(), placementId);
    // Clamped to the canvas; a clamped position is written back.
    shape->MoveTo(at.x(), at.y());
    edit.Set(entity.POSITION, QPoint(shape->X(), shape->Y()));
    edit.Commit();
    return shape;
}

TGrNote *tgraphcontext2::PlaceNewNote(int x, int y)
{
    if (!m_model)
        return nullptr;
    TGrNote *shape = PlaceNote(*m_model->AddFreeText(), x, y);
    shape->CalcSize();
    shape->Draw();
    return shape;
}

// Needs a model, which PlaceNewNote has checked before calling. Unlike an entity, a note gets a
// placement item whatever SubmodelId returns, so the placement is used below without a test for
// zero.
TGrNote *tgraphcontext2::PlaceNote(TFreetext &note, int x, int y)
{
    const QPoint at(x - PlaceOffset, y - PlaceOffset);
    TModelEdit edit(*m_model);
    Tsubmod_item *placement = m_model->SubmodelItems.FindInSubmodel(note.ID(), soNote, SubmodelId());
    if (!placement) {
        placement = m_model->AddSubmodelItem(&note);
        // The added item did not pass through Set, so the edit is told of the change separately.
        edit.Touch();
    }
    edit.Set(note.Position, at);
    edit.Set(placement->Position, at);
    auto *shape = NewShape<TGrNote>(*this, note.ID(), placement->ID());
    shape->MoveTo(at.x(), at.y());
    edit.Set(note.Position, QPoint(shape->X(), shape->Y()));
    edit.Commit();
    return shape;
}

TGrTitle *tgraphcontext2::PlaceNewTitle(int x, int y)
{
    if (!m_model)
        return nullptr;
    const QPoint at(x - PlaceOffset, y - PlaceOffset);
    TModelEdit edit(*m_model);
    TRazitko_item *item = m_model->AddTitleItem();
    Tsubmod_item *placement = m_model->SubmodelItems.FindInSubmodel(item->ID(), soTitleBlock, SubmodelId());
    if (!placement)
        placement = m_model->AddSubmodelItem(item);
    item->Position = at;
    placement->Position = at;
    auto *shape = NewShape<TGrTitle>(*this, item->ID(), placement->ID());
    // A provisional box of 100 by 100, so that MoveTo has bounds to work with; a corner at (95,
    // 55) reaches to (195, 155). CalcSize below works out the size once the edit is committed.
    shape->SetBounds(at.x(), at.y(), at.x() + 100, at.y() + 100);
    shape->MoveTo(at.x(), at.y());
    item->Position = QPoint(shape->X(), shape->Y());
    edit.Commit();
    shape->CalcSize();
    shape->Draw();
    return shape;
}

// DFD boxes need no submodel placement. The model object gets its level and corner when it is
// added, and the shape finds it by id.
TGrDataStore *tgraphcontext2::PlaceNewDataStore(int x, int y)
{
    if (!m_model)
        return nullptr;
    const QPoint at(x - PlaceOffset, y - PlaceOffset);
    TDfdObject *store = m_model->AddDfdObject(dkDataStore, m_dfdLevel, at);
    auto *shape = NewShape<TGrDataStore>(*this, store->ID());
    shape->MoveTo(at.x(), at.y());
    shape->CalcSize();
    shape->Draw();
    return shape;
}

TGrTerminator *tgraphcontext2::PlaceNewTerminator(int x, int y)
{
    if (!m_model)
        return nullptr;
    const QPoint at(x - PlaceOffset, y - PlaceOffset);
    TDfdObject *t = m_model->AddDfdObject(dkTerminator, m_dfdLevel, at);
    auto *shape = NewShape<TGrTerminator>(*this, t->ID());
    shape->MoveTo(at.x(), at.y());
    shape->CalcSize();
    shape->Draw();
    return shape;
}

TGrProcess *tgraphcontext2::PlaceNewProcess(int x, int y)
{
    if (!m_model)
        return nullptr;
    const QPoint at(x - PlaceOffset, y - PlaceOffset);
    TDfdObject *p = m_model->AddDfdObject(dkProcess, m_dfdLevel, at);
    auto *shape = NewShape<TGrProcess>(*this, p->ID());
    shape->MoveTo(at.x(), at.y());
    shape->CalcSize();
    shape->Draw();
    // Processes are reported to the window's tree. The data store and terminator variants send no
    // such update.
    if (m_window)
        m_window->UpdateTree(tuProcessAdded, p);
    return shape;
}

// Returns null for a tool that places nothing. A new placing tool has to be added here and in the
// switch of CanvasMouseDown, which decides whether this method is reached at all.
TGrBase *tgraphcontext2::PlaceByTool(int tool, int x, int y)
{
    switch (tool) {
    case dtEntity: return PlaceNewEntity(x, y);
    case dtTitle: return PlaceNewTitle(x, y);
    case dtNote: return PlaceNewNote(x, y);
    case dtDataStore: return PlaceNewDataStore(x, y);
    case dtTerminator: return PlaceNewTerminator(x, y);
    case dtProcess: return PlaceNewProcess(x, y);
    default: return nullptr;
    }
}

// ---- Canvas input -----------------------------------------------------------------------

bool tgraphcontext2::CanvasMouseDown(TGrMouseButton button, TShiftState shift, int x, int y)
{
    // The ordinary press handling runs first, for each button and also when an object is placed
    // afterwards. It records the shift state that DblClick needs.
    MouseDown(button, shift, x, y);
    // A press on an existing shape never places a new one. The only tool acted on here is the self
    // relation, with the left button on an entity. The result is false in either case; true is
    // kept for presses that a tool used up on empty canvas.
    if (TGrBase *hit = ObjectAt(x, y)) {
        if (Tool() == dtSelfRelation && button == TGrMouseButton::Left && hit->Kind() == gkEntity) {
            ConnectEntities(hit, hit);
            RepaintAll();
        }
        return false;
    }
    if (button != TGrMouseButton::Left)
        return false;
    switch (Tool()) {
    case dtEntity:
    case dtTitle:
    case dtNote:
    case dtDataStore:
    case dtTerminator:
    case dtProcess: PlaceByTool(Tool(), x, y); return true;
    // This tool uses up the press without placing anything.
    case dtNone18: return true;
    default: return false;
    }
}

bool tgraphcontext2::CancelDrag(int key)
{
    // Esc as a character code or as Qt's key code.
    if (key != 27 && key != 0x01000000)
        return false;
    // Only outline and rubber line drags are cancelled here. In any other state, an attribute drag
    // included, the key is reported as unused and the state stays as it was.
    switch (DragState()) {
    case dsOutline: EndOutlineDrag(); break;
    case dsRubberLine:
        RubberLine().Undraw();
        RubberLine().SetVisible(false);
        break;
    default: return false;
    }
    // Both resets are needed: with the button still counted as down, the next mouse move could be
    // taken for part of the cancelled drag.
    SetDragState(dsIdle);
    SetMouseDown(false);
    return true;
}
