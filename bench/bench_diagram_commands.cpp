// The model tree and the model clipboard of a diagram window over the large
// model (every entity in the main view and in one of eight submodels):
//   - refilling the tree from the model (2,000 / 4,000 / 8,000 entities);
//   - updating the tree for one renamed entity, without a refill;
//   - copying 500, 1,000 and 2,000 related entities with the relations
//     among them and pasting them into the 2,000-entity model of the same
//     definition and of another shipped definition (SQLite).
// The refill and the paste should grow in step with their input; the
// update of one entity should not grow with the model.

#include "large_model.h"

#include "diagram/ui/design.h"
#include "diagram/ui/designhost.h"
#include "document/clipboard.h"
#include "model/struct_entity.h"

#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QApplication &TreeApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_diagram_commands";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals go before a static application
    // would at the program's end.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

class TreeBenchHost : public IDesignHost
{
public:
    TListModels *OpenModels() override { return &models; }
    TListModels models;
};

// One window per model size, with the tree shown.
struct TTreeBench
{
    int Entities = 0;
    std::unique_ptr<TLargeModel> Large;
    QTemporaryDir Dir;
    TreeBenchHost Host;
    QMdiArea *Area = nullptr;
    tf_design *Window = nullptr;

    static TTreeBench &For(int entities)
    {
        TreeApplication();
        static TTreeBench bench;
        if (!bench.Area) {
            setDesignHost(&bench.Host);
            bench.Area = new QMdiArea;
            bench.Area->resize(1280, 900);
            bench.Area->show();
        }
        if (bench.Entities != entities) {
            delete bench.Window;
            bench.Window = nullptr;
            setDocumentSettings(nullptr);
            bench.Large = MakeLargeModel(entities);
            bench.Large->Settings.Values.Backup = false;
            setDocumentSettings(&bench.Large->Settings);
            const QString path = bench.Dir.filePath(QStringLiteral("tree%1.dm2").arg(entities));
            bench.Large->Model->SaveModelToFile(path);
            bench.Window = OpenModelWindow(bench.Area, path);
            if (bench.Window)
                bench.Window->SetTreeVisible(true);
            bench.Entities = entities;
        }
        return bench;
    }
};

void BM_RebuildTree(benchmark::State &state)
{
    TTreeBench &bench = TTreeBench::For(int(state.range(0)));
    tf_design *w = bench.Window;
    if (!w) {
        state.SkipWithError("the model did not open");
        return;
    }
    for (auto _ : state)
        w->RebuildTree();
    state.counters["submodels"] = w->Model()->Submodels.Count();
}
BENCHMARK(BM_RebuildTree)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

void BM_UpdateTreeForOneRenamedEntity(benchmark::State &state)
{
    TTreeBench &bench = TTreeBench::For(int(state.range(0)));
    tf_design *w = bench.Window;
    if (!w) {
        state.SkipWithError("the model did not open");
        return;
    }
    TEntity *e = w->Model()->Entities.Item(w->Model()->Entities.Count() / 2);
    const QString names[] = {QStringLiteral("Aaa renamed"), QStringLiteral("Zzz renamed")};
    int n = 0;
    for (auto _ : state) {
        e->SetName(names[n++ % 2]);
        w->UpdateTree(10, e);
    }
}
BENCHMARK(BM_UpdateTreeForOneRenamedEntity)->Apply(LargeModelArgs)->Unit(benchmark::kMicrosecond);

// Copies the first `count` entities of the source (consecutive entities of
// the large model are related) and pastes them into a fresh 2,000-entity
// model of the definition; the fresh model is made outside the timing.
void PasteRelatedEntities(benchmark::State &state, qint32 targetDatabase)
{
    const int count = int(state.range(0));
    setDocumentSettings(nullptr);
    std::unique_ptr<TLargeModel> source = MakeLargeModel(2000);
    std::unique_ptr<TLargeModel> target;
    int relations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        target.reset();
        target = MakeLargeModel(2000, targetDatabase);
        state.ResumeTiming();
        TSchranka clip;
        clip.BeginCopy(*source->Model);
        for (int i = 0; i < count; ++i)
            clip.CopyObject(*source->Model->Entities.Item(i));
        clip.CopyRelations();
        clip.PasteToModel(*target->Model, true);
        clip.AddPastedObjects(*target->Model);
        relations = clip.Relations.Count();
    }
    state.counters["relations"] = relations;
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_PasteRelatedEntitiesSameDefinition(benchmark::State &state)
{
    PasteRelatedEntities(state, 500);
}
BENCHMARK(BM_PasteRelatedEntitiesSameDefinition)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PasteRelatedEntitiesOtherDefinition(benchmark::State &state)
{
    PasteRelatedEntities(state, 600);
}
BENCHMARK(BM_PasteRelatedEntitiesOtherDefinition)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
