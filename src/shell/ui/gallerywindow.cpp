/*
 * Shows the gallery's items as icons, as a list or as a table, and lets the user edit or delete
 * them. The gallery itself belongs to the design host; the rows hold borrowed pointers to its
 * items, so a row has to go before its item does. Both views share one model and one selection,
 * from which the menus, the item dialog and SelectedClipboard take the current item. An edit or a
 * deletion first marks the gallery as changed and then tells the host. The view style is read when
 * the form is built and stored when its window closes.
 */
#include "gallerywindow.h"

#include "shell/glob.h"

#include "diagram/ui/designhost.h"
#include "document/DefinitionStore.h"
#include "editors/editor_env.h"
#include "editors/ui/texteditor.h"
#include "model/modelclock.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

namespace {

// The role under which a row's caption cell, and no other cell of the row, keeps the pointer to
// its gallery item.
constexpr int ItemRole = Qt::UserRole + 1;
const QString kSection = QStringLiteral("galerpos");

// The pictures of single and multi-object items and of the structure
// (entity, dependent entity, attribute, foreign key, key, key foreign key).
QIcon galleryIcon(int kind, int size)
{
    QPixmap pix(size, size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the pen and its smoothed edge: at size 32 the area runs from 1.5
    // to 30.5.
    const QRectF r(1.5, 1.5, size - 3, size - 3);
    switch (kind) {
    case 0: // one object
        p.setBrush(QColor(255, 255, 224));
        p.setPen(QColor(80, 80, 80));
        // A sixth is taken off every side, so at size 32 about 5.3 pixels go and a square of some
        // 18 pixels stays in the middle.
        p.drawRect(r.adjusted(size / 6.0, size / 6.0, -size / 6.0, -size / 6.0));
        break;
    case 1: // several
        p.setBrush(QColor(255, 255, 224));
        p.setPen(QColor(80, 80, 80));
        // Two squares of 60 percent each, the second starting at 40 percent, overlap in the middle
        // fifth; the later one lies on top.
        p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.6, r.height() * 0.6));
        p.drawRect(QRectF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.4, r.width() * 0.6, r.height() * 0.6));
        break;
    default: break;
    }
    return QIcon(pix);
}

// Kinds 0 and 1 are drawn as boxes, the second with round corners, and the higher kinds as dots
// told apart by colour alone.
QIcon structureIcon(int kind)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    static const QColor colours[] = {QColor(255, 255, 224), QColor(224, 240, 255), QColor(200, 200, 200),
                                     QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 128, 0)};
    p.setPen(Qt::black);
    // The bound keeps the index inside the six colours, so a kind of 9 gets the last one, green.
    p.setBrush(colours[qBound(0, kind, 5)]);
    if (kind <= 1)
        kind == 1 ? p.drawRoundedRect(1, 2, 13, 11, 3, 3) : p.drawRect(1, 2, 13, 11);
    else
        p.drawEllipse(3, 3, 9, 9);
    return QIcon(pix);
}

} // namespace

// An id of 0 means that no source is recorded. Otherwise the id is looked up among the current
// definitions, and an empty name comes back when there are no settings, no definition store or no
// such definition, so a caller can show the result without a check.
QString GallerySourceDatabaseName(const TSchranka &content)
{
    if (content.SourceDatabaseId == 0)
        return QString();
    if (TGlobal *g = GlobalSettingsIfAny())
        if (auto *store = dynamic_cast<TDefinitionStore *>(g->Definitions()))
            if (const TModelDef *def = store->Definitions.FindDefinition(content.SourceDatabaseId))
                return def->Name();
    return QString();
}

QStringList TGalleryModel::mimeTypes() const
{
    return {QString::fromLatin1(GalleryItemMimeType)};
}

// The first index whose row holds an item decides, because the indexes of a table row all belong
// to one item. The new object passes to the caller. Without an item the result is null, on which
// Qt's item views start no drag.
QMimeData *TGalleryModel::mimeData(const QModelIndexList &indexes) const
{
    for (const QModelIndex &i : indexes) {
        auto *item = static_cast<TGalerPolozka *>(i.siblingAtColumn(0).data(ItemRole).value<void *>());
        if (!item)
            continue;
        auto *data = new QMimeData;
        data->setData(QString::fromLatin1(GalleryItemMimeType), item->GUID.toString().toUtf8());
        return data;
    }
    return nullptr;
}

// ------------------------------------------------------------------ Tf_galer

Tf_galer::Tf_galer(QWidget *parent) : TForm_predek(parent)
{
    setObjectName(QStringLiteral("f_galer"));
    setWindowTitle(QStringLiteral("Galerie"));
    HelpContext = 575;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new TGalleryModel(this);
    m_model->setHorizontalHeaderLabels(
        {QStringLiteral("Název"), QStringLiteral("Databáze"), QStringLiteral("Autor"), QStringLiteral("Datum")});
    m_views = new QStackedWidget(this);
    m_list = new QListView(m_views);
    m_list->setObjectName(QStringLiteral("LV"));
    m_list->setModel(m_model);
    m_list->setResizeMode(QListView::Adjust);
    m_details = new QTreeView(m_views);
    m_details->setObjectName(QStringLiteral("LVDetails"));
    m_details->setModel(m_model);
    m_details->setRootIsDecorated(false);
    // One selection for both views: it survives a change of style, and code that asks the list
    // gets the right answer while the table is showing. It has to follow setModel, which gives a
    // view a selection model of its own.
    m_details->setSelectionModel(m_list->selectionModel());
    m_details->header()->resizeSection(0, 100);
    m_details->header()->resizeSection(1, 100);
    m_details->header()->resizeSection(2, 110);
    m_details->header()->resizeSection(3, 70);
    for (QAbstractItemView *v : std::initializer_list<QAbstractItemView *>{m_list, m_details}) {
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setDragEnabled(true);
        v->setDragDropMode(QAbstractItemView::DragOnly);
        // The menus are opened by eventFilter on the right press, so the views' own context menu
        // handling stays off.
        v->setContextMenuPolicy(Qt::NoContextMenu);
        // Mouse events of an item view arrive at its viewport, so a filter on the view itself
        // would not see the clicks.
        v->viewport()->installEventFilter(this);
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { EditSelectedItem(); });
    }
    m_views->addWidget(m_list);
    m_views->addWidget(m_details);
    layout->addWidget(m_views);
    // The shared selection model makes this single connection enough for both views.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    m_styles = new QActionGroup(this);
    const char *const styles[] = {"Velké ikony", "Malé ikony", "Seznam", "Detaily"};
    const char *const names[] = {"m_VelkeIkony", "m_MaleIkony", "m_Seznam", "m_detaily"};
    for (int i = 0; i < 4; ++i) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(styles[i]));
        a->setObjectName(QString::fromLatin1(names[i]));
        a->setCheckable(true);
        m_styles->addAction(a);
        // The position in the menu is the style number, so the order of the two tables above must
        // match the cases of SetViewStyle.
        connect(a, &QAction::triggered, this, [this, i] { SetViewStyle(i); });
    }
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *remove = PopupMenu2->addAction(QStringLiteral("Zrušit"));
    remove->setObjectName(QStringLiteral("Zruit1"));
    connect(remove, &QAction::triggered, this, [this] { DeleteSelectedItem(); });
    QAction *properties = PopupMenu2->addAction(QStringLiteral("Vlastnosti"));
    properties->setObjectName(QStringLiteral("Vlastnosti1"));
    connect(properties, &QAction::triggered, this, [this] { EditSelectedItem(); });

    // The default runs the real dialog modally. The dialog writes to the item only on OK, so a
    // false result means the item is unchanged.
    RunItemDialog = [this](TGalerPolozka &item) {
        Tf_galer_polozka dialog(this, item);
        return dialog.exec() == QDialog::Accepted;
    };
    FillItems();
    // The view style the window had when it was closed last.
    auto settings = editorEnvironment().OpenSettings();
    settings->beginGroup(PlacementGroup(*settings, kSection));
    // A missing value gives 0, the large icons, and a stored number out of range is bounded by
    // SetViewStyle. The call needs the views and the style actions, so it comes after both are
    // built.
    SetViewStyle(settings->value(QStringLiteral("LVViewStyle"), 0).toInt());
    settings->endGroup();
}

Tf_galer::~Tf_galer() = default;

TGalerie &Tf_galer::gallery() const
{
    return designHost().Gallery();
}

// Styles 0 to 2 are settings of the same list widget; style 3 alone uses the table.
QAbstractItemView *Tf_galer::View() const
{
    return m_viewStyle == 3 ? static_cast<QAbstractItemView *>(m_details) : m_list;
}

void Tf_galer::FillItems()
{
    // The content pointer is dropped before the rows go, since a refill ends the old selection.
    SelectedClipboard = nullptr;
    m_model->removeRows(0, m_model->rowCount());
    const QIcon single = galleryIcon(0, 32), several = galleryIcon(1, 32);
    for (const auto &item : gallery().Items) {
        QList<QStandardItem *> row;
        auto *caption = new QStandardItem(item->IsSingleObject() ? single : several, item->Name);
        // The row borrows the item and does not keep it alive. Whoever removes an item from the
        // gallery must remove its row first or refill the list.
        caption->setData(QVariant::fromValue(static_cast<void *>(item.get())), ItemRole);
        caption->setDragEnabled(true);
        row << caption << new QStandardItem(GallerySourceDatabaseName(item->Content)) << new QStandardItem(item->Author)
            << new QStandardItem(ShortDateText(item->Created));
        for (int i = 1; i < row.size(); ++i)
            row[i]->setDragEnabled(true);
        m_model->appendRow(row);
    }
}

void Tf_galer::SetViewStyle(int style)
{
    // Numbers from the settings may be out of range: 7 becomes 3 and -1 becomes 0.
    style = qBound(0, style, 3);
    m_viewStyle = style;
    switch (style) {
    case 0:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(32, 32));
        m_list->setGridSize(QSize(96, 64));
        break;
    case 1:
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(16, 16));
        m_list->setGridSize(QSize(120, 24));
        break;
    case 2:
        m_list->setViewMode(QListView::ListMode);
        m_list->setIconSize(QSize(16, 16));
        // An invalid size switches the grid off; otherwise the list would keep the cells of the
        // icon style used before.
        m_list->setGridSize(QSize());
        break;
    // The table needs no setup here, and the hidden list keeps the look of its last style.
    default: break;
    }
    // The views move items as the grid says: dragging starts a drop, never
    // a rearrangement.
    m_list->setMovement(QListView::Static);
    m_views->setCurrentWidget(style == 3 ? static_cast<QWidget *>(m_details) : m_list);
    // The actions were added in style order. Setting the check mark does not emit triggered, so
    // this does not call SetViewStyle again.
    if (QAction *a = m_styles->actions().value(style))
        a->setChecked(true);
}

TGalerPolozka *Tf_galer::SelectedItem() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return nullptr;
    // In the table the first selected index may lie in another column, while the pointer is kept
    // in column 0.
    return static_cast<TGalerPolozka *>(rows.first().siblingAtColumn(0).data(ItemRole).value<void *>());
}

void Tf_galer::SelectItem(int row)
{
    m_list->selectionModel()->select(m_model->index(row, 0),
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The row also becomes the current one, so that keyboard moves start from it.
    m_list->setCurrentIndex(m_model->index(row, 0));
}

void Tf_galer::selectionChanged()
{
    TGalerPolozka *item = SelectedItem();
    // This points into the item itself, so it is valid only while the gallery keeps that item.
    SelectedClipboard = item ? &item->Content : nullptr;
}

std::unique_ptr<QMimeData> Tf_galer::DragData() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    return std::unique_ptr<QMimeData>(rows.isEmpty() ? nullptr : m_model->mimeData({rows.first()}));
}

void Tf_galer::EditSelectedItem()
{
    TGalerPolozka *item = SelectedItem();
    // Without a selection, without a dialog to run or after a cancelled dialog, nothing is touched
    // and the gallery is not marked.
    if (!item || !RunItemDialog || !RunItemDialog(*item))
        return;
    // The row shows what the dialog changed.
    const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
    if (!rows.isEmpty()) {
        const int row = rows.first().row();
        m_model->item(row, 0)->setText(item->Name);
        m_model->item(row, 1)->setText(GallerySourceDatabaseName(item->Content));
        // The date column stays as it is, because the dialog does not change the creation date.
        m_model->item(row, 2)->setText(item->Author);
    }
    gallery().Changed = true;
    designHost().GalleryChanged();
}

void Tf_galer::DeleteSelectedItem()
{
    const IUserPrompt::Answer answer =
        userPrompt().ask(QStringLiteral("Opravdu zrušit položku galerie ?"), IUserPrompt::YesNoCancel, IUserPrompt::Question);
    // The selection is read after the prompt has closed, so the item that goes is the one selected
    // at that moment. No and Cancel have the same effect.
    TGalerPolozka *item = SelectedItem();
    if (answer == IUserPrompt::Yes && item) {
        TGalerie &g = gallery();
        // The content goes with its item: nothing may point into it.
        if (SelectedClipboard == &item->Content)
            SelectedClipboard = nullptr;
        const QModelIndexList rows = m_list->selectionModel()->selectedIndexes();
        // The row first: nothing of the list may point to the item once it
        // is freed.
        if (!rows.isEmpty())
            m_model->removeRow(rows.first().row());
        // The id and the address are taken while the item still exists; after the erase it may not
        // be read.
        const qint32 id = item->ID;
        const TSchranka *content = &item->Content;
        for (auto it = g.Items.begin(); it != g.Items.end(); ++it) {
            if ((*it)->ID == id) {
                g.Items.erase(it);
                // The erase invalidates the iterator, so the loop must end here.
                break;
            }
        }
        // Removing the row can move the selection to a neighbour, whose content then stays set.
        // The old address is only compared here, not followed.
        if (SelectedClipboard == content)
            SelectedClipboard = nullptr;
        g.Changed = true;
        designHost().GalleryChanged();
    }
    View()->viewport()->update();
}

bool Tf_galer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        auto *e = static_cast<QMouseEvent *>(event);
        auto *viewport = static_cast<QWidget *>(watched);
        // Only the view on show can be clicked, so the watched viewport is that of View() and the
        // position needs no conversion.
        const QModelIndex hit = View()->indexAt(e->position().toPoint());
        if (hit.isValid())
            SelectItem(hit.row());
        // The selection decides, not the hit: a click on empty space while an item is selected
        // still opens the item's menu.
        QMenu *menu = SelectedItem() ? PopupMenu2 : PopupMenu1;
        menu->popup(viewport->mapToGlobal(e->position().toPoint() + QPoint(15, 15)));
        // The press ends here; passed on, it would reach the view's own selection handling.
        return true;
    }
    return TForm_predek::eventFilter(watched, event);
}

void Tf_galer::SaveViewStyle()
{
    auto settings = editorEnvironment().OpenSettings();
    // The group and the key must match those read in the constructor, or the style would not come
    // back.
    settings->beginGroup(PlacementGroup(*settings, kSection));
    settings->setValue(QStringLiteral("LVViewStyle"), m_viewStyle);
    settings->endGroup();
}

void Tf_galer::FormClose()
{
    SaveViewStyle();
    TGlobal &g = GlobalSettings();
    g.GalleryVisible = false;
    g.SaveSettings(false);
}

Tf_galerChild::Tf_galerChild(QWidget *parent) : QMdiSubWindow(parent)
{
    setObjectName(QStringLiteral("GalleryWindow"));
    // Closing frees the window and its form, so a pointer to either is dead after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Galerie"));
    m_form = new Tf_galer(this);
    setWidget(m_form);
    resize(360, 280);
}

void Tf_galerChild::closeEvent(QCloseEvent *event)
{
    // The style and the visibility are stored while the form still exists.
    m_form->FormClose();
    QMdiSubWindow::closeEvent(event);
}

// ---------------------------------------------------------- Tf_galer_polozka

Tf_galer_polozka::Tf_galer_polozka(QWidget *parent, TGalerPolozka &item) : TForm_predek(parent), Item(item)
{
    setObjectName(QStringLiteral("f_galer_polozka"));
    setWindowTitle(QStringLiteral("Položka galerie"));
    HelpContext = 575;
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    auto *properties = new QWidget(pages);
    auto *form = new QFormLayout(properties);
    e_nazev = new QLineEdit(properties);
    e_nazev->setObjectName(QStringLiteral("e_nazev"));
    e_autor = new QLineEdit(properties);
    e_autor->setObjectName(QStringLiteral("e_autor"));
    e_databaze = new QLineEdit(properties);
    e_databaze->setObjectName(QStringLiteral("e_databaze"));
    // The name is looked up from the content and is not stored back, so it is for reading only.
    e_databaze->setReadOnly(true);
    m_poznamka = new QPlainTextEdit(properties);
    m_poznamka->setObjectName(QStringLiteral("m_poznamka"));
    m_poznamka->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A double click in the note arrives at its viewport, which is why the filter sits there.
    m_poznamka->viewport()->installEventFilter(this);
    form->addRow(QStringLiteral("Název"), e_nazev);
    form->addRow(QStringLiteral("Autor"), e_autor);
    form->addRow(QStringLiteral("Databáze"), e_databaze);
    form->addRow(QStringLiteral("Poznámka"), m_poznamka);
    pages->addTab(properties, QStringLiteral("Vlastnosti"));
    tree = new QTreeWidget(pages);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    pages->addTab(tree, QStringLiteral("Struktura"));
    layout->addWidget(pages);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = nullptr, *cancel = nullptr, *help = nullptr;
    AddDialogButtons(buttons, ok, cancel, help);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &Tf_galer_polozka::b_okClick);

    // The structure of the content: each entity with its attributes.
    const TSchranka &content = Item.Content;
    for (const TEntity *e : content.Entities) {
        auto *node = new QTreeWidgetItem(tree, {e->Name()});
        node->setIcon(0, structureIcon(e->DEPENDENT ? 1 : 0));
        // Every entity goes through all attributes and takes those that carry its id; they appear
        // in the order of the content.
        for (const TAttribute *a : content.Attributes) {
            if (a->ENTITYID != e->ID())
                continue;
            const bool fk = a->IsForeignKey();
            // Four cases: a primary key that is also a foreign key gets 5, a plain primary key 4,
            // a plain foreign key 3 and an ordinary attribute 2.
            const int image = a->PK ? (fk ? 5 : 4) : (fk ? 3 : 2);
            auto *child = new QTreeWidgetItem(node, {a->Name()});
            child->setIcon(0, structureIcon(image));
            // The number is kept beside the icon, since the kind cannot be read back from a
            // picture.
            child->setData(0, Qt::UserRole, image);
        }
    }
    tree->expandAll();
    LoadFields();
    e_nazev->setFocus();
}

void Tf_galer_polozka::LoadFields()
{
    e_nazev->setText(Item.Name);
    e_autor->setText(Item.Author);
    e_databaze->setText(GallerySourceDatabaseName(Item.Content));
    m_poznamka->setPlainText(Item.Description.join(QLatin1Char('\n')));
}

void Tf_galer_polozka::StoreFields()
{
    Item.Name = e_nazev->text();
    Item.Author = e_autor->text();
    const QString note = m_poznamka->toPlainText();
    // Splitting an empty text would give one empty line, so an empty note is stored as an empty
    // list.
    Item.Description = note.isEmpty() ? QStringList() : note.split(QLatin1Char('\n'));
}

void Tf_galer_polozka::b_okClick()
{
    Accepted = true;
    // The item takes the new values here, before exec returns to RunItemDialog.
    StoreFields();
    accept();
}

bool Tf_galer_polozka::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl and a double click: the note in the text editor.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_poznamka->viewport()
        && (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier)) {
        QStringList lines = m_poznamka->toPlainText().split(QLatin1Char('\n'));
        // The editor works on a copy. A refusal leaves the note as it was, and accepted text
        // reaches the item only with OK.
        if (EditStringsInEditor(this, lines))
            m_poznamka->setPlainText(lines.join(QLatin1Char('\n')));
        // The event ends here, so the field does not also select the word under the pointer.
        return true;
    }
    return TForm_predek::eventFilter(watched, event);
}
