// Feeds arbitrary bytes to the cursor-file hot-spot reader through a scratch file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "llib/gui/guiimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char path[] = "/tmp/vg-fuzz-cursor-XXXXXX";
    static const int fd = mkstemp(path);
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    int x = 0, y = 0;
    if (LGuiCursor::GetCursorFileHotspot(path, x, y) && (x < 0 || x > 0xFFFF || y < 0 || y > 0xFFFF)) abort();
    return 0;
}
