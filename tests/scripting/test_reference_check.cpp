// The reference check of the expert listing: one line per reference that
// names no object, in the order of the lists.
#include "template_fixture.h"

#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"
#include "scripting/ModelVerification.h"
#include "scripting/ScriptVerify.h"

#include <array>
#include <functional>
#include <tuple>
#include <gtest/gtest.h>

namespace {

// Two entities, a relation with its foreign key, an index, an alternate key
// and a placement of each kind: every reference names an object.
class ReferenceCheck : public ::testing::Test, public TemplateFixture
{
public:
    // The base classes are constructed before the member model, so the fixture is ready when
    // NewModel() runs, and the model is destroyed before the fixture it came from.
    ReferenceCheck() : model(NewModel())
    {
        parent = build::Entity(*model, QStringLiteral("PARENT"));
        parent->SetName(QStringLiteral("PARENT"));
        child = build::Entity(*model, QStringLiteral("CHILD"));
        key = build::Attribute(*model, *parent, QStringLiteral("ID"), true);
        // A type id that resolves. The "data type" case then really breaks a reference, and the
        // "no data type" case really clears one.
        key->DATATYPEID = TypeInteger;
        relation = build::Relation(*model, *parent, *child);
        fk = build::ForeignKey(*model, *child, *key, *relation);
        index = build::Index(*model, *parent, {key});
        alterKey = build::AlterKey(*model, *parent, {key});
        // The key's name is part of the expected text of two alternate-key cases, so both change
        // with it.
        alterKey->SetName(QStringLiteral("AK1"));
        submodel = model->Submodels.AddNewItem();
        placement = build::Placement(*model, submodel->ID(), soEntity, parent->ID());
        model->ResolveSubmodelItems(nullptr);
    }

    // Runs the check with a fresh TVerify, so the lines of one call never mix with those of the
    // next. It also holds that a broken reference adds a line without counting as an error, a
    // warning or a hint.
    QStringList lines()
    {
        TVerify v(model.get());
        CheckModelReferences(*model, v);
        EXPECT_EQ(v.ErrorCount + v.WarningCount + v.HintCount, 0);
        return v.Lines;
    }

    std::unique_ptr<TModel> model;
    // Plain pointers to objects built in the model; the fixture never deletes them.
    TEntity *parent = nullptr, *child = nullptr;
    TAttribute *key = nullptr, *fk = nullptr;
    TRelace *relation = nullptr;
    TIndex *index = nullptr;
    TAlterKey *alterKey = nullptr;
    TSubmodel *submodel = nullptr;
    Tsubmod_item *placement = nullptr;
};

} // namespace

// Each case breaks the live model, compares the whole list of lines and puts the old values back.
// Comparing the whole list also shows that one broken reference does not bring up a second line
// elsewhere.
TEST_F(ReferenceCheck, EachBrokenReferenceGivesItsLine)
{
    // The cases mean nothing unless the untouched model gives no lines, so the test stops here if
    // it does.
    ASSERT_EQ(lines(), QStringList());
    // An id that no object of this small model has. The index item case spells it out in its
    // expected text (IdAtr=9999), so the two must change together.
    constexpr qint32 gone = 9999;
    TIndex_item *indexItem = model->IndexItems.Item(0);
    // Two cases break this item's attribute together with its key or the key's entity and still
    // expect one line: the missing key or entity is reported in place of the missing attribute.
    TAlterKeyItem *akItem = model->AlterKeyItems.Item(0);
    const struct
    {
        const char *what;
        // May change only fields that the loop below saves and restores; a change to another field
        // would leak into the following cases.
        std::function<void()> breakIt;
        // Empty where the check passes the value over: a data type id of 0 means no type, and the
        // object id of a relation's placement is not looked up.
        QStringList expected;
    } cases[] = {
        {"attribute entity", [&] { key->ENTITYID = gone; }, {QStringLiteral("Interni chyba 1")}},
        {"data type", [&] { key->DATATYPEID = gone; }, {QStringLiteral("Interni chyba 2")}},
        {"no data type", [&] { key->DATATYPEID = 0; }, {}},
        {"dictionary type", [&] { key->DICTTYPEID = gone; }, {QStringLiteral("Interni chyba 3")}},
        {"fk source attribute", [&] { fk->ATTRFKID = gone; }, {QStringLiteral("Interni chyba 4")}},
        {"fk source entity", [&] { fk->ENTITYFKID = gone; }, {QStringLiteral("Interni chyba 5")}},
        {"fk relation", [&] { fk->RELATIONFKID = gone; }, {QStringLiteral("Interni chyba 6")}},
        {"relation parent", [&] { relation->PARENTENTITYID = gone; }, {QStringLiteral("Interni chyba 11")}},
        {"relation child", [&] { relation->CHILDENTITYID = gone; }, {QStringLiteral("Interni chyba 12")}},
        {"index entity", [&] { index->ENTITYID = gone; }, {QStringLiteral("Interni chyba 21")}},
        {"index item attribute", [&] { indexItem->ATTRIBUTEID = gone; },
         {QStringLiteral("Interni chyba 31 IndIt.id=%1 IndIt.IdAtr=9999").arg(indexItem->ID())}},
        {"index item index", [&] { indexItem->INDEXID = gone; }, {QStringLiteral("Interni chyba 32")}},
        {"placement submodel", [&] { placement->SubmodelId = gone; }, {QStringLiteral("Interni chyba 42")}},
        {"placement unlinked", [&] { placement->Object = nullptr; }, {QStringLiteral("interni varovani 43 - nic vazneho")}},
        {"placement entity", [&] { placement->ObjectId = gone; }, {QStringLiteral("Interni chyba 44")}},
        {"placement title block",
         [&] {
             // The type changes along with the id because it decides the line: a missing id gives
             // 44 for an entity, 45 for a title block and 46 for a note.
             placement->ObjectType = soTitleBlock;
             placement->ObjectId = gone;
         },
         {QStringLiteral("Interni chyba 45")}},
        {"placement note",
         [&] {
             placement->ObjectType = soNote;
             placement->ObjectId = gone;
         },
         {QStringLiteral("Interni chyba 46")}},
        {"placement of a relation", [&] { placement->ObjectType = soRelation; placement->ObjectId = gone; }, {}},
        {"alternate-key item without key", [&] { akItem->ALTERKEYID = gone; akItem->ATTRIBUTEID = gone; },
         {QStringLiteral("Interni chyba \"47\", polozka alternativniho klice \"%1\" nema alternativni klic").arg(akItem->ID())}},
        {"alternate key without entity", [&] { alterKey->ENTITYID = gone; akItem->ATTRIBUTEID = gone; },
         {QStringLiteral("Interni chyba 48, alt key \"AK1\" id \"%1\" nema entitu").arg(alterKey->ID())}},
        {"alternate-key item attribute", [&] { akItem->ATTRIBUTEID = gone; },
         {QStringLiteral("Interni chyba 48, polozka alternativniho klice \"%1\" ak \"AK1\" entita \"PARENT\" nema atribut")
              .arg(akItem->ID())}},
    };
    for (const auto &c : cases) {
        // Each case starts from the consistent model.
        const std::array<qint32, 3> keyIds{key->ENTITYID, key->DATATYPEID, key->DICTTYPEID};
        const std::array<qint32, 3> fkIds{fk->ATTRFKID, fk->ENTITYFKID, fk->RELATIONFKID};
        const auto relationIds = std::make_pair(relation->PARENTENTITYID, relation->CHILDENTITYID);
        const qint32 indexEntity = index->ENTITYID, akEntity = alterKey->ENTITYID;
        const auto indexItemIds = std::make_pair(indexItem->INDEXID, indexItem->ATTRIBUTEID);
        const auto akItemIds = std::make_pair(akItem->ALTERKEYID, akItem->ATTRIBUTEID);
        const qint32 placementSubmodel = placement->SubmodelId, placementObject = placement->ObjectId;
        const quint8 placementType = placement->ObjectType;
        // The pointer needs its own copy: "placement unlinked" clears it, and the links are not
        // resolved again between cases.
        TBase *placed = placement->Object;

        c.breakIt();
        // EXPECT rather than ASSERT, so that a failed case still reaches the restoring lines
        // below.
        EXPECT_EQ(lines(), c.expected) << c.what;

        // std::tie assigns through references, so the order here must match the order in which the
        // ids were saved: entity, data type, dictionary type.
        std::tie(key->ENTITYID, key->DATATYPEID, key->DICTTYPEID) = std::tuple(keyIds[0], keyIds[1], keyIds[2]);
        std::tie(fk->ATTRFKID, fk->ENTITYFKID, fk->RELATIONFKID) = std::tuple(fkIds[0], fkIds[1], fkIds[2]);
        std::tie(relation->PARENTENTITYID, relation->CHILDENTITYID) = relationIds;
        index->ENTITYID = indexEntity;
        alterKey->ENTITYID = akEntity;
        std::tie(indexItem->INDEXID, indexItem->ATTRIBUTEID) = indexItemIds;
        std::tie(akItem->ALTERKEYID, akItem->ATTRIBUTEID) = akItemIds;
        placement->SubmodelId = placementSubmodel;
        placement->ObjectId = placementObject;
        placement->ObjectType = placementType;
        placement->Object = placed;
    }
}

TEST_F(ReferenceCheck, AnAttributeWhoseEntityWentIsReportedOnceAndTheListingCarriesTheLines)
{
    model->Entities.RemoveById(child->ID());
    // The foreign key's own references are intact: only its entity is gone.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("Interni chyba 1"), QStringLiteral("Interni chyba 12")}));

    host.experts = true;
    TVerify v(model.get());
    v.CheckERD = false;
    RunBasicVerification(*model, v);
    // indexOf gives -1 when the line is missing. Without the assertion below, mid(0, 3) would then
    // compare the start of the listing.
    const int end = v.Lines.indexOf(QStringLiteral("Konci vypis problemu z verzi 0.98 a 0.981"));
    ASSERT_GE(end, 0);
    // The third line is the row of 50 equals signs that follows the reference lines, so an extra
    // reference line would push it out and fail the comparison.
    EXPECT_EQ(v.Lines.mid(end + 1, 3),
              (QStringList{QStringLiteral("Interni chyba 1"), QStringLiteral("Interni chyba 12"), QString(50, QLatin1Char('='))}));
}
