// Window timers and inter-window messages, from the main thread and from worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gtktest.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/timers.h"
#include "../../gen/tests/taskstate.h"

namespace {
// Logs each firing with its time and thread, so the cases can check how often, when and where a
// timer fired. The vector has no lock: the cases read it on the main thread, and onMainThread
// records whether EvTimer kept to that thread.
struct Recorder : LTimerHandler {
    struct Firing {
        int id;
        gint64 atUs;
        bool onMainThread;
    };
    std::vector<Firing> firings;
    std::function<void(Recorder&, int)> onTimer;

    void EvTimer(int id) override
    {
        // Logged before the callback runs, so Count inside onTimer already includes the firing
        // being handled. The rearming case needs this to stop at three.
        firings.push_back({id, g_get_monotonic_time(), LIsMainThread()});
        if (onTimer) onTimer(*this, id);
    }
    size_t Count(int id) const
    {
        size_t n = 0;
        for (const Firing& f : firings) n += f.id == id;
        return n;
    }
};
}  // namespace

// Id 5 is set for 30 ms and at once again for 300 ms. If the second call added a timer instead of
// moving the first, the id would fire twice, or before 300 ms were up.
TEST(WindowTimers, RearmingAPendingTimerMovesItsFireTime)
{
    VG_REQUIRE_GTK();
    Recorder timers;
    gint64 start = g_get_monotonic_time();
    timers.TimerSet(5, 30);
    timers.TimerSet(5, 300);
    EXPECT_TRUE(VGTestWaitFor([&] { return timers.Count(5) > 0; }));
    // A fired timer stays quiet until it is set again: a repeat with either interval would
    // come before a timeout of the longer one set now.
    ASSERT_TRUE(VGTestPassTimerDue(300));
    // A fatal check, because firings[0] is read next and an empty vector has no such element.
    ASSERT_EQ(timers.Count(5), 1u);
    // The clock counts microseconds and the interval is in milliseconds, hence 300 * 1000. The
    // start was taken before the timer was set, so a slow machine can only lengthen the
    // difference.
    EXPECT_GE(timers.firings[0].atUs - start, 300 * 1000);
    EXPECT_TRUE(timers.firings[0].onMainThread);
    timers.TimerSet(5, 10);
    EXPECT_TRUE(VGTestWaitFor([&] { return timers.Count(5) == 2; }));
}

// The handler changes the timer that is firing. The 10 ms timer gives firing 1, the counts 1 and 2
// each rearm it at 40 ms, and firing 3 finds a count of 3 and leaves the timer alone.
TEST(WindowTimers, EvTimerMayResetAndRearmItsOwnTimer)
{
    VG_REQUIRE_GTK();
    Recorder timers;
    timers.onTimer = [](Recorder& r, int id) {
        if (r.Count(id) < 3) {
            // The reset comes before the set, and must not cancel the new 40 ms timer set right
            // after it.
            r.TimerReset(id);
            r.TimerSet(id, 40);
        }
    };
    timers.TimerSet(7, 10);
    EXPECT_TRUE(VGTestWaitFor([&] { return timers.Count(7) == 3; }));
    ASSERT_TRUE(VGTestPassTimerDue(40 * 3));
    EXPECT_EQ(timers.Count(7), 3u);
}

// Neither a negative id nor the reset of an id that was not set may disturb the valid timers
// around them.
TEST(WindowTimers, InvalidIdsResetsAndDestroy)
{
    VG_REQUIRE_GTK();
    Recorder timers;
    timers.TimerSet(-1, 10);
    timers.TimerReset(99);
    timers.TimerReset(-1);
    timers.TimerSet(1, 30);
    timers.TimerSet(2, 30);
    timers.TimerSet(3, 30);
    timers.TimerReset(2);
    EXPECT_TRUE(VGTestWaitFor([&] { return timers.Count(1) == 1 && timers.Count(3) == 1; }));
    // Timer 2 was due with timer 3, and timer -1 before them.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(timers.Count(2), 0u);
    EXPECT_EQ(timers.Count(-1), 0u);
    timers.TimerSet(4, 30);
    // Timer 4 is still pending here, as no events are run between setting it and this call.
    timers.TimerDestroy();
    ASSERT_TRUE(VGTestPassTimerDue(30));
    EXPECT_EQ(timers.Count(4), 0u);
}

TEST(WindowTimers, ArmedFromAWorkerThreadFiresOnTheMainThread)
{
    VG_REQUIRE_GTK();
    Recorder timers;
    std::thread worker([&] {
        timers.TimerSet(9, 20);
        timers.TimerSet(10, 20);
        timers.TimerReset(10);
    });
    // While the main thread sits in the join it runs no event loop, so timer 10 cannot fire before
    // the worker has reset it.
    worker.join();
    EXPECT_TRUE(VGTestWaitFor([&] { return timers.Count(9) == 1; }));
    ASSERT_TRUE(VGTestPassTimerDue(20));
    EXPECT_EQ(timers.Count(10), 0u);
    EXPECT_TRUE(timers.firings[0].onMainThread);
}

TEST(WindowTimers, HandlerDestroyedWithPendingTimersNeverFires)
{
    VG_REQUIRE_GTK();
    // A static outlives the handler, so a late firing would still be counted. It also is a
    // variable of this function that the local struct's method may use.
    static int fired;
    fired = 0;
    struct Counting : LTimerHandler {
        void EvTimer(int) override { ++fired; }
    };
    {
        Counting timers;
        timers.TimerSet(1, 20);
    }
    ASSERT_TRUE(VGTestPassTimerDue(20));
    EXPECT_EQ(fired, 0);
}

TEST(WindowTimers, DragTimerMovesOnlyWhileADragIsActive)
{
    VG_REQUIRE_GTK();
    struct Editor : LDragTimerTarget {
        bool active = true;
        int moves = 0;
        bool IsDragTimerActive() const override { return active; }
        void DragTimerMoving() override { ++moves; }
    } editor;
    // The target is cast to the type the callback template is made for. The last number is the
    // period, so the 100 ms waited below are five periods.
    GSource* timer = LEventLoopTimerInstall(&LTimerCallBack<LDragTimerTarget>::TimerAction,
                                            static_cast<LDragTimerTarget*>(&editor), 10, 20);
    EXPECT_TRUE(VGTestWaitFor([&] { return editor.moves >= 3; }));
    editor.active = false;
    int moves = editor.moves;
    // Five more periods of the timer.
    ASSERT_TRUE(VGTestPassTimerDue(100));
    // The timer is still installed at this point: it is the false answer of IsDragTimerActive that
    // holds the count.
    EXPECT_EQ(editor.moves, moves);
    // The timer has a pointer to editor, so it must go before editor leaves its scope.
    LEventLoopTimerRemove(timer);
}

// --- Inter-window messages ---

namespace {
// A window that is its own message handler. It logs what arrives, and onMessage lets a case do
// work while a message is still being handled.
struct MessageWindow : VGTestWindow, LInterWinMessageHandler {
    struct Message {
        int id;
        long data1, data2;
        bool onMainThread;
    };
    std::vector<Message> messages;
    std::function<void(MessageWindow&, int)> onMessage;
    std::atomic<bool> handling{false};

    void EvInterWinMessage(int id, long data1, long data2) override
    {
        handling = true;
        // The entry is made before onMessage runs, so a message delivered during the callback
        // comes after this one in the log.
        messages.push_back({id, data1, data2, LIsMainThread()});
        if (onMessage) onMessage(*this, id);
        handling = false;
    }
    virtual ~MessageWindow() {}
};
}  // namespace

// The send's result and the delivery are separate things: a send to an unregistered window fails,
// while one to a registered window succeeds even where the message is dropped.
TEST(InterWinMessages, DeliveryRulesOnTheMainThread)
{
    VG_REQUIRE_GTK();
    MessageWindow window;
    window.Open();
    EXPECT_FALSE(LCocoaWindow::SendInterWinMessage(window.hView, 3, 1, 2));  // not registered
    window.HandleInterWinMessage(window, -1);
    EXPECT_FALSE(LCocoaWindow::SendInterWinMessage(window.hView, 3, 1, 2));
    window.HandleInterWinMessage(window, 0);
    EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(window.hView, 3, 1, 2));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].data1, 1);
    EXPECT_EQ(window.messages[0].data2, 2);
    // Id -1 is a command.
    EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(window.hView, -1, 44, 0));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].first, 44);
    EXPECT_EQ(window.messages.size(), 1u);
    // Closing or detached windows drop the message, the send still succeeds.
    window.bClosing = true;
    EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(window.hView, 4, 0, 0));
    window.bClosing = false;
    gtk_container_remove(GTK_CONTAINER(window.pNativeWindow), window.hView);
    EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(window.hView, 5, 0, 0));
    EXPECT_EQ(window.messages.size(), 1u);
}

TEST(InterWinMessages, WorkerSendBlocksUntilHandled)
{
    VG_REQUIRE_GTK();
    MessageWindow window;
    window.Open();
    window.HandleInterWinMessage(window, 0);
    std::atomic<bool> done{false};
    std::atomic<pid_t> workerId{0};
    // Starts as true so that the case fails if the handler is never run.
    bool doneWhileHandled = true;
    // The handler lasts until the worker sleeps (in the send, waiting) or has ended.
    window.onMessage = [&](MessageWindow&, int) {
        // Were the send to return without waiting, the worker would set done while this handler
        // still runs, and doneWhileHandled would become true.
        VGTestWaitFor([&] { return done || VGThreadBlockedOrGone(workerId); });
        doneWhileHandled = done;
    };
    std::atomic<bool> result{false};
    std::atomic<size_t> seenAfterReturn{0};
    std::thread worker([&] {
        workerId = VGThreadId();
        result = LCocoaWindow::SendInterWinMessage(window.hView, 8, 80, 81);
        seenAfterReturn = window.messages.size();
        done = true;
    });
    // The main thread must run events here, since the message is handled on it. Joining first
    // would leave both threads waiting for each other.
    EXPECT_TRUE(VGTestWaitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_FALSE(doneWhileHandled);
    EXPECT_EQ(seenAfterReturn, 1u);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_TRUE(window.messages[0].onMainThread);
}

TEST(InterWinMessages, MainThreadWaitingForABlockedWorkerDoesNotDeadlock)
{
    VG_REQUIRE_GTK();
    MessageWindow window;
    window.Open();
    window.HandleInterWinMessage(window, 0);
    // While handling the first worker's message, the main thread waits for a second worker
    // that itself sends a message: that one is delivered inside the wait.
    std::atomic<bool> secondDone{false};
    std::thread second;
    window.onMessage = [&](MessageWindow& w, int id) {
        // Message 2 comes through this callback too. Starting a thread for it would assign to a
        // std::thread that is still joinable, which ends the program.
        if (id != 1) return;
        second = std::thread([&] {
            EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(w.hView, 2, 0, 0));
            secondDone = true;
        });
        EXPECT_TRUE(VGTestWaitFor([&] { return secondDone.load(); }));
    };
    std::atomic<bool> firstDone{false};
    std::thread first([&] {
        EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(window.hView, 1, 0, 0));
        firstDone = true;
    });
    EXPECT_TRUE(VGTestWaitFor([&] { return firstDone.load(); }));
    first.join();
    // If message 1 was not handled, no second thread was started, and joining an empty std::thread
    // throws.
    if (second.joinable()) second.join();
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].id, 1);
    EXPECT_EQ(window.messages[1].id, 2);
}

TEST(InterWinMessages, WorkerSendToAWindowThatLeftTheTable)
{
    VG_REQUIRE_GTK();
    MessageWindow* window = new MessageWindow;
    window->Open();
    window->HandleInterWinMessage(*window, 0);
    // The extra reference keeps the widget alive after its window is deleted, so the worker sends
    // to a valid view that no longer has a handler.
    GtkWidget* view = GTK_WIDGET(g_object_ref(window->hView));
    delete window;
    std::atomic<int> result{-1};
    std::thread worker([&] { result = LCocoaWindow::SendInterWinMessage(view, 3, 0, 0) ? 1 : 0; });
    EXPECT_TRUE(VGTestWaitFor([&] { return result.load() != -1; }));
    worker.join();
    EXPECT_EQ(result, 0);
    g_object_unref(view);
}

TEST(InterWinMessages, HandlerTableHoldsAtMost1024Windows)
{
    VG_REQUIRE_GTK();
    std::vector<LWindow> windows(1025);
    for (size_t i = 0; i < 1024; ++i) ASSERT_TRUE(LIOSEventHandler::Install(&windows[i])) << i;
    EXPECT_FALSE(LIOSEventHandler::Install(&windows[1024]));
    // This window is in the full table already, and installing it again must fail too.
    EXPECT_FALSE(LIOSEventHandler::Install(&windows[5]));
    unsigned long index = 0;
    EXPECT_EQ(gIOSEventHandlerList.FindOrInstallEventHandlerRecord(&windows[1024], index), nullptr);
    (void)LIOSEventHandler::Install(nullptr);
    // These installs could not succeed with 1024 records still in use: the install of null before
    // them has emptied the table.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(LIOSEventHandler::Install(&windows[i]));
    EXPECT_TRUE(LIOSEventHandler::Remove(&windows[0]));
    // Removal closes the gap: windows 0, 1, 2 become 1, 2 and an empty record.
    EXPECT_EQ(gIOSEventHandlerList.records[0].window, &windows[1]);
    EXPECT_EQ(gIOSEventHandlerList.records[1].window, &windows[2]);
    EXPECT_EQ(gIOSEventHandlerList.records[2].window, nullptr);
    // Window 7 is not in the table by now, and its removal still reports success.
    EXPECT_TRUE(LIOSEventHandler::Remove(&windows[7]));
    (void)LIOSEventHandler::Install(nullptr);
    EXPECT_EQ(gIOSEventHandlerList.records[0].window, nullptr);
}

TEST(EventLoop, RunUntilStopConditionOrTimeout)
{
    VG_REQUIRE_GTK();
    int ran = 0;
    guint idle = g_idle_add([](gpointer n) -> gboolean {
        ++*static_cast<int*>(n);
        return G_SOURCE_CONTINUE;
    }, &ran);
    // The result is 1 when the condition is met and 2 on a timeout. A condition that holds from
    // the start returns before the waiting idle source gets a turn.
    EXPECT_EQ(LEventQueueRunUntilStopConditionOrTimeout([] { return true; }, true, 1000), 1);
    EXPECT_EQ(ran, 0);
    g_source_remove(idle);
    gint64 before = g_get_monotonic_time();
    EXPECT_EQ(LEventQueueRunUntilStopConditionOrTimeout([] { return false; }, true, 0), 2);
    EXPECT_LT(g_get_monotonic_time() - before, 5 * 1000 * 1000);
    bool flag = false;
    g_timeout_add(30, [](gpointer f) -> gboolean {
        *static_cast<bool*>(f) = true;
        return G_SOURCE_REMOVE;
    }, &flag);
    // With false as the second argument the 0 is no time limit: the call runs until the 30 ms
    // timer sets the flag, where a limit of 0 would have given 2.
    EXPECT_EQ(LEventQueueRunUntilStopConditionOrTimeout([&] { return flag; }, false, 0), 1);
    gint64 start = g_get_monotonic_time();
    EXPECT_EQ(LEventQueueRunUntilStopConditionOrTimeout([] { return false; }, true, 200), 2);
    EXPECT_GE(g_get_monotonic_time() - start, 190 * 1000);
}
