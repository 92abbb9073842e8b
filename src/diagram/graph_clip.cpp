/*
 * Works out the visible part of the current paint in the shapes' own coordinates and tells a shape
 * whether its drawing can be skipped. While m_paintClip is active, the first answer is kept for
 * the shapes that follow, so the clip must not change during that time.
 */
#include "diagram/graph_clip.h"

#include "diagram/graph_lib.h"

#include <QPainter>

bool tgraphcontext::LogicalPaintClip(QRectF &clip) const
{
    if (m_paintClip.Active && m_paintClip.Known) {
        clip = m_paintClip.Clip;
        return m_paintClip.Clipping;
    }
    QPainter *p = Canvas();
    bool clipping = p && p->hasClipping();
    clip = QRectF();
    if (clipping) {
        const QRectF bounding = p->clipBoundingRect();
        // The clip in the coordinates of the mapping the shapes paint with.
        if (!bounding.isEmpty())
            clip = Mapping().inverted().mapRect(p->worldTransform().mapRect(bounding));
    }
    if (m_paintClip.Active) {
        m_paintClip.Known = true;
        m_paintClip.Clipping = clipping;
        m_paintClip.Clip = clip;
    }
    return clipping;
}

bool GrOutsidePaintClip(const tgraphcontext &context, const TGrRect &area)
{
    QRectF clip;
    if (!context.LogicalPaintClip(clip))
        return false;
    // Clipping is on but nothing is visible, so whatever the area, it is outside.
    if (clip.isEmpty())
        return true;
    const TGrRect r = context.ToPrintRect(area);
    const QRectF shape = QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)).normalized();
    return !clip.adjusted(-1, -1, 1, 1).intersects(shape);
}
