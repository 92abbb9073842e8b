// What the script-run dialogs offer and how one call into a template runs,
// apart from their widgets.
#include "template_fixture.h"

#include "scripting/ScriptDialogRun.h"

#include <gtest/gtest.h>

namespace {

// Checks the three steps behind a script dialog: ListScriptTemplates builds the entries,
// LanguageVariants and ChooseLanguageVariant pick a language for one of them, and
// TScriptDialogSession calls a procedure in the chosen template. The helpers fill the fixture's
// template lists and turn results into short strings that can be compared in one go. The session
// tests make several calls on one session, because its variables and log carry over from call to
// call while the engine does not.
class DialogRunTest : public TemplateFixture, public ::testing::Test
{
public:
    // The filter passed to the listing functions. Language 0, a disabled template or one without
    // MainScript is refused, which is what keeps Helper out of the entries below.
    static bool anyScript(const TTemplate &t) { return t.Language != 0 && t.Enabled && t.MainScript; }

    TTemplate *Main(TTemplateList &list, const QString &name, quint8 level, const QString &caption, const QString &code,
                    const QString &text = QStringLiteral("function Main() {}"))
    {
        TTemplate *t = Script(list, name, level, text, code);
        t->MainScript = true;
        t->Caption = caption;
        return t;
    }

    // Pairs the caption with the language of the template behind it, since the two may come from
    // different templates: "Report in English=csy" is an English caption on a Czech script.
    static QStringList captions(const std::vector<TScriptTemplateEntry> &entries)
    {
        QStringList out;
        for (const auto &e : entries)
            out << e.Caption + QLatin1Char('=') + e.Template->LanguageWin;
        return out;
    }
};

// Stands in for the dialog's language table. The code is matched without regard to case, and an
// empty result means an unknown language, which LanguageVariants leaves out.
QString dialogRunLanguageName(const QString &code)
{
    const QString c = code.toUpper();
    if (c == QLatin1String("---"))
        return QStringLiteral("Jazykově nezávislá");
    if (c == QLatin1String("CSY"))
        return QStringLiteral("čeština");
    if (c == QLatin1String("ENU"))
        return QStringLiteral("English");
    if (c == QLatin1String("DEU"))
        return QStringLiteral("Deutsch");
    return {};
}

} // namespace

TEST_F(DialogRunTest, OneEntryPerNameTheFirstFoundWithTheCaptionOfTheUsersLanguage)
{
    auto model = NewModel();
    host.defaultLanguage = QStringLiteral("ENU");
    Main(model->Templates, QStringLiteral("Report"), tlModel, QStringLiteral("Zpráva modelu"), QStringLiteral("csy"));
    Main(System(), QStringLiteral("REPORT"), tlSystem, QStringLiteral("Report in English"), QStringLiteral("enu"));
    Main(User(), QStringLiteral("Other"), tlUserGlobal, QStringLiteral("B jiný"), QStringLiteral("---"));
    Main(System(), QStringLiteral("Alpha"), tlSystem, QStringLiteral("A první"), QStringLiteral("deu"));
    Main(System(), QStringLiteral("alpha"), tlSystem, QStringLiteral("A česky"), QStringLiteral("CSY"));
    TTemplate *notMain = Script(System(), QStringLiteral("Helper"), tlSystem, QStringLiteral("function Main() {}"));
    notMain->Caption = QStringLiteral("helper");

    // Names are grouped without regard to case. Alpha (deu) is found before alpha (CSY), so the
    // entry runs the German script; neither is in the default ENU, so the caption falls back to
    // the Czech one. The entries come out in alphabetical order, not in the order they were added.
    const auto entries = ListScriptTemplates(model.get(), &DialogRunTest::anyScript, host.DefaultLanguage());
    EXPECT_EQ(captions(entries), (QStringList{QStringLiteral("A česky=deu"), QStringLiteral("B jiný=---"),
                                              QStringLiteral("Report in English=csy")}));
    // The model's own template is the one the entry runs.
    EXPECT_EQ(entries[2].Template->Level, tlModel);

    // Without a model only the shared sets are searched.
    const auto shared = ListScriptTemplates(nullptr, &DialogRunTest::anyScript, host.DefaultLanguage());
    // With the model's Report out of the search, the system's REPORT becomes the first found, so
    // the language changes from csy to enu while the caption stays.
    EXPECT_EQ(captions(shared), (QStringList{QStringLiteral("A česky=deu"), QStringLiteral("B jiný=---"),
                                             QStringLiteral("Report in English=enu")}));
    EXPECT_TRUE(ListScriptTemplates(nullptr, [](const TTemplate &) { return false; }, QString()).empty());
}

TEST_F(DialogRunTest, LanguageVariantsAndWhichIsChosen)
{
    Main(System(), QStringLiteral("Rep"), tlSystem, QStringLiteral("cz"), QStringLiteral("CSY"));
    Main(System(), QStringLiteral("Rep"), tlSystem, QStringLiteral("en"), QStringLiteral("ENU"));
    Main(System(), QStringLiteral("Rep"), tlSystem, QStringLiteral("en again"), QStringLiteral("enu"));
    Main(System(), QStringLiteral("Rep"), tlSystem, QStringLiteral("klingon"), QStringLiteral("TLH"));
    Main(System(), QStringLiteral("REP"), tlSystem, QStringLiteral("other case"), QStringLiteral("DEU"));
    Main(System(), QStringLiteral("Rep"), tlSystem, QStringLiteral("neutral"), QStringLiteral("---"));

    // Unlike the entry list, this matches the name exactly, so REP is left out although DEU has a
    // display name. The second English template loses to the first because enu and ENU are one
    // language, and TLH is dropped because the name function returns nothing for it.
    const auto variants = LanguageVariants(nullptr, QStringLiteral("Rep"), &DialogRunTest::anyScript, dialogRunLanguageName);
    QStringList shown;
    for (const auto &v : variants)
        shown << v.Name + QLatin1Char('=') + v.Template->Caption;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("čeština=cz"), QStringLiteral("English=en"),
                                  QStringLiteral("Jazykově nezávislá=neutral")}));

    // The default language wins if it has a variant, then Czech, and only then the previous
    // choice: with DEU as default and enu chosen before, the result is still cz.
    const struct
    {
        const char *defaultLanguage;
        const char *previous;
        const char *chosen;
    } cases[] = {
        {"ENU", "", "en"},  {"enu", "", "en"},     {"DEU", "", "cz"},  {"", "", "cz"},
        {"csy", "---", "cz"}, {"DEU", "enu", "cz"},
    };
    for (const auto &c : cases) {
        const int i = ChooseLanguageVariant(variants, QString::fromLatin1(c.defaultLanguage), QString::fromLatin1(c.previous));
        // The index is -1 when there are no variants, so it has to be checked before it is used.
        ASSERT_GE(i, 0);
        EXPECT_EQ(variants[size_t(i)].Template->Caption, QString::fromLatin1(c.chosen)) << c.defaultLanguage << "/" << c.previous;
    }
    // Without a Czech variant the earlier choice holds, else the first.
    const std::vector<TLanguageVariant> noCzech{variants[1], variants[2]};
    // The list now holds English at 0 and the neutral variant at 1, so the earlier choice "---"
    // gives 1.
    EXPECT_EQ(ChooseLanguageVariant(noCzech, QStringLiteral("DEU"), QStringLiteral("---")), 1);
    EXPECT_EQ(ChooseLanguageVariant(noCzech, QStringLiteral("DEU"), QString()), 0);
    EXPECT_EQ(ChooseLanguageVariant({}, QStringLiteral("csy"), QString()), -1);
}

TEST_F(DialogRunTest, ACallDefinesVariablesRunsMainAndReportsEveryFailure)
{
    auto model = NewModel();
    TTemplate *t = Main(System(), QStringLiteral("Vars"), tlSystem, QStringLiteral("Vars"), QStringLiteral("csy"),
                        QStringLiteral("function DefineVariables() { Variables.DefineVariable('Who', 'Kdo', 0);"
                                       " Log.Writeln('defining'); }\n"
                                       "function Main() { Log.Writeln('hello ' + Variables.Who + ' ' + Translator.CurrentLng"
                                       " + ' ' + typeof Model + ' ' + typeof Storage); }\n"
                                       "function Broken() { Log.Writeln('before'); nope(); }\n"
                                       "function Automation() { Variables.Missing('x'); }"));
    TScriptDialogSession session;
    QStringList log, messages;
    session.OnMessage = [&messages](const QString &text) { messages << text; };
    // The variable defined by this call stays in the session for later calls, while the engine is
    // gone as soon as the call returns.
    EXPECT_EQ(session.Call(*t, model.get(), true, QStringLiteral("DefineVariables")), TScriptDialogSession::Outcome::Ran);
    ASSERT_EQ(session.Variables.List.Count(), 1);
    EXPECT_EQ(session.Engine(), nullptr);

    // Attached only after the first call, so the line "defining" is not in the expected log.
    session.Log.OnWriteln = [&log](TConsole *, const QString &text) { log << text; };
    // Plays the user filling in the dialog. The later calls pass false and do not define the
    // variables again, so Main reads Eva.
    session.Variables.List.Item(0)->Value = TVariant(QStringLiteral("Eva"));
    EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("Main")), TScriptDialogSession::Outcome::Ran);
    // The third word is the template's own language, csy; the last two show that Model and Storage
    // exist as objects in the script.
    EXPECT_EQ(log, QStringList{QStringLiteral("hello Eva csy object object")});

    // Three ways to fail: an unknown function half way through, an unknown member of a host
    // object, and a procedure the template does not have. Each gives Failed and one message
    // instead of an exception.
    EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("Broken")), TScriptDialogSession::Outcome::Failed);
    EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("Automation")), TScriptDialogSession::Outcome::Failed);
    EXPECT_EQ(session.Call(*t, model.get(), false, QStringLiteral("NoSuchProcedure")), TScriptDialogSession::Outcome::Failed);
    // Exactly three also proves that the two successful calls reported nothing. It must hold
    // before the messages are indexed.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("nope"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Missing"), Qt::CaseInsensitive)) << messages[1].toStdString();
    EXPECT_TRUE(messages[2].contains(QStringLiteral("NoSuchProcedure"))) << messages[2].toStdString();
    // The run after the failures works with a fresh engine.
    log.clear();
    // Without a model the name Model is not defined at all; typeof yields "undefined" for such a
    // name instead of throwing. The value Eva has survived the failed calls.
    EXPECT_EQ(session.Call(*t, nullptr, false, QStringLiteral("Main")), TScriptDialogSession::Outcome::Ran);
    EXPECT_EQ(log, QStringList{QStringLiteral("hello Eva csy undefined object")});
}

TEST_F(DialogRunTest, AModelFilesTemplateRunsNothingUntilTheUserAgrees)
{
    auto model = NewModel();
    TTemplate *t = Main(model->Templates, QStringLiteral("FromFile"), tlModel, QStringLiteral("z modelu"), QStringLiteral("---"),
                        QStringLiteral("function DefineVariables() { Variables.DefineVariable('X', 'X', 0); }"));
    // A path in Origin marks the template as coming from a file, which is what makes the session
    // ask, without saving and loading a model.
    t->Origin = QStringLiteral("/models/untrusted.dm2");
    TScriptDialogSession session;
    QStringList messages;
    session.OnMessage = [&messages](const QString &text) { messages << text; };

    prompt.answers = {IUserPrompt::No};
    // Declined is an outcome apart from Failed, but it also sends one message. The variable count
    // of 0 shows that no script code ran.
    EXPECT_EQ(session.Call(*t, model.get(), true, QStringLiteral("DefineVariables")), TScriptDialogSession::Outcome::Declined);
    EXPECT_EQ(session.Variables.List.Count(), 0);
    EXPECT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(messages.size(), 1);

    // Drops the remembered No, so that the same template and session are asked again and the Yes
    // takes effect.
    ForgetTemplateConsents();
    prompt.answers = {IUserPrompt::Yes};
    EXPECT_EQ(session.Call(*t, model.get(), true, QStringLiteral("DefineVariables")), TScriptDialogSession::Outcome::Ran);
    EXPECT_EQ(session.Variables.List.Count(), 1);
}
