// The report types of the HTML report come from the enabled load scripts:
// the shipped ones, the model's own only with the user's consent, each
// name once, and a failing script is reported while the others still run.
#include "scripting/ReportHtml.h"
#include "scripting/ReportRun.h"
#include "scripting/TemplateRunner.h"
#include "template_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Plants load scripts in the model, user and system lists, runs them through LoadHtmlReportTypes
// against an empty TBRAO_HTML, and compares the type names, captions and errors that come back.
// LoadScript gives each script a type name chosen by the test, so a name in ReportTemplates tells
// which script ran. The second test passes the script through a saved model file and answers the
// consent question through the fixture's prompt.
class ReportTypeScripts : public ::testing::Test, public TemplateFixture
{
public:
    static TTemplate *LoadScript(TTemplateList &list, const QString &name, quint8 level, const QString &typeName)
    {
        TTemplate *t = Script(list, name, level,
                              QStringLiteral("function Main() { HTML.DefineReportTemplate('%1').Caption = '%1 caption'; }").arg(typeName));
        // The category and the event type are both needed. Tests change a field through the
        // returned pointer to get a script that must be passed over.
        t->Category = 5;
        t->EventScriptType = seHtmlTemplateLoad;
        return t;
    }

    static QStringList TypeNames(const TBRAO_HTML &html)
    {
        QStringList names;
        for (const auto &t : html.ReportTemplates)
            names << t->Name;
        return names;
    }
};

TEST_F(ReportTypeScripts, EnabledScriptsDefineTheTypesOnceByName)
{
    auto model = NewModel();
    LoadScript(model->Templates, QStringLiteral("Types"), tlModel, QStringLiteral("Model"));
    LoadScript(System(), QStringLiteral("Types"), tlSystem, QStringLiteral("Shadowed"));
    LoadScript(User(), QStringLiteral("UserTypes"), tlUserDatabase, QStringLiteral("User"));
    LoadScript(System(), QStringLiteral("Off"), tlSystem, QStringLiteral("Disabled"))->Enabled = false;
    // Bound to the event but not a load script of the report dialog.
    LoadScript(System(), QStringLiteral("Other"), tlSystem, QStringLiteral("OtherCategory"))->Category = 0;
    Script(System(), QStringLiteral("Broken"), tlSystem, QStringLiteral("function Main() { HTML.Nonsense(); }"));
    // The last entry is the script just added, so this must come before the next LoadScript call
    // on the same list.
    TTemplate *broken = System().GetTemplate(System().Count() - 1);
    broken->Category = 5;
    broken->EventScriptType = seHtmlTemplateLoad;
    LoadScript(System(), QStringLiteral("After"), tlSystem, QStringLiteral("After"));

    TBRAO_HTML html;
    const QStringList errors = LoadHtmlReportTypes(html, model.get());
    // Shadowed is absent because the model's script took the name Types first. After was added
    // behind Broken, so its presence shows that the run went on.
    EXPECT_EQ(TypeNames(html), (QStringList{"Model", "User", "After"}));
    ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Broken"))) << errors[0].toStdString();
    EXPECT_EQ(html.ReportTemplates.front()->Caption, QStringLiteral("Model caption"));
}

TEST_F(ReportTypeScripts, AModelFilesScriptRunsOnlyWithConsent)
{
    QTemporaryDir dir;
    for (const bool yes : {false, true}) {
        // Both passes use the same path, so a remembered No could answer for the second pass and
        // leave its question uncounted.
        ForgetTemplateConsents();
        auto typed = NewModel();
        LoadScript(typed->Templates, QStringLiteral("FromFile"), tlModel, QStringLiteral("FileType"));
        const QString file = dir.filePath(QStringLiteral("types.dm2"));
        ASSERT_TRUE(typed->SaveModelToFile(file));
        auto model = NewModel();
        ASSERT_TRUE(model->LoadFromFile(file));
        prompt.answers = {yes ? IUserPrompt::Yes : IUserPrompt::No};
        prompt.questions.clear();
        TBRAO_HTML html;
        // A refusal is not an error: the list is empty for both answers, and only the type is
        // absent.
        EXPECT_EQ(LoadHtmlReportTypes(html, model.get()), QStringList());
        EXPECT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(TypeNames(html), yes ? QStringList{"FileType"} : QStringList()) << yes;
    }
}

} // namespace
