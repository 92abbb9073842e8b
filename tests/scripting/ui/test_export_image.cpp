// "ExportImage" in script runs on a model with a window: a template and a
// script macro write pictures of the window's diagram, count its pages and
// catch a failed write.

#include "../template_fixture.h"

#include "diagram/export/export_graph.h"
#include "diagram/ui/graphcontext2.h"
#include "scripting/ScriptMacroRunner.h"
#include "scripting/TemplateRunner.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers "ExportImage" from the one window of the test's model.
class WindowScriptHost : public TestScriptHost
{
public:
    // Counted before the test for a window, so a request answered with null is counted too. A null
    // answer leaves the run without an ExportImage object.
    std::unique_ptr<TBRAO> CreateExportImage(TModel *model) override
    {
        ++created;
        if (!window || model != windowModel)
            return nullptr;
        return std::make_unique<TExportGraph>(window, &window->DiagramColors().PrintColor);
    }
    // Neither pointer is owned. The fixture sets both once the window has loaded its diagram, and
    // until then every request is answered with null.
    tgraphcontext2 *window = nullptr;
    TModel *windowModel = nullptr;
    int created = 0;
};

class ExportImageScript : public ::testing::Test, public TemplateFixture
{
protected:
    // The entities are placed before LoadDiagram, so the window finds both. With pages 750 wide, x
    // = 100 falls on the first page and x = 900 on the second, which is where the page count of 2
    // comes from.
    ExportImageScript()
    {
        model->EnsureMainSubmodel();
        for (const auto &[name, x] : {std::pair{"A", 100}, std::pair{"B", 900}}) {
            TEntity *e = build::Entity(*model, QString::fromLatin1(name));
            e->SetName(QString::fromLatin1(name));
            e->POSITION = QPoint(x, 100);
        }
        context.LoadDiagram();
        windows.window = &context;
        windows.windowModel = model.get();
    }
    // pngcheck's verdict on a file the script wrote.
    static int PngCheck(const QString &file)
    {
        // The tool comes from the search path. An exit code of 0 is the result the tests expect
        // for a sound picture.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
        EXPECT_FALSE(tool.isEmpty()) << "pngcheck is missing (scripts/install-deps installs it)";
        QProcess p;
        p.start(tool, {file});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    }
    // Main returns its three results joined by commas. Report hands the same text to a menu item,
    // whose caption the host records, because a template run gives the test only success or
    // failure. The directory "missing" is never created, so that write has to fail and be caught
    // in the script.
    QString Body() const
    {
        return QStringLiteral(
                   "function Main() {\n"
                   "  var d = '%1', r = [];\n"
                   "  ExportImage.ImageType = 2;\n"
                   "  ExportImage.Height = 120;\n"
                   "  ExportImage.SaveToFile(d + '/whole.png');\n"
                   "  ExportImage.Pages = true;\n"
                   "  ExportImage.SavePageToFile(d + '/page0.png', 0);\n"
                   "  r.push(ExportImage.CountPages, ExportImage.Extension);\n"
                   "  try { ExportImage.SaveToFile(d + '/missing/x.png'); r.push('no error'); }\n"
                   "  catch (e) { r.push('caught'); }\n"
                   "  return r.join();\n"
                   "}\n"
                   "function Report() { MenuManager.AddMenuItem(Main(), 'x'); }")
            .arg(dir.path());
    }

    // The order of these members matters: the window is built from the model, so the model comes
    // before it and is destroyed after it. The host holds pointers to both and goes first.
    QTemporaryDir dir;
    std::unique_ptr<TModel> model = NewModel();
    tgraphcontext2 context{model.get()};
    WindowScriptHost windows;
};

TEST_F(ExportImageScript, ATemplateWritesPicturesOfTheModelsWindow)
{
    TTemplate *t = Script(System(), QStringLiteral("Pictures"), tlSystem, Body());
    ASSERT_TRUE(RunScriptTemplate(*t, QStringLiteral("Report"), model.get()));
    // Page width 750: A on page 1, B on page 2 of one row.
    EXPECT_EQ(windows.captions(), QStringList{QStringLiteral("2,png,caught")});
    EXPECT_EQ(PngCheck(dir.filePath(QStringLiteral("whole.png"))), 0);
    EXPECT_EQ(PngCheck(dir.filePath(QStringLiteral("page0.png"))), 0);
    // Exporting must leave the window in its normal state, even after the write that failed.
    EXPECT_FALSE(context.PrintMode());
}

// A macro returns the value of Main directly, so the text is compared without going through a menu
// item.
TEST_F(ExportImageScript, AScriptMacroGetsItToo)
{
    TTemplate *t = Script(System(), QStringLiteral("Macro"), tlSystem, Body());
    TScriptMacroRunner runner;
    EXPECT_EQ(runner.RunScriptMacro(model.get(), t, QStringLiteral("JScript"), QStringLiteral("Main"), nullptr, nullptr),
              QStringLiteral("2,png,caught"));
    EXPECT_EQ(PngCheck(dir.filePath(QStringLiteral("whole.png"))), 0);
}

TEST_F(ExportImageScript, WithoutAWindowTheRunHasNoExportImage)
{
    // A second model that the host has no window for. The host in use still has one, so only the
    // comparison of models can turn the request down.
    auto other = NewModel();
    TTemplate *t = Script(System(), QStringLiteral("None"), tlSystem,
                          QStringLiteral("function Main() { MenuManager.AddMenuItem(typeof ExportImage, 'x'); }"));
    ASSERT_TRUE(RunScriptTemplate(*t, QStringLiteral("Main"), other.get()));
    EXPECT_EQ(windows.captions(), QStringList{QStringLiteral("undefined")});
    // The host was asked once and gave null, so the script sees the name as undefined and the run
    // itself still succeeds.
    EXPECT_EQ(windows.created, 1);
}

} // namespace
