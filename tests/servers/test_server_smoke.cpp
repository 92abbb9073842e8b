// The private test servers: each one takes a table with a primary key and a
// cascading foreign key, enforces the cascade, shows both keys in its
// catalog and drops the tables again; and none lets anybody in without the
// password of the run.
#include "qt_gtest_print.h"
#include "scratch_database.h"

#include <QProcess>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// The statements every server understands the same way.  Firebird has no
// multi-row VALUES, so each row has its own INSERT.
const char *const kCreateAndFill =
    "CREATE TABLE parent (id INTEGER NOT NULL, name VARCHAR(30), CONSTRAINT pk_parent PRIMARY KEY (id));\n"
    "CREATE TABLE child (id INTEGER NOT NULL, parent_id INTEGER NOT NULL,\n"
    "  CONSTRAINT pk_child PRIMARY KEY (id),\n"
    "  CONSTRAINT fk_child_parent FOREIGN KEY (parent_id) REFERENCES parent (id) ON DELETE CASCADE);\n"
    "INSERT INTO parent (id, name) VALUES (1, 'one');\n"
    "INSERT INTO parent (id, name) VALUES (2, 'two');\n"
    "INSERT INTO child (id, parent_id) VALUES (10, 1);\n"
    "INSERT INTO child (id, parent_id) VALUES (20, 2);\n"
    "INSERT INTO child (id, parent_id) VALUES (21, 2);\n";

// One server's catalog queries. The tests compare the answers of every server with the same
// expected rows, so a query for a new server has to give its columns in the order noted here, and
// no tables of the system's own.
struct CatalogQueries
{
    TServerKind kind;
    const char *primaryKeys; // rows "table|column", sorted by table
    const char *foreignKeys; // rows "child table|parent table|delete rule"
    const char *tables;      // rows "table", sorted
};

const CatalogQueries kCatalogs[] = {
    {TServerKind::PostgreSQL,
     "SELECT k.table_name, k.column_name FROM information_schema.table_constraints c"
     " JOIN information_schema.key_column_usage k ON k.constraint_schema = c.constraint_schema"
     " AND k.constraint_name = c.constraint_name"
     " WHERE c.constraint_type = 'PRIMARY KEY' AND c.table_schema = 'public' ORDER BY 1;",
     "SELECT c.conrelid::regclass, c.confrelid::regclass, r.delete_rule FROM pg_constraint c"
     " JOIN information_schema.referential_constraints r ON r.constraint_name = c.conname"
     " WHERE c.contype = 'f';",
     "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' ORDER BY 1;"},
    {TServerKind::MariaDB,
     "SELECT k.TABLE_NAME, k.COLUMN_NAME FROM information_schema.TABLE_CONSTRAINTS c"
     " JOIN information_schema.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = c.CONSTRAINT_SCHEMA"
     " AND k.TABLE_NAME = c.TABLE_NAME AND k.CONSTRAINT_NAME = c.CONSTRAINT_NAME"
     " WHERE c.CONSTRAINT_TYPE = 'PRIMARY KEY' AND c.TABLE_SCHEMA = DATABASE() ORDER BY 1;",
     "SELECT TABLE_NAME, REFERENCED_TABLE_NAME, DELETE_RULE FROM information_schema.REFERENTIAL_CONSTRAINTS"
     " WHERE CONSTRAINT_SCHEMA = DATABASE();",
     "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1;"},
    {TServerKind::Firebird,
     "SELECT TRIM(c.RDB$RELATION_NAME), TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c"
     " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME"
     " WHERE c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1;",
     "SELECT TRIM(c.RDB$RELATION_NAME), TRIM(p.RDB$RELATION_NAME), TRIM(r.RDB$DELETE_RULE)"
     " FROM RDB$REF_CONSTRAINTS r"
     " JOIN RDB$RELATION_CONSTRAINTS c ON c.RDB$CONSTRAINT_NAME = r.RDB$CONSTRAINT_NAME"
     " JOIN RDB$RELATION_CONSTRAINTS p ON p.RDB$CONSTRAINT_NAME = r.RDB$CONST_NAME_UQ;",
     "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1;"},
    {TServerKind::SQLite,
     "SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p"
     " WHERE m.type = 'table' AND p.pk > 0 ORDER BY 1;",
     "SELECT 'child', \"table\", on_delete FROM pragma_foreign_key_list('child');",
     "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1;"},
};

// Searches the table by kind. The reference points into a constant array, so callers may keep it
// for the whole test.
const CatalogQueries &CatalogOf(TServerKind kind)
{
    for (const CatalogQueries &q : kCatalogs)
        if (q.kind == kind)
            return q;
    // A server kind without a row in kCatalogs ends here; googletest reports the exception as a
    // failure of that test instead of running another server's queries.
    throw std::logic_error("no catalog queries for this server");
}

// Works on its own copy, so the caller's rows keep their case. The delete rule is folded along
// with the names: "CHILD|PARENT|CASCADE" becomes "child|parent|cascade", and one expected text
// serves all servers.
QStringList Lower(QStringList rows)
{
    // Firebird folds unquoted names to upper case, the others keep them.
    for (QString &row : rows)
        row = row.toLower();
    return rows;
}

// Holds no state: the parameter is the server kind, and each test makes its own scratch databases
// from it.
class ServerSmoke : public ::testing::TestWithParam<TServerKind>
{
};

// The steps share one database and build on each other, from filling it to dropping the tables, so
// their order matters. Where a later step needs the result, ASSERT ends the test with the server's
// own message.
TEST_P(ServerSmoke, KeysCascadeAndCatalog)
{
    const CatalogQueries &q = CatalogOf(GetParam());
    TScratchDatabase db(q.kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();

    TSqlResult r = db.Run(QString::fromLatin1(kCreateAndFill));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();

    r = db.Run(QString::fromLatin1(q.primaryKeys));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces; lists of one entry do without them.
    EXPECT_EQ(Lower(r.Rows), (QStringList{QStringLiteral("child|id"), QStringLiteral("parent|id")}));

    r = db.Run(QString::fromLatin1(q.foreignKeys));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(Lower(r.Rows), QStringList{QStringLiteral("child|parent|cascade")});

    // The cascade is enforced, not only recorded: deleting a parent takes
    // its children along, and an orphan is refused.
    r = db.Run(QStringLiteral("DELETE FROM parent WHERE id = 2;\nSELECT id FROM child ORDER BY id;"));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    // Children 20 and 21 belonged to parent 2 and went with it; 10 belongs to parent 1 and stays.
    // The DELETE adds no row of its own to the result.
    EXPECT_EQ(r.Rows, QStringList{QStringLiteral("10")});
    // No parent has the id 99, so the foreign key has to refuse the row.
    EXPECT_FALSE(db.Run(QStringLiteral("INSERT INTO child (id, parent_id) VALUES (30, 99);")).Ok);

    // Also shows that the database still answers after the refused INSERT.
    r = db.Run(QString::fromLatin1(q.tables));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(Lower(r.Rows), (QStringList{QStringLiteral("child"), QStringLiteral("parent")}));

    // The child goes first: a server such as PostgreSQL refuses to drop a table that a foreign key
    // still refers to.
    r = db.Run(QStringLiteral("DROP TABLE child;\nDROP TABLE parent;"));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    r = db.Run(QString::fromLatin1(q.tables));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_TRUE(r.Rows.isEmpty()) << r.Rows.join(u',').toStdString();
}

// Both databases exist at the same time, so a shared name or a shared store would show: a table
// made in the first must not turn up in the catalog of the second.
TEST_P(ServerSmoke, ScratchDatabasesAreSeparate)
{
    const CatalogQueries &q = CatalogOf(GetParam());
    TScratchDatabase first(q.kind);
    TScratchDatabase second(q.kind);
    ASSERT_TRUE(first.IsReady()) << first.Error().toStdString();
    ASSERT_TRUE(second.IsReady()) << second.Error().toStdString();
    EXPECT_NE(first.Name(), second.Name());
    ASSERT_TRUE(first.Run(QStringLiteral("CREATE TABLE parent (id INTEGER NOT NULL PRIMARY KEY);")).Ok);
    const TSqlResult r = second.Run(QString::fromLatin1(q.tables));
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_TRUE(r.Rows.isEmpty());
}

TEST_P(ServerSmoke, FailingStatementIsReported)
{
    TScratchDatabase db(GetParam());
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // The failing query stands between two valid statements, so the test sees both that an error
    // in the middle is reported and that nothing after it is carried out.
    const TSqlResult r = db.Run(QStringLiteral("CREATE TABLE a (id INTEGER);\nSELECT nothing FROM nowhere;\n"
                                               "CREATE TABLE b (id INTEGER);"));
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.isEmpty());
    // The script stopped at the failure: b was never made.
    EXPECT_FALSE(db.Run(QStringLiteral("SELECT id FROM b;")).Ok);
}

// Several queries in one client run: each query's rows come back apart,
// an empty result included, and a failure stops at the query that failed.
TEST_P(ServerSmoke, QueriesOfOneRunComeBackApart)
{
    const CatalogQueries &q = CatalogOf(GetParam());
    TScratchDatabase db(q.kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    ASSERT_TRUE(db.Run(QString::fromLatin1(kCreateAndFill)).Ok);

    // The results are matched to the queries by position. One query has no closing semicolon and
    // the others do, so RunQueries has to cope with both.
    const std::vector<TSqlResult> r = db.RunQueries(
        {QString::fromLatin1(q.primaryKeys), QStringLiteral("SELECT id FROM child WHERE id > 100"),
         QString::fromLatin1(q.foreignKeys), QStringLiteral("SELECT id, parent_id FROM child ORDER BY id;"),
         QString::fromLatin1(q.tables)});
    // Has to stop the test on a wrong count, as the checks below index the vector up to r[4].
    ASSERT_EQ(r.size(), 5u);
    for (const TSqlResult &one : r)
        ASSERT_TRUE(one.Ok) << one.Error.toStdString();
    EXPECT_EQ(Lower(r[0].Rows), (QStringList{QStringLiteral("child|id"), QStringLiteral("parent|id")}));
    // The highest child id is 21, so nothing matches. The query must still keep its own place with
    // Ok set; if it were left out, the foreign key row would move up to r[1].
    EXPECT_TRUE(r[1].Rows.isEmpty()) << r[1].Rows.join(u',').toStdString();
    EXPECT_EQ(Lower(r[2].Rows), QStringList{QStringLiteral("child|parent|cascade")});
    EXPECT_EQ(r[3].Rows, (QStringList{QStringLiteral("10|1"), QStringLiteral("20|2"), QStringLiteral("21|2")}));
    EXPECT_EQ(Lower(r[4].Rows), (QStringList{QStringLiteral("child"), QStringLiteral("parent")}));

    const std::vector<TSqlResult> failed = db.RunQueries(
        {QString::fromLatin1(q.tables), QStringLiteral("SELECT nothing FROM nowhere;"), QString::fromLatin1(q.tables)});
    // One result for each query even after a failure, including the query that came after it.
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_TRUE(failed[0].Ok) << failed[0].Error.toStdString();
    EXPECT_EQ(Lower(failed[0].Rows), (QStringList{QStringLiteral("child"), QStringLiteral("parent")}));
    // Entry 1 is the query that fails. Entry 2 is the same valid query as entry 0, yet it must
    // report an error and no rows, so a caller cannot take it for an empty answer.
    for (size_t i : {1u, 2u}) {
        EXPECT_FALSE(failed[i].Ok) << i;
        EXPECT_FALSE(failed[i].Error.isEmpty()) << i;
        EXPECT_TRUE(failed[i].Rows.isEmpty()) << i;
    }
}

// The generator turns each server name into the last part of a test name, so googletest needs
// those names to be unique and made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Servers, ServerSmoke, ::testing::ValuesIn(AllServerKinds()),
                         [](const ::testing::TestParamInfo<TServerKind> &info) {
                             return ServerKindName(info.param).toStdString();
                         });

// ---------------------------------------------------------------------------
// Access: only with the run's password, only on the loopback address.

QString Env(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// One call of a command line client and whether it should get in. The password travels in the
// environment, never among the arguments.
struct AccessCase
{
    const char *name;
    const char *program;
    QStringList arguments;
    QHash<QString, QString> environment;
    bool allowed;
};

// Reads the run's settings through Env, so the caller checks first that they were loaded. For each
// server, the case that gets in uses the same TCP address and user as the one without a password,
// so the password alone makes the difference.
std::vector<AccessCase> AccessCases()
{
    const QString pgHost = Env("BRINDLE_PG_HOST"), pgPort = Env("BRINDLE_PG_PORT");
    const QString pgSocket = Env("BRINDLE_PG_SOCKET_DIR"), pgUser = Env("BRINDLE_PG_USER");
    const QString myHost = Env("BRINDLE_MY_HOST"), myPort = Env("BRINDLE_MY_PORT");
    const QString mySocket = Env("BRINDLE_MY_SOCKET"), myUser = Env("BRINDLE_MY_USER");
    const QHash<QString, QString> noPg{{QStringLiteral("PGPASSWORD"), QString()}};
    const QHash<QString, QString> withPg{{QStringLiteral("PGPASSWORD"), Env("BRINDLE_PG_PASSWORD")}};
    const QHash<QString, QString> wrongPg{{QStringLiteral("PGPASSWORD"), QStringLiteral("guess")}};
    const QHash<QString, QString> noMy{{QStringLiteral("MYSQL_PWD"), QString()}};
    const QHash<QString, QString> withMy{{QStringLiteral("MYSQL_PWD"), Env("BRINDLE_MY_PASSWORD")}};
    // -w forbids a password prompt, so a missing password fails at once instead of waiting for
    // input; -X skips the user's psqlrc. psql takes a host that begins with a slash as a socket
    // directory, so the same arguments serve TCP and socket.
    auto psql = [&](const QString &host, const QString &user) {
        return QStringList{QStringLiteral("-X"), QStringLiteral("-w"), QStringLiteral("-h"), host,
                           QStringLiteral("-p"), pgPort, QStringLiteral("-U"), user,
                           QStringLiteral("-d"), QStringLiteral("postgres"), QStringLiteral("-c"),
                           QStringLiteral("SELECT 1")};
    };
    // --no-defaults has to come first to be accepted; it keeps option files, which could supply a
    // password, out of the call.
    auto mariadb = [&](const QStringList &where, const QString &user) {
        return QStringList{QStringLiteral("--no-defaults"), QStringLiteral("-u"), user} + where +
               QStringList{QStringLiteral("-e"), QStringLiteral("SELECT 1")};
    };
    const QStringList myTcp{QStringLiteral("-h"), myHost, QStringLiteral("-P"), myPort};
    const QStringList mySock{QStringLiteral("--socket"), mySocket};
    // The sockets have cases of their own because a server can have other login rules for local
    // connections than for TCP, as PostgreSQL does in pg_hba.conf.
    return {
        {"PgTcpWithPassword", "psql", psql(pgHost, pgUser), withPg, true},
        {"PgTcpWithoutPassword", "psql", psql(pgHost, pgUser), noPg, false},
        {"PgTcpWrongPassword", "psql", psql(pgHost, pgUser), wrongPg, false},
        {"PgSocketWithoutPassword", "psql", psql(pgSocket, pgUser), noPg, false},
        {"PgSocketAsPostgres", "psql", psql(pgSocket, QStringLiteral("postgres")), noPg, false},
        {"MyTcpWithPassword", "mariadb", mariadb(myTcp, myUser), withMy, true},
        {"MyTcpWithoutPassword", "mariadb", mariadb(myTcp, myUser), noMy, false},
        {"MyTcpAsRoot", "mariadb", mariadb(myTcp, QStringLiteral("root")), noMy, false},
        {"MySocketWithoutPassword", "mariadb", mariadb(mySock, myUser), noMy, false},
    };
}

TEST(ServerAccess, PasswordOfTheRunIsRequired)
{
    ASSERT_TRUE(TServerEnvironment::Get().IsLoaded()) << TServerEnvironment::Get().Error().toStdString();
    for (const AccessCase &c : AccessCases()) {
        const TSqlResult r = RunSqlClient(QString::fromLatin1(c.program), c.arguments, QString(), c.environment);
        // EXPECT, not ASSERT, so one wrong case does not hide those after it; the case name tells
        // which it was.
        EXPECT_EQ(r.Ok, c.allowed) << c.name << ": " << r.Error.toStdString();
    }
}

TEST(ServerAccess, ListenOnLoopbackOnly)
{
    ASSERT_TRUE(TServerEnvironment::Get().IsLoaded()) << TServerEnvironment::Get().Error().toStdString();
    for (const char *key : {"BRINDLE_PG_PORT", "BRINDLE_MY_PORT"}) {
        QProcess ss;
        // -H leaves out the header, -t and -l keep listening TCP sockets, -n prints numbers
        // instead of service names, and the filter picks the server's port. Each line left is one
        // listening socket.
        ss.start(QStringLiteral("ss"), {QStringLiteral("-Htln"), QStringLiteral("sport = :%1").arg(Env(key))});
        ASSERT_TRUE(ss.waitForFinished());
        const QStringList lines = QString::fromUtf8(ss.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Without this check a server that is down would pass, as the loop below would have
        // nothing to look at.
        ASSERT_FALSE(lines.isEmpty()) << key << ": nothing listens";
        for (const QString &line : lines) {
            // Columns: state, receive queue, send queue, local address:port, peer.
            const QStringList columns = line.simplified().split(u' ');
            // Guards the access to columns[3] below.
            ASSERT_GE(columns.size(), 4) << line.toStdString();
            EXPECT_EQ(columns[3], QStringLiteral("127.0.0.1:%1").arg(Env(key))) << key;
        }
    }
}

} // namespace
