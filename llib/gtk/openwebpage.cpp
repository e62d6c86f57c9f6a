// Web pages and files open through the opener the hyperlinks use, so that one seam serves.
#include "llib/gtk/openwebpage.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtk/gtk.h>

#include "llib/gtk/hyperlink.h"
#include "llib/gui/mainwindow.h"

// Longest host and path given without a scheme, terminator included.
static constexpr size_t kLOpenWebPageHostPathMax = 8193;

// Compares without regard to case, so HTTP passes like http. Text without a scheme parses to null
// and is refused.
static bool LOpenWebPageSchemeAllowed(const char* url)
{
    char* scheme = g_uri_parse_scheme(url);
    bool allowed = scheme && (!g_ascii_strcasecmp(scheme, "http") || !g_ascii_strcasecmp(scheme, "https") ||
                              !g_ascii_strcasecmp(scheme, "mailto") || !g_ascii_strcasecmp(scheme, "file"));
    g_free(scheme);
    return allowed;
}

// Handles three forms: a file path is turned into an escaped URI, a bare host gets https, and the
// rest is taken as given. All of them then pass the same check before the opener is called.
bool LOpenWebPage(const char* address)
{
    if (!address || !address[0]) return false;
    std::string url;
    if (!strncmp(address, "file://", 7) || address[0] == '/') {
        const char* path = address[0] == '/' ? address : address + 7;
        char* uri = g_filename_to_uri(path, nullptr, nullptr);
        if (!uri) return false;
        url = uri;
        g_free(uri);
    } else if (!strstr(address, "://") && strncmp(address, "mailto:", 7)) {
        if (strlen(address) + 8 >= kLOpenWebPageHostPathMax) return false;
        url = "https://";
        url += address;
    } else {
        url = address;
    }
    if (!g_uri_is_valid(url.c_str(), G_URI_FLAGS_NONE, nullptr) ||
        !LOpenWebPageSchemeAllowed(url.c_str())) {
        fprintf(stderr, "Vellumgraph: not opening \"%.200s\": not a web, mail or file address.\n", address);
        return false;
    }
    // The setter hands back the opener in use, so setting null and putting the result back is how
    // it is read.
    LHyperLinkURLOpener opener = LCocoaHyperLinkImplSetURLOpener(nullptr);
    LCocoaHyperLinkImplSetURLOpener(opener);
    GtkWidget* view = LMainWindow::pInstance ? LMainWindow::pInstance->hView : nullptr;
    return opener(view, url.c_str());
}
