// The about box's texts and tabs, and the version checks with the desktop replaced and the
// version host a local TLS server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../qnv/tests/qnvtest.h"
#include "../../qnv/tests/tlsstub.h"
#include "gtktest.h"
#include "utildesktop.h"
#include "llib/gtk/tabcontrol.h"
#include "llib/gui/aboutbox.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/unix/file.h"

namespace {

// The setting holds the version in hundredths: "650" is read as 6.5. The stub would answer 6.45,
// so 6.5 can only have come from the setting, and the empty request list confirms it.
TEST(VersionCheck, StoredNewerVersionSkipsTheFetch)
{
    VGDesktopScope scope;
    VGTLSStub stub(VGTLSStub::Ok("version=6.45&info=x&download=y"));
    stub.Serve(kLQNVHostVersion);
    ASSERT_TRUE(LUserSettingSetString("Settings", "NewerVersion", "650"));
    double version = 0;
    EXPECT_EQ(LAboutAppUpdateVersionGet(version), 0);
    EXPECT_DOUBLE_EQ(version, 6.5);
    EXPECT_EQ(Desktop().progressRuns, 0);
    EXPECT_TRUE(stub.Requests().empty());
    // The program's own version fetches, and stores what it found.
    ASSERT_TRUE(LUserSettingSetString("Settings", "NewerVersion", "645"));
    // 645 equals the running version, so it does not count as newer. The one request brings 6.45,
    // which goes back into the setting as 645.
    EXPECT_EQ(LAboutAppUpdateVersionGet(version), 0);
    EXPECT_EQ(Desktop().progressRuns, 1);
    EXPECT_EQ(stub.Requests().size(), 1u);
    EXPECT_DOUBLE_EQ(version, 6.45);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "NewerVersion", 0), 645);
}

TEST(VersionCheck, CurrentVersionThenFollowReleases)
{
    VGDesktopScope scope;
    VGTLSStub stub(VGTLSStub::Ok("version=6.45&info=x&download=y"));
    stub.Serve(kLQNVHostVersion);
    // The stub reports 6.45, the version the about box shows as its own, so the alert says current
    // and the follow dialog comes after it. With the default answers no address is opened.
    LAboutCheckForVersionUpdate(nullptr);
    EXPECT_EQ(Desktop().alerts, std::vector<std::string>{"Version Current"});
    EXPECT_EQ(Desktop().dialogs, std::vector<std::string>{"Follow QNV Software Releases"});
    EXPECT_TRUE(Desktop().opened.empty());
}

// The reply has version 7.0, which is newer, but no download field. An incomplete reply has to
// count as no information and must not offer an update.
TEST(VersionCheck, MissingDownloadMeansNoVersionInformation)
{
    VGDesktopScope scope;
    VGTLSStub stub(VGTLSStub::Ok("version=7.0&info=https://x"));
    stub.Serve(kLQNVHostVersion);
    LAboutCheckForVersionUpdate(nullptr);
    EXPECT_EQ(Desktop().alerts, std::vector<std::string>{"No Version Information"});
    EXPECT_TRUE(Desktop().dialogs.empty());
}

// The info address comes from the server's reply, and only http and https ones may reach the
// desktop. For a file address or a bare path the update alert still appears, but nothing is
// opened.
TEST(VersionCheck, ViewOpensOnlyAWebInfoAddress)
{
    const struct {
        const char* info;
        bool opens;
    } cases[] = {{"https://rel.example/notes", true}, {"http://rel.example/n", true}, {"file:///etc/passwd", false},
                 {"/etc/passwd", false}};
    for (const auto& c : cases) {
        // Made anew for each case, since the checks expect exactly one alert and at most one
        // opened address.
        VGDesktopScope scope;
        VGTLSStub stub(VGTLSStub::Ok(std::string("version=7.0&info=") + c.info + "&download=y"));
        stub.Serve(kLQNVHostVersion);
        Desktop().alertAnswer = 1;
        LAboutCheckForVersionUpdate(nullptr);
        EXPECT_EQ(Desktop().alerts, std::vector<std::string>{"Updated Version Available"});
        EXPECT_EQ(Desktop().opened.size(), c.opens ? 1u : 0u) << c.info;
    }
}

TEST(VersionCheck, StartUpChecksOnlyAfterACrash)
{
    VGDesktopScope scope;
    VGTLSStub stub(VGTLSStub::Ok("version=7.0&info=x&download=y"));
    stub.Serve(kLQNVHostVersion);
    EXPECT_TRUE(LAboutCheckOSVersion(true));
    // No crash mark has been stored yet, so the start goes on without a fetch.
    EXPECT_EQ(Desktop().progressRuns, 0);
    // After an abnormal end with no recent check: a newer version is offered.
    ASSERT_TRUE(LUserSettingSetString("Settings", "VersionCheckAfterCrash", "1"));
    EXPECT_TRUE(LAboutCheckOSVersion(false));  // "Maybe later"
    EXPECT_EQ(Desktop().alerts, std::vector<std::string>{"Updated Version Available"});
    // The mark is used up by the check, so one crash leads to one check, and its time is stored
    // for the next decision.
    EXPECT_FALSE(LUserSettingTestExists("Settings", "VersionCheckAfterCrash"));
    EXPECT_EQ(LUserSettingGet<long>("Settings", "LastCrashCheck", 0), long(VGFixedNow()));
    // "Get New Version" opens the home page and ends the start.
    ASSERT_TRUE(LUserSettingSetString("Settings", "VersionCheckAfterCrash", "1"));
    // The step before stored the current time here. Without setting it back, the second check
    // would count as too recent.
    ASSERT_TRUE(LUserSettingSetString("Settings", "LastCrashCheck", "0"));
    Desktop().alertAnswer = 1;
    EXPECT_FALSE(LAboutCheckOSVersion(false));
    EXPECT_EQ(Desktop().opened, std::vector<std::string>{"https://www.qnvsoftware.com/chart/index.html"});
}

// --- The about box ---

std::string StaticText(LAboutBox& box, int id)
{
    // The array is local, but the returned text is copied into the std::string before it goes out
    // of scope.
    char text[260];
    return box.GetStaticText(id, text);
}

TEST(AboutBox, TextsAndTheTwoTabs)
{
    VG_REQUIRE_GTK();
    VGDesktopScope scope;
    LAboutBox box;
    box.Show(nullptr);
    ASSERT_TRUE(box.hView);
    EXPECT_TRUE(VGTestSettle());
    EXPECT_EQ(StaticText(box, LAboutBox::kIdProduct), "Vellumgraph");
    EXPECT_EQ(StaticText(box, LAboutBox::kIdVersion), "Version 6.45");
    EXPECT_EQ(StaticText(box, LAboutBox::kIdDistributor), "Distributed by QNV Software");
    GtkWidget* window = gtk_widget_get_toplevel(box.hView);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "About Vellumgraph");
    GtkWidget* tabs = LMacWindow::GetControlHandle(box.hView, LAboutBox::kIdTabs);
    ASSERT_TRUE(tabs);
    ASSERT_EQ(LCocoaTabViewImplCount(tabs), 2);
    char label[260];
    LCocoaTabViewImplGetTabLabel(tabs, 0, label, sizeof label);
    EXPECT_STREQ(label, "About");
    LCocoaTabViewImplGetTabLabel(tabs, 1, label, sizeof label);
    EXPECT_STREQ(label, "License Terms");
    // The terms tab shows the text page, the about tab the about page again.
    LCocoaTabViewImplSelectTab(tabs, 1);
    // Command is called directly after the selection, so the page change has been handled when
    // bAboutPage is read.
    box.Command(LAboutBox::kIdTabs, 0);
    EXPECT_FALSE(box.bAboutPage);
    // Holds only the start of the terms: the 38 characters compared fit in 63 plus the terminator,
    // and rfind at position 0 makes it a prefix test.
    char shown[64];
    box.GetText(LAboutBox::kIdText, shown, sizeof shown);
    EXPECT_EQ(std::string(shown).rfind("Vellumgraph Diagram Flowchart Software", 0), 0u);
    LCocoaTabViewImplSelectTab(tabs, 0);
    box.Command(LAboutBox::kIdTabs, 0);
    EXPECT_TRUE(box.bAboutPage);
    EXPECT_FALSE(box.terms.length == 0);
    EXPECT_EQ(box.credits.length, 0u);
    box.Close(kCmdOk);
    // The box lives on the stack, so its window has to be gone before the test returns.
    EXPECT_TRUE(VGTestWaitFor([&] { return box.hView == nullptr; }));
}

// The test registers no texts itself: the caller's "Own" must come through unchanged and the
// credits stay empty.
TEST(AboutBox, RegisteredTextsAreAppended)
{
    LStringLongTemplate<char> terms("Own");
    LStringLongTemplate<char> credits;
    LGetLicenseTermsAndCredits(terms, credits);
    EXPECT_STREQ(terms.GetBuffer(), "Own");
    EXPECT_EQ(credits.length, 0u);
}

}  // namespace
