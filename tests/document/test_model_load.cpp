// What loading does after the records, the migrations of older files, the
// file lock and the other extensions of the binary form.

#include "docmodel_fixture.h"
#include "document/model_binary.h"
#include "model/errors.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TModel> SaveAndOpen(TDocFixture &f, TModel &m, const QString &path)
{
    m.SaveModelToFile(path);
    return OpenModelFile(path, &f.OpenModels, &f.Settings);
}

QByteArray ReadModelFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int CountPlacements(const TModel &m, qint32 submodelId, quint8 kind, qint32 objectId)
{
    int n = 0;
    for (TObject *o : m.SubmodelItems) {
        const auto *p = static_cast<const Tsubmod_item *>(o);
        n += p->SubmodelId == submodelId && p->ObjectType == kind && p->ObjectId == objectId;
    }
    return n;
}

}  // namespace

TEST(ModelLoad, FilesOfOlderProgramVersionsAreMigrated)
{
    struct Case
    {
        const char *version;
        bool keysMarked;           // foreign keys imported, primary keys forced
        bool placementColourKept;  // relation placements keep their colour
    } cases[] = {{"2.8.9", true, false}, {"2.14.3", false, false}, {"2.15.0", false, true}, {"", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        TDocFixture f;
        f.Settings.Values.ProgramVersion = QString::fromLatin1(c.version);
        QTemporaryDir dir;
        auto m = f.NewModel();
        m->EnsureMainSubmodel();
        TEntity *p = build::Entity(*m, QStringLiteral("P"));
        TEntity *ch = build::Entity(*m, QStringLiteral("C"));
        TAttribute *key = build::Attribute(*m, *p, QStringLiteral("id"), true);
        TRelace *r = build::Relation(*m, *p, *ch);
        build::ForeignKey(*m, *ch, *key, *r, false);
        build::Placement(*m, 0, soRelation, r->ID())->Color = 0x123456;
        for (int i = 0; i < 2; ++i)
            m->ToDoItems.AddNew()->SetID(5 + 4 * i);

        auto back = SaveAndOpen(f, *m, dir.filePath(QStringLiteral("old.dm2")));
        ASSERT_NE(back, nullptr);
        const auto *fk = static_cast<const TAttribute *>(back->Attributes.GetBase(1));
        const auto *pk = static_cast<const TAttribute *>(back->Attributes.GetBase(0));
        EXPECT_EQ(fk->Imported, c.keysMarked);
        EXPECT_EQ(pk->FORCEDPK, c.keysMarked);
        EXPECT_EQ(back->ToDoItems.GetBase(0)->ID(), c.keysMarked ? 0 : 5);
        EXPECT_EQ(back->ToDoItems.GetBase(1)->ID(), c.keysMarked ? 1 : 9);
        const auto *placement = static_cast<const Tsubmod_item *>(back->SubmodelItems.GetBase(0));
        EXPECT_EQ(placement->Color, c.placementColourKept ? 0x123456 : 0);
    }
}

TEST(ModelLoad, PlacementsAreTidiedAndLinked)
{
    TDocFixture f;
    QTemporaryDir dir;
    auto m = f.NewModel();
    m->EnsureMainSubmodel();
    TSubmodel *sales = m->AddSubmodel();
    m->Submodels.Add(sales);
    TEntity *a = build::Entity(*m, QStringLiteral("A"));
    TEntity *b = build::Entity(*m, QStringLiteral("B"));
    TEntity *c = build::Entity(*m, QStringLiteral("C"));
    TRelace *ab = build::Relation(*m, *a, *b);
    TRelace *ac = build::Relation(*m, *a, *c);
    TRelace *self = build::Relation(*m, *a, *a);
    self->SetPoints({QPoint(1, 2)});
    build::Placement(*m, sales->ID(), soEntity, a->ID());
    build::Placement(*m, sales->ID(), soEntity, b->ID());
    build::Placement(*m, sales->ID(), soRelation, ac->ID());  // C is not in the submodel
    Tsubmod_item *selfPlacement = build::Placement(*m, sales->ID(), soRelation, self->ID());
    selfPlacement->SetPoints({QPoint(3, 4)});
    // Title items and free texts live only through their placements.
    TRazitko_item *shownItem = m->AddTitleItem();
    static_cast<Tsubmod_item *>(m->SubmodelItems.GetBase(m->SubmodelItems.Count() - 1))->SubmodelId = 0;
    m->TitleItems.AddNew();
    m->FreeTexts.AddNew();
    build::Placement(*m, 77, soEntity, a->ID());  // a submodel that does not exist
    // Two placements sharing an ID.
    Tsubmod_item *twin = build::Placement(*m, 0, soEntity, b->ID());
    Tsubmod_item *other = build::Placement(*m, 0, soEntity, c->ID());
    other->SetID(twin->ID());
    qint32 highestSaved = 0;
    for (TObject *o : m->SubmodelItems)
        highestSaved = std::max(highestSaved, static_cast<Tsubmod_item *>(o)->ID());

    auto back = SaveAndOpen(f, *m, dir.filePath(QStringLiteral("tidy.dm2")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->TitleItems.Count(), 1);
    EXPECT_EQ(back->TitleItems.GetBase(0)->ID(), shownItem->ID());
    EXPECT_EQ(back->FreeTexts.Count(), 0);
    EXPECT_TRUE(back->SubmodelItems.IdsUnique());
    EXPECT_EQ(CountPlacements(*back, 77, soEntity, a->ID()), 0);
    EXPECT_EQ(CountPlacements(*back, sales->ID(), soRelation, ab->ID()), 1);
    EXPECT_EQ(CountPlacements(*back, sales->ID(), soRelation, ac->ID()), 0);
    for (TObject *o : back->SubmodelItems) {
        auto *p = static_cast<Tsubmod_item *>(o);
        if (p->ObjectType == soEntity) {
            EXPECT_EQ(p->Object, back->Entities.FindById(p->ObjectId));
        }
        if (p->ObjectType == soRelation && p->ObjectId == self->ID()) {
            EXPECT_TRUE(p->Points.isEmpty());
        }
    }
    // The later twin got an ID above every one the file held.
    EXPECT_EQ(back->SubmodelItems.FindInSubmodel(b->ID(), soEntity, 0)->ID(), twin->ID());
    EXPECT_GT(back->SubmodelItems.FindInSubmodel(c->ID(), soEntity, 0)->ID(), highestSaved);
    EXPECT_TRUE(static_cast<TRelace *>(back->Relations.FindById(self->ID()))->BendPoints.isEmpty());
}

TEST(ModelLoad, TypesAUserDefinitionLostFallBackToItsDefault)
{
    for (const qint32 definitionId : {TDocFixture::DefId, 6000}) {
        TDocFixture f;
        f.Def->SetID(definitionId);
        QTemporaryDir dir;
        auto m = std::make_unique<TModel>(&f.OpenModels, &f.Settings);
        m->SetDatabaseId(definitionId);
        TEntity *e = build::Entity(*m, QStringLiteral("E"));
        build::Attribute(*m, *e, QStringLiteral("x"))->DATATYPEID = 99;
        m->DictTypes.AddDictType(QStringLiteral("d"), 98, 0, 0);
        auto back = SaveAndOpen(f, *m, dir.filePath(QStringLiteral("types.dm2")));
        ASSERT_NE(back, nullptr);
        const bool fixed = definitionId > 4999;
        EXPECT_EQ(static_cast<TAttribute *>(back->Attributes.GetBase(0))->DATATYPEID,
                  fixed ? TDocFixture::TypeVarchar : 99);
        EXPECT_EQ(static_cast<TDictType *>(back->DictTypes.GetBase(0))->DATATYPEID,
                  fixed ? TDocFixture::TypeVarchar : 98);
    }
}

TEST(ModelLoad, AnOpenModelHoldsItsFileAgainstOthers)
{
    ScriptedPrompt prompt;
    TDocFixture f;
    f.Settings.Values.LockFiles = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.dm2"));
    auto first = f.NewModel();
    ASSERT_TRUE(first->SaveModelToFile(path));
    EXPECT_TRUE(first->LockHeld);
    EXPECT_TRUE(TModel::IsFileLockedElsewhere(path));

    EXPECT_EQ(OpenModelFile(path, &f.OpenModels, &f.Settings), nullptr);
    ASSERT_FALSE(prompt.messages.isEmpty());
    EXPECT_TRUE(prompt.messages.last().contains(QStringLiteral("je otevřen jinde")));
    const QByteArray bytes = ReadModelFile(path);
    auto second = f.NewModel();
    build::Entity(*second, QStringLiteral("X"));
    EXPECT_THROW(second->SaveModelToFile(path), EFileError);
    EXPECT_EQ(ReadModelFile(path), bytes);

    // The holder itself saves again and keeps holding the file.
    build::Entity(*first, QStringLiteral("Y"));
    ASSERT_TRUE(first->SaveModelToFile(path));
    EXPECT_TRUE(TModel::IsFileLockedElsewhere(path));
    first.reset();
    EXPECT_FALSE(TModel::IsFileLockedElsewhere(path));
    auto reopened = OpenModelFile(path, &f.OpenModels, &f.Settings);
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->LockHeld);
    EXPECT_EQ(reopened->Entities.Count(), 1);

    // Without the setting nothing is held.
    reopened.reset();
    f.Settings.Values.LockFiles = false;
    auto free = OpenModelFile(path, &f.OpenModels, &f.Settings);
    ASSERT_NE(free, nullptr);
    EXPECT_FALSE(free->LockHeld);
    EXPECT_FALSE(TModel::IsFileLockedElsewhere(path));
}

TEST(ModelLoad, ADeclinedSaveKeepsTheLockOnTheOldFile)
{
    ScriptedPrompt prompt;
    TDocFixture f;
    f.Settings.Values.LockFiles = true;
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.dm2"));
    const QString readOnly = dir.filePath(QStringLiteral("ro.dm2"));
    QFile ro(readOnly);
    ASSERT_TRUE(ro.open(QIODevice::WriteOnly));
    ro.close();
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    auto m = f.NewModel();
    int afterSave = 0;
    m->OnAfterSave = [&](TModel &) { ++afterSave; };
    ASSERT_TRUE(m->SaveModelToFile(own));
    EXPECT_EQ(afterSave, 1);
    prompt.answers.push_back(IUserPrompt::No);
    EXPECT_FALSE(m->SaveModelToFile(readOnly));
    EXPECT_EQ(afterSave, 1);
    EXPECT_EQ(m->FileName, own);
    EXPECT_TRUE(TModel::IsFileLockedElsewhere(own));
}

TEST(ModelLoad, VersionAndOlderModelFilesUseTheBinaryForm)
{
    struct Case
    {
        const char *name, *backup;
    } cases[] = {{"12345678.DV2", "12345678.~V2"}, {"old.dmr", "old.~mr"}, {"model.dm2", "model.~m2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TDocFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        auto m = f.NewModel();
        build::Entity(*m, QStringLiteral("E"));
        ASSERT_TRUE(m->SaveModelToFile(path));
        const QByteArray first = ReadModelFile(path);
        build::Entity(*m, QStringLiteral("F"));
        ASSERT_TRUE(m->SaveModelToFile(path));
        EXPECT_EQ(ReadModelFile(dir.filePath(QString::fromLatin1(c.backup))), first);
        auto back = OpenModelFile(path, &f.OpenModels, &f.Settings);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Entities.Count(), 2);
    }
}
