/*
 * Paints a ruler beside the document view and turns a drag that starts on it into a guide line.
 * For a paint, ReadView gathers the state of the editor, document and view into a KDRulerView;
 * KDRulerComputeScale derives the labels from it and KDRulerPixel places them. Lengths are held in
 * millimetres, and a pixel is zoom times millimetres plus origin; the display unit matters for the
 * labels and tick pattern. A press installs the guide operation in the editor, after which moves
 * and the release are handed to the view in its own coordinates.
 */
#include "ruler.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document.h"
#include "documentmanager.h"
#include "documentview.h"
#include "editor.h"
#include "llib/gen/darktheme.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/window.h"
#include "operationtypes.h"
#include "ui.h"

static const char kKDRulerHint[] = "Click and drag to create a guide line.";

// --- Units ---

int KDRulerUnit(int unitIndex)
{
    // Anything outside 0 to 3 counts as millimetres, which also keeps the index into the four unit
    // names in range.
    return unitIndex >= 0 && unitIndex <= 3 ? unitIndex : 2;
}

// 25.4 mm gives 72 for unit 0, 1 for unit 1, 25.4 for unit 2 and 2.54 for unit 3.
// KDRulerToMillimetres is the inverse and must change along with it.
double KDRulerFromMillimetres(int unitIndex, double mm)
{
    switch (KDRulerUnit(unitIndex)) {
    case 0: return mm / 25.4 * 72;
    case 1: return mm / 25.4;
    case 3: return mm / 10;
    default: return mm;
    }
}

double KDRulerToMillimetres(int unitIndex, double value)
{
    switch (KDRulerUnit(unitIndex)) {
    case 0: return value / 72 * 25.4;
    case 1: return value * 25.4;
    case 3: return value * 10;
    default: return value;
    }
}

static int KDMainDialogUnit(const KDMainWindowOptions* main)
{
    // The cast gives null for a null pointer as well as for another kind of window; both then use
    // millimetres.
    const MainDialog* dialog = dynamic_cast<const MainDialog*>(main);
    return dialog ? dialog->nUnits : 2;
}

// Can be pointed at another function to change where the unit comes from; null brings back the
// main dialog's unit.
int (*gKDDisplayUnitOf)(const KDMainWindowOptions* main) = KDMainDialogUnit;

int KDDisplayUnit(const KDMainWindowOptions* main)
{
    return gKDDisplayUnitOf ? gKDDisplayUnitOf(main) : KDMainDialogUnit(main);
}

const char* KDDisplayUnitName(int unitIndex)
{
    static const char* const kNames[] = {"Pt", "in", "mm", "cm"};
    return kNames[KDRulerUnit(unitIndex)];
}

// --- Scale and positions ---

// Large enough for any ruler on a screen, small enough for the integer arithmetic below.
static bool KDRulerUsable(double v)
{
    // The bound lies below the largest int, so a value that passes can be cast; casting NaN or a
    // larger double to int would be undefined.
    return std::isfinite(v) && std::fabs(v) < 1e9;
}

KDRulerScale KDRulerComputeScale(const KDRulerView& view)
{
    KDRulerScale scale;
    const double s = view.zoom;
    if (!KDRulerUsable(s) || s <= 0 || !KDRulerUsable(view.origin)) return scale;
    // The number of display units that one label spacing covers. 80 pixels at 4 pixels per mm are
    // 20 mm.
    const double u = KDRulerFromMillimetres(view.unit, double(view.labelSpacing) / s);
    if (!KDRulerUsable(u)) return scale;
    int n = int(std::floor(u));
    // Labels are whole numbers, so the step is at least 1. This also keeps log10 away from 0.
    if (n <= 0) n = 1;
    const int p = int(std::pow(10.0, std::floor(std::log10(double(n)))));
    const int m = n / p;
    // Rounds to 1, 2, 5 or 10 times the power of ten p. For n = 26, p is 10 and m is 2, so the
    // step is 20; n = 40 gives 50 and n = 80 gives 100.
    scale.step = m == 1 ? p : m == 2 ? 2 * p : m <= 5 ? 5 * p : 10 * p;
    const double a = KDRulerFromMillimetres(view.unit, (0 - view.origin) / s);
    const double b = KDRulerFromMillimetres(view.unit, (double(view.length) - view.origin) / s);
    if (!KDRulerUsable(a) || !KDRulerUsable(b)) return scale;
    // The division rounds towards zero, so one more step is taken off to start at or before the
    // visible edge. With a step of 20, a = -37 gives q = -1 and first = -40; a = 37 gives q = 1
    // and first = 0.
    const long long q = (long long)(std::trunc(a)) / scale.step;
    scale.first = int((q - 1) * scale.step);
    scale.last = int(std::trunc(b));
    scale.stepPixels = KDRulerPixel(view, double(q * scale.step)) - KDRulerPixel(view, double(scale.first));
    scale.valid = true;
    return scale;
}

int KDRulerPixel(const KDRulerView& view, double value)
{
    const double p = view.zoom * KDRulerToMillimetres(view.unit, value) + view.origin;
    return KDRulerUsable(p) ? int(std::trunc(p)) : 0;
}

// Both ends are limited to the ruler. A band wholly off one side ends up with equal ends, for
// example -80 and -10 both become 0, and the painter then leaves it out.
void KDRulerBandPixels(const KDRulerView& view, int& left, int& right)
{
    auto clamp = [&view](double v) {
        if (!KDRulerUsable(v) || v <= 0) return 0;
        if (v > double(view.length)) return view.length;
        return int(std::trunc(v));
    };
    left = clamp(view.origin + view.bandStart * view.zoom);
    right = clamp(view.origin + view.bandEnd * view.zoom);
}

// --- Painting ---

static LGuiColorAlpha KDRulerGrey(int v)
{
    // Multiplying by 257 repeats the byte in both halves of the 16-bit value, so 255 becomes
    // 65535, the full range.
    const uint16_t c = uint16_t(v * 257);
    return LGuiColorAlpha(c, c, c, 255);
}

namespace {

// Draws along the ruler: a position along it and a distance across it, for either direction.
struct KDRulerPen {
    LPaintContext& context;
    bool horizontal;
    LGuiSolidBrush brush;

    void Tick(int along, int from, int to)
    {
        if (horizontal)
            LPaintSurface::DrawLine(context, float(along), float(from), float(along), float(to), brush, 1, nullptr);
        else
            LPaintSurface::DrawLine(context, float(from), float(along), float(to), float(along), brush, 1, nullptr);
    }
};

}  // namespace

void KDRulerPaint(LPaintContext& context, const KDRulerView& view, bool horizontal, bool dark)
{
    const int L = view.length, T = view.thickness;
    const float width = float(horizontal ? L : T), height = float(horizontal ? T : L);
    LPaintSurface::TransformReset(context);
    const LGuiColorAlpha back = view.pageView ? KDRulerGrey(dark ? 25 : 192) : KDRulerGrey(dark ? 65 : 255);
    LPaintSurface::FillRect(context, LGuiSolidBrush(back), 0, 0, width, height);
    // Keeps the one-pixel ticks from being smeared over two pixels.
    LPaintSurface::SetAntialias(context, false);

    if (view.pageView) {
        int left = 0, right = 0;
        KDRulerBandPixels(view, left, right);
        if (left != right) {
            const LGuiSolidBrush band(KDRulerGrey(dark ? 65 : 255));
            if (horizontal)
                LPaintSurface::FillRect(context, band, float(left), 0, float(right - left + 1), float(T));
            else
                LPaintSurface::FillRect(context, band, 0, float(left), float(T), float(right - left + 1));
        }
    }

    LFontAttributes font;
    snprintf(font.name, sizeof font.name, "%s", "Arial");
    font.size = float(T) * 0.5f;
    font.unitKind = LFontUnitPoints;
    LPaintSurface::SetFont(context, font);

    const LGuiColorAlpha ink = dark ? KDRulerGrey(255) : KDRulerGrey(128);
    const LGuiColorAlpha textInk = dark ? KDRulerGrey(255) : KDRulerGrey(0);
    KDRulerPen pen{context, horizontal, LGuiSolidBrush(ink)};
    const KDRulerScale scale = KDRulerComputeScale(view);
    // Ticks end at the edge T and start below the middle, so a larger start means a shorter tick.
    // For T = 24 the label's tick starts at 14 and the half-step tick at 16.
    const int h = T / 2;
    const int X10 = view.labelSpacing;
    // A bound on the labels of one paint, whatever the numbers: no ruler holds more.
    int budget = 100000;
    for (long long v = scale.first; scale.valid && v <= scale.last && budget-- > 0; v += scale.step) {
        const double vmm = KDRulerToMillimetres(view.unit, double(v));
        const double nextmm = KDRulerToMillimetres(view.unit, double(v + scale.step));
        const int x = KDRulerPixel(view, double(v));
        char text[32];
        snprintf(text, sizeof text, "%lld", v);
        context.textColour = textInk;
        if (horizontal) {
            LPaintSurface::DrawText(context, text, x - X10 / 2, 0, X10, T, LAlignmentXCentre, LAlignmentYTop,
                                    LTextWrappingNone, LTextTrimmingNone);
        } else {
            // Turned a quarter counter-clockwise about the tick, so that it reads upwards.
            LMatrix<float> turn;
            // A text point (a, b) lands on (b, x - a), so the box from -X10 / 2 is centred on the
            // tick. Without the reset after the text, the ticks would be turned too.
            turn.m00 = 0;
            turn.m01 = -1;
            turn.m10 = 1;
            turn.m11 = 0;
            turn.m31 = float(x);
            LPaintSurface::TransformReset(context, turn);
            LPaintSurface::DrawText(context, text, -X10 / 2, 0, X10, T, LAlignmentXCentre, LAlignmentYTop,
                                    LTextWrappingNone, LTextTrimmingNone);
            LPaintSurface::TransformReset(context);
        }
        pen.Tick(x, h + 2, T);
        // Places a tick at a fraction of the label step, not of the unit. Each position is
        // computed from the step's ends, so rounding does not add up from tick to tick.
        auto at = [&](double fraction) {
            const double p = view.zoom * (vmm + (nextmm - vmm) * fraction) + view.origin;
            return KDRulerUsable(p) ? int(std::trunc(p)) : 0;
        };
        pen.Tick(at(0.5), h + 4, T);
        // Labels closer than fineSpacing leave room for quarter ticks only; wider steps get
        // sixteenths for inches and tenths for the other units.
        if (scale.stepPixels < view.fineSpacing) {
            pen.Tick(at(0.25), h + 6, T);
            pen.Tick(at(0.75), h + 6, T);
        } else if (KDRulerUnit(view.unit) == 1) {
            for (int k = 1; k < 16; ++k) {
                if (k == 8) continue;
                // Odd sixteenths are shortest, eighths (k = 2, 6, 10, 14) longer and quarters (k =
                // 4, 12) longest. The half, k = 8, is already drawn.
                const int from = k % 2 ? h + 8 : k % 4 ? h + 6 : h + 5;
                pen.Tick(at(k / 16.0), from, T);
            }
        } else {
            for (int k = 1; k < 10; ++k)
                if (k != 5) pen.Tick(at(k / 10.0), h + 6, T);
        }
    }

    // The half-pixel offset puts the one-pixel line on the outermost pixels: for a width of 500 it
    // runs from 0.5 to 499.5. The caller's exactPixel setting is put back afterwards.
    LBoundingBox2T<float> border(0.5f, 0.5f, 0.5f + width - 1, 0.5f + height - 1);
    const bool exact = context.exactPixel;
    context.exactPixel = true;
    LPaintSurface::DrawRectangle(context, border, LGuiSolidBrush(ink), 1, nullptr);
    context.exactPixel = exact;
}

// --- The controls ---

KDRulerControl::KDRulerControl(KDEditor* editor, bool horizontal_) : pEditor(editor), horizontal(horizontal_)
{
}

KDRulerControl::~KDRulerControl()
{
    // Called here because virtual calls still reach this class; from a base destructor they no
    // longer would.
    DestroyPaintControl();
}

KDRulerView KDRulerControl::ReadView() const
{
    KDRulerView out;
    out.length = horizontal ? GetWidth() : GetHeight();
    out.thickness = horizontal ? GetHeight() : GetWidth();
    const double ux = pWindow ? double(pWindow->fCharWidthPixels) : 8.0;
    out.labelSpacing = int(10 * ux + 0.5);
    out.fineSpacing = int(5 * ux + 0.5);
    // Without an editor or view, the sizes and spacings are filled in and the rest keeps its
    // defaults.
    if (!pEditor || !pEditor->view) return out;
    KDMainWindowOptions* main = pEditor->mainWindow;
    if (main) out.pageView = main->pageView;
    out.unit = KDDisplayUnit(main);
    KDDocumentView& view = *pEditor->view;
    int vw = 0, vh = 0;
    view.QueryViewSize(vw, vh);
    double bleed = 5.0;
    if (pEditor->document && std::isfinite(pEditor->document->fBleed)) bleed = pEditor->document->fBleed;
    const double pan = horizontal ? view.panX : view.panY;
    out.zoom = view.zoom;
    // The pixel of ruler value 0, measured from the middle of the view. With a view 800 wide, pan
    // -95, bleed 5 and zoom 4, it is 400 - 100 * 4 = 0.
    out.origin = double(horizontal ? vw : vh) / 2 + (pan - bleed) * out.zoom;
    const double page = horizontal ? view.tileWidth : view.tileHeight;
    const int begin = horizontal ? view.columnBegin : view.rowBegin;
    const int end = horizontal ? view.columnEnd : view.rowEnd;
    // The band spans the page tiles plus the bleed at both ends: tiles 0 to 2 of 210 with a bleed
    // of 5 give -5 to 425.
    out.bandStart = double(begin) * page - bleed;
    out.bandEnd = double(end) * page + bleed;
    return out;
}

void KDRulerControl::Prepaint(LPaintContext& context)
{
    KDRulerPaint(context, ReadView(), horizontal, LDarkThemeIsEnabledGlobal());
}

// The anchor tools and pasting text keep their own hint over the top ruler.
static bool KDRulerKeepsToolHint(int tool, bool entering)
{
    // Both ranges rely on the order of the tool constants, so a tool inserted between their ends
    // is included.
    return entering ? tool >= kKDToolAddAnchor && tool <= kKDToolFillImage
                    : tool >= kKDToolAddAnchor && tool <= kKDToolMoveAnchor;
}

void KDRulerControl::EvMouseIn()
{
    if (!pEditor) return;
    if (horizontal && KDRulerKeepsToolHint(pEditor->tool, true)) return;
    KDMainWindowOptions* main = pEditor->mainWindow;
    if (main && main->nativeWindow) main->ShowHints(kKDRulerHint);
}

void KDRulerControl::EvMouseOut()
{
    if (!pEditor) return;
    if (horizontal && KDRulerKeepsToolHint(pEditor->tool, false)) return;
    pEditor->ShowHints(nullptr);
}

void KDRulerControl::EvLButtonDown(int, int)
{
    if (!pEditor) return;
    if (horizontal && pEditor->view && pEditor->view->hView) LWindow::SetFocus(pEditor->view->GetPaintView());
    // A running operation is finished before the guide operation takes its place.
    pEditor->FinishOperation();
    pEditor->InstallOperation(KDCreateGuideOperation(pEditor, horizontal), false);
    dragging = true;
    // With the capture, moves and the release still arrive here once the pointer has left the
    // narrow ruler.
    if (hView) SetCapture();
}

void KDRulerControl::EvMouseMove(int x, int y)
{
    // toViewX and toViewY shift the ruler's coordinates to the view's. Moves without a press on
    // the ruler are ignored.
    if (dragging && pEditor && pEditor->view) pEditor->view->EvMouseMove(x + toViewX, y + toViewY);
}

void KDRulerControl::EvLButtonUp(int x, int y)
{
    if (!dragging) return;
    // Cleared before the calls below, so that an event they trigger finds the drag already over.
    dragging = false;
    if (hView) ReleaseCapture();
    if (pEditor && pEditor->view) pEditor->view->EvLButtonUp(x + toViewX, y + toViewY);
}
