// The toolkit, started once for the benchmarks that open windows.
#pragma once

#include "llib/gtk/window.h"

// False without a display.
inline bool VGBenchToolkitReady()
{
    static const bool ready = [] {
        int argc = 1;
        static char name[] = "bench_diagrams";
        static char* args[] = {name, nullptr};
        char** argv = args;
        return LToolkitInit(&argc, &argv);
    }();
    return ready;
}
