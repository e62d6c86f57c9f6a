// The template chooser, its grid and the thumbnail thread.
#include "dialogs/templatedialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "documentfile.h"
#include "documentview.h"
#include "editor.h"
#include "painter.h"
#include "shadow.h"
#include "llib/gen/file.h"
#include "llib/gen/settings.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/alert.h"
#include "llib/gtk/imagebridge.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/imageselection.h"
#include "llib/gtk/listview.h"
#include "llib/gtk/processdialog.h"
#include "llib/gui/helplinks.h"
#include "llib/qnv/usagestats.h"

// Runs a modal template chooser and hands the picked file's path to the caller. A category change
// stores the new folder in the grid and posts a refill, which checks packages, lists the folder,
// adds placeholder items and starts the worker thread. The worker renders pictures into slots
// sized beforehand and posts item numbers; the window's own thread then swaps the pictures in,
// provided the message carries the current fill generation. The item list, the grid control and
// the slots run in parallel, offset by one for the blank entry, so the worker must be stopped
// before a refill or teardown touches them. The result is read from the dialog's members after its
// window has closed.
bool (*gKDTemplateChooserHook)(bool, KDDiagramType, char*, size_t) = nullptr;
void (*gKDTemplateChooserShownHook)(KDTemplateDialog&) = nullptr;
void (*KDTemplateEmbeddedDlg::pPackageCheckHook)(KDTemplateEmbeddedDlg&) = nullptr;
void (*KDTemplateEmbeddedDlg::pThumbnailHook)(KDTemplateEmbeddedDlg&, unsigned) = nullptr;

// --- Tables ---

const KDTemplateCategory kKDTemplateCategories[21] = {
    {"  Flowcharts", "flowchart", 1},
    {"  UML Diagrams", "uml", 2},
    {"  ER Diagrams", "er", 3},
    {"  Data Flow Diagrams", "dfd", 4},
    {"  Organizational Charts", "org", 6},
    {"  Venn Diagrams", "venn", 0},
    {"  Block Diagrams", "block", 7},
    {"  Brainstorming Diagrams", "BrainStorm", 8},
    {"  Mind Map Diagrams", "MindMap", -1},
    {"  BPMN Diagrams", "bpmn", 10},
    {"  Family Tree Diagrams", "family", 11},
    {"  Electrical Diagrams", "electrical", 12},
    {"  Fishbone Diagrams", "fishbone", 17},
    {"  Network Diagrams", "network", 15},
    {"  VSM Diagrams", "vsm", 19},
    {"  Process Flow Diagrams", "pfd", 21},
    {"  Piping and Instrumentation Diagrams", "pid", 28},
    {"  Bubble Diagrams", "bubble", 29},
    {"  Wireframe Diagrams", "wireframe", 20},
    {"  Chemistry Diagrams", "chemistry", 36},
    {"  Graphs", "graph", 35},
};
// Index of the last row of the category table. It is both the fixed category of a graphs-only
// chooser and the upper bound CurrentCategory accepts, so it must move with the table.
static constexpr int kKDGraphRow = 20;

// Rows whose display name is the file name.
#define KD_TEMPLATE(folder, name) {name, folder, name}
// The row position is the id KDGetTemplateID returns and OK reports to usage statistics, so
// inserting or reordering rows changes the ids after that point. Rows are found by file name,
// which is why "ER database" and "Cisco Network -Two-line Phone" keep a spelling that differs from
// their display names.
const KDTemplateFileDisplayName arFileDisplayNameTable[106] = {
    KD_TEMPLATE("flowchart", "Cab Booking - Swimlane"),
    KD_TEMPLATE("flowchart", "Consensus Decision Making"),
    KD_TEMPLATE("flowchart", "Credit Card Payment"),
    KD_TEMPLATE("flowchart", "Flowchart Template"),
    KD_TEMPLATE("flowchart", "Front Office Operations - Swimlane"),
    KD_TEMPLATE("flowchart", "Hiring Process"),
    KD_TEMPLATE("flowchart", "Multi Department Flowchart"),
    KD_TEMPLATE("flowchart", "Sale Approval"),
    KD_TEMPLATE("uml", "UML Activity Diagram"),
    KD_TEMPLATE("uml", "UML Class Diagram"),
    KD_TEMPLATE("uml", "UML Use Case Diagram"),
    {"ER Database", "er", "ER database"},
    KD_TEMPLATE("er", "ER Diagram - Library Management System"),
    KD_TEMPLATE("er", "ER Diagram Template"),
    KD_TEMPLATE("dfd", "Data Flow Diagram Template"),
    KD_TEMPLATE("dfd", "Elections"),
    KD_TEMPLATE("dfd", "Order Processing"),
    KD_TEMPLATE("org", "Org Chart - Business"),
    KD_TEMPLATE("org", "Org Chart Template - High School"),
    KD_TEMPLATE("org", "Org Chart Template"),
    KD_TEMPLATE("venn", "Venn Diagram"),
    KD_TEMPLATE("venn", "Academic Venn Diagram"),
    KD_TEMPLATE("venn", "Marketing Venn Diagram"),
    KD_TEMPLATE("block", "General Communication System"),
    KD_TEMPLATE("block", "Von Neumann architecture"),
    KD_TEMPLATE("BrainStorm", "Business Plan"),
    KD_TEMPLATE("BrainStorm", "Eating Plan"),
    KD_TEMPLATE("BrainStorm", "Exam Preparation"),
    KD_TEMPLATE("BrainStorm", "Grade 6 Speech Preparation"),
    KD_TEMPLATE("BrainStorm", "Leadership Qualities"),
    KD_TEMPLATE("MindMap", "Career Orientation"),
    KD_TEMPLATE("MindMap", "Estate Planning"),
    KD_TEMPLATE("MindMap", "Fire Safety Enforcement"),
    KD_TEMPLATE("MindMap", "Mind Map"),
    KD_TEMPLATE("MindMap", "Personal Goals"),
    KD_TEMPLATE("MindMap", "School Magazine"),
    KD_TEMPLATE("MindMap", "Travel Itinerary"),
    KD_TEMPLATE("MindMap", "Types of English"),
    KD_TEMPLATE("MindMap", "Webinar UX"),
    KD_TEMPLATE("MindMap", "Website"),
    KD_TEMPLATE("bpmn", "BPMN - Payroll"),
    KD_TEMPLATE("bpmn", "BPMN - Billing"),
    KD_TEMPLATE("bpmn", "BPMN - Invoice"),
    KD_TEMPLATE("bpmn", "BPMN - Purchase"),
    KD_TEMPLATE("family", "Family Chart 1"),
    KD_TEMPLATE("family", "Family Chart 2"),
    KD_TEMPLATE("family", "Family Chart 3"),
    KD_TEMPLATE("family", "Family Chart 4"),
    KD_TEMPLATE("family", "Family Chart 5"),
    KD_TEMPLATE("family", "Family Chart 6"),
    KD_TEMPLATE("family", "Kinship Diagram"),
    KD_TEMPLATE("electrical", "Motor Control Circuit"),
    KD_TEMPLATE("electrical", "Schematic Diagram 1"),
    KD_TEMPLATE("electrical", "Schematic Diagram 2"),
    KD_TEMPLATE("electrical", "Schematic Diagram 3"),
    KD_TEMPLATE("electrical", "Schematic Diagram 4"),
    KD_TEMPLATE("electrical", "Wiring Diagram"),
    KD_TEMPLATE("fishbone", "Fishbone Diagram 1"),
    KD_TEMPLATE("fishbone", "Fishbone Diagram 2"),
    KD_TEMPLATE("fishbone", "Fishbone Diagram 3"),
    KD_TEMPLATE("fishbone", "Fishbone Diagram 4"),
    KD_TEMPLATE("network", "Cisco Network - Call Center"),
    KD_TEMPLATE("network", "Cisco Network - Multi-user"),
    {"Cisco Network - Two-line Phone", "network", "Cisco Network -Two-line Phone"},
    KD_TEMPLATE("vsm", "VSM - Bank Loan"),
    KD_TEMPLATE("vsm", "VSM - Grocery Delivery"),
    KD_TEMPLATE("vsm", "VSM - Lean Business"),
    KD_TEMPLATE("pfd", "PFD - Engineering Process Flow 1"),
    KD_TEMPLATE("pfd", "PFD - Engineering Process Flow 2"),
    KD_TEMPLATE("pfd", "Process Flow 1"),
    KD_TEMPLATE("pfd", "Process Flow 2"),
    KD_TEMPLATE("pid", "PID - Desulfurizing Boiler Plant"),
    KD_TEMPLATE("pid", "PID - Rankine Cycle"),
    KD_TEMPLATE("bubble", "Bubble - Employee Satisfaction"),
    KD_TEMPLATE("bubble", "Bubble - Interior Design"),
    KD_TEMPLATE("bubble", "Bubble - Sales Graph"),
    KD_TEMPLATE("wireframe", "Android - Alarm"),
    KD_TEMPLATE("wireframe", "Android - Email"),
    KD_TEMPLATE("wireframe", "Android - Registration"),
    KD_TEMPLATE("wireframe", "Android - Settings"),
    KD_TEMPLATE("wireframe", "Website - Ecommerce 1"),
    KD_TEMPLATE("wireframe", "Website - Ecommerce 2"),
    KD_TEMPLATE("wireframe", "Website - News"),
    KD_TEMPLATE("wireframe", "Website - Registration"),
    KD_TEMPLATE("wireframe", "Windows - Prototype"),
    KD_TEMPLATE("wireframe", "Windows - Settings 1"),
    KD_TEMPLATE("wireframe", "Windows - Settings 2"),
    KD_TEMPLATE("wireframe", "Windows - Uploads"),
    KD_TEMPLATE("wireframe", "iOS - iPad"),
    KD_TEMPLATE("wireframe", "iOS - iPhone"),
    KD_TEMPLATE("graph", "Pie Chart 1"),
    KD_TEMPLATE("graph", "Pie Chart 2"),
    KD_TEMPLATE("graph", "Scatter Plot 1"),
    KD_TEMPLATE("graph", "Scatter Plot 2"),
    KD_TEMPLATE("graph", "Bar Graph 1"),
    KD_TEMPLATE("graph", "Bar Graph 2"),
    KD_TEMPLATE("graph", "Column Graph 1"),
    KD_TEMPLATE("graph", "Column Graph 2"),
    KD_TEMPLATE("graph", "Donut Graph 1"),
    KD_TEMPLATE("graph", "Donut Graph 2"),
    KD_TEMPLATE("graph", "Line Graph 1"),
    KD_TEMPLATE("graph", "Line Graph 2"),
    KD_TEMPLATE("chemistry", "Chemistry 1"),
    KD_TEMPLATE("chemistry", "Chemistry 2"),
    KD_TEMPLATE("chemistry", "Chemistry 3"),
    KD_TEMPLATE("chemistry", "Chemistry 4"),
};
#undef KD_TEMPLATE

// --- Names and listings ---

int KDGetTemplateID(const char* name)
{
    if (!name) return -1;
    // The version suffix goes: everything from the last underscore.
    const char* underscore = strrchr(name, '_');
    // Without an underscore the whole name is the stem. For example "Hiring Process_12" gives
    // "Hiring Process", which is row 5, while "a_b_1" gives "a_b".
    const std::string stem(name, underscore ? size_t(underscore - name) : strlen(name));
    // The match is exact and case-sensitive, and the folder column is not consulted. Two rows with
    // the same file name in different folders would both resolve to the first.
    for (int i = 0; i < int(sizeof arFileDisplayNameTable / sizeof arFileDisplayNameTable[0]); ++i)
        if (stem == arFileDisplayNameTable[i].fileName) return i;
    return -1;
}

// This cut differs from the one in KDGetTemplateID: an underscore without a digit after it stays,
// so "My_Plan" is shown whole although its id is looked up as "My". A null name gives an empty
// caption.
std::string KDTemplateCaption(const char* name)
{
    std::string caption(name ? name : "");
    // The digit order decides the cut when several suffixes are present. In "Plan_2_1" the pattern
    // "_1" is tried first and found at position 6, so the caption is "Plan_2" and not "Plan".
    for (const char digit : {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'}) {
        const char pattern[3] = {'_', digit, 0};
        const size_t at = caption.find(pattern);
        if (at != std::string::npos) return caption.substr(0, at);
    }
    return caption;
}

std::vector<std::string> KDListTemplateFiles(const char* folder)
{
    std::vector<std::string> paths;
    LFile::FolderIterator it;
    // A null or empty folder, or one that cannot be opened, gives an empty list, which the grid
    // shows as the blank entry alone.
    if (folder && folder[0] && it.Open(folder, "*.vgd")) {
        do {
            char path[260];
            if (!it.IsFolder() && it.GetFilePath(path)) paths.push_back(path);
        } while (it.Next());
    }
    it.Close();
    // The iterator's order is not relied on. Sorting gives the grid the same order at each fill,
    // and that order also numbers the items and the thumbnail slots.
    std::sort(paths.begin(), paths.end());  // byte order
    return paths;
}

// --- Page pictures ---

void KDTemplatePageMatrix(int S, int m, float W, float H, float& scale, float& tx, float& ty)
{
    // F is the side of the square in page units, with m added on both sides of the longer edge.
    // For S = 177, m = 20 and a 279 x 216 page, F is 319, scale about 0.555, tx about 11.1 and ty
    // about 28.6, which centres the page both ways.
    const float F = 2.0f * float(m) + std::max(W, H);
    // A side of zero or less gives scale 0, and so zero offsets, instead of a division by zero.
    scale = F > 0 ? float(S) / F : 0;
    tx = scale * (F - W) / 2;
    ty = scale * (F - H) / 2;
}

// Rounds halves up for the non-negative sizes used here, so 141.6 becomes 142; the cast alone
// would cut it to 141.
static int KDRound(double v)
{
    return int(v + 0.5);
}

// A transparent white S x S picture with a painter over it: the page frame (its shadow, then
// the white page) under the matrix.
static void KDDrawPageFrame(LPaintContext& ctx, float g, float tx, float ty, float W, float H, int m, int t)
{
    LGuiColorAlpha black(0, 0, 0, 120);
    // The shadow rectangle is the page inset by t page units on each side, taken through the same
    // scale and offset as the page itself.
    const LBoundingBox2T<float> shadow(g * t + tx, g * t + ty, g * (W - t) + tx, g * (H - t) + ty);
    DrawShadowForRect(ctx, shadow, 0, 0, black, g * float(2 * t + m), g * float(t));
    // The page goes on after the shadow and covers its middle, leaving just the part that spreads
    // past the edges. In the other order the shadow would darken the page.
    LPaintSurface::FillRectAA(ctx, LGuiColorRef(0xFFFF, 0xFFFF, 0xFFFF), tx, ty, g * W, g * H);
}

static bool KDAllocateTransparentWhite(LImageBuffer& out, int S)
{
    out.Destroy();
    out.AllocateNewBuffer(LImageFormat(B8G8R8A8, S, S, false));
    // The pixel pointer is tested before the clear, so a failed allocation returns false without
    // touching memory. The fill has alpha 0, which leaves the area around the page see-through.
    return out.GetData() && out.Clear(LPixelColour(0x00FFFFFFu)) == LProcessResultSuccess;
}

static bool KDToGuiJPG(const LImageBuffer& buffer, LGuiJPG& out)
{
    LGuiImage image;
    // On failure the target is left as it was, so a thumbnail slot stays empty and its placeholder
    // remains in the grid.
    if (!LGuiImageSetFromImageBuffer(image, buffer, false)) return false;
    static_cast<LGuiCocoaImage&>(out) = image;
    return true;
}

// --- Thumbnails ---

KDTemplateThumbnailGenerator::KDTemplateThumbnailGenerator() : LThread("tmpl") {}

KDTemplateThumbnailGenerator::~KDTemplateThumbnailGenerator()
{
    // The worker reads paths and writes thumbnails, which are members of this class and are gone
    // before the base destructor runs. It has to be stopped here.
    StopThreadNow();
}

// Must run before the first fill, as S stays 0 until then and no picture can be drawn. With ux = 8
// the sizes are S = 142, m = 16 and t = 7.
void KDTemplateThumbnailGenerator::SetUnit(double ux)
{
    S = KDRound(17.7 * ux);
    m = KDRound(2 * ux);
    t = KDRound(0.825 * ux);
}

void KDTemplateThumbnailGenerator::Prepare(const std::vector<std::string>& templates, uint32_t fillGeneration)
{
    paths = templates;
    // Old pictures are dropped and the vector gets its full size now. The worker then just assigns
    // to existing elements, so the vector never reallocates while the window's thread reads it.
    thumbnails.assign(templates.size(), LGuiJPG());
    generation = fillGeneration;
}

// The result of each render is ignored on purpose: a template that fails keeps its placeholder and
// the loop goes on to the next one.
void KDTemplateThumbnailGenerator::ThreadFunction()
{
    // The paths are the grid's own listing, so slot k is item k + 1 whatever the folder holds
    // by now. Once rendering has begun every template is rendered.
    for (size_t i = 0; i < paths.size(); ++i) (void)TemplateThumbnailGenerate(paths[i].c_str(), unsigned(i + 1));
}

bool KDRenderTemplateThumbnail(const char* path, int S, int m, int t, LImageBuffer& out)
{
    if (S <= 0) return false;
    // A private editor with its own document and view: nothing here is shared with the
    // main thread.
    KDEditor editor(nullptr, nullptr);
    if (!KDLoadDocumentFile(path, editor.document, editor.view, nullptr)) return false;
    // The update comes before the tile ranges and the page size are read below.
    editor.UpdateDocument();
    KDDocumentView& view = *editor.view;
    const int columns = view.columnEnd - view.columnBegin, rows = view.rowEnd - view.rowBegin;
    if (columns <= 0 && rows <= 0) return false;
    const float W = editor.document->fPageWidth, H = editor.document->fPageHeight;
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(W > 0) || !(H > 0)) return false;
    float g = 0, tx = 0, ty = 0;
    KDTemplatePageMatrix(S, m, W, H, g, tx, ty);
    if (!KDAllocateTransparentWhite(out, S)) return false;
    LImageBufferPainterDirect surface(out);
    surface.context.paintWidth = S;
    surface.context.paintHeight = S;
    KDDrawPageFrame(surface.context, g, tx, ty, W, H, m, t);
    KDSurfacePainter painter(surface.context);
    // The same scale and offsets as the page frame, so document content lands exactly on the white
    // page drawn before it.
    const Mat2<float> matrix(g, 0, 0, g, tx, ty);
    // The tiles of a multi-page template land on the same page frame.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r) view.DrawTile(painter, unsigned(c), unsigned(r), matrix);
    return true;
}

bool KDTemplateThumbnailGenerator::TemplateThumbnailGenerate(const char* path, unsigned index)
{
    // Index 0 is the blank entry, which has no slot; letting it through would make index - 1 wrap
    // around to a huge value.
    if (index == 0 || index > thumbnails.size()) return false;
    LImageBuffer picture;
    if (!KDRenderTemplateThumbnail(path, S, m, t, picture) || !KDToGuiJPG(picture, thumbnails[index - 1])) return false;
    // Posted after the slot has been written, because the receiver reads the slot as soon as the
    // message arrives. The generation travels along so that a message outliving its fill can be
    // recognised.
    sender.PostNotify(index, &generation, sizeof generation);
    return true;
}

// --- The grid ---

KDTemplateEmbeddedDlg::KDTemplateEmbeddedDlg(const char* folder) : LEmbeddedWindow(false, false, false)
{
    // A null folder falls back to the flowcharts. A name longer than the buffer is cut but still
    // terminated.
    snprintf(szFolder, sizeof szFolder, "%s", folder ? folder : "flowchart");
    generator.sender.handler = this;
}

KDTemplateEmbeddedDlg::~KDTemplateEmbeddedDlg()
{
    // Stops the worker before any member it uses is destroyed.
    CleanUp();
    KDPackageListFree(pPackages);
}

void KDTemplateEmbeddedDlg::InitDialog()
{
    LImageSelectionListFlags flags;
    AddImageSelectionList(kKDTemplateGrid, flags);
    ISLInit(kKDTemplateGrid);
    if (LImageSelectionList* list = LImageSelectionList::FromControl(*this, kKDTemplateGrid)) list->AddGroup(0, "");
    // Double click and selection change arrive in Command under different ids; the selection
    // change reuses the grid's own id.
    HandleISLDoubleClick(kKDTemplateGrid, kKDTemplateGridDoubleClick);
    HandleISLSelChange(kKDTemplateGrid, kKDTemplateGrid);
    const double ux = fCharWidthPixels;
    // A cell is one thumbnail plus a margin on both sides, with 15 more in height. For ux = 8 that
    // is 142 + 32 = 174 wide and 189 high.
    const int c = KDRound(17.7 * ux) + 2 * KDRound(2 * ux);
    ISLSetIconSpacing(kKDTemplateGrid, c, c + 15);
    generator.SetUnit(ux);
}

void KDTemplateEmbeddedDlg::EvWindowReady()
{
    if (bFilled) return;
    // Set before the fill and not after it, since the progress dialogs inside the fill can bring
    // this event again. The outer dialog also calls this method, and whichever call comes first
    // does the work.
    bFilled = true;
    AddDiagramTemplatesToISL();
}

void KDTemplateEmbeddedDlg::AddDiagramTemplatesToISL()
{
    // From here until the flag drops, a refill command is noted as pending instead of being run
    // inside this fill.
    bFilling = true;
    if (pPackageCheckHook)
        pPackageCheckHook(*this);
    else
        DownloadSelectedDiagramTemplates();
    ++fillGeneration;
    nThumbnailsArrived = 0;
    items.clear();
    // Entry 0 stands for the blank diagram, so that an index in the grid is also an index in
    // items.
    items.emplace_back();
    AddBlank(unsigned(-1), "Blank Diagram");
    char folder[260];
    // The folder is listed after the package step, so files that step has just put there are
    // included. If the category folder cannot be determined, the list is empty.
    const std::vector<std::string> templates =
        KDTemplateCategoryFolder(szFolder, folder) ? KDListTemplateFiles(folder) : std::vector<std::string>();
    for (size_t k = 0; k < templates.size(); ++k) {
        char name[260];
        (void)LFile::_GetFileNameFromPath(name, templates[k].c_str());
        AddBlank(unsigned(k + 1), KDTemplateCaption(name).c_str());
        // Pushed in step with the item added to the grid above. Captions may be cut to the same
        // text, so the path kept here is what tells items apart.
        items.push_back(templates[k]);
    }
    // Each fill starts on the blank entry; a selection from the previous category would point at
    // an unrelated file.
    ISLSetCurSel(kKDTemplateGrid, 0);
    nSelectedItem = 0;
    if (pOwner) pOwner->SetCaption("Select Template");
    // Set again for each fill because DestroyDialog clears it.
    generator.sender.handler = this;
    // Slots, paths and generation must be in place before the thread starts, and the thread is not
    // started at all for an empty list.
    generator.Prepare(templates, fillGeneration);
    if (!templates.empty()) (void)generator.Start(4);
    // Cleared before TellShown, which returns without doing anything while a fill is running.
    bFilling = false;
    if (pOwner) pOwner->TellShown();
    // Several requests made during one fill collapse into a single refill, which reads the folder
    // name as it stands then. It is posted, not called, so fills do not nest.
    if (bRefillPending && hView) {
        bRefillPending = false;
        PostCommand(kKDTemplateGridRefill);
    }
}

void KDTemplateEmbeddedDlg::DrawPlaceholder(LImageBuffer& out, int S, int m, int t)
{
    if (!KDAllocateTransparentWhite(out, S)) return;
    float g = 0, tx = 0, ty = 0;
    // A fixed landscape page stands in for the real size, which is not known until the template is
    // loaded. The frame is drawn by the same code as the thumbnails, so the swap keeps the look.
    KDTemplatePageMatrix(S, m, 279, 216, g, tx, ty);
    LImageBufferPainterDirect surface(out);
    surface.context.paintWidth = S;
    surface.context.paintHeight = S;
    KDDrawPageFrame(surface.context, g, tx, ty, 279, 216, m, t);
}

// Used for templates as well as the blank entry: each item starts with the placeholder, and the
// blank one keeps it.
void KDTemplateEmbeddedDlg::AddBlank(unsigned id, const char* caption)
{
    const int S = generator.S;
    LImageBuffer buffer;
    DrawPlaceholder(buffer, S, generator.m, generator.t);
    LGuiJPG picture;
    // If the picture cannot be made the item is still added with an empty image, because skipping
    // it would shift later items against their paths and slots.
    if (buffer.GetData()) (void)KDToGuiJPG(buffer, picture);
    (void)ISLAddWithBitmap(kKDTemplateGrid, caption, picture, (unsigned long)id, S, S, 0);
}

void KDTemplateEmbeddedDlg::ReInitializeISL()
{
    // Comes first, because the fill below replaces the vectors the worker uses.
    CleanUp();
    ISLClear(kKDTemplateGrid);
    AddDiagramTemplatesToISL();
}

void KDTemplateEmbeddedDlg::CleanUp()
{
    // StopThreadNow comes before the rest so that no rendering is under way when the fill's data
    // is dropped.
    generator.StopThreadNow();
    // Notifications of this fill still queued carry its generation and are ignored.
    ++fillGeneration;
    items.clear();
}

void KDTemplateEmbeddedDlg::Command(int id, int detail)
{
    switch (id) {
    // The selection is copied into a member so it can still be read when the control no longer
    // exists.
    case kKDTemplateGrid: nSelectedItem = ISLGetCurSel(kKDTemplateGrid); return;
    case kKDTemplateGridDoubleClick:
        nSelectedItem = ISLGetCurSel(kKDTemplateGrid);
        // Posted to the chooser so that this handler returns before the dialog starts to close.
        if (pOwner && pOwner->hView) pOwner->PostCommand(kCmdOk);
        return;
    case kKDTemplateGridRefill:
        // A fill runs modal progress dialogs; a refill asked for meanwhile follows it.
        if (bFilling)
            bRefillPending = true;
        else
            ReInitializeISL();
        return;
    default: LEmbeddedWindow::Command(id, detail); return;
    }
}

void KDTemplateEmbeddedDlg::EvQueuedNotifyData(unsigned int index, const void* data, unsigned long length)
{
    uint32_t generation = 0;
    if (!data || length != sizeof generation) return;
    // Copied out byte by byte, as the message data carries no promise of alignment.
    memcpy(&generation, data, sizeof generation);
    // The first fill has generation 1; a refill raises it to 2 in CleanUp and to 3 in the new
    // fill. A late message carrying 1 is dropped here, before its index could put an old picture
    // on a new item.
    if (generation != fillGeneration || !hView) return;
    // The index must fit both the grid, which counts the blank entry, and the slots, which do not.
    // With 5 templates the grid holds 6 items and valid indexes are 1 to 5.
    if (index == 0 || int(index) >= ISLGetCount(kKDTemplateGrid) || index - 1 >= generator.thumbnails.size()) return;
    ISLReplaceImage(kKDTemplateGrid, int(index), generator.thumbnails[index - 1]);
    ++nThumbnailsArrived;
    if (pThumbnailHook) pThumbnailHook(*this, index);
}

// The blank entry and an index out of range both give "". The pointer refers to the string inside
// items, so it is good only until the next fill or CleanUp.
const char* KDTemplateEmbeddedDlg::GetItemPath(int k) const
{
    return k >= 1 && k < int(items.size()) ? items[size_t(k)].c_str() : "";
}

int KDTemplateEmbeddedDlg::GetTemplateId() const
{
    // The blank entry has no id. A template whose name is not in the built-in table also ends up
    // as -1, through KDGetTemplateID.
    if (nSelectedItem < 1 || nSelectedItem >= int(items.size())) return -1;
    char name[260];
    if (!LFile::_GetFileNameFromPath(name, items[size_t(nSelectedItem)].c_str())) return -1;
    return KDGetTemplateID(name);
}

void KDTemplateEmbeddedDlg::LayoutControls(int, int, int width, int height)
{
    MoveControlPixels(kKDTemplateGrid, 0, 0, width, height);
}

void KDTemplateEmbeddedDlg::DestroyDialog()
{
    // Read before the control is destroyed two lines below; the chooser's caller looks at this
    // member after the window has closed.
    if (hView) nSelectedItem = ISLGetCurSel(kKDTemplateGrid);
    // The worker has to be idle before the notification handler is torn down and detached from the
    // sender, or it could post to a handler that is gone.
    generator.StopThreadNow();
    ISLDestroy(kKDTemplateGrid);
    QueuedNotifyDataHandlerDestroy();
    generator.sender.handler = nullptr;
}

// --- Packages ---

// Runs one job in a modal progress dialog over parent; 2 when the dialog could not open.
template <class T>
static LProcessResult KDRunInProgressDialog(const char* caption, T& data, GtkWidget* parent)
{
    LProcessDialog<T> dialog(caption);
    dialog.job = &data;
    // Preset so that a dialog that never runs its job is reported as a failure and not as an unset
    // value.
    dialog.result = LProcessResultFailure;
    (void)dialog.Open(parent);
    return dialog.result;
}

LProcessResult KDTemplateEmbeddedDlg::RunListDownload(KDProcessPackageDownloader& data)
{
    // The chooser's window is preferred as parent, which puts the progress dialog over the whole
    // chooser and not just the grid.
    return KDRunInProgressDialog("Checking for new templates..", data, pOwner ? pOwner->hView : hView);
}

LProcessResult KDTemplateEmbeddedDlg::RunPackageDownload(KDProcessPackageListDownloader& data)
{
    return KDRunInProgressDialog("Downloading templates..", data, pOwner ? pOwner->hView : hView);
}

void KDTemplateEmbeddedDlg::ShowConnectionError()
{
    // Every fill tries the server again; the user hears of the failure once.
    if (bConnectionErrorShown) return;
    // Set before the alert runs, so a call arriving while it is still open returns at once.
    bConnectionErrorShown = true;
    LAlert alert(pOwner ? pOwner->hView : hView, kKDConnectionErrorText, kKDConnectionErrorCaption);
    alert.style = kLAlertStyleCritical;
    (void)alert._Run();
}

bool KDTemplateEmbeddedDlg::LoadAvailablePackages()
{
    return KDTemplateLoadAvailablePackages(*this, szFolder, pPackages);
}

void KDTemplateEmbeddedDlg::DownloadSelectedDiagramTemplates()
{
    KDTemplateDownloadPackages(*this, szFolder, pPackages);
}

// --- The dialog ---

KDTemplateDialog::KDTemplateDialog(bool allCategories, KDDiagramType type)
    : grid(type == kKDGraphRow ? "graph" : "flowchart"), nCurrentRow(type), bAllCategories(allCategories)
{
    // Through this link the grid posts OK, finds the parent for its dialogs and reports a finished
    // fill.
    grid.pOwner = this;
}

KDTemplateDialog::~KDTemplateDialog() = default;

int KDTemplateDialog::CurrentCategory() const
{
    // A graphs-only chooser has a single list row, number 0, which stands for table row 20. The
    // list row must therefore not be used as a table index directly.
    if (!bAllCategories) return kKDGraphRow;
    // Any row outside the table, such as -1 or 25, falls back to the first category, so callers
    // can index the table with the result.
    return nCurrentRow >= 0 && nCurrentRow <= kKDGraphRow ? nCurrentRow : 0;
}

void KDTemplateDialog::InitDialog()
{
    SetCaption("Vellumgraph Templates");
    LListFlags flags;
    flags.bSingleSelection = true;
    flags.bNoEmptySelection = true;
    AddList(kKDTemplateCategoryList, flags);
    static const LVColDynamicGlobal kColumns[] = {{"Templates and Examples", 30, 0, true}, {nullptr, 0, 0, false}};
    LVInit(kKDTemplateCategoryList, kColumns);
    listFont = LGuiFont(KDRound(1.15 * fCharHeightPixels), false, false, false, nullptr, false);
    SetControlFont(GetControlHandle(hView, kKDTemplateCategoryList), listFont);
    static const unsigned kImages[] = {748, 0};
    LVSetImages(kKDTemplateCategoryList, kImages);
    // Rows go in table order, which makes the list row number equal to the table index.
    if (bAllCategories)
        for (const KDTemplateCategory& c : kKDTemplateCategories) (void)LVAddRow(kKDTemplateCategoryList, c.text, nullptr);
    else
        (void)LVAddRow(kKDTemplateCategoryList, "Graphs", nullptr);
    LVSetCurSel(kKDTemplateCategoryList, 0);
    HandleLVSelChange(kKDTemplateCategoryList, kKDTemplateCategoryChanged);
    grid.Init(*this);
    AddOkCancelHelp();
    int w = 0, h = 0;
    GetClientSize(w, h);
    // Laid out last, once the list, the grid and the buttons exist.
    LayoutControls(w, h);
}

void KDTemplateDialog::EvWindowReady()
{
    LResizableDialog::EvWindowReady();
    // The fill's progress dialogs may bring the window ready again; it counts once.
    if (bReady) return;
    // Set before the grid fills: TellShown, called at the end of that fill, requires it.
    bReady = true;
    grid.EvWindowReady();
    // Needed when the grid had already filled on its own readiness, before bReady was set. If the
    // fill has just run, the hook was told from there and this call does nothing.
    TellShown();
}

void KDTemplateDialog::TellShown()
{
    // The grid may have begun its fill on its own window's readiness; the chooser counts as
    // shown once both are done.
    if (bShownTold || !bReady || grid.bFilling || !grid.bFilled) return;
    // Set before the call, so anything the hook triggers cannot make it run a second time.
    bShownTold = true;
    if (gKDTemplateChooserShownHook) gKDTemplateChooserShownHook(*this);
}

void KDTemplateDialog::LayoutControls(int width, int height)
{
    const double ux = fCharWidthPixels, uy = fCharHeightPixels;
    const int listWidth = KDRound(36 * ux);
    const int gap = KDRound(0.94 * uy);
    // What remains above the buttons: the button height and two gaps are taken off. For uy = 16
    // and a height of 600 that is 600 - 20 - 30 = 550.
    const int areaHeight = height - KDRound(1.23 * uy) - 2 * gap;
    MoveControlPixels(kKDTemplateCategoryList, 0, 0, listWidth, std::max(areaHeight, 1));
    static const LVColDynamicGlobal kColumns[] = {{"Templates and Examples", 30, 0, true}, {nullptr, 0, 0, false}};
    LVAdjustColumns(kKDTemplateCategoryList, kColumns);
    // The grid takes the width right of the list. The lower limit of 1 keeps sizes positive when
    // the window is smaller than the list or the button row.
    if (grid.hView) grid.MovePixels(listWidth, 0, std::max(width - listWidth, 1), std::max(areaHeight, 1));
    // The button row keeps its bottom margin within the window: a gap above it and one below.
    LayoutOkCancelHelp(0, 0, width, height);
}

void KDTemplateDialog::Command(int id, int detail)
{
    if (id == kKDTemplateCategoryChanged) {
        CmShowSelectedDiagramTemplates();
        return;
    }
    LResizableDialog::Command(id, detail);
}

void KDTemplateDialog::CmShowSelectedDiagramTemplates()
{
    const int row = LVGetCurSel(kKDTemplateCategoryList);
    if (row < 0) return;
    // Taken before nCurrentRow changes, since CurrentCategory is computed from it. In a
    // graphs-only chooser both values are 20, so a selection there never refills.
    const int previous = CurrentCategory();
    nCurrentRow = bAllCategories ? row : kKDGraphRow;
    // The list also reports the row it shows from the start; only a change refills.
    if (CurrentCategory() == previous) return;
    // The folder is stored at once even if a fill is running; the refill posted next is then held
    // back until that fill ends and picks the name up.
    snprintf(grid.szFolder, sizeof grid.szFolder, "%s", kKDTemplateCategories[CurrentCategory()].folder);
    if (grid.hView) grid.PostCommand(kKDTemplateGridRefill);
}

bool KDTemplateDialog::CmOk()
{
    const KDTemplateCategory& category = kKDTemplateCategories[CurrentCategory()];
    // Mind maps have -1 here and leave the stored setting as it was, whereas 0, used by the Venn
    // diagrams, is a real value and is written.
    if (category.catalogue >= 0) {
        char text[32];
        snprintf(text, sizeof text, "%d", category.catalogue);
        (void)LUserSettingSetString("Settings", "CurrentCatalogType", text);
    }
    // The control is asked once more, so the result does not depend on a selection message having
    // been handled. No selection counts as the blank entry.
    if (grid.hView) grid.nSelectedItem = std::max(grid.ISLGetCurSel(kKDTemplateGrid), 0);
    if (grid.nSelectedItem >= 1) LAppUsageStatsChoice("templateId", grid.GetTemplateId());
    // The only sign by which the opener tells OK from cancel, as the blank entry also leaves the
    // path empty.
    bAccepted = true;
    return true;
}

void KDTemplateDialog::CmHelp()
{
    LOpenHelpPage(hView, "selecttemplatedlg");
}

void KDTemplateDialog::DestroyDialog()
{
    if (hView) LVDestroy(kKDTemplateCategoryList);
    // The embedded grid is taken down before the base class finishes with the window that contains
    // it.
    if (grid.hView) grid.Destroy();
    LResizableDialog::DestroyDialog();
}

// --- Opening ---

bool KDOpenTemplateChooser(LWindow& parent, bool allCategories, KDDiagramType type, char* path, size_t size)
{
    // Answers before path is cleared, so a hook that returns true has to fill in path itself.
    if (gKDTemplateChooserHook) return gKDTemplateChooserHook(allCategories, type, path, size);
    // Emptied up front, so cancelling, choosing the blank entry and a path that does not fit all
    // leave an empty string.
    if (path && size) path[0] = 0;
    KDTemplateDialog dialog(allCategories, type);
    (void)dialog.Open(parent.hView, "Vellumgraph", 126, 42, 126, 20, 0, 0);
    if (!dialog.bAccepted) return false;
    const int k = dialog.grid.nSelectedItem;
    if (k >= 1 && k < dialog.grid.GetItemCount() && path && size) {
        const char* chosen = dialog.grid.GetItemPath(k);
        // A path that would not fit with its terminator is refused, not cut, since a shortened
        // path would name another file. With size 260 the longest accepted path has 259
        // characters.
        if (strlen(chosen) >= size) return false;
        memcpy(path, chosen, strlen(chosen) + 1);
    }
    return true;
}
