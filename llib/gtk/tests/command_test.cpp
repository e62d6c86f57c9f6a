// Command routing: send and post rules, the default Command, control lookup and text by id.
#include <gtest/gtest.h>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gtk/eventqueue.h"

// The up-down container's class (a stand-in of that name would keep the real one from
// being registered later in the program).
GType l_cocoa_input_up_down_impl_get_type();

// --- Send and post ---

struct Counts {
    size_t commands;
    // Rises with each refresh of the controls, whether the default Command or the send itself asks
    // for it.
    int enables;
};

TEST(CommandRouting, SendRules)
{
    VG_REQUIRE_GTK();
    struct SendCase {
        const char* what;
        bool show;
        bool closing;
        bool nullWindow;
        int id;
        bool result;
        Counts after;
    };
    static const SendCase kCases[] = {
        {"null window is dropped", true, false, true, 5, false, {0, 0}},
        {"closing window is dropped", true, true, false, 5, false, {0, 0}},
        {"id -1 on a visible window only enables", true, false, false, -1, false, {0, 1}},
        {"id -1 on a hidden window does nothing", false, false, false, -1, false, {0, 0}},
        // The default Command enables once, the send once more.
        {"a command on a visible window", true, false, false, 5, true, {1, 2}},
        {"a command on a hidden window does not enable", false, false, false, 5, true, {1, 0}},
    };
    for (const SendCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so both counters start at zero and no case depends on the
        // one before.
        VGTestWindow window;
        window.Open(c.show);
        GtkWidget* control = gtk_button_new();
        gtk_fixed_put(GTK_FIXED(window.hView), control, 0, 0);
        // Set for the length of the send alone and taken back before the checks, so that
        // DestroyCommon below meets a window that is not yet closing.
        window.bClosing = c.closing;
        bool sent = LCocoaViewCategory::sendCommand(control, c.id, 0, c.nullWindow ? nullptr : &window);
        window.bClosing = false;
        EXPECT_EQ(sent, c.result);
        EXPECT_EQ(window.commands.size(), c.after.commands);
        // For id 5 a visible window counts 2, one from the default Command and one from the send.
        // On a hidden window the send's own refresh falls away and 1 is left.
        EXPECT_EQ(window.enableCount, c.after.enables);
        window.DestroyCommon();
    }
}

TEST(CommandRouting, ControlWithoutIdForItsKeyOnlyEnables)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    GtkWidget* control = gtk_button_new();
    gtk_fixed_put(GTK_FIXED(window.hView), control, 0, 0);
    // A key without an id acts like id -1: the answer is false and no command runs, but the
    // visible window refreshes its controls once.
    EXPECT_FALSE(LCocoaViewCategory::sendCommandWithKey(control, "keyCmdTextChanged", &window));
    LCocoaViewCategory::setCommandId(control, 77, "keyCmdTextChanged");
    // Setting an id again for the same key replaces the first one; 77 is gone.
    LCocoaViewCategory::setCommandId(control, 78, "keyCmdTextChanged");
    EXPECT_EQ(LCocoaViewCategory::getCommandId(control, "keyCmdTextChanged"), 78);
    // Ids are kept per key, so the id of the text-changed key does not answer for another key.
    EXPECT_EQ(LCocoaViewCategory::getCommandId(control, "keyCmdTextFocusSet"), -1);
    EXPECT_TRUE(LCocoaViewCategory::sendCommandWithKey(control, "keyCmdTextChanged", &window));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0].first, 78);
    // One from the send without an id, two from command 78.
    EXPECT_EQ(window.enableCount, 3);
    window.DestroyCommon();
}

TEST(CommandRouting, DetachedViewHandleDropsSends)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    GtkWidget* control = gtk_button_new();
    gtk_fixed_put(GTK_FIXED(window.hView), control, 0, 0);
    // Takes the content view out of its native window while the closing flag stays unset. The
    // window object still exists, but the sends through the control and through the window itself
    // must both be dropped.
    gtk_container_remove(GTK_CONTAINER(window.pNativeWindow), window.hView);
    EXPECT_FALSE(LCocoaViewCategory::sendCommand(control, 5, 0, &window));
    window.SendCommand(6);
    EXPECT_TRUE(window.commands.empty());
    EXPECT_FALSE(window.IsWindowValid());
}

TEST(CommandRouting, PostRules)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    GtkWidget* control = gtk_button_new();
    gtk_fixed_put(GTK_FIXED(window.hView), control, 0, 0);
    // Refused when posted, so nothing is queued. Unlike a send, a post of id -1 does not refresh
    // the controls either, which the total of 4 below confirms.
    EXPECT_FALSE(LCocoaViewCategory::postCommand(control, -1, &window));
    EXPECT_FALSE(LCocoaViewCategory::postCommand(control, 5, nullptr));
    EXPECT_TRUE(LCocoaViewCategory::postCommand(control, 5, &window));
    window.PostCommand(6);
    // Posting never runs the command at once.
    EXPECT_TRUE(window.commands.empty());
    // The wait runs the main loop, where the queued commands are delivered in the order they were
    // posted.
    EXPECT_TRUE(VGTestWaitFor([&] { return window.commands.size() == 2; }));
    EXPECT_EQ(window.commands[0], std::make_pair(5, 0));
    EXPECT_EQ(window.commands[1], std::make_pair(6, 0));
    // Two commands with two refreshes each: one from the default Command, one from the delivery.
    EXPECT_EQ(window.enableCount, 4);
    // Lets the queue run dry, to show that neither command is delivered a second time.
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(window.commands.size(), 2u);

    // Closing or destroying the window before the post arrives drops it.
    window.PostCommand(7);
    // The flag is set after the post was accepted, so it has to be checked on delivery and not
    // just when posting.
    window.bClosing = true;
    ASSERT_TRUE(VGTestSettle());
    // Cleared again so that command 8 is dropped because of the destroyed window and not because
    // of this flag.
    window.bClosing = false;
    window.PostCommand(8);
    window.DestroyCommon();
    ASSERT_TRUE(VGTestSettle());
    // The C++ object outlives its widgets here, which is why its record can still be read after
    // DestroyCommon.
    EXPECT_EQ(window.commands.size(), 2u);
}

TEST(CommandRouting, SendOfIdMinusOneThroughTheHandlerRunsTheCommandAtOnce)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    // Here -1 is the message and 5 the command with parameter 7. This differs from sendCommand,
    // where -1 as the command id means that there is no command.
    EXPECT_TRUE(LIOSEventHandler::Send(window.hView, -1, 5, 7));
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], std::make_pair(5, 7));
    EXPECT_EQ(window.enableCount, 2);
    GtkWidget* plain = gtk_label_new("");
    // The label is put into no container, so the test takes over its floating reference and has to
    // release it itself.
    g_object_ref_sink(plain);
    // A widget that belongs to no window has no one to run the command, so the answer is false.
    EXPECT_FALSE(LIOSEventHandler::Send(plain, -1, 5, 7));
    g_object_unref(plain);
    window.DestroyCommon();
}

TEST(CommandRouting, DefaultCommand)
{
    VG_REQUIRE_GTK();
    // Static, so the hook below can count without capturing anything. It is set to zero apart from
    // its declaration because a static keeps its value when the test is repeated in one run.
    static int helps;
    helps = 0;
    gLMacWindowServices.openHelpPage = [](GtkWidget*, const char* topic) {
        EXPECT_STREQ(topic, "index");
        ++helps;
    };
    // Counts the ready event, to show that the default Command passes it on to the virtual method.
    struct Window : VGTestWindow {
        int ready = 0;
        void EvWindowReady() override { ++ready; }
    } window;
    window.Open();
    // The qualified name calls the base class directly, past any override in the test window, so
    // just the default handling is measured.
    window.LMacWindow::Command(kCmdHelp, 0);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(window.enableCount, 0);  // help runs no EnableControls
    window.LMacWindow::Command(kCmdWindowReady, 0);
    EXPECT_EQ(window.ready, 1);
    EXPECT_EQ(window.enableCount, 1);
    // An id without a meaning of its own still refreshes the controls.
    window.LMacWindow::Command(12345, 0);
    EXPECT_EQ(window.enableCount, 2);
    // Cancel destroys the window and leaves the view handle null, so this test ends without
    // DestroyCommon.
    window.LMacWindow::Command(kCmdCancel, 0);
    EXPECT_EQ(window.hView, nullptr);
    // The hook is global; left in place, it would be called by later tests of the same program.
    gLMacWindowServices.openHelpPage = nullptr;
}

TEST(CommandRouting, UpwardPostingReachesTheWindowOfAnAncestor)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* inner = gtk_label_new("");
    gtk_container_add(GTK_CONTAINER(box), inner);
    gtk_fixed_put(GTK_FIXED(window.hView), box, 0, 0);
    LIOSEventHandler::postCommand(inner, 0, 1);  // id 0 is ignored
    // The search climbs from the label through the box to the content view, whose window gets
    // command 31.
    LIOSEventHandler::postCommand(inner, 31, 2);
    // Command 31 is still waiting in the queue at this point and arrives all the same, so the
    // receiver is settled when posting. The mark affects the posts made after it.
    LIOSEventHandler::setIsWindowView(box, true);
    LIOSEventHandler::postCommand(inner, 32, 3);  // stops at the window view
    EXPECT_TRUE(VGTestWaitFor([&] { return !window.commands.empty(); }));
    // The wait above ends with the first command. This gives a wrongly queued 32 the time to show
    // up before the count.
    ASSERT_TRUE(VGTestSettle());
    ASSERT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(window.commands[0], std::make_pair(31, 2));
    window.DestroyCommon();
}

// --- Control lookup ---

static GtkWidget* Tagged(GtkWidget* widget, int tag)
{
    // Hands the widget back, so that creating, tagging and adding can be written as one
    // expression.
    LCocoaViewCategory::setTag(widget, tag);
    return widget;
}

TEST(ControlLookup, GetControlHandleRules)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    GtkFixed* view = GTK_FIXED(window.hView);
    GtkWidget* first = Tagged(gtk_label_new("a"), 10);
    // The same tag twice: the lookup must answer the one added first.
    GtkWidget* second = Tagged(gtk_label_new("b"), 10);
    gtk_fixed_put(view, first, 0, 0);
    gtk_fixed_put(view, second, 0, 0);

    GtkWidget* radio = Tagged(GTK_WIDGET(g_object_new(l_cocoa_radio_button_group_impl_get_type(), nullptr)), 30);
    GtkWidget* radioChild = Tagged(gtk_label_new(""), 20);
    // Shares tag 30 with its own group, to check that the container is tried before its children.
    GtkWidget* radioSame = Tagged(gtk_label_new(""), 30);
    gtk_container_add(GTK_CONTAINER(radio), radioChild);
    gtk_container_add(GTK_CONTAINER(radio), radioSame);
    gtk_fixed_put(view, radio, 0, 0);

    // Has no tag itself, so looking for 21 must go into it because of its class alone.
    GtkWidget* upDown = GTK_WIDGET(g_object_new(l_cocoa_input_up_down_impl_get_type(), nullptr));
    GtkWidget* upDownChild = Tagged(gtk_entry_new(), 21);
    gtk_container_add(GTK_CONTAINER(upDown), upDownChild);
    gtk_fixed_put(view, upDown, 0, 0);

    GtkWidget* plain = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Tag 40 exists, but inside an ordinary box. The lookup enters the radio group and the up-down
    // container, not this box, and so answers null.
    gtk_container_add(GTK_CONTAINER(plain), Tagged(gtk_label_new(""), 40));
    gtk_fixed_put(view, plain, 0, 0);

    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 10), first);
    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 20), radioChild);
    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 30), radio);
    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 21), upDownChild);
    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 40), nullptr);
    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 99), nullptr);
    EXPECT_EQ(LMacWindow::GetControlHandle(nullptr, 10), nullptr);
    // From a control, its siblings are searched.
    EXPECT_EQ(LMacWindow::GetControlHandle(first, 30), radio);
    EXPECT_EQ(LMacWindow::GetControlParent(radioChild), &window);
    window.DestroyCommon();
}

TEST(ControlLookup, GetControlAtPoint)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    // The frames are in view units while GetControlAtPoint takes device pixels: at a scale of 2
    // the point 20,20 is passed as 40,40.
    double s = window.GetBackingScaleFactor();
    GtkWidget* box = Tagged(gtk_fixed_new(), 50);
    gtk_fixed_put(GTK_FIXED(window.hView), box, 0, 0);
    // The box covers x 10 to 110 and y 10 to 60 of the view. Its children's frames are relative to
    // it, so the untagged label starts at 15,15 and the tagged one at 60,15.
    LViewSetFrame(box, 10, 10, 100, 50);
    GtkWidget* untagged = gtk_label_new("x");
    gtk_fixed_put(GTK_FIXED(box), untagged, 0, 0);
    LViewSetFrame(untagged, 5, 5, 20, 20);
    GtkWidget* tagged = Tagged(gtk_label_new("y"), 51);
    gtk_fixed_put(GTK_FIXED(box), tagged, 0, 0);
    LViewSetFrame(tagged, 50, 5, 20, 20);
    gtk_widget_show_all(window.hView);
    struct PointCase {
        double x, y;
        int id;
    };
    // 20,20 lies on the untagged label and falls back to the box, 50. 65,20 lies on the label
    // tagged 51. 12,12 meets the bare box. 5,5 and 150,20 lie outside it and give 0.
    static const PointCase kPoints[] = {{20, 20, 50}, {65, 20, 51}, {12, 12, 50}, {5, 5, 0}, {150, 20, 0}};
    for (const PointCase& p : kPoints) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(window.GetControlAtPoint(int(p.x * s), int(p.y * s)), p.id);
    }
    window.DestroyCommon();
}

TEST(ControlLookup, TextById)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    GtkWidget* entry = Tagged(gtk_entry_new(), 1);
    GtkWidget* label = Tagged(gtk_label_new(""), 2);
    // The tag sits on the scrolled window while the text lives in the view inside it. The text
    // calls have to step from one to the other, as ControlGetRealControlHandle does.
    GtkWidget* scroll = Tagged(gtk_scrolled_window_new(nullptr, nullptr), 3);
    GtkWidget* text = gtk_text_view_new();
    gtk_container_add(GTK_CONTAINER(scroll), text);
    GtkWidget* other = Tagged(gtk_drawing_area_new(), 4);
    for (GtkWidget* w : {entry, label, scroll, other}) gtk_fixed_put(GTK_FIXED(window.hView), w, 0, 0);

    window.SetText(1, "entry text");
    window.SetText(2, "label");
    window.SetText(3, "line 1\nline 2");
    window.SetText(4, "ignored");
    char buffer[260];
    EXPECT_STREQ(window.GetText(1, buffer, sizeof buffer), "entry text");
    window.GetText(2, buffer);
    EXPECT_STREQ(buffer, "label");
    LStringLongTemplate<char> whole;
    window.GetText(3, whole);
    EXPECT_STREQ(whole.GetBuffer(), "line 1\nline 2");
    EXPECT_EQ(window.ControlGetRealControlHandle(3), text);
    // Null tells a missing control from one without text, but the buffer is emptied in both cases.
    // Control 4 exists and ignored its text, so it gives an empty string and not null.
    EXPECT_EQ(window.GetText(9, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_STREQ(window.GetText(4, buffer, sizeof buffer), "");

    // Truncation keeps whole characters: "é" is two bytes.
    window.SetText(1, "ab\xC3\xA9");
    // Room for three bytes and the closing zero. The text has four bytes, so a plain cut would
    // keep "ab" and the first half of the "é"; that half is dropped as well.
    char small[4];
    EXPECT_STREQ(window.GetText(1, small, sizeof small), "ab");
    window.DestroyCommon();
}

TEST(ControlLookup, ShowEnableAndFocus)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    GtkWidget* entry = Tagged(gtk_entry_new(), 1);
    GtkWidget* label = Tagged(gtk_label_new("l"), 2);
    gtk_fixed_put(GTK_FIXED(window.hView), entry, 0, 0);
    gtk_fixed_put(GTK_FIXED(window.hView), label, 0, 40);
    gtk_widget_show_all(window.hView);
    window.ShowControl(2, false);
    EXPECT_FALSE(gtk_widget_get_visible(label));
    window.ShowControl(2, true);
    EXPECT_TRUE(gtk_widget_get_visible(label));
    LMacWindow::EnableControl(entry, false);
    EXPECT_FALSE(gtk_widget_get_sensitive(entry));
    // Enabled again before the focus is set, since GTK gives no focus to an insensitive widget.
    LMacWindow::EnableControl(entry, true);
    window.SetFocus(1);
    EXPECT_TRUE(window.IsControlFocus(1));
    EXPECT_FALSE(window.IsControlFocus(2));
    // An unknown id must leave the focus where it was.
    window.SetFocus(99);
    EXPECT_TRUE(window.IsControlFocus(1));
    window.DestroyCommon();
}

// --- Edit keys of text controls ---

TEST(EditKeys, PerformKeyEquivalentCommon)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    GtkWidget* entry = Tagged(gtk_entry_new(), 1);
    GtkWidget* label = Tagged(gtk_label_new("selectable"), 2);
    gtk_label_set_selectable(GTK_LABEL(label), TRUE);
    gtk_fixed_put(GTK_FIXED(window.hView), entry, 0, 0);
    gtk_fixed_put(GTK_FIXED(window.hView), label, 0, 40);
    gtk_widget_show_all(window.hView);
    // One counter for each way a key can go: turned into a cut, sent to the entry as a key, or
    // handed to the content view.
    int cuts = 0, keys = 0, contentKeys = 0;
    g_signal_connect_swapped(entry, "cut-clipboard", G_CALLBACK(+[](int* n) { ++*n; }), &cuts);
    // Returning TRUE ends the handling here, so the key is counted and the entry's own key
    // handling does not run.
    g_signal_connect(entry, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer n) -> gboolean {
                         ++*static_cast<int*>(n);
                         return TRUE;
                     }),
                     &keys);
    g_signal_connect(window.hView, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer n) -> gboolean {
                         ++*static_cast<int*>(n);
                         return TRUE;
                     }),
                     &contentKeys);
    auto key = [&](guint keyval, guint state) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free releases the event's window, so the event needs a reference of its own.
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.pNativeWindow)));
        event->key.keyval = keyval;
        event->key.state = state;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        // GTK expects an input event to carry its device; one made by hand has none until it is
        // set.
        gdk_event_set_device(event, gdk_seat_get_keyboard(seat));
        return event;
    };
    gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), entry);
    GdkEvent* escape = key(GDK_KEY_Escape, 0);
    // Escape is not taken even with the entry in focus, so that others can act on it.
    EXPECT_FALSE(LCocoaViewCategory::performKeyEquivalentCommon(entry, escape));
    GdkEvent* cut = key(GDK_KEY_x, GDK_CONTROL_MASK);
    EXPECT_TRUE(LCocoaViewCategory::performKeyEquivalentCommon(entry, cut));
    EXPECT_EQ(cuts, 1);
    EXPECT_FALSE(LCocoaViewCategory::performKeyEquivalentCommon(label, cut));  // not the focus
    GdkEvent* other = key(GDK_KEY_q, GDK_CONTROL_MASK);
    // Ctrl+Q is no edit key. It goes to the content view, and the call reports it as taken because
    // the handler there returned TRUE.
    EXPECT_TRUE(LCocoaViewCategory::performKeyEquivalentCommon(entry, other));
    EXPECT_EQ(contentKeys, 1);
    GdkEvent* plain = key(GDK_KEY_a, 0);
    // A plain letter is reported as taken although the entry has not seen it yet.
    EXPECT_TRUE(LCocoaViewCategory::performKeyEquivalentCommon(entry, plain));
    EXPECT_EQ(keys, 0);  // re-sent after the current event
    EXPECT_TRUE(VGTestWaitFor([&] { return keys == 1; }));

    // A focused label cannot cut: the key goes on, and as it is no text field it is not taken.
    gtk_widget_set_can_focus(label, TRUE);
    gtk_window_set_focus(GTK_WINDOW(window.pNativeWindow), label);
    // The same event was refused above because the label had no focus. Now it has the focus, and
    // the refusal comes from what a label can do.
    EXPECT_FALSE(LCocoaViewCategory::performKeyEquivalentCommon(label, cut));
    for (GdkEvent* e : {escape, cut, other, plain}) gdk_event_free(e);
    window.DestroyCommon();
}
