/*
 * Describes users, roles, memberships and permissions to the storing and scripting code through
 * one static layout per class, and fits a permission's rights to the type of its object. The
 * rights logic runs off one table, RightMembers, with AllowedRights giving the bit mask for a
 * type. Rights that arrive by copying or reading are masked silently once the base class has
 * filled the fields, while a script that grants a disallowed right gets an exception. The lists
 * create the items, find them by their ids, and remove or copy permissions by object or owner
 * type.
 */
#include "struct_users.h"

#include "model/modelowner.h"

namespace {

// The cast is unchecked. It holds because the script members using it are registered only in the
// layout of TUserPermiss.
TUserPermiss &Permiss(TBase &b) { return static_cast<TUserPermiss &>(b); }

// One right as scripts see it: the field, its bit and its setter.
struct TRightMember
{
    const char *name;
    // The refusal message shows this text as the name of the right.
    const char *field;
    // A pointer to member lets one loop or template serve all six bool fields.
    bool TUserPermiss::*flag;
    quint8 bit;
};

// The position in this table is the template argument of GetRight, SetRightFromScript and
// CanRight, so index 4 means EXECUTE in the layout's member list. Reordering the rows without
// changing those arguments would bind script names to the wrong rights.
constexpr TRightMember RightMembers[] = {
    {"Select", "SELECT", &TUserPermiss::SELECT, TUserPermiss::rSelect},
    {"Insert", "INSERT", &TUserPermiss::INSERT, TUserPermiss::rInsert},
    {"Update", "UPDATE", &TUserPermiss::UPDATE, TUserPermiss::rUpdate},
    {"Delete", "DELETE", &TUserPermiss::DELETE, TUserPermiss::rDelete},
    {"Execute", "EXECUTE", &TUserPermiss::EXECUTE, TUserPermiss::rExecute},
    {"DRI", "DRI", &TUserPermiss::DRI, TUserPermiss::rDri},
};

// A script sets a right through the mask.  Granting a right the object's
// type does not allow is refused: the script must not believe it granted it.
template <int I> void SetRightFromScript(TBase &b, TVariant &)
{
    const TRightMember &m = RightMembers[I];
    TUserPermiss &p = Permiss(b);
    const bool flag = TBRAO::ParamBoolean(1);
    // Only granting is checked; clearing a disallowed right passes. For DRI on a view the mask is
    // 1 + 2 + 4 + 8 = 15, and 15 & 32 is 0, so it is refused. The throw comes before any change,
    // so the right and the model's modified state stay as they were.
    if (flag && !(TUserPermiss::AllowedRights(p.OBJECTTYPE) & m.bit)) {
        // The number is the fallback text: GetObjectTypeName leaves it alone for a type it has no
        // name for, so type 7 is reported as "7".
        QString type = QString::number(p.OBJECTTYPE);
        p.GetObjectTypeName(type);
        throw BRAO_Exception(QStringLiteral("Právo %1 nelze přidělit objektu typu %2").arg(Key(m.field), type));
    }
    // Compared before the assignment, so that a script writing the value already held does not
    // mark the model as modified.
    const bool changed = p.*m.flag != flag;
    p.*m.flag = flag;
    if (changed && p.Model)
        p.Model->SetModified();
}

template <int I> void GetRight(TBase &b, TVariant &r) { r = Permiss(b).*RightMembers[I].flag; }

template <int I> void CanRight(TBase &b, TVariant &r)
{
    // The conversion to bool gives the script true or false and not the bare bit, which for DRI
    // would be 32.
    r = bool(TUserPermiss::AllowedRights(Permiss(b).OBJECTTYPE) & RightMembers[I].bit);
}

} // namespace

// ------------------------------------------------------------------ roles

const TClassLayout &TUserRole::StaticLayout()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Calling the parent's StaticLayout here also makes sure that the parent's layout
    // exists first. Only the name and GENERATE carry Equal(), so two roles that differ just in
    // description or notes compare as equal.
    static const TClassLayout layout{
        .ClassName = Key("TUserRole"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 132,
        .XmlTag = Key("USERROLE"),
        .Interface = Key("IUserRole"),
        .Fields = {
            Field(1000, "USERROLENAME", FieldOf<&TUserRole::USERROLENAME>()).Script("UserRoleName").Assign().Equal(),
            Field(1001, "GENERATE", FieldOf<&TUserRole::GENERATE>()).Script("Generate").Assign().Equal(),
            Field(1002, "DESCRIPTION", FieldOf<&TUserRole::DESCRIPTION>()).CData().Script("Description").Assign(),
            Field(1003, "NOTES", FieldOf<&TUserRole::NOTES>()).CData().Script("Notes").Assign(),
        },
        .XmlOrder = {Key("USERROLENAME"), Key("DESCRIPTION"), Key("NOTES"), Key("GENERATE")},
    };
    return layout;
}

const TClassLayout &TUser::StaticLayout()
{
    // The fields are not listed in number order: NOTES is 1003 and GENERATE 1002. XmlOrder and
    // ScriptOrder set their own sequences by name, so moving a field in one list does not move it
    // in the others.
    static const TClassLayout layout{
        .ClassName = Key("TUser"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 134,
        .XmlTag = Key("USER"),
        .Interface = Key("IUser"),
        .Fields = {
            Field(1000, "USERNAME", FieldOf<&TUser::USERNAME>()).Script("UserName").Assign(),
            Field(1001, "DESCRIPTION", FieldOf<&TUser::DESCRIPTION>()).CData().Script("Description").Assign(),
            Field(1003, "NOTES", FieldOf<&TUser::NOTES>()).CData().Script("Notes").Assign(),
            Field(1002, "GENERATE", FieldOf<&TUser::GENERATE>()).Script("Generate").Assign(),
        },
        .XmlOrder = {Key("USERNAME"), Key("GENERATE"), Key("DESCRIPTION"), Key("NOTES")},
        .ScriptOrder = {Key("UserName"), Key("Generate"), Key("Description"), Key("Notes")},
    };
    return layout;
}

const TClassLayout &TUserRoleUser::StaticLayout()
{
    // Both ids are read-only to scripts, so a script cannot point an existing membership at
    // another user or role.
    static const TClassLayout layout{
        .ClassName = Key("TUserRoleUser"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 135,
        .XmlTag = Key("USERROLEUSER"),
        .Interface = Key("IUserRoleUser"),
        .Fields = {
            Field(1000, "USERID", FieldOf<&TUserRoleUser::USERID>()).Script("UserId", sfReadOnly).Assign(),
            Field(1001, "ROLEID", FieldOf<&TUserRoleUser::ROLEID>()).Script("RoleId", sfReadOnly).Assign(),
        },
        .XmlOrder = {Key("ROLEID"), Key("USERID")},
        .ScriptOrder = {Key("RoleId"), Key("UserId")},
    };
    return layout;
}

// ------------------------------------------------------------ permissions

const TClassLayout &TUserPermiss::StaticLayout()
{
    // The six rights have no Script() of their own; they appear under Members, so that a script's
    // write passes the check in SetRightFromScript. BinaryOrder puts 1008, the object type, before
    // the rights, which matters because ReadSstField masks after each field by the type held at
    // that moment. The two type fields are one byte in memory but stored as 32-bit integers.
    static const TClassLayout layout{
        .ClassName = Key("TUserPermiss"),
        .Parent = &TBase::StaticLayout(),
        .Kind = 133,
        .XmlTag = Key("USERPERMISS"),
        .Interface = Key("IUserPermiss"),
        // Every saved field is compared: two permissions on different objects
        // or with different rights are different.
        .Fields = {
            Field(1000, "EXECUTE", FieldOf<&TUserPermiss::EXECUTE>()).Assign().Equal(),
            Field(1001, "INSERT", FieldOf<&TUserPermiss::INSERT>()).Assign().Equal(),
            Field(1002, "UPDATE", FieldOf<&TUserPermiss::UPDATE>()).Assign().Equal(),
            Field(1003, "SELECT", FieldOf<&TUserPermiss::SELECT>()).Assign().Equal(),
            Field(1004, "DRI", FieldOf<&TUserPermiss::DRI>()).Assign().Equal(),
            Field(1005, "DELETE", FieldOf<&TUserPermiss::DELETE>()).Assign().Equal(),
            Field(1006, "OBJECTID", FieldOf<&TUserPermiss::OBJECTID>()).Script("ObjectId", sfReadOnly).Assign().Equal(),
            Field(1007, "OWNERID", FieldOf<&TUserPermiss::OWNERID>()).Script("OwnerId", sfReadOnly).Assign().Equal(),
            Field(1008, "OBJECTTYPE", FieldOf<&TUserPermiss::OBJECTTYPE>())
                .StoredAs(ftInt32)
                .Script("ObjectType", sfReadOnly)
                .Assign()
                .Equal(),
            Field(1009, "OWNERTYPE", FieldOf<&TUserPermiss::OWNERTYPE>())
                .StoredAs(ftInt32)
                .Script("OwnerType", sfReadOnly)
                .Assign()
                .Equal(),
        },
        .BinaryOrder = {1006, 1007, 1008, 1009, 1003, 1001, 1002, 1005, 1000, 1004},
        // The type before the rights, so that an older reader masks by it.
        .XmlOrder = {Key("OBJECTID"), Key("OWNERID"), Key("OBJECTTYPE"), Key("OWNERTYPE"), Key("SELECT"), Key("INSERT"),
                     Key("UPDATE"), Key("DELETE"), Key("EXECUTE"), Key("DRI")},
        .ScriptOrder = {Key("ObjectId"), Key("OwnerId"), Key("ObjectType"), Key("OwnerType"), Key("Select"),
                        Key("Insert"), Key("Update"), Key("Delete"), Key("Execute"), Key("DRI"), Key("CanSelect"),
                        Key("CanInsert"), Key("CanUpdate"), Key("CanDelete"), Key("CanExecute"), Key("CanDRI")},
        .Members = {
            PropertyMember("Select", BRST_BOOL, GetRight<0>, SetRightFromScript<0>),
            PropertyMember("Insert", BRST_BOOL, GetRight<1>, SetRightFromScript<1>),
            PropertyMember("Update", BRST_BOOL, GetRight<2>, SetRightFromScript<2>),
            PropertyMember("Delete", BRST_BOOL, GetRight<3>, SetRightFromScript<3>),
            PropertyMember("Execute", BRST_BOOL, GetRight<4>, SetRightFromScript<4>),
            PropertyMember("DRI", BRST_BOOL, GetRight<5>, SetRightFromScript<5>),
            ReadOnlyMember("CanSelect", BRST_BOOL, CanRight<0>),
            ReadOnlyMember("CanInsert", BRST_BOOL, CanRight<1>),
            ReadOnlyMember("CanUpdate", BRST_BOOL, CanRight<2>),
            ReadOnlyMember("CanDelete", BRST_BOOL, CanRight<3>),
            ReadOnlyMember("CanExecute", BRST_BOOL, CanRight<4>),
            ReadOnlyMember("CanDRI", BRST_BOOL, CanRight<5>),
        },
    };
    return layout;
}

quint8 TUserPermiss::AllowedRights(int objectType)
{
    // As numbers the masks are 47 for an entity, 16 for a procedure or trigger and 15 for a view.
    // An unknown type gives 0, so masking by it clears every right.
    switch (objectType) {
    case otEntity: return rSelect | rInsert | rUpdate | rDelete | rDri;
    case otProcedure:
    case otTrigger: return rExecute;
    case otView: return rSelect | rInsert | rUpdate | rDelete;
    default: return 0;
    }
}

// Looks at the flags alone, without asking whether the type allows them.
bool TUserPermiss::HasAnyRight() const { return SELECT || INSERT || UPDATE || DELETE || EXECUTE || DRI; }

void TUserPermiss::GrantAll()
{
    // Each flag is assigned, not just switched on, so a disallowed right ends up false. On a
    // trigger only EXECUTE is true afterwards. Unlike the script setter, this does not mark the
    // model as modified.
    for (const TRightMember &m : RightMembers)
        this->*m.flag = AllowedRights(OBJECTTYPE) & m.bit;
}

void TUserPermiss::RevokeAll()
{
    for (const TRightMember &m : RightMembers)
        this->*m.flag = false;
}

bool TUserPermiss::HasAllAllowedRights() const
{
    // Disallowed rights are skipped: a view with its four rights set passes although EXECUTE and
    // DRI are false. A type that allows nothing also returns true, since no right can be missing.
    for (const TRightMember &m : RightMembers)
        if ((AllowedRights(OBJECTTYPE) & m.bit) && !(this->*m.flag))
            return false;
    return true;
}

void TUserPermiss::GetObjectTypeName(QString &text) const
{
    // Indexed by the ObjectTypes values 0 to 3, so the order must follow that enum. The size test
    // keeps larger types from reading past the end.
    static const char *const names[] = {"Entita", "Procedura", "Trigger", "View"};
    if (OBJECTTYPE < std::size(names))
        text = Key(names[OBJECTTYPE]);
}

void TUserPermiss::MaskRights()
{
    // This can only clear a flag, never set one, so running it repeatedly after a read or copy
    // does no further change.
    for (const TRightMember &m : RightMembers)
        this->*m.flag = this->*m.flag && (AllowedRights(OBJECTTYPE) & m.bit);
}

void TUserPermiss::Assign(const TBase &source)
{
    // The base copy must come first: masking earlier would use the old type and let the source's
    // rights through unmasked. The rights are public fields, so the source may hold one that its
    // type does not allow.
    TBase2::Assign(source);
    MaskRights();
}

void TUserPermiss::ReadSstField(TLargeMemoryStream &stream, quint16 tag)
{
    // Called once per stored field, so the mask runs after each one. With type 1 already read, a
    // following EXECUTE survives and a SELECT is cleared.
    TBase2::ReadSstField(stream, tag);
    MaskRights();
}

void TUserPermiss::ReadXmlFields(const TXmlElement &element)
{
    // Masking waits until the base class has read the element, so the order of the type and the
    // rights inside it does not matter.
    TBase2::ReadXmlFields(element);
    MaskRights();
}

void TUserPermiss::ReadXmlPulled(TXmlPullReader &reader)
{
    // The pulled XML route needs its own mask after the fields, just as the element route does.
    ReadXmlFieldsPulled(reader, {});
    MaskRights();
}

// ------------------------------------------------------------------ lists

TBase *TList_UserRole::NewItem(IModelOwner *model) const { return new TUserRole(model); }
bool TList_UserRole::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TUserRole>(); }

TBase *TList_UserRole::CreateItem()
{
    auto *role = static_cast<TUserRole *>(TListCleared::CreateItem());
    // The constructor leaves GENERATE false; an item created through the list starts with it on.
    // The cast above relies on the base creating the class that NewItem makes.
    role->GENERATE = true;
    return role;
}

TBase *TList_Users::NewItem(IModelOwner *model) const { return new TUser(model); }
bool TList_Users::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TUser>(); }

TBase *TList_Users::CreateItem()
{
    auto *user = static_cast<TUser *>(TListCleared::CreateItem());
    // As for roles, a user created through the list is generated by default, while one built by
    // NewItem alone is not.
    user->GENERATE = true;
    return user;
}

TBase *TList_UserRoleUsers::NewItem(IModelOwner *model) const { return new TUserRoleUser(model); }
bool TList_UserRoleUsers::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TUserRoleUser>(); }

TUserRoleUser *TList_UserRoleUsers::FindMembership(qint32 userId, qint32 roleId) const
{
    // Both ids must match, as a user can be in several roles and a role can hold several users.
    // The result is the list's own item, not a copy.
    for (TUserRoleUser *m : *this) {
        if (m->USERID == userId && m->ROLEID == roleId)
            return m;
    }
    return nullptr;
}

TBase *TList_UserPermiss::NewItem(IModelOwner *model) const { return new TUserPermiss(model); }
bool TList_UserPermiss::ItemsReadSstByTable() const { return ReadsSstByTableOnly<TUserPermiss>(); }

void TList_UserPermiss::RemoveObjectPermissions(int objectType, qint32 objectId)
{
    // Runs from the end because a deletion shifts the items behind it. If items 2 and 3 both
    // match, 3 goes first and 2 keeps its index. An empty list starts at -1 and skips the loop.
    for (int i = Count() - 1; i >= 0; --i) {
        const auto *p = Item(i);
        // The type is tested with the id, so removing entity 5 leaves the permissions on procedure
        // 5. The owner is not tested: those of roles and users both go.
        if (p->OBJECTTYPE == objectType && p->OBJECTID == objectId)
            DeleteItem(i);
    }
}

void TList_UserPermiss::RemoveEntityPermissions(qint32 entityId)
{
    RemoveObjectPermissions(TUserPermiss::otEntity, entityId);
}

namespace {

// Selects by owner type only, so the copies cover every role or every user, not a single one. The
// source list stays unchanged, and what the target already holds is not cleared here.
void CopyOwnedBy(const TList_UserPermiss &list, int ownerType, TNewList &target)
{
    for (const TUserPermiss *p : list) {
        if (p->OWNERTYPE != ownerType)
            continue;
        TBase *copy = list.NewItem(list.Model);
        // The virtual Assign also masks the rights, so a copy can hold fewer rights than its
        // source if that one had a disallowed flag.
        copy->Assign(*p);
        target.Add(copy);
    }
}

} // namespace

void TList_UserPermiss::CopyRolePermissions(TNewList &target) const { CopyOwnedBy(*this, TUserPermiss::owRole, target); }

void TList_UserPermiss::CopyUserPermissions(TNewList &target) const { CopyOwnedBy(*this, TUserPermiss::owUser, target); }

TUserPermiss *TList_UserPermiss::FindPermission(qint32 objectId, qint32 ownerId, int objectType, int ownerType) const
{
    // All four values form the key: owner 3 may be a role or a user, and object 3 an entity or a
    // view. With duplicates the first one in list order is returned, and null when nothing
    // matches.
    for (TUserPermiss *p : *this) {
        if (p->OBJECTID == objectId && p->OWNERID == ownerId && p->OBJECTTYPE == objectType
            && p->OWNERTYPE == ownerType)
            return p;
    }
    return nullptr;
}
