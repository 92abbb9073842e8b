/*
 * Edits a submodel's name, its ticked entities, its grid and its display switches. The constructor
 * builds the widgets and then fills them from a form loaded by the session; from there on the
 * widgets hold the state. OK and Cancel both read the widgets back into a new form and let the
 * session decide whether the dialog may close. Entity ticks travel by position, so the list rows
 * have to stay in the order of the session's entities. A flag separates ticks set by code from
 * those made by hand.
 */
#include "editors/ui/f_submodely_edit.h"

#include "model/struct_entity.h"
#include "editors/ui/key_widgets.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

Tf_submodely_edit::Tf_submodely_edit(QWidget *parent, TModel &model, TSubmodel &submodel,
                                     Tlist_submod_items &placements, const std::vector<TEntity *> *selection)
    : TForm_predek(parent, QStringLiteral("submodelyedit"))
{
    HelpContext = 75;
    setWindowTitle(QStringLiteral("Submodel"));
    // Both factory functions end here; only CreateFromSelection passes a selection, and the
    // session alone interprets it.
    m_session = std::make_unique<TSubmodelEditSession>(model, submodel, placements, selection);
    // loadControls writes straight into the widgets, so they have to be built first.
    buildControls();
    loadControls();
}

Tf_submodely_edit::~Tf_submodely_edit() = default;

Tf_submodely_edit *Tf_submodely_edit::CreateForSubmodel(QWidget *parent, TModel &model,
                                                        Tlist_submod_items &placements, TSubmodel &submodel)
{
    return new Tf_submodely_edit(parent, model, submodel, placements);
}

Tf_submodely_edit *Tf_submodely_edit::CreateFromSelection(QWidget *parent, TModel &model,
                                                          const std::vector<TEntity *> &selection,
                                                          Tlist_submod_items &placements, TSubmodel &submodel)
{
    return new Tf_submodely_edit(parent, model, submodel, placements, &selection);
}

void Tf_submodely_edit::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    e_name = new QLineEdit(this);
    e_name->setObjectName(QStringLiteral("e_name"));
    auto *nameLabel = new QLabel(QStringLiteral("Název submodelu"), this);
    nameLabel->setBuddy(e_name);
    top->addWidget(nameLabel);
    top->addWidget(e_name, 1);
    layout->addLayout(top);
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages, 1);

    // The page is created without a parent; addTab below gives it to the tab widget, which then
    // owns it.
    EntityPage = new QWidget;
    auto *entityLayout = new QHBoxLayout(EntityPage);
    cmb1 = new QListWidget(EntityPage);
    cmb1->setObjectName(QStringLiteral("cmb1"));
    // Highlighting rows is separate from ticking them: the menu's "označené" actions work on the
    // highlighted rows, whatever their ticks.
    cmb1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmb1->setContextMenuPolicy(Qt::CustomContextMenu);
    entityLayout->addWidget(cmb1, 1);
    auto *buttonColumn = new QVBoxLayout;
    sb_select = keyeditors::speedButton(QStringLiteral("sb_select"), QStringLiteral("V"),
                                        QStringLiteral("Vyber všechny entity"), EntityPage);
    sb_unselect = keyeditors::speedButton(QStringLiteral("sb_unselect"), QStringLiteral("Z"),
                                          QStringLiteral("Zruš výběr u všech entit"), EntityPage);
    sb_invert = keyeditors::speedButton(QStringLiteral("sb_invert"), QStringLiteral("I"),
                                        QStringLiteral("Invertuj výběr všech entit"), EntityPage);
    for (QToolButton *b : {sb_select, sb_unselect, sb_invert})
        buttonColumn->addWidget(b);
    buttonColumn->addStretch();
    entityLayout->addLayout(buttonColumn);
    EntityMenu = new QMenu(this);
    // The entry with a null text stands for a separator; its action is only a filler and is not
    // used.
    const std::pair<const char *, TCheckAction> items[] = {
        {"Vyber označené entity", CheckSelected},       {"Invertuj výběr u označených entit", InvertSelected},
        {"Zruš výběr u označných entit", UncheckSelected}, {nullptr, CheckAll},
        {"Vyber všechny entity", CheckAll},             {"Invertuj výběr všech entit", InvertAll},
        {"Zruš výběr u všech entit", UncheckAll}};
    for (const auto &[text, action] : items) {
        if (!text) {
            EntityMenu->addSeparator();
            continue;
        }
        // The action is copied to a plain local because a structured binding can't be captured
        // portably by a lambda. The value capture also outlives the local array.
        const TCheckAction a = action;
        connect(EntityMenu->addAction(QString::fromUtf8(text)), &QAction::triggered, this, [this, a] { ApplyCheck(a); });
    }
    Pages->addTab(EntityPage, QStringLiteral("Entity"));

    GridPage = new QWidget;
    auto *gridLayout = new QFormLayout(GridPage);
    ch_grid = new QCheckBox(QStringLiteral("Zobrazit"), GridPage);
    ch_snap = new QCheckBox(QStringLiteral("Zarovnávat do mřížky"), GridPage);
    se_gridx = new QDoubleSpinBox(GridPage);
    se_gridy = new QDoubleSpinBox(GridPage);
    // The spin boxes limit what the form can hold: whole millimetres from 1 to 50. A loaded 7.6
    // shows as 8 and 80 as 50, and readForm returns those adjusted values.
    for (QDoubleSpinBox *spin : {se_gridx, se_gridy}) {
        spin->setRange(1, 50);
        spin->setDecimals(0);
    }
    gridLayout->addRow(ch_grid);
    gridLayout->addRow(ch_snap);
    gridLayout->addRow(QStringLiteral("Horizontálně mm"), se_gridx);
    gridLayout->addRow(QStringLiteral("Vertikálně mm"), se_gridy);
    Pages->addTab(GridPage, QStringLiteral("Mřížka"));

    auto *morePage = new QWidget;
    auto *moreLayout = new QVBoxLayout(morePage);
    auto *settings = new QGroupBox(QStringLiteral("Nastavení"), morePage);
    auto *settingsLayout = new QVBoxLayout(settings);
    // The table holds the addresses of the member pointers, so the loop both creates each check
    // box and stores it in its field. A new switch also needs its line in loadControls and in
    // readForm.
    const std::pair<QCheckBox **, const char *> switches[] = {
        {&ch_straight, "Přímé čáry relací"},
        {&ch_shadow, "Stínování"},
        {&ch_physical, "Fyzický pohled"},
        {&ch_fullrole, "Plné názvy rolí"},
        {&ch_syntax, "Barevne rozlišení atributů"},
        {&ch_indexes, "Zobrazit indexy"},
        {&ch_relnames, "Zobrazit názvy relací"},
        {&ch_align, "Zarovnávat do sloupců"},
        {&ch_usertype, "Zobrazit uživatelské datové typy"},
        {&ch_pk, "Primary Key Indicator (PK)"},
        {&ch_fk, "Foreign Key Indicator (FK)"}};
    for (const auto &[box, text] : switches) {
        *box = new QCheckBox(QString::fromUtf8(text), settings);
        settingsLayout->addWidget(*box);
    }
    moreLayout->addWidget(settings);
    moreLayout->addStretch();
    Pages->addTab(morePage, QStringLiteral("Další"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    AddDialogButtons(buttons, b_ok, b_cancel, b_help);
    layout->addLayout(buttons);

    connect(b_ok, &QPushButton::clicked, this, &Tf_submodely_edit::OkClicked);
    connect(sb_select, &QToolButton::clicked, this, [this] { ApplyCheck(CheckAll); });
    connect(sb_unselect, &QToolButton::clicked, this, [this] { ApplyCheck(UncheckAll); });
    connect(sb_invert, &QToolButton::clicked, this, [this] { ApplyCheck(InvertAll); });
    // The list reports the position in viewport coordinates, so it is mapped through the viewport
    // rather than through the list itself.
    connect(cmb1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { EntityMenu->popup(cmb1->viewport()->mapToGlobal(at)); });
    // Only a tick by hand counts as a change to ask about at Cancel.
    connect(cmb1, &QListWidget::itemChanged, this, [this](QListWidgetItem *) {
        if (!m_programmatic)
            m_session->Modified = true;
    });
}

void Tf_submodely_edit::loadControls()
{
    // Filling the list emits itemChanged for each item it alters; the flag keeps that from marking
    // the session as modified. It must be cleared again at the end, or later ticks by hand would
    // go unnoticed.
    m_programmatic = true;
    TSubmodelForm form;
    m_session->Load(form);
    e_name->setText(form.Name);
    ch_grid->setChecked(form.DisplayGrid);
    ch_snap->setChecked(form.SnapToGrid);
    se_gridx->setValue(form.GridSizeX);
    se_gridy->setValue(form.GridSizeY);
    ch_straight->setChecked(form.StraightRelationships);
    ch_shadow->setChecked(form.Shadow);
    ch_physical->setChecked(form.PhysicalView);
    ch_fullrole->setChecked(form.FullRoleName);
    ch_syntax->setChecked(form.SyntaxHighlighting);
    ch_indexes->setChecked(form.DisplayIndexes);
    ch_relnames->setChecked(form.DisplayRelationNames);
    ch_align->setChecked(form.AlignInColumns);
    ch_usertype->setChecked(form.DisplayUserType);
    ch_pk->setChecked(form.DisplayPkIndicator);
    ch_fk->setChecked(form.DisplayFkIndicator);
    cmb1->clear();
    const auto &entities = m_session->Entities();
    // Row i stands for entities[i] and takes Checked[i]. Sorting or filtering the list would
    // attach ticks to the wrong entities when the form is read back.
    for (size_t i = 0; i < entities.size(); ++i) {
        auto *item = new QListWidgetItem(entities[i]->Name(), cmb1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(form.Checked[i] ? Qt::Checked : Qt::Unchecked);
    }
    // For the main view the name is locked and the entity tab taken out. removeTab does not delete
    // the page, so it is kept as a hidden child of the dialog, and readForm can still read the
    // ticks from cmb1.
    if (m_session->MainView()) {
        e_name->setEnabled(false);
        Pages->removeTab(Pages->indexOf(EntityPage));
        EntityPage->setParent(this);
        EntityPage->hide();
        Pages->setCurrentWidget(GridPage);
    }
    m_programmatic = false;
}

void Tf_submodely_edit::ApplyCheck(TCheckAction action)
{
    m_programmatic = true;
    for (int i = 0; i < cmb1->count(); ++i) {
        QListWidgetItem *item = cmb1->item(i);
        // The three "all" actions ignore the highlighting; the other three skip rows that are not
        // highlighted.
        const bool all = action == CheckAll || action == UncheckAll || action == InvertAll;
        if (!all && !item->isSelected())
            continue;
        const bool checked = item->checkState() == Qt::Checked;
        // Whatever is neither a check nor an uncheck action falls through to inversion. With
        // InvertSelected on two highlighted rows, one ticked and one not, the ticks swap, while a
        // ticked row outside the highlight keeps its tick.
        const bool now = action == CheckAll || action == CheckSelected         ? true
                         : action == UncheckAll || action == UncheckSelected ? false
                                                                             : !checked;
        item->setCheckState(now ? Qt::Checked : Qt::Unchecked);
    }
    m_programmatic = false;
}

// Mirrors loadControls field by field and changes neither widgets nor session, so it can run again
// after each refused OK or Cancel.
TSubmodelForm Tf_submodely_edit::readForm() const
{
    TSubmodelForm form;
    form.Name = e_name->text();
    form.DisplayGrid = ch_grid->isChecked();
    form.SnapToGrid = ch_snap->isChecked();
    form.GridSizeX = se_gridx->value();
    form.GridSizeY = se_gridy->value();
    form.StraightRelationships = ch_straight->isChecked();
    form.Shadow = ch_shadow->isChecked();
    form.PhysicalView = ch_physical->isChecked();
    form.FullRoleName = ch_fullrole->isChecked();
    form.SyntaxHighlighting = ch_syntax->isChecked();
    form.DisplayIndexes = ch_indexes->isChecked();
    form.DisplayRelationNames = ch_relnames->isChecked();
    form.AlignInColumns = ch_align->isChecked();
    form.DisplayUserType = ch_usertype->isChecked();
    form.DisplayPkIndicator = ch_pk->isChecked();
    form.DisplayFkIndicator = ch_fk->isChecked();
    // Adds one entry per row, unticked ones included, so that positions still match the session's
    // entities.
    for (int i = 0; i < cmb1->count(); ++i)
        form.Checked.push_back(cmb1->item(i)->checkState() == Qt::Checked);
    return form;
}

void Tf_submodely_edit::OkClicked()
{
    // If the session refuses the form, the dialog stays open with the entries as typed.
    if (!m_session->Accept(readForm()))
        return;
    Accepted = true;
    Modified = true;
    accept();
}

// Qt also routes Escape and the window's close button through reject, so these get the same check
// as the Cancel button.
void Tf_submodely_edit::reject()
{
    // The session receives the current form here too, and a false result keeps the dialog open.
    if (!m_session->Cancel(readForm()))
        return;
    Accepted = false;
    Modified = m_session->Modified;
    // The base version is named explicitly; a plain reject() would call this override again
    // without end.
    QDialog::reject();
}
