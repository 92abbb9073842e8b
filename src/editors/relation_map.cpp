/*
 * Lets the child attribute behind each migrated key be exchanged for another one. The constructor
 * reads the current pairings and the possible choices, Choose changes only the pairing in memory,
 * and Accept runs Problem before Apply touches the model. The session keeps plain pointers to the
 * model's attributes, so these must outlive it.
 */
#include "editors/relation_map.h"

#include "document/model.h"
#include "document/model_edit.h"
#include "model/prompt.h"
#include "model/struct_attribute.h"
#include "model/struct_relation.h"

#include <QSet>

TRelationMapSession::TRelationMapSession(TModel &model, TRelace &relation) : m_model(model), m_relation(relation)
{
    // An informational relation gets no pairings, though its child attributes are still listed.
    const bool informational = relation.TYPE == RelationCode::Informational;
    for (TAttribute *a : model.Attributes) {
        if (!informational) {
            auto pair = [&](qint32 parentId) {
                if (auto *parent = model.Attributes.FindById(parentId))
                    m_pairings.push_back({parent, a, a});
            };
            // An attribute can have one main source and further extra ones, and each that belongs
            // to this relation gives its own pairing. New starts equal to Present, which marks the
            // pairing as unchanged.
            if (a->RELATIONFKID == relation.ID() && a->ATTRFKID != 0)
                pair(a->ATTRFKID);
            for (int k = 0; k < a->CountExtraFkSources(); ++k)
                if (a->RELATIONFKIDS.at(k) == relation.ID())
                    pair(a->ATTRFKIDS.at(k));
        }
        if (a->ENTITYID == relation.CHILDENTITYID)
            m_childAttributes.push_back(a);
    }
}

QString TRelationMapSession::Caption() const
{
    return QStringLiteral("Relace %1").arg(m_relation.Name());
}

QStringList TRelationMapSession::Headers()
{
    return {QStringLiteral("PK"), QStringLiteral("FK původní"), QStringLiteral("FK nový")};
}

QStringList TRelationMapSession::ChoiceTexts() const
{
    QStringList texts;
    for (const TAttribute *a : m_childAttributes)
        texts << a->GetFullRoleName();
    return texts;
}

int TRelationMapSession::ChoiceIndex(int pairing) const
{
    if (pairing < 0 || pairing >= int(m_pairings.size()))
        return -1;
    const auto it = std::find(m_childAttributes.begin(), m_childAttributes.end(), m_pairings[size_t(pairing)].New);
    return it == m_childAttributes.end() ? -1 : int(it - m_childAttributes.begin());
}

QStringList TRelationMapSession::RowTexts(int pairing) const
{
    const TPairing &p = m_pairings.at(size_t(pairing));
    return {p.Parent->GetFullRoleName(), p.Present->GetFullRoleName(), p.New->GetFullRoleName()};
}

void TRelationMapSession::Choose(int pairing, int choice)
{
    if (pairing >= 0 && pairing < int(m_pairings.size()) && choice >= 0 && choice < int(m_childAttributes.size()))
        m_pairings[size_t(pairing)].New = m_childAttributes[size_t(choice)];
}

QString TRelationMapSession::Problem() const
{
    // Unchanged pairings count too. With K1 on A and K2 on B, choosing B for K1 is refused until
    // K2 is moved elsewhere, for example to A.
    QSet<const TAttribute *> targets;
    for (const TPairing &p : m_pairings) {
        if (targets.contains(p.New))
            return DuplicateTargetText();
        targets.insert(p.New);
    }
    for (const TPairing &p : m_pairings) {
        // Walks the derivation chain of the present key.  A damaged file
        // may close the chain into a ring: that is refused the same way
        // instead of walking forever.
        QSet<qint32> seen;
        // If the present attribute 30 derives from 20 and 20 from 10, choosing 20 or 10 as the new
        // key is refused, since it would end up derived from itself.
        for (const TAttribute *a = p.Present; a && a->ATTRFKID != 0; a = m_model.Attributes.FindById(a->ATTRFKID)) {
            if (a->ATTRFKID == p.New->ID() || seen.contains(a->ID()))
                return QStringLiteral("Rekurzivní relace, atribut \"%1\"").arg(p.New->Name());
            seen.insert(a->ID());
        }
    }
    return {};
}

QString TRelationMapSession::DuplicateTargetText()
{
    return QStringLiteral("Více atributů z prímárního klíče míří\rdo jednoho atributu cizího klíče");
}

bool TRelationMapSession::Accept()
{
    const QString problem = Problem();
    if (!problem.isEmpty()) {
        userPrompt().showMessage(problem,
                                 problem == DuplicateTargetText() ? IUserPrompt::Warning : IUserPrompt::Error);
        return false;
    }
    Apply();
    return true;
}

// Does no checking of its own; Accept calls it only after Problem has returned an empty text.
void TRelationMapSession::Apply()
{
    TModelEdit edit(m_model);
    for (const TPairing &p : m_pairings) {
        if (p.New == p.Present)
            continue;
        p.New->AddFkSource(p.Parent->ID(), m_relation.ID(), p.Parent->ENTITYID);
        // The old name is saved as the role name before the parent's name replaces it: CUSTNO
        // without a role, chosen for parent key ID, becomes ID with the role CUSTNO. A role name
        // already there is kept.
        if (p.New->ROLENAME.trimmed().isEmpty())
            p.New->ROLENAME = p.New->Name();
        p.New->SetName(p.Parent->Name());
        // The reverse step for the attribute that loses the key: its role name, if any, becomes
        // its name again.
        if (!p.Present->ROLENAME.trimmed().isEmpty()) {
            p.Present->SetName(p.Present->ROLENAME);
            p.Present->ROLENAME.clear();
        }
        p.Present->RemoveFkSource(p.Parent->ID(), m_relation.ID(), p.Parent->ENTITYID);
        // Key settings are cleared only when no other foreign-key source remains and the attribute
        // is not forced into the primary key.
        if (!p.Present->IsForeignKey() && !p.Present->FORCEDPK)
            p.Present->ClearKeys();
    }
    // Called once after the loop, when all pairings have their final sources.
    m_model.RelationKeysChanged(m_relation);
    edit.Touch();
    edit.Commit();
}
