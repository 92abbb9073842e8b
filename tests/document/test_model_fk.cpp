// Foreign keys that relations carry from parents to children.

#include "docmodel_fixture.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// The entity's attributes in list order as "name" or "name*" for a key
// attribute, with "+" for a migrated one.
QStringList shape(const TModel &m, const TEntity &e)
{
    // Walks the attribute list of the whole model and filters by entity, so the result follows
    // model order. A key attribute carried in from a parent appears as "a_id*+", and one that is
    // not part of the key as "a_id+".
    QStringList out;
    for (const TAttribute *a : m.Attributes) {
        if (a->ENTITYID == e.ID())
            out << a->Name() + (a->PK ? QStringLiteral("*") : QString()) + (a->Imported ? QStringLiteral("+") : QString());
    }
    return out;
}

// Four entities without relations, so each test adds just the ones it needs. A has a two-part key
// and a plain attribute, which shows that a_text does not migrate; D has no attributes, so
// whatever it holds came from a parent.
struct Chain
{
    TDocFixture f;
    std::unique_ptr<TModel> m = f.NewModel();
    TEntity *a = build::Entity(*m, QStringLiteral("A"));
    TEntity *b = build::Entity(*m, QStringLiteral("B"));
    TEntity *c = build::Entity(*m, QStringLiteral("C"));
    TEntity *d = build::Entity(*m, QStringLiteral("D"));
    TAttribute *aId = build::Attribute(*m, *a, QStringLiteral("a_id"), true);
    TAttribute *aNo = build::Attribute(*m, *a, QStringLiteral("a_no"), true);
    TAttribute *aText = build::Attribute(*m, *a, QStringLiteral("a_text"));
    TAttribute *bId = build::Attribute(*m, *b, QStringLiteral("b_id"), true);
    TAttribute *cId = build::Attribute(*m, *c, QStringLiteral("c_id"), true);
    // One test expects a message that calls the entity C, so these names are part of its expected
    // text.
    Chain() { a->SetName("A"), b->SetName("B"), c->SetName("C"), d->SetName("D"); }
};

struct KindCase
{
    quint8 kind;
    QStringList child;
};

// Identifying puts the parent's keys into the child's own key and makes the child dependent,
// non-identifying adds them as plain attributes, and informational adds nothing. The parent must
// come out unchanged each time.
TEST(ForeignKeys, ARelationCarriesTheParentKeyByKind)
{
    const KindCase cases[] = {
        {RelationCode::Identifying, {"b_id*", "a_id*+", "a_no*+"}},
        {RelationCode::NonIdentifying, {"b_id*", "a_id+", "a_no+"}},
        {RelationCode::Informational, {"b_id*"}},
    };
    for (const KindCase &c : cases) {
        Chain k;
        ASSERT_NE(k.m->AddRelation(k.a->ID(), k.b->ID(), c.kind), nullptr);
        EXPECT_EQ(shape(*k.m, *k.b), c.child) << int(c.kind);
        EXPECT_EQ(k.b->DEPENDENT, c.kind == RelationCode::Identifying) << int(c.kind);
        EXPECT_EQ(shape(*k.m, *k.a), (QStringList{"a_id*", "a_no*", "a_text"})) << int(c.kind);
    }
}

TEST(ForeignKeys, NonIdentifyingKeysFollowTheParentPartiality)
{
    for (quint8 partiality : {RelationCode::Mandatory, RelationCode::Optional}) {
        Chain k;
        TRelace *r = k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::NonIdentifying);
        r->PARCIALITYPARENT = partiality;
        // The partiality was assigned directly to the field, so a refresh is needed before the
        // keys can show it as NOTNULL.
        k.m->PropagateForeignKeys(k.a->ID(), true, true);
        // B also lists its own b_id, which says nothing about the relation; the Imported check
        // leaves it out.
        for (TAttribute *fk : k.b->AttributeRefs)
            if (fk->Imported) {
                EXPECT_EQ(fk->NOTNULL, partiality == RelationCode::Mandatory);
            }
    }
}

TEST(ForeignKeys, IdentifyingChainsCarryTheKeysDown)
{
    Chain k;
    // The lower relation is added first, so adding A to B must push A's keys through B into C,
    // which already has b_id from the first call.
    k.m->AddRelation(k.b->ID(), k.c->ID(), RelationCode::Identifying);
    k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::Identifying);
    EXPECT_EQ(shape(*k.m, *k.c), (QStringList{"c_id*", "b_id*+", "a_id*+", "a_no*+"}));
    // Removing the top relation takes the keys out of the whole chain.
    k.m->DeleteRelation(static_cast<TBase *>(k.m->Relations.GetBase(1))->ID());
    EXPECT_EQ(shape(*k.m, *k.c), (QStringList{"c_id*", "b_id*+"}));
    EXPECT_EQ(shape(*k.m, *k.b), (QStringList{"b_id*"}));
}

// A server compares the types of the two columns of a foreign key: a key
// with a user data type (a domain) must reach every child with it, and
// follow it when the parent's changes.
TEST(ForeignKeys, MigratedKeysTakeTheParentsUserDataType)
{
    Chain k;
    k.aId->USERDATATYPE = QStringLiteral("money_t");
    k.m->AddRelation(k.b->ID(), k.c->ID(), RelationCode::Identifying);
    // Non-identifying, so a_id reaches B outside its key and is not handed on to C. That is why C
    // is asked for b_id alone.
    k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::NonIdentifying);
    auto migrated = [&](const TEntity &e, const QString &name) -> QString {
        for (const TAttribute *x : k.m->Attributes) {
            if (x->ENTITYID == e.ID() && x->Name() == name)
                return x->USERDATATYPE;
        }
        return QStringLiteral("<none>");
    };
    EXPECT_EQ(migrated(*k.b, QStringLiteral("a_id")), QStringLiteral("money_t"));
    EXPECT_EQ(migrated(*k.b, QStringLiteral("a_no")), QString());
    EXPECT_EQ(migrated(*k.c, QStringLiteral("b_id")), QString());

    k.aId->USERDATATYPE = QStringLiteral("code_t");
    // The attribute's type was changed directly, so the copy in B is out of date until this
    // refresh. Both flags are false here, and the type has to follow even so.
    ASSERT_TRUE(k.m->PropagateForeignKeys(k.a->ID(), false, false));
    EXPECT_EQ(migrated(*k.b, QStringLiteral("a_id")), QStringLiteral("code_t"));
}

TEST(ForeignKeys, ADiamondGivesEachKeyOnce)
{
    Chain k;
    k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::Identifying);
    k.m->AddRelation(k.a->ID(), k.c->ID(), RelationCode::Identifying);
    k.m->AddRelation(k.b->ID(), k.d->ID(), RelationCode::Identifying);
    k.m->AddRelation(k.c->ID(), k.d->ID(), RelationCode::Identifying);
    // Refreshing from the top again must not add the keys of A to D a second time.
    k.m->PropagateForeignKeys(k.a->ID(), true, true);
    EXPECT_EQ(shape(*k.m, *k.d), (QStringList{"b_id*+", "a_id*+", "a_no*+", "c_id*+"}));
    // The keys that reach D twice take both ways as sources.
    for (TAttribute *fk : k.d->AttributeRefs)
        if (fk->Name().startsWith("a_")) {
            // Each key of A has one main source and one extra, for the ways through B and C.
            // Counting the extras shows that the second way was recorded and not dropped as a
            // duplicate.
            EXPECT_EQ(fk->CountExtraFkSources(), 1) << fk->Name().toStdString();
        }
}

TEST(ForeignKeys, ASelfRelationIsNonIdentifyingOnly)
{
    Chain k;
    // It is not handed to the model; while it exists it collects the messages the operations
    // raise, so it has to be created before the refused call.
    ScriptedPrompt prompt;
    ASSERT_NE(k.m->AddRelation(k.b->ID(), k.b->ID(), RelationCode::NonIdentifying), nullptr);
    // The entity now holds two attributes called b_id, its own key and the carried one. The
    // refresh below must recognise the second as already there and add no third.
    EXPECT_EQ(shape(*k.m, *k.b), (QStringList{"b_id*", "b_id+"}));
    k.m->PropagateForeignKeys(k.b->ID(), true, true);
    EXPECT_EQ(shape(*k.m, *k.b), (QStringList{"b_id*", "b_id+"}));
    // An identifying self relation would need the entity's key to contain itself. It is refused
    // with a message, and C is not left marked as dependent.
    EXPECT_EQ(k.m->AddRelation(k.c->ID(), k.c->ID(), RelationCode::Identifying), nullptr);
    EXPECT_EQ(prompt.messages, QStringList{"Rekurzivni relace"});
    EXPECT_FALSE(k.m->IsDependentEntity(k.c->ID()));
}

TEST(ForeignKeys, LosingTheSourceRemovesTheMigratedKeys)
{
    struct Case
    {
        const char *what;
        std::function<void(Chain &)> act;
        QStringList child;
    };
    const Case cases[] = {
        {"relation deleted", [](Chain &k) { k.m->DeleteRelation(k.m->Relations.GetBase(0)->ID()); }, {"b_id*"}},
        {"parent key deleted", [](Chain &k) { k.m->DeleteAttribute(k.aNo); }, {"b_id*", "a_id*+"}},
        {"parent key no longer key",
         [](Chain &k) {
             // Changing the flag does not reach the children by itself, so the case calls the
             // refresh explicitly. The delete cases call no refresh: there the operation has to
             // clean up on its own.
             k.aNo->SetPK(false);
             k.m->PropagateForeignKeys(k.a->ID(), true, true);
         },
         {"b_id*", "a_id*+"}},
        {"made informational",
         [](Chain &k) {
             k.m->Relations.Item(0)->TYPE = RelationCode::Informational;
             k.m->PropagateForeignKeys(k.a->ID(), true, true);
         },
         {"b_id*"}},
        {"parent deleted", [](Chain &k) { k.m->DeleteEntity(k.a->ID()); }, {"b_id*"}},
    };
    for (const Case &c : cases) {
        Chain k;
        // Before each action B holds b_id*, a_id*+ and a_no*+. What remains afterwards shows which
        // of the carried keys lost their source.
        k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::Identifying);
        c.act(k);
        EXPECT_EQ(shape(*k.m, *k.b), c.child) << c.what;
    }
}

TEST(ForeignKeys, AHandMadeKeyOnlyLosesItsKeyFlags)
{
    Chain k;
    TRelace *r = k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::Identifying);
    // Clearing Imported makes the carried keys count as hand-made. The loop also touches b_id,
    // which was not imported in the first place.
    for (TAttribute *fk : k.b->AttributeRefs)
        fk->Imported = false;
    r->TYPE = RelationCode::Informational;
    k.m->PropagateForeignKeys(k.a->ID(), true, true);
    // Compare the deletion cases above: attributes not marked as imported survive the loss of
    // their source and merely drop out of the key, so "a_id*" becomes "a_id".
    EXPECT_EQ(shape(*k.m, *k.b), (QStringList{"b_id*", "a_id", "a_no"}));
}

TEST(ForeignKeys, AnIdentifyingCycleIsReportedAndNothingChanges)
{
    Chain k;
    k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::Identifying);
    k.m->AddRelation(k.b->ID(), k.c->ID(), RelationCode::Identifying);
    ScriptedPrompt prompt;
    // C to A would close the ring A, B, C. The call returns null, and the count of 2 below shows
    // that the refused relation was not left in the model.
    EXPECT_EQ(k.m->AddRelation(k.c->ID(), k.a->ID(), RelationCode::Identifying), nullptr);
    EXPECT_EQ(k.m->Relations.Count(), 2);
    EXPECT_TRUE(k.m->HasNoIdentifyingCycles());
    EXPECT_TRUE(k.m->HasIdentifyingPath(k.a->ID(), k.c->ID(), 0));
    // The third argument names a relation to leave out of the search, and 0 leaves out none.
    // Without B to C, the one way from A to C is cut.
    EXPECT_FALSE(k.m->HasIdentifyingPath(k.a->ID(), k.c->ID(), k.m->Relations.GetBase(1)->ID()));

    // A damaged file can hold the cycle already: the refresh reports it and
    // leaves every attribute as it was.
    build::Relation(*k.m, *k.c, *k.a)->TYPE = RelationCode::Identifying;
    // Taken after the relation is in place, so the comparison covers just what the refresh does.
    const QStringList before = shape(*k.m, *k.a) + shape(*k.m, *k.b) + shape(*k.m, *k.c);
    const int count = k.m->Attributes.Count();
    EXPECT_FALSE(k.m->PropagateForeignKeys(k.a->ID(), true, true));
    EXPECT_EQ(shape(*k.m, *k.a) + shape(*k.m, *k.b) + shape(*k.m, *k.c), before);
    EXPECT_EQ(k.m->Attributes.Count(), count);
    EXPECT_FALSE(k.m->HasNoIdentifyingCycles());
    EXPECT_FALSE(k.m->IsFreeOfIdentifyingCycle(k.b->ID()));
    // One message comes from the refused relation and one from the refused refresh. The checks
    // that merely ask about cycles add none.
    EXPECT_EQ(prompt.messages, (QStringList{"Rekurzivni relace", "Rekurzivni relace"}));
}

// Runs the cycle check, the path search and the refresh over a chain of 1500 entities, deep enough
// to expose a fixed limit on path length.
TEST(ForeignKeys, ALongChainNeedsNoFixedPath)
{
    TDocFixture f;
    auto m = f.NewModel();
    TEntity *top = build::Entity(*m, QStringLiteral("E0"));
    build::Attribute(*m, *top, QStringLiteral("id"), true);
    TEntity *prev = top;
    for (int i = 1; i < 1500; ++i) {
        TEntity *e = build::Entity(*m, QStringLiteral("E%1").arg(i));
        // Built directly and not through AddRelation, so no keys move yet and the single refresh
        // below has to carry them all the way.
        build::Relation(*m, *prev, *e)->TYPE = RelationCode::Identifying;
        prev = e;
    }
    EXPECT_TRUE(m->HasNoIdentifyingCycles());
    EXPECT_TRUE(m->HasIdentifyingPath(top->ID(), prev->ID(), 0));
    EXPECT_TRUE(m->PropagateForeignKeys(top->ID(), true, true));
    // The entities below the top have no attributes of their own, so the last one must hold
    // exactly the key of E0, still as part of its key.
    EXPECT_EQ(shape(*m, *prev), QStringList{"id*+"});
}

TEST(ForeignKeys, AnIdentifyingRelationRecoloursOnlyTheDefaultColour)
{
    struct Case
    {
        qint32 colour, after;
    };
    // In the first row B has the default colour for independent entities and takes the dependent
    // one. In the second, 0x333333 is neither default, so it counts as chosen by the user and
    // stays.
    const Case cases[] = {{0x111111, 0x222222}, {0x333333, 0x333333}};
    for (const Case &c : cases) {
        Chain k;
        k.m->DEFAULTINDEPENDENTENTITYCOLOR = 0x111111;
        k.m->DEFAULTDEPENDENTENTITYCOLOR = 0x222222;
        k.b->COLOR = c.colour;
        k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::Identifying);
        EXPECT_EQ(k.b->COLOR, c.after) << c.colour;
    }
}

TEST(ForeignKeys, AKeyNamingAVanishedRelationStopsBeforeAnyChange)
{
    Chain k;
    k.m->AddRelation(k.a->ID(), k.b->ID(), RelationCode::NonIdentifying);
    // C claims a key of B through a relation that no longer exists.
    TRelace *gone = build::Relation(*k.m, *k.b, *k.c);
    TAttribute *stray = build::ForeignKey(*k.m, *k.c, *k.bId, *gone);
    stray->SetName(QStringLiteral("stray"));
    // Takes the relation out of its list and leaves the key in C behind, now naming an ID that
    // cannot be found.
    k.m->Relations.RemoveById(gone->ID());
    // Gives the refresh real work: if it ran, B would lose a_no. The final shape still has
    // "a_no+", which proves that the check came before the first change.
    k.aNo->SetPK(false);
    ScriptedPrompt prompt;
    EXPECT_FALSE(k.m->PropagateForeignKeys(k.a->ID(), true, true));
    EXPECT_EQ(prompt.messages, QStringList{"Interni chyba v kontrole atributu, Atribut stray, Entita C"});
    EXPECT_EQ(shape(*k.m, *k.b), (QStringList{"b_id*", "a_id+", "a_no+"}));
}

}  // namespace
