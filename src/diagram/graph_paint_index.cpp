/*
 * Finds the shapes near a clip rectangle by looking only into the grid cells that it touches. Each
 * shape has one entry, whose index serves as its id in the cells, the shape map and the query
 * stamps, so these must grow together. Reset has to run before the first Place, as there are no
 * cells until then. Placing and moving keep an entry's cell range in step with its area, and Query
 * gathers the ids, tests the real areas and sorts by painting order.
 */
#include "diagram/graph_paint_index.h"

#include <algorithm>
#include <cmath>

void TGrPaintIndex::Reset(int width, int height)
{
    // Rounded up, so a partly used cell counts: a width of 1000 gives (1000 + 511) / 512 = 2
    // columns. Zero or negative sizes still give one cell, which the clamping in cellColumn and
    // cellRow needs.
    m_columns = std::max(1, (std::max(width, 0) + CellSize - 1) / CellSize);
    m_rows = std::max(1, (std::max(height, 0) + CellSize - 1) / CellSize);
    m_cells.assign(size_t(m_columns) * size_t(m_rows), {});
    m_entries.clear();
    m_byShape.clear();
    m_seen.clear();
    m_stamp = 0;
    m_lastOrder = 0;
}

int TGrPaintIndex::cellColumn(double x) const
{
    // Clamped while still a double, so a far-off coordinate cannot overflow the int. With 2
    // columns, x = 1300 gives 2 and is held to 1; x = -5 gives -1 and is held to 0.
    return int(std::clamp(std::floor(x / CellSize), 0.0, double(m_columns - 1)));
}

int TGrPaintIndex::cellRow(double y) const
{
    return int(std::clamp(std::floor(y / CellSize), 0.0, double(m_rows - 1)));
}

void TGrPaintIndex::unlink(std::uint32_t id)
{
    // Uses the cell range stored by the last link, so it must run before the entry gets a new area
    // and range.
    const TEntry &e = m_entries[id];
    for (int r = e.Top; r <= e.Bottom; ++r) {
        for (int c = e.Left; c <= e.Right; ++c) {
            auto &ids = cell(c, r);
            const auto it = std::find(ids.begin(), ids.end(), id);
            // The last id fills the gap, which avoids shifting the rest. Order inside a cell does
            // not matter, because Query sorts its result.
            if (it != ids.end()) {
                *it = ids.back();
                ids.pop_back();
            }
        }
    }
}

void TGrPaintIndex::link(std::uint32_t id)
{
    TEntry &e = m_entries[id];
    e.Left = cellColumn(e.Area.Left);
    e.Top = cellRow(e.Area.Top);
    e.Right = cellColumn(e.Area.Right);
    e.Bottom = cellRow(e.Area.Bottom);
    for (int r = e.Top; r <= e.Bottom; ++r)
        for (int c = e.Left; c <= e.Right; ++c)
            cell(c, r).push_back(id);
}

void TGrPaintIndex::Place(TGrBase *shape, qint64 order, const TGrRect &area)
{
    // The loops over cells need left <= right and top <= bottom, so the area is rebuilt from its
    // two corners first.
    const TGrRect normal = TGrRect::Spanned({area.Left, area.Top}, {area.Right, area.Bottom});
    // A new shape gets the next free index as its id; a known one keeps its id and is taken out of
    // its old cells below.
    auto [it, added] = m_byShape.try_emplace(shape, std::uint32_t(m_entries.size()));
    if (added) {
        m_entries.push_back({});
        m_seen.push_back(0);
    } else {
        unlink(it->second);
    }
    TEntry &e = m_entries[it->second];
    e.Shape = shape;
    e.Order = order;
    m_lastOrder = std::max(m_lastOrder, order);
    e.Area = normal;
    link(it->second);
}

void TGrPaintIndex::Move(TGrBase *shape, const TGrRect &area)
{
    const auto it = m_byShape.find(shape);
    if (it != m_byShape.end())
        Place(shape, m_entries[it->second].Order, area);
}

void TGrPaintIndex::MoveToEnd(const TGrBase *shape)
{
    const auto it = m_byShape.find(shape);
    // The cells hold only ids, so a new order needs no relinking.
    if (it != m_byShape.end())
        m_entries[it->second].Order = ++m_lastOrder;
}

bool TGrPaintIndex::AreaOf(const TGrBase *shape, TGrRect &area) const
{
    const auto it = m_byShape.find(shape);
    if (it == m_byShape.end())
        return false;
    area = m_entries[it->second].Area;
    return true;
}

void TGrPaintIndex::Query(const QRectF &clip, std::vector<TGrBase *> &shapes) const
{
    shapes.clear();
    if (m_entries.empty() || clip.isEmpty())
        return;
    const QRectF grown = clip.adjusted(-1, -1, 1, 1);
    // A new stamp makes all earlier marks stale without clearing them. When the counter wraps to
    // 0, old marks could match again, so they are zeroed and counting restarts at 1.
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    std::vector<const TEntry *> found;
    const int left = cellColumn(grown.left()), right = cellColumn(grown.right());
    const int top = cellRow(grown.top()), bottom = cellRow(grown.bottom());
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            for (std::uint32_t id : m_cells[size_t(r) * size_t(m_columns) + size_t(c)]) {
                // A shape that spans several cells appears in each of them and would otherwise be
                // returned, and painted, more than once.
                if (m_seen[id] == m_stamp)
                    continue;
                m_seen[id] = m_stamp;
                const TEntry &e = m_entries[id];
                // The shapes' own test: an area of no width or height
                // meets nothing.
                const QRectF area(QPointF(e.Area.Left, e.Area.Top), QPointF(e.Area.Right, e.Area.Bottom));
                // Sharing a cell only means being close; this is the exact test.
                if (grown.intersects(area))
                    found.push_back(&e);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const TEntry *a, const TEntry *b) { return a->Order < b->Order; });
    shapes.reserve(found.size());
    for (const TEntry *e : found)
        shapes.push_back(e->Shape);
}
