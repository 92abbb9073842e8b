#pragma once
// Tf_atribut_edit: the attribute editor (caption "Atribut").  Its controls
// mirror TAttributeForm; the rules, the following of the column name and
// the validation are TAttributeEditSession's.  Opened from the entity
// editor for a new or a working attribute ("Ok+Add" saves and starts the
// next one), or on an attribute of the model itself.

#include "editors/attribute_session.h"
#include "editors/ui/form_predek.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class Tf_entita_view;
class TUVEdit;

class Tf_atribut_edit : public TForm_predek
{
    Q_OBJECT
public:
    // Mode 0: the model's attribute; nameSource stands for "%entname%".
    Tf_atribut_edit(QWidget *parent, TModel &model, TAttribute &attribute, const QString &nameSource);
    // Mode 1: a new attribute of the entity editor.
    Tf_atribut_edit(QWidget *parent, TModel &model, Tf_entita_view &entityEditor);
    // Mode 2: a working attribute of the entity editor.
    Tf_atribut_edit(QWidget *parent, TModel &model, Tf_entita_view &entityEditor, TAttribute &attribute);
    ~Tf_atribut_edit() override;

    TAttributeEditSession &Session() { return *m_session; }

    QLineEdit *e_nazev = nullptr, *e_length = nullptr, *e_decim = nullptr, *E_rolename = nullptr,
              *e_default = nullptr, *e_check = nullptr, *e_colname = nullptr, *e_constraintCheck = nullptr,
              *e_constraintDefault = nullptr, *e_constraintunique = nullptr, *e_def = nullptr, *e_def2 = nullptr,
              *e_UserDataType = nullptr;
    QComboBox *c_typ = nullptr;
    QCheckBox *ch_key = nullptr, *ch_notnull = nullptr, *ch_unique = nullptr, *ch_DefaultExplicit = nullptr,
              *ch_CheckExplicit = nullptr, *ch_importovano = nullptr;
    QLabel *Label5 = nullptr, *l_parent = nullptr;
    QPlainTextEdit *m_description = nullptr, *m_note = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr, *b_OkPlus = nullptr, *sb_dict = nullptr,
                *SpeedButton1 = nullptr;
    QTabWidget *Pages = nullptr;
    QScrollArea *UserVariablesArea = nullptr;

public slots:
    void OkClicked();
    void OkPlusClicked();
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void loadControls(bool buildUserVariables);
    TAttributeForm readForm();
    void writeForm(const TAttributeForm &form);

    TModel &m_model;
    Tf_entita_view *m_entityEditor = nullptr;
    std::unique_ptr<TAttributeEditSession> m_session;
    std::unique_ptr<TUVEdit> m_uv;
    QLabel *m_lengthLabel = nullptr, *m_decimalLabel = nullptr;
    TAttributeForm m_form;  // the flags and texts the last rules left
    bool m_loading = false;
    QString m_previousName;
};
