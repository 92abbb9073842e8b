#pragma once
// The editors of the data-flow diagram's objects: terminator, data flow,
// data store and process.  Each edits one object through a working copy
// (TForm_predek_edit): the pages hold the name, the object's own settings
// and its description and notes (at most 9000 characters; Ctrl with a
// double click opens them in the text editor).
//
// These objects compare by ID and name alone, so Cancel asks before it
// drops changes only when the name was changed.

#include "editors/ui/form_predek.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class TDataFlow;
class TDataStore;
class TEntity;
class TModel;
class TProcess;
class TTerminator;

class TDfdEditorForm : public TForm_predek_edit
{
    Q_OBJECT
public:
    TDfdEditorForm(QWidget *parent, const QString &section, const QString &caption, int helpContext);

    TModel *Model() { return Session().Model(); }

    QTabWidget *Pages = nullptr;
    QLineEdit *e_name = nullptr;
    QPlainTextEdit *m_description = nullptr, *m_notes = nullptr;
    QWidget *ButtonPanel = nullptr;

protected:
    // The first page with the name edit; the caller adds its own controls
    // to the returned layout.
    QVBoxLayout *AddMainPage(const QString &title, const QString &nameLabel);
    // The description and notes pages, after the pages of the editor.
    void AddTextPages();
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class Tf_terminator_edit : public TDfdEditorForm
{
    Q_OBJECT
public:
    explicit Tf_terminator_edit(QWidget *parent = nullptr);
    static Tf_terminator_edit *CreateForEdit(QWidget *parent, TModel &model, TTerminator &terminator);

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
};

class Tf_DataFlow_Edit : public TDfdEditorForm
{
    Q_OBJECT
public:
    explicit Tf_DataFlow_Edit(QWidget *parent = nullptr);
    static Tf_DataFlow_Edit *CreateForEdit(QWidget *parent, TModel &model, TDataFlow &flow);

    QRadioButton *rb_data = nullptr, *rb_control = nullptr;
    QLabel *l_from = nullptr, *l_to = nullptr;

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
};

class Tf_datastore_edit : public TDfdEditorForm
{
    Q_OBJECT
public:
    explicit Tf_datastore_edit(QWidget *parent = nullptr);
    static Tf_datastore_edit *CreateForEdit(QWidget *parent, TModel &model, TDataStore &store);

    QComboBox *cb_entity = nullptr;
    QCheckBox *ch_check = nullptr;
    QPushButton *b_editEntity = nullptr;

    // Opens the entity editor on the model's entity; true when it changed
    // the entity.  Tests replace it.
    std::function<bool(QWidget *parent, TModel &model, TEntity &entity)> EntityEditor;
    // The entity editor changed an entity (whatever this dialog's close).
    bool EntityModified = false;

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;

    void EntityChosen(int index);
    void EditEntity();
};

class Tf_Proces_edit : public TDfdEditorForm
{
    Q_OBJECT
public:
    explicit Tf_Proces_edit(QWidget *parent = nullptr);
    static Tf_Proces_edit *CreateForEdit(QWidget *parent, TModel &model, TProcess &process);

    QCheckBox *ch_lowest = nullptr;
    QPlainTextEdit *m_specification = nullptr;
    QWidget *SpecificationPage = nullptr;

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
    bool ValidateObject(const TBase *object) override;

    void LowestLevelClicked();
    bool SpecificationPageVisible() const;

private:
    void showSpecificationPage(bool visible);
};
