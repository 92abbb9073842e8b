#pragma once
// The to-do windows: Tf_ToDo, the list of a model's to-do items that match
// a filter relative to the object it was opened on; Tf_ToDoItem, the editor
// of one item; Tf_ToDoMaintance, the clean-up by age.  While a list is open,
// TGlobal::ToDoListOpen keeps the editors' to-do buttons off.  The rules are
// shell/todolist.h's.

#include "editors/ui/form_predek.h"

#include <QStringList>

class QActionGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TToDoItem;
class Tf_ToDoItem;
class Tf_ToDoMaintance;
class TUVEdit;

class Tf_ToDo : public TForm_predek
{
    Q_OBJECT
public:
    // kind and objectId: the object the list is opened on (kind 1 and ID 0
    // for the whole model).
    Tf_ToDo(QWidget *parent, TModel &model, qint32 objectId, int kind);
    ~Tf_ToDo() override;

    void SetFilter(int mode);
    int Filter() const { return m_filter; }
    void FillList();
    // The item of a row (0..).
    TToDoItem *RowItem(int row) const;
    void AddItem();
    void EditItem(TToDoItem &item);
    void DeleteItem(TToDoItem &item);
    void Maintenance();
    void SortByColumn(int column);

    // The item editor and the clean-up dialog, modally; tests answer them.
    // The editor's result: accepted.
    std::function<bool(Tf_ToDoItem &editor)> RunItemEditor;
    std::function<void(Tf_ToDoMaintance &dialog)> RunMaintenance;

    QTreeWidget *tree_todo = nullptr;
    QToolButton *FilterButtons[4] = {};
    QToolButton *b_add = nullptr, *b_delete = nullptr, *b_filter = nullptr, *b_help = nullptr,
                *b_maintenance = nullptr, *b_close = nullptr;

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    TModel &m_model;
    qint32 m_objectId;
    int m_kind;
    int m_filter = 0;
    int m_sortColumn = -1;
    bool m_filling = false;
    QActionGroup *m_filterItems = nullptr;
};

class Tf_ToDoItem : public TForm_predek_edit
{
    Q_OBJECT
public:
    explicit Tf_ToDoItem(QWidget *parent, TModel &model);
    ~Tf_ToDoItem() override;
    // A new item of the object (kind, ID); on OK it is attached to it.
    static Tf_ToDoItem *CreateForNew(QWidget *parent, TModel &model, int kind, qint32 objectId);
    static Tf_ToDoItem *CreateForEdit(QWidget *parent, TModel &model, TToDoItem &item);

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
    bool SameForDiscard(const TBase &edited, const TBase &typed) const override;

    QPlainTextEdit *m_text = nullptr;
    QSpinBox *e_priority = nullptr;
    QComboBox *cb_owner = nullptr, *cb_category = nullptr;
    QLineEdit *e_date = nullptr;
    QCheckBox *ch_done = nullptr;
    QScrollArea *UserVariablesArea = nullptr;

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    TModel &m_model;
    std::unique_ptr<TUVEdit> m_uv;
    int m_newKind = -1;
    qint32 m_newObjectId = 0;
};

class Tf_ToDoMaintance : public TForm_predek
{
    Q_OBJECT
public:
    Tf_ToDoMaintance(QWidget *parent, TModel &model);

    // "Čisti": removes what the boxes say; the number removed.
    int Clean();

    QCheckBox *ch_unassigned = nullptr, *ch_done = nullptr;
    QSpinBox *e_unassignedDays = nullptr, *e_doneDays = nullptr;

protected:
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    TModel &m_model;
};

// The list on an object, modally.
void ShowToDoList(QWidget *parent, TModel &model, qint32 objectId, int kind);
