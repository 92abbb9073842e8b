// The canvas input decisions: context menus, menu item states, automatic
// scrolling, the tool after a release and the hint window's memory.

#include "graphctx_fixture.h"

#include "diagram/ui/canvas_input.h"

namespace {

// One model feeds both diagrams. The entity part runs first in mode 0; Load(1) then builds the
// data-flow shapes, which are looked up anew because the earlier shape pointers belong to the
// other diagram. The last argument of ChoosePopup says whether the window's model is the active
// one.
TEST_F(GraphContextTest, TheContextMenuFollowsWhatLiesUnderTheMouse)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    TRelace *r = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
    model->AddFreeText();
    TTerminator *t = Terminator();
    TDataStore *d = Store();
    TProcess *p = Process();
    TDataFlow *f = model->AddDataFlow(t, p, 0);
    Load(0);
    const TGrBase *entity = ShapeOf(gkEntity, a->ID());
    EXPECT_EQ(ChoosePopup(ctx, entity, true), TDiagramPopup::Entity);
    EXPECT_EQ(ChoosePopup(ctx, ShapeOf(gkRelation, r->ID()), true), TDiagramPopup::Relation);
    // The free text is taken by position: it is expected at index 0 of the object list although
    // the entities were added before it.
    EXPECT_EQ(ChoosePopup(ctx, ctx.Objects().Item(0), true), TDiagramPopup::Note);
    EXPECT_EQ(ChoosePopup(ctx, nullptr, true), TDiagramPopup::Canvas);
    // A window whose model is not the active one shows no menu.
    EXPECT_EQ(ChoosePopup(ctx, entity, false), TDiagramPopup::None);
    EXPECT_EQ(ChoosePopup(ctx, nullptr, false), TDiagramPopup::None);
    // A selection of several shapes takes precedence: the same entity that gave the Entity menu
    // above now gives the Selected menu.
    ctx.SelectAll();
    EXPECT_EQ(ChoosePopup(ctx, entity, true), TDiagramPopup::Selected);

    Load(1);
    EXPECT_EQ(ChoosePopup(ctx, ShapeOf(gkTerminator, t->ID()), true), TDiagramPopup::Terminator);
    EXPECT_EQ(ChoosePopup(ctx, ShapeOf(gkDataStore, d->ID()), true), TDiagramPopup::DataStore);
    EXPECT_EQ(ChoosePopup(ctx, ShapeOf(gkProcess, p->ID()), true), TDiagramPopup::Process);
    EXPECT_EQ(ChoosePopup(ctx, ShapeOf(gkDataFlow, f->ID()), true), TDiagramPopup::DataFlow);
    EXPECT_EQ(ChoosePopup(ctx, nullptr, true), TDiagramPopup::CanvasDfd);
    ctx.SelectAll();
    // The selection decides even with no shape under the mouse, where the canvas menu came up a
    // moment before.
    EXPECT_EQ(ChoosePopup(ctx, nullptr, true), TDiagramPopup::SelectedDfd);
}

// One flow described by what each of its ends is attached to, with the expected answer for each
// end.
struct FlowMenuCase
{
    const char *what;
    int from; // 0 free, 1 original process, 2 process copy, 3 terminator
    // Uses the same codes as from.
    int to;
    bool source;
    bool target;
};

// Each end is judged by itself. In "copy to terminator" the source is a process with a parent, so
// detaching it is not offered, while the terminator at the target can be detached.
TEST_F(GraphContextTest, DetachingIsOfferedForAttachedEndsExceptProcessCopies)
{
    const FlowMenuCase cases[] = {
        {"free start", 0, 1, false, false},
        {"free end", 3, 0, false, false},
        {"terminator to process", 3, 1, true, true},
        {"copy to terminator", 2, 3, false, true},
        {"process to copy", 1, 2, true, false},
    };
    for (const FlowMenuCase &c : cases) {
        // Each case starts with an empty model, so boxes and flows of the case before cannot
        // affect it.
        Reset();
        auto *flow = model->DataFlows.AddNewItem();
        // Creates the object for one end and writes its type and ID straight into the flow through
        // the two references. Code 0 returns without touching them, which leaves the end free.
        auto end = [&](int which, quint8 &kind, qint32 &id, QPoint at) {
            switch (which) {
            case 0: return;
            case 1: kind = dkProcess, id = Process(0, false, at)->ID(); return;
            case 2: {
                TProcess *copy = Process(0, false, at);
                // A process counts as a copy once ParentId names another process. The original is
                // put on level 9, away from the level being shown.
                copy->ParentId = Process(9, false)->ID();
                kind = dkProcess, id = copy->ID();
                return;
            }
            default: kind = dkTerminator, id = Terminator(0, at)->ID(); return;
            }
        };
        end(c.from, flow->FromObjType, flow->FromId, {50, 50});
        end(c.to, flow->ToObjType, flow->ToId, {400, 50});
        Load(1);
        const TFlowMenuState state = FlowMenuState(*ShapeOf<TGrDataFlow>(gkDataFlow, flow->ID()));
        EXPECT_EQ(state.DetachSource, c.source) << c.what;
        EXPECT_EQ(state.DetachTarget, c.target) << c.what;
    }
}

// On the top level the terminator is an original and cannot be removed from a process. Inside
// process p the same terminator and store appear because flows connect them to p, and there they
// can be removed.
TEST_F(GraphContextTest, BoxMenusTellCopiesFromOriginals)
{
    TTerminator *t = Terminator();
    TProcess *p = Process();
    TDataStore *d = Store();
    model->AddDataFlow(t, p, 0);
    model->AddDataFlow(d, p, 0);
    Load(1);
    EXPECT_FALSE(CanRemoveFromProcess(*ShapeOf<TGrShapeDFD>(gkTerminator, t->ID())));
    EXPECT_TRUE(ProcessMenuEnabled(*ShapeOf<TGrShapeDFD>(gkProcess, p->ID())));
    // The level has to be set before Load, which builds the shapes of the level that is current.
    ctx.SetDfdLevel(p->ID());
    Load(1);
    // These two counts keep the loop below from passing on an empty list.
    ASSERT_EQ(CountKind(gkTerminator), 1);
    ASSERT_EQ(CountKind(gkDataStore), 1);
    for (int i = 0; i < ctx.Objects().Count(); ++i)
        EXPECT_TRUE(CanRemoveFromProcess(*static_cast<TGrShapeDFD *>(ctx.Objects().Item(i))));
}

// One mouse position with the scroll position before and after it.
struct ScrollCase
{
    const char *what;
    // In canvas coordinates, so the scroll position is included: x 105 at scroll 100 is 5 pixels
    // inside the left edge of the view.
    QPoint mouse;
    QPoint scroll;
    // The new absolute position, not the distance to move.
    QPoint expected;
};

// The step is 3. At scroll 100 the left edge gives 100 - 3 = 97, and at scroll 2 the result stops
// at 0 instead of going to -1. On the right, x 390 in a view 400 wide gives 0 + 3 = 3. A mouse
// outside the view, such as x 450, does not scroll.
TEST(AutoScroll, MovesTowardsTheEdgeTheMouseIsNear)
{
    const QSize client(400, 300);
    const ScrollCase cases[] = {
        {"middle", {200, 150}, {0, 0}, {0, 0}},
        {"left edge at the start", {5, 150}, {0, 0}, {0, 0}},
        {"left edge", {105, 150}, {100, 0}, {97, 0}},
        {"left edge near 0", {3, 150}, {2, 0}, {0, 0}},
        {"top edge", {200, 55}, {0, 50}, {0, 47}},
        {"right edge", {390, 150}, {0, 0}, {3, 0}},
        {"bottom edge", {200, 290}, {0, 0}, {0, 3}},
        {"outside to the right", {450, 150}, {0, 0}, {0, 0}},
    };
    for (const ScrollCase &c : cases)
        EXPECT_EQ(AutoScrollPosition(c.mouse, c.scroll, client, 3), c.expected) << c.what;
}

// A tool and a mouse button with the three decisions expected on release.
struct UpCase
{
    int tool;
    bool right;
    bool toolUsed;
    bool clearSticky;
    bool popup;
};

// A right release with dtEntity clears the sticky tool and shows no menu, while with dtPointer it
// may show one and clears nothing. The two dtNone values report no tool use with either button
// tried here.
TEST(MouseUp, ARightClickWithAToolEndsItAndOnlyThePointerGetsAMenu)
{
    const UpCase cases[] = {
        {dtPointer, false, true, false, false},
        {dtPointer, true, true, false, true},
        {dtEntity, false, true, false, false},
        {dtEntity, true, true, true, false},
        {dtNone17, true, false, false, false},
        {dtNone18, false, false, false, false},
    };
    for (const UpCase &c : cases) {
        const TMouseUpAction a = MouseUpAction(c.tool, c.right);
        EXPECT_EQ(a.ToolUsed, c.toolUsed) << c.tool << c.right;
        EXPECT_EQ(a.ClearSticky, c.clearSticky) << c.tool << c.right;
        EXPECT_EQ(a.MayShowPopup, c.popup) << c.tool << c.right;
    }
}

// The steps build on each other, because Update compares the shape and text with those it was
// given before: both the same means Keep, a change in either means Show.
TEST(Hint, ShowsChangesAndHidesWithTheShapeAndItsText)
{
    TDiagramSettings settings;
    TestContext context(&settings);
    TestBox a(context, 0, 0, 10, 10);
    TestBox b(context, 20, 0, 10, 10);
    THintState hint;
    EXPECT_EQ(hint.Update(&a, "first"), THintState::Show);
    EXPECT_TRUE(hint.Shown());
    EXPECT_EQ(hint.Update(&a, "first"), THintState::Keep);
    EXPECT_EQ(hint.Update(&a, "second"), THintState::Show);
    // Text of blanks only counts as no text.
    EXPECT_EQ(hint.Update(&a, "  "), THintState::Hide);
    EXPECT_FALSE(hint.Shown());
    // Nothing is shown at this point, yet empty text still answers Hide and not Keep.
    EXPECT_EQ(hint.Update(&b, ""), THintState::Hide);
    // Back on the shape shown before: its hint shows again.
    EXPECT_EQ(hint.Update(&a, "second"), THintState::Show);
    EXPECT_EQ(hint.Update(nullptr, QString()), THintState::Hide);
    EXPECT_EQ(hint.Shape(), nullptr);
    EXPECT_EQ(hint.Update(&b, "b"), THintState::Show);
    // Forget drops the remembered shape, so the state holds no pointer to a shape that is about to
    // go away.
    hint.Forget(&b);
    EXPECT_EQ(hint.Shape(), nullptr);
}

} // namespace
