// Command links: their texts, the click rule, their measured size and their looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "dark_testing.h"
#include "golden.h"
#include "gtktest.h"
#include "llib/gtk/choicelink.h"
#include "paintcontrol_fixture.h"

namespace {

// A shown window with the command link 300.
struct LinkWindow {
    VGTestWindow window;
    LCommandLinkButton* link = nullptr;
    GtkWidget* view = nullptr;

    LinkWindow(const char* title, const char* description, bool dark = false)
    {
        window.bDarkThemeAllowed = dark;
        window.Open(false);
        window.bControlsReady = true;
        LCommandLinkButton::AddCommandLink(window, 300, title, description);
        view = LMacWindow::GetControlHandle(window.hView, 300);
        link = LCocoaCommandLinkButtonGet(view);
        window.ShowWindow(true);
    }
    ~LinkWindow() { window.DestroyCommon(); }

    // Both stay 0 until Size has run, so Size has to come before Ready, which compares the link
    // with them.
    int width = 0, height = 0;  // measured, pixels

    // Sizes the link as measured.
    void Size()
    {
        LCommandLinkButton::MeasureCommandLinkButtonSizePixels(window, 300, width, height);
        window.MoveControlPixels(300, 0, 0, width, height);
    }
    // Shown at the size Size gave it.
    bool Ready()
    {
        // GTK hands out a new size later, from its main loop, so this waits instead of checking
        // once. The slack of one pixel is for scale 2: widget sizes are whole units of two pixels
        // there, and a measured width of 301 pixels can only become 300 or 302.
        return VGTestWaitFor([this] {
            GdkWindow* w = gtk_widget_get_window(view);
            return w && gdk_window_is_viewable(w) && std::abs(link->GetWidth() - width) <= 1 &&
                   std::abs(link->GetHeight() - height) <= 1;
        });
    }
    // Commands that reached the window up to a marker posted after everything else.
    std::vector<int> PostedCommands()
    {
        // The marker is queued behind whatever the events before it posted. Once it arrives, an
        // empty result means that nothing was posted, with no fixed delay to guess.
        window.PostCommand(4242);
        EXPECT_TRUE(VGTestWaitFor([this] {
            return std::any_of(window.commands.begin(), window.commands.end(),
                               [](const std::pair<int, int>& c) { return c.first == 4242; });
        }));
        std::vector<int> ids;
        for (const auto& c : window.commands)
            if (c.first != 4242) ids.push_back(c.first);
        // Without this the old marker would end the next call's wait at once, and the ids already
        // reported would come back.
        window.commands.clear();
        return ids;
    }
    // The link painted alone into a picture of its size.
    void Picture(LImageBuffer& picture)
    {
        VGDarkCanvas canvas(link->GetWidth(), link->GetHeight());
        canvas.Fill(window.IsDarkThemeEnabled() ? 50 : 255);
        LPaintContext ctx;
        ctx.cg = canvas.cr;
        ctx.view = view;
        ctx.paintWidth = link->GetWidth();
        ctx.paintHeight = link->GetHeight();
        link->Paint(ctx);
        canvas.Image(picture);
    }
};

// round(x) of the dialog units.
int Round(double x)
{
    // Adding a half and cutting off works for the values used here, which are not negative: 9.6
    // becomes 10 and 9.44 becomes 9. A value such as -0.6 would come out as 0.
    return int(x + 0.5);
}

}  // namespace

TEST(CommandLink, AmpersandMarkersAreRemoved)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* in;
        const char* shown;
    };
    // A doubled ampersand leaves one; a single one goes away and the letter after it stays. Each
    // text serves as title and as description, so both are put through the same cases.
    const Case cases[] = {{"Save && Close", "Save & Close"}, {"&Yes", "Yes"}, {"No marks", "No marks"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        LinkWindow f(c.in, c.in);
        ASSERT_NE(f.link, nullptr);
        EXPECT_STREQ(f.link->title, c.shown);
        EXPECT_STREQ(f.link->description, c.shown);
        EXPECT_EQ(f.link->pWindow, &f.window);
    }
}

TEST(CommandLink, AnIdWithoutAControlKeepsEmptyTextsAndStaysUnbound)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    LCommandLinkButton link;
    link.Init(window, 777, "Title", "Description");
    EXPECT_STREQ(link.title, "");
    EXPECT_STREQ(link.description, "");
    EXPECT_EQ(link.pWindow, nullptr);
    // Starting from 1 shows that the measuring writes zeros for an unbound link and does not just
    // leave its arguments alone.
    int w = 1, h = 1;
    link.MeasureCommandLinkButtonSizePixels(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(window, 777, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Another control of that id is no command link either.
    window.AddButton(778, "Plain");
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(window, 778, w, h);
    EXPECT_EQ(w, 0);
    window.DestroyCommon();
}

TEST(CommandLink, OnlyAPressReleasedInsidePostsTheIdOnce)
{
    VG_REQUIRE_GTK();
    LinkWindow f("Open", "A file from the disk");
    f.Size();
    ASSERT_TRUE(f.Ready());
    // The link tells its size in pixels while pointer events are given in GTK's units, so the
    // middle is divided by the scale: 400 pixels wide at scale 2 gives x = 100.
    const double s = VGTestScale();
    const double x = f.link->GetWidth() / s / 2, y = f.link->GetHeight() / s / 2;
    // Press, leave, release: nothing.
    VGTestCrossing(f.view, GDK_ENTER_NOTIFY, x, y, 10);
    EXPECT_TRUE(f.link->hot);
    VGTestButton(f.view, GDK_BUTTON_PRESS, 1, x, y, 20);
    EXPECT_TRUE(f.link->pressed);
    VGTestCrossing(f.view, GDK_LEAVE_NOTIFY, x + 1000, y, 30);
    // Leaving ends the press as well as the hot state, so the release that follows finds no press
    // to complete.
    EXPECT_FALSE(f.link->hot);
    EXPECT_FALSE(f.link->pressed);
    VGTestButton(f.view, GDK_BUTTON_RELEASE, 1, x + 1000, y, 40);
    EXPECT_TRUE(f.PostedCommands().empty());
    // Press and release inside: the id, once.
    VGTestCrossing(f.view, GDK_ENTER_NOTIFY, x, y, 1000);
    VGTestButton(f.view, GDK_BUTTON_PRESS, 1, x, y, 1010);
    VGTestButton(f.view, GDK_BUTTON_RELEASE, 1, x, y, 1020);
    EXPECT_FALSE(f.link->pressed);
    // Comparing the whole list checks the count too: an id posted on the press and again on the
    // release would give two entries.
    EXPECT_EQ(f.PostedCommands(), std::vector<int>{300});
    // A release without a press before it: nothing.
    VGTestButton(f.view, GDK_BUTTON_RELEASE, 1, x, y, 3000);
    EXPECT_TRUE(f.PostedCommands().empty());
    VGRunAtScaleTwo();
}

TEST(CommandLink, MeasuredSizeFromTheFontsAndTheDialogUnits)
{
    VG_REQUIRE_GTK();
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "A description that wraps. ";
    LinkWindow empty("Title", "");
    LinkWindow shortOne("Title", "Short");
    LinkWindow longOne("Title", longText.c_str());
    const double U = empty.window.fCharWidthPixels, V = empty.window.fCharHeightPixels;
    // Each distance is rounded to whole pixels before any adding, so the sums below have to do the
    // same. With U = 8 this gives i = 2, a = 10, b = 10 (from 9.6) and c = 12, and 2 * (i + b + a)
    // is 44.
    const int i = Round(0.25 * U), a = Round(1.25 * U), b = Round(1.2 * U), c = Round(1.5 * U), y0 = Round(0.59 * V);
    // The title's own size in its font.
    LPaintContext ctx;
    ctx.view = empty.view;
    SetFontSize(ctx, true);
    float tw = 0, th = 0;
    LPaintSurface::MeasureText(ctx, tw, th, "Title", LBoundingBox2T<float>(),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop));
    const int ht = int(std::ceil(th)), wt = int(std::ceil(tw));
    SetFontSize(ctx, false);
    float dw = 0, dh = 0;
    LPaintSurface::MeasureText(ctx, dw, dh, "Short", LBoundingBox2T<float>(),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop));

    int w = 0, h = 0;
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(empty.window, 300, w, h);
    EXPECT_EQ(h, ht + 2 * i + 3 * y0) << "an empty description adds its gap only";
    // Without a description its column still counts with the width c, so a very narrow title
    // cannot shrink the link further. With U = 8 and a title of 35 pixels this is max(12, 35) + 44
    // = 79.
    EXPECT_EQ(w, std::max(c, wt) + 2 * (i + b + a));
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(shortOne.window, 300, w, h);
    EXPECT_EQ(w, std::max(int(std::ceil(dw)) + c, wt) + 2 * (i + b + a)) << "boxed to its own width plus c";
    EXPECT_EQ(h, ht + int(std::ceil(dh)) + 2 * i + 3 * y0);
    int lw = 0, lh = 0;
    LCommandLinkButton::MeasureCommandLinkButtonSizePixels(longOne.window, 300, lw, lh);
    EXPECT_EQ(lw, Round(62 * U) + 2 * (i + b + a)) << "wraps at round(62 U)";
    if (U == 8) {
        EXPECT_EQ(lw - 2 * (i + b + a), 496);
    }
    // h already holds one line of the description, so two more line heights make three.
    EXPECT_GE(lh, h + 2 * int(std::ceil(dh))) << "at least three lines";
    VGRunAtScaleTwo();
}

namespace {

void LooksMatch(bool dark)
{
    LinkWindow f("Save && Close", "Keep the changes and close the document", dark);
    f.Size();
    ASSERT_TRUE(f.Ready());
    ASSERT_EQ(f.window.IsDarkThemeEnabled(), dark);
    struct State {
        const char* name;
        bool hot, pressed;
    };
    const State states[] = {{"idle", false, false}, {"hot", true, false}, {"pressed", true, true}};
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        // The states are set on the link itself, not by pointer events, so the pictures do not
        // depend on where the pointer is.
        f.link->hot = s.hot;
        f.link->pressed = s.pressed;
        LImageBuffer picture;
        f.Picture(picture);
        const std::string name = std::string("commandlink_") + (dark ? "dark_" : "light_") + s.name;
        EXPECT_TRUE(VGGoldenMatches(picture, name.c_str(), 40, 40));
    }
}

}  // namespace

TEST(CommandLink, LooksOfTheLightLook)
{
    VG_REQUIRE_GTK();
    LooksMatch(false);
}

TEST(CommandLinkDark, LooksOfTheDarkLook)
{
    VG_REQUIRE_GTK();
    // Outside the dark child the case is handed to a child run with the variable set and ends
    // here; the pictures are compared there.
    if (!VGDarkChildReady()) {
        VGTestDeferToChild(kVGDarkVariable, "1", true);
        return;
    }
    LooksMatch(true);
}
