#pragma once
// Where the shapes of a diagram paint: a uniform grid over the areas the
// shapes test against the painter's clip, so that a paint of a small part
// of a large diagram finds the few shapes it can show without asking every
// shape of the diagram.

#include "diagram/graph_geometry.h"

#include <QRectF>

#include <cstdint>
#include <unordered_map>
#include <vector>

class TGrBase;

class TGrPaintIndex
{
public:
    // Cells of this many units (print units of the mapping) each way: a
    // few boxes of a diagram to a cell.
    static constexpr int CellSize = 512;

    // Empties the grid; the cells cover (0, 0) to (width, height), and
    // areas beyond them count in the edge cells.
    void Reset(int width, int height);
    // Places the shape at `order` (painting order, lower first) over the
    // area, or moves it there when it is held already.
    void Place(TGrBase *shape, qint64 order, const TGrRect &area);
    // Moves a shape it holds over a new area, in the same painting order.
    void Move(TGrBase *shape, const TGrRect &area);
    // A shape it holds is painted after every other from now on.
    void MoveToEnd(const TGrBase *shape);
    // The area the shape was placed over; false when it is not held.
    bool AreaOf(const TGrBase *shape, TGrRect &area) const;
    // The shapes whose areas meet the rectangle grown by one unit (the
    // shapes' own off-screen test), in painting order.
    void Query(const QRectF &clip, std::vector<TGrBase *> &shapes) const;
    int Count() const { return int(m_byShape.size()); }

private:
    struct TEntry
    {
        TGrBase *Shape = nullptr;
        qint64 Order = 0;
        TGrRect Area;
        int Left = 0, Top = 0, Right = -1, Bottom = -1; // cells covered
    };
    int cellColumn(double x) const;
    int cellRow(double y) const;
    std::vector<std::uint32_t> &cell(int column, int row) { return m_cells[size_t(row) * size_t(m_columns) + size_t(column)]; }
    void unlink(std::uint32_t id);
    void link(std::uint32_t id);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
    std::vector<TEntry> m_entries;
    std::unordered_map<const TGrBase *, std::uint32_t> m_byShape;
    qint64 m_lastOrder = 0;
    // Query stamps: an entry met in several cells is taken once.
    mutable std::vector<std::uint32_t> m_seen;
    mutable std::uint32_t m_stamp = 0;
};
