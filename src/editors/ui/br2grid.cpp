/*
 * Implements a table whose callers count the header line as grid row 0, so grid row r is table row
 * r - 1. Column headers come first, because they create the columns that widths and cells need;
 * then the number of rows is set, and then cells and row objects are filled. SetRowCount drops the
 * row objects, so they must be given again after it. The header texts are kept here and applied
 * again whenever the headers or the number of rows change. A dragged row is only reported through
 * RowDragged, and the owner does the move.
 */
#include "editors/ui/br2grid.h"

#include "editors/grid_logic.h"

#include <QDropEvent>
#include <QHeaderView>
#include <stdexcept>

TBR2Grid::TBR2Grid(QWidget *parent) : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    // sectionResized also fires for widths set by code, so SetColWidth and SpreadColumns raise
    // OnColSizeChanged too, not just the user's dragging.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int) { emit OnColSizeChanged(); });
}

// Texts missing from the lists become empty labels; without them Qt would show section numbers.
void TBR2Grid::applyHeaders()
{
    QStringList labels;
    for (int c = 0; c < columnCount(); ++c)
        labels << (c < m_headerCol.size() ? m_headerCol.at(c) : QString());
    setHorizontalHeaderLabels(labels);
    if (!m_headerRow.isEmpty()) {
        verticalHeader()->setVisible(true);
        QStringList rows;
        for (int r = 0; r < rowCount(); ++r)
            rows << (r < m_headerRow.size() ? m_headerRow.at(r) : QString());
        setVerticalHeaderLabels(rows);
    }
}

void TBR2Grid::SetHeaderCol(const QStringList &texts)
{
    m_headerCol = texts;
    if (columnCount() < texts.size())
        setColumnCount(int(texts.size()));
    applyHeaders();
}

void TBR2Grid::SetHeaderRow(const QStringList &texts)
{
    m_headerRow = texts;
    applyHeaders();
}

void TBR2Grid::SetColWidth(const QStringList &widths)
{
    // Widths without a column are not applied, only kept in m_colWidth, so the columns should
    // exist first.
    for (int c = 0; c < widths.size() && c < columnCount(); ++c) {
        bool ok = false;
        const int w = widths.at(c).trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("'" + widths.at(c).toStdString() + "' is not a valid integer value");
        setColumnWidth(c, w);
    }
    m_colWidth = widths;
}

void TBR2Grid::ClearColumns()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *i = item(r, c))
                i->setText(QString());
}

void TBR2Grid::AdjustRowHeight()
{
    verticalHeader()->setDefaultSectionSize(RowHeightForTextHeight(fontMetrics().boundingRect(QStringLiteral("HIY")).height()));
}

void TBR2Grid::SpreadColumns()
{
    const int client = viewport()->width();
    const auto widths = SpreadColumnWidths(m_colWidth, columnCount(), columnWidth(0), client,
                                           horizontalHeader()->defaultSectionSize());
    // The first result belongs to column 1: column 0 keeps its width, and a negative share is
    // raised to 0.
    for (int i = 0; i < int(widths.size()); ++i)
        setColumnWidth(i + 1, std::max(0, widths[i]));
}

void TBR2Grid::resizeEvent(QResizeEvent *event)
{
    QTableWidget::resizeEvent(event);
    if (AutoResize)
        SpreadColumns();
}

void TBR2Grid::SetCurrentGridRow(int row)
{
    if (row >= 1 && row <= rowCount())
        setCurrentCell(row - 1, std::max(0, currentColumn()));
}

void TBR2Grid::SetRowCount(int rows)
{
    // The count includes the header: 4 gives 3 table rows and 4 object slots, with slot 0 for the
    // header.
    setRowCount(std::max(0, rows - 1));
    m_objects.assign(std::max(0, rows), nullptr);
    applyHeaders();
}

void TBR2Grid::SetCell(int column, int row, const QString &text)
{
    if (row < 1 || row > rowCount() || column < 0 || column >= columnCount())
        return;
    QTableWidgetItem *i = item(row - 1, column);
    if (!i) {
        i = new QTableWidgetItem;
        setItem(row - 1, column, i);
    }
    i->setText(text);
}

void TBR2Grid::SetRowObject(int row, TBase *object)
{
    if (row >= 0 && row < int(m_objects.size()))
        m_objects[row] = object;
}

TBase *TBR2Grid::RowObject(int row) const { return row >= 0 && row < int(m_objects.size()) ? m_objects[row] : nullptr; }

QString TBR2Grid::Cell(int column, int row) const
{
    const QTableWidgetItem *i = row >= 1 ? item(row - 1, column) : nullptr;
    return i ? i->text() : QString();
}

void TBR2Grid::EnableRowDragging()
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDropIndicatorShown(true);
}

void TBR2Grid::dropEvent(QDropEvent *event)
{
    // The rows are the owner's objects: the default drop would move cells
    // only, so the owner moves the object and fills the grid again.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() != this)
        return;
    const int from = currentRow();
    int to = rowAt(event->position().toPoint().y());
    // rowAt gives -1 below the last row, so a drop there means the last row.
    if (to < 0)
        to = rowCount() - 1;
    // A drag from table row 0 to 2 is reported as grid rows 1 and 3.
    if (from >= 0 && to >= 0 && from != to)
        emit RowDragged(from + 1, to + 1);
}
