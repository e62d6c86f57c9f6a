// The dark look's drawing primitives over cairo and the hand-drawn painters of buttons, check
// boxes, radio buttons, pull-down lists, combo boxes and steppers, in device pixels.
#include "llib/gui/darktheme.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>

#include "llib/gtk/paintsurface.h"
#include "llib/gtk/pulldown.h"
#include "llib/gtk/statictext.h"
#include "llib/gtk/updown.h"
#include "llib/gui/graphicspath.h"
#include "windowimpl.h"

// --- Primitives ---

static const float kLDarkRadiusEpsilon = 1.1920929e-7f;

// Takes tiny rounding remainders on either side of 0 as zero, so LDarkBoxPath does not choose arcs
// for them.
static bool LDarkIsZeroRadius(float radius)
{
    return radius >= -kLDarkRadiusEpsilon && radius <= kLDarkRadiusEpsilon;
}

static void LDarkSetColour(cairo_t* ctx, const LGuiColor& c)
{
    cairo_set_source_rgb(ctx, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue));
}

// The rounded outline over (x, y, w, h): four lines and four quarter arcs.
static void LDarkRoundedPath(cairo_t* ctx, double left, double top, double right, double bottom, double r)
{
    // Drops whatever path is left on the context, which would otherwise be filled or stroked along
    // with this one. The radius must not exceed half the shorter side, or the straight edges run
    // backwards.
    cairo_new_path(ctx);
    cairo_move_to(ctx, left + r, top);
    cairo_line_to(ctx, right - r, top);
    // Cairo's y axis points down, so angles grow clockwise: -90 degrees is the top of the corner
    // circle and 0 its right side. The four arcs follow the outline clockwise in this way.
    cairo_arc(ctx, right - r, top + r, r, -M_PI / 2, 0);
    cairo_line_to(ctx, right, bottom - r);
    cairo_arc(ctx, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_line_to(ctx, left + r, bottom);
    cairo_arc(ctx, left + r, bottom - r, r, M_PI / 2, M_PI);
    cairo_line_to(ctx, left, top + r);
    cairo_arc(ctx, left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(ctx);
}

static void LDarkThemeCreateRoundedRectangle(cairo_t* ctx, const RECT& rect, float radius)
{
    LDarkRoundedPath(ctx, rect.left, rect.top, rect.right, rect.bottom, radius);
}

// A radius of about 0 gives the plain rectangle, never arcs of no size.
static void LDarkBoxPath(cairo_t* ctx, double left, double top, double right, double bottom, float radius)
{
    if (LDarkIsZeroRadius(radius)) {
        cairo_new_path(ctx);
        cairo_rectangle(ctx, left, top, right - left, bottom - top);
    } else {
        LDarkRoundedPath(ctx, left, top, right, bottom, radius);
    }
}

// A stroke sits on the pixels just inside the rectangle's edges, half the line width in.
static void LDarkStrokeBox(const RECT& rect, double inset, double& l, double& t, double& r, double& b)
{
    // With a line width of 1 the inset is 0.5: a box from 0 to 10 gives a path from 0.5 to 9.5,
    // and the ink covers exactly pixels 0 and 9. On the whole coordinates it would be smeared over
    // two pixels.
    l = rect.left + inset;
    t = rect.top + inset;
    r = rect.right - inset;
    b = rect.bottom - inset;
}

void LDarkThemeFillRounded(cairo_t* ctx, const RECT& rect, const LGuiColorAlpha& colour, float radius)
{
    if (!ctx) return;
    cairo_set_source_rgba(ctx, LGuiColorComponent(colour.red), LGuiColorComponent(colour.green),
                          LGuiColorComponent(colour.blue), LGuiAlphaComponent(colour.alpha));
    // Fills use the rectangle's own edges without an inset, so a fill covers the pixels that a
    // frame of the same rectangle is drawn on.
    LDarkBoxPath(ctx, rect.left, rect.top, rect.right, rect.bottom, radius);
    cairo_fill(ctx);
}

void LDarkThemeDrawGradient(cairo_t* ctx, const RECT& rect, const LGuiColor& first, const LGuiColor& second,
                            bool vertical)
{
    if (!ctx) return;
    // cx and cy just fix the line along which the colours run; the place across the gradient does
    // not change the picture, so the whole-number division does no harm.
    const double cx = rect.left + (rect.right - rect.left) / 2;
    const double cy = rect.top + (rect.bottom - rect.top) / 2;
    cairo_pattern_t* pattern = vertical ? cairo_pattern_create_linear(cx, rect.top, cx, rect.bottom)
                                        : cairo_pattern_create_linear(rect.left, cy, rect.right, cy);
    cairo_pattern_add_color_stop_rgb(pattern, 0, LGuiColorComponent(first.red), LGuiColorComponent(first.green),
                                     LGuiColorComponent(first.blue));
    cairo_pattern_add_color_stop_rgb(pattern, 1, LGuiColorComponent(second.red), LGuiColorComponent(second.green),
                                     LGuiColorComponent(second.blue));
    // Nothing past the ends: the band between them over the current clip.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    cairo_set_source(ctx, pattern);
    // Paints the entire clip, not the rectangle. A vertical gradient is bounded above and below by
    // its own ends but not at the sides, so callers set a clip first, as
    // LDarkThemeDrawGradientRounded does.
    cairo_paint(ctx);
    // The context holds its own reference to the pattern while it is the source, so ours can be
    // given up here.
    cairo_pattern_destroy(pattern);
}

void LDarkThemeDrawGradientRounded(cairo_t* ctx, const RECT& rect, const LGuiColor& first, const LGuiColor& second,
                                   float radius)
{
    if (!ctx) return;
    // A cairo clip can only be made smaller, so it has to be set between save and restore, or
    // later drawing would stay cut to this box.
    cairo_save(ctx);
    LDarkBoxPath(ctx, rect.left, rect.top, rect.right, rect.bottom, radius);
    // The painters here call this before each cairo_clip; a new clip needs the same pair.
    LPaintNoteClip();
    cairo_clip(ctx);
    LDarkThemeDrawGradient(ctx, rect, first, second, true);
    cairo_restore(ctx);
}

void LDarkThemeDrawFrameRounded(cairo_t* ctx, const RECT& rect, const LGuiColor& colour, float radius)
{
    if (!ctx) return;
    LDarkSetColour(ctx, colour);
    double l, t, r, b;
    // The line width is whatever the context has at this moment. LDarkThemeDrawInPixels sets it to
    // 1; a caller with its own context has to set it, since the inset depends on it.
    LDarkStrokeBox(rect, cairo_get_line_width(ctx) / 2, l, t, r, b);
    LDarkBoxPath(ctx, l, t, r, b, radius);
    cairo_stroke(ctx);
}

static void LDarkEllipsePath(cairo_t* ctx, double l, double t, double r, double b)
{
    const double w = r - l, h = b - t;
    cairo_new_path(ctx);
    // A scale of 0 would put the cairo context into an error state and end its drawing. The path
    // is left empty instead, so the stroke or fill that follows draws nothing.
    if (w <= 0 || h <= 0) return;
    cairo_save(ctx);
    cairo_translate(ctx, l + w / 2, t + h / 2);
    cairo_scale(ctx, w / 2, h / 2);
    cairo_arc(ctx, 0, 0, 1, 0, 2 * M_PI);
    // Restoring takes the scale away but keeps the path, which is not part of the saved state. The
    // stroke afterwards therefore has the same width all round instead of being stretched with the
    // ellipse.
    cairo_restore(ctx);
}

void LDarkThemeDrawEllipse(cairo_t* ctx, const RECT& rect, const LGuiColor& colour)
{
    if (!ctx) return;
    LDarkSetColour(ctx, colour);
    double l, t, r, b;
    LDarkStrokeBox(rect, cairo_get_line_width(ctx) / 2, l, t, r, b);
    LDarkEllipsePath(ctx, l, t, r, b);
    cairo_stroke(ctx);
}

void LDarkThemeFillEllipse(cairo_t* ctx, const RECT& rect, const LGuiColor& colour)
{
    if (!ctx) return;
    LDarkSetColour(ctx, colour);
    LDarkEllipsePath(ctx, rect.left, rect.top, rect.right, rect.bottom);
    cairo_fill(ctx);
}

// One end of a pixel line: the centre of the first or last pixel it covers.
static double LDarkLineEnd(int from, int to, bool start)
{
    if (from == to) return from + 0.5;
    // From 3 to 7 the ends are 3.5 and 6.5, and the square caps add half a pixel on both sides,
    // which covers pixels 3 to 6. From 7 to 3 the step is -1 and the ends are 6.5 and 3.5, the
    // same pixels.
    const int step = to > from ? 1 : -1;
    return start ? from + 0.5 * step : to - 0.5 * step;
}

void LDarkThemeDrawLine(cairo_t* ctx, int x1, int y1, int x2, int y2, const LGuiColor& colour)
{
    if (!ctx) return;
    // Through the pixel centres with square ends, so that a one-pixel line from x1 to x2 covers
    // the whole pixels x1 .. x2 - 1.
    cairo_save(ctx);
    LDarkSetColour(ctx, colour);
    cairo_set_line_cap(ctx, CAIRO_LINE_CAP_SQUARE);
    cairo_new_path(ctx);
    cairo_move_to(ctx, LDarkLineEnd(x1, x2, true), LDarkLineEnd(y1, y2, true));
    cairo_line_to(ctx, LDarkLineEnd(x1, x2, false), LDarkLineEnd(y1, y2, false));
    cairo_stroke(ctx);
    cairo_restore(ctx);
}

void LDarkThemeDrawText(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                        const LDrawTextFormat& format, const LGuiFont& font)
{
    if (!ctx || !text || !*text) return;
    LPaintContext paint;
    paint.cg = ctx;
    cairo_get_matrix(ctx, &paint.baseTransform);
    // The paint area is measured from the context's origin, so its size is the box's right and
    // bottom edge rather than its width and height.
    paint.paintWidth = rect.right;
    paint.paintHeight = rect.bottom;
    if (font.font) paint.font.SetFont(font);
    const LGuiSolidBrush brush(colour);
    LPaintSurface::DrawText(paint, text,
                            LBoundingBox2T<float>(float(rect.left), float(rect.top), float(rect.right),
                                                  float(rect.bottom)),
                            format, brush);
}

// Alignment from the static flags; wrapping and trimming from their ellipsis mode.
static LDrawTextFormat LDarkFormatFromFlags(const LStaticFlags& flags)
{
    LDrawTextFormat format;
    // Alignments other than 1 and 2 count as left. With nAlign 2 and nEllipsis 0 the text is set
    // to the right on unwrapped lines and is not shortened.
    format.horizontal = flags.nAlign == 1 ? LAlignmentXCentre : flags.nAlign == 2 ? LAlignmentXRight : LAlignmentXLeft;
    format.vertical = LAlignmentYTop;
    if (flags.nEllipsis == 1 || flags.nEllipsis == 2) {
        format.wrapping = LTextWrappingWrap;
        format.trimming = LTextTrimmingEllipsis;
    } else {
        format.wrapping = LTextWrappingNone;
        format.trimming = LTextTrimmingNone;
    }
    return format;
}

void LDarkThemeDrawText(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                        const LStaticFlags& flags, const LGuiFont& font)
{
    LDarkThemeDrawText(ctx, rect, text, colour, LDarkFormatFromFlags(flags), font);
}

void LDarkThemeDrawTextShadow(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                              const LGuiColor& shadow, const LDrawTextFormat& format, const LGuiFont& font)
{
    if (!text || !*text) return;
    // The shadow is the same box moved one pixel right and down. It is drawn first, so the text
    // itself lies on top of it.
    RECT moved = rect;
    moved.left += 1;
    moved.top += 1;
    moved.right += 1;
    moved.bottom += 1;
    LDarkThemeDrawText(ctx, moved, text, shadow, format, font);
    LDarkThemeDrawText(ctx, rect, text, colour, format, font);
}

void LDarkThemeDrawTextShadow(cairo_t* ctx, const RECT& rect, const char* text, const LGuiColor& colour,
                              const LGuiColor& shadow, const LStaticFlags& flags, const LGuiFont& font)
{
    LDarkThemeDrawTextShadow(ctx, rect, text, colour, shadow, LDarkFormatFromFlags(flags), font);
}

// --- Shared helpers of the painters ---

static int LDarkRound(double x)
{
    // Halves go up: 2.5 becomes 3. Meant for sizes from 0 upwards, since the cast cuts towards
    // zero.
    return int(x + 0.5);
}

static bool LDarkEnabled(GtkWidget* view)
{
    // A painter without a view draws as enabled.
    return !view || gtk_widget_is_sensitive(view);
}

static LMacWindow* LDarkWindowOf(GtkWidget* view)
{
    // May be null. The cool button and the pull-down list then draw nothing, while painters that
    // go through LDarkUnits use its fallback sizes.
    return static_cast<LMacWindow*>(LMacWindow::GetControlParent(view));
}

// Dialog units in pixels: the window's, else those of a window at the view's scale.
static void LDarkUnits(const LMacWindow* window, GtkWidget* view, double& U, double& V)
{
    if (window) {
        U = window->fCharWidthPixels;
        V = window->fCharHeightPixels;
        return;
    }
    const double s = LMacWindow::GetBackingScaleFactor(view);
    // Without a window a character counts as 8 by 17 points, which is 16 by 34 pixels at scale 2.
    U = 8 * s;
    V = 17 * s;
}

static void LDarkLoadOnce(LGuiJPG& image, int id)
{
    // The pictures are static members shared by the painters of a class, so the first one to load
    // serves the rest. While there is no surface, the next call tries again.
    if (image.GetSurface()) return;
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    (void)image.LoadFromResource(name);  // a missing picture is simply not drawn
}

static void LDarkDrawImage(cairo_t* ctx, const LGuiJPG& image, double x, double y, double w, double h)
{
    if (image.GetSurface()) image.Draw(ctx, {x, y, w, h}, {}, 1.0);
}

static void LDarkVeil(cairo_t* ctx, const RECT& r, float radius = 0)
{
    LDarkThemeFillRounded(ctx, r, kLDarkVeil, radius);
}

static LGuiColorAlpha LDarkOpaque(const LGuiColor& c)
{
    return LGuiColorAlpha(c.red, c.green, c.blue, 255);
}

// The control's own font; control fonts come sized in device pixels.
static LGuiFont LDarkControlFont(GtkWidget* view)
{
    LGuiFont font;
    font.CreateFromControl(view, 1.0f, nullptr, 0, 0, 0, 0);
    return font;
}

static const LDrawTextFormat kLDarkLabelFormat(LAlignmentXLeft, LAlignmentYMiddle, LTextWrappingWrap,
                                               LTextTrimmingNone);
static const LDrawTextFormat kLDarkCentredFormat(LAlignmentXCentre, LAlignmentYMiddle, LTextWrappingWrap,
                                                 LTextTrimmingNone);

static RECT LDarkRect(int left, int top, int right, int bottom)
{
    RECT r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

// A control's text: white, or grey 160 when disabled, over its grey 48 shadow.
static void LDarkControlText(cairo_t* ctx, const RECT& box, const char* text, bool enabled,
                             const LDrawTextFormat& format, const LGuiFont& font)
{
    LDarkThemeDrawTextShadow(ctx, box, text, enabled ? kLDarkWhite : kLDarkGrey160, kLDarkGrey48, format, font);
}

// --- LButtonDark ---

LGuiJPG LButtonDark::pngHelp;

// Kind and window are worked out once, when the painter is made; a view that changes its kind or
// moves to another window needs a new painter.
LButtonDark::LButtonDark(GtkWidget* v) : view(v), kind(KindOf(v)), window(LDarkWindowOf(v)) {}

LButtonDark::Kind LButtonDark::KindOf(GtkWidget* view)
{
    if (LCocoaButtonImplIsPushButton(view)) return kPush;
    // Check buttons share the cool button's drawing, and DrawCoolButton tells them apart again
    // when it decides whether the button is down.
    if (LCocoaButtonImplIsCoolButton(view) || LCocoaButtonImplIsCheckButton(view)) return kCool;
    if (LCocoaButtonImplIsHelpButton(view)) return kHelp;
    return kNone;
}

void LButtonDark::Draw(cairo_t* ctx, const RECT& r)
{
    switch (kind) {
    case kPush:
        DrawPushButton(ctx, r);
        break;
    case kCool:
        DrawCoolButton(ctx, r);
        break;
    case kHelp:
        DrawHelpButton(ctx, r);
        break;
    default:
        break;
    }
}

// Idle, pressed (turned over) and hot gradients of push and help buttons.
static void LDarkPushColours(bool enabled, bool pressed, bool hot, LGuiColor& top, LGuiColor& bottom)
{
    top = kLDarkGrey92;
    bottom = kLDarkGrey64;
    // Leaves before the pressed and hot tests, so a disabled button keeps the idle colours.
    // Between those two, pressed wins.
    if (!enabled) return;
    if (pressed) {
        top = kLDarkGrey64;
        bottom = kLDarkGrey92;
    } else if (hot) {
        top = kLDarkGrey100;
        bottom = kLDarkGrey75;
    }
}

void LButtonDark::DrawPushButton(cairo_t* ctx, const RECT& r)
{
    const bool enabled = LDarkEnabled(view);
    LGuiColor top, bottom;
    LDarkPushColours(enabled, bPressed, bHot, top, bottom);
    LDarkThemeDrawGradientRounded(ctx, r, top, bottom, 0);
    LDarkThemeDrawFrameRounded(ctx, r, kLDarkGrey32, 0);
    char title[260];
    LCocoaButtonImplGetText(view, title);
    LDarkControlText(ctx, r, title, enabled, kLDarkCentredFormat, LDarkControlFont(view));
    // The veil must come last, so that it dims the gradient, the frame and the title alike.
    if (!enabled) LDarkVeil(ctx, r);
}

// The largest picture the button's image holds, or null.
static cairo_surface_t* LDarkButtonImage(GtkWidget* view)
{
    GtkWidget* image = GTK_IS_BUTTON(view) ? gtk_button_get_image(GTK_BUTTON(view)) : nullptr;
    // Pictures given by icon name or as a pixbuf have another storage type and count as no picture
    // here.
    if (!image || !GTK_IS_IMAGE(image) || gtk_image_get_storage_type(GTK_IMAGE(image)) != GTK_IMAGE_SURFACE)
        return nullptr;
    cairo_surface_t* surface = nullptr;
    // g_object_get adds a reference, so the caller has to destroy the surface; DrawCoolButton does
    // so on its early return too.
    g_object_get(image, "surface", &surface, nullptr);
    return surface;  // referenced
}

void LButtonDark::DrawCoolButton(cairo_t* ctx, const RECT& r)
{
    if (!window) return;
    LCocoaButtonImpl* self = LCocoaButtonImplGet(view);
    if (!self) return;
    const bool enabled = LDarkEnabled(view);
    const int W = r.right - r.left, H = r.bottom - r.top;
    // A button whose key equivalent is Return is the default button and gets the blue set of
    // colours.
    const bool isDefault = strcmp(self->keyEquivalent, "\r") == 0;
    LGuiColor top = isDefault ? kLDarkBlueTop : kLDarkGrey92;
    LGuiColor bottom = isDefault ? kLDarkBlueBottom : kLDarkGrey64;
    // A check button stays down while it is on, so its state is read from the widget; the others
    // are down only while bPressed is set.
    const bool down = LCocoaButtonImplIsCheckButton(view)
                          ? (LCocoaButtonImplIsDown(view) || LCocoaButtonImplGetState(view) == 1)
                          : bPressed;
    // Down is not tied to enabled, so a disabled check button that is on still shows as down,
    // under the veil drawn at the end.
    if (down) {
        top = isDefault ? kLDarkBlueDownTop : kLDarkGrey64;
        bottom = isDefault ? kLDarkBlueDownBottom : kLDarkGrey92;
    } else if (enabled && bHot) {
        top = isDefault ? kLDarkBlueHotTop : kLDarkGrey100;
        bottom = isDefault ? kLDarkBlueHotBottom : kLDarkGrey75;
    }
    LDarkThemeDrawGradientRounded(ctx, r, top, bottom, 0);
    LDarkThemeDrawFrameRounded(ctx, r, kLDarkGrey32, 0);

    // Layout.
    char title[260];
    LCocoaButtonImplGetText(view, title);
    const bool hasTitle = title[0] != 0;
    const int position = self->imagePosition;
    const double s = LMacWindow::GetBackingScaleFactor(view);
    const LGuiFont font = LDarkControlFont(view);
    // The control font's size is in device pixels: 26 at scale 2 gives f = 13 points and a title
    // height th of 26 pixels. A size of 0 or less falls back on the system font size.
    double f = font.GetPointSize() / s;
    if (f <= 0) f = kLGuiSystemFontSize;
    const int th = LDarkRound(s * f);
    // A title under the picture takes its height away before the margin is worked out from the
    // smaller side.
    const int available = H - (hasTitle && position == kLImageAbove ? th : 0);
    const int m = W < available ? W : available;
    const int base = int(22 * s);
    // At scale 1 the base is 22. A smaller side of 42 gives 20 / 4 + 2 + 1 = 8, one of 24 gives 0
    // + 2 + 1 = 3, and anything below 22 gets the bare 2.
    const int margin = m - base < 0 ? int(2 * s) : (m - base) / 4 + int(2 * s) + int(s);
    const int hm = margin / 2;

    // Image.
    int iw = 0, ih = 0, pw = 0, ph = 0;
    cairo_surface_t* picture = LDarkButtonImage(view);
    if (picture) {
        pw = cairo_image_surface_get_width(picture);
        ph = cairo_image_surface_get_height(picture);
        // Ends here with gradient and frame already drawn; the divisions by ph and pw below need
        // both to be above 0.
        if (pw <= 0 || ph <= 0) {
            cairo_surface_destroy(picture);
            return;
        }
        // The picture first fills the height between the margins and keeps its proportions. With H
        // = 42 and margin 8, ih is 26 and a 32 by 16 picture gets iw = 52. In a button 60 wide
        // that is too much, so iw becomes 60 - 16 = 44 and ih 16 * 44 / 32 = 22.
        ih = H - 2 * margin;
        if (hasTitle && (position == kLImageAbove || position == kLImageBelow)) ih -= hm + th;
        iw = pw * ih / ph;
        if (2 * margin + iw > W) {
            iw = W - 2 * margin;
            ih = ph * iw / pw;
        }
    }
    int x = 0, y = 0;
    // Starts as the whole button, so a position that sets no box of its own leaves the title
    // across the full face.
    RECT box = r;
    switch (position) {
    case kLImageOnly:
    case 6:
        x = (W - iw) / 2;
        y = (H - ih) / 2;
        break;
    case kLImageLeft:
        x = margin;
        y = (H - ih) / 2;
        // The title's box has the height of the picture, and as the text is centred vertically in
        // it, both share one middle line.
        if (hasTitle) box = LDarkRect(x + iw + margin, y, W - margin, H - (H - ih) / 2);
        break;
    case kLImageRight:
        x = W - iw;
        y = (H - ih) / 2;
        if (hasTitle) box = LDarkRect(margin, y, x - margin, H - (H - ih) / 2);
        break;
    case kLImageAbove:
        x = (W - iw) / 2;
        // Picture, gap and title are centred as one block. At scale 1, a 60 by 60 button with th =
        // 13 has margin 9, hm 4 and, for a square picture, ih 25; y is then 18 / 2 = 9 and the
        // title runs from 38 to 51.
        y = (H - th - hm - ih) / 2;
        if (hasTitle) {
            box.top = y + ih + hm;
            box.bottom = box.top + th;
        }
        break;
    default:
        break;
    }
    if (picture) {
        // In a very small button the margins can use up the room and leave a size of 0 or less;
        // the picture is then left out, but its reference is still given back below.
        if (iw > 0 && ih > 0) {
            cairo_save(ctx);
            cairo_translate(ctx, x, y);
            // After this scale, coordinates are the picture's own pixels, which is why the
            // rectangle below is pw by ph and not iw by ih.
            cairo_scale(ctx, double(iw) / pw, double(ih) / ph);
            cairo_set_source_surface(ctx, picture, 0, 0);
            cairo_set_operator(ctx, CAIRO_OPERATOR_OVER);
            cairo_rectangle(ctx, 0, 0, pw, ph);
            cairo_fill(ctx);
            cairo_restore(ctx);
        }
        cairo_surface_destroy(picture);
    }

    // Title: left unless the button centres it.
    LDrawTextFormat format = kLDarkLabelFormat;
    const bool left = gtk_style_context_has_class(gtk_widget_get_style_context(view), "lleft");
    format.horizontal = left ? LAlignmentXLeft : LAlignmentXCentre;
    if (hasTitle && position != kLImageOnly)
        LDarkControlText(ctx, box, title, enabled, format, font);
    if (!enabled) LDarkVeil(ctx, r);
}

void LButtonDark::DrawHelpButton(cairo_t* ctx, const RECT& r)
{
    LDarkLoadOnce(pngHelp, 313);
    double U, V;
    LDarkUnits(window, view, U, V);
    // The circle is 2.5 characters across, 20 pixels with U = 8. Larger buttons are trimmed
    // equally on both sides and an odd pixel stays: width 31 loses 5 on each side and keeps 21.
    // Smaller buttons keep their full bounds.
    const int d = LDarkRound(2.5 * U);
    const int W = r.right - r.left, H = r.bottom - r.top;
    RECT circle = r;
    if (W > d) {
        circle.left += (W - d) / 2;
        circle.right -= (W - d) / 2;
    }
    if (H > d) {
        circle.top += (H - d) / 2;
        circle.bottom -= (H - d) / 2;
    }
    LDarkThemeDrawEllipse(ctx, circle, kLDarkGrey32);
    const bool enabled = LDarkEnabled(view);
    LGuiColor top, bottom;
    LDarkPushColours(enabled, bPressed, bHot, top, bottom);
    // Gradient, picture and veil are all rectangular drawing, so they share one circular clip that
    // gives them their round edge.
    cairo_save(ctx);
    LDarkEllipsePath(ctx, circle.left, circle.top, circle.right, circle.bottom);
    LPaintNoteClip();
    cairo_clip(ctx);
    LDarkThemeDrawGradient(ctx, circle, top, bottom, true);
    LDarkDrawImage(ctx, pngHelp, circle.left, circle.top, circle.right - circle.left, circle.bottom - circle.top);
    if (!enabled) LDarkVeil(ctx, circle);
    cairo_restore(ctx);
}

// --- LCheckBoxDark ---

LGuiJPG LCheckBoxDark::pngCheck;
LGuiJPG LCheckBoxDark::pngIndeterminate;

LCheckBoxDark::LCheckBoxDark(GtkWidget* v) : view(v), window(LDarkWindowOf(v))
{
    LDarkLoadOnce(pngCheck, 307);
    LDarkLoadOnce(pngIndeterminate, 308);
}

// On, off or mixed as the button shows it now (0 off, 1 mixed, 2 on).
static int LDarkTriState(GtkWidget* view)
{
    const int state = LCocoaButtonImplGetState(view);
    // The button reports -1 for mixed and 1 for on; other values count as off.
    return state == -1 ? 1 : state == 1 ? 2 : 0;
}

void LCheckBoxDark::Draw(cairo_t* ctx, const RECT& r)
{
    double U, V;
    LDarkUnits(window, view, U, V);
    const bool enabled = LDarkEnabled(view);
    const int H = r.bottom - r.top;
    const int s = LDarkRound(1.75 * U);
    // The distance above the box is used on its left as well: with U = 8 and H = 20 the side s is
    // 14 and off is 3, so the box spans 3 to 17 both ways.
    const int off = (H - s) / 2;
    const RECT square = LDarkRect(off, off, off + s, off + s);
    const int tri = LDarkTriState(view);
    const bool checked = tri == 2;
    // The outline goes on last: strokes lie on the square's own edge pixels, which the fill covers.
    const LGuiColor fill = enabled && checked ? kLDarkGrey32 : enabled && bHot ? kLDarkGrey64 : kLDarkGrey48;
    LDarkThemeFillRounded(ctx, square, LDarkOpaque(fill), 0);
    LDarkThemeDrawFrameRounded(ctx, square, kLDarkBlack, 0);
    // A mixed state shows its own mark whatever the checked state says.
    const int inset = (s - LDarkRound(1.25 * U)) / 2;
    // With U = 8 the inset is (14 - 10) / 2 = 2 on each side, which leaves a mark of 10 by 10
    // pixels inside the box.
    const LGuiJPG* mark = tri == 1 ? &pngIndeterminate : checked ? &pngCheck : nullptr;
    if (mark)
        LDarkDrawImage(ctx, *mark, square.left + inset, square.top + inset, s - 2 * inset, s - 2 * inset);
    char title[260];
    LCocoaButtonImplGetText(view, title);
    if (title[0]) {
        // The bottom lies as far below the box as the top lies above it, so the vertically centred
        // title lines up with the box. With H = 21 that is 17 + 3 = 20, one pixel short of the
        // view, because off was rounded down.
        const RECT box = LDarkRect(square.right + LDarkRound(0.75 * U), r.top, r.right, square.bottom + off);
        LDarkControlText(ctx, box, title, enabled, kLDarkLabelFormat, LDarkControlFont(view));
    }
    // Only the box gets the veil; the title was already drawn in its disabled grey by
    // LDarkControlText.
    if (!enabled) LDarkVeil(ctx, square);
}

// --- LRadioButtonDark ---

LGuiJPG LRadioButtonDark::pngCheck;

LRadioButtonDark::LRadioButtonDark(GtkWidget* v) : view(v), window(LDarkWindowOf(v))
{
    LDarkLoadOnce(pngCheck, 309);
}

void LRadioButtonDark::Draw(cairo_t* ctx, const RECT& r)
{
    double U, V;
    LDarkUnits(window, view, U, V);
    const bool enabled = LDarkEnabled(view);
    const int H = r.bottom - r.top;
    const int d = LDarkRound(1.5 * U);
    // The circle is centred in a column 1.23 character heights wide. With U = 8 and V = 17 the
    // column is 21 and d is 12, so x is 4; with H = 20, y is 4 as well.
    const int x = (LDarkRound(1.23 * V) - d) / 2, y = (H - d) / 2;
    const RECT circle = LDarkRect(x, y, x + d, y + d);
    // A mixed state of -1 is drawn as not selected, unlike in the check box.
    const bool selected = LCocoaButtonImplGetState(view) == 1;
    LDarkThemeFillEllipse(ctx, circle, enabled && selected ? kLDarkGrey32 : enabled && bHot ? kLDarkGrey64 : kLDarkGrey48);
    LDarkThemeDrawEllipse(ctx, circle, kLDarkBlack);
    if (selected) LDarkDrawImage(ctx, pngCheck, circle.left, circle.top, d, d);
    char title[260];
    LCocoaButtonImplGetText(view, title);
    if (title[0]) {
        RECT box = r;
        box.left = circle.right + 5;
        LDarkControlText(ctx, box, title, enabled, kLDarkLabelFormat, LDarkControlFont(view));
    }
    if (!enabled) LDarkVeil(ctx, r);
}

// --- Arrow buttons of pull-down lists and combo boxes ---

static void LDarkArrowButton(cairo_t* ctx, const RECT& box, bool pressed, bool hot)
{
    // Knows nothing of disabled controls: both callers draw their veil over the finished button
    // instead. Pressed wins over hot.
    LGuiColor top = kLDarkGrey92, bottom = kLDarkGrey64;
    if (pressed) {
        top = kLDarkGrey64;
        bottom = kLDarkGrey92;
    } else if (hot) {
        top = kLDarkGrey100;
        bottom = kLDarkGrey75;
    }
    LDarkThemeDrawGradientRounded(ctx, box, top, bottom, 0);
    LDarkThemeDrawFrameRounded(ctx, box, kLDarkGrey32, 0);
}

// --- LPullDownListDark ---

LGuiJPG LPullDownListDark::pngPulldownDown;

LPullDownListDark::LPullDownListDark(GtkWidget* v) : view(v), window(LDarkWindowOf(v))
{
    LDarkLoadOnce(pngPulldownDown, 311);
}

void LPullDownListDark::DrawPopUpButton(cairo_t* ctx, const RECT& r)
{
    // The sizes below come from the window's character width, and there is no fallback to
    // LDarkUnits here, so a view without a window stays unpainted.
    if (!window) return;
    const double U = window->fCharWidthPixels;
    const bool enabled = LDarkEnabled(view);
    const LGuiColor back = !enabled ? kLDarkGrey75 : bHot ? kLDarkGrey64 : kLDarkGrey48;
    LDarkThemeFillRounded(ctx, r, LDarkOpaque(back), 0);
    LDarkThemeDrawFrameRounded(ctx, r, kLDarkGrey32, 0);
    char text[260];
    LCocoaPullDownListImplGetSelectedItemTitle(view, text);
    LGuiFont font;
    // No control is passed, so the display scale has to be given; LDarkControlFont passes 1
    // because a control's font is already in device pixels.
    font.CreateFromControl(nullptr, float(LMacWindow::GetBackingScaleFactor(view)), nullptr, 0, 0, 0, 0);
    RECT box = r;
    // The text box is indented by one character and runs to the right edge. The arrow button is
    // painted later and covers a text that reaches under it.
    box.left += LDarkRound(U);
    LDarkControlText(ctx, box, text, enabled, kLDarkLabelFormat, font);
    const int bw = LDarkRound(2.5 * U);
    RECT arrow = r;
    arrow.left = r.right - bw;
    LDarkArrowButton(ctx, arrow, bPressed, bHot);
    const int a = LDarkRound(U);
    // With U = 8 the arrow button is 20 wide and the picture 8, so it starts (20 - 8) / 2 = 6
    // pixels in; the vertical place is found the same way.
    LDarkDrawImage(ctx, pngPulldownDown, arrow.left + (bw - a) / 2, arrow.top + (arrow.bottom - arrow.top - a) / 2, a,
                   a);
    if (!enabled) LDarkVeil(ctx, r);
}

// --- LComboBoxDark ---

LGuiJPG LComboBoxDark::pngPulldownDown;

LComboBoxDark::LComboBoxDark(GtkWidget* v, bool) : view(v)
{
    LDarkLoadOnce(pngPulldownDown, 311);
}

// The combo box's text field while it has the keyboard focus, or null.
static GtkWidget* LDarkComboEditor(GtkWidget* view)
{
    GtkWidget* entry = view && GTK_IS_BIN(view) ? gtk_bin_get_child(GTK_BIN(view)) : nullptr;
    // With the focus in the entry, Draw leaves the text out, so that it is not painted a second
    // time under what the entry shows while the user types.
    return entry && gtk_widget_has_focus(entry) ? entry : nullptr;
}

void LComboBoxDark::Draw(cairo_t* ctx, const char* text, const RECT& r)
{
    const bool enabled = LDarkEnabled(view);
    LDarkThemeFillRounded(ctx, r, LDarkOpaque(enabled ? kLDarkGrey48 : kLDarkGrey75), 0);
    LDarkThemeDrawFrameRounded(ctx, r, kLDarkGrey32, 0);
    // A whole scale factor of at least 1, so that points times k land on whole pixels.
    int k = int(LMacWindow::GetBackingScaleFactor(view));
    if (k < 1) k = 1;
    if (text && *text && !LDarkComboEditor(view)) {
        // The text field's place inside the box, in whole points.
        GtkWidget* entry = gtk_bin_get_child(GTK_BIN(view));
        GtkAllocation field = {0, 0, 0, 0}, own = {0, 0, 0, 0};
        if (entry) gtk_widget_get_allocation(entry, &field);
        gtk_widget_get_allocation(view, &own);
        // Both allocations are relative to the same window, so their difference is the field's
        // place inside the box. A field at 12 in a combo box at 10, 80 wide, gives 4 to 164 pixels
        // at k = 2.
        const int fx = field.x - own.x, fy = field.y - own.y;
        const RECT box = LDarkRect(fx * k, fy * k, (fx + field.width) * k, (fy + field.height) * k);
        LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
        // The field centres its single line; so does the painted text.
        format.vertical = LAlignmentYMiddle;
        LDarkControlText(ctx, box, text, enabled, format, LDarkControlFont(view));
    }
    // This painter takes no sizes from a window, so the arrow button is a fixed 20 points wide and
    // its picture 8.
    const int bw = 20 * k;
    RECT arrow = r;
    arrow.left = r.right - bw;
    LDarkArrowButton(ctx, arrow, bPressed, bHot);
    const int a = 8 * k;
    LDarkDrawImage(ctx, pngPulldownDown, arrow.left + (bw - a) / 2, arrow.top + (arrow.bottom - arrow.top - a) / 2, a,
                   a);
    if (!enabled) LDarkVeil(ctx, r);
}

// --- LUpDownDark ---

LGuiJPG LUpDownDark::pngUp;
LGuiJPG LUpDownDark::pngDown;

LUpDownDark::LUpDownDark(GtkWidget* v) : view(v), window(LDarkWindowOf(v))
{
    LDarkLoadOnce(pngUp, 305);
    LDarkLoadOnce(pngDown, 304);
}

void LUpDownDark::Draw(cairo_t* ctx, const RECT& r)
{
    double U, V;
    LDarkUnits(window, view, U, V);
    const int W = r.right - r.left, H = r.bottom - r.top;
    const int w0 = LDarkRound(1.375 * U), h0 = LDarkRound(2.625 * U);
    // With U = 8 the body aims at 11 by 21 pixels, so a 15 by 25 view gets dx = 2 and dy = 2. A
    // view that is too narrow still gives up one pixel at each side, which leaves a column for the
    // lighter outline drawn past the right edge.
    const int dx = W > w0 ? (W - w0) / 2 : 1;
    const int dy = H > h0 ? (H - h0) / 2 : 0;
    const RECT body = LDarkRect(r.left + dx, r.top + dy, r.right - dx, r.bottom - dy);
    const int half = (body.bottom - body.top) / 2;
    // The half is rounded down and the lower part takes the odd pixel: a body 21 high is split
    // into 10 and 11.
    const RECT upper = LDarkRect(body.left, body.top, body.right, body.top + half);
    const RECT lower = LDarkRect(body.left, body.top + half, body.right, body.bottom);
    const float radius = float(LDarkRound(0.25 * U));
    LDarkThemeFillRounded(ctx, body, LDarkOpaque(kLDarkGrey64), radius);
    // One pixel larger to the right and below. The black frame drawn next covers most of it and
    // leaves a light edge at those two sides.
    LDarkThemeDrawFrameRounded(ctx, LDarkRect(body.left, body.top, body.right + 1, body.bottom + 1), kLDarkGrey75,
                               radius);
    LDarkThemeDrawFrameRounded(ctx, body, kLDarkBlack, radius);
    const bool enabled = LDarkEnabled(view);
    // A disabled stepper skips the gradients and keeps the flat grey fill under its veil.
    if (enabled) {
        cairo_save(ctx);
        LDarkThemeCreateRoundedRectangle(ctx, body, radius);
        LPaintNoteClip();
        cairo_clip(ctx);
        const RECT* halves[2] = {&upper, &lower};
        const bool hot[2] = {bUpHot, bDownHot};
        const bool pressed[2] = {bUpPressed, bDownPressed};
        for (int i = 0; i < 2; ++i) {
            LGuiColor top = kLDarkGrey92, bottom = kLDarkGrey64;
            if (hot[i]) {
                top = kLDarkGrey125;
                bottom = kLDarkGrey75;
            } else if (pressed[i]) {
                top = kLDarkGrey64;
                bottom = kLDarkGrey92;
            }
            // Saved for each half, because clips add up: without the restore the clip of the upper
            // half would leave nothing of the lower one. Inside, the half is also cut by the
            // rounded body set above.
            cairo_save(ctx);
            cairo_rectangle(ctx, halves[i]->left, halves[i]->top, halves[i]->right - halves[i]->left,
                            halves[i]->bottom - halves[i]->top);
            LPaintNoteClip();
            cairo_clip(ctx);
            LDarkThemeDrawGradient(ctx, *halves[i], top, bottom, true);
            cairo_restore(ctx);
        }
        cairo_restore(ctx);
    }
    // The arrows are drawn as a pair; if one picture is missing, neither appears.
    if (pngUp.GetSurface() && pngDown.GetSurface()) {
        const int a = LDarkRound(0.75 * U);
        const int bodyW = body.right - body.left;
        const int ix = (bodyW - a) / 2, iy = (half - a) / 2;
        // The size is what the equal insets leave, not a itself. With U = 8, a is 6: a body 11
        // wide has ix = 2 and a picture 7 wide, and a half of 10 has iy = 2 and a height of 6.
        LDarkDrawImage(ctx, pngUp, body.left + ix, body.top + iy, bodyW - 2 * ix, half - 2 * iy);
        // The height is taken from the body's real bottom, so the lower arrow makes use of the odd
        // pixel: with a body of 21 it is 19 - 12 = 7 high.
        LDarkDrawImage(ctx, pngDown, body.left + ix, body.top + half + iy, bodyW - 2 * ix,
                       (body.bottom - iy) - (body.top + half + iy));
    }
    // The veil takes the body's radius, so it does not darken the corners outside the rounded
    // shape.
    if (!enabled) LDarkVeil(ctx, body, radius);
}
