// Command links: adding, measuring, mouse states and painting.
#include "llib/gtk/choicelink.h"

#include <cmath>

#include <gtk/gtk.h>

#include "llib/gtk/menu.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gui/darktheme.h"
#include "windowimpl.h"

// Draws command links, each a framed button with a bullet, a title and a wrapped description, and
// handles the mouse on them. AddCommandLink creates a paint control and attaches a new link to it,
// and the view's destroy signal deletes that link. Measure works out the text sizes for both the
// size query and Paint, so the space asked for agrees with what is drawn. The mouse handlers set
// the hot and pressed flags and ask for a redraw, and a finished click posts the view's tag to the
// window as a command.
static const char* const kLCommandLinkKey = "lcmdlinkbtn";

// --- The view ---

LCommandLinkButton* LCocoaCommandLinkButtonGet(GtkWidget* view)
{
    return view && G_IS_OBJECT(view) ? static_cast<LCommandLinkButton*>(g_object_get_data(G_OBJECT(view), kLCommandLinkKey))
                                     : nullptr;
}

// The view frees its link when it goes.
static void LCocoaCommandLinkButtonDestroyed(GtkWidget* view, gpointer)
{
    LCommandLinkButton* link = LCocoaCommandLinkButtonGet(view);
    // Cleared before the delete, so a lookup made while the link is being destroyed finds nothing.
    g_object_set_data(G_OBJECT(view), kLCommandLinkKey, nullptr);
    delete link;
}

void LCommandLinkButton::AddCommandLink(LWindow& window, int id, const char* title, const char* description)
{
    GtkWidget* view = LMacWindowAddPaintControl(window, id, 0, 0, 500, 30, LPaintControlFlags());
    if (!view) return;
    auto* link = new LCommandLinkButton;
    // The link is attached and its destroy handler connected before Init, so the view frees it
    // even if Init returns early.
    g_object_set_data(G_OBJECT(view), kLCommandLinkKey, link);
    g_signal_connect(view, "destroy", G_CALLBACK(LCocoaCommandLinkButtonDestroyed), nullptr);
    link->Init(window, id, title, description);
}

LCommandLinkButton::~LCommandLinkButton()
{
    DestroyPaintControl();
}

void LCommandLinkButton::Init(LWindow& window, int id, const char* titleText, const char* descriptionText)
{
    if (!window.hView || !LMacWindow::GetControlHandle(window.hView, id)) return;
    LStripAmpersand(title, titleText);
    LStripAmpersand(description, descriptionText);
    LPaintControl::Init(window, id);
}

// --- Measuring ---

void SetFontSize(LPaintContext& ctx, bool title)
{
    const double scale = LMacWindow::GetBackingScaleFactor(ctx.view);
    // Replaces the context's font, so Measure and Paint save the old one and put it back.
    ctx.font.CreateFromControl(ctx.view, float((title ? 1.25 : 0.85) * scale), nullptr, 0, 0, 0, 0);
}

// round(x): x + 0.5 truncated.
static int LCommandLinkRound(double x)
{
    return int(x + 0.5);
}

// All values are whole pixels, worked out afresh by each call of Measure.
struct LCommandLinkButton::Metrics {
    // From their use in Paint: i is the inset and corner radius, a the space on either side of the
    // bullet, b its diameter, c the description's extra indent and y0 the vertical gap.
    int i, a, b, c, y0;
    int wt, ht;         // title width and height
    int boxWidth, hd;   // description box width and height
};

void LCommandLinkButton::Measure(LPaintContext& ctx, Metrics& m) const
{
    // Without a window a character of 8 by 17 is assumed. That gives i = 2, a = 10, b = 10, c = 12
    // and y0 = 10.
    const double U = pWindow ? pWindow->fCharWidthPixels : 8;
    const double V = pWindow ? pWindow->fCharHeightPixels : 17;
    m.i = LCommandLinkRound(0.25 * U);
    m.a = LCommandLinkRound(1.25 * U);
    m.b = LCommandLinkRound(1.2 * U);
    m.c = LCommandLinkRound(1.5 * U);
    m.y0 = LCommandLinkRound(0.59 * V);
    const LGuiFont saved = ctx.font;
    float w = 0, h = 0;
    SetFontSize(ctx, true);
    LPaintSurface::MeasureText(ctx, w, h, title, LBoundingBox2T<float>(),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone));
    // Rounded up, so the box for the second measurement is not narrower than the title.
    m.wt = int(std::ceil(w));
    LPaintSurface::MeasureText(ctx, w, h, title, LBoundingBox2T<float>(0, 0, float(m.wt), 3.4028235e38f),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap));
    m.ht = int(std::ceil(h));
    SetFontSize(ctx, false);
    LPaintSurface::MeasureText(ctx, w, h, description, LBoundingBox2T<float>(),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone));
    // The box takes the text's unwrapped width plus m.c, up to 62 characters, which is 496 pixels
    // at a width of 8. Longer text wraps, so its height is measured again at this width.
    m.boxWidth = std::min(int(std::ceil(w)) + m.c, LCommandLinkRound(62 * U));
    LPaintSurface::MeasureText(ctx, w, h, description, LBoundingBox2T<float>(0, 0, float(m.boxWidth), 3.4028235e38f),
                               LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap));
    m.hd = int(std::ceil(h));
    ctx.font = saved;
}

void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(int& w, int& h) const
{
    w = h = 0;
    if (!pWindow) return;
    LPaintContext ctx;
    ctx.view = GetPaintView();
    Metrics m;
    Measure(ctx, m);
    // The margins on both sides are equal: a title of 200 and a box of 300 give 300 + 2 * (2 + 10
    // + 10) = 344.
    w = std::max(m.boxWidth, m.wt) + 2 * (m.i + m.b + m.a);
    // The three gaps lie above the title, between title and description, and below the
    // description. Heights of 20 and 30 give 20 + 30 + 4 + 30 = 84.
    h = m.ht + m.hd + 2 * m.i + 3 * m.y0;
}

// Answers 0 by 0 when the control is not found or carries no link.
void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(const LWindow& window, int id, int& width, int& height)
{
    width = 0;
    height = 0;
    GtkWidget* view = window.hView ? LMacWindow::GetControlHandle(window.hView, id) : nullptr;
    if (const LCommandLinkButton* link = LCocoaCommandLinkButtonGet(view))
        link->MeasureCommandLinkButtonSizePixels(width, height);
}

// --- Mouse ---

void LCommandLinkButton::Redisplay()
{
    if (pWindow) Update();
}

void LCommandLinkButton::EvMouseIn()
{
    hot = true;
    Redisplay();
}

void LCommandLinkButton::EvMouseOut()
{
    hot = false;
    // This makes dragging off the link cancel the click, even if the mouse comes back before the
    // button is released.
    pressed = false;
    Redisplay();
}

void LCommandLinkButton::EvLButtonDown(int, int)
{
    pressed = true;
    Redisplay();
}

void LCommandLinkButton::EvLButtonUp(int, int)
{
    // Only a press that started here and did not leave counts.
    if (pressed && pWindow && hView) pWindow->PostCommand(int(LCocoaPaintControlImplGetTag(GetPaintView())));
    pressed = false;
    Redisplay();
}

// --- Painting ---

static LGuiColor LCommandLinkGrey(int level)
{
    // Spreads an 8-bit level to the 16-bit colour range: 85 becomes 21760.
    return LGuiColor(uint16_t(level << 8), uint16_t(level << 8), uint16_t(level << 8));
}

static void LCommandLinkSetSource(cairo_t* cr, const LGuiColor& c)
{
    cairo_set_source_rgb(cr, LGuiColorComponent(c.red), LGuiColorComponent(c.green), LGuiColorComponent(c.blue));
}

// Fixed stand-ins of the system colours: the window frame, light grey and control text.
static const LGuiColor kLCommandLinkFrameHot = LCommandLinkGrey(85);
static const LGuiColor kLCommandLinkFrameIdle = LCommandLinkGrey(170);
static const LGuiColor kLCommandLinkControlText = LCommandLinkGrey(0);

void LCommandLinkButton::Paint(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    if (!pWindow || !cr) return;
    const bool dark = pWindow->IsDarkThemeEnabled();
    const int W = GetWidth(), H = GetHeight();
    Metrics m;
    // Measured again at each paint, with the context's own font left as it was.
    Measure(ctx, m);
    const int i = m.i;

    cairo_save(cr);
    // 1. The highlight under the mouse.
    if (hot) {
        if (dark) {
            RECT band;
            band.left = i;
            band.top = i;
            band.right = W - 2 * i;
            band.bottom = H - 2 * i;
            LDarkThemeDrawGradient(cr, band, LCommandLinkGrey(pressed ? 64 : 100), LCommandLinkGrey(pressed ? 92 : 75),
                                   true);
        } else {
            LCommandLinkSetSource(cr, LCommandLinkGrey(pressed ? 200 : 225));
            cairo_rectangle(cr, i, i, W - 2 * i, H - 2 * i);
            cairo_fill(cr);
        }
    }
    // 2. The frame: a rounded rectangle of radius i through the pixel centres.
    const double xr = W - 1.5, yb = H - 1.5, l = 0.5, t = 0.5;
    cairo_new_path(cr);
    // Cairo joins each arc to the end of the one before with a straight line, so four quarter
    // circles also draw the sides. They run clockwise from the left edge because y grows
    // downwards.
    cairo_arc(cr, l + i, t + i, i, M_PI, 1.5 * M_PI);
    cairo_arc(cr, xr - i, t + i, i, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, xr - i, yb - i, i, 0, 0.5 * M_PI);
    cairo_arc(cr, l + i, yb - i, i, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
    LCommandLinkSetSource(cr, hot || pressed ? kLCommandLinkFrameHot : kLCommandLinkFrameIdle);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);

    const LGuiFont saved = ctx.font;
    // The colour is put back after each text and the font at the end, so the caller's context is
    // unchanged.
    const LGuiColorAlpha textColour = ctx.textColour;
    const LGuiColorAlpha white(255 << 8, 255 << 8, 255 << 8);
    // 4. The bullet.
    const int xt = i + 2 * m.a + m.b, yt = i + m.y0;
    const LGuiColor bullet = LCommandLinkGrey(dark ? 200 : 64);
    cairo_save(cr);
    LCommandLinkSetSource(cr, bullet);
    const double r = m.b / 2.0;
    // Centres the bullet on the title's height. With i = 2, a = 10, b = 10, y0 = 10 and a title 20
    // high, the centre is at 17, 22.
    cairo_arc(cr, i + m.a + r, i + m.y0 + (m.ht - m.b) / 2.0 + r, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    // 5. The title, unwrapped.
    SetFontSize(ctx, true);
    const LDrawTextFormat line(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone);
    // The huge bounds set no limit on the title, which was also measured without wrapping.
    LPaintSurface::DrawText(ctx, title, LBoundingBox2T<float>(float(xt), float(yt), 3.4028235e38f, 3.4028235e38f), line,
                            LGuiSolidBrush(dark ? white : textColour));
    ctx.textColour = textColour;
    // 6. The underline of a hot or pressed link.
    if (hot || pressed) {
        cairo_save(cr);
        if (dark)
            cairo_set_source_rgb(cr, 1, 1, 1);
        else
            LCommandLinkSetSource(cr, kLCommandLinkControlText);
        cairo_set_line_width(cr, 1);
        // The line runs just under the measured title for its measured width; the half pixel keeps
        // it one pixel thick.
        cairo_move_to(cr, xt, yt + m.ht + 0.5);
        cairo_line_to(cr, xt + m.wt, yt + m.ht + 0.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    // 7. The description, wrapped in its box.
    SetFontSize(ctx, false);
    // The description starts m.c to the right of the title and one gap below it: with the values
    // above, at x = 32 + 12 = 44 and y = 12 + 20 + 10 = 42.
    const float dx = float(xt + m.c), dy = float(yt + m.ht + m.y0);
    // Uses the box width from Measure, so the text wraps as it did when its height was taken.
    LPaintSurface::DrawText(ctx, description, LBoundingBox2T<float>(dx, dy, dx + m.boxWidth, dy + m.hd),
                            LDrawTextFormat(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap),
                            LGuiSolidBrush(dark ? white : textColour));
    ctx.textColour = textColour;
    ctx.font = saved;
}
