// One colour channel to and from premultiplied alpha (cairo's pixel form), rounded.
#pragma once

#include <cstdint>

inline uint8_t LPremultiplyChannel(uint8_t v, uint8_t a)
{
    const unsigned t = unsigned(v) * a + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

inline uint8_t LUnpremultiplyChannel(uint8_t v, uint8_t a)
{
    if (a == 0) return 0;
    const unsigned r = (unsigned(v) * 255 + a / 2) / a;
    return uint8_t(r > 255 ? 255 : r);
}
