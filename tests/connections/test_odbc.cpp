// The program's ODBC layer over unixODBC and the three real drivers
// (PostgreSQL, MariaDB, SQLite) on the private test servers: the values it
// reads agree with what unixODBC's own isql prints for the same query; the
// data-source list agrees with odbcinst; the user's sources are written
// where odbcinst finds them; a missing driver manager is a clear error;
// kind 3 and kind 4 connect, the password never shows, and braces keep a
// password with ";" and "}" whole.

#include "odbc_config.h"
#include "schema_fixture.h"

#include "connections/conn_strings.h"
#include "connections/odbc_admin.h"
#include "connections/odbc_kinds.h"
#include "model/datetime.h"
#include "scratch_database.h"

#include <cmath>

namespace {

// Reads one setting of the test servers' environment; hosts, ports and logins for the data sources
// below come from here.
QString OdbcEnv(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// A data source of the test configuration for a scratch database, with the
// login its server wants.
struct TOdbcTarget
{
    QString Dsn;
    // Empty for SQLite, which has no login; IsqlLines then leaves both the user and the password
    // out.
    QString User;
    QString Password;
};

// Hands the configuration one section for the scratch database and returns the name and login to
// connect with. It has to run before isql or TOdbcConnect uses the name, because both look the
// source up by its DSN.
TOdbcTarget SourceFor(const TScratchDatabase &db, const QString &dsn)
{
    TOdbcTestConfig &config = TOdbcTestConfig::Get();
    QString section;
    TOdbcTarget t{dsn, QString(), QString()};
    switch (db.Kind()) {
    // The keywords belong to the drivers, not to ODBC: the PostgreSQL driver wants Servername
    // where the MariaDB driver wants Server.
    case TServerKind::PostgreSQL:
        section = TOdbcTestConfig::Section(dsn, QStringLiteral("PostgreSQL Unicode"),
                                           {{QStringLiteral("Servername"), OdbcEnv("BRINDLE_PG_HOST")},
                                            {QStringLiteral("Port"), OdbcEnv("BRINDLE_PG_PORT")},
                                            {QStringLiteral("Database"), db.Name()}});
        t.User = OdbcEnv("BRINDLE_PG_USER");
        t.Password = OdbcEnv("BRINDLE_PG_PASSWORD");
        break;
    case TServerKind::MariaDB:
        section = TOdbcTestConfig::Section(dsn, QStringLiteral("MariaDB Unicode"),
                                           {{QStringLiteral("Server"), OdbcEnv("BRINDLE_MY_HOST")},
                                            {QStringLiteral("Port"), OdbcEnv("BRINDLE_MY_PORT")},
                                            {QStringLiteral("Database"), db.Name()}});
        t.User = OdbcEnv("BRINDLE_MY_USER");
        t.Password = OdbcEnv("BRINDLE_MY_PASSWORD");
        break;
    case TServerKind::SQLite:
        // Database alone is enough here: for SQLite the scratch database's name is what the driver
        // opens.
        section = TOdbcTestConfig::Section(dsn, QStringLiteral("SQLite3"), {{QStringLiteral("Database"), db.Name()}});
        break;
    case TServerKind::Firebird: break;
    }
    config.WriteUserSources(section);
    return t;
}

// What isql prints for each query (one line each, one row each), fields
// separated by the unit separator, whole values however long.
QStringList IsqlLines(const TOdbcTarget &t, const QStringList &queries)
{
    // isql takes the source, user and password by position, so they come first and in this order.
    // Without a user the password is left out as well, or it would be read as the user.
    QStringList arguments = {t.Dsn};
    if (!t.User.isEmpty())
        arguments << t.User << t.Password;
    // Batch mode drops the prompts and banners, so that the output holds just values. The column
    // width of 1000000 is well above the longest value in the fixtures, 200,000 characters, so
    // isql cuts none of them.
    arguments << QStringLiteral("-b") << QStringLiteral("-3") << QStringLiteral("-x0x1f") << QStringLiteral("-L1000000");
    QString out;
    // All queries go through one run of isql, one on each line. The newline at the end closes the
    // last query as well.
    TOdbcTestConfig::Tool(QStringLiteral("isql"), arguments, queries.join(u'\n') + u'\n', out);
    QStringList lines = out.split(u'\n');
    // Output that ends in a newline splits into one empty string too many. Just one is removed,
    // because an empty line may be a real answer: "a\n\n" gives "a", "", "" and must end as two
    // lines, the second for a NULL or an empty text.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Parameter of the OdbcValues tests: one server and the script that fills its table v. The kind 4
// test takes element 0 of the array as the PostgreSQL one, so the order of the array matters.
struct TServerQueries
{
    TServerKind Kind;
    // Row 1 holds a value in each column; row 2 sets just id, vc, bi and bo, which leaves dt NULL
    // for the NULL check. The SQLite script builds its long texts from zeroblob: 2,500 zero bytes
    // become 5,000 hex zeros, and each zero is then replaced by a letter.
    const char *Fixture;
};

// The same facts on each server, written by hand in each server's SQL.
const TServerQueries kValueFixtures[] = {
    {TServerKind::PostgreSQL,
     "CREATE TABLE v (id int PRIMARY KEY, vc varchar(5000), lt text, dw numeric(10,0), df numeric(10,2), d38 numeric(38,0),"
     " bi bigint, dt date, tm time, ts timestamp, bo boolean, cz varchar(60), ch char(6));\n"
     "INSERT INTO v VALUES (1, repeat('x', 5000), repeat('ž', 200000), 12345, 12.50, 12345678901234567890123456789012345678,"
     " 1099511627776, '2024-02-29', '13:45:01', '2024-02-29 13:45:00.5', true, 'Příliš žluťoučký kůň úpěl ďábelské ódy', 'ab');\n"
     "INSERT INTO v (id, vc, bi, bo) VALUES (2, '', -1099511627776, false);"},
    {TServerKind::MariaDB,
     "CREATE TABLE v (id int PRIMARY KEY, vc varchar(5000), lt longtext, dw decimal(10,0), df decimal(10,2), d38 decimal(38,0),"
     " bi bigint, dt date, tm time, ts datetime(1), bo boolean, cz varchar(60), ch char(6)) DEFAULT CHARSET=utf8mb4;\n"
     "INSERT INTO v VALUES (1, repeat('x', 5000), repeat('ž', 200000), 12345, 12.50, 12345678901234567890123456789012345678,"
     " 1099511627776, '2024-02-29', '13:45:01', '2024-02-29 13:45:00.5', true, 'Příliš žluťoučký kůň úpěl ďábelské ódy', 'ab');\n"
     "INSERT INTO v (id, vc, bi, bo) VALUES (2, '', -1099511627776, false);"},
    {TServerKind::SQLite,
     "CREATE TABLE v (id integer PRIMARY KEY, vc varchar(5000), lt text, dw decimal(10,0), df decimal(10,2), d38 decimal(38,0),"
     " bi bigint, dt date, tm time, ts timestamp, bo boolean, cz varchar(60), ch char(6));\n"
     "INSERT INTO v VALUES (1, replace(substr(hex(zeroblob(2500)), 1, 5000), '0', 'x'),"
     " replace(substr(hex(zeroblob(100000)), 1, 200000), '0', 'ž'), 12345, '12.50', '12345678901234567890123456789012345678',"
     " 1099511627776, '2024-02-29', '13:45:01', '2024-02-29 13:45:00.5', 1, 'Příliš žluťoučký kůň úpěl ďábelské ódy', 'ab');\n"
     "INSERT INTO v (id, vc, bi, bo) VALUES (2, '', -1099511627776, 0);"},
};

// One query per row, and what its single value must be.
struct TValueRow
{
    const char *What;
    // Must give one row with one column, and the value may hold no line break: the test matches
    // queries to isql's output by line number.
    const char *Query;
    // Gets the server kind because a few expectations do not hold for SQLite, which has no exact
    // decimals.
    std::function<void(const TMyField &, TServerKind)> Check;
};

// The fixtures and the query with the WHERE clause spell out this same sentence. A change here has
// to be made there too.
const QString kCzech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");

// The rows common to all three servers, built once on the first call. The test works on a copy, so
// a row added for one server does not reach the others.
const std::vector<TValueRow> &ValueRows()
{
    static const std::vector<TValueRow> rows = {
        {"NULL", "select dt from v where id = 2",
         [](const TMyField &f, TServerKind) {
             // Text is empty for NULL and for an empty string alike, and the isql comparison looks
             // at text alone for both. This flag is what tells the two rows apart.
             EXPECT_TRUE(f.IsNull);
             EXPECT_TRUE(f.Text.isEmpty());
         }},
        {"empty text", "select vc from v where id = 2",
         [](const TMyField &f, TServerKind) {
             EXPECT_FALSE(f.IsNull);
             EXPECT_TRUE(f.Text.isEmpty());
         }},
        {"5,000-character varchar", "select vc from v where id = 1",
         [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Text, QString(5000, u'x')); }},
        {"200,000-character text", "select lt from v where id = 1",
         [](const TMyField &f, TServerKind) {
             EXPECT_EQ(f.Text.size(), 200000);
             // The letter takes two bytes in UTF-8, so the value is 200,000 characters but 400,000
             // bytes. Mixing up the two counts, or splitting a letter between two pieces of a long
             // read, shows here.
             EXPECT_EQ(f.Text, QString(200000, QChar(0x017E)));
         }},
        {"whole decimal", "select dw from v where id = 1",
         [](const TMyField &f, TServerKind k) {
             EXPECT_EQ(f.Text, QStringLiteral("12345"));
             // The SQLite driver describes a DECIMAL column as characters.
             if (k != TServerKind::SQLite) {
                 // A decimal with scale 0 that fits is offered as an integer as well as text; the
                 // two rows below show when it is not.
                 EXPECT_TRUE(f.IntegerValid);
                 EXPECT_EQ(f.Integer, 12345);
             }
         }},
        {"fractional decimal", "select df from v where id = 1",
         [](const TMyField &f, TServerKind k) {
             // SQLite keeps a number with a fraction as a double.
             if (k != TServerKind::SQLite) {
                 EXPECT_EQ(f.Text, QStringLiteral("12.50"));
             }
             // Compared as a number so that it holds for "12.50" and for SQLite's shorter form
             // alike.
             EXPECT_DOUBLE_EQ(f.Text.toDouble(), 12.5);
             EXPECT_FALSE(f.IntegerValid);
         }},
        {"decimal of 38 digits", "select d38 from v where id = 1",
         [](const TMyField &f, TServerKind k) {
             // SQLite keeps it as a double: only the servers with decimals hold every digit.
             if (k != TServerKind::SQLite) {
                 // A 64-bit integer ends at 19 digits and a double keeps about 17, so text is the
                 // one form that holds all 38.
                 EXPECT_EQ(f.Text, QStringLiteral("12345678901234567890123456789012345678"));
                 EXPECT_EQ(f.Kind, TOdbcValueKind::Decimal);
             }
             EXPECT_FALSE(f.IntegerValid);
         }},
        {"bigint 2^40", "select bi from v where id = 1",
         [](const TMyField &f, TServerKind) {
             EXPECT_EQ(f.Kind, TOdbcValueKind::Integer);
             // The low 32 bits of 2^40 are all zero, so a value cut to 32 bits would come out as 0
             // instead of merely looking odd.
             EXPECT_EQ(f.Integer, Q_INT64_C(1099511627776));
             EXPECT_EQ(f.Text, QStringLiteral("1099511627776"));
         }},
        {"bigint -2^40", "select bi from v where id = 2",
         [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Integer, -Q_INT64_C(1099511627776)); }},
        {"date", "select dt from v where id = 1", [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Date, QDate(2024, 2, 29)); }},
        {"time", "select tm from v where id = 1", [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Time, QTime(13, 45, 1)); }},
        {"timestamp", "select ts from v where id = 1",
         [](const TMyField &f, TServerKind) {
             EXPECT_EQ(f.Date, QDate(2024, 2, 29));
             // The half second in the fixture must arrive as 500 milliseconds; a wrong scale of
             // the fraction would show here.
             EXPECT_EQ(f.Time, QTime(13, 45, 0, 500));
         }},
        {"boolean true", "select bo from v where id = 1",
         [](const TMyField &f, TServerKind) { EXPECT_TRUE(f.Bit || (f.IntegerValid && f.Integer == 1)) << f.Text.toStdString(); }},
        {"boolean false", "select bo from v where id = 2",
         [](const TMyField &f, TServerKind) {
             // Must come first: a NULL has no bit set either and could pass for false below.
             EXPECT_FALSE(f.IsNull);
             // Drivers report a boolean as a bit or as a number, so both forms have to say false.
             // The true row accepts either one.
             EXPECT_FALSE(f.Bit || f.Integer != 0) << f.Text.toStdString();
         }},
        {"Czech letters", "select cz from v where id = 1", [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Text, kCzech); }},
        {"Czech letters in the statement", "select id from v where cz = 'Příliš žluťoučký kůň úpěl ďábelské ódy'",
         [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Integer, 1); }},
        {"char padded", "select ch from v where id = 1",
         [](const TMyField &f, TServerKind) { EXPECT_EQ(f.Text.trimmed(), QStringLiteral("ab")); }},
    };
    return rows;
}

// Our value against isql's text of it: the same text, numbers of floating
// types compared as numbers.
void ExpectAgreesWithIsql(const TMyField &f, const QString &isql)
{
    // A NULL of a floating type goes on to the text comparison, since there is no number to parse.
    if (f.Kind == TOdbcValueKind::Real && !f.IsNull) {
        bool ok = false;
        const double printed = isql.toDouble(&ok);
        ASSERT_TRUE(ok) << isql.toStdString();
        // The tolerance is relative: for a printed 12.5 it is 1.25e-11. For a printed 0 it is 0,
        // so the values must then be equal.
        EXPECT_NEAR(f.Real, printed, std::abs(printed) * 1e-12);
        return;
    }
    // The position is worked out just for a failure message, which keeps a difference deep in a
    // long text findable. "12.50" against "12.5" gives 4, the length of the shorter text.
    EXPECT_EQ(f.Text, isql) << "first difference at " << [&] {
        qsizetype i = 0;
        while (i < f.Text.size() && i < isql.size() && f.Text.at(i) == isql.at(i))
            ++i;
        return i;
    }();
}

class OdbcValues : public ::testing::TestWithParam<TServerQueries>
{
};

} // namespace

// Fills the table, lets isql answer all queries in one run, then asks the same queries through the
// program's layer and compares row by row. Each value is checked twice: against the written
// expectation and against what isql printed.
TEST_P(OdbcValues, AgreeWithIsqlForEveryKindOfValue)
{
    const TServerQueries &s = GetParam();
    TScratchDatabase db(s.Kind);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const TSqlResult made = db.Run(QString::fromUtf8(s.Fixture));
    ASSERT_TRUE(made.Ok) << made.Error.toStdString();
    // A name beyond ASCII, as a user may give one.
    const TOdbcTarget target = SourceFor(db, QStringLiteral("hodnoty_čŘ_") + ServerKindName(s.Kind));

    // A copy, because the MariaDB row is added to it and not to the shared list.
    std::vector<TValueRow> rows = ValueRows();
    // MariaDB reports the longest LONGTEXT as 2^32 - 1, an unsigned bigint.
    if (s.Kind == TServerKind::MariaDB)
        rows.push_back({"LONGTEXT maximum length",
                        "select character_maximum_length from information_schema.columns"
                        " where table_schema = database() and table_name = 'v' and column_name = 'lt'",
                        [](const TMyField &f, TServerKind) {
                            EXPECT_TRUE(f.IntegerValid);
                            // Read as a signed 32-bit number this would be -1.
                            EXPECT_EQ(f.Integer, Q_INT64_C(4294967295));
                        }});
    QStringList queries;
    for (const TValueRow &r : rows)
        queries << QString::fromUtf8(r.Query);
    const QStringList printed = IsqlLines(target, queries);
    // Has to hold before printed is indexed below; a refused query or a value with a line break
    // would shift all later answers. The message is cut to 2,000 characters because one answer
    // alone has 200,000.
    ASSERT_EQ(printed.size(), qsizetype(rows.size())) << printed.join(u'\n').left(2000).toStdString();

    // The environment, the connection and the statements each get a pointer to the one before.
    // Declared in this order, they are destroyed in reverse, so none outlives what it points to.
    TOdbcEnv env;
    // Set before connecting, and the same ODBC version that isql is told to use with -3, so both
    // sides see the same type codes.
    env.Verze = TOdbcVerze::OdbcVer3;
    TOdbcConnect connect(&env);
    connect.Connect(target.Dsn, target.User, target.Password);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].What);
        TOdbcSTMT stmt(&connect);
        stmt.SQL = QStringList{queries[qsizetype(i)]};
        stmt.ExecDirect();
        ASSERT_EQ(stmt.FieldCount(), 1);
        // ExecDirect already stands on the first row; no call of Next is needed before reading.
        ASSERT_FALSE(stmt.GetEof());
        const TMyField &f = stmt.GetField(0);
        rows[i].Check(f, s.Kind);
        // Both checks come before Next, which moves the statement off the row that f was read
        // from.
        ExpectAgreesWithIsql(f, printed[qsizetype(i)]);
        stmt.Next();
        // The query gave exactly one row, as the pairing with isql's lines assumes.
        EXPECT_TRUE(stmt.GetEof());
    }
}

// The server's name becomes part of the test's name, so that one driver can be run by a filter.
// GoogleTest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, OdbcValues, ::testing::ValuesIn(kValueFixtures),
                         [](const auto &info) { return ServerKindName(info.param.Kind).toStdString(); });

// What a script reads through kind 4: the column's type decides the value.
TEST(OdbcKinds, ScriptsGetTypedValuesThroughKindFour)
{
    // Opens a query through a kind 4 connection and reads both rows of v by column name, then
    // takes the connection away under the open query.
    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    ASSERT_TRUE(db.Run(QString::fromUtf8(kValueFixtures[0].Fixture)).Ok);
    // The name must match the DSN in the parameters below; the login from the target is set apart
    // from them.
    const TOdbcTarget target = SourceFor(db, QStringLiteral("kind4"));
    TBRAO_Connection database;
    database.SetDatabaseId(500);
    database.SetConnectionType(4);
    database.SetParams({QStringLiteral("DSN=kind4"), QStringLiteral("Version=3")});
    database.SetUserName(target.User);
    database.SetPassword(target.Password);
    database.SetConnected(true);
    const QString sql = QStringLiteral("select dw, df, d38, bi, 7::int4 as i, dt, ts, bo, cz, ch, vc from v order by id");
    TBRAO_Query *q = database.DefineQuery(&sql);
    // The connection type chooses the query's class, so this shows that kind 4 was really taken.
    EXPECT_EQ(q->ClassName(), QStringLiteral("TBRAO_QueryMwOdbc"));
    q->SetActive(true);
    // The column's type decides, not the size of the value: numeric(10,0) and int4 become
    // BRST_INT, while a bigint stays text, as does a number of 38 digits. The name "I" finds the
    // column i, and "ch" comes without its padding.
    const struct
    {
        const char *column;
        TBrstType type;
        QString text;  // for texts and numbers as text
    } first[] = {
        {"dw", BRST_INT, QStringLiteral("12345")},
        {"df", BRST_STRING, QStringLiteral("12.50")},
        {"d38", BRST_STRING, QStringLiteral("12345678901234567890123456789012345678")},
        {"bi", BRST_STRING, QStringLiteral("1099511627776")},
        {"I", BRST_INT, QStringLiteral("7")},
        {"dt", BRST_DATE, QString()},
        {"ts", BRST_DATE, QString()},
        {"bo", BRST_BOOL, QString()},
        {"cz", BRST_STRING, kCzech},
        {"ch", BRST_STRING, QStringLiteral("ab")},
    };
    for (const auto &c : first) {
        const TVariant v = q->GetFieldValue(QString::fromLatin1(c.column));
        EXPECT_EQ(v.Type(), c.type) << c.column;
        if (c.type == BRST_INT) {
            // Date and boolean rows have no text to compare; in this loop just their type is
            // checked, and two of their values follow below.
            EXPECT_EQ(QString::number(v.AsInt()), c.text) << c.column;
        } else if (c.type == BRST_STRING) {
            EXPECT_EQ(v.AsString(), c.text) << c.column;
        }
    }
    // A date reaches scripts as a real number; without a time of day it must equal the encoded
    // date alone.
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("dt")).AsReal(), EncodeDateTime(QDate(2024, 2, 29), QTime()));
    EXPECT_TRUE(q->GetFieldValue(QStringLiteral("bo")).AsBool());
    // The second reading keeps the blanks of a CHAR column.
    EXPECT_EQ(q->GetFieldValue2(QStringLiteral("ch")).AsString(), QStringLiteral("ab    "));
    // Column names match without letter case and surrounding blanks.
    EXPECT_EQ(q->GetFieldValue(QStringLiteral(" DW ")).AsInt(), 12345);
    // An unknown column is an error and not a NULL, so a misspelt name cannot pass for an empty
    // value.
    EXPECT_THROW(q->GetFieldValue(QStringLiteral("nothing")), EOdbcError);
    // Goes on to the row with id 2, which relies on the ORDER BY in the query.
    q->Next();
    ASSERT_FALSE(q->GetEof());
    EXPECT_TRUE(q->GetFieldValue(QStringLiteral("dt")).IsNull());
    // An empty text stays a string, where the unset date beside it is NULL.
    EXPECT_EQ(q->GetFieldValue(QStringLiteral("vc")).Type(), BRST_STRING);
    EXPECT_FALSE(q->GetFieldValue(QStringLiteral("bo")).AsBool());
    q->Next();
    EXPECT_TRUE(q->GetEof());

    // A query whose connection has gone is closed, and fails cleanly when it
    // opens again.
    EXPECT_TRUE(q->GetActive());
    // Closing the connection also closes the query that still stands open on it, without a call on
    // the query itself.
    database.SetConnected(false);
    EXPECT_FALSE(q->GetActive());
    EXPECT_TRUE(q->GetEof());
    // Closing a query that is already closed must pass without an error.
    q->SetActive(false);
    EXPECT_THROW(q->SetActive(true), EOdbcError);
    // The failed opening must not leave the query marked as active.
    EXPECT_FALSE(q->GetActive());
}

// A statement the server refuses says what the server said, and the next
// statement on the same connection is not troubled by it.
TEST(OdbcKinds, RefusedStatementsRaiseTheDriversMessageAndNothingLingers)
{
    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const TOdbcTarget target = SourceFor(db, QStringLiteral("refusals"));
    TOdbcEnv env;
    TOdbcConnect connect(&env);
    connect.Connect(target.Dsn, target.User, target.Password);
    // One statement object serves all three queries, so anything left over from the refused one
    // would show in the next.
    TOdbcSTMT stmt(&connect);
    stmt.SQL = QStringList{QStringLiteral("selec 1")};
    try {
        stmt.ExecDirect();
        ADD_FAILURE() << "a syntax error ran";
    } catch (const EOdbcError &e) {
        // Looks for the server's own words, which supposes a server that reports in English.
        EXPECT_TRUE(e.message().contains(QStringLiteral("syntax error"))) << e.message().toStdString();
    }
    stmt.SQL = QStringList{QStringLiteral("select 2 as two")};
    stmt.ExecDirect();
    // The messages of the refused statement are gone once the next one has run.
    EXPECT_TRUE(stmt.Warnings().empty());
    EXPECT_EQ(stmt.GetFieldInteger(QStringLiteral("two")), 2);
    // A statement without a result has no columns and no rows.
    stmt.SQL = QStringList{QStringLiteral("create table t (a int)")};
    stmt.ExecDirect();
    EXPECT_EQ(stmt.FieldCount(), 0);
    EXPECT_TRUE(stmt.GetEof());
}

// Kind 3 hands the driver manager one connection string: a password with
// ";", "}" and blanks is braced and reaches the server whole; a wrong one
// is refused without the password in the message.  Kind 4 passes the
// same password as a value of its own.
TEST(OdbcKinds, PasswordsWithSeparatorsConnectAndNeverShow)
{
    // Creates a login whose password is full of separators, then connects by kind 3 and kind 4,
    // first with the right password and then with a wrong one.
    TScratchDatabase db(TServerKind::PostgreSQL);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    // Roles belong to the whole server and not to one database, so the name is built from that of
    // the scratch database. baseName drops a directory and anything after the first dot.
    const QString role = QStringLiteral("odbc_") + QFileInfo(db.Name()).baseName();
    // Must equal the literal in the CREATE ROLE below, including the blank at its end.
    const QString password = QStringLiteral("a;b}c {d}; ");
    ASSERT_TRUE(db.Run(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'a;b}c {d}; ';").arg(role)).Ok);
    // Called just to write the source "braces"; the login comes from the new role and not from the
    // target.
    const TOdbcTarget target = SourceFor(db, QStringLiteral("braces"));
    Q_UNUSED(target);
    for (const int kind : {3, 4}) {
        SCOPED_TRACE(kind);
        TBRAO_Connection database;
        database.SetDatabaseId(500);
        database.SetConnectionType(kind);
        database.SetParams({QStringLiteral("DSN=braces")});
        database.SetUserName(role);
        database.SetPassword(password);
        ASSERT_NO_THROW(database.SetConnected(true));
        const QString sql = QStringLiteral("select current_user as who");
        TBRAO_Query *q = database.DefineQuery(&sql);
        q->SetActive(true);
        // Asks the server who is logged in, which shows that the role's own login was used and not
        // another from the source.
        EXPECT_EQ(q->GetFieldValue(QStringLiteral("who")).AsString(), role);
        database.SetConnected(false);

        TBRAO_Connection wrong;
        wrong.SetDatabaseId(500);
        wrong.SetConnectionType(kind);
        wrong.SetParams({QStringLiteral("DSN=braces")});
        wrong.SetUserName(role);
        // Has separators of its own, so a message that repeats the password even up to its first
        // ";" would contain the word looked for below.
        wrong.SetPassword(QStringLiteral("Tajne;Heslo}42"));
        try {
            wrong.SetConnected(true);
            ADD_FAILURE() << "a wrong password connected";
        } catch (const EBrindleError &e) {
            // These are the server's words: the login got as far as its password check and did not
            // fail earlier on a badly split connection string.
            EXPECT_TRUE(e.message().contains(QStringLiteral("password authentication failed"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("Tajne"))) << e.message().toStdString();
        }
        EXPECT_FALSE(wrong.Connected());
    }
    // The role would outlive the scratch database, so it is dropped by hand.
    db.Run(QStringLiteral("DROP ROLE %1;").arg(role));
}

TEST(OdbcKinds, KindThreeComposesItsConnectionStringByTheBraceRules)
{
    // An empty user or password adds no keyword. A value gets braces for ";" or "}" or a blank at
    // its start, but not for a blank inside, and a "}" within is doubled: a;b}c becomes {a;b}}c}.
    // User counts as UID, so "v" replaces "u" instead of standing beside it.
    const struct
    {
        const char *dsn, *user, *password, *expected;
    } cases[] = {
        {"shop", "", "", "DSN=shop"},
        {"shop", "ann", "plain", "DSN=shop;UID=ann;PWD=plain"},
        {"shop", "ann", "a;b}c", "DSN=shop;UID=ann;PWD={a;b}}c}"},
        {"shop", "an n", " lead", "DSN=shop;UID=an n;PWD={ lead}"},
        // A whole string in "DSN": the login replaces its own UID and PWD.
        {"Driver={SQLite3};Database=/tmp/a b.db;PWD=old", "", "new", "Driver=SQLite3;Database=/tmp/a b.db;PWD=new"},
        {"DSN=x;User=u", "v", "", "DSN=x;UID=v"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OdbcConnectionString(QString::fromUtf8(c.dsn), QString::fromUtf8(c.user), QString::fromUtf8(c.password)),
                  QString::fromUtf8(c.expected))
            << c.dsn << " / " << c.password;
}

// The data sources the components list are those odbcinst lists.
TEST(OdbcSources, TheListEqualsOdbcinstAndTheUsersSourcesAreWrittenWhereItLooks)
{
    TOdbcTestConfig &config = TOdbcTestConfig::Get();
    // Three sources in one call, one for each driver. Their order matters, because the checks
    // below take index 1 for the PostgreSQL one.
    ASSERT_TRUE(config.WriteUserSources(TOdbcTestConfig::Section(QStringLiteral("sklad"), QStringLiteral("SQLite3"),
                                                                 {{QStringLiteral("Database"), QStringLiteral("/srv/sklad.db")}}) +
                                        TOdbcTestConfig::Section(QStringLiteral("Účetnictví"), QStringLiteral("PostgreSQL Unicode"),
                                                                 {{QStringLiteral("Servername"), QStringLiteral("db.example")}}) +
                                        TOdbcTestConfig::Section(QStringLiteral("web"), QStringLiteral("MariaDB Unicode"), {})));
    // odbcinst's answer is the measure for the first list and again after each group of changes,
    // so later steps must leave these three as they were.
    const QStringList expected = TOdbcTestConfig::OdbcinstSources();
    ASSERT_EQ(expected.size(), 3) << expected.join(u',').toStdString();
    {
        TOdbcEnv env;
        // Activating is what reads the list of sources.
        env.SetActive(true);
        EXPECT_EQ(env.DataSources(), expected);
        ASSERT_EQ(env.Sources().size(), 3u);
        // For a listed source the description is the name of its driver.
        EXPECT_EQ(env.Sources()[1].Description, QStringLiteral("PostgreSQL Unicode"));
        // It comes from the user's own file and not from the system's.
        EXPECT_FALSE(env.Sources()[1].System);
        // Activating again reads the list again.
        env.SetActive(true);
        EXPECT_EQ(env.DataSources(), expected);
    }

    // The drivers are those of the test's odbcinst.ini.
    QStringList drivers;
    for (const TOdbcDriver &d : OdbcDrivers())
        drivers << d.Name;
    // Compares the order too, so the drivers must come as the configuration lists them.
    EXPECT_EQ(drivers, (QStringList{QStringLiteral("PostgreSQL Unicode"), QStringLiteral("MariaDB Unicode"), QStringLiteral("SQLite3")}));

    // A hand-written source reads back with its keywords.
    const TOdbcUserSource sklad = ReadUserDataSource(QStringLiteral("sklad"));
    EXPECT_EQ(sklad.Driver, QStringLiteral("SQLite3"));
    // The driver has a field of its own and is not counted among the keywords, which leaves just
    // Database.
    ASSERT_EQ(sklad.Keywords.size(), 1);
    EXPECT_EQ(sklad.Keywords[0], qMakePair(QStringLiteral("Database"), QStringLiteral("/srv/sklad.db")));

    // A new source is where odbcinst looks, and then goes again.
    TOdbcUserSource added;
    added.Name = QStringLiteral("pridany");
    added.Driver = QStringLiteral("SQLite3");
    added.Description = QStringLiteral("Zkušební zdroj");
    added.Keywords = {{QStringLiteral("Database"), QStringLiteral("/srv/novy.db")}};
    WriteUserDataSource(added);
    // Asks odbcinst and not the program's own reader, so a file that only the program understands
    // would fail.
    EXPECT_TRUE(TOdbcTestConfig::OdbcinstSources().contains(QStringLiteral("pridany")));
    QString shown;
    TOdbcTestConfig::Tool(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("pridany")},
                          QString(), shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("/srv/novy.db"))) << shown.toStdString();
    // Renaming keeps one source under the new name.
    added.Name = QStringLiteral("prejmenovany");
    // The second argument is the name the source had before. Without it the call would add a
    // second source and leave the old one standing.
    WriteUserDataSource(added, QStringLiteral("pridany"));
    QStringList now = TOdbcTestConfig::OdbcinstSources();
    EXPECT_TRUE(now.contains(QStringLiteral("prejmenovany")));
    EXPECT_FALSE(now.contains(QStringLiteral("pridany")));
    // Written again without a keyword, the source has it no more.
    added.Keywords.clear();
    // Old and new name are the same here, so the source is rewritten in place; a keyword missing
    // from the list is taken out and not merged back in.
    WriteUserDataSource(added, QStringLiteral("prejmenovany"));
    TOdbcTestConfig::Tool(QStringLiteral("odbcinst"),
                          {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("prejmenovany")}, QString(), shown);
    EXPECT_FALSE(shown.contains(QStringLiteral("/srv/novy.db"))) << shown.toStdString();
    EXPECT_TRUE(ReadUserDataSource(QStringLiteral("prejmenovany")).Keywords.isEmpty());
    RemoveUserDataSource(QStringLiteral("prejmenovany"));
    now = TOdbcTestConfig::OdbcinstSources();
    EXPECT_FALSE(now.contains(QStringLiteral("prejmenovany")));
    // Equality with the first list, not mere absence of the name, shows that the other sources
    // kept their names and order.
    EXPECT_EQ(now, expected);

    // What the file must not get, and names it cannot hold.
    const struct
    {
        const char *name, *driver, *key, *says;
    } refused[] = {
        {"s1", "SQLite3", "PWD", "Heslo se do souboru"},
        {"s2", "SQLite3", "Password", "Heslo se do souboru"},
        {"a]b", "SQLite3", "Database", "nelze použít"},
        {" lead", "SQLite3", "Database", "nelze použít"},
        {"s3", "", "Database", "nemá ovladač"},
    };
    for (const auto &r : refused) {
        TOdbcUserSource s;
        s.Name = QString::fromUtf8(r.name);
        s.Driver = QString::fromUtf8(r.driver);
        s.Keywords = {{QString::fromUtf8(r.key), QStringLiteral("x")}};
        try {
            WriteUserDataSource(s);
            ADD_FAILURE() << r.name << " was written";
        } catch (const EOdbcError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(r.says))) << e.message().toStdString();
        }
    }
    // A refused source must leave nothing behind, not even an empty section.
    EXPECT_EQ(TOdbcTestConfig::OdbcinstSources(), expected);
}

// A password another program wrote into a user source is never handed out
// for showing, and changing or renaming the source keeps it in the file.
TEST(OdbcSources, APasswordInTheFileIsNeitherShownNorDropped)
{
    TOdbcTestConfig &config = TOdbcTestConfig::Get();
    // Written through the test's configuration, as another program would do it, because
    // WriteUserDataSource refuses a PWD keyword.
    ASSERT_TRUE(config.WriteUserSources(TOdbcTestConfig::Section(QStringLiteral("tajny"), QStringLiteral("MariaDB Unicode"),
                                                                 {{QStringLiteral("Server"), QStringLiteral("db.example")},
                                                                  {QStringLiteral("PWD"), QStringLiteral("heslo;1")}})));
    TOdbcUserSource s = ReadUserDataSource(QStringLiteral("tajny"));
    // The file has two keywords for this source, but the reader gives out just Server.
    ASSERT_EQ(s.Keywords.size(), 1);
    EXPECT_EQ(s.Keywords[0].first, QStringLiteral("Server"));
    s.Name = QStringLiteral("prejmenovany_tajny");
    s.Keywords[0].second = QStringLiteral("jiny.example");
    // The object being written knows nothing of the password, so the call has to carry it over
    // from the section under the old name.
    WriteUserDataSource(s, QStringLiteral("tajny"));
    EXPECT_EQ(TOdbcTestConfig::OdbcinstSources(), QStringList{QStringLiteral("prejmenovany_tajny")});
    // Read as plain text, since the program's reader would hide the very keyword this looks for.
    QFile file(config.UserFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("jiny.example"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("heslo;1"))) << text.toStdString();
    // A new source under another name takes nothing of it.
    s.Name = QStringLiteral("novy_bez_hesla");
    // No old name is given, so this is a new source and inherits no password, although s was first
    // read from a source that had one.
    WriteUserDataSource(s);
    QString shown;
    TOdbcTestConfig::Tool(QStringLiteral("odbcinst"),
                          {QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("-n"), QStringLiteral("novy_bez_hesla")}, QString(), shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("jiny.example"))) << shown.toStdString();
    // The source's own name contains "hesla" and not "heslo", so it cannot trip this check.
    EXPECT_FALSE(shown.contains(QStringLiteral("heslo"))) << shown.toStdString();
    // Empties the user's file, so that the sources of this test do not show up in another.
    config.WriteUserSources(QString());
}

// Without unixODBC every ODBC kind says which library and package are
// missing, and nothing else fails.
TEST(OdbcSources, AMissingDriverManagerIsAClearErrorForEveryOdbcKind)
{
    // The library must not be loaded yet, or the path set below would have no effect. This relies
    // on earlier environments having let go of it.
    ASSERT_FALSE(OdbcLoaded());
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("libodbc.so.2"));
    // The path lies in a new, empty directory, so loading must fail on any machine, even one with
    // unixODBC installed.
    qputenv("BRINDLE_ODBC_LIBRARY", QFile::encodeName(missing));
    try {
        // The constructor itself must throw; nothing is activated or connected here.
        TOdbcEnv env;
        ADD_FAILURE() << "an environment without a driver manager";
    } catch (const EOdbcError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("libodbc2"))) << e.message().toStdString();
    }
    EXPECT_THROW(OdbcDrivers(), EOdbcError);
    for (const int kind : {3, 4}) {
        TBRAO_Connection database;
        database.SetDatabaseId(500);
        database.SetConnectionType(kind);
        database.SetParams({QStringLiteral("DSN=anything")});
        try {
            database.SetConnected(true);
            ADD_FAILURE() << kind << " connected";
        } catch (const EBrindleError &e) {
            // Both kinds must name the path that was tried, right after the same opening word.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nenactena ") + missing)) << e.message().toStdString();
        }
        EXPECT_FALSE(database.Connected());
    }
    // Just EXPECT checks stand since the variable was set, so a failed one still gets here and the
    // false path does not reach later tests.
    qunsetenv("BRINDLE_ODBC_LIBRARY");
    // The failed attempts must not count as loaded, or the next environment would not try again.
    EXPECT_FALSE(OdbcLoaded());
    // With the library back, the same kinds load it again.
    TOdbcEnv env;
    EXPECT_TRUE(OdbcLoaded());
}
