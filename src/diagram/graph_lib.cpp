#include "diagram/graph_lib.h"

#include "diagram/diagram_settings.h"
#include "diagram/graph_base.h"
#include "diagram/graph_feedback.h"
#include "diagram/graph_paint_index.h"
#include "diagram/text_metrics.h"

#include <QPainter>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace {

// A metric length in inch-based units; the divisor is the one the diagram
// has always used for its grid, not 2.54.
double ConvertCmToInch(double value)
{
    return value / 2.53974359;
}

// Coordinates of the print modes stay within the 16-bit range of the page
// devices the conversions were made for.
int NotBelowPrintLimit(int v)
{
    return std::max(v, -32768);
}

bool IsTenthMode(TGrMappingMode mode)
{
    return mode == mmHiMetric || mode == mmHiEnglish || mode == mmTwips;
}

// Units per inch of the fixed mapping modes.
double UnitsPerInch(TGrMappingMode mode)
{
    switch (mode) {
    case mmHiMetric: return 2540.0;
    case mmLoEnglish: return 100.0;
    case mmHiEnglish: return 1000.0;
    case mmTwips: return 1440.0;
    case mmAnisotropic: break;
    }
    return 100.0;
}

} // namespace

tgraphcontext::tgraphcontext(const TDiagramSettings *settings)
    : m_settings(settings ? settings : &DiagramSettings()), m_selection(*this), m_updates(*this)
{
    m_outline = std::make_unique<TGrOutline>(*this);
    m_outline->SetVisible(false);
    m_rubberLine = std::make_unique<tgraph_line>(*this);
    m_rubberLine->SetVisible(false);
    m_doubleLine = std::make_unique<TGraph_DoubleLine>(*this);
    m_doubleLine->SetVisible(false);
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(11); // 8 points on the canvas
    LoadPageMetrics();
    // The window sizes the canvas; until then it is 20 x 20 pages, so that
    // a shape is never clamped into a canvas of no size.
    SetCanvasSize(20 * m_pageWidth, 20 * m_pageHeight);
}

tgraphcontext::~tgraphcontext()
{
    // Shapes may look at the context while they are freed; free them first.
    m_selection.ClearQuiet();
    m_lines.Clear();
    m_objects.Clear();
}

void tgraphcontext::NoteSavedChange()
{
    m_modified = true;
}

bool tgraphcontext::SetShadows(bool flag)
{
    if (m_shadows != flag)
        m_shadows = flag;
    return m_shadows;
}

void tgraphcontext::MoveSelectionBy(int dx, int dy)
{
    m_selection.MoveAllBy(dx, dy);
}

void tgraphcontext::DblClick()
{
    if (OnHover)
        OnHover(this, nullptr, 0, 0, 0, 0);
}

void tgraphcontext::CalcImageCoordinates() {}

void tgraphcontext::FireHover(TGrBase *shape, int x, int y)
{
    if (OnHover)
        OnHover(this, shape, x, y, 0, 0);
}

// ---- Mapping -------------------------------------------------------------

void tgraphcontext::SetZoom(int percent)
{
    // A zero extent would make the scale infinite.
    percent = std::max(percent, 1);
    m_viewportExtX = percent;
    m_viewportExtY = percent;
}

void tgraphcontext::SetExtents(const TExtents &extents)
{
    m_windowExtX = std::max(extents.WindowX, 1);
    m_windowExtY = std::max(extents.WindowY, 1);
    m_viewportExtX = std::max(extents.ViewportX, 1);
    m_viewportExtY = std::max(extents.ViewportY, 1);
}

QTransform tgraphcontext::Mapping() const
{
    if (m_mappingMode == mmAnisotropic)
        return QTransform::fromScale(double(m_viewportExtX) / m_windowExtX, double(m_viewportExtY) / m_windowExtY);
    // Fixed units of the page device, y growing upwards.
    const double dpiX = m_canvas ? m_canvas->device()->logicalDpiX() : 96.0;
    const double dpiY = m_canvas ? m_canvas->device()->logicalDpiY() : 96.0;
    const double upi = UnitsPerInch(m_mappingMode);
    return QTransform::fromScale(dpiX / upi, -dpiY / upi);
}

void tgraphcontext::ApplyMapping()
{
    if (m_canvas)
        m_canvas->setWorldTransform(Mapping());
}

int tgraphcontext::DeviceToLogicalX(int v) const
{
    return GrRound(ScaleX() * v);
}

int tgraphcontext::DeviceToLogicalY(int v) const
{
    return GrRound(ScaleY() * v);
}

int tgraphcontext::LogicalToDeviceX(int v) const
{
    return GrRound(v / ScaleX());
}

int tgraphcontext::LogicalToDeviceY(int v) const
{
    return GrRound(v / ScaleY());
}

QPoint tgraphcontext::DeviceToLogicalPoint(QPoint p) const
{
    return {DeviceToLogicalX(p.x()), DeviceToLogicalY(p.y())};
}

// ---- Page metrics and print conversions ------------------------------------

void tgraphcontext::LoadPageMetrics()
{
    // A printer that reports no page leaves the size the program uses
    // without a printer; every page computation divides by it.
    m_pageWidth = Settings().PageWidth > 0 ? Settings().PageWidth : DefaultPageWidth;
    m_pageHeight = Settings().PageHeight > 0 ? Settings().PageHeight : DefaultPageHeight;
    // A grid of 0 mm (or less) would divide by zero in snapping and grid
    // painting: it counts as the finest grid, 1 mm.
    m_gridStepX = GrRound(ConvertCmToInch(std::max(m_gridSizeX, 1) * 10.0));
    m_gridStepY = GrRound(ConvertCmToInch(std::max(m_gridSizeY, 1) * 10.0));
}

void tgraphcontext::SetFirstPage(int column, int row)
{
    m_firstPageColumn = column;
    m_firstPageRow = row;
}

int tgraphcontext::ToPrintX(int v) const
{
    v -= (m_firstPageColumn - 1) * m_pageWidth;
    if (IsTenthMode(m_mappingMode))
        v *= 10;
    return NotBelowPrintLimit(v);
}

int tgraphcontext::ToPrintY(int v) const
{
    v -= (m_firstPageRow - 1) * m_pageHeight;
    if (IsTenthMode(m_mappingMode))
        v *= -10;
    else if (m_mappingMode == mmLoEnglish)
        v = -v;
    return NotBelowPrintLimit(v);
}

int tgraphcontext::ToPrintWidth(int v) const
{
    if (IsTenthMode(m_mappingMode))
        v *= 10;
    return NotBelowPrintLimit(v);
}

int tgraphcontext::ToPrintHeight(int v) const
{
    if (IsTenthMode(m_mappingMode))
        v *= -10;
    else if (m_mappingMode == mmLoEnglish)
        v = -v;
    return NotBelowPrintLimit(v);
}

TGrRect tgraphcontext::ToPrintRect(const TGrRect &r) const
{
    return {ToPrintX(r.Left), ToPrintY(r.Top), ToPrintX(r.Right), ToPrintY(r.Bottom)};
}

// ---- Canvas, font and text -------------------------------------------------

void tgraphcontext::RouteAround(const std::vector<TGrBase *> &)
{
    RouteAll();
}

void tgraphcontext::NoteShapeMoved(TGrBase *shape)
{
    if (m_routesDirty)
        return;
    // A drag of many shapes is no cheaper to route piece by piece.
    constexpr size_t Local = 64;
    if (m_movedShapes.size() >= Local) {
        SetRoutesDirty();
        return;
    }
    if (std::find(m_movedShapes.begin(), m_movedShapes.end(), shape) == m_movedShapes.end())
        m_movedShapes.push_back(shape);
}

void tgraphcontext::SetCanvas(QPainter *canvas)
{
    m_canvas = canvas;
    if (m_canvas)
        m_canvas->setFont(m_font);
}

void tgraphcontext::SetCanvasSize(int width, int height)
{
    m_canvasWidth = width;
    m_canvasHeight = height;
}

void tgraphcontext::SetFont(const QFont &font)
{
    m_font = ToDiagramFont(font);
    if (m_fontMetrics)
        m_fontMetrics->SetFont(m_font);
    if (m_canvas)
        m_canvas->setFont(m_font);
}

void tgraphcontext::SetTextMetrics(const ITextMetrics *metrics)
{
    m_metrics = metrics;
}

const ITextMetrics &tgraphcontext::TextMetrics() const
{
    if (m_metrics)
        return *m_metrics;
    // Made on first use: real metrics need the GUI application.
    if (!m_fontMetrics)
        m_fontMetrics = std::make_unique<TFontTextMetrics>(m_font);
    return *m_fontMetrics;
}

// Text metrics are in the diagram's units in every mapping mode (the print
// modes need no correction of their own).
int tgraphcontext::TextWidth(const QString &text) const
{
    return TextMetrics().TextWidth(text);
}

int tgraphcontext::TextHeight(const QString &text) const
{
    return TextMetrics().TextHeight(text);
}

// ---- Shapes ----------------------------------------------------------------

TGrBase *tgraphcontext::AddShape(std::unique_ptr<TGrBase> shape)
{
    TGrBase *raw = shape.get();
    if (raw->IsLineShape())
        m_lines.Add(std::move(shape));
    else
        m_objects.Add(std::move(shape));
    return raw;
}

void tgraphcontext::ForgetEverywhere(const TGrBase *shape)
{
    m_selection.Remove(shape);
    if (m_outline->Target == shape && m_dragState == dsOutline)
        EndOutlineDrag();
    if (m_doubleLine->LineShape == shape && m_dragState == dsBendPoint) {
        m_doubleLine->Undraw();
        m_doubleLine->SetVisible(false);
        m_dragState = dsIdle;
    }
    if (m_connectSource == shape && m_dragState == dsRubberLine) {
        m_rubberLine->Undraw();
        m_rubberLine->SetVisible(false);
        m_dragState = dsIdle;
    }
    if (m_attributeDragEntity == shape && m_dragState == dsAttribute)
        m_dragState = dsIdle;
    if (m_connectSource == shape)
        m_connectSource = nullptr;
    if (m_currentObject == shape)
        m_currentObject = nullptr;
    if (m_pressedObject == shape)
        m_pressedObject = nullptr;
    if (m_attributeDragEntity == shape)
        m_attributeDragEntity = nullptr;
    m_outline->ForgetShape(shape);
    m_doubleLine->ForgetShape(shape);
    for (int i = 0; i < m_objects.Count(); ++i)
        m_objects.Item(i)->ForgetShape(shape);
    for (int i = 0; i < m_lines.Count(); ++i)
        m_lines.Item(i)->ForgetShape(shape);
}

void tgraphcontext::RemoveShape(TGrBase *shape)
{
    if (!shape)
        return;
    ForgetEverywhere(shape);
    std::unique_ptr<TGrBase> owned = m_objects.Take(shape);
    if (!owned)
        owned = m_lines.Take(shape);
}

TGrBase *tgraphcontext::ObjectAt(int x, int y) const
{
    if (TGrBase *hit = m_objects.ObjectAt(x, y))
        return hit;
    return m_lines.ObjectAt(x, y);
}

void tgraphcontext::BringToFront(TGrBase *shape)
{
    // A click brings its shape to the front: the index follows the new
    // order instead of being built again.
    const quint64 before = m_objects.Changes();
    const bool following = m_paintIndexValid && m_paintIndex && m_paintIndexKey.ObjectChanges == before;
    m_objects.MoveToEnd(shape);
    if (following && m_objects.Changes() != before) {
        m_paintIndex->MoveToEnd(shape);
        m_paintIndexKey.ObjectChanges = m_objects.Changes();
    }
}

void tgraphcontext::ClearAll()
{
    if (m_dragState == dsOutline)
        EndOutlineDrag();
    m_rubberLine->SetVisible(false);
    m_doubleLine->SetVisible(false);
    m_dragState = dsIdle;
    m_selection.ClearQuiet();
    m_outline->Target = nullptr;
    m_doubleLine->LineShape = nullptr;
    m_currentObject = nullptr;
    m_pressedObject = nullptr;
    m_connectSource = nullptr;
    m_attributeDragEntity = nullptr;
    m_lines.Clear();
    m_objects.Clear();
}

TGrRect tgraphcontext::GetUsedBounds()
{
    TGrRect r;
    if (m_objects.Count() > 0)
        r = m_objects.Item(0)->GetBounds();
    else if (m_lines.Count() > 0)
        r = m_lines.Item(0)->GetBounds();
    for (int i = 0; i < m_objects.Count(); ++i)
        r = TGrRect::Union(r, m_objects.Item(i)->GetBounds());
    for (int i = 0; i < m_lines.Count(); ++i)
        r = TGrRect::Union(r, m_lines.Item(i)->GetBounds());
    return r;
}

quint16 tgraphcontext::PageOf(QPoint p) const
{
    const int column = p.x() / m_pageWidth + 1;
    const int row = p.y() / m_pageHeight + 1;
    return quint16((column & 0xFF) | ((row & 0xFF) << 8));
}

bool tgraphcontext::IsSelected(const TGrBase *shape) const
{
    if (!m_selection.Enabled() || !shape)
        return false;
    return m_selection.Single() == shape || m_selection.Contains(shape);
}

// ---- Grid ------------------------------------------------------------------

void tgraphcontext::SetGridSize(int x, int y)
{
    m_gridSizeX = x;
    m_gridSizeY = y;
    LoadPageMetrics();
}

void tgraphcontext::SnapPoint(int &x, int &y) const
{
    if (!m_snapToGrid)
        return;
    const int g = m_gridStepX;
    const int gh = g / m_gridDivisorX;
    const int r = x % g;
    x = r > gh / 2 ? x - r + gh : x - r;
    const int h = m_gridStepY;
    const int hh = h / m_gridDivisorY;
    const int s = y % h;
    y = s > hh / 2 ? y + hh - s : y - s;
}

// ---- Repaint ---------------------------------------------------------------

void tgraphcontext::SetView(IDiagramView *view)
{
    m_view = view;
    m_updates.SetView(view);
}

void tgraphcontext::InvalidateSegment(QPoint a, QPoint b)
{
    if (a.x() == b.x() || a.y() == b.y()) {
        TGrRect r = TGrRect::Spanned(a, b);
        if (r.Width() == 0) {
            r.Left -= 5;
            r.Right += 5;
        }
        if (r.Height() == 0) {
            r.Top -= 5;
            r.Bottom += 5;
        }
        m_updates.AddRect(r);
        return;
    }
    if (a.x() > b.x())
        std::swap(a, b);
    const double slope = double(b.y() - a.y()) / double(b.x() - a.x());
    if (slope < -1 || slope >= 1) {
        m_updates.AddPolygon({QPoint(a.x() - 5, a.y() - 1), QPoint(a.x() + 5, a.y() - 1), QPoint(b.x() + 5, b.y() + 1),
                              QPoint(b.x() - 5, b.y() + 1), QPoint(a.x() - 5, a.y() - 1)});
    } else {
        m_updates.AddPolygon({QPoint(a.x() - 1, a.y() - 5), QPoint(b.x() + 1, b.y() - 5), QPoint(b.x() + 1, b.y() + 5),
                              QPoint(a.x() - 1, a.y() + 5), QPoint(a.x() - 1, a.y() - 5)});
    }
}

void tgraphcontext::FlushUpdates()
{
    m_updates.Flush();
    m_updates.Clear();
}

void tgraphcontext::RepaintArea(const TGrRect &area)
{
    if (!m_view)
        return;
    const int l = LogicalToDeviceX(area.Left);
    const int t = LogicalToDeviceY(area.Top);
    const int r = LogicalToDeviceX(area.Right);
    const int b = LogicalToDeviceY(area.Bottom);
    // Two pixels more: a one-pixel line on the area's edge at any zoom.
    m_view->InvalidateDeviceRect(QRect(l, t, r - l, b - t).adjusted(-2, -2, 2, 2));
}

void tgraphcontext::RepaintAll()
{
    // Whatever asked for the whole canvas may have changed what the index
    // cannot see (texts of the model, view options).
    ForgetPaintIndex();
    if (m_view)
        m_view->RepaintAll();
}
