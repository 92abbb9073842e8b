// Saving and opening the large model as a binary (".dm2") and an XML
// (".dmx") file through the model's own entry points, at 2,000, 4,000 and
// 8,000 entities: the times should grow in step with the model.
//
// Counters: the file's size in bytes, and the peak resident memory of the
// process while the benchmark ran (the kernel's high-water mark is reset
// before it starts, so the figure is this benchmark's own, the model it
// works on included).

#include "large_model.h"

#include "document/model_binary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// The peak resident set size of the process in MiB (VmHWM).
double PeakResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;  // kB
    return 0;
}

// Starts the high-water mark again from the current resident size.
void ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void Report(benchmark::State &state, const QString &path)
{
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    state.counters["peak_MiB"] = PeakResidentMiB();
    state.counters["entities"] = static_cast<double>(state.range(0));
}

void SaveModel(benchmark::State &state, const char *extension)
{
    auto large = MakeLargeModel(static_cast<int>(state.range(0)));
    large->Settings.Values.Backup = false;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.") + QLatin1String(extension));
    ResetPeakResident();
    for (auto _ : state)
        benchmark::DoNotOptimize(large->Model->SaveModelToFile(path));
    Report(state, path);
}

void OpenModel(benchmark::State &state, const char *extension)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.") + QLatin1String(extension));
    auto large = MakeLargeModel(static_cast<int>(state.range(0)));
    large->Settings.Values.Backup = false;
    large->Model->SaveModelToFile(path);
    // Only the definitions stay: the peak is that of the model read.
    large->Model.reset();
    ResetPeakResident();
    for (auto _ : state) {
        auto model = OpenModelFile(path, nullptr, &large->Settings);
        if (!model)
            state.SkipWithError("the model file did not open");
        benchmark::DoNotOptimize(model.get());
    }
    Report(state, path);
}

void BM_SaveDm2(benchmark::State &state) { SaveModel(state, "dm2"); }
void BM_SaveDmx(benchmark::State &state) { SaveModel(state, "dmx"); }
void BM_OpenDm2(benchmark::State &state) { OpenModel(state, "dm2"); }
void BM_OpenDmx(benchmark::State &state) { OpenModel(state, "dmx"); }

}  // namespace

BENCHMARK(BM_SaveDm2)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDmx)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDm2)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDmx)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);
