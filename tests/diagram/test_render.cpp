// A small ER diagram and a small data-flow diagram painted into an image
// at 100 %: every shape leaves ink where it lies.

#include "shape_fixture.h"

#include <QImage>

namespace {

// Diagrams built from model objects and their shapes are painted into a 900 by 700 image and
// judged by counting pixels in chosen areas. With page lines and grid off, the background stays
// pure white, so any other colour there is ink from a shape. Tests fill the model, create shapes
// by id, paint, and only then read sizes and route points, because painting is what brings these
// up to date. ClippedRepaint and Notation build on the same helpers but run over parameters.
class Render : public ShapeTest
{
protected:
    Render() : image(900, 700, QImage::Format_ARGB32_Premultiplied)
    {
        settings.PageVisible = false;
        ctx.SetDisplayGrid(false);
        // The font's own metrics, so that boxes fit the texts painted.
        ctx.SetTextMetrics(nullptr);
    }
    void Paint()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        ctx.SetPaintRect({0, 0, image.width(), image.height()});
        ctx.PaintTo(&painter, true);
    }
    // Pixels that are not the white background inside the rectangle.
    int Ink(const TGrRect &r) const
    {
        int n = 0;
        // The rectangle is cut to the image because pixels outside it cannot be read. Right and
        // Bottom are exclusive, so the rectangles that Box makes cover just the shape's width and
        // height.
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, image.height()); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, image.width()); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    ++n;
        return n;
    }
    int Colored(const TGrRect &r, QRgb color) const
    {
        // Only exact matches count, so a pixel blended with its surroundings at an edge is not
        // included.
        int n = 0;
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, image.height()); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, image.width()); ++x)
                if (image.pixel(x, y) == color)
                    ++n;
        return n;
    }
    static TGrRect Box(const TGrBase *s) { return {s->X(), s->Y(), s->X() + s->Width(), s->Y() + s->Height()}; }
    // The middle of a route, away from the boxes it joins.
    static TGrRect Middle(const TGrRelationAbs *r)
    {
        // On a straight route P1 and P3 can share the same x or y and would span a flat rectangle;
        // 3 units on each side give it an area to count in.
        return TGrRect::Spanned(r->RoutePoint(1), r->RoutePoint(3)).Inflated(3);
    }

    QImage image;
};

TEST_F(Render, EntityRelationDiagram)
{
    src.view.AlignInColumns = true;
    // The entities are given an empty size, yet Box needs a real one: they must have been sized
    // from their contents by the time painting is done.
    TGREntity *a = Entity(1, {40, 40}, {}, QStringLiteral("ZAKAZNIK"));
    src.AddAttribute(1, 11, QStringLiteral("ID"), true);
    src.AddAttribute(1, 12, QStringLiteral("JMENO"));
    TGREntity *b = Entity(2, {400, 40}, {}, QStringLiteral("OBJEDNAVKA"));
    src.AddAttribute(2, 21, QStringLiteral("CISLO"), true);
    src.AddAttribute(2, 22, QStringLiteral("ZAKAZNIK_ID"), true, true);
    src.FindEntity(2)->DEPENDENT = true;
    TGREntity *c = Entity(3, {400, 400}, {}, QStringLiteral("ZBOZI"));
    TGREntity *d = Entity(4, {40, 400}, {}, QStringLiteral("KATEGORIE"));
    TGrRelation *identifying = Relation(10, 1, 2, RelationCode::Identifying);
    TGrRelation *nonIdentifying = Relation(11, 2, 3, RelationCode::NonIdentifying);
    src.FindRelation(11)->PARCIALITYPARENT = RelationCode::Optional;
    src.FindRelation(11)->CARDINALITYNVALUE = 5;
    TGrRelation *informational = Relation(12, 4, 3, RelationCode::Informational);
    // Colours in the model hold red in the lowest byte, unlike qRgb. In the same way the note's
    // 0xC0FFFF below becomes qRgb(255, 255, 192).
    src.FindRelation(12)->COLOR = 0x0000FF; // red
    TGrRelation *self = Relation(13, 4, 4, RelationCode::NonIdentifying);
    src.AddNote(1, {QStringLiteral("Poznámka k modelu"), QStringLiteral("druhý řádek")});
    Tsubmod_item *notePlace = src.AddPlacement(90, soNote, 1, {700, 40});
    notePlace->Color = 0xC0FFFF;
    auto *note = ctx.NewShape<TGrNote>(src, 1, 90);
    src.title.Project = QStringLiteral("Obchod");
    auto *title = ctx.NewShape<TGrTitle>(src, 1, src.AddPlacement(80, soTitleBlock, 1, {650, 400})->ID());
    ctx.SetShadows(true);
    // Attributes and the dependent flag were added to the model after the entity shapes were
    // created, so the shapes have to read their rows again.
    for (TGREntity *e : {a, b, c, d})
        e->RefreshRows();
    ctx.Selection().Select(b);

    Paint();
    EXPECT_EQ(image.size(), QSize(900, 700));
    for (const TGrBase *s : std::initializer_list<const TGrBase *>{a, b, c, d, note, title})
        EXPECT_GT(Ink(Box(s)), 0) << "kind " << s->Kind() << " at " << s->X() << "," << s->Y();
    for (const TGrRelation *r : {identifying, nonIdentifying, informational, self}) {
        // An assertion, because Middle reads route points, which mean nothing on a relation
        // without a route.
        ASSERT_TRUE(r->IsRoutable());
        EXPECT_GT(Ink(Middle(r)), 0) << "relation " << r->ObjectId();
    }
    EXPECT_GT(Colored(Middle(informational), qRgb(255, 0, 0)), 0);
    // The note is filled with its placement's colour; the selected entity's
    // caption is drawn on black.
    EXPECT_GT(Colored(Box(note), qRgb(255, 255, 192)), 0);
    EXPECT_GT(Colored({b->X() + 5, b->Y() + 2, b->X() + 40, b->Y() + 14}, qRgb(0, 0, 0)), 50);
    // Nothing is drawn far from every shape.
    EXPECT_EQ(Ink({250, 250, 350, 330}), 0);
}

TEST_F(Render, DataFlowDiagram)
{
    // AddBox returns the model object, so further fields can be set on it before the shape is
    // created from the same id.
    src.AddBox(src.processes, 1, QStringLiteral("Vyřízení objednávky"), {300, 250})->ProcessNoText =
        QStringLiteral("1");
    auto *process = ctx.NewShape<TGrProcess>(src, 1);
    src.AddBox(src.terminators, 2, QStringLiteral("Zákazník"), {40, 260});
    auto *terminator = ctx.NewShape<TGrTerminator>(src, 2);
    src.AddBox(src.stores, 3, QStringLiteral("Objednávky"), {600, 270})->Color = 0xFFE0E0;
    auto *store = ctx.NewShape<TGrDataStore>(src, 3);
    src.AddFlow(10, QStringLiteral("objednávka"), dkTerminator, 2, dkProcess, 1);
    auto *in = ctx.NewShape<TGrDataFlow>(src, 10);
    src.AddFlow(11, QStringLiteral("záznam"), dkProcess, 1, dkDataStore, 3);
    src.FindDataFlow(11)->Type = TDataFlow::dfControl;
    auto *out = ctx.NewShape<TGrDataFlow>(src, 11);
    // This flow ends at no object, so its last route point has to come from ToPosition; the final
    // check expects exactly (400, 600).
    src.AddFlow(12, QStringLiteral("potvrzení"), dkProcess, 1, dkNone, 0);
    src.FindDataFlow(12)->ToPosition = QPoint(400, 600);
    auto *free = ctx.NewShape<TGrDataFlow>(src, 12);

    Paint();
    for (const TGrBase *s : std::initializer_list<const TGrBase *>{process, terminator, store})
        EXPECT_GT(Ink(Box(s)), 0) << "kind " << s->Kind();
    for (const TGrDataFlow *f : {in, out, free})
        EXPECT_GT(Ink(Middle(f)), 0) << "flow " << f->ObjectId();
    // The store's bands are solid black across its width.
    EXPECT_EQ(image.pixel(store->X() + 10, store->Y() + 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(store->X() + 10, store->Y() + store->Height() - 2), qRgb(0, 0, 0));
    EXPECT_EQ(free->RoutePoint(4), QPoint(400, 600));
}

TEST_F(Render, PrintingWithoutColourDrawsBlackOnWhite)
{
    Entity(1, {40, 40}, {}, QStringLiteral("A"));
    // Green for the entity and red for the relation: print mode has to override the colours of
    // both kinds of shape.
    src.FindEntity(1)->COLOR = 0x00FF00;
    Entity(2, {300, 40}, {}, QStringLiteral("B"));
    TGrRelation *r = Relation(10, 1, 2);
    src.FindRelation(10)->COLOR = 0x0000FF;
    ctx.SetPrintMode(true);
    Paint();
    EXPECT_EQ(Colored({0, 0, 900, 700}, qRgb(0, 255, 0)), 0);
    EXPECT_EQ(Colored(Middle(r), qRgb(255, 0, 0)), 0);
    // Without this check, a relation that was not drawn at all would also pass the test for
    // missing red.
    EXPECT_GT(Ink(Middle(r)), 0);
}

} // namespace

namespace {

// A repaint of a few areas draws the shapes there and skips the others,
// at any zoom.
class ClippedRepaint : public Render, public ::testing::WithParamInterface<int>
{
};

TEST_P(ClippedRepaint, OnlyShapesInTheAreaAreDrawn)
{
    const int zoom = GetParam();
    ctx.SetZoom(zoom);
    TGREntity *inside = Entity(1, {100, 100}, {100, 80});
    TGREntity *outside = Entity(2, {350, 100}, {80, 80});
    image.fill(Qt::white);
    QPainter painter(&image);
    // Turns diagram units into pixels, rounding down: at 50 % the outer entity's x of 350 becomes
    // 175, at 200 % it becomes 700, still inside the image.
    auto device = [&](int v) { return v * zoom / 100; };
    // In diagram units the clip spans 90 to 240 across and 90 to 210 down. It encloses the first
    // entity (100 to 200, 100 to 180) and ends well before the second at 350.
    painter.setClipRect(QRect(device(90), device(90), device(150), device(120)));
    TGrCanvasScope scope(ctx, &painter);
    ctx.PaintDiagram(false);
    // Ended by hand because an image takes only one active painter at a time, and a second one is
    // opened on it below.
    painter.end();
    auto deviceBox = [&](const TGrBase *s) {
        return TGrRect{device(s->X()), device(s->Y()), device(s->X() + s->Width()), device(s->Y() + s->Height())};
    };
    EXPECT_GT(Ink(deviceBox(inside)), 0);
    EXPECT_EQ(Ink(deviceBox(outside)), 0);
    // Drawn without the clip, the other shape appears too.
    image.fill(Qt::white);
    QPainter full(&image);
    // The first scope is still alive here; both last until the test ends and are destroyed in
    // reverse order, this one first.
    TGrCanvasScope fullScope(ctx, &full);
    ctx.PaintDiagram(false);
    full.end();
    EXPECT_GT(Ink(deviceBox(outside)), 0);
}

INSTANTIATE_TEST_SUITE_P(Diagram, ClippedRepaint, ::testing::Values(100, 50, 200));

} // namespace

namespace {

struct NotationCase
{
    const char *name;
    quint8 type;
    quint8 parentPartiality;
    // In the cases below, -1 gives the identifying and non-identifying kinds a crow's foot and 1
    // leaves it out.
    qint32 cardinality;
    bool bar;       // a bar 10 units out from the parent end
    bool oval;      // a white oval 10 to 20 units out
    bool crowsFoot; // at the child end
};

void PrintTo(const NotationCase &c, std::ostream *os)
{
    *os << c.name;
}

class Notation : public Render, public ::testing::WithParamInterface<NotationCase>
{
};

TEST_P(Notation, EndMarks)
{
    const NotationCase &c = GetParam();
    // Parent side 2 with P0 (200, 150); child side 0 with P4 (400, 150).
    Entity(1, {100, 100}, {100, 100});
    Entity(2, {400, 100}, {100, 100});
    // The label would sit on the line and could put ink into the areas sampled below.
    src.view.ShowRelationNames = false;
    TGrRelation *r = Relation(10, 1, 2, c.type);
    src.FindRelation(10)->PARCIALITYPARENT = c.parentPartiality;
    src.FindRelation(10)->CARDINALITYNVALUE = c.cardinality;
    Paint();
    // The areas below are fixed coordinates, so they say something about the marks only if the
    // route ends exactly here.
    ASSERT_EQ(r->RoutePoint(0), QPoint(200, 150));
    ASSERT_EQ(r->RoutePoint(4), QPoint(400, 150));
    // Columns 209 to 211 surround the bar at 200 + 10. Rows 145 to 147 stay above the line at y =
    // 150, so the line itself is not counted.
    EXPECT_EQ(Ink({209, 145, 212, 148}) > 0, c.bar);
    // Columns 214 to 216 are the middle of the oval, which spans 210 to 220, and the rows catch
    // its upper rim.
    EXPECT_EQ(Ink({214, 145, 217, 148}) > 0, c.oval);
    // The line itself is covered by the oval's white inside.
    EXPECT_EQ(Ink({214, 149, 217, 152}) > 0, !c.oval);
    // Just before the child's edge at 400 and just below the line, where only a spreading crow's
    // foot leaves ink.
    EXPECT_EQ(Ink({394, 151, 397, 153}) > 0, c.crowsFoot);
}

// The informational case is optional and many, yet expects no marks: the relation's kind overrides
// the other two values. The lambda makes each case's name part of the test name, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Diagram, Notation,
    ::testing::Values(NotationCase{"MandatoryMany", RelationCode::Identifying, 0, -1, true, false, true},
                      NotationCase{"OptionalMany", RelationCode::NonIdentifying, 1, -1, false, true, true},
                      NotationCase{"MandatoryOne", RelationCode::NonIdentifying, 0, 1, true, false, false},
                      NotationCase{"Informational", RelationCode::Informational, 1, -1, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
