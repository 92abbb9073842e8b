// The settings vocabulary: every stored value with its section, name,
// storage part, default and written spelling, loaded machine part first,
// then user part, with names compared without letter case.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/glob.h"
#include "shell/settingskey.h"

#include <gtest/gtest.h>

namespace {

// The letter decides which file a row is saved to and whose default it takes. M rows are saved to
// the machine file, B and U rows to the user file. A value found in the machine file also becomes
// the default of a B row, while a U row is expected to ignore it.
enum Part { M, B, U };
// Selects how storedValue makes up a test value. Defaults and expectations stay text whatever the
// type, because the settings files are compared as text.
enum Type { Text, Int, Bool };

// One setting as the tests expect it. `section` and `name` are used to store a value before a
// load; the written spelling is what a save must produce. The last three fields have initializers,
// so most table rows leave them out, and a row that changes only `written` has to pass two
// nullptrs first.
struct Row
{
    Part part;
    const char *section;
    const char *name;
    Type type;
    // What a save must write when neither file holds the value. A Bool row needs "1" or "0" here,
    // since storedValue compares the text with "1" to find the opposite value.
    const char *def;
    const char *writtenSection = nullptr; // nullptr: as read
    const char *writtenName = nullptr;
    // False marks a value that is read but must be absent from both files after a save from empty
    // storage. The tests that compare saved values skip such rows, as there is nothing to read
    // back.
    bool written = true;

    // Section and name fall back separately, so a row may respell just one of them: "VCSSAVETYPE"
    // with a null section and "VcsSaveType" is expected as VerMan/VcsSaveType.
    QString wSection() const { return QString::fromLatin1(writtenSection ? writtenSection : section); }
    QString wName() const { return QString::fromLatin1(writtenName ? writtenName : name); }
};

// Every registry value of the settings, as the program has always stored them.
const Row kRows[] = {
    {M, "directory", "filegaller", Text, "Brindle.DG2"},
    {M, "directory", "filedefsalter", Text, ""},
    {M, "directory", "filedef", Text, ""},
    {M, "directory", "path", Text, "", nullptr, nullptr, false},
    {M, "directory", "pathstyles", Text, ""},
    {M, "namerules", "ruletablename", Text, "%entname%"},
    {M, "namerules", "rulecolname", Text, "%atrname%"},
    {M, "namerules", "ruledictname", Text, "%dictname%"},
    {M, "namerules", "rulepkconstraintname", Text, "pk_%tablename%"},
    {M, "integ", "parent_update", Int, "2"},
    {M, "integ", "parent_delete", Int, "2"},
    {M, "integ", "child_insert", Int, "0"},
    {M, "integ", "child_update", Int, "0"},
    {M, "VerMan", "VCSSAVETYPE", Int, "0", nullptr, "VcsSaveType"},
    {M, "VerMan", "VCSAskSaveType", Bool, "1", nullptr, "VcsAskSaveType"},

    {B, "directory", "files", Text, ""},
    {B, "directory", "rtf", Text, ""},
    {B, "directory", "filescript", Text, "script.sql"},
    {B, "directory", "filehtml", Text, ""},
    {B, "scripting", "defaultlanguage", Text, "", "Scripting", "DefaultLanguage"},
    {B, "desktop", "EditorFontName", Text, "courier"},
    {B, "desktop", "EditorFontSize", Int, "10"},
    {B, "desktop", "EditorFontCharset", Int, "1"},
    {B, "desktop", "EditorFontBold", Bool, "0"},
    {B, "desktop", "EditorFontItalic", Bool, "0"},
    {B, "desktop", "GlobalFontName", Text, "MS Sans Serif"},
    {B, "desktop", "GlobalFontSize", Int, "8"},
    {B, "desktop", "GlobalFontCharset", Int, "1"},
    {B, "desktop", "GlobalFontColor", Int, "0"},
    {B, "desktop", "GlobalFontBold", Bool, "0"},
    {B, "desktop", "GlobalFontItalic", Bool, "0"},
    {B, "desktop", "GlobalFontUnderline", Bool, "0"},
    {B, "desktop", "GlobalFontStrikeout", Bool, "0"},
    {B, "desktop", "ModelFontName", Text, "Arial"},
    {B, "desktop", "ModelFontSize", Int, "8"},
    {B, "desktop", "ModelFontCharset", Int, "1"},
    {B, "desktop", "ModelFontBold", Bool, "0"},
    {B, "desktop", "ModelFontItalic", Bool, "0"},

    {U, "directory", "bitmaps", Text, ""},
    {U, "directory", "alterdeffiles", Bool, "0", nullptr, "AlterDefFiles"},
    {U, "directory", "SaveAlterTemplates", Bool, "0"},
    {U, "directory", "XmlHeader", Text, "<?xml version=\"1.0\" encoding=\"windows-1250\"?>"},
    {U, "directory", "LockFiles", Bool, "0"},
    {U, "directory", "backup", Bool, "1"},
    {U, "directory", "extedit", Text, ""},
    {U, "Databases", "DefaultDatabaseId", Int, "0"},
    {U, "desktop", "tracking", Bool, "1"},
    {U, "desktop", "delphistyle", Bool, "1"},
    {U, "desktop", "pagevisible", Bool, "1"},
    {U, "desktop", "CustomColors", Text, ""},
    {U, "desktop", "OneInstance", Bool, "0"},
    {U, "desktop", "MaxRecentMenu", Int, "5"},
    {U, "desktop", "TipOfTheDay", Bool, "1"},
    {U, "desktop", "DFDDefaultMinispec", Bool, "1"},
    {U, "desktop", "edit", Int, "0"},
    {U, "desktop", "savedesktop", Bool, "0"},
    {U, "desktop", "synchronAtr", Int, "1", nullptr, "SynchronAtr"},
    {U, "desktop", "defaultcolor", Int, "16777215"},
    {U, "desktop", "ColorIndependentEntity", Int, "16777215"},
    {U, "desktop", "ColorDependentEntity", Int, "16777215"},
    {U, "desktop", "ColorPrimaryKey", Int, "255"},
    {U, "desktop", "ColorForeignKey", Int, "16711680"},
    {U, "desktop", "ColorPrimaryForeignKey", Int, "32768"},
    {U, "desktop", "ColorMandatoryAttr", Int, "0"},
    {U, "desktop", "ColorOptionalAttr", Int, "8421504"},
    {U, "desktop", "ColorIdentifyingRelation", Int, "0"},
    {U, "desktop", "ColorNonIdentifyingRelation", Int, "0"},
    {U, "desktop", "ShowHint", Bool, "1"},
    {U, "desktop", "dScroll", Int, "3"},
    {U, "desktop", "GalleryVisible", Bool, "1"},
    {U, "desktop", "ConfirmAutoLayout", Bool, "1"},
    {U, "desktop", "ExpertsOnly", Bool, "0", nullptr, nullptr, false},
    {U, "DefaultValues", "Zoom", Int, "100"},
    {U, "DefaultValues", "DisplayLevel", Int, "3"},
    {U, "DefaultValues", "DisplayGrid", Bool, "0"},
    {U, "DefaultValues", "SnapToGrid", Bool, "0"},
    {U, "DefaultValues", "GridSizeX", Int, "10"},
    {U, "DefaultValues", "GridSizeY", Int, "10"},
    {U, "DefaultValues", "Shadow", Bool, "0"},
    {U, "DefaultValues", "FullRoleName", Bool, "0"},
    {U, "DefaultValues", "AlignInColumns", Bool, "1"},
    {U, "DefaultValues", "PhysicalView", Bool, "0"},
    {U, "DefaultValues", "DisplayIndexes", Bool, "0"},
    {U, "DefaultValues", "DisplayRelationshipNames", Bool, "1"},
    {U, "DefaultValues", "AttrSyntaxHighlighting", Bool, "1"},
    {U, "DefaultValues", "DisplayUserType", Bool, "1"},
    {U, "DefaultValues", "StraightRelationshipLines", Bool, "1"},
    {U, "DefaultValues", "DefaultDisplayPkIndicator", Bool, "1"},
    {U, "DefaultValues", "DefaultDisplayFkIndicator", Bool, "1"},
    {U, "printer", "printcolor", Bool, "0"},
    {U, "printer", "save", Bool, "1"},
    {U, "scripting", "StartEventEnabled", Bool, "0", "Scripting", nullptr},
    {U, "SyntaxHighlight", "ColorComment", Int, "32768"},
    {U, "SyntaxHighlight", "ColorString", Int, "16711680"},
    {U, "SyntaxHighlight", "ColorDefault", Int, "0"},
    {U, "SyntaxHighlight", "ColorKeyword", Int, "0", nullptr, "ColorKeyWord"},
    {U, "NameRules", "EntityNameRule", Text, "Entity"},
};

// Folds the whole path, the "config" group included, so that a load can find the value only by
// ignoring letter case: VerMan and VCSAskSaveType become CONFIG/VERMAN/VCSASKSAVETYPE or
// config/verman/vcsasksavetype.
QString key(const char *section, const char *name, bool upper)
{
    QString k = QStringLiteral("config/%1/%2").arg(QString::fromLatin1(section), QString::fromLatin1(name));
    return upper ? k.toUpper() : k.toLower();
}

// A stored value that differs from the default: `n` picks one of three.
QString storedValue(const Row &r, int n)
{
    // A text carries its row's name, so a value taken from another row does not match. Integers
    // become 40, 41 or 42, which no Int row has as its default; a new row with such a default
    // would make a lost value look like a stored one.
    switch (r.type) {
    case Text: return QStringLiteral("v%1-%2").arg(n).arg(QString::fromLatin1(r.name));
    case Int: return QString::number(40 + n);
    case Bool: {
        // The tests that fill both files store n = 0 for the machine and n = 1 for the user, and
        // these must differ for a Bool too. With default "1" they give "0" and "1", with default
        // "0" they give "1" and "0".
        const bool def = QLatin1String(r.def) == QLatin1String("1");
        // 0 and 2 differ from the default, 1 equals it.
        return (n == 1) == def ? QStringLiteral("1") : QStringLiteral("0");
    }
    }
    // No enumerator gets here; the return covers a value outside the enum, which the switch has no
    // case for.
    return QString();
}

// Writes every row into a settings file under the given letter case.
void storeAll(const QString &file, int n, bool upper, bool (*which)(const Row &))
{
    // QSettings writes its pending changes when it is destroyed, so the file is complete once this
    // function returns and a load may follow at once.
    QSettings s(file, QSettings::IniFormat);
    for (const Row &r : kRows) {
        // The filter sees every row, those with `written` false included. It is a plain function
        // pointer, so the lambdas passed in must not capture anything.
        if (which(r))
            s.setValue(key(r.section, r.name, upper), storedValue(r, n));
    }
}

// What a load followed by a save of both parts leaves in the files: the
// value of each written row, read back without regard to letter case.
QString savedValue(const SettingsSandbox &box, const Row &r)
{
    // B rows are looked up in the user file like U rows: the machine file can supply their default
    // but is not where a save puts them.
    const TSettingsKey file = TSettingsKey::openFile(r.part == M ? box.machineFile() : box.userFile(),
                                                     QStringLiteral("config"));
    // Many defaults are empty texts, so an empty fallback would let a value that was not saved
    // pass. The marker equals no default and no stored value.
    return file.ReadString(r.wSection(), r.wName(), QStringLiteral("<missing>"));
}

// ASSERT_TRUE needs a function returning void and leaves only this helper, so the calling test
// goes on after a failed save. The TGlobal is gone on return, and the tests judge the outcome by
// the files alone.
void loadAndSave()
{
    TGlobal g;
    g.LoadSettings();
    ASSERT_TRUE(g.SaveSettings(true));
}

} // namespace

TEST(Settings, EmptyStorageGivesTheDefaultsWrittenUnderTheirOwnSpellingAndPart)
{
    // The sandbox comes before any TGlobal, because its machine and user files are the ones the
    // load and the save then work on.
    SettingsSandbox box;
    loadAndSave();
    for (const Row &r : kRows) {
        SCOPED_TRACE(r.name);
        // Anything but M belongs to the user file. Checking the other file as well catches a value
        // that is saved twice.
        const QString own = r.part == M ? box.machineFile() : box.userFile();
        const QString other = r.part == M ? box.userFile() : box.machineFile();
        const QString k = QStringLiteral("config/%1/%2").arg(r.wSection(), r.wName());
        // A row that is read only must leave no trace in either file, not even its default.
        if (!r.written) {
            EXPECT_FALSE(SettingsSandbox::contains(own, k));
            EXPECT_FALSE(SettingsSandbox::contains(other, k));
            continue;
        }
        EXPECT_TRUE(SettingsSandbox::contains(own, k)) << qPrintable(k);
        EXPECT_EQ(SettingsSandbox::value(own, k), QString::fromLatin1(r.def));
        EXPECT_FALSE(SettingsSandbox::contains(other, k));
    }
}

TEST(Settings, MachineValuesAreDefaultsOfMachineAndBothValuesButNotOfUserValues)
{
    SettingsSandbox box;
    // The machine file gets a value for every row, the U rows too, so the test can show that these
    // are ignored there. The user file stays empty.
    storeAll(box.machineFile(), 0, true, [](const Row &) { return true; });
    loadAndSave();
    for (const Row &r : kRows) {
        if (!r.written)
            continue;
        SCOPED_TRACE(r.name);
        // EditorFontSize (B) must be saved as 40 and MaxRecentMenu (U) as its default 5.
        // VcsSaveType is 40 here, not 0, so the stored "0" of VcsAskSaveType has to survive; a 0
        // would force the question on.
        const QString expected = r.part == U ? QString::fromLatin1(r.def) : storedValue(r, 0);
        EXPECT_EQ(savedValue(box, r), expected);
    }
}

TEST(Settings, UserValuesWinOverMachineValuesWhateverTheLetterCase)
{
    SettingsSandbox box;
    storeAll(box.machineFile(), 0, true, [](const Row &) { return true; });
    // The two files differ in both value and letter case, so the same setting has to be recognised
    // under two spellings before one of them can win.
    storeAll(box.userFile(), 1, false, [](const Row &) { return true; });
    loadAndSave();
    for (const Row &r : kRows) {
        if (!r.written)
            continue;
        SCOPED_TRACE(r.name);
        // This holds for M rows as well, and savedValue reads those from the machine file: the
        // user's value wins during the load and the save then carries it over to the machine part.
        EXPECT_EQ(savedValue(box, r), storedValue(r, 1));
    }
}

TEST(Settings, UserOnlyValuesAreReadFromTheUserPart)
{
    SettingsSandbox box;
    // n = 2 gives integers of 42, a value the other tests do not store, and the machine file is
    // left empty.
    storeAll(box.userFile(), 2, true, [](const Row &r) { return r.part == U; });
    loadAndSave();
    for (const Row &r : kRows) {
        // Nothing was stored for the M and B rows, so they hold plain defaults and have no value
        // to compare here.
        if (!r.written || r.part != U)
            continue;
        SCOPED_TRACE(r.name);
        EXPECT_EQ(savedValue(box, r), storedValue(r, 2));
    }
}

TEST(Settings, ValuesThatAreNeverWrittenAreStillRead)
{
    SettingsSandbox box;
    // The backslash is the group separator inside an INI section, so this line is the key
    // config/directory/path. The text is written by hand and checked through fields of TGlobal,
    // since a save gives these rows no entry to read back.
    box.writeMachine("[config]\ndirectory\\path=/opt/brindle\n");
    box.writeUser("[config]\nDesktop\\ExpertsOnly=1\n");
    TGlobal g;
    g.LoadSettings();
    EXPECT_EQ(g.InstallPath, QStringLiteral("/opt/brindle"));
    EXPECT_TRUE(g.ExpertsOnly);
    // The save must leave the stored path alone: not writing a value is different from removing
    // it.
    ASSERT_TRUE(g.SaveSettings(true));
    // An administrator's values stay as they were stored.
    EXPECT_EQ(SettingsSandbox::value(box.machineFile(), QStringLiteral("config/directory/path")),
              QStringLiteral("/opt/brindle"));
}

TEST(Settings, ExpertsOnlyWrittenAsAWordIsRead)
{
    SettingsSandbox box;
    box.writeUser("[config]\nDesktop\\ExpertsOnly=true\n");
    TGlobal g;
    g.LoadSettings();
    EXPECT_TRUE(g.ExpertsOnly);
}

TEST(Settings, AskingBeforeAVersionSaveIsForcedWhileSavingIntoTheCurrentRevision)
{
    struct Case
    {
        const char *saveType;
        bool expectedAsk;
    };
    // Each case has a sandbox of its own, so the machine file of the first cannot influence the
    // second.
    for (const Case &c : {Case{"0", true}, Case{"1", false}}) {
        SettingsSandbox box;
        // The stored answer is 0, do not ask, in both cases. Save type 0 turns it into true during
        // the load, while save type 1 lets the 0 stand.
        box.writeMachine(QByteArray("[config]\nVerMan\\VCSSAVETYPE=") + c.saveType + "\nVerMan\\VCSAskSaveType=0\n");
        TGlobal g;
        g.LoadSettings();
        EXPECT_EQ(g.VcsAskSaveType, c.expectedAsk) << c.saveType;
    }
}

TEST(Settings, AMachinePartTheUserCannotWriteIsKeptInTheUserPartWithoutAMessage)
{
    SettingsSandbox box;
    // A machine folder below a plain file can never be created.
    SettingsSandbox::write(box.root() + QStringLiteral("/blocker"), "x");
    // This must follow the sandbox and precede the load, because setPath has no effect on
    // QSettings objects that already exist. With a file in the place of a parent folder, creating
    // the path fails whatever rights the test runs with.
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, box.root() + QStringLiteral("/blocker/etc"));
    // Collects the messages shown while it is alive, so it has to exist before the save that must
    // stay silent.
    ScriptedPrompt prompt;
    {
        // The scope ends this TGlobal before the second one loads, so the values checked below can
        // only have come through a file.
        TGlobal g;
        g.LoadSettings();
        g.RuleTableName = QStringLiteral("t_%entname%");
        g.ParentDelete = 3;
        // The save counts as a success although the machine part failed, because both changed
        // values found a place in the user part.
        EXPECT_TRUE(g.SaveSettings(true));
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
    TGlobal again;
    again.LoadSettings();
    EXPECT_EQ(again.RuleTableName, QStringLiteral("t_%entname%"));
    EXPECT_EQ(again.ParentDelete, 3);
}

TEST(Settings, AMachineValueSavedThereReplacesTheUsersCopy)
{
    SettingsSandbox box;
    // An M value in the user file, in a third spelling. The load takes it over the default 2.
    box.writeUser("[config]\nintEg\\Parent_Delete=3\n");
    {
        TGlobal g;
        g.LoadSettings();
        EXPECT_EQ(g.ParentDelete, 3);
        g.ParentDelete = 1;
        // The save puts 1 into the machine file and must also drop the user's 3. User values win
        // on a load, so a copy left behind would hide the new value.
        ASSERT_TRUE(g.SaveSettings(true));
    }
    // ValueExists ignores letter case, so the entry written as intEg\Parent_Delete counts as well.
    EXPECT_FALSE(TSettingsKey::openFile(box.userFile(), QStringLiteral("config"))
                     .ValueExists(QStringLiteral("integ"), QStringLiteral("parent_delete")));
    TGlobal again;
    again.LoadSettings();
    EXPECT_EQ(again.ParentDelete, 1);
}

TEST(Settings, AUserPartThatCannotBeWrittenIsReportedAndNotTakenForSuccess)
{
    SettingsSandbox box;
    SettingsSandbox::write(box.root() + QStringLiteral("/blocker"), "x");
    // Here the user scope is blocked. Unlike a blocked machine part, there is no other file to
    // fall back on, so the save must return false.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, box.root() + QStringLiteral("/blocker/home"));
    ScriptedPrompt prompt;
    TGlobal g;
    g.LoadSettings();
    EXPECT_FALSE(g.SaveSettings(false));
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0], QStringLiteral("Nemáte práva pro zápis do registrů \r\nHKEY_CURRENT_USER"));
}

TEST(Settings, EntityNameRuleGetsANumberPlaceholderWhenItHasNone)
{
    SettingsSandbox box;
    TGlobal g;
    const std::pair<const char *, const char *> cases[] = {
        {"Entity", "Entity%d"},
        {"E_%d_x", "E_%d_x"},
        {"%dTab", "%dTab"},
        {"E%D", "E%D%d"}, // the placeholder is searched with its letter case
        {"", "%d"},
    };
    // One TGlobal serves all cases: GetEntityNameRule works from the field at each call, so
    // setting it is enough and no load is needed. The place of "%d" does not matter, and an empty
    // rule becomes "%d" alone.
    for (const auto &[rule, expected] : cases) {
        g.EntityNameRule = QString::fromLatin1(rule);
        EXPECT_EQ(g.GetEntityNameRule(), QString::fromLatin1(expected)) << rule;
    }
}

TEST(Settings, ConfigIniIsReadFromTheDataFolderWithoutLetterCase)
{
    SettingsSandbox box;
    // The file has to be in place before TGlobal is constructed, since Extended is filled without
    // a call to LoadSettings. The system section appears twice in different spellings, and a key
    // from each must be found.
    box.writeData(QStringLiteral("Config.ini"), "[SYSTEM]\nmemorystreamsize=64\n"
                                               "[Editors]\nIntellisenseEntityEditDisabled=1\n"
                                               "IntellisenseAttributeEditDisabled=0\n"
                                               "IntellisenseAlterKeyEditDisabled=7\n"
                                               "IntellisenseDictTypeEditDisabled=yes\n"
                                               "[autolayout]\nGridCellSize=80\n"
                                               "[System]\nSplash=0\n");
    TGlobal g;
    const TGlobalExtended &x = *g.Extended;
    EXPECT_EQ(x.MemoryStreamSize, 64);
    // The stored number counts units of 1024 bytes: 64 gives 65536.
    EXPECT_EQ(x.GetMemoryStreamSize(), 64 * 1024);
    EXPECT_TRUE(x.IntellisenseEntityEditDisabled);
    EXPECT_FALSE(x.IntellisenseAttributeEditDisabled);
    // Any number but 0 would do as true; 7 shows that the test is not for 1 alone.
    EXPECT_TRUE(x.IntellisenseAlterKeyEditDisabled);
    EXPECT_FALSE(x.IntellisenseDictTypeEditDisabled); // not a number: the default
    EXPECT_EQ(x.GridCellSize, 80);
    EXPECT_FALSE(x.Splash);
    // This free function takes no TGlobal, and its answer has to agree with the Splash field read
    // from the same file.
    EXPECT_FALSE(IsSplashEnabled());
}

TEST(Settings, WithoutConfigIniEveryKeyHasItsDefault)
{
    // No Config.ini is written to the data folder, so the checks below state the built-in
    // defaults, such as a grid cell of 50 where the previous test read 80.
    SettingsSandbox box;
    TGlobal g;
    const TGlobalExtended &x = *g.Extended;
    EXPECT_EQ(x.MemoryStreamSize, 0);
    EXPECT_EQ(x.GetMemoryStreamSize(), 0);
    EXPECT_FALSE(x.IntellisenseEntityEditDisabled || x.IntellisenseAttributeEditDisabled
                 || x.IntellisenseAlterKeyEditDisabled || x.IntellisenseDictTypeEditDisabled);
    EXPECT_EQ(x.GridCellSize, 50);
    EXPECT_TRUE(x.Splash);
    EXPECT_TRUE(IsSplashEnabled());
}

TEST(Settings, TheShippedConfigIniHoldsTheDefaults)
{
    SettingsSandbox box;
    // Set after the sandbox and before TGlobal, because the data folder is looked at during
    // construction. The checks repeat the built-in defaults, so a default changed in the code must
    // be changed in the shipped file too.
    qputenv("BRINDLE_DATA_DIR", BRINDLE_SHIPPED_DATA);
    TGlobal g;
    EXPECT_EQ(g.Extended->MemoryStreamSize, 0);
    EXPECT_EQ(g.Extended->GridCellSize, 50);
    EXPECT_TRUE(g.Extended->Splash);
}

TEST(Settings, ProgramVersionIsTheReleaseThatWritesFiles)
{
    SettingsSandbox box;
    TGlobal g;
    EXPECT_EQ(g.ProgramVersion, QStringLiteral("2.15.0"));
    // The version is packed into one number with three digits for each lower part: 2.15.0 is 2 *
    // 1000000 + 15 * 1000 + 0 = 2015000.
    EXPECT_GE(ParseVersionNumber(g.ProgramVersion), 2015000);
}
