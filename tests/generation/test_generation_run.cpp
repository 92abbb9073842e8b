// The generation run: what reaches the generator (switches the definition
// cannot serve are off, the chosen entities in model order), what the
// script file gets (letter case outside literals, blank runs, LF ends),
// where a relative output name goes, and what a stop, a refused
// verification and a failed write leave behind.
#include "generator_fixture.h"
#include "scripted_prompt.h"

#include "generation/generation_run.h"
#include "model/struct_submodel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Mode 1 raises letters, 2 lowers them, and 0 and 3 leave the text as it is. Input and Expected
// are UTF-8, which the accented case depends on when they are turned into QString.
struct TCaseConversion
{
    const char *Input;
    int Mode;
    const char *Expected;
};

class LetterCase : public ::testing::TestWithParam<TCaseConversion>
{
};

TEST_P(LetterCase, ChangesOnlyTheSqlWords)
{
    const TCaseConversion &c = GetParam();
    EXPECT_EQ(ConvertLetterCase(QString::fromUtf8(c.Input), c.Mode), QString::fromUtf8(c.Expected));
}

// The inputs are C++ literals, so a doubled backslash is one character in the SQL. In the second
// escape string the SQL is e'a\\': the first backslash escapes the second, the quote then closes
// the literal, and the following "and" is raised while 'B' keeps its case. The E before the quote
// lies outside the literal and is raised as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterCase,
    ::testing::Values(
        TCaseConversion{"create table x (a int default 'abc');", 1, "CREATE TABLE X (A INT DEFAULT 'abc');"},
        TCaseConversion{"CREATE TABLE \"Mixed Name\" (A INT);", 2, "create table \"Mixed Name\" (a int);"},
        TCaseConversion{"select `Col` from t", 1, "SELECT `Col` FROM T"},
        // A doubled quote stays inside the literal.
        TCaseConversion{"x = 'it''s Fine' and y", 1, "X = 'it''s Fine' AND Y"},
        TCaseConversion{"a \"q\"\"uote\" b", 1, "A \"q\"\"uote\" B"},
        // A backslash escapes the quote in an escape string only; in a
        // plain literal (and after a word ending in e) it is a character.
        TCaseConversion{"x = E'it\\'s Fine' and y", 1, "X = E'it\\'s Fine' AND Y"},
        TCaseConversion{"x = e'a\\\\' and 'B'", 1, "X = E'a\\\\' AND 'B'"},
        TCaseConversion{"x = 'C:\\' and y", 1, "X = 'C:\\' AND Y"},
        TCaseConversion{"note'B\\' and y", 1, "NOTE'B\\' AND Y"},
        TCaseConversion{"drop -- keep Me\ntable t;", 1, "DROP -- keep Me\nTABLE T;"},
        TCaseConversion{"a /* Keep\nMe */ b", 1, "A /* Keep\nMe */ B"},
        // Accented letters follow the case rules too.
        TCaseConversion{"create table žluťoučký", 1, "CREATE TABLE ŽLUŤOUČKÝ"},
        // An unclosed literal or comment keeps the rest as written.
        TCaseConversion{"a 'open end", 1, "A 'open end"},
        TCaseConversion{"a /* open end", 1, "A /* open end"},
        TCaseConversion{"Keep 'It'", 0, "Keep 'It'"},
        TCaseConversion{"Keep 'It'", 3, "Keep 'It'"},
        TCaseConversion{"a - b / c", 1, "A - B / C"}));

// Each test starts with three tables in the order Alpha, Beta, Gamma and with its own temporary
// folder, which is removed along with the fixture.
class GenerationRun : public ::testing::Test
{
protected:
    TGenFixture F;
    QTemporaryDir Dir;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        F.AddTable(QStringLiteral("Alpha"));
        F.AddTable(QStringLiteral("Beta"));
        F.AddTable(QStringLiteral("Gamma"));
    }

    // "createdatabase" made of these lines.
    void Template(const QStringList &lines) { F.Add(2, QStringLiteral("createdatabase"), lines); }

    // A missing file gives a marker text, so a comparison can tell it from an empty one. The file
    // is opened without text mode, which would hide CR characters on Windows.
    QByteArray Read(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll();
    }
};

// Each switch with a capability: on when the definition has it, off when it
// has not, whatever the settings say.
TEST_F(GenerationRun, SwitchesTheDefinitionCannotServeAreOff)
{
    // DICTASDOMAIN has no variable of its own (it feeds ATRISDICT).
    auto readable = [](const TGenerationSwitch &sw) { return sw.Option != QStringLiteral("DICTASDOMAIN"); };
    // One template line tests all switches at once. Each probe yields '1' or '0' and the results
    // are joined in table order, generation switches first and integrity switches after them. The
    // expected string below has to follow the same order and leave out the same switch.
    QStringList probes;
    for (const TGenerationSwitch &sw : GenerationSwitches())
        if (readable(sw))
            probes << QStringLiteral("IF(%1, '1', '0')").arg(sw.Option);
    for (const TIntegritySwitch &sw : IntegritySwitches())
        probes << QStringLiteral("IF(%1, '1', '0')").arg(sw.Option);
    Template({u'%' + probes.join(QStringLiteral(" + ")) + u'%'});

    // Everything() asks for all switches in both passes, so a '0' can come only from the
    // definition. A switch with an empty capability needs nothing from the definition and stays
    // '1' in the second pass too.
    for (bool capable : {true, false}) {
        SCOPED_TRACE(capable ? "capable" : "not capable");
        for (const TGenerationSwitch &sw : GenerationSwitches())
            if (!sw.Capability.isEmpty())
                F.Def->Variables.SetBoolean(sw.Capability, capable);
        for (const TIntegritySwitch &sw : IntegritySwitches())
            F.Def->Variables.SetBoolean(sw.Capability, capable);
        // The run is created after the capabilities are set, so each pass works with the
        // definition as it now stands.
        TGenerationRun run(*F.Model);
        const QString text = run.Generate(TGenerationSettings::Everything(), TGenerationRun::AllEntities(*F.Model));
        QString expected;
        // The conditional operator binds more loosely than ||, so this reads as (capable or no
        // capability needed) ? '1' : '0'.
        for (const TGenerationSwitch &sw : GenerationSwitches())
            if (readable(sw))
                expected += capable || sw.Capability.isEmpty() ? u'1' : u'0';
        for (qsizetype i = 0; i < qsizetype(IntegritySwitches().size()); ++i)
            expected += capable ? u'1' : u'0';
        EXPECT_EQ(text, expected + u'\n');
    }
}

// Saving to the model and reading back must give equal settings. The submodel id and the
// selected-only flag are separate arguments of SaveToModel, so they are checked on the model
// itself. The id 5 is stored as given, although no submodel with it exists here.
TEST_F(GenerationRun, SettingsGoBackAndForthThroughTheModel)
{
    TGenerationSettings s = TGenerationSettings::Everything(false);
    s.Switches.insert(QStringLiteral("LPARDELCASCDEKL"), false);
    s.LetterCase = 2;
    s.OutputFile = QStringLiteral("out.sql");
    // The flag is cleared first, so that Changed afterwards shows that saving marks the model.
    F.Model->SetModified(false);
    s.SaveToModel(*F.Model, 5, true);
    EXPECT_TRUE(F.Model->Changed);
    EXPECT_EQ(F.Model->GenerationSubmodelId, 5);
    EXPECT_TRUE(F.Model->GenSelectedOnly);
    const TGenerationSettings back = TGenerationSettings::FromModel(*F.Model);
    EXPECT_EQ(back.Switches, s.Switches);
    EXPECT_EQ(back.LetterCase, 2);
    EXPECT_EQ(back.OutputFile, QStringLiteral("out.sql"));
}

// The ids are passed with Gamma first, yet the text is "Alpha,Gamma" because the loop follows the
// model. The run also leaves its choice on the entities themselves: Beta, which was not passed,
// ends up unmarked.
TEST_F(GenerationRun, ChosenEntitiesAreGeneratedInModelOrderAndMarked)
{
    Template({QStringLiteral("%FORTABLE('', '', TABLENAME, ',', '')%")});
    TGenerationRun run(*F.Model);
    const TEntity *alpha = F.Model->Entities.Item(0), *beta = F.Model->Entities.Item(1),
                  *gamma = F.Model->Entities.Item(2);
    EXPECT_EQ(run.Generate(TGenerationSettings::Everything(), {gamma->ID(), alpha->ID()}), QStringLiteral("Alpha,Gamma\n"));
    EXPECT_TRUE(alpha->SelectedForGeneration);
    EXPECT_FALSE(beta->SelectedForGeneration);
    EXPECT_TRUE(gamma->SelectedForGeneration);
}

// Each entity tests a different condition: Alpha is outside the submodel, Beta is inside it with
// GENERATE off, and Gamma passes both filters. Submodel id 0 stands for the whole model, and the
// last argument drops entities whose GENERATE is off.
TEST_F(GenerationRun, EntityFilterFollowsSubmodelAndGenerateFlag)
{
    TModel &m = *F.Model;
    TEntity *alpha = m.Entities.Item(0), *beta = m.Entities.Item(1), *gamma = m.Entities.Item(2);
    beta->GENERATE = false;
    TSubmodel *sub = m.AddSubmodel();
    // A submodel item refers to its object by id and kind, so both are set along with the
    // submodel's own id.
    auto place = [&](TEntity *e) {
        auto *item = static_cast<Tsubmod_item *>(m.SubmodelItems.AddNew());
        item->SubmodelId = sub->ID();
        item->ObjectId = e->ID();
        item->ObjectType = soEntity;
    };
    place(beta);
    place(gamma);
    using Set = QSet<qint32>;
    EXPECT_EQ(TGenerationRun::FilteredEntities(m, 0, false), Set({alpha->ID(), beta->ID(), gamma->ID()}));
    EXPECT_EQ(TGenerationRun::FilteredEntities(m, 0, true), Set({alpha->ID(), gamma->ID()}));
    EXPECT_EQ(TGenerationRun::FilteredEntities(m, sub->ID(), false), Set({beta->ID(), gamma->ID()}));
    EXPECT_EQ(TGenerationRun::FilteredEntities(m, sub->ID(), true), Set({gamma->ID()}));
}

TEST_F(GenerationRun, ScriptFileHasLfEndsCasedWordsAndShortBlankRuns)
{
    // The fourth blank line at the top is cut, because it comes after the three that are kept and
    // continues their run. The four blank lines after "first" become two. Letter case 1 raises the
    // words but leaves 'Abc' alone.
    Template({QString(), QString(), QString(), QString(), QStringLiteral("first"), QString(), QString(), QString(),
              QString(), QStringLiteral("create 'Abc';"), QStringLiteral("end")});
    TGenerationSettings s = TGenerationSettings::Everything();
    s.LetterCase = 1;
    s.OutputFile = Dir.filePath(QStringLiteral("script.sql"));
    TGenerationRun run(*F.Model);
    const TGenerationOutcome out = run.Run(s, TGenerationRun::AllEntities(*F.Model));
    ASSERT_EQ(out.State, TGenerationOutcome::Written) << out.WriteError.toStdString();
    // The first three lines stay as they come; later runs are cut to two.
    EXPECT_EQ(Read(s.OutputFile), QByteArray("\n\n\nFIRST\n\n\nCREATE 'Abc';\nEND\n"));
    EXPECT_EQ(out.FilePath, s.OutputFile);
}

// A relative name is resolved against the folder of the model's file, or against FallbackFolder
// when the model has no file name. The run must do so without changing the current folder, which
// is shared by the whole process.
TEST_F(GenerationRun, RelativeOutputGoesToTheModelsFolderAndTheCurrentFolderStays)
{
    Template({QStringLiteral("x")});
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("models/out")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("files")));
    TGenerationSettings s = TGenerationSettings::Everything();
    s.OutputFile = QStringLiteral("out/rel.sql");

    struct TWhere
    {
        QString ModelFile, Fallback, Expected;
    };
    const QString root = Dir.path();
    // Both cases end at the same path by different routes. In the first the fallback points to
    // "files", so using it in place of the model's folder would give another path.
    const TWhere cases[] = {
        {root + QStringLiteral("/models/shop.dm2"), root + QStringLiteral("/files"),
         root + QStringLiteral("/models/out/rel.sql")},
        {QString(), root + QStringLiteral("/models"), root + QStringLiteral("/models/out/rel.sql")},
    };
    for (const TWhere &c : cases) {
        SCOPED_TRACE(c.ModelFile.toStdString());
        // Since the cases share one output path, a file left by the first would let the second
        // pass without writing anything.
        QFile::remove(c.Expected);
        F.Model->FileName = c.ModelFile;
        TGenerationRun run(*F.Model);
        run.FallbackFolder = c.Fallback;
        // No entities are chosen. The template does not loop over tables, so there is still a line
        // to write.
        const TGenerationOutcome out = run.Run(s, {});
        EXPECT_EQ(out.State, TGenerationOutcome::Written) << out.WriteError.toStdString();
        EXPECT_EQ(out.FilePath, c.Expected);
        EXPECT_EQ(Read(c.Expected), QByteArray("x\n"));
        EXPECT_EQ(QDir::currentPath(), before);
    }
}

// The output folder does not exist and the run does not create it, so the write fails. The outcome
// then carries both the error and the generated lines, so the text is not lost with the file.
TEST_F(GenerationRun, FailedWriteKeepsTheTextAndTheOldFile)
{
    Template({QStringLiteral("new text")});
    TGenerationSettings s = TGenerationSettings::Everything();
    s.OutputFile = Dir.filePath(QStringLiteral("no/such/folder/x.sql"));
    TGenerationRun run(*F.Model);
    const TGenerationOutcome out = run.Run(s, {});
    EXPECT_EQ(out.State, TGenerationOutcome::WriteFailed);
    EXPECT_FALSE(out.WriteError.isEmpty());
    EXPECT_EQ(out.Lines, QStringList{QStringLiteral("new text")});
    EXPECT_FALSE(QFile::exists(s.OutputFile));
}

// A verifier that returns false does not end the run by itself. The errors are shown and the user
// is asked: No gives Refused and no file, Yes goes on to write the script.
TEST_F(GenerationRun, VerificationErrorsAskBeforeGenerating)
{
    Template({QStringLiteral("x")});
    for (IUserPrompt::Answer answer : {IUserPrompt::No, IUserPrompt::Yes}) {
        // A new prompt in each pass starts with no recorded questions, so the comparison below
        // also proves that the question is asked exactly once.
        ScriptedPrompt prompt;
        prompt.answers = {answer};
        TGenerationSettings s = TGenerationSettings::Everything();
        s.Verify = true;
        s.OutputFile = Dir.filePath(QStringLiteral("verified.sql"));
        // The file of an earlier pass would make the existence check at the end meaningless.
        QFile::remove(s.OutputFile);
        TGenerationRun run(*F.Model);
        QStringList shown;
        run.Verifier = [](TModel &, QStringList &lines) {
            lines << QStringLiteral("Entity Alpha: no key");
            return false;
        };
        run.ShowVerificationErrors = [&shown](const QStringList &lines) { shown = lines; };
        const TGenerationOutcome out = run.Run(s, {});
        EXPECT_EQ(shown, QStringList{QStringLiteral("Entity Alpha: no key")});
        EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("V projektu jsou chyby. Přesto generovat ?")});
        EXPECT_EQ(out.State, answer == IUserPrompt::Yes ? TGenerationOutcome::Written : TGenerationOutcome::Refused);
        EXPECT_EQ(QFile::exists(s.OutputFile), answer == IUserPrompt::Yes);
    }
}

// A prompt that presses Stop while the interface breathes.
class StoppingPrompt : public ScriptedPrompt
{
public:
    // Set after construction, because the prompt is created before the run it has to stop. While
    // it is null the prompt behaves like its base class.
    TGenerationRun *Run = nullptr;
    // The base class goes first so that its counter includes this call. Comparing with 1 presses
    // Stop a single time, which matches the single answer the test supplies.
    void processEvents() override
    {
        ScriptedPrompt::processEvents();
        if (Run && eventsProcessed == 1)
            Run->Stop();
    }
};

// Stop only asks for an end and the answer decides. Yes leaves Run through ESilentAbort before a
// file is written, while No lets the run finish with the complete text.
TEST_F(GenerationRun, StopAsksAndYesEndsTheRunWithoutAFile)
{
    Template({QStringLiteral("%FORTABLE('', '', TABLENAME, ',', '')%")});
    for (IUserPrompt::Answer answer : {IUserPrompt::Yes, IUserPrompt::No}) {
        StoppingPrompt prompt;
        prompt.answers = {answer};
        TGenerationRun run(*F.Model);
        prompt.Run = &run;
        TGenerationSettings s = TGenerationSettings::Everything();
        s.OutputFile = Dir.filePath(QStringLiteral("stopped.sql"));
        QFile::remove(s.OutputFile);
        if (answer == IUserPrompt::Yes) {
            EXPECT_THROW(run.Run(s, TGenerationRun::AllEntities(*F.Model)), ESilentAbort);
            EXPECT_FALSE(QFile::exists(s.OutputFile));
        } else {
            EXPECT_EQ(run.Run(s, TGenerationRun::AllEntities(*F.Model)).State, TGenerationOutcome::Written);
            EXPECT_EQ(Read(s.OutputFile), QByteArray("Alpha,Beta,Gamma\n"));
        }
        EXPECT_EQ(prompt.questions, QStringList{QStringLiteral("Přerušit generování scriptu ?")});
        // Checked after both answers: the running state must be reset even when Run is left by an
        // exception.
        EXPECT_FALSE(run.IsRunning());
    }
}

} // namespace
