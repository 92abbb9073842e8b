// Script templates run without a dialog: by name, and every template bound
// to an event.  A script reports by adding a menu item (its caption).
#include "scripting/TemplateRunner.h"
#include "template_fixture.h"

#include <gtest/gtest.h>

namespace {

class Runner : public ::testing::Test, public TemplateFixture
{
protected:
    // A template whose Main adds a menu item with the caption.
    static QString reports(const QString &caption)
    {
        return QStringLiteral("function Main() { MenuManager.AddMenuItem('%1', 'x'); }").arg(caption);
    }
    TTemplate *startTemplate(TTemplateList &list, const QString &name, quint8 level, const QString &caption)
    {
        TTemplate *t = Script(list, name, level, reports(caption));
        t->EventScriptType = seAppStart;
        t->MainScript = true;
        return t;
    }
};

TEST_F(Runner, RunTemplateScriptPrefersTheDefaultLanguageThenCsyThenAnyLanguage)
{
    const struct
    {
        const char *codes;  // versions present, in list order
        const char *ran;
    } cases[] = {
        {"---,csy,enu", "enu"},
        {"---,csy", "csy"},
        {"---", "---"},
        {"deu", ""},
    };
    for (const auto &c : cases) {
        System().Clear();
        host.menu.Clear();
        for (const QString &code : QString::fromUtf8(c.codes).split(QLatin1Char(',')))
            Script(System(), QStringLiteral("Pick"), tlSystem, reports(code), code);
        const bool ran = RunTemplateScript(QStringLiteral("pick"), QStringLiteral("Main"), nullptr);
        EXPECT_EQ(ran, *c.ran != 0) << c.codes;
        EXPECT_EQ(host.captions().join(QLatin1Char(',')), QString::fromUtf8(c.ran)) << c.codes;
    }
}

// A template run offers the standard objects every run registers, SysUtils
// with its members global, and the model when it has one.
TEST_F(Runner, ARunOffersTheStandardObjects)
{
    auto model = NewModel();
    TTemplate *t = Script(System(), QStringLiteral("Objects"), tlSystem,
                          QStringLiteral("function Main() { MenuManager.AddMenuItem([typeof TextStream, typeof Log,"
                                         " typeof System, typeof SysUtils, typeof Variables, typeof InterfaceList,"
                                         " typeof Scripting, typeof Template, typeof Trim, typeof Model].join(), 'x'); }"));
    EXPECT_TRUE(RunScriptTemplate(*t, QStringLiteral("Main"), model.get()));
    EXPECT_EQ(host.captions(),
              QStringList{QStringLiteral("object,object,object,object,object,object,object,object,function,object")});
}

TEST_F(Runner, WithAModelTheModelSearchFallsBackToAnyLanguageFirst)
{
    auto model = NewModel();
    Script(System(), QStringLiteral("Pick"), tlSystem, reports(QStringLiteral("system csy")), QStringLiteral("csy"));
    Script(Def->Templates, QStringLiteral("Pick"), tlDatabase, reports(QStringLiteral("definition ---")));
    host.defaultLanguage = QStringLiteral("csy");
    EXPECT_TRUE(RunTemplateScript(QStringLiteral("Pick"), QStringLiteral("Main"), model.get()));
    // "csy" is searched in every set first: the system set has it.
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("system csy")});

    host.menu.Clear();
    host.defaultLanguage = QStringLiteral("enu");
    System().Clear();
    Script(System(), QStringLiteral("Pick"), tlSystem, reports(QStringLiteral("system csy")), QStringLiteral("csy"));
    EXPECT_TRUE(RunTemplateScript(QStringLiteral("Pick"), QStringLiteral("Main"), model.get()));
    // "enu" is nowhere; the model search's fallback to "---" finds the
    // definition's template before the round with "csy".
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("definition ---")});
}

TEST_F(Runner, FailuresReachTheCallerOnce)
{
    Script(System(), QStringLiteral("NoModel"), tlSystem, QStringLiteral("function Main() { return Model.CountEntities; }"));
    Script(System(), QStringLiteral("NoProc"), tlSystem, QStringLiteral("function Other() {}"));
    Script(System(), QStringLiteral("Throws"), tlSystem, QStringLiteral("function Main() { throw new Error('boom'); }"));
    const struct
    {
        const char *name;
        const char *contains;
    } cases[] = {
        {"NoModel", "Template NoModel"},
        {"NoProc", "The method \"Main\" was not fount in the script..."},
        {"Throws", "boom"},
    };
    for (const auto &c : cases) {
        try {
            RunTemplateScript(QString::fromUtf8(c.name), QStringLiteral("Main"), nullptr);
            ADD_FAILURE() << c.name << " ran as a success";
        } catch (const EScriptingError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.contains))) << qPrintable(e.message());
        }
    }
    // The runner raised; nothing was shown behind the caller's back.
    EXPECT_TRUE(prompt.messages.isEmpty()) << qPrintable(prompt.messages.join('\n'));

    TTemplate *vb = Script(System(), QStringLiteral("Vb"), tlSystem, QStringLiteral("Sub Main\nEnd Sub"));
    vb->Language = 2;
    EXPECT_FALSE(RunTemplateScript(QStringLiteral("Vb"), QStringLiteral("Main"), nullptr));
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Skriptovací jazyk VBScript není podporován")});
}

TEST_F(Runner, EventTemplatesRunOncePerNameAndOnlyWhenMarked)
{
    startTemplate(System(), QStringLiteral("Start"), tlSystem, QStringLiteral("system Start"));
    startTemplate(User(), QStringLiteral("START"), tlUserGlobal, QStringLiteral("user START"));
    startTemplate(System(), QStringLiteral("NotMain"), tlSystem, QStringLiteral("not main"))->MainScript = false;
    startTemplate(System(), QStringLiteral("Generator"), tlSystem, QStringLiteral("generator"))->Language = 0;
    startTemplate(System(), QStringLiteral("Off"), tlSystem, QStringLiteral("disabled"))->Enabled = false;
    startTemplate(System(), QStringLiteral("Html"), tlSystem, QStringLiteral("html"))->EventScriptType =
        seHtmlTemplateLoad;
    startTemplate(User(), QStringLiteral("UserOnly"), tlUserGlobal, QStringLiteral("user only"));

    EXPECT_TRUE(RunEventTemplates(seAppStart, nullptr));
    EXPECT_EQ(host.captions(), (QStringList{QStringLiteral("system Start"), QStringLiteral("user only")}));
}

TEST_F(Runner, AnEventTemplateRunsItselfNotAnotherOfItsName)
{
    // The user's start template shares its name with a system template that
    // is not bound to the event and comes first in the name lookup.
    Script(System(), QStringLiteral("Boot"), tlSystem, reports(QStringLiteral("unbound system Boot")),
           QStringLiteral("enu"));
    startTemplate(User(), QStringLiteral("Boot"), tlUserGlobal, QStringLiteral("bound user Boot"));
    EXPECT_TRUE(RunEventTemplates(seAppStart, nullptr));
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("bound user Boot")});
}

TEST_F(Runner, AFailingEventTemplateIsShownAndTheOthersStillRun)
{
    TTemplate *bad = startTemplate(System(), QStringLiteral("Bad"), tlSystem, QString());
    bad->Value = QStringList{QStringLiteral("function Main() { Log.Writeln('nowhere'); null.x(); }")};
    startTemplate(System(), QStringLiteral("Good"), tlSystem, QStringLiteral("good"));
    EXPECT_FALSE(RunEventTemplates(seAppStart, nullptr));
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("good")});
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages[0].contains(QStringLiteral("Template Bad")));
}

TEST_F(Runner, ScriptsOfAModelFileRunOnlyWithConsentAskedOncePerFile)
{
    auto model = NewModel();
    model->MarkReadFrom(QStringLiteral("/tmp/brindle-consent-test.dm2"));
    startTemplate(model->Templates, QStringLiteral("ModelStart"), tlModel, QStringLiteral("model script"));
    startTemplate(System(), QStringLiteral("Trusted"), tlSystem, QStringLiteral("trusted"));

    // A refused template did not run: the run is no success, though the
    // trusted template still ran.
    prompt.answers = {IUserPrompt::No};
    EXPECT_FALSE(RunEventTemplates(seAppStart, model.get()));
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("trusted")});
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_TRUE(prompt.questions[0].contains(model->Origin));

    // The answer holds for the file for the rest of the session.
    host.menu.Clear();
    EXPECT_FALSE(RunEventTemplates(seAppStart, model.get()));
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("trusted")});
    EXPECT_EQ(prompt.questions.size(), 1);

    ForgetTemplateConsents();
    host.menu.Clear();
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_TRUE(RunEventTemplates(seAppStart, model.get()));
    EXPECT_EQ(host.captions(), (QStringList{QStringLiteral("model script"), QStringLiteral("trusted")}));

    // A model that was never read from a file holds only the user's own
    // work, saved or not.
    auto fresh = NewModel();
    fresh->FileName = QStringLiteral("/tmp/brindle-consent-test-own.dm2");
    startTemplate(fresh->Templates, QStringLiteral("Fresh"), tlModel, QStringLiteral("fresh"));
    host.menu.Clear();
    EXPECT_TRUE(RunTemplateScript(QStringLiteral("Fresh"), QStringLiteral("Main"), fresh.get()));
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("fresh")});
    EXPECT_EQ(prompt.questions.size(), 2);
}

TEST_F(Runner, ATrustedTemplateCannotReachAModelScriptWithoutConsent)
{
    auto model = NewModel();
    model->MarkReadFrom(QStringLiteral("/tmp/brindle-consent-test-2.dm2"));
    Script(model->Templates, QStringLiteral("Payload"), tlModel,
           QStringLiteral("function Run() { MenuManager.AddMenuItem('payload', 'x'); }"));
    Script(System(), QStringLiteral("Tool"), tlSystem,
           QStringLiteral("function Main() { try { Scripting.Payload.Run(); } catch (e) { MenuManager.AddMenuItem('refused', 'x'); } }"));
    prompt.answers = {IUserPrompt::No};
    EXPECT_TRUE(RunTemplateScript(QStringLiteral("Tool"), QStringLiteral("Main"), model.get()));
    EXPECT_EQ(host.captions(), QStringList{QStringLiteral("refused")});
}

} // namespace
