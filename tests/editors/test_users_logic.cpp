// The working lists of the users and roles dialogs, the permission grid of
// one owner, the membership choices and the item editors' checks.

#include "editors_fixture.h"

#include "document/ModelDefs.h"
#include "editors/users_logic.h"
#include "model/struct_trigger.h"
#include "model/struct_users.h"

#include <gtest/gtest.h>

namespace {

// Sets up a small model with one user, two roles, one membership and two permissions, then checks
// the logic behind the users and roles dialogs without opening a window. The grid tests follow one
// path: build TUserWorkingLists for an owner kind, build a grid over its permissions, toggle
// cells, write the rows back with Apply and bring the lists into the model with Fold. Memberships
// take the same path through MembershipChoices and ApplyMemberships. An edit that is not folded
// stays in the working lists, so a test can look at the model before and after that step.
class UsersLogic : public ::testing::Test
{
protected:
    TEditorsFixture f;
    // These pointers refer to records created inside the model of f; the tests read them but never
    // free them.
    TUser *Alice = nullptr;
    TUserRole *Clerks = nullptr, *Admins = nullptr;
    TTrigger *Proc = nullptr, *View = nullptr, *Trig = nullptr;
    TUserPermiss *AliceOnCustomer = nullptr;

    UsersLogic()
    {
        TModel &m = *f.Model;
        Alice = static_cast<TUser *>(m.DbUsers.AddNew());
        Alice->SetName(QStringLiteral("Alice"));
        Alice->USERNAME = QStringLiteral("alice");
        Clerks = static_cast<TUserRole *>(m.UserRoles.AddNew());
        Clerks->SetName(QStringLiteral("Clerks"));
        Admins = static_cast<TUserRole *>(m.UserRoles.AddNew());
        Admins->SetName(QStringLiteral("Admins"));
        // Alice joins Clerks and not Admins, so her choices hold one checked and one unchecked
        // role.
        auto *member = static_cast<TUserRoleUser *>(m.UserRoleUsers.AddNew());
        member->USERID = Alice->ID();
        member->ROLEID = Clerks->ID();
        // A view first in the list, then a trigger and a procedure: the grid
        // orders them by kind.
        View = build::Trigger(m, TTrigger::tTypeView);
        View->SetName(QStringLiteral("v_orders"));
        // This trigger hangs on the Customer entity. It must stay out of the grid, which is why
        // the row count expected later is 3 and not 4.
        Trig = build::Trigger(m, TTrigger::tTypeTrig, f.Customer->ID());
        Proc = build::Trigger(m, TTrigger::tTypeProc);
        Proc->SetName(QStringLiteral("p_close"));
        AliceOnCustomer = static_cast<TUserPermiss *>(m.UserPermissions.AddNew());
        // A permission names its object and its owner by ID plus a type. The types are needed
        // because an ID alone does not tell a user from a role, as the role grid in the first test
        // shows.
        AliceOnCustomer->OBJECTID = f.Customer->ID();
        AliceOnCustomer->OBJECTTYPE = TUserPermiss::otEntity;
        AliceOnCustomer->OWNERID = Alice->ID();
        AliceOnCustomer->OWNERTYPE = TUserPermiss::owUser;
        // Select is the sole right in this record, so switching it off leaves the record with
        // nothing granted. The test on dropped records depends on that.
        AliceOnCustomer->SetSelect(true);
        // A right on the trigger is never shown and never changed here.
        auto *onTrigger = static_cast<TUserPermiss *>(m.UserPermissions.AddNew());
        onTrigger->OBJECTID = Trig->ID();
        onTrigger->OBJECTTYPE = TUserPermiss::otTrigger;
        onTrigger->OWNERID = Alice->ID();
        onTrigger->OWNERTYPE = TUserPermiss::owUser;
        onTrigger->SetExecute(true);
        m.SetModified(false);
    }
};

TEST_F(UsersLogic, GridOffersEntitiesProceduresAndViewsWithTheOwnersRights)
{
    TUserWorkingLists lists(*f.Model, TOwnerKind::User);
    TPermissionGrid grid(*f.Model, lists.Permissions, Alice->ID(), TOwnerKind::User);
    // One row each for the Customer entity, the procedure and the view.
    ASSERT_EQ(grid.RowCount(), 3);
    const QStringList types{grid.Text(0, TPermissionGrid::cType), grid.Text(1, TPermissionGrid::cType),
                            grid.Text(2, TPermissionGrid::cType)};
    EXPECT_EQ(types, (QStringList{"Entita", "Procedura", "View"}));
    // The view was added before the procedure, yet p_close stands in row 1: the order comes from
    // the kind and not from the position in the model.
    EXPECT_EQ(grid.Text(1, TPermissionGrid::cName), QStringLiteral("p_close"));
    // Rows are indexed from 0 but numbered from 1 for the user, so row 2 shows "3".
    EXPECT_EQ(grid.Text(2, TPermissionGrid::cNumber), QStringLiteral("3"));
    // The held permission's values and ID; the others none.
    EXPECT_EQ(grid.Row(0).ID(), AliceOnCustomer->ID());
    EXPECT_EQ(grid.RightCell(0, TPermissionGrid::cSelect), TPermissionGrid::Granted);
    // Revoked means that the object can carry the right and the owner lacks it. NotAllowed, as for
    // Select on a procedure, means that this kind of object has no such right.
    EXPECT_EQ(grid.RightCell(0, TPermissionGrid::cInsert), TPermissionGrid::Revoked);
    EXPECT_EQ(grid.RightCell(1, TPermissionGrid::cSelect), TPermissionGrid::NotAllowed);
    EXPECT_EQ(grid.RightCell(1, TPermissionGrid::cExecute), TPermissionGrid::Revoked);
    // A role with the same ID as the user sees none of the user's rights.
    TUserWorkingLists roles(*f.Model, TOwnerKind::Role);
    TPermissionGrid roleGrid(*f.Model, roles.Permissions, Alice->ID(), TOwnerKind::Role);
    EXPECT_EQ(roleGrid.RightCell(0, TPermissionGrid::cSelect), TPermissionGrid::Revoked);

    TEditorsFixture empty;
    TUserWorkingLists none(*empty.Model, TOwnerKind::User);
    // The grid takes its objects from the model when it is constructed, so clearing the entities
    // after the working lists were built still yields zero rows.
    empty.Model->Entities.Clear();
    EXPECT_EQ(TPermissionGrid(*empty.Model, none.Permissions, 1, TOwnerKind::User).RowCount(), 0);
}

TEST_F(UsersLogic, ClicksToggleOnlyTheRightsTheTypeAllows)
{
    TUserWorkingLists lists(*f.Model, TOwnerKind::User);
    TPermissionGrid grid(*f.Model, lists.Permissions, Alice->ID(), TOwnerKind::User);
    struct TCase
    {
        const char *name;
        int row;
        quint8 allRights;  // what "All" grants
    };
    // The masks use the bits of the rights helper below. An entity gets 1+2+4+8+32 = 47,
    // everything but Execute; a procedure gets 16, Execute alone; a view gets 15, with neither
    // Execute nor DRI.
    const TCase cases[] = {
        {"Entity", 0, 1 | 2 | 4 | 8 | 32},
        {"Procedure", 1, 16},
        {"View", 2, 1 | 2 | 4 | 8},
    };
    // Packs the six flags into one byte, so that a single comparison also catches a right that
    // changed when it should not have. The bits go in the order of the grid's columns from cSelect
    // to cDri, which the shift further down relies on.
    auto rights = [](const TUserPermiss &p) {
        return quint8((p.SELECT ? 1 : 0) | (p.INSERT ? 2 : 0) | (p.UPDATE ? 4 : 0) | (p.DELETE ? 8 : 0)
                      | (p.EXECUTE ? 16 : 0) | (p.DRI ? 32 : 0));
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Held by reference across the clicks: Toggle has to change this very record for the
        // checks to see it.
        TUserPermiss &p = grid.Row(c.row);
        // Row 0 opens with Select already granted. Clearing it gives the three cases the same
        // start, with nothing granted.
        p.RevokeAll();
        EXPECT_TRUE(grid.Toggle(c.row, TPermissionGrid::cAll));
        EXPECT_EQ(rights(p), c.allRights);
        EXPECT_EQ(grid.RightCell(c.row, TPermissionGrid::cAll), TPermissionGrid::Granted);
        // A second click on "All", with all allowed rights granted, takes them away again.
        EXPECT_TRUE(grid.Toggle(c.row, TPermissionGrid::cAll));
        EXPECT_EQ(rights(p), 0);
        // Every single column: an allowed right goes on, another stays off.
        for (int column = TPermissionGrid::cSelect; column <= TPermissionGrid::cDri; ++column) {
            // The fifth column, cSelect + 4, gives 1 << 4 = 16. On the procedure row that bit must
            // come on; on the entity row both sides of the comparison are 0.
            const quint8 bit = quint8(1 << (column - TPermissionGrid::cSelect));
            // The result is true even when the type does not allow the right. It tells that the
            // column is one of the rights, not that a value changed.
            EXPECT_TRUE(grid.Toggle(c.row, column));
            EXPECT_EQ(rights(p) & bit, c.allRights & bit) << column;
        }
        // The loop started from 0 and clicked each column once, so the sum must equal what "All"
        // granted.
        EXPECT_EQ(rights(p), c.allRights);
        // The number, type and name columns hold no right, and a click there reports false.
        for (int column : {TPermissionGrid::cNumber, TPermissionGrid::cType, TPermissionGrid::cName})
            EXPECT_FALSE(grid.Toggle(c.row, column));
    }
}

TEST_F(UsersLogic, RevokedRightsDropTheRecordAndGrantingAgainMakesANewOne)
{
    // The ID is read now because the fold takes this record out of the model; after that the
    // pointer must not be used, and the checks go by the number.
    const qint32 oldId = AliceOnCustomer->ID();
    {
        TUserWorkingLists lists(*f.Model, TOwnerKind::User);
        TPermissionGrid grid(*f.Model, lists.Permissions, Alice->ID(), TOwnerKind::User);
        grid.Toggle(0, TPermissionGrid::cSelect);  // the only right goes
        grid.Toggle(1, TPermissionGrid::cExecute);
        // Apply carries the rows into the working list, and Fold carries that list into the model.
        // Without the first the fold would have no clicks to bring over, and without the second
        // the model would stay as it was.
        grid.Apply(lists.Permissions);
        lists.Fold();
    }
    EXPECT_EQ(f.Model->UserPermissions.FindById(oldId), nullptr);
    // The lookup takes object ID, owner ID, object type and owner type, in that order.
    const TUserPermiss *exec =
        f.Model->UserPermissions.FindPermission(Proc->ID(), Alice->ID(), TUserPermiss::otProcedure, TUserPermiss::owUser);
    ASSERT_NE(exec, nullptr);
    EXPECT_TRUE(exec->EXECUTE);
    // The right on the trigger stays as it was.
    EXPECT_NE(f.Model->UserPermissions.FindPermission(Trig->ID(), Alice->ID(), TUserPermiss::otTrigger,
                                                      TUserPermiss::owUser),
              nullptr);
    {
        // Fresh lists are built from the model as the first round left it, so Customer now starts
        // without a permission and the same click grants Select instead of revoking it.
        TUserWorkingLists lists(*f.Model, TOwnerKind::User);
        TPermissionGrid grid(*f.Model, lists.Permissions, Alice->ID(), TOwnerKind::User);
        grid.Toggle(0, TPermissionGrid::cSelect);
        grid.Apply(lists.Permissions);
        lists.Fold();
    }
    const TUserPermiss *again =
        f.Model->UserPermissions.FindPermission(f.Customer->ID(), Alice->ID(), TUserPermiss::otEntity, TUserPermiss::owUser);
    ASSERT_NE(again, nullptr);
    // Granting again must not revive the old ID: the record was dropped and this is a different
    // one.
    EXPECT_NE(again->ID(), oldId);
    EXPECT_TRUE(f.Model->UserPermissions.IdsUnique());
}

TEST_F(UsersLogic, MembershipsFollowTheCheckList)
{
    TUserWorkingLists lists(*f.Model, TOwnerKind::User);
    std::vector<TMembershipChoice> choices = MembershipChoices(*f.Model, lists.Memberships, Alice->ID(), TOwnerKind::User);
    ASSERT_EQ(choices.size(), 2u);
    // Clerks comes before Admins: the choices keep the order in which the roles were added, not
    // the alphabetical one.
    EXPECT_EQ(choices[0].Text, QStringLiteral("Clerks"));
    EXPECT_TRUE(choices[0].Checked);
    EXPECT_FALSE(choices[1].Checked);
    const qint32 oldId = f.Model->UserRoleUsers.Item(0)->ID();
    // Unchecked: the record goes; opened again it shows unchecked.
    choices[0].Checked = false;
    // This changes the working list alone. The next line builds the choices anew from that list,
    // so it tests what was stored and not the local vector.
    ApplyMemberships(*f.Model, lists.Memberships, Alice->ID(), TOwnerKind::User, choices);
    EXPECT_FALSE(MembershipChoices(*f.Model, lists.Memberships, Alice->ID(), TOwnerKind::User)[0].Checked);
    // Checked again: a new record.
    choices[0].Checked = true;
    // Within one session the old membership was dropped and another one made. After the fold
    // exactly one may remain, under a new ID but for the same role.
    ApplyMemberships(*f.Model, lists.Memberships, Alice->ID(), TOwnerKind::User, choices);
    lists.Fold();
    ASSERT_EQ(f.Model->UserRoleUsers.Count(), 1);
    EXPECT_NE(f.Model->UserRoleUsers.Item(0)->ID(), oldId);
    EXPECT_EQ(f.Model->UserRoleUsers.Item(0)->ROLEID, Clerks->ID());

    // The role's side: every user, checked by membership.
    TUserWorkingLists roles(*f.Model, TOwnerKind::Role);
    // Seen from a role, the owner is the role and the choices are the users. Alice is the only
    // user, so there is one entry, checked for Clerks and unchecked for Admins.
    const auto users = MembershipChoices(*f.Model, roles.Memberships, Clerks->ID(), TOwnerKind::Role);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_TRUE(users[0].Checked);
    EXPECT_FALSE(MembershipChoices(*f.Model, roles.Memberships, Admins->ID(), TOwnerKind::Role)[0].Checked);
}

TEST_F(UsersLogic, DeletingAnOwnerTakesItsPermissionsAndMemberships)
{
    TUserWorkingLists lists(*f.Model, TOwnerKind::User);
    lists.BeforeDelete(*Alice);
    // Alice owns all the permissions and memberships of this model, so no entry in either list may
    // escape the mark.
    for (TObject *o : lists.Permissions)
        EXPECT_TRUE(static_cast<TBase *>(o)->IsDeleted());
    for (TObject *o : lists.Memberships)
        EXPECT_TRUE(static_cast<TBase *>(o)->IsDeleted());
    // Nothing reaches the model before the fold.
    EXPECT_EQ(f.Model->UserRoleUsers.Count(), 1);
    // A role's deletion leaves the user's permissions alone.
    TUserWorkingLists roles(*f.Model, TOwnerKind::Role);
    roles.BeforeDelete(*Clerks);
    roles.Fold();
    // The membership belongs to both sides, so deleting the role removes it even though the user
    // stays.
    EXPECT_EQ(f.Model->UserRoleUsers.Count(), 0);
    EXPECT_NE(f.Model->UserPermissions.FindById(AliceOnCustomer->ID()), nullptr);
}

TEST_F(UsersLogic, ChecksNameThenPhysicalNameThenItsCharacters)
{
    // Space and hyphen are forbidden in physical names for this test, which makes "a-b" and "r s"
    // fail below.
    f.Model->Definition->InvalidCharacters = QStringLiteral(" -");
    struct TCase
    {
        TOwnerKind kind;
        const char *name, *physical;
        TUserCheck::Field failed;
        const char *message;
    };
    // The checks stop at the first failure: the role with both names empty reports the name. Texts
    // of spaces count as empty. "A b" passes because the forbidden characters concern the physical
    // name alone, and " r " passes because spaces at its ends are ignored. A bad physical name
    // gives the same wording for a role as for a user.
    const TCase cases[] = {
        {TOwnerKind::User, "  ", "x", TUserCheck::Name, "Název uživatele je prázdný"},
        {TOwnerKind::User, "A", " ", TUserCheck::PhysicalName, "Fyzický název uživatele je prázdný"},
        {TOwnerKind::User, "A", "a-b", TUserCheck::PhysicalName, "Špatný název uživatele \"a-b\""},
        {TOwnerKind::User, "A b", "a_b", TUserCheck::None, ""},
        {TOwnerKind::Role, "", "", TUserCheck::Name, "Není vyplněn název role"},
        {TOwnerKind::Role, "R", "", TUserCheck::PhysicalName, "Není vyplněn fyzický název role"},
        {TOwnerKind::Role, "R", "r s", TUserCheck::PhysicalName, "Špatný název uživatele \"r s\""},
        {TOwnerKind::Role, "R", " r ", TUserCheck::None, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.physical);
        // The expected messages contain Czech letters, so the byte strings have to be decoded as
        // UTF-8 on both sides.
        const TUserCheck check =
            CheckUserOrRole(*f.Model, c.kind, QString::fromUtf8(c.name), QString::fromUtf8(c.physical));
        EXPECT_EQ(check.Failed, c.failed);
        EXPECT_EQ(check.Message, QString::fromUtf8(c.message));
    }
}

} // namespace
