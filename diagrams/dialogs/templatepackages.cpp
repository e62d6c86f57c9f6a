// Template packages: the list, the filter of its lines, the download jobs and the install.
#include "dialogs/templatepackages.h"

#include <fcntl.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "llib/gen/csv.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/gen/stream.h"
#include "llib/net/http.h"
#include "llib/net/sha256.h"
#include "llib/unix/zipfile.h"

// Turns the server's package list into template files on disk. KDTemplateLoadAvailablePackages has
// the host fetch packages.txt into the temp folder, and KDPackageListRead filters it into a linked
// list of packages not yet on disk. KDTemplateDownloadPackages lends that list to the package job,
// which downloads one zip at a time and hands it to KDPackageInstall. Paths and addresses are
// built in 260-byte buffers, and one that does not fit is refused, not cut. The caller's head
// pointer owns the list, so it may be freed only once the job has ended.
const char* const kKDTemplateServerSection = "WebHosts";
const char* const kKDTemplateServerKey = "TemplatePackages";
const char* const kKDTemplateServerDefault = "https://download.qnvsoftware.com/stock/vellumgraph";
const char* const kKDConnectionErrorCaption = "Connection Error";
const char* const kKDConnectionErrorText =
    "Package Finder could not connect to the package server. Please make sure you have a valid internet connection.";

// A template leaves its zip only up to this size.
static constexpr off_t kKDPackageTemplateMaximum = off_t(256) << 20;

// --- The list of items ---

void KDPackageListFree(KDPackageItem*& head)
{
    // The next pointer is saved before the delete, because it lies inside the item being freed.
    // The loop ends with head null, so a second call does nothing.
    while (head) {
        KDPackageItem* next = head->next;
        delete head;
        head = next;
    }
}

size_t KDPackageListCount(const KDPackageItem* head)
{
    size_t n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

// --- Addresses and folders ---

static bool KDPackageIsHTTPS(const char* address)
{
    return strncasecmp(address, "https://", 8) == 0 && address[8] && address[8] != '/';
}

bool KDTemplateServerBaseAddress(char* out)
{
    out[0] = 0;
    char value[260] = {};
    (void)_LUserSettingGetString(kKDTemplateServerSection, kKDTemplateServerKey, kKDTemplateServerDefault, value);
    // A setting stored as an empty text counts as not set and gives the default.
    const char* base = value[0] ? value : kKDTemplateServerDefault;
    if (!KDPackageIsHTTPS(base)) return false;
    size_t n = strlen(base);
    while (n > 8 && base[n - 1] == '/') --n;  // the paths are joined with one "/"
    if (n >= 260) return false;
    memcpy(out, base, n);
    // The copy stops at the trimmed length and so brings no terminator with it.
    out[n] = 0;
    return true;
}

// first + separator + second into out (260 bytes); false (out "") when it does not fit.
static bool KDPackageJoin(char* out, const char* first, const char* separator, const char* second)
{
    // snprintf returns the length the whole text needs, so 260 or more means it was cut. The
    // longest text that passes has 259 characters.
    const int n = snprintf(out, 260, "%s%s%s", first, separator, second);
    if (n >= 0 && n < 260) return true;
    out[0] = 0;
    return false;
}

bool KDTemplateServerAddress(const char* base, const char* path, char* out)
{
    // Cleared here as well, since KDPackageJoin does not run when the https test fails.
    out[0] = 0;
    return KDPackageIsHTTPS(base) && KDPackageJoin(out, base, "/", path);
}

bool KDTemplateCategoryFolder(const char* category, char* out)
{
    out[0] = 0;
    char documents[260];
    return LFile::GetUserDocumentsFolder(documents) &&
           KDPackageJoin(out, documents, "/Vellumgraph/Templates/", category);
}

bool KDTemplateCreateCategoryFolder(const char* category, char* out)
{
    if (!KDTemplateCategoryFolder(category, out)) return false;
    if (LFile::TestFolderExists(out)) return true;
    // Our own folders are private.
    (void)LFile::CreateFolderTree(out, 0700);
    // The folder test decides, not the result of the creation, so a folder that someone else made
    // in the meantime counts as success.
    return LFile::TestFolderExists(out);
}

// --- The filter of list lines ---

static bool KDPackageTextAccepted(const char* text)
{
    // Two dots in a row are refused wherever they stand, so "a..b" fails too, while the single
    // dots of "1.2.0" pass.
    if (strstr(text, "..")) return false;
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and
    // fall below 0x20; accented names pass.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 || *p == 0x7F || *p == '/' || *p == '\\' || *p == '*' || *p == '?') return false;
    return true;
}

bool KDPackageNameAccepted(const char* name)
{
    // More than four characters leaves at least one for the stem once KDPackageLocalName drops the
    // last four.
    return strlen(name) > 4 && KDPackageTextAccepted(name);
}

bool KDPackageVersionAccepted(const char* version)
{
    // An empty version passes here; KDPackageListRead has put "1.0.0" in its place before it asks.
    return KDPackageTextAccepted(version);
}

bool KDPackageLocalName(const char* name, const char* version, char* out)
{
    out[0] = 0;
    const size_t length = strlen(name);
    if (length <= 4) return false;
    // The last four characters are dropped whatever they are: "Flow.vgd" with version "1.2.0"
    // gives "Flow_1.2.0.vgd". The length test above keeps the subtraction from wrapping round.
    const int n = snprintf(out, 260, "%.*s_%s.vgd", int(length - 4), name, version);
    if (n < 0 || n >= 260) {
        out[0] = 0;
        return false;
    }
    return true;
}

bool KDPackageIsVersionOf(const char* stem, const char* fileName)
{
    const size_t s = strlen(stem), f = strlen(fileName);
    // The 6 stands for "_", at least one version character and the four of ".vgd": stem "Flow"
    // needs ten characters, as in "Flow_1.vgd". Testing the length first keeps the later indexes
    // in range.
    if (f < s + 6 || strncmp(fileName, stem, s) != 0 || fileName[s] != '_') return false;
    if (strcasecmp(fileName + f - 4, ".vgd") != 0) return false;
    // Only digits and dots may stand between, so for stem "Flow" the file "Flow_Chart_1.0.vgd"
    // fails at the "C" and another template's file is not taken for a version of this one.
    for (size_t i = s + 1; i < f - 4; ++i)
        if (!(fileName[i] >= '0' && fileName[i] <= '9') && fileName[i] != '.') return false;
    return true;
}

// A digest column: 64 hexadecimal digits.
static bool KDPackageDigestAccepted(const char* text)
{
    size_t n = 0;
    for (; text[n]; ++n) {
        const char c = text[n];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return n == 64;
}

size_t KDPackageListRead(const char* path, const char* category, const char* folder, KDPackageItem*& list)
{
    size_t refused = 0;
    LCSVFileReader reader(path, 5000);
    for (; !reader.IsAtEnd(); reader.Next()) {
        LCSVReaderRow row(reader.GetRow());
        // The unique_ptr frees the item on each continue below; only release() hands it to the
        // list.
        std::unique_ptr<KDPackageItem> item(new KDPackageItem);
        // A column too long for its field refuses the line rather than naming a cut file.
        bool fits = row.GetCol(item->category);
        // Lines of other categories leave here, before they can count as refused.
        if (strcasecmp(item->category, category) != 0) continue;
        // GetCol stands before "&& fits" because the columns are taken in the order of the calls.
        // The other way round, one column that is too long would skip the calls after it.
        fits = row.GetCol(item->name) && fits;
        fits = row.GetCol(item->serverPath) && fits;
        fits = row.GetCol(item->version) && fits;
        fits = row.GetCol(item->sha256) && fits;
        // The default must be set before the local name is built, so that "Flow.vgd" without a
        // version is looked for as "Flow_1.0.0.vgd".
        if (!item->version[0]) snprintf(item->version, sizeof item->version, "1.0.0");
        char local[260], localPath[260];
        if (!fits || !KDPackageNameAccepted(item->name) || !KDPackageVersionAccepted(item->version) ||
            !item->serverPath[0] || !KDPackageDigestAccepted(item->sha256) ||
            !KDPackageLocalName(item->name, item->version, local) ||
            !LFile::_MakeFilePath(localPath, folder, local, "")) {
            ++refused;
            continue;
        }
        // The version is part of the local name, so a template on disk in one version is still
        // listed when the server offers another. A template already there is passed over without
        // counting as refused.
        if (LFile::TestFileExists(localPath)) continue;
        // Pushing at the head reverses the order: the last accepted line of the file is downloaded
        // first.
        item->next = list;
        list = item.release();
    }
    return refused;
}

// --- Jobs ---

LProcessResult Process(LProcessInterface& job, KDProcessPackageDownloader& data)
{
    job.SetProgress(0);
    // Tested here too, because the job takes whatever source its data holds.
    if (!KDPackageIsHTTPS(data.source)) return LProcessResultFailure;
    return ProcessHTTPSDownloadFile(job, data.source, data.destination, false);
}

// The template file of the unpacked package at path: a regular file of bounded size, its
// bytes copied into target (a new file beside it, renamed into place).
static bool KDPackageCopyTemplate(const char* path, const char* target)
{
    // O_NOFOLLOW makes the open fail when the unpacked entry is a symbolic link, so a link in the
    // zip cannot bring in a file from elsewhere.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    // The checks use the open descriptor, not the path, so they apply to the very file that is
    // read. A size of exactly 268,435,456 bytes still passes.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kKDPackageTemplateMaximum;
    if (ok) {
        LOutputStreamFile out;
        ok = out.OpenAtomic(target, 0666);
        if (ok) {
            LProcessInterfaceVoid quiet;
            char buffer[65536];
            for (;;) {
                const ssize_t n = read(fd, buffer, sizeof buffer);
                // A read error is negative and clears ok, then leaves through the next line; zero
                // is the end of the file and leaves ok as it is.
                if (n < 0) ok = false;
                if (n <= 0) break;
                if (out.Write(quiet, buffer, uint64_t(n)) != LProcessResultSuccess) {
                    ok = false;
                    break;
                }
            }
            // Commit is reached only after a complete copy. Otherwise the stream is closed without
            // it, and the comma expression yields false.
            ok = ok ? out.Commit() : ((void)out.Close(), false);
        }
    }
    close(fd);
    return ok;
}

// Deletes the first earlier version of the template (in byte order) other than keep.
static void KDPackageDeleteEarlierVersion(const char* folder, const char* name, const char* keep)
{
    // Needs a name of more than four characters, which KDPackageInstall has checked before it
    // calls.
    const std::string stem(name, strlen(name) - 4);
    std::string first;
    LFile::FolderIterator it;
    if (it.Open(folder, "*.vgd")) {
        do {
            const char* entry = it.GetFileName();
            if (it.IsFolder() || strcmp(entry, keep) == 0 || !KDPackageIsVersionOf(stem.c_str(), entry)) continue;
            // One file goes per install: with 1.0.0 and 1.1.0 beside a new 1.2.0, 1.0.0 is deleted
            // and 1.1.0 stays.
            if (first.empty() || strcmp(entry, first.c_str()) < 0) first = entry;
        } while (it.Next());
    }
    it.Close();
    if (first.empty()) return;
    char path[260];
    if (LFile::_MakeFilePath(path, folder, first.c_str(), "")) (void)unlink(path);
}

bool KDPackageInstall(const KDPackageItem& item, const char* zip, const char* folder)
{
    char local[260], target[260];
    // The name and version are checked again, since the item need not come from KDPackageListRead.
    if (!KDPackageNameAccepted(item.name) || !KDPackageVersionAccepted(item.version) ||
        !KDPackageLocalName(item.name, item.version, local) || !LFile::_MakeFilePath(target, folder, local, ""))
        return false;
    // The digest is compared before anything is unpacked, so a damaged or exchanged zip never
    // reaches the extractor.
    if (!LSha256FileMatches(zip, item.sha256)) return false;
    // The local name taken meanwhile: the template is there already.
    if (LFile::TestFileExists(target)) return false;
    char cache[260];
    if (!LFile::GetTempFolder(cache)) return false;
    char staging[kLFilePathSize + 32];
    // A cut path would lose the closing XXXXXX, which mkdtemp needs and replaces in place with a
    // unique ending.
    if (snprintf(staging, sizeof staging, "%s/TemplatePackage.XXXXXX", cache) >= int(sizeof staging)) return false;
    if (!mkdtemp(staging)) return false;  // 0700
    // From here on failures are gathered in ok instead of returning, so that the staging folder is
    // deleted on every path.
    bool ok = LZipFileExtractAllFiles(zip, staging);
    char unpacked[260];
    ok = ok && LFile::_MakeFilePath(unpacked, staging, item.name, "") && KDPackageCopyTemplate(unpacked, target);
    (void)LFile::DeleteFolderTree(staging);
    // Deleting comes last, so a failed copy leaves the earlier version in place.
    if (ok) KDPackageDeleteEarlierVersion(folder, item.name, local);
    return ok;
}

LProcessResult Process(LProcessInterface& job, KDProcessPackageListDownloader& data)
{
    job.SetProgress(0);
    char cache[260];
    if (!LFile::GetTempFolder(cache)) return LProcessResultFailure;
    if (!LFile::TestFolderExists(data.destination)) (void)LFile::CreateFolderTree(data.destination, 0700);
    const size_t n = KDPackageListCount(data.list);
    double p = 0.1;
    for (const KDPackageItem* item = data.list; item; item = item->next) {
        // The list download is given the first tenth and the packages share the rest: three
        // packages start at 0.1, 0.4 and 0.7. The division is reached only with at least one item.
        const double step = 0.9 / double(n);
        job.SetProgress(p);
        job.SetStatusF(0, "Downloading %s...", item->name);
        char url[260], zip[260];
        char zipName[260];
        const int zn = snprintf(zipName, sizeof zipName, "%s.zip", item->name);
        // The name is checked before it becomes part of a path in the temp folder. A package
        // skipped here still moves the progress on by its share.
        if (!KDPackageNameAccepted(item->name) || zn < 0 || zn >= int(sizeof zipName) ||
            !KDTemplateServerAddress(data.baseAddress, item->serverPath, url) ||
            !LFile::_MakeFilePath(zip, cache, zipName, "")) {
            p += step;
            continue;
        }
        (void)unlink(zip);
        LProcessInterfaceSubProcess part(job, p, step);
        const LProcessResult got = ProcessHTTPSDownloadFile(part, url, zip, false);
        p += step;
        // A stop ends the whole job, while another failure only passes on to the next package;
        // templates installed before the stop remain.
        if (got == LProcessResultStopped) {
            (void)unlink(zip);
            return LProcessResultStopped;
        }
        if (got == LProcessResultSuccess) (void)KDPackageInstall(*item, zip, data.destination);
        (void)unlink(zip);
    }
    job.SetProgress(1);
    return LProcessResultSuccess;
}

// --- The chooser's steps ---

bool KDTemplateLoadAvailablePackages(KDTemplatePackageHost& host, const char* category, KDPackageItem*& list)
{
    KDProcessPackageDownloader data;
    char cache[260], base[260], folder[260];
    if (!LFile::GetTempFolder(cache) || !LFile::_MakeFilePath(data.destination, cache, "packages.txt", "")) return false;
    (void)unlink(data.destination);
    if (!KDTemplateServerBaseAddress(base) || !KDTemplateServerAddress(base, "packages.txt", data.source)) {
        host.ShowConnectionError();
        return false;
    }
    const LProcessResult got = host.RunListDownload(data);
    if (got == LProcessResultStopped) {
        (void)unlink(data.destination);
        return false;
    }
    if (got != LProcessResultSuccess) {
        (void)unlink(data.destination);
        host.ShowConnectionError();
        return false;
    }
    // The old list is freed only after the download has succeeded, so on each earlier return the
    // caller still holds its items.
    KDPackageListFree(list);
    // Without a category folder the list stays empty and the result is still true, so callers must
    // test the list as well.
    if (KDTemplateCategoryFolder(category, folder)) (void)KDPackageListRead(data.destination, category, folder, list);
    (void)unlink(data.destination);
    return true;
}

void KDTemplateDownloadPackages(KDTemplatePackageHost& host, const char* category, KDPackageItem*& list)
{
    // A failed load may leave old items in the list, so this path frees them too.
    if (!KDTemplateLoadAvailablePackages(host, category, list) || !list) {
        KDPackageListFree(list);
        return;
    }
    KDProcessPackageListDownloader data;
    data.list = list;
    if (KDTemplateServerBaseAddress(data.baseAddress) && KDTemplateCreateCategoryFolder(category, data.destination))
        (void)host.RunPackageDownload(data);
    // The job only borrowed the items, so RunPackageDownload must not return before the job has
    // ended.
    KDPackageListFree(list);
}
