/*
 * Fills the control's full width and height with one colour, after resetting the transform so the
 * rectangle starts at its own origin.
 */
#include "statusbaricon.h"

#include "llib/gtk/paintsurface.h"

KDStatusBarIcon::~KDStatusBarIcon()
{
    mouseHandler.MouseHandlerDestroy();
    DestroyPaintControl();
}

void KDStatusBarIcon::Paint(LPaintContext& context)
{
    LPaintSurface::TransformReset(context);
    LPaintSurface::FillRect(context, LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255)), 0, 0,
                            float(GetWidth()), float(GetHeight()));
}
