// The window's automatic layout: the question, what it writes to the model
// in the main view, in a submodel and in the data-flow view.

#include "design_fixture.h"

#include "model/struct_relation.h"

#include <QAction>
#include <QMenu>

namespace {

using DesignLayout = DesignFixture;

// The tests look this text up as a whole entry of prompt.questions, so the space before \r\n, the
// line break and the accents must match the window's wording exactly.
const QString kAutoLayoutQuestion =
    QStringLiteral("Opravdu provést autolayout? \r\nVaše rozvržení pracovní plochy bude přepsáno.");

// Index 0 is enough because the example holds a single relation. The pointer belongs to the model
// of the given window, so it is fetched again for each window opened.
TRelace *OnlyRelation(tf_design &w) { return w.Model()->Relations.Item(0); }

} // namespace

TEST_F(DesignLayout, OnlyYesToTheQuestionLaysOut)
{
    // Asked and LaidOut are separate columns because the last row lays out without any question,
    // while No and Cancel ask and lay out nothing.
    struct Row
    {
        const char *Title;
        bool Confirm;
        std::deque<IUserPrompt::Answer> Answers;
        bool Asked;
        bool LaidOut;
    };
    const Row rows[] = {
        {"No", true, {IUserPrompt::No}, true, false},
        {"Cancel", true, {IUserPrompt::Cancel}, true, false},
        {"Yes", true, {IUserPrompt::Yes}, true, true},
        {"not asked when the setting is off", false, {}, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Title);
        tf_design *w = OpenExample();
        ASSERT_NE(w, nullptr);
        // The bend points make the layout visible: a relation without them would have an empty
        // BendPoints in the No and Cancel rows too, where the list is expected to stay filled.
        OnlyRelation(*w)->SetPoints({QPoint(300, 300), QPoint(320, 340)});
        // Copied before the layout runs, as the entity's own POSITION is what the layout
        // overwrites.
        const QPoint before = w->Model()->Entities.FindById(customerId)->POSITION;
        host.confirmAutoLayout = row.Confirm;
        // The prompt outlives the rows. Without this the question recorded in the Yes row would
        // still be found in the last row, which expects none.
        prompt.questions.clear();
        prompt.answers = row.Answers;
        w->AutoLayout();
        EXPECT_EQ(prompt.questions.contains(kAutoLayoutQuestion), row.Asked);
        // Changed doubles as a check on the setup: in the No and Cancel rows it must be false, so
        // neither opening the example nor setting the points above may mark the model.
        EXPECT_EQ(w->Model()->Changed, row.LaidOut);
        EXPECT_EQ(OnlyRelation(*w)->BendPoints.isEmpty(), row.LaidOut);
        EXPECT_EQ(w->Model()->Entities.FindById(customerId)->POSITION != before, row.LaidOut);
        delete w;
    }
}

TEST_F(DesignLayout, MainViewPositionsGoToTheEntities)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    host.confirmAutoLayout = false;
    // The spacing is fixed here because the expected gap below is worked out from it: 2 x 50 =
    // 100.
    host.autoLayoutSpacing = 50;
    w->AutoLayout();
    TModel &m = *w->Model();
    // Customer and order are one tree: of two nodes the second is the
    // root, the first stands 2 x 50 below it.  The shapes were built again
    // from the positions written.
    const TEntity *customer = m.Entities.FindById(customerId);
    const TEntity *order = m.Entities.FindById(orderId);
    const TGREntity *orderShape = EntityShape(*w, orderId);
    ASSERT_NE(orderShape, nullptr);
    // Y grows downwards. With the order's top at 5 and a shape height of 40, the customer would
    // have to start at 5 + 40 + 100 = 145.
    EXPECT_EQ(customer->POSITION.y(), order->POSITION.y() + orderShape->Height() + 100);
    // The item entity is checked as well, though it has no part in the tree: it too must lie
    // within the layout area, which starts at 5, and its shape must agree with the model.
    for (qint32 id : {customerId, orderId, itemId}) {
        const TGREntity *shape = EntityShape(*w, id);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(QPoint(shape->X(), shape->Y()), m.Entities.FindById(id)->POSITION);
        EXPECT_GE(shape->X(), 5);
        EXPECT_GE(shape->Y(), 5);
    }
    // The submodel's placement keeps its place.
    for (const Tsubmod_item *p : m.SubmodelItems) {
        if (p->SubmodelId == submodelId) {
            EXPECT_EQ(p->Position, QPoint(300, 300));
        }
    }
}

TEST_F(DesignLayout, ASubmodelMovesItsPlacementsOnly)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // The layout works on the view that is shown, so the submodel has to be opened first. In the
    // main view the same call would write to the entities.
    w->ShowSubmodelById(submodelId, true);
    TModel &m = *w->Model();
    // Both the submodel and the object type are compared, since a submodel's items are not told
    // apart by SubmodelId alone. The pointer stays null if nothing matches, which the assertion
    // catches before it is used.
    Tsubmod_item *placement = nullptr;
    for (Tsubmod_item *p : m.SubmodelItems)
        if (p->SubmodelId == submodelId && p->ObjectType == soEntity)
            placement = p;
    ASSERT_NE(placement, nullptr);
    // One bend point is enough to tell the two outcomes apart afterwards: size 1 if the main view
    // was left alone, 0 if the layout cleared it.
    m.Relations.Item(0)->SetPoints({QPoint(300, 300)});
    prompt.answers = {IUserPrompt::Yes};
    w->AutoLayout();
    // One node alone: moved to the corner of the layout area.
    EXPECT_EQ(placement->Position, QPoint(5, 5));
    EXPECT_EQ(m.Entities.FindById(customerId)->POSITION, QPoint(100, 100));
    EXPECT_EQ(m.Relations.Item(0)->BendPoints.size(), 1) << "the main view's bend points stay";
    EXPECT_TRUE(m.Changed);
}

TEST_F(DesignLayout, DataFlowViewPlacesBoxesAndFreeEnds)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    // A flow into the process from nowhere, with a bend point.
    auto *loose = m.DataFlows.AddNewItem();
    loose->SetName(QStringLiteral("Volny"));
    // An end of kind dkNone is attached to no object, so FromPosition alone says where it lies.
    // That is the value the layout has to write for it.
    loose->FromObjType = dkNone;
    loose->FromPosition = QPoint(900, 900);
    loose->ToObjType = dkProcess;
    loose->ToId = processId;
    loose->SetPoints({QPoint(700, 700)});
    w->SwitchDiagramMode(1);
    host.confirmAutoLayout = false;
    w->AutoLayout();
    EXPECT_TRUE(loose->Points.isEmpty());
    // The process has two edges (the store and the free end), so it is the
    // root: the free end and the store share the row below it.
    const TProcess *process = m.Processes.FindById(processId);
    // The shape is searched by kind because its height is needed for the expected row below. The
    // example shows one process at this level, so the match is not ambiguous.
    TGrBase *processShape = nullptr;
    for (int i = 0; i < w->Context()->Objects().Count(); ++i)
        if (w->Context()->Objects().Item(i)->Kind() == gkProcess)
            processShape = w->Context()->Objects().Item(i);
    ASSERT_NE(processShape, nullptr);
    EXPECT_EQ(QPoint(processShape->X(), processShape->Y()), process->Position);
    // No spacing is set in this test, so the gap of 100 rests on the fixture's own value, unlike
    // in the main view test.
    EXPECT_EQ(loose->FromPosition.y(), process->Position.y() + processShape->Height() + 100);
    EXPECT_NE(loose->FromPosition, QPoint(900, 900));
    for (const TDataStore *store : m.DataStores) {
        // ProcessId 0 means the top level, which is the one on show. Stores inside a decomposition
        // take no part in this layout.
        if (store->ProcessId == 0) {
            EXPECT_EQ(store->Position.y(), loose->FromPosition.y());
        }
    }
    EXPECT_TRUE(m.Changed);
}

TEST_F(DesignLayout, TheWindowMenuRunsIt)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // The action is looked up by object names and triggered, so the test covers the connection
    // from the menu to the layout and not just AutoLayout itself.
    QAction *item = nullptr;
    for (QMenu *menu : w->MainMenus())
        if (menu->objectName() == QLatin1String("m_Layout"))
            item = menu->findChild<QAction *>(QStringLiteral("m_AutoLayout"));
    ASSERT_NE(item, nullptr);
    prompt.answers = {IUserPrompt::Yes};
    item->trigger();
    EXPECT_TRUE(prompt.questions.contains(kAutoLayoutQuestion));
    EXPECT_TRUE(w->Model()->Changed);
}

TEST_F(DesignLayout, LayoutFilesThroughTheWindowMenu)
{
    // The file name matters: the layout dialog derives its offer from it, menus.dm2 becoming
    // menus.la2.
    const QString modelPath = SaveExample(QStringLiteral("menus.dm2"));
    tf_design *w = Open(modelPath);
    ASSERT_NE(w, nullptr);
    // The lambda has two return statements, and their types must agree for deduction: a bare
    // nullptr would not match QAction *, hence the cast. A missing menu and a missing action both
    // come out as null.
    auto item = [w](const char *name) {
        for (QMenu *menu : w->MainMenus())
            if (menu->objectName() == QLatin1String("m_Layout"))
                return menu->findChild<QAction *>(QString::fromLatin1(name));
        return static_cast<QAction *>(nullptr);
    };
    ASSERT_NE(item("m_SaveLayout"), nullptr);
    ASSERT_NE(item("m_LoadLayout"), nullptr);
    const QString layoutPath = Path(QStringLiteral("menus.la2"));

    // Cancelled: nothing written, nothing read.
    item("m_SaveLayout")->trigger();
    EXPECT_FALSE(QFile::exists(layoutPath));
    item("m_LoadLayout")->trigger();
    ASSERT_EQ(host.openOffers.size(), 1);
    EXPECT_EQ(host.openOffers.constLast(), layoutPath) << "the model's name with .la2 is offered";
    EXPECT_FALSE(w->Model()->Changed);

    // Until now no name was queued, which the dialogs took as a cancel. This name lets the save go
    // through, and saving a layout must not mark the model as changed.
    host.saveNames = {layoutPath};
    item("m_SaveLayout")->trigger();
    ASSERT_TRUE(QFile::exists(layoutPath));
    EXPECT_FALSE(w->Model()->Changed);

    // The customer moved away and back through the file: the shape follows.
    TEntity *customer = w->Model()->Entities.FindById(customerId);
    customer->POSITION = QPoint(2000, 2000);
    // The shape must first follow the customer to (2000, 2000). Otherwise it would still stand at
    // X 100 and the check after the load would pass without a redraw.
    w->RebuildDiagram();
    host.openNames = {layoutPath};
    item("m_LoadLayout")->trigger();
    EXPECT_EQ(customer->POSITION, QPoint(100, 100));
    EXPECT_EQ(EntityShape(*w, customerId)->X(), 100);
    EXPECT_TRUE(w->Model()->Changed);
    EXPECT_TRUE(prompt.messages.isEmpty());

    // A damaged file: the user is told, the model stays.
    QFile damaged(Path(QStringLiteral("damaged.la2")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The XML breaks off inside LEFT, after the customer's table name and a readable 1. A reader
    // that applied values as it met them would already have moved the entity, so this shows that
    // nothing is taken from a broken file.
    damaged.write("<LAYOUT><MODEL><ENTITIES><ENTITY><TABLENAME>ZAKAZNIK</TABLENAME><LEFT>1");
    damaged.close();
    customer->POSITION = QPoint(2000, 2000);
    // The successful load above set the flag. It is cleared so that the last check speaks about
    // the damaged file only.
    w->Model()->SetModified(false);
    host.openNames = {damaged.fileName()};
    item("m_LoadLayout")->trigger();
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_TRUE(prompt.messages.constFirst().contains(damaged.fileName()));
    EXPECT_EQ(customer->POSITION, QPoint(2000, 2000));
    EXPECT_FALSE(w->Model()->Changed);
}
