// Painting of the drawing context: primitives, page grid, page labels, the
// shapes and the drag feedback.

#include "diagram/diagram_settings.h"
#include "diagram/graph_base.h"
#include "diagram/graph_clip.h"
#include "diagram/graph_feedback.h"
#include "diagram/graph_dfd.h"
#include "diagram/graph_entity.h"
#include "diagram/graph_lib.h"
#include "diagram/graph_paint_index.h"
#include "diagram/graph_relation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace {

QRectF ToRectF(const TGrRect &r)
{
    const TGrRect n = TGrRect::Spanned({r.Left, r.Top}, {r.Right, r.Bottom});
    return QRectF(n.Left, n.Top, n.Width(), n.Height());
}

} // namespace

// ---- Primitives --------------------------------------------------------------

void tgraphcontext::DrawMoveTo(int x, int y)
{
    m_penPos = QPoint(ToPrintX(x), ToPrintY(y));
}

void tgraphcontext::DrawLineTo(int x, int y)
{
    const QPoint to(ToPrintX(x), ToPrintY(y));
    if (m_canvas)
        m_canvas->drawLine(m_penPos, to);
    m_penPos = to;
}

void tgraphcontext::DrawRectangle(int x1, int y1, int x2, int y2)
{
    if (m_canvas)
        m_canvas->drawRect(ToRectF(ToPrintRect({x1, y1, x2, y2})));
}

void tgraphcontext::DrawRoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    if (!m_canvas)
        return;
    // The corner sizes are the diameters of the corner ellipses.
    const double rx = std::abs(ToPrintWidth(cornerWidth)) / 2.0;
    const double ry = std::abs(ToPrintHeight(cornerHeight)) / 2.0;
    m_canvas->drawRoundedRect(ToRectF(ToPrintRect({x1, y1, x2, y2})), rx, ry);
}

void tgraphcontext::DrawEllipse(int x1, int y1, int x2, int y2)
{
    if (m_canvas)
        m_canvas->drawEllipse(ToRectF(ToPrintRect({x1, y1, x2, y2})));
}

void tgraphcontext::DrawFillRect(const TGrRect &rect)
{
    if (m_canvas)
        m_canvas->fillRect(ToRectF(ToPrintRect(rect)), m_canvas->brush());
}

void tgraphcontext::DrawPixel(int x, int y)
{
    if (m_canvas)
        m_canvas->drawPoint(QPointF(ToPrintX(x), ToPrintY(y)));
}

namespace {

// Text is drawn upright whatever the direction of the mapping's y axis:
// its top-left is mapped, then the glyphs are scaled by the mapping's size.
QTransform TextTransform(const QTransform &mapping, QPointF topLeft, bool tenthUnits)
{
    const QPointF d = mapping.map(topLeft);
    double sx = std::abs(mapping.m11());
    double sy = std::abs(mapping.m22());
    if (tenthUnits) {
        sx *= 10;
        sy *= 10;
    }
    return QTransform(sx, 0, 0, sy, d.x(), d.y());
}

bool IsTenth(TGrMappingMode mode)
{
    return mode == mmHiMetric || mode == mmHiEnglish || mode == mmTwips;
}

} // namespace

const QFontMetricsF &tgraphcontext::PaintFontMetrics() const
{
    const QFont &font = m_canvas->font();
    if (!m_paintMetrics || !(m_paintMetricsFont == font)) {
        m_paintMetricsFont = font;
        m_paintMetrics = std::make_unique<QFontMetricsF>(font);
        m_staticTexts.clear();
    }
    return *m_paintMetrics;
}

void tgraphcontext::DrawTextLine(const QString &text, qreal ascent)
{
    // Texts with line breaks or tabs keep the painter's own handling.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
    if (!plain) {
        m_canvas->drawText(QPointF(0, ascent), text);
        return;
    }
    // A diagram draws the same few texts (names, types, key marks) over and
    // over; a static text keeps the shaping of each, which is most of the
    // cost of drawing one.
    auto it = m_staticTexts.find(text);
    if (it == m_staticTexts.end()) {
        constexpr qsizetype Remembered = 20000;
        if (m_staticTexts.size() >= Remembered)
            m_staticTexts.clear();
        QStaticText prepared(text);
        prepared.setTextFormat(Qt::PlainText);
        prepared.setPerformanceHint(QStaticText::AggressiveCaching);
        it = m_staticTexts.insert(text, prepared);
    }
    m_canvas->drawStaticText(QPointF(0, 0), it.value());
}

void tgraphcontext::DrawText(int x, int y, const QString &text)
{
    if (!m_canvas)
        return;
    m_canvas->save();
    m_canvas->setWorldTransform(TextTransform(Mapping(), QPointF(ToPrintX(x), ToPrintY(y)), IsTenth(m_mappingMode)));
    const QFontMetricsF &fm = PaintFontMetrics();
    // A brush that is not clear is the text's background.
    if (m_canvas->brush().style() != Qt::NoBrush)
        m_canvas->fillRect(QRectF(0, 0, fm.horizontalAdvance(text), fm.height()), m_canvas->brush());
    m_canvas->setPen(m_fontColor);
    DrawTextLine(text, fm.ascent());
    m_canvas->restore();
}

void tgraphcontext::DrawTextRect(const TGrRect &clip, int x, int y, const QString &text)
{
    if (!m_canvas)
        return;
    const QTransform mapping = Mapping();
    const QRectF deviceClip = mapping.mapRect(ToRectF(ToPrintRect(clip)));
    m_canvas->save();
    m_canvas->setWorldTransform(QTransform());
    m_canvas->setClipRect(deviceClip, Qt::IntersectClip);
    if (m_canvas->brush().style() != Qt::NoBrush)
        m_canvas->fillRect(deviceClip, m_canvas->brush());
    m_canvas->setWorldTransform(TextTransform(mapping, QPointF(ToPrintX(x), ToPrintY(y)), IsTenth(m_mappingMode)));
    m_canvas->setPen(m_fontColor);
    DrawTextLine(text, PaintFontMetrics().ascent());
    m_canvas->restore();
}

void tgraphcontext::DrawTextWrapped(const TGrRect &rect, int alignment, const QString &text)
{
    if (!m_canvas)
        return;
    const QTransform mapping = Mapping();
    const QRectF device = mapping.mapRect(ToRectF(ToPrintRect(rect)));
    const QTransform t = TextTransform(mapping, QPointF(0, 0), IsTenth(m_mappingMode));
    const double sx = t.m11() > 0 ? t.m11() : 1.0;
    const double sy = t.m22() > 0 ? t.m22() : 1.0;
    m_canvas->save();
    m_canvas->setWorldTransform(QTransform(sx, 0, 0, sy, device.left(), device.top()));
    const QRectF box(0, 0, device.width() / sx, device.height() / sy);
    const int flags = alignment | Qt::TextWordWrap;
    if (m_canvas->brush().style() != Qt::NoBrush)
        m_canvas->fillRect(m_canvas->boundingRect(box, flags, text), m_canvas->brush());
    m_canvas->setPen(m_fontColor);
    m_canvas->drawText(box, flags, text);
    m_canvas->restore();
}

// ---- The diagram ---------------------------------------------------------------

void tgraphcontext::PaintDiagram(bool reload)
{
    if (!m_canvas) {
        // Outside a paint pass the window is asked for one.
        RepaintAll();
        return;
    }
    // The painter's clip stays the same while the diagram paints.
    m_paintClip = {};
    m_paintClip.Active = true;
    struct TEnd
    {
        TPaintClipCache &Cache;
        ~TEnd() { Cache = {}; }
    } end{m_paintClip};
    if (reload) {
        LoadPageMetrics();
        PaintPageGrid();
    }
    if (Settings().PageVisible)
        PaintPageLabels();
    if (m_routesDirty) {
        RouteAll();
        SetRoutesDirty(false);
    } else if (!m_movedShapes.empty()) {
        const std::vector<TGrBase *> moved = std::move(m_movedShapes);
        m_movedShapes.clear();
        RouteAround(moved);
    }
    QRectF clip;
    if (LogicalPaintClip(clip)) {
        // A paint of part of the canvas (the window) draws what reaches it.
        for (TGrBase *s : ShapesToPaint(clip))
            s->Draw();
    } else {
        // Printing and image export draw everything.
        m_lines.DrawAll();
        m_objects.DrawAll();
    }
    // Lines that took a new route while painting added their old and new
    // areas; hand them on now, or the old route would stay on the screen
    // until the next gesture.
    if (m_updates.Count() > 0)
        FlushUpdates();
}

// ---- The paint index ------------------------------------------------------------

namespace {

// Lines get their routes when they are painted: the index routes them the
// same way before it takes their areas.
void RouteForPaint(TGrBase &shape)
{
    if (!shape.Visible())
        return;
    if (shape.Kind() == gkRelation)
        static_cast<TGrRelation &>(shape).Route();
    else if (shape.Kind() == gkDataFlow)
        static_cast<TGrDataFlow &>(shape).Route();
}

// Painting order: the lines first, then the objects, each list in order.
constexpr qint64 ObjectOrder = qint64(1) << 32;

// More changed shapes than this between two paints are looked at all
// together.
constexpr size_t MaxAreaChanges = 1024;

} // namespace

void tgraphcontext::NoteAreaChanged(TGrBase *shape)
{
    if (!m_paintIndexValid)
        return;
    if (m_areaChanged.size() >= MaxAreaChanges) {
        ForgetPaintIndex();
        return;
    }
    m_areaChanged.push_back(shape);
}

void tgraphcontext::ForgetPaintIndex()
{
    m_paintIndexValid = false;
    m_areaChanged.clear();
    m_areaChanged.shrink_to_fit();
}

tgraphcontext::TPaintIndexKey tgraphcontext::CurrentPaintIndexKey() const
{
    TPaintIndexKey key;
    key.LineChanges = m_lines.Changes();
    key.ObjectChanges = m_objects.Changes();
    key.Mode = m_mappingMode;
    key.FirstColumn = m_firstPageColumn;
    key.FirstRow = m_firstPageRow;
    key.PageWidth = m_pageWidth;
    key.PageHeight = m_pageHeight;
    key.CanvasWidth = m_canvasWidth;
    key.CanvasHeight = m_canvasHeight;
    key.Metrics = m_metrics;
    key.Font = m_font;
    return key;
}

// A hidden shape paints nowhere; it reports when it shows again.
TGrRect tgraphcontext::IndexedArea(TGrBase &shape) const
{
    return shape.Visible() ? ToPrintRect(shape.PaintArea()) : TGrRect{};
}

void tgraphcontext::PlaceInPaintIndex(TGrBase *shape, qint64 order)
{
    m_paintIndex->Place(shape, order, IndexedArea(*shape));
}

void tgraphcontext::RebuildPaintIndex()
{
    if (!m_paintIndex)
        m_paintIndex = std::make_unique<TGrPaintIndex>();
    const TGrRect canvas = ToPrintRect({0, 0, m_canvasWidth, m_canvasHeight});
    m_paintIndex->Reset(std::max(std::abs(canvas.Left), std::abs(canvas.Right)),
                        std::max(std::abs(canvas.Top), std::abs(canvas.Bottom)));
    for (int i = 0; i < m_lines.Count(); ++i) {
        TGrBase *s = m_lines.Item(i);
        RouteForPaint(*s);
        PlaceInPaintIndex(s, i);
    }
    for (int i = 0; i < m_objects.Count(); ++i)
        PlaceInPaintIndex(m_objects.Item(i), ObjectOrder + i);
}

bool tgraphcontext::RefreshPaintIndex()
{
    std::vector<TGrBase *> changed = std::move(m_areaChanged);
    m_areaChanged.clear();
    // Only shapes the index holds are looked at: the lists have not changed
    // since it took them, so they are all alive.  (Shapes outside the
    // lists, such as the drag feedback, report changes too.)
    TGrRect held;
    std::vector<TGrBase *> shapes;
    auto take = [&](TGrBase *s) {
        if (s && m_paintIndex->AreaOf(s, held))
            shapes.push_back(s);
    };
    for (TGrBase *s : changed) {
        if (!m_paintIndex->AreaOf(s, held))
            continue;
        const int kind = s->Kind();
        if (kind == gkProcess || kind == gkDataStore || kind == gkTerminator) {
            // A box's flows are ordered over the whole diagram.
            return false;
        }
        take(s);
        if (kind != gkEntity)
            continue;
        // An entity that moved or changed size moves the ends of its
        // relations; a move also sorts the sides of the entities at their
        // other ends again, which moves the ends of their relations.
        const auto &entity = static_cast<const TGREntity &>(*s);
        for (int side = 0; side < 4; ++side) {
            for (TGrBase *line : entity.SideList(side)) {
                take(line);
                if (line->Kind() != gkRelation)
                    continue;
                const auto *relation = static_cast<const TGrRelation *>(line);
                for (const TGREntity *end : {relation->ParentShape(), relation->ChildShape()}) {
                    if (!end || end == s || !m_paintIndex->AreaOf(end, held))
                        continue;
                    for (int endSide = 0; endSide < 4; ++endSide)
                        for (TGrBase *other : end->SideList(endSide))
                            take(other);
                }
            }
        }
    }
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    // The lists are as the index took them: every shape keeps its place
    // in the painting order.
    for (TGrBase *s : shapes) {
        RouteForPaint(*s);
        m_paintIndex->Move(s, IndexedArea(*s));
    }
    // What routing reported here has been taken.
    m_areaChanged.clear();
    return true;
}

std::vector<TGrBase *> tgraphcontext::ShapesToPaint(const QRectF &clip)
{
    const TPaintIndexKey key = CurrentPaintIndexKey();
    if (!m_paintIndexValid || !m_paintIndex || !(key == m_paintIndexKey) || !RefreshPaintIndex()) {
        RebuildPaintIndex();
        m_paintIndexKey = key;
    }
    m_areaChanged.clear();
    m_paintIndexValid = true;
    std::vector<TGrBase *> shapes;
    m_paintIndex->Query(clip, shapes);
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), [](const TGrBase *s) { return !s->Visible(); }),
                 shapes.end());
    return shapes;
}

void tgraphcontext::PaintPageGrid()
{
    ApplyMapping();
    m_canvas->setBrush(Qt::NoBrush);
    if (Settings().PageVisible) {
        m_canvas->setPen(QPen(Qt::black, 0, Qt::DotLine));
        for (int i = 1; i <= m_canvasWidth / m_pageWidth + 1; ++i) {
            DrawMoveTo(i * m_pageWidth, 0);
            DrawLineTo(i * m_pageWidth, m_canvasHeight);
        }
        for (int j = 1; j <= m_canvasHeight / m_pageHeight + 1; ++j) {
            DrawMoveTo(0, j * m_pageHeight);
            DrawLineTo(m_canvasWidth, j * m_pageHeight);
        }
    }
    m_canvas->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    // At 50 % and below the points would crowd the canvas.
    if (!m_displayGrid || ScaleX() >= 2.0)
        return;
    int l = 0, t = 0, r = m_canvasWidth, b = m_canvasHeight;
    if (!m_paintRect.IsEmpty()) {
        l = DeviceToLogicalX(m_paintRect.Left);
        t = DeviceToLogicalY(m_paintRect.Top);
        r = DeviceToLogicalX(m_paintRect.Right);
        b = DeviceToLogicalY(m_paintRect.Bottom);
    }
    QPolygonF points;
    for (int i = l / m_gridStepX + 1; i <= r / m_gridStepX; ++i)
        for (int j = t / m_gridStepY + 1; j <= b / m_gridStepY; ++j)
            points << QPointF(ToPrintX(i * m_gridStepX), ToPrintY(j * m_gridStepY));
    m_canvas->drawPoints(points);
}

void tgraphcontext::PaintPageLabels()
{
    ApplyMapping();
    m_canvas->setPen(Qt::black);
    m_canvas->setBrush(Qt::NoBrush);
    m_fontColor = Qt::black;
    TGrRect visible{0, 0, m_canvasWidth, m_canvasHeight};
    if (!m_paintRect.IsEmpty())
        visible = {DeviceToLogicalX(m_paintRect.Left), DeviceToLogicalY(m_paintRect.Top),
                   DeviceToLogicalX(m_paintRect.Right), DeviceToLogicalY(m_paintRect.Bottom)};
    const int columns = (m_canvasWidth + m_pageWidth - 1) / m_pageWidth;
    const int rows = (m_canvasHeight + m_pageHeight - 1) / m_pageHeight;
    // A label is one line of the font's height whatever its text.  Rows of
    // labels out of sight are not looked at again for every column: a band
    // of an exported picture sees one row of pages or none, out of the
    // whole canvas's.
    const int h = TextHeight(QStringLiteral("[1,1]"));
    std::vector<int> rowsInSight;
    for (int r = 1; r <= rows; ++r) {
        const int y = (r - 1) * m_pageHeight + 5;
        if (y >= visible.Bottom || y + h <= visible.Top || GrOutsidePaintClip(*this, {visible.Left, y, visible.Right, y + h}))
            continue;
        rowsInSight.push_back(r);
    }
    if (rowsInSight.empty())
        return;
    for (int c = 1; c <= columns; ++c) {
        for (const int r : rowsInSight) {
            const QString label = QStringLiteral("[%1,%2]").arg(c).arg(r);
            const int x = (c - 1) * m_pageWidth + 5;
            const int y = (r - 1) * m_pageHeight + 5;
            const TGrRect area{x, y, x + TextWidth(label), y + h};
            if (!visible.Intersects(area) || GrOutsidePaintClip(*this, area))
                continue;
            DrawText(x, y, label);
        }
    }
}

void tgraphcontext::PaintTo(QPainter *canvas, bool reload)
{
    canvas->save();
    {
        TGrCanvasScope scope(*this, canvas);
        RecalcSizes();
        CalcImageCoordinates();
        PaintDiagram(reload);
    }
    canvas->restore();
}

void tgraphcontext::PaintFeedback()
{
    if (!m_canvas)
        return;
    if (m_outline->Visible())
        m_outline->Paint();
    if (m_rubberLine->Visible())
        m_rubberLine->Paint();
    if (m_doubleLine->Visible())
        m_doubleLine->Paint();
}

void tgraphcontext::RecalcSizes()
{
    ApplyMapping();
    m_lines.CalcSizeAll();
    m_objects.CalcSizeAll();
    FlushUpdates();
}
