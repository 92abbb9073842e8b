// Relations keeping colours, placements, partiality and keys in step.

#include "docmodel_fixture.h"
#include "model/struct_submodel.h"
#include "scripted_prompt.h"

#include <gtest/gtest.h>

namespace {

// Checks what relation changes do to related data: entity and placement colours, where a relation
// is drawn, partiality, and the keys in the child. Tests start from a Pair, except for the
// comparison of the two refresh methods, which builds a larger model twice. Relations made with
// AddRelation bring their keys along, whereas those made with build::Relation are bare, and tests
// use the latter to reach states an operation would complete or refuse. The colours are all
// different, so a wrong default shows up as a wrong value.
constexpr qint32 Independent = 0x111111, Dependent = 0x222222, IdentifyingColour = 0x333333,
                 NonIdentifyingColour = 0x444444, Custom = 0x555555;

// A parent with a two-part key and a child with its own key, not yet related. Two parent keys are
// needed so that one can be nullable while the other is not.
struct Pair
{
    TDocFixture f;
    std::unique_ptr<TModel> m = f.NewModel();
    TEntity *parent;
    TEntity *child;
    Pair()
    {
        // The defaults are set before the entities are built, so anything that takes a default
        // colour takes one the tests can recognise.
        m->DEFAULTINDEPENDENTENTITYCOLOR = Independent;
        m->DEFAULTDEPENDENTENTITYCOLOR = Dependent;
        m->DEFAULTIDENTIFYINGRELATIONCOLOR = IdentifyingColour;
        m->DEFAULTNONIDENTIFYINGRELATIONCOLOR = NonIdentifyingColour;
        parent = build::Entity(*m, QStringLiteral("P"));
        child = build::Entity(*m, QStringLiteral("C"));
        build::Attribute(*m, *parent, QStringLiteral("p_id"), true);
        build::Attribute(*m, *parent, QStringLiteral("p_no"), true);
        build::Attribute(*m, *child, QStringLiteral("c_id"), true);
    }
    TSubmodel *Submodel()
    {
        TSubmodel *s = m->AddSubmodel();
        return s;
    }
    QList<Tsubmod_item *> Placements(quint8 kind, qint32 objectId)
    {
        // Collects the placements of one object across all submodels. Both kind and ID are
        // compared, as the ID alone does not say what sort of object is placed.
        QList<Tsubmod_item *> out;
        for (Tsubmod_item *o : m->SubmodelItems)
            if (auto *p = o; p->ObjectType == kind && p->ObjectId == objectId)
                out << p;
        return out;
    }
    QList<TAttribute *> Keys(const TEntity &e)
    {
        // Selects by IsForeignKey and not by Imported, so a key that is not marked as carried over
        // would be listed as well.
        QList<TAttribute *> out;
        for (TAttribute *o : m->Attributes)
            if (auto *a = o; a->ENTITYID == e.ID() && a->IsForeignKey())
                out << a;
        return out;
    }
};

}  // namespace

TEST(RelationUpkeep, ANewRelationIsPlacedWhereBothEntitiesAre)
{
    Pair k;
    // The second submodel gets the parent alone, so a relation placed wherever either entity
    // appears would be caught.
    TSubmodel *both = k.Submodel(), *parentOnly = k.Submodel();
    build::Placement(*k.m, both->ID(), soEntity, k.parent->ID());
    build::Placement(*k.m, both->ID(), soEntity, k.child->ID());
    build::Placement(*k.m, parentOnly->ID(), soEntity, k.parent->ID());
    TRelace *r = k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::NonIdentifying);
    QList<qint32> shownIn;
    for (Tsubmod_item *p : k.Placements(soRelation, r->ID())) {
        shownIn << p->SubmodelId;
        EXPECT_EQ(p->Color, NonIdentifyingColour);
        // The placement has to refer to the relation by pointer as well as by ID.
        EXPECT_EQ(p->Object, r);
    }
    // The main view (submodel 0) draws every relation without a placement.
    EXPECT_EQ(shownIn, QList<qint32>{both->ID()});
}

TEST(RelationUpkeep, ANewRelationTakesItsEditorDefaults)
{
    Pair k;
    // The editor has to be defined before the relation is made, because the defaults are taken at
    // creation.
    TDocFixture::AddEditor(k.f.Def->UserEdits, QStringLiteral("OnDelete"), ulRelation, ueText, QStringLiteral("cascade"));
    TRelace *r = k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::NonIdentifying);
    EXPECT_TRUE(r->UserVars.HasVariable(QStringLiteral("OnDelete")));
}

TEST(RelationUpkeep, DependencyRecoloursTheEntityAndItsDefaultColouredPlacements)
{
    Pair k;
    TSubmodel *s = k.Submodel();
    // Sets the child to the default for independent entities; a colour that is no default would be
    // left alone.
    k.child->COLOR = Independent;
    Tsubmod_item *plain = build::Placement(*k.m, s->ID(), soEntity, k.child->ID());
    plain->Color = Independent;
    // A placement with its own colour in another view: the recolouring must judge each placement
    // by its own colour, not by that of the entity.
    Tsubmod_item *custom = build::Placement(*k.m, 0, soEntity, k.child->ID());
    custom->Color = Custom;
    TRelace *r = k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::Identifying);
    EXPECT_EQ(k.child->COLOR, Dependent);
    EXPECT_EQ(plain->Color, Dependent);
    EXPECT_EQ(custom->Color, Custom);
    // And back when it is independent again.
    k.m->DeleteRelation(r->ID());
    // Runs after the relation is gone and restores the independent colour to the entity and to the
    // placement that had followed it.
    k.m->UpdateEntityDependencyById(k.child->ID(), false);
    EXPECT_EQ(k.child->COLOR, Independent);
    EXPECT_EQ(plain->Color, Independent);
}

TEST(RelationUpkeep, ColourForANewKind)
{
    // The before and after colours are those of the placement. It changes when it has the default
    // of the old kind and both kinds have a default; a custom colour stays, and so does any change
    // to or from informational.
    struct Case
    {
        quint8 from, to;
        qint32 before, after;
    } cases[] = {
        {RelationCode::Identifying, RelationCode::NonIdentifying, IdentifyingColour, NonIdentifyingColour},
        {RelationCode::NonIdentifying, RelationCode::Identifying, NonIdentifyingColour, IdentifyingColour},
        {RelationCode::NonIdentifying, RelationCode::Identifying, Custom, Custom},
        {RelationCode::Identifying, RelationCode::Informational, IdentifyingColour, IdentifyingColour},
        {RelationCode::Informational, RelationCode::Identifying, NonIdentifyingColour, NonIdentifyingColour},
        {RelationCode::Identifying, RelationCode::Identifying, IdentifyingColour, IdentifyingColour},
    };
    for (const Case &c : cases) {
        Pair k;
        // The kinds go in as arguments below, so the relation's own TYPE is not set here.
        TRelace *r = build::Relation(*k.m, *k.parent, *k.child);
        r->COLOR = c.before;
        Tsubmod_item *p = build::Placement(*k.m, 0, soRelation, r->ID());
        p->Color = c.before;
        k.m->UpdateRelationColorForKind(*r, c.from, c.to);
        EXPECT_EQ(p->Color, c.after) << int(c.from) << "->" << int(c.to) << " " << c.before;
        // The relation's own colour follows a looser rule: in the third row the placement keeps
        // its custom colour, while the relation, custom as well, still takes the default of the
        // new kind. Rows with an informational or unchanged kind are not checked for this.
        if (c.from != c.to && c.from != RelationCode::Informational && c.to != RelationCode::Informational) {
            EXPECT_EQ(r->COLOR, c.to == RelationCode::Identifying ? IdentifyingColour : NonIdentifyingColour);
        }
    }
}

TEST(RelationUpkeep, PartialityFollowsTheNotNullOfTheKeys)
{
    // The relation is mandatory when both keys are NOTNULL; a single nullable key is enough to
    // make it optional.
    struct Case
    {
        bool firstNotNull, secondNotNull;
        quint8 expected;
    } cases[] = {{true, true, RelationCode::Mandatory},
                 {true, false, RelationCode::Optional},
                 {false, false, RelationCode::Optional}};
    for (const Case &c : cases) {
        Pair k;
        TRelace *r = k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::NonIdentifying);
        const QList<TAttribute *> keys = k.Keys(*k.child);
        ASSERT_EQ(keys.size(), 2);
        // Written directly to the fields, so the partiality is out of step until the sync call
        // below.
        keys[0]->NOTNULL = c.firstNotNull;
        keys[1]->NOTNULL = c.secondNotNull;
        k.m->SyncRelationPartiality(k.child->ID());
        EXPECT_EQ(r->PARCIALITYPARENT, c.expected) << c.firstNotNull << c.secondNotNull;
        // Works on the other side: the sync above sets PARCIALITYPARENT from the keys, and this
        // call sets PARCIALITYCHILD by the same rule.
        k.m->UpdateRelationPartiality();
        EXPECT_EQ(r->PARCIALITYCHILD, c.expected) << c.firstNotNull << c.secondNotNull;
    }
    // A relation that gives no key, and the switch off.
    Pair k;
    TRelace *informational = k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::Informational);
    // Built directly, so it has no keys in the child. With no key that could be null, the sync
    // below turns it back to mandatory.
    TRelace *plain = build::Relation(*k.m, *k.parent, *k.child);
    plain->TYPE = RelationCode::NonIdentifying;
    k.m->UpdateRelationPartiality();
    EXPECT_EQ(informational->PARCIALITYCHILD, RelationCode::Optional);
    plain->PARCIALITYPARENT = RelationCode::Optional;
    k.m->SyncRelationPartiality(k.child->ID());
    EXPECT_EQ(plain->PARCIALITYPARENT, RelationCode::Mandatory) << "no key attribute can be null";
    // With the switch off the sync must leave the field alone. It is set to optional again first,
    // since a working sync would change that value.
    k.m->SYNCHPARCIALITY = false;
    plain->PARCIALITYPARENT = RelationCode::Optional;
    k.m->SyncRelationPartiality(k.child->ID());
    EXPECT_EQ(plain->PARCIALITYPARENT, RelationCode::Optional);
}

// Both passes copy a foreign key and an ordinary attribute, first as a copy and then as a move.
// The copied key must lose its link, its key flag and its import mark, because no relation leads
// to the new entity.
TEST(RelationUpkeep, CopyingAnAttributeGivesAPlainAttribute)
{
    for (const bool move : {false, true}) {
        Pair k;
        k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::Identifying);
        TAttribute *own = build::Attribute(*k.m, *k.parent, QStringLiteral("note"));
        own->NOTES = QStringLiteral("kept");
        TAttribute *fk = k.Keys(*k.child).first();
        TEntity *other = build::Entity(*k.m, QStringLiteral("O"));
        // Clears the marks left by the setup, so the check at the end speaks for the copies.
        k.m->SetModified(false);

        TAttribute *fromKey = k.m->CopyAttributeToEntity(*fk, other->ID(), move);
        EXPECT_FALSE(fromKey->IsForeignKey());
        EXPECT_FALSE(fromKey->PK);
        EXPECT_FALSE(fromKey->Imported);
        EXPECT_EQ(fromKey->ENTITYID, other->ID());
        EXPECT_NE(fromKey->GUID(), fk->GUID());
        EXPECT_NE(k.m->Attributes.IndexOf(fk), -1) << "a foreign key is never moved away";

        // The ID is kept beforehand because a move removes the source from the model, after which
        // own must not be read.
        const qint32 ownId = own->ID();
        TAttribute *copy = k.m->CopyAttributeToEntity(*own, other->ID(), move);
        EXPECT_EQ(copy->NOTES, QStringLiteral("kept"));
        EXPECT_NE(copy->ID(), ownId);
        // The source must still be there after a copy and be gone after a move.
        EXPECT_EQ(k.m->Attributes.FindById(ownId) != nullptr, !move);
        EXPECT_TRUE(other->AttributeRefs.contains(copy));
        EXPECT_TRUE(k.m->Changed) << "a copy is a change to save";
    }
}

// The whole-model refresh gives what refreshing each entity gives.
TEST(RelationUpkeep, PropagatingAllEqualsPropagatingEach)
{
    // Describes each attribute by entity, name, key flag and source, for example "4:a_id:1:" for a
    // key without a source. Sorting removes the list order, as the two ways of refreshing may add
    // keys in a different order.
    auto shape = [](TModel &m) {
        QStringList out;
        for (const TAttribute *a : m.Attributes) {
            const auto *source = m.Attributes.FindById(a->ATTRFKID);
            out << QStringLiteral("%1:%2:%3:%4").arg(a->ENTITYID).arg(a->Name()).arg(a->PK).arg(
                       source ? QStringLiteral("%1.%2").arg(source->ENTITYID).arg(source->Name()) : QString());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    // A diamond under a chain, listed children first, and a plain relation.
    auto build = [](TDocFixture &f) {
        // Before "::" the language looks up just namespaces and types, so build::Entity still
        // finds the helpers although this lambda is called build too.
        auto m = f.NewModel();
        // D is created ahead of its parents, so a refresh that simply follows list order meets it
        // before the keys of A have reached B and C.
        TEntity *d = build::Entity(*m, QStringLiteral("D"));
        TEntity *b = build::Entity(*m, QStringLiteral("B"));
        TEntity *c = build::Entity(*m, QStringLiteral("C"));
        TEntity *a = build::Entity(*m, QStringLiteral("A"));
        TEntity *x = build::Entity(*m, QStringLiteral("X"));
        for (TEntity *e : {a, b, c, d, x})
            build::Attribute(*m, *e, e->TABLENAME.toLower() + QStringLiteral("_id"), true);
        for (auto [p, ch] : {std::pair{a, b}, {a, c}, {b, d}, {c, d}}) {
            TRelace *r = build::Relation(*m, *p, *ch);
            r->TYPE = RelationCode::Identifying;
        }
        build::Relation(*m, *d, *x)->TYPE = RelationCode::NonIdentifying;
        return m;
    };
    // One fixture for each model. Both models are built by the same steps, and the comparison
    // relies on that, since the texts contain entity IDs.
    TDocFixture f1, f2;
    auto each = build(f1);
    // Several rounds, because with children listed first a single pass might come too early for
    // keys that arrive later in the same round.
    for (int round = 0; round < 3; ++round)
        for (TObject *o : each->Entities)
            each->PropagateForeignKeys(static_cast<TBase *>(o)->ID(), true, true);
    auto all = build(f2);
    ASSERT_TRUE(all->PropagateAllForeignKeys());
    EXPECT_EQ(shape(*all).join(' ').toStdString(), shape(*each).join(' ').toStdString());
    // Once more changes nothing.
    const QStringList before = shape(*all);
    // A refresh of a model that is already in step must neither add a key twice nor drop one.
    ASSERT_TRUE(all->PropagateAllForeignKeys());
    EXPECT_EQ(shape(*all), before);
    // Item 0 is D, the entity created first; it has to be dependent because its relations from B
    // and C are identifying.
    EXPECT_TRUE(all->Entities.Item(0)->DEPENDENT);
}

TEST(RelationUpkeep, PropagatingAllRefusesACycleAndChangesNothing)
{
    ScriptedPrompt prompt;
    Pair k;
    // The two relations point at each other. They are built directly because AddRelation turns
    // down an identifying relation that closes a cycle.
    TRelace *down = build::Relation(*k.m, *k.parent, *k.child);
    down->TYPE = RelationCode::Identifying;
    TRelace *up = build::Relation(*k.m, *k.child, *k.parent);
    up->TYPE = RelationCode::Identifying;
    const int before = k.m->Attributes.Count();
    EXPECT_FALSE(k.m->PropagateAllForeignKeys());
    EXPECT_EQ(k.m->Attributes.Count(), before);
    // Exactly one message for the whole run, not one for each entity on the cycle.
    EXPECT_EQ(prompt.messages, QStringList{QStringLiteral("Rekurzivni relace")});
}

TEST(RelationUpkeep, PropagatingAllRepairsKeysOfMissingRelationsOrRefusesWhenItCannot)
{
    ScriptedPrompt prompt;
    {
        // The source entity still exists: the key loses its source and goes.
        Pair k;
        TRelace *r = k.m->AddRelation(k.parent->ID(), k.child->ID(), RelationCode::NonIdentifying);
        // Removes just the relation; the two keys it had carried stay in the child without a
        // relation to belong to.
        k.m->Relations.RemoveById(r->ID());
        EXPECT_TRUE(k.m->PropagateAllForeignKeys());
        EXPECT_TRUE(k.Keys(*k.child).isEmpty());
        // From five attributes back to three: p_id, p_no and c_id remain, and the two carried keys
        // are gone.
        EXPECT_EQ(k.m->Attributes.Count(), 3);
    }
    // A repair that succeeds is silent, so the one message expected further down must come from
    // the second block.
    EXPECT_TRUE(prompt.messages.isEmpty());
    {
        // Neither the relation nor the source entity: reported, nothing changed.
        Pair k;
        TEntity *gone = build::Entity(*k.m, QStringLiteral("G"));
        TAttribute *key = build::Attribute(*k.m, *gone, QStringLiteral("g_id"), true);
        TRelace *r = build::Relation(*k.m, *gone, *k.child);
        TAttribute *fk = build::ForeignKey(*k.m, *k.child, *key, *r);
        k.m->Relations.RemoveById(r->ID());
        // With the entity gone too, the key names neither a relation nor a source entity that can
        // be found, and the refresh refuses instead of deleting it.
        k.m->Entities.RemoveById(gone->ID());
        // Counted after the removals, so any difference would be the work of the refresh.
        const int before = k.m->Attributes.Count();
        EXPECT_FALSE(k.m->PropagateAllForeignKeys());
        EXPECT_EQ(k.m->Attributes.Count(), before);
        EXPECT_TRUE(fk->IsForeignKey());
        // An ASSERT, because the next line reads the first message and must not run on an empty
        // list.
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(prompt.messages[0].startsWith(QStringLiteral("Interni chyba v kontrole atributu")));
    }
}
