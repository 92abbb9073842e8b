#pragma once
// TBR2Grid: the grid of the editors' lists.  Column headers, row headers
// and design column widths are given as lists of texts; with AutoResize the
// columns after the first are spread over the width in proportion to their
// design widths.  Data rows are the grid rows 1..; the header row is the
// table's own header.  The object of a row is kept with it.

#include "editors/edit_session.h"

#include <QTableWidget>

class TBR2Grid : public QTableWidget, public IGridRows
{
    Q_OBJECT
public:
    explicit TBR2Grid(QWidget *parent = nullptr);

    void SetHeaderCol(const QStringList &texts);
    void SetHeaderRow(const QStringList &texts);
    // Raises std::invalid_argument for a line that is no number.
    void SetColWidth(const QStringList &widths);
    QStringList HeaderCol() const { return m_headerCol; }
    QStringList ColWidth() const { return m_colWidth; }
    bool AutoResize = false;

    void ClearColumns();
    // Row height from the font: 1.2 times the height of "HIY".
    void AdjustRowHeight();
    // Spreads the columns now (also done on every resize while AutoResize).
    void SpreadColumns();

    // The grid row (1..) of the current cell; 0 when none.
    int CurrentGridRow() const { return currentRow() + 1; }
    void SetCurrentGridRow(int row);

    // IGridRows: grid row r is table row r - 1.
    void SetRowCount(int rows) override;
    int ColumnCount() const override { return columnCount(); }
    void SetCell(int column, int row, const QString &text) override;
    void SetRowObject(int row, TBase *object) override;
    TBase *RowObject(int row) const;
    QString Cell(int column, int row) const;

    // Lets the user drag a row to another place; the grid itself does not
    // move it: RowDragged asks the owner to (grid rows, 1..).
    void EnableRowDragging();

signals:
    void OnColSizeChanged();
    void RowDragged(int fromRow, int toRow);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyHeaders();
    QStringList m_headerCol, m_headerRow, m_colWidth;
    std::vector<TBase *> m_objects;
};
