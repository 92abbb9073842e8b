// The template editor's script tools: the syntax check runs nothing, a run
// gets every script object in the editor's order, errors reach the log
// and the error handler with line and column counted from 1, and a
// template from outside runs nothing before the user agreed.
#include "template_fixture.h"

#include "generation/template_import.h"
#include "model/codepage.h"
#include "scripting/ReportHtml.h"
#include "scripting/ReportRtf.h"
#include "scripting/ScriptEngine2.h"
#include "scripting/ScriptSite.h"
#include "scripting/StandardObjects.h"
#include "scripting/TemplateEditorRun.h"
#include "scripting/TemplateRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Joins a model, the template editor's tools and a temporary directory, and collects in Shown each
// text the tools pass to ShowError. Most tests store a script template in a set, run one of its
// procedures through the tools, and then check the returned state, Shown and the log. Whether code
// ran at all is read from a marker file that the script itself would write. The consent tests
// queue answers in the prompt first and count the questions afterwards. Two tests need no template
// run: one drives the log alone, the other only registers objects with an engine.
class EditorRunFixture : public TemplateFixture
{
public:
    // The handler keeps a pointer to this fixture, so the fixture must stay where it is for as
    // long as Tools can report an error.
    EditorRunFixture()
    {
        Model = NewModel();
        Tools.ShowError = [this](const QString &text) { Shown << text; };
    }

    // The path lies in the fixture's own temporary directory, so the file can't be there before
    // the test's script has written it.
    QString Marker() const { return Dir.filePath(QStringLiteral("marker.txt")); }
    // A script that leaves a marker file when its global code or Main runs.
    QString WritesMarker(const QString &where) const
    {
        const QString write = QStringLiteral("TextStream.Writeln('x'); TextStream.SaveToFile('%1');").arg(Marker());
        // The "global" form still gets an empty Main, so that a run asking for Main wouldn't fail
        // just for want of it. Any other word puts the write inside Main.
        return where == u"global" ? write + QStringLiteral("\nfunction Main() {}")
                                  : QStringLiteral("function Main() { %1 }").arg(write);
    }

    // Members are destroyed in reverse order, so Tools goes before the model its runs were given.
    std::unique_ptr<TModel> Model;
    TTemplateEditorTools Tools;
    QStringList Shown;
    QTemporaryDir Dir;
};

TEST(TemplateEditorRun, TheCheckCompilesTheEditorsTextAndRunsNone)
{
    EditorRunFixture f;
    // The text is valid and its write stands in global code, which would run as soon as the script
    // was evaluated, even with no procedure called. A missing marker therefore proves that it was
    // only compiled.
    const TTemplateEditorTools::TCheck clean = f.Tools.CheckScript(1, f.WritesMarker(QStringLiteral("global")));
    EXPECT_TRUE(clean.Checked);
    EXPECT_TRUE(clean.Ok);
    EXPECT_FALSE(QFileInfo::exists(f.Marker()));

    // The bracket left open is on the third line of the text, which must be reported as 3, not as
    // the zero-based 2.
    const TTemplateEditorTools::TCheck broken =
        f.Tools.CheckScript(1, QStringLiteral("function Main() {\n  var a = 1;\n  var b = (2;\n}"));
    EXPECT_TRUE(broken.Checked);
    EXPECT_FALSE(broken.Ok);
    EXPECT_EQ(broken.Line, 3);
    EXPECT_TRUE(broken.Text.contains(QStringLiteral("Line 3"))) << broken.Text.toStdString();

    // The template language and a language without an engine check nothing.
    EXPECT_FALSE(f.Tools.CheckScript(0, QStringLiteral("((")).Checked);
    // The text is broken on purpose: had an engine looked at it, Checked would be true and only Ok
    // false.
    EXPECT_FALSE(f.Tools.CheckScript(2, QStringLiteral("((")).Checked);
}

TEST(TemplateEditorRun, AScriptErrorReachesTheHandlerAndTheLogCountedFromOne)
{
    EditorRunFixture f;
    // The name "nothing" is declared nowhere, so the script compiles and fails only when Main
    // reaches its third line.
    TTemplate *t = TemplateFixture::Script(f.User(), QStringLiteral("Err"), tlUserGlobal,
                                           QStringLiteral("function Main() {\n  var a = 1;\n  var b = nothing.x;\n}"));
    // The script's error comes back as the result Failed and doesn't leave the call as an
    // exception.
    EXPECT_EQ(f.Tools.RunTemplateProcedure(*t, QStringLiteral("Main"), false, f.Model.get()),
              TTemplateEditorTools::TRun::Failed);
    // Stops the test unless there is exactly one text, as the lines below read index 0; it also
    // proves that the error isn't shown twice.
    ASSERT_EQ(f.Shown.size(), 1);
    EXPECT_TRUE(f.Shown[0].startsWith(QStringLiteral("Source: "))) << f.Shown[0].toStdString();
    EXPECT_TRUE(f.Shown[0].contains(QStringLiteral("\r\nLine: 3\r\n"))) << f.Shown[0].toStdString();
    EXPECT_TRUE(f.Shown[0].endsWith(QStringLiteral("\r\n")));
    // The log holds the whole message as a single entry, line breaks included, so it can be
    // compared with the shown text as it is.
    EXPECT_TRUE(f.Tools.LogText.Lines.contains(f.Shown[0]));
    // Line and column go in counted from 0 and are raised by one in the text: 2 and 4 become 3 and
    // 5.
    EXPECT_EQ(TTemplateEditorTools::ErrorText(QStringLiteral("s"), QStringLiteral("d"), 2, 4),
              QStringLiteral("Source: s\r\nDescription: d\r\nLine: 3\r\nColumn: 5\r\n"));

    // No "Main" at all: the error leaving the run is shown and logged too.
    f.Shown.clear();
    TTemplate *none = TemplateFixture::Script(f.User(), QStringLiteral("None"), tlUserGlobal,
                                              QStringLiteral("function Other() {}"));
    EXPECT_EQ(f.Tools.RunTemplateProcedure(*none, QStringLiteral("Main"), false, f.Model.get()),
              TTemplateEditorTools::TRun::Failed);
    ASSERT_EQ(f.Shown.size(), 1);
    EXPECT_TRUE(f.Shown[0].contains(QStringLiteral("Main"))) << f.Shown[0].toStdString();
    EXPECT_TRUE(f.Tools.LogText.Lines.contains(f.Shown[0]));
}

TEST(TemplateEditorRun, TheLogWritesAsAMemo)
{
    // Write extends the last line, or starts one if the log is empty. Writeln puts its text on a
    // new line and doesn't close it, so the "!" written after "z" still joins that line.
    TTemplateEditorLog log;
    log.Write(QStringLiteral("x"));
    EXPECT_EQ(log.Lines, QStringList{QStringLiteral("x")});
    log.Write(QStringLiteral("y"));
    EXPECT_EQ(log.Lines, QStringList{QStringLiteral("xy")});
    log.Writeln(QStringLiteral("z"));
    EXPECT_EQ(log.Lines, (QStringList{QStringLiteral("xy"), QStringLiteral("z")}));
    log.Write(QStringLiteral("!"));
    EXPECT_EQ(log.Lines, (QStringList{QStringLiteral("xy"), QStringLiteral("z!")}));
    // After Clear, Writeln must start at the first line without leaving an empty one above it.
    log.Clear();
    log.Writeln(QStringLiteral("a"));
    EXPECT_EQ(log.Lines, QStringList{QStringLiteral("a")});
}

TEST(TemplateEditorRun, VariablesOfDefineVariablesReachMainAndASecondRunWaits)
{
    EditorRunFixture f;
    TTemplate *t = TemplateFixture::Script(
        f.User(), QStringLiteral("Vars"), tlUserGlobal,
        QStringLiteral("function DefineVariables() { Variables.DefineVariable('Who', 'Kdo', 0); }\n"
                       "function Main() { Log.Write('hello '); Log.Write(Variables.Who); Log.Writeln('!'); }"));
    t->MainScript = true;
    // The first run only fills the variable list, which stays in Tools afterwards; Main is run
    // separately and reads from it.
    EXPECT_EQ(f.Tools.RunTemplateProcedure(*t, QStringLiteral("DefineVariables"), true, f.Model.get()),
              TTemplateEditorTools::TRun::Ran);
    ASSERT_EQ(f.Tools.Variables.List.Count(), 1);
    // Sets the value between the two runs, as a user would in the panel. That Main prints "world"
    // shows the later run keeps the list and its values.
    f.Tools.Variables.List.Item(0)->Value = TVariant(QStringLiteral("world"));
    int readBack = 0;
    // Set only after the first run, so the counter covers Main alone. It must end at 1: the
    // refused run inside must not read the panel again.
    f.Tools.ReadPanelValues = [&readBack] { ++readBack; };
    // While the run writes to the log, another run is refused.
    TTemplateEditorTools::TRun nested = TTemplateEditorTools::TRun::Ran;
    // Called in the middle of the run, at a write to the log. The test on "nested" stops further
    // tries once one was refused; without it each later write would try again and add another
    // message to Shown.
    f.Tools.OnLogChanged = [&] {
        if (nested == TTemplateEditorTools::TRun::Ran)
            nested = f.Tools.RunTemplateProcedure(*t, QStringLiteral("Main"), false, f.Model.get());
    };
    EXPECT_EQ(f.Tools.RunTemplateProcedure(*t, QStringLiteral("Main"), false, f.Model.get()),
              TTemplateEditorTools::TRun::Ran)
        << f.Shown.join(u'\n').toStdString();
    EXPECT_EQ(nested, TTemplateEditorTools::TRun::Busy);
    // The refusal is shown but not logged, as the log below holds only what the script wrote.
    EXPECT_EQ(f.Shown, QStringList{QStringLiteral("Script běží")});
    EXPECT_EQ(readBack, 1);
    // Writeln adds its text as a line of its own, after what Write wrote.
    EXPECT_EQ(f.Tools.LogText.Lines, (QStringList{QStringLiteral("hello world"), QStringLiteral("!")}));
    // The busy state must end with the run, or each later run would be refused.
    EXPECT_FALSE(f.Tools.Running());
}

TEST(TemplateEditorRun, EveryNamedObjectInTheEditorsOrder)
{
    EditorRunFixture f;
    TTemplate t(f.Model.get());
    // The engine is declared after the objects it will refer to, so it is destroyed before them.
    TStandardScriptObjects objects;
    TBRAO_Rtf rtf;
    TBRAO_HTML html;
    TTextStream stands[6];
    TScriptEngine2 engine(QStringLiteral("JScript"), &t);
    // Without an engine there is nothing to register with, so the test stops here.
    ASSERT_TRUE(engine.Created());
    TStandardScriptObjects::TEditorRunItems items;
    items.Template = &t;
    items.Variables = &stands[0];
    items.Model = f.Model.get();
    items.Log = &stands[1];
    items.Rtf = &rtf;
    items.Html = &html;
    items.Translator = &stands[2];
    items.ExportImage = &stands[3];
    items.Verify = &stands[4];
    items.ObjectLists = &stands[5];
    // One object fills two slots and still appears under two names, which shows that the name
    // comes from the slot and not from the object.
    items.Import = &stands[5];
    // Eleven objects are handed in but seventeen names come out. The other six, such as
    // "Scripting", "SysUtils" and "System", are added by the registration itself.
    objects.RegisterEditorRun(engine, f.host, items);
    QStringList names;
    const TInterfacesList &list = *engine.NamedItems();
    // The star marks an item whose members scripts may call without its name; only SysUtils has
    // it.
    for (int i = 0; i < list.Count(); ++i)
        names << list.Item(i).Name + (list.Item(i).Global ? QStringLiteral("*") : QString());
    // "Schema" of reverse engineering comes after "InterfaceList" in a
    // program that has it; this test program has no such library.
    EXPECT_EQ(names, (QStringList{"Template", "Variables", "Model", "Log", "Rtf", "Scripting", "SysUtils*",
                                  "TextStream", "InterfaceList", "HTML", "Translator", "MenuManager", "System",
                                  "ExportImage", "Verify", "ObjectLists", "Import"}));
}

TEST(TemplateEditorRun, AModelFilesTemplateRunsNothingUntilTheUserAgreed)
{
    EditorRunFixture f;
    // An Origin makes the model count as read from a file, and that is what calls for the user's
    // consent.
    f.Model->Origin = f.Dir.filePath(QStringLiteral("foreign.dmx"));
    TTemplate *t = TemplateFixture::Script(f.Model->Templates, QStringLiteral("Foreign"), tlModel,
                                           f.WritesMarker(QStringLiteral("global")));
    t->MainScript = true;
    // One answer is queued for two runs: the first uses it up, and the second must be declined
    // from memory without asking.
    f.prompt.answers.push_back(IUserPrompt::No);
    // The script has no DefineVariables, yet the result is Declined and not Failed, so consent is
    // settled before the procedure is looked for.
    EXPECT_EQ(f.Tools.RunTemplateProcedure(*t, QStringLiteral("DefineVariables"), true, f.Model.get()),
              TTemplateEditorTools::TRun::Declined);
    EXPECT_EQ(f.Tools.RunTemplateProcedure(*t, QStringLiteral("Main"), false, f.Model.get()),
              TTemplateEditorTools::TRun::Declined);
    EXPECT_EQ(f.prompt.questions.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(f.Marker()));
}

// A package brings a start script along: it writes nothing at the import,
// nothing at a start the user declines, and runs once the user agreed,
// asked once per package and session.
TEST(TemplateEditorRun, AnImportedStartScriptWaitsForTheUsersConsent)
{
    EditorRunFixture f;
    const QString file = f.Dir.filePath(QStringLiteral("package.te2"));
    {
        // The inner block closes the file at its end, so that everything is on disk before the
        // import reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The script becomes the text of an XML element, so characters such as "&" or "<" in it or
        // in the path must be escaped to keep the package well formed.
        const QString body = f.WritesMarker(QStringLiteral("main")).toHtmlEscaped();
        // The bytes have to match the encoding named in the XML header, or the "í" in the package
        // name would be read wrongly. The single argument replaces both "%1" marks, so the two
        // templates carry the same script.
        out.write(EncodeCp1250(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<EXPORT>"
                           "<PACKAGE><GUID>{99999999-1111-2222-3333-444455556666}</GUID><ISPACKAGE>1</ISPACKAGE>"
                           "<NAME>Cizí</NAME></PACKAGE><USERTEMPLATES><SERVERS><SYSTEM><TEMPLATES>"
                           "<TEMPLATE><NAME>Start</NAME><VALUE>%1</VALUE><LANGUAGE>1</LANGUAGE><MAINSCRIPT>1</MAINSCRIPT>"
                           "<EVENTSCRIPTTYPE>1</EVENTSCRIPTTYPE><LEVEL>1</LEVEL></TEMPLATE>"
                           "<TEMPLATE><NAME>Second</NAME><VALUE>%1</VALUE><LANGUAGE>1</LANGUAGE><MAINSCRIPT>1</MAINSCRIPT>"
                           "<EVENTSCRIPTTYPE>1</EVENTSCRIPTTYPE><LEVEL>1</LEVEL></TEMPLATE>"
                           "</TEMPLATES></SYSTEM></SERVERS></USERTEMPLATES></EXPORT>\r\n")
                .arg(body)));
    }
    TTemplateImportContext context;
    // The context holds plain pointers, so the model and both sets must live until the import has
    // run.
    context.Model = f.Model.get();
    context.SystemSets = &f.Definitions;
    context.UserSets = &f.Overrides;
    context.StartEventEnabled = true;
    TTemplateImport import(context);
    import.Load(file);
    // Nothing below means anything unless the package was really taken in, so a failed import ends
    // the test.
    ASSERT_TRUE(import.Run().Imported);
    EXPECT_FALSE(QFileInfo::exists(f.Marker()));
    EXPECT_TRUE(f.prompt.questions.isEmpty());

    // The start of the program: the user says No, once for the package.
    f.prompt.answers.push_back(IUserPrompt::No);
    // No model is passed, as the imported templates are in the user's sets. A declined template
    // makes the result false.
    EXPECT_FALSE(RunEventTemplates(seAppStart, nullptr));
    EXPECT_FALSE(QFileInfo::exists(f.Marker()));
    // Two templates are bound to the start but only one question was asked: the second one took
    // the answer given for its package.
    ASSERT_EQ(f.prompt.questions.size(), 1);
    EXPECT_TRUE(f.prompt.questions[0].contains(QStringLiteral("Cizí"))) << f.prompt.questions[0].toStdString();

    // Another session: Yes, asked once for both of its templates.
    ForgetTemplateConsents();
    // Emptied so that the count at the end covers this session only.
    f.prompt.questions.clear();
    f.prompt.answers.push_back(IUserPrompt::Yes);
    EXPECT_TRUE(RunEventTemplates(seAppStart, nullptr));
    // Shows that the No before held the script back, and not some fault in the script or the
    // import: the same template now writes its file.
    EXPECT_TRUE(QFileInfo::exists(f.Marker()));
    EXPECT_EQ(f.prompt.questions.size(), 1);
}

} // namespace
