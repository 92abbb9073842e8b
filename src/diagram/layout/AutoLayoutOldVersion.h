#pragma once
// The grid layout of a freshly built model: entities joined by relations
// are grouped and grown cell by cell around each other, each group beside
// the last; entities without relations go into rows below.  A cell (x, y)
// puts an entity's top-left corner at (150 x, 110 y).  Only entities move;
// relations are not routed here, and the model's changed flag is the
// caller's.

#include <QHash>
#include <QRect>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TEntity;
class TModel;
class TRelace;
class TSubmodel;
class Tsubmod_item;
struct TALRelation;

struct TALEntity
{
    TEntity *Entity = nullptr;
    Tsubmod_item *Item = nullptr;  // the placement in a submodel, none in the main view
    std::vector<TALRelation *> Relations;
    int CellX = 0;
    int CellY = 0;
    bool Placed = false;
    // Working marks of a group's passes.
    int VisitMark = 0;
};

struct TALRelation
{
    TALEntity *Parent = nullptr;
    TALEntity *Child = nullptr;
    TRelace *Relation = nullptr;
    Tsubmod_item *Item = nullptr;
    TALEntity *Other(const TALEntity *end) const { return end == Parent ? Child : Parent; }
};

class TAutoLayoutGroup
{
public:
    static constexpr int CellWidth = 150;
    static constexpr int CellHeight = 110;

    std::vector<TALEntity *> Members;
    std::vector<TALEntity *> Visited;

    // Collects the start entity's part of the relation graph, taking its
    // entities out of `remaining` (marked, not erased), places them and
    // writes their positions.
    void Build(TALEntity *start, std::vector<TALEntity *> &remaining);
    void PlaceEntity(TALEntity *entity, TALRelation *reachedBy, int x, int y);
    void PlaceRemaining();
    // The members' cells, with (0, 0) in it.
    QRect BoundingBox() const;
    void MoveBy(int dx, int dy);
    void ApplyPositions() const;
    // Sets a member's cell, keeping the count of members per cell.
    void SetCell(TALEntity *member, int x, int y);

private:
    bool CellTaken(int x, int y) const { return m_cells.value(Key(x, y)) > 0; }
    static qint64 Key(int x, int y) { return (qint64(x) << 32) ^ quint32(y); }
    bool IsVisited(const TALEntity *e) const { return e->VisitMark == m_mark; }
    static int NewMark();
    void Visit(TALEntity *e);

    QHash<qint64, int> m_cells;  // members per cell
    int m_mark = 0;
};

class TAutoLayout
{
public:
    TAutoLayout();
    ~TAutoLayout();

    // The entities and relations the submodel shows (the main view: all of
    // them); self relations and relation placements that are hidden take
    // no part, nor does a relation with an end the submodel does not show.
    void LoadModel(TModel &model, const TSubmodel &submodel);
    void Execute();

    // The size of an entity's box as the diagram draws it, and the width
    // of a relation's name.  With them each column is as wide as its
    // widest box and each row as high as its highest, with room between
    // the boxes for the names of the relations; without them every cell
    // is CellWidth x CellHeight.
    std::function<QSize(const TEntity &)> BoxSize;
    std::function<int(const TRelace &)> NameWidth;
    // The model's window builds its diagram again (nothing without one).
    static void RebuildDiagram(TModel &model);

    std::vector<TALEntity *> Entities;
    std::vector<TALRelation *> Relations;
    std::vector<TALEntity *> Loose;
    std::vector<std::unique_ptr<TAutoLayoutGroup>> Groups;
    std::unique_ptr<TAutoLayoutGroup> LooseGroup;

private:
    void Arrange();
    // Writes the positions of every entity from its cell.
    void ApplyPositions();

    std::vector<std::unique_ptr<TALEntity>> m_entities;
    std::vector<std::unique_ptr<TALRelation>> m_relations;
};
