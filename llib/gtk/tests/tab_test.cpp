// The tab control (tabs, selection commands and their order, page views) and the date-time
// picker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../windowimpl.h"
#include "gtktest.h"
#include "llib/gtk/datetime.h"
#include "llib/gtk/tabcontrol.h"

namespace {

// Reads one tab label through the id-based call, so the tests can compare it as a string.
std::string TabText(const VGTestWindow& window, int id, int index)
{
    // TABGetText is given no size, so this array must hold the longest text it writes: the label
    // cut test expects 258 bytes plus the terminator.
    char buffer[260];
    // Marks the buffer so that a call which writes nothing cannot pass for an empty label. An
    // expected "" therefore proves that TABGetText stored a terminator, also for a bad index or
    // another control's id.
    buffer[0] = 'x';
    window.TABGetText(id, index, buffer);
    return buffer;
}

// A test window with one tab control under id 1. tabs stays null until Open() runs, and the tests
// end with window.DestroyCommon(), after which tabs must not be used.
struct TabWindow {
    VGTestWindow window;
    GtkWidget* tabs = nullptr;

    void Open()
    {
        window.Open(false);
        tabs = window.AddTabControl(1, 10, 10, 280, 180, LTabControlFlags());
    }
};

}  // namespace

TEST(TabControl, InitClearInsertAndLabels)
{
    VG_REQUIRE_GTK();
    TabWindow t;
    t.Open();
    ASSERT_TRUE(LIsCocoaTabViewImpl(t.tabs));
    EXPECT_EQ(LMacWindow::GetControlHandle(t.window.hView, 1), t.tabs);
    // The list carries no count; the closing nullptr ends it.
    const char* const labels[] = {"General", "Advanced", nullptr};
    t.window.TABInit(1, labels);
    ASSERT_EQ(t.window.TABGetCount(1), 2);
    EXPECT_EQ(TabText(t.window, 1, 0), "General");
    EXPECT_EQ(TabText(t.window, 1, 1), "Advanced");
    t.window.TABInsertTab(1, "First", 0);
    // Index 3 equals the count at this point, so this appends, and the null label has to read back
    // as an empty string.
    t.window.TABInsertTab(1, nullptr, 3);
    ASSERT_EQ(t.window.TABGetCount(1), 4);
    EXPECT_EQ(TabText(t.window, 1, 0), "First");
    EXPECT_EQ(TabText(t.window, 1, 3), "");
    // Out of range: an emptied buffer, and a removal that does nothing.
    EXPECT_EQ(TabText(t.window, 1, 9), "");
    t.window.TABRemoveTab(1, 9);
    // Takes away "First", so "General" moves from index 1 back to 0. Had the removal at 9 hit a
    // real tab, the count would be wrong but this label might not show it.
    t.window.TABRemoveTab(1, 0);
    EXPECT_EQ(TabText(t.window, 1, 0), "General");
    t.window.TABClear(1);
    EXPECT_EQ(t.window.TABGetCount(1), 0);
    // Other ids answer 0 and change nothing.
    t.window.AddButton(2, "Button");
    EXPECT_EQ(t.window.TABGetCount(2), 0);
    EXPECT_EQ(t.window.TABGetCurSel(2), 0);
    EXPECT_EQ(TabText(t.window, 2, 0), "");
    // Nothing is checked afterwards: the call on a button's id only has to return without harm.
    t.window.TABInit(2, labels);
    t.window.DestroyCommon();
}

TEST(TabControl, LabelIsCutAtACharacterWithinTheBuffer)
{
    VG_REQUIRE_GTK();
    TabWindow t;
    t.Open();
    std::string label;
    for (int i = 0; i < 100; ++i) label += "\xE2\x82\xAC";  // 300 bytes of "€"
    t.window.TABInsertTab(1, label.c_str(), 0);
    const std::string text = TabText(t.window, 1, 0);
    // 259 / 3 leaves 86 characters and one spare byte, so the text is 86 * 3 = 258 bytes. A plain
    // byte cut would give 259 and end in a broken character, which the UTF-8 check catches.
    EXPECT_EQ(text.size(), 258u);  // 86 whole characters fit in 259 bytes
    EXPECT_TRUE(g_utf8_validate(text.c_str(), -1, nullptr));
    t.window.DestroyCommon();
}

TEST(TabControl, SelectingComesBeforeSelected)
{
    VG_REQUIRE_GTK();
    TabWindow t;
    t.Open();
    const char* const labels[] = {"A", "B", "C", nullptr};
    t.window.TABInit(1, labels);
    LCocoaTabViewImplSetSelectingCmd(t.tabs, 801);
    t.window.HandleTABSelChange(1, 802);
    EXPECT_EQ(LCocoaTabViewImplSelectedCmd(t.tabs), 802);
    // Drops whatever the set-up sent, so the comparison below sees this one selection change
    // alone.
    t.window.commands.clear();
    t.window.TABSetCurSel(1, 2);
    EXPECT_EQ(t.window.TABGetCurSel(1), 2);
    // Entries are command id and detail in order of arrival, so a swapped, missing or repeated
    // command fails here.
    EXPECT_EQ(t.window.commands, (std::vector<std::pair<int, int>>{{801, 0}, {802, 0}}));
    // The same tab again, or one out of range: no change, no command.
    t.window.commands.clear();
    t.window.TABSetCurSel(1, 2);
    t.window.TABSetCurSel(1, 7);
    EXPECT_TRUE(t.window.commands.empty());
    EXPECT_EQ(t.window.TABGetCurSel(1), 2);
    // Without commands nothing is sent.
    LCocoaTabViewImplSetSelectingCmd(t.tabs, -1);
    t.window.HandleTABSelChange(1, -1);
    // Moves from tab 2 to tab 0, a real change; the silence therefore comes from the -1 ids and
    // not from an unchanged selection.
    t.window.TABSetCurSel(1, 0);
    EXPECT_TRUE(t.window.commands.empty());
    t.window.DestroyCommon();
}

TEST(TabControl, ClickOnATabSendsBothCommands)
{
    VG_REQUIRE_GTK();
    TabWindow t;
    t.Open();
    const char* const labels[] = {"One", "Two", nullptr};
    t.window.TABInit(1, labels);
    LCocoaTabViewImplSetSelectingCmd(t.tabs, 811);
    t.window.HandleTABSelChange(1, 812);
    t.window.ShowWindow(true);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(t.tabs); }));
    GtkWidget* label = gtk_notebook_get_tab_label(GTK_NOTEBOOK(t.tabs), gtk_notebook_get_nth_page(GTK_NOTEBOOK(t.tabs), 1));
    // GTK reports a width of 1 for a widget that has not been laid out, and the click position
    // below is computed from the final allocation.
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_allocated_width(label) > 1; }));
    GtkAllocation a;
    gtk_widget_get_allocation(label, &a);
    // A press on the second tab's label, in the notebook's own window.
    GdkWindow* window = gtk_widget_get_window(t.tabs);
    // A notebook draws in its parent's window but takes clicks through a child window of its own.
    // That child is recognised by its user data, which GTK sets to the owning widget.
    for (GList* c = gdk_window_peek_children(window); c; c = c->next) {
        gpointer owner = nullptr;
        gdk_window_get_user_data(GDK_WINDOW(c->data), &owner);
        if (owner == t.tabs) window = GDK_WINDOW(c->data);
    }
    int wx = 0, wy = 0;
    gdk_window_get_position(window, &wx, &wy);
    GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
    // gdk_event_free() releases the event's window, so the event needs a reference of its own.
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.send_event = TRUE;
    event->button.button = 1;
    event->button.time = 1000;
    // The position is relative to the parent window. If no child was found, the label's allocation
    // is already in this window's coordinates and nothing may be subtracted.
    if (window == gtk_widget_get_window(t.tabs)) wx = wy = 0;
    // The middle of the label, moved into the event window: with a.x = 80, a.width = 40 and wx =
    // 10 this gives 90.
    event->button.x = a.x + a.width / 2.0 - wx;
    event->button.y = a.y + a.height / 2.0 - wy;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    // GTK expects a pointer device on button events and warns about synthesized ones that lack it.
    if (seat) gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_main_do_event(event);
    gdk_event_free(event);
    ASSERT_TRUE(VGTestWaitFor([&] { return t.window.TABGetCurSel(1) == 1; }, 3000));
    EXPECT_EQ(t.window.commands, (std::vector<std::pair<int, int>>{{811, 0}, {812, 0}}));
    t.window.DestroyCommon();
}

TEST(TabControl, PageViewLeavesItsParentAndShowsWithItsTab)
{
    VG_REQUIRE_GTK();
    TabWindow t;
    t.Open();
    // The test keeps its own reference to both pages, so they outlive the tab and the window until
    // the unrefs at the end.
    GtkWidget* first = GTK_WIDGET(g_object_ref_sink(gtk_fixed_new()));
    GtkWidget* second = GTK_WIDGET(g_object_ref_sink(gtk_fixed_new()));
    // Only the second page starts with a parent, which covers both adding a loose view and moving
    // one that is already placed.
    gtk_fixed_put(GTK_FIXED(t.window.hView), second, 0, 0);
    // Shown on purpose, so that finding it invisible later proves the tab control hid it.
    gtk_widget_show(second);
    LCocoaTabViewImplAddTabWithPage(t.tabs, "First", first);
    LCocoaTabViewImplAddTabWithPage(t.tabs, "Second", second);
    // Moved out of the content view and bound to its item.
    GtkWidget* item = gtk_notebook_get_nth_page(GTK_NOTEBOOK(t.tabs), 1);
    EXPECT_EQ(gtk_widget_get_parent(second), item);
    EXPECT_EQ(LAssociatedData::getDataDirect(second, kTabViewItemKey), item);
    EXPECT_EQ(LCocoaTabViewImplGetPage(t.tabs, 1), second);
    EXPECT_FALSE(gtk_widget_get_visible(second));
    EXPECT_TRUE(gtk_widget_get_visible(first));  // the first tab is the selected one
    LCocoaTabViewImplSelectTab(t.tabs, 1);
    EXPECT_TRUE(gtk_widget_get_visible(second));
    EXPECT_FALSE(gtk_widget_get_visible(first));
    // Removing the tab hands the page back unharmed and unbound.
    LCocoaTabViewImplRemoveTab(t.tabs, 1);
    EXPECT_EQ(gtk_widget_get_parent(second), nullptr);
    EXPECT_EQ(LAssociatedData::getDataDirect(second, kTabViewItemKey), nullptr);
    EXPECT_FALSE(gtk_widget_in_destruction(second));
    t.window.DestroyCommon();
    g_object_unref(second);
    g_object_unref(first);
}

// --- Date-time picker ---

TEST(DateTime, ProgramChangesAreQuietUserEditsSendTheCommand)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open(false);
    GtkWidget* picker = LCocoaDateTimeImplNew(10, 10, 200, 24, &window);
    LCocoaDateTimeImplSetID(picker, 9);
    gtk_fixed_put(GTK_FIXED(window.hView), picker, 10, 10);
    LCocoaViewCategory::setCommandId(picker, 901, keyCmdDTPChanged);
    EXPECT_EQ(LMacWindow::GetControlHandle(window.hView, 9), picker);
    // It starts at the current time.
    EXPECT_LE(std::llabs(LCocoaDateTimeImplGetDateTime(picker) - g_get_real_time() / G_USEC_PER_SEC), 5);

    LCocoaDateTimeImplSetDateTime(picker, 86400 * 365);
    EXPECT_EQ(LCocoaDateTimeImplGetDateTime(picker), 86400 * 365);
    EXPECT_TRUE(window.commands.empty());

    // A user's edit: one day later.
    GDateTime* shown = g_date_time_new_from_unix_local(86400 * 366);
    gchar* text = g_date_time_format(shown, "%Y-%m-%d %H:%M:%S");
    gtk_entry_set_text(GTK_ENTRY(picker), text);
    // Pressing Enter in the field emits this signal; it stands in for the user finishing the edit.
    g_signal_emit_by_name(picker, "activate");
    EXPECT_EQ(LCocoaDateTimeImplGetDateTime(picker), 86400 * 366);
    EXPECT_EQ(window.commands, (std::vector<std::pair<int, int>>{{901, 0}}));
    g_free(text);
    g_date_time_unref(shown);

    // Text that is not a date is refused: the value stays and the field shows it again.
    window.commands.clear();
    // In turn: no date at all, a day February lacks even in a leap year, month 13, hour 24, a
    // trailing character after a valid date, and an empty field.
    const char* const kBad[] = {"tomorrow", "2024-02-30 10:00:00", "2024-13-01 00:00:00", "2024-01-01 24:00:00",
                                "2024-01-01 10:00:00x", ""};
    for (const char* bad : kBad) {
        SCOPED_TRACE(bad);
        gtk_entry_set_text(GTK_ENTRY(picker), bad);
        EXPECT_FALSE(LCocoaDateTimeImplCommitText(picker));
        EXPECT_EQ(LCocoaDateTimeImplGetDateTime(picker), 86400 * 366);
    }
    EXPECT_TRUE(window.commands.empty());
    GDateTime* kept = g_date_time_new_from_unix_local(86400 * 366);
    gchar* keptText = g_date_time_format(kept, "%Y-%m-%d %H:%M:%S");
    // The last refused text was empty, so a match here means the field was filled again from the
    // kept value.
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(picker)), keptText);
    g_free(keptText);
    g_date_time_unref(kept);
    window.DestroyCommon();
}
