// The image selection list: sizes, spacing, items across groups, selection and its commands,
// grid navigation, type-ahead, the rubber band, hover tips and its painting in both looks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chrome_fixture.h"
#include "dark_testing.h"
#include "golden.h"
#include "gtktest.h"
#include "llib/graphics/imageprocess.h"
#include "llib/gtk/imagebridge.h"
#include "llib/gtk/imageselection.h"
#include "llib/gtk/outlineview.h"
#include "llib/gtk/tooltip.h"
#include "paintcontrol_fixture.h"

namespace {
const int kIsl = 300;

// A list whose pointer, button and modifier keys the test sets.
class ScriptedList : public LImageSelectionList {
public:
    using LImageSelectionList::LImageSelectionList;
    bool extend = false;
    bool button = false;
    LRectangle pointer;
    bool IsExtendKeyHeld() const override { return extend; }
    bool IsLeftButtonHeld() const override { return button; }
    void GetPointerRect(LRectangle& rect) const override { rect = pointer; }
};

// A window holding a list of width x height points, its object replaced by a scripted one.
struct IslWindow {
    VGTestWindow w;
    ScriptedList* list = nullptr;
    double scale = 1;

    explicit IslWindow(int flags = 0, int width = 280, int height = 180)
    {
        w.Open();
        w.AddImageSelectionList(kIsl, LImageSelectionListFlags());
        scale = LMacWindow::GetBackingScaleFactor(w.hView);
        delete LImageSelectionList::FromControl(w, kIsl);
        list = new ScriptedList(w, flags);
        LImageSelectionList::RegisterImageSelectionList(w, kIsl, list);
        w.MoveControlPixels(kIsl, 0, 0, int(width * scale), int(height * scale));
        w.ISLInit(kIsl);
        // Painting lays out only the items in view: the new window's first layout must have
        // given the scroller its page.
        EXPECT_TRUE(VGTestWaitFor([this, height] {
            return gtk_widget_get_allocated_height(list->hScrollView) == height &&
                   LPaintControlScrollableBase::VisibleHeightPixels(*list) > 0;
        })) << "the list never got its size";
    }
    ~IslWindow() { w.ISLDestroy(kIsl); }
    int S(double points) const { return int(points * scale); }

    // n items with 48 x 48 point images in cells of 100 points.
    void Fill(int n, const char* caption = "item")
    {
        list->SetImageWidth(S(48));
        list->SetImageHeight(S(48));
        w.ISLSetIconSpacing(kIsl, S(100), 0);
        for (int i = 0; i < n; ++i) w.ISLAdd(kIsl, caption, -1, unsigned(i), -1);
    }
    // The scroller is shown and the visible area has its size.
    bool ScrollerShown() const
    {
        return LCustomCocoaScrollViewHasVisibleVScroller(list->hScrollView) &&
               LPaintControlScrollableBase::VisibleHeightPixels(*list) > S(150);
    }
    // A point inside the item's cell, in view pixels.
    void PointIn(int index, int& x, int& y) const
    {
        LRectangle cell, image, caption;
        EXPECT_TRUE(list->GetItemRectangles(index, cell, image, caption));
        x = (image.left + image.right) / 2;
        y = (image.top + image.bottom) / 2 - list->GetScrolledPositionVerticalPixels();
    }
    int Offset() const { return list->GetScrolledPositionVerticalPixels(); }
};

LKey Special(unsigned int key)
{
    return LKey(LKeySpecial(key), false);
}

// The list painted as the view shows it, into a canvas of its visible size.
void PaintInto(LImageSelectionList& list, VGDarkCanvas& canvas)
{
    canvas.Fill(0);
    LPaintContext ctx;
    ctx.cg = canvas.cr;
    ctx.view = list.hScrollView;
    ctx.paintWidth = canvas.Width();
    ctx.paintHeight = canvas.Height();
    list.Paint(ctx);
}

int CountCommands(const VGTestWindow& w, int command)
{
    int n = 0;
    for (const auto& c : w.commands) n += c.first == command;
    return n;
}
}  // namespace

TEST(ImageSelection, BitmapAddsTakeTheImageSizeFromTheFirstCallOnly)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.list->AddGroup(1, "Arrows");
    LGuiJPG image;
    EXPECT_EQ(t.w.ISLAddWithBitmap(kIsl, "one", image, 11, 48, 32, 1), 0);
    const int cellW = t.list->nHorizontalSpacing, cellH = t.list->nVerticalSpacing;
    EXPECT_EQ(t.w.ISLAddWithBitmap(kIsl, "two", image, 12, 96, 64, 1), 1);
    EXPECT_EQ(t.list->nImageWidth, 48);
    EXPECT_EQ(t.list->nImageHeight, 32);
    EXPECT_EQ(t.list->nHorizontalSpacing, cellW);
    EXPECT_EQ(t.list->nVerticalSpacing, cellH);
    EXPECT_EQ(t.w.ISLGetCount(kIsl), 2);
    // An unknown group takes nothing.
    EXPECT_EQ(t.w.ISLAddWithBitmap(kIsl, "lost", image, 13, 10, 10, 9), -1);
    EXPECT_EQ(t.w.ISLAdd(kIsl, "lost", 0, 13, 77), -1);
    EXPECT_EQ(t.w.ISLGetCount(kIsl), 2);
    // The list's own group takes the key -1.
    EXPECT_EQ(t.w.ISLAdd(kIsl, "first", 0, 14, -1), 0);
    EXPECT_EQ(t.list->GetItemData(1), 11u);
}

TEST(ImageSelection, IconSpacingKeepsRoomForImageAndCaption)
{
    VG_REQUIRE_GTK();
    {
        IslWindow t;
        ISLImages table[] = {{&table, 9001}, {&table, 9002}, {nullptr, 0}};
        t.w.ISLSetImages(kIsl, table, 40, 30);
        EXPECT_EQ(t.list->nImageWidth, 40);
        EXPECT_EQ(t.list->nImageHeight, 30);
        int least = int(t.list->nCaptionHeight + 30 + int(16 * t.scale));
        EXPECT_GT(t.list->nCaptionHeight, 0);
        struct Case {
            int vertical;
            int expected;
        };
        const Case cases[] = {{5, least}, {least, least}, {least + 40, least + 40}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.vertical);
            t.w.ISLSetIconSpacing(kIsl, 70, c.vertical);
            EXPECT_EQ(t.list->nHorizontalSpacing, 70);
            EXPECT_EQ(t.list->nVerticalSpacing, c.expected);
        }
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ImageSelection, ItemIndicesAreGlobalAndTheSelectionMovesWithInserts)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.list->AddGroup(1, "Arrows");
    t.list->AddGroup(2, "Lines");
    EXPECT_EQ(t.w.ISLAdd(kIsl, "l0", 0, 100, 2), 0);
    EXPECT_EQ(t.w.ISLAdd(kIsl, "l1", 0, 101, 2), 1);
    t.w.ISLSetCurSel(kIsl, 1);
    // An item of the first group comes before both: the selection moves up with its item.
    EXPECT_EQ(t.w.ISLAdd(kIsl, "a0", 0, 200, 1), 0);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 2);
    EXPECT_EQ(t.list->GetItemData(2), 101u);
    EXPECT_TRUE(t.list->IsItemSelected(2));
    t.w.ISLSetCurSel(kIsl, -1);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), -1);
    EXPECT_EQ(t.list->GetSelectionCount(), 0);
    t.w.ISLClear(kIsl);
    EXPECT_EQ(t.w.ISLGetCount(kIsl), 0);
}

TEST(ImageSelection, SelectionCommandsFollowRealChangesOnly)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.Fill(4);
    t.w.HandleISLSelChange(kIsl, 800);
    t.w.commands.clear();
    t.w.ISLSetCurSel(kIsl, 2);
    EXPECT_EQ(CountCommands(t.w, 800), 1);
    t.w.ISLSetCurSel(kIsl, 2);
    EXPECT_EQ(CountCommands(t.w, 800), 1);

    // A click on the selected item of a single-selection list sends nothing.
    int x = 0, y = 0;
    t.PointIn(2, x, y);
    t.w.commands.clear();
    t.list->EvLButtonDown(x, y);
    t.list->EvLButtonUp(x, y);
    EXPECT_EQ(CountCommands(t.w, 800), 0);
    EXPECT_TRUE(t.list->IsItemSelected(2));

    // Ctrl-clicking it lets go of it on the release.
    t.list->extend = true;
    t.list->EvLButtonDown(x, y);
    EXPECT_TRUE(t.list->IsItemSelected(2));
    t.list->EvLButtonUp(x, y);
    t.list->extend = false;
    EXPECT_FALSE(t.list->IsItemSelected(2));
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), -1);
    EXPECT_EQ(CountCommands(t.w, 800), 1);

    // A plain click selects, a right click on empty space clears.
    t.PointIn(1, x, y);
    t.list->EvLButtonDown(x, y);
    t.list->EvLButtonUp(x, y);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 1);
    t.list->EvRButtonDown(t.S(250), y);
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), -1);
    EXPECT_EQ(t.list->GetSelectionCount(), 0);
}

TEST(ImageSelection, DoubleClicksGetTheirCommand)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.Fill(2);
    t.w.HandleISLDoubleClick(kIsl, 801);
    ASSERT_NE(t.list->pClickHandler, nullptr);
    EXPECT_EQ(t.list->pClickHandler->doubleClickCommand, 801);
    EXPECT_EQ(t.list->pClickHandler->clickCommand, -1);
}

TEST(ImageSelection, KeyboardGridCapsRowsAndNeverWraps)
{
    VG_REQUIRE_GTK();
    IslWindow t(0, 250, 180);
    t.Fill(300);
    ASSERT_TRUE(VGTestWaitFor([&] { return t.ScrollerShown(); }));
    t.list->Update();
    int columns = 0, rows = 0;
    t.list->GetNumberOfColumnsAndRows(columns, rows, -1);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 124);
    // The painted grid keeps 150 rows of two.
    EXPECT_EQ(t.list->GetContentSizeVerticalPixels(), 150 * t.list->nVerticalSpacing);
    t.list->GetNumberOfColumnsAndRows(columns, rows, 42);
    EXPECT_EQ(columns + rows, 0);

    struct Step {
        const char* what;
        unsigned int key;
        int from, to;
    };
    const Step steps[] = {
        {"right moves on", kLVKRightArrow, 0, 1},
        {"right on the last column stays", kLVKRightArrow, 2, 2},
        {"left on the first column stays", kLVKLeftArrow, 3, 3},
        {"down goes one row of three", kLVKDownArrow, 1, 4},
        {"up on the first row stays", kLVKUpArrow, 1, 1},
        {"down on the last row stays", kLVKDownArrow, 299, 299},
        {"up from the last item", kLVKUpArrow, 299, 296},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        t.w.ISLSetCurSel(kIsl, s.from);
        EXPECT_TRUE(t.list->EvKeyDown(Special(s.key)));
        EXPECT_EQ(t.w.ISLGetCurSel(kIsl), s.to);
    }
    // The selection scrolled into view.
    t.w.ISLSetCurSel(kIsl, 0);
    t.list->SetScrollOffsetY(0);
    t.w.ISLSetCurSel(kIsl, 200);
    EXPECT_TRUE(t.list->EvKeyDown(Special(kLVKDownArrow)));
    EXPECT_TRUE(t.list->IsItemVisible(t.w.ISLGetCurSel(kIsl)));

    // Home, End and the page keys only scroll.
    t.w.ISLSetCurSel(kIsl, 5);
    const int visible = LPaintControlScrollableBase::VisibleHeightPixels(*t.list);
    const int last = t.list->GetContentSizeVerticalPixels() - visible;
    const struct {
        unsigned int key;
        int offset;
    } scrolls[] = {{kLVKEnd, last}, {kLVKHome, 0}, {kLVKPageDown, visible}, {kLVKPageUp, 0}};
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.key);
        EXPECT_TRUE(t.list->EvKeyDown(Special(s.key)));
        EXPECT_TRUE(VGTestWaitFor([&] { return t.Offset() == s.offset; })) << t.Offset();
        EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 5);
    }
    // A modified arrow is left to others.
    EXPECT_FALSE(t.list->EvKeyDown(LKey(LKeySpecial(kLVKDownArrow) | kLKeyCommand, false)));
}

TEST(ImageSelection, EmptyListPaintsItsBackgroundAndIgnoresArrows)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.w.HandleISLSelChange(kIsl, 800);
    for (unsigned int key : {kLVKLeftArrow, kLVKRightArrow, kLVKUpArrow, kLVKDownArrow}) {
        (void)t.list->EvKeyDown(Special(key));
        EXPECT_EQ(t.w.ISLGetCurSel(kIsl), -1);
    }
    EXPECT_EQ(CountCommands(t.w, 800), 0);
    VGDarkCanvas canvas(t.S(280), t.S(180));
    PaintInto(*t.list, canvas);
    int white = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) white += canvas.Pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_EQ(white, canvas.Width() * canvas.Height());
}

TEST(ImageSelection, TypingSearchesCaptionsUntilAPause)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.list->SetImageWidth(t.S(48));
    t.list->SetImageHeight(t.S(48));
    for (const char* caption : {"Apple", "ABLE", "abbey", "Banana"}) t.w.ISLAdd(kIsl, caption, -1, 0, -1);
    EXPECT_TRUE(t.list->EvKeyDown(LKey('a', false)));
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 0);
    EXPECT_TRUE(t.list->EvKeyDown(LKey('b', false)));
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 1);
    // The one-second timer ends the search; the next letter starts a new one.
    t.list->EvTimer(LImageSelectionList::kTypeAheadTimer);
    EXPECT_TRUE(t.list->EvKeyDown(LKey('b', false)));
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 3);
    // No caption matches: the selection stays.
    EXPECT_TRUE(t.list->EvKeyDown(LKey('x', false)));
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 3);
    t.list->TimerDestroy();
}

TEST(ImageSelection, TwoLineCaptionsCountAsCutAndShowInTheBubble)
{
    VG_REQUIRE_GTK();
    IslWindow t;
    t.list->SetImageWidth(t.S(48));
    t.list->SetImageHeight(t.S(48));
    t.w.ISLSetIconSpacing(kIsl, t.S(80), 0);
    t.w.ISLAdd(kIsl, "Cat", -1, 0, -1);
    t.w.ISLAdd(kIsl, "Mmmmmmm Mmmmmmm", -1, 1, -1);
    ASSERT_TRUE(VGTestSettle());
    VGDarkCanvas canvas(t.S(280), t.S(180));
    PaintInto(*t.list, canvas);
    EXPECT_FALSE(t.list->IsCaptionTruncated(0));
    ASSERT_TRUE(t.list->IsCaptionTruncated(1));
    LRectangle cell, image, caption;
    ASSERT_TRUE(t.list->GetItemRectangles(1, cell, image, caption));
    // Exactly two lines: the box holds them whole.
    EXPECT_EQ(caption.bottom - caption.top, t.list->nCaptionHeight);

    LCocoaTooltipImpl* tip = t.w.bubbleTip.pTooltip;
    ASSERT_NE(tip, nullptr);
    t.list->EvMouseHover(caption.left + 1, caption.top + 1);
    EXPECT_TRUE(tip->isShown());
    EXPECT_STREQ(tip->text(), "Mmmmmmm Mmmmmmm");
    // A caption that fits changes nothing; empty space hides the tip.
    ASSERT_TRUE(t.list->GetItemRectangles(0, cell, image, caption));
    t.list->EvMouseHover(caption.left + 1, caption.top + 1);
    EXPECT_TRUE(tip->isShown());
    EXPECT_STREQ(tip->text(), "Mmmmmmm Mmmmmmm");
    t.list->EvMouseHover(t.S(270), t.S(170));
    EXPECT_FALSE(tip->isShown());
}

TEST(ImageSelection, RubberBandFlipsWhatItCoversAndScrollsPastTheEdge)
{
    VG_REQUIRE_GTK();
    IslWindow t(1, 250, 180);
    t.Fill(300);
    ASSERT_TRUE(VGTestWaitFor([&] { return t.ScrollerShown(); }));
    t.list->Update();
    t.w.HandleISLSelChange(kIsl, 800);
    t.w.commands.clear();
    // From the empty strip right of the two columns across the first two rows.
    const int ih = t.list->nVerticalSpacing;
    t.list->EvLButtonDown(t.S(210), 2);
    t.list->button = true;
    t.list->EvMouseMove(t.S(50), ih + ih / 2);
    EXPECT_TRUE(t.list->bDragSelecting);
    t.list->button = false;
    t.list->EvLButtonUp(t.S(50), ih + ih / 2);
    EXPECT_FALSE(t.list->bDragSelecting);
    EXPECT_EQ(t.list->GetSelectionCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(t.list->IsItemSelected(i)) << i;
    EXPECT_EQ(t.w.ISLGetCurSel(kIsl), 0);
    EXPECT_EQ(CountCommands(t.w, 800), 1);

    // With Shift a second band over the first row flips those two back; Ctrl-click adds one.
    t.list->extend = true;
    t.list->EvLButtonDown(t.S(210), 2);
    t.list->extend = false;
    t.list->button = true;
    t.list->EvMouseMove(t.S(50), ih / 2);
    t.list->button = false;
    t.list->EvLButtonUp(t.S(50), ih / 2);
    EXPECT_FALSE(t.list->IsItemSelected(0));
    EXPECT_FALSE(t.list->IsItemSelected(1));
    EXPECT_TRUE(t.list->IsItemSelected(2));
    int x = 0, y = 0;
    t.PointIn(6, x, y);
    t.list->extend = true;
    t.list->EvLButtonDown(x, y);
    t.list->EvLButtonUp(x, y);
    t.list->extend = false;
    EXPECT_TRUE(t.list->IsItemSelected(6));
    EXPECT_EQ(t.list->GetSelectionCount(), 3);

    // Dragged below the visible area, each timer tick scrolls on.
    const int visible = LPaintControlScrollableBase::VisibleHeightPixels(*t.list);
    t.list->EvLButtonDown(t.S(210), 2);
    t.list->button = true;
    t.list->EvMouseMove(t.S(150), visible + 20);
    t.list->pointer = LRectangle{t.S(150), visible + 20, t.S(150) + 11, visible + 37};
    const int before = t.Offset();
    t.list->EvTimer(LImageSelectionList::kAutoScrollTimer);
    EXPECT_TRUE(VGTestWaitFor([&] { return t.Offset() > before; }));
    const int once = t.Offset();
    t.list->EvTimer(LImageSelectionList::kAutoScrollTimer);
    EXPECT_TRUE(VGTestWaitFor([&] { return t.Offset() > once; }));
    EXPECT_TRUE(t.list->bDragSelecting);
    // Released outside the control: the next tick ends the band.
    t.list->button = false;
    t.list->EvMouseOut();
    t.list->EvTimer(LImageSelectionList::kAutoScrollTimer);
    EXPECT_FALSE(t.list->bDragSelecting);
    // The band reached items that lay below the area shown when it began, in its column only.
    int lastSelected = -1;
    for (int i = 0; i < 300; ++i)
        if (t.list->IsItemSelected(i)) {
            EXPECT_EQ(i % 2, 1) << i;
            lastSelected = i;
        }
    LRectangle cell, image, caption;
    ASSERT_TRUE(t.list->GetItemRectangles(lastSelected, cell, image, caption));
    EXPECT_GT(cell.bottom, visible);
    t.list->TimerDestroy();
}

TEST(ImageSelection, OtherIdsAnswerNothing)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddButton(5, "Button");
    EXPECT_EQ(w.ISLGetCurSel(5), -1);
    EXPECT_EQ(w.ISLGetCount(5), 0);
    EXPECT_EQ(w.ISLAdd(5, "x", 0, 0, 1), -1);
    EXPECT_EQ(w.ISLGetCurSel(77), -1);
    w.ISLDestroy(5);
}

TEST(ImageSelection, AListLeftToTheWindowGoesWithIt)
{
    VG_REQUIRE_GTK();
    VGTestWindow w;
    w.Open();
    w.AddImageSelectionList(kIsl, LImageSelectionListFlags());
    w.ISLInit(kIsl);
    w.ISLAdd(kIsl, "kept", -1, 0, -1);
    // No ISLDestroy: the window's destruction frees the list (the leak checker sees it).
    w.DestroyCommon();
    SUCCEED();
}

// --- Pictures ---

namespace {
// One selected and one unselected item, painted into a canvas.
void PaintTwoItems(const char* name)
{
    IslWindow t(0, 200, 110);
    LImageBuffer swatch;
    LImage::New(swatch, t.S(32), t.S(32), B8G8R8A8);
    ASSERT_TRUE(swatch.IsValid());
    (void)swatch.Clear(LPixelColour(255, 40, 160, 90));
    LGuiImage picture;
    ASSERT_TRUE(LGuiImageSetFromImageBuffer(picture, swatch, true));
    LGuiJPG jpg;
    static_cast<LGuiCocoaImage&>(jpg) = picture;
    t.w.ISLAddWithBitmap(kIsl, "Chosen", jpg, 0, t.S(32), t.S(32), -1);
    t.w.ISLAddWithBitmap(kIsl, "Other", jpg, 1, t.S(32), t.S(32), -1);
    t.w.ISLSetIconSpacing(kIsl, t.S(80), 0);
    t.w.ISLSetCurSel(kIsl, 0);
    ASSERT_TRUE(VGTestSettle());
    VGDarkCanvas canvas(t.S(160), t.list->nVerticalSpacing);
    PaintInto(*t.list, canvas);
    LImageBuffer image;
    canvas.Image(image);
    const std::string file = std::string("imageselection/") + name + (t.scale == 2 ? "@2x" : "");
    EXPECT_TRUE(VGGoldenMatches(image, file.c_str(), 40, 60 * int(t.scale)));
}
}  // namespace

TEST(ImageSelection, PictureInTheLightLook)
{
    VG_REQUIRE_GTK();
    if (getenv(kVGDarkVariable)) GTEST_SKIP() << "light only";
    VGPinAdwaita pin;
    PaintTwoItems("light");
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ImageSelection, DarkLookInAChildRun)
{
    VG_REQUIRE_GTK();
    if (VGTestInChild()) return;
    for (const char* scale : {"1", "2"}) {
        SCOPED_TRACE(scale);
        const VGTestChildResult run =
            VGTestRunChild("ImageSelectionDark.*", {{kVGDarkVariable, "1"}, {"GDK_SCALE", scale}});
        EXPECT_TRUE(run.passed) << run.output;
        EXPECT_EQ(run.output.find("[  SKIPPED ]"), std::string::npos) << run.output;
    }
}

TEST(ImageSelectionDark, PictureInTheDarkLook)
{
    if (!getenv(kVGDarkVariable)) GTEST_SKIP() << "runs in the dark child";
    VG_REQUIRE_GTK();
    ASSERT_TRUE(VGDarkChildReady());
    VGPinAdwaita pin;
    PaintTwoItems("dark");
}
