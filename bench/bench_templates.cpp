// The template tools at 1x, 2x and 4x: a template export file of 5,000,
// 10,000 and 20,000 templates (a third of them in the user's override of
// one definition, a third shared, a third the model's, each with a text of
// twenty lines) written and imported into empty template sets; and the
// data-type maps built over eight definitions of 100, 200 and 400 types
// each (every pair: 56 maps, 5,600 to 22,400 entries).  All must grow at
// most linearly.

#include "document/ModelDefs.h"
#include "document/conversionmaps.h"
#include "document/docsettings.h"
#include "document/model.h"
#include "document/modelparts.h"
#include "generation/template_export.h"
#include "generation/template_import.h"
#include "model/struct_types.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint32 kDefinition = 7;

// Definitions, overrides and a model bound to the first definition.
struct TTemplateSets
{
    tlist_sady Definitions;
    TCustomList_Sady Overrides;
    TDefaultDocumentSettings Settings;
    TListModels Models;
    std::unique_ptr<TModel> Model;

    explicit TTemplateSets(int definitions = 1, int types = 1)
    {
        Settings.DefinitionList = &Definitions;
        Settings.CustomList = &Overrides;
        for (int d = 0; d < definitions; ++d) {
            auto *def = static_cast<TModelDef *>(Definitions.AddNew());
            def->SetID(kDefinition + d);
            def->SetName(QStringLiteral("Definition %1").arg(d));
            // Half of the codes are shared by every definition, so that
            // proposals find a type by code; the rest fall to the default.
            for (int t = 1; t <= types; ++t) {
                TDataType *type = def->DataTypes.AddType(t, QStringLiteral("Type %1").arg(t), t % 3 != 0, t % 5 == 0,
                                                         255, 1, 10, 10, 0, 2);
                type->TRANSFORMCODE = QStringLiteral("CODE%1").arg(t % 2 == 0 ? t : t + 100000 * (d + 1));
                type->TRANSFORMTO = QStringLiteral("CODE%1,20;CODE%2").arg(t + 1).arg(t);
            }
            def->DefaultTypeId = 1;
        }
        BindOverrides(Definitions, Overrides);
        Model = std::make_unique<TModel>(&Models, &Settings);
        Model->SetDatabaseId(kDefinition);
    }

    TTemplateExportSources Sources() { return {Model.get(), &Definitions, &Overrides}; }
};

void addTemplates(TTemplateSets &sets, int count)
{
    QStringList text;
    for (int line = 0; line < 20; ++line)
        text << QStringLiteral("CREATE TABLE %TABLENAME% -- řádek %1 ]]> šablony").arg(line);
    TTemplateList *lists[] = {&sets.Overrides.FindById(kDefinition)->Templates, &sets.Overrides.Templates,
                              &sets.Model->Templates};
    const quint8 levels[] = {tlUserDatabase, tlUserGlobal, tlModel};
    for (int i = 0; i < count; ++i) {
        TTemplate *t = lists[i % 3]->AddNewItem();
        t->SetName(QStringLiteral("Template %1").arg(i));
        t->Level = levels[i % 3];
        t->Category = i % 11;
        t->Value = text;
        t->Description = QStringLiteral("Popis šablony %1").arg(i);
        t->ExportMark = true;
    }
}

void BM_TemplateExportWrite(benchmark::State &state)
{
    TTemplateSets sets;
    addTemplates(sets, int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.te2"));
    for (auto _ : state)
        WriteTemplateExportFile(file, sets.Sources(), TTemplateExportOptions());
    state.counters["templates"] = double(state.range(0));
}

void BM_TemplateExportImport(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.te2"));
    {
        TTemplateSets source;
        addTemplates(source, int(state.range(0)));
        WriteTemplateExportFile(file, source.Sources(), TTemplateExportOptions());
    }
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<TTemplateSets>();
        TTemplateImportContext context;
        context.Model = target->Model.get();
        context.SystemSets = &target->Definitions;
        context.UserSets = &target->Overrides;
        TTemplateImport import(context);
        state.ResumeTiming();
        import.Load(file);
        imported = import.Run().Templates;
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["imported"] = double(imported);
}

void BM_ConversionMapsBuild(benchmark::State &state)
{
    TTemplateSets sets(8, int(state.range(0)));
    qsizetype entries = 0;
    for (auto _ : state) {
        TPrevodSadyMapGlobal working;
        working.Definitions = &sets.Definitions;
        working.BuildFromDefinitions(sets.Overrides.ConversionMaps);
        entries = 0;
        for (const TPrevodSadyMap &m : working.Maps)
            entries += m.Entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}

} // namespace

BENCHMARK(BM_TemplateExportWrite)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateExportImport)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConversionMapsBuild)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
