#pragma once
// Routing of the lines of a diagram: which side of its shapes every
// relation and data flow uses, the order of the lines that share a side
// (so that they do not cross) and so their attach slots.  Sides are
// 0 left, 1 top, 2 right, 3 bottom.
//
// The model-bound context calls RouteDiagram from its RouteAll; each line
// computes its five route points when it is painted (or through
// RouteLines).

#include <QPoint>

#include <vector>

class TGrBase;
class TGREntity;
class TGrShapeDFD;
class tgraphcontext;

QPoint GetSideMidPoint(const TGrBase &shape, int side);
// The side whose midpoint is nearest to the point (integer part of the
// distance; the lower side number on a tie).
int GetNearestSide(const TGrBase &shape, QPoint p);

// The first entity shape of the object list showing the entity.
TGREntity *FindEntityShapeById(const tgraphcontext &context, qint32 entityId);
// The first data-flow box of the object list with that object and kind.
TGrShapeDFD *FindDfdShapeIn(const tgraphcontext &context, qint32 objectId, int dfdKind);

// Chooses the sides of every line, fills the side lists of every shape in
// the order of the line list and sorts them.
void RouteDiagram(tgraphcontext &context);
// The same as RouteDiagram when only the `moved` shapes changed place
// since the last routing: sides are chosen again for the relations that
// meet a moved entity, and the side lists of the entities at their ends
// are filled and sorted again.  A moved data-flow box routes the whole
// diagram; moved shapes no longer in the object list are ignored.
void RouteDiagramAround(tgraphcontext &context, const std::vector<TGrBase *> &moved);
// Computes the route points of every line; the number whose route changed.
int RouteLines(tgraphcontext &context);

// Sorts the side lists of one shape by their keys.
void SortEntityRelations(TGREntity &entity);
void SortShapeFlows(TGrShapeDFD &shape);
