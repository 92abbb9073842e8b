#pragma once
// Drag feedback: the figures that follow the pointer while a gesture runs.
// They are drawn as an overlay above the diagram (the window paints them
// after the shapes) and never change a shape or the model; only the end of
// the gesture does.

#include "diagram/graph_base.h"

class TGrRelationAbs;

class TGrFeedback : public TGrBase
{
public:
    using TGrBase::TGrBase;
    int Kind() const override { return gkFeedback; }
    // Outside a paint pass both ask for the overlay's area to be repainted.
    void Draw() override;
    void Undraw() override;

    // The area the figure covers, in logical units.
    virtual TGrRect FeedbackArea() const = 0;

protected:
    // Takes the position clamped to the canvas, without any write-back.
    void Place(int x, int y) { ClampedMoveTo(x, y); }
};

// The rubber line of connecting: from (x, y) to (x + width, y + height).
class tgraph_line : public TGrFeedback
{
public:
    using TGrFeedback::TGrFeedback;
    // Starts a line of length 0 at the point.
    void Start(int x, int y);
    // Moves the free end.
    void MoveTo(int px, int py) override;
    QPoint Anchor() const { return {m_x, m_y}; }
    QPoint End() const { return {m_x + m_width, m_y + m_height}; }

    void Paint() override;
    TGrRect FeedbackArea() const override;
};

// A bend point being dragged: first point -> (x, y) -> last point.
class TGraph_DoubleLine : public TGrFeedback
{
public:
    using TGrFeedback::TGrFeedback;
    // Moves the middle point (clamped to the canvas).
    void MoveTo(int px, int py) override;
    void ForgetShape(const TGrBase *shape) override;

    void Paint() override;
    TGrRect FeedbackArea() const override;

    QPoint First;
    QPoint Last;
    int BendIndex = -1;
    TGrRelationAbs *LineShape = nullptr;
};

// The moving or resizing rectangle: a move, a resize, a label move or the
// rubber band of a selection.
class TGrOutline : public TGrFeedback
{
public:
    using TGrFeedback::TGrFeedback;
    // Resize: the corner follows the pointer.  Move: the top-left follows
    // the pointer less the grab offset, snapped when the grid snaps, clamped
    // to the canvas.
    void MoveTo(int px, int py) override;
    void ForgetShape(const TGrBase *shape) override;
    void SetRect(const TGrRect &rect);

    void Paint() override;
    TGrRect FeedbackArea() const override;

    QPoint GrabOffset;
    TGrBase *Target = nullptr;
    bool IsResize = false;
    bool IsLabel = false;
    TGrRect StartRect;
};
