// Mouse cursors made at run time from an image buffer, with a hot spot.
#pragma once

#include <cstdint>

#include "llib/graphics/imagebuffer.h"
#include "llib/gui/guiimage.h"

class LGuiImageCursor {
public:
    // The buffer's picture becomes the cursor's image with the hot spot (x, y) in its pixels;
    // a buffer that cannot be converted leaves image and hot spot as they were. Whether the
    // cursor has an image afterwards.
    bool CreateImageCursor(const LImageBuffer& buffer, int x, int y);
    // Makes the cursor of every top-level window this one; nothing without an image.
    void SetCursor() const;

    LGuiCocoaImage image;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
};
