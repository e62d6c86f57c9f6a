// The network bitmap kinds of catalogues 15 and 18 and what every bitmap kind shares with the
// icons: the rows, the palette rectangles, the factory's node and the image-symbol node, the
// placing with its copy of the picture, the file and the clipboard, the pictures the panel hands
// over and takes back, and a resources folder with broken pictures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "bitmap_fixture.h"
#include "catalogue_checks.h"
#include "clipboardstream.h"
#include "connectorlib.h"
#include "imagesymbol.h"
#include "llib/unix/file.h"
#include "llib/graphics/imagecodec.h"

#include "../../tests/createtest.h"
#include "../../../llib/gtk/tests/gtktest.h"

namespace {

// --- The rows ---

struct NetworkKind {
    // The pair passed to KDSymbolLibrary::GetFactory. Slots run without gaps from 0 within a
    // catalogue, and the picture number is worked out from that.
    unsigned catalogue, slot;
    const char* name;
    // Half extents, compared with vHalfSize: the "Cloud" row's 20 by 12 is a symbol 40 wide and 24
    // high.
    float w, h;
};

// 19 rows of catalogue 15, then 45 of catalogue 18. The expected names, sizes and slots are
// written out here instead of being read from the library's own rows, so a changed row there fails
// the test.
const NetworkKind kNetworkKinds[] = {
    {15, 0, "Androgenous Person", 12, 14},
    {15, 1, "ATM Switch", 12, 12},
    {15, 2, "Cloud", 20, 12},
    {15, 3, "File Server", 12, 14},
    {15, 4, "Firewall", 12, 14},
    {15, 5, "General Building", 12, 14},
    {15, 6, "Laptop", 15, 10},
    {15, 7, "Lock", 12, 14},
    {15, 8, "MicroWebService", 15, 12},
    {15, 9, "PC", 14, 10},
    {15, 10, "PDA", 12, 14},
    {15, 11, "Phone", 12, 14},
    {15, 12, "Printer", 15, 10},
    {15, 13, "RDB", 15, 10},
    {15, 14, "Router", 15, 10},
    {15, 15, "Standing Man", 7, 14},
    {15, 16, "Standing Woman", 7, 14},
    {15, 17, "UPS", 12, 14},
    {15, 18, "Wireless Router", 12, 14},
    {18, 0, "Bridge", 16, 8},
    {18, 1, "Camera", 16, 10},
    {18, 2, "Cellphone", 7, 16},
    {18, 3, "Communication Link", 16, 4},
    {18, 4, "Copier", 16, 16},
    {18, 5, "Ethernet", 16, 12},
    {18, 6, "External Drive", 16, 7},
    {18, 7, "Fax Machine", 16, 13},
    {18, 8, "Firewall", 16, 11},
    {18, 9, "Function Machine", 16, 16},
    {18, 10, "Hub", 16, 8},
    {18, 11, "Mainframe", 14, 16},
    {18, 12, "Modem", 16, 8},
    {18, 13, "Plotter", 16, 13},
    {18, 14, "Printer", 16, 13},
    {18, 15, "Projector", 16, 6},
    {18, 16, "Projector Screen", 16, 13},
    {18, 17, "Ring Network", 16, 14},
    {18, 18, "Router", 16, 14},
    {18, 19, "Scanner", 16, 8},
    {18, 20, "Server", 9, 16},
    {18, 21, "Smartphone", 10, 16},
    {18, 22, "Super Computer", 9, 16},
    {18, 23, "Switch", 16, 7},
    {18, 24, "Telephone", 9, 16},
    {18, 25, "User", 8, 16},
    {18, 26, "Video Camera", 16, 9},
    {18, 27, "Video Phone", 16, 14},
    {18, 28, "Virtual Server", 10, 16},
    {18, 29, "Wireless Access Point", 10, 16},
    {18, 30, "A/B Switch", 16, 8},
    {18, 31, "Biometric Reader", 16, 14},
    {18, 32, "Card Reader", 16, 8},
    {18, 33, "Diagnostic Device", 16, 8},
    {18, 34, "External HD", 8, 16},
    {18, 35, "Fiber Optic", 8, 16},
    {18, 36, "MLPS", 16, 14},
    {18, 37, "Patch Panel", 16, 8},
    {18, 38, "PBX", 16, 8},
    {18, 39, "Radio Tower", 8, 16},
    {18, 40, "Repeater", 16, 8},
    {18, 41, "Satellite", 16, 8},
    {18, 42, "Satellite Dish", 14, 16},
    {18, 43, "VOIP Phone", 16, 16},
    {18, 44, "Web Service", 16, 13},
};

using NetworkKinds = PathKindTest;

TEST_F(NetworkKinds, EveryKindIsAnImageSymbolWithFourSideAnchors)
{
    // 19 + 45 rows. A row dropped from this table by mistake would otherwise go unnoticed, since
    // the loop checks only what is listed.
    ASSERT_EQ(sizeof kNetworkKinds / sizeof kNetworkKinds[0], 64u);
    for (const NetworkKind& k : kNetworkKinds) {
        SCOPED_TRACE(std::to_string(k.catalogue) + "/" + std::to_string(k.slot) + " " + k.name);
        KDSymbolFactory* f = KDSymbolLibrary::GetFactory(k.catalogue, k.slot);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), k.name);
        EXPECT_EQ(f->GetCatalogueIndex(), k.catalogue);
        EXPECT_EQ(f->GetIndexInCatalogue(), k.slot);
        EXPECT_EQ(f->GetType(), 1);
        // No panel has run and no HandedPicture is in scope, so the factory has no picture yet.
        // Symbols and nodes must be creatable in that state.
        EXPECT_EQ(f->GetImageBuffer(), nullptr);
        const KDBitmapKind* row = KDFindBitmapKind(k.catalogue, k.slot);
        ASSERT_NE(row, nullptr);
        // Picture numbers run on from one catalogue to the next: the last of catalogue 15 is 350 +
        // 18 = 368 and the first of catalogue 18 is 369 + 0 = 369.
        EXPECT_EQ(row->picture, int(k.catalogue == 15 ? 350 + k.slot : 369 + k.slot));
        PathKindObject o(f);
        ASSERT_NE(o.symbol, nullptr);
        ASSERT_NE(o.node, nullptr);
        KDSymbol& s = *o.symbol;
        EXPECT_EQ(s.GetObjectType(), kKDObjectTypeImage);
        EXPECT_TRUE(s.IsImage());
        EXPECT_EQ(s.GetFactory(), f);
        EXPECT_EQ(s.vHalfSize, Vec2<float>(k.w, k.h));
        // A new symbol has no fill, line, text or picture resource. The resource is attached when
        // the symbol is placed, not when the factory creates it.
        EXPECT_EQ(s.pFillBrush, nullptr);
        EXPECT_EQ(s.pStroke, nullptr);
        EXPECT_EQ(s.pText, nullptr);
        EXPECT_EQ(s.GetImageInstance()->pResource, nullptr);
        EXPECT_EQ(s.nStates, 0u);
        // The middles of the sides, whatever the proportions, leaving outwards.
        s.vPosition = Vec2<float>(100, 50);
        // Left, top, right, bottom. For "Cloud" these are (80, 50), (100, 38), (120, 50) and (100,
        // 62). Such small whole numbers are exact in float, so the comparison below can ask for
        // equality.
        const Vec2<float> at[] = {{100 - k.w, 50}, {100, 50 - k.h}, {100 + k.w, 50}, {100, 50 + k.h}};
        // One direction bit per side, in the same order as the points: left 1, top 4, right 2,
        // bottom 8.
        const unsigned masks[] = {1, 4, 2, 8};
        ASSERT_EQ(s.GetAnchorCount(), 4u);
        for (unsigned a = 0; a < 4; ++a) {
            EXPECT_EQ(s.GetSceneAnchor(a), at[a]) << a;
            EXPECT_EQ(s.GetAnchorDirection(a), masks[a]) << a;
        }
    }
    // Outside the tables.
    EXPECT_EQ(KDFindBitmapKind(15, 19), nullptr);
    // The last slot of catalogue 18 is 44, so 45 is the first one past the end.
    EXPECT_EQ(KDFindBitmapKind(18, 45), nullptr);
    // The two makers take a slot alone, each for its own catalogue, and answer null past their
    // last row instead of building a factory without a kind.
    EXPECT_EQ(KDMakeNetworkFactory(19), nullptr);
    EXPECT_EQ(KDMakeNonCiscoFactory(45), nullptr);
}

TEST_F(NetworkKinds, WithoutTheRegistryTheKindsFindNoFactory)
{
    // Made while the registry is up and kept past its Shutdown, to show that the symbol then
    // answers null for its factory and not a stale pointer.
    KDSymbol* s = KDSymbolLibrary::GetFactory(18, 20)->CreateSymbol();
    KDSymbolLibrary::Shutdown();
    EXPECT_EQ(s->GetFactory(), nullptr);
    // A node of a kind without a factory paints nothing.
    KDSymbolFactory* made = KDMakeNonCiscoFactory(20);
    // This factory was made directly and belongs to the test, so it can still build a node after
    // the registry is gone. The symbol does not find it through GetFactory.
    KDNode* node = made->CreateNode(s);
    RecordingPainter painter;
    node->Paint(painter, Mat2<float>(), nullptr);
    EXPECT_TRUE(painter.calls.empty());
    // The node goes first, as it was created for the symbol, which is deleted last.
    delete node;
    delete made;
    delete s;
    // Brings the registry back up before the fixture's teardown runs.
    KDSymbolLibrary::Init();
}

// --- Palette ---

struct Options : KDMainWindowOptions {
    void UpdateDocumentWindow() override {}
};

// The columns and rows the icon of an entry paints, drawn into a cell at a backing scale.
LBoundingBox2T<float> PaintedBox(KDSymbolFactory* f, double scale, int cellW, int cellH, int& painted)
{
    // The global pointer refers to this local object, so it is set just around the drawing and
    // cleared before the function returns.
    Options options;
    options.backingScale = scale;
    KDMainWindowOptions::pInstance = &options;
    PathKindCanvas canvas(200, 200);
    {
        // The inner block ends the painter before the canvas is read below.
        LImageBufferPainterDirect surface(canvas.buffer);
        f->DrawIcon(surface.context, float(cellW), float(cellH));
    }
    KDMainWindowOptions::pInstance = nullptr;
    // Start values outside the canvas on the wrong side, so the first painted pixel replaces them.
    // If nothing is painted the box stays inverted (left 200, right -1), which is why callers look
    // at the painted count first.
    int left = 200, right = -1, top = 200, bottom = -1;
    painted = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.Alpha(x, y)) {
                ++painted;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Right and bottom are the last painted column and row, not one past them.
    return LBoundingBox2T<float>(float(left), float(top), float(right), float(bottom));
}

TEST_F(NetworkKinds, PaletteRectanglesOfTheCell)
{
    struct Case {
        unsigned catalogue, slot;
        double scale;
        int cellW, cellH;
        float x, y, w, h;  // where the picture goes
    };
    // In the network cases the cell grows and the margin stays: the shared rectangle is 50 by 48
    // in a cell of 60 and 110 by 108 in one of 120, so 10 and 12 less each time. The icon square
    // ignores the cell and follows the scale: 18, 20, 20, 20 doubles to 36, 40, 40, 40, even where
    // that is larger than the 30 by 20 cell.
    const Case cases[] = {
        {15, 14, 1, 60, 60, 4.5f, 8, 50, 48},     // "Router": the shared rectangle
        {15, 15, 1, 60, 60, 11, 8, 33, 48},       // "Standing Man"
        {15, 16, 1, 80, 50, 11, 8, 53, 38},       // "Standing Woman", another cell
        {18, 2, 1, 60, 60, 15.5f, 8, 25, 48},     // "Cellphone"
        {18, 31, 1, 60, 60, 4.5f, 12, 50, 42.5f}, // "Biometric Reader"
        {18, 3, 1, 60, 60, 4.5f, 20, 50, 25},     // "Communication Link"
        {18, 18, 2, 120, 120, 4.5f, 8, 110, 108}, // scale plays no part for a network kind
        {20, 22, 1, 60, 60, 18, 20, 20, 20},      // an icon: the same square in every cell
        {20, 66, 1, 100, 90, 18, 20, 20, 20},
        {33, 3, 2, 60, 60, 36, 40, 40, 40},
        {33, 60, 2, 30, 20, 36, 40, 40, 40},
    };
    TestPicture picture;
    // Gives the same picture to the factories for as long as it is in scope. The edges measured
    // below rely on the picture having some ink along each of its four sides.
    HandedPicture handed(&picture.buffer);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.slot) + " at " + std::to_string(c.scale));
        int painted = 0;
        const LBoundingBox2T<float> b =
            PaintedBox(KDSymbolLibrary::GetFactory(c.catalogue, c.slot), c.scale, c.cellW, c.cellH, painted);
        // A pixel covered in part counts as painted, so the near edges round down and the far ones
        // up. For "Router", x 4.5 and width 50 end at 54.5, giving columns 4 to 54; y 8 and height
        // 48 end at 56, giving rows 8 to 55.
        EXPECT_EQ(b.left, std::floor(c.x));
        EXPECT_EQ(b.top, std::floor(c.y));
        EXPECT_EQ(b.right, std::ceil(c.x + c.w) - 1);
        EXPECT_EQ(b.bottom, std::ceil(c.y + c.h) - 1);
    }
}

TEST_F(NetworkKinds, PaletteCellStaysEmptyWithoutPixels)
{
    // A buffer without pixels differs from no buffer: the factory then holds a pointer that is not
    // null but has nothing to draw. Both cases must leave the cell blank.
    LImageBuffer empty;
    for (LImageBuffer* picture : {static_cast<LImageBuffer*>(nullptr), &empty}) {
        SCOPED_TRACE(picture ? "empty picture" : "no picture");
        // Created anew on each pass, so one pass's picture is taken back before the next is handed
        // over.
        HandedPicture handed(picture);
        for (const BitmapEntry& e : BitmapEntries()) {
            int painted = 0;
            (void)PaintedBox(KDSymbolLibrary::GetFactory(e.catalogue, e.slot), 1, 60, 60, painted);
            EXPECT_EQ(painted, 0) << EntryName(e);
        }
    }
}

// --- Painting ---

// The three nodes that draw a bitmap kind: the image-symbol node from the symbol's resource,
// and the factory's nodes of a network kind and of an icon from the factory's picture.
struct Drawn {
    // Used in the trace messages to tell which of the three nodes failed.
    const char* what;
    unsigned catalogue, slot;  // of the kind; catalogue 0 for a plain image symbol
    bool icon;
};
// One kind stands for each sort of node. Index 0, the plain image symbol, is also used by itself
// in the text test further down.
const Drawn kDrawn[] = {{"image symbol", 0, 0, false}, {"network node", 15, 2, false}, {"icon node", 20, 22, true}};

// A symbol of the kind with its node; a plain image symbol holds the resource.
struct DrawnObject {
    // The resource is borrowed from the test: it is linked here without raising nUseCount, and the
    // destructor unlinks it again.
    DrawnObject(const Drawn& d, KDImageResource& resource)
    {
        if (d.catalogue == 0) {
            auto* image = new KDImageSymbol;
            image->imgInstance.pResource = &resource;
            symbol = image;
            node = static_cast<KDFigureNode*>(KDImageSymbolFactory::Get()->CreateNode(symbol));
        } else {
            // The symbol gets no resource in this branch, so its node has just the factory's
            // picture to draw from.
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(d.catalogue, d.slot);
            symbol = f->CreateSymbol();
            node = static_cast<KDFigureNode*>(f->CreateNode(symbol));
        }
    }
    ~DrawnObject()
    {
        // The node is deleted while its symbol still exists. The resource is then unlinked before
        // the symbol goes, so that the symbol's destructor does not find a resource that belongs
        // to the test.
        delete node;
        if (symbol->GetImageInstance()) symbol->GetImageInstance()->pResource = nullptr;
        delete symbol;
    }
    KDSymbol* symbol = nullptr;
    KDFigureNode* node = nullptr;
};

TEST_F(NetworkKinds, PictureIsDrawnPlainlyOnlyWhenUpright)
{
    struct Turn {
        const char* what;
        float c, s;
        // Two expectations, because the icon's node accepts a slight turn as upright while the
        // other two nodes want none at all.
        bool plain, plainIcon;  // DrawImage for the image symbol and the network node; for the icon node
    };
    // One angle on each side of the icon node's tolerance. At both the cosine rounds to exactly 1
    // in float, so the sine alone carries the turn. The half turn in the table is the opposite
    // case: its sine is 0 and the cosine must be looked at. NaN compares false with everything and
    // so must end up with the rotated drawing.
    const float tiny = 0.00009f, small = 0.0002f;
    const Turn turns[] = {
        {"upright", 1, 0, true, true},
        {"0.00009 rad", std::cos(tiny), std::sin(tiny), false, true},
        {"-0.00009 rad", std::cos(tiny), -std::sin(tiny), false, true},
        {"0.0002 rad", std::cos(small), std::sin(small), false, false},
        {"half a turn", -1, 0, false, false},
        {"NaN", NAN, NAN, false, false},
    };
    TestPicture picture;
    HandedPicture handed(&picture.buffer);
    KDImageResource resource;
    // A copy of the pixels in a separate buffer, so the picture's address later tells whether a
    // node drew from the resource or from the factory.
    ASSERT_TRUE(LImageBufferAllocateAndCopy(resource, picture.buffer));
    for (const Drawn& d : kDrawn)
        for (const Turn& t : turns) {
            SCOPED_TRACE(std::string(d.what) + ", " + t.what);
            DrawnObject o(d, resource);
            o.symbol->rRotation = Rot2<float>(t.c, t.s);
            o.symbol->vHalfSize = Vec2<float>(40, 10);  // squeezed: the picture's proportions are not kept
            // Fill and line are set on purpose: with a picture to draw, the node must leave both
            // out, which the FillPath and DrawPath counts check.
            o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
            o.symbol->pStroke = PathKindStroke(2);
            PictureRecorder painter;
            o.node->Paint(painter, Mat2<float>(), nullptr);
            const bool plain = d.icon ? t.plainIcon : t.plain;
            // Exactly one of the two calls is expected, never both: a turned picture must not also
            // be drawn upright underneath.
            EXPECT_EQ(painter.Count("DrawImage"), plain ? 1 : 0);
            EXPECT_EQ(painter.Count("DrawRotatedImage"), plain ? 0 : 1);
            EXPECT_EQ(painter.Count("FillPath") + painter.Count("DrawPath"), 0);
            ASSERT_FALSE(painter.calls.empty());
            EXPECT_EQ(painter.calls[0].what, "TransformReset");
            const RecordingPainter::Call* drawn = painter.First(plain ? "DrawImage" : "DrawRotatedImage");
            ASSERT_NE(drawn, nullptr);
            // The half size (40, 10) gives a box from -40, -10 to 40, 10 in both branches. The
            // turn is not part of the recorded rectangle.
            ExpectBoxNear(drawn->bounds, LBoundingBox2T<float>(-40, -10, 40, 10));
            // Compares addresses, not pixels, as both buffers hold the same picture.
            EXPECT_EQ(painter.picture, d.catalogue ? &picture.buffer : static_cast<const LImageBuffer*>(&resource));
        }
}

TEST_F(NetworkKinds, FactoryNodeWithoutPicturePaintsNothingWithAnEmptyOneItsText)
{
    LImageBuffer empty;
    for (const Drawn& d : kDrawn) {
        // The plain image symbol takes its picture from the resource, so handing one to the
        // factories would not affect it.
        if (!d.catalogue) continue;
        for (LImageBuffer* picture : {static_cast<LImageBuffer*>(nullptr), &empty}) {
            SCOPED_TRACE(std::string(d.what) + (picture ? ", empty picture" : ", no picture"));
            HandedPicture handed(picture);
            PathKindObject o(KDSymbolLibrary::GetFactory(d.catalogue, d.slot));
            PathKindSetText(*o.symbol, "label");
            RecordingPainter painter;
            o.node->Paint(painter, Mat2<float>(), nullptr);
            // Without a picture the node stops before its text too, while an empty picture still
            // lets the text through. Symbols placed after a failed load depend on this, since
            // their text is all there is to see.
            if (!picture) {
                EXPECT_TRUE(painter.calls.empty());
            } else {
                EXPECT_GT(painter.Count("DrawText"), 0);
            }
            // Bounds and hits take the rectangle alone.
            EXPECT_TRUE(o.node->TestOverlapPoint(Vec2<float>(o.symbol->vHalfSize.x, 0), Mat2<float>(), nullptr));
            // The box must be valid in both cases, including the one where nothing was painted, so
            // that the symbol can still be found and selected.
            EXPECT_TRUE(KDIsValidBox(o.node->ComputeSceneBounds()));
        }
    }
}

// While its text is edited in place, a node paints no text, as its bounds leave it out: every
// kind's factory node and the image-symbol node, upright and turned, with and without fill and
// line, the text flag set and cleared.
TEST_F(NetworkKinds, BoundsCoverPaintAndTheTextShowsOnceOrNotAtAll)
{
    TestPicture picture;
    HandedPicture handed(&picture.buffer);
    KDImageResource resource;
    ASSERT_TRUE(LImageBufferAllocateAndCopy(resource, picture.buffer));
    // Fill and line both or neither, with a text overflowing the box.
    std::vector<PaintStyle> styles, lined;
    // Keeps the styles with text setting 2 whose fill and line agree, and sorts them into those
    // without and those with fill.
    for (const PaintStyle& style : PaintStyles())
        if (style.text == 2 && style.fill == style.stroke) (style.fill ? lined : styles).push_back(style);
    styles.insert(styles.end(), lined.begin(), lined.end());
    // Guards the filter: if PaintStyles changed and fewer styles passed, the loops below would
    // quietly check less.
    ASSERT_EQ(styles.size(), 4u);
    // With everyStyle set, 4 styles times 2 flags make 8 passes. Without it, the styles with fill
    // and the passes with visible text are skipped.
    auto check = [&](const std::string& name, KDSymbol& s, KDFigureNode& node, bool everyStyle) {
        SCOPED_TRACE(name);
        PathKindSetText(s, "label");
        ExpectNodePaintsTextOnce(node);
        for (const PaintStyle& style : styles) {
            if (!everyStyle && style.fill) continue;
            for (bool flag : {true, false}) {
                if (!everyStyle && flag) continue;
                SCOPED_TRACE(style.Name() + (flag ? "" : ", text hidden"));
                style.Apply(s, true);
                // The flag sits on the node and the symbol keeps its text, so the bounds and the
                // painting must both follow the flag and not the symbol.
                node.textVisible = flag;
                ExpectPaintInsideBounds(node, true);
            }
        }
    };
    // The kinds differ only in their rows: every style and both flags for one of each flavour, the
    // hidden text upright and turned for every kind (the Icons catalogue's first 45 are iOS kinds).
    for (const BitmapEntry& e : BitmapEntries()) {
        // These entries lead to kinds already visited under catalogue 20: 33/0, for example, has
        // its home at 20/22.
        if (e.catalogue == 33 && e.slot < 45) continue;
        PathKindObject o(KDSymbolLibrary::GetFactory(e.catalogue, e.slot));
        ASSERT_NE(o.node, nullptr);
        const bool flavour = (e.catalogue == 15 && e.slot == 2) || (e.catalogue == 20 && e.slot == 22);
        check(EntryName(e), *o.symbol, *o.node, flavour);
    }
    DrawnObject image(kDrawn[0], resource);
    check("image symbol", *image.symbol, *image.node, true);
}

// --- Placing ---

class BitmapPlacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        KDSymbolLibrary::Init();
        f.reset(new CreateFixture);
        // Snapping would move the symbols off the points given to Place, and automatic connecting
        // would act on neighbours.
        f->main.snapToGrid = false;
        f->main.snapToObjects = false;
        f->main.autoConnect = false;
        // Comes after the registry's Init, since the picture is handed to its factories. TearDown
        // goes the other way and takes the picture back while they still exist.
        handed.reset(new HandedPicture(&picture.buffer));
    }
    void TearDown() override
    {
        handed.reset();
        f.reset();
        KDSymbolLibrary::Shutdown();
    }
    KDSymbol* Place(KDSymbolFactory* factory, Vec2<float> at)
    {
        // Ends whatever the previous call left running before the tool changes and a new create
        // operation is installed.
        f->editor->FinishOperation();
        f->editor->SetTool(kKDToolSymbol);
        f->editor->InstallOperation(new CreateSymbolOperation(factory), false);
        // The move brings the new symbol to the point, and the release at the same point places
        // it.
        f->editor->Moving(f->At(at.x, at.y));
        f->Release(f->At(at.x, at.y));
        // A new object is appended last. If nothing were placed this would be the previous symbol,
        // or null in an empty document, so the caller also checks that the image count grew.
        return static_cast<KDSymbol*>(f->doc->pLastChild);
    }
    unsigned ImageCount() const
    {
        unsigned n = 0;
        for (KDImageResource* r = f->doc->lstImages.head; r; r = r->next) ++n;
        return n;
    }

    // Declared before handed, which holds a pointer to this buffer, and therefore destroyed after
    // it.
    TestPicture picture{12, 8};
    std::unique_ptr<CreateFixture> f;
    std::unique_ptr<HandedPicture> handed;
};

TEST_F(BitmapPlacing, PlacedKindHoldsACopyOfItsPictureInANewResourceAndIsDrawnFromIt)
{
    struct Case {
        unsigned catalogue, slot;
        // The entry the placed symbol reports as its factory. It differs where the Icons catalogue
        // lists an iOS kind again: 33/3 gives 20/25, while 33/60 is its own home.
        unsigned homeCatalogue, homeSlot;
        float w, h;
        bool icon;  // the nine anchors of an image symbol, else the four side middles
    };
    const Case cases[] = {
        {15, 2, 15, 2, 20, 12, false},   // "Cloud"
        {15, 16, 15, 16, 7, 14, false},  // "Standing Woman"
        {18, 3, 18, 3, 16, 4, false},    // "Communication Link"
        {18, 2, 18, 2, 7, 16, false},    // "Cellphone"
        {18, 43, 18, 43, 16, 16, false}, // "VOIP Phone", the base's size
        {20, 22, 20, 22, 5, 5, true},    // "Add"
        {33, 0, 20, 22, 5, 5, true},     // the Icons catalogue's "Add"
        {33, 3, 20, 25, 5, 5, true},     // "Android"
        {33, 60, 33, 60, 5, 5, true},    // "Zoom out"
    };
    float x = 0;
    for (const Case& c : cases) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(c.catalogue, c.slot);
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.slot) + " " + factory->GetName());
        const unsigned before = ImageCount();
        KDSymbol* s = Place(factory, Vec2<float>(x, 0));
        // The widest case has a half width of 20, so steps of 60 leave at least 20 between
        // neighbours.
        x += 60;
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->IsImage());
        EXPECT_EQ(s->GetFactory(), KDSymbolLibrary::GetFactory(c.homeCatalogue, c.homeSlot));
        EXPECT_EQ(ImageCount(), before + 1);
        KDImageResource* r = s->GetImageInstance()->pResource;
        ASSERT_NE(r, nullptr);
        // New resources go to the head of the list, so the one just made is found there.
        EXPECT_EQ(r, f->doc->lstImages.head);
        // One user, the symbol itself. Two placings of the same kind would give two resources and
        // not one shared by both.
        EXPECT_EQ(r->nUseCount, 1);
        // The document must not point at the palette's picture, which is freed with the panel
        // while documents may live on.
        EXPECT_NE(static_cast<LImageBuffer*>(r), &picture.buffer);
        EXPECT_TRUE(SamePixels(*r, picture.buffer));
        EXPECT_EQ(s->vHalfSize, Vec2<float>(c.w, c.h));
        const Vec2<float> p = s->vPosition;
        if (c.icon) {
            ASSERT_EQ(s->GetAnchorCount(), 9u);
            for (unsigned a = 0; a < 9; ++a) {
                // The set holds positions as fractions of the half size, so an anchor lies at the
                // centre plus the half size times the fraction, separately for x and y.
                const Vec2<float> want(p.x + c.w * kKDAnchorSet9[a].position.x, p.y + c.h * kKDAnchorSet9[a].position.y);
                EXPECT_EQ(s->GetSceneAnchor(a), want) << a;
                EXPECT_EQ(s->GetAnchorDirection(a), kKDAnchorSet9[a].direction) << a;
            }
        } else {
            ASSERT_EQ(s->GetAnchorCount(), 4u);
            const Vec2<float> want[] = {{p.x - c.w, p.y}, {p.x, p.y - c.h}, {p.x + c.w, p.y}, {p.x, p.y + c.h}};
            const unsigned masks[] = {1, 4, 2, 8};
            for (unsigned a = 0; a < 4; ++a) {
                EXPECT_EQ(s->GetSceneAnchor(a), want[a]) << a;
                EXPECT_EQ(s->GetAnchorDirection(a), masks[a]) << a;
            }
        }
        // The view draws it from the document's copy, not from the palette's picture.
        KDNode* node = NodeOf(f->editor->view->root, s);
        ASSERT_NE(node, nullptr);
        PictureRecorder painter;
        node->Paint(painter, Mat2<float>(), nullptr);
        // The factory holds a picture as well at this point, so this shows that the resource wins
        // once the symbol has one.
        EXPECT_EQ(painter.picture, static_cast<const LImageBuffer*>(r));
    }
}

TEST_F(BitmapPlacing, ClickOnATransparentCornerSelects)
{
    KDSymbol* cloud = Place(KDSymbolLibrary::GetFactory(15, 2), Vec2<float>(0, 0));
    // Slot 50 lies past the 45 iOS entries, so this is a kind of the Icons catalogue itself.
    KDSymbol* icon = Place(KDSymbolLibrary::GetFactory(33, 50), Vec2<float>(80, 0));
    f->editor->FinishOperation();
    f->editor->SetTool(kKDToolSelect);
    for (KDSymbol* s : {cloud, icon}) {
        f->editor->ClearSelection();
        // Without an empty selection here, a symbol still selected from before would pass the
        // check below.
        ASSERT_EQ(f->editor->selection.size, 0u);
        // The picture's top-left pixels are fully transparent.
        const Vec2<float> corner(s->vPosition.x - s->vHalfSize.x + 0.3f, s->vPosition.y - s->vHalfSize.y + 0.3f);
        // The point is 0.3 inside the corner and so within the first of 12 by 8 pixels: one pixel
        // covers 40 / 12 = 3.3 by 24 / 8 = 3 units of the cloud and 10 / 12 = 0.8 by 10 / 8 = 1.25
        // of the icon.
        f->Click(f->At(corner.x, corner.y));
        ASSERT_EQ(f->editor->selection.size, 1u);
        EXPECT_EQ(f->editor->selection[0]->object, s);
    }
}

// --- File and clipboard ---

class BitmapFiles : public CatalogueFiles {
protected:
    void SetUp() override
    {
        CatalogueFiles::SetUp();
        handed.reset(new HandedPicture(&picture.buffer));
    }
    void TearDown() override
    {
        // Takes the picture back before the base class's TearDown, the reverse of SetUp.
        handed.reset();
        CatalogueFiles::TearDown();
    }
    // A placed kind as the editor leaves it, turned and styled, in the document.
    KDSymbol* Add(KDDocumentManager& doc, unsigned catalogue, unsigned slot, Vec2<float> at)
    {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(catalogue, slot);
        KDSymbol* s = factory->CreateSymbol();
        s->vPosition = at;
        EXPECT_TRUE(s->SetRotation(Rot2<float>(std::cos(0.5f), std::sin(0.5f))));
        // The picture hides fill and line when painted, but they belong to the figure and have to
        // survive the file and the clipboard.
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0x1200, 0x3400, 0x5600, 200));
        s->pStroke = PathKindStroke(1.5f);
        PathKindSetText(*s, "label");
        KDImageResource* r = doc.CreateImageResource();
        EXPECT_TRUE(LImageBufferAllocateAndCopy(*r, picture.buffer));
        // The link, the held flag and the use count are set together by hand, as no editor
        // operation runs here. The count has to match the number of symbols that hold the
        // resource.
        s->GetImageInstance()->pResource = r;
        s->GetImageInstance()->bHeld = true;
        ++r->nUseCount;
        // Append takes an array of object pointers, so a single object is passed as the address of
        // a local pointer with count 1.
        KDObject* o = s;
        doc.Append(&o, 1, nullptr);
        return s;
    }
    static void ExpectPlainImage(const KDSymbol& before, const KDObject* o, const LImageBuffer& picture)
    {
        // An ASSERT in a helper leaves the helper alone, and the calling test goes on with the
        // next object.
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->GetObjectType(), kKDObjectTypeImage);
        const auto* s = static_cast<const KDSymbol*>(o);
        EXPECT_EQ(s->GetFactory(), KDImageSymbolFactory::Get());
        // The catalogue kind is not kept on the way: the result belongs to the general
        // image-symbol factory, and IsImage, true for a placed kind, is false for it. The cast is
        // there because IsImage is not a const method.
        EXPECT_FALSE(const_cast<KDSymbol*>(s)->IsImage());
        ExpectSameFigure(before, *s);
        const KDImageResource* r = const_cast<KDSymbol*>(s)->GetImageInstance()->pResource;
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(SamePixels(*r, picture));
    }

    TestPicture picture{9, 7};
    std::unique_ptr<HandedPicture> handed;
};

TEST_F(BitmapFiles, SavedAndReadBackOrCopiedAndPastedItIsAPlainImageSymbol)
{
    KDDocumentManager doc;
    const KDSymbol* cloud = Add(doc, 15, 2, Vec2<float>(10, 20));
    const KDSymbol* hub = Add(doc, 18, 10, Vec2<float>(80, 20));
    const KDSymbol* icon = Add(doc, 33, 5, Vec2<float>(150, 20));
    doc.BeginSync();
    const KDSymbol* placed[] = {cloud, hub, icon};

    const std::string path = Path("bitmaps.vgd");
    ASSERT_TRUE(KDSaveDocumentFile(path.c_str(), &doc, nullptr));
    KDDocumentManager loaded;
    ASSERT_TRUE(KDLoadDocumentFile(path.c_str(), &loaded, nullptr, nullptr));
    const KDObject* o = loaded.pFirstChild;
    for (const KDSymbol* s : placed) {
        SCOPED_TRACE("file");
        ExpectPlainImage(*s, o, picture.buffer);
        // Objects are read back in the order they were appended. With too few in the file, o
        // becomes null and the helper reports that instead of the loop following a null pointer.
        o = o ? o->pNextSibling : nullptr;
    }

    LSizedArray<KDObject*> selected(3, 3);
    for (unsigned i = 0; i < 3; ++i) selected[i] = const_cast<KDSymbol*>(placed[i]);
    LSizedArray<unsigned char> bytes;
    WriteSelectedObjectsToBuffer(&doc, selected, bytes);
    ASSERT_GT(bytes.size, 0u);
    // A second, empty document, so the pictures can only come from the copied bytes and not from
    // resources already present.
    KDDocumentManager target;
    LSizedArray<KDObject*> pasted;
    ASSERT_EQ(KDPasteObjectsFromBuffer(&target, bytes.data, bytes.size, Vec2<float>(0, 0), pasted), kKDPasteDone);
    ASSERT_EQ(pasted.size, 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE("clipboard " + std::to_string(i));
        ExpectPlainImage(*placed[i], pasted[i], picture.buffer);
    }
}

// --- The panel's pictures ---

// The registry and a side panel on a window of their own; the panel hands the pictures over.
struct PanelRun {
    PanelRun()
    {
        // The registry comes up before the panel, whose Init hands the pictures to the registry's
        // factories.
        KDSymbolLibrary::Init();
        KDConnectorLibrary::Init();
        host.Open(false);
        panel = new KDSymbolPanel(nullptr);
        panel->Init(host, 300, 700);
    }
    void ClosePanel()
    {
        // A test may close the panel early; the null check makes the destructor's second call do
        // nothing.
        if (!panel) return;
        panel->Destroy();
        delete panel;
        panel = nullptr;
    }
    void CloseRegistry()
    {
        // The reverse order of the constructor. When a test closes the registry itself this runs
        // again in the destructor, so both Shutdown calls have to put up with being repeated.
        KDConnectorLibrary::Shutdown();
        KDSymbolLibrary::Shutdown();
    }
    ~PanelRun()
    {
        // The panel was initialised on the host, so the window is taken down last.
        ClosePanel();
        CloseRegistry();
        host.DestroyCommon();
    }
    VGTestWindow host;
    KDSymbolPanel* panel = nullptr;
};

TEST(BitmapPanel, EveryEntryGetsItsNumberedPictureFreedOnceWhicheverShutsDownFirst)
{
    VG_REQUIRE_GTK();
    for (int registryFirst = 0; registryFirst < 2; ++registryFirst) {
        SCOPED_TRACE(registryFirst ? "registry first" : "panel first");
        // Stored before PanelRun builds its panel. The loop then looks at entries of the other
        // catalogues too, as the pictures must be there whichever one is showing.
        ASSERT_TRUE(LUserSettingSetString("Settings", "CurrentCatalogType", "15"));
        PanelRun run;
        std::vector<const LImageBuffer*> seen;
        for (const BitmapEntry& e : BitmapEntries()) {
            SCOPED_TRACE(EntryName(e));
            const LImageBuffer* held = KDSymbolLibrary::GetFactory(e.catalogue, e.slot)->GetImageBuffer();
            ASSERT_NE(held, nullptr);
            ASSERT_TRUE(held->IsValid());
            LImageBuffer file;
            // Decodes the numbered file independently of the panel, so an entry that was given its
            // neighbour's picture shows up as a pixel difference.
            ASSERT_GT(LImage::LoadResource(file, e.picture, LImage::EncodingPNG), 0);
            EXPECT_TRUE(SamePixels(*held, file));
            // One picture per entry: the Icons catalogue's iOS kinds have theirs.
            EXPECT_EQ(std::find(seen.begin(), seen.end(), held), seen.end());
            // Collects addresses, not contents: two entries may show the same image but must not
            // share one buffer, or it would be freed twice.
            seen.push_back(held);
            const KDBitmapKind* row = KDFindBitmapKind(e.catalogue, e.slot);
            // An entry need not have a row of this type; where there is one, it must agree with
            // the number the fixture lists.
            if (row) {
                EXPECT_EQ(row->picture, e.picture);
            }
        }
        // In this order the factories are gone before the panel frees the pictures, so the panel
        // must not reach back into them. In the other order the factories outlive the pictures and
        // have to drop their pointers.
        if (registryFirst) run.CloseRegistry();
        run.ClosePanel();
        if (!registryFirst) {
            // The kinds forgot the pictures the panel freed.
            for (const BitmapEntry& e : BitmapEntries())
                EXPECT_EQ(KDSymbolLibrary::GetFactory(e.catalogue, e.slot)->GetImageBuffer(), nullptr);
        }
    }
}

// Every numbered picture of the bitmap kinds is a sound PNG file of the resources folder.
TEST(BitmapPictures, EveryNumberIsASoundPNGThatDecodes)
{
    char folder[kLFilePathSize];
    ASSERT_TRUE(LGetBundleResourcesFolder(folder, sizeof folder));
    std::vector<int> numbers;
    // 64 network pictures here and 61 icons in the next range, 125 files in all.
    for (int n = 350; n <= 413; ++n) numbers.push_back(n);
    for (int n = 608; n <= 668; ++n) numbers.push_back(n);
    std::vector<std::string> args = {"pngcheck", "-q"};
    for (int n : numbers) {
        SCOPED_TRACE(n);
        args.push_back(std::string(folder) + "/resources/png/" + std::to_string(n) + ".png");
        LImageBuffer picture;
        // Goes through the program's own decoder; the outside tool then judges the same files
        // strictly and in a single run.
        ASSERT_GT(LImage::LoadResource(picture, n, LImage::EncodingPNG), 0);
        EXPECT_TRUE(picture.IsValid());
    }
    std::string out;
    const int status = VGRunTool(args, &out, true);
    // -1 means the tool could not be run. The decoding checks are already done by then, so just
    // the tool's verdict is skipped.
    if (status == -1) GTEST_SKIP() << "pngcheck missing";
    EXPECT_EQ(status, 0) << out;
}

// A resources folder of links to the real pictures, but for three broken ones; the folder is
// removed and the real one back at the end.
class BrokenResources {
public:
    BrokenResources()
    {
        char real[kLFilePathSize];
        EXPECT_TRUE(LGetBundleResourcesFolder(real, sizeof real));
        char pattern[] = "/tmp/vg-bitmap-resources-XXXXXX";
        // mkdtemp writes the final name into the array it is given, which is why the pattern is
        // not a string literal.
        EXPECT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        namespace fs = std::filesystem;
        // Errors while linking are not reported here; they would appear later as further missing
        // pictures.
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(std::string(real), ignored))
            if (entry.path().filename() != "resources") fs::create_symlink(entry.path(), root / entry.path().filename(), ignored);
        // The folders on the way to the pictures have to be real ones. A linked folder would lead
        // into the true resources, and the broken files could not be put in its place.
        fs::create_directories(root / "resources", ignored);
        for (const fs::directory_entry& entry : fs::directory_iterator(std::string(real) + "/resources", ignored))
            if (entry.path().filename() != "png")
                fs::create_symlink(entry.path(), root / "resources" / entry.path().filename(), ignored);
        const fs::path png = root / "resources" / "png";
        fs::create_directories(png, ignored);
        for (const fs::directory_entry& entry : fs::directory_iterator(std::string(real) + "/resources/png", ignored)) {
            const std::string name = entry.path().filename().string();
            // 350 stays away for good. 351 and 652 are left out so that the writes below create
            // new files; with a link in place, the write would go through it and overwrite the
            // real picture.
            if (name == "350.png" || name == "351.png" || name == "652.png") continue;
            fs::create_symlink(entry.path(), png / name, ignored);
        }
        // 351 cut short after its first hundred bytes.
        std::ifstream whole(std::string(real) + "/resources/png/351.png", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        EXPECT_GT(bytes.size(), 100u);
        // A PNG begins with 8 bytes of signature and a 25-byte header chunk, so 100 bytes keep the
        // size information and lose the rest. The stream is a temporary and closes at the end of
        // the statement.
        std::ofstream(png / "351.png", std::ios::binary).write(bytes.data(), 100);
        // 652 a JPEG under the name of a PNG.
        TestPicture picture;
        LSizedArray<unsigned char> jpeg;
        LImageEncodeSettings settings;
        EXPECT_EQ(LImage::Save(picture.buffer, jpeg, LImage::EncodingJPEG, settings), 0);
        EXPECT_GT(jpeg.size, 2u);
        std::ofstream(png / "652.png", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data), long(jpeg.size));
        const char* was = getenv("VELLUMGRAPH_RESOURCES");
        // Copied into a string, because the pointer from getenv need not stay valid after setenv.
        if (was) saved = was, hadSaved = true;
        // Comes last, as the real folder had to be looked up and read before this variable points
        // elsewhere.
        setenv("VELLUMGRAPH_RESOURCES", root.c_str(), 1);
    }
    ~BrokenResources()
    {
        if (hadSaved)
            setenv("VELLUMGRAPH_RESOURCES", saved.c_str(), 1);
        else
            unsetenv("VELLUMGRAPH_RESOURCES");
        std::error_code ignored;
        // Removes the links and the two written files; remove_all does not follow links, so the
        // real pictures stay.
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    std::string saved;
    bool hadSaved = false;
};

TEST(BitmapPanel, MissingTruncatedOrMisnamedPicturesLeaveEmptyCellsAndTextOnlySymbols)
{
    VG_REQUIRE_GTK();
    // Declared before PanelRun, so the broken folder is in force when the panel loads its pictures
    // and is removed after the panel has gone.
    BrokenResources broken;
    ASSERT_TRUE(LUserSettingSetString("Settings", "CurrentCatalogType", "18"));
    PanelRun run;
    struct Case {
        unsigned catalogue, slot;
        // False for the two controls with whole pictures, which show that the rest of the folder
        // still loads.
        bool empty;
    };
    // 350 missing, 351 cut short, 652 (iOS "Wi-Fi" and the Icons catalogue's slot 44) a JPEG.
    const Case cases[] = {{15, 0, true}, {15, 1, true}, {20, 66, true}, {33, 44, true}, {15, 2, false}, {33, 43, false}};
    for (const Case& c : cases) {
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(c.catalogue, c.slot);
        SCOPED_TRACE(std::to_string(c.catalogue) + "/" + std::to_string(c.slot) + " " + factory->GetName());
        const LImageBuffer* held = factory->GetImageBuffer();
        // A failed load still hands over a buffer, just one without pixels. With null the node
        // would paint nothing at all, its text included.
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->IsValid(), !c.empty);
        int painted = 0;
        (void)PaintedBox(factory, 1, 60, 60, painted);
        EXPECT_EQ(painted == 0, c.empty);
        if (!c.empty) continue;
        // Placed, it holds an empty copy and shows its text alone.
        CreateFixture f;
        f.main.snapToGrid = false;
        f.editor->SetTool(kKDToolSymbol);
        f.editor->InstallOperation(new CreateSymbolOperation(factory), false);
        f.editor->Moving(f.At(0, 0));
        f.Release(f.At(0, 0));
        auto* s = static_cast<KDSymbol*>(f.doc->pLastChild);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->GetImageInstance()->pResource, nullptr);
        // Placing copies the empty picture like any other: there is a resource, but it is not
        // valid.
        EXPECT_FALSE(s->GetImageInstance()->pResource->IsValid());
        auto* node = static_cast<KDFigureNode*>(NodeOf(f.editor->view->root, s));
        ASSERT_NE(node, nullptr);
        ExpectPaintInsideBounds(*node, false);
        PathKindCanvas bare(64, 64);
        // Moves the origin to the middle of the 64 by 64 canvas. The largest kind here has half
        // sizes 12 and 14, so anything painted inside the symbol would land on the canvas.
        PaintNode(*node, bare, Mat2<float>::FromScaleTranslation(1, 1, 32, 32));
        int inked = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) inked += bare.Alpha(x, y) != 0;
        // No text has been set yet, so neither a substitute picture nor a frame may appear.
        EXPECT_EQ(inked, 0);
        PathKindSetText(*s, "label");
        // The text was set directly on the symbol, so its layout is brought up to date before the
        // node is expected to paint it.
        s->LayoutText();
        ExpectPaintInsideBounds(*node, true);
    }
}

}  // namespace
