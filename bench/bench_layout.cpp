// The automatic layouts and the layout files over the large model at
// 2,000, 4,000 and 8,000 entities: the tree layout of the main view (the
// shapes to nodes, the layout, the positions written to the model), the
// grid layout of a freshly built model, and a layout file written and read
// back.

#include "diagram/diagram_settings.h"
#include "diagram/layout/AutoLayoutOldVersion.h"
#include "diagram/layout/Layout.h"
#include "diagram/text_metrics.h"
#include "diagram/ui/graphcontext2.h"
#include "large_model.h"
#include "model/struct_entity.h"
#include "model/struct_submodel.h"

#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class LayoutMetrics : public ITextMetrics
{
public:
    int TextWidth(const QString &text) const override { return 7 * int(text.size()); }
    int TextHeight(const QString &) const override { return 13; }
    QSize WrappedTextSize(const QString &text, int width) const override
    {
        return {std::min(TextWidth(text), width), 13};
    }
};

void BM_TreeLayout(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModel &m = *large->Model;
    m.EnsureMainSubmodel();
    m.IDSUBMOD = 0;
    TDiagramSettings settings;
    LayoutMetrics metrics;
    tgraphcontext2 context(&m, nullptr, &settings);
    context.SetTextMetrics(&metrics);
    context.LoadPageMetrics();
    context.SetCanvasSize(20 * context.PageWidth(), 20 * context.PageHeight());
    context.LoadDiagram();
    std::vector<TTreeLayoutItem> items;
    for (auto _ : state) {
        context.BuildTreeLayout(items, 50);
        context.ApplyTreeLayout(items);
    }
    state.counters["nodes"] = double(items.size());
}
BENCHMARK(BM_TreeLayout)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

void BM_GridLayout(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModel &m = *large->Model;
    m.EnsureMainSubmodel();
    const auto *main = static_cast<const TSubmodel *>(m.Submodels.FindById(0));
    for (auto _ : state) {
        TAutoLayout layout;
        layout.LoadModel(m, *main);
        layout.Execute();
        benchmark::DoNotOptimize(layout.Groups.size());
    }
    // What must hold: every entity on a cell of its own.
    QSet<std::pair<int, int>> cells;
    for (const TEntity *e : m.Entities)
        cells.insert({e->POSITION.x(), e->POSITION.y()});
    if (cells.size() != m.Entities.Count())
        state.SkipWithError("two entities share a cell");
}
BENCHMARK(BM_GridLayout)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

void BM_LayoutFileSaveAndLoad(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TModel &m = *large->Model;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.la2"));
    for (auto _ : state) {
        TLayOut(m).SaveToFile(path);
        TLayOut(m).LoadFromFile(path);
    }
}
BENCHMARK(BM_LayoutFileSaveAndLoad)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);

} // namespace
