// The document view without a window: page grid and tiles (outside input included), painting
// (background, page, shadow, grid, page edges, guides, dark look) against reference pictures at
// both scale factors, wheel zoom and scroll, panning, and the routing of keys, buttons and focus
// to the editor and its operation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "../../llib/gtk/tests/golden.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/imagebufferpainter.h"
#include "painter.h"
#include "scenetest.h"
#include "testobjects.h"

namespace {

// NaN compares false with every number, so a range check such as "value <= 0" lets it through.
// Kept as a constant because the page, object and grid cases below all feed it in.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A page of 70 x 50 mm with a 5 mm bleed: tiles of 60 x 40.
void SmallPage(KDDocument& doc)
{
    // A tile is the page less its bleed on both sides: 70 - 2 x 5 = 60 across and 50 - 2 x 5 = 40
    // down. The expected columns, pans and pixels below rest on these numbers, so changing one
    // here shifts them all.
    doc.fPageWidth = 70;
    doc.fPageHeight = 50;
    doc.fBleed = 5;
}

// --- Page grid ---

struct GridCase {
    const char* what;
    float x0, x1;  // the objects' extent across, millimetres
    // The end is one past the last column, so 0 and 2 mean the columns 0 and 1.
    int columnBegin, columnEnd;
};

TEST(DocumentViewPages, ColumnsFollowTheSceneBounds)
{
    // With tiles 60 wide, an extent ending exactly at 120 does not open a third column, while 60.5
    // does open a second. An extent starting at -10 rounds down to column -1, not towards zero.
    const GridCase cases[] = {
        {"exactly two tiles wide", 0, 120, 0, 2},
        {"half a tile", 0, 30, 0, 1},
        {"left of the origin", -10, 30, -1, 1},
        {"just over one tile", 0, 60.5f, 0, 2},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        KDDocumentManager doc;
        SmallPage(doc);
        // AddRect takes a centre and half sizes: the extent -10 to 30 becomes centre 10 and half
        // width 20. Down the page the box always spans 5 to 15, inside the first tile of 40, so
        // the rows stay 0 to 1.
        AddRect(doc, (c.x0 + c.x1) / 2, 10, (c.x1 - c.x0) / 2, 5);
        TestView view(&doc);
        view.Sync(doc);
        EXPECT_EQ(view.columnBegin, c.columnBegin);
        EXPECT_EQ(view.columnEnd, c.columnEnd);
        EXPECT_EQ(view.rowBegin, 0);
        EXPECT_EQ(view.rowEnd, 1);
    }
}

// A drag step inside the pages repaints what it touched; only a change of the pages (their grid,
// their setup or the scale) lays the document window out again, which repaints it whole.
TEST(DocumentViewPages, TheDocumentWindowIsLaidOutAgainOnlyWhenThePagesChange)
{
    // The view is never handed this window, yet its layouts raise the counter here, so the window
    // must exist before the first Sync. Declared ahead of the view, it also outlives it.
    FakeMainWindow main;
    KDDocumentManager doc;
    SmallPage(doc);
    SceneSymbol* box = AddRect(doc, 20, 10, 5, 5);
    TestView view(&doc);
    view.Sync(doc);
    EXPECT_EQ(main.updates, 1) << "the first synchronisation lays the window out";
    // The cases build on each other, so their order matters. The box starts at 15 to 25 across; 10
    // more keeps it inside the first tile of 60, and 60 more puts it at 75 to 85, in the second
    // column. Moving it down by 5 leaves it at 10 to 20, still in the first row.
    const struct {
        const char* what;
        void (*change)(KDDocumentManager&, SceneSymbol*);
        int updates;  // layouts it asks for
    } cases[] = {
        {"a move within the tile", [](KDDocumentManager&, SceneSymbol* s) { s->vPosition.x += 10; }, 0},
        {"a move back", [](KDDocumentManager&, SceneSymbol* s) { s->vPosition.x -= 10; }, 0},
        {"a move onto a second tile", [](KDDocumentManager&, SceneSymbol* s) { s->vPosition.x += 60; }, 1},
        {"a move within it", [](KDDocumentManager&, SceneSymbol* s) { s->vPosition.y += 5; }, 0},
        {"the page setup changed", [](KDDocumentManager& d, SceneSymbol*) { d.nPageStates |= kKDPageStateChanged; }, 1},
        {"the scale changed", [](KDDocumentManager& d, SceneSymbol*) { d.fScale = 0.5f; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on across the cases, so each one compares with its value just before
        // the change.
        const int before = main.updates;
        c.change(doc, box);
        // The changes write the fields directly and mark nothing on the figure, so its changed and
        // moved flags are set by hand before the Sync that has to see them. This happens in the
        // page setup and scale cases too.
        box->nStates |= kKDStateChanged;
        box->nFigureStates |= kKDFigureStateMoved;
        view.invalidated.clear();
        view.Sync(doc);
        EXPECT_EQ(main.updates - before, c.updates);
        EXPECT_FALSE(view.invalidated.empty()) << "the change is repainted";
    }
}

TEST(DocumentViewPages, EmptyDocumentShowsOneBlankPage)
{
    // With no object there are no bounds to derive a grid from; the view still shows column 0 and
    // row 0.
    KDDocumentManager doc;
    SmallPage(doc);
    TestView view(&doc);
    view.Sync(doc);
    EXPECT_EQ(view.columnBegin, 0);
    EXPECT_EQ(view.columnEnd, 1);
    EXPECT_EQ(view.rowEnd, 1);
    EXPECT_EQ(view.tileWidth, 60);
    EXPECT_EQ(view.tileHeight, 40);
    EXPECT_TRUE(view.IsTileBlank(0, 0));
    // The single tile, 0 to 60 by 0 to 40, grows by 10 on each side: -10 to 70 across, and down to
    // 40 + 10 = 50.
    const LBoundingBox2T<float> area = view.GetPrintAreaBounds();
    EXPECT_EQ(area.left, -10);
    EXPECT_EQ(area.right, 70);
    EXPECT_EQ(area.bottom, 50);
    // The page setup flag is taken by the view.
    EXPECT_EQ(doc.nPageStates & kKDPageStateChanged, 0u);
}

TEST(DocumentViewPages, TilesWithObjectsAreNotBlank)
{
    KDDocumentManager doc;
    SmallPage(doc);
    AddRect(doc, 10, 10, 1, 1);
    AddRect(doc, 90, 20, 5, 5);  // in the second column
    TestView view(&doc);
    view.Sync(doc);
    ASSERT_EQ(view.columnEnd - view.columnBegin, 2);
    EXPECT_FALSE(view.IsTileBlank(0, 0));
    // The first child is the box at 10, 10. Once it is detached the test owns it and deletes it,
    // and the box at 85 to 95 alone moves the grid's start to column 1.
    KDObject* first = doc.pFirstChild;
    doc.Detach(&first, 1);
    view.Sync(doc);
    delete first;
    ASSERT_EQ(view.columnBegin, 1);
    EXPECT_FALSE(view.IsTileBlank(0, 0));
    // IsTileBlank counts from columnBegin. Above, index 0 meant column 1; with the grid widened by
    // hand, index 0 is the emptied column 0 and index 1 the column that still holds a box.
    view.columnBegin = 0;
    view.columnEnd = 2;
    EXPECT_TRUE(view.IsTileBlank(0, 0));
    EXPECT_FALSE(view.IsTileBlank(1, 0));
}

struct HostileCase {
    const char* what;
    float pageWidth, bleed;
    float objectX, objectHalf;
};

TEST(DocumentViewPages, OutsideInputGivesAClampedGridAndFiniteTiles)
{
    // The page cases spoil the tile width that extents are measured in: 10 - 2 x 5 gives 0, 4 - 2
    // x 5 gives -6, and an infinite bleed gives minus infinity. A quotient that is NaN or too
    // large for an int has no defined conversion to a column number, hence the limits checked
    // below.
    const HostileCase cases[] = {
        {"bounds of 1e30", 70, 5, 0, 1e30f},
        {"bounds of NaN", 70, 5, kNaN, 5},
        {"page no wider than its bleeds", 10, 5, 20, 5},
        {"page narrower than its bleeds", 4, 5, 20, 5},
        {"page width NaN", kNaN, 5, 20, 5},
        {"bleed infinite", 70, kInf, 20, 5},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        KDDocumentManager doc;
        doc.fPageWidth = c.pageWidth;
        doc.fPageHeight = 50;
        doc.fBleed = c.bleed;
        AddRect(doc, c.objectX, 10, c.objectHalf, 5);
        TestView view(&doc);
        view.Sync(doc);
        EXPECT_GE(view.columnEnd - view.columnBegin, 1);
        EXPECT_GE(view.rowEnd - view.rowBegin, 1);
        // Widened to double before the absolute value is taken, because the magnitude of the
        // smallest int does not fit in an int.
        EXPECT_LE(std::abs(double(view.columnBegin)), 1e6);
        EXPECT_LE(std::abs(double(view.columnEnd)), 1e6);
        const LBoundingBox2T<float> area = view.GetPrintAreaBounds();
        EXPECT_FALSE(std::isnan(area.left) || std::isnan(area.right) || std::isnan(area.top));
        (void)view.IsTileBlank(0, 0);
        // No pixels are needed here: the recorded calls carry the transform in force, whose m30
        // and m31 are the shift across and down.
        RecordingPainter painter;
        view.DrawTile(painter, 0, 0, Mat2<float>());
        for (const RecordingPainter::Call& call : painter.calls) {
            EXPECT_TRUE(std::isfinite(call.transform.m30));
            EXPECT_TRUE(std::isfinite(call.transform.m31));
        }
        for (const LBoundingBox2T<float>& r : view.invalidated) {
            EXPECT_TRUE(std::isfinite(r.left) && std::isfinite(r.right));
        }
    }
}

TEST(DocumentViewPages, TileMatrixMovesTheTileToTheOrigin)
{
    KDDocumentManager doc;
    SmallPage(doc);
    doc.fScale = 2;
    AddRect(doc, 40, 10, 5, 5);  // print space x from 70 to 90: the second column
    TestView view(&doc);
    view.Sync(doc);
    ASSERT_EQ(view.columnBegin, 1);
    ASSERT_EQ(view.columnEnd, 2);
    RecordingPainter painter;
    // Columns count from the grid's first one.
    view.DrawTile(painter, 0, 0, Mat2<float>(1, 0, 0, 1, 0, 0));
    // Also guards the reads of the first recorded call below, which need at least one call to
    // exist.
    ASSERT_GE(painter.Count("TransformReset"), 1);
    // The figure's centre (40, 10) lands at 2 x 40 - 60 = 20 across and 20 down.
    EXPECT_FLOAT_EQ(painter.calls[0].transform.m30, 20);
    EXPECT_FLOAT_EQ(painter.calls[0].transform.m31, 20);
    EXPECT_FLOAT_EQ(painter.calls[0].transform.m00, 2);
}

TEST(DocumentViewPages, ZoomToPrintAreaFitsAndCentres)
{
    KDDocumentManager doc;
    SmallPage(doc);
    // The view's size has the same 4 to 3 shape as the print area of 80 x 60, so both directions
    // give the same zoom: 400 / 80 = 300 / 60 = 5.
    TestView view(&doc, nullptr, 400, 300);
    KDZoomLimits(1, view.minZoom, view.maxZoom);
    view.Sync(doc);
    EXPECT_TRUE(view.ZoomToPrintArea());
    // 80 x 60 mm of print area in 400 x 300 pixels.
    EXPECT_FLOAT_EQ(view.zoom, 5);
    // The pan is the negated centre of the print area: (-10 + 70) / 2 = 30 across and (-10 + 50) /
    // 2 = 20 down.
    EXPECT_FLOAT_EQ(view.panX, -30);
    EXPECT_FLOAT_EQ(view.panY, -20);
    // A view of no width has no zoom that fits, so the call reports failure.
    TestView empty(&doc, nullptr, 0, 300);
    EXPECT_FALSE(empty.ZoomToPrintArea());
}

// --- Wheel ---

TEST(DocumentViewWheel, ControlWheelZoomsAboutThePointer)
{
    KDDocumentManager doc;
    TestView view(&doc);
    KDZoomLimits(1, view.minZoom, view.maxZoom);
    view.zoom = 4;
    view.panX = -13;
    view.panY = 7;
    view.heldModifiers = kKDGestureZoom;
    const Vec2<float> pointer(123, 77);
    // The print position under the pointer is taken before the zoom and mapped back afterwards. It
    // must land on the same pixel, within half a pixel, although both zoom and pan have changed.
    const Vec2<float> under = view.GetPrintTransform().InverseTransform(pointer);
    // The numbers fit a factor of 1 + delta / 1000: -500 gives 0.5 and takes the zoom from 4 to 2,
    // while the -1000 further down gives 0.
    view.EvMouseWheel(123, 77, -500);
    EXPECT_FLOAT_EQ(view.zoom, 2);
    const Vec2<float> after = view.GetPrintTransform().Transform(under);
    EXPECT_NEAR(after.x, pointer.x, 0.5);
    EXPECT_NEAR(after.y, pointer.y, 0.5);
    // f = 0: nothing at all.
    const float panX = view.panX;
    view.EvMouseWheel(10, 10, -1000);
    EXPECT_FLOAT_EQ(view.zoom, 2);
    EXPECT_FLOAT_EQ(view.panX, panX);
}

TEST(DocumentViewWheel, ZoomStaysWithinTenToEightHundredPercent)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        KDDocumentManager doc;
        TestView view(&doc);
        KDZoomLimits(scale, view.minZoom, view.maxZoom);
        // One hundred percent is 72 pixels to the inch times the scale factor, expressed per
        // millimetre: 72 / 25.4 is about 2.83 at scale 1. The limits are then about 0.28 and 22.7.
        const float unit = float(int(72 * scale)) / 25.4f;
        EXPECT_FLOAT_EQ(view.minZoom, 0.1f * unit);
        EXPECT_FLOAT_EQ(view.maxZoom, 8 * unit);
        view.zoom = unit;
        view.heldModifiers = kKDGestureZoom;
        // Twenty turns overshoot the limit many times over, so the equality shows the zoom
        // stopping on the limit itself and not at the last step that fitted.
        for (int i = 0; i < 20; ++i) view.EvMouseWheel(0, 0, 900);
        EXPECT_FLOAT_EQ(view.zoom, view.maxZoom);
        for (int i = 0; i < 20; ++i) view.EvMouseWheel(0, 0, -900);
        EXPECT_FLOAT_EQ(view.zoom, view.minZoom);
    }
}

TEST(DocumentViewWheel, BothWheelsScrollVerticallyUnlessShift)
{
    KDDocumentManager doc;
    TestView view(&doc);
    view.zoom = 2;
    // Wheel distances are pixels and pans are millimetres: 40 pixels at zoom 2 move the view by
    // 20, and the -20 below takes 10 back off.
    view.EvMouseHWheel(0, 0, 40);
    EXPECT_FLOAT_EQ(view.panY, 20);
    EXPECT_FLOAT_EQ(view.panX, 0);
    view.EvMouseWheel(0, 0, -20);
    EXPECT_FLOAT_EQ(view.panY, 10);
    // With Shift held the same turn goes to panX, and panY keeps the 10 it had.
    view.heldModifiers = kLKeyShift;
    view.EvMouseHWheel(0, 0, 40);
    EXPECT_FLOAT_EQ(view.panX, 20);
    EXPECT_FLOAT_EQ(view.panY, 10);
}

// --- Pointer, keys and focus ---

const LKey kSpace(32, false);
const LKey kLetterA('a', false);

TEST(DocumentViewInput, SpaceAndDragPansWithoutTheEditor)
{
    KDDocumentManager doc;
    RecordingEditor editor;
    TestView view(&doc, &editor);
    view.zoom = 2;
    EXPECT_TRUE(view.EvKeyDown(kSpace));
    EXPECT_EQ(view.shownCursor, kKDCursorPanReady);
    EXPECT_TRUE(editor.Has("SelectionRect 0.5"));
    EXPECT_TRUE(editor.Has("ClearRubberBand"));
    view.EvLButtonDown(100, 100);
    EXPECT_EQ(view.shownCursor, kKDCursorPanning);
    view.EvMouseMove(120, 90);
    // The pointer's way is divided by the zoom: (120 - 100) / 2 = 10 across and (90 - 100) / 2 =
    // -5 down.
    EXPECT_FLOAT_EQ(view.panX, 10);
    EXPECT_FLOAT_EQ(view.panY, -5);
    view.EvLButtonUp(120, 90);
    // The space bar is still down after the button is released, so the view stays ready for
    // another drag; only the key's release brings the arrow back.
    EXPECT_EQ(view.shownCursor, kKDCursorPanReady);
    EXPECT_FALSE(view.panning);
    EXPECT_TRUE(view.EvKeyUp(kSpace));
    EXPECT_EQ(view.shownCursor, KDDocumentView::kKDShownCursorArrow);
    EXPECT_FALSE(editor.Has("BeginMove 100,100"));
    EXPECT_FALSE(editor.Has("EndMove 120,90"));
    // Without the space bar the same gestures go to the editor.
    view.EvLButtonDown(5, 6);
    view.EvMouseMove(7, 8);
    view.EvLButtonUp(9, 10);
    EXPECT_TRUE(editor.Has("BeginMove 5,6"));
    EXPECT_TRUE(editor.Has("Moving 7,8"));
    EXPECT_TRUE(editor.Has("EndMove 9,10"));
}

TEST(DocumentViewInput, MiddleButtonPansAndPutsTheCursorBack)
{
    KDDocumentManager doc;
    RecordingEditor editor;
    TestView view(&doc, &editor);
    view.SetCursorResource(kKDCursorHyperlink);
    view.EvMButtonDown(50, 50);
    EXPECT_EQ(view.shownCursor, kKDCursorPanning);
    view.EvMouseMove(40, 70);
    // The zoom is left at its initial value, where one pixel moves the pan by one: 40 - 50 = -10
    // and 70 - 50 = 20.
    EXPECT_FLOAT_EQ(view.panX, -10);
    EXPECT_FLOAT_EQ(view.panY, 20);
    view.EvMButtonUp(40, 70);
    EXPECT_FALSE(view.panning);
    EXPECT_EQ(view.shownCursor, kKDCursorHyperlink);
    EXPECT_TRUE(editor.calls.empty());
}

TEST(DocumentViewInput, SpaceReachesAnOperationThatCapturesKeys)
{
    KDDocumentManager doc;
    RecordingEditor editor;
    ProbeOperation op;
    op.capturing = true;
    editor.operation = &op;
    TestView view(&doc, &editor);
    // The key counts as handled here just as it does when it starts a pan, so the return value
    // cannot tell the two apart; the operation's record and the unheld space bar do.
    EXPECT_TRUE(view.EvKeyDown(kSpace));
    ASSERT_EQ(op.keys.size(), 1u);
    EXPECT_EQ(op.keys[0], 32u);
    EXPECT_FALSE(view.IsSpaceHeld());
    EXPECT_NE(view.shownCursor, kKDCursorPanReady);
    // A button press then edits instead of panning.
    view.EvLButtonDown(3, 4);
    EXPECT_TRUE(editor.Has("BeginMove 3,4"));
    EXPECT_FALSE(view.panning);
}

TEST(DocumentViewInput, KeysCharactersFocusAndLinksReachTheOperation)
{
    KDDocumentManager doc;
    RecordingEditor editor;
    ProbeOperation op;
    TestView view(&doc, &editor);
    // Without an operation a released key and typed text are not handled.
    EXPECT_FALSE(view.EvKeyUp(kLetterA));
    EXPECT_FALSE(view.EvChar("x"));
    editor.operation = &op;
    (void)view.EvKeyDown(kLetterA);
    (void)view.EvKeyRepeat(kLetterA);
    EXPECT_EQ(op.keys.size(), 2u);
    EXPECT_FALSE(view.EvKeyUp(kLetterA));  // state 3 is not consumed
    EXPECT_TRUE(editor.Has("Check 3"));
    EXPECT_TRUE(view.EvChar("xy"));
    EXPECT_EQ(op.chars, "xy");
    (void)view.EvFocusSet();
    (void)view.EvFocusLost();
    // The operation hears of focus as commands, in the order of the two calls above: 104 for focus
    // gained, 105 for focus lost.
    ASSERT_EQ(op.commands.size(), 2u);
    EXPECT_EQ(op.commands[0], 104);
    EXPECT_EQ(op.commands[1], 105);
    // A release over a link reaches the operation before the editor's EndMove.
    view.cursorResource = kKDCursorHyperlink;
    view.EvLButtonUp(12, 34);
    ASSERT_EQ(op.links.size(), 1u);
    // The recorded number packs the position as x * 1000 + y, so 12, 34 reads 12034.
    EXPECT_EQ(op.links[0], 12034);
    EXPECT_TRUE(editor.Has("EndMove 12,34"));
    view.EvRButtonUp(1, 2);
    view.EvDoubleClick(3, 4);
    view.EvMouseIn();
    view.EvMouseOut();
    EXPECT_TRUE(editor.Has("Popup 1,2"));
    EXPECT_TRUE(editor.Has("DoubleClick 3,4"));
    EXPECT_TRUE(editor.Has("CursorIn"));
    EXPECT_TRUE(editor.Has("CursorOut"));
}

// The key's release goes to whichever window has the focus by then, so this view may never see it.
// If the space bar stayed held, the next button press would pan instead of edit.
TEST(DocumentViewInput, LosingFocusForgetsAHeldSpaceBar)
{
    KDDocumentManager doc;
    TestView view(&doc);
    EXPECT_TRUE(view.EvKeyDown(kSpace));
    EXPECT_TRUE(view.IsSpaceHeld());
    (void)view.EvFocusLost();
    EXPECT_FALSE(view.IsSpaceHeld());
}

TEST(DocumentViewCursor, RestoreCursorFollowsTheViewsState)
{
    KDDocumentManager doc;
    TestView view(&doc);
    view.RestoreCursor();
    EXPECT_EQ(view.shownCursor, KDDocumentView::kKDShownCursorArrow);
    view.cursorKind = kKDCursorText;
    view.RestoreCursor();
    EXPECT_EQ(view.shownCursor, KDDocumentView::kKDShownCursorText);
    // An image cursor without a resource has nothing to show, so restoring it falls back to the
    // arrow and changes the stored kind as well.
    view.cursorKind = kKDCursorImage;
    view.cursorResource = -1;
    view.RestoreCursor();
    EXPECT_EQ(view.cursorKind, kKDCursorArrow);
    view.SetCursorResource(738);
    // Panning takes precedence over the stored cursor but does not overwrite it: 738 shows again
    // once the pan ends.
    view.panning = true;
    view.RestoreCursor();
    EXPECT_EQ(view.shownCursor, kKDCursorPanning);
    view.panning = false;
    view.RestoreCursor();
    EXPECT_EQ(view.shownCursor, 738);
}

// --- Painting ---

double Scale()
{
    return VGTestScale();
}

// A 70 x 50 page shown at 2 pixels per millimetre (times the scale factor) in a 200 x 140 view,
// with a grid of 10 mm, a red symbol, and two guides of which the vertical one is highlighted.
struct PaintedView {
    // Members are built in the order declared, and the view takes the addresses of the document
    // and editor, so both must stand above it.
    KDDocumentManager doc;
    FakeMainWindow main;
    RecordingEditor editor;
    TestView view;
    LImageBuffer picture;

    PaintedView()
        : view(&doc, &editor, int(200 * Scale()), int(140 * Scale())),
          picture(LImageFormat(B8G8R8A8, int(200 * Scale()), int(140 * Scale()), false), true)
    {
        SmallPage(doc);
        main.gridDistance = 10;
        AddRect(doc, 15, 10, 5, 4);
        view.zoom = float(2 * Scale());
        // The pan puts print (30, 20), the middle of the tile, at the middle of the view, so a
        // print x lands at 100 + (x - 30) * 2 and a print y at 70 + (y - 20) * 2.
        view.panX = -30;
        view.panY = -20;
        KDGuide* horizontal = new KDGuide;
        horizontal->bHorizontal = true;
        horizontal->fPosition = 35;
        KDGuide* vertical = new KDGuide;
        vertical->fPosition = 45;
        view.guides.AddHead(horizontal);
        view.guides.AddHead(vertical);
        // This points at a guide in the view's own list, so a test that clears the list must reset
        // it too.
        view.highlightedGuide = vertical;
        view.Sync(doc);
    }
    // Each call starts from opaque black, which is not among the colours the tests ask for by
    // value. A pixel left unpainted therefore shows up, and a second call shows nothing of the
    // first.
    void Paint()
    {
        (void)picture.Clear(LPixelColour(0xFF000000u));
        LImageBufferPainterDirect surface(picture);
        view.Prepaint(surface.context);
    }
    // Red, green, blue of the pixel at a point of the 200 x 140 layout.
    std::vector<int> RGB(float x, float y) const
    {
        // A line one device pixel wide lies at the scaled whole part.
        const int px = int(x) * int(Scale()), py = int(y) * int(Scale());
        // A picture stored bottom up keeps its top line in the last row, so y = 0 reads row
        // heightPixels - 1.
        const int row = picture.bottomUp ? picture.heightPixels - 1 - py : py;
        const unsigned bpp = LPixelFormatGetBytesPerPixel(picture.pixelFormat);
        const uint8_t* p = picture.GetData() + uint64_t(row) * picture.rowBytes + bpp * uint64_t(px);
        // The format stores blue first, so the bytes are returned in reverse.
        return {p[2], p[1], p[0]};
    }
};

std::vector<int> C(int r, int g, int b)
{
    return {r, g, b};
}

TEST(DocumentViewPaint, PageGridEdgesGuidesAndOverlayInTheirColours)
{
    VG_REQUIRE_GTK();
    PaintedView v;
    v.Paint();
    // Page (0..60, 0..40 mm) at screen 40..160, 30..110; the view's middle is print (30, 20).
    EXPECT_EQ(v.RGB(2, 2), C(220, 220, 220));            // background
    EXPECT_EQ(v.RGB(50, 45), C(255, 255, 255));          // page
    EXPECT_EQ(v.RGB(100.5f, 80), C(230, 230, 230));      // grid line at 30 mm
    EXPECT_EQ(v.RGB(40.5f, 50), C(180, 180, 180));       // left page edge
    EXPECT_EQ(v.RGB(50, 30.5f), C(180, 180, 180));       // top page edge
    EXPECT_EQ(v.RGB(50, 100.5f), C(100, 130, 255));      // horizontal guide at 35 mm
    EXPECT_EQ(v.RGB(130.5f, 60), C(220, 180, 0));        // highlighted vertical guide at 45 mm
    // The symbol covers 10 to 20 by 6 to 14 mm, which is 60 to 80 by 42 to 58 on the layout; this
    // is its centre.
    EXPECT_EQ(v.RGB(70, 50), C(255, 0, 0));              // the symbol
    // The page with its bleed ends at 45 mm, which is 70 + 25 * 2 = 120, so 122 is just beneath
    // it. The shadow's exact shade is left to the reference picture.
    const std::vector<int> shadow = v.RGB(100, 122);      // below the page's bleed
    EXPECT_LT(shadow[0], 220);
    EXPECT_TRUE(v.editor.Has("Draw"));
    EXPECT_TRUE(VGGoldenMatches(v.picture, Scale() == 2 ? "documentview-page-2x" : "documentview-page", 8, 40));
    if (Scale() == 1) {
        EXPECT_TRUE(VGRunAtScaleTwo());
    }
}

TEST(DocumentViewPaint, HiddenGuidesAndGridAreNotDrawn)
{
    VG_REQUIRE_GTK();
    PaintedView v;
    v.main.showGrid = false;
    v.view.guidesVisible = false;
    v.Paint();
    // The same two points showed a grid line and the horizontal guide in the test above; now the
    // page's white is left.
    EXPECT_EQ(v.RGB(100.5f, 80), C(255, 255, 255));
    EXPECT_EQ(v.RGB(50, 100.5f), C(255, 255, 255));
}

TEST(DocumentViewPaint, GridDistanceIsDoubledUntilFivePixelsApart)
{
    VG_REQUIRE_GTK();
    PaintedView v;
    // 3.5278 mm at 0.5 px/mm: 1.76, 3.53, then 7.06 pixels: a line every 14.111 mm.
    v.main.gridDistance = 3.5278f;
    v.view.zoom = float(0.5 * Scale());
    v.view.panX = -100;
    v.view.panY = -100;
    v.doc.fPageWidth = 400;
    v.doc.fPageHeight = 300;
    // The new page size takes effect in the following Sync, which reads this flag.
    v.doc.nPageStates |= kKDPageStateChanged;
    v.view.Sync(v.doc);
    // A guide would cover grid lines: the vertical one at 45 mm lands at 72.5, right beside the
    // third line at about 71.2.
    v.view.guides.Clear();
    v.view.highlightedGuide = nullptr;
    v.Paint();
    // Print x = 14.111 * k lands at 100 + (x - 100) * 0.5 on the 200-wide layout.
    int lines = 0;
    for (int k = 1; k <= 10; ++k) {
        const float x = 100 + (14.1112f * float(k) - 100) * 0.5f;
        // Either of two neighbouring pixels counts, since the computed position may round to the
        // next one.
        if (v.RGB(std::floor(x) + 0.5f, 60) == C(230, 230, 230) || v.RGB(std::floor(x) + 1.5f, 60) == C(230, 230, 230))
            ++lines;
    }
    EXPECT_EQ(lines, 10);
    // Nothing at half the spacing.
    EXPECT_EQ(v.RGB(100 + (14.1112f * 3.5f - 100) * 0.5f, 60), C(255, 255, 255));
}

TEST(DocumentViewPaint, UnusableGridDistancesDrawNoGrid)
{
    VG_REQUIRE_GTK();
    // Doubling never lifts 0, a negative distance or NaN to five pixels, so these values must be
    // turned away before the spacing is worked out. The second point checked is where the 10 mm
    // grid has a line.
    for (const float distance : {0.0f, -3.0f, kNaN, kInf, -kInf}) {
        SCOPED_TRACE(distance);
        PaintedView v;
        v.main.gridDistance = distance;
        v.Paint();
        EXPECT_EQ(v.RGB(50, 45), C(255, 255, 255));
        EXPECT_EQ(v.RGB(100.5f, 80), C(255, 255, 255));
    }
    // A tiny but usable distance is doubled a hundred times and then drawn.
    PaintedView v;
    // 1e-30 doubled a hundred times is about 1.27 mm, still only some 2.5 pixels at 2 pixels per
    // millimetre, so the doubling ends on its count and not on the spacing.
    v.main.gridDistance = 1e-30f;
    v.Paint();
    EXPECT_EQ(v.RGB(2, 2), C(220, 220, 220));
}

bool InDarkChild()
{
    return getenv("VG_TEST_DARK_THEME") != nullptr;
}

TEST(DocumentViewPaint, DarkLookPaintsTheBackgroundDarker)
{
    VG_REQUIRE_GTK();
    // The parent run starts this same test in a child process with the variable set and reports
    // its result; the child passes this block and does the painting. The look is a setting of the
    // whole process, so changing it there leaves the other tests alone.
    if (!InDarkChild()) {
        const VGTestChildResult child =
            VGTestRunWithVariable("DocumentViewPaint.DarkLookPaintsTheBackgroundDarker", "VG_TEST_DARK_THEME", "1");
        EXPECT_TRUE(child.passed) << child.output;
        return;
    }
    LDarkThemeSetVariantReader([] { return true; });
    ASSERT_TRUE(LDarkThemeIsEnabledGlobal());
    PaintedView v;
    v.Paint();
    EXPECT_EQ(v.RGB(2, 2), C(140, 140, 140));
    // Only the surroundings darken, from 220 to 140; the page itself stays white.
    EXPECT_EQ(v.RGB(50, 45), C(255, 255, 255));
    v.main.pageView = false;
    v.Paint();
    EXPECT_EQ(v.RGB(2, 2), C(255, 255, 255));
}

TEST(DocumentViewPaint, WithoutPageViewTheBackgroundIsWhiteAndTheGridFillsTheView)
{
    VG_REQUIRE_GTK();
    PaintedView v;
    v.main.pageView = false;
    v.Paint();
    EXPECT_EQ(v.RGB(2, 2), C(255, 255, 255));
    // Grid lines run outside the page too; no page edges.
    EXPECT_EQ(v.RGB(20.5f, 10), C(230, 230, 230));
    // This is print y = 0, where the page view draws its edge in 180. The grey of 230 shows that a
    // grid line runs there instead.
    EXPECT_EQ(v.RGB(50, 30.5f), C(230, 230, 230));
}

}  // namespace
