/*
 * Fills a dialog's tree and grids from what TModelExplorer computes and hands edits and deletions
 * back to the model. Tree items and grid rows carry raw pointers to model objects, so a click
 * leads to its object without a search. An edit or deletion can make those pointers stale, which
 * is why both paths end in refresh(), while a sort refills just its own list. Grid rows are
 * counted with the header as row 0, so data starts at row 1, and column 0 of a list holds the row
 * number.
 */
#include "modelexplorer.h"

#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/dictionary_dialogs.h"
#include "editors/ui/f_atribut_edit.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"
#include "model/struct_types.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Item data role for the model object behind a node. It is stored as void* and must be read back
// as void* before the cast to TBase*.
constexpr int ObjectRole = Qt::UserRole + 1;

// A small picture per kind of node.
QIcon nodeIcon(TExplorerNodeKind kind)
{
    // Each kind is painted on first use and then kept for the whole run, so rebuilding the tree
    // paints nothing again.
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(kind); it != cache.cend())
        return *it;
    QPixmap pix(16, 16);
    // A new pixmap has undefined content, so it has to be filled before the shapes are drawn.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(Qt::black);
    switch (kind) {
    case enGroup: p.setBrush(QColor(255, 220, 120)); p.drawRect(1, 4, 13, 9); break;
    case enProperty: p.setBrush(Qt::white); p.drawRect(3, 2, 9, 12); break;
    case enDictType: p.setBrush(QColor(200, 160, 255)); p.drawEllipse(2, 2, 11, 11); break;
    case enEntity: p.setBrush(QColor(255, 255, 224)); p.drawRect(1, 2, 13, 11); break;
    case enDependentEntity: p.setBrush(QColor(224, 240, 255)); p.drawRoundedRect(1, 2, 13, 11, 3, 3); break;
    case enAttribute: p.setBrush(QColor(200, 200, 200)); p.drawEllipse(4, 4, 8, 8); break;
    case enKeyAttribute: p.setBrush(QColor(255, 0, 0)); p.drawEllipse(4, 4, 8, 8); break;
    case enForeignAttribute: p.setBrush(QColor(0, 0, 255)); p.drawEllipse(4, 4, 8, 8); break;
    case enKeyForeignAttribute: p.setBrush(QColor(0, 128, 0)); p.drawEllipse(4, 4, 8, 8); break;
    case enIndex: p.setBrush(QColor(255, 200, 0)); p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 13), QPoint(2, 13)})); break;
    // No brush is set here, so the circle at the end stays hollow; the identifying relation has it
    // filled black.
    case enRelation: p.drawLine(1, 8, 14, 8); p.drawEllipse(11, 6, 4, 4); break;
    case enIdentifyingRelation: p.setBrush(Qt::black); p.drawLine(1, 8, 14, 8); p.drawEllipse(11, 6, 4, 4); break;
    }
    return *cache.insert(kind, QIcon(pix));
}

// Adds the node and then, recursively, its children, in the order the explorer gives them. A node
// without an object stores null, which ShowNodeDetails answers by hiding the detail grid.
void addNode(QTreeWidgetItem *parent, const TExplorerNode &node)
{
    auto *item = new QTreeWidgetItem(parent, {node.Text});
    item->setIcon(0, nodeIcon(node.Kind));
    item->setData(0, ObjectRole, QVariant::fromValue(static_cast<void *>(node.Object)));
    for (const TExplorerNode &c : node.Children)
        addNode(item, c);
}

} // namespace

Tf_tree::Tf_tree(QWidget *parent, TModel &model)
    : TForm_predek(parent, QStringLiteral("explorer")), m_model(model), m_explorer(model)
{
    setObjectName(QStringLiteral("f_tree"));
    setWindowTitle(QStringLiteral("Model explorer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    RememberActivePage(PageControl1);
    layout->addWidget(PageControl1);

    m_splitter = new QSplitter(PageControl1);
    TreeView1 = new QTreeWidget(m_splitter);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    grid = new TBR2Grid(m_splitter);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumnCount(2);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->hide();
    PageControl1->addTab(m_splitter, QStringLiteral("Strom"));
    // Also called with null when the tree loses its current item, for example while it is being
    // cleared.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { ShowNodeDetails(node); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *remove = PopupMenu1->addAction(QStringLiteral("Smazat řádek"));
    remove->setObjectName(QStringLiteral("Smazatdek1"));

    // Both arrays are indexed by TExplorerList, so their order must follow the enum; a swapped
    // entry would put a caption over another list's rows.
    const char *const names[elCount] = {"grid_ent", "grid_atr", "grid_rel", "grid_dict", "grid_index", "grid_AltKeys"};
    const char *const captions[elCount] = {"Entity", "Atributy", "Relace", "Uživatelské datové typy", "Indexy",
                                           "Alternativní klíče"};
    for (int i = 0; i < elCount; ++i) {
        const auto list = TExplorerList(i);
        auto *g = new TBR2Grid(PageControl1);
        g->setObjectName(QString::fromLatin1(names[i]));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        g->horizontalHeader()->setSectionsClickable(true);
        // The empty first header belongs to the row number column, which moves the explorer's own
        // headers to column 1 onwards.
        QStringList headers{QString()};
        headers << TModelExplorer::Headers(list);
        g->setColumnCount(int(headers.size()));
        g->SetHeaderCol(headers);
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, list](int column) { HeaderClicked(list, column); });
        // Qt counts data rows from 0 and the grid's own methods count from 1, so a double click on
        // the first row passes 1.
        connect(g, &QTableWidget::cellDoubleClicked, this, [this, list](int row, int) { RowDoubleClicked(list, row + 1); });
        connect(g, &QWidget::customContextMenuRequested, this, [this, g, list](const QPoint &at) {
            // One menu serves all six lists, so the list it was opened on is remembered for the
            // delete action, which takes that list's current row.
            m_popupList = list;
            PopupMenu1->popup(g->viewport()->mapToGlobal(at));
        });
        Grids[size_t(i)] = g;
        PageControl1->addTab(g, QString::fromUtf8(captions[i]));
    }
    connect(remove, &QAction::triggered, this, [this] {
        TBR2Grid *g = Grids[size_t(m_popupList)];
        DeleteRow(m_popupList, g->CurrentGridRow());
    });

    // Only the default: a caller may replace it after construction.
    EditObject = [this](TBase &object) { return openEditor(object); };
    // Filling comes after the loop above, since FillGrid reaches the lists through Grids.
    BuildTree();
    FillAllGrids();
    grid->AdjustRowHeight();
    for (TBR2Grid *g : Grids)
        g->AdjustRowHeight();
    resize(720, 520);
}

Tf_tree::~Tf_tree() = default;

void Tf_tree::LoadPlacementValues(QSettings &settings)
{
    const int width = settings.value(QStringLiteral("TreeWidth"), 0).toInt();
    // With nothing stored the width is 0 and the splitter keeps its own sizes. The details get the
    // rest, but at least 100: in a dialog 720 wide, a stored 250 gives 250 and 470, a stored 680
    // gives 680 and 100.
    if (width > 0)
        m_splitter->setSizes({width, std::max(100, this->width() - width)});
}

void Tf_tree::SavePlacementValues(QSettings &settings)
{
    settings.setValue(QStringLiteral("TreeWidth"), TreeView1->width());
}

void Tf_tree::BuildTree()
{
    TreeView1->clear();
    // The details shown belong to an item that has just been removed.
    grid->hide();
    const TExplorerNode root = m_explorer.BuildTree();
    // The root gets no object, so choosing it hides the detail grid.
    auto *top = new QTreeWidgetItem(TreeView1, {root.Text});
    top->setIcon(0, nodeIcon(root.Kind));
    for (const TExplorerNode &c : root.Children)
        addNode(top, c);
    top->setExpanded(true);
}

void Tf_tree::FillAllGrids()
{
    for (int i = 0; i < elCount; ++i)
        FillGrid(TExplorerList(i));
}

void Tf_tree::FillGrid(TExplorerList list)
{
    TBR2Grid *g = Grids[size_t(list)];
    const std::vector<TExplorerRow> rows = m_explorer.Rows(list);
    g->setUpdatesEnabled(false);
    // With an empty list the loop below writes nothing, so old text must be cleared here or it
    // would stay in the blank row.
    g->clearContents();
    // At least one (empty) data row, as the grids always had.
    g->SetRowCount(std::max<int>(int(rows.size()) + 1, 2));
    // Five rows give a row count of 6 and fill grid rows 1 to 5; no rows give max(1, 2) = 2, the
    // header and one blank row.
    for (int r = 0; r < int(rows.size()); ++r) {
        const int gridRow = r + 1;
        g->SetCell(0, gridRow, QString::number(gridRow));
        for (int c = 0; c < rows[size_t(r)].Cells.size(); ++c)
            g->SetCell(c + 1, gridRow, rows[size_t(r)].Cells.at(c));
        g->SetRowObject(gridRow, rows[size_t(r)].Object);
    }
    g->setUpdatesEnabled(true);
}

void Tf_tree::ShowNodeDetails(QTreeWidgetItem *node)
{
    // Null for a missing node and for an item without stored object data.
    auto *object = node ? static_cast<TBase *>(node->data(0, ObjectRole).value<void *>()) : nullptr;
    if (!object) {
        grid->hide();
        return;
    }
    const auto details = m_explorer.Details(object);
    grid->clearContents();
    grid->SetHeaderCol({QStringLiteral("Název"), QStringLiteral("Hodnota")});
    // One more than the details, for the header row.
    grid->SetRowCount(int(details.size()) + 1);
    for (int r = 0; r < details.size(); ++r) {
        grid->SetCell(0, r + 1, details.at(r).first);
        grid->SetCell(1, r + 1, details.at(r).second);
    }
    grid->show();
}

void Tf_tree::HeaderClicked(TExplorerList list, int column)
{
    // A false result leaves the grid as it is; the tree and the other lists are untouched in
    // either case.
    if (m_explorer.SetSortColumn(list, column))
        FillGrid(list);
}

// Chooses the editor by the object's actual class and returns whether the edit was accepted; a
// class without an editor gives false.
bool Tf_tree::openEditor(TBase &object)
{
    if (auto *e = dynamic_cast<TEntity *>(&object))
        return diagramEditors().EditEntity(m_model, *e);
    if (auto *a = dynamic_cast<TAttribute *>(&object)) {
        // The attribute knows its owner only by id; if no entity has that id, the editor gets an
        // empty name.
        const TEntity *owner = m_model.Entities.FindById(a->ENTITYID);
        Tf_atribut_edit editor(this, m_model, *a, owner ? owner->Name() : QString());
        editor.exec();
        return editor.Accepted;
    }
    if (auto *r = dynamic_cast<TRelace *>(&object))
        return diagramEditors().EditRelation(m_model, *r);
    if (auto *d = dynamic_cast<TDictType *>(&object))
        return EditDictType(this, m_model, *d);
    return false;
}

void Tf_tree::RowDoubleClicked(TExplorerList list, int row)
{
    TBase *object = Grids[size_t(list)]->RowObject(row);
    // The index list and the alternate keys open no editor.
    if (!object || list == elIndexes || list == elAlterKeys || !EditObject)
        return;
    // Every editor commits through the document, which runs the rules that
    // follow its edit: the explorer only shows the result.
    EditObject(*object);
    // Runs whatever the editor returned, so a cancelled edit rebuilds the views too.
    refresh();
}

void Tf_tree::DeleteRow(TExplorerList list, int row)
{
    TBase *object = Grids[size_t(list)]->RowObject(row);
    // A row without an object, such as the blank one of an empty list, has nothing to delete.
    if (!object)
        return;
    if (m_explorer.Delete(list, *object))
        refresh();
}

// Rebuilds the tree and all six lists, because one change can show in several of them. The tree
// falls back to its top level expanded.
void Tf_tree::refresh()
{
    BuildTree();
    FillAllGrids();
}

// Returns only when the dialog is closed, so a caller can bring its own views up to date right
// after the call.
void ShowModelExplorer(QWidget *parent, TModel &model)
{
    Tf_tree explorer(parent, model);
    explorer.exec();
}
