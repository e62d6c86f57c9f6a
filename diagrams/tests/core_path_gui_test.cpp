// A new user's first minutes in the started main window, with the display's own pointer and
// keys at a hand's pace: a new blank diagram, a shape placed with one click on the side panel
// and one on the page, its label typed with spaces, a second shape joined to it, both grouped
// (and drawn), the group taken by a click on a member and ungrouped, a copy pasted, the
// catalogue menu and two ribbon drop-downs used with plain clicks, a connector drawn from
// centre to centre, the diagram saved, closed and opened again. Runs in a display of its own.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <glib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../../llib/gtk/tabbedtoolbarimpl.h"
#include "connector.h"
#include "dialogs/filldialog.h"
#include "dialogs/findtextdialog.h"
#include "dialogs/fontdialog.h"
#include "dialogs/objectpropertiesdialog.h"
#include "documentwindow.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gui/richtextarea.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/mainwindowpipe.h"
#include "llib/gtk/filepanel.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/pulldown.h"
#include "llib/gui/colorpickerdlg.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/updown.h"
#include "llib/gtk/viewbase.h"
#include "operationtypes.h"
#include "painter.h"
#include "pointer_testing.h"
#include "symbolpanel.h"
#include "ui_documents_testing.h"
#include "uitest.h"

namespace {

// --- A hand on the pointer and the keys ---

bool Hold(unsigned ms)
{
    return VGTestPassTimerDue(ms);
}

// A press and a release about 100 ms apart, the pointer resting on the point first.
bool UserClick(int sx, int sy)
{
    return VGPointerTo(sx, sy) && Hold(50) && Xdo({"mousedown", "1"}) && Hold(100) && Xdo({"mouseup", "1"}) &&
           Hold(100);
}

// Two quick clicks. The program tells them apart by the server's times, so the server keeps the
// pauses: a busy test process, which is also the program, cannot stretch them past a double
// click, and the busy program handles them late, as it would a hand's.
bool UserDoubleClick(int sx, int sy)
{
    if (!VGPointerTo(sx, sy) || !Hold(50)) return false;
    GdkDisplay* display = gdk_display_get_default();
    Display* d = display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
    if (!d) return false;
    for (int n = 0; n < 2; ++n) {
        if (!XTestFakeButtonEvent(d, 1, True, n > 0 ? 80 : CurrentTime)) return false;
        if (!XTestFakeButtonEvent(d, 1, False, 80)) return false;
    }
    XSync(d, False);
    return Hold(100);
}

// Press, a move in steps, release.
bool UserDrag(int ax, int ay, int bx, int by)
{
    if (!VGPointerTo(ax - 4, ay - 4) || !Hold(50) || !VGPointerTo(ax, ay) || !Hold(50)) return false;
    if (!Xdo({"mousedown", "1"}) || !Hold(100)) return false;
    const int steps = 8;
    for (int i = 1; i <= steps; ++i)
        if (!VGPointerTo(ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps) || !Hold(30)) return false;
    return Hold(100) && Xdo({"mouseup", "1"}) && Hold(100);
}

// Each key (a combination such as "ctrl+c") pressed and let go, about 100 ms after the last.
bool UserKeys(std::initializer_list<const char*> keys)
{
    for (const char* k : keys)
        if (!Xdo({"key", k}) || !Hold(100)) return false;
    return true;
}

bool UserType(const std::string& text)
{
    for (char c : text)
        if (!Xdo({"type", std::string(1, c)}) || !Hold(100)) return false;
    return true;
}

// --- Menus ---

// The menu up on the screen, or null.
GtkWidget* ShownMenu()
{
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) {
        GtkWidget* top = GTK_WIDGET(t->data);
        if (!gtk_widget_get_mapped(top) || gtk_window_get_window_type(GTK_WINDOW(top)) != GTK_WINDOW_POPUP) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(top));
        if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child)) found = child;
    }
    g_list_free(tops);
    return found;
}

// A menu opened by a plain click at a screen point and left up a while; then an item of it
// clicked, or, without one, the menu looked at and closed with Escape. With drag, the button
// is held from the opening press onto the item and let go there. The menu runs a loop of
// its own until it closes, so the hand is driven from a timer.
struct MenuPick {
    int sx = 0, sy = 0;  // the click that opens the menu
    int button = 1;
    int command = 0;                          // the item to choose; 0 for none
    bool drag = false;  // held from the press, moved onto the item and let go there
    std::function<void(GtkWidget*)> inspect;  // called with the menu once it has stayed up
    bool shown = false;   // a menu came up
    bool stayed = false;  // and was still up well after the release
    bool ended = false;   // the item was clicked, or Escape given, and the menu went
    bool done = false;
    int stage = 0, ticks = 0;
    gint64 since = 0;

    bool Passed(int ms) const { return g_get_monotonic_time() - since >= gint64(ms) * 1000; }
    void Next(int to)
    {
        stage = to;
        since = g_get_monotonic_time();
        ticks = 0;
    }
    void Finish()
    {
        if (GtkWidget* menu = ShownMenu()) gtk_menu_popdown(GTK_MENU(menu));
        done = true;
    }
    // The pointer moved from the opening click onto the middle of the item.
    bool MoveOntoItem(GtkWidget* menu) const
    {
        GtkWidget* item = LCocoaMenuImpl::findFirstItem(menu, command);
        int ix = 0, iy = 0;
        if (!item || !VGControlScreenPoint(item, gtk_widget_get_allocated_width(item) / 2,
                                           gtk_widget_get_allocated_height(item) / 2, ix, iy))
            return false;
        return VGPointerTo((sx + ix) / 2, (sy + iy) / 2) && VGPointerTo(ix, iy);
    }
    bool Button(bool down) const { return Xdo({down ? "mousedown" : "mouseup", std::to_string(button)}); }
    // A press and its release 100 ms later, the pause kept by the server: a test process slowed
    // by load would hold the button longer, and a menu takes a late release as a choice.
    bool Click() const
    {
        GdkDisplay* display = gdk_display_get_default();
        Display* d = display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
        if (!d || !XTestFakeButtonEvent(d, unsigned(button), True, CurrentTime) ||
            !XTestFakeButtonEvent(d, unsigned(button), False, 100))
            return false;
        XSync(d, False);
        return true;
    }
    // The next stage, or -1 to give up.
    int Step(GtkWidget* menu)
    {
        switch (stage) {
        case 0:
            if (drag) return Button(true) ? 7 : -1;
            return Click() ? 2 : -1;
        case 7:
            if (!menu) return Passed(10000) ? -1 : stage;
            shown = true;
            if (!Passed(200)) return stage;
            return MoveOntoItem(menu) ? 8 : -1;
        case 8:
            // Let go well after the press, over the item.
            if (!menu) return -1;
            if (!Passed(600)) return stage;
            stayed = true;
            return Button(false) ? 5 : -1;
        case 2: {
            if (menu) shown = true;
            if (shown && !menu) return -1;  // closed by the release
            if (!shown) return Passed(10000) ? -1 : stage;
            // Well after the release, which has been handled by then.
            if (!Passed(400) || ticks < 20) return stage;
            stayed = true;
            if (inspect) inspect(menu);
            if (command == 0) return Xdo({"key", "Escape"}) ? 5 : -1;
            return MoveOntoItem(menu) ? 3 : -1;
        }
        case 3:
            if (!Passed(150)) return stage;
            return Xdo({"mousedown", "1"}) ? 4 : -1;
        case 4:
            if (!Passed(100)) return stage;
            return Xdo({"mouseup", "1"}) ? 5 : -1;
        case 5:
            if (!menu) {
                ended = true;
                return 6;
            }
            return Passed(10000) ? -1 : stage;
        }
        return -1;
    }
    static gboolean Tick(gpointer data)
    {
        MenuPick& p = *static_cast<MenuPick*>(data);
        if (p.done) return G_SOURCE_REMOVE;
        ++p.ticks;
        const int next = p.Step(ShownMenu());
        if (next == 6) {
            p.done = true;
            return G_SOURCE_REMOVE;
        }
        if (next < 0) {
            p.Finish();
            return G_SOURCE_REMOVE;
        }
        if (next != p.stage) p.Next(next);
        return G_SOURCE_CONTINUE;
    }
    // Runs the hand from the pointer's rest at the point to the menu's end.
    ::testing::AssertionResult Run()
    {
        if (!VGPointerTo(sx, sy) || !Hold(50)) return ::testing::AssertionFailure() << "pointer";
        g_timeout_add(10, &MenuPick::Tick, this);
        if (!VGTestWaitFor([&] { return done; }, 30000)) {
            Finish();
            // The timer still holds the record: let it end before it goes.
            (void)VGTestWaitFor([] { return false; }, 100);
            return ::testing::AssertionFailure() << "the hand got no further than stage " << stage;
        }
        if (!shown) return ::testing::AssertionFailure() << "no menu came up";
        if (!stayed) return ::testing::AssertionFailure() << "the menu closed with the click's release";
        if (!ended) return ::testing::AssertionFailure() << "the menu stayed after stage " << stage;
        return ::testing::AssertionSuccess();
    }
};

// The click at the point opens a menu that stays up; the item of command is then clicked.
::testing::AssertionResult PickFromMenu(int sx, int sy, int command)
{
    MenuPick pick;
    pick.sx = sx;
    pick.sy = sy;
    pick.command = command;
    return pick.Run();
}

// --- The drawing ---

// The scene drawn off the screen at the view's own transform, on white.
struct Picture {
    int width = 0, height = 0;
    Mat2<float> transform;
    std::vector<LPixelColour> pixels;

    explicit Picture(KDDocumentView& view)
    {
        GtkWidget* paint = view.GetPaintView();
        const int scale = gtk_widget_get_scale_factor(paint);
        width = gtk_widget_get_allocated_width(paint) * scale;
        height = gtk_widget_get_allocated_height(paint) * scale;
        transform = view.GetViewTransform();
        LImageBuffer image(LImageFormat(B8G8R8A8, width, height, false), true);
        if (image.Clear(LPixelColour(0xFFFFFFFFu)) != LProcessResultSuccess) return;
        {
            LImageBufferPainter surface(image);
            KDSurfacePainter painter(surface.GetPaintContext());
            view.Draw(view.GetRootNode(), painter, LBoundingBox2T<float>(0, 0, float(width), float(height)), transform,
                      nullptr);
        }
        for (LImageConstIterator p(image, LImageScanOrder0); p.IsValid(); p.Next()) pixels.push_back(p.Read());
    }
    // The view pixels of a document box, shrunk by inset pixels on every side.
    void Pixels(const KDSymbol* s, int inset, int& left, int& top, int& right, int& bottom) const
    {
        const Vec2<float> a = transform.Transform(s->vPosition - s->vHalfSize);
        const Vec2<float> b = transform.Transform(s->vPosition + s->vHalfSize);
        left = std::max(0, int(std::min(a.x, b.x)) + inset);
        right = std::min(width - 1, int(std::max(a.x, b.x)) - inset);
        top = std::max(0, int(std::min(a.y, b.y)) + inset);
        bottom = std::min(height - 1, int(std::max(a.y, b.y)) - inset);
    }
    bool Ink(int x, int y) const
    {
        const LPixelColour c = pixels[size_t(y) * size_t(width) + size_t(x)];
        return c.GetRed() < 235 || c.GetGreen() < 235 || c.GetBlue() < 235;
    }
    // Parts of the shape's left and right edges (rows of its middle half) drawn in some colour.
    double OutlineDrawn(const KDSymbol* s) const
    {
        int l = 0, t = 0, r = 0, b = 0;
        Pixels(s, 0, l, t, r, b);
        int rows = 0, drawn = 0;
        for (int y = t + (b - t) / 4; y <= b - (b - t) / 4; ++y, ++rows)
            for (int edge : {l, r}) {
                bool any = false;
                for (int x = std::max(0, edge - 2); x <= std::min(width - 1, edge + 2); ++x) any = any || Ink(x, y);
                drawn += any;
            }
        return rows ? drawn / (2.0 * rows) : 0;
    }
};

// Pixels that differ between two drawings, inside the box or, with outside, everywhere but
// the boxes.
int Changed(const Picture& before, const Picture& after, const std::vector<const KDSymbol*>& shapes, int inset,
            bool outside)
{
    if (before.pixels.size() != after.pixels.size()) return -1;
    std::vector<char> inShape(before.pixels.size(), 0);
    for (const KDSymbol* s : shapes) {
        int l = 0, t = 0, r = 0, b = 0;
        after.Pixels(s, outside ? -inset : inset, l, t, r, b);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x) inShape[size_t(y) * size_t(after.width) + size_t(x)] = 1;
    }
    int n = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        if (bool(inShape[i]) != outside && !(before.pixels[i] == after.pixels[i])) ++n;
    return n;
}

std::string TextOf(const KDObject* o)
{
    if (!o || !o->pText) return "<none>";
    const char* s = o->pText->text.text.GetBuffer();
    return s ? std::string(s, o->pText->GetStringLength()) : std::string();
}

class CorePathTest : public PanelPointerTest {
protected:
    // The started window, active, and a new blank diagram made with Ctrl+B, laid out and placed
    // on the screen with the side panel on the flowchart shapes; null (the failure noted) when
    // it did not come up so.
    KDSymbolPanel* StartNewBlank(std::initializer_list<const char*> variantsOn = {})
    {
        // A fresh user's catalogue.
        (void)LUserSettingDeleteItem("Settings", "CurrentCatalogType");
        MainDialog* w = Start(variantsOn);
        if (!w || !VGTestWaitMainActive(*w)) return nullptr;
        // Away first: a move to where the pointer already is sends no motion.
        (void)Xdo({"mousemove", "--sync", "1", "1"});
        EXPECT_EQ(w->currentDocumentWindow, nullptr);
        KDSymbolPanel* panel = NewBlank();
        if (!panel) return nullptr;
        EXPECT_EQ(panel->GetCatalogue(), 1) << "a new diagram starts on the flowchart shapes";
        return VGTestWaitPlaced(w->pNativeWindow) ? panel : nullptr;
    }
    // Ctrl+B in the started window: its new blank diagram current and laid out; the side panel,
    // or null (the failure noted).
    KDSymbolPanel* NewBlank()
    {
        MainDialog* w = window;
        KDDocumentWindow* before = w->currentDocumentWindow;
        if (!UserKeys({"ctrl+b"}) ||
            !VGTestWaitFor([&] { return w->currentDocumentWindow && w->currentDocumentWindow != before; }))
            return nullptr;
        KDSymbolPanel* panel = w->SidePanel();
        if (!panel) return nullptr;
        GtkWidget* canvas = Editor().view->GetPaintView();
        const bool shown = VGTestWaitFor([&] {
            return gtk_widget_get_mapped(panel->symbols.GetPaintView()) && gtk_widget_get_mapped(canvas) &&
                   gtk_widget_get_allocated_width(canvas) > 200 && !w->currentDocumentWindow->zoomToFitPending;
        });
        EXPECT_TRUE(shown);
        return shown ? panel : nullptr;
    }
    // The document point in the middle of the canvas.
    Vec2<float> CanvasCentre() const
    {
        KDDocumentView& view = *Editor().view;
        GtkWidget* canvas = view.GetPaintView();
        const float scale = float(gtk_widget_get_scale_factor(canvas));
        return view.GetViewTransform().InverseTransform(Vec2<float>(gtk_widget_get_allocated_width(canvas) * scale / 2,
                                                                    gtk_widget_get_allocated_height(canvas) * scale / 2));
    }

    static int RowCount(const KDPanelGrid& grid) { return int((grid.entryCount + grid.columnCount - 1) / grid.columnCount); }

    // The screen point over a document point, which the canvas shows.
    bool ScreenPoint(const Vec2<float>& at, int& sx, int& sy) const
    {
        GtkWidget* canvas = Editor().view->GetPaintView();
        int cx = 0, cy = 0;
        if (!VGDocumentScreenPoint(*Editor().view, at, sx, sy) || !VGControlScreenPoint(canvas, 0, 0, cx, cy)) return false;
        const int scale = gtk_widget_get_scale_factor(canvas);
        return sx >= cx && sy >= cy && sx < cx + gtk_widget_get_allocated_width(canvas) * scale &&
               sy < cy + gtk_widget_get_allocated_height(canvas) * scale;
    }
    bool ClickOn(const Vec2<float>& at)
    {
        int sx = 0, sy = 0;
        return ScreenPoint(at, sx, sy) && UserClick(sx, sy);
    }
    bool DragOn(const Vec2<float>& from, const Vec2<float>& to)
    {
        int ax = 0, ay = 0, bx = 0, by = 0;
        return ScreenPoint(from, ax, ay) && ScreenPoint(to, bx, by) && UserDrag(ax, ay, bx, by);
    }
    // The Process entry (or another of the panel's entries) clicked on the panel, then the page
    // at the point: the one new shape.
    KDSymbol* Place(KDSymbolPanel& panel, const Vec2<float>& at, int entry = 2)
    {
        int sx = 0, sy = 0;
        if (!CellPoint(panel.symbols, entry, sx, sy) || !UserClick(sx, sy)) return nullptr;
        if (!VGTestWaitFor([&] { return dynamic_cast<CreateSymbolOperation*>(Editor().operation) != nullptr; }))
            return nullptr;
        const size_t before = TopLevel(kKDObjectTypeSymbol).size();
        if (!ClickOn(at)) return nullptr;
        if (!VGTestWaitFor([&] {
                return TopLevel(kKDObjectTypeSymbol).size() >= before + 1 &&
                       dynamic_cast<CreateSymbolOperation*>(Editor().operation) == nullptr;
            }))
            return nullptr;
        // Nothing more comes of the click.
        if (!VGTestSettle() || TopLevel(kKDObjectTypeSymbol).size() != before + 1) return nullptr;
        return static_cast<KDSymbol*>(TopLevel(kKDObjectTypeSymbol).back());
    }
    // A new blank diagram with one shape whose label is being edited: "ab cd" typed, "cd"
    // selected with the keys or with a drag from the label's middle (about its space) over its
    // end. The shape, or null.
    KDSymbol* EditWithLastWordSelected(bool drag)
    {
        KDSymbolPanel* panel = StartNewBlank();
        KDSymbol* s = panel ? Place(*panel, Vec2<float>(100, 90)) : nullptr;
        int sx = 0, sy = 0;
        if (!s || !ScreenPoint(s->vPosition, sx, sy)) return ADD_FAILURE() << "no shape placed", nullptr;
        if (!UserDoubleClick(sx, sy)) return nullptr;
        KDEditor& editor = Editor();
        if (!VGTestWaitFor([&] { return editor.operation && editor.operation->IsCapturingKeys(); }))
            return ADD_FAILURE() << "no label edit", nullptr;
        const bool selected = UserType("ab cd") && (drag ? DragOn(s->vPosition, Inside(s, 0.9f, 0))
                                                        : UserKeys({"shift+Left", "shift+Left"}));
        return selected ? s : nullptr;
    }
    // The catalogue chosen from the menu of the panel's title.
    bool ChooseCatalogue(KDSymbolPanel& panel, int catalogue)
    {
        GtkWidget* title = panel.title.GetPaintView();
        int sx = 0, sy = 0;
        return VGControlScreenPoint(title, gtk_widget_get_allocated_width(title) / 2,
                                    gtk_widget_get_allocated_height(title) / 2, sx, sy) &&
               PickFromMenu(sx, sy, kKDCommandCatalogueFirst + catalogue) &&
               VGTestWaitFor([&] { return panel.GetCatalogue() == catalogue; }) && VGTestSettle();
    }
    // The text of the current document's tab.
    std::string TabText() const
    {
        const int index = window->tabBar.GetSelectedTabIndex();
        const LTab* t = index >= 0 ? window->tabBar.GetTabAtIndex(unsigned(index)) : nullptr;
        return t && t->text.GetBuffer() ? t->text.GetBuffer() : "";
    }
    // A pool placed, a Process in each of its first two lanes (joined by Auto Connect), the pool
    // dragged by its header: the shapes and their connector go with it, and one undo brings
    // them all back.
    void CarryAPoolWithItsContents(KDSymbolPanel& panel);
    // Two classes, a straight connector dragged from the middle of one to the middle of the
    // other: it joins them, drawn from outline to outline.
    void JoinTwoClasses(KDSymbolPanel& panel);
    // A class widened by its right handle in steps: its top edge stays.
    void WidenAClass(KDSymbolPanel& panel);
    // A pool carried with its contents, then two classes joined, each in a new diagram.
    void PoolAndClassesInNewDiagrams();

    // The screen point of a ribbon item of the current tab: its middle, or its arrow part.
    bool RibbonPoint(int command, bool arrow, int& sx, int& sy) const
    {
        LTabbedToolBarPrivate* ribbon = window->pImpl;
        LTabbedToolBarTabInternal* tab = ribbon ? ribbon->CurrentTab() : nullptr;
        LToolBarItemInternal* item = nullptr;
        for (int i = 0; tab && i < tab->itemCount && !item; ++i)
            if (tab->items[i].command == command && tab->items[i].drawn) item = &tab->items[i];
        GtkWidget* control = LMacWindow::GetControlHandle(window->hView, kMainRibbon);
        if (!item || !control || item->width <= 0) return false;
        const int x = arrow ? item->x + item->width - 6 : item->x + item->width / 2;
        if (arrow && !ribbon->IsSplitArrowPart(*item, x)) return false;
        const double scale = window->GetBackingScaleFactor();
        return VGControlScreenPoint(control, int(x / scale), int((item->y + item->height / 2) / scale), sx, sy);
    }
    // The shape's label's size in half-points, typed in the ribbon's Font pop-over over the size
    // it shows: nothing applies on the way, Return applies it as one step.
    void TypeAFontSizeOverTheSelection(KDSymbol* s, int points, bool thenClose);
    // Edit Colors from a colour box of the open pop-over, a colour typed into its hex field and
    // Enter: the picker closes with it and the shape takes it (taken); the pop-over stays, and a
    // click outside closes it.
    void EnterInTheEditColorsHexField(KDSymbol* s, LModelessDialog* popup, GtkWidget* box,
                                      const std::function<bool()>& taken);
    // The core path's keys in a style pop-over: a size typed over the selection's, then the
    // text colour typed in Edit Colors with Enter.
    void KeysInTheStylePopovers(KDSymbol* s);
    // A shape placed and its label typed after a double click; null (the failure noted) when not.
    KDSymbol* PlaceWithLabel(KDSymbolPanel& panel, const Vec2<float>& at, const char* label);
};

}  // namespace

TEST_F(CorePathTest, AFirstDiagramFromNewToReopened)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Scale one only: at twice the size the private display leaves the panel's grid no room.
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    MainDialog* w = window;
    KDEditor& editor = Editor();
    ASSERT_EQ(editor.document->pFirstChild, nullptr);

    // The first shape: one click on the panel, one on the page; it stays where it was put.
    const Vec2<float> atA(50, 50), atB(160, 120);
    KDSymbol* a = Place(*panel, atA);
    ASSERT_NE(a, nullptr) << "the first shape of a new diagram is placed and stays";
    EXPECT_NEAR(a->vPosition.x, atA.x, 1.0f);
    EXPECT_NEAR(a->vPosition.y, atA.y, 1.0f);

    // Its label typed after a double click, spaces and all, each character once.
    int sx = 0, sy = 0;
    ASSERT_TRUE(ScreenPoint(a->vPosition, sx, sy));
    ASSERT_TRUE(UserDoubleClick(sx, sy));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.operation != nullptr; })) << "the double click edits the label";
    ASSERT_TRUE(UserType("a b x"));
    ASSERT_TRUE(ClickOn(Vec2<float>(130, 200)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.operation == nullptr; }));
    EXPECT_EQ(TextOf(a), "a b x");
    // A font size typed over the selection's, and Enter in a dialog field.
    KeysInTheStylePopovers(a);
    if (HasFatalFailure()) return;

    // A second shape, joined to the first by Auto Connect.
    KDSymbol* b = Place(*panel, atB);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(TopLevel(kKDObjectTypeConnector).size(), 1u);
    const KDConnector* joined = static_cast<KDConnector*>(TopLevel(kKDObjectTypeConnector)[0]);
    EXPECT_EQ(joined->pSymbolA, a);
    EXPECT_EQ(joined->pSymbolB, b);

    // Both framed with a drag from the empty page, then G: one group, drawn, not selected.
    ASSERT_TRUE(DragOn(Vec2<float>(10, 15), Vec2<float>(215, 165)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size >= 2 && !editor.autoScroll; }));
    ASSERT_TRUE(UserKeys({"g"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeGroup).size() == 1; }));
    KDObject* group = TopLevel(kKDObjectTypeGroup)[0];
    EXPECT_EQ(a->pParent, group);
    EXPECT_EQ(b->pParent, group);
    ASSERT_TRUE(VGTestSettle());
    {
        const Picture grouped(*editor.view);
        EXPECT_GT(grouped.OutlineDrawn(a), 0.9) << "the grouped shapes are drawn";
        EXPECT_GT(grouped.OutlineDrawn(b), 0.9);
    }
    // One member clicked: the group is taken whole. Shift+G ungroups it.
    ASSERT_TRUE(ClickOn(Inside(b, -0.5f, 0.5f)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == group; }))
        << "a click on a member selects its group";
    ASSERT_TRUE(UserKeys({"shift+g"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeGroup).empty(); }));
    const std::vector<KDObject*> freed = TopLevel(kKDObjectTypeSymbol);
    EXPECT_EQ(freed, (std::vector<KDObject*>{a, b}));

    // The first shape copied, the pointer moved to free space, pasted: one shape more, joined by
    // Auto Connect to the shape created last, as a new shape would be.
    ASSERT_TRUE(ClickOn(Inside(a, -0.5f, -0.5f)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == a; }));
    ASSERT_TRUE(UserKeys({"ctrl+c"}));
    ASSERT_TRUE(ScreenPoint(Vec2<float>(50, 170), sx, sy) && VGPointerTo(sx - 20, sy) && Hold(30) &&
                VGPointerTo(sx, sy) && Hold(50));
    const size_t connectors = TopLevel(kKDObjectTypeConnector).size();
    ASSERT_TRUE(UserKeys({"ctrl+v"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeSymbol).size() == 3; }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(TopLevel(kKDObjectTypeSymbol).size(), 3u) << "one copy";
    const KDSymbol* copy = static_cast<KDSymbol*>(TopLevel(kKDObjectTypeSymbol).back());
    EXPECT_EQ(TextOf(copy), "a b x");
    ASSERT_EQ(TopLevel(kKDObjectTypeConnector).size(), connectors + 1);
    EXPECT_EQ(static_cast<KDConnector*>(TopLevel(kKDObjectTypeConnector).back())->pSymbolB, copy);

    // The catalogue menu from a plain click on the panel's title; another catalogue chosen.
    GtkWidget* title = panel->title.GetPaintView();
    ASSERT_TRUE(VGControlScreenPoint(title, gtk_widget_get_allocated_width(title) / 2,
                                     gtk_widget_get_allocated_height(title) / 2, sx, sy));
    EXPECT_TRUE(PickFromMenu(sx, sy, kKDCommandCatalogueFirst + 0));
    EXPECT_TRUE(VGTestWaitFor([&] { return panel->GetCatalogue() == 0; }));

    // The arrow of the ribbon's Connector: Straight, and the connector tool with it.
    ASSERT_TRUE(RibbonPoint(2001, true, sx, sy));
    EXPECT_TRUE(PickFromMenu(sx, sy, 2101));
    ASSERT_TRUE(VGTestWaitFor([&] { return w->defaultConnectorType == 1 && editor.tool == kKDToolConnector; }));

    // A connector drawn from the first shape's middle to the second's: attached at both
    // centres, drawn only between the outlines.
    ASSERT_TRUE(VGTestSettle());
    const Picture unjoined(*editor.view);
    const size_t before = TopLevel(kKDObjectTypeConnector).size();
    ASSERT_TRUE(DragOn(a->vPosition, b->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeConnector).size() == before + 1 && !editor.autoScroll; }));
    const KDConnector* k = static_cast<KDConnector*>(TopLevel(kKDObjectTypeConnector).back());
    EXPECT_EQ(k->nConnectorType, 1);
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_EQ(k->pSymbolB, b);
    const Vec2<float> start = k->arPoints[0], end = k->arPoints[k->arPoints.size - 1];
    EXPECT_NEAR(start.x, a->vPosition.x, 1e-3) << "attached at the centres";
    EXPECT_NEAR(start.y, a->vPosition.y, 1e-3);
    EXPECT_NEAR(end.x, b->vPosition.x, 1e-3);
    EXPECT_NEAR(end.y, b->vPosition.y, 1e-3);
    ASSERT_TRUE(VGTestSettle());
    const Picture drawn(*editor.view);
    EXPECT_EQ(Changed(unjoined, drawn, {a, b}, 4, false), 0) << "nothing drawn inside the shapes";
    const Vec2<float> ta = drawn.transform.Transform(a->vPosition), tb = drawn.transform.Transform(b->vPosition);
    const double length = std::hypot(double(tb.x - ta.x), double(tb.y - ta.y));
    EXPECT_GT(Changed(unjoined, drawn, {a, b}, 0, true), int(length / 4)) << "the line between them";

    // Saved under a name, closed, opened again: the zoom and the texts as they were.
    ASSERT_TRUE(UserKeys({"Escape"}));
    const std::string path = documentsFolder + "/First diagram.vgd";
    const float zoom = editor.view->zoom;
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(documentsFolder, "First diagram.vgd"));
        // The arrow of the ribbon's Save: Save As...
        ASSERT_TRUE(RibbonPoint(1005, true, sx, sy));
        EXPECT_TRUE(PickFromMenu(sx, sy, 1006));
        ASSERT_TRUE(VGTestWaitFor([&] { return panels.seen.size() == 1 && std::filesystem::exists(path); }));
        ASSERT_TRUE(VGTestSettle());
    }
    // The keys go to the window once the window manager has given it back the focus the file
    // panel took, as a user types once the window shows active again.
    ASSERT_TRUE(VGTestWaitMainActive(*w));
    ASSERT_TRUE(UserKeys({"ctrl+w"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return w->currentDocumentWindow == nullptr; }));
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::OpenStep(path));
        ASSERT_TRUE(UserKeys({"ctrl+o"}));
        ASSERT_TRUE(VGTestWaitFor([&] {
            return panels.seen.size() == 1 && w->currentDocumentWindow &&
                   !w->currentDocumentWindow->zoomToFitPending;
        }));
    }
    ASSERT_TRUE(VGTestSettle());
    EXPECT_FLOAT_EQ(Editor().view->zoom, zoom);
    std::vector<std::string> texts;
    for (KDObject* o : TopLevel(kKDObjectTypeSymbol)) texts.push_back(TextOf(o));
    EXPECT_EQ(texts, (std::vector<std::string>{"a b x", "<none>", "a b x"}));
    EXPECT_EQ(TopLevel(kKDObjectTypeConnector).size(), 3u);
    const std::string bytes = uidoc::ReadFile(path);
    EXPECT_NE(bytes.find("a b x"), std::string::npos);
    EXPECT_EQ(bytes.find("a  b"), std::string::npos) << "each space stored once";
    PoolAndClassesInNewDiagrams();
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// One notch of the wheel over the panel's shapes scrolls them a row and back; a shape dragged
// from the panel onto the page is placed where it is let go.
TEST_F(CorePathTest, ThePanelScrollsWithTheWheelAndPlacesADroppedShape)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDPanelGrid& grid = panel->symbols;
    const int row = grid.CellHeight();
    const int rows = RowCount(grid);
    ASSERT_GT(rows * row, grid.GetHeight() + row) << "the flowchart shapes need scrolling in this display";
    ASSERT_EQ(grid.scrollOffset, 0);
    int sx = 0, sy = 0;
    ASSERT_TRUE(CellPoint(grid, 4, sx, sy) && VGPointerTo(sx, sy) && Hold(50));
    ASSERT_TRUE(Xdo({"click", "5"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return grid.scrollOffset == row; })) << "down a row, at " << grid.scrollOffset;
    ASSERT_TRUE(Hold(100) && Xdo({"click", "4"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return grid.scrollOffset == 0; })) << "back up, at " << grid.scrollOffset;
    ASSERT_TRUE(Xdo({"click", "4"}) && VGTestSettle());
    EXPECT_EQ(grid.scrollOffset, 0) << "not above the first row";

    // The Process entry dragged onto the page.
    const Vec2<float> at(100, 80);
    int cx = 0, cy = 0, px = 0, py = 0;
    ASSERT_TRUE(CellPoint(grid, 2, cx, cy) && ScreenPoint(at, px, py));
    ASSERT_TRUE(UserDrag(cx, cy, px, py));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeSymbol).size() == 1; })) << "the drop places the shape";
    ASSERT_TRUE(VGTestSettle());
    ASSERT_EQ(TopLevel(kKDObjectTypeSymbol).size(), 1u);
    const KDSymbol* s = static_cast<KDSymbol*>(TopLevel(kKDObjectTypeSymbol)[0]);
    // Where it fell, snapped to the grid.
    const float step = window->gridDistance;
    EXPECT_NEAR(s->vPosition.x, at.x, step);
    EXPECT_NEAR(s->vPosition.y, at.y, step);
    EXPECT_EQ(dynamic_cast<CreateSymbolOperation*>(Editor().operation), nullptr) << "the shape tool is spent";
}

// The flowchart shapes scrolled to their end with the wheel; a longer catalogue chosen from the
// catalogue menu then opens at its first row, its scroll bar at the top.
TEST_F(CorePathTest, ANewlyChosenCatalogueOpensAtItsFirstRow)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDPanelGrid& grid = panel->symbols;
    const int row = grid.CellHeight();
    const int rows = RowCount(grid);
    const int most = rows * row - grid.GetHeight();
    ASSERT_GT(most, row) << "the flowchart shapes need scrolling in this display";
    int sx = 0, sy = 0;
    ASSERT_TRUE(CellPoint(grid, 1, sx, sy) && VGPointerTo(sx, sy) && Hold(50));
    for (int n = 0; n < rows && grid.scrollOffset < most; ++n) {
        const int before = grid.scrollOffset;
        ASSERT_TRUE(Xdo({"click", "5"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return grid.scrollOffset > before; })) << "at " << before;
        ASSERT_TRUE(Hold(100));
    }
    ASSERT_EQ(grid.scrollOffset, most);

    // Business Processes: many more rows than the panel shows.
    const int longer = 10;
    GtkWidget* title = panel->title.GetPaintView();
    int tx = 0, ty = 0;
    ASSERT_TRUE(VGControlScreenPoint(title, gtk_widget_get_allocated_width(title) / 2,
                                     gtk_widget_get_allocated_height(title) / 2, tx, ty));
    ASSERT_TRUE(PickFromMenu(tx, ty, kKDCommandCatalogueFirst + longer));
    ASSERT_TRUE(VGTestWaitFor([&] { return panel->GetCatalogue() == longer; }));
    ASSERT_TRUE(VGTestSettle());
    const int longerRows = RowCount(grid);
    ASSERT_GT(longerRows * row - grid.GetHeight(), most) << "the new catalogue scrolls further";
    EXPECT_EQ(grid.scrollOffset, 0) << "its first row shows";
    EXPECT_EQ(panel->SBGetPosition(kKDPanelSymbolScrollBar), 0) << "its scroll bar is at the top";
    EXPECT_EQ(grid.HitTest(grid.CellWidth() / 2, row / 2), 0) << "the first entry is at the top left";
    EXPECT_EQ(panel->connectors.scrollOffset, 0);
}

// The font page of the window that shows above an in-place text edit, or null.
KDFontDialogEm* EditFontPage()
{
    GList* tops = gtk_window_list_toplevels();
    KDFontDialogEm* found = nullptr;
    std::function<void(GtkWidget*)> look = [&](GtkWidget* w) {
        if (found) return;
        if (LCocoaViewBase* base = LCocoaViewBase::Get(w))
            if (auto* page = dynamic_cast<KDFontDialogEm*>(base->llibWindow()); page && page->IsTextEditing())
                found = page;
        if (GTK_IS_CONTAINER(w)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(w));
            for (GList* c = children; c; c = c->next) look(GTK_WIDGET(c->data));
            g_list_free(children);
        }
    };
    for (GList* t = tops; t; t = t->next)
        if (gtk_widget_get_mapped(GTK_WIDGET(t->data))) look(GTK_WIDGET(t->data));
    g_list_free(tops);
    return found;
}

// The format of a shape's label at a character.
LFormattedTextStateIndependent LabelStateAt(const KDObject& o, uint64_t pos)
{
    LRichTextArea text(o.pText ? *o.pText : LRichTextArea());
    text.FindSegments(1000, 1000);
    return text.GetStateIndependent(pos);
}

// A label being edited, its last word selected with the keys or with a drag of the pointer: a
// click on B in the font window above the edit makes the selection bold, a click on the size's
// up arrow makes it a point larger; the rest stays as it was and the typing goes on.
TEST_F(CorePathTest, TheEditsFontWindowChangesTheSelectedText)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    for (const bool drag : {false, true}) {
        SCOPED_TRACE(drag ? "selected with a drag" : "selected with the keys");
        KDSymbol* s = EditWithLastWordSelected(drag);
        ASSERT_NE(s, nullptr);
        KDEditor& editor = Editor();
        KDFontDialogEm* page = nullptr;
        ASSERT_TRUE(VGTestWaitFor([&] { return (page = EditFontPage()) != nullptr; })) << "the edit's font window shows";
        GtkWidget* bold = LMacWindow::GetControlHandle(page->hView, kKDFontBold);
        GtkWidget* size = LMacWindow::GetControlHandle(page->hView, kKDFontSize);
        GtkWidget* stepper = size ? LCocoaInputUpDownImplStepper(size) : nullptr;
        ASSERT_TRUE(bold && stepper);
        ASSERT_TRUE(VGTestWaitFor([&] {
            return gtk_widget_get_mapped(bold) && gtk_widget_is_sensitive(bold) && gtk_widget_get_mapped(stepper) &&
                   gtk_widget_get_allocated_height(stepper) > 4;
        }));
        ASSERT_FALSE(page->GetCheck(kKDFontBold));
        auto stateAt = [&](uint64_t pos) { return LabelStateAt(*s, pos); };
        const int32_t points = stateAt(4).size;
        ASSERT_GT(points, 0);

        int bx = 0, by = 0;
        ASSERT_TRUE(VGControlScreenPoint(bold, gtk_widget_get_allocated_width(bold) / 2,
                                         gtk_widget_get_allocated_height(bold) / 2, bx, by));
        ASSERT_TRUE(UserClick(bx, by));
        EXPECT_TRUE(VGTestWaitFor([&] { return stateAt(3).bold && stateAt(4).bold; })) << "the selection is bold";
        EXPECT_TRUE(page->GetCheck(kKDFontBold));
        // The upper half of the size's arrows.
        ASSERT_TRUE(VGControlScreenPoint(stepper, gtk_widget_get_allocated_width(stepper) / 2,
                                         gtk_widget_get_allocated_height(stepper) / 4, bx, by));
        ASSERT_TRUE(UserClick(bx, by));
        EXPECT_TRUE(VGTestWaitFor([&] { return stateAt(4).size == points + 2; })) << "a point larger";
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(stateAt(3).size, points + 2);
        for (uint64_t pos : {0, 1}) {
            EXPECT_FALSE(stateAt(pos).bold) << pos;
            EXPECT_EQ(stateAt(pos).size, points) << pos;
        }
        ASSERT_TRUE(editor.operation && editor.operation->IsCapturingKeys()) << "the edit goes on";
        // The typing still reaches the label, over the selection.
        ASSERT_TRUE(UserType("e"));
        ASSERT_TRUE(ClickOn(Vec2<float>(180, 190)));
        ASSERT_TRUE(VGTestWaitFor([&] { return editor.operation == nullptr; }));
        const std::string text = TextOf(s);
        EXPECT_EQ(text.substr(0, 2), "ab") << text;
        EXPECT_EQ(text.back(), 'e') << text;
        EXPECT_EQ(text.find('c'), std::string::npos) << text;
        Stop();
    }
}

// A label being edited, its last word selected: a click into the size box of the edit's font
// window gives the box the keys while the label keeps its selection; the typed size waits for
// Return or Tab, Escape puts the size back; each time the keys go back to the label.
TEST_F(CorePathTest, TheEditsFontWindowTakesATypedSize)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbol* s = EditWithLastWordSelected(false);
    ASSERT_NE(s, nullptr);
    KDEditor& editor = Editor();
    KDFontDialogEm* page = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] { return (page = EditFontPage()) != nullptr; })) << "the edit's font window shows";
    GtkWidget* size = LMacWindow::GetControlHandle(page->hView, kKDFontSize);
    GtkWidget* field = size ? LCocoaInputUpDownImplTextField(size) : nullptr;
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(field) && gtk_widget_get_allocated_width(field) > 4; }));
    GtkWidget* label = editor.view ? editor.view->GetPaintView() : nullptr;
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(label); })) << "the label has the keys";
    auto stateAt = [&](uint64_t pos) { return LabelStateAt(*s, pos); };
    const int32_t points = stateAt(4).size;
    ASSERT_GT(points, 0);
    auto shown = [&] { return std::string(gtk_entry_get_text(GTK_ENTRY(field))); };

    struct Case {
        const char* typed;
        const char* key;
        int32_t halfPoints;  // the selection's size afterwards
    };
    const Case cases[] = {{"18", "Return", 36}, {"30", "Escape", 36}, {"20", "Tab", 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int32_t before = stateAt(4).size;
        int fx = 0, fy = 0;
        ASSERT_TRUE(VGControlScreenPoint(field, gtk_widget_get_allocated_width(field) / 2,
                                         gtk_widget_get_allocated_height(field) / 2, fx, fy));
        ASSERT_TRUE(UserClick(fx, fy));
        ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(field); })) << "the box has the keys";
        ASSERT_TRUE(editor.operation && editor.operation->IsCapturingKeys()) << "the edit goes on";
        ASSERT_TRUE(UserKeys({"ctrl+a"}));
        ASSERT_TRUE(UserType(c.typed));
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(shown(), c.typed) << "the digits go into the box";
        EXPECT_EQ(stateAt(4).size, before) << "nothing applies while the size is typed";
        ASSERT_TRUE(UserKeys({c.key}));
        EXPECT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(label); })) << "the keys go back to the label";
        EXPECT_TRUE(VGTestWaitFor([&] { return stateAt(4).size == c.halfPoints; }));
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(stateAt(3).size, c.halfPoints) << "the whole selection";
        EXPECT_EQ(shown(), std::to_string(c.halfPoints / 2));
        for (uint64_t pos : {0, 1}) EXPECT_EQ(stateAt(pos).size, points) << "outside the selection " << pos;
    }
    ASSERT_TRUE(editor.operation && editor.operation->IsCapturingKeys()) << "the edit goes on";
    // The typing goes on in the label, over the selection.
    ASSERT_TRUE(UserType("e"));
    ASSERT_TRUE(ClickOn(Vec2<float>(180, 190)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.operation == nullptr; }));
    EXPECT_EQ(TextOf(s), "ab e");
    Stop();
}

namespace {

// The middle of a control clicked.
bool ClickMiddleOf(GtkWidget* control)
{
    int sx = 0, sy = 0;
    return control && VGControlScreenPoint(control, gtk_widget_get_allocated_width(control) / 2,
                                           gtk_widget_get_allocated_height(control) / 2, sx, sy) &&
           UserClick(sx, sy);
}

// The first shown window of the toolkit whose object is a T, or null.
template <class T>
T* ShownWindowOf()
{
    GList* tops = gtk_window_list_toplevels();
    T* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) {
        GtkWidget* top = GTK_WIDGET(t->data);
        GtkWidget* content = gtk_widget_get_mapped(top) && GTK_IS_BIN(top) ? gtk_bin_get_child(GTK_BIN(top)) : nullptr;
        if (LCocoaViewBase* base = content ? LCocoaViewBase::Get(content) : nullptr)
            found = dynamic_cast<T*>(base->llibWindow());
    }
    g_list_free(tops);
    return found;
}

std::string EntryText(GtkWidget* field)
{
    return field ? gtk_entry_get_text(GTK_ENTRY(field)) : "<none>";
}

int UndoSteps(const KDEditor& editor)
{
    return editor.commands.nCurrent + 1;
}

std::string LastUndoStep(const KDEditor& editor)
{
    const KDCommandStack& c = editor.commands;
    return c.nCurrent >= 0 ? c.ppCommands[c.nCurrent]->GetName() : "";
}

// The hand at the modal colour picker, which runs inside the click that opens it: driven from a
// timer of that loop. Once the picker is active, a click into its hex field, the colour typed over
// what it shows, and Enter.
struct PickerHand {
    std::string hex;
    bool typed = false;  // the keys went
    std::string why;     // else what stopped them
    bool done = false;
    guint timer = 0;

    void Start() { timer = g_timeout_add(20, &PickerHand::Tick, this); }
    ~PickerHand()
    {
        if (timer) g_source_remove(timer);
    }
    static gboolean Tick(gpointer data)
    {
        PickerHand& h = *static_cast<PickerHand*>(data);
        LColorPickerDialogAdvanced* picker = ShownWindowOf<LColorPickerDialogAdvanced>();
        if (!picker || !picker->pNativeWindow || !gtk_window_is_active(GTK_WINDOW(picker->pNativeWindow)))
            return G_SOURCE_CONTINUE;
        h.timer = 0;
        GtkWidget* field = LMacWindow::GetControlHandle(picker->LCocoaWindow::hView, LColorPickerDialogAdvanced::kIdHex);
        // First the release of the press that opened it, 100 ms after the press.
        if (!Xdo({"mouseup", "1"}) || !Hold(100))
            h.why = "release";
        else if (!field || !gtk_widget_get_mapped(field))
            h.why = "no hex field shown";
        else if (!VGTestSettle() || !ClickMiddleOf(field) || !VGTestWaitFor([&] { return gtk_widget_has_focus(field); }))
            h.why = "the hex field takes no focus";
        else if (!UserKeys({"ctrl+a"}) || !UserType(h.hex) || !UserKeys({"Return"}))
            h.why = "keys";
        else
            h.typed = true;
        // A hand that did not get through leaves the picker with Escape.
        if (!h.typed) (void)UserKeys({"Escape"});
        h.done = true;
        return G_SOURCE_REMOVE;
    }
};

}  // namespace

void CorePathTest::TypeAFontSizeOverTheSelection(KDSymbol* s, int points, bool thenClose)
{
    KDEditor& editor = Editor();
    ASSERT_TRUE(ClickOn(s->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == s; }));
    int sx = 0, sy = 0;
    ASSERT_TRUE(RibbonPoint(3004, false, sx, sy));
    ASSERT_TRUE(UserClick(sx, sy));
    KDFontDialog* popup = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] {
        popup = dynamic_cast<KDFontDialog*>(window->pFontDialog);
        return popup && popup->IsWindowVisible() && gtk_window_is_active(GTK_WINDOW(popup->pNativeWindow));
    })) << "the Font pop-over shows";
    KDFontDialogEm* page = popup->Page();
    GtkWidget* field = LCocoaInputUpDownImplTextField(LMacWindow::GetControlHandle(page->hView, kKDFontSize));
    ASSERT_TRUE(field && VGTestWaitFor([&] { return gtk_widget_get_mapped(field); }));
    const int32_t before = LabelStateAt(*s, 0).size;
    const int steps = UndoSteps(editor);
    ASSERT_EQ(EntryText(field), std::to_string(before / 2));

    ASSERT_TRUE(ClickMiddleOf(field));
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(field); }));
    // BackSpace empties the field; Return then puts the size back.
    ASSERT_TRUE(UserKeys({"End", "BackSpace", "BackSpace", "BackSpace"}));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(EntryText(field), "") << "BackSpace empties the field";
    ASSERT_TRUE(UserKeys({"Return"}));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(EntryText(field), std::to_string(before / 2)) << "an empty size is set back";
    EXPECT_EQ(UndoSteps(editor), steps);
    // The size shown selected and typed over.
    ASSERT_TRUE(UserKeys({"ctrl+a"}));
    ASSERT_TRUE(UserType(std::to_string(points)));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(EntryText(field), std::to_string(points)) << "the digits typed, nothing written back";
    EXPECT_EQ(LabelStateAt(*s, 0).size, before) << "nothing applies while the size is typed";
    EXPECT_EQ(UndoSteps(editor), steps);
    ASSERT_TRUE(UserKeys({"Return"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return LabelStateAt(*s, 0).size == 2 * points; })) << "Return applies it";
    ASSERT_TRUE(VGTestSettle());
    EXPECT_EQ(UndoSteps(editor), steps + 1) << "one step";
    EXPECT_EQ(LastUndoStep(editor), "Apply Text Style");
    EXPECT_EQ(EntryText(field), std::to_string(points));
    if (!thenClose) return;
    // A click on the empty page closes the pop-over.
    ASSERT_TRUE(ClickOn(Vec2<float>(130, 200)));
    EXPECT_TRUE(VGTestWaitFor([&] { return !window->pFontDialog || !window->pFontDialog->IsWindowVisible(); }));
}

void CorePathTest::EnterInTheEditColorsHexField(KDSymbol* s, LModelessDialog* popup, GtkWidget* box,
                                                const std::function<bool()>& taken)
{
    KDEditor& editor = Editor();
    ASSERT_TRUE(popup && popup->IsWindowVisible());
    ASSERT_TRUE(box && VGTestWaitFor([&] { return gtk_widget_get_mapped(box); }));
    const int steps = UndoSteps(editor);
    PickerHand hand;
    hand.hex = "3366cc";
    hand.Start();
    ASSERT_TRUE(ClickMiddleOf(box));
    ASSERT_TRUE(VGTestWaitFor([&] { return hand.done; }));
    EXPECT_TRUE(hand.typed) << hand.why;
    EXPECT_TRUE(VGTestWaitFor([] { return ShownWindowOf<LColorPickerDialogAdvanced>() == nullptr; }))
        << "Enter in the hex field presses OK";
    EXPECT_TRUE(VGTestWaitFor(taken)) << "the shape takes the colour typed";
    EXPECT_GT(UndoSteps(editor), steps);
    ASSERT_TRUE(VGTestSettle());
    // The pop-over stays up through the window manager's focus changes after the picker, until
    // a click outside closes it; the next click reaches the shapes.
    ASSERT_TRUE(VGTestPassTimerDue(500));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(popup->IsWindowValid() && popup->IsWindowVisible()) << "the pop-over stays after the picker";
    ASSERT_TRUE(ClickOn(Vec2<float>(130, 200)));
    EXPECT_TRUE(VGTestWaitFor([&] { return (!window->pFillDialog || !window->pFillDialog->IsWindowVisible()) &&
                                           (!window->pFontDialog || !window->pFontDialog->IsWindowVisible()); }))
        << "a click outside closes the pop-over";
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 0; }));
    ASSERT_TRUE(ClickOn(Inside(s, -0.5f, 0.5f)));
    EXPECT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == s; }))
        << "the click reaches the shape";
    ASSERT_TRUE(ClickOn(Vec2<float>(130, 200)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 0; }));
}

KDSymbol* CorePathTest::PlaceWithLabel(KDSymbolPanel& panel, const Vec2<float>& at, const char* label)
{
    KDSymbol* s = Place(panel, at);
    int sx = 0, sy = 0;
    if (!s || !ScreenPoint(s->vPosition, sx, sy) || !UserDoubleClick(sx, sy)) return ADD_FAILURE() << "no shape", nullptr;
    KDEditor& editor = Editor();
    if (!VGTestWaitFor([&] { return editor.operation && editor.operation->IsCapturingKeys(); }))
        return ADD_FAILURE() << "no label edit", nullptr;
    if (!UserType(label) || !ClickOn(Vec2<float>(130, 200)) || !VGTestWaitFor([&] { return editor.operation == nullptr; }))
        return ADD_FAILURE() << "the label edit did not end", nullptr;
    return s;
}

void CorePathTest::KeysInTheStylePopovers(KDSymbol* s)
{
    TypeAFontSizeOverTheSelection(s, 14, false);
    if (HasFatalFailure()) return;
    auto* popup = dynamic_cast<KDFontDialog*>(window->pFontDialog);
    ASSERT_NE(popup, nullptr);
    EnterInTheEditColorsHexField(s, popup, LMacWindow::GetControlHandle(popup->Page()->hView, kKDFontColor), [s] {
        const auto c = LabelStateAt(*s, 0).color;
        return c.red >> 8 == 0x33 && c.green >> 8 == 0x66 && c.blue >> 8 == 0xcc;
    });
}

// A shape with a label, selected: the size typed over the one the ribbon's Font pop-over shows
// applies on Return, once.
TEST_F(CorePathTest, ASizeTypedInTheFontPopoverAppliesOnReturnAsOneStep)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDSymbol* s = PlaceWithLabel(*panel, Vec2<float>(80, 70), "ab");
    ASSERT_NE(s, nullptr);
    TypeAFontSizeOverTheSelection(s, 14, true);
    if (HasFatalFailure()) return;
    // Undo takes the one step back to the first size.
    const int32_t typed = LabelStateAt(*s, 0).size;
    ASSERT_TRUE(UserKeys({"ctrl+z"}));
    EXPECT_TRUE(VGTestWaitFor([&] { return LabelStateAt(*s, 0).size != typed; }));
}

// The Properties window's Font tab: a click in the size field and the size typed there run
// nothing of the main window's (no Open panel); the typed size applies on Return, as one step,
// never a step per key, also a size the arrows do not reach.
TEST_F(CorePathTest, ASizeTypedInPropertiesIsOneStep)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    // Any file panel that comes up is noted and cancelled.
    static int panels = 0;
    panels = 0;
    LFilePanelSetShownHook(
        [](GtkFileChooser* chooser, void*) {
            ++panels;
            gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        },
        nullptr);
    struct Unhook {
        ~Unhook() { LFilePanelSetShownHook(nullptr, nullptr); }
    } unhook;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDEditor& editor = Editor();
    KDSymbol* s = PlaceWithLabel(*panel, Vec2<float>(80, 70), "ab");
    ASSERT_NE(s, nullptr);
    // The main window's commands with the ids of the page's controls are noted and not run.
    static std::vector<int> reached;
    reached.clear();
    window->pCommandHook = [](MainDialog&, int id, const char*) {
        const bool page = id >= kKDFontSize && id <= kKDFontSizeEntered;
        if (page) reached.push_back(id);
        return page;
    };
    struct UnhookCommands {
        MainDialog* w;
        ~UnhookCommands() { w->pCommandHook = nullptr; }
    } unhookCommands{window};
    // Properties... from the shape's context menu.
    MenuPick pick;
    ASSERT_TRUE(ScreenPoint(s->vPosition, pick.sx, pick.sy));
    pick.button = 3;
    pick.command = 3011;
    ASSERT_TRUE(pick.Run());
    KDFontDialogEm* page = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] {
        page = editor.propertiesDialog ? dynamic_cast<KDFontDialogEm*>(editor.propertiesDialog->pFontPage) : nullptr;
        return page && editor.propertiesDialog->IsWindowVisible() && page->hView && gtk_widget_get_mapped(page->hView);
    })) << "Properties shows its Font tab";
    GtkWidget* field = LCocoaInputUpDownImplTextField(LMacWindow::GetControlHandle(page->hView, kKDFontSize));
    ASSERT_TRUE(field && VGTestWaitFor([&] { return gtk_widget_get_mapped(field); }));
    // Where the window manager puts it: shown at first in the screen's corner, over the ribbon,
    // a click aimed at the field would fall on the ribbon's Open.
    ASSERT_TRUE(VGTestWaitPlaced(editor.propertiesDialog->pNativeWindow));
    // A size the arrows reach, one above their 192, and one above 1000, which is put back.
    for (const char* typed : {"18", "500", "1500"}) {
        SCOPED_TRACE(typed);
        const int32_t before = LabelStateAt(*s, 0).size;
        const bool kept = atoi(typed) <= 1000;
        const int steps = UndoSteps(editor);
        ASSERT_TRUE(ClickMiddleOf(field));
        ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_has_focus(field); }));
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(panels, 0) << "the click opened a file panel";
        ASSERT_TRUE(UserKeys({"ctrl+a"}));
        ASSERT_TRUE(UserType(typed));
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(EntryText(field), typed);
        EXPECT_EQ(LabelStateAt(*s, 0).size, before) << "nothing applies while the size is typed";
        EXPECT_EQ(UndoSteps(editor), steps) << "no step per key";
        ASSERT_TRUE(UserKeys({"Return"}));
        if (kept) EXPECT_TRUE(VGTestWaitFor([&] { return LabelStateAt(*s, 0).size == 2 * atoi(typed); }));
        else EXPECT_TRUE(VGTestWaitFor([&] { return EntryText(field) == std::to_string(before / 2); }));
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(LabelStateAt(*s, 0).size, kept ? 2 * atoi(typed) : before);
        EXPECT_EQ(EntryText(field), kept ? std::string(typed) : std::to_string(before / 2));
        EXPECT_EQ(UndoSteps(editor), steps + (kept ? 1 : 0));
        if (kept) EXPECT_EQ(LastUndoStep(editor), "Apply Text Style");
        EXPECT_EQ(panels, 0) << "Return opened a file panel";
        EXPECT_TRUE(reached.empty()) << "the main window ran its command " << (reached.empty() ? 0 : reached[0]);
    }
}

// The ribbon's Font pop-over: a click on the font name box opens its list over the pop-over,
// which stays; a family chosen there becomes the label's.
TEST_F(CorePathTest, TheFontPopoversFamilyListOpensAndChooses)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDEditor& editor = Editor();
    KDSymbol* s = PlaceWithLabel(*panel, Vec2<float>(80, 70), "ab");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(ClickOn(s->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1; }));
    int sx = 0, sy = 0;
    ASSERT_TRUE(RibbonPoint(3004, false, sx, sy));
    ASSERT_TRUE(UserClick(sx, sy));
    KDFontDialog* popup = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] {
        popup = dynamic_cast<KDFontDialog*>(window->pFontDialog);
        return popup && popup->IsWindowVisible() && gtk_window_is_active(GTK_WINDOW(popup->pNativeWindow));
    }));
    GtkWidget* family = LMacWindow::GetControlHandle(popup->Page()->hView, kKDFontFamily);
    ASSERT_TRUE(family && VGTestWaitFor([&] { return gtk_widget_get_mapped(family); }));
    const std::string face = LabelStateAt(*s, 0).fontName;
    // The press opens the list; it is up well after the release, over the pop-over still shown.
    ASSERT_TRUE(ClickMiddleOf(family));
    GtkWidget* menu = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] { return (menu = ShownMenu()) != nullptr; })) << "the list opens";
    ASSERT_TRUE(VGTestPassTimerDue(400));
    EXPECT_EQ(ShownMenu(), menu) << "the list stays open";
    ASSERT_TRUE(window->pFontDialog == popup && popup->IsWindowVisible()) << "the pop-over stays";
    // A family other than the label's, shown on the screen, clicked.
    GtkWidget* item = nullptr;
    std::string chosen;
    GdkRectangle area{};
    GdkDisplay* display = gtk_widget_get_display(menu);
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, 0), &area);
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* i = items; i && !item; i = i->next) {
        GtkWidget* w = GTK_WIDGET(i->data);
        const char* label = GTK_IS_MENU_ITEM(w) ? gtk_menu_item_get_label(GTK_MENU_ITEM(w)) : nullptr;
        int ix = 0, iy = 0;
        if (!label || face == label || !gtk_widget_get_mapped(w) ||
            !VGControlScreenPoint(w, 4, gtk_widget_get_allocated_height(w) / 2, ix, iy))
            continue;
        if (iy > area.y + 40 && iy < area.y + area.height - 40) {
            item = w;
            chosen = label;
        }
    }
    g_list_free(items);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(ClickMiddleOf(item));
    EXPECT_TRUE(VGTestWaitFor([&] { return LabelStateAt(*s, 0).fontName == chosen; })) << chosen;
    EXPECT_TRUE(VGTestWaitFor([&] { return ShownMenu() == nullptr; }));
    EXPECT_EQ(LastUndoStep(editor), "Apply Text Style");
    EXPECT_TRUE(window->pFontDialog == popup && popup->IsWindowVisible()) << "the pop-over stays after the choice";
    // Then a click outside closes it.
    ASSERT_TRUE(ClickOn(Vec2<float>(130, 200)));
    EXPECT_TRUE(VGTestWaitFor([&] { return !window->pFontDialog || !window->pFontDialog->IsWindowVisible(); }));
}

// Home > Fill, Solid, Edit Colors: a colour typed into the hex field and Enter closes the picker
// with it; the pop-over then closes on a click outside and leaves the shapes to the clicks.
TEST_F(CorePathTest, EnterInEditColorsPicksAndTheFillPopoverThenClosesOutside)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDEditor& editor = Editor();
    KDSymbol* s = Place(*panel, Vec2<float>(80, 70));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(ClickOn(s->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == s; }));
    // D is Home > Fill, which the ribbon of this screen keeps in its overflow.
    ASSERT_TRUE(UserKeys({"d"}));
    KDFillDialog* popup = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] {
        popup = dynamic_cast<KDFillDialog*>(window->pFillDialog);
        return popup && popup->IsWindowVisible() && gtk_window_is_active(GTK_WINDOW(popup->pNativeWindow));
    })) << "the Fill pop-over shows";
    KDFillDialogEm* page = popup->Page();
    ASSERT_TRUE(ClickMiddleOf(LMacWindow::GetControlHandle(page->hView, kKDStyleSolid)));
    ASSERT_TRUE(VGTestWaitFor([&] { return page->GetRadioCheck(kKDStyleSolid); }));
    EnterInTheEditColorsHexField(s, popup, LMacWindow::GetControlHandle(page->hView, kKDStyleColor), [&] {
        const KDSolidBrush* brush = dynamic_cast<const KDSolidBrush*>(s->pFillBrush);
        return brush && brush->colour.red >> 8 == 0x33 && brush->colour.green >> 8 == 0x66 && brush->colour.blue >> 8 == 0xcc;
    });
}

// The item of the main window's menu bar that opens the menu with the title.
GtkWidget* MenuBarItem(const char* title)
{
    GtkWidget* bar = LMainMenu::GetMenuBar();
    GtkWidget* menu = bar ? LCocoaMenuImpl::getSubmenu(bar, title) : nullptr;
    GtkWidget* found = nullptr;
    GList* items = menu ? gtk_container_get_children(GTK_CONTAINER(bar)) : nullptr;
    for (GList* i = items; i && !found; i = i->next)
        if (GTK_IS_MENU_ITEM(i->data) && gtk_menu_item_get_submenu(GTK_MENU_ITEM(i->data)) == menu) found = GTK_WIDGET(i->data);
    g_list_free(items);
    return found;
}

// Select All, or Delete, in a new empty diagram shows its tip; the first click on Edit in the
// menu bar then opens the Edit menu. The keys come straight after Ctrl+B, as a user gives them.
TEST_F(CorePathTest, TheMenuBarOpensAtTheFirstClickAfterAKeyInAnEmptyDiagram)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    for (const char* key : {"ctrl+a", "Delete"}) {
        SCOPED_TRACE(key);
        ASSERT_NE(StartNewBlank(), nullptr);
        MainDialog* w = window;
        ASSERT_TRUE(UserKeys({key}));
        ASSERT_TRUE(VGTestWaitFor([&] { return w->catalogueTip.pTooltip && w->catalogueTip.pTooltip->isShown(); }))
            << "the tip of an empty diagram";
        GtkWidget* edit = MenuBarItem("Edit");
        ASSERT_NE(edit, nullptr);
        int sx = 0, sy = 0;
        ASSERT_TRUE(VGControlScreenPoint(edit, gtk_widget_get_allocated_width(edit) / 2,
                                         gtk_widget_get_allocated_height(edit) / 2, sx, sy));
        ASSERT_TRUE(UserClick(sx, sy));
        GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(edit));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_mapped(menu); })) << "the first click opens Edit";
        ASSERT_TRUE(UserKeys({"Escape"}));
        EXPECT_TRUE(VGTestWaitFor([&] { return !gtk_widget_get_mapped(menu); }));
        Stop();
    }
}

// A right click on a shape low on the screen: the whole context menu shows, above the click,
// without scroll arrows, Properties... on the screen.
TEST_F(CorePathTest, AContextMenuLowOnTheScreenOpensUpwardWhole)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    KDDocumentView& view = *Editor().view;
    GtkWidget* canvas = view.GetPaintView();
    const float scale = float(gtk_widget_get_scale_factor(canvas));
    const Vec2<float> low = view.GetViewTransform().InverseTransform(
        Vec2<float>(gtk_widget_get_allocated_width(canvas) * scale * 0.4f, (gtk_widget_get_allocated_height(canvas) - 40) * scale));
    KDSymbol* s = Place(*panel, low);
    ASSERT_NE(s, nullptr);

    MenuPick pick;
    ASSERT_TRUE(ScreenPoint(s->vPosition, pick.sx, pick.sy));
    pick.button = 3;
    GdkRectangle frame{}, screen{}, properties{};
    int natural = 0;
    pick.inspect = [&](GtkWidget* menu) {
        GtkWidget* top = gtk_widget_get_toplevel(menu);
        GdkWindow* window = gtk_widget_get_window(top);
        gdk_window_get_origin(window, &frame.x, &frame.y);
        frame.width = gtk_widget_get_allocated_width(top);
        frame.height = gtk_widget_get_allocated_height(top);
        gtk_widget_get_preferred_height(menu, nullptr, &natural);
        gdk_monitor_get_geometry(gdk_display_get_monitor_at_window(gdk_window_get_display(window), window), &screen);
        if (GtkWidget* item = LCocoaMenuImpl::findFirstItem(menu, 3011)) {
            (void)VGControlScreenPoint(item, 0, 0, properties.x, properties.y);
            properties.height = gtk_widget_get_allocated_height(item);
        }
    };
    ASSERT_TRUE(pick.Run());
    ASSERT_GT(natural, 0);
    EXPECT_LT(frame.y, pick.sy) << "opened upward";
    EXPECT_LE(frame.y + frame.height, screen.y + screen.height) << "inside the screen";
    EXPECT_GE(frame.y, screen.y);
    EXPECT_GE(frame.height, natural) << "the whole menu, no scroll arrows";
    ASSERT_GT(properties.height, 0) << "Properties... is in the menu";
    EXPECT_GE(properties.y, frame.y);
    EXPECT_LE(properties.y + properties.height, std::min(frame.y + frame.height, screen.y + screen.height))
        << "Properties... shows";
}

// The catalogue menu also takes a press on the title held, moved onto an entry and let go.
TEST_F(CorePathTest, ACatalogueIsChosenWithPressDragAndRelease)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    GtkWidget* title = panel->title.GetPaintView();
    MenuPick pick;
    ASSERT_TRUE(VGControlScreenPoint(title, gtk_widget_get_allocated_width(title) / 2,
                                     gtk_widget_get_allocated_height(title) / 2, pick.sx, pick.sy));
    pick.drag = true;
    pick.command = kKDCommandCatalogueFirst + 0;
    ASSERT_TRUE(pick.Run());
    EXPECT_TRUE(VGTestWaitFor([&] { return panel->GetCatalogue() == 0; }));
}

// Home > Image on a picture the reader refuses (entities that multiply one another, groups
// nested far too deep): the panel closes, the refusal is said, and nothing is armed or placed.
TEST_F(CorePathTest, HomeImageSaysWhyARefusedPictureIsNotPlaced)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    ASSERT_NE(StartNewBlank(), nullptr);
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"9\" height=\"9\">";
    std::string entities = "<!DOCTYPE svg [ <!ENTITY a0 \"<rect width='1' height='1'/>\">";
    for (int i = 1; i < 8; ++i) {
        entities += " <!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) entities += "&a" + std::to_string(i - 1) + ";";
        entities += "\">";
    }
    entities += " ]>" + head + "&a7;</svg>";
    std::string deep = head;
    for (int i = 0; i < 10000; ++i) deep += "<g>";
    deep += "<rect width='1' height='1'/>";
    for (int i = 0; i < 10000; ++i) deep += "</g>";
    deep += "</svg>";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"entities.svg", entities}, {"deep.svg", deep}};
    KDEditor& editor = Editor();
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = documentsFolder + "/" + f.name;
        ASSERT_TRUE(uidoc::WriteFile(path, f.bytes));
        uidoc::AlertAnswers alerts;
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::OpenStep(path));
        int sx = 0, sy = 0;
        ASSERT_TRUE(VGTestWaitMainActive(*window));
        ASSERT_TRUE(RibbonPoint(2003, false, sx, sy));
        ASSERT_TRUE(UserClick(sx, sy));
        ASSERT_TRUE(VGTestWaitFor([&] { return panels.seen.size() == 1 && !alerts.seen.empty(); }))
            << "panels " << panels.seen.size() << ", alerts " << alerts.seen.size();
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(panels.seen[0].title, "Select Image");
        ASSERT_EQ(alerts.seen.size(), 1u);
        EXPECT_EQ(alerts.seen[0].caption, "Loading Image");
        EXPECT_EQ(alerts.seen[0].text, "The image could not be loaded.");
        EXPECT_EQ(dynamic_cast<PlaceSymbolOperation*>(editor.operation), nullptr) << "no picture to place";
        EXPECT_EQ(editor.document->pFirstChild, nullptr);
    }
    for (KDDocumentWindow* d = window->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// --- A second start while the program quits ---

namespace {

// A later start of the program, watched from the main loop.
struct LaterStart {
    GPid pid = 0;
    bool exited = false;
    int status = 0;

    ~LaterStart()
    {
        if (pid && !exited) {
            kill(pid, SIGTERM);
            if (!VGTestWaitFor([this] { return exited; }, 30000)) kill(pid, SIGKILL);
            (void)VGTestWaitFor([this] { return exited; }, 10000);
        }
    }
    // The program beside this test program, started on the document with its settings in config.
    bool Run(const std::string& document, const std::string& config)
    {
        char self[4096];
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return false;
        std::string program(self, size_t(n));
        program = program.substr(0, program.rfind('/')) + "/vellumgraph";
        if (access(program.c_str(), X_OK) != 0) return ADD_FAILURE() << "no program " << program, false;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "GTEST_", 6) && strncmp(*e, "XDG_CONFIG_HOME=", 16)) env.push_back(*e);
        env.push_back("XDG_CONFIG_HOME=" + config);
        // The font list fontconfig keeps for the life of the process is not a leak of ours.
        const std::string suppressions = config + "/lsan.supp";
        if (!uidoc::WriteFile(suppressions, "leak:libfontconfig.so\n")) return false;
        env.push_back("LSAN_OPTIONS=suppressions=" + suppressions);
        std::vector<char*> envp, argv;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        std::string path = document;
        argv = {&program[0], &path[0], nullptr};
        GError* error = nullptr;
        if (!g_spawn_async(nullptr, argv.data(), envp.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &pid,
                           &error)) {
            ADD_FAILURE() << (error ? error->message : "spawn failed");
            if (error) g_error_free(error);
            return false;
        }
        g_child_watch_add(pid, [](GPid child, gint status, gpointer data) {
            LaterStart* self = static_cast<LaterStart*>(data);
            self->status = status;
            self->exited = true;
            g_spawn_close_pid(child);
        }, this);
        return true;
    }
};

bool QuitTestFileHas(const std::string& folder, const std::string& text)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file(ignored) && uidoc::ReadFile(entry.path().string()).find(text) != std::string::npos)
            return true;
    return false;
}

bool CanConnectTo(const std::string& path)
{
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    const bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (s >= 0) close(s);
    return ok;
}

// A mapped top-level window of the title, or null.
GtkWidget* QuitTestShownWindow(const char* title)
{
    GList* tops = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* t = tops; t && !found; t = t->next) {
        const char* shown = gtk_window_get_title(GTK_WINDOW(t->data));
        if (gtk_widget_get_mapped(GTK_WIDGET(t->data)) && shown && !strcmp(shown, title)) found = GTK_WIDGET(t->data);
    }
    g_list_free(tops);
    return found;
}

// Runs a script once from the main loop as soon as shown() holds: a question of the quit runs a
// loop of its own until it is answered, and the hand goes on from there.
struct WhileUp {
    std::function<bool()> shown;
    std::function<void()> script;
    bool ran = false;
    guint source = 0;

    WhileUp(std::function<bool()> s, std::function<void()> f) : shown(std::move(s)), script(std::move(f))
    {
        source = g_timeout_add(10, &WhileUp::Tick, this);
    }
    ~WhileUp()
    {
        if (source) g_source_remove(source);
    }
    WhileUp(const WhileUp&) = delete;
    WhileUp& operator=(const WhileUp&) = delete;
    static gboolean Tick(gpointer data)
    {
        WhileUp* self = static_cast<WhileUp*>(data);
        if (!self->shown()) return G_SOURCE_CONTINUE;
        self->source = 0;
        self->ran = true;
        self->script();
        return G_SOURCE_REMOVE;
    }
};

class QuitHandOverTest : public CorePathTest {
protected:
    void SetUp() override
    {
        CorePathTest::SetUp();
        const char* old = getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        if (old) savedRuntime = old;
        // The socket of this case's own, and the later start's settings apart from this process's.
        runtime = documentsFolder + "/runtime";
        config = documentsFolder + "/config";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(config.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        LMainWindowPipeServicesSet(gLMainWindowServices);
        arrived = documentsFolder + "/Arrived.vgd";
        ASSERT_TRUE(uidoc::WriteFile(arrived, uidoc::ReadFile(std::string(VG_TEST_DATA) + "/vgd/seed-rich.vgd")));
    }
    void TearDown() override
    {
        CorePathTest::TearDown();
        LMainWindowListenerStop();
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // A new blank diagram with a shape placed, the real question asked on quitting.
    bool StartChanged()
    {
        KDSymbolPanel* panel = StartNewBlank();
        if (!panel || !Place(*panel, Vec2<float>(60, 60))) return false;
        window->pAskSaveHook = nullptr;
        return !Editor().document->bSaved && LMainWindowListener() && LMainWindowListener()->listening.WaitSignal(10000);
    }
    std::string runtime, config, arrived, savedRuntime;
    bool hadRuntime = false;
};

}  // namespace

// Ctrl+Q with a changed diagram; while "Save changes to ...?" is up, the program is started again
// on another diagram. The diagram arrives, and Discard closes only the changed one: the quit ends
// and the window stays with the diagram that came.
TEST_F(QuitHandOverTest, AFileHandedOverDuringTheSaveQuestionEndsTheQuit)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    ASSERT_TRUE(StartChanged());
    MainDialog* w = window;
    KDDocumentWindow* changed = w->currentDocumentWindow;
    auto open = [&](const std::string& path) {
        for (KDDocumentWindow* d = w->pDocuments; d; d = d->next)
            if (path == d->path) return true;
        return false;
    };
    LaterStart second;
    bool discarded = false;
    VGMessageDialogTexts texts;
    WhileUp hand([&] { return VGShownMessageDialog(texts) != nullptr; }, [&] {
        EXPECT_EQ(texts.message.rfind("Save changes to", 0), 0u) << texts.message;
        ASSERT_TRUE(second.Run(arrived, config));
        ASSERT_TRUE(VGTestWaitFor([&] { return second.exited && open(arrived); }, 60000)) << "exited " << second.exited;
        // Discard, clicked on the question still shown.
        GtkDialog* question = VGShownMessageDialog(texts);
        ASSERT_NE(question, nullptr) << "the question is still up";
        GtkWidget* discard = nullptr;
        for (size_t b = 0; b < texts.buttons.size(); ++b)
            if (texts.buttons[b] == "Discard") discard = gtk_dialog_get_widget_for_response(question, texts.responses[b]);
        ASSERT_NE(discard, nullptr);
        int sx = 0, sy = 0;
        ASSERT_TRUE(VGControlScreenPoint(discard, gtk_widget_get_allocated_width(discard) / 2,
                                         gtk_widget_get_allocated_height(discard) / 2, sx, sy));
        discarded = UserClick(sx, sy);
    });
    ASSERT_TRUE(UserKeys({"ctrl+q"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return hand.ran && VGShownMessageDialog(texts) == nullptr; }, 120000));
    ASSERT_TRUE(discarded);
    ASSERT_TRUE(VGTestSettle());
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 0) << second.status;
    ASSERT_NE(w->hView, nullptr) << "the program quit";
    EXPECT_TRUE(open(arrived));
    ASSERT_NE(w->pDocuments, nullptr);
    EXPECT_EQ(w->pDocuments->next, nullptr) << "the changed diagram was discarded";
    EXPECT_NE(w->pDocuments, changed);
    EXPECT_EQ(w->currentDocumentWindow, w->pDocuments);
    EXPECT_TRUE(CanConnectTo(runtime + "/.spipe." + kLMainWindowProductName)) << "still the running instance";
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// The quit goes on to its "Rate" question; the program started meanwhile on a diagram no longer
// hands it to the instance that is ending: it runs as the program itself and opens the diagram.
TEST_F(QuitHandOverTest, AStartDuringTheRateQuestionOpensItsFileItself)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    // The tenth run asks for a rating as it ends.
    ASSERT_TRUE(LUserSettingSetString("Settings", "Runs", "9"));
    gLMainWindowServices.utilDestroy = [](LMainWindow& main) { main.util.CheckRateIt(nullptr); };
    ASSERT_NE(StartNewBlank(), nullptr);
    ASSERT_TRUE(LMainWindowListener() && LMainWindowListener()->listening.WaitSignal(10000));
    MainDialog* w = window;
    const std::string socketPath = runtime + "/.spipe." + kLMainWindowProductName;
    LaterStart second;
    bool opened = false;
    WhileUp hand([] { return QuitTestShownWindow("Rate Vellumgraph") != nullptr; }, [&] {
        ASSERT_TRUE(second.Run(arrived, config));
        EXPECT_TRUE(VGTestWaitFor(
            [&] { return second.exited || (CanConnectTo(socketPath) && QuitTestFileHas(config, arrived)); }, 120000));
        EXPECT_FALSE(second.exited) << "the later start ended: its diagram went to the instance that is quitting";
        opened = QuitTestFileHas(config, arrived);
        // The question cancelled: the quit goes on to its end.
        EXPECT_TRUE(w->CloseTopModalWindow());
    });
    ASSERT_TRUE(UserKeys({"ctrl+q"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return hand.ran && !w->hView; }, 180000));
    EXPECT_TRUE(opened) << "the later start opened its diagram";
    EXPECT_TRUE(!second.exited && CanConnectTo(socketPath)) << "the later start runs on as the program";
    (void)LUserSettingDeleteItem("Settings", "Runs");
}

namespace {

// A pool's lane fields (its children that are not name cells), left to right.
std::vector<KDSymbol*> LaneFields(const KDObject* pool)
{
    std::vector<KDSymbol*> out;
    for (KDObject* c = pool->pFirstChild; c; c = c->pNextSibling)
        if (c->nSwimlaneRole == 0 && c->GetObjectType() == kKDObjectTypeSymbol) out.push_back(static_cast<KDSymbol*>(c));
    std::sort(out.begin(), out.end(), [](const KDSymbol* a, const KDSymbol* b) { return a->vPosition.x < b->vPosition.x; });
    return out;
}

// A pool's header: its widest name cell.
KDSymbol* Header(const KDObject* pool)
{
    KDSymbol* header = nullptr;
    for (KDObject* c = pool->pFirstChild; c; c = c->pNextSibling)
        if (c->nSwimlaneRole == 2 && (!header || static_cast<KDSymbol*>(c)->vHalfSize.x > header->vHalfSize.x))
            header = static_cast<KDSymbol*>(c);
    return header;
}

std::vector<Vec2<float>> PointsOf(const KDConnector* k)
{
    return std::vector<Vec2<float>>(k->arPoints.data, k->arPoints.data + k->arPoints.size);
}

// How far a point lies outside a shape's box (negative inside), by the larger of the two axes.
float OutsideBy(const KDSymbol* s, const Vec2<float>& p)
{
    return std::max(std::fabs(p.x - s->vPosition.x) - s->vHalfSize.x, std::fabs(p.y - s->vPosition.y) - s->vHalfSize.y);
}

}  // namespace

void CorePathTest::CarryAPoolWithItsContents(KDSymbolPanel& panel)
{
    KDEditor& editor = Editor();
    ASSERT_TRUE(ChooseCatalogue(panel, 16));
    KDSymbol* pool = Place(panel, CanvasCentre(), 0);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->nSwimlaneRole, 1) << "a pool";
    ASSERT_TRUE(VGTestSettle());
    const std::vector<KDSymbol*> lanes = LaneFields(pool);
    ASSERT_GE(lanes.size(), 2u);
    // A Process in each of the first two lanes, joined by a straight connector.
    ASSERT_TRUE(ChooseCatalogue(panel, 1));
    KDSymbol* a = Place(panel, lanes[0]->vPosition);
    ASSERT_NE(a, nullptr);
    KDSymbol* b = Place(panel, lanes[1]->vPosition);
    ASSERT_NE(b, nullptr);
    int sx = 0, sy = 0;
    ASSERT_TRUE(RibbonPoint(2001, true, sx, sy));
    ASSERT_TRUE(PickFromMenu(sx, sy, 2101));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.tool == kKDToolConnector; }));
    const size_t connectors = TopLevel(kKDObjectTypeConnector).size();
    ASSERT_TRUE(DragOn(a->vPosition, b->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeConnector).size() == connectors + 1 && !editor.autoScroll; }));
    const KDConnector* k = static_cast<KDConnector*>(TopLevel(kKDObjectTypeConnector).back());
    ASSERT_EQ(k->pSymbolA, a);
    ASSERT_EQ(k->pSymbolB, b) << "joined to the selected shape too";
    ASSERT_TRUE(UserKeys({"Escape"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.tool == kKDToolSelect; }));

    // The pool selected by a click near a lane's border (a lane field takes only the middle of
    // its width), then dragged 40 mm by its header.
    ASSERT_TRUE(ClickOn(Inside(lanes[0], -0.8f, 0.5f)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == pool; }));
    KDSymbol* header = Header(pool);
    ASSERT_NE(header, nullptr);
    // Off its middle, where the pool's top handle is.
    const Vec2<float> grip = Inside(header, 0.5f, 0);
    ASSERT_TRUE(VGTestSettle());
    const Vec2<float> poolAt = pool->vPosition, aAt = a->vPosition, bAt = b->vPosition;
    const std::vector<Vec2<float>> route = PointsOf(k);
    const int32_t done = editor.commands.nCurrent;
    ASSERT_TRUE(DragOn(grip, grip + Vec2<float>(40, 0)));
    ASSERT_TRUE(VGTestWaitFor([&] { return !editor.autoScroll && editor.commands.nCurrent == done + 1; }))
        << "one step";
    ASSERT_TRUE(VGTestSettle());
    const Vec2<float> d = pool->vPosition - poolAt;
    // As the grid snaps it.
    const float step = window->gridDistance * 1.01f;
    EXPECT_NEAR(d.x, 40, step) << "the pool moved";
    EXPECT_NEAR(d.y, 0, step);
    for (const KDSymbol* s : {a, b}) {
        const Vec2<float> at = s == a ? aAt : bAt;
        EXPECT_NEAR(s->vPosition.x, at.x + d.x, 1e-3) << "carried with the pool";
        EXPECT_NEAR(s->vPosition.y, at.y + d.y, 1e-3);
    }
    EXPECT_EQ(k->pSymbolA, a);
    EXPECT_EQ(k->pSymbolB, b);
    ASSERT_EQ(k->arPoints.size, route.size());
    for (size_t i = 0; i < route.size(); ++i) {
        EXPECT_NEAR(k->arPoints[i].x, route[i].x + d.x, 1e-2) << "the connector goes along, point " << i;
        EXPECT_NEAR(k->arPoints[i].y, route[i].y + d.y, 1e-2) << i;
    }

    // One undo brings them all back together.
    ASSERT_TRUE(UserKeys({"ctrl+z"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return std::fabs(pool->vPosition.x - poolAt.x) < 1e-3f; })) << "the pool back";
    ASSERT_TRUE(VGTestSettle());
    EXPECT_NEAR(pool->vPosition.y, poolAt.y, 1e-3);
    for (const KDSymbol* s : {a, b}) {
        const Vec2<float> at = s == a ? aAt : bAt;
        EXPECT_NEAR(s->vPosition.x, at.x, 1e-3) << "back in its lane";
        EXPECT_NEAR(s->vPosition.y, at.y, 1e-3);
    }
    for (size_t i = 0; i < route.size() && i < k->arPoints.size; ++i) {
        EXPECT_NEAR(k->arPoints[i].x, route[i].x, 1e-2) << i;
        EXPECT_NEAR(k->arPoints[i].y, route[i].y, 1e-2) << i;
    }

    // The pool selected again, an arrow key moves them together too, as one step.
    ASSERT_EQ(editor.commands.nCurrent, done);
    ASSERT_TRUE(ClickOn(Inside(lanes[0], -0.8f, 0.5f)));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == pool; }));
    ASSERT_TRUE(UserKeys({"Right"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.commands.nCurrent == done + 1; })) << "one step";
    ASSERT_TRUE(VGTestSettle());
    const float nudge = pool->vPosition.x - poolAt.x;
    EXPECT_NEAR(nudge, 1, 1e-3) << "the pool nudged";
    EXPECT_NEAR(a->vPosition.x, aAt.x + nudge, 1e-3) << "carried with the pool";
    EXPECT_NEAR(b->vPosition.x, bAt.x + nudge, 1e-3);
    ASSERT_TRUE(UserKeys({"ctrl+z"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return std::fabs(pool->vPosition.x - poolAt.x) < 1e-3f; }));
    ASSERT_TRUE(VGTestSettle());
    EXPECT_NEAR(a->vPosition.x, aAt.x, 1e-3);
    EXPECT_NEAR(b->vPosition.x, bAt.x, 1e-3);
}

void CorePathTest::JoinTwoClasses(KDSymbolPanel& panel)
{
    KDEditor& editor = Editor();
    ASSERT_TRUE(ChooseCatalogue(panel, 2));
    const Vec2<float> c = CanvasCentre();
    KDSymbol* a = Place(panel, c + Vec2<float>(-50, 0));
    ASSERT_NE(a, nullptr);
    KDSymbol* b = Place(panel, c + Vec2<float>(50, 10));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->GetFactory(), KDSymbolLibrary::GetFactory(2, 2)) << "a class";
    int sx = 0, sy = 0;
    ASSERT_TRUE(RibbonPoint(2001, true, sx, sy));
    ASSERT_TRUE(PickFromMenu(sx, sy, 2101));
    ASSERT_TRUE(VGTestWaitFor([&] { return window->defaultConnectorType == 1 && editor.tool == kKDToolConnector; }));
    ASSERT_TRUE(VGTestSettle());
    const Picture unjoined(*editor.view);
    const size_t before = TopLevel(kKDObjectTypeConnector).size();
    ASSERT_TRUE(DragOn(a->vPosition, b->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return TopLevel(kKDObjectTypeConnector).size() == before + 1 && !editor.autoScroll; }));
    ASSERT_TRUE(VGTestSettle());
    const KDConnector* k = static_cast<KDConnector*>(TopLevel(kKDObjectTypeConnector).back());
    EXPECT_EQ(k->pSymbolA, a) << "attached to the first class";
    EXPECT_EQ(k->pSymbolB, b) << "attached to the second class";
    LVector<Vec2<float>> drawn;
    if (!k->ComputeDrawnRoute(drawn)) drawn = k->arPoints;
    ASSERT_GE(drawn.size, 2u);
    EXPECT_NEAR(OutsideBy(a, drawn[0]), 0, 0.5) << "drawn from the first class's outline";
    EXPECT_NEAR(OutsideBy(b, drawn[drawn.size - 1]), 0, 0.5) << "to the second class's outline";
    const Picture joined(*editor.view);
    EXPECT_EQ(Changed(unjoined, joined, {a, b}, 4, false), 0) << "nothing drawn over the compartments";
    ASSERT_TRUE(UserKeys({"Escape"}));
}

void CorePathTest::WidenAClass(KDSymbolPanel& panel)
{
    KDEditor& editor = Editor();
    ASSERT_TRUE(ChooseCatalogue(panel, 2));
    KDSymbol* s = Place(panel, CanvasCentre());
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(ClickOn(s->vPosition));
    ASSERT_TRUE(VGTestWaitFor([&] { return editor.selection.size == 1 && editor.selection[0]->object == s; }));
    ASSERT_TRUE(VGTestSettle());
    const float top = s->vPosition.y - s->vHalfSize.y, height = s->vHalfSize.y;
    // Narrowed by the right handle, so that the compartments' texts wrap and the class grows
    // taller; then widened again, and it grows lower.
    for (const float by : {-38.0f, 60.0f}) {
        SCOPED_TRACE(by);
        const float width = s->vHalfSize.x;
        const Vec2<float> handle = s->vPosition + Vec2<float>(s->vHalfSize.x, 0);
        const int32_t done = editor.commands.nCurrent;
        ASSERT_TRUE(DragOn(handle, handle + Vec2<float>(by, 0)));
        ASSERT_TRUE(VGTestWaitFor([&] { return !editor.autoScroll && editor.commands.nCurrent == done + 1; }));
        ASSERT_TRUE(VGTestSettle());
        EXPECT_NEAR(s->vHalfSize.x, width + by / 2, 2) << "its width follows the handle";
        EXPECT_NEAR(s->vPosition.y - s->vHalfSize.y, top, 0.05) << "the top edge stays";
        if (by < 0) EXPECT_GT(s->vHalfSize.y, height + 1) << "the wrapped texts make it taller";
    }
    EXPECT_NEAR(s->vHalfSize.y, height, 0.05);
}

void CorePathTest::PoolAndClassesInNewDiagrams()
{
    ASSERT_TRUE(VGTestWaitMainActive(*window));
    KDSymbolPanel* panel = NewBlank();
    ASSERT_NE(panel, nullptr);
    CarryAPoolWithItsContents(*panel);
    if (HasFatalFailure()) return;
    panel = NewBlank();
    ASSERT_NE(panel, nullptr);
    JoinTwoClasses(*panel);
}

// Each in a new diagram of a started window: a pool dragged by its header carries what lies in
// its lanes; a connector dragged between two classes joins their outlines; a class widened by
// its side handle keeps its top edge.
TEST_F(CorePathTest, PoolsAndClassesWorkAsAUserExpects)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    const std::pair<const char*, std::function<void(KDSymbolPanel&)>> steps[] = {
        {"a pool carries its contents", [this](KDSymbolPanel& p) { CarryAPoolWithItsContents(p); }},
        {"a connector between two classes", [this](KDSymbolPanel& p) { JoinTwoClasses(p); }},
        {"a class widened", [this](KDSymbolPanel& p) { WidenAClass(p); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        KDSymbolPanel* panel = StartNewBlank();
        ASSERT_NE(panel, nullptr);
        step.second(*panel);
        for (KDDocumentWindow* d = window->pDocuments; d; d = d->next) d->DeleteAutoSave();
        Stop();
    }
}

// A new diagram saved under a name, then its shape moved, saved again and resized: each edit
// marks the tab with "*" again.
TEST_F(CorePathTest, EveryEditAfterASaveMarksTheTab)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank();
    ASSERT_NE(panel, nullptr);
    MainDialog* w = window;
    KDEditor& editor = Editor();
    KDSymbol* s = Place(*panel, Vec2<float>(80, 80));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(VGTestWaitFor([&] { return TabText()[0] == '*'; })) << "placed: " << TabText();
    const std::string path = documentsFolder + "/mv1.vgd";
    {
        uidoc::PanelAnswers panels;
        panels.steps.push_back(uidoc::SaveAsStep(documentsFolder, "mv1.vgd"));
        ASSERT_TRUE(UserKeys({"ctrl+s"}));
        ASSERT_TRUE(VGTestWaitFor([&] { return panels.seen.size() == 1 && std::filesystem::exists(path); }));
    }
    ASSERT_TRUE(VGTestWaitFor([&] { return !TabText().empty() && TabText()[0] != '*'; })) << TabText();
    const std::string saved = TabText();
    ASSERT_TRUE(VGTestWaitMainActive(*w));

    // Moved by a drag.
    const Vec2<float> at = s->vPosition;
    ASSERT_TRUE(DragOn(at, at + Vec2<float>(30, 20)));
    ASSERT_TRUE(VGTestWaitFor([&] { return !editor.autoScroll && std::fabs(s->vPosition.x - at.x) > 10; }));
    EXPECT_TRUE(VGTestWaitFor([&] { return TabText() == "*" + saved; })) << "moved: " << TabText();
    EXPECT_FALSE(editor.document->bSaved);

    // Saved again, then resized by its right handle.
    ASSERT_TRUE(UserKeys({"ctrl+s"}));
    ASSERT_TRUE(VGTestWaitFor([&] { return TabText() == saved && editor.document->bSaved; })) << TabText();
    ASSERT_TRUE(VGTestSettle());
    const float width = s->vHalfSize.x;
    const Vec2<float> handle = s->vPosition + Vec2<float>(s->vHalfSize.x, 0);
    ASSERT_TRUE(DragOn(handle, handle + Vec2<float>(20, 0)));
    ASSERT_TRUE(VGTestWaitFor([&] { return !editor.autoScroll && s->vHalfSize.x > width + 5; }));
    EXPECT_TRUE(VGTestWaitFor([&] { return TabText() == "*" + saved; })) << "resized: " << TabText();
    for (KDDocumentWindow* d = w->pDocuments; d; d = d->next) d->DeleteAutoSave();
}

// Edit > Find: the typed text selects the first match; each Return steps to the next, the last
// wraps around to the first.
TEST_F(CorePathTest, ReturnInFindStepsThroughTheMatches)
{
    VG_REQUIRE_GTK();
    if (!HaveXdotool()) GTEST_SKIP() << "xdotool missing";
    if (!VGTestInPrivateDisplay()) return VGTestDeferToPrivateDisplay(false);
    ReleaseInput release;
    KDSymbolPanel* panel = StartNewBlank({"VELLUMGRAPHFindsymboltexton"});
    ASSERT_NE(panel, nullptr);
    KDEditor& editor = Editor();
    std::vector<KDSymbol*> shapes;
    for (const Vec2<float>& at : {Vec2<float>(40, 40), Vec2<float>(170, 40), Vec2<float>(40, 130)}) {
        shapes.push_back(PlaceWithLabel(*panel, at, "xy"));
        ASSERT_NE(shapes.back(), nullptr);
    }
    GtkWidget* edit = MenuBarItem("Edit");
    int sx = 0, sy = 0;
    ASSERT_TRUE(edit && VGControlScreenPoint(edit, gtk_widget_get_allocated_width(edit) / 2,
                                             gtk_widget_get_allocated_height(edit) / 2, sx, sy));
    EXPECT_TRUE(PickFromMenu(sx, sy, 1015));
    KDFindTextDialog* find = nullptr;
    ASSERT_TRUE(VGTestWaitFor([&] {
        find = dynamic_cast<KDFindTextDialog*>(window->pFindTextDialog);
        return find && find->IsWindowVisible() && gtk_window_is_active(GTK_WINDOW(find->pNativeWindow));
    })) << "Find shows";
    auto selected = [&]() -> const KDObject* { return editor.selection.size == 1 ? editor.selection[0]->object : nullptr; };
    ASSERT_TRUE(UserType("x"));
    EXPECT_TRUE(VGTestWaitFor([&] { return selected() == shapes[0]; })) << "the first match";
    for (size_t i : {1, 2, 0}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(UserKeys({"Return"}));
        EXPECT_TRUE(VGTestWaitFor([&] { return selected() == shapes[i]; })) << "Return steps on";
        ASSERT_TRUE(VGTestSettle());
        EXPECT_EQ(selected(), shapes[i]);
        EXPECT_TRUE(find == window->pFindTextDialog && find->IsWindowVisible()) << "the pop-up stays";
    }
}
