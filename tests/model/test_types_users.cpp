// Users, roles, memberships and permissions: rights masks by object type,
// the readers and script setters that apply them, comparison and the lists.

#include "model/XmlParser.h"
#include "model/streamy.h"
#include "model/struct_users.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Bundles the six flags so that a whole set is compared in one expectation. The aggregate
// initialisers in this file rely on the order of the members.
struct TRights
{
    bool select, insert, update, del, execute, dri;
    bool operator==(const TRights &) const = default;
};

// Reads the stored flags, not what the type allows, so a right that slipped past the mask shows up
// here.
TRights RightsOf(const TUserPermiss &p) { return {p.SELECT, p.INSERT, p.UPDATE, p.DELETE, p.EXECUTE, p.DRI}; }

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRights. A full set of entity rights prints as S1 I1 U1 D1 E0 R1.
void PrintTo(const TRights &r, std::ostream *os)
{
    *os << "S" << r.select << " I" << r.insert << " U" << r.update << " D" << r.del << " E" << r.execute << " R"
        << r.dri;
}

// What each object type allows.
struct TTypeCase
{
    quint8 type;
    TRights allowed;
    // Null marks a type without a name, for which GetObjectTypeName leaves its argument as it was.
    const char *name;
} const TypeCases[] = {
    {0, {true, true, true, true, false, true}, "Entita"},
    {1, {false, false, false, false, true, false}, "Procedura"},
    {2, {false, false, false, false, true, false}, "Trigger"},
    {3, {true, true, true, true, false, false}, "View"},
    {4, {false, false, false, false, false, false}, nullptr},
    {255, {false, false, false, false, false, false}, nullptr},
};

// Writes the fields directly, past the masking setters, to get a state they would not produce,
// such as EXECUTE on an entity.
void SetAllRaw(TUserPermiss &p)
{
    p.SELECT = p.INSERT = p.UPDATE = p.DELETE = p.EXECUTE = p.DRI = true;
}

} // namespace

TEST(Permission, RightsMaskByObjectType)
{
    for (const TTypeCase &c : TypeCases) {
        // The cast makes the trace show a number; a quint8 would print as a character.
        SCOPED_TRACE(int(c.type));
        TUserPermiss p(nullptr);
        p.OBJECTTYPE = c.type;
        EXPECT_EQ((TRights{p.CanSelect(), p.CanInsert(), p.CanUpdate(), p.CanDelete(), p.CanExecute(), p.CanDri()}),
                  c.allowed);
        p.GrantAll();
        // GrantAll goes through the mask too, so for types 4 and 255 it grants nothing and
        // HasAnyRight stays false below.
        EXPECT_EQ(RightsOf(p), c.allowed);
        EXPECT_TRUE(p.HasAllAllowedRights());
        EXPECT_EQ(p.HasAnyRight(), c.type <= 3);
        p.RevokeAll();
        EXPECT_FALSE(p.HasAnyRight());
        // With no right held, only a type that allows none has all it may have, so this is true
        // for 4 and 255.
        EXPECT_EQ(p.HasAllAllowedRights(), c.type > 3);
        // Each setter: the right := flag and allowed.
        const TRights set = {p.SetSelect(true), p.SetInsert(true), p.SetUpdate(true),
                             p.SetDelete(true), p.SetExecute(true), p.SetDri(true)};
        // Each setter returns the value it stored, not the one it was given; the next line checks
        // the field itself.
        EXPECT_EQ(set, c.allowed);
        EXPECT_EQ(RightsOf(p), c.allowed);
        QString name = QStringLiteral("unchanged");
        p.GetObjectTypeName(name);
        EXPECT_EQ(name, c.name ? QString::fromLatin1(c.name) : QStringLiteral("unchanged"));
    }
    // A view with its four rights has all it may have.
    TUserPermiss view(nullptr);
    view.OBJECTTYPE = 3;
    view.SetSelect(true);
    view.SetInsert(true);
    view.SetUpdate(true);
    // Three of the four rights are not enough. EXECUTE and DRI are outside a view's mask, so their
    // absence does not matter once DELETE is set.
    EXPECT_FALSE(view.HasAllAllowedRights());
    view.SetDelete(true);
    EXPECT_TRUE(view.HasAllAllowedRights());
}

// Both readers and Assign mask the rights by the object type, whatever the
// order in which rights and type arrive.
TEST(Permission, ReadersAndAssignMaskTheRights)
{
    TFakeModel model;
    for (const TTypeCase &c : TypeCases) {
        SCOPED_TRACE(int(c.type));
        // XML with the type after the rights.
        TXmlParser parser;
        // While the rights are read, the type is still the default 0. Masking each on arrival
        // would judge a procedure as an entity and lose its EXECUTE, so the mask has to follow the
        // final type.
        parser.Data = QStringLiteral("<USERPERMISS><SELECT>1</SELECT><INSERT>1</INSERT><UPDATE>1</UPDATE>"
                                     "<DELETE>1</DELETE><EXECUTE>1</EXECUTE><DRI>1</DRI>"
                                     "<OBJECTTYPE>%1</OBJECTTYPE></USERPERMISS>")
                          .arg(c.type);
        parser.Parse();
        TUserPermiss fromXml(&model);
        fromXml.ReadXmlFields(*parser.Root()->GetChild(0));
        EXPECT_EQ(RightsOf(fromXml), c.allowed) << "XML";

        // A binary record with every right before the type, then one after.
        TLargeMemoryStream s;
        // A field is a word tag followed by its value. These six are the rights; 1008 below is the
        // object type, stored as an integer.
        for (quint16 tag : {1000, 1001, 1002, 1003, 1004, 1005}) {
            WriteStreamWord(s, tag);
            WriteStreamBoolean(s, true);
        }
        WriteStreamWord(s, 1008);
        WriteStreamInteger(s, c.type);
        // A right that arrives after the type must be masked as well: for type 4 it has to end up
        // off.
        WriteStreamWord(s, 1000);
        WriteStreamBoolean(s, true);
        s.setPosition(0);
        TUserPermiss fromBinary(&model);
        // ReadSstField must consume exactly the value of its tag, or the next word read would not
        // be a tag. The rights are checked straight after the loop, so masking must not depend on
        // a closing call.
        while (!s.atEnd())
            fromBinary.ReadSstField(s, ReadStreamWord(s));
        EXPECT_EQ(RightsOf(fromBinary), c.allowed) << "binary";

        TUserPermiss raw(&model), copy(&model);
        raw.OBJECTTYPE = c.type;
        // All six are on in the source whatever its type, so a plain field copy would fail here
        // for each type in the table.
        SetAllRaw(raw);
        copy.Assign(raw);
        EXPECT_EQ(RightsOf(copy), c.allowed) << "Assign";
    }
}

TEST(Permission, ObjectTypeOutsideTheByteIsRefused)
{
    TUserPermiss p(nullptr);
    TLargeMemoryStream s;
    WriteStreamInteger(s, 259);  // once read back as 3
    s.setPosition(0);
    // The low byte of 259 is 3, a valid type, so a cut value would pass for a view. The check
    // below shows that nothing was stored.
    EXPECT_THROW(p.ReadSstField(s, 1008), EStreamError);
    EXPECT_EQ(p.OBJECTTYPE, 0);
}

TEST(Permission, ScriptSetsRightsThroughTheMask)
{
    TFakeModel model;
    TUserPermiss p(&model);
    p.OBJECTTYPE = TUserPermiss::otProcedure;
    CallByName(p, QStringLiteral("Execute"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_TRUE(p.EXECUTE);
    EXPECT_EQ(CallByName(p, QStringLiteral("Execute"), DISPATCH_PROPERTYGET), TVariant(true));
    EXPECT_EQ(model.modified, 1);
    // Granting a right the type does not allow fails and changes nothing.
    struct Case
    {
        const char *member;
        const char *message;
    } refused[] = {
        {"Select", "Právo SELECT nelze přidělit objektu typu Procedura"},
        {"DRI", "Právo DRI nelze přidělit objektu typu Procedura"},
    };
    for (const Case &c : refused) {
        try {
            CallByName(p, QString::fromLatin1(c.member), DISPATCH_PROPERTYPUT, {TVariant(true)});
            ADD_FAILURE() << c.member;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            // The exception's source is the member name in capitals, so "Select" is reported as
            // SELECT.
            EXPECT_EQ(e.Source, QString::fromLatin1(c.member).toUpper());
        }
    }
    EXPECT_EQ(RightsOf(p), (TRights{false, false, false, false, true, false}));
    // Still the one step from Execute: a refused put does not mark the model as changed.
    EXPECT_EQ(model.modified, 1);
    // Clearing is always allowed.
    CallByName(p, QStringLiteral("Select"), DISPATCH_PROPERTYPUT, {TVariant(false)});
    CallByName(p, QStringLiteral("Execute"), DISPATCH_PROPERTYPUT, {TVariant(false)});
    EXPECT_FALSE(p.HasAnyRight());
    // Two puts but one step: SELECT was already off, so only clearing EXECUTE changed anything.
    EXPECT_EQ(model.modified, 2);

    // A type without a name appears in the message as its number.
    p.OBJECTTYPE = 7;
    try {
        CallByName(p, QStringLiteral("Update"), DISPATCH_PROPERTYPUT, {TVariant(true)});
        ADD_FAILURE();
    } catch (const BRAO_Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Právo UPDATE nelze přidělit objektu typu 7"));
    }
    p.OBJECTTYPE = TUserPermiss::otEntity;
    for (const char *can : {"CanSelect", "CanDRI"})
        EXPECT_EQ(CallByName(p, QString::fromLatin1(can), DISPATCH_PROPERTYGET), TVariant(true)) << can;
    EXPECT_EQ(CallByName(p, QStringLiteral("CanExecute"), DISPATCH_PROPERTYGET), TVariant(false));
}

TEST(Permission, IsEqualToComparesEverySavedField)
{
    TUserPermiss a(nullptr);
    a.SetID(1);
    a.OBJECTID = 4;
    a.OWNERID = 2;
    // A view with SELECT on is a start from which every case makes a real change: select can be
    // turned off and the other rights on. The cases write the fields directly, so even EXECUTE,
    // which a view may not have, reaches the comparison.
    a.OBJECTTYPE = TUserPermiss::otView;
    a.SetSelect(true);
    struct Case
    {
        const char *what;
        void (*change)(TUserPermiss &);
    } cases[] = {
        {"ID", [](TUserPermiss &p) { p.SetID(2); }},
        {"name", [](TUserPermiss &p) { p.SetName(QStringLiteral("x")); }},
        {"object", [](TUserPermiss &p) { p.OBJECTID = 5; }},
        {"owner", [](TUserPermiss &p) { p.OWNERID = 3; }},
        {"object type", [](TUserPermiss &p) { p.OBJECTTYPE = TUserPermiss::otEntity; }},
        {"owner type", [](TUserPermiss &p) { p.OWNERTYPE = TUserPermiss::owUser; }},
        {"select", [](TUserPermiss &p) { p.SELECT = false; }},
        {"insert", [](TUserPermiss &p) { p.INSERT = true; }},
        {"update", [](TUserPermiss &p) { p.UPDATE = true; }},
        {"delete", [](TUserPermiss &p) { p.DELETE = true; }},
        {"execute", [](TUserPermiss &p) { p.EXECUTE = true; }},
        {"dri", [](TUserPermiss &p) { p.DRI = true; }},
    };
    for (const Case &c : cases) {
        TUserPermiss b(nullptr);
        // Equality right after Assign means that the copy takes the ID and the name along too,
        // since both count as differences below.
        b.Assign(a);
        EXPECT_TRUE(a.IsEqualTo(b)) << c.what;
        c.change(b);
        EXPECT_FALSE(a.IsEqualTo(b)) << c.what;
    }
}

TEST(Permission, ListOperations)
{
    TFakeModel model;
    TList_UserPermiss list(&model);
    struct Row
    {
        // The list numbers new items from 1, so these rows get IDs 1 to 5, on which the checks
        // below rely.
        qint32 object, owner;
        quint8 objectType, ownerType;
    } rows[] = {{4, 1, 0, 0}, {4, 2, 0, 1}, {4, 1, 3, 0}, {5, 1, 0, 0}, {4, 3, 0, 1}};
    for (const Row &r : rows) {
        auto *p = list.AddNewItem();
        p->OBJECTID = r.object;
        p->OWNERID = r.owner;
        p->OBJECTTYPE = r.objectType;
        p->OWNERTYPE = r.ownerType;
        p->GrantAll();
    }
    // The arguments are object, owner, object type and owner type, and all four must match: with
    // owner type 1 the same row is not found.
    EXPECT_EQ(list.FindPermission(4, 1, 3, 0), list.GetBase(2));
    EXPECT_EQ(list.FindPermission(4, 1, 3, 1), nullptr);
    TTempList roles, users;
    list.CopyRolePermissions(roles);
    list.CopyUserPermissions(users);
    // Owner type 0 is a role and 1 a user. Rows 1, 3 and 4 go to the roles, rows 2 and 5 to the
    // users, and the copies keep their IDs and rights.
    EXPECT_EQ(roles.Count(), 3);
    EXPECT_EQ(users.Count(), 2);
    EXPECT_EQ(static_cast<TBase *>(users.GetItem(1))->ID(), 5);
    EXPECT_TRUE(static_cast<TUserPermiss *>(users.GetItem(0))->DRI);
    // The copies belong to the caller and have to be freed here; the list keeps its own items and
    // is used again below.
    roles.FreeItems();
    users.FreeItems();

    list.RemoveEntityPermissions(4);  // object type 0 only
    std::vector<qint32> left;
    for (int i = 0; i < list.Count(); ++i)
        left.push_back(list.GetBase(i)->ID());
    // IDs 1, 2 and 5 are gone. ID 3 has object 4 but is a view's permission, and ID 4 has another
    // object.
    EXPECT_EQ(left, (std::vector<qint32>{3, 4}));
    // Here the object type comes before the object id, the reverse of FindPermission. Type 3 with
    // object 4 removes ID 3.
    list.RemoveObjectPermissions(3, 4);
    EXPECT_EQ(list.Count(), 1);
}

TEST(UsersAndRoles, NewOnesAreGeneratedAndMembershipsAreFound)
{
    TFakeModel model;
    TList_UserRole roles(&model);
    TList_Users users(&model);
    // The flag is set by the list when it makes a new item, not by the constructor, as the role
    // built by hand below shows.
    EXPECT_TRUE(roles.AddNewItem()->GENERATE);
    EXPECT_TRUE(users.CreateNewItem()->GENERATE);
    // The caller owns what CreateItem returns.
    delete users.CreateItem();
    // Made without the list, they are not.
    EXPECT_FALSE(TUserRole(&model).GENERATE);

    TList_UserRoleUsers members(&model);
    for (auto [user, role] : {std::pair{1, 2}, {2, 2}, {1, 3}}) {
        auto *m = members.AddNewItem();
        m->USERID = user;
        m->ROLEID = role;
    }
    EXPECT_EQ(members.FindMembership(1, 3), members.GetBase(2));
    // User comes first, then role. The pair 1, 3 exists but 3, 1 does not, so swapped arguments
    // would be noticed.
    EXPECT_EQ(members.FindMembership(3, 1), nullptr);
    EXPECT_EQ(CallByName(*members.GetBase(1), QStringLiteral("UserId"), DISPATCH_PROPERTYGET), TVariant(2));
}

TEST(UsersAndRoles, RoleComparesItsPhysicalNameAndGenerateFlag)
{
    TUserRole a(nullptr);
    a.USERROLENAME = QStringLiteral("app");
    // Blanks around the role name are ignored but letter case counts, and a different description
    // leaves two roles equal.
    struct Case
    {
        const char *what;
        void (*change)(TUserRole &);
        bool equal;
    } cases[] = {
        {"role name with blanks", [](TUserRole &r) { r.USERROLENAME = QStringLiteral(" app "); }, true},
        {"role name", [](TUserRole &r) { r.USERROLENAME = QStringLiteral("App"); }, false},
        {"generate", [](TUserRole &r) { r.GENERATE = true; }, false},
        {"description", [](TUserRole &r) { r.DESCRIPTION = QStringLiteral("x"); }, true},
    };
    for (const Case &c : cases) {
        TUserRole b(nullptr);
        b.Assign(a);
        c.change(b);
        EXPECT_EQ(a.IsEqualTo(b), c.equal) << c.what;
    }
}

TEST(UsersAndRoles, ScriptMembersChangeTheFields)
{
    TFakeModel model;
    TUser user(&model);
    CallByName(user, QStringLiteral("UserName"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("app_user"))});
    CallByName(user, QStringLiteral("Generate"), DISPATCH_PROPERTYPUT, {TVariant(true)});
    EXPECT_EQ(user.USERNAME, QStringLiteral("app_user"));
    EXPECT_TRUE(user.GENERATE);
    EXPECT_EQ(model.modified, 2);
    // Script-only objects have no type library.
    TVariant r;
    // Access by number is answered with an error code, not an exception, so a caller has to check
    // the result.
    EXPECT_EQ(user.Invoke(2, DISPATCH_PROPERTYGET, {}, &r), E_NOTIMPL);
}
