// The Swimlane catalogue: the three pools after their first layout, lanes added, removed and made
// equal (and undone), cells that grow with their text, lane handles, turned pools, the handles and
// hit areas of pools and cells, the pool blob (damaged ones included) and its kept fuzz inputs,
// bounds and label paint, the palette icons and the user's road through the catalogue.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "catalogues/symbol_swimlane.h"
#include "blob_fixture.h"
#include "catalogue_checks.h"
#include "commandfactory.h"
#include "commands_style.h"
#include "composite_doc_fixture.h"
#include "composite_window_fixture.h"
#include "handles_fixture.h"
#include "llib/gtk/menu.h"
#include "llib/gui/richtextarea.h"
#include "stroke.h"
#include "uml_fixture.h"

namespace {

// Looks the pool's factory up by its place in the catalogue. The tests use index 0 for the upright
// pool of columns, 1 for the same pool turned a quarter, and 2 for the pool whose lanes are rows.
KDSymbolFactory* Pool(unsigned index)
{
    return KDSymbolLibrary::GetFactory(kKDSwimlaneCatalogue, index);
}

// The half-height a cell takes for its laid-out text.
float FittedHalfHeight(const KDSymbolSwimlaneName& cell)
{
    const LBoundingBox2T<float>& b = cell.GetTextBounds();
    // Half of the text's height and the cell's extra height, plus half a unit. With an extra
    // height of 4 and text 16 high this is (4 + 16) / 2 + 0.5 = 10.5.
    return (cell.fExtraHeight + (b.bottom - b.top)) / 2 + 0.5f;
}

// A point of the pool's own frame in document coordinates, and a child's centre in that frame.
Vec2<float> Local(const KDSymbol& pool, const KDSymbol& child)
{
    const Vec2<float> d = child.vPosition - pool.vPosition;
    const float c = pool.rRotation.c, s = pool.rRotation.s;
    // Turns the offset back by the pool's rotation. For a pool with cosine 0 and sine -1, a child
    // 10 units up the page has d = (0, -10) and comes out as (10, 0): up the page is along the
    // pool's own x axis.
    return Vec2<float>(c * d.x + s * d.y, -s * d.x + c * d.y);
}

// The tolerance is absolute, in document units. Callers pass a wider one where rotation rounding
// adds up.
void ExpectNear(const Vec2<float>& got, float x, float y, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, x, tolerance);
    EXPECT_NEAR(got.y, y, tolerance);
}

// The colours are kept in 16 bits a channel and compared by their upper byte, so 0xFF00 matches
// 255. Alpha is compared as it is stored, without a shift.
void ExpectStroke(const KDSymbol& s, float width, int r, int g, int b)
{
    // A failed ASSERT here leaves only this helper. The calling test goes on, so a caller must not
    // take the stroke as proven present afterwards.
    ASSERT_NE(s.pStroke, nullptr);
    EXPECT_FLOAT_EQ(s.pStroke->fWidth, width);
    const auto* brush = dynamic_cast<const KDSolidBrush*>(s.pStroke->pBrush);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(brush->colour.red >> 8, r);
    EXPECT_EQ(brush->colour.green >> 8, g);
    EXPECT_EQ(brush->colour.blue >> 8, b);
    EXPECT_EQ(brush->colour.alpha, 255);
}

// The stored size at the text's start, and that of a text set to the points.
int32_t FontSize(const KDSymbol& s)
{
    // A figure without text gives 0, so a comparison with Points() fails with a plain mismatch
    // instead of following a null pointer.
    return s.pText ? s.pText->GetStateIndependent(0).size : 0;
}

// Sets the size on a scratch text and reads it back the way FontSize() does. The tests can then
// speak of points without knowing the unit in which the size is stored.
int32_t Points(float points)
{
    LRichTextArea reference;
    reference.AlterText(0, 0, "x");
    reference.SetFontSize(points, 0, LRichTextArea::kEnd);
    return reference.GetStateIndependent(0).size;
}


using PoolDoc = CompositeDoc<KDSymbolSwimlanePool>;

// What a drag of a handle (its code, 0 for none) does to a figure's half-size.
void Drag(KDSymbol& s, float w, float h, int handle = 0)
{
    // The figure is only given its new size and handle here. The pool and the neighbouring cells
    // follow at the next Sync() or UpdateDocument(), so a test must run one of these before it
    // reads any result.
    Resize(s, w, h);
    s.nHandleState = handle;
}

void SetText(KDSymbol& s, const char* text)
{
    // Replaces the whole range from 0 to the text's length. The figure must already have a text,
    // since the pointer is followed unchecked.
    s.pText->AlterText(0, s.pText->GetStringLength(), text);
    // The text is altered directly, so the figure has to be marked by hand. These flags and the
    // stale bounds tell the next update that the cell must be measured and laid out again.
    s.nStates |= kKDStateChanged | kKDStateTextChanged;
    s.bTextBoundsStale = true;
}

class SwimlaneCatalogue : public PathKindTest {};

// --- New pools ---

TEST_F(SwimlaneCatalogue, NewPoolsAfterTheFirstUpdatePass)
{
    // One row for each pool of the catalogue. Widths are half-sizes, as everywhere in these tests,
    // and the sine is that of the pool's own rotation.
    struct Case {
        unsigned index;
        const char* name;
        float laneWidth;  // < 0: 45 less half the header's half-height
        float sine;
    };
    // Two lanes of 65 fill the half-width of 130, and two of 45 fill 90. In the third pool the
    // header takes its share of the height first: with a header half-height of 10, each row gets
    // 45 - 5 = 40, and 10 + 40 + 40 is the pool's 90.
    const Case cases[] = {{0, "Vertical Pool", 65, 0}, {1, "Horizontal Pool", 45, -1}, {2, "Horizontal Pool 2", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Pool(c.index), nullptr);
        EXPECT_STREQ(Pool(c.index)->GetName(), c.name);
        PoolDoc d(Pool(c.index));
        ASSERT_NE(d.s, nullptr);
        // Taken before the first layout, to show further down that the layout leaves the pool's
        // centre where it was.
        const Vec2<float> at = d.s->vPosition;
        d.Sync();
        KDSymbolSwimlanePool& p = *d.s;
        EXPECT_EQ(p.GetFactory(), Pool(c.index));
        // The pool has role 1, the header and the lane names have role 2, and the lane fields have
        // role 0.
        EXPECT_EQ(p.nSwimlaneRole, 1);
        EXPECT_NEAR(p.rRotation.s, c.sine, 1e-6);
        // The pool carries neither fill nor text of its own. What is read on it belongs to the
        // header and the lane names, which are separate child figures.
        EXPECT_EQ(p.pFillBrush, nullptr);
        EXPECT_EQ(p.pText, nullptr);
        ExpectStroke(p, 0.1f, 200, 200, 200);
        EXPECT_EQ(p.GetAnchorCount(), 4u);
        ASSERT_NE(p.pHeader, nullptr);
        EXPECT_EQ(TextOf(p.pHeader), "Pool");
        EXPECT_EQ(FontSize(*p.pHeader), Points(16));
        EXPECT_EQ(p.pHeader->nSwimlaneRole, 2);
        ExpectStroke(*p.pHeader, 0.1f, 0, 0, 0);
        const float hh = p.pHeader->vHalfSize.y;
        EXPECT_NEAR(hh, FittedHalfHeight(*p.pHeader), 1e-4);
        // The fitted height must come from real text. Empty bounds would also satisfy the check
        // above, but with a very small cell.
        EXPECT_GT(hh, 3);
        ASSERT_EQ(p.GetLaneCount(), 2u);
        const float lane = c.laneWidth > 0 ? c.laneWidth : 45 - hh / 2;
        for (unsigned i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // The lane arrays hold plain symbols, so the casts check that each slot has the right
            // kind of cell and give access to the text bounds of the name.
            auto* name = dynamic_cast<KDSymbolSwimlaneName*>(p.arLaneNames[i]);
            auto* field = dynamic_cast<KDSymbolSwimlaneField*>(p.arLaneFields[i]);
            ASSERT_NE(name, nullptr);
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(TextOf(name), "Lane");
            EXPECT_EQ(FontSize(*name), Points(14));
            EXPECT_EQ(name->nSwimlaneRole, 2);
            EXPECT_EQ(field->nSwimlaneRole, 0);
            EXPECT_EQ(field->pText, nullptr);
            ExpectStroke(*name, 0.1f, 0, 0, 0);
            ExpectStroke(*field, 0.1f, 0, 0, 0);
            // The x half-size of a cell runs across its lane in every pool. In the pool with rows
            // it is therefore half the height of the row.
            EXPECT_NEAR(name->vHalfSize.x, lane, 1e-3);
            EXPECT_NEAR(field->vHalfSize.x, lane, 1e-3);
            EXPECT_NEAR(name->vHalfSize.y, FittedHalfHeight(*name), 1e-4);
        }
        // The children fill the pool: the header across the top, the lanes below it.
        const float ph = p.vHalfSize.y, pw = p.vHalfSize.x;
        // Half-sizes are in the pool's own frame. The Horizontal Pool is 90 by 130 there and
        // turned a quarter, so on the page it is as wide and as high as the other pool with rows.
        ExpectNear(p.vHalfSize, c.index == 1 ? 90 : 130, c.index == 1 ? 130 : 90);
        ExpectNear(p.vPosition, at.x, at.y);
        // The top edge lies at -ph in the pool's frame, and the header's centre lies its own
        // half-height below that edge.
        ExpectNear(Local(p, *p.pHeader), 0, hh - ph);
        EXPECT_NEAR(p.pHeader->vHalfSize.x, pw, 1e-3);
        const float mh = p.arLaneNames[0]->vHalfSize.y;
        if (c.index != 2) {
            for (unsigned i = 0; i < 2; ++i) {
                // Lanes stand edge to edge from the left side. With pw = 130 and lane = 65 the
                // centres are at -65 and 65.
                const float x = -pw + lane + 2 * lane * float(i);
                // The header ends at 2 * hh - ph. The name follows directly below it, and the
                // field directly below the name.
                ExpectNear(Local(p, *p.arLaneNames[i]), x, 2 * hh - ph + mh);
                ExpectNear(Local(p, *p.arLaneFields[i]), x, 2 * hh - ph + 2 * mh + p.arLaneFields[i]->vHalfSize.y);
                // The field takes the height left over by header and name. With ph = 90, hh = 10
                // and mh = 8 it has a half-height of 72, and 10 + 8 + 72 is 90 again.
                EXPECT_NEAR(p.arLaneFields[i]->vHalfSize.y, ph - hh - mh, 1e-3);
                EXPECT_NEAR(p.arLaneFields[i]->rRotation.s, c.sine, 1e-6);
            }
        } else {
            for (unsigned i = 0; i < 2; ++i) {
                // Rows are stacked below the header. With hh = 10, ph = 90 and lane = 40 the
                // centres are at -30 and 50, so the second row ends at 90, the pool's lower edge.
                const float y = 2 * hh - ph + lane + 2 * lane * float(i);
                // The name cells stand along the left edge. Since they are turned a quarter, their
                // half-height mh counts along the pool's x axis.
                ExpectNear(Local(p, *p.arLaneNames[i]), -pw + mh, y);
                // Only the name takes room from the row's length, as the header lies above the
                // rows. With pw = 130 and mh = 8 the field has a half-height of 122.
                EXPECT_NEAR(p.arLaneFields[i]->vHalfSize.y, pw - mh, 1e-3);
                ExpectNear(Local(p, *p.arLaneFields[i]), -pw + 2 * mh + p.arLaneFields[i]->vHalfSize.y, y);
                // The rows' cells stand a quarter turn from the pool.
                EXPECT_NEAR(p.arLaneFields[i]->rRotation.s, -1, 1e-6);
            }
        }
        GraphExpectChildrenOnce(p);
        // One header, two lane names and two lane fields.
        EXPECT_EQ(Children(p).size(), 5u);
    }
}

// The cells of a pool have factories of their own, but these give the same catalogue and index as
// the Vertical Pool. A stored pair (catalogue, 0) therefore cannot tell a lone cell from a pool,
// which is what ACellStoredUnderTheHiddenPairLoadsAsAPool relies on.
TEST_F(SwimlaneCatalogue, HiddenCellFactoriesAnswerTheHiddenPair)
{
    struct Case {
        KDSymbolFactory* factory;
        const char* name;
    };
    for (const Case& c : {Case{GetSwimlaneNameFactory(), "Swimlane Name Field"},
                          Case{GetSwimlaneFieldFactory(), "Swimlane Field"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.factory->GetName(), c.name);
        EXPECT_EQ(c.factory->GetCatalogueIndex(), kKDSwimlaneCatalogue);
        EXPECT_EQ(c.factory->GetIndexInCatalogue(), 0u);
        KDSymbol* cell = c.factory->CreateSymbol();
        EXPECT_EQ(cell->GetFactory(), c.factory);
        // A bare cell has a unit half-size and neither stroke nor text. The strokes, texts and
        // sizes seen in a new pool are given to the cells when the pool is built and laid out.
        EXPECT_EQ(cell->vHalfSize, Vec2<float>(1, 1));
        EXPECT_EQ(cell->GetAnchorCount(), 0u);
        EXPECT_EQ(cell->pStroke, nullptr);
        EXPECT_EQ(cell->pText, nullptr);
        KDNode* node = c.factory->CreateNode(cell);
        ASSERT_NE(node, nullptr);
        // Only lane names and headers can be typed into; a field's node refuses text.
        EXPECT_EQ(node->IsTextEditable(), c.factory == GetSwimlaneNameFactory());
        // The node goes before the symbol it was made for, so that it is never left pointing at a
        // freed cell.
        delete node;
        delete cell;
        PathKindCanvas canvas(32, 24);
        {
            // The painter lives in a scope of its own, so it is finished before the pixels are
            // read below.
            LImageBufferPainterDirect surface(canvas.buffer);
            c.factory->DrawIcon(surface.context, 32, 24);
        }
        // The cells have no icon: after drawing, every pixel is still fully transparent.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) ASSERT_EQ(canvas.Alpha(x, y), 0);
    }
}

// --- Lanes ---

TEST_F(SwimlaneCatalogue, AddedLaneTakesTheLastLanesWidthAndWidensThePool)
{
    // The lanes are first made 50 and 80 wide, so that the new lane can be told from a copy of the
    // first lane or of the default 65.
    PoolDoc d(Pool(0));
    d.Sync();
    KDSymbolSwimlanePool& p = *d.s;
    Drag(*p.arLaneFields[0], 50, p.arLaneFields[0]->vHalfSize.y);
    // Each drag is laid out before the next one. The pool goes from 130 to 50 + 65 = 115, and then
    // with the second drag back to 50 + 80 = 130.
    d.Sync();
    Drag(*p.arLaneFields[1], 80, p.arLaneFields[1]->vHalfSize.y);
    d.Sync();
    ASSERT_NEAR(p.vHalfSize.x, 130, 1e-3);
    p.UpdateLanes(3);
    d.Sync();
    ASSERT_EQ(p.GetLaneCount(), 3u);
    EXPECT_NEAR(p.arLaneFields[0]->vHalfSize.x, 50, 1e-3);
    EXPECT_NEAR(p.arLaneFields[1]->vHalfSize.x, 80, 1e-3);
    EXPECT_NEAR(p.arLaneFields[2]->vHalfSize.x, 80, 1e-3);
    EXPECT_NEAR(p.arLaneNames[2]->vHalfSize.x, 80, 1e-3);
    // The pool's half-width is the sum of the lanes' half-widths: 50 + 80 + 80 = 210. The lanes
    // that were there keep their size and the pool gives way.
    EXPECT_NEAR(p.vHalfSize.x, 210, 1e-3);
    EXPECT_EQ(TextOf(p.arLaneNames[2]), "Lane");
    GraphExpectChildrenOnce(p);
}

TEST_F(SwimlaneCatalogue, EqualWidthsShareThePoolsWidthAndAPoolKeepsOneLane)
{
    PoolDoc d(Pool(0));
    d.Sync();
    KDSymbolSwimlanePool& p = *d.s;
    p.UpdateLanes(3);
    d.Sync();
    // Dragging the pool itself makes its lanes fit the new width, while dragging a lane, as below,
    // makes the pool fit its lanes.
    Drag(p, 150, p.vHalfSize.y);
    d.Sync();
    Drag(*p.arLaneFields[0], 20, p.arLaneFields[0]->vHalfSize.y);
    d.Sync();
    // Read after the layout, since narrowing the first lane to 20 has changed the pool's width as
    // well.
    const float width = p.vHalfSize.x;
    p.SetUniformWidth();
    d.Sync();
    for (unsigned i = 0; i < 3; ++i) {
        // Equalising keeps the total and shares it out, so each of the three lanes gets a third
        // and the pool stays as wide as it was.
        EXPECT_NEAR(p.arLaneFields[i]->vHalfSize.x, width / 3, 1e-3);
        EXPECT_NEAR(p.arLaneNames[i]->vHalfSize.x, width / 3, 1e-3);
    }
    EXPECT_NEAR(p.vHalfSize.x, width, 1e-3);
    // Exactly 150 when made equal at that width.
    Drag(p, 150, p.vHalfSize.y);
    d.Sync();
    p.SetUniformWidth();
    d.Sync();
    for (unsigned i = 0; i < 3; ++i) EXPECT_NEAR(p.arLaneFields[i]->vHalfSize.x, 50, 1e-3);
    // Down to one lane, and no further.
    p.UpdateLanes(1);
    d.Sync();
    // The lane that remains keeps its 50, and the pool shrinks to it.
    EXPECT_NEAR(p.vHalfSize.x, 50, 1e-3);
    p.UpdateLanes(0);
    // 2^32 has only zero bits in its lower half, so a count cut to 32 bits would arrive as 0. Both
    // calls must leave the one lane in place.
    p.UpdateLanes(uint64_t(1) << 32);
    d.Sync();
    EXPECT_EQ(p.GetLaneCount(), 1u);
    // The header, one lane name and one lane field.
    EXPECT_EQ(Children(p).size(), 3u);
    // A pool without lanes would have no width to share out, so this also watches for a division
    // that went wrong.
    EXPECT_TRUE(std::isfinite(p.vHalfSize.x) && std::isfinite(p.vHalfSize.y));
}

TEST_F(SwimlaneCatalogue, RowsOfHorizontalPool2GrowThePoolsHeight)
{
    PoolDoc d(Pool(2));
    d.Sync();
    KDSymbolSwimlanePool& p = *d.s;
    // In this pool a field's x half-size is the half-height of its row, which is why it is
    // compared with the pool's y below.
    const float h = p.vHalfSize.y, last = p.arLaneFields[1]->vHalfSize.x;
    p.UpdateLanes(3);
    d.Sync();
    EXPECT_NEAR(p.arLaneFields[2]->vHalfSize.x, last, 1e-3);
    // The new row adds its whole height to the pool instead of squeezing the others. With h = 90
    // and rows of 40 the pool grows to 130, and taking the row away brings back 90.
    EXPECT_NEAR(p.vHalfSize.y, h + last, 1e-3);
    p.UpdateLanes(2);
    d.Sync();
    EXPECT_NEAR(p.vHalfSize.y, h, 1e-3);
    // The header does not take part in the sharing. With a pool of 90 and a header of 10, 80 is
    // left and each of the two rows gets 40.
    const float below = p.vHalfSize.y - p.pHeader->vHalfSize.y;
    p.SetUniformWidth();
    d.Sync();
    for (unsigned i = 0; i < 2; ++i) EXPECT_NEAR(p.arLaneFields[i]->vHalfSize.x, below / 2, 1e-3);
}

TEST_F(SwimlaneCatalogue, ALongLaneNameMakesEveryNameAndThePoolTallerWithTheTopEdgeKept)
{
    PoolDoc d(Pool(0));
    d.Sync();
    KDSymbolSwimlanePool& p = *d.s;
    // Page y grows downwards, so the top edge is the centre less the half-height.
    const float top = p.vPosition.y - p.vHalfSize.y, h = p.vHalfSize.y;
    const float mh = p.arLaneNames[0]->vHalfSize.y;
    SetText(*p.arLaneNames[0], "A long lane name that breaks over several lines in its narrow cell, again and again and again and again");
    d.Sync();
    const float grown = p.arLaneNames[0]->vHalfSize.y;
    // The name must have broken over further lines. Without this check the comparisons below would
    // also hold for a cell that never grew.
    EXPECT_GT(grown, mh + 2);
    EXPECT_NEAR(grown, FittedHalfHeight(*static_cast<KDSymbolSwimlaneName*>(p.arLaneNames[0])), 1e-3);
    // The name row has one height for all lanes, that of the tallest name, so the short name grows
    // along with the long one.
    EXPECT_NEAR(p.arLaneNames[1]->vHalfSize.y, grown, 1e-4);
    // The fields keep their height and the pool grows by what the names gained. If the names go
    // from 8 to 20, the half-height goes from 90 to 102, and the centre must move down by 12 for
    // the top edge to stay.
    EXPECT_NEAR(p.vHalfSize.y, h + grown - mh, 1e-3);
    EXPECT_NEAR(p.vPosition.y - p.vHalfSize.y, top, 1e-3);
}

TEST_F(SwimlaneCatalogue, LaneHandlesKeepTheOppositeEdge)
{
    // A lane widened by 10 from its middle-left (8) or middle-right (16) handle; the pool's centre
    // on the page after the layout. The Horizontal Pool's own x axis runs up the page.
    struct Case {
        unsigned index;
        int handle;
        Vec2<float> centre;
    };
    // The half-width grows by 10, so the centre has to move by 10 for the far edge to stay. With
    // handle 8 the pool goes from 130 to 140 about -10, and its right edge remains at 130. In the
    // turned pool the same move along its own x axis is one up or down the page.
    const Case cases[] = {{0, 8, {-10, 0}}, {0, 16, {10, 0}}, {1, 16, {0, -10}}, {1, 8, {0, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " handle " + std::to_string(c.handle));
        PoolDoc d(Pool(c.index), Vec2<float>(0, 0));
        d.Sync();
        KDSymbolSwimlanePool& p = *d.s;
        const float w = p.vHalfSize.x, lane = p.arLaneFields[1]->vHalfSize.x;
        KDSymbol& field = *p.arLaneFields[1];
        // The second lane is dragged, so the first one shows whether a neighbour is left alone.
        Drag(field, lane + 10, field.vHalfSize.y, c.handle);
        d.Sync();
        EXPECT_NEAR(field.vHalfSize.x, lane + 10, 1e-3);
        EXPECT_NEAR(p.arLaneNames[1]->vHalfSize.x, lane + 10, 1e-3);
        EXPECT_NEAR(p.arLaneFields[0]->vHalfSize.x, lane, 1e-3);
        EXPECT_NEAR(p.vHalfSize.x, w + 10, 1e-3);
        ExpectNear(p.vPosition, c.centre.x, c.centre.y);
    }
}

TEST_F(SwimlaneCatalogue, ATurnedPoolTurnsItsCells)
{
    for (unsigned index : {0u, 2u}) {
        SCOPED_TRACE(index);
        PoolDoc d(Pool(index), Vec2<float>(10, 20));
        d.Sync();
        KDSymbolSwimlanePool& p = *d.s;
        // The cells' places in the pool's own frame before the turn. A rotation about the pool's
        // centre must leave them as they are, whatever happens to the page coordinates.
        const std::vector<Vec2<float>> upright = {Local(p, *p.pHeader), Local(p, *p.arLaneNames[1]),
                                                  Local(p, *p.arLaneFields[1])};
        ASSERT_TRUE(p.SetRotation(Rot2<float>(0.6f, 0.8f)));
        // Setting the rotation turns the pool alone. These two marks make the next update lay the
        // cells out again under the new angle.
        p.nFigureStates |= kKDFigureStateRotated;
        p.nStates |= kKDStateChanged;
        d.Sync();
        EXPECT_NEAR(p.pHeader->rRotation.s, 0.8f, 1e-6);
        // The rows' cells keep their quarter turn on top of the pool's rotation: (0.6, 0.8) turned
        // by (0, -1) gives cosine 0.8 and sine -0.6. The cells of the upright pool simply take the
        // pool's own rotation.
        const Rot2<float> lane = index == 2 ? Rot2<float>(0.8f, -0.6f) : Rot2<float>(0.6f, 0.8f);
        for (KDSymbol* cell : {p.arLaneNames[0], p.arLaneFields[1]}) {
            EXPECT_NEAR(cell->rRotation.c, lane.c, 1e-6);
            EXPECT_NEAR(cell->rRotation.s, lane.s, 1e-6);
        }
        const std::vector<Vec2<float>> turned = {Local(p, *p.pHeader), Local(p, *p.arLaneNames[1]),
                                                 Local(p, *p.arLaneFields[1])};
        // The tolerance is wider here because the places have gone through the rotation and back
        // in single precision.
        for (size_t i = 0; i < turned.size(); ++i) ExpectNear(turned[i], upright[i].x, upright[i].y, 1e-2f);
    }
}

// --- Handles, hits, double clicks ---

using SwimlaneHandles = CatalogueHandles<kKDSwimlaneCatalogue>;

TEST_F(SwimlaneHandles, PoolFieldAndNameMasksAndTheFieldsMiddleHalf)
{
    KDSymbolSwimlanePool* p = Place<KDSymbolSwimlanePool>(0);
    ASSERT_NE(p, nullptr);
    struct Case {
        KDSymbol* object;
        unsigned mask;
    };
    // The field's mask of 24 is 8 + 16, the middle-left and middle-right handles of the lane test,
    // so a lane can only be widened. The pool's mask has these two among others, and names and the
    // header offer no handles at all.
    for (const Case& c : {Case{p, 1882u}, Case{p->arLaneFields[0], 24u}, Case{p->arLaneNames[0], 0u},
                          Case{p->pHeader, 0u}}) {
        SCOPED_TRACE(c.mask);
        EditFigureOperation* op = Edit(c.object);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->handles.handleMask, c.mask);
    }
    KDFigureNode* field = static_cast<KDFigureNode*>(Node(p->arLaneFields[0]));
    ASSERT_NE(field, nullptr);
    const KDSymbol& f = *p->arLaneFields[0];
    const Mat2<float> view = editor->view->GetViewTransform();
    // The point is given from the field's centre in its own units and taken through the document
    // to the view, since the node tests view coordinates.
    auto hit = [&](float x, float y) {
        return field->TestOverlapPoint(view.Transform(::At(f, x, y)), view, nullptr);
    };
    const float w = f.vHalfSize.x, h = f.vHalfSize.y;
    // The field is hit at its centre and out to half its half-width, and missed close to its
    // sides. With w = 65 a point at x = 29 is a hit and one at 58 is not.
    EXPECT_TRUE(hit(0, 0));
    EXPECT_TRUE(hit(0.45f * w, h / 2));
    EXPECT_TRUE(hit(-0.5f * w, h / 2));
    EXPECT_FALSE(hit(0.9f * w, 0));
    EXPECT_FALSE(hit(-0.95f * w, -h / 2));
    EXPECT_FALSE(field->IsTextEditable());
    EXPECT_TRUE(Node(p->pHeader)->IsTextEditable());
    EXPECT_TRUE(Node(p->arLaneNames[1])->IsTextEditable());
    // The pool's own node refuses text, so typing has to go to the header or to a lane name.
    EXPECT_FALSE(Node(p)->IsTextEditable());
}

// --- Undo ---

class SwimlaneUndo : public PathKindTest {};

TEST_F(SwimlaneUndo, UndoingARemovalBringsBackTheSameLanesAndUndoingEqualWidthsTheOldOnes)
{
    PoolDoc d(Pool(0));
    d.Sync();
    KDSymbolSwimlanePool& p = *d.s;
    p.UpdateLanes(3);
    d.Sync();
    // The pointers are kept to show that undo brings back these very cells. Rebuilt copies with
    // equal contents would not do, as other commands may still refer to the old ones.
    KDSymbol* name = p.arLaneNames[2];
    KDSymbol* field = p.arLaneFields[2];
    SetText(*name, "Shipping");
    // Fill, stroke, text and width all differ from those of a new lane, so a lane made afresh in
    // place of the old one would be noticed.
    field->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
    KDInstallSolidStroke(*field, 0.7f, LGuiColorAlpha(0, 0xFF00, 0, 255));
    Drag(*field, 70, field->vHalfSize.y, 16);
    d.Sync();
    const float width = p.vHalfSize.x;
    // Wraps a lane action as an undoable step. The state and the lane count have to be read before
    // the action runs, because the command is built from them and afterwards the old values are
    // gone. The caller owns the command and deletes it.
    auto act = [&](const std::function<void()>& action) {
        KDSwimlaneState was;
        EXPECT_TRUE(p.SaveLaneState(was));
        const unsigned long n = p.GetLaneCount();
        action();
        KDCommand* c = KDEditSwimlaneUndo(&p, n, &was);
        d.Sync();
        return c;
    };
    KDCommand* removal = act([&] { p.UpdateLanes(2); });
    // The pool gives up exactly the removed lane's 70, and the other two lanes keep their 65.
    EXPECT_NEAR(p.vHalfSize.x, width - 70, 1e-3);
    // Repeated many times so that a cell that is lost, copied or held twice in a cycle shows up in
    // the pointers here or in the count after the loop.
    for (int cycle = 0; cycle < 100; ++cycle) {
        removal->Undo();
        d.Sync();
        ASSERT_EQ(p.GetLaneCount(), 3u);
        ASSERT_EQ(p.arLaneNames[2], name);
        ASSERT_EQ(p.arLaneFields[2], field);
        removal->Execute();
        d.Sync();
        ASSERT_EQ(p.GetLaneCount(), 2u);
    }
    // Flat: the removed cells are held once each.
    EXPECT_EQ(p.arRemovedLanes.size, 2u);
    removal->Undo();
    d.Sync();
    EXPECT_EQ(TextOf(name), "Shipping");
    EXPECT_NE(field->pFillBrush, nullptr);
    ExpectStroke(*field, 0.7f, 0, 255, 0);
    EXPECT_NEAR(field->vHalfSize.x, 70, 1e-3);
    EXPECT_NEAR(p.vHalfSize.x, width, 1e-3);
    // After the undo the cells belong to the pool's lanes again and must no longer be on the
    // removed list, or they would have two owners.
    EXPECT_EQ(p.arRemovedLanes.size, 0u);
    GraphExpectChildrenOnce(p);
    EXPECT_EQ(Children(p).size(), 7u);
    d.Sync();
    // The pool's own node and one for each of its seven children: the header, three names and
    // three fields.
    ASSERT_EQ(d.nodes.size(), 8u);

    KDCommand* equal = act([&] { p.SetUniformWidth(); });
    // The lanes were 65, 65 and 70, together 200, so each becomes about 66.7.
    EXPECT_NEAR(p.arLaneFields[2]->vHalfSize.x, width / 3, 1e-3);
    equal->Undo();
    d.Sync();
    // Undo restores each lane's own width from the saved state. The total alone would not tell how
    // it had been divided.
    EXPECT_NEAR(p.arLaneFields[2]->vHalfSize.x, 70, 1e-3);
    EXPECT_NEAR(p.arLaneFields[0]->vHalfSize.x, 65, 1e-3);
    equal->Execute();
    d.Sync();
    EXPECT_NEAR(p.arLaneFields[2]->vHalfSize.x, width / 3, 1e-3);
    delete equal;
    // The removal was last undone, so its lane is in use by the pool. Deleting the command must
    // leave that lane alone, as the pool is worked on further below.
    delete removal;

    // Adding and undoing over and over reuses the added lane.
    KDCommand* added = act([&] { p.UpdateLanes(4); });
    // Taken after the first run of the action. The same pointer after a hundred rounds shows that
    // redo puts the kept lane back and makes no new one.
    KDSymbol* fourth = p.arLaneNames[3];
    for (int cycle = 0; cycle < 100; ++cycle) {
        added->Undo();
        d.Sync();
        added->Execute();
        d.Sync();
    }
    EXPECT_EQ(p.arLaneNames[3], fourth);
    // The loop ends on Execute(), so the fourth lane is in the pool and nothing waits on the
    // removed list.
    EXPECT_EQ(p.arRemovedLanes.size, 0u);
    delete added;
}

TEST_F(SwimlaneUndo, ALaneRemovedJustBeforeThePoolIsFreedIsFreedOnce)
{
    // Under AddressSanitizer a double free or a leak fails the run.
    for (int synced = 0; synced < 2; ++synced) {
        KDSymbol* s = Pool(0)->CreateSymbol();
        auto* p = static_cast<KDSymbolSwimlanePool*>(s);
        // Lanes three and four are added and removed without any layout between, so they have
        // never had nodes when the pool goes.
        p->UpdateLanes(4);
        p->UpdateLanes(1);
        if (synced) {
            // The second round detaches the marked cells and clears the states before the pool is
            // freed; the first one frees it with the marks still set.
            p->DetachMarked();
            p->ClearStates();
        }
        // Going from four lanes to one removes three, each with a name and a field. The pool still
        // holds these six cells and has to free them with itself.
        EXPECT_EQ(p->arRemovedLanes.size, 6u);
        delete s;
    }
}

// --- Blobs ---

class SwimlaneBlobs : public CatalogueFiles {};

TEST_F(SwimlaneBlobs, ChunksInOrderAndSaveLoadSaveGivesTheSameBytesOrderAndTexts)
{
    for (unsigned index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        PoolDoc d(Pool(index));
        d.Sync();
        d.s->UpdateLanes(3);
        // A text that differs from the default in the middle lane shows whether the names come
        // back in their order.
        SetText(*d.s->arLaneNames[1], "Second");
        d.Sync();
        const std::vector<unsigned char> blob = CompositeBlob(*d.s);
        // The lane count comes first, then the header's chunks, which start with its index and end
        // with its record. The order matters because the comparison is exact.
        std::vector<uint16_t> ids = {0x9208, 0x9202, 0x9203, 0x9201};
        // Four chunks for each lane, the indices of name and field before their records. With
        // three lanes this makes 4 + 3 * 4 = 16 chunks.
        for (int i = 0; i < 3; ++i) ids.insert(ids.end(), {0x9205, 0x9207, 0x9204, 0x9206});
        EXPECT_EQ(BlobChunkIds(blob), ids);
        PoolDoc read(MadeComposite{CompositeRead(Pool(index), blob)});
        ASSERT_NE(read.s, nullptr);
        GraphExpectChildrenOnce(*read.s);
        // The pool is written again without a layout between, so the bytes depend only on what the
        // reader restored.
        EXPECT_EQ(CompositeBlob(*read.s), blob);
        ASSERT_EQ(read.s->GetLaneCount(), 3u);
        EXPECT_EQ(read.s->pHeader->nSiblingIndex, d.s->pHeader->nSiblingIndex);
        for (unsigned i = 0; i < 3; ++i) {
            // The index among the siblings is stored for each cell, so the order of the children
            // survives as well as the order of the lanes.
            EXPECT_EQ(read.s->arLaneNames[i]->nSiblingIndex, d.s->arLaneNames[i]->nSiblingIndex);
            EXPECT_EQ(TextOf(read.s->arLaneNames[i]), TextOf(d.s->arLaneNames[i]));
        }
    }
}

TEST_F(SwimlaneBlobs, PoolsSurviveTheDocumentAndADeletedLaneNameStaysDeleted)
{
    for (unsigned index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        KDSymbol* s = Pool(index)->CreateSymbol();
        auto* p = static_cast<KDSymbolSwimlanePool*>(s);
        delete p->arLaneNames[1]->pText;
        // The pointer is cleared along with the text, since otherwise the writer and the
        // destructor would follow freed memory.
        p->arLaneNames[1]->pText = nullptr;
        const Vec2<float> size = p->vHalfSize;
        // The checks run on the pool as it was read back, not on the one built here.
        ExpectTwoRounds(s, [size](const KDSymbol& read) {
            const auto* q = dynamic_cast<const KDSymbolSwimlanePool*>(&read);
            ASSERT_NE(q, nullptr);
            ASSERT_EQ(q->GetLaneCount(), 2u);
            EXPECT_EQ(TextOf(q->arLaneNames[0]), "Lane");
            // A lane name without text must stay so. The reader may not fill the gap with the
            // default "Lane" of a new pool.
            EXPECT_EQ(q->arLaneNames[1]->pText, nullptr);
            EXPECT_EQ(TextOf(q->pHeader), "Pool");
            EXPECT_EQ(Children(read).size(), 5u);
            (void)size;
        });
    }
}

// A damaged blob of a pool with lanes of three: chunk by chunk rewritten.
TEST_F(SwimlaneBlobs, DamagedBlobsLoadCleanAndLinkEveryCellOnce)
{
    // Each row rewrites a sound blob of three lanes through its edit and states what the reader
    // must make of it.
    struct Case {
        const char* what;
        GraphEdit edit;
        int lanes;      // lanes after loading; -1: a new pool's two default lanes
        bool headerBare;  // the header read without its record
    };
    auto lanes = [](int32_t n) { return GraphSetInt(0x9208, n); };
    // Copies every chunk and writes the chosen one a second time directly after the first.
    auto twice = [](uint16_t id) {
        return GraphEdit([id](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
            GraphPutChunk(w, c);
            if (c.id == id) GraphPutChunk(w, c);
        });
    };
    auto nanRecord = [](uint16_t id, uint16_t value) {
        // The first record of the id with one frame value NaN, infinity for the second id.
        return GraphEdit([id, value](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
            // Other chunks pass through unchanged. Each chunk with the given id is replaced by a
            // short record holding just two values, a plain 5 and the one that is not finite.
            if (c.id != id) return GraphPutChunk(w, c);
            w.StartContainer(id);
            w.WriteFloat(0x1510, 5);
            // The value's id decides which it is: 0x1512 gets infinity and any other id gets NaN.
            w.WriteFloat(value, value == 0x1512 ? INFINITY : NAN);
            w.EndContainer(id);
        });
    };
    auto index = [](uint16_t id, int32_t value) { return GraphSetInt(id, value); };
    // A lane count that is missing, repeated, not positive or larger than the stored records makes
    // the reader fall back to a new pool of two lanes, while a smaller count is obeyed. Damaged
    // indices cost only the stored order. The seven cells use slots 0 to 6, so a header index of 7
    // is the first one outside.
    const Case cases[] = {
        {"intact", GraphKeepAll(), 3, false},
        {"no lane count", GraphDropIds({0x9208}), -1, false},
        {"a lane count of 0", lanes(0), -1, false},
        {"a negative lane count", lanes(-3), -1, false},
        {"a lane count of 2^31 - 1", lanes(0x7FFFFFFF), -1, false},
        {"more lanes than records", lanes(4), -1, false},
        {"the lane count twice", twice(0x9208), -1, false},
        {"fewer lanes than records", lanes(2), 2, false},
        {"an empty lane count", GraphEmptyScalars(), -1, false},
        {"the header's index past the slots", index(0x9202, 7), 3, false},
        {"a negative header index", index(0x9202, -1), 3, false},
        {"every lane name at slot 0", index(0x9205, 0), 3, false},
        {"every field at slot 6", index(0x9207, 6), 3, false},
        {"no indices", GraphDropIds({0x9202, 0x9205, 0x9207}), 3, false},
        {"no header record", GraphDropIds({0x9201}), 3, true},
        {"a NaN in the header's record", nanRecord(0x9201, 0x1511), 3, true},
        {"infinity in a field's record", nanRecord(0x9206, 0x1512), 3, false},
        {"a record twice", twice(0x9204), 3, false},
        {"unknown chunks", GraphEdit([](VgdWriter& w, const LSDFUnknownChunk& c, unsigned) {
             // A chunk with an id the pool does not use is put before every real one. The reader
             // has to step over it and still find all three lanes.
             w.WriteInt(0x7777, 5);
             GraphPutChunk(w, c);
         }),
         3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh pool for every case, so that no edit builds on an earlier one.
        PoolDoc plain(Pool(0));
        plain.Sync();
        plain.s->UpdateLanes(3);
        plain.Sync();
        const std::vector<unsigned char> damaged = GraphEditedBlob(CompositeBlob(*plain.s), c.edit);
        PoolDoc d(MadeComposite{CompositeRead(Pool(0), damaged)});
        ASSERT_NE(d.s, nullptr);
        KDSymbolSwimlanePool& p = *d.s;
        GraphExpectChildrenOnce(p);
        // The fallback pool has two lanes, so -1 in the table stands for a count of 2 here.
        const unsigned long n = c.lanes < 0 ? 2 : unsigned(c.lanes);
        ASSERT_EQ(p.GetLaneCount(), n);
        EXPECT_EQ(Children(p).size(), 2 * n + 1);
        ASSERT_NE(p.pHeader, nullptr);
        // A header whose record is missing or refused still exists, but has no stroke. That is how
        // the test tells it from one that was read in full.
        EXPECT_EQ(p.pHeader->pStroke == nullptr, c.headerBare);
        if (c.lanes < 0) {
            // The fallback pool is complete with its default texts, not a shell with two empty
            // lanes.
            EXPECT_EQ(TextOf(p.pHeader), "Pool");
        }
        // Laid out to the stored half-size as the loader sets it; every cell has a node.
        p.vHalfSize = plain.s->vHalfSize;
        // This mark makes the next layout fit the lanes to the half-size set above. Two or three
        // lanes must then fill the same width.
        p.nFigureStates |= kKDFigureStateResized;
        d.Sync();
        // The pool itself, its header, and a name and a field for each lane.
        EXPECT_EQ(d.nodes.size(), 2 * n + 2);
        EXPECT_NEAR(p.vHalfSize.x, plain.s->vHalfSize.x, 1e-2);
        for (KDSymbol* o : d.Objects()) {
            // One value that is not finite would spread through the layout to the neighbouring
            // cells, so every object is checked, not just the damaged one.
            EXPECT_TRUE(std::isfinite(o->vPosition.x) && std::isfinite(o->vPosition.y));
            EXPECT_TRUE(std::isfinite(o->vHalfSize.x) && std::isfinite(o->vHalfSize.y));
        }
        const std::vector<unsigned char> again = CompositeBlob(p);
        PoolDoc twiceRead(MadeComposite{CompositeRead(Pool(0), again)});
        ASSERT_NE(twiceRead.s, nullptr);
        // Once repaired, a pool has to be stable: what it saves must load and save again to the
        // same bytes.
        EXPECT_EQ(CompositeBlob(*twiceRead.s), again);
    }
}

TEST_F(SwimlaneBlobs, KeptFuzzInputsRead)
{
    const std::string folder = std::string(VG_DIAGRAMS_DIR) + "/catalogues/tests/data/swimlane/fuzz";
    // In the mode that writes references, the blobs of the three new pools are stored as starting
    // inputs before the folder is read.
    if (GraphWritingReferences()) {
        for (unsigned index = 0; index < 3; ++index) {
            PoolDoc seed(Pool(index));
            seed.Sync();
            GraphWriteInput(folder + "/default-" + std::to_string(index) + ".blob", CompositeBlob(*seed.s));
        }
    }
    const auto inputs = GraphKeptInputs(folder);
    for (const auto& input : inputs) {
        // Every input is read as each of the three kinds, because the blob does not decide which
        // factory it is given to.
        for (unsigned index = 0; index < 3; ++index) {
            SCOPED_TRACE(input.first + " as " + std::to_string(index));
            PoolDoc d(MadeComposite{CompositeRead(Pool(index), input.second)});
            // The reader may refuse an input and give no symbol. Whatever it does accept must hold
            // together, survive a layout and be writable.
            if (!d.symbol) continue;
            GraphExpectChildrenOnce(*d.symbol);
            d.Sync();
            (void)CompositeBlob(*d.symbol);
        }
    }
    // At least the three default blobs must be there. With an empty folder the loop above would
    // check nothing and still pass.
    EXPECT_GE(inputs.size(), 3u);
}

TEST_F(SwimlaneBlobs, ACellStoredUnderTheHiddenPairLoadsAsAPool)
{
    // A cell written alone names (16, 0) and stores an empty blob: it comes back as a new
    // Vertical Pool fitted to the stored half-size, with the cell's stroke and text.
    KDSymbol* cell = GetSwimlaneNameFactory()->CreateSymbol();
    cell->pText = KDSymbolSwimlanePool::CreateLaneText("Cell");
    KDInstallSolidStroke(*cell, 0.4f, LGuiColorAlpha(0, 0, 0xFF00, 255));
    cell->vHalfSize = Vec2<float>(60, 40);
    // The callback sees the figure after loading, which by then is a pool and no longer the lone
    // cell that was written.
    ExpectTwoRounds(cell, [](const KDSymbol& read) {
        const auto* p = dynamic_cast<const KDSymbolSwimlanePool*>(&read);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetLaneCount(), 2u);
        // The cell's text sits on the pool itself, which in a new pool has none; the five children
        // are the usual ones of a pool with two lanes.
        EXPECT_EQ(TextOf(&read), "Cell");
        ExpectStroke(read, 0.4f, 0, 0, 255);
        EXPECT_NEAR(read.vHalfSize.x, 60, 1e-3);
        // Marked for the layout that fits its lanes to that width.
        EXPECT_NE(read.nFigureStates & kKDFigureStateResized, 0u);
        EXPECT_EQ(Children(read).size(), 5u);
    });
}

// --- Paint ---

TEST_F(SwimlaneCatalogue, BoundsCoverPaintAndLabelsArePaintedOnce)
{
    for (unsigned index = 0; index < 3; ++index) {
        // Pools are checked together with their children, since a pool without its cells paints no
        // text at all.
        ExpectCompositeBoundsCoverPaint(Pool(index)->GetName(), Pool(index));
        ExpectCompositeOneTextPaint(Pool(index)->GetName(), Pool(index));
    }
    for (KDSymbolFactory* f : {GetSwimlaneNameFactory(), GetSwimlaneFieldFactory()}) {
        // The hidden cells are single figures, so the plain checks are used for them.
        ExpectBoundsCoverPaint(f->GetName(), f);
        ExpectOneTextPaint(f->GetName(), f);
    }
}

TEST_F(SwimlaneCatalogue, IconsMatchTheirReferences)
{
    // The sheet covers the three entries shown in the palette. The hidden cells are left out,
    // having no icon.
    ExpectIconsInBothThemes("SwimlaneCatalogue.IconsMatchTheirReferences",
                            [](bool dark) { ExpectIconSheetsMatch(kKDSwimlaneCatalogue, 3, "swimlane", dark); });
}

// --- In the main window ---

using SwimlaneUserPath = CatalogueUserPath;

// The pools are too large for three on one board: the two upright ones, then the turned one,
// each a case of its own so that each has the whole time a case is given.
TEST_F(SwimlaneUserPath, EveryPoolPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(kKDSwimlaneCatalogue, {0, 2}, "swimlane");
}

TEST_F(SwimlaneUserPath, TheTurnedPoolPlacedTypedIntoJoinedSavedOpenedAndExported)
{
    ExpectUserPath(kKDSwimlaneCatalogue, {1}, "swimlane-turned");
}

// The header's text comes first and the lane names follow in order, so a pool with three lanes
// gives four entries.
std::vector<std::string> LaneTexts(const KDSymbolSwimlanePool& p)
{
    std::vector<std::string> out{TextOf(p.pHeader)};
    for (uint64_t i = 0; i < p.arLaneNames.size; ++i) out.push_back(TextOf(p.arLaneNames[i]));
    return out;
}

// These are half-widths read from the fields, in the order of the lanes.
std::vector<float> LaneWidths(const KDSymbolSwimlanePool& p)
{
    std::vector<float> out;
    for (uint64_t i = 0; i < p.arLaneFields.size; ++i) out.push_back(p.arLaneFields[i]->vHalfSize.x);
    return out;
}

// A pool placed from its panel cell and given and deprived of lanes through its context menu: a
// right click on the pool opens the menu, whose "Edit Swimlane" item is chosen there.
struct LaneMenuChoice {
    int command = 0;
    int shown = 0;       // menus opened
    bool found = false;  // the item was in the submenu
};
// The menu hook is a plain function without room for the test's own data, so the wanted command
// and the outcome pass through this global. A test has to reset it before use.
LaneMenuChoice gLaneMenu;

bool VGChooseLaneItem(MainDialog&, LPopupMenu& menu)
{
    // Counted before the item is looked up. A waiting test can thus tell a menu that never opened
    // from one that opened without the item.
    ++gLaneMenu.shown;
    GtkWidget* sub = LCocoaMenuImpl::getSubmenu(menu.hMenu, "Edit Swimlane");
    GtkWidget* item = sub ? LCocoaMenuImpl::findFirstItem(sub, gLaneMenu.command) : nullptr;
    gLaneMenu.found = item != nullptr;
    // Runs the item's action at once, within the hook, without a pointer having to hit the
    // submenu.
    if (item) gtk_menu_item_activate(GTK_MENU_ITEM(item));
    return true;
}

// The names of the document's top-level symbols, for a failure's message.
std::string TopLevelNames(KDEditor& editor)
{
    // Objects that are not symbols, and symbols without a factory, are listed as "?", so the
    // helper can be used on any document.
    std::string out;
    for (KDObject* o = editor.document->pFirstChild; o; o = o->pNextSibling) {
        const KDSymbolFactory* f = o->GetObjectType() == kKDObjectTypeSymbol ? static_cast<KDSymbol*>(o)->GetFactory() : nullptr;
        out += std::string(f ? f->GetName() : "?") + "; ";
    }
    return out;
}

TEST_F(SwimlaneUserPath, PlacedPoolsTakeAndLoseLanesThroughTheirMenuAndReopenSo)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    char pattern[] = "/tmp/vg-swimlane-menu-XXXXXX";
    // mkdtemp writes the final name into the pattern, which is why that is a writable array and
    // not a constant string.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder = pattern;
    // A pool placed beside another is not joined to it.
    ASSERT_TRUE(LUserSettingSetString("Settings", "AutoConnect", "0"));
    // Lives until the test ends, so it also takes effect when an ASSERT returns early.
    ReleaseInput release;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    w->CmNewBlank();
    KDDocumentWindow* d = w->CurrentDocument();
    ASSERT_NE(d, nullptr);
    KDEditor& editor = d->editor;
    KDSymbolPanel* panel = w->SidePanel();
    ASSERT_NE(panel, nullptr);
    panel->Command(kKDCommandCatalogueFirst + int(kKDSwimlaneCatalogue), 0);
    GtkWidget* canvas = editor.view->GetPaintView();
    ASSERT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_mapped(panel->symbols.GetPaintView()) && gtk_widget_get_mapped(canvas) &&
               gtk_widget_get_allocated_width(canvas) > 300 && panel->symbols.catalogue == kKDSwimlaneCatalogue;
    }));
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    // Leaves the maximised state before asking for a size, since a maximised window would not take
    // it. The canvas positions used below count on a window of this size.
    gtk_window_unmaximize(GTK_WINDOW(w->pNativeWindow));
    gtk_window_resize(GTK_WINDOW(w->pNativeWindow), 1000, 700);
    ASSERT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
    ASSERT_TRUE(VGTestNextFrame(canvas));
    // Read once the window is in place. The pixel positions for placing the pools are multiplied
    // by it.
    scale = w->GetBackingScaleFactor();
    w->CmZoom(50);
    ASSERT_TRUE(VGTestSettle());
    (void)Xdo({"mousemove", "--sync", "1", "1"});
    w->pPopupMenuHook = VGChooseLaneItem;
    // Starts from zero, as the global may still hold what an earlier test left there.
    gLaneMenu = LaneMenuChoice{};

    auto choose = [&](KDSymbolSwimlanePool* p, int command) {
        gLaneMenu.command = command;
        gLaneMenu.found = false;
        // The number of menus keeps growing over the test, so a new one is recognised by comparing
        // with the count from before the click.
        const int before = gLaneMenu.shown;
        int sx = 0, sy = 0;
        // The pool's middle (a lane field, which the pool takes for itself).
        ASSERT_TRUE(ScreenOf(editor, p->vPosition, sx, sy));
        ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(sx), std::to_string(sy)}));
        ASSERT_TRUE(Xdo({"click", "3"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return gLaneMenu.shown > before; }))
            << "no context menu at " << sx << "," << sy << " header " << p->pHeader->vPosition.x << ","
            << p->pHeader->vPosition.y << " operation " << (editor.operation ? editor.operation->GetOperationType() : -1)
            << " canvas " << gtk_widget_get_allocated_width(canvas) << "x" << gtk_widget_get_allocated_height(canvas);
        EXPECT_TRUE(gLaneMenu.found) << "no item " << command << " under Edit Swimlane";
        // Lets the chosen command finish and be laid out before the caller counts lanes.
        ASSERT_TRUE(VGTestSettle());
    };

    std::vector<KDSymbolSwimlanePool*> pools;
    for (unsigned k = 0; k < 3; ++k) {
        SCOPED_TRACE(Pool(k)->GetName());
        ASSERT_TRUE(panel->symbols.HasEntry(k));
        ASSERT_TRUE(ClickCell(panel->symbols, int(k)));
        // A click on the panel cell only arms the creation. The test waits for the operation to
        // carry this pool's factory, as the one from the previous round could otherwise be taken
        // for it.
        ASSERT_TRUE(VGTestWaitFor([&] {
            const auto* armed = dynamic_cast<const CreateSymbolOperation*>(editor.operation);
            return armed && armed->factory == Pool(k);
        }));
        ASSERT_TRUE(VGTestSettle());
        // Side by side across the canvas, about as many pixels apart as the pools are wide at 50%.
        const Vec2<float> at = editor.view->GetViewTransform().InverseTransform(
            Vec2<float>(float(110 + 200 * k) * float(scale), 230 * float(scale)));
        int sx = 0, sy = 0;
        ASSERT_TRUE(ScreenOf(editor, at, sx, sy));
        ASSERT_TRUE(Xdo({"mousemove", "--sync", std::to_string(sx - 3), std::to_string(sy - 3)}));
        ASSERT_TRUE(CatalogueClickAt(sx, sy));
        // The pool counts as placed once it is the document's last child and no creation operation
        // still holds a symbol in hand. Checking the child alone could catch the pool while it is
        // still being placed.
        ASSERT_TRUE(VGTestWaitFor([&] {
            return editor.document->pLastChild && KDIsSymbolOfKind(editor.document->pLastChild, kKDSwimlaneCatalogue, k) &&
                   !(editor.operation && editor.operation->GetOperationType() == kKDOperationCreateSymbol &&
                     static_cast<CreateSymbolOperation*>(editor.operation)->symbol);
        })) << "nothing placed: " << TopLevelNames(editor) << " operation "
            << (editor.operation ? editor.operation->GetOperationType() : -1);
        auto* p = dynamic_cast<KDSymbolSwimlanePool*>(editor.document->pLastChild);
        ASSERT_NE(p, nullptr);
        // Back to the pointer tool, so that the coming right click goes to the pool and not to
        // another creation.
        w->CmToolPointer();
        ASSERT_TRUE(VGTestSettle());
        ASSERT_EQ(p->GetLaneCount(), 2u);
        // Command 1901 adds a lane, 1902 takes one away and 1903 makes them equal. The count runs
        // 2, 3, 4, 3.
        choose(p, 1901);
        EXPECT_EQ(p->GetLaneCount(), 3u);
        choose(p, 1901);
        EXPECT_EQ(p->GetLaneCount(), 4u);
        choose(p, 1902);
        EXPECT_EQ(p->GetLaneCount(), 3u);
        // One lane widened, then all made equal from the menu.
        Drag(*p->arLaneFields[0], p->arLaneFields[0]->vHalfSize.x + 20, p->arLaneFields[0]->vHalfSize.y);
        // The lane was widened directly and not by the mouse, so the layout has to be run by hand.
        editor.UpdateDocument();
        // Proves the lanes are uneven beforehand. Otherwise the check for equal widths would pass
        // without the command doing anything.
        ASSERT_GT(LaneWidths(*p)[0], LaneWidths(*p)[1] + 10);
        choose(p, 1903);
        const std::vector<float> equal = LaneWidths(*p);
        for (float width : equal) EXPECT_NEAR(width, equal[0], 1e-3);
        // The last menu action undone from the keyboard and done again.
        ASSERT_TRUE(Xdo({"key", "ctrl+z"}));
        // The undone state is recognised by the wide first lane coming back. The key press is
        // handled later, so the test has to wait for it.
        ASSERT_TRUE(VGTestWaitFor([&] { return LaneWidths(*p)[0] > LaneWidths(*p)[1] + 10; })) << "not undone";
        choose(p, 1903);
        pools.push_back(p);
    }
    w->pPopupMenuHook = nullptr;
    std::vector<std::vector<float>> widths;
    // Copied out now, because closing the document below takes the pools with it and the pointers
    // are then dead.
    for (KDSymbolSwimlanePool* p : pools) widths.push_back(LaneWidths(*p));

    const std::string path = folder + "/menu.vgd";
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(folder, "menu.vgd"));
        ASSERT_TRUE(w->SaveDocument(nullptr));
    }
    ASSERT_FALSE(w->CloseDocument(w->CurrentDocument()));
    ASSERT_TRUE(w->LoadDocument(path.c_str()));
    KDDocumentWindow* opened = w->CurrentDocument();
    ASSERT_NE(opened, nullptr);
    size_t i = 0;
    // Counts only the pools among the top-level objects. They are expected in the order in which
    // they were placed, so i serves both as the catalogue index and as the place in the saved
    // widths.
    for (KDObject* o = opened->editor.document->pFirstChild; o; o = o->pNextSibling) {
        const auto* p = dynamic_cast<const KDSymbolSwimlanePool*>(o);
        if (!p) continue;
        SCOPED_TRACE(i);
        ASSERT_LT(i, widths.size());
        EXPECT_EQ(p->GetFactory(), Pool(unsigned(i)));
        const std::vector<float> got = LaneWidths(*p);
        ASSERT_EQ(got.size(), widths[i].size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], widths[i][k], 1e-3);
        ++i;
    }
    // The loop alone would pass if pools were missing, so their number is checked at the end.
    EXPECT_EQ(i, 3u);
    for (KDDocumentWindow* x = w->pDocuments; x; x = x->next) x->DeleteAutoSave();
}

// --- Lane commands and a picked cell in the main window ---

class SwimlaneWindow : public CompositeWindow {
protected:
    // Gives null when the added figure is not a pool, so callers have to assert the result before
    // using it.
    KDSymbolSwimlanePool* AddPool(unsigned index, float x, float y)
    {
        return dynamic_cast<KDSymbolSwimlanePool*>(AddKind(kKDSwimlaneCatalogue, index, x, y));
    }
};

TEST_F(SwimlaneWindow, APickedLaneNameStaysOnDeleteAndCutAndCopiesItsWholePool)
{
    MainDialog* w = StartWithDocument();
    VG_EDIT_REQUIRE_CLIPBOARD(w);
    KDSymbolSwimlanePool* pool = AddPool(0, 90, 80);
    ASSERT_NE(pool, nullptr);
    // Three lanes and a changed name set this pool apart from a new one. A copy built from
    // defaults would have two lanes and fail the comparison.
    pool->UpdateLanes(3);
    SetText(*pool->arLaneNames[1], "Picked");
    Editor().UpdateDocument();
    // The child is what is picked, but the callback expects a whole pool with all its lanes and
    // texts in the copy.
    ExpectPickedChildCopiesItsComposite(w, *pool, pool->arLaneNames[1], [&](const KDSymbol& copy) {
        const auto* p = dynamic_cast<const KDSymbolSwimlanePool*>(&copy);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetLaneCount(), 3u);
        EXPECT_EQ(LaneTexts(*p), LaneTexts(*pool));
    });
}

TEST_F(SwimlaneWindow, LaneCommandsGiveAndTakeLanesAndThePoolsReopenSo)
{
    MainDialog* w = StartWithDocument();
    ASSERT_NE(w, nullptr);
    char pattern[] = "/tmp/vg-swimlane-lanes-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::vector<KDSymbolSwimlanePool*> pools;
    for (unsigned index = 0; index < 3; ++index) {
        pools.push_back(AddPool(index, 150 + 320 * float(index), 150));
        ASSERT_NE(pools.back(), nullptr);
    }
    // Add two lanes, remove one, and make the lanes equal after one was widened, as the lane
    // menu's items do.
    for (KDSymbolSwimlanePool* p : pools) {
        SCOPED_TRACE(p->GetFactory()->GetName());
        Select({p});
        // Two commands in a row without a layout between, so the second has to count the lane the
        // first has just added.
        w->Command(1901, 0);
        w->Command(1901, 0);
        Editor().UpdateDocument();
        EXPECT_EQ(p->GetLaneCount(), 4u);
        w->Command(1902, 0);
        Editor().UpdateDocument();
        EXPECT_EQ(p->GetLaneCount(), 3u);
        Drag(*p->arLaneFields[0], p->arLaneFields[0]->vHalfSize.x + 20, p->arLaneFields[0]->vHalfSize.y);
        // The layout must take in the wider lane before the widths are read and before the
        // equalising command runs.
        Editor().UpdateDocument();
        const std::vector<float> uneven = LaneWidths(*p);
        ASSERT_EQ(uneven.size(), 3u);
        EXPECT_GT(uneven[0], uneven[1] + 10);
        w->Command(1903, 0);
        Editor().UpdateDocument();
        const std::vector<float> equal = LaneWidths(*p);
        for (float width : equal) EXPECT_NEAR(width, equal[0], 1e-3);
        // Changed after the lane commands, so that the saved file also has to carry a text that no
        // new lane would have.
        SetText(*p->arLaneNames[2], "Third");
        Editor().UpdateDocument();
    }
    std::vector<std::vector<std::string>> texts;
    std::vector<std::vector<float>> widths;
    for (KDSymbolSwimlanePool* p : pools) {
        // Texts and widths are copied out while the pools still exist. The document is closed
        // before the comparison.
        texts.push_back(LaneTexts(*p));
        widths.push_back(LaneWidths(*p));
    }

    const std::string path = folder + "/lanes.vgd", again = folder + "/again.vgd";
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(folder, "lanes.vgd"));
        ASSERT_TRUE(w->SaveDocument(nullptr));
    }
    // The saved bytes are kept for the last check, where the reopened document is written to a
    // second file.
    const std::string saved = uidoc::ReadFile(path);
    ASSERT_FALSE(saved.empty());
    ASSERT_FALSE(w->CloseDocument(w->CurrentDocument()));
    ASSERT_TRUE(w->LoadDocument(path.c_str()));
    KDDocumentWindow* opened = w->CurrentDocument();
    ASSERT_NE(opened, nullptr);
    std::vector<const KDSymbolSwimlanePool*> read;
    for (KDObject* o = opened->editor.document->pFirstChild; o; o = o->pNextSibling)
        if (auto* p = dynamic_cast<const KDSymbolSwimlanePool*>(o)) read.push_back(p);
    ASSERT_EQ(read.size(), 3u);
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        // The pools come back in the order in which they were added, so the place in the list is
        // also the catalogue index.
        EXPECT_EQ(read[i]->GetFactory(), Pool(unsigned(i)));
        EXPECT_EQ(read[i]->GetLaneCount(), 3u);
        EXPECT_EQ(LaneTexts(*read[i]), texts[i]);
        const std::vector<float> got = LaneWidths(*read[i]);
        ASSERT_EQ(got.size(), widths[i].size());
        for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], widths[i][k], 1e-3);
        GraphExpectChildrenOnce(*read[i]);
    }
    // Writes the document as it was opened, with no edit between, so any difference comes from
    // loading or saving alone.
    ASSERT_TRUE(KDSaveDocumentFile(again.c_str(), opened->editor.document, opened->editor.view));
    // Compared as one truth value, so that a failure shows the message and does not print both
    // files.
    EXPECT_TRUE(uidoc::ReadFile(again) == saved) << "what was opened saves as it was saved";
    for (KDDocumentWindow* x = w->pDocuments; x; x = x->next) x->DeleteAutoSave();
    // With an error code given, a folder that cannot be removed does not throw and so does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
