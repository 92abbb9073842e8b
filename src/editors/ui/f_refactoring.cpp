/*
 * Collects the choices for moving attributes to another entity and lets a TRefactoring carry them
 * out. Ticks in the attribute list are written to the worker as they happen, while the other
 * choices are copied to it only on OK. The attribute list and the combo box carry no data of their
 * own: their row numbers index the worker's attributes and m_targets, so the orders must stay
 * equal.
 */
#include "editors/ui/f_refactoring.h"

#include "model/errors.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Tf_refactoring::Tf_refactoring(QWidget *parent, TEntity &entity, TModel &model) : TForm_predek(parent)
{
    setWindowTitle(QStringLiteral("Refactoring"));
    m_worker = std::make_unique<TRefactoring>(model, entity);
    auto *layout = new QHBoxLayout(this);
    clb_Attributes = new QListWidget(this);
    clb_Attributes->setObjectName(QStringLiteral("clb_Attributes"));
    layout->addWidget(clb_Attributes, 1);
    auto *right = new QGridLayout;
    ch_CreateNewEntity = new QCheckBox(QStringLiteral("Vytvořit novou entitu"), this);
    l_NewName = new QLabel(QStringLiteral("New Table Name"), this);
    e_NewName = new QLineEdit(QStringLiteral("test"), this);
    l_NewName->setBuddy(e_NewName);
    ch_CreateRelationship = new QCheckBox(QStringLiteral("Vytvořit relaci"), this);
    ch_CreateRelationship->setChecked(true);
    ch_Identifying = new QCheckBox(QStringLiteral("Identifikační relace"), this);
    ch_Identifying->setChecked(true);
    l_RelationName = new QLabel(QStringLiteral("Název relace"), this);
    e_RelationName = new QLineEdit(this);
    l_RelationName->setBuddy(e_RelationName);
    ch_FillSubmodels = new QCheckBox(QStringLiteral("Doplnit do submodelů?"), this);
    ch_FillSubmodels->setChecked(true);
    cb_Entities = new QComboBox(this);
    cb_Entities->setObjectName(QStringLiteral("cb_Entities"));
    // The counter advances only with the last widget of a row, so a label and its field share one:
    // l_NewName and e_NewName both land in row 1. The stretch takes row 7 and pushes the buttons
    // in row 8 to the bottom.
    int row = 0;
    right->addWidget(ch_CreateNewEntity, row++, 0, 1, 2);
    right->addWidget(l_NewName, row, 0);
    right->addWidget(e_NewName, row++, 1);
    right->addWidget(ch_CreateRelationship, row++, 0, 1, 2);
    right->addWidget(ch_Identifying, row++, 0, 1, 2);
    right->addWidget(l_RelationName, row, 0);
    right->addWidget(e_RelationName, row++, 1);
    right->addWidget(ch_FillSubmodels, row++, 0, 1, 2);
    right->addWidget(cb_Entities, row++, 0, 1, 2);
    right->setRowStretch(row++, 1);
    auto *buttons = new QHBoxLayout;
    b_ok = new QPushButton(QStringLiteral("Ok"), this);
    b_ok->setDefault(true);
    b_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    b_cancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(b_ok);
    buttons->addWidget(b_cancel);
    right->addLayout(buttons, row, 0, 1, 2);
    layout->addLayout(right);
    connect(ch_CreateNewEntity, &QCheckBox::clicked, this, &Tf_refactoring::UpdateEnabledStates);
    connect(ch_CreateRelationship, &QCheckBox::clicked, this, &Tf_refactoring::UpdateEnabledStates);
    // List row i stands for Attributes()[i], so sorting or filtering the list would tick the wrong
    // attribute. The signal also fires for changes other than the check mark, in which case the
    // same state is simply written again.
    connect(clb_Attributes, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = clb_Attributes->row(item);
        if (row >= 0 && row < int(m_worker->Attributes().size()))
            m_worker->Attributes()[size_t(row)].Selected = item->checkState() == Qt::Checked;
    });
    connect(b_ok, &QPushButton::clicked, this, &Tf_refactoring::OkClicked);
    connect(b_cancel, &QPushButton::clicked, this, &QDialog::reject);
    fillLists();
    UpdateEnabledStates();
}

Tf_refactoring::~Tf_refactoring() = default;

Tf_refactoring *Tf_refactoring::CreateForEntity(QWidget *parent, TEntity &entity, TModel &model)
{
    return new Tf_refactoring(parent, entity, model);
}

void Tf_refactoring::fillLists()
{
    m_worker->CollectAttributes();
    // Setting flags and check states emits itemChanged for items already in the list. Signals are
    // blocked so that the filling is not handled as ticks made by the user.
    clb_Attributes->blockSignals(true);
    for (const TRefAttr &r : m_worker->Attributes()) {
        auto *item = new QListWidgetItem(r.Attribute->Name(), clb_Attributes);
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
        // An attribute that cannot be moved is greyed and cannot be ticked, but it keeps its row
        // so that later rows still match the worker's indexes.
        if (!r.Movable)
            flags &= ~Qt::ItemIsEnabled;
        item->setFlags(flags);
        item->setCheckState(Qt::Unchecked);
    }
    clb_Attributes->blockSignals(false);
    m_targets = m_worker->Targets();
    for (const TEntity *e : m_targets)
        cb_Entities->addItem(e->Name());
    // Adding the first entry to an empty combo box selects it. Resetting to -1 leaves no target
    // chosen until the user picks one.
    cb_Entities->setCurrentIndex(-1);
}

void Tf_refactoring::UpdateEnabledStates()
{
    const bool create = ch_CreateNewEntity->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{e_NewName, l_NewName, ch_CreateRelationship, ch_FillSubmodels})
        w->setEnabled(create);
    cb_Entities->setEnabled(!create);
    // The relation fields need both switches. With a new entity but no relation, the table name
    // stays enabled and these three are disabled; without a new entity they are disabled even
    // though the relation box may still be ticked.
    const bool relation = create && ch_CreateRelationship->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{ch_Identifying, e_RelationName, l_RelationName})
        w->setEnabled(relation);
}

void Tf_refactoring::OkClicked()
{
    TRefactoring &w = *m_worker;
    // Disabled controls are read as well, so CreateRelation can be true while CreateNewEntity is
    // false. The worker receives both flags and has to weigh them together.
    w.NewEntityName = e_NewName->text();
    w.RelationName = e_RelationName->text();
    w.CreateNewEntity = ch_CreateNewEntity->isChecked();
    w.CreateRelation = ch_CreateRelationship->isChecked();
    w.Identifying = ch_Identifying->isChecked();
    w.FillSubmodels = ch_FillSubmodels->isChecked();
    const int chosen = cb_Entities->currentIndex();
    // With nothing chosen the index is -1 and the target is null, and the worker gets it that way.
    w.Target = chosen >= 0 && chosen < int(m_targets.size()) ? m_targets[size_t(chosen)] : nullptr;
    // An EBrindleError is shown and the dialog stays open with the choices in place, so the user
    // can correct them and press OK again. Other exceptions pass through.
    try {
        w.Execute();
    } catch (const EBrindleError &e) {
        ShowErrorMessage(e.message());
        return;
    }
    // RemovedKeys is read after Execute has succeeded, and the message is skipped when the list is
    // empty.
    if (!w.RemovedKeys.isEmpty())
        userPrompt().showMessage(QStringLiteral("Odstraněny prázdné indexy a klíče: %1").arg(w.RemovedKeys.join(u", ")),
                                 IUserPrompt::Information);
    Accepted = true;
    Modified = true;
    accept();
}
