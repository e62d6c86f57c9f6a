// The first-run help overlay: its painted surface, its window and the rule of the first runs.
#include "llib/gui/helpoverlay.h"

#include <cstdio>

#include <gtk/gtk.h>

#include "llib/gen/process.h"
#include "llib/gen/settings.h"
#include "llib/graphics/effects.h"
#include "llib/graphics/image.h"
#include "llib/graphics/pixelformatconvert.h"
#include "llib/gtk/eventqueue.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/tooltip.h"

// round(x): x + 0.5 truncated.
static int LHelpOverlayRound(double x)
{
    // The cast truncates toward zero, so this rounds to nearest for non-negative x only: 58.4
    // gives 58 and 58.5 gives 59, but -1.7 gives -1.
    return int(x + 0.5);
}

// --- The surface ---

LHelpOverlay::LHelpOverlay(int pictureId, bool blur_) : blur(blur_)
{
    if (blur) {
        // Opaque pictures decode to 24 bits: they are widened to 32 so that the blur applies.
        LImageBuffer loaded;
        if (LImage::LoadResource(loaded, pictureId, LImage::EncodingPNG) > 0 && loaded.GetPixelFormat() == B8G8R8) {
            LImageFormat format(B8G8R8A8, loaded.GetWidthPixels(), loaded.GetHeightPixels(), false);
            format.SetDefaultAlignment();
            blurred.AllocateNewBuffer(format);
            if (!blurred.IsValid() || !LConvertPixelFormat(blurred, loaded)) blurred.Destroy();
        } else if (loaded.GetPixelFormat() == B8G8R8A8) {
            (void)LImage::LoadResource(blurred, pictureId, LImage::EncodingPNG);
        }
        // The load may have failed, the picture may have another pixel format or the widening may
        // have failed; the filter is then skipped.
        if (blurred.IsValid() && blurred.GetPixelFormat() == B8G8R8A8) {
            LImgProSS filter;
            LProcessInterfaceVoid job;
            // Source and destination are the same buffer, so the filtered picture replaces the
            // loaded one.
            if (filter.SetRadius(-3.0, true)) (void)filter.ProcessImage(job, blurred, blurred);
        }
    } else {
        // The resource name is the id in decimal digits; 16 bytes hold the longest 32-bit int with
        // its sign and terminator.
        char name[16];
        snprintf(name, sizeof name, "%d", pictureId);
        (void)plain.LoadFromResource(name);
    }
}

LHelpOverlay::~LHelpOverlay()
{
    DestroyPaintControl();
}

// Centres the button on a W by H surface, measured in character widths U and heights V. With U = 8
// and V = 17 the limits are 480 and 510: an 800 by 600 surface gets a button of 464 by 102 at
// (168, 249), while 400 by 300 counts as small and gets 240 by 38 at (80, 131).
void LHelpOverlay::ButtonRect(int W, int H, double U, double V, int& l, int& t, int& r, int& b, bool& small)
{
    small = W < LHelpOverlayRound(60 * U) || H < LHelpOverlayRound(30 * V);
    const int bw = small ? LHelpOverlayRound(30 * U) : LHelpOverlayRound(58 * U);
    const int bh = small ? LHelpOverlayRound(2.25 * V) : LHelpOverlayRound(6 * V);
    l = (W - bw) / 2;
    t = (H - bh) / 2;
    r = l + bw;
    b = t + bh;
}

void LHelpOverlay::Prepaint(LPaintContext& ctx)
{
    cairo_t* cr = ctx.cg;
    if (!cr) return;
    const int W = GetWidth(), H = GetHeight();
    // 1. The picture over the whole control.
    if (blur) {
        LImage::AlphaDraw(cr, blurred, 0, 0, W, H, 1.0);
    } else if (!plain.IsEmpty()) {
        LGuiImageRect destination;
        destination.width = W;
        destination.height = H;
        plain.Draw(cr, destination, LGuiImageRect(), 1.0);
    }
    // 2 to 4. The button and its font.
    const double U = pWindow ? pWindow->fCharWidthPixels : 8;
    const double V = pWindow ? pWindow->fCharHeightPixels : 17;
    bool small = false;
    // The rectangle goes into members that EvMouseMove tests against, so the hit area is that of
    // the last paint.
    ButtonRect(W, H, U, V, left, top, right, bottom, small);
    // The font is made once, at the first paint with a context, and keeps the size class and
    // backing scale of that moment.
    if (!bFontMade) {
        const double scale = LMacWindow::GetBackingScaleFactor(ctx.view);
        buttonFont.CreateFromControl(nullptr, float((small ? 1.5 : 2.5) * scale), nullptr, 2, 0, 0, 0);
        bFontMade = true;
    }
    const int bw = right - left, bh = bottom - top;
    // 5. Hot: a gradient from bright red at the left; otherwise the plain red.
    cairo_save(cr);
    if (hot) {
        cairo_pattern_t* gradient = cairo_pattern_create_linear(left, 0, right, 0);
        cairo_pattern_add_color_stop_rgb(gradient, 0, 242 / 255.0, 12 / 255.0, 12 / 255.0);
        cairo_pattern_add_color_stop_rgb(gradient, 1, 197 / 255.0, 41 / 255.0, 46 / 255.0);
        cairo_set_source(cr, gradient);
        // The cairo context holds its own reference to the pattern since cairo_set_source, so the
        // local one can be dropped here.
        cairo_pattern_destroy(gradient);
    } else {
        cairo_set_source_rgb(cr, 197 / 255.0, 41 / 255.0, 46 / 255.0);
    }
    cairo_rectangle(cr, left, top, bw, bh);
    cairo_fill(cr);
    cairo_restore(cr);
    // 6. The label, centred.
    const LGuiFont saved = ctx.font;
    // cairo_save does not cover the font and text colour kept in ctx, so both are saved by hand
    // and put back after the label is drawn.
    ctx.font = buttonFont;
    const LGuiColorAlpha textColour = ctx.textColour;
    LPaintSurface::DrawText(ctx, "Click to Get Started",
                            LBoundingBox2T<float>(float(left + 2), float(top + 2), float(left + 2 + bw), float(top + 2 + bh)),
                            LDrawTextFormat(LAlignmentXCentre, LAlignmentYMiddle, LTextWrappingNone, LTextTrimmingWord),
                            LGuiSolidBrush(LGuiColorAlpha(255 << 8, 255 << 8, 255 << 8)));
    ctx.textColour = textColour;
    ctx.font = saved;
}

void LHelpOverlay::EvMouseMove(int x, int y)
{
    // Edges count as inside.
    const bool over = x >= left && x <= right && y >= top && y <= bottom;
    // Moves that do not cross the button's edge end here; a crossing flips the flag, changes the
    // cursor and repaints just the button's area.
    if (over == hot) return;
    hot = over;
    if (hot)
        LGuiCursor::SetNamed("pointer");
    else
        LGuiCursor::Restore();
    Update(left, top, right - left, bottom - top);
}

void LHelpOverlay::EvLButtonDown(int, int)
{
    // A click at any point of the surface closes the overlay, not just one on the button. The
    // request goes as a message that EvInterWinMessage turns into CloseIfValid.
    if (pWindow) (void)LIOSEventHandler::Send(pWindow->hView, LHelpOverlayWindow::kMessageClose, 0, 0);
}

// --- The window ---

static bool sLHelpOverlayShown = false;

// A true answer has a side effect: it sets the flag, so later calls in the same process give false
// until ResetShownForTest. Stored run counts up to 3 pass, 4 and above do not, and a missing
// setting counts as 0. A refusal leaves the flag as it was.
bool LHelpOverlayWindow::ShouldShowHelpOverlay()
{
    if (sLHelpOverlayShown || LUserSettingGet<int>("Settings", "Runs", 0) > 3) return false;
    sLHelpOverlayShown = true;
    return true;
}

void LHelpOverlayWindow::ResetShownForTest()
{
    sLHelpOverlayShown = false;
}

// The tip table is kept by pointer and read when the tips are shown, so it must live until then; a
// null table or a count below 1 means no tips. The owner is kept by reference and gets
// nCloseMessage from DestroyDialog.
LHelpOverlayWindow::LHelpOverlayWindow(LWindow& owner_, const LHelpOverlayBubbleTipInfo* table, int count,
                                       int closeMessage, int pictureId, int width, int height, int left, int top,
                                       bool blur)
    : pOverlay(new LHelpOverlay(pictureId, blur)), pTipTable(table), nTips(table && count > 0 ? count : 0),
      nWidth(width), nHeight(height), nLeft(left), nTop(top), nCloseMessage(closeMessage), owner(owner_)
{
}

LHelpOverlayWindow::~LHelpOverlayWindow()
{
    // The surface goes first, while the window object is still whole, because its destructor calls
    // DestroyPaintControl.
    delete pOverlay;
    pOverlay = nullptr;
    for (uint64_t i = 0; i < tips.GetSize(); ++i) tips[i].pTooltip->hide();
    MouseHandlerDestroy();
}

bool LHelpOverlayWindow::Open(GtkWidget* parent)
{
    if (!OpenBlankBorderless(parent, 0, 0)) return false;
    SetAutoCloseOnFocusLost(true);
    return true;
}

void LHelpOverlayWindow::InitDialog()
{
    MouseHandlerInit(*this);
    // The surface is added with an empty rectangle and gets its real one below, after the window
    // has been sized.
    LMacWindowAddPaintControl(*this, kIdSurface, 0, 0, 0, 0, LPaintControlFlags());
    MoveWindowPixels(nLeft, nTop, nWidth, nHeight, false);
    MoveControlPixels(kIdSurface, 0, 0, nWidth, nHeight);
    pOverlay->Init(*this, kIdSurface);
    HandleInterWinMessage(*this, 0);
}

void LHelpOverlayWindow::EvWindowReady()
{
    AddBubbleTips();
}

// Both sides must exceed their limits. With U = 8 and V = 17 these are 1365 and 993, so 1366 by
// 994 gives 1.3 and 1365 by 994 gives 1.0.
double LHelpOverlayWindow::TipFontFactor(int width, int height, double U, double V)
{
    return height > LHelpOverlayRound(58.4 * V) && width > LHelpOverlayRound(170.6 * U) ? 1.3 : 1.0;
}

void LHelpOverlayWindow::AddBubbleTips()
{
    tips.SetSize(uint64_t(nTips));
    const double factor = TipFontFactor(nWidth, nHeight, fCharWidthPixels, fCharHeightPixels);
    for (int i = 0; i < nTips; ++i) {
        const LHelpOverlayBubbleTipInfo& row = pTipTable[i];
        // Fractions count from the overlay's own corner and are then shifted by its position:
        // width 800, fraction 0.25 and nLeft 100 give x = 300.
        const int x = int(nWidth * row.xFraction) + nLeft;
        const int y = int(nHeight * row.yFraction) + nTop;
        BubbleTipShow(tips[uint64_t(i)], LMacWindow::hView, row.text, x, y, 0, "", factor, false);
    }
}

void LHelpOverlayWindow::CloseIfValid()
{
    // A click on the window and a close message can both lead here, so a window that is already
    // gone is left alone.
    if (IsWindowValid()) Close();
}

void LHelpOverlayWindow::EvInterWinMessage(int message, long, long)
{
    if (message == kMessageClose) CloseIfValid();
}

void LHelpOverlayWindow::EvLButtonDown(int, int)
{
    CloseIfValid();
}

void LHelpOverlayWindow::DestroyDialog()
{
    // The tips are hidden before the owner hears of the closing, so its handler runs with no tip
    // left over.
    for (uint64_t i = 0; i < tips.GetSize(); ++i) tips[i].pTooltip->hide();
    (void)LIOSEventHandler::Send(owner.hView, nCloseMessage, 0, 0);
}
