// Canvas input decisions of the diagram window (see canvas_input.h).

#include "diagram/ui/canvas_input.h"

#include "diagram/graph_dfd.h"
#include "diagram/ui/graphcontext2.h"
#include "model/structDFD.h"

#include <algorithm>

// Turns canvas state into plain answers for the window: which menu opens, which items are enabled,
// where to scroll, and what a release or hover does. The free functions keep nothing between
// calls, while THintState remembers the last shape and text so that repeated hovers over an
// unchanged hint give Keep. Here the order of the tests matters: a multiple selection gets its
// menu even when the model is not active, and shape is only dereferenced after the null test.
TDiagramPopup ChoosePopup(const tgraphcontext2 &context, const TGrBase *shape, bool modelIsActive)
{
    const bool dfd = context.DiagramMode() == 1;
    if (context.IsMultiSelection())
        return dfd ? TDiagramPopup::SelectedDfd : TDiagramPopup::Selected;
    if (!modelIsActive)
        return TDiagramPopup::None;
    if (!shape)
        return dfd ? TDiagramPopup::CanvasDfd : TDiagramPopup::Canvas;
    switch (shape->Kind()) {
    case gkEntity: return TDiagramPopup::Entity;
    case gkTitle: return TDiagramPopup::TitleBlock;
    case gkNote: return TDiagramPopup::Note;
    case gkRelation: return TDiagramPopup::Relation;
    case gkProcess: return TDiagramPopup::Process;
    case gkDataStore: return TDiagramPopup::DataStore;
    case gkTerminator: return TDiagramPopup::Terminator;
    case gkDataFlow: return TDiagramPopup::DataFlow;
    default: return TDiagramPopup::None;
    }
}

TFlowMenuState FlowMenuState(const TGrDataFlow &line)
{
    TFlowMenuState state;
    const TDataFlow *flow = line.Flow();
    // A flow with either end unattached offers neither item, even for the end that is attached.
    if (!flow || flow->FromObjType == dkNone || flow->ToObjType == dkNone)
        return state;
    auto detachable = [&](int kind, qint32 id) {
        if (kind != dkProcess)
            return true;
        // A process end needs its object found in the line's source and original; a missing
        // process or a copy leaves the item disabled.
        const TDfdObject *process = line.Source().FindDfdObject(dkProcess, id);
        return process && process->IsOriginal();
    };
    state.DetachSource = detachable(flow->FromObjType, flow->FromId);
    state.DetachTarget = detachable(flow->ToObjType, flow->ToId);
    return state;
}

bool CanRemoveFromProcess(const TGrShapeDFD &box)
{
    const TDfdObject *o = box.Object();
    return o && !o->IsOriginal();
}

bool ProcessMenuEnabled(const TGrShapeDFD &process)
{
    const TDfdObject *o = process.Object();
    return process.DfdKind() == dkProcess && o && o->IsOriginal();
}

QPoint AutoScrollPosition(QPoint mouse, QPoint scroll, QSize client, int step)
{
    int h = scroll.x();
    int v = scroll.y();
    const int x = mouse.x();
    const int y = mouse.y();
    const int w = client.width();
    const int ht = client.height();
    // Mouse and scroll share panel coordinates, so the visible span runs from h to h + w. With
    // scroll 100, mouse 110 and step 20, 110 lies within 100 to 115 and h becomes 80. A mouse
    // exactly on the edge or beyond it does not scroll.
    if (x < h + 15 && x > h && h > 0)
        h = std::max(h - step, 0);
    if (y < v + 15 && y > v && v > 0)
        v = std::max(v - step, 0);
    if (x > w + h - 15 && x < w + h)
        h = std::max(h + step, 0);
    if (y > ht + v - 15 && y < ht + v)
        v = v + step;
    return {h, v};
}

TMouseUpAction MouseUpAction(int tool, bool rightButton)
{
    TMouseUpAction action;
    if (tool != dtNone17 && tool != dtNone18) {
        action.ToolUsed = true;
        // A right click with a placement tool ends its stickiness and returns before the popup
        // test, so no menu opens.
        if (tool != dtPointer && rightButton) {
            action.ClearSticky = true;
            return action;
        }
    }
    action.MayShowPopup = rightButton && tool == dtPointer;
    return action;
}

THintState::Action THintState::Update(const TGrBase *shape, const QString &text)
{
    if (!shape) {
        m_shape = nullptr;
        m_text.clear();
        m_shown = false;
        return Hide;
    }
    Action action = Keep;
    if (shape != m_shape) {
        if (text.trimmed().isEmpty()) {
            // Forgotten, so that coming back to the shape shown before
            // shows its hint again instead of keeping a hidden window.
            m_shape = nullptr;
            action = Hide;
        } else {
            m_shape = shape;
            action = Show;
        }
    } else if (text != m_text) {
        // Blank text hides the hint but keeps m_shape, so later text on the same shape shows it
        // again.
        action = text.trimmed().isEmpty() ? Hide : Show;
    }
    m_text = text;
    if (action != Keep)
        m_shown = action == Show;
    return action;
}

void THintState::Forget(const TGrBase *shape)
{
    // Shapes are compared by address, so clearing the pointer makes a new shape at a reused
    // address count as a change. The stale m_text does no harm, since Update tests the shape
    // first.
    if (shape == m_shape) {
        m_shape = nullptr;
        m_shown = false;
    }
}
