// The users and roles dialogs: their list dialogs with the working lists
// folded on OK only, and the item editors with the permission grid, the
// membership check list and their checks.

#include "editors_ui_fixture.h"

#include "diagram/ui/dialog_entries.h"
#include "document/ModelDefs.h"
#include "editors/ui/br2grid.h"
#include "editors/ui/editors_impl.h"
#include "editors/ui/users_edit.h"
#include "model/struct_trigger.h"
#include "model/struct_users.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Tests the list dialogs, which edit working copies, together with the item editor they open
// modally. AddNew and EditSelected block until that editor closes, so OnItemEditor has to be
// called before them: its zero timer fires inside the modal loop and runs the step on the open
// editor. A step must end by accepting or cancelling, or the blocked call would not return. The
// fixture supplies one role, one user and one procedure, so row 1 of a list is Clerks or Bob,
// while rows 1 and 2 of the permission grid are the customer entity and the procedure.
void OnItemEditor(std::function<void(TUserOrRoleEdit &)> step)
{
    // The step is copied into the timer's callback because OnItemEditor has returned by the time
    // it runs.
    QTimer::singleShot(0, qApp, [step] {
        auto *dialog = qobject_cast<TUserOrRoleEdit *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this callback, not the test that queued it.
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

class UsersDialogs : public ::testing::Test
{
protected:
    // Declared first, so the model exists before the constructor fills it and the pointers below
    // refer to objects in its lists.
    TEditorsUiFixture f;
    TUserRole *Clerks = nullptr;
    TUser *Bob = nullptr;
    TTrigger *Proc = nullptr;

    UsersDialogs()
    {
        Clerks = static_cast<TUserRole *>(f.Model->UserRoles.AddNew());
        Clerks->SetName(QStringLiteral("Clerks"));
        Clerks->USERROLENAME = QStringLiteral("clerks");
        Bob = static_cast<TUser *>(f.Model->DbUsers.AddNew());
        Bob->SetName(QStringLiteral("Bob"));
        Bob->USERNAME = QStringLiteral("bob");
        // Gives the permission grid a row of another kind than the entity's, with other rights.
        Proc = build::Trigger(*f.Model, TTrigger::tTypeProc);
        Proc->SetName(QStringLiteral("p_close"));
        // The objects added above would otherwise count as a change in the tests that check
        // Changed.
        f.Model->SetModified(false);
    }

    // A new user with every field, a right on the entity and the procedure
    // and the role, added through the list dialog.
    void AddUser(TUsersListForm &list)
    {
        OnItemEditor([](TUserOrRoleEdit &w) {
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Editace uživatele"));
            w.e_name->setText(QStringLiteral("Alice Nováková"));
            w.e_physical->setText(QStringLiteral("alice"));
            w.ch_generate->setChecked(false);
            w.m_description->setPlainText(QStringLiteral("popis"));
            w.m_notes->setPlainText(QStringLiteral("poznámky"));
            w.ClickRight(1, TPermissionGrid::cSelect);
            // All rights of a procedure amount to EXECUTE: the SELECT cell of row 2 stays empty,
            // and the model later shows EXECUTE set.
            w.ClickRight(2, TPermissionGrid::cAll);
            // Cell takes the column first, then the row.
            EXPECT_EQ(w.g_rights->Cell(TPermissionGrid::cSelect, 1), QStringLiteral("\u2714"));
            EXPECT_EQ(w.g_rights->Cell(TPermissionGrid::cSelect, 2), QString());
            w.lb_members->item(0)->setCheckState(Qt::Checked);
            w.AcceptEdit();
        });
        // Opens the item editor and returns after the step queued above has accepted it.
        list.AddNew();
    }
};

TEST_F(UsersDialogs, UserListAppliesUsersRightsAndRolesOnlyOnOk)
{
    const QByteArray before = f.Bytes();
    {
        // Cancel of the list dialog after an accepted item: nothing reaches the model.
        Tf_users list(nullptr, *f.Model);
        AddUser(list);
        // Bob is in row 1, so the new user appears in row 2 of the list although the model does
        // not have it yet.
        EXPECT_EQ(list.g_list->Cell(1, 2), QStringLiteral("Alice Nováková"));
        f.Prompt.answers = {IUserPrompt::Yes};
        list.reject();
        EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
        EXPECT_FALSE(f.Model->Changed);
        EXPECT_EQ(f.Bytes(), before);
    }
    // A new dialog starts again from the model, which still has Bob alone, so the same user can be
    // added a second time.
    Tf_users list(nullptr, *f.Model);
    AddUser(list);
    list.AcceptEdit();
    EXPECT_TRUE(list.Accepted);
    EXPECT_TRUE(f.Model->Changed);
    auto *alice = static_cast<TUser *>(f.Model->DbUsers.FindByName(QStringLiteral("Alice Nováková")));
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(alice->USERNAME, QStringLiteral("alice"));
    EXPECT_FALSE(alice->GENERATE);
    EXPECT_EQ(alice->DESCRIPTION, QStringLiteral("popis"));
    EXPECT_EQ(alice->NOTES, QStringLiteral("poznámky"));
    // A right is looked up by both ids and both kinds, because the id alone does not say whether
    // it belongs to an entity or a procedure, a user or a role.
    const TUserPermiss *onCustomer = f.Model->UserPermissions.FindPermission(
        f.Customer->ID(), alice->ID(), TUserPermiss::otEntity, TUserPermiss::owUser);
    ASSERT_NE(onCustomer, nullptr);
    EXPECT_TRUE(onCustomer->SELECT);
    // Only SELECT was clicked for the entity, so INSERT must not come along with it.
    EXPECT_FALSE(onCustomer->INSERT);
    const TUserPermiss *onProc =
        f.Model->UserPermissions.FindPermission(Proc->ID(), alice->ID(), TUserPermiss::otProcedure, TUserPermiss::owUser);
    ASSERT_NE(onProc, nullptr);
    EXPECT_TRUE(onProc->EXECUTE);
    ASSERT_NE(f.Model->UserRoleUsers.FindMembership(alice->ID(), Clerks->ID()), nullptr);
    // The rights made in the working list must keep distinct ids once they are in the model.
    EXPECT_TRUE(f.Model->UserPermissions.IdsUnique());
}

TEST_F(UsersDialogs, DeletingAUserTakesItsRightsAndRolesOnOkOnly)
{
    // The membership and the right are put straight into the model, so the dialog meets them as
    // existing data.
    auto *member = static_cast<TUserRoleUser *>(f.Model->UserRoleUsers.AddNew());
    member->USERID = Bob->ID();
    member->ROLEID = Clerks->ID();
    auto *right = static_cast<TUserPermiss *>(f.Model->UserPermissions.AddNew());
    right->OBJECTID = f.Customer->ID();
    right->OWNERID = Bob->ID();
    right->OWNERTYPE = TUserPermiss::owUser;
    right->SetSelect(true);
    f.Model->SetModified(false);
    const QByteArray before = f.Bytes();
    // Cancel goes first because it leaves the model as it was; after OK there would be no Bob left
    // to delete.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Tf_users list(nullptr, *f.Model);
        list.g_list->SetCurrentGridRow(1);
        // The first Yes answers the deletion, the second the question asked when the list is
        // cancelled. The queue is set anew in each pass.
        f.Prompt.answers = {IUserPrompt::Yes, IUserPrompt::Yes};
        list.DeleteSelected();
        EXPECT_EQ(f.Prompt.questions.value(0), QStringLiteral("Opravdu smazat Bob ?"));
        // Cleared so that the first question in the next pass is again the one about the deletion.
        f.Prompt.questions.clear();
        if (!ok) {
            list.reject();
            EXPECT_EQ(f.Bytes(), before);
            EXPECT_FALSE(f.Model->Changed);
            continue;
        }
        list.AcceptEdit();
        EXPECT_EQ(f.Model->DbUsers.Count(), 0);
        // Rows left here would refer to a user that no longer exists, so they go together with
        // Bob.
        EXPECT_EQ(f.Model->UserRoleUsers.Count(), 0);
        EXPECT_EQ(f.Model->UserPermissions.Count(), 0);
        EXPECT_TRUE(f.Model->Changed);
    }
}

TEST_F(UsersDialogs, ItemEditorRefusesBadNamesOnTheFirstPage)
{
    // Makes the space invalid in physical names, which is what the case "a b" relies on.
    f.Model->Definition->InvalidCharacters = QStringLiteral(" ");
    for (TOwnerKind kind : {TOwnerKind::User, TOwnerKind::Role}) {
        const bool user = kind == TOwnerKind::User;
        SCOPED_TRACE(user ? "user" : "role");
        TUsersListForm list(nullptr, *f.Model, kind);
        // The editor is created directly and not run modally, so one instance can be refused
        // several times in a row. The test owns it.
        std::unique_ptr<TForm_predek_edit> editor(list.GetEditorClass()(nullptr));
        auto &w = static_cast<TUserOrRoleEdit &>(*editor);
        w.InitForNew(list.WorkingList(), list.Session().Target(), *f.Model);
        struct TCase
        {
            const char *name, *physical;
            const char *userMessage, *roleMessage;
        };
        // Each case breaks one rule: a blank name, an empty physical name, an invalid character.
        // The last message is the same for users and roles.
        const TCase cases[] = {
            {" ", "x", "Název uživatele je prázdný", "Není vyplněn název role"},
            {"N", "", "Fyzický název uživatele je prázdný", "Není vyplněn fyzický název role"},
            {"N", "a b", "Špatný název uživatele \"a b\"", "Špatný název uživatele \"a b\""},
        };
        for (const TCase &c : cases) {
            f.Prompt.messages.clear();
            w.e_name->setText(QString::fromUtf8(c.name));
            w.e_physical->setText(QString::fromUtf8(c.physical));
            // Moving to another page first proves that the refusal itself brings the first page,
            // with the name fields, back.
            w.Pages->setCurrentIndex(3);
            w.AcceptEdit();
            EXPECT_FALSE(w.Accepted);
            EXPECT_EQ(f.Prompt.messages, QStringList{QString::fromUtf8(user ? c.userMessage : c.roleMessage)});
            EXPECT_EQ(w.Pages->currentIndex(), 0);
        }
        // Nothing was added to the working list (Bob, or Clerks).
        EXPECT_EQ(list.WorkingList().Count(), 1);
    }
}

TEST_F(UsersDialogs, PhysicalNameDefaultsToAValidNameOnFocus)
{
    f.Model->Definition->InvalidCharacters = QStringLiteral(" -");
    // The replacement for invalid characters, here the space and the hyphen.
    f.Model->Definition->DefaultChar = u'_';
    Tf_UserRole list(nullptr, *f.Model);
    std::unique_ptr<TForm_predek_edit> editor(list.GetEditorClass()(nullptr));
    auto &w = static_cast<TUserOrRoleEdit &>(*editor);
    w.InitForNew(list.WorkingList(), list.Session().Target(), *f.Model);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Uživatelská role"));
    w.e_name->setText(QStringLiteral(" -Účetní  role"));
    QFocusEvent focus(QEvent::FocusIn);
    // The event is sent directly, so the test does not depend on a visible window getting the
    // focus.
    QApplication::sendEvent(w.e_physical, &focus);
    // The leading space and hyphen are dropped, the two spaces between the words become one
    // underscore, and the accented letters stay.
    EXPECT_EQ(w.e_physical->text(), QStringLiteral("Účetní_role"));
    // A physical name already typed stays.
    w.e_name->setText(QStringLiteral("Jiná"));
    // The field is no longer empty, so focusing it again does not derive a name from "Jiná".
    QApplication::sendEvent(w.e_physical, &focus);
    EXPECT_EQ(w.e_physical->text(), QStringLiteral("Účetní_role"));
}

TEST_F(UsersDialogs, ItemCancelDropsRightsAndMembersWithoutAsking)
{
    Tf_UserRole list(nullptr, *f.Model);
    list.g_list->SetCurrentGridRow(1);
    EXPECT_EQ(list.g_list->Cell(3, 1), QStringLiteral("Ano"));
    OnItemEditor([](TUserOrRoleEdit &w) {
        w.ClickRight(1, TPermissionGrid::cAll);
        w.lb_members->item(0)->setCheckState(Qt::Checked);
        // Rights and memberships are not compared on Cancel, so these changes are dropped without
        // a question.
        w.CancelEdit();
    });
    list.EditSelected();
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    // The dialog's working lists are checked too: the cancelled item must leave nothing there for
    // a later OK to store.
    EXPECT_EQ(list.Lists().Permissions.Count(), 0);
    EXPECT_EQ(list.Lists().Memberships.Count(), 0);
    // The generate switch is compared for roles: Cancel asks.
    OnItemEditor([](TUserOrRoleEdit &w) {
        w.ch_generate->setChecked(false);
        w.CancelEdit();
    });
    f.Prompt.answers = {IUserPrompt::Yes};
    list.EditSelected();
    EXPECT_EQ(f.Prompt.questions, QStringList{"Zrušit provedené změny ?"});
}

TEST_F(UsersDialogs, EntriesOpenTheListDialogs)
{
    TEditors editors;
    InstallEditors(&editors);
    ASSERT_TRUE(bool(dialogEntries().EditUsers));
    ASSERT_TRUE(bool(dialogEntries().EditUserRoles));
    // OnItemEditor would not do here, since the modal window is the list dialog itself.
    QTimer::singleShot(0, qApp, [] {
        auto *w = qobject_cast<Tf_UserRole *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Uživatelské role"));
        // No to-do list dialog is installed here.
        EXPECT_FALSE(w->b_todo->isEnabled());
        // Closes the dialog so that the blocked EditUserRoles call below can return; accepting
        // makes it return true.
        w->AcceptEdit();
    });
    EXPECT_TRUE(dialogEntries().EditUserRoles(nullptr, *f.Model));
    InstallEditors(nullptr);
    EXPECT_FALSE(bool(dialogEntries().EditUsers));
}

} // namespace
