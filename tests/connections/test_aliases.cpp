// Reverse-engineering aliases in the settings: the examples, a round trip,
// passwords that go to the secret store or nowhere but never into the
// settings file, a save that cannot lose what was there, and the time of
// the last login in a form that does not depend on the locale.

#include "connections/aliases.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// A secret store in memory that stands in for the registered one while it lives. A test creates it
// before the first Save or Load, and reads Secrets directly to see what was handed over. One made
// with `available` false refuses every secret.
class TMemorySecrets : public ISecretStore
{
public:
    explicit TMemorySecrets(bool available) : m_available(available) { setSecretStore(this); }
    ~TMemorySecrets() override { setSecretStore(nullptr); }
    TMemorySecrets(const TMemorySecrets &) = delete;
    TMemorySecrets &operator=(const TMemorySecrets &) = delete;

    bool Available(QString *why) override
    {
        // The reason is written only when the store is unavailable and the caller gave a place for
        // it.
        if (!m_available && why)
            *why = QStringLiteral("none here");
        return m_available;
    }
    bool Store(const QString &key, const QString &, const QString &secret) override
    {
        // Refuses before keeping anything, so Secrets stays empty and a test can tell a refused
        // password from a stored one.
        if (!m_available)
            return false;
        Secrets[key] = secret;
        return true;
    }
    // The count comes first because operator[] would insert an empty entry for an unknown key and
    // spoil the sizes the tests compare.
    QString Lookup(const QString &key) override { return Secrets.count(key) ? Secrets[key] : QString(); }
    void Remove(const QString &key) override { Secrets.erase(key); }

    std::map<QString, QString> Secrets;

private:
    bool m_available;
};

QByteArray FileBytes(const QString &path)
{
    // A file that cannot be read gives no bytes, and then no password is found in it either. A
    // check that a password is absent therefore means something only beside one that the file was
    // written, such as finding "sales".
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TRevEngAlias AliasWithSecrets()
{
    TRevEngAlias a;
    // Two passwords in two places: one is a parameter of its own, the other sits inside the
    // connection string after PWD=. They differ, so a search of the file shows which of them got
    // out.
    a.Params.SetLines({QStringLiteral("Name=sales"), QStringLiteral("ConType=0"), QStringLiteral("User=ann"),
                       QStringLiteral("Password=Velmi-Tajne-1"), QStringLiteral("ConString=DATABASE=sales;PWD=Jine-Tajne-2;HOST=db")});
    a.SavePwd = true;
    // A quarter is exact in binary and fits the eight decimals of the written form, so the value
    // can come back unchanged.
    a.LastConnect = 46000.25;
    a.Variables.append({QStringLiteral("SchemaName"), QStringLiteral("public")});
    return a;
}

} // namespace

TEST(Aliases, TheExamplesAreOfferedFirstAndSurviveASettingsRoundTrip)
{
    // The examples are loaded and saved without a working secret store, so the round trip rests on
    // the settings file alone.
    TMemorySecrets secrets(false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle2.ini"));
    TAliasStore first;
    {
        QSettings s(path, QSettings::IniFormat);
        first.Load(s);
        // Settings without aliases give the six examples. This is an ASSERT because the lines
        // below index into the list.
        ASSERT_EQ(first.Aliases.size(), 6u);
        EXPECT_EQ(first.Aliases[0].Name(), QStringLiteral("DB2 UDB verze 8.1 - příklad"));
        // The value itself holds doubled backslashes, as each four in the literal stand for two.
        // The INI format escapes backslashes, so the comparison after the second load also shows
        // that none is lost or added.
        EXPECT_EQ(first.Aliases[4].Params.Value(QStringLiteral("ConString")),
                  QStringLiteral("localhost:C:\\\\Program Files\\\\IB65\\\\examples\\\\Database\\\\EMPLOYEE.GDB"));
        // A change to one example tells a loaded list from a fresh set of examples: after the
        // reload the third alias must be a favorite and the second must not.
        first.Aliases[2].Favorite = true;
        ASSERT_TRUE(first.Save(s));
    }
    QSettings s(path, QSettings::IniFormat);
    TAliasStore second;
    second.Load(s);
    ASSERT_EQ(second.Aliases.size(), first.Aliases.size());
    for (size_t i = 0; i < first.Aliases.size(); ++i) {
        EXPECT_EQ(second.Aliases[i].Name(), first.Aliases[i].Name());
        for (const QString &line : first.Aliases[i].Params.Lines()) {
            // Only the text before the first "=" is the name, since values may hold more of them:
            // "ConString=DATABASE=sales" gives "ConString".
            const QString name = line.section(u'=', 0, 0);
            EXPECT_EQ(second.Aliases[i].Params.Value(name), first.Aliases[i].Params.Value(name)) << name.toStdString();
        }
    }
    EXPECT_TRUE(second.Aliases[2].Favorite);
    EXPECT_FALSE(second.Aliases[1].Favorite);
}

TEST(Aliases, PasswordsGoToTheSecretStoreOrNowhereButNeverToTheSettings)
{
    // The same steps run with a store that refuses and with one that accepts; the settings file
    // must be free of passwords both times, and only what Load gives back differs.
    for (const bool storeAnswers : {false, true}) {
        TMemorySecrets secrets(storeAnswers);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("brindle2.ini"));
        {
            // The block ends the QSettings before the file is read, as its destructor writes what
            // is still pending and FileBytes() looks at the disk directly.
            QSettings s(path, QSettings::IniFormat);
            TAliasStore store;
            store.Aliases.push_back(AliasWithSecrets());
            ASSERT_TRUE(store.Save(s));
        }
        const QByteArray bytes = FileBytes(path);
        EXPECT_FALSE(bytes.contains("Velmi-Tajne-1")) << storeAnswers;
        EXPECT_FALSE(bytes.contains("Jine-Tajne-2")) << storeAnswers;
        EXPECT_TRUE(bytes.contains("sales"));
        // Two secrets for one alias: the Password parameter and the password from the connection
        // string are kept under separate keys.
        EXPECT_EQ(secrets.Secrets.size(), storeAnswers ? 2u : 0u);

        QSettings s(path, QSettings::IniFormat);
        TAliasStore loaded;
        loaded.Load(s);
        ASSERT_EQ(loaded.Aliases.size(), 1u);
        const TRevEngAlias &a = loaded.Aliases[0];
        EXPECT_EQ(a.Params.Value(QStringLiteral("Password")), storeAnswers ? QStringLiteral("Velmi-Tajne-1") : QString());
        // Compares two truth values, so it checks both ways: the password is back in the string
        // when the store answers, and is missing from it when it does not.
        EXPECT_EQ(a.Params.Value(QStringLiteral("ConString")).contains(QStringLiteral("PWD=Jine-Tajne-2")), storeAnswers);
        EXPECT_EQ(a.Variables.value(0).second, QStringLiteral("public"));
        EXPECT_DOUBLE_EQ(a.LastConnect, 46000.25);
    }
}

TEST(Aliases, AnOldClearTextPasswordIsStillReadAndLeavesTheFileAtTheNextSave)
{
    TMemorySecrets secrets(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle2.ini"));
    {
        // The keys are written by hand, with the password in clear text, because Save would not
        // write them so. The one secret found at the end also needs "-1" to count as a yes for
        // SavePwd.
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("config/Aliases/0/Name"), QStringLiteral("old"));
        s.setValue(QStringLiteral("config/Aliases/0/SavePwd"), QStringLiteral("-1"));
        s.setValue(QStringLiteral("config/Aliases/0/Password"), QStringLiteral("Stare-Heslo-3"));
        // An entry without a Name is skipped on loading, which is why one alias is expected and
        // not two.
        s.setValue(QStringLiteral("config/Aliases/1/User"), QStringLiteral("no name: no alias"));
    }
    QSettings s(path, QSettings::IniFormat);
    TAliasStore store;
    store.Load(s);
    ASSERT_EQ(store.Aliases.size(), 1u);
    EXPECT_EQ(store.Aliases[0].Params.Value(QStringLiteral("Password")), QStringLiteral("Stare-Heslo-3"));
    ASSERT_TRUE(store.Save(s));
    // This QSettings is still open, so the change has to be forced to disk before the file's bytes
    // are read.
    s.sync();
    EXPECT_FALSE(FileBytes(path).contains("Stare-Heslo-3"));
    EXPECT_EQ(secrets.Secrets.size(), 1u);
}

TEST(Aliases, ASaveThatStoppedHalfWayLosesNothing)
{
    // The half-finished state is set up by key: AliasesSaving holds both aliases, Aliases only the
    // first. Finding "new two" after the load shows that the list came from the complete set.
    TMemorySecrets secrets(false);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle2.ini"));
    QSettings s(path, QSettings::IniFormat);
    // The new set was written whole; the old one was being replaced.
    s.setValue(QStringLiteral("config/AliasesSaving/0/Name"), QStringLiteral("new one"));
    s.setValue(QStringLiteral("config/AliasesSaving/1/Name"), QStringLiteral("new two"));
    s.setValue(QStringLiteral("config/Aliases/0/Name"), QStringLiteral("new one"));
    TAliasStore store;
    store.Load(s);
    ASSERT_EQ(store.Aliases.size(), 2u);
    EXPECT_EQ(store.Aliases[1].Name(), QStringLiteral("new two"));
}

TEST(Aliases, TheLastLoginIsWrittenTheSameWayInEveryLocale)
{
    // Eight decimals and a point, whatever the locale's own separator is.
    EXPECT_EQ(TAliasStore::LastConnectText(45000.5), QStringLiteral("45000.50000000"));
    const struct
    {
        const char *text;
        double days;
    } cases[] = {{"45000.5", 45000.5}, {"45000,5", 45000.5}, {"", 0}, {"never", 0}};
    // Reading is more lenient than writing: a comma counts as the decimal point, and an empty or
    // unreadable text gives 0 instead of failing.
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TAliasStore::ParseLastConnect(QString::fromLatin1(c.text)), c.days) << c.text;
}

// Runs only inside its own D-Bus session with an unlocked keyring (the
// CTest entry "keyring" starts one); elsewhere there is nothing to ask.
TEST(Aliases, ThePasswordReachesTheDesktopKeyring)
{
    if (qEnvironmentVariableIsEmpty("BRINDLE_KEYRING_SESSION"))
        GTEST_SKIP() << "runs in the CTest entry with its own keyring session";
    // No TMemorySecrets is made here, so the passwords go to the store the program itself uses.
    QString why;
    ASSERT_TRUE(secretStore().Available(&why)) << why.toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("brindle2.ini"));
    QString id;
    {
        QSettings s(path, QSettings::IniFormat);
        TAliasStore store;
        store.Aliases.push_back(AliasWithSecrets());
        ASSERT_TRUE(store.Save(s));
        // Save puts the SecretId into the alias it was given, so it can be read from the same list
        // without loading again. The keyring entry's key is this ID followed by "/Password".
        id = store.Aliases[0].Params.Value(QStringLiteral("SecretId"));
    }
    EXPECT_FALSE(FileBytes(path).contains("Velmi-Tajne-1"));
    QProcess lookup;
    // A separate program asks the keyring, so the check does not depend on the store's own Lookup.
    // The attributes given here must match those the store files the secret under.
    lookup.start(QStandardPaths::findExecutable(QStringLiteral("secret-tool")),
                 {QStringLiteral("lookup"), QStringLiteral("application"), QStringLiteral("brindle2"), QStringLiteral("key"),
                  id + QStringLiteral("/Password")});
    // Also fails when the tool is not installed, since a process that never started cannot finish.
    ASSERT_TRUE(lookup.waitForFinished(60000));
    EXPECT_EQ(lookup.readAllStandardOutput(), QByteArray("Velmi-Tajne-1"));
}

namespace {

// Every file below the folder, read whole.
QList<QPair<QString, QByteArray>> FilesBelow(const QString &folder)
{
    QList<QPair<QString, QByteArray>> files;
    // Hidden entries have to be asked for, because the settings lie below ".config" and would
    // otherwise be passed over.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({path, FileBytes(path)});
    }
    return files;
}

} // namespace

// Connection strings with passwords inside, split by ODBC's rules (a value
// in braces may hold ";" and "}}"): whether a secret store answers and
// whether the password is to be saved, no file under the home holds any
// of the passwords after a save, and the alias comes back as typed when
// its password may be kept, and without the passwords otherwise.
TEST(Aliases, PasswordsInsideConnectionStringsNeverReachAFile)
{
    const struct
    {
        const char *name;      // the string's parameter
        const char *typed;
        const char *withoutPasswords;
        // A password is searched for in pieces, so that a wrong split shows. Cutting
        // "{Tajne;Heslo1}" at its ";" would leave "Heslo1}" in the file, which the second piece
        // finds. For "{Se}}zavorkou4}" only the part after the brace is listed, as it reads the
        // same with the brace doubled or single.
        std::vector<const char *> secrets;  // parts of the passwords, each searched for
    } strings[] = {
        {"ConString", "DSN=sales;UID=ann;PWD={Tajne;Heslo1}", "DSN=sales;UID=ann", {"Tajne", "Heslo1"}},
        {"ConString", "PWD=Prvni2;Password=Druhe3", "", {"Prvni2", "Druhe3"}},
        {"ConString", "Server=db;Password={Se}}zavorkou4};Database=sales", "Server=db;Database=sales", {"zavorkou4"}},
        {"AdoConString", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\db.mdb;Jet OLEDB:Database Password=Pate5",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=c:\\db.mdb", {"Pate5"}},
        {"ConString", "localhost:/data/sales.fdb", "localhost:/data/sales.fdb", {}},
    };
    // Five strings with both answers of the store and both wishes to save make twenty runs, each
    // with its own store and home folder, so nothing carries over from one to the next.
    for (const auto &c : strings)
        for (const bool storeAnswers : {false, true})
            for (const bool savePassword : {false, true}) {
                // The failures below would not tell which of the runs they belong to without this.
                SCOPED_TRACE(std::string(c.typed) + (storeAnswers ? ", store" : ", no store") + (savePassword ? ", save" : ", no save"));
                TMemorySecrets secrets(storeAnswers);
                QTemporaryDir home;
                const QString path = home.filePath(QStringLiteral(".config/mallow/brindle2.ini"));
                const QString name = QString::fromLatin1(c.name);
                const QString typed = QString::fromLatin1(c.typed);
                {
                    QSettings s(path, QSettings::IniFormat);
                    TAliasStore store;
                    TRevEngAlias alias;
                    alias.Params.SetLines({QStringLiteral("Name=sales"), QStringLiteral("ConType=5"), QStringLiteral("User=ann")});
                    alias.Params.SetValue(name, typed);
                    alias.SavePwd = savePassword;
                    store.Aliases.push_back(alias);
                    ASSERT_TRUE(store.Save(s));
                    // Saved again, as the dialog does after every change.
                    ASSERT_TRUE(store.Save(s));
                }
                // The whole home is searched and not just the settings file, so a copy or
                // temporary file left behind by a save would be found too.
                for (const auto &[file, bytes] : FilesBelow(home.path()))
                    for (const char *secret : c.secrets)
                        EXPECT_FALSE(bytes.contains(secret)) << file.toStdString() << " holds " << secret;
                // If either condition is missing, nothing may be handed to the store, even when it
                // would accept a password the user did not want saved.
                if (!savePassword || !storeAnswers) {
                    EXPECT_TRUE(secrets.Secrets.empty());
                }

                QSettings s(path, QSettings::IniFormat);
                TAliasStore loaded;
                loaded.Load(s);
                ASSERT_EQ(loaded.Aliases.size(), 1u);
                // Only when both hold does "DSN=sales;UID=ann;PWD={Tajne;Heslo1}" come back whole;
                // in the other three cases it comes back as "DSN=sales;UID=ann". The string
                // without a password is the same in all four.
                const bool keeps = storeAnswers && savePassword;
                EXPECT_EQ(loaded.Aliases[0].Params.Value(name), keeps ? typed : QString::fromLatin1(c.withoutPasswords));
            }
}

// A connection string written by an earlier version with its password in
// the store, and one edited by hand since it was saved: the password comes
// back after the string as the file holds it.
TEST(Aliases, StoredPasswordsFollowTheStringTheFileHolds)
{
    TMemorySecrets secrets(true);
    QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("brindle2.ini"));
    QString id;
    {
        QSettings s(path, QSettings::IniFormat);
        TAliasStore store;
        TRevEngAlias alias;
        alias.Params.SetLines({QStringLiteral("Name=sales"), QStringLiteral("ConString=DSN=sales;PWD={a;b}")});
        alias.SavePwd = true;
        store.Aliases.push_back(alias);
        ASSERT_TRUE(store.Save(s));
        // Kept for the last part of the test, which files a secret under this alias's key by hand.
        id = store.Aliases[0].Params.Value(QStringLiteral("SecretId"));
        // Changes the string behind the alias store's back, while the secret from the save stays
        // where it is. The load must then join the new "DSN=orders" with the old "PWD={a;b}" and
        // not bring back "DSN=sales".
        s.setValue(QStringLiteral("config/Aliases/0/ConString"), QStringLiteral("DSN=orders"));
    }
    {
        QSettings s(path, QSettings::IniFormat);
        TAliasStore loaded;
        loaded.Load(s);
        EXPECT_EQ(loaded.Aliases[0].Params.Value(QStringLiteral("ConString")), QStringLiteral("DSN=orders;PWD={a;b}"));
    }
    // The bare password an earlier version kept beside the string.
    secrets.Secrets.clear();
    // This secret is the password alone, without "PWD=" or braces. The load has to add both, since
    // a bare "x;y" would end at its ";" when the string is split. The file still says
    // "DSN=orders", as nothing was saved in between.
    secrets.Secrets[id + QStringLiteral("/ConString")] = QStringLiteral("x;y");
    QSettings s(path, QSettings::IniFormat);
    TAliasStore loaded;
    loaded.Load(s);
    EXPECT_EQ(loaded.Aliases[0].Params.Value(QStringLiteral("ConString")), QStringLiteral("DSN=orders;PWD={x;y}"));
}
