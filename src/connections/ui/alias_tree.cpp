/*
 * Fills, sorts, draws and edits the alias list. A row carries its alias index under Qt::UserRole
 * in the name column, and raw flag and login values under kValueRole, which the delegate draws
 * from. A left press runs through the base class first and then countClick, which starts the click
 * timer or, if it is running, reports an activation; when the timer ends, slowClick edits or
 * toggles what lies under the remembered point. A change of row stops that timer and starts the
 * block timer, during which countClick ignores presses. Results leave as signals with the alias
 * index, which sorting does not change.
 */
#include "connections/ui/alias_tree.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

constexpr int kValueRole = Qt::UserRole + 1;  // flag or last login of a drawn column
constexpr int kBlockMs = 500;

QString lastConnectText(double days)
{
    if (days <= 0)
        return QStringLiteral("---");
    // Days count from this date, with the time as the fraction: 2.5 becomes 1 January 1900, 12:00.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    return QLocale().toString(epoch.addMSecs(qint64(days * 86400000.0)), QLocale::ShortFormat);
}

class AliasRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        // A row outside a tree has no sort column and compares by column 0. The cast holds because
        // AddRow, a method of TAliasTree, is where these rows are made.
        const auto *tree = static_cast<const TAliasTree *>(treeWidget());
        const int column = tree ? tree->SortColumn() : 0;
        if (column == TAliasTree::ColLastConnect) {
            // Rows with a login first, the newest first; never-connected rows last.
            const double mine = data(column, kValueRole).toDouble(), theirs = other.data(column, kValueRole).toDouble();
            // Less means nearer the top: 45000 against 0 gives true, 0 against 45000 false. Two
            // rows without a login compare equal.
            if ((mine > 0) != (theirs > 0))
                return mine > 0;
            return mine > theirs;
        }
        // In the flag columns the text is a sort key: slowClick leaves it empty for a set flag and
        // writes F for a cleared one, so set flags come first.
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

// The flag columns show a mark instead of their sort text; the last login
// stands at the right edge of its cell.
class AliasDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int column = index.column();
        if (column != TAliasTree::ColPassword && column != TAliasTree::ColFavorite
            && column != TAliasTree::ColLastConnect) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // Emptied after initStyleOption, which fills it from the model; otherwise the style would
        // draw the sort text under the mark along with the background and selection.
        background.text.clear();
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        if (column == TAliasTree::ColLastConnect) {
            painter->save();
            painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
            painter->drawText(option.rect.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter,
                              lastConnectText(index.data(kValueRole).toDouble()));
            painter->restore();
            return;
        }
        QStyleOptionButton mark;
        const int side = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
        mark.rect = QRect(option.rect.left() + 10, option.rect.center().y() - side / 2, side, side);
        mark.state = QStyle::State_Enabled | (index.data(kValueRole).toBool() ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &mark, painter, option.widget);
    }
};

} // namespace

TAliasTree::TAliasTree(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemDelegate(new AliasDelegate(this));
    // Only the name is edited, and only through the slow click or F2.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // wheelEvent relies on this: one step of the vertical bar is one row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &TAliasTree::SortRows);

    m_blockTimer.setSingleShot(true);
    m_blockTimer.setInterval(kBlockMs);
    connect(&m_blockTimer, &QTimer::timeout, this, [this] { m_blocked = false; });
    m_blockTimer.start();  // no click counts until the list has been shown a moment
    m_clickTimer.setSingleShot(true);
    connect(&m_clickTimer, &QTimer::timeout, this, &TAliasTree::slowClick);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        if (current == previous)  // another cell of the same row
            return;
        m_clickTimer.stop();
        // Selecting by mouse gets here inside the base mousePressEvent, so the same press finds
        // the block set when countClick runs.
        m_blocked = true;
        m_blockTimer.start();
    });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == ColName)
            emit NameEdited(AliasIndex(item), item->text(ColName));
    });
}

QTreeWidgetItem *TAliasTree::AddRow(int index, const QStringList &texts, bool savePwd, double lastConnect,
                                    bool favorite)
{
    // Keeps the tree's own signals quiet while the row goes in, so no NameEdited comes from
    // filling the list.
    const QSignalBlocker block(this);
    auto *item = new AliasRow(texts);
    item->setData(ColName, Qt::UserRole, index);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(ColPassword, kValueRole, savePwd);
    item->setData(ColLastConnect, kValueRole, lastConnect);
    item->setData(ColFavorite, kValueRole, favorite);
    item->setText(ColLastConnect, lastConnectText(lastConnect));
    addTopLevelItem(item);
    // Sorting compares the stored values, so they must be set before this point.
    sortItems(m_sortColumn, Qt::AscendingOrder);
    return item;
}

int TAliasTree::AliasIndex(const QTreeWidgetItem *item) { return item ? item->data(ColName, Qt::UserRole).toInt() : -1; }

bool TAliasTree::Flag(const QTreeWidgetItem *item, int column) { return item && item->data(column, kValueRole).toBool(); }

void TAliasTree::SortRows(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // Set before sorting, because the row comparison asks SortColumn for the column.
    m_sortColumn = column;
    sortItems(column, Qt::AscendingOrder);
}

QList<int> TAliasTree::RowOrder() const
{
    QList<int> order;
    for (int i = 0; i < topLevelItemCount(); ++i)
        order << AliasIndex(topLevelItem(i));
    return order;
}

void TAliasTree::mousePressEvent(QMouseEvent *event)
{
    QTreeWidget::mousePressEvent(event);  // may select another row, which blocks clicks
    if (event->button() == Qt::LeftButton)
        countClick(event->position().toPoint());
}

void TAliasTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The system's own double click: the second press must not also start
    // a slow click.
    m_clickTimer.stop();
    // Treated as a plain press, so the base class's own double-click handling does not run. The
    // activation below is not held back by the block after a row change.
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        if (QTreeWidgetItem *item = itemAt(event->position().toPoint()))
            emit AliasActivated(AliasIndex(item));
}

void TAliasTree::countClick(const QPoint &pos)
{
    if (ClicksBlocked() || state() == QAbstractItemView::EditingState)
        return;
    // A second press within the wait that Qt did not report as a double click activates the row
    // too.
    if (m_clickTimer.isActive()) {
        m_clickTimer.stop();
        if (QTreeWidgetItem *item = itemAt(pos))
            emit AliasActivated(AliasIndex(item));
        return;
    }
    m_clickPos = pos;
    m_clickTimer.start(QApplication::doubleClickInterval());
}

void TAliasTree::slowClick()
{
    QTreeWidgetItem *item = itemAt(m_clickPos);
    if (!item)
        return;
    const int column = columnAt(m_clickPos.x());
    if (column == ColName) {
        editItem(item, ColName);
    } else if (column == ColPassword || column == ColFavorite) {
        const bool on = !Flag(item, column);
        // This emits itemChanged, but the handler ignores it outside the name column.
        item->setData(column, kValueRole, on);
        {
            const QSignalBlocker block(this);
            item->setText(column, on ? QString() : QStringLiteral("F"));
        }
        // Emitted outside the blocker's scope, which would swallow it. The row keeps its place
        // until the next sort.
        emit FlagToggled(AliasIndex(item), column, on);
    }
}

void TAliasTree::keyPressEvent(QKeyEvent *event)
{
    if (state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (QTreeWidgetItem *item = currentItem())
                emit AliasActivated(AliasIndex(item));
            return;
        case Qt::Key_Left:
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 50);
            return;
        case Qt::Key_Right:
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 50);
            return;
        default:
            break;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void TAliasTree::wheelEvent(QWheelEvent *event)
{
    // A notch is 120 units: 240 gives 2, -120 gives -1, and 90 gives 0 and is left to the base
    // class.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        QTreeWidget::wheelEvent(event);
        return;
    }
    // One row per notch while the rows do not fit; sideways otherwise.
    if (verticalScrollBar()->isVisible())
        verticalScrollBar()->setValue(verticalScrollBar()->value() - notches);
    else
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - notches * 20);
    event->accept();
}
