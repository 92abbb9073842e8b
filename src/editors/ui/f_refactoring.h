/*
 * Declares a dialog that owns its TRefactoring and feeds it from public widgets, which code
 * outside the class can also read and set.
 */
#pragma once
// Tf_refactoring: moves chosen attributes of an entity into a new or an
// existing entity (caption "Refactoring").  The work is TRefactoring's.

#include "editors/refactoring.h"
#include "editors/ui/form_predek.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class Tf_refactoring : public TForm_predek
{
    Q_OBJECT
public:
    Tf_refactoring(QWidget *parent, TEntity &entity, TModel &model);
    ~Tf_refactoring() override;
    static Tf_refactoring *CreateForEntity(QWidget *parent, TEntity &entity, TModel &model);

    TRefactoring &Worker() { return *m_worker; }
    // Connected to clicked, which setChecked does not emit, so code that sets the check boxes must
    // call this itself.
    void UpdateEnabledStates();

    QListWidget *clb_Attributes = nullptr;
    QCheckBox *ch_CreateNewEntity = nullptr, *ch_CreateRelationship = nullptr, *ch_Identifying = nullptr,
              *ch_FillSubmodels = nullptr;
    QLineEdit *e_NewName = nullptr, *e_RelationName = nullptr;
    QLabel *l_NewName = nullptr, *l_RelationName = nullptr;
    QComboBox *cb_Entities = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr;

public slots:
    void OkClicked();

private:
    void fillLists();

    // Lives as long as the dialog, and so does the reference from Worker().
    std::unique_ptr<TRefactoring> m_worker;
    // Parallel to cb_Entities: combo entry i is m_targets[i]. The dialog does not delete these
    // entities.
    std::vector<TEntity *> m_targets;
};
