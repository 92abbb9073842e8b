// Gestures change the model through the document's operations and the
// edit object: after each one the model is marked changed exactly when a
// byte of its saved file changed.

#include "graphctx_fixture.h"

#include "model/modelclock.h"
#include "model/streamy.h"
#include "model/struct_attribute.h"
#include "model/struct_relation.h"

#include <functional>

namespace {

// Runs editing gestures on a small model and compares its saved bytes before and after with the
// Changed mark, for the ER and the data-flow diagram alike. Build makes a fresh model with both
// kinds of objects, loads the view asked for and clears the mark; a gesture then acts through the
// context or a shape, and Saved is taken again. No case states whether it should change anything:
// the bytes decide. The fixed time keeps the clock from adding differences of its own.
const QDateTime Moment(QDate(2025, 6, 7), QTime(8, 9, 10));

class GestureEditTest : public GraphContextTest
{
public:
    // The gesture table's actions reach the context and the objects.
    using GraphContextTest::ctx;
    // Null until Build runs, and replaced by each Build, so a pointer kept from an earlier case
    // must not be used in a later one.
    TEntity *a = nullptr, *b = nullptr, *target = nullptr;
    TAttribute *note = nullptr;
    TRelace *ab = nullptr;
    TTerminator *t = nullptr;
    TDataStore *d = nullptr;
    TProcess *p = nullptr;

    // Both diagrams' objects, the view of the mode shown.
    void Build(int mode)
    {
        Reset();
        a = Entity("A", {100, 100});
        b = Entity("B", {400, 100});
        target = Entity("T", {100, 400});
        note = build::Attribute(*model, *a, QStringLiteral("note"));
        ab = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
        t = Terminator(0, {50, 50});
        d = Store(0, {600, 50});
        p = Process(0, false, {300, 300});
        Load(mode);
        Paint();
        // Has to come last: creating the objects may mark the model, and a mark left over would
        // hide whether the gesture set it.
        model->SetModified(false);
    }
    // Writes the whole model to memory, so a change in any saved field shows up in the comparison
    // without being listed here.
    QByteArray Saved() const
    {
        TLargeMemoryStream s;
        model->SaveToStream(s);
        return s.data();
    }
    TGrBase *Shape(int kind, qint32 id) { return ShapeOf(kind, id); }
    // MoveSelectionBy moves whatever is selected, so the selection is emptied first to keep other
    // shapes out of the move.
    void MoveOnly(TGrBase *shape, int dx, int dy)
    {
        ctx.Selection().ClearSelection();
        ctx.Selection().Select(shape);
        ctx.MoveSelectionBy(dx, dy);
    }
};

struct GestureCase
{
    const char *what;
    int mode;  // 0 the ER diagram, 1 the data-flow diagram
    // The fixture is passed in when the case runs. The table is filled before the first Build,
    // when the object pointers are still null, so they must be read at the call.
    std::function<void(GestureEditTest &)> act;
};

} // namespace

TEST_F(GestureEditTest, TheModelIsMarkedExactlyWhenAGestureChangesWhatIsSaved)
{
    using T = GestureEditTest;
    // Gestures that change something stand beside near twins that should not, such as a move by
    // (30, 20) and one by (0, 0). The twins catch a mark set merely because an operation was
    // called.
    const GestureCase cases[] = {
        {"copy an attribute row", 0,
         [](T &f) { f.ctx.MoveOrCopyAttribute(f.note->ID(), f.a->ID(), false, f.target->ID()); }},
        {"move an attribute row", 0,
         [](T &f) { f.ctx.MoveOrCopyAttribute(f.note->ID(), f.a->ID(), true, f.target->ID()); }},
        {"drop a row on its own entity", 0,
         [](T &f) { f.ctx.MoveOrCopyAttribute(f.note->ID(), f.a->ID(), true, f.a->ID()); }},
        {"drop a row that is no longer the dragged entity's", 0,
         [](T &f) { f.ctx.MoveOrCopyAttribute(f.note->ID(), f.b->ID(), true, f.target->ID()); }},
        {"move an entity", 0, [](T &f) { f.MoveOnly(f.Shape(gkEntity, f.a->ID()), 30, 20); }},
        {"move an entity by nothing", 0, [](T &f) { f.MoveOnly(f.Shape(gkEntity, f.a->ID()), 0, 0); }},
        {"move two entities and the line between them", 0,
         [](T &f) {
             f.ctx.SelectAll();
             f.ctx.MoveSelectionBy(15, 5);
         }},
        {"select everything", 0, [](T &f) { f.ctx.SelectAll(); }},
        {"connect two entities", 0,
         [](T &f) { f.ctx.ConnectEntities(f.Shape(gkEntity, f.a->ID()), f.Shape(gkEntity, f.target->ID())); }},
        {"place an entity", 0, [](T &f) { f.ctx.PlaceNewEntity(600, 400); }},
        {"place a note", 0, [](T &f) { f.ctx.PlaceNewNote(600, 400); }},
        {"place a title block", 0, [](T &f) { f.ctx.PlaceNewTitle(600, 400); }},
        {"place an existing entity where it is", 0,
         [](T &f) { f.ctx.PlaceEntity(*f.a, f.a->POSITION.x() + 5, f.a->POSITION.y() + 5); }},
        {"move a relation's label", 0,
         [](T &f) {
             auto *line = static_cast<TGrRelation *>(f.Shape(gkRelation, f.ab->ID()));
             const TGrRect r = line->GetLabelRect();
             // The label goes 12 units right and 7 down from where it is drawn; the next case
             // passes the same corner back unchanged.
             line->MoveLabelTo(r.Left + 12, r.Top + 7);
         }},
        {"move a relation's label where it is", 0,
         [](T &f) {
             auto *line = static_cast<TGrRelation *>(f.Shape(gkRelation, f.ab->ID()));
             const TGrRect r = line->GetLabelRect();
             line->MoveLabelTo(r.Left, r.Top);
         }},
        {"draw a flow from a terminator to a process", 1,
         [](T &f) { f.ctx.Connect(f.Shape(gkTerminator, f.t->ID()), f.Shape(gkProcess, f.p->ID())); }},
        {"draw a flow between a terminator and a store", 1,
         [](T &f) { f.ctx.CreateDataFlow(f.Shape(gkTerminator, f.t->ID()), f.Shape(gkDataStore, f.d->ID())); }},
        {"place a data store", 1, [](T &f) { f.ctx.PlaceNewDataStore(500, 400); }},
        {"place a terminator", 1, [](T &f) { f.ctx.PlaceNewTerminator(500, 400); }},
        {"place a process", 1, [](T &f) { f.ctx.PlaceNewProcess(500, 400); }},
        {"move a process", 1, [](T &f) { f.MoveOnly(f.Shape(gkProcess, f.p->ID()), -40, 10); }},
        {"move a store by nothing", 1, [](T &f) { f.MoveOnly(f.Shape(gkDataStore, f.d->ID()), 0, 0); }},
    };
    TFixedModelClock clock(Moment);
    for (const GestureCase &c : cases) {
        Build(c.mode);
        const QByteArray before = Saved();
        ASSERT_FALSE(model->Changed) << c.what;
        int events = 0;
        // Set after Build, so events from the setup are not counted.
        model->SetOnChange([&](TModel &) { ++events; });
        c.act(*this);
        const bool bytesChanged = Saved() != before;
        EXPECT_EQ(model->Changed, bytesChanged) << c.what;
        // Zero is allowed for gestures that change nothing; two would mean that one gesture
        // reached the listeners in separate steps.
        EXPECT_LE(events, 1) << c.what << ": one change event per gesture";
        // The handler refers to the local counter, which ends with this pass of the loop, so it is
        // taken off before the next Build can raise an event.
        model->SetOnChange(nullptr);
    }
}

// Checks the flow object behind the returned line, then that a refused flow gives a null line and
// adds nothing to the model.
TEST_F(GestureEditTest, ADrawnFlowIsTheDocumentsFlowWithItsEnds)
{
    Build(1);
    TGrDataFlow *line = ctx.CreateDataFlow(Shape(gkTerminator, t->ID()), Shape(gkProcess, p->ID()));
    ASSERT_NE(line, nullptr);
    const TDataFlow *flow = line->Flow();
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->FromObjType, dkTerminator);
    EXPECT_EQ(flow->FromId, t->ID());
    EXPECT_EQ(flow->ToObjType, dkProcess);
    EXPECT_EQ(flow->ToId, p->ID());
    // Counted after the first flow exists, so the check holds whether or not that flow brought a
    // counterpart inside the process.
    const int flows = model->DataFlows.Count();
    EXPECT_EQ(ctx.CreateDataFlow(Shape(gkTerminator, t->ID()), Shape(gkDataStore, d->ID())), nullptr);
    EXPECT_EQ(model->DataFlows.Count(), flows);
}
