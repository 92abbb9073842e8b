// The data-flow operations of the model: flows, their counterparts inside
// the decompositions of the processes they touch, and the copies of the
// objects at the counterparts' outer ends.
//
// Invariants kept here: a flow has at most one counterpart per
// decomposition; a terminator or data store has at most one copy per
// decomposition made here; process copies live and die with the
// counterparts and decompositions that carry them.  An ID that names no
// object (a parent that is gone, a flow end naming a deleted object) is
// skipped, never followed.

#include "document/model.h"
#include "model/prompt.h"

#include <QSet>

#include <functional>
#include <utility>

namespace {

// Tells the kind by casting, in place of a stored tag. A null pointer fails every cast and gives
// dkNone, so the callers can pass on the result of a failed lookup and test only the kind.
int KindOf(const TDfdObject *o)
{
    if (dynamic_cast<const TProcess *>(o))
        return dkProcess;
    if (dynamic_cast<const TTerminator *>(o))
        return dkTerminator;
    if (dynamic_cast<const TDataStore *>(o))
        return dkDataStore;
    return dkNone;
}

// dkNone, the kind of a detached flow end, has no list and gives nullptr. Callers test for it
// unless they have already narrowed the kind.
TDfdList *ListOf(TModel &m, int kind)
{
    switch (kind) {
    case dkProcess: return &m.Processes;
    case dkTerminator: return &m.Terminators;
    case dkDataStore: return &m.DataStores;
    default: return nullptr;
    }
}

// A process that has a decomposition to put counterparts in, that is, one with LowestLevel off.
// Null, a lowest-level process and every other kind of object give nullptr.
const TProcess *AsElaboratedProcess(const TDfdObject *o)
{
    const auto *p = dynamic_cast<const TProcess *>(o);
    return p && !p->LowestLevel ? p : nullptr;
}

// The cast comes first, so a null pointer gives false before IsOriginal() is called.
bool IsOriginalProcess(const TDfdObject *o) { return dynamic_cast<const TProcess *>(o) && o->IsOriginal(); }

QPoint PositionOf(const TDfdObject *o)
{
    if (const auto *p = dynamic_cast<const TProcess *>(o))
        return p->Position;
    if (const auto *t = dynamic_cast<const TTerminator *>(o))
        return t->Position;
    if (const auto *d = dynamic_cast<const TDataStore *>(o))
        return d->Position;
    return {};
}

// Kind and ID are compared together: an ID is looked up in the list of its kind, so process 5 and
// terminator 5 would be different ends.
bool FlowTouches(const TDataFlow &f, int kind, qint32 id)
{
    return (f.FromObjType == kind && f.FromId == id) || (f.ToObjType == kind && f.ToId == id);
}

TDataFlow *FlowAt(TModel &m, int index) { return m.DataFlows.Item(index); }

// The first copy of the original lying in the decomposition.
TDfdObject *FindDfdObjectCopy(TModel &m, qint32 originalId, int kind, qint32 processId)
{
    TDfdList *list = ListOf(m, kind);
    if (!list)
        return nullptr;
    for (TDfdObject *o : *list) {
        if (o->ParentId == originalId && o->ProcessId == processId)
            return o;
    }
    return nullptr;
}

// The counterpart of flow F inside decomposition P, with the copy of the
// other object at its outer end.
void CreateFlowInDecomposition(TModel &m, TDfdObject *other, qint32 processId, bool outerIsStart, const TDataFlow &f)
{
    // Without the object at the other end there is nothing to copy: the
    // counterpart is made when that end is attached.
    if (!other)
        return;
    // Counterparts at every depth carry the ID of the original flow, not that of the flow one
    // level up. DeleteDataFlow and DeleteCounterpartFlows find the whole family by this one
    // comparison.
    const qint32 originalFlowId = f.GetOriginalId();
    // Keeps the rule of one counterpart per decomposition, and lets callers link the same flow
    // again: a decomposition that already has its counterpart is left as it is.
    for (int i = 0; i < m.DataFlows.Count(); ++i) {
        const TDataFlow *c = FlowAt(m, i);
        if (c->ProcessId == processId && c->ParentId == originalFlowId)
            return;
    }
    const int kind = KindOf(other);
    TDfdObject *copy = nullptr;
    // Terminators and data stores are shared inside a decomposition. Two flows from terminator 4
    // into process 7 give two counterparts in 7 but one copy of 4, which both start at; the second
    // call finds the copy made by the first.
    if (kind == dkTerminator || kind == dkDataStore) {
        copy = FindDfdObjectCopy(m, other->GetOriginalId(), kind, processId);
        if (!copy) {
            copy = ListOf(m, kind)->AddNewItem();
            copy->ParentId = other->GetOriginalId();
            copy->ProcessId = processId;
            if (auto *t = dynamic_cast<TTerminator *>(copy)) {
                t->Position = PositionOf(other);
                t->Color = static_cast<const TTerminator *>(other)->Color;
            } else if (auto *d = dynamic_cast<TDataStore *>(copy)) {
                d->Position = PositionOf(other);
                d->Color = static_cast<const TDataStore *>(other)->Color;
            }
        }
    } else if (kind == dkProcess) {
        // A process copy is made anew for each counterpart, with no search for an existing one. It
        // thus belongs to a single flow, and DeleteDataFlow can remove it together with that flow.
        auto *p = m.Processes.AddNewItem();
        p->ParentId = other->GetOriginalId();
        p->ProcessId = processId;
        p->Position = PositionOf(other);
        copy = p;
    } else {
        return;
    }
    auto *c = m.DataFlows.AddNewItem();
    c->ProcessId = processId;
    c->ParentId = originalFlowId;
    c->Color = f.Color;
    // Only the outer end gets an object. The inner end is left detached, for the user's choice of
    // a process inside the decomposition, which ConnectDataFlow then attaches.
    if (outerIsStart) {
        c->DetachTo();
        c->FromObjType = quint8(kind);
        c->FromId = copy->ID();
    } else {
        c->DetachFrom();
        c->ToObjType = quint8(kind);
        c->ToId = copy->ID();
    }
}

// The counterparts of a flow from A to B.  Link kinds: 0 a new flow, 1 its
// start was just attached to A, 2 its end was just attached to B.
void LinkFlowToDecompositions(TModel &m, TDfdObject *a, TDfdObject *b, int linkKind, const TDataFlow &f)
{
    // Without A there is nothing to do on either side: A has no decomposition to enter, and B's
    // would have no object to copy. A null B needs no test here, as both steps below pass over it.
    if (a) {
        // Seen from inside A the flow leaves, so its outer end is the finish. For a flow from
        // process 3 to terminator 8, the counterpart in 3 ends at a copy of 8 and its start is
        // open.
        auto intoA = [&] {
            if (const TProcess *p = AsElaboratedProcess(a))
                CreateFlowInDecomposition(m, b, p->ID(), false, f);
        };
        // The mirror case: inside B the flow arrives, so its outer start is a copy of A.
        auto intoB = [&] {
            if (const TProcess *p = AsElaboratedProcess(b))
                CreateFlowInDecomposition(m, a, p->ID(), true, f);
        };
        // AddDataFlow has already refused process copies, so a new flow tries both sides. For the
        // other kinds the end just attached goes first, and the opposite end, which may be a
        // process copy, is entered only when it is an original process.
        if (linkKind == 0) {
            intoA();
            intoB();
        } else if (linkKind == 1) {
            intoA();
            if (IsOriginalProcess(b))
                intoB();
        } else {
            intoB();
            if (IsOriginalProcess(a))
                intoA();
        }
    }
    // Set even when no counterpart was made: AddDataFlow and ConnectDataFlow have changed the flow
    // itself and leave the marking to this call.
    m.SetModified(true);
}

// The process and, depth-first in list order, every original process lying
// in the decomposition of a collected one.
void CollectSubProcesses(TModel &m, qint32 processId, QList<qint32> &list, bool includeItself)
{
    // Holding the starting process from the outset, the set ends the recursion when damaged data
    // makes two processes lie in each other, and keeps each ID in the list once.
    QSet<qint32> seen{processId};
    if (includeItself)
        list << processId;
    std::function<void(qint32)> visit = [&](qint32 id) {
        for (int i = 0; i < m.Processes.Count(); ++i) {
            const auto *p = m.Processes.Item(i);
            if (p->ProcessId == id && p->IsOriginal() && !seen.contains(p->ID())) {
                seen.insert(p->ID());
                list << p->ID();
                visit(p->ID());
            }
        }
    };
    visit(processId);
}

// The search goes below the process too. A counterpart inside process 3 may be attached to process
// 5 lying there and so have a counterpart of its own inside 5; both name the same original flow
// and both must go.
void DeleteCounterpartFlows(TModel &m, qint32 processId, qint32 originalFlowId)
{
    QList<qint32> processes;
    CollectSubProcesses(m, processId, processes, true);
    for (qint32 p : processes)
        for (int i = m.DataFlows.Count() - 1; i >= 0; --i) {
            const TDataFlow *f = FlowAt(m, i);
            if (f->ProcessId == p && f->ParentId == originalFlowId)
                m.DataFlows.DeleteItem(i);
        }
}

void DeleteProcessCopies(TModel &m, qint32 processId, qint32 originalProcessId)
{
    QList<qint32> processes;
    CollectSubProcesses(m, processId, processes, true);
    for (qint32 p : processes)
        for (int i = m.Processes.Count() - 1; i >= 0; --i) {
            const auto *c = m.Processes.Item(i);
            if (c->ProcessId == p && !c->IsOriginal() && c->ParentId == originalProcessId)
                m.Processes.DeleteItem(i);
        }
}

// Deletes every object of the list lying in the decomposition.
void EmptyDecomposition(TDfdList &list, qint32 processId)
{
    // Runs backwards, as do the other deleting loops here, so that a deletion moves only items
    // already visited.
    for (int i = list.Count() - 1; i >= 0; --i)
        if (list.Item(i)->ProcessId == processId)
            list.DeleteItem(i);
}

// Deletes the object only when no flow starts or ends at it; the first such flow is enough to
// refuse. Unlike DeleteBoxWithFlows, it takes no flows or copies along.
bool TryDeleteBox(TModel &m, TListCleared &list, int kind, qint32 id, const QString &refusal)
{
    for (int i = 0; i < m.DataFlows.Count(); ++i)
        if (FlowTouches(*FlowAt(m, i), kind, id)) {
            userPrompt().showMessage(refusal, IUserPrompt::Information);
            m.SetModified(true);
            return false;
        }
    list.RemoveById(id);
    m.SetModified(true);
    return true;
}

} // namespace

// The const_cast is there only because ListOf takes a changeable model; the lookup itself changes
// nothing. A detached end, with kind dkNone, gives nullptr like an ID that is not found.
TDfdObject *TModel::FindDfdObject(qint32 id, int kind) const
{
    TDfdList *list = ListOf(const_cast<TModel &>(*this), kind);
    return list ? list->FindById(id) : nullptr;
}

TDfdObject *TModel::AddDfdObject(int kind, qint32 processId, QPoint position)
{
    TDfdList *list = ListOf(*this, kind);
    if (!list)
        return nullptr;
    auto *o = list->AddNewItem();
    o->ProcessId = processId;
    if (auto *p = dynamic_cast<TProcess *>(o)) {
        p->Position = position;
        p->ProcessNo = Processes.NextProcessNo(processId);
        // GetProcessNumber is given only the ID and works from what the list holds, so the owning
        // process and ProcessNo have to be set before this call.
        p->ProcessNoText = Processes.GetProcessNumber(p->ID());
    } else if (auto *t = dynamic_cast<TTerminator *>(o)) {
        t->Position = position;
    } else if (auto *d = dynamic_cast<TDataStore *>(o)) {
        d->Position = position;
    }
    NoteChange();
    return o;
}

TDataFlow *TModel::AddDataFlow(TDfdObject *first, TDfdObject *second, qint32 processId)
{
    const int firstKind = KindOf(first);
    const int secondKind = KindOf(second);
    // At least one end must be a process. A null argument has kind dkNone and is turned away here,
    // before the next test dereferences it.
    if (firstKind == dkNone || secondKind == dkNone || (firstKind != dkProcess && secondKind != dkProcess))
        return nullptr;
    // A process copy is deleted along with its counterpart flow, so another flow drawn to it would
    // be left naming an object that is gone.
    if ((firstKind == dkProcess && !first->IsOriginal()) || (secondKind == dkProcess && !second->IsOriginal()))
        return nullptr;
    auto *f = DataFlows.AddNewItem();
    f->ProcessId = processId;
    f->FromId = first->ID();
    f->FromObjType = quint8(firstKind);
    f->ToId = second->ID();
    f->ToObjType = quint8(secondKind);
    LinkFlowToDecompositions(*this, first, second, 0, *f);
    return f;
}

// Attaches the object to the flow's free end, the start first when both are free. A flow with both
// ends attached, or an object the rules refuse, is left unchanged.
void TModel::ConnectDataFlow(TDataFlow *flow, TDfdObject *object)
{
    if (!flow || !object)
        return;
    const bool startAttached = flow->FromObjType != dkNone;
    const int otherKind = startAttached ? flow->FromObjType : flow->ToObjType;
    const qint32 otherId = startAttached ? flow->FromId : flow->ToId;
    const int kind = KindOf(object);
    if (kind == dkNone || (kind == dkProcess && !object->IsOriginal()))
        return;
    // The same object may not be both ends of one flow.
    if (kind == otherKind && object->ID() == otherId)
        return;
    TDfdObject *other = FindDfdObject(otherId, otherKind);
    // Keeps the rule that a flow has a process at one end: a terminator or data store is accepted
    // only opposite an original process. With both ends free there is no other object, so the
    // first one attached must be a process.
    if (kind != dkProcess && !IsOriginalProcess(other))
        return;
    if (flow->FromObjType == dkNone) {
        flow->FromObjType = quint8(kind);
        flow->FromId = object->ID();
        flow->FromPosition = QPoint(0, 0);
        LinkFlowToDecompositions(*this, object, other, 1, *flow);
    } else if (flow->ToObjType == dkNone) {
        flow->ToObjType = quint8(kind);
        flow->ToId = object->ID();
        flow->ToPosition = QPoint(0, 0);
        LinkFlowToDecompositions(*this, other, object, 2, *flow);
    }
}

// Climbs the parents and returns the last flow found, so a flow whose parent is gone counts as its
// own root. An unknown ID gives nullptr. With 3 flows in the list the climb ends after at most 4
// steps.
TDataFlow *TModel::GetRootDataFlow(qint32 flowId) const
{
    auto *f = DataFlows.FindById(flowId);
    // A parent chain longer than the list is a cycle: stop there.
    for (int steps = 0; f && f->ParentId != 0 && steps <= DataFlows.Count(); ++steps) {
        auto *parent = DataFlows.FindById(f->ParentId);
        if (!parent)
            break;
        f = parent;
    }
    return f;
}

TDfdObject *TModel::GetRootDfdObject(qint32 id, int kind) const
{
    TDfdList *list = ListOf(const_cast<TModel &>(*this), kind);
    if (!list)
        return nullptr;
    auto *o = list->FindById(id);
    for (int steps = 0; o && o->ParentId != 0 && steps <= list->Count(); ++steps) {
        auto *parent = list->FindById(o->ParentId);
        if (!parent)
            break;
        o = parent;
    }
    return o;
}

void TModel::DeleteDataFlow(qint32 flowId)
{
    if (const TDataFlow *f = DataFlows.FindById(flowId)) {
        // Taken before the loop, which may delete f itself. Any member of the family will do: with
        // original 10 and counterparts 14 and 15, deleting 15 removes all three.
        const qint32 original = f->GetOriginalId();
        for (int i = DataFlows.Count() - 1; i >= 0; --i) {
            const TDataFlow *c = FlowAt(*this, i);
            if (c->ID() != original && c->ParentId != original)
                continue;
            // Process copies at the ends go with the flow that carries them; originals,
            // terminators and data stores stay.
            for (const auto &[kind, id] : {std::pair{int(c->FromObjType), c->FromId}, std::pair{int(c->ToObjType), c->ToId}})
                if (kind == dkProcess)
                    if (const TProcess *p = Processes.FindById(id); p && !p->IsOriginal())
                        Processes.RemoveById(id);
            DataFlows.DeleteItem(i);
        }
    }
    SetModified(true);
}

namespace {

void DeleteBoxWithFlows(TModel &m, TDfdList &list, int kind, qint32 id)
{
    const TDfdObject *box = list.FindById(id);
    if (!box)
        return;
    const qint32 original = box->GetOriginalId();
    for (int i = list.Count() - 1; i >= 0; --i) {
        const TDfdObject *o = list.Item(i);
        if (o->ID() != original && o->ParentId != original)
            continue;
        const qint32 boxId = o->ID();
        // The IDs are gathered before anything is deleted, because DeleteDataFlow removes whole
        // families and would upset the indexes of a running loop. An ID that went with an earlier
        // family is no longer found and does no harm.
        QList<qint32> flows;
        for (int j = m.DataFlows.Count() - 1; j >= 0; --j)
            if (FlowTouches(*FlowAt(m, j), kind, boxId))
                flows << FlowAt(m, j)->ID();
        for (qint32 f : flows)
            m.DeleteDataFlow(f);
        // The outer index is still right at this point: deleting flows removes objects from
        // Processes only, and this function is called for terminators and data stores.
        list.RemoveById(boxId);
    }
}

} // namespace

void TModel::DeleteTerminatorWithFlows(qint32 terminatorId)
{
    DeleteBoxWithFlows(*this, Terminators, dkTerminator, terminatorId);
    SetModified(true);
}

void TModel::DeleteDataStoreWithFlows(qint32 dataStoreId)
{
    DeleteBoxWithFlows(*this, DataStores, dkDataStore, dataStoreId);
    SetModified(true);
}

// With deleteItself false only the decomposition is emptied, and the process keeps its own flows.
// CommitProcessEdit uses this when a process becomes a lowest-level one.
void TModel::DeleteProcess(qint32 processId, bool deleteItself)
{
    if (deleteItself) {
        QList<qint32> flows;
        for (int i = 0; i < DataFlows.Count(); ++i)
            if (FlowTouches(*FlowAt(*this, i), dkProcess, processId))
                flows << FlowAt(*this, i)->ID();
        // Must go through DeleteDataFlow: it also reaches the counterparts in the decompositions
        // of neighbouring processes, and the copies of this process there, which the emptying
        // below does not visit.
        for (qint32 f : flows)
            DeleteDataFlow(f);
    }
    // Every process lying below, copies included, depth-first.
    QList<qint32> below;
    QSet<qint32> seen{processId};
    std::function<void(qint32)> collect = [&](qint32 id) {
        for (int i = 0; i < Processes.Count(); ++i) {
            const TProcess *p = Processes.Item(i);
            if (p->ProcessId == id && !seen.contains(p->ID())) {
                seen.insert(p->ID());
                below << p->ID();
                collect(p->ID());
            }
        }
    };
    // The whole tree is gathered while its processes still exist, since it is found through their
    // ProcessId.
    collect(processId);
    QList<qint32> decompositions{processId};
    decompositions += below;
    for (qint32 d : decompositions) {
        // Flows are deleted here one by one and not by DeleteDataFlow, which would also delete the
        // original flow outside, the one a kept process must not lose.
        EmptyDecomposition(DataFlows, d);
        EmptyDecomposition(Terminators, d);
        EmptyDecomposition(DataStores, d);
    }
    for (qint32 p : below)
        Processes.RemoveById(p);
    if (deleteItself)
        Processes.RemoveById(processId);
    SetModified(true);
}

// LowestLevel must already be off when this is called, otherwise the process does not count as
// elaborated and gets no counterparts. CommitProcessEdit therefore assigns the edited values
// first.
void TModel::CopyProcessFlowsToDecomposition(qint32 processId)
{
    auto *process = Processes.FindById(processId);
    if (!process)
        return;
    // The counterparts join the list: take the flows first.
    QList<qint32> flows;
    for (int i = 0; i < DataFlows.Count(); ++i)
        if (FlowTouches(*FlowAt(*this, i), dkProcess, processId))
            flows << FlowAt(*this, i)->ID();
    for (qint32 id : flows) {
        const TDataFlow *f = DataFlows.FindById(id);
        if (!f)
            continue;
        // The link kind names the end at this process, so its own decomposition is always tried.
        // The opposite process may be tried as well, but a counterpart it already has is found and
        // not doubled.
        if (f->ToObjType == dkProcess && f->ToId == processId)
            LinkFlowToDecompositions(*this, FindDfdObject(f->FromId, f->FromObjType), process, 2, *f);
        else
            LinkFlowToDecompositions(*this, process, FindDfdObject(f->ToId, f->ToObjType), 1, *f);
    }
}

// Frees one end of a flow so that ConnectDataFlow can attach it elsewhere. Counterparts depend on
// both ends, so they are removed first and built again on attaching. Returns false, with the flow
// still attached, when no case below fits, as when the end to be moved is at a process copy or its
// object is gone.
bool TModel::MoveDataFlowEnd(TDataFlow *flow, bool startEnd)
{
    bool detached = false;
    if (flow) {
        // s is the object at the end being moved, e the one at the end that stays.
        const TDfdObject *s = startEnd ? FindDfdObject(flow->FromId, flow->FromObjType)
                                       : FindDfdObject(flow->ToId, flow->ToObjType);
        const TDfdObject *e = startEnd ? FindDfdObject(flow->ToId, flow->ToObjType)
                                       : FindDfdObject(flow->FromId, flow->FromObjType);
        const qint32 original = flow->GetOriginalId();
        const int eKind = KindOf(e);
        if (IsOriginalProcess(s)) {
            if (IsOriginalProcess(e)) {
                // Both decompositions may hold a counterpart, each with a copy of the opposite
                // process at its outer end, so flows and copies are removed on both sides.
                DeleteCounterpartFlows(*this, s->ID(), original);
                DeleteCounterpartFlows(*this, e->ID(), original);
                DeleteProcessCopies(*this, s->ID(), e->GetOriginalId());
                DeleteProcessCopies(*this, e->ID(), s->GetOriginalId());
                detached = true;
            } else if (eKind == dkProcess) {
                DeleteCounterpartFlows(*this, s->ID(), original);
                // The end that stays is itself a copy. Copies made further down name the original
                // process as their parent, not this copy, hence e->ParentId. The copy e lies
                // beside s, not below it, and is kept.
                DeleteProcessCopies(*this, s->ID(), e->ParentId);
                detached = true;
            } else if (eKind == dkTerminator || eKind == dkDataStore) {
                // Copies of the terminator or data store stay in the decomposition, because other
                // counterparts may share them.
                DeleteCounterpartFlows(*this, s->ID(), original);
                detached = true;
            }
        } else if ((KindOf(s) == dkTerminator || KindOf(s) == dkDataStore) && IsOriginalProcess(e)) {
            // The moved end has no decomposition, so counterparts can lie only inside the process
            // that stays.
            DeleteCounterpartFlows(*this, e->ID(), original);
            detached = true;
        }
        if (detached) {
            if (startEnd)
                flow->DetachFrom();
            else
                flow->DetachTo();
        }
    }
    SetModified(true);
    return detached;
}

bool TModel::TryDeleteTerminator(qint32 id)
{
    return TryDeleteBox(*this, Terminators, dkTerminator, id,
                        QStringLiteral("Nejprve odstraňte všechny datové toky\r\nsměřující z nebo do terminatoru"));
}

bool TModel::TryDeleteDataStore(qint32 id)
{
    return TryDeleteBox(*this, DataStores, dkDataStore, id,
                        QStringLiteral("Nejprve odstraňte všechny datové toky\r\nsměřující z nebo do datastoru"));
}
