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
QString Squeezed(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s+"))); }

// One report of this file as its reader sees it.
struct TViewedReport
{
    QString Failure;  // the report could not be written or read back
    QString Text;     // squeezed
    // What the difference report must and must not show.
    QStringList Shown, NotShown;
};

// The example models the RTF report runs over.
const char *const kViewedExamples[] = {"postgresql", "mariadb", "firebird", "sqlite", "dataflow"};

// The markup test's model texts.
const QString kMarkupTable = QStringLiteral("t{x}\\par<b>&amp");
const QString kMarkupColumn = QStringLiteral("žluťoučký_кот}");
const QString kMarkupDescription = QStringLiteral("{\\b bold?} \\\\ <i>&lt; ☃ end");
const QString kMarkupView = QStringLiteral("v{\\x}<ž>");
const QString kMarkupSource = QStringLiteral("select '{\\b}' from t");

QString WriteExampleReport(const char *example, const QString &out)
{
    TTemplate *report = ShippedRtfReport();
    if (!report)
        return QStringLiteral("the system set has no RtfReport: run scripts/embed-templates");
    TModel model(&ViewerEnv().Models, &ViewerEnv().Settings);
    if (!model.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + QString::fromUtf8(example) +
                            QStringLiteral(".dm2")))
        return QStringLiteral("the example does not load");
    TBRAO_Rtf rtf;
    return RunRtfReport(*report, &model, rtf, out) ? QString() : QStringLiteral("the report did not run");
}

QString WriteMarkupReport(const QString &out)
{
    TTemplate *report = ShippedRtfReport();
    if (!report)
        return QStringLiteral("the system set has no RtfReport");
    TDocFixture f;
    auto model = f.NewModel();
    TEntity *e = build::Entity(*model, kMarkupTable);
    e->SetName(QStringLiteral("Kůň"));
    TAttribute *a = build::Attribute(*model, *e, kMarkupColumn, true);
    a->DESCRIPTION = kMarkupDescription;
    TTrigger *v = build::Trigger(*model, TTrigger::tTypeView);
    v->SetName(kMarkupView);
    v->SOURCE = QStringList{kMarkupSource};
    build::Trigger(*model, TTrigger::tTypeProc)->SetName(QStringLiteral("proc}☃"));
    TBRAO_Rtf rtf;
    return RunRtfReport(*report, model.get(), rtf, out) ? QString() : QStringLiteral("the report did not run");
}

// The shipped RTF difference report over an example model and a changed
// copy: an added table and a changed column, with names that look like
// markup.
QString WriteDifferenceReport(const QString &out, TViewedReport &viewed)
{
    TTemplate *report = ViewerEnv().Store.Definitions.Templates.FindEnabledByName(QStringLiteral("RtfDifferenceReport"));
    if (!report)
        return QStringLiteral("the system set has no RtfDifferenceReport: run scripts/embed-templates");
    const QString file = QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/postgresql.dm2");
    TModel oldModel(&ViewerEnv().Models, &ViewerEnv().Settings);
    TModel newModel(&ViewerEnv().Models, &ViewerEnv().Settings);
    if (!oldModel.LoadFromFile(file) || !newModel.LoadFromFile(file))
        return QStringLiteral("the example does not load");
    TAttribute *changed = nullptr;
    for (TAttribute *a : newModel.Attributes)
        if (!a->PK) {
            changed = a;
            break;
        }
    if (!changed)
        return QStringLiteral("the example has no column outside a key");
    changed->DEFAULT = QStringLiteral("'{nový}\\'");
    const QString added = QStringLiteral("nová_{tab}\\x");
    build::Entity(newModel, added)->SetName(QStringLiteral("Nová"));

    TProjZmeny changes;
    changes.OldModel = &oldModel;
    changes.NewModel = &newModel;
    if (!changes.Compare())
        return QStringLiteral("the comparison failed");
    TBRAO_Rtf rtf;
    TReportRunOptions options;
    options.Started = [&](TScriptEngine &engine) {
        engine.AddNamedItem(QStringLiteral("OldModel"), &oldModel);
        engine.AddNamedItem(QStringLiteral("NewModel"), &newModel);
        engine.AddNamedItem(QStringLiteral("Changes"), &changes);
    };
    if (!RunRtfReport(*report, &newModel, rtf, out, options))
        return QStringLiteral("the report did not run");
    viewed.Shown = QStringList{added, QStringLiteral("Přidáno"), QStringLiteral("Změněno"), changed->COLNAME,
                               QStringLiteral("DEFAULT'{nový}\\'")};
    // Only the changed table's section appears, not every table.
    for (TEntity *e : oldModel.Entities)
        if (e->ID() != changed->ENTITYID)
            viewed.NotShown << QStringLiteral("Tabulka") + Squeezed(e->Name()) + QStringLiteral("Sloupce");
    return QString();
}

// Every report of this file, written once and opened by the viewer in one
// run: starting LibreOffice takes some ten seconds of CPU, far more than
// converting a report, and a run converts any number of files.  Keyed by
// the report's file name without its extension.
struct TViewedReports
{
    QTemporaryDir Dir;
    QHash<QString, TViewedReport> Reports;
};

const TViewedReports &ViewedReports()
{
    static const std::unique_ptr<TViewedReports> viewed = [] {
        auto v = std::make_unique<TViewedReports>();
        const QString dir = v->Dir.path();
        auto rtfOf = [&dir](const QString &name) { return dir + u'/' + name + QStringLiteral(".rtf"); };
        for (const char *example : kViewedExamples) {
            const QString name = QString::fromUtf8(example);
            v->Reports[name].Failure = WriteExampleReport(example, rtfOf(name));
        }
        v->Reports[QStringLiteral("markup")].Failure = WriteMarkupReport(rtfOf(QStringLiteral("markup")));
        TViewedReport &changes = v->Reports[QStringLiteral("changes")];
        changes.Failure = WriteDifferenceReport(rtfOf(QStringLiteral("changes")), changes);

        QStringList written;
        for (auto it = v->Reports.begin(); it != v->Reports.end(); ++it)
            if (it->Failure.isEmpty())
                written << rtfOf(it.key());
        QString failure;
        if (!written.isEmpty()) {
            const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/profile");
            RunViewerTool(QStringLiteral("soffice"),
                          QStringList{profile, QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                      QStringLiteral("--outdir"), dir} + written,
                          &failure);
        }
        for (auto it = v->Reports.begin(); it != v->Reports.end(); ++it) {
            if (!it->Failure.isEmpty())
                continue;
            if (!failure.isEmpty()) {
                it->Failure = failure;
                continue;
            }
            QString read;
            const QString text = RunViewerTool(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                                dir + u'/' + it.key() + QStringLiteral(".pdf"), QStringLiteral("-")},
                                               &read);
            it->Failure = read;
            it->Text = Squeezed(text);
        }
        return v;
    }();
    return *viewed;
}

const TViewedReport &Viewed(const QString &name)
{
    static const TViewedReport missing{QStringLiteral("no such report"), {}, {}, {}};
    const auto &reports = ViewedReports().Reports;
    const auto it = reports.find(name);
    return it == reports.end() ? missing : *it;
}

class ShippedRtfReportInViewer : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ShippedRtfReportInViewer, ShowsEveryTableAndColumn)
{
    const TViewedReport &viewed = Viewed(QString::fromUtf8(GetParam()));
    ASSERT_TRUE(viewed.Failure.isEmpty()) << viewed.Failure.toStdString();
    const QString &text = viewed.Text;
    TModel model(&ViewerEnv().Models, &ViewerEnv().Settings);
    ASSERT_TRUE(model.LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + QString::fromUtf8(GetParam())
                                   + QStringLiteral(".dm2")));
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
    // The reports only leave their final files behind.
    EXPECT_EQ(QDir(ViewedReports().Dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
    if (model.Entities.Count() > 0) {
        EXPECT_GT(checked, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedRtfReportInViewer, ::testing::ValuesIn(kViewedExamples));

TEST(ShippedRtfReportMarkup, ModelTextsThatLookLikeMarkupStayText)
{
    const TViewedReport &viewed = Viewed(QStringLiteral("markup"));
    ASSERT_TRUE(viewed.Failure.isEmpty()) << viewed.Failure.toStdString();
    for (const QString &s : {kMarkupTable, kMarkupColumn, kMarkupDescription, QStringLiteral("Kůň"), kMarkupView,
                             kMarkupSource, QStringLiteral("proc}☃")})
        EXPECT_TRUE(viewed.Text.contains(Squeezed(s))) << s.toStdString() << "\nin: " << viewed.Text.toStdString();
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
    const TViewedReport &viewed = Viewed(QStringLiteral("changes"));
    ASSERT_TRUE(viewed.Failure.isEmpty()) << viewed.Failure.toStdString();
    for (const QString &s : viewed.Shown)
        EXPECT_TRUE(viewed.Text.contains(Squeezed(s))) << s.toStdString() << "\nin: " << viewed.Text.toStdString();
    ASSERT_FALSE(viewed.NotShown.isEmpty());
    for (const QString &s : viewed.NotShown)
        EXPECT_FALSE(viewed.Text.contains(s)) << s.toStdString();
}
