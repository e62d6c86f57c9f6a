// The main window's start-up, settings, welcome dialog, help overlay and quit sequence.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../llib/gen/tests/toolrun.h"
#include "../../llib/gtk/tests/keys_testing.h"
#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "documentfile.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "llib/gen/settings.h"
#include "llib/gtk/menu.h"
#include "llib/gui/monitorinfo.h"
#include "llib/unix/installer.h"
#include "scenetest.h"
#include "symbollib.h"
#include "ui_documents_testing.h"
#include "uitest.h"

namespace {

// The titles of a menu's items in order, "-" for a separator, "> title" for a submenu.
std::vector<std::string> MenuTitles(GtkWidget* menu)
{
    std::vector<std::string> titles;
    // A missing menu counts as empty, so it shows up as a failed comparison of the titles and not
    // as a crash.
    const int count = menu ? LCocoaMenuImpl::getItemCount(menu) : 0;
    for (int i = 0; i < count; ++i) {
        // Cleared for each item, so a title that cannot be read leaves an empty string and is
        // listed as a separator, not under the title of the item before it.
        char title[260] = {};
        if (!LCocoaMenuImpl::getItemTitleAtIndex(menu, i, title) || !title[0]) {
            titles.push_back("-");
            continue;
        }
        titles.push_back(LCocoaMenuImpl::getSubmenu(menu, i) ? std::string("> ") + title : std::string(title));
    }
    return titles;
}

// An absent item and one stored as empty text both come back as "", because that is the default
// passed. Tests that expect "" therefore cannot tell the two apart.
std::string SettingText(const char* name)
{
    char value[260];
    (void)LUserSettingGetString("Settings", name, "", value);
    return value;
}

}  // namespace

// --- Start-up ---

TEST_F(MainDialogTest, StartsWithFileAndEditMenusTheZoomPresetsAndNoTabs)
{
    struct Case {
        const char* what;
        bool find;
    };
    // The window is started once with the argument that turns Find on and once without it; apart
    // from the Edit menu, both starts must look the same.
    for (const Case c : {Case{"Find variant on", true}, Case{"Find variant off", false}}) {
        SCOPED_TRACE(c.what);
        MainDialog* w = c.find ? Start({"VELLUMGRAPHFindsymboltexton"}) : Start();
        if (!w) GTEST_SKIP() << "no display";
        GtkWidget* bar = LMainMenu::GetMenuBar();
        ASSERT_NE(bar, nullptr);
        const std::vector<std::string> file = {
            "New...",          "New Blank Diagram", "Open...",       "Open Recent Project", "Close",      "-",
            "Save",            "Save As...",        "-",             "Copy Chart to Clipboard", "-",       "Export Image...",
            "Export PDF...",   "Email Chart...",    "> Share Chart", "-",                   "Quick Print...", "Print...",
            "Page Setup",      "-",
        };
        EXPECT_EQ(MenuTitles(LCocoaMenuImpl::getSubmenu(bar, "File")), file);
        std::vector<std::string> edit = {"Cut", "Copy", "Copy Text", "Paste", "Duplicate", "Find", "-",
                                         "Center Selected Object(s)", "Delete", "-", "Undo", "Redo", "-",
                                         "Select All", "-", "Group", "Ungroup", "Lock", "Unlock"};
        // Index 5 is "Find", counted from "Cut" at 0. Keep it in step when an item is added ahead
        // of it in the list above.
        if (!c.find) edit.erase(edit.begin() + 5);
        EXPECT_EQ(MenuTitles(LCocoaMenuImpl::getSubmenu(bar, "Edit")), edit);
        // The menu bar sits in the window's title bar.
        EXPECT_NE(gtk_widget_get_toplevel(bar), bar);

        // Checked first because the part's number is used as an index into the window's parts just
        // below.
        ASSERT_GE(w->nZoomPart, 0);
        EXPECT_EQ(w->StatusBarGetZoomPosition(), 100);
        EXPECT_EQ(w->nZoomMin, 10);
        EXPECT_EQ(w->nZoomMax, 800);
        EXPECT_STREQ(w->parts[w->nZoomPart].pZoomOut->tooltip, "Zoom Out (Ctrl+-)");
        EXPECT_STREQ(w->parts[w->nZoomPart].pZoomIn->tooltip, "Zoom In (Ctrl++)");
        EXPECT_STREQ(w->tabBar.szCloseTooltip, "Close this tab (Ctrl + W or Ctrl + F4)");
        EXPECT_STREQ(w->tabBar.szNewTabTooltip, "Create New Blank Page (Ctrl + B)");
        // With no document open the tab bar is hidden and the logo background takes its place.
        EXPECT_FALSE(gtk_widget_get_visible(w->GetControlHandle(w->hView, kMainTabBar)));
        EXPECT_TRUE(gtk_widget_get_visible(w->GetControlHandle(w->hView, kMainLogoBackground)));
        EXPECT_EQ(SettingText("AutoNumber"), "0");
        // Closes this round's window so that the next one goes through a complete start of its
        // own.
        Stop();
    }
    VGRunAtScaleTwo();
}

// A start-up argument longer than a path can be is not opened, and the user is told so in an
// alert, not only on standard error.
TEST_F(MainDialogTest, AnOverLongArgumentIsToldInAnAlert)
{
    if (!VGTestGtkInit()) GTEST_SKIP() << "no display";
    // Kept for the fixture's tear-down, which still sees the arguments.
    static std::string program = "vellumgraph";
    // 5 + 300 + 4 = 309 characters, well beyond the 260 that the path buffers in this file hold.
    static std::string tooLong = "/tmp/" + std::string(300, 'a') + ".vgd";
    static char* arguments[3];
    // Only two arguments are counted; the third slot stays null because the array is static, which
    // gives the null end an argument list has by convention.
    arguments[0] = &program[0];
    arguments[1] = &tooLong[0];
    LUnixAppCopyCommandLineArguments(2, arguments);
    // Puts back the handler kept in savedServices, so that the refusal takes the program's own way
    // to the alert.
    gLMainWindowServices.argumentRefused = savedServices.argumentRefused;
    // Must exist before Start, since the alert comes up during the start itself and has to be
    // caught there.
    uidoc::AlertAnswers alerts;
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(alerts.seen.size(), 1u);
    EXPECT_EQ(alerts.seen[0].caption, "Unable to open");
    EXPECT_EQ(alerts.seen[0].text, "One argument is longer than a path can be and was not opened.");
    EXPECT_EQ(w->pDocuments, nullptr);
}

TEST_F(MainDialogTest, CutsAProposedRectangleTallerThanTheMonitor)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(w->hView, monitor);
    const int height = monitor.bottom - monitor.top;
    ASSERT_GT(height, 0);
    // The rectangle is 300 taller than the monitor. Its top must stay at 20 while the bottom moves
    // up: on a monitor 1080 high, 1400 becomes 1100. The width is not touched.
    RECT tall{10, 20, 500, 20 + height + 300};
    // The message carries the rectangle's address as a number and the window changes it in place,
    // so the rectangle must outlive the call.
    ASSERT_TRUE(LCocoaWindow::SendInterWinMessage(w->hView, kMainResizeMessage, 6, reinterpret_cast<long>(&tall)));
    EXPECT_EQ(tall.bottom, 20 + height);
    EXPECT_EQ(tall.right, 500);
    // The limit itself: a rectangle exactly as tall as the monitor must come back unchanged.
    RECT fits{10, 20, 500, 20 + height};
    w->EvInterWinMessage(kMainResizeMessage, 6, reinterpret_cast<long>(&fits));
    EXPECT_EQ(fits.bottom, 20 + height);
    VGRunAtScaleTwo();
}

// --- Settings ---

struct SettingsCase {
    const char* what;
    // Items written before the start, as name and text. An item not listed is absent, so the
    // window falls back on its default.
    std::vector<std::pair<const char*, const char*>> stored;
    // The expected 3.5277777 is 10 * 25.4 / 72, ten points in millimetres. The same number is the
    // default when no distance is stored.
    float gridDistance;
    // True when the old "SnapDistance" item must read as empty once the window has started.
    bool snapDistanceGone;
    bool autoSave;
    bool showGrid;
};

static void StoreSettings(const std::vector<std::pair<const char*, const char*>>& stored)
{
    for (const auto& s : stored) ASSERT_TRUE(LUserSettingSetString("Settings", s.first, s.second));
}

TEST_F(MainDialogTest, ReadsTheEditorSettingsAtStart)
{
    // In the first case both distances are stored and the old one wins: the result is the
    // converted 10, not the 7. With "-1" the old item is passed over and 7.5 is taken as it
    // stands, without conversion.
    const SettingsCase cases[] = {
        {"legacy snap distance in points", {{"SnapDistance", "10"}, {"SnapGridDistance", "7"}}, 3.5277777f, true, true,
         true},
        {"-1 counts as absent", {{"SnapDistance", "-1"}, {"SnapGridDistance", "7.5"}}, 7.5f, false, true, true},
        {"empty autosave keeps it on", {{"AutoSave", ""}}, 3.5277777f, false, true, true},
        {"autosave 0 is off", {{"AutoSave", "0"}}, 3.5277777f, false, false, true},
        {"grid 0 starts hidden", {{"ShowGrid", "0"}}, 3.5277777f, false, true, false},
        {"grid of any other text is shown", {{"ShowGrid", "no"}}, 3.5277777f, false, true, true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Settings outlast a window, and the one just closed writes some of its own, ShowGrid
        // among them. Without this the values of one case would leak into the next.
        for (const char* name : {"SnapDistance", "SnapGridDistance", "AutoSave", "ShowGrid"})
            (void)LUserSettingDeleteItem("Settings", name);
        StoreSettings(c.stored);
        MainDialog* w = Start();
        if (!w) GTEST_SKIP() << "no display";
        EXPECT_NEAR(w->gridDistance, c.gridDistance, 1e-5);
        if (c.snapDistanceGone) EXPECT_EQ(SettingText("SnapDistance"), "");
        EXPECT_EQ(w->autoSave, c.autoSave);
        EXPECT_EQ(w->showGrid, c.showGrid);
        Stop();
    }
}

TEST_F(MainDialogTest, WritesTheViewTogglesAtShutDown)
{
    // The German locale writes decimals with a comma. Number parsing that followed it would stop
    // at the point and read "2.5" as 2.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Copied into a string because the pointer setlocale returns may be overwritten by the
        // calls that follow.
        const std::string saved = setlocale(LC_ALL, nullptr);
        const bool comma = setlocale(LC_ALL, locale) != nullptr && std::string(locale) != "C";
        // A machine without this locale cannot run the case, so it is passed over.
        if (std::string(locale) != "C" && !comma) continue;
        ASSERT_TRUE(LUserSettingSetString("Settings", "SnapGridDistance", "2.5"));
        MainDialog* w = Start();
        if (!w) GTEST_SKIP() << "no display";
        EXPECT_NEAR(w->gridDistance, 2.5f, 1e-6) << "numbers in settings keep the point";
        // The members are changed directly, with both on and off among them, so the texts checked
        // after the stop show that each one is written from its own member.
        w->showGrid = false;
        w->snapToGrid = true;
        w->snapToObjects = false;
        w->autoConnect = true;
        w->pageView = false;
        Stop();
        setlocale(LC_ALL, saved.c_str());
        EXPECT_EQ(SettingText("ShowGrid"), "0");
        EXPECT_EQ(SettingText("SnapGrid"), "1");
        EXPECT_EQ(SettingText("SnapObject"), "0");
        EXPECT_EQ(SettingText("AutoConnect"), "1");
        EXPECT_EQ(SettingText("PageView"), "0");
    }
}

// --- Welcome dialog and help overlay ---

namespace {

int gWelcomeRuns = 0;
// What the welcome dialog is made to answer: the id of the command chosen, or -1 for cancel.
int gWelcomeChoice = -1;

// Stands in for the dialog: counts the showing, leaves the "show again" box unticked and gives the
// answer set beforehand.
int RecordWelcome(MainDialog&, bool& showAgain)
{
    ++gWelcomeRuns;
    showAgain = false;
    return gWelcomeChoice;
}

}  // namespace

TEST_F(MainDialogTest, ShowsTheWelcomeOnceAndOnlyWhenTheWindowIsShown)
{
    gWelcomeRuns = 0;
    gWelcomeChoice = -1;
    // The hook goes in through Start's callback, so it is in place before the test itself gets
    // hold of the window.
    MainDialog* w = Start({}, [](MainDialog& m) { m.pWelcomeHook = RecordWelcome; });
    if (!w) GTEST_SKIP() << "no display";
    // Not shown: the timer only comes round again.
    w->ShowWindow(false);
    // The flag is raised by hand and the timer's handler called directly. While the window is
    // hidden, the showing is put off and the flag must stay set.
    w->bShowWelcome = true;
    w->EvTimer(kMainWelcomeTimer);
    EXPECT_EQ(gWelcomeRuns, 0);
    EXPECT_TRUE(w->bShowWelcome);
    // Shown again, the armed timer shows it, once.
    w->ShowWindow(true);
    // No direct call this time: the timer left armed by the hidden round has to fire by itself.
    ASSERT_TRUE(VGTestWaitFor([] { return gWelcomeRuns == 1; }));
    EXPECT_FALSE(w->bShowWelcome);
    EXPECT_EQ(SettingText("Welcome"), "0") << "the unticked box is stored";
    // The flag was cleared by the showing, so one more tick of the timer does nothing.
    w->EvTimer(kMainWelcomeTimer);
    EXPECT_EQ(gWelcomeRuns, 1);
    VGRunAtScaleTwo();
}

// The test stores no setting itself and relies on the state the fixture starts from, in which the
// welcome is off.
TEST_F(MainDialogTest, TheWelcomeIsOffWhenStoredSo)
{
    gWelcomeRuns = 0;
    MainDialog* w = Start({}, [](MainDialog& m) { m.pWelcomeHook = RecordWelcome; });
    if (!w) GTEST_SKIP() << "no display";
    EXPECT_FALSE(w->bShowWelcome);
    w->EvTimer(kMainWelcomeTimer);
    EXPECT_EQ(gWelcomeRuns, 0);
}

TEST_F(MainDialogTest, WelcomeChoicesRunNewOrTheOverlay)
{
    struct Case {
        const char* what;
        int choice;
        bool newDocument;
    };
    const Case cases[] = {
        {"Create New runs New, then the overlay", 1001, true},
        {"cancel runs the overlay", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gWelcomeRuns = 0;
        gWelcomeChoice = c.choice;
        MainDialog* w = Start({"VELLUMGRAPHHelpoverlaylighton", "VELLUMGRAPHHelpoverlayoutlinelighton"},
                              [](MainDialog& m) { m.pWelcomeHook = RecordWelcome; });
        if (!w) GTEST_SKIP() << "no display";
        // The overlay needs a frame of at least 1100 by 700. The resize takes effect only after
        // the window manager has answered, hence the wait before the dialog is run.
        w->MoveWindowPixels(0, 0, 1400, 900, true);
        ASSERT_TRUE(VGTestWaitFor([w] {
            int fw = 0, fh = 0;
            w->GetWindowSize(fw, fh);
            return fw >= 1100 && fh >= 700;
        }));
        w->ShowWelcomeDialog();
        EXPECT_EQ(gWelcomeRuns, 1);
        // A document exists only after the choice 1001, which is the command of Ctrl+N; the
        // overlay must come in both cases.
        EXPECT_EQ(w->pDocuments != nullptr, c.newDocument);
        EXPECT_NE(w->pHelpOverlay, nullptr) << "the overlay was made over the window";
        Stop();
    }
}

// Both limits are inclusive and both must be met: 1100 by 700 fits, while one pixel less on either
// side does not.
TEST(MainDialogHelpOverlay, NeedsAFrameOfElevenHundredBySevenHundred)
{
    const struct {
        int w, h;
        bool fits;
    } cases[] = {{1100, 700, true}, {1099, 700, false}, {1100, 699, false}, {1920, 1200, true}, {0, 0, false}};
    for (const auto& c : cases) EXPECT_EQ(MainDialogHelpOverlayFits(c.w, c.h), c.fits) << c.w << " x " << c.h;
}

// --- Quitting ---

namespace {

struct Asked {
    std::string text;
    bool withCheckBox;
};
// The questions put so far. Its size also picks the next scripted answer, so a test has to clear
// it before the quit or the script would start in the middle.
std::vector<Asked> gAsked;
// Answers in order: the button and whether the repeat box is ticked.
std::vector<std::pair<int, bool>> gAnswers;

// Plays the save question. In the answers 1 is save, 2 is cancel and 3 is discard. Once the script
// has run out the answer is cancel, so a question too many stops the quit and shows up as a
// failure.
int ScriptedAnswer(MainDialog&, const char* text, bool withCheckBox, bool& checked)
{
    gAsked.push_back({text, withCheckBox});
    const size_t i = gAsked.size() - 1;
    const std::pair<int, bool> answer = i < gAnswers.size() ? gAnswers[i] : std::make_pair(2, false);
    checked = answer.second;
    return answer.first;
}

// Newest first, as the window lists them: Diagram3, Diagram2, Diagram1.
std::vector<KDDocumentWindow*> OpenThree(MainDialog& w, bool unsaved)
{
    // Each new document goes in at the front, so with all three made, index 0 is Diagram3 and
    // index 2 is Diagram1, the order in which a quit asks.
    std::vector<KDDocumentWindow*> documents;
    for (const char* name : {"Diagram1", "Diagram2", "Diagram3"}) {
        KDDocumentWindow* d = w.CreateDocument(name);
        EXPECT_NE(d, nullptr);
        if (!d) continue;
        d->editor.document->bSaved = !unsaved;
        documents.insert(documents.begin(), d);
    }
    return documents;
}

// Compares addresses only and does not look into d, so it can be asked about a document that has
// already been closed.
bool IsOpen(MainDialog& w, KDDocumentWindow* d)
{
    for (KDDocumentWindow* o = w.pDocuments; o; o = o->next)
        if (o == d) return true;
    return false;
}

bool FileExists(const char* path)
{
    struct stat st;
    // An empty path, as of a document with no autosave, counts as no file.
    return path[0] && stat(path, &st) == 0;
}

}  // namespace

TEST_F(MainDialogTest, QuitAsksForEachUnsavedDocumentWithTheRepeatBoxButOnTheLast)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    OpenThree(*w, true);
    gAsked.clear();
    // Discard three times without ticking the box, so each document has to be asked about
    // separately.
    gAnswers = {{3, false}, {3, false}, {3, false}};
    w->pAskSaveHook = ScriptedAnswer;
    EXPECT_TRUE(w->CmCancel());
    ASSERT_EQ(gAsked.size(), 3u);
    EXPECT_EQ(gAsked[0].text, "Save changes to  Diagram3?");
    EXPECT_TRUE(gAsked[0].withCheckBox);
    EXPECT_TRUE(gAsked[1].withCheckBox);
    // The last question has no further documents its answer could be repeated for, so it comes
    // without the box.
    EXPECT_FALSE(gAsked[2].withCheckBox);
    EXPECT_EQ(w->pDocuments, nullptr);
    EXPECT_EQ(w->currentDocumentWindow, nullptr);
    VGRunAtScaleTwo();
}

TEST_F(MainDialogTest, RepeatedDiscardClosesTheRestAndDeletesTheirAutosaves)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    std::vector<KDDocumentWindow*> documents = OpenThree(*w, true);
    std::vector<std::string> autosaves;
    for (KDDocumentWindow* d : documents) {
        ASSERT_TRUE(d->AutoSave());
        // The paths are copied now because the documents are gone by the time the files are looked
        // for.
        autosaves.push_back(d->autosavePath);
        ASSERT_TRUE(FileExists(d->autosavePath));
    }
    gAsked.clear();
    // One discard with the box ticked. If the quit asked again, the script would be empty, the
    // answer would be cancel and CmCancel would return false.
    gAnswers = {{3, true}};
    w->pAskSaveHook = ScriptedAnswer;
    EXPECT_TRUE(w->CmCancel());
    EXPECT_EQ(gAsked.size(), 1u) << "the ticked answer serves the rest";
    EXPECT_EQ(w->pDocuments, nullptr);
    for (const std::string& path : autosaves) EXPECT_FALSE(FileExists(path.c_str())) << path;
}

TEST_F(MainDialogTest, CancelAtTheSecondQuestionKeepsTheSecondAndThirdOpen)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    std::vector<KDDocumentWindow*> documents = OpenThree(*w, true);
    gAsked.clear();
    // Diagram3 is discarded and closed, then cancel at Diagram2 ends the quit. What was closed
    // stays closed, and Diagram1 is not asked about at all.
    gAnswers = {{3, false}, {2, false}};
    w->pAskSaveHook = ScriptedAnswer;
    EXPECT_FALSE(w->CmCancel());
    EXPECT_EQ(gAsked.size(), 2u);
    EXPECT_FALSE(IsOpen(*w, documents[0]));
    EXPECT_TRUE(IsOpen(*w, documents[1]));
    EXPECT_TRUE(IsOpen(*w, documents[2]));
    // A tab carries its document's address as its tag, so this also checks that the tab of the
    // document kept open is still there.
    EXPECT_NE(w->tabBar.GetTabWithDataTag(reinterpret_cast<unsigned long>(documents[1])), nullptr);
}

TEST_F(MainDialogTest, SavedDocumentsCloseWithoutAQuestion)
{
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    OpenThree(*w, false);
    gAsked.clear();
    w->pAskSaveHook = ScriptedAnswer;
    EXPECT_TRUE(w->CmCancel());
    EXPECT_TRUE(gAsked.empty());
    EXPECT_EQ(w->pDocuments, nullptr);
    EXPECT_EQ(w->tabBar.pFirstTab, nullptr);
}

namespace {

int gSaves = 0;

// A save whose write fails: the document stays as it was.
bool FailingSave(MainDialog&, KDDocumentWindow*)
{
    ++gSaves;
    return false;
}

// A save that claims success but leaves the document unsaved.
bool UntruthfulSave(MainDialog&, KDDocumentWindow*)
{
    ++gSaves;
    return true;
}

}  // namespace

TEST_F(MainDialogTest, AFailedSaveStopsTheQuitAndKeepsTheDocumentWithItsAutosave)
{
    // The second function returns true while bSaved stays false, so the quit has to look at the
    // document's state as well as at the returned value.
    for (auto save : {FailingSave, UntruthfulSave}) {
        MainDialog* w = Start();
        if (!w) GTEST_SKIP() << "no display";
        KDDocumentWindow* d = w->CreateDocument("Plan");
        ASSERT_NE(d, nullptr);
        d->editor.document->bSaved = false;
        ASSERT_TRUE(d->AutoSave());
        const std::string autosave = d->autosavePath;
        gAsked.clear();
        // Answer 1 chooses to save, which leads to the save hook set below.
        gAnswers = {{1, false}};
        gSaves = 0;
        w->pAskSaveHook = ScriptedAnswer;
        w->pSaveHook = save;
        EXPECT_FALSE(w->CmCancel()) << "the quit stops";
        EXPECT_EQ(gSaves, 1);
        EXPECT_TRUE(IsOpen(*w, d));
        EXPECT_FALSE(d->editor.document->bSaved);
        EXPECT_TRUE(FileExists(autosave.c_str()));
        Stop();
        (void)unlink(autosave.c_str());
    }
}

// --- Ended from outside ---

namespace {

// How often the window's run has ended, counted through the hangDetectorDestroy service, which the
// tests replace.
int gRunEnds = 0;

// The documents of the autosave folder.
std::vector<std::string> RecoveryCopies()
{
    std::vector<std::string> out;
    char folder[260];
    if (!KDGetAutoSaveFolder(folder)) return out;
    // With an error code, a folder that does not exist gives an empty list and not an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".vgd") out.push_back(entry.path().string());
    return out;
}

// The top-level objects of a document file, read with the catalogues registered.
unsigned ObjectsIn(const std::string& path)
{
    // A running window has the catalogues registered already; after it has quit they may be gone.
    // Remembering which was the case lets this function leave them as it found them.
    const bool registered = KDSymbolLibrary::GetFactory(1, 2) != nullptr;
    KDSymbolLibrary::Init();
    unsigned n = 0;
    {
        // The inner block ends the editor and its symbols before the catalogues they came from are
        // shut down. A file that cannot be loaded counts as 0 objects, the same as an empty
        // document.
        KDEditor editor(nullptr, nullptr);
        if (KDLoadDocumentFile(path.c_str(), editor.document, editor.view, nullptr))
            for (KDObject* o = editor.document->pFirstChild; o; o = o->pNextSibling) ++n;
    }
    if (!registered) KDSymbolLibrary::Shutdown();
    return n;
}

// Whether the program takes SIGTERM itself; without that the signal would end this test program.
bool TakesSigterm()
{
    // With a null new action, sigaction only reports the present one and changes nothing.
    struct sigaction action;
    return sigaction(SIGTERM, nullptr, &action) == 0 && action.sa_handler != SIG_DFL;
}

}  // namespace

TEST_F(MainDialogTest, SigtermEndsAsAQuitWithoutQuestionsAndKeepsTheUnsavedWork)
{
    gRunEnds = 0;
    // Set before the start. The lambda captures nothing, as it has to turn into a plain function
    // pointer, so it counts in a global.
    gLMainWindowServices.hangDetectorDestroy = [](LMainWindow&) { ++gRunEnds; };
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    // An untouched document, and one with a shape placed since its last recovery copy.
    w->CmNewBlank();
    w->CmNewBlank();
    KDDocumentWindow* edited = w->currentDocumentWindow;
    ASSERT_NE(edited, nullptr);
    edited->editor.document->MarkUnsaved();
    // The copy is written while the document is still empty and the shape is added afterwards. The
    // 0 objects checked before the signal prove that the copy is out of date.
    ASSERT_TRUE(edited->AutoSave());
    KDSymbolFactory* process = KDSymbolLibrary::GetFactory(1, 2);
    ASSERT_NE(process, nullptr);
    KDObject* shape = process->CreateSymbol();
    edited->editor.document->Append(&shape, 1, nullptr);
    ASSERT_EQ(RecoveryCopies().size(), 1u);
    ASSERT_EQ(ObjectsIn(RecoveryCopies()[0]), 0u);
    gAsked.clear();
    w->pAskSaveHook = ScriptedAnswer;

    ASSERT_TRUE(TakesSigterm());
    // The signal is only noted here; the quit itself runs from the main loop, which the wait below
    // keeps turning.
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(VGTestWaitFor([] { return gRunEnds == 1; })) << "the run ends as after a quit";
    EXPECT_TRUE(gAsked.empty()) << "no question";
    EXPECT_EQ(w->pDocuments, nullptr);
    // The unsaved work waits in an up-to-date copy; the untouched document left none.
    const std::vector<std::string> copies = RecoveryCopies();
    // One copy for two documents: the untouched one left none. Its object count has gone from 0 to
    // 1, so the copy was written anew on the way out.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ObjectsIn(copies[0]), 1u);
    for (const std::string& path : copies) (void)unlink(path.c_str());
}

TEST_F(MainDialogTest, SigtermDuringTheRecoveryQuestionKeepsTheCopiesForTheNextStart)
{
    gRunEnds = 0;
    gLMainWindowServices.hangDetectorDestroy = [](LMainWindow&) { ++gRunEnds; };
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    KDDocumentWindow* d = w->CreateDocument("Left");
    ASSERT_NE(d, nullptr);
    AddRect(*d->editor.document, 40, 40, 10, 10);
    ASSERT_TRUE(d->AutoSave());
    const std::string copy = d->autosavePath;
    // With its path emptied the document no longer knows the file, so closing it cannot delete the
    // copy. Marked as saved, it also has no work that would need a new one.
    d->autosavePath[0] = 0;  // left behind, as by an earlier run
    d->editor.document->bSaved = true;
    // Lets the recovery run a second time in a window that has already started.
    w->bRecoveryDone = false;
    ASSERT_TRUE(TakesSigterm());
    // The question is on the screen when the signal comes.
    const guint watch = g_timeout_add(10, +[](gpointer) -> gboolean {
        // Runs every 10 ms inside the question's own event loop, as the call below does not return
        // while the question is open. It sends the signal once the dialog is seen and then removes
        // itself.
        VGMessageDialogTexts texts;
        if (!VGShownMessageDialog(texts)) return G_SOURCE_CONTINUE;
        (void)kill(getpid(), SIGTERM);
        return G_SOURCE_REMOVE;
    }, nullptr);
    w->TryRecoverAutoSave();
    EXPECT_TRUE(VGTestWaitFor([] { return gRunEnds == 1; }));
    // After a finished run the timer has already removed itself, and removing its id again would
    // draw a warning from GLib.
    if (gRunEnds != 1) g_source_remove(watch);
    struct stat st;
    EXPECT_EQ(stat(copy.c_str(), &st), 0) << "the copy stays for the next start";
    (void)unlink(copy.c_str());
}

// --- Installing ---

TEST(MainDialogInstall, MakesTheProgramTheHandlerOfItsDocuments)
{
    // A writable array, because mkdtemp puts the name it made in place of the X's.
    char pattern[] = "/tmp/vg-maindialog-install-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    const std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    const std::string savedConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    // Both folders are moved under the temporary root, so the installation and the queries work
    // there and leave the user's own file associations alone.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    // The results are only collected here and checked after the environment is restored and the
    // folder removed, because a failed assertion would leave the test before the cleaning up.
    const bool installed = MainDialog::OnInstall();
    std::string validated, handler;
    const int validation =
        VGRunTool({"desktop-file-validate", root + "/data/applications/" kLInstallerDesktopFileName}, &validated, true);
    const int query = VGRunTool({"xdg-mime", "query", "default", kLInstallerDocumentMimeType}, &handler);
    // A variable that was not set comes back as empty text, which the XDG base directory rules
    // treat as not set.
    setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    ASSERT_TRUE(installed);
    EXPECT_EQ(validation, 0) << validated;
    ASSERT_EQ(query, 0);
    while (!handler.empty() && (handler.back() == '\n' || handler.back() == ' ')) handler.pop_back();
    // xdg-mime ends its answer with a newline, so the trailing white space is taken off before the
    // names are compared.
    EXPECT_EQ(handler, kLInstallerDesktopFileName);
}
