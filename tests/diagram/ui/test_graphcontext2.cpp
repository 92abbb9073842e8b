// The model-bound context on an ER diagram: building the shapes, placing,
// connecting, moving, bend points, attribute drags, rows and deleting.

#include "graphctx_fixture.h"

#include "model/struct_attribute.h"
#include "model/struct_relation.h"

namespace {

// One table row for the placing test. The expected corner lies 5 units up and left of the click,
// so a click at (200, 300) gives (195, 295). Near the canvas edge the same shift would give (-2,
// -3) for a click at (3, 2), and the clamp turns that into (1, 1).
struct PlaceCase
{
    int tool;
    QPoint click;
    QPoint topLeft;
};

// Each tool goes through a real canvas click on a fresh diagram. The test then compares the
// shape's corner with the position stored in the model, because the two are kept separately and
// both must hold the clamped value.
TEST_F(GraphContextTest, APlacementToolStoresTheShapesTopLeftCorner)
{
    const PlaceCase cases[] = {
        {dtEntity, {200, 300}, {195, 295}},
        {dtNote, {200, 300}, {195, 295}},
        {dtTitle, {200, 300}, {195, 295}},
        {dtDataStore, {200, 300}, {195, 295}},
        {dtTerminator, {200, 300}, {195, 295}},
        {dtProcess, {200, 300}, {195, 295}},
        // Near the corner the shape is clamped onto the canvas; the model
        // keeps where it really is.
        {dtEntity, {3, 2}, {1, 1}},
        {dtDataStore, {3, 2}, {1, 1}},
    };
    for (const PlaceCase &c : cases) {
        Reset();
        // The comparison relies on the order of the tool constants: the tools from dtDataStore
        // upwards are loaded with 1, the entity, note and title tools with 0. A tool constant
        // inserted among them could load the wrong kind of diagram here.
        Load(c.tool >= dtDataStore ? 1 : 0);
        ctx.SetTool(c.tool);
        // A title lands in Lines() and the other shapes land in Objects(), so the sum of both
        // counts lets one check serve every tool.
        const int before = ctx.Objects().Count() + ctx.Lines().Count();
        EXPECT_TRUE(ctx.CanvasMouseDown(TGrMouseButton::Left, GrShift::Left, c.click.x(), c.click.y())) << c.tool;
        // This must stop the test on failure, because the next statement takes the last item of a
        // list that would otherwise hold no new shape.
        ASSERT_EQ(ctx.Objects().Count() + ctx.Lines().Count(), before + 1) << c.tool;
        // A new shape is appended, so it is the last item of its own list.
        const TGrBase *shape = c.tool == dtTitle ? ctx.Lines().Item(ctx.Lines().Count() - 1)
                                                 : ctx.Objects().Item(ctx.Objects().Count() - 1);
        EXPECT_EQ(QPoint(shape->X(), shape->Y()), c.topLeft) << c.tool;
        // This starts as (0, 0), which no case expects, so a tool added to the table without a
        // case in the switch fails the comparison instead of passing unnoticed.
        QPoint stored;
        switch (c.tool) {
        case dtEntity: stored = model->Entities.FindById(shape->ObjectId())->POSITION; break;
        case dtNote: stored = model->FreeTexts.FindById(shape->ObjectId())->Position; break;
        // A title's position is read through the shape's own Placement(), while the other kinds
        // are looked up in a model collection by the shape's ObjectId().
        case dtTitle: stored = static_cast<const TGrTitle *>(shape)->Placement()->Position; break;
        case dtDataStore: stored = model->DataStores.FindById(shape->ObjectId())->Position; break;
        case dtTerminator: stored = model->Terminators.FindById(shape->ObjectId())->Position; break;
        case dtProcess: stored = model->Processes.FindById(shape->ObjectId())->Position; break;
        }
        EXPECT_EQ(stored, c.topLeft) << c.tool;
        EXPECT_TRUE(model->Changed) << c.tool;
        // A click on the new shape places nothing more.
        model->Changed = false;
        // The press lies 3 units inside the new shape. Hitting an existing shape must return
        // false, leave both counts alone and not mark the model as changed.
        EXPECT_FALSE(ctx.CanvasMouseDown(TGrMouseButton::Left, GrShift::Left, shape->X() + 3, shape->Y() + 3)) << c.tool;
        EXPECT_EQ(ctx.Objects().Count() + ctx.Lines().Count(), before + 1) << c.tool;
        EXPECT_FALSE(model->Changed) << c.tool;
    }
}

// Inside a submodel the position belongs to the placement record, so the test checks that record
// first and then a rebuilt diagram, which can only know the position from the model.
TEST_F(GraphContextTest, AnEntityPlacedInASubmodelGetsItsPlacementThere)
{
    auto *sub = model->AddSubmodel();
    // The current submodel has to be set before Load(), since loading builds the shapes of
    // whichever submodel is current.
    model->IDSUBMOD = sub->ID();
    Load();
    TGREntity *shape = ctx.PlaceNewEntity(400, 250);
    ASSERT_NE(shape->Placement(), nullptr);
    EXPECT_EQ(shape->Placement()->SubmodelId, sub->ID());
    // The 5 unit shift applies here too: (400, 250) becomes (395, 245).
    EXPECT_EQ(shape->Placement()->Position, QPoint(395, 245));
    // Comparing the whole vector also proves that the tree was notified exactly once.
    EXPECT_EQ(window.treeCodes, std::vector<int>{tuEntityAdded});
    // The next build of the submodel shows it where it was placed.
    Load();
    // The new submodel had no items of its own, so the placed entity is the only one and Item(0)
    // below is certain to be it.
    ASSERT_EQ(CountKind(gkEntity), 1);
    EXPECT_EQ(ctx.Objects().Item(0)->X(), 395);
}

// The first load is the main view with everything in it. The later ones show a submodel that has
// A, B and their relation as items, so C and the relation from A to C must stay out.
TEST_F(GraphContextTest, LoadingShowsTheSubmodelsObjectsWithoutMarkingTheModel)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    TEntity *c = Entity("C", {100, 400});
    TRelace *ab = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
    model->AddRelation(a->ID(), c->ID(), RelationCode::NonIdentifying);
    Load();
    EXPECT_EQ(CountKind(gkEntity), 3);
    EXPECT_EQ(CountKind(gkRelation), 2);

    auto *sub = model->AddSubmodel();
    model->IDSUBMOD = sub->ID();
    // The placement's position takes precedence over the entity's own in a submodel: A is drawn at
    // x 20 although its own position is (100, 100).
    model->AddSubmodelItem(a)->Position = QPoint(20, 30);
    model->AddSubmodelItem(b);
    Tsubmod_item *shown = model->AddSubmodelItem(ab);
    // Building the model may have set the flag, so it is cleared here to make the last check speak
    // only for what follows.
    model->Changed = false;
    Load();
    EXPECT_EQ(CountKind(gkEntity), 2);
    ASSERT_EQ(CountKind(gkRelation), 1);
    EXPECT_EQ(ShapeOf(gkEntity, a->ID())->X(), 20);
    // Hiding keeps the item but sets its Shown flag to false. The next load must then leave the
    // relation out although both of its entities are still visible.
    shown->Shown = false;
    Load();
    EXPECT_EQ(CountKind(gkRelation), 0);
    EXPECT_FALSE(model->Changed);
}

// One row per relation tool, with the type code that must reach the model and the child's rows in
// display order.
struct ConnectCase
{
    int tool;
    quint8 kind;
    // The child's own key comes first and the migrated parent key after it. An informational
    // relation migrates no key, so only "b_id" is left.
    QStringList childRows;
};

// This drives the whole mouse path of press, move and release, where other tests call
// ConnectEntities directly. The entity under the press becomes the parent and the one under the
// release becomes the child.
TEST_F(GraphContextTest, ARubberLineBetweenEntitiesMakesARelationOfTheToolsKind)
{
    const ConnectCase cases[] = {
        {dtIdentifying, RelationCode::Identifying, {"b_id", "a_id"}},
        {dtNonIdentifying, RelationCode::NonIdentifying, {"b_id", "a_id"}},
        {dtInformational, RelationCode::Informational, {"b_id"}},
    };
    for (const ConnectCase &c : cases) {
        Reset();
        TEntity *a = Entity("A", {100, 100});
        TEntity *b = Entity("B", {400, 100});
        Load();
        ctx.SetTool(c.tool);
        // Press on A, drag, release on B (device pixels at 100 %).
        ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
        ctx.MouseMove(GrShift::Left, 300, 110);
        // The point (410, 110) lies just inside B, whose corner is at (400, 100).
        ctx.MouseUp(TGrMouseButton::Left, 0, 410, 110);
        ASSERT_EQ(model->Relations.Count(), 1) << c.tool;
        const auto *r = model->Relations.Item(0);
        EXPECT_EQ(r->PARENTENTITYID, a->ID());
        EXPECT_EQ(r->CHILDENTITYID, b->ID());
        EXPECT_EQ(r->TYPE, c.kind) << c.tool;
        // There is no Load() after the drag, so the relation's shape and the child's new rows must
        // have been made by the connection itself.
        ASSERT_NE(ShapeOf(gkRelation, r->ID()), nullptr);
        // The child's rows show the migrated key at once.
        QStringList rows;
        for (const TGrAttribute &row : ShapeOf<TGREntity>(gkEntity, b->ID())->Rows())
            rows << row.Name;
        EXPECT_EQ(rows, c.childRows) << c.tool;
        EXPECT_TRUE(model->Changed);
        // Connecting must hand the context back idle, otherwise the next connection would be
        // refused.
        EXPECT_FALSE(ctx.Busy());
    }
}

// The first call makes A an ancestor of B. The second would make B an ancestor of A, and
// identifying keys would then migrate in a circle.
TEST_F(GraphContextTest, AnIdentifyingRelationBackToAnAncestorIsRefused)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    Load();
    ctx.SetTool(dtIdentifying);
    ctx.ConnectEntities(ShapeOf(gkEntity, a->ID()), ShapeOf(gkEntity, b->ID()));
    ctx.ConnectEntities(ShapeOf(gkEntity, b->ID()), ShapeOf(gkEntity, a->ID()));
    // Model and diagram are counted separately, so a refused relation may leave neither a record
    // nor a stray shape.
    EXPECT_EQ(model->Relations.Count(), 1);
    EXPECT_EQ(CountKind(gkRelation), 1);
    EXPECT_EQ(prompt.messages, QStringList{"Rekurzivni relace"});
    EXPECT_FALSE(ctx.Busy());
}

// A relation drawn while a submodel is current needs a submodel item of its own, because a rebuild
// shows only what the submodel lists.
TEST_F(GraphContextTest, ARelationDrawnInASubmodelStaysInIt)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    auto *sub = model->AddSubmodel();
    model->IDSUBMOD = sub->ID();
    // Both entities must be items of the submodel, or they would have no shapes to connect.
    model->AddSubmodelItem(a);
    model->AddSubmodelItem(b);
    Load();
    ctx.SetTool(dtNonIdentifying);
    ctx.ConnectEntities(ShapeOf(gkEntity, a->ID()), ShapeOf(gkEntity, b->ID()));
    ASSERT_EQ(model->Relations.Count(), 1);
    const qint32 id = model->Relations.GetBase(0)->ID();
    const Tsubmod_item *item = model->SubmodelItems.FindInSubmodel(id, soRelation, sub->ID());
    ASSERT_NE(item, nullptr);
    // The new shape must already refer to the item before any rebuild, since the shape's placement
    // is what ties it to this submodel.
    EXPECT_EQ(ShapeOf<TGrRelation>(gkRelation, id)->PlacementId(), item->ID());
    Load();
    EXPECT_NE(ShapeOf(gkRelation, id), nullptr) << "shown again after a rebuild";
}

TEST_F(GraphContextTest, TheSelfRelationToolMakesANonIdentifyingRelationOnOneClick)
{
    TEntity *a = Entity("A", {100, 100});
    Load();
    ctx.SetTool(dtSelfRelation);
    // The result is false although a relation is created, so a caller cannot read false as "the
    // click did nothing".
    EXPECT_FALSE(ctx.CanvasMouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110));
    ASSERT_EQ(model->Relations.Count(), 1);
    const auto *r = model->Relations.Item(0);
    EXPECT_EQ(r->PARENTENTITYID, a->ID());
    EXPECT_EQ(r->CHILDENTITYID, a->ID());
    EXPECT_EQ(r->TYPE, RelationCode::NonIdentifying);
    // Painting has no check of its own. It makes sure that a route with both ends on the same
    // entity can be drawn.
    Paint();
}

// A many-to-many connection is resolved into a new entity and two identifying relations, each
// running from one original entity to the new one.
TEST_F(GraphContextTest, ManyToManyPlacesAnEntityBetweenAndMakesItTheChildOfBoth)
{
    TEntity *a = Entity("A", {100, 100});
    // The odd x coordinate makes the halfway point fractional, so the expected position also pins
    // down the rounding.
    TEntity *b = Entity("B", {301, 200});
    Load();
    ctx.SetTool(dtManyToMany);
    ctx.ConnectEntities(ShapeOf(gkEntity, a->ID()), ShapeOf(gkEntity, b->ID()));
    ASSERT_EQ(model->Entities.Count(), 3);
    // A and B were added first, so the entity created by the tool is the third.
    const auto *middle = model->Entities.Item(2);
    const TGrBase *shape = ShapeOf(gkEntity, middle->ID());
    ASSERT_NE(shape, nullptr);
    // Halfway between the corners is (100 + 301) / 2 = 200 after truncation and (100 + 200) / 2 =
    // 150. The usual shift of 5 then gives (195, 145).
    EXPECT_EQ(QPoint(shape->X(), shape->Y()), QPoint(195, 145));
    ASSERT_EQ(model->Relations.Count(), 2);
    for (const TRelace *r : model->Relations) {
        EXPECT_EQ(r->CHILDENTITYID, middle->ID());
        EXPECT_EQ(r->TYPE, RelationCode::Identifying);
    }
    // Both parent keys have migrated, in the order in which the two ends were passed to
    // ConnectEntities.
    EXPECT_EQ(AttributesOf(*middle), (QStringList{"a_id", "b_id"}));
}

// A refusal must also leave the busy state as it found it, because that state belongs to whoever
// set it.
TEST_F(GraphContextTest, ABusyContextRefusesToConnect)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    Load();
    ctx.SetBusy(true);
    ctx.SetTool(dtNonIdentifying);
    ctx.ConnectEntities(ShapeOf(gkEntity, a->ID()), ShapeOf(gkEntity, b->ID()));
    EXPECT_EQ(model->Relations.Count(), 0);
    EXPECT_EQ(prompt.messages, QStringList{"Im busy"});
    EXPECT_TRUE(ctx.Busy());
    ctx.SetBusy(false);
    // The window hears only the two explicit SetBusy calls. A third entry would mean that the
    // refused connection had switched the state itself.
    EXPECT_EQ(window.busyCalls, (std::vector<bool>{true, false}));
}

// A bend point follows a move only when both ends of its relation are selected. With A and B
// selected, the relation to C has one end standing still and keeps its route.
TEST_F(GraphContextTest, MovingTwoEntitiesMovesTheBendPointsOnlyOfTheRelationBetweenThem)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    TEntity *c = Entity("C", {100, 500});
    TRelace *ab = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
    TRelace *ac = model->AddRelation(a->ID(), c->ID(), RelationCode::NonIdentifying);
    ab->SetPoints({QPoint(250, 60)});
    ac->SetPoints({QPoint(60, 300)});
    Load();
    Paint();
    ctx.Selection().Add(ShapeOf(gkEntity, a->ID()));
    ctx.Selection().Add(ShapeOf(gkEntity, b->ID()));
    ctx.MoveSelectionBy(20, 30);
    EXPECT_EQ(a->POSITION, QPoint(120, 130));
    // The point moves by the same offset as the entities: (250, 60) plus (20, 30) is (270, 90).
    EXPECT_EQ(ab->BendPoints, (QList<QPoint>{QPoint(270, 90)}));
    EXPECT_EQ(ac->BendPoints, (QList<QPoint>{QPoint(60, 300)}));
    EXPECT_TRUE(model->Changed);
}

// The same drag runs in the main view and in a submodel. The main view writes to the relation's
// BendPoints and the submodel writes to the item's Points, so each view has a route of its own.
TEST_F(GraphContextTest, ACommittedBendPointIsStoredInThePlacementOrTheRelation)
{
    for (bool inSubmodel : {false, true}) {
        Reset();
        TEntity *a = Entity("A", {100, 100});
        TEntity *b = Entity("B", {400, 300});
        TRelace *ab = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
        ab->SetPoints({QPoint(250, 60)});
        Tsubmod_item *item = nullptr;
        if (inSubmodel) {
            auto *sub = model->AddSubmodel();
            model->IDSUBMOD = sub->ID();
            model->AddSubmodelItem(a);
            model->AddSubmodelItem(b);
            item = model->AddSubmodelItem(ab);
            // The item gets the same starting point as the relation, so bend point 0 exists at
            // (250, 60) in both passes and the drag can be written once.
            item->SetPoints({QPoint(250, 60)});
        }
        Load();
        Paint();
        auto *line = ShapeOf<TGrRelation>(gkRelation, ab->ID());
        ctx.StartBendPointDrag(line, 0, 250, 60);
        EXPECT_EQ(ctx.DragState(), dsBendPoint);
        // Only the feedback line is moved here. The model must stay untouched until the button is
        // released.
        ctx.DoubleLine().MoveTo(260, 80);
        EXPECT_FALSE(model->Changed) << "the feedback changes nothing";
        ctx.MouseUp(TGrMouseButton::Left, 0, 260, 80);
        const QList<QPoint> expected{QPoint(260, 80)};
        EXPECT_EQ(inSubmodel ? item->Points : ab->BendPoints, expected) << inSubmodel;
        if (inSubmodel) {
            EXPECT_EQ(ab->BendPoints, (QList<QPoint>{QPoint(250, 60)})) << "the main view keeps its own";
        }
        EXPECT_TRUE(model->Changed);
    }
}

// One row per kind of drop. The source loses the attribute only when Shift is up and the attribute
// is not a foreign key.
struct DropCase
{
    bool shift;
    bool foreignKey;
    bool sourceKeeps;
};

// The test looks at three places after the drop: the target's attributes, the source's attributes
// and the target's visible rows.
TEST_F(GraphContextTest, DroppingAnAttributeRowMovesOrCopiesIt)
{
    const DropCase cases[] = {
        {true, false, true},   // Shift copies
        {false, false, false}, // a plain drop moves
        {false, true, true},   // a migrated key is copied even so
    };
    for (const DropCase &c : cases) {
        Reset();
        TEntity *a = Entity("A", {100, 100});
        TEntity *b = Entity("B", {400, 100});
        TEntity *target = Entity("T", {100, 400});
        build::Attribute(*model, *a, QStringLiteral("note"));
        // B is the parent here, so its key "b_id" migrates into A and becomes the foreign key row
        // that is dragged.
        if (c.foreignKey)
            model->AddRelation(b->ID(), a->ID(), RelationCode::NonIdentifying);
        Load();
        auto *source = ShapeOf<TGREntity>(gkEntity, a->ID());
        const QString dragged = c.foreignKey ? QStringLiteral("b_id") : QStringLiteral("note");
        // The pointer refers into the shape's own row list, so it is used only to start the drag
        // and not after the drop, which may rebuild the rows.
        const TGrAttribute *row = nullptr;
        for (const TGrAttribute &r : source->Rows())
            if (r.Name == dragged)
                row = &r;
        ASSERT_NE(row, nullptr);
        // The row's coordinates are relative to the shape, so the shape's corner is added, plus a
        // few units to land inside the row.
        ctx.StartAttributeDrag(source, source->X() + row->X + 5, source->Y() + row->Y + 2);
        ASSERT_EQ(ctx.DragState(), dsAttribute);
        EXPECT_EQ(window.dragCursor, dragged);
        // The release at (110, 410) is inside T, whose corner is at (100, 400). Shift is read from
        // the release, not from the start of the drag.
        ctx.MouseUp(TGrMouseButton::Left, c.shift ? TShiftState(GrShift::Shift) : TShiftState(0), 110, 410);
        EXPECT_TRUE(AttributesOf(*target).contains(dragged)) << c.shift << c.foreignKey;
        EXPECT_EQ(AttributesOf(*a).contains(dragged), c.sourceKeeps) << c.shift << c.foreignKey;
        EXPECT_TRUE(window.dragCursor.isEmpty());
        EXPECT_TRUE(model->Changed);
        // The copy is a plain attribute of its own.
        for (const TAttribute *attr : model->Attributes) {
            // Even a copied foreign key must arrive without its key flags, since no relation leads
            // to the target.
            if (attr->ENTITYID == target->ID() && attr->Name() == dragged) {
                EXPECT_FALSE(attr->PK);
                EXPECT_FALSE(attr->IsForeignKey());
            }
        }
        QStringList targetRows;
        // The shape is looked up again without a Load(), so the drop itself must have refreshed
        // the target's rows.
        for (const TGrAttribute &r : ShapeOf<TGREntity>(gkEntity, target->ID())->Rows())
            targetRows << r.Name;
        EXPECT_TRUE(targetRows.contains(dragged)) << "the rows follow";
    }
}

TEST_F(GraphContextTest, DroppingAnAttributeOnItsOwnEntityOrTheCanvasChangesNothing)
{
    TEntity *a = Entity("A", {100, 100});
    Load();
    auto *source = ShapeOf<TGREntity>(gkEntity, a->ID());
    const TGrAttribute &row = source->Rows().front();
    // The first point lies inside A itself and the second on empty canvas. In both cases the drag
    // has to end without a trace in the model.
    for (QPoint drop : {QPoint(110, 110), QPoint(700, 700)}) {
        ctx.StartAttributeDrag(source, source->X() + row.X + 5, source->Y() + row.Y + 2);
        ctx.MouseUp(TGrMouseButton::Left, 0, drop.x(), drop.y());
        EXPECT_EQ(AttributesOf(*a), QStringList{"a_id"});
        EXPECT_FALSE(model->Changed);
    }
    // The counter covers both passes: a drag counts as one use of the tool even if its drop
    // changed nothing.
    EXPECT_EQ(window.toolUsed, 2);
}

struct RowCase
{
    // In these cases depth 0 shows no rows, depth 1 only the key and depth 3 all attributes.
    int depth;
    bool physical;
    bool pkMarks;
    QStringList rows;
};

// A physical row is the name, a space, the type, a space and then the constraint marks, with "
// (PK)" appended for a key. Empty marks still leave their space, hence the double space in "a_id
// Integer  (PK)" and the trailing one in "plain Integer ".
TEST_F(GraphContextTest, RowsFollowTheDepthTheViewAndTheSubmodelsKeyMarks)
{
    TEntity *e = Entity("A", {100, 100});
    TAttribute *both = build::Attribute(*model, *e, QStringLiteral("code"));
    // Not null and unique together yield the "UNN" mark in the physical view. The logical view
    // shows the bare name.
    both->NOTNULL = true;
    both->UNIQUE = true;
    build::Attribute(*model, *e, QStringLiteral("plain"));
    const RowCase cases[] = {
        {3, false, true, {"a_id (PK)", "code", "plain"}},
        {3, false, false, {"a_id", "code", "plain"}},
        {1, false, true, {"a_id (PK)"}},
        {0, false, true, {}},
        {3, true, true, {"a_id Integer  (PK)", "code Integer UNN", "plain Integer "}},
    };
    for (const RowCase &c : cases) {
        ctx.View().DisplayDepth = c.depth;
        ctx.View().PhysicalView = c.physical;
        ctx.View().AlignInColumns = false;
        // The key mark is a setting of the current submodel, unlike the three view settings above
        // it. All of them are set before Load(), which builds the rows.
        model->GetCurrentSubmodel()->DisplayPkIndicator = c.pkMarks;
        Load();
        QStringList rows;
        for (const TGrAttribute &r : ShapeOf<TGREntity>(gkEntity, e->ID())->Rows())
            rows << r.DisplayText;
        EXPECT_EQ(rows, c.rows) << c.depth << c.physical << c.pkMarks;
    }
}

// Rows whose attributes share a type but differ in size, domain or key
// each show their own type text, with and without domain names.
TEST_F(GraphContextTest, EachRowShowsItsOwnTypeText)
{
    // With false the entity starts without a key row, so its rows match the table below one to
    // one.
    TEntity *e = Entity("A", {100, 100}, false);
    TDictType *money = model->DictTypes.AddDictType(QStringLiteral("Money"), TDocFixture::TypeNumeric, 12, 2);
    money->DICTNAME = QStringLiteral("d_money");
    TDictType *counter = model->DictTypes.AddDictType(QStringLiteral("Counter"), TDocFixture::TypeSerial, 0, 0);
    counter->DICTNAME = QStringLiteral("d_counter");
    // One attribute with its two expected texts. A domain overrides the attribute's own type:
    // "price" is declared as an integer but shows "Number(12,2)" from its domain, or "d_money"
    // when domain names are on.
    struct TTyped
    {
        const char *column;
        qint32 dataType;
        qint32 length;
        qint32 decimal;
        TDictType *dict;
        // A foreign key must not count by itself, so with the same domain "own_counter" shows
        // "Counter" while "parent_counter" shows "Integer". With domain names on, both show
        // "d_counter".
        bool foreignKey;
        QString shortText;    // the model's type, by name
        QString domainName;   // with domain names shown
    };
    TTyped typed[] = {
        {"short_name", TDocFixture::TypeVarchar, 20, 0, nullptr, false, "String(20)", "String(20)"},
        {"long_name", TDocFixture::TypeVarchar, 80, 0, nullptr, false, "String(80)", "String(80)"},
        {"ratio", TDocFixture::TypeNumeric, 10, 2, nullptr, false, "Number(10,2)", "Number(10,2)"},
        {"finer_ratio", TDocFixture::TypeNumeric, 10, 3, nullptr, false, "Number(10,3)", "Number(10,3)"},
        {"price", TDocFixture::TypeInteger, 0, 0, money, false, "Number(12,2)", "d_money"},
        {"own_counter", TDocFixture::TypeInteger, 0, 0, counter, false, "Counter", "d_counter"},
        {"parent_counter", TDocFixture::TypeInteger, 0, 0, counter, true, "Integer", "d_counter"},
    };
    for (const TTyped &t : typed) {
        TAttribute *a = build::Attribute(*model, *e, QString::fromLatin1(t.column));
        a->DATATYPEID = t.dataType;
        a->LENGTH = t.length;
        a->DECIMAL = t.decimal;
        a->DICTTYPEID = t.dict ? t.dict->ID() : 0;
        // There is no parent entity in this test. Setting a source is enough to make the attribute
        // count as a foreign key.
        if (t.foreignKey)
            a->SetFkSource(1, 1, 1);
    }
    for (const bool domains : {false, true}) {
        ctx.View().UserDataTypes = domains;
        Load();
        const auto &rows = ShapeOf<TGREntity>(gkEntity, e->ID())->Rows();
        // Both lists are indexed together below, so a different row count has to stop the test
        // here.
        ASSERT_EQ(rows.size(), std::size(typed));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].TypeText, domains ? typed[i].domainName : typed[i].shortText)
                << typed[i].column << " domains " << domains;
    }
}

// A is the parent of one relation and the child of the other, so deleting it must remove relation
// shapes at either end.
TEST_F(GraphContextTest, DeletingAnEntityTakesItsRelationShapesAlong)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    TEntity *c = Entity("C", {100, 400});
    model->AddRelation(a->ID(), b->ID(), RelationCode::Identifying);
    model->AddRelation(c->ID(), a->ID(), RelationCode::NonIdentifying);
    Load();
    Paint();
    TGrBase *shape = ShapeOf(gkEntity, a->ID());
    // The shape is both selected and current, so the deletion has to release it from both roles.
    ctx.Selection().Select(shape);
    ctx.SetCurrent(shape);
    // No: nothing changes.
    prompt.answers = {IUserPrompt::No};
    EXPECT_FALSE(ctx.DeleteObject(shape, true));
    EXPECT_EQ(CountKind(gkRelation), 2);
    EXPECT_EQ(prompt.questions, QStringList{"Opravdu smazat entitu A ?"});

    // The addresses are kept for comparison only. They must not be dereferenced later, since the
    // entity is deleted.
    std::vector<TEntity *> removed;
    ctx.OnObjectRemoved = [&](tgraphcontext2 &, TEntity &e, qint32 submodel) {
        removed.push_back(&e);
        // A deletion from the whole model is reported with -1 in place of a submodel id.
        EXPECT_EQ(submodel, -1);
    };
    prompt.answers = {IUserPrompt::Yes};
    ctx.DeleteSelection();
    EXPECT_EQ(removed, std::vector<TEntity *>{a});
    EXPECT_EQ(model->Entities.Count(), 2);
    EXPECT_EQ(CountKind(gkRelation), 0);
    EXPECT_EQ(CountKind(gkEntity), 2);
    EXPECT_EQ(ctx.CurrentObject(), nullptr);
    // The rest of the diagram is whole: hover, click and paint.
    ctx.MouseMove(0, 110, 110);
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
    ctx.MouseUp(TGrMouseButton::Left, 0, 110, 110);
    Paint();
    EXPECT_EQ(AttributesOf(*b), QStringList{"b_id"}) << "the key that came from A is gone";
}

// The relation is deleted while it is hovered, current and still pressed. The mouse events
// afterwards would reach a destroyed shape if the context had kept a pointer to it in any of these
// roles.
TEST_F(GraphContextTest, DeletingARelationUnderTheMouseLeavesNothingBehind)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    TRelace *r = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
    r->SetName(QStringLiteral("R1"));
    Load();
    Paint();
    TGrBase *line = ShapeOf(gkRelation, r->ID());
    // The route is copied, because the line it comes from is gone by the time the last mouse
    // events use the midpoint.
    const TGrRelationAbs::Route route = static_cast<TGrRelation *>(line)->RoutePoints();
    const QPoint mid = route[2];
    ctx.MouseMove(0, mid.x(), mid.y());
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, mid.x(), mid.y());
    ASSERT_EQ(ctx.CurrentObject(), line);
    prompt.answers = {IUserPrompt::Yes};
    ctx.DeleteSelection();
    EXPECT_EQ(prompt.questions, QStringList{"Opravdu smazat relaci R1 ?"});
    EXPECT_EQ(model->Relations.Count(), 0);
    EXPECT_EQ(CountKind(gkRelation), 0);
    // The button still counts as down here, so this would continue a drag of the deleted relation
    // if one were left over.
    ctx.MouseMove(GrShift::Left, mid.x() + 10, mid.y());
    ctx.MouseUp(TGrMouseButton::Left, 0, mid.x() + 10, mid.y());
    ctx.DblClick();
    Paint();
}

TEST_F(GraphContextTest, DeletingSeveralAsksOnceWithTheCount)
{
    for (IUserPrompt::Answer answer : {IUserPrompt::No, IUserPrompt::Yes}) {
        Reset();
        // The list is compared as a whole in each pass, so the question of the previous pass must
        // not remain in it.
        prompt.questions.clear();
        Entity("A", {100, 100});
        Entity("B", {400, 100});
        model->AddFreeText();
        Load();
        ctx.SelectAll();
        // The two entities and the free text make three, the number the question has to name.
        ASSERT_EQ(ctx.SelectionCount(), 3);
        prompt.answers = {answer};
        ctx.DeleteSelection();
        EXPECT_EQ(prompt.questions, QStringList{"Opravdu smazat 3 vybraných objektů"});
        // The selection is emptied after either answer, also when the objects stay.
        EXPECT_EQ(ctx.SelectionCount(), 0);
        EXPECT_EQ(ctx.Objects().Count(), answer == IUserPrompt::Yes ? 0 : 3);
        EXPECT_EQ(model->Entities.Count(), answer == IUserPrompt::Yes ? 0 : 2);
    }
}

// Removing from a submodel touches only its items. In the main view the call does nothing, as that
// view has no items to take away.
TEST_F(GraphContextTest, RemovingFromASubmodelKeepsTheModelObjects)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    TRelace *r = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
    // In the main submodel nothing is removed.
    Load();
    ctx.RemoveFromSubmodel(ShapeOf(gkEntity, a->ID()));
    EXPECT_EQ(CountKind(gkEntity), 2);

    auto *sub = model->AddSubmodel();
    model->IDSUBMOD = sub->ID();
    model->AddSubmodelItem(a);
    model->AddSubmodelItem(b);
    Tsubmod_item *item = model->AddSubmodelItem(r);
    Load();
    ctx.RemoveFromSubmodel(ShapeOf(gkRelation, r->ID()));
    // A relation's item is kept and marked as hidden, so the choice survives a rebuild.
    EXPECT_FALSE(item->Shown);
    EXPECT_TRUE(model->Changed) << "hiding is saved";
    EXPECT_EQ(model->Relations.Count(), 1);
    ctx.RemoveFromSubmodel(ShapeOf(gkEntity, a->ID()));
    // Only B is left in the submodel, while the model still holds both entities.
    EXPECT_EQ(CountKind(gkEntity), 1);
    EXPECT_EQ(model->Entities.Count(), 2);
    Paint();
}

struct EscCase
{
    TGrDragState state;
    // Both the character code 27 and Qt::Key_Escape must cancel, so callers may pass either form.
    int key;
    bool cancelled;
};

// The order of the cases matters. The mouse cases press at (110, 110) and need A in its starting
// place, but the one with key 13 stays active until the release and may move A. The attribute case
// after it takes its press point from the shape instead.
TEST_F(GraphContextTest, EscCancelsOnlyAMoveOrARubberLine)
{
    TEntity *a = Entity("A", {100, 100});
    Entity("B", {400, 100});
    const EscCase cases[] = {
        {dsOutline, 27, true},
        {dsRubberLine, 27, true},
        {dsOutline, Qt::Key_Escape, true},
        {dsOutline, 13, false},
        {dsAttribute, 27, false},
    };
    for (const EscCase &c : cases) {
        Load();
        TGrBase *shape = ShapeOf(gkEntity, a->ID());
        if (c.state == dsOutline) {
            ctx.SetTool(dtPointer);
            ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
            // The pointer tool is given a move after the press to reach the outline state. The
            // rubber line below needs only the press.
            ctx.MouseMove(GrShift::Left, 150, 150);
        } else if (c.state == dsRubberLine) {
            ctx.SetTool(dtNonIdentifying);
            ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
        } else {
            const TGrAttribute &row = static_cast<TGREntity *>(shape)->Rows().front();
            ctx.StartAttributeDrag(shape, shape->X() + row.X + 5, shape->Y() + row.Y + 2);
        }
        ASSERT_EQ(ctx.DragState(), c.state);
        EXPECT_EQ(ctx.CancelDrag(c.key), c.cancelled);
        EXPECT_EQ(ctx.DragState() == dsIdle, c.cancelled);
        // Releasing after a cancel changes nothing.
        ctx.MouseUp(TGrMouseButton::Left, 0, 410, 110);
        // The release above is over B, so a rubber line that survived would have made a relation.
        // A drag that was not cancelled may rightly change the model, so nothing is checked for
        // it.
        if (c.cancelled) {
            EXPECT_EQ(model->Relations.Count(), 0);
            EXPECT_EQ(a->POSITION, QPoint(100, 100));
        }
        // The next case must start idle, whatever this one left behind.
        ctx.SetDragState(dsIdle);
    }
}

// Stands in for a dialog that the user confirms: it changes the entity and returns true, which the
// context takes as accepted.
class AcceptingEditors : public IDiagramEditors
{
public:
    bool EditEntity(TModel &, TEntity &e) override
    {
        e.SetName(QStringLiteral("Renamed"));
        return true;
    }
};

TEST_F(GraphContextTest, ADoubleClickOpensTheEntityEditorAndShowsItsResult)
{
    TEntity *a = Entity("A", {100, 100});
    Load();
    // Without editors nothing happens.
    ctx.MouseDown(TGrMouseButton::Left, GrShift::Left, 110, 110);
    // DblClick() takes no coordinates and acts on the object made current by the press before it.
    // That is why the second double click needs no new press.
    ctx.DblClick();
    EXPECT_EQ(ShapeOf<TGREntity>(gkEntity, a->ID())->Caption(), QStringLiteral("A"));
    AcceptingEditors editors;
    // The editors are registered globally and live on this stack frame, so they must be
    // unregistered before the test ends.
    setDiagramEditors(&editors);
    ctx.DblClick();
    setDiagramEditors(nullptr);
    EXPECT_EQ(ShapeOf<TGREntity>(gkEntity, a->ID())->Caption(), QStringLiteral("Renamed"));
    // A single entry proves that the double click without editors reported no edit.
    EXPECT_EQ(window.treeCodes, std::vector<int>{tuEntityEdited});
    EXPECT_FALSE(ctx.Busy());
}

// Editors that change a relation's kind, or the not-null of an entity's
// foreign keys, and accept.
class KindChangingEditors : public IDiagramEditors
{
public:
    quint8 Kind = RelationCode::NonIdentifying;
    bool NotNull = true;
    bool EditRelation(TModel &m, TRelace &r) override
    {
        // An editor commits its working copy through the document.
        TRelace edited(&m);
        edited.Assign(r);
        edited.TYPE = Kind;
        // The relation still has its old kind here and the copy has the new one, so the document
        // can see what changed and run its rules.
        m.CommitRelationEdit(r, edited);
        return true;
    }
    bool EditEntity(TModel &m, TEntity &e) override
    {
        // Only the foreign keys of the edited entity are touched. Its own attributes keep their
        // not-null setting.
        for (TAttribute *a : m.Attributes)
            if (a->ENTITYID == e.ID() && a->IsForeignKey())
                a->NOTNULL = NotNull;
        // An editor commits through the document, which runs the rules.
        m.EntityKeysChanged(e.ID());
        return true;
    }
};

// The relation takes the default colour of its new kind, and the child is coloured as dependent
// only while its relation is identifying. Going from identifying to informational therefore keeps
// the relation's colour but turns the child back to independent.
TEST_F(GraphContextTest, AnEditedRelationsKindRecoloursTheRelationAndItsChild)
{
    constexpr qint32 Identifying = 0x0000C0, NonIdentifying = 0x00C000, Independent = 0xFFFFFF, Dependent = 0xE0E0FF;
    struct Case
    {
        quint8 from, to;
        qint32 relationColour, childColour;
    } cases[] = {
        {RelationCode::NonIdentifying, RelationCode::Identifying, Identifying, Dependent},
        {RelationCode::Identifying, RelationCode::NonIdentifying, NonIdentifying, Independent},
        // An informational kind has no default colour: the relation keeps its own.
        {RelationCode::NonIdentifying, RelationCode::Informational, NonIdentifying, Independent},
        {RelationCode::Identifying, RelationCode::Informational, Identifying, Independent},
    };
    for (const Case &c : cases) {
        Reset();
        model->DEFAULTIDENTIFYINGRELATIONCOLOR = Identifying;
        model->DEFAULTNONIDENTIFYINGRELATIONCOLOR = NonIdentifying;
        model->DEFAULTINDEPENDENTENTITYCOLOR = Independent;
        model->DEFAULTDEPENDENTENTITYCOLOR = Dependent;
        TEntity *a = Entity("A", {100, 100});
        TEntity *b = Entity("B", {400, 100});
        // The child gets the independent colour before the relation exists, so an identifying
        // start can recolour it when the relation is added.
        b->COLOR = Independent;
        TRelace *r = model->AddRelation(a->ID(), b->ID(), c.from);
        Load();
        KindChangingEditors editors;
        editors.Kind = c.to;
        setDiagramEditors(&editors);
        ctx.EditRelation(ShapeOf<TGrRelation>(gkRelation, r->ID()));
        setDiagramEditors(nullptr);
        // Nothing is reloaded after the edit, and the colours are read from the model objects
        // themselves.
        EXPECT_EQ(r->COLOR, c.relationColour) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(b->COLOR, c.childColour) << int(c.from) << "->" << int(c.to);
    }
}

TEST_F(GraphContextTest, AnEditedEntitysKeysSetTheParentEndOfItsRelations)
{
    TEntity *a = Entity("A", {100, 100});
    TEntity *b = Entity("B", {400, 100});
    // The parent end follows the foreign keys only with this option on, so it is set before the
    // relation is created.
    model->SYNCHPARCIALITY = true;
    TRelace *r = model->AddRelation(a->ID(), b->ID(), RelationCode::NonIdentifying);
    ASSERT_EQ(r->PARCIALITYPARENT, RelationCode::Mandatory);
    Load();
    KindChangingEditors editors;
    setDiagramEditors(&editors);
    // Nullable comes first because the relation starts as mandatory. Each pass then has to change
    // the value, first to optional and then back.
    for (const bool notNull : {false, true}) {
        editors.NotNull = notNull;
        ctx.EditEntity(ShapeOf<TGREntity>(gkEntity, b->ID()));
        EXPECT_EQ(r->PARCIALITYPARENT, notNull ? RelationCode::Mandatory : RelationCode::Optional) << notNull;
    }
    setDiagramEditors(nullptr);
}

// The rectangle is in pixels at the current zoom and relative to the first visible page. At 50
// percent the corner (100, 200) becomes (50, 100).
TEST_F(GraphContextTest, ImageCoordinatesAreThePixelsOfTheEntityOnItsPage)
{
    TEntity *a = Entity("A", {100, 200});
    Load();
    ctx.SetZoom(50);
    TGrBase *shape = ShapeOf(gkEntity, a->ID());
    // The added 1 rounds the half up. The check below allows one pixel either way, so it does not
    // depend on the exact rounding of the right edge.
    const int right = (100 + shape->Width() + 1) / 2;
    ctx.CalcImageCoordinates();
    EXPECT_EQ(a->ImageRect.Left, 50);
    EXPECT_EQ(a->ImageRect.Top, 100);
    EXPECT_NEAR(a->ImageRect.Right, right, 1);
    // On the second page column the page's pixel width is taken off.
    ctx.SetFirstPage(2, 1);
    ctx.CalcImageCoordinates();
    // Only the column was changed, so the page width is subtracted from the left edge while the
    // top stays at 100. The width is halved by the zoom as well, rounded up.
    EXPECT_EQ(a->ImageRect.Left, 50 - (ctx.PageWidth() + 1) / 2);
    EXPECT_EQ(a->ImageRect.Top, 100);
}

} // namespace
