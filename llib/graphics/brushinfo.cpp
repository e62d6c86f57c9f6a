/*
 * Copies a brush description field by field, cutting the gradient stops off at
 * kLBrushInfoMaxStops, so the destination may end with a lower stopCount than the source, and its
 * stop entries past that count keep their old contents.
 */
#include "llib/graphics/brushinfo.h"

void LVectorImageBrushInfoCopy(LBrushInfo& destination, const LBrushInfo& source)
{
    destination.type = source.type;
    destination.colour = source.colour;
    for (int i = 0; i < 4; ++i) destination.geometry[i] = source.geometry[i];
    destination.hasFocal = source.hasFocal;
    destination.focal[0] = source.focal[0];
    destination.focal[1] = source.focal[1];
    destination.gradientTransform = source.gradientTransform;
    const uint32_t count = source.stopCount < kLBrushInfoMaxStops ? source.stopCount : kLBrushInfoMaxStops;
    destination.stopCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        destination.stopOffsets[i] = source.stopOffsets[i];
        destination.stopColours[i] = source.stopColours[i];
    }
}
