// The MS SQL wizards over a catalog written for the tests (mssql_catalog.h):
// the model the build makes of it field by field, its T-SQL against a
// golden file, the calls of the catalog procedures, the versions' types,
// the owner filter, and failures of a login and of a build.

#include "wizard_fixture.h"

#include "generate.h"
#include "model_dump.h"
#include "mssql_catalog.h"

#include "wizards/RevMSSQLSession.h"

#include <QFile>

namespace {

// Drives the SQL Server wizard session against a fake connection and compares what comes out:
// dumped model lines, the generated script, recorded statements, log lines and the session's
// state. Session() gives the wizard a connection callback that notes the source asked for, fills a
// TFakeMssql with the shop and lets the test change it through prepare. The callback reads the
// fixture's fields when it runs, so prepare may be set after Session() returns but must be set
// before Login(). Most tests then go from Login(), through ChooseOwner() where owners matter, to
// Run(). The fixture holds the fake only weakly, so a test can see whether the session has let go
// of its connection.
class Mssql : public WizardTest
{
public:
    // A session of the ODBC wizard over the shop; its statements are kept.
    std::unique_ptr<TRevMSSQLSession> Session(int versionIndex = 2)
    {
        // The callback dereferences module, which is still null while the session is being
        // constructed, so it must not run before the assignment below. It also captures the
        // fixture itself, which therefore has to outlive the session; a session local to a test
        // body meets that.
        auto session = std::make_unique<TRevMSSQLSession>(TMssqlKind::Odbc, [this](const TMssqlLogin &login) {
            logins << login.Source;
            auto db = std::make_shared<TFakeMssql>(*module);
            FillShop2000(*db);
            // An empty std::function tests false and would throw if called. Running after
            // FillShop2000 lets a test override what the shop sets up.
            if (prepare)
                prepare(*db);
            // Assigning to the weak pointer adds no owner. Once the session drops the returned
            // pointer the fake is destroyed and last expires, which the disconnect checks rely on.
            last = db;
            return db;
        });
        // Points into the session, so it is valid only as long as that session lives, and a
        // further call of Session() redirects it.
        module = &session->DataModule();
        // The index decides the target of the model: 2 gives DATABASEID 160 and 1 gives 60, as the
        // tests below check.
        session->VersionIndex = versionIndex;
        session->Source = QStringLiteral("shop");
        session->LoadPermissions = true;
        session->OnLog = [this](const QString &line) { log << line; };
        return session;
    }

    Tdma *module = nullptr;
    // Optional change to the filled fake, applied at each login until it is set back to nullptr.
    std::function<void(TFakeMssql &)> prepare;
    std::weak_ptr<TFakeMssql> last;
    // Gains one entry each time the callback runs, so it tells how many connections were opened as
    // well as for which source.
    QStringList logins;
    QStringList log;
};

// The lines of a text without the blank lines at its end.
QStringList TextLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // A text that ends in a newline splits into a last empty string: "a\n\n" gives "a", "", "" and
    // comes back as "a" alone. Blank lines in the middle stay. The isEmpty test comes first
    // because back() needs an element, and a wholly blank text does shrink to an empty list.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST_F(Mssql, TheShopBuildsTheModelItHolds)
{
    auto session = Session();
    session->Login();
    ASSERT_EQ(session->State(), TWizardState::LoggedIn);
    TModel *m = session->Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DATABASEID, 160);
    // The list is compared whole, so a missing, extra or reordered line fails. A column taken over
    // by a foreign key shows the parent's column name first and its own in brackets: customer_id
    // of orders refers to id of customer and reads "id (customer_id)" with a role, while order_no
    // of order_line keeps its name and has no role. A unique constraint on one column sits on the
    // column, as with UQ_customer_email, and one on two columns gets a key line, as with
    // UQ_orders_ref. Entities stand in a row, 90 apart from x = 20.
    const QStringList expected{
        QStringLiteral("before: create default zero_default as 0"),
        QStringLiteral("before: go"),
        QStringLiteral("before: create rule positive_rule as @v > 0"),
        QStringLiteral("before: go"),
        QStringLiteral("dict money_t type=70 len=0 dec=0 vars[lnulltype 0;utypeowner dbo;utypedefobject zero_default;"
                       "utyperuleobject positive_rule]"),
        QStringLiteral("entity customer at 20,20 pk=PK_customer [Customers of the shop] vars[owner dbo]"),
        QStringLiteral("  id (id) type=30 dict=- len=0 dec=0 notnull pk vars[identity -1]"),
        QStringLiteral("  email (email) type=20 dict=- len=80 dec=0 unique=UQ_customer_email [Where invoices go]"),
        QStringLiteral("  name (name) type=25 dict=- len=40 dec=0 notnull"),
        QStringLiteral("  code (code) type=25 dict=- len=128 dec=0"),
        QStringLiteral("  credit (credit) type=0 dict=money_t len=0 dec=0 vars[defobject zero_default;ruleobject positive_rule]"),
        QStringLiteral("  index ix_customer_name (name,email)"),
        QStringLiteral("entity orders at 110,20 pk=PK_orders dependent vars[owner dbo]"),
        QStringLiteral("  others: ALTER TABLE [orders] ADD CONSTRAINT [CK_orders_total] CHECK ([total] >= 0) "),
        QStringLiteral("  others: go"),
        QStringLiteral("  id (customer_id) type=30 dict=- len=0 dec=0 notnull pk role=customer_id fk=FK_orders_customer.id"),
        QStringLiteral("  order_no (order_no) type=30 dict=- len=0 dec=0 notnull pk"),
        QStringLiteral("  ref_no (ref_no) type=20 dict=- len=20 dec=0 notnull"),
        QStringLiteral("  total (total) type=100 dict=- len=12 dec=2 notnull"),
        QStringLiteral("  status (status) type=10 dict=- len=1 dec=0 notnull default=('N')"),
        QStringLiteral("  big (big) type=47 dict=- len=0 dec=0"),
        QStringLiteral("  index ix_orders_ref unique (ref_no)"),
        QStringLiteral("  key UQ_orders_ref (customer_id,ref_no)"),
        QStringLiteral("entity order_line at 200,20 pk=PK_order_line dependent vars[owner dbo]"),
        QStringLiteral("  id (customer_id) type=30 dict=- len=0 dec=0 notnull pk role=customer_id fk=FK_line_orders.id"),
        QStringLiteral("  order_no (order_no) type=30 dict=- len=0 dec=0 notnull pk fk=FK_line_orders.order_no"),
        QStringLiteral("  line_no (line_no) type=40 dict=- len=0 dec=0 notnull pk"),
        QStringLiteral("  qty (qty) type=30 dict=- len=0 dec=0 notnull check=CK_line_qty:([qty] > 0)"),
        // A name over 30 characters arrives whole.
        QStringLiteral("entity customer_accounts_receivable_history at 290,20 pk=pk_%tablename% vars[owner dbo]"),
        QStringLiteral("  amount_due_including_all_taxes_and_fees (amount_due_including_all_taxes_and_fees) type=70 dict=- len=0 dec=0"),
        QStringLiteral("entity audit_log at 380,20 pk=PK_audit_log vars[owner audit]"),
        QStringLiteral("  id (id) type=30 dict=- len=0 dec=0 notnull pk"),
        QStringLiteral("  email (customer_email) type=20 dict=- len=80 dec=0 role=customer_email fk=FK_audit_customer.email"),
        QStringLiteral("  missing_key (missing_key) type=30 dict=- len=0 dec=0"),
        // Names in statements are bracketed with "]" doubled.
        QStringLiteral("entity odd]name's at 470,20 pk=PK_odd vars[owner dbo]"),
        QStringLiteral("  others: ALTER TABLE [odd]]name's] ADD CONSTRAINT [CK_odd]]] CHECK ([value] <> 0) "),
        QStringLiteral("  others: go"),
        QStringLiteral("  value (value) type=30 dict=- len=0 dec=0 notnull pk"),
        QStringLiteral("relation FK_orders_customer customer -> orders type=0 key=0 update=2 delete=3"),
        QStringLiteral("relation FK_audit_customer customer -> audit_log type=1 key=1:email update=2 delete=1"),
        QStringLiteral("relation FK_audit_gone customer -> audit_log type=2 key=0 update=2 delete=2"),
        QStringLiteral("relation FK_line_orders orders -> order_line type=0 key=0 update=3 delete=3"),
        QStringLiteral("trigger trg_orders_insert on orders: create trigger trg_orders_insert on orders for insert as"
                       " | update orders set status = 'N' where 1 = 0 | go"),
        QStringLiteral("procedure proc_totals: create procedure proc_totals as | select count(*) from orders | go"),
        QStringLiteral("view v_open_orders: create view v_open_orders as select * from orders where status = 'N' | go"),
        QStringLiteral("view v_audit: create view v_audit as select * from audit.audit_log | go"),
        QStringLiteral("user dbo"),
        QStringLiteral("user audit"),
        QStringLiteral("user clerk1"),
        QStringLiteral("role db_owner"),
        QStringLiteral("role clerks"),
        QStringLiteral("member clerk1 of clerks"),
        QStringLiteral("member audit of db_owner"),
        // One permission for each object and holder, its rights merged;
        // the denial and the grant on columns are no rights.
        QStringLiteral("permission customer of role clerks: select,insert"),
        QStringLiteral("permission orders of user clerk1: update,references"),
        QStringLiteral("permission proc_totals of role clerks: execute"),
        QStringLiteral("permission v_open_orders of user clerk1: select"),
        QStringLiteral("permission order_line of role clerks: delete"),
    };
    EXPECT_EQ(DumpModel(*m), expected);
    const QString stars(50, u'*');
    // The notice has to follow directly after the first row of fifty stars; were both absent, the
    // difference would be 0. The relation still appears in the dump, with type=2, but its column
    // missing_key carries no fk.
    EXPECT_EQ(log.indexOf(QStringLiteral("Relace FK_audit_gone zrušena")) - log.indexOf(stars), 1);
    // The two skipped rights appear nowhere in the dump, so the log is the only place where the
    // user learns of them.
    EXPECT_TRUE(log.contains(QStringLiteral("Odepřené právo 196 na orders pro clerks se nenačítá")));
    EXPECT_TRUE(log.contains(QStringLiteral("Právo na sloupce 197 na customer pro clerks se nenačítá")));
    // This closing line marks a build that ran to its end; the test of a failed build checks that
    // it is not the last one there.
    EXPECT_EQ(log.back(), QStringLiteral("Zpracování ukončeno"));

    // Its script, as the definition of SQL Server 2000 writes it.
    QFile golden(QStringLiteral(BRINDLE_TEST_DATA "/mssql2000_shop.sql"));
    // Stops here if the file can't be opened, since an empty text would only produce a misleading
    // difference. Without QIODevice::Text a carriage return in the file is kept and compared like
    // any other character.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Both sides lose the blank lines at their end, so only a differing number of final newlines
    // is forgiven; every other line must match exactly.
    EXPECT_EQ(TextLines(GenerateScript(*m, TGenerateOptions{false})), TextLines(QString::fromUtf8(golden.readAll())));
}

// Every argument of a catalog procedure is a string literal: a quote in a
// name is doubled, and sp_fkeys puts no blank after its commas.
TEST_F(Mssql, CatalogProcedureCalls)
{
    // One call: blank says whether a space follows each comma, and text is the plain T-SQL form
    // from which the ODBC form is derived below.
    struct Case
    {
        const char *procedure;
        QStringList arguments;
        bool blank;
        const char *text;
    };
    // An argument made of two quotes becomes six: each is doubled, giving four, and the enclosing
    // pair is added. An empty argument is still sent, as '', so the later ones keep their
    // positions, and a comma inside an argument needs no escape.
    const Case cases[] = {
        {"sp_pkeys", {QStringLiteral("t"), QStringLiteral("dbo"), QStringLiteral("shop")}, true, "sp_pkeys 't', 'dbo', 'shop'"},
        {"sp_fkeys", {QStringLiteral("t"), QStringLiteral("dbo"), QStringLiteral("shop")}, false, "sp_fkeys 't','dbo','shop'"},
        {"sp_pkeys", {QStringLiteral("o'brien"), QStringLiteral("it's"), QStringLiteral("")}, true,
         "sp_pkeys 'o''brien', 'it''s', ''"},
        {"sp_statistics", {QStringLiteral("''"), QStringLiteral("a,b"), QStringLiteral("q"), QStringLiteral("ix")}, true,
         "sp_statistics '''''', 'a,b', 'q', 'ix'"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Tdma::CallText(QString::fromLatin1(c.procedure), c.arguments, c.blank), QString::fromLatin1(c.text));
        // The ODBC kind sends the same arguments in ODBC's call escape.
        QString escaped = QString::fromLatin1(c.text);
        // Only the first blank is replaced, the one between the procedure name and its arguments;
        // blanks after commas stay. So "sp_pkeys 't', 'dbo', 'shop'" becomes "{call sp_pkeys('t',
        // 'dbo', 'shop')}".
        escaped.replace(escaped.indexOf(u' '), 1, u'(');
        EXPECT_EQ(Tdma::OdbcCallText(QString::fromLatin1(c.procedure), c.arguments, c.blank),
                  QStringLiteral("{call ") + escaped + QStringLiteral(")}"));
    }

    // What the build sent for the table whose name holds a quote.
    auto session = Session();
    session->Login();
    session->Run();
    // Works because the session is still logged in and owns the connection. The local pointer then
    // keeps the fake alive for the checks.
    auto db = last.lock();
    ASSERT_TRUE(db);
    // Inside a string literal only the quote is doubled. The "]" stays single here, unlike in the
    // bracketed name [odd]]name's] of the generated script.
    EXPECT_TRUE(db->Statements.contains(QStringLiteral("{call sp_pkeys('odd]name''s', 'dbo', 'shop')}")));
    EXPECT_TRUE(db->Statements.contains(QStringLiteral("{call sp_fkeys('odd]name''s','dbo','shop')}")));
}

// The native texts of older clients cut names to 30 characters; no text
// of any kind and version does.
TEST(MssqlQueries, EveryTextReadsNamesWhole)
{
    // A catalog added to TMssqlCatalog has to be added here by hand, or its texts go unchecked.
    const TMssqlCatalog all[] = {TMssqlCatalog::Objects, TMssqlCatalog::Columns,  TMssqlCatalog::Types,
                                 TMssqlCatalog::Indexes, TMssqlCatalog::Constraints, TMssqlCatalog::Comments,
                                 TMssqlCatalog::Users,   TMssqlCatalog::Members,  TMssqlCatalog::Protects,
                                 TMssqlCatalog::Properties};
    // Goes through every pairing of three kinds and three versions, and matches without regard to
    // case. An empty text passes this check too, so the texts that must be empty are tested
    // separately after the inner loop.
    for (TMssqlKind kind : {TMssqlKind::Native, TMssqlKind::Odbc, TMssqlKind::Ado}) {
        Tdma module(kind);
        for (quint8 version : {0, 1, 2}) {
            module.Version = version;
            for (TMssqlCatalog what : all)
                EXPECT_FALSE(module.QueryText(what).contains(QStringLiteral("varchar(30)"), Qt::CaseInsensitive))
                    << int(kind) << " " << int(version) << " " << int(what);
        }
        // The users, memberships and rights of 6.5 are not read.
        module.Version = 0;
        EXPECT_TRUE(module.QueryText(TMssqlCatalog::Users).isEmpty());
        EXPECT_TRUE(module.QueryText(TMssqlCatalog::Protects).isEmpty());
    }
}

TEST(MssqlTypes, SixPointFiveByUserTypeThenStorageTypeAndSevenAndTwoThousandByXType)
{
    struct Case
    {
        // The order is user type, storage type, expected id. Storage type 39 alone gives 25, but
        // with user type 2 it gives 20; user type 7 gives 30 even though the storage type is 38.
        // Storage type 99 without a user type is unknown to the map and gives 0.
        qint32 userType, type, id;
    };
    // User type first (a nullable int has storage type 38), then both,
    // then the storage type alone.
    for (const Case &c : {Case{7, 38, 30}, Case{2, 39, 20}, Case{0, 39, 25}, Case{0, 63, 47}, Case{0, 36, 185},
                          Case{0, 99, 0}, Case{80, 45, 180}, Case{100, 35, 110}})
        EXPECT_EQ(TypeMap65(c.userType, c.type), c.id) << c.userType << "/" << c.type;
    // Here one number decides. 127 gives 47, the id that the column big has in the model of the
    // whole shop, and 42 yields 0, as an unknown storage type does in the 6.5 map.
    for (const auto &[xtype, id] : {std::pair{127, 47}, std::pair{231, 25}, std::pair{61, 160}, std::pair{36, 185},
                                    std::pair{42, 0}})
        EXPECT_EQ(XTypeMap(xtype), id) << xtype;
}

// bigint and sql_variant exist from SQL Server 2000 on: read as version 7
// they are Char(10).
TEST_F(Mssql, TypesOfTheVersionChosen)
{
    auto session = Session(1);
    session->Login();
    TModel *m = session->Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DATABASEID, 60);
    const TEntity *orders = EntityNamed(*m, QStringLiteral("orders"));
    const TAttribute *big = nullptr;
    // Leaves big null if the column is absent, which the assertion after the loop reports before
    // anything is dereferenced.
    for (const TAttribute *a : m->Attributes.EntityAttributes(orders->ID()))
        if (a->COLNAME == u"big")
            big = a;
    ASSERT_NE(big, nullptr);
    // Type and length are compared together. With version index 2 the same column dumps as type=47
    // len=0.
    EXPECT_EQ(std::tie(big->DATATYPEID, big->LENGTH), std::make_tuple(10, 10));
}

// Choosing an owner lists only its tables, marked, and unmarks the rest;
// its text objects alone are built.
TEST_F(Mssql, TheOwnerFilter)
{
    auto session = Session();
    session->Login();
    // Entry 0 stands for all owners and the real ones follow. The size is asserted first because
    // the next lines index into the list.
    ASSERT_EQ(session->Owners().size(), 3u);
    EXPECT_EQ(session->Owners()[0].Name, QStringLiteral("All users"));
    EXPECT_EQ(session->Owners()[2].Name, QStringLiteral("audit"));
    QStringList items;
    // Items read database.owner.table and are expected sorted by owner and then by table, not in
    // the order in which the full build lays out its entities. "order_line" precedes "orders"
    // because the underscore sorts before "s".
    for (int i = 0; i < session->TableCount(); ++i)
        items << session->TableItem(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("shop.audit.audit_log"), QStringLiteral("shop.dbo.customer"),
                                  QStringLiteral("shop.dbo.customer_accounts_receivable_history"),
                                  QStringLiteral("shop.dbo.odd]name's"), QStringLiteral("shop.dbo.order_line"),
                                  QStringLiteral("shop.dbo.orders")}));

    // The argument is an index into Owners(), so 2 is audit, which owns a single table.
    session->ChooseOwner(2);
    ASSERT_EQ(session->TableCount(), 1);
    EXPECT_TRUE(session->IsSelected(0));
    TModel *m = session->Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Entities.Count(), 1);
    QStringList objects;
    // Triggers holds views as well as triggers: v_audit is a view, and it is what remains of the
    // shop's text objects once the owner is audit.
    for (const TTrigger *t : m->Triggers)
        objects << t->Name();
    EXPECT_EQ(objects, QStringList{QStringLiteral("v_audit")});

    // Going back to entry 0 after a build must bring all six tables back, so the filter may not
    // discard what login read.
    session->ChooseOwner(0);
    EXPECT_EQ(session->TableCount(), 6);
}

// A login that fails after the connection opened leaves no connection: the
// next login opens its own and reads its own database.
TEST_F(Mssql, AFailedLoginDisconnects)
{
    auto session = Session();
    // Set after Session() but before Login(), when the callback reads it. Login reads sysindexes
    // over a connection that is already open, so the error comes with something to release.
    prepare = [](TFakeMssql &db) { db.FailOn = QStringLiteral("sysindexes"); };
    session->Source = QStringLiteral("first");
    EXPECT_THROW(session->Login(), EConnectionError);
    EXPECT_EQ(session->State(), TWizardState::LoggedOut);
    // A weak pointer that was never set counts as expired too. The log line about sysindexes and
    // the first entry in logins show that there really was a connection to drop.
    EXPECT_TRUE(last.expired());
    // Tables read before the error must not remain listed.
    EXPECT_EQ(session->TableCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Invalid object name (sysindexes)")));

    // Empties the function, so the callback skips it and the second fake answers without failing.
    prepare = nullptr;
    session->Source = QStringLiteral("second");
    session->Login();
    // Two entries prove that the second login called the callback again, with the new source,
    // instead of reusing the first connection.
    EXPECT_EQ(logins, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(session->State(), TWizardState::LoggedIn);
    session->Logout();
    EXPECT_TRUE(last.expired());
    // Takes the last two log lines: the announcement of the disconnect has to come before its
    // confirmation.
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{QStringLiteral("Odpojuji se od databáze"), QStringLiteral("Odpojeno od databáze")}));
}

// A build that fails frees its model and keeps the wizard logged in.
TEST_F(Mssql, AFailedBuildLeavesNoModel)
{
    auto session = Session();
    session->Login();
    // Set only after Login() has succeeded, so that it is Run() that fails, while it reads foreign
    // keys. The temporary pointer from lock() ends with the statement and doesn't prolong the life
    // of the connection.
    last.lock()->FailOn = QStringLiteral("sp_fkeys");
    EXPECT_THROW(session->Run(), EConnectionError);
    // No half-built model may be left among those the fixture keeps.
    EXPECT_TRUE(kept.Models.empty());
    EXPECT_EQ(session->State(), TWizardState::LoggedIn);
    EXPECT_NE(log.back(), QStringLiteral("Zpracování ukončeno"));
    // The same session tries again over the same connection, without a new login.
    last.lock()->FailOn.clear();
    EXPECT_NE(session->Run(), nullptr);
    // Exactly one model: the failed attempt added none.
    EXPECT_EQ(kept.Models.size(), 1u);
}

// Without a client of its kind a login says which is missing.
TEST_F(Mssql, KindsWithoutAClientSaySo)
{
    for (TMssqlKind kind : {TMssqlKind::Native, TMssqlKind::Ado}) {
        TRevMSSQLSession session(kind);
        // Caught by hand instead of with EXPECT_THROW because the message is compared as well;
        // ADD_FAILURE covers a login that doesn't throw at all.
        try {
            session.Login();
            ADD_FAILURE() << "logged in";
        } catch (const EConnectionError &e) {
            EXPECT_EQ(e.message(), TRevMSSQLSession::MissingClientMessage(kind));
        }
        EXPECT_EQ(session.State(), TWizardState::LoggedOut);
    }
    // Without an explicit choice the version index depends on the kind: 1 for ADO and 0 for the
    // native client. Constructing the session is enough, no login is needed.
    EXPECT_EQ(TRevMSSQLSession(TMssqlKind::Ado).VersionIndex, 1);
    EXPECT_EQ(TRevMSSQLSession(TMssqlKind::Native).VersionIndex, 0);
}

// SQL Server 6.5 through the native client: no owner ids (one owner entry),
// types by the 6.5 map, and a user type of a storage the map does not
// know kept as a dictionary type of Char(10).
TEST_F(WizardTest, MssqlSixPointFiveThroughTheNativeClient)
{
    // Both variables are captured by reference, so the callback sees the module assigned further
    // down. Unlike the fixture, this test holds the fake strongly.
    std::shared_ptr<TFakeMssql> db;
    Tdma *module = nullptr;
    TRevMSSQLSession session(TMssqlKind::Native, [&db, &module](const TMssqlLogin &) {
        db = std::make_shared<TFakeMssql>(*module);
        // The two tables have different owner names but the rows carry no owner id, which is why a
        // single entry is expected in Owners().
        db->Catalog[TMssqlCatalog::Objects] = Rows(
            {QStringLiteral("table_owner"), QStringLiteral("table_qualifier"), QStringLiteral("table_name"), QStringLiteral("id"),
             QStringLiteral("type"), QStringLiteral("category")},
            {{T("dbo"), T("old"), T("person"), N(1), T("U "), N(0)}, {T("guest"), T("old"), T("note"), N(2), T("U "), N(0)}});
        // Each row finds its table through id: 1 is person and 2 is note. Status 0x08 goes with a
        // nullable column, so age is expected without notnull. Columns odd and other lie in
        // different tables but share user type 102 over storage type 99.
        db->Catalog[TMssqlCatalog::Columns] = Rows(
            {QStringLiteral("name2"), QStringLiteral("scale2"), QStringLiteral("id"), QStringLiteral("colid"),
             QStringLiteral("status"), QStringLiteral("type"), QStringLiteral("length"), QStringLiteral("prec"),
             QStringLiteral("usertype"), QStringLiteral("cdefault"), QStringLiteral("domain")},
            {{T("id"), N(0), N(1), N(1), N(0), N(56), N(4), N(10), N(7), N(0), N(0)},
             {T("age"), N(0), N(1), N(2), N(0x08), N(38), N(4), N(10), N(7), N(0), N(0)},
             {T("name"), N(0), N(1), N(3), N(0x08), N(39), N(30), N(30), N(2), N(0), N(0)},
             {T("odd"), N(0), N(1), N(4), N(0x08), N(99), N(12), N(12), N(102), N(0), N(0)},
             {T("other"), N(0), N(2), N(1), N(0x08), N(99), N(12), N(12), N(102), N(0), N(0)}});
        // User type 102 is the one that has to become a dictionary type; int is listed as well but
        // must not, as the count at the end confirms.
        db->Catalog[TMssqlCatalog::Types] = Rows(
            {QStringLiteral("name2"), QStringLiteral("type_owner"), QStringLiteral("usertype"), QStringLiteral("type"),
             QStringLiteral("length"), QStringLiteral("allownulls")},
            {{T("int"), T("dbo"), N(7), N(56), N(4), TVariant(false)}, {T("odd_t"), T("dbo"), N(102), N(99), N(12), TVariant(true)}});
        // This answer and the next two have their columns but no rows, so the build must cope with
        // a database that has no indexes, constraints or comments.
        db->Catalog[TMssqlCatalog::Indexes] = Rows(
            {QStringLiteral("name2"), QStringLiteral("status2"), QStringLiteral("id"), QStringLiteral("indid")}, {});
        db->Catalog[TMssqlCatalog::Constraints] = Rows(
            {QStringLiteral("constid"), QStringLiteral("id"), QStringLiteral("colid"), QStringLiteral("status")}, {});
        db->Catalog[TMssqlCatalog::Comments] = Rows(
            {QStringLiteral("text"), QStringLiteral("id"), QStringLiteral("number"), QStringLiteral("colid"),
             QStringLiteral("texttype")},
            {});
        return db;
    });
    // Has to precede Login(), where the callback dereferences the pointer.
    module = &session.DataModule();
    session.Login();
    ASSERT_EQ(session.Owners().size(), 1u);
    EXPECT_EQ(session.Owners()[0].Name, QStringLiteral("All users"));
    // With no owner id in the rows, the record's Uid is expected to be 0.
    EXPECT_EQ(session.Reader().TableRecords[0].Uid, 0);
    TModel *m = session.Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DATABASEID, 170);
    const QStringList dump = DumpModel(*m);
    // User type 7 over storage type 38 maps to 30. On failure the whole dump is printed, because
    // contains() alone wouldn't show what the line looked like instead.
    EXPECT_TRUE(dump.contains(QStringLiteral("  age (age) type=30 dict=- len=0 dec=0"))) << dump.join(u'\n').toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("  name (name) type=20 dict=- len=30 dec=0")));
    // One dictionary type for the two columns of the unknown user type.
    EXPECT_TRUE(dump.contains(QStringLiteral("dict odd_t type=10 len=12 dec=0")));
    // A column with a dictionary type dumps type=0 and names the type in dict, as credit does with
    // money_t. The column's length is 10, while the dictionary type keeps the 12 from the catalog.
    EXPECT_TRUE(dump.contains(QStringLiteral("  odd (odd) type=0 dict=odd_t len=10 dec=0")));
    EXPECT_TRUE(dump.contains(QStringLiteral("  other (other) type=0 dict=odd_t len=10 dec=0")));
    EXPECT_EQ(m->DictTypes.Count(), 1);
}
