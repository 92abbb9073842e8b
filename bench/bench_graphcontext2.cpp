// The model-bound context over the large model (2,000 entities, 3,000
// relations): building every shape from the model with its rows and size,
// then choosing sides and routing every relation; and rebuilding the rows
// of every entity, as each change of the model does.

#include "diagram/diagram_settings.h"
#include "diagram/graph_routing.h"
#include "diagram/text_metrics.h"
#include "diagram/ui/graphcontext2.h"
#include "large_model.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntities = 2000;

class FixedMetrics : public ITextMetrics
{
public:
    int TextWidth(const QString &text) const override { return 7 * int(text.size()); }
    int TextHeight(const QString &) const override { return 13; }
    QSize WrappedTextSize(const QString &text, int width) const override
    {
        return {std::min(TextWidth(text), width), 13};
    }
};

struct Bound
{
    std::unique_ptr<TLargeModel> large = MakeLargeModel(kEntities);
    TDiagramSettings settings;
    FixedMetrics metrics;
    tgraphcontext2 context{large->Model.get(), nullptr, &settings};

    Bound()
    {
        large->Model->EnsureMainSubmodel();
        context.SetTextMetrics(&metrics);
        context.LoadPageMetrics();
        context.SetCanvasSize(20 * context.PageWidth(), 20 * context.PageHeight());
    }
};

void BM_LoadAndRouteLargeDiagram(benchmark::State &state)
{
    Bound b;
    for (auto _ : state) {
        b.context.LoadDiagram();
        b.context.RouteAll();
        benchmark::DoNotOptimize(RouteLines(b.context));
    }
    state.counters["shapes"] = b.context.Objects().Count() + b.context.Lines().Count();
}
BENCHMARK(BM_LoadAndRouteLargeDiagram)->Unit(benchmark::kMillisecond);

void BM_RefreshAllEntityRows(benchmark::State &state)
{
    Bound b;
    b.context.LoadDiagram();
    for (auto _ : state)
        b.context.RefreshEntityRows();
}
BENCHMARK(BM_RefreshAllEntityRows)->Unit(benchmark::kMillisecond);

} // namespace
