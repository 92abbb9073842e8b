#pragma once
// The database users and roles a model's generated script creates, the
// memberships of users in roles, and the permissions roles and users hold
// on entities, procedures, triggers and views.  Script-only objects.

#include "model/lists_typed.h"
#include "model/struct.h"

class TUserRole : public TBase2
{
public:
    explicit TUserRole(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TUserRole"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QString USERROLENAME;  // physical name
    bool GENERATE = false;
    QString DESCRIPTION;
    QString NOTES;
};

class TUser : public TBase2
{
public:
    explicit TUser(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TUser"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    QString USERNAME;  // physical name
    QString DESCRIPTION;
    QString NOTES;
    bool GENERATE = false;
};

// A user's membership in a role.
class TUserRoleUser : public TBase2
{
public:
    explicit TUserRoleUser(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TUserRoleUser"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    qint32 USERID = 0;
    qint32 ROLEID = 0;
};

// The rights of one role or user on one object.  Which rights an object
// allows depends on its type:
//              SELECT INSERT UPDATE DELETE EXECUTE DRI
//   0 entity     x      x      x      x             x
//   1 procedure                               x
//   2 trigger                                 x
//   3 view       x      x      x      x
// and other types allow none.  A right its type does not allow is never
// set: the setters, Assign and both readers mask the rights by the type.
class TUserPermiss : public TBase2
{
public:
    enum ObjectTypes : quint8 { otEntity = 0, otProcedure = 1, otTrigger = 2, otView = 3 };
    enum OwnerTypes : quint8 { owRole = 0, owUser = 1 };
    enum Rights : quint8 { rSelect = 1, rInsert = 2, rUpdate = 4, rDelete = 8, rExecute = 16, rDri = 32 };

    explicit TUserPermiss(IModelOwner *model) : TBase2(model) {}
    QString ClassName() const override { return QStringLiteral("TUserPermiss"); }
    static const TClassLayout &StaticLayout();
    const TClassLayout &Layout() const override { return StaticLayout(); }

    bool EXECUTE = false;
    bool INSERT = false;
    bool UPDATE = false;
    bool SELECT = false;
    bool DRI = false;
    bool DELETE = false;
    qint32 OBJECTID = 0;  // the entity, procedure, trigger or view
    qint32 OWNERID = 0;   // the role or user
    quint8 OBJECTTYPE = otEntity;
    quint8 OWNERTYPE = owRole;

    // The rights (Rights bits) an object type allows.
    static quint8 AllowedRights(int objectType);

    bool CanSelect() const { return AllowedRights(OBJECTTYPE) & rSelect; }
    bool CanInsert() const { return AllowedRights(OBJECTTYPE) & rInsert; }
    bool CanUpdate() const { return AllowedRights(OBJECTTYPE) & rUpdate; }
    bool CanDelete() const { return AllowedRights(OBJECTTYPE) & rDelete; }
    bool CanExecute() const { return AllowedRights(OBJECTTYPE) & rExecute; }
    bool CanDri() const { return AllowedRights(OBJECTTYPE) & rDri; }
    // The right := flag and allowed; each returns the right's new value.
    bool SetSelect(bool flag) { return SELECT = flag && CanSelect(); }
    bool SetInsert(bool flag) { return INSERT = flag && CanInsert(); }
    bool SetUpdate(bool flag) { return UPDATE = flag && CanUpdate(); }
    bool SetDelete(bool flag) { return DELETE = flag && CanDelete(); }
    bool SetExecute(bool flag) { return EXECUTE = flag && CanExecute(); }
    bool SetDri(bool flag) { return DRI = flag && CanDri(); }

    bool HasAnyRight() const;
    void GrantAll();
    void RevokeAll();
    bool HasAllAllowedRights() const;
    // "Entita", "Procedura", "Trigger" or "View"; other types leave the text.
    void GetObjectTypeName(QString &text) const;
    // Clears every right the object type does not allow.
    void MaskRights();

    // Copies the fields, then masks the rights by the copied type.
    void Assign(const TBase &source) override;
    // Rights and type may come in any order; each read masks again.
    void ReadSstField(TLargeMemoryStream &stream, quint16 tag) override;
    void ReadXmlFields(const TXmlElement &element) override;
    void ReadXmlPulled(TXmlPullReader &reader) override;
};
