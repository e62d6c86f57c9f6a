// Property sheets: OK asked page by page, the refusing page brought to the front, sizing to
// the page shown, the first page, closing from a page, and destruction of the pages.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/propertysheet.h"
#include "paintcontrol_fixture.h"
#include "../windowimpl.h"

namespace {

// Runs real property sheets through Open and checks which page calls they make and in what order.
// Each test builds pages that write to one shared log, adds them to a sheet and gives the sheet a
// script. Open calls the script once the window is ready and returns after the sheet has closed,
// true for OK and false for the other ways out tried here. What can only be seen while the sheet
// is up is therefore copied to locals inside the script and checked after Open.
constexpr int kPageButton = 201;

// Logs each call with the page's name. All pages of a test share the log, so its order is the
// order of calls across pages, not just within one.
class VGSheetPage : public LPropertyPage {
public:
    VGSheetPage(const char* pageName, std::vector<std::string>& sharedLog) : name(pageName), log(sharedLog) {}

    std::string name;
    // A reference, so the vector must outlive the page, and a script that clears it clears it for
    // every page.
    std::vector<std::string>& log;
    // Read anew on each CmOk, so a script can let a page refuse one OK and accept the next.
    bool accept = true;

    bool CmOk() override
    {
        log.push_back("CmOk " + name);
        return accept;
    }
    void Activate() override { log.push_back("Activate " + name); }
    void Deactivate() override { log.push_back("Deactivate " + name); }
};

class VGSheet : public LPropertySheet {
public:
    // Runs inside Open, from EvWindowReady. It has to close the sheet itself, or the test waits
    // for the timer below.
    std::function<void(VGSheet&)> script;
    // Id of the pending timer, 0 when there is none.
    guint safety = 0;

    void EvWindowReady() override
    {
        LPropertySheet::EvWindowReady();
        // A script that fails to close the sheet must not hang the test.
        safety = g_timeout_add_seconds(30, [](gpointer d) -> gboolean {
            VGSheet* sheet = static_cast<VGSheet*>(d);
            // Returning G_SOURCE_REMOVE ends the timer, so its id is forgotten here; otherwise the
            // destructor would remove a source that no longer exists.
            sheet->safety = 0;
            // The timer is stopped only by the destructor, so it can fire on a sheet whose window
            // is already closed.
            if (sheet->IsWindowValid()) sheet->Close(LFourCharCode("safe"));
            return G_SOURCE_REMOVE;
        }, this);
        if (script) script(*this);
    }
    ~VGSheet() override
    {
        // The callback holds a bare pointer to this object, so a timer still pending must not
        // outlive it.
        if (safety) g_source_remove(safety);
    }
};

// Describes a page of w by h points with a title. The builder puts the same button id on each
// page, which lets a test check that pages keep their controls apart.
LDialog::OpenGenData VGPageLayout(int w, int h, const char* title)
{
    LDialog::OpenGenData data;
    data.width = w;
    data.height = h;
    snprintf(data.title, sizeof data.title, "%s", title);
    data.builder = [](LWindow& window, int, int, bool) { window.AddButton(kPageButton, "Page button"); };
    return data;
}

size_t VGCount(const std::vector<std::string>& log, const std::string& entry)
{
    size_t n = 0;
    // The comparison yields 0 or 1, which is added to the count.
    for (const std::string& e : log) n += e == entry;
    return n;
}

}  // namespace

// Page 2 refuses the first OK, so page 3 is not asked and the sheet moves from index 0 to index 1.
// The second OK starts again at page 1 and finds all three willing.
TEST(PropertySheet, RefusingPageKeepsTheSheetOpenOnIt)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGSheetPage p1("1", log), p2("2", log), p3("3", log);
    p2.accept = false;
    VGSheet sheet;
    sheet.AddPage(p1, VGPageLayout(200, 100, "One"), nullptr);
    sheet.AddPage(p2, VGPageLayout(200, 100, "Two"), nullptr);
    sheet.AddPage(p3, VGPageLayout(200, 100, "Three"), "Third");
    std::vector<std::string> afterFirstOk;
    int pageAfterFirstOk = -1;
    bool openAfterFirstOk = false;
    sheet.script = [&](VGSheet& s) {
        // Drops the entries made while the sheet opened, so that only the calls caused by OK
        // remain.
        log.clear();
        s.SendCommand(kCmdOk);
        // A copy, because the log is cleared again before the second OK.
        afterFirstOk = log;
        pageAfterFirstOk = s.GetCurrentPageIndex();
        openAfterFirstOk = s.IsWindowValid();
        p2.accept = true;
        log.clear();
        s.SendCommand(kCmdOk);
    };
    EXPECT_TRUE(sheet.Open(nullptr, "Settings", 0, 0));
    EXPECT_EQ(afterFirstOk, (std::vector<std::string>{"CmOk 1", "CmOk 2", "Deactivate 1", "Activate 2"}));
    EXPECT_EQ(pageAfterFirstOk, 1);
    EXPECT_TRUE(openAfterFirstOk);
    // No Activate or Deactivate here: an accepted OK switches no page.
    EXPECT_EQ(log, (std::vector<std::string>{"CmOk 1", "CmOk 2", "CmOk 3"}));
    // Closing destroyed the pages; the objects stay the caller's.
    EXPECT_EQ(p1.hView, nullptr);
    EXPECT_EQ(p3.hView, nullptr);
}

TEST(PropertySheet, TakesTheSizeOfThePageShown)
{
    VG_REQUIRE_GTK();
    {
        std::vector<std::string> log;
        VGSheetPage small("small", log), large("large", log);
        VGSheet sheet;
        sheet.AddPage(small, VGPageLayout(200, 100, "Small"), nullptr);
        sheet.AddPage(large, VGPageLayout(300, 200, "Large"), nullptr);
        int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
        int ox0 = 0, oy0 = 0, ox1 = 0, oy1 = 0, bw = 0, bh = 0;
        double s = 1;
        std::string tabs;
        sheet.script = [&](VGSheet& d) {
            // Layouts are in points and GetClientSize in pixels, so the expected sizes below need
            // the sheet's own scale.
            s = d.GetBackingScaleFactor();
            d.GetClientSize(w0, h0);
            d.GetControlPixels(kCmdOk, ox0, oy0, bw, bh);
            d.SelectPage(1);
            // Read straight after SelectPage: the new size must be in place when that call
            // returns.
            d.GetClientSize(w1, h1);
            d.GetControlPixels(kCmdOk, ox1, oy1, bw, bh);
            for (int i = 0; i < 2; ++i) {
                GtkWidget* item = gtk_notebook_get_nth_page(GTK_NOTEBOOK(d.hTabView), i);
                tabs += gtk_notebook_get_tab_label_text(GTK_NOTEBOOK(d.hTabView), item);
                tabs += ";";
            }
            d.SendCommand(kCmdCancel);
        };
        EXPECT_FALSE(sheet.Open(nullptr, "Sizes", 0, 0));
        // The side margins, two character widths each, rounded to whole pixels: a width of 7.3
        // gives int(14.6 + 0.5) = 15.
        int cw = int(2 * sheet.fCharWidthPixels + 0.5);
        EXPECT_EQ(w0, int(200 * s) + 2 * cw);
        // Margins cancel out in the difference: 300 - 200 = 100 pixels at scale 1, 600 - 400 = 200
        // at scale 2.
        EXPECT_EQ(w1 - w0, int(300 * s) - int(200 * s));
        EXPECT_EQ(h1 - h0, int(200 * s) - int(100 * s));
        // The buttons keep their place at the bottom right.
        EXPECT_EQ(ox1 - ox0, w1 - w0);
        EXPECT_EQ(oy1 - oy0, h1 - h0);
        EXPECT_EQ(tabs, "Small;Large;");
    }
    // Called after the inner block, when the sheet and its pages are already destroyed.
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(PropertySheet, OpensOnTheRequestedPage)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGSheetPage p1("1", log), p2("2", log), p3("3", log);
    VGSheet sheet;
    sheet.AddPage(p1, VGPageLayout(150, 80, "One"), nullptr);
    sheet.AddPage(p2, VGPageLayout(150, 80, "Two"), nullptr);
    sheet.AddPage(p3, VGPageLayout(150, 80, "Three"), nullptr);
    // These start with values the checks reject, so a script that did not run cannot pass.
    int current = -1;
    bool thirdVisible = false;
    bool firstVisible = true;
    sheet.script = [&](VGSheet& s) {
        current = s.GetCurrentPageIndex();
        thirdVisible = p3.IsWindowVisible();
        firstVisible = p1.IsWindowVisible();
        // A page closes the whole sheet.
        p3.Close();
    };
    EXPECT_FALSE(sheet.Open(nullptr, "Pages", 2, 0));
    EXPECT_EQ(current, 2);
    EXPECT_TRUE(thirdVisible);
    EXPECT_FALSE(firstVisible);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(VGCount(log, "Activate 3"), 1u);
    // Nothing is logged after the activation, so closing from a page neither deactivates it nor
    // asks CmOk.
    EXPECT_EQ(log.back(), "Activate 3");
    EXPECT_EQ(VGCount(log, "CmOk 3"), 0u);
}

TEST(PropertySheet, HasNoCloseButtonAndEscapeCancels)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGSheetPage p1("1", log);
    VGSheet sheet;
    sheet.AddPage(p1, VGPageLayout(150, 80, "One"), nullptr);
    bool deletable = true;
    sheet.script = [&](VGSheet& s) {
        deletable = gtk_window_get_deletable(GTK_WINDOW(s.pNativeWindow));
        // Escape has to end the sheet as Cancel does: Open returns false and the page is not
        // asked.
        VGTestKeyPress(s.pNativeWindow, GDK_KEY_Escape);
    };
    EXPECT_FALSE(sheet.Open(nullptr, "Escape", 0, 0));
    EXPECT_FALSE(deletable);
    EXPECT_EQ(VGCount(log, "CmOk 1"), 0u);
}

TEST(PropertySheet, PagesGetTheParentAndTheirOwnControls)
{
    VG_REQUIRE_GTK();
    VGTestWindow parent;
    parent.Open();
    std::vector<std::string> log;
    VGSheetPage p1("1", log), p2("2", log);
    VGSheet sheet;
    sheet.AddPage(p1, VGPageLayout(150, 80, "One"), nullptr);
    sheet.AddPage(p2, VGPageLayout(150, 80, "Two"), nullptr);
    bool ownControls = false;
    LWindow* pageParent = nullptr;
    sheet.script = [&](VGSheet& s) {
        // Every page has its own button with the same id; the sheet has none.
        ownControls = LMacWindow::GetControlHandle(p1.hView, kPageButton) != nullptr &&
                      LMacWindow::GetControlHandle(p2.hView, kPageButton) !=
                          LMacWindow::GetControlHandle(p1.hView, kPageButton);
        pageParent = p1.GetBoundParent();
        // Help of a page goes to the window the sheet was opened over.
        s.SendCommand(kCmdHelp);
        // Waits for the command to reach the parent before OK closes the sheet. The result is not
        // used here; a timeout shows in the check after Open.
        VGTestWaitFor([&] {
            for (auto& c : parent.commands)
                if (c.first == kCmdHelp) return true;
            return false;
        }, 3000);
        s.SendCommand(kCmdOk);
    };
    EXPECT_TRUE(sheet.Open(parent.hView, "Parent", 0, 0));
    EXPECT_TRUE(ownControls);
    EXPECT_EQ(pageParent, static_cast<LWindow*>(&parent));
    bool helpSeen = false;
    for (auto& c : parent.commands) helpSeen = helpSeen || c.first == kCmdHelp;
    EXPECT_TRUE(helpSeen);
}

// With no page to refuse, OK closes at once and Open still returns true.
TEST(PropertySheet, WithoutPagesOkCloses)
{
    VG_REQUIRE_GTK();
    VGSheet sheet;
    sheet.script = [](VGSheet& s) { s.SendCommand(kCmdOk); };
    EXPECT_TRUE(sheet.Open(nullptr, "Empty", 0, 0));
}
