// Saving and opening the large model as a binary (".dm2") and an XML
// (".dmx") file through the model's own entry points, at 2,000, 4,000 and
// 8,000 entities: the times should grow in step with the model.
//
// Counters: the file's size in bytes, the resident memory when the
// benchmark started (the shared model and its definitions) and the peak
// while it ran (the kernel's high-water mark is reset before it starts, so
// the peak is this benchmark's own, the resident start included).

#include "large_model.h"

#include "document/model_binary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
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

// Starts the high-water mark again from the current resident size, after
// memory freed earlier went back to the system (otherwise a benchmark could
// reuse it unseen).
void ResetPeakResident()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void Report(benchmark::State &state, const QString &path, double startMiB)
{
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    state.counters["start_MiB"] = startMiB;
    state.counters["peak_MiB"] = PeakResidentMiB();
    state.counters["entities"] = static_cast<double>(state.range(0));
}

// The resident size now, in MiB (VmRSS).
double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Building the large model takes longer than saving it, so the four
// benchmarks of one size share one model and one pair of files, made once.
struct TSharedModel
{
    int Entities = 0;
    std::unique_ptr<TLargeModel> Large;
    std::unique_ptr<QTemporaryDir> Dir;

    QString Path(const char *extension) const
    {
        return Dir->filePath(QStringLiteral("large.") + QLatin1String(extension));
    }
};

TSharedModel &SharedModel(int entities)
{
    static TSharedModel shared;
    if (shared.Entities != entities) {
        shared.Large.reset();
        shared.Large = MakeLargeModel(entities);
        shared.Large->Settings.Values.Backup = false;
        shared.Dir = std::make_unique<QTemporaryDir>();
        shared.Entities = entities;
        for (const char *extension : {"dm2", "dmx"})
            shared.Large->Model->SaveModelToFile(shared.Path(extension));
    }
    return shared;
}

void SaveModel(benchmark::State &state, const char *extension)
{
    TSharedModel &shared = SharedModel(static_cast<int>(state.range(0)));
    const QString path = shared.Path(extension);
    ResetPeakResident();
    const double start = ResidentMiB();
    for (auto _ : state)
        benchmark::DoNotOptimize(shared.Large->Model->SaveModelToFile(path));
    Report(state, path, start);
}

void OpenModel(benchmark::State &state, const char *extension)
{
    TSharedModel &shared = SharedModel(static_cast<int>(state.range(0)));
    const QString path = shared.Path(extension);
    ResetPeakResident();
    const double start = ResidentMiB();
    for (auto _ : state) {
        auto model = OpenModelFile(path, nullptr, &shared.Large->Settings);
        if (!model)
            state.SkipWithError("the model file did not open");
        benchmark::DoNotOptimize(model.get());
    }
    Report(state, path, start);
}

void BM_SaveDm2(benchmark::State &state) { SaveModel(state, "dm2"); }
void BM_SaveDmx(benchmark::State &state) { SaveModel(state, "dmx"); }
void BM_OpenDm2(benchmark::State &state) { OpenModel(state, "dm2"); }
void BM_OpenDmx(benchmark::State &state) { OpenModel(state, "dmx"); }

// One size after the other, all four at each size.
const bool Registered = [] {
    for (int entities : {2000, 4000, 8000})
        for (auto [name, fn] : {std::pair{"BM_SaveDm2", &BM_SaveDm2}, std::pair{"BM_SaveDmx", &BM_SaveDmx},
                                std::pair{"BM_OpenDm2", &BM_OpenDm2}, std::pair{"BM_OpenDmx", &BM_OpenDmx}})
            benchmark::RegisterBenchmark(name, fn)->Arg(entities)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
