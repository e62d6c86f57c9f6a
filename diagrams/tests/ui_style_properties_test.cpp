// The properties dialog: the tabs that suit the selection, the sizes of its pages and the
// dialog's size per tab, at the scale the tests run at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../llib/gtk/tests/paintcontrol_fixture.h"
#include "llib/gui/richtextarea.h"
#include "ui_style_testing.h"

namespace {

// Walks the tab bar by index until GetTabAtIndex gives null, so the labels come back in the order
// the bar holds them.
std::vector<std::string> Tabs(KDObjectPropertiesDialog& d)
{
    std::vector<std::string> names;
    for (unsigned i = 0; LTab* t = d.tabBar.GetTabAtIndex(i); ++i) names.push_back(t->text.GetBuffer());
    return names;
}

// Puts a space before each name once out has text, so {"Fill", "Line"} gives "Fill Line" and an
// empty list gives "". Comparing the joined string checks the names and their order at once.
std::string Join(const std::vector<std::string>& v)
{
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : " ") + s;
    return out;
}

}  // namespace

TEST_F(StyleTest, PropertiesTabsFollowTheSelection)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDConnector* married = Connector(9);
    KDConnector* divorced = Connector(10);
    KDConnector* straight = Connector(kKDConnectorStraight);
    SceneSymbol* rect = Rect();
    // The text is what brings the Font tab: the rectangle with text gets it in the cases below,
    // the plain one does not.
    rect->pText = new LRichTextArea;
    KDImageSymbol* image = Image();
    editor->UpdateDocument();
    SceneSymbol* plain = Rect(200, 50);
    // An empty selection: the Fill tab alone.
    Select({});
    w->ShowProperties();
    // Kept for the whole case, since a selection change must refill this dialog and not replace
    // it.
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Join(Tabs(*dialog)), "Fill");
    const struct {
        const char* what;
        std::vector<KDObject*> selection;
        const char* tabs;
    } cases[] = {
        {"married and divorced connectors", {married, divorced}, "Fill Line"},
        {"a connector and a rectangle with text", {straight, rect}, "Font Fill Line Arrow Transform"},
        {"a single image", {image}, "Fill Transform"},
        {"a plain rectangle", {plain}, "Fill Line Transform"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The editor rebuilds the tabs on every selection change.
        editor->SetSelection(const_cast<KDObject**>(c.selection.data()), unsigned(c.selection.size()));
        // Stops the case if the dialog was replaced, because the next line still reads the tabs
        // through the old pointer.
        ASSERT_EQ(editor->propertiesDialog, dialog);
        EXPECT_EQ(Join(Tabs(*dialog)), c.tabs);
    }
}

TEST_F(StyleTest, PickingATabSizesTheDialogToItsPage)
{
    if (!Open()) GTEST_SKIP() << "no display";
    KDConnector* straight = Connector(kKDConnectorStraight);
    SceneSymbol* rect = Rect();
    rect->pText = new LRichTextArea;
    Select({straight, rect});
    w->ShowProperties();
    KDObjectPropertiesDialog* dialog = editor->propertiesDialog;
    ASSERT_NE(dialog, nullptr);
    const int scale = int(KDMainWindowScale());
    const KDPageUnits u(scale);
    const int tabHeight = u.RoundH(1.8);
    int x = 0, y = 0, bw = 0, bh = 0;
    dialog->GetControlPixels(kKDPropertiesTabBar, x, y, bw, bh);
    EXPECT_EQ(bw, 500 * scale);
    EXPECT_EQ(bh, tabHeight);
    // The sizes at scale 1 and 2, from the page table.
    const struct {
        const char* tab;
        // The second pair is not the first one doubled: the Fill page is 413 high at scale 1 but
        // 825 at scale 2, so both are listed.
        int width1, height1, width2, height2;
    } cases[] = {
        {"Fill", 320, 413, 640, 825},
        {"Line", 320, 522, 640, 1044},
        {"Arrow", 520, 107, 1040, 213},
        {"Font", 320, 134, 640, 268},
        {"Transform", 320, 308, 640, 616},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        KDStylePage* page = dialog->TabPage(c.tab);
        ASSERT_NE(page, nullptr);
        // The Line page is taller than its table entry by two rows of 1.23 units. Each row is
        // rounded to pixels before doubling, so rounding the sum of 2.46 units could differ by a
        // pixel.
        const int line = std::string(c.tab) == "Line" ? 2 * u.RoundH(1.23) : 0;
        EXPECT_EQ(page->ComputeWidthPixels(), scale == 2 ? c.width2 : c.width1);
        EXPECT_EQ(page->ComputeHeightPixels(), (scale == 2 ? c.height2 : c.height1) + line);
        // A tab carries its page's address in dataTag, so the tab is found by page and not by
        // label. Selecting it here is followed by the picked command, after which the dialog must
        // show that page.
        for (unsigned i = 0; LTab* t = dialog->tabBar.GetTabAtIndex(i); ++i)
            if (reinterpret_cast<KDStylePage*>(uintptr_t(t->dataTag)) == page) dialog->tabBar.SelectTabAtIndex(i);
        dialog->Command(kKDPropertiesTabPicked, 0);
        EXPECT_EQ(dialog->CurrentPage(), page);
        int cw = 0, ch = 0;
        dialog->GetClientSize(cw, ch);
        EXPECT_EQ(cw, page->ComputeWidthPixels());
        // The client area holds the tab bar above the page, so the height is the sum of both while
        // the width is the page's alone.
        EXPECT_EQ(ch, page->ComputeHeightPixels() + tabHeight);
        EXPECT_TRUE(page->IsWindowVisible());
    }
    VGRunAtScaleTwo();
}
