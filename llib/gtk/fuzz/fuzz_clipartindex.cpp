// Feeds arbitrary bytes to the clipart index reader and the address encoder: every accepted
// name must be safe to join below the cache folder, and every encoding must fit its buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/gtk/clipartdlg.h"

static bool LFuzzVisit(const LClipartIndexEntry& entry, void*)
{
    const size_t length = strnlen(entry.name, sizeof entry.name);
    if (length == 0 || length >= sizeof entry.name || strnlen(entry.size, sizeof entry.size) >= sizeof entry.size)
        abort();
    if (entry.name[0] == '/' || entry.name[0] == '\\' || strstr(entry.name, "..")) abort();
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)entry.name[i] < 0x20) abort();
    char url[260];
    if (LClipartURIEncode(url, entry.name) && strnlen(url, sizeof url) >= sizeof url) abort();
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)LClipartParseIndex(reinterpret_cast<const char*>(data), size, LFuzzVisit, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    char out[260];
    if (LClipartURIEncode(out, text.c_str()) && strnlen(out, sizeof out) >= sizeof out) abort();
    return 0;
}
