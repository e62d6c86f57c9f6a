// Blowfish: the 64-bit block cipher with 16 rounds and the pi-digit initial tables.
#pragma once

#include <cstdint>

class LBlowFish {
public:
    // Starts with the standard initial P-array and S-boxes (as if keyed with nothing).
    LBlowFish();

    // Key schedule over the bytes of a NUL-terminated key, taken cyclically. An empty or null
    // key leaves the object unchanged.
    void SetKey(const char* key);

    // One 64-bit block as two 32-bit halves (left is the first four bytes, big-endian), in place.
    void Blowfish_encipher(uint32_t* left, uint32_t* right) const;
    void Blowfish_decipher(uint32_t* left, uint32_t* right) const;

private:
    uint32_t F(uint32_t x) const;

    uint32_t P[18];
    uint32_t S[4][256];
};
