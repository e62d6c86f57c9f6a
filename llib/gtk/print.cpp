// The printing session on GtkPrintOperation. The operation asks for pages one by one while the
// print function draws the whole document in one call: once the dialog is answered, the function
// draws every page into a recording, and the operation's page requests replay them onto the
// print context's cairo context (points, origin at the printable area's top left).
#include "llib/gtk/print.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>

#include "llib/gtk/window.h"

// --- Shared print information ---

static GtkPrintSettings* gLPrintSettings = nullptr;  // owned
// Null until first needed. LPrintSharedPageSetup creates it on demand, while GetPrintPaperMargins
// reads the variable directly and copes with null.
static GtkPageSetup* gLPrintPageSetup = nullptr;     // owned

// The caller borrows the object and must not unref it. LPrintReplaceShared may release it during a
// print, so code that wants to change or hold it takes a copy, as DoPrint does.
GtkPrintSettings* LPrintSharedSettings()
{
    if (!gLPrintSettings) gLPrintSettings = gtk_print_settings_new();
    return gLPrintSettings;
}

GtkPageSetup* LPrintSharedPageSetup()
{
    if (!gLPrintPageSetup) gLPrintPageSetup = gtk_page_setup_new();
    return gLPrintPageSetup;
}

// A null argument leaves that half as it was. The copy is made before the old object is released,
// so passing in the shared object itself works, and later changes to the operation's objects do
// not reach the shared ones.
static void LPrintReplaceShared(GtkPrintSettings* settings, GtkPageSetup* setup)
{
    if (settings) {
        GtkPrintSettings* copy = gtk_print_settings_copy(settings);
        if (gLPrintSettings) g_object_unref(gLPrintSettings);
        gLPrintSettings = copy;
    }
    if (setup) {
        GtkPageSetup* copy = gtk_page_setup_copy(setup);
        if (gLPrintPageSetup) g_object_unref(gLPrintPageSetup);
        gLPrintPageSetup = copy;
    }
}

// --- Test seam ---

static LPrintDialogShownHook gLPrintDialogHook = nullptr;
static void* gLPrintDialogContext = nullptr;

// DoPrint looks at the hook once, just before it runs the operation, to decide whether to watch
// for the dialog. A hook set after that point misses that dialog.
void LPrintSetDialogShownHook(LPrintDialogShownHook hook, void* context)
{
    gLPrintDialogHook = hook;
    gLPrintDialogContext = context;
}

static gboolean LPrintAnnounceDialog(gpointer data)
{
    GtkWidget* dialog = GTK_WIDGET(data);
    // This runs from the main loop some time after the map, so the hook may have been cleared or
    // the dialog hidden in between.
    if (gLPrintDialogHook && gtk_widget_get_visible(dialog))
        gLPrintDialogHook(reinterpret_cast<GtkPrintUnixDialog*>(dialog), gLPrintDialogContext);
    // Gives back the reference taken when this call was queued.
    g_object_unref(dialog);
    return G_SOURCE_REMOVE;
}

// The operation makes its dialog itself; it is recognised when it is mapped.
static gboolean LPrintWatchMaps(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    // In an emission hook the first value is the object that emitted the signal. Returning TRUE
    // keeps the hook installed; FALSE would remove it after one widget.
    if (count < 1) return TRUE;
    GObject* widget = G_OBJECT(g_value_get_object(&values[0]));
    // The type is compared by name, so a subclass does not match. The announcement is queued so
    // that it runs outside the map emission, and the reference keeps the dialog alive until then.
    if (widget && GTK_IS_WINDOW(widget) && g_strcmp0(G_OBJECT_TYPE_NAME(widget), "GtkPrintUnixDialog") == 0)
        g_idle_add_full(G_PRIORITY_DEFAULT, LPrintAnnounceDialog, g_object_ref(widget), nullptr);
    return TRUE;
}

// --- Print function ---

bool LPrintFunction::CanPrint(GtkWidget*, LPrintSettings&)
{
    // Accepts every job. LPrintBegin asks once the user's choices are in the settings and before
    // any page is drawn; an answer of false cancels the operation.
    return true;
}

// --- Print surface ---

namespace {

// State of one DoPrint call, living on its stack and handed to the signal handlers as their data.
// Any of the three flags turns the result of DoPrint into false, even when the operation itself
// reports success.
struct LPrintRun {
    LPrintSurface* surface;                // not owned
    LPrintFunction* function;              // not owned
    LPrintSettings* settings;              // not owned
    GtkWidget* view;                       // not owned
    std::vector<cairo_surface_t*>* pages;  // not owned
    int pageOffset = 0;                    // the first recorded page's index in the operation
    bool refused = false;
    bool failed = false;
    bool previewed = false;
};

// One inch is 25.4 mm or 72 points, so a point is about 0.353 mm.
constexpr double kLPrintMmPerPoint = 25.4 / 72;

int LPrintRoundPoints(double mm)
{
    // Rounds positive sizes to the nearest point: 210 mm is 595.28 points and gives 595, 279.4 mm
    // gives 792.
    return int(mm / 25.4 * 72 + 0.5);
}

// A paper of w x h points: the toolkit's own paper of that size when there is one (so that its
// name is known), else a custom one.
GtkPaperSize* LPrintPaper(int w, int h)
{
    GList* sizes = gtk_paper_size_get_paper_sizes(FALSE);
    GtkPaperSize* found = nullptr;
    for (GList* item = sizes; item; item = item->next) {
        GtkPaperSize* size = static_cast<GtkPaperSize*>(item->data);
        // Sizes are compared in whole points because w and h were rounded too; the exact sizes
        // would seldom be equal. The first match wins, and it is copied because the list is freed
        // with its entries below.
        if (!found && int(std::lround(gtk_paper_size_get_width(size, GTK_UNIT_POINTS))) == w &&
            int(std::lround(gtk_paper_size_get_height(size, GTK_UNIT_POINTS))) == h)
            found = gtk_paper_size_copy(size);
    }
    g_list_free_full(sizes, reinterpret_cast<GDestroyNotify>(gtk_paper_size_free));
    if (found) return found;
    // A paper of 300 x 400 points is named custom_300x400pt. On either path the caller owns the
    // result and frees it with gtk_paper_size_free.
    gchar* name = g_strdup_printf("custom_%dx%dpt", w, h);
    GtkPaperSize* custom = gtk_paper_size_new_custom(name, "Custom", w, h, GTK_UNIT_POINTS);
    g_free(name);
    return custom;
}

// The paper of the settings in millimetres; false for none.
bool LPrintPaperMm(const LPrintSettings& settings, double& w, double& h)
{
    // Measured sizes count just when both flags are set. LPrintWriteBack sets both, so settings
    // that went through a print are read from here the next time and the paper id is not
    // consulted.
    if (settings.printableSizeSet && settings.paperSizeSet) {
        w = settings.paperWidth;
        h = settings.paperHeight;
    } else {
        switch (settings.paperSize) {
        // Id 0 means no paper, and DoPrint then gives up before any dialog is made.
        case 0: return false;
        // These sizes are inches times 25.4: 215.9 x 279.4 mm is 8.5 x 11 inches, which DoPrint
        // turns into 612 x 792 points.
        case 17: w = 139.7, h = 215.9; break;
        case 18: w = 215.9, h = 279.4; break;
        case 19: w = 215.9, h = 355.6; break;
        case 20:
        case 21: w = 279.4, h = 431.8; break;
        default: LPaperSizeGetPhysicalDimensionsMm(settings.paperSize, w, h); break;
        }
    }
    return true;
}

// The user's choices back into the settings.
void LPrintWriteBack(LPrintSettings& settings, LPrintSurface& surface, GtkPageSetup* setup, GtkPrintSettings* chosen)
{
    settings.paperWidth = float(gtk_page_setup_get_paper_width(setup, GTK_UNIT_POINTS) * kLPrintMmPerPoint);
    settings.paperHeight = float(gtk_page_setup_get_paper_height(setup, GTK_UNIT_POINTS) * kLPrintMmPerPoint);
    settings.paperSizeSet = true;
    // Refreshes the margins from the surface's page setup, which the begin-print handler has just
    // replaced with the one the user chose. Without this the lines below would store old margins.
    surface.GetPrintPaperMargins();
    // The scaled margin is cut to whole points before the conversion: a margin of 18 at scale 1 is
    // stored as 6.35 mm.
    settings.leftMargin = float(int(surface.marginLeft * surface.scale) * kLPrintMmPerPoint);
    settings.topMargin = float(int(surface.marginTop * surface.scale) * kLPrintMmPerPoint);
    settings.printableWidth = float(gtk_page_setup_get_page_width(setup, GTK_UNIT_POINTS) * kLPrintMmPerPoint);
    settings.printableHeight = float(gtk_page_setup_get_page_height(setup, GTK_UNIT_POINTS) * kLPrintMmPerPoint);
    settings.printableSizeSet = true;
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    // Both landscape directions become 1 and both portrait directions 0, so the reversed variants
    // are not kept.
    settings.orientation =
        orientation == GTK_PAGE_ORIENTATION_LANDSCAPE || orientation == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE ? 1 : 0;
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup);
    settings.paperSize = LPaperSizeGetIDFromName(paper ? gtk_paper_size_get_display_name(paper) : "");
    if (chosen) {
        settings.copies = gtk_print_settings_get_n_copies(chosen);
        // The toolkit counts pages from 0 and the settings from 1. Just the first range is taken:
        // a choice of 2-5,8 arrives as {1, 4} and {7, 7} and is stored as first 2, last 5. For
        // other choices both fields keep their values.
        if (gtk_print_settings_get_print_pages(chosen) == GTK_PRINT_PAGES_RANGES) {
            gint count = 0;
            GtkPageRange* ranges = gtk_print_settings_get_page_ranges(chosen, &count);
            if (ranges && count > 0) {
                settings.firstPage = ranges[0].start + 1;
                settings.lastPage = ranges[0].end + 1;
            }
            // The array belongs to the caller; g_free accepts null.
            g_free(ranges);
        }
    }
}

// Runs after the dialog has been answered. The order matters: the settings must hold the user's
// choices before CanPrint and Print see them, and the pages must all be recorded before the page
// count can be given to the operation.
void LPrintBegin(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data)
{
    LPrintRun& run = *static_cast<LPrintRun*>(data);
    LPrintSurface& surface = *run.surface;
    GtkPageSetup* setup = gtk_print_context_get_page_setup(context);
    GtkPrintSettings* chosen = gtk_print_operation_get_print_settings(operation);
    // Done before the job can be refused or fail, so the user's choices are the starting point of
    // the next dialog in any case.
    LPrintReplaceShared(chosen, setup);
    LPrintWriteBack(*run.settings, surface, setup, chosen);
    if (!run.function->CanPrint(run.view, *run.settings)) {
        run.refused = true;
        gtk_print_operation_cancel(operation);
        return;
    }
    // Pages the function draws stand at their own numbers when the user chose a range.
    run.pageOffset = chosen && gtk_print_settings_get_print_pages(chosen) == GTK_PRINT_PAGES_RANGES && run.settings->firstPage > 0
                         ? run.settings->firstPage - 1
                         : 0;
    // A document whose drawing failed is not sent; one without pages has nothing to send, and
    // so nothing was printed.
    if (!run.function->Print(surface) || surface.openPageCount != 0 || run.pages->empty()) {
        run.failed = true;
        gtk_print_operation_cancel(operation);
        return;
    }
    // For a chosen range of 3-5 the offset is 2. If the function draws three pages, the count
    // becomes 5, and the operation's requests for pages 2, 3 and 4 find recordings 0, 1 and 2.
    gtk_print_operation_set_n_pages(operation, run.pageOffset + int(run.pages->size()));
}

void LPrintDrawPage(GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data)
{
    LPrintRun& run = *static_cast<LPrintRun*>(data);
    const int index = page - run.pageOffset;
    // A page outside the recording is left blank, for example one before the chosen range.
    if (index < 0 || index >= int(run.pages->size())) return;
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    // The save and restore keep the page's source out of the operation's context, which is not
    // ours.
    cairo_save(cr);
    cairo_set_source_surface(cr, (*run.pages)[size_t(index)], 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

LPrintSurface::LPrintSurface()
{
    // Puts a font in place before the first page, so text can be drawn without choosing one.
    LFontAttributes font;
    strcpy(font.name, "Helvetica");
    font.size = 11;
    font.unitKind = LFontUnitPoints;
    paintContext.SetFont(font);
}

LPrintSurface::~LPrintSurface()
{
    while (openPageCount > 0) (void)EndPage();
    // Must follow the closing of pages, because EndPage appends to the list that is emptied here.
    EndDocument();
    if (pageSetup) g_object_unref(pageSetup);
}

// Drops the references EndPage stored. The list is cleared as well, so a second call finds nothing
// to release.
void LPrintSurface::EndDocument()
{
    for (cairo_surface_t* page : recorded) cairo_surface_destroy(page);
    recorded.clear();
}

void LPrintSurface::GetPrintPaperMargins()
{
    // The setup of the current or last job comes first, then the shared one; with neither the
    // margins are 0.
    GtkPageSetup* setup = pageSetup ? pageSetup : gLPrintPageSetup;
    if (!setup) {
        marginLeft = marginTop = 0;
        return;
    }
    // Cut, not rounded: a margin of 18.9 points becomes 18.
    marginLeft = int(gtk_page_setup_get_left_margin(setup, GTK_UNIT_POINTS));
    marginTop = int(gtk_page_setup_get_top_margin(setup, GTK_UNIT_POINTS));
}

int LPrintSurface::StartPage()
{
    // Null extents make the recording unbounded, so it does not clip the drawing itself.
    cairo_surface_t* page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    const cairo_status_t status = cairo_surface_status(page);
    // Tested before the previous page is closed, so a failure here leaves that page open and
    // untouched. The flag makes the whole job fail even when the print function ignores the
    // returned status.
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(page);
        pageFailed = true;
        return int(status);
    }
    if (paintContext.cg) (void)EndPage();  // one page at a time
    paintContext.cg = cairo_create(page);
    cairo_surface_destroy(page);  // the context keeps it
    // Paired with the restore in EndPage.
    cairo_save(paintContext.cg);
    // The page is in points with its origin at the printable area's top left, y down.
    cairo_get_matrix(paintContext.cg, &paintContext.baseTransform);
    paintContext.paintX = paintContext.paintY = 0;
    paintContext.paintWidth = width;
    paintContext.paintHeight = height;
    // Counts pages begun and not yet ended; LPrintBegin fails the job unless it is back at 0 after
    // drawing. The other counter goes up with each page and is not lowered by EndPage.
    ++openPageCount;
    ++pagesBegun;
    return 0;
}

int LPrintSurface::EndPage()
{
    // Ending a page that was never started is an error too, and it fails the job through the flag.
    if (!paintContext.cg || openPageCount <= 0) {
        pageFailed = true;
        return int(CAIRO_STATUS_INVALID_RESTORE);
    }
    cairo_t* cr = paintContext.cg;
    LPaintSurface::ClipReset(paintContext);
    cairo_restore(cr);
    // A cairo context keeps its first error, so this one test covers all drawing on the page, a
    // surplus restore included. It has to be read before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    // The context holds the reference that keeps the recording alive, so another is taken before
    // it goes. That reference passes to the list and is released in EndDocument.
    cairo_surface_t* page = cairo_surface_reference(cairo_get_target(cr));
    cairo_destroy(cr);
    paintContext.cg = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(page);
        pageFailed = true;
        return int(status);
    }
    recorded.push_back(page);
    --openPageCount;
    return 0;
}

// Shows the dialog and returns true just when the job was applied and no flag speaks against it.
// The settings serve as input for the dialog and are overwritten with the user's choices as soon
// as printing begins.
bool LPrintSurface::DoPrint(GtkWidget* view, LPrintFunction& function, LPrintTo, LPrintSettings& settings)
{
    double mmWidth = 0, mmHeight = 0;
    if (!LPrintPaperMm(settings, mmWidth, mmHeight)) return false;
    const int w = LPrintRoundPoints(mmWidth);
    const int h = LPrintRoundPoints(mmHeight);
    if (w <= 0 || h <= 0) return false;

    // Works on copies, so that the shared objects change at one point, in LPrintReplaceShared, and
    // a cancelled dialog leaves them alone.
    GtkPageSetup* setup = gtk_page_setup_copy(LPrintSharedPageSetup());
    GtkPaperSize* paper = LPrintPaper(w, h);
    // Replaces the margins of the shared setup with the paper's defaults as well.
    gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
    gtk_paper_size_free(paper);
    gtk_page_setup_set_orientation(setup, settings.orientation == 1 ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                                                    : GTK_PAGE_ORIENTATION_PORTRAIT);
    GtkPrintSettings* printSettings = gtk_print_settings_copy(LPrintSharedSettings());
    // Needs a valid range counted from 1: pages 2 to 5 become {1, 4}. A last page before the first
    // is ignored and no range is set.
    if (settings.firstPage > 0 && settings.lastPage >= settings.firstPage) {
        GtkPageRange range = {settings.firstPage - 1, settings.lastPage - 1};
        gtk_print_settings_set_page_ranges(printSettings, &range, 1);
    }
    // A count of 0 or less keeps the one from the shared settings.
    if (settings.copies > 0) gtk_print_settings_set_n_copies(printSettings, settings.copies);

    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_print_settings(operation, printSettings);
    gtk_print_operation_set_default_page_setup(operation, setup);
    gtk_print_operation_set_unit(operation, GTK_UNIT_POINTS);
    // Together with the unit above, this puts the context's origin at the printable area's corner
    // in points, the coordinates the recordings are made in. Changing either would shift or scale
    // the replayed pages.
    gtk_print_operation_set_use_full_page(operation, FALSE);
    gtk_print_operation_set_support_selection(operation, TRUE);
    // Lets the user change paper and orientation inside the print dialog, which is why the page
    // setup is read back from the context and not from the copy made above.
    gtk_print_operation_set_embed_page_setup(operation, TRUE);
    // The operation holds its own references to both objects.
    g_object_unref(printSettings);
    g_object_unref(setup);

    // The surface may have printed before, so counters, flag and leftover pages of an earlier job
    // are cleared.
    pagesBegun = 0;
    pageFailed = false;
    EndDocument();
    LPrintRun run = {this, &function, &settings, view, &recorded};
    g_signal_connect(operation, "begin-print", G_CALLBACK(+[](GtkPrintOperation* op, GtkPrintContext* context, gpointer data) {
                         LPrintRun& r = *static_cast<LPrintRun*>(data);
                         LPrintSurface& s = *r.surface;
                         // Setup and size must be in place before LPrintBegin, because the
                         // margins, and the paint area StartPage gives to a page, are taken from
                         // them.
                         if (s.pageSetup) g_object_unref(s.pageSetup);
                         s.pageSetup = GTK_PAGE_SETUP(g_object_ref(gtk_print_context_get_page_setup(context)));
                         s.width = int(std::lround(gtk_print_context_get_width(context)));
                         s.height = int(std::lround(gtk_print_context_get_height(context)));
                         s.paintContext.paintWidth = s.width;
                         s.paintContext.paintHeight = s.height;
                         s.pagesBegun = 0;
                         LPrintBegin(op, context, data);
                         // Catches a print function that reports success although StartPage or
                         // EndPage failed.
                         if (s.pageFailed && !r.refused) {
                             r.failed = true;
                             gtk_print_operation_cancel(op);
                         }
                     }),
                     &run);
    g_signal_connect(operation, "draw-page", G_CALLBACK(LPrintDrawPage), &run);
    // A preview shows the pages; it prints nothing.
    g_signal_connect(operation, "preview", G_CALLBACK(+[](GtkPrintOperation*, GtkPrintOperationPreview*, GtkPrintContext*,
                                                          GtkWindow*, gpointer data) -> gboolean {
                         static_cast<LPrintRun*>(data)->previewed = true;
                         // FALSE leaves the preview to the toolkit's own handler.
                         return FALSE;
                     }),
                     &run);

    GtkWindow* parent = nullptr;
    if (view) {
        GtkWidget* top = gtk_widget_get_toplevel(view);
        // A view that is not inside a window has a toplevel that is no window; the dialog then has
        // no parent.
        if (top && GTK_IS_WINDOW(top)) parent = GTK_WINDOW(top);
    }
    gulong watch = 0;
    guint mapSignal = g_signal_lookup("map", GTK_TYPE_WIDGET);
    // The hook sees the map signal of every widget, so it is installed just when someone listens
    // and is removed right after the run.
    if (gLPrintDialogHook) watch = g_signal_add_emission_hook(mapSignal, 0, LPrintWatchMaps, nullptr, nullptr);
    if (gLMacWindowServices.modalSessionBegin) gLMacWindowServices.modalSessionBegin();
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, parent, &error);
    if (gLMacWindowServices.modalSessionEnd) gLMacWindowServices.modalSessionEnd();
    if (watch) g_signal_remove_emission_hook(mapSignal, watch);
    if (error) g_error_free(error);
    // The job is sent after the dialog returns: the pages are kept until it has gone, and the
    // caller learns of it only then.
    if (result == GTK_PRINT_OPERATION_RESULT_APPLY) {
        const gint64 bound = g_get_monotonic_time() + 60 * G_USEC_PER_SEC;
        // The iteration below blocks until something happens. The tick wakes it every 50 ms, so
        // the limit of 60 seconds is noticed even when no other event arrives.
        const guint tick = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
        while (!gtk_print_operation_is_finished(operation) && g_get_monotonic_time() < bound)
            g_main_context_iteration(nullptr, TRUE);
        g_source_remove(tick);
    }
    g_object_unref(operation);
    // The pages can go now, as the operation that replays them has been released.
    EndDocument();
    if (run.refused || run.failed || run.previewed || pageFailed) return false;
    return result == GTK_PRINT_OPERATION_RESULT_APPLY;
}

bool LPrinter::PrintToPrinterWithSettingsV(GtkWidget* view, LPrintSettings& settings, LPrintFunction& function)
{
    LPrintSurface surface;
    return surface.DoPrint(view, function, 0, settings);
}
