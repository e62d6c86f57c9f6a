// Pictures and hyperlinks: picture sizes and placement, link clicks (the URL opener is replaced,
// so no browser opens), link colours and URLs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../staticsupport.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gtk/picture.h"
#include "llib/gui/guiimage.h"
#include "static_fixture.h"

namespace {

// The URLs handed to the desktop while a test runs.
std::vector<std::string> gOpened;

// Keeps its own copy of the URL, so the entry remains valid whatever becomes of the caller's
// buffer.
bool RecordingOpener(GtkWidget*, const char* url)
{
    gOpened.push_back(url);
    return true;
}

// Installs the recording opener for one test and puts the former one back at the end of scope,
// also when an ASSERT leaves the test early.
class OpenerGuard {
public:
    OpenerGuard()
    {
        gOpened.clear();
        // Setting an opener returns the one it replaces, which the destructor needs.
        previous = LCocoaHyperLinkImplSetURLOpener(RecordingOpener);
    }
    ~OpenerGuard() { LCocoaHyperLinkImplSetURLOpener(previous); }
    // A copy would restore the former opener a second time, perhaps while another guard is active.
    OpenerGuard(const OpenerGuard&) = delete;
    OpenerGuard& operator=(const OpenerGuard&) = delete;

private:
    LHyperLinkURLOpener previous;
};

const int kSmallIcon = 90010;  // a 16 x 16 picture of the resources

}  // namespace

TEST(Picture, ZeroFrameTakesThePictureSizeOtherFramesStay)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    const double s = window.GetBackingScaleFactor();
    // A frame of 0 by 0 asks for the picture's own size, which arrives with the picture in the
    // next call.
    window.AddBitmap(1, 0, 0, 0, 0);
    window.SetPictureImageTransparent(1, kSmallIcon);
    VGExpectFrame(window.View(1), 0, 0, 16, 16);

    // Frames are given in pixels and checked in points: at scale 2, 128 x 64 pixels make 64 x 32
    // points.
    window.AddBitmap(2, 0, 0, int(64 * s), int(32 * s));
    window.SetPictureImageTransparent(2, kSmallIcon);
    VGExpectFrame(window.View(2), 0, 0, 64, 32);
    // Centred and scaled up proportionally.
    double x, y, w, h;
    LCocoaImageControlImplGetImageRect(window.View(2), x, y, w, h);
    // The smaller of 64 / 16 and 32 / 16 is 2, so the picture becomes 32 x 32. That leaves (64 -
    // 32) / 2 = 16 at each side and nothing above or below.
    EXPECT_DOUBLE_EQ(w, 32);
    EXPECT_DOUBLE_EQ(h, 32);
    EXPECT_DOUBLE_EQ(x, 16);
    EXPECT_DOUBLE_EQ(y, 0);

    // An icon given at creation.
    window.AddIcon(3, kSmallIcon, 0, 0, 0, 0);
    VGExpectFrame(window.View(3), 0, 0, 16, 16);
}

TEST(Picture, MissingResourceLeavesNoPictureAndKeepsTheFrame)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddIcon(1, kSmallIcon, 0, 0, 0, 0);
    // An id with no resource removes the old picture, so the size reads 0, while the frame that
    // picture had set stays at 16 x 16.
    window.SetPictureImageTransparent(1, 987654);
    // Starting at -1 makes a call that writes nothing fail the checks for 0.
    int w = -1, h = -1;
    LCocoaImageControlImplGetImageSize(window.View(1), w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    VGExpectFrame(window.View(1), 0, 0, 16, 16);
    // Icons are set without resizing; other classes are ignored.
    LGuiIcon icon(kSmallIcon);
    window.AddBitmap(2, 0, 0, 40, 40);
    window.SetIconIcon(2, icon);
    LCocoaImageControlImplGetImageSize(window.View(2), w, h);
    EXPECT_EQ(w, 16);
    const double s = window.GetBackingScaleFactor();
    // 40 pixels are 40 points at scale 1 and 20 at scale 2; the 16 x 16 icon does not shrink the
    // frame.
    VGExpectFrame(window.View(2), 0, 0, 40 / s, 40 / s);
    window.AddStatic(3, "Text");
    // For a static text both calls only have to return without harm; no result is checked.
    window.SetIconIcon(3, icon);
    window.SetPictureImageTransparent(3, kSmallIcon);
}

// An enabled link opens its URL if it has a usable one and otherwise sends its id as a command. A
// disabled link does neither, with or without a URL.
TEST(Hyperlink, ClickOpensTheURLOrSendsTheId)
{
    VG_REQUIRE_GTK();
    OpenerGuard opener;
    VGStaticsWindow window;
    window.AddHyperLinkWithStyle(1, "With URL", "https://example.org/a b", 0, 10, 10, 100, 20);
    window.AddHyperLinkWithStyle(2, "Without URL", "", 0, 10, 40, 100, 20);
    window.AddHyperLinkWithStyle(3, "Bad URL", "no scheme here", 0, 10, 70, 100, 20);
    // Without a scheme the text is not taken as a URL, so this link acts like the one with an
    // empty URL.
    window.AddHyperLinkWithStyle(4, "Disabled", "https://example.org/off", 0, 10, 100, 100, 20);
    window.AddHyperLinkWithStyle(5, "Disabled without", "", 0, 10, 130, 100, 20);
    LMacWindow::EnableControl(window.View(4), false);
    LMacWindow::EnableControl(window.View(5), false);
    struct Case {
        int id;
        const char* opened;  // null: nothing opened
        bool command;
    };
    const Case cases[] = {
        {1, "https://example.org/a%20b", false},
        {2, nullptr, true},
        {3, nullptr, true},
        {4, nullptr, false},
        {5, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The click goes to the link's input window, so the view must be on screen first.
        ASSERT_TRUE(window.WaitMapped(c.id));
        // Both records are emptied for each row, so the counts below belong to this click alone.
        gOpened.clear();
        window.commands.clear();
        VGStaticsClick(LStaticsInputWindow(window.View(c.id)), 1, 5, 5);
        if (c.opened) {
            // ASSERT, because the next line reads element 0.
            ASSERT_EQ(gOpened.size(), 1u);
            EXPECT_EQ(gOpened[0], c.opened);
        } else {
            EXPECT_TRUE(gOpened.empty());
        }
        EXPECT_EQ(window.CommandCount(c.id), c.command ? 1 : 0);
        if (c.command) {
            ASSERT_FALSE(window.commands.empty());
            EXPECT_EQ(window.commands[0].second, 0);
        }
    }
    // The pointing hand shows over enabled links only.
    EXPECT_NE(gdk_window_get_cursor(LStaticsInputWindow(window.View(1))), nullptr);
    EXPECT_EQ(gdk_window_get_cursor(LStaticsInputWindow(window.View(4))), nullptr);
    // A right click opens nothing.
    gOpened.clear();
    // Button 3 on link 1, whose left click did open a URL above, so the button is the only
    // difference.
    VGStaticsClick(LStaticsInputWindow(window.View(1)), 3, 5, 5);
    EXPECT_TRUE(gOpened.empty());
}

TEST(Hyperlink, ColourFollowsTheEnabledState)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    // The expected blue holds for the light theme only.
    if (window.IsDarkThemeOn()) GTEST_SKIP() << "light colours only";
    window.AddHyperLink(1, "Link");
    GtkWidget* view = window.View(1);
    double r, g, b;
    LCocoaHyperLinkImplGetColor(view, r, g, b);
    EXPECT_DOUBLE_EQ(r, 0);
    EXPECT_DOUBLE_EQ(g, 0);
    // Colours run from 0 to 1, so 238 of 255 is about 0.933.
    EXPECT_DOUBLE_EQ(b, 238 / 255.0);
    LMacWindow::EnableControl(view, false);
    EXPECT_FALSE(LCocoaHyperLinkImplIsEnabled(view));
    double dr, dg, db;
    LCocoaHyperLinkImplGetColor(view, dr, dg, db);
    // Only a difference is required: one changed component is enough, and no particular disabled
    // colour is fixed.
    EXPECT_FALSE(dr == r && dg == g && db == b);
    LMacWindow::EnableControl(view, true);
    LCocoaHyperLinkImplGetColor(view, r, g, b);
    EXPECT_DOUBLE_EQ(b, 238 / 255.0);
    // The text carries the colour and one underline over its whole length.
    PangoAttrList* list = gtk_label_get_attributes(GTK_LABEL(view));
    ASSERT_NE(list, nullptr);
    PangoAttrIterator* iterator = pango_attr_list_get_iterator(list);
    // A new iterator stands on the first range of the text, so an underline found here begins with
    // the first character.
    PangoAttribute* underline = pango_attr_iterator_get(iterator, PANGO_ATTR_UNDERLINE);
    ASSERT_NE(underline, nullptr);
    EXPECT_EQ(reinterpret_cast<PangoAttrInt*>(underline)->value, PANGO_UNDERLINE_SINGLE);
    // G_MAXUINT as the end means up to the end of the text, whatever its length.
    EXPECT_EQ(underline->end_index, G_MAXUINT);
    // The iterator belongs to the caller; the list stays the label's and the attribute the list's,
    // so neither is freed.
    pango_attr_iterator_destroy(iterator);
}

TEST(Hyperlink, URLIsKeptEscapedOrNotAtAll)
{
    VG_REQUIRE_GTK();
    VGStaticsWindow window;
    window.AddHyperLink(1, "Link");
    struct Case {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        {"https://example.org/path?q=1#top", "https://example.org/path?q=1#top"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"https://example.org/two words", "https://example.org/two%20words"},
        {"", ""},
        {"just words", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        // All rows use the same link, so the row with the empty text also shows that a new call
        // drops the URL kept before.
        window.HLInit(1, c.given);
        char url[260];
        LCocoaHyperLinkImplGetURL(window.View(1), url, sizeof url);
        EXPECT_STREQ(url, c.kept);
    }
    // Static texts are no links.
    window.AddStatic(2, "Text");
    // The control has no URL to set, so the call merely has to leave it alone.
    window.HLInit(2, "https://example.org");
}
