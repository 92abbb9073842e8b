// The grid layout of a freshly built model: its small cases by hand, and
// what must hold of any model.

#include "docmodel_fixture.h"

#include "diagram/layout/AutoLayoutOldVersion.h"
#include "model/struct_submodel.h"

#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

class GridLayout : public ::testing::Test
{
protected:
    GridLayout() { setDocumentSettings(&fx.Settings); }
    ~GridLayout() override { setDocumentSettings(nullptr); }

    std::unique_ptr<TModel> ModelOf(int entities)
    {
        auto m = fx.NewModel();
        for (int i = 0; i < entities; ++i)
            build::Entity(*m, QStringLiteral("T%1").arg(i))->POSITION = QPoint(-1, -1);
        return m;
    }
    static TEntity *At(TModel &m, int i) { return m.Entities.Item(i); }
    static TRelace *Relate(TModel &m, int parent, int child)
    {
        return m.Relations.AddRelation(At(m, parent)->ID(), At(m, child)->ID());
    }
    static const TSubmodel &Main(TModel &m) { return *static_cast<TSubmodel *>(m.Submodels.FindById(0)); }
    static void Run(TModel &m, const TSubmodel &submodel)
    {
        TAutoLayout layout;
        layout.LoadModel(m, submodel);
        layout.Execute();
    }
    static QPoint Cell(int x, int y) { return {150 * x, 110 * y}; }

    TDocFixture fx;
};

} // namespace

TEST_F(GridLayout, WithoutRelationsEveryEntityIsLooseInRowsOfFive)
{
    auto m = ModelOf(7);
    m->EnsureMainSubmodel();
    m->SetModified(false);
    Run(*m, Main(*m));
    // Last entity first, from cell (1, 1).
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(At(*m, 6 - k)->POSITION, Cell(k % 5 + 1, k / 5 + 1)) << k;
    EXPECT_FALSE(m->Changed);
}

TEST_F(GridLayout, SmallCases)
{
    struct Case
    {
        const char *Title;
        int Entities;
        std::vector<std::pair<int, int>> Relations;
        std::vector<QPoint> Cells;  // per entity
    };
    const Case cases[] = {
        // The start entity does not follow its first relation: the other
        // one is put below it by the scan.
        {"two entities, one relation", 2, {{0, 1}}, {{1, 1}, {1, 2}}},
        // A relation of an entity with itself makes no group.
        {"a self relation", 2, {{0, 0}}, {{2, 1}, {1, 1}}},
        // The start follows no relation, so both others are left to the
        // scan: the first free cell of the first column, then the next one.
        {"a chain of three", 3, {{0, 1}, {1, 2}}, {{1, 1}, {1, 2}, {2, 1}}},
        {"two groups side by side, loose below", 5, {{0, 1}, {2, 3}}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Title);
        auto m = ModelOf(c.Entities);
        m->EnsureMainSubmodel();
        for (const auto &[parent, child] : c.Relations)
            Relate(*m, parent, child);
        Run(*m, Main(*m));
        for (int i = 0; i < c.Entities; ++i)
            EXPECT_EQ(At(*m, i)->POSITION, Cell(c.Cells[size_t(i)].x(), c.Cells[size_t(i)].y())) << i;
    }
}

TEST_F(GridLayout, ASubmodelMovesItsPlacementsAndKnowsOnlyWhatItShows)
{
    auto m = ModelOf(4);
    m->EnsureMainSubmodel();
    TSubmodel *s = m->AddSubmodel();
    TRelace *hidden = Relate(*m, 0, 1);
    TRelace *toMissing = Relate(*m, 2, 3);
    std::vector<Tsubmod_item *> placed;
    for (int i = 0; i < 3; ++i)  // entity 3 is not in the submodel
        placed.push_back(build::Placement(*m, s->ID(), soEntity, At(*m, i)->ID()));
    build::Placement(*m, s->ID(), soRelation, hidden->ID())->Shown = false;
    build::Placement(*m, s->ID(), soRelation, toMissing->ID());
    Run(*m, *s);
    // Nothing joins them there: three loose entities, last first.
    EXPECT_EQ(placed[2]->Position, Cell(1, 1));
    EXPECT_EQ(placed[1]->Position, Cell(2, 1));
    EXPECT_EQ(placed[0]->Position, Cell(3, 1));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(*m, i)->POSITION, QPoint(-1, -1)) << "the main view's positions stay";
}

TEST_F(GridLayout, ACrowdOfNeighboursGetsCellsOfItsOwn)
{
    // Around the centre there are 24 cells; the scan of the area beside
    // them has 17 more; the rest go further right.
    for (int neighbours : {24, 30, 60}) {
        SCOPED_TRACE(neighbours);
        auto m = ModelOf(neighbours + 1);
        m->EnsureMainSubmodel();
        for (int i = 1; i <= neighbours; ++i)
            Relate(*m, 0, i);
        Run(*m, Main(*m));
        QSet<std::pair<int, int>> cells;
        for (const TEntity *e : m->Entities)
            cells.insert({e->POSITION.x(), e->POSITION.y()});
        EXPECT_EQ(cells.size(), neighbours + 1);
    }
}

TEST_F(GridLayout, InvariantsOfAnyModel)
{
    std::mt19937 random(7);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int count = 300;
    auto m = ModelOf(count);
    m->EnsureMainSubmodel();
    // Clusters of chains and stars, loops and repeated relations, and
    // entities with no relation at all.
    for (int i = 0; i < 330; ++i) {
        const int a = pick(0, count - 41);
        const int b = pick(0, 9) == 0 ? a : std::min(count - 41, a + pick(1, 12));
        Relate(*m, a, b);
    }
    for (int i = 1; i < 35; ++i)
        Relate(*m, 3, pick(0, count - 41));

    TAutoLayout layout;
    layout.LoadModel(*m, Main(*m));
    layout.Execute();

    // Every entity on its own cell of the lattice.
    QSet<std::pair<int, int>> cells;
    for (const TEntity *e : m->Entities) {
        ASSERT_EQ(e->POSITION.x() % 150, 0);
        ASSERT_EQ(e->POSITION.y() % 110, 0);
        cells.insert({e->POSITION.x(), e->POSITION.y()});
    }
    EXPECT_EQ(cells.size(), count);

    // The groups are the connected parts of the relation graph.
    std::vector<int> part(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        part[size_t(i)] = i;
    std::function<int(int)> find = [&](int i) { return part[size_t(i)] == i ? i : part[size_t(i)] = find(part[size_t(i)]); };
    QHash<qint32, int> index;
    for (int i = 0; i < count; ++i)
        index.insert(At(*m, i)->ID(), i);
    QSet<int> related;
    for (const TRelace *r : m->Relations) {
        if (r->PARENTENTITYID == r->CHILDENTITYID)
            continue;
        const int a = index.value(r->PARENTENTITYID), b = index.value(r->CHILDENTITYID);
        part[size_t(find(a))] = find(b);
        related << a << b;
    }
    QHash<int, QSet<qint32>> components;
    for (int i : related)
        components[find(i)].insert(At(*m, i)->ID());
    ASSERT_EQ(layout.Groups.size(), size_t(components.size()));
    int groupBottom = 0;
    for (const auto &group : layout.Groups) {
        QSet<qint32> members;
        for (const TALEntity *e : group->Members) {
            members.insert(e->Entity->ID());
            groupBottom = std::max(groupBottom, e->Entity->POSITION.y() / 110);
        }
        EXPECT_EQ(members, components.value(find(index.value(*members.begin()))));
    }

    // The others in rows below, as wide as the groups (at least 5).
    int right = 0;
    for (const auto &group : layout.Groups)
        for (const TALEntity *e : group->Members)
            right = std::max(right, e->CellX);
    const int columns = std::max(right, 5);
    const int loose = count - int(related.size());
    ASSERT_EQ(int(layout.LooseGroup->Members.size()), loose);
    for (int k = 0; k < loose; ++k) {
        const TEntity *e = layout.LooseGroup->Members[size_t(k)]->Entity;
        EXPECT_FALSE(related.contains(index.value(e->ID())));
        EXPECT_EQ(e->POSITION, Cell(k % columns + 1, groupBottom + 1 + k / columns)) << k;
    }
}
