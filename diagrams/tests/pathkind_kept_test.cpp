// Path-drawn nodes of two kinds at one half-size, painted in turn, each paint its own kind's
// paths, as they did when the paths were built for them alone.
#include <gtest/gtest.h>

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

}  // namespace
