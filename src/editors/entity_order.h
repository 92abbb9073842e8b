#pragma once
// The entity order dialog without its window: a working order of the
// model's entities, moved by hand or pre-sorted by the relation graph, and
// given to the model (order values from 1, the entity list sorted by them)
// only at OK.

#include <QString>
#include <QStringList>
#include <vector>

class TEntity;
class TModel;

class TEntityOrderSession
{
public:
    explicit TEntityOrderSession(TModel &model);

    const std::vector<TEntity *> &Order() const { return m_order; }
    // The grid's rows after the header: number, name and table name.
    QStringList RowTexts(int position) const;

    // Positions from 0; false when nothing moved.
    bool MoveUp(int position);
    bool MoveDown(int position);
    bool Move(int from, int to);
    // "Auto": after the question, the entities without relations, the
    // parents only, those both parent and child, then the children only,
    // each group in its present order.  False when the answer was not Yes.
    bool Auto();
    // OK: order values 1..n in the working order, the model's list sorted
    // by them, the model marked changed.
    void Accept();

private:
    TModel &m_model;
    std::vector<TEntity *> m_order;
};
