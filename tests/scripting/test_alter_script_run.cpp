// The ALTER script run: which "AlterScript" it takes, what it hands the
// script, the consent a model's own template needs, and what happens
// without any.

#include "script_fixture.h"
#include "template_fixture.h"

#include "generation/compare_engine.h"
#include "model/struct_entity.h"
#include "scripting/AlterScriptRun.h"
#include "scripting/ScriptText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with a fresh pair of models
// that differ by one entity, and with an empty log.
class AlterRunTest : public ::testing::Test, public TemplateFixture
{
public:
    std::unique_ptr<TModel> NewSide = NewModel();
    std::unique_ptr<TModel> OldSide = NewModel();
    // The comparison holds plain pointers to both models. It is declared after them and so is
    // destroyed before them.
    TProjZmeny Changes;
    TConsoleStringList Log;

    AlterRunTest()
    {
        TEntity *e = NewSide->AddEntity();
        e->SetName(QStringLiteral("Added"));
        Changes.NewModel = NewSide.get();
        Changes.OldModel = OldSide.get();
        OldSide->ModelGuid = NewSide->ModelGuid;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow. Both models must be set and filled before this call.
        EXPECT_TRUE(Changes.Compare());
    }

    TAlterRunResult Run()
    {
        // Each call makes a new run object; the comparison, the models and the log are the
        // fixture's and carry over when a test runs twice.
        TAlterScriptRun run;
        run.Changes = &Changes;
        run.NewModel = NewSide.get();
        run.OldModel = OldSide.get();
        run.Log = &Log;
        return run.Run();
    }
};

// What the script sees: every named object, in a line of the log.
const QString kReport = QStringLiteral(
    "function Main() {\n"
    "  var c = Changes.ChangedEntities(0);\n"
    "  Log.Writeln('%1 ' + c.Name + ' ' + c.ChangeType + ' ' + c.Selected + ' '\n"
    "    + (NewModel.CountEntities) + '/' + (OldModel.CountEntities) + ' ' + Model.CountEntities"
    "    + ' ' + (typeof TextStream.Text) + ' ' + Scripting.InterfaceName);\n"
    "}");

TEST_F(AlterRunTest, ADefinitionTemplateRunsItsMainWithTheComparison)
{
    // The argument replaces %1 in the script, so the first word of the log line tells which
    // template ran.
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase, kReport.arg(QStringLiteral("def")));
    ASSERT_EQ(Run(), TAlterRunResult::Ran);
    // Read in order: the entity Added, change type 1, not selected, one entity in the new model
    // against none in the old, and one in Model, which therefore matches the new side.
    EXPECT_EQ(Log.Lines, QStringList{QStringLiteral("def Added 1 false 1/0 1 string TScriptEngine2")});
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(AlterRunTest, TheDefaultLanguageComesBeforeTheLanguageFreeTemplate)
{
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase, kReport.arg(QStringLiteral("any")));
    // This one is added second and still wins, because its code equals the host's default language
    // "enu"; the first has the code "---" that Script() gives by default.
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase, kReport.arg(QStringLiteral("enu")),
           QStringLiteral("enu"));
    ASSERT_EQ(Run(), TAlterRunResult::Ran);
    ASSERT_EQ(Log.Lines.size(), 1);
    EXPECT_TRUE(Log.Lines[0].startsWith(u"enu ")) << Log.Lines[0].toStdString();
}

TEST_F(AlterRunTest, TickedChangesReadAsSelected)
{
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase, kReport.arg(QStringLiteral("def")));
    // The tick is set after the comparison made in the constructor and must reach the script,
    // where false becomes true.
    Changes.Entities.Item(0)->Selected = true;
    ASSERT_EQ(Run(), TAlterRunResult::Ran);
    ASSERT_EQ(Log.Lines.size(), 1);
    EXPECT_TRUE(Log.Lines[0].startsWith(u"def Added 1 true")) << Log.Lines[0].toStdString();
}

TEST_F(AlterRunTest, WithoutAnAlterScriptNothingRunsAndTheUserIsTold)
{
    Script(Def->Templates, QStringLiteral("OtherScript"), tlDatabase, kReport.arg(QStringLiteral("x")));
    EXPECT_EQ(Run(), TAlterRunResult::NoTemplate);
    EXPECT_EQ(prompt.messages, QStringList{NoAlterScriptMessage()});
    EXPECT_TRUE(Log.Lines.isEmpty());
}

// A model's own AlterScript overrides the definition's, but runs only
// when the user agrees to run the model file's scripts.
TEST_F(AlterRunTest, TheModelsOwnTemplateNeedsConsent)
{
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase, kReport.arg(QStringLiteral("def")));
    TTemplate *own = Script(NewSide->Templates, QStringLiteral("AlterScript"), tlModel, kReport.arg(QStringLiteral("own")));
    own->Origin = QStringLiteral("/elsewhere/model.dm2");
    prompt.answers = {IUserPrompt::No};
    EXPECT_EQ(Run(), TAlterRunResult::NotRun);
    EXPECT_EQ(prompt.questions.size(), 1);
    // After a No the definition's template does not step in: the log stays empty although that
    // template would have run without a question.
    EXPECT_TRUE(Log.Lines.isEmpty());

    // Clears the remembered consents, so the second result rests on the new Yes alone.
    ForgetTemplateConsents();
    prompt.answers = {IUserPrompt::Yes};
    ASSERT_EQ(Run(), TAlterRunResult::Ran);
    ASSERT_EQ(Log.Lines.size(), 1);
    EXPECT_TRUE(Log.Lines[0].startsWith(u"own ")) << Log.Lines[0].toStdString();
}

TEST_F(AlterRunTest, AFailingScriptIsReportedAsFailed)
{
    // The comparison holds a single changed entity, so index 5 is out of range and the script
    // fails while running.
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase,
           QStringLiteral("function Main() { Changes.ChangedEntities(5); }"));
    EXPECT_EQ(Run(), TAlterRunResult::Failed);
    // The failing template is removed first, so the second result comes from the script that has
    // no Main.
    Def->Templates.Clear();
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase, QStringLiteral("function Other() {}"));
    EXPECT_EQ(Run(), TAlterRunResult::Failed);
}

// The script writes its own file through the text stream's save dialog.
TEST_F(AlterRunTest, TheScriptSavesItsTextWhereTheUserChooses)
{
    QTemporaryDir dir;
    // The object installs itself as the script dialogs for as long as it lives, and answers the
    // save dialog with the queued file name.
    ScriptedDialogs dialogs;
    dialogs.files = {dir.filePath(QStringLiteral("alter.sql"))};
    Script(Def->Templates, QStringLiteral("AlterScript"), tlDatabase,
           QStringLiteral("function Main() { TextStream.Text = 'CREATE TABLE x (a int);'; TextStream.Save(); }"));
    ASSERT_EQ(Run(), TAlterRunResult::Ran);
    QFile f(dir.filePath(QStringLiteral("alter.sql")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("CREATE TABLE x (a int);"));
}

} // namespace
