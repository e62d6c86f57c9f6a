// Memory figures of the machine and the process, and the operating-system version.
#pragma once

#include <cstdint>

// Memory that can be handed out without swapping (the kernel's estimate of free plus
// reclaimable pages); 0 when the figures cannot be read.
uint64_t LMemoryGetAvailableVirtualMemorySize();
// Free pages only; 0 when unavailable.
uint64_t LMemoryGetLargestFreeRegionSize();
// The smaller of the available memory and what the data-segment limit still allows the
// process; the largest value when the limit cannot be read.
uint64_t LMemoryGetFreeHeapSize();

// Asks the kernel to back the whole 2 MiB pages inside a large block not yet touched with huge
// pages, so that its first touch costs one fault per 2 MiB instead of one per 4 KiB. Blocks
// under 8 MiB are left as they are; the advice is only advice and never fails the caller.
void LMemoryAdviseHugePages(void* block, uint64_t bytes);

// The version of the running distribution ("VERSION_ID" of os-release, else the kernel
// release), each part cut to one byte; missing parts are 0. Worked out once and cached.
void LGetOSVersion(unsigned char& major, unsigned char& minor, unsigned char& patch);
void LGetOSVersion(unsigned char& major, unsigned char& minor);

// Takes "VERSION_ID" (quoted or not) from the text of an os-release file and splits it at "."
// into three numbers, missing parts 0; false when the text names no version.
[[nodiscard]] bool LGetOSVersionFromOSRelease(const char* text, unsigned char& major, unsigned char& minor,
                                              unsigned char& patch);
