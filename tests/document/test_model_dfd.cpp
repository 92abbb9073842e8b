// Data flows, their counterparts inside process decompositions and the
// copies at the counterparts' outer ends.

#include "docmodel_fixture.h"
#include "model/structDFD.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// Nesting is expressed by ProcessId: an object's ProcessId is the id of the process whose
// decomposition contains it, and 0 is the top level. A counterpart or copy names its original in
// ParentId.
class DataFlows : public ::testing::Test
{
protected:
    // Must stay declared before the model, so that the model is destroyed first, while the fixture
    // it was created from still exists.
    TDocFixture f;
    std::unique_ptr<TModel> m = f.NewModel();
    // Collects the messages the model shows, so a refusal can be checked without a dialog.
    ScriptedPrompt prompt;

    TProcess *Process(qint32 level, bool elementary = false)
    {
        auto *p = m->Processes.AddNewItem();
        p->ProcessId = level;
        // An elementary process has no decomposition, so flows touching it get no counterpart.
        p->LowestLevel = elementary;
        p->Position = QPoint(100, 100);
        return p;
    }
    TTerminator *Terminator(qint32 level = 0)
    {
        auto *t = m->Terminators.AddNewItem();
        t->ProcessId = level;
        // Position and colour are set to recognisable values, so that a copy can be compared with
        // its original.
        t->Position = QPoint(40, 60);
        t->Color = 0x123456;
        return t;
    }
    TDataStore *Store(qint32 level = 0)
    {
        auto *d = m->DataStores.AddNewItem();
        d->ProcessId = level;
        return d;
    }
    static int KindOf(const TDfdObject *o)
    {
        // Whatever is neither a process nor a terminator counts as a data store, so a new kind of
        // object would need its own test here.
        return dynamic_cast<const TProcess *>(o) ? dkProcess : dynamic_cast<const TTerminator *>(o) ? dkTerminator : dkDataStore;
    }
    // A flow drawn between two objects, as the diagram draws it.
    TDataFlow *Flow(TDfdObject *a, TDfdObject *b, qint32 level = 0)
    {
        // AddDataFlow receives both objects and makes the counterparts from them. The ends of the
        // flow itself are filled in afterwards by hand.
        TDataFlow *fl = m->AddDataFlow(a, b, level);
        fl->FromId = a->ID();
        fl->FromObjType = quint8(KindOf(a));
        fl->ToId = b->ID();
        fl->ToObjType = quint8(KindOf(b));
        return fl;
    }
    // A flow whose end is free.
    TDataFlow *FlowFrom(TDfdObject *a, qint32 level = 0)
    {
        // Added straight to the list and not through AddDataFlow, so this helper asks for no
        // counterparts, and the end keeps its initial kind, dkNone.
        TDataFlow *fl = m->DataFlows.AddNewItem();
        fl->ProcessId = level;
        fl->FromId = a->ID();
        fl->FromObjType = quint8(KindOf(a));
        return fl;
    }
    // Keeps the order of the model's list, so front() is the flow that was added first on that
    // level.
    std::vector<TDataFlow *> FlowsIn(qint32 level) const
    {
        std::vector<TDataFlow *> out;
        for (TDataFlow *o : m->DataFlows)
            if (o->ProcessId == level)
                out.push_back(o);
        return out;
    }
    template <class T> int CountIn(const TListCleared &list, qint32 level) const
    {
        int n = 0;
        // The list hands out plain TObject pointers and the cast is unchecked: T must be the type
        // the list really holds.
        for (TObject *o : list)
            n += static_cast<T *>(o)->ProcessId == level;
        return n;
    }
};

TEST_F(DataFlows, ANewFlowGetsACounterpartOnlyInADecomposableProcess)
{
    for (bool elementary : {false, true}) {
        // A new model for each round. The old one goes with its objects, so pointers from the
        // previous round must not be used.
        m = f.NewModel();
        TTerminator *t = Terminator();
        TProcess *p = Process(0, elementary);
        TDataFlow *fl = Flow(t, p);
        // The process's own id is the level number of its decomposition.
        const std::vector<TDataFlow *> inside = FlowsIn(p->ID());
        if (elementary) {
            EXPECT_TRUE(inside.empty());
            continue;
        }
        ASSERT_EQ(inside.size(), 1u);
        const TDataFlow *c = inside[0];
        EXPECT_EQ(c->ParentId, fl->ID());
        EXPECT_EQ(c->ToObjType, dkNone) << "the inner end stays free";
        ASSERT_EQ(c->FromObjType, dkTerminator);
        // The outer end of the counterpart is not the terminator itself but a copy placed inside
        // the process, which the next checks trace back to t.
        const auto *copy = m->Terminators.FindById(c->FromId);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->ParentId, t->ID());
        EXPECT_EQ(copy->ProcessId, p->ID());
        EXPECT_EQ(copy->Position, t->Position);
        EXPECT_EQ(copy->Color, t->Color);
        EXPECT_TRUE(m->Changed);
    }
}

TEST_F(DataFlows, TwoFlowsFromOneTerminatorShareItsCopyInTheDecomposition)
{
    TTerminator *t = Terminator();
    TProcess *p = Process(0);
    Flow(t, p);
    Flow(t, p);
    const std::vector<TDataFlow *> inside = FlowsIn(p->ID());
    ASSERT_EQ(inside.size(), 2u);
    // The second flow finds the copy made for the first and uses it again: two counterparts, one
    // copied terminator.
    EXPECT_EQ(inside[0]->FromId, inside[1]->FromId);
    EXPECT_EQ(CountIn<TTerminator>(m->Terminators, p->ID()), 1);
}

TEST_F(DataFlows, AFlowBetweenTwoProcessesHasACounterpartInEachWithProcessCopies)
{
    TProcess *a = Process(0);
    TProcess *b = Process(0);
    TDataFlow *fl = Flow(a, b);
    const std::vector<TDataFlow *> inA = FlowsIn(a->ID());
    const std::vector<TDataFlow *> inB = FlowsIn(b->ID());
    ASSERT_EQ(inA.size(), 1u);
    ASSERT_EQ(inB.size(), 1u);
    // Inside A the flow leaves towards a copy of B; inside B it arrives
    // from a copy of A.
    EXPECT_EQ(inA[0]->FromObjType, dkNone);
    EXPECT_EQ(inA[0]->ToObjType, dkProcess);
    EXPECT_EQ(m->Processes.FindById(inA[0]->ToId)->ParentId, b->ID());
    EXPECT_EQ(inB[0]->ToObjType, dkNone);
    EXPECT_EQ(m->Processes.FindById(inB[0]->FromId)->ParentId, a->ID());

    // Before this there are 3 flows and 4 processes, two of them copies. Deleting the original
    // flow takes both counterparts and then the copies that no flow needs any more.
    m->DeleteDataFlow(fl->ID());
    EXPECT_EQ(m->DataFlows.Count(), 0);
    EXPECT_EQ(m->Processes.Count(), 2) << "only the copies went";
    EXPECT_NE(m->Processes.FindById(a->ID()), nullptr);
    EXPECT_NE(m->Processes.FindById(b->ID()), nullptr);
}

TEST_F(DataFlows, DeletingACounterpartDeletesTheOriginalAndEveryCounterpart)
{
    TProcess *a = Process(0);
    TProcess *b = Process(0);
    Flow(a, b);
    // Deletion climbs from the counterpart in B to the original and then down to the one in A as
    // well, so all 3 flows go.
    m->DeleteDataFlow(FlowsIn(b->ID()).front()->ID());
    EXPECT_EQ(m->DataFlows.Count(), 0);
}

// One way of attaching the free end of a flow that starts at a terminator.
struct ConnectCase
{
    const char *what;
    int target; // 0 second terminator, 1 process, 2 elementary process, 3 process copy, 4 the start itself
    bool attached;
    // Counted inside the target, and looked at just for cases that attach.
    int counterparts;
};

TEST_F(DataFlows, ConnectingAFreeEndFollowsTheKindsAtBothEnds)
{
    const ConnectCase cases[] = {
        {"terminator to terminator", 0, false, 0},
        {"terminator to process", 1, true, 1},
        {"terminator to elementary process", 2, true, 0},
        {"terminator to a process copy", 3, false, 0},
        {"terminator to itself", 4, false, 0},
    };
    for (const ConnectCase &c : cases) {
        // Each case gets its own model, so flows and processes of earlier cases cannot affect the
        // counts.
        m = f.NewModel();
        TTerminator *t = Terminator();
        TDataFlow *fl = FlowFrom(t);
        TDfdObject *target = nullptr;
        switch (c.target) {
        case 0: target = Terminator(); break;
        case 1: target = Process(0); break;
        case 2: target = Process(0, true); break;
        case 3: {
            // A process becomes a copy by having a ParentId. Such a copy stands for something
            // outside the level, and a flow from a terminator is not attached to it.
            TProcess *copy = Process(0);
            copy->ParentId = Process(0)->ID();
            target = copy;
            break;
        }
        default: target = t; break;
        }
        // Setting up the objects may have marked the model, so the flag is cleared to show the
        // effect of the connection alone.
        m->Changed = false;
        m->ConnectDataFlow(fl, target);
        // A refused connection leaves the end free and the model unmarked. In the case "terminator
        // to process" the end is attached, the model is marked and one counterpart appears inside
        // the target.
        EXPECT_EQ(fl->ToObjType != dkNone, c.attached) << c.what;
        EXPECT_EQ(m->Changed, c.attached) << c.what;
        if (c.attached) {
            EXPECT_EQ(fl->ToId, target->ID()) << c.what;
            // Once an end is attached, its free position is back at the origin and the object
            // decides where the line ends.
            EXPECT_EQ(fl->ToPosition, QPoint(0, 0)) << c.what;
            EXPECT_EQ(int(FlowsIn(target->ID()).size()), c.counterparts) << c.what;
        }
    }
}

TEST_F(DataFlows, AttachingTheFreeStartOfACounterpartLinksItInside)
{
    TTerminator *t = Terminator();
    TProcess *p = Process(0);
    Flow(t, p);
    TDataFlow *inner = FlowsIn(p->ID()).front();
    // Lives inside p and can be decomposed itself, so the flow finally exists on three levels: at
    // the top, in p and in worker.
    TProcess *worker = Process(p->ID());
    // The counterpart ends at the terminator copy: attaching its free end
    // to an inner process is allowed (the object is a process).
    m->ConnectDataFlow(inner, worker);
    EXPECT_EQ(inner->ToObjType, dkProcess);
    EXPECT_EQ(inner->ToId, worker->ID());
    // A decomposable inner process gets the counterpart one level down.
    EXPECT_EQ(FlowsIn(worker->ID()).size(), 1u);
}

TEST_F(DataFlows, ElementaryFlagEmptiesTheDecompositionAndClearingItRebuildsIt)
{
    TTerminator *t = Terminator();
    TProcess *p = Process(0);
    TDataFlow *fl = Flow(t, p);
    TProcess *inner = Process(p->ID());
    Store(p->ID());
    // A second flow on p's level that belongs to the decomposition itself and is no counterpart of
    // anything outside.
    Flow(Terminator(p->ID()), inner, p->ID());
    // The counterpart was added before the inner flow, so it is the first one found. The id is
    // kept because the objects are about to be deleted.
    const qint32 oldCopy = FlowsIn(p->ID()).front()->FromId;

    p->LowestLevel = true;
    // With false, just the contents of the decomposition go; the process and its outer flow stay.
    // The flag is set beforehand, in the order of a user making the process elementary.
    m->DeleteProcess(p->ID(), false);
    EXPECT_TRUE(FlowsIn(p->ID()).empty());
    EXPECT_EQ(CountIn<TTerminator>(m->Terminators, p->ID()), 0);
    EXPECT_EQ(CountIn<TDataStore>(m->DataStores, p->ID()), 0);
    EXPECT_EQ(CountIn<TProcess>(m->Processes, p->ID()), 0);
    EXPECT_NE(m->Processes.FindById(p->ID()), nullptr);
    EXPECT_NE(m->DataFlows.FindById(fl->ID()), nullptr);

    p->LowestLevel = false;
    // Rebuilds from the outer flows alone. The counterpart of fl returns with a new terminator
    // copy, but the flow drawn inside does not, hence 1 flow and not 2.
    m->CopyProcessFlowsToDecomposition(p->ID());
    ASSERT_EQ(FlowsIn(p->ID()).size(), 1u);
    EXPECT_NE(FlowsIn(p->ID()).front()->FromId, oldCopy) << "a new copy";
    // Running it again adds nothing.
    m->CopyProcessFlowsToDecomposition(p->ID());
    EXPECT_EQ(FlowsIn(p->ID()).size(), 1u);
    EXPECT_EQ(CountIn<TTerminator>(m->Terminators, p->ID()), 1);
}

TEST_F(DataFlows, DeletingAProcessTakesItsFlowsAndEveryLevelBelow)
{
    TTerminator *t = Terminator();
    TProcess *p = Process(0);
    Flow(t, p);
    TProcess *inner = Process(p->ID());
    TProcess *deeper = Process(inner->ID());
    // Sits three levels down, so it disappears only if deletion follows the nesting all the way.
    Terminator(deeper->ID());
    // With true the process itself goes too. Of the three terminators, the copy in p and the one
    // in deeper are removed and t at the top remains.
    m->DeleteProcess(p->ID(), true);
    EXPECT_EQ(m->DataFlows.Count(), 0);
    EXPECT_EQ(m->Processes.Count(), 0);
    EXPECT_EQ(m->Terminators.Count(), 1);
    EXPECT_NE(m->Terminators.FindById(t->ID()), nullptr);
}

TEST_F(DataFlows, DetachingTheStartBetweenTwoProcessesRemovesBothSidesCounterparts)
{
    TProcess *a = Process(0);
    TProcess *b = Process(0);
    TDataFlow *fl = Flow(a, b);
    m->Changed = false;
    // The second argument picks the end: true for the start, false for the other one. Although
    // just the start is detached, the counterpart in B goes as well, because its outer end was a
    // copy of A.
    EXPECT_TRUE(m->MoveDataFlowEnd(fl, true));
    EXPECT_TRUE(m->Changed);
    EXPECT_EQ(fl->FromObjType, dkNone);
    EXPECT_EQ(fl->ToId, b->ID());
    EXPECT_TRUE(FlowsIn(a->ID()).empty());
    EXPECT_TRUE(FlowsIn(b->ID()).empty());
    EXPECT_EQ(m->Processes.Count(), 2) << "the copies of each process are gone";
    // Now the start is free: detaching the end is refused, still marked.
    m->Changed = false;
    // The false result means nothing was detached: a flow must keep at least one attached end. The
    // model is marked changed all the same, so the flag is no sign of success here.
    EXPECT_FALSE(m->MoveDataFlowEnd(fl, false));
    EXPECT_TRUE(m->Changed);
    EXPECT_EQ(fl->ToObjType, dkProcess);
}

TEST_F(DataFlows, DetachingFromATerminatorKeepsTheFlowOnTheProcessSide)
{
    TTerminator *t = Terminator();
    TProcess *p = Process(0);
    TDataFlow *fl = Flow(t, p);
    // The counterpart inside p depended on the terminator's copy, so it goes, while the flow keeps
    // its end at p.
    EXPECT_TRUE(m->MoveDataFlowEnd(fl, true));
    EXPECT_TRUE(FlowsIn(p->ID()).empty());
    EXPECT_EQ(fl->ToId, p->ID());
    // Between a terminator and a store nothing is detached.
    TDataFlow *plain = FlowFrom(Terminator());
    // Set by hand to build a flow with no process at either end. Such a flow refuses to let go,
    // and the start stays as it was.
    plain->ToObjType = dkDataStore;
    plain->ToId = Store()->ID();
    EXPECT_FALSE(m->MoveDataFlowEnd(plain, true));
    EXPECT_EQ(plain->FromObjType, dkTerminator);
}

TEST_F(DataFlows, ABoxTouchedByAFlowIsDeletedOnlyWithItsFlows)
{
    TTerminator *t = Terminator();
    TDataStore *d = Store();
    TProcess *p = Process(0);
    Flow(t, p);
    Flow(d, p);
    m->Changed = false;
    // Both calls return false and delete nothing, yet they mark the model as changed and show one
    // message each.
    EXPECT_FALSE(m->TryDeleteTerminator(t->ID()));
    EXPECT_FALSE(m->TryDeleteDataStore(d->ID()));
    EXPECT_TRUE(m->Changed);
    ASSERT_EQ(prompt.messages.size(), 2);
    EXPECT_EQ(prompt.messages[0], QStringLiteral("Nejprve odstraňte všechny datové toky\r\nsměřující z nebo do terminatoru"));
    EXPECT_EQ(prompt.messages[1], QStringLiteral("Nejprve odstraňte všechny datové toky\r\nsměřující z nebo do datastoru"));
    EXPECT_NE(m->Terminators.FindById(t->ID()), nullptr);

    // Of the 4 flows, the terminator's flow and its counterpart go, leaving 2. The copy inside p
    // goes too, which is why no terminator is left.
    m->DeleteTerminatorWithFlows(t->ID());
    EXPECT_EQ(m->Terminators.Count(), 0) << "the original and its copy inside the process";
    EXPECT_EQ(m->DataFlows.Count(), 2) << "the store's flow and its counterpart stay";
    m->DeleteDataStoreWithFlows(d->ID());
    EXPECT_EQ(m->DataStores.Count(), 0);
    EXPECT_EQ(m->DataFlows.Count(), 0);

    TTerminator *alone = Terminator();
    // No flow touches this one, so the careful variant deletes it and returns true.
    EXPECT_TRUE(m->TryDeleteTerminator(alone->ID()));
    EXPECT_EQ(m->Terminators.Count(), 0);
}

TEST_F(DataFlows, IdsNamingNoObjectAreSkipped)
{
    TProcess *p = Process(0);
    TDataFlow *fl = FlowFrom(p);
    fl->ToObjType = dkTerminator;
    // The end claims a terminator that no list contains, as it would after a deletion that left
    // the flow behind.
    fl->ToId = 999; // a deleted terminator
    EXPECT_FALSE(m->MoveDataFlowEnd(fl, false));
    // This call and the three after it have no result to check; they have to return without
    // failing on the missing object.
    m->ConnectDataFlow(fl, Terminator());
    m->DeleteDataFlow(12345);
    m->DeleteProcess(777, true);
    m->CopyProcessFlowsToDecomposition(777);
    EXPECT_EQ(m->GetRootDfdObject(5, 9), nullptr);
    EXPECT_EQ(m->GetRootDataFlow(4242), nullptr);
    // A parent chain that loops ends instead of running forever.
    TDataFlow *x = FlowFrom(p);
    TDataFlow *y = FlowFrom(p);
    // x names y as its parent and y names x. Which of the two is returned is left open; the search
    // just has to stop and give one.
    x->ParentId = y->ID();
    y->ParentId = x->ID();
    EXPECT_NE(m->GetRootDataFlow(x->ID()), nullptr);
    TTerminator *t = Terminator();
    TTerminator *copy = Terminator(p->ID());
    copy->ParentId = t->ID();
    // The ordinary case for comparison: one step along ParentId leads from the copy inside p to t.
    EXPECT_EQ(m->GetRootDfdObject(copy->ID(), dkTerminator), t);
}

} // namespace
