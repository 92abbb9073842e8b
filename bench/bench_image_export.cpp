// Image export of the large model's whole ER diagram (2,000 / 4,000 / 8,000
// entities, and 20,000 with BRINDLE_BENCH_LARGE): a PNG at a fixed height of
// 4,000 pixels (width by the aspect ratio), which should grow with the
// model; and the picture at 100 % (one pixel per logical unit, about 150
// megapixels for 2,000 entities, 1.5 gigapixels for 20,000) with the
// process's peak memory, which the banded writer keeps to one band's.
// Run one size per process for a peak of that size alone:
// --benchmark_filter=FullSize/20000.

#include "diagram/diagram_settings.h"
#include "diagram/export/export_graph.h"
#include "diagram/ui/graphcontext2.h"
#include "large_model.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QGuiApplication &GuiApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_image_export";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = new QGuiApplication(argc, argv);
    return *app;
}

// Peak resident memory of the process in MiB (VmHWM).
double PeakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

struct ExportBench
{
    explicit ExportBench(int entities) : large(MakeLargeModel(entities))
    {
        large->Model->EnsureMainSubmodel();
        context = std::make_unique<tgraphcontext2>(large->Model.get(), nullptr, &settings);
        context->LoadPageMetrics();
        context->SetCanvasSize(200 * context->PageWidth(), 200 * context->PageHeight());
        context->LoadDiagram();
        context->RouteAll();
    }
    std::unique_ptr<TLargeModel> large;
    TDiagramSettings settings;
    std::unique_ptr<tgraphcontext2> context;
    QTemporaryDir dir;
};

void BM_ExportPngAtHeight4000(benchmark::State &state)
{
    GuiApplication();
    ExportBench b(int(state.range(0)));
    TExportGraph g(b.context.get(), &b.context->DiagramColors().PrintColor);
    g.ImageType = eitPng;
    g.SetPixelFormatIndex(4);
    g.Height = 4000;
    const QString file = b.dir.filePath(QStringLiteral("whole.png"));
    for (auto _ : state)
        g.RenderToFile(file, 0);
    state.counters["width"] = g.Width;
    state.counters["MiB"] = double(QFile(file).size()) / (1024 * 1024);
}
BENCHMARK(BM_ExportPngAtHeight4000)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

void BM_ExportPngAtFullSize(benchmark::State &state)
{
    GuiApplication();
    ExportBench b(int(state.range(0)));
    TExportGraph g(b.context.get(), &b.context->DiagramColors().PrintColor);
    g.ImageType = eitPng;
    g.SetPixelFormatIndex(4);
    g.ScalePercentage = 100;
    g.ScaleInPercentage = true;
    // The peak of the model and its window alone, before the picture.
    const double modelMiB = PeakMiB();
    const QString file = b.dir.filePath(QStringLiteral("full.png"));
    for (auto _ : state)
        g.RenderToFile(file, 0);
    state.counters["megapixels"] = double(g.Width) * g.Height / 1e6;
    state.counters["peakMiB"] = PeakMiB();
    state.counters["modelMiB"] = modelMiB;
}
BENCHMARK(BM_ExportPngAtFullSize)->Arg(2000)->Apply([](benchmark::internal::Benchmark *b) {
    if (qEnvironmentVariableIsSet("BRINDLE_BENCH_LARGE"))
        b->Arg(20000);
})->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
