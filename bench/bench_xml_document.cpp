// The XML model document built in memory from the large model, in both
// encodings it is commonly declared in, without the file around it: what
// saving a ".dmx" file costs before its bytes go to the disk.  The
// document's size in bytes is the counter; it should grow in step with the
// model.

#include "large_model.h"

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

}  // namespace

BENCHMARK(BM_XmlDocumentCp1250)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlDocumentUtf8)->Arg(2000)->Unit(benchmark::kMillisecond);
