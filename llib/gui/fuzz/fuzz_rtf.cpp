// Feeds arbitrary bytes to the RTF reader; whatever it reads must write back, in both forms, as RTF
// that reads again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "llib/gui/rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    LFormattedText text;
    (void)LRTFToFormattedText(input.c_str(), text);
    LStringLongTemplate<char> rtf;
    LFormattedTextToRTF(text, rtf);
    LFormattedText again;
    if (!LRTFToFormattedText(rtf.GetBuffer(), again)) abort();
    // The form other programs are given reads back too, with the same text.
    LStringLongTemplate<char> given;
    LFormattedTextToPublicRTF(text, given);
    LFormattedText back;
    if (!LRTFToFormattedText(given.GetBuffer(), back) || strcmp(back.text.GetBuffer(), again.text.GetBuffer()) != 0) abort();
    return 0;
}

// The font list fontconfig keeps for the life of the process is not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
