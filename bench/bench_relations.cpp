// The relation editor's OK checks and the relation key map's apply over the
// large model at 1x, 2x and 4x its size.  The OK check runs on the first
// relation of an identifying chain of one tenth of the model's entities,
// so the recursion search walks the whole chain; the key map's apply
// propagates the keys of both entities of a relation.  Both must grow at
// most linearly with the model.

#include "large_model.h"

#include "editors/relation_map.h"
#include "editors/relation_session.h"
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

} // namespace

BENCHMARK(BM_RelationEditorOkChecks)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelationKeyMapApply)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
