// The entity order without its window: moves by hand, the "Auto" groups on
// a chain, the question before it, and OK giving the order to the model.

#include "editors_fixture.h"

#include "editors/entity_order.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

namespace {

// Drives an entity order session without its window, over a small model whose tables form one
// chain plus isolated entities. The session works on an order of its own: moves and the "Auto"
// grouping change that list, and Accept is what renumbers the entities, reorders the model and
// marks it changed. The tests therefore clear the model's flag first, read the session's order by
// table name, and look at the model again after Accept.
QStringList EntityOrderNames(const std::vector<TEntity *> &order)
{
    QStringList names;
    for (const TEntity *e : order)
        names << e->TABLENAME;
    return names;
}

class EntityOrder : public ::testing::Test
{
public:
    TEditorsFixture f;
    // CUSTOMER (isolated), C, X (isolated), B, A; chain A -> B -> C.
    void SetUp() override
    {
        f.Customer->TABLENAME = QStringLiteral("CUSTOMER");
        TEntity *c = build::Entity(*f.Model, QStringLiteral("C"));
        build::Entity(*f.Model, QStringLiteral("X"));
        TEntity *b = build::Entity(*f.Model, QStringLiteral("B"));
        TEntity *a = build::Entity(*f.Model, QStringLiteral("A"));
        build::Relation(*f.Model, *b, *c);
        build::Relation(*f.Model, *a, *b);
        f.Model->SetModified(false);
    }
};

TEST_F(EntityOrder, AutoPutsIsolatedThenParentsThenBothThenChildren)
{
    TEntityOrderSession s(*f.Model);
    EXPECT_EQ(EntityOrderNames(s.Order()), (QStringList{"CUSTOMER", "C", "X", "B", "A"}));
    // No and Cancel must both leave the order alone, so the same untouched list is expected after
    // either answer.
    for (const IUserPrompt::Answer answer : {IUserPrompt::No, IUserPrompt::Cancel}) {
        f.Prompt.answers = {answer};
        EXPECT_FALSE(s.Auto());
        EXPECT_EQ(EntityOrderNames(s.Order()), (QStringList{"CUSTOMER", "C", "X", "B", "A"})) << int(answer);
    }
    f.Prompt.answers = {IUserPrompt::Yes};
    ASSERT_TRUE(s.Auto());
    // CUSTOMER and X have no relation, A is only a parent, B is both parent and child, C is only a
    // child. Within the isolated group the earlier order is kept.
    EXPECT_EQ(EntityOrderNames(s.Order()), (QStringList{"CUSTOMER", "X", "A", "B", "C"}));
    // Questions pile up over the test: two refusals and one Yes.
    EXPECT_EQ(f.Prompt.questions.size(), 3);
    EXPECT_TRUE(f.Prompt.questions.first().startsWith(QStringLiteral("Opravdu automaticky setřídit entity ?")));
    EXPECT_FALSE(f.Model->Changed) << "only OK changes the model";
}

TEST_F(EntityOrder, MovesByHandAndOkNumbersFromOne)
{
    TEntityOrderSession s(*f.Model);
    struct Step
    {
        const char *what;
        std::function<bool(TEntityOrderSession &)> move;
        bool moved;
        QStringList order;
    } steps[] = {
        {"up on the first", [](auto &o) { return o.MoveUp(0); }, false, {"CUSTOMER", "C", "X", "B", "A"}},
        {"down on the last", [](auto &o) { return o.MoveDown(4); }, false, {"CUSTOMER", "C", "X", "B", "A"}},
        {"up", [](auto &o) { return o.MoveUp(4); }, true, {"CUSTOMER", "C", "X", "A", "B"}},
        {"down", [](auto &o) { return o.MoveDown(0); }, true, {"C", "CUSTOMER", "X", "A", "B"}},
        {"drag down", [](auto &o) { return o.Move(0, 3); }, true, {"CUSTOMER", "X", "A", "C", "B"}},
        {"drag up", [](auto &o) { return o.Move(4, 0); }, true, {"B", "CUSTOMER", "X", "A", "C"}},
        {"drag outside", [](auto &o) { return o.Move(1, 5); }, false, {"B", "CUSTOMER", "X", "A", "C"}},
    };
    // The steps share one session, so each expected order starts from the one before it. Move(0,
    // 3) takes C out of the first row and leaves it at index 3, after A; Move(1, 5) is refused
    // because five rows end at index 4.
    for (Step &step : steps) {
        EXPECT_EQ(step.move(s), step.moved) << step.what;
        EXPECT_EQ(EntityOrderNames(s.Order()), step.order) << step.what;
    }
    // The argument counts from 0 while the shown number counts from 1.
    EXPECT_EQ(s.RowTexts(1), (QStringList{"2", "Customer", "CUSTOMER"}));
    EXPECT_FALSE(f.Model->Changed);
    s.Accept();
    EXPECT_TRUE(f.Model->Changed);
    QStringList model, orders;
    for (const TEntity *e : f.Model->Entities) {
        model << e->TABLENAME;
        orders << QString::number(e->Ord);
    }
    EXPECT_EQ(model, (QStringList{"B", "CUSTOMER", "X", "A", "C"}));
    EXPECT_EQ(orders, (QStringList{"1", "2", "3", "4", "5"}));
}

TEST(EntityOrderEmpty, AnEmptyModelStillMarksTheModelAtOk)
{
    TEditorsFixture f;
    // The fixture brings its own Customer, which has to go before the model is empty. Clearing the
    // flag afterwards makes Accept the cause of the change checked at the end.
    f.Model->DeleteEntity(f.Customer->ID());
    f.Model->SetModified(false);
    TEntityOrderSession s(*f.Model);
    EXPECT_TRUE(s.Order().empty());
    EXPECT_FALSE(s.MoveUp(0));
    s.Accept();
    EXPECT_TRUE(f.Model->Changed);
}

} // namespace
