// The shipped RTF report over every example model, opened by a real
// viewer: LibreOffice converts it to PDF and pdftotext reads it back.
// Every table and column name must be there with its letters intact, and
// model texts that look like RTF markup must come out as text.
#include "../generation_e2e/models/example_env.h"
#include "script_fixture.h"
#include "template_fixture.h"

#include "document/model.h"
#include "generation/compare_engine.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_trigger.h"
#include "scripting/ReportRtf.h"
#include "scripting/ReportRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TExampleEnvironment &ViewerEnv() { return ShippedEnvironment(); }

TTemplate *ShippedRtfReport() { return ViewerEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("RtfReport")); }

// Runs a program to its end; the bound is only a safety net for a hung viewer.
QString RunViewerTool(const QString &program, const QStringList &args, QString *failure)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        *failure = program + QStringLiteral(" is not installed: run scripts/install-deps");
        return {};
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *failure = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text a reader of the report sees, whitespace removed, so that a name
// wrapped inside a narrow cell still reads as one.
QString RtfAsPdfText(const QString &rtf, const QTemporaryDir &dir, QString *failure)
{
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.path() + QStringLiteral("/profile");
    RunViewerTool(QStringLiteral("soffice"),
                  {profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                   QStringLiteral("--outdir"), dir.path(), rtf},
                  failure);
    if (!failure->isEmpty())
        return {};
    const QString pdf = dir.path() + QLatin1Char('/') + QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf");
    QString text = RunViewerTool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")},
                                 failure);
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

QString Squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); }

class ShippedRtfReportInViewer : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ShippedRtfReportInViewer, ShowsEveryTableAndColumn)
{
    TTemplate *report = ShippedRtfReport();
    ASSERT_NE(report, nullptr) << "the system set has no RtfReport: run scripts/embed-templates";
    TModel model(&ViewerEnv().Models, &ViewerEnv().Settings);
    ASSERT_TRUE(model.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + QString::fromUtf8(GetParam())
                                   + QStringLiteral(".dm2")));
    QTemporaryDir dir;
    const QString out = dir.path() + QStringLiteral("/report.rtf");
    TBRAO_Rtf rtf;
    ASSERT_TRUE(RunRtfReport(*report, &model, rtf, out));
    QString failure;
    const QString text = RtfAsPdfText(out, dir, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    int checked = 0;
    for (TEntity *e : model.Entities) {
        EXPECT_TRUE(text.contains(Squeezed(e->TABLENAME))) << e->TABLENAME.toStdString();
        for (TAttribute *a : model.Attributes)
            if (a->ENTITYID == e->ID()) {
                EXPECT_TRUE(text.contains(Squeezed(a->COLNAME))) << e->TABLENAME.toStdString() << "." << a->COLNAME.toStdString();
                ++checked;
            }
    }
    for (TTrigger *t : model.Triggers)
        if (t->TYPE != TTrigger::tTypeTrig) {
            EXPECT_TRUE(text.contains(Squeezed(t->Name()))) << t->Name().toStdString();
        }
    // The report only leaves its final file behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden), QStringList());
    if (model.Entities.Count() > 0) {
        EXPECT_GT(checked, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedRtfReportInViewer,
                         ::testing::Values("postgresql", "mariadb", "firebird", "sqlite", "dataflow"));

TEST(ShippedRtfReportMarkup, ModelTextsThatLookLikeMarkupStayText)
{
    TTemplate *report = ShippedRtfReport();
    ASSERT_NE(report, nullptr);
    TDocFixture f;
    auto model = f.NewModel();
    const QString table = QStringLiteral("t{x}\\par<b>&amp");
    const QString column = QStringLiteral("žluťoučký_кот}");
    const QString description = QStringLiteral("{\\b bold?} \\\\ <i>&lt; ☃ end");
    TEntity *e = build::Entity(*model, table);
    e->SetName(QStringLiteral("Kůň"));
    TAttribute *a = build::Attribute(*model, *e, column, true);
    a->DESCRIPTION = description;
    const QString view = QStringLiteral("v{\\x}<ž>");
    const QString source = QStringLiteral("select '{\\b}' from t");
    TTrigger *v = build::Trigger(*model, TTrigger::tTypeView);
    v->SetName(view);
    v->SOURCE = QStringList{source};
    build::Trigger(*model, TTrigger::tTypeProc)->SetName(QStringLiteral("proc}☃"));
    QTemporaryDir dir;
    const QString out = dir.path() + QStringLiteral("/markup.rtf");
    TBRAO_Rtf rtf;
    ASSERT_TRUE(RunRtfReport(*report, model.get(), rtf, out));
    QString failure;
    const QString text = RtfAsPdfText(out, dir, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const QString &s : {table, column, description, QStringLiteral("Kůň"), view, source, QStringLiteral("proc}☃")})
        EXPECT_TRUE(text.contains(Squeezed(s))) << s.toStdString() << "\nin: " << text.toStdString();
}

// The user presses Stop while the report runs: the dialog's question is
// where the script is, half way.
class StopOnConfirm : public ScriptedDialogs
{
public:
    TScriptEngine *running = nullptr;
    bool Confirm(const QString &text) override
    {
        if (running)
            running->RequestStop();
        return ScriptedDialogs::Confirm(text);
    }
};

TEST(RtfReportRun, AFailingTemplateLeavesNoReport)
{
    struct Case
    {
        const char *name;
        const char *script;
    };
    const Case cases[] = {
        {"script error half way", "function Main() { TextStream.Text = 'half'; TextStream.SaveToFile(TextStream.FileName); x.y(); }"},
        {"stopped", "function Main() { Rtf.New(); TextStream.Text = 'half'; TextStream.SaveToFile(TextStream.FileName);"
                    " Confirm('Zastavit?'); for (;;) Rtf.Write('x'); }"},
        {"writes nothing", "function Main() { Rtf.New(); Rtf.Close(); }"},
    };
    for (const Case &c : cases) {
        TDocFixture f;
        auto model = f.NewModel();
        TTemplate t(nullptr);
        t.SetName(QStringLiteral("Failing"));
        t.Language = 1;
        t.Value = QString::fromUtf8(c.script).split(QLatin1Char('\n'));
        QTemporaryDir dir;
        const QString out = dir.path() + QStringLiteral("/r.rtf");
        TBRAO_Rtf rtf;
        StopOnConfirm dialogs;
        TReportRunOptions options;
        options.Started = [&dialogs](TScriptEngine &engine) { dialogs.running = &engine; };
        EXPECT_THROW(RunRtfReport(t, model.get(), rtf, out, options), EScriptingError) << c.name;
        EXPECT_NE(dialogs.running, nullptr);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.name;
    }
}

} // namespace

// The shipped RTF difference report over an example model and a changed
// copy: the reader sees the added table, the changed column with its old
// and new state, and the names that look like markup as text.
TEST(ShippedRtfDifferenceReport, ShowsWhatChangedBetweenTheVersions)
{
    TTemplate *report = ViewerEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("RtfDifferenceReport"));
    ASSERT_NE(report, nullptr) << "the system set has no RtfDifferenceReport: run scripts/embed-templates";
    const QString file = QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/postgresql.dm2");
    TModel oldModel(&ViewerEnv().Models, &ViewerEnv().Settings);
    TModel newModel(&ViewerEnv().Models, &ViewerEnv().Settings);
    ASSERT_TRUE(oldModel.LoadFromFile(file));
    ASSERT_TRUE(newModel.LoadFromFile(file));
    TAttribute *changed = nullptr;
    for (TAttribute *a : newModel.Attributes)
        if (!a->PK) {
            changed = a;
            break;
        }
    ASSERT_NE(changed, nullptr);
    changed->DEFAULT = QStringLiteral("'{nový}\\'");
    const QString added = QStringLiteral("nová_{tab}\\x");
    build::Entity(newModel, added)->SetName(QStringLiteral("Nová"));

    TProjZmeny changes;
    changes.OldModel = &oldModel;
    changes.NewModel = &newModel;
    ASSERT_TRUE(changes.Compare());
    QTemporaryDir dir;
    const QString out = dir.path() + QStringLiteral("/changes.rtf");
    TBRAO_Rtf rtf;
    TReportRunOptions options;
    options.Started = [&](TScriptEngine &engine) {
        engine.AddNamedItem(QStringLiteral("OldModel"), &oldModel);
        engine.AddNamedItem(QStringLiteral("NewModel"), &newModel);
        engine.AddNamedItem(QStringLiteral("Changes"), &changes);
    };
    ASSERT_TRUE(RunRtfReport(*report, &newModel, rtf, out, options));
    QString failure;
    const QString text = RtfAsPdfText(out, dir, &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    for (const QString &s : {added, QStringLiteral("Přidáno"), QStringLiteral("Změněno"), changed->COLNAME,
                             QStringLiteral("DEFAULT'{nový}\\'")})
        EXPECT_TRUE(text.contains(Squeezed(s))) << s.toStdString() << "\nin: " << text.toStdString();
    // Only the changed table's section appears, not every table.
    for (TEntity *e : oldModel.Entities)
        if (e->ID() != changed->ENTITYID) {
            EXPECT_FALSE(text.contains(QStringLiteral("Tabulka") + Squeezed(e->Name()) + QStringLiteral("Sloupce")))
                << e->Name().toStdString();
        }
}
