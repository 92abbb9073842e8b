#pragma once
// The decisions of the diagram window's canvas input that need no widget:
// which context menu a right click opens, which items of the object menus
// are enabled, how far automatic scrolling moves, what the tool does after
// a mouse release and when the hint window shows, changes or hides.  The
// window shows menus, cursors and the hint; these functions say what.

#include <QPoint>
#include <QSize>
#include <QString>

class TGrBase;
class TGrDataFlow;
class TGrShapeDFD;
class tgraphcontext2;

// The menus of the diagram window, by their form names.
enum class TDiagramPopup {
    None,
    Canvas,      // PopupMenu1
    CanvasDfd,   // PopupMenu_dfd
    Selected,    // pm_selected
    SelectedDfd, // pm_selected_dfd
    Entity,      // pm_entita
    TitleBlock,  // pm_razitko
    Note,        // pm_freetext
    Relation,    // pm_relace
    Process,     // pm_proces
    DataStore,   // pm_datastore
    Terminator,  // pm_terminator
    DataFlow,    // pm_dataflow
};

// The menu of a right click with the pointer tool: the selection menu when
// several objects are selected, else the menu of the shape under the mouse,
// else the canvas menu of the view.  Object and canvas menus only while the
// window's model is the active model.
TDiagramPopup ChoosePopup(const tgraphcontext2 &context, const TGrBase *shapeUnderMouse, bool modelIsActive);

// "Odpojit od zdroje" and "Odpojit od cíle" of the flow menu.
struct TFlowMenuState
{
    bool DetachSource = false;
    bool DetachTarget = false;
};
TFlowMenuState FlowMenuState(const TGrDataFlow &flow);
// "Odebrat datastore z tohoto procesu" / "Odebrat terminátor z tohoto
// procesu": only for a copy shown in a decomposition.
bool CanRemoveFromProcess(const TGrShapeDFD &box);
// "Zrušit proces", the resize item and "Barva" of the process menu: only
// for an original process.
bool ProcessMenuEnabled(const TGrShapeDFD &process);

// Automatic scrolling while the left button drags: the new scroll position
// for the mouse at `mouse` (panel pixels), the scroll box at `scroll` with
// client size `client`, `step` pixels a time.
QPoint AutoScrollPosition(QPoint mouse, QPoint scroll, QSize client, int step);

// After a mouse release: whether the window runs ToolUsed, whether the tool
// stops being sticky, and whether a context menu may open.
struct TMouseUpAction
{
    bool ToolUsed = false;
    bool ClearSticky = false;
    bool MayShowPopup = false;
};
TMouseUpAction MouseUpAction(int tool, bool rightButton);

// The hint window's memory: the shape whose hint shows and the last text.
class THintState
{
public:
    enum Action { Hide, Show, Keep };
    // The mouse is over `shape` (none: hide) whose hint there is `text`.
    // Show means show `text` (again); Keep leaves the window as it is.
    Action Update(const TGrBase *shape, const QString &text);
    // The shape is about to be freed.
    void Forget(const TGrBase *shape);
    const TGrBase *Shape() const { return m_shape; }
    const QString &Text() const { return m_text; }
    bool Shown() const { return m_shown; }

private:
    const TGrBase *m_shape = nullptr;
    QString m_text;
    bool m_shown = false;
};
