// Rows dragged out of list and tree views with the display's own pointer (XTest, in steps): onto
// another window of this program and onto another program (a drop recorder of the tests' own),
// which gets the rows as text and, for rows that name files, as a file list; the list's drag
// listener and the tree's drag source hear the drag begin, move and end.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/treeview.h"
#include "llib/gtk/viewbase.h"

namespace {

const int kList = 100;
const int kTree = 200;
const int kDragStarted = 4711;

const LVColDynamicGlobal kColumns[] = {
    {"Name", 20, 0, false},
    {"Note", 10, 0, false},
    {nullptr, -1, 4, false},
};

// The display's pointer, moved and pressed through XTest; every step waits until the server has
// taken it and the toolkit has handled what it caused.
class VGPointer {
public:
    VGPointer() : display(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())) {}
    ~VGPointer()
    {
        if (down) (void)Button(false);
    }
    VGPointer(const VGPointer&) = delete;
    VGPointer& operator=(const VGPointer&) = delete;

    bool Move(int x, int y)
    {
        if (!XTestFakeMotionEvent(display, -1, x, y, CurrentTime)) return false;
        XSync(display, False);
        atX = x;
        atY = y;
        return VGTestSettle();
    }
    bool Button(bool press)
    {
        if (!XTestFakeButtonEvent(display, 1, press, CurrentTime)) return false;
        XSync(display, False);
        down = press;
        return VGTestSettle();
    }
    // To a point in steps of at most 15 pixels, 20 ms apart, as a hand moves.
    bool Glide(int x, int y)
    {
        const int dx = x - atX, dy = y - atY;
        const int steps = std::max(1, (std::max(std::abs(dx), std::abs(dy)) + 14) / 15);
        for (int i = 1; i <= steps; ++i) {
            if (!Move(atX + (x - atX) / (steps - i + 1), atY + (y - atY) / (steps - i + 1))) return false;
            (void)VGTestPassTimerDue(20);
        }
        return true;
    }

    int atX = 0, atY = 0;

private:
    Display* display;
    bool down = false;
};

// The tests' drop recorder (tests/peer/droprecorder.cpp) at a place of the screen.
class VGDropRecorder {
public:
    VGDropRecorder(int x, int y)
    {
        char folderTemplate[] = "/tmp/vg-drop-recorder-XXXXXX";
        if (!mkdtemp(folderTemplate)) return;
        folder = folderTemplate;
        record = folder + "/record";
        const std::string sx = std::to_string(x), sy = std::to_string(y);
        const gchar* argv[] = {VG_DROP_RECORDER, record.c_str(), sx.c_str(), sy.c_str(), nullptr};
        process = g_subprocess_newv(argv, G_SUBPROCESS_FLAGS_NONE, nullptr);
    }
    ~VGDropRecorder()
    {
        if (process) {
            g_subprocess_force_exit(process);
            (void)VGTestWaitFor([this] { return g_subprocess_get_identifier(process) == nullptr; }, 10000);
            g_object_unref(process);
        }
        for (const std::string& f : {record, record + ".ready", record + ".partial"}) (void)unlink(f.c_str());
        if (!folder.empty()) (void)rmdir(folder.c_str());
    }
    VGDropRecorder(const VGDropRecorder&) = delete;
    VGDropRecorder& operator=(const VGDropRecorder&) = delete;

    // The middle of its window once it is shown and placed.
    bool Middle(int& x, int& y)
    {
        if (!process) return false;
        std::string where;
        if (!VGTestWaitFor([&] { return Read(record + ".ready", where) && !where.empty(); }, 20000)) return false;
        // The window manager may still move it: the place is taken once it stays.
        std::string again;
        (void)VGTestPassTimerDue(300);
        while (Read(record + ".ready", again) && again != where) {
            where = again;
            (void)VGTestPassTimerDue(300);
        }
        return sscanf(where.c_str(), "%d %d", &x, &y) == 2;
    }
    std::string Record()
    {
        std::string bytes;
        (void)Read(record, bytes);
        return bytes;
    }

private:
    static bool Read(const std::string& path, std::string& bytes)
    {
        gchar* contents = nullptr;
        gsize length = 0;
        if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return false;
        bytes.assign(contents, length);
        g_free(contents);
        return true;
    }

    std::string folder, record;
    GSubprocess* process = nullptr;
};

struct VGRecordingDrag : LListViewDragHandler {
    std::vector<std::string> log;  // start, drop <row>, end <x> <y>; the moves are counted apart
    int moves = 0;
    int lastMoveX = 0, lastMoveY = 0;
    void EvDragDrop(int, int row) override { log.push_back("drop " + std::to_string(row)); }
    void EvDragStart(int) override { log.push_back("start"); }
    void EvDragEnd(int, int x, int y) override { log.push_back("end " + std::to_string(x) + " " + std::to_string(y)); }
    void EvDragMove(int, int x, int y) override
    {
        ++moves;
        lastMoveX = x;
        lastMoveY = y;
    }
};

// Another window of this program taking text drags.
class VGTextDropTarget : public LDropTarget {
public:
    using LDropTarget::LDropTarget;
    std::string text;
    void EvDrop(unsigned int, LDropData*& data, LPoint) override
    {
        if (LDropDataByteArray* array = dynamic_cast<LDropDataByteArray*>(data))
            text.assign(reinterpret_cast<const char*>(array->bytes.data), size_t(array->bytes.size));
    }
};

// The middle of a row of a list or tree on the screen (points, which are the display's pixels here).
bool VGRowOnScreen(LCocoaOutlineViewImpl* view, int row, int& x, int& y)
{
    GdkRectangle rect;
    GdkWindow* bin = gtk_tree_view_get_bin_window(GTK_TREE_VIEW(view->widget()));
    if (!bin || !view->rectOfRow(row, rect)) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(bin, &ox, &oy);
    x = ox + 30;
    y = oy + rect.y + rect.height / 2;
    return true;
}

// Presses on a row, moves out until the drag begins (began tells), glides to a point and lets go
// once the window there takes the drag; false, naming the step, when one did not happen.
std::string VGDragRow(VGPointer& pointer, LCocoaOutlineViewImpl* view, int row, int toX, int toY,
                      const std::function<bool()>& began)
{
    int x = 0, y = 0;
    if (!VGRowOnScreen(view, row, x, y)) return "the row is not shown";
    if (!pointer.Move(x, y) || !pointer.Button(true)) return "press";
    for (int step = 1; step <= 6 && !began(); ++step)
        if (!pointer.Move(x + 5 * step, y + 2 * step)) return "move out";
    if (!VGTestWaitFor(began)) return "no drag began";
    if (!pointer.Glide(toX, toY)) return "glide";
    GdkDragContext* drag = view->baseManager()->currentDrag;
    if (!drag) return "the view keeps no drag";
    // The toolkit does not follow the test pointer's moves while it holds the drag's grab (the
    // drag tests of dragdrop_test.cpp found the same): where the pointer now stands goes to the
    // window there through the drag protocol, the drag's icon left out as the toolkit leaves it.
    if (!gdk_drag_context_get_dest_window(drag)) {
        GdkWindow* found = nullptr;
        GdkDragProtocol protocol = GDK_DRAG_PROTO_NONE;
        gdk_drag_find_window_for_screen(drag, gdk_drag_context_get_drag_window(drag), gdk_screen_get_default(), toX, toY,
                                        &found, &protocol);
        if (!found) return "no window under the pointer";
        gdk_drag_motion(drag, found, protocol, toX, toY, GDK_ACTION_COPY, GdkDragAction(GDK_ACTION_COPY | GDK_ACTION_MOVE),
                        GDK_CURRENT_TIME);
    }
    if (!VGTestWaitFor([&] { return gdk_drag_context_get_selected_action(drag) != 0; }))
        return "the window under the pointer did not take the drag";
    if (!pointer.Button(false)) return "release";
    if (!VGTestWaitFor([&] { return view->baseManager()->currentDrag == nullptr; }, 30000)) return "the drag did not end";
    return "";
}

std::string VGUri(const std::string& path)
{
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string s = uri ? uri : "";
    g_free(uri);
    return s;
}

bool VGCanDrag()
{
    return GDK_IS_X11_DISPLAY(gdk_display_get_default());
}

}  // namespace

TEST(ListDrag, RowsGoToAnotherProgramAndAnotherWindowAsTextAndFiles)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    if (!VGCanDrag()) GTEST_SKIP() << "not an X11 display";
    VGTestClipboardLock lock;
    char fileTemplate[] = "/tmp/vg-list-drag-XXXXXX";
    const int fd = mkstemp(fileTemplate);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string file = fileTemplate;

    VGTestWindow w;
    w.Open();
    gtk_window_move(GTK_WINDOW(w.pNativeWindow), 40, 200);
    w.AddList(kList, LListFlags());
    w.MoveControlPixels(kList, 0, 0, 300, 150);
    w.LVInit(kList, kColumns, nullptr);
    LCocoaListViewImpl* view = ScrollableControlGetImplById<LCocoaListViewImpl>(w, kList);
    ASSERT_NE(view, nullptr);
    w.LVAddRow(kList, "alpha", "one", nullptr);
    w.LVAddRow(kList, file.c_str(), "file", nullptr);
    w.LVAddRow(kList, "gamma", "three", nullptr);
    ASSERT_TRUE(VGTestWaitFor([&] { return !view->manager->isReloadQueued() && view->numberOfRows() == 3; }));
    LDragSource source;
    VGRecordingDrag listener;
    listener.pDragSource = &source;
    view->manager->setLvDragHandler(&listener);
    ASSERT_TRUE(VGTestWaitPlaced(w.pNativeWindow));

    // Another program right of the list and lower than its rows: the drop there ends below them.
    VGDropRecorder recorder(420, 380);
    int peerX = 0, peerY = 0;
    ASSERT_TRUE(recorder.Middle(peerX, peerY));
    VGPointer pointer;
    const auto began = [&] { return !listener.log.empty() && listener.log.front() == "start"; };

    struct Case {
        const char* what;
        int row;
        std::string received;
    };
    const std::string uri = VGUri(file);
    const Case cases[] = {
        {"a row as text", 0, "drop\nUTF8_STRING 9\nalpha\tone\n"},
        {"a file's row as a file list and text", 1,
         "drop\ntext/uri-list " + std::to_string(uri.size() + 2) + "\n" + uri + "\r\n\nUTF8_STRING " +
             std::to_string(file.size() + 5) + "\n" + file + "\tfile\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listener.log.clear();
        listener.moves = 0;
        expected += c.received;
        ASSERT_EQ(VGDragRow(pointer, view, c.row, peerX, peerY, began), "");
        EXPECT_TRUE(VGTestWaitFor([&] { return recorder.Record() == expected; }, 30000)) << recorder.Record();
        // Start, the drop row (the row count: below the last row), the end point in window pixels.
        int endX = 0, endY = 0;
        view->manager->screenPointsToWindowPixels(peerX, peerY, endX, endY);
        EXPECT_EQ(listener.log, (std::vector<std::string>{"start", "drop 3",
                                                          "end " + std::to_string(endX) + " " + std::to_string(endY)}));
        EXPECT_GE(listener.moves, 3);
        EXPECT_EQ(listener.lastMoveX, endX);
        EXPECT_EQ(listener.lastMoveY, endY);
        EXPECT_EQ(source.pCurrentDrag, nullptr);
        EXPECT_EQ(LListViewDragHandler::pCurrentHandler, nullptr);
        EXPECT_EQ(view->selectedRowIndexes(), std::vector<int>{c.row});
    }

    // Another window of this program, higher than the list: the drop there ends above the rows.
    VGTestWindow other;
    other.Open();
    gtk_window_move(GTK_WINDOW(other.pNativeWindow), 420, 0);
    ASSERT_TRUE(VGTestWaitPlaced(other.pNativeWindow));
    VGTextDropTarget target(0, &other);
    target.RegisterDropFormat("UTF8_STRING");
    LCocoaViewBase* otherView = LCocoaViewBase::Attach(other.hView, &other);
    ASSERT_NE(otherView, nullptr);
    otherView->setDropTarget(&target);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(other.hView), &ox, &oy);
    listener.log.clear();
    ASSERT_EQ(VGDragRow(pointer, view, 2, ox + 60, oy + 20, began), "");
    EXPECT_TRUE(VGTestWaitFor([&] { return !target.text.empty(); }, 30000));
    EXPECT_EQ(target.text, "gamma\tthree");
    ASSERT_EQ(listener.log.size(), 3u);
    EXPECT_EQ(listener.log[1], "drop 0");
    otherView->setDropTarget(nullptr);
    (void)unlink(file.c_str());
}

TEST(ListDrag, TreeRowsDragWithTheirSourceAndSendTheStartCommand)
{
    VG_REQUIRE_GTK();
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay();
    if (!VGCanDrag()) GTEST_SKIP() << "not an X11 display";
    VGTestClipboardLock lock;
    VGTestWindow w;
    w.Open();
    gtk_window_move(GTK_WINDOW(w.pNativeWindow), 40, 200);
    LTreeFlags flags;
    flags.flags = 4;
    w.AddTreeView(kTree, flags);
    w.MoveControlPixels(kTree, 0, 0, 250, 150);
    w.TVInit(kTree);
    LCocoaTreeViewImpl* view = ScrollableControlGetImplById<LCocoaTreeViewImpl>(w, kTree);
    ASSERT_NE(view, nullptr);
    NSTreeNode* top = w.TVAddItemFirst(kTree, "top", 0, 1, nullptr);
    w.TVAddItemFirst(kTree, "leaf", 0, 2, top);
    view->manager->expandItem(top);
    LDragSource source;
    view->manager->setDragStartCommand(kDragStarted);
    view->manager->setDragSource(&source);
    ASSERT_TRUE(VGTestWaitPlaced(w.pNativeWindow));
    ASSERT_TRUE(VGTestWaitFor([&] { return view->numberOfRows() == 2; }));

    VGDropRecorder recorder(420, 200);
    int peerX = 0, peerY = 0;
    ASSERT_TRUE(recorder.Middle(peerX, peerY));
    VGPointer pointer;
    GdkDragContext* during = nullptr;
    const auto began = [&] {
        for (const auto& c : w.commands)
            if (c.first == kDragStarted) {
                during = source.pCurrentDrag;
                return true;
            }
        return false;
    };
    ASSERT_EQ(VGDragRow(pointer, view, 1, peerX, peerY, began), "");
    EXPECT_TRUE(VGTestWaitFor([&] { return recorder.Record() == "drop\nUTF8_STRING 4\nleaf\n"; }, 30000))
        << recorder.Record();
    // The command came at the start, once; the source had the drag while it lasted.
    int started = 0;
    for (const auto& c : w.commands) started += c.first == kDragStarted;
    EXPECT_EQ(started, 1);
    EXPECT_NE(during, nullptr);
    EXPECT_EQ(source.pCurrentDrag, nullptr);
    EXPECT_EQ(view->selectedRowIndexes(), std::vector<int>{1});
}
