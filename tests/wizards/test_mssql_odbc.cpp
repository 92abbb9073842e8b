// The MS SQL wizard over a real ODBC driver manager and driver.  No SQL
// Server runs here, so a PostgreSQL database of the test servers plays one:
// tables named like SQL Server 6.5's catalog, the functions user_name and
// db_name its queries call, and the three catalog procedures as functions
// the PostgreSQL driver calls through ODBC's call escape.  The session
// lists the data source, logs in, reads the catalog and builds the model
// through unixODBC; then the error rows: no driver manager, a wrong
// password, a database without the catalog, a failing procedure.

#include "wizard_fixture.h"

#include "model_dump.h"
#include "odbc_config.h"

#include "connections/odbc.h"
#include "wizards/RevMSSQLSession.h"

#include <QTemporaryDir>

namespace {

QString PgServerValue(const char *key) { return TServerEnvironment::Get().Value(QString::fromLatin1(key)); }

// The catalog of a small shop as SQL Server 6.5 keeps it, written by hand:
// customer (identity-less key), orders with a key of two columns, an index
// and a foreign key to customer, a note table of another owner, a view
// whose text comes in two rows, a system table and a table "broken" whose
// key cannot be read.
const char *const MssqlOdbcShopScript = R"sql(
create table sysusers (uid integer, name varchar(128));
insert into sysusers values (1, 'dbo'), (3, 'clerk');
create function user_name(integer) returns varchar language sql as $$ select name from sysusers where uid = $1 $$;
create function db_name() returns varchar language sql as $$ select 'shop'::varchar $$;
create table sysobjects (name varchar(128), id integer, uid integer, type char(2), category integer);
insert into sysobjects values
  ('customer', 101, 1, 'U ', 0), ('orders', 102, 1, 'U ', 0), ('note', 103, 3, 'U ', 0),
  ('big_orders', 104, 1, 'V ', 0), ('sysjunk', 105, 1, 'S ', 2), ('broken', 106, 1, 'U ', 0);
create table syscolumns (name varchar(128), id integer, colid smallint, status smallint, type smallint,
  usertype smallint, length smallint, prec smallint, scale smallint, cdefault integer, domain integer);
insert into syscolumns values
  ('id', 101, 1, 0, 56, 7, 4, 10, 0, 0, 0),
  ('name', 101, 2, 8, 39, 2, 40, 40, 0, 0, 0),
  ('customer_id', 102, 1, 0, 56, 7, 4, 10, 0, 0, 0),
  ('order_no', 102, 2, 0, 56, 7, 4, 10, 0, 0, 0),
  ('placed', 102, 3, 8, 39, 2, 10, 10, 0, 0, 0),
  ('text', 103, 1, 8, 39, 2, 200, 200, 0, 0, 0),
  ('x', 106, 1, 0, 56, 7, 4, 10, 0, 0, 0);
create table systypes (name varchar(128), uid integer, usertype smallint, type smallint, length smallint, allownulls smallint);
insert into systypes values ('int', 1, 7, 56, 4, 0), ('varchar', 1, 2, 39, 255, 1);
create table sysindexes (name varchar(128), id integer, indid smallint, status integer);
insert into sysindexes values ('pk_customer', 101, 1, 2066), ('pk_orders', 102, 1, 2066), ('ix_orders_placed', 102, 2, 0);
create table sysconstraints (constid integer, id integer, colid smallint, status integer);
create table syscomments (id integer, number smallint, colid smallint, texttype smallint, text varchar(255));
insert into syscomments values (104, 1, 2, 0, ' from orders where order_no > 100'), (104, 1, 1, 0, 'create view big_orders as select *');

create table pkeys (table_qualifier varchar, table_owner varchar, table_name varchar, column_name varchar,
  key_seq integer, pk_name varchar);
insert into pkeys values ('shop', 'dbo', 'customer', 'id', 1, 'pk_customer'),
  ('shop', 'dbo', 'orders', 'customer_id', 1, 'pk_orders'), ('shop', 'dbo', 'orders', 'order_no', 2, 'pk_orders');
create function sp_pkeys(t varchar, o varchar, q varchar) returns setof pkeys language plpgsql as $$
begin
  if t = 'broken' then
    raise exception 'sp_pkeys cannot read %', t;
  end if;
  return query select * from pkeys p where p.table_name = t and p.table_owner = o and p.table_qualifier = q;
end $$;
create table stats (table_qualifier varchar, table_owner varchar, table_name varchar, non_unique integer,
  index_qualifier varchar, index_name varchar, type integer, seq_in_index integer, column_name varchar,
  "collation" varchar, cardinality integer);
insert into stats values ('shop', 'dbo', 'orders', 1, 'orders', 'ix_orders_placed', 3, 1, 'placed', 'A', 0);
create function sp_statistics(t varchar, o varchar, q varchar, i varchar) returns setof stats language sql as $$
  select * from stats s where s.table_name = t and s.table_owner = o and s.table_qualifier = q and s.index_name = i $$;
create table fkeys (pktable_qualifier varchar, pktable_owner varchar, pktable_name varchar, pkcolumn_name varchar,
  fktable_qualifier varchar, fktable_owner varchar, fktable_name varchar, fkcolumn_name varchar, key_seq integer,
  update_rule integer, delete_rule integer, fk_name varchar, pk_name varchar);
insert into fkeys values ('shop', 'dbo', 'customer', 'id', 'shop', 'dbo', 'orders', 'customer_id', 1, 1, 1,
  'fk_orders_customer', 'pk_customer');
create function sp_fkeys(t varchar, o varchar, q varchar) returns setof fkeys language sql as $$
  select * from fkeys f where f.pktable_name = t and f.pktable_owner = o and f.pktable_qualifier = q $$;
)sql";

class MssqlOverOdbc : public WizardTest
{
public:
    // One PostgreSQL database for the whole suite, and a data source of the
    // test's own odbc.ini for it ("shop") and for an empty one ("empty").
    static void SetUpTestSuite()
    {
        shop = new TScratchDatabase(TServerKind::PostgreSQL);
        empty = new TScratchDatabase(TServerKind::PostgreSQL);
        if (!shop->IsReady() || !empty->IsReady())
            return;
        const TSqlResult made = shop->Run(QString::fromUtf8(MssqlOdbcShopScript));
        if (!made.Ok) {
            error = made.Error;
            return;
        }
        auto source = [](const QString &name, const TScratchDatabase &db) {
            return TOdbcTestConfig::Section(name, QStringLiteral("PostgreSQL Unicode"),
                                            {{QStringLiteral("Servername"), PgServerValue("BRINDLE_PG_HOST")},
                                             {QStringLiteral("Port"), PgServerValue("BRINDLE_PG_PORT")},
                                             {QStringLiteral("Database"), db.Name()}});
        };
        TOdbcTestConfig::Get().WriteUserSources(source(QStringLiteral("shop"), *shop) + source(QStringLiteral("empty"), *empty));
    }
    static void TearDownTestSuite()
    {
        delete shop;
        delete empty;
        shop = empty = nullptr;
    }
    void SetUp() override
    {
        WizardTest::SetUp();
        ASSERT_TRUE(shop->IsReady()) << shop->Error().toStdString();
        ASSERT_TRUE(empty->IsReady()) << empty->Error().toStdString();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        session.OnLog = [this](const QString &line) { log << line; };
    }

    void LogIn(const QString &source, const QString &password = PgServerValue("BRINDLE_PG_PASSWORD"))
    {
        session.Source = source;
        session.UserName = PgServerValue("BRINDLE_PG_USER");
        session.Password = password;
        session.Login();
    }

    static inline TScratchDatabase *shop = nullptr, *empty = nullptr;
    static inline QString error;
    TRevMSSQLSession session{TMssqlKind::Odbc};
    QStringList log;
};

} // namespace

TEST_F(MssqlOverOdbc, ReadsTheCatalogAndBuildsTheModelThroughTheDriver)
{
    EXPECT_EQ(TRevMSSQLSession::OdbcDataSources(), (QStringList{QStringLiteral("shop"), QStringLiteral("empty")}));
    ASSERT_EQ(TRevMSSQLSession::VersionItems(TMssqlKind::Odbc).value(session.VersionIndex), QStringLiteral("6.5"));
    for (const int odbcVersion : {0, 1}) {
        session.OdbcVersionIndex = odbcVersion;
        LogIn(QStringLiteral("shop"));
        ASSERT_EQ(session.State(), TWizardState::LoggedIn);
        // Both owners; the system table is not read, and only tables are listed.
        ASSERT_EQ(session.Owners().size(), 3u);
        EXPECT_EQ(session.Owners()[1].Name, QStringLiteral("dbo"));
        EXPECT_EQ(session.Owners()[2].Name, QStringLiteral("clerk"));
        QStringList listed;
        for (int i = 0; i < session.TableCount(); ++i)
            listed << session.TableItem(i);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("shop.clerk.note"), QStringLiteral("shop.dbo.broken"),
                                       QStringLiteral("shop.dbo.customer"), QStringLiteral("shop.dbo.orders")}));
        // The driver's padded CHAR arrives trimmed.
        EXPECT_EQ(session.Reader().TableRecords[0].ObjType, QStringLiteral("U"));
        session.SetSelected(1, false);  // broken
        TModel *m = session.Run();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->DATABASEID, 170);
        const QStringList dump = DumpModel(*m);
        for (const char *line :
             {"  id (id) type=30 dict=- len=0 dec=0 notnull pk", "  name (name) type=20 dict=- len=40 dec=0",
              // The key column takes the parent's name and keeps its own as the role.
              "  id (customer_id) type=30 dict=- len=0 dec=0 notnull pk role=customer_id fk=fk_orders_customer.id",
              "  order_no (order_no) type=30 dict=- len=0 dec=0 notnull pk", "  index ix_orders_placed (placed)",
              "  text (text) type=20 dict=- len=200 dec=0",
              // The two pieces of the text joined as they stand, blank included.
              "view big_orders: create view big_orders as select * from orders where order_no > 100 | go"})
            EXPECT_TRUE(dump.contains(QString::fromUtf8(line))) << line << "\n" << dump.join(u'\n').toStdString();
        EXPECT_TRUE(dump.contains(QStringLiteral("relation fk_orders_customer customer -> orders type=0 key=0 update=2 delete=2")))
            << dump.join(u'\n').toStdString();
        EXPECT_EQ(m->Entities.Count(), 3);
        EXPECT_EQ(log.back(), QStringLiteral("Zpracování ukončeno"));
        session.Logout();
        EXPECT_EQ(session.TableCount(), 0);
    }
    EXPECT_EQ(kept.Models.size(), 2u);
    // The password never reaches the log.
    EXPECT_TRUE(log.filter(PgServerValue("BRINDLE_PG_PASSWORD")).isEmpty());
}

// Every failure of a login leaves the session logged out and disconnected:
// the next login reads its own database, not the one before.
TEST_F(MssqlOverOdbc, AFailedLoginOrQueryDisconnectsAndSaysWhy)
{
    struct Case
    {
        const char *what;
        const char *source;
        bool wrongPassword;
        const char *message;  // a part of the error
    };
    const Case cases[] = {
        {"a wrong password", "shop", true, "password"},
        {"a database without the catalog", "empty", false, "sysobjects"},
        {"a source that does not exist", "nowhere", false, "Data source name not found"},
        {"no source at all", "", false, "Není vybrán zdroj dat ODBC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            LogIn(QString::fromUtf8(c.source), c.wrongPassword ? QStringLiteral("not-the-password") : PgServerValue("BRINDLE_PG_PASSWORD"));
            ADD_FAILURE() << "logged in";
        } catch (const EBrindleError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message), Qt::CaseInsensitive)) << e.message().toStdString();
            EXPECT_EQ(log.back(), e.message());
        }
        EXPECT_EQ(session.State(), TWizardState::LoggedOut);
        EXPECT_EQ(session.TableCount(), 0);
        EXPECT_TRUE(session.Reader().TableRecords.empty());
        EXPECT_FALSE(session.DataModule().Session);
    }
    LogIn(QStringLiteral("shop"));
    EXPECT_EQ(session.TableCount(), 4);
}

// A catalog procedure that fails stops the build: no model, the records
// stay, and a run without that table gives the model.
TEST_F(MssqlOverOdbc, AFailingProcedureStopsTheBuildAndLeavesNoModel)
{
    LogIn(QStringLiteral("shop"));
    ASSERT_EQ(session.TableItem(1), QStringLiteral("shop.dbo.broken"));
    try {
        session.Run();
        ADD_FAILURE() << "built";
    } catch (const EBrindleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sp_pkeys cannot read broken"))) << e.message().toStdString();
    }
    EXPECT_TRUE(kept.Models.empty());
    EXPECT_EQ(session.State(), TWizardState::LoggedIn);
    session.SetSelected(1, false);
    EXPECT_NE(session.Run(), nullptr);
    EXPECT_EQ(kept.Models.size(), 1u);
}

// Without unixODBC the data-source list and the login name the missing
// library and its package; with it back, the same session logs in.
TEST_F(MssqlOverOdbc, WithoutTheDriverManagerTheLoginSaysWhatIsMissing)
{
    ASSERT_FALSE(OdbcLoaded());
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("libodbc.so.2"));
    qputenv("BRINDLE_ODBC_LIBRARY", QFile::encodeName(missing));
    EXPECT_THROW(TRevMSSQLSession::OdbcDataSources(), EOdbcError);
    try {
        LogIn(QStringLiteral("shop"));
        ADD_FAILURE() << "logged in";
    } catch (const EOdbcError &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("libodbc2"))) << e.message().toStdString();
    }
    EXPECT_EQ(session.State(), TWizardState::LoggedOut);
    qunsetenv("BRINDLE_ODBC_LIBRARY");
    LogIn(QStringLiteral("shop"));
    EXPECT_EQ(session.State(), TWizardState::LoggedIn);
}
