// The entity editor over the large model at 1x, 2x and 4x its size: the
// session of one entity of 50 attributes, opened (working lists copied) and
// accepted (the working lists handed to the model, then the opener's
// foreign-key propagation), and the attribute grid of an entity of 1,000
// attributes.  Both must grow at most linearly with the model.

#include "large_model.h"

#include "editors/edit_session.h"
#include "editors/entity_session.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <benchmark/benchmark.h>

namespace {

// One model per size, with its first entity grown to the attribute count.
TLargeModel &modelOf(int entities, int attributes)
{
    static std::unique_ptr<TLargeModel> model;
    static int size = 0, count = 0;
    if (!model || size != entities || count != attributes) {
        model.reset();
        model = MakeLargeModel(entities, 500);
        size = entities;
        count = attributes;
        TModel &m = *model->Model;
        TEntity *e = m.Entities.Item(0);
        int have = 0;
        for (const TAttribute *a : m.Attributes)
            have += a->ENTITYID == e->ID();
        for (int i = have; i < attributes; ++i) {
            TAttribute *a = m.Attributes.AddNewItem();
            a->ENTITYID = e->ID();
            a->SetName(QStringLiteral("Extra%1").arg(i));
            a->COLNAME = QStringLiteral("EXTRA_%1").arg(i);
            a->DATATYPEID = m.GetDefaultDataTypeId();
            a->Ord = i;
        }
    }
    return *model;
}

void BM_EntityEditorOpen(benchmark::State &state)
{
    TModel &m = *modelOf(int(state.range(0)), 50).Model;
    TEntity &e = *m.Entities.Item(0);
    for (auto _ : state) {
        TEntityEditSession session(m, e);
        TEntityForm form;
        session.Load(form);
        benchmark::DoNotOptimize(session.Attributes.Count());
    }
    state.counters["model attributes"] = double(m.Attributes.Count());
}

void BM_EntityEditorOk(benchmark::State &state)
{
    TModel &m = *modelOf(int(state.range(0)), 50).Model;
    TEntity &e = *m.Entities.Item(0);
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<TEntityEditSession>(m, e);
        TEntityForm form;
        session->Load(form);
        state.ResumeTiming();
        session->Accept(form);
        m.PropagateForeignKeys(e.ID(), true, false);
        m.RemoveOrphanForeignKeys();
        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["model attributes"] = double(m.Attributes.Count());
}

void BM_FillAttributeGrid(benchmark::State &state)
{
    TModel &m = *modelOf(int(state.range(0)), 1000).Model;
    TEntityEditSession session(m, *m.Entities.Item(0));
    TEntityForm form;
    session.Load(form);
    TGridRows grid(TEntityEditSession::acCount);
    for (auto _ : state)
        session.FillAttributeGrid(grid);
    state.counters["rows"] = double(grid.RowCount() - 1);
}

} // namespace

BENCHMARK(BM_EntityEditorOpen)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityEditorOk)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAttributeGrid)->Apply(LargeModelArgs)->Unit(benchmark::kMillisecond);
