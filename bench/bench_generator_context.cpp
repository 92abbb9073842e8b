// The generator context's loops and variables over the large model: a
// create-table script (columns with types and null flags, primary keys,
// indexes, foreign keys with their column pairs) written by one expression
// of nested loops.  Reported per model size (1x, 2x, 4x entities): the time
// must grow with the number of entities, not with its square.

#include "large_model.h"

#include "generation/generator.h"
#include "model/struct_entity.h"

#include <benchmark/benchmark.h>

namespace {

const char *const Script =
    "FORTABLE('', '', "
    "'CREATE TABLE ' + TABLENAME + ' (' + CR"
    " + FORCOL('  ', ',' + CR + '  ', COLNAME + ' ' + TYPSQL + IF(NOTNULL, ' NOT NULL', ''), '', '')"
    " + IF(EXISTPK, ',' + CR + '  CONSTRAINT ' + CONSTRAINTPKNAME + ' PRIMARY KEY ('"
    " + FORPKCOL('', ', ', COLNAME, '', '') + ')', '') + CR + ');' + CR"
    " + FORINDEX('', '', 'CREATE ' + IF(UNIQUE, 'UNIQUE ', '') + 'INDEX ' + INDEXNAME + ' ON ' + TABLENAME"
    " + FORINDEXCOL(' (', ', ', COLNAME + IF(INDEXCOLDESC, ' DESC', ''), '', ')') + ';' + CR, '', '')"
    " + FORCHILD('', '', 'ALTER TABLE ' + CHILDTABLENAME + ' ADD CONSTRAINT ' + FRELNAME + ' FOREIGN KEY ('"
    " + CHILDKEYS + ') REFERENCES ' + PARENTTABLENAME + ' (' + PARENTKEYS + ');' + CR"
    " + FORRELPK('', '', '-- ' + PKCHILDNAME + ' = ' + PKPARENTNAME + CR, '', ''), '', ''),"
    " CR, '')";

void BM_ContextCreateTableScript(benchmark::State &state)
{
    auto large = MakeLargeModel(int(state.range(0)));
    TGenerator generator(large->Model.get());
    for (TEntity *e : large->Model->Entities)
        generator.Context().AddSelectedEntity(e);
    const QString script = QString::fromLatin1(Script);
    qsizetype size = 0;
    for (auto _ : state) {
        generator.LoadModelLists();
        const QString text = generator.Evaluate(script);
        size = text.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["entities"] = double(state.range(0));
    state.counters["output_chars"] = double(size);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ContextCreateTableScript)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();
