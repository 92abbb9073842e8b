// Owning object lists: creating 100,000 items and looking each one up by
// ID, by exact name, by case-free name and by GUID.

#include "model/lists.h"

#include <benchmark/benchmark.h>

namespace {

// Times filling a list from scratch, and separately times lookups that all share one list filled
// on first use. Fill records each item's name and GUID as it goes, and the lookup loops replay
// those in creation order. The ID loops instead count from 1 to kItems, so they match the list
// only while AddNew numbers items from 1 without gaps.
constexpr int kItems = 100000;

class TBenchItem : public TBase2
{
public:
    TBenchItem() : TBase2(nullptr) {}
    QString ClassName() const override { return QStringLiteral("TBenchItem"); }
};

class TBenchList : public TListCleared
{
public:
    TBenchList() : TListCleared(nullptr) {}
    TBase *NewItem(IModelOwner *) const override { return new TBenchItem; }
};

// Appends to both vectors in step, so one index in names and guids means the same item.
void Fill(TBenchList &list, std::vector<QString> &names, std::vector<QUuid> &guids)
{
    for (int i = 0; i < kItems; ++i) {
        TBase *item = list.AddNew();
        // The ID makes the name distinct: the item with ID 7 becomes Entita7.
        item->SetName(QStringLiteral("Entita%1").arg(item->ID()));
        names.push_back(item->Name());
        guids.push_back(item->GUID());
    }
}

struct TFilled
{
    TBenchList list;
    std::vector<QString> names, namesOtherCase;
    std::vector<QUuid> guids;
    TFilled()
    {
        Fill(list, names, guids);
        // Entita7 is searched as " entita7", which differs from the stored name in case and by a
        // leading space.
        for (const QString &n : names)
            namesOtherCase.push_back(QLatin1Char(' ') + n.toLower());
    }
};

TFilled &Filled()
{
    // Callers fetch this before their timing loop, which keeps the fill out of the measured time.
    static TFilled filled;
    return filled;
}

void BM_Create100k(benchmark::State &state)
{
    for (auto _ : state) {
        // Declared inside the loop, so destroying the list is timed along with filling it.
        TBenchList list;
        std::vector<QString> names;
        std::vector<QUuid> guids;
        Fill(list, names, guids);
        benchmark::DoNotOptimize(list.Count());
    }
    // One iteration handles kItems items, so 3 iterations count as 300,000.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_Create100k)->Unit(benchmark::kMillisecond);

void BM_FindById100k(benchmark::State &state)
{
    TFilled &f = Filled();
    for (auto _ : state)
        for (int id = 1; id <= kItems; ++id)
            benchmark::DoNotOptimize(f.list.FindById(id));
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FindById100k)->Unit(benchmark::kMillisecond);

void BM_FindByName100k(benchmark::State &state)
{
    TFilled &f = Filled();
    for (auto _ : state)
        for (const QString &n : f.names)
            benchmark::DoNotOptimize(f.list.FindByName(n));
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FindByName100k)->Unit(benchmark::kMillisecond);

void BM_FindByNameCI100k(benchmark::State &state)
{
    TFilled &f = Filled();
    for (auto _ : state)
        for (const QString &n : f.namesOtherCase)
            benchmark::DoNotOptimize(f.list.FindByNameCI(n));
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FindByNameCI100k)->Unit(benchmark::kMillisecond);

void BM_FindByGuid100k(benchmark::State &state)
{
    TFilled &f = Filled();
    for (auto _ : state)
        for (const QUuid &g : f.guids)
            benchmark::DoNotOptimize(f.list.FindByGuid(g));
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_FindByGuid100k)->Unit(benchmark::kMillisecond);

// Asks for the same IDs in the same order as BM_FindById100k, so the two times compare directly.
void BM_IndexOfId100k(benchmark::State &state)
{
    TFilled &f = Filled();
    for (auto _ : state)
        for (int id = 1; id <= kItems; ++id)
            benchmark::DoNotOptimize(f.list.IndexOfId(id));
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_IndexOfId100k)->Unit(benchmark::kMillisecond);

} // namespace
