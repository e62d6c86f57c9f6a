// The printing session, printed through the toolkit's print-to-file printer and answered from the
// dialog hook: the pages that reach the file, the choices written back, and the refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "gtktest.h"
#include "print_testing.h"
#include "llib/gen/file.h"
#include "llib/gtk/print.h"

namespace {

// The tests here run a whole print job with nobody at the dialog. Each one points the shared print
// settings at a PDF inside a Scratch directory, lets DialogScript answer the dialog from its shown
// hook, and hands BoxPages to the session as the source of pages. Afterwards it compares the
// settings that came back and the file on disk. VGPrintToFile has to run before the print call,
// and the DialogScript has to stay alive during it, because the hook holds a pointer to it.
struct Scratch {
    std::string path;
    Scratch()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable array. Its
        // result points into that array and is copied into path before the array goes away.
        char pattern[] = "/tmp/vg-print-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~Scratch()
    {
        // Removes the directory together with whatever the print left in it, so a test need not
        // delete its PDF.
        std::string command = "rm -rf '" + path + "'";
        (void)system(command.c_str());
    }
};

// The standard output of a command line (fixed arguments of our own), and its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr)
{
    // When the pipe cannot be opened, status is left untouched. Callers therefore start it at -1,
    // which can't pass for a successful exit.
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // pclose waits for the command and returns a wait status, not the exit code, so it has to be
    // unpacked. A command ended by a signal has no exit code and is reported as -1.
    const int code = pclose(pipe);
    if (status) *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return out;
}

// Finds the first occurrence of the label, skips the blanks after it and returns the rest of that
// line: "Pages:   2" gives "2" for "Pages:". A missing label, or a file pdfinfo can't read, gives
// an empty string, so the comparison in the test fails instead of the lookup.
std::string PdfInfoField(const std::string& file, const char* field)
{
    const std::string info = RunCommand("pdfinfo '" + file + "' 2>/dev/null");
    const size_t at = info.find(field);
    if (at == std::string::npos) return "";
    size_t start = info.find_first_not_of(" ", at + strlen(field));
    size_t end = info.find('\n', start);
    return info.substr(start, end - start);
}

// Answers the print dialog: waits for the print-to-file printer, runs an optional change, then
// presses the given response.
struct DialogScript {
    // Counts the dialogs shown, so a test can also prove that a refusal came before any dialog.
    int shown = 0;
    int response = GTK_RESPONSE_OK;
    // Runs after the wait for the printer and before the response, so it edits the dialog in the
    // state the user would see.
    std::function<void(GtkDialog*)> change;
    bool printerReady = false;

    // Static because the hook takes a plain function and a context pointer; the context is the
    // DialogScript that registered itself.
    static void Shown(GtkPrintUnixDialog* dialog, void* context)
    {
        DialogScript* self = static_cast<DialogScript*>(context);
        ++self->shown;
        GtkDialog* d = reinterpret_cast<GtkDialog*>(dialog);
        self->printerReady = VGTestWaitFor([&] { return VGPrintDialogOnFilePrinter(dialog); });
        if (self->change) self->change(d);
        // If the printer never turned up, the dialog is cancelled whatever response was asked for,
        // so the job can't go to some other printer.
        gtk_dialog_response(d, self->printerReady ? self->response : GTK_RESPONSE_CANCEL);
    }
    DialogScript() { LPrintSetDialogShownHook(&DialogScript::Shown, this); }
    // The hook is global and holds this object's address, so it must be cleared before the object
    // goes.
    ~DialogScript() { LPrintSetDialogShownHook(nullptr, nullptr); }
};

// Draws count pages, each a framed box and a line of text; notes the surface's counts.
class BoxPages : public LPrintFunction {
public:
    int count = 2;
    // What Print returns after drawing all its pages; false plays a drawing that failed at the
    // end.
    bool answer = true;
    bool canPrint = true;
    int canPrintCalls = 0;
    int printCalls = 0;
    int width = 0, height = 0;
    // Both stay at -1 unless Print gets past its loop, which sets them apart from a real count of
    // 0.
    int begun = -1, open = -1;
    LPrintSettings seenInCanPrint;

    bool Print(LPrintSurface& surface) override
    {
        ++printCalls;
        width = surface.GetWidth();
        height = surface.GetHeight();
        for (int i = 0; i < count; ++i) {
            // A non-zero result from StartPage or EndPage ends the drawing at once, and begun and
            // open then keep their -1.
            if (surface.StartPage() != 0) return false;
            cairo_t* cr = surface.paintContext.cg;
            cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
            cairo_rectangle(cr, 10, 10, width - 20, height / 3.0);
            cairo_stroke(cr);
            cairo_move_to(cr, 20, 40);
            cairo_show_text(cr, "Vellumgraph print page");
            if (surface.EndPage() != 0) return false;
        }
        // Read after the last EndPage, so open should be 0 when each page begun was also ended.
        begun = surface.pagesBegun;
        open = surface.openPageCount;
        return answer;
    }
    bool CanPrint(GtkWidget*, LPrintSettings& settings) override
    {
        ++canPrintCalls;
        seenInCanPrint = settings;
        return canPrint;
    }
};

// BoxPages does not look at this page range; the number of pages drawn comes from its count alone.
LPrintSettings LetterSettings()
{
    LPrintSettings settings;
    settings.paperSize = kLPaperSizeLetter;
    settings.firstPage = 1;
    settings.lastPage = 2;
    return settings;
}

}  // namespace

TEST(PrintSession, LetterPagesReachTheFile)
{
    VG_REQUIRE_GTK();
    Scratch scratch;
    const std::string file = scratch.path + "/out.pdf";
    VGPrintToFile(file);
    DialogScript script;
    BoxPages pages;
    LPrintSettings settings = LetterSettings();
    LPrintSurface surface;
    ASSERT_TRUE(surface.DoPrint(nullptr, pages, 0, settings));
    EXPECT_TRUE(script.printerReady);
    EXPECT_EQ(pages.begun, 2);
    EXPECT_EQ(pages.open, 0);
    EXPECT_EQ(pages.canPrintCalls, 1);
    // The paper the settings asked for, written back with the printable area inside it.
    EXPECT_NEAR(settings.paperWidth, 215.9, 0.2);
    EXPECT_NEAR(settings.paperHeight, 279.4, 0.2);
    EXPECT_TRUE(settings.paperSizeSet && settings.printableSizeSet);
    EXPECT_EQ(settings.paperSize, kLPaperSizeLetter);
    EXPECT_EQ(settings.orientation, 0);
    EXPECT_GT(settings.printableWidth, 150);
    EXPECT_LE(settings.printableWidth + settings.leftMargin, settings.paperWidth + 0.01);
    // Settings are in millimetres and the surface in points, 72 to the inch: a printable width of
    // 200 mm would be 200 / 25.4 * 72, about 567. The tolerance of 1 allows for the rounding to
    // whole units.
    EXPECT_NEAR(pages.width, settings.printableWidth / 25.4 * 72, 1);
    // DoPrint may return before the file is there, so the test waits for it before running the PDF
    // tools.
    ASSERT_TRUE(VGTestWaitFor([&] { return LFile::TestFileExists(file.c_str()); }));
    EXPECT_EQ(PdfInfoField(file, "Pages:"), "2");
    // Letter is 8.5 by 11 inches, which is 612 by 792 points. Only the first nine characters are
    // compared, since pdfinfo adds the unit and a paper name after them.
    EXPECT_EQ(PdfInfoField(file, "Page size:").substr(0, 9), "612 x 792");
    int status = -1;
    RunCommand("qpdf --check '" + file + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    // The page's drawing made it onto the paper.
    const std::string text = RunCommand("pdftotext '" + file + "' - 2>/dev/null");
    EXPECT_NE(text.find("Vellumgraph print page"), std::string::npos);
}

TEST(PrintSession, LandscapeChosenInTheDialogIsWrittenBack)
{
    VG_REQUIRE_GTK();
    Scratch scratch;
    const std::string file = scratch.path + "/landscape.pdf";
    VGPrintToFile(file);
    DialogScript script;
    script.change = [](GtkDialog* dialog) {
        GtkPageSetup* setup = nullptr;
        // g_object_get hands over a reference of its own, which is released at the end. The setup
        // is changed in a copy and set back as a new object, so the dialog is told of a new value.
        g_object_get(dialog, "page-setup", &setup, nullptr);
        ASSERT_NE(setup, nullptr);
        GtkPageSetup* turned = gtk_page_setup_copy(setup);
        gtk_page_setup_set_orientation(turned, GTK_PAGE_ORIENTATION_LANDSCAPE);
        g_object_set(dialog, "page-setup", turned, nullptr);
        g_object_unref(turned);
        g_object_unref(setup);
    };
    BoxPages pages;
    pages.count = 1;
    LPrintSettings settings = LetterSettings();
    ASSERT_TRUE(LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, pages));
    EXPECT_EQ(settings.orientation, 1);
    EXPECT_GT(pages.width, pages.height);
    ASSERT_TRUE(VGTestWaitFor([&] { return LFile::TestFileExists(file.c_str()); }));
    int status = -1;
    RunCommand("qpdf --check '" + file + "' >/dev/null 2>&1", &status);
    EXPECT_EQ(status, 0);
    // The next print starts from the last choices.
    EXPECT_EQ(gtk_page_setup_get_orientation(LPrintSharedPageSetup()), GTK_PAGE_ORIENTATION_LANDSCAPE);
    // The shared page setup outlives this test, so portrait is put back for the prints that
    // follow.
    gtk_page_setup_set_orientation(LPrintSharedPageSetup(), GTK_PAGE_ORIENTATION_PORTRAIT);
}

TEST(PrintSession, NothingIsPrintedWhenItCannotOrMustNot)
{
    VG_REQUIRE_GTK();
    // One way for a print to be refused, with how far it should get: whether the dialog appears,
    // and whether the settings are rewritten even though the print fails.
    struct RefusalCase {
        const char* what;
        LPaperSizeID paper;
        int response;
        bool canPrint;
        bool printAnswer;
        int pages;
        bool dialogShown;
        bool settingsRewritten;
    };
    static const RefusalCase kCases[] = {
        {"paper id 0 without a set size", 0, GTK_RESPONSE_OK, true, true, 2, false, false},
        {"dialog cancelled", kLPaperSizeLetter, GTK_RESPONSE_CANCEL, true, true, 2, true, false},
        {"refused after the dialog", kLPaperSizeLetter, GTK_RESPONSE_OK, false, true, 2, true, true},
        {"drawing failed", kLPaperSizeLetter, GTK_RESPONSE_OK, true, false, 2, true, true},
        {"no page drawn", kLPaperSizeLetter, GTK_RESPONSE_OK, true, true, 0, true, true},
    };
    for (const RefusalCase& c : kCases) {
        SCOPED_TRACE(c.what);
        Scratch scratch;
        const std::string file = scratch.path + "/never.pdf";
        VGPrintToFile(file);
        DialogScript script;
        script.response = c.response;
        BoxPages pages;
        pages.canPrint = c.canPrint;
        pages.answer = c.printAnswer;
        pages.count = c.pages;
        LPrintSettings settings = LetterSettings();
        settings.paperSize = c.paper;
        EXPECT_FALSE(LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, pages));
        EXPECT_EQ(script.shown, c.dialogShown ? 1 : 0);
        // paperSizeSet serves as the mark of a write-back. The last three rows expect it set,
        // because their dialog was accepted before the refusal came.
        EXPECT_EQ(settings.paperSizeSet, c.settingsRewritten);
        // Drawing is expected once in the last two rows and not at all in the first three, which
        // stop at the paper check, the dialog and CanPrint.
        EXPECT_EQ(pages.printCalls, c.canPrint && c.dialogShown && c.response == GTK_RESPONSE_OK ? 1 : 0);
        // Nothing reached the printer.
        EXPECT_FALSE(LFile::TestFileExists(file.c_str()));
    }
}
