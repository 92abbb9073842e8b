#pragma once
// The dictionary type dialogs: Tf_slov_edit ("Položka slovníku") edits one
// type, Tf_dict_pouzito lists the attributes that use it, and Tf_dict
// ("Uživatelské datové typy") manages all types of a model through a
// working list, with the ".dd2" file.  Their logic is
// TDictTypeEditSession's and TDictListSession's.

#include "editors/dictionary_list.h"
#include "editors/dictionary_type_session.h"
#include "editors/ui/form_predek.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class TBR2Grid;
class TUVEdit;
class Tf_dict;

class Tf_slov_edit : public TForm_predek
{
    Q_OBJECT
public:
    // Mode 0: a type of the model on its own.
    Tf_slov_edit(QWidget *parent, TModel &model, TDictType &type);
    // Mode 1: a new type for the dialog.
    Tf_slov_edit(Tf_dict &dialog);
    // Mode 2: a type of the dialog's working list.
    Tf_slov_edit(Tf_dict &dialog, TDictType &type);
    ~Tf_slov_edit() override;

    TDictTypeEditSession &Session() { return *m_session; }

    QLineEdit *e_nazev = nullptr, *e_dictname = nullptr, *e_length = nullptr, *e_decim = nullptr,
              *e_check = nullptr, *e_default = nullptr, *e_def = nullptr, *e_def2 = nullptr,
              *e_UserDataType = nullptr;
    QComboBox *c_typ = nullptr;
    QPlainTextEdit *m_description = nullptr, *m_note = nullptr;
    QPushButton *b_ok = nullptr, *b_cancel = nullptr, *b_help = nullptr, *b_OkPlus = nullptr, *b_used = nullptr;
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
    TDictTypeForm readForm();
    void writeForm(const TDictTypeForm &form);

    TModel &m_model;
    Tf_dict *m_dialog = nullptr;
    std::unique_ptr<TDictTypeEditSession> m_session;
    std::unique_ptr<TUVEdit> m_uv;
    QLabel *m_lengthLabel = nullptr, *m_decimalLabel = nullptr;
    TDictTypeForm m_form;
    bool m_loading = false;
    QString m_previousName;
};

class Tf_dict_pouzito : public TForm_predek
{
    Q_OBJECT
public:
    Tf_dict_pouzito(QWidget *parent, TModel &model, const TDictType &type);
    TBR2Grid *Grid = nullptr;
    QPushButton *b_cancel = nullptr;
};

class Tf_dict : public TForm_predek
{
    Q_OBJECT
public:
    Tf_dict(QWidget *parent, TModel &model, bool restricted, qint32 selectId);
    ~Tf_dict() override;

    TDictListSession &Session() { return m_session; }
    TModel &Model() const { return m_model; }

    // Redraws the list, keeping the selected type.
    void RefreshList();
    // The type of the selected row, or nullptr.
    TDictType *SelectedType() const;
    void SelectType(qint32 id);

    // The file of Save (true) or Load (false); empty when the user cancels.
    // A file dialog by default; tests set their own.
    std::function<QString(bool save)> ChooseFile;

    QTreeWidget *tv_dict = nullptr;
    QPushButton *b_add = nullptr, *b_edit = nullptr, *b_delete = nullptr, *b_ok = nullptr, *b_cancel = nullptr,
                *b_help = nullptr, *b_load = nullptr, *b_save = nullptr, *b_todo = nullptr;

public slots:
    void AddClicked();
    void EditClicked();
    void DeleteClicked();
    void OkClicked();
    void SaveClicked();
    void LoadClicked();
    void reject() override;

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    TModel &m_model;
    TDictListSession m_session;
    bool m_firstDraw = true;
};

// Opens the dictionary types dialog modally on the model; restricted: no
// Delete, Load or Save.  True when it closed with OK.
bool ShowDictionaryTypes(QWidget *parent, TModel &model, bool restricted, qint32 selectId);
// The dictionary type editor on one type of the model; true on OK.
bool EditDictType(QWidget *parent, TModel &model, TDictType &type);
