// The commands of a diagram window's menus: which of them change what is
// saved, the two check marks of every view option, and the items whose
// dialogs the program does not have.

#include "design_fixture.h"

#include "document/clipboard.h"
#include "model/modelclock.h"

#include <QAction>
#include <QFontDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using DesignCommands = DesignFixture;

// A file that cannot be opened gives empty bytes, and two such files would compare as equal. The
// caller therefore asserts that both saves succeeded before it compares.
QByteArray commandFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Looks for a popup menu of that name first and then among the main menus by object name. Once the
// menu is found the search ends there: an item it does not hold gives null even if another menu
// has one of the same name. Items in submenus are found too, since findChild searches all
// descendants.
QAction *commandItem(tf_design &w, const QString &menu, const QString &name)
{
    if (QMenu *m = w.Popup(menu))
        return m->findChild<QAction *>(name);
    for (QMenu *m : w.MainMenus())
        if (m->objectName() == menu)
            return m->findChild<QAction *>(name);
    return nullptr;
}

// One menu command and whether it is expected to change what is saved.
struct TCommandRow
{
    const char *Menu;
    const char *Item; // empty: the zoom command
    // Expected of two things at once: the model's Changed flag and a difference between the bytes
    // saved before and after.
    bool Marks;
    bool WithSelection = false; // every shape selected first; questions answered Yes
};

// Checks both directions: a command that alters the file has to set the mark, and one that alters
// nothing has to leave it. Some items appear twice: m_Left with nothing selected marks nothing,
// with every shape selected it does.
TEST_F(DesignCommands, ACommandMarksTheModelExactlyWhenItChangesWhatIsSaved)
{
    const TCommandRow rows[] = {
        {"PopupMenu1", "m_Shadows", true},
        {"PopupMenu1", "m_ColoredAttributes", true},
        {"PopupMenu1", "m_RelationNames", true},
        {"PopupMenu1", "m_StraightLines", true},
        {"PopupMenu1", "m_FullRoleNames", true},
        {"PopupMenu1", "m_ShowIndexes", true},
        {"PopupMenu1", "m_PhysicalView", true},
        {"PopupMenu1", "m_AlignColumns", true},
        {"PopupMenu1", "m_UserTypes", true},
        {"pm_Submodel", "m_Shadows", true},
        {"PopupMenu1", "m_Depth0", true},
        {"PopupMenu1", "m_Depth3", false}, // the depth shown already
        {"PopupMenu1", "m_SelectAll", false},
        {"PopupMenu1", "m_Refresh", false},
        {"m_Align", "m_Left", false}, // nothing selected
        {"m_Actions", "m_ScrollRight", false},
        {"m_Actions", "m_ScrollDown", false},
        {"m_Insert", "m_ToolEntity", false},
        {"m_Insert", "m_ToolPointer", false},
        {"m_Insert", "m_ToolNote", false},
        {"PopupMenu1", "m_Depth1", true},
        {"PopupMenu1", "m_tree2", true},
        {"m_Edit", "m_SelectAllMain", false},
        {"m_Edit", "m_Copy", false},
        {"m_Edit", "m_Cut", false},    // nothing selected
        {"m_Edit", "m_Delete", false}, // nothing selected
        {"m_Edit", "m_Delete", true, true},
        {"m_Edit", "m_Cut", true, true},
        {"m_Align", "m_Left", true, true},
        {"m_Align", "m_Up", true, true},
        {"m_Align", "m_Right", true, true},
        {"m_Align", "m_Down", true, true},
        {"m_Actions", "m_ScrollLeft", false},
        {"m_Actions", "m_ScrollUp", false},
        {"m_Actions", "m_RefreshMain", false},
        {"", "", true}, // zoom in
    };
    // The save stamps the moment: one moment for both files.
    TFixedModelClock clock(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    // Gives each row a file of its own: row0.dm2, row1.dm2 and so on, with .before and .after
    // saved beside it.
    int n = 0;
    for (const TCommandRow &row : rows) {
        SCOPED_TRACE(std::string(row.Menu) + " " + row.Item);
        const QString path = SaveExample(QStringLiteral("row%1.dm2").arg(n++));
        tf_design *w = Open(path);
        ASSERT_NE(w, nullptr);
        const QString before = path + QStringLiteral(".before");
        const QString after = path + QStringLiteral(".after");
        // The first save is made from the loaded model and not taken from the opened file. Both
        // files then come from the same model in memory, so only the command can make them differ.
        ASSERT_TRUE(w->Model()->SaveModelToFile(before));
        // A mark left from loading or saving would hide what the command does.
        ASSERT_FALSE(w->Model()->Changed);
        // Selecting comes after the first save, so if it changed saved data the comparison would
        // show it.
        if (row.WithSelection) {
            w->Context()->SelectAll();
            // The answer for the question that Delete and Cut ask. The assignment also replaces
            // answers an earlier row left unused.
            prompt.answers = {IUserPrompt::Yes};
        }
        if (*row.Item) {
            QAction *a = commandItem(*w, QString::fromLatin1(row.Menu), QString::fromLatin1(row.Item));
            ASSERT_NE(a, nullptr);
            // Triggering a disabled action does nothing, which would let a row that expects no
            // mark pass without running its command.
            ASSERT_TRUE(a->isEnabled());
            a->trigger();
        } else {
            w->ZoomIn();
        }
        // Read before the second save, because a saved model is no longer marked.
        EXPECT_EQ(bool(w->Model()->Changed), row.Marks);
        ASSERT_TRUE(w->Model()->SaveModelToFile(after));
        EXPECT_EQ(commandFileBytes(before) != commandFileBytes(after), row.Marks);
        delete w;
    }
}

// The option lives in the submodel, and two popup menus show it. The test triggers it in one menu
// and looks at both, at the submodel and at the context's view, so none of them can lag behind.
TEST_F(DesignCommands, AViewOptionShowsInBothMenusAndInTheSubmodel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Model()->Changed) << "loading marks nothing";
    const QString names[] = {QStringLiteral("PopupMenu1"), QStringLiteral("pm_Submodel")};
    // Before any command the marks have to agree with the submodel, whatever value the example
    // has.
    for (const QString &menu : names)
        EXPECT_EQ(commandItem(*w, menu, QStringLiteral("m_PhysicalView"))->isChecked(),
                  w->CurrentSubmodel()->PhysicalView);
    // Triggered in the second menu here, while the depth further down is triggered in the first,
    // so the update is tried from both sides.
    commandItem(*w, QStringLiteral("pm_Submodel"), QStringLiteral("m_PhysicalView"))->trigger();
    EXPECT_TRUE(w->CurrentSubmodel()->PhysicalView);
    EXPECT_TRUE(w->Context()->View().PhysicalView);
    for (const QString &menu : names)
        EXPECT_TRUE(commandItem(*w, menu, QStringLiteral("m_PhysicalView"))->isChecked()) << menu.toStdString();

    commandItem(*w, QStringLiteral("PopupMenu1"), QStringLiteral("m_Depth1"))->trigger();
    EXPECT_EQ(w->CurrentSubmodel()->DisplayLevel, 1);
    // The depth marks exclude each other: choosing depth 1 has to take the mark off depth 3 in
    // both menus.
    for (const QString &menu : names) {
        EXPECT_TRUE(commandItem(*w, menu, QStringLiteral("m_Depth1"))->isChecked());
        EXPECT_FALSE(commandItem(*w, menu, QStringLiteral("m_Depth3"))->isChecked());
    }

    // Another submodel brings its own values into the marks, marking nothing.
    w->Model()->Changed = false;
    // This submodel of the example has the physical view off and depth 3, the opposite of what was
    // just set, so marks that were not refreshed would show.
    w->ShowSubmodelById(submodelId, false);
    EXPECT_FALSE(w->Model()->Changed);
    for (const QString &menu : names) {
        EXPECT_FALSE(commandItem(*w, menu, QStringLiteral("m_PhysicalView"))->isChecked());
        EXPECT_TRUE(commandItem(*w, menu, QStringLiteral("m_Depth3"))->isChecked());
    }
}

// The view callback is counted: choosing the entity tool fires it once, and choosing the same tool
// again leaves the count at 1.
TEST_F(DesignCommands, SelectingTheCurrentToolAgainIsNoViewChange)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    int fired = 0;
    w->OnViewChanged = [&](tf_design *) { ++fired; };
    commandItem(*w, QStringLiteral("m_Insert"), QStringLiteral("m_ToolEntity"))->trigger();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(commandItem(*w, QStringLiteral("m_Insert"), QStringLiteral("m_ToolEntity"))->isChecked());
    // Calls the window directly, so the check covers the selection itself and not just the menu
    // item.
    w->SelectTool(dtEntity, false);
    EXPECT_EQ(fired, 1);
}

// Each item has to exist in its menu and be disabled, which is why the null check comes before the
// state.
TEST_F(DesignCommands, ItemsWithoutTheirDialogAreShownDisabled)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    // Pairs of a menu name and an item name, looked up as in the command rows above.
    const std::pair<const char *, const char *> missing[] = {
        {"PopupMenu1", "Novsubmodel1"},        {"pm_Submodel", "pmi_SubmodelProperties"},
        {"PopupMenu_dfd", "m_ProcessOrder"},   {"pm_entita", "m_EntityToGallery"},
        {"pm_entita", "m_EntityToDo"},         {"pm_Model", "m_AddToVersions"},
        {"m_Dictionary", "m_Generate"},
    };
    for (const auto &[menu, name] : missing) {
        QAction *a = commandItem(*w, QString::fromLatin1(menu), QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
    }
    // The version manager mode does not bring the missing item back.
    w->SetVersionManagerMode(false);
    // Leaving the version manager mode recomputes which items are available, so the disabled state
    // has to hold after the switch too.
    EXPECT_FALSE(commandItem(*w, QStringLiteral("pm_Model"), QStringLiteral("m_AddToVersions"))->isEnabled());
}

// The font dialog's Apply shows the font on the diagram at once and marks
// the model only when the font changed; Cancel afterwards keeps what was
// applied, OK applies the font chosen last.
TEST_F(DesignCommands, TheFontDialogAppliesWithoutClosing)
{
    // The dialog is driven without being shown: the font is set on it and its Apply button, found
    // by object name, is clicked. The test owns each dialog it creates.
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    std::unique_ptr<QFontDialog> dialog(w->CreateFontDialog());
    QPushButton *apply = dialog->findChild<QPushButton *>(QStringLiteral("b_apply"));
    ASSERT_NE(apply, nullptr);
    const QFont original = w->DiagramFont();

    // The dialog starts with the diagram's own font, so this applies an unchanged one.
    apply->click();
    EXPECT_FALSE(w->Model()->Changed) << "the same font applied changes nothing";

    // Four points larger than the original, so it differs whatever size the example uses.
    QFont bigger = original;
    bigger.setPointSize(original.pointSize() + 4);
    dialog->setCurrentFont(bigger);
    apply->click();
    // Accepting the dialog would have made the result 1; 0 is the value it starts with.
    EXPECT_EQ(dialog->result(), 0) << "Apply does not close the dialog";
    EXPECT_EQ(w->DiagramFont().pointSize(), bigger.pointSize());
    // The size has to reach the submodel as well as the window, since the submodel is what gets
    // saved.
    EXPECT_EQ(w->CurrentSubmodel()->Font.Size, bigger.pointSize());
    EXPECT_TRUE(w->Model()->Changed);

    // Cancel after Apply: the applied font stays.
    dialog->reject();
    EXPECT_EQ(w->DiagramFont().pointSize(), bigger.pointSize());
    w->Model()->SetModified(false);

    // The data-flow view keeps its own font.
    w->SetDiagramMode(1);
    // Created after the switch to mode 1, so this dialog works on the data-flow font.
    std::unique_ptr<QFontDialog> dfd(w->CreateFontDialog());
    QFont small = original;
    small.setPointSize(6);
    dfd->setCurrentFont(small);
    dfd->findChild<QPushButton *>(QStringLiteral("b_apply"))->click();
    EXPECT_EQ(w->Model()->DfdFont.Size, 6);
    // The submodel's font still has the size applied earlier, which shows that the two fonts are
    // stored apart.
    EXPECT_EQ(w->CurrentSubmodel()->Font.Size, bigger.pointSize());
    w->Model()->SetModified(false);
}

// The bend point is held twice, in the model's relation and in the line shape, and the command has
// to clear both.
TEST_F(DesignCommands, DroppingBendPointsOfARelationMarksTheModel)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TRelace *relation = w->Model()->Relations.Item(0);
    // Written to the model only; the rebuild that follows brings the point into the line shape.
    relation->SetPoints({QPoint(300, 300)});
    w->RebuildDiagram();
    TGrRelationAbs *line = nullptr;
    for (int i = 0; i < w->Context()->Lines().Count(); ++i)
        if (w->Context()->Lines().Item(i)->Kind() == gkRelation)
            line = static_cast<TGrRelationAbs *>(w->Context()->Lines().Item(i));
    ASSERT_NE(line, nullptr);
    // The loop keeps the last relation line it meets. One bend point shows that this is the line
    // of the relation changed above.
    ASSERT_EQ(line->BendPointCount(), 1);
    // The command works on the selection, so the line is selected before the item is triggered.
    w->Context()->Selection().Select(line);
    commandItem(*w, QStringLiteral("pm_relace"), QStringLiteral("m_DropBendPoints"))->trigger();
    EXPECT_EQ(line->BendPointCount(), 0);
    EXPECT_TRUE(relation->BendPoints.isEmpty());
    EXPECT_TRUE(w->Model()->Changed);
}

} // namespace

namespace {

using DesignClipboard = DesignFixture;

// Copies a customer and an order that are joined by a relation. The paste has to bring two
// entities and that one relation, joined to each other and not to the originals.
TEST_F(DesignClipboard, CopyAndPasteAddRelatedEntitiesAsNewObjects)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    // The counts also serve as indexes: with N entities before, the copies stand at N and N + 1.
    const int entities = m.Entities.Count(), relations = m.Relations.Count();
    // Nothing selected: the clipboard stays as it was.
    host.Clipboard().Clear();
    // Nothing is selected yet, so this copy must not put anything on the emptied clipboard.
    w->CopySelection();
    EXPECT_TRUE(w->IsClipboardEmpty());

    w->Context()->Selection().Add(EntityShape(*w, customerId));
    w->Context()->Selection().Add(EntityShape(*w, orderId));
    commandItem(*w, QStringLiteral("m_Edit"), QStringLiteral("m_Copy"))->trigger();
    EXPECT_FALSE(w->IsClipboardEmpty());
    // The paste item takes its state from the clipboard, so it is refreshed before the test asks
    // whether it is enabled.
    w->UpdateClipboardItems();
    QAction *paste = commandItem(*w, QStringLiteral("m_Edit"), QStringLiteral("m_PasteMain"));
    ASSERT_TRUE(paste->isEnabled());
    // Cleared here so that the mark checked next comes from the paste alone.
    m.Changed = false;
    paste->trigger();
    EXPECT_TRUE(m.Changed);
    ASSERT_EQ(m.Entities.Count(), entities + 2);
    ASSERT_EQ(m.Relations.Count(), relations + 1);
    // New objects are appended in the order they were copied, the customer first and the order
    // second.
    const TEntity *customerCopy = m.Entities.Item(entities);
    const TEntity *orderCopy = m.Entities.Item(entities + 1);
    // The original keeps its name in the same model, so the copy gets a number added.
    EXPECT_EQ(customerCopy->Name(), QStringLiteral("Zakaznik2"));
    const TRelace *r = m.Relations.Item(relations);
    // Its ends have to carry the IDs of the copies. With the old IDs it would join the originals a
    // second time.
    EXPECT_EQ(r->PARENTENTITYID, customerCopy->ID());
    EXPECT_EQ(r->CHILDENTITYID, orderCopy->ID());
    EXPECT_NE(EntityShape(*w, customerCopy->ID()), nullptr);
    EXPECT_NE(EntityShape(*w, orderCopy->ID()), nullptr);
    // A second paste of the same content gets fresh IDs again.
    w->Paste();
    EXPECT_EQ(m.Entities.Count(), entities + 4);
    // The clipboard content is not used up by a paste, and each paste assigns its own IDs.
    EXPECT_NE(m.Entities.Item(entities + 2)->ID(), customerCopy->ID());
}

// Copies in one view and pastes in another: the entity is taken from the view opened first, then
// the window switches to the submodel.
TEST_F(DesignClipboard, APasteIntoASubmodelPlacesTheEntitiesThere)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    w->Context()->Selection().Select(EntityShape(*w, itemId));
    w->CopySelection();
    w->ShowSubmodelById(submodelId, false);
    // Counted after the switch, so the difference is what the paste adds: exactly one placement.
    const int placements = m.SubmodelItems.Count();
    w->Paste();
    const TEntity *copy = m.Entities.Item(m.Entities.Count() - 1);
    EXPECT_EQ(m.SubmodelItems.Count(), placements + 1);
    // The shape has to be in the diagram now shown, so the new placement is also drawn.
    EXPECT_NE(EntityShape(*w, copy->ID()), nullptr);
}

// The copy on the clipboard has to be independent of the entity in the model, which is gone by the
// time of the paste.
TEST_F(DesignClipboard, CutRemovesTheObjectsButKeepsTheirCopies)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    const int entities = m.Entities.Count();
    w->Context()->Selection().Select(EntityShape(*w, itemId));
    // Three answers are queued so that each question the deletion may ask gets a Yes.
    prompt.answers = {IUserPrompt::Yes, IUserPrompt::Yes, IUserPrompt::Yes};
    w->CutSelection();
    EXPECT_EQ(m.Entities.Count(), entities - 1);
    EXPECT_EQ(host.Clipboard().Entities.Count(), 1);
    w->Paste();
    // One entity removed and one pasted brings the count back to where it started.
    EXPECT_EQ(m.Entities.Count(), entities);
}

// The keys of the canvas run the "Úpravy" items: each row starts from the
// example with its own selection and clipboard, presses one key on the
// canvas and looks at the model, the clipboard and what was asked.
TEST_F(DesignClipboard, TheCanvasKeysRunTheEditItems)
{
    // OneEntity selects the item; TwoEntities adds the customer to it.
    enum Selected { Nothing, OneEntity, TwoEntities };
    struct Case
    {
        const char *what;
        QKeySequence key;
        Selected selected;
        bool clipboardFilled;          // before the key
        // Used in order. With an empty list the prompt answers No, as the second row relies on:
        // the question is asked and the entity stays.
        std::deque<IUserPrompt::Answer> answers;
        // The difference in the entity count: -1 for a removal, 2 for the paste of the customer
        // and the order.
        int entityChange;              // of the model's entities
        bool clipboardAfter;           // holds entities afterwards
        bool asks;                     // a question was put
        bool selectsAll;
    };
    const Case cases[] = {
        {"Delete asks and removes the entity", QKeySequence(Qt::Key_Delete), OneEntity, false,
         {IUserPrompt::Yes, IUserPrompt::Yes, IUserPrompt::Yes}, -1, false, true, false},
        {"Delete answered No keeps it", QKeySequence(Qt::Key_Delete), OneEntity, false, {}, 0, false, true, false},
        {"Delete with nothing selected does nothing", QKeySequence(Qt::Key_Delete), Nothing, false, {}, 0, false, false, false},
        {"Ctrl+C copies", QKeySequence(Qt::CTRL | Qt::Key_C), TwoEntities, false, {}, 0, true, false, false},
        {"Ctrl+C with nothing selected keeps the clipboard empty", QKeySequence(Qt::CTRL | Qt::Key_C), Nothing, false,
         {}, 0, false, false, false},
        {"Ctrl+X copies and removes", QKeySequence(Qt::CTRL | Qt::Key_X), OneEntity, false,
         {IUserPrompt::Yes, IUserPrompt::Yes, IUserPrompt::Yes}, -1, true, true, false},
        {"Ctrl+V pastes", QKeySequence(Qt::CTRL | Qt::Key_V), Nothing, true, {}, 2, true, false, false},
        {"Ctrl+V with an empty clipboard does nothing", QKeySequence(Qt::CTRL | Qt::Key_V), Nothing, false, {}, 0,
         false, false, false},
        {"Ctrl+A selects every shape", QKeySequence(Qt::CTRL | Qt::Key_A), Nothing, false, {}, 0, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the window of the row before, so only one window can react to the key. The list
        // is a copy, so deleting windows while walking it does not disturb the loop.
        for (QMdiSubWindow *old : area.subWindowList())
            delete old;
        tf_design *w = OpenExample();
        ASSERT_NE(w, nullptr);
        QApplication::setActiveWindow(&area);
        // Shortcuts work only in the active window, and activation takes a moment, so the key has
        // to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        TModel &m = *w->Model();
        // The clipboard belongs to the host and not to the window, so it would carry over from the
        // row before.
        host.Clipboard().Clear();
        // Filling goes through a real copy and needs a selection of its own. That is why the
        // selection is cleared afterwards and the row's own one made only then.
        if (c.clipboardFilled) {
            w->Context()->Selection().Add(EntityShape(*w, customerId));
            w->Context()->Selection().Add(EntityShape(*w, orderId));
            w->CopySelection();
        }
        w->Context()->Selection().ClearSelection();
        if (c.selected != Nothing)
            w->Context()->Selection().Select(EntityShape(*w, itemId));
        if (c.selected == TwoEntities)
            w->Context()->Selection().Add(EntityShape(*w, customerId));
        prompt.answers = c.answers;
        // Questions from earlier rows would otherwise count as asked by this key.
        prompt.questions.clear();
        const int entities = m.Entities.Count();
        // The key is sent to the canvas, so it also has the focus as after a click there.
        w->Panel()->setFocus();
        QTest::keySequence(w->Panel(), c.key);
        EXPECT_EQ(m.Entities.Count() - entities, c.entityChange);
        EXPECT_EQ(host.Clipboard().Entities.Count() > 0, c.clipboardAfter);
        EXPECT_EQ(!prompt.questions.isEmpty(), c.asks) << prompt.questions.join(QStringLiteral(" | ")).toStdString();
        // The three entities of the main view (and whatever else it shows).
        EXPECT_EQ(w->Context()->Selection().Items().size() >= 3, c.selectsAll)
            << w->Context()->Selection().Items().size();
        m.SetModified(false);
    }
}

} // namespace

namespace {

using DesignFlowCheck = DesignFixture;

// Three flows are added to a good one: an original and a copy whose source process does not exist,
// and a flow whose process exists but whose parent flow does not. The first two have to be
// deleted, while the third is only reported.
TEST_F(DesignFlowCheck, FlowsWithoutTheirProcessGoAndTheModelIsMarked)
{
    tf_design *w = OpenExample();
    ASSERT_NE(w, nullptr);
    TModel &m = *w->Model();
    // The lines checked further down are data flows, which the window shows only in this mode.
    w->SwitchDiagramMode(1);
    TDataFlow *kept = m.DataFlows.Item(0);
    const qint32 keptId = kept->ID();
    // Adds a flow from a process to a store. It returns the ID and not the pointer, because the
    // check deletes some of these flows and their pointers end with them.
    auto addFlow = [&m](const QString &name, qint32 parent, qint32 fromProcess, qint32 toStore) {
        TDataFlow *f = m.DataFlows.AddNewItem();
        f->SetName(name);
        f->ParentId = parent;
        f->FromObjType = dkProcess;
        f->FromId = fromProcess;
        f->ToObjType = dkDataStore;
        f->ToId = toStore;
        return f->ID();
    };
    const qint32 storeId = m.DataStores.Item(0)->ID();
    // 999 and 998 stand for processes that are not in the model, and 777 below for a parent flow
    // that is not there. Parent 0 makes this flow an original.
    const qint32 lostOriginal = addFlow(QStringLiteral("Platba"), 0, 999, storeId);
    const qint32 lostCopy = addFlow(QStringLiteral("Kopie"), keptId, 998, storeId);
    const qint32 orphan = addFlow(QStringLiteral("Sirotek"), 777, processId, storeId);
    // Gives the new flows their shapes, so the check has shapes to clean up as well. The mark is
    // cleared after it, leaving the check as the only source of a new one.
    w->RebuildDiagram();
    m.SetModified(false);

    w->CheckDataFlows();
    // An original is named by its own name, a copy by its original's.
    EXPECT_EQ(prompt.messages,
              (QStringList{QStringLiteral("dfd nazev Zbozi id %1 parentid %2").arg(lostCopy).arg(keptId),
                           QStringLiteral("dfd nazev Platba id %1 parentid 0").arg(lostOriginal),
                           QStringLiteral("chybi master dataflow")}));
    EXPECT_EQ(m.DataFlows.FindById(lostOriginal), nullptr);
    EXPECT_EQ(m.DataFlows.FindById(lostCopy), nullptr);
    EXPECT_NE(m.DataFlows.FindById(keptId), nullptr);
    // The orphan stays in the model, which is why the second check below gives the same warning
    // again.
    EXPECT_NE(m.DataFlows.FindById(orphan), nullptr);
    EXPECT_TRUE(m.Changed);
    // Deleting a flow from the model is not enough: a line left in the diagram would refer to an
    // object that no longer exists.
    for (int i = 0; i < w->Context()->Lines().Count(); ++i)
        if (auto *shape = w->Context()->Lines().Item(i); shape->Kind() == gkDataFlow) {
            EXPECT_NE(m.DataFlows.FindById(shape->ObjectId()), nullptr) << "no shape of a deleted flow";
        }
    // Paints at once and so goes through the shapes that are left after the deletion.
    w->Panel()->repaint();

    // Nothing left to delete: only the warning, and nothing marked.
    m.SetModified(false);
    prompt.messages.clear();
    // With both lost flows gone this run deletes nothing, so a warning alone must not mark the
    // model.
    w->CheckDataFlows();
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("chybi master dataflow")});
    EXPECT_FALSE(m.Changed);
}

} // namespace
