// One edit path: the model is marked changed exactly when a byte of its
// saved file changes, whether the change comes from a document operation
// or from a field set through a TModelEdit.

#include "docmodel_fixture.h"

#include "document/model_edit.h"
#include "model/modelclock.h"
#include "model/streamy.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Runs document operations and TModelEdit field sets against a small built model and compares the
// Changed flag with what happened to the data. Each case starts from a fresh EditModel whose
// constructor ends by clearing the flag, so a mark seen later comes from the case itself. The
// operation table goes through a loop that saves before and after the action and demands that flag
// and bytes agree. The remaining tests look at the ends given to a data flow and at when an edit
// passes its mark to the model. Edits nest: the mark and its change event wait until the outermost
// one ends.
const QDateTime EditMoment(QDate(2025, 6, 7), QTime(8, 9, 10));

// A small model with a keyed parent, a child holding its key through an
// identifying relation, a free entity, and a data-flow diagram whose
// elaborated process holds a copy of another process.
struct EditModel
{
    // Declared before the model it creates, so the model is destroyed first and the fixture
    // outlives it.
    TDocFixture f;
    std::unique_ptr<TModel> m = f.NewModel();
    TEntity *parent = nullptr, *child = nullptr, *other = nullptr;
    TAttribute *note = nullptr;
    TRelace *relation = nullptr;
    TTerminator *terminator = nullptr;
    TDataStore *store = nullptr;
    TProcess *elaborated = nullptr, *elementary = nullptr, *processCopy = nullptr;

    EditModel()
    {
        m->EnsureMainSubmodel();
        parent = build::Entity(*m, QStringLiteral("P"));
        build::Attribute(*m, *parent, QStringLiteral("p_id"), true);
        note = build::Attribute(*m, *parent, QStringLiteral("note"));
        child = build::Entity(*m, QStringLiteral("C"));
        other = build::Entity(*m, QStringLiteral("O"));
        relation = m->AddRelation(parent->ID(), child->ID(), RelationCode::Identifying);
        // Gives submodel 0 a visible placement of the relation, so that the hiding cases have
        // something to turn off.
        build::Placement(*m, 0, soRelation, relation->ID())->Shown = true;
        // The position matters later: the case that sets a placement to where it is passes the
        // same (10, 10).
        terminator = static_cast<TTerminator *>(m->AddDfdObject(dkTerminator, 0, {10, 10}));
        store = static_cast<TDataStore *>(m->AddDfdObject(dkDataStore, 0, {10, 200}));
        elaborated = static_cast<TProcess *>(m->AddDfdObject(dkProcess, 0, {200, 10}));
        elementary = static_cast<TProcess *>(m->AddDfdObject(dkProcess, 0, {200, 200}));
        // Set before the flow below is added. That flow into the elaborated process is what brings
        // about the copy the next loop looks for.
        elementary->LowestLevel = true;
        m->AddDataFlow(elementary, elaborated, 0);
        // Picks out the process that is not an original. If there were several, the last in the
        // list would win; if there were none, processCopy would stay null.
        for (TProcess *o : m->Processes)
            if (auto *p = o; !p->IsOriginal())
                processCopy = p;
        // Building the model went through document operations, so the flag is cleared last to give
        // each case an unmarked start.
        m->SetModified(false);
    }
    TAttribute *ForeignKey() const
    {
        // Returns the first foreign key of the child, which exists because the identifying
        // relation carried p_id down. The cases dereference the result without a check, so the
        // fixture has to keep that relation.
        for (TAttribute *o : m->Attributes)
            if (auto *a = o; a->ENTITYID == child->ID() && a->IsForeignKey())
                return a;
        return nullptr;
    }
    QByteArray Saved() const
    {
        // Serialises the whole model into memory. Comparing two such arrays detects a difference
        // in anything that is saved, without naming the fields.
        TLargeMemoryStream s;
        m->SaveToStream(s);
        return s.data();
    }
};

// A row of the operation table. An arrange left at its default is an empty std::function, which
// the loop tests before calling.
struct OperationCase
{
    const char *what;
    std::function<void(EditModel &)> act;
    // What the model holds before, when it differs from the fixture.
    std::function<void(EditModel &)> arrange = nullptr;
};

// The operations the diagram used to carry out by itself, and their
// neighbours that change nothing.
const OperationCase Operations[] = {
    {"copy an attribute", [](EditModel &e) { e.m->CopyAttributeToEntity(*e.note, e.other->ID(), false); }},
    {"move an attribute", [](EditModel &e) { e.m->CopyAttributeToEntity(*e.note, e.other->ID(), true); }},
    {"move a foreign key (a copy; the key stays)",
     [](EditModel &e) { e.m->CopyAttributeToEntity(*e.ForeignKey(), e.other->ID(), true); }},
    {"copy an attribute onto its own entity",
     [](EditModel &e) { e.m->CopyAttributeToEntity(*e.note, e.parent->ID(), true); }},
    {"copy an attribute to no entity", [](EditModel &e) { e.m->CopyAttributeToEntity(*e.note, 4242, false); }},
    {"flow from a terminator into a process", [](EditModel &e) { e.m->AddDataFlow(e.terminator, e.elaborated, 0); }},
    {"flow from a process into a store", [](EditModel &e) { e.m->AddDataFlow(e.elementary, e.store, 0); }},
    {"flow touching no process", [](EditModel &e) { e.m->AddDataFlow(e.terminator, e.store, 0); }},
    {"flow from a process copy", [](EditModel &e) { e.m->AddDataFlow(e.processCopy, e.store, e.elaborated->ID()); }},
    {"flow without an end", [](EditModel &e) { e.m->AddDataFlow(e.terminator, nullptr, 0); }},
    {"new terminator", [](EditModel &e) { e.m->AddDfdObject(dkTerminator, 0, {40, 40}); }},
    {"new data store", [](EditModel &e) { e.m->AddDfdObject(dkDataStore, 0, {40, 40}); }},
    {"new process", [](EditModel &e) { e.m->AddDfdObject(dkProcess, e.elaborated->ID(), {40, 40}); }},
    {"new object of no data-flow kind", [](EditModel &e) { e.m->AddDfdObject(dkNone, 0, {40, 40}); }},
    {"hide a shown relation", [](EditModel &e) { e.m->HideRelationInSubmodel(0, e.relation->ID()); }},
    {"hide a hidden relation", [](EditModel &e) { e.m->HideRelationInSubmodel(0, e.relation->ID()); },
     [](EditModel &e) { e.m->HideRelationInSubmodel(0, e.relation->ID()); }},
    {"hide a relation in another submodel", [](EditModel &e) { e.m->HideRelationInSubmodel(9, e.relation->ID()); }},
    {"set a placement through an edit",
     [](EditModel &e) {
         // The position is written through Set instead of by assignment, because Set is how the
         // edit learns that something changed.
         TModelEdit edit(*e.m);
         edit.Set(e.terminator->Position, QPoint(77, 88));
         edit.Commit();
     }},
    {"set a placement to where it is",
     [](EditModel &e) {
         // Opens and commits an edit around an unchanged value: neither Set nor Commit may mark
         // the model when the point stays (10, 10).
         TModelEdit edit(*e.m);
         edit.Set(e.terminator->Position, QPoint(10, 10));
         edit.Commit();
     }},
    {"a zoom of the submodel",
     [](EditModel &e) {
         TModelEdit edit(*e.m);
         // Looks up the main submodel, which the fixture ensured at the start; the result of
         // FindById is used without a null check.
         edit.Set(e.m->Submodels.FindById(0)->Zoom, quint8(70));
         edit.Commit();
     }},
    {"an edit that only looks", [](EditModel &e) { TModelEdit(*e.m).Commit(); }},
};

} // namespace

// Runs the table twice, first bare and then inside an enclosing edit. In the second pass the cases
// that open a TModelEdit themselves become nested edits, so their marks have to come through the
// outer Commit.
TEST(ModelEdit, AModelIsMarkedExactlyWhenItsSavedBytesChange)
{
    // Holds the model clock at one moment for the whole test, so passing time cannot be the reason
    // two saves differ.
    TFixedModelClock clock(EditMoment);
    for (const bool bracketed : {false, true})
        for (const OperationCase &c : Operations) {
            // A new model per case, since a moved attribute or a hidden relation would otherwise
            // change the start of the next case.
            EditModel e;
            if (c.arrange) {
                c.arrange(e);
                // Arranging may itself mark the model, so the flag is cleared again before the
                // measured action.
                e.m->SetModified(false);
            }
            const QByteArray before = e.Saved();
            // If saving were not repeatable, the comparison after the action would prove nothing.
            // As an ASSERT it ends the whole test, while the EXPECT at the end lets the remaining
            // cases run.
            ASSERT_EQ(before, e.Saved()) << "saving twice gives the same bytes";
            // Also shows that the two saves just made did not mark the model.
            ASSERT_FALSE(e.m->Changed);
            if (bracketed) {
                TModelEdit edit(*e.m);
                c.act(e);
                // Must come before the check below, because the mark is held back while this edit
                // is open.
                edit.Commit();
            } else {
                c.act(e);
            }
            const bool bytesChanged = e.Saved() != before;
            // Works in both directions: a changed file without a mark fails, and so does a mark
            // without a changed file. Hiding a relation that arrange has already hidden must
            // therefore leave the flag false if the bytes stay equal.
            EXPECT_EQ(e.m->Changed, bytesChanged) << c.what << (bracketed ? " (in an edit)" : "");
        }
}

TEST(ModelEdit, ADataFlowTakesItsEndsFromTheOperation)
{
    EditModel e;
    TDataFlow *flow = e.m->AddDataFlow(e.terminator, e.elaborated, 0);
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->FromObjType, dkTerminator);
    EXPECT_EQ(flow->FromId, e.terminator->ID());
    EXPECT_EQ(flow->ToObjType, dkProcess);
    EXPECT_EQ(flow->ToId, e.elaborated->ID());
    // Counted after the accepted flow, so both refusals below are measured against a list that
    // already holds it.
    const int flows = e.m->DataFlows.Count();
    // Refused because the source is a process copy and not the original; the next call is refused
    // because neither end is a process.
    EXPECT_EQ(e.m->AddDataFlow(e.processCopy, e.store, e.elaborated->ID()), nullptr);
    EXPECT_EQ(e.m->AddDataFlow(e.terminator, e.store, 0), nullptr);
    EXPECT_EQ(e.m->DataFlows.Count(), flows) << "a refused flow leaves nothing behind";
}

// When an edit marks, and how often the change event fires.
TEST(ModelEdit, MarksOnceWhenTheOutermostEditEnds)
{
    // The marked field also fixes the expected number of events: one when true, none when false.
    struct Case
    {
        const char *what;
        std::function<void(TModel &, TAttribute &)> act;
        bool marked;
    };
    const Case cases[] = {
        {"a field set",
         [](TModel &m, TAttribute &a) {
             TModelEdit edit(m);
             edit.Set(a.NOTES, QStringLiteral("new"));
             EXPECT_FALSE(m.Changed);
             edit.Commit();
         },
         true},
        {"a document operation waits for the edit",
         [](TModel &m, TAttribute &) {
             TModelEdit edit(m);
             // AddTemplate knows nothing of the local edit object, yet its change is held back, so
             // the open edit must be registered with the model itself.
             m.AddTemplate();
             EXPECT_FALSE(m.Changed);
             edit.Commit();
         },
         true},
        {"nested edits",
         [](TModel &m, TAttribute &a) {
             TModelEdit outer(m);
             {
                 TModelEdit inner(m);
                 inner.Set(a.NOTES, QStringLiteral("new"));
                 inner.Commit();
             }
             EXPECT_FALSE(m.Changed) << "the inner edit leaves the mark to the outer one";
             outer.Commit();
         },
         true},
        {"an early return commits",
         [](TModel &m, TAttribute &a) {
             // No Commit here: the destructor at the end of the scope has to pass on the noted
             // change.
             TModelEdit edit(m);
             edit.Set(a.NOTES, QStringLiteral("new"));
         },
         true},
        {"nothing changed", [](TModel &m, TAttribute &a) { TModelEdit(m).Set(a.NOTES, a.NOTES); }, false},
        {"no edit open marks at once",
         [](TModel &m, TAttribute &) {
             // Without an open edit there is nothing to wait for, so the flag is already set when
             // the call returns.
             m.NoteChange();
             EXPECT_TRUE(m.Changed);
         },
         true},
        {"an exception after a change",
         [](TModel &m, TAttribute &a) {
             try {
                 TModelEdit edit(m);
                 // The throw skips any Commit. Unwinding destroys the edit, and the change noted
                 // by Set must still mark the model because the new text stays in the field.
                 edit.Set(a.NOTES, QStringLiteral("half"));
                 throw std::runtime_error("stop");
             } catch (const std::runtime_error &) {
             }
         },
         true},
        {"an exception before anything was noted",
         [](TModel &m, TAttribute &a) {
             try {
                 TModelEdit edit(m);
                 // A direct assignment tells the edit nothing. Leaving by an exception must mark
                 // the model all the same, since the edit cannot know what was written before the
                 // throw.
                 a.NOTES = QStringLiteral("written around the edit");
                 throw std::runtime_error("stop");
             } catch (const std::runtime_error &) {
             }
         },
         true},
        {"an edit that ends normally while an exception is handled",
         [](TModel &m, TAttribute &) {
             try {
                 throw std::runtime_error("elsewhere");
             } catch (const std::runtime_error &) {
                 // Inside a handler the exception is already caught, so this edit ends normally.
                 // Its destructor has to tell unwinding from mere handling, otherwise an edit
                 // without changes would mark the model here.
                 TModelEdit edit(m);
                 edit.Commit();
             }
         },
         false},
    };
    for (const Case &c : cases) {
        EditModel e;
        int events = 0;
        // Installed after the constructor has finished, so changes made while building the model
        // are not counted.
        e.m->SetOnChange([&](TModel &) { ++events; });
        c.act(*e.m, *e.note);
        EXPECT_EQ(e.m->Changed, c.marked) << c.what;
        // Guards against repeated events: the nested case commits twice and still has to fire
        // once.
        EXPECT_EQ(events, c.marked ? 1 : 0) << c.what;
    }
}
