// The shipped templates against the real servers: the shipped example of
// each definition generates a script that the server executes, and the
// server's catalog then holds what the model says (tables, columns with
// their types and nullability, keys, indexes, foreign keys with their
// actions, comments).  A drop-then-create script runs twice in a row, and
// generating twice gives the same text.
#include "qt_gtest_print.h"

#include "catalog.h"
#include "e2e_helpers.h"
#include "example_env.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/model.h"
#include "model/struct_users.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TModel> OpenShippedExample(TExampleServer server)
{
    auto model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    const QString path = QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + ExampleFileStem(server) + QStringLiteral(".dm2");
    if (!model->LoadFromFile(path))
        return nullptr;
    return model;
}

class GeneratedScript : public ::testing::TestWithParam<TExampleServer>
{
protected:
    void SetUp() override
    {
        model = OpenShippedExample(GetParam());
        ASSERT_NE(model, nullptr);
        db = std::make_unique<TScratchDatabase>(KindOf(GetParam()));
        ASSERT_TRUE(db->IsReady()) << db->Error().toStdString();
        MakeAccountsUnique(*model, *db);
    }

    void ExpectCatalogMatchesModel() { ExpectCatalogMatches(*model, *db); }

    std::unique_ptr<TModel> model;
    std::unique_ptr<TScratchDatabase> db;
};

TEST_P(GeneratedScript, ServerExecutesItAndHoldsTheModel)
{
    const QString script = GenerateOrFail(*model, {.Drops = false});
    ASSERT_FALSE(script.isEmpty());
    const TSqlResult run = db->Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();
    ExpectCatalogMatchesModel();
}

TEST_P(GeneratedScript, DropThenCreateRunsTwiceInARow)
{
    const QString script = GenerateOrFail(*model, {.Drops = true});
    for (int run = 1; run <= 2; ++run) {
        const TSqlResult r = db->Run(script);
        ASSERT_TRUE(r.Ok) << "run " << run << ": " << r.Error.toStdString() << "\n" << script.toStdString();
    }
    ExpectCatalogMatchesModel();
}

TEST_P(GeneratedScript, GeneratingTwiceGivesTheSameText)
{
    const QString first = GenerateOrFail(*model);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(GenerateOrFail(*model), first);
}

// The entity editor's DDL page: the table alone, with its indexes and
// triggers, is a script the server runs; the relation editor's page names
// the foreign key.
TEST_P(GeneratedScript, PreviewOfOneTableRuns)
{
    const QString script = GenerateOrFail(*model, {.Template = QStringLiteral("PreviewTable"), .Tables = {QStringLiteral("category")}});
    EXPECT_TRUE(script.contains(QStringLiteral("category"))) << script.toStdString();
    EXPECT_FALSE(script.contains(QStringLiteral("order_item"))) << script.toStdString();
    const TSqlResult run = db->Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();
    const TCatalogFacts actual = ReadCatalog(*db);
    EXPECT_TRUE(actual.Facts.contains(QStringLiteral("table category"))) << actual.Error.toStdString();
}

TEST_P(GeneratedScript, PreviewOfARelationNamesItsForeignKey)
{
    const QString text = GenerateOrFail(*model, {.Template = QStringLiteral("PreviewRelation"),
                                           .Tables = {QStringLiteral("order"), QStringLiteral("order_item")}});
    EXPECT_TRUE(text.contains(QStringLiteral("fk_item_order"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("REFERENCES"))) << text.toStdString();
}

// The generation switches leave out what they name, and the rest of the
// script still runs.  Each case says on which servers the example has such
// objects at all, so a marker that never matches cannot pass unnoticed.
struct TSwitchCase
{
    const char *What;
    QStringList Switches;
    const char *Pattern;
    QList<TExampleServer> HaveIt;
};

const QList<TExampleServer> kAllExamples{TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                         TExampleServer::SQLite};
const QList<TExampleServer> kServerExamples{TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                            TExampleServer::Firebird};

TEST_P(GeneratedScript, SwitchesLeaveOutWhatTheyName)
{
    const QList<TSwitchCase> cases{
        {"indexes", {QStringLiteral("LINDEXGENER")}, R"(CREATE (UNIQUE )?INDEX)", kAllExamples},
        {"foreign keys", {QStringLiteral("LREFINTEGGENER")}, R"(FOREIGN KEY)", kAllExamples},
        {"views", {QStringLiteral("LVIEWSGENER")}, R"(CREATE (OR REPLACE )?VIEW)", kAllExamples},
        {"user triggers", {QStringLiteral("LTRIGGERSUSERGENER")}, R"(CREATE TRIGGER \S*tr_order_note)", kAllExamples},
        {"procedures", {QStringLiteral("LPROCEDURESGENER")}, R"(CREATE (OR REPLACE )?PROCEDURE)", kServerExamples},
        {"domains", {QStringLiteral("LDOMAINGENER"), QStringLiteral("DICTASDOMAIN")}, R"(CREATE DOMAIN)",
         {TExampleServer::PostgreSQL, TExampleServer::Firebird}},
        {"roles and grants",
         {QStringLiteral("LROLEGENER"), QStringLiteral("LROLEPERMISSGENER"), QStringLiteral("LUSERPERMISSGENER"),
          QStringLiteral("LUSERTOROLEGENER")},
         R"(CREATE ROLE|GRANT )", kServerExamples},
    };
    // With the drops: roles and users belong to the server, and every case
    // makes them again.
    const QString full = GenerateOrFail(*model, {.Drops = true});
    for (const TSwitchCase &c : cases) {
        SCOPED_TRACE(c.What);
        const QRegularExpression marker(QString::fromLatin1(c.Pattern));
        ASSERT_EQ(full.contains(marker), c.HaveIt.contains(GetParam()));
        const QString without = GenerateOrFail(*model, {.Drops = true, .SwitchesOff = c.Switches});
        EXPECT_FALSE(without.contains(marker)) << without.toStdString();
        TScratchDatabase fresh(KindOf(GetParam()));
        ASSERT_TRUE(fresh.IsReady()) << fresh.Error().toStdString();
        const TSqlResult run = fresh.Run(without);
        EXPECT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << without.toStdString();
    }
}

// Accounts the script makes exist on the server but cannot log in until an
// administrator gives them a password: the model holds none, and an account
// open without one would let anybody in.
class GeneratedAccounts : public GeneratedScript
{
};

QString LockedAccountQuery(TServerKind kind, const QString &name)
{
    const QString literal = u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'';
    switch (kind) {
    case TServerKind::PostgreSQL:
        return QStringLiteral("SELECT rolname FROM pg_authid WHERE rolcanlogin AND rolpassword IS NULL AND rolname = %1;")
            .arg(literal);
    case TServerKind::MariaDB:
        return QStringLiteral("SELECT User FROM mysql.global_priv WHERE User = %1"
                              " AND JSON_VALUE(Priv, '$.account_locked') = 1;")
            .arg(literal);
    case TServerKind::Firebird:
        return QStringLiteral("SELECT SEC$USER_NAME FROM SEC$USERS WHERE SEC$USER_NAME = %1 AND SEC$ACTIVE = FALSE;")
            .arg(literal);
    case TServerKind::SQLite:
        break;
    }
    return QString();
}

TEST_P(GeneratedAccounts, ExistButCannotLogInWithoutAPassword)
{
    ASSERT_GT(model->DbUsers.Count(), 0);
    const QString script = GenerateOrFail(*model, {.Drops = true});
    for (int run = 1; run <= 2; ++run) {
        const TSqlResult r = db->Run(script);
        ASSERT_TRUE(r.Ok) << "run " << run << ": " << r.Error.toStdString();
    }
    for (int i = 0; i < model->DbUsers.Count(); ++i) {
        const QString name = model->DbUsers.Item(i)->USERNAME;
        const TSqlResult r = db->Run(LockedAccountQuery(KindOf(GetParam()), name));
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Rows.size(), 1) << name.toStdString() << " is missing or can log in: " << r.Output.toStdString();
    }
}

// A large model: 2,000 tables with composite keys, identifying chains,
// relations of tables to themselves, keyword and accented names, quotes in
// descriptions and defaults, generated with its drops and run on every
// server.
class LargeModelScript : public GeneratedScript
{
};

TEST_P(LargeModelScript, TwoThousandTables)
{
    auto stress = BuildStressModel(GetParam(), 2000, &Env().Models, &Env().Settings);
    const QString script = GenerateOrFail(*stress, {.Drops = true});
    ASSERT_FALSE(script.isEmpty());
    const TSqlResult run = db->Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString();
    ExpectCatalogMatches(*stress, *db);
}

INSTANTIATE_TEST_SUITE_P(Servers, GeneratedScript,
                         ::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                           TExampleServer::SQLite),
                         [](const auto &info) { return ExampleFileStem(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Servers, LargeModelScript,
                         ::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                           TExampleServer::SQLite),
                         [](const auto &info) { return ExampleFileStem(info.param).toStdString(); });

INSTANTIATE_TEST_SUITE_P(Servers, GeneratedAccounts,
                         ::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird),
                         [](const auto &info) { return ExampleFileStem(info.param).toStdString(); });

} // namespace
