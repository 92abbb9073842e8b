// The case-insensitive accessor over the INI settings files.

#include "sandbox.h"
#include "shell/settingskey.h"

#include <gtest/gtest.h>

TEST(SettingsKey, FindsSectionsAndValuesWhateverTheirLetterCase)
{
    SettingsSandbox box;
    // A backslash in a key separates groups, so the last entry lies two sections below "printer".
    // Root group, section and value names are all spelled differently from the reads below.
    box.writeUser("[CONFIG]\nDesktop\\OneInstance=1\nverman\\VCSSAVETYPE=4\n"
                  "printer\\printers\\OfficeJet\\Copies=3\n");
    const TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
    EXPECT_TRUE(key.KeyExists());
    EXPECT_TRUE(key.ReadBool(QStringLiteral("desktop"), QStringLiteral("oneinstance"), false));
    EXPECT_EQ(key.ReadInteger(QStringLiteral("VerMan"), QStringLiteral("VcsSaveType"), 0), 4);
    // A section argument may name nested sections, joined by a slash here and by a backslash two
    // lines below; both forms must reach the same place.
    EXPECT_EQ(key.ReadInteger(QStringLiteral("Printer/Printers/officejet"), QStringLiteral("COPIES"), 0), 3);
    EXPECT_TRUE(key.SectionExists(QStringLiteral("PRINTER\\printers")));
    EXPECT_FALSE(key.SectionExists(QStringLiteral("printer/nothing")));
}

TEST(SettingsKey, TextThatIsNotANumberOrABooleanWordGivesTheDefault)
{
    SettingsSandbox box;
    box.writeUser("[config]\ns\\five=5\ns\\minus=-2\ns\\word=yes\ns\\blank=\ns\\spaced= 7 \ns\\zero=0\n"
                  "s\\true=true\ns\\False=FALSE\ns\\padded= True \n");
    const TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
    const QString s = QStringLiteral("s");
    struct Case
    {
        const char *name;
        bool boolDefault;
        bool expectedBool;
        int expectedInt; // with default 99
    };
    // A row that expects the default is paired with a default that shows it: "word" is read with
    // true and with false and follows both times. Any number but 0 is true, so -2 is too. Blanks
    // around a number or a word are ignored. A boolean word is no number: "true" read as an
    // integer gives 99.
    const Case cases[] = {
        {"five", false, true, 5},  {"minus", false, true, -2}, {"word", true, true, 99},
        {"word", false, false, 99}, {"blank", true, true, 99}, {"spaced", false, true, 7},
        {"zero", true, false, 0},  {"missing", true, true, 99},
        // A hand-edited file writes its booleans as words.
        {"true", false, true, 99}, {"False", true, false, 99}, {"padded", false, true, 99},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(key.ReadBool(s, name, c.boolDefault), c.expectedBool) << c.name;
        EXPECT_EQ(key.ReadInteger(s, name, 99), c.expectedInt) << c.name;
    }
}

TEST(SettingsKey, WritingUnderAnotherSpellingReplacesTheOldValue)
{
    SettingsSandbox box;
    box.writeUser("[config]\nVerMan\\VCSSAVETYPE=0\nSCRIPTING\\defaultlanguage=CES\n");
    {
        TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
        key.WriteInteger(QStringLiteral("VerMan"), QStringLiteral("VcsSaveType"), 1);
        // Both the section and the value name differ in spelling from what the file holds. The
        // value name takes the new spelling and the section keeps the old, which gives
        // SCRIPTING/DefaultLanguage.
        key.WriteString(QStringLiteral("Scripting"), QStringLiteral("DefaultLanguage"), QStringLiteral("ENG"));
        // Flush puts the changes on disk before the file is read by other means, and reports
        // whether that worked.
        ASSERT_TRUE(key.Flush());
    }
    // Read with a plain QSettings, because TSettingsKey ignores letter case and could not tell the
    // old spelling from the new one.
    QSettings raw(box.userFile(), QSettings::IniFormat);
    raw.beginGroup(QStringLiteral("config"));
    EXPECT_EQ(raw.value(QStringLiteral("VerMan/VcsSaveType")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(raw.contains(QStringLiteral("VerMan/VCSSAVETYPE")));
    // The section keeps the spelling it already had: one section, not two.
    EXPECT_EQ(raw.value(QStringLiteral("SCRIPTING/DefaultLanguage")).toString(), QStringLiteral("ENG"));
    EXPECT_FALSE(raw.contains(QStringLiteral("SCRIPTING/defaultlanguage")));
    // Counts the groups that contain the word in any letter case; a second spelling of the section
    // would make it 2.
    EXPECT_EQ(raw.childGroups().filter(QStringLiteral("scripting"), Qt::CaseInsensitive).size(), 1);
}

TEST(SettingsKey, TwoSpellingsOfOneSectionInAFileAreOneSection)
{
    SettingsSandbox box;
    box.writeData(QStringLiteral("x.ini"), "[system]\nA=1\n[System]\nB=2\n[SYSTEM]\nA=3\n");
    // Without a root group the sections are those at the top level of the file.
    const TSettingsKey ini = TSettingsKey::openFile(box.dataDir() + QStringLiteral("/x.ini"));
    // The exact spelling is looked at first.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("system"), QStringLiteral("a"), 0), 1);
    // "A" stands in two of the sections, and the section spelled exactly as asked decides: 1 for
    // system, 3 for SYSTEM.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SYSTEM"), QStringLiteral("a"), 0), 3);
    // [system] has no B, so the search goes on to the other spellings and finds it in [System].
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("system"), QStringLiteral("b"), 0), 2);
    // The three sections hold three entries but only two names, A and B; the repeated A is listed
    // once.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("System")).size(), 2);
}

TEST(SettingsKey, ErasingASectionRemovesEverySpellingAndItsSubkeys)
{
    SettingsSandbox box;
    // Three spellings of one section, the last with a section below it, and a neighbour that must
    // survive the erasing.
    box.writeUser("[config]\nHistory\\1=a\nhistory\\2=b\nHISTORY\\sub\\x=c\nother\\keep=1\n");
    TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
    key.EraseSection(QStringLiteral("History"));
    ASSERT_TRUE(key.Flush());
    EXPECT_TRUE(key.ReadSection(QStringLiteral("history")).isEmpty());
    EXPECT_FALSE(key.SectionExists(QStringLiteral("history/sub")));
    EXPECT_TRUE(key.ReadBool(QStringLiteral("other"), QStringLiteral("keep"), false));
}

TEST(SettingsKey, AMissingKeyIsNotCreatedByReading)
{
    SettingsSandbox box;
    {
        // The scope closes the key before the file is looked for, since QSettings may write when
        // it is destroyed and a file created then would go unnoticed.
        const TSettingsKey key(TSettingsKey::User, QStringLiteral("savedesktop"));
        EXPECT_FALSE(key.KeyExists());
        EXPECT_TRUE(key.ReadSections().isEmpty());
        EXPECT_EQ(key.ReadString(QStringLiteral("f0"), QStringLiteral("FileName"), QStringLiteral("d")),
                  QStringLiteral("d"));
    }
    EXPECT_FALSE(QFileInfo::exists(box.userFile()));
}

TEST(SettingsKey, TextsKeepCommasQuotesAndCzechLetters)
{
    SettingsSandbox box;
    // Each text holds something the INI format treats specially: a comma separates list items,
    // quotes delimit a value, a leading @ introduces an encoded variant, and outer blanks are
    // dropped unless quoted.
    const QString texts[] = {
        QStringLiteral("/data/modely, staré/účetnictví.dm2"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\"?>"),
        QStringLiteral("@Variant(not really)"),
        QStringLiteral(" leading and trailing "),
    };
    {
        TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
        for (int i = 0; i < 4; ++i)
            key.WriteString(QStringLiteral("t"), QString::number(i), texts[i]);
        ASSERT_TRUE(key.Flush());
    }
    // A new object reads the texts back after the first one is gone, so they have passed through
    // the file.
    const TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(key.ReadString(QStringLiteral("t"), QString::number(i), QString()), texts[i]);
}

TEST(SettingsKey, AHandWrittenListWithCommasReadsAsOneText)
{
    SettingsSandbox box;
    // QSettings splits an unquoted value at its commas into a list, so ReadString has to put the
    // parts together again. Text saved by the program does not take this path, as the previous
    // test shows.
    box.writeUser("[config]\ndesktop\\CustomColors=1, 2, 3\n");
    const TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
    EXPECT_EQ(key.ReadString(QStringLiteral("desktop"), QStringLiteral("customcolors"), QString()),
              QStringLiteral("1, 2, 3"));
}

// Tests rewrite a settings file between two reads far faster than a person
// does: every rewrite must be read, even one of the same length in the same
// millisecond (QSettings keeps a file it has read until its size or time
// changes).
TEST(SettingsKey, ASettingsFileRewrittenAtOnceIsReadAgain)
{
    SettingsSandbox box;
    // Both values are one character long, so the file size stays the same, and each differs from
    // the one before: a read served from memory shows up at once.
    for (const char *value : {"0", "1", "0", "1", "0", "1"}) {
        box.writeUser(QByteArray("[config]\ndesktop\\OneInstance=") + value + '\n');
        const TSettingsKey key(TSettingsKey::User, QStringLiteral("config"));
        EXPECT_EQ(key.ReadString(QStringLiteral("desktop"), QStringLiteral("oneinstance"), QString()),
                  QString::fromLatin1(value));
    }
}
