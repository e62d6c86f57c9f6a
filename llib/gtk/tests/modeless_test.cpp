// Modeless dialogs: floating runs, hidden openings, auto-close and destruction.
#include <gtest/gtest.h>

#include "../windowimpl.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/modelessdialog.h"

namespace {
// Opens modeless dialogs against a real GTK display, closes them in several ways and checks what
// is left of the window and which virtual hooks ran. The dialog subclass appends hook names to a
// string vector owned by the test, so that vector must outlive the dialog. Closes caused by the
// window manager arrive through the main loop, so those tests poll until the dialog's view handle
// is null and only then read the log. Direct calls such as Close take effect before they return
// and are checked at once.
struct Modeless : LModelessDialog {
    std::vector<std::string>* log;
    explicit Modeless(std::vector<std::string>* l) : log(l) {}
    void InitDialog() override { log->push_back("InitDialog"); }
    void DestroyDialog() override { log->push_back("DestroyDialog"); }
    bool CmOk() override
    {
        log->push_back("CmOk");
        return true;
    }
    bool CmCancel() override
    {
        log->push_back("CmCancel");
        return true;
    }
    // The entry is written before the base class runs, so it is there even when the base closes
    // the dialog while handling the command. Without the forwarding, the base handling of a cancel
    // command would be lost. The detail argument is not logged.
    void Command(int id, int detail) override
    {
        log->push_back("Command " + std::to_string(id));
        LModelessDialog::Command(id, detail);
    }
    virtual ~Modeless() {}
};

// Compares whole entries, so "Command 1" does not match "Command 12". Neither order nor number of
// occurrences is checked.
bool Has(const std::vector<std::string>& log, const std::string& entry)
{
    for (const std::string& e : log)
        if (e == entry) return true;
    return false;
}

// Must be built the same way as the entry in Modeless::Command, or the lookups with Has would
// never match.
const std::string kCancelCommand = "Command " + std::to_string(kCmdCancel);
}  // namespace

TEST(ModelessDialog, RunReturnsAtOnceAndTheWindowLivesOn)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    std::vector<std::string> log;
    // Locals are destroyed in reverse order, so the dialog goes first, while the log and the
    // parent it uses still exist.
    Modeless dialog(&log);
    EXPECT_TRUE(dialog.OpenBlank(parent.hView));
    EXPECT_TRUE(dialog.IsWindowValid());
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(dialog.bIsPanel);
    EXPECT_TRUE(LIsCocoaPanelImpl(dialog.pNativeWindow));
    // The dialog counts as its own real parent, although the parent handle of its view is the
    // window it was opened over.
    EXPECT_EQ(dialog.GetRealParent(), &dialog);
    EXPECT_EQ(LCocoaWindow::GetParentHandle(dialog.hView), parent.hView);
    dialog.Close();
    EXPECT_EQ(dialog.hView, nullptr);
    EXPECT_TRUE(Has(log, "DestroyDialog"));
}

TEST(ModelessDialog, ThinFrameAndToolWindowStartHidden)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    std::vector<std::string> log;
    Modeless thin(&log);
    EXPECT_TRUE(thin.OpenBlankThinFrame(parent.hView));
    // Unlike OpenBlank, this opening succeeds with the window still hidden; the caller has to show
    // it.
    EXPECT_FALSE(thin.IsWindowVisible());
    thin.ShowWindow(true);
    EXPECT_TRUE(thin.IsWindowVisible());
    char caption[16];
    LMacWindow::GetCaption(thin.hView, caption, sizeof caption);
    EXPECT_STREQ(caption, "");  // borderless
    Modeless tool(&log);
    EXPECT_TRUE(tool.OpenBlankToolWindow(parent.hView, true));
    EXPECT_FALSE(tool.IsWindowVisible());
    EXPECT_TRUE(tool.IsWindowResizable());
    EXPECT_TRUE(LCocoaPanelImplIsFloatingPanel(tool.pNativeWindow));
    tool.ShowWindow(true);
    EXPECT_TRUE(tool.IsWindowVisible());
}

TEST(ModelessDialog, ClosedDuringInitDialogMakesRunFail)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    // Closes the dialog from inside its own opening. The inherited constructor still needs the
    // log, though this override writes nothing to it.
    struct Closing : Modeless {
        using Modeless::Modeless;
        void InitDialog() override { Close(); }
    } dialog(&log);
    // OpenBlank has to notice that the view went away during InitDialog and report failure instead
    // of a dead window.
    EXPECT_FALSE(dialog.OpenBlank(nullptr));
    EXPECT_EQ(dialog.hView, nullptr);
}

TEST(ModelessDialog, DestroyingAnOpenDialogClosesItWithoutCmOk)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    Modeless* dialog = new Modeless(&log);
    EXPECT_TRUE(dialog->OpenBlank(nullptr));
    // The extra reference keeps the widget's memory valid after the dialog is deleted, so the
    // checks below can still query it. It is given back at the end of the test.
    GtkWidget* view = GTK_WIDGET(g_object_ref(dialog->hView));
    delete dialog;
    EXPECT_EQ(gtk_widget_get_parent(view), nullptr);
    // A property left behind here would point to the deleted dialog.
    EXPECT_EQ(LCocoaWindow::GetThisProperty(view), nullptr);
    EXPECT_FALSE(Has(log, "CmOk"));
    EXPECT_FALSE(Has(log, "CmCancel"));
    g_object_unref(view);
}

TEST(ModelessDialog, AutoCloseWhenTheParentIsIconified)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    std::vector<std::string> log;
    Modeless dialog(&log);
    ASSERT_TRUE(dialog.OpenBlank(parent.hView));
    dialog.SetAutoCloseOnFocusLost(true);
    EXPECT_TRUE(LCocoaPanelImplIsAutoCloseOnFocusLost(dialog.pNativeWindow));
    // An auto-closing dialog sits at pop-up menu level, not only marked as closing on focus loss.
    EXPECT_EQ(LCocoaWindowImplGetLevel(dialog.pNativeWindow), int(kLWindowLevelPopUpMenu));
    // The window manager maps the parent before it can iconify it.
    EXPECT_TRUE(VGTestWaitShown(parent.pNativeWindow));
    gtk_window_iconify(GTK_WINDOW(parent.pNativeWindow));
    // The iconified state comes back as an event, so the dialog closes some time after the
    // request, while the wait runs the main loop.
    EXPECT_TRUE(VGTestWaitFor([&] { return dialog.hView == nullptr; }));
    // The automatic close goes through Command, so a dialog sees it as an ordinary cancel.
    EXPECT_TRUE(Has(log, kCancelCommand));
    EXPECT_FALSE(dialog.bAutoCloseOnFocusLost);  // turned off while closing
}

TEST(ModelessDialog, AutoCloseWhenTheParentResizesOrCloses)
{
    VG_REQUIRE_GTK();
    // The dialog closes when it loses the focus: no other program's window may take it.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    // Each pass builds its own parent, log and dialog, so the closed dialog of the first pass
    // cannot affect the second.
    for (bool closeParent : {false, true}) {
        SCOPED_TRACE(closeParent ? "parent closes" : "parent resizes");
        VGTestWindow parent;
        parent.Open();
        // Placed first: the resize is the first configure the dialog sees.
        ASSERT_TRUE(VGTestWaitPlaced(parent.pNativeWindow));
        std::vector<std::string> log;
        Modeless dialog(&log);
        ASSERT_TRUE(dialog.OpenBlank(parent.hView));
        dialog.SetAutoCloseOnFocusLost(true);
        // Lets the events of the opening itself run out. With no cancel logged by then, a later
        // one is owed to the change of the parent.
        ASSERT_TRUE(VGTestSettle());
        EXPECT_FALSE(Has(log, kCancelCommand)) << "closed before the parent changed";
        if (closeParent)
            parent.DestroyCommon();
        else
            gtk_window_resize(GTK_WINDOW(parent.pNativeWindow), 500, 400);
        EXPECT_TRUE(VGTestWaitFor([&] { return dialog.hView == nullptr; }));
        EXPECT_TRUE(Has(log, kCancelCommand));
    }
}

TEST(ModelessDialog, ClosedDialogNoLongerWatchesItsParent)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    std::vector<std::string> log;
    // On the heap, so that it can be deleted while the parent lives on.
    Modeless* dialog = new Modeless(&log);
    ASSERT_TRUE(dialog->OpenBlank(parent.hView));
    dialog->SetAutoCloseOnFocusLost(true);
    dialog->Close(kCmdOk);
    delete dialog;
    // Drops the entries of the regular close; whatever appears from here on would come from a
    // handler still attached to the parent.
    log.clear();
    // Placed first: a resize asked for before the window manager's first placing may be lost.
    ASSERT_TRUE(VGTestWaitPlaced(parent.pNativeWindow));
    gtk_window_resize(GTK_WINDOW(parent.pNativeWindow), 520, 410);
    // Waiting for the new size makes sure the resize really reached the parent, since an empty log
    // would prove nothing otherwise.
    EXPECT_TRUE(VGTestWaitFor([&] {
        return gtk_widget_get_allocated_width(parent.pNativeWindow) == 520 &&
               gtk_widget_get_allocated_height(parent.pNativeWindow) == 410;
    }));
    gtk_window_iconify(GTK_WINDOW(parent.pNativeWindow));
    EXPECT_TRUE(VGTestWaitFor([&] {
        // The state is a set of flags, so only the iconified bit is tested.
        return (gdk_window_get_state(gtk_widget_get_window(parent.pNativeWindow)) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    }));
    ASSERT_TRUE(VGTestSettle());
    parent.DestroyCommon();
    // Resizing, iconifying and destroying the parent must all go unheard; a handler still
    // connected would call into the deleted dialog.
    EXPECT_TRUE(log.empty());
}

TEST(ModelessDialog, DeactivationWithAutoCloseHidesAndCancels)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    Modeless dialog(&log);
    ASSERT_TRUE(dialog.OpenBlank(nullptr));
    // Called directly, so the test does not depend on the window manager moving the focus.
    dialog.EvDeactivate();
    EXPECT_TRUE(dialog.IsWindowValid());  // without auto-close nothing happens
    dialog.SetAutoCloseOnFocusLost(true);
    dialog.EvDeactivate();
    EXPECT_EQ(dialog.hView, nullptr);
    EXPECT_TRUE(Has(log, kCancelCommand));
}
