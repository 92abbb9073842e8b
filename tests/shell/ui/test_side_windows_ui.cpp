// The gallery, the model explorer, the to-do lists, the version manager and
// the service tests as the user meets them, with the main window around.

#include "side_fixture.h"

#include "shell/ui/gallerywindow.h"
#include "shell/ui/modelexplorer.h"
#include "shell/ui/service.h"
#include "shell/ui/todo.h"
#include "shell/ui/versionmanager.h"

#include "diagram/ui/MoveBR2.h"
#include "diagram/ui/dialog_entries.h"
#include "document/gallery.h"
#include "document/model_edit.h"
#include "document/versionlist.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/f_atribut_edit.h"
#include "editors/ui/f_entita_view.h"
#include "generation/ui/compare_window.h"
#include "model/modelclock.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_todo.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <climits>

namespace {

// Two entities and an identifying relation between them.
void fillOrders(TModel &m)
{
    // The customer is added first and the order second, so later tests reach them as
    // Entities.Item(0) and Entities.Item(1). They stand 500 units apart on the same height, at
    // (100, 100) and (600, 100).
    TEntity *customer = m.AddEntity();
    customer->SetName(QStringLiteral("Zakaznik"));
    customer->TABLENAME = QStringLiteral("ZAKAZNIK");
    customer->POSITION = QPoint(100, 100);
    TAttribute *id = m.Attributes.AddNewItem();
    id->ENTITYID = customer->ID();
    id->SetName(QStringLiteral("id"));
    id->COLNAME = QStringLiteral("ID");
    id->DATATYPEID = m.GetDefaultDataTypeId();
    // The key has to be marked before the propagation below, because it is the primary key of the
    // parent that travels along the relation.
    id->SetPK(true);
    TEntity *order = m.AddEntity();
    order->SetName(QStringLiteral("Objednavka"));
    order->TABLENAME = QStringLiteral("OBJEDNAVKA");
    order->POSITION = QPoint(600, 100);
    TRelace *r = m.Relations.AddRelation(customer->ID(), order->ID());
    r->SetName(QStringLiteral("ma"));
    // With a single-column key in the parent this leaves one foreign-key attribute in the order.
    // The explorer test counts on it: deleting the relation must take exactly one attribute away.
    m.PropagateForeignKeys(customer->ID(), true, true);
}

// Returns the captions of the first top-level item's children, not of the top-level items
// themselves, in the order shown. An empty tree has no root, and the loop condition then yields an
// empty list instead of following a null pointer.
QStringList topTexts(const QTreeWidget &tree)
{
    QStringList out;
    const QTreeWidgetItem *root = tree.topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        out << root->child(i)->text(0);
    return out;
}

} // namespace

// ---------------------------------------------------------------- gallery

TEST_F(SideWindows, AGalleryItemDraggedOntoAnErDiagramLandsAtTheDropPoint)
{
    const QString path = modelFile(QStringLiteral("galerie.dm2"), fillOrders);
    Tf_mdimain &w = mainWindow();
    w.show();
    auto *window = qobject_cast<tf_design *>(w.OpenFile(path));
    ASSERT_NE(window, nullptr);
    // An item of the two entities, as "Přidat do galerie" makes it.
    TGalerie &gallery = GlobalSettings().Gallery;
    // The item is held here only until it is moved into the gallery, so everything has to be
    // filled in before Add and the variable is not to be used after it.
    auto item = gallery.CreateGalleryItem();
    item->Name = QStringLiteral("Objednávky");
    // BeginCopy is the only call that names the source model. CopyObject and CopyRelations are not
    // given one, so they have to follow it.
    item->Content.BeginCopy(*window->Model());
    for (const TEntity *e : window->Model()->Entities)
        item->Content.CopyObject(*e);
    item->Content.CopyRelations();
    gallery.Add(std::move(item));
    w.ShowGallery();
    Tf_galer *galer = w.GalleryWindow();
    ASSERT_NE(galer, nullptr);
    ASSERT_EQ(galer->Model()->rowCount(), 1);
    EXPECT_EQ(galer->Model()->item(0, 0)->text(), QStringLiteral("Objednávky"));
    // Selecting a row is what sets SelectedClipboard. The drag data is taken from the window's
    // selection and not from an argument, so the selection has to come first.
    galer->SelectItem(0);
    ASSERT_NE(galer->SelectedClipboard, nullptr);
    const std::unique_ptr<QMimeData> drag = galer->DragData();
    ASSERT_NE(drag, nullptr);

    TModel &m = *window->Model();
    const QPoint at(250, 180);
    // Plays a whole drag by hand: the enter event and then the drop go straight to the diagram
    // panel. The result is true only if both were accepted. The events merely borrow the mime
    // data, so the same drag can be dropped twice, first in the refusing view and then in the
    // accepting one.
    auto drop = [&] {
        QDragEnterEvent enter(at, Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->Panel(), &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, drag.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->Panel(), &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    // A data-flow view refuses the drop.
    window->SwitchDiagramMode(1);
    // The count still being 2 shows that the refused drop also left the model untouched, which the
    // return value alone would not prove.
    EXPECT_FALSE(drop());
    EXPECT_EQ(m.Entities.Count(), 2);
    window->SwitchDiagramMode(0);
    ASSERT_TRUE(drop());
    ASSERT_EQ(m.Entities.Count(), 4);
    // Starting from INT_MAX lets the first entity replace both coordinates. Items 2 and 3 are the
    // dropped copies, as items 0 and 1 came from the file.
    QPoint topLeft(INT_MAX, INT_MAX);
    for (int i = 2; i < 4; ++i) {
        topLeft.setX(std::min(topLeft.x(), m.Entities.Item(i)->POSITION.x()));
        topLeft.setY(std::min(topLeft.y(), m.Entities.Item(i)->POSITION.y()));
    }
    // Only the upper left corner of the dropped group has to meet the drop point; the other entity
    // keeps its distance. The drop point (250, 180) is in device pixels while POSITION is logical,
    // so the window's own context has to convert it before the two can be compared.
    EXPECT_EQ(topLeft, QPoint(window->Context()->DeviceToLogicalX(at.x()), window->Context()->DeviceToLogicalY(at.y())));
    // The successful drop changed the model. Clearing the mark leaves no unsaved change to ask
    // about when the window goes away.
    window->Model()->SetModified(false);
}

TEST_F(SideWindows, TheGalleryAsksBeforeDeletingAndItsDialogEditsReachTheFile)
{
    Tf_mdimain &w = mainWindow();
    TGlobal &g = GlobalSettings();
    // The order of the names matters below: "Adresa" becomes row 0, which is edited, and "Osoba"
    // row 1, which is deleted.
    for (const char *name : {"Adresa", "Osoba"}) {
        auto item = g.Gallery.CreateGalleryItem();
        item->Name = QString::fromUtf8(name);
        item->Author = QStringLiteral("Eva");
        TEntity *e = item->Content.Entities.AddNewItem();
        e->SetName(QStringLiteral("OSOBA"));
        TAttribute *a = item->Content.Attributes.AddNewItem();
        a->ENTITYID = e->ID();
        a->SetName(QStringLiteral("klic"));
        a->SetPK(true);
        // The attribute is now a primary and a foreign key at once. The dialog's tree carries a
        // value of its own for this combination, checked below as 5.
        a->SetFkSource(99, 98, 97);
        g.Gallery.Add(std::move(item));
    }
    w.ShowGallery();
    Tf_galer *galer = w.GalleryWindow();
    ASSERT_NE(galer, nullptr);
    ASSERT_EQ(galer->Model()->rowCount(), 2);

    // The item dialog: its name and author go into the item and the file.
    galer->SelectItem(0);
    // The hook takes the place of running the dialog modally. A real dialog is built on the
    // selected item, filled in and confirmed through its own OK handler, so the path from the
    // fields to the item is exercised without an event loop waiting for a user. The returned value
    // tells the gallery whether to keep the result.
    galer->RunItemDialog = [](TGalerPolozka &item) {
        Tf_galer_polozka dialog(nullptr, item);
        EXPECT_EQ(dialog.e_nazev->text(), QStringLiteral("Adresa"));
        // The structure: the entity, its key that is also a foreign key.
        EXPECT_EQ(dialog.tree->topLevelItemCount(), 1);
        EXPECT_EQ(dialog.tree->topLevelItem(0)->child(0)->data(0, Qt::UserRole).toInt(), 5);
        dialog.e_nazev->setText(QStringLiteral("Adresa bydliště"));
        dialog.e_autor->setText(QStringLiteral("Petr"));
        dialog.m_poznamka->setPlainText(QStringLiteral("pro všechny\nmodely"));
        dialog.b_okClick();
        return dialog.Accepted;
    };
    galer->EditSelectedItem();
    EXPECT_EQ(galer->Model()->item(0, 0)->text(), QStringLiteral("Adresa bydliště"));
    EXPECT_EQ(galer->Model()->item(0, 2)->text(), QStringLiteral("Petr"));
    // A second gallery object reads the file back, so these checks see what was written to disk
    // and not what the running program still holds in memory.
    TGalerie file;
    file.LoadFromFile(g.GalleryPath());
    ASSERT_EQ(file.Items.size(), 2u);
    EXPECT_EQ(file.Items[0]->Name, QStringLiteral("Adresa bydliště"));
    // The two lines typed into the note arrive as two list entries, so the line break is a
    // separator and is not kept in the text.
    EXPECT_EQ(file.Items[0]->Description, (QStringList{QStringLiteral("pro všechny"), QStringLiteral("modely")}));
    // Cancel changes nothing.
    galer->RunItemDialog = [](TGalerPolozka &item) {
        // The dialog works on the same item, yet typing into it must not reach the item until it
        // is confirmed. The changed name is still only in the field when reject is called.
        Tf_galer_polozka dialog(nullptr, item);
        dialog.e_nazev->setText(QStringLiteral("jinak"));
        dialog.reject();
        return false;
    };
    galer->EditSelectedItem();
    EXPECT_EQ(g.Gallery.Items[0]->Name, QStringLiteral("Adresa bydliště"));

    // Deleting asks; No and Cancel keep the item.
    for (IUserPrompt::Answer no : {IUserPrompt::No, IUserPrompt::Cancel}) {
        // Row 0 is still selected from the editing above, and a refused deletion has to leave it
        // so, as the second round deletes without selecting again.
        prompt.answers = {no};
        galer->DeleteSelectedItem();
        EXPECT_EQ(g.Gallery.Items.size(), 2u);
    }
    // value(0) gives an empty string when nothing was asked, so a missing question fails this
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(prompt.questions.value(0), QStringLiteral("Opravdu zrušit položku galerie ?"));
    galer->SelectItem(1);
    // The selection is a plain pointer into the content of the item itself. Once that item is
    // deleted the pointer would dangle, so the gallery has to clear it or move it to the item that
    // is left.
    ASSERT_EQ(galer->SelectedClipboard, &g.Gallery.Items[1]->Content);
    prompt.answers = {IUserPrompt::Yes};
    galer->DeleteSelectedItem();
    ASSERT_EQ(g.Gallery.Items.size(), 1u);
    // Nothing points into the deleted item's content.
    EXPECT_TRUE(galer->SelectedClipboard == nullptr || galer->SelectedClipboard == &g.Gallery.Items[0]->Content);
    // The same object held two items from the earlier load. Finding one now shows both that the
    // deletion was saved and that loading replaces the old items instead of adding to them.
    file.LoadFromFile(g.GalleryPath());
    EXPECT_EQ(file.Items.size(), 1u);
}

TEST_F(SideWindows, ClosingTheGalleryKeepsItClosedUntilF11)
{
    Tf_mdimain &w = mainWindow();
    w.show();
    w.ShowGallery();
    ASSERT_TRUE(w.GalleryOpen());
    // A view style is chosen before closing, so that the last check can tell a window that
    // remembers its style from one that starts afresh.
    w.GalleryWindow()->SetViewStyle(3);
    // No model was opened, so the gallery is the first child window. Its frame is closed as a user
    // would close it, and spin lets the events that follow from it run before the state is read.
    w.MdiArea()->subWindowList().constFirst()->close();
    spin();
    EXPECT_FALSE(w.GalleryOpen());
    EXPECT_FALSE(GlobalSettings().GalleryVisible);
    // The closed state has to be in the user's settings file already, while the program is still
    // running, and not only in the settings object checked above.
    EXPECT_EQ(SettingsSandbox::value(box.userFile(), QStringLiteral("config/desktop/GalleryVisible")), QStringLiteral("0"));
    w.Command(QStringLiteral("Zobrazitgalerii1"))->trigger();
    ASSERT_TRUE(w.GalleryOpen());
    EXPECT_TRUE(GlobalSettings().GalleryVisible);
    EXPECT_EQ(w.GalleryWindow()->ViewStyle(), 3); // as it was left
}

// --------------------------------------------------------------- explorer

TEST_F(SideWindows, TheExplorerShowsSortsAndDeletes)
{
    mainWindow();
    TModel model;
    model.SetDatabaseId(Postgres);
    fillOrders(model);
    // Filling the model may have marked it. The mark is cleared so that Changed, checked after the
    // deletion, can only come from the explorer.
    model.SetModified(false);
    Tf_tree explorer(nullptr, model);
    EXPECT_EQ(explorer.windowTitle(), QStringLiteral("Model explorer"));
    EXPECT_EQ(topTexts(*explorer.TreeView1), (QStringList{QStringLiteral("Vlastnosti"), QStringLiteral("Slovník"),
                                                          QStringLiteral("Entity"), QStringLiteral("Atributy"),
                                                          QStringLiteral("Indexy"), QStringLiteral("Relace")}));
    // Cells are addressed by column and then row, and row 0 is the header. The customer was added
    // first but stands in row 2, because the rows are sorted by name: "Objednavka" comes before
    // "Zakaznik".
    TBR2Grid *entities = explorer.Grids[elEntities];
    EXPECT_EQ(entities->Cell(0, 1), QStringLiteral("1"));
    EXPECT_EQ(entities->Cell(1, 1), QStringLiteral("Objednavka"));
    EXPECT_EQ(entities->Cell(1, 2), QStringLiteral("Zakaznik"));
    explorer.HeaderClicked(elEntities, 3); // the note: not sortable
    EXPECT_EQ(entities->Cell(1, 1), QStringLiteral("Objednavka"));
    // The details of a chosen node, none for a group.
    QTreeWidgetItem *group = explorer.TreeView1->topLevelItem(0)->child(2);
    // Index 2 is the "Entity" group in the list of captions checked above, so its first child is
    // an entity and has details to show. The group itself has none, and the detail grid is hidden
    // for it.
    explorer.ShowNodeDetails(group->child(0));
    EXPECT_FALSE(explorer.grid->isHidden());
    EXPECT_EQ(explorer.grid->Cell(0, 1), QStringLiteral("Nazev entity"));
    explorer.ShowNodeDetails(group);
    EXPECT_TRUE(explorer.grid->isHidden());

    // A relation deleted: its foreign key goes, the model is marked.
    TBR2Grid *relations = explorer.Grids[elRelations];
    ASSERT_EQ(relations->Cell(1, 1), QStringLiteral("ma"));
    // Counted just before the deletion, so the comparison below does not depend on how many
    // attributes the model started with.
    const int before = model.Attributes.Count();
    prompt.answers = {IUserPrompt::Yes};
    explorer.DeleteRow(elRelations, 1);
    EXPECT_EQ(prompt.questions.value(0), QStringLiteral("Opravdu smazat relaci ma"));
    EXPECT_EQ(model.Relations.Count(), 0);
    // Only the order's propagated key goes; the customer's own key stays.
    EXPECT_EQ(model.Attributes.Count(), before - 1);
    EXPECT_TRUE(model.Changed);
    EXPECT_TRUE(relations->Cell(1, 1).isEmpty()); // one empty row
    // The row count leaves out the header. An emptied list keeps one blank row, so row 1 can still
    // be clicked although no object stands behind it.
    EXPECT_EQ(relations->rowCount(), 1);
    // The empty row does nothing.
    explorer.DeleteRow(elRelations, 1);
    explorer.RowDoubleClicked(elRelations, 1);
    // Still the single question from the real deletion: neither deleting nor double-clicking the
    // blank row asked anything.
    EXPECT_EQ(prompt.questions.size(), 1);
}

TEST_F(SideWindows, AnExplorerEditorOpenedAndCancelledLeavesTheModelUnmarked)
{
    mainWindow();
    TModel model;
    model.SetDatabaseId(Postgres);
    fillOrders(model);
    model.SetModified(false);
    Tf_tree explorer(nullptr, model);
    // One round for each kind of editor, all with the same model. The trace adds the list's number
    // to a failure message, since the checks themselves do not tell the rounds apart.
    for (TExplorerList list : {elEntities, elAttributes, elRelations}) {
        SCOPED_TRACE(int(list));
        QString caption;
        // The handler has to be in place before the double click, because that call does not
        // return until the modal editor is closed. Capturing the caption by reference works as it
        // outlives the call.
        onNextModal([&caption](QWidget *modal) {
            caption = modal->windowTitle();
            static_cast<QDialog *>(modal)->reject();
        });
        // Nothing was typed: Cancel asks nothing (a question would be
        // answered Yes, and show here).
        prompt.answers = {IUserPrompt::Yes};
        // Questions are collected over the whole test, so they are cleared in each round to charge
        // a stray one to the editor that asked it.
        prompt.questions.clear();
        explorer.RowDoubleClicked(list, 1);
        EXPECT_FALSE(caption.isEmpty()) << "an editor opened";
        EXPECT_TRUE(prompt.questions.isEmpty()) << qPrintable(prompt.questions.join(u'|'));
        EXPECT_FALSE(model.Changed);
    }
    // An accepted editor marks: its commit through the document does.
    onNextModal([](QWidget *modal) { static_cast<Tf_atribut_edit *>(modal)->b_ok->click(); });
    // The counterpart to the rounds above: the same row opened in the same way, but closed with
    // OK. It comes last because it leaves the model marked.
    explorer.RowDoubleClicked(elAttributes, 1);
    EXPECT_TRUE(model.Changed);
}

// ------------------------------------------------------------------- to-do

TEST_F(SideWindows, WhileAToDoListIsOpenTheEditorsKeepTheirToDoButtonOff)
{
    Tf_mdimain &w = mainWindow();
    TModel model;
    model.SetDatabaseId(Postgres);
    fillOrders(model);
    TEntity *customer = model.Entities.Item(0);
    {
        // The editor is confined to its block, so it is gone before the list opens. It gives the
        // comparison value: without a list the button is enabled.
        Tf_entita_view editor(nullptr, model, *customer);
        EXPECT_TRUE(editor.b_ToDO->isEnabled());
    }
    {
        // Constructing the list is enough to raise the shared flag; it is never shown. The editor
        // made after it finds the flag set and disables its button. The 2 is the kind of the
        // parent object, here an entity.
        Tf_ToDo list(&w, model, customer->ID(), 2);
        EXPECT_TRUE(GlobalSettings().ToDoListOpen);
        Tf_entita_view editor(nullptr, model, *customer);
        EXPECT_FALSE(editor.b_ToDO->isEnabled());
        list.reject();
    }
    // Checked after the list has been both rejected and destroyed. A flag left standing would keep
    // the button off in later editors.
    EXPECT_FALSE(GlobalSettings().ToDoListOpen);
}

TEST_F(SideWindows, TheToDoListAddsToItsObjectAndKeepsItsFilter)
{
    Tf_mdimain &w = mainWindow();
    TModel model;
    model.SetDatabaseId(Postgres);
    fillOrders(model);
    model.SetModified(false);
    TEntity *order = model.Entities.Item(1);
    // Holds the model's time at 10 May 2024, 9:00. The new item is therefore created and displayed
    // on the same day, and the "Dnes" (today) column below does not depend on when the test runs.
    TFixedModelClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    {
        Tf_ToDo list(&w, model, order->ID(), 2);
        EXPECT_EQ(list.Filter(), 0);
        // Replaces the modal run of the item editor, as the gallery test does with its dialog. The
        // text and the owner go into the real fields, and the real OK button is pressed to have
        // Accepted set.
        list.RunItemEditor = [](Tf_ToDoItem &editor) {
            editor.m_text->setPlainText(QStringLiteral("doplnit klíč"));
            editor.cb_owner->setCurrentText(QStringLiteral("Eva"));
            editor.findChild<QPushButton *>(QStringLiteral("b_ok"))->click();
            return editor.Accepted;
        };
        list.AddItem();
        ASSERT_EQ(model.ToDoItems.Count(), 1);
        const TToDoItem *item = model.ToDoItems.Item(0);
        // The new item takes its parent from the kind and id the list was opened with; the editor
        // hook never sets them.
        EXPECT_EQ(item->PARENTOBJECTTYPE, 2);
        EXPECT_EQ(item->PARENTOBJECTID, order->ID());
        EXPECT_TRUE(model.Changed);
        ASSERT_EQ(list.tree_todo->topLevelItemCount(), 1);
        EXPECT_EQ(list.tree_todo->topLevelItem(0)->text(1), QStringLiteral("doplnit klíč"));
        EXPECT_EQ(list.tree_todo->topLevelItem(0)->text(5), QStringLiteral("Objednavka-Entita"));
        EXPECT_EQ(list.tree_todo->topLevelItem(0)->text(6), QStringLiteral("Dnes"));
        // The done box marks at once.
        model.SetModified(false);
        // Changing the check state in code sends the same item signal as a click, so the list's
        // own handler carries it into the model. There is no OK afterwards: the list is rejected
        // below and the item stays done.
        list.tree_todo->topLevelItem(0)->setCheckState(0, Qt::Checked);
        EXPECT_TRUE(model.ToDoItems.Item(0)->DONE);
        EXPECT_TRUE(model.Changed);
        list.FilterButtons[3]->click();
        EXPECT_EQ(list.Filter(), 3);
        list.reject();
    }
    // The filter chosen last is in force the next time.
    Tf_ToDo again(&w, model, order->ID(), 2);
    EXPECT_EQ(again.Filter(), 3);
    // Deleting asks.
    prompt.answers = {IUserPrompt::Yes};
    // The item is passed directly, so the deletion does not depend on whether the remembered
    // filter still shows it in the tree.
    again.DeleteItem(*model.ToDoItems.Item(0));
    EXPECT_EQ(prompt.questions.value(0), QStringLiteral("Opravdu smazat ToDo ?"));
    EXPECT_EQ(model.ToDoItems.Count(), 0);
    again.reject();
}

// --------------------------------------------------------- version manager

TEST_F(SideWindows, TheStoreQuestionPreselectsByLeafAndSetting)
{
    mainWindow();
    TListVerze list(false);
    TVerze *root = list.AddNewItem();
    list.NumberVersion(*root, false, 1);
    TVerze *leaf = list.AddNewItem();
    // The parent is set before the numbering because the number continues from it: the leaf
    // becomes 1.1 under its root, while a new version would be 2.0.
    leaf->IDPARENT = root->ID();
    list.NumberVersion(*leaf, false, 1);
    leaf->SetName(QStringLiteral("oprava"));
    struct Case
    {
        TVerze *version;
        int saveType;
        bool currentEnabled;
        int checked;
    };
    // Choice 1 stores into the current revision and is offered only for a version without
    // children. With save type 0 the leaf starts on it, and with save type 1 on choice 0. The root
    // has a child, so choice 1 is disabled and even save type 0 falls back to choice 0.
    const Case cases[] = {{leaf, 0, true, 1}, {leaf, 1, true, 0}, {root, 0, false, 0}};
    for (const Case &c : cases) {
        Tf_VerConfirm dialog(nullptr, *c.version, QStringLiteral("/p.dp2"), PlanStoreQuestion(list, *c.version, c.saveType));
        EXPECT_EQ(dialog.Choices[1]->isEnabled(), c.currentEnabled);
        EXPECT_TRUE(dialog.Choices[c.checked]->isChecked());
        EXPECT_EQ(dialog.Choices[2]->text(), QStringLiteral("Uložit do nové verze 2.0"));
        // A preselected button is only a suggestion. Until OK is pressed the answer remains
        // cancel, so closing the dialog in another way never stores anything.
        EXPECT_EQ(dialog.Choice(), scCancel); // not accepted yet
    }
    Tf_VerConfirm dialog(nullptr, *leaf, QStringLiteral("/p.dp2"), PlanStoreQuestion(list, *leaf, 0));
    // The title is the number, two spaces, the name, and then the project path. Two spaces remain
    // even when the name is empty, as the version window's title in the next test shows.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("1.1  oprava /p.dp2"));
    EXPECT_EQ(dialog.Choices[1]->text(), QStringLiteral("Uložit do stávající revize 1.1  oprava"));
    dialog.Choices[3]->setChecked(true);
    dialog.b_ok->click();
    EXPECT_EQ(dialog.Choice(), scDontStore);
}

TEST_F(SideWindows, AVersionWindowAsksBeforeItClosesAndTheProjectIsLocked)
{
    // Written before the main window is made, so the program starts with these settings. The lock
    // checks below depend on lock files being switched on, and the gallery is kept out of the
    // child windows.
    box.writeUser("[config]\ndirectory\\LockFiles=1\ndesktop\\GalleryVisible=0\n");
    const QString source = modelFile(QStringLiteral("zdroj.dm2"), fillOrders);
    const QString project = box.root() + QStringLiteral("/projekt.dp2");
    Tf_mdimain &w = mainWindow();
    w.show();
    auto *origin = qobject_cast<tf_design *>(w.OpenFile(source));
    ASSERT_NE(origin, nullptr);
    // "Vložit model do správce verzí".
    QAction *add = origin->Popup(QStringLiteral("pm_Model"))->findChild<QAction *>(QStringLiteral("m_AddToVersions"));
    ASSERT_NE(add, nullptr);
    // The menu is never opened here, so the state of its item has to be brought up to date by hand
    // before it is read.
    origin->UpdateVersionManagerItem();
    EXPECT_TRUE(add->isEnabled());
    // Set up before the trigger, which blocks while the dialog is open. ChooseFile stands in for
    // the file dialog: pressing the file button then yields the project path, and OK creates the
    // project.
    onNextModal([project](QWidget *modal) {
        auto *dialog = qobject_cast<Tf_verzovani_edit *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->ChooseFile = [project] { return project; };
        dialog->b_file->click();
        dialog->b_ok->click();
    });
    add->trigger();
    ASSERT_TRUE(QFile::exists(project));
    Tf_verze *manager = nullptr;
    tf_design *version = nullptr;
    // The command opened two child windows beside the original one. The manager is recognised by
    // its frame class. The version is a diagram window like the original, so only its version
    // manager mode tells the two apart.
    for (QMdiSubWindow *child : w.MdiArea()->subWindowList()) {
        if (auto *m = dynamic_cast<Tf_verzeChild *>(child))
            manager = m->Form();
        if (auto *d = qobject_cast<tf_design *>(child); d && d->VersionManagerMode())
            version = d;
    }
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->windowTitle(), QStringLiteral("1.0  "));
    EXPECT_FALSE(origin->VersionManagerMode());
    // The project is held: another copy cannot open it.
    EXPECT_TRUE(TListVerze::IsLockedElsewhere(project));
    {
        // The lock belongs to the list that holds the project and not to the process, so a second
        // list in the same program is turned away like a foreign copy.
        TListVerze other(true);
        EXPECT_THROW(other.LoadFromFile(project), EFileError);
    }
    // A change, and the window's close question dismissed: it stays, and so
    // do its edits.
    {
        // Makes a real change through the document's edit object. Without Touch and Commit the
        // model would count as unchanged, and closing the window would have nothing to ask about.
        TModelEdit edit(*version->Model());
        version->Model()->AddEntity();
        edit.Touch();
        edit.Commit();
    }
    // The hook answers in place of the store dialog. Cancel has to travel all the way back, so
    // that close returns false and the window stays in the area with its model still changed.
    manager->AskChoice = [](const TVerze &, const TStoreQuestion &) { return int(scCancel); };
    EXPECT_FALSE(version->close());
    EXPECT_TRUE(w.MdiArea()->subWindowList().contains(version));
    EXPECT_TRUE(version->Model()->Changed);
    // The comparison window of a version lists the other versions.
    manager->AskChoice = [](const TVerze &, const TStoreQuestion &) { return int(scNewRevision); };
    // This time the answer stores the change as a new revision, so the window may close. The list
    // then holds two versions: 1.0 and, at index 1, the new 1.1.
    EXPECT_TRUE(version->close());
    spin();
    TListVerze &list = manager->Manager().List();
    ASSERT_EQ(list.Count(), 2);
    manager->SelectVersion(list.Item(1));
    // Checking out acts on the selected version and gives it a model in memory. HeldModel is what
    // the comparison needs, so it is asserted before being dereferenced.
    manager->CheckOut();
    TModel *newest = list.Item(1)->HeldModel;
    ASSERT_NE(newest, nullptr);
    {
        Tf_proj_compare compare(nullptr, *newest, false);
        EXPECT_EQ(compare.windowTitle(), QStringLiteral("Verze 1.1"));
        EXPECT_TRUE(compare.Versions->isEnabled());
        // Of the two versions only 1.0 is offered, because 1.1 is the one being compared and is
        // left out of its own list. Index 0 in the box is therefore 1.0, the version opened below.
        ASSERT_EQ(compare.Versions->count(), 1);
        EXPECT_EQ(compare.Versions->itemText(0), QStringLiteral("1.0"));
        EXPECT_EQ(compare.Mode(), 0);
        ASSERT_TRUE(compare.OpenVersion(0));
        EXPECT_TRUE(compare.HasOldModel());
        EXPECT_EQ(compare.OldVersionCaption(), QStringLiteral("1.0"));
    }
    // The main window asks the version manager first at the end.
    manager->AskChoice = [](const TVerze &, const TStoreQuestion &) { return int(scDontStore); };
    // The checked-out version is still open, so closing the main window passes through the
    // manager. The lock must be gone once the pending events have run, or the project would stay
    // closed to others.
    EXPECT_TRUE(w.close());
    spin();
    EXPECT_FALSE(TListVerze::IsLockedElsewhere(project));
}

// ---------------------------------------------------------- service tests

TEST_F(SideWindows, TheServiceWindowRunsTheCheckedTests)
{
    mainWindow();
    TModel model;
    model.SetDatabaseId(Postgres);
    fillOrders(model);
    TAlterKey *key = model.AlterKeys.AddNewItem();
    key->ENTITYID = model.Entities.Item(0)->ID();
    TAlterKeyItem *item = model.AlterKeyItems.AddNewItem();
    item->ALTERKEYID = key->ID();
    // The model has no attribute with this id, so the alternate key item points at nothing. That
    // is the damage the second service test is expected to find and remove.
    item->ATTRIBUTEID = 4711;
    model.SetModified(false);
    Tf_Servis service(nullptr, model);
    ASSERT_EQ(service.clTests->count(), 3);
    EXPECT_EQ(service.clTests->item(1)->text(), QStringLiteral("2 - Oprava alternativních klíčů"));
    EXPECT_EQ(service.clTests->item(1)->checkState(), Qt::Unchecked);
    // The tests start unchecked, so ticking one makes it the only one to run. The click returns
    // after the run, which is why the log and the model can be read at once.
    service.clTests->item(1)->setCheckState(Qt::Checked);
    service.b_start->click();
    EXPECT_TRUE(service.Log->toPlainText().contains(QStringLiteral("Ruším položku alterativního klíče")));
    EXPECT_EQ(model.AlterKeyItems.Count(), 0);
    EXPECT_TRUE(model.Changed);
    // The button has to be usable again after a run, so that another selection can be started from
    // the same window.
    EXPECT_TRUE(service.b_start->isEnabled());
}

// --------------------------------------------- what the model windows reach

TEST_F(SideWindows, TheModelWindowsMenusReachTheShellsWindows)
{
    const QString path = modelFile(QStringLiteral("menu.dm2"), fillOrders);
    Tf_mdimain &w = mainWindow();
    w.show();
    auto *window = qobject_cast<tf_design *>(w.OpenFile(path));
    ASSERT_NE(window, nullptr);
    // The commands triggered through the main window act on the active model window. It is made
    // active and the command states are refreshed before anything is triggered.
    w.MdiArea()->setActiveSubWindow(window);
    w.UpdateCommandStates();
    QMenu *dictionary = nullptr;
    for (QMenu *m : window->MainMenus())
        if (m->objectName() == QStringLiteral("m_Dictionary"))
            dictionary = m;
    ASSERT_NE(dictionary, nullptr);
    // Finds an action of this menu by its object name. An unknown name gives null, and the callers
    // dereference the result directly, so the names have to match exactly.
    auto item = [dictionary](const char *name) { return dictionary->findChild<QAction *>(QString::fromLatin1(name)); };
    EXPECT_TRUE(item("m_ModelExplorer")->isEnabled());
    EXPECT_TRUE(item("m_ModelToDo")->isEnabled());
    EXPECT_FALSE(item("m_Service")->isVisible()); // expert mode only
    // "Poslední report": off while the model has none.
    emit dictionary->aboutToShow();
    // The item's state is refreshed when the menu is about to show. The signal is sent by hand
    // because the menu never opens, and it is sent again after the report is set, or the old state
    // would still be read.
    EXPECT_FALSE(item("m_LastReport")->isEnabled());
    window->Model()->LastReport = QStringList{QStringLiteral("Kontrola: bez chyb")};
    emit dictionary->aboutToShow();
    EXPECT_TRUE(item("m_LastReport")->isEnabled());
    QString shown;
    onNextModal([&shown](QWidget *modal) {
        shown = modal->windowTitle();
        static_cast<QDialog *>(modal)->reject();
    });
    // Triggering returns only after the handler above has closed the window, so a title is already
    // stored if a window appeared at all.
    item("m_LastReport")->trigger();
    EXPECT_FALSE(shown.isEmpty());
    // The explorer from the toolbar.
    QString explorer;
    onNextModal([&explorer](QWidget *modal) {
        explorer = modal->windowTitle();
        static_cast<QDialog *>(modal)->reject();
    });
    w.Command(QStringLiteral("sb_tree"))->trigger();
    EXPECT_EQ(explorer, QStringLiteral("Model explorer"));
    // Looking into the explorer and closing it again must not mark the model as changed.
    EXPECT_FALSE(window->Model()->Changed);
    // The model's to-do list opens for the model (kind 1).
    QString todo;
    onNextModal([&todo](QWidget *modal) {
        todo = modal->windowTitle();
        static_cast<QDialog *>(modal)->reject();
    });
    w.Command(QStringLiteral("sb_todo"))->trigger();
    EXPECT_EQ(todo, QStringLiteral("To-Do list"));
}
