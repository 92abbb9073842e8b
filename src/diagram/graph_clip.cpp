#include "diagram/graph_clip.h"

#include "diagram/graph_lib.h"

#include <QPainter>

bool GrOutsidePaintClip(const tgraphcontext &context, const TGrRect &area)
{
    QPainter *p = context.Canvas();
    if (!p || !p->hasClipping())
        return false;
    const TGrRect r = context.ToPrintRect(area);
    const QRectF shape = QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized();
    const QRectF bounding = p->clipBoundingRect();
    if (bounding.isEmpty())
        return true;
    // The clip in the coordinates of the mapping the shape paints with.
    const QRectF clip = context.Mapping().inverted().mapRect(p->worldTransform().mapRect(bounding));
    return !clip.adjusted(-1, -1, 1, 1).intersects(shape);
}
