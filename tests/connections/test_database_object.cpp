// The script object "Database" without a server: its setters and their
// refusals, the parameters as comma text, the password that scripts can
// set but never read, the choosers' value lists and the kinds that connect
// to nothing or cannot connect here.

#include "schema_fixture.h"

#include "connections/connection.h"
#include "connections/native.h"
#include "connections/reveng_run.h"
#include "scripting/MsScriptEngine.h"

namespace {

class DatabaseScript
{
public:
    explicit DatabaseScript(TBRAO_Connection &database) : engine(QStringLiteral("JScript"))
    {
        engine.OnScriptError = [this](TScriptEngine *, const QString &, const QString &d, int, int) { error = d; };
        engine.AddNamedItem(QStringLiteral("Database"), &database);
    }
    QString run(const QString &body)
    {
        error.clear();
        TVariant r;
        if (!engine.RunMain(QStringLiteral("function Main() {\n") + body + QStringLiteral("\n}"), &r))
            return QStringLiteral("ERROR ") + error;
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
        TBRAO_Connection database;
        DatabaseScript script(database);
        const QString result = script.run(QString::fromUtf8(c.body));
        if (QString::fromUtf8(c.expected) == QStringLiteral("ERROR ?"))
            EXPECT_TRUE(result.startsWith(QStringLiteral("ERROR "))) << c.body << " gave " << result.toStdString();
        else
            EXPECT_EQ(result, QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(DatabaseObject, ParamsWrittenByAScriptKeepTheStoredPassword)
{
    TBRAO_Connection database;
    database.SetParams({QStringLiteral("ConString=x"), QStringLiteral("Password=kept")});
    DatabaseScript script(database);
    EXPECT_EQ(script.run(QStringLiteral("Database.Params = 'ConString=y'; return Database.Params;")), QStringLiteral("ConString=y"));
    EXPECT_EQ(database.GetParam(QStringLiteral("Password")), QStringLiteral("kept"));
}

TEST(DatabaseObject, ServerFamiliesWithoutAClientNameTheLibraryTheyWouldLoad)
{
    const struct
    {
        qint32 id;
        const char *message;
    } cases[] = {
        {30, "Chyba při načtení knihovny!"},
        {40, "Chyba při načtení knihovny 'libsybdb.so'!"},
        {60, "Chyba při načtení knihovny 'libtdsodbc.so'!"},
        {310, "Chyba při načtení knihovny 'libifcli.so'!"},
        {190, "Chyba při načtení knihovny 'libdb2.so'!"},
    };
    for (const auto &c : cases) {
        TBRAO_Connection database;
        database.SetDatabaseId(c.id);
        database.SetParams({QStringLiteral("ConString=somewhere")});
        database.SetPassword(QStringLiteral("hush"));
        try {
            database.SetConnected(true);
            ADD_FAILURE() << c.id << " connected";
        } catch (const EBrindleError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.id;
        }
        EXPECT_FALSE(database.Connected());
    }
}

TEST(DatabaseObject, CommaTextRoundTripsLinesWithBlanksQuotesAndCommas)
{
    const QStringList lines = {QStringLiteral("A=plain"), QStringLiteral("B=with blank"), QStringLiteral("C=say \"hi\""),
                               QStringLiteral("D=x,y"), QStringLiteral("E=")};
    EXPECT_EQ(TConnectionParams::FromCommaText(TConnectionParams::ToCommaText(lines)), lines);
}

TEST(DatabaseObject, ConnectionStringsSplitIntoHostAndDatabase)
{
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
    const struct
    {
        qint32 id;
        quint16 mask;
    } masks[] = {{0, 0}, {520, 41}, {500, 17}, {410, 17}, {600, 17}, {270, 1}, {110, 1024}, {60, 49}, {999, 56}};
    for (const auto &m : masks)
        EXPECT_EQ(ConnectionKindsMask(m.id), m.mask) << m.id;
    const struct
    {
        int kind;
        qint32 id;
        TSetupForm form;
    } forms[] = {{0, 270, TSetupForm::IB},   {0, 500, TSetupForm::NatPort}, {0, 60, TSetupForm::Nat},
                 {0, 520, TSetupForm::FB},   {0, 600, TSetupForm::Nat},     {0, 310, TSetupForm::Informix},
                 {0, 190, TSetupForm::DB2},  {10, 110, TSetupForm::None},   {1, 500, TSetupForm::None},
                 {3, 500, TSetupForm::Odbc}, {11, 500, TSetupForm::None}};
    for (const auto &f : forms)
        EXPECT_EQ(ConnectionSetupFormClass(f.kind, f.id), f.form) << f.kind << "/" << f.id;
}
