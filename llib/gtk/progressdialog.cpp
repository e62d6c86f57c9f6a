// The modal progress dialog over GTK: the modal session is a modal grab of the dialog's native
// window, and running it once handles what is pending on the main loop without waiting.
#include "llib/gtk/progressdialog.h"

#include "llib/graphics/image.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/imagebridge.h"

#include <poll.h>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "windowimpl.h"

// --- Modal session ---

// The session of one native window, recorded on its top-level content view so that two
// interfaces over the same window share it.
struct LModalSessionRecord {
    // The references keep both widgets valid for ModalSessionStop even when the window has been
    // destroyed in the meantime.
    GtkWidget* native;     // referenced
    GtkWidget* content;    // referenced: where the record is kept
    // Interfaces holding this record; the one that brings it to 0 ends the modal state and deletes
    // it.
    int users;
};

static const char* const kLModalSessionKey = "kLModalSessionKey";

static gint64 LModalNowMs()
{
    // The monotonic clock is used so that a change of the system time neither stretches nor cuts a
    // wait.
    return g_get_monotonic_time() / 1000;
}

static bool LModalWindowUsable(LMacWindow* window)
{
    // A view that sits in no parent, or a window already closing, cannot carry a session.
    return window && window->hView && gtk_widget_get_parent(window->hView) && !window->bClosing;
}

// A window without a native window of its own is a view inside another one. Going through the
// native window's child gives both the same content view, and so the same record.
static GtkWidget* LModalTopContentView(LMacWindow* window, GtkWidget* native)
{
    if (window->bHasNativeWindow) return window->hView;
    return gtk_bin_get_child(GTK_BIN(native));
}

// Failure is reported through the stop flag alone: the waits and IsToStop then answer as if the
// user had cancelled. Calling it again with a session open does not count this interface twice.
void LMacProcessInterfaceModal::ModalSessionBegin()
{
    stop = false;
    if (!LModalWindowUsable(window)) {
        stop = true;
        return;
    }
    if (!session) {
        GtkWidget* native = LMacWindow::GetCocoaWindow(window->hView);
        if (!native) {
            stop = true;
            return;
        }
        GtkWidget* content = LModalTopContentView(window, native);
        LModalSessionRecord* record =
            reinterpret_cast<LModalSessionRecord*>(LAssociatedData::getData(content, kLModalSessionKey));
        // The first interface creates the record and makes the window modal; later ones just raise
        // the count.
        if (!record) {
            record = new LModalSessionRecord{GTK_WIDGET(g_object_ref(native)), GTK_WIDGET(g_object_ref(content)), 0};
            LAssociatedData::setData(reinterpret_cast<intptr_t>(record), content, kLModalSessionKey);
            gtk_window_set_modal(GTK_WINDOW(native), TRUE);
        }
        ++record->users;
        session = record;
    }
    // The flag remembers that the service was called, so begin and end stay paired however often
    // this runs.
    if (!menuHeld && gLMacWindowServices.modalSessionBegin) {
        gLMacWindowServices.modalSessionBegin();
        menuHeld = true;
    }
    ModalSessionRunOnce();
}

void LMacProcessInterfaceModal::ModalSessionStop()
{
    stop = true;
    if (session) {
        LModalSessionRecord* record = session;
        // Cleared first, so a second stop finds no session and cannot lower the count again.
        session = nullptr;
        // With two interfaces the first stop goes from 2 to 1 and the window stays modal; the
        // second reaches 0 and undoes it.
        if (--record->users == 0) {
            if (!gtk_widget_in_destruction(record->native)) gtk_window_set_modal(GTK_WINDOW(record->native), FALSE);
            // The entry is cleared just when it still points to this record. This must happen
            // before the delete, or the next session would pick up a dead pointer.
            if (LAssociatedData::getData(record->content, kLModalSessionKey) == reinterpret_cast<intptr_t>(record))
                LAssociatedData::setData(0, record->content, kLModalSessionKey);
            g_object_unref(record->content);
            g_object_unref(record->native);
            delete record;
        }
    }
    if (menuHeld) {
        menuHeld = false;
        if (gLMacWindowServices.modalSessionEnd) gLMacWindowServices.modalSessionEnd();
    }
}

void LMacProcessInterfaceModal::ModalSessionRunOnce()
{
    // One pass, never blocking: what is pending is handled, so a click on Cancel sets stop now.
    (void)g_main_context_iteration(nullptr, FALSE);
}

// --- Waiting in the main loop ---

static gboolean LModalSliceTimedOut(gpointer flag)
{
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
}

// Has nothing to do but count as a handled source, which ends the sleep. It does not read from the
// descriptor, so the poll after the sleep still sees it readable.
static gboolean LModalSliceWake(gint, GIOCondition, gpointer)
{
    return G_SOURCE_CONTINUE;
}

// Watches on a wait's descriptors: a readable descriptor ends the main loop's sleep at once.
// Attached for the whole wait, removed when it ends.
class LModalDescriptorWatches {
public:
    // n must not exceed kMaxEntries, the size of the array; the group wait limits its count before
    // coming here.
    LModalDescriptorWatches(const struct pollfd* fds, uint64_t n) : count(n)
    {
        for (uint64_t i = 0; i < count; ++i) {
            watches[i] = g_unix_fd_source_new(fds[i].fd, G_IO_IN);
            g_source_set_callback(watches[i], G_SOURCE_FUNC(LModalSliceWake), nullptr, nullptr);
            g_source_attach(watches[i], nullptr);
        }
    }
    ~LModalDescriptorWatches()
    {
        for (uint64_t i = 0; i < count; ++i) {
            // Destroying detaches the source from the main loop, and the unref then drops the
            // reference from its creation. Both are needed.
            g_source_destroy(watches[i]);
            g_source_unref(watches[i]);
        }
    }
    // A copy would release the same sources a second time.
    LModalDescriptorWatches(const LModalDescriptorWatches&) = delete;
    LModalDescriptorWatches& operator=(const LModalDescriptorWatches&) = delete;

private:
    GSource* watches[LSignalObjectGroup::kMaxEntries];
    uint64_t count;
};

// Sleeps in the main loop until one source has been handled (an event, a watched descriptor,
// a wake-up) or ms passed; false when the time ran out.
static bool LModalSlice(gint64 ms)
{
    bool timedOut = false;
    // A wait too long for the timer's unsigned type is cut to the largest value it can hold.
    GSource* timer = g_timeout_source_new(guint(ms > G_MAXUINT ? G_MAXUINT : ms));
    g_source_set_callback(timer, LModalSliceTimedOut, &timedOut, nullptr);
    g_source_attach(timer, nullptr);
    // Blocks for a single pass. Any handled source ends it, even one unrelated to the wait, so the
    // callers test their condition again and work out the time left.
    g_main_context_iteration(nullptr, TRUE);
    // The timer points at a local variable and must be gone before the function returns.
    // Destroying it is also fine when it has already fired and removed itself.
    g_source_destroy(timer);
    g_source_unref(timer);
    return !timedOut;
}

static bool LModalPollReadable(struct pollfd* fds, uint64_t count)
{
    // Cleared first, so flags of an earlier call do not remain when poll is skipped or fails.
    for (uint64_t i = 0; i < count; ++i) fds[i].revents = 0;
    if (count == 0) return false;
    // The zero timeout makes this a pure look at the descriptors without sleeping. An error counts
    // as not readable, the same as no result.
    if (poll(fds, nfds_t(count), 0) <= 0) return false;
    for (uint64_t i = 0; i < count; ++i)
        if (fds[i].revents & POLLIN) return true;
    return false;
}

// A job that asks this regularly also keeps the dialog alive, since each call handles pending
// events. After a stop no more passes are made.
bool LMacProcessInterfaceModal::IsToStop()
{
    if (stop) return true;
    ModalSessionRunOnce();
    return stop;
}

// Stop is tested after every pass of the main loop, so a Cancel handled in any pass ends the
// wait at once instead of sleeping out the rest of its time.
LProcessResult LMacProcessInterfaceModal::ProcessWait(unsigned int ms)
{
    const gint64 start = LModalNowMs();
    for (;;) {
        if (stop) return LProcessResultStopped;
        ModalSessionRunOnce();
        if (stop) return LProcessResultStopped;
        // Measured from the start and not per pass, so events do not lengthen the wait. With 200
        // ms and an event after 50, the next sleep gets 150.
        const gint64 elapsed = LModalNowMs() - start;
        // Running out of time is the normal end of a plain wait, hence success; in the signal
        // waits the same case is a failure. With ms 0 one pass is still made.
        if (elapsed >= gint64(ms)) return LProcessResultSuccess;
        const bool woken = LModalSlice(gint64(ms) - elapsed);
        if (stop) return LProcessResultStopped;
        if (!woken) return LProcessResultSuccess;
    }
}

LProcessResult LMacProcessInterfaceModal::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms)
{
    const gint64 start = LModalNowMs();
    struct pollfd entry = {signal.fdRead, POLLIN, 0};
    // Watches the descriptor for the whole wait, so a signal raised during a sleep ends it and is
    // not noticed just when the time is up.
    LModalDescriptorWatches watch(&entry, 1);
    for (;;) {
        if (stop) return LProcessResultStopped;
        ModalSessionRunOnce();
        if (stop) return LProcessResultStopped;
        // Comes before the time test, so a signal that is already raised succeeds even with ms 0.
        // The descriptor is looked at but not read, so the signal stays raised for the caller.
        if (LModalPollReadable(&entry, 1)) return LProcessResultSuccess;
        const gint64 elapsed = LModalNowMs() - start;
        if (elapsed >= gint64(ms)) return LProcessResultFailure;
        const bool woken = LModalSlice(gint64(ms) - elapsed);
        if (stop) return LProcessResultStopped;
        // Looked at again before the timeout is accepted: a signal that arrives together with the
        // end of the time still counts as success.
        if (LModalPollReadable(&entry, 1)) return LProcessResultSuccess;
        if (!woken) return LProcessResultFailure;
    }
}

LProcessResult LMacProcessInterfaceModal::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms)
{
    const gint64 start = LModalNowMs();
    // Entries past the limit are not watched, which keeps the watch array within its bounds.
    const uint64_t count = group.count > LSignalObjectGroup::kMaxEntries ? LSignalObjectGroup::kMaxEntries : group.count;
    if (stop) return LProcessResultStopped;
    LModalDescriptorWatches watch(group.entries, count);
    for (;;) {
        ModalSessionRunOnce();
        if (stop) return LProcessResultStopped;
        // One readable entry is enough. The poll writes into the group's own entries, so the
        // caller can tell from their revents which one it was. An empty group never succeeds here
        // and ends with a stop or a failure.
        if (LModalPollReadable(group.entries, count)) return LProcessResultSuccess;
        const gint64 elapsed = LModalNowMs() - start;
        if (elapsed >= gint64(ms)) return LProcessResultFailure;
        const bool woken = LModalSlice(gint64(ms) - elapsed);
        if (stop) return LProcessResultStopped;
        if (LModalPollReadable(group.entries, count)) return LProcessResultSuccess;
        if (!woken) return LProcessResultFailure;
    }
}

// --- Progress window ---

LProgressDialog::LProgressDialog(const char* text) : caption(text)
{
    // The modal session functions work on this pointer, so the dialog is made its own session
    // window. The caption is kept as a pointer, and its text must stay valid while the dialog is
    // in use.
    window = this;
}

LProgressDialog::~LProgressDialog()
{
    // Covers a dialog opened with DirectOpen that nobody closed.
    CloseModalWindow();
}

// The content view of the application's current modal window, or null.
static GtkWidget* LCurrentModalContentView()
{
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        GtkWidget* native = GTK_WIDGET(item->data);
        // Just visible modal windows of this library's own type are considered; a toolkit dialog
        // such as a file chooser is passed over.
        if (!LIsCocoaWindowImpl(native) || !gtk_window_get_modal(GTK_WINDOW(native)) || !gtk_widget_get_visible(native))
            continue;
        GtkWidget* content = gtk_bin_get_child(GTK_BIN(native));
        // The loop does not stop at a match, so with several modal windows the last one in the
        // toolkit's list is returned.
        if (content && LCocoaWindow::GetThisProperty(content)) found = content;
    }
    // Frees the list alone; the windows in it are not owned here.
    g_list_free(windows);
    return found;
}

static int LRoundHalf(double value)
{
    // Rounds halves up, so 7.5 gives 8. This holds for the non-negative sizes used in this dialog.
    return int(value + 0.5);
}

static GtkWidget* LProgressDialogAddLabel(LMacWindow& window, int id, const char* text)
{
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    gtk_label_set_single_line_mode(GTK_LABEL(label), TRUE);
    gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    LCocoaViewCategory::setTag(label, id);
    // The position is a placeholder, as the callers move the returned label at once. They find it
    // again later through its tag.
    gtk_fixed_put(GTK_FIXED(window.hView), label, 0, 0);
    gtk_widget_show(label);
    return label;
}

// The numbered picture drawn into S x S pixels; the icon theme's picture stands in while the
// picture is not there.
static GtkWidget* LProgressDialogIcon(int id, int S, double scale)
{
    LImageBuffer picture;
    cairo_surface_t* source = nullptr;
    if (LImage::LoadResource(picture, id, LImage::EncodingPNG) > 0)
        source = LCGImageRefReader().CreateImageRefFromImageBuffer(picture, false);
    // A picture that cannot be decoded or has no size falls through to the icon theme, which also
    // avoids dividing by zero below.
    if (source && cairo_image_surface_get_width(source) > 0 && cairo_image_surface_get_height(source) > 0) {
        cairo_surface_t* sized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, S, S);
        cairo_t* cr = cairo_create(sized);
        // Each direction has its own factor, so the picture fills the square even if it is not
        // square itself: 256 x 128 with S 128 is scaled by 0.5 and 1.
        cairo_scale(cr, double(S) / cairo_image_surface_get_width(source), double(S) / cairo_image_surface_get_height(source));
        cairo_set_source_surface(cr, source, 0, 0);
        // The filter belongs to the current source pattern and has to be set after the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(source);
        // Set after painting, because it would otherwise change the coordinates used above. With S
        // 128 and scale 2 the image then takes up 64 x 64 points at full sharpness.
        cairo_surface_set_device_scale(sized, scale, scale);
        GtkWidget* icon = gtk_image_new_from_surface(sized);
        cairo_surface_destroy(sized);
        return icon;
    }
    if (source) cairo_surface_destroy(source);
    GtkWidget* icon = gtk_image_new_from_icon_name("applications-graphics", GTK_ICON_SIZE_DIALOG);
    // The theme's icon is sized in points, so the pixel size is divided by the scale.
    gtk_image_set_pixel_size(GTK_IMAGE(icon), LRoundHalf(S / scale));
    return icon;
}

// Builds, fills, places and shows the window but starts no modal session; OpenModalWindow does
// that. False means the dialog cannot be used, and the callers then return without running the
// job.
bool LProgressDialog::_Open(GtkWidget* parent, bool extra)
{
    extraLine = extra;
    parentView = parent ? parent : LCurrentModalContentView();
    parentWindow = parentView ? GetThisProperty(parentView) : nullptr;
    // A parent that is just a view inside another window is replaced by the real window around it,
    // since centring and attaching need a native window.
    if (parentWindow && !parentWindow->bHasNativeWindow) {
        if (LWindow* real = parentWindow->GetRealParent()) parentWindow = real;
    }
    // A window in the middle of laying out its controls cannot take a modal run.
    if (parentWindow && !parentWindow->bNotResizing) return false;

    // Created with a token size, because the character size and scale that the layout is based on
    // are read from the finished window below.
    CreateCocoaWindow(1, 1, kLWindowStyleTitled | kLWindowStyleClosable, false, parentView);
    if (!hView || !pNativeWindow || !GTK_IS_FIXED(hView)) return false;

    const double ux = fCharWidthPixels;
    const double uy = fCharHeightPixels;
    const double scale = GetBackingScaleFactor();
    // All sizes are pixels derived from the character size. With ux 8, uy 16 and scale 1: W 440, H
    // 120, m 10, g 9, L 16, S 64, h 20, T 15, b 6.
    const int W = LRoundHalf(55 * ux);
    int H = LRoundHalf(7.5 * uy);
    // Makes room for one more line and its gap; with the numbers above H grows by 9 + 20 to 149.
    if (extraLine) H += LRoundHalf(0.59 * uy) + LRoundHalf(1.23 * uy);
    const int m = LRoundHalf(1.25 * ux);
    const int g = LRoundHalf(0.59 * uy);
    const int L = LRoundHalf(2 * ux);
    const int S = LRoundHalf(64 * scale);
    const int h = LRoundHalf(1.23 * uy);
    const int T = LRoundHalf(0.94 * uy);
    const int b = LRoundHalf(0.35 * uy);
    const int x = L + S + m;
    // What is left beside the icon, with the margin L on both outer sides. In the example x is 16
    // + 64 + 10 = 90 and C is 440 - 10 - 64 - 32 = 334, so the column ends at 424, L away from the
    // edge.
    const int C = W - m - S - 2 * L;

    // Views and native windows are measured in points, hence the division; MoveControlPixels below
    // is given pixels.
    LViewSetFrame(hView, 0, 0, W / scale, H / scale);
    gtk_window_resize(GTK_WINDOW(pNativeWindow), LRoundHalf(W / scale), LRoundHalf(H / scale));

    GtkWidget* icon = LProgressDialogIcon(iconImage, S, scale);
    LCocoaViewCategory::setTag(icon, kLProgressDialogIcon);
    gtk_fixed_put(GTK_FIXED(hView), icon, 0, 0);
    gtk_widget_show(icon);
    MoveControlPixels(icon, L, T, S, S);

    MoveControlPixels(LProgressDialogAddLabel(*this, kLProgressDialogStatus0, ""), x, T, C, h);
    MoveControlPixels(LProgressDialogAddLabel(*this, kLProgressDialogStatus1, ""), x, T + h, C, h);

    GtkWidget* bar = gtk_progress_bar_new();
    LCocoaViewCategory::setTag(bar, kLProgressDialogBar);
    gtk_fixed_put(GTK_FIXED(hView), bar, 0, 0);
    gtk_widget_show(bar);
    // In the example the status lines stand at y 15 and 35, the bar at 15 + 40 + 9 = 64, and the
    // extra line at 15 + 40 + 18 + 6 = 79.
    MoveControlPixels(bar, x, T + 2 * h + g, C, b);

    if (extraLine)
        MoveControlPixels(LProgressDialogAddLabel(*this, kLProgressDialogExtraLine, ""), x, T + 2 * h + 2 * g + b, C, h);

    AddButton(kCmdCancel, "Cancel");
    _SetButtonStyleCancel(kCmdCancel);
    LayoutOkCancelHelp(0, 0, W, H);

    GtkWidget* notice = LProgressDialogAddLabel(*this, kLProgressDialogNotice, "Vellumgraph by QNV Software");
    // This label has to show its full text, so shortening is turned off before its natural width
    // is asked for. That width is in points and is scaled to pixels for the move.
    gtk_label_set_ellipsize(GTK_LABEL(notice), PANGO_ELLIPSIZE_NONE);
    int natural = 0;
    gtk_widget_get_preferred_width(notice, nullptr, &natural);
    // Placed from the bottom edge, so it follows H when the extra line makes the window taller; in
    // the example y is 120 - 15 - 20 = 85.
    MoveControlPixels(notice, x, H - T - h, LRoundHalf(natural * scale), h);

    // The window was created closable; here that style and full screen are taken away again, and
    // the Cancel button is there to end the job.
    LCocoaWindowImplSetStyleMask(pNativeWindow,
                                 LCocoaWindowImplGetStyleMask(pNativeWindow) & ~static_cast<unsigned long>(kLWindowStyleClosable |
                                                                                                           kLWindowStyleFullScreen));
    SetCaption(caption ? caption : "");
    LCocoaWindowImplSetLevel(pNativeWindow, kLWindowLevelModalPanel);
    LCocoaWindowImplSetEnabled(pNativeWindow, true);
    InitDialog();
    bControlsReady = true;
    // The parent may have no usable native window, in which case there is nothing to centre on.
    if (parentWindow && parentWindow->IsWindowValid() && GetCocoaWindow(parentWindow->hView))
        CenterToParent();
    else
        CenterDialog();
    // Shown last, after size, contents and position are settled, so it does not appear half built
    // or jump.
    ShowWindow(true);
    EnableControls();
    return true;
}

void LProgressDialog::OpenModalWindow()
{
    // The parent is looked up again because it may have become invalid since the dialog was built.
    GtkWidget* parentNative = parentWindow && parentWindow->IsWindowValid() ? GetCocoaWindow(parentWindow->hView) : nullptr;
    if (parentNative && pNativeWindow && parentNative != pNativeWindow) {
        // A hidden or disabled parent is shown first, so the dialog is not attached to a window
        // the user cannot see.
        if (!LCocoaWindowImplIsEnabled(parentNative) || !parentWindow->IsWindowVisible()) parentWindow->ShowWindow(true);
        LCocoaWindowImplAddChildWindow(parentNative, pNativeWindow);
    }
    // Comes last: it runs the main loop once, and by then the dialog should already be attached to
    // its parent.
    ModalSessionBegin();
}

void LProgressDialog::CloseModalWindow()
{
    // Runs while the bar still exists, before the window is destroyed.
    StopPulse();
    GtkWidget* parentNative = parentWindow && parentWindow->IsWindowValid() ? GetCocoaWindow(parentWindow->hView) : nullptr;
    // The dialog is detached before it is destroyed, so the parent does not keep a child that is
    // gone.
    if (parentNative && pNativeWindow) LCocoaWindowImplRemoveChildWindow(parentNative, pNativeWindow);
    if (hView) {
        // The session ends before its window does. It must end in the other branch too, where the
        // view is already gone: the record holds its own references, and the modal service has to
        // be released.
        ModalSessionStop();
        DestroyCommon();
    } else {
        ModalSessionStop();
    }
    // Left set after closing, so a job that goes on calling IsToStop or the waits is told to stop
    // at once.
    stop = true;
}

bool LProgressDialog::Open(GtkWidget* parent)
{
    if (!_Open(parent, false)) return false;
    OpenModalWindow();
    // The job runs inside this call, and the dialog reacts to the user when the job calls IsToStop
    // or one of the waits. Its result is kept, since closing comes before the return.
    const bool result = MainFunction();
    CloseModalWindow();
    return result;
}

// For callers that do the work themselves: it returns with the dialog open and the session
// running, and DirectClose ends both.
bool LProgressDialog::DirectOpen(GtkWidget* parent)
{
    if (!_Open(parent, false)) return false;
    OpenModalWindow();
    return true;
}

void LProgressDialog::DirectClose(GtkWidget*)
{
    CloseModalWindow();
    // Forgotten after closing, because CloseModalWindow still needs the parent to detach the
    // dialog.
    parentWindow = nullptr;
}

// Just asks for the end: the window stays until the job notices the flag and CloseModalWindow
// runs. The button is disabled to show that the request was taken.
void LProgressDialog::Close()
{
    if (GtkWidget* cancel = GetControlHandle(hView, kCmdCancel)) {
        EnableControl(cancel, false);
        gtk_widget_queue_draw(cancel);
    }
    stop = true;
    // Ends the wait's current sleep, so the job sees the stop at once.
    g_main_context_wakeup(nullptr);
}

void LProgressDialog::Close(int)
{
    Close();
}

// --- Reports ---

void LProgressDialog::SetError(const char* text)
{
    LAlert alert(hView, text, caption);
    alert.style = kLAlertStyleCritical;
    // The alert's answer is not used and the stop flag is not touched here, so reporting an error
    // does not by itself end the job.
    LAlert::CopyText(alert.button1Text, "Continue");
    (void)alert._Run();
}

void LProgressDialog::SetStatus(const char* text, int line)
{
    // There are two status lines, 0 and 1; any other number is ignored.
    int id;
    if (line == 0)
        id = kLProgressDialogStatus0;
    else if (line == 1)
        id = kLProgressDialogStatus1;
    else
        return;
    GtkWidget* label = GetControlHandle(hView, id);
    if (!label) return;
    // GTK accepts just valid UTF-8, and a status may hold arbitrary bytes such as a file name. The
    // call replaces bad bytes and returns a new string, which is freed below. Null becomes an
    // empty line.
    gchar* valid = g_utf8_make_valid(text ? text : "", -1);
    SetText(id, valid);
    g_free(valid);
    EnableControl(label, true);
    gtk_widget_queue_draw(label);
}

void LProgressDialog::SetProgress(double fraction)
{
    GtkWidget* bar = GetControlHandle(hView, kLProgressDialogBar);
    if (!bar) return;
    // Written as a negation so that NaN is caught too: it fails each comparison and becomes 0 like
    // a negative value.
    if (!(fraction >= 0)) fraction = 0;
    if (fraction > 1) fraction = 1;
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), fraction);
}

static gboolean LProgressDialogPulse(gpointer data)
{
    GtkWidget* bar = GTK_WIDGET(data);
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
    return G_SOURCE_CONTINUE;
}

void LProgressDialog::SetProgressIndeterminateOn()
{
    GtkWidget* bar = GetControlHandle(hView, kLProgressDialogBar);
    // A running timer means the bar is already pulsing, so a second call does not start another
    // one.
    if (!bar || pulseTimer) return;
    gtk_progress_bar_set_pulse_step(GTK_PROGRESS_BAR(bar), 0.1);
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(bar));
    // The timer owns a reference to the bar, which GLib drops when the source is removed, so a
    // tick cannot meet a freed widget.
    pulseTimer = g_timeout_add_full(G_PRIORITY_DEFAULT, 100, LProgressDialogPulse, g_object_ref(bar), g_object_unref);
}

void LProgressDialog::SetProgressIndeterminateOff()
{
    // Must come first, or the next tick would switch the bar back to pulsing.
    StopPulse();
    // Back to the value display.
    if (GtkWidget* bar = GetControlHandle(hView, kLProgressDialogBar))
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)));
}

// Clearing the id lets this run when nothing is pulsing, as CloseModalWindow does each time.
void LProgressDialog::StopPulse()
{
    if (pulseTimer) g_source_remove(pulseTimer);
    pulseTimer = 0;
}
