// Reverse engineering through the shipped templates on the private test
// servers: a model is generated into one database, read back into a new
// model through the Database object and the template, generated into a
// second database, and the two catalogs must hold the same facts.  What a
// server itself changes on the way is a named row of NormalisedFacts.

#include "reverse_fixture.h"

#include "model/struct_todo.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

class ReverseRoundTrip : public ::testing::TestWithParam<TReverseServer>
{
protected:
    void SetUp() override { setDocumentSettings(&Env().Settings); }
    void TearDown() override { setDocumentSettings(nullptr); }
    ScriptedPrompt prompt;
    TKeepingSchemaHost host;
};

// What a server itself changes between a text it was given and the text
// it shows, so that the same object read from both databases still
// compares equal.  Each row names the change it forgives.
struct TNormalisedFact
{
    const char *Why;
    const char *FactStart;  // the facts it applies to
    const char *Pattern;
    const char *Replacement;
};
const TNormalisedFact NormalisedFacts[] = {
    // PostgreSQL shows a check over a varchar domain with its casts placed
    // where its own printer puts them; given that text back, it places the
    // casts elsewhere ("(ARRAY['a'::varchar])::text[]" becomes
    // "ARRAY[('a'::varchar)::text]").  Casts and parentheses are left out.
    {"PostgreSQL restates the casts of a domain check", "domain ", "::[a-z ]+(\\[\\])?|[()]", ""},
};

QStringList Normalised(const QStringList &facts)
{
    QStringList out;
    for (QString fact : facts) {
        for (const TNormalisedFact &n : NormalisedFacts)
            if (fact.startsWith(QLatin1String(n.FactStart)))
                fact.replace(QRegularExpression(QString::fromLatin1(n.Pattern)), QString::fromLatin1(n.Replacement));
        out << fact;
    }
    return out;
}

void ExpectSameFacts(TCatalogFacts a, TCatalogFacts b)
{
    a.Facts = Normalised(a.Facts);
    b.Facts = Normalised(b.Facts);
    ASSERT_TRUE(a.Error.isEmpty()) << a.Error.toStdString();
    ASSERT_TRUE(b.Error.isEmpty()) << b.Error.toStdString();
    ASSERT_FALSE(a.Facts.isEmpty());
    if (qEnvironmentVariableIsSet("BRINDLE_SHOW_FACTS"))
        qInfo().noquote() << a.Facts.join(u'\n');
    const QString difference = FactDifference(a.Facts, b.Facts);
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
}

// Tables, columns, keys, indexes and relations; with details, also
// defaults, checks, view texts, routines and domains.
void ExpectSameCatalogs(const TScratchDatabase &first, const TScratchDatabase &second, bool details = false)
{
    ExpectSameFacts(ReadCatalog(first), ReadCatalog(second));
    if (details)
        ExpectSameFacts(ReadCatalogDetails(first), ReadCatalogDetails(second));
}

// What the example models do not hold, made in the first database before
// it is read: sequences with every option the server keeps (a descending
// one among them), a serial column, whose sequence is a fact of the column,
// and a Firebird exception, a text object of a kind of
// its own.  Each text object must come back as the kind it is.
struct TExtraObjects
{
    TExampleServer Server;
    const char *Sql;
    std::vector<std::pair<const char *, qint32>> TextObjects;  // name, kind
    int Tables = 0;  // tables it adds
};
const TExtraObjects ExtraObjects[] = {
    {TExampleServer::PostgreSQL,
     "CREATE SEQUENCE \"seq_step\" AS integer INCREMENT 5 MINVALUE -10 MAXVALUE 1000 START 7 CACHE 3 CYCLE;\n"
     "CREATE SEQUENCE \"seq_down\" INCREMENT -2;\n"
     "CREATE TABLE \"counter\" (\"id\" SERIAL PRIMARY KEY);",
     {{"seq_step", 1}, {"seq_down", 1}},
     1},
    {TExampleServer::MariaDB,
     "CREATE SEQUENCE `seq_step` START WITH 7 INCREMENT BY 5 MINVALUE -10 MAXVALUE 1000 CACHE 3 CYCLE;\n"
     "CREATE SEQUENCE `seq_down` INCREMENT BY -2;",
     {{"seq_step", 1}, {"seq_down", 1}}},
    {TExampleServer::Firebird,
     "CREATE SEQUENCE \"seq_step\" START WITH 7 INCREMENT BY 5;\n"
     "CREATE EXCEPTION \"ex_refused\" 'It''s refused';",
     {{"seq_step", 1}, {"ex_refused", 4}}},
};

const TExtraObjects *ExtraObjectsOf(TExampleServer server)
{
    for (const TExtraObjects &e : ExtraObjects)
        if (e.Server == server)
            return &e;
    return nullptr;
}

} // namespace

TEST_P(ReverseRoundTrip, TheExampleModelComesBackFactForFact)
{
    const TReverseServer s = GetParam();
    TScratchDatabase first(KindOf(s.Server)), second(KindOf(s.Server));
    ASSERT_TRUE(first.IsReady()) << first.Error().toStdString();
    ASSERT_TRUE(second.IsReady()) << second.Error().toStdString();
    auto model = BuildErExample(s.Server, &Env().Models, &Env().Settings);
    MakeAccountsUnique(*model, first);
    const TSqlResult made = first.Run(GenerateOrFail(*model));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    const TExtraObjects *extra = ExtraObjectsOf(s.Server);
    if (extra) {
        const TSqlResult more = first.Run(QString::fromUtf8(extra->Sql));
        ASSERT_TRUE(more.Ok) << more.Error.toStdString();
    }

    QStringList log;
    TModel *back = Reverse(s, first, host, log);
    ASSERT_NE(back, nullptr) << log.join(u'\n').toStdString();
    EXPECT_EQ(back->Entities.Count(), model->Entities.Count() + (extra ? extra->Tables : 0));
    for (const auto &[name, kind] : extra ? extra->TextObjects : std::vector<std::pair<const char *, qint32>>{}) {
        const TTextObject *found = nullptr;
        for (const TTextObject *t : back->TextObjects)
            if (t->Name() == QString::fromUtf8(name))
                found = t;
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->TYPE, kind) << name;
    }
    // Relations whose integrity the first script gave to triggers have no
    // foreign key in the catalog: they come back as those triggers.
    const TSqlResult again = second.Run(GenerateOrFail(*back));
    ASSERT_TRUE(again.Ok) << again.Error.toStdString() << "\n" << GenerateOrFail(*back).toStdString();
    ExpectSameCatalogs(first, second, true);
}

// The 2,000-table stress model: chains of identifying relations with
// composite keys, relations of tables to themselves, keyword and accented
// names, quotes in descriptions and defaults.
TEST_P(ReverseRoundTrip, TheLargeModelComesBackFactForFact)
{
    const TReverseServer s = GetParam();
    TScratchDatabase first(KindOf(s.Server)), second(KindOf(s.Server));
    ASSERT_TRUE(first.IsReady()) << first.Error().toStdString();
    ASSERT_TRUE(second.IsReady()) << second.Error().toStdString();
    auto model = BuildStressModel(s.Server, 2000, &Env().Models, &Env().Settings);
    const TSqlResult made = first.Run(GenerateOrFail(*model));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    QStringList log;
    TModel *back = Reverse(s, first, host, log);
    ASSERT_NE(back, nullptr) << log.join(u'\n').toStdString();
    EXPECT_EQ(back->Entities.Count(), model->Entities.Count());
    const TSqlResult again = second.Run(GenerateOrFail(*back));
    ASSERT_TRUE(again.Ok) << again.Error.left(4000).toStdString();
    ExpectSameCatalogs(first, second);
}

INSTANTIATE_TEST_SUITE_P(Servers, ReverseRoundTrip, ::testing::Values(TReverseServer{TExampleServer::SQLite, "ReverseSQLite"},
                                                                  TReverseServer{TExampleServer::PostgreSQL, "ReversePostgreSQL"},
                                                                  TReverseServer{TExampleServer::MariaDB, "ReverseMariaDB"},
                                                                  TReverseServer{TExampleServer::Firebird, "ReverseFirebird"}),
                         [](const auto &info) { return ExampleFileStem(info.param.Server).toStdString(); });

namespace {

// A TCP port on this machine that nothing listens on: bound, then closed.
int ClosedPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

} // namespace

// Each failure says what went wrong, and none repeats the password.
TEST(NativeConnections, FailuresAreClearAndNeverShowThePassword)
{
    QTemporaryDir dir;
    const QString secret = QStringLiteral("Tajne-Heslo-42");
    const QString pgHost = EnvValue("BRINDLE_PG_HOST"), myHost = EnvValue("BRINDLE_MY_HOST");
    const struct
    {
        const char *name;
        qint32 databaseId;
        QStringList params;
        QString user;
        const char *says;  // a part of the message
    } cases[] = {
        {"PostgreSQL, wrong password", 500,
         {QStringLiteral("ConString=%1:%2").arg(pgHost, EnvValue("BRINDLE_PG_DATABASE")), QStringLiteral("Port=") + EnvValue("BRINDLE_PG_PORT")},
         EnvValue("BRINDLE_PG_USER"), "password authentication failed"},
        {"PostgreSQL, closed port", 500,
         {QStringLiteral("ConString=127.0.0.1:%1").arg(EnvValue("BRINDLE_PG_DATABASE")), QStringLiteral("Port=%1").arg(ClosedPort())},
         EnvValue("BRINDLE_PG_USER"), "Connection refused"},
        {"MariaDB, wrong password", 410,
         {QStringLiteral("ConString=%1:%2").arg(myHost, EnvValue("BRINDLE_MY_DATABASE")), QStringLiteral("Port=") + EnvValue("BRINDLE_MY_PORT")},
         EnvValue("BRINDLE_MY_USER"), "Access denied"},
        {"MariaDB, closed port", 410,
         {QStringLiteral("ConString=127.0.0.1:%1").arg(EnvValue("BRINDLE_MY_DATABASE")), QStringLiteral("Port=%1").arg(ClosedPort())},
         EnvValue("BRINDLE_MY_USER"), "Can't connect"},
        {"SQLite, missing file", 600, {QStringLiteral("ConString=") + dir.filePath(QStringLiteral("missing.db"))}, QString(),
         "nelze otevřít"},
        {"Firebird, missing file", 520, {QStringLiteral("ConString=") + dir.filePath(QStringLiteral("missing.fdb"))},
         EnvValue("BRINDLE_FB_USER"), "missing.fdb"},
        {"Firebird, Windows network form", 520, {QStringLiteral("ConString=\\\\server\\data\\x.fdb")}, QString(), "není v Linuxu"},
        {"DB2 without a client", 190, {QStringLiteral("ConString=sample")}, QString(), "Chyba při načtení knihovny 'libdb2.so'!"},
    };
    qputenv("FIREBIRD_LOCK", EnvValue("BRINDLE_FB_LOCK").toLocal8Bit());
    qputenv("FIREBIRD", EnvValue("BRINDLE_FB_ROOT").toLocal8Bit());
    for (const auto &c : cases) {
        TBRAO_Connection database;
        database.SetDatabaseId(c.databaseId);
        database.SetParams(c.params);
        database.SetUserName(c.user);
        database.SetPassword(secret);
        QString message;
        try {
            database.SetConnected(true);
        } catch (const EBrindleError &e) {
            message = e.message();
        }
        EXPECT_FALSE(database.Connected()) << c.name;
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says), Qt::CaseInsensitive)) << c.name << ": " << message.toStdString();
        EXPECT_FALSE(message.contains(secret)) << c.name;
    }
}

// Values reach scripts with their types; 64-bit integers as text.
TEST(NativeConnections, QueriesGiveTypedValuesAndBigIntegersAsText)
{
    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    TBRAO_Connection database;
    database.SetDatabaseId(500);
    LoginTo(database, db);
    database.SetConnected(true);
    const QString sql = QStringLiteral("select 1::int4 as i, 9000000000::int8 as b, true as f, 'ž'::text as t, null::int4 as n");
    TBRAO_Query *q = database.DefineQuery(&sql);
    q->SetActive(true);
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("i")).Type(), BRST_INT);
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("b")).Type(), BRST_STRING);
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("b")).AsString(), QStringLiteral("9000000000"));
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("f")).Type(), BRST_BOOL);
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("t")).AsString(), QStringLiteral("ž"));
    EXPECT_TRUE(q->GetFieldValue(QStringLiteral("n")).IsNull());
    // A query whose connection has closed fails cleanly.
    database.SetConnected(false);
    q->SetActive(false);
    EXPECT_THROW(q->SetActive(true), BRAO_Exception);
}
