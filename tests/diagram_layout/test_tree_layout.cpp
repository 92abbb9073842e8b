// The tree layout: hand-computed pictures of small graphs, and the engine
// against the step-by-step transcription on random graphs.

#include "tree_transcription.h"

#include "diagram/layout/AutoLayoutTreeVersion.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct TreeCase
{
    const char *Title;
    transcription::Input Graph;
    // Expected top-left corners in node order.
    std::vector<std::pair<int, int>> Positions;
};

std::vector<std::pair<int, int>> RunEngine(const transcription::Input &in)
{
    TAutolayoutTreeVersion engine;
    for (const auto &n : in.Nodes)
        engine.AddNode(n.Name, n.W, n.H);
    for (const auto &[a, b] : in.Edges)
        engine.AddEdge(a, b);
    engine.SetBounds({in.Left, in.Top, in.Right, in.Bottom});
    engine.SetSpacing(in.Spacing);
    EXPECT_TRUE(engine.Execute());
    TALResult result;
    engine.GetResult(result);
    std::vector<std::pair<int, int>> positions;
    for (size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i]->GetName(), in.Nodes[i].Name);
        EXPECT_EQ(result[i]->GetWidth(), in.Nodes[i].W) << "sizes are never scaled";
        EXPECT_EQ(result[i]->GetHeight(), in.Nodes[i].H);
        positions.emplace_back(result[i]->GetX(), result[i]->GetY());
    }
    return positions;
}

transcription::Input Nodes(std::initializer_list<transcription::Input::N> nodes,
                           std::initializer_list<std::pair<QString, QString>> edges, int spacing = 50)
{
    transcription::Input in;
    in.Nodes = nodes;
    in.Edges = edges;
    in.Left = 5;
    in.Top = 5;
    in.Right = 100000;
    in.Bottom = 100000;
    in.Spacing = spacing;
    return in;
}

transcription::Input WithBounds(transcription::Input in, int left, int top, int right, int bottom)
{
    in.Left = left;
    in.Top = top;
    in.Right = right;
    in.Bottom = bottom;
    return in;
}

const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C"), D = QStringLiteral("D"),
              E = QStringLiteral("E");

std::vector<TreeCase> TreeCases()
{
    const auto chain3 = Nodes({{A, 100, 50}, {B, 100, 50}, {C, 100, 50}}, {{A, B}, {B, C}});
    const auto chain5 =
        Nodes({{A, 100, 50}, {B, 100, 50}, {C, 100, 50}, {D, 100, 50}, {E, 100, 50}}, {{A, B}, {B, C}, {C, D}, {D, E}});
    return {
        // Components packed by area (B, A, C); the first row ends after B
        // because 200 already passes the limit round(sqrt(27500)) = 166.
        {"no edges", Nodes({{A, 100, 50}, {B, 200, 100}, {C, 50, 50}}, {}), {{5, 305}, {5, 5}, {305, 305}}},
        // B is the root (score 0); the leaves take 3 x 100 each, centred
        // under B, 50 + 2 x 50 below its top.
        {"chain of three", chain3, {{5, 155}, {155, 5}, {305, 155}}},
        // Both score the largest integer; the sort puts the second first.
        {"two nodes", Nodes({{A, 100, 50}, {B, 100, 50}}, {{A, B}}), {{5, 155}, {5, 5}}},
        // A loop on B and a second edge between A and B change nothing.
        {"self and parallel edges",
         Nodes({{A, 100, 50}, {B, 100, 50}, {C, 100, 50}}, {{A, B}, {B, C}, {B, B}, {B, A}}),
         {{5, 155}, {155, 5}, {305, 155}}},
        // B and D are inner nodes: each takes 100 + 400, not the 300 of its
        // leaf, so the leaves stand 500 apart.
        {"inner room", chain5, {{5, 305}, {5, 155}, {255, 5}, {505, 155}, {505, 305}}},
        {"spacing 200 puts a row 400 below", Nodes({{A, 100, 50}, {B, 100, 50}}, {{A, B}}, 200),
         {{5, 455}, {5, 5}}},
        {"fit by moving to the bounds' corner", WithBounds(chain3, 20, 30, 10000, 10000),
         {{20, 180}, {170, 30}, {320, 180}}},
        {"left in place when it starts inside the bounds", WithBounds(chain3, 0, 0, 10000, 10000),
         {{0, 150}, {150, 0}, {300, 150}}},
        // 400 x 200 into 200 x 100: halved.
        {"fit by scaling", WithBounds(chain3, 5, 5, 205, 105), {{5, 80}, {80, 5}, {155, 80}}},
        // 600 x 350 into 150 x 100: a quarter; 250 / 4 = 62.5 rounds to 62.
        {"scaling rounds halves to even", WithBounds(chain5, 5, 5, 155, 105),
         {{5, 80}, {5, 43}, {67, 5}, {130, 43}, {130, 80}}},
        // An edge to a node that is not there is left out; a second node of
        // a name takes the first one's place.
        {"missing end and equal names",
         Nodes({{A, 100, 50}, {B, 100, 50}, {A, 30, 30}}, {{A, QStringLiteral("Z")}, {B, A}}),
         {{5, 155}, {5, 5}, {5, 155}}},
    };
}

} // namespace

TEST(TreeLayout, HandComputedPictures)
{
    for (const TreeCase &c : TreeCases()) {
        SCOPED_TRACE(c.Title);
        EXPECT_EQ(RunEngine(c.Graph), c.Positions);
        // The transcription follows the description, which leaves edges to
        // missing nodes unguarded.
        if (QString(QLatin1String(c.Title)) != QLatin1String("missing end and equal names")) {
            EXPECT_EQ(transcription::Layout(c.Graph), c.Positions) << "the transcription disagrees with the hand";
        }
    }
}

TEST(TreeLayout, EmptyGraphRuns)
{
    TAutolayoutTreeVersion engine;
    EXPECT_EQ(engine.GetEngine(), &engine);
    EXPECT_TRUE(engine.Execute());
    TALResult result;
    engine.GetResult(result);
    EXPECT_TRUE(result.empty());
}

TEST(TreeLayout, EngineMatchesTheStepsOnRandomGraphs)
{
    std::mt19937 random(20240611);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        transcription::Input in;
        const int nodes = pick(1, 28);
        // Few distinct sizes make many ties for the sorts to decide.
        const bool fewSizes = round % 3 == 0;
        for (int i = 0; i < nodes; ++i)
            in.Nodes.push_back({QStringLiteral("N%1").arg(i), fewSizes ? 100 : pick(20, 300),
                                fewSizes ? 60 : pick(20, 200)});
        // From forests of many small parts to dense graphs with loops and
        // repeated edges.
        const int edges = pick(0, nodes * (round % 4 == 0 ? 3 : 1));
        for (int i = 0; i < edges; ++i) {
            const int a = pick(0, nodes - 1);
            const int b = pick(0, 9) == 0 ? a : pick(0, nodes - 1);
            in.Edges.emplace_back(in.Nodes[size_t(a)].Name, in.Nodes[size_t(b)].Name);
            if (pick(0, 12) == 0)
                in.Edges.emplace_back(in.Nodes[size_t(b)].Name, in.Nodes[size_t(a)].Name);
        }
        in.Spacing = pick(0, 3) == 0 ? 200 : pick(10, 120);
        // Generous bounds (moved only) or tight ones (scaled).
        in.Left = pick(0, 20);
        in.Top = pick(0, 20);
        in.Right = in.Left + (round % 2 ? 100000 : pick(200, 3000));
        in.Bottom = in.Top + (round % 2 ? 100000 : pick(200, 3000));
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << nodes << " nodes, " << in.Edges.size()
                                        << " edges");
        ASSERT_EQ(RunEngine(in), transcription::Layout(in));
    }
}
