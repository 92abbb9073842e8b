// An example model converted to another server's definition generates a
// script that the other server executes, and that server's catalog then
// holds the converted model's tables, columns, keys, indexes and foreign
// keys.
//
// The conversion moves what the program understands (types, names, keys,
// indexes, referential integrity); the author's own SQL (triggers,
// procedures, views, text objects, index expressions) stays in the source
// server's dialect, so the test takes it out of the converted model before
// generating, as a designer moving a model to another server rewrites it.
#include "qt_gtest_print.h"

#include "catalog.h"
#include "e2e_helpers.h"
#include "example_env.h"
#include "example_models.h"
#include "generate.h"
#include "scratch_database.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/errors.h"
#include "model/struct_index.h"
#include "model/struct_todo.h"
#include "model/struct_users.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct TConversionCase
{
    TExampleServer From, To;
};

void PrintTo(const TConversionCase &c, std::ostream *os)
{
    *os << ExampleFileStem(c.From).toStdString() << " -> " << ExampleFileStem(c.To).toStdString();
}

std::vector<TConversionCase> EveryPair()
{
    const TExampleServer all[] = {TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                  TExampleServer::SQLite};
    std::vector<TConversionCase> cases;
    for (TExampleServer from : all)
        for (TExampleServer to : all)
            if (from != to)
                cases.push_back({from, to});
    return cases;
}

// The hand-written SQL of the source server, with the grants on it.
void RemoveAuthorsCode(TModel &m)
{
    m.DeleteUserTriggers();
    m.DeleteProcedures();
    m.DeleteViews();
    m.TextObjects.Clear();
    for (int i = m.Indexes.Count() - 1; i >= 0; --i) {
        auto *index = m.Indexes.Item(i);
        index->FILTER.clear();
        if (!index->EXPRESSION.isEmpty())
            m.Indexes.DeleteItem(i);
    }
}

class ConvertedExample : public ::testing::TestWithParam<TConversionCase>
{
};

TEST_P(ConvertedExample, TargetServerExecutesItsScriptAndHoldsTheModel)
{
    const TConversionCase c = GetParam();
    auto model = BuildErExample(c.From, &Env().Models, &Env().Settings);
    TModelDef *target = Env().Store.Definitions.GetById(ExampleDefinitionId(c.To));
    ASSERT_NE(target, nullptr);
    QStringList log;
    try {
        model->ConvertToDatabase(*target, log);
        model->SetDatabaseId(target->ID());
    } catch (const EBrindleError &e) {
        FAIL() << "conversion failed: " << e.message().toStdString();
    }
    RemoveAuthorsCode(*model);

    TScratchDatabase db(KindOf(c.To));
    ASSERT_TRUE(db.IsReady()) << db.Error().toStdString();
    MakeAccountsUnique(*model, db);
    const QString script = GenerateOrFail(*model, {.Drops = false});
    ASSERT_FALSE(script.isEmpty());
    const TSqlResult run = db.Run(script);
    ASSERT_TRUE(run.Ok) << run.Error.toStdString() << "\n" << script.toStdString();

    ExpectCatalogMatches(*model, db);
}

INSTANTIATE_TEST_SUITE_P(EveryPair, ConvertedExample, ::testing::ValuesIn(EveryPair()), [](const auto &info) {
    return (ExampleFileStem(info.param.From) + QStringLiteral("_to_") + ExampleFileStem(info.param.To)).toStdString();
});

} // namespace
