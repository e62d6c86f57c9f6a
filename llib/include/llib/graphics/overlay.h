// Drawing one image over another: at a corner, an edge centre or the centre with margins in
// percent (user settings "OverlayEffect"), or at an explicit position, blended with the
// overlay's own transparency and an opacity.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"

class LImgProOverlay {
public:
    // Reads the settings of the group "OverlayEffect". overlay is not owned and must outlive
    // the operation.
    explicit LImgProOverlay(const LImageBuffer& overlay);

    // In place. 2 for a buffer without pixels or of another pixel format than T; an overlay
    // without pixels or outside the image draws nothing (0). An overlay of another pixel
    // format than the image is refused (2).
    template <class T>
    [[nodiscard]] LProcessResult ProcessImage(LImageBuffer& buffer);
    // Blends into destination, which has the source's pixel format and is at least as large;
    // positions come from the source's size. Only the covered rectangle is written.
    template <class T>
    [[nodiscard]] LProcessResult ProcessImage(LImageBuffer& destination, const LImageBuffer& source);

    int32_t alignedX = 0, alignedY = 0;
    int32_t x = 0, y = 0;  // where the first drawn overlay pixel lands
    bool useExplicitX = false, useExplicitY = false;
    int32_t explicitX = 0, explicitY = 0;
    int32_t clipFirstColumn = 0, clipWidth = 0, clipFirstRow = 0;
    int32_t marginXPercent = 0, marginYPercent = 0;
    bool overrideAlign = false;
    int32_t verticalAlign = 2;    // 0 top, 1 centre, 2 bottom
    int32_t horizontalAlign = 2;  // 0 left, 1 centre, 2 right
    const LImageBuffer& overlay;  // not owned
    int32_t alpha = 255;          // opacity, 0 to 255

private:
    template <class T>
    LProcessResult Blend(LImageBuffer& destination, const LImageBuffer& source);
};

// Applies the overlay in place by the buffer's pixel format; other formats are left as they are.
void LApplyImageProcess(LImageBuffer& buffer, LImgProOverlay& operation);
