// The grid layout of a model read from a database, sized by the boxes the
// diagram really draws: wide tables, tall tables and long relation names
// must not end up over each other, on a handful of tables and on thousands.

#include "graphctx_fixture.h"

#include "diagram/layout/AutoLayoutOldVersion.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <algorithm>

namespace {

class GridLayoutBoxes : public GraphContextTest
{
protected:
    // A table of `columns` attributes with a name of `nameLength` letters.
    TEntity *Table(int index, int columns, int nameLength)
    {
        QString name = QStringLiteral("T%1_").arg(index);
        name += QString(std::max(0, nameLength - int(name.size())), QLatin1Char('x'));
        TEntity *e = Entity(name, {0, 0});
        for (int c = 1; c < columns; ++c)
            build::Attribute(*model, *e, QStringLiteral("column_%1_of_%2").arg(c).arg(name));
        return e;
    }

    // Lays the model out with the real box sizes and gives the frames of
    // every entity as the diagram draws them afterwards.
    std::vector<std::pair<QString, TGrRect>> LayOut()
    {
        Load();
        ctx.RecalcSizes();
        TAutoLayout layout;
        layout.BoxSize = [this](const TEntity &e) {
            TGREntity *shape = ctx.FindEntityShape(e.ID());
            return shape ? QSize(shape->GetBounds().Width(), shape->GetBounds().Height()) : QSize();
        };
        layout.NameWidth = [this](const TRelace &r) { return ctx.TextWidth(r.Name()); };
        layout.LoadModel(*model, *model->Submodels.FindById(0));
        layout.Execute();
        Load();
        ctx.RecalcSizes();
        std::vector<std::pair<QString, TGrRect>> frames;
        for (TEntity *e : model->Entities) {
            TGREntity *shape = ctx.FindEntityShape(e->ID());
            EXPECT_NE(shape, nullptr) << e->Name().toStdString();
            if (shape)
                frames.emplace_back(e->Name(), shape->GetBounds());
        }
        return frames;
    }

    // Every pair of frames that overlap (a sweep over the left edges).
    static QStringList Overlaps(std::vector<std::pair<QString, TGrRect>> frames)
    {
        std::sort(frames.begin(), frames.end(),
                  [](const auto &a, const auto &b) { return a.second.Left < b.second.Left; });
        QStringList found;
        for (size_t i = 0; i < frames.size(); ++i) {
            for (size_t j = i + 1; j < frames.size() && frames[j].second.Left < frames[i].second.Right; ++j) {
                const TGrRect &a = frames[i].second, &b = frames[j].second;
                if (a.Top < b.Bottom && b.Top < a.Bottom)
                    found << frames[i].first + QStringLiteral(" / ") + frames[j].first;
            }
        }
        return found;
    }
};

// Five tables as a shop has them: a wide one, a tall one, relations with
// long names between them.
TEST_F(GridLayoutBoxes, NoTwoTablesOfASmallModelOverlapAndTheirRelationsHaveRoomForTheirNames)
{
    TEntity *customer = Table(1, 3, 48);
    TEntity *order = Table(2, 25, 8);
    TEntity *item = Table(3, 6, 30);
    TEntity *product = Table(4, 2, 6);
    Table(5, 12, 20); // joined to nothing
    const std::pair<TEntity *, TEntity *> joins[] = {{customer, order}, {order, item}, {product, item}, {customer, item}};
    for (const auto &[parent, child] : joins) {
        TRelace *r = model->AddRelation(parent->ID(), child->ID(), RelationCode::NonIdentifying);
        ASSERT_NE(r, nullptr);
        r->SetName(QStringLiteral("fk_%1_references_%2").arg(child->Name(), parent->Name()));
    }
    const auto frames = LayOut();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(Overlaps(frames), QStringList());
    // Side by side, two boxes leave room for the longest relation name.
    int widest = 0;
    for (TRelace *r : model->Relations)
        widest = std::max(widest, ctx.TextWidth(r->Name()));
    for (const auto &[nameA, a] : frames) {
        for (const auto &[nameB, b] : frames) {
            const bool sameRow = a.Top < b.Bottom && b.Top < a.Bottom;
            if (sameRow && b.Left >= a.Right) {
                EXPECT_GE(b.Left - a.Right, std::min(widest, 300)) << nameA.toStdString() << " / " << nameB.toStdString();
            }
        }
    }
}

// Two thousand tables of every size in chains, stars and alone.
TEST_F(GridLayoutBoxes, NoTwoTablesOfALargeModelOverlap)
{
    std::vector<TEntity *> tables;
    for (int i = 0; i < 2000; ++i)
        tables.push_back(Table(i, 1 + (i * 7) % 23, 6 + (i * 13) % 40));
    for (int i = 1; i < 2000; ++i) {
        if (i % 11 == 0)
            continue; // alone
        TEntity *parent = tables[size_t(i % 5 == 0 ? i / 5 : i - 1)];
        TRelace *r = model->AddRelation(parent->ID(), tables[size_t(i)]->ID(), RelationCode::NonIdentifying);
        ASSERT_NE(r, nullptr);
        r->SetName(QStringLiteral("r%1").arg(i));
    }
    const auto frames = LayOut();
    ASSERT_EQ(frames.size(), 2000u);
    const QStringList overlaps = Overlaps(frames);
    EXPECT_TRUE(overlaps.isEmpty()) << overlaps.size() << " overlaps, first "
                                    << overlaps.mid(0, 5).join(QStringLiteral(", ")).toStdString();
}

} // namespace
