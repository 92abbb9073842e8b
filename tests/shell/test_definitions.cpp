// Which definition files the settings object reads, in what order, and what
// a missing or damaged one means for the start.

#include "sandbox.h"
#include "scripted_prompt.h"
#include "shell/glob.h"

#include "model/errors.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Stands in for the real store: it reads no file, notes each step with its path, and can fail at a
// chosen one.
class RecordingStore : public IDefinitionStore
{
public:
    explicit RecordingStore(QStringList &log, QString failOn = QString()) : m_log(log), m_failOn(std::move(failOn)) {}
    void LoadSystemDefinitions(const QString &f) override { step(QStringLiteral("system ") + f); }
    void AppendTemplateSet(const QString &f) override { step(QStringLiteral("set ") + f); }
    void LoadUserDefinitions(const QString &f) override { step(QStringLiteral("user ") + f); }
    void ResolveConversionMaps() override { step(QStringLiteral("resolve")); }

private:
    // The step is noted before the throw, so a failing step appears in the log too. The empty
    // prefix has to be ruled out first, because every string starts with an empty one and each
    // step would fail.
    void step(const QString &what)
    {
        m_log << what;
        if (!m_failOn.isEmpty() && what.startsWith(m_failOn))
            throw EBrindleError(QStringLiteral("Chybný definiční soubor"));
    }
    // Only a reference: the log must outlive the settings, which own the store.
    QStringList &m_log;
    QString m_failOn;
};

// failOn is the beginning of a log entry, so "user" fails the step "user <path>". The store is
// handed over to the settings and lives as long as they do.
TGlobal &start(QStringList &log, const QString &failOn = QString())
{
    TGlobalServices services;
    services.definitions = std::make_unique<RecordingStore>(log, failOn);
    return CreateGlobalSettings(std::move(services));
}

// Frees the settings at the end of the scope, also when an ASSERT returns early. Declared after
// the log and the prompt, it runs before they are destroyed; inside a loop it gives each round a
// fresh start.
struct Cleanup
{
    ~Cleanup() { FreeGlobalSettings(); }
};

} // namespace

TEST(Definitions, TheShippedFilesAreReadInTheirOrder)
{
    SettingsSandbox box;
    box.writeData(QStringLiteral("Brindle.TS2"), "<SERVERS/>");
    ScriptedPrompt prompt;
    QStringList log;
    Cleanup cleanup;
    TGlobal &g = start(log);
    const QString data = QDir::cleanPath(box.dataDir());
    // The user step is expected although this test writes no user file: unlike the system file, it
    // is not required.
    EXPECT_EQ(log, (QStringList{QStringLiteral("system ") + data + QStringLiteral("/Brindle.TS2"),
                                QStringLiteral("user ") + box.userDataDir() + QStringLiteral("/Brindle.TU2"),
                                QStringLiteral("resolve")}));
    EXPECT_FALSE(g.DefinitionsFailed);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST(Definitions, SettingsNameTheFilesAndMissingOnesFallBackToTheDefaults)
{
    SettingsSandbox box;
    box.writeData(QStringLiteral("Brindle.TS2"), "<SERVERS/>");
    const QString own = box.root() + QStringLiteral("/mine/defs.TS2");
    const QString ownUser = box.root() + QStringLiteral("/mine/user.TU2");
    SettingsSandbox::write(own, "<SERVERS/>");
    SettingsSandbox::write(ownUser, "<SERVERS/>");
    struct Case
    {
        QString filedef, filedefsalter;
        QString expectedSystem, expectedUser;
    };
    const QString shipped = QDir::cleanPath(box.dataDir()) + QStringLiteral("/Brindle.TS2");
    const QString perUser = box.userDataDir() + QStringLiteral("/Brindle.TU2");
    // First both settings name existing files, then both name missing ones, then one is empty and
    // the other only spaces. The last two cases must end at the same default files.
    const Case cases[] = {
        {own, ownUser, own, ownUser},
        {box.root() + QStringLiteral("/gone.TS2"), box.root() + QStringLiteral("/gone.TU2"), shipped, perUser},
        {QString(), QStringLiteral("   "), shipped, perUser},
    };
    for (const Case &c : cases) {
        QSettings machine(box.machineFile(), QSettings::IniFormat);
        machine.setValue(QStringLiteral("config/directory/filedef"), c.filedef);
        machine.setValue(QStringLiteral("config/directory/filedefsalter"), c.filedefsalter);
        // Writes the values to disk before start, which reads the settings from the file.
        machine.sync();
        QStringList log;
        Cleanup cleanup;
        start(log);
        // Stops here on a wrong count, so that the entries below are not read past the end of the
        // log.
        ASSERT_EQ(log.size(), 3) << qPrintable(c.filedef);
        EXPECT_EQ(log[0], QStringLiteral("system ") + c.expectedSystem);
        EXPECT_EQ(log[1], QStringLiteral("user ") + c.expectedUser);
    }
}

TEST(Definitions, TemplateSetFilesFollowTheSystemFileWhenSwitchedOn)
{
    SettingsSandbox box;
    box.writeData(QStringLiteral("Brindle.TS2"), "<SERVERS/>");
    // Only the first three names count as template sets: the suffix matches in either case and a
    // hidden file is included, while "c.ta2x" merely begins like one.
    for (const char *name : {"b.ta2", "A.TA2", ".hidden.ta2", "c.ta2x", "readme.txt"})
        box.writeData(QString::fromLatin1(name), "<SERVERS/>");
    const QString data = QDir::cleanPath(box.dataDir()) + QLatin1Char('/');
    for (bool on : {false, true}) {
        // Replaces the whole user file, so the round with the switch off has no setting at all and
        // tests the default.
        box.writeUser(on ? "[config]\ndirectory\\AlterDefFiles=1\n" : "");
        QStringList log;
        Cleanup cleanup;
        start(log);
        QStringList sets = log.filter(QStringLiteral("set "));
        if (!on) {
            EXPECT_TRUE(sets.isEmpty());
            continue;
        }
        // Sorted by name, the leading dot first, and not in the order written above, which was b,
        // A, .hidden.
        EXPECT_EQ(sets, (QStringList{QStringLiteral("set ") + data + QStringLiteral(".hidden.ta2"),
                                     QStringLiteral("set ") + data + QStringLiteral("A.TA2"),
                                     QStringLiteral("set ") + data + QStringLiteral("b.ta2")}));
        EXPECT_EQ(log.indexOf(sets.first()), 1); // after the system file, before the user file
    }
}

TEST(Definitions, AMissingSystemFileIsShownAndFailsTheStart)
{
    SettingsSandbox box;
    ScriptedPrompt prompt;
    QStringList log;
    Cleanup cleanup;
    // The sandbox gets no system file here. That alone ends the loading, before the store is
    // called even once.
    TGlobal &g = start(log);
    EXPECT_TRUE(g.DefinitionsFailed);
    EXPECT_TRUE(log.isEmpty()); // no user definitions either
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0], QStringLiteral("Nemůžu načíst definiční soubor ")
                                      + QDir::cleanPath(box.dataDir()) + QStringLiteral("/Brindle.TS2"));
}

TEST(Definitions, ADamagedFileIsShownFailsTheStartAndTheRestStillLoads)
{
    SettingsSandbox box;
    // The content does not matter, as the recording store does not read it; the file only has to
    // exist. The failure comes from the prefix given to start.
    box.writeData(QStringLiteral("Brindle.TS2"), "garbage");
    box.writeUser("[config]\ndesktop\\MaxRecentMenu=9\n");
    // Each round fails one of the three steps; whichever it is, the start is marked as failed and
    // exactly one message is shown.
    for (const char *failing : {"system", "user", "resolve"}) {
        ScriptedPrompt prompt;
        QStringList log;
        Cleanup cleanup;
        TGlobal &g = start(log, QString::fromLatin1(failing));
        EXPECT_TRUE(g.DefinitionsFailed) << failing;
        EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Chybný definiční soubor")}) << failing;
        EXPECT_EQ(g.MaxRecentMenu, 9); // the settings were loaded before
        EXPECT_EQ(g.PrinterParams->PageWidth, 750); // and the page metrics after
    }
}

TEST(Definitions, WithoutADefinitionStoreTheStartGoesOnWithoutDefinitions)
{
    SettingsSandbox box;
    ScriptedPrompt prompt;
    Cleanup cleanup;
    // No system file exists here either, but without a store none is looked for, so there is
    // neither a message nor a failed start.
    TGlobal &g = CreateGlobalSettings();
    EXPECT_FALSE(g.DefinitionsFailed);
    EXPECT_TRUE(prompt.messages.isEmpty());
}
