#pragma once
// The tree layout: an undirected graph of named rectangles laid out as a
// forest, one tree per connected part, each node's children in a centred
// row below it; the trees are packed into rows and the whole is fitted
// into the bounds.  Edges that would close a cycle (loops, a second edge
// between two nodes, any other cycle) are kept aside and only decide the
// order of children, so that their two ends come to stand side by side.
//
// The result of a graph is fixed to the last unit: the root of a tree, the
// order of children and the packing order follow from the tie order of the
// lists' own sort (list_sort.h), and a diagram laid out twice, or by an
// older copy of this program, gets the same picture.

#include "diagram/layout/IAL.h"

#include <QHash>
#include <QPoint>

#include <limits>
#include <memory>
#include <vector>

struct TV;

// A node.
struct TE
{
    QString Name;
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    // The edges at this node; their order is the order of the children.
    std::vector<TV *> EdgeList;
    int Score = 0;
    int Depth = 0;
    // The node's place in its graph's node list while a step works on it.
    int Tag = 0;
};

// An edge of a graph: it is in the edge lists of both its ends.
struct TV
{
    TE *A = nullptr;
    TE *B = nullptr;
    TE *Other(const TE *end) const { return end == A ? B : A; }
};

// An edge kept out of the trees because it closes a cycle; in no node's
// edge list.
struct TNAV
{
    TE *A = nullptr;
    TE *B = nullptr;
};

class TGraph
{
public:
    std::vector<std::unique_ptr<TE>> Nodes;
    std::vector<std::unique_ptr<TV>> Edges;
    std::vector<std::unique_ptr<TGraph>> Components;
    std::vector<TNAV> ExtraEdges;
    QPoint Offset;
    QPoint Size;

    // A node at (0, 0); the first node of a name is the one its name finds.
    TE *AddNode(const QString &name, int width, int height);
    // An edge entering the edge lists of both ends.
    TV *AddEdge(TE *a, TE *b);
    TE *FindNode(const QString &name) const { return m_byName.value(name); }

private:
    QHash<QString, TE *> m_byName;
};

class TALobject : public IALObject
{
public:
    explicit TALobject(const TE &node)
        : m_name(node.Name), m_x(node.X), m_y(node.Y), m_width(node.Width), m_height(node.Height)
    {
    }
    QString GetName() const override { return m_name; }
    int GetX() const override { return m_x; }
    int GetY() const override { return m_y; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

private:
    QString m_name;
    int m_x, m_y, m_width, m_height;
};

class TAutolayoutTreeVersion : public IALEngine
{
public:
    // The one fixed distance of the layout: the default spacing, half the
    // room an inner node takes beyond its width, the gap between packed
    // trees.
    static constexpr int LayoutConstant = 200;
    static constexpr int MaxScore = std::numeric_limits<int>::max();

    void AddNode(const QString &name, int width, int height) override;
    void AddEdge(const QString &nameA, const QString &nameB) override;
    IALEngine *GetEngine() override { return this; }
    bool Execute() override;
    void SetBounds(const TALBounds &bounds) override { m_bounds = bounds; }
    void GetResult(TALResult &result) const override;
    void SetSpacing(int spacing) override { m_spacing = spacing; }

    const TGraph &Graph() const { return m_graph; }
    int Spacing() const { return m_spacing; }

private:
    // The trees (spanning forest) of the graph and the edges left out.
    std::unique_ptr<TGraph> BuildForest(std::vector<TNAV> &extraEdges) const;
    // The connected parts of the forest, each with the extra edges at its
    // nodes, into `target`'s Components.
    static void SplitComponents(const TGraph &forest, const std::vector<TNAV> &extraEdges, TGraph &target);
    void LayOutComponent(TGraph &component) const;
    static void PackComponents(TGraph &graph);
    void Fit();

    // Every node in the order it was added, duplicates of a name included.
    TGraph m_graph;
    TALBounds m_bounds;
    int m_spacing = LayoutConstant;
};

// Round to nearest, halves to even.
int RoundHalfEven(double value);
