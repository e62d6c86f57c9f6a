// Document files from outside: any bytes load without a crash, a leak or a huge allocation.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "documentfile.h"
#include "documentmanager.h"
#include "documentview.h"
#include "fuzzprocess.h"
#include "symbollib.h"

namespace {

struct Yes : KDLoadVersionQuestion {
    // Answering yes lets a file that claims a later version go on into the loader instead of
    // stopping at the question.
    bool ContinueLaterVersion(const char*, int) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VgdFuzzInitOnce();
    const int fd = memfd_create("vgdfuzz", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t done = 0;
    // One write may take fewer bytes than asked, so the rest follows from done on.
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    char path[64];
    // Opening the descriptor's /proc path starts a new read at offset 0, so no seek back is
    // needed.
    snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    {
        KDDocumentManager document;
        KDDocumentView view;
        Yes yes;
        (void)KDLoadDocumentFile(path, &document, &view, &yes);
    }
    close(fd);
    return 0;
}
