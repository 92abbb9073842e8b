/*
 * Holds a diagram's shapes in one owning vector whose order is the painting order, and the
 * selection as plain pointers beside it. Drawing walks the vector forward and hit testing walks it
 * backward, so the shape painted last is also found first. The selection keeps a single object and
 * a list; whenever the list is not empty, the single object, if set, is in it too. Group
 * operations rely on that to treat a shape once. As neither class tells the other about a freed
 * shape, a shape must leave the selection before it leaves the owning list for good.
 */
#include "diagram/graph_lists.h"

#include "diagram/graph_base.h"
#include "diagram/graph_lib.h"

#include <algorithm>

// ---- tlistbase -----------------------------------------------------------------

tlistbase::tlistbase() = default;

// Defined here rather than in the header because destroying the unique_ptr items needs the full
// type of TGrBase, which the header only declares.
tlistbase::~tlistbase() = default;

// A linear search by address; Take, MoveToEnd and Contains all depend on it.
int tlistbase::IndexOf(const TGrBase *shape) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == shape)
            return int(i);
    return -1;
}

void tlistbase::Add(std::unique_ptr<TGrBase> shape)
{
    // A null pointer is dropped without counting a change, so the stored items can be dereferenced
    // without a check.
    if (shape) {
        m_items.push_back(std::move(shape));
        ++m_changes;
    }
}

std::unique_ptr<TGrBase> tlistbase::Take(const TGrBase *shape)
{
    const int i = IndexOf(shape);
    if (i < 0)
        return nullptr;
    // The pointer is moved out before the erase; erasing first would free the shape that the
    // caller is to receive.
    std::unique_ptr<TGrBase> taken = std::move(m_items[size_t(i)]);
    m_items.erase(m_items.begin() + i);
    ++m_changes;
    return taken;
}

void tlistbase::MoveToEnd(const TGrBase *shape)
{
    const int i = IndexOf(shape);
    if (i < 0)
        return;
    // Rotating by one keeps the order of the others: moving b in a, b, c, d gives a, c, d, b. The
    // change counter goes up even if the shape was last already.
    std::rotate(m_items.begin() + i, m_items.begin() + i + 1, m_items.end());
    ++m_changes;
}

void tlistbase::Clear()
{
    // Freed from the last to the first, the way they were stacked.
    while (!m_items.empty())
        m_items.pop_back();
    ++m_changes;
}

TGrBase *tlistbase::ObjectAt(int x, int y) const
{
    // From the end, so that of two overlapping shapes the one painted on top wins. Visibility is
    // not asked here, unlike in DrawAll.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        const TGrBase *s = it->get();
        if (s->HitTest(x, y) || s->HitLabel(x, y) || s->HitResizeGrip(x, y) || s->HitLineEnd(x, y))
            return it->get();
    }
    return nullptr;
}

void tlistbase::DrawAll() const
{
    for (const auto &s : m_items)
        if (s->Visible())
            s->Draw();
}

void tlistbase::CalcSizeAll() const
{
    for (const auto &s : m_items)
        s->CalcSize();
}

// ---- tlistselected ---------------------------------------------------------------

bool tlistselected::Contains(const TGrBase *shape) const
{
    return std::find(m_items.begin(), m_items.end(), shape) != m_items.end();
}

void tlistselected::Select(TGrBase *shape)
{
    // A click on a member of a multi-selection keeps the multi-selection.
    if (!Contains(shape))
        ClearSelection();
    m_single = shape;
}

void tlistselected::Add(TGrBase *shape)
{
    // The first addition turns a single selection into a list: with A single and B added, the list
    // becomes A, B. Without this step A would be missing from the group operations, which walk the
    // list.
    if (m_items.empty() && m_single)
        m_items.push_back(m_single);
    if (shape && !Contains(shape))
        m_items.push_back(shape);
}

void tlistselected::ClearSelection()
{
    // While the shapes repaint, nothing counts as selected.
    m_enabled = false;
    // Must come before the members are cleared, since it walks them to know what to repaint.
    RedrawAll();
    m_single = nullptr;
    m_items.clear();
    m_enabled = true;
}

void tlistselected::ClearQuiet()
{
    m_single = nullptr;
    m_items.clear();
}

void tlistselected::Remove(const TGrBase *shape)
{
    if (m_single == shape)
        m_single = nullptr;
    // Both places are cleaned, as the shape may be the single object and a list member at once.
    m_items.erase(std::remove(m_items.begin(), m_items.end(), shape), m_items.end());
}

TGrBase *tlistselected::GetCurrent() const
{
    if (m_single)
        return m_single;
    return m_items.empty() ? nullptr : m_items.back();
}

TGrRect tlistselected::GetBounds() const
{
    TGrRect r;
    if (m_single)
        r = m_single->GetBounds();
    for (TGrBase *s : m_items)
        r = TGrRect::Union(r, s->GetBounds());
    return r;
}

void tlistselected::MoveAllBy(int dx, int dy)
{
    // The single object is moved by itself only when the list is empty. Otherwise it is a list
    // member already, and moving both would shift it twice.
    if (m_items.empty()) {
        if (m_single)
            m_single->MoveBy(dx, dy);
        return;
    }
    for (TGrBase *s : m_items)
        s->MoveBy(dx, dy);
}

void tlistselected::AlignLeft()
{
    if (m_items.empty())
        return;
    int left = m_items.front()->X();
    // The edge is found in a pass of its own before any shape moves. Shapes at X 30, 10 and 50 all
    // end at 10.
    for (TGrBase *s : m_items)
        left = std::min(left, s->X());
    for (TGrBase *s : m_items)
        s->MoveTo(left, s->Y());
}

void tlistselected::AlignRight()
{
    if (m_items.empty())
        return;
    int right = m_items.front()->X() + m_items.front()->Width();
    for (TGrBase *s : m_items)
        right = std::max(right, s->X() + s->Width());
    // Shapes keep their widths, so each gets its own X. One at 10 with width 40 and one at 30 with
    // width 50 give a right edge of 80 and end at X 40 and 30.
    for (TGrBase *s : m_items)
        s->MoveTo(right - s->Width(), s->Y());
}

void tlistselected::AlignTop()
{
    if (m_items.empty())
        return;
    int top = m_items.front()->Y();
    for (TGrBase *s : m_items)
        top = std::min(top, s->Y());
    for (TGrBase *s : m_items)
        s->MoveTo(s->X(), top);
}

void tlistselected::AlignBottom()
{
    if (m_items.empty())
        return;
    int bottom = m_items.front()->Y() + m_items.front()->Height();
    for (TGrBase *s : m_items)
        bottom = std::max(bottom, s->Y() + s->Height());
    // The height is subtracted because MoveTo takes the top-left corner, while the shared edge is
    // the lowest bottom.
    for (TGrBase *s : m_items)
        s->MoveTo(s->X(), bottom - s->Height());
}

void tlistselected::SnapAll()
{
    // Through MoveTo, so that the snapped position is what gets saved and
    // the lines are rerouted.
    for (TGrBase *s : m_items) {
        int x = s->X();
        int y = s->Y();
        m_context.SnapPoint(x, y);
        s->MoveTo(x, y);
    }
}

std::vector<TGrBase *> tlistselected::AllSelected() const
{
    std::vector<TGrBase *> all;
    if (m_single)
        all.push_back(m_single);
    // The single object went in first, so its copy in the list is skipped and no shape is handled
    // twice.
    for (TGrBase *s : m_items)
        if (s != m_single)
            all.push_back(s);
    return all;
}

void tlistselected::RedrawAll()
{
    for (TGrBase *s : AllSelected())
        s->Draw();
}

void tlistselected::InvalidateAll()
{
    for (TGrBase *s : AllSelected())
        s->Invalidate();
}

void tlistselected::ResetSizeAll()
{
    for (TGrBase *s : AllSelected())
        s->ResetSize();
}
