// The attribute editor's logic: the type rules over the shipped
// definitions and the foreign-key states, type changes, column-name
// following, validation lines, OK, "Ok+Add" and Cancel.

#include "editors_fixture.h"
#include "example_env.h"

#include "editors/attribute_session.h"
#include "editors/entity_session.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

namespace {

// The foreign-key situations a row can put the child's attribute in. HandKeyed and FullSync hang
// on a non-identifying relation, Locked and LockedFullSync on an identifying one; the two FullSync
// values also set the model's SYNCHRONIZATION to 0.
enum class TFkState { None, HandKeyed, Locked, LockedFullSync, FullSync };

// One row of the rules table: a database definition, a foreign-key state and the controls expected
// to be enabled. Some flags stand for more than one check: type also covers the length box, key is
// also the opposite of KeyLocked(), and defs covers both Def and Def2.
struct TTypeRulesCase
{
    const char *name;
    qint32 definition;
    TFkState fk;
    // Expected: name, type, role name, key, not null, default, check,
    // user data type, default constraint, check constraint, Def/Def2.
    bool name_, type, role, key, notNull, def, check, userType, defaultConstraint, checkConstraint, defs;
};

class TypeRulesTable : public ::testing::TestWithParam<TTypeRulesCase>
{
};

// Builds a parent with key ID and a child with attribute A, turns A into the foreign key the row
// asks for, and compares the enabled flags that Load puts in the form. A is complete before the
// session is made, so the flags come from Load alone, with no later type change or click.
TEST_P(TypeRulesTable, EnablesTheControls)
{
    const TTypeRulesCase &c = GetParam();
    TExampleEnvironment &env = ShippedEnvironment();
    ScriptedPrompt prompt;
    TModel model(&env.Models, &env.Settings);
    // The definition is chosen before GetDefaultDataTypeId is asked below, so the default type is
    // looked up with the row's database already set.
    model.SetDatabaseId(c.definition);
    TEntity *parent = model.AddEntity();
    TEntity *child = model.AddEntity();
    TAttribute *key = model.Attributes.AddNewItem();
    key->ENTITYID = parent->ID();
    key->SetName(QStringLiteral("ID"));
    key->SetPK(true);
    key->DATATYPEID = model.GetDefaultDataTypeId();
    TAttribute *a = model.Attributes.AddNewItem();
    a->ENTITYID = child->ID();
    a->SetName(QStringLiteral("A"));
    a->COLNAME = QStringLiteral("A");
    // A carries the same data type as the parent's key, as a migrated column would, so no row
    // mixes in a type mismatch.
    a->DATATYPEID = key->DATATYPEID;
    if (c.fk != TFkState::None) {
        // Locked depends on the relation only, not on synchronization: LockedFullSync gives an
        // identifying relation here and SYNCHRONIZATION = 0 further down, while FullSync gives a
        // non-identifying one with the same 0.
        const bool locked = c.fk == TFkState::Locked || c.fk == TFkState::LockedFullSync;
        TRelace *r = model.Relations.AddRelation(parent->ID(), child->ID());
        r->TYPE = locked ? RelationCode::Identifying : RelationCode::NonIdentifying;
        a->SetFkSource(key->ID(), r->ID(), parent->ID());
        // A hand-keyed foreign key was made part of the key by hand; the
        // locked one is a key through its identifying relation.
        a->SetPK(c.fk == TFkState::HandKeyed || locked);
        // FORCEDPK separates the two ways of being a key: HandKeyed has PK and FORCEDPK set, the
        // locked states have PK alone. KeyRed below is expected for the first only.
        a->FORCEDPK = c.fk == TFkState::HandKeyed;
        // The other states leave the model's own SYNCHRONIZATION value alone, and their rows
        // expect default, check and Def to stay editable.
        if (c.fk == TFkState::LockedFullSync || c.fk == TFkState::FullSync)
            model.SYNCHRONIZATION = 0;
    }
    TAttributeEditSession s(model, *a, QStringLiteral("CHILD"));
    TAttributeForm form;
    s.Load(form);
    EXPECT_EQ(form.NameEnabled, c.name_);
    EXPECT_EQ(form.TypeEnabled, c.type);
    EXPECT_EQ(form.LengthEnabled, c.type);
    EXPECT_EQ(form.RoleNameEnabled, c.role);
    EXPECT_EQ(form.KeyEnabled, c.key);
    // The session's own answer must agree with the form: the key box is disabled exactly when the
    // key is locked.
    EXPECT_EQ(s.KeyLocked(), !c.key);
    EXPECT_EQ(form.NotNullEnabled, c.notNull);
    EXPECT_EQ(form.DefaultEnabled, c.def);
    EXPECT_EQ(form.CheckEnabled, c.check);
    EXPECT_EQ(form.UserDataTypeEnabled, c.userType);
    EXPECT_EQ(form.DefaultConstraintEnabled, c.defaultConstraint);
    EXPECT_EQ(form.CheckConstraintEnabled, c.checkConstraint);
    EXPECT_EQ(form.DefEnabled, c.defs);
    EXPECT_EQ(form.Def2Enabled, c.defs);
    EXPECT_TRUE(form.UniqueEnabled);
    EXPECT_TRUE(form.UniqueConstraintEnabled);
    EXPECT_FALSE(form.DefaultExplicitEnabled) << "a data type has no dictionary default to override";
    EXPECT_EQ(form.KeyRed, c.fk == TFkState::HandKeyed);
    EXPECT_EQ(form.ParentText.isEmpty(), c.fk == TFkState::None);
    // Loading must stay silent in each state; a message box here would greet the user on opening
    // the editor.
    EXPECT_TRUE(prompt.messages.isEmpty());
}

constexpr qint32 PostgreSQL = 500, MySQL = 410, Firebird = 520, SQLite = 600;
using F = TFkState;
// How to read the rows: a foreign key closes name and type and opens the role name. Being a key
// closes not null, so PostgreSqlHandKeyedFk has it off while SqliteFkFullSync, which is no key,
// keeps it on. Full synchronization also closes default, check, check constraint and Def. The user
// data type is off in both Firebird rows, even the plain one, so that comes with the definition.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeRulesTable,
    ::testing::Values(
        //                                       name   type   role   key    nn     def    check  utype  dcons  ccons  defs
        TTypeRulesCase{"PostgreSqlPlain", PostgreSQL, F::None, true, true, false, true, true, true, true, true, false, true, true},
        TTypeRulesCase{"MySqlPlain", MySQL, F::None, true, true, false, true, true, true, true, true, false, true, true},
        TTypeRulesCase{"FirebirdPlain", Firebird, F::None, true, true, false, true, true, true, true, false, false, true, true},
        TTypeRulesCase{"SqlitePlain", SQLite, F::None, true, true, false, true, true, true, true, true, false, true, true},
        TTypeRulesCase{"PostgreSqlHandKeyedFk", PostgreSQL, F::HandKeyed, false, false, true, true, false, true, true, true, false, true, true},
        TTypeRulesCase{"MySqlLockedFk", MySQL, F::Locked, false, false, true, false, false, true, true, true, false, true, true},
        TTypeRulesCase{"SqliteFkFullSync", SQLite, F::FullSync, false, false, true, true, true, false, false, true, false, false, false},
        TTypeRulesCase{"FirebirdLockedFkFullSync", Firebird, F::LockedFullSync, false, false, true, false, false, false, false, false, false, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Fixture for the session tests. Each test gets its own model with the entity Customer and a
// dictionary type Money, so changes in one test can't reach another.
class AttributeSession : public ::testing::Test
{
protected:
    TEditorsFixture f;
    TDictType *Money = nullptr;

    void SetUp() override
    {
        // These switches are set on the model itself, so the tests don't depend on what the
        // definition says about not null, default, check, unique and user types.
        for (const char *option : {"lAtrNotNullSupp", "lAtrDefaultSupp", "lAtrCheckSupp", "lAtrUniqueSupp",
                                   "lPkNotNull", "lUserTypeAttrSupp"})
            f.SetOption(QString::fromLatin1(option), true);
        // Each text of Money is distinct and non-empty, so a test can tell a value brought by the
        // dictionary type from one that was emptied.
        Money = f.Model->DictTypes.AddNewItem();
        Money->SetName(QStringLiteral("Money"));
        Money->DATATYPEID = TDocFixture::TypeNumeric;
        Money->LENGTH = 12;
        Money->DECIMAL = 2;
        Money->DEFAULT = QStringLiteral("0");
        Money->CHECK = QStringLiteral("VALUE >= 0");
        Money->USERDATATYPE = QStringLiteral("money_t");
    }

    // Finds a type's position in the session's list, which is what TypeIndex and ChangeType work
    // with. Gives -1 for an unknown name; the callers pass the result on unchecked, so they must
    // name a type that the list holds.
    static int IndexOf(const TAttributeEditSession &s, const QString &name)
    {
        for (int i = 0; i < int(s.Types().size()); ++i)
            if (s.Types()[i].Name == name)
                return i;
        return -1;
    }
};

TEST_F(AttributeSession, TypeListMixesDataAndDictionaryTypesByName)
{
    // The attribute session made from an entity session alone edits a new attribute of that
    // entity. The entity session is declared first so that it outlives the one that refers to it.
    TEntityEditSession entity(*f.Model, *f.Customer);
    TAttributeEditSession s(*f.Model, entity);
    TAttributeForm form;
    s.Load(form);
    QStringList names;
    for (const TTypeEntry &t : s.Types())
        names << t.Name;
    // Money comes from the dictionary and the rest are data types; its place between Integer and
    // Number shows one common sort, not two lists joined.
    EXPECT_EQ(names, (QStringList{"Counter", "Integer", "Money", "Number", "String"}));
    // A new attribute starts on the default data type with its default length.
    EXPECT_EQ(form.TypeIndex, IndexOf(s, QStringLiteral("String")));
    EXPECT_EQ(form.Length, QStringLiteral("20"));
    EXPECT_TRUE(form.LengthVisible);
    EXPECT_FALSE(form.DecimalVisible);
}

TEST_F(AttributeSession, DictionaryTypeShowsItsTextsAndADataTypeEmptiesThem)
{
    TEntityEditSession entity(*f.Model, *f.Customer);
    TAttributeEditSession s(*f.Model, entity);
    TAttributeForm form;
    s.Load(form);
    s.ChangeType(form, IndexOf(s, QStringLiteral("Money")));
    EXPECT_FALSE(form.LengthVisible);
    EXPECT_FALSE(form.DecimalVisible);
    EXPECT_FALSE(form.TypeText.isEmpty());
    EXPECT_EQ(form.Default, QStringLiteral("0"));
    EXPECT_FALSE(form.DefaultEnabled);
    EXPECT_TRUE(form.DefaultExplicitEnabled);
    EXPECT_EQ(form.Check, QStringLiteral("VALUE >= 0"));
    EXPECT_EQ(form.UserDataType, QStringLiteral("money_t"));
    EXPECT_FALSE(form.UserDataTypeEnabled);
    // The attribute's own default overrides the type's.
    form.DefaultExplicit = true;
    // Setting DefaultExplicit only changes a field of the form; the enabled flags follow when the
    // rules are applied again.
    s.ApplyTypeRules(form);
    EXPECT_TRUE(form.DefaultEnabled);
    // Back to a data type: what came from the dictionary type is emptied.
    s.ChangeType(form, IndexOf(s, QStringLiteral("Integer")));
    // Check and user type came from Money and go with it. The default, also from Money, survives
    // because DefaultExplicit is still set from the step above.
    EXPECT_TRUE(form.Check.isEmpty());
    EXPECT_TRUE(form.UserDataType.isEmpty());
    EXPECT_EQ(form.Default, QStringLiteral("0")) << "made the attribute's own by the override box";
    EXPECT_TRUE(form.TypeText.isEmpty());
}

// Sizes are remembered per data type within one session. String is left with 77 and Number starts
// at 10 and 2; Number is left with 9 and "x", String shows 77 again, and Number then shows 9 and
// 2.
TEST_F(AttributeSession, EachDataTypeBringsBackTheSizesTypedForIt)
{
    TEntityEditSession entity(*f.Model, *f.Customer);
    TAttributeEditSession s(*f.Model, entity);
    TAttributeForm form;
    s.Load(form);
    form.Length = QStringLiteral("77");
    s.ChangeType(form, IndexOf(s, QStringLiteral("Number")));
    EXPECT_EQ(form.Length, QStringLiteral("10"));
    EXPECT_EQ(form.Decimal, QStringLiteral("2"));
    form.Length = QStringLiteral("9");
    form.Decimal = QStringLiteral("x");
    s.ChangeType(form, IndexOf(s, QStringLiteral("String")));
    EXPECT_EQ(form.Length, QStringLiteral("77"));
    s.ChangeType(form, IndexOf(s, QStringLiteral("Number")));
    EXPECT_EQ(form.Length, QStringLiteral("9"));
    EXPECT_EQ(form.Decimal, QStringLiteral("2")) << "a text that is no number gives the default back";
}

TEST_F(AttributeSession, KeyForcesNotNull)
{
    TEntityEditSession entity(*f.Model, *f.Customer);
    TAttributeEditSession s(*f.Model, entity);
    TAttributeForm form;
    s.Load(form);
    // The box is set first and KeyClicked called after it, as the handler works from the new state
    // of the form.
    form.Key = true;
    s.KeyClicked(form);
    EXPECT_TRUE(form.NotNull);
}

TEST_F(AttributeSession, ColumnNameFollowing)
{
    // With a rule that adds a prefix, the column name differs from the attribute name, so a plain
    // copy of the name would not pass for a derived one.
    f.Model->RULECOLNAME = QStringLiteral("C_%attname%");
    TEntityEditSession entity(*f.Model, *f.Customer);
    TAttributeEditSession s(*f.Model, entity);
    const QString derived = s.DeriveColumnName(QStringLiteral("Old"));
    // A column name follows a rename only while it still equals what the old name derives to.
    // "MINE" below doesn't, so it counts as the user's own and stays.
    EXPECT_EQ(s.FollowColumnName(QStringLiteral("Old"), QStringLiteral("New"), derived),
              s.DeriveColumnName(QStringLiteral("New")));
    EXPECT_EQ(s.FollowColumnName(QStringLiteral("Old"), QStringLiteral("New"), QStringLiteral("MINE")),
              QStringLiteral("MINE"));
    // A column name of blanks only counts as empty and is filled.
    EXPECT_EQ(s.FillEmptyColumnName(QStringLiteral("New"), QStringLiteral("  ")), s.DeriveColumnName(QStringLiteral("New")));
    // The switch is turned off after the session was made and still takes effect: neither
    // following nor filling changes the text any more.
    f.Environment.AttributeFollowingOff = true;
    EXPECT_EQ(s.FollowColumnName(QStringLiteral("Old"), QStringLiteral("New"), derived), derived);
    EXPECT_EQ(s.FillEmptyColumnName(QStringLiteral("New"), QString()), QString());
}

// One attribute and the exact messages expected for it, in order; an empty list means that it is
// valid.
struct TAttributeValidationCase
{
    const char *name;
    QString attributeName, column;
    qint32 type;
    qint32 length, decimal;
    bool pk, notNull;
    QStringList lines;
};

class AttributeValidationTable : public ::testing::TestWithParam<TAttributeValidationCase>
{
};

TEST_P(AttributeValidationTable, Lines)
{
    const TAttributeValidationCase &c = GetParam();
    TEditorsFixture f;
    f.SetOption(QStringLiteral("lPkNotNull"), true);
    f.SetOption(QStringLiteral("lAtrNotNullSupp"), true);
    // Space and hyphen are made invalid here, so BadColumnName fails on its hyphen whatever the
    // definition started with.
    f.Def->InvalidCharacters = QStringLiteral(" -");
    TAttribute *a = build::Attribute(*f.Model, *f.Customer, QStringLiteral("X"));
    TAttributeEditSession s(*f.Model, *a, QStringLiteral("CUSTOMER"));
    // The values under test go into a separate attribute, not the one being edited:
    // ValidationLines judges its argument, so the valid X in the model adds no lines.
    TAttribute probe(f.Model.get());
    probe.SetName(c.attributeName);
    probe.COLNAME = c.column;
    probe.DATATYPEID = c.type;
    probe.LENGTH = c.length;
    probe.DECIMAL = c.decimal;
    probe.SetPK(c.pk);
    probe.NOTNULL = c.notNull;
    EXPECT_EQ(s.ValidationLines(probe), c.lines);
}

// Limits depend on the type: the varchar needs a length of at least 1, the numeric allows 18 for
// both sizes, so 300 and 20 give two lines, and the integer rows pass with length 0. BlankNames
// shows that one problem doesn't hide the next.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributeValidationTable,
    ::testing::Values(
        TAttributeValidationCase{"Clean", "A", "A", TDocFixture::TypeVarchar, 10, 0, false, false, {}},
        TAttributeValidationCase{"LengthTooSmall", "A", "A", TDocFixture::TypeVarchar, 0, 0, false, false, {"Delka minimalne 1"}},
        TAttributeValidationCase{"SizesTooBig", "A", "A", TDocFixture::TypeNumeric, 300, 20, false, false,
                                 {"Delka maximalne 18", "Decim. maximalne 18"}},
        TAttributeValidationCase{"BlankNames", " ", "", TDocFixture::TypeInteger, 0, 0, false, false,
                                 {"Název atributu je prázdný", "Název sloupce je prázdný"}},
        TAttributeValidationCase{"KeyWithoutNotNull", "A", "A", TDocFixture::TypeInteger, 0, 0, true, false,
                                 {"Klíčový atribut musí být NOT NULL"}},
        TAttributeValidationCase{"BadColumnName", "A", "BAD-NAME", TDocFixture::TypeInteger, 0, 0, false, false,
                                 {"Špatný název atributu \"BAD-NAME\""}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AttributeSession, OkAndAddThreeTimesThenCancelKeepsThree)
{
    TEntityEditSession entity(*f.Model, *f.Customer);
    TEntityForm entityForm;
    entity.Load(entityForm);
    TAttributeEditSession s(*f.Model, entity);
    TAttributeForm form;
    s.Load(form);
    for (const char *name : {"A", "B", "C"}) {
        form.Name = QString::fromLatin1(name);
        form.ColumnName = form.Name;
        ASSERT_TRUE(s.AcceptAndAdd(form));
        EXPECT_TRUE(form.Name.isEmpty()) << "the next attribute starts blank";
        EXPECT_FALSE(s.Accepted);
    }
    // After the third AcceptAndAdd the form is a blank fourth attribute, so Cancel drops it
    // without a question and leaves the three already handed to the entity session.
    EXPECT_TRUE(s.Cancel(form));
    EXPECT_TRUE(f.Prompt.questions.isEmpty());
    QStringList names;
    for (int i = 0; i < entity.Attributes.Count(); ++i)
        names << entity.Attribute(i)->Name();
    EXPECT_EQ(names, (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(entity.Modified);
    EXPECT_EQ(f.Model->Attributes.Count(), 0) << "the model changes only at the entity editor's OK";
}

TEST_F(AttributeSession, OkAndAddOnAWorkingAttributeGoesOnWithANewOne)
{
    build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"));
    TEntityEditSession entity(*f.Model, *f.Customer);
    TEntityForm entityForm;
    entity.Load(entityForm);
    // Edits the entity session's working attribute, not the one in the model; it is taken after
    // Load, and the description is later read back from the same place.
    TAttributeEditSession s(*f.Model, entity, *entity.Attribute(0));
    EXPECT_EQ(s.AttributeMode(), TAttributeEditSession::InEntity);
    TAttributeForm form;
    s.Load(form);
    form.Description = QStringLiteral("key");
    ASSERT_TRUE(s.AcceptAndAdd(form));
    // AcceptAndAdd writes the existing attribute and then switches the session to a new one, so
    // the Accept below appends a second attribute instead of overwriting the first.
    EXPECT_EQ(s.AttributeMode(), TAttributeEditSession::NewInEntity);
    EXPECT_EQ(entity.Attribute(0)->DESCRIPTION, QStringLiteral("key"));
    form.Name = QStringLiteral("NEXT");
    form.ColumnName = QStringLiteral("NEXT");
    ASSERT_TRUE(s.Accept(form));
    ASSERT_EQ(entity.Attributes.Count(), 2);
    EXPECT_EQ(entity.Attribute(1)->Name(), QStringLiteral("NEXT"));
    EXPECT_EQ(entity.Attribute(1)->ENTITYID, f.Customer->ID());
}

TEST_F(AttributeSession, CancelAsksOnlyAfterChangesAndWithANameTyped)
{
    // A key without the forced flag, as imports and scripts make them.
    TAttribute *a = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
    // Guards the setup: PK without FORCEDPK must not itself look like a change, or the Unchanged
    // row would ask.
    ASSERT_FALSE(a->FORCEDPK);
    struct TCase
    {
        const char *name;
        std::function<void(TAttributeForm &)> type;
        int questions;
    };
    // A question comes only if something differs from the loaded state and the name isn't blank.
    // BlankName does change the form, yet expects 0. LengthNotANumber expects 1, so text that
    // can't be read as a number still counts as an edit.
    const std::vector<TCase> cases{
        {"Unchanged", [](TAttributeForm &) {}, 0},
        {"Described", [](TAttributeForm &form) { form.Description = QStringLiteral("x"); }, 1},
        {"BlankName", [](TAttributeForm &form) { form.Name = QStringLiteral(" "); }, 0},
        {"KeyOff", [](TAttributeForm &form) { form.Key = false; }, 1},
        {"LengthNotANumber", [](TAttributeForm &form) {
             // Made visible by the row itself, so the result doesn't depend on whether the
             // attribute's type shows a length.
             form.LengthVisible = true;
             form.Length = QStringLiteral("1x");
         }, 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt is shared by the rows, so both lists are reset: otherwise questions would add
        // up, and a Yes left unused by a row without a question would stay queued.
        f.Prompt.questions.clear();
        f.Prompt.answers = {IUserPrompt::Yes};
        TAttributeEditSession s(*f.Model, *a, QStringLiteral("CUSTOMER"));
        TAttributeForm form;
        s.Load(form);
        c.type(form);
        EXPECT_TRUE(s.Cancel(form));
        EXPECT_EQ(f.Prompt.questions.size(), c.questions);
        // The edits live in the form only, so after Cancel the model's attribute must be as
        // before, also in rows where the question was answered.
        EXPECT_EQ(a->Name(), QStringLiteral("ID"));
        EXPECT_TRUE(a->DESCRIPTION.isEmpty());
    }
}

} // namespace
