// The model-bound context on a data-flow diagram: building a level,
// drawing and attaching flows, deleting boxes and flows, decompositions.

#include "graphctx_fixture.h"

namespace {

// Builds small data-flow models from processes, terminators and stores, loads one level into the
// context with Load(1), then drives the context by mouse events or direct calls. Outcomes are
// checked in the shapes on show, in the model's own lists, and in what the prompt and the window
// recorded. SetDfdLevel comes before the Load that builds the shapes of that level, and
// prompt.answers is filled before a call that may ask. A flow at a process can have a counterpart
// on that process's own level, so deleting one flow or box may reach objects on another level.
TEST_F(GraphContextTest, ALevelShowsOnlyItsOwnObjects)
{
    TProcess *p = Process();
    Terminator();
    Store(p->ID());
    Process(p->ID());
    Load(1);
    EXPECT_EQ(CountKind(gkProcess), 1);
    EXPECT_EQ(CountKind(gkTerminator), 1);
    EXPECT_EQ(CountKind(gkDataStore), 0);
    ctx.SetDfdLevel(p->ID());
    Load(1);
    EXPECT_EQ(CountKind(gkProcess), 1);
    EXPECT_EQ(CountKind(gkTerminator), 0);
    EXPECT_EQ(CountKind(gkDataStore), 1);
}

struct FlowCase
{
    const char *what;
    int from; // 0 terminator, 1 store, 2 process, 3 process copy
    int to;
    bool created;
};

// Runs the whole gesture once per case, since the rule depends on both ends: one of them must be a
// process, and a process with a ParentId does not count as one.
TEST_F(GraphContextTest, ARubberLineBetweenBoxesMakesAFlowOnlyThroughAnOriginalProcess)
{
    const FlowCase cases[] = {
        {"terminator to process", 0, 2, true},
        {"process to store", 2, 1, true},
        {"store to terminator", 1, 0, false},
        {"process copy to terminator", 3, 0, false},
        {"terminator to process copy", 0, 3, false},
    };
    for (const FlowCase &c : cases) {
        // Without a fresh model, a flow or a Changed mark left by the previous case could decide
        // the result of the next.
        Reset();
        auto make = [&](int which, QPoint at) -> TDfdObject * {
            switch (which) {
            case 0: return Terminator(0, at);
            case 1: return Store(0, at);
            case 2: return Process(0, false, at);
            default: {
                TProcess *copy = Process(0, false, at);
                // Setting ParentId turns the process into a copy. Its original is put on level 42,
                // so it adds no box to level 0, where the line is drawn.
                copy->ParentId = Process(42, false, {600, 600})->ID();
                return copy;
            }
            }
        };
        TDfdObject *a = make(c.from, {50, 50});
        TDfdObject *b = make(c.to, {400, 50});
        Load(1);
        ctx.SetTool(dtDataFlow);
        // The press at (60, 60) falls 10 units inside the box at (50, 50), and the release at
        // (410, 60) falls 10 units inside the box at (400, 50).
        ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 60, 60);
        ctx.MouseMove(GrShift::Left, 200, 60);
        ctx.MouseUp(TGrMouseButton::Left, 0, 410, 60);
        TDataFlow *flow = nullptr;
        // Level 0 is where the line was drawn. A counterpart inside the process has another
        // ProcessId and must not be taken for the drawn flow.
        for (TDataFlow *o : model->DataFlows)
            if (o->ProcessId == 0)
                flow = static_cast<TDataFlow *>(o);
        ASSERT_EQ(flow != nullptr, c.created) << c.what;
        // A refused line must leave the model unmarked, so Changed is expected to equal created in
        // both directions.
        EXPECT_EQ(model->Changed, c.created) << c.what;
        if (!c.created)
            continue;
        EXPECT_EQ(flow->FromId, a->ID()) << c.what;
        EXPECT_EQ(flow->ToId, b->ID()) << c.what;
        // Kind 3 needs no branch here, because both cases with a copy expect no flow and have
        // already gone on to the next case.
        EXPECT_EQ(flow->FromObjType, c.from == 0 ? dkTerminator : c.from == 1 ? dkDataStore : dkProcess) << c.what;
        EXPECT_EQ(flow->ToObjType, c.to == 0 ? dkTerminator : c.to == 1 ? dkDataStore : dkProcess) << c.what;
        EXPECT_NE(ShapeOf(gkDataFlow, flow->ID()), nullptr) << c.what;
        Paint();
    }
}

// The flow starts with its source tied to the terminator and its other end loose at (300, 300).
// Dropping that end on the process must fill in both the kind and the id of the target.
TEST_F(GraphContextTest, DraggingAFreeFlowEndOntoABoxAttachesIt)
{
    TTerminator *t = Terminator(0, {50, 50});
    TProcess *p = Process(0, false, {400, 50});
    auto *flow = model->DataFlows.AddNewItem();
    flow->FromObjType = dkTerminator;
    flow->FromId = t->ID();
    flow->ToPosition = QPoint(300, 300);
    Load(1);
    Paint();
    auto *line = ShapeOf<TGrDataFlow>(gkDataFlow, flow->ID());
    // A route has points 0 to 4: point 0 is the source end and point 4 the target end, here the
    // free one.
    const QPoint end = line->RoutePoint(4);
    ctx.SetConnectSource(line);
    ctx.StartFlowEndDrag(line, end.x(), end.y());
    ASSERT_EQ(ctx.DragState(), dsRubberLine);
    // The rubber line hangs from the end that is not being dragged, so the attached source must be
    // its anchor.
    EXPECT_EQ(ctx.RubberLine().Anchor(), line->RoutePoint(0));
    ctx.MouseUp(TGrMouseButton::Left, 0, 410, 60);
    EXPECT_EQ(flow->ToObjType, dkProcess);
    EXPECT_EQ(flow->ToId, p->ID());
    EXPECT_TRUE(model->Changed);
}

// The same deletion is tried twice, first cancelled and then confirmed, to show that the answer
// decides and that a cancelled attempt leaves the shapes usable for the second.
TEST_F(GraphContextTest, DeletingATerminatorTakesItsFlowShapesAlong)
{
    TTerminator *t = Terminator(0, {50, 50});
    TProcess *p = Process(0, false, {400, 50});
    TDataFlow *flow = model->AddDataFlow(t, p, 0);
    // The ends are written out by hand, so the test does not depend on how far AddDataFlow fills
    // them in.
    flow->FromObjType = dkTerminator;
    flow->FromId = t->ID();
    flow->ToObjType = dkProcess;
    flow->ToId = p->ID();
    Load(1);
    Paint();
    TGrBase *box = ShapeOf(gkTerminator, t->ID());
    prompt.answers = {IUserPrompt::Cancel};
    EXPECT_FALSE(ctx.DeleteObject(box, true));
    EXPECT_EQ(CountKind(gkDataFlow), 1);
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(ctx.DeleteObject(box, true));
    EXPECT_EQ(CountKind(gkDataFlow), 0);
    EXPECT_EQ(CountKind(gkTerminator), 0);
    EXPECT_EQ(model->DataFlows.Count(), 0) << "the counterpart inside the process went too";
    EXPECT_EQ(model->Terminators.Count(), 0);
    Paint();
}

// Unlike deletion, removal from the process does not take the flows along: it shows one message
// and leaves both the shape and the terminator in place.
TEST_F(GraphContextTest, RemovingABoxFromAProcessRefusesWhileFlowsTouchIt)
{
    TProcess *p = Process();
    TTerminator *t = Terminator();
    TDataFlow *flow = model->AddDataFlow(t, p, 0);
    flow->FromObjType = dkTerminator;
    flow->FromId = t->ID();
    flow->ToObjType = dkProcess;
    flow->ToId = p->ID();
    Load(1);
    ctx.Selection().Select(ShapeOf(gkTerminator, t->ID()));
    // A Yes is ready, so the terminator cannot have survived merely because a confirmation was
    // declined.
    prompt.answers = {IUserPrompt::Yes};
    ctx.RemoveSelectionFromProcess();
    EXPECT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(CountKind(gkTerminator), 1);
    EXPECT_NE(model->Terminators.FindById(t->ID()), nullptr);
}

// The target id 999 matches no terminator, so the line has no shape at that end. Painting,
// hovering and deleting must all cope with it.
TEST_F(GraphContextTest, AFlowWhoseEndShapeIsMissingPaintsAndDeletes)
{
    TProcess *p = Process(0, false, {400, 50});
    auto *flow = model->DataFlows.AddNewItem();
    flow->FromObjType = dkProcess;
    flow->FromId = p->ID();
    flow->ToObjType = dkTerminator;
    flow->ToId = 999; // gone
    flow->SetName(QStringLiteral("F"));
    Load(1);
    Paint();
    auto *line = ShapeOf<TGrDataFlow>(gkDataFlow, flow->ID());
    ASSERT_NE(line, nullptr);
    // Point 2 is the middle of the five route points, which puts the hover on the line itself and
    // away from both ends.
    const QPoint mid = line->RoutePoint(2);
    ctx.MouseMove(0, mid.x(), mid.y());
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(ctx.DeleteObject(line, true));
    EXPECT_EQ(prompt.questions, QStringList{"Opravdu smazat datový tok F ?"});
    EXPECT_EQ(CountKind(gkDataFlow), 0);
    EXPECT_EQ(model->DataFlows.Count(), 0);
    Paint();
}

// On the level of the inner process, the outer one appears as a copy that is there for the flow.
// Once the counterpart is deleted, the copy has to go from the diagram and from the model.
TEST_F(GraphContextTest, DeletingAFlowDropsTheProcessCopiesShownAtItsEnds)
{
    TProcess *outer = Process(0, false, {50, 50});
    TProcess *inner = Process(0, false, {400, 50});
    TDataFlow *flow = model->AddDataFlow(outer, inner, 0);
    flow->FromObjType = dkProcess;
    flow->FromId = outer->ID();
    flow->ToObjType = dkProcess;
    flow->ToId = inner->ID();
    // Inside the target: the counterpart from a copy of the source.
    ctx.SetDfdLevel(inner->ID());
    Load(1);
    ASSERT_EQ(CountKind(gkProcess), 1);
    ASSERT_EQ(CountKind(gkDataFlow), 1);
    // The counterpart is another object than the flow created above, so it is taken from the
    // context. The count of one flow checked before makes item 0 the right line.
    TGrBase *counterpart = ctx.Lines().Item(0);
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(ctx.DeleteObject(counterpart, true));
    EXPECT_EQ(CountKind(gkProcess), 0) << "the copy's shape left with its object";
    // The two left are the originals, outer and inner; the copy would have been a third.
    EXPECT_EQ(model->Processes.Count(), 2);
    Paint();
}

// The deleted process sits in the middle of a chain, as the target of one flow and the source of
// the other, so both kinds of end are tested for being set free.
TEST_F(GraphContextTest, DeletingAnOriginalProcessDetachesTheFlowsItCan)
{
    TTerminator *t = Terminator(0, {50, 50});
    TProcess *a = Process(0, false, {300, 50});
    TProcess *b = Process(0, false, {600, 50});
    auto flowBetween = [&](TDfdObject *from, int fromKind, TDfdObject *to) {
        TDataFlow *f = model->AddDataFlow(from, to, 0);
        f->FromObjType = quint8(fromKind);
        f->FromId = from->ID();
        f->ToObjType = dkProcess;
        f->ToId = to->ID();
        return f;
    };
    TDataFlow *fromTerminator = flowBetween(t, dkTerminator, a);
    TDataFlow *toOther = flowBetween(a, dkProcess, b);
    Load(1);
    prompt.answers = {IUserPrompt::Yes};
    // The id is saved first because the process object is gone after the deletion, while the
    // checks below still need its number.
    const qint32 deletedId = a->ID();
    EXPECT_TRUE(ctx.DeleteObject(ShapeOf(gkProcess, a->ID()), true));
    EXPECT_EQ(model->Processes.FindById(deletedId), nullptr);
    // Its node leaves the window's tree.
    EXPECT_EQ(window.removedProcessNodes, std::vector<qint32>{deletedId});
    // Both flows stay, with the end at the deleted process set free.
    ASSERT_NE(model->DataFlows.FindById(fromTerminator->ID()), nullptr);
    ASSERT_NE(model->DataFlows.FindById(toOther->ID()), nullptr);
    EXPECT_EQ(fromTerminator->ToObjType, dkNone);
    EXPECT_EQ(toOther->FromObjType, dkNone);
    EXPECT_EQ(CountKind(gkDataFlow), 2);
    Paint();
}

// Level b shows the copy of a as its box. Deletion must be refused before any question is asked,
// which is why the prompt stays empty although a Yes is waiting.
TEST_F(GraphContextTest, AProcessCopyIsNotDeletedOnItsOwn)
{
    TProcess *a = Process(0, false, {50, 50});
    TProcess *b = Process(0, false, {400, 50});
    TDataFlow *flow = model->AddDataFlow(a, b, 0);
    flow->FromObjType = dkProcess;
    flow->FromId = a->ID();
    flow->ToObjType = dkProcess;
    flow->ToId = b->ID();
    ctx.SetDfdLevel(b->ID());
    Load(1);
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_FALSE(ctx.DeleteObject(ctx.Objects().Item(0), true));
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_NE(model->DataFlows.FindById(flow->ID()), nullptr);
}

// The two processes differ in the flag passed as second argument: the one created with true must
// not open.
TEST_F(GraphContextTest, CtrlDoubleClickOpensTheDecompositionOfADecomposableProcess)
{
    TProcess *open = Process(0, false, {50, 50});
    Process(0, true, {400, 50});
    Load(1);
    // Each point lies 35 units right of and below its box's corner: 50 + 35 = 85 and 400 + 35 =
    // 435.
    for (QPoint at : {QPoint(85, 85), QPoint(435, 85)}) {
        ctx.MouseDown(TGrMouseButton::Left, GrShift::Left | GrShift::Ctrl, at.x(), at.y());
        ctx.MouseUp(TGrMouseButton::Left, 0, at.x(), at.y());
        ctx.DblClick();
    }
    // Two double clicks but one entry in each list: the second process neither showed a level nor
    // sent a code to the tree.
    EXPECT_EQ(window.shownLevels, std::vector<qint32>{open->ID()});
    EXPECT_EQ(window.treeCodes, std::vector<int>{tuProcessSelected});
}

TEST_F(GraphContextTest, ANewProcessTakesTheNextNumberOfItsLevel)
{
    Load(1);
    TGrProcess *first = ctx.PlaceNewProcess(100, 100);
    TGrProcess *second = ctx.PlaceNewProcess(300, 100);
    const auto *p1 = static_cast<TProcess *>(first->Object());
    const auto *p2 = static_cast<TProcess *>(second->Object());
    // The numbers are compared with each other, so the test holds whatever number a level starts
    // with.
    EXPECT_EQ(p2->ProcessNo, p1->ProcessNo + 1);
    EXPECT_EQ(p1->ProcessId, 0);
    EXPECT_EQ(window.treeCodes, (std::vector<int>{tuProcessAdded, tuProcessAdded}));
}

} // namespace
