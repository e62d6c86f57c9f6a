// The status bar: parts, the zoom slider, list and buttons laid over the strip, the strip's
// painting and its mouse handling.
#include "llib/gtk/statusbar.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "llib/gen/darktheme.h"
#include "llib/gen/list.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/pulldown.h"
#include "llib/gtk/trackbar.h"
#include "llib/gtk/window.h"
#include "llib/gui/darktheme.h"

// Links a host view to its bar: StatusBarInit stores the pointer under this key, StatusBarLayout
// reads it and the destructor clears it.
const char* const kAssociatedStatusBarKey = "kAssociatedStatusBarKey";

namespace {

const char* const kLZoomTipText = "Set zooming scale";
// The selection handler recognises the fit item by this text, so the list entry and the comparison
// must share the constant.
const char* const kLFitToView = "Fit to View";
const char* const kLFitToPage = "Fit to Page";

// Adding a half and truncating rounds to nearest for values from 0 up, such as 0.42 * 17 = 7.14,
// which gives 7.
int LSBRound(double x)
{
    return int(x + 0.5);
}

// The layout is measured in character sizes; the fallbacks here and below keep it usable while no
// window is bound.
float LSBCw(const LWindow* w)
{
    return w ? w->fCharWidthPixels : 8.0f;
}

float LSBFh(const LWindow* w)
{
    return w ? w->fCharHeightPixels : 17.0f;
}

// Takes an 8-bit level and puts it in the high byte of each 16-bit component: 48 becomes 0x3000.
LGuiColorAlpha LSBGrey(int v)
{
    return LGuiColorAlpha(uint16_t(v << 8), uint16_t(v << 8), uint16_t(v << 8));
}

// A colour of the window's style: its border (frame) colour or its text colour, components
// times 255 truncated.
LGuiColorAlpha LSBStyleColour(GtkWidget* view, bool text)
{
    // The colours come from the top-level window and not from the strip. For a view outside a
    // window GTK answers its topmost ancestor, which is why the type is tested too.
    GtkWidget* top = view ? gtk_widget_get_toplevel(view) : nullptr;
    if (!top || !GTK_IS_WINDOW(top)) return LGuiColorAlpha();
    GtkStyleContext* style = gtk_widget_get_style_context(top);
    GdkRGBA c = {0, 0, 0, 1};
    if (text)
        gtk_style_context_get_color(style, gtk_style_context_get_state(style), &c);
    else {
        // GTK 3 marks the border colour call as deprecated; the pair of macros silences the
        // warning for this call alone.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_style_context_get_border_color(style, gtk_style_context_get_state(style), &c);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    // Clamping first keeps the conversion in range. A component of 0.5 gives 127.5, cut to 127,
    // and is stored as 127 << 8.
    auto channel = [](double v) { return uint16_t(int(std::clamp(v, 0.0, 1.0) * 255) << 8); };
    return LGuiColorAlpha(channel(c.red), channel(c.green), channel(c.blue));
}

// Both switches must be on, the global one and the window's own; without a window the strip paints
// light.
bool LSBIsDark(const LWindow* window)
{
    return window && LDarkThemeIsEnabledGlobal() && window->IsDarkThemeEnabled();
}

}  // namespace

// --- Zoom buttons and parts ---

LStatusBarZoomButton::LStatusBarZoomButton(int normal, int hot, int pressed)
{
    char name[16];
    // Image resources are named by their number in decimal. A hot or pressed number of 0 falls
    // back to the normal image, so a button always has a name to load for each state.
    snprintf(name, sizeof name, "%d", normal);
    const bool loaded = imageNormal.LoadFromResource(name);
    snprintf(name, sizeof name, "%d", hot ? hot : normal);
    (void)imageHot.LoadFromResource(name);
    snprintf(name, sizeof name, "%d", pressed ? pressed : normal);
    (void)imagePressed.LoadFromResource(name);
    // The normal image sets the button's size; if it does not load, or reports 0, the default size
    // stays. LayoutZoom may replace both later.
    if (loaded) {
        int w = 0, h = 0;
        imageNormal.GetSize(w, h);
        if (w) width = w;
        if (h) height = h;
    }
}

// The part owns its two buttons, and deleting a null pointer does nothing, so parts without zoom
// need no test.
LStatusBarPart::~LStatusBarPart()
{
    delete pZoomOut;
    delete pZoomIn;
}

// --- The strip ---

LStatusBarPainter::~LStatusBarPainter()
{
    font.ReleaseFont();
    DestroyPaintControl();
}

void LStatusBarPainter::PainterInit(LWindow& window, int id)
{
    // Binds the painter to the control with this id, so StatusBarInit adds that control first. The
    // font is then taken from the window it belongs to.
    Init(window, id);
    font.CreateFromDialog(window.hView, 0, false, false);
    fontSize = font.GetPointSize();
}

// This and the next three handlers pass the event on to the bar, which knows the parts; the
// painter itself keeps no pointer state.
void LStatusBarPainter::EvMouseOut()
{
    if (pStatusBar) pStatusBar->OnPainterMouseOut();
}

void LStatusBarPainter::EvMouseMove(int x, int y)
{
    if (pStatusBar) pStatusBar->OnPainterMouseMove(x, y);
}

void LStatusBarPainter::EvLButtonDown(int x, int y)
{
    if (pStatusBar) pStatusBar->OnPainterLButtonDown(x, y);
}

void LStatusBarPainter::EvLButtonUp(int x, int y)
{
    if (pStatusBar) pStatusBar->OnPainterLButtonUp(x, y);
}

// The zoom controls are placed from the strip's frame, so a new size means placing them again.
void LStatusBarPainter::EvSize()
{
    if (pStatusBar && pStatusBar->nZoomPart > 0) pStatusBar->LayoutZoom();
}

void LStatusBarPainter::Paint(LPaintContext& ctx)
{
    LStatusBar* bar = pStatusBar;
    GtkWidget* view = GetPaintView();
    if (!bar || !ctx.cg) return;
    // A missing view or window counts as active; a disabled window gets the paler line colours
    // below.
    const bool active = !view || !pWindow || pWindow->IsWindowEnabled();
    if (active && ctx.paintX != 0) Update();
    if (view && (!gtk_widget_get_parent(view) || !gtk_widget_get_visible(view))) return;
    const bool dark = LSBIsDark(pWindow);
    const float cw = LSBCw(pWindow), fh = LSBFh(pWindow);
    const int px = int(ctx.paintX), py = int(ctx.paintY), pw = int(ctx.paintWidth), ph = int(ctx.paintHeight);

    FillRectAA(ctx, LGuiColorRef(uint16_t((dark ? 48 : 200) << 8), uint16_t((dark ? 48 : 200) << 8),
                                 uint16_t((dark ? 48 : 200) << 8)),
               float(px), float(py), float(pw), float(ph));
    // The top line covers pixel row 0, so it is drawn just when the painted area begins there. A
    // repaint lower down leaves it alone.
    if (py == 0) {
        LGuiColorAlpha line = active ? (dark ? LSBGrey(32) : LSBStyleColour(view, false))
                                     : (dark ? LSBGrey(64) : LSBGrey(170));
        FillRectAA(ctx, LGuiColorRef(line.red, line.green, line.blue), float(px), 0, float(pw), 1);
    }

    const double k = pWindow ? LMacWindow::GetBackingScaleFactor(pWindow->hView) : 1.0;
    // With a character cell of 8 by 17 the gap is 10 and the text starts 7 below the top.
    const int gap = LSBRound(1.25 * cw);
    const int textTop = LSBRound(0.42 * fh);
    int left = 0;
    for (int i = 0; i < bar->nParts; ++i) {
        const LStatusBarPart& part = bar->parts[i];
        // t is where this part's content starts, and left moves on to the next part. Widths 200
        // and 100 with a gap of 10 put content at 10 and 210.
        int t = left + gap;
        left += part.width;
        // Parts run from left to right, so those ending before the painted area are skipped and
        // the first one starting beyond it ends the loop.
        if (t + part.width < px) continue;
        if (t > px + pw) break;
        if (!part.icon.IsEmpty()) {
            // Icons are 16 points square, which is 32 pixels at scale 2; the text then moves right
            // by the icon and a small space.
            const int side = int(16 * k);
            part.icon.Draw(ctx.cg, t, textTop, side, side);
            t += side + LSBRound(0.7 * cw);
        }
        // Either pointer may be null. Pressed wins over hot, because a pressed button still has
        // the pointer over it and both flags are set.
        for (const LStatusBarZoomButton* b : {part.pZoomOut, part.pZoomIn}) {
            if (!b || b->bHidden) continue;
            const LGuiJPG& image = b->bPressed ? b->imagePressed : b->bHot ? b->imageHot : b->imageNormal;
            LGuiImageRect to;
            to.x = b->x;
            to.y = b->y;
            to.width = b->width;
            to.height = b->height;
            image.Draw(ctx.cg, to, LGuiImageRect(), 1.0);
        }
        const int room = part.width - gap;
        const char* text = part.text.GetBuffer();
        // A part no wider than the gap has no room for text, and an empty one needs no drawing;
        // its icon and buttons are already painted.
        if (room <= 0 || !text || !*text) continue;
        if (dark) {
            RECT r;
            r.left = t;
            r.top = textTop;
            r.right = t + room;
            r.bottom = py + ph;
            const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone, LTextTrimmingEllipsis);
            LDarkThemeDrawText(ctx.cg, r, text, LGuiColor(205 << 8, 205 << 8, 205 << 8), format, font);
        } else {
            // The light path draws with the context's font, so the strip's font is lent to it and
            // the former one is put back for whoever uses the context next. The dark path passes
            // its font as an argument.
            LGuiFont saved = ctx.font;
            ctx.font = font;
            ctx.textColour = LSBStyleColour(view, true);
            _DrawText(ctx, text, float(t), float(textTop), float(room), float(GetHeight()), LAlignmentXLeft,
                      LAlignmentYTop, LTextWrappingNone, LTextTrimmingEllipsis, false);
            ctx.font = saved;
        }
    }
}

// --- The bar ---

LStatusBar::LStatusBar()
{
    // The painter forwards its events through this pointer and ignores them while it is null.
    painter.pStatusBar = this;
}

// The entry is cleared only if it still names this bar, so another bar stored on the same view
// since then keeps its link.
LStatusBar::~LStatusBar()
{
    // While the strip is bound its window, and so the host view, still exists.
    if (painter.hView && hHostView &&
        LAssociatedData::getData(hHostView, kAssociatedStatusBarKey) == reinterpret_cast<intptr_t>(this))
        LAssociatedData::setData(0, hHostView, kAssociatedStatusBarKey);
}

LWindow* LStatusBar::StatusBarWindow() const
{
    // Null until StatusBarInit has bound the painter; the other methods use this as their test for
    // a working bar.
    return painter.pWindow;
}

void LStatusBar::StatusBarSend(int id)
{
    if (LWindow* window = StatusBarWindow()) window->Command(id, 0);
}

void LStatusBar::StatusBarInit(GtkWidget* hostView, int)
{
    // A host view without a window leaves the bar unbound, and the later calls then do nothing or
    // answer 0.
    LWindow* window = hostView ? LCocoaWindow::GetThisProperty(hostView) : nullptr;
    if (!window) return;
    LMacWindowAddPaintControl(*window, kLStatusBarPainterId);
    painter.PainterInit(*window, kLStatusBarPainterId);
    hHostView = hostView;
    int w = 0, h = 0;
    window->GetClientSizeMinusToolbarMinusStatusBar(w, h);
    // The first part has the whole width until StatusBarSetParts divides it.
    parts[0].width = w;
    int cw = 0, ch = 0;
    window->GetClientSize(cw, ch);
    // The layout takes its sizes by reference and lowers the height; the local copies absorb that
    // here, where just the strip's move is wanted.
    StatusBarLayout(hostView, cw, ch);
    // Stored after the layout, so that the call above does not yet find this bar through the key.
    LAssociatedData::setData(reinterpret_cast<intptr_t>(this), hostView, kAssociatedStatusBarKey);
}

// height is both input and result: the strip's height is taken off, which leaves the caller the
// area above the bar. width is read and not changed.
void LStatusBar::StatusBarLayout(GtkWidget* view, int& width, int& height)
{
    LWindow* window = view ? LCocoaWindow::GetThisProperty(view) : nullptr;
    if (!window) return;
    GtkWidget* strip = LMacWindow::GetControlHandle(window->hView, kLStatusBarPainterId);
    if (!strip) return;
    // The strip is 30 points high, so 60 pixels at scale 2. A hidden strip takes 0, and the caller
    // keeps the full height.
    const int s = gtk_widget_get_visible(strip) ? int(30 * LMacWindow::GetBackingScaleFactor(window->hView)) : 0;
    int cw = 0, ch = 0;
    window->GetClientSize(cw, ch);
    // The strip is placed from the full client height and not from the caller's height: 600 with a
    // strip of 60 puts its top at 540.
    window->MoveControlPixels(kLStatusBarPainterId, 0, ch - s, width, s);
    height -= s;
    // The window's own view is asked first and then the view passed in, as the bar may have been
    // stored on either.
    auto* bar = reinterpret_cast<LStatusBar*>(LAssociatedData::getData(window->hView, kAssociatedStatusBarKey));
    if (!bar && view != window->hView)
        bar = reinterpret_cast<LStatusBar*>(LAssociatedData::getData(view, kAssociatedStatusBarKey));
    if (bar) {
        // Parts set before this move were cut from the old width: the part given the rest
        // takes the new one.
        const int before = bar->painter.GetWidth();
        // UpdateSize refreshes the width that the painter reports, so the old width has to be read
        // before it.
        bar->painter.UpdateSize();
        if (bar->painter.GetWidth() != before && bar->nPartEdgeCount > 0)
            bar->StatusBarSetParts(bar->nPartEdgeCount, bar->partEdges);
        else if (bar->nZoomPart > 0)
            bar->LayoutZoom();
    }
}

void LStatusBar::StatusBarSetParts(int count, const int* rightEdges)
{
    if (!rightEdges || count < 0) return;
    count = std::min(count, int(kMaxParts));
    // StatusBarLayout calls this with partEdges itself to repeat the last division; copying the
    // array onto itself is then skipped.
    if (rightEdges != partEdges) std::copy(rightEdges, rightEdges + count, partEdges);
    nPartEdgeCount = count;
    painter.UpdateSize();
    // d is the width not yet given out, and sum the right edge reached so far.
    int d = painter.GetWidth();
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        // An edge of -1 takes the rest. For a strip of 800 and edges 200, 350, -1 the widths are
        // 200, 150 and 450. An edge left of the one before gives width 0, not a negative one.
        const int w = rightEdges[i] == -1 ? d : std::max(rightEdges[i] - sum, 0);
        parts[i].width = w;
        d -= w;
        sum += w;
    }
    // The zoom controls are placed from the part widths, so they follow after all widths are
    // known.
    if (nZoomPart > 0) LayoutZoom();
    painter.Update();
}

void LStatusBar::StatusBarSetText(const char* text, int index)
{
    if (!text || index < 0 || index >= kMaxParts || !painter.hView) return;
    parts[index].text = text;
    // nParts grows to include the part: text at index 2 makes it 3, and parts before it without
    // text paint as blank space.
    if (nParts < index + 1) nParts = index + 1;
    painter.Update();
}

void LStatusBar::StatusBarAddZoomControlAndPDL(LWindow& window, int zoomPart, int zoomCommand,
                                               const LSizedArray<int>* presets, int fitCommand, LKey fitKey)
{
    // An empty array is treated like a missing one, so the default presets are used in both cases.
    if (presets && presets->size > 0)
        StatusBarAddZoomControlAndPDL(window, zoomPart, zoomCommand, presets->data, int(presets->size), fitCommand,
                                      fitKey);
    else
        StatusBarAddZoomControlAndPDL(window, zoomPart, zoomCommand, nullptr, 0, fitCommand, fitKey);
}

void LStatusBar::StatusBarAddZoomControlAndPDL(LWindow& window, int zoomPart, int zoomCommand, const int* presets,
                                               int presetCount, int fitCommand, LKey fitKey)
{
    static const int kDefaults[] = {100, 75, 50, 25, 5};
    if (zoomPart < 0 || zoomPart >= kMaxParts) return;
    if (!presets || presetCount <= 0) {
        presets = kDefaults;
        presetCount = 5;
    }
    const uint64_t n = uint64_t(presetCount);
    // Sorting works on a copy, so the caller's array, or the shared defaults, keep their order.
    LSizedArray<int> sorted{n, n};
    for (int i = 0; i < presetCount; ++i) sorted[uint64_t(i)] = presets[i];
    std::sort(sorted.data, sorted.data + presetCount, [](int a, int b) { return a > b; });
    // Sorted from high to low, the last preset is the slider's minimum and the first its maximum:
    // the defaults give 5 to 100.
    StatusBarAddZoomControl(window, zoomPart, zoomCommand, sorted[uint64_t(presetCount - 1)], sorted[0]);
    // The controls go to the window the strip is bound to, so StatusBarInit must have run;
    // otherwise nothing more than the zoom part and range is kept.
    LWindow* owner = StatusBarWindow();
    if (!owner) return;
    owner->AddPullDownList(kLStatusBarListId);
    GtkWidget* list = LMacWindow::GetControlHandle(owner->hView, kLStatusBarListId);
    if (list && painter.font.font) LMacWindow::SetControlFont(list, painter.font);
    LStatusBarPart& part = parts[zoomPart];
    // A second call replaces the buttons, so the old ones are freed first.
    delete part.pZoomOut;
    delete part.pZoomIn;
    part.pZoomOut = new LStatusBarZoomButton(679, 680, 681);
    part.pZoomIn = new LStatusBarZoomButton(676, 677, 678);
    char text[32];
    for (int i = 0; i < presetCount; ++i) {
        snprintf(text, sizeof text, "%d%%", sorted[uint64_t(i)]);
        // The percentage travels as item data, from which the selection handler reads it without
        // parsing the text.
        owner->PDLAddString(kLStatusBarListId, text, (unsigned long)sorted[uint64_t(i)]);
    }
    owner->PDLSetCurSel(kLStatusBarListId, "100%");
    // -1 means no fit item. For this item the data is the command to send and not a percentage,
    // and the handler tells the two apart by the item's text.
    if (fitCommand != -1) {
        owner->PDLAddSeparator(kLStatusBarListId);
        const int index = owner->PDLAddString(kLStatusBarListId, kLFitToView, (unsigned long)(long)fitCommand);
        if (fitKey.GetCode() != 0) owner->PDLSetItemKey(kLStatusBarListId, index, fitKey);
    }
    if (list) gtk_widget_set_tooltip_text(list, kLZoomTipText);
    if (GtkWidget* slider = LMacWindow::GetControlHandle(owner->hView, kLStatusBarSliderId))
        gtk_widget_set_tooltip_text(slider, kLZoomTipText);
    snprintf(part.pZoomOut->tooltip, sizeof part.pZoomOut->tooltip, "Zoom out");
    snprintf(part.pZoomIn->tooltip, sizeof part.pZoomIn->tooltip, "Zoom in");
    // Placed last, when the list, the slider and both buttons exist.
    if (nZoomPart > 0) LayoutZoom();
}

void LStatusBar::StatusBarAddZoomControl(LWindow&, int zoomPart, int zoomCommand, int minimum, int maximum)
{
    nZoomPart = zoomPart;
    nZoomMin = minimum;
    nZoomMax = maximum;
    LWindow* window = StatusBarWindow();
    if (!window) return;
    // PartAt and the painting look at the first nParts parts, so the zoom part must be counted
    // even if it has no text.
    if (nParts < zoomPart + 1) nParts = zoomPart + 1;
    window->AddHTrackBar(kLStatusBarSliderId);
    window->TBSetRange(kLStatusBarSliderId, minimum, maximum);
    nZoomCommand = zoomCommand;
}

void LStatusBar::StatusBarSetZoomPosition(int percent, bool automatic)
{
    LWindow* window = StatusBarWindow();
    // A minimum below 1 or a maximum of 0 or less means that no zoom range is set, and the call is
    // ignored.
    if (nZoomMin < 1 || nZoomMax <= 0 || !window) return;
    // With a range of 5 to 100 a request for 120 becomes 100. The slider and the list then show
    // the same value, and sending the zoom command is left to the caller.
    percent = std::clamp(percent, nZoomMin, nZoomMax);
    window->TBSetPosition(kLStatusBarSliderId, percent);
    StatusBarSetZoomPDL(percent, automatic);
}

int LStatusBar::StatusBarGetZoomPosition() const
{
    LWindow* window = StatusBarWindow();
    return window ? window->TBGetPosition(kLStatusBarSliderId) : 0;
}

void LStatusBar::StatusBarSetZoomPDL(int percent, bool automatic)
{
    LWindow* window = StatusBarWindow();
    if (!window) return;
    char text[sizeof szZoomText];
    // 75 gives "75%", or "75% (Auto)" when the zoom was chosen automatically. The buffer has the
    // size of szZoomText, so the copy below fits exactly.
    snprintf(text, sizeof text, automatic ? "%d%% (Auto)" : "%d%%", percent);
    // The list already shows this zoom: a pan or an edit at the same zoom leaves it alone.
    if (nCurrentZoomItem != -1 && strcmp(text, szZoomText) == 0 &&
        window->PDLGetCurSel(kLStatusBarListId) == nCurrentZoomItem)
        return;
    memcpy(szZoomText, text, sizeof szZoomText);
    // The list has one entry for the current zoom, after the presets and the fit item. The first
    // call adds a separator before it; later calls delete the old entry and append a new one.
    if (nCurrentZoomItem == -1)
        window->PDLAddSeparator(kLStatusBarListId);
    else
        window->PDLDeleteItem(kLStatusBarListId, nCurrentZoomItem);
    // The index is used later to delete this entry, so items must not be added or removed ahead of
    // it in between.
    nCurrentZoomItem = window->PDLAddString(kLStatusBarListId, szZoomText);
    // The data lets the user pick this entry like a preset, as the handler reads the percentage
    // from there.
    window->PDLSetItemData(kLStatusBarListId, nCurrentZoomItem, (unsigned long)(long)percent);
    window->PDLSetCurSel(kLStatusBarListId, nCurrentZoomItem);
}

// Either control may be missing. A disabled slider also makes the strip ignore clicks, since the
// button handlers ask for its state.
void LStatusBar::StatusBarEnableZoomControl(bool enable)
{
    LWindow* window = StatusBarWindow();
    if (!window) return;
    for (int id : {kLStatusBarSliderId, kLStatusBarListId})
        if (GtkWidget* view = LMacWindow::GetControlHandle(window->hView, id)) LMacWindow::EnableControl(view, enable);
}

int LStatusBar::ZoomListWidthPixels() const
{
    LWindow* window = StatusBarWindow();
    const float cw = LSBCw(window);
    float w = 0, h = 0;
    LPaintContext ctx;
    ctx.font = painter.font;
    // The sample has the same characters as "100% (Auto)", so the list is wide enough for that
    // text and does not change width with the zoom.
    LPaintSurface::MeasureText(ctx, w, h, "100% ()Auto", LBoundingBox2T<float>(), LDrawTextFormat());
    const int T = int(std::ceil(w));
    // Four character widths are added to the text, up to a limit of 15. With a character width of
    // 8, a text of 70 gives 102, below the limit of 120.
    return std::min(LSBRound(15 * cw), T + LSBRound(4 * cw));
}

int LStatusBar::StatusBarGetZoomControlWidthPixels() const
{
    LWindow* window = StatusBarWindow();
    if (!window || !painter.hView) return 0;
    const float cw = LSBCw(window), fh = LSBFh(window);
    // With a character cell of 8 by 17 this is 96 + 2 * 38 + 3 * 10 = 202, plus the list's width.
    return LSBRound(12 * cw) + 2 * LSBRound(2.25 * fh) + 3 * LSBRound(1.25 * cw) + ZoomListWidthPixels();
}

// The left edge is the sum of the widths before the part: after parts of 200 and 150 the third
// starts at 350.
int LStatusBar::PartLeft(int index) const
{
    int left = 0;
    for (int i = 0; i < index && i < kMaxParts; ++i) left += parts[i].width;
    return std::max(left, 0);
}

int LStatusBar::PartAt(int x) const
{
    int right = 0;
    for (int i = 0; i < nParts; ++i) {
        right += parts[i].width;
        // A part's right edge belongs to the next part: with widths 200 and 150, x 199 is part 0,
        // 200 is part 1 and 350 is outside, answered by -1.
        if (right > x) return i;
    }
    return -1;
}

// Lays out, from the left: list, zoom-out button, slider, zoom-in button, with a gap before each
// and 7 pixels free at the right. For a part 400 wide at x 0, with scale 1, gap 10, list 102 and
// buttons 18, the list starts at 10, the button at 122, the slider at 150 with width 215, and the
// last button at 375.
void LStatusBar::LayoutZoom()
{
    LWindow* window = StatusBarWindow();
    if (nZoomPart < 0 || nZoomPart >= kMaxParts || !window || !painter.hView) return;
    GtkWidget* list = LMacWindow::GetControlHandle(window->hView, kLStatusBarListId);
    GtkWidget* slider = LMacWindow::GetControlHandle(window->hView, kLStatusBarSliderId);
    if (!list && !slider) return;
    const float cw = LSBCw(window), fh = LSBFh(window);
    const double k = LMacWindow::GetBackingScaleFactor(window->hView);
    const int x0 = PartLeft(nZoomPart);
    const int pw = parts[nZoomPart].width;
    const int g = LSBRound(1.25 * cw);
    double sx = 0, sy = 0, sw = 0, sh = 0;
    // The strip's frame is in points, while the part widths are in pixels, so pixel values are
    // divided by k before they are combined with it.
    LViewGetFrame(painter.hView, sx, sy, sw, sh);
    const int y0 = int(sy);
    const int e = ZoomListWidthPixels();
    const int rowHeight = LSBRound(1.23 * fh);
    if (list)
        LWindowSpecific::setLWindowRect(list, (x0 + g) / k, y0 + LSBRound(0.235 * fh) / k, e / k, int(rowHeight / k));
    const int b = LSBRound(2.25 * cw);
    const int by = LSBRound(0.36 * fh);
    const int bh = LSBRound(1.06 * fh);
    LStatusBarPart& part = parts[nZoomPart];
    if (LStatusBarZoomButton* out = part.pZoomOut) {
        // The buttons are painted on the strip and are no views, so they stay in pixels relative
        // to the strip, without k and y0.
        out->x = x0 + 2 * g + e;
        out->y = by;
        // A computed size of 0 keeps the size the button already has, usually that of its image.
        if (b) out->width = b;
        if (bh) out->height = bh;
    }
    if (LStatusBarZoomButton* in = part.pZoomIn) {
        in->x = x0 + pw - 7 - b;
        in->y = by;
        if (b) in->width = b;
        if (bh) in->height = bh;
    }
    // In a part too narrow for everything the slider shrinks to width 0 and does not get a
    // negative one.
    if (slider)
        LWindowSpecific::setLWindowRect(slider, (x0 + 3 * g + e + b) / k, y0 + int(by / k),
                                        std::max(0.0, (pw - 7 - 4 * g - e - 2 * b) / k), int(rowHeight / k));
}

// --- From the native controls ---

void LStatusBar::OnTrackBarValueChanged(GtkWidget* control)
{
    LWindow* window = StatusBarWindow();
    // Other track bars of the window may report here too, so the event counts only if it comes
    // from the bar's own slider.
    if (!window || !control || control != LMacWindow::GetControlHandle(window->hView, kLStatusBarSliderId)) return;
    // The list is brought up to date before the command goes out. The command carries no value, so
    // its receiver can ask StatusBarGetZoomPosition.
    StatusBarSetZoomPDL(window->TBGetPosition(kLStatusBarSliderId), false);
    StatusBarSend(nZoomCommand);
}

void LStatusBar::EvPullDownListMenuItemSelected(GtkWidget* control)
{
    LWindow* window = StatusBarWindow();
    if (!window || !control || control != LMacWindow::GetControlHandle(window->hView, kLStatusBarListId)) return;
    const int selected = window->PDLGetCurSel(kLStatusBarListId);
    if (selected < 0) return;
    char text[260];
    window->PDLGetText(kLStatusBarListId, text);
    // Text and data are read before the position is set, because that call may delete and replace
    // the current zoom entry.
    const long data = long(window->PDLGetItemData(kLStatusBarListId, selected));
    if (!strcmp(text, kLFitToView) || !strcmp(text, kLFitToPage)) {
        // A fit item sends its own command and leaves the slider as it is; working out the zoom is
        // up to the command's receiver.
        if (data != -1) StatusBarSend(int(data));
        return;
    }
    StatusBarSetZoomPosition(int(data), false);
    if (LMacWindow::GetControlHandle(window->hView, kLStatusBarSliderId)) StatusBarSend(nZoomCommand);
}

void LStatusBar::CmZoomIn()
{
    // Goes to the next multiple of 10: 75 becomes 80 and 80 becomes 90. The setter keeps the
    // result within the range.
    StatusBarSetZoomPosition(StatusBarGetZoomPosition() / 10 * 10 + 10, false);
    StatusBarSend(nZoomCommand);
}

void LStatusBar::CmZoomOut()
{
    const int position = StatusBarGetZoomPosition();
    const int r = position % 10;
    // Goes to the multiple of 10 below: 75 loses 5 and becomes 70, while 70 has no remainder and
    // loses a full 10.
    StatusBarSetZoomPosition(position - (r ? r : 10), false);
    StatusBarSend(nZoomCommand);
}

// --- The pointer over the strip ---

void LStatusBar::SetStripTooltip(const char* text)
{
    // GTK removes the tooltip on null, so an empty text is turned into null.
    if (GtkWidget* view = painter.GetPaintView()) gtk_widget_set_tooltip_text(view, text && *text ? text : nullptr);
}

void LStatusBar::UpdateZoomButtonHover(LStatusBarZoomButton* button, int x, int y)
{
    if (!button) return;
    if (button->Contains(x, y)) {
        // Acts on entering and leaving alone, so moving about inside the button causes no
        // repaints.
        if (button->bHot) return;
        button->bHot = true;
        painter.Update();
        SetStripTooltip(button->tooltip);
    } else if (button->bHot) {
        button->bHot = false;
        // Leaving also releases the pressed look, since the button may come up elsewhere and then
        // not reach this zoom button.
        button->bPressed = false;
        painter.Update();
        SetStripTooltip(nullptr);
    }
}

void LStatusBar::OnPainterMouseMove(int x, int y)
{
    if (!StatusBarWindow()) return;
    const int index = PartAt(x);
    if (index < 0) {
        // The flag records that a part's tooltip is showing, so it is cleared once and not at
        // every move past the last part.
        if (bPartTooltipShown) {
            SetStripTooltip(nullptr);
            bPartTooltipShown = false;
        }
        return;
    }
    LStatusBarPart& part = parts[index];
    if (part.tooltip[0]) {
        SetStripTooltip(part.tooltip);
        bPartTooltipShown = true;
    }
    // The buttons come after the part, so on entering a button its tooltip replaces the part's.
    UpdateZoomButtonHover(part.pZoomOut, x, y);
    UpdateZoomButtonHover(part.pZoomIn, x, y);
}

void LStatusBar::OnPainterMouseOut()
{
    if (bPartTooltipShown) {
        SetStripTooltip(nullptr);
        bPartTooltipShown = false;
    }
    if (nZoomPart < 0 || nZoomPart >= kMaxParts) return;
    // The pointer has left the strip, so neither button can be hot or pressed; the repaint then
    // shows the normal images.
    for (LStatusBarZoomButton* b : {parts[nZoomPart].pZoomOut, parts[nZoomPart].pZoomIn})
        if (b) b->bHot = b->bPressed = false;
    painter.Update();
}

static bool LSBSliderDisabled(const LStatusBar& bar)
{
    LWindow* window = bar.StatusBarWindow();
    GtkWidget* slider = window ? LMacWindow::GetControlHandle(window->hView, kLStatusBarSliderId) : nullptr;
    // A bar without a slider counts as enabled, so that parts with a command still answer clicks.
    return slider && !gtk_widget_get_sensitive(slider);
}

void LStatusBar::OnPainterLButtonDown(int x, int y)
{
    if (LSBSliderDisabled(*this)) return;
    const int index = PartAt(x);
    if (index < 0) return;
    LStatusBarPart& part = parts[index];
    if (part.pZoomOut && part.pZoomOut->Contains(x, y)) {
        // The zoom changes at the press and not at the release. The pressed state is set and a
        // repaint asked for before the command runs.
        part.pZoomOut->bPressed = true;
        painter.Update();
        CmZoomOut();
    } else if (part.pZoomIn && part.pZoomIn->Contains(x, y)) {
        part.pZoomIn->bPressed = true;
        painter.Update();
        CmZoomIn();
    }
}

void LStatusBar::OnPainterLButtonUp(int x, int y)
{
    if (LSBSliderDisabled(*this)) return;
    const int index = PartAt(x);
    if (index < 0) return;
    LStatusBarPart& part = parts[index];
    // A part's own command is sent on release, wherever in the part the pointer is; -1 means the
    // part has none.
    if (part.command != -1) StatusBarSend(part.command);
    if (part.pZoomIn && part.pZoomIn->Contains(x, y)) {
        // Only the look is reset here, as the zoom step was already made at the press.
        part.pZoomIn->bPressed = false;
        painter.Update();
    } else if (part.pZoomOut && part.pZoomOut->Contains(x, y)) {
        part.pZoomOut->bPressed = false;
        painter.Update();
    }
}
