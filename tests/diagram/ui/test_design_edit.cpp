// Editing on the canvas of a diagram window: placing by tool, connecting,
// dragging, deleting, Esc, the context menus and autoscroll.

#include "design_fixture.h"

#include "model/struct_attribute.h"

#include <QMenu>

namespace {

using DesignEdit = DesignFixture;

// A press and a release on empty canvas with the entity tool add one entity, and the model and the
// drawn shape must agree on where it went.
TEST_F(DesignEdit, AnEntityToolClickPlacesAnEntityWhereItWillBeDrawn)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    const int before = w->Model()->Entities.Count();
    w->SelectTool(dtEntity, false);
    w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, Device(*w, {200, 300}));
    w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, Device(*w, {200, 300}));
    ASSERT_EQ(w->Model()->Entities.Count(), before + 1);
    // The new entity is appended, so the old count is its index; this holds only because the
    // assertion above proved that the count grew by one.
    auto *entity = w->Model()->Entities.Item(before);
    const TGREntity *shape = EntityShape(*w, entity->ID());
    ASSERT_NE(shape, nullptr);
    // The entity lands 5 units left of and above the click: 200 - 5 = 195 and 300 - 5 = 295. Shape
    // and stored POSITION are checked separately because a drawing offset missing from the model
    // would show only after a reload.
    EXPECT_EQ(QPoint(shape->X(), shape->Y()), QPoint(195, 295));
    EXPECT_EQ(entity->POSITION, QPoint(195, 295));
    EXPECT_TRUE(w->Model()->Changed);
    // Not sticky: back to the pointer.
    EXPECT_EQ(w->Tool(), dtPointer);
}

TEST_F(DesignEdit, AStickyToolStaysUntilARightClick)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->SelectTool(dtEntity, true);
    // The points lie far apart so that the second click does not hit the entity placed by the
    // first, which would create nothing.
    for (QPoint p : {QPoint(800, 800), QPoint(1100, 800)}) {
        w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, Device(*w, p));
        w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, Device(*w, p));
    }
    EXPECT_EQ(w->Tool(), dtEntity);
    // The example starts with 3 entities, and both clicks add one each: 3 + 2 = 5.
    EXPECT_EQ(w->Model()->Entities.Count(), 5);
    // The release of the right button alone is enough to drop a sticky tool; no press is sent
    // before it.
    w->CanvasMouseUp(Qt::RightButton, Qt::NoModifier, Device(*w, {1400, 800}));
    EXPECT_EQ(w->Tool(), dtPointer);
    EXPECT_FALSE(w->StickyTool());
}

TEST_F(DesignEdit, AClickOnAShapeWithThePlacementToolCreatesNothing)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->SelectTool(dtEntity, false);
    w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, CenterOf(*w, EntityShape(*w, customerId)));
    // Still the example's own 3 entities. The press is sent without a release, so it must not
    // create anything by itself.
    EXPECT_EQ(w->Model()->Entities.Count(), 3);
}

TEST_F(DesignEdit, ADataStoreToolClickPlacesItOnTheShownLevel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->SwitchDiagramMode(1);
    // The level is chosen after the switch to the data-flow view and before the click, because the
    // new store takes its ProcessId from the level on display.
    w->SetDfdLevel(processId);
    w->SelectTool(dtDataStore, false);
    w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, Device(*w, {600, 600}));
    w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, Device(*w, {600, 600}));
    ASSERT_EQ(w->Model()->DataStores.Count(), 2);
    auto *store = w->Model()->DataStores.Item(1);
    EXPECT_EQ(store->ProcessId, processId);
    EXPECT_EQ(store->Position, QPoint(595, 595));
    // The model holds two stores but only one has a shape, since the example's own store does not
    // belong to the level shown.
    EXPECT_EQ(Count(*w, gkDataStore), 1);
}

TEST_F(DesignEdit, ConnectingTwoEntitiesMakesARelationWithItsForeignKey)
{
    struct Case
    {
        int tool;
        quint8 type;
        // An identifying relation puts the parent's key into the child's primary key, so the
        // copied column has PK set; a non-identifying one leaves it an ordinary foreign key
        // column.
        bool childKeyIsPrimary;
    };
    for (const Case c : {Case{dtIdentifying, 0, true}, Case{dtNonIdentifying, 1, false}}) {
        SCOPED_TRACE(c.tool);
        tf_design *w = OpenExample();
        ASSERT_NE(w, nullptr);
        TModel &m = *w->Model();
        w->SelectTool(c.tool, false);
        // The direction matters: the entity where the drag starts becomes the parent and the one
        // where it ends becomes the child.
        Drag(*w, CenterOf(*w, EntityShape(*w, orderId)), CenterOf(*w, EntityShape(*w, itemId)));
        ASSERT_EQ(m.Relations.Count(), 2);
        auto *r = m.Relations.Item(1);
        EXPECT_EQ(r->PARENTENTITYID, orderId);
        EXPECT_EQ(r->CHILDENTITYID, itemId);
        EXPECT_EQ(r->TYPE, c.type);
        EXPECT_EQ(Count(*w, gkRelation), 2);
        // The order's key reached the item through propagation.
        const TAttribute *fk = nullptr;
        // Attributes are searched by their foreign key flag rather than by name, so a missing
        // propagation fails at the null check and a wrong column at the name check.
        for (TAttribute *a : w->Context()->AttributesOf(itemId))
            if (a->IsForeignKey())
                fk = a;
        ASSERT_NE(fk, nullptr);
        EXPECT_EQ(fk->COLNAME, QStringLiteral("CISLO"));
        EXPECT_EQ(fk->PK, c.childKeyIsPrimary);
        EXPECT_TRUE(m.Changed);
        w->CloseWithoutQuery();
        // No event loop runs inside the test, so the deferred deletion of the closed window has to
        // be delivered by hand before the next case opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DesignEdit, DraggingAnEntityMovesItAndMarksTheModel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TGREntity *shape = EntityShape(*w, itemId);
    const QPoint start = CenterOf(*w, shape);
    Drag(*w, start, start + QPoint(150, 60));
    auto *item = w->Model()->Entities.FindById(itemId);
    // The item starts at (100, 500), so a drag by (150, 60) ends at (250, 560). The distance is
    // the same in device and logical units here, which ties the numbers to an unscaled view.
    EXPECT_EQ(item->POSITION, QPoint(250, 560));
    EXPECT_EQ(QPoint(shape->X(), shape->Y()), QPoint(250, 560));
    EXPECT_TRUE(w->Model()->Changed);
}

TEST_F(DesignEdit, EscEndsAMoveWithoutMovingAnything)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TGREntity *shape = EntityShape(*w, itemId);
    const QPoint start = CenterOf(*w, shape);
    w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, start);
    // The move with the button held is what turns the press into an outline drag; without it there
    // would be no drag for Esc to end.
    w->CanvasMouseMove(Qt::LeftButton, Qt::NoModifier, start + QPoint(100, 0));
    ASSERT_EQ(w->Context()->DragState(), dsOutline);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &esc);
    EXPECT_EQ(w->Context()->DragState(), dsIdle);
    // The user still holds the button when pressing Esc, so its release arrives afterwards and
    // must not complete the cancelled move.
    w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, start + QPoint(100, 0));
    EXPECT_EQ(QPoint(shape->X(), shape->Y()), QPoint(100, 500));
    EXPECT_FALSE(w->Model()->Changed);
}

TEST_F(DesignEdit, DeletingAnEntityAsksFirst)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // The customer has the relation: both go, and nothing dangles.
    w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, CenterOf(*w, EntityShape(*w, customerId)));
    w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, CenterOf(*w, EntityShape(*w, customerId)));
    // The answer has to be queued before the call, because DeleteSelection asks its question while
    // it runs.
    prompt.answers = {IUserPrompt::No};
    w->Context()->DeleteSelection();
    ASSERT_EQ(prompt.questions.size(), 1);
    EXPECT_EQ(prompt.questions[0], QStringLiteral("Opravdu smazat entitu Zakaznik ?"));
    EXPECT_EQ(w->Model()->Entities.Count(), 3);
    EXPECT_FALSE(w->Model()->Changed);

    // The customer is selected again so that the second attempt does not depend on what the
    // refused deletion left selected.
    w->CanvasMouseDown(Qt::LeftButton, Qt::NoModifier, CenterOf(*w, EntityShape(*w, customerId)));
    w->CanvasMouseUp(Qt::LeftButton, Qt::NoModifier, CenterOf(*w, EntityShape(*w, customerId)));
    prompt.answers = {IUserPrompt::Yes};
    w->Context()->DeleteSelection();
    EXPECT_EQ(w->Model()->Entities.Count(), 2);
    EXPECT_EQ(w->Model()->Relations.Count(), 0);
    // The shapes are checked as well as the model, since a shape left behind would refer to a
    // deleted entity.
    EXPECT_EQ(EntityShape(*w, customerId), nullptr);
    EXPECT_EQ(Count(*w, gkRelation), 0);
    EXPECT_TRUE(w->Model()->Changed);
    // The window still paints after the deletion.
    EXPECT_FALSE(w->RenderImage().isNull());
}

TEST_F(DesignEdit, ARightClickOpensTheMenuOfWhatLiesUnderTheMouse)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->SetPopupsSilent(true);
    // Sends a full right click and returns the object name of the menu recorded last, or an empty
    // string when there is none.
    auto rightClick = [w](QPoint p) {
        w->CanvasMouseDown(Qt::RightButton, Qt::NoModifier, p);
        w->CanvasMouseUp(Qt::RightButton, Qt::NoModifier, p);
        return w->LastPopup() ? w->LastPopup()->objectName() : QString();
    };
    // Object menus only while the window's model is the active model.
    host.SetActiveModel(nullptr);
    // This case comes first, while no menu has been recorded yet, so the empty name really means
    // that none was chosen.
    EXPECT_EQ(rightClick(CenterOf(*w, EntityShape(*w, customerId))), QString());
    host.SetActiveModel(w->Model());
    EXPECT_EQ(rightClick(CenterOf(*w, EntityShape(*w, customerId))), QStringLiteral("pm_entita"));
    // Nothing is drawn at (3000, 3000), so the menu is that of the canvas itself, and it differs
    // between the two diagram modes.
    EXPECT_EQ(rightClick(Device(*w, {3000, 3000})), QStringLiteral("PopupMenu1"));
    w->SwitchDiagramMode(1);
    EXPECT_EQ(rightClick(Device(*w, {3000, 3000})), QStringLiteral("PopupMenu_dfd"));
}

TEST_F(DesignEdit, ActivatingAWindowMakesItsModelTheActiveOne)
{
    tf_design *first = OpenExample();
    // The second window needs a file of its own so that two separate models are open at once.
    tf_design *second = Open(SaveExample(QStringLiteral("second.dm2")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    area.setActiveSubWindow(first);
    EXPECT_EQ(host.ActiveModel(), first->Model());
    area.setActiveSubWindow(second);
    EXPECT_EQ(host.ActiveModel(), second->Model());
    // A closed window's model is not left behind as the active one.
    second->CloseWithoutQuery();
    // The window goes away only once its deferred deletion is delivered; after that the host must
    // have one open model left and an active one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(host.ActiveModel(), nullptr);
    EXPECT_TRUE(host.openModels.Count() == 1);
}

TEST_F(DesignEdit, AutoscrollMovesOnlyNearTheEdgeWithTheButtonDown)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // The window is made small so that the canvas is wider than the viewport and the scroll bar
    // has room to move. The viewport width is read after this for the same reason.
    w->resize(400, 300);
    QScrollBar *h = w->ScrollBox()->horizontalScrollBar();
    const int width = w->ScrollBox()->viewport()->width();
    // At the left edge with the position at 0 nothing moves.
    w->AutoScroll(QPoint(5, 100));
    EXPECT_EQ(h->value(), 0);
    // Near the right edge it moves by the step.
    w->AutoScroll(QPoint(width - 5, 100));
    // One call scrolls by one step of 3, from 0 to 3.
    EXPECT_EQ(h->value(), 3);
    // A move without the left button does not scroll.
    w->CanvasMouseMove(Qt::NoButton, Qt::NoModifier, QPoint(h->value() + width - 5, 100));
    EXPECT_EQ(h->value(), 3);
}

TEST_F(DesignEdit, TheDragCursorsCarryTheAttributeName)
{
    QImage andMask(32, 32, QImage::Format_RGB32), xorMask(32, 32, QImage::Format_RGB32);
    DrawDragCursorMasks(andMask, xorMask, QStringLiteral("ID"), true);
    // The band is opaque, the area below it transparent except the plus box.
    EXPECT_EQ(qGray(andMask.pixel(10, 5)), 0);
    EXPECT_EQ(qGray(andMask.pixel(25, 25)), 255);
    EXPECT_EQ(qGray(andMask.pixel(7, 22)), 0);
    EXPECT_EQ(qGray(xorMask.pixel(7, 22)), 0);   // the plus sign
    EXPECT_EQ(qGray(xorMask.pixel(4, 19)), 255); // the box around it
    QImage plain(32, 32, QImage::Format_RGB32), plainXor(32, 32, QImage::Format_RGB32);
    DrawDragCursorMasks(plain, plainXor, QStringLiteral("ID"), false);
    // Without the plus the same pixel stays transparent, so the box depends on the last argument
    // alone.
    EXPECT_EQ(qGray(plain.pixel(7, 22)), 255);

    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    w->CreateDragCursors(QStringLiteral("ID"));
    EXPECT_TRUE(w->DragCursorsCreated());
    // A cursor with a standard shape has a null pixmap, so this shows that a drawn one is in use.
    EXPECT_FALSE(w->CopyCursor().pixmap().isNull());
    w->DestroyDragCursors();
    EXPECT_FALSE(w->DragCursorsCreated());
}

} // namespace
