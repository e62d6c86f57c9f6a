// The colour picker's conversions and painted controls: the colour box, the gradient track
// bar, the swatch, and the modal run of the system colour chooser.
#include "llib/gui/colorpicker.h"

#include <cmath>

#include <gtk/gtk.h>

#include "llib/gen/darktheme.h"
#include "llib/graphics/image.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/window.h"
#include "llib/gui/colorpickerdlg.h"

// --- Conversions ---

int LColorNearest(double x)
{
    // Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where a plain int(x +
    // 0.5) would turn -2.5 into -2.
    return int(x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

// Takes 8-bit channels and returns h and s as fractions of 1, but v as a byte from 0 to 255.
// HSVtoRGB wants v as a fraction too, so the two are not direct inverses without scaling v.
void LColorPickerDialogAdvanced::RGBtoHSV(unsigned char r, unsigned char g, unsigned char b, float& h, float& s,
                                          unsigned char& v)
{
    const unsigned char mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const unsigned char mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    v = mx;
    // Greys have no hue, so hue 0 is reported. Leaving here also keeps black out of the divisions
    // below, where both fv and d would be zero.
    if (mn == mx) {
        h = 0;
        s = 0;
        return;
    }
    const float fv = mx, d = float(mx - mn);
    s = d / fv;
    const float half = 0.5f * d;
    // These terms measure how far each channel lies below the largest one, and the difference of
    // two of them is an offset within the hue circle. For 255, 128, 0, dB is 0.667 and dG is
    // 0.583, so h is about 0.084, or 30 degrees.
    const float dR = ((fv - r) / 6 + half) / d;
    const float dG = ((fv - g) / 6 + half) / d;
    const float dB = ((fv - b) / 6 + half) / d;
    if (r == mx)
        h = dB - dG;
    else if (g == mx)
        h = 0.33333334f + dR - dB;
    else
        h = 0.6666667f + dG - dR;
    // A red maximum with more blue than green gives a negative offset: 255, 0, 128 yields about
    // -0.083, which wraps to 0.917, or 330 degrees.
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
}

// Turns a fraction into a 16-bit channel with the 8-bit value in the high byte and zero in the low
// one, so 1.0 becomes 0xFF00. Readers get the byte back with >> 8. Results outside 0 to 255 are
// clamped before the shift.
static uint16_t LColorChannel(float c)
{
    int n = LColorNearest(double(c * 255.0f));
    if (n < 0) n = 0;
    if (n > 255) n = 255;
    return uint16_t(n << 8);
}

LGuiColor LColorPickerDialogAdvanced::HSVtoRGB(float h, float s, float v)
{
    // Without saturation the hue has no effect, so the value alone sets three equal channels.
    if (s == 0) {
        const uint16_t grey = LColorChannel(v);
        return LGuiColor(grey, grey, grey);
    }
    // Hue 1 is the same red as hue 0, so it restarts the circle. The whole part of hh picks one of
    // six sectors and f is the position inside it: h = 0.5 gives sector 3 with f = 0, which at
    // full s and v is cyan.
    const float hh = h < 1 ? 6 * h : 0;
    const int i = int(hh);
    const float f = hh - float(i);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r, g, b;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return LGuiColor(LColorChannel(r), LColorChannel(g), LColorChannel(b));
}

// --- Shared helpers ---

LGuiColor LColorFromStyle(GtkWidget* view, const char* name)
{
    GtkStyleContext* style = view ? gtk_widget_get_style_context(view) : nullptr;
    GtkStyleContext* own = nullptr;
    // Without a widget, a temporary style context bound to the default screen answers the lookup.
    // The colour is copied into rgba, so the context can be released before the result is
    // examined.
    if (!style) {
        own = gtk_style_context_new();
        if (GdkScreen* screen = gdk_screen_get_default()) gtk_style_context_set_screen(own, screen);
        style = own;
    }
    GdkRGBA rgba = {0, 0, 0, 1};
    const bool found = gtk_style_context_lookup_color(style, name, &rgba);
    if (own) g_object_unref(own);
    if (!found) return LGuiColor();
    // Clamps to 0 to 1, then truncates to a byte and stores it in the high half, so 0.5 becomes
    // 127 << 8.
    auto part = [](double c) { return uint16_t(int(c < 0 ? 0 : c > 1 ? 255 : c * 255) << 8); };
    return LGuiColor(part(rgba.red), part(rgba.green), part(rgba.blue));
}

namespace {

// For sizes and positions that are not negative. The cast truncates toward zero, so -0.7 would
// give 0 here but -1 from LColorNearest.
int LColorRound(double x)
{
    return int(x + 0.5);
}

// U of the owning window in pixels; 0 without one.
double LColorUnitX(const LPaintControl& control)
{
    return control.pWindow ? control.pWindow->fCharWidthPixels : 0;
}

double LColorUnitY(const LPaintControl& control)
{
    return control.pWindow ? control.pWindow->fCharHeightPixels : 0;
}

// The event being handled holds the left button down (or presses it).
bool LColorLeftButtonDown()
{
    // GTK hands out a copy of the current event, which has to be freed below. Outside event
    // handling there is none, and the button counts as up.
    GdkEvent* event = gtk_get_current_event();
    if (!event) return false;
    bool down = false;
    GdkModifierType state;
    // The state mask in a press event describes the buttons just before it, so the press that
    // starts a drag has to be recognised by its type and button number.
    if (event->type == GDK_BUTTON_PRESS && event->button.button == 1)
        down = true;
    else if (gdk_event_get_state(event, &state))
        down = (state & GDK_BUTTON1_MASK) != 0;
    gdk_event_free(event);
    return down;
}

void LColorSetSource(cairo_t* cr, int r, int g, int b, int a = 255)
{
    cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

void LColorStop(cairo_pattern_t* p, double at, int r, int g, int b, int a = 255)
{
    cairo_pattern_add_color_stop_rgba(p, at, r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

// Colour objects keep their 8-bit value in the high byte, so the shift brings them to the 0 to 255
// scale of the other overload.
void LColorStop(cairo_pattern_t* p, double at, const LGuiColor& c, int a = 255)
{
    LColorStop(p, at, c.red >> 8, c.green >> 8, c.blue >> 8, a);
}

// Fills the rectangle with the pattern and frees it.
void LColorFillPattern(cairo_t* cr, cairo_pattern_t* p, double x, double y, double w, double h)
{
    // The context takes its own reference to the pattern, so dropping the caller's reference at
    // the end is correct. A caller must not use p afterwards and creates a new pattern for the
    // next layer.
    cairo_set_source(cr, p);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The seven stops around the hue circle, red at both ends.
void LColorHueStops(cairo_pattern_t* p)
{
    static const int kHues[7][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                                    {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};
    // Even spacing puts stop i at i * 60 degrees, so pure green, i = 2, sits at one third of the
    // length, which matches hue 120.
    for (int i = 0; i < 7; ++i) LColorStop(p, i / 6.0, kHues[i][0], kHues[i][1], kHues[i][2]);
}

// First thing of every paint: the dark grey under the dark look, else nothing at all.
void LColorBackground(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    cairo_save(cr);
    cairo_rectangle(cr, ctx.paintX, ctx.paintY, ctx.paintWidth, ctx.paintHeight);
    if (LDarkThemeIsEnabledGlobal()) {
        LColorSetSource(cr, 75, 75, 75);
    } else {
        // The source operator replaces pixels, so a transparent source clears the area. Under the
        // default operator it would leave the previous paint in place. The restore below brings
        // back normal blending for the drawing that follows.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
    }
    cairo_fill(cr);
    cairo_restore(cr);
}

// The red, green and blue modes: the colour at an across and up value with the mode's own
// component at its current value.
LGuiColor LColorRGBCorner(int mode, int across, int up, const LGuiColor& colour)
{
    // The low bytes are dropped so that the fixed component has the same form as the two shifted
    // ones. The pairing of across and up with channels must match the mode switch in
    // LColorPickerBox::Prepaint, or the ring would mark a different colour from the one beneath
    // it.
    const uint16_t r = colour.red & 0xFF00, g = colour.green & 0xFF00, b = colour.blue & 0xFF00;
    const uint16_t a = uint16_t(across << 8), u = uint16_t(up << 8);
    switch (mode) {
    case kLColorModeRed: return LGuiColor(r, a, u);
    case kLColorModeGreen: return LGuiColor(a, g, u);
    default: return LGuiColor(u, a, b);
    }
}

}  // namespace

// --- Colour box ---

LColorPickerBox::LColorPickerBox(LGuiColorRef c, int m) : mode(m), colour(c.red, c.green, c.blue)
{
    // A missing or unreadable picture leaves the buffer empty: the triangle is drawn instead.
    (void)LImage::LoadResource(marker, 728, LImage::EncodingPNG);
    // The box keeps hue in degrees and saturation and value in percent, all as integers. Hue can
    // round up to 360, as for 255, 0, 1; painting maps that to 255 and then back to red.
    float h = 0, s = 0;
    unsigned char v = 0;
    LColorPickerDialogAdvanced::RGBtoHSV(uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8), h, s, v);
    hue = LColorNearest(h * 360.0);
    saturation = LColorNearest(s * 100.0);
    value = int(std::floor(v / 2.55 + 0.5));
}

LColorPickerBox::~LColorPickerBox()
{
    // Runs in the destructor body, while the members of the box still exist.
    DestroyPaintControl();
}

void LColorPickerBox::Prepaint(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    if (!cr) return;
    LColorBackground(ctx);
    const double U = LColorUnitX(*this), V = LColorUnitY(*this);
    // The offsets are stored because EvMouseMove subtracts them to turn control coordinates into
    // square coordinates. Changing the layout here therefore moves the mouse mapping as well.
    xOffset = 2 * LColorRound(U);
    yOffset = LColorRound(2 * V) / 2;
    const int S = boxSize;
    const double k = S / 255.0;
    // Brings the three settings to a common 0 to 255 scale; 0.7083333 is 255 / 360, so hue 120
    // becomes 85 and hue 360 becomes 255.
    const int hue255 = LColorNearest(hue * 0.7083333), sat255 = LColorNearest(saturation * 2.55),
              val255 = LColorNearest(value * 2.55);
    const int red = colour.red >> 8, green = colour.green >> 8, blue = colour.blue >> 8;
    int across, up, slider;
    // Chooses which component runs along the square, which runs up it, and which one the strip
    // shows. The strip shows the component that gives the mode its name. An unknown mode leaves
    // just the background, and returns before the cairo_save that would need a matching restore.
    switch (mode) {
    case kLColorModeHue: across = sat255, up = val255, slider = hue255; break;
    case kLColorModeSaturation: across = hue255, up = val255, slider = sat255; break;
    case kLColorModeValue: across = hue255, up = sat255, slider = val255; break;
    case kLColorModeRed: across = green, up = blue, slider = red; break;
    case kLColorModeGreen: across = red, up = blue, slider = green; break;
    case kLColorModeBlue: across = green, up = red, slider = blue; break;
    default: return;
    }
    cairo_save(cr);
    cairo_translate(cr, xOffset, yOffset);
    const LGuiColor pureHue = LColorPickerDialogAdvanced::HSVtoRGB(float(hue255 / 255.0), 1, 1);

    // The square.
    cairo_pattern_t* p;
    switch (mode) {
    case kLColorModeHue:
        // Three layers build the plane: the solid hue, white fading out to the right for
        // saturation, and black growing downward for value. The top right corner is thus the pure
        // hue and the bottom edge is black.
        LColorSetSource(cr, pureHue.red >> 8, pureHue.green >> 8, pureHue.blue >> 8);
        cairo_rectangle(cr, 0, 0, S, S);
        cairo_fill(cr);
        p = cairo_pattern_create_linear(0, 0, S, 0);
        LColorStop(p, 0, 255, 255, 255);
        LColorStop(p, 1, 255, 255, 255, 0);
        LColorFillPattern(cr, p, 0, 0, S, S);
        p = cairo_pattern_create_linear(0, 0, 0, S);
        LColorStop(p, 0, 0, 0, 0, 0);
        LColorStop(p, 1, 0, 0, 0);
        LColorFillPattern(cr, p, 0, 0, S, S);
        break;
    case kLColorModeSaturation:
    case kLColorModeValue:
        p = cairo_pattern_create_linear(0, 0, S, 0);
        LColorHueStops(p);
        LColorFillPattern(cr, p, 0, 0, S, S);
        p = cairo_pattern_create_linear(0, 0, 0, S);
        if (mode == kLColorModeSaturation) {
            // The white veil shows how much saturation is lacking: at 40 percent its alpha at the
            // top is 60 * 255 / 100 = 153. It turns into opaque black at the bottom, where value
            // is zero.
            LColorStop(p, 0, 255, 255, 255, (100 - saturation) * 255 / 100);
            LColorStop(p, 1, 0, 0, 0);
            LColorFillPattern(cr, p, 0, 0, S, S);
        } else {
            // Saturation falls downward here, so white grows toward the bottom. A uniform black
            // veil then applies the current value: at 80 percent its alpha is 20 * 255 / 100 = 51.
            LColorStop(p, 0, 255, 255, 255, 0);
            LColorStop(p, 1, 255, 255, 255);
            LColorFillPattern(cr, p, 0, 0, S, S);
            LColorSetSource(cr, 0, 0, 0, (100 - value) * 255 / 100);
            cairo_rectangle(cr, 0, 0, S, S);
            cairo_fill(cr);
        }
        break;
    default:
        // Two crossed diagonals stand in for the plane of two channels. The first sets the top
        // left and bottom right corners. The second sets the other two and is transparent at its
        // midpoint, so the first pair shows through. The corners are exact and the area between
        // them is a blend.
        p = cairo_pattern_create_linear(0, 0, S, S);
        LColorStop(p, 0, LColorRGBCorner(mode, 0, 255, colour));
        LColorStop(p, 1, LColorRGBCorner(mode, 255, 0, colour));
        LColorFillPattern(cr, p, 0, 0, S, S);
        p = cairo_pattern_create_linear(0, S, S, 0);
        LColorStop(p, 0, LColorRGBCorner(mode, 0, 0, colour));
        LColorStop(p, 0.5, 0, 0, 0, 0);
        LColorStop(p, 1, LColorRGBCorner(mode, 255, 255, colour));
        LColorFillPattern(cr, p, 0, 0, S, S);
        break;
    }

    // The slider strip, top to bottom.
    const int sx = S + LColorRound(U);
    // Coordinates are already shifted by xOffset, about 2U, so the strip ends about 5.5U before
    // the control's right edge, which leaves room for the arrow. With U = 8, 60 pixels are taken
    // off here and 16 of them are the left offset.
    const int sw = GetWidth() - (LColorRound(7.5 * U) + sx);
    p = cairo_pattern_create_linear(0, 0, 0, S);
    switch (mode) {
    case kLColorModeHue: LColorHueStops(p); break;
    case kLColorModeSaturation: {
        // The lower end is the grey of the current value, so a value of 60 percent gives 153 in
        // each channel.
        const int grey = value * 255 / 100;
        LColorStop(p, 0, pureHue);
        LColorStop(p, 1, grey, grey, grey);
        break;
    }
    case kLColorModeValue:
        LColorStop(p, 0, 255, 255, 255);
        LColorStop(p, 1, 0, 0, 0);
        break;
    default:
        LColorStop(p, 0, mode == kLColorModeRed ? 255 : 0, mode == kLColorModeGreen ? 255 : 0,
                   mode == kLColorModeBlue ? 255 : 0);
        LColorStop(p, 1, 0, 0, 0);
        break;
    }
    LColorFillPattern(cr, p, sx, 0, sw, S);

    // The ring on the square.
    const double side = 2 * LColorRound(U), cx = across * k, cy = (255 - up) * k;
    // The wider black ring goes first and the narrower white one over it, which leaves dark edges
    // that keep the ring visible on light and dark colours.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, side / 2, 0, 2 * M_PI);
        LColorSetSource(cr, pass ? 255 : 0, pass ? 255 : 0, pass ? 255 : 0);
        cairo_set_line_width(cr, pass ? 2 : 3);
        cairo_stroke(cr);
    }

    // The position line across the strip.
    const int ly = mode == kLColorModeHue ? int(k * hue255) : S - 1 - int(k * slider);
    cairo_set_line_width(cr, 1);
    LColorSetSource(cr, 255, 255, 255);
    // The half pixel puts one-pixel strokes on pixel centres so they stay sharp. With ly = 100 the
    // white box covers rows 99 and 101 and the black one rows 98 and 102, so the strip's own
    // colour remains visible in row 100.
    cairo_rectangle(cr, sx + 0.5, ly - 1 + 0.5, sw - 1, 2);
    cairo_stroke(cr);
    LColorSetSource(cr, 0, 0, 0);
    cairo_rectangle(cr, sx + 0.5, ly - 2 + 0.5, sw - 1, 4);
    cairo_stroke(cr);

    // The arrow beside it.
    if (marker.IsValid()) {
        // Half the picture's height is subtracted so that the arrow is centred on the position
        // line.
        LImage::AlphaDraw(cr, marker, sx + sw + LColorRound(0.5 * U), ly - marker.heightPixels / 2, 1.0);
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, sx + sw + 20, ly - 10);
        cairo_line_to(cr, sx + sw, ly);
        cairo_line_to(cr, sx + sw + 20, ly + 10);
        cairo_close_path(cr);
        LColorSetSource(cr, 0, 0, 0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void LColorPickerBox::EvLButtonDown(int x, int y)
{
    // A press is handled as the first move of a drag, so a click without movement also picks a
    // colour.
    EvMouseMove(x, y);
}

void LColorPickerBox::EvMouseMove(int x, int y)
{
    x -= xOffset;
    y -= yOffset;
    if (!LColorLeftButtonDown()) return;
    // Capture keeps the moves coming when the pointer leaves the control. The flag limits this to
    // one request per drag and tells EvLButtonUp that there is something to give back.
    if (!capturing) {
        SetCapture();
        capturing = true;
    }
    const int S = boxSize;
    // The first event of a drag decides between square and strip, and the choice holds until
    // EvLButtonUp resets it to -1, so a drag that wanders across the gap does not switch. The
    // border is the middle of the gap: with S = 256 and U = 8, x above 260 means the strip.
    if (dragTarget < 0) dragTarget = x > S + LColorRound(LColorUnitX(*this)) / 2 ? 1 : 0;
    // Positions outside the square stick to its edge, in the range 0 to S - 1; a size of zero
    // yields 0.
    auto clamp = [S](int c) { return c > S - 1 ? (S - 1 < 0 ? 0 : S - 1) : (c < 0 ? 0 : c); };
    if (!pWindow) return;
    // The box reports pixel positions and leaves its own hue, saturation and value alone. Message
    // 1 carries across and down in the square, message 2 the distance down the strip, so the
    // receiver has to scale by the box size and flip the vertical axis where needed.
    if (dragTarget == 0)
        LIOSEventHandler::Send(pWindow->hView, 1, clamp(x), clamp(y));
    else
        LIOSEventHandler::Send(pWindow->hView, 2, clamp(y), 0);
}

void LColorPickerBox::EvLButtonUp(int, int)
{
    if (capturing) {
        // Another control may have taken the capture during the drag, so it is released only if
        // this box still holds it.
        if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
        capturing = false;
    }
    dragTarget = -1;
}

// --- Track bar ---

LColorTrackBar::~LColorTrackBar()
{
    DestroyPaintControl();
}

// Colours and positions are parallel arrays that must keep equal lengths, because Prepaint passes
// both with the count of the first. A refused stop returns false and changes neither.
bool LColorTrackBar::GradientColorAdd(LGuiColorRef c, float position)
{
    // The bar's brush takes no more stops than this.
    if (gradientColours.GetSize() >= kLGuiBrushMaxStops) return false;
    const uint64_t n = gradientColours.GetSize();
    gradientColours.SetSize(n + 1);
    gradientPositions.SetSize(n + 1);
    gradientColours[n] = LGuiColorAlpha(c.red, c.green, c.blue, 255);
    gradientPositions[n] = position;
    return true;
}

void LColorTrackBar::SetRange(float mn, float mx)
{
    // A range that is practically unchanged keeps the current value. A real change moves the value
    // back to the new minimum, so a caller that wants another value has to set it after this call.
    if (std::fabs(mn - minimum) <= 1.1920929e-7f && std::fabs(mx - maximum) <= 1.1920929e-7f) return;
    minimum = mn;
    maximum = mx;
    value = mn;
    Update();
}

void LColorTrackBar::Prepaint(LPaintContext& ctx)
{
    if (!ctx.cg) return;
    LColorBackground(ctx);
    const int w = GetWidth(), h = GetHeight();
    // The gradient takes the middle three fifths of the height and the thumb extends above and
    // below it: a height of 20 gives a band of 4 and a gradient 12 high.
    const float band = h / 5.0f;
    LGuiBrushGradientLinear brush;
    brush.startX = 0;
    brush.endX = float(w - 2);
    if (brush.ChangeColor(gradientColours.data, gradientPositions.data, (unsigned long)gradientColours.GetSize()) &&
        gradientColours.GetSize() > 0)
        LPaintSurface::_FillRect(ctx, brush, 1, band, float(w - 2), h - 2 * band);
    LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(0, 0, 0), 1, band, float(w - 2), h - 2 * band, 1);
    // An empty range would divide by zero below, so the bar is then shown without a thumb.
    if (maximum - minimum <= 0) return;
    const double U = LColorUnitX(*this);
    const float t = (value - minimum) / (maximum - minimum);
    int tw = LColorRound(0.5 * U);
    if (tw < 3) tw = 3;
    int lw = LColorRound(0.25 * U);
    if (lw < 1) lw = 1;
    // The thumb travels from 2 to w - tw - 2, so it stays inside the bar. With w = 200 and tw = 4,
    // the middle of the range puts it at 98 and the maximum at 194.
    const float x = (w - tw - 4) * t + 2;
    const uint16_t c = LDarkThemeIsEnabledGlobal() ? 0xFF00 : 0;
    LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(c, c, c), x, 1, float(tw), float(h - 2), float(lw));
}

void LColorTrackBar::EvMouseMove(int x, int)
{
    if (!LColorLeftButtonDown()) return;
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() != &mouseHandler) SetCapture();
    const int w = GetWidth();
    if (w <= 0 || maximum - minimum <= 0) return;
    // Clamping the pointer keeps the value in range when a captured drag leaves the bar. With a
    // width of 200 and a range of 0 to 360, x = 50 gives 90 and x = -20 gives 0.
    const float cx = float(x < 0 ? 0 : x > w ? w : x);
    const float next = minimum + cx / w * (maximum - minimum);
    // Moves that do not change the value, such as vertical ones, cause no repaint and no command.
    if (std::fabs(next - value) <= 1.1920929e-7f) return;
    // The value is stored before the command goes out, so a handler that reads the bar sees the
    // new one. A commandId of 0 means that nothing is sent.
    value = next;
    Update();
    if (commandId != 0 && pWindow) pWindow->SendCommand(commandId);
}

void LColorTrackBar::EvLButtonUp(int, int)
{
    if (LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler) ReleaseCapture();
}

// --- Swatch ---

namespace {

void LColorFillTriangle(cairo_t* cr, double x1, double y1, double x2, double y2, double x3, double y3,
                        const LGuiColorAlpha& c)
{
    cairo_new_path(cr);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
    LColorSetSource(cr, c.red >> 8, c.green >> 8, c.blue >> 8, c.alpha);
    cairo_fill(cr);
}

// Black over a light channel, white over a dark one.
LGuiColorAlpha LColorLabelColour(const LGuiColorAlpha& behind)
{
    // Each channel is decided separately, so the label can be coloured: over 200, 100, 50 it is 0,
    // 255, 255. A channel of exactly 128 counts as dark, and the alpha behind the label plays no
    // part.
    auto part = [](uint16_t c) { return uint16_t((c >> 8) > 128 ? 0 : 0xFF00); };
    return LGuiColorAlpha(part(behind.red), part(behind.green), part(behind.blue));
}

void LColorChecker(LPaintContext& ctx, int w, int h)
{
    LPaintSurface::FillRectCheckerPattern(ctx, 0, 0, w, h, w / 5, LGuiColorRef(0xFF00, 0xFF00, 0xFF00),
                                          LGuiColorRef(223 << 8, 223 << 8, 223 << 8), 0, 0);
}

}  // namespace

void LColorSwatchControl::Prepaint(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    const int w = GetWidth(), h = GetHeight();
    if (!cr || w == 0 || h == 0) return;
    if (split) {
        // Drawn whatever the alpha values are, so that a translucent colour in either half shows
        // the pattern. The first colour then fills the upper left triangle and the second the
        // lower right.
        LColorChecker(ctx, w, h);
        LColorFillTriangle(cr, 0, 0, w, 0, 0, h, colour);
        LColorFillTriangle(cr, 0, h, w, 0, w, h, secondColour);
        // The label font replaces the one in the shared paint context, so the old one is kept here
        // and put back after the labels.
        const LGuiFont saved(ctx.font);
        const double scale = pWindow ? LMacWindow::GetBackingScaleFactor(pWindow->hView) : 1;
        ctx.font.CreateFromControl(GetPaintView(), float(1.3 * scale), nullptr, 0, 0, 0, 0);
        const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone);
        // With wrapping off and a box this large, the text is laid out at its natural size and
        // does not depend on the swatch size.
        const float big = 100000;
        LPaintSurface::DrawText(ctx, "New", LBoundingBox2T<float>(3, 0, big, big), format,
                                LGuiSolidBrush(LColorLabelColour(colour)));
        float tw = 0, th = 0;
        LPaintSurface::MeasureText(ctx, tw, th, "Current", LBoundingBox2T<float>(0, 0, big, big), format);
        // Places the label by its measured size in the bottom right corner, with the same margin
        // of 3 as the other label has on the left. A text width of 40.2 in a swatch 100 wide gives
        // 100 - 43 = 57.
        const float left = float(w - LColorNearest(tw + 3)), top = float(h - LColorNearest(th));
        LPaintSurface::DrawText(ctx, "Current", LBoundingBox2T<float>(left, top, big, big), format,
                                LGuiSolidBrush(LColorLabelColour(secondColour)));
        ctx.font = saved;
    } else {
        if (colour.alpha < 255) LColorChecker(ctx, w, h);
        cairo_rectangle(cr, 0, 0, w, h);
        LColorSetSource(cr, colour.red >> 8, colour.green >> 8, colour.blue >> 8, colour.alpha);
        cairo_fill(cr);
    }
    LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(0, 0, 0), 0.5f, 0.5f, float(w - 1), float(h - 1), 1);
    if (selected) {
        // If the theme does not define this name, LColorFromStyle returns a default LGuiColor and
        // the frame is drawn with that.
        const LGuiColor focus = LColorFromStyle(GetPaintView(), "theme_selected_bg_color");
        LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(focus.red, focus.green, focus.blue), 0, 0, float(w), float(h),
                                   float(LColorRound(0.5 * LColorUnitX(*this))));
    } else {
        LPaintSurface::DrawFrameAA(ctx, LGuiColorRef(0, 0, 0), 0, 0, float(w), float(h), 2);
    }
}

void LColorSwatchControl::EvLButtonUp(int, int)
{
    GtkWidget* view = GetPaintView();
    // The view's tag serves as the command number, so the window can tell several swatches apart.
    if (pWindow && view) pWindow->PostCommand(int(LCocoaPaintControlImplGetTag(view)));
}

// --- System colour chooser ---

LCocoaColorPickerDelegate::LCocoaColorPickerDelegate(GtkWidget* p) : panel(p) {}

LCocoaColorPickerDelegate::~LCocoaColorPickerDelegate() = default;

bool LCocoaColorPickerDelegate::windowShouldClose()
{
    // Set before the panel is examined, because the loop in RunModal waits for this flag and has
    // to end even when no colour can be read.
    bIsClosed = true;
    if (panel && GTK_IS_COLOR_CHOOSER(panel)) {
        GdkRGBA rgba = {0, 0, 0, 1};
        gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(panel), &rgba);
        auto part = [](double c) { return uint16_t(int(c < 0 ? 0 : c > 1 ? 255 : c * 255) << 8); };
        // The colour channels go into the high byte of 16 bits, while alpha stays a plain byte: an
        // alpha of 0.5 becomes 127.
        chosenColor = LGuiColorAlpha(part(rgba.red), part(rgba.green), part(rgba.blue),
                                     uint8_t(rgba.alpha < 0 ? 0 : rgba.alpha > 1 ? 255 : int(rgba.alpha * 255)));
        bHasColour = true;
    }
    return true;
}

// Blocks the caller while still handling events: the response handler calls windowShouldClose,
// which stores the colour and sets bIsClosed, and that ends the loop. A missing panel, or one that
// is not a window, returns at once and leaves the flags as they were.
void LCocoaColorPickerDelegate::RunModal()
{
    if (!panel || !GTK_IS_WINDOW(panel)) return;
    // Cleared before the panel is shown; a flag left from an earlier run would end the loop
    // immediately.
    bIsClosed = false;
    auto onResponse = +[](GtkDialog* dialog, int, gpointer self) {
        static_cast<LCocoaColorPickerDelegate*>(self)->windowShouldClose();
        // The dialog is hidden and not destroyed, since the panel is still needed for the
        // disconnect below and can be shown again.
        gtk_widget_hide(GTK_WIDGET(dialog));
    };
    const gulong handler = g_signal_connect(panel, "response", G_CALLBACK(onResponse), this);
    gtk_window_set_modal(GTK_WINDOW(panel), TRUE);
    gtk_widget_show(panel);
    LEventQueueRunUntilStopConditionOrTimeout([this] { return bIsClosed; }, false, 0);
    // The handler holds a bare pointer to this object, so it must not outlive the run. It would
    // also be connected twice after a second run.
    g_signal_handler_disconnect(panel, handler);
}
