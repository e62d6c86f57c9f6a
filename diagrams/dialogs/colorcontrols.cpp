// The colour box of the style pages and the export dialog.
#include "colorcontrols.h"

#include "llib/gtk/window.h"
#include "llib/gui/colorpickerdlg.h"
#include "llib/gui/graphicspath.h"

// The picker starts from a copy of colour, which is overwritten only after Open returned true, so
// a cancelled pick leaves the caller's value alone.
static bool KDColorBoxRunPicker(LWindow& owner, LGuiColor& colour)
{
    LColorPickerDialogAdvanced picker(LGuiColorRef(colour.red, colour.green, colour.blue));
    if (!picker.Open(owner)) return false;
    colour = LGuiColor(picker.selectedColor.red, picker.selectedColor.green, picker.selectedColor.blue);
    return true;
}

bool (*gKDColorBoxPicker)(LWindow& owner, LGuiColor& colour) = nullptr;

KDColorBoxControl::KDColorBoxControl(int changed, int before, int after)
    : changedCommand(changed), beforeCommand(before), afterCommand(after)
{
}

KDColorBoxControl::~KDColorBoxControl()
{
    DestroyPaintControl();
}

void KDColorBoxControl::Init(LWindow& window, int id)
{
    LPaintControl::Init(window, id);
    pOwner = &window;
}

void KDColorBoxControl::SetColor(const LGuiColor& c)
{
    colour = c;
    Update();
}

void KDColorBoxControl::Paint(LPaintContext& ctx)
{
    const int w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return;
    const LGuiColorRef black(0, 0, 0);
    LPaintSurface::FillRectAA(ctx, LGuiColorRef(colour.red, colour.green, colour.blue), 0, 0, float(w), float(h));
    // The drop-down corner: a grey square with a black triangle pointing down.
    const int cx = (w / 3) * 2, cy = (h / 3) * 2;
    // Dividing before multiplying keeps the corner on whole pixels: a 32 by 20 box gives cx 20 and
    // cy 12, so the grey starts at 19, 11 and its 13 by 9 pixels end exactly at the box's edges.
    LPaintSurface::FillRectAA(ctx, LGuiColorRef(192 << 8, 192 << 8, 192 << 8), float(cx - 1), float(cy - 1),
                              float(w - cx + 1), float(h - cy + 1));
    LGraphicsPath mark;
    mark.AddLine(float(cx), float(cy + 1), float(w - 1), float(cy + 1));
    mark.LineTo(LPointTemplate<float>(float((cx + w - 1) / 2), float(h - 2)));
    mark.CloseFigure();
    LPaintSurface::FillPath(ctx, black, mark);
    // Drawn last so that the fills can't cover it; the half-pixel offset centres the one-pixel
    // line on the outermost pixels.
    LPaintSurface::DrawFrameAA(ctx, black, 0.5f, 0.5f, float(w - 1), float(h - 1), 1);
}

void KDColorBoxControl::EvLButtonDown(int, int)
{
    LWindow* owner = pOwner ? pOwner : pWindow;
    if (!owner) return;
    if (beforeCommand > 0) owner->Command(beforeCommand, 0);
    // The picker works on this copy, so colour changes only on confirmation.
    LGuiColor chosen = colour;
    const bool confirmed = gKDColorBoxPicker ? gKDColorBoxPicker(*owner, chosen) : KDColorBoxRunPicker(*owner, chosen);
    if (confirmed) {
        // Stored before the changed command goes out, because the owner's handler reads the new
        // value back through GetColor.
        colour = chosen;
        Update();
        if (changedCommand > 0) owner->Command(changedCommand, 0);
    }
    if (afterCommand > 0) owner->Command(afterCommand, 0);
}
