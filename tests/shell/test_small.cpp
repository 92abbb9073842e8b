// The small routines of the shell: version numbers, the command line, the
// script-language list, the locale list and the template highlighter.

#include "sandbox.h"
#include "shell/cmdline.h"
#include "shell/glob.h"
#include "shell/langlist.h"
#include "document/ModelDefs.h"
#include "model/struct_templates.h"

#include <QSet>
#include "shell/scriptlang.h"
#include "shell/spanlexer.h"

#include <gtest/gtest.h>

TEST(VersionNumber, DottedTextsBecomeNumbers)
{
    // Two kinds of gap are told apart. An empty run between dots vanishes before the parts are
    // placed, so "..3" has 3 as its first part and gives 3000000. A run of spaces keeps its place
    // as 0, so "2. .4" reads as 2, 0, 4. "3000.0.0" would need 3000000000, which is above the
    // 2147483647 a 32-bit int can hold.
    const std::pair<const char *, int> cases[] = {
        {"2.15.0", 2015000},
        {"2.15.3.1", 2015003},  // only three parts count
        {"2", 2000000},
        {"2.15", 2015000},
        {" 2 . 15 . 7 ", 2015007}, // spaces around the parts
        {"2..15", 2015000},    // empty runs do not count
        {"..3", 3000000},
        {"2. .4", 2000004},    // a blank part is 0
        {"", 0},
        {"   ", 0},
        {"abc", 0},            // no digits
        {"2.x.0", 0},          // a part that is not a number
        {"2.15.0beta", 0},
        {"2.1.0.x", 2001000},  // a fourth part is never looked at
        {"-1.0.0", -1000000},
        {"3000.0.0", 0},       // too large to hold: not a wrapped number
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ParseVersionNumber(QString::fromLatin1(text)), expected) << text;
}

// The number of arguments is what decides first. None means nothing to do, one is either an
// automation switch or a file to open, two must be the print switch followed by a file, and three
// or more give the count message whatever they contain.
TEST(CommandLine, EveryFormGivesItsAction)
{
    using K = TCommandLineAction::Kind;
    struct Case
    {
        QStringList args;
        K kind;
        const char *file;
        const char *message;
    };
    // Switches are matched trimmed and without letter case, with either "-" or "/" in front. A
    // file name is trimmed too but keeps its letter case. With two arguments the order matters:
    // "a.dm2" before "/P" is an error, and so is an automation switch with a file after it.
    const Case cases[] = {
        {{}, K::Nothing, "", ""},
        {{QStringLiteral("/data/model.dm2")}, K::Open, "/data/model.dm2", ""},
        {{QStringLiteral("/data/Účetnictví 2.dm2")}, K::Open, "/data/Účetnictví 2.dm2", ""},
        {{QStringLiteral("-embedding")}, K::Nothing, "", ""},
        {{QStringLiteral(" -EMBEDDING ")}, K::Nothing, "", ""},
        {{QStringLiteral("/Automation")}, K::Nothing, "", ""},
        {{QStringLiteral("/P"), QStringLiteral("/data/Model.dm2")}, K::Print, "/data/Model.dm2", ""},
        {{QStringLiteral("-p"), QStringLiteral(" /data/Model.dm2 ")}, K::Print, "/data/Model.dm2", ""},
        {{QStringLiteral(" /p "), QStringLiteral("a.dm2")}, K::Print, "a.dm2", ""},
        {{QStringLiteral("/x"), QStringLiteral("a.dm2")}, K::Error, "", "Špatné parametry"},
        {{QStringLiteral("a.dm2"), QStringLiteral("/P")}, K::Error, "", "Špatné parametry"},
        {{QStringLiteral("-embedding"), QStringLiteral("a.dm2")}, K::Error, "", "Špatné parametry"},
        {{QStringLiteral("/P"), QStringLiteral("a.dm2"), QStringLiteral("b.dm2")}, K::Error, "",
         "Nesprávný počet parametrů"},
        {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}, K::Error, "",
         "Nesprávný počet parametrů"},
    };
    for (const Case &c : cases) {
        const TCommandLineAction a = ParseCommandLine(c.args);
        // The joined arguments are added to each failure message in this pass, since the
        // comparisons below would not show which case they belong to.
        SCOPED_TRACE(c.args.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(a.kind, c.kind);
        // The expected texts hold Czech letters as UTF-8 bytes, so they must be decoded as such;
        // fromLatin1 would turn each accented letter into two characters.
        EXPECT_EQ(a.file, QString::fromUtf8(c.file));
        EXPECT_EQ(a.message, QString::fromUtf8(c.message));
    }
}

// The second argument lists files that are already open. The comparison ignores letter case, so
// "/DATA/model.DM2" matches "/data/Model.dm2" and yields Nothing, while a path not in the list is
// opened as usual.
TEST(CommandLine, AFileTheDesktopRestoreReopenedIsNotOpenedTwice)
{
    const QStringList restored{QStringLiteral("/data/Model.dm2")};
    EXPECT_EQ(ParseCommandLine({QStringLiteral("/DATA/model.DM2")}, restored).kind, TCommandLineAction::Nothing);
    EXPECT_EQ(ParseCommandLine({QStringLiteral("/data/other.dm2")}, restored).kind, TCommandLineAction::Open);
}

// The leading "-" or "/" is part of the switch: a bare "embedding" could be a file name and does
// not count. An empty list is accepted and gives false.
TEST(CommandLine, AutomationStartIsRecognisedByItsSwitch)
{
    EXPECT_TRUE(IsAutomationStart({QStringLiteral("-Embedding")}));
    EXPECT_TRUE(IsAutomationStart({QStringLiteral("/AUTOMATION")}));
    EXPECT_FALSE(IsAutomationStart({QStringLiteral("model.dm2")}));
    EXPECT_FALSE(IsAutomationStart({QStringLiteral("embedding")}));
    EXPECT_FALSE(IsAutomationStart({}));
}

TEST(ScriptLanguages, TheFileExtendsTheTwoFixedLanguages)
{
    SettingsSandbox box;
    // Of the six entries only 7 and 4 survive. "abc" is not a number, 0 is not accepted as an id,
    // and 5 and 9 have names that are empty or only spaces. The 7 is written before the 4 to show
    // that the result follows the ids, not the lines of the file.
    box.writeData(QStringLiteral("ScriptList.ini"),
                  "[ScriptList]\n7=PerlScript\nabc=Skipped\n0=AlsoSkipped\n5=\n4=Python\n9=   \n");
    const TListScriptLang langs(box.dataDir() + QStringLiteral("/ScriptList.ini"));
    QStringList names;
    QList<int> ids;
    for (const auto &l : langs.Languages()) {
        names << l.name;
        ids << l.id;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("JScript"), QStringLiteral("VBScript"), QStringLiteral("Python"),
                                  QStringLiteral("PerlScript")}));
    EXPECT_EQ(ids, (QList<int>{1, 2, 4, 7}));
    EXPECT_EQ(langs.GetLanguageName(7), QStringLiteral("PerlScript"));
    EXPECT_EQ(langs.GetLanguageName(2), QStringLiteral("VBScript"));
    // An id without a language gives an empty name. QString() compares equal to any empty string,
    // so this does not tell a null string from an empty one.
    EXPECT_EQ(langs.GetLanguageName(5), QString());
}

TEST(ScriptLanguages, AMissingFileLeavesTheFixedOnes)
{
    SettingsSandbox box;
    const TListScriptLang langs(box.dataDir() + QStringLiteral("/ScriptList.ini"));
    ASSERT_EQ(langs.Languages().size(), 2u);
    EXPECT_EQ(langs.GetLanguageName(1), QStringLiteral("JScript"));
    TGlobal g; // the settings object reads the data folder's file
    EXPECT_EQ(g.GetScriptLanguageName(2), QStringLiteral("VBScript"));
    EXPECT_EQ(g.GetScriptLanguageName(3), QString());
}

// Names, Codes and LocaleIds are parallel lists: one index means the same language in all three.
// Their sizes are asserted first because the loops below index one list with a position from
// another.
TEST(Languages, OneEntryPerLanguageOrderedByName)
{
    const TLanguages plain;
    ASSERT_EQ(plain.Names.size(), plain.Codes.size());
    ASSERT_EQ(plain.Names.size(), plain.LocaleIds.size());
    ASSERT_GT(plain.Names.size(), 20);
    EXPECT_FALSE(plain.Codes.contains(QStringLiteral("---")));
    QStringList pairs;
    for (qsizetype i = 0; i < plain.Codes.size(); ++i) {
        EXPECT_EQ(plain.Codes[i].size(), 3) << qPrintable(plain.Names[i]);
        EXPECT_EQ(plain.Codes[i], plain.Codes[i].toUpper());
        pairs << plain.Names[i] + plain.Codes[i];
    }
    // The set drops repeated entries, so equal sizes mean no name and code pair occurs twice. A
    // name alone may repeat with a different code.
    EXPECT_EQ(pairs.size(), QSet<QString>(pairs.begin(), pairs.end()).size());
    // The codes templates are tagged with, and the names a Czech system
    // gives, in its order.
    struct Known
    {
        const char *code;
        const char16_t *name;
        int locale;
    };
    const Known known[] = {
        {"CSY", u"Čeština", 0x0405},
        {"ENU", u"Angličtina (USA)", 0x0409},
        {"ENG", u"Angličtina (Velká Británie)", 0x0809},
        {"DEU", u"Němčina (standardní)", 0x0407},
        {"SKY", u"Slovenština", 0x041B},
    };
    for (const Known &k : known) {
        const int at = plain.IndexOfCode(QString::fromLatin1(k.code));
        // A code that is not listed gives a negative index, so the test has to stop here before it
        // is used on the lists.
        ASSERT_GE(at, 0) << k.code;
        EXPECT_EQ(plain.Names[at], QString::fromUtf16(k.name)) << k.code;
        EXPECT_EQ(plain.LocaleIds[at], k.locale) << k.code;
    }
    // Compares positions in the list, which follow Czech sorting of the names, not the codes. By
    // plain character values "Chorvatština" (HRV) would come before "Hindština" (HIN), and
    // "Čeština" (CSY) would land after every name starting with an unaccented letter.
    auto before = [&plain](const char *a, const char *b) {
        return plain.IndexOfCode(QString::fromLatin1(a)) < plain.IndexOfCode(QString::fromLatin1(b));
    };
    EXPECT_TRUE(before("ENU", "ENG")); // "(USA)" before "(Velká Británie)"
    EXPECT_TRUE(before("BGR", "CSY")); // "č" between "c" and "d"
    EXPECT_TRUE(before("CSY", "DAN"));
    EXPECT_TRUE(before("HIN", "HRV")); // "ch" after "h"
    EXPECT_TRUE(before("CSY", "HRV"));
    // The codes of Qt's own list are not the template tags.
    EXPECT_LT(plain.IndexOfCode(QStringLiteral("CES")), 0);
}

// Each table line holds a locale id, a code and a name, separated by tabs. Comment lines, lines
// without these fields and codes that are not three letters long are left out, and "csy" is stored
// in upper case. For the repeated UZB the first line wins, so 0x0443 stays and 0x0843 is dropped.
TEST(Languages, ATableIsListedOncePerNameAndCodeInNameThenCodeOrder)
{
    const QString table = QStringLiteral(
        "# a comment\n"
        "0x0409\tENU\tAngličtina (USA)\n"
        "0x0405\tcsy\tČeština\n"
        "0x0443\tUZB\tUzbečtina\n"
        "0x0843\tUZB\tUzbečtina\n"  // a second sublanguage of the same name and code
        "0x0C0A\tESN\tŠpanělština\n"
        "0x040A\tESP\tŠpanělština\n" // the same name, another code
        "0x041A\tHRV\tChorvatština\n"
        "0x0439\tHIN\tHindština\n"
        "broken line\n"
        "0x0400\tTOOLONG\tNic\n");
    // The second argument only decides whether the neutral entry is put in front; the rest of the
    // list is the same, as the comparison with mid(1) below shows.
    const TLanguages list = TLanguages::FromTable(table, true);
    EXPECT_EQ(list.Codes, (QStringList{QStringLiteral("---"), QStringLiteral("ENU"), QStringLiteral("CSY"),
                                       QStringLiteral("HIN"), QStringLiteral("HRV"), QStringLiteral("ESN"),
                                       QStringLiteral("ESP"), QStringLiteral("UZB")}));
    EXPECT_EQ(list.Names.first(), QStringLiteral("Jazykově nezávislá"));
    EXPECT_EQ(list.LocaleIds, (QList<int>{1, 0x0409, 0x0405, 0x0439, 0x041A, 0x0C0A, 0x040A, 0x0443}));
    const TLanguages plain = TLanguages::FromTable(table, false);
    EXPECT_EQ(plain.Codes, list.Codes.mid(1));
}

TEST(Languages, ATemplateTaggedCsyIsFoundForCzech)
{
    TTemplateList templates(nullptr);
    // The three templates share their name and Language and differ only in LanguageWin. ENU is
    // added before CSY, so a search that ignored the code and took the first match would return
    // the wrong one. Value repeats the code to show which template was found.
    for (const char *code : {"ENU", "CSY", "---"}) {
        TTemplate *t = templates.AddNewItem();
        t->SetName(QStringLiteral("Popis"));
        t->Language = 1;
        t->LanguageWin = QString::fromLatin1(code);
        t->Value = QStringList{QString::fromLatin1(code)};
    }
    const TLanguages list = TLanguages::CreateWithNeutral();
    const int czech = list.Names.indexOf(QStringLiteral("Čeština"));
    ASSERT_GE(czech, 0);
    // Goes from the shown name to its index and from there to the code, so it works only while
    // Names and Codes stay in step and the codes equal the template tags.
    const TTemplate *found = templates.FindTemplate(QStringLiteral("Popis"), list.Codes[czech], 0, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Value, QStringList{QStringLiteral("CSY")});
}

TEST(Languages, TheNeutralEntryComesFirst)
{
    const TLanguages withNeutral = TLanguages::CreateWithNeutral();
    const TLanguages plain;
    ASSERT_EQ(withNeutral.Names.size(), plain.Names.size() + 1);
    EXPECT_EQ(withNeutral.Names[0], QStringLiteral("Jazykově nezávislá"));
    EXPECT_EQ(withNeutral.Codes[0], QStringLiteral("---"));
    EXPECT_EQ(withNeutral.LocaleIds[0], 1);
    EXPECT_EQ(withNeutral.Codes.mid(1), plain.Codes);
}

namespace {

std::vector<TStyledRun> runs(const THighlightScheme &s, const char *text)
{
    return TokenizeHighlight(s, QByteArray(text));
}

// A span's style is S0 plus its place in the scheme: strings are S0 and comments S0 + 1 in
// VBScript, while macros, strings and blocks are S0, S0 + 1 and S0 + 2 in templates.
constexpr int K = THighlightScheme::KeywordStyle;
constexpr int S0 = THighlightScheme::FirstSpanStyle;

} // namespace

TEST(Highlighter, VBScriptKeywordsStringsAndComments)
{
    const THighlightScheme &vb = VBScriptScheme();
    struct Case
    {
        const char *text;
        std::vector<TStyledRun> expected;
    };
    // Each run is start, length and style, and text without a style gets no run. In the fifth case
    // the string starts at 4 and takes 9 with both quotes, and the comment starts at 14 and takes
    // 6. The words "if", "then" and "else" inside them get no keyword run.
    const Case cases[] = {
        {"Dim x", {{0, 3, K}}},                      // without letter case
        {"dimension", {}},                           // whole words only
        {"If a Then b", {{0, 2, K}, {5, 4, K}}},
        {"x.end;next", {{2, 3, K}, {6, 4, K}}},      // separators end words
        {"s = \"if then\" ' else", {{4, 9, S0}, {14, 6, S0 + 1}}},
        {"' end\nEnd", {{0, 5, S0 + 1}, {6, 3, K}}}, // a comment ends with its line
        {"\"open\nnext", {{0, 5, S0}, {6, 4, K}}},   // so does an unclosed string
    };
    for (const Case &c : cases)
        EXPECT_EQ(runs(vb, c.text), c.expected) << c.text;
}

TEST(Highlighter, TemplateMacrosStringsAndBlocks)
{
    const THighlightScheme &t = TemplateScheme();
    struct Case
    {
        const char *text;
        std::vector<TStyledRun> expected;
    };
    // The span that opens first hides whatever is inside it. In the block case the 10 bytes are
    // "{if x", the line break and "  y}". In the last case "ž" and "č" take two bytes each, so the
    // macro starts at 3 and is 12 long, where counting characters would give 2 and 11.
    const Case cases[] = {
        {"create table %TableName%", {{13, 11, S0}}},
        {"x \"a%b\" y", {{2, 5, S0 + 1}}},                  // no macro inside a string
        {"{if x\n  y}\nz", {{0, 10, S0 + 2}}},             // blocks cross lines
        {"%open\nrest", {{0, 5, S0}}},                      // an unclosed macro stops at the line end
        {"{never closed", {{0, 13, S0 + 2}}},
        {"ž %Tabulka_č%", {{3, 12, S0}}},                  // byte positions, as the editor counts
    };
    for (const Case &c : cases)
        EXPECT_EQ(runs(t, c.text), c.expected) << c.text;
}
