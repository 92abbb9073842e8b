// The diagram of a large model: 2,000 entities of 15 attributes and 3,000
// relations.  Building the shapes and routing every relation; a full paint
// at 100 % into an image; moving one entity, rerouting and repainting only
// the areas the move touched (the counters say how many routes changed and
// how many relations touch the entity).

#include "diagram/diagram_source.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_lib.h"
#include "diagram/graph_relation.h"
#include "diagram/graph_routing.h"
#include "diagram/graph_update.h"
#include "diagram/text_metrics.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds one synthetic model in memory, turns it into diagram shapes and times routing, full
// painting and a small move. BenchSource owns the model objects and answers the shapes' lookups by
// id; BenchContext holds the shapes and routes them; TPainted joins a context to an image and to a
// view that gathers areas to repaint. In the move benchmark the control path is invalidate, move,
// route, flush the areas into the view, then paint with those areas as the clip. The source is
// shared by all the benchmarks, while each builds its own shapes.
constexpr int kEntities = 2000;
constexpr int kAttributes = 15;
// A full row of 50 gives 49 relations to the right and 50 downwards, 99 in all. Rows 0 to 29
// therefore supply 2,970, and the first 15 entities of row 30 the last 30.
constexpr int kRelations = 3000;
constexpr int kColumns = 50;
constexpr int kStepX = 200;
constexpr int kStepY = 260;

// Painting text needs the GUI application (offscreen).
void EnsureGuiApplication()
{
    // An application that already exists is kept, since Qt allows only one per process.
    if (QGuiApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_diagram";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// Text size depends on the character count alone, so building and routing need no fonts and give
// the same layout on every machine.
class FixedMetrics : public ITextMetrics
{
public:
    int TextWidth(const QString &text) const override { return 7 * int(text.size()); }
    int TextHeight(const QString &) const override { return 13; }
    QSize WrappedTextSize(const QString &text, int width) const override
    {
        // The width is capped but the height stays one line: 20 characters in a width of 100 give
        // 100 by 13, not 140 by 13.
        return {std::min(TextWidth(text), width), 13};
    }
};

class BenchSource : public IDiagramSource
{
public:
    BenchSource()
    {
        qint32 attributeId = 1;
        for (int i = 0; i < kEntities; ++i) {
            auto e = std::make_unique<TEntity>(nullptr);
            e->SetID(i + 1);
            e->SetName(QStringLiteral("ENTITA_%1").arg(i + 1));
            // Ids are i + 1, but the grid uses i: i = 524 is column 24 of row 10, at x = 4820 and
            // y = 2620.
            e->POSITION = QPoint(20 + (i % kColumns) * kStepX, 20 + (i / kColumns) * kStepY);
            e->COLOR = 0xFFFFFF;
            // The reference stays valid through the inner loop because nothing else is inserted
            // into attributesOf until the next entity.
            auto &list = attributesOf[e->ID()];
            for (int k = 0; k < kAttributes; ++k) {
                auto a = std::make_unique<TAttribute>(nullptr);
                // Attribute ids run on across entities: entity 1 has 1 to 15, entity 2 has 16 to
                // 30. The names, by contrast, repeat in every entity.
                a->SetID(attributeId++);
                a->SetName(QStringLiteral("ATRIBUT_%1").arg(k + 1));
                a->COLNAME = a->Name();
                a->ENTITYID = e->ID();
                a->PK = k == 0;
                a->NOTNULL = k < 3;
                // The list and the hash hold plain pointers. Moving the unique_ptr into its vector
                // does not move the attribute, so they stay valid as long as this source.
                list.push_back(a.get());
                attributes.insert(a->ID(), a.get());
                owned.push_back(std::move(a));
            }
            entities.insert(e->ID(), e.get());
            ownedEntities.push_back(std::move(e));
        }
        // Each entity to its right neighbour and to the one below, until
        // there are enough.
        for (int i = 0; i < kEntities && int(relationList.size()) < kRelations; ++i) {
            // A missing neighbour is -1: i = 49 ends its row and has only 99 below it, while i =
            // 1960 starts the last row and has only 1961 to its right.
            const int targets[2] = {(i % kColumns) + 1 < kColumns ? i + 1 : -1, i + kColumns < kEntities ? i + kColumns : -1};
            for (int t : targets) {
                // The limit is tested here as well as in the outer loop, because one entity can
                // add two relations.
                if (t < 0 || int(relationList.size()) >= kRelations)
                    continue;
                auto r = std::make_unique<TRelace>(nullptr);
                // The size is read before the push, so ids start at 1 without gaps.
                r->SetID(int(relationList.size()) + 1);
                r->SetName(QStringLiteral("R%1").arg(r->ID()));
                r->PARENTENTITYID = i + 1;
                r->CHILDENTITYID = t + 1;
                r->TYPE = quint8(r->ID() % 3);
                relations.insert(r->ID(), r.get());
                relationList.push_back(std::move(r));
            }
        }
    }

    const TDiagramViewOptions &ViewOptions() const override { return view; }
    const TDiagramColors &Colors() const override { return colors; }
    TEntity *FindEntity(qint32 id) const override { return entities.value(id, nullptr); }
    TAttribute *FindAttribute(qint32 id) const override { return attributes.value(id, nullptr); }
    std::vector<TAttribute *> AttributesOf(qint32 entityId) const override { return attributesOf.value(entityId); }
    QStringList IndexNamesOf(qint32) const override { return {}; }
    QString AttributeTypeText(const TAttribute &, bool) const override { return QStringLiteral("INTEGER"); }
    TRelace *FindRelation(qint32 id) const override { return relations.value(id, nullptr); }
    // The null and empty answers from here on describe a model with no submodel placements, title
    // block, notes or data flows.
    Tsubmod_item *FindPlacement(qint32) const override { return nullptr; }
    TRazitko *TitleBlock() const override { return nullptr; }
    TRazitko_item *FindTitleItem(qint32) const override { return nullptr; }
    QString SubmodelName() const override { return {}; }
    TFreetext *FindNote(qint32) const override { return nullptr; }
    TDfdObject *FindDfdObject(int, qint32) const override { return nullptr; }
    TDataFlow *FindDataFlow(qint32) const override { return nullptr; }

    int RelationCount() const { return int(relationList.size()); }
    const TRelace &RelationAt(int i) const { return *relationList[size_t(i)]; }

    TDiagramViewOptions view;
    TDiagramColors colors;

private:
    QHash<qint32, TEntity *> entities;
    QHash<qint32, TAttribute *> attributes;
    QHash<qint32, std::vector<TAttribute *>> attributesOf;
    QHash<qint32, TRelace *> relations;
    std::vector<std::unique_ptr<TEntity>> ownedEntities;
    std::vector<std::unique_ptr<TAttribute>> owned;
    std::vector<std::unique_ptr<TRelace>> relationList;
};

// Repaint areas in device pixels, kept for a clipped repaint.
class AreaView : public IDiagramView
{
public:
    void InvalidateDeviceRect(const QRect &area) override { region += area; }
    // Adds the bounding rectangle, so the clip can be larger than the polygon but never smaller.
    void InvalidateDeviceRegion(const QPolygon &area) override { region += area.boundingRect(); }
    void RepaintAll() override {}
    QRegion region;
};

class BenchContext : public tgraphcontext
{
public:
    explicit BenchContext(bool fixedMetrics)
    {
        // With false, the context keeps the text metrics it already has; the painting benchmarks
        // use that.
        if (fixedMetrics)
            SetTextMetrics(&metrics);
    }
    void Connect(TGrBase *, TGrBase *) override {}
    void StartAttributeDrag(TGrBase *, int, int) override {}
    void RouteAll() override { RouteDiagram(*this); }
    void StartFlowEndDrag(TGrBase *, int, int) override {}
    void StartBendPointDrag(TGrBase *, int, int, int) override {}
    void CommitBendPoint() override {}
    void DropAttribute(int, int, bool) override {}

    FixedMetrics metrics;
};

BenchSource &Source()
{
    static BenchSource source;
    return source;
}

// Entity shapes are made first, so both ends of a relation exist by the time its own shape is
// made.
void BuildShapes(tgraphcontext &ctx, BenchSource &src)
{
    for (int i = 1; i <= kEntities; ++i) {
        auto *e = ctx.NewShape<TGREntity>(src, i);
        e->RefreshRows();
        e->CalcSize();
    }
    for (int i = 0; i < src.RelationCount(); ++i)
        ctx.NewShape<TGrRelation>(src, src.RelationAt(i).ID());
}

void BM_BuildShapesAndRouteAll(benchmark::State &state)
{
    BenchSource &src = Source();
    for (auto _ : state) {
        BenchContext ctx(true);
        BuildShapes(ctx, src);
        ctx.RouteAll();
        benchmark::DoNotOptimize(RouteLines(ctx));
    }
    state.counters["entities"] = kEntities;
    state.counters["relations"] = src.RelationCount();
}
BENCHMARK(BM_BuildShapesAndRouteAll)->Unit(benchmark::kMillisecond);

// The view is declared before the context, which is given a pointer to it, and so is destroyed
// after it.
struct TPainted
{
    TPainted() : ctx(false)
    {
        // Must come before the shapes are built, since this context measures text without the
        // fixed metrics.
        EnsureGuiApplication();
        ctx.SetView(&view);
        ctx.SetDisplayGrid(false);
        BuildShapes(ctx, Source());
        ctx.RecalcSizes();
        const TGrRect used = ctx.GetUsedBounds();
        image = QImage(used.Right + 20, used.Bottom + 20, QImage::Format_RGB32);
    }
    // A null clip paints the whole diagram. The scope is declared after the painter, so it ends
    // while the painter is still alive.
    void Paint(const QRegion *clip)
    {
        QPainter painter(&image);
        if (clip)
            painter.setClipRegion(*clip);
        TGrCanvasScope scope(ctx, &painter);
        ctx.PaintDiagram(false);
    }

    AreaView view;
    BenchContext ctx;
    QImage image;
};

void BM_FullPaint100(benchmark::State &state)
{
    TPainted p;
    for (auto _ : state) {
        p.image.fill(Qt::white);
        // Set before every paint, so that each iteration starts from dirty routes and not just the
        // first.
        p.ctx.SetRoutesDirty();
        p.Paint(nullptr);
    }
    state.counters["pixels"] = double(p.image.width()) * p.image.height();
}
BENCHMARK(BM_FullPaint100)->Unit(benchmark::kMillisecond);

void BM_MoveOneEntityAndRepaintItsAreas(benchmark::State &state)
{
    TPainted p;
    p.image.fill(Qt::white);
    p.Paint(nullptr);
    // Drops the areas gathered by setup and the first paint, so the first timed clip holds only
    // what the move touched.
    p.view.region = QRegion();
    // An entity in the middle of the grid, touched by four relations.
    TGREntity *moved = FindEntityShapeById(p.ctx, kColumns * 10 + 25);
    // Id 525 is column 24 of row 10, which has neighbours on all four sides and lies in the rows
    // that received relations.
    int touching = 0;
    for (int side = 0; side < 4; ++side)
        touching += int(moved->SideList(side).size());
    int step = 10;
    int rerouted = 0;
    for (auto _ : state) {
        // Invalidated before and after the move, so both the place it leaves and the place it
        // reaches are repainted.
        moved->Invalidate();
        moved->MoveBy(step, step);
        moved->Invalidate();
        // The direction alternates, so the entity never drifts more than ten units from its start.
        step = -step;
        p.ctx.RouteAll();
        p.ctx.SetRoutesDirty(false);
        rerouted = RouteLines(p.ctx);
        // Has to run before the region is read, as it passes the pending areas to the view.
        p.ctx.FlushUpdates();
        // Copied and then emptied, so that each iteration's clip does not grow by the areas of
        // earlier ones.
        const QRegion clip = p.view.region;
        p.view.region = QRegion();
        p.Paint(&clip);
    }
    state.counters["rerouted"] = rerouted;
    state.counters["touching"] = touching;
}
BENCHMARK(BM_MoveOneEntityAndRepaintItsAreas)->Unit(benchmark::kMicrosecond);

} // namespace
