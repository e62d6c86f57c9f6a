// The flood fill of a picture's colours: every pixel close to the clicked one takes the editor's
// image fill colour, as a new image resource with its undo step.
#include <functional>
#include <string>
#include <vector>

#include "createtest.h"
#include "imagesymbol.h"
#include "llib/graphics/imageiterator.h"

namespace {

// Clicks on small painted pictures in an editor and reads single pixels back to see what the fill
// changed. The fixture tests first call Start, which leaves the picture selected and the fill
// operation installed, then set the editor's imageSymbolFill or leave it null, and click. The
// picture is centred on the document origin at one unit per pixel, so a pixel index is the local
// coordinate plus half the size: in a 20 pixel wide picture x = -9 falls in column 1. Pixel
// colours are given as alpha, red, green, blue.
const LPixelColour kWhite(255, 255, 255, 255), kRed(255, 255, 0, 0), kBlue(255, 0, 0, 255);

LPixelColour PixelAt(LImageBuffer& b, int x, int y)
{
    LImageIterator it(b, LImageScanOrder0);
    it.Seek(x, y);
    return it.Read();
}

// Seeks before each write, so the result does not depend on the iterator's scan order; colour
// receives column, then row.
void Paint(LImageBuffer& b, const std::function<LPixelColour(int, int)>& colour)
{
    LImageIterator it(b, LImageScanOrder0);
    for (int y = 0; y < b.heightPixels; ++y)
        for (int x = 0; x < b.widthPixels; ++x) {
            it.Seek(x, y);
            it.Write(colour(x, y));
        }
}

class FillImageTest : public ::testing::Test {
protected:
    // A picture symbol at the document origin showing w x h pixels, one millimetre each, selected,
    // with the fill operation running on it.
    void Start(int w, int h, const std::function<LPixelColour(int, int)>& colour, Rot2<float> rotation = {1, 0})
    {
        symbol = new KDImageSymbol;
        symbol->vHalfSize = Vec2<float>(w / 2.0f, h / 2.0f);
        // A failed ASSERT here returns from Start only; the calling test would carry on.
        ASSERT_TRUE(symbol->SetRotation(rotation));
        KDImageResource* r = f.doc->CreateImageResource();
        r->AllocateNewBuffer(LImageFormat(B8G8R8A8, w, h, false));
        Paint(*r, colour);
        // The reference is set up by hand: the symbol is marked as holding the resource, and the
        // use count of 1 matches that single holder.
        symbol->imgInstance.pResource = r;
        symbol->imgInstance.bHeld = true;
        r->nUseCount = 1;
        KDObject* o = symbol;
        f.doc->Append(&o, 1, nullptr);
        f.editor->UpdateDocument();
        f.editor->SetSelection(&o, 1);
        // Ends any operation the selection brought up, so that the fill is the one that receives
        // the clicks.
        f.editor->FinishOperation();
        f.editor->InstallOperation(KDFillImageOperation(f.Node(symbol), symbol, r), false);
    }
    // Looks the resource up on every call, because a fill puts a new one in the symbol; a
    // reference kept from before a click would show the former picture.
    LImageBuffer& Picture() { return *symbol->imgInstance.pResource; }

    CreateFixture f;
    KDImageSymbol* symbol = nullptr;  // the document's
};

TEST(FillImage, PixelsMatchWithinFortyInEveryChannel)
{
    FillImageOperation op(nullptr, nullptr, nullptr);
    struct Case { LPixelColour a; bool matches; };
    // The limit is inclusive: 255 - 215 = 40 matches, 255 - 214 = 41 does not. The last case is
    // off by 40 in three channels at once, so differences are not added up.
    const Case cases[] = {
        {LPixelColour(255, 255, 255, 255), true}, {LPixelColour(215, 255, 255, 255), true},
        {LPixelColour(214, 255, 255, 255), false}, {LPixelColour(255, 214, 255, 255), false},
        {LPixelColour(255, 255, 214, 255), false}, {LPixelColour(255, 255, 255, 214), false},
        {LPixelColour(255, 215, 215, 215), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.value);
        EXPECT_EQ(op.DoesPixelMatch(c.a, kWhite), c.matches);
    }
}

TEST_F(FillImageTest, RedSquareOnWhiteFilledBlueEverywhereWhiteWas)
{
    // A red ring: the white inside does not touch the white outside. Two near-white pixels.
    Start(20, 20, [](int x, int y) {
        // A one-pixel outline through columns and rows 4 and 15, which leaves (10, 10) white and
        // cut off from the clicked corner.
        const bool ring = (x == 4 || x == 15 || y == 4 || y == 15) && x >= 4 && x <= 15 && y >= 4 && y <= 15;
        if (ring) return kRed;
        if (x == 1 && y == 18) return LPixelColour(255, 215, 240, 255);
        if (x == 2 && y == 18) return LPixelColour(214, 255, 255, 255);
        return kWhite;
    });
    f.editor->imageSymbolFill = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
    KDImageResource* former = symbol->imgInstance.pResource;
    f.Click(f.At(-9, -9));  // pixel (1, 1): white
    ASSERT_NE(f.editor->operation, nullptr) << "the operation stays for another click";
    EXPECT_EQ(f.Stack(), std::vector<std::string>{"Fill Image"});
    ASSERT_NE(symbol->imgInstance.pResource, former) << "a new resource";
    EXPECT_EQ(PixelAt(Picture(), 0, 0), kBlue);
    EXPECT_EQ(PixelAt(Picture(), 10, 10), kBlue) << "the enclosed white area too";
    EXPECT_EQ(PixelAt(Picture(), 4, 9), kRed);
    EXPECT_EQ(PixelAt(Picture(), 1, 18), kBlue) << "within 40";
    EXPECT_EQ(PixelAt(Picture(), 2, 18), LPixelColour(214, 255, 255, 255)) << "alpha off by 41";

    // Pixel (1, 1) is blue by now, so this fills blue with blue.
    f.Click(f.At(-9, -9));
    EXPECT_EQ(f.Stack(), (std::vector<std::string>{"Fill Image", "Fill Image"})) << "a refill still records";

    // One undo for each of the two recorded fills.
    f.editor->Undo();
    f.editor->Undo();
    EXPECT_EQ(PixelAt(Picture(), 0, 0), kWhite) << "undo brings the former picture back";
    EXPECT_EQ(PixelAt(Picture(), 4, 9), kRed);
}

TEST_F(FillImageTest, WithoutImageFillTheColourIsWhiteAndKept)
{
    Start(10, 10, [](int x, int) { return x < 5 ? kRed : kWhite; });
    ASSERT_EQ(f.editor->imageSymbolFill, nullptr);
    // Column -3 + 5 = 2 is red, so the red half must turn white.
    f.Click(f.At(-3, 0));
    ASSERT_NE(f.editor->imageSymbolFill, nullptr);
    EXPECT_EQ(f.editor->imageSymbolFill->GetBrushType(), kKDBrushSolid);
    EXPECT_EQ(PixelAt(Picture(), 0, 0), kWhite);
    EXPECT_EQ(PixelAt(Picture(), 9, 0), kWhite);
}

TEST_F(FillImageTest, RotatedPictureIsReadInItsOwnFrame)
{
    // Left half red, right half white, turned a quarter: local (-5, 0) shows at document (0, -5).
    Start(20, 10, [](int x, int) { return x < 10 ? kRed : kWhite; }, Rot2<float>(0, 1));
    f.editor->imageSymbolFill = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
    // Turned back, the point is local (-5, 0), column -5 + 10 = 5, which is red. Read without the
    // rotation it would be column 10, which is white, and the wrong half would be filled.
    f.Click(f.At(0, -5));
    EXPECT_EQ(PixelAt(Picture(), 2, 2), kBlue) << "the red half was clicked";
    EXPECT_EQ(PixelAt(Picture(), 15, 2), kWhite);
}

TEST_F(FillImageTest, PressOnTheRightEdgeReadsTheLastColumn)
{
    Start(10, 10, [](int x, int) { return x == 9 ? LPixelColour(255, 0, 255, 0) : kWhite; });
    f.editor->imageSymbolFill = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
    // 5 + 5 = 10 is one past the last column, 9, so the index has to be held to the picture.
    f.Click(f.At(5, 0));
    EXPECT_EQ(PixelAt(Picture(), 9, 3), kBlue);
    EXPECT_EQ(PixelAt(Picture(), 0, 3), kWhite);
}

TEST_F(FillImageTest, PressOnAnotherObjectCancels)
{
    Start(10, 10, [](int, int) { return kWhite; });
    f.Rect(60, 0);
    KDImageResource* before = symbol->imgInstance.pResource;
    KDOperation* fill = f.editor->operation;
    f.Click(f.At(60, 0));
    // Compares identity only: either no operation or a different one passes.
    EXPECT_NE(f.editor->operation, fill) << "cancelled";
    EXPECT_EQ(f.editor->commands.nCount, 0u);
    EXPECT_EQ(symbol->imgInstance.pResource, before);
}

}  // namespace
