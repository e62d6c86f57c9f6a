// Work reaching the main thread from workers: posted commands, queued notification data on the
// main loop, and the route of queued commands to custom-painted controls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gtktest.h"
#include "llib/gtk/eventqueue.h"

namespace {

// Logs its Command and EnableControls calls in order, with the thread they ran on.
class LoggingWindow : public VGTestWindow {
public:
    std::vector<std::string> calls;
    bool allOnMainThread = true;

    void Command(int id, int detail) override
    {
        allOnMainThread = allOnMainThread && LIsMainThread();
        calls.push_back("Command " + std::to_string(id) + " " + std::to_string(detail));
    }
    void EnableControls() override
    {
        allOnMainThread = allOnMainThread && LIsMainThread();
        calls.push_back("EnableControls");
    }
    virtual ~LoggingWindow() {}
};

void PostFromWorker(LWindow& window, int command, int detail)
{
    std::thread worker([&] { LIOSEventHandler::postCommand(window.hView, command, detail, &window); });
    worker.join();
}

}  // namespace

TEST(PostedCommands, FromAWorkerRunOnTheMainThreadFollowedByEnableControls)
{
    VG_REQUIRE_GTK();
    LoggingWindow window;
    window.Open();
    window.calls.clear();
    PostFromWorker(window, 42, 7);
    PostFromWorker(window, 43, 8);
    EXPECT_TRUE(window.calls.empty());  // nothing runs before the main loop does
    EXPECT_TRUE(VGTestWaitFor([&] { return window.calls.size() == 4; }));
    const std::vector<std::string> expected = {"Command 42 7", "EnableControls", "Command 43 8", "EnableControls"};
    EXPECT_EQ(window.calls, expected);
    EXPECT_TRUE(window.allOnMainThread);
    window.DestroyCommon();
}

TEST(PostedCommands, FromAWorkerToAWindowThatClosesFirstAreDropped)
{
    VG_REQUIRE_GTK();
    struct DropCase {
        const char* what;
        bool destroy;  // else the window is only closing when the command arrives
    };
    static const DropCase kCases[] = {{"window destroyed", true}, {"window closing", false}};
    for (const DropCase& c : kCases) {
        SCOPED_TRACE(c.what);
        LoggingWindow window;
        window.Open();
        window.calls.clear();
        PostFromWorker(window, 50, 0);
        if (c.destroy)
            window.DestroyCommon();
        else
            window.bClosing = true;
        ASSERT_TRUE(VGTestSettle());
        window.bClosing = false;
        EXPECT_TRUE(window.calls.empty());
        if (!c.destroy) window.DestroyCommon();
    }
}

// --- Queued notification data on the main loop ---

namespace {
class MainLoopCollector : public LQueuedNotifyDataHandler {
public:
    std::vector<int> values;
    std::vector<unsigned long> lengths;
    bool allOnMainThread = true;
    std::atomic<bool> insidePost{false};
    bool deliveredInsidePost = false;

    void EvQueuedNotifyData(unsigned int, const void* data, unsigned long length) override
    {
        allOnMainThread = allOnMainThread && LIsMainThread();
        deliveredInsidePost = deliveredInsidePost || insidePost.load();
        int value = -1;
        if (data && length == sizeof value) memcpy(&value, data, sizeof value);
        values.push_back(value);
        lengths.push_back(length);
    }
};
}  // namespace

TEST(QueuedNotifyMainLoop, WorkerPostsArriveInOrderOnTheMainThread)
{
    VG_REQUIRE_GTK();
    MainLoopCollector handler;
    const int kPosts = 300;
    std::thread worker([&handler] {
        LQueuedNotifyDataSender sender(&handler);
        for (int i = 0; i < kPosts; ++i) sender.PostNotify(1, &i, sizeof i);
    });
    EXPECT_TRUE(VGTestWaitFor([&] { return handler.values.size() == size_t(kPosts); }));
    worker.join();
    ASSERT_EQ(handler.values.size(), size_t(kPosts));
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(handler.values[size_t(i)], i);
    EXPECT_TRUE(handler.allOnMainThread);

    // From the main thread a post is never delivered inside the post itself.
    handler.insidePost = true;
    LQueuedNotifyDataSender(&handler).PostNotify(3, nullptr, 42);
    handler.insidePost = false;
    EXPECT_TRUE(VGTestWaitFor([&] { return handler.values.size() == size_t(kPosts) + 1; }));
    EXPECT_FALSE(handler.deliveredInsidePost);
    EXPECT_EQ(handler.values.back(), -1);
    EXPECT_EQ(handler.lengths.back(), 42u);
}

TEST(QueuedNotifyMainLoop, NoneArriveAfterDetachNorAfterTheHandlerIsGone)
{
    VG_REQUIRE_GTK();
    MainLoopCollector handler;
    LQueuedNotifyDataSender sender(&handler);
    for (int i = 0; i < 5; ++i) sender.PostNotify(1, &i, sizeof i);  // still queued at the detach
    handler.QueuedNotifyDataHandlerDestroy();
    int late = 99;
    std::thread worker([&] { sender.PostNotify(1, &late, sizeof late); });
    worker.join();
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(handler.values.empty());

    // A handler deleted with blocks queued on the main loop: the queued calls find nothing.
    MainLoopCollector* gone = new MainLoopCollector;
    for (int i = 0; i < 5; ++i) LQueuedNotifyDataSender(gone).PostNotify(2, &i, sizeof i);
    delete gone;
    EXPECT_TRUE(VGTestSettle());
}

// --- Queued commands to custom-painted controls ---

namespace {
struct RoutedCommand {
    GtkWidget* view;
    int command;
    int detail;
};
std::vector<RoutedCommand> gRouted;
void RecordRoute(GtkWidget* view, int command, int detail)
{
    gRouted.push_back({view, command, detail});
}
}  // namespace

TEST(PostedCommands, ViewsWithoutAWindowGoToThePaintControlRoute)
{
    VG_REQUIRE_GTK();
    gRouted.clear();
    LIOSEventHandler::setPaintControlCommandRoute(RecordRoute);
    VGTestWindow window;
    window.Open();
    GtkWidget* control = gtk_drawing_area_new();
    gtk_fixed_put(GTK_FIXED(window.hView), control, 0, 0);
    std::thread worker([&] { LIOSEventHandler::postCommandToPaintControl(control, 61, 2); });
    worker.join();
    // The window's own view goes to the window, never to the route.
    LIOSEventHandler::postCommandToPaintControl(window.hView, 62, 0);
    EXPECT_TRUE(VGTestWaitFor([&] { return !gRouted.empty() && window.commands.size() == 1; }));
    ASSERT_TRUE(VGTestSettle());
    LIOSEventHandler::setPaintControlCommandRoute(nullptr);
    ASSERT_EQ(gRouted.size(), 1u);
    EXPECT_EQ(gRouted[0].view, control);
    EXPECT_EQ(gRouted[0].command, 61);
    EXPECT_EQ(gRouted[0].detail, 2);
    EXPECT_EQ(window.commands[0].first, 62);
    window.DestroyCommon();
}
