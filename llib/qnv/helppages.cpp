// The maker's pages by name and the help pages by topic.
#include "llib/qnv/helppages.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "llib/gen/settings.h"
#include "llib/gen/stringtools.h"
#include "llib/qnv/usagestats.h"
#include "llib/qnv/webaddresses.h"
#include "llib/unix/file.h"

// Builds web and help page addresses into caller buffers, each emptied first so that an overlong
// name leaves an empty string. Help lookup prefers a regular file in the local help folder and
// otherwise falls back to the online address. LGetQNVWebPageURL needs a buffer of 260 bytes, the
// help functions one of kLTrackedURLSize.
void LGetQNVWebPageURL(char* out, const char* page)
{
    out[0] = 0;
    if (!page) return;
    // A leading '+' selects the second web host and is left out of the path.
    const bool second = page[0] == '+';
    char path[260];
    if (snprintf(path, sizeof path, "/%s.html", second ? page + 1 : page) >= int(sizeof path)) return;
    (void)LQNVMakeWebAddress(out, 260, second ? kLQNVHostSecondWeb : kLQNVHostMainWeb, path, nullptr);
}

void LHelpGetOnlineHelpPageURL(char* out, const char* topic, bool beta)
{
    out[0] = 0;
    char path[600];
    if (snprintf(path, sizeof path, "/help/en/%s/mac%s/%s.html", "vellumgraph", beta ? "/beta" : "", topic) >=
        int(sizeof path))
        return;
    if (!LQNVMakeWebAddress(out, kLTrackedURLSize, kLQNVHostHelp, path, nullptr)) return;
    if (beta) return;
    const uint64_t used = strlen(out);
    LFixedLengthStringWriterTemplate<char> writer(out + used, kLTrackedURLSize - 1 - used);
    // Common comes first because it opens the query with '?'; the usage part and the numbers below
    // continue it with '&'.
    LTrackingParametersAppendCommon(writer);
    LTrackingParametersAppendUsage(writer);
    int days = 0;
    (void)LAppGetDaysSinceFirstInstalled(days);
    (void)sprintf(writer, "&days=%d&runs=%d", days, LUserSettingGet<int>("Settings", "Runs", 0) + 1);
}

void LHelpGetHelpPageFilePath(char* out, const char* topic)
{
    out[0] = 0;
    char folder[260];
    if (LFile::GetHelpFolder(folder) && folder[0]) {
        char path[600];
        struct stat st;
        // A cut path is rejected before stat, and a directory of that name doesn't count as a
        // page.
        if (snprintf(path, sizeof path, "%s/%s.html", folder, topic) < int(sizeof path) && stat(path, &st) == 0 &&
            S_ISREG(st.st_mode)) {
            snprintf(out, kLTrackedURLSize, "file://%s", path);
            return;
        }
    }
    LHelpGetOnlineHelpPageURL(out, topic, false);
}

bool LQNVRefDataGetURIEncoded(LStringLongTemplate<char>& out)
{
    LStringLongTemplate<char> value;
    (void)_LSettingGetString(kLSettingsUserCurrent, "Software", "RefData", "", value);
    out.Clear();
    struct Writer {
        LStringLongTemplate<char>& text;
        void Put(char c) { text.Append(c); }
    } writer{out};
    // Encoding works on single bytes, so a two-byte UTF-8 letter becomes two escapes: C3 A9 gives
    // %C3%A9.
    for (const char* p = value.GetBuffer(); *p; ++p) LURIEncodeToWriterDirect(writer, *p);
    return out.length > 0;
}
