// The line page: widths in the display unit with their limits and the refused entries, dash,
// cap and join codes, the line-jump option of straight and orthogonal connectors, and the
// defaults it sets with nothing selected.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <clocale>
#include <cmath>
#include <string>

#include "llib/gtk/tooltip.h"
#include "llib/gtk/updown.h"
#include "ui_style_testing.h"

namespace {

// Works the line page as a user would, by typing into the width entry or choosing a list item and
// sending its command, and then reads the stroke behind it. Open has to succeed before anything
// else, and without a display the test is skipped. LineOver opens the page over the given objects,
// whose strokes change at once, with widths stored in millimetres whatever unit is shown. Steps
// tells how many undo steps that left. With nothing selected, the same page edits the editor's
// default strokes and leaves no undo step.
GtkWidget* WidthText(KDLineDialogEm& page)
{
    return LCocoaInputUpDownImplTextField(page.widthField.hField);
}

// Copies the text, because GTK keeps ownership of the string and it changes with the next entry.
std::string WidthShown(KDLineDialogEm& page)
{
    return gtk_entry_get_text(GTK_ENTRY(WidthText(page)));
}

// What the user types into the width field.
void TypeWidth(KDLineDialogEm& page, const char* text)
{
    GtkWidget* field = WidthText(page);
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(GTK_IS_ENTRY(field));
    // Replaces the whole text. GTK signals the change before the call returns, so the effect can
    // be checked on the next line.
    gtk_entry_set_text(GTK_ENTRY(field), text);
}

std::string TipText(KDLineDialogEm& page)
{
    // Gives an empty string both without a tooltip and for a null text, from which a std::string
    // must not be built.
    return page.bubbleTip.pTooltip && page.bubbleTip.pTooltip->text() ? page.bubbleTip.pTooltip->text() : "";
}

bool Enabled(KDLineDialogEm& page, int id)
{
    GtkWidget* view = LMacWindow::GetControlHandle(page.hView, id);
    // A control that does not exist counts as disabled too, so a test should first see it enabled
    // before it trusts a false.
    return view && gtk_widget_get_sensitive(view);
}

}  // namespace

// Shown and read with a point whatever the locale.
TEST_F(StyleTest, LineWidthsInPoints)
{
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Copied because a later setlocale call may overwrite the string it returned.
        const std::string saved = setlocale(LC_ALL, nullptr);
        const bool comma = setlocale(LC_ALL, locale) != nullptr && std::string(locale) != "C";
        // Skips the German round where that locale is not installed. The failed setlocale call
        // changed nothing, so there is nothing to restore.
        if (std::string(locale) != "C" && !comma) continue;
        // As the program runs once the toolkit has started: numbers in the C locale.
        setlocale(LC_NUMERIC, "C");
        if (!Open()) GTEST_SKIP() << "no display";
        w->nUnits = 0;
        SceneSymbol* r = Rect();
        KDLineDialogEm* page = LineOver({r});
        ASSERT_NE(page, nullptr);
        // The stroke is 0.4 mm wide: 0.4 * 72 / 25.4 = 1.134, shown with two decimals.
        EXPECT_EQ(WidthShown(*page), "1.13");
        char label[260] = {};
        EXPECT_STREQ(page->GetStaticText(kKDLineWidthLabel, label), "Line width (Pt):");
        TypeWidth(*page, "2.83");
        ASSERT_NE(r->pStroke, nullptr);
        EXPECT_NEAR(r->pStroke->fWidth, 2.83 / 72 * 25.4, 1e-4);
        // The same width as a plain number: 2.83 points are 0.99836 mm.
        EXPECT_NEAR(r->pStroke->fWidth, 0.998, 5e-4);
        EXPECT_EQ(Steps(), 1);
        editor->Undo();
        EXPECT_NEAR(r->pStroke->fWidth, 0.4, 1e-6);
        Stop();
        setlocale(LC_ALL, saved.c_str());
    }
}

TEST_F(StyleTest, AWidthAboveTheLimitIsNeverApplied)
{
    if (!Open()) GTEST_SKIP() << "no display";
    // Unit 2 shows the stored millimetres unchanged, so 0.4 appears as it is.
    w->nUnits = 2;
    SceneSymbol* r = Rect();
    KDLineDialogEm* page = LineOver({r});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(WidthShown(*page), "0.4");
    TypeWidth(*page, "150");
    // The entry itself is rewritten to the limit, so what is shown and what is applied agree.
    EXPECT_EQ(WidthShown(*page), "100");
    ASSERT_NE(r->pStroke, nullptr);
    EXPECT_LT(r->pStroke->fWidth, 150);
    // No recorded state holds 150 mm either: undoing everything ends on the start.
    while (Steps() > 0) editor->Undo();
    EXPECT_NEAR(r->pStroke->fWidth, 0.4, 1e-6);
}

TEST_F(StyleTest, AnInvalidWidthKeepsThePopupAndTheDialogOpen)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDLineDialogEm* page = LineOver({r});
    ASSERT_NE(page, nullptr);
    // Text that is no number leaves the stroke alone and raises the tip instead.
    TypeWidth(*page, "abc");
    EXPECT_NEAR(r->pStroke->fWidth, 0.4, 1e-6);
    const int tips = page->invalidTips;
    EXPECT_GT(tips, 0);
    EXPECT_EQ(TipText(*page), "Invalid input");
    w->pLineDialog->Close();
    // The pop-up refuses to close while the entry is invalid; the valid 1 typed next releases it.
    EXPECT_TRUE(w->pLineDialog->IsWindowValid());
    TypeWidth(*page, "1");
    EXPECT_NEAR(r->pStroke->fWidth, 1, 1e-6);
    w->pLineDialog->Close();
    EXPECT_FALSE(w->pLineDialog->IsWindowValid());

    // The properties dialog: the Line tab's invalid entry keeps it.
    w->ShowProperties();
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->TabPage("Line"), nullptr);
    KDLineDialogEm* tab = dialog->pLinePage;
    TypeWidth(*tab, "x");
    editor->DestroyObjectPropertiesDialog();
    // The call leaves the dialog in place as long as its Line tab holds an invalid entry. Once 2
    // has been typed, the same call clears the pointer.
    EXPECT_EQ(editor->propertiesDialog, dialog);
    TypeWidth(*tab, "2");
    editor->DestroyObjectPropertiesDialog();
    EXPECT_EQ(editor->propertiesDialog, nullptr);
}

TEST_F(StyleTest, LineJumpsOnlyForStraightAndOrthogonalConnectors)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDConnector* c = Connector(kKDConnectorStraight);
    KDConnector* curve = Connector(kKDConnectorCurve);
    SceneSymbol* r = Rect();
    const KDPageUnits u(KDMainWindowScale());
    // Each row height is rounded before it is multiplied, so the expected height has to be summed
    // in the same way; rounding the total could be off by some pixels.
    const int base = u.RoundH(17) + 2 * u.RoundH(1.29) + 9 * u.RoundH(1.23);
    {
        KDLineDialogEm* page = LineOver({curve, r});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ComputeHeightPixels(), base);
        EXPECT_FALSE(page->bLineJumpPlaced);
    }
    // One straight connector is enough to bring up the option, even with a rectangle selected
    // beside it. It adds two rows of 1.23.
    KDLineDialogEm* page = LineOver({c, r});
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ComputeHeightPixels(), base + 2 * u.RoundH(1.23));
    int x = 0, y = 0, cw = 0, ch = 0;
    page->GetControlPixels(kKDLineJumps, x, y, cw, ch);
    EXPECT_GE(y, 0);
    EXPECT_LT(y + ch, page->ComputeHeightPixels());
    EXPECT_FALSE(page->GetCheck(kKDLineJumps));
    page->Command(kKDLineJumps, 0);
    EXPECT_TRUE(c->bLineJumps);
    // The curve is not part of this selection and keeps its flag. The switch itself is not
    // recorded as an undo step.
    EXPECT_FALSE(curve->bLineJumps);
    EXPECT_EQ(Steps(), 0);
}

TEST_F(StyleTest, NoLineDisablesWidthDashCapAndJoin)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    KDLineDialogEm* page = LineOver({r});
    ASSERT_NE(page, nullptr);
    // The width field is checked separately, as it has its own enabled query. All controls are
    // seen enabled first, so the later false cannot come from a missing control.
    const int ids[] = {kKDLineWidthLabel, kKDLineCapLabel, kKDLineJoinLabel, kKDLineDashLabel,
                       kKDLineCap,        kKDLineJoin,     kKDLineDash};
    for (int id : ids) EXPECT_TRUE(Enabled(*page, id)) << id;
    EXPECT_TRUE(LCocoaInputUpDownImplIsEnabled(page->widthField.hField));
    page->Command(kKDStyleNone, 0);
    // No line is stored as a null stroke, so code that reads a stroke has to expect null.
    EXPECT_EQ(r->pStroke, nullptr);
    for (int id : ids) EXPECT_FALSE(Enabled(*page, id)) << id;
    EXPECT_FALSE(LCocoaInputUpDownImplIsEnabled(page->widthField.hField));
    EXPECT_EQ(Steps(), 1);
}

TEST_F(StyleTest, CapJoinAndDashKeepTheirStoredCodes)
{
    if (!Open()) GTEST_SKIP() << "no display";
    SceneSymbol* r = Rect();
    // Set before the page opens, so that the lists have to take their selection from the stored
    // codes.
    r->pStroke->nCap = 1;
    r->pStroke->nJoin = 1;
    r->pStroke->nDash = 4;
    KDLineDialogEm* page = LineOver({r});
    ASSERT_NE(page, nullptr);
    // Only "Flat" and "Round": a stored 1 shows "Flat".
    EXPECT_EQ(page->PDLGetCount(kKDLineCap), 2);
    // For the cap, the list position is not the stored code: item 1, "Round", is stored as 2. Join
    // and dash store the position itself.
    EXPECT_EQ(page->PDLGetCurSel(kKDLineCap), 0);
    EXPECT_EQ(page->PDLGetCurSel(kKDLineJoin), 1);
    EXPECT_EQ(page->PDLGetCurSel(kKDLineDash), 4);
    // The stored dash is 4 and the loop begins at 0, so each of the six rounds is a real change
    // and leaves an undo step.
    for (int dash = 0; dash <= 5; ++dash) {
        SCOPED_TRACE(dash);
        page->PDLSetCurSel(kKDLineDash, dash);
        page->Command(kKDLineDashChanged, 0);
        EXPECT_EQ(r->pStroke->nDash, dash);
    }
    // The rows build on each other: each changes one value and expects the other as the row before
    // left it. Cap item 1 gives code 2, and the join of 1 stays until the second row.
    const struct {
        int id, command, item, cap, join;
    } cases[] = {{kKDLineCap, kKDLineCapChanged, 1, 2, 1}, {kKDLineJoin, kKDLineJoinChanged, 2, 2, 2},
                 {kKDLineCap, kKDLineCapChanged, 0, 0, 2}, {kKDLineJoin, kKDLineJoinChanged, 0, 0, 0}};
    for (const auto& c : cases) {
        page->PDLSetCurSel(c.id, c.item);
        page->Command(c.command, 0);
        EXPECT_EQ(r->pStroke->nCap, c.cap);
        EXPECT_EQ(r->pStroke->nJoin, c.join);
    }
    // Six dash changes and four cap or join changes.
    EXPECT_EQ(Steps(), 10);
}

TEST_F(StyleTest, WithNothingSelectedTheLinePageSetsTheDefaults)
{
    if (!Open()) GTEST_SKIP() << "no display";
    Rect();
    // The rectangle stays in the document but is not selected, so the page has only the defaults
    // to work on.
    Select({});
    const struct {
        int tool;
        float shown;
    } cases[] = {{kKDToolConnector, 0.3f}, {kKDToolSymbol, 0.7f}};
    // The editor's stroke is a raw pointer, so the old one is deleted before it is replaced.
    delete editor->defaultConnectorStroke;
    editor->defaultConnectorStroke = VGBlackStroke(0.3f);
    delete editor->defaultSymbolStroke;
    editor->defaultSymbolStroke = VGBlackStroke(0.7f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // The tool decides which default the page shows, and the two different widths reveal which
        // one was read. EnableControls follows so that the Line item reflects the new tool.
        editor->SetTool(c.tool);
        w->EnableControls();
        ASSERT_TRUE(w->IsToolBarItemEnabled(3003));
        w->ShowStyleLine(1);
        KDLineDialogEm* page = LinePage();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->bNoSelection);
        EXPECT_NEAR(page->widthField.GetValue(*page), c.shown, 1e-6);
    }
    KDLineDialogEm* page = LinePage();
    TypeWidth(*page, "1.5");
    // Whichever tool is active, here the symbol tool from the last round, a typed width goes to
    // all three defaults.
    for (const KDStroke* s : {editor->defaultSymbolStroke, editor->defaultTextStroke, editor->defaultConnectorStroke}) {
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->fWidth, 1.5, 1e-6);
    }
    EXPECT_EQ(Steps(), 0);
}

TEST_F(StyleTest, DefaultLinesAndNewEditorsCountAmongTheUsageChoices)
{
    static const char* const kKeys[] = {"SLineCap", "SLineJoin", "SLineDash", "CLineCap",
                                        "CLineJoin", "CLineDash", "arrowA",  "arrowB"};
    // Has to happen before Open, because opening the new document writes these choices; a value
    // from an earlier run would hide a missing write.
    for (const char* key : kKeys) (void)LUserSettingDeleteItem("UsageStatsChoice", key);
    // Returns "none" for a missing key, which keeps it apart from a stored "0".
    auto choice = [](const char* key) {
        char value[260] = {};
        (void)_LUserSettingGetString("UsageStatsChoice", key, "none", value);
        return std::string(value);
    };
    if (!Open()) GTEST_SKIP() << "no display";
    // The new document's editor and its default lines.
    EXPECT_EQ(choice("arrowA"), "0");
    EXPECT_EQ(choice("arrowB"), "2");
    EXPECT_EQ(choice("SLineDash"), "0");
    EXPECT_EQ(choice("CLineCap"), "0");

    // With nothing selected, the line page's cap, join and dash become the defaults, counted.
    Rect();
    Select({});
    editor->SetTool(kKDToolSymbol);
    w->EnableControls();
    w->ShowStyleLine(1);
    KDLineDialogEm* page = LinePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->bNoSelection);
    // List item 1 is stored as cap code 2, so "2" is expected below. Join item 2 and dash item 3
    // are stored as they are.
    page->PDLSetCurSel(kKDLineCap, 1);
    page->Command(kKDLineCapChanged, 0);
    page->PDLSetCurSel(kKDLineJoin, 2);
    page->Command(kKDLineJoinChanged, 0);
    page->PDLSetCurSel(kKDLineDash, 3);
    page->Command(kKDLineDashChanged, 0);
    // The keys beginning with C change along with those beginning with S, although only the symbol
    // tool is active.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"SLineCap", "2"}, {"SLineJoin", "2"}, {"SLineDash", "3"},
                 {"CLineCap", "2"}, {"CLineJoin", "2"}, {"CLineDash", "3"}};
    for (const auto& c : cases) EXPECT_EQ(choice(c.key), c.value) << c.key;
    // Removes the choices again so that they do not remain in the user settings after the test.
    for (const char* key : kKeys) (void)LUserSettingDeleteItem("UsageStatsChoice", key);
}
