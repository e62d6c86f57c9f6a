// Printing through the print dialog and a print job: the caller fills LPrintSettings and gives an
// LPrintFunction that draws its pages on an LPrintSurface between StartPage and EndPage, in
// points with the origin at the top left of the printable area. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "llib/gen/papersize.h"
#include "llib/gtk/paintsurface.h"

struct _GtkPrintSettings;
typedef struct _GtkPrintSettings GtkPrintSettings;
struct _GtkPageSetup;
typedef struct _GtkPageSetup GtkPageSetup;
struct _GtkPrintUnixDialog;
typedef struct _GtkPrintUnixDialog GtkPrintUnixDialog;

// Filled by the caller, rewritten with the user's choices after the dialog. Lengths in mm.
struct LPrintSettings {
    float printableWidth = 0, printableHeight = 0;
    bool printableSizeSet = false;
    float paperWidth = 0, paperHeight = 0;
    bool paperSizeSet = false;
    float leftMargin = 0, topMargin = 0;  // offset of the printable area on the paper
    int orientation = 0;                  // 1 landscape, 0 portrait
    LPaperSizeID paperSize = kLPaperSizeInvalid;
    int copies = 1;
    int firstPage = 1, lastPage = 1;
};

class LPrintSurface;

// The caller's page producer.
class LPrintFunction {
public:
    virtual ~LPrintFunction() = default;
    // Draws the whole document; false when it failed (nothing is then sent to the printer).
    virtual bool Print(LPrintSurface& surface) = 0;
    // The last chance to refuse, after the dialog.
    virtual bool CanPrint(GtkWidget* view, LPrintSettings& settings);
};

template <class T>
class LPrintFunctionTemplate : public LPrintFunction {
public:
    LPrintFunctionTemplate(bool (*printFunction)(LPrintSurface&, T*), T* data) : function(printFunction), pointer(data) {}
    bool Print(LPrintSurface& surface) override { return function(surface, pointer); }

    bool (*function)(LPrintSurface&, T*);
    T* pointer;  // not owned
};

typedef int LPrintTo;  // the print destination; 0 is the only value in use

class LPrintSurface : public LPaintSurface {
public:
    LPrintSurface();
    ~LPrintSurface() override;
    LPrintSurface(const LPrintSurface&) = delete;
    LPrintSurface& operator=(const LPrintSurface&) = delete;

    // The whole session: settings into the dialog, the dialog, the choices back into settings,
    // CanPrint, then one print job through function. True when the job was printed; false for
    // paper id 0 without a set paper size (no dialog), a cancelled dialog, a refusal, a failed
    // Print, a Print that made no page, a page that could not be begun or ended, or a job that
    // could not be made or sent.
    [[nodiscard]] bool DoPrint(GtkWidget* view, LPrintFunction& function, LPrintTo destination, LPrintSettings& settings);

    // Begins a page; 0 on success, else the failing status (the page is not begun).
    virtual int StartPage();
    // Ends the page; 0 on success.
    virtual int EndPage();
    // The left and top margins in whole points from the shared page set-up; 0 without one.
    void GetPrintPaperMargins();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    LPaintContext paintContext;  // its target is the current page
    int openPageCount = 0;       // pages begun and not ended
    int pagesBegun = 0;          // pages begun in this document
    int marginLeft = 0, marginTop = 0;
    int resolution = 72;
    float scale = 1.0f;

private:
    void EndDocument();

    GtkPageSetup* pageSetup = nullptr;     // referenced: the page set-up the user chose
    std::vector<cairo_surface_t*> recorded;  // owned: the ended pages of the document
    bool pageFailed = false;
};

namespace LPrinter {
// Makes a print surface, runs its DoPrint with destination 0 and returns the result.
[[nodiscard]] bool PrintToPrinterWithSettingsV(GtkWidget* view, LPrintSettings& settings, LPrintFunction& function);
}  // namespace LPrinter

// The print settings and page set-up shared by every print of the process (the next print starts
// from the last choices). Not referenced for the caller.
GtkPrintSettings* LPrintSharedSettings();
GtkPageSetup* LPrintSharedPageSetup();

// Called with the print dialog once it is shown (its modal run is going on); for tests, which
// answer it from there. Null removes it.
typedef void (*LPrintDialogShownHook)(GtkPrintUnixDialog* dialog, void* context);
void LPrintSetDialogShownHook(LPrintDialogShownHook hook, void* context);
