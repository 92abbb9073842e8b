// The shipped RTF and HTML reports over the large model, written to files
// as a user's run writes them (script, report objects, text files); the
// generator's plain HTML report; and the shipped difference reports over
// the large model and a copy with every tenth table changed.  The diagram
// pictures of the HTML report are not part of it yet.
#include "large_model.h"

#include "generation/compare_engine.h"
#include "generation/generator.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ReportRun.h"
#include "scripting/ScriptEngine2.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

TTemplate &ShippedReport(TLargeModel &m, const char *name)
{
    TTemplate *t = m.Store.Definitions.Templates.FindEnabledByName(QString::fromLatin1(name));
    if (!t)
        throw std::runtime_error(std::string("the system set has no ") + name);
    return *t;
}

void BM_RtfReport(benchmark::State &state)
{
    auto m = MakeLargeModel(int(state.range(0)));
    TTemplate &report = ShippedReport(*m, "RtfReport");
    QTemporaryDir dir;
    for (auto _ : state) {
        TBRAO_Rtf rtf;
        RunRtfReport(report, m->Model.get(), rtf, dir.path() + QStringLiteral("/report.rtf"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RtfReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_HtmlReport(benchmark::State &state)
{
    auto m = MakeLargeModel(int(state.range(0)));
    TTemplate &report = ShippedReport(*m, "HtmlModelReport");
    QTemporaryDir dir;
    for (auto _ : state) {
        TBRAO_HTML html;
        html.StylesDirectory = QFileInfo(ShippedDefinitionFile()).path() + QStringLiteral("/styles");
        html.CSS = true;
        html.CSSName = QStringLiteral("Standard");
        RunHtmlReport(report, m->Model.get(), html, dir.path() + QStringLiteral("/index.htm"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_PlainHtmlReport(benchmark::State &state)
{
    auto m = MakeLargeModel(int(state.range(0)));
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("plain.html"));
    for (auto _ : state) {
        QStringList lines;
        GenerateTemplateText(QStringLiteral("HtmlReport"), m->Model.get(), lines, {}, page);
        QFile f(page);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the page cannot be written");
            break;
        }
        f.write(lines.join(QLatin1Char('\n')).toUtf8());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainHtmlReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The large model and its copy with every tenth table renamed and one of
// its columns given another default and null rule, compared by GUID.
struct TChangedPair
{
    std::unique_ptr<TLargeModel> Large;
    std::unique_ptr<TModel> NewModel;
    TProjZmeny Changes;

    explicit TChangedPair(int tables) : Large(MakeLargeModel(tables))
    {
        NewModel = std::make_unique<TModel>(&Large->OpenModels, &Large->Settings);
        NewModel->LoadFromXmlDocument(Large->Model->XmlDocumentBytes());
        QHash<qint32, TAttribute *> firstColumn;
        for (TAttribute *a : NewModel->Attributes)
            if (!a->PK && !firstColumn.contains(a->ENTITYID))
                firstColumn.insert(a->ENTITYID, a);
        for (int i = 0; i < NewModel->Entities.Count(); i += 10) {
            TEntity *e = NewModel->Entities.Item(i);
            e->TABLENAME += QStringLiteral("_v2");
            if (TAttribute *a = firstColumn.value(e->ID())) {
                a->DEFAULT = QStringLiteral("'changed'");
                a->NOTNULL = !a->NOTNULL;
            }
        }
        Changes.OldModel = Large->Model.get();
        Changes.NewModel = NewModel.get();
        Changes.Compare();
    }

    TReportRunOptions Options()
    {
        TReportRunOptions options;
        options.Started = [this](TScriptEngine &engine) {
            engine.AddNamedItem(QStringLiteral("OldModel"), Large->Model.get());
            engine.AddNamedItem(QStringLiteral("NewModel"), NewModel.get());
            engine.AddNamedItem(QStringLiteral("Changes"), &Changes);
        };
        return options;
    }
};

void BM_RtfDifferenceReport(benchmark::State &state)
{
    TChangedPair pair(int(state.range(0)));
    TTemplate &report = ShippedReport(*pair.Large, "RtfDifferenceReport");
    QTemporaryDir dir;
    for (auto _ : state) {
        TBRAO_Rtf rtf;
        RunRtfReport(report, pair.NewModel.get(), rtf, dir.filePath(QStringLiteral("changes.rtf")), pair.Options());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RtfDifferenceReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_HtmlDifferenceReport(benchmark::State &state)
{
    TChangedPair pair(int(state.range(0)));
    TTemplate &report = ShippedReport(*pair.Large, "HtmlDifferenceReport");
    QTemporaryDir dir;
    for (auto _ : state) {
        TBRAO_HTML html;
        html.StylesDirectory = QFileInfo(ShippedDefinitionFile()).path() + QStringLiteral("/styles");
        html.CSS = true;
        html.CSSName = QStringLiteral("Standard");
        RunHtmlReport(report, pair.NewModel.get(), html, dir.filePath(QStringLiteral("changes.htm")), pair.Options());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlDifferenceReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
