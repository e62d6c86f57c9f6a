// The tab control: the native tab view and the window's TAB operations.
#include "llib/gtk/tabcontrol.h"
#include "llib/gen/charsets.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstring>

#include "darkcontrolsimpl.h"
#include "llib/gtk/window.h"
#include "windowimpl.h"

// --- The native tab view ---

struct LCocoaTabViewImpl {
    GtkNotebook parent;
    // Stays null until LCocoaTabViewImplNew sets it, and both switch handlers send no command
    // while it is null.
    LMacWindow* pWindow;  // not owned
    // Sent before the notebook changes page. Any negative value means no command, so 0 counts as a
    // real one.
    int iSelectingCmd;
    // Sent after the page has changed, with the same rule for negative values.
    int iSelectedCmd;
    // Written by the dark theme hook at the end of the file, not directly by
    // LCocoaTabViewImplSetDark.
    gboolean bDark;
};

// GObject casts between a class struct and its parent's, so parent_class has to stay the first
// member, just as parent does in the instance struct.
struct LCocoaTabViewImplClass {
    GtkNotebookClass parent_class;
};

// Generates l_cocoa_tab_view_impl_get_type and expects init and class_init functions with exactly
// this prefix, so renaming one of them means renaming all.
G_DEFINE_TYPE(LCocoaTabViewImpl, l_cocoa_tab_view_impl, GTK_TYPE_NOTEBOOK)

static LCocoaTabViewImpl* LTabViewGet(GtkWidget* view)
{
    // Null is tested before the type check. A null or foreign widget gives null here, which the
    // functions below turn into a no-op or a neutral result.
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_tab_view_impl_get_type())
               ? reinterpret_cast<LCocoaTabViewImpl*>(view)
               : nullptr;
}

bool LIsCocoaTabViewImpl(GtkWidget* view)
{
    return LTabViewGet(view) != nullptr;
}

// Since the item holds no reference through this key, the entry must be cleared when the page view
// leaves the item, as LCocoaTabViewImplRemoveTab does.
static const char* const kLTabPageKey = "LTabPage";  // item -> its page view (not referenced)

static void l_cocoa_tab_view_impl_class_init(LCocoaTabViewImplClass*) {}

static void l_cocoa_tab_view_impl_init(LCocoaTabViewImpl* self)
{
    self->pWindow = nullptr;
    self->iSelectingCmd = -1;
    self->iSelectedCmd = -1;
    self->bDark = FALSE;
}

// Connected ahead of GTK's default handler, which does the actual switch, so a receiver of this
// command that asks for the current tab still gets the old one.
static void LTabViewWillSelect(GtkNotebook* notebook, GtkWidget*, guint, gpointer)
{
    LCocoaTabViewImpl* self = reinterpret_cast<LCocoaTabViewImpl*>(notebook);
    if (self->iSelectingCmd >= 0 && self->pWindow)
        LCocoaViewCategory::sendCommand(GTK_WIDGET(notebook), self->iSelectingCmd, static_cast<LWindow*>(self->pWindow));
}

// Runs after GTK's default handler, so the new tab is already current. Page views are shown and
// hidden before the command goes out, and its receiver therefore finds the new page visible.
static void LTabViewDidSelect(GtkNotebook* notebook, GtkWidget* item, guint, gpointer)
{
    LCocoaTabViewImpl* self = reinterpret_cast<LCocoaTabViewImpl*>(notebook);
    // Only the selected tab's page view is shown.
    const int count = gtk_notebook_get_n_pages(notebook);
    for (int i = 0; i < count; ++i) {
        GtkWidget* other = gtk_notebook_get_nth_page(notebook, i);
        auto* page = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(other), kLTabPageKey));
        // Tabs added without a page view have no entry under the key and are passed over.
        if (page) gtk_widget_set_visible(page, other == item);
    }
    g_object_ref(notebook);
    if (self->iSelectedCmd >= 0 && self->pWindow)
        LCocoaViewCategory::sendCommand(GTK_WIDGET(notebook), self->iSelectedCmd, static_cast<LWindow*>(self->pWindow));
    if (item) gtk_widget_queue_draw(item);
    g_object_unref(notebook);
}

// The result carries GTK's floating reference until a container takes it, as gtk_fixed_put does in
// AddTabControl. Position and size are recorded through LViewSetFrame, but the caller still has to
// place the view.
GtkWidget* LCocoaTabViewImplNew(double x, double y, double w, double h, int id, LMacWindow* window)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_tab_view_impl_get_type(), nullptr));
    LCocoaTabViewImpl* self = reinterpret_cast<LCocoaTabViewImpl*>(view);
    self->pWindow = window;
    LCocoaViewCategory::setTag(view, id);
    gtk_notebook_set_scrollable(GTK_NOTEBOOK(view), TRUE);
    // Two handlers on one signal bracket the switch: this one runs before GTK changes the page,
    // the one connected with g_signal_connect_after runs afterwards.
    g_signal_connect(view, "switch-page", G_CALLBACK(LTabViewWillSelect), nullptr);
    g_signal_connect_after(view, "switch-page", G_CALLBACK(LTabViewDidSelect), nullptr);
    LViewSetFrame(view, x, y, w, h);
    return view;
}

// Wraps the page view in a GtkFixed of its own, which becomes the notebook's child, so the page
// keeps its offset inside the tab. With a null page the item is simply empty.
static GtkWidget* LTabViewItemNew(GtkWidget* page)
{
    GtkWidget* item = gtk_fixed_new();
    if (page) {
        // Taking the page out of its old parent may drop the last reference, so one is held until
        // the new container has it.
        g_object_ref(page);
        if (GtkWidget* parent = gtk_widget_get_parent(page)) gtk_container_remove(GTK_CONTAINER(parent), page);
        double x, y, w, h;
        LViewGetFrame(page, x, y, w, h);
        gtk_fixed_put(GTK_FIXED(item), page, int(std::lround(x)), int(std::lround(y)));
        // Starts hidden; LTabViewDidSelect or the insertion shows it once its tab is the current
        // one.
        gtk_widget_hide(page);
        LAssociatedData::setDataDirect(item, page, kTabViewItemKey);
        g_object_set_data(G_OBJECT(item), kLTabPageKey, page);
        g_object_unref(page);
    }
    // GTK does not switch to a notebook page whose child is hidden, so the item itself stays
    // visible and only the page view inside it is toggled.
    gtk_widget_show(item);
    return item;
}

void LCocoaTabViewImplInsertTabWithPage(GtkWidget* view, const char* text, GtkWidget* page, int index)
{
    if (!LTabViewGet(view)) return;
    // GTK labels need valid UTF-8, so a malformed text becomes an empty label instead of being
    // passed on.
    if (text && !g_utf8_validate(text, -1, nullptr)) text = "";
    GtkWidget* item = LTabViewItemNew(page);
    GtkWidget* label = gtk_label_new(text ? text : "");
    gtk_notebook_insert_page(GTK_NOTEBOOK(view), item, label, index);
    // A page inserted into an empty tab view is selected at once: its view is shown.
    if (page && gtk_notebook_get_nth_page(GTK_NOTEBOOK(view), gtk_notebook_get_current_page(GTK_NOTEBOOK(view))) == item)
        gtk_widget_show(page);
}

void LCocoaTabViewImplAddTabWithPage(GtkWidget* view, const char* text, GtkWidget* page)
{
    // GTK takes a negative index to mean the end, so -1 appends.
    LCocoaTabViewImplInsertTabWithPage(view, text, page, -1);
}

void LCocoaTabViewImplAddTab(GtkWidget* view, const char* text)
{
    LCocoaTabViewImplInsertTabWithPage(view, text, nullptr, -1);
}

void LCocoaTabViewImplInsertTab(GtkWidget* view, const char* text, int index)
{
    LCocoaTabViewImplInsertTabWithPage(view, text, nullptr, index);
}

void LCocoaTabViewImplRemoveTab(GtkWidget* view, int index)
{
    // For a widget that is not a tab view the count is 0, so the range test alone would already
    // refuse every index.
    if (!LTabViewGet(view) || index < 0 || index >= LCocoaTabViewImplCount(view)) return;
    GtkWidget* item = gtk_notebook_get_nth_page(GTK_NOTEBOOK(view), index);
    if (auto* page = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(item), kLTabPageKey))) {
        // The page view outlives its tab: its owner keeps it.
        g_object_ref(page);
        // Undoes the link made in LTabViewItemNew, so the page no longer points to an item that is
        // about to go.
        LAssociatedData::setDataDirect(nullptr, page, kTabViewItemKey);
        g_object_set_data(G_OBJECT(item), kLTabPageKey, nullptr);
        // The page has to leave the item before the tab is removed, because a container that is
        // destroyed destroys the children still in it.
        gtk_container_remove(GTK_CONTAINER(item), page);
        g_object_unref(page);
    }
    gtk_notebook_remove_page(GTK_NOTEBOOK(view), index);
}

// Gives -1 both for a widget that is not a tab view and for a tab view without tabs.
int LCocoaTabViewImplGetCurrentTab(GtkWidget* view)
{
    return LTabViewGet(view) ? gtk_notebook_get_current_page(GTK_NOTEBOOK(view)) : -1;
}

void LCocoaTabViewImplSelectTab(GtkWidget* view, int index)
{
    if (!LTabViewGet(view) || index < 0 || index >= LCocoaTabViewImplCount(view)) return;
    // GTK does nothing when this page is already current, so neither command is sent in that case.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(view), index);
}

void LCocoaTabViewImplGetTabLabel(GtkWidget* view, int index, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    // Emptied before the checks, so a bad view or index leaves an empty string and not old
    // contents.
    buffer[0] = 0;
    if (!LTabViewGet(view) || index < 0 || index >= LCocoaTabViewImplCount(view)) return;
    GtkWidget* item = gtk_notebook_get_nth_page(GTK_NOTEBOOK(view), index);
    const char* text = gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(view), item);
    LCopyUTF8Cut(buffer, size, text);
}

void LCocoaTabViewImplSetTabLabel(GtkWidget* view, int index, const char* text)
{
    if (!LTabViewGet(view) || index < 0 || index >= LCocoaTabViewImplCount(view)) return;
    if (text && !g_utf8_validate(text, -1, nullptr)) text = "";
    GtkWidget* item = gtk_notebook_get_nth_page(GTK_NOTEBOOK(view), index);
    gtk_notebook_set_tab_label_text(GTK_NOTEBOOK(view), item, text ? text : "");
}

int LCocoaTabViewImplCount(GtkWidget* view)
{
    return LTabViewGet(view) ? gtk_notebook_get_n_pages(GTK_NOTEBOOK(view)) : 0;
}

GtkWidget* LCocoaTabViewImplGetPage(GtkWidget* view, int index)
{
    if (!LTabViewGet(view) || index < 0 || index >= LCocoaTabViewImplCount(view)) return nullptr;
    GtkWidget* item = gtk_notebook_get_nth_page(GTK_NOTEBOOK(view), index);
    return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(item), kLTabPageKey));
}

// Returns half the height that the view has beyond its current page. A view 300 high with a page
// 260 high gives (300 - 260) * 0.5 = 20, and 301 gives 20.5, cut to 20. It relies on allocations,
// so the figures mean something only after GTK has laid out the view.
int LCocoaTabViewImplGetTabHeight(GtkWidget* view)
{
    if (!LTabViewGet(view)) return 0;
    GtkAllocation frame;
    gtk_widget_get_allocation(view, &frame);
    const int current = gtk_notebook_get_current_page(GTK_NOTEBOOK(view));
    GtkWidget* item = current >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(view), current) : nullptr;
    if (!item) return 0;
    GtkAllocation content;
    gtk_widget_get_allocation(item, &content);
    return int((frame.height - content.height) * 0.5);
}

void LCocoaTabViewImplSetSelectingCmd(GtkWidget* view, int cmd)
{
    if (LCocoaTabViewImpl* self = LTabViewGet(view)) self->iSelectingCmd = cmd;
}

int LCocoaTabViewImplSelectingCmd(GtkWidget* view)
{
    LCocoaTabViewImpl* self = LTabViewGet(view);
    return self ? self->iSelectingCmd : -1;
}

void LCocoaTabViewImplSetSelectedCmd(GtkWidget* view, int cmd)
{
    if (LCocoaTabViewImpl* self = LTabViewGet(view)) self->iSelectedCmd = cmd;
}

int LCocoaTabViewImplSelectedCmd(GtkWidget* view)
{
    LCocoaTabViewImpl* self = LTabViewGet(view);
    return self ? self->iSelectedCmd : -1;
}

// Only asks for the theme change; bDark follows when the registered hook is called.
void LCocoaTabViewImplSetDark(GtkWidget* view, bool on)
{
    if (LTabViewGet(view)) LViewEnableDarkTheme(view, on);
}

bool LCocoaTabViewImplIsDark(GtkWidget* view)
{
    LCocoaTabViewImpl* self = LTabViewGet(view);
    return self && self->bDark;
}

// --- Window operations ---

static GtkWidget* LTabViewOf(const LMacWindow& window, int id)
{
    // An id that belongs to another kind of control gives null too, so the TAB operations ignore
    // it.
    GtkWidget* view = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    return LTabViewGet(view) ? view : nullptr;
}

// Rounds a position in points to the nearest device pixel. At scale 2, 10.3 becomes floor(20.6 +
// 0.5) / 2 = 10.5.
static double LTabAlign(double points, double scale)
{
    return std::floor(points * scale + 0.5) / scale;
}

GtkWidget* LMacWindow::AddTabControl(int id, int x, int y, int w, int h, const LTabControlFlags&)
{
    // gtk_fixed_put below needs a GtkFixed as the parent.
    if (!hView || !GTK_IS_FIXED(hView)) return nullptr;
    const double scale = GetBackingScaleFactor();
    // The arguments are device pixels and the view's frame is in points. Both edges are aligned
    // separately and the size is their difference: x = 25 and w = 100 at scale 2 give 12.5 to
    // 62.5, a width of 50. GtkFixed takes whole numbers, so the left edge is placed at 13.
    const double left = LTabAlign(x / scale, scale);
    const double top = LTabAlign(y / scale, scale);
    const double right = LTabAlign((x + w) / scale, scale);
    const double bottom = LTabAlign((y + h) / scale, scale);
    GtkWidget* view = LCocoaTabViewImplNew(left, top, right - left, bottom - top, id, this);
    if (IsDarkThemeEnabled()) LCocoaTabViewImplSetDark(view, true);
    gtk_fixed_put(GTK_FIXED(hView), view, int(std::lround(left)), int(std::lround(top)));
    gtk_widget_show(view);
    return view;
}

// The labels array must end with a null pointer. Insertion starts at index 0, so tabs already
// present end up behind the new ones.
void LMacWindow::TABInit(int id, const char* const* labels)
{
    GtkWidget* view = LTabViewOf(*this, id);
    if (!view || !labels) return;
    for (int i = 0; labels[i]; ++i) LCocoaTabViewImplInsertTab(view, labels[i], i);
}

void LMacWindow::TABInsertTab(int id, const char* text, int index)
{
    LCocoaTabViewImplInsertTab(LTabViewOf(*this, id), text, index);
}

void LMacWindow::TABRemoveTab(int id, int index)
{
    LCocoaTabViewImplRemoveTab(LTabViewOf(*this, id), index);
}

void LMacWindow::TABClear(int id)
{
    // Looked up once; each pass removes the first tab until the count is 0. A missing view counts
    // 0 and skips the loop.
    GtkWidget* view = LTabViewOf(*this, id);
    while (LCocoaTabViewImplCount(view) > 0) LCocoaTabViewImplRemoveTab(view, 0);
}

int LMacWindow::TABGetCount(int id) const
{
    return LCocoaTabViewImplCount(LTabViewOf(*this, id));
}

int LMacWindow::TABGetCurSel(int id) const
{
    GtkWidget* view = LTabViewOf(*this, id);
    // No such tab control gives 0, while one without tabs gives -1.
    return view ? LCocoaTabViewImplGetCurrentTab(view) : 0;
}

void LMacWindow::TABSetCurSel(int id, int index)
{
    LCocoaTabViewImplSelectTab(LTabViewOf(*this, id), index);
}

// The caller's buffer must hold at least 260 bytes, the size passed on below.
void LMacWindow::TABGetText(int id, int index, char* buf) const
{
    if (!buf) return;
    buf[0] = 0;
    LCocoaTabViewImplGetTabLabel(LTabViewOf(*this, id), index, buf, 260);
}

// There is one command per view, so a later call replaces the earlier one, and a negative cmd
// turns the notice off.
void LMacWindow::HandleTABSelChange(int id, int cmd)
{
    LCocoaTabViewImplSetSelectedCmd(LTabViewOf(*this, id), cmd);
}

// --- Dark theme ---

// The tabs take the palette from the style sheet; the view keeps the state.
static const LDarkThemeClassHooks kLTabViewDarkHooks = {
    [](GtkWidget* view, bool on) {
        if (LCocoaTabViewImpl* self = LTabViewGet(view)) self->bDark = on;
    },
    nullptr, false, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// The registration is a side effect of initialising this constant, which nothing here reads.
[[maybe_unused]] static const bool sLTabViewDarkRegistered =
    LDarkThemeRegisterClass(l_cocoa_tab_view_impl_get_type, &kLTabViewDarkHooks);
