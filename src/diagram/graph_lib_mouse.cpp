// The mouse machine of the drawing context: a press selects or starts a
// connection, moves with the left button start and follow a drag, the
// release ends it.  Only the release changes shapes; the feedback that
// follows the pointer changes nothing.

#include "diagram/graph_base.h"
#include "diagram/graph_feedback.h"
#include "diagram/graph_lib.h"

namespace {

// Null counts as no line, so a pointer can be tested here without a check first.
bool IsLine(const TGrBase *shape)
{
    return shape && IsLineKind(shape->Kind());
}

bool IsConnectingTool(int tool)
{
    return tool == toolIdentifying || tool == toolNonIdentifying || tool == toolInformational
           || tool == toolManyToMany;
}

} // namespace

// The hit replaces m_currentObject under every tool, and a press on empty canvas sets it to null.
// StartMove later reads that field to choose between moving the selection and opening a rubber
// band.
void tgraphcontext::MouseDown(TGrMouseButton, TShiftState shift, int x, int y)
{
    m_mouseDown = true;
    m_lastX = x;
    m_lastY = y;
    TGrBase *hit = ObjectAt(x, y);
    TGrBase *previous = m_currentObject;
    m_currentObject = hit;

    if (!hit) {
        if (m_tool == toolPointer) {
            // The redraw comes before the clear, while the selection still holds the shapes whose
            // marks have to go.
            m_selection.RedrawAll();
            m_selection.ClearSelection();
        }
        return;
    }
    if (m_tool == toolPointer) {
        MouseDownPointer(hit, previous, shift, x, y);
        return;
    }
    if (m_dragState != dsIdle)
        return;
    // The relation tools start only on an entity, the two flow tools on any TGrShapeAbs. A press
    // on anything else has still changed m_currentObject but starts no drag.
    const bool connects = (IsConnectingTool(m_tool) && dynamic_cast<TGrEntityAbs *>(hit))
                          || ((m_tool == toolDataFlow || m_tool == toolFlowConnect) && dynamic_cast<TGrShapeAbs *>(hit));
    if (!connects)
        return;
    m_connectSource = hit;
    m_dragState = dsRubberLine;
    m_rubberLine->Start(x, y);
    m_rubberLine->SetVisible(true);
    m_rubberLine->Draw();
}

void tgraphcontext::MouseDownPointer(TGrBase *hit, TGrBase *previous, TShiftState shift, int x, int y)
{
    BringToFront(hit);
    TGrBase *current = m_selection.GetCurrent();
    // Shift extends the selection only when neither the hit nor the current shape is a line. A
    // Shift press on a line therefore takes the plain selection path below.
    if ((shift & GrShift::Shift) && !IsLine(hit) && current && !IsLine(current)) {
        m_selection.Add(hit);
    } else {
        // A plain left press on a bend point drags it.
        if (IsLine(hit) && shift == GrShift::Left && m_dragState == dsIdle) {
            // The equality test above lets no modifier through, so a Ctrl press on a bend point
            // gets past this block and reaches the deletion further down.
            const int i = hit->BendPointAt(x, y);
            if (i != -1) {
                m_dragState = dsBendPoint;
                StartBendPointDrag(hit, i, x, y);
                // Returning here leaves the selection as it was and skips the redraw of the marks.
                return;
            }
        }
        m_selection.RedrawAll();
        m_selection.Select(hit);
    }
    // Ctrl on a line inserts a bend point and drags it, or deletes the one
    // under the pointer.
    auto *line = dynamic_cast<TGrRelationAbs *>(hit);
    if ((shift & GrShift::Ctrl) && m_selection.GetCurrent() && IsLine(hit) && line) {
        int i = line->BendPointAt(x, y);
        if (i == -1) {
            // A bend point that could not be inserted gives -1 again, and then no drag starts.
            i = line->InsertBendPoint(x, y);
            if (i != -1 && m_dragState == dsIdle)
                StartBendPointDrag(hit, i, x, y);
        } else {
            // Invalidated before the deletion, while the line's area still takes in the bend about
            // to vanish.
            hit->Invalidate();
            line->DeleteBendPoint(i);
        }
    }
    // The selection marks follow the click.
    if (previous)
        previous->Draw();
    hit->Draw();
}

void tgraphcontext::MouseMove(TShiftState shift, int x, int y)
{
    // With no button or modifier held the press must be over, even if no release arrived here.
    if (shift == 0)
        m_mouseDown = false;
    if (OnHover) {
        if (m_mouseDown) {
            // During a press the hover handler gets no object and a zero device position, and the
            // move goes on to the drag code.
            OnHover(this, nullptr, x, y, 0, 0);
        } else if (m_tool == toolPointer) {
            OnHover(this, ObjectAt(x, y), x, y, LogicalToDeviceX(x), LogicalToDeviceY(y));
            return;
        }
    }
    // Zero in both fields stands for no position yet; the move then takes its own point as the
    // previous one.
    if (m_lastX == 0 && m_lastY == 0) {
        m_lastX = x;
        m_lastY = y;
    }
    if (m_tool == toolPointer)
        MouseMovePointer(shift, x, y);
    if (shift & GrShift::Left) {
        if (m_dragState == dsRubberLine)
            m_rubberLine->MoveTo(x, y);
        else if (m_dragState == dsBendPoint)
            m_doubleLine->MoveTo(x, y);
    }
    // Stored last, because MouseMovePointer needs the position before this move.
    m_lastX = x;
    m_lastY = y;
}

void tgraphcontext::MouseMovePointer(TShiftState shift, int x, int y)
{
    // The drag starts where the pointer was before this move: the press
    // point on the first move.
    const int lx = m_lastX;
    const int ly = m_lastY;
    // The hit test uses the earlier point, so a fast first move that already left the shape still
    // drags the shape that was pressed.
    m_pressedObject = ObjectAt(lx, ly);
    TGrBase *pressed = m_pressedObject;
    const bool left = shift & GrShift::Left;
    if (pressed && left) {
        // Each test below asks for dsIdle again, so the first starter that changes the state wins:
        // resize grip, line end, label, attribute, then move.
        if (m_dragState == dsIdle && pressed->HitResizeGrip(lx, ly))
            StartResize(pressed, lx, ly);
        if (m_dragState == dsIdle && pressed->HitLineEnd(lx, ly)) {
            m_connectSource = pressed;
            StartFlowEndDrag(pressed, lx, ly);
        }
        if (m_dragState == dsIdle && pressed->HitLabel(lx, ly))
            StartLabelMove(pressed, lx, ly);
        if (m_dragState == dsIdle && pressed->Kind() == gkEntity && (shift & GrShift::Ctrl)) {
            m_attributeDragEntity = pressed;
            StartAttributeDrag(pressed, x, y);
        }
        if (m_dragState == dsIdle
            && (dynamic_cast<tgraph_razitko_abs *>(pressed) || dynamic_cast<TGrShapeAbs *>(pressed)))
            StartMove(pressed, lx, ly);
    } else if (!pressed && left && m_dragState == dsIdle) {
        StartMove(nullptr, lx, ly); // rubber band
    }
    // An outline started just above catches up with the pointer within the same move.
    if (m_dragState == dsOutline)
        m_outline->MoveTo(x, y);
}

// Unlike the press and the moves, the release comes in device coordinates: DropAttribute gets them
// as they are, the rubber line case converts them first.
void tgraphcontext::MouseUp(TGrMouseButton, TShiftState shift, int deviceX, int deviceY)
{
    m_mouseDown = false;
    switch (m_dragState) {
    case dsAttribute:
        m_dragState = dsIdle;
        DropAttribute(deviceX, deviceY, !(shift & GrShift::Shift));
        break;
    case dsOutline:
        // Invalidated on both sides of the change, so that the old and the new places of the
        // shapes are repainted.
        m_selection.InvalidateAll();
        FinishOutlineDrag();
        m_selection.InvalidateAll();
        FlushUpdates();
        break;
    case dsRubberLine: {
        const QPoint p = DeviceToLogicalPoint({deviceX, deviceY});
        TGrBase *target = ObjectAt(p.x(), p.y());
        // A release on empty canvas or on the source itself connects nothing, but the feedback is
        // still taken down.
        if (target && m_connectSource && target != m_connectSource)
            Connect(m_connectSource, target);
        m_rubberLine->Undraw();
        m_rubberLine->SetVisible(false);
        m_dragState = dsIdle;
        // Set before PaintDiagram, which routes all lines anew when it finds the flag. Without a
        // canvas it only asks for a repaint, and the flag waits for that pass.
        m_routesDirty = true;
        PaintDiagram(true);
        break;
    }
    case dsBendPoint:
        m_doubleLine->Undraw();
        m_doubleLine->SetVisible(false);
        CommitBendPoint();
        m_selection.InvalidateAll();
        FlushUpdates();
        m_dragState = dsIdle;
        m_routesDirty = true;
        PaintDiagram(true);
        break;
    case dsIdle:
        break;
    }
}

// ---- Drag starters -------------------------------------------------------------

void tgraphcontext::StartMove(TGrBase *, int x, int y)
{
    TGrOutline &o = *m_outline;
    o.IsLabel = false;
    if (m_currentObject) {
        const TGrRect r = m_selection.GetBounds();
        m_currentObject->Invalidate();
        // FinishOutlineDrag measures the move from this origin.
        m_selection.Origin = r.TopLeft();
        o.SetRect(r);
        o.StartRect = r;
        // Where the pointer sits inside the outline: a press at (110, 60) on bounds starting at
        // (100, 50) gives (10, 10).
        o.GrabOffset = QPoint(x - r.Left, y - r.Top);
        o.Target = m_currentObject;
        o.IsResize = false;
    } else {
        // The rubber band: a small rectangle whose corner follows the pointer.
        o.SetRect({x, y, x + 5, y + 5});
        o.StartRect = o.GetBounds();
        o.GrabOffset = QPoint(0, 0);
        o.IsResize = true;
        // A null target is what marks the outline as a rubber band for FinishOutlineDrag.
        o.Target = nullptr;
    }
    o.SetVisible(true);
    o.Draw();
    m_dragState = dsOutline;
}

void tgraphcontext::StartResize(TGrBase *, int, int)
{
    TGrOutline &o = *m_outline;
    const TGrRect r = m_selection.GetBounds();
    if (m_currentObject)
        m_currentObject->Invalidate();
    o.SetRect(r);
    o.StartRect = r;
    o.Target = m_currentObject;
    o.IsResize = true;
    o.IsLabel = false;
    o.SetVisible(true);
    o.Draw();
    m_dragState = dsOutline;
}

void tgraphcontext::StartLabelMove(TGrBase *shape, int x, int y)
{
    TGrOutline &o = *m_outline;
    const TGrRect r = shape->GetLabelRect();
    o.SetRect(r);
    o.StartRect = r;
    // The target is the shape passed in, not m_currentObject as in the other starters.
    o.Target = shape;
    o.IsResize = false;
    o.IsLabel = true;
    o.SetVisible(true);
    o.Draw();
    m_dragState = dsOutline;
    o.GrabOffset = QPoint(x - r.Left, y - r.Top);
}

void tgraphcontext::FinishOutlineDrag()
{
    TGrOutline &o = *m_outline;
    // The order of these tests matters: a rubber band also has IsResize set, so the missing target
    // must be seen first.
    if (!o.Target) {
        // Rubber band: the objects lying wholly inside it join the
        // selection; lines never do.
        const TGrRect band = o.GetBounds();
        for (int i = 0; i < m_objects.Count(); ++i) {
            TGrBase *s = m_objects.Item(i);
            if (s->IsInside(band))
                m_selection.Add(s);
        }
    } else if (o.IsLabel) {
        if (IsLine(o.Target))
            o.Target->MoveLabelTo(o.X(), o.Y());
    } else if (o.IsResize) {
        // The outline of several objects cannot say how to size each.
        if (m_selection.Count() <= 1)
            o.Target->Resize(o.Width(), o.Height());
    } else {
        // With the origin at (100, 50) and the outline dropped at (130, 45), the whole selection
        // moves by (30, -5).
        MoveSelectionBy(o.X() - m_selection.Origin.x(), o.Y() - m_selection.Origin.y());
    }
    EndOutlineDrag();
}

void tgraphcontext::EndOutlineDrag()
{
    // Without an outline drag the call does nothing, so the state of another gesture is not reset.
    if (m_dragState != dsOutline)
        return;
    m_dragState = dsIdle;
    m_outline->SetVisible(false);
    m_outline->IsLabel = false;
    m_outline->Undraw();
}

void tgraphcontext::BeginBendPointDrag(TGrRelationAbs *shape, int index)
{
    if (!shape || index < 0 || index >= shape->BendPointCount())
        return;
    const std::vector<QPoint> &bends = shape->BendPoints();
    m_dragState = dsBendPoint;
    shape->Invalidate();
    TGraph_DoubleLine &d = *m_doubleLine;
    d.LineShape = shape;
    d.BendIndex = index;
    // The two fixed ends of the feedback are the bend's neighbours, or the route's end points
    // where there is none. Of three bends, index 0 lies between RoutePoint(0) and bend 1, index 2
    // between bend 1 and RoutePoint(4).
    d.First = index == 0 ? shape->RoutePoint(0) : bends[size_t(index - 1)];
    d.Last = index == shape->BendPointCount() - 1 ? shape->RoutePoint(4) : bends[size_t(index + 1)];
    const QPoint b = bends[size_t(index)];
    // An empty rectangle on the bend itself; ApplyBendPointDrag reads its corner back as the new
    // position.
    d.SetBounds(b.x(), b.y(), b.x(), b.y());
    d.SetVisible(true);
    d.Draw();
}

TGrRelationAbs *tgraphcontext::ApplyBendPointDrag()
{
    TGraph_DoubleLine &d = *m_doubleLine;
    TGrRelationAbs *shape = d.LineShape;
    if (!shape)
        return nullptr;
    shape->MoveBendPoint(d.BendIndex, QPoint(d.X(), d.Y()));
    // Forgetting the line makes a second call return null instead of moving the bend again.
    d.LineShape = nullptr;
    d.BendIndex = -1;
    return shape;
}
