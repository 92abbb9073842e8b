// What the window adds to the drawing context's mouse machine: placing new
// objects with the placement tools, the self-relation click, autoscroll,
// the context menu by what lies under the mouse, Esc, the attribute-drag
// cursors and the hint window.

#include "design.h"

#include "canvas_input.h"
#include "designhost.h"
#include "hintwindow.h"
#include "MoveBR2.h"

#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_texts.h"
#include "diagram/ui/graphcontext2.h"
#include "document/model.h"
#include "model/struct_entity.h"
#include "model/struct_razitko.h"
#include "model/struct_submodel.h"
#include "model/structDFD.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QApplication>
#include <QBitmap>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Packs Qt's two separate flag sets into the one state word the drawing context takes. The bits
// are independent: Ctrl held during a left drag gives GrShift::Ctrl | GrShift::Left, and no key
// and no button gives 0. Other modifiers and buttons leave no trace.
TShiftState shiftState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons)
{
    TShiftState s = 0;
    if (keys & Qt::ShiftModifier)
        s |= GrShift::Shift;
    if (keys & Qt::AltModifier)
        s |= GrShift::Alt;
    if (keys & Qt::ControlModifier)
        s |= GrShift::Ctrl;
    if (buttons & Qt::LeftButton)
        s |= GrShift::Left;
    if (buttons & Qt::RightButton)
        s |= GrShift::Right;
    if (buttons & Qt::MiddleButton)
        s |= GrShift::Middle;
    return s;
}

// Buttons other than right and middle, the side buttons among them, count as the left one, so the
// context gets one of three values for whatever Qt reports.
TGrMouseButton grButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return TGrMouseButton::Right;
    case Qt::MiddleButton: return TGrMouseButton::Middle;
    default: return TGrMouseButton::Left;
    }
}

} // namespace

// Takes logical coordinates. Callers holding a mouse position convert it first, as CanvasMouseUp
// does, because the panel's pixels differ from the diagram's units once it is zoomed or shifted.
TGrBase *tf_design::ShapeAt(QPoint logical) const
{
    return m_context->ObjectAt(logical.x(), logical.y());
}

// ---- mouse --------------------------------------------------------------------

void tf_design::CanvasMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos)
{
    // The position arrives in panel pixels and the context hit-tests in logical units, so both
    // axes are converted before the press is passed on.
    const QPoint logical(m_context->DeviceToLogicalX(pos.x()), m_context->DeviceToLogicalY(pos.y()));
    // The pressed button is or-ed into the application's button state, so the context sees it as
    // held even when that global state does not contain it. A true result means the press consumed
    // the placement tool, which ToolUsed then handles.
    if (m_context->CanvasMouseDown(grButton(button), shiftState(keys, QApplication::mouseButtons() | button),
                                   logical.x(), logical.y()))
        ToolUsed();
    RepaintCanvasAfterGesture();
}

// The buttons come from the event, not from the application as in the press and release handlers.
// The context gets the move first and scrolling follows, and only while the left button is held,
// so plain hovering never scrolls the view.
void tf_design::CanvasMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers keys, QPoint pos)
{
    const QPoint logical(m_context->DeviceToLogicalX(pos.x()), m_context->DeviceToLogicalY(pos.y()));
    m_context->MouseMove(shiftState(keys, buttons), logical.x(), logical.y());
    if (buttons & Qt::LeftButton)
        AutoScroll(pos);
}

// Scrolls the view when a drag nears or leaves its edge. AutoScrollPosition works out the new
// scroll values from the mouse position, the present scroll values, the viewport size and the
// host's step; this method only applies them.
void tf_design::AutoScroll(QPoint pos)
{
    QScrollBar *hBar = m_scroll->horizontalScrollBar();
    QScrollBar *vBar = m_scroll->verticalScrollBar();
    const QPoint before(hBar->value(), vBar->value());
    const QPoint after = AutoScrollPosition(pos, before, m_scroll->viewport()->size(), designHost().AutoScrollStep());
    // An unchanged position ends here, which spares a full repaint on each mouse move inside the
    // view.
    if (after == before)
        return;
    hBar->setValue(after.x());
    vBar->setValue(after.y());
    // A repaint is done at once, where an update would wait for the event loop and let the picture
    // lag behind the drag.
    m_panel->repaint();
}

// Ends the gesture in the context first, then settles the tool, and only at the end considers a
// context menu, so the menu is chosen from the state the finished gesture left behind.
void tf_design::CanvasMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos)
{
    m_context->MouseUp(grButton(button), shiftState(keys, QApplication::mouseButtons()), pos.x(), pos.y());
    // Updates the gesture left pending are carried out before the repaint, so the canvas shows
    // their result.
    m_context->FlushUpdates();
    RepaintCanvasAfterGesture();

    // The tool is read after the context has handled the release. The result says separately
    // whether to drop the sticky tool, whether the tool is used up and whether a menu may open.
    const TMouseUpAction action = MouseUpAction(m_tool, button == Qt::RightButton);
    // The sticky flag goes first, so ToolUsed already finds m_stickyTool false when both actions
    // are asked for.
    if (action.ClearSticky)
        m_stickyTool = false;
    if (action.ToolUsed)
        ToolUsed();
    if (!action.MayShowPopup)
        return;
    // The hint is given no shape before any menu opens, so that it does not stay over the menu.
    m_hint->UpdateHint(nullptr, {}, {});
    // Two positions are in use from here on: the logical one finds the shape under the mouse, the
    // panel one places the menu.
    const QPoint logical(m_context->DeviceToLogicalX(pos.x()), m_context->DeviceToLogicalY(pos.y()));
    TGrBase *shape = ShapeAt(logical);
    const bool active = designHost().ActiveModel() == m_model.get();
    // The choice rests on the context, the shape hit (null over empty canvas) and whether this
    // window's model is the host's active one. Menus are looked up by object name, and ShowPopup
    // ignores a name that finds none.
    switch (ChoosePopup(*m_context, shape, active)) {
    case TDiagramPopup::None: break;
    case TDiagramPopup::Canvas: ShowPopup(Popup(QStringLiteral("PopupMenu1")), pos); break;
    case TDiagramPopup::CanvasDfd: ShowPopup(Popup(QStringLiteral("PopupMenu_dfd")), pos); break;
    case TDiagramPopup::Selected: ShowPopup(Popup(QStringLiteral("pm_selected")), pos); break;
    case TDiagramPopup::SelectedDfd: ShowPopup(Popup(QStringLiteral("pm_selected_dfd")), pos); break;
    case TDiagramPopup::Entity: ShowPopup(Popup(QStringLiteral("pm_entita")), pos); break;
    case TDiagramPopup::TitleBlock: ShowPopup(Popup(QStringLiteral("pm_razitko")), pos); break;
    case TDiagramPopup::Note: ShowPopup(Popup(QStringLiteral("pm_freetext")), pos); break;
    case TDiagramPopup::Relation: ShowPopup(Popup(QStringLiteral("pm_relace")), pos); break;
    case TDiagramPopup::Process:
        // The Prepare methods run before ShowPopup, since they enable or disable the menu's
        // actions for this very shape and the same menu object serves every shape of its kind.
        PrepareProcessMenu(shape);
        // Remembered for the menu's commands, which run after this method has returned because
        // QMenu::popup does not wait. The static_cast relies on ChoosePopup answering Process only
        // for a data-flow shape; an original that is no TProcess gives null.
        m_popupProcess = const_cast<TProcess *>(
            dynamic_cast<const TProcess *>(static_cast<TGrShapeDFD *>(shape)->Original()));
        ShowPopup(Popup(QStringLiteral("pm_proces")), pos);
        break;
    case TDiagramPopup::DataStore:
        PrepareDataStoreMenu(shape);
        ShowPopup(Popup(QStringLiteral("pm_datastore")), pos);
        break;
    case TDiagramPopup::Terminator:
        PrepareTerminatorMenu(shape);
        ShowPopup(Popup(QStringLiteral("pm_terminator")), pos);
        break;
    case TDiagramPopup::DataFlow:
        PrepareFlowMenu(shape);
        ShowPopup(Popup(QStringLiteral("pm_dataflow")), pos);
        break;
    }
}

void tf_design::CanvasDblClick()
{
    m_context->DblClick();
    InvalidateCanvas();
}

// A null menu changes nothing, not even m_lastPopup. Otherwise the menu is recorded before the
// silent check, so m_lastPopup tells which menu was chosen even when none is put on the screen.
void tf_design::ShowPopup(QMenu *menu, QPoint panelPos)
{
    if (!menu)
        return;
    m_lastPopup = menu;
    if (m_popupsSilent)
        return;
    // QMenu::popup wants screen coordinates, hence the mapping from the panel.
    menu->popup(m_panel->mapToGlobal(panelPos));
}

// ---- keyboard -----------------------------------------------------------------

void tf_design::keyPressEvent(QKeyEvent *event)
{
    UpdateDragCursor(event->modifiers());
    CancelDrag(event->key());
    QMdiSubWindow::keyPressEvent(event);
}

void tf_design::keyReleaseEvent(QKeyEvent *event)
{
    UpdateDragCursor(event->modifiers());
    QMdiSubWindow::keyReleaseEvent(event);
}

// Takes whatever key was pressed and leaves it to the context to decide whether it cancels; the
// canvas is invalidated only when a drag was in fact given up.
void tf_design::CancelDrag(int key)
{
    if (m_context->CancelDrag(key))
        InvalidateCanvas();
}

// Routes the panel's events to the handlers above. Returning true keeps the panel from handling
// the event itself; what is not listed, such as painting, falls through to the base class.
bool tf_design::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        // While an operation runs, mouse, key and wheel input is swallowed so that it cannot
        // change the model underneath. Painting still passes, and drag and drop do too, which is
        // why those cases test IsBusy themselves.
        if (IsBusy()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
                return true;
            default:
                break;
            }
        }
        switch (event->type()) {
        case QEvent::DragEnter:
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
        case QEvent::DragMove: {
            // Only gallery items, and only on the ER view.
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (m_diagramMode == 0 && !IsBusy() && e->mimeData()->hasFormat(QLatin1String(GalleryItemMimeType)))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            // No view mode is tested here because DropGalleryItem does that. Data without the
            // gallery format yields an empty guid, which matches no item, and the drop is ignored.
            auto *e = static_cast<QDropEvent *>(event);
            const QString guid = QString::fromUtf8(e->mimeData()->data(QLatin1String(GalleryItemMimeType)));
            if (!IsBusy() && DropGalleryItem(guid, e->position().toPoint()))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            CanvasMouseDown(e->button(), e->modifiers(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            auto *e = static_cast<QMouseEvent *>(event);
            CanvasMouseMove(e->buttons(), e->modifiers(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *e = static_cast<QMouseEvent *>(event);
            CanvasMouseUp(e->button(), e->modifiers(), e->position().toPoint());
            return true;
        }
        case QEvent::MouseButtonDblClick:
            CanvasDblClick();
            return true;
        case QEvent::KeyPress:
            // Calls the window's own handler directly, so keys work the same whether the panel or
            // the window has the focus.
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        case QEvent::KeyRelease:
            keyReleaseEvent(static_cast<QKeyEvent *>(event));
            return true;
        default:
            break;
        }
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// ---- menus of the data-flow shapes ------------------------------------------------

void tf_design::PrepareFlowMenu(TGrBase *shape)
{
    QMenu *menu = Popup(QStringLiteral("pm_dataflow"));
    auto *flow = dynamic_cast<TGrDataFlow *>(shape);
    if (!menu || !flow)
        return;
    const TFlowMenuState state = FlowMenuState(*flow);
    if (QAction *a = menu->findChild<QAction *>(QStringLiteral("m_DisconnectSource")))
        a->setEnabled(state.DetachSource);
    if (QAction *a = menu->findChild<QAction *>(QStringLiteral("m_DisconnectTarget")))
        a->setEnabled(state.DetachTarget);
}

void tf_design::PrepareDataStoreMenu(TGrBase *shape)
{
    auto *box = dynamic_cast<TGrShapeDFD *>(shape);
    // Unlike the flow menu, a shape that is no data-flow box disables the action here instead of
    // leaving its last state.
    if (QMenu *menu = Popup(QStringLiteral("pm_datastore")))
        if (QAction *a = menu->findChild<QAction *>(QStringLiteral("m_RemoveDataStore")))
            a->setEnabled(box && CanRemoveFromProcess(*box));
}

void tf_design::PrepareTerminatorMenu(TGrBase *shape)
{
    auto *box = dynamic_cast<TGrShapeDFD *>(shape);
    if (QMenu *menu = Popup(QStringLiteral("pm_terminator")))
        if (QAction *a = menu->findChild<QAction *>(QStringLiteral("m_RemoveTerminator")))
            a->setEnabled(box && CanRemoveFromProcess(*box));
}

void tf_design::PrepareProcessMenu(TGrBase *shape)
{
    auto *box = dynamic_cast<TGrShapeDFD *>(shape);
    // One answer governs deleting, resizing and colouring together; the menu's other actions are
    // not touched. A shape that is no TGrShapeDFD gives false.
    const bool original = box && ProcessMenuEnabled(*box);
    if (QMenu *menu = Popup(QStringLiteral("pm_proces"))) {
        for (const char *name : {"m_DeleteProcess", "m_ResizeProcess", "m_ProcessColor"})
            if (QAction *a = menu->findChild<QAction *>(QString::fromLatin1(name)))
                a->setEnabled(original);
    }
}

// ---- hints and the timer ------------------------------------------------------------

void tf_design::HoverChanged(TGrBase *shape, QPoint panelPos, QPoint logicalPos)
{
    // With hints switched off the hint window is not called at all. The hint is placed on the
    // screen, so it takes a global point beside the logical one.
    if (!designHost().ShowHints())
        return;
    m_hint->UpdateHint(shape, m_panel->mapToGlobal(panelPos), logicalPos);
}

// Notices what mouse events cannot tell: that the pointer has left the viewport, where the panel
// gets no more moves. It also retries a postponed close.
void tf_design::Timer1Timer()
{
    QPoint p = m_scroll->viewport()->mapFromGlobal(QCursor::pos());
    // Coordinates this far out are no real pointer position. They are replaced by a point just
    // inside the view, so (-200000, 5) becomes (20, 20) and does not count as leaving.
    if (p.x() < -100000 || p.y() < -100000)
        p = QPoint(20, 20);
    if (!m_scroll->viewport()->rect().contains(p))
        m_context->FireHover(nullptr, 0, 0);
    // A close refused while an operation ran is asked again once it ended.
    if (m_closePending && !IsBusy()) {
        // Cleared before close() and not after, so a request set again during the call is not
        // wiped out.
        m_closePending = false;
        close();
    }
}
