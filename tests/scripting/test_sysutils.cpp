// "SysUtils" and the interface lists it makes.
#include "script_fixture.h"

#include "scripting/ScriptSysUtils.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTemporaryDir>

namespace {
// Runs short scripts through a ScriptRun and compares what each one returns, turned into text,
// with an expected string. The table tests send their cases through one shared run, and the box
// and file tests also read what the scripted prompt and dialogs recorded. The last list test
// passes one storage to two runs in turn to show what survives the first. The pattern test needs
// no script and calls FormatScriptDateTime directly. Tests whose text depends on the language hold
// a CzechLocale, declared before the run so that it outlasts it.
struct CzechLocale
{
    // The default is process-wide and reaches only QLocale objects made without arguments
    // afterwards, so this must come before the code that formats.
    CzechLocale() { QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia)); }
    // Goes back to the system locale, not to the default that was set before, so two nested guards
    // would lose the Czech setting when the inner one ends.
    ~CzechLocale() { QLocale::setDefault(QLocale::system()); }
};
} // namespace

TEST(SysUtilsObject, TextAndNumberMembers)
{
    ScriptRun run;
    // Positions count from 1. Copy takes a start of 0 as 1 ("ab") and cuts an overlong count,
    // Delete ignores a position outside the text, and Insert moves it to the nearer end. UpperCase
    // and LowerCase change ASCII letters only, unlike the Ansi pair. RemoveCRLF puts a space for
    // each character, so "\r\n" leaves two. In FormatStr an explicit index also moves the running
    // one: after "%0:s" the plain "%s" takes argument 1, hence "y x y".
    const ScriptCase cases[] = {
        {"return SysUtils.AnsiUpperCase('žluťoučký kůň')", "ŽLUŤOUČKÝ KŮŇ"},
        {"return AnsiLowerCase('ŽLUŤ Abc')", "žluť abc"},
        {"return UpperCase('žluť abc')", "žLUť ABC"},
        {"return LowerCase('ŽLUŤ ABC')", "ŽluŤ abc"},
        {"return '[' + Trim(' \\t a b \\r\\n') + ']'", "[a b]"},
        {"return '[' + TrimLeft('  a  ') + '|' + TrimRight('  a  ') + ']'", "[a  |  a]"},
        {"return IntToStr(-42) + '|' + StrToInt(' 17') + '|' + StrToInt('12x') + '|' + StrToInt('$1F')", "-42|17|0|31"},
        {"return Copy('abcdef', 0, 2) + '|' + Copy('abcdef', 3, 100) + '|' + Copy('abc', 5, 1)", "ab|cdef|"},
        {"return Delete('abcdef', 2, 3) + '|' + Delete('abc', 0, 1) + '|' + Delete('abc', 4, 1) + '|' + Delete('abc', 3, 9)",
         "aef|abc|abc|ab"},
        {"return Insert('XY', 'abc', 2) + '|' + Insert('XY', 'abc', 0) + '|' + Insert('XY', 'abc', 99)", "aXYbc|XYabc|abcXY"},
        {"return [UserVarToBool('-1'), UserVarToBool('yes'), UserVarToBool(' 1 '), UserVarToBool(''),"
         " UserVarToBool('   '), UserVarToBool('0'), UserVarToBool(0), UserVarToBool(5), UserVarToBool(false)].join()",
         "true,true,true,false,false,false,false,true,false"},
        {"return TxtToHtml('a < b & \"c\" > &lt;')", "a &lt; b &amp; &quot;c&quot; &gt; &amp;lt;"},
        {"return RemoveCRLF('a\\r\\nb\\nc\\rd')", "a  b c d"},
        {"return IsPLX() + '|' + ApplicationName() + '|' + ApplicationName(1, 2)", "false|Brindle 2|Brindle 2"},
        {"return FormatStr('%s-%s', 'a', 'b') + '|' + FormatStr('[%5s][%-3s]', 'ab', 'c') + '|' + FormatStr('%1:s %0:s %s', 'x', 'y')"
         " + '|' + FormatStr('%.2s%%', 'abc')",
         "a-b|[   ab][c  ]|y x y|ab%"},
        {"try { FormatStr('%d', 'x'); } catch (e) { return e.source + ': ' + e.message; }",
         "FORMATSTR: Formát „%d“ je chybný nebo neodpovídá parametrům"},
        {"try { FormatStr('%s %s', 'x'); } catch (e) { return e.message; }", "Formát „%s %s“ je chybný nebo neodpovídá parametrům"},
        {"return SysUtils.InterfaceName", "ISysUtils"},
        // The language's own Date wins unqualified; the member stays reachable.
        {"return (typeof Date.now) + '|' + (SysUtils.Date() instanceof Date)", "function|true"},
    };
    // The cases use "return" at their top level, which is legal only inside a function body, so
    // they depend on the run wrapping them in one.
    EXPECT_SCRIPT_CASES(run, cases);
}

TEST(SysUtilsObject, DateMembers)
{
    CzechLocale czech;
    ScriptRun run;
    // JavaScript months count from 0, so Date(2021, 2, 4) is 4 March and Month gives 3.
    // DateTimeToStr leaves the time out at midnight. "mm" is the month unless it follows an hour,
    // where it means minutes, as in "h:mm". An AM/PM mark turns the hour to the 12-hour clock, 15
    // into "03", and quoted text is copied. Time returns a date on day zero, 30 December 1899;
    // Date returns today with hours and minutes at 0.
    const ScriptCase cases[] = {
        {"var d = new Date(2021, 2, 4, 5, 6, 7); return Day(d) + '|' + Month(d) + '|' + Year(d)", "4|3|2021"},
        {"return DateToStr(new Date(2021, 2, 4, 5, 6, 7))", "04.03.21"},
        {"return TimeToStr(new Date(2021, 2, 4, 5, 6, 7))", "5:06:07"},
        {"return DateTimeToStr(new Date(2021, 2, 4, 5, 6, 7)) + '|' + DateTimeToStr(new Date(2021, 2, 4))", "04.03.21 5:06:07|04.03.21"},
        {"return DateToStr(new Date(2021, 2, 4, 5, 6, 7), 'dd.mm.yyyy hh:nn:ss')", "04.03.2021 05:06:07"},
        {"return DateToStr(new Date(2021, 2, 4, 15, 6, 7), 'd/m/yy h:mm')", "4.3.21 15:06"},
        {"return DateToStr(new Date(2021, 2, 4, 15, 6, 7), 'hh:nn AM/PM \"at\" yyyy') + '|'"
         " + DateToStr(new Date(2021, 2, 4, 9, 0, 0), 'h a/p')",
         "03:06 PM at 2021|9 a"},
        {"var t = Time(); return (t.getFullYear() + '-' + (t.getMonth() + 1) + '-' + t.getDate())", "1899-12-30"},
        {"var d = SysUtils.Date(); var n = Now(); return (d.getHours() + d.getMinutes()) + '|' + (d.getDate() == n.getDate())",
         "0|true"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
}

TEST(SysUtilsObject, BoxesDialogsAndFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("here.txt"));
    WriteAnsiTextFile(file, {QStringLiteral("x")});
    ScriptedPrompt prompt;
    ScriptedDialogs dialogs;
    ScriptRun run;
    // The answers are used up in order, one for each Prompt call. The empty one counts as a
    // cancelled box, for which Prompt returns its default text; the second returns "typed".
    dialogs.inputs = {std::nullopt, QStringLiteral("typed")};
    dialogs.confirm = true;
    // Alert reaches the prompt object, while Confirm and Prompt go to the dialogs, so the two
    // records are checked separately.
    EXPECT_EQ(run.run(QStringLiteral("Alert('Hotovo'); return Confirm('Pokračovat?') + '|' + Prompt('Název', 'Zadej:', 'výchozí')"
                                     " + '|' + Prompt('Název', 'Zadej:', 'výchozí')")),
              QStringLiteral("true|výchozí|typed"));
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Hotovo")});
    // The three paths are an existing file, a directory and a missing name. A directory is no file
    // for FileExists, hence the first "false".
    EXPECT_EQ(run.run(QStringLiteral("ExecuteScript('', 'Export', ''); ExecuteScript('Titulek', 'Export', 'Run', 400, 300);"
                                     "return FileExists('%1') + '|' + FileExists('%2') + '|' + FileExists('%3')")
                          .arg(file, dir.path(), dir.filePath(QStringLiteral("x")))),
              QStringLiteral("true|false|false"));
    // The list keeps the order of the calls over both runs. The short ExecuteScript call shows
    // that a left-out procedure arrives empty and a left-out size as 0 by 0.
    EXPECT_EQ(dialogs.asked, (QStringList{QStringLiteral("confirm|Pokračovat?"), QStringLiteral("input|Název|Zadej:|výchozí"),
                                          QStringLiteral("input|Název|Zadej:|výchozí"), QStringLiteral("execute||Export||0|0"),
                                          QStringLiteral("execute|Titulek|Export|Run|400|300")}));
}

TEST(SysUtilsObject, WithoutAWindowTheScriptCallDialogFailsVisibly)
{
    // No ScriptedDialogs is made here, so the call has no dialog to open. It must raise an error
    // that the script can catch, not return as if the script had run.
    ScriptRun run;
    EXPECT_EQ(run.run(QStringLiteral("try { ExecuteScript('', 'Export', ''); } catch (e) { return e.message; }")),
              QStringLiteral("Skript Export nelze spustit: dialog spuštění skriptu není k dispozici"));
}

TEST(InterfaceListObject, WhatScriptsCall)
{
    ScriptRun run;
    // In a sorted list Find returns the index of a match or else the place where the name would
    // go: with A and C, "B" gives 1 and "Z" gives 2. Setting CaseSensitive sorts as well, capitals
    // first ("Bab"), while the plain sort keeps b and B in the order they were added. After Close
    // an add is ignored without an error, yet Clear still empties the list. The two getters report
    // a bad index with different texts.
    const ScriptCase cases[] = {
        {"var l = DefineInterfaceList(); l.AddInterface('b', Log); l.AddInterface('a', TextStream);"
         "return l.Count + '|' + l.GetInterfaceId(0) + '|' + l.GetInterface(1).InterfaceName + '|' + l.InterfaceName",
         "2|b|ITextStream|IInterfaceList"},
        {"var l = DefineInterfaceList(); l.Sorted = true; l.AddInterface('C', Log); var i = l.AddInterface('A', Log);"
         "return i + '|' + l.Find('B') + '|' + l.Find('c') + '|' + l.Find('Z')",
         "0|1|1|2"},
        // Sorted: a name present under another letter case keeps its object.
        {"var l = DefineInterfaceList(); l.Sorted = true; l.AddInterface('Name', Log);"
         "return l.AddInterface('NAME', TextStream) + '|' + l.Count + '|' + l.GetInterface(0).InterfaceName",
         "0|1|ILog"},
        {"var l = DefineInterfaceList(); l.AddInterface('b', Log); l.AddInterface('B', Log); l.AddInterface('a', Log);"
         "l.Sorted = true; return l.GetInterfaceId(0) + l.GetInterfaceId(1) + l.GetInterfaceId(2) + '|' + l.Sorted",
         "abB|true"},
        {"var l = DefineInterfaceList(); l.AddInterface('b', Log); l.AddInterface('B', Log); l.AddInterface('a', Log);"
         "l.CaseSensitive = true; return l.GetInterfaceId(0) + l.GetInterfaceId(1) + l.GetInterfaceId(2) + '|' + l.CaseSensitive",
         "Bab|true"},
        {"var l = DefineInterfaceList(); l.AddInterface('a', Log); l.Close(); l.AddInterface('b', Log);"
         "var c = l.Count; l.Clear(); return c + '|' + l.Count",
         "1|0"},
        {"var l = DefineInterfaceList(); try { l.GetInterfaceId(0); } catch (e) { return e.source + ': ' + e.message; }",
         "GETINTERFACEID: Index mimo rozsah"},
        {"var l = DefineInterfaceList(); l.AddInterface('a', Log);"
         "try { l.GetInterface(-1); } catch (e) { return e.message; }",
         "Index seznamu mimo rozsah (-1)"},
        {"var l = DefineInterfaceList(); var f = function () { return 7; }; l.AddInterface('f', f);"
         "return l.GetInterface(0)()", "7"},
    };
    EXPECT_SCRIPT_CASES(run, cases);
}

TEST(InterfaceListObject, AListOutlivesItsRunButNotTheRunsObjects)
{
    // Both objects are declared outside the block so that they outlive both runs; the second run
    // still calls into "shared".
    TStorageInterface storage;
    TSysUtils shared;
    {
        ScriptRun first(&storage);
        first.engine->AddNamedItem(QStringLiteral("Shared"), &shared);
        // The entries differ in who owns them: the test owns Shared, the first run owns Log, and
        // the plain object belongs to that run's engine. Storing the list in InterfaceList is what
        // carries it over.
        EXPECT_EQ(first.run(QStringLiteral("var l = DefineInterfaceList(); l.AddInterface('shared', Shared);"
                                           "l.AddInterface('log', Log); l.AddInterface('obj', {});"
                                           "InterfaceList.AddInterface('list', l); return l.Count")),
                  QStringLiteral("3"));
    }
    ScriptRun second(&storage);
    // Only the entry owned by the test is left, so Count falls from 3 to 1 and index 0 is
    // "shared". Calling Trim proves that the entry still works in another engine.
    EXPECT_EQ(second.run(QStringLiteral("var l = InterfaceList.GetInterfaceByName('list');"
                                        "return l.Count + '|' + l.GetInterfaceId(0) + '|' + l.GetInterface(0).Trim(' x ')")),
              QStringLiteral("1|shared|x"));
}

TEST(SysUtilsFormat, DateTimePatterns)
{
    CzechLocale czech;
    // Day, month, hour, minute and second are all below 10, so padded and unpadded patterns give
    // different text; 45 milliseconds must come out as "045".
    const QDateTime t(QDate(2007, 1, 9), QTime(8, 5, 3, 45));
    // A quoted "mm" is copied and the one after it is still the month, since no hour came before.
    // An empty pattern means the same as "c", the short date and time. "mmmm" gives the Czech
    // month in the form used within a date, "ledna".
    const std::pair<const char *, const char *> cases[] = {
        {"yyyy-mm-dd", "2007-01-09"},   {"d.m.yy", "9.1.07"},         {"hh:nn:ss.zzz", "08:05:03.045"},
        {"h:m:s", "8:5:3"},             {"hh:mm", "08:05"},           {"mm/dd", "01.09"},
        {"'mm' mm", "mm 01"},           {"\"hh\"hh", "hh08"},         {"HH:NN", "08:05"},
        {"c", "09.01.07 8:05:03"},      {"", "09.01.07 8:05:03"},     {"h am/pm", "8 am"},
        {"dddd", "úterý"},              {"mmmm", "ledna"},
    };
    // The streamed pattern tells which row failed, as the loop goes on after a mismatch.
    for (const auto &[format, expected] : cases)
        EXPECT_EQ(FormatScriptDateTime(QString::fromUtf8(format), t), QString::fromUtf8(expected)) << format;
}
