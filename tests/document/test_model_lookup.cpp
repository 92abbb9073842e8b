// Options, templates, user editors, keywords and name templates as the
// model finds them through its definition and the user's override.

#include "docmodel_fixture.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// ----------------------------------------------------------------- options

struct OptionCase
{
    // An empty optional leaves the variable out of that source altogether. The lookup must tell
    // that apart from a stored false, which ends the search.
    std::optional<bool> model, override, definition;
    // `found` separates a stored false from a missing variable. The first and third rows of the
    // table both expect value false, but only the third expects found to be true.
    bool value, found;
};

class OptionChain : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(OptionChain, TheMostSpecificSourceWithTheVariableDecides)
{
    const OptionCase &c = GetParam();
    TDocFixture f;
    const QString name = QStringLiteral("lDRISupp");
    if (c.definition)
        f.Def->Variables.SetBoolean(name, *c.definition);
    if (c.override)
        f.Override->Variables.SetBoolean(name, *c.override);
    auto m = f.NewModel();
    if (c.model)
        m->UserVars.SetBoolean(QStringLiteral("ldrisupp"), *c.model);  // names ignore letter case
    // Starting from the opposite of the expected flag forces LookupOption to write it in both
    // outcomes. Had it left the argument alone on a miss, the check of `found` would fail.
    bool found = !c.found;
    EXPECT_EQ(m->LookupOption(name, found), c.value);
    EXPECT_EQ(found, c.found);
    // The getter has no found flag to report through, so a variable that no source holds simply
    // reads as false.
    EXPECT_EQ(m->GetDRISupp(), c.value);
}

// Columns are model, override, definition, then expected value and found flag. The row {false,
// true, true, false, true} shows that the sources are ranked and not combined: the model's single
// false wins over two trues.
const OptionCase kOptions[] = {
    {{}, {}, {}, false, false},
    {{}, {}, true, true, true},
    {{}, {}, false, false, true},
    {{}, false, true, false, true},
    {{}, true, false, true, true},
    {false, true, true, false, true},
    {true, false, false, true, true},
    {true, {}, {}, true, true},
};

INSTANTIATE_TEST_SUITE_P(Sources, OptionChain, ::testing::ValuesIn(kOptions));

TEST(OptionChain, RemovingTheModelVariableRestoresTheDefinitionsValue)
{
    TDocFixture f;
    f.Def->Variables.SetBoolean(QStringLiteral("lDRISupp"), true);
    auto m = f.NewModel();
    m->UserVars.SetBoolean(QStringLiteral("lDRISupp"), false);
    EXPECT_FALSE(m->GetDRISupp());
    // Clearing takes the variable away instead of setting it to true, so the next call has to
    // reach the definition again. The same model answers false and then true with no refresh
    // between, so a getter must not keep an earlier answer.
    m->UserVars.Clear();
    EXPECT_TRUE(m->GetDRISupp());
}

TEST(OptionChain, CapabilityGettersReadTheirOwnVariable)
{
    TDocFixture f;
    // Each line is a name, a space and a number, where -1 reads as true and 0 as false. lRoleSupp
    // is left out on purpose of this list, so GetRoleSupp below is false for lack of a variable,
    // while GetAlterKeyItDescendSupp is false because of a stored 0.
    f.Def->Variables.SetLines({QStringLiteral("lIndexCaseSensitiveSupp -1"), QStringLiteral("lCardinalitySupp -1"),
                               QStringLiteral("lAlterKeyItDescendSupp 0")});
    auto m = f.NewModel();
    EXPECT_TRUE(m->GetIndexCaseSensitiveSupp());
    EXPECT_TRUE(m->GetCardinalitySupp());
    EXPECT_FALSE(m->GetAlterKeyItDescendSupp());
    EXPECT_FALSE(m->GetRoleSupp());
}

TEST(ModelDefaults, DefaultDataTypeFromTheOverrideUnlessZero)
{
    TDocFixture f;
    auto m = f.NewModel();
    EXPECT_EQ(m->GetDefaultDataTypeId(), TDocFixture::TypeVarchar);
    // The override is changed after the model was made and after a first call, so the type id has
    // to be worked out on every call. Until this line the definition's varchar is the answer.
    f.Override->DefaultTypeId = TDocFixture::TypeNumeric;
    EXPECT_EQ(m->GetDefaultDataTypeId(), TDocFixture::TypeNumeric);
    EXPECT_EQ(m->DefaultDataTypeId(), TDocFixture::TypeNumeric);
}

TEST(ModelDefaults, IntegrityDefaultsComeFromTheDefinitionAlone)
{
    TDocFixture f;
    f.Def->DefaultForeignKeyName = QStringLiteral("fk_%relname%");
    f.Def->Variables.SetLines({QStringLiteral("lDriParDelCascade -1"), QStringLiteral("lDriChildInsRestrict -1"),
                               QStringLiteral("lDriParUpdRestrict 0")});
    // Contradicts the definition's 0 for the same variable. If the defaults went through the
    // option chain, LDRIPARUPDRESTRICT would come out true.
    f.Override->Variables.SetLines({QStringLiteral("lDriParUpdRestrict -1")});
    auto m = f.NewModel();
    // The same trap at model level: through the option chain this false would win and
    // LDRIPARDELCASCADE would stay off.
    m->UserVars.SetBoolean(QStringLiteral("lDriParDelCascade"), false);
    // The definition has no variable for this flag. Setting it beforehand shows that applying the
    // defaults clears such a flag and does not leave the old value standing.
    m->LDRIPARUPDSETNULL = true;
    m->ApplyDefinitionRiDefaults();
    EXPECT_EQ(m->DefaultFkName, QLatin1String("fk_%relname%"));
    EXPECT_TRUE(m->LDRIPARDELCASCADE);
    EXPECT_TRUE(m->LDRICHILDINSRESTRICT);
    EXPECT_FALSE(m->LDRIPARUPDRESTRICT);
    EXPECT_FALSE(m->LDRIPARUPDSETNULL);
    // Applying the defaults rewrites several flags of the model, yet it must not mark the model as
    // changed.
    EXPECT_FALSE(m->Changed);
}

// ----------------------------------------------------------- templates

// A template named "T" at every level, tagged with its level; the level-5
// one is bound to entity 7.  "Sys" only in the system file, "Obj" only as
// an object template of entity 7, "D" disabled in the model.
struct TemplateLevels
{
    // Declared before the model, so it is built first and destroyed last. The model looks into the
    // fixture's definition and override lists and must not outlive them.
    TDocFixture f;
    std::unique_ptr<TModel> m;
    TemplateLevels()
    {
        TDocFixture::AddTemplate(f.Definitions.Templates, QStringLiteral("T"), tlSystem, QStringLiteral("L0"));
        TDocFixture::AddTemplate(f.Definitions.Templates, QStringLiteral("Sys"), tlSystem, QStringLiteral("L0"));
        TDocFixture::AddTemplate(f.Overrides.Templates, QStringLiteral("T"), tlUserGlobal, QStringLiteral("L1"));
        TDocFixture::AddTemplate(f.Def->Templates, QStringLiteral("T"), tlDatabase, QStringLiteral("L2"));
        TDocFixture::AddTemplate(f.Def->Templates, QStringLiteral("D"), tlDatabase, QStringLiteral("L2"));
        TDocFixture::AddTemplate(f.Override->Templates, QStringLiteral("T"), tlUserDatabase, QStringLiteral("L3"));
        m = f.NewModel();
        TDocFixture::AddTemplate(m->Templates, QStringLiteral("T"), tlModel, QStringLiteral("L4"));
        TDocFixture::AddTemplate(m->Templates, QStringLiteral("T"), tlEntity, QStringLiteral("L5"), 7);
        TDocFixture::AddTemplate(m->Templates, QStringLiteral("Obj"), tlEntity, QStringLiteral("L5"), 7);
        // AddTemplate returns the template it added, so it can be disabled in place. The
        // definition's "D" stays enabled and is what a search of all levels should reach.
        TDocFixture::AddTemplate(m->Templates, QStringLiteral("D"), tlModel, QStringLiteral("L4"))->Enabled = false;
    }
};

struct FindCase
{
    const char *name;
    qint32 objectId;
    // The level to search goes in here: tlAll for every level, any other value for that level
    // alone.
    quint8 level;
    const char *tag;  // nullptr: none found
    // Means nothing in rows without a tag, because a failed search is expected to leave the
    // caller's level as it was.
    quint8 foundLevel;
};

class FindTemplateLevels : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindTemplateLevels, SearchesTheLevelsAsked)
{
    const FindCase &c = GetParam();
    TemplateLevels t;
    quint8 level = c.level;
    TTemplate *found = t.m->FindTemplate(QString::fromLatin1(c.name), c.objectId, level);
    QStringList *lines = nullptr;
    // FindTemplate writes the level of its hit into its argument, so the second call needs a fresh
    // copy. For {"T", 7, tlAll} the first variable already holds tlEntity by now, and reusing it
    // would search that one level instead of all.
    quint8 level2 = c.level;
    lines = t.m->GetTemplateLines(QString::fromLatin1(c.name), c.objectId, level2);
    if (!c.tag) {
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(lines, nullptr);
        EXPECT_EQ(level, c.level);
        return;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Value.value(0), QLatin1String(c.tag));
    EXPECT_EQ(level, c.foundLevel);
    // Compares addresses, not texts: GetTemplateLines hands out the template's own list, so a
    // change made through the pointer changes the template itself.
    EXPECT_EQ(lines, &found->Value);
}

// The row with "  t " expects the same hit as "T": names are trimmed and compared without letter
// case. For "T" the tags run from L5 down to L0 as the level asked goes down, so each source is
// proved reachable by itself.
const FindCase kFinds[] = {
    {"T", 7, tlAll, "L5", tlEntity},
    {"  t ", 7, tlAll, "L5", tlEntity},
    {"T", 0, tlAll, "L4", tlModel},       // all levels never give an object template without an object
    {"T", 8, tlAll, "L4", tlModel},       // another object's template does not match
    {"T", 7, tlEntity, "L5", tlEntity},
    {"T", 0, tlEntity, nullptr, 0},
    {"T", 7, tlModel, "L4", tlModel},
    {"T", 0, tlUserDatabase, "L3", tlUserDatabase},
    {"T", 0, tlDatabase, "L2", tlDatabase},
    {"T", 0, tlUserGlobal, "L1", tlUserGlobal},
    {"T", 0, tlSystem, "L0", tlSystem},
    {"Sys", 0, tlAll, "L0", tlSystem},
    {"Sys", 0, tlDatabase, nullptr, 0},   // one level only: "inherited" goes one level down, no further
    {"Sys", 0, tlUserGlobal, nullptr, 0},
    {"Obj", 8, tlAll, nullptr, 0},
    {"D", 0, tlAll, "L2", tlDatabase},    // the disabled model template lets the definition's through
    {"D", 0, tlModel, nullptr, 0},
    {"None", 7, tlAll, nullptr, 0},
};

INSTANTIATE_TEST_SUITE_P(Levels, FindTemplateLevels, ::testing::ValuesIn(kFinds));

TEST(FindTemplate, WithoutAnOverrideTheOtherLevelsStillAnswer)
{
    TemplateLevels t;
    // The override is taken away while the model is alive, so a lookup must cope with finding none
    // instead of relying on one seen earlier.
    t.f.Overrides.RemoveById(TDocFixture::DefId);
    quint8 level = tlAll;
    TTemplate *found = t.m->FindTemplate(QStringLiteral("D"), 0, level);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(level, tlDatabase);
    // The search above left tlDatabase in `level`, so it has to be set again. The only "T" at
    // tlUserDatabase went with the override, and a search of one level must not fall back to the
    // definition's L2.
    level = tlUserDatabase;
    EXPECT_EQ(t.m->FindTemplate(QStringLiteral("T"), 0, level), nullptr);
}

// Script templates (language 1) by language code and category.
struct LanguageTemplates
{
    TDocFixture f;
    std::unique_ptr<TModel> m;
    // Builds on AddTemplate and fills in what the language search looks at. The parent id comes
    // before the category, so a template with a category has to pass its parent as well, as "Cat"
    // does with 0.
    static TTemplate *Add(TTemplateList &list, const QString &name, const QString &code, const QString &tag,
                          quint8 level = tlModel, qint32 idParent = 0, qint32 category = 0)
    {
        TTemplate *t = TDocFixture::AddTemplate(list, name, level, tag, idParent);
        // The search takes only templates of language 1. "Plain" is set back to 0 after this call
        // and must not be found, although its name and code match.
        t->Language = 1;
        t->LanguageWin = code;
        t->Category = category;
        return t;
    }
    LanguageTemplates()
    {
        const QString csy = QStringLiteral("csy"), any = QStringLiteral("---");
        Add(f.Definitions.Templates, QStringLiteral("Gen"), csy, QStringLiteral("system csy"), tlSystem);
        Add(f.Def->Templates, QStringLiteral("Gen"), csy, QStringLiteral("definition csy"), tlDatabase);
        Add(f.Overrides.Templates, QStringLiteral("Order"), csy, QStringLiteral("user shared"), tlUserGlobal);
        Add(f.Def->Templates, QStringLiteral("Order"), csy, QStringLiteral("definition"), tlDatabase);
        Add(f.Definitions.Templates, QStringLiteral("Report"), any, QStringLiteral("system any"), tlSystem);
        Add(f.Def->Templates, QStringLiteral("Cat"), csy, QStringLiteral("category 3"), tlDatabase, 0, 3);
        Add(f.Def->Templates, QStringLiteral("Plain"), csy, QStringLiteral("template language"), tlDatabase)->Language = 0;
        m = f.NewModel();
        Add(m->Templates, QStringLiteral("Gen"), any, QStringLiteral("model any"));
        // The order of this line and the next matters. Both "Ent" templates sit in the model's
        // list and both fit object 7, so the one added first is the expected hit; swapping them
        // would turn the result into "object 7".
        Add(m->Templates, QStringLiteral("Ent"), csy, QStringLiteral("model"));
        Add(m->Templates, QStringLiteral("Ent"), csy, QStringLiteral("object 7"), tlEntity, 7);
        Add(m->Templates, QStringLiteral("Bound"), csy, QStringLiteral("object 7"), tlEntity, 7);
        Add(m->Templates, QStringLiteral("Off"), csy, QStringLiteral("disabled"))->Enabled = false;
        // Added to the definition after the model was made. The "Off" case still expects it, so
        // the search has to read the definition's current list.
        Add(f.Def->Templates, QStringLiteral("Off"), csy, QStringLiteral("definition"), tlDatabase);
    }
};

// The search makes two passes over the sources, first for the code asked and then for "---". "Gen"
// shows why the passes are not merged: for "csy" the definition's template wins although the
// model, which is searched earlier, holds a "---" one, and only "enu" gets "model any".
TEST(FindTemplateForLanguage, LanguageFirstThenLanguageIndependentThroughAllSources)
{
    LanguageTemplates t;
    struct Case
    {
        const char *name, *code;
        qint32 objectId;
        // A bit mask in which bit n admits category n: "Cat" has category 3, so 1u << 3 finds it
        // and 1u << 4 does not. Mask 0 does not shut out templates of category 0, even though bit
        // 0 is clear.
        quint16 categories;
        const char *tag;
    };
    const Case cases[] = {
        {"Gen", "csy", 0, 0, "definition csy"},   // the language's template before "---"
        {"Gen", "enu", 0, 0, "model any"},        // no "enu": the "---" one
        {"Report", "enu", 0, 0, "system any"},    // "---" searched through every source again
        {"Order", "csy", 0, 0, "user shared"},    // the user's shared templates before the definition's
        {"Ent", "csy", 7, 0, "model"},            // the first in list order of the model's list
        {"Bound", "csy", 7, 0, "object 7"},
        {"Bound", "csy", 8, 0, nullptr},
        {"Bound", "csy", 0, 0, nullptr},
        {"Cat", "csy", 0, 1u << 3, "category 3"},
        {"Cat", "csy", 0, 1u << 4, nullptr},
        {"Plain", "csy", 0, 0, nullptr},          // not a script
        {"Off", "csy", 0, 0, "definition"},
    };
    for (const Case &c : cases) {
        // Adds the row's name and code to any failure inside this pass of the loop; without it a
        // failed check would not show which row it came from.
        SCOPED_TRACE(std::string(c.name) + " " + c.code);
        TTemplate *found = t.m->FindTemplateForLanguage(QString::fromLatin1(c.name), QString::fromLatin1(c.code),
                                                        c.objectId, c.categories);
        if (!c.tag) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        // A failed ASSERT leaves the whole test, so the rows after it are not run. It is needed
        // because the next line dereferences the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Value.value(0), QLatin1String(c.tag));
    }
}

// ------------------------------------------------------------ user editors

TEST(UserEditors, CountedAndFoundAcrossModelDefinitionAndOverride)
{
    TDocFixture f;
    // Editors are chosen by a mask with one bit per level, so a single call can ask for several
    // levels at once.
    const quint32 entities = 1u << ulEntity;
    TUserEdit *d1 = TDocFixture::AddEditor(f.Def->UserEdits, QStringLiteral("d1"), ulEntity);
    // Disabled, and placed between d1 and d2 so that positions are tested too: it must be skipped
    // without using up a number, which puts d2 at position 2.
    TDocFixture::AddEditor(f.Def->UserEdits, QStringLiteral("off"), ulEntity, ueText, {}, false);
    TUserEdit *d2 = TDocFixture::AddEditor(f.Def->UserEdits, QStringLiteral("d2"), ulEntity);
    TDocFixture::AddEditor(f.Def->UserEdits, QStringLiteral("attr"), ulAttribute);
    TUserEdit *o1 = TDocFixture::AddEditor(f.Override->UserEdits, QStringLiteral("o1"), ulEntity);
    TDocFixture::AddEditor(f.Override->UserEdits, QStringLiteral("high"), 20);
    auto m = f.NewModel();
    TUserEdit *m1 = TDocFixture::AddEditor(m->UserEdits, QStringLiteral("m1"), ulEntity);

    EXPECT_EQ(m->CountUserEdits(entities), 4);
    // The four enabled entity editors plus "attr"; the disabled one is not counted here either.
    EXPECT_EQ(m->CountUserEdits(entities | (1u << ulAttribute)), 5);
    EXPECT_EQ(m->CountUserEdits(0xFFFFFFFFu), 5);  // a level above 15 never matches
    // Positions run through the model first, then the definition, then the override, each in list
    // order. m1 was created last and still comes first.
    const std::vector<TUserEdit *> expected{m1, d1, d2, o1};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(m->FindUserEditAt(p, entities), expected[size_t(p)]) << p;
    // Positions start at 0, so with four matches 4 is the first one past the end. Both this and a
    // negative position give null.
    EXPECT_EQ(m->FindUserEditAt(4, entities), nullptr);
    EXPECT_EQ(m->FindUserEditAt(-1, entities), nullptr);
    // Takes the mask first and the position second, the reverse of FindUserEditAt.
    EXPECT_EQ(m->FindUserEdit(entities, 2), d2);

    // What an entity shows scripts comes through the same lookup.
    TEntity *e = build::Entity(*m, QStringLiteral("E"));
    EXPECT_EQ(e->CountUserEditors().AsInt(), 4);
}

TEST(UserEditors, RefreshGivesEveryObjectTheVariablesItLacks)
{
    TDocFixture f;
    TDocFixture::AddEditor(f.Def->UserEdits, QStringLiteral("audited"), ulEntity, ueBoolean, QStringLiteral("1"));
    TDocFixture::AddEditor(f.Def->UserEdits, QStringLiteral("note"), ulAttribute, ueText, QStringLiteral("abc"));
    TDocFixture::AddEditor(f.Override->UserEdits, QStringLiteral("owner"), ulModel, ueEnum, QStringLiteral("ops"));
    // Level 9 is neither the model, an entity nor an attribute here, so the refresh must not hand
    // this variable to the model, as checked at the end.
    TDocFixture::AddEditor(f.Override->UserEdits, QStringLiteral("ignored"), 9, ueText, QStringLiteral("x"));
    auto m = f.NewModel();
    // Same name and level as the definition's editor but with the opposite default, so the value
    // that e1 receives tells which of the two was used.
    TDocFixture::AddEditor(m->UserEdits, QStringLiteral("audited"), ulEntity, ueBoolean, QStringLiteral("0"));
    TEntity *e1 = build::Entity(*m, QStringLiteral("A"));
    TEntity *e2 = build::Entity(*m, QStringLiteral("B"));
    e2->UserVars.SetLines({QStringLiteral("audited 0")});
    TAttribute *a = build::Attribute(*m, *e1, QStringLiteral("c"));
    // Has to come after the objects are built, since it fills in the variables of objects that
    // already exist.
    m->RefreshUserVariables();
    // The model's own editor comes first and gives its default.
    EXPECT_FALSE(e1->UserVars.GetBoolean(QStringLiteral("audited")));
    EXPECT_FALSE(e2->UserVars.GetBoolean(QStringLiteral("audited")));
    EXPECT_EQ(a->UserVars.GetString(QStringLiteral("note")), QLatin1String("abc"));
    // Editors apply to their own level only: the attribute gets "note" but not the entity's
    // "audited".
    EXPECT_FALSE(a->UserVars.HasVariable(QStringLiteral("audited")));
    EXPECT_EQ(m->UserVars.GetString(QStringLiteral("owner")), QLatin1String("ops"));
    EXPECT_FALSE(m->UserVars.HasVariable(QStringLiteral("ignored")));

    // The default is that of the editor passed in, not of the first one with the same name: it is
    // true here although the model's own "audited" gives false. The value is converted by the
    // editor's type, "1" to a boolean and "abc" to a string.
    EXPECT_EQ(m->GetUserEditorDefault(*f.Def->UserEdits.GetBase(0)).AsBool(), true);
    EXPECT_EQ(m->GetUserEditorDefault(*f.Def->UserEdits.GetBase(1)).AsString(), QLatin1String("abc"));
}

// ------------------------------------------------------ keywords, versions

TEST(ModelLookup, KeywordsOfTheDefinition)
{
    TDocFixture f;
    // The second keyword is padded on purpose. "table" below still matches it, so blanks are
    // dropped from the stored words as well as from the text asked.
    f.Def->Keywords = QStringList{QStringLiteral("SELECT"), QStringLiteral(" TABLE ")};
    auto m = f.NewModel();
    EXPECT_TRUE(m->IsKeyword(QStringLiteral("  select ")));
    EXPECT_TRUE(m->IsKeyword(QStringLiteral("table")));
    // Only whole words count, so the beginning of SELECT is no keyword.
    EXPECT_FALSE(m->IsKeyword(QStringLiteral("sel")));
    EXPECT_FALSE(m->IsKeyword(QString()));
    // Compares addresses: the model returns the definition's own list and keeps no copy that could
    // go stale.
    EXPECT_EQ(&m->GetKeywords(), &f.Def->Keywords);
    // No database id is set on this model, so it has no definition to ask, and IsKeyword must
    // answer false without one.
    TModel unbound(nullptr, &f.Settings);
    EXPECT_FALSE(unbound.IsKeyword(QStringLiteral("SELECT")));
}

TEST(ModelLookup, FileVersionNumber)
{
    // The number is major * 1000000 + minor * 1000 + the third part, so "2.15.3" gives 2000000 +
    // 15000 + 3 = 2015003. Empty parts are skipped, which makes "1..2" read as 1.2, and a fourth
    // part is ignored. One part that is no number turns the whole result into 0. "3000.0.0" would
    // be 3000000000, more than a qint32 can hold, and gives 0 too.
    const std::pair<const char *, qint32> cases[] = {
        {"2.15", 2015000}, {"2.15.3", 2015003}, {"", 0},        {"  ", 0},     {"1..2", 1002000},
        {"2", 2000000},    {"x.1", 0},          {"1.2.3.4", 1002003}, {"1.2a", 0},   {" 2 . 15 ", 2015000},
        {"3000.0.0", 0},
    };
    TDocFixture f;
    TModel m(nullptr, &f.Settings);
    for (const auto &[text, number] : cases) {
        m.FILEVERSION = QString::fromLatin1(text);
        EXPECT_EQ(m.GetFileVersionNumber(), number) << text;
    }
}

// ---------------------------------------------------------- name templates

TEST(ModelLookup, NameTemplatesMatchPlaceholdersInAnyCase)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *parent = build::Entity(*m, QStringLiteral("Customer"));
    TEntity *child = build::Entity(*m, QStringLiteral("Orders"));
    TRelace *r = build::Relation(*m, *parent, *child);
    r->SetName(QStringLiteral("places"));
    EXPECT_EQ(m->ExpandRelationNameTemplate(QStringLiteral("FK_%ParentTableName%_%childtablename%_%RELNAME%"), *r),
              QLatin1String("FK_Customer_Orders_places"));

    // A value holding a later placeholder is expanded by that later pair.
    TEntity *odd = build::Entity(*m, QStringLiteral("t_%colname%"));
    TAttribute *a = build::Attribute(*m, *odd, QStringLiteral("price"));
    EXPECT_EQ(m->ExpandAttributeNameTemplate(QStringLiteral("df_%TableName%"), *a), QLatin1String("df_t_price"));
    // An attribute without its entity keeps the table placeholder.
    a->ENTITYID = 999;
    EXPECT_EQ(m->ExpandAttributeNameTemplate(QStringLiteral("%tablename%.%colname%"), *a),
              QLatin1String("%tablename%.price"));

    TIndex *index = build::Index(*m, *parent, {});
    index->SetName(QStringLiteral("ix1"));
    // The last percent sign belongs to no placeholder and has to come through unchanged.
    EXPECT_EQ(m->ExpandIndexNameTemplate(QStringLiteral("%TABLENAME%_%indexname% 100%"), *index),
              QLatin1String("Customer_ix1 100%"));
}

// -------------------------------------------------------------- type texts

TEST(ModelTypes, TextsThroughDictionaryAndExportTypes)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *e = build::Entity(*m, QStringLiteral("E"));
    TDictType *money = m->DictTypes.AddDictType(QStringLiteral("Money"), TDocFixture::TypeNumeric, 12, 2);
    money->DICTNAME = QStringLiteral("d_money");
    money->DEFAULT = QStringLiteral("0");
    money->CHECK = QStringLiteral("value >= 0");
    TDictType *counter = m->DictTypes.AddDictType(QStringLiteral("Counter"), TDocFixture::TypeSerial, 0, 0);
    TAttribute *price = build::Attribute(*m, *e, QStringLiteral("price"));
    // No data type is set on the attribute itself, so NUMERIC and the 12,2 come through the
    // dictionary type.
    price->DICTTYPEID = money->ID();
    // Set without an override flag, unlike CHECK below. The details must therefore report the
    // dictionary's default "0" but the attribute's own check "price < 100".
    price->DEFAULT = QStringLiteral("1");
    price->OVERRIDECHECK = true;
    price->CHECK = QStringLiteral("price < 100");
    TAttribute *name = build::Attribute(*m, *e, QStringLiteral("name"));
    name->DATATYPEID = TDocFixture::TypeVarchar;
    name->LENGTH = 40;
    TAttribute *ref = build::Attribute(*m, *e, QStringLiteral("ref"));
    ref->DICTTYPEID = counter->ID();
    ref->SetFkSource(1, 1, 1);

    QString text;
    m->GetAttributeTypeFullText(*price, text);
    EXPECT_EQ(text, QLatin1String("NUMERIC(12,2)"));
    m->GetAttributeTypeShortText(price->ID(), text);
    EXPECT_EQ(text, QLatin1String("Number(12,2)"));
    m->GetAttributeTypeFullText(*name, text);
    EXPECT_EQ(text, QLatin1String("VARCHAR(40)"));
    EXPECT_EQ(m->AttributeTypeFullText(*name), QLatin1String("VARCHAR(40)"));
    // A foreign key takes the export type of its dictionary type.
    m->GetAttributeTypeShortText(ref->ID(), text);
    EXPECT_EQ(text, QLatin1String("Integer"));
    // The full text keeps the dictionary type's SERIAL even for a foreign key. The export type
    // shows in the short text above and in both TypeName and TypeText of the details below.
    m->GetAttributeTypeFullText(*ref, text);
    EXPECT_EQ(text, QLatin1String("SERIAL"));
    m->GetDictTypePhysicalName(money->ID(), text);
    EXPECT_EQ(text, QLatin1String("d_money"));

    TAttributeTypeDetails d;
    ASSERT_TRUE(m->GetAttributeTypeDetails(price->ID(), d));
    EXPECT_EQ(d.TypeName, QLatin1String("Number"));
    EXPECT_EQ(d.TypeText, QLatin1String("NUMERIC(12,2)"));
    EXPECT_EQ(d.Length, 12);
    EXPECT_EQ(d.Decimal, 2);
    EXPECT_EQ(d.Default, QLatin1String("0"));  // not overridden
    EXPECT_EQ(d.Check, QLatin1String("price < 100"));
    ASSERT_TRUE(m->GetAttributeTypeDetails(ref->ID(), d));
    EXPECT_EQ(d.TypeName, QLatin1String("Integer"));
    EXPECT_EQ(d.TypeText, QLatin1String("INTEGER"));
    EXPECT_FALSE(m->GetAttributeTypeDetails(999, d));

    // A dictionary type that is gone counts as none.
    price->DICTTYPEID = 999;
    // With the dictionary id leading nowhere, the attribute's own data type decides, so it is set
    // here to something other than NUMERIC.
    price->DATATYPEID = TDocFixture::TypeInteger;
    m->GetAttributeTypeFullText(*price, text);
    EXPECT_EQ(text, QLatin1String("INTEGER"));

    QString dtext, check, udt;
    EXPECT_TRUE(m->DictTypeTexts(money->ID(), dtext, check, udt));
    EXPECT_EQ(check, QLatin1String("value >= 0"));
    EXPECT_FALSE(m->DictTypeTexts(999, dtext, check, udt));
}

TEST(ModelTypes, DataTypeLookup)
{
    TDocFixture f;
    auto m = f.NewModel();
    TDictType *money = m->DictTypes.AddDictType(QStringLiteral("Money"), TDocFixture::TypeNumeric, 12, 2);
    // Collects the messages the model shows, so it has to exist before the first call that may
    // report one.
    ScriptedPrompt prompt;
    EXPECT_EQ(m->GetDataType(TDocFixture::TypeVarchar, 0)->Name(), QLatin1String("String"));
    EXPECT_EQ(m->GetDataType(0, money->ID())->Name(), QLatin1String("Number"));
    EXPECT_TRUE(prompt.messages.isEmpty());
    // With neither a type nor a dictionary type the result is null and one message is shown. The
    // successful calls before it must have shown none.
    EXPECT_EQ(m->GetDataType(0, 0), nullptr);
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Chyba pri vraceni typu")});
}

TEST(ModelTypes, ColumnLists)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *e = build::Entity(*m, QStringLiteral("E"));
    TEntity *c = build::Entity(*m, QStringLiteral("C"));
    TAttribute *a = build::Attribute(*m, *e, QStringLiteral("a"), true);
    TAttribute *b = build::Attribute(*m, *e, QStringLiteral("b"));
    TAttribute *k = build::Attribute(*m, *e, QStringLiteral("k"), true);
    TRelace *r = build::Relation(*m, *e, *c);
    // The columns are given against the order in which the attributes were made, so "b,a" proves
    // that the list follows the index items. The alternate key does the same with "k,b".
    TIndex *index = build::Index(*m, *e, {b, a});
    TAlterKey *key = build::AlterKey(*m, *e, {k, b});
    QString text;
    m->GetIndexColumnList(index->ID(), text);
    EXPECT_EQ(text, QLatin1String("b,a"));
    m->GetAlterKeyColumnList(key->ID(), text);
    EXPECT_EQ(text, QLatin1String("k,b"));
    // The parent key has no item list of its own here: it is made of the attributes built with
    // true, in the order of the entity, so b is left out.
    m->GetRelationParentKeyList(r->ID(), text);
    EXPECT_EQ(text, QLatin1String("a,k"));

    TTempList copies;
    // Both calls add to the same list, the two index items at 0 and 1 and the two key items at 2
    // and 3. The casts below are unchecked and depend on this order.
    m->CloneEntityIndexItems(e->ID(), copies);
    m->CloneEntityAlterKeyItems(e->ID(), copies);
    ASSERT_EQ(copies.Count(), 4);
    EXPECT_EQ(static_cast<TIndex_item *>(copies.GetItem(0))->ATTRIBUTEID, b->ID());
    EXPECT_EQ(static_cast<TAlterKeyItem *>(copies.GetItem(2))->ATTRIBUTEID, k->ID());
    EXPECT_NE(copies.GetItem(0), m->IndexItems.GetBase(0));
    // The clones belong to the caller. They are freed before the list is cleared, because clearing
    // first would lose the pointers; the model's own items stay, as the last count shows.
    copies.FreeItems();
    copies.Clear();
    EXPECT_EQ(m->IndexItems.Count(), 2);
}

} // namespace

// ------------------------------------------- definitions read from a file

TEST(ModelWithDefinitionFile, BindsAndLooksUpThroughTheLoadedDefinitions)
{
    // The settings hold plain pointers to these two lists. Declaring the lists before the settings
    // and the model makes them outlive both.
    tlist_sady definitions;
    TCustomList_Sady overrides;
    definitions.LoadFromFile(QStringLiteral(BRINDLE_TEST_DATA "/Brindle.TS2"));
    definitions.RefreshVariables();
    BindOverrides(definitions, overrides);
    TDefaultDocumentSettings settings;
    settings.DefinitionList = &definitions;
    settings.CustomList = &overrides;

    TModel m(nullptr, &settings);
    // This call binds the model to a definition by its id. Everything below depends on it, so a
    // null definition ends the test at the next line.
    m.SetDatabaseId(100);
    ASSERT_NE(m.Definition, nullptr);
    EXPECT_EQ(m.Definition->Name(), QLatin1String("Fixture SQL A"));
    EXPECT_EQ(m.DataTypes->Count(), 4);
    EXPECT_TRUE(m.GetDRISupp());
    EXPECT_FALSE(m.GetCardinalitySupp());
    EXPECT_TRUE(m.IsKeyword(QStringLiteral("order")));
    EXPECT_EQ(m.CountUserEdits(1u << ulEntity), 1);

    TEntity *e = build::Entity(m, QStringLiteral("T"));
    TAttribute *a = e->AddAttribute();
    QString text;
    // Only a length is set, no data type, so the VARCHAR in the text has to come from the default
    // type.
    a->LENGTH = 30;
    m.GetAttributeTypeFullText(*a, text);
    EXPECT_EQ(text, QLatin1String("VARCHAR(30)"));

    // The definition's templates are level 2 once the overrides are bound.
    quint8 level = tlAll;
    TTemplate *verification = m.FindTemplate(QStringLiteral("Verification"), 0, level);
    ASSERT_NE(verification, nullptr);
    EXPECT_EQ(level, tlDatabase);
    // Reaches the same template object by language code and category 7 as the search by level did.
    EXPECT_EQ(m.FindTemplateForLanguage(QStringLiteral("Verification"), QStringLiteral("csy"), 0, 1u << 7),
              verification);
    // Reset because the search above left tlDatabase in it. "Header" is expected at tlSystem,
    // which a search of that one level would not reach.
    level = tlAll;
    EXPECT_NE(m.FindTemplate(QStringLiteral("Header"), 0, level), nullptr);
    EXPECT_EQ(level, tlSystem);

    m.ApplyDefinitionRiDefaults();
    EXPECT_TRUE(m.LDRIPARDELRESTRICT);
    EXPECT_TRUE(m.LDRIPARDELCASCADE);
    EXPECT_FALSE(m.LDRIPARUPDCASCADE);

    // A model moves to another definition and back.
    m.SetDatabaseId(5001);
    EXPECT_EQ(m.Definition->Name(), QLatin1String("Fixture SQL B"));
    EXPECT_TRUE(m.IsKeyword(QStringLiteral("LIMIT")));
    EXPECT_FALSE(m.IsKeyword(QStringLiteral("ORDER")));
}
