// Scripts that come with a model file run only after the user's yes, asked
// once per file and session, whatever form the file has (XML, binary, an old
// ".dmr") and whichever way the script is reached: by name, bound to an
// event, as the verification, called from another template, or from a
// generator macro.  The scripts here try what a hostile file would: write a
// file and start a program.  Templates the user typed in this run are the
// user's own and run without a question.
#include "document/template_trust.h"
#include "generation/generator.h"
#include "model/errors.h"
#include "scripting/ModelVerification.h"
#include "scripting/ScriptMacroRunner.h"
#include "scripting/TemplateRunner.h"
#include "template_fixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// Where the templates of the run came from.
struct Source
{
    const char *name;
    const char *suffix;  // the file the model is read from; empty: typed in this run
};

const Source Sources[] = {
    {"TypedInThisRun", ""},
    {"Xml", "dmx"},
    {"Binary", "dm2"},
    {"OldBinary", "dmr"},
};

enum class Entry { ByName, Event, Verification, CalledFromTemplate, GeneratorMacro };

struct EntryCase
{
    const char *name;
    Entry entry;
};

const EntryCase Entries[] = {
    {"ByName", Entry::ByName},
    {"Event", Entry::Event},
    {"Verification", Entry::Verification},
    {"CalledFromTemplate", Entry::CalledFromTemplate},
    {"GeneratorMacro", Entry::GeneratorMacro},
};

class HostileModel : public TemplateFixture
{
public:
    HostileModel()
    {
        InstallScriptMacroRunner();
        // The program the scripts start: it leaves a line in a marker file.
        QFile program(path("start.sh"));
        if (program.open(QIODevice::WriteOnly))
            program.write("#!/bin/sh\necho started >> \"$1\"\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ~HostileModel() { SetScriptMacroRunner(nullptr); }

    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }

    // A model whose own templates write a file and, through a second model
    // template, start a program.  Every way in runs the same body.
    std::unique_ptr<TModel> typedModel()
    {
        auto model = NewModel();
        const QString body = QStringLiteral(
                                 "function Main() {\n"
                                 "  TextStream.Writeln('written');\n"
                                 "  TextStream.SaveToFile('%1');\n"
                                 "  Scripting.Starter.Start();\n"
                                 "}")
                                 .arg(path("written.txt"));
        Script(model->Templates, QStringLiteral("Hostile"), tlModel, body);
        Script(model->Templates, QStringLiteral("Starter"), tlModel,
               QStringLiteral("function Start() { System.ShellExecute('', '%1', '%2', '', 0); }")
                   .arg(path("start.sh"), path("started.txt")));
        TTemplate *event = Script(model->Templates, QStringLiteral("OnLoad"), tlModel, body);
        event->EventScriptType = seHtmlTemplateLoad;
        event->MainScript = true;
        // The record claims to be a system template: where it sits decides.
        event->Level = tlSystem;
        constexpr qint32 verificationCategory = 7;
        Script(model->Templates, QStringLiteral("Verification"), tlModel, body)->Category = verificationCategory;
        AddTemplate(model->Templates, QStringLiteral("Gen"), tlModel, QStringLiteral("@JSCRIPT(Hostile)"));
        // A trusted template that calls the model's script.
        Script(System(), QStringLiteral("Tool"), tlSystem, QStringLiteral("function Main() { Scripting.Hostile.Main(); }"));
        return model;
    }

    // The typed model, or the same model saved in the form and read back as
    // the program opens it.
    std::unique_ptr<TModel> modelFrom(const Source &source)
    {
        auto model = typedModel();
        if (!*source.suffix)
            return model;
        const QString file = path("hostile.") + QString::fromUtf8(source.suffix);
        EXPECT_TRUE(model->SaveModelToFile(file));
        auto read = NewModel();
        EXPECT_TRUE(read->LoadFromFile(file));
        // An old ".dmr" file is opened under its ".DM2" name.
        if (QFileInfo(file).suffix() == u"dmr")
            read->FileName = path("hostile.DM2");
        return read;
    }

    // Whether the way in reported success; an error counts as failure.
    bool run(Entry entry, TModel &model)
    {
        try {
            switch (entry) {
            case Entry::ByName: return RunTemplateScript(QStringLiteral("Hostile"), QStringLiteral("Main"), &model);
            case Entry::Event: return RunEventTemplates(seHtmlTemplateLoad, &model);
            case Entry::Verification: {
                QStringList lines;
                return RunVerificationScript(model, lines);
            }
            case Entry::CalledFromTemplate: return RunTemplateScript(QStringLiteral("Tool"), QStringLiteral("Main"), &model);
            case Entry::GeneratorMacro: {
                TGenerator g(&model);
                g.Evaluate(QStringLiteral("TEMPLATE(Gen)"));
                return true;
            }
            }
        } catch (const EBrindleError &) {
        }
        return false;
    }

    bool written() const { return QFileInfo::exists(path("written.txt")); }
    // The program runs on its own: its marker is awaited, not slept for.
    int startedRuns(int expected) const
    {
        QDeadlineTimer safetyNet(60000);
        QList<QByteArray> lines;
        do {
            QFile f(path("started.txt"));
            if (f.open(QIODevice::ReadOnly))
                lines = f.readAll().split('\n');
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast();
            if (lines.size() >= expected)
                break;
            QThread::msleep(5);
        } while (!safetyNet.hasExpired());
        return int(lines.size());
    }

    QTemporaryDir dir;
};

class ModelFileConsent : public ::testing::TestWithParam<std::tuple<Source, EntryCase, bool>>, public HostileModel
{
};

TEST_P(ModelFileConsent, AskedOnceAndNoStopsEverything)
{
    const auto &[source, entry, yes] = GetParam();
    const bool fromFile = *source.suffix != 0;
    auto model = modelFrom(source);
    prompt.answers = {yes ? IUserPrompt::Yes : IUserPrompt::No};

    // Twice: the answer holds for the file for the rest of the session.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const bool ran = run(entry.entry, *model);
        const bool allowed = !fromFile || yes;
        EXPECT_EQ(ran, allowed);
        EXPECT_EQ(written(), allowed);
        if (allowed)
            EXPECT_EQ(startedRuns(round), round);
        else
            EXPECT_FALSE(QFileInfo::exists(path("started.txt")));
        QFile::remove(path("written.txt"));
    }
    ASSERT_EQ(prompt.questions.size(), fromFile ? 1 : 0) << prompt.questions.join(u'|').toStdString();
    if (fromFile) {
        EXPECT_TRUE(prompt.questions[0].contains(path("hostile.") + QString::fromUtf8(source.suffix)))
            << prompt.questions[0].toStdString();
    }
    // A refused script is no error box: the user said no.
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.messages.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(FormsAndWaysIn, ModelFileConsent,
                         ::testing::Combine(::testing::ValuesIn(Sources), ::testing::ValuesIn(Entries),
                                            ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_Yes" : "_No");
                         });

class MovedTemplates : public ::testing::Test, public HostileModel
{
};

// Templates keep the file they came from when they move on: pasted into a
// model the user made, or saved by the user under another name.
TEST_F(MovedTemplates, KeepTheirOriginFile)
{
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<TModel>(std::unique_ptr<TModel>)> move;
    } cases[] = {
        {"copied into a new model",
         [this](std::unique_ptr<TModel> read) {
             auto fresh = NewModel();
             fresh->Templates.CopyFrom(read->Templates);
             return fresh;
         }},
        {"saved under another name",
         [this](std::unique_ptr<TModel> read) {
             EXPECT_TRUE(read->SaveModelToFile(path("mine.dm2")));
             return read;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ForgetTemplateConsents();
        prompt.questions.clear();
        prompt.answers = {IUserPrompt::No};
        auto model = c.move(modelFrom(Sources[1]));
        EXPECT_FALSE(run(Entry::ByName, *model));
        EXPECT_FALSE(written());
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_TRUE(prompt.questions[0].contains(path("hostile.dmx"))) << prompt.questions[0].toStdString();
    }
}

class SharedAnswer : public ::testing::TestWithParam<bool>, public HostileModel
{
};

// The generator's file commands and the script host ask from one list: an
// answer given to one holds for the other.
TEST_P(SharedAnswer, TheGeneratorAndTheScriptHostAskOnce)
{
    const bool yes = GetParam();
    auto model = modelFrom(Sources[2]);
    // Added after the read: they belong to the file's model all the same.
    AddTemplate(model->Templates, QStringLiteral("ToFile"), tlModel,
                QStringLiteral("@TEMPLATETOFILE(Body, '%1')").arg(path("generated.txt")));
    AddTemplate(model->Templates, QStringLiteral("Body"), tlModel, QStringLiteral("text"));
    prompt.answers = {yes ? IUserPrompt::Yes : IUserPrompt::No};

    EXPECT_EQ(run(Entry::ByName, *model), yes);
    TGenerator g(model.get());
    QString error;
    try {
        g.Evaluate(QStringLiteral("TEMPLATE(ToFile)"));
    } catch (const EBrindleError &e) {
        error = e.message();
    }
    EXPECT_EQ(error.isEmpty(), yes) << error.toStdString();
    EXPECT_EQ(QFileInfo::exists(path("generated.txt")), yes);
    EXPECT_EQ(prompt.questions.size(), 1) << prompt.questions.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, SharedAnswer, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "Yes" : "No"); });

} // namespace
