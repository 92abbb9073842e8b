// The relation editor's OK checks, the relation key map's apply, the
// attribute refactoring and the entity order's "Auto" over the large model
// at 1x, 2x and 4x its size.  The OK check runs on the first
// relation of an identifying chain of one tenth of the model's entities,
// so the recursion search walks the whole chain; the key map's apply
// propagates the keys of both entities of a relation.  Both must grow at
// most linearly with the model.  The refactoring moves 20 attributes of an
// entity into a new one with its identifying relation, on a fresh copy of
// the model each time (the copy is not timed).

#include "large_model.h"

#include "editors/entity_order.h"
#include "editors/refactoring.h"
#include "editors/relation_map.h"
#include "editors/relation_session.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <benchmark/benchmark.h>

namespace {

struct TChainedModel
{
    std::unique_ptr<TLargeModel> Large;
    TRelace *First = nullptr;
};

// One model per size, with an identifying chain over its first entities
// (relations only: the chain's keys are not propagated).
TChainedModel &chainedModelOf(int entities)
{
    static TChainedModel model;
    static int size = 0;
    if (!model.Large || size != entities) {
        model.Large.reset();
        model.Large = MakeLargeModel(entities, 500);
        size = entities;
        TModel &m = *model.Large->Model;
        const int length = entities / 10;
        for (int i = 0; i + 1 < length; ++i) {
            TRelace *r = m.Relations.AddRelation(m.Entities.Item(i)->ID(), m.Entities.Item(i + 1)->ID());
            r->TYPE = RelationCode::Identifying;
            if (i == 0)
                model.First = r;
        }
    }
    return model;
}

void BM_RelationEditorOkChecks(benchmark::State &state)
{
    TChainedModel &chained = chainedModelOf(int(state.range(0)));
    TModel &m = *chained.Large->Model;
    TRelationEditSession session(m, *chained.First);
    TRelationForm form;
    session.Load(form);
    for (auto _ : state)
        benchmark::DoNotOptimize(session.Accept(form));
    state.counters["relations"] = double(m.Relations.Count());
}

void BM_RelationKeyMapApply(benchmark::State &state)
{
    TModel &m = *chainedModelOf(int(state.range(0))).Large->Model;
    // A relation of the generated schema, past the chain.
    TRelace *relation = m.Relations.Item(m.Relations.Count() / 2);
    for (auto _ : state) {
        TRelationMapSession session(m, *relation);
        session.Apply();
        benchmark::DoNotOptimize(session.Pairings().size());
    }
    state.counters["attributes"] = double(m.Attributes.Count());
}

// Answers the "Auto" question with Yes.
class TYesPrompt : public IUserPrompt
{
public:
    void showMessage(const QString &, Icon) override {}
    Answer ask(const QString &, Buttons, Icon) override { return Yes; }
    void processEvents() override {}
};

void BM_EntityOrderAuto(benchmark::State &state)
{
    TModel &m = *chainedModelOf(int(state.range(0))).Large->Model;
    TYesPrompt yes;
    setUserPrompt(&yes);
    for (auto _ : state) {
        TEntityOrderSession session(m);
        session.Auto();
        benchmark::DoNotOptimize(session.Order().front());
    }
    setUserPrompt(nullptr);
    state.counters["entities"] = double(m.Entities.Count());
}

void BM_RefactoringMove20(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto large = MakeLargeModel(int(state.range(0)), 500);
        TModel &m = *large->Model;
        TEntity &source = *m.Entities.Item(0);
        // Grown to 20 movable attributes beside its own.
        for (int i = 0; i < 20; ++i) {
            TAttribute *a = m.Attributes.AddNewItem();
            a->ENTITYID = source.ID();
            a->SetName(QStringLiteral("Moved%1").arg(i));
            a->COLNAME = QStringLiteral("MOVED_%1").arg(i);
            a->DATATYPEID = m.GetDefaultDataTypeId();
        }
        m.RebuildEntityLinks();
        TRefactoring r(m, source);
        r.CollectAttributes();
        for (TRefAttr &a : r.Attributes())
            a.Selected = a.Attribute->Name().startsWith(QStringLiteral("Moved"));
        r.CreateNewEntity = true;
        state.ResumeTiming();
        r.Execute();
        benchmark::DoNotOptimize(r.NewEntity());
        state.PauseTiming();
        large.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_EntityOrderAuto)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefactoringMove20)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RelationEditorOkChecks)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelationKeyMapApply)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
