#include "llib/gen/locale.h"

#include <unistd.h>

#include <clocale>
#include <cstring>
#include <mutex>

// --- Process locale ---

// glibc numbers its categories 0 to 12 (LC_ALL is 6); room for all of them.
static constexpr int kLLocaleCategories = 16;
static char gLocaleNames[kLLocaleCategories][260];

static void LLocaleSetOnce()
{
    // The user's locale for text and messages; numbers stay "C" so that every number written to
    // a file or the network reads back the same under any locale.
    setlocale(LC_ALL, "");
    setlocale(LC_NUMERIC, "C");
    for (int category = 0; category < kLLocaleCategories; ++category) {
        const char* name = setlocale(category, nullptr);
        if (!name) continue;
        strncpy(gLocaleNames[category], name, sizeof gLocaleNames[category] - 1);
    }
}

const char* LGetLocale(int category)
{
    static std::once_flag once;
    std::call_once(once, LLocaleSetOnce);
    if (category < 0 || category >= kLLocaleCategories) return "";
    return gLocaleNames[category];
}

// --- Command line ---

int gargc = 0;
char** gargv = nullptr;

void LUnixAppCopyCommandLineArguments(int argc, char** argv)
{
    char** copy = new char*[size_t(argc > 0 ? argc : 0) + 1];
    int count = 0;
    for (int i = 0; i < argc; ++i) {
        if (i == 1 && argv[i] && strncmp(argv[i], "-psn", 4) == 0) continue;
        copy[count++] = argv[i];
    }
    copy[count] = nullptr;
    delete[] gargv;
    gargv = copy;
    gargc = count;
}

// --- User ---

bool LIsUserRoot()
{
    return getuid() == 0;
}
