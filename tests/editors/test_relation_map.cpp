// The relation key map without its window: the pairings it reads, the two
// refusals with their texts (nothing changes), and the apply that moves a
// migrated key onto another child attribute and propagates both entities.

#include "editors_fixture.h"

#include "editors/relation_map.h"
#include "model/modelclock.h"
#include "model/struct_attribute.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <gtest/gtest.h>

namespace {

// Maps a parent's primary key to the child attributes that carry it, and checks what accepting
// such a map does. A session reads the pairings when it is created, Choose changes the choice for
// one row, and Accept either refuses with one message or rewrites the attributes. The child starts
// with three attributes of its own and two that the relation migrated. Tests read the result from
// the child's attributes, and the refusals also compare saved bytes.
struct TMapModel
{
    // Two saves compared byte for byte must not fall on either side of a
    // second boundary.
    TFixedModelClock Clock{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))};
    TEditorsFixture f;
    TEntity *Order = nullptr;
    TAttribute *CustomerId = nullptr, *CustomerNo = nullptr, *Buyer = nullptr, *Extra = nullptr;
    TRelace *Places = nullptr;

    TMapModel()
    {
        CustomerId = build::Attribute(*f.Model, *f.Customer, QStringLiteral("ID"), true);
        CustomerNo = build::Attribute(*f.Model, *f.Customer, QStringLiteral("NO"), true);
        Order = build::Entity(*f.Model, QStringLiteral("ORDERS"));
        build::Attribute(*f.Model, *Order, QStringLiteral("ORDER_ID"), true);
        Buyer = build::Attribute(*f.Model, *Order, QStringLiteral("BUYER"));
        Extra = build::Attribute(*f.Model, *Order, QStringLiteral("EXTRA"));
        // Created after both primary key attributes exist, so that ID and NO migrate to the child
        // and land behind EXTRA.
        Places = f.Model->AddRelation(f.Customer->ID(), Order->ID(), RelationCode::NonIdentifying);
        Places->SetName(QStringLiteral("places"));
        f.Model->SetModified(false);
    }

    // The child's attributes as "name/role:source attribute".
    QStringList Child() const
    {
        // Own attributes have the source id 0, so a row such as "EXTRA/:0" means no role name and
        // no parent attribute.
        QStringList rows;
        for (const TAttribute *a : f.Model->Attributes)
            if (a->ENTITYID == Order->ID())
                rows << QStringLiteral("%1/%2:%3").arg(a->Name(), a->ROLENAME).arg(a->ATTRFKID);
        return rows;
    }
    int Choice(const TRelationMapSession &s, const TAttribute *a) const
    {
        // Choose expects a position in the session's child list, not a pointer. An attribute that
        // is not in the list gives the position one past the end.
        const auto &all = s.ChildAttributes();
        return int(std::find(all.begin(), all.end(), a) - all.begin());
    }
};

class RelationMap : public ::testing::Test, public TMapModel
{
};

TEST_F(RelationMap, ReadsOnePairingPerMigratedKey)
{
    TRelationMapSession s(*f.Model, *Places);
    EXPECT_EQ(s.Caption(), QStringLiteral("Relace places"));
    EXPECT_EQ(TRelationMapSession::Headers(), (QStringList{"PK", "FK původní", "FK nový"}));
    ASSERT_EQ(s.Pairings().size(), 2u);
    EXPECT_EQ(s.RowTexts(0), (QStringList{"ID", "ID", "ID"}));
    EXPECT_EQ(s.RowTexts(1), (QStringList{"NO", "NO", "NO"}));
    // The choices are the child's attributes in model order, with the migrated keys last, which
    // puts NO at 4.
    EXPECT_EQ(s.ChoiceTexts(), (QStringList{"ORDER_ID", "BUYER", "EXTRA", "ID", "NO"}));
    EXPECT_EQ(s.ChoiceIndex(1), 4);

    // The type is changed directly and a new session made, because the pairings are read on
    // creation. An informational relation has none.
    Places->TYPE = RelationCode::Informational;
    TRelationMapSession informational(*f.Model, *Places);
    EXPECT_TRUE(informational.Pairings().empty());
    EXPECT_TRUE(informational.Accept()) << "nothing to map: OK closes";
    EXPECT_TRUE(f.Model->Changed);
}

TEST_F(RelationMap, RemappedKeyTakesTheParentNameAndTheOldOneLeaves)
{
    TRelationMapSession s(*f.Model, *Places);
    TAttribute *oldId = s.Pairings()[0].Present;
    ASSERT_TRUE(oldId->Imported);
    s.Choose(0, Choice(s, Buyer));
    s.Choose(1, s.ChoiceIndex(1));  // the same attribute: no change for that row
    // Choosing changes the third text alone; the first two still show the parent key and the
    // original foreign key.
    EXPECT_EQ(s.RowTexts(0), (QStringList{"ID", "ID", "BUYER"}));
    ASSERT_TRUE(s.Accept());
    EXPECT_TRUE(f.Prompt.messages.isEmpty());
    EXPECT_TRUE(f.Model->Changed);
    // The migrated ID lost its last source and, being migrated, is gone.
    EXPECT_EQ(Child(), (QStringList{QStringLiteral("ORDER_ID/:0"), QStringLiteral("ID/BUYER:%1").arg(CustomerId->ID()),
                                    QStringLiteral("EXTRA/:0"), QStringLiteral("NO/:%1").arg(CustomerNo->ID())}));
    // BUYER now carries the key: it is named ID after the parent, keeps its old name as role name,
    // and belongs to this relation. It stays second in the child's list, since the attribute was
    // changed in place.
    EXPECT_EQ(Buyer->RELATIONFKID, Places->ID());
    EXPECT_EQ(Buyer->GetFullRoleName(), QStringLiteral("BUYER.ID"));
}

TEST_F(RelationMap, AnOwnAttributeThatLosesTheKeyGetsItsRoleNameBack)
{
    // First BUYER takes ID, then the key goes to EXTRA: BUYER is a plain
    // attribute of its own again, under its old name, and stays.
    {
        TRelationMapSession s(*f.Model, *Places);
        s.Choose(0, Choice(s, Buyer));
        ASSERT_TRUE(s.Accept());
    }
    TRelationMapSession s(*f.Model, *Places);
    s.Choose(0, Choice(s, Extra));
    ASSERT_TRUE(s.Accept());
    EXPECT_EQ(Buyer->Name(), QStringLiteral("BUYER"));
    EXPECT_TRUE(Buyer->ROLENAME.isEmpty());
    EXPECT_FALSE(Buyer->IsForeignKey());
    EXPECT_FALSE(Buyer->PK);
    // EXTRA takes over the parent's name and keeps its own as role name, just as BUYER did in the
    // first step.
    EXPECT_EQ(Extra->Name(), QStringLiteral("ID"));
    EXPECT_EQ(Extra->ROLENAME, QStringLiteral("EXTRA"));
}

// Each refusal must leave the attributes untouched and show exactly one message, so the checks
// have to finish before Accept changes anything.
TEST(RelationMapRefusals, TwoKeysOnOneAttributeOrADerivationRingChangeNothing)
{
    struct Case
    {
        const char *name;
        // Runs after the session has read its pairings, so the damage done to the attributes is
        // met first by Accept.
        std::function<void(TMapModel &, TRelationMapSession &)> setUp;
        QString message;
    };
    const QString ring = QStringLiteral("Rekurzivní relace, atribut \"EXTRA\"");
    const Case cases[] = {
        {"two keys on one attribute",
         [](TMapModel &t, TRelationMapSession &s) {
             s.Choose(0, t.Choice(s, t.Extra));
             s.Choose(1, t.Choice(s, t.Extra));
         },
         QStringLiteral("Více atributů z prímárního klíče míří\rdo jednoho atributu cizího klíče")},
        {"the parent key derived from the new key",
         [](TMapModel &t, TRelationMapSession &s) {
             // The parent's ID now derives from EXTRA. Mapping ID onto EXTRA would make EXTRA
             // derive from ID in turn, closing the ring.
             t.CustomerId->ATTRFKID = t.Extra->ID();
             s.Choose(0, t.Choice(s, t.Extra));
         },
         ring},
        {"a damaged file: a ring of derivations",
         [](TMapModel &t, TRelationMapSession &s) {
             // ID points to its own migrated copy, which already points to ID. Following the
             // sources from EXTRA enters this ring and does not come back to EXTRA, so the walk
             // must still end.
             t.CustomerId->ATTRFKID = s.Pairings()[0].Present->ID();
             s.Choose(0, t.Choice(s, t.Extra));
         },
         ring},
    };
    for (const Case &c : cases) {
        TMapModel t;
        TRelationMapSession s(*t.f.Model, *t.Places);
        c.setUp(t, s);
        // Taken after the setup, because the setup itself changes the model and must not count as
        // a change made by Accept.
        const QByteArray before = SaveBinary(*t.f.Model);
        EXPECT_FALSE(s.Accept()) << c.name;
        EXPECT_EQ(t.f.Prompt.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(SaveBinary(*t.f.Model), before) << c.name;
        EXPECT_FALSE(t.f.Model->Changed) << c.name;
    }
}

} // namespace
