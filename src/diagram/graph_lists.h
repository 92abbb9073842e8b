#pragma once
// The context's two shape lists and its selection.

#include "diagram/graph_geometry.h"

#include <QPoint>

#include <memory>
#include <vector>

class TGrBase;
class tgraphcontext;

// A list that owns its shapes, in painting order.
class tlistbase
{
public:
    tlistbase();
    ~tlistbase();
    tlistbase(const tlistbase &) = delete;
    tlistbase &operator=(const tlistbase &) = delete;

    int Count() const { return int(m_items.size()); }
    TGrBase *Item(int index) const { return m_items.at(size_t(index)).get(); }
    int IndexOf(const TGrBase *shape) const;
    bool Contains(const TGrBase *shape) const { return IndexOf(shape) >= 0; }

    void Add(std::unique_ptr<TGrBase> shape);
    // Hands the shape back to the caller; null when it is not listed.
    std::unique_ptr<TGrBase> Take(const TGrBase *shape);
    void MoveToEnd(const TGrBase *shape);
    void Clear();
    // Counts every change of membership or order.
    quint64 Changes() const { return m_changes; }

    // The last shape (the topmost) hit at the point by its body, label,
    // resize grip or line end; none otherwise.
    TGrBase *ObjectAt(int x, int y) const;
    // Draws every visible shape in list order.
    void DrawAll() const;
    void CalcSizeAll() const;

private:
    std::vector<std::unique_ptr<TGrBase>> m_items;
    quint64 m_changes = 0;
};

// The selection: the object clicked last ("single") and a list for a
// multi-selection.  Holds no shape of its own.
class tlistselected
{
public:
    explicit tlistselected(tgraphcontext &context) : m_context(context) {}

    bool Enabled() const { return m_enabled; }
    TGrBase *Single() const { return m_single; }
    const std::vector<TGrBase *> &Items() const { return m_items; }
    bool Contains(const TGrBase *shape) const;
    // Top-left of the selection when a move starts.
    QPoint Origin;

    // Selects the shape alone, unless it is already part of the list.
    void Select(TGrBase *shape);
    // Adds the shape to the list (the single object first).
    void Add(TGrBase *shape);
    // Clears and repaints what was selected.
    void ClearSelection();
    // Clears without repainting.
    void ClearQuiet();
    // Drops a shape that is about to be freed.
    void Remove(const TGrBase *shape);

    bool IsMulti() const { return m_items.size() > 1; }
    int Count() const { return int(m_items.size()); }
    bool HasSelection() const { return !m_items.empty() || m_single; }
    TGrBase *GetCurrent() const;
    TGrRect GetBounds() const;

    void MoveAllBy(int dx, int dy);
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void SnapAll();
    void RedrawAll();
    void InvalidateAll();
    void ResetSizeAll();

private:
    // The single object and the listed ones, each once.
    std::vector<TGrBase *> AllSelected() const;

    tgraphcontext &m_context;
    bool m_enabled = true;
    TGrBase *m_single = nullptr;
    std::vector<TGrBase *> m_items;
};
