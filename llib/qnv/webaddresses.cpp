// The maker's hosts, read from the settings with built-in defaults.
#include "llib/qnv/webaddresses.h"

#include <cstdio>
#include <cstring>

#include "llib/gen/settings.h"

namespace {

struct LQNVHostEntry {
    const char* setting;
    const char* fallback;
    bool withPath;  // the setting holds a page: host and path
};

// The kind is the index, so the rows must keep the order of the LQNVHost values. A kind added
// without its row would leave null pointers here.
const LQNVHostEntry kHosts[kLQNVHostCount] = {
    {"MainWeb", "www.qnvsoftware.com", false},
    {"SecondWeb", "www2.qnvsoftware.com", false},
    {"Help", "help.qnvsoftware.com", false},
    {"Version", "version.qnvsoftware.com", false},
    {"Components", "download.qnvsoftware.com", false},
    {"CrashUpload", "crash.qnvsoftware.com", false},
    {"Clipart", "clipart.qnvsoftware.com", false},
    {"Search", "search.qnvsoftware.com", false},
    {"Forum", "forum.qnvsoftware.com", false},
    {"FacebookPage", "www.facebook.com/qnvsoftware", true},
    {"TwitterPage", "twitter.com/qnvsoftware", true},
    {"AndroidStorePage", "play.google.com/store/apps/details?id=com.qnvsoftware.vellumgraph", true},
    {"FacebookShare", "www.facebook.com", false},
    {"TwitterShare", "twitter.com", false},
    {"LinkedInShare", "www.linkedin.com", false},
};

bool LQNVIsHostCharacter(char c)
{
    // Plain ranges are used instead of isalnum, whose answer can change with the locale.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A host name with an optional port, and for pages a path after it.
bool LQNVIsPlainHost(const char* text, bool withPath)
{
    const char* p = text;
    if (!LQNVIsHostCharacter(*p)) return false;
    while (LQNVIsHostCharacter(*p)) ++p;
    if (*p == ':') {
        ++p;
        if (*p < '0' || *p > '9') return false;
        while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p) return true;
    if (!withPath || *p != '/') return false;
    // Starts on the "/" itself, which is in the accepted list. A colon is not, so one cannot
    // appear in the path.
    for (; *p; ++p)
        if (!LQNVIsHostCharacter(*p) && !strchr("/_~?=&%", *p)) return false;
    return true;
}

}  // namespace

const char* LQNVHostSettingName(LQNVHost kind)
{
    if (kind < 0 || kind >= kLQNVHostCount) return "";
    return kHosts[kind].setting;
}

// out must hold 260 bytes. A setting that is missing or not accepted gives the fallback, so out
// stays empty just for a kind outside the table.
void LQNVGetHost(LQNVHost kind, char* out)
{
    out[0] = 0;
    if (kind < 0 || kind >= kLQNVHostCount) return;
    char value[260];
    (void)LUserSettingGetString("WebHosts", kHosts[kind].setting, "", value);
    const char* host = value[0] && LQNVIsPlainHost(value, kHosts[kind].withPath) ? value : kHosts[kind].fallback;
    snprintf(out, 260, "%s", host);
}

// scheme + host + path + query into out; false (out "") when it does not fit.
static bool LQNVFormat(char* out, size_t size, const char* scheme, LQNVHost kind, const char* path, const char* query)
{
    if (!out || size == 0) return false;
    out[0] = 0;
    char host[260];
    LQNVGetHost(kind, host);
    if (!host[0]) return false;
    int n = snprintf(out, size, "%s%s%s%s", scheme, host, path ? path : "", query ? query : "");
    // snprintf returns the length without the terminator, so a text of exactly size characters is
    // already too long. The cut text is cleared so that it cannot be used as an address.
    if (n < 0 || size_t(n) >= size) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool LQNVMakeHostPath(char* out, size_t size, LQNVHost kind, const char* path)
{
    return LQNVFormat(out, size, "", kind, path, nullptr);
}

// path and query are joined as given, so the caller supplies the leading "/" and "?".
bool LQNVMakeWebAddress(char* out, size_t size, LQNVHost kind, const char* path, const char* query)
{
    return LQNVFormat(out, size, "https://", kind, path, query);
}
