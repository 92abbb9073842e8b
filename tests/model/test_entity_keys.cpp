// An attribute's keys and foreign-key sources, its data-type sizes, old
// values and user variables, and the attribute list.

#include "entity_fixture.h"
#include "model_fixture.h"
#include "qt_print.h"

#include <gtest/gtest.h>

namespace {

// One foreign-key operation on an attribute.
struct FkStep
{
    char op;  // 'a' AddFkSource, 'x' AddExtraFkSource, 's' SetFkSource, 'r' RemoveFkSource, 'c' ClearKeys
    // The IDs stand in the argument order of the source methods. Operation 'c' ignores them, so
    // its rows pass zeros.
    qint32 attr, rel, ent;
};

// Runs one step of a table row. An unknown letter is reported as a failure, so a mistyped row
// cannot pass as a step that does nothing.
void Apply(TAttribute &a, const FkStep &s)
{
    switch (s.op) {
    case 'a': a.AddFkSource(s.attr, s.rel, s.ent); break;
    case 'x': a.AddExtraFkSource(s.attr, s.rel, s.ent); break;
    case 's': a.SetFkSource(s.attr, s.rel, s.ent); break;
    case 'r': a.RemoveFkSource(s.attr, s.rel, s.ent); break;
    case 'c': a.ClearKeys(); break;
    default: ADD_FAILURE() << s.op;
    }
}

// A user editor as the attribute reads it: by the keys of its field table.
class TEditorStub : public TBase2
{
public:
    explicit TEditorStub(IModelOwner *model, const char *name, quint8 type, const char *defaultText)
        : TBase2(model), TYPE(type), DEFAULT(QString::fromLatin1(defaultText))
    {
        SetName(QString::fromLatin1(name));
    }
    QString ClassName() const override { return QStringLiteral("TEditorStub"); }
    static const TClassLayout &StaticLayout()
    {
        // Ties the keys "TYPE" and "DEFAULT" to the two members below. Code that knows only TBase
        // can then read them through Layout(), without knowing this class. The table is built
        // once, so the returned reference stays valid.
        static const TClassLayout layout{
            .ClassName = QStringLiteral("TEditorStub"),
            .Parent = &TBase::StaticLayout(),
            .Fields = {Field(0, "TYPE", FieldOf<&TEditorStub::TYPE>()),
                       Field(0, "DEFAULT", FieldOf<&TEditorStub::DEFAULT>())},
        };
        return layout;
    }
    const TClassLayout &Layout() const override { return StaticLayout(); }

    quint8 TYPE;
    QString DEFAULT;
};

} // namespace

TEST(AttributeKeys, ForeignKeySourcesAddRemovePromote)
{
    struct Case
    {
        const char *what;
        // The steps run in order on one new attribute. In the row where the primary is also a
        // further source, the sources are 1/2/3, 4/5/6 and 1/2/3 again; one removal drops both
        // copies of 1/2/3, and 4/5/6 moves up to primary.
        std::vector<FkStep> steps;
        // An empty primary is written 0/0/0 and keeps its place in front of the further sources.
        // Adding with 'x' or removing a further source does not fill it, so "0/0/0 7/8/9" is still
        // a foreign key.
        const char *expected;  // FkSourcesText: primary, then the further sources
        bool foreignKey;
    } cases[] = {
        {"the first source is the primary", {{'a', 1, 2, 3}}, "1/2/3", true},
        {"a second source is a further one", {{'a', 1, 2, 3}, {'a', 4, 5, 6}}, "1/2/3 4/5/6", true},
        // The primary triple is not compared: once more as a further source,
        // then never again.
        {"the primary again", {{'a', 1, 2, 3}, {'a', 1, 2, 3}, {'a', 1, 2, 3}}, "1/2/3 1/2/3", true},
        {"removing the primary promotes the first further one",
         {{'a', 1, 2, 3}, {'a', 4, 5, 6}, {'a', 7, 8, 9}, {'r', 1, 2, 3}}, "4/5/6 7/8/9", true},
        {"removing a further one", {{'a', 1, 2, 3}, {'a', 4, 5, 6}, {'a', 7, 8, 9}, {'r', 4, 5, 6}}, "1/2/3 7/8/9", true},
        {"removing the last source", {{'a', 1, 2, 3}, {'r', 1, 2, 3}}, "0/0/0", false},
        {"removing a triple that matches in part only", {{'a', 1, 2, 3}, {'a', 4, 5, 6}, {'r', 4, 5, 0}},
         "1/2/3 4/5/6", true},
        {"removing the primary that is also further", {{'a', 1, 2, 3}, {'a', 4, 5, 6}, {'a', 1, 2, 3}, {'r', 1, 2, 3}},
         "4/5/6", true},
        {"further sources only", {{'x', 4, 5, 6}, {'x', 7, 8, 9}}, "0/0/0 4/5/6 7/8/9", true},
        {"removing from further sources only", {{'x', 4, 5, 6}, {'x', 7, 8, 9}, {'r', 4, 5, 6}}, "0/0/0 7/8/9", true},
        {"set replaces the primary", {{'a', 1, 2, 3}, {'a', 4, 5, 6}, {'s', 7, 8, 9}}, "7/8/9 4/5/6", true},
        {"clearing the keys", {{'a', 1, 2, 3}, {'a', 4, 5, 6}, {'c', 0, 0, 0}}, "0/0/0", false},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        TAttribute a(&model);
        for (const FkStep &s : c.steps)
            Apply(a, s);
        EXPECT_EQ(FkSourcesText(a), QString::fromLatin1(c.expected)) << c.what;
        EXPECT_EQ(a.IsForeignKey(), c.foreignKey) << c.what;
        // The three lists are parallel: the same index in each belongs to one source. An operation
        // that changed one list alone would pair an attribute with a wrong relation or entity, and
        // the unequal sizes show it.
        EXPECT_EQ(a.ATTRFKIDS.size(), a.RELATIONFKIDS.size()) << c.what;
        EXPECT_EQ(a.ATTRFKIDS.size(), a.ENTITYFKIDS.size()) << c.what;
    }
}

TEST(AttributeKeys, SourceLookups)
{
    TFakeModel model;
    TAttribute a(&model);
    a.AddFkSource(1, 2, 3);
    a.AddFkSource(4, 5, 6);
    struct Case
    {
        qint32 attr, rel, ent;
        // A triple counts only as a whole. 4/5/3 joins the attribute and relation of the second
        // source with the entity of the first, and is not found.
        bool has;
    } triples[] = {{1, 2, 3, true}, {4, 5, 6, true}, {4, 5, 3, false}, {0, 0, 0, false}};
    for (const Case &c : triples)
        EXPECT_EQ(a.HasFkSource(c.attr, c.rel, c.ent), c.has) << c.attr << c.rel << c.ent;
    EXPECT_TRUE(a.HasFkSourceAttribute(1));
    EXPECT_TRUE(a.HasFkSourceAttribute(4));
    // 2 occurs as a relation ID only, so an attribute lookup must not find it. In the same way 6
    // below is an entity ID and no relation.
    EXPECT_FALSE(a.HasFkSourceAttribute(2));
    EXPECT_TRUE(a.IsFkOfRelation(2));
    EXPECT_TRUE(a.IsFkOfRelation(5));
    EXPECT_FALSE(a.IsFkOfRelation(6));
}

TEST(AttributeKeys, SourcesForScripts)
{
    TFakeModel model;
    TAttribute none(&model);
    // Without any source, index 0 is still accepted and answers 0 instead of raising an error.
    EXPECT_EQ(CallByName(none, QStringLiteral("AttrFkId"), DISPATCH_METHOD, {TVariant(0)}), TVariant(0));
    EXPECT_EQ(CallByName(none, QStringLiteral("FK"), DISPATCH_PROPERTYGET), TVariant(false));

    TAttribute a(&model);
    a.AddFkSource(1, 2, 3);
    a.AddFkSource(4, 5, 6);
    struct Case
    {
        const char *member;
        // Index 0 is the primary source and index 1 the first further one, so scripts see one
        // continuous list.
        int index;
        int value;
    } values[] = {
        {"AttrFkId", 0, 1}, {"AttrFkId", 1, 4}, {"RelationFkId", 0, 2},
        {"RelationFkId", 1, 5}, {"EntityFkId", 0, 3}, {"EntityFkId", 1, 6},
    };
    for (const Case &c : values)
        EXPECT_EQ(CallByName(a, QString::fromLatin1(c.member), DISPATCH_METHOD, {TVariant(c.index)}), TVariant(c.value))
            << c.member << c.index;
    const struct
    {
        const char *member;
        int value;
    } counts[] = {{"CountFk", 2}, {"AttrFkCount", 2}, {"RelationFkCount", 2}, {"EntityFkCount", 2}, {"FK", 1}};
    for (const auto &c : counts) {
        const TVariant v = CallByName(a, QString::fromLatin1(c.member), DISPATCH_PROPERTYGET);
        // FK answers a boolean and the others an integer. Converting true to 1 lets one table
        // check them all.
        EXPECT_EQ(v.Type() == BRST_BOOL ? int(v.AsBool()) : v.AsInt(), c.value) << c.member;
    }

    struct Bad
    {
        const char *member;
        int index;
        // Two sources allow the indexes 0 and 1. An index that is too large is reported with the
        // function's name and the maximum, a negative one with the general range message.
        const char *message;
    } bad[] = {
        {"AttrFkId", 2, "Parametr funkce AttrFkId mimo rozsah, \rhodnota je 2, může být maximálně 1"},
        {"RelationFkId", 5, "Parametr funkce RelationFkId mimo rozsah, \rhodnota je 5, může být maximálně 1"},
        {"EntityFkId", 2, "Parametr funkce EntityFkId mimo rozsah, \rhodnota je 2, může být maximálně 1"},
        {"AttrFkId", -1, "Index -1 mimo rozsah 0..1"},
    };
    for (const Bad &b : bad) {
        int id = 0;
        a.GetIDsOfNames(QString::fromLatin1(b.member), id);
        try {
            TVariant r;
            a.Invoke(id, DISPATCH_METHOD, {TVariant(b.index)}, &r);
            // Reached only when Invoke did not raise, which is itself the failure.
            ADD_FAILURE() << b.member << b.index;
        } catch (const BRAO_Exception &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(b.message));
            EXPECT_EQ(e.Source, QString::fromLatin1(b.member).toUpper());
        }
    }

    // Further sources only: the counts leave out the primary's 1.
    TAttribute extra(&model);
    extra.AddExtraFkSource(4, 5, 6);
    EXPECT_EQ(CallByName(extra, QStringLiteral("AttrFkCount"), DISPATCH_PROPERTYGET), TVariant(1));
    EXPECT_EQ(CallByName(extra, QStringLiteral("CountFk"), DISPATCH_PROPERTYGET), TVariant(1));
    EXPECT_EQ(CallByName(extra, QStringLiteral("FK"), DISPATCH_PROPERTYGET), TVariant(true));
}

TEST(AttributeKeys, PrimaryKeyAndNames)
{
    TFakeModel model;
    TAttribute a(&model);
    // Forcing the key also sets PK. While it is forced, SetPK(false) has no effect and ClearKeys
    // keeps the flag too.
    a.SetForcedPK(true);
    EXPECT_TRUE(a.PK);
    a.SetPK(false);
    EXPECT_TRUE(a.PK);
    a.ClearKeys();
    EXPECT_TRUE(a.PK);
    // The script property sets the flag itself.
    CallByName(a, QStringLiteral("PK"), DISPATCH_PROPERTYPUT, {TVariant(false)}, false);
    EXPECT_FALSE(a.PK);
    // With the force lifted, SetPK works in both directions again.
    a.SetForcedPK(false);
    a.SetPK(true);
    a.SetPK(false);
    EXPECT_FALSE(a.PK);

    struct Case
    {
        // A role of blanks counts as no role, but any other role is used untrimmed: " Parent "
        // with ID gives " Parent .ID". The row with percent signs makes sure that names are joined
        // as plain text and not used as a format.
        const char *name, *role;
        const char *roleOrName, *fullRole;
    } cases[] = {
        {"ID", "", "ID", "ID"},
        {"ID", "  ", "ID", "ID"},
        {"ID", "Parent", "Parent", "Parent.ID"},
        {"ID", " Parent ", " Parent ", " Parent .ID"},
        {"100%", "%s", "%s", "%s.100%"},
    };
    for (const Case &c : cases) {
        TAttribute x(&model);
        x.SetName(QString::fromLatin1(c.name));
        x.ROLENAME = QString::fromLatin1(c.role);
        EXPECT_EQ(x.GetRoleOrName(), QString::fromLatin1(c.roleOrName)) << c.role;
        EXPECT_EQ(x.GetFullRoleName(), QString::fromLatin1(c.fullRole)) << c.role;
    }
    TAttribute p(&model), q(&model);
    p.SetName(QStringLiteral("ID"));
    p.ROLENAME = QStringLiteral("Parent");
    q.SetName(QStringLiteral(" parent "));
    // The role, or else the name, is what gets compared, ignoring case and surrounding blanks:
    // "Parent" matches " parent ". Once q has the role ID they differ, although p's own name is
    // ID.
    EXPECT_TRUE(TAttribute::NamesMatch(p, q));
    q.ROLENAME = QStringLiteral("ID");
    EXPECT_FALSE(TAttribute::NamesMatch(p, q));
    // Name and role are both set here, yet the display name stays empty, because it does not fall
    // back to them when COLNAME is empty.
    EXPECT_EQ(p.GetDisplayName(), QString());
    p.COLNAME = QStringLiteral("PARENT_ID");
    EXPECT_EQ(p.GetCaption(), QStringLiteral("PARENT_ID"));
}

TEST(AttributeKeys, DataTypeSizes)
{
    // Lengths from 10 to 100 and decimals from 1 to 4 are allowed, with 50 and 2 as defaults. The
    // type below sets neither LLength nor LDecimal.
    const TDataTypeSizes sized{.Id = 2, .LLength = true, .LDecimal = true, .MaxLength = 100, .MinLength = 10,
                               .DefaultLength = 50, .MaxDecimal = 4, .MinDecimal = 1, .DefaultDecimal = 2};
    const TDataTypeSizes plain{.Id = 3, .DefaultLength = 8, .DefaultDecimal = 0};
    struct Case
    {
        const char *what;
        const TDataTypeSizes *from;
        const TDataTypeSizes *to;
        qint32 length, decimal;
        // Between two sized types the old values are clamped: 400 and 9 become 100 and 4, and 2
        // and 0 become 10 and 1. Coming from a type without sizes they mean nothing, so the
        // defaults 50 and 2 are taken. Going to such a type gives 0 and 0, even though its
        // DefaultLength is 8.
        qint32 newLength, newDecimal;
    } cases[] = {
        {"within the limits", &sized, &sized, 40, 3, 40, 3},
        {"above the maximum", &sized, &sized, 400, 9, 100, 4},
        {"below the minimum", &sized, &sized, 2, 0, 10, 1},
        {"from a type without sizes", &plain, &sized, 400, 9, 50, 2},
        {"to a type without sizes", &sized, &plain, 40, 3, 0, 0},
    };
    TFakeModel model;
    for (const Case &c : cases) {
        TAttribute a(&model);
        a.LENGTH = c.length;
        a.DECIMAL = c.decimal;
        a.ConvertDataType(*c.from, *c.to);
        EXPECT_EQ(a.DATATYPEID, c.to->Id) << c.what;
        EXPECT_EQ(a.LENGTH, c.newLength) << c.what;
        EXPECT_EQ(a.DECIMAL, c.newDecimal) << c.what;
    }

    TAttribute a(&model);
    a.SetDataType(sized);
    EXPECT_EQ(a.DATATYPEID, 2);
    EXPECT_EQ(a.LENGTH, 50);
    EXPECT_EQ(a.DECIMAL, 2);
    // A dictionary type decides the type.
    a.DICTTYPEID = 4;
    // With DICTTYPEID set the call changes nothing, so type 2 and length 50 remain from the call
    // before.
    a.SetDataType(plain);
    EXPECT_EQ(a.DATATYPEID, 2);
    EXPECT_EQ(a.LENGTH, 50);
}

TEST(AttributeKeys, OriginalValues)
{
    TFakeModel model;
    std::unique_ptr<TAttribute> a = FilledAttribute(&model);
    a->SaveOriginalValues();
    EXPECT_EQ(a->OldColName, a->COLNAME);
    EXPECT_EQ(a->OldDefault, a->DEFAULT);
    EXPECT_EQ(a->OldCheck, a->CHECK);
    EXPECT_EQ(a->OldCheckConstraint, a->CHECKCONSTRAINT);
    EXPECT_EQ(a->OldDefaultConstraint, a->DEFAULTCONSTRAINT);
    EXPECT_EQ(a->OldUniqueConstraint, a->UNIQUECONSTRAINT);
    EXPECT_EQ(a->OldDef, a->DEF);
    EXPECT_EQ(a->OldDef2, a->DEF2);
    EXPECT_EQ(a->OldDef3, a->DEF3);
    EXPECT_EQ(a->OldIdCheck, 6);
    // The filled attribute starts with OldIdDefault 15, so 5 shows that saving replaces earlier
    // old values.
    EXPECT_EQ(a->OldIdDefault, 5);
}

TEST(AttributeKeys, UserVariablesFromTheEditors)
{
    TFakeModel model;
    TEditorStub text(&model, "Poznamka", 0, "nic");
    TEditorStub yes(&model, "Kontrola", 1, " 1 ");
    TEditorStub no(&model, "Zakaz", 1, " 0 ");
    TEditorStub blank(&model, "Prazdne", 1, "  ");
    TEditorStub choice(&model, "Volba", 2, "A");
    TEditorStub other(&model, "Jine", 3, "x");
    TEditorStub existing(&model, "Existuje", 0, "default");
    // Each editor stands for one rule. Types 0 and 2 give a text variable with the default as its
    // value. Type 1 gives a boolean, where " 1 " becomes -1 and both " 0 " and blanks become 0.
    // Type 3 gives none.
    model.editors = {&text, &yes, &no, &blank, &choice, &other, &existing};

    TAttribute a(&model);
    a.UserVars.SetLines({QStringLiteral("existuje mine")});
    a.InitUserVariables();
    EXPECT_TRUE(a.UserVars.IsLoaded());
    // "Existuje" adds nothing, because names match without regard to case and the variable
    // "existuje" is already there; its value "mine" is not replaced by the editor's default.
    EXPECT_EQ(a.UserVars.GetLines(),
              (QStringList{QStringLiteral("existuje mine"), QStringLiteral("Poznamka nic"), QStringLiteral("Kontrola -1"),
                           QStringLiteral("Zakaz 0"), QStringLiteral("Prazdne 0"), QStringLiteral("Volba A")}));
    EXPECT_EQ(a.UserVars.FindVariable(QStringLiteral("Kontrola"))->VarType, TVariable::vtBoolean);
    EXPECT_EQ(a.UserVars.FindVariable(QStringLiteral("Volba"))->VarType, TVariable::vtString);
    // Twice adds nothing more.
    a.InitUserVariables();
    EXPECT_EQ(a.UserVars.CountVariables(), 6);
    // The count covers the model's editors, not the variables made from them, so the type 3 editor
    // is included and the result is 7 against 6 variables.
    EXPECT_EQ(CallByName(a, QStringLiteral("CountUserEditors"), DISPATCH_PROPERTYGET), TVariant(7));

    // An object that is no user editor gives no variable.
    TEntity notAnEditor(&model);
    TListVars vars;
    EXPECT_FALSE(AddUserEditorVariable(vars, notAnEditor));
}

TEST(AttributeKeys, AttributeListOperations)
{
    TFakeModel model;
    TList_atrib &list = *model.AttributeList();
    struct Row
    {
        // The rows get the IDs 1 to 5 in this order, while list positions count from 0. Position 2
        // is therefore the attribute with ID 3.
        qint32 entity, dict;
        bool pk;
        qint32 fkAttr, fkRel;
    } rows[] = {
        {1, 0, true, 0, 0}, {2, 5, true, 0, 0}, {1, 5, false, 7, 8}, {1, 6, true, 7, 9}, {3, 5, false, 7, 8},
    };
    for (const Row &r : rows) {
        auto *a = list.AddNewItem();
        a->ENTITYID = r.entity;
        a->DICTTYPEID = r.dict;
        a->PK = r.pk;
        a->ATTRFKID = r.fkAttr;
        a->RELATIONFKID = r.fkRel;
        a->COLNAME = QStringLiteral("C%1").arg(a->ID());
    }
    // Type 5 is used at positions 1, 2 and 4, and the last one is wanted.
    EXPECT_EQ(list.LastIndexOfDictType(5), 4);
    EXPECT_EQ(list.LastIndexOfDictType(9), -1);
    EXPECT_EQ(list.CountEntityAttributes(1), 3);
    EXPECT_EQ(list.CountPK(1), 2);
    // Positions 2 and 4 both come from attribute 7 over relation 8, and the first is returned.
    // Both IDs must match, so 7 with relation 10 finds nothing.
    EXPECT_EQ(list.IndexOfMigrated(7, 8), 2);
    EXPECT_EQ(list.IndexOfMigrated(7, 10), -1);

    // Copies keep their IDs and fields; an owning target takes them over
    // and finds them by ID.
    TTempList temp;
    list.CopyEntityAttributes(1, temp);
    ASSERT_EQ(temp.Count(), 3);
    // Entity 1 owns the IDs 1, 3 and 4, so the second copy is C3.
    EXPECT_EQ(static_cast<TAttribute *>(temp.GetItem(1))->COLNAME, QStringLiteral("C3"));
    // These copies are released by an explicit call, unlike those in the owning list below.
    temp.FreeItems();
    TFakeModel other;
    TList_atrib target(&other);
    list.CopyEntityAttributes(1, target);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.FindById(4), target.GetBase(2));
    // A copy taken over must point to the model of its new list, not to the one it was copied
    // from.
    EXPECT_EQ(target.GetBase(0)->Model, &other);

    list.RemoveEntityAttributes(1);
    // The attributes with the IDs 2 and 5 remain; they belong to other entities and keep their
    // IDs.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.CountEntityAttributes(1), 0);
    EXPECT_EQ(list.FindById(1), nullptr);
    EXPECT_NE(list.FindById(2), nullptr);
}
