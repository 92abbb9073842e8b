// The window's context menus and its own menus.  Which menu opens where is
// decided by the canvas (design_canvas.cpp); the items that only some
// objects allow are switched by the Prepare... operations there.  An item
// whose dialog is not installed in this program is shown disabled, so no
// item is a silent no-op.

#include "design.h"

#include "designhost.h"
#include "dialog_entries.h"

#include "diagram/graph_base.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_relation.h"
#include "diagram/ui/MoveBR2.h"
#include "diagram/ui/graphcontext2.h"

#include <QActionGroup>
#include <QMenu>
#include <QShortcut>
#include <tuple>

namespace {

// The object name is the key by which items are found again: BindCanvasKeys and CheckViewItems
// search a menu by it, so a name changed here must change there too. The menu owns the new action,
// which is why findChild on the menu reaches it.
QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// An item whose dialog or window this program does not have yet.
QAction *addMissing(QMenu *menu, const char *name, const QString &caption)
{
    // No slot is connected by this helper, since a disabled action is never triggered.
    QAction *a = addItem(menu, name, caption);
    a->setEnabled(false);
    return a;
}

// One row for each view switch that can be ticked in a menu. BuildPopups makes the items from the
// rows and CheckViewItems finds them again by Name to set their ticks.
struct TToggleItem
{
    // Also the index into m_viewToggles, from which CheckViewItems reads the tick.
    tf_design::TViewToggle Option;
    const char *Name;
    const char *Caption;
};

// A switch added here appears in both menus that show the view items and gets its tick without
// further code. Captions hold Czech letters and are read as UTF-8; names are read as Latin-1 and
// so stay plain ASCII.
const TToggleItem kToggleItems[] = {
    {tf_design::vtShadows, "m_Shadows", "&Stínování"},
    {tf_design::vtColoredAttributes, "m_ColoredAttributes", "Barevné rozlišení atributů"},
    {tf_design::vtRelationNames, "m_RelationNames", "Zobrazit názvy relací"},
    {tf_design::vtStraightLines, "m_StraightLines", "Přímé čáry"},
    {tf_design::vtFullRoleNames, "m_FullRoleNames", "Plné názvy rolí"},
    {tf_design::vtIndexNames, "m_ShowIndexes", "Zobrazit indexy"},
    {tf_design::vtPhysicalView, "m_PhysicalView", "Fyzický pohled"},
    {tf_design::vtAlignColumns, "m_AlignColumns", "Zarovnávat do sloupců"},
    {tf_design::vtUserTypes, "m_UserTypes", "Uživatelské datové typy"},
};

// The position is the display depth: 2 gives "Všechny klíče" in the item m_Depth2. The loops in
// BuildPopups and CheckViewItems both count to 4, so a new depth means changing them as well.
const char *const kDepthCaptions[] = {"Entity", "Primární klíče", "Všechny klíče", "Atributy"};

} // namespace

// Finds only the context menus that BuildPopups has put into m_popups; the main menus are kept
// apart in m_mainMenus. An unknown name, or a call before BuildPopups, gives nullptr.
QMenu *tf_design::Popup(const QString &name) const
{
    return m_popups.value(name);
}

// Creates the empty context menus first, then fills each one through the small helpers below, and
// last builds the main menus and sets the first state of the items. The helpers exist because the
// same item appears in several menus; an item's object name is therefore unique within its menu,
// not within the window.
void tf_design::BuildPopups()
{
    // Each name that is looked up with Popup() further down must be in this list: the result is
    // used there without a null test.
    for (const char *name : {"PopupMenu1", "PopupMenu_dfd", "pm_entita", "pm_razitko", "pm_relace", "pm_freetext",
                             "pm_selected", "pm_selected_dfd", "pm_dataflow", "pm_proces", "pm_terminator",
                             "pm_datastore", "pm_Submodel", "pm_Process2", "pm_Model"}) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        m_popups.insert(menu->objectName(), menu);
    }
    // The window is the context object of the connection, so the slot is dropped together with the
    // window it captures.
    auto on = [this](QAction *a, auto slot) { connect(a, &QAction::triggered, this, slot); };
    auto edit = [this, on](QMenu *m, const char *name, const QString &caption) {
        on(addItem(m, name, caption), [this] { EditCurrentObject(); });
    };
    auto remove = [this, on](QMenu *m, const char *name, const QString &caption) {
        on(addItem(m, name, caption), [this] { DeleteSelected(); });
    };
    auto colour = [this, on](QMenu *m, const char *name) {
        on(addItem(m, name, QStringLiteral("Barva")), [this] { ChooseObjectColor(); });
    };
    // The kind tells the list what sort of object the id belongs to: the entity menu passes 2, the
    // relation menu 5, and the item for the whole model in BuildMainMenus passes 1 with the id 0.
    auto toDo = [this, on](QMenu *m, const char *name, int objectKind) {
        QAction *a = addItem(m, name, QStringLiteral("To-Do list"));
        a->setEnabled(bool(dialogEntries().ShowToDoList));
        // The current shape is asked for at the click, not when the menu is built, so the item
        // follows the selection. With nothing current it does nothing.
        on(a, [this, objectKind] {
            TGrBase *shape = m_context->Selection().GetCurrent();
            if (shape && dialogEntries().ShowToDoList)
                dialogEntries().ShowToDoList(this, *m_model, shape->ObjectId(), objectKind);
        });
    };
    // An item of the submodel editor, off while the program lacks it.
    auto submodelEditor = [this, on](QMenu *m, const char *name, const QString &caption, auto slot) {
        // CanEditSubmodel() is asked once, while the menu is built; this helper connects nothing
        // that would ask again when the menu opens.
        QAction *a = addItem(m, name, caption);
        a->setEnabled(CanEditSubmodel());
        on(a, slot);
    };
    // Off while the program has no gallery window.
    auto toGallery = [this, on](QMenu *m, const char *name) {
        // As with the submodel items, the enabled state is taken once, at building time.
        QAction *a = addItem(m, name, QStringLiteral("Přidat do galerie"));
        a->setEnabled(designHost().HasGalleryWindow());
        on(a, [this] { AddSelectionToGallery(); });
    };
    auto modelProperties = [this, on](QMenu *m) {
        // The diagram is refreshed whether or not the editor changed the model, since its result
        // is not looked at here.
        on(addItem(m, "m_ModelProperties", QStringLiteral("Vlastnosti modelu")), [this] {
            diagramEditors().EditTitleBlock(*m_model);
            RefreshDiagram();
        });
    };
    // Used for PopupMenu1 and pm_Submodel, the two menus that CheckViewItems goes through. A third
    // menu given these items would have to be added there, or its ticks would not follow the
    // window's state.
    auto viewItems = [this, on](QMenu *m) {
        for (const TToggleItem &t : kToggleItems) {
            QAction *a = addItem(m, t.Name, QString::fromUtf8(t.Caption));
            a->setCheckable(true);
            const TViewToggle option = t.Option;
            // The new value is the opposite of the window's own toggle, not the tick of the
            // clicked action. Both menus carry the item, so the window's value is the one they
            // share: with the physical view off, a click in either menu calls
            // SetViewToggle(vtPhysicalView, true).
            on(a, [this, option] { SetViewToggle(option, !ViewToggle(option)); });
        }
        QMenu *depth = m->addMenu(QStringLiteral("Hloubka zobrazení"));
        depth->setObjectName(QStringLiteral("m_DisplayDepth"));
        // An action group is exclusive by default, so one depth at a time is ticked. Each menu
        // gets a group of its own; the two are kept alike by CheckViewItems, not by the groups.
        auto *group = new QActionGroup(depth);
        for (int d = 0; d < 4; ++d) {
            QAction *a = addItem(depth, "", QString::fromUtf8(kDepthCaptions[d]));
            // The name is made from the depth number, m_Depth0 to m_Depth3, and CheckViewItems
            // puts together the same names to find the items.
            a->setObjectName(QStringLiteral("m_Depth%1").arg(d));
            a->setCheckable(true);
            group->addAction(a);
            on(a, [this, d] { SetDisplayDepth(d); });
        }
    };
    auto canvasLook = [this, on](QMenu *m) {
        on(addItem(m, "m_Colors", QStringLiteral("Barvy")), [this] { ChooseBackgroundColor(); });
        on(addItem(m, "m_Fonts", QStringLiteral("Fonty")), [this] { ChooseFont(); });
    };
    // Shared by the two menus for several selected objects, pm_selected and pm_selected_dfd, so
    // both offer the same alignment items under the same names.
    auto align = [this, on](QMenu *m) {
        on(addItem(m, "m_AlignLeft", QStringLiteral("Zarovnat doleva")), [this] { AlignLeft(); });
        on(addItem(m, "m_AlignRight", QStringLiteral("Zarovnat doprava")), [this] { AlignRight(); });
        on(addItem(m, "m_AlignTop", QStringLiteral("Zarovnat nahoru")), [this] { AlignTop(); });
        on(addItem(m, "m_AlignBottom", QStringLiteral("Zarovnat dolů")), [this] { AlignBottom(); });
        on(addItem(m, "m_AlignToGrid", QStringLiteral("Zarovnat do mřížky")), [this] { AlignToGrid(); });
        on(addItem(m, "a_prepocitatvelikost", QStringLiteral("Přepočítat velikost")), [this] { ResizeSelected(); });
    };

    QMenu *canvas = Popup(QStringLiteral("PopupMenu1"));
    modelProperties(canvas);
    submodelEditor(canvas, "Novsubmodel1", QStringLiteral("Nový submodel"), [this] { NewSubmodel(); });
    submodelEditor(canvas, "Vlastnostisubmodelu1", QStringLiteral("Vlastnosti submodelu"),
                   [this] { EditSubmodelProperties(); });
    on(addItem(canvas, "Viditelnrelacevsubmodelu1", QStringLiteral("Viditelné relace v submodelu")),
       [this] { EditVisibleRelations(); });
    canvas->addSeparator();
    viewItems(canvas);
    canvas->addSeparator();
    canvasLook(canvas);
    QAction *tree = addItem(canvas, "m_tree2", QStringLiteral("Přehledový strom"));
    tree->setCheckable(true);
    // As with the view toggles, the state comes from m_treeVisible; the tick is only a picture of
    // it, set in CheckViewItems.
    on(tree, [this] { SetTreeVisible(!m_treeVisible); });
    on(addItem(canvas, "m_Paste", QStringLiteral("Vložit")), [this] { Paste(); });
    // The clipboard can change while the menu is closed, so the items that depend on it are
    // brought up to date each time it is about to open.
    connect(canvas, &QMenu::aboutToShow, this, [this] { UpdateClipboardItems(); });
    on(addItem(canvas, "m_SelectAll", QStringLiteral("Vybrat vše")), [this] { SelectAll(); });
    on(addItem(canvas, "m_Refresh", QStringLiteral("Překreslit")), [this] { RefreshDiagram(); });

    QMenu *dfd = Popup(QStringLiteral("PopupMenu_dfd"));
    modelProperties(dfd);
    canvasLook(dfd);
    QAction *order = addItem(dfd, "m_ProcessOrder", QStringLiteral("Přepočítej čísla procesů"));
    order->setEnabled(bool(dialogEntries().ReorderProcesses));
    on(order, [this] {
        if (!dialogEntries().ReorderProcesses)
            return;
        // The level is read once, before the dialog runs, so that the ordering and the renumbering
        // after it work on the same one.
        const qint32 level = DfdLevel();
        dialogEntries().ReorderProcesses(this, *m_model, level);
        RenumberProcesses(level);
        RefreshDiagram();
    });
    QAction *flowTable = addItem(dfd, "m_FlowTable", QStringLiteral("Tabulka datových toků"));
    flowTable->setEnabled(bool(dialogEntries().ShowDataFlowMatrix));
    on(flowTable, [this] {
        if (dialogEntries().ShowDataFlowMatrix)
            dialogEntries().ShowDataFlowMatrix(this, *m_model);
    });
    on(addItem(dfd, "m_SelectAll", QStringLiteral("Vybrat vše")), [this] { SelectAll(); });
    on(addItem(dfd, "m_Refresh", QStringLiteral("Překreslit")), [this] { RefreshDiagram(); });

    QMenu *entity = Popup(QStringLiteral("pm_entita"));
    edit(entity, "m_EditEntity", QStringLiteral("Upravit entitu"));
    on(addItem(entity, "m_SelfRelation", QStringLiteral("Přidat self relaci")), [this] {
        // A self relation is an ordinary connection with the same shape given as both ends.
        if (TGrBase *shape = m_context->Selection().GetCurrent()) {
            m_context->ConnectEntities(shape, shape);
            InvalidateCanvas();
        }
    });
    // Expert-only item.
    QAction *refactor = addItem(entity, "m_Refactoring", QStringLiteral("Refactoring"));
    // Hidden rather than disabled, unlike the items whose dialog is not installed: other users do
    // not see that it exists.
    refactor->setVisible(designHost().ExpertsOnly());
    on(refactor, [this] {
        // The cast gives null both for an empty selection and for a current shape that is not an
        // entity, so one test covers the two cases.
        if (auto *shape = dynamic_cast<TGREntity *>(m_context->Selection().GetCurrent())) {
            m_context->RefactorEntity(shape);
            RebuildDiagram();
        }
    });
    toDo(entity, "m_EntityToDo", 2);
    on(addItem(entity, "m_RemoveEntityFromSubmodel", QStringLiteral("Odebrat entitu ze submodelu")), [this] {
        if (TGrBase *shape = m_context->Selection().GetCurrent()) {
            m_context->RemoveFromSubmodel(shape);
            InvalidateCanvas();
        }
    });
    colour(entity, "m_EntityColor");
    submodelEditor(entity, "Novsubmodel2", QStringLiteral("Nový submodel"), [this] { NewSubmodelFromSelection(); });
    toGallery(entity, "m_EntityToGallery");
    // The name a_zrusitobjekt is used again in other menus with a different caption. Look it up
    // through its own menu; a search from the window would meet several actions of that name.
    remove(entity, "a_zrusitobjekt", QStringLiteral("Zrušit entitu"));

    QMenu *title = Popup(QStringLiteral("pm_razitko"));
    edit(title, "m_EditTitle", QStringLiteral("Upravit razítko"));
    remove(title, "a_zrusitobjekt", QStringLiteral("Zrušit razítko"));

    QMenu *relation = Popup(QStringLiteral("pm_relace"));
    edit(relation, "m_EditRelation", QStringLiteral("Upravit relaci"));
    on(addItem(relation, "m_RelationKeys", QStringLiteral("Cizí klíče")), [this] {
        // The key map is edited on a relation shape only; for another kind of shape, or none, the
        // cast gives null and the click has no effect.
        if (auto *shape = dynamic_cast<TGrRelation *>(m_context->Selection().GetCurrent())) {
            m_context->EditRelationKeyMap(shape);
            InvalidateCanvas();
        }
    });
    on(addItem(relation, "m_RemoveRelationFromSubmodel", QStringLiteral("Odebrat relaci ze submodelu")), [this] {
        if (TGrBase *shape = m_context->Selection().GetCurrent()) {
            m_context->RemoveFromSubmodel(shape);
            InvalidateCanvas();
        }
    });
    toDo(relation, "m_RelationToDo", 5);
    on(addItem(relation, "m_DropBendPoints", QStringLiteral("Odstranit body zalomení")), [this] { DropBendPoints(); });
    colour(relation, "m_RelationColor");
    remove(relation, "a_zrusitobjekt", QStringLiteral("Zrušit relaci"));

    QMenu *note = Popup(QStringLiteral("pm_freetext"));
    edit(note, "m_EditNote", QStringLiteral("Upravit volný text"));
    colour(note, "m_NoteColor");
    toGallery(note, "m_NoteToGallery");
    remove(note, "m_DeleteNote", QStringLiteral("Zrušit volný text"));

    QMenu *selected = Popup(QStringLiteral("pm_selected"));
    align(selected);
    colour(selected, "m_SelectionColor");
    submodelEditor(selected, "Novysubmodel1", QStringLiteral("Nový submodel"),
                   [this] { NewSubmodelFromSelection(); });
    toGallery(selected, "m_SelectionToGallery");
    remove(selected, "a_zrusitobjekt", QStringLiteral("Zrušit vybrané objekty"));

    QMenu *selectedDfd = Popup(QStringLiteral("pm_selected_dfd"));
    align(selectedDfd);
    colour(selectedDfd, "m_SelectionColor");
    remove(selectedDfd, "a_zrusitobjekt", QStringLiteral("Zrušit vybrané objekty"));

    QMenu *flow = Popup(QStringLiteral("pm_dataflow"));
    edit(flow, "m_EditFlow", QStringLiteral("Upravit dataflow"));
    on(addItem(flow, "m_DisconnectSource", QStringLiteral("Odpojit od zdroje")), [this] { DisconnectFlowSource(); });
    on(addItem(flow, "m_DisconnectTarget", QStringLiteral("Odpojit od cíle")), [this] { DisconnectFlowTarget(); });
    on(addItem(flow, "m_DropBendPoints", QStringLiteral("Odstranit body zalomení")), [this] { DropBendPoints(); });
    colour(flow, "m_FlowColor");
    remove(flow, "a_zrusitobjekt", QStringLiteral("Zrušit dataflow"));

    QMenu *store = Popup(QStringLiteral("pm_datastore"));
    edit(store, "m_EditDataStore", QStringLiteral("Upravit datastore"));
    on(addItem(store, "m_RemoveDataStore", QStringLiteral("Odebrat datastore z tohoto procesu")), [this] {
        // No shape is passed: the operation works on the context's selection, whereas the submodel
        // items above hand over the current shape and test it first.
        m_context->RemoveSelectionFromProcess();
        InvalidateCanvas();
    });
    colour(store, "m_DataStoreColor");
    remove(store, "a_zrusitobjekt", QStringLiteral("Zrušit datastore"));

    QMenu *terminator = Popup(QStringLiteral("pm_terminator"));
    edit(terminator, "m_EditTerminator", QStringLiteral("Upravit terminátor"));
    on(addItem(terminator, "m_RemoveTerminator", QStringLiteral("Odebrat terminátor z tohoto procesu")), [this] {
        m_context->RemoveSelectionFromProcess();
        InvalidateCanvas();
    });
    colour(terminator, "m_TerminatorColor");
    remove(terminator, "a_zrusitobjekt", QStringLiteral("Zrušit terminátor"));

    QMenu *process = Popup(QStringLiteral("pm_proces"));
    edit(process, "m_EditProcess", QStringLiteral("Upravit proces"));
    remove(process, "m_DeleteProcess", QStringLiteral("Zrušit proces"));
    on(addItem(process, "m_ResizeProcess", QStringLiteral("Přepočítat velikost")), [this] { ResizeSelected(); });
    on(addItem(process, "m_ProcessColor", QStringLiteral("Barva")), [this] { ChooseObjectColor(); });

    QMenu *submodel = Popup(QStringLiteral("pm_Submodel"));
    viewItems(submodel);
    submodel->addSeparator();
    canvasLook(submodel);
    submodelEditor(submodel, "pmi_SubmodelProperties", QStringLiteral("Vlastnosti submodelu"),
                   [this] { EditSubmodelProperties(); });
    on(addItem(submodel, "pmi_SubmodelVisibleRelations", QStringLiteral("Viditelné relace v submodelu")),
       [this] { EditVisibleRelations(); });

    // The process popup of the tree panel.
    QMenu *process2 = Popup(QStringLiteral("pm_Process2"));
    on(addItem(process2, "m_EditProcess2", QStringLiteral("Upravit proces")), [this] { EditPopupProcess(); });
    on(addItem(process2, "m_DeleteProcess2", QStringLiteral("Zrušit proces")), [this] {
        // The tree panel's menu deletes the process remembered in m_popupProcess, not the
        // selection of the canvas. The test must stay, since the value is dereferenced on the next
        // line.
        if (m_popupProcess)
            DeleteProcessFromTree(*m_popupProcess);
    });

    QMenu *model = Popup(QStringLiteral("pm_Model"));
    modelProperties(model);
    on(addItem(model, "m_AddToVersions", QStringLiteral("Vložit model do správce verzí")), [this] {
        // Both conditions are checked again at the click, so the entry is not called in version
        // manager mode or while it is not installed, whatever state the item is in.
        if (dialogEntries().AddToVersionManager && !m_versionManagerMode)
            dialogEntries().AddToVersionManager(*this);
    });
    connect(model, &QMenu::aboutToShow, this, [this] { UpdateVersionManagerItem(); });
    // The signal above comes only when the menu opens; this call gives the item its first state
    // before that.
    UpdateVersionManagerItem();

    // The order matters from here on. BindCanvasKeys looks for the "m_Edit" menu that
    // BuildMainMenus creates and would return without binding a key if it ran first. The three
    // calls after it set the state of existing items, so they follow once all menus are filled.
    BuildMainMenus();
    BindCanvasKeys();
    UpdateClipboardItems();
    CheckViewItems();
    CheckToolItems();
}

// Expects m_mainMenus to be filled and m_panel to exist. Each key gets a shortcut on the canvas
// that triggers the menu's own action, so the key and the menu item run the same slot.
void tf_design::BindCanvasKeys()
{
    // The keys a user of any editor presses, on the canvas only (a text box
    // elsewhere in the window keeps its own Delete and Ctrl+C).  Each runs
    // its "Úpravy" item as the menu would, and not while the item is off;
    // the item's state is brought up to date first, since it is otherwise
    // refreshed only when the menu opens.
    QMenu *editMenu = nullptr;
    // The const view keeps the loop from detaching the Qt container, which would copy the list if
    // it were shared.
    for (QMenu *m : std::as_const(m_mainMenus)) {
        if (m->objectName() == QLatin1String("m_Edit"))
            editMenu = m;
    }
    if (!editMenu)
        return;
    // The names are those given to the items of the "m_Edit" menu in BuildMainMenus. A name that
    // matches no item there is skipped without a message, so a renamed item quietly loses its key.
    const std::pair<const char *, QKeySequence> keys[] = {
        {"m_Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},       {"m_Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"m_PasteMain", QKeySequence(Qt::CTRL | Qt::Key_V)}, {"m_Delete", QKeySequence(Qt::Key_Delete)},
        {"m_SelectAllMain", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const auto &[name, key] : keys) {
        QAction *item = editMenu->findChild<QAction *>(QString::fromLatin1(name));
        if (!item)
            continue;
        // Shown in the menu; the key itself belongs to the canvas's
        // shortcut, so the two never compete for it.
        item->setText(item->text() + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
        // The caption set above holds a tab, as in "Vyjmout", tab, "Ctrl+X"; a menu shows the part
        // after the tab in its shortcut column, and no shortcut is registered by it. The QShortcut
        // belongs to m_panel and works while the panel or one of its children has the focus.
        auto *shortcut = new QShortcut(key, m_panel);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // The captured action is owned by its menu, a child of this window, so it is there as long
        // as the window can receive the key.
        connect(shortcut, &QShortcut::activated, this, [this, item] {
            UpdateClipboardItems();
            if (item->isEnabled())
                item->trigger();
        });
    }
}

// Makes the main menus in the order in which they are to stand in m_mainMenus. Items that depend
// on an installed dialog are enabled from dialogEntries() here and test the entry again at the
// click, so an empty entry is not called.
void tf_design::BuildMainMenus()
{
    auto on = [this](QAction *a, auto slot) { connect(a, &QAction::triggered, this, slot); };
    // The object name is what BindCanvasKeys and CheckToolItems compare to find "m_Edit" and
    // "m_Insert" in the list. These menus are not put into m_popups, so Popup() does not return
    // them.
    auto menu = [this](const char *name, const QString &title) {
        auto *m = new QMenu(title, this);
        m->setObjectName(QString::fromLatin1(name));
        m_mainMenus << m;
        return m;
    };

    struct TToolItem
    {
        int Tool;
        const char *Name;
        const char *Caption;
    };
    // The order of the rows is the order in the menu. Tool is kept in the action, and that number,
    // not the position, links an item to the window's current tool.
    static const TToolItem kTools[] = {
        {dtPointer, "m_ToolPointer", "Pointer"},
        {dtEntity, "m_ToolEntity", "Entita"},
        {dtIdentifying, "m_ToolIdentifying", "Identifikační relace"},
        {dtNonIdentifying, "m_ToolNonIdentifying", "Neidentifikační relace"},
        {dtInformational, "m_ToolInformational", "Informační relace"},
        {dtManyToMany, "m_ToolManyToMany", "Relace M:N"},
        {dtSelfRelation, "m_ToolSelfRelation", "Self relace"},
        {dtTitle, "m_ToolTitleBlock", "Razítko"},
        {dtNote, "m_ToolNote", "Poznámka"},
        {dtProcess, "m_ToolProcess", "Proces"},
        {dtDataFlow, "m_ToolDataFlow", "Datový tok"},
        {dtDataStore, "m_ToolDataStore", "Data store"},
        {dtTerminator, "m_ToolTerminator", "Terminátor"},
    };
    QMenu *tools = menu("m_Insert", QStringLiteral("Vkládat"));
    auto *group = new QActionGroup(tools);
    for (const TToolItem &t : kTools) {
        QAction *a = addItem(tools, t.Name, QString::fromUtf8(t.Caption));
        a->setCheckable(true);
        // CheckToolItems reads this number back to tick and enable the item. An action put into
        // this menu without it would read as 0 and be treated as the tool of that number.
        a->setData(t.Tool);
        group->addAction(a);
        const int tool = t.Tool;
        on(a, [this, tool] { SelectTool(tool, false); });
    }

    QMenu *editMenu = menu("m_Edit", QStringLiteral("Úpravy"));
    on(addItem(editMenu, "m_Cut", QStringLiteral("Vyjmout")), [this] { CutSelection(); });
    on(addItem(editMenu, "m_Copy", QStringLiteral("Kopírovat")), [this] { CopySelection(); });
    on(addItem(editMenu, "m_PasteMain", QStringLiteral("Vložit")), [this] { Paste(); });
    connect(editMenu, &QMenu::aboutToShow, this, [this] { UpdateClipboardItems(); });
    on(addItem(editMenu, "m_Delete", QStringLiteral("Vymazat")), [this] { DeleteSelected(); });
    on(addItem(editMenu, "m_SelectAllMain", QStringLiteral("Vybrat vše")), [this] { SelectAll(); });

    QMenu *alignMenu = menu("m_Align", QStringLiteral("Align"));
    on(addItem(alignMenu, "m_Left", QStringLiteral("Left")), [this] { AlignLeft(); });
    on(addItem(alignMenu, "m_Right", QStringLiteral("Right")), [this] { AlignRight(); });
    on(addItem(alignMenu, "m_Up", QStringLiteral("Up")), [this] { AlignTop(); });
    on(addItem(alignMenu, "m_Down", QStringLiteral("Down")), [this] { AlignBottom(); });

    QMenu *actions = menu("m_Actions", QStringLiteral("Akce"));
    // Only the signs of dx and dy count; the step is fixed at 15. For "Doleva", scroll(-1, 0)
    // calls ScrollLeft(15) and nothing vertical. repaint() draws at once, where update() would
    // wait for the event loop.
    auto scroll = [this](int dx, int dy) {
        if (dx < 0) ScrollLeft(15);
        if (dx > 0) ScrollRight(15);
        if (dy < 0) ScrollUp(15);
        if (dy > 0) ScrollDown(15);
        m_panel->repaint();
    };
    // The slots take a copy of the helper, since the local variable is gone when BuildMainMenus
    // returns.
    on(addItem(actions, "m_ScrollLeft", QStringLiteral("Doleva")), [scroll] { scroll(-1, 0); });
    on(addItem(actions, "m_ScrollRight", QStringLiteral("Doprava")), [scroll] { scroll(1, 0); });
    on(addItem(actions, "m_ScrollUp", QStringLiteral("Nahoru")), [scroll] { scroll(0, -1); });
    on(addItem(actions, "m_ScrollDown", QStringLiteral("Dolů")), [scroll] { scroll(0, 1); });
    on(addItem(actions, "m_RefreshMain", QStringLiteral("Překreslit")), [this] { RefreshDiagram(); });

    QMenu *layout = menu("m_Layout", QStringLiteral("Layout"));
    on(addItem(layout, "m_LoadLayout", QStringLiteral("Načíst")), [this] { LoadLayout(); });
    on(addItem(layout, "m_SaveLayout", QStringLiteral("Uložit")), [this] { SaveLayout(); });
    layout->addSeparator();
    on(addItem(layout, "m_AutoLayout", QStringLiteral("Autolayout")), [this] { AutoLayout(); });

    QMenu *submodels = menu("m_Submodels", QStringLiteral("Submodely"));
    on(addItem(submodels, "m_SubModels", QStringLiteral("Submodely")), [this] { EditSubmodels(); });
    QAction *properties = addItem(submodels, "m_SubmodelProperties", QStringLiteral("Vlastnosti submodelu"));
    // Set once here, like the submodel items of the context menus.
    properties->setEnabled(CanEditSubmodel());
    on(properties, [this] { EditSubmodelProperties(); });
    QAction *newSubmodel = addItem(submodels, "m_NewSubmodel", QStringLiteral("Nový submodel"));
    newSubmodel->setEnabled(CanEditSubmodel());
    on(newSubmodel, [this] { NewSubmodel(); });
    on(addItem(submodels, "m_SubmodelVisibleRelations", QStringLiteral("Viditelné relace v submodelu")),
       [this] { EditVisibleRelations(); });

    QMenu *dictionary = menu("m_Dictionary", QStringLiteral("Slovník"));
    QAction *types = addItem(dictionary, "m_DictionaryTypes", QStringLiteral("Uživatelské datové typy"));
    types->setEnabled(bool(dialogEntries().ShowDictionaryTypes));
    on(types, [this] {
        if (dialogEntries().ShowDictionaryTypes) {
            dialogEntries().ShowDictionaryTypes(this, *m_model, false, 0);
            RefreshDiagram();
        }
    });
    QAction *gallery = addItem(dictionary, "m_Gallery", QStringLiteral("Galerie"));
    gallery->setEnabled(designHost().HasGalleryWindow());
    on(gallery, [this] { designHost().ShowGallery(this); });
    QAction *toDo = addItem(dictionary, "m_ModelToDo", QStringLiteral("To-Do list"));
    toDo->setEnabled(bool(dialogEntries().ShowToDoList));
    // The list of the whole model rather than of one shape, so it needs no selection.
    on(toDo, [this] {
        if (dialogEntries().ShowToDoList)
            dialogEntries().ShowToDoList(this, *m_model, 0, 1);
    });
    // An item over the whole model, off while its dialog is not installed.
    auto modelDialog = [this, on, dictionary](const char *name, const char *caption,
                                              TDialogEntries::TModelDialog TDialogEntries::*entry) {
        // The entry is passed as a pointer to a member of TDialogEntries, which lets one helper
        // serve several dialogs. For "m_Verify" it points to ShowVerification; the slot keeps that
        // pointer and reads the entry itself only at the click.
        QAction *a = addItem(dictionary, name, QString::fromUtf8(caption));
        a->setEnabled(bool(dialogEntries().*entry));
        on(a, [this, entry] {
            if (const auto &show = dialogEntries().*entry) {
                show(this, *m_model);
                RefreshDiagram();
            }
        });
    };
    QAction *explorer = addItem(dictionary, "m_ModelExplorer", QStringLiteral("Model explorer"));
    explorer->setEnabled(bool(dialogEntries().ShowModelExplorer));
    on(explorer, [this] {
        if (!dialogEntries().ShowModelExplorer)
            return;
        // The dialog comes back before the rebuild starts, so shapes and tree are made from the
        // model as the explorer left it.
        dialogEntries().ShowModelExplorer(this, *m_model);
        // The explorer may have edited or deleted anything.
        RebuildDiagram();
        RebuildTree();
    });
    modelDialog("m_Verify", "Kontrola modelu", &TDialogEntries::ShowVerification);
    modelDialog("m_Generate", "Generování scriptu", &TDialogEntries::ShowGeneration);
    modelDialog("m_Convert", "Převod na jinou databázi", &TDialogEntries::ShowTransfer);
    QAction *textObjects = addItem(dictionary, "m_TextObjects", QStringLiteral("Textové objekty"));
    textObjects->setEnabled(bool(dialogEntries().EditTextObjects));
    on(textObjects, [this] {
        if (dialogEntries().EditTextObjects)
            dialogEntries().EditTextObjects(this, *m_model);
    });
    QAction *entityOrder = addItem(dictionary, "m_EntityOrder", QStringLiteral("Pořadí entit"));
    entityOrder->setEnabled(bool(dialogEntries().EditEntityOrder));
    on(entityOrder, [this] {
        // The entry returns whether the diagram needs redrawing; the left side of the && guards
        // the call when no entry is installed.
        if (dialogEntries().EditEntityOrder && dialogEntries().EditEntityOrder(this, *m_model))
            RefreshDiagram();
    });
    QAction *templates = addItem(dictionary, "m_Templates", QStringLiteral("Editace šablon"));
    templates->setEnabled(bool(dialogEntries().ShowTemplateEditor));
    on(templates, [this] { ShowTemplateEditor(false); });
    QAction *modeless = addItem(dictionary, "m_TemplatesModeless", QStringLiteral("Editace šablon - nemodální"));
    modeless->setEnabled(bool(dialogEntries().ShowTemplateEditor));
    modeless->setVisible(designHost().ExpertsOnly());
    on(modeless, [this] { ShowTemplateEditor(true); });
    modelDialog("m_RunScript", "MS Scripting", &TDialogEntries::ShowScripts);
    QAction *lastReport = addItem(dictionary, "m_LastReport", QStringLiteral("Poslední report"));
    // The item can be enabled from an earlier opening of the menu, so the entry is tested again
    // before it is called.
    on(lastReport, [this] {
        if (dialogEntries().ShowLastReport)
            dialogEntries().ShowLastReport(this, *m_model);
    });
    // Off while the model has no report this session.
    auto updateLastReport = [this, lastReport] {
        // HasLastReport is an entry of its own and is tested before it is called; with either
        // entry absent the item is off.
        lastReport->setEnabled(bool(dialogEntries().ShowLastReport) && dialogEntries().HasLastReport
                               && dialogEntries().HasLastReport(*m_model));
    };
    connect(dictionary, &QMenu::aboutToShow, this, updateLastReport);
    // Gives the item its state before the menu first opens; afterwards aboutToShow does it.
    updateLastReport();
    modelDialog("m_CompareVersions", "Porovnání verzí", &TDialogEntries::ShowComparison);
    using TUsersEntry = std::function<bool(QWidget *, TModel &)> TDialogEntries::*;
    for (const auto &[name, caption, entry] :
         {std::tuple{"m_Users", "Uživatelé", TUsersEntry(&TDialogEntries::EditUsers)},
          std::tuple{"a_editrole", "Uživatelské role", TUsersEntry(&TDialogEntries::EditUserRoles)}}) {
        // The two entries return bool, unlike those served by modelDialog, so they have their own
        // pointer type, and the explicit conversion gives both tuples one type for the list. The
        // result is not used here.
        QAction *a = addItem(dictionary, name, QString::fromUtf8(caption));
        a->setEnabled(bool(dialogEntries().*entry));
        // The init-capture makes a copy of the structured binding, which cannot be captured by
        // plain name before C++20.
        on(a, [this, entry = entry] {
            if (dialogEntries().*entry)
                (dialogEntries().*entry)(this, *m_model);
        });
    }
    addMissing(dictionary, "m_Merge", QStringLiteral("Merge"));
    // Expert-only item.
    QAction *service = addItem(dictionary, "m_Service", QStringLiteral("Servis"));
    // Two independent conditions: the item is seen by experts only, and for them it is still off
    // while the dialog is not installed.
    service->setVisible(designHost().ExpertsOnly());
    service->setEnabled(bool(dialogEntries().ShowService));
    on(service, [this] {
        if (dialogEntries().ShowService) {
            dialogEntries().ShowService(this, *m_model);
            RefreshDiagram();
        }
    });
}

// Serves both template items of the dictionary menu; the argument decides whether the call waits
// for the editor to close.
void tf_design::ShowTemplateEditor(bool modeless)
{
    if (!dialogEntries().ShowTemplateEditor)
        return;
    dialogEntries().ShowTemplateEditor(this, *m_model, modeless, -1);
    // After the modal editor has closed, the diagram is drawn again with its changes. The modeless
    // one is still open when the call returns, so a refresh at this point would show nothing new.
    if (!modeless)
        RefreshDiagram();
}

// Copies m_viewToggles, m_displayDepth and m_treeVisible into the ticks of both menus, so it has
// to run after a change of these. setChecked() emits toggled but not triggered, the signal the
// slots are connected to, so setting a tick does not run the command again.
void tf_design::CheckViewItems()
{
    for (QMenu *menu : {Popup(QStringLiteral("PopupMenu1")), Popup(QStringLiteral("pm_Submodel"))}) {
        if (!menu)
            continue;
        // The toggles are direct children of the menu, so the search need not go down into the
        // depth submenu.
        for (const TToggleItem &t : kToggleItems)
            if (QAction *a = menu->findChild<QAction *>(QString::fromLatin1(t.Name), Qt::FindDirectChildrenOnly))
                a->setChecked(m_viewToggles[t.Option]);
        // The depth items belong to the submenu, not to this menu, so this search has to be
        // recursive. With a depth of 1, m_Depth1 is ticked and the other three are cleared.
        for (int d = 0; d < 4; ++d)
            if (QAction *a = menu->findChild<QAction *>(QStringLiteral("m_Depth%1").arg(d)))
                a->setChecked(d == m_displayDepth);
        // BuildPopups adds this item to PopupMenu1 only; for pm_Submodel the search gives null and
        // the step is skipped.
        if (QAction *a = menu->findChild<QAction *>(QStringLiteral("m_tree2")))
            a->setChecked(m_treeVisible);
    }
}

// Brings the "m_Insert" menu in line with m_tool and with what IsToolEnabled() allows at the
// moment; it has to run again when either changes. Ticking an item here does not select the tool,
// as the slots listen to triggered.
void tf_design::CheckToolItems()
{
    for (QMenu *menu : m_mainMenus) {
        if (menu->objectName() != QLatin1String("m_Insert"))
            continue;
        for (QAction *a : menu->actions()) {
            a->setChecked(a->data().toInt() == m_tool);
            a->setEnabled(IsToolEnabled(a->data().toInt()));
        }
    }
}
