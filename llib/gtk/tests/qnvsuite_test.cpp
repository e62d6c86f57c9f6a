// The related-programs panel: tabs, the program list and its order, the featured tasks, the
// search, launches and their counters, and the time the panel was open.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "../../unix/tests/homefolders.h"
#include "gtktest.h"
#include "llib/gen/settings.h"
#include "llib/gtk/qnvsuitedialog.h"
#include "llib/gtk/tooltip.h"
#include "llib/qnv/webaddresses.h"
#include "utildesktop.h"

namespace {

// Each test drives the modal panel from inside its own run and judges the results afterwards. The
// test's lambda is parked in the static returned here, because the GLib callbacks are plain
// function pointers and cannot carry it. RunPanel starts the panel, an idle callback fetches the
// lambda and calls it with the open dialog, and closing the dialog lets RunPanel return. The
// lambda copies what it sees into locals of the test, and most expectations follow once the panel
// is gone. The fixture gives each test its own home folder, desktop entries and web hosts, so
// usage counters and the saved tab start empty.
std::function<void(LQNVSuiteDialog&)>& PanelAction()
{
    static std::function<void(LQNVSuiteDialog&)> action;
    return action;
}

// Opens the panel on tab, runs action once it is shown, then closes it.
void RunPanel(const char* tab, std::function<void(LQNVSuiteDialog&)> action)
{
    // Stored before the hook is set, since the idle callback reads it from there. The lambdas
    // capture locals of the test by reference, which holds because RunPanel returns only after the
    // panel has ended.
    PanelAction() = std::move(action);
    // Static, as is the timer id, so that the captureless callbacks below can reach them.
    static LQNVSuiteDialog* open = nullptr;
    static guint safety = 0;
    LQNVSuiteDialog::onReady = [](LQNVSuiteDialog& dialog) {
        open = &dialog;
        // A script that does not close the panel must not hang the program.
        safety = g_timeout_add_seconds(60, [](gpointer) -> gboolean {
            // Returning G_SOURCE_REMOVE destroys this source, so its id is forgotten here;
            // otherwise the cleanup after the run would remove a source that no longer exists.
            safety = 0;
            ADD_FAILURE() << "the panel was closed by the safety timer";
            if (open) open->Close(kCmdCancel);
            return G_SOURCE_REMOVE;
        }, nullptr);
        // Deferred to an idle callback so that the action runs from the main loop, after the ready
        // hook has returned, and not in the middle of it.
        g_idle_add([](gpointer) -> gboolean {
            // A callback that comes after RunPanel has cleared the pointer must not touch the
            // dialog.
            if (open) {
                PanelAction()(*open);
                // This ends the run below, so an action need not close the panel itself.
                open->Close(kCmdCancel);
            }
            return G_SOURCE_REMOVE;
        }, nullptr);
    };
    LQNVSuiteDialogRun(nullptr, tab);
    LQNVSuiteDialog::onReady = nullptr;
    // After a normal close the timer is still pending. Left alone, it would fire during a later
    // test and report a failure there.
    if (safety) g_source_remove(safety);
    safety = 0;
    open = nullptr;
    // Drops the lambda with its references to the finished test's locals.
    PanelAction() = nullptr;
}

// Names come back in the order of tab control 101, so an index into the result is also the index
// that the control accepts. SelectTab relies on this.
std::vector<std::string> Tabs(LQNVSuiteDialog& d)
{
    std::vector<std::string> tabs;
    for (int i = 0; i < d.TABGetCount(101); ++i) {
        char text[260];
        d.TABGetText(101, i, text);
        tabs.push_back(text);
    }
    return tabs;
}

std::string CurrentTab(LQNVSuiteDialog& d)
{
    char tab[260];
    d.GetCurrentTabName(tab);
    return tab;
}

// Compares names exactly, unlike the panel's own tab argument. A name that matches no tab leaves
// the selection as it was, but the command is still sent.
void SelectTab(LQNVSuiteDialog& d, const char* name)
{
    const std::vector<std::string> tabs = Tabs(d);
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i] == name) d.TABSetCurSel(101, int(i));
    // Selecting from code sends no command; the user's click would.
    d.Command(5012, 0);
}

// The pointers are borrowed from the window's list and not copied. Use them inside the action, and
// call this again after changing the tab.
std::vector<const TopicData*> Programs(const LTopicWindowBase& window)
{
    std::vector<const TopicData*> programs;
    for (const TopicData* p = window.list.head; p; p = p->next) programs.push_back(p);
    return programs;
}

// Each test gets a temporary root that holds its settings, desktop entries and start marks.
// TearDown puts the process environment back, because all tests share one process.
class QNVSuitePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        VG_REQUIRE_GTK();
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vg-suite-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Set only once the folder exists; an empty root tells TearDown that nothing after this
        // point was done.
        root = pattern;
        home.Redirect(root);
        const char* dirs = getenv("XDG_DATA_DIRS");
        // Remembers whether the variable existed at all, since unset and empty are different
        // states to go back to. The value is copied into a string because a later setenv may
        // invalidate the pointer from getenv.
        hadDirs = dirs != nullptr;
        savedDirs = dirs ? dirs : "";
        // An empty folder stands in for the system data folders, so programs installed on the
        // machine cannot change which ones the panel finds.
        std::filesystem::create_directories(root + "/system");
        setenv("XDG_DATA_DIRS", (root + "/system").c_str(), 1);
        std::filesystem::create_directories(root + "/data/applications");
        desktop = std::make_unique<VGDesktopScope>();
        (void)LUserSettingSetString("WebHosts", "Search", "search.example");
        (void)LUserSettingSetString("WebHosts", "MainWeb", "www.example");
        (void)LUserSettingSetString("WebHosts", "SecondWeb", "www2.example");
    }
    void TearDown() override
    {
        desktop.reset();
        // GoogleTest calls TearDown even when SetUp stopped early. In that case savedDirs was
        // never filled, and going on would unset the real XDG_DATA_DIRS.
        if (root.empty()) return;
        if (hadDirs)
            setenv("XDG_DATA_DIRS", savedDirs.c_str(), 1);
        else
            unsetenv("XDG_DATA_DIRS");
        home.Restore();
        // The overload with an error code does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // A desktop entry for the program whose start leaves a mark.
    void Install(const char* applicationKey)
    {
        // The lower-case key names all three files: "Voxscribe" gives voxscribe.sh, the mark
        // started-voxscribe and a desktop entry ending in voxscribe.desktop.
        std::string lower;
        for (const char* p = applicationKey; *p; ++p) lower += char(tolower(*p));
        const std::string script = root + "/" + lower + ".sh";
        // The temporary stream closes at the end of the statement, so the script is complete and
        // no longer open for writing when something starts it.
        std::ofstream(script) << "#!/bin/sh\ntouch \"" << root << "/started-" << lower << "\"\n";
        // The desktop entry runs the script directly by its path, which needs the execute bit.
        chmod(script.c_str(), 0755);
        std::ofstream(root + "/data/applications/com.qnvsoftware." + lower + ".desktop")
            << "[Desktop Entry]\nType=Application\nName=" << applicationKey << "\nExec=" << script << "\n";
    }

    std::string root, savedDirs;
    bool hadDirs = false;
    VGTestHomeFolders home;
    // A pointer, so that the scope can begin after the home folder is redirected and end before it
    // is restored.
    std::unique_ptr<VGDesktopScope> desktop;
};

// Three runs share one set of settings. The first opens on Graphics and leaves Audio selected, the
// second gets no tab and opens on Audio, and the third asks for "video" and gets Video although
// Audio was saved.
TEST_F(QNVSuitePanel, TabsInTableOrderTheSavedOneReopensTheCallersWins)
{
    std::vector<std::string> tabs;
    std::string first, second, third;
    RunPanel(nullptr, [&](LQNVSuiteDialog& d) {
        tabs = Tabs(d);
        first = CurrentTab(d);
        SelectTab(d, "Audio");
    });
    EXPECT_EQ(tabs, (std::vector<std::string>{"Popular", "Audio", "Dictation", "Business", "Video", "Graphics",
                                              "Utilities", "Converters"}));
    EXPECT_EQ(first, "Graphics");
    RunPanel(nullptr, [&](LQNVSuiteDialog& d) { second = CurrentTab(d); });
    EXPECT_EQ(second, "Audio");
    // Lower case on purpose: the caller's name has to find the tab "Video" whatever its case.
    RunPanel("video", [&](LQNVSuiteDialog& d) { third = CurrentTab(d); });
    EXPECT_EQ(third, "Video");
}

// The program's own entry does stay in the list, at its head and not marked installed, but no
// point of the window may hit it. So the test checks both the list order and the hit testing.
TEST_F(QNVSuitePanel, ThisProgramIsNeverListedAndMissingProgramsComeFirst)
{
    Install("Pixelwise");
    std::vector<std::string> order;
    std::vector<bool> installed;
    bool ownHit = false;
    RunPanel("Graphics", [&](LQNVSuiteDialog& d) {
        int h = 0, w = 0;
        // Yields the height of the whole content, so the scan below also reaches rows that are
        // scrolled out of view.
        LPaintControlScrollableBase::Measure(d.products, h, w);
        for (const TopicData* p : Programs(d.products)) {
            order.push_back(p->program->buildKey);
            installed.push_back(p->installed);
        }
        // Walks down one pixel at a time, so even a very low row would be found. y counts from the
        // top of the content, and subtracting the scroll offset turns it into a window position.
        for (int y = 0; y < h; ++y) {
            const TopicData* at = d.products.ProgramAt(10, y - d.products.GetScrollOffsetY());
            if (at && !strcmp(at->program->buildKey, "Vellumgraph")) ownHit = true;
        }
    });
    EXPECT_FALSE(ownHit);
    // Missing ones by popularity, then by name; the installed one last although it is popular.
    EXPECT_EQ(order, (std::vector<std::string>{"Vellumgraph", "Imageshift", "Planforge", "Photoframe", "Giftrim",
                                               "Labelprint", "Screenreel", "Sketchpane", "Slidewise", "Pixelwise"}));
    // Calling back or front on an empty vector is undefined, so the test stops here if the list
    // was empty.
    ASSERT_FALSE(installed.empty());
    EXPECT_TRUE(installed.back());
    EXPECT_FALSE(installed.front());
}

// Counts the tasks and also collects their addresses in a set. A task shown twice raises the count
// but not the set's size, so equal numbers mean that all are different.
TEST_F(QNVSuitePanel, FeaturedTasksAreAllOfASmallTabOrThreeDifferentOnes)
{
    for (const char* tab : {"Dictation", "Graphics", "Audio"}) {
        SCOPED_TRACE(tab);
        // The pointers are only compared by address, so keeping them after the panel has closed
        // does no harm.
        std::set<const void*> tasks;
        size_t count = 0;
        RunPanel(tab, [&](LQNVSuiteDialog& d) {
            for (const TopicData* p : Programs(d.featured))
                for (const SubTopicData* t = p->subTopics; t; t = t->next) {
                    tasks.insert(t->topic);
                    ++count;
                }
        });
        // Converted to a string because comparing two char pointers would compare addresses, not
        // names.
        EXPECT_EQ(count, std::string(tab) == "Dictation" ? 2u : 3u);
        EXPECT_EQ(tasks.size(), count);
    }
}

// Field 105 holds the keywords, command 106 searches and command 110 opens the newsletter page.
// Three commands but just two opened addresses show that the blank search opened nothing.
TEST_F(QNVSuitePanel, SearchIsEncodedAndAnEmptyOneAsksForKeywords)
{
    std::string tip;
    RunPanel(nullptr, [&](LQNVSuiteDialog& d) {
        // Blanks alone have to count as no keywords.
        d.SetText(105, "   ");
        d.Command(106, 0);
        // Read at once, while the panel and its tooltip still exist.
        if (d.bubbleTip.pTooltip && d.bubbleTip.hTarget) tip = d.bubbleTip.pTooltip->text();
        // The outer blanks are trimmed, and the inner blank and the ampersand are percent-encoded,
        // which gives a%20b%26c.
        d.SetText(105, " a b&c ");
        d.Command(106, 0);
        d.Command(110, 0);
    });
    EXPECT_EQ(tip, "Please enter keywords to search for");
    // Over TLS, and no mail address goes with either.
    EXPECT_EQ(Desktop().opened,
              (std::vector<std::string>{"https://search.example/cgi-bin/search.exe?q=a%20b%26c&site=www.example",
                                        "https://www2.example/software/newsletter.html"}));
}

// With a tab, returns the launch count of the record for that tab and task, or -1 if there is
// none. With a null tab, returns the number of records, and task is ignored.
int LinkRecords(const char* tab, const char* task)
{
    int found = -1;
    LSettingsListTemplate<LUserSettingsRecord> list(kLSettingsUserCurrent, "SuiteUsage\\Links");
    int records = 0;
    for (LSettingsListIteratorTemplate<LUserSettingsRecord> it(list); it.IsValid(); (void)it.Next()) {
        ++records;
        char t[260], f[260];
        (void)_LUserSettingGetString(it.record.path, "lt", "", t);
        (void)_LUserSettingGetString(it.record.path, "lf", "", f);
        // tab is tested first so that strcmp never receives a null pointer.
        if (tab && !strcmp(t, tab) && !strcmp(f, task)) found = LUserSettingGet<int>(it.record.path, "lc", 0);
    }
    return tab ? found : records;
}

// Voxscribe is launched twice from Dictation and once from Popular, and Soundwave once from
// Popular. That makes three records, with the repeated launch raising a count to 2 and not adding
// a record.
TEST_F(QNVSuitePanel, LaunchesCountOneRecordPerTaskAndTab)
{
    Install("Voxscribe");
    RunPanel("Dictation", [&](LQNVSuiteDialog& d) {
        for (const TopicData* p : Programs(d.products)) {
            if (strcmp(p->program->buildKey, "Voxscribe")) continue;
            d.LaunchProgram(*p->subTopics);
            d.LaunchProgram(*p->subTopics);
        }
        // The same program has a different first task on this tab, "Dictate documents" and not
        // "Dictate letters", so its launch gets its own record.
        SelectTab(d, "Popular");
        for (const TopicData* p : Programs(d.products))
            if (!strcmp(p->program->buildKey, "Voxscribe")) d.LaunchProgram(*p->subTopics);
        // A program that is not installed opens its page.
        for (const TopicData* p : Programs(d.products))
            if (!strcmp(p->program->buildKey, "Soundwave")) d.LaunchProgram(*p->subTopics);
    });
    EXPECT_EQ(LinkRecords("Dictation", "Dictate letters"), 2);
    EXPECT_EQ(LinkRecords("Popular", "Dictate documents"), 1);
    EXPECT_EQ(LinkRecords(nullptr, nullptr), 3);
    // Three launches of the installed program are counted here; the one that opened a web page
    // goes to the other counter.
    EXPECT_EQ(LUserSettingGet<int>("SuiteUsage", "ar", 0), 3);
    EXPECT_EQ(LUserSettingGet<int>("SuiteUsage", "ai", 0), 1);
    EXPECT_EQ(Desktop().opened, std::vector<std::string>{"https://www.example/soundwave/index.html?ref=qnvsuite"});
    // These launches do not wait for the program, so the mark may appear a little later and has to
    // be polled for.
    EXPECT_TRUE(VGTestWaitFor([&] { return std::filesystem::exists(root + "/started-voxscribe"); }));
}

// A job that keeps the error it was given.
class ErrorJob : public LProcessInterfaceVoid {
public:
    // Each message replaces the one before, so the last error is what the test sees.
    void SetError(const char* text) override { error = text; }
    std::string error;
};

// Runs the launch job directly, without the panel. An installed program gives 0, while one that
// has no desktop entry ends in the failed download, with result 2 and a message.
TEST_F(QNVSuitePanel, LaunchJobWaitsForTheProgramAndMarksItsSettings)
{
    Install("Voxscribe");
    LLaunchApplication app;
    app.bWaitForExit = true;
    snprintf(app.szBuildKey, sizeof app.szBuildKey, "Voxscribe");
    ErrorJob job;
    EXPECT_EQ(Process(job, app), 0);
    // Waited for: the program has done its work by now.
    EXPECT_TRUE(std::filesystem::exists(root + "/started-voxscribe"));
    std::ifstream in(root + "/config/Voxscribe/settings.conf");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("Settings/RelatedProgramsInstalled=1"), std::string::npos) << settings;

    LLaunchApplication missing;
    snprintf(missing.szBuildKey, sizeof missing.szBuildKey, "Soundwave");
    EXPECT_EQ(Process(job, missing), 2);
    EXPECT_EQ(job.error, "Download failed, please check your internet connection and try again");
}

TEST_F(QNVSuitePanel, OpenSecondsAddUp)
{
    ASSERT_TRUE(LUserSettingSetString("SuiteUsage", "os", "5"));
    // Moves the test clock forward while the panel is open. The 42 seconds are added to the 5
    // already stored, which makes 47, with no real waiting.
    RunPanel(nullptr, [&](LQNVSuiteDialog&) { VGFixedNow() += 42; });
    EXPECT_EQ(LUserSettingGet<int>("SuiteUsage", "os", 0), 47);
}

}  // namespace
