// The windows beside the model: the model explorer's tree and six lists
// over the large model (15 attributes per entity: 2,200 entities give the
// 33,000 attribute rows of the 1x case), the sort of one list, and the
// version list of a project of 1,000 versions (numbering them, reading the
// ".dp2" file).

#include "large_model.h"

#include "document/versionlist.h"
#include "shell/modelexplorer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kOneX = 2200;

void BM_ExplorerTreeAndLists(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModelExplorer explorer(*large->Model);
    for (auto _ : state) {
        TExplorerNode tree = explorer.BuildTree();
        benchmark::DoNotOptimize(tree);
        size_t rows = 0;
        for (int list = 0; list < elCount; ++list)
            rows += explorer.Rows(TExplorerList(list)).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["attributes"] = large->Model->Attributes.Count();
}
BENCHMARK(BM_ExplorerTreeAndLists)->Arg(kOneX)->Arg(2 * kOneX)->Arg(4 * kOneX)->Unit(benchmark::kMillisecond);

// A click on the attribute list's type column.
void BM_ExplorerSortAttributesByType(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModelExplorer explorer(*large->Model);
    explorer.SetSortColumn(elAttributes, 4);
    for (auto _ : state) {
        auto rows = explorer.Rows(elAttributes);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ExplorerSortAttributesByType)->Arg(kOneX)->Arg(2 * kOneX)->Arg(4 * kOneX)->Unit(benchmark::kMillisecond);

// A project's history: main-line revisions, a branch every tenth version,
// a new main number every hundredth.
void fillProject(TListVerze &list, int versions)
{
    TVerze *first = list.AddNewItem();
    first->FILENAME = QStringLiteral("00000001.DV2");
    list.NumberVersion(*first, false, 1);
    TVerze *tip = first;
    for (int i = 2; i <= versions; ++i) {
        TVerze *v = list.AddNewItem();
        v->SetName(QStringLiteral("Verze %1").arg(i));
        v->FILENAME = QStringLiteral("%1.DV2").arg(i, 8, 10, QLatin1Char('0'));
        v->IDPARENT = (i % 10 == 0 && tip->IDPARENT != 0) ? tip->IDPARENT : tip->ID();
        list.NumberVersion(*v, i % 100 == 0, 0);
        tip = v;
    }
}

void BM_NumberVersions(benchmark::State &state)
{
    for (auto _ : state) {
        TListVerze list(false);
        fillProject(list, int(state.range(0)));
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_NumberVersions)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("projekt.dp2"));
    {
        TListVerze list(false);
        list.ProjectPath = path;
        fillProject(list, int(state.range(0)));
        list.SaveToFile(path);
    }
    for (auto _ : state) {
        TListVerze list(false);
        list.LoadFromFile(path);
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_LoadProject)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
