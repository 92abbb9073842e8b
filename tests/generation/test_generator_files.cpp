// File commands: a template into a file, a file's text into the output, a
// file's lines as a template; and the consent that templates which came
// with a model file need before they touch files.

#include "generator_fixture.h"
#include "scripted_prompt.h"
#include "small_disk.h"

#include "generation/generation_run.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Restores the working folder when a test ends.
struct CurrentFolder
{
    QString saved = QDir::currentPath();
    explicit CurrentFolder(const QString &path) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(saved); }
};

class FileCommands : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TGenFixture f;
    // Definition templates are trusted: no question is asked for them.
    ScriptedPrompt prompt;

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString run(const QString &expression)
    {
        TGenerator g(f.Model.get());
        return g.Evaluate(expression);
    }
};

TEST_F(FileCommands, TemplateToFileWritesTheExpansionAndYieldsNothing)
{
    f.Add(2, QStringLiteral("body"), {"create table %'t'%;", "{1=2}", "skipped"});
    EXPECT_EQ(run(QStringLiteral("'[' + TEMPLATETOFILE(body, '%1') + ']'").arg(path("out.sql"))), QStringLiteral("[]"));
    EXPECT_EQ(readBytes(path("out.sql")), QByteArray("create table t;\n"));
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(FileCommands, FailuresNameTheFileOrTheArgument)
{
    f.Add(2, QStringLiteral("body"), {"x"});
    const QString missing = path("no/such/folder/out.sql");
    EXPECT_TRUE(ErrorOf([&] { run(QStringLiteral("TEMPLATETOFILE(body, '%1')").arg(missing)); })
                    .startsWith(QStringLiteral("Soubor %1 nelze zapsat").arg(missing)));
    const QString include = QStringLiteral("INCLUDEFROMFILE('%1')").arg(path("none.txt"));
    const QString error = ErrorOf([&] { run(include); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Soubor %1 nelze otevřít").arg(path("none.txt")))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("\rIncludeFromFile: '%1'").arg(path("none.txt")))) << error.toStdString();
    EXPECT_EQ(ErrorOf([&] { run(QStringLiteral("TEMPLATETOFILE(nosuch, 'x')")); }),
              QStringLiteral("Šablona nosuch neexistuje\rŠablona: error.nosuch"));
}

// A template into a file, and a generated script, onto a disk too small
// for them: the old file stays, nothing else is left, and the failure says
// why and how many bytes were needed.
TEST_F(FileCommands, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    TSmallDisk disk("64k");
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    const QStringList lines(4000, QStringLiteral("insert into t values ('a line of the generated script');"));
    TTemplate *large = f.Add(2, QStringLiteral("large"), {});
    for (int i = 0; i < 2000; ++i)
        large->Value << QStringLiteral("insert into t values (%1, 'a line the template writes into the file');").arg(i);
    const struct
    {
        const char *writer;
        std::function<QString(const QString &path)> write;  // the failure's message
    } writers[] = {
        {"TEMPLATETOFILE",
         [&](const QString &path) { return ErrorOf([&] { run(QStringLiteral("TEMPLATETOFILE(large, '%1')").arg(path)); }); }},
        {"the generated script",
         [&](const QString &path) {
             try {
                 WriteScriptFile(lines, path);
             } catch (const EFileError &e) {
                 return e.message();
             }
             return QStringLiteral("saved");
         }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.writer);
        const QString path = disk.Dir.filePath(QStringLiteral("old.sql"));
        ASSERT_TRUE(SmallDiskOldFile(path, "old"));
        EXPECT_EQ(FullDiskFault(w.write(path), path), "");
        EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
        EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.sql")});
    }
}

TEST_F(FileCommands, IncludeFromFileTakesTheTextUnprocessed)
{
    writeBytes(path("inc.txt"), "a %X% @Y\r\nb\n\xe8");  // the last line in windows-1250
    EXPECT_EQ(run(QStringLiteral("INCLUDEFROMFILE('%1')").arg(path("inc.txt"))),
              QStringLiteral("a %X% @Y\r\nb\r\nč\r\n"));
    writeBytes(path("empty.txt"), "");
    EXPECT_EQ(run(QStringLiteral("'<' + INCLUDEFROMFILE('%1') + '>'").arg(path("empty.txt"))), QStringLiteral("<>"));
}

TEST_F(FileCommands, TemplateFromFileExpandsTheFileNamedAsWritten)
{
    writeBytes(path("c.txt"), "x %'y'%\n{1=2}\nskipped\n");
    CurrentFolder folder(dir.path());
    EXPECT_EQ(run(QStringLiteral("TEMPLATEFROMFILE(unused,c.txt)")), QStringLiteral("x y\r"));
    // The space after the separator is part of the name.
    EXPECT_TRUE(ErrorOf([&] { run(QStringLiteral("TEMPLATEFROMFILE(unused, c.txt)")); })
                    .startsWith(QStringLiteral("Soubor  c.txt nelze otevřít")));
}

// ------------------------------------------------------------------- consent

struct ConsentCase
{
    const char *name;
    int level;              // where the calling template lives
    bool readFromFile;      // the model (with its templates) was read from a file
    QList<IUserPrompt::Answer> answers;
    int questions;          // how many questions the run asks
    bool runs;              // the file commands ran
};

class ModelTemplateConsent : public ::testing::TestWithParam<ConsentCase>
{
};

TEST_P(ModelTemplateConsent, FileCommandsOfModelTemplatesNeedTheUsersYes)
{
    const ConsentCase &c = GetParam();
    QTemporaryDir dir;
    TGenFixture f;
    ScriptedPrompt prompt;
    prompt.answers.assign(c.answers.begin(), c.answers.end());
    writeBytes(dir.filePath("a.txt"), "A");
    // A model the user saved keeps a file name; only reading makes an origin.
    f.Model->FileName = dir.filePath("saved.dm2");
    if (c.readFromFile)
        f.Model->MarkReadFrom(dir.filePath("model.dmx"));
    // Two file commands in one template: at most one question.
    f.Add(c.level, QStringLiteral("caller"),
          {QStringLiteral("@INCLUDEFROMFILE('%1')").arg(dir.filePath("a.txt")),
           QStringLiteral("@TEMPLATE(helper)")});
    // A trusted template that a model template calls is not trusted then.
    f.Add(2, QStringLiteral("helper"), {QStringLiteral("@INCLUDEFROMFILE('%1')").arg(dir.filePath("a.txt"))});
    TGenerator g(f.Model.get());
    QString out;
    const QString error = ErrorOf([&] { out = g.Evaluate(QStringLiteral("TEMPLATE(caller)")); });
    EXPECT_EQ(prompt.questions.size(), c.questions);
    if (c.runs) {
        EXPECT_EQ(error, QString());
        EXPECT_EQ(out, QStringLiteral("A\r\n\rA\r\n\r\r"));
    } else {
        EXPECT_TRUE(error.startsWith(QStringLiteral(
            "Šablony ze souboru modelu nemají povolení pracovat se soubory ani spouštět skripty (INCLUDEFROMFILE)")))
            << error.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ModelTemplateConsent,
    ::testing::Values(ConsentCase{"Database", 2, true, {}, 0, true},
                      ConsentCase{"ModelYes", 4, true, {IUserPrompt::Yes}, 1, true},
                      ConsentCase{"ModelNo", 4, true, {IUserPrompt::No}, 1, false},
                      // A run without a window answers No.
                      ConsentCase{"ModelUnanswered", 4, true, {}, 1, false},
                      // Templates the user typed in this run are the user's own.
                      ConsentCase{"ModelTypedInThisRun", 4, false, {}, 0, true}),
    [](const auto &info) { return std::string(info.param.name); });

// VARIABLE expands data as a template line: a trusted template that does it
// cannot lend its trust to a file command hidden in the data.
TEST(ModelTemplateConsent, LinesMadeFromDataNeedTheUsersYes)
{
    QTemporaryDir dir;
    TGenFixture f;
    writeBytes(dir.filePath("a.txt"), "A");
    f.Add(2, QStringLiteral("caller"),
          {QStringLiteral("VARIABLE(C1 + 'INCLUDEFROMFILE(' + C6 + '%1' + C6 + ')')").arg(dir.filePath("a.txt"))});
    for (const bool yes : {false, true}) {
        ScriptedPrompt prompt;
        if (yes)
            prompt.answers = {IUserPrompt::Yes};
        TGenerator g(f.Model.get());
        QString out;
        const QString error = ErrorOf([&] { out = g.Evaluate(QStringLiteral("MACRO(caller)")); });
        EXPECT_EQ(prompt.questions.size(), 1);
        if (yes)
            EXPECT_TRUE(out.startsWith(u'A')) << error.toStdString();
        else
            EXPECT_TRUE(error.startsWith(QStringLiteral("Šablony ze souboru modelu nemají povolení"))) << error.toStdString();
    }
}

TEST(ModelTemplateConsent, AskedOncePerModelFileForTheSession)
{
    QTemporaryDir dir;
    TGenFixture f;
    f.Model->MarkReadFrom(dir.filePath("model.xml"));
    writeBytes(dir.filePath("a.txt"), "A");
    f.Add(4, QStringLiteral("t"), {QStringLiteral("@INCLUDEFROMFILE('%1')").arg(dir.filePath("a.txt"))});
    ScriptedPrompt prompt;
    prompt.answers = {IUserPrompt::Yes};
    for (int run = 0; run < 2; ++run) {
        TGenerator g(f.Model.get());
        EXPECT_EQ(g.Evaluate(QStringLiteral("TEMPLATE(t)")), QStringLiteral("A\r\n\r"));
    }
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions.at(0).contains(dir.filePath("model.xml")));

    // Another file is asked about again.
    TGenFixture other;
    other.Model->MarkReadFrom(dir.filePath("other.xml"));
    other.Add(4, QStringLiteral("t"), {QStringLiteral("@INCLUDEFROMFILE('%1')").arg(dir.filePath("a.txt"))});
    TGenerator g(other.Model.get());
    EXPECT_THROW(g.Evaluate(QStringLiteral("TEMPLATE(t)")), ECalcError);
    EXPECT_EQ(prompt.questions.size(), 2);
}

} // namespace
