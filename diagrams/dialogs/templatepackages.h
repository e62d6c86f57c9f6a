// Template packages: the server's list "packages.txt" (category, template file name, server
// path, version, SHA-256 of the zip), the entries of one category whose template is not yet on
// disk, and the jobs that fetch the list and install the packages into the category's template
// folder. The list, the zips and what they hold are outside input: a line with a name or
// version that could reach a path is skipped, a zip is unpacked only when its digest matches,
// and only the listed template leaves the zip. No toolkit calls.
#pragma once

#include <cstddef>

#include "llib/gen/process.h"

// One waiting package; items form a singly linked list, newest at the head.
struct KDPackageItem {
    KDPackageItem* next = nullptr;  // owned by the list
    char name[260] = {};            // the template's file name inside the package
    char category[260] = {};
    char serverPath[260] = {};
    char version[260] = {};
    char sha256[260] = {};  // of the zip, as the list gives it
};

// Frees every item of the list and empties it.
void KDPackageListFree(KDPackageItem*& head);
// The number of items.
size_t KDPackageListCount(const KDPackageItem* head);

// Settings section and key of the package server's base address.
extern const char* const kKDTemplateServerSection;  // "WebHosts"
extern const char* const kKDTemplateServerKey;      // "TemplatePackages"
extern const char* const kKDTemplateServerDefault;  // on the maker's download host
// The base address from the settings (the default when none is stored) into out (260 bytes);
// false (out "") when it is not an https address.
[[nodiscard]] bool KDTemplateServerBaseAddress(char* out);
// base + "/" + path into out (260 bytes); false when it does not fit or is not https.
[[nodiscard]] bool KDTemplateServerAddress(const char* base, const char* path, char* out);

// Documents/Vellumgraph/Templates/<category> into out (260 bytes).
[[nodiscard]] bool KDTemplateCategoryFolder(const char* category, char* out);
// The same, creating each missing folder on the way (0700).
[[nodiscard]] bool KDTemplateCreateCategoryFolder(const char* category, char* out);

// A package name or version that may reach a path: no "/", "\", "..", "*", "?" or control
// byte; a name also needs more than four characters.
[[nodiscard]] bool KDPackageNameAccepted(const char* name);
[[nodiscard]] bool KDPackageVersionAccepted(const char* version);
// The template name less its four-character extension, "_", the version and ".vgd" into out
// (260 bytes); false when it does not fit.
[[nodiscard]] bool KDPackageLocalName(const char* name, const char* version, char* out);
// fileName is stem + "_" + digits and dots + ".vgd" (extension in any case): an earlier
// version of the template whose name less its extension is stem.
[[nodiscard]] bool KDPackageIsVersionOf(const char* stem, const char* fileName);

// Reads the list at path (shared lock, up to 5,000 ms) and pushes, at the head of list, every
// accepted line of category (case ignored) whose local name is missing in folder. The number
// of lines of the category that were refused.
size_t KDPackageListRead(const char* path, const char* category, const char* folder, KDPackageItem*& list);

// The list download: progress 0, then the https download of source into destination without
// following a redirect.
struct KDProcessPackageDownloader {
    char destination[260] = {};
    char source[260] = {};
};
LProcessResult Process(LProcessInterface& job, KDProcessPackageDownloader& data);

// The package downloads into destination; every package of the list in order, a failed one
// skipped. 1 when stopped, else 0.
struct KDProcessPackageListDownloader {
    KDPackageItem* list = nullptr;  // not owned
    char destination[260] = {};
    char baseAddress[260] = {};
};
LProcessResult Process(LProcessInterface& job, KDProcessPackageListDownloader& data);

// Installs the template of one downloaded package: the zip's digest must match, the zip is
// unpacked into a private folder of the cache, the listed template alone is copied into folder
// under its local name (written beside it and renamed), and then one earlier version of it
// is deleted. False, with nothing installed or deleted, when any check fails.
[[nodiscard]] bool KDPackageInstall(const KDPackageItem& item, const char* zip, const char* folder);

// Where the list fetch and the package job run and how a failure is told: the chooser runs
// them in modal progress dialogs and shows an alert; tests run them directly.
class KDTemplatePackageHost {
public:
    virtual LProcessResult RunListDownload(KDProcessPackageDownloader& data) = 0;
    virtual LProcessResult RunPackageDownload(KDProcessPackageListDownloader& data) = 0;
    virtual void ShowConnectionError() = 0;

protected:
    ~KDTemplatePackageHost() = default;
};

extern const char* const kKDConnectionErrorCaption;  // "Connection Error"
extern const char* const kKDConnectionErrorText;

// Fetches the list and replaces list with the category's new packages; false when the list
// could not be fetched (the connection error told unless it was stopped).
[[nodiscard]] bool KDTemplateLoadAvailablePackages(KDTemplatePackageHost& host, const char* category,
                                                   KDPackageItem*& list);
// Fetches the list and installs the category's new packages; the list is freed afterwards.
void KDTemplateDownloadPackages(KDTemplatePackageHost& host, const char* category, KDPackageItem*& list);
