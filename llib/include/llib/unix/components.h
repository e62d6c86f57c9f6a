// Add-on components: tools and files the program does not carry itself, kept by name in the
// per-user components folder ($XDG_DATA_HOME/Vellumgraph/Components, owner only). Shipped ones
// are installed at every start; missing or outdated ones are downloaded over TLS and unpacked
// only when their SHA-256 matches the digest of their version file.
#pragma once

#include "llib/gen/process.h"
#include "llib/gen/thread.h"

// --- Folders and names ---

// The components folder into out (260 bytes), created 0700 when missing; false when it still
// does not exist.
[[nodiscard]] bool LComponentGetFolder(char* out);
// The shipped components: the resources folder + "/resources/components" (260 bytes).
void LComponentGetBundlesComponentsFolder(char* out);

// Whether the component is installed; out (260 bytes) receives its path or the path that was
// looked for. "infozip..." is the system's /usr/bin/unzip; any other name is a file of that
// name in the components folder (a folder of that name does not count).
bool LComponentIsComponentInstalled(const char* name, char* out);
// False for the names that were only ever built for another processor.
bool LComponentIsIntelComponentAvailable(const char* name);
// True when the folder lists no entry.
bool LFolderIsEmpty(const char* path);
// remoteName = name + suffix, localName = localBase + suffix (260 bytes each); the suffix is
// "i.zip" for names with a current build, ".zip" otherwise.
void LComponentGetComponentFileName(const char* name, const char* localBase, char* remoteName, char* localName);

// --- Installing ---

// Installs every shipped component that is not installed yet (an empty folder is skipped).
void LComponentInstallBundledComponentsFromResourcesFolder();
// Gives the components folder and everything in it to its owner alone (0700).
void LComponentSetPermissionsForAllComponents();
// Files below folder (recursively) that lack an execute bit.
unsigned long LComponentGetCountOfFilesWithNoExecutePermission(const char* folder);
// The start-up pair: shipped components, then their permissions.
void LComponentInstallAtStartUp();

// Each returns 0 on success and 2 on failure.
int LComponentInstallNormalComponent(const char* name, const char* file);
int LComponentInstallUnzippedComponent(const char* name, const char* folder);
int LComponentInstallZipComponentOptionallyDeleteZipFile(const char* name, const char* zip, bool deleteZip);

// --- The cross-process lock of download jobs ---

// Held for a whole download-and-install job, shared by this user's processes. The wait is
// taken in slices with the job's stop test between them, so Cancel ends it.
class LProcessDownloadAndInstallComponentScopedMutex : public LSystemLockMutex {
public:
    explicit LProcessDownloadAndInstallComponentScopedMutex(LProcessInterface& job);
    ~LProcessDownloadAndInstallComponentScopedMutex() override;
    LProcessDownloadAndInstallComponentScopedMutex(const LProcessDownloadAndInstallComponentScopedMutex&) = delete;
    LProcessDownloadAndInstallComponentScopedMutex& operator=(const LProcessDownloadAndInstallComponentScopedMutex&) =
        delete;

    // 0 held, 1 the job was stopped while waiting, 2 no lock could be made.
    LProcessResult result = LProcessResultFailure;
};

// --- Jobs ---

struct LProcessDownloadAndInstallComponent {
    char szName[260] = {};
    char szPath[260] = {};  // the installed component's path
};

struct LProcessCheckForComponentUpdate {
    double version = 0;
    char szName[260] = {};
    char szSha256[65] = {};  // the digest of the component's archive, "" when none is given
};

struct LProcessCheckForUpdateNamed {
    char szName[260] = {};
    char szIgnored[260] = {};
    bool bUpdated = false;
};

// Reads "version=" and its decimal number, and "sha256=" after it, from a version file.
// False when there is no version number.
[[nodiscard]] bool LComponentParseVersionFile(const char* text, double& version, char* sha256 /* 65 */);

LProcessResult Process(LProcessInterface& job, LProcessDownloadAndInstallComponent& record);
LProcessResult Process(LProcessInterface& job, LProcessCheckForComponentUpdate& record);
LProcessResult Process(LProcessInterface& job, LProcessCheckForUpdateNamed& record);

// The component's path into out, downloading it on the caller's job when missing.
[[nodiscard]] bool LComponentGetPathDownload(LProcessInterface& job, const char* name, char* out);
LProcessResult ProcessDownloadAndInstallComponent(LProcessInterface& job, const char* name, const char* ignored,
                                                  bool ignoredFlag);
LProcessResult ProcessDownloadComponent(LProcessInterface& job, const char* host, const char* name,
                                        const char* localBase);
void LComponentSetVersionNumberInSettingsFromWebsiteHack(const char* name);
// True when the component was updated.
bool LComponentCheckForUpdateNamed(LProcessInterface& job, const char* name, const char* ignored, bool ignoredFlag);
