// The property-list fuzz body, shared by the libFuzzer harness and the regression test that
// replays kept inputs. Whatever parses must write, parse again and write the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "llib/gen/plist.h"

namespace vgfuzz {

inline void FuzzPlist(const uint8_t* data, size_t size)
{
    LCFTypeRef root = nullptr;
    if (!LCFPropertyListCreateFromXMLData(data, size, root)) {
        if (root) abort();
        return;
    }
    LStringLongTemplate<char> first, second;
    LCFTypeRef again = nullptr;
    if (!LCFPropertyListCreateXMLData(root, first) ||
        !LCFPropertyListCreateFromXMLData(first.GetBuffer(), first.GetLength(), again) ||
        !LCFPropertyListCreateXMLData(again, second) || first.GetLength() != second.GetLength() ||
        memcmp(first.GetBuffer(), second.GetBuffer(), size_t(first.GetLength())) != 0)
        abort();
    LCFRelease(again);
    LCFRelease(root);
}

}  // namespace vgfuzz
