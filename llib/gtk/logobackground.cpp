// The logo background control and the drawing of the grey area with the logo.
#include "llib/gui/logobackground.h"

#include <cairo.h>

#include "llib/gen/darktheme.h"
#include "llib/graphics/image.h"

// --- The logo ---

LQnvLogoBackground::LQnvLogoBackground()
{
    (void)LImage::LoadResource(*this, LDarkThemeIsEnabledGlobal() ? 701 : 704, LImage::EncodingPNG);
}

// --- Drawing ---

template <class Surface>
void DrawQNVLogoImageBackgroundOffsetTemplate(LPaintContext& ctx, int x, int y, int width, int height,
                                              const LImageBuffer& logo)
{
    cairo_t* cr = ctx.cg;
    if (!cr) return;
    // Cairo takes colour parts from 0 to 1: 75 / 255 is about 0.29 in the dark theme, 128 / 255
    // about 0.50 otherwise.
    const double grey = (LDarkThemeIsEnabledGlobal() ? 75 : 128) / 255.0;
    cairo_save(cr);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    // The logo goes flush into the bottom right corner: a 100 by 40 logo in a 300 by 200 area at
    // 0, 0 lands at 200, 160. A zero size leaves plain grey.
    const int lw = logo.GetWidthPixels(), lh = logo.GetHeightPixels();
    // Never scaled: a logo larger than the area is left out.
    if (lw > 0 && lh > 0 && width >= lw && height >= lh)
        LImage::AlphaDraw(cr, logo, x + width - lw, y + height - lh, 1.0);
}

// The template body is in this .cpp file, so other files can link only to the instantiation made
// here.
template void DrawQNVLogoImageBackgroundOffsetTemplate<LPaintSurface>(LPaintContext&, int, int, int, int,
                                                                      const LImageBuffer&);

// --- The control ---

LQnvLogoBackgroundControl::LQnvLogoBackgroundControl() : pLogo(new LQnvLogoBackground) {}

LQnvLogoBackgroundControl::~LQnvLogoBackgroundControl()
{
    // Prepaint dereferences pLogo, so the control goes before the logo does.
    DestroyPaintControl();
    delete pLogo;
}

void LQnvLogoBackgroundControl::Prepaint(LPaintContext& ctx)
{
    DrawQNVLogoImageBackgroundOffsetTemplate<LPaintSurface>(ctx, 0, 0, GetWidth(), GetHeight(), *pLogo);
}
