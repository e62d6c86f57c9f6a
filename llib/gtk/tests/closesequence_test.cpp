// The close-program sequence, the rate-it dialog, the survey and its report, the feedback page,
// the help links and help pages, with the desktop replaced by a recorder and the clock fixed.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../qnv/tests/qnvtest.h"
#include "../../qnv/tests/tlsstub.h"
#include "gtktest.h"
#include "utildesktop.h"
#include "llib/gen/datetime.h"
#include "llib/gen/locale.h"
#include "llib/gtk/application.h"
#include "llib/gtk/dialog.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/wizard.h"
#include "llib/gui/helplinks.h"
#include "llib/gui/mainwindow.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/qnv/usagestats.h"
#include "llib/unix/file.h"

namespace {

// The counters file goes with each case.
class VGCloseScope : public VGDesktopScope {
public:
    // The array is passed whole so that LOptionsCountFilePath can fill it. The path is worked out
    // once here, and the destructor removes the same file.
    VGCloseScope()
    {
        (void)LOptionsCountFilePath(countsPath);
        // A counters file left by an earlier run would satisfy the stat check below without
        // anything having been saved. Failure is ignored because the file is usually absent.
        unlink(countsPath);
    }
    // This body runs before the base class's destructor, so the file is gone before the rest of
    // the scope is undone.
    ~VGCloseScope() { unlink(countsPath); }

    char countsPath[260];
};

// Stores the value as decimal text; long long leaves room for times in seconds. An ASSERT in a
// helper returns from the helper alone, so after a failure the calling case still carries on.
void SetNumber(const char* section, const char* name, long long value)
{
    ASSERT_TRUE(LUserSettingSetString(section, name, std::to_string(value).c_str()));
}

// Searching backwards from position 0 lets rfind match at the very beginning and nowhere else, so
// long request texts are not scanned. An empty start matches any text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// Ends two runs through the window's destroy handler with the close sequence switched off. Run
// length, minutes and the counters file must be stored, while no page, dialog or run count may
// appear.
TEST(CloseSequence, SessionEndRecordsTheRunAndSavesTheCountersOnly)
{
    VGCloseScope scope;
    LMainWindowUtilBase util;
    // 125 seconds are two whole minutes and 5 seconds over, so the two settings below must read
    // 125 and 2.
    util.tStartTime = VGFixedNow() - 125;
    util.bSkipCloseProgramSequence = true;
    CmdCounts[0] = {77, 3};
    util.EvMainWindowUtilBaseDestroy(nullptr);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "FirstRunDurationSeconds", 0), 125);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "MinutesRunSinceLastInstall", 0), 2);
    struct stat st;
    EXPECT_EQ(stat(scope.countsPath, &st), 0);
    EXPECT_TRUE(Desktop().opened.empty());
    EXPECT_TRUE(Desktop().dialogs.empty());
    EXPECT_EQ(LUserSettingGet<int>("Settings", "Runs", 0), 0);
    // The first run's length is written once; the minutes add up.
    util.tStartTime = VGFixedNow() - 29;
    // 29 seconds add no whole minute, so the total stays 2. Had the first run's length been
    // written again it would now read 29.
    util.EvMainWindowUtilBaseDestroy(nullptr);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "FirstRunDurationSeconds", 0), 125);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "MinutesRunSinceLastInstall", 0), 2);
}

TEST(CloseSequence, TheTenthCountedExitOpensTheRateDialog)
{
    VGCloseScope scope;
    // With Thanks already stored the sequence opens no thank-you page, which is why the list of
    // opened pages can stay empty through all eleven exits.
    ASSERT_TRUE(LUserSettingSetString("Settings", "Thanks", "1"));
    LMainWindowUtilBase util;
    // The count lives in the user settings and grows by one with each call. The eleventh pass
    // shows that the dialog belongs to exactly the tenth exit and not to every exit from the tenth
    // on.
    for (int run = 1; run <= 11; ++run) {
        // Cleared on each pass, so the size checked below speaks of this exit alone.
        Desktop().dialogs.clear();
        util.MainWindowCloseProgramSequence(nullptr);
        EXPECT_EQ(Desktop().dialogs.size(), run == 10 ? 1u : 0u) << run;
        if (run == 10) EXPECT_EQ(Desktop().dialogs[0], "Rate Vellumgraph");
    }
    EXPECT_EQ(LUserSettingGet<int>("Settings", "Runs", 0), 11);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "RunsSinceLastInstall", 0), 11);
    EXPECT_TRUE(Desktop().opened.empty());  // dismissed: nothing opens
}

TEST(CloseSequence, RateChoiceOpensTheRateItPage)
{
    VGCloseScope scope;
    // Ref, SVar and IID come back in the address below as ref, svar and iid, each with its own
    // value, so a mix-up between them would show.
    ASSERT_TRUE(LUserSettingSetString("Software", "Ref", "R7"));
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "S1"));
    ASSERT_TRUE(LUserSettingSetString("Software", "IID", "42"));
    LMainWindowUtilBase util;
    for (int command : {5000, 5003}) {
        Desktop().opened.clear();
        // The recorder gives this command as the dialog's answer. The rating in the address is the
        // command less 4999: 5000 gives rating 1 and 5003 gives rating 4.
        Desktop().answer = command;
        util.RateItDialogOpen(nullptr);
        ASSERT_EQ(Desktop().opened.size(), 1u);
        EXPECT_EQ(Desktop().opened[0],
                  "https://www.qnvsoftware.com/software/rateit.html?software=Vellumgraph"
                  "&appname=Vellumgraph%20Diagram%20Flowchart%20Software&version=6.45&rating=" +
                      std::to_string(command - 4999) +
                      "&os=Mac&lang=en&appbits=64&base=chart&domain=qnvsoftware&ref=R7&instby=dl&iid=42&svar=S1");
    }
}

TEST(CloseSequence, LongTermPageOpensOnDay180AndDay365Only)
{
    // stored is the day count kept when the page last opened, 0 for never. Day 179 is one short of
    // the first threshold. Day 200 passes it and 200 itself is stored, not 180. From there the
    // page waits for day 365, and with 365 stored it stays shut even at day 1000.
    const struct {
        int stored;
        int days;
        bool opens;
    } cases[] = {{0, 179, false}, {0, 200, true}, {200, 300, false}, {200, 365, true}, {365, 400, false},
                 {365, 1000, false}};
    for (const auto& c : cases) {
        // A new scope for each row keeps the settings and opened pages of one row out of the next.
        VGCloseScope scope;
        SetNumber("Settings", "LongTermDays", c.stored);
        SetNumber("Settings", "InstallDateFirst", VGFixedNow() - c.days * 86400LL);
        // Four runs are stored and the address says runs=5, as the run now ending is counted too.
        SetNumber("Settings", "Runs", 4);
        LMainWindowUtilBase util;
        EXPECT_EQ(util.TrackingCheckLongTerm(), c.opens) << c.stored << " " << c.days;
        // Opening stores the actual age in days, which blocks a second opening for the same
        // threshold. A row that opens nothing must leave the stored value as it was.
        EXPECT_EQ(LUserSettingGet<int>("Settings", "LongTermDays", 0), c.opens ? c.days : c.stored);
        ASSERT_EQ(Desktop().opened.size(), c.opens ? 1u : 0u);
        if (c.opens)
            EXPECT_EQ(Desktop().opened[0],
                      "https://www.qnvsoftware.com/software/thanksforusing.html?software=Vellumgraph"
                      "&appname=Vellumgraph&version=6.45MAC&appbits=64&base=chart&domain=qnvsoftware&instby=dl&iid="
                      "&help=0&days=" +
                          std::to_string(c.days) + "&runs=5");
    }
    // Unknown install date: nothing.
    VGCloseScope scope;
    // No InstallDateFirst has been stored in this scope. A missing date must not be taken for a
    // very old installation, which would open the page.
    LMainWindowUtilBase util;
    EXPECT_FALSE(util.TrackingCheckLongTerm());
}

// Fixes the clock at chosen seconds to steer the sampling. The thank-you page opens in every row,
// while the survey is scheduled soon, in two days or not at all, depending on the remainder of the
// time.
TEST(CloseSequence, FirstExitThanksAndSamplesTheSurvey)
{
    const time_t build = LDateTime::GetBuildDate();
    // A young build divides by 2; one 21 days old by 10.
    const time_t young = 1700000000;
    // Rounding down to a multiple of 20 takes off at most 19 seconds, so the time stays well past
    // 21 days after the build and also divides by 10.
    const time_t old = (build + 30 * 86400) / 20 * 20;
    // Young rows: a multiple of 4 gives 45 seconds, an even number that is not gives 172800, which
    // is two days, and an odd one gives nothing. Old rows: old gives 45, old + 10 gives two days,
    // and old + 2, which the divisor 2 would have picked, gives nothing.
    const struct {
        time_t now;
        int due;  // seconds ahead, 0: nothing scheduled
    } cases[] = {{young, 45}, {young + 2, 172800}, {young + 1, 0},
                 {old, 45},   {old + 10, 172800},  {old + 2, 0}, {old + 5, 0}};
    for (const auto& c : cases) {
        VGCloseScope scope;
        // VGFixedNow returns a reference, so this assignment moves the clock that the code under
        // test reads.
        VGFixedNow() = c.now;
        ASSERT_TRUE(LUserSettingSetString("Software", "RefData", "a b"));
        LMainWindowUtilBase util;
        util.FirstExitAfterInstallCheck();
        ASSERT_EQ(Desktop().opened.size(), 1u) << c.now;
        EXPECT_EQ(Desktop().opened[0], "https://www.qnvsoftware.com/software/thanks.html?software=Vellumgraph"
                                       "&appname=Vellumgraph&version=6.45MAC&appbits=64&base=chart"
                                       "&domain=qnvsoftware&instby=dl&iid=&help=0&refdata=a%20b");
        ASSERT_EQ(Desktop().scheduled.size(), c.due ? 1u : 0u) << c.now;
        char now[8];
        (void)LUserSettingGetString("Software", "ShowSurveyNow", "", now);
        // ShowSurveyNow goes with the 45-second schedule alone. After the two-day schedule, or
        // none, the setting is missing and the empty default comes back.
        EXPECT_STREQ(now, c.due == 45 ? "1" : "") << c.now;
        if (c.due) {
            EXPECT_EQ(Desktop().scheduled[0].name, "LikeSurvey");
            EXPECT_EQ(Desktop().scheduled[0].argument, "-surveysched");
            EXPECT_EQ(Desktop().scheduled[0].when, c.now + c.due);
        }
        // Once only.
        Desktop().opened.clear();
        // The second call sees the settings the first one left behind, and those must be enough to
        // keep the page from opening again.
        util.FirstExitAfterInstallCheck();
        EXPECT_TRUE(Desktop().opened.empty());
    }
}

// ShowSurvey marks a survey as due at the next exit. The sequence must then run it once, remove
// both the mark and the scheduled task, and stop before the exit is counted, so Runs stays 0.
TEST(CloseSequence, ADueSurveyRunsInsteadOfTheRateCheck)
{
    VGCloseScope scope;
    ASSERT_TRUE(LUserSettingSetString("Settings", "Thanks", "1"));
    ASSERT_TRUE(LUserSettingSetString("Software", "ShowSurvey", "1"));
    LMainWindowUtilBase util;
    util.MainWindowCloseProgramSequence(nullptr);
    EXPECT_EQ(Desktop().surveys, 1);
    EXPECT_EQ(Desktop().deleted, std::vector<std::string>{"LikeSurvey"});
    // Tests for existence, since a stored 0 and a missing setting would read the same through a
    // numeric default of 0.
    EXPECT_FALSE(LUserSettingTestExists("Software", "ShowSurvey"));
    EXPECT_EQ(LUserSettingGet<int>("Software", "ShowSurveyNow", 0), 1);
    EXPECT_EQ(LUserSettingGet<int>("Settings", "Runs", 0), 0);
}

// --- The survey launch ---

class SurveyLaunch : public ::testing::Test {
protected:
    // Points the global command line at the fixture's own strings, as if the scheduler had started
    // the program with a document. gargc counts three entries and leaves out the closing null.
    void SetUp() override
    {
        savedCount = gargc;
        savedArgs = gargv;
        gargc = 3;
        gargv = args;
        // The launch under test sets this static flag, so it is saved here and put back
        // afterwards.
        savedFlag = LApplication::bIsLaunchedFromScheduler;
    }
    // Google Test calls this even when the case has failed an ASSERT. Without it gargv would go on
    // pointing into a fixture that no longer exists.
    void TearDown() override
    {
        gargc = savedCount;
        gargv = savedArgs;
        LApplication::bIsLaunchedFromScheduler = savedFlag;
    }
    char program[16] = "vellumgraph";
    char option[16] = "-surveysched";
    char document[16] = "a.vgd";
    // The closing null moves down with the document when the option is taken out, which is what
    // the check of gargv[2] relies on. The strings are writable arrays because argv entries are
    // not const.
    char* args[4] = {program, option, document, nullptr};
    int savedCount = 0;
    char** savedArgs = nullptr;
    bool savedFlag = false;
    // As a member, the scope is built before SetUp and destroyed after TearDown, so it covers the
    // whole case.
    VGCloseScope scope;
};

// With ShowSurveyNow stored, the scheduled launch shows nothing itself. It stores ShowSurvey, the
// setting the close sequence looks at, so the survey comes at the next exit; true tells the caller
// to quit.
TEST_F(SurveyLaunch, WithShowSurveyNowEndsWithoutAWindow)
{
    ASSERT_TRUE(LUserSettingSetString("Software", "ShowSurveyNow", "1"));
    // Starts as true so that the check below proves the function writes false.
    bool surveyed = true;
    EXPECT_TRUE(RunApplicationSurveyThenQuit(surveyed));
    EXPECT_FALSE(surveyed);
    EXPECT_EQ(Desktop().surveys, 0);
    EXPECT_EQ(LUserSettingGet<int>("Software", "ShowSurvey", 0), 1);
    EXPECT_TRUE(LApplication::bIsLaunchedFromScheduler);
}

// When the survey asks for another run, false lets the program start normally. The option is
// removed from the arguments, gargc drops from 3 to 2, and the document moves to index 1.
TEST_F(SurveyLaunch, RunAgainContinuesWithoutTheOption)
{
    Desktop().surveyRunAgain = true;
    bool surveyed = false;
    EXPECT_FALSE(RunApplicationSurveyThenQuit(surveyed));
    EXPECT_TRUE(surveyed);
    ASSERT_EQ(gargc, 2);
    EXPECT_STREQ(gargv[1], "a.vgd");
    EXPECT_EQ(gargv[2], nullptr);
}

TEST_F(SurveyLaunch, AnyOtherEndingStoresDoneAndEnds)
{
    bool surveyed = false;
    EXPECT_TRUE(RunApplicationSurveyThenQuit(surveyed));
    EXPECT_TRUE(surveyed);
    char value[8];
    (void)LUserSettingGetString("Software", "ShowSurvey", "", value);
    // Compared as text, because a numeric read with default 0 could not tell a stored 0 from a
    // missing setting.
    EXPECT_STREQ(value, "0");
    // Without the option nothing happens.
    gargc = 1;
    // gargc of 1 hides the option although the array still holds it. surveyed was true from the
    // first call, so it must be reset even when there is nothing to do.
    EXPECT_FALSE(RunApplicationSurveyThenQuit(surveyed));
    EXPECT_FALSE(surveyed);
}

// The real wizard: "Ask Me Later" finishes on the first page and asks again next time.
TEST(Survey, AskMeLaterStoresShowSurvey)
{
    VG_REQUIRE_GTK();
    VGCloseScope scope;
    // With this hook cleared, the survey call below shows the actual wizard, and surveyShown
    // becomes the way to drive it.
    gLMainWindowUtilUI.surveyWizard = nullptr;
    gLMainWindowUtilUI.surveyShown = [](LWizard& wizard) {
        // The finish command is queued and not sent from inside the hook, so it arrives once the
        // wizard's own loop is running. G_SOURCE_REMOVE makes it fire once; the wizard it points
        // to must still be alive then.
        g_idle_add(
            [](gpointer data) -> gboolean {
                static_cast<LWizard*>(data)->SendCommand(kCmdWizardFinish);
                return G_SOURCE_REMOVE;
            },
            &wizard);
    };
    EXPECT_FALSE(LApplicationLikeSurvey());
    EXPECT_EQ(LUserSettingGet<int>("Software", "ShowSurvey", 0), 1);
    EXPECT_EQ(Desktop().deleted, std::vector<std::string>{"LikeSurvey"});
    EXPECT_TRUE(Desktop().opened.empty());
}

TEST(Survey, CommentReportReachesTheReceiver)
{
    VGCloseScope scope;
    VGTLSStub stub(VGTLSStub::Ok("ok"));
    stub.Serve(kLQNVHostMainWeb);
    // The limit lies between these inputs: 5 and 10 characters are refused, 11 are sent. Refusal
    // happens before any connection, as the empty request list shows.
    EXPECT_FALSE(LRateDislikeCommentSendReport("short"));
    EXPECT_FALSE(LRateDislikeCommentSendReport("ten chars!"));
    EXPECT_TRUE(stub.Requests().empty());
    EXPECT_TRUE(LRateDislikeCommentSendReport("eleven char"));
    // Encoded as urllib.parse.quote(s, safe="!~") gives.
    ASSERT_TRUE(LRateDislikeCommentSendReport("Too slow! a/b~&=\xC3\xA9"));
    const auto requests = stub.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("&text=COMMENT-eleven%20char&"), std::string::npos) << requests[0];
    EXPECT_TRUE(StartsWith(requests[1], "POST /cgi-bin/report.exe HTTP/1.")) << requests[1];
    EXPECT_NE(requests[1].find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    // The blank line ends the headers, and the 4 skips its \r\n\r\n. In the body the ampersand and
    // equals sign of the comment must be escaped, or they would split the form fields; the
    // accented letter becomes its two UTF-8 bytes.
    const std::string body = requests[1].substr(requests[1].find("\r\n\r\n") + 4);
    EXPECT_EQ(body, "software=Vellumgraph&version=6.45&report=COMMENT&text=COMMENT-Too%20slow!%20a%2Fb~%26%3D%C3%A9"
                    "&language=en&platform=Mac");
}

TEST(Survey, LikeItPageHasItsQuery)
{
    VGCloseScope scope;
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", "V"));
    LRateProgramLikeItWebpageShow();
    ASSERT_EQ(Desktop().opened.size(), 1u);
    EXPECT_EQ(Desktop().opened[0], "https://www.qnvsoftware.com/software/likeit.html?software=Vellumgraph"
                                   "&version=6.45MAC&appname=Vellumgraph%20Diagram%20Flowchart%20Software&domain="
                                   "&base=chart&email=&svar=V");
}

TEST(Feedback, SuggestionIsEncodedAndTheAddressStaysShort)
{
    VGCloseScope scope;
    LMainWindowUtilBase util;
    // An empty suggestion leaves the parameter out altogether, as the first expected address
    // shows.
    util.CmHelpSendFeedback("");
    util.CmHelpSendFeedback("a b");
    // Each slash becomes three characters, so 400 of them would need 1200 and must be cut.
    util.CmHelpSendFeedback(std::string(400, '/').c_str());
    ASSERT_EQ(Desktop().opened.size(), 3u);
    const std::string base = "https://www.qnvsoftware.com/suggestions/index.html?software=Vellumgraph&version=6.45MAC";
    EXPECT_EQ(Desktop().opened[0], base);
    EXPECT_EQ(Desktop().opened[1], base + "&suggestion=a%20b");
    const std::string& cut = Desktop().opened[2];
    EXPECT_LE(cut.size(), 259u);
    // Whole escapes are three characters long, so filling up to 259 leaves at most two unused. The
    // size must therefore be 257, 258 or 259.
    EXPECT_GT(cut.size(), 256u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "%2F");  // no escape cut in half
}

// --- Help links and pages ---

TEST(HelpLinks, LinksJoinTheHelpMenuAndOpenTheirPages)
{
    VG_REQUIRE_GTK();
    VGCloseScope scope;
    GtkWidget* menu = gtk_menu_new();
    // A new GTK menu has a floating reference. Sinking it makes the test an owner, matched by the
    // unref at the end.
    g_object_ref_sink(menu);
    LMainMenu::SetHelpMenu(menu);
    // The null pair ends the table. The entry with an empty title gets no menu item but still
    // takes a number.
    static const LHelpLinksData data[] = {{"Video Tutorials", "+chart/tutorial"}, {"", "skipped"}, {"Forum", "f"},
                                          {nullptr, nullptr}};
    LHelpLinks links;
    LDialog window;
    links.Init(window, data);
    // The help menu is held globally, so it is taken back before the menu is released.
    LMainMenu::SetHelpMenu(nullptr);
    EXPECT_EQ(links.nCount, 3);
    // The help item (the menu was empty) and the two links with text.
    EXPECT_EQ(LCocoaMenuImpl::getItemCount(menu), 3);
    // Numbering starts at 9021 and follows the table, so 9022 is the untitled entry and still
    // opens its page. With three links 9024 is past the end, and 9020 lies before the first. A
    // leading plus selects the www2 host and is dropped from the path.
    EXPECT_TRUE(links._HandleCommand(9021));
    EXPECT_TRUE(links._HandleCommand(9022));
    EXPECT_FALSE(links._HandleCommand(9024));
    EXPECT_FALSE(links._HandleCommand(9020));
    EXPECT_EQ(Desktop().opened, (std::vector<std::string>{"https://www2.qnvsoftware.com/chart/tutorial.html",
                                                           "https://www.qnvsoftware.com/skipped.html"}));
    g_object_unref(menu);
}

TEST(HelpLinks, HelpPageCountsAndOpensTheLocalFile)
{
    VGCloseScope scope;
    {
        // The folder offers a page for start only, so that topic opens locally and other falls
        // back to the online address. The block ends the folder's life after its path has been
        // compared.
        VGHelpFolder folder("start");
        LOpenHelpPage(nullptr, "start");
        LOpenHelpPage(nullptr, "other");
        ASSERT_EQ(Desktop().opened.size(), 2u);
        EXPECT_EQ(Desktop().opened[0], "file://" + folder.page);
    }
    // The count went up before the page was made: the online page says help=2.
    EXPECT_TRUE(StartsWith(Desktop().opened[1], "https://help.qnvsoftware.com/help/en/vellumgraph/mac/other.html?"));
    EXPECT_NE(Desktop().opened[1].find("&help=2&"), std::string::npos) << Desktop().opened[1];
    // Local and online openings both count.
    EXPECT_EQ(LUserSettingGet<int>("Software", "HelpOpens", 0), 2);
}

}  // namespace
