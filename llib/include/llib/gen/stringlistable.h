// A list element holding one short text in a 260-byte array.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"

struct LStringListable {
    enum : uint64_t { kSize = 260 };

    LStringListable* next = nullptr;
    char text[kSize];

    LStringListable() { text[0] = 0; }

    // Copies text (null reads as ""). A text longer than 259 bytes does not fit: it is refused
    // and the old text is kept.
    [[nodiscard]] bool SetText(const char* text_);
};

// Order of LList<LStringListable>::Sort: byte order of the texts.
int LListSortCompare(const LStringListable& a, const LStringListable& b);
