// The splitter's paint: one grey in both looks.
#include "panelsplitter.h"

#include "llib/gui/brush.h"

void KDPanelSplitter::Paint(LPaintContext& context)
{
    LPaintSurface::TransformReset(context);
    LPaintSurface::FillRect(context, LGuiSolidBrush(LGuiColorAlpha(128 << 8, 128 << 8, 128 << 8)), float(context.paintX),
                            float(context.paintY), float(context.paintWidth), float(context.paintHeight));
}
