#pragma once
// The database users and roles of a model: two list dialogs ("Uživatelé",
// "Uživatelské role") that keep the users or roles, their permissions and
// all memberships in working lists until their OK, and the item editors
// of one user or role with its permission grid and membership check list.

#include "editors/ui/form_predek.h"
#include "editors/ui/form_predek_editlist.h"
#include "editors/users_logic.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TBR2Grid;

// The item editor of a user or a role.
class TUserOrRoleEdit : public TForm_predek_edit
{
    Q_OBJECT
public:
    TUserOrRoleEdit(QWidget *parent, TUserWorkingLists &lists);
    ~TUserOrRoleEdit() override;

    TOwnerKind Kind() const { return m_lists.Kind(); }
    TPermissionGrid *Grid() const { return m_grid.get(); }

    QTabWidget *Pages = nullptr;
    QLineEdit *e_name = nullptr, *e_physical = nullptr;
    QCheckBox *ch_generate = nullptr;
    TBR2Grid *g_rights = nullptr;
    QListWidget *lb_members = nullptr;
    QPlainTextEdit *m_description = nullptr, *m_notes = nullptr;

    void LoadControls(const TBase &object) override;
    bool StoreControls(TBase &object) override;
    bool ValidateControls() override;

    // A click on a cell of the permission grid (grid rows 1..).
    void ClickRight(int gridRow, int column);
    void RefreshRights();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void LoadPlacementValues(QSettings &settings) override;
    void SavePlacementValues(QSettings &settings) override;

private:
    void apply();
    TUserWorkingLists &m_lists;
    std::unique_ptr<TPermissionGrid> m_grid;
};

class Tf_UsersEdit : public TUserOrRoleEdit
{
    Q_OBJECT
public:
    Tf_UsersEdit(QWidget *parent, TUserWorkingLists &lists);
};

class Tf_UserRoleEdit : public TUserOrRoleEdit
{
    Q_OBJECT
public:
    Tf_UserRoleEdit(QWidget *parent, TUserWorkingLists &lists);
};

// The list dialog of users or roles.
class TUsersListForm : public TForm_predek_EditList
{
    Q_OBJECT
public:
    TUsersListForm(QWidget *parent, TModel &model, TOwnerKind kind);
    ~TUsersListForm() override;

    TUserWorkingLists &Lists() { return *m_lists; }
    TBR2Grid *g_list = nullptr;
    QPushButton *b_todo = nullptr;

    TBR2Grid *GetGrid() override { return g_list; }
    TEditorFactory GetEditorClass() override;
    void FillGridRow(TBR2Grid &grid, int row, TBase &item) override;
    void BeforeDelete(TBase &item) override;

private:
    std::unique_ptr<TUserWorkingLists> m_lists;
};

class Tf_users : public TUsersListForm
{
    Q_OBJECT
public:
    Tf_users(QWidget *parent, TModel &model) : TUsersListForm(parent, model, TOwnerKind::User) {}
};

class Tf_UserRole : public TUsersListForm
{
    Q_OBJECT
public:
    Tf_UserRole(QWidget *parent, TModel &model) : TUsersListForm(parent, model, TOwnerKind::Role) {}
};
