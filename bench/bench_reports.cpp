// The shipped RTF and HTML reports over the large model, written to files
// as a user's run writes them (script, report objects, text files); the
// generator's plain HTML report; and the shipped difference reports over
// the large model and a copy with every tenth table changed.  The HTML
// report with the model in a window adds a picture of the diagram's used
// area with its image map: timed whole, and the picture on its own.
#include "large_model.h"

#include "diagram/diagram_settings.h"
#include "diagram/export/export_graph.h"
#include "diagram/ui/graphcontext2.h"
#include "scripting/ScriptHost.h"

#include "generation/compare_engine.h"
#include "generation/generator.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_templates.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ReportRun.h"
#include "scripting/ScriptEngine2.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Two builds' reports compared byte for byte: BRINDLE_BENCH_OUTPUT names a
// folder that gets the files of each report and size, <report>-<size>/...,
// and every run counts the bytes it wrote.
void KeepOutput(benchmark::State &state, const char *report, const QTemporaryDir &dir)
{
    const QString folder = qEnvironmentVariable("BRINDLE_BENCH_OUTPUT");
    const QString target = folder + QStringLiteral("/%1-%2/").arg(QLatin1String(report)).arg(state.range(0));
    qint64 bytes = 0;
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        bytes += QFileInfo(file).size();
        if (folder.isEmpty())
            continue;
        const QString to = target + QDir(dir.path()).relativeFilePath(file);
        QDir().mkpath(QFileInfo(to).path());
        QFile::remove(to);
        QFile::copy(file, to);
    }
    state.counters["bytes"] = double(bytes);
}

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
    KeepOutput(state, "rtf", dir);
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
    KeepOutput(state, "html", dir);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Painting needs the application's fonts.
void ReportGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_reports";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

// The window as the report's script sees it: switching to a submodel
// rebuilds the drawing context's diagram for it, as the window does.
class TBenchWindowProxy : public TProxyDesign
{
public:
    TBenchWindowProxy(TModel *model, tgraphcontext2 *context) : m_model(model), m_context(context) {}
    bool Save() override { return false; }
    void Close() override {}
    void Redraw() override { ShowSubmodel(m_model->IDSUBMOD); }
    bool HasWindow() const override { return true; }
    bool ShowSubmodel(qint32 id) override
    {
        if (!m_model->Submodels.FindById(id))
            return true;  // the window switches the mode only
        m_model->IDSUBMOD = id;
        m_model->RebuildEntityLinks();
        m_context->LoadDiagram();
        m_context->RouteAll();
        return true;
    }

private:
    TModel *m_model;
    tgraphcontext2 *m_context;
};

// The large model shown in a window's drawing context, which the report's
// "ExportImage" draws.
struct WindowedModel : TDefaultScriptHost
{
    explicit WindowedModel(int entities) : large(MakeLargeModel(entities))
    {
        ReportGuiApplication();
        large->Model->EnsureMainSubmodel();
        context = std::make_unique<tgraphcontext2>(large->Model.get(), nullptr, &settings);
        context->LoadPageMetrics();
        context->SetCanvasSize(200 * context->PageWidth(), 200 * context->PageHeight());
        context->LoadDiagram();
        context->RouteAll();
        large->Model->Proxy = std::make_unique<TBenchWindowProxy>(large->Model.get(), context.get());
        setScriptHost(this);
    }
    ~WindowedModel() override { setScriptHost(nullptr); }
    std::unique_ptr<TBRAO> CreateExportImage(TModel *model) override
    {
        if (model != large->Model.get())
            return nullptr;
        return std::make_unique<TExportGraph>(context.get(), &context->DiagramColors().PrintColor);
    }
    std::unique_ptr<TLargeModel> large;
    TDiagramSettings settings;
    std::unique_ptr<tgraphcontext2> context;
};

void BM_HtmlReportWithPictures(benchmark::State &state)
{
    WindowedModel m(int(state.range(0)));
    TTemplate &report = ShippedReport(*m.large, "HtmlModelReport");
    QTemporaryDir dir;
    for (auto _ : state) {
        TBRAO_HTML html;
        html.StylesDirectory = QFileInfo(ShippedDefinitionFile()).path() + QStringLiteral("/styles");
        html.CSS = true;
        html.CSSName = QStringLiteral("Standard");
        RunHtmlReport(report, m.large->Model.get(), html, dir.path() + QStringLiteral("/index.htm"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlReportWithPictures)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The report's picture alone, as the report asks for it: a PNG of the used
// area at one pixel a unit, 24 bits.
void BM_HtmlReportPicture(benchmark::State &state)
{
    WindowedModel m(int(state.range(0)));
    QTemporaryDir dir;
    TExportGraph picture(m.context.get(), &m.context->DiagramColors().PrintColor);
    picture.ImageType = eitPng;
    picture.SetPixelFormatIndex(4);
    picture.ScalePercentage = 100;
    picture.ScaleInPercentage = true;
    const QString file = dir.filePath(QStringLiteral("index_S0.png"));
    for (auto _ : state)
        picture.RenderToFile(file, 0);
    state.counters["megapixels"] = double(picture.Width) * picture.Height / 1e6;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlReportPicture)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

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
    KeepOutput(state, "plain", dir);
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
    KeepOutput(state, "rtfdiff", dir);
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
    KeepOutput(state, "htmldiff", dir);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HtmlDifferenceReport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
