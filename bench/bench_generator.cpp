// DDL generation over the large model: a "createdatabase" template with
// tables, columns, primary keys, indexes, alternate keys, foreign keys and
// comments, at 1x, 2x and 4x the number of entities.  The time should grow
// in step with the entities; the counters give the output size and the
// throughput in bytes of UTF-8 output per second (the goal is 20 MB/s).

#include "large_model.h"

#include "generation/generator.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

void addTemplate(TModel &m, const char *name, QStringList lines)
{
    TTemplate *t = m.AddTemplate();
    t->SetName(QString::fromLatin1(name));
    t->Level = 4;
    t->Value = std::move(lines);
}

// Written as a template author would: one template per statement kind,
// loops inside, model texts quoted for SQL.
void addCreateDatabase(TModel &m)
{
    addTemplate(m, "createdatabase",
                {"-- %MODELNAME% (%DATABASETYPE%)",
                 "@FORTABLE('', '', TEMPLATE(createtable), '', '')",
                 "@FORTABLE('', '', TEMPLATE(createindexes), '', '')",
                 "@FORTABLE('', '', TEMPLATE(createforeignkeys), '', '')"});
    addTemplate(m, "createtable",
                {"create table %TABLENAME%",
                 "(",
                 "  @FORCOL('', ',' + CR, TEMPLATE2(%COLNAME% %TYPSQL%) + IFF(NOTNULL, ' not null', '') + "
                 "IFF(DEFAULTEXIST, ' default ' + DEFAULTVALUE, ''), '', '')",
                 "{EXISTPK}",
                 "  , constraint %CONSTRAINTPKNAME% primary key (@FORPKCOL('', ', ', COLNAME, '', ''))",
                 "{1=1}",
                 "  @FORALTERKEY(', ', ', ', 'constraint %ALTERKEYNAME% unique (' + "
                 "FORALTERKEYCOL('', ', ', COLNAME, '', '') + ')', '', '')",
                 ");",
                 "comment on table %TABLENAME% is %C6%%SQLSTR(ENTDESCRIPTION)%%C6%;",
                 "@FORCOL('', '', 'comment on column %TABLENAME%.%COLNAME% is ' + C6 + SQLSTR(ATRDESCRIPTION) + C6 + "
                 "';', CR, '')",
                 ""});
    addTemplate(m, "createindexes",
                {"@FORINDEX('', '', 'create ' + IFF(UNIQUE, 'unique ', '') + 'index %INDEXNAME% on %TABLENAME% (' + "
                 "FORINDEXCOL('', ', ', COLNAME, '', '') + ');', CR, '')"});
    addTemplate(m, "createforeignkeys",
                {"@FORPARENT('', '', 'alter table %CHILDTABLENAME% add constraint %RELNAME% foreign key (' + "
                 "FORRELPK('', ', ', PKCHILDNAME, '', '') + ') references %PARENTTABLENAME% (' + "
                 "FORRELPK('', ', ', PKPARENTNAME, '', '') + ');', CR, '')"});
}

void BM_GenerateCreateDatabase(benchmark::State &state)
{
    auto large = MakeLargeModel(static_cast<int>(state.range(0)));
    TModel &m = *large->Model;
    addCreateDatabase(m);
    auto generate = [&m] {
        TGenerator g(&m);
        for (TEntity *e : m.Entities)
            g.Context().AddSelectedEntity(e);
        g.LoadModelLists();
        return g.Evaluate(QStringLiteral("template(createdatabase)"));
    };
    // Once untimed: the first run of a process touches its memory for the
    // first time (on a virtual machine ten microseconds and more a page),
    // which would weigh on the large sizes, timed once, and vanish at the
    // small ones, timed many times.
    QString last = generate();
    for (auto _ : state) {
        const QString ddl = generate();
        benchmark::DoNotOptimize(ddl);
        last = ddl;
    }
    // Measured once, outside the timed loop.
    const qint64 bytes = last.toUtf8().size();
    const qint64 lines = last.count(u'\r');
    state.counters["entities"] = static_cast<double>(state.range(0));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(bytes * static_cast<qint64>(state.iterations()));
    state.SetComplexityN(state.range(0));
    // Two builds' outputs compared byte for byte: BRINDLE_BENCH_OUTPUT names
    // a folder that gets one file per size.
    const QString folder = qEnvironmentVariable("BRINDLE_BENCH_OUTPUT");
    if (!folder.isEmpty()) {
        QFile out(folder + QStringLiteral("/createdatabase-%1.sql").arg(state.range(0)));
        if (out.open(QIODevice::WriteOnly))
            out.write(last.toUtf8());
    }
}

} // namespace

BENCHMARK(BM_GenerateCreateDatabase)
    ->Apply(LargeModelArgs)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
