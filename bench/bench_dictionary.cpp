// The dictionary types dialog's file over the large model at 1x, 2x and 4x
// its size (2,000, 4,000 and 8,000 entities): a ".dd2" of 5,000 types
// written from the dialog's working list, and the same file loaded into
// it, where every name and physical name is made unique against the
// working list (hashed) and every type takes a new ID and GUID.  Both must
// grow at most linearly with the model.  A file of 1,000 to 4,000 types of
// one name: the numbering that makes them unique must grow linearly too.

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

// A file of types that all share one name (and one physical name), loaded
// into a small model: every name is made unique by a number.  Must grow
// linearly with the number of types.
void BM_DictionaryFileLoadOneName(benchmark::State &state)
{
    static std::unique_ptr<TLargeModel> model = MakeLargeModel(10, 500);
    TModel &m = *model->Model;
    const qint32 type = m.GetDefaultDataTypeId();
    QString text = QStringLiteral("<DICTLIST>\r\n<SERVERID>500</SERVERID>\r\n");
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("<DICTTYPE><NAME>Domain</NAME><DICTNAME>DOMAIN</DICTNAME><DATATYPEID>%1</DATATYPEID>"
                               "<LENGTH>40</LENGTH></DICTTYPE>\r\n")
                    .arg(type);
    text += QStringLiteral("</DICTLIST>\r\n");
    const QByteArray bytes = text.toLatin1();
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
    state.counters["types"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_DictionaryFileLoadOneName)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryFileSave)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DictionaryFileLoad)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
