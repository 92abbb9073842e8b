// Referential integrity carried out by triggers, on the real servers: the
// shipped example of each definition has relations whose actions are by
// trigger; after its script ran, rows written through plain DML show that
// the triggers refuse a child without its parent, cascade, set null or set
// default, and refuse to orphan children, as each relation asks.
//
// The steps run in order on one database: each builds on the rows the
// earlier ones left.
#include "qt_gtest_print.h"

#include "catalog.h"
#include "e2e_helpers.h"
#include "example_env.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/model.h"
#include "model/errors.h"
#include "model/struct_relation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class TWhere { All, SelfTrigger, MariaDBOnly };

struct TRiStep
{
    const char *What;
    TWhere Where;
    const char *Setup;      // statements that must succeed first, or empty
    const char *Action;     // the statement under test
    const char *RefusedBy;  // the action fails with these words in the message; nullptr: it succeeds
    const char *Check;      // a query after the action
    const char *Expected;   // its rows, "|" between fields, "\n" between rows
};

// Identifiers are written between double quotes; MariaDB gets backticks.
// "zákazník" (customer) -> "order" by every action by trigger; "order_item"
// -> "delivery" with the cascades and the check of new rows by trigger;
// the "category" tree with set null by trigger, or on MariaDB (whose
// triggers cannot change their own table) "category" -> "product" with set
// default by trigger.
const TRiStep Steps[] = {
    {"an order of a missing customer is refused", TWhere::All, "",
     R"(INSERT INTO "order" ("order_id", "date", "zákazník_id") VALUES (901, '2024-01-01', 999);)",
     "fk_order_customer", R"(SELECT COUNT(*) FROM "order";)", "0"},
    {"an order of an existing customer is accepted", TWhere::All,
     R"(INSERT INTO "zákazník" ("zákazník_id", "příjmení") VALUES (1, 'Nováková');)",
     R"(INSERT INTO "order" ("order_id", "date", "zákazník_id") VALUES (1, '2024-01-01', 1);)", nullptr,
     R"(SELECT "order_id", "zákazník_id" FROM "order";)", "1|1"},
    {"deleting a customer who has orders is refused", TWhere::All, "",
     R"(DELETE FROM "zákazník" WHERE "zákazník_id" = 1;)", "fk_order_customer",
     R"(SELECT COUNT(*) FROM "zákazník";)", "1"},
    {"a customer's new number goes to the orders", TWhere::All, "",
     R"(UPDATE "zákazník" SET "zákazník_id" = 2 WHERE "zákazník_id" = 1;)", nullptr,
     R"(SELECT "order_id", "zákazník_id" FROM "order";)", "1|2"},
    {"moving an order to a missing customer is refused", TWhere::All, "",
     R"(UPDATE "order" SET "zákazník_id" = 999 WHERE "order_id" = 1;)", "fk_order_customer",
     R"(SELECT "order_id", "zákazník_id" FROM "order";)", "1|2"},
    {"a delivery of a missing order line is refused", TWhere::All,
     R"(INSERT INTO "product" ("supplier_code", "code", "name", "price", "category_id") VALUES ('S', 'A1', 'Anvil', 9, NULL);
INSERT INTO "order_item" ("order_id", "line_no", "quantity", "supplier_code", "code") VALUES (1, 1, 2, 'S', 'A1');)",
     R"(INSERT INTO "delivery" ("order_id", "line_no", "delivery_no") VALUES (1, 9, 1);)", "fk_delivery_item",
     R"(SELECT COUNT(*) FROM "delivery";)", "0"},
    {"deleting an order line deletes its deliveries", TWhere::All,
     R"(INSERT INTO "order_item" ("order_id", "line_no", "quantity", "supplier_code", "code") VALUES (1, 2, 1, 'S', 'A1');
INSERT INTO "delivery" ("order_id", "line_no", "delivery_no") VALUES (1, 1, 1);
INSERT INTO "delivery" ("order_id", "line_no", "delivery_no") VALUES (1, 1, 2);
INSERT INTO "delivery" ("order_id", "line_no", "delivery_no") VALUES (1, 2, 1);)",
     R"(DELETE FROM "order_item" WHERE "order_id" = 1 AND "line_no" = 1;)", nullptr,
     R"(SELECT "line_no", "delivery_no" FROM "delivery";)", "2|1"},
    {"an order line's new number goes to its deliveries", TWhere::All, "",
     R"(UPDATE "order_item" SET "line_no" = 5 WHERE "order_id" = 1 AND "line_no" = 2;)", nullptr,
     R"(SELECT "line_no", "delivery_no" FROM "delivery";)", "5|1"},

    {"a category under a missing parent is refused", TWhere::SelfTrigger, "",
     R"(INSERT INTO "category" ("category_id", "name", "parent_id") VALUES (9, 'Lost', 999);)", "fk_category_parent",
     R"(SELECT COUNT(*) FROM "category";)", "0"},
    {"a category without a parent is accepted", TWhere::SelfTrigger, "",
     R"(INSERT INTO "category" ("category_id", "name", "parent_id") VALUES (1, 'Root', NULL);)", nullptr,
     R"(SELECT COUNT(*) FROM "category";)", "1"},
    {"deleting a category leaves its children without a parent", TWhere::SelfTrigger,
     R"(INSERT INTO "category" ("category_id", "name", "parent_id") VALUES (2, 'Toys', 1);
INSERT INTO "category" ("category_id", "name", "parent_id") VALUES (3, 'Balls', 2);)",
     R"(DELETE FROM "category" WHERE "category_id" = 2;)", nullptr,
     R"(SELECT "category_id", COALESCE("parent_id", -1) FROM "category" ORDER BY "category_id";)", "1|-1\n3|-1"},

    {"a product in a missing category is refused", TWhere::MariaDBOnly,
     R"(INSERT INTO "category" ("category_id", "name") VALUES (1, 'Other');
INSERT INTO "category" ("category_id", "name") VALUES (3, 'Balls');)",
     R"(INSERT INTO "product" ("supplier_code", "code", "name", "price", "category_id") VALUES ('S', 'P9', 'Lost', 1, 999);)",
     "fk_product_category", R"(SELECT COUNT(*) FROM "product" WHERE "code" = 'P9';)", "0"},
    {"a product without a category is accepted", TWhere::MariaDBOnly, "",
     R"(INSERT INTO "product" ("supplier_code", "code", "name", "price", "category_id") VALUES ('S', 'P0', 'Box', 1, NULL);)",
     nullptr, R"(SELECT "code", COALESCE("category_id", -1) FROM "product" WHERE "code" = 'P0';)", "P0|-1"},
    {"deleting a category gives its products the default one", TWhere::MariaDBOnly,
     R"(INSERT INTO "product" ("supplier_code", "code", "name", "price", "category_id") VALUES ('S', 'P1', 'Ball', 1, 3);)",
     R"(DELETE FROM "category" WHERE "category_id" = 3;)", nullptr,
     R"(SELECT "code", COALESCE("category_id", -1) FROM "product" ORDER BY "code";)", "A1|-1\nP0|-1\nP1|1"},
};

bool Applies(TWhere where, TExampleServer server)
{
    switch (where) {
    case TWhere::All: return true;
    case TWhere::SelfTrigger: return server != TExampleServer::MariaDB;
    case TWhere::MariaDBOnly: return server == TExampleServer::MariaDB;
    }
    return false;
}

// The setup, the action (refused with the expected words in the server's
// message, or accepted), the check.
template <class Sql>
void RunStep(const TScratchDatabase &db, const TRiStep &step, const Sql &sql)
{
    SCOPED_TRACE(step.What);
    // The setup and the action in one client run.  The setup is committed
    // on its own: a refused action stops the run, and isql-fb leaves what
    // it has not committed.
    TSqlResult action;
    if (*step.Setup) {
        const QString commit = db.Kind() == TServerKind::Firebird ? QStringLiteral("\nCOMMIT;") : QString();
        const std::vector<TSqlResult> run = db.RunQueries({sql(step.Setup) + commit, sql(step.Action)});
        ASSERT_TRUE(run[0].Ok) << run[0].Error.toStdString();
        action = run[1];
    } else {
        action = db.Run(sql(step.Action));
    }
    if (step.RefusedBy) {
        EXPECT_FALSE(action.Ok) << "the server accepted it";
        EXPECT_TRUE(action.ErrorOutput.contains(QString::fromUtf8(step.RefusedBy)))
            << "refused for another reason: " << action.ErrorOutput.toStdString();
    } else {
        EXPECT_TRUE(action.Ok) << action.Error.toStdString();
    }
    const TSqlResult check = db.Run(sql(step.Check));
    ASSERT_TRUE(check.Ok) << check.Error.toStdString();
    EXPECT_EQ(check.Rows.join(u'\n'), QString::fromUtf8(step.Expected));
}

class RiTriggers : public ::testing::TestWithParam<TExampleServer>
{
};

TEST_P(RiTriggers, DmlOnTheServerFollowsEachRelation)
{
    const TExampleServer server = GetParam();
    auto model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    ASSERT_TRUE(model->LoadFromFile(QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + ExampleFileStem(server) +
                                    QStringLiteral(".dm2")));
    TScratchDatabase db(KindOf(server));
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    MakeAccountsUnique(*model, db);
    const QString script = GenerateOrFail(*model, {.Drops = false});
    ASSERT_FALSE(script.isEmpty());
    const TSqlResult made = db.Run(script);
    ASSERT_TRUE(made.Ok) << made.Error.toStdString() << "\n" << script.toStdString();

    auto sql = [server](const char *text) {
        QString s = QString::fromUtf8(text);
        if (server == TExampleServer::MariaDB)
            s.replace(u'"', u'`');
        return s;
    };
    for (const TRiStep &step : Steps)
        if (Applies(step.Where, server))
            RunStep(db, step, sql);
}

// The RI-trigger switch decides: on, the relation by trigger declares no
// key and gets its triggers, in the script and in the relation's preview;
// off, it declares its key, as every relation did before triggers.
TEST_P(RiTriggers, TheSwitchDecidesBetweenTriggersAndADeclaredKey)
{
    auto model = BuildErExample(GetParam(), &Env().Models, &Env().Settings);
    qint32 placed = 0;
    for (int i = 0; i < model->Relations.Count(); ++i)
        if (const auto *r = model->Relations.Item(i); r->FKCONSTRAINT == u"fk_order_customer")
            placed = r->ID();
    ASSERT_NE(placed, 0);
    const QRegularExpression declared(QStringLiteral("fk_order_customer\\W*\\s+FOREIGN KEY"));
    const QRegularExpression trigger(QStringLiteral("CREATE TRIGGER \\W?ri_%1_ci\\W? ").arg(placed));
    const struct
    {
        const char *What;
        TGenerateOptions Options;
        bool Triggers;
    } cases[] = {
        {"the script", {.Drops = false}, true},
        {"the script without RI triggers", {.Drops = false, .RiTriggers = false}, false},
        {"the preview of the relation", {.Template = QStringLiteral("PreviewRelation"), .Tables = {QStringLiteral("order")}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        const QString text = GenerateOrFail(*model, c.Options);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(text.contains(declared), !c.Triggers) << text.toStdString();
        EXPECT_EQ(text.contains(trigger), c.Triggers) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("ri_")), c.Triggers) << text.toStdString();
    }
}

// The same with names that hold quotes and "$$": the triggers, their
// messages, PostgreSQL's function bodies (a literal inside a literal) and
// the drops keep every name a name.  {P} {K}: the parent and its key;
// {C1} {RA}: the first child and its reference (update restrict, delete
// cascade); {C2} {RB}: the second (update set null, delete set default).
// Firebird's list output labels each value by its column: a name with a
// blank needs an alias.
const TRiStep QuotedSteps[] = {
    {"a child of a missing parent is refused", TWhere::All, "",
     R"(INSERT INTO {C1} ({ID}, {RA}) VALUES (1, 7);)", "no row of O'Neil", R"(SELECT COUNT(*) FROM {C1};)", "0"},
    {"changing a referred key is refused", TWhere::All,
     R"(INSERT INTO {P} ({K}) VALUES (0);
INSERT INTO {P} ({K}) VALUES (7);
INSERT INTO {C1} ({ID}, {RA}) VALUES (1, 7);
INSERT INTO {C2} ({ID}, {RB}) VALUES (1, 7);)",
     R"(UPDATE {P} SET {K} = 8 WHERE {K} = 7;)", "refer to the key of this row of O'Neil",
     R"(SELECT {K} FROM {P} ORDER BY {K};)", "0\n7"},
    {"deleting the parent deletes one child and gives the other the default", TWhere::All, "",
     R"(DELETE FROM {P} WHERE {K} = 7;)", nullptr,
     R"(SELECT (SELECT COUNT(*) FROM {C1}) AS n, {RB} AS r FROM {C2};)", "0|0"},
    {"a parent's new key leaves the second child without one", TWhere::All,
     R"(INSERT INTO {P} ({K}) VALUES (5);
UPDATE {C2} SET {RB} = 5 WHERE {ID} = 1;)",
     R"(UPDATE {P} SET {K} = 6 WHERE {K} = 5;)", nullptr, R"(SELECT COALESCE({RB}, -1) FROM {C2};)", "-1"},
};

TEST_P(RiTriggers, NamesWithQuotesStayNames)
{
    const TExampleServer server = GetParam();
    auto model = BuildQuotedNamesModel(server, &Env().Models, &Env().Settings);
    TScratchDatabase db(KindOf(server));
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    const QString script = GenerateOrFail(*model, {.Drops = true});
    ASSERT_FALSE(script.isEmpty());
    for (int run = 1; run <= 2; ++run) {
        const TSqlResult made = db.Run(script);
        ASSERT_TRUE(made.Ok) << "run " << run << ": " << made.Error.toStdString() << "\n" << script.toStdString();
    }
    ExpectCatalogMatches(*model, db);

    const QChar open = server == TExampleServer::MariaDB ? u'`' : u'"';
    auto quoted = [open](const char *name) {
        return open + QString::fromUtf8(name).replace(open, QString(2, open)) + open;
    };
    const std::pair<const char *, QString> names[] = {
        {"{P}", quoted("O'Neil \"$$\"")}, {"{K}", quoted("k\"1'")},     {"{C1}", quoted("child 'one'")},
        {"{C2}", quoted("child \"two\"")}, {"{RA}", quoted("ref \"a\"")}, {"{RB}", quoted("ref 'b'")},
        {"{ID}", quoted("id")},
    };
    auto sql = [&names](const char *text) {
        QString s = QString::fromUtf8(text);
        for (const auto &[token, name] : names)
            s.replace(QString::fromLatin1(token), name);
        return s;
    };
    for (const TRiStep &step : QuotedSteps)
        RunStep(db, step, sql);
}

INSTANTIATE_TEST_SUITE_P(Servers, RiTriggers,
                         ::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                           TExampleServer::SQLite),
                         [](const auto &info) { return ExampleFileStem(info.param).toStdString(); });

} // namespace
