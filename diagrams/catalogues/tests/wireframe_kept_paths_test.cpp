// The wireframe nodes keep the paths they paint from one paint to the next: after a resize, a
// change of line width or the line taken away, a node that painted before paints what a new node
// paints for the symbol as it now is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brush.h"
#include "catalogues/symbol_wireframe_bubbles.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "catalogues/symbol_wireframe_keys.h"
#include "pathkind_fixture.h"
#include "stroke.h"

namespace {

using WireframeKeptPaths = PathKindTest;

// The paint of a node that painted before, against a new node's, for the symbol as it is.
void ExpectFreshPaint(KDSymbolFactory* factory, KDFigureNode& kept, KDSymbol& s, const char* step)
{
    SCOPED_TRACE(step);
    KDFigureNode* fresh = static_cast<KDFigureNode*>(factory->CreateNode(&s));
    ASSERT_NE(fresh, nullptr);
    const std::vector<std::string> expected = NodePaintedLines(*fresh);
    delete fresh;
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(NodePaintedLines(kept), expected);
}

// Resized, its line widened, then its line taken away, each between two paints.
void ExpectKeptPathsFollow(KDSymbolFactory* factory)
{
    ASSERT_NE(factory, nullptr);
    SCOPED_TRACE(factory->GetName());
    PathKindObject o(factory);
    ASSERT_NE(o.node, nullptr);
    KDSymbol& s = *o.symbol;
    delete s.pFillBrush;
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
    delete s.pStroke;
    s.pStroke = PathKindStroke(0.5f);
    (void)NodePaintedLines(*o.node);
    s.SetHalfSize(Vec2<float>(1.5f * s.vHalfSize.x + 3, 0.75f * s.vHalfSize.y + 2));
    ExpectFreshPaint(factory, *o.node, s, "resized");
    s.pStroke->fWidth = 3;
    ExpectFreshPaint(factory, *o.node, s, "line widened");
    delete s.pStroke;
    s.pStroke = nullptr;
    ExpectFreshPaint(factory, *o.node, s, "line taken away");
}

TEST_F(WireframeKeptPaths, SingleShapesPaintTheirNewSizeAndLine)
{
    // iPhone, Progress View, On Off Switch, Button; Android Phone, Switch On, Panel; Dialog
    // Window, Tool Button, Group Box (a pass of its own); the Website Rectangle.
    const std::pair<unsigned, unsigned> kinds[] = {{20, 1},  {20, 13}, {20, 12}, {20, 2}, {31, 0}, {31, 5},
                                                   {31, 11}, {32, 0},  {32, 8},  {32, 18}, {30, 0}};
    for (const auto& k : kinds) ExpectKeptPathsFollow(KDSymbolLibrary::GetFactory(k.first, k.second));
}

TEST_F(WireframeKeptPaths, ChildrenPaintTheirNewSizeAndLine)
{
    ExpectKeptPathsFollow(GetWireframeNameFieldFactory());
    ExpectKeptPathsFollow(GetWireframeKeyboardKeyFactory());
    ExpectKeptPathsFollow(GetWireframeKeyboardGlobeKeyFactory());
    ExpectKeptPathsFollow(GetWireframePhoneButtonFieldFactory());
    ExpectKeptPathsFollow(GetWireframeiMessageFactory());
}

TEST_F(WireframeKeptPaths, CompositeFramesPaintTheirNewSize)
{
    // The Keyboard's panel, a picker's frame, the Windows toolbar's.
    const std::pair<unsigned, unsigned> kinds[] = {{20, 5}, {31, 14}, {32, 9}};
    for (const auto& k : kinds) ExpectKeptPathsFollow(KDSymbolLibrary::GetFactory(k.first, k.second));
}

}  // namespace
