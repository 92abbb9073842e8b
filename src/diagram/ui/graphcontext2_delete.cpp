// Deleting shapes with their model objects, removing them from a submodel
// or from a process diagram, and selecting everything.
//
// Deleting one model object may delete others the diagram shows (the
// relations of an entity, the flows of a terminator, process copies at the
// ends of a flow).  Their shapes are freed before or right after the model
// change, so no shape, selection or drag is left with an object that is
// gone.

#include "diagram/ui/graphcontext2.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_texts.h"
#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

namespace {

// Deletes or removes what shapes stand for and keeps the diagram in step with the model.
// DeleteObject picks a method by the shape's kind; that method asks if told to, changes the model,
// frees the shape, and in most cases drops shapes orphaned by the change and refreshes the rest.
// Object IDs are read before a shape is freed, because the shape cannot be asked afterwards. The
// selection methods work on a copy of the selected items, ask once for several and then call the
// same methods without a question. Only a Yes counts as consent; No and Cancel both leave things
// as they are.
bool Confirmed(const QString &text, IUserPrompt::Buttons buttons = IUserPrompt::YesNo)
{
    return userPrompt().ask(text, buttons, IUserPrompt::Question) == IUserPrompt::Yes;
}

// The shape is still one of the context's (deleting another may have freed
// it); only compares the address.
bool StillListed(tgraphcontext &c, const TGrBase *shape)
{
    return c.Objects().Contains(shape) || c.Lines().Contains(shape);
}

} // namespace

bool tgraphcontext2::DeleteObject(TGrBase *shape, bool confirm)
{
    // The per-kind methods called from here use m_model without checking it themselves.
    if (!shape || !m_model)
        return false;
    // Done for all kinds here, because the title, box, flow and process methods do not call
    // RefreshAfterChange, which would mark the routes too.
    SetRoutesDirty();
    switch (shape->Kind()) {
    case gkEntity: return DeleteEntityShape(static_cast<TGREntity *>(shape), confirm);
    case gkTitle: return DeleteTitleShape(static_cast<TGrTitle *>(shape), confirm);
    case gkNote: return DeleteNoteShape(static_cast<TGrNote *>(shape), confirm);
    case gkRelation: return DeleteRelationShape(static_cast<TGrRelation *>(shape), confirm);
    case gkDataStore:
    // The last argument takes the box's flows along. RemoveSelectionFromProcess is the caller that
    // passes false.
    case gkTerminator: return DeleteBoxShape(static_cast<TGrShapeDFD *>(shape), confirm, true);
    case gkDataFlow: return DeleteFlowShape(static_cast<TGrDataFlow *>(shape), confirm);
    case gkProcess: return DeleteProcessShape(static_cast<TGrProcess *>(shape), confirm);
    default: return false;
    }
}

bool tgraphcontext2::DeleteEntityShape(TGREntity *shape, bool confirm)
{
    // Checked before the question, so the user is not asked about something that cannot run.
    if (!CheckNotBusy())
        return false;
    TEntity *entity = shape->Entity();
    // The shape may have lost its entity. The name is then empty and the event is skipped, but the
    // deletion still goes on by ID.
    const QString name = entity ? entity->Name() : QString();
    if (confirm && !Confirmed(QStringLiteral("Opravdu smazat entitu ") + name + QStringLiteral(" ?")))
        return false;
    TBusyScope busy(*this);
    const qint32 id = shape->ObjectId();
    // The listener runs first, while the entity and its shapes still exist. The -1 says the entity
    // is deleted; RemoveFromSubmodel passes the submodel's ID instead.
    if (entity && OnObjectRemoved)
        OnObjectRemoved(*this, *entity, -1);
    // Relation shapes go first, while their relations can still be looked up, then the entity's
    // shape, and only then the model object.
    RemoveRelationShapesOf(id);
    FreeShape(shape);
    m_model->DeleteEntity(id);
    // Must come before the refresh, which would otherwise visit shapes whose objects went with the
    // entity.
    DropOrphanShapes();
    RefreshAfterChange();
    return true;
}

bool tgraphcontext2::DeleteTitleShape(TGrTitle *shape, bool confirm)
{
    if (confirm && !Confirmed(QStringLiteral("Opravdu zrušit razítko ?")))
        return false;
    // No sizes or rows are refreshed for a title block; FreeShape has already invalidated the area
    // it covered.
    const qint32 id = shape->ObjectId();
    FreeShape(shape);
    m_model->DeleteTitleItem(id);
    return true;
}

bool tgraphcontext2::DeleteNoteShape(TGrNote *shape, bool confirm)
{
    if (confirm && !Confirmed(QStringLiteral("Opravdu smazat volný text ?")))
        return false;
    const qint32 id = shape->ObjectId();
    FreeShape(shape);
    m_model->DeleteFreeText(id);
    RefreshAfterChange();
    return true;
}

bool tgraphcontext2::DeleteRelationShape(TGrRelation *shape, bool confirm)
{
    if (!CheckNotBusy())
        return false;
    const TRelace *relation = shape->Relation();
    // Copied as text, since the relation itself is gone further down.
    const QString name = relation ? relation->Name() : QString();
    if (confirm && !Confirmed(QStringLiteral("Opravdu smazat relaci %1 ?").arg(name)))
        return false;
    // Holds busy mode through the refresh and ends it on every way out, exceptions included.
    TBusyScope busy(*this);
    const qint32 id = shape->ObjectId();
    FreeShape(shape);
    m_model->DeleteRelation(id);
    DropOrphanShapes();
    RefreshAfterChange();
    return true;
}

bool tgraphcontext2::DeleteBoxShape(TGrShapeDFD *shape, bool confirm, bool withFlows)
{
    // Every kind but a terminator is handled as a data store, so callers may pass only these two
    // kinds.
    const bool terminator = shape->DfdKind() == dkTerminator;
    const QString question = terminator ? QStringLiteral("Opravdu smazat terminator %1 ?")
                                        : QStringLiteral("Opravdu smazat datastore %1 ?");
    if (confirm && !Confirmed(question.arg(shape->Name()), IUserPrompt::YesNoCancel))
        return false;
    const qint32 id = shape->ObjectId();
    bool deleted = true;
    if (withFlows) {
        // The flow shapes are found by the ends stored in their flows, so this has to run before
        // the model deletes those flows.
        RemoveFlowShapesAt(shape->DfdKind(), id);
        if (terminator)
            m_model->DeleteTerminatorWithFlows(id);
        else
            m_model->DeleteDataStoreWithFlows(id);
    } else {
        // Without flows the model decides whether the box may go. If it refuses, the shape stays
        // and the method returns false.
        deleted = terminator ? m_model->TryDeleteTerminator(id) : m_model->TryDeleteDataStore(id);
    }
    // Freed only now because the result had to be known first. The shape thereby leaves the
    // context's lists, so DropOrphanShapes does not meet it again.
    if (deleted)
        FreeShape(shape);
    DropOrphanShapes();
    RecalcSizes();
    RepaintAll();
    return deleted;
}

bool tgraphcontext2::DeleteFlowShape(TGrDataFlow *shape, bool confirm)
{
    // The question names the original flow, while the deletion below goes by the shape's own
    // object ID.
    const TDataFlow *original = shape->OriginalFlow();
    const QString name = original ? original->Name() : QString();
    if (confirm && !Confirmed(QStringLiteral("Opravdu smazat datový tok %1 ?").arg(name), IUserPrompt::YesNoCancel))
        return false;
    const qint32 id = shape->ObjectId();
    FreeShape(shape);
    // The process copies at the flow's ends go with it; their shapes are
    // dropped with every other shape whose object is gone.
    m_model->DeleteDataFlow(id);
    DropOrphanShapes();
    RecalcSizes();
    RepaintAll();
    return true;
}

bool tgraphcontext2::DeleteProcessShape(TGrProcess *shape, bool confirm)
{
    // A shape whose object is gone gives null here and is refused like a copy, without a message.
    auto *process = dynamic_cast<TProcess *>(shape->Object());
    // A copy stands for a process of another diagram: deleting it would
    // take the original's flows along unasked.  It leaves with its flow.
    if (!process || !process->IsOriginal())
        return false;
    if (confirm && !Confirmed(QStringLiteral("Opravdu zrušit proces %1 ?").arg(process->GetNumberAndName()),
                              IUserPrompt::YesNoCancel))
        return false;
    const qint32 id = process->ID();
    // The window gets the process while it still exists; after DeleteProcess the pointer must not
    // be used.
    if (m_window)
        m_window->RemoveProcessNode(*process);
    // Flows of this diagram stay, with the end at the process set free,
    // where the model can detach them.
    const tlistbase &lines = Lines();
    // Source ends are handled in the first pass and target ends in the second, so a flow with both
    // ends at the process has each end treated.
    for (bool source : {true, false}) {
        for (int i = lines.Count() - 1; i >= 0; --i) {
            // The list can shrink inside the loop, so the index is checked again. Going downwards,
            // removing entry 3 of 5 leaves entries 0 to 2, still to be visited, where they were.
            if (i >= lines.Count() || lines.Item(i)->Kind() != gkDataFlow)
                continue;
            auto *line = static_cast<TGrDataFlow *>(lines.Item(i));
            TDataFlow *flow = line->Flow();
            if (!flow)
                continue;
            const bool atProcess = source ? (flow->FromObjType == dkProcess && flow->FromId == id)
                                          : (flow->ToObjType == dkProcess && flow->ToId == id);
            // When the model cannot set the end free, only the shape is freed here; the flow
            // itself is left to the model.
            if (atProcess && !m_model->MoveDataFlowEnd(flow, source))
                FreeShape(line);
        }
    }
    FreeShape(shape);
    m_model->DeleteProcess(id, true);
    DropOrphanShapes();
    RecalcSizes();
    RepaintAll();
    return true;
}

void tgraphcontext2::RemoveFlowShapesAt(int dfdKind, qint32 objectId)
{
    // A reference to the live list, walked backwards so that freeing the current line does not
    // shift those still to come.
    const tlistbase &lines = Lines();
    for (int i = lines.Count() - 1; i >= 0; --i) {
        if (lines.Item(i)->Kind() != gkDataFlow)
            continue;
        auto *line = static_cast<TGrDataFlow *>(lines.Item(i));
        const TDataFlow *f = line->Flow();
        // Kind and ID are compared together, because an ID alone does not tell a terminator from a
        // data store. A shape that has no flow any more is freed as well.
        if (!f || (f->FromObjType == dfdKind && f->FromId == objectId) || (f->ToObjType == dfdKind && f->ToId == objectId))
            FreeShape(line);
    }
}

void tgraphcontext2::RemoveRelationShapesOf(qint32 entityId)
{
    const tlistbase &lines = Lines();
    for (int i = lines.Count() - 1; i >= 0; --i) {
        if (lines.Item(i)->Kind() != gkRelation)
            continue;
        auto *r = static_cast<TGrRelation *>(lines.Item(i));
        const TRelace *relation = r->Relation();
        // Either the ends kept by the shape or those in the model are enough. A shape whose
        // relation is already gone is still found through its own ends.
        const bool touches = r->ParentEntityId() == entityId || r->ChildEntityId() == entityId
                             || (relation && (relation->PARENTENTITYID == entityId || relation->CHILDENTITYID == entityId));
        if (touches)
            FreeShape(r);
    }
}

void tgraphcontext2::DropOrphanShapes()
{
    // Run this after the model change, as it asks the model for each object. Kinds not listed here
    // are never dropped.
    auto gone = [this](TGrBase *s) {
        switch (s->Kind()) {
        case gkEntity: return FindEntity(s->ObjectId()) == nullptr;
        case gkRelation: return FindRelation(s->ObjectId()) == nullptr;
        case gkNote: return FindNote(s->ObjectId()) == nullptr;
        case gkTitle: return FindTitleItem(s->ObjectId()) == nullptr;
        case gkProcess:
        case gkDataStore:
        case gkTerminator: return static_cast<TGrShapeDFD *>(s)->Object() == nullptr;
        case gkDataFlow: return static_cast<TGrDataFlow *>(s)->Flow() == nullptr;
        default: return false;
        }
    };
    // Lines go before objects, so a relation or flow is freed before the boxes at its ends.
    for (tlistbase *list : {&Lines(), &Objects()})
        for (int i = list->Count() - 1; i >= 0; --i)
            if (gone(list->Item(i)))
                FreeShape(list->Item(i));
}

// ---- Selections -----------------------------------------------------------------------

void tgraphcontext2::DeleteSelection()
{
    // A copy, because freeing a shape also takes it out of the selection.
    const std::vector<TGrBase *> items = Selection().Items();
    if (items.size() > 1) {
        const QString question = QStringLiteral("Opravdu smazat ") + QString::number(items.size())
                                 + QStringLiteral(" vybraných objektů");
        // One question covers all items. Deleting one may free another: with an entity and its
        // relation both selected, deleting the entity frees the relation's shape, and StillListed
        // then skips that pointer before anything reads it.
        if (Confirmed(question))
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                if (StillListed(*this, *it))
                    DeleteObject(*it, false);
        // Cleared after a No as well, so a declined deletion also ends the selection.
        Selection().ClearSelection();
    } else if (items.size() == 1) {
        DeleteObject(items.front(), true);
        Selection().ClearSelection();
    } else if (TGrBase *single = Selection().Single()) {
        // With no selected items, the shape from Single(), if there is one, is deleted after the
        // usual question.
        DeleteObject(single, true);
    }
    // Runs on all paths, so that neither the selection nor the current shape can refer to
    // something just freed.
    Selection().ClearQuiet();
    SetCurrent(nullptr);
}

void tgraphcontext2::RemoveSelectionFromProcess()
{
    // Other kinds in the selection are left alone without a message.
    auto removable = [](const TGrBase *s) { return s->Kind() == gkDataStore || s->Kind() == gkTerminator; };
    const std::vector<TGrBase *> items = Selection().Items();
    if (items.size() > 1) {
        const QString question = QStringLiteral("Opravdu smazat ") + QString::number(items.size())
                                 + QStringLiteral(" vybraných objektů");
        // The question was asked for all, so none follows per box. Flows are not taken along: a
        // box the model refuses to delete keeps its shape, and the loop goes on with the next.
        if (Confirmed(question))
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                if (StillListed(*this, *it) && removable(*it))
                    DeleteBoxShape(static_cast<TGrShapeDFD *>(*it), false, false);
        Selection().ClearSelection();
    } else {
        // Falls back to Single() when the item list is empty; this one box gets its own question.
        TGrBase *one = items.size() == 1 ? items.front() : Selection().Single();
        if (one && removable(one))
            DeleteBoxShape(static_cast<TGrShapeDFD *>(one), true, false);
        Selection().ClearSelection();
    }
    Selection().ClearQuiet();
    SetCurrent(nullptr);
}

void tgraphcontext2::RemoveFromSubmodel(TGrBase *shape)
{
    // The main view, ID 0, has nothing to remove from, so the call does nothing there, as it does
    // without a model.
    const qint32 submodel = SubmodelId();
    if (!shape || !m_model || submodel == 0)
        return;
    SetRoutesDirty();
    if (shape->Kind() == gkEntity) {
        TBusyScope busy(*this);
        const qint32 id = shape->ObjectId();
        // The submodel's ID tells the listener that the entity only leaves this view; a deletion
        // passes -1.
        if (TEntity *entity = FindEntity(id); entity && OnObjectRemoved)
            OnObjectRemoved(*this, *entity, submodel);
        RemoveRelationShapesOf(id);
        FreeShape(shape);
        m_model->RemoveEntityFromSubmodel(submodel, id);
        RefreshAfterChange();
        Selection().ClearSelection();
    } else if (shape->Kind() == gkRelation) {
        TBusyScope busy(*this);
        const qint32 id = shape->ObjectId();
        FreeShape(shape);
        // The relation is hidden, not deleted. BuildErShapes leaves out relations whose placement
        // is not Shown.
        m_model->HideRelationInSubmodel(submodel, id);
        RefreshAfterChange();
        Selection().ClearSelection();
    }
}

void tgraphcontext2::SelectAll()
{
    // From the line list only shapes that are not of a line kind are added, while the object list
    // is taken whole. What was selected before stays selected.
    const tlistbase &lines = Lines();
    for (int i = 0; i < lines.Count(); ++i)
        if (!IsLineKind(lines.Item(i)->Kind()))
            Selection().Add(lines.Item(i));
    const tlistbase &objects = Objects();
    for (int i = 0; i < objects.Count(); ++i)
        Selection().Add(objects.Item(i));
}
