// A diagram window over a model of thousands of entities laid out over the
// canvas: it opens, paints and switches to a submodel in finite time and
// shows every shape.  How fast is the benchmarks' business; these tests
// only fail where the window hangs or loses shapes.

#include "design_fixture.h"

#include <QImage>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Ends the test program when the guarded scope does not finish within the
// limit: a window that never finishes painting fails instead of hanging
// the whole run.
class HangGuard
{
public:
    HangGuard(std::chrono::seconds limit, const char *what)
        : m_thread([this, limit, what] {
              std::unique_lock lock(m_mutex);
              if (!m_wake.wait_for(lock, limit, [this] { return m_done; })) {
                  std::fprintf(stderr, "%s did not finish within %lld s\n", what,
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

constexpr int kEntities = 2000;
constexpr int kColumns = 40;
constexpr int kSubmodelEntities = 60;

class LargeDiagram : public DesignFixture
{
protected:
    // Entities on a grid of 40 columns, each with a key and two columns;
    // each entity after the first is the child of an earlier one, every
    // other one of a second.  A submodel shows the first 60 entities and
    // the relations among them.
    QString SaveLaidOutModel()
    {
        auto m = fx.NewModel();
        std::vector<TEntity *> entities;
        for (int i = 0; i < kEntities; ++i) {
            TEntity *e = build::Entity(*m, QStringLiteral("T%1").arg(i));
            e->SetName(QStringLiteral("Entity %1").arg(i));
            e->POSITION = QPoint(20 + (i % kColumns) * 300, 20 + (i / kColumns) * 250);
            build::Attribute(*m, *e, QStringLiteral("ID"), true);
            build::Attribute(*m, *e, QStringLiteral("NAME"));
            build::Attribute(*m, *e, QStringLiteral("NOTE"));
            entities.push_back(e);
        }
        std::vector<std::pair<int, int>> relations;
        for (int i = 1; i < kEntities; ++i) {
            relations.emplace_back((i - 1) / 2, i);
            if (i % 2 == 1 && i >= 3)
                relations.emplace_back(i - 2, i);
        }
        std::vector<TRelace *> made;
        // Non-identifying: each child gets one foreign key per parent, not
        // the keys of all its ancestors.
        for (const auto &[parent, child] : relations) {
            TRelace *r = build::Relation(*m, *entities[size_t(parent)], *entities[size_t(child)]);
            r->TYPE = RelationCode::NonIdentifying;
            made.push_back(r);
        }
        m->RebuildEntityLinks();
        m->PropagateAllForeignKeys();

        TSubmodel *sub = m->AddSubmodel();
        sub->SetName(QStringLiteral("Part"));
        submodelId = sub->ID();
        for (int i = 0; i < kSubmodelEntities; ++i)
            build::Placement(*m, sub->ID(), soEntity, entities[size_t(i)]->ID())->Position =
                QPoint(20 + (i % 10) * 300, 20 + (i / 10) * 250);
        // The relations go in through the model, as the program places them.
        m->IDSUBMOD = sub->ID();
        for (size_t r = 0; r < relations.size(); ++r)
            if (relations[r].first < kSubmodelEntities && relations[r].second < kSubmodelEntities) {
                m->AddSubmodelItem(made[r]);
                ++submodelRelations;
            }
        relationCount = int(relations.size());
        m->IDSUBMOD = 0;
        const QString path = Path(QStringLiteral("large.dm2"));
        EXPECT_TRUE(m->SaveModelToFile(path));
        return path;
    }

    // Pixels unlike the corner's inside the shape's area of the panel.
    static int Ink(const QImage &image, const TGrBase &shape)
    {
        const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
        int ink = 0;
        for (int y = shape.Y(); y < shape.Y() + shape.Height() && y < image.height(); ++y)
            for (int x = shape.X(); x < shape.X() + shape.Width() && x < image.width(); ++x)
                if (image.pixel(x, y) != background)
                    ++ink;
        return ink;
    }

    int relationCount = 0;
    int submodelRelations = 0;
};

TEST_F(LargeDiagram, OpensPaintsAndSwitchesToASubmodelWithEveryShape)
{
    const QString path = SaveLaidOutModel();
    ASSERT_GT(submodelRelations, 0);
    HangGuard guard(std::chrono::minutes(10), "opening and painting the large diagram");

    tf_design *w = Open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Count(*w, gkEntity), kEntities);
    EXPECT_EQ(Count(*w, gkRelation), relationCount);
    // The entities really lie apart, over many pages.
    const TGrRect used = w->Context()->GetUsedBounds();
    EXPECT_GT(used.Right, (kColumns - 1) * 300);
    EXPECT_GT(used.Bottom, (kEntities / kColumns - 1) * 250);

    // The pending repaints are taken and the visible part is painted.
    QApplication::processEvents();
    const QImage painted = w->Panel()->grab(QRect(0, 0, 1300, 1000)).toImage().convertToFormat(QImage::Format_RGB32);
    const TList_entity &list = w->Model()->Entities;
    for (qint32 id : {list.Item(0)->ID(), list.Item(1)->ID(), list.Item(kColumns)->ID()}) {
        const TGREntity *shape = EntityShape(*w, id);
        ASSERT_NE(shape, nullptr);
        EXPECT_GT(Ink(painted, *shape), shape->Width()) << "entity " << id;
    }

    // A submodel draws the relations placed in it, not only their keys.
    w->ShowSubmodelById(submodelId, true);
    QApplication::processEvents();
    EXPECT_EQ(Count(*w, gkEntity), kSubmodelEntities);
    EXPECT_EQ(Count(*w, gkRelation), submodelRelations);
    // ... and draws their lines: ink along every route, away from its ends
    // (the entities' borders) and from the bend marks (hollow squares in
    // the background colour).
    const QImage image = w->RenderImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int drawn = 0;
    const tlistbase &lines = w->Context()->Lines();
    for (int i = 0; i < lines.Count(); ++i) {
        const auto *line = dynamic_cast<const TGrRelation *>(lines.Item(i));
        if (!line)
            continue;
        int ink = 0;
        for (int k = 0; k < 4; ++k) {
            const QPoint from = line->RoutePoint(k);
            const QPoint to = line->RoutePoint(k + 1);
            const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
            for (int t = 0; t <= steps; ++t) {
                const QPoint at = steps == 0 ? from : from + (to - from) * t / steps;
                bool nearMark = false;
                for (int m = 0; m <= 4; ++m)
                    nearMark = nearMark || (at - line->RoutePoint(m)).manhattanLength() <= 8;
                if (!nearMark && image.valid(at) && image.pixel(at) != background)
                    ++ink;
            }
        }
        drawn += ink >= 3 ? 1 : 0;
    }
    EXPECT_EQ(drawn, submodelRelations);
    EXPECT_FALSE(w->Model()->Changed);
}

} // namespace
