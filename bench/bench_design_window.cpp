// The diagram window over the laid-out large model (2,000 / 4,000 / 8,000
// entities on a grid), offscreen: opening the ".dm2" file into a window
// with the first paint of the visible part, switching to a submodel, and
// moving one entity with the repaint that follows.  The times should grow
// in step with the model; the move should not grow at all.
//
// The opening benchmarks open the window once untimed first: the first run
// of a process pays for touching its memory for the first time (on a
// virtual machine ten microseconds and more a page), which would weigh on
// the large sizes, timed once, and vanish at the small ones, timed many
// times.

#include "large_model.h"

#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/ui/MoveBR2.h"
#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "diagram/ui/modelfiles.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"

#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

QApplication &Application()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_design_window";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at the program's end Qt's own globals go before a
    // static application would, and closing its windows then crashes.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

class BenchHost : public IDesignHost
{
public:
    TListModels *OpenModels() override { return &models; }
    TListModels models;
};

// One model file per size, made once; the window area and host live as
// long as the program.
struct TWindowBench
{
    int Entities = 0;
    std::unique_ptr<TLargeModel> Large;
    QTemporaryDir Dir;
    QString Path;
    BenchHost Host;
    QMdiArea *Area = nullptr;

    static TWindowBench &Instance()
    {
        static TWindowBench bench;
        return bench;
    }

    static TWindowBench &For(int entities)
    {
        Application();
        TWindowBench &bench = Instance();
        if (!bench.Area) {
            setDesignHost(&bench.Host);
            bench.Area = new QMdiArea;
            bench.Area->resize(1280, 900);
            bench.Area->show();
        }
        if (bench.Entities != entities) {
            setDocumentSettings(nullptr);
            bench.Large = MakeLargeModel(entities);
            bench.Large->Settings.Values.Backup = false;
            setDocumentSettings(&bench.Large->Settings);
            bench.Path = bench.Dir.filePath(QStringLiteral("large%1.dm2").arg(entities));
            bench.Large->Model->SaveModelToFile(bench.Path);
            bench.Entities = entities;
        }
        return bench;
    }

    tf_design *Open()
    {
        tf_design *w = OpenModelWindow(Area, Path);
        if (w)
            Area->setActiveSubWindow(w);
        return w;
    }

    // Opens, paints and closes the window once, untimed.
    void WarmUp()
    {
        if (tf_design *w = Open()) {
            QApplication::processEvents();
            delete w;
        }
    }
};

int CountShapes(tf_design &w, int kind)
{
    int n = 0;
    for (const tlistbase *list : {&w.Context()->Objects(), &w.Context()->Lines()})
        for (int i = 0; i < list->Count(); ++i)
            if (list->Item(i)->Kind() == kind)
                ++n;
    return n;
}

// Everything the window asked to repaint is painted, as the event loop
// paints it: once, whatever number of areas were asked for.
void PaintPending(tf_design &)
{
    QApplication::processEvents();
}

void BM_OpenWindowAndPaint(benchmark::State &state)
{
    TWindowBench &bench = TWindowBench::For(int(state.range(0)));
    bench.WarmUp();
    int entities = 0;
    int relations = 0;
    for (auto _ : state) {
        tf_design *w = bench.Open();
        if (!w) {
            state.SkipWithError("the model did not open");
            break;
        }
        PaintPending(*w);
        state.PauseTiming();
        entities = CountShapes(*w, gkEntity);
        relations = CountShapes(*w, gkRelation);
        delete w;
        state.ResumeTiming();
    }
    state.counters["entities"] = entities;
    state.counters["relations"] = relations;
}
BENCHMARK(BM_OpenWindowAndPaint)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

// The CPU time of this thread, in milliseconds.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The same opening taken apart, as CPU milliseconds per step: reading the
// file, building the window with its tree and diagram, the first paint, and
// (apart, on the open window) one more build of the diagram alone.
void BM_OpenWindowPhases(benchmark::State &state)
{
    TWindowBench &bench = TWindowBench::For(int(state.range(0)));
    bench.WarmUp();
    double open = 0, build = 0, paint = 0, rebuild = 0;
    for (auto _ : state) {
        const double t0 = ThreadCpuMs();
        auto model = std::make_unique<TModel>(bench.Host.OpenModels());
        model->Proxy = std::make_unique<TProxyDesign2>();
        LoadModelFile(*model, bench.Path);
        const double t1 = ThreadCpuMs();
        tf_design *w = CreateDesignWindow(bench.Area, std::move(model));
        w->Panel()->setVisible(true);
        w->InvalidateCanvas();
        bench.Area->setActiveSubWindow(w);
        const double t2 = ThreadCpuMs();
        PaintPending(*w);
        const double t3 = ThreadCpuMs();
        w->RebuildDiagram();
        const double t4 = ThreadCpuMs();
        state.PauseTiming();
        open += t1 - t0;
        build += t2 - t1;
        paint += t3 - t2;
        rebuild += t4 - t3;
        delete w;
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["open_file_ms"] = open / n;
    state.counters["window_build_ms"] = build / n;
    state.counters["first_paint_ms"] = paint / n;
    state.counters["diagram_rebuild_ms"] = rebuild / n;
}
BENCHMARK(BM_OpenWindowPhases)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

void BM_SwitchToSubmodelAndPaint(benchmark::State &state)
{
    TWindowBench &bench = TWindowBench::For(int(state.range(0)));
    tf_design *w = bench.Open();
    if (!w) {
        state.SkipWithError("the model did not open");
        return;
    }
    const qint32 submodel = w->Model()->Submodels.Item(1)->ID();
    int relations = 0;
    for (auto _ : state) {
        w->ShowSubmodelById(submodel, false);
        PaintPending(*w);
        state.PauseTiming();
        relations = CountShapes(*w, gkRelation);
        w->ShowSubmodelById(0, false);
        PaintPending(*w);
        state.ResumeTiming();
    }
    state.counters["relations_in_submodel"] = relations;
    delete w;
}
BENCHMARK(BM_SwitchToSubmodelAndPaint)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

// A drag of one entity in the visible part by ten pixels and back, with
// the repaint of what it touched.
void BM_MoveOneEntityInTheWindow(benchmark::State &state)
{
    TWindowBench &bench = TWindowBench::For(int(state.range(0)));
    tf_design *w = bench.Open();
    if (!w) {
        state.SkipWithError("the model did not open");
        return;
    }
    PaintPending(*w);
    // The entity in the second row and column: relations on every side.
    const TGREntity *shape = w->Context()->FindEntityShape(w->Model()->Entities.Item(kLargeModelColumns + 1)->ID());
    QPoint at(w->Context()->LogicalToDeviceX(shape->X() + 10), w->Context()->LogicalToDeviceY(shape->Y() + 5));
    int step = 10;
    for (auto _ : state) {
        const QPoint to = at + QPoint(step, step);
        w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, at);
        w->CanvasMouseMove(Qt::LeftButton, Qt::NoModifier, to);
        w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, to);
        PaintPending(*w);
        at = to;
        step = -step;
    }
    delete w;
}
BENCHMARK(BM_MoveOneEntityInTheWindow)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

} // namespace
