// The shipped example models open with the model's own reader and hold what
// the builder makes today (a stale file would show what the templates are no
// longer tested with).
#include "qt_gtest_print.h"

#include "example_env.h"
#include "example_models.h"

#include "document/model.h"
#include "model/struct_entity.h"

#include <gtest/gtest.h>

namespace {

// Compares each shipped model file with a model built in memory, mostly by counts of objects
// rather than by their content. OpenShipped reads the file, ShapeOf reduces either model to a
// TShape, and the tests expect the two shapes to be equal. The entity-relationship test runs once
// per server and also compares table names position by position, so the same tables in another
// order fail.
TExampleEnvironment &Env() { return ShippedEnvironment(); }

// Holds counts only: a renamed column or a changed type leaves two shapes equal.
struct TShape
{
    int Entities, Attributes, Relations, Indexes, IndexItems, AlterKeys, Triggers, TextObjects, DictTypes, Roles,
        Users, Permissions, Processes, DataStores, Terminators, DataFlows;
    qint32 DatabaseId;
    // Memberwise, so a field added to the struct joins the comparison by itself; PrintTo and
    // ShapeOf have to be extended by hand.
    bool operator==(const TShape &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints labelled
// counts instead of raw bytes.
void PrintTo(const TShape &s, std::ostream *os)
{
    *os << "entities " << s.Entities << ", attributes " << s.Attributes << ", relations " << s.Relations
        << ", indexes " << s.Indexes << "/" << s.IndexItems << ", alternate keys " << s.AlterKeys << ", code "
        << s.Triggers << ", text objects " << s.TextObjects << ", dictionary types " << s.DictTypes << ", roles "
        << s.Roles << ", users " << s.Users << ", permissions " << s.Permissions << ", processes " << s.Processes
        << ", stores " << s.DataStores << ", terminators " << s.Terminators << ", flows " << s.DataFlows
        << ", definition " << s.DatabaseId;
}

TShape ShapeOf(const TModel &m)
{
    // The values are matched to TShape's fields by position. Two swapped counts would still
    // compile and show up under each other's label.
    return {m.Entities.Count(),    m.Attributes.Count(),   m.Relations.Count(),  m.Indexes.Count(),
            m.IndexItems.Count(),  m.AlterKeys.Count(),    m.Triggers.Count(),   m.TextObjects.Count(),
            m.DictTypes.Count(),   m.UserRoles.Count(),    m.DbUsers.Count(),    m.UserPermissions.Count(),
            m.Processes.Count(),   m.DataStores.Count(),   m.Terminators.Count(), m.DataFlows.Count(),
            m.DATABASEID};
}

// Gives null when the file cannot be loaded, so callers assert on the result before they
// dereference it.
std::unique_ptr<TModel> OpenShipped(const QString &stem)
{
    auto model = std::make_unique<TModel>(&Env().Models, &Env().Settings);
    const QString path = QStringLiteral(BRINDLE_SHIPPED_DATA "/examples/") + stem + QStringLiteral(".dm2");
    if (!model->LoadFromFile(path))
        return nullptr;
    return model;
}

class ShippedErExample : public ::testing::TestWithParam<TExampleServer>
{
};

TEST_P(ShippedErExample, OpensAndMatchesTheBuilder)
{
    auto shipped = OpenShipped(ExampleFileStem(GetParam()));
    ASSERT_NE(shipped, nullptr);
    auto built = BuildErExample(GetParam(), &Env().Models, &Env().Settings);
    EXPECT_EQ(ShapeOf(*shipped), ShapeOf(*built)) << "run the build target \"examples\" and commit data/examples";
    // Checked against the server's own id, because equal shapes only show that file and builder
    // agree with each other.
    EXPECT_EQ(shipped->DATABASEID, ExampleDefinitionId(GetParam()));
    for (int i = 0; i < built->Entities.Count(); ++i)
        EXPECT_EQ(shipped->Entities.Item(i)->TABLENAME,
                  built->Entities.Item(i)->TABLENAME);
}

// The file stem becomes the test name's suffix, which GoogleTest requires to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, ShippedErExample,
                         ::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB,
                                           TExampleServer::Firebird, TExampleServer::SQLite),
                         [](const auto &info) { return ExampleFileStem(info.param).toStdString(); });

TEST(ShippedDataFlowExample, OpensAndMatchesTheBuilder)
{
    auto shipped = OpenShipped(QStringLiteral("dataflow"));
    ASSERT_NE(shipped, nullptr);
    auto built = BuildDataFlowExample(&Env().Models, &Env().Settings);
    EXPECT_EQ(ShapeOf(*shipped), ShapeOf(*built)) << "run the build target \"examples\" and commit data/examples";
    // Two models without flows would also have equal shapes.
    EXPECT_GT(shipped->DataFlows.Count(), 0);
}

} // namespace
