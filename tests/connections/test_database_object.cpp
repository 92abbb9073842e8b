// The script object "Database" without a server: its setters and their
// refusals, the parameters as comma text, the password that scripts can
// set but never read, the choosers' value lists and the kinds that connect
// to nothing or cannot connect here.

#include "schema_fixture.h"

#include "connections/aliases.h"
#include "connections/connection.h"
#include "connections/native.h"
#include "connections/reveng_run.h"
#include "scripting/MsScriptEngine.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <map>

namespace {

// Lets a test drive a TBRAO_Connection the way a script does, as the named item "Database", and
// get the outcome as one string. Each run wraps a body in Main, executes it and turns the result
// or the script error into text that can be compared with a table entry. The engine is given the
// address of the connection, so the tests declare the connection first and it is destroyed last.
// State set by one run, in the connection or the engine, is still there for the next.
class DatabaseScript
{
public:
    explicit DatabaseScript(TBRAO_Connection &database) : engine(QStringLiteral("JScript"))
    {
        // The handler captures this and writes to the error member, so the object has to stay
        // where it was built. Only the description is kept, not the position.
        engine.OnScriptError = [this](TScriptEngine *, const QString &, const QString &d, int, int) { error = d; };
        engine.AddNamedItem(QStringLiteral("Database"), &database);
    }
    // Returns the script's result as text, or "ERROR " and the description when the script fails.
    // A body without a return gives "undefined".
    QString run(const QString &body)
    {
        // Without this, a failure that reports no description would show the text of an earlier
        // run.
        error.clear();
        TVariant r;
        // The line break before the closing brace keeps a line comment at the end of a body from
        // swallowing it.
        if (!engine.RunMain(QStringLiteral("function Main() {\n") + body + QStringLiteral("\n}"), &r))
            return QStringLiteral("ERROR ") + error;
        // Booleans and integers are spelled as a script would write them, so an expected "1"
        // matches the number 1 as well as the string "1". Types not listed become "?".
        switch (r.Type()) {
        case BRST_EMPTY: return QStringLiteral("undefined");
        case BRST_NULL: return QStringLiteral("null");
        case BRST_BOOL: return r.AsBool() ? QStringLiteral("true") : QStringLiteral("false");
        case BRST_INT: return QString::number(r.AsInt());
        case BRST_STRING: return r.AsString();
        default: return QStringLiteral("?");
        }
    }
    TScriptEngine engine;
    QString error;
};

} // namespace

TEST(DatabaseObject, ScriptsSetUpAndUseTheConnectionThroughItsMembers)
{
    // The expected text "ERROR ?" is a marker for any script error, used where the wording is not
    // fixed. Other entries must match in full, down to the line break inside the DatabaseId
    // message.
    const struct
    {
        const char *body;
        const char *expected;
    } cases[] = {
        {"Database.ConnectionType = 11; return 1;", "ERROR Neplatný typ připojení."},
        {"Database.ConnectionType = 1; return Database.Connect();", "ERROR Neplatný typ připojení"},
        {"Database.ConnectionType = 1; try { Database.Connect(); } catch (e) {} return Database.Connected;", "false"},
        {"return Database.DefineQuery('select 1').SQL;", "ERROR Nelze vytvořit query. Nejste připojení k databázi"},
        {"Database.Disconnect(); return Database.Connected;", "false"},
        // Kind 10 connects to nothing and makes no queries.
        {"Database.ConnectionType = 10; return Database.Connect();", "true"},
        {"Database.ConnectionType = 10; Database.Connect(); Database.UserName = 'other'; return 1;",
         "ERROR Nelze změnit uživatele. Databáze je připojena"},
        {"Database.ConnectionType = 10; Database.Connect(); Database.DatabaseId = 7; return 1;",
         "ERROR Nelze změnit typ databáze.\r\nDatabáze je připojena"},
        // Kind 0 refuses an id it cannot serve when the connection is made.
        {"Database.DatabaseId = 170; Database.ConnectionType = 0; return Database.Connect();",
         "ERROR Nativní připojení k databázi s id 170 nelze přes tyto komponenty uskutečnit"},
        {"Database.DatabaseId = 500; Database.ConnectionType = 0; return Database.Connect();",
         "ERROR Připojovací řetězec je prázdný. Nelze se připojit k databázi."},
        // Parameters as comma text: a blank ends an unquoted item.
        {"Database.Params = 'ConString=a b,Port=1'; return Database.Params;", "ConString=a,b,Port=1"},
        {"Database.Params = '\"ConString=a b\",Port=1'; return Database.Params;", "\"ConString=a b\",Port=1"},
        // The password is write-only, and Params never show one.
        {"Database.Password = 'secret'; return Database.Password;", "ERROR ?"},
        {"Database.Params = 'User=ann,Password=secret,DbPwd=x'; return Database.Params;", "User=ann"},
        // The choosers' lists.
        {"return Database.Combo1SelectedValue;", "null"},
        {"Database.Combo1AddValue('main'); Database.Combo1DefaultValue = 'MAIN'; return Database.Combo1SelectedValue;", "main"},
        {"Database.Combo1AddValue('a'); Database.Combo1DefaultValue = 'a'; Database.Combo1DefaultValue = 'b';"
         "return Database.Combo1SelectedValue;", "a"},
    };
    for (const auto &c : cases) {
        // A new connection for each row keeps a kind, a parameter or an open connection from
        // reaching the next one, since several rows rely on the initial state.
        TBRAO_Connection database;
        DatabaseScript script(database);
        const QString result = script.run(QString::fromUtf8(c.body));
        // Only the prefix is compared for the marker, and the actual text is printed on failure
        // because the table does not hold it.
        if (QString::fromUtf8(c.expected) == QStringLiteral("ERROR ?"))
            EXPECT_TRUE(result.startsWith(QStringLiteral("ERROR "))) << c.body << " gave " << result.toStdString();
        else
            EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(DatabaseObject, ParamsWrittenByAScriptKeepTheStoredPassword)
{
    TBRAO_Connection database;
    // Set from C++, the list may carry a password; the script below then replaces the list without
    // mentioning it.
    database.SetParams({QStringLiteral("ConString=x"), QStringLiteral("Password=kept")});
    DatabaseScript script(database);
    // The script sees only the line it wrote. The password is neither shown to it nor lost, as the
    // direct read on the next line confirms.
    EXPECT_EQ(script.run(QStringLiteral("Database.Params = 'ConString=y'; return Database.Params;")), QStringLiteral("ConString=y"));
    EXPECT_EQ(database.GetParam(QStringLiteral("Password")), QStringLiteral("kept"));
}

// Kind 0 for a server without a client library here: the library it
// would load, the database, and the ODBC kinds that serve instead.
TEST(DatabaseObject, ServerFamiliesWithoutAClientNameTheLibraryTheDatabaseAndTheOdbcKinds)
{
    // The first text is how the message must begin, the second a server name it must contain. The
    // row for id 30 expects no library name in its opening.
    const struct
    {
        qint32 id;
        const char *library;
        const char *family;
    } cases[] = {
        {30, "Chyba při načtení knihovny!", "Oracle"},
        {40, "Chyba při načtení knihovny 'libsybdb.so'!", "Sybase"},
        {60, "Chyba při načtení knihovny 'libtdsodbc.so'!", "MS SQL Server"},
        {310, "Chyba při načtení knihovny 'libifcli.so'!", "Informix"},
        {190, "Chyba při načtení knihovny 'libdb2.so'!", "DB2"},
    };
    for (const auto &c : cases) {
        TBRAO_Connection database;
        database.SetDatabaseId(c.id);
        // A connection string is given so that the refusal cannot be the one about an empty
        // string.
        database.SetParams({QStringLiteral("ConString=somewhere")});
        database.SetPassword(QStringLiteral("hush"));
        QString message;
        try {
            database.SetConnected(true);
            // Reached only when connecting did not throw. The message then stays empty and the
            // checks below fail too.
            ADD_FAILURE() << c.id << " connected";
        } catch (const EBrindleError &e) {
            message = e.message();
        }
        // These partial checks come before the full comparison so that a failure shows which part
        // is missing: the library, the server name or the ODBC kinds.
        EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.library))) << c.id << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.family))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("\"ODBC\"")) && message.contains(QStringLiteral("\"ODBC (MLW)\"")))
            << message.toStdString();
        // The whole message is the library text, one blank and the text of NativeClientMissing for
        // the same id, so the advice has a single source.
        EXPECT_EQ(message, QString::fromUtf8(c.library) + u' ' + NativeClientMissing(c.id));
        // A failed attempt must not leave the object reporting itself as connected.
        EXPECT_FALSE(database.Connected());
    }
    // The servers kind 0 does serve have nothing to say.
    for (const qint32 id : {500, 410, 520, 600})
        EXPECT_TRUE(NativeClientMissing(id).isEmpty()) << id;
}

// The kinds whose engines this platform lacks exist, and each says clearly
// why it does not connect; the connection object goes with the failure.
TEST(DatabaseObject, WindowsOnlyKindsSayTheyAreNotAvailableHere)
{
    // The caption is the kind's name as quoted in the message; the last column is the technology
    // the message must name as absent.
    const struct
    {
        int kind;
        const char *caption;
        const char *lacks;
    } cases[] = {
        {2, "Nativní připojení přes ODAC", "ODAC"},
        {5, "ADO", "OLE DB"},
        {6, "DAO 3.5", "DAO"},
        {7, "DAO 3.6", "DAO"},
        {8, "nativní připojení (lokálně)", "DBISAM"},
        {9, "nativní připojení (vzdáleně)", "DBISAM"},
    };
    for (const auto &c : cases) {
        TBRAO_Connection database;
        DatabaseScript script(database);
        // One database id serves all six rows, so the kind alone decides the message. Both setters
        // run before connecting, because an open connection refuses a new id.
        database.SetDatabaseId(100);
        database.SetConnectionType(c.kind);
        const QString result = script.run(QStringLiteral("return Database.Connect();"));
        // A substring is enough here, since the result starts with "ERROR " and goes on to give
        // the reason after the quoted caption.
        EXPECT_TRUE(result.contains(QStringLiteral("Typ připojení \"%1\" není na této platformě k dispozici").arg(QString::fromUtf8(c.caption))))
            << c.kind << ": " << result.toStdString();
        EXPECT_TRUE(result.contains(QString::fromUtf8(c.lacks))) << result.toStdString();
        EXPECT_FALSE(database.Connected());
        // The same engine runs again after the error, which shows that a failed connect harms
        // neither the engine nor the named item.
        EXPECT_EQ(script.run(QStringLiteral("return Database.Connected;")), QStringLiteral("false"));
    }
}

TEST(DatabaseObject, CommaTextRoundTripsLinesWithBlanksQuotesAndCommas)
{
    // Each line holds one thing the format has to protect: a blank, double quotes, a comma, or an
    // empty value after "=". Unquoted, "B=with blank" would come back as two lines, as a blank
    // ends an item.
    const QStringList lines = {QStringLiteral("A=plain"), QStringLiteral("B=with blank"), QStringLiteral("C=say \"hi\""),
                               QStringLiteral("D=x,y"), QStringLiteral("E=")};
    EXPECT_EQ(TConnectionParams::FromCommaText(TConnectionParams::ToCommaText(lines)), lines);
}

TEST(DatabaseObject, ConnectionStringsSplitIntoHostAndDatabase)
{
    // Text without a colon is all database and leaves the host empty. A host may be a socket
    // folder with slashes, and blanks around either part are trimmed, so " h : d " gives "h" and
    // "d".
    const struct
    {
        const char *text, *host, *database;
    } cases[] = {{"db", "", "db"}, {"127.0.0.1:db", "127.0.0.1", "db"}, {"/run/sockets:db", "/run/sockets", "db"}, {" h : d ", "h", "d"}};
    for (const auto &c : cases) {
        QString host, database;
        SplitHostDatabase(QString::fromLatin1(c.text), host, database);
        EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(database, QString::fromLatin1(c.database)) << c.text;
    }
}

TEST(DatabaseObject, KindsAndSetupDialogsFollowTheDatabaseId)
{
    // The masks are sums of bits: 41 is 1 + 8 + 32, bits 0, 3 and 5, and 1024 is bit 10 alone. Id
    // 0 gives an empty mask.
    const struct
    {
        qint32 id;
        quint16 mask;
    } masks[] = {{0, 0}, {520, 41}, {500, 17}, {410, 17}, {600, 17}, {270, 1}, {110, 1024}, {60, 49}, {999, 56}};
    for (const auto &m : masks)
        EXPECT_EQ(ConnectionKindsMask(m.id), m.mask) << m.id;
    // Kind 0 needs the id to choose a form: 520 gives FB, 270 gives IB and 500 gives NatPort.
    // Kinds 1, 10 and 11 have no form in these rows.
    const struct
    {
        int kind;
        qint32 id;
        TSetupForm form;
    } forms[] = {{0, 270, TSetupForm::IB},   {0, 500, TSetupForm::NatPort}, {0, 60, TSetupForm::Nat},
                 {0, 520, TSetupForm::FB},   {0, 600, TSetupForm::Nat},     {0, 310, TSetupForm::Informix},
                 {0, 190, TSetupForm::DB2},  {10, 110, TSetupForm::None},   {1, 500, TSetupForm::None},
                 {3, 500, TSetupForm::Odbc}, {4, 410, TSetupForm::OdbcMw}, {2, 30, TSetupForm::Odac},
                 {5, 999, TSetupForm::Ado},  {6, 100, TSetupForm::DAO},     {7, 220, TSetupForm::DAO},
                 {8, 250, TSetupForm::DBISAM}, {9, 360, TSetupForm::DBISAMRemote}, {11, 500, TSetupForm::None}};
    for (const auto &f : forms)
        EXPECT_EQ(ConnectionSetupFormClass(f.kind, f.id), f.form) << f.kind << "/" << f.id;
}

namespace {

// In-memory secret store that registers itself as the global one while it lives, so the alias code
// finds it without being passed it. Each test run needs its own, and two must not overlap, since
// the destructor resets the global pointer to null.
class TDaoSecretStore : public ISecretStore
{
public:
    explicit TDaoSecretStore(bool available) : m_available(available) { setSecretStore(this); }
    ~TDaoSecretStore() override { setSecretStore(nullptr); }
    // A copy would not be registered, yet its destructor would unregister the original.
    TDaoSecretStore(const TDaoSecretStore &) = delete;
    TDaoSecretStore &operator=(const TDaoSecretStore &) = delete;
    bool Available(QString *) override { return m_available; }
    // The secret is recorded either way, and the result says whether the store counts as
    // available.
    bool Store(const QString &key, const QString &, const QString &secret) override
    {
        Secrets[key] = secret;
        return m_available;
    }
    // The count check comes first because operator[] on a map would insert an empty entry for an
    // unknown key. A null string stands for "not found".
    QString Lookup(const QString &key) override { return Secrets.count(key) ? Secrets[key] : QString(); }
    void Remove(const QString &key) override { Secrets.erase(key); }
    std::map<QString, QString> Secrets;

private:
    bool m_available;
};

} // namespace

// The Access database password of a DAO alias is a secret like the alias
// password, kept whether or not "Ulož heslo" is on: in the secret store,
// never in the settings file; without a store, nowhere.
TEST(DatabaseObject, TheDaoDatabasePasswordIsKeptLikeTheAliasPassword)
{
    for (const bool storeThere : {true, false}) {
        SCOPED_TRACE(storeThere);
        // Declared outside the saving block, so the same store serves both saving and loading;
        // otherwise the secret would be gone before it was looked up.
        TDaoSecretStore secrets(storeThere);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("aliases.ini"));
        {
            // The inner block ends the life of these settings, and the QSettings destructor writes
            // pending changes, so the file is complete before it is read below.
            QSettings settings(file, QSettings::IniFormat);
            TAliasStore store;
            TRevEngAlias a;
            a.Params.SetLines({QStringLiteral("Name=access"), QStringLiteral("ConType=6"), QStringLiteral("DbName=/data/sklad.mdb"),
                               QStringLiteral("DbPwd=Access-Tajne-7"), QStringLiteral("SystemDb=/data/system.mdw")});
            // Not keeping the alias password must not stop DbPwd from being kept.
            a.SavePwd = false;
            store.Aliases.push_back(a);
            // Saving has to succeed in both runs, also when there is nowhere to put the secret.
            ASSERT_TRUE(store.Save(settings));
        }
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // The raw bytes are searched, so the password would be found under whichever key it was
        // written.
        EXPECT_FALSE(written.contains("Access-Tajne-7"));
        // Guards the check above, which an empty file would also pass.
        EXPECT_TRUE(written.contains("sklad.mdb"));
        QSettings settings(file, QSettings::IniFormat);
        TAliasStore back;
        back.Load(settings);
        // Stops the test here when the count is wrong, as the lines below index the first element.
        ASSERT_EQ(back.Aliases.size(), 1u);
        // With a store the password comes back from it; without one the alias loads with an empty
        // value instead of failing.
        EXPECT_EQ(back.Aliases[0].Params.Value(QStringLiteral("DbPwd")), storeThere ? QStringLiteral("Access-Tajne-7") : QString());
        // An ordinary parameter returns in both runs, so only the secret is treated differently.
        EXPECT_EQ(back.Aliases[0].Params.Value(QStringLiteral("SystemDb")), QStringLiteral("/data/system.mdw"));
    }
}
