/*
 * Lets the user browse a picture library on a web server and pick one picture, whose local path is
 * handed back to the caller. Index files and pictures are kept in a cache folder and reused from
 * there. Choosing a tree item runs Process, which walks that category's index and adds
 * sub-categories to the tree and images to the list. Choosing a row shows a preview, fetched on a
 * second thread that reports back by queued notes. Download fetches the full picture, writes its
 * path and closes the dialog through the cancel command.
 */
#include "llib/gtk/clipartdlg.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imageprocess.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/outlineview.h"
#include "llib/gtk/paintcontrolview.h"
#include "llib/gtk/processdialog.h"
#include "llib/gtk/treeview.h"
#include "llib/gui/helplinks.h"
#include "llib/gui/monitorinfo.h"
#include "llib/net/http.h"
#include "llib/qnv/webaddresses.h"

const char* const kLClipartBasePath = "/components/clipart";

// Index files beyond this are not read: a category lists a few thousand pictures at most.
static constexpr off_t kLClipartIndexMaximumSize = 16 * 1024 * 1024;

// --- Index lines ---

// A name from the server that is safe to join below the cache folder.
static bool LClipartNameIsSafe(const char* name)
{
    // An absolute path, or two dots in a row, could lead out of the cache folder. The test for
    // dots looks at the whole name, so "a..b" is refused along with "../a".
    if (!name[0] || name[0] == '/' || name[0] == '\\') return false;
    return strstr(name, "..") == nullptr;
}

// Sorts one line into ignored, category, image or refused, and returns the kind it also stores in
// entry. "Animals/index" is the category "Animals"; "cow,2048" is the image "cow" with the size
// text "2048". On a refusal name may already hold the refused text, so callers must look at the
// kind first.
int LClipartParseIndexLine(const char* line, size_t length, LClipartIndexEntry& entry)
{
    entry.kind = kLClipartLineIgnored;
    entry.name[0] = 0;
    entry.size[0] = 0;
    // Indexes with CRLF line ends read the same as those with LF, and a line of a lone CR counts
    // as empty.
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0) return entry.kind;
    // A longer line would have been cut into another name.
    if (length >= sizeof entry.name) return entry.kind = kLClipartLineRefused;
    for (size_t i = 0; i < length; ++i)
        if ((unsigned char)line[i] < 0x20 || line[i] == 0x7F) return entry.kind = kLClipartLineRefused;

    // last equal to length stands for "no separator found", as a real position is below length.
    size_t last = length;
    for (size_t i = 0; i < length; ++i)
        if (line[i] == '/' || line[i] == '\\') last = i;
    // In "Animals/Cats/index" the last separator is at 12 and the length is 18, so 18 - 12 - 1 = 5
    // bytes follow and they spell "index"; the name becomes "Animals/Cats". A bare "index" has no
    // separator and is read as an image line.
    if (last != length && length - last - 1 == 5 && memcmp(line + last + 1, "index", 5) == 0) {
        memcpy(entry.name, line, last);
        entry.name[last] = 0;
        if (!entry.name[0]) return entry.kind;
        entry.kind = LClipartNameIsSafe(entry.name) ? kLClipartLineCategory : kLClipartLineRefused;
        return entry.kind;
    }
    const char* comma = static_cast<const char*>(memchr(line, ',', length));
    // The length test above bounds both parts, so the name and its NUL fit entry.name.
    const size_t nameLength = comma ? size_t(comma - line) : length;
    memcpy(entry.name, line, nameLength);
    entry.name[nameLength] = 0;
    if (comma) {
        const char* size = comma + 1;
        const char* end = line + length;
        // Fields after the second are dropped: "cow,2048,x" still gives the size "2048". The size
        // is kept as text and not checked to be a number.
        const char* next = static_cast<const char*>(memchr(size, ',', size_t(end - size)));
        const size_t sizeLength = size_t((next ? next : end) - size);
        memcpy(entry.size, size, sizeLength);
        entry.size[sizeLength] = 0;
    }
    // A line that starts with a comma has no name and stays ignored, so it is not counted as
    // refused.
    if (!entry.name[0]) return entry.kind;
    entry.kind = LClipartNameIsSafe(entry.name) ? kLClipartLineImage : kLClipartLineRefused;
    return entry.kind;
}

// Calls visit for category and image lines in file order and returns the number of refused lines.
// When visit returns false the walk ends there, and refused lines further down are not counted. A
// null visit just counts.
size_t LClipartParseIndex(const char* data, size_t size, bool (*visit)(const LClipartIndexEntry&, void*),
                          void* context)
{
    size_t refused = 0;
    LClipartIndexEntry entry;
    size_t start = 0;
    while (start < size) {
        const char* newline = static_cast<const char*>(memchr(data + start, '\n', size - start));
        // The last line may lack its newline; it then ends at size, and start moves past size,
        // which ends the loop.
        const size_t end = newline ? size_t(newline - data) : size;
        // A NUL inside a line is a control byte too: the line is measured to its end, not to it.
        const int kind = LClipartParseIndexLine(data + start, end - start, entry);
        if (kind == kLClipartLineRefused) ++refused;
        if ((kind == kLClipartLineCategory || kind == kLClipartLineImage) && visit && !visit(entry, context)) break;
        start = end + 1;
    }
    return refused;
}

// --- Addresses ---

bool LClipartURIEncodeToWriterDirect2(LFixedLengthStringWriterTemplate<char>& writer, unsigned char c)
{
    static const char kHex[] = "0123456789ABCDEF";
    // strchr also finds the terminating NUL of its string, so without the test of c a zero byte
    // would pass as plain.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       (c && strchr("!-./:_~", c) != nullptr);
    // Backslashes from an index turn into slashes here, so the address has one kind of separator.
    if (c == '\\' || plain) {
        if (writer.GetCount() + 1 > writer.limit) return false;
        writer.Put(c == '\\' ? '/' : char(c));
        return true;
    }
    // Room for the whole escape is checked before its first byte, so a full buffer never ends in
    // half an escape. A space, 0x20, gives "%20", and the byte 0xC3 gives "%C3".
    if (writer.GetCount() + 3 > writer.limit) return false;
    writer.Put('%');
    writer.Put(kHex[c >> 4]);
    writer.Put(kHex[c & 15]);
    return true;
}

// out must hold kLFilePathSize bytes. An address that does not fit leaves out empty and returns
// false, so a shortened address is never requested.
bool LClipartURIEncode(char* out, const char* in)
{
    LFixedLengthStringWriterTemplate<char> writer(out, kLFilePathSize - 1);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(in); *p; ++p)
        if (!LClipartURIEncodeToWriterDirect2(writer, *p)) {
            writer.position = 0;
            writer.Terminate();
            return false;
        }
    writer.Terminate();
    return true;
}

// a + "/" + b, or b alone when a is empty; false when it does not fit 259 bytes.
static bool LClipartJoin(char* out, const char* a, const char* b)
{
    const int n = a[0] ? snprintf(out, kLFilePathSize, "%s/%s", a, b) : snprintf(out, kLFilePathSize, "%s", b);
    // snprintf returns the length the whole text would have had, which is how a cut path is
    // noticed.
    if (n < 0 || n >= int(kLFilePathSize)) {
        out[0] = 0;
        return false;
    }
    return true;
}

// --- Loading a category ---

namespace {
// What LClipartVisitLine needs, passed through the void pointer of LClipartParseIndex. stopped
// tells Process that the walk was broken off, which the count returned by the parser cannot show.
struct LClipartLoad {
    LProcessInterface* job;
    LClipartProcessTreeData* data;
    bool stopped;
};
}  // namespace

static bool LClipartVisitLine(const LClipartIndexEntry& entry, void* context)
{
    LClipartLoad& load = *static_cast<LClipartLoad*>(context);
    // Checked for each line, so a stop takes effect in the middle of a long index. Rows and tree
    // items added before it stay.
    if (load.job->IsToStop()) {
        load.stopped = true;
        return false;
    }
    LClipartDialog& dialog = *load.data->pDialog;
    if (entry.kind == kLClipartLineCategory)
        (void)dialog.TVAddItemSorted(LClipartDialog::kTree, entry.name, 0, 0, load.data->pTreeItem);
    else
        dialog.AddImageRow(entry, *load.data);
    return true;
}

// The whole index file, read under a shared lock that is never waited for.
static bool LClipartReadIndex(const char* path, LStringLongTemplate<char>& text)
{
    const int fd = LFile::OpenLocked(path, O_RDONLY | O_NONBLOCK, 0, LOCK_SH, 0);
    if (fd < 0) return false;
    struct stat st;
    // The size is tested here and again while reading, because the file can still grow after
    // fstat.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLClipartIndexMaximumSize;
    text.Clear();
    char chunk[16384];
    while (ok) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) ok = false;
        // Zero is the end of the file and leaves ok set; an error has cleared it on the line
        // before.
        if (n <= 0) break;
        text.Append(chunk, uint64_t(n));
        if (text.length > uint64_t(kLClipartIndexMaximumSize)) ok = false;
    }
    close(fd);
    return ok;
}

// Loads one category, or the root when categoryPath is empty: makes sure the root index is in the
// cache, fetches the category's own index if need be, then feeds its lines to LClipartVisitLine. A
// stop by the user is reported apart from a failure.
LProcessResult Process(LProcessInterface& job, LClipartProcessTreeData& data)
{
    LClipartDialog& dialog = *data.pDialog;
    job.SetStatus("Connecting to Server...", 0);
    job.SetProgress(0);
    char cache[kLFilePathSize], rootIndex[kLFilePathSize], index[kLFilePathSize];
    if (!dialog.GetLocalClipartLocation(cache) || !LClipartJoin(rootIndex, cache, "index.csv"))
        return LProcessResultFailure;
    // The root index is asked for before a category is looked at too. Only its absence brings up
    // the alert; the other failures below return quietly.
    if (!LFile::TestFileExists(rootIndex) && !dialog.DownloadRootIndex(job)) {
        LAlert alert(dialog.hView, "Could not connect to server. Please check your internet connection and try again.",
                     "Connection Failure");
        alert.style = kLAlertStyleCritical;
        (void)alert._Run();
        return LProcessResultFailure;
    }
    if (data.categoryPath[0]) {
        // For the category "Animals", folder is the cache path plus "/Animals" and relative is
        // "Animals/index.csv".
        char folder[kLFilePathSize], relative[kLFilePathSize];
        if (!LClipartJoin(folder, cache, data.categoryPath) || !LClipartJoin(relative, data.categoryPath, "index.csv"))
            return LProcessResultFailure;
        // Nested categories may arrive before their parents were ever opened.
        (void)LFile::CreateFolderTree(folder, 0700);
        (void)dialog.GetFileFromServer(job, relative, index);
        // The result of the fetch is not tested: with no index file in place the read below fails.
        // The path is built again because a failed fetch can leave it empty.
        if (!LClipartJoin(index, cache, relative)) return LProcessResultFailure;
    } else {
        snprintf(index, sizeof index, "%s", rootIndex);
    }
    LStringLongTemplate<char> text;
    if (!LClipartReadIndex(index, text)) return LProcessResultFailure;
    LClipartLoad load{&job, &data, false};
    (void)LClipartParseIndex(text.GetBuffer() ? text.GetBuffer() : "", size_t(text.length), LClipartVisitLine, &load);
    return load.stopped ? LProcessResultStopped : LProcessResultSuccess;
}

// --- The preview's download thread ---

LClipartDownloadThread::LClipartDownloadThread() = default;

// The thread works on url, path and lock, which are members of this object, so it has to be
// stopped before they go.
LClipartDownloadThread::~LClipartDownloadThread()
{
    StopThreadNow();
}

// Leaves the request in a single slot where a newer one replaces an older one. If the thread is in
// its loop it picks the request up after the current download; otherwise the thread is started.
// Null arguments are stored as empty strings.
void LClipartDownloadThread::DownloadImage(const char* newURL, const char* newPath)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        snprintf(url, sizeof url, "%s", newURL ? newURL : "");
        snprintf(path, sizeof path, "%s", newPath ? newPath : "");
        // pending is set and looping is read under one hold of the lock. Apart, the loop could end
        // between the two and the request would wait with no thread to serve it.
        pending = true;
        if (looping) return;
    }
    // A thread that has let go of its loop is only returning: wait for it, then start afresh.
    while (IsRunning()) sched_yield();
    // Set before the start, so the thread cannot clear the flag first and have it overwritten
    // here. A failed start takes it back, so the next request tries again.
    SetLooping(true);
    if (Start(0) != 0) SetLooping(false);
}

void LClipartDownloadThread::SetLooping(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    looping = on;
}

// Downloads until no newer request is waiting. If B and C arrive while A is being fetched, C
// replaces B and is the next one fetched. One note goes out at the start and one at the end, and
// the latter tells the result of the last download.
void LClipartDownloadThread::ThreadFunction()
{
    sender.NotifyData(0);
    LProcessResult result = LProcessResultFailure;
    for (;;) {
        // Private copies let DownloadImage write the next request while this download runs without
        // the lock.
        char u[sizeof url], p[sizeof path];
        {
            std::lock_guard<std::recursive_mutex> guard(lock);
            memcpy(u, url, sizeof u);
            memcpy(p, path, sizeof p);
            pending = false;
        }
        result = ProcessHTTPSDownloadFile(*this, u, p, false);
        // The download writes beside the target, so only an older broken copy can be there.
        if (result != LProcessResultSuccess) unlink(p);
        std::lock_guard<std::recursive_mutex> guard(lock);
        // The decision to leave and the clearing of looping share the lock with DownloadImage, so
        // a request is either seen here or finds looping false and starts the thread again.
        if (!pending || IsToStop()) {
            looping = false;
            break;
        }
    }
    // 1 is success, 3 a stop and 2 any other failure, as LClipartPreview::EvQueuedNotifyData
    // expects.
    sender.NotifyData(result == LProcessResultSuccess ? 1 : result == LProcessResultStopped ? 3 : 2);
}

// --- The preview ---

LClipartPreview::LClipartPreview()
{
    thread.sender = LQueuedNotifyDataSender(this);
}

// The order matters: first the thread that sends notes, then the handler that receives them, then
// the control they repaint.
LClipartPreview::~LClipartPreview()
{
    StopDownload();
    QueuedNotifyDataHandlerDestroy();
    DestroyPaintControl();
}

void LClipartPreview::StopDownload()
{
    thread.StopThreadNow();
}

// Shows the cached file when it loads, and starts a download when it is missing or cannot be
// decoded. bDownloading is set here already, so "Loading..." can be painted before the thread's
// first note arrives.
void LClipartPreview::DownloadAndDisplay(const char* url, const char* path)
{
    bEmpty = false;
    snprintf(localPath, sizeof localPath, "%s", path ? path : "");
    if (!LoadImage()) {
        bDownloading = true;
        thread.DownloadImage(url, localPath);
    }
    Update();
}

// The old picture is dropped first, so a failed load leaves no image rather than the previous one.
bool LClipartPreview::LoadImage()
{
    image.Destroy();
    if (!LFile::TestFileExists(localPath)) return false;
    LProcessInterfaceVoid quiet;
    return LImage::Load(quiet, image, localPath, 3000) != 0 && image.IsValid();
}

void LClipartPreview::ClearPreview()
{
    bEmpty = true;
    image.Destroy();
    Update();
}

void LClipartPreview::EvQueuedNotifyData(unsigned int id, const void*, unsigned long)
{
    switch (id) {
    case 0:
        bDownloading = true;
        bEmpty = false;
        break;
    case 1:
        bDownloading = false;
        bEmpty = false;
        (void)LoadImage();
        break;
    // A failed and a stopped download look the same to the user: an empty white preview.
    case 2:
    case 3:
        bDownloading = false;
        bEmpty = true;
        break;
    default:
        return;
    }
    Update();
}

// Paints one of three states: plain white when empty, "Loading..." on white during a download, or
// the picture over a checker pattern that shows through its transparent parts.
void LClipartPreview::Paint(LPaintContext& ctx)
{
    if (!ctx.cg) return;
    const int w = GetWidth(), h = GetHeight();
    // Each channel is given shifted up by eight bits, so full white is 255 << 8 = 65280.
    const LGuiColorRef white(255 << 8, 255 << 8, 255 << 8);
    if (bEmpty || bDownloading) {
        LPaintSurface::FillRectAA(ctx, white, 0, 0, float(w), float(h));
        if (bEmpty) return;
        if (!font.font) {
            // The text is 16 units high times the backing scale, so 32 at a scale of 2. The font
            // is made on the first need and kept.
            const double scale = pWindow ? LMacWindow::GetBackingScaleFactor(pWindow->hView) : 1;
            font.CocoaFontCreate(kLGuiSystemFontFamily, float(16 * scale), false, false, 0);
        }
        ctx.font.SetFont(font);
        LGuiSolidBrush brush;
        const LDrawTextFormat format(LAlignmentXCentre, LAlignmentYMiddle);
        LPaintSurface::DrawText(ctx, "Loading...", LBoundingBox2T<float>(0, 0, float(w), float(h)), format, brush);
        return;
    }
    if (!image.IsValid()) (void)LoadImage();
    LPaintSurface::FillRectCheckerPattern(ctx, 0, 0, w, h, 10, white, LGuiColorRef(195 << 8, 195 << 8, 195 << 8), 0, 0);
    if (!image.IsValid()) return;
    // The scaled copy replaces image, so later paints at the same size draw it without resizing
    // again. If the resize fails, the checker pattern is covered with white and the picture is
    // drawn at its own size.
    if (image.GetWidthPixels() != w || image.GetHeightPixels() != h) {
        LImageBuffer scaled;
        LProcessInterfaceVoid quiet;
        if (LImage::Resize(quiet, image, scaled, w, h, true, LImage::ResizeFilterSmooth) == LProcessResultSuccess)
            image.Assign(scaled);
        if (image.GetWidthPixels() != w || image.GetHeightPixels() != h)
            LPaintSurface::FillRectAA(ctx, white, 0, 0, float(w), float(h));
    }
    LImage::AlphaDraw(ctx.cg, image, 0, 0, 1.0);
}

// --- The dialog ---

LClipartDialog::LClipartDialog() = default;

// The dialog owns the category records that AddImageRow links in; next is read before its record
// is freed.
LClipartDialog::~LClipartDialog()
{
    while (pCategories) {
        CategoryRecord* next = pCategories->next;
        delete pCategories;
        pCategories = next;
    }
}

// path receives the chosen picture and must hold kLFilePathSize bytes. It is emptied first, and
// the return value is true only if DownloadSelected has filled it, so a cancelled dialog gives
// false.
bool LClipartDialog::Open(GtkWidget* parent, char* path, const char* helpPage)
{
    pHelpPage = helpPage;
    pResultPath = path;
    if (pResultPath) pResultPath[0] = 0;
    int unit = 8;
    if (LWindow* owner = parent ? LWindow::GetThisProperty(parent) : nullptr)
        unit = int(owner->fCharWidthPoints * LMacWindow::GetBackingScaleFactor(parent) + 0.5);
    if (unit <= 0) return false;
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(parent, monitor);
    // The width is in characters: a monitor 800 pixels wide at 8 pixels a character gives 100,
    // while 1920 pixels would give 240 and is held to 120. The test above keeps unit from being a
    // zero divisor.
    const int width = std::min((monitor.right - monitor.left) / unit, 120);
    if (!LQNVMakeWebAddress(baseURL, sizeof baseURL, kLQNVHostClipart, kLClipartBasePath, "")) baseURL[0] = 0;
    (void)LResizableDialog::Open(parent, "ClipartDialog", width, 30, width, 30, 0, 0);
    return pResultPath && pResultPath[0];
}

bool LClipartDialog::GetLocalClipartLocation(char* out) const
{
    char base[kLFilePathSize];
    if (!LFile::GetTempFolder(base) || !LClipartJoin(out, base, "Clipart")) {
        out[0] = 0;
        return false;
    }
    return true;
}

int LClipartDialog::GenerateImage(LProcessInterface& job, const char* relativePath, char* localPath)
{
    return GetFileFromServer(job, relativePath, localPath);
}

// Builds both ends of a transfer from one relative path. The local path keeps the name as it is,
// while the address is encoded: "Farm Animals/cow.png" has a space on disk and "%20" in the
// address.
bool LClipartDialog::GetURLAndFilePath(const char* relativePath, char* url, char* path) const
{
    char cache[kLFilePathSize], raw[kLFilePathSize];
    url[0] = 0;
    if (!GetLocalClipartLocation(cache) || !LClipartJoin(path, cache, relativePath)) return false;
    if (!LClipartJoin(raw, baseURL, relativePath) || !LClipartURIEncode(url, raw)) {
        path[0] = 0;
        return false;
    }
    return true;
}

// A file already in the cache counts as success without asking the server, so a cached index or
// picture is not refreshed here. path is filled in either case.
int LClipartDialog::GetFileFromServer(LProcessInterface& job, const char* relativePath, char* path)
{
    char url[kLFilePathSize];
    if (!GetURLAndFilePath(relativePath, url, path)) return LProcessResultFailure;
    if (LFile::TestFileExists(path)) return LProcessResultSuccess;
    return ProcessHTTPSDownloadFile(job, url, path, false);
}

bool LClipartDialog::DownloadRootIndex(LProcessInterface& job)
{
    char cache[kLFilePathSize], path[kLFilePathSize];
    // The cache folder has to exist before the download writes into it; mode 0700 keeps it to the
    // current user.
    if (!GetLocalClipartLocation(cache) || !LFile::CreateFolderTree(cache, 0700)) return false;
    return GetFileFromServer(job, "index.csv", path) == LProcessResultSuccess;
}

// Adds one row and, with a tree item's first image, a record that ties the item to its category
// path. DownloadSelected needs that record to rebuild the picture's path. Index names carry no
// extension, so "cow" is looked up as "cow.png"; a name too long to join is left out.
void LClipartDialog::AddImageRow(const LClipartIndexEntry& entry, const LClipartProcessTreeData& data)
{
    char file[kLFilePathSize], relative[kLFilePathSize], url[kLFilePathSize], path[kLFilePathSize];
    const int n = snprintf(file, sizeof file, "%s.png", entry.name);
    if (n < 0 || n >= int(sizeof file) || !LClipartJoin(relative, data.categoryPath, file)) return;
    const bool cached = GetURLAndFilePath(relative, url, path) && LFile::TestFileExists(path);
    (void)LVAddRow(kList, entry.name, entry.size, cached ? "Downloaded" : "", static_cast<const char*>(nullptr));
    // One record per tree item is enough, so a category loaded again adds rows but no second
    // record.
    for (CategoryRecord* r = pCategories; r; r = r->next)
        if (r->treeItem == data.pTreeItem) return;
    CategoryRecord* record = new CategoryRecord;
    record->treeItem = data.pTreeItem;
    snprintf(record->categoryPath, sizeof record->categoryPath, "%s", data.categoryPath);
    record->next = pCategories;
    pCategories = record;
}

void LClipartDialog::InitDialog()
{
    SetCaption("QNV Clipart Library");
    LTreeFlags treeFlags;
    treeFlags.flags = 4;
    AddTreeView(kTree, treeFlags);
    TVInit(kTree);
    static const unsigned kTreeImages[] = {318, 0};
    TVSetImages(kTree, kTreeImages);
    HandleTVSelChange(kTree, kTreeSelection);

    AddList(kList, LListFlags());
    static const LVColDynamicGlobal kColumns[] = {
        {"Name", 12, 0, false}, {"Size (Bytes)", 11, 0, false}, {"Downloaded", 12, 0, false}, {nullptr, 0, 0, false}};
    LVInit(kList, kColumns);
    if (LCocoaListViewImpl* list = ScrollableControlGetImplById<LCocoaListViewImpl>(*this, kList)) {
        pListManager = list->getManager();
        nReserved = 0;
        if (pListManager) pListManager->setLvSorter(this);
    }
    LVSetStyleDefaultText(kList, "Select the image you want and press download.");
    HandleLVSelChange(kList, kListSelection);
    HandleLVDoubleClick(kList, kDownload);

    AddGroup(kGroup, "Preview Image");
    AddStatic(kStatus, "");
    AddButton(kDownload, "Download");
    AddButton(kCancel, "Cancel");
    // The root's index may put rows in the list, so the tree is filled after the list has been set
    // up.
    FillTreeView();
    LMacWindowAddPaintControl(*this, kPreview);
    preview.Init(*this, kPreview);
    preview.Update();
}

void LClipartDialog::FillTreeView()
{
    pRoot = TVAddItemFirst(kTree, "Images", 0, 0, nullptr);
    LProcessInterfaceVoid quiet;
    LClipartProcessTreeData root;
    root.pDialog = this;
    root.pTreeItem = pRoot;
    // The root is loaded with a silent job and no progress dialog, unlike the categories in
    // SelectTreeItem.
    if (Process(quiet, root) != LProcessResultSuccess) {
        bRootFailed = true;
        // The command is posted rather than run here, since InitDialog has not finished yet.
        PostCommand(kCmdCancel);
        return;
    }
    TVSelectItem(kTree, pRoot);
}

// Climbs from the item towards the root and puts each parent's name in front. For "Cats" below
// "Animals" below "Images", out goes from "Cats" to "Animals/Cats", and "Images" is skipped. The
// loop ends at the node without a parent, which is not an item with a name. A path that does not
// fit gives an empty one.
void LClipartDialog::CategoryPathOf(NSTreeNode* item, char* out)
{
    out[0] = 0;
    if (!item) return;
    char text[kLFilePathSize];
    (void)TVGetText(kTree, item, out);
    for (NSTreeNode* up = item->parentNode(); up && up->parentNode(); up = up->parentNode()) {
        (void)TVGetText(kTree, up, text);
        if (!text[0] || strcmp(text, "Images") == 0) continue;
        // LClipartJoin reads out while it writes, so the result needs a buffer of its own.
        char joined[kLFilePathSize];
        if (!LClipartJoin(joined, text, out)) {
            out[0] = 0;
            return;
        }
        memcpy(out, joined, sizeof joined);
    }
}

// Empties the list and loads the chosen category behind a progress dialog. categoryPath is kept in
// the dialog because SelectListRow builds the preview's path from it. A category without
// sub-categories is loaded on each visit, from the cached index once there is one.
void LClipartDialog::SelectTreeItem()
{
    LVSelectNone(kList);
    LVClear(kList);
    SetStaticText(kStatus, "");
    NSTreeNode* item = TVGetSel(kTree);
    if (!item) return;
    CategoryPathOf(item, categoryPath);
    // A category with sub-categories was loaded when it was first chosen.
    if (item->childCount() > 0 || !categoryPath[0]) return;
    LClipartProcessTreeData data;
    data.pDialog = this;
    data.pTreeItem = item;
    memcpy(data.categoryPath, categoryPath, sizeof categoryPath);
    LProcessDialog<LClipartProcessTreeData> progress("Loading Images...");
    progress.job = &data;
    (void)progress.Open(hView);
    TVExpand(kTree, item);
    // The index gives rows in file order, so they are sorted once after the load.
    SortStarting();
    if (pListManager) pListManager->sortRows();
}

void LClipartDialog::SelectListRow()
{
    const int row = LVGetFirstSel(kList);
    if (row < 0) {
        preview.ClearPreview();
        return;
    }
    char name[kLFilePathSize], file[kLFilePathSize], picture[kLFilePathSize];
    (void)LVGetString(kList, row, name);
    int n = snprintf(file, sizeof file, "%s.png", name);
    if (n < 0 || n >= int(sizeof file) || !LClipartJoin(picture, categoryPath, file)) return;
    char folder[kLFilePathSize], previewName[kLFilePathSize], relative[kLFilePathSize];
    (void)LFile::_GetFolderFromPath(folder, picture);
    (void)LFile::_GetFileFromPath(file, picture);
    n = snprintf(previewName, sizeof previewName, "preview_%s", file);
    if (n < 0 || n >= int(sizeof previewName) || !LClipartJoin(relative, folder, previewName)) return;
    char url[kLFilePathSize], path[kLFilePathSize];
    if (!GetURLAndFilePath(relative, url, path)) return;
    preview.DownloadAndDisplay(url, path);
}

// Fetches the full picture of the single selected row, or takes it from the cache, and hands its
// path to the caller of Open. If that fails the dialog stays open with the row unchanged.
void LClipartDialog::DownloadSelected()
{
    if (LVGetSelCount(kList) != 1) return;
    const int row = LVGetFirstSel(kList);
    NSTreeNode* item = TVGetSel(kTree);
    const char* category = "";
    for (CategoryRecord* r = pCategories; r; r = r->next)
        if (r->treeItem == item) {
            category = r->categoryPath;
            break;
        }
    char name[kLFilePathSize], file[kLFilePathSize], relative[kLFilePathSize];
    (void)LVGetString(kList, row, name);
    const int n = snprintf(file, sizeof file, "%s.png", name);
    if (n < 0 || n >= int(sizeof file) || !LClipartJoin(relative, category, file)) return;
    LClipartPreviewProcess job(*this);
    char local[kLFilePathSize] = {};
    if (GenerateImage(job, relative, local) != LProcessResultSuccess) return;
    LVSetColumnString(kList, row, 2, "Downloaded");
    if (pResultPath) snprintf(pResultPath, kLFilePathSize, "%s", local);
    // Closing goes through the cancel command here as well; Open tells the two cases apart by the
    // result path.
    PostCommand(kCmdCancel);
}

void LClipartDialog::Command(int id, int detail)
{
    switch (id) {
    case kDownload:
        DownloadSelected();
        break;
    case kCancel:
        PostCommand(kCmdCancel);
        break;
    case kTreeSelection:
        SelectTreeItem();
        break;
    case kListSelection:
        SelectListRow();
        break;
    default:
        LResizableDialog::Command(id, detail);
        return;
    }
    // A handled command may have changed the selection, so it is noted for DestroyDialog, provided
    // the window still stands.
    if (IsWindowValid()) NoteSelection();
    EnableControls();
}

void LClipartDialog::EnableControls()
{
    // DownloadSelected repeats this test, because a double click on a row reaches it without the
    // button.
    EnableControl(GetControlHandle(hView, kDownload), LVGetSelCount(kList) == 1);
}

void LClipartDialog::CmHelp()
{
    if (pHelpPage) LOpenHelpPage(hView, pHelpPage);
}

// Tree, list and preview stand side by side, with sizes taken from the character size. With ux 8,
// uy 16 and w 800: t = 200, b = 20, p = 128 and c = 716. The list then runs from 200 to 632 and
// the preview from 652 to 780, which leaves b pixels on either side of the preview.
void LClipartDialog::LayoutControls(int w, int h)
{
    const double ux = fCharWidthPoints * GetBackingScaleFactor();
    const double uy = fCharHeightPoints * GetBackingScaleFactor();
    auto round = [](double v) { return int(v + 0.5); };
    const int t = round(25 * ux), b = round(1.23 * uy), p = round(16 * ux), m = round(0.59 * uy);
    const int g = p + 2 * round(1.25 * ux);
    const int d = MeasureButtonWidthPixels("Download");
    const int c = (2 * w - 2 * b - p) / 2;
    MoveControlPixels(kTree, 0, 0, t, h);
    MoveControlPixels(kList, t, 0, w - t - 2 * b - p, h);
    MoveControlPixels(kGroup, c - g / 2, m, g, m + b + p);
    MoveControlPixels(kPreview, c - p / 2, m + b, p, p);
    MoveControlPixels(kStatus, c - p / 2, 3 * m + b + p, p, b);
    MoveControlPixels(kCancel, w - d - round(2 * ux), h - b - m, d, b);
    MoveControlPixels(kDownload, w - d - round(2 * ux), h - 2 * b - 2 * m, d, b);
    static const LVColDynamicGlobal kColumns[] = {
        {"Name", 12, 0, false}, {"Size (Bytes)", 11, 0, false}, {"Downloaded", 12, 0, false}, {nullptr, 0, 0, false}};
    LVAdjustColumns(kList, kColumns);
    EnableControls();
}

// The values stored on closing, noted while the controls still answer: the window's end tears
// them down before DestroyDialog runs.
void LClipartDialog::NoteSelection()
{
    storedRow = LVGetFirstSel(kList);
    storedFolder[0] = storedSelection[0] = 0;
    // With nothing selected in the tree this stays false, and DestroyDialog leaves the stored
    // folder and selection as they were.
    bStoredFolder = false;
    NSTreeNode* item = TVGetSel(kTree);
    if (!item || !item->parentNode()) return;
    bStoredFolder = true;
    char text[kLFilePathSize];
    (void)TVGetText(kTree, item, text);
    // Depth 1 is the root item; two levels below it the parent names the folder.
    if (item->depth() >= 3) {
        (void)TVGetText(kTree, item->parentNode(), storedFolder);
        // For "Cats" below "Animals" the folder is "Animals" and the selection "Cats"; for
        // "Animals" itself the folder is "Animals" and the selection stays empty.
        memcpy(storedSelection, text, sizeof text);
    } else {
        memcpy(storedFolder, text, sizeof text);
    }
}

// Stores the values from NoteSelection instead of asking the controls, then takes the preview down
// before the base class ends the window.
void LClipartDialog::DestroyDialog()
{
    char value[32];
    snprintf(value, sizeof value, "%d", storedRow);
    (void)LUserSettingSetString("ClipartDialog", "CurIndex", value);
    if (bStoredFolder) {
        (void)LUserSettingSetString("ClipartDialog", "CurrentFolder", storedFolder);
        (void)LUserSettingSetString("ClipartDialog", "CurrentSelection", storedSelection);
    }
    WindowSizeSettingsStore("ClipartDialog");
    preview.thread.StopThreadSoon();
    preview.DestroyPaintControl();
    LResizableDialog::DestroyDialog();
}

// --- The download's job ---

void LClipartPreviewProcess::SetProgress(double fraction)
{
    // Rounded to the nearest percent and held to 0 to 100: 0.456 shows 46 and 1.2 shows 100.
    const int percent = std::min(100, std::max(0, int(fraction * 100 + 0.5)));
    char text[32];
    snprintf(text, sizeof text, "Loading %d%%", percent);
    dialog.SetStaticText(LClipartDialog::kStatus, text);
}
