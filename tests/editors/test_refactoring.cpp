// Attribute refactoring: attributes moved into a new entity (with and
// without its relation and submodel placements) and into an existing one;
// keys that are not movable; indexes and alternate keys left without a
// column removed and named; no target refused before any change.

#include "editors_fixture.h"

#include "editors/refactoring.h"
#include "model/errors.h"
#include "model/modelclock.h"
#include "model/struct_alterkey.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_index.h"
#include "model/struct_relation.h"
#include "model/struct_submodel.h"

#include <gtest/gtest.h>

namespace {

// Builds a customer with keys, indexes, a relation and a submodel placement, then moves some of
// its attributes to another entity and checks what follows. A refactoring is used in a fixed
// order: collect the attributes, tick some, set the options or a target, execute, then read the
// new entity and the removed keys. The tests cover which attributes may move, what happens to keys
// that lose columns, which relation and placements appear, and that a run with no target leaves
// the model's bytes as they were.
struct TRefactorModel
{
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    TEditorsFixture f;
    TAttribute *Id, *Name, *City, *Zip, *Email;
    TEntity *Order;
    TIndex *ByCity, *ByNameZip;
    TAlterKey *CityKey;
    TSubmodel *Sub;

    TRefactorModel()
    {
        f.Model->EnsureMainSubmodel();
        // The two defaults differ, so the colour of a new relation shows which kind it was made
        // as.
        f.Model->DEFAULTIDENTIFYINGRELATIONCOLOR = 0x0000C0;
        f.Model->DEFAULTNONIDENTIFYINGRELATIONCOLOR = 0x00C000;
        f.Customer->POSITION = QPoint(100, 50);
        Id = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
        Name = build::Attribute(*f.Model, *f.Customer, QStringLiteral("NAME"));
        City = build::Attribute(*f.Model, *f.Customer, QStringLiteral("CITY"));
        Zip = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ZIP"));
        Email = build::Attribute(*f.Model, *f.Customer, QStringLiteral("EMAIL"));
        Email->UNIQUE = true;
        Order = build::Entity(*f.Model, QStringLiteral("ORDERS"));
        Order->SetName(QStringLiteral("Order"));
        // This relation refers to the customer through the unique attribute EMAIL, not the primary
        // key. That makes EMAIL a parent key, so it must stay although it is not part of the
        // primary key.
        TRelace *byEmail = build::Relation(*f.Model, *f.Customer, *Order);
        byEmail->TYPE = RelationCode::NonIdentifying;
        byEmail->KEYTYPE = RelationCode::UniqueAttribute;
        byEmail->ATTRIBUTEKEYID = Email->ID();
        // CITY is the single column of this index and of the alternate key below, so moving it
        // empties both. The NAME, ZIP index can lose ZIP and survive.
        ByCity = build::Index(*f.Model, *f.Customer, {City});
        ByCity->SetName(QStringLiteral("IX_CITY"));
        ByNameZip = build::Index(*f.Model, *f.Customer, {Name, Zip});
        ByNameZip->SetName(QStringLiteral("IX_NAME_ZIP"));
        CityKey = build::AlterKey(*f.Model, *f.Customer, {City});
        CityKey->SetName(QStringLiteral("AK_CITY"));
        Sub = f.Model->AddSubmodel();
        // Differs from the customer's own position of 100, 50, so the tests can tell which of the
        // two a new position was derived from.
        build::Placement(*f.Model, Sub->ID(), soEntity, f.Customer->ID())->Position = QPoint(10, 20);
        // Run after the entities, attributes and relation are in place, so that the links cover
        // them.
        f.Model->RebuildEntityLinks();
        f.Model->SetModified(false);
    }

    // Ticks the attributes of these names.
    static void Tick(TRefactoring &r, const QStringList &names)
    {
        // Sets the tick for the whole list, so names not given are unticked. It does not look at
        // Movable, which lets a test tick attributes that must not move.
        for (TRefAttr &a : r.Attributes())
            a.Selected = names.contains(a.Attribute->Name());
    }
    QStringList NamesOf(const TEntity &e) const
    {
        // Names come in the order of the model's attribute list, so the comparisons also check
        // where moved and migrated attributes stand.
        QStringList names;
        for (const TAttribute *a : f.Model->Attributes)
            if (a->ENTITYID == e.ID())
                names << a->Name();
        return names;
    }
};

TEST(Refactoring, KeysAndAParentKeyOfARelationCannotBeTicked)
{
    TRefactorModel m;
    TRefactoring r(*m.f.Model, *m.f.Customer);
    r.CollectAttributes();
    QStringList movable;
    for (const TRefAttr &a : r.Attributes())
        movable << a.Attribute->Name() + (a.Movable ? u'+' : u'-');
    // ID is held back as primary key and EMAIL as the key of the relation to the orders.
    EXPECT_EQ(movable, (QStringList{"ID-", "NAME+", "CITY+", "ZIP+", "EMAIL-"}));
    ASSERT_EQ(r.Targets().size(), 1u);
    // The customer itself is not offered as a target, which leaves the other entity.
    EXPECT_EQ(r.Targets().front(), m.Order);
}

TEST(Refactoring, IntoANewEntityWithRelationAndPlacements)
{
    TRefactorModel m;
    TRefactoring r(*m.f.Model, *m.f.Customer);
    r.CollectAttributes();
    TRefactorModel::Tick(r, {"CITY", "ZIP", "ID", "EMAIL"});
    // The flags of a key alone do not make it move.
    for (TRefAttr &a : r.Attributes())
        a.Movable = true;
    // The switches for the relation, its identifying kind and the submodels are left at their
    // defaults, and the checks below show that these are on.
    r.CreateNewEntity = true;
    r.NewEntityName = QStringLiteral("Home address");
    r.RelationName = QStringLiteral("lives at");
    r.Execute();
    TEntity *fresh = r.NewEntity();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(m.f.Model->Changed);
    EXPECT_EQ(fresh->Name(), QStringLiteral("Home address"));
    EXPECT_EQ(fresh->TABLENAME, m.f.Model->MakeTableName(QStringLiteral("Home address")));
    // The new entity is placed 150 to the right of the customer at the same height: 100 + 150 =
    // 250.
    EXPECT_EQ(fresh->POSITION, QPoint(250, 50));
    // ID and EMAIL stay although they were ticked and forced to be movable, so Execute must check
    // the keys again by itself.
    EXPECT_EQ(m.NamesOf(*m.f.Customer), (QStringList{"ID", "NAME", "EMAIL"}));
    // The moved attributes, then the key the new relation migrates.
    EXPECT_EQ(m.NamesOf(*fresh), (QStringList{"CITY", "ZIP", "ID"}));
    // Both lost their only column. The names are kept for the caller because the objects have left
    // the model.
    EXPECT_EQ(r.RemovedKeys, (QStringList{"IX_CITY", "AK_CITY"}));
    QStringList indexes;
    for (const TIndex *i : m.f.Model->Indexes)
        indexes << i->Name();
    EXPECT_EQ(indexes, QStringList{"IX_NAME_ZIP"});
    // Three index items existed before: one went with IX_CITY and one with ZIP.
    EXPECT_EQ(m.f.Model->IndexItems.Count(), 1) << "NAME stays in its index";
    EXPECT_EQ(m.f.Model->AlterKeys.Count(), 0);

    // The new relation is the last one in the list, after the one built by the fixture.
    const TRelace *relation = m.f.Model->Relations.Item(m.f.Model->Relations.Count() - 1);
    EXPECT_EQ(relation->Name(), QStringLiteral("lives at"));
    EXPECT_EQ(relation->PARENTENTITYID, m.f.Customer->ID());
    EXPECT_EQ(relation->CHILDENTITYID, fresh->ID());
    EXPECT_EQ(relation->TYPE, RelationCode::Identifying);
    EXPECT_EQ(relation->COLOR, 0x0000C0);
    const TAttribute *key = m.f.Model->Attributes.Item(m.f.Model->Attributes.Count() - 1);
    // The migrated key points back to the customer's ID, and being part of an identifying relation
    // it joins the primary key of the new entity.
    EXPECT_EQ(key->ATTRFKID, m.Id->ID());
    EXPECT_TRUE(key->PK);

    const Tsubmod_item *placed = m.f.Model->SubmodelItems.FindInSubmodel(fresh->ID(), soEntity, m.Sub->ID());
    ASSERT_NE(placed, nullptr);
    // The same 150 is added to the placement in this submodel, 10 + 150 = 160, not to the
    // customer's own position.
    EXPECT_EQ(placed->Position, QPoint(160, 20));
    const Tsubmod_item *line = m.f.Model->SubmodelItems.FindInSubmodel(relation->ID(), soRelation, m.Sub->ID());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Color, 0x0000C0);
    // The new entity gets no placement item under submodel id 0.
    EXPECT_EQ(m.f.Model->SubmodelItems.FindInSubmodel(fresh->ID(), soEntity, 0), nullptr);

    // The model saves and loads back with the move.
    const QByteArray saved = SaveBinary(*m.f.Model);
    // A reference left pointing to a removed index or key could show up here, as the loaded model
    // must save to the same bytes.
    auto again = LoadBinary(m.f, saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SaveBinary(*again), saved);
}

TEST(Refactoring, WithoutRelationOrSubmodelsAndIntoAnExistingEntity)
{
    struct Case
    {
        const char *what;
        bool create, relation, identifying, submodels;
        // How many relations and placements the run should add to those the fixture already has.
        int newRelations, newPlacements;
    } cases[] = {
        {"new, nothing else", true, false, true, false, 0, 0},
        {"new, non-identifying relation", true, true, false, false, 1, 0},
        {"new, placements without relation", true, false, true, true, 0, 1},
        {"existing: the relation switch has no effect", false, true, true, true, 0, 0},
    };
    for (const Case &c : cases) {
        TRefactorModel m;
        // Counted before Execute, because the fixture already brings one relation and a placement.
        const int relations = m.f.Model->Relations.Count(), placements = m.f.Model->SubmodelItems.Count();
        TRefactoring r(*m.f.Model, *m.f.Customer);
        r.CollectAttributes();
        TRefactorModel::Tick(r, {"ZIP"});
        r.CreateNewEntity = c.create;
        r.CreateRelation = c.relation;
        r.Identifying = c.identifying;
        r.FillSubmodels = c.submodels;
        r.Target = c.create ? nullptr : m.Order;
        r.Execute();
        const TEntity *target = c.create ? r.NewEntity() : m.Order;
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_EQ(m.Zip->ENTITYID, target->ID()) << c.what;
        EXPECT_EQ(m.f.Model->Relations.Count(), relations + c.newRelations) << c.what;
        EXPECT_EQ(m.f.Model->SubmodelItems.Count(), placements + c.newPlacements) << c.what;
        if (c.newRelations) {
            // The old count is the index of the first relation added since.
            const TRelace *made = m.f.Model->Relations.Item(relations);
            EXPECT_EQ(made->TYPE, RelationCode::NonIdentifying) << c.what;
            EXPECT_EQ(made->COLOR, 0x00C000) << c.what;
        }
        // ZIP shares its index with NAME, so the index keeps a column and no key is removed.
        EXPECT_TRUE(r.RemovedKeys.isEmpty()) << c.what;
        EXPECT_TRUE(m.f.Model->Changed) << c.what;
    }
}

TEST(Refactoring, NoTargetIsRefusedBeforeAnyChange)
{
    TRefactorModel m;
    const QByteArray before = SaveBinary(*m.f.Model);
    TRefactoring r(*m.f.Model, *m.f.Customer);
    r.CollectAttributes();
    TRefactorModel::Tick(r, {"CITY"});
    try {
        // Neither a new entity nor a target was chosen, so Execute must throw. The line after it
        // is reached only if it does not.
        r.Execute();
        FAIL() << "no target";
    } catch (const EBrindleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nebyla vybrána entita"));
    }
    // The flag alone would miss a change made without setting it, so the bytes are compared as
    // well.
    EXPECT_EQ(SaveBinary(*m.f.Model), before);
    EXPECT_FALSE(m.f.Model->Changed);
}

} // namespace
