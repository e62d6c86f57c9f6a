// Wizards: navigation over pages that are not valid, the buttons of the first, last and
// only page, refusals, sizing to the largest page and the button row.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gtktest.h"
#include "keys_testing.h"
#include "llib/gtk/wizard.h"
#include "paintcontrol_fixture.h"
#include "../windowimpl.h"

namespace {

// A page that appends its calls to a log shared by the test's pages, so one list shows the order
// of events across them. The test may change the three flags while the wizard runs, because each
// is read anew when its method is called.
class VGWizardPage : public LWizardPage {
public:
    VGWizardPage(const char* pageName, std::vector<std::string>& sharedLog) : name(pageName), log(sharedLog) {}

    std::string name;
    // Held by reference: the vector has to outlive the page, so each test declares it before its
    // pages.
    std::vector<std::string>& log;
    bool valid = true;
    bool accept = true;
    bool cancel = true;
    // Stays 0 for a page whose controls were never built.
    int inits = 0;

    void InitDialog() override
    {
        ++inits;
        AddButton(301, "Option");
    }
    bool IsPageValid() const override { return valid; }
    bool CmOk() override
    {
        // Logged before the answer is returned, so a refused attempt shows in the log as well.
        log.push_back("CmOk " + name);
        return accept;
    }
    bool CmCancel() override
    {
        log.push_back("CmCancel " + name);
        return cancel;
    }
    void Activate() override { log.push_back("Activate " + name); }
    void Deactivate() override { log.push_back("Deactivate " + name); }
};

// Runs a test's script from inside Open, once the window is ready. The script drives the wizard by
// commands and stores what it sees in the test's locals, which are compared after Open returns. It
// should end by closing the wizard, since otherwise only the timer does.
class VGWizard : public LWizard {
public:
    std::function<void(VGWizard&)> script;
    // Id of the pending GLib timer, 0 when there is none.
    guint safety = 0;

    void EvWindowReady() override
    {
        LWizard::EvWindowReady();
        // Closes a wizard that its script left open after 30 seconds, so that the test fails
        // instead of hanging.
        safety = g_timeout_add_seconds(30, [](gpointer d) -> gboolean {
            VGWizard* wizard = static_cast<VGWizard*>(d);
            // Returning G_SOURCE_REMOVE destroys the source, so its id is forgotten here;
            // otherwise the destructor would try to remove a source that no longer exists.
            wizard->safety = 0;
            if (wizard->IsWindowValid()) wizard->Close(LFourCharCode("safe"));
            return G_SOURCE_REMOVE;
        }, this);
        // Calling an empty std::function would throw, so a wizard without a script just stays
        // open.
        if (script) script(*this);
    }
    ~VGWizard() override
    {
        // The timer holds a bare pointer to this object and must not fire after it is gone.
        if (safety) g_source_remove(safety);
    }

    // Reads the widget's own visible flag, whatever its parents' state; a control that does not
    // exist counts as not shown.
    bool Shown(int id) const
    {
        GtkWidget* view = GetControlHandle(hView, id);
        return view && gtk_widget_get_visible(view);
    }
    // Likewise the widget's own sensitive flag, false for a missing control.
    bool Enabled(int id) const
    {
        GtkWidget* view = GetControlHandle(hView, id);
        return view && gtk_widget_get_sensitive(view);
    }
};

}  // namespace

TEST(Wizard, InvalidPageIsSkippedBothWays)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGWizardPage p1("1", log), p2("2", log), p3("3", log), p4("4", log);
    p3.valid = false;
    VGWizard wizard;
    for (VGWizardPage* p : {&p1, &p2, &p3, &p4}) wizard.AddPage(*p, "Title", "Subtitle", 150, 100, false);
    std::vector<int> pages;
    wizard.script = [&](VGWizard& w) {
        pages.push_back(w.GetCurrentPageIndex());
        // The command has taken effect when SendCommand returns, so the index can be read on the
        // next line.
        w.SendCommand(kCmdOk);  // 1 -> 2
        pages.push_back(w.GetCurrentPageIndex());
        w.SendCommand(kCmdOk);  // 2 -> 4
        pages.push_back(w.GetCurrentPageIndex());
        w.SendCommand(kCmdWizardBack);  // 4 -> 2
        pages.push_back(w.GetCurrentPageIndex());
        w.SendCommand(kCmdCancel);
    };
    EXPECT_FALSE(wizard.Open(nullptr, "Steps"));
    // Indexes count from 0 while the page names count from 1: index 3 is page 4, reached from page
    // 2 because page 3 is not valid.
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 3, 1}));
    EXPECT_EQ(p3.inits, 0);  // never shown, never built
    // Going back does not ask the page: page 4 gets Deactivate without CmOk. Cancelling asks
    // CmCancel and then closes without a Deactivate.
    EXPECT_EQ(log, (std::vector<std::string>{"Activate 1", "CmOk 1", "Deactivate 1", "Activate 2", "CmOk 2",
                                             "Deactivate 2", "Activate 4", "Deactivate 4", "Activate 2",
                                             "CmCancel 2"}));
}

TEST(Wizard, NextPastTheLastValidPageFinishes)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGWizardPage p1("1", log), p2("2", log), p3("3", log);
    p2.valid = false;
    p3.valid = false;
    VGWizard wizard;
    for (VGWizardPage* p : {&p1, &p2, &p3}) wizard.AddPage(*p, "Title", "Subtitle", 150, 100, false);
    wizard.script = [](VGWizard& w) { w.SendCommand(kCmdOk); };
    // With pages 2 and 3 not valid, Next on page 1 has nowhere to go and ends the wizard as Finish
    // would, so Open returns true.
    EXPECT_TRUE(wizard.Open(nullptr, "Steps"));
    EXPECT_EQ(log, (std::vector<std::string>{"Activate 1", "CmOk 1", "Deactivate 1"}));
    EXPECT_EQ(p1.hView, nullptr);  // pages destroyed with the wizard
}

TEST(Wizard, RefusalsBlockNextFinishAndCancel)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGWizardPage p1("1", log), p2("2", log);
    p1.accept = false;
    p1.cancel = false;
    VGWizard wizard;
    wizard.AddPage(p1, "One", "First", 150, 100, false);
    wizard.AddPage(p2, "Two", "Second", 150, 100, false);
    // Neither start value is the expected one, so the test also fails if the script never runs.
    int afterNext = -1;
    bool openAfterCancel = false;
    wizard.script = [&](VGWizard& w) {
        w.SendCommand(kCmdOk);
        afterNext = w.GetCurrentPageIndex();
        w.SendCommand(kCmdCancel);
        openAfterCancel = w.IsWindowValid();
        // Back on the first page: deactivated, and it stays.
        w.SendCommand(kCmdWizardBack);
        p1.accept = true;
        w.SendCommand(kCmdOk);
        p2.accept = false;
        // Finish asks the page through CmOk just as Next does; the refusal leaves the wizard open
        // for the second try.
        w.SendCommand(kCmdWizardFinish);
        p2.accept = true;
        w.SendCommand(kCmdWizardFinish);
    };
    EXPECT_TRUE(wizard.Open(nullptr, "Refusals"));
    EXPECT_EQ(afterNext, 0);
    EXPECT_TRUE(openAfterCancel);
    // The first "Deactivate 1" comes from Back, with no Activate after it; the second follows the
    // accepted Next. "CmOk 2" appears twice, once refused and once accepted.
    EXPECT_EQ(log, (std::vector<std::string>{"Activate 1", "CmOk 1", "CmCancel 1", "Deactivate 1", "CmOk 1",
                                             "Deactivate 1", "Activate 2", "CmOk 2", "CmOk 2", "Deactivate 2"}));
}

TEST(Wizard, ButtonsFollowThePage)
{
    VG_REQUIRE_GTK();
    struct Case {
        const char* name;
        int pages;
        int page;  // shown
        bool back, next, finish;
    };
    const Case cases[] = {
        {"only page", 1, 0, false, false, true},
        {"first of three", 3, 0, false, true, false},
        {"middle of three", 3, 1, true, true, false},
        {"last of three", 3, 2, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        VGWizardPage p1("1", log), p2("2", log), p3("3", log);
        VGWizardPage* all[] = {&p1, &p2, &p3};
        VGWizard wizard;
        // Only the first c.pages pages are added; the remaining ones are constructed but take no
        // part.
        for (int i = 0; i < c.pages; ++i) wizard.AddPage(*all[i], "Title", "Subtitle", 150, 100, false);
        // As help starts true and is expected false, a script that never ran fails in every case.
        bool back = false, next = false, finish = false, nextEnabled = true, finishEnabled = false, help = true;
        wizard.script = [&](VGWizard& w) {
            w.SelectPage(c.page);
            back = w.Shown(kCmdWizardBack);
            next = w.Shown(kCmdOk);
            finish = w.Shown(kCmdWizardFinish);
            nextEnabled = w.Enabled(kCmdOk);
            finishEnabled = w.Enabled(kCmdWizardFinish);
            help = w.Shown(kCmdHelp);
            w.SendCommand(kCmdCancel);
        };
        EXPECT_FALSE(wizard.Open(nullptr, "Buttons"));
        EXPECT_EQ(back, c.back);
        EXPECT_EQ(next, c.next);
        // A button that is hidden is expected to be disabled too.
        EXPECT_EQ(nextEnabled, c.next);
        EXPECT_EQ(finish, c.finish);
        EXPECT_EQ(finishEnabled, c.finish);
        EXPECT_FALSE(help);
    }
}

TEST(Wizard, SizedForTheLargestPage)
{
    VG_REQUIRE_GTK();
    {
        std::vector<std::string> log;
        VGWizardPage p1("1", log), p2("2", log);
        VGWizard wizard;
        wizard.AddPage(p1, "One", "First", 200, 150, false);
        wizard.AddPage(p2, "Two", "Second", 250, 100, true);
        double s = wizard.GetBackingScaleFactor();
        // Width and height are maximised separately: 250 comes from the second page and 150 from
        // the first. Both are doubled, giving 500 by 300 before the scale.
        EXPECT_EQ(wizard.nLargestPageWidth, int(500 * s));
        EXPECT_EQ(wizard.nLargestPageHeight, int(300 * s));
        int w = 0, h = 0;
        int hx = 0, hy = 0, hw = 0, hh = 0, cx = 0, bx = 0, nx = 0, fx = 0, y = 0, bw = 0, bh = 0;
        bool helpOnSecond = false, helpOnFirst = true;
        int titleY = -1, pageY = -1;
        wizard.script = [&](VGWizard& d) {
            d.GetClientSize(w, h);
            helpOnFirst = d.Shown(kCmdHelp);
            d.SendCommand(kCmdOk);
            helpOnSecond = d.Shown(kCmdHelp);
            d.GetControlPixels(kCmdHelp, hx, hy, hw, hh);
            d.GetControlPixels(kCmdCancel, cx, y, bw, bh);
            d.GetControlPixels(kCmdWizardBack, bx, y, bw, bh);
            d.GetControlPixels(kCmdOk, nx, y, bw, bh);
            d.GetControlPixels(kCmdWizardFinish, fx, y, bw, bh);
            double tx, ty, tw, th, px, py, pw, ph;
            LViewGetFrame(p2.hTitle, tx, ty, tw, th);
            LViewGetFrame(p2.hView, px, py, pw, ph);
            titleY = int(ty);
            pageY = int(py);
            d.SendCommand(kCmdCancel);
        };
        EXPECT_FALSE(wizard.Open(nullptr, "Sizes"));
        double cw = wizard.fCharWidthPixels;
        double ch = wizard.fCharHeightPixels;
        // The page plus a margin of two character widths on either side. With cw 7 and a scale of
        // 1 this is 500 + 2 * 14 = 528.
        EXPECT_EQ(w, int(500 * s) + 2 * int(2 * cw + 0.5));
        // Each part is rounded to pixels before the sum, so rounding the total instead could
        // differ. With ch 16 and a scale of 1: 20 + 300 + 50 + 6 * 15 = 460.
        EXPECT_EQ(h, int(1.23 * ch + 0.5) + int(300 * s) + int(3.13 * ch + 0.5) + 6 * int(0.94 * ch + 0.5));
        EXPECT_FALSE(helpOnFirst);
        EXPECT_TRUE(helpOnSecond);
        // Help is the square at the left; then Cancel, Back, Next/Finish from left to right.
        // (Frames read back include the native bezel the buttons add.)
        EXPECT_LE(hx, int(2 * cw + 0.5));
        // Because of the bezel the frame may start left of the margin, so the two checks only
        // require it to span the margin.
        EXPECT_GT(hx + hw, int(2 * cw + 0.5));
        EXPECT_LT(hx, cx);
        EXPECT_LT(cx, bx);
        EXPECT_LT(bx, nx);
        // Next and Finish occupy the same place, as only one of them is shown at a time.
        EXPECT_EQ(nx, fx);
        // Rounded to pixels first, then divided by the scale and cut. With ch 33 and a scale of 2:
        // 17 / 2 = 8.5, so 8.
        EXPECT_EQ(titleY, int(int(0.5 * ch + 0.5) / s));
        EXPECT_EQ(pageY, int(int(3.13 * ch + 0.5) / s + 16));
    }
    // The block above has ended, so its wizard and pages are destroyed before this call.
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(Wizard, PageControlsTheButtons)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGWizardPage p1("1", log), p2("2", log), p3("3", log);
    VGWizard wizard;
    for (VGWizardPage* p : {&p1, &p2, &p3}) wizard.AddPage(*p, "Title", "Subtitle", 150, 100, false);
    bool nextDisabled = false, backDisabled = false, finishOnly = false, cancelHidden = false;
    wizard.script = [&](VGWizard& w) {
        w.SendCommand(kCmdOk);  // to the middle page
        p2.EnableChangePage(false);
        nextDisabled = !w.Enabled(kCmdOk) && w.Enabled(kCmdWizardBack);
        p2.EnableGoBack(false);
        // Next is expected to be enabled again here, although only EnableGoBack was called since
        // it was disabled.
        backDisabled = !w.Enabled(kCmdWizardBack) && w.Enabled(kCmdOk);
        p2.EnableFinishOnly();
        finishOnly = w.Shown(kCmdWizardFinish) && w.Enabled(kCmdWizardFinish) && !w.Shown(kCmdOk) &&
                     !w.Shown(kCmdWizardBack);
        p2.ShowAndEnableCancelButton(false);
        cancelHidden = !w.Shown(kCmdCancel);
        p2.Close();  // posts 'not!'
    };
    // Closing through the page counts as not finished, so Open returns false.
    EXPECT_FALSE(wizard.Open(nullptr, "Control"));
    EXPECT_TRUE(nextDisabled);
    EXPECT_TRUE(backDisabled);
    EXPECT_TRUE(finishOnly);
    EXPECT_TRUE(cancelHidden);
}

TEST(Wizard, SeparatorLinesAndButtonTexts)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGWizardPage p1("1", log), p2("2", log);
    VGWizard wizard;
    wizard.AddPage(p1, "One", "First", 150, 100, false);
    wizard.AddPage(p2, "Two", "Second", 150, 100, false);
    std::string texts;
    int line76 = -1, line77 = -1, lineWidth = 0;
    wizard.script = [&](VGWizard& w) {
        char buffer[260];
        for (int id : {kCmdWizardBack, kCmdOk, kCmdWizardFinish, kCmdCancel}) {
            // Each text is copied out before the buffer is used again. Back and Finish are hidden
            // on the first page, yet their texts can be read.
            texts += w.GetButtonText(id, buffer);
            texts += ";";
        }
        int x, h;
        w.GetControlPixels(kLWizardLineTop, x, line76, lineWidth, h);
        w.GetControlPixels(kLWizardLineBottom, x, line77, lineWidth, h);
        w.SendCommand(kCmdCancel);
    };
    EXPECT_FALSE(wizard.Open(nullptr, "Lines"));
    EXPECT_EQ(texts, "Back;Next;Finish;Cancel;");
    double ch = wizard.fCharHeightPixels;
    int gap = int(0.94 * ch + 0.5);
    int header = int(3.13 * ch + 0.5);
    EXPECT_EQ(line76, header + gap);
    // With ch 16 and a scale of 1, gap is 15, header 50 and the page height 2 * 100 = 200: the top
    // line lies at 65 and the bottom one at 50 + 200 + 60 = 310.
    EXPECT_EQ(line77, header + wizard.nLargestPageHeight + gap + 3 * gap);
    EXPECT_EQ(lineWidth, wizard.nClientWidth);
}

TEST(Wizard, ProcessPageRunsItsSessionWhileShown)
{
    VG_REQUIRE_GTK();
    class ProcessPage : public VGWizardPage {
    public:
        using VGWizardPage::VGWizardPage;
        bool IsProcessPage() override { return true; }
    };
    std::vector<std::string> log;
    VGWizardPage p1("1", log);
    ProcessPage p2("2", log);
    VGWizardPage p3("3", log);
    VGWizard wizard;
    // The casts give the list one element type; with a ProcessPage pointer among the others it
    // could not be deduced.
    for (VGWizardPage* p : {static_cast<VGWizardPage*>(&p1), static_cast<VGWizardPage*>(&p2), &p3})
        wizard.AddPage(*p, "Title", "Subtitle", 150, 100, false);
    bool runningOnFirst = true, runningOnProcess = false, runningAfter = true;
    wizard.script = [&](VGWizard& w) {
        // A session counts as running while it exists and has not been told to stop, so after
        // leaving the page either change is enough.
        runningOnFirst = p2.session.session != nullptr && !p2.session.stop;
        w.SendCommand(kCmdOk);
        runningOnProcess = p2.session.session != nullptr && !p2.session.stop;
        w.SendCommand(kCmdOk);
        runningAfter = p2.session.session != nullptr && !p2.session.stop;
        w.SendCommand(kCmdCancel);
    };
    EXPECT_FALSE(wizard.Open(nullptr, "Process"));
    EXPECT_FALSE(runningOnFirst);
    EXPECT_TRUE(runningOnProcess);
    EXPECT_FALSE(runningAfter);
}

TEST(Wizard, EscapeCancelsThroughThePage)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> log;
    VGWizardPage p1("1", log), p2("2", log);
    VGWizard wizard;
    wizard.AddPage(p1, "One", "First", 150, 100, false);
    wizard.AddPage(p2, "Two", "Second", 150, 100, false);
    // Goes in as a key press on the native window instead of a command, and must still reach the
    // current page's CmCancel.
    wizard.script = [](VGWizard& w) { VGTestKeyPress(w.pNativeWindow, GDK_KEY_Escape); };
    EXPECT_FALSE(wizard.Open(nullptr, "Escape"));
    EXPECT_EQ(log, (std::vector<std::string>{"Activate 1", "CmCancel 1"}));
}
