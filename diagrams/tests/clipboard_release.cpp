// A case that leaves this process owning the clipboard gives it up at its end: a later child run
// (the scale-2 or private-display pass) asks the clipboard from inside its own cases, and this
// process, blocked waiting for that child, could not answer it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

class ClipboardRelease : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return;
        GtkClipboard* clipboard = gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD);
        // A window of this process owns the selection when the data is ours.
        if (clipboard && gdk_selection_owner_get_for_display(display, GDK_SELECTION_CLIPBOARD))
            gtk_clipboard_clear(clipboard);
    }
};

const bool gClipboardReleaseAdded = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClipboardRelease);
    return true;
}();

}  // namespace
