// Feeds arbitrary bytes to the hand-over record check, as they came and zero-padded to a whole
// record: an accepted record must have a count of 1 to 128 and a terminated text in every slot.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "llib/gtk/mainwindowpipe.h"

static void LFuzzCheck(const uint8_t* data, size_t size)
{
    CopyData* record = new CopyData();
    if (LCopyDataAccept(data, size, *record)) {
        if (size != kCopyDataSize || record->count < 1 || record->count > CopyData::kSlots) abort();
        for (int i = 0; i < CopyData::kSlots; ++i)
            if (strnlen(record->args[i], CopyData::kSlotSize) >= size_t(CopyData::kSlotSize)) abort();
    }
    delete record;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LFuzzCheck(data, size);
    std::vector<uint8_t> whole(kCopyDataSize, 0);
    memcpy(whole.data(), data, size < kCopyDataSize ? size : kCopyDataSize);
    LFuzzCheck(whole.data(), whole.size());
    return 0;
}
