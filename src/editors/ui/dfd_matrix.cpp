/*
 * Fills two grid dialogs from calculation objects. The matrix dialog builds a TDfdMatrix from the
 * model in its constructor and copies the cells across once, so later model changes don't show in
 * an open dialog. The order dialog keeps a TProcessOrder for one process ID: a dragged row or the
 * renumber button changes that object first, and fill() then redraws the grid from it.
 */
#include "editors/ui/dfd_matrix.h"

#include "editors/ui/br2grid.h"
#include "model/structDFD.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

Tf_DFDMatrice::Tf_DFDMatrice(QWidget *parent, const TModel &model) : TForm_predek(parent, QStringLiteral("dfdmatrice"))
{
    HelpContext = 840;
    auto *layout = new QVBoxLayout(this);
    g_matrix = new TBR2Grid(this);
    g_matrix->setObjectName(QStringLiteral("g_matrix"));
    g_matrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(g_matrix);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    BindHelpButton(buttons->button(QDialogButtonBox::Help));
    layout->addWidget(buttons);

    const TDfdMatrix matrix(model);
    const int columns = matrix.ColumnCount(), rows = matrix.RowCount();
    g_matrix->setColumnCount(columns);
    QStringList header;
    for (int c = 0; c < columns; ++c)
        header << matrix.Cell(c, 0);
    g_matrix->SetHeaderCol(header);
    // Grid rows 1.. hold the entities' row and the processes.
    g_matrix->SetRowCount(rows);
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            g_matrix->SetCell(c, r, matrix.Cell(c, r));
    // Row 0 is the header and row 1 the entities' row, so process p belongs to grid row p + 2:
    // three processes take rows 2, 3 and 4.
    for (int p = 0; p < int(matrix.Processes().size()); ++p)
        g_matrix->SetRowObject(p + 2, matrix.Processes()[size_t(p)]);
    g_matrix->AdjustRowHeight();
}

Tf_DfdOrd::Tf_DfdOrd(QWidget *parent, TModel &model, qint32 processId)
    : TForm_predek(parent, QStringLiteral("dfdord")), m_order(model, processId)
{
    setWindowTitle(QStringLiteral("Pořadí procesů"));
    HelpContext = 1220;
    auto *layout = new QVBoxLayout(this);
    g_procs = new TBR2Grid(this);
    g_procs->setObjectName(QStringLiteral("g_procs"));
    g_procs->setColumnCount(3);
    g_procs->SetHeaderCol({QString(), QStringLiteral("Název"), QStringLiteral("Staré pořadí")});
    g_procs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_procs->EnableRowDragging();
    layout->addWidget(g_procs);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("Konec"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("b_close"));
    QPushButton *renumber = buttons->addButton(QStringLiteral("Přepočítat"), QDialogButtonBox::ActionRole);
    renumber->setObjectName(QStringLiteral("b_renumber"));
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(renumber, &QPushButton::clicked, this, &Tf_DfdOrd::Renumber);
    BindHelpButton(help);
    layout->addWidget(buttons);
    connect(g_procs, &TBR2Grid::RowDragged, this, &Tf_DfdOrd::RowMoved);
    // Comes last, because fill() writes into g_procs, which must already exist with its columns.
    fill();
}

void Tf_DfdOrd::fill()
{
    m_order.FillGrid(*g_procs);
    g_procs->AdjustRowHeight();
}

void Tf_DfdOrd::RowMoved(int fromRow, int toRow)
{
    // A move that TProcessOrder turns down returns false and causes no redraw.
    if (m_order.MoveRow(fromRow, toRow))
        fill();
}

void Tf_DfdOrd::Renumber()
{
    m_order.Renumber();
    // The close button ends the dialog through reject, so the dialog's result can't tell a caller
    // that Renumber ran. This flag can, and nothing here lowers it again.
    Renumbered = true;
    fill();
}
