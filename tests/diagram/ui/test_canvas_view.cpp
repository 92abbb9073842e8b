// The view stays where the user put it: every gesture on the canvas, at
// several zooms and scrolled far from the origin, leaves the scroll
// position as it was, except a drag at the edge of the view, which scrolls.
// The events go through the panel as the window system delivers them, with
// the keyboard focus on the panel as after a real click.

#include "design_fixture.h"

#include "model/struct_entity.h"

#include <QMouseEvent>

namespace {

// Supplies the file to open, mouse events in panel coordinates and the scroll position to compare.
// Panel coordinates count from the canvas origin and not from the visible corner, so a point keeps
// its coordinates when the view scrolls.
struct CanvasViewFixture : DesignFixture
{
    // Two entities far from the canvas origin, side by side.
    QString FarModel()
    {
        // The model is built in memory, saved and dropped; the tests open the file afresh for each
        // run. Only the two IDs are kept, since pointers into this model end with the function.
        auto m = fx.NewModel();
        TEntity *left = build::Entity(*m, QStringLiteral("LEVA"));
        // Far enough from the origin that the scroll bars can stand above 0 even at 50 % zoom.
        left->POSITION = QPoint(1500, 1200);
        TEntity *right = build::Entity(*m, QStringLiteral("PRAVA"));
        right->POSITION = QPoint(1800, 1200);
        build::Attribute(*m, *left, QStringLiteral("ID"), true);
        build::Attribute(*m, *right, QStringLiteral("ID"), true);
        leftId = left->ID();
        rightId = right->ID();
        const QString path = Path(QStringLiteral("far.dm2"));
        EXPECT_TRUE(m->SaveModelToFile(path));
        return path;
    }

    // As in Qt's own events, button is the one that changed and held the buttons down after the
    // event. The event is sent and not posted, so the panel has handled it when this returns.
    static void Mouse(tf_design &w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QWidget *panel = w.Panel();
        QMouseEvent e(type, QPointF(at), panel->mapToGlobal(QPointF(at)), button, held, keys);
        QApplication::sendEvent(panel, &e);
    }
    static void Click(tf_design &w, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(w, QEvent::MouseButtonPress, at, button, button);
        // On release no button is held any more, hence NoButton as the state.
        Mouse(w, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    // The move goes through the halfway point, so the panel sees the drag under way before it
    // reaches its end. A move changes no button, so it carries NoButton while the left one is
    // held.
    static void DragTo(tf_design &w, QPoint from, QPoint to)
    {
        Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    static QPoint Scroll(tf_design &w)
    {
        return {w.ScrollBox()->horizontalScrollBar()->value(), w.ScrollBox()->verticalScrollBar()->value()};
    }

    // Searches only the objects, not the lines, so it finds boxes but no relations or data flows.
    // Returns null when there is no match.
    static const TGrBase *ShapeIn(tf_design &w, int kind, qint32 id)
    {
        const tlistbase &objects = w.Context()->Objects();
        for (int i = 0; i < objects.Count(); ++i)
            if (objects.Item(i)->Kind() == kind && objects.Item(i)->ObjectId() == id)
                return objects.Item(i);
        return nullptr;
    }

    // Set by FarModel and 0 until then. They stay usable for every window opened from the saved
    // file.
    qint32 leftId = 0, rightId = 0;
};

using CanvasView = CanvasViewFixture;

} // namespace

// Runs each gesture at each of the four zooms, each time in a new window on the same file, so no
// run sees what an earlier one changed. The comparison is exact: a shift by a single pixel fails.
TEST_F(CanvasView, NoGestureMovesTheViewAtAnyZoomUnlessItDragsAtTheEdge)
{
    const QString path = FarModel();
    struct Gesture
    {
        const char *what;
        // Receives the centres of both entities and a free spot, all in panel coordinates.
        std::function<void(tf_design &, QPoint left, QPoint right, QPoint empty)> run;
        bool scrolls; // a drag at the edge of the view
    };
    const Gesture gestures[] = {
        {"click on empty canvas", [](tf_design &w, QPoint, QPoint, QPoint empty) { Click(w, empty); }, false},
        {"click on an entity", [](tf_design &w, QPoint left, QPoint, QPoint) { Click(w, left); }, false},
        {"double click on an entity",
         [](tf_design &w, QPoint left, QPoint, QPoint) {
             // A double click arrives as press, release, double click, release, so a full single
             // click comes first.
             Click(w, left);
             Mouse(w, QEvent::MouseButtonDblClick, left, Qt::LeftButton, Qt::LeftButton);
             Mouse(w, QEvent::MouseButtonRelease, left, Qt::LeftButton, Qt::NoButton);
         },
         false},
        {"drag an entity a little",
         [](tf_design &w, QPoint left, QPoint, QPoint) { DragTo(w, left, left + QPoint(30, 40)); }, false},
        {"rubber band on empty canvas",
         [](tf_design &w, QPoint, QPoint, QPoint empty) { DragTo(w, empty, empty + QPoint(60, 50)); }, false},
        {"relation drawn with the tool",
         [](tf_design &w, QPoint left, QPoint right, QPoint) {
             w.SelectTool(dtNonIdentifying, false);
             DragTo(w, left, right);
         },
         false},
        {"identifying relation drawn with the tool",
         [](tf_design &w, QPoint left, QPoint right, QPoint) {
             w.SelectTool(dtIdentifying, false);
             // Drawn from right to left, so the two relation rows together cover both directions.
             DragTo(w, right, left);
         },
         false},
        {"entity placed with the tool",
         [](tf_design &w, QPoint, QPoint, QPoint empty) {
             w.SelectTool(dtEntity, false);
             Click(w, empty);
         },
         false},
        {"note placed with the tool",
         [](tf_design &w, QPoint, QPoint, QPoint empty) {
             w.SelectTool(dtNote, false);
             Click(w, empty);
         },
         false},
        {"title block placed with the tool",
         [](tf_design &w, QPoint, QPoint, QPoint empty) {
             w.SelectTool(dtTitle, false);
             Click(w, empty);
         },
         false},
        {"self relation clicked on an entity",
         [](tf_design &w, QPoint left, QPoint, QPoint) {
             w.SelectTool(dtSelfRelation, false);
             Click(w, left);
         },
         false},
        {"Esc in the middle of a drag",
         [](tf_design &w, QPoint left, QPoint, QPoint) {
             // Esc comes between the move and the release. The user still has the button down
             // then, so a release follows the cancelled drag and must not move the view either.
             Mouse(w, QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
             Mouse(w, QEvent::MouseMove, left + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w.Panel(), &esc);
             Mouse(w, QEvent::MouseButtonRelease, left + QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
         },
         false},
        {"right click on an entity", [](tf_design &w, QPoint left, QPoint, QPoint) { Click(w, left, Qt::RightButton); },
         false},
        {"drag to the right edge of the view",
         [](tf_design &w, QPoint left, QPoint, QPoint) {
             // The target lies 5 pixels inside the right edge of the view: with scroll 600 and a
             // view 1000 wide that is x 1595. The height stays that of the entity, so only the
             // horizontal position may change.
             const QPoint scroll = Scroll(w);
             const QPoint edge(scroll.x() + w.ScrollBox()->viewport()->width() - 5, left.y());
             DragTo(w, left, edge);
         },
         true},
    };
    for (const int zoom : {50, 70, 100, 140}) {
        for (const Gesture &g : gestures) {
            SCOPED_TRACE(testing::Message() << g.what << " at " << zoom << " %");
            // A new window for each run, because most gestures change the model, the selection or
            // the tool.
            tf_design *w = Open(path);
            ASSERT_NE(w, nullptr);
            w->showMaximized();
            // Nobody is there to close a menu, and the right click row would ask for one.
            w->SetPopupsSilent(true);
            // The zoom is set before the centres are taken, because they are device positions that
            // depend on it.
            w->SetZoom(zoom);
            TGREntity *left = EntityShape(*w, leftId);
            TGREntity *right = EntityShape(*w, rightId);
            ASSERT_NE(left, nullptr);
            ASSERT_NE(right, nullptr);
            const QPoint leftAt = CenterOf(*w, left);
            const QPoint rightAt = CenterOf(*w, right);
            // The view starts a little above and left of the entities.
            w->ScrollBox()->horizontalScrollBar()->setValue(leftAt.x() - 150);
            // Leaves the left entity about 150 pixels from the left and 120 from the top, away
            // from the edges where a drag scrolls.
            w->ScrollBox()->verticalScrollBar()->setValue(leftAt.y() - 120);
            const QPoint before = Scroll(*w);
            // At scroll 0 a gesture that threw the view back to the origin would go unnoticed, so
            // both bars must be above 0.
            ASSERT_GT(before.x(), 0);
            ASSERT_GT(before.y(), 0);
            // The centre of the right entity needs 40 pixels of room, or drawing a relation to it
            // would itself be a drag at the edge. If the 300 units between the entities make 420
            // pixels at 140 %, the view has to be wider than 150 + 420 + 40 = 610.
            ASSERT_GT(w->ScrollBox()->viewport()->width(), rightAt.x() - before.x() + 40) << "the view is too small";
            // Keys follow a click on the canvas.
            w->Panel()->setFocus();
            // The distance is in pixels while the entity grows with the zoom, so the spot is
            // checked to be free at each zoom. ObjectAt takes logical coordinates, hence the
            // conversion.
            const QPoint empty = leftAt + QPoint(0, 120);
            ASSERT_EQ(w->Context()->ObjectAt(w->Context()->DeviceToLogicalX(empty.x()),
                                             w->Context()->DeviceToLogicalY(empty.y())),
                      nullptr);
            g.run(*w, leftAt, rightAt, empty);
            // Lets posted events run first, so that a scroll that comes late is still caught.
            QCoreApplication::processEvents();
            const QPoint after = Scroll(*w);
            if (g.scrolls) {
                // Only the direction is checked, since the distance depends on how the drag is
                // processed.
                EXPECT_GT(after.x(), before.x());
                EXPECT_EQ(after.y(), before.y());
            } else {
                EXPECT_EQ(after, before);
            }
            w->Model()->SetModified(false);
            delete w;
        }
    }
}

// The same check for the data-flow diagram, with a process and a store in place of the two
// entities. No row drags at the edge, so the scroll position has to stay equal in each run.
TEST_F(CanvasView, NoDataFlowGestureMovesTheViewAtAnyZoom)
{
    auto m = fx.NewModel();
    auto *process = m->Processes.AddNewItem();
    process->SetName(QStringLiteral("Vyridit"));
    process->Position = QPoint(1500, 1200);
    auto *store = m->DataStores.AddNewItem();
    store->SetName(QStringLiteral("Archiv"));
    store->Position = QPoint(1800, 1200);
    // Each window loads its own model from the file, so the shapes are found by ID and not through
    // these pointers.
    const qint32 processId = process->ID(), storeId = store->ID();
    const QString path = Path(QStringLiteral("flows.dm2"));
    ASSERT_TRUE(m->SaveModelToFile(path));
    struct Gesture
    {
        const char *what;
        std::function<void(tf_design &, QPoint process, QPoint store, QPoint empty)> run;
    };
    const Gesture gestures[] = {
        {"process placed",
         [](tf_design &w, QPoint, QPoint, QPoint empty) {
             w.SelectTool(dtProcess, false);
             Click(w, empty);
         }},
        {"data store placed",
         [](tf_design &w, QPoint, QPoint, QPoint empty) {
             w.SelectTool(dtDataStore, false);
             Click(w, empty);
         }},
        {"terminator placed",
         [](tf_design &w, QPoint, QPoint, QPoint empty) {
             w.SelectTool(dtTerminator, false);
             Click(w, empty);
         }},
        {"flow drawn from the store to the process",
         [](tf_design &w, QPoint process, QPoint store, QPoint) {
             // Starts at the store on the right and ends at the process, both well inside the
             // view.
             w.SelectTool(dtDataFlow, false);
             DragTo(w, store, process);
         }},
        {"double click on the process",
         [](tf_design &w, QPoint process, QPoint, QPoint) {
             Click(w, process);
             Mouse(w, QEvent::MouseButtonDblClick, process, Qt::LeftButton, Qt::LeftButton);
             Mouse(w, QEvent::MouseButtonRelease, process, Qt::LeftButton, Qt::NoButton);
         }},
        {"process dragged a little",
         [](tf_design &w, QPoint process, QPoint, QPoint) { DragTo(w, process, process + QPoint(25, 30)); }},
    };
    for (const int zoom : {50, 70, 100, 140}) {
        for (const Gesture &g : gestures) {
            SCOPED_TRACE(testing::Message() << g.what << " at " << zoom << " %");
            tf_design *w = Open(path);
            ASSERT_NE(w, nullptr);
            w->showMaximized();
            w->SetPopupsSilent(true);
            // Has to come before the lookups below, which search only the shapes of the diagram
            // being shown.
            w->SwitchDiagramMode(1);
            w->SetZoom(zoom);
            const TGrBase *p = ShapeIn(*w, gkProcess, processId);
            const TGrBase *s = ShapeIn(*w, gkDataStore, storeId);
            ASSERT_NE(p, nullptr);
            ASSERT_NE(s, nullptr);
            const QPoint processAt = CenterOf(*w, p);
            const QPoint storeAt = CenterOf(*w, s);
            w->ScrollBox()->horizontalScrollBar()->setValue(processAt.x() - 150);
            w->ScrollBox()->verticalScrollBar()->setValue(processAt.y() - 120);
            const QPoint before = Scroll(*w);
            ASSERT_GT(before.x(), 0);
            w->Panel()->setFocus();
            const QPoint empty = processAt + QPoint(0, 140);
            g.run(*w, processAt, storeAt, empty);
            // As above, pending events are handled before the position is read.
            QCoreApplication::processEvents();
            EXPECT_EQ(Scroll(*w), before);
            w->Model()->SetModified(false);
            delete w;
        }
    }
}
