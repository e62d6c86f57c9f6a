// The exports from the main window, as the user reaches them: PNG through the export dialog,
// PDF and SVG through their progress dialogs, the "Export done." info bar with and without its
// folder button, the vector export's alert, and the e-mail dialog named after the tab.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "../../llib/gen/tests/scratchfolder.h"
#include "../../llib/gen/tests/toolrun.h"
#include "../../llib/gtk/tests/gtktest.h"
#include "brush.h"
#include "dialogs/emaildialog.h"
#include "documentmanager.h"
#include "documentwindow.h"
#include "stroke.h"
#include "symbol.h"
#include "symbollib.h"
#include "ui_documents_testing.h"
#include "uitest.h"

namespace {

// The dialog shown with this title, found among the top-level windows, and its object.
LWindow* FindDialog(const char* title)
{
    LWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w && !found; w = w->next) {
        GtkWindow* window = GTK_WINDOW(w->data);
        const char* t = gtk_window_get_title(window);
        // The title can be null, so it is tested before strcmp. A window that is not yet mapped is
        // passed over, and the caller finds it on a later try.
        if (!t || strcmp(t, title) != 0 || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
        // The object may be attached to a widget below the window, so the search goes down through
        // containers with a single child until it finds one or reaches a widget that is no such
        // container.
        for (GtkWidget* v = gtk_bin_get_child(GTK_BIN(window)); v && !found;
             v = GTK_IS_BIN(v) ? gtk_bin_get_child(GTK_BIN(v)) : nullptr)
            found = LWindow::GetThisProperty(v);
    }
    // This frees only the list; the windows in it belong to GTK.
    g_list_free(windows);
    return found;
}

// Acts on the dialog of a title once it is on screen.
class DialogAnswer {
public:
    DialogAnswer(const char* title_, std::function<void(LWindow&)> action_) : title(title_), action(std::move(action_))
    {
        // The call that opens a dialog returns only after the dialog is closed, so the answer must
        // come from the main loop that runs meanwhile. Create this object before that call; it
        // looks for the title every 20 ms.
        source = g_timeout_add(20, &DialogAnswer::Poll, this);
    }
    ~DialogAnswer()
    {
        // If the dialog never came, the timer is still running and would call Poll on a destroyed
        // object.
        if (source) g_source_remove(source);
    }
    // The timer holds this object's address, so a copy would share a timer id that both
    // destructors try to remove.
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    // Tells a test that the dialog really appeared and the action was started.
    bool ran = false;

private:
    static gboolean Poll(gpointer data)
    {
        DialogAnswer* self = static_cast<DialogAnswer*>(data);
        LWindow* dialog = FindDialog(self->title);
        if (!dialog) return G_SOURCE_CONTINUE;
        self->ran = true;
        // Returning G_SOURCE_REMOVE destroys the timer, so its id is forgotten here; otherwise the
        // destructor would remove a source that no longer exists.
        self->source = 0;
        self->action(*dialog);
        return G_SOURCE_REMOVE;
    }
    // Only the pointer is kept, so the text must outlive this object; the tests pass literals.
    const char* title;
    std::function<void(LWindow&)> action;
    guint source = 0;
};

class ExportMainTest : public MainDialogTest {
protected:
    void SetUp() override
    {
        MainDialogTest::SetUp();
        // mkdtemp writes the final name over the X characters, so it needs a writable array and
        // not a literal.
        char pattern[] = "/tmp/vg-export-main-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // The stored dialog values are deleted after the base's own teardown. Left behind, they
        // could change the values the dialog opens with in a later test.
        MainDialogTest::TearDown();
        // What the export dialog stored at OK.
        for (const char* key : {"ExportImageDPI", "ExportImageMargin", "ExportImageBackground", "ExportImageColorR",
                                "ExportImageColorG", "ExportImageColorB"})
            (void)LUserSettingDeleteItem("Settings", key);
        // Taking an error code keeps remove_all from throwing during teardown; a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // A document with a 100 x 50 mm blue rectangle.
    KDDocumentWindow* Diagram(MainDialog* w)
    {
        // The library is initialised before GetFactory is asked for the symbol below.
        KDSymbolLibrary::Init();
        KDDocumentWindow* d = w->CreateDocument("Plan");
        if (!d) return nullptr;
        w->SetCurrentDocument(d);
        KDSymbol* s = KDSymbolLibrary::GetFactory(0, 0)->CreateSymbol();
        // These are half sizes: 50 and 25 make the 100 x 50 mm.
        s->SetHalfSize(Vec2<float>(50, 25));
        s->vPosition = Vec2<float>(70, 55);
        // The symbol's own stroke and brush are deleted before their pointers are replaced, or
        // they would leak. Without a stroke no outline adds to the size the PNG test expects.
        delete s->pStroke;
        s->pStroke = nullptr;
        delete s->pFillBrush;
        s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
        // Append takes an array of KDObject pointers, and the address of a KDSymbol pointer does
        // not convert to that, hence the extra variable.
        KDObject* o = s;
        d->editor.document->Append(&o, 1, nullptr);
        d->editor.UpdateDocument();
        return d;
    }
    std::string Out(const char* name) const { return folder + "/" + name; }
    static std::string Tool(const std::vector<std::string>& args)
    {
        std::string out;
        // A failed tool gives an empty string, so a comparison with the expected output fails too.
        return VGRunTool(args, &out, true) == 0 ? out : std::string();
    }
    static bool DoneShown(MainDialog* w)
    {
        return w->infoBar.IsShown() && w->infoBar.message.GetBuffer() &&
               strcmp(w->infoBar.message.GetBuffer(), "Export done.") == 0;
    }
    static std::string FirstButton(MainDialog* w)
    {
        const char* text = w->infoBar.buttons[0].text.GetBuffer();
        // A button without text reads as an empty string, which is how the tests recognise that
        // there is no folder button.
        return text ? text : "";
    }

    std::string folder;
};

TEST_F(ExportMainTest, PNGThroughTheExportDialog)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Diagram(w), nullptr);
    // The dialog is accepted untouched, so the size below comes from the values it opens with: 284
    // + 2 by 142 + 2, as at 72 dpi.
    DialogAnswer answer("Export Image", [](LWindow& d) { d.PostCommand(kCmdOk); });
    const std::string png = Out("plan.png");
    EXPECT_TRUE(w->ExportImage(png.c_str(), "", ""));
    EXPECT_TRUE(answer.ran);
    EXPECT_EQ(Tool({"identify", "-format", "%w %h", png}), "286 144");
    EXPECT_TRUE(DoneShown(w));
    EXPECT_EQ(FirstButton(w), "");
}

TEST_F(ExportMainTest, PDFAndSVGThroughTheirProgressDialogs)
{
    MainDialog* w = Start({"VELLUMGRAPHExportopenfolderon"});
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Diagram(w), nullptr);
    const std::string pdf = Out("plan.pdf");
    w->ExportPDF(pdf.c_str(), true);
    std::string report;
    EXPECT_EQ(VGRunTool({"qpdf", "--check", pdf}, &report, true), 0);
    // One page per tile of the view's grid.
    const KDDocumentView* view = w->CurrentDocument()->editor.view;
    // The end indexes are exclusive: columns 0 to 2 and rows 0 to 1 would make 2 pages.
    const int pages = (view->columnEnd - view->columnBegin) * (view->rowEnd - view->rowBegin);
    EXPECT_GE(pages, 1);
    const std::string info = Tool({"pdfinfo", pdf});
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    // The 6 skips the length of "Pages:", and atoi skips the blanks before the number.
    EXPECT_EQ(atoi(info.c_str() + at + 6), pages) << info;
    EXPECT_TRUE(DoneShown(w));
    EXPECT_EQ(FirstButton(w), "Open Folder");
    EXPECT_EQ(w->infoBar.buttons[0].command, 6002);
    // Hidden so that the next check sees the bar raised by the SVG export and not this one.
    w->infoBar.Hide();

    const std::string svg = Out("plan.svg");
    // No DialogAnswer is needed, because a vector path opens no options dialog.
    EXPECT_TRUE(w->ExportImage(svg.c_str(), "", ""));
    EXPECT_EQ(VGRunTool({"xmllint", "--noout", "--nonet", svg}), 0);
    EXPECT_TRUE(DoneShown(w));
    w->infoBar.Hide();

    // Without the notice the bar stays hidden.
    w->ExportPDF(Out("quiet.pdf").c_str(), false);
    EXPECT_FALSE(w->infoBar.IsShown());
}

TEST_F(ExportMainTest, VectorExportAlertsForEMF)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Diagram(w), nullptr);
    // Created before the export, so that it is in place when the alert comes up.
    uidoc::AlertAnswers alerts;
    EXPECT_FALSE(w->ExportImage(Out("plan.EMF").c_str(), "", ""));
    EXPECT_TRUE(alerts.Saw("Exporting Vector Image",
                           "Export failed. Please check that the file is not in use by another application."));
    EXPECT_FALSE(std::filesystem::exists(Out("plan.EMF")));
    EXPECT_FALSE(DoneShown(w));
}

TEST_F(ExportMainTest, EmailDialogIsNamedAfterTheTab)
{
    MainDialog* w = Start();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(Diagram(w), nullptr);
    std::string name;
    DialogAnswer answer("Email Chart...", [&name](LWindow& d) {
        // If the dialog is of another type the name stays empty and the comparison at the end
        // fails.
        if (KDEmailDialog* e = dynamic_cast<KDEmailDialog*>(&d)) name = e->diagramName;
        // Cancelling lets the command return without going on with the e-mail.
        d.Close(kCmdCancel);
    });
    w->Command(10203, 0);
    EXPECT_TRUE(answer.ran);
    EXPECT_EQ(name, "Plan");
}

}  // namespace
