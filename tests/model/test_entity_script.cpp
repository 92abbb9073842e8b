// The face of entities and attributes to scripts and automation clients:
// members in their order, type-library names, read-only guards, change
// marks, an entity's objects, and copying and comparing.

#include "entity_fixture.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// Compares the complete member list of an object with the common members followed by its own.
// Because whole lists are compared, a member that is missing, added or moved fails the test, so a
// newly registered member has to be entered in the caller's list at its exact place.
void ExpectMemberOrder(TBase &object, const std::vector<const char *> &own)
{
    // These names come first for entities and attributes alike. SETUSERVARIABLE is listed three
    // times because it is registered three times, and each record counts.
    std::vector<QString> expected = {
        QStringLiteral("INTERFACENAME"), QStringLiteral("MEMBERS"), QStringLiteral("NAME"), QStringLiteral("ID"),
        QStringLiteral("SETUSERVARIABLE"), QStringLiteral("SETUSERVARIABLE"), QStringLiteral("SETUSERVARIABLE"),
        QStringLiteral("COUNTUSERVARIABLES"), QStringLiteral("USERVARIABLENAME"), QStringLiteral("USERVARIABLETYPE"),
        QStringLiteral("GETUSERVARIABLE"), QStringLiteral("COUNTUSEREDITORS"), QStringLiteral("USEREDITORS")};
    for (const char *name : own)
        expected.push_back(QString::fromLatin1(name).toUpper());
    const TClassMembers &c = object.ClassMembers();
    std::vector<QString> actual;
    for (const rMemberInfo &r : c.Records)
        actual.push_back(r.Name);
    EXPECT_EQ(actual, expected) << qPrintable(object.ClassName());
}

// Calls a member and gives the message of the BRAO_Exception it raises
// (empty when it raises none).
QString ErrorOf(TBase &object, const QString &member, quint16 flags, const TVariantList &args = {})
{
    // A name that is not found gives a text of its own. Returning an empty string would make a
    // mistyped member look like a call that raised no error.
    int id = 0;
    if (object.GetIDsOfNames(member, id) != S_OK)
        return QStringLiteral("unknown member");
    try {
        TVariant r;
        object.Invoke(id, flags, args, &r);
    } catch (const BRAO_Exception &e) {
        return e.message();
    }
    return QString();
}

// Writes by number and so skips the lookup by name, which would prefer a script member of the same
// name. The HRESULT is handed back because some tests expect the write to be refused.
HRESULT PutTypeLib(TBase &object, int dispId, const TVariant &value)
{
    return object.Invoke(dispId, DISPATCH_PROPERTYPUT, {value}, nullptr);
}

// Reads a type-library member by number. A failed call is reported here, and the test then goes on
// with the variant as Invoke left it.
TVariant GetTypeLib(TBase &object, int dispId)
{
    TVariant r;
    EXPECT_EQ(object.Invoke(dispId, DISPATCH_PROPERTYGET, {}, &r), S_OK) << dispId;
    return r;
}

} // namespace

TEST(EntityScript, MembersInTheirOrder)
{
    TFakeModel model;
    TEntity e(&model);
    ExpectMemberOrder(e, {"TableName", "Generate", "Description", "Notes", "UserTrigger", "Others", "Storage",
                          "Dependent", "PKConstraint", "CountAttributes", "Attributes", "CountRelations",
                          "Relations", "CountIndexes", "Indexes", "CountAlterKeys", "AlterKeys", "CountTriggers",
                          "Triggers", "CountToDoItems", "ToDoItems", "AddAttribute", "Left", "Top", "Width",
                          "Height", "Right", "Bottom"});
    TAttribute a(&model);
    ExpectMemberOrder(a, {"PK", "FK", "ForcedPk", "EntityId", "DataTypeId", "DictTypeId", "AttrFkId",
                          "RelationFkId", "EntityFkId", "CountFk", "AttrFkCount", "RelationFkCount",
                          "EntityFkCount", "Length", "Decimal", "NotNull", "Unique", "ColName", "RoleName",
                          "Default", "Check", "UniqueConstraint", "DefaultConstraint", "CheckConstraint", "Def",
                          "Def2", "UserDataType", "Description", "Notes", "SQLDataType", "OverrideCheck",
                          "OverrideDefault"});

    // The listing shows kinds and types as scripts see them.
    const QString entityMembers = e.MembersText();
    const QString attributeMembers = a.MembersText();
    const struct
    {
        const QString *listing;
        const char *line;
    } lines[] = {
        {&entityMembers, "FUNKCE ADDATTRIBUTE( )"},
        {&entityMembers, "FUNKCE ATTRIBUTES( BRST_INT)"},
        {&entityMembers, "PROPERTY READONLY DEPENDENT BRST_BOOL"},
        {&entityMembers, "PROPERTY TABLENAME BRST_STRING"},
        {&entityMembers, "PROPERTY READONLY WIDTH BRST_INT"},
        {&attributeMembers, "FUNKCE ATTRFKID( BRST_INT)"},
        {&attributeMembers, "PROPERTY READONLY FORCEDPK BRST_BOOL"},
        {&attributeMembers, "PROPERTY READONLY SQLDATATYPE BRST_STRING"},
        {&attributeMembers, "PROPERTY DEFAULT BRST_STRING"},
    };
    // The line end is part of the searched text, so nothing may follow the type. Since READONLY
    // stands between PROPERTY and the name, finding "PROPERTY TABLENAME BRST_STRING" also shows
    // that the member is writable.
    for (const auto &l : lines)
        EXPECT_TRUE(l.listing->contains(QString::fromLatin1(l.line) + QStringLiteral("\r\n"))) << l.line;
    EXPECT_EQ(CallByName(e, QStringLiteral("InterfaceName"), DISPATCH_PROPERTYGET), TVariant(QStringLiteral("IEntity")));
    EXPECT_EQ(CallByName(a, QStringLiteral("InterfaceName"), DISPATCH_PROPERTYGET),
              TVariant(QStringLiteral("IAttribute")));
    // An empty text means that the field table has no inconsistency to report.
    EXPECT_EQ(TEntity::StaticLayout().Verify(), QString());
    EXPECT_EQ(TAttribute::StaticLayout().Verify(), QString());
}

TEST(EntityScript, TypeLibraryMembersByName)
{
    TFakeModel model;
    TEntity e(&model);
    TAttribute a(&model);
    struct Case
    {
        TBase *object;
        const char *name;
        // These numbers are a contract with automation clients, which may call by number without
        // asking for the name again. Each class counts for itself: 5 is the table name of an
        // entity but the foreign-key relation of an attribute.
        int dispId;
    } cases[] = {
        {&e, "EntTableName", 5}, {&e, "Gener", 6}, {&e, "Trigger", 7}, {&e, "entdependent", 10},
        {&e, "OID", 1},          {&e, "XML", 26},
        {&a, "OIDEnt", 4},       {&a, "OIDFkRel", 5}, {&a, "OidFKattr", 6}, {&a, "OidFkEnt", 7},
        {&a, "AttrRoleName", 8}, {&a, "AttrColName", 9}, {&a, "AttrDefault", 10}, {&a, "AttrCheck", 11},
        {&a, "AttrDef", 12},     {&a, "AttrDef2", 13}, {&a, "AttrDef3", 14}, {&a, "AttrDescription", 15},
        {&a, "AttrPk", 16},      {&a, "AttrNotNull", 17}, {&a, "AttrLength", 18}, {&a, "AttrDecimal", 19},
        {&a, "OidType", 20},     {&a, "OidDict", 21}, {&a, "AttrUnique", 22}, {&a, "AttrUniqueConstraint", 23},
        {&a, "AttrCheckConstraint", 24}, {&a, "AttrFk", 25},
    };
    for (const Case &c : cases) {
        int id = 0;
        EXPECT_EQ(c.object->GetIDsOfNames(QString::fromLatin1(c.name), id), S_OK) << c.name;
        EXPECT_EQ(id, c.dispId) << c.name;
    }
    // Registered members come first: "Description" and "Storage" of an
    // entity are its script members, reached by name before IEntity's.
    int id = 0;
    e.GetIDsOfNames(QStringLiteral("Storage"), id);
    // The numbers of registered members start at MemberFirst. The type library's storage text of
    // an entity has the number 8, so the check shows which of the two the name leads to.
    EXPECT_GE(id, BraoDispId::MemberFirst);
}

TEST(EntityScript, TypeLibraryValuesAreTheStoredOnes)
{
    TFakeModel model;
    std::unique_ptr<TEntity> e = FilledEntity(&model);
    // Texts as stored: no macro expansion.
    EXPECT_EQ(GetTypeLib(*e, 7), TVariant(QStringLiteral("-- %tablename%\r\nbegin end;\r\n")));
    EXPECT_EQ(GetTypeLib(*e, 8), TVariant(QStringLiteral("TABLESPACE %EntName%_TS\r\n")));
    // The text arrives as one string and is split at the line end into the list the entity stores:
    // "a\r\nb" becomes two lines.
    EXPECT_EQ(PutTypeLib(*e, 9, TVariant(QStringLiteral("a\r\nb"))), S_OK);
    EXPECT_EQ(e->DESCRIPTION, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Gener is GENERATE itself, never the generation dialog's selection.
    model.generationDialogOpen = true;
    e->GENERATE = true;
    EXPECT_EQ(GetTypeLib(*e, 6), TVariant(true));
    EXPECT_EQ(PutTypeLib(*e, 10, TVariant(false)), S_OK);
    EXPECT_FALSE(e->DEPENDENT);

    std::unique_ptr<TAttribute> a = FilledAttribute(&model);
    model.dictTypes.insert(9, {QStringLiteral("dict default"), QStringLiteral("dict check"), QString()});
    a->OVERRIDEDEFAULT = false;
    // The own texts, without dictionary type or name template.
    EXPECT_EQ(GetTypeLib(*a, 10), TVariant(a->DEFAULT));
    EXPECT_EQ(GetTypeLib(*a, 23), TVariant(QStringLiteral("UQ_%tablename%_%colname%")));
    EXPECT_EQ(GetTypeLib(*a, 14), TVariant(QStringLiteral("def tři")));
    // AttrPk goes through SetPK: a forced key stays a key.
    EXPECT_EQ(PutTypeLib(*a, 16, TVariant(false)), S_OK);
    EXPECT_TRUE(a->PK);
    a->FORCEDPK = false;
    EXPECT_EQ(PutTypeLib(*a, 16, TVariant(false)), S_OK);
    EXPECT_FALSE(a->PK);
    // AttrFk answers the primary relation and cannot be written.
    EXPECT_EQ(GetTypeLib(*a, 25), TVariant(true));
    // Only the primary relation is cleared; the filled attribute still has its further sources.
    // AttrFk then answers false, whereas the script property FK answers true for an attribute with
    // further sources only.
    a->RELATIONFKID = 0;
    EXPECT_EQ(GetTypeLib(*a, 25), TVariant(false));
    // The refusal comes back as an HRESULT and not as an exception, unlike the read-only guard of
    // the model.
    EXPECT_NE(PutTypeLib(*a, 25, TVariant(true)), S_OK);
}

TEST(EntityScript, ReadOnlyModelGuardsIdentityAndReferences)
{
    TFakeModel model;
    model.readOnly = true;
    struct Case
    {
        const char *what;
        bool entity;
        const char *member;  // by name, or
        int dispId;          // a type-library member
        TVariant value;
        // The guard belongs to the member and not to the kind of data. The script's RoleName can
        // be written in a read-only model while the type library's AttrRoleName cannot, and for
        // the table name it is the other way round.
        bool guarded;
    } cases[] = {
        {"TableName", true, "TableName", 0, TVariant(QStringLiteral("X")), true},
        {"EntTableName", true, nullptr, 5, TVariant(QStringLiteral("X")), false},
        {"entity Notes", true, "Notes", 0, TVariant(QStringLiteral("X")), false},
        {"PKConstraint", true, "PKConstraint", 0, TVariant(QStringLiteral("X")), false},
        {"PK", false, "PK", 0, TVariant(true), true},
        {"EntityId", false, "EntityId", 0, TVariant(3), true},
        {"DataTypeId", false, "DataTypeId", 0, TVariant(3), true},
        {"DictTypeId", false, "DictTypeId", 0, TVariant(3), true},
        {"Unique", false, "Unique", 0, TVariant(true), true},
        {"Length", false, "Length", 0, TVariant(3), false},
        {"ColName", false, "ColName", 0, TVariant(QStringLiteral("X")), false},
        {"RoleName", false, "RoleName", 0, TVariant(QStringLiteral("X")), false},
        {"OIDEnt", false, nullptr, 4, TVariant(3), true},
        {"OIDFkRel", false, nullptr, 5, TVariant(3), true},
        {"OidFKattr", false, nullptr, 6, TVariant(3), true},
        {"OidFkEnt", false, nullptr, 7, TVariant(3), true},
        {"AttrRoleName", false, nullptr, 8, TVariant(QStringLiteral("X")), true},
        {"AttrColName", false, nullptr, 9, TVariant(QStringLiteral("X")), false},
        {"AttrPk", false, nullptr, 16, TVariant(true), true},
        {"OidType", false, nullptr, 20, TVariant(3), true},
        {"OidDict", false, nullptr, 21, TVariant(3), true},
        {"AttrLength", false, nullptr, 18, TVariant(3), false},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TBase> o;
        if (c.entity)
            o = std::make_unique<TEntity>(&model);
        else
            o = std::make_unique<TAttribute>(&model);
        // The saved form is taken before and after the write, so one comparison covers all saved
        // fields without naming the one that should change. A row that is not guarded needs a
        // value different from a new object's default, or nothing would seem to have been written.
        QStringList before;
        o->WriteXmlFields(before);
        // Rows without a member name keep this number. For the others the lookup below replaces
        // it.
        int id = c.dispId;
        if (c.member) {
            ASSERT_EQ(o->GetIDsOfNames(QString::fromLatin1(c.member), id), S_OK) << c.what;
        }
        QString error;
        try {
            o->Invoke(id, DISPATCH_PROPERTYPUT, {c.value}, nullptr);
        } catch (const BRAO_Exception &e) {
            error = e.message();
        }
        QStringList after;
        o->WriteXmlFields(after);
        if (c.guarded) {
            // A refused write must both raise the error and leave the saved form untouched; an
            // exception raised after the value was stored would fail the second check.
            EXPECT_EQ(error, QStringLiteral("Property je readonly")) << c.what;
            EXPECT_EQ(after, before) << c.what;
        } else {
            EXPECT_EQ(error, QString()) << c.what;
            EXPECT_NE(after, before) << c.what;
        }
    }
    // Once the model is writable the guarded members work.
    model.readOnly = false;
    TEntity e(&model);
    CallByName(e, QStringLiteral("TableName"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("T1"))});
    EXPECT_EQ(e.TABLENAME, QStringLiteral("T1"));
}

TEST(EntityScript, MembersThatChangeSavedDataMarkTheModelChanged)
{
    struct Case
    {
        const char *member;
        bool entity;
        quint16 flags;
        TVariantList args;
        // The number is exact. A setter that marks the model twice fails just like one that
        // forgets to, and reading must not mark it at all.
        int marks;  // how often the model is marked changed
    } cases[] = {
        {"TableName", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("T"))}, 1},
        {"Generate", true, DISPATCH_PROPERTYPUT, {TVariant(false)}, 1},
        {"Description", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("d"))}, 1},
        {"Notes", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("n"))}, 1},
        {"UserTrigger", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("u"))}, 1},
        {"Others", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("u"))}, 1},
        {"Storage", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("s"))}, 1},
        {"PKConstraint", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("p"))}, 1},
        {"AddAttribute", true, DISPATCH_METHOD, {}, 1},
        {"Name", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("n"))}, 1},
        {"SetUserVariable", true, DISPATCH_METHOD, {TVariant(QStringLiteral("v")), TVariant(1)}, 1},
        {"EntTableName", true, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("T"))}, 1},
        {"TableName", true, DISPATCH_PROPERTYGET, {}, 0},
        {"CountAttributes", true, DISPATCH_PROPERTYGET, {}, 0},
        {"Length", false, DISPATCH_PROPERTYPUT, {TVariant(5)}, 1},
        {"Default", false, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("0"))}, 1},
        {"CheckConstraint", false, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("CK"))}, 1},
        {"UserDataType", false, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("U"))}, 1},
        {"OverrideDefault", false, DISPATCH_PROPERTYPUT, {TVariant(true)}, 1},
        {"AttrDef3", false, DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("d"))}, 1},
        {"AttrPk", false, DISPATCH_PROPERTYPUT, {TVariant(true)}, 1},
        {"Default", false, DISPATCH_PROPERTYGET, {}, 0},
        {"AttrFkId", false, DISPATCH_METHOD, {TVariant(0)}, 0},
    };
    for (const Case &c : cases) {
        // Every row gets a new model, so its counter starts at 0 and shows the effect of this one
        // call.
        TFakeModel model;
        std::unique_ptr<TBase> o;
        if (c.entity)
            o = std::make_unique<TEntity>(&model);
        else
            o = std::make_unique<TAttribute>(&model);
        // SetUserVariable is called as a method but is treated like a property write, with false
        // as the last argument. The names are compared with qstrcmp because == would compare the
        // pointers of the two literals.
        const bool procedure = qstrcmp(c.member, "SetUserVariable") == 0;
        CallByName(*o, QString::fromLatin1(c.member), c.flags, c.args, c.flags != DISPATCH_PROPERTYPUT && !procedure);
        EXPECT_EQ(model.modified, c.marks) << c.member << " " << c.flags;
    }

    // A user variable written as a property changes what is saved too.
    TFakeModel model;
    TEntity e(&model);
    // Creating the variable directly does not mark the model. The single mark counted below
    // therefore comes from the write through the script interface.
    e.UserVars.SetString(QStringLiteral("Barva"), QStringLiteral("modrá"));
    // "Barva" is no registered member: the name is found among the object's own user variables and
    // the write goes there.
    CallByName(e, QStringLiteral("Barva"), DISPATCH_PROPERTYPUT, {TVariant(QStringLiteral("zelená"))}, false);
    EXPECT_EQ(model.modified, 1);
    EXPECT_EQ(e.UserVars.GetString(QStringLiteral("Barva")), QStringLiteral("zelená"));
}

TEST(EntityScript, ObjectsOfAnEntity)
{
    TFakeModel model;
    TEntity e(&model);
    e.SetID(5);
    TList_atrib &attributes = *model.AttributeList();
    // Entity 5 owns the list positions 0, 2 and 3. Its attribute with index 1 is therefore the one
    // at position 2, as position 1 belongs to entity 6.
    for (qint32 entityId : {5, 6, 5, 5}) {
        auto *a = attributes.AddNewItem();
        a->ENTITYID = entityId;
    }
    // Entities serve as relations and triggers here, since the test compares only which object
    // comes back and reads nothing from it.
    TEntity r1(&model), r2(&model), t1(&model);
    model.entityObjects[IModelOwner::eoRelations][5] = {&r1, &r2};
    model.entityObjects[IModelOwner::eoTriggers][5] = {&t1};

    EXPECT_EQ(CallByName(e, QStringLiteral("CountAttributes"), DISPATCH_PROPERTYGET), TVariant(3));
    // Counted from 0 in the order of the attribute list.
    EXPECT_EQ(CallByName(e, QStringLiteral("Attributes"), DISPATCH_METHOD, {TVariant(1)}),
              TVariant(static_cast<TBRAO *>(attributes.GetBase(2))));
    EXPECT_EQ(CallByName(e, QStringLiteral("CountRelations"), DISPATCH_PROPERTYGET), TVariant(2));
    EXPECT_EQ(CallByName(e, QStringLiteral("Relations"), DISPATCH_METHOD, {TVariant(1)}),
              TVariant(static_cast<TBRAO *>(&r2)));
    EXPECT_EQ(CallByName(e, QStringLiteral("CountTriggers"), DISPATCH_PROPERTYGET), TVariant(1));
    EXPECT_EQ(CallByName(e, QStringLiteral("CountIndexes"), DISPATCH_PROPERTYGET), TVariant(0));

    struct Bad
    {
        const char *member;
        int index;
        const char *message;
    } bad[] = {
        {"Attributes", -1, "spatny index -1"},  {"Attributes", 3, "spatny index 3"},
        {"Relations", 2, "spatny index 2"},     {"Indexes", 0, "spatny index 0"},
        {"AlterKeys", 0, "spatny index 0"},     {"Triggers", 1, "Index 1 mimo rozsah 0..0"},
        {"ToDoItems", 0, "Index 0 mimo rozsah 0..-1"},
    };
    for (const Bad &b : bad)
        EXPECT_EQ(ErrorOf(e, QString::fromLatin1(b.member), DISPATCH_METHOD, {TVariant(b.index)}),
                  QString::fromLatin1(b.message))
            << b.member << " " << b.index;
}

TEST(EntityScript, AddAttribute)
{
    TFakeModel model;
    model.defaultTypeId = 17;
    TEntity e(&model);
    e.SetID(4);
    // An attribute already in the list makes the new one get ID 2, so the test sees that it is
    // appended and numbered after the existing one.
    model.AttributeList()->AddNew();
    const TVariant r = CallByName(e, QStringLiteral("AddAttribute"), DISPATCH_METHOD);
    // The script receives a general object, and the cast gives null if it is not an attribute. The
    // ASSERT then ends the test before the pointer is used.
    auto *a = dynamic_cast<TAttribute *>(r.AsObject());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->ID(), 2);
    EXPECT_EQ(a->ENTITYID, 4);
    EXPECT_EQ(a->DATATYPEID, 17);
    EXPECT_EQ(model.AttributeList()->Count(), 2);
    // The count stays at one although two attributes were added: AddNew on the list does not mark
    // the model, the script method does.
    EXPECT_EQ(model.modified, 1);

    // Without a model there is no list to add to.
    TEntity loose(nullptr);
    EXPECT_FALSE(ErrorOf(loose, QStringLiteral("AddAttribute"), DISPATCH_METHOD).isEmpty());
}

TEST(EntityScript, GenerateFollowsTheGenerationDialog)
{
    TFakeModel model;
    TEntity e(&model);
    EXPECT_TRUE(e.GENERATE);
    EXPECT_EQ(CallByName(e, QStringLiteral("Generate"), DISPATCH_PROPERTYGET), TVariant(true));
    model.generationDialogOpen = true;
    EXPECT_EQ(CallByName(e, QStringLiteral("Generate"), DISPATCH_PROPERTYGET), TVariant(false));
    // The two flags are set to opposite values so that the answer shows which one was read: true
    // from the selection while the dialog is open, false from GENERATE once it is closed.
    e.SelectedForGeneration = true;
    e.GENERATE = false;
    EXPECT_EQ(CallByName(e, QStringLiteral("Generate"), DISPATCH_PROPERTYGET), TVariant(true));
    model.generationDialogOpen = false;
    EXPECT_EQ(CallByName(e, QStringLiteral("Generate"), DISPATCH_PROPERTYGET), TVariant(false));
    CallByName(e, QStringLiteral("Generate"), DISPATCH_PROPERTYPUT, {TVariant(true)}, false);
    // Writing goes to the stored flag, so the new value lasts beyond the dialog's selection.
    EXPECT_TRUE(e.GENERATE);
}

TEST(EntityScript, ImageRectangleAndUserEditors)
{
    TFakeModel model;
    TEntity e(&model);
    // The order is left, top, right, bottom. Sizes are plain differences: 110 - 10 gives the width
    // 100 and 70 - 20 the height 50, without the extra one that inclusive edges would need.
    e.ImageRect = {10, 20, 110, 70};
    const struct
    {
        const char *member;
        int value;
    } cases[] = {{"Left", 10}, {"Top", 20}, {"Width", 100}, {"Height", 50}, {"Right", 110}, {"Bottom", 70}};
    for (const auto &c : cases)
        EXPECT_EQ(CallByName(e, QString::fromLatin1(c.member), DISPATCH_PROPERTYGET), TVariant(c.value)) << c.member;

    TEntity editor(&model);
    model.editors = {&editor};
    EXPECT_EQ(CallByName(e, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(1));
    EXPECT_EQ(CallByName(e, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(0)}),
              TVariant(static_cast<TBRAO *>(&editor)));
    // An index past the end answers an empty value here, while the entity's own lists raise an
    // error for it.
    EXPECT_TRUE(CallByName(e, QStringLiteral("UserEditors"), DISPATCH_METHOD, {TVariant(1)}).IsEmpty());
    // The table name is what the entity shows.
    e.SetName(QStringLiteral("Logical"));
    e.TABLENAME = QStringLiteral("T_PHYSICAL");
    EXPECT_EQ(e.GetCaption(), QStringLiteral("T_PHYSICAL"));
    // A new entity takes the model's colour; one without a model 0.
    EXPECT_EQ(e.COLOR, 0xFFFFFF);
    EXPECT_EQ(TEntity(nullptr).COLOR, 0);
}

TEST(EntityScript, EveryStoredFieldTakesPartInComparisonAndCopy)
{
    // Change one stored field at a time: the objects no longer compare
    // equal, and Assign brings the change over.
    auto perturb = [](const TFieldDesc &f, TBase &o) {
        // Makes the smallest change that must count as a difference for the field's type. A type
        // without a case gives false and stops the test at the ASSERT below, so a new field type
        // needs a case here before it can be tested.
        switch (f.Type) {
        case ftInt32: f.Ref<qint32>(o) += 1; return true;
        case ftBool: f.Ref<bool>(o) = !f.Ref<bool>(o); return true;
        case ftString: f.Ref<QString>(o) += QLatin1Char('x'); return true;
        case ftLines: f.Ref<QStringList>(o) << QStringLiteral("x"); return true;
        case ftPoint: f.Ref<QPoint>(o) += QPoint(1, 0); return true;
        case ftUserVars: f.Ref<TListVars>(o).SetString(QStringLiteral("new"), QStringLiteral("x")); return true;
        // The cast holds only as long as attributes alone have a custom field, which stands for
        // their further foreign-key sources. An entity with a custom field would need a case of
        // its own.
        case ftCustom: static_cast<TAttribute &>(o).AddExtraFkSource(1, 2, 3); return true;
        default: return false;
        }
    };
    TFakeModel model;
    for (bool entity : {true, false}) {
        // Builds the same filled object on each call. Every field is thus tested against a fresh
        // pair, and a change made for one field cannot hide or cause a difference in the next.
        auto make = [&]() -> std::unique_ptr<TBase> {
            if (entity)
                return FilledEntity(&model);
            return FilledAttribute(&model);
        };
        std::unique_ptr<TBase> original = make();
        // Walks the whole chain of layouts, so inherited fields are tested together with those of
        // the class itself.
        for (const TClassLayout *l : original->Layout().Chain()) {
            for (const TFieldDesc &f : l->Fields) {
                // GUIDs are left out, and so are fields without a comparison flag. Custom fields
                // have to be let through explicitly, as they take part in the comparison without
                // needing the flag.
                if (f.Type == ftGuid || (!(f.Flags & (ffEqual | ffEqualExact)) && f.Type != ftCustom))
                    continue;
                const QString label = f.Xml.isEmpty() ? QStringLiteral("custom") : f.Xml;
                std::unique_ptr<TBase> changed = make();
                ASSERT_TRUE(perturb(f, *changed)) << qPrintable(label);
                EXPECT_FALSE(changed->IsEqualTo(*original)) << qPrintable(label);
                // Asked from both sides, because a comparison that looked only at one object's
                // extra entries could give different answers.
                EXPECT_FALSE(original->IsEqualTo(*changed)) << qPrintable(label);
                // The copy starts as a filled object that lacks the change, so equality afterwards
                // can only come from Assign.
                std::unique_ptr<TBase> copy = make();
                copy->Assign(*changed);
                EXPECT_TRUE(copy->IsEqualTo(*changed)) << qPrintable(label);
            }
        }
        // Every stored field is compared (the comma texts are the lists').
        for (const TFieldDesc &f : original->Layout().Fields)
            if (IsStoredField(f) && !(f.Tag >= 1033 && f.Tag <= 1035)) {
                // The loop above passes over fields without a comparison flag. This check catches
                // a stored field that was declared without one and would otherwise go untested.
                EXPECT_TRUE(f.Flags & (ffEqual | ffEqualExact)) << qPrintable(f.Xml);
            }
    }

    // Texts compare trimmed but with letter case; USERDEF exactly.
    struct Text
    {
        const char *what;
        void (*change)(TAttribute &);
        // The row for USERDEF relies on the filled attribute having blanks around that text.
        // Without them trimming would change nothing and the two would be equal.
        bool equal;
    } texts[] = {
        {"column name with blanks around", [](TAttribute &a) { a.COLNAME = QStringLiteral(" CISLO_ZAK\t"); }, true},
        {"column name in other case", [](TAttribute &a) { a.COLNAME = QStringLiteral("cislo_zak"); }, false},
        {"constraint name with blanks", [](TAttribute &a) { a.CHECKCONSTRAINT += QLatin1Char(' '); }, true},
        {"user definition with blanks", [](TAttribute &a) { a.USERDEF = a.USERDEF.trimmed(); }, false},
        {"old values are not stored", [](TAttribute &a) { a.OldColName = QStringLiteral("other"); }, true},
    };
    std::unique_ptr<TAttribute> base = FilledAttribute(&model);
    for (const Text &t : texts) {
        std::unique_ptr<TAttribute> other = FilledAttribute(&model);
        t.change(*other);
        EXPECT_EQ(other->IsEqualTo(*base), t.equal) << t.what;
    }
}

TEST(EntityScript, AssignCopiesEveryFieldButTheState)
{
    TFakeModel model;
    std::unique_ptr<TEntity> source = FilledEntity(&model);
    // Both marks are set on the source to values a new entity does not have, so a copy that took
    // them along would be noticed.
    source->ChangeState = TBase::csModified;
    source->SelectedForGeneration = true;
    TEntity target(&model);
    target.Assign(*source);
    EXPECT_EQ(target.ChangeState, TBase::csUnchanged);
    EXPECT_EQ(target.CORRECTION, QPoint(7, -3));
    EXPECT_FALSE(target.SelectedForGeneration);
    EXPECT_TRUE(target.IsEqualTo(*source));

    std::unique_ptr<TAttribute> a = FilledAttribute(&model);
    TAttribute b(&model);
    b.AddExtraFkSource(9, 9, 9);  // replaced, not kept
    b.Assign(*a);
    // Compares the text of each field in the attribute's own table. This is stricter than
    // IsEqualTo, which overlooks surrounding blanks and leaves out the old values.
    for (const TFieldDesc &f : TAttribute::StaticLayout().Fields)
        EXPECT_EQ(FieldText(f, b), FieldText(f, *a)) << qPrintable(f.Xml);
    // The old values are copied by Assign even though the comparison ignores them.
    EXPECT_EQ(b.OldIdDefault, 15);
    EXPECT_EQ(b.OldUniqueConstraint, QStringLiteral("UQ_OLD"));
    // The primary comes first, then the further sources in their order. 9/9/9 is gone, so Assign
    // replaces the target's list and does not append to it.
    EXPECT_EQ(FkSourcesText(b), QStringLiteral("101/201/301 102/202/302 103/203/303"));
}

TEST(EntityScript, NewEntitiesAreNamedByTheRule)
{
    struct Case
    {
        // Every %d is replaced by the number, so "E_%d_%d" gives "E_1_1". A rule without %d gets
        // the number at its end, as "Tab" gives "Tab1", and a blank rule falls back to "Entita".
        // Other percent signs stay as they are.
        const char *rule;
        const char *expected;
    } cases[] = {
        {"Entity%d", "Entity1"},
        {"Tab", "Tab1"},
        {"E_%d_%d", "E_1_1"},
        // The rule is the user's text, never a format.
        {"%s%n%d", "%s%n1"},
        {"100%", "100%1"},
        {"", "Entita1"},
        {"   ", "Entita1"},
    };
    for (const Case &c : cases) {
        // Each rule gets a new model and list, so the first free number is 1 for every row.
        TFakeModel model;
        model.nameRule = QString::fromLatin1(c.rule);
        TList_entity list(&model);
        auto *e = list.AddNewItem();
        EXPECT_EQ(e->Name(), QString::fromLatin1(c.expected)) << c.rule;
        // Logical and physical name start out the same; the rule is applied once for both.
        EXPECT_EQ(e->TABLENAME, e->Name()) << c.rule;
        EXPECT_EQ(e->COLOR, model.entityColor);
    }
    // CreateItem alone names nothing.
    TFakeModel model;
    TList_entity list(&model);
    // The new object belongs to the caller and is not in the list, so the unique_ptr has to free
    // it. It already has an ID, while the name is given only when the list adds an item.
    std::unique_ptr<TBase> bare(list.CreateItem());
    EXPECT_EQ(bare->Name(), QString());
    EXPECT_EQ(bare->ID(), 1);
}
