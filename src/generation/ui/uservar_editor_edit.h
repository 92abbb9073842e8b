#pragma once
// Tf_UserVarEditorEdit ("Uživatelský editor"): one user-variable editor
// definition, edited as a working copy of the template editor's list of
// copies.  A new definition chooses its owner (the model or the user
// template set) and takes the next ID of that owner's real list.

#include "editors/ui/form_predek.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TModel;
class TTempList;
class TUserEdit;

class Tf_UserVarEditorEdit : public TForm_predek_edit
{
    Q_OBJECT
public:
    explicit Tf_UserVarEditorEdit(QWidget *parent = nullptr);

    // The two ways in: a new definition into the working list, or a copy
    // of the list to edit.
    static Tf_UserVarEditorEdit *CreateForNew(QWidget *parent, TModel &model, TTempList &working);
    static Tf_UserVarEditorEdit *CreateForEdit(QWidget *parent, TModel &model, TTempList &working, TUserEdit &copy);

    QLineEdit *e_promenna = nullptr;
    QLineEdit *e_caption = nullptr;
    QLineEdit *e_poradi = nullptr;
    QLineEdit *e_length = nullptr;
    QLineEdit *e_default = nullptr;
    QComboBox *cb_typ = nullptr;
    QComboBox *cb_level = nullptr;
    QComboBox *cb_owner = nullptr;
    QCheckBox *ch_enabled = nullptr;
    QLabel *l_items = nullptr;
    QLineEdit *e_items = nullptr;

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
    // "Pořadí" and "Délka" are whole numbers.
    bool ValidateControls() override;
    // The checks of a definition, in order; the focus goes to the box at fault.
    bool ValidateObject(const TBase *object) override;

private:
    void typeChanged();
    TModel *m_model = nullptr;
};
