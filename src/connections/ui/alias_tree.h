#pragma once
// The alias list of the reverse-engineering dialog: one row per saved
// connection, sorted by the clicked column (by the last login at first),
// the flag columns drawn as marks, and the slow second click of the list
// that renames an alias in place or toggles its flags without a menu.
//
// A click counts only once the row has been selected for a moment (a
// click that selects a row is not a request to edit it); a counted click
// waits for the double-click time, and a second click within it is a
// double click.  When the wait ends, the column under the first click
// decides: the name is edited, the password or favourite flag toggles.

#include <QTimer>
#include <QTreeWidget>

class TAliasTree : public QTreeWidget
{
    Q_OBJECT
public:
    enum Column { ColName = 0, ColTemplate, ColUser, ColPassword, ColKind, ColLastConnect, ColFavorite, ColConString };

    explicit TAliasTree(QWidget *parent = nullptr);

    // A row for alias `index`; the flag and date columns keep their values
    // for drawing and sorting.
    QTreeWidgetItem *AddRow(int index, const QStringList &texts, bool savePwd, double lastConnect, bool favorite);
    static int AliasIndex(const QTreeWidgetItem *item);
    static bool Flag(const QTreeWidgetItem *item, int column);

    // Sorts by the column the way the list compares it; the column is kept
    // for the rows added later.
    void SortRows(int column);
    int SortColumn() const { return m_sortColumn; }
    // The alias indexes in the order the rows show them.
    QList<int> RowOrder() const;

    // Whether clicks are ignored right now (just after a row was selected).
    bool ClicksBlocked() const { return m_blockTimer.isActive() || m_blocked; }

signals:
    // A double click or Enter on a row.
    void AliasActivated(int index);
    void FlagToggled(int index, int column, bool on);
    void NameEdited(int index, const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void countClick(const QPoint &pos);
    void slowClick();

    QTimer m_blockTimer;
    QTimer m_clickTimer;
    QPoint m_clickPos;
    bool m_blocked = true;
    int m_sortColumn = ColLastConnect;
};
