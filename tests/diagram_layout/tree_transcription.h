/*
 * Layout takes named boxes and edges and returns a top-left corner for each box in input order. It
 * sorts the edges by how busy their ends are, grows a forest from them and sets aside the edges
 * that would close a cycle. Each tree of the forest then gets a root, has its children reordered
 * with the help of the edges set aside, and is placed downwards from the root. The trees are
 * packed in rows by area, and the corners are carried back by name and moved or scaled into the
 * bounds. Nodes and edges refer to each other by index within one Graph, so each new Graph looks
 * its ends up again by name.
 */
#pragma once
// The tree layout written down step by step as the layout is described,
// with the slow searches the description implies (a search for a cycle in
// the whole graph after each edge, a breadth-first walk per node and edge
// for the farthest distances, a walk for every tree path).  The engine
// computes the same in near-linear time; the tests hold the two to equal
// positions.  Nothing here is shared with the engine, not even the sort.

#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <vector>

namespace transcription {

struct Node
{
    QString Name;
    int X = 0, Y = 0, W = 0, H = 0;
    std::vector<int> Edges;  // edge ids of the owning graph
    // Score is low for a node near the middle of its tree and INT_MAX for one with fewer than two
    // edges. Depth counts the tree edges up to the root and is valid only once the root is chosen.
    int Score = 0, Depth = 0;
};

struct Edge
{
    // Indexes into the owning graph's Nodes. The direction is kept, because edges are later
    // compared as ordered pairs of names.
    int A = -1, B = -1;
};

struct Graph
{
    std::vector<Node> Nodes;
    std::vector<Edge> Edges;
    // Edges left out of the tree. They are not entered in any node's edge list, so the tree walks
    // never meet them; they only influence the order of children.
    std::vector<Edge> Extra;
    int OffsetX = 0, OffsetY = 0, SizeX = 0, SizeY = 0;

    // The first node of a name wins, so edges attached by name gather on the first of several
    // equal names. The result is -1 when there is none.
    int Find(const QString &name) const
    {
        for (size_t i = 0; i < Nodes.size(); ++i)
            if (Nodes[i].Name == name)
                return int(i);
        return -1;
    }
    int Other(int e, int n) const { return Edges[size_t(e)].A == n ? Edges[size_t(e)].B : Edges[size_t(e)].A; }
    // Both ends must be valid indexes. A loop is entered once in its node's list, so it adds one
    // to the list's length, not two.
    int AddEdge(int a, int b)
    {
        Edges.push_back({a, b});
        const int id = int(Edges.size()) - 1;
        Nodes[size_t(a)].Edges.push_back(id);
        if (b != a)
            Nodes[size_t(b)].Edges.push_back(id);
        return id;
    }
    // Only the newest edge can go: an id is a position in Edges, and taking out an earlier one
    // would shift the ids held in the lists.
    void RemoveLastEdge()
    {
        const int id = int(Edges.size()) - 1;
        for (Node &n : Nodes)
            n.Edges.erase(std::remove(n.Edges.begin(), n.Edges.end(), id), n.Edges.end());
        Edges.pop_back();
    }
    // Some node from which a walk using no edge twice comes back to it.
    bool HasCycle() const
    {
        std::vector<int> seen(Nodes.size(), 0);
        std::function<bool(int, int)> visit = [&](int n, int via) {
            seen[size_t(n)] = 1;
            for (int e : Nodes[size_t(n)].Edges) {
                // Going back is barred by edge id and not by node, so a second edge between the
                // same two nodes counts as a cycle.
                if (e == via)
                    continue;
                const int o = Other(e, n);
                if (o == n || seen[size_t(o)] || visit(o, e))
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < Nodes.size(); ++i)
            if (!seen[i] && visit(int(i), -1))
                return true;
        return false;
    }
};

// The class library's list sort as described: middle pivot, I up while
// below, J down while above, swap and step when I <= J, recurse on L..J,
// loop on I..R.
template <class T> void QuickSort(std::vector<T> &v, int l, int r, const std::function<int(const T &, const T &)> &cmp)
{
    int i;
    do {
        i = l;
        int j = r;
        // The pivot is a copy, since the swaps below may move the element it came from.
        const T p = v[size_t((l + r) / 2)];
        do {
            while (cmp(v[size_t(i)], p) < 0)
                ++i;
            while (cmp(v[size_t(j)], p) > 0)
                --j;
            // Equal elements are swapped too, so the sort is not stable: two equal items [a, b]
            // come out as [b, a]. The positions depend on this wherever there are ties.
            if (i <= j) {
                std::swap(v[size_t(i)], v[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(v, l, j, cmp);
        l = i;
    } while (i < r);
}
template <class T> void Sort(std::vector<T> &v, const std::function<int(const T &, const T &)> &cmp)
{
    // QuickSort reads its pivot before it checks the range, so it must not see an empty list.
    if (!v.empty())
        QuickSort(v, 0, int(v.size()) - 1, cmp);
}
// Callers subtract in long long and pass the difference here, so that only its sign is narrowed to
// int.
inline int Sign(long long d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

struct Input
{
    struct N
    {
        QString Name;
        int W, H;
    };
    std::vector<N> Nodes;
    // Each end must name an entry of Nodes, because Layout indexes with what Find returns.
    std::vector<std::pair<QString, QString>> Edges;
    int Left = 5, Top = 5, Right = 5000, Bottom = 5000;
    int Spacing = 200;
};

// The position of every input node, in input order.
inline std::vector<std::pair<int, int>> Layout(const Input &in)
{
    // This graph keeps nodes of equal name apart, since the result needs one position for each
    // input node. The working graphs below hold each name once.
    Graph g;
    for (const auto &n : in.Nodes) {
        Node node;
        node.Name = n.Name;
        node.W = n.W;
        node.H = n.H;
        g.Nodes.push_back(node);
    }
    for (const auto &[a, b] : in.Edges)
        g.AddEdge(g.Find(a), g.Find(b));

    // 1.
    std::vector<int> order;
    for (size_t i = 0; i < g.Edges.size(); ++i)
        order.push_back(int(i));
    // In a chain A-B-C-D the sums are 3, 4 and 3, so B-C is tried first; the tie sorts the rest
    // into C-D, A-B.
    auto degSum = [&](int e) {
        return g.Nodes[size_t(g.Edges[size_t(e)].A)].Edges.size() + g.Nodes[size_t(g.Edges[size_t(e)].B)].Edges.size();
    };
    Sort<int>(order, [&](const int &x, const int &y) { return Sign((long long)degSum(y) - (long long)degSum(x)); });

    // 2.
    Graph w;
    for (const Node &n : g.Nodes) {
        if (w.Find(n.Name) >= 0)
            continue;
        Node c;
        c.Name = n.Name;
        c.X = n.X;
        c.Y = n.Y;
        c.W = n.W;
        c.H = n.H;
        w.Nodes.push_back(c);
    }
    std::vector<std::pair<QString, QString>> extra;
    // The graph w is free of cycles before and after each pass: an edge is added, tested and taken
    // back if it closes a cycle. Edges tried earlier therefore have the better chance to stay in
    // the tree. Loops and repeated edges always end in extra, where (A, B) and (B, A) count as
    // different pairs.
    for (int e : order) {
        const QString a = g.Nodes[size_t(g.Edges[size_t(e)].A)].Name;
        const QString b = g.Nodes[size_t(g.Edges[size_t(e)].B)].Name;
        w.AddEdge(w.Find(a), w.Find(b));
        if (w.HasCycle()) {
            w.RemoveLastEdge();
            if (std::find(extra.begin(), extra.end(), std::make_pair(a, b)) == extra.end())
                extra.emplace_back(a, b);
        }
    }

    // 3.
    Graph w2;
    for (const Node &n : w.Nodes) {
        if (w2.Find(n.Name) >= 0)
            continue;
        Node c = n;
        c.Edges.clear();
        w2.Nodes.push_back(c);
    }
    // The match is by direction, so A-B does not answer for B-A. That is enough here, because a
    // forest never joins two nodes twice.
    auto holds = [](const Graph &gr, const QString &a, const QString &b) {
        for (const Edge &e : gr.Edges)
            if (gr.Nodes[size_t(e.A)].Name == a && gr.Nodes[size_t(e.B)].Name == b)
                return true;
        return false;
    };
    for (size_t e = 0; e < w.Edges.size(); ++e) {
        const QString a = w.Nodes[size_t(w.Edges[e].A)].Name, b = w.Nodes[size_t(w.Edges[e].B)].Name;
        if (!holds(w2, a, b))
            w2.AddEdge(w2.Find(a), w2.Find(b));
    }
    // The copy's edge lists follow the first graph's (its edges were made
    // in the order they were kept, which is each list's order).
    std::vector<Graph> comps;
    std::vector<bool> inComp(w2.Nodes.size(), false);
    for (size_t start = 0; start < w2.Nodes.size(); ++start) {
        if (inComp[start])
            continue;
        Graph c;
        auto add = [&](int n) {
            Node copy = w2.Nodes[size_t(n)];
            copy.Edges.clear();
            c.Nodes.push_back(copy);
            inComp[size_t(n)] = true;
        };
        add(int(start));
        std::function<void(int)> walk = [&](int n) {
            for (int e : w2.Nodes[size_t(n)].Edges) {
                const QString a = w2.Nodes[size_t(w2.Edges[size_t(e)].A)].Name;
                const QString b = w2.Nodes[size_t(w2.Edges[size_t(e)].B)].Name;
                // An edge already in c is the one the walk arrived by. No check for visited nodes
                // is needed, since in a forest every other edge leads to a new node.
                if (holds(c, a, b))
                    continue;
                const int o = w2.Other(e, n);
                // The node goes in before the edge, so that Find sees both ends, and the edge
                // before the recursion, so that the walk does not turn back over it.
                add(o);
                c.AddEdge(c.Find(a), c.Find(b));
                walk(o);
            }
        };
        walk(int(start));
        for (const Node &n : c.Nodes) {
            for (const auto &[a, b] : extra) {
                if (a != n.Name && b != n.Name)
                    continue;
                bool held = false;
                for (const Edge &x : c.Extra)
                    held = held || (c.Nodes[size_t(x.A)].Name == a && c.Nodes[size_t(x.B)].Name == b);
                // Both ends are found in c: the edge was set aside because its ends were already
                // connected, and the forest only grew afterwards.
                if (!held)
                    c.Extra.push_back({c.Find(a), c.Find(b)});
                // Each node brings in at most the first extra edge that touches it, held already
                // or not. With (A, B) and (A, C), A brings only the first, and the second comes in
                // through C.
                break;
            }
        }
        comps.push_back(std::move(c));
    }

    // 4.
    for (Graph &c : comps) {
        // Counts the edges from one node to the farthest node reachable without crossing the given
        // edge. Called with a neighbour and the edge to it, this is the depth of the branch there,
        // 0 for a leaf.
        auto farthest = [&](int from, int without) {
            std::vector<int> dist(c.Nodes.size(), -1);
            std::deque<int> queue{from};
            dist[size_t(from)] = 0;
            int best = 0;
            while (!queue.empty()) {
                const int n = queue.front();
                queue.pop_front();
                best = std::max(best, dist[size_t(n)]);
                for (int e : c.Nodes[size_t(n)].Edges) {
                    const int o = c.Other(e, n);
                    if (e == without || dist[size_t(o)] >= 0)
                        continue;
                    dist[size_t(o)] = dist[size_t(n)] + 1;
                    queue.push_back(o);
                }
            }
            return best;
        };
        for (size_t i = 0; i < c.Nodes.size(); ++i) {
            Node &n = c.Nodes[i];
            if (n.Edges.size() != 1 && n.Edges.size() >= 2) {
                int m1 = 0, m2 = 0, counter = 0;
                for (int e : n.Edges) {
                    int v = farthest(c.Other(e, int(i)), e);
                    // m1 and m2 end as the two greatest branch depths. Setting v to 0 after it
                    // becomes m1 keeps one branch from counting as both. In a chain of five the
                    // middle node has depths 1 and 1, score 0; its neighbours have 0 and 2, score
                    // 2.
                    if (v >= m1) {
                        m2 = m1;
                        m1 = v;
                        v = 0;
                        ++counter;
                    }
                    if (v >= m2) {
                        m2 = v;
                        ++counter;
                    }
                }
                n.Score = counter > 0 ? std::abs(m1 - m2) : INT_MAX;
            } else {
                n.Score = INT_MAX;
            }
        }
        std::vector<int> byScore;
        for (size_t i = 0; i < c.Nodes.size(); ++i)
            byScore.push_back(int(i));
        Sort<int>(byScore, [&](const int &x, const int &y) {
            return Sign((long long)c.Nodes[size_t(x)].Score - c.Nodes[size_t(y)].Score);
        });
        // The lowest score wins, so the root is the node whose two deepest branches are most
        // nearly equal. A component has at least one node, so front is valid.
        const int root = byScore.front();
        // The tree path between two nodes as a list of edges.
        auto path = [&](int from, int to) {
            std::vector<int> edges;
            // Edges stay in the list only along the successful branch, in order from the start
            // node. When both ends are the same node the list stays empty.
            std::function<bool(int, int)> dfs = [&](int n, int via) {
                if (n == to)
                    return true;
                for (int e : c.Nodes[size_t(n)].Edges) {
                    if (e == via)
                        continue;
                    edges.push_back(e);
                    if (dfs(c.Other(e, n), e))
                        return true;
                    edges.pop_back();
                }
                return false;
            };
            dfs(from, -1);
            return edges;
        };
        auto setDepth = [&](int n) { c.Nodes[size_t(n)].Depth = int(path(n, root).size()); };
        for (const Edge &x : c.Extra) {
            setDepth(x.A);
            setDepth(x.B);
        }
        // This reaches every node that has an edge. A node alone in its component keeps depth 0,
        // which is right for a root.
        for (const Edge &e : c.Edges) {
            setDepth(e.A);
            setDepth(e.B);
        }
        auto depth = [&](int n) { return c.Nodes[size_t(n)].Depth; };
        // Greatest difference in depth first. A later edge can undo the moves of an earlier one,
        // so those with the smallest difference, handled last, prevail.
        Sort<Edge>(c.Extra, [&](const Edge &x, const Edge &y) {
            return Sign((long long)std::abs(depth(y.A) - depth(y.B)) - std::abs(depth(x.A) - depth(x.B)));
        });
        // The ends of a tree edge differ in depth by exactly one, so there is never a tie.
        auto upper = [&](int e) {
            const Edge &ed = c.Edges[size_t(e)];
            return depth(ed.A) < depth(ed.B) ? ed.A : ed.B;
        };
        // The order of a node's edge list is the left-to-right order of its children in place. The
        // edge must be in the list, or the erase would be given the end iterator.
        auto toEnd = [&](int n, int e) {
            auto &l = c.Nodes[size_t(n)].Edges;
            l.erase(std::find(l.begin(), l.end(), e));
            l.push_back(e);
        };
        auto toFront = [&](int n, int e) {
            auto &l = c.Nodes[size_t(n)].Edges;
            l.erase(std::find(l.begin(), l.end(), e));
            l.insert(l.begin(), e);
        };
        for (const Edge &x : c.Extra) {
            const std::vector<int> p = path(x.A, x.B);
            // h becomes the node of the path nearest the root, where the two sides of the path
            // meet.
            int h = -1;
            for (int e : p)
                for (int n : {c.Edges[size_t(e)].A, c.Edges[size_t(e)].B})
                    if (h < 0 || depth(n) < depth(h))
                        h = n;
            // Both parts run from an end of the extra edge up towards h. For a path e0, e1, e2
            // with h between e0 and e1, part1 is e0 and part2 is e2, e1.
            std::vector<int> part1, part2;
            size_t k = 0;
            for (; k < p.size(); ++k) {
                part1.push_back(p[k]);
                if (c.Edges[size_t(p[k])].A == h || c.Edges[size_t(p[k])].B == h)
                    break;
            }
            for (size_t m = p.size(); m > k + 1; --m)
                part2.push_back(p[m - 1]);
            // Covers loops, edges parallel to a tree edge, and paths whose second end is h itself.
            if (part1.empty() || part2.empty() || h < 0)
                continue;
            const auto &hl = c.Nodes[size_t(h)].Edges;
            auto indexIn = [&](int e) {
                auto it = std::find(hl.begin(), hl.end(), e);
                return it == hl.end() ? -1 : int(it - hl.begin());
            };
            // When x.A is h and the path is longer than one edge, the last edge of part2 does not
            // touch h. Its index is then -1 and neither case below applies.
            const int i1 = indexIn(part1.back());
            const int i2 = indexIn(part2.back());
            // The first branch moves to the right end under each of its upper nodes, then the
            // second goes behind it at h with its lower edges moved to the front. The two ends so
            // face each other across neighbouring branches. The edge at h in second must be moved
            // after the one in first.
            auto arrange = [&](const std::vector<int> &first, const std::vector<int> &second) {
                for (auto it = first.rbegin(); it != first.rend(); ++it)
                    toEnd(upper(*it), *it);
                toEnd(h, second.back());
                for (size_t m = 0; m + 1 < second.size(); ++m)
                    toFront(upper(second[m]), second[m]);
            };
            // The branch that stood earlier at h is passed second and ends last: a list [p1, q,
            // p2] becomes [q, p2, p1].
            if (i1 >= 0 && i1 < i2)
                arrange(part2, part1);
            else if (i2 >= 0 && i2 < i1)
                arrange(part1, part2);
        }
        // The width reserved for a subtree. A leaf 100 wide takes 300; a node 100 wide above two
        // such leaves takes 600, as that is more than 500.
        std::function<int(int, int)> room = [&](int n, int parent) {
            const Node &node = c.Nodes[size_t(n)];
            if (node.Edges.size() == 1)
                return node.W * 3;
            int sum = 0;
            for (int e : node.Edges)
                if (c.Other(e, n) != parent || parent < 0)
                    sum += room(c.Other(e, n), n);
            return std::max(sum, node.W + 400);
        };
        std::function<void(int, int)> place = [&](int n, int parent) {
            const Node &node = c.Nodes[size_t(n)];
            std::vector<int> children;
            for (int e : node.Edges)
                if (c.Other(e, n) != parent)
                    children.push_back(c.Other(e, n));
            int b = 0;
            for (int ch : children)
                b += room(ch, n);
            int s = 0;
            for (int ch : children) {
                Node &cn = c.Nodes[size_t(ch)];
                const int r = room(ch, n);
                // Centres the child in its own room and the whole row under the parent. With a
                // parent at 0 and two leaves, all 100 wide, b is 600 and the leaves land at -150
                // and 150. Each halving is an integer division, so merging the terms could change
                // results for odd sizes.
                cn.X = node.X + node.W / 2 + s + r / 2 - b / 2 - cn.W / 2;
                cn.Y = node.Y + node.H + 2 * in.Spacing;
                // The child's own position must be set first, because its children are placed
                // relative to it.
                place(ch, n);
                s += r;
            }
        };
        place(root, -1);
    }

    // 5.
    long long total = 0;
    std::vector<int> corder;
    // The root stayed at 0, 0 and its children may lie left of it, so the offsets bring each
    // component's top-left corner to zero before packing.
    for (size_t i = 0; i < comps.size(); ++i) {
        Graph &c = comps[i];
        int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
        for (const Node &n : c.Nodes) {
            l = std::min({l, n.X, n.X + n.W});
            r = std::max({r, n.X, n.X + n.W});
            t = std::min({t, n.Y, n.Y + n.H});
            b = std::max({b, n.Y, n.Y + n.H});
        }
        c.SizeX = r - l;
        c.SizeY = b - t;
        c.OffsetX = -l;
        c.OffsetY = -t;
        total += (long long)c.SizeX * c.SizeY;
        corder.push_back(int(i));
    }
    Sort<int>(corder, [&](const int &x, const int &y) {
        return Sign((long long)comps[size_t(y)].SizeX * comps[size_t(y)].SizeY -
                    (long long)comps[size_t(x)].SizeX * comps[size_t(x)].SizeY);
    });
    // The side of a square with the area of all components together. Three of 100 x 50 give 122,
    // so the row ends after the second, and the third starts at x 0, y 250.
    const double limit = std::nearbyint(std::sqrt(double(total)));
    int x = 0, y = 0, rowW = 0, rowH = 0;
    for (int ci : corder) {
        Graph &c = comps[size_t(ci)];
        rowH = std::max(rowH, c.SizeY);
        for (Node &n : c.Nodes) {
            n.X += x + c.OffsetX;
            n.Y += y + c.OffsetY;
        }
        x += c.SizeX + 200;
        rowW += c.SizeX;
        // The test comes after placing, so the component that passes the limit still stays in the
        // row. The gaps of 200 are not counted in rowW.
        if (rowW > limit) {
            rowW = 0;
            y += rowH + 200;
            rowH = 0;
            x = 0;
        }
    }

    // 6.
    for (Node &n : g.Nodes) {
        for (const Graph &c : comps) {
            const int f = c.Find(n.Name);
            if (f >= 0) {
                n.X = c.Nodes[size_t(f)].X;
                n.Y = c.Nodes[size_t(f)].Y;
                break;
            }
        }
    }

    // 7.
    std::vector<std::pair<int, int>> out;
    // Without nodes the extents below would keep their starting values, and their difference would
    // overflow.
    if (g.Nodes.empty())
        return out;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    // The extents are taken once, before any node moves, so every node gets the same shift or
    // factor.
    for (const Node &n : g.Nodes) {
        minX = std::min({minX, n.X, n.X + n.W});
        maxX = std::max({maxX, n.X, n.X + n.W});
        minY = std::min({minY, n.Y, n.Y + n.H});
        maxY = std::max({maxY, n.Y, n.Y + n.H});
    }
    for (Node &n : g.Nodes) {
        // The comparison is strict: a picture exactly as wide or as high as the bounds goes on to
        // the scaling.
        if (maxX - minX < in.Right - in.Left && maxY - minY < in.Bottom - in.Top) {
            if (in.Left > minX || in.Top > minY) {
                n.X += in.Left - minX;
                n.Y += in.Top - minY;
            }
            continue;
        }
        const double fx = in.Right == in.Left ? 0 : double(maxX - minX) / (in.Right - in.Left);
        const double fy = in.Bottom == in.Top ? 0 : double(maxY - minY) / (in.Bottom - in.Top);
        // One factor serves both directions and keeps the proportions. For 300 x 150 into 200 x 50
        // the factors are 1.5 and 3, so 3 is used and an x of 150 becomes 50 from the left bound.
        // Only corners are scaled, not W and H.
        const double f = std::max(fx, fy);
        n.X += in.Left;
        n.Y += in.Top;
        if (f != 0) {
            n.X = in.Left + int(std::nearbyint((n.X - in.Left) / f));
            n.Y = in.Top + int(std::nearbyint((n.Y - in.Top) / f));
        } else {
            // Reached when both factors are 0, for instance when the bounds have neither width nor
            // height.
            n.X = n.Y = 0;
        }
    }
    for (const Node &n : g.Nodes)
        out.emplace_back(n.X, n.Y);
    return out;
}

} // namespace transcription
