// "TextStream" and "Log" as scripts use them.
#include "script_fixture.h"
#include "small_disk.h"
#include "model/codepage.h"
#include "scripting/ScriptText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>

TEST(TextStreamObject, WhatScriptsCall)
{
    // Every row starts from an empty stream.
    const ScriptCase cases[] = {
        {"TextStream.Write('a'); TextStream.Writeln('b'); TextStream.Write('c'); return TextStream.Text", "a\r\nbc\r\n"},
        {"TextStream.Writeln(''); return TextStream.Text", ""},
        {"TextStream.Write('x'); TextStream.Writeln(''); return TextStream.Text", "x\r\n"},
        {"TextStream.Writeln(5); return TextStream.Text", "5\r\n"},
        {"TextStream.Write(3); TextStream.Write(-4); return TextStream.Text", "3-4\r\n"},
        {"TextStream.Writeln('x\\ny\\rz'); TextStream.Writeln('w'); return TextStream.Text", "x\r\ny\r\nz\r\nw\r\n"},
        {"TextStream.Text = 'a\\r\\nb'; return TextStream.text", "a\r\nb\r\n"},
        {"TextStream.Text = 'a\\r\\n\\r\\n'; TextStream.Writeln('c'); return TextStream.Text", "a\r\n\r\nc\r\n"},
        // Every kind of line end, next to each other and at the ends.
        {"TextStream.Text = '\\na\\rb\\n\\rc\\r\\r\\nd\\n\\ne'; return TextStream.Text", "\r\na\r\nb\r\n\r\nc\r\n\r\nd\r\n\r\ne\r\n"},
        {"TextStream.Text = 'a\\r'; return TextStream.Text", "a\r\n"},
        {"TextStream.Text = '\\r\\n'; return TextStream.Text", "\r\n"},
        // Writeln splits what Write put into the last line with the new text.
        {"TextStream.Writeln('a'); TextStream.Writeln('b'); TextStream.Write('c\\nd'); TextStream.Write('e'); TextStream.Writeln('f');"
         "return TextStream.Text",
         "a\r\nbc\r\nde\r\nf\r\n"},
        {"TextStream.Write('a\\r'); TextStream.Writeln(''); return TextStream.Text", "a\r\n\r\n"},
        {"TextStream.Text = ''; return TextStream.Text", ""},
        {"TextStream.Writeln('a'); TextStream.Clear(); return TextStream.Text", ""},
        {"TextStream.FileName = 'report.html'; return '[' + TextStream.Directory + ']'", "[]"},
        {"TextStream.FileName = '/tmp/out/report.html'; return TextStream.Directory", "/tmp/out/"},
        {"return TextStream.ForceDirectories", "false"},
        {"TextStream.ForceDirectories = true; return TextStream.ForceDirectories", "true"},
        {"TextStream.OpenDialogFilter = '*.txt'; TextStream.SaveDialogDefaultExt = 'htm';"
         "TextStream.SaveDialogInitialDir = '/d'; return TextStream.OpenDialogFilter + TextStream.SaveDialogDefaultExt"
         " + TextStream.SaveDialogInitialDir + TextStream.OpenDialogInitialDir",
         "*.txthtm/d"},
        {"try { TextStream.Directory = 'x'; } catch (e) { return e.source + ': ' + e.message; }",
         "DIRECTORY: Property je readonly"},
        {"try { TextStream.Writeln(1.5); } catch (e) { return e.message; }", "Nespravný typ anebo počet parametrů"},
        {"return TextStream.InterfaceName", "ITextStream"},
    };
    for (const ScriptCase &c : cases) {
        ScriptRun run;
        EXPECT_EQ(run.run(QString::fromUtf8(c.body)), QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(TextStreamObject, FilesAreWindows1250WithCrLfAndRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ScriptRun run;
    EXPECT_EQ(run.run(QStringLiteral("TextStream.Writeln('Žluťoučký kůň'); TextStream.Writeln('2');"
                                     "TextStream.SaveToFile('%1'); TextStream.Clear();"
                                     "TextStream.LoadFromFile('%1'); return TextStream.Text")
                          .arg(path)),
              QStringLiteral("Žluťoučký kůň\r\n2\r\n"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n2\r\n"));
}

// A stream saving UTF-8 lines (as the ALTER script's does) writes each line
// of its text with LF after it, whether the text was set whole, in any
// form of line ends, or written line by line.
TEST(TextStreamObject, Utf8LinesAreWrittenEachWithLf)
{
    QTemporaryDir dir;
    const struct
    {
        const char *text;  // set whole; null: written below
        QByteArray expected;
    } cases[] = {
        {"a\nb\n", "a\nb\n"},
        {"a\nb", "a\nb\n"},
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\r\n\r\n", "a\n\n"},
        {"\na\rb\n\rc\r\r\nd\n\n", "\na\nb\n\nc\n\nd\n\n"},
        {"\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE4\xB8\xAD\n", "\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD \xE4\xB8\xAD\n"},
        {"", ""},
        {nullptr, "abc\nd\n"},
    };
    for (const auto &c : cases) {
        TTextStream stream;
        stream.Utf8Lines = true;
        if (c.text) {
            stream.SetText(QString::fromUtf8(c.text));
        } else {
            stream.Writeln(QStringLiteral("a"));
            stream.Write(QStringLiteral("b"));
            stream.Write(QStringLiteral("c\nd"));
        }
        const QString path = dir.filePath(QStringLiteral("utf8.txt"));
        stream.SaveToFile(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.expected) << (c.text ? c.text : "written");
    }
}

// A script's text file onto a disk too small for it: the old file stays,
// nothing else is left, and the script hears why and how many bytes were
// needed.
TEST(TextStreamObject, AFullDiskSaysWhyAndKeepsTheOldFile)
{
    TSmallDisk disk("64k");
    if (!disk.Mounted)
        GTEST_SKIP() << disk.Reason;
    const QString path = disk.Dir.filePath(QStringLiteral("old.txt"));
    ASSERT_TRUE(SmallDiskOldFile(path, "old"));
    TTextStream stream;
    stream.SetText(QString(100 * 1024, QLatin1Char('t')));
    try {
        stream.SaveToFile(path);
        ADD_FAILURE() << "saved on a full disk";
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(FullDiskFault(e.message(), path), "");
    }
    EXPECT_EQ(SmallDiskFileBytes(path), QByteArray("old"));
    EXPECT_EQ(SmallDiskNames(disk), QStringList{QStringLiteral("old.txt")});
}

TEST(TextStreamObject, FileErrorsReachTheScriptAndChangeNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    const QString deep = dir.filePath(QStringLiteral("a/b/c.txt"));
    ScriptRun run;
    // A failed load keeps the lines; a failed save writes nothing.
    EXPECT_EQ(run.run(QStringLiteral("TextStream.Text = 'keep'; try { TextStream.LoadFromFile('%1'); return 'loaded'; }"
                                     "catch (e) { return e.source + '|' + (e.message.indexOf('nelze přečíst') > 0) + '|' + TextStream.Text; }")
                          .arg(missing)),
              QStringLiteral("LOADFROMFILE|true|keep\r\n"));
    EXPECT_EQ(run.run(QStringLiteral("try { TextStream.SaveToFile('%1'); return 'saved'; }"
                                     "catch (e) { return e.source + '|' + (e.message.indexOf('nelze zapsat') > 0); }")
                          .arg(deep)),
              QStringLiteral("SAVETOFILE|true"));
    EXPECT_FALSE(QFile::exists(deep));
    // With ForceDirectories the missing folders are made.
    EXPECT_EQ(run.run(QStringLiteral("TextStream.ForceDirectories = true; TextStream.SaveToFile('%1'); return 'saved'").arg(deep)),
              QStringLiteral("saved"));
    EXPECT_TRUE(QFile::exists(deep));
    // A character windows-1250 cannot hold is refused, not dropped.
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    EXPECT_EQ(run.run(QStringLiteral("TextStream.Text = 'ok\\r\\nčaj \\u4E2D'; try { TextStream.SaveToFile('%1'); return 'saved'; }"
                                     "catch (e) { return e.message.substring(e.message.indexOf(':') + 2); }")
                          .arg(other)),
              QStringLiteral("znak „中“ na řádku 2 nelze uložit v kódování windows-1250"));
    EXPECT_FALSE(QFile::exists(other));
    // An uncaught file error fails the run.
    EXPECT_TRUE(run.run(QStringLiteral("TextStream.LoadFromFile('%1');").arg(missing)).startsWith(QStringLiteral("ERROR LOADFROMFILE: ")));
}

TEST(TextStreamObject, LoadAndSaveAskForAFileOnlyWithoutAName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chosen.txt"));
    ScriptedDialogs dialogs;
    ScriptRun run;
    // Cancelled dialogs: the messages of the two members, lines unchanged.
    EXPECT_EQ(run.run(QStringLiteral("TextStream.OpenDialogFilter = 'Text|*.txt'; TextStream.OpenDialogDefaultExt = 'txt';"
                                     "TextStream.Text = 'a'; try { TextStream.Load(); } catch (e) { return e.message + '|' + TextStream.Text; }")),
              QStringLiteral("TextStream.Load \n\rChybí název souboru|a\r\n"));
    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("open|Text|*.txt|txt|")});
    EXPECT_EQ(run.run(QStringLiteral("try { TextStream.Save(); } catch (e) { return e.message; }")),
              QStringLiteral("TextStream.Save \n\rChybí název souboru"));
    // A confirmed dialog is used, and the name is not kept.
    dialogs.files = {path, path};
    EXPECT_EQ(run.run(QStringLiteral("TextStream.Text = 'saved'; TextStream.Save(); TextStream.Clear(); TextStream.Load();"
                                     "return TextStream.Text + '[' + TextStream.FileName + ']'")),
              QStringLiteral("saved\r\n[]"));
    // With a FileName no dialog opens.
    dialogs.asked.clear();
    EXPECT_EQ(run.run(QStringLiteral("TextStream.FileName = '%1'; TextStream.Text = 'direct'; TextStream.Save(); TextStream.Clear();"
                                     "TextStream.Load(); return TextStream.Text")
                          .arg(path)),
              QStringLiteral("direct\r\n"));
    EXPECT_TRUE(dialogs.asked.isEmpty());
}

TEST(LogObject, WhatScriptsCall)
{
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    const ScriptCase cases[] = {
        {"Log.Writeln('a'); Log.Write('b'); Log.Write(7); Log.Writeln(8); return Log.InterfaceName", "ILog"},
        {"Log.Writeln(); Log.Writeln(new Date(2021, 2, 4, 5, 6, 7)); Log.Write(new Date(2020, 0, 1))", "undefined"},
        // Flags and real numbers are written as the script prints them; an
        // object still has no text.
        {"Log.Writeln(true); Log.Write(false); Log.Writeln(2.5); Log.Write(0.1)", "undefined"},
        {"try { Log.Writeln(Log); } catch (e) { return e.message; }", "Nespravný typ anebo počet parametrů"},
        {"try { Log.Write(Log); } catch (e) { return e.message; }", "Nespravný typ anebo počet parametrů"},
    };
    ScriptRun run;
    EXPECT_SCRIPT_CASES(run, cases);
    // Write goes on the last line, Writeln starts a new one after the
    // lines there are (and adds none for an empty text).
    EXPECT_EQ(run.log.Lines, (QStringList{QStringLiteral("ab7"), QStringLiteral("8"), QStringLiteral("04.03.2101.01.20"),
                                          QStringLiteral("truefalse"), QStringLiteral("2.50.1")}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    EXPECT_EQ(run.run(QStringLiteral("Log.SaveToFile('%1'); Log.Clear(); return 'ok'").arg(path)), QStringLiteral("ok"));
    EXPECT_TRUE(run.log.Lines.isEmpty());
    EXPECT_EQ(ReadAnsiTextFile(path).size(), 5);
    QLocale::setDefault(QLocale::system());
}

TEST(LogObject, WithoutHandlersNothingIsWrittenButTheInterfaceBreathes)
{
    ScriptedPrompt prompt;
    TConsole bare;
    TScriptEngine engine(QStringLiteral("JScript"));
    engine.AddNamedItem(QStringLiteral("Log"), &bare);
    ASSERT_TRUE(engine.ParseScript(QStringLiteral("Log.Writeln('x'); Log.Write(1); Log.Clear(); Log.SaveToFile('/nonexistent/x');")));
    EXPECT_EQ(prompt.eventsProcessed, 4);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// The text files are written through a table of the code page rather than
// its encoder: every character the table gives a byte must get that byte
// from the encoder too, and a file must hold what the encoder makes of it.
TEST(TextStreamObject, FilesAreWrittenAsTheCodePageEncodesThem)
{
    QStringEncoder encoder("windows-1250");
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        if (QChar::isSurrogate(u) || Cp1250Byte(char16_t(u)) < 0)
            continue;
        encoder.resetState();
        const QByteArray bytes = encoder.encode(QString(QChar(u)));
        ASSERT_FALSE(encoder.hasError()) << unsigned(u);
        ASSERT_EQ(bytes, QByteArray(1, char(Cp1250Byte(char16_t(u))))) << unsigned(u);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.txt"));
    // Long ASCII runs with other characters at and around every place a run
    // of eight characters ends.
    const QStringList lines{QStringLiteral("Žluťoučký kůň € „uvozovky“"), QString(), QStringLiteral("tab\there\x01 {x} <y>"),
                            QStringLiteral("1234567č12345678ž123456789š0123456789abcdef€"), QStringLiteral("12345678"),
                            QStringLiteral("123456789")};
    WriteAnsiTextFile(path, lines);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    encoder.resetState();
    EXPECT_EQ(f.readAll(), encoder.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// A text set whole is saved and read back without being split into lines;
// its file and its Text must be what its lines would give, whatever line
// ends it has and wherever they fall against the encoder's runs of eight.
TEST(TextStreamObject, TextSetWholeSavesAsItsLines)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("\r\n"),
        QStringLiteral("no line end"),
        QStringLiteral("1234567\r\n12345678\r\n123456789\r\n"),
        QStringLiteral("1234567\n12345678\r123456789\r\r\n\n\r0123456789abcdef"),
        QStringLiteral("\n\n\n\n\n\n\n\n\n\r\r\r\r\r\r\r\r\r"),
        QStringLiteral("Žluťoučký kůň\ttab\x01 {x} <y>\r\n1234567č\n12345678ž\r"),
        QStringLiteral("abcdefgh\rabcdefgh\nabcdefgh\r\nabcdefg\r"),
    };
    QTemporaryDir dir;
    QStringEncoder encoder("windows-1250");
    for (const QString &text : texts) {
        const QString lines = LinesToText(TextToLines(text));
        TTextStream stream;
        stream.SetText(text);
        EXPECT_EQ(stream.Text(), lines) << text.toStdString();
        const QString path = dir.filePath(QStringLiteral("whole.txt"));
        stream.SaveToFile(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        encoder.resetState();
        EXPECT_EQ(f.readAll(), encoder.encode(lines)) << text.toStdString();
        // Writing to it goes on from its lines.
        stream.Writeln(QStringLiteral("next"));
        EXPECT_EQ(stream.Text(), lines + QStringLiteral("next\r\n")) << text.toStdString();
    }
}
