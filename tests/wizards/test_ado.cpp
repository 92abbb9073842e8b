// The generic OLE DB wizard over schema rowsets written for the tests: the
// model of the marked tables, the keys and relations it can and cannot
// make, its plain SQL on SQLite, and the login's handling of rowsets the
// provider lacks or cannot read.

#include "wizard_fixture.h"

#include "generate.h"
#include "model_dump.h"
#include "mssql_catalog.h"

#include "wizards/RevAdoSession.h"

namespace {

// Rowsets by schema name; a schema in Unsupported is not offered, one in
// Broken fails while it is read.
class TRowsets : public IAdoSchemaSource
{
public:
    // A schema that is missing here reads as an empty rowset, not as an error.
    std::map<QString, TQueryRows> Schemas;
    QStringList Unsupported, Broken;

    // There are three outcomes besides rows: not offered, failed and empty. Unsupported is checked
    // first, so a schema named in both lists counts as not offered.
    TQueryRows OpenSchema(const QString &schema) override
    {
        // The exception type matters: the login goes on after this one, with the rowset left
        // empty, but gives up after an EConnectionError.
        if (Unsupported.contains(schema))
            throw ERowsetNotSupported(QStringLiteral("Rowset %1 není podporován").arg(schema));
        if (Broken.contains(schema))
            throw EConnectionError(QStringLiteral("Čtení %1 selhalo").arg(schema));
        const auto it = Schemas.find(schema);
        return it == Schemas.end() ? TQueryRows{} : it->second;
    }
};

// Builds the rowsets of four tables that refer to each other by name, so a name changed in one
// schema must be changed in the others. Values follow the order of the column names listed with
// each schema. The data mixes keys that can become relations with keys that cannot.
TRowsets Shop()
{
    TRowsets r;
    auto table = [](const char *name, const char *description = "") {
        return std::vector<TVariant>{T("db"), T("app"), T(name), T("TABLE"), T(description)};
    };
    r.Schemas[QStringLiteral("Tables")] = Rows(
        {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
         QStringLiteral("TABLE_TYPE"), QStringLiteral("DESCRIPTION")},
        {table("customer", "Who buys"), table("orders"), table("line"), table("note")});
    // Columns come in any order: the build sorts them by position.
    auto column = [](const char *table, const char *name, int position, int type, bool nullable, int length = 0,
                     int precision = 0, int scale = 0, const char *fallback = nullptr) {
        // A null fallback gives COLUMN_HASDEFAULT false and an empty default text. The total
        // column passes "0", so it has a default even though the text reads as zero. The length
        // fills both the character and the octet column.
        return std::vector<TVariant>{T("db"), T("app"), T(table), T(name), N(position), TVariant(fallback != nullptr),
                                     T(fallback ? fallback : ""), N(0), TVariant(nullable), N(type), N(length), N(length),
                                     N(precision), N(scale), N(0)};
    };
    // The name column of customer is given before id on purpose, while its position is 2; the
    // expected dump has id first. For total, precision 12 and scale 2 become len=12 and dec=2. The
    // odd column has type 153, which the expected dump replaces by type 8 with length 10.
    r.Schemas[QStringLiteral("Columns")] = Rows(
        {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
         QStringLiteral("COLUMN_NAME"), QStringLiteral("ORDINAL_POSITION"), QStringLiteral("COLUMN_HASDEFAULT"),
         QStringLiteral("COLUMN_DEFAULT"), QStringLiteral("COLUMN_FLAGS"), QStringLiteral("IS_NULLABLE"),
         QStringLiteral("DATA_TYPE"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH"), QStringLiteral("CHARACTER_OCTET_LENGTH"),
         QStringLiteral("NUMERIC_PRECISION"), QStringLiteral("NUMERIC_SCALE"), QStringLiteral("DATETIME_PRECISION")},
        {column("customer", "name", 2, 129, false, 60), column("customer", "id", 1, 3, false),
         column("customer", "email", 3, 130, true, 80), column("customer", "region", 4, 3, true),
         column("customer", "zone", 5, 3, true),
         column("orders", "customer_id", 1, 3, false), column("orders", "no", 2, 3, false),
         column("orders", "total", 3, 131, true, 0, 12, 2, "0"), column("orders", "placed", 4, 135, true),
         column("orders", "odd", 5, 153, true),
         column("line", "customer_id", 1, 3, false), column("line", "order_no", 2, 3, false),
         column("line", "region", 3, 3, true), column("line", "zone", 4, 3, true),
         column("note", "id", 1, 3, false), column("note", "text", 2, 8, true)});
    auto key = [](const char *table, const char *column, int ordinal, const char *name) {
        return std::vector<TVariant>{T("db"), T("app"), T(table), T(column), N(ordinal), T(name)};
    };
    // The key of orders has two columns, ordered by ORDINAL. The line table has no row here, so
    // its model keeps the default constraint name pk_%tablename%.
    r.Schemas[QStringLiteral("PrimaryKeys")] = Rows(
        {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
         QStringLiteral("COLUMN_NAME"), QStringLiteral("ORDINAL"), QStringLiteral("PK_NAME")},
        {key("customer", "id", 1, "pk_customer"), key("orders", "customer_id", 1, "pk_orders"),
         key("orders", "no", 2, "pk_orders"), key("note", "id", 1, "pk_note")});
    // The rules are texts that the build turns into numbers. In the expected dump "SET NULL"
    // becomes 1, "NO ACTION" 2 and "CASCADE" 3.
    auto fk = [](const char *parent, const char *pc, const char *child, const char *cc, int ordinal, const char *name,
                 const char *update = "NO ACTION", const char *del = "CASCADE") {
        return std::vector<TVariant>{T("db"), T("app"), T(parent), T(pc), T("db"), T("app"), T(child), T(cc), N(ordinal),
                                     T(update), T(del), T("pk"), T(name)};
    };
    // Rows with the same FK_NAME form one key, so the two rows of fk_line_orders make one
    // relation. A key is taken only when it covers a whole key of the parent, which leaves two
    // relations out of the four foreign keys.
    r.Schemas[QStringLiteral("ForeignKeys")] = Rows(
        {QStringLiteral("PK_TABLE_CATALOG"), QStringLiteral("PK_TABLE_SCHEMA"), QStringLiteral("PK_TABLE_NAME"),
         QStringLiteral("PK_COLUMN_NAME"), QStringLiteral("FK_TABLE_CATALOG"), QStringLiteral("FK_TABLE_SCHEMA"),
         QStringLiteral("FK_TABLE_NAME"), QStringLiteral("FK_COLUMN_NAME"), QStringLiteral("ORDINAL"),
         QStringLiteral("UPDATE_RULE"), QStringLiteral("DELETE_RULE"), QStringLiteral("PK_NAME"), QStringLiteral("FK_NAME")},
        {fk("customer", "id", "orders", "customer_id", 1, "fk_orders_customer"),
         fk("orders", "customer_id", "line", "customer_id", 1, "fk_line_orders", "SET NULL"),
         fk("orders", "no", "line", "order_no", 2, "fk_line_orders", "SET NULL"),
         // Only half of the composite key, and a key of columns that are no key.
         fk("orders", "customer_id", "note", "id", 1, "fk_note_half"),
         fk("customer", "region", "line", "region", 1, "fk_line_region")});
    // This rowset does not say which columns a constraint covers. They come from the index of the
    // same name, so a constraint without one, such as uq_no_index, has no columns and is left out
    // with a message.
    auto constraint = [](const char *name, const char *table, const char *type) {
        return std::vector<TVariant>{T("db"), T("app"), T(name), T("db"), T("app"), T(table), T(type), T("")};
    };
    r.Schemas[QStringLiteral("TableConstraints")] = Rows(
        {QStringLiteral("CONSTRAINT_CATALOG"), QStringLiteral("CONSTRAINT_SCHEMA"), QStringLiteral("CONSTRAINT_NAME"),
         QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
         QStringLiteral("CONSTRAINT_TYPE"), QStringLiteral("DESCRIPTION")},
        {constraint("pk_customer", "customer", "PRIMARY KEY"), constraint("uq_customer_email", "customer", "UNIQUE"),
         constraint("uq_customer_place", "customer", "UNIQUE"), constraint("uq_no_index", "customer", "UNIQUE"),
         constraint("pk_orders", "orders", "PRIMARY KEY")});
    auto index = [](const char *table, const char *name, bool primary, bool unique, int position, const char *column) {
        return std::vector<TVariant>{T("db"), T("app"), T(table), T("db"), T("app"), T(name), TVariant(primary),
                                     TVariant(unique), TVariant(false), N(position), T(column)};
    };
    // The number of columns decides the form of a unique constraint: uq_customer_email has one and
    // becomes a mark on the attribute, uq_customer_place has two and becomes an alternate key.
    // Indexes that carry a primary key or a unique constraint are not dumped again as indexes, so
    // only ix_orders_placed appears as one.
    r.Schemas[QStringLiteral("Indexes")] = Rows(
        {QStringLiteral("TABLE_CATALOG"), QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
         QStringLiteral("INDEX_CATALOG"), QStringLiteral("INDEX_SCHEMA"), QStringLiteral("INDEX_NAME"),
         QStringLiteral("PRIMARY_KEY"), QStringLiteral("UNIQUE"), QStringLiteral("CLUSTERED"),
         QStringLiteral("ORDINAL_POSITION"), QStringLiteral("COLUMN_NAME")},
        {index("customer", "pk_customer", true, true, 1, "id"), index("customer", "uq_customer_email", false, true, 1, "email"),
         index("customer", "uq_customer_place", false, true, 1, "region"),
         index("customer", "uq_customer_place", false, true, 2, "zone"),
         index("orders", "ix_orders_placed", false, false, 1, "placed"),
         index("orders", "ix_orders_placed", false, false, 2, "total"), index("orders", "pk_orders", true, true, 1, "customer_id")});
    return r;
}

// Joins a session to rowsets that a test may change. The factory copies them when it is called, so
// changes have to be made before Login. The log collects the session's messages, which the tests
// compare as whole lines.
class Ado : public WizardTest
{
public:
    // The factory reads rowsets, which is declared after the session, so it may run only once the
    // fixture is fully built.
    TRevAdoSession session{[this](const QString &, const QString &, const QString &) -> std::unique_ptr<IAdoSchemaSource> {
        return std::make_unique<TRowsets>(rowsets);
    }};
    TRowsets rowsets = Shop();
    QStringList log;

    void SetUp() override
    {
        WizardTest::SetUp();
        // Hooked up before any login, so the log also holds the first messages of the connection.
        session.OnLog = [this](const QString &line) { log << line; };
    }
};

} // namespace

// Compares the whole dump, so any change to a field, a name or the order of objects fails here. It
// covers the build twice on one login, first without the note table and then with it.
TEST_F(Ado, TheMarkedTablesWithTheirKeysRelationsAndIndexes)
{
    ASSERT_TRUE(session.Login());
    EXPECT_EQ(session.State(), TWizardState::LoggedIn);
    EXPECT_EQ(session.Reader().TableItems().front(), QStringLiteral("db.app.customer"));
    // Tables keeps the order of the rowset, so index 3 is the fourth table. Leaving it out also
    // removes the child table of fk_note_half, whose message is checked in the second run.
    session.Reader().Tables[3].Selected = false;  // note
    TModel *m = session.Run();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->DATABASEID, 180);
    // A linked column takes the name of the parent's attribute and keeps its own as column and
    // role: order_no of line becomes "no (order_no)" with role=order_no. In line, customer_id
    // equals the parent's column name, so it needs no role. Positions step by 60 and 20 from one
    // table to the next.
    const QStringList expected{
        QStringLiteral("entity customer at 60,0 pk=pk_customer [Who buys]"),
        QStringLiteral("  id (id) type=3 dict=- len=0 dec=0 notnull pk"),
        QStringLiteral("  name (name) type=129 dict=- len=60 dec=0 notnull"),
        QStringLiteral("  email (email) type=130 dict=- len=80 dec=0 unique=uq_customer_email"),
        QStringLiteral("  region (region) type=3 dict=- len=0 dec=0"),
        QStringLiteral("  zone (zone) type=3 dict=- len=0 dec=0"),
        QStringLiteral("  key uq_customer_place (region,zone)"),
        QStringLiteral("entity orders at 120,20 pk=pk_orders dependent"),
        QStringLiteral("  id (customer_id) type=3 dict=- len=0 dec=0 notnull pk role=customer_id fk=fk_orders_customer.id"),
        QStringLiteral("  no (no) type=3 dict=- len=0 dec=0 notnull pk"),
        QStringLiteral("  total (total) type=131 dict=- len=12 dec=2 default=0"),
        QStringLiteral("  placed (placed) type=135 dict=- len=0 dec=0"),
        // A type code definition 180 does not know.
        QStringLiteral("  odd (odd) type=8 dict=- len=10 dec=0"),
        QStringLiteral("  index ix_orders_placed (placed,total)"),
        QStringLiteral("entity line at 180,40 pk=pk_%tablename%"),
        // Its column of the parent's column name keeps its name.
        QStringLiteral("  customer_id (customer_id) type=3 dict=- len=0 dec=0 notnull fk=fk_line_orders.id"),
        QStringLiteral("  no (order_no) type=3 dict=- len=0 dec=0 notnull role=order_no fk=fk_line_orders.no"),
        QStringLiteral("  region (region) type=3 dict=- len=0 dec=0"),
        QStringLiteral("  zone (zone) type=3 dict=- len=0 dec=0"),
        QStringLiteral("relation fk_orders_customer customer -> orders type=0 key=0 update=2 delete=3"),
        QStringLiteral("relation fk_line_orders orders -> line type=1 key=0 update=1 delete=3"),
    };
    EXPECT_EQ(DumpModel(*m), expected);
    // What the build could not take is said, not dropped.
    EXPECT_TRUE(log.contains(QStringLiteral("Unikátní omezení uq_no_index tabulky customer nemá sloupce, vynechávám ho")));
    // The list is searched for the complete line, so the names and the wording must both match.
    EXPECT_TRUE(log.contains(QStringLiteral("Cizí klíč fk_line_region tabulky line na tabulku customer nelze převést na relaci")));

    // A second run of the same login, every table marked: the half key to
    // the composite one makes no relation either.
    session.Reader().Tables[3].Selected = true;
    // Cleared so that the message looked for below can only come from the second run.
    log.clear();
    TModel *all = session.Run();
    ASSERT_NE(all, nullptr);
    // Four entities, not seven, show that the second run does not add to the three of the first.
    EXPECT_EQ(all->Entities.Count(), 4);
    EXPECT_EQ(all->Relations.Count(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Cizí klíč fk_note_half tabulky note na tabulku orders nelze převést na relaci")));
}

// Plain SQL of definition 180 runs on SQLite as it stands.
TEST_F(Ado, TheScriptRunsOnSqlite)
{
    ASSERT_TRUE(session.Login());
    // No table is unmarked here, so the script covers all four, including the key that makes no
    // relation.
    TModel *m = session.Run();
    ASSERT_NE(m, nullptr);
    TScratchDatabase db(TServerKind::SQLite);
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const QString script = GenerateScript(*m, TGenerateOptions{false});
    const TSqlResult made = db.Run(script);
    // On failure the server's message is printed together with the script, as the message alone
    // does not show which statement was wrong.
    ASSERT_TRUE(made.Ok) << made.Error.toStdString() << "\n" << script.toStdString();
    // Sorted by name, so the comparison does not depend on the order in which the script creates
    // the tables.
    const TSqlResult tables = db.Run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name;"));
    EXPECT_EQ(tables.Rows, (QStringList{QStringLiteral("customer"), QStringLiteral("line"), QStringLiteral("note"),
                                        QStringLiteral("orders")}));
}

// Separates a rowset that is not offered, which costs only its own data, from one that fails to
// read, which ends the login.
TEST_F(Ado, RowsetsTheProviderLacksOrCannotRead)
{
    // Set before Login, because the source works on a copy made when the factory is called.
    rowsets.Unsupported = {QStringLiteral("Indexes")};
    ASSERT_TRUE(session.Login());
    EXPECT_TRUE(log.contains(QStringLiteral("Rowset Indexes není podporován")));
    EXPECT_TRUE(session.Reader().Indexes.empty());
    // The other rowsets are still read when one of them is not offered.
    EXPECT_FALSE(session.Reader().ForeignKeys.empty());

    // Indexes stays in Unsupported, but the expected log has no line about it: the failure on
    // ForeignKeys comes before it is reached.
    rowsets.Broken = {QStringLiteral("ForeignKeys")};
    log.clear();
    EXPECT_FALSE(session.Login());
    EXPECT_EQ(session.State(), TWizardState::LoggedOut);
    // Tables had already been read when the login failed, so an empty list shows that a failed
    // login leaves no partial data behind.
    EXPECT_TRUE(session.Reader().Tables.empty());
    // The full list fixes the order of reading and shows that the connection is closed after the
    // failure.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Připojuji se k databázi"), QStringLiteral("Připojeno se k databázi"),
                                QStringLiteral("Načítám AdoTables"), QStringLiteral("Načítám AdoColumns"),
                                QStringLiteral("Načítám AdoPrimaryKeys"), QStringLiteral("Načítám AdoForeignKeys"),
                                QStringLiteral("Čtení ForeignKeys selhalo"), QStringLiteral("Odpojuji se od databáze"),
                                QStringLiteral("Odpojeno od databáze")}));
}

// Uses the plain fixture, because here the session is made without a factory and so has no source
// of rowsets. The login has to fail with a message and leave the session logged out.
TEST_F(WizardTest, AdoWithoutAProviderSaysSo)
{
    TRevAdoSession session;
    QStringList log;
    session.OnLog = [&log](const QString &line) { log << line; };
    EXPECT_FALSE(session.Login());
    // The text is taken from the session class, so a change of wording there does not break the
    // test.
    EXPECT_TRUE(log.contains(TRevAdoSession::MissingClientMessage()));
    EXPECT_EQ(session.State(), TWizardState::LoggedOut);
}
