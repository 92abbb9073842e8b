// The DDL preview of an entity or relation being edited: a private model
// with copies of the edited objects, one template over it, the source
// model untouched.

#include "generator_fixture.h"

#include "generation/ddl_preview.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

namespace {

class DdlPreview : public ::testing::Test
{
protected:
    TGenFixture f;
    TTempList Attributes, Indexes, IndexItems, AlterKeys, AlterKeyItems;

    ~DdlPreview() override
    {
        for (TTempList *l : {&Attributes, &Indexes, &IndexItems, &AlterKeys, &AlterKeyItems}) {
            l->FreeItems();
            l->Clear();
        }
    }

    TAttribute *WorkingAttribute(const TEntity &e, const QString &column)
    {
        auto *a = static_cast<TAttribute *>(f.Model->Attributes.CreateItem());
        a->ENTITYID = e.ID();
        a->SetName(column);
        a->COLNAME = column;
        Attributes.Add(a);
        return a;
    }

    TAttribute *ModelAttribute(const TEntity &e, const QString &column, bool pk = false)
    {
        TAttribute *a = f.Model->Attributes.AddNewItem();
        a->ENTITYID = e.ID();
        a->SetName(column);
        a->COLNAME = column;
        a->SetPK(pk);
        return a;
    }

    TDdlPreviewResult PreviewOf(TEntity &working)
    {
        return PreviewEntityDdl(*f.Model, working, Attributes, Indexes, IndexItems, AlterKeys, AlterKeyItems);
    }
};

TEST_F(DdlPreview, NewEntityShowsItsWorkingAttributes)
{
    f.Add(2, QStringLiteral("PreviewTable"),
          {QStringLiteral("@FORTABLE('', '', 'table ' + TABLENAME + ' ' + FORCOL('', ',', COLNAME, '', ''), '', '')")});
    TEntity *e = f.AddTable(QStringLiteral("T_OLD"));
    f.Model->SetModified(false);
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
    EXPECT_EQ(entity.count(QStringLiteral("\n\n\n")), 0) << entity.toStdString();
    EXPECT_TRUE(entity.contains(QStringLiteral("a\n\nb"))) << entity.toStdString();
    EXPECT_TRUE(relation.contains(QStringLiteral("a\n\n\n\nb"))) << relation.toStdString();
}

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

TEST_F(DdlPreview, SelfRelationHoldsOneEntity)
{
    f.Add(2, QStringLiteral("PreviewRelation"), {QStringLiteral("@FORTABLE('', ',', TABLENAME, '', '')")});
    TEntity *e = f.AddTable(QStringLiteral("NODE"));
    ModelAttribute(*e, QStringLiteral("ID"), true);
    TRelace *r = f.Model->Relations.AddRelation(e->ID(), e->ID());
    TDDLPreviewRelationHelper helper(*f.Model);
    helper.SetWorkingRelation(*r);
    helper.BuildPreviewModel();
    EXPECT_EQ(helper.GetModel()->Entities.Count(), 1);
    EXPECT_EQ(PreviewRelationDdl(*f.Model, *r).Text.trimmed(), QStringLiteral("NODE"));
}

TEST_F(DdlPreview, AlternateKeyMigratesItsThreeColumns)
{
    TEntity *parent = f.AddTable(QStringLiteral("P"));
    TEntity *child = f.AddTable(QStringLiteral("C"));
    ModelAttribute(*parent, QStringLiteral("ID"), true);
    TAlterKey *key = f.Model->AlterKeys.AddNewItem();
    key->ENTITYID = parent->ID();
    for (const char *column : {"K1", "K2", "K3"}) {
        TAttribute *a = ModelAttribute(*parent, QString::fromLatin1(column));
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
    QStringList migrated;
    for (const TAttribute *a : helper.GetModel()->Attributes)
        if (a->ENTITYID == child->ID())
            migrated << QStringLiteral("%1/%2/%3").arg(a->COLNAME).arg(a->RELATIONFKID == r->ID()).arg(a->ENTITYFKID == parent->ID());
    EXPECT_EQ(migrated, (QStringList{"K1/1/1", "K2/1/1", "K3/1/1"})) << "the child's own attributes are not copied";
}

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
    for (const TCase &c : cases) {
        r->LDRIPARUPDRESTRICT = c.relation;
        f.Model->LDRIPARUPDRESTRICT = c.model;
        EXPECT_EQ(PreviewRelationDdl(*f.Model, *r).Text.trimmed(), QString::fromLatin1(c.expected))
            << int(c.relation) << " " << c.model;
    }
}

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
    e->UserVars.SetLines({QStringLiteral("Owner sales")});
    ApplyUserVariableDefaults(*f.Model);
    EXPECT_TRUE(e->UserVars.GetBoolean(QStringLiteral("Audited")));
    EXPECT_EQ(e->UserVars.GetString(QStringLiteral("Owner")), QStringLiteral("sales"));
}

} // namespace
