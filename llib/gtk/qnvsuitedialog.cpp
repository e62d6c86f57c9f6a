/*
 * Shows a GTK dialog that presents a family of programs: a tab picks a category, a scrolling list
 * shows its programs, and a panel below shows up to three rows picked from the same category.
 * Choosing a tab reaches InitCurrentTab through Command, which refills both lists. The paint
 * methods store each row's rectangle in the list nodes, and the mouse handlers test against those,
 * so a row reacts only once it has been laid out. Clicks reach the dialog through
 * EvInterWinMessage, right clicks as posted commands. Launching looks for a .desktop entry and
 * falls back to a web page, while a separate pair of job functions starts a program with arguments
 * and can wait for its exit.
 */
#include "llib/gtk/qnvsuitedialog.h"

#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gio/gdesktopappinfo.h>
#include <gtk/gtk.h>

#include "llib/gen/commandlineparser.h"
#include "llib/gen/datetime.h"
#include "llib/gen/darktheme.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stringtools.h"
#include "llib/gtk/input.h"
#include "llib/gtk/menu.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/tabcontrol.h"
#include "llib/gui/helplinks.h"
#include "llib/gui/mainwindowutil.h"
#include "llib/qnv/helppages.h"
#include "llib/qnv/usagestats.h"
#include "llib/qnv/webaddresses.h"

namespace {

// Control ids and posted commands arrive in the same switch in LQNVSuiteDialog::Command, so a new
// value must not collide with either group.
enum : int {
    kIdTabs = 101,
    kIdProducts = 102,
    kIdFeatured = 103,
    kIdSearchIcon = 104,
    kIdSearchField = 105,
    kIdSearch = 106,
    kIdMorePicture = 107,
    kIdMoreLink = 108,
    kIdNewsPicture = 109,
    kIdNewsLink = 110,
    kIdLogo = 113,
    kCmdLaunchPending = 1001,
    kCmdRightClick = 5011,
    kCmdTabSelected = 5012,
    kCmdLogoClick = 5020,
    kCmdLogoHover = 5021,
};

// [v]: v converted to whole pixels by adding 0.5 and truncating.
int LSuiteRound(double v)
{
    // The cast truncates toward zero, so this is rounding to nearest only for values of zero and
    // above: 10.4 gives 10 and 10.5 gives 11, but -1.7 gives -1.
    return int(v + 0.5);
}

// Takes 0 to 255 per channel and moves it to the high byte of a 16-bit channel, so 255 becomes
// 65280.
LGuiColorAlpha LSuiteColour(int r, int g, int b)
{
    return LGuiColorAlpha(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8));
}

void LSuiteFill(LPaintContext& ctx, int r, int g, int b, double x, double y, double w, double h)
{
    // A context without a cairo surface is accepted and draws nothing, so layout code can run the
    // same path when it only needs sizes.
    if (!ctx.cg) return;
    cairo_save(ctx.cg);
    cairo_set_source_rgb(ctx.cg, r / 255.0, g / 255.0, b / 255.0);
    cairo_rectangle(ctx.cg, x, y, w, h);
    cairo_fill(ctx.cg);
    cairo_restore(ctx.cg);
}

void LSuiteFrame(LPaintContext& ctx, int r, int g, int b, double x, double y, double w, double h)
{
    if (!ctx.cg) return;
    cairo_save(ctx.cg);
    cairo_set_source_rgb(ctx.cg, r / 255.0, g / 255.0, b / 255.0);
    cairo_set_line_width(ctx.cg, 1);
    // Cairo centres a stroke on its path, so the half-pixel shift makes a one-pixel line cover
    // whole pixels. With x = 0 and w = 10 the path runs from 0.5 to 9.5 and fills pixels 0 to 9,
    // which keeps the frame inside the rectangle.
    cairo_rectangle(ctx.cg, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(ctx.cg);
    cairo_restore(ctx.cg);
}

const LDrawTextFormat kLSuiteLine(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone);
const LDrawTextFormat kLSuiteWrapped(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);

// Width and height of text in the context's font; wrapped at width when it is above 0.
void LSuiteMeasure(LPaintContext& ctx, const char* text, float width, int& w, int& h)
{
    float fw = 0, fh = 0;
    // 3.4e38f is close to the largest float and stands for no limit. A width of 0 or less
    // therefore measures the text as one unwrapped line.
    LPaintSurface::MeasureText(ctx, fw, fh, text, LBoundingBox2T<float>(0, 0, width > 0 ? width : 3.4e38f, 3.4e38f),
                               width > 0 ? kLSuiteWrapped : kLSuiteLine);
    // Rounded up so that an integer box built from the result is never narrower than the text:
    // 41.2 becomes 42.
    w = int(std::ceil(fw));
    h = int(std::ceil(fh));
}

void LSuiteDrawText(LPaintContext& ctx, const char* text, int x, int y, int w, int h, const LGuiColorAlpha& colour,
                    bool wrap)
{
    if (!ctx.cg) return;
    LPaintSurface::DrawText(ctx, text, LBoundingBox2T<float>(float(x), float(y), float(x + w), float(y + h)),
                            wrap ? kLSuiteWrapped : kLSuiteLine, LGuiSolidBrush(colour));
}

bool LSuiteDark(const LMacWindow* window)
{
    // A control that has no window yet counts as light themed.
    return window && window->IsDarkThemeOn();
}

void LSuiteSetTooltip(LPaintControl& control, const char* text)
{
    GtkWidget* view = control.GetPaintView();
    // An empty text is turned into null, which makes GTK remove the tooltip.
    if (view) gtk_widget_set_tooltip_text(view, text && *text ? text : nullptr);
}

void LSuiteSetCursor(LPaintControl& control, bool hand)
{
    GtkWidget* view = control.GetPaintView();
    // A widget has no GdkWindow until it is realized, so the cursor is left alone until then.
    GdkWindow* window = view ? gtk_widget_get_window(view) : nullptr;
    if (!window) return;
    GdkCursor* cursor = hand ? gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer") : nullptr;
    // A null cursor makes the window use its parent's cursor again, which is how the hand is taken
    // away.
    gdk_window_set_cursor(window, cursor);
    // The GdkWindow keeps its own reference, so the one from the creation call is dropped here.
    if (cursor) g_object_unref(cursor);
}

// One-parameter form of the check below, in the shape the topic list takes as its callback for the
// installed state.
bool LSuiteInstalled(const char* buildKey)
{
    return LIsProgramInstalled(buildKey, false);
}

}  // namespace

// --- Installed programs ---

bool LIsProgramInstalled(const char* buildKey, bool, char* path)
{
    // Cleared before any test, so the caller finds an empty string after each failing return. A
    // non-null path must have room for kLFilePathSize bytes.
    if (path) path[0] = 0;
    if (!buildKey || !*buildKey) return false;
    char zip[260];
    LLaunchGetZipKeyFromApplicationKey(zip, LLaunchGetApplicationKeyFromBuildKey(buildKey));
    // The entry name of the program: letters and digits of its key only.
    std::string id = "com.qnvsoftware.";
    // Capitals are lowered by adding 32, and any other character ends the check with false instead
    // of being dropped. A key of "Abc2" gives com.qnvsoftware.abc2.desktop, while "a-b" is
    // reported as not installed. No slash or dot from a key can therefore enter the path.
    for (const char* p = LLaunchGetApplicationKeyFromBuildKey(buildKey); *p; ++p) {
        const char c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) id += c;
        else if (c >= 'A' && c <= 'Z') id += char(c + 32);
        else return false;
    }
    id += ".desktop";
    std::string folders;
    char data[kLFilePathSize];
    // The user's own data folder goes first, so an entry there wins over a system one. If the
    // folder is unknown, the string starts with a colon and the loop skips the empty first piece.
    if (GetUserSpecialFolder(data, kLUserFolderApplicationSupport, nullptr)) folders = data;
    // Unset and empty are treated alike and give the default folders of the XDG base directory
    // specification.
    const char* system = getenv("XDG_DATA_DIRS");
    folders += std::string(":") + (system && *system ? system : "/usr/local/share:/usr/share");
    size_t start = 0;
    // The test includes the end position so that the last piece is handled too. For "/a:/b",
    // length 5, pieces start at 0 and 3; start then becomes 6 and the loop ends.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // Relative folders are ignored, as the specification requires absolute ones; otherwise the
        // result would depend on the current directory.
        if (folder.empty() || folder[0] != '/') continue;
        const std::string candidate = folder + "/applications/" + id;
        struct stat st;
        // stat follows symbolic links, so a link to a regular file counts as an entry. A path too
        // long for the caller's buffer is passed over, even when the caller asked for no path.
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && candidate.size() < kLFilePathSize) {
            if (path) memcpy(path, candidate.c_str(), candidate.size() + 1);
            return true;
        }
    }
    return false;
}

// --- Launching ---

static void LSuiteNoteChild(GDesktopAppInfo*, GPid pid, gpointer data)
{
    *static_cast<GPid*>(data) = pid;
}

// Starts an installed program through its desktop entry and, with bWaitForExit, polls until it
// ends. Failure means no entry, an entry that cannot be loaded or a launch that did not start;
// stopped means the job was halted while waiting.
LProcessResult ProcessLaunchAppleApplication(LProcessInterface& job, const LLaunchApplication& app)
{
    char entry[260];
    if (!LIsProgramInstalled(app.szBuildKey, false, entry)) return LProcessResultFailure;
    (void)_LSettingForApplicationSetString(kLSettingsUserCurrent, app.szBuildKey, "Settings",
                                           "RelatedProgramsInstalled", "1");
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry);
    if (!info) return LProcessResultFailure;
    GList* uris = nullptr;
    if (app.pArguments) {
        LCommandLineArgumentStringExpander words(app.pArguments);
        while (words.NextArgument()) {
            // The launch call takes URIs, so each word is converted: a word that is already a URI
            // is kept as one, and a plain name is resolved against the current directory.
            GFile* file = g_file_new_for_commandline_arg(words.GetArgument());
            // The returned string is newly allocated and belongs to the list, which frees it
            // together with its nodes after the launch.
            uris = g_list_append(uris, g_file_get_uri(file));
            g_object_unref(file);
        }
    }
    if (app.bWaitForExit) {
        job.SetStatusF(0, "Waiting for %s", app.szBuildKey);
        job.SetStatusF(1, "%s will resume when %s has exited.", "Vellumgraph", app.szBuildKey);
    }
    GPid pid = 0;
    GError* error = nullptr;
    // G_SPAWN_DO_NOT_REAP_CHILD is set only when waiting. Without it GLib would take care of the
    // child itself and the waitpid loop below could not observe its exit. LSuiteNoteChild hands
    // the process id back through pid.
    const bool started = g_desktop_app_info_launch_uris_as_manager(
        info, uris, nullptr, GSpawnFlags(G_SPAWN_SEARCH_PATH | (app.bWaitForExit ? G_SPAWN_DO_NOT_REAP_CHILD : 0)),
        nullptr, nullptr, LSuiteNoteChild, &pid, &error);
    if (error) g_error_free(error);
    g_list_free_full(uris, g_free);
    g_object_unref(info);
    if (!started) return LProcessResultFailure;
    // Without waiting, success means only that the launch began. If the callback never stored an
    // id, pid is still 0 and there is nothing to wait for.
    if (!app.bWaitForExit || pid <= 0) return LProcessResultSuccess;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        // With WNOHANG the call returns 0 while the child runs. An error other than EINTR, such as
        // ECHILD, means no child is left to wait for and counts as finished. The exit status is
        // not looked at, so a program that ends with an error still gives success here.
        if (ended == pid || (ended < 0 && errno != EINTR)) return LProcessResultSuccess;
        // The pause keeps the loop from spinning and is also where a stop is noticed. Stopping
        // ends only the wait; the started program keeps running.
        if (job.ProcessWait(100) == LProcessResultStopped) return LProcessResultStopped;
    }
}

LProcessResult Process(LProcessInterface& job, const LLaunchApplication& app)
{
    // A program that is not installed ends here with an error text. The launch function repeats
    // the check because it needs the entry's path, but it fails without a message.
    if (!LIsProgramInstalled(app.szBuildKey, false)) {
        job.SetStatus("Download install-on-demand", 0);
        job.SetStatus(app.szBuildKey, 1);
        job.SetError("Download failed, please check your internet connection and try again");
        return LProcessResultFailure;
    }
    return ProcessLaunchAppleApplication(job, app);
}

// --- The two lists ---

LTopicWindowBase::LTopicWindowBase() : list(LSuiteInstalled) {}

void LTopicWindowBase::InitTopics(LQNVSuiteDialog& owner, int id)
{
    // The pointer is borrowed. The click handlers test it for null, so clicks before this call do
    // nothing.
    pDialog = &owner;
    nControlId = id;
}

// Draws the heading and one line per task, and records each task's hit rectangle on the way.
// TaskAt relies on these values, so both must skip the same program.
void LPopularTopicsWindow::Prepaint(LPaintContext& ctx)
{
    const LMacWindow* window = pWindow;
    const bool dark = LSuiteDark(window);
    // Distances are multiples of the character size, so the layout follows the font; 8 and 17 fill
    // in when there is no window.
    const double ux = window ? window->fCharWidthPixels : 8, uy = window ? window->fCharHeightPixels : 17;
    const int W = GetWidth(), H = GetHeight();
    if (dark)
        LSuiteFill(ctx, 75, 75, 75, 0, 0, W, H);
    else
        LSuiteFill(ctx, 255, 255, 255, 0, 0, W, H);
    LSuiteFrame(ctx, 137, 140, 149, 0, 0, W, H);

    // The font is changed several times below, and the caller's one is put back at the end.
    const LGuiFont saved = ctx.font;
    ctx.font = fonts[2];
    int tw = 0, th = 0;
    LSuiteMeasure(ctx, "Featured Tasks", 0, tw, th);
    LSuiteDrawText(ctx, "Featured Tasks", LSuiteRound(1.7 * ux), 2, tw + 2, th, dark ? LSuiteColour(255, 255, 255)
                                                                              : LSuiteColour(0, 0, 0), false);
    int y = th + LSuiteRound(0.2 * uy);
    const int icon = LSuiteRound(0.7 * uy);
    // With ux = 8 and uy = 17 the text starts at 16 + 24 = 40. The icon starts at 24 and is 12
    // wide, so it ends 4 pixels before the text.
    const int x1 = LSuiteRound(2 * ux) + LSuiteRound(3 * ux);
    for (TopicData* program = list.head; program; program = program->next) {
        if (!strcmp(program->program->buildKey, kLSuiteOwnBuildKey)) continue;
        for (SubTopicData* task = program->subTopics; task; task = task->next) {
            const bool hot = hovered == task;
            // A task without a topic is shown under its program's name.
            const char* text = task->topic ? task->topic->taskText : program->program->displayName;
            ctx.font = fonts[hot ? 1 : 0];
            int w = 0, h = 0;
            LSuiteMeasure(ctx, text, 0, w, h);
            if (ctx.cg) {
                LGuiImageRect where;
                where.x = LSuiteRound(3 * ux);
                where.y = y + 2;
                where.width = where.height = icon;
                this->icon.Draw(ctx.cg, where, LGuiImageRect(), 1.0);
            }
            const LGuiColorAlpha colour = dark ? (hot ? LSuiteColour(63, 200, 230) : LSuiteColour(160, 217, 255))
                                               : (hot ? LSuiteColour(30, 144, 0) : LSuiteColour(0, 50, 198));
            LSuiteDrawText(ctx, text, x1, y, w + 2, h, colour, false);
            ctx.font = fonts[0];
            int ow = 0, oh = 0;
            LSuiteMeasure(ctx, "Open App", 0, ow, oh);
            LSuiteDrawText(ctx, "Open App", x1 + w + LSuiteRound(3.3 * ux), y, ow + 2, oh,
                           dark ? LSuiteColour(83, 215, 92) : LSuiteColour(30, 144, 0), false);
            // The hit area runs from the start of the text to the panel's right edge, so it
            // includes the "Open App" label but not the icon. The gap added to y below belongs to
            // no task.
            task->top = y;
            task->bottom = y + h;
            task->left = x1;
            task->right = W;
            y += h + LSuiteRound(0.5 * uy);
        }
    }
    ctx.font = saved;
}

const SubTopicData* LPopularTopicsWindow::TaskAt(int x, int y) const
{
    for (const TopicData* program = list.head; program; program = program->next) {
        if (!strcmp(program->program->buildKey, kLSuiteOwnBuildKey)) continue;
        // bottom > top rejects rectangles that are still empty. The ranges exclude their far edge,
        // so a point on a border cannot match two tasks.
        for (const SubTopicData* task = program->subTopics; task; task = task->next)
            if (task->bottom > task->top && y >= task->top && y < task->bottom && x >= task->left && x < task->right)
                return task;
    }
    return nullptr;
}

void LPopularTopicsWindow::EvMouseMove(int x, int y)
{
    const SubTopicData* task = TaskAt(x, y);
    // A repaint is requested only when the pointer enters another task, not on each movement.
    if (task != hovered) {
        hovered = task;
        Update();
    }
    bHover = task != nullptr;
    LSuiteSetCursor(*this, task != nullptr);
    if (task) {
        char tip[400];
        snprintf(tip, sizeof tip, "Click to run %s", task->program->displayName);
        LSuiteSetTooltip(*this, tip);
    } else {
        LSuiteSetTooltip(*this, nullptr);
    }
}

void LPopularTopicsWindow::EvMouseOut()
{
    if (hovered) {
        hovered = nullptr;
        Update();
    }
    bHover = false;
    LSuiteSetTooltip(*this, nullptr);
    LSuiteSetCursor(*this, false);
}

void LPopularTopicsWindow::EvLButtonDown(int x, int y)
{
    const SubTopicData* task = TaskAt(x, y);
    // The click counts only if an earlier move already highlighted this task. Message 1 carries a
    // SubTopicData.
    if (task && hovered == task && pDialog) pDialog->EvInterWinMessage(1, task);
}

void LPopularTopicsWindow::EvRButtonDown(int x, int y)
{
    // The command does not carry the task; EvRightClick finds it later through hovered.
    if (TaskAt(x, y) && pDialog) pDialog->PostCommand(kCmdRightClick);
}

// Lays out all rows and, unless measureOnly is set, paints those in view. Rectangles are stored
// and the total height is reported in both modes, so hit testing and scrolling work from the same
// layout as the drawing.
void LProductsWindow::PaintScrolled(LPaintContext& ctx, int& height, int& width, bool measureOnly)
{
    const LMacWindow* window = LPaintControl::pWindow;
    const bool dark = LSuiteDark(window);
    const double ux = window ? window->fCharWidthPixels : 8, uy = window ? window->fCharHeightPixels : 17;
    const int W = GetWidthPixels() > 0 ? GetWidthPixels() : LPaintControl::GetWidth();
    const int visible = LPaintControl::GetHeight();
    const int top = GetScrollOffsetY();
    // Only the visible slice is filled. It starts at the scroll offset because coordinates here
    // are those of the whole content.
    if (!measureOnly) {
        if (dark)
            LSuiteFill(ctx, 75, 75, 75, 0, top, W, visible);
        else
            LSuiteFill(ctx, 255, 255, 255, 0, top, W, visible);
    }
    // With ux = 8 and uy = 17: gap 12, x0 12, right 108, pad 8 and button height 31.
    const int gap = LSuiteRound(0.7 * uy), x0 = LSuiteRound(1.5 * ux), right = LSuiteRound(13.5 * ux);
    const int pad = LSuiteRound(ux), bh = LSuiteRound(1.8 * uy);
    const LGuiFont saved = ctx.font;
    // Content coordinates: the context is moved by the scroll position already.
    int y = gap / 2;
    for (TopicData* program = list.head; program; program = program->next) {
        if (!strcmp(program->program->buildKey, kLSuiteOwnBuildKey)) continue;
        const bool hot = hovered == program;
        ctx.font = fonts[hot ? 1 : 0];
        int tw = 0, th = 0;
        LSuiteMeasure(ctx, program->program->displayName, float(W), tw, th);
        ctx.font = fonts[2];
        // Leaves room for the button. With the sizes above and W = 600 the text is 600 - 120 - 32
        // = 448 wide and ends at 460; the button runs from 472 to 584, so a space of x0 remains
        // between them.
        const int descriptionWidth = W - (right + x0) - 4 * pad;
        int dw = 0, dh = 0;
        // The width is kept at 1 or more because LSuiteMeasure reads 0 or less as unlimited and
        // would return the height of a single line.
        LSuiteMeasure(ctx, program->program->description, float(descriptionWidth > 1 ? descriptionWidth : 1), dw, dh);
        // The taller of text and button decides. A title of 20 and a description of 17 make 38,
        // more than the button's 31, so the row is 38 + 12 = 50 high.
        const int rowHeight = (th + 1 + dh > bh ? th + 1 + dh : bh) + gap;
        program->top = y;
        program->bottom = y + th + 1;
        program->left = x0;
        program->right = W + x0;
        LPaintControlButton& button = program->button;
        button.left = W + x0 - right - 4 * pad;
        button.right = W - 2 * pad;
        // Centred in the row without its gap: (50 - 12 - 31) / 2 puts the button 3 pixels below
        // the row's top.
        button.top = y + (rowHeight - gap - bh) / 2;
        button.bottom = button.top + bh;
        // Rows outside the view skip only the drawing; their rectangles and their share of the
        // height are already computed.
        const bool shown = y + rowHeight >= top && y <= top + visible;
        if (!measureOnly && shown) {
            ctx.font = fonts[hot ? 1 : 0];
            LSuiteDrawText(ctx, program->program->displayName, x0, y, W, th,
                           dark ? LSuiteColour(255, 255, 255) : LSuiteColour(17, 34, 204), true);
            ctx.font = fonts[2];
            const LGuiColorAlpha colour = dark ? (hot ? LSuiteColour(205, 205, 205) : LSuiteColour(255, 255, 255))
                                               : (hot ? LSuiteColour(10, 48, 0) : LSuiteColour(0, 0, 0));
            LSuiteDrawText(ctx, program->program->description, x0, y + th + 1, descriptionWidth, dh, colour, true);
            // The button: a gradient from 1.05 to 0.87 of its colour, a frame outside and on it.
            int r = 83, g = program->installed ? 215 : 215, b = program->installed ? 192 : 92;
            // Pressed is tested first, so a button that is both pressed and hot looks pressed.
            if (button.pressed) {
                r -= 10;
                g -= 40;
                b -= 30;
            } else if (button.hot) {
                r += 30;
                g += 30;
                b += 30;
            }
            if (ctx.cg) {
                cairo_save(ctx.cg);
                cairo_pattern_t* gradient = cairo_pattern_create_linear(0, button.top, 0, button.bottom);
                // The factor can push a channel past its range: green on a hot button is 215 + 30
                // = 245, times 1.05 is 257.25, which is held at 255 before the division to cairo's
                // 0 to 1.
                auto stop = [](int c, double f) { return std::fmin(255.0, c * f) / 255.0; };
                cairo_pattern_add_color_stop_rgb(gradient, 0, stop(r, 1.05), stop(g, 1.05), stop(b, 1.05));
                cairo_pattern_add_color_stop_rgb(gradient, 1, stop(r, 0.87), stop(g, 0.87), stop(b, 0.87));
                cairo_set_source(ctx.cg, gradient);
                cairo_rectangle(ctx.cg, button.left, button.top, button.right - button.left, button.bottom - button.top);
                cairo_fill(ctx.cg);
                // Drops the creation reference; the context holds its own until cairo_restore.
                cairo_pattern_destroy(gradient);
                cairo_restore(ctx.cg);
            }
            const int frame = button.pressed ? 209 : 129;
            // This frame lies one pixel outside the button and the next one on its edge, giving a
            // border two pixels thick.
            LSuiteFrame(ctx, frame, button.pressed ? 209 : 130, button.pressed ? 209 : 135, button.left - 1,
                        button.top - 1, button.right - button.left + 2, button.bottom - button.top + 2);
            LSuiteFrame(ctx, frame, button.pressed ? 209 : 130, button.pressed ? 209 : 135, button.left, button.top,
                        button.right - button.left, button.bottom - button.top);
            const char* label = program->installed ? "Run It Now" : "Open App";
            int lw = 0, lh = 0;
            LSuiteMeasure(ctx, label, 0, lw, lh);
            LSuiteDrawText(ctx, label, (button.left + button.right - lw) / 2, (button.top + button.bottom - lh) / 2,
                           lw + 2, lh, LSuiteColour(255, 255, 255), false);
        }
        y += rowHeight;
    }
    ctx.font = saved;
    height = y;
    width = W;
}

TopicData* LProductsWindow::ProgramAt(int x, int y) const
{
    // Mouse positions are relative to the visible area, rows to the whole content. Scrolled down
    // by 100, a click at 20 looks for the row at 120.
    y += GetScrollOffsetY();
    for (TopicData* program = list.head; program; program = program->next) {
        if (!strcmp(program->program->buildKey, kLSuiteOwnBuildKey)) continue;
        // program->bottom ends below the title only, so the area is extended to the button's
        // bottom when that is lower. In the 50-pixel row above it ends at 34 instead of 21.
        const int bottom = program->button.bottom > program->bottom ? program->button.bottom : program->bottom;
        if (y >= program->top && y < bottom && x >= 0 && x < program->right) return program;
    }
    return nullptr;
}

// Expects content coordinates, so callers add the scroll offset to y first; ProgramAt adds it only
// to its own copy.
static bool LSuiteInButton(const TopicData& program, int x, int y)
{
    const LPaintControlButton& b = program.button;
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

void LProductsWindow::EvMouseMove(int x, int y)
{
    TopicData* program = ProgramAt(x, y);
    if (program != hovered) {
        // The flag of the row being left would otherwise stay set, since the code below updates
        // only the row under the pointer.
        for (TopicData* p = list.head; p; p = p->next) p->button.hot = false;
        hovered = program;
        Update();
    }
    bHover = program != nullptr;
    LSuiteSetCursor(*this, program != nullptr);
    if (!program) {
        LSuiteSetTooltip(*this, nullptr);
        return;
    }
    const bool onButton = LSuiteInButton(*program, x, y + GetScrollOffsetY());
    // Moving between text and button inside one row changes no hovered pointer, so this needs its
    // own repaint.
    if (program->button.hot != onButton) {
        program->button.hot = onButton;
        Update();
    }
    char tip[400];
    if (onButton)
        snprintf(tip, sizeof tip, program->installed ? "Click to run %s" : "Click to install and run %s",
                 program->program->displayName);
    else
        snprintf(tip, sizeof tip, "Click to visit the webpage for %s", program->program->displayName);
    LSuiteSetTooltip(*this, tip);
}

void LProductsWindow::EvMouseOut()
{
    // Clearing pressed here cancels a click when the pointer leaves the list before the release.
    for (TopicData* p = list.head; p; p = p->next) p->button.hot = p->button.pressed = false;
    hovered = nullptr;
    bHover = false;
    LSuiteSetTooltip(*this, nullptr);
    LSuiteSetCursor(*this, false);
    Update();
}

// A press on the button only marks it, and the launch waits for EvLButtonUp. A press elsewhere in
// the row opens the web page at once, with message 2 carrying the ProgTableEntry.
void LProductsWindow::EvLButtonDown(int x, int y)
{
    TopicData* program = ProgramAt(x, y);
    if (!program) return;
    if (LSuiteInButton(*program, x, y + GetScrollOffsetY())) {
        program->button.pressed = true;
        Update();
    } else if (pDialog) {
        pDialog->EvInterWinMessage(2, program->program);
    }
}

void LProductsWindow::EvLButtonUp(int x, int y)
{
    // The pressed row is found by its flag, not by position, because the release may happen over
    // another row and the flag must be cleared anyway.
    for (TopicData* program = list.head; program; program = program->next) {
        if (!program->button.pressed) continue;
        program->button.pressed = false;
        Update();
        // Launches only if the release is on the same button as the press, so dragging away
        // cancels. The program's first subtopic is the task that is sent.
        if (hovered == program && LSuiteInButton(*program, x, y + GetScrollOffsetY()) && pDialog && program->subTopics)
            pDialog->EvInterWinMessage(1, program->subTopics);
        return;
    }
}

void LProductsWindow::EvRButtonDown(int x, int y)
{
    TopicData* program = ProgramAt(x, y);
    if (program && LSuiteInButton(*program, x, y + GetScrollOffsetY()) && pDialog) pDialog->PostCommand(kCmdRightClick);
}

void LProductsWindow::EvRButtonUp(int, int) {}

void LSuiteDividerControl::Prepaint(LPaintContext& ctx)
{
    if (LSuiteDark(pWindow))
        LSuiteFill(ctx, 0, 0, 0, 0, 0, GetWidth(), GetHeight());
    else
        LSuiteFill(ctx, 137, 140, 149, 0, 0, GetWidth(), GetHeight());
}

// --- The dialog ---

void (*LQNVSuiteDialog::onReady)(LQNVSuiteDialog& dialog) = nullptr;

LQNVSuiteDialog::LQNVSuiteDialog(const char* tabName)
{
    // A null name becomes an empty one, which InitTabs takes as a request for the saved tab.
    snprintf(szWantedTab, sizeof szWantedTab, "%s", tabName ? tabName : "");
}

LQNVSuiteDialog::~LQNVSuiteDialog()
{
    // Both lists keep a pointer to this dialog, so the controls are taken down before the dialog's
    // members go.
    products.DestroyPaintControl();
    featured.DestroyPaintControl();
    divider.DestroyPaintControl();
}

// Builds the controls from top to bottom, each position derived from the one above. InitTabs comes
// near the end because it fills the lists and needs the tab control and both paint controls in
// place.
void LQNVSuiteDialog::InitDialog()
{
    const double ux = fCharWidthPixels, uy = fCharHeightPixels;
    // With ux = 8 and uy = 17: W = 680, m = 10, g = 10, h = 21 and P = 272.
    const int W = LSuiteRound(85 * ux), m = LSuiteRound(1.25 * ux), g = LSuiteRound(0.59 * uy);
    const int h = LSuiteRound(1.23 * uy), P = LSuiteRound(16 * uy);
    // Icons are square, with the smaller of four character widths and the row height as their
    // side: here the smaller of 32 and 21.
    const int s = LSuiteRound(4 * ux) < h ? LSuiteRound(4 * ux) : h;
    const double scale = GetBackingScaleFactor();

    SetCaption("QNV Software Suite");
    tOpened = int64_t(LQNVNow());
    tabFont.CreateFromControl(hView, float(scale), nullptr, 0, 0, 0, 0);

    LTabControlFlags tabFlags;
    // With these sizes the tab control covers 10 to 343, the product list lies inside it from 51
    // to 323, and the featured panel starts at 353, one g below.
    GtkWidget* tabs = AddTabControl(kIdTabs, m, g, W - 2 * m, h + 4 * g + P, tabFlags);
    if (tabs) {
        SetControlFont(tabs, tabFont);
        // A change of tab then arrives in Command as kCmdTabSelected, which refills the lists.
        LCocoaTabViewImplSetSelectedCmd(tabs, kCmdTabSelected);
    }

    LPaintControlFlags scrolling;
    scrolling.bVScroll = true;
    (void)LMacWindowAddPaintControl(*this, kIdProducts, 2 * m, h + 3 * g, W - 4 * m, P, scrolling);
    // One list serves all tabs: it lies over the tab area and gets new content instead of each tab
    // having its own page.
    products.InitTopics(*this, kIdProducts);
    (void)products.icon.LoadFromResource(717);
    const float large = float(4 * scale), small = float(-2 * scale);
    // PaintScrolled uses slot 0 for titles, 1 for the title under the pointer, and 2 for
    // descriptions and button labels.
    products.fonts[0].CreateFromDialog(hView, int(large), IsDarkThemeOn(), false);
    products.fonts[1].CreateFromDialog(hView, int(large), IsDarkThemeOn(), true);
    products.fonts[2].CreateFromDialog(hView, 0, false, false);
    products.fonts[3].CreateFromDialog(hView, int(2 * scale), false, false);
    products.Init(*this, kIdProducts);
    products.MoveScrollViewPixels(2 * m, h + 3 * g, W - 4 * m, P);

    const int y3 = h + 6 * g + P, featuredHeight = LSuiteRound(5 * uy);
    LPaintControlFlags plain;
    (void)LMacWindowAddPaintControl(*this, kIdFeatured, m, y3, W - 2 * m, featuredHeight, plain);
    featured.InitTopics(*this, kIdFeatured);
    (void)featured.icon.LoadFromResource(716);
    // The slots differ from the product list: 0 is a task, 1 the task under the pointer and 2 the
    // heading.
    featured.fonts[0].CreateFromDialog(hView, int(small), false, false);
    featured.fonts[1].CreateFromDialog(hView, int(small), false, true);
    featured.fonts[2].CreateFromDialog(hView, int(2 * scale), true, false);
    featured.Init(*this, kIdFeatured);

    const int y4 = y3 + featuredHeight + g;
    AddIcon(kIdSearchIcon, 710, m, y4, s, s);
    LInputFlags input;
    // s is at most h, so the offset is zero or negative and centres a taller field on the icon.
    const int fieldY = y4 + (s - h) / 2;
    AddInput(kIdSearchField, input, 2 * m + s, fieldY, W - 4 * m - LSuiteRound(12.5 * ux) - s);
    SetControlHeightPixels(kIdSearchField, h);
    TextPromptSet(kIdSearchField, "Search for more software");
    LButtonFlags buttonFlags;
    AddButton(kIdSearch, "Search", buttonFlags, W - m - LSuiteRound(12.5 * ux), fieldY, LSuiteRound(12.5 * ux), h);
    _SetButtonStyleOk(kIdSearch);

    const int y5 = fieldY + h + 2 * g;
    AddBitmap(kIdLogo, W - m - LSuiteRound(12 * ux), y5, LSuiteRound(12 * ux), 3 * (g + h));
    SetPictureImageTransparent(kIdLogo, 711);
    // Clicks and hovering on the logo picture are turned into commands by this handler, which
    // DestroyDialog shuts down again.
    clickRegions.MouseHandlerInit(*this);
    clickRegions.pClickWindow = this;
    clickRegions.AddMouseClickControl(kIdLogo, kCmdLogoClick, kCmdLogoHover);

    // The links start at 2 * m + s = 41 and are 533 wide, so they end at 574, exactly where the
    // logo begins.
    const int linkWidth = W - 3 * m - s - LSuiteRound(12 * ux);
    struct LinkRow {
        int picture, image, link;
        const char* text;
        const char* tip;
        int y;
    };
    const LinkRow rows[] = {
        {kIdMorePicture, 712, kIdMoreLink, "See more of our software",
         "See the complete list of products made by QNV Software", y5},
        {kIdNewsPicture, 715, kIdNewsLink, "Subscribe to our newsletter",
         "Subscribe to our newsletter announcing new and updated products", y5 + g / 2 + h},
    };
    for (const LinkRow& row : rows) {
        AddIcon(row.picture, row.image, m, row.y, s, s);
        AddHyperLink(row.link, row.text, nullptr, 2 * m + s, row.y + (s - h) / 2 + 1, linkWidth, h);
        if (GtkWidget* link = GetControlHandle(hView, row.link)) gtk_widget_set_tooltip_text(link, row.tip);
        // The same link colours as the tasks in the featured panel, written as 16-bit channels.
        SetStaticTextColor(row.link, IsDarkThemeOn() ? LGuiColor(160 << 8, 217 << 8, 255 << 8)
                                                      : LGuiColor(0, 50 << 8, 198 << 8));
    }
    // The height follows from the last link row, so another row in the table also needs this index
    // changed.
    SizeDialogPixels(W, rows[1].y + h + 2 * g);
    InitTabs();
    SetFocus(kIdSearchField);
}

void LQNVSuiteDialog::EvWindowReady()
{
    if (onReady) onReady(*this);
}

void LQNVSuiteDialog::DestroyDialog()
{
    bClosing = true;
    char tab[260];
    // Read before the base class destroys the dialog, while the tab control can still be asked.
    GetCurrentTabName(tab);
    (void)LUserSettingSetString("Settings", "SelectedTab", tab);
    const int64_t open = int64_t(LQNVNow()) - tOpened;
    char text[32];
    // Adds this session to the stored total: 120 saved and 30 now gives "150". A clock that was
    // set back makes open negative, which counts as 0.
    snprintf(text, sizeof text, "%lld",
             (long long)(LUserSettingGet<long>("SuiteUsage", "os", 0) + (open > 0 ? open : 0)));
    (void)LUserSettingSetString("SuiteUsage", "os", text);
    clickRegions.MouseHandlerDestroy();
    LDialog::DestroyDialog();
}

bool LQNVSuiteDialog::CmOk()
{
    // Return in the search field searches; the panel stays open.
    if (IsControlFocus(kIdSearchField)) PostCommand(kIdSearch);
    return false;
}

void LQNVSuiteDialog::CmHelp()
{
    LOpenHelpPage(hView, "lqnvsuitedialoglxa");
}

void LQNVSuiteDialog::GetCurrentTabName(char* out) const
{
    // With no tab selected the result is an empty string. Callers here pass 260 bytes.
    out[0] = 0;
    const int index = TABGetCurSel(kIdTabs);
    if (index >= 0) TABGetText(kIdTabs, index, out);
}

void LQNVSuiteDialog::InitTabs()
{
    TABClear(kIdTabs);
    char wanted[260];
    snprintf(wanted, sizeof wanted, "%s", szWantedTab);
    // The tab requested by the caller comes first, then the saved one, with the default name as
    // the fallback for the setting. A name that matches no tab leaves selected at 0, the first
    // tab.
    if (!wanted[0]) (void)_LUserSettingGetString("Settings", "SelectedTab", kLSuiteDefaultTabName, wanted);
    const char* names[kLTopicTableCount];
    const size_t count = LSuiteGetTabNames(names, kLTopicTableCount);
    int selected = 0;
    for (size_t i = 0; i < count; ++i) {
        TABInsertTab(kIdTabs, names[i], int(i));
        if (wanted[0] && !strcasecmp(names[i], wanted)) selected = int(i);
    }
    TABSetCurSel(kIdTabs, selected);
    InitCurrentTab();
}

void LQNVSuiteDialog::AddTopic(LTopicWindowBase& window, const TopicTableEntry& row)
{
    (void)window.list.AddTopic(row);
}

void LQNVSuiteDialog::InitCurrentTab()
{
    products.list.Clear();
    featured.list.Clear();
    // These may point to nodes of the lists just cleared, so they must be dropped before the next
    // mouse event or command uses them.
    products.hovered = featured.hovered = nullptr;
    pPendingTask = nullptr;
    products.SetScrollOffsetY(0);
    char tab[260];
    GetCurrentTabName(tab);
    const TopicTableEntry* rows[kLTopicTableCount];
    size_t count = 0;
    for (const TopicTableEntry& row : arTopicTable) {
        if (strcasecmp(row.tabName, tab)) continue;
        AddTopic(products, row);
        rows[count++] = &row;
    }
    randomize();
    size_t picked[3];
    const size_t n = LSuitePickFeatured(count, picked);
    // The picked numbers index rows, not the whole table: if table rows 4, 7 and 9 match the tab,
    // a pick of 2 means row 9.
    for (size_t i = 0; i < n; ++i) AddTopic(featured, *rows[picked[i]]);
    products.Update();
    featured.LPaintControl::Update();
}

void LQNVSuiteDialog::Command(int id, int detail)
{
    switch (id) {
    case kIdSearch: {
        char text[260];
        GetText(kIdSearchField, text, sizeof text);
        LStringTrimWhiteSpace(text);
        // Tested after trimming, so a field with only spaces gets the hint instead of a search.
        if (!text[0]) {
            BubbleTipShow(bubbleTip, kIdSearch, "Please enter keywords to search for", 0, nullptr);
            return;
        }
        char search[260], site[260], url[1024];
        LQNVGetHost(kLQNVHostSearch, search);
        LQNVGetHost(kLQNVHostMainWeb, site);
        if (LSuiteMakeSearchURL(url, sizeof url, search, site, text)) (void)LMainWindowUtilOpenWebPage(url);
        return;
    }
    case kIdMoreLink:
    case kIdNewsLink: {
        char url[600];
        if (LQNVMakeWebAddress(url, sizeof url, kLQNVHostSecondWeb,
                               id == kIdMoreLink ? "/software/index.html" : "/software/newsletter.html", nullptr))
            (void)LMainWindowUtilOpenWebPage(url);
        return;
    }
    case kIdLogo:
    case kCmdLogoClick: {
        char url[600];
        LGetQNVWebPageURL(url, "+index");
        (void)LMainWindowUtilOpenWebPage(url);
        return;
    }
    case kCmdLaunchPending:
        if (pPendingTask) {
            // Copied first, so the launch does not depend on the list node or on pendingProgram.
            // Clearing the pointer makes a repeated command do nothing.
            const SubTopicData task = *pPendingTask;
            pPendingTask = nullptr;
            LaunchProgram(task);
        }
        return;
    case kCmdRightClick:
        EvRightClick();
        return;
    case kCmdTabSelected:
        InitCurrentTab();
        return;
    case kCmdLogoHover: {
        int x = 0, y = 0, w = 0, hh = 0;
        GetControlPixels(kIdLogo, x, y, w, hh);
        // The tip is anchored at the middle of the logo.
        TrackableTipShowDialog(clickRegions.tip, kIdLogo, "Click to visit our website", x + w / 2, y + hh / 2, nullptr);
        return;
    }
    default:
        LDialog::Command(id, detail);
    }
}

// The id alone tells which type is behind the pointer: 1 is a SubTopicData, 2 a ProgTableEntry.
// Senders must keep to this pairing, as the casts cannot check it.
void LQNVSuiteDialog::EvInterWinMessage(int id, const void* item)
{
    if (!item) return;
    if (id == 1) LaunchProgram(*static_cast<const SubTopicData*>(item));
    if (id == 2) OpenProgramWebPage(*static_cast<const ProgTableEntry*>(item));
}

void LQNVSuiteDialog::EvRightClick()
{
    // The featured panel is asked first, and the product list only when no task is highlighted
    // there.
    pPendingTask = static_cast<const SubTopicData*>(featured.hovered);
    if (!pPendingTask && products.hovered) {
        const TopicData* program = static_cast<const TopicData*>(products.hovered);
        // A product row is a TopicData, so a task is put together for it. It is a member, not a
        // local, because the menu command reads it through pPendingTask.
        pendingProgram = SubTopicData();
        pendingProgram.program = program->program;
        pendingProgram.topic = program->subTopics ? program->subTopics->topic : nullptr;
        pPendingTask = &pendingProgram;
    }
    if (!pPendingTask) return;
    LPopupMenu menu;
    menu.AppendMenuItem(kCmdLaunchPending, "Launch...");
    LPoint mouse;
    LMouseGetPosition(mouse);
    // The mouse position is divided by the scale to match the menu's coordinates: 800 at a scale
    // of 2 becomes 400.
    const double scale = GetBackingScaleFactor();
    menu.ShowPopupMenu(this, hView, LCocoaPoint{mouse.x / scale, mouse.y / scale}, true);
}

void LQNVSuiteDialog::LaunchProgram(const SubTopicData& task)
{
    if (!task.program) return;
    char entry[260];
    const bool installed = LIsProgramInstalled(task.program->buildKey, false, entry);
    char tab[260];
    GetCurrentTabName(tab);
    // Counted before the attempt and in both cases, so the number tells of clicks, not of
    // successful launches.
    LSuiteUsageAppLinkClickCountIncrement(task.program->buildKey, tab, task.topic ? task.topic->taskText : "",
                                          installed);
    if (installed)
        (void)RunProgram(entry);
    else
        OpenProgramWebPage(*task.program);
}

// Starts the program without files and without waiting; true means only that the launch was
// accepted.
bool LQNVSuiteDialog::RunProgram(const char* desktopEntryPath)
{
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(desktopEntryPath);
    if (!info) return false;
    GError* error = nullptr;
    const bool ok = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    if (error) g_error_free(error);
    g_object_unref(info);
    return ok;
}

void LQNVSuiteDialog::OpenProgramWebPage(const ProgTableEntry& program)
{
    char main[260], second[260], url[600];
    LQNVGetHost(kLQNVHostMainWeb, main);
    LQNVGetHost(kLQNVHostSecondWeb, second);
    // The page is opened only if the address could be built in the buffer.
    if (LSuiteMakeProgramPageURL(url, sizeof url, main, second, program.webPageName))
        (void)LMainWindowUtilOpenWebPage(url);
}

void LQNVSuiteDialogRun(GtkWidget* parentView, const char* tabName)
{
    // The dialog exists only for the duration of this call. The 200 by 200 below is a starting
    // size that InitDialog replaces.
    LQNVSuiteDialog dialog(tabName);
    (void)dialog.OpenBlankNonResizable(parentView, 200, 200);
}
