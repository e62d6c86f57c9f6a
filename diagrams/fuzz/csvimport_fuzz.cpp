// A chart file from outside: any bytes, imported as a CSV file, are refused with a message or
// give a table that every chart kind builds and lays out, without a crash or a leak.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "csvimportfuzz.h"
#include "fuzzprocess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = [] {
        KDSymbolLibrary::Init();
        VgdFuzzSettingsInit();
        char folder[] = "/tmp/vg-fuzz-csv-XXXXXX";
        if (!mkdtemp(folder)) abort();
        return std::string(folder) + "/input.csv";
    }();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    if (fclose(f) != 0) abort();
    if (!KDCSVImportFuzzFile(path.c_str())) abort();
    return 0;
}
