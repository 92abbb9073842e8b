// Saving and opening the large model as a binary (".dm2") and an XML
// (".dmx") file through the model's own entry points, at 2,000, 4,000 and
// 8,000 entities: the times should grow in step with the model.  BM_Open*
// time the open alone: freeing the opened model again (closing it) is left
// out of the timing.
//
// Each of these runs once untimed before it is timed.  The first run of a
// process touches its memory for the first time, and on a virtual machine
// each first touch of a page can cost ten microseconds and more: without
// the warm-up that cost would weigh on the large sizes (timed once) and
// vanish at the small ones (timed many times), and the figures would not
// compare.  What the first open in a fresh program costs is the child's
// open_ms below.
//
// A large ".dmx" file's entities are read on several threads at once: the
// Time column is the wall time (what the user waits), and the CPU column
// counts every thread of the program.
//
// Counters: user_ms and kernel_ms, the CPU time of one run in the program's
// own code and in the kernel's (the two together are the CPU column), the
// file's size in bytes, the resident memory when the
// benchmark started (the shared model and its definitions) and the peak
// while it ran (the kernel's high-water mark is reset before it starts, so
// the peak is this benchmark's own, the resident start included).
//
// BM_PeakOpen* open the file in a process of their own (this program run
// again), which loads the definitions and opens the file once, so its peak
// holds nothing of this process's shared model.  The child reads its
// high-water mark itself (VmHWM, begun at exec): the rusage maximum that
// wait4 returns also counts the forked copy of this process before the
// exec.  Counters: peak_MiB, base_MiB (the child's resident size before it
// opened the file), held_MiB (after, with the model open), and open_ms and
// open_cpu_ms, the wall and CPU time of that first open in a fresh process.

#include "large_model.h"

#include "document/model_binary.h"
#include "model/streamy.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// The CPU time the program's threads have spent in their own code and in
// the kernel's (for a save, mostly the file's pages being filled), in
// milliseconds.
struct TCpuSplit
{
    double User = 0, System = 0;

    static TCpuSplit Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {double(usage.ru_utime.tv_sec) * 1e3 + double(usage.ru_utime.tv_usec) / 1e3,
                double(usage.ru_stime.tv_sec) * 1e3 + double(usage.ru_stime.tv_usec) / 1e3};
    }
};

void Report(benchmark::State &state, const QString &path, double startMiB, const TCpuSplit &before)
{
    const TCpuSplit after = TCpuSplit::Now();
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["user_ms"] = (after.User - before.User) / n;
    state.counters["kernel_ms"] = (after.System - before.System) / n;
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
    shared.Large->Model->SaveModelToFile(path);  // warm-up, see above
    const TCpuSplit cpu = TCpuSplit::Now();
    for (auto _ : state)
        benchmark::DoNotOptimize(shared.Large->Model->SaveModelToFile(path));
    Report(state, path, start, cpu);
}

void OpenModel(benchmark::State &state, const char *extension)
{
    TSharedModel &shared = SharedModel(static_cast<int>(state.range(0)));
    const QString path = shared.Path(extension);
    ResetPeakResident();
    const double start = ResidentMiB();
    OpenModelFile(path, nullptr, &shared.Large->Settings).reset();  // warm-up, see above
    TCpuSplit cpu = TCpuSplit::Now();
    for (auto _ : state) {
        auto model = OpenModelFile(path, nullptr, &shared.Large->Settings);
        if (!model)
            state.SkipWithError("the model file did not open");
        benchmark::DoNotOptimize(model.get());
        // Freeing the model is closing it, not opening: not timed.
        state.PauseTiming();
        const TCpuSplit beforeClose = TCpuSplit::Now();
        model.reset();
        const TCpuSplit afterClose = TCpuSplit::Now();
        cpu.User += afterClose.User - beforeClose.User;
        cpu.System += afterClose.System - beforeClose.System;
        state.ResumeTiming();
    }
    Report(state, path, start, cpu);
}

double Seconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

constexpr const char *kPeakChildVariable = "BRINDLE_BENCH_OPEN_ONLY";

// The child's side: opens the file named by the variable, writes its
// resident size before and after to stdout and ends without running any
// benchmark.  Runs from a static initializer, before the benchmark library
// reads its arguments.
void RunPeakChildIfAsked()
{
    const char *path = std::getenv(kPeakChildVariable);
    if (!path)
        return;
    int rc = 1;
    {
        TLargeModel large;
        large.Store.LoadSystemDefinitions(ShippedDefinitionFile());
        large.Settings.Values.Backup = false;
        const double base = ResidentMiB();
        const double wallStart = Seconds(CLOCK_MONOTONIC), cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        auto model = OpenModelFile(QString::fromLocal8Bit(path), nullptr, &large.Settings);
        const double wall = Seconds(CLOCK_MONOTONIC) - wallStart, cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
        const double held = ResidentMiB();
        if (model) {
            std::printf("%f %f %f %f %f\n", base, held, PeakResidentMiB(), wall * 1e3, cpu * 1e3);
            rc = 0;
        }
        std::fflush(stdout);
    }
    std::_Exit(rc);
}

void PeakOpen(benchmark::State &state, const char *extension)
{
    TSharedModel &shared = SharedModel(static_cast<int>(state.range(0)));
    const QByteArray path = QFile::encodeName(shared.Path(extension));
    // The child starts as the program starts itself: with the heap's large
    // pages asked for (taken before the fork, which must not allocate).
    const QByteArray tunables = TunablesWithLargeHeapPages(qgetenv("GLIBC_TUNABLES"));
    double peak = 0, base = 0, held = 0, wall = 0, cpu = 0;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv(kPeakChildVariable, path.constData(), 1);
            if (!tunables.isEmpty())
                setenv("GLIBC_TUNABLES", tunables.constData(), 1);
            execl("/proc/self/exe", "bench_model_files", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        close(out[0]);
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0
            || std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf", &base, &held, &peak, &wall, &cpu) != 5) {
            state.SkipWithError("the child process did not open the model file");
            return;
        }
    }
    state.counters["peak_MiB"] = peak;
    state.counters["base_MiB"] = base;
    state.counters["held_MiB"] = held;
    state.counters["open_ms"] = wall;
    state.counters["open_cpu_ms"] = cpu;
    state.counters["entities"] = static_cast<double>(state.range(0));
}

void BM_SaveDm2(benchmark::State &state) { SaveModel(state, "dm2"); }
void BM_SaveDmx(benchmark::State &state) { SaveModel(state, "dmx"); }
void BM_OpenDm2(benchmark::State &state) { OpenModel(state, "dm2"); }
void BM_OpenDmx(benchmark::State &state) { OpenModel(state, "dmx"); }
void BM_PeakOpenDm2(benchmark::State &state) { PeakOpen(state, "dm2"); }
void BM_PeakOpenDmx(benchmark::State &state) { PeakOpen(state, "dmx"); }

// One size after the other, all at each size.
const bool Registered = [] {
    RunPeakChildIfAsked();
    for (int entities : LargeModelSizes()) {
        for (auto [name, fn] : {std::pair{"BM_SaveDm2", &BM_SaveDm2}, std::pair{"BM_SaveDmx", &BM_SaveDmx},
                                std::pair{"BM_OpenDm2", &BM_OpenDm2}, std::pair{"BM_OpenDmx", &BM_OpenDmx}})
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(entities)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MeasureProcessCPUTime();
        for (auto [name, fn] : {std::pair{"BM_PeakOpenDm2", &BM_PeakOpenDm2}, std::pair{"BM_PeakOpenDmx", &BM_PeakOpenDmx}})
            benchmark::RegisterBenchmark(name, fn)->Arg(entities)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
