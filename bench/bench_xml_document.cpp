// The XML model document built in memory from the large model, in both
// encodings it is commonly declared in, without the file around it: what
// saving a ".dmx" file costs before its bytes go to the disk.  The
// document's size in bytes is the counter; it should grow in step with the
// model.  BM_XmlDocumentRead reads the document back into a new model, again
// without the file: the pull reader, the fields' values and the objects
// built from them, which is what opening a ".dmx" file costs past reading
// its bytes (20,000 entities with BRINDLE_BENCH_LARGE).

#include "large_model.h"

#include "document/model.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void XmlDocument(benchmark::State &state, const char *header)
{
    static std::unique_ptr<TLargeModel> large;
    static int entities = 0;
    if (entities != state.range(0)) {
        large.reset();
        large = MakeLargeModel(static_cast<int>(state.range(0)));
        entities = static_cast<int>(state.range(0));
    }
    large->Settings.Values.XmlHeader = QString::fromLatin1(header);
    large->Model->PrepareAttributesForSave();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = large->Model->XmlDocumentBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_XmlDocumentCp1250(benchmark::State &state)
{
    XmlDocument(state, "<?xml version=\"1.0\" encoding=\"windows-1250\"?>");
}

void BM_XmlDocumentUtf8(benchmark::State &state)
{
    XmlDocument(state, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

void BM_XmlDocumentRead(benchmark::State &state)
{
    auto large = MakeLargeModel(static_cast<int>(state.range(0)));
    large->Model->PrepareAttributesForSave();
    const QByteArray bytes = large->Model->XmlDocumentBytes();
    const auto read = [&] {
        auto model = std::make_unique<TModel>(&large->OpenModels, &large->Settings);
        model->LoadFromXmlDocument(bytes);
        return model;
    };
    // Once untimed: the first run of a process touches its memory for the
    // first time, which would weigh on the large sizes alone.
    read().reset();
    for (auto _ : state) {
        auto model = read();
        // Freeing the model is closing it, not reading.
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["entities"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(BM_XmlDocumentCp1250)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlDocumentUtf8)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlDocumentRead)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
