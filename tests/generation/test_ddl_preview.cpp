// The DDL preview of an entity or relation being edited: a private model
// with copies of the edited objects, one template over it, the source
// model untouched.

#include "generator_fixture.h"

#include "generation/ddl_preview.h"
#include "generation/generation_run.h"
#include "generation/generator.h"
#include "document/model.h"
#include "example_env.h"
#include "example_models.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_templates.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

namespace {

// Fixture for previews of an entity or relation under edit. The model in f stands for the source
// model, and the five lists stand for what an editor holds before its changes are stored. Objects
// placed in these lists belong to the fixture and are freed by it, so an object that the model
// owns must not be put in them.
class DdlPreview : public ::testing::Test
{
protected:
    TGenFixture f;
    TTempList Attributes, Indexes, IndexItems, AlterKeys, AlterKeyItems;

    // FreeItems has to come before Clear, because Clear drops the pointers without deleting the
    // objects. The body of a destructor runs before the members are destroyed, so the model that
    // created the items is still alive here.
    ~DdlPreview() override
    {
        for (TTempList *l : {&Attributes, &Indexes, &IndexItems, &AlterKeys, &AlterKeyItems}) {
            l->FreeItems();
            l->Clear();
        }
    }

    // CreateItem makes an attribute without adding it to the model's collection, so it is known
    // only to the working list. That is why the model's attribute count can still be 0 after a
    // preview that shows columns.
    TAttribute *WorkingAttribute(const TEntity &e, const QString &column)
    {
        auto *a = static_cast<TAttribute *>(f.Model->Attributes.CreateItem());
        a->ENTITYID = e.ID();
        a->SetName(column);
        a->COLNAME = column;
        Attributes.Add(a);
        return a;
    }

    // AddNewItem puts the attribute into the model itself, where a relation preview looks for key
    // columns. The model owns the result, so it stays out of the working lists.
    TAttribute *ModelAttribute(const TEntity &e, const QString &column, bool pk = false)
    {
        TAttribute *a = f.Model->Attributes.AddNewItem();
        a->ENTITYID = e.ID();
        a->SetName(column);
        a->COLNAME = column;
        a->SetPK(pk);
        return a;
    }

    // Lists that a test leaves empty are passed on as they are, which previews an entity without
    // columns, indexes or keys.
    TDdlPreviewResult PreviewOf(TEntity &working)
    {
        return PreviewEntityDdl(*f.Model, working, Attributes, Indexes, IndexItems, AlterKeys, AlterKeyItems);
    }
};

// The text must come from the working copy and the working list, not from the stored entity. The
// template writes the table name, then FORCOL joins the column names with a comma, so T_NEW with A
// and B gives "table T_NEW A,B".
TEST_F(DdlPreview, NewEntityShowsItsWorkingAttributes)
{
    f.Add(2, QStringLiteral("PreviewTable"),
          {QStringLiteral("@FORTABLE('', '', 'table ' + TABLENAME + ' ' + FORCOL('', ',', COLNAME, '', ''), '', '')")});
    TEntity *e = f.AddTable(QStringLiteral("T_OLD"));
    // Building the test data may mark the model as changed. Clearing the flag here lets the later
    // check on Changed see only what the preview did.
    f.Model->SetModified(false);
    // The rename goes into this copy alone. The stored entity keeps T_OLD, which the last checks
    // confirm.
    TEntity working(f.Model.get());
    working.Assign(*e);
    working.TABLENAME = QStringLiteral("T_NEW");
    WorkingAttribute(*e, QStringLiteral("A"));
    WorkingAttribute(*e, QStringLiteral("B"));
    const TDdlPreviewResult r = PreviewOf(working);
    EXPECT_FALSE(r.Failed) << r.Text.toStdString();
    EXPECT_EQ(r.Text.trimmed(), QStringLiteral("table T_NEW A,B"));
    EXPECT_FALSE(f.Model->Changed);
    EXPECT_EQ(f.Model->Attributes.Count(), 0);
    EXPECT_EQ(e->TABLENAME, QStringLiteral("T_OLD"));
    EXPECT_EQ(f.OpenModels.Count(), 1) << "the preview model never joins the open models";
}

// A function the generator does not know makes evaluation fail. The error must come back as Failed
// with a message in Text, not as an exception, so that the caller has something to show.
TEST_F(DdlPreview, TemplateErrorIsTheText)
{
    f.Add(2, QStringLiteral("PreviewTable"), {QStringLiteral("@NOSUCHFUNCTION(1)")});
    TEntity *e = f.AddTable(QStringLiteral("T"));
    f.Model->SetModified(false);
    const TDdlPreviewResult r = PreviewOf(*e);
    EXPECT_TRUE(r.Failed);
    EXPECT_FALSE(r.Text.isEmpty());
    EXPECT_FALSE(f.Model->Changed);
}

TEST_F(DdlPreview, AFailureBuildingThePreviewIsTheText)
{
    TEntity *parent = f.AddTable(QStringLiteral("P"));
    TEntity *child = f.AddTable(QStringLiteral("C"));
    TRelace *r = f.Model->Relations.AddRelation(parent->ID(), child->ID());
    f.Model->SetModified(false);
    // A model whose definition is gone cannot bind a preview model to it.
    f.Model->DATABASEID = 987654;
    // Both previews run while the loop's list is built, so an exception from either would end the
    // test before the first check. Entity and relation previews must each turn a failure of the
    // building step into a failed result.
    for (const TDdlPreviewResult &result : {PreviewOf(*parent), PreviewRelationDdl(*f.Model, *r)}) {
        EXPECT_TRUE(result.Failed);
        EXPECT_FALSE(result.Text.isEmpty());
    }
    EXPECT_FALSE(f.Model->Changed);
}

// The same run of three blank lines goes through both previews. The entity text comes back with
// one of them, "a\n\nb", and the relation text with all three, "a\n\n\n\nb".
TEST_F(DdlPreview, BlankLinesCutInTheEntityPreviewOnly)
{
    const QStringList lines{QStringLiteral("a"), QString(), QString(), QString(), QStringLiteral("b")};
    f.Add(2, QStringLiteral("PreviewTable"), lines);
    f.Add(2, QStringLiteral("PreviewRelation"), QStringList{QStringLiteral("x")} + lines);
    TEntity *parent = f.AddTable(QStringLiteral("P"));
    TEntity *child = f.AddTable(QStringLiteral("C"));
    TRelace *r = f.Model->Relations.AddRelation(parent->ID(), child->ID());
    const QString entity = PreviewOf(*parent).Text;
    const QString relation = PreviewRelationDdl(*f.Model, *r).Text;
    // Three line ends in a row would mean two adjacent blank lines, one more than the entity
    // preview lets through.
    EXPECT_EQ(entity.count(QStringLiteral("\n\n\n")), 0) << entity.toStdString();
    EXPECT_TRUE(entity.contains(QStringLiteral("a\n\nb"))) << entity.toStdString();
    EXPECT_TRUE(relation.contains(QStringLiteral("a\n\n\n\nb"))) << relation.toStdString();
}

// With a limit of 1, the first two lines are copied whatever they hold and later runs are cut to
// one blank line. Four blank lines before "c" therefore leave two. In the whitespace case the
// first blank line survives with its two spaces and the one holding a tab is dropped.
TEST(LimitBlankLines, Table)
{
    struct TCase
    {
        const char *name;
        QString in, out;
    };
    const std::vector<TCase> cases{
        {"RunCutToOne", "a\nb\n\n\n\nc", "a\nb\n\nc"},
        {"FirstTwoLinesKept", "\n\n\n\nc", "\n\nc"},
        {"SingleBlankKept", "a\nb\n\nc\n\nd", "a\nb\n\nc\n\nd"},
        {"WhitespaceCountsAsBlank", "a\nb\n  \n\t\nc", "a\nb\n  \nc"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(LimitBlankLines(c.in, 1), c.out) << c.name;
}

// When parent and child are the same entity, the preview model must hold one copy of it. A second
// copy would show both in the entity count and as a second NODE in the generated list.
TEST_F(DdlPreview, SelfRelationHoldsOneEntity)
{
    f.Add(2, QStringLiteral("PreviewRelation"), {QStringLiteral("@FORTABLE('', ',', TABLENAME, '', '')")});
    TEntity *e = f.AddTable(QStringLiteral("NODE"));
    ModelAttribute(*e, QStringLiteral("ID"), true);
    TRelace *r = f.Model->Relations.AddRelation(e->ID(), e->ID());
    // The helper is driven by hand because PreviewRelationDdl hands back only the result, not the
    // model behind it. The relation is set first, since BuildPreviewModel works from it.
    TDDLPreviewRelationHelper helper(*f.Model);
    helper.SetWorkingRelation(*r);
    helper.BuildPreviewModel();
    EXPECT_EQ(helper.GetModel()->Entities.Count(), 1);
    EXPECT_EQ(PreviewRelationDdl(*f.Model, *r).Text.trimmed(), QStringLiteral("NODE"));
}

// The parent has a primary key ID and an alternate key of three columns, and the relation refers
// to the alternate key. An ID among the migrated columns would mean that KEYTYPE had been ignored.
TEST_F(DdlPreview, AlternateKeyMigratesItsThreeColumns)
{
    TEntity *parent = f.AddTable(QStringLiteral("P"));
    TEntity *child = f.AddTable(QStringLiteral("C"));
    ModelAttribute(*parent, QStringLiteral("ID"), true);
    TAlterKey *key = f.Model->AlterKeys.AddNewItem();
    key->ENTITYID = parent->ID();
    int length = 0;
    for (const char *column : {"K1", "K2", "K3"}) {
        TAttribute *a = ModelAttribute(*parent, QString::fromLatin1(column));
        // The sum is stored and assigned in one step, so K1 gets 10, K2 gets 20 and K3 gets 30.
        // Different lengths show that each migrated column takes its type from its own key column.
        a->LENGTH = length += 10;
        TAlterKeyItem *item = f.Model->AlterKeyItems.AddNewItem();
        item->ALTERKEYID = key->ID();
        item->ATTRIBUTEID = a->ID();
    }
    ModelAttribute(*child, QStringLiteral("OWN"));
    TRelace *r = f.Model->Relations.AddRelation(parent->ID(), child->ID());
    r->KEYTYPE = RelationCode::AlternateKey;
    r->ATTRIBUTEKEYID = key->ID();
    TDDLPreviewRelationHelper helper(*f.Model);
    helper.SetWorkingRelation(*r);
    helper.BuildPreviewModel();
    // Each entry reads name/relation matches/parent matches/length, with a true comparison written
    // as 1. The ids are compared with those of the source model, so the preview's copies must keep
    // the original ids.
    QStringList migrated;
    for (const TAttribute *a : helper.GetModel()->Attributes)
        if (a->ENTITYID == child->ID())
            migrated << QStringLiteral("%1/%2/%3/%4")
                            .arg(a->COLNAME)
                            .arg(a->RELATIONFKID == r->ID())
                            .arg(a->ENTITYFKID == parent->ID())
                            .arg(a->LENGTH);
    // Each with its parent key's type; the child's own attributes are not copied.
    EXPECT_EQ(migrated, (QStringList{"K1/1/1/10", "K2/1/1/20", "K3/1/1/30"}));
}

// The relation's value decides first: 0 leaves the choice to the model, 1 is on and 2 is off. So 0
// with a model value of true gives "on", while 2 with the same model value gives "off".
TEST_F(DdlPreview, IntegritySwitchesFollowTheRelationThenTheModel)
{
    f.Add(2, QStringLiteral("PreviewRelation"), {QStringLiteral("@IFF(LPARUPDRESTDEKL, 'on', 'off')")});
    TEntity *parent = f.AddTable(QStringLiteral("P"));
    TEntity *child = f.AddTable(QStringLiteral("C"));
    TRelace *r = f.Model->Relations.AddRelation(parent->ID(), child->ID());
    struct TCase
    {
        quint8 relation;
        bool model;
        const char *expected;
    };
    const std::vector<TCase> cases{{0, false, "off"}, {0, true, "on"}, {1, false, "on"}, {1, true, "on"},
                                   {2, true, "off"}};
    // One relation and one model are changed in place for all cases, so each preview must read the
    // current values and keep nothing from the call before.
    for (const TCase &c : cases) {
        r->LDRIPARUPDRESTRICT = c.relation;
        f.Model->LDRIPARUPDRESTRICT = c.model;
        EXPECT_EQ(PreviewRelationDdl(*f.Model, *r).Text.trimmed(), QString::fromLatin1(c.expected))
            << int(c.relation) << " " << c.model;
    }
}

// A default fills only a variable that the entity does not store. Audited has no stored line and
// takes "1", read back as true, while Owner keeps "sales" and not the default "dbo".
TEST_F(DdlPreview, UserVariableDefaultsDoNotOverrideStoredValues)
{
    TUserEdit *flag = static_cast<TUserEdit *>(f.Def->UserEdits.AddNew());
    flag->SetName(QStringLiteral("Audited"));
    flag->Level = ulEntity;
    flag->Type = ueBoolean;
    flag->Default = QStringLiteral("1");
    TUserEdit *text = static_cast<TUserEdit *>(f.Def->UserEdits.AddNew());
    text->SetName(QStringLiteral("Owner"));
    text->Level = ulEntity;
    text->Type = ueText;
    text->Default = QStringLiteral("dbo");
    TEntity *e = f.AddTable(QStringLiteral("T"));
    // A stored variable is one line: the name, a space, then the value.
    e->UserVars.SetLines({QStringLiteral("Owner sales")});
    ApplyUserVariableDefaults(*f.Model);
    EXPECT_TRUE(e->UserVars.GetBoolean(QStringLiteral("Audited")));
    EXPECT_EQ(e->UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("sales"));
}

// What full generation gives for the objects of a preview: the same
// template over the whole model, with the same switches, the object's
// tables selected; the integrity switches as the model sets them for the
// generation dialog.
QString GeneratedPart(TModel &model, const QString &templateName, const QList<TEntity *> &selected, bool limitBlanks)
{
    TGenerator generator(&model);
    TDDLPreviewHelper::EnableAllOptions(generator);
    TDDLPreviewHelper previewSettings(model);
    previewSettings.CopyGeneratorSettings(generator);
    // Setting is a pointer to a member of TModel, so each switch reads its own flag from the
    // model. This comes after EnableAllOptions so that the model's values are the ones that stand.
    for (const TIntegritySwitch &sw : IntegritySwitches())
        generator.Context().SetSwitch(sw.Option, model.*sw.Setting);
    generator.LoadModelLists();
    // Selection is emptied after the lists are loaded, leaving only the tables passed in as
    // selected.
    generator.Context().ClearSelected();
    for (TEntity *e : selected)
        generator.Context().AddSelectedEntity(e);
    QString text = generator.Evaluate(QStringLiteral("template(%1)").arg(templateName));
    // The pair must be replaced before the single CR. In the other order each CR LF would become
    // two line ends and add blank lines that the preview does not have.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return limitBlanks ? LimitBlankLines(text, 1) : text;
}

TExampleEnvironment &PreviewExamples() { return ShippedEnvironment(); }

// Runs once per example server. It builds that server's example model and compares each preview
// with the text of a full generation over the same model.
class PreviewAgainstGeneration : public ::testing::TestWithParam<TExampleServer>
{
protected:
    void SetUp() override
    {
        // The settings pointer is global and has to be in place before the example model is built.
        // TearDown resets it so that the next test does not start with it.
        setDocumentSettings(&PreviewExamples().Settings);
        model = BuildErExample(GetParam(), &PreviewExamples().Models, &PreviewExamples().Settings);
        ApplyUserVariableDefaults(*model);  // as the preview's own model gets them
    }
    void TearDown() override { setDocumentSettings(nullptr); }

    // The entity's own items, as the entity editor's working lists hold them.
    TDdlPreviewResult EntityPreview(TEntity &e)
    {
        // The order is that of PreviewEntityDdl's arguments: attributes, indexes, index items,
        // alternate keys, alternate key items. Items name only their index or key, so they are
        // collected through the parent they belong to.
        TTempList lists[5];
        for (TAttribute *a : model->Attributes)
            if (a->ENTITYID == e.ID())
                lists[0].Add(a);
        for (TIndex *i : model->Indexes)
            if (i->ENTITYID == e.ID()) {
                lists[1].Add(i);
                for (TIndex_item *item : model->IndexItems)
                    if (item->INDEXID == i->ID())
                        lists[2].Add(item);
            }
        for (TAlterKey *k : model->AlterKeys)
            if (k->ENTITYID == e.ID()) {
                lists[3].Add(k);
                for (TAlterKeyItem *item : model->AlterKeyItems)
                    if (item->ALTERKEYID == k->ID())
                        lists[4].Add(item);
            }
        const TDdlPreviewResult r = PreviewEntityDdl(*model, e, lists[0], lists[1], lists[2], lists[3], lists[4]);
        for (TTempList &l : lists)
            l.Clear();  // the model's own objects: not freed here
        return r;
    }

    // Entity texts must match in full, while for a relation each preview line must occur in the
    // generated text. A failed ASSERT leaves this function at once, so the remaining objects are
    // not compared after it.
    void ExpectEveryPreviewEqualsGeneration()
    {
        for (TEntity *e : model->Entities) {
            SCOPED_TRACE(e->TABLENAME.toStdString());
            const TDdlPreviewResult preview = EntityPreview(*e);
            ASSERT_FALSE(preview.Failed) << preview.Text.toStdString();
            EXPECT_EQ(preview.Text.toStdString(), GeneratedPart(*model, QStringLiteral("PreviewTable"), {e}, true).toStdString());
        }
        for (TRelace *r : model->Relations) {
            TEntity *parent = model->Entities.FindById(r->PARENTENTITYID);
            TEntity *child = model->Entities.FindById(r->CHILDENTITYID);
            ASSERT_TRUE(parent && child);
            SCOPED_TRACE((parent->TABLENAME + QStringLiteral(" -> ") + child->TABLENAME).toStdString());
            const TDdlPreviewResult preview = PreviewRelationDdl(*model, *r);
            ASSERT_FALSE(preview.Failed) << preview.Text.toStdString();
            // The whole model's text holds every relation of the two tables;
            // the preview's lines are those of this one relation.
            const QString generated = GeneratedPart(*model, QStringLiteral("PreviewRelation"),
                                                    parent == child ? QList<TEntity *>{parent} : QList<TEntity *>{parent, child},
                                                    false);
            // Empty parts are skipped because an empty string is found in any text and would prove
            // nothing.
            for (const QString &line : preview.Text.split(u'\n', Qt::SkipEmptyParts))
                EXPECT_TRUE(generated.contains(line)) << line.toStdString() << "\n--- generated:\n" << generated.toStdString();
        }
    }

    std::unique_ptr<TModel> model;
};

TEST_P(PreviewAgainstGeneration, EachEntityAndRelationShowsWhatGenerationGives)
{
    ExpectEveryPreviewEqualsGeneration();
}

TEST_P(PreviewAgainstGeneration, TheModelsOwnTemplatesAreUsedToo)
{
    // A model-level "Table" that marks every table it writes.
    auto *own = static_cast<TTemplate *>(model->Templates.NewItem(model.get()));
    own->SetName(QStringLiteral("Table"));
    own->Level = tlModel;
    own->Value = {QStringLiteral("-- the model's own table template: %TABLENAME%")};
    model->Templates.Add(own);
    // This check comes before the comparison because two texts that both ignored the model's
    // template would still be equal.
    const TDdlPreviewResult preview = EntityPreview(*model->Entities.Item(0));
    EXPECT_TRUE(preview.Text.contains(QStringLiteral("-- the model's own table template"))) << preview.Text.toStdString();
    ExpectEveryPreviewEqualsGeneration();
}

INSTANTIATE_TEST_SUITE_P(Examples, PreviewAgainstGeneration,
                         ::testing::Values(TExampleServer::PostgreSQL, TExampleServer::MariaDB, TExampleServer::Firebird,
                                           TExampleServer::SQLite),
                         [](const ::testing::TestParamInfo<TExampleServer> &info) { return ExampleFileStem(info.param).toStdString(); });

} // namespace
