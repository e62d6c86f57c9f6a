// The logo background: a paint control filled with a flat grey that shows the program's logo in
// its bottom-right corner when there is room for it. Main thread only.
#pragma once

#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/paintcontrol.h"

// The logo picture: 701 in the dark look, 704 otherwise, loaded at construction (empty when
// missing).
class LQnvLogoBackground : public LImageBuffer {
public:
    LQnvLogoBackground();
};

// Fills (x, y, width, height) with grey 75 (dark look) or 128 and, when the area holds the
// whole logo, draws it unscaled with its bottom-right corner on the area's.
template <class Surface>
void DrawQNVLogoImageBackgroundOffsetTemplate(LPaintContext& ctx, int x, int y, int width, int height,
                                              const LImageBuffer& logo);
extern template void DrawQNVLogoImageBackgroundOffsetTemplate<LPaintSurface>(LPaintContext&, int, int, int, int,
                                                                             const LImageBuffer&);

class LQnvLogoBackgroundControl : public LPaintControlPrePaint {
public:
    LQnvLogoBackgroundControl();
    ~LQnvLogoBackgroundControl() override;

    void Prepaint(LPaintContext& ctx) override;

    LQnvLogoBackground* pLogo;  // owned
};
