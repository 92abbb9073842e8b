// Single edits refresh the keys only below the entity they touch.  Each
// row of the table runs a random sequence of edits on two copies of one
// hand-built model: the first as the document does it, the second with its
// run-time links forgotten before every edit, which makes every edit
// rebuild them and refresh the keys over the whole model as before.  After
// each edit both copies must save the same bytes.

#include "docmodel_fixture.h"
#include "scripted_prompt.h"

#include "model/modelclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Parents, children, an identifying chain three deep, a diamond (D takes
// A's key through B and through C), a relation by a unique attribute and
// one by an alternate key, an index and alternate key on migrated keys.
QByteArray HandBuiltModel(TDocFixture &f, quint8 synchronization)
{
    auto m = f.NewModel();
    m->SYNCHRONIZATION = synchronization;
    const char *names[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    std::vector<TEntity *> e;
    for (const char *name : names) {
        e.push_back(build::Entity(*m, QString::fromLatin1(name)));
        e.back()->SetName(QString::fromLatin1(name));
    }
    auto attribute = [&](int entity, const char *column, bool pk) {
        TAttribute *a = build::Attribute(*m, *e[size_t(entity)], QString::fromLatin1(column), pk);
        a->DEFAULT = QStringLiteral("0");
        a->NOTNULL = pk;
        return a;
    };
    attribute(0, "a_id", true);
    attribute(0, "a_no", true);
    TAttribute *aCode = attribute(0, "a_code", false);
    aCode->UNIQUE = true;
    attribute(0, "a_text", false);
    attribute(1, "b_id", true);
    attribute(1, "b_text", false);
    attribute(2, "c_id", true);
    TAttribute *cName = attribute(2, "c_name", false);
    attribute(3, "d_id", true);
    attribute(4, "e_id", true);
    TAttribute *eRef = attribute(4, "e_ref", false);
    attribute(5, "f_id", true);
    attribute(6, "g_id", true);
    attribute(7, "h_id", true);
    build::AlterKey(*m, *e[2], {cName});
    build::AlterKey(*m, *e[4], {eRef});
    build::Index(*m, *e[2], {cName});
    auto relate = [&](int parent, int child, quint8 kind) {
        TRelace *r = build::Relation(*m, *e[size_t(parent)], *e[size_t(child)]);
        r->TYPE = kind;
        return r;
    };
    relate(0, 1, RelationCode::Identifying);
    relate(0, 2, RelationCode::Identifying);
    relate(1, 3, RelationCode::Identifying);
    relate(2, 3, RelationCode::Identifying);
    relate(3, 4, RelationCode::NonIdentifying);
    TRelace *byUnique = relate(0, 5, RelationCode::NonIdentifying);
    byUnique->KEYTYPE = RelationCode::UniqueAttribute;
    byUnique->ATTRIBUTEKEYID = aCode->ID();
    TRelace *byAlternate = relate(2, 6, RelationCode::NonIdentifying);
    byAlternate->KEYTYPE = RelationCode::AlternateKey;
    byAlternate->ATTRIBUTEKEYID = m->AlterKeys.Item(0)->ID();
    relate(4, 7, RelationCode::Informational);
    relate(5, 7, RelationCode::NonIdentifying);
    m->PropagateAllForeignKeys();
    m->RemoveOrphanForeignKeys();
    // An index over keys that came from the parents.
    std::vector<const TAttribute *> dKeys;
    for (const TAttribute *a : m->Attributes)
        if (a->ENTITYID == e[3]->ID() && a->Imported)
            dKeys.push_back(a);
    build::Index(*m, *e[3], dKeys);
    return SaveBinary(*m);
}

// The saved bytes with the GUIDs of the objects the edits make cleared:
// each copy makes its own random ones.  (The save's time stamp is the
// test's fixed clock.)
QByteArray Saved(TModel &m)
{
    auto clear = [](TListCleared &list) {
        for (int i = 0; i < list.Count(); ++i)
            list.GetBase(i)->SetGUID(QUuid());
    };
    clear(m.Attributes);
    clear(m.Relations);
    clear(m.Indexes);
    clear(m.IndexItems);
    clear(m.AlterKeys);
    clear(m.AlterKeyItems);
    clear(m.SubmodelItems);
    return SaveBinary(m);
}

// The keys in a readable form, so that a difference says where it is.
QStringList Keys(const TModel &m)
{
    QStringList out;
    for (const TAttribute *a : m.Attributes)
        out << QStringLiteral("%1.%2 pk%3 nn%4 u%5 imp%6 from %7/%8/%9 +%10 col %11 def %12")
                   .arg(a->ENTITYID)
                   .arg(a->Name())
                   .arg(a->PK)
                   .arg(a->NOTNULL)
                   .arg(a->UNIQUE)
                   .arg(a->Imported)
                   .arg(a->ATTRFKID)
                   .arg(a->RELATIONFKID)
                   .arg(a->ENTITYFKID)
                   .arg(a->CountExtraFkSources())
                   .arg(a->COLNAME, a->DEFAULT);
    for (const TRelace *r : m.Relations)
        out << QStringLiteral("rel %1 %2->%3 kind %4 key %5/%6 partiality %7/%8 %9")
                   .arg(r->ID())
                   .arg(r->PARENTENTITYID)
                   .arg(r->CHILDENTITYID)
                   .arg(r->TYPE)
                   .arg(r->KEYTYPE)
                   .arg(r->ATTRIBUTEKEYID)
                   .arg(r->PARCIALITYPARENT)
                   .arg(r->PARCIALITYCHILD)
                   .arg(r->Name());
    for (const TEntity *e : m.Entities)
        out << QStringLiteral("entity %1 dependent %2 colour %3").arg(e->ID()).arg(e->DEPENDENT).arg(e->COLOR);
    return out;
}

// One edit, chosen by the number drawn, applied to a model; the draws pick
// objects by position, so both copies edit the same ones.
struct TEditStep
{
    unsigned kind, pick, other;
    QString Name;

    static TEditStep Draw(std::mt19937 &random)
    {
        TEditStep s{unsigned(random() % 9), unsigned(random()), unsigned(random()), {}};
        return s;
    }

    template <class List> static auto *At(List &list, unsigned n)
    {
        return list.Count() == 0 ? nullptr : list.Item(int(n % unsigned(list.Count())));
    }

    // The entity editor's OK with a change made on the working copies.
    template <class Change> static void EditEntity(TModel &m, TEntity &entity, Change change)
    {
        TTempList attributes, indexes, indexItems, alterKeys, alterKeyItems;
        m.Attributes.CopyEntityAttributes(entity.ID(), attributes);
        m.Indexes.CopyEntityIndexes(entity.ID(), indexes);
        m.AlterKeys.CopyEntityAlterKeys(entity.ID(), alterKeys);
        m.CloneEntityIndexItems(entity.ID(), indexItems);
        m.CloneEntityAlterKeyItems(entity.ID(), alterKeyItems);
        change(attributes);
        TEntity edited(&m);
        edited.Assign(entity);
        m.CommitEntityEdit(entity, edited, {attributes, indexes, indexItems, alterKeys, alterKeyItems});
    }

    void Apply(TModel &m)
    {
        TEntity *entity = At(m.Entities, pick);
        TAttribute *attribute = At(m.Attributes, pick);
        switch (kind) {
        case 0:
            Name = QStringLiteral("delete attribute %1").arg(attribute->Name());
            m.DeleteAttribute(attribute);
            break;
        case 1: {
            Name = QStringLiteral("key of %1 toggled").arg(attribute->Name());
            if (attribute->Imported)
                break;
            attribute->SetPK(!attribute->PK);
            attribute->NOTNULL = attribute->PK;
            m.EntityKeysChanged(attribute->ENTITYID);
            break;
        }
        case 2:
            Name = QStringLiteral("default of %1 changed").arg(attribute->Name());
            attribute->DEFAULT = QString::number(other % 7);
            attribute->COLNAME = attribute->Name() + QString::number(other % 3);
            m.EntityKeysChanged(attribute->ENTITYID);
            break;
        case 3: {
            TEntity *child = At(m.Entities, other);
            const quint8 kinds[] = {RelationCode::Identifying, RelationCode::NonIdentifying, RelationCode::Informational};
            Name = QStringLiteral("relation %1 -> %2").arg(entity->Name(), child->Name());
            if (entity != child)
                m.AddRelation(entity->ID(), child->ID(), kinds[other % 3]);
            break;
        }
        case 4:
            if (TRelace *r = At(m.Relations, pick)) {
                Name = QStringLiteral("delete relation %1").arg(r->ID());
                m.DeleteRelation(r->ID());
            }
            break;
        case 5:
            Name = QStringLiteral("editor adds a key to %1").arg(entity->Name());
            EditEntity(m, *entity, [&](TTempList &attributes) {
                auto *a = m.Attributes.CreateNewItem();
                a->ENTITYID = entity->ID();
                a->SetName(QStringLiteral("k%1").arg(a->ID()));
                a->COLNAME = a->Name();
                a->DATATYPEID = TDocFixture::TypeInteger;
                a->SetPK(other % 2 == 0);
                attributes.Add(a);
            });
            break;
        case 6:
            Name = QStringLiteral("editor toggles a key of %1").arg(entity->Name());
            EditEntity(m, *entity, [&](TTempList &attributes) {
                if (attributes.Count() == 0)
                    return;
                auto *a = static_cast<TAttribute *>(static_cast<TBase *>(attributes.GetItem(int(other % unsigned(attributes.Count())))));
                if (!a->Imported)
                    a->SetPK(!a->PK);
            });
            break;
        case 7:
            Name = QStringLiteral("editor deletes a plain attribute of %1").arg(entity->Name());
            EditEntity(m, *entity, [&](TTempList &attributes) {
                for (int i = attributes.Count() - 1; i >= 0; --i) {
                    auto *a = static_cast<TAttribute *>(static_cast<TBase *>(attributes.GetItem(i)));
                    if (!a->IsForeignKey() && !a->PK) {
                        attributes.Delete(i);
                        delete a;
                        return;
                    }
                }
            });
            break;
        default:
            Name = QStringLiteral("unique of %1 toggled").arg(attribute->Name());
            attribute->UNIQUE = !attribute->UNIQUE;
            m.EntityKeysChanged(attribute->ENTITYID);
            break;
        }
    }
};

struct TSequenceCase
{
    unsigned seed;
    int steps;
    quint8 synchronization;
};

TEST(SingleEdits, RandomEditSequencesEndAsTheWholeModelRefreshWould)
{
    const TSequenceCase cases[] = {
        {1, 60, 1}, {2, 60, 1}, {3, 60, 0}, {4, 80, 1}, {5, 80, 2}, {6, 120, 1}, {7, 120, 0}, {8, 40, 1},
    };
    const TFixedModelClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    for (const TSequenceCase &c : cases) {
        ScriptedPrompt prompt;
        TDocFixture f;
        const QByteArray start = HandBuiltModel(f, c.synchronization);
        // As a file's load leaves them: orphans gone, every attribute's
        // values taken as the original ones that keys follow.
        auto scoped = LoadBinary(f, start);
        auto whole = LoadBinary(f, start);
        scoped->RemoveOrphanForeignKeys();
        whole->RemoveOrphanForeignKeys();
        ASSERT_EQ(Saved(*scoped), Saved(*whole));
        std::mt19937 random(c.seed);
        for (int step = 0; step < c.steps && scoped->Attributes.Count() > 0; ++step) {
            TEditStep edit = TEditStep::Draw(random);
            TEditStep same = edit;
            edit.Apply(*scoped);
            whole->ForgetEntityLinks();
            same.Apply(*whole);
            ASSERT_EQ(scoped->Attributes.Count(), whole->Attributes.Count())
                << "seed " << c.seed << " step " << step << ": " << qPrintable(edit.Name);
            ASSERT_EQ(Keys(*scoped).join(u'\n').toStdString(), Keys(*whole).join(u'\n').toStdString())
                << "seed " << c.seed << " step " << step << ": " << qPrintable(edit.Name);
            ASSERT_EQ(Saved(*scoped), Saved(*whole))
                << "seed " << c.seed << " step " << step << ": " << qPrintable(edit.Name);
        }
    }
}

// The links the document keeps in step equal the ones a rebuild makes, also
// for a relation taken away under a diamond and an entity editor's OK.
TEST(SingleEdits, KeptLinksEqualRebuiltOnes)
{
    ScriptedPrompt prompt;
    TDocFixture f;
    const QByteArray start = HandBuiltModel(f, 1);
    auto m = LoadBinary(f, start);
    m->RemoveOrphanForeignKeys();
    std::mt19937 random(11);
    // An entity's attributes in the model's order (new keys are made in
    // it); the foreign keys in any order.
    auto ids = [](const QList<TAttribute *> &list, bool sorted) {
        QList<qint32> out;
        for (const TAttribute *a : list)
            out << a->ID();
        if (sorted)
            std::sort(out.begin(), out.end());
        return out;
    };
    for (int step = 0; step < 80 && m->Attributes.Count() > 0; ++step) {
        TEditStep edit = TEditStep::Draw(random);
        edit.Apply(*m);
        QList<QList<qint32>> kept, rebuilt;
        for (const TEntity *e : m->Entities)
            kept << ids(e->AttributeRefs, false) << ids(e->ForeignKeyRefs, true);
        m->RebuildEntityLinks();
        for (const TEntity *e : m->Entities)
            rebuilt << ids(e->AttributeRefs, false) << ids(e->ForeignKeyRefs, true);
        ASSERT_EQ(kept, rebuilt) << "step " << step << ": " << qPrintable(edit.Name);
    }
}

}  // namespace
