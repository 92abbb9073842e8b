/*
 * Holds the changes to permissions and memberships in lists apart from the model's until one
 * commit. TUserWorkingLists makes the copies and later folds them back. TPermissionGrid spreads
 * one owner's permissions over the model's objects, lets them be toggled and writes the result
 * into the working list. The membership functions do the same for the pairs of user and role.
 * Records are marked new, modified or deleted rather than removed, so Fold can pass on what
 * happened to them, and lookups skip the deleted ones.
 */
#include "editors/users_logic.h"

#include "document/ModelDefs.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_trigger.h"
#include "model/struct_users.h"

#include <QHash>

namespace {

// The cast is unchecked: T has to be the class the list really holds.
template <class T> T *itemAt(const TNewList &list, TObject *o)
{
    (void)list;
    return static_cast<T *>(static_cast<TBase *>(o));
}

quint8 ownerType(TOwnerKind kind) { return kind == TOwnerKind::User ? TUserPermiss::owUser : TUserPermiss::owRole; }

// Type in the upper half, ID in the lower: type 2 with ID 5 gives 2 * 2^32 + 5 = 8589934597. Going
// through quint32 keeps a negative ID from spreading its sign over the type.
quint64 objectKey(int objectType, qint32 objectId) { return (quint64(quint8(objectType)) << 32) | quint32(objectId); }

// Returns null when the pair has no live record. A deleted record does not count, so ticking a
// pair again after it was removed leads to a new one.
TUserRoleUser *findMembership(const TTempList &memberships, qint32 userId, qint32 roleId)
{
    for (TObject *o : memberships) {
        auto *m = itemAt<TUserRoleUser>(memberships, o);
        if (!m->IsDeleted() && m->USERID == userId && m->ROLEID == roleId)
            return m;
    }
    return nullptr;
}

}  // namespace

// ---- working lists

TUserWorkingLists::TUserWorkingLists(TModel &model, TOwnerKind kind) : m_model(model), m_kind(kind)
{
    // Only permissions of the edited kind are copied, but all memberships, since each of them
    // belongs to a user and a role at once.
    if (kind == TOwnerKind::User)
        model.UserPermissions.CopyUserPermissions(Permissions);
    else
        model.UserPermissions.CopyRolePermissions(Permissions);
    model.UserRoleUsers.CopyTo(Memberships);
}

// The lists own their copies and free them here, whether or not Fold ran before.
TUserWorkingLists::~TUserWorkingLists()
{
    Permissions.FreeItems();
    Memberships.FreeItems();
}

// Marks the records instead of taking them out, so that Fold still carries the deletion to the
// model.
void TUserWorkingLists::BeforeDelete(const TBase &owner)
{
    const quint8 type = ownerType(m_kind);
    for (TObject *o : Permissions) {
        auto *p = itemAt<TUserPermiss>(Permissions, o);
        if (p->OWNERID == owner.ID() && p->OWNERTYPE == type)
            p->MarkDeleted();
    }
    for (TObject *o : Memberships) {
        auto *m = itemAt<TUserRoleUser>(Memberships, o);
        // A membership has no owner type; the kind decides which of its two IDs is the owner's.
        if ((m_kind == TOwnerKind::User ? m->USERID : m->ROLEID) == owner.ID())
            m->MarkDeleted();
    }
}

// Passes both lists with their marks to the model in a single call.
void TUserWorkingLists::Fold()
{
    m_model.CommitUserGrants(Permissions, Memberships);
}

// ---- permission grid

TPermissionGrid::TPermissionGrid(TModel &model, const TTempList &permissions, qint32 ownerId, TOwnerKind kind)
    : m_model(model)
{
    const quint8 type = ownerType(kind);
    // The owner's live permissions by object, so that the grid is built in
    // one pass however many objects and permissions there are.
    QHash<quint64, const TUserPermiss *> held;
    for (TObject *o : permissions) {
        const auto *p = itemAt<TUserPermiss>(permissions, o);
        if (!p->IsDeleted() && p->OWNERTYPE == type && p->OWNERID == ownerId)
            held.insert(objectKey(p->OBJECTTYPE, p->OBJECTID), p);
    }
    // Every object gets a row, with or without a permission. A row is the grid's own copy, so
    // toggling it leaves the working list untouched until Apply.
    auto add = [&](const TBase &object, quint8 objectType) {
        auto row = std::make_unique<TUserPermiss>(&model);
        if (const TUserPermiss *p = held.value(objectKey(objectType, object.ID()))) {
            row->Assign(*p);
        } else {
            // Without a record the row still needs these four values, because Apply matches and
            // creates records by them.
            row->OBJECTID = object.ID();
            row->OWNERID = ownerId;
            row->OBJECTTYPE = objectType;
            row->OWNERTYPE = type;
        }
        // Set after Assign, so the row shows the object's present name whatever the permission
        // record held.
        row->SetName(object.Name());
        m_rows.push_back(std::move(row));
    };
    m_rows.reserve(size_t(model.Entities.Count()));
    // Rows come as entities, then procedures, then views. The triggers are walked twice to keep
    // the last two groups apart; triggers of other types get no row.
    for (const TEntity *e : model.Entities)
        add(*e, TUserPermiss::otEntity);
    for (const TTrigger *t : model.Triggers)
        if (t->TYPE == TTrigger::tTypeProc)
            add(*t, TUserPermiss::otProcedure);
    for (const TTrigger *t : model.Triggers)
        if (t->TYPE == TTrigger::tTypeView)
            add(*t, TUserPermiss::otView);
}

TPermissionGrid::~TPermissionGrid() = default;

// Only the first three columns have text, numbered from 1; the rights are read through RightCell.
QString TPermissionGrid::Text(int row, int column) const
{
    const TUserPermiss &p = Row(row);
    switch (column) {
    case cNumber: return QString::number(row + 1);
    case cType: {
        QString text;
        p.GetObjectTypeName(text);
        return text;
    }
    case cName: return p.Name();
    default: return QString();
    }
}

// Whether the object can have the right is asked before its value, so a flag set on a right that
// does not apply is not shown. "All" has no such question and is either granted or revoked.
TPermissionGrid::Cell TPermissionGrid::RightCell(int row, int column) const
{
    const TUserPermiss &p = Row(row);
    switch (column) {
    case cSelect: return !p.CanSelect() ? NotAllowed : p.SELECT ? Granted : Revoked;
    case cInsert: return !p.CanInsert() ? NotAllowed : p.INSERT ? Granted : Revoked;
    case cUpdate: return !p.CanUpdate() ? NotAllowed : p.UPDATE ? Granted : Revoked;
    case cDelete: return !p.CanDelete() ? NotAllowed : p.DELETE ? Granted : Revoked;
    case cExecute: return !p.CanExecute() ? NotAllowed : p.EXECUTE ? Granted : Revoked;
    case cDri: return !p.CanDri() ? NotAllowed : p.DRI ? Granted : Revoked;
    case cAll: return p.HasAllAllowedRights() ? Granted : Revoked;
    default: return NotAllowed;
    }
}

// Changes the grid's row only and returns whether the column is a right. The range test also
// covers the blank line of an empty grid, which arrives as row 0 while RowCount() is 0.
bool TPermissionGrid::Toggle(int row, int column)
{
    if (row < 0 || row >= RowCount())
        return false;
    TUserPermiss &p = Row(row);
    switch (column) {
    case cSelect: p.SetSelect(!p.SELECT); return true;
    case cInsert: p.SetInsert(!p.INSERT); return true;
    case cUpdate: p.SetUpdate(!p.UPDATE); return true;
    case cDelete: p.SetDelete(!p.DELETE); return true;
    case cExecute: p.SetExecute(!p.EXECUTE); return true;
    case cDri: p.SetDri(!p.DRI); return true;
    case cAll:
        // A partly granted row is filled up first; only a row with all its allowed rights is
        // revoked.
        if (p.HasAllAllowedRights())
            p.RevokeAll();
        else
            p.GrantAll();
        return true;
    default: return false;
    }
}

// Merges the rows into the working list by object. A row with rights updates its live record or
// adds one, a row without rights deletes its record, and a row with neither rights nor record
// changes nothing.
void TPermissionGrid::Apply(TTempList &permissions) const
{
    QHash<quint64, TUserPermiss *> live;
    if (!m_rows.empty()) {
        // All rows have the same owner, so the first one tells whose records to collect.
        const TUserPermiss &first = *m_rows.front();
        for (TObject *o : permissions) {
            auto *p = itemAt<TUserPermiss>(permissions, o);
            if (!p->IsDeleted() && p->OWNERTYPE == first.OWNERTYPE && p->OWNERID == first.OWNERID)
                live.insert(objectKey(p->OBJECTTYPE, p->OBJECTID), p);
        }
    }
    for (const auto &row : m_rows) {
        TUserPermiss *found = live.value(objectKey(row->OBJECTTYPE, row->OBJECTID));
        if (row->HasAnyRight()) {
            if (found) {
                found->Assign(*row);
                // Marked after Assign, so that nothing copied from the row can replace the mark;
                // the ID and mark of an added record are set last for the same reason.
                found->MarkModified();
            } else {
                auto *added = new TUserPermiss(&m_model);
                added->Assign(*row);
                added->SetID(m_model.UserPermissions.NextId());
                added->MarkNew();
                permissions.Add(added);
            }
        } else if (found) {
            found->MarkDeleted();
            found->RevokeAll();
        }
    }
}

// ---- memberships

std::vector<TMembershipChoice> MembershipChoices(const TModel &model, const TTempList &memberships, qint32 ownerId,
                                                 TOwnerKind kind)
{
    // A user is offered the model's roles, a role the model's users. The ticks come from the
    // working memberships, so they include changes not yet folded.
    std::vector<TMembershipChoice> choices;
    if (kind == TOwnerKind::User) {
        for (const TUserRole *r : model.UserRoles)
            choices.push_back({r->Name(), r->ID(), findMembership(memberships, ownerId, r->ID()) != nullptr});
    } else {
        for (const TUser *u : model.DbUsers)
            choices.push_back({u->Name(), u->ID(), findMembership(memberships, u->ID(), ownerId) != nullptr});
    }
    return choices;
}

void ApplyMemberships(TModel &model, TTempList &memberships, qint32 ownerId, TOwnerKind kind,
                      const std::vector<TMembershipChoice> &choices)
{
    // Only differences are written, so applying the same choices twice adds nothing.
    for (const TMembershipChoice &c : choices) {
        // The choice holds the ID of the other side. Owner 4 with choice 9 means user 4 in role 9
        // when a user is edited, and user 9 in role 4 when a role is.
        const qint32 userId = kind == TOwnerKind::User ? ownerId : c.Id;
        const qint32 roleId = kind == TOwnerKind::User ? c.Id : ownerId;
        TUserRoleUser *found = findMembership(memberships, userId, roleId);
        if (c.Checked && !found) {
            auto *m = static_cast<TUserRoleUser *>(model.UserRoleUsers.CreateItem());
            m->USERID = userId;
            m->ROLEID = roleId;
            m->MarkNew();
            memberships.Add(m);
        } else if (!c.Checked && found) {
            found->MarkDeleted();
        }
    }
}

// ---- checks

TUserCheck CheckUserOrRole(const TModel &model, TOwnerKind kind, const QString &name, const QString &physicalName)
{
    // The first broken rule ends the check and names the field to return to. Blank names are
    // caught before the definition's own rule is asked.
    const bool user = kind == TOwnerKind::User;
    if (name.trimmed().isEmpty())
        return {TUserCheck::Name,
                user ? QStringLiteral("Název uživatele je prázdný") : QStringLiteral("Není vyplněn název role")};
    if (physicalName.trimmed().isEmpty())
        return {TUserCheck::PhysicalName, user ? QStringLiteral("Fyzický název uživatele je prázdný")
                                               : QStringLiteral("Není vyplněn fyzický název role")};
    QString message;
    // A model without a definition skips this rule. The name is passed as typed, since trimming
    // was only for the test above.
    if (model.Definition && !model.Definition->CheckUserName(physicalName, message))
        return {TUserCheck::PhysicalName, message};
    return {};
}
