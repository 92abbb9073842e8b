#pragma once
// The large model every benchmark works on: a realistic schema of N
// entities bound to one of the shipped definitions (data/Brindle.TS2).
//
// Each entity has 15 attributes (a key, names, amounts, dates, texts with
// descriptions), one index of two columns; every fourth entity has an
// alternate key.  Relations: about 1.5 per entity (3,000 for 2,000
// entities), every tenth identifying, so keys migrate along short chains.
// One dictionary type per four entities; every entity and relation is
// placed in the main diagram and in one of eight submodels, laid out on a
// grid of 40 columns 300 x 250 units apart (the main diagram reads the
// entities' own positions, a submodel its placements').  The same N always
// gives the same model.

#include "document/DefinitionStore.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/modelparts.h"

#include <memory>
#include <vector>

struct TLargeModel
{
    TDefinitionStore Store;
    TDefaultDocumentSettings Settings;
    TListModels OpenModels;
    std::unique_ptr<TModel> Model;

    TLargeModel();
    ~TLargeModel();
};

constexpr int kLargeModelColumns = 40;
// The top-left corner of the index-th box of the grid.
QPoint GridPosition(int index);

// Path of the shipped definition file the benchmarks read.
QString ShippedDefinitionFile();

std::unique_ptr<TLargeModel> MakeLargeModel(int entities, qint32 databaseId = 500);

// One large model of the size (database 500) for every benchmark of a
// program that asks for that size in turn: building it costs far more than
// the operations measured on it.  Asking for another size builds anew.
TLargeModel &SharedLargeModel(int entities);

// The model sizes a benchmark with sizes runs: 2,000 / 4,000 / 8,000
// entities, and 20,000 too when BRINDLE_BENCH_LARGE is set (left out of the
// usual runs and of CI: one 20,000-entity size takes minutes).
std::vector<int> LargeModelSizes();

namespace benchmark::internal {
class Benchmark;
}
// Adds LargeModelSizes() as the arguments: BENCHMARK(...)->Apply(LargeModelArgs).
void LargeModelArgs(benchmark::internal::Benchmark *b);
