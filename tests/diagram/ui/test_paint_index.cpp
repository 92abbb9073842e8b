// A paint of part of the canvas finds the shapes it draws through an index
// of where they paint.  After every kind of edit the index is kept up to
// date by, a paint of any small area must find exactly what asking every
// shape finds, and no line may be left with a route its ends no longer
// give it.

#include "graphctx_fixture.h"

#include "diagram/graph_routing.h"

#include <functional>

namespace {

class PaintIndexTest : public GraphContextTest
{
public:
    // The edits of the table reach the fixture through a reference.
    using GraphContextTest::ctx;
    using GraphContextTest::Load;
    using GraphContextTest::model;
    using GraphContextTest::prompt;

    static constexpr int Columns = 4;
    static constexpr int Rows = 3;
    static constexpr QSize Canvas{1600, 1200};

    // A grid of entities, each the parent of its right and lower
    // neighbours, and a note.
    void BuildGrid()
    {
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                grid.push_back(Entity(QStringLiteral("E%1%2").arg(r).arg(c), {60 + c * 380, 60 + r * 360}));
        for (int r = 0; r < Rows; ++r) {
            for (int c = 0; c < Columns; ++c) {
                if (c + 1 < Columns)
                    model->AddRelation(At(r, c)->ID(), At(r, c + 1)->ID(), RelationCode::NonIdentifying);
                if (r + 1 < Rows)
                    model->AddRelation(At(r, c)->ID(), At(r + 1, c)->ID(), RelationCode::NonIdentifying);
            }
        }
        auto *note = model->FreeTexts.AddNewItem();
        note->Position = QPoint(700, 1000);
    }
    TEntity *At(int row, int column) const { return grid[size_t(row * Columns + column)]; }
    TGREntity *ShapeAt(int row, int column) const { return ShapeOf<TGREntity>(gkEntity, At(row, column)->ID()); }

    // A paint of a part of the canvas, clipped as the window clips it.
    void PaintPart(const QRect &area)
    {
        QImage image(Canvas, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(area);
        TGrCanvasScope scope(ctx, &painter);
        ctx.ApplyMapping();
        ctx.PaintDiagram(true);
    }

    // What a paint clipped to the area draws, asking every shape: the
    // visible ones whose areas meet the clip, lines first.
    std::vector<TGrBase *> Scanned(const QRect &area)
    {
        std::vector<TGrBase *> shapes;
        const QRectF clip = QRectF(area).adjusted(-1, -1, 1, 1);
        for (const tlistbase *list : {&ctx.Lines(), &ctx.Objects()}) {
            for (int i = 0; i < list->Count(); ++i) {
                TGrBase *s = list->Item(i);
                if (!s->Visible())
                    continue;
                const TGrRect r = ctx.ToPrintRect(s->PaintArea());
                if (clip.intersects(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized()))
                    shapes.push_back(s);
            }
        }
        return shapes;
    }

    // Every visible line's stored route is the one its ends give it now.
    QStringList StaleRoutes()
    {
        QStringList stale;
        for (int i = 0; i < ctx.Lines().Count(); ++i) {
            auto *line = dynamic_cast<TGrRelation *>(ctx.Lines().Item(i));
            if (line && line->Visible() && line->IsRoutable() && !SameRoute(line->ComputeRoute(), line->RoutePoints()))
                stale << QString::number(line->ObjectId());
        }
        return stale;
    }

    void ExpectIndexMatchesScan(const char *what)
    {
        // The window paints the areas an edit touched first.
        PaintPart({0, 0, 300, 300});
        for (int y = 0; y < Canvas.height(); y += 150) {
            for (int x = 0; x < Canvas.width(); x += 200) {
                const QRect area(x, y, 200, 150);
                EXPECT_EQ(ctx.ShapesToPaint(QRectF(area)), Scanned(area)) << what << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(StaleRoutes(), QStringList()) << what;
    }

    std::vector<TEntity *> grid;
};

struct IndexEdit
{
    const char *what;
    std::function<void(PaintIndexTest &)> edit;
};

TEST_F(PaintIndexTest, APaintOfAnAreaFindsWhatEveryShapeWouldAfterEachEdit)
{
    const IndexEdit edits[] = {
        {"nothing changed", [](PaintIndexTest &) {}},
        {"an entity moved across two cells",
         [](PaintIndexTest &t) { t.ShapeAt(1, 1)->MoveTo(t.ShapeAt(1, 1)->X() + 700, t.ShapeAt(1, 1)->Y() + 330); }},
        {"an entity dragged past its neighbour, which changes the sides of the neighbour's relations",
         [](PaintIndexTest &t) {
             t.ctx.Selection().Select(t.ShapeAt(0, 1));
             t.ctx.MoveSelectionBy(600, 20);
         }},
        {"two entities moved by the selection",
         [](PaintIndexTest &t) {
             t.ctx.Selection().Add(t.ShapeAt(2, 0));
             t.ctx.Selection().Add(t.ShapeAt(2, 3));
             t.ctx.MoveSelectionBy(-40, -300);
         }},
        {"an entity resized", [](PaintIndexTest &t) { t.ShapeAt(1, 2)->Resize(420, 260); }},
        {"an entity brought to the front over another",
         [](PaintIndexTest &t) {
             t.ShapeAt(0, 0)->MoveTo(t.ShapeAt(0, 1)->X() + 10, t.ShapeAt(0, 1)->Y() + 10);
             t.ShapeAt(0, 0)->BringToFront();
         }},
        {"an entity placed with the tool",
         [](PaintIndexTest &t) {
             t.ctx.SetTool(dtEntity);
             t.ctx.CanvasMouseDown(TGrMouseButton::Left, GrShift::Left, 900, 500);
             t.ctx.SetTool(dtPointer);
         }},
        {"an entity deleted with its relations",
         [](PaintIndexTest &t) {
             t.prompt.answers = {IUserPrompt::Yes};
             t.ctx.DeleteObject(t.ShapeAt(1, 1), true);
         }},
        {"an attribute added and the entity sized again",
         [](PaintIndexTest &t) {
             build::Attribute(*t.model, *t.At(0, 2), QStringLiteral("a_very_long_attribute_name_that_widens"), false);
             t.ShapeAt(0, 2)->CalcSize();
         }},
        {"a relation's label moved",
         [](PaintIndexTest &t) {
             auto *line = static_cast<TGrRelation *>(t.ctx.Lines().Item(0));
             line->SetLabelOffset(line->GetLabelOffset() + QPoint(500, 400));
         }},
        {"an entity hidden", [](PaintIndexTest &t) { t.ShapeAt(2, 2)->SetVisible(false); }},
        {"a submodel of a few entities shown",
         [](PaintIndexTest &t) {
             auto *sub = t.model->AddSubmodel();
             t.model->IDSUBMOD = sub->ID();
             t.model->AddSubmodelItem(t.At(0, 0))->Position = QPoint(900, 800);
             t.model->AddSubmodelItem(t.At(0, 1));
             t.model->AddSubmodelItem(t.At(1, 0));
             for (TRelace *r : t.model->Relations)
                 if (r->PARENTENTITYID == t.At(0, 0)->ID())
                     t.model->AddSubmodelItem(r);
             t.Load();
         }},
        {"the zoom changed", [](PaintIndexTest &t) { t.ctx.SetZoom(50); }},
    };
    for (const IndexEdit &e : edits) {
        Reset();
        grid.clear();
        BuildGrid();
        Load();
        PaintPart({0, 0, Canvas.width(), Canvas.height()});
        ASSERT_EQ(StaleRoutes(), QStringList());
        e.edit(*this);
        ExpectIndexMatchesScan(e.what);
        ctx.SetZoom(100);
    }
}

// A data-flow level: moving a box reorders flows over the whole level.
TEST_F(PaintIndexTest, APaintOfAnAreaOfALevelFindsTheFlowsOfAMovedBox)
{
    TTerminator *t = Terminator(0, {50, 50});
    TProcess *p = Process(0, false, {700, 50});
    TDataStore *d = Store(0, {700, 700});
    struct TFlowEnds
    {
        TDfdObject *From;
        int FromKind;
        TDfdObject *To;
        int ToKind;
    };
    for (const TFlowEnds &ends : {TFlowEnds{t, dkTerminator, p, dkProcess}, TFlowEnds{p, dkProcess, d, dkDataStore}}) {
        TDataFlow *flow = model->AddDataFlow(ends.From, ends.To, 0);
        flow->FromObjType = ends.FromKind;
        flow->FromId = ends.From->ID();
        flow->ToObjType = ends.ToKind;
        flow->ToId = ends.To->ID();
    }
    Load(1);
    PaintPart({0, 0, Canvas.width(), Canvas.height()});
    ShapeOf(gkProcess, p->ID())->MoveTo(100, 900);
    PaintPart({0, 0, 300, 300});
    for (const QRect &area : {QRect(0, 800, 400, 400), QRect(600, 0, 400, 300), QRect(0, 0, 1600, 1200)})
        EXPECT_EQ(ctx.ShapesToPaint(QRectF(area)), Scanned(area)) << area.x() << "," << area.y();
}

} // namespace
