// Start-up of the diagram editor. Until the window toolkit is in place the program
// lists the paper sizes it knows, at 96 dpi.
#include "llib/gen/papersize.h"
#include "llib/gen/stringshort.h"

#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::puts("Vellumgraph: paper sizes at 96 dpi");
    LPaperSizeIterator it;
    for (it.Next(); it.IsValid(); it.Next()) {
        unsigned int w = 0, h = 0;
        LPaperSizeGetPhysicalDimensionsInPixels(it.GetPaperSize(), 96, w, h);
        LStringShortTemplate<char> line;
        line.sprintf("%s: %u x %u", it.GetDisplayName(), w, h);
        std::puts(line.buffer);
    }
    return 0;
}
