// The shipped RTF and HTML reports over the large model, written to files
// as a user's run writes them (script, report objects, text files).  The
// diagram pictures of the HTML report are not part of it yet.
#include "large_model.h"

#include "model/struct_templates.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ReportRun.h"

#include <QFileInfo>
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

} // namespace
