// Path-drawn nodes of two kinds at one half-size, painted in turn, each paint its own kind's
// paths, as they did when the paths were built for them alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../catalogues/tests/pathkind_fixture.h"

namespace {

using PathKindKeptPaths = PathKindTest;

// A node of the kind, filled and lined so that its paths reach the painter.
struct LinedObject : PathKindObject {
    explicit LinedObject(const std::pair<unsigned, unsigned>& kind)
        : PathKindObject(KDSymbolLibrary::GetFactory(kind.first, kind.second))
    {
        if (!symbol) return;
        delete symbol->pFillBrush;
        symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
        delete symbol->pStroke;
        symbol->pStroke = PathKindStroke(0.5f);
    }
};

TEST_F(PathKindKeptPaths, KindsAtTheSameSizePaintTheirOwnPaths)
{
    // Flowchart Start/End and Process; iPhone and Progress View; Android Phone and Switch On.
    const std::pair<unsigned, unsigned> pairs[][2] = {{{1, 0}, {1, 1}}, {{20, 1}, {20, 13}}, {{31, 0}, {31, 5}}};
    const Vec2<float> size(21, 13);
    for (const auto& pair : pairs) {
        std::vector<std::string> expected[2];
        for (int k = 0; k < 2; ++k) {
            LinedObject o(pair[k]);
            ASSERT_NE(o.node, nullptr);
            (void)NodePaintedLines(*o.node);
            o.symbol->SetHalfSize(size);
            expected[k] = NodePaintedLines(*o.node);
        }
        EXPECT_NE(expected[0], expected[1]);
        for (int round = 0; round < 2; ++round)
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(testing::Message() << pair[k].first << "/" << pair[k].second << " round " << round);
                LinedObject o(pair[k]);
                ASSERT_NE(o.node, nullptr);
                o.symbol->SetHalfSize(size);
                EXPECT_EQ(NodePaintedLines(*o.node), expected[k]);
            }
    }
}

// Nodes of one kind at more sizes than the thread keeps paths for, asked in turn: each node's
// bounds and paint stay those of a node made alone at its size, also after another node of its
// size was resized.
TEST_F(PathKindKeptPaths, NodesOfAKindAtManySizesKeepTheirOwnPaths)
{
    const std::pair<unsigned, unsigned> kinds[] = {{1, 1}, {20, 13}};
    for (const auto& kind : kinds) {
        std::vector<Vec2<float>> sizes;
        for (int i = 0; i < 11; ++i) sizes.emplace_back(6.0f + float(i), 4.0f + float(i % 3));
        std::vector<LBoundingBox2T<float>> bounds;
        std::vector<std::vector<std::string>> lines;
        for (const Vec2<float>& size : sizes) {
            LinedObject alone(kind);
            ASSERT_NE(alone.node, nullptr);
            alone.symbol->SetHalfSize(size);
            bounds.push_back(alone.node->ComputeSceneBounds());
            lines.push_back(NodePaintedLines(*alone.node));
        }
        std::vector<std::unique_ptr<LinedObject>> nodes;
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < sizes.size(); ++i) {
                nodes.push_back(std::make_unique<LinedObject>(kind));
                nodes.back()->symbol->SetHalfSize(sizes[i]);
                (void)nodes.back()->node->ComputeSceneBounds();
            }
        // The first node of the first size is resized to the second; its twin keeps the first.
        nodes[0]->symbol->SetHalfSize(sizes[1]);
        for (size_t n = 0; n < nodes.size(); ++n) {
            const size_t i = n == 0 ? 1 : n % sizes.size();
            SCOPED_TRACE(testing::Message() << kind.first << "/" << kind.second << " node " << n);
            const LBoundingBox2T<float> box = nodes[n]->node->ComputeSceneBounds();
            EXPECT_EQ(box.left, bounds[i].left);
            EXPECT_EQ(box.top, bounds[i].top);
            EXPECT_EQ(box.right, bounds[i].right);
            EXPECT_EQ(box.bottom, bounds[i].bottom);
            EXPECT_EQ(NodePaintedLines(*nodes[n]->node), lines[i]);
        }
    }
}

}  // namespace
