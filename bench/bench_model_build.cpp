// Building the large model through the model's own operations (entities,
// attributes, keys, relations with their foreign keys migrated): the cost
// every other benchmark pays before it starts, and a check that AddRelation
// stays linear in the size of the model.

#include "large_model.h"

#include <benchmark/benchmark.h>

static void BM_MakeLargeModel(benchmark::State &state)
{
    const int entities = static_cast<int>(state.range(0));
    qsizetype attributes = 0;
    for (auto _ : state) {
        auto large = MakeLargeModel(entities);
        attributes = large->Model->Attributes.Count();
        benchmark::DoNotOptimize(attributes);
    }
    state.counters["attributes"] = static_cast<double>(attributes);
}
BENCHMARK(BM_MakeLargeModel)->Arg(500)->Arg(1000)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
