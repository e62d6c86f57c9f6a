// The clipart browser: a modal, resizable dialog over the online clipart library (a tree of
// categories listed in small comma-separated index files), with a preview fetched in the
// background and the chosen picture downloaded into a local cache that later visits use as it
// is. The index reader and the address helpers make no toolkit calls. Main thread only, except
// the preview's download thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <mutex>

#include "llib/gen/process.h"
#include "llib/gen/processthreadnotify.h"
#include "llib/gen/stringshort.h"
#include "llib/gen/thread.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/listsorter.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gtk/resizabledialog.h"

class NSTreeNode;

// --- Index files and addresses (no toolkit) ---

// Server path of the library below the clipart host.
extern const char* const kLClipartBasePath;  // "/components/clipart"

enum LClipartIndexLineKind : int {
    kLClipartLineIgnored = 0,   // empty, or a sub-category without a name
    kLClipartLineCategory = 1,  // "<category>/index": name holds the category
    kLClipartLineImage = 2,     // "<name>,<size>,...": name and size
    kLClipartLineRefused = 3,   // a name that would leave the cache, a control byte, or too long
};

struct LClipartIndexEntry {
    int kind = kLClipartLineIgnored;
    char name[260] = {};
    char size[260] = {};
};

// One line of an index (without its line end; a trailing CR is dropped). A line or a name of
// 260 bytes or more, a name holding "..", starting with "/" or "\", or a line holding a control
// byte is refused: nothing of it reaches a path.
int LClipartParseIndexLine(const char* line, size_t length, LClipartIndexEntry& entry);

// Every line of an index held in memory, in order; refused lines are counted and skipped.
// visit returns false to stop early. The number of refused lines.
size_t LClipartParseIndex(const char* data, size_t size, bool (*visit)(const LClipartIndexEntry&, void*),
                          void* context);

// The percent-encoding of the library's addresses into out (260 bytes): letters, digits and
// ! - . / : _ ~ stay, a backslash becomes "/", every other byte becomes "%XX". False (out "")
// when the result does not fit 259 bytes.
[[nodiscard]] bool LClipartURIEncode(char* out, const char* in);
// One byte of it over a bounded writer; false when its whole escape does not fit.
[[nodiscard]] bool LClipartURIEncodeToWriterDirect2(LFixedLengthStringWriterTemplate<char>& writer, unsigned char c);

// --- The dialog ---

class LClipartDialog;

// The job record of loading one category.
struct LClipartProcessTreeData {
    LClipartDialog* pDialog = nullptr;  // not owned
    char categoryPath[260] = {};        // "" for the root
    NSTreeNode* pTreeItem = nullptr;    // not owned: sub-categories go under it
};

// Loads one category: fetches its index unless cached, adds its sub-categories to the tree and
// its pictures to the list. 0 done, 1 stopped, 2 failed.
LProcessResult Process(LProcessInterface& job, LClipartProcessTreeData& data);

class LClipartPreview;

// The preview's worker: one download at a time, the newest request replacing a waiting one.
// Reports to the preview by queued notifications 0 (started), 1 (done), 2 (failed), 3 (stopped).
class LClipartDownloadThread : public LThread {
public:
    LClipartDownloadThread();
    ~LClipartDownloadThread() override;

    void DownloadImage(const char* url, const char* path);

    LQueuedNotifyDataSender sender;

protected:
    void ThreadFunction() override;

private:
    void SetLooping(bool on);

    std::recursive_mutex lock;  // guards url, path, pending and looping
    char url[260] = {};
    char path[260] = {};
    bool pending = false;
    bool looping = false;  // the thread takes new requests itself
};

class LClipartPreview : public LPaintControl, public LQueuedNotifyDataHandler {
public:
    LClipartPreview();
    ~LClipartPreview() override;

    // Shows the cached file, or starts fetching it and shows "Loading..." meanwhile.
    void DownloadAndDisplay(const char* url, const char* path);
    [[nodiscard]] bool LoadImage();
    void ClearPreview();
    // Asks the worker to stop and waits for it when it was started.
    void StopDownload();

    void Paint(LPaintContext& ctx) override;
    void EvQueuedNotifyData(unsigned int id, const void* data, unsigned long length) override;

    bool bEmpty = true;
    bool bDownloading = false;
    LImageBuffer image;
    LGuiFont font;
    char localPath[260] = {};
    LClipartDownloadThread thread;
};

class LClipartDialog : public LResizableDialog, public LListViewSorter {
public:
    // Control ids and commands.
    enum : int {
        kTree = 100,
        kList = 101,
        kDownload = 102,
        kCancel = 103,
        kGroup = 104,
        kPreview = 105,
        kStatus = 106,
        kTreeSelection = 200,
        kListSelection = 201,
    };

    LClipartDialog();
    ~LClipartDialog() override;

    // path: the caller's 260-byte buffer, emptied first, that receives the downloaded picture's
    // path. True when a picture was downloaded.
    bool Open(GtkWidget* parent, char* path, const char* helpPage);

    // The cache folder: "Clipart" in the program's cache folder.
    virtual bool GetLocalClipartLocation(char* out) const;
    // The local file for a relative library path: from the cache, else downloaded. 0, 1 or 2.
    virtual int GenerateImage(LProcessInterface& job, const char* relativePath, char* localPath);

    // cache + "/" + relative and the encoded base URL + "/" + relative; false when either does
    // not fit.
    [[nodiscard]] bool GetURLAndFilePath(const char* relativePath, char* url, char* path) const;
    int GetFileFromServer(LProcessInterface& job, const char* relativePath, char* path);
    [[nodiscard]] bool DownloadRootIndex(LProcessInterface& job);

    void InitDialog() override;
    void DestroyDialog() override;
    void LayoutControls(int width, int height) override;
    void Command(int id, int detail) override;
    void EnableControls() override;
    void CmHelp() override;

    // The path of a tree item below the root ("Images" for the root itself).
    void CategoryPathOf(NSTreeNode* item, char* out);
    // Adds a picture row of the category being loaded.
    void AddImageRow(const LClipartIndexEntry& entry, const LClipartProcessTreeData& data);

    struct CategoryRecord {
        CategoryRecord* next;
        NSTreeNode* treeItem;  // not owned
        char categoryPath[260];
    };

    const char* pHelpPage = nullptr;  // not owned
    char categoryPath[260] = {};
    char baseURL[260] = {};
    char* pResultPath = nullptr;  // not owned: the caller's buffer
    NSTreeNode* pRoot = nullptr;  // not owned
    LClipartPreview preview;
    CategoryRecord* pCategories = nullptr;  // owned
    bool bRootFailed = false;

private:
    void NoteSelection();
    int storedRow = -1;
    bool bStoredFolder = false;
    char storedFolder[260] = {};
    char storedSelection[260] = {};
    void FillTreeView();
    void SelectTreeItem();
    void SelectListRow();
    void DownloadSelected();
};

// The job of the picture download: never stops, shows its progress in the dialog.
class LClipartPreviewProcess : public LProcessInterfaceVoid {
public:
    explicit LClipartPreviewProcess(LClipartDialog& owner) : dialog(owner) {}
    void SetProgress(double fraction) override;

    LClipartDialog& dialog;
};
