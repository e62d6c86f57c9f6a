// The gradient direction panel and the gradient stop preview.
#include "llib/gui/gradientcontrols.h"

#include <cmath>

#include <gtk/gtk.h>

#include "llib/gen/darktheme.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/window.h"
#include "llib/gui/colorpicker.h"

namespace {

// Colour channels are 16 bits wide with the 8-bit value in the high byte, so 255 << 8 is 0xFF00;
// LGradientSetSource shifts it back down before dividing by 255.
const LGuiColor kLGradientHot(255 << 8, 200 << 8, 0);
const LGuiColor kLGradientGrey200(200 << 8, 200 << 8, 200 << 8);
const LGuiColor kLGradientGrey128(128 << 8, 128 << 8, 128 << 8);

int LGradientRound(double x)
{
    // The cast drops the fraction, so adding a half rounds to nearest for non-negative sizes: 2.4
    // gives 2 and 2.5 gives 3.
    return int(x + 0.5);
}

void LGradientSend(LWindow* owner, int message)
{
    if (owner) LIOSEventHandler::Send(owner->hView, message, 0, 0);
}

void LGradientSetSource(cairo_t* cr, const LGuiColor& c)
{
    cairo_set_source_rgb(cr, (c.red >> 8) / 255.0, (c.green >> 8) / 255.0, (c.blue >> 8) / 255.0);
}

void LGradientFill(cairo_t* cr, const LGuiColor& c, double x, double y, double w, double h)
{
    LGradientSetSource(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

// The preview's grey 200/255 outline.
void LGradientOutline(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_set_source_rgb(cr, 0.78431, 0.78431, 0.78431);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
}

// A control without a view counts as enabled.
bool LGradientViewEnabled(const LPaintControl& control)
{
    GtkWidget* view = control.GetPaintView();
    return !view || LCocoaPaintControlImplIsEnabled(view);
}

float LGradientClamp01(float v)
{
    // A non-positive or undefined quotient gives 0.
    if (!(v > 0)) return 0;
    // A positive distance divided by a zero extent is infinite and ends up here as 1.
    return v > 1 ? 1 : v;
}

}  // namespace

// --- Direction control ---

LGradientDirectionControl::LGradientDirectionControl(int start, int move, int end)
    : startMessage(start), moveMessage(move), endMessage(end), backgroundColour(LColorFromStyle(nullptr, "theme_base_color"))
{
}

LGradientDirectionControl::~LGradientDirectionControl()
{
    DestroyPaintControl();
}

void LGradientDirectionControl::Init(LWindow& window, int id)
{
    // Views of the toolkit are never opaque: nothing more to do than binding.
    LPaintControl::Init(window, id);
}

void LGradientDirectionControl::Prepaint(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    if (!cr) return;
    const int w = GetWidth(), h = GetHeight();
    // The field is inset by 5 pixels on each side, which leaves room for the handles at its edges.
    // Start and end are fractions of this field: in a control 110 wide, Wi is 100 and a startX of
    // 0.5 is drawn at pixel 55.
    const double Wi = w - 10, Hi = h - 10;
    const bool enabled = LGradientViewEnabled(*this);
    cairo_save(cr);
    LGradientFill(cr, LGuiColor(0xFF00, 0xFF00, 0xFF00), 5, 5, Wi, Hi);
    if (LDarkThemeIsEnabledGlobal()) LGradientFill(cr, enabled ? kLGradientGrey200 : kLGradientGrey128, 5, 5, Wi, Hi);
    // A line of width 1 centred on a half coordinate covers exactly one row of pixels instead of
    // blurring over two.
    LGradientOutline(cr, 5.5, 5.5, Wi - 1, Hi - 1);
    LGradientSetSource(cr, kLGradientGrey200);
    cairo_move_to(cr, 5, 5 + Hi / 2);
    cairo_line_to(cr, 5 + Wi, 5 + Hi / 2);
    cairo_move_to(cr, 5 + Wi / 2, 5);
    cairo_line_to(cr, 5 + Wi / 2, 5 + Hi);
    cairo_stroke(cr);

    const double ax = startX * Wi, ay = startY * Hi, bx = endX * Wi, by = endY * Hi;
    double dx = bx - ax, dy = by - ay;
    // When start and end coincide the length is about 0 and must not be divided by; dx and dy then
    // stay near 0 and the arrowhead shrinks to a point.
    if (std::fabs(dx) > 0.0001 || std::fabs(dy) > 0.0001) {
        const double length = std::sqrt(dx * dx + dy * dy);
        dx /= length;
        dy /= length;
    }
    const double L = LGradientRound(1.67 * (pWindow ? pWindow->fCharWidthPixels : 0));
    cairo_translate(cr, 5, 5);
    const LGuiColor ink = enabled ? LGuiColor() : kLGradientGrey200;
    LGradientSetSource(cr, ink);
    cairo_move_to(cr, ax, ay);
    // The shaft ends at the base of the arrowhead, so that its square end does not show beyond the
    // tip.
    cairo_line_to(cr, bx - L * dx, by - L * dy);
    cairo_stroke(cr);
    LGradientFill(cr, LGuiColor(0xFF00, 0xFF00, 0xFF00), ax - 3, ay - 3, 6, 6);
    LGradientSetSource(cr, !enabled ? kLGradientGrey200 : hoverTarget == 1 ? kLGradientHot : LGuiColor());
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, ax - 3, ay - 3, 6, 6);
    cairo_stroke(cr);
    const double baseX = bx - L * dx, baseY = by - L * dy;
    // (-dy, dx) is perpendicular to the arrow, and the two base corners lie L / 2 to either side
    // along it. Pointing right with the tip at (100, 50) and L = 10, the base is (90, 50) and the
    // corners are (90, 55) and (90, 45).
    cairo_move_to(cr, bx, by);
    cairo_line_to(cr, baseX + L / 2 * -dy, baseY + L / 2 * dx);
    cairo_line_to(cr, baseX - L / 2 * -dy, baseY - L / 2 * dx);
    cairo_close_path(cr);
    LGradientSetSource(cr, !enabled ? kLGradientGrey200 : hoverTarget == 2 ? kLGradientHot : LGuiColor());
    cairo_fill(cr);
    cairo_restore(cr);
}

void LGradientDirectionControl::ApplySnapping(float& x, float& y) const
{
    // Ten pixels expressed as a fraction of the field: with a width of 210 the tolerance is 10 /
    // 200 = 0.05, so 0.46 snaps to 0.5.
    const float tx = 10.0f / float(GetWidth() - 10), ty = 10.0f / float(GetHeight() - 10);
    auto snap = [](float v, float t, float& out) {
        if (std::fabs(v) <= t) out = 0;
        else if (std::fabs(0.5f - v) <= t) out = 0.5f;
        else if (std::fabs(1 - v) <= t) out = 1;
        else return false;
        return true;
    };
    float sx = x, sy = y;
    // Both coordinates have to be near an anchor or neither changes, so the snap points are the
    // four corners, the four edge middles and the centre. At tolerance 0.05 the point (0.46, 0.3)
    // stays where it is.
    if (snap(x, tx, sx) && snap(y, ty, sy)) {
        x = sx;
        y = sy;
    }
}

void LGradientDirectionControl::EvMouseMove(int x, int y)
{
    const float px = float(x - 5), py = float(y - 5);
    const float Wi = float(GetWidth() - 10), Hi = float(GetHeight() - 10);
    if (dragTarget != 0) {
        float nx = LGradientClamp01(px / Wi), ny = LGradientClamp01(py / Hi);
        ApplySnapping(nx, ny);
        if (dragTarget == 1) {
            startX = nx;
            startY = ny;
        } else {
            endX = nx;
            endY = ny;
        }
        // Sent after the new fractions are stored, so an owner that reads them back gets the
        // current ones.
        LGradientSend(owner, moveMessage);
    } else {
        auto near = [&](float fx, float fy) {
            return std::fabs(px - fx * Wi) <= 10 && std::fabs(py - fy * Hi) <= 10;
        };
        // The start handle is tested first and wins where both are within 10 pixels. During a drag
        // this branch is skipped, so the dragged handle keeps its highlight.
        hoverTarget = near(startX, startY) ? 1 : near(endX, endY) ? 2 : 0;
    }
    Update();
}

void LGradientDirectionControl::EvLButtonDown(int, int)
{
    // The press ignores its own coordinates and takes the handle found by the last mouse move;
    // with none hovered no drag begins and no message goes out.
    dragTarget = hoverTarget;
    if (dragTarget == 0) return;
    SetCapture();
    LGradientSend(owner, startMessage);
}

void LGradientDirectionControl::EvLButtonUp(int, int)
{
    if (dragTarget != 0) LGradientSend(owner, endMessage);
    hoverTarget = dragTarget = 0;
    Update();
    // Released only if the capture is still this control's, so that a capture taken over by
    // another handler is left alone.
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
}

// --- Stop control ---

int LListSortCompare(const LGradientControlStopPoint& a, const LGradientControlStopPoint& b)
{
    // Ascending by position. The sign is spelled out because positions are fractions: 0.7 - 0.2
    // converted to int would be 0, the same as equal.
    return a.position > b.position ? 1 : (a.position < b.position ? -1 : 0);
}

LGradientStopControl::LGradientStopControl(int select, int change, int end, int del)
    : selectMessage(select), changeMessage(change), endMessage(end), deleteMessage(del),
      backgroundColour(LColorFromStyle(nullptr, "theme_base_color"))
{
}

LGradientStopControl::~LGradientStopControl()
{
    stops.Clear();
    hovered = selected = nullptr;
    DestroyPaintControl();
}

void LGradientStopControl::Init(LWindow& window, int id)
{
    LPaintControl::Init(window, id);
    ClearStops();
}

void LGradientStopControl::ClearStops()
{
    stops.Clear();
    // Both pointers refer to stops in the list, so they are dropped whenever it is emptied.
    hovered = selected = nullptr;
    dragging = false;
    Update();
}

// The list keeps the pointer itself and DeleteStop frees it with delete, so a stop must come from
// new. The first one added becomes the selection.
void LGradientStopControl::AddStop(LGradientControlStopPoint* stop)
{
    stops.AddHead(stop);
    if (!selected) selected = stop;
}

LGradientControlStopPoint* LGradientStopControl::DeleteStop(LGradientControlStopPoint* stop)
{
    if (stop == selected) selected = nullptr;
    if (stop == hovered) hovered = nullptr;
    // Walking the links rather than the stops lets the head be unlinked like any other stop; a
    // stop that is not in the list is left undeleted.
    for (LGradientControlStopPoint** link = &stops.head; *link; link = &(*link)->next)
        if (*link == stop) {
            *link = stop->next;
            delete stop;
            break;
        }
    // The selection moves to the head of what remains, or to null when the list is now empty.
    if (!selected) selected = stops.head;
    return selected;
}

void LGradientStopControl::SetBackgroundColor(LGuiColorRef c)
{
    if (c.red == backgroundColour.red && c.green == backgroundColour.green && c.blue == backgroundColour.blue) return;
    backgroundColour = LGuiColor(c.red, c.green, c.blue);
    Update();
}

void LGradientStopControl::Prepaint(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    if (!cr) return;
    const int w = GetWidth(), h = GetHeight();
    const double V = pWindow ? pWindow->fCharHeightPixels : 0, U = pWindow ? pWindow->fCharWidthPixels : 0;
    // Markers take the rightmost L pixels and the strip the rest; mh is half a marker's height.
    // With V = 16, U = 6 and h = 216, L is 10, mh 5, top 8 and gh 200, so position 0.25 is drawn
    // at y = 58. The mouse methods use m = mh + 3, which equals top, and must keep to the same
    // mapping.
    const int L = LGradientRound(1.67 * U), mh = LGradientRound(0.31 * V), top = mh + 3;
    const int gw = w - L, gh = h - 2 * mh - 6;
    const bool enabled = LGradientViewEnabled(*this);
    cairo_save(cr);
    for (LGradientControlStopPoint* s = stops.head; s; s = s->next) {
        const double yc = s->position * gh + top;
        cairo_new_path(cr);
        cairo_move_to(cr, w - 1, yc - mh);
        cairo_line_to(cr, w - 1, yc + mh);
        cairo_line_to(cr, gw, yc);
        cairo_close_path(cr);
        if (s == hovered) {
            LGradientSetSource(cr, kLGradientHot);
            cairo_set_line_width(cr, 4);
            // The path is preserved for the fill below, which covers the inner half of the
            // highlight.
            cairo_stroke_preserve(cr);
        }
        LGradientSetSource(cr, !enabled ? kLGradientGrey200 : s == selected ? kLGradientHot : LGuiColor());
        cairo_fill(cr);
    }
    if (!enabled) {
        LGradientFill(cr, LDarkThemeIsEnabledGlobal() ? kLGradientGrey128 : kLGradientGrey200, 1, top, gw, gh);
    } else if (stops.head) {
        // New stops go in at the head and a drag changes positions without reordering, so the list
        // is sorted before the positions are collected.
        stops.Sort();
        LGuiColorAlpha colours[kLGuiBrushMaxStops];
        float positions[kLGuiBrushMaxStops];
        unsigned long n = 0;
        // The first colour is repeated at 0 and the last at 1, which closes the range: stops at
        // 0.25 and 0.75 give the positions 0, 0.25, 0.75, 1.
        colours[n] = stops.head->colour;
        positions[n++] = 0;
        const LGradientControlStopPoint* last = stops.head;
        // n starts at 1 here, so at most 18 stops are copied and the closing entry brings the
        // count to 20 at most.
        for (const LGradientControlStopPoint* s = stops.head; s && n < 19; s = s->next) {
            colours[n] = s->colour;
            positions[n++] = s->position;
            last = s;
        }
        colours[n] = last->colour;
        positions[n++] = 1;
        LGuiBrushGradientLinear brush;
        brush.startX = brush.endX = 0;
        brush.startY = float(top);
        brush.endY = float(top + gh);
        if (brush.ChangeColor(colours, positions, n)) LPaintSurface::_FillRect(ctx, brush, 1, top, gw, gh);
    }
    LGradientOutline(cr, 1.5, top + 0.5, gw - 1, gh - 1);
    cairo_restore(cr);
}

void LGradientStopControl::EvMouseMove(int x, int y)
{
    const int m = LGradientRound(0.31 * (pWindow ? pWindow->fCharHeightPixels : 0)) + 3;
    const int w = GetWidth(), h = GetHeight();
    if (dragging && selected) {
        // The inverse of the mapping in Prepaint: with m = 8 and h = 216, y = 108 gives 100 / 200
        // = 0.5. Clamping keeps the stop on the strip when the pointer leaves it.
        selected->position = LGradientClamp01(float(y - m) / float(h - 2 * m));
        LGradientSend(owner, changeMessage);
    } else if (!dragging) {
        hovered = nullptr;
        const int L = LGradientRound(1.67 * (pWindow ? pWindow->fCharWidthPixels : 0));
        // Only the marker column is tested, so over the strip nothing is hovered and a press there
        // adds a stop. Where markers overlap, the one nearer the head of the list wins.
        if (x >= w - L && x <= w)
            for (LGradientControlStopPoint* s = stops.head; s; s = s->next)
                if (std::abs(y - int(s->position * (h - 2 * m) + m)) <= m) {
                    hovered = s;
                    break;
                }
    }
    Update();
}

void LGradientStopControl::EvLButtonDown(int, int y)
{
    if (hovered) {
        selected = hovered;
        dragging = true;
        SetCapture();
        LGradientSend(owner, selectMessage);
        return;
    }
    const int m = LGradientRound(0.31 * (pWindow ? pWindow->fCharHeightPixels : 0)) + 3;
    const float t = float(y - m) / float(GetHeight() - 2 * m);
    // The count may be 17 before adding, which gives the 18 stops that Prepaint can copy. An
    // undefined t, from a control with no height left for the strip, fails both comparisons.
    if (t >= 0 && t <= 1 && stops.GetCount() <= 17) {
        LGradientControlStopPoint* stop = new LGradientControlStopPoint;
        stop->position = t;
        stop->colour = LGuiColorAlpha(newStopColour.red, newStopColour.green, newStopColour.blue, 255);
        stops.AddHead(stop);
        // Made hovered, selected and dragged at once, so the press that creates a stop can also
        // move it.
        hovered = selected = stop;
        dragging = true;
        SetCapture();
        LGradientSend(owner, selectMessage);
        LGradientSend(owner, changeMessage);
    }
    Update();
}

void LGradientStopControl::EvLButtonUp(int, int)
{
    if (!dragging) return;
    dragging = false;
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
    LGradientSend(owner, endMessage);
}

void LGradientStopControl::EvRButtonUp(int, int)
{
    // A lone stop cannot be removed, so a right click never empties the list.
    if (dragging || !hovered || stops.GetCount() < 2) return;
    DeleteStop(hovered);
    hovered = nullptr;
    Update();
    // DeleteStop has chosen the new selection by now, so the owner sees it when the message
    // arrives.
    LGradientSend(owner, deleteMessage);
}
