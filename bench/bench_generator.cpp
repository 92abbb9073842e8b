// DDL generation over the large model: a "createdatabase" template with
// tables, columns, primary keys, indexes, alternate keys, foreign keys and
// comments, at 1x, 2x and 4x the number of entities.  The time should grow
// in step with the entities; the counters give the output size.

#include "large_model.h"

#include "generation/generator.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"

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
    qint64 bytes = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        TGenerator g(&m);
        for (TEntity *e : m.Entities)
            g.Context().AddSelectedEntity(e);
        g.LoadModelLists();
        const QString ddl = g.Evaluate(QStringLiteral("template(createdatabase)"));
        bytes = ddl.size();
        lines = ddl.count(u'\r');
        benchmark::DoNotOptimize(ddl);
    }
    state.counters["entities"] = static_cast<double>(state.range(0));
    state.counters["chars"] = static_cast<double>(bytes);
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK(BM_GenerateCreateDatabase)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
