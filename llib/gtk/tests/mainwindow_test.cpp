// The main-window base: start-up order, argument routing, the caption, the stored window size,
// the standard commands, quitting and its shutdown order, and keys with a text field focused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gen/locale.h"
#include "llib/gen/settings.h"
#include "llib/gtk/hyperlink.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/openwebpage.h"
#include "llib/gui/monitorinfo.h"
#include "paintcontrol_fixture.h"
#include "testmainwindow.h"

namespace {

// Shared by the whole process, because RecordURL is a plain function without an object to write
// to. SetUp empties it before each test.
std::vector<std::string>& Opened()
{
    static std::vector<std::string> urls;
    return urls;
}

// Stands in for the real opener, so no browser starts. The answer true tells the caller that the
// page was opened.
bool RecordURL(GtkWidget*, const char* url)
{
    Opened().push_back(url);
    return true;
}

// Installs a made-up command line. The vectors are static so that, like a real argv, the texts and
// pointers outlive the call.
void SetArguments(const std::vector<std::string>& args)
{
    static std::vector<std::string> kept;
    static std::vector<char*> pointers;
    // The texts must be in place before the pointers are taken, since these go straight into the
    // strings' own buffers.
    kept = args;
    pointers.clear();
    for (std::string& a : kept) pointers.push_back(&a[0]);
    // An argv ends with a null pointer that the count does not include.
    pointers.push_back(nullptr);
    LUnixAppCopyCommandLineArguments(int(kept.size()), pointers.data());
}

// Runs before and after each test of the fixture, so that a stored size or start-up mark cannot
// steer the next one. The results are dropped because a key may well be absent.
void ClearWindowSettings()
{
    for (const char* name : {"X", "Y", "Width", "Height", "Maximized"}) (void)LUserSettingDeleteItem("MainWindow", name);
    for (const char* name : {"MainWindowShownAtStartup", "FirstRun", "OSCheckRequired"})
        (void)LUserSettingDeleteItem("Settings", name);
}

// Runs each test with recording services, empty logs, cleared settings and a one-entry command
// line. TearDown also runs after a failed ASSERT, so the window and the replaced globals do not
// reach the next test.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table is copied whole, so a test may replace single entries, and TearDown brings
        // them all back.
        saved = gLMainWindowServices;
        gLMainWindowServices = VGRecordingServices::Make();
        VGMainLog().clear();
        VGRecordingServices::InstanceRunning() = false;
        VGRecordingServices::SurveyQuits() = false;
        VGRecordingServices::SchemeURL().clear();
        VGRecordingServices::Refused().clear();
        Opened().clear();
        savedOpener = LCocoaHyperLinkImplSetURLOpener(RecordURL);
        ClearWindowSettings();
        SetArguments({"prog"});
    }

    void TearDown() override
    {
        if (window) {
            // A window that has quit has no hView any more and only the object is left to delete;
            // one that is still open is destroyed first.
            if (window->hView) window->DestroyCommon();
            delete window;
        }
        LCocoaHyperLinkImplSetURLOpener(savedOpener);
        gLMainWindowServices = saved;
        ClearWindowSettings();
        SetArguments({"gtk_tests"});
    }

    // A started main window that has run its post-start command.
    VGTestMainWindow* Start(bool withInput = false)
    {
        // Kept in the fixture, so that TearDown can delete the window even when a check fails.
        window = new VGTestMainWindow;
        window->withInput = withInput;
        started = window->MainWindowInit();
        EXPECT_TRUE(started);
        // This is the last entry of a full start, so a test that clears the log afterwards gets no
        // late start-up entries in it.
        EXPECT_TRUE(VGTestWaitFor([] { return VGMainLogHas("EvWindowReady"); }));
        return window;
    }

    void Quit()
    {
        // Lets the application agree to the quit; with false the window would stay. The window
        // object itself outlives the quit.
        window->cmCancelResult = true;
        window->SendCommand(kCmdQuit);
    }

    LMainWindowServices saved;
    LHyperLinkURLOpener savedOpener = nullptr;
    // A test that deletes the window must set this to null, or TearDown would delete it a second
    // time.
    VGTestMainWindow* window = nullptr;
    bool started = false;
};

// --- Start-up ---

TEST_F(MainWindowTest, StartsInOrder)
{
    VG_REQUIRE_GTK();
    // Reads the setting from inside the recent-files step, which shows that FirstRun is already
    // stored as 1 when that step runs.
    gLMainWindowServices.recentFileListLoad = [](LMainWindow&) {
        char firstRun[260];
        (void)LUserSettingGetString("Settings", "FirstRun", "", firstRun);
        VGMainLog().push_back(std::string("recent files FirstRun=") + firstRun);
    };
    Start();
    // The whole log is compared, so a step that is added, lost or moved fails the test. The
    // instance test comes before the listener starts, and the menu and bars come only after the
    // survey, the last step that can end the program.
    const std::vector<std::string> expected = {
        "counters",     "instance test", "listener stop", "listener Vellumgraph", "os check", "survey", "menu",
        "status bar",   "info bar",      "hang detector", "InitDialog",  "recent files FirstRun=1",
        "Command 3332", "EvRunArguments 1", "EvWindowReady",
    };
    EXPECT_EQ(VGMainLog(), expected);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(LMainWindow::pInstance, window);
    char caption[260];
    LMacWindow::GetCaption(window->hView, caption, sizeof caption);
    EXPECT_STREQ(caption, "Vellumgraph by QNV Software");
    EXPECT_GT(window->layouts, 0) << "the controls were laid out at start";
}

TEST_F(MainWindowTest, StopsWhenAnotherCopyRunsOrTheSurveyQuits)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* what;
        bool instanceRunning;
        bool surveyQuits;
        const char* lastEntry;
    };
    // The last log entry has to be the step that refused, which proves that nothing after it ran.
    const Case cases[] = {
        {"another copy took the arguments", true, false, "instance test"},
        {"the survey ends the program", false, true, "survey"},
    };
    for (const Case& c : cases) {
        VGMainLog().clear();
        VGRecordingServices::InstanceRunning() = c.instanceRunning;
        VGRecordingServices::SurveyQuits() = c.surveyQuits;
        // A local object and not the fixture's window, so each pass starts with a new one and
        // TearDown has nothing left to delete.
        VGTestMainWindow w;
        EXPECT_FALSE(w.MainWindowInit()) << c.what;
        EXPECT_EQ(VGMainLog().back(), c.lastEntry) << c.what;
        EXPECT_EQ(w.hView, nullptr) << c.what << ": no window was made";
    }
}

TEST_F(MainWindowTest, StaysHiddenWhenAskedAndReopenRespectsIt)
{
    VG_REQUIRE_GTK();
    // Has to be stored before the start, which decides from it whether to show the window.
    ASSERT_TRUE(LUserSettingSetString("Settings", "MainWindowShownAtStartup", "0"));
    window = new VGTestMainWindow;
    window->MainWindowInitCommon();
    EXPECT_FALSE(window->IsWindowVisible());
    window->EvReopen();
    EXPECT_FALSE(window->IsWindowVisible()) << "a hidden window stays hidden on reopen";
    (void)LUserSettingDeleteItem("Settings", "MainWindowShownAtStartup");
    // The same call now shows the window, so the setting is looked up at each reopen and not just
    // once at the start.
    window->EvReopen();
    EXPECT_TRUE(window->IsWindowVisible());
}

// --- Caption ---

TEST(MainWindowCaption, NamesTheDocument)
{
    // Both kinds of slash end the folder part. A path that ends in a slash has an empty name and
    // keeps the " - " with nothing after it, while an empty or null path gets no separator at all.
    const struct {
        const char* document;
        const char* caption;
    } cases[] = {
        {"/a/b/Report.vgd", "Vellumgraph by QNV Software - Report.vgd"},
        {"", "Vellumgraph by QNV Software"},
        {nullptr, "Vellumgraph by QNV Software"},
        {"/a/b/", "Vellumgraph by QNV Software - "},
        {"C:\\x\\Plan.vgd", "Vellumgraph by QNV Software - Plan.vgd"},
    };
    for (const auto& c : cases) {
        char caption[260];
        LMainWindowCaptionForDocument(caption, c.document);
        EXPECT_STREQ(caption, c.caption) << (c.document ? c.document : "(null)");
    }
    // Never more than 259 characters.
    std::string longName = "/" + std::string(400, 'n');
    char caption[260];
    LMainWindowCaptionForDocument(caption, longName.c_str());
    // The limit covers the whole caption with the program name, so fewer than 259 of the n's
    // remain.
    EXPECT_EQ(strlen(caption), 259u);
}

// --- Window size ---

TEST_F(MainWindowTest, WindowSizeDefaultsStoreAndRestore)
{
    VG_REQUIRE_GTK();
    double scale = LMacWindow::GetBackingScaleFactor(nullptr);
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(nullptr, monitor);
    int monitorWidth = monitor.right - monitor.left;
    int monitorHeight = monitor.bottom - monitor.top;

    // Nothing stored: the monitor in dialog units, kept inside the usable area.
    Start();
    const float cw = window->fCharWidthPixels;
    const float fh = window->fCharHeightPixels;
    // A character is 8 points wide, which makes 16 pixels at scale 2.
    EXPECT_EQ(cw, float(8 * scale));
    int minWidth = 0, minHeight = 0;
    window->GetWindowMinSizePixels(minWidth, minHeight);
    // The minimum is 125 by 40 characters, rounded to whole pixels: at scale 1 the width is 125 *
    // 8 = 1000.
    EXPECT_EQ(minWidth, int(125 * cw + 0.5f));
    EXPECT_EQ(minHeight, int(40 * fh + 0.5f));
    // A size as the window gets it: inside the usable area, never below the minimum.
    auto fitW = [&](int w) { return std::max(std::min(w, monitorWidth), minWidth); };
    // The minimum is applied last and so wins: on a monitor smaller than the minimum, the window
    // is larger than the monitor.
    auto fitH = [&](int h) { return std::max(std::min(h, monitorHeight), minHeight); };
    int width = 0, height = 0;
    window->GetClientSize(width, height);
    // Integer division keeps whole units only. A monitor of 1920 x 1080 points gives 240 units of
    // 8 and 63 units of 17, and the 9 points left over in height are lost.
    int unitsWide = int(monitorWidth / scale) / 8;
    int unitsHigh = int(monitorHeight / scale) / 17;
    EXPECT_EQ(width, fitW(int(unitsWide * cw + 0.5f)));
    EXPECT_EQ(height, fitH(int(unitsHigh * fh + 0.5f)));

    // Stored at quit, restored at the next start.
    const int wantW = fitW(int(1100 * scale));
    const int wantH = fitH(int(760 * scale));
    window->SizeDialogPixels(wantW, wantH);
    // The new size takes effect later, so both values are polled. Quitting before they match could
    // store the old size.
    ASSERT_TRUE(VGTestWaitFor([&] {
        int w = 0, h = 0;
        window->GetClientSize(w, h);
        return w == wantW && h == wantH;
    }));
    Quit();
    EXPECT_EQ(LUserSettingGet<int>("MainWindow", "Width", -1), wantW);
    EXPECT_EQ(LUserSettingGet<int>("MainWindow", "Height", -1), wantH);
    EXPECT_TRUE(LUserSettingTestExists("MainWindow", "X"));
    EXPECT_TRUE(LUserSettingTestExists("MainWindow", "Y"));
    char maximized[260];
    (void)LUserSettingGetString("MainWindow", "Maximized", "", maximized);
    EXPECT_STREQ(maximized, "0");
    // A fresh window object stands for the next run of the program. The settings live on, since
    // only SetUp and TearDown clear them.
    delete window;
    window = nullptr;
    VGMainLog().clear();
    Start();
    window->GetClientSize(width, height);
    EXPECT_EQ(width, wantW);
    EXPECT_EQ(height, wantH);
    Quit();
    delete window;
    window = nullptr;

    // Width stored, Height absent: the stored width with the modest default height.
    (void)LUserSettingDeleteItem("MainWindow", "Height");
    // 1050 points lie above the minimum of 125 characters, so the stored width can be told apart
    // from the minimum.
    ASSERT_TRUE(LUserSettingSetString("MainWindow", "Width", std::to_string(int(1050 * scale)).c_str()));
    VGMainLog().clear();
    Start();
    window->GetClientSize(width, height);
    EXPECT_EQ(width, fitW(int(1050 * scale)));
    // The default height is 43 characters, three more than the minimum.
    EXPECT_EQ(height, fitH(int(43 * fh + 0.5f)));
    VGRunAtScaleTwo();
}

// --- Arguments ---

TEST_F(MainWindowTest, ArgumentTextsSplitOrGoToTheScheme)
{
    // The window is never started: splitting the text needs only the object, so this test runs
    // without GTK.
    VGTestMainWindow w;
    const struct {
        const char* text;
        std::vector<std::string> entries;  // empty: no call
        const char* scheme;                // the URL handed to the scheme handler, or ""
    } cases[] = {
        {"prog \"a b\" c\\ d", {"prog", "a b", "c d"}, ""},
        {"prog one.vgd", {"prog", "one.vgd"}, ""},
        {"", {}, ""},
        {"   ", {}, ""},
        {"Vellumgraph qnv.vellumgraph:open?name=My File.vgd&x=\"y\"", {},
         "qnv.vellumgraph:open?name=My File.vgd&x=\"y\""},
        {"Vellumgraph qnv.vellumgraph:a /etc/passwd", {}, "qnv.vellumgraph:a /etc/passwd"},
        {"Vellumgraph http://example.com/x", {"Vellumgraph", "http://example.com/x"}, ""},
    };
    for (const auto& c : cases) {
        w.runs.clear();
        VGRecordingServices::SchemeURL().clear();
        w.EvRunArguments(c.text);
        if (c.entries.empty()) {
            // A blank text or a scheme address makes no run at all, not a run with an empty list.
            EXPECT_TRUE(w.runs.empty()) << c.text;
        } else {
            ASSERT_EQ(w.runs.size(), 1u) << c.text;
            EXPECT_EQ(w.runs[0], c.entries) << c.text;
        }
        // Checked for every text, so one that is split must also leave the scheme handler alone.
        EXPECT_EQ(VGRecordingServices::SchemeURL(), c.scheme) << c.text;
    }
}

TEST(MainWindowCopyData, KeepsTheSlotLimitAndRefusesLongArguments)
{
    std::vector<std::string> args = {"prog", std::string(259, 'a'), std::string(260, 'b'), "next.vgd"};
    std::vector<const char*> pointers;
    for (const std::string& a : args) pointers.push_back(a.c_str());
    // With 128 slots of 260 characters the record takes more than 33,000 bytes, so it goes on the
    // heap.
    CopyData* record = new CopyData;
    int refused = -1;
    LCopyDataFromArguments(*record, int(pointers.size()), pointers.data(), &refused);
    EXPECT_EQ(record->count, 3);
    // One argument is refused and the next one moves up: next.vgd lands in slot 2 and not in slot
    // 3.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(std::string(record->args[1]), args[1]) << "259 characters fit";
    EXPECT_STREQ(record->args[2], "next.vgd") << "the long one is left out, not cut";

    std::vector<std::string> many(200, "x.vgd");
    pointers.clear();
    for (const std::string& a : many) pointers.push_back(a.c_str());
    LCopyDataFromArguments(*record, int(pointers.size()), pointers.data(), &refused);
    EXPECT_EQ(record->count, 128);
    // The count is set anew by each call, from 1 back to 0. The 72 arguments beyond the 128 slots
    // are dropped without being counted as refused.
    EXPECT_EQ(refused, 0);
    delete record;
}

TEST_F(MainWindowTest, ReceivedArgumentsRouteByCount)
{
    VG_REQUIRE_GTK();
    // A start whose command line holds a path too long for a slot.
    SetArguments({"prog", "/" + std::string(300, 'p'), "b.vgd"});
    Start();
    ASSERT_EQ(window->runs.size(), 1u);
    // The long path is left out and the start goes on with the entries around it; the refusal is
    // reported once.
    EXPECT_EQ(window->runs[0], (std::vector<std::string>{"prog", "b.vgd"}));
    ASSERT_EQ(VGRecordingServices::Refused().size(), 1u);
    EXPECT_NE(VGRecordingServices::Refused()[0].find("longer than a path"), std::string::npos);

    // Zeroed, as every received record is: slots past a count are read when the count is too large.
    CopyData* record = new CopyData();
    // Writes entries the way another copy would send them. Slots beyond the new count keep their
    // former content.
    auto fill = [&](const std::vector<std::string>& entries) {
        record->count = int(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) snprintf(record->args[i], 260, "%s", entries[i].c_str());
    };
    // Count 1 brings a hidden window forward and still runs the one-entry list.
    window->SendCommand(kCmdCloseWindow);
    EXPECT_FALSE(window->IsWindowVisible());
    window->runs.clear();
    fill({"prog"});
    window->MainWindowReceivedArguments(*record);
    EXPECT_TRUE(window->IsWindowVisible());
    ASSERT_EQ(window->runs.size(), 1u);
    EXPECT_EQ(window->runs[0], (std::vector<std::string>{"prog"}));

    window->runs.clear();
    fill({"prog", "-surveysched"});
    window->MainWindowReceivedArguments(*record);
    // The survey switch is a request of its own: it starts the survey and does not reach
    // EvRunArguments as a file list.
    EXPECT_TRUE(window->runs.empty());
    EXPECT_TRUE(VGMainLogHas("survey now"));

    fill({"prog", "qnv.vellumgraph:x y"});
    window->MainWindowReceivedArguments(*record);
    EXPECT_TRUE(window->runs.empty());
    // The address arrives whole, with the space that would otherwise split it.
    EXPECT_EQ(VGRecordingServices::SchemeURL(), "qnv.vellumgraph:x y");

    fill({"prog", "a.vgd", "b.png"});
    record->count = 500;  // a count beyond the slots is held to them
    window->MainWindowReceivedArguments(*record);
    ASSERT_EQ(window->runs.size(), 1u);
    // Three slots were filled for this record, and the other 125 are handed on with them.
    EXPECT_EQ(window->runs[0].size(), 128u);
    delete record;
}

// --- Commands ---

TEST_F(MainWindowTest, CommandsOpenTheirPagesAndReachTheirParts)
{
    VG_REQUIRE_GTK();
    // Shows up as iid=ID42 in the bug report address. The fixture does not clear this section, so
    // the test deletes the key at its end.
    ASSERT_TRUE(LUserSettingSetString("Software", "IID", "ID42"));
    Start();
    const struct {
        int id;
        const char* url;
    } pages[] = {
        {kCmdHomePage, "https://www.qnvsoftware.com/chart/index.html"},
        {kCmdQNVWebPage, "https://maker.example/+index"},
        {kCmdSupportPage, "https://www.qnvsoftware.com/chart/support.html"},
        {kCmdBugReport,
         "https://www.qnvsoftware.com/software/bug.html?software=Vellumgraph&version=6.45MAC&iid=ID42&data=M&rdf=F&appbits=64"},
        {kCmdNewsletter, "https://www.qnvsoftware.com/software/newsletter.html?software=Vellumgraph&appname=Vellumgraph&version=6.45MAC"},
        {kCmdForum, "https://forum.qnvsoftware.com/index.php?/forum/171-vellumgraph/"},
    };
    for (const auto& p : pages) {
        // Emptied for each command, so that the size check proves that one command opens exactly
        // one page.
        Opened().clear();
        window->SendCommand(p.id);
        ASSERT_EQ(Opened().size(), 1u) << p.id;
        EXPECT_EQ(Opened()[0], p.url) << p.id;
    }

    // A long machine description is cut so that the query keeps to 8,193 characters.
    gLMainWindowServices.bugReportData = [](LStringLongTemplate<char>& machine, LStringLongTemplate<char>& fault) {
        machine = std::string(20000, 'm').c_str();
        fault = "F";
    };
    Opened().clear();
    window->SendCommand(kCmdBugReport);
    ASSERT_EQ(Opened().size(), 1u);
    size_t query = Opened()[0].find('?');
    ASSERT_NE(query, std::string::npos);
    // The subtraction counts the question mark too, so the limit of 8,193 includes it.
    EXPECT_EQ(Opened()[0].size() - query, 8193u);

    // The counter may hold a value from earlier runs, so the check below looks at the difference:
    // the commands in the table raise it by one in all.
    int suiteBefore = LUserSettingGet<int>("SuiteUsage", "oi", 0);
    const struct {
        int id;
        const char* entry;
    } parts[] = {
        {9050, "recent 0"},      {9055, "recent 5"},          {9059, "recent 9"},
        {kCmdCheckForUpdate, "version check"}, {kCmdRelatedPrograms, "suite with parent"},
        {kCmdAbout, "about"},    {kCmdPreferences, "CmSettings"}, {kCmdSendFeedback, "feedback"},
    };
    for (const auto& p : parts) {
        // Without this an entry from an earlier command could satisfy the check.
        VGMainLog().clear();
        window->SendCommand(p.id);
        EXPECT_TRUE(VGMainLogHas(p.entry)) << p.id;
    }
    EXPECT_EQ(LUserSettingGet<int>("SuiteUsage", "oi", 0), suiteBefore + 1);

    // 'quit' asks the application, which may refuse.
    VGMainLog().clear();
    window->cmCancelResult = false;
    window->SendCommand(kCmdQuit);
    EXPECT_TRUE(VGMainLogHas("CmCancel"));
    EXPECT_TRUE(window->IsWindowValid());

    // 'maxi' leaves a visible window alone; 'clos' hides it.
    window->SendCommand(kCmdMaximize);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_FALSE(LCocoaWindowImplGet(window->pNativeWindow)->iconified);
    window->SendCommand(kCmdCloseWindow);
    EXPECT_FALSE(window->IsWindowVisible());
    // Closing by this command only hides the window, so it can be shown again later.
    EXPECT_TRUE(window->IsWindowValid());
    (void)LUserSettingDeleteItem("Software", "IID");
}

TEST_F(MainWindowTest, MainMenuDeliversToTheMainWindow)
{
    VG_REQUIRE_GTK();
    Start();
    GtkWidget* menu = LCocoaMenuImpl::createMenu("", nullptr);
    LCocoaMenuImpl::addItem(menu, 4242, "Item");
    LMainMenu::SetMainMenu(menu);
    LCocoaMenu handle;
    handle.hMenu = menu;  // drops the creator's reference
    // SetMainMenu was given no window; it ties the menu to the started main window by itself.
    EXPECT_EQ(LMainMenu::theMainMenu.pWindow, static_cast<LWindow*>(window));
    window->commands.clear();
    // Takes the item from the installed menu and activates it as a click would, so 4242 has to
    // find its way through the menu's window pointer.
    gtk_widget_activate(LCocoaMenuImpl::findFirstItem(LMainMenu::theMainMenu.hMenu, 4242));
    EXPECT_EQ(window->commands, std::vector<int>{4242});
}

// --- Quitting ---

TEST_F(MainWindowTest, QuitWaitsForModalDialogs)
{
    VG_REQUIRE_GTK();
    Start();
    VGMainLog().clear();
    {
        // CmExit refuses while another modal dialog is open, without asking the application.
        VGTestDialog dialog;
        // Starts as true, so the check fails if onReady never runs.
        bool exited = true;
        dialog.onReady = [&](VGTestDialog& d) {
            exited = window->CmExit();
            (void)window->EvQuit(true);
            // The dialog is modal and OpenBlankNonResizable returns only after it closes, so
            // onReady has to end it.
            d.Close(kCmdOk);
        };
        (void)dialog.OpenBlankNonResizable(window->hView, 30.0f, 10.0f);
        EXPECT_FALSE(exited);
        EXPECT_FALSE(VGMainLogHas("CmCancel"));
        EXPECT_TRUE(window->IsWindowValid());
        EXPECT_TRUE(window->util.bSkipCloseProgramSequence) << "a session end skips the close sequence";
    }
    // EvQuit(true) has left this flag set. If it stayed, the close sequence that the next part
    // waits for would be skipped.
    window->util.bSkipCloseProgramSequence = false;
    {
        // Close() with a dialog up cancels the dialog and quits once 'QtNc' comes back.
        VGTestDialog dialog;
        // Nothing here closes the dialog directly: the cancel that window->Close() brings about is
        // what lets the modal call return.
        dialog.onReady = [&](VGTestDialog&) { window->Close(); };
        (void)dialog.OpenBlankNonResizable(window->hView, 30.0f, 10.0f);
        EXPECT_TRUE(dialog.Has("CmCancel")) << "the dialog was cancelled";
        EXPECT_FALSE(VGMainLogHas("close sequence")) << "not while the dialog was up";
    }
    // The quit comes back as a posted command after the dialog has gone, so the event loop has to
    // run first.
    ASSERT_TRUE(VGTestWaitFor([] { return VGMainLogHas("close sequence"); }));
    EXPECT_FALSE(window->IsWindowValid());
}

TEST_F(MainWindowTest, ShutdownOrder)
{
    VG_REQUIRE_GTK();
    // Reports the About box as open, so that closing it appears in the expected order.
    gLMainWindowServices.aboutBoxIsOpen = [](LMainWindow&) { return true; };
    // The entry notes the state at the moment of the call. The expected text has no " with window"
    // but does have " after size stored", so the window is already gone and its size saved when
    // the close sequence runs.
    gLMainWindowServices.utilDestroy = [](LMainWindow& w) {
        VGMainLog().push_back(std::string("close sequence") + (w.hView ? " with window" : "") +
                              (LUserSettingTestExists("MainWindow", "Width") ? " after size stored" : ""));
    };
    Start();
    // Drops the start-up entries, so that the log compared below begins with the quit.
    VGMainLog().clear();
    Quit();
    // The listener stops once the quit is decided, before the closing questions; the destroy
    // step stops it again (no longer running).
    const std::vector<std::string> expected = {"CmCancel", "listener stop", "about close",
                                               "close sequence after size stored", "listener stop",
                                               "hang detector end"};
    EXPECT_EQ(VGMainLog(), expected);
    EXPECT_EQ(window->pNativeWindow, nullptr);
}

// --- Keys ---

TEST_F(MainWindowTest, TextFieldTypesAndShortcutsReachTheWindow)
{
    VG_REQUIRE_GTK();
    // Asks for the text field, which the other tests start without.
    Start(true);
    window->SetFocus(VGTestMainWindow::kInputId);
    ASSERT_TRUE(window->IsControlFocus(VGTestMainWindow::kInputId));
    // The number names a key position and not a character; the keyboard layout turns it into a
    // letter.
    const unsigned int kEvdevS = 31;
    VGTestSendKey(window->pNativeWindow, GDK_KEY_PRESS, kEvdevS, 0);
    VGTestSendKey(window->pNativeWindow, GDK_KEY_RELEASE, kEvdevS, 0);
    char text[260];
    window->GetText(VGTestMainWindow::kInputId, text, sizeof text);
    EXPECT_STREQ(text, "s");
    EXPECT_TRUE(window->keys.empty()) << "a plain key is the field's";

    // Control is a key press of its own. The state given with an event is the one before it, so
    // the press of Control carries no mask yet, while its release still carries it.
    VGTestSendKey(window->pNativeWindow, GDK_KEY_PRESS, kEvdevCtrlL, 0);
    VGTestSendKey(window->pNativeWindow, GDK_KEY_PRESS, kEvdevS, GDK_CONTROL_MASK);
    VGTestSendKey(window->pNativeWindow, GDK_KEY_RELEASE, kEvdevS, GDK_CONTROL_MASK);
    VGTestSendKey(window->pNativeWindow, GDK_KEY_RELEASE, kEvdevCtrlL, GDK_CONTROL_MASK);
    // Ctrl+A, which the field itself would take (select all), is offered to the window first.
    VGTestSendKey(window->pNativeWindow, GDK_KEY_PRESS, kEvdevA, GDK_CONTROL_MASK);
    VGTestSendKey(window->pNativeWindow, GDK_KEY_RELEASE, kEvdevA, GDK_CONTROL_MASK);
    // Finds a recorded key that has the command bit and the given letter. Setting bit 0x20 turns
    // 'A' (0x41) into 'a' (0x61), so either case matches.
    auto saw = [&](char c) {
        for (unsigned int code : window->keys)
            if ((code & kLKeyCommand) && ((code & kLKeyCharMask) | 0x20) == unsigned(c)) return true;
        return false;
    };
    EXPECT_TRUE(saw('s'));
    EXPECT_TRUE(saw('a'));

    // With a modal dialog up the window's keys are left alone.
    window->keys.clear();
    VGTestDialog dialog;
    // The keys are sent from onReady, when the dialog is sure to be open, and go to the main
    // window rather than to the dialog.
    dialog.onReady = [&](VGTestDialog& d) {
        VGTestSendKey(window->pNativeWindow, GDK_KEY_PRESS, kEvdevA, GDK_CONTROL_MASK);
        VGTestSendKey(window->pNativeWindow, GDK_KEY_RELEASE, kEvdevA, GDK_CONTROL_MASK);
        d.Close(kCmdOk);
    };
    (void)dialog.OpenBlankNonResizable(window->hView, 30.0f, 10.0f);
    EXPECT_FALSE(saw('a'));
    window->GetText(VGTestMainWindow::kInputId, text, sizeof text);
    EXPECT_STREQ(text, "s") << "Ctrl+S typed nothing";
}

// --- Web pages ---

TEST_F(MainWindowTest, OpenWebPageBuildsAddresses)
{
    VG_REQUIRE_GTK();
    // A bare www name gets https in front, and a plain path becomes a file address with its space
    // as %20. Complete web, mail and file addresses pass unchanged. Other schemes, an empty text
    // and a file address without an absolute path open nothing.
    const struct {
        const char* text;
        const char* url;  // null: nothing opens
    } cases[] = {
        {"https://www.example.com/a?b=c", "https://www.example.com/a?b=c"},
        {"www.example.com/page.html", "https://www.example.com/page.html"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"/tmp/a b.vgd", "file:///tmp/a%20b.vgd"},
        {"file:///tmp/c.png", "file:///tmp/c.png"},
        {"javascript:alert(1)", nullptr},
        {"smb://server/share", nullptr},
        {"", nullptr},
        {"file://relative/path", nullptr},
    };
    for (const auto& c : cases) {
        Opened().clear();
        bool opened = LOpenWebPage(c.text);
        // A refusal has two sides: the call answers false, and the opener is not reached at all.
        if (!c.url) {
            EXPECT_FALSE(opened) << c.text;
            EXPECT_TRUE(Opened().empty()) << c.text;
            continue;
        }
        EXPECT_TRUE(opened) << c.text;
        ASSERT_EQ(Opened().size(), 1u) << c.text;
        EXPECT_EQ(Opened()[0], c.url) << c.text;
    }
}

}  // namespace
