// The options sheet: file-name formats and their example line, the grid size across units and
// its limits, the text and shape pages with their variants and resets, what reaches the
// settings on OK and Cancel (also under a decimal-comma locale), and the main window reading
// the settings again after OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../dialogs/tests/dialogtest.h"
#include "dialogs/setdlg.h"
#include "llib/gtk/tooltip.h"
#include "llib/gtk/window.h"
#include "uitest.h"
#include "variant_record.h"

namespace {

// The hooks in these cases are lambdas without captures, so the script cannot travel inside them
// and waits here instead. The hook looks it up at the moment the sheet is ready, which lets a case
// replace the script while leaving the hook in place.
std::function<void(KDSettingsSheet&)> gScript;

// Opens the sheet at a page and runs the script once it is on screen.
bool RunSheet(unsigned long page, std::function<void(KDSettingsSheet&)> script)
{
    gScript = std::move(script);
    KDSettingsSheet::pReadyHook = [](KDSettingsSheet& s) {
        if (gScript) gScript(s);
        // An ASSERT inside a script returns only from the script, so a failed one can leave the
        // sheet up. Cancelling here lets the open call return instead of waiting for input that
        // never comes.
        if (s.IsWindowValid()) {
            ADD_FAILURE() << "the script left the sheet open";
            s.SendCommand(kCmdCancel);
        }
    };
    // The call returns only once the sheet has closed, so script and hook can be cleared straight
    // after it. The result is true when the script ended with an accepted OK and false after
    // Cancel; the cases check that difference.
    const bool ok = KDOpenSettingsDialog(nullptr, page);
    KDSettingsSheet::pReadyHook = nullptr;
    gScript = nullptr;
    return ok;
}

// Finds a page by its dynamic type, so cases need not depend on page order, which matters because
// the shape page is present only with its variant. Gives the first match or null. The pointer is
// for use inside the script, while the sheet is open.
template <class Page>
Page* PageOf(KDSettingsSheet& s)
{
    for (int i = 0; i < s.GetPageCount(); ++i)
        if (Page* p = dynamic_cast<Page*>(s.GetPage(i))) return p;
    return nullptr;
}

std::string TextOf(LWindow& w, int id)
{
    LStringLongTemplate<char> text;
    w.GetText(id, text);
    // A null buffer becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    return text.GetBuffer() ? text.GetBuffer() : "";
}

// A tip that was never shown, or that has no text, reads as an empty string, so the case fails on
// its comparison and not on a null pointer.
std::string TipOf(const LMacWindow::BubbleTip& tip)
{
    return tip.pTooltip && tip.pTooltip->text() ? tip.pTooltip->text() : "";
}

// Reads a list by selecting each entry in turn and taking the text of the selection. The selection
// found at the start has to be put back, or a later OK would store the last entry in place of the
// chosen one.
std::vector<std::string> Items(LWindow& w, int id)
{
    std::vector<std::string> out;
    const int selected = w.PDLGetCurSel(id);
    char text[260];
    for (int i = 0, n = w.PDLGetCount(id); i < n; ++i) {
        w.PDLSetCurSel(id, i);
        w.PDLGetText(id, text);
        out.push_back(text);
    }
    w.PDLSetCurSel(id, selected);
    return out;
}

// The variants of the sheet: the shape page, the default-font controls and the uniform size.
void Variants(bool shape, bool font, bool uniform)
{
    // Each flag adds a name in both states, so false writes an explicit off name and does not
    // merely leave the on name out. The names run together without a separator.
    std::string named;
    named += shape ? "VELLUMGRAPHDefaultshapelinesettingson" : "VELLUMGRAPHDefaultshapelinesettingsoff";
    named += font ? "VELLUMGRAPHDefaultfontsettingson" : "VELLUMGRAPHDefaultfontsettingsoff";
    named += uniform ? "VELLUMGRAPHUniformtextsizeon" : "VELLUMGRAPHUniformtextsizeoff";
    // A failure here returns from this helper only; the calling case carries on with its next
    // statement.
    ASSERT_TRUE(LUserSettingSetString("Software", "SVar", VgdVariantRecordWith(VgdVariantRecordNow(), named).c_str()));
}

// The kept-setting member is constructed with the fixture, before SetUp runs, so it sees the
// record before the variants are written. It is destroyed after TearDown.
class OptionsTest : public VGDialogTest {
protected:
    void SetUp() override
    {
        VGDialogTest::SetUp();
        // Every case starts with all three variants on, which gives a sheet of four pages. A case
        // that needs others calls Variants again before it opens the sheet.
        Variants(true, true, true);
    }
    // The variant record as the case found it, put back after it.
    SettingKept variants{"Software", "SVar"};
};

}  // namespace

// --- File-name formats ---

TEST(OptionsFileName, ExpandsOnlyTheTwoSpellingsOfTheToken)
{
    // Name and validity are separate columns because they can differ: the mixed-case token passes
    // the check yet expands to nothing. The rows also pin down that an unknown token and a slash
    // are dropped, a doubled percent sign gives one, leading dots go, and a token without its
    // closing percent sign stays as plain text.
    struct Case {
        const char* format;
        unsigned long number;
        const char* name;
        bool valid;
    } const cases[] = {
        {"Untitled_%autonumber%", 7, "Untitled_7", true},
        {"Untitled_%AutoNumber%", 7, "Untitled_", true},
        {"Report %autonumber%/%date%", 3, "Report 3", true},
        {"%AUTONUMBER%-%AUTONUMBER%", 12, "12-12", true},
        {"100%% %autonumber%", 1, "100% 1", true},
        {"..hidden %autonumber%", 2, "hidden 2", true},
        {"Untitled", 5, "Untitled", false},
        {"%autonumber", 5, "%autonumber", false},
        {"", 5, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The buffer starts non-empty so that the row with the empty format proves something:
        // without a written terminator, the "x" would still be there.
        char out[260] = "x";
        KDGeneralSettingsPage::GetFileName(c.format, out, c.number);
        EXPECT_STREQ(out, c.name);
        EXPECT_EQ(CheckAutoNameFormat(c.format), c.valid);
    }
    // A long format gives at most 259 bytes; the token past 259 characters is not seen.
    const std::string longFormat = std::string(300, 'a') + "%autonumber%";
    char out[260];
    KDGeneralSettingsPage::GetFileName(longFormat.c_str(), out, 1);
    // The format has 300 + 12 = 312 characters. 259 of them and the terminator fill the 260-byte
    // buffer exactly.
    EXPECT_EQ(strlen(out), 259u);
    EXPECT_FALSE(CheckAutoNameFormat(longFormat.c_str()));
    EXPECT_FALSE(CheckAutoNameFormat(nullptr));
}

// --- General page ---

TEST_F(OptionsTest, GeneralPageRefusesAFormatWithoutTheToken)
{
    VG_REQUIRE_GTK();
    ASSERT_TRUE(LUserSettingSetString("Settings", "AutoNumber", "4"));
    // Values are copied out while the sheet is open and compared after it has closed, when its
    // pages can no longer be read.
    std::string example, counter, invalidExample, tip;
    bool openAfterRefusal = false, intervalOn = true;
    EXPECT_TRUE(RunSheet(0, [&](KDSettingsSheet& s) {
        KDGeneralSettingsPage* g = PageOf<KDGeneralSettingsPage>(s);
        ASSERT_NE(g, nullptr);
        example = TextOf(*g, 10613);
        counter = TextOf(*g, 10615);
        g->SetEditText(10610, "Plan");
        (void)VGTestWaitFor([&] { return TextOf(*g, 10613) == "Example: Invalid format"; });
        // The outcome of the wait is dropped on purpose: if the example line never changes, the
        // comparison below reports the text it really had.
        invalidExample = TextOf(*g, 10613);
        s.SendCommand(kCmdOk);
        openAfterRefusal = s.IsWindowValid();
        tip = TipOf(g->tip);
        g->SetCheck(10603, false);
        // Command hands the control's id to the page, so that it acts on the new check state. The
        // unit list on the canvas page is driven with the same pair of calls.
        g->Command(10603, 0);
        intervalOn = gtk_widget_get_sensitive(LWindow::GetControlHandle(g->hView, 10605));
        g->SetEditText(10610, "Plan %autonumber%");
        g->UDSetInt(10606, 15);
        s.SendCommand(kCmdOk);
    }));
    EXPECT_EQ(example, "Example: Untitled_4");
    EXPECT_EQ(counter, "Next Auto Number: 4");
    EXPECT_EQ(invalidExample, "Example: Invalid format");
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(tip, "File name format is invalid. Please try again.");
    EXPECT_FALSE(intervalOn);
    EXPECT_EQ(Setting("DefaultFileName"), "Plan %autonumber%");
    EXPECT_EQ(Setting("AutoSave"), "0");
    // The interval is stored even though autosave is off and its control was greyed out by then.
    EXPECT_EQ(Setting("AutoSaveInterval"), "15");
    EXPECT_EQ(Setting("Welcome"), "1");
}

TEST_F(OptionsTest, ResetsWriteAtOnceAndSurviveCancel)
{
    VG_REQUIRE_GTK();
    // The stored values all differ from the reset ones (9 against 0, 20 against 12), so a reset
    // that did nothing would show.
    ASSERT_TRUE(LUserSettingSetString("Settings", "AutoNumber", "9"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "DefaultFont", "DejaVu Serif"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "DefaultFontSize", "20"));
    std::string counter, format;
    EXPECT_FALSE(RunSheet(0, [&](KDSettingsSheet& s) {
        KDGeneralSettingsPage* g = PageOf<KDGeneralSettingsPage>(s);
        KDTextSettingsPage* t = PageOf<KDTextSettingsPage>(s);
        ASSERT_TRUE(g && t);
        g->SetEditText(10610, "Other");
        // This reset changes only the edit field, so Cancel discards it. The counter reset and the
        // font reset below write their settings at once.
        g->Command(10611, 0);
        char text[260] = {};
        format = g->GetEditText(10610, text);
        g->Command(10616, 0);
        counter = TextOf(*g, 10615);
        t->Command(12611, 0);
        s.SendCommand(kCmdCancel);
    }));
    EXPECT_EQ(format, "Untitled_%autonumber%");
    EXPECT_EQ(counter, "Next Auto Number: 0");
    EXPECT_EQ(Setting("AutoNumber"), "0");
    EXPECT_EQ(Setting("DefaultFont"), "Lucida Grande");
    EXPECT_EQ(Setting("DefaultFontSize"), "12");
    // Cancel wrote nothing else.
    EXPECT_EQ(Setting("DefaultFileName"), "<none>");
}

// --- Canvas page ---

TEST_F(OptionsTest, GridSizeFollowsTheUnit)
{
    VG_REQUIRE_GTK();
    ASSERT_TRUE(LUserSettingSetString("Settings", "Units", "2"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "SnapGridDistance", "3.5"));
    std::vector<std::string> shown;
    EXPECT_TRUE(RunSheet(1, [&](KDSettingsSheet& s) {
        KDCanvasSettingsPage* c = PageOf<KDCanvasSettingsPage>(s);
        ASSERT_NE(c, nullptr);
        char text[260] = {};
        shown.push_back(c->GetEditText(11604, text));
        // The indexes follow the list order: 0 point, 1 inch, 2 millimetre, 3 centimetre. From 3.5
        // mm, inches give 3.5 / 25.4 = 0.138, points 3.5 x 72 / 25.4 = 9.9 and centimetres 0.35,
        // each with its own number of decimals.
        for (int unit : {1, 2, 0, 3}) {
            c->PDLSetCurSel(11601, unit);
            c->Command(11601, 0);
            shown.push_back(c->GetEditText(11604, text));
        }
        s.SendCommand(kCmdOk);
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"3.5", "0.138", "3.5", "9.9", "0.35"}));
    EXPECT_EQ(Setting("Units"), "3");
    // The setting stays in millimetres whatever unit is chosen: the field shows 0.35 cm, but 3.5
    // is stored.
    EXPECT_EQ(Setting("SnapGridDistance"), "3.50000000");
}

TEST_F(OptionsTest, GridSizeOutOfRangeIsRefusedWithTheRange)
{
    VG_REQUIRE_GTK();
    // The limits are 0.1 to 200 mm, converted to the unit in use: 200 / 25.4 = 7.874 inches, so 8
    // is refused, and 20 cm, so 21 is refused. Index 7 is no known unit and gets the millimetre
    // range.
    struct Case {
        const char* units;
        const char* typed;
        const char* tip;
    } const cases[] = {
        {"2", "250", "Invalid input. Valid range is from 0.100 to 200.000."},
        {"7", "0.05", "Invalid input. Valid range is from 0.100 to 200.000."},
        {"1", "8", "Invalid input. Valid range is from 0.004 to 7.874."},
        {"3", "21", "Invalid input. Valid range is from 0.010 to 20.000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.typed);
        ASSERT_TRUE(LUserSettingSetString("Settings", "Units", c.units));
        ASSERT_TRUE(LUserSettingSetString("Settings", "SnapGridDistance", "5"));
        std::string tip, shown;
        EXPECT_FALSE(RunSheet(1, [&](KDSettingsSheet& s) {
            KDCanvasSettingsPage* page = PageOf<KDCanvasSettingsPage>(s);
            ASSERT_NE(page, nullptr);
            char text[260] = {};
            shown = page->GetEditText(11604, text);
            page->SetEditText(11604, c.typed);
            s.SendCommand(kCmdOk);
            // The refused OK leaves the sheet open, so the tip can still be read from the page.
            // Cancel then ends the sheet, which is why the run is expected to return false.
            tip = TipOf(page->tip);
            EXPECT_EQ(Items(*page, 11601), (std::vector<std::string>{"Point (Pt)", "Inch (in)", "Millimeter (mm)",
                                                                     "Centimeter (cm)"}));
            s.SendCommand(kCmdCancel);
        }));
        EXPECT_EQ(tip, c.tip);
        EXPECT_EQ(Setting("SnapGridDistance"), "5");
        // A stored index outside 0 to 3 shows millimetres with one decimal.
        if (std::string(c.units) == "7") EXPECT_EQ(shown, "5");
    }
}

// --- Text page ---

TEST_F(OptionsTest, TextPageListsAndVariants)
{
    VG_REQUIRE_GTK();
    std::vector<std::string> sizes, fonts;
    std::string size, font;
    bool uniformShown = false, fontShown = false;
    EXPECT_TRUE(RunSheet(2, [&](KDSettingsSheet& s) {
        KDTextSettingsPage* t = PageOf<KDTextSettingsPage>(s);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(s.GetCurrentPageIndex(), 2);
        sizes = Items(*t, 12606);
        fonts = Items(*t, 12609);
        char text[260] = {};
        // This still reads the initial choice because Items restored the selection; otherwise it
        // would give the last size, 72, and not 12.
        t->PDLGetText(12606, text);
        size = text;
        t->PDLGetText(12609, text);
        font = text;
        uniformShown = gtk_widget_get_visible(LWindow::GetControlHandle(t->hView, 12602));
        fontShown = gtk_widget_get_visible(LWindow::GetControlHandle(t->hView, 12609));
        t->SetCheck(12602, true);
        t->PDLSetCurSel(12606, "36");
        s.SendCommand(kCmdOk);
    }));
    EXPECT_EQ(sizes, (std::vector<std::string>{"8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "22", "24",
                                               "26", "28", "36", "48", "72"}));
    // "Lucida Grande" is offered, and chosen, whether or not a family has that name.
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "Lucida Grande"), fonts.end());
    EXPECT_EQ(size, "12");
    EXPECT_EQ(font, "Lucida Grande");
    EXPECT_TRUE(uniformShown);
    EXPECT_TRUE(fontShown);
    EXPECT_EQ(Setting("AutoUniformText"), "1");
    EXPECT_EQ(Setting("DefaultFontSize"), "36");
    EXPECT_EQ(Setting("DefaultFont"), "Lucida Grande");

    // Without their variants the check box and the font controls stay hidden and unwritten.
    Variants(false, false, false);
    ASSERT_TRUE(LUserSettingDeleteItem("Settings", "AutoUniformText"));
    int pages = 0;
    EXPECT_TRUE(RunSheet(2, [&](KDSettingsSheet& s) {
        KDTextSettingsPage* t = PageOf<KDTextSettingsPage>(s);
        ASSERT_NE(t, nullptr);
        pages = s.GetPageCount();
        uniformShown = gtk_widget_get_visible(LWindow::GetControlHandle(t->hView, 12602));
        fontShown = gtk_widget_get_visible(LWindow::GetControlHandle(t->hView, 12609));
        // The hidden box is checked all the same, so that a write ignoring the variant would show
        // up in the setting.
        t->SetCheck(12602, true);
        s.SendCommand(kCmdOk);
    }));
    EXPECT_EQ(pages, 3);
    EXPECT_FALSE(uniformShown);
    EXPECT_FALSE(fontShown);
    EXPECT_EQ(Setting("AutoUniformText"), "<none>");
}

// --- Shape page ---

TEST_F(OptionsTest, LineWidthAboveTheLimitIsSetBackAndRefused)
{
    VG_REQUIRE_GTK();
    std::string after;
    bool open = false;
    int pages = 0;
    EXPECT_TRUE(RunSheet(0, [&](KDSettingsSheet& s) {
        pages = s.GetPageCount();
        KDLineSettingsPage* l = PageOf<KDLineSettingsPage>(s);
        ASSERT_NE(l, nullptr);
        // The shape page is chosen from inside the open sheet, because opening the dialog directly
        // at index 3 opens nothing.
        s.SelectPage(3);
        l->SetEditText(1007, "150");
        // This OK is refused and turns 150 into the limit, 100. The second OK finds a valid width
        // and stores it.
        s.SendCommand(kCmdOk);
        open = s.IsWindowValid();
        char text[260] = {};
        after = l->GetEditText(1007, text);
        l->PDLSetCurSel(1004, 3);
        s.SendCommand(kCmdOk);
    }));
    EXPECT_EQ(pages, 4);
    EXPECT_TRUE(open);
    EXPECT_EQ(after, "100");
    EXPECT_EQ(Setting("DefaultLineWidth"), "100.0000000000000000");
    EXPECT_EQ(Setting("DefaultDashType"), "3");
    EXPECT_EQ(Setting("DefaultLineColorRed"), "0");
}

TEST_F(OptionsTest, PageAboveTwoOpensNothing)
{
    VG_REQUIRE_GTK();
    bool opened = false;
    KDSettingsSheet::pReadyHook = [](KDSettingsSheet& s) { s.SendCommand(kCmdCancel); };
    opened = KDOpenSettingsDialog(nullptr, 3);
    KDSettingsSheet::pReadyHook = nullptr;
    EXPECT_FALSE(opened);
}

TEST_F(OptionsTest, StoredNumbersKeepThePointUnderADecimalCommaLocale)
{
    VG_REQUIRE_GTK();
    // The name is copied because a later setlocale call may overwrite the string it points to.
    const std::string saved = setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    ASSERT_TRUE(LUserSettingSetString("Settings", "SnapGridDistance", "2.5"));
    ASSERT_TRUE(LUserSettingSetString("Settings", "DefaultLineWidth", "0.75"));
    std::string tip;
    EXPECT_TRUE(RunSheet(1, [&](KDSettingsSheet& s) {
        KDCanvasSettingsPage* c = PageOf<KDCanvasSettingsPage>(s);
        ASSERT_NE(c, nullptr);
        c->SetEditText(11604, "250");
        s.SendCommand(kCmdOk);
        tip = TipOf(c->tip);
        c->SetEditText(11604, "3");
        s.SendCommand(kCmdOk);
    }));
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(tip, "Invalid input. Valid range is from 0.100 to 200.000.");
    EXPECT_EQ(Setting("SnapGridDistance"), "3.00000000");
    // The script never touches this width; it is read and written back by OK. Read with a decimal
    // comma, "0.75" would stop at the point and come back as 0.
    EXPECT_EQ(Setting("DefaultLineWidth"), "0.7500000000000000");
}

// --- The main window ---

TEST_F(MainDialogTest, SettingsCommandOpensTheSheetAndReadsItsValues)
{
    // Stored before the window starts, since the window takes its unit from the settings at
    // startup.
    ASSERT_TRUE(LUserSettingSetString("Settings", "Units", "2"));
    MainDialog* w = Start();
    if (!w) GTEST_SKIP() << "no display";
    ASSERT_EQ(w->nUnits, 2);
    // The window's own command opens the sheet here, so script and hook are set by hand and not
    // through RunSheet.
    gScript = [](KDSettingsSheet& s) {
        KDCanvasSettingsPage* c = PageOf<KDCanvasSettingsPage>(s);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(s.GetCurrentPageIndex(), 0);
        c->PDLSetCurSel(11601, 1);
        c->Command(11601, 0);
        c->SetCheck(11610, false);
        s.SendCommand(kCmdOk);
    };
    KDSettingsSheet::pReadyHook = [](KDSettingsSheet& s) { gScript(s); };
    w->CmSettings();
    // The sheet only wrote settings; these two values show that the window read them again after
    // OK.
    EXPECT_EQ(w->nUnits, 1);
    EXPECT_FALSE(w->autoConnect);
    // Cancel leaves the window's values alone.
    gScript = [](KDSettingsSheet& s) {
        KDCanvasSettingsPage* c = PageOf<KDCanvasSettingsPage>(s);
        c->PDLSetCurSel(11601, 0);
        c->Command(11601, 0);
        s.SendCommand(kCmdCancel);
    };
    w->CmSettings();
    KDSettingsSheet::pReadyHook = nullptr;
    gScript = nullptr;
    EXPECT_EQ(w->nUnits, 1);
}
