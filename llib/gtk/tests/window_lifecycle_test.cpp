// Window lifecycle: modal runs and their results, closing, destruction order, blank sizes.
#include <gtest/gtest.h>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gtk/eventqueue.h"

// A script run from EvWindowReady, i.e. inside the modal loop.
struct ModalCase {
    const char* what;
    void (*action)(VGTestDialog&);
    bool result;
};

// Each script must end the dialog, since the open call returns only when the modal run is over. Of
// the codes used here only kCmdOk gives true; kCmdCancel, a foreign code, Escape and the close
// button give false.
static const ModalCase kModalCases[] = {
    {"posted 'ok  ' closes with true", [](VGTestDialog& d) { d.PostCommand(kCmdOk); }, true},
    {"Close('ok  ') closes with true", [](VGTestDialog& d) { d.Close(kCmdOk); }, true},
    {"sent 'not!' closes with false", [](VGTestDialog& d) { d.SendCommand(kCmdCancel); }, false},
    {"another code gives false", [](VGTestDialog& d) { d.Close(LFourCharCode("abcd")); }, false},
    {"Escape closes with false", [](VGTestDialog& d) { VGTestKeyPress(d.pNativeWindow, GDK_KEY_Escape); }, false},
    {"close button closes with false", [](VGTestDialog& d) { gtk_window_close(GTK_WINDOW(d.pNativeWindow)); }, false},
    {"Cancel button by Escape gives false",
     [](VGTestDialog& d) {
         // With the buttons added, Escape is the Cancel button's key equivalent; the earlier
         // Escape case has no button to take it.
         d.AddOkCancel();
         VGTestKeyPress(d.pNativeWindow, GDK_KEY_Escape);
     },
     false},
    {"OK button by Return gives true",
     [](VGTestDialog& d) {
         d.AddOkCancel();
         VGTestKeyPress(d.pNativeWindow, GDK_KEY_Return);
     },
     true},
    {"Return with another button focused still means OK",
     [](VGTestDialog& d) {
         d.AddOkCancel();
         d.AddPushButton(300, "Other", 10, 10, 80, 21);
         GtkWidget* other = LMacWindow::GetControlHandle(d.hView, 300);
         // GTK would by itself let Return press the focused button; here it must still reach OK.
         gtk_window_set_focus(GTK_WINDOW(d.pNativeWindow), other);
         VGTestKeyPress(d.pNativeWindow, GDK_KEY_Return);
     },
     true},
    {"clicking OK gives true",
     [](VGTestDialog& d) {
         d.AddOkCancelHelp();
         gtk_button_clicked(GTK_BUTTON(LMacWindow::GetControlHandle(d.hView, kCmdOk)));
     },
     true},
};

TEST(WindowRunModal, ResultIsTrueOnlyForOk)
{
    VG_REQUIRE_GTK();
    for (const ModalCase& c : kModalCases) {
        SCOPED_TRACE(c.what);
        VGTestDialog dialog;
        dialog.onReady = c.action;
        EXPECT_EQ(dialog.OpenBlankNonResizable(nullptr, 100, 60), c.result);
        EXPECT_EQ(dialog.hView, nullptr);
        EXPECT_EQ(dialog.pNativeWindow, nullptr);
        EXPECT_FALSE(dialog.bClosing);
        EXPECT_FALSE(dialog.bInModalLoop);
        // Guards the fixed indexes below. The window-ready notice comes first as a command, then
        // as EvWindowReady; nothing may be logged after DestroyDialog.
        ASSERT_GE(dialog.log.size(), 4u);
        EXPECT_EQ(dialog.log.front(), "InitDialog");
        EXPECT_EQ(dialog.log[1], "Command " + std::to_string(kCmdWindowReady));
        EXPECT_EQ(dialog.log[2], "EvWindowReady");
        EXPECT_EQ(dialog.log.back(), "DestroyDialog");
    }
}

TEST(WindowRunModal, ClosedInInitDialogNeverEntersTheLoop)
{
    VG_REQUIRE_GTK();
    // Static, so the hook can count without a capture; set back to 0 because a static keeps its
    // value when the test is repeated.
    static int begins;
    begins = 0;
    gLMacWindowServices.modalSessionBegin = [] { ++begins; };
    VGTestDialog dialog;
    // InitDialog runs before the modal loop, so the run has to end without the session hook being
    // called.
    dialog.onInit = [](VGTestDialog& d) { d.Close(); };
    EXPECT_FALSE(dialog.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_EQ(dialog.hView, nullptr);
    // Lets the posted window-ready message come due; without this the check below could hold
    // merely because nothing had run yet.
    ASSERT_TRUE(VGTestSettle());
    // The window-ready post found no window: it is not delivered.
    EXPECT_FALSE(dialog.Has("EvWindowReady"));
    EXPECT_TRUE(dialog.Has("DestroyDialog"));
    EXPECT_EQ(begins, 0);
    // The hook table is global: left in place, the hook would still be called in later tests.
    gLMacWindowServices.modalSessionBegin = nullptr;
}

TEST(WindowRunModal, CloseButtonRefusedByCmCancelKeepsTheWindow)
{
    VG_REQUIRE_GTK();
    VGTestDialog dialog;
    dialog.cmCancelResult = false;
    bool stillOpen = false;
    dialog.onReady = [&stillOpen](VGTestDialog& d) {
        gtk_window_close(GTK_WINDOW(d.pNativeWindow));
        VGTestKeyPress(d.pNativeWindow, GDK_KEY_Escape);
        stillOpen = d.IsWindowValid() && d.IsWindowVisible();
        // Cancelling is refused, so it takes an accepted OK to end the run and let the open call
        // return.
        d.PostCommand(kCmdOk);
    };
    EXPECT_TRUE(dialog.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(dialog.Has("CmCancel"));
    EXPECT_TRUE(dialog.Has("CmOk"));
}

TEST(WindowRunModal, CmOkFalseKeepsTheDialogOpen)
{
    VG_REQUIRE_GTK();
    VGTestDialog dialog;
    dialog.cmOkResult = false;
    bool stillOpen = false;
    dialog.onReady = [&stillOpen](VGTestDialog& d) {
        d.SendCommand(kCmdOk);
        stillOpen = d.IsWindowValid();
        // Close doesn't ask CmOk, so it still ends the run, and a code other than kCmdOk gives
        // false. stillOpen was taken first, to tell the refused OK from this close.
        d.Close(LFourCharCode("done"));
    };
    EXPECT_FALSE(dialog.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_TRUE(stillOpen);
}

TEST(WindowRunModal, OkClearsTheFocusBeforeCmOk)
{
    VG_REQUIRE_GTK();
    // hView and pNativeWindow exist by InitDialog, so the entry can be added and focused there.
    // CmOk records the focus at the moment it is called; after the run the window is gone and it
    // would be too late to look.
    struct Dialog : VGTestDialog {
        GtkWidget* entry = nullptr;
        bool focusClearedAtCmOk = false;
        void InitDialog() override
        {
            entry = gtk_entry_new();
            gtk_fixed_put(GTK_FIXED(hView), entry, 10, 10);
            gtk_widget_show(entry);
            gtk_window_set_focus(GTK_WINDOW(pNativeWindow), entry);
        }
        bool CmOk() override
        {
            focusClearedAtCmOk = gtk_window_get_focus(GTK_WINDOW(pNativeWindow)) == nullptr;
            return true;
        }
    } dialog;
    dialog.onReady = [](VGTestDialog& d) { d.PostCommand(kCmdOk); };
    EXPECT_TRUE(dialog.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_TRUE(dialog.focusClearedAtCmOk);
}

TEST(WindowRunModal, EscapeTakenByTheContentViewDoesNotClose)
{
    VG_REQUIRE_GTK();
    VGTestDialog dialog;
    int escapes = 0;
    bool stillOpen = false;
    dialog.onInit = [&escapes](VGTestDialog& d) {
        // TRUE marks Escape as taken, which must keep it from closing the dialog. The + turns the
        // lambda into a function pointer for G_CALLBACK; it can't capture, so the counter comes in
        // through the last argument.
        g_signal_connect(d.hView, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer count) -> gboolean {
                             if (e->keyval != GDK_KEY_Escape) return FALSE;
                             ++*static_cast<int*>(count);
                             return TRUE;
                         }),
                         &escapes);
    };
    dialog.onReady = [&stillOpen](VGTestDialog& d) {
        VGTestKeyPress(d.pNativeWindow, GDK_KEY_Escape);
        stillOpen = d.IsWindowValid();
        d.Close(kCmdOk);
    };
    EXPECT_TRUE(dialog.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(escapes, 1);
}

static int gModalBegins = 0;
static int gModalEnds = 0;
static int gModalDepthMax = 0;

TEST(WindowRunModal, NestedRunsBracketTheMainMenuOncePerRun)
{
    VG_REQUIRE_GTK();
    gModalBegins = gModalEnds = gModalDepthMax = 0;
    gLMacWindowServices.modalSessionBegin = [] {
        ++gModalBegins;
        // Depth is runs begun less runs ended. The inner run begins before the outer ends, so it
        // reaches 2 - 0 = 2.
        if (gModalBegins - gModalEnds > gModalDepthMax) gModalDepthMax = gModalBegins - gModalEnds;
    };
    gLMacWindowServices.modalSessionEnd = [] { ++gModalEnds; };
    VGTestDialog outer;
    bool innerResult = false;
    int endsAfterInner = -1;
    outer.onReady = [&](VGTestDialog& d) {
        VGTestDialog inner;
        inner.onReady = [](VGTestDialog& i) { i.PostCommand(kCmdOk); };
        innerResult = inner.OpenBlankNonResizable(d.hView, 50, 30);
        // Read when only the inner run has ended, so 1. The outer run's end brings it to 2, one
        // for each begin.
        endsAfterInner = gModalEnds;
        EXPECT_TRUE(d.IsWindowValid());
        // Outer cancels where inner said OK, so a result handed to the wrong run would show.
        d.PostCommand(kCmdCancel);
    };
    EXPECT_FALSE(outer.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_TRUE(innerResult);
    EXPECT_EQ(gModalBegins, 2);
    EXPECT_EQ(gModalEnds, 2);
    EXPECT_EQ(gModalDepthMax, 2);
    EXPECT_EQ(endsAfterInner, 1);
    gLMacWindowServices.modalSessionBegin = nullptr;
    gLMacWindowServices.modalSessionEnd = nullptr;
}

TEST(WindowRunModal, ClosingAnOuterDialogFromInsideAnInnerRunWaitsForTheInner)
{
    VG_REQUIRE_GTK();
    VGTestDialog outer;
    bool innerResult = true;
    outer.onReady = [&](VGTestDialog& d) {
        VGTestDialog inner;
        // The outer dialog is closed first; only the inner run's own stop ends the inner loop.
        inner.onReady = [&d](VGTestDialog& i) {
            // The outer loop sits below the inner one on the stack and can't return first. Its OK
            // is kept until the inner run ends with Cancel; then the outer open call returns true.
            d.Close(kCmdOk);
            i.PostCommand(kCmdCancel);
        };
        innerResult = inner.OpenBlankNonResizable(d.hView, 50, 30);
    };
    EXPECT_TRUE(outer.OpenBlankNonResizable(nullptr, 100, 60));
    EXPECT_FALSE(innerResult);
}

TEST(WindowLifecycle, DeleteChildWindowSafeDeletesLastQueuedFirstAtDestruction)
{
    VG_REQUIRE_GTK();
    struct Child {
        std::vector<int>* order;
        int number;
        ~Child() { order->push_back(number); }
    };
    // Declared before window, so it outlives the children even if they are deleted only with the
    // window.
    std::vector<int> order;
    VGTestWindow window;
    window.Open(false);
    window.DeleteChildWindowSafe(new Child{&order, 1});
    window.DeleteChildWindowSafe(new Child{&order, 2});
    // Running the event loop must not delete the children: they wait for the window's destruction.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(order.empty());
    window.DestroyCommon();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(WindowLifecycle, DestroyPostsTheDestroyNotificationWithTheViewHandle)
{
    VG_REQUIRE_GTK();
    struct Seen {
        GtkWidget* view = nullptr;
        int count = 0;
    } seen;
    LNotificationCenter::AddObserver(
        kLMacWindowDestroyNotification,
        [](const char*, void* object, void* context) {
            Seen* s = static_cast<Seen*>(context);
            s->view = static_cast<GtkWidget*>(object);
            ++s->count;
        },
        &seen);
    VGTestWindow window;
    window.Open(false);
    // DestroyCommon sets hView to null, so the handle is saved first; afterwards it is only
    // compared, not used.
    GtkWidget* view = window.hView;
    window.DestroyCommon();
    // The observer is known by its context pointer; seen is a local, so it has to be removed
    // before the test returns.
    LNotificationCenter::RemoveObserver(&seen);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.view, view);
    EXPECT_EQ(window.hView, nullptr);
}

TEST(WindowLifecycle, DestroyingAChildEnablesItsParentAgain)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    VGTestWindow child;
    child.CreateCocoaWindow(100, 100, kLWindowStyleTitled, false, parent.hView);
    child.SetParent(&parent);
    // Disabled by hand, as nothing here runs the child modally; the child's destruction alone must
    // enable it again.
    LMacWindow::EnableWindow(parent.hView, false);
    EXPECT_FALSE(parent.IsWindowEnabled());
    child.DestroyCommon();
    EXPECT_TRUE(LCocoaWindowImplIsEnabled(parent.pNativeWindow));
}

TEST(WindowLifecycle, DeletingAnOpenWindowClosesIt)
{
    VG_REQUIRE_GTK();
    VGTestWindow* window = new VGTestWindow;
    window->Open();
    // The extra reference keeps the view alive past the window, so it can still be asked for its
    // owner and parent.
    GtkWidget* view = GTK_WIDGET(g_object_ref(window->hView));
    window->PostCommand(42);
    delete window;
    // The queued command finds no window bound to the view any more.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(LCocoaWindow::GetThisProperty(view), nullptr);
    EXPECT_EQ(gtk_widget_get_parent(view), nullptr);
    g_object_unref(view);
}

TEST(WindowLifecycle, BlankDialogSizes)
{
    VG_REQUIRE_GTK();
    struct SizeCase {
        const char* what;
        bool useFloat;
        double w, h;
        // Expected size in points. In these cases the int overload doubles its units, 200 to 400;
        // the float one multiplies width by 8 and height by 17, so 20 by 10 becomes 160 by 170.
        double points[2];
    };
    static const SizeCase kCases[] = {
        {"half points", false, 200, 200, {400, 400}},
        {"dialog characters", true, 20, 10, {160, 170}},
    };
    for (const SizeCase& c : kCases) {
        SCOPED_TRACE(c.what);
        VGTestDialog dialog;
        double frame[4] = {};
        // The frame is read during InitDialog because hView is null once the open call has
        // returned.
        dialog.onInit = [&frame](VGTestDialog& d) { LViewGetFrame(d.hView, frame[0], frame[1], frame[2], frame[3]); };
        dialog.onReady = [](VGTestDialog& d) { d.Close(kCmdOk); };
        bool result = c.useFloat ? dialog.OpenBlankNonResizable(nullptr, float(c.w), float(c.h))
                                 : dialog.OpenBlankNonResizable(nullptr, int(c.w), int(c.h));
        EXPECT_TRUE(result);
        EXPECT_DOUBLE_EQ(frame[2], c.points[0]);
        EXPECT_DOUBLE_EQ(frame[3], c.points[1]);
    }
}

TEST(WindowLifecycle, OpeningAnOpenLayoutDialogShowsItOnce)
{
    VG_REQUIRE_GTK();
    static int builds = 0;
    builds = 0;
    LDialog::OpenGenData data;
    data.width = 200;
    data.height = 120;
    g_strlcpy(data.title, "Layout", sizeof data.title);
    data.builder = [](LWindow& window, int, int, bool topLevel) {
        ++builds;
        EXPECT_TRUE(topLevel);
        window.AddOkCancel();
    };
    VGTestDialog dialog;
    bool secondOpen = false;
    dialog.onReady = [&](VGTestDialog& d) {
        // Called from inside the modal loop of the first Open: it returns true without building
        // again, and the OK posted next ends the one run.
        secondOpen = d.Open(nullptr, data);
        d.PostCommand(kCmdOk);
    };
    EXPECT_TRUE(dialog.Open(nullptr, data));
    EXPECT_TRUE(secondOpen);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(dialog.bBuiltFromLayout);
}

TEST(WindowLifecycle, WaitEndsWhenTheWindowCloses)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    // True here means the time ran out with the window still open.
    EXPECT_TRUE(window.Wait(50));
    // The callback runs inside the second Wait, which must notice the close; 15000 is only an
    // upper limit. It holds a bare pointer to window, a local, so it must run before the test
    // returns.
    g_idle_add([](gpointer w) -> gboolean {
        static_cast<VGTestWindow*>(w)->Close(kCmdOk);
        return G_SOURCE_REMOVE;
    }, &window);
    EXPECT_FALSE(window.Wait(15000));
    EXPECT_EQ(window.hView, nullptr);
}
