/*
 * Shows the model's entities in a grid and lets the user reorder them through a
 * TEntityOrderSession, which holds the order while the dialog is open. Grid row 0 is the header,
 * so each handler subtracts one to turn a grid row into a session index. When the session reports
 * that something moved, the grid is rewritten from it instead of being patched in place. The
 * session's Accept runs only from OK.
 */
#include "editors/ui/f_entord.h"

#include "editors/ui/br2grid.h"
#include "editors/ui/key_widgets.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

Tf_EntOrd::Tf_EntOrd(QWidget *parent, TModel &model) : TForm_predek(parent, QStringLiteral("entord"))
{
    setWindowTitle(QStringLiteral("Pořadí entit"));
    m_session = std::make_unique<TEntityOrderSession>(model);
    auto *layout = new QVBoxLayout(this);
    auto *middle = new QHBoxLayout;
    g_entity = new TBR2Grid(this);
    g_entity->setObjectName(QStringLiteral("g_entity"));
    g_entity->setColumnCount(3);
    g_entity->SetHeaderCol({QString(), QStringLiteral("Entita"), QStringLiteral("Tabulka")});
    g_entity->setSelectionBehavior(QAbstractItemView::SelectRows);
    g_entity->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g_entity->EnableRowDragging();
    middle->addWidget(g_entity, 1);
    auto *arrows = new QVBoxLayout;
    sb_up = keyeditors::speedButton(QStringLiteral("sb_up"), QStringLiteral("▲"), QStringLiteral("Nahoru"), this);
    sb_down = keyeditors::speedButton(QStringLiteral("sb_down"), QStringLiteral("▼"), QStringLiteral("Dolů"), this);
    // Holding an arrow repeats its click, so an entity can travel many rows in one press. This
    // relies on the handlers selecting the moved row again after each step.
    for (QToolButton *b : {sb_up, sb_down})
        b->setAutoRepeat(true);
    arrows->addStretch();
    arrows->addWidget(sb_up);
    arrows->addWidget(sb_down);
    arrows->addStretch();
    middle->addLayout(arrows);
    layout->addLayout(middle, 1);
    auto *buttons = new QHBoxLayout;
    b_auto = new QPushButton(QStringLiteral("Auto"), this);
    b_auto->setObjectName(QStringLiteral("b_auto"));
    b_auto->setAutoDefault(false);
    buttons->addWidget(b_auto);
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel);
    layout->addLayout(buttons);
    g_entity->AdjustRowHeight();
    connect(sb_up, &QToolButton::clicked, this, &Tf_EntOrd::UpClicked);
    connect(sb_down, &QToolButton::clicked, this, &Tf_EntOrd::DownClicked);
    connect(b_auto, &QPushButton::clicked, this, &Tf_EntOrd::AutoClicked);
    connect(b_ok, &QPushButton::clicked, this, &Tf_EntOrd::OkClicked);
    // Both arguments are grid rows: a drag from row 3 to row 1 becomes Move(2, 0).
    connect(g_entity, &TBR2Grid::RowDragged, this, [this](int from, int to) {
        if (m_session->Move(from - 1, to - 1))
            fillGrid();
    });
    fillGrid();
}

Tf_EntOrd::~Tf_EntOrd() = default;

Tf_EntOrd *Tf_EntOrd::CreateForModel(QWidget *parent, TModel &model)
{
    return new Tf_EntOrd(parent, model);
}

void Tf_EntOrd::fillGrid()
{
    const int count = int(m_session->Order().size());
    // One header row plus one row per entity, but at least one body row: three entities give 4
    // rows, none gives 2.
    g_entity->SetRowCount(std::max(2, count + 1));
    // With no entities the loop below writes nothing, so the first body row is blanked here to
    // keep old text from staying in it.
    for (int column = 0; column < 3; ++column)
        g_entity->SetCell(column, 1, QString());
    for (int i = 0; i < count; ++i) {
        const QStringList texts = m_session->RowTexts(i);
        for (int column = 0; column < 3; ++column)
            g_entity->SetCell(column, i + 1, texts.at(column));
    }
}

void Tf_EntOrd::UpClicked()
{
    const int row = g_entity->CurrentGridRow();
    if (!m_session->MoveUp(row - 1))
        return;
    fillGrid();
    // The selection follows the entity: from grid row 4, session index 3 moves to 2, which is grid
    // row 3.
    g_entity->SetCurrentGridRow(row - 1);
}

void Tf_EntOrd::DownClicked()
{
    const int row = g_entity->CurrentGridRow();
    if (!m_session->MoveDown(row - 1))
        return;
    fillGrid();
    g_entity->SetCurrentGridRow(row + 1);
}

void Tf_EntOrd::AutoClicked()
{
    if (m_session->Auto())
        fillGrid();
}

void Tf_EntOrd::OkClicked()
{
    // The session takes the order and both flags are set before accept(), because accept() emits
    // its signals at once and their receivers may read the results.
    m_session->Accept();
    Accepted = true;
    Modified = true;
    accept();
}
