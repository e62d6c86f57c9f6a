// The template chooser: categories on the left, a grid of the chosen category's templates on the
// right, led by "Blank Diagram". The grid's thumbnails are rendered by a worker thread; missing
// template packages are downloaded before the grid fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/templatepackages.h"
#include "llib/gen/processthreadnotify.h"
#include "llib/gen/thread.h"
#include "llib/gui/embeddedwindow.h"
#include "llib/gui/font.h"
#include "llib/gui/guiimage.h"
#include "llib/gtk/resizabledialog.h"

class LImageBuffer;
class LWindow;

// Diagram types the chooser opens on: 0 the first category, 20 the graphs.
using KDDiagramType = int;

// Runs the chooser modally over parent, sized and placed as remembered under "Vellumgraph".
// False when cancelled. On OK, path (size bytes) holds the chosen template's full path, or is
// empty for the blank entry.
bool KDOpenTemplateChooser(LWindow& parent, bool allCategories, KDDiagramType type, char* path, size_t size);

// Tests: when set, KDOpenTemplateChooser answers through it and opens nothing.
extern bool (*gKDTemplateChooserHook)(bool allCategories, KDDiagramType type, char* path, size_t size);

// The template id of a file name given without folder and extension, or -1.
int KDGetTemplateID(const char* name);

// --- Tables ---

// One built-in template: its display name, category folder and file name; the row is its id.
struct KDTemplateFileDisplayName {
    const char* displayName;
    const char* folder;
    const char* fileName;
};
extern const KDTemplateFileDisplayName arFileDisplayNameTable[106];

// One category row: the list text, the folder, the catalogue OK stores (-1: none).
struct KDTemplateCategory {
    const char* text;
    const char* folder;
    int catalogue;
};
extern const KDTemplateCategory kKDTemplateCategories[21];

// The caption of a template file name given without folder and extension: cut before the first
// "_" followed by a digit, the digits tried in the order 1 to 9, then 0.
std::string KDTemplateCaption(const char* name);
// The "*.vgd" files (case ignored) of folder, not folders, as full paths in byte order.
std::vector<std::string> KDListTemplateFiles(const char* folder);

// Control ids and commands.
enum : int {
    kKDTemplateCategoryList = 1000,
    kKDTemplateCategoryChanged = 1001,
    kKDTemplateGrid = 3000,
    kKDTemplateGridDoubleClick = 3001,
    kKDTemplateGridRefill = 3002,
};

// --- Thumbnails ---

class KDTemplateEmbeddedDlg;

// Renders the thumbnails of a list of templates on its own thread, each into its slot, and posts
// each slot's item number (templates counting from 1) with the fill's generation.
class KDTemplateThumbnailGenerator : public LThread {
public:
    KDTemplateThumbnailGenerator();
    ~KDTemplateThumbnailGenerator() override;

    // Sizes for a horizontal character unit ux in pixels.
    void SetUnit(double ux);
    // The paths to render (the grid's order) and the slots for them; the thread must not run.
    void Prepare(const std::vector<std::string>& templates, uint32_t fillGeneration);
    // Renders one template into slot index - 1 and posts index; false (slot left empty, nothing
    // posted) when the file cannot be read or its print area is empty.
    bool TemplateThumbnailGenerate(const char* path, unsigned index);

    LQueuedNotifyDataSender sender;
    std::vector<LGuiJPG> thumbnails;  // one slot per template, sized before the thread starts
    std::vector<std::string> paths;
    uint32_t generation = 0;
    int S = 0, m = 0, t = 0;  // thumbnail size, margin and shadow inset in pixels

protected:
    void ThreadFunction() override;
};

// The picture of one page: page (W x H millimetres) centred in an S x S square with a margin of
// m pixels' worth, its shadow inset t. The matrix maps page millimetres to pixels.
void KDTemplatePageMatrix(int S, int m, float W, float H, float& scale, float& tx, float& ty);
// The thumbnail of the template at path into out (S x S, transparent white around the page),
// through an editor of its own; false when the file cannot be read or its print area is empty.
[[nodiscard]] bool KDRenderTemplateThumbnail(const char* path, int S, int m, int t, LImageBuffer& out);

// --- The grid ---

class KDTemplateDialog;

class KDTemplateEmbeddedDlg : public LEmbeddedWindow, public LQueuedNotifyDataHandler, public KDTemplatePackageHost {
public:
    explicit KDTemplateEmbeddedDlg(const char* folder);
    ~KDTemplateEmbeddedDlg() override;

    void InitDialog() override;
    void EvWindowReady() override;
    void AddDiagramTemplatesToISL();
    void AddBlank(unsigned id, const char* caption);
    void ReInitializeISL();
    void CleanUp();
    void Command(int id, int detail) override;
    void EvQueuedNotifyData(unsigned int index, const void* data, unsigned long length) override;
    int GetTemplateId() const;
    void LayoutControls(int x, int y, int width, int height) override;
    void DestroyDialog() override;

    [[nodiscard]] bool LoadAvailablePackages();
    void DownloadSelectedDiagramTemplates();

    // The package host: modal progress dialogs over the chooser, an alert for a failed list.
    LProcessResult RunListDownload(KDProcessPackageDownloader& data) override;
    LProcessResult RunPackageDownload(KDProcessPackageListDownloader& data) override;
    void ShowConnectionError() override;

    // The item count and the path of item k (k >= 1), "" beyond the last.
    int GetItemCount() const { return int(items.size()); }
    const char* GetItemPath(int k) const;

    // The placeholder picture at size S with margin m and shadow inset t (pixels).
    static void DrawPlaceholder(LImageBuffer& out, int S, int m, int t);

    std::vector<std::string> items;  // entry 0 (the blank entry) is empty
    int nSelectedItem = 0;
    char szFolder[260] = {};
    KDTemplateThumbnailGenerator generator;
    KDPackageItem* pPackages = nullptr;  // owned
    KDTemplateDialog* pOwner = nullptr;  // not owned
    uint32_t fillGeneration = 0;
    int nThumbnailsArrived = 0;  // since the last fill
    bool bFilled = false;
    bool bFilling = false;        // inside AddDiagramTemplatesToISL
    bool bRefillPending = false;  // a refill asked for while filling
    bool bConnectionErrorShown = false;  // the alert is said once per opening of the chooser

    // Tests: replaces the package check of every fill; null runs it.
    static void (*pPackageCheckHook)(KDTemplateEmbeddedDlg& grid);
    // Tests: called after each thumbnail has replaced its placeholder.
    static void (*pThumbnailHook)(KDTemplateEmbeddedDlg& grid, unsigned index);
};

// --- The dialog ---

class KDTemplateDialog : public LResizableDialog {
public:
    KDTemplateDialog(bool allCategories, KDDiagramType type);
    ~KDTemplateDialog() override;

    void InitDialog() override;
    void EvWindowReady() override;
    void LayoutControls(int width, int height) override;
    void Command(int id, int detail) override;
    void CmShowSelectedDiagramTemplates();
    bool CmOk() override;
    void CmHelp() override;
    void DestroyDialog() override;

    // The row of the category table the current list row stands for.
    int CurrentCategory() const;

    LGuiFont listFont;
    KDTemplateEmbeddedDlg grid;
    int32_t nCurrentRow = 0;
    bool bAllCategories = true;
    bool bAccepted = false;
    bool bReady = false;
    bool bShownTold = false;

    // Tells the shown hook once the window is ready and the grid's first fill is done.
    void TellShown();
};

// Called with every chooser once it is on screen (tests answer it from there); null for none.
extern void (*gKDTemplateChooserShownHook)(KDTemplateDialog& dialog);
