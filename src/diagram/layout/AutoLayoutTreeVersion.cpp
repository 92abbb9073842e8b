/*
 * Lays out a graph of named boxes as trees and writes the box positions back into the graph.
 * Execute drives it: edges that would close a cycle are set aside, each remaining tree is copied
 * into a graph of its own, given a root and coordinates, and the trees are then packed in rows.
 * The stages work on copies, with node names as the link between them, so the positions reach
 * m_graph by name at the end, just before they are fitted to m_bounds. Tag holds a node's index in
 * its current list and is renumbered whenever a stage needs other indices. Nodes and edges have to
 * be added before Execute, and GetResult reads whatever positions m_graph holds at the time.
 */
#include "diagram/layout/AutoLayoutTreeVersion.h"

#include "diagram/layout/list_sort.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// For example, 2.5 gives 2 and 3.5 gives 4. The result follows the rounding mode in force, so a
// changed mode changes the layout.
int RoundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return int(std::nearbyint(value));
}

// ---- TGraph ---------------------------------------------------------------------

TE *TGraph::AddNode(const QString &name, int width, int height)
{
    auto node = std::make_unique<TE>();
    node->Name = name;
    node->Width = width;
    node->Height = height;
    TE *raw = node.get();
    Nodes.push_back(std::move(node));
    // The index keeps the first node of a name. A later node with the same name is still stored in
    // Nodes, but does not replace the first in the index.
    if (!m_byName.contains(name))
        m_byName.insert(name, raw);
    return raw;
}

TV *TGraph::AddEdge(TE *a, TE *b)
{
    auto edge = std::make_unique<TV>();
    edge->A = a;
    edge->B = b;
    TV *raw = edge.get();
    Edges.push_back(std::move(edge));
    a->EdgeList.push_back(raw);
    // A self loop is entered once in its node's list, so it adds one and not two to that list's
    // size.
    if (b != a)
        b->EdgeList.push_back(raw);
    return raw;
}

namespace {

// Which tree of the growing forest a node belongs to, so that an edge
// closing a cycle is recognised at once instead of by a walk over the graph.
class TNodeSets
{
public:
    // Each index starts as the root of a set of its own; a root is recognised by being its own
    // parent.
    explicit TNodeSets(int count) : m_parent(size_t(count)) { for (int i = 0; i < count; ++i) m_parent[size_t(i)] = i; }
    int Find(int i)
    {
        while (m_parent[size_t(i)] != i) {
            // Hanging the node on its grandparent halves the path at each walk, so later searches
            // get shorter without a second pass.
            m_parent[size_t(i)] = m_parent[size_t(m_parent[size_t(i)])];
            i = m_parent[size_t(i)];
        }
        return i;
    }
    // False when both were in one set already.
    bool Join(int a, int b)
    {
        a = Find(a);
        b = Find(b);
        if (a == b)
            return false;
        // Roots are linked, not the indices passed in, so both whole sets merge. Linking a plain
        // member would cut it off from its old set.
        m_parent[size_t(b)] = a;
        return true;
    }

private:
    std::vector<int> m_parent;
};

// An edge missing from the list is appended all the same, so callers pass an edge that belongs to
// the node.
void MoveToEnd(std::vector<TV *> &list, TV *edge)
{
    auto it = std::find(list.begin(), list.end(), edge);
    if (it != list.end())
        list.erase(it);
    list.push_back(edge);
}

void MoveToFront(std::vector<TV *> &list, TV *edge)
{
    auto it = std::find(list.begin(), list.end(), edge);
    if (it != list.end())
        list.erase(it);
    list.insert(list.begin(), edge);
}

int IndexOf(const std::vector<TV *> &list, const TV *edge)
{
    auto it = std::find(list.begin(), list.end(), edge);
    return it == list.end() ? -1 : int(it - list.begin());
}

// The two ends of a tree edge differ by one in Depth, so this is the parent's end. It needs the
// depths from the chosen root to be set already.
TE *UpperEnd(const TV *edge) { return edge->A->Depth < edge->B->Depth ? edge->A : edge->B; }

// Reorders an owning node list like the plain list `order`.
void ReorderNodes(std::vector<std::unique_ptr<TE>> &nodes, const std::vector<TE *> &order)
{
    // Ownership is given up first, so that the resets below delete nothing. The order must hold
    // exactly the nodes of the list, each once: a missing one would leak and a repeated one would
    // have two owners.
    for (auto &node : nodes)
        node.release();
    for (size_t i = 0; i < order.size(); ++i)
        nodes[i].reset(order[i]);
}

} // namespace

// ---- Engine -------------------------------------------------------------------------

void TAutolayoutTreeVersion::AddNode(const QString &name, int width, int height)
{
    m_graph.AddNode(name, width, height);
}

void TAutolayoutTreeVersion::AddEdge(const QString &nameA, const QString &nameB)
{
    // An end that names no node (a relation shown in a submodel without its
    // other entity) gives no edge rather than one to nowhere.
    TE *a = m_graph.FindNode(nameA);
    TE *b = m_graph.FindNode(nameB);
    if (a && b)
        m_graph.AddEdge(a, b);
}

// Each result entry is a new shared object built from a node, in the order in which the nodes were
// added.
void TAutolayoutTreeVersion::GetResult(TALResult &result) const
{
    result.clear();
    result.reserve(m_graph.Nodes.size());
    for (const auto &node : m_graph.Nodes)
        result.push_back(std::make_shared<TALobject>(*node));
}

std::unique_ptr<TGraph> TAutolayoutTreeVersion::BuildForest(std::vector<TNAV> &extraEdges) const
{
    // Edges between well-connected nodes first: they make the trunk.
    std::vector<TV *> edges;
    edges.reserve(m_graph.Edges.size());
    for (const auto &e : m_graph.Edges)
        edges.push_back(e.get());
    auto degreeSum = [](const TV *e) { return int(e->A->EdgeList.size() + e->B->EdgeList.size()); };
    // The keys are passed in reverse so that the larger sum comes first. An edge between nodes
    // with 4 and 3 edges (7) is tried before one between 4 and 1 (5), and so wins a place in the
    // tree when both would close the same ring.
    LayoutSort(edges, [&](const TV *x, const TV *y) { return LayoutCompareKeys(degreeSum(y), degreeSum(x)); });

    auto forest = std::make_unique<TGraph>();
    for (const auto &node : m_graph.Nodes) {
        // Nodes that share a name become one node here, the first. Edges are looked up by name
        // below, so they all end at that copy.
        if (forest->FindNode(node->Name))
            continue;
        TE *copy = forest->AddNode(node->Name, node->Width, node->Height);
        copy->X = node->X;
        copy->Y = node->Y;
        // The index just added, which is the number TNodeSets knows the node by.
        copy->Tag = int(forest->Nodes.size()) - 1;
    }
    TNodeSets sets(int(forest->Nodes.size()));
    QSet<std::pair<QString, QString>> recorded;
    for (const TV *e : edges) {
        TE *a = forest->FindNode(e->A->Name);
        TE *b = forest->FindNode(e->B->Name);
        if (sets.Join(a->Tag, b->Tag)) {
            forest->AddEdge(a, b);
            continue;
        }
        // The edge closes a cycle (a loop, a second edge between two nodes,
        // a ring): it stays out of the trees.
        const std::pair<QString, QString> key{a->Name, b->Name};
        // The pair is ordered: a repeated a-b is recorded once, but a-b and b-a count as two.
        if (!recorded.contains(key)) {
            recorded.insert(key);
            // These pointers lead into the forest, so the forest must live as long as the extra
            // edges are read.
            extraEdges.push_back({a, b});
        }
    }
    return forest;
}

// Copies each tree of the forest into a component of the target, together with the extra edges
// chosen for it.
void TAutolayoutTreeVersion::SplitComponents(const TGraph &forest, const std::vector<TNAV> &extraEdges, TGraph &target)
{
    // The first extra edge at each node, by name.
    QHash<QString, const TNAV *> firstExtra;
    // An extra edge that is first at neither of its ends is not carried on. With A-B, A-C and B-C
    // in this order, A and B keep A-B, C keeps A-C, and B-C has no influence on the layout.
    for (const TNAV &x : extraEdges) {
        if (!firstExtra.contains(x.A->Name))
            firstExtra.insert(x.A->Name, &x);
        if (!firstExtra.contains(x.B->Name))
            firstExtra.insert(x.B->Name, &x);
    }

    QSet<const TE *> placed;
    for (const auto &start : forest.Nodes) {
        if (placed.contains(start.get()))
            continue;
        auto component = std::make_unique<TGraph>();
        TGraph &c = *component;
        auto copyOf = [&c](const TE *n) {
            TE *copy = c.AddNode(n->Name, n->Width, n->Height);
            copy->X = n->X;
            copy->Y = n->Y;
            return copy;
        };
        copyOf(start.get());
        placed.insert(start.get());
        // Depth first; a node's list gets the edge to its parent first and
        // then the edges to its children as they are found.
        struct TStep
        {
            const TE *Node;
            size_t Next;
            const TV *Arrival;
        };
        std::vector<TStep> stack{{start.get(), 0, nullptr}};
        while (!stack.empty()) {
            TStep &top = stack.back();
            if (top.Next >= top.Node->EdgeList.size()) {
                stack.pop_back();
                continue;
            }
            const TV *e = top.Node->EdgeList[top.Next++];
            // The edge the walk came by is the one way back. The forest has no cycles, so each
            // other edge leads to a node not yet copied and no visited test is needed.
            if (e == top.Arrival)
                continue;
            const TE *other = e->Other(top.Node);
            // The copy has to exist before the edge is added, since the edge finds its ends by
            // name. Its list is still empty then, which is what puts the edge to the parent first;
            // parentOf in LayOutComponent relies on that.
            copyOf(other);
            placed.insert(other);
            c.AddEdge(c.FindNode(e->A->Name), c.FindNode(e->B->Name));
            // The push may move the stack's storage, so `top` must not be used after it.
            stack.push_back({other, 0, e});
        }
        // Both ends often name the same extra edge, and the set keeps it from being added twice.
        // Its ends lie in one tree, because it was set aside for closing a cycle there, so both
        // are found in this component.
        QSet<std::pair<QString, QString>> held;
        for (const auto &node : c.Nodes) {
            const TNAV *x = firstExtra.value(node->Name);
            if (!x)
                continue;
            const std::pair<QString, QString> key{x->A->Name, x->B->Name};
            if (held.contains(key))
                continue;
            held.insert(key);
            c.ExtraEdges.push_back({c.FindNode(x->A->Name), c.FindNode(x->B->Name)});
        }
        target.Components.push_back(std::move(component));
    }
}

// Expects the component as SplitComponents leaves it, with the nodes in depth-first order. It
// picks the root, reorders branches so that ends of extra edges face each other, and then sets
// coordinates relative to the root.
void TAutolayoutTreeVersion::LayOutComponent(TGraph &c) const
{
    const int count = int(c.Nodes.size());
    // The tags index the vectors below.
    for (int i = 0; i < count; ++i)
        c.Nodes[size_t(i)]->Tag = i;

    // ---- The root: the node whose two longest branches are most alike.
    // The component's nodes are in depth-first order from its first node,
    // each non-first node's list starting with the edge to its parent, so
    // the height of every branch at every node comes from two passes.
    auto parentOf = [&c](const TE *n) -> TE * {
        return n == c.Nodes.front().get() ? nullptr : n->EdgeList.front()->Other(n);
    };
    std::vector<int> down(size_t(count), 0);  // height of the subtree below
    // Backwards, because children stand after their parent in the list and their heights must be
    // final first. A chain a-b-c from a gives c 0, b 1 and a 2.
    for (int i = count - 1; i > 0; --i) {
        const TE *n = c.Nodes[size_t(i)].get();
        TE *p = parentOf(n);
        down[size_t(p->Tag)] = std::max(down[size_t(p->Tag)], down[size_t(i)] + 1);
    }
    // side[n]: the height of the part beyond n's parent, seen from the parent.
    std::vector<int> side(size_t(count), 0);
    // Forwards, because a node's own side value is written while its parent is handled.
    for (int i = 0; i < count; ++i) {
        const TE *n = c.Nodes[size_t(i)].get();
        const TE *p = parentOf(n);
        const int above = p ? side[size_t(i)] + 1 : 0;
        int best1 = 0, best2 = 0;  // the two highest children, + 1
        const TE *bestChild = nullptr;
        for (const TV *e : n->EdgeList) {
            const TE *child = e->Other(n);
            if (child == p)
                continue;
            const int h = down[size_t(child->Tag)] + 1;
            if (h > best1) {
                best2 = best1;
                best1 = h;
                bestChild = child;
            } else if (h > best2) {
                best2 = h;
            }
        }
        for (const TV *e : n->EdgeList) {
            const TE *child = e->Other(n);
            if (child == p)
                continue;
            // The highest child must not see its own branch, so it gets the second best. With
            // children of 3 and 2 and nothing above, the first gets 2 and the second 3.
            side[size_t(child->Tag)] = std::max(above, child == bestChild ? best2 : best1);
        }
    }
    for (const auto &node : c.Nodes) {
        TE *n = node.get();
        // An end node has no two branches to compare. The highest score keeps it from becoming the
        // root unless no other node scores lower, as in a component of one or two nodes.
        if (n->EdgeList.size() < 2) {
            n->Score = MaxScore;
            continue;
        }
        const TE *p = parentOf(n);
        int m1 = 0, m2 = 0, counter = 0;
        for (const TV *e : n->EdgeList) {
            const TE *q = e->Other(n);
            // Towards the parent the height is the side value, towards a child its own subtree's.
            int v = q == p ? side[size_t(n->Tag)] : down[size_t(q->Tag)];
            if (v >= m1) {
                m2 = m1;
                m1 = v;
                // The value is used up as the highest, so it must not count again as the second.
                // Heights 2, 5, 4 end with m1 = 5 and m2 = 4, a score of 1.
                v = 0;
                ++counter;
            }
            if (v >= m2) {
                m2 = v;
                ++counter;
            }
        }
        n->Score = counter > 0 ? std::abs(m1 - m2) : MaxScore;
    }
    std::vector<TE *> order;
    order.reserve(size_t(count));
    for (const auto &node : c.Nodes)
        order.push_back(node.get());
    LayoutSort(order, [](const TE *a, const TE *b) { return LayoutCompareKeys(a->Score, b->Score); });
    // From here on the list is no longer in depth-first order and has another first node, so
    // parentOf, down and side no longer apply. The tags are renumbered to match.
    ReorderNodes(c.Nodes, order);
    TE *root = c.Nodes.front().get();

    // ---- Depths and the tree below the root, in preorder.
    for (int i = 0; i < count; ++i)
        c.Nodes[size_t(i)]->Tag = i;
    // The edge from each node up to its parent, null for the root. It replaces the rule that this
    // edge comes first in the list, which the moves below break.
    std::vector<const TV *> arrival(size_t(count), nullptr);
    std::vector<TE *> preorder;
    preorder.reserve(size_t(count));
    {
        root->Depth = 0;
        std::vector<TE *> stack{root};
        while (!stack.empty()) {
            TE *n = stack.back();
            stack.pop_back();
            preorder.push_back(n);
            // Pushed in reverse, so that the children come off the stack in the order of the list.
            for (auto it = n->EdgeList.rbegin(); it != n->EdgeList.rend(); ++it) {
                TV *e = *it;
                if (e == arrival[size_t(n->Tag)])
                    continue;
                TE *child = e->Other(n);
                child->Depth = n->Depth + 1;
                arrival[size_t(child->Tag)] = e;
                stack.push_back(child);
            }
        }
    }
    auto up = [&arrival](const TE *n) { return arrival[size_t(n->Tag)]; };

    // ---- The ends of each extra edge into neighbouring branches.
    LayoutSort(c.ExtraEdges, [](const TNAV &x, const TNAV &y) {
        // The arguments are swapped to put the edges with the greatest difference in depth first.
        // Later edges rearrange lists the earlier ones have already changed, so this order affects
        // the result.
        return LayoutCompareKeys(std::abs(y.A->Depth - y.B->Depth), std::abs(x.A->Depth - x.B->Depth));
    });
    for (const TNAV &x : c.ExtraEdges) {
        std::vector<TV *> fromA, fromB;
        TE *a = x.A;
        TE *b = x.B;
        // The deeper end climbs to the level of the other, then both climb together until they
        // meet at their nearest common ancestor, at the latest the root.
        while (a->Depth > b->Depth) {
            fromA.push_back(const_cast<TV *>(up(a)));
            a = fromA.back()->Other(a);
        }
        while (b->Depth > a->Depth) {
            fromB.push_back(const_cast<TV *>(up(b)));
            b = fromB.back()->Other(b);
        }
        while (a != b) {
            fromA.push_back(const_cast<TV *>(up(a)));
            a = fromA.back()->Other(a);
            fromB.push_back(const_cast<TV *>(up(b)));
            b = fromB.back()->Other(b);
        }
        TE *h = a;
        // The path runs from A up to the common ancestor and down to B, so B's part is appended in
        // reverse.
        std::vector<TV *> path = fromA;
        path.insert(path.end(), fromB.rbegin(), fromB.rend());
        // The first path edge that touches the common ancestor; with both parts present, it ends
        // A's part and the next edge starts B's.
        int j = -1;
        for (int i = 0; i < int(path.size()); ++i) {
            if (path[size_t(i)]->A == h || path[size_t(i)]->B == h) {
                j = i;
                break;
            }
        }
        const int k = int(path.size());
        if (j < 0 || j + 1 >= k)
            continue;  // one of the parts is empty
        const int i1 = IndexOf(h->EdgeList, path[size_t(j)]);
        // When A is itself the ancestor, with B two or more levels below, this edge does not touch
        // the ancestor. The index is then -1 and neither case below applies.
        const int i2 = IndexOf(h->EdgeList, path[size_t(j + 1)]);
        // A's branch stands before B's. Both go to the end with B's first: from p, q, r with A in
        // p and B in r, the list becomes q, r, p. B's path then takes the last place at each lower
        // level and A's the first, so the two ends face each other.
        if (i1 >= 0 && i1 < i2) {
            for (int i = j + 1; i < k; ++i)
                MoveToEnd(UpperEnd(path[size_t(i)])->EdgeList, path[size_t(i)]);
            MoveToEnd(h->EdgeList, path[size_t(j)]);
            // This can put an edge ahead of the one to the parent, which is why the code below
            // asks `up` and not the front of the list.
            for (int i = 0; i < j; ++i)
                MoveToFront(UpperEnd(path[size_t(i)])->EdgeList, path[size_t(i)]);
        } else if (i2 >= 0 && i2 < i1) {
            // The mirror case: A's branch goes before B's, with A's path last in its lists and B's
            // first.
            for (int i = j; i >= 0; --i)
                MoveToEnd(UpperEnd(path[size_t(i)])->EdgeList, path[size_t(i)]);
            MoveToEnd(h->EdgeList, path[size_t(j + 1)]);
            for (int i = k - 1; i > j + 1; --i)
                MoveToFront(UpperEnd(path[size_t(i)])->EdgeList, path[size_t(i)]);
        }
    }

    // ---- Rooms, from the leaves up, then the rows from the root down.
    std::vector<int> room(size_t(count), 0);
    // Reverse preorder handles children before their parent, whose room is the sum of theirs.
    for (auto it = preorder.rbegin(); it != preorder.rend(); ++it) {
        const TE *n = *it;
        if (n->EdgeList.size() == 1) {
            room[size_t(n->Tag)] = n->Width * 3;
            continue;
        }
        int sum = 0;
        for (const TV *e : n->EdgeList)
            if (e != up(n))
                sum += room[size_t(e->Other(n)->Tag)];
        // A parent wider than its children together still gets its own width and a margin on both
        // sides.
        room[size_t(n->Tag)] = std::max(sum, n->Width + 2 * LayoutConstant);
    }
    // In preorder a parent's position is final before its children are placed from it.
    for (const TE *n : preorder) {
        int all = 0;
        for (const TV *e : n->EdgeList)
            if (e != up(n))
                all += room[size_t(e->Other(n)->Tag)];
        int before = 0;
        for (const TV *e : n->EdgeList) {
            if (e == up(n))
                continue;
            TE *child = e->Other(n);
            const int r = room[size_t(child->Tag)];
            // Centres the child in its own slice, and the slices together under the parent. For a
            // parent at 0 and two leaves, all 100 wide, each leaf has a room of 300: they land at
            // -150 and 150, with centres -100 and 200 around the parent's 50.
            child->X = n->X + n->Width / 2 + before + r / 2 - all / 2 - child->Width / 2;
            child->Y = n->Y + n->Height + 2 * m_spacing;
            before += r;
        }
    }
}

void TAutolayoutTreeVersion::PackComponents(TGraph &graph)
{
    qint64 total = 0;
    std::vector<TGraph *> order;
    for (const auto &component : graph.Components) {
        TGraph &c = *component;
        // A component has at least its start node, so these starting values are replaced.
        int left = std::numeric_limits<int>::max(), top = left;
        int right = std::numeric_limits<int>::min(), bottom = right;
        for (const auto &n : c.Nodes) {
            left = std::min({left, n->X, n->X + n->Width});
            right = std::max({right, n->X, n->X + n->Width});
            top = std::min({top, n->Y, n->Y + n->Height});
            bottom = std::max({bottom, n->Y, n->Y + n->Height});
        }
        c.Size = QPoint(right - left, bottom - top);
        // Added to a node's position, this brings the top-left corner of the component to (0, 0),
        // wherever its root stood.
        c.Offset = QPoint(-left, -top);
        // Widened before multiplying, since the area of a large component can exceed an int.
        total += qint64(c.Size.x()) * c.Size.y();
        order.push_back(&c);
    }
    auto area = [](const TGraph *c) { return qint64(c->Size.x()) * c->Size.y(); };
    LayoutSort(order, [&](const TGraph *a, const TGraph *b) { return LayoutCompareKeys(area(b), area(a)); });
    // The side of a square with the area of all components, which keeps the whole roughly square.
    const qint64 limit = qint64(std::nearbyint(std::sqrt(double(total))));
    int x = 0, y = 0, rowHeight = 0;
    qint64 rowWidth = 0;
    for (TGraph *c : order) {
        rowHeight = std::max(rowHeight, c->Size.y());
        for (const auto &n : c->Nodes) {
            n->X += x + c->Offset.x();
            n->Y += y + c->Offset.y();
        }
        x += c->Size.x() + LayoutConstant;
        rowWidth += c->Size.x();
        // Tested after placing, so the component that passes the limit stays in its row and the
        // next one starts a new row. With sizes 400x300, 200x200 and 100x100 the limit is 412: the
        // first two share a row (600) and the third goes below. The gaps are not counted in the
        // row's width.
        if (rowWidth > limit) {
            rowWidth = 0;
            y += rowHeight + LayoutConstant;
            rowHeight = 0;
            x = 0;
        }
    }
}

void TAutolayoutTreeVersion::Fit()
{
    if (m_graph.Nodes.empty())
        return;
    int minX = std::numeric_limits<int>::max(), minY = minX;
    int maxX = std::numeric_limits<int>::min(), maxY = maxX;
    for (const auto &n : m_graph.Nodes) {
        minX = std::min({minX, n->X, n->X + n->Width});
        maxX = std::max({maxX, n->X, n->X + n->Width});
        minY = std::min({minY, n->Y, n->Y + n->Height});
        maxY = std::max({maxY, n->Y, n->Y + n->Height});
    }
    const TALBounds &b = m_bounds;
    // A drawing smaller than the bounds both ways is not scaled up. It is moved to their corner if
    // it starts left of or above it, and otherwise stays.
    if (maxX - minX < b.Right - b.Left && maxY - minY < b.Bottom - b.Top) {
        if (b.Left > minX || b.Top > minY) {
            for (const auto &n : m_graph.Nodes) {
                n->X += b.Left - minX;
                n->Y += b.Top - minY;
            }
        }
        return;
    }
    // How many times too large the drawing is in each direction; a span of zero gives 0 instead of
    // a division by zero.
    const double fx = b.Right == b.Left ? 0.0 : double(maxX - minX) / double(b.Right - b.Left);
    const double fy = b.Bottom == b.Top ? 0.0 : double(maxY - minY) / double(b.Bottom - b.Top);
    // One factor for both directions keeps the proportions.
    const double f = std::max(fx, fy);
    for (const auto &n : m_graph.Nodes) {
        // The packed drawing starts at (0, 0), so the bounds' corner is added first and taken off
        // again before dividing. With Left 50, X 900 and a factor of 3, X becomes 950 and then 50
        // + 300 = 350. Positions are scaled, while Width and Height stay as they are.
        n->X += b.Left;
        n->Y += b.Top;
        if (f != 0.0) {
            n->X = b.Left + RoundHalfEven((n->X - b.Left) / f);
            n->Y = b.Top + RoundHalfEven((n->Y - b.Top) / f);
        } else {
            n->X = 0;
            n->Y = 0;
        }
    }
}

bool TAutolayoutTreeVersion::Execute()
{
    std::vector<TNAV> extraEdges;
    // Has to stay alive until SplitComponents is done, because the extra edges point to its nodes.
    std::unique_ptr<TGraph> forest = BuildForest(extraEdges);
    TGraph layout;
    SplitComponents(*forest, extraEdges, layout);
    for (const auto &component : layout.Components)
        LayOutComponent(*component);
    PackComponents(layout);
    QHash<QString, const TE *> placed;
    for (const auto &component : layout.Components)
        for (const auto &n : component->Nodes)
            placed.insert(n->Name, n.get());
    // Nodes of the same name were merged in the forest, so they all receive the one position found
    // under it.
    for (const auto &n : m_graph.Nodes) {
        if (const TE *p = placed.value(n->Name)) {
            n->X = p->X;
            n->Y = p->Y;
        }
    }
    // Works on m_graph, so it has to follow the copying of the positions.
    Fit();
    return true;
}
