// The share-link bar in the tab row: its place, hit test, presses, giving way to the tabs, its
// context menu, and the share addresses its commands open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "llib/gen/settings.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gui/sharelinkbar.h"
#include "paintcontrol_fixture.h"
#include "ribbon_fixture.h"
#include "testmainwindow.h"

namespace {

// The opener in RecordLinks captures nothing, so it hands its addresses to the tests through this
// one static list.
std::vector<std::string>& Opened()
{
    static std::vector<std::string> urls;
    return urls;
}

// Records the addresses handed to the desktop instead of opening them.
class RecordLinks {
public:
    // Installs the recording opener and keeps the one the setter returns, which the destructor
    // puts back. The recorder answers true, as if the address had been opened, and starts with an
    // empty list.
    RecordLinks() : saved(LCocoaHyperLinkImplSetURLOpener([](GtkWidget*, const char* url) {
                        Opened().push_back(url);
                        return true;
                    }))
    {
        Opened().clear();
    }
    ~RecordLinks() { LCocoaHyperLinkImplSetURLOpener(saved); }

private:
    LHyperLinkURLOpener saved;
};

}  // namespace

TEST(ShareLinkBar, PlaceAndHitTest)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon(900);
    ribbon.Paint();
    LToolBarShareLinkBar& bar = ribbon.Impl().shareLinkBar;
    const int c = ribbon.Impl().MapCharacterUnitsToPixelsY(16.0f / 17.0f);
    const int g = ribbon.Impl().MapCharacterUnitsToPixelsX(0.5f);
    ASSERT_TRUE(bar.bShown);
    // Four buttons, each taking its own size c and a gap g.
    EXPECT_EQ(bar.width, 4 * (g + c));
    EXPECT_EQ(ribbon.Impl().GetWidth() - bar.right, 3 * g + c);
    struct Case {
        int dx;  // from the bar's right edge
        // Buttons are counted from the right, and -1 means none. If g + c were 20, the bar would
        // be 80 wide: -1 hits button 0, -20 and -21 hit button 1, -79 hits button 3, while -80 and
        // the right edge itself miss.
        int index;
    } const cases[] = {{-1, 0}, {-(g + c), 1}, {-(g + c) - 1, 1}, {-bar.width + 1, 3}, {-bar.width, -1}, {0, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dx);
        EXPECT_EQ(bar.HitTest(bar.right + k.dx, bar.top), k.index);
    }
    // One button height below the top is already outside.
    EXPECT_EQ(bar.HitTest(bar.right - 1, bar.top + c), -1);
    EXPECT_EQ(bar.buttons[0].command, kCmdShareLinkedIn);
    EXPECT_EQ(bar.buttons[3].command, kCmdLikeOnFacebook);
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ShareLinkBar, PressAndReleaseOnOneButtonSendsItsCommand)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon(900);
    ribbon.Paint();
    LToolBarShareLinkBar& bar = ribbon.Impl().shareLinkBar;
    const int step = bar.Step(), y = bar.top + 2;
    // The middle of the rightmost button, and the same place one button further left.
    const int first = bar.right - step / 2, second = first - step;
    EXPECT_TRUE(bar.EvLButtonDown(first, y));
    // Releasing over another button than the one pressed gives no command, so a press can be taken
    // back by sliding off.
    EXPECT_EQ(bar.EvLButtonUp(second, y), -1);
    EXPECT_TRUE(bar.EvLButtonDown(second, y));
    EXPECT_EQ(bar.EvLButtonUp(second, y), kCmdShareTwitter);

    // Through the toolbar the command is sent at once; the tooltip names the button.
    ribbon.Move(first, y);
    EXPECT_EQ(ribbon.ToolTip(), "Share Vellumgraph on LinkedIn");
    ribbon.Move(second - step, y);
    EXPECT_EQ(ribbon.ToolTip(), "Share Vellumgraph on Facebook");
    ribbon.Click(second - step, y);
    ASSERT_EQ(ribbon.window.CountOf(kCmdShareFacebook), 1);
    ribbon.Move(10, ribbon.ButtonY() + 60);
    EXPECT_EQ(ribbon.ToolTip(), "");
}

TEST(ShareLinkBar, GivesWayToTheTabsUnlessHidden)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon(900);
    ribbon.Paint();
    LTabbedToolBarPrivate& impl = ribbon.Impl();
    LToolBarShareLinkBar& bar = impl.shareLinkBar;
    ASSERT_TRUE(bar.bShown);
    // The first width at which the tabs reach the bar.
    const int s = ribbon.scale;
    // The total, in pixels, of the tabs, their gap, the bar, and the help button with its three
    // gaps.
    const int reach = impl.tabsWidth + impl.sizes.tabGap + bar.width + impl.HelpSize() + 3 * impl.HelpGap();
    // Integer division rounds down, so this lands just under the limit and the later reach / s + 1
    // just over it. With s = 2 and reach = 801 the widths are 399 and 401, that is 798 and 802
    // pixels.
    ASSERT_TRUE(ribbon.Resize((reach - s) / s));
    ribbon.Paint();
    EXPECT_FALSE(bar.bShown);
    // Lack of room changes only bShown. The user's choice is kept apart, which is how the bar
    // comes back once the window is wide enough.
    EXPECT_TRUE(impl.bShareLinkBarChoice);
    EXPECT_TRUE(LCocoaMenuImpl::isItemEnabled(bar.menu.hMenu, kCmdShareLinkBarShow));
    ASSERT_TRUE(ribbon.Resize(reach / s + 1));
    ribbon.Paint();
    EXPECT_TRUE(bar.bShown);

    // After Hide it stays away, and a right click where it was offers Show.
    impl.ShareLinkBarHide();
    // At this width the bar was shown at the start, so now only the choice can be keeping it away.
    ASSERT_TRUE(ribbon.Resize(900));
    ribbon.Paint();
    EXPECT_FALSE(bar.bShown);
    // The replacement lambda captures nothing and must report through statics. They are set again
    // here because statics keep their values between runs, and menus proves that the lambda ran.
    static bool offered, hideOffered;
    static int menus;
    offered = hideOffered = true;
    menus = 0;
    auto saved = LTabbedToolBarPrivate::pShowMenuAtPointer;
    LTabbedToolBarPrivate::pShowMenuAtPointer = [](LMacWindow&, LPopupMenu& menu) {
        // Takes the place of the real popup: it only notes which items are enabled, so no menu
        // waits for input.
        ++menus;
        offered = LCocoaMenuImpl::isItemEnabled(menu.hMenu, kCmdShareLinkBarShow);
        hideOffered = LCocoaMenuImpl::isItemEnabled(menu.hMenu, kCmdShareLinkBarHide);
    };
    // The bar keeps its last position while hidden, so its right edge still tells where to click.
    ribbon.Impl().EvRButtonDown(bar.right - 2, bar.top + 2);
    ribbon.Impl().EvRButtonDown(10, ribbon.ButtonY());  // elsewhere: nothing
    LTabbedToolBarPrivate::pShowMenuAtPointer = saved;
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(offered);
    EXPECT_FALSE(hideOffered);
    // A press where the hidden bar is does nothing.
    EXPECT_FALSE(bar.EvLButtonDown(bar.right - 2, bar.top + 2));
    impl.ShareLinkBarShow();
    ribbon.Paint();
    EXPECT_TRUE(bar.bShown);
}

TEST(ShareLinkBar, CommandsOpenTheShareAddresses)
{
    VG_REQUIRE_GTK();
    RecordLinks record;
    VGTestMainWindow window;
    // The page is already percent-encoded; passing it through "%s" keeps its percent signs from
    // being read as format directives.
    snprintf(window.util.szHomePageEncoded, sizeof window.util.szHomePageEncoded, "%s",
             "www.qnvsoftware.com%2Fchart%2Findex.html");
    // What urllib.parse.quote(text, safe="!~") gives for the status text.
    const std::string status =
        "I%20just%20downloaded%20Vellumgraph%20Diagram%20Flowchart%20Software.%20Try%20it%20here%3A%20";
    struct Case {
        int command;
        std::string url;
    } const cases[] = {
        {kCmdShareFacebook,
         "https://www.facebook.com/v4.0/dialog/share?app_id=1503270467560514&display=page"
         "&href=https%3A%2F%2Fwww.qnvsoftware.com%2Fchart%2Findex.html&redirect_uri=https%3A%2F%2Fwww.facebook.com"},
        {kCmdShareTwitter, "https://twitter.com/home?status=" + status + "www.qnvsoftware.com%2Fchart%2Findex.html"},
        {kCmdShareLinkedIn,
         "https://www.linkedin.com/shareArticle?url=www.qnvsoftware.com%2Fchart%2Findex.html&title=QNV+Software"
         "&mini=true"},
        {kCmdLikeOnFacebook, "https://www.facebook.com/qnvsoftware"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared for each command, so that the size of 1 below counts this command alone.
        Opened().clear();
        EXPECT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(window, c.command));
        ASSERT_EQ(Opened().size(), 1u);
        EXPECT_EQ(Opened()[0], c.url);
    }
    // An unknown command is reported as not handled, so the caller can try it elsewhere.
    EXPECT_FALSE(LToolBarShareLinkBarOrButton::HandleCommand(window, 9999));
    // The hosts and the application id are settings; an id that is not a number is not used.
    ASSERT_TRUE(LUserSettingSetString("WebHosts", "FacebookAppId", "42&x=1"));
    char url[260];
    ASSERT_TRUE(LShareLinkAddress(kCmdShareFacebook, "a", url, sizeof url));
    // The ampersand in the searched text shows that the id ends there. The rejected value would
    // otherwise have added a parameter of its own to the address.
    EXPECT_NE(std::string(url).find("app_id=1503270467560514&"), std::string::npos);
    ASSERT_TRUE(LUserSettingSetString("WebHosts", "FacebookAppId", "42"));
    ASSERT_TRUE(LShareLinkAddress(kCmdShareFacebook, "a", url, sizeof url));
    EXPECT_NE(std::string(url).find("app_id=42&"), std::string::npos);
    // Removes the stored id so that later tests see the default again.
    LUserSettingDeleteItem("WebHosts", "FacebookAppId");
}

TEST(ShareLinkBar, AddressesThatDoNotFitAreRefusedWhole)
{
    VG_REQUIRE_GTK();
    RecordLinks record;
    VGTestMainWindow window;
    // 259 characters of address fit the share dialogs; one more is refused, never cut.
    char url[2048];
    const std::string shortProduct = "p";
    ASSERT_TRUE(LShareLinkAddress(kCmdShareLinkedIn, shortProduct.c_str(), url, sizeof url));
    // Adds back the one letter already counted. If the address with "p" were 80 long, 79 would be
    // fixed text and 180 letters would bring it to 259.
    const size_t room = 259 - strlen(url) + shortProduct.size();
    EXPECT_TRUE(LShareLinkAddress(kCmdShareLinkedIn, std::string(room, 'a').c_str(), url, sizeof url));
    EXPECT_EQ(strlen(url), 259u);
    // The buffer has room for 2,048 bytes, so it is the address's own limit that refuses this one.
    EXPECT_FALSE(LShareLinkAddress(kCmdShareLinkedIn, std::string(room + 1, 'a').c_str(), url, sizeof url));
    // A refusal leaves an empty string, not the beginning of an address.
    EXPECT_STREQ(url, "");
    // The status page takes up to 2,047.
    ASSERT_TRUE(LShareLinkAddress(kCmdShareTwitter, "p", url, sizeof url));
    // Measured anew because this address has a different fixed part; 2,047 characters and the
    // terminator fill url exactly.
    const size_t statusRoom = 2047 - strlen(url) + 1;
    EXPECT_TRUE(LShareLinkAddress(kCmdShareTwitter, std::string(statusRoom, 'a').c_str(), url, sizeof url));
    EXPECT_FALSE(LShareLinkAddress(kCmdShareTwitter, std::string(statusRoom + 1, 'a').c_str(), url, sizeof url));

    // Through the commands: nothing opens.
    const std::string tooLong(300, 'a');
    snprintf(window.util.szHomePageEncoded, sizeof window.util.szHomePageEncoded, "%s", tooLong.c_str());
    Opened().clear();
    // The command still counts as handled when its address is refused, so only the empty list
    // shows that nothing was opened.
    EXPECT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(window, kCmdShareLinkedIn));
    EXPECT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(window, kCmdShareFacebook));
    EXPECT_TRUE(Opened().empty());
}

TEST(ShareLinkBar, HideAndShowCommandsReachTheWindowsToolbar)
{
    VG_REQUIRE_GTK();
    VGRibbon ribbon(900);  // installs the main window's service
    VGTestMainWindow main;
    // The main window is itself a tabbed toolbar.
    ASSERT_TRUE(LToolBarShareLinkBarOrButton::HandleCommand(main, kCmdShareLinkBarHide));
    // The choice is read from this window's own toolbar, which shows that the command reached it
    // and not the ribbon above.
    EXPECT_FALSE(main.pImpl->bShareLinkBarChoice);
    ASSERT_NE(gLMainWindowServices.shareLinkBarCommand, nullptr);
    EXPECT_TRUE(gLMainWindowServices.shareLinkBarCommand(main, kCmdShareLinkBarShow, 0));
    EXPECT_TRUE(main.pImpl->bShareLinkBarChoice);
    // The service answers false to commands that are not the bar's, such as Save.
    EXPECT_FALSE(gLMainWindowServices.shareLinkBarCommand(main, kCmdSave, 0));
}
