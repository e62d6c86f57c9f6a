/*
 * Checks drag and drop at three levels: the registry that turns format names into ids, the walk
 * over the paths of a file list, and real drags from one window to another. For the drags a
 * fixture opens a source and a target window and moves the display's pointer with an outside
 * program, waiting after each step for what it should cause. The source answers data requests from
 * the fixture's fields, which a test sets before it drags, and a recording handler or target notes
 * what arrives. Offer has to come before Drag, and Open before both. The drag tests are skipped
 * without that program and run in a private display.
 */
#include "llib/gtk/dragdrop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/viewbase.h"

namespace {

bool VGHaveProgramForDrags()
{
    // The result is a newly allocated path or null, and g_free accepts both.
    gchar* path = g_find_program_in_path("xdotool");
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

// --- Format ids ---

TEST(DragFormat, IdsAreGivenInOrderAndKept)
{
    // A registry of the test's own starts counting at 1, so exact ids can be expected whatever the
    // rest of the process has registered.
    LDragFormatRegistry registry;
    EXPECT_EQ(registry.GetId("application/x-first"), 1u);
    EXPECT_EQ(registry.GetId("application/x-second"), 2u);
    EXPECT_EQ(registry.GetId("application/x-first"), 1u);
    EXPECT_STREQ(registry.GetName(2), "application/x-second");
    EXPECT_STREQ(registry.GetName(0), "");
    EXPECT_STREQ(registry.GetName(77), "");
    // The file list has a fixed id outside the count. That is why the next new name below gets 3
    // and not 4.
    EXPECT_EQ(registry.GetId("text/uri-list"), kLDragFormatFiles);
    EXPECT_STREQ(registry.GetName(kLDragFormatFiles), "text/uri-list");
    EXPECT_EQ(registry.GetId(""), 0u);
    EXPECT_EQ(registry.GetId(nullptr), 0u);
    // A name that does not fit is not registered, so it never shares an id with a cut one.
    EXPECT_EQ(registry.GetId(std::string(260, 'n').c_str()), 0u);
    // 259 characters is the longest name taken. Its id of 3 also shows that the refused name used
    // up no number.
    EXPECT_EQ(registry.GetId(std::string(259, 'n').c_str()), 3u);

    // The process-wide registry answers the same way.
    const unsigned int id = GetDragFormatIdFromString("application/x-vg-drag-ids");
    EXPECT_NE(id, 0u);
    EXPECT_EQ(GetDragFormatIdFromString("application/x-vg-drag-ids"), id);
    EXPECT_EQ(GetDragFormatIdFromString("application/x-vg-drag-ids-next"), id + 1);
    EXPECT_STREQ(GetStringFromDragFormatId(id), "application/x-vg-drag-ids");
    EXPECT_STREQ(GetStringFromDragFormatId(0), "");
    EXPECT_EQ(kLDragFormatFiles, 0x68667320u);
    EXPECT_EQ(GetDragFormatIdFromString("text/uri-list"), kLDragFormatFiles);
    EXPECT_STREQ(GetStringFromDragFormatId(kLDragFormatFiles), "text/uri-list");
}

// --- Collecting paths from a list ---

GtkSelectionData* UriList(const std::string& text)
{
    // A selection data record is made through a widget's selection conversion only; a drag
    // hands out one of its own, so a copy of a real one is taken from the clipboard atom.
    GtkSelectionData* data = nullptr;
    // The entry's name field is not const in the toolkit's struct, hence the cast; the literal is
    // not written to.
    GtkTargetEntry entry = {const_cast<gchar*>("text/uri-list"), 0, 0};
    // A selection with a name of its own leaves the user's clipboard alone.
    GtkClipboard* clipboard = gtk_clipboard_get(gdk_atom_intern_static_string("VG_DRAG_TEST"));
    struct Holder {
        std::string text;
    };
    // The clipboard owns the holder once it has accepted the data and deletes it through the clear
    // callback. If it refuses, that callback is not called and the else branch has to delete it.
    Holder* holder = new Holder{text};
    if (gtk_clipboard_set_with_data(
            clipboard, &entry, 1,
            [](GtkClipboard*, GtkSelectionData* d, guint, gpointer h) {
                const std::string& t = static_cast<Holder*>(h)->text;
                // The 8 is the unit size in bits: the list goes over as plain bytes with an
                // explicit length.
                gtk_selection_data_set(d, gtk_selection_data_get_target(d), 8,
                                       reinterpret_cast<const guchar*>(t.data()), gint(t.size()));
            },
            [](GtkClipboard*, gpointer h) { delete static_cast<Holder*>(h); }, holder))
        data = gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern_static_string("text/uri-list"));
    else
        delete holder;
    // Clearing runs the callback that deletes the holder. The record already fetched is a separate
    // copy, which the caller frees.
    gtk_clipboard_clear(clipboard);
    return data;
}

TEST(DroppedFiles, OnlyLocalFilesCountAndLongPathsAreRefused)
{
    VG_REQUIRE_GTK();
    // 305 characters in all, which is over the length the iterator takes. Such a path is left out
    // and counted as refused, and the walk goes on with the next one.
    const std::string longName = "/tmp/" + std::string(300, 'l');
    const struct {
        const char* name;
        std::string list;
        std::vector<std::string> paths;
        unsigned int refused;
    } cases[] = {
        {"three files in order", "file:///tmp/one\r\nfile:///tmp/two\r\nfile:///tmp/three\r\n",
         {"/tmp/one", "/tmp/two", "/tmp/three"}, 0},
        {"web address left out, blank decoded", "http://example.com/x\r\nfile:///tmp/a%20b\r\n", {"/tmp/a b"}, 0},
        {"comments and empty lines", "# a comment\r\n\r\nfile:///tmp/c\r\n", {"/tmp/c"}, 0},
        {"too long", "file://" + longName + "\r\nfile:///tmp/short\r\n", {"/tmp/short"}, 1},
        {"nothing", "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty case passes no record at all, so the iterator has to cope with null data.
        GtkSelectionData* data = c.list.empty() ? nullptr : UriList(c.list);
        if (!c.list.empty()) ASSERT_NE(data, nullptr);
        LDroppedFileData dropped;
        dropped.data = data;
        LDroppedFilesIterator files(dropped, true);
        std::vector<std::string> got;
        for (; files.IsValid(); files.Next()) got.push_back(files.path);
        EXPECT_EQ(got, c.paths);
        EXPECT_EQ(files.count, c.paths.size());
        // The index counts from 1 and ends one past the last path: 4 after three files. With no
        // paths it stays at 0, which tells an empty list from one walked to its end.
        EXPECT_EQ(files.index, c.paths.empty() ? 0u : files.count + 1);
        EXPECT_EQ(files.refused, c.refused);
        EXPECT_EQ(files.refusedMessage.IsEmpty(), c.refused == 0);
        if (data) gtk_selection_data_free(data);
    }
}

// --- Real drags between windows ---

// Drives the display's pointer with xdotool and waits for what each step causes.
class DragFixture {
public:
    enum : int { kSourceSize = 60 };

    VGTestWindow target;
    GtkWidget* sourceWindow = nullptr;
    GtkWidget* source = nullptr;
    // Kept as a member because the target entries built in Offer point into these strings.
    std::vector<std::string> offered;        // targets of the source
    std::string uriList;                     // answered for "text/uri-list"
    // Borrowed: the test that sets it keeps it alive for as long as it drags.
    LDragSourceDataProvider* provider = nullptr;  // answers the other targets
    // The three counters only go up. Drag remembers their values at its start and waits for them
    // to rise, so one fixture can serve several drags.
    int presses = 0;
    int begun = 0;
    int ended = 0;
    // Set from drag-begin to drag-end and null otherwise. No reference is held, so it must not be
    // used after the end of the drag.
    GdkDragContext* drag = nullptr;
    GdkWindow* icon = nullptr;  // the last drag's icon, held
    // Points in screen coordinates, worked out once in Open. Moving a window afterwards would make
    // them wrong.
    int sourceX = 0, sourceY = 0, targetX = 0, targetY = 0;
    std::string failed;  // the step of the last drag that did not happen

    bool Open()
    {
        target.Open(false);
        target.bControlsReady = true;
        // Placed before it is shown and well to the right of the source, which covers 100 to 160,
        // so that neither window hides the other.
        gtk_window_move(GTK_WINDOW(target.pNativeWindow), 420, 100);
        target.ShowWindow(true);
        sourceWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(sourceWindow), kSourceSize, kSourceSize);
        gtk_window_move(GTK_WINDOW(sourceWindow), 100, 100);
        source = gtk_event_box_new();
        gtk_widget_set_size_request(source, kSourceSize, kSourceSize);
        gtk_container_add(GTK_CONTAINER(sourceWindow), source);
        // FALSE lets the press travel on to the toolkit's own drag handling. TRUE would stop it
        // here and no drag would begin.
        g_signal_connect(source, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer f) -> gboolean {
                             ++static_cast<DragFixture*>(f)->presses;
                             return FALSE;
                         }), this);
        g_signal_connect(source, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext* c, gpointer f) {
                             DragFixture* self = static_cast<DragFixture*>(f);
                             ++self->begun;
                             self->drag = c;
                             // The icon is kept beyond the drag, since Drag has to wait for it to
                             // vanish after drag-end has cleared the context.
                             self->HoldIcon(gdk_drag_context_get_drag_window(c));
                         }), this);
        g_signal_connect(source, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer f) {
                             DragFixture* self = static_cast<DragFixture*>(f);
                             ++self->ended;
                             self->drag = nullptr;
                         }), this);
        g_signal_connect(source, "drag-data-get",
                         G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* d, guint, guint, gpointer f) {
                             DragFixture* self = static_cast<DragFixture*>(f);
                             // Atoms are unique for each name, so comparing them directly compares
                             // the names.
                             if (gtk_selection_data_get_target(d) == gdk_atom_intern_static_string("text/uri-list"))
                                 gtk_selection_data_set(d, gtk_selection_data_get_target(d), 8,
                                                        reinterpret_cast<const guchar*>(self->uriList.data()),
                                                        gint(self->uriList.size()));
                             else if (self->provider)
                                 self->provider->Provide(d);
                         }), this);
        gtk_widget_show_all(sourceWindow);
        // The positions below are read from the windows, so both must have reached their final
        // place first.
        if (!VGTestWaitPlaced(sourceWindow) || !VGTestWaitPlaced(target.pNativeWindow)) return false;
        int ox = 0, oy = 0, tx = 0, ty = 0;
        gdk_window_get_origin(gtk_widget_get_window(sourceWindow), &ox, &oy);
        // The middle of the source, 30 by 30 in its own coordinates, leaves room on each side for
        // the small moves that start a drag.
        gtk_widget_translate_coordinates(source, sourceWindow, kSourceSize / 2, kSourceSize / 2, &tx, &ty);
        sourceX = ox + tx;
        sourceY = oy + ty;
        gdk_window_get_origin(gtk_widget_get_window(target.pNativeWindow), &ox, &oy);
        gtk_widget_translate_coordinates(target.hView, target.pNativeWindow, 40, 40, &tx, &ty);
        targetX = ox + tx;
        targetY = oy + ty;
        return true;
    }

    ~DragFixture()
    {
        // The icon's reference is given back before the source window goes. The pointer is then
        // moved to the corner of the screen, away from the test's windows.
        HoldIcon(nullptr);
        if (sourceWindow) gtk_widget_destroy(sourceWindow);
        (void)Xdo({"mousemove", "0", "0"});
    }

    void HoldIcon(GdkWindow* window)
    {
        // The new window is referenced before the old one is released, so passing the window
        // already held does not destroy it. Null just lets go.
        if (window) g_object_ref(window);
        if (icon) g_object_unref(icon);
        icon = window;
    }
    // A refused drop's icon slides back to the source after the drag has ended: a press there
    // before it is gone goes to the icon.
    bool IconGone() const { return !icon || gdk_window_is_destroyed(icon) || !gdk_window_is_visible(icon); }

    void Offer(const std::vector<std::string>& targets)
    {
        offered = targets;
        std::vector<GtkTargetEntry> entries;
        for (const std::string& t : offered) entries.push_back({const_cast<gchar*>(t.c_str()), 0, 0});
        // Replaces the targets of an earlier call. The toolkit interns the names during the call,
        // so the local array of entries can go afterwards.
        gtk_drag_source_set(source, GDK_BUTTON1_MASK, entries.data(), gint(entries.size()), GDK_ACTION_COPY);
    }

    static bool Xdo(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {"xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        // Exit status 0 counts as success, so a missing program or a failed command makes the step
        // fail.
        return VGRunTool(all) == 0;
    }

    // Press at the source, move out of it to the target and let go there; done tells when the
    // drop has been handled.
    bool Drag(const std::function<bool()>& done, bool taken = true)
    {
        const int endedBefore = ended;
        const int pressesBefore = presses;
        failed.clear();
        // Ends a drag that went wrong: it notes the step, lets go of the button and waits for the
        // drag to finish. Otherwise a held button or a running drag would disturb the next one. It
        // returns false so that a check can return its result directly.
        auto fail = [this](const char* step) {
            failed = step;
            (void)Xdo({"mouseup", "1"});
            (void)VGTestWaitFor([this] { return drag == nullptr; }, 5000);
            return false;
        };
        if (!Xdo({"mousemove", "--sync", std::to_string(sourceX), std::to_string(sourceY)})) return fail("move");
        if (!VGTestSettle() || !Xdo({"mousedown", "1"})) return fail("press");
        // The pointer must not move on until the source has seen the press, or the moves would not
        // count as a drag from it.
        if (!VGTestWaitFor([&] { return presses > pressesBefore; })) return fail("the source saw no press");
        const int begunBefore = begun;
        // The toolkit begins a drag once the pointer has moved past its threshold. The steps go 6,
        // 12, 18 and 24 pixels to the right and stop as soon as drag-begin has come; even the last
        // is within the source, whose middle is 30 from its edge.
        for (int step = 1; step <= 4 && begun == begunBefore; ++step) {
            if (!Xdo({"mousemove", "--sync", std::to_string(sourceX + 6 * step), std::to_string(sourceY)}))
                return fail("move out");
            (void)VGTestSettle();
        }
        // Beyond this point drag is set, and the calls below use it.
        if (!VGTestWaitFor([&] { return begun > begunBefore; })) return fail("no drag began");
        if (!Xdo({"mousemove", "--sync", std::to_string(targetX), std::to_string(targetY)}))
            return fail("move to the target");
        // The position goes to the target through the drag protocol: the toolkit does not follow
        // the test pointer's moves while it holds the drag's grab. The drag's icon stands under
        // the pointer once it is shown, so it is left out, as the toolkit leaves it out.
        GdkWindow* found = nullptr;
        GdkDragProtocol protocol = GDK_DRAG_PROTO_NONE;
        gdk_drag_find_window_for_screen(drag, gdk_drag_context_get_drag_window(drag), gdk_screen_get_default(), targetX,
                                        targetY, &found, &protocol);
        // Another window at that point, such as one lying on top, would get the drop instead. This
        // reports it as a failed step, not as a drop that went missing.
        if (found != gtk_widget_get_window(target.pNativeWindow)) return fail("the target window is not under the pointer");
        gdk_drag_motion(drag, found, protocol, targetX, targetY, GDK_ACTION_COPY, GDK_ACTION_COPY, GDK_CURRENT_TIME);
        // The answer of a target that takes the drag; a refusal has come once all under way is
        // handled.
        if (taken && !VGTestWaitFor([&] { return gdk_drag_context_get_selected_action(drag) != 0; }))
            return fail("the target did not take the drag");
        if (!VGTestSettle()) return fail("settle");
        // With taken false the action must still be 0 after the pending events are handled. The
        // button is let go all the same, since the refused drag has to end too.
        if (!taken && gdk_drag_context_get_selected_action(drag) != 0) return fail("the target took the drag");
        if (!Xdo({"mouseup", "1"})) return fail("release");
        // The drop is checked before the end of the drag, so the step that failed names which of
        // the two was missing.
        if (!VGTestWaitFor(done)) return fail("the drop was not handled");
        if (!VGTestWaitFor([&] { return ended > endedBefore; })) return fail("the drag did not end");
        if (!VGTestWaitFor([this] { return IconGone(); }) || !VGTestSettle()) return fail("the drag's icon stayed");
        return true;
    }
};

// Keeps one list of paths for each drop, so a drop without files still counts as an entry with an
// empty list.
class RecordingDropHandler : public LDragDropHandler {
public:
    std::vector<std::vector<std::string>> drops;
    std::vector<unsigned int> indexes;  // the index after the walk

    void EvDropFiles(LDroppedFileData& data) override
    {
        LDroppedFilesIterator files(data, true);
        std::vector<std::string> paths;
        // Walks by index and count instead of asking IsValid. An empty list has index 0 and so
        // does not enter the loop.
        for (; files.index >= 1 && files.index <= files.count; files.Next()) paths.push_back(files.path);
        drops.push_back(paths);
        indexes.push_back(files.index);
    }
};

class RecordingDropTarget : public LDropTarget {
public:
    using LDropTarget::LDropTarget;
    std::vector<std::string> log;
    std::string bytes;
    std::vector<std::string> paths;
    // While this is set, EvDrop keeps the data object and the test must delete it; otherwise the
    // object stays with the caller.
    bool take = false;
    LDropData* taken = nullptr;

    void EvDragEnter(LPoint) override { log.push_back("enter"); }
    void EvDragLeave() override { log.push_back("leave"); }
    void EvDrop(unsigned int formatId, LDropData*& data, LPoint) override
    {
        log.push_back(std::string("drop ") + GetStringFromDragFormatId(formatId));
        // The copy is made with an explicit length, so zero bytes inside the data survive. It is
        // also the test's own, and can be read after the drop's data has gone.
        if (LDropDataByteArray* array = dynamic_cast<LDropDataByteArray*>(data))
            bytes.assign(reinterpret_cast<const char*>(array->bytes.data), size_t(array->bytes.size));
        if (LDropDataFilePathList* list = dynamic_cast<LDropDataFilePathList*>(data))
            for (LDropDataFilePathList::Node* n = list->paths.head; n; n = n->next) paths.push_back(n->path);
        if (take) {
            taken = data;
            // The pointer comes by reference, and setting it to null tells the caller that the
            // data has a new owner. Left as it is, the caller would still hold an object the test
            // deletes later.
            data = nullptr;
        }
    }
};

// Blanks and other special characters come out percent-encoded, as in "a%20b" for "a b". A path
// that cannot be converted, such as a relative one, gives an empty string.
std::string FileUri(const std::string& path)
{
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string s = uri ? uri : "";
    g_free(uri);
    return s;
}

}  // namespace

// The real pointer is the display's: the drags run in a private display.
TEST(DragDrop, DroppedFilesReachTheWindowsHandler)
{
    VG_REQUIRE_GTK();
    if (!VGHaveProgramForDrags()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    VGTestClipboardLock lock;
    DragFixture fixture;
    ASSERT_TRUE(fixture.Open());
    RecordingDropHandler handler;
    handler.DragDropInit(fixture.target);

    char folderTemplate[] = "/tmp/vg-drop-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the template has to be an array that can be
    // changed.
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    const std::vector<std::string> files = {folder + "/first.vgd", folder + "/second.png", folder + "/a b"};
    for (const std::string& f : files) g_file_set_contents(f.c_str(), "x", 1, nullptr);

    fixture.Offer({"text/uri-list"});
    // The list can be set after Offer because the source reads it when the target asks for the
    // data, during the drag.
    fixture.uriList = FileUri(files[0]) + "\r\n" + FileUri(files[1]) + "\r\n" + FileUri(files[2]) + "\r\n";
    ASSERT_TRUE(fixture.Drag([&] { return handler.drops.size() == 1; })) << fixture.failed;
    ASSERT_EQ(handler.drops.size(), 1u);
    EXPECT_EQ(handler.drops[0], files);
    // Three files were walked, so the index stands at 4, one past the last.
    EXPECT_EQ(handler.indexes[0], 4u);

    // Web addresses do not count; the blank comes back decoded.
    fixture.uriList = "http://example.com/page\r\n" + FileUri(files[2]) + "\r\n";
    // Makes sure that the blank really went out encoded; without that the decoded name below would
    // prove nothing.
    EXPECT_NE(fixture.uriList.find("a%20b"), std::string::npos);
    ASSERT_TRUE(fixture.Drag([&] { return handler.drops.size() == 2; })) << fixture.failed;
    ASSERT_EQ(handler.drops.size(), 2u);
    EXPECT_EQ(handler.drops[1], std::vector<std::string>{files[2]});

    // A drag that offers a file list but delivers no text still reaches the handler, with no paths
    // and index 0.
    fixture.uriList.clear();
    ASSERT_TRUE(fixture.Drag([&] { return handler.drops.size() == 3; })) << fixture.failed;
    ASSERT_EQ(handler.drops.size(), 3u);
    EXPECT_TRUE(handler.drops[2].empty());
    EXPECT_EQ(handler.indexes[2], 0u);

    // A drag without a file list is refused; without the handler nothing is taken.
    fixture.Offer({"application/x-vg-promised-only"});
    EXPECT_TRUE(fixture.Drag([] { return true; }, false)) << fixture.failed;
    // From here on the window has no handler, so even a file list is refused and the number of
    // drops must stay at 3.
    handler.DragDropDestroy(fixture.target);
    fixture.Offer({"text/uri-list"});
    fixture.uriList = FileUri(files[0]) + "\r\n";
    EXPECT_TRUE(fixture.Drag([] { return true; }, false)) << fixture.failed;
    EXPECT_EQ(handler.drops.size(), 3u);
    (void)VGRunTool({"rm", "-rf", folder});
}

TEST(DragDrop, DropTargetTakesOnlyItsFormats)
{
    VG_REQUIRE_GTK();
    if (!VGHaveProgramForDrags()) GTEST_SKIP() << "xdotool is not installed";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    VGTestClipboardLock lock;
    DragFixture fixture;
    ASSERT_TRUE(fixture.Open());
    RecordingDropTarget target(0, &fixture.target);
    const unsigned int format = target.RegisterDropFormat("application/x-vg-shape");
    EXPECT_TRUE(target.IsDropFormatAccepted(format));
    EXPECT_FALSE(target.IsDropFormatAccepted(GetDragFormatIdFromString("application/x-vg-other")));
    // Drops reach the target through the view object attached to the native view, so the target is
    // set there and not on the window.
    LCocoaViewBase* view = LCocoaViewBase::Attach(fixture.target.hView, &fixture.target);
    ASSERT_NE(view, nullptr);
    view->setDropTarget(&target);

    // The payload has a zero byte in the middle, and sizeof counts the closing one as well: 12
    // bytes. A copy that stopped at the first zero would keep 5.
    const char payload[] = "shape\0bytes";
    LDragSourceDataProvider provider(payload, sizeof payload);
    fixture.provider = &provider;
    // The format that was not registered is offered first, so the target has to look past it to
    // find its own.
    fixture.Offer({"application/x-vg-other", "application/x-vg-shape"});
    ASSERT_TRUE(fixture.Drag([&] { return !target.bytes.empty(); })) << fixture.failed;
    EXPECT_EQ(target.bytes, std::string(payload, sizeof payload));
    ASSERT_FALSE(target.log.empty());
    // Just the two ends of the log are checked, which leaves open what is noted between them, such
    // as a leave before the drop.
    EXPECT_EQ(target.log.front(), "enter");
    EXPECT_EQ(target.log.back(), "drop application/x-vg-shape");

    // Taken data is the target's to delete; reading it after the drop is safe.
    target.take = true;
    target.bytes.clear();
    ASSERT_TRUE(fixture.Drag([&] { return target.taken != nullptr; })) << fixture.failed;
    ASSERT_NE(target.taken, nullptr);
    LDropDataByteArray* kept = dynamic_cast<LDropDataByteArray*>(target.taken);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->bytes.size, sizeof payload);
    delete target.taken;
    // Reset so that the data of the later drops stays with the caller, as nothing below would
    // delete it.
    target.take = false;

    // Formats it did not register are refused.
    target.log.clear();
    fixture.Offer({"application/x-vg-other"});
    EXPECT_TRUE(fixture.Drag([] { return true; }, false)) << fixture.failed;
    // A refused drag does not even count as entering: the target hears nothing of it.
    EXPECT_TRUE(target.log.empty());

    // File lists: the last item comes first.
    target.RegisterDropFormat("text/uri-list");
    fixture.Offer({"text/uri-list"});
    fixture.uriList = "file:///tmp/vg-one\r\nfile:///tmp/vg-two\r\n";
    ASSERT_TRUE(fixture.Drag([&] { return !target.paths.empty(); })) << fixture.failed;
    EXPECT_EQ(target.paths, (std::vector<std::string>{"/tmp/vg-two", "/tmp/vg-one"}));
    // The target was made after the fixture and is destroyed before it, so the view must let go of
    // it while both still exist.
    view->setDropTarget(nullptr);
}
