/*
 * The session works on its own vector of entity pointers, copied from the model once at
 * construction. Moves and the automatic grouping reorder only that vector, and Accept passes the
 * whole order to the model in one call. The entities stay the model's, so they must outlive the
 * session.
 */
#include "editors/entity_order.h"

#include "document/model.h"
#include "model/prompt.h"
#include "model/struct_entity.h"
#include "model/struct_relation.h"

#include <QSet>

TEntityOrderSession::TEntityOrderSession(TModel &model) : m_model(model)
{
    for (TEntity *e : model.Entities)
        m_order.push_back(e);
}

QStringList TEntityOrderSession::RowTexts(int position) const
{
    const TEntity *e = m_order.at(size_t(position));
    return {QString::number(position + 1), e->Name(), e->TABLENAME};
}

bool TEntityOrderSession::MoveUp(int position)
{
    return position >= 1 && Move(position, position - 1);
}

bool TEntityOrderSession::MoveDown(int position)
{
    return position >= 0 && position + 1 < int(m_order.size()) && Move(position, position + 1);
}

bool TEntityOrderSession::Move(int from, int to)
{
    const int count = int(m_order.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    TEntity *moved = m_order[size_t(from)];
    // The target position counts after the removal: moving 0 to 2 in A B C leaves B C, then gives
    // B C A.
    m_order.erase(m_order.begin() + from);
    m_order.insert(m_order.begin() + to, moved);
    return true;
}

bool TEntityOrderSession::Auto()
{
    if (userPrompt().ask(QStringLiteral("Opravdu automaticky setřídit entity ?\nAutomatické setřídění je velmi přibližné !"),
                         IUserPrompt::YesNoCancel) != IUserPrompt::Yes)
        return false;
    // One pass over the relations instead of one per entity.
    QSet<qint32> parents, children;
    for (const TRelace *r : m_model.Relations) {
        parents.insert(r->PARENTENTITYID);
        children.insert(r->CHILDENTITYID);
    }
    std::vector<TEntity *> groups[4];
    for (TEntity *e : m_order) {
        const bool parent = parents.contains(e->ID()), child = children.contains(e->ID());
        // The index is the rank in the result. An entity related to itself is in both sets and so
        // falls into group 2; appending in list order keeps each group's present order.
        groups[!parent && !child ? 0 : parent && !child ? 1 : parent && child ? 2 : 3].push_back(e);
    }
    m_order.clear();
    for (const auto &group : groups)
        m_order.insert(m_order.end(), group.begin(), group.end());
    return true;
}

void TEntityOrderSession::Accept()
{
    m_model.CommitEntityOrder(m_order);
}
