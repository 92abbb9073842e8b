// The dictionary types dialog's file over the large model at 1x, 2x and 4x
// its size (2,000, 4,000 and 8,000 entities): a ".dd2" of 5,000 types
// written from the dialog's working list, and the same file loaded into
// it, where every name and physical name is made unique against the
// working list (hashed) and every type takes a new ID and GUID.  Both must
// grow at most linearly with the model.

#include "large_model.h"

#include "editors/dictionary_list.h"
#include "model/struct_types.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kFileTypes = 5000;

void addDomains(TModel &m)
{
    const qint32 type = m.GetDefaultDataTypeId();
    for (int i = 0; i < kFileTypes; ++i) {
        TDictType *d = m.DictTypes.AddDictType(QStringLiteral("Domain %1").arg(i), type, 40, 0);
        d->DICTNAME = QStringLiteral("DOMAIN_%1").arg(i);
        d->CHECK = QStringLiteral("VALUE <> ''");
    }
}

// One model per size, holding 5,000 dictionary types besides its own, and
// the file of those 5,000 types as another model of the same definition
// wrote it: loading it makes every name unique again.
TLargeModel &dictionaryModelOf(int entities, QByteArray *file = nullptr)
{
    static std::unique_ptr<TLargeModel> model;
    static QByteArray bytes;
    static int size = 0;
    if (!model || size != entities) {
        model.reset();
        model = MakeLargeModel(entities, 500);
        size = entities;
        addDomains(*model->Model);
        TModel other(&model->OpenModels, &model->Settings);
        other.SetDatabaseId(500);
        addDomains(other);
        bytes = TDictListSession(other, false).FileBytes();
    }
    if (file)
        *file = bytes;
    return *model;
}

void BM_DictionaryFileSave(benchmark::State &state)
{
    TModel &m = *dictionaryModelOf(int(state.range(0))).Model;
    TDictListSession list(m, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.FileBytes().size());
    state.counters["types"] = double(list.Types().size());
    state.counters["model entities"] = double(m.Entities.Count());
}

void BM_DictionaryFileLoad(benchmark::State &state)
{
    QByteArray bytes;
    TModel &m = *dictionaryModelOf(int(state.range(0)), &bytes).Model;
    for (auto _ : state) {
        state.PauseTiming();
        auto list = std::make_unique<TDictListSession>(m, false);
        state.ResumeTiming();
        const TDictLoadResult r = list->LoadFromBytes(bytes, QStringLiteral("bench.dd2"));
        benchmark::DoNotOptimize(r.Added);
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.counters["working types"] = double(m.DictTypes.Count());
    state.counters["model entities"] = double(m.Entities.Count());
}

} // namespace

BENCHMARK(BM_DictionaryFileSave)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryFileLoad)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
