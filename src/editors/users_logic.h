#pragma once
// The users and roles editors' reckoning, apart from their windows: the
// working lists of permissions and memberships a list dialog keeps beside
// its users or roles, the permission grid of one owner, the membership
// check list, and the checks of the item editors.

#include "model/lists2.h"

#include <QString>
#include <memory>
#include <vector>

class TBase;
class TModel;
class TUserPermiss;

// Whether the dialogs edit users or roles.
enum class TOwnerKind : quint8 { Role = 0, User = 1 };

// The permissions (of the dialog's owner type) and all memberships, copied
// from the model when a list dialog opens and folded back on its OK.
class TUserWorkingLists
{
public:
    TUserWorkingLists(TModel &model, TOwnerKind kind);
    ~TUserWorkingLists();
    TUserWorkingLists(const TUserWorkingLists &) = delete;
    TUserWorkingLists &operator=(const TUserWorkingLists &) = delete;

    TModel &Model() const { return m_model; }
    TOwnerKind Kind() const { return m_kind; }
    TTempList Permissions;
    TTempList Memberships;

    // A user or role about to be deleted: its permissions and memberships go too.
    void BeforeDelete(const TBase &owner);
    // Into the model's permission and membership lists.
    void Fold();

private:
    TModel &m_model;
    TOwnerKind m_kind;
};

// The rights of one owner on every entity, procedure and view of the model
// (triggers are not offered): one row each, in that order.  The rows are
// the grid's own objects until Apply writes them into the working list.
class TPermissionGrid
{
public:
    // Columns of the grid.
    enum Column { cNumber, cType, cName, cSelect, cInsert, cUpdate, cDelete, cExecute, cDri, cAll, ColumnCount };
    // How a right cell is drawn.
    enum Cell : quint8 { NotAllowed, Granted, Revoked };

    TPermissionGrid(TModel &model, const TTempList &permissions, qint32 ownerId, TOwnerKind kind);
    ~TPermissionGrid();

    int RowCount() const { return int(m_rows.size()); }
    TUserPermiss &Row(int row) const { return *m_rows[size_t(row)]; }
    // The text of a cell: number, type, name; empty for the right columns.
    QString Text(int row, int column) const;
    Cell RightCell(int row, int column) const;
    // A click on a right column (or "All") of the row; false for others.
    bool Toggle(int row, int column);
    // The rows into the working list: a row with rights updates or adds its
    // permission (new ones get the model's next permission ID); a row
    // without rights deletes the permission it had.
    void Apply(TTempList &permissions) const;

private:
    TModel &m_model;
    std::vector<std::unique_ptr<TUserPermiss>> m_rows;
};

// The check list of the item editors: every role of the model for a user,
// every user for a role, checked when a live membership joins them.
struct TMembershipChoice
{
    QString Text;
    qint32 Id = 0;  // the role (user editor) or the user (role editor)
    bool Checked = false;
};
std::vector<TMembershipChoice> MembershipChoices(const TModel &model, const TTempList &memberships, qint32 ownerId,
                                                 TOwnerKind kind);
// Checked entries without a live membership get a new one (ID from the
// model's membership list), unchecked ones with one delete it.
void ApplyMemberships(TModel &model, TTempList &memberships, qint32 ownerId, TOwnerKind kind,
                      const std::vector<TMembershipChoice> &choices);

// The checks of the item editors, in order: the name, the physical name,
// the physical name's characters.  The failed check's message (the
// definition's message for bad characters) and which edit it concerns.
struct TUserCheck
{
    enum Field : quint8 { None, Name, PhysicalName };
    Field Failed = None;
    QString Message;
};
TUserCheck CheckUserOrRole(const TModel &model, TOwnerKind kind, const QString &name, const QString &physicalName);
