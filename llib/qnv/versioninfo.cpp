// The version-information file: its address, its reading and the job that fetches it.
#include "llib/qnv/versioninfo.h"

#include <locale.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "llib/gen/list.h"
#include "llib/net/http.h"
#include "llib/qnv/webaddresses.h"

double LQNVAppVersion() { return 6.45; }

// The value after key (searched from *from) up to the next "&" into out; moves *from past it.
static bool LQNVVersionValue(const char*& from, const char* key, char* out)
{
    const char* at = strstr(from, key);
    if (!at) return false;
    at += strlen(key);
    const char* end = strchr(at, '&');
    const size_t length = end ? size_t(end - at) : strlen(at);
    // 260 counts the terminator, so the longest value is 259 characters. A longer one fails before
    // out or from is changed.
    if (length >= 260) return false;
    memcpy(out, at, length);
    out[length] = 0;
    // The next search starts here, at the "&" or the end, which is what fixes the order of the
    // keys.
    from = at + length;
    return true;
}

bool LQNVParseVersionInfo(const char* text, LProcessCheckForVersionUpdates& record)
{
    // Clears what an earlier use left in the record. A later failure can still leave the version
    // filled, so callers go by the result.
    record = LProcessCheckForVersionUpdates();
    if (!text) return false;
    char number[260];
    const char* from = text;
    if (!LQNVVersionValue(from, "version=", number)) return false;
    // Created once and kept. In the C locale "7.5" reads as 7.5 even where the user's decimal sign
    // is a comma.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    record.version = cLocale ? strtod_l(number, nullptr, cLocale) : atof(number);
    return LQNVVersionValue(from, "info=", record.szInfo) && LQNVVersionValue(from, "download=", record.szDownload);
}

LProcessResult Process(LProcessInterface& job, LProcessCheckForVersionUpdates& record)
{
    job.SetStatus("Checking for updated version...", 0);
    job.SetStatus("This should be quick. Please wait a moment...", 1);
    job.SetProgress(0);
    if (job.IsToStop()) return LProcessResultStopped;
    char url[600];
    if (!LQNVMakeWebAddress(url, sizeof url, kLQNVHostVersion, "/versions/vellumgraph_mac.txt", nullptr))
        return LProcessResultFailure;
    int status = 0;
    LVector<unsigned char> reply;
    const LProcessResult result = ProcessHTTPSRequest(job, "GET", url, nullptr, nullptr, 0, status, reply, 17048, 17048);
    // A stop or a failed request is handed on unchanged, so the caller can tell them apart.
    if (result != LProcessResultSuccess) return result;
    if (status < 200 || status > 299) return LProcessResultFailure;
    // The file is read into 2,048 bytes.
    char text[2048];
    // One byte is kept for the terminator: a 5,000-byte reply is cut to 2,047.
    const uint64_t n = reply.size < sizeof text - 1 ? reply.size : sizeof text - 1;
    memcpy(text, reply.data, n);
    text[n] = 0;
    if (!LQNVParseVersionInfo(text, record)) return LProcessResultFailure;
    job.SetProgress(1);
    return LProcessResultSuccess;
}

void LQNVDistributorURL(char* out, const char* value)
{
    out[0] = 0;
    if (!value || !value[0]) return;
    // Both formats are literals, so a "%" in the value is copied as it is. A result that does not
    // fit in 260 bytes becomes "".
    if (snprintf(out, 260, strstr(value, "://") ? "%s" : "http://%s", value) >= 260) out[0] = 0;
}

bool LQNVIsWebAddress(const char* address)
{
    return address && (!strncasecmp(address, "http://", 7) || !strncasecmp(address, "https://", 8)) &&
           address[address[4] == ':' ? 7 : 8] != 0;
}
