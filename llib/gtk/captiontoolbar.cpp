// The caption toolbar: its view in the window's header bar, the buttons' painting, the mouse
// and the bubble tip with the command's shortcut.
#include "llib/gui/captiontoolbar.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "llib/gtk/darkcaption.h"
#include "llib/gtk/keys.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/viewbase.h"

// Puts a strip of image buttons at the start of a window's GTK header bar and turns clicks on them
// into window commands. Init gets its view from LCaptionToolbarCocoaViewAdd, which reuses or
// creates the bar and records the view on the native window for the lookup functions. Init has to
// come before AddButton and EnableButton, since both return early without a view. Painting sets
// each button's position and size, and the tip is placed from those values. The mouse handlers
// change the hot and pressed flags and call Update; Paint picks the look from the flags.
const char* const kLWindowCaptionToolbarIdKey = "kLWindowCaptionToolbarIdKey";
const char* const kLWindowCaptionToolbarViewKey = "kLWindowCaptionToolbarViewKey";

namespace {

// The header bar the dark caption and the caption toolbar share, kept on the native window.
const char* const kLCaptionBarKey = "LDarkCaptionBar";
// Points: the view's height and the width each button takes.
constexpr double kLCaptionViewHeight = 24;
// Agrees with the pixel step in PaintCaptionToolbar at whole scales: 20 + 2 = 22 at scale 1, and
// 40 + 4 = 44 pixels for 22 points at scale 2.
constexpr double kLCaptionButtonStep = 22;

// Null while the window has no view, so callers test the result before using it.
GtkWidget* LCaptionNative(const LMacWindow& window)
{
    return window.hView ? LMacWindow::GetCocoaWindow(window.hView) : nullptr;
}

// The caption toolbar's left edge and width in points of the window frame.
bool LCaptionToolbarFrame(const LMacWindow& window, double& x, double& w)
{
    GtkWidget* view = LCaptionToolbarCocoaViewForWindow(window);
    GtkWidget* native = LCaptionNative(window);
    // A hidden toolbar counts as none. On each false return x and w keep the caller's values.
    if (!view || !native || !gtk_widget_get_visible(view)) return false;
    int tx = 0, ty = 0;
    // The view's own origin is mapped into the native window's coordinates, which needs a realised
    // widget.
    if (!gtk_widget_get_realized(view) || !gtk_widget_translate_coordinates(view, native, 0, 0, &tx, &ty)) return false;
    x = tx;
    w = gtk_widget_get_allocated_width(view);
    return true;
}

}  // namespace

// --- The view ---

GtkWidget* LCaptionToolbarCocoaViewAdd(int id, LWindow& window)
{
    GtkWidget* native = LCaptionNative(window);
    if (!native || !GTK_IS_WINDOW(native)) return nullptr;
    // A bar already stored under the shared key is reused, even on a realised window, because no
    // title bar has to be replaced then.
    auto* bar = static_cast<GtkWidget*>(LAssociatedData::getDataDirect(native, kLCaptionBarKey));
    if (!bar) {
        // A title bar is replaced only before the window is realised.
        if (gtk_widget_get_realized(native) || !gtk_window_get_decorated(GTK_WINDOW(native))) return nullptr;
        bar = gtk_header_bar_new();
        gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
        const char* title = gtk_window_get_title(GTK_WINDOW(native));
        gtk_header_bar_set_title(GTK_HEADER_BAR(bar), title && *title ? title : nullptr);
        gtk_window_set_titlebar(GTK_WINDOW(native), bar);
        // Storing the bar lets the next caller find it instead of setting a second title bar.
        LAssociatedData::setDataDirect(bar, native, kLCaptionBarKey);
        gtk_widget_show(bar);
    }
    // The flag on the bar keeps the title handler connected once, however often a toolbar is added
    // to the same bar.
    if (!g_object_get_data(G_OBJECT(bar), "LCaptionTitleFollows")) {
        // The plain title follows the window's title; the dark caption replaces it when it is on.
        g_signal_connect(native, "notify::title", G_CALLBACK(+[](GObject* object, GParamSpec*, gpointer data) {
                             const char* title = gtk_window_get_title(GTK_WINDOW(object));
                             GtkHeaderBar* header = GTK_HEADER_BAR(data);
                             // Only a new title is passed on: setting an equal one notifies again.
                             if (title && *title && !gtk_header_bar_get_custom_title(header) &&
                                 g_strcmp0(gtk_header_bar_get_title(header), title) != 0)
                                 gtk_header_bar_set_title(header, title);
                         }),
                         bar);
        g_object_set_data(G_OBJECT(bar), "LCaptionTitleFollows", GINT_TO_POINTER(1));
    }
    GtkWidget* view = LCocoaPaintControlImplNew(0, 0, 100, kLCaptionViewHeight, id, &window);
    gtk_widget_set_valign(view, GTK_ALIGN_CENTER);
    gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), view);
    // The view starts with no width; AddButton widens it as buttons arrive.
    LViewSetFrame(view, 0, 0, 0, kLCaptionViewHeight);
    gtk_widget_show(view);
    LAssociatedData::setData(id, native, kLWindowCaptionToolbarIdKey);
    LAssociatedData::setDataDirect(view, native, kLWindowCaptionToolbarViewKey);
    // The dark caption is given the function rather than numbers, because the toolbar's width
    // changes with each added button.
    LDarkCaptionSetToolbarReader(LCaptionToolbarFrame);
    return view;
}

// Answers 0 when there is no native window.
int LCaptionToolbarCocoaViewIdForWindow(const LMacWindow& window)
{
    GtkWidget* native = LCaptionNative(window);
    return native ? int(LAssociatedData::getData(native, kLWindowCaptionToolbarIdKey)) : 0;
}

GtkWidget* LCaptionToolbarCocoaViewForWindow(const LMacWindow& window)
{
    GtkWidget* native = LCaptionNative(window);
    return native ? static_cast<GtkWidget*>(LAssociatedData::getDataDirect(native, kLWindowCaptionToolbarViewKey))
                  : nullptr;
}

// Hiding also makes LCaptionToolbarFrame answer false. A window without a toolbar is left alone.
void LCaptionToolbarShowForWindow(const LMacWindow& window, bool show)
{
    if (GtkWidget* view = LCaptionToolbarCocoaViewForWindow(window)) gtk_widget_set_visible(view, show);
}

// --- Buttons ---

LCaptionToolbarButton::LCaptionToolbarButton(LCaptionToolbar& owner, int imageId, int command_, const char* tip)
    : window(owner.pOwner), command(command_), toolbar(&owner)
{
    tooltip = tip ? tip : "";
    (void)images.LoadFromResource(imageId);
    // A starting size in pixels, 40 at scale 2; Paint works it out again at the current scale.
    width = height = int(20 * owner.Scale());
}

void LCaptionToolbarButton::DrawImage(LPaintContext& ctx, const LGuiCocoaImage& image, int ix, int iy)
{
    const double k = toolbar->Scale();
    LGuiImageRect to;
    to.x = ix;
    to.y = iy;
    to.width = to.height = 16 * k;
    image.Draw(ctx.cg, to, LGuiImageRect(), 1.0);
}

void LCaptionToolbarButton::Paint(LPaintContext& ctx, int px, int)
{
    const double k = toolbar->Scale();
    x = px;
    // Centres the 16-point image in the toolbar: with a height of 24 at scale 1, y is (24 - 16) /
    // 2 = 4.
    y = (toolbar->GetHeight() - int(16 * k)) / 2;
    width = height = int(20 * k);
    // Half of the 4 points by which the 20-point button exceeds its 16-point image: 2 pixels at
    // scale 1, 3 at scale 1.5.
    const int inset = int(4 * k) / 2;
    // Tested first, so a disabled button shows neither the hot nor the pressed look. The normal
    // image stands in when there is no disabled one.
    if (!enabled) {
        DrawImage(ctx, images.disabled.IsEmpty() ? images.source : images.disabled, x + inset, y);
        return;
    }
    if (pressed)
        PaintDown(ctx, x, y);
    else if (hot)
        PaintHot(ctx, x, y);
    else
        DrawImage(ctx, images.source, x + inset, y);
}

// Takes 8-bit colour levels and shifts them to 16 bits, so 225 becomes 57600. The frame is moved
// in by half a pixel to make its one-pixel line cover whole pixels: a box 20 wide at 0 is framed
// from 0.5 to 19.5.
static void LCaptionBox(LPaintContext& ctx, int x, int y, int w, int h, int r, int g, int b)
{
    LPaintSurface::FillRectAA(ctx, LGuiColorRef(uint16_t(r << 8), uint16_t(g << 8), uint16_t(b << 8)), float(x),
                              float(y), float(w), float(h));
    LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(151 << 8, 207 << 8, 253 << 8), x + 0.5f, y + 0.5f, float(w - 1),
                               float(h - 1), 1);
}

void LCaptionToolbarButton::PaintHot(LPaintContext& ctx, int px, int py)
{
    const int inset = int(4 * toolbar->Scale()) / 2;
    LCaptionBox(ctx, px, py, width, height, 225, 239, 251);
    DrawImage(ctx, images.source, px + inset, py + inset);
}

void LCaptionToolbarButton::PaintDown(LPaintContext& ctx, int px, int py)
{
    const int inset = int(4 * toolbar->Scale()) / 2;
    LCaptionBox(ctx, px, py, width, height, 190, 210, 252);
    DrawImage(ctx, images.source, px + inset, py + inset);
}

void LCaptionToolbarButton::EvMouseMove()
{
    // Further moves inside a button that is already hot cause no repaint.
    if (!enabled || hot) return;
    hot = true;
    toolbar->Update();
}

void LCaptionToolbarButton::EvMouseOut()
{
    // The toolbar calls this on every mouse move for each button the mouse is not over, so it
    // repaints only when there was a state to clear.
    if (!enabled || (!hot && !pressed)) return;
    hot = pressed = false;
    toolbar->Update();
}

void LCaptionToolbarButton::EvLButtonUp()
{
    if (!enabled) return;
    pressed = false;
    toolbar->Update();
    // The command goes last, and the toolbar's loop returns straight after it, so neither touches
    // the button again once the command is sent.
    if (window) window->SendCommand(command);
}

// --- The toolbar ---

LCaptionToolbar::LCaptionToolbar() : pTip(new LCocoaTooltipImpl("", 1)) {}

LCaptionToolbar::~LCaptionToolbar()
{
    DestroyPaintControl();
    // Gives back the reference taken in Init; the pointer is null if Init got no view.
    if (pCaptionView) g_object_unref(pCaptionView);
    delete pTip;
    while (pFirstButton) {
        // The link is read before the delete, as it is gone with the button.
        LCaptionToolbarButton* next = pFirstButton->next;
        delete pFirstButton;
        pFirstButton = next;
    }
}

double LCaptionToolbar::Scale() const
{
    // Before Init there is no owner, and the scale is taken as 1.
    return pOwner ? LMacWindow::GetBackingScaleFactor(pOwner->hView) : 1.0;
}

void LCaptionToolbar::Init(LWindow& window, const LKeyToCommandMap* map, unsigned long count)
{
    // The map is kept by pointer and read whenever a tip is built, so it must outlive the
    // toolbar's use.
    pShortcuts = map;
    nShortcuts = count;
    pOwner = &window;
    GtkWidget* view = LCaptionToolbarCocoaViewAdd(kLCaptionToolbarId, window);
    if (!view) return;
    // The toolbar holds its own reference, so this pointer stays valid until the destructor even
    // if the window drops the widget first.
    pCaptionView = GTK_WIDGET(g_object_ref(view));
    // The view lies outside the content view: the control is bound to it directly.
    pWindow = &window;
    hView = view;
    LCocoaPaintControlImplSetPaintControl(view, this);
    mouseHandler.hView = view;
    mouseHandler.pWindow = &window;
    if (LCocoaViewBase* base = LCocoaViewBase::Attach(view, &window)) {
        // A window already set on the view base is kept.
        if (!base->llibWindow()) base->setLlibWindow(&window);
        base->setMouseHandler(&mouseHandler);
    }
    UpdateSize();
    pTip->setParentWindow(view);
}

void LCaptionToolbar::AddButton(int imageId, int command, const char* tip)
{
    if (!pOwner || !hView) return;
    auto* button = new LCaptionToolbarButton(*this, imageId, command, tip);
    // Walking the address of each link appends at the end without a special case for an empty
    // list, so buttons appear in the order they were added.
    LCaptionToolbarButton** tail = &pFirstButton;
    while (*tail) tail = &(*tail)->next;
    *tail = button;
    double x, y, w, h;
    LViewGetFrame(hView, x, y, w, h);
    // The count already includes the new button: the third one makes the view 66 points wide.
    LViewSetFrame(hView, x, y, kLCaptionButtonStep * ButtonCount(), h);
    UpdateSize();
    Update();
}

int LCaptionToolbar::ButtonCount() const
{
    int n = 0;
    for (const LCaptionToolbarButton* b = pFirstButton; b; b = b->next) ++n;
    return n;
}

// The loop runs on after a match, so if two buttons share a command the one added last is
// returned.
LCaptionToolbarButton* LCaptionToolbar::FindButton(int command) const
{
    LCaptionToolbarButton* found = nullptr;
    for (LCaptionToolbarButton* b = pFirstButton; b; b = b->next)
        if (b->command == command) found = b;
    return found;
}

void LCaptionToolbar::EnableButton(int command, bool enable)
{
    if (!pOwner || !hView) return;
    LCaptionToolbarButton* button = FindButton(command);
    if (!button || button->enabled == enable) return;
    button->enabled = enable;
    // EvMouseOut skips disabled buttons, so a flag left set here would show again when the button
    // is enabled.
    if (!enable) button->hot = button->pressed = false;
    Update();
}

void LCaptionToolbar::PaintCaptionToolbar(LPaintContext& ctx)
{
    if (!ctx.cg) return;
    const double k = Scale();
    int x = int(ctx.paintX);
    for (LCaptionToolbarButton* b = pFirstButton; b; b = b->next) {
        b->Paint(ctx, x, 0);
        x += int(20 * k) + 2 * int(k);
    }
}

void LCaptionToolbar::EvMouseMove(int px, int py)
{
    // The loop does not stop at a hit, because the button the mouse has just left must be told as
    // well.
    for (LCaptionToolbarButton* b = pFirstButton; b; b = b->next) {
        if (b->Contains(px, py)) {
            b->EvMouseMove();
            UpdateToolTip(b);
        } else {
            b->EvMouseOut();
        }
    }
}

void LCaptionToolbar::EvMouseOut()
{
    for (LCaptionToolbarButton* b = pFirstButton; b; b = b->next) b->EvMouseOut();
    if (pTip) pTip->hide();
    // Forgetting the button lets the tip show again when the mouse returns to it.
    pTipButton = nullptr;
}

void LCaptionToolbar::EvLButtonDown(int px, int py)
{
    for (LCaptionToolbarButton* b = pFirstButton; b; b = b->next) {
        if (!b->Contains(px, py)) continue;
        // A disabled button still ends the search but is not marked as pressed.
        if (b->enabled) b->pressed = true;
        break;
    }
    Update();
}

void LCaptionToolbar::EvLButtonUp(int px, int py)
{
    for (LCaptionToolbarButton* b = pFirstButton; b; b = b->next) {
        if (!b->Contains(px, py)) continue;
        b->EvLButtonUp();
        return;
    }
}

void LCaptionToolbar::UpdateToolTip(LCaptionToolbarButton* button)
{
    if (!button || !button->enabled) {
        if (pTip) pTip->hide();
        pTipButton = nullptr;
        return;
    }
    // The tip stays where it is while the mouse moves within one button.
    if (button == pTipButton) return;
    pTipButton = button;
    const double k = Scale();
    // An empty rectangle 5 points right of and below the button's lower right corner, in pixels.
    // At scale 1 a button at 22, 4 and 20 wide and high gives 47, 29.
    RECT where;
    where.left = button->x + button->width + int(5 * k);
    where.top = button->y + button->height + int(5 * k);
    where.right = where.left;
    where.bottom = where.top;
    UpdateToolTip(button->tooltip.GetBuffer(), button->command, where);
}

void LCaptionToolbar::UpdateToolTip(const char* text, int command, const RECT& where)
{
    if (!pTip || !hView) return;
    LStringLongTemplate<char> tip;
    tip = text ? text : "";
    // Only the first shortcut for the command is added, in brackets after the text. A null map
    // ends the loop at once.
    for (unsigned long i = 0; pShortcuts && i < nShortcuts; ++i) {
        if (pShortcuts[i].command != command) continue;
        LStringLongTemplate<char> key;
        pShortcuts[i].key.GetDescription(key);
        tip.Append(" (");
        tip.Append(key.GetBuffer());
        tip.Append(")");
        break;
    }
    const double k = Scale();
    pTip->setText(tip.GetBuffer());
    pTip->setTooltipPlace(kLTooltipPlaceBelowRight);
    // The place arrives in pixels and is divided back to points: 94 at scale 2 becomes 47.
    pTip->moveToPointAtControl(where.left / k, int(where.top / k), hView);
    pTip->show();
}
