#pragma once
// The drawing and interaction context of one diagram canvas.
//
// It owns the shapes of a diagram in two lists (the object list: entities,
// notes and the data-flow boxes; the line list: relations, data flows and
// the title block), keeps the selection, maps the diagram's logical units
// (1/100 inch, x to the right, y downwards) onto a painter with zoom,
// converts coordinates for printing, paints the page grid, page labels and
// shapes, collects the areas to repaint and runs the mouse machine that
// turns presses, moves and releases into selecting, moving, resizing,
// label moves, rubber bands, connecting and bend-point drags.
//
// It knows nothing of models: the model-bound context derives from it and
// gives the abstract operations their meaning.

#include "diagram/graph_geometry.h"
#include "diagram/graph_lists.h"
#include "diagram/graph_update.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStaticText>
#include <QPoint>
#include <QRectF>
#include <QTransform>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QFontMetricsF;
class ITextMetrics;
class TFontTextMetrics;
class TGrBase;
class TGrOutline;
class TGrPaintIndex;
class TGraph_DoubleLine;
class TGrRelationAbs;
class tgraph_line;
struct TDiagramSettings;

// Keys and buttons held during a mouse event.
namespace GrShift {
enum : unsigned { Shift = 1, Alt = 2, Ctrl = 4, Left = 8, Right = 16, Middle = 32 };
}
using TShiftState = unsigned;

enum class TGrMouseButton { Left, Right, Middle };

// How logical units reach the device.  Anisotropic is the window's zoom;
// the others are fixed units with y growing upwards, used for printing.
enum TGrMappingMode : quint8 {
    mmHiMetric = 3,  // 0.01 mm
    mmLoEnglish = 4, // 0.01 inch
    mmHiEnglish = 5, // 0.001 inch
    mmTwips = 6,     // 1/1440 inch
    mmAnisotropic = 8,
};

enum TGrDragState : quint8 {
    dsIdle = 0,
    dsOutline = 1,    // move, resize, label move or rubber band
    dsRubberLine = 2, // connecting
    dsBendPoint = 3,
    dsAttribute = 4,  // an entity's attribute row
};

// The tools whose gestures the base machine knows.
enum TGrTool : int {
    toolPointer = 0,
    toolIdentifying = 2,
    toolNonIdentifying = 3,
    toolInformational = 4,
    toolManyToMany = 5,
    toolDataFlow = 15,
    toolFlowConnect = 16,
};

class tgraphcontext
{
public:
    // Reads `settings`, or the process-wide settings when none are given.
    explicit tgraphcontext(const TDiagramSettings *settings = nullptr);
    virtual ~tgraphcontext();
    tgraphcontext(const tgraphcontext &) = delete;
    tgraphcontext &operator=(const tgraphcontext &) = delete;

    // ---- Operations the model-bound context gives their meaning ----------

    // A shape changed something the model saves (a position, a size, bend
    // points, a label offset).  The base keeps the flag; the model-bound
    // context notes the change on its model.
    virtual void NoteSavedChange();
    // Sets or clears the base's flag only.
    void SetModified(bool flag) { m_modified = flag; }
    // A rubber line ended on `target`.
    virtual void Connect(TGrBase *source, TGrBase *target) = 0;
    virtual bool SetShadows(bool flag);
    // Moves the selection at the end of a move gesture.
    virtual void MoveSelectionBy(int dx, int dy);
    virtual void StartAttributeDrag(TGrBase *entity, int x, int y) = 0;
    // Chooses sides, attach points and routes of every line.
    virtual void RouteAll() = 0;
    // The same after only the given shapes moved: the lines that meet
    // them and the shapes at their other ends.  Whatever the context
    // cannot do locally it routes whole.
    virtual void RouteAround(const std::vector<TGrBase *> &moved);
    virtual void StartFlowEndDrag(TGrBase *shape, int x, int y) = 0;
    virtual void StartBendPointDrag(TGrBase *shape, int index, int x, int y) = 0;
    virtual void CommitBendPoint() = 0;
    // An attribute row was dropped at a point of the panel (device pixels).
    virtual void DropAttribute(int deviceX, int deviceY, bool move) = 0;

    // ---- The mouse machine ------------------------------------------------
    // Down and move take logical coordinates, up takes panel pixels.
    virtual void MouseDown(TGrMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TGrMouseButton button, TShiftState shift, int deviceX, int deviceY);
    virtual void DblClick();
    // Painting into an image: record where shapes land (image maps).
    virtual void CalcImageCoordinates();

    void StartMove(TGrBase *shape, int x, int y);
    void StartResize(TGrBase *shape, int x, int y);
    void StartLabelMove(TGrBase *shape, int x, int y);
    void FinishOutlineDrag();
    void EndOutlineDrag();
    // The model-free half of a bend-point drag: the double line takes the
    // bend point and its neighbours (the route's ends at either end of the
    // list).  Enters drag state 3.
    void BeginBendPointDrag(TGrRelationAbs *shape, int index);
    // Writes the dragged point into the bend point; the shape writes its
    // bend list back.  Returns the shape, or none when the drag had none.
    TGrRelationAbs *ApplyBendPointDrag();

    TGrDragState DragState() const { return m_dragState; }
    void SetDragState(TGrDragState state) { m_dragState = state; }
    bool IsMouseDown() const { return m_mouseDown; }
    void SetMouseDown(bool down) { m_mouseDown = down; }
    int Tool() const { return m_tool; }
    void SetTool(int tool) { m_tool = tool; }
    TGrBase *CurrentObject() const { return m_currentObject; }
    // Stores the shape as the current object.
    void SetCurrent(TGrBase *shape) { m_currentObject = shape; }
    TGrBase *PressedObject() const { return m_pressedObject; }
    TGrBase *ConnectSource() const { return m_connectSource; }
    void SetConnectSource(TGrBase *shape) { m_connectSource = shape; }
    TGrBase *AttributeDragEntity() const { return m_attributeDragEntity; }
    QPoint LastPoint() const { return {m_lastX, m_lastY}; }

    TGrOutline &Outline() const { return *m_outline; }
    tgraph_line &RubberLine() const { return *m_rubberLine; }
    TGraph_DoubleLine &DoubleLine() const { return *m_doubleLine; }

    // Pointer report to the window: (context, shape or none, x, y, device x,
    // device y).
    std::function<void(tgraphcontext *, TGrBase *, int, int, int, int)> OnHover;
    void FireHover(TGrBase *shape, int x, int y);

    // ---- Mapping ----------------------------------------------------------
    // The zoom in percent: a logical unit covers percent/100 pixels.
    void SetZoom(int percent);
    int Zoom() const { return m_viewportExtX; }
    TGrMappingMode MappingMode() const { return m_mappingMode; }
    void SetMappingMode(TGrMappingMode mode) { m_mappingMode = mode; }
    double ScaleX() const { return double(m_windowExtX) / m_viewportExtX; }
    double ScaleY() const { return double(m_windowExtY) / m_viewportExtY; }
    // Logical units to device coordinates of the current mapping mode.
    QTransform Mapping() const;
    // Sets the canvas's transform to Mapping().
    void ApplyMapping();
    int DeviceToLogicalX(int v) const;
    int DeviceToLogicalY(int v) const;
    int LogicalToDeviceX(int v) const;
    int LogicalToDeviceY(int v) const;
    QPoint DeviceToLogicalPoint(QPoint p) const;
    // The window and viewport extents of the anisotropic mapping: a logical
    // extent of (windowX, windowY) covers (viewportX, viewportY) pixels.
    // Rendering into an image or a preview sets them for one pass and puts
    // the saved ones back.
    struct TExtents
    {
        int WindowX = 100;
        int WindowY = 100;
        int ViewportX = 100;
        int ViewportY = 100;
    };
    TExtents Extents() const { return {m_windowExtX, m_windowExtY, m_viewportExtX, m_viewportExtY}; }
    // A zero extent would make the scale infinite; it counts as 1.
    void SetExtents(const TExtents &extents);

    // ---- Page metrics and print conversions -------------------------------
    void LoadPageMetrics();
    int PageWidth() const { return m_pageWidth; }
    int PageHeight() const { return m_pageHeight; }
    // The page at which printing coordinates start (1-based).
    void SetFirstPage(int column, int row);
    int FirstPageColumn() const { return m_firstPageColumn; }
    int FirstPageRow() const { return m_firstPageRow; }
    int ToPrintX(int v) const;
    int ToPrintY(int v) const;
    int ToPrintWidth(int v) const;
    int ToPrintHeight(int v) const;
    TGrRect ToPrintRect(const TGrRect &r) const;

    // ---- Canvas, font and text --------------------------------------------
    // The painter of the paint pass that is running; none between passes.
    QPainter *Canvas() const { return m_canvas; }
    void SetCanvas(QPainter *canvas);
    bool IsPainting() const { return m_canvas != nullptr; }
    void SetCanvasSize(int width, int height);
    int CanvasWidth() const { return m_canvasWidth; }
    int CanvasHeight() const { return m_canvasHeight; }
    // The visible part of the canvas in device pixels.
    void SetPaintRect(const TGrRect &rect) { m_paintRect = rect; }
    const TGrRect &PaintRect() const { return m_paintRect; }
    // The diagram font; a point size becomes logical units (ToDiagramFont).
    void SetFont(const QFont &font);
    const QFont &Font() const { return m_font; }
    // Text colour of DrawText and DrawTextRect (the pen draws lines).
    void SetFontColor(const QColor &color) { m_fontColor = color; }
    QColor FontColor() const { return m_fontColor; }
    // Replaces the font's metrics (tests); none returns to the font's.
    void SetTextMetrics(const ITextMetrics *metrics);
    const ITextMetrics &TextMetrics() const;
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;

    // ---- Drawing primitives (logical units, print conversions applied) -----
    void DrawMoveTo(int x, int y);
    void DrawLineTo(int x, int y);
    void DrawRectangle(int x1, int y1, int x2, int y2);
    void DrawRoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void DrawEllipse(int x1, int y1, int x2, int y2);
    void DrawFillRect(const TGrRect &rect);
    // Text with its top-left at (x, y), on the brush unless it is clear.
    void DrawText(int x, int y, const QString &text);
    // The same clipped to `clip`, which is filled with the brush first.
    void DrawTextRect(const TGrRect &clip, int x, int y, const QString &text);
    // Word-wrapped text inside the rectangle with the given Qt alignment.
    void DrawTextWrapped(const TGrRect &rect, int alignment, const QString &text);
    void DrawPixel(int x, int y);

    // ---- Painting ---------------------------------------------------------
    // Paints the grid, the page labels and every visible shape (lines
    // first) on the canvas, rerouting first when routes are dirty.
    void PaintDiagram(bool reload);
    // Paints onto another painter (print, image export).
    void PaintTo(QPainter *canvas, bool reload);
    // Paints the drag feedback that is showing (the window, after the
    // diagram).
    void PaintFeedback();
    // Recomputes every shape's size and flushes the update list.
    void RecalcSizes();
    void SetRoutesDirty(bool dirty = true)
    {
        m_routesDirty = dirty;
        m_movedShapes.clear();
        if (dirty)
            ForgetPaintIndex();
    }
    // A shape moved and kept its size: the next paint reroutes the lines
    // around it (unless everything is to be routed anyway).
    void NoteShapeMoved(TGrBase *shape);
    // The clip of the running paint pass in the mapping's logical units,
    // worked out once per pass (every shape asks before it paints); false
    // when the painter does not clip.  Outside a pass of PaintDiagram it is
    // worked out on every call.
    bool LogicalPaintClip(QRectF &clip) const;
    // The visible shapes a paint clipped to `clip` (in the units of the
    // mapping, as LogicalPaintClip gives it) draws, in painting order: the
    // ones whose paint areas meet the clip.  Found through an index of the
    // areas, which takes the shapes whose areas may have changed since the
    // last paint (lines routed first, as their paint would), or every
    // shape when the lists, the mapping or the font changed.
    std::vector<TGrBase *> ShapesToPaint(const QRectF &clip);
    // A shape's paint area may have changed: the next paint looks again.
    void NoteAreaChanged(TGrBase *shape);
    // The next paint looks at every shape again (a change the index cannot
    // follow shape by shape).
    void ForgetPaintIndex();
    // Some routing waits for the next paint, whole or around moved shapes.
    bool RoutesDirty() const { return m_routesDirty || !m_movedShapes.empty(); }
    bool PrintMode() const { return m_printMode; }
    void SetPrintMode(bool on) { m_printMode = on; }
    bool Shadows() const { return m_shadows; }
    bool Modified() const { return m_modified; }
    QColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    // ---- Shapes -----------------------------------------------------------
    // Takes a new shape into the list its class belongs to.
    TGrBase *AddShape(std::unique_ptr<TGrBase> shape);
    template <class T, class... Args>
    T *NewShape(Args &&...args)
    {
        auto shape = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T *raw = shape.get();
        AddShape(std::move(shape));
        return raw;
    }
    // Frees a shape after every reference to it was dropped.
    void RemoveShape(TGrBase *shape);
    tlistbase &Objects() { return m_objects; }
    const tlistbase &Objects() const { return m_objects; }
    tlistbase &Lines() { return m_lines; }
    const tlistbase &Lines() const { return m_lines; }
    // The topmost shape at the point: objects before lines.
    TGrBase *ObjectAt(int x, int y) const;
    void BringToFront(TGrBase *shape);
    void ClearAll();
    // The union of every shape's bounds.
    TGrRect GetUsedBounds();
    // The page holding the point: low byte column, high byte row, from 1.
    quint16 PageOf(QPoint p) const;

    // ---- Selection --------------------------------------------------------
    tlistselected &Selection() { return m_selection; }
    const tlistselected &Selection() const { return m_selection; }
    bool IsSelected(const TGrBase *shape) const;
    bool IsMultiSelection() const { return m_selection.IsMulti(); }
    int SelectionCount() const { return m_selection.Count(); }
    void AlignLeft() { m_selection.AlignLeft(); }
    void AlignRight() { m_selection.AlignRight(); }
    void AlignTop() { m_selection.AlignTop(); }
    void AlignBottom() { m_selection.AlignBottom(); }
    void SnapSelection() { m_selection.SnapAll(); }
    void ResetSelectionSize() { m_selection.ResetSizeAll(); }

    // ---- Grid -------------------------------------------------------------
    // Grid spacing in millimetres (the steps in logical units follow at the
    // next LoadPageMetrics).
    void SetGridSize(int x, int y);
    int GridStepX() const { return m_gridStepX; }
    int GridStepY() const { return m_gridStepY; }
    void SetSnapToGrid(bool on) { m_snapToGrid = on; }
    bool SnapToGrid() const { return m_snapToGrid; }
    void SetDisplayGrid(bool on) { m_displayGrid = on; }
    bool DisplayGrid() const { return m_displayGrid; }
    // Moves the point to the nearest grid point when snapping is on.
    void SnapPoint(int &x, int &y) const;

    // ---- Repaint ----------------------------------------------------------
    void SetView(IDiagramView *view);
    IDiagramView *View() const { return m_view; }
    TUpdateList &Updates() { return m_updates; }
    // Adds a segment's repaint area: a rectangle when it is horizontal or
    // vertical (5 units either side where it has no extent), a thin
    // polygon when it is oblique.
    void InvalidateSegment(QPoint a, QPoint b);
    // Flushes the update list to the view and empties it.
    void FlushUpdates();
    // Asks the view to repaint a logical area directly (drag feedback).
    void RepaintArea(const TGrRect &area);
    void RepaintAll();

protected:
    const TDiagramSettings &Settings() const { return *m_settings; }

private:
    void PaintPageGrid();
    void PaintPageLabels();
    // What the paint index depends on beyond the shapes themselves.
    struct TPaintIndexKey
    {
        quint64 LineChanges = 0;
        quint64 ObjectChanges = 0;
        TGrMappingMode Mode = mmAnisotropic;
        int FirstColumn = 0, FirstRow = 0, PageWidth = 0, PageHeight = 0;
        int CanvasWidth = 0, CanvasHeight = 0;
        const ITextMetrics *Metrics = nullptr;
        QFont Font;
        bool operator==(const TPaintIndexKey &) const = default;
    };
    TPaintIndexKey CurrentPaintIndexKey() const;
    void RebuildPaintIndex();
    // False when a change needs the whole index rebuilt.
    bool RefreshPaintIndex();
    TGrRect IndexedArea(TGrBase &shape) const;
    void PlaceInPaintIndex(TGrBase *shape, qint64 order);
    void MouseDownPointer(TGrBase *hit, TGrBase *previous, TShiftState shift, int x, int y);
    void MouseMovePointer(TShiftState shift, int x, int y);
    void ForgetEverywhere(const TGrBase *shape);

    const TDiagramSettings *m_settings;
    TGrBase *m_connectSource = nullptr;
    bool m_shadows = false;
    tlistbase m_objects;
    tlistbase m_lines;
    tlistselected m_selection;
    TGrBase *m_attributeDragEntity = nullptr;
    QColor m_backgroundColor = Qt::white;
    bool m_mouseDown = false;
    IDiagramView *m_view = nullptr;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_firstPageColumn = 1;
    int m_firstPageRow = 1;
    int m_canvasWidth = 0;
    int m_canvasHeight = 0;
    QPainter *m_canvas = nullptr;
    int m_windowExtX = 100;
    int m_viewportExtX = 100;
    int m_windowExtY = 100;
    int m_viewportExtY = 100;
    std::unique_ptr<TGrOutline> m_outline;
    std::unique_ptr<tgraph_line> m_rubberLine;
    std::unique_ptr<TGraph_DoubleLine> m_doubleLine;
    TGrDragState m_dragState = dsIdle;
    TGrBase *m_currentObject = nullptr;
    TGrBase *m_pressedObject = nullptr;
    bool m_routesDirty = true;
    // Shapes moved since the last routing; may name shapes freed since,
    // which RouteAround never reads without finding them in a list.
    std::vector<TGrBase *> m_movedShapes;
    std::unique_ptr<TGrPaintIndex> m_paintIndex;
    bool m_paintIndexValid = false;
    TPaintIndexKey m_paintIndexKey;
    // Shapes whose areas may have changed since the index took them; may
    // name shapes freed since, which a change of the lists tells.
    std::vector<TGrBase *> m_areaChanged;
    int m_tool = toolPointer;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_printMode = false;
    TGrMappingMode m_mappingMode = mmAnisotropic;
    QFont m_font;
    QColor m_fontColor = Qt::black;
    mutable std::unique_ptr<TFontTextMetrics> m_fontMetrics; // made on first use
    const ITextMetrics *m_metrics = nullptr;
    TUpdateList m_updates;
    TGrRect m_paintRect;
    int m_gridStepX = 0;
    int m_gridStepY = 0;
    int m_gridSizeX = 100;
    int m_gridSizeY = 100;
    bool m_snapToGrid = false;
    bool m_displayGrid = true;
    int m_gridDivisorX = 1;
    int m_gridDivisorY = 1;
    bool m_modified = false;
    QPoint m_penPos;
    // LogicalPaintClip of the shapes' pass: valid while PaintDiagram draws.
    struct TPaintClipCache
    {
        bool Active = false;
        bool Known = false;
        bool Clipping = false;
        QRectF Clip;
    };
    mutable TPaintClipCache m_paintClip;
    // The metrics of the painter's font for DrawText, kept while the font
    // stays the same: building them for every text is a large part of
    // painting a big diagram.
    mutable std::unique_ptr<QFontMetricsF> m_paintMetrics;
    mutable QFont m_paintMetricsFont;
    const QFontMetricsF &PaintFontMetrics() const;
    // One line of text at the painter's origin, its baseline at `ascent`.
    void DrawTextLine(const QString &text, qreal ascent);
    // Shaped texts of the painter's font (DrawTextLine).
    mutable QHash<QString, QStaticText> m_staticTexts;
};

// Binds a painter to a context for one paint pass and restores the canvas
// that was bound before.
class TGrCanvasScope
{
public:
    TGrCanvasScope(tgraphcontext &context, QPainter *canvas) : m_context(context), m_previous(context.Canvas())
    {
        m_context.SetCanvas(canvas);
    }
    ~TGrCanvasScope() { m_context.SetCanvas(m_previous); }
    TGrCanvasScope(const TGrCanvasScope &) = delete;
    TGrCanvasScope &operator=(const TGrCanvasScope &) = delete;

private:
    tgraphcontext &m_context;
    QPainter *m_previous;
};
