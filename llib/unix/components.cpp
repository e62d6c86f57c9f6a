/*
 * Finds, installs, downloads and updates named components kept in the user's Components folder. A
 * request for a component's path looks for an installed file first, then takes a lock shared
 * between processes and downloads a zip, trying a second host if the first fails. The zip is
 * unpacked only when its SHA-256 matches the digest in the component's version file. The version
 * stored in the settings after a download is what the update check later compares with that file.
 * At start-up the shipped components are copied in before permissions are set.
 */
#include "llib/unix/components.h"

#include <strings.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "llib/gen/file.h"
#include "llib/gen/list.h"
#include "llib/gen/settings.h"
#include "llib/net/http.h"
#include "llib/net/sha256.h"
#include "llib/qnv/webaddresses.h"
#include "llib/unix/file.h"
#include "llib/unix/zipfile.h"

// The names only ever built for another processor.
static const char* const szOnlyPowerPCComponents[] = {"a52dec3", "aacdec",  "aacdec3",  "aacenc",   "ffmpeg3",
                                                      "flacdec", "flacdec2", "flacenc", "flacenc2", "mpcenc",
                                                      nullptr};

static constexpr unsigned int kLComponentVersionTimeoutMs = 25000;

// Copies the text whole or not at all: a cut path could name a different file. Callers see a text
// that was too long as "".
static void LComponentCopy(char* out, const std::string& text)
{
    snprintf(out, kLFilePathSize, "%s", text.size() < kLFilePathSize ? text.c_str() : "");
}

static bool LComponentIsFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as a file.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool LComponentIsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A name that can be a file name and a part of an address.
static bool LComponentNameIsPlain(const char* name)
{
    // "." and ".." would mean the folder itself or its parent, and the loop below refuses "/", so
    // an accepted name stays directly inside the folder it is joined to.
    if (!name || !*name || strlen(name) > 200 || !strcmp(name, ".") || !strcmp(name, "..")) return false;
    for (const char* p = name; *p; ++p) {
        const char c = *p;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-'))
            return false;
    }
    return true;
}

// --- Folders and names ---

bool LComponentGetFolder(char* out)
{
    // The path alone is not enough: the result is false when no folder stands there.
    return LFile::GetUserDataFolderAppSubFolder("Components", out) && LComponentIsFolder(out);
}

void LComponentGetBundlesComponentsFolder(char* out)
{
    char resources[kLFilePathSize];
    out[0] = 0;
    if (LGetInstalledApplicationResourcesFolder(resources, sizeof resources))
        LComponentCopy(out, std::string(resources) + "/resources/components");
}

// The comparison ignores case. The answer decides which suffix LComponentGetComponentFileName
// gives the zip.
bool LComponentIsIntelComponentAvailable(const char* name)
{
    for (const char* const* p = szOnlyPowerPCComponents; *p; ++p)
        if (!strcasecmp(*p, name)) return false;
    return true;
}

// The result and out say different things. When the file is missing the result is false, but out
// still holds the path where it belongs, and ProcessDownloadAndInstallComponent uses that as the
// base of the download's name. A null name leaves out empty, and so does one that is not plain
// when the Components folder exists.
bool LComponentIsComponentInstalled(const char* name, char* out)
{
    out[0] = 0;
    if (!name) return false;
    // A name that starts with "infozip", in upper or lower case, stands for the zip tool at its
    // own path and needs no Components folder.
    if (!strncasecmp(name, "infozip", 7)) {
        LComponentCopy(out, kLZipToolPath);
        return LComponentIsFile(out);
    }
    char folder[kLFilePathSize];
    if (!LComponentGetFolder(folder)) {
        LComponentCopy(out, folder);
        return false;
    }
    if (!LComponentNameIsPlain(name)) return false;
    LComponentCopy(out, std::string(folder) + "/" + name);
    // Only a file is a component here; the folder kinds of other systems have no Linux build.
    return out[0] && LComponentIsFile(out);
}

bool LFolderIsEmpty(const char* path)
{
    LFile::FolderIterator it;
    // Open has to find a first entry to succeed, so a folder that cannot be opened counts as empty
    // too.
    return !it.Open(path, "*");
}

// Both names get the same suffix: "codec1" becomes "codec1i.zip" for the address and localBase +
// "i.zip" on disk, while the listed "aacdec" gets plain ".zip". A name that grows too long comes
// back as "".
void LComponentGetComponentFileName(const char* name, const char* localBase, char* remoteName, char* localName)
{
    const char* suffix = LComponentIsIntelComponentAvailable(name) ? "i.zip" : ".zip";
    LComponentCopy(remoteName, std::string(name) + suffix);
    LComponentCopy(localName, std::string(localBase) + suffix);
}

// --- Installing ---

int LComponentInstallNormalComponent(const char* name, const char* file)
{
    // The three install functions return 0 for success and 2 for failure. An unusable folder or
    // name is refused before anything is written.
    char folder[kLFilePathSize];
    if (!LComponentGetFolder(folder) || !LComponentNameIsPlain(name)) return 2;
    const std::string target = std::string(folder) + "/" + name;
    (void)LFile::CopyFile(file, target.c_str());
    // The copy's own result is not used; a file standing at the target decides.
    return LComponentIsFile(target) ? 0 : 2;
}

int LComponentInstallUnzippedComponent(const char* name, const char* source)
{
    char folder[kLFilePathSize];
    if (!LComponentGetFolder(folder) || !LComponentNameIsPlain(name)) return 2;
    const std::string target = std::string(folder) + "/" + name;
    (void)LFile::CopyFolderFiles(source, target.c_str());
    return LComponentIsFolder(target) ? 0 : 2;
}

// Unpacks straight into the Components folder, so the archive itself must hold a file or folder
// with the component's name at its top level.
int LComponentInstallZipComponentOptionallyDeleteZipFile(const char* name, const char* zip, bool deleteZip)
{
    char folder[kLFilePathSize];
    if (!LComponentGetFolder(folder) || !LComponentNameIsPlain(name)) return 2;
    if (!LZipFileExtractAllFiles(zip, folder)) return 2;
    // Reached only after the extraction has succeeded, so a zip that could not be unpacked stays
    // where it was.
    if (deleteZip) unlink(zip);
    // strcmp gives 0 for a match, so "libunrarx64" alone is looked for under a longer file name.
    const std::string item = std::string(folder) + "/" + (strcmp(name, "libunrarx64") ? name : "libunrarx64.dylib");
    if (!LComponentIsFile(item) && !LComponentIsFolder(item)) return 2;
    // The owner alone may run and change it: nobody else can swap what the program runs.
    (void)LFile::SetFolderSecurityAllAccess(item.c_str());
    if (LComponentIsFolder(item)) (void)LFile::DeleteFolderTree((item + "/InstallComponent.app").c_str());
    return 0;
}

// Goes through the shipped entries and installs by kind: folders are copied, zips unpacked and
// other files copied. The zips are not deleted, since they belong to the installed program.
void LComponentInstallBundledComponentsFromResourcesFolder()
{
    char shipped[kLFilePathSize];
    LComponentGetBundlesComponentsFolder(shipped);
    if (!shipped[0] || !LComponentIsFolder(shipped)) return;
    LFile::FolderIterator it;
    if (!it.Open(shipped, "*")) return;
    do {
        char path[kLFilePathSize], name[kLFilePathSize], installed[kLFilePathSize], extension[kLFilePathSize];
        if (!it.GetFilePath(path) || !LFile::_GetFileNameFromPath(name, path)) continue;
        const size_t n = strlen(name);
        // Takes off the "i" that marks a build, so "codec1i" is installed as "codec1". The length
        // test keeps a one-letter name from becoming empty.
        if (n > 1 && name[n - 1] == 'i') name[n - 1] = 0;
        // A component file already in place is not overwritten. In a do-while loop, continue goes
        // to the condition, so it.Next() still moves on.
        if (LComponentIsComponentInstalled(name, installed)) continue;
        if (it.IsFolder()) {
            if (LFolderIsEmpty(path)) continue;
            (void)LComponentInstallUnzippedComponent(name, path);
        } else if (LFile::_GetFileExtensionFromPath(extension, path) > 0 && !strcasecmp(extension, ".zip")) {
            (void)LComponentInstallZipComponentOptionallyDeleteZipFile(name, path, false);
        } else {
            (void)LComponentInstallNormalComponent(name, path);
        }
    } while (it.Next());
}

// Counts the entries below the folder that lack any of the three execute bits: mode 0755 is not
// counted, 0644 is. Folders are entered but not counted themselves.
unsigned long LComponentGetCountOfFilesWithNoExecutePermission(const char* folder)
{
    unsigned long count = 0;
    LFile::FolderIterator it;
    if (!it.Open(folder, "*")) return 0;
    do {
        char path[kLFilePathSize];
        struct stat st;
        // lstat does not follow links, so a link back to a parent folder cannot make the recursion
        // endless.
        if (!it.GetFilePath(path) || lstat(path, &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            count += LComponentGetCountOfFilesWithNoExecutePermission(path);
        else if ((st.st_mode & 0111) != 0111)
            ++count;
    } while (it.Next());
    return count;
}

void LComponentSetPermissionsForAllComponents()
{
    char folder[kLFilePathSize];
    if (!LComponentGetFolder(folder)) return;
    // 0700 for the folder and everything in it: its owner can run every component, and nobody
    // else can change one.
    (void)LFile::SetFolderSecurityAllAccess(folder);
}

void LComponentInstallAtStartUp()
{
    // Installing comes first so that the files just copied get their permissions in the same
    // start.
    LComponentInstallBundledComponentsFromResourcesFolder();
    LComponentSetPermissionsForAllComponents();
}

// --- The cross-process lock ---

static const char kLComponentLockName[] = "com.qnvsoftware.LProcessDownloadAndInstallComponent";
// The wait for the lock is cut into slices of this length, so a stop request is noticed between
// two of them.
static constexpr unsigned int kLComponentLockSliceMs = 100;

// Waits until the lock is taken or the job is asked to stop, with no time limit of its own. The
// caller has to look at result before working, because the constructor also returns without the
// lock when there is no semaphore or the user stops.
LProcessDownloadAndInstallComponentScopedMutex::LProcessDownloadAndInstallComponentScopedMutex(LProcessInterface& job)
    : LSystemLockMutex(kLComponentLockName)
{
    if (semaphoreId == -1) return;
    for (;;) {
        if (Lock(kLComponentLockSliceMs)) {
            result = LProcessResultSuccess;
            return;
        }
        if (job.IsToStop()) {
            result = LProcessResultStopped;
            return;
        }
    }
}

LProcessDownloadAndInstallComponentScopedMutex::~LProcessDownloadAndInstallComponentScopedMutex()
{
    // Gives back only a lock that this object took. Raising the semaphore after a stopped wait
    // would let a second process in beside the one that holds it.
    if (result != LProcessResultSuccess || semaphoreId == -1) return;
    struct sembuf operation;
    operation.sem_num = 0;
    operation.sem_op = 1;
    operation.sem_flg = SEM_UNDO;
    (void)semop(semaphoreId, &operation, 1);
}

// --- The version file ---

// A decimal number in the C locale whatever the user's: digits, an optional "." and digits.
static bool LComponentReadNumber(const char* p, double& value)
{
    value = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p++ - '0');
        digits = true;
    }
    if (*p == '.') {
        // Each digit weighs a tenth of the one before: "6.45" is 6 + 4 * 0.1 + 5 * 0.01. Reading
        // ends at the first other character, so what follows the number is ignored.
        double scale = 0.1;
        for (++p; *p >= '0' && *p <= '9'; ++p, scale /= 10) {
            value += (*p - '0') * scale;
            digits = true;
        }
    }
    // At least one digit is needed on either side, so "." alone is not a number, while ".5" is.
    return digits;
}

// The version is required and the digest is not: a missing or malformed digest still returns true,
// with sha256 left as "". ProcessDownloadComponent then refuses the download. sha256 must hold 65
// bytes.
bool LComponentParseVersionFile(const char* text, double& version, char* sha256)
{
    version = 0;
    sha256[0] = 0;
    const char* found = text ? strstr(text, "version=") : nullptr;
    // 8 is the length of "version=". The digest below is searched from this place on, so it has to
    // follow the version.
    if (!found || !LComponentReadNumber(found + 8, version)) return false;
    const char* digest = strstr(found, "sha256=");
    if (digest) {
        digest += 7;
        size_t n = 0;
        // Setting bit 32 turns "A" to "F" into small letters, so both cases pass. The terminator
        // is not a hex digit, so a short digest ends the loop before reading past the text.
        while (n < 64 && ((digest[n] >= '0' && digest[n] <= '9') || ((digest[n] | 32) >= 'a' && (digest[n] | 32) <= 'f')))
            ++n;
        const char next = digest[n];
        // Exactly 64 digits, ended by the text, a separator or a line end.
        if (n == 64 && (next == 0 || next == '&' || next == '\r' || next == '\n' || next == ' ')) {
            memcpy(sha256, digest, 64);
            sha256[64] = 0;
        }
    }
    return true;
}

LProcessResult Process(LProcessInterface& job, LProcessCheckForComponentUpdate& record)
{
    record.version = 0;
    record.szSha256[0] = 0;
    // The name becomes part of the address, so it is checked before anything is sent.
    if (!LComponentNameIsPlain(record.szName)) return LProcessResultFailure;
    char host[260];
    LQNVGetHost(kLQNVHostVersion, host);
    const std::string url = std::string("https://") + host + "/versions/components/" + record.szName + "_linux.txt";
    int status = 0;
    LVector<unsigned char> reply;
    const LProcessResult fetched = ProcessHTTPSRequest(job, "GET", url.c_str(), nullptr, nullptr, 0, status, reply,
                                                       kLComponentVersionTimeoutMs, kLComponentVersionTimeoutMs);
    if (fetched != LProcessResultSuccess) return fetched;
    if (status != 200) return LProcessResultFailure;
    // Only the first 2,047 bytes of the body are read.
    const uint64_t size = reply.GetSize();
    std::string text;
    // A zero byte ends the text early, because the parser takes a C string.
    for (uint64_t i = 0; i < size && i < 2047 && reply[i]; ++i) text += char(reply[i]);
    return LComponentParseVersionFile(text.c_str(), record.version, record.szSha256) ? LProcessResultSuccess
                                                                                    : LProcessResultFailure;
}

// Asks the version host again and stores the answer with two decimals, so 1.5 becomes "1.50". If
// the request fails the stored version stays as it was.
void LComponentSetVersionNumberInSettingsFromWebsiteHack(const char* name)
{
    LProcessInterfaceVoid quiet;
    LProcessCheckForComponentUpdate record;
    snprintf(record.szName, sizeof record.szName, "%s", name);
    if (Process(quiet, record) != LProcessResultSuccess) return;
    char text[64];
    snprintf(text, sizeof text, "%.2f", record.version);
    (void)LSharedSettingSetString("ComponentVersions", name, text);
}

// --- Downloading ---

LProcessResult ProcessDownloadComponent(LProcessInterface& job, const char* host, const char* name,
                                        const char* localBase)
{
    if (!LComponentNameIsPlain(name) || !localBase || !*localBase) return LProcessResultFailure;
    char remote[kLFilePathSize], local[kLFilePathSize];
    LComponentGetComponentFileName(name, localBase, remote, local);
    if (!remote[0] || !local[0]) return LProcessResultFailure;

    const std::string url = std::string("https://") + host + "/components/linux/" + remote;
    const LProcessResult downloaded = ProcessHTTPSDownloadFile(job, url.c_str(), local, false);
    if (downloaded != LProcessResultSuccess) {
        // Removes what a failed or stopped download may have left, so a partial zip is not taken
        // for a whole one.
        unlink(local);
        return downloaded;
    }
    // The digest comes over TLS from the version host; without a matching one the download is
    // deleted unopened.
    LProcessCheckForComponentUpdate check;
    snprintf(check.szName, sizeof check.szName, "%s", name);
    const LProcessResult checked = Process(job, check);
    // The file is hashed before the zip reader sees it. A version file without a digest counts as
    // a mismatch.
    if (checked != LProcessResultSuccess || !check.szSha256[0] || !LSha256FileMatches(local, check.szSha256)) {
        unlink(local);
        // A stop is kept apart from a failure because the caller tries the next host after a
        // failure.
        return checked == LProcessResultStopped ? LProcessResultStopped : LProcessResultFailure;
    }
    return LComponentInstallZipComponentOptionallyDeleteZipFile(name, local, true) == 0 ? LProcessResultSuccess
                                                                                       : LProcessResultFailure;
}

LProcessResult ProcessDownloadAndInstallComponent(LProcessInterface& job, const char* name, const char*, bool)
{
    job.SetStatus("Download install-on-demand", 0);
    job.SetStatus(name, 1);
    char localBase[kLFilePathSize];
    // When the component is missing, this call also fills localBase with the path it should have.
    if (LComponentIsComponentInstalled(name, localBase)) return LProcessResultSuccess;
    if (!localBase[0]) {
        // A component folder that cannot hold the name: the download goes beside the others.
        char folder[kLFilePathSize];
        if (!LComponentGetFolder(folder) || !LComponentNameIsPlain(name)) return LProcessResultFailure;
        LComponentCopy(localBase, std::string(folder) + "/" + name);
    }
    char host[260];
    LQNVGetHost(kLQNVHostComponents, host);
    LProcessResult result = ProcessDownloadComponent(job, host, name, localBase);
    // The main web host is tried after a failure only; a stop passes through, so the user does not
    // have to cancel twice.
    if (result == LProcessResultFailure) {
        LQNVGetHost(kLQNVHostMainWeb, host);
        result = ProcessDownloadComponent(job, host, name, localBase);
    }
    if (result == LProcessResultSuccess) {
        // Stored only after the install has succeeded, so a failed download does not make the
        // update check believe in a newer version.
        LComponentSetVersionNumberInSettingsFromWebsiteHack(name);
        return LProcessResultSuccess;
    }
    job.SetErrorF("Error downloading component %s", name);
    // Only a file: a folder of that name belongs to someone else's layout.
    if (LComponentIsFile(localBase)) unlink(localBase);
    return result;
}

LProcessResult Process(LProcessInterface& job, LProcessDownloadAndInstallComponent& record)
{
    LProcessDownloadAndInstallComponentScopedMutex mutex(job);
    if (mutex.result != LProcessResultSuccess) return mutex.result;
    // Looks again now that the lock is held: another process may have installed the component
    // during the wait, and then there is nothing to download.
    if (LComponentIsComponentInstalled(record.szName, record.szPath)) return LProcessResultSuccess;
    const LProcessResult result = ProcessDownloadAndInstallComponent(job, record.szName, nullptr, false);
    if (result == LProcessResultStopped) return LProcessResultStopped;
    // The file on disk decides, not the result above. The same call fills szPath for the caller.
    return LComponentIsComponentInstalled(record.szName, record.szPath) ? LProcessResultSuccess : LProcessResultFailure;
}

// Looks without the lock first, so an installed component costs no wait. Otherwise it downloads,
// and out ends up as the path on success or "" on failure or stop.
bool LComponentGetPathDownload(LProcessInterface& job, const char* name, char* out)
{
    if (LComponentIsComponentInstalled(name, out)) return true;
    // A failed lookup can leave the expected path in out, which must not pass for an installed
    // one.
    out[0] = 0;
    LProcessDownloadAndInstallComponent record;
    snprintf(record.szName, sizeof record.szName, "%s", name);
    const bool ok = Process(job, record) == LProcessResultSuccess;
    snprintf(out, kLFilePathSize, "%s", ok ? record.szPath : "");
    return ok;
}

// --- The update check ---

LProcessResult Process(LProcessInterface& job, LProcessCheckForUpdateNamed& record)
{
    record.bUpdated = false;
    char path[kLFilePathSize];
    (void)LComponentIsComponentInstalled(record.szName, path);
    // A missing component counts as version 0, and one without a readable stored version as 1.0.
    double installed = 0;
    if (path[0] && (LComponentIsFile(path) || LComponentIsFolder(path))) {
        char text[260];
        (void)_LSharedSettingGetString("ComponentVersions", record.szName, "", text);
        if (!text[0] || !LComponentReadNumber(text, installed)) installed = 1.0;
    }
    LProcessCheckForComponentUpdate check;
    snprintf(check.szName, sizeof check.szName, "%s", record.szName);
    // If the version file cannot be had, 1.0 stands in for the latest version. A missing
    // component, 0, is then still downloaded, while one installed at 1.0 or later is left alone.
    const double latest = Process(job, check) == LProcessResultSuccess ? check.version : 1.0;
    // Comes before the comparison, since a stopped request has also left latest at 1.0.
    if (job.IsToStop()) return LProcessResultStopped;
    // Success with bUpdated still false means that no update was needed.
    if (installed >= latest) return LProcessResultSuccess;
    if (ProcessDownloadAndInstallComponent(job, record.szName, nullptr, false) != LProcessResultSuccess)
        return LProcessResultFailure;
    char text[260];
    (void)_LSharedSettingGetString("ComponentVersions", record.szName, "", text);
    // A finished download is not yet an update: with latest at 2.10, a stored "2.00" is a failure.
    // Without a stored version it is enough that the component is installed.
    if (text[0]) {
        double now = 0;
        if (!LComponentReadNumber(text, now) || now < latest) return LProcessResultFailure;
    } else {
        char again[kLFilePathSize];
        if (!LComponentIsComponentInstalled(record.szName, again) || !again[0]) return LProcessResultFailure;
    }
    record.bUpdated = true;
    return LProcessResultSuccess;
}

// True only when a newer version was installed. Already current, failed and stopped all give
// false, so a caller that has to tell them apart needs the Process result.
bool LComponentCheckForUpdateNamed(LProcessInterface& job, const char* name, const char*, bool)
{
    LProcessCheckForUpdateNamed record;
    snprintf(record.szName, sizeof record.szName, "%s", name);
    (void)Process(job, record);
    return record.bUpdated;
}
