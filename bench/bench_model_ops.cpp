// Model-wide operations over the large model at 1x, 2x and 4x its size:
// refreshing every entity's foreign keys, and converting the model to
// another target database and back.  Both must grow about linearly.

#include "large_model.h"

#include "document/ModelDefs.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PropagateAllForeignKeys(benchmark::State &state)
{
    TModel &m = *SharedLargeModel(static_cast<int>(state.range(0))).Model;
    for (auto _ : state)
        benchmark::DoNotOptimize(m.PropagateAllForeignKeys());
    state.counters["attributes"] = static_cast<double>(m.Attributes.Count());
    state.counters["relations"] = static_cast<double>(m.Relations.Count());
}

// To the other of PostgreSQL and MySQL/MariaDB in turns, binding the model
// to the target after each run as the caller does.
void BM_ConvertToDatabase(benchmark::State &state)
{
    TLargeModel &large = SharedLargeModel(static_cast<int>(state.range(0)));
    TModel &m = *large.Model;
    QStringList log;
    for (auto _ : state) {
        const qint32 target = m.DATABASEID == 500 ? 410 : 500;
        m.ConvertToDatabase(*large.Store.Definitions.GetById(target), log);
        m.SetDatabaseId(target);
    }
    state.counters["attributes"] = static_cast<double>(m.Attributes.Count());
}

}  // namespace

BENCHMARK(BM_PropagateAllForeignKeys)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToDatabase)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropagateAllForeignKeys)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToDatabase)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropagateAllForeignKeys)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToDatabase)->Arg(8000)->Unit(benchmark::kMillisecond);
