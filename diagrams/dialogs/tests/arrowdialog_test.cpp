// The arrow page and the arrow-head picker: sizes between slider points and millimetres, the
// kinds at each end with the buttons and sliders they enable, one step per drag, only the
// connectors of a mixed selection changed, the editor's defaults, the picker's list and icons,
// and the stand-alone pop-up closing after a pick while the properties dialog stays.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../../../llib/gtk/tests/golden.h"
#include "../../../llib/gtk/tests/paintcontrol_fixture.h"
#include "connector.h"
#include "dialogs/arrowdialog.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imageselection.h"
#include "pagetest.h"

namespace {

// Drives the arrow page and its picker without a mouse: the tests call Pick or send the commands a
// control would send, then read the connectors, the editor's defaults and the undo steps.
// AddConnector puts a straight two-point connector with given heads and sizes into the host's
// document and returns it for later checks. A page must be embedded and given its editor before
// its controls show anything to test. Pages and pickers on the stack are closed by hand before
// they go out of scope.
KDConnector* AddConnector(VGPageHost& h, KDArrowType a, KDArrowType b, float sizeA, float sizeB)
{
    KDConnector* k = new KDConnector;
    KDDocumentManager* doc = h.f.doc;
    doc->SetConnectorType(k, kKDConnectorStraight);
    doc->SetConnectorPointCount(k, 2);
    doc->SetConnectorPoint(k, 0, Vec2<float>(0, 0));
    doc->SetConnectorPoint(k, 1, Vec2<float>(30, 0));
    k->bRouteAdjusted = true;
    k->nArrowA = a;
    k->nArrowB = b;
    k->fArrowSizeA = sizeA;
    k->fArrowSizeB = sizeB;
    // Append takes an array of KDObject pointers, so the connector goes in through a base pointer
    // of its own; the address of k would have the wrong type.
    KDObject* o = k;
    h.f.doc->Append(&o, 1, nullptr);
    return k;
}

std::string ButtonText(LWindow& w, int id)
{
    char text[260] = {};
    // A failed read gives an empty text, which then fails the comparison with the expected label.
    return w.GetButtonText(id, text) ? text : "";
}

bool Enabled(LWindow& w, int id)
{
    // This is the control's own flag; a disabled parent would not show in it.
    return gtk_widget_get_sensitive(LWindow::GetControlHandle(w.hView, id));
}

}  // namespace

TEST(ArrowPage, SliderPointsAndMillimetres)
{
    // A slider point is 1/72 inch, so 10 points are 10 * 25.4 / 72 = 3.5278 mm.
    EXPECT_NEAR(KDArrowSliderToMillimetres(10), 3.5278f, 1e-4f);
    // 5 mm are 14.17 points, cut to 14.
    EXPECT_EQ(KDArrowMillimetresToSlider(5), 14);
    EXPECT_EQ(KDArrowMillimetresToSlider(KDArrowSliderToMillimetres(30)), 29) << "the shown value is truncated";
    // The slider runs from 0 to 100, and sizes outside are held at its ends: 1000 mm would be
    // about 2835 points.
    EXPECT_EQ(KDArrowMillimetresToSlider(-1), 0);
    EXPECT_EQ(KDArrowMillimetresToSlider(1000), 100);
    // NaN fails every comparison and has no defined conversion to int, so it needs a case of its
    // own.
    EXPECT_EQ(KDArrowMillimetresToSlider(NAN), 0);
}

TEST(ArrowPage, KindsSizesAndDefaults)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    KDConnector* k1 = AddConnector(h, kKDArrowSolidTriangle, kKDArrowSolidTriangle, 5, 5);
    KDConnector* k2 = AddConnector(h, kKDArrowNone, kKDArrowMany, 3, 3);
    SceneSymbol* shape = h.Rect(0, 0, 10, 10);
    h.f.editor->UpdateDocument();
    // The rectangle stands between the two connectors, so the page has to pick them out of a mixed
    // selection and not just take its start.
    h.Select({k1, shape, k2});
    KDArrowDialogEm page(false, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    // The first connector is shown; a stored 5 mm shows 14.
    ASSERT_EQ(page.connectors.size, 2u);
    // 14 comes from the 5 mm of k1; the 3 mm of k2 would show 8.
    EXPECT_EQ(page.TBGetPosition(kKDArrowSizeA), 14);
    EXPECT_EQ(ButtonText(page, kKDArrowChangeA), "Edit Arrow Head");
    EXPECT_TRUE(Enabled(page, kKDArrowSizeA));

    // "None" at end A: the slider goes off and the button offers to add a head.
    page.Pick(0, kKDArrowNone);
    EXPECT_EQ(ButtonText(page, kKDArrowChangeA), "Add Arrow Head");
    EXPECT_FALSE(Enabled(page, kKDArrowSizeA));
    EXPECT_EQ(k1->nArrowA, kKDArrowNone);
    EXPECT_EQ(k2->nArrowA, kKDArrowNone);
    // Picking at end A writes end B as well: k2 had "Many" there and takes the solid triangle
    // shown for k1.
    EXPECT_EQ(k2->nArrowB, kKDArrowSolidTriangle);
    // Both connectors change within a single undo step.
    EXPECT_EQ(h.Steps(), (std::vector<std::string>{"Set Arrow Head"}));
    // Only the connectors changed; every change sets the defaults for new connectors.
    EXPECT_EQ(shape->nStates & kKDStateChanged, 0u);
    EXPECT_EQ(h.f.editor->arrowA, kKDArrowNone);
    EXPECT_EQ(h.f.editor->arrowB, kKDArrowSolidTriangle);

    // A drag of slider B from 10 to 30 is one step.
    page.TBSetPosition(kKDArrowSizeB, 10);
    // Ten moves from 12 to 30, each setting the slider and sending the "moving" command as a drag
    // does. The plain slider command after the loop ends the drag.
    for (int v = 12; v <= 30; v += 2) {
        page.TBSetPosition(kKDArrowSizeB, v);
        page.Command(kKDArrowSizeBMoving, 0);
    }
    page.Command(kKDArrowSizeB, 0);
    // One step from the pick and one from the drag; the ten moves add none of their own.
    EXPECT_EQ(h.Steps().size(), 2u);
    EXPECT_NEAR(k2->fArrowSizeB, KDArrowSliderToMillimetres(30), 1e-5f);
    EXPECT_NEAR(h.f.editor->arrowSizeB, KDArrowSliderToMillimetres(30), 1e-5f);
    // The pick gave both connectors the sliders' sizes; undo of the drag goes back to them.
    h.f.editor->Undo();
    // Undo returns to 14 points, about 4.94 mm, and not to the 3 mm k2 was made with, because the
    // pick lies between.
    EXPECT_NEAR(k2->fArrowSizeB, KDArrowSliderToMillimetres(14), 1e-5f);
    // The second undo takes back the pick, and both connectors have their first heads again.
    h.f.editor->Undo();
    EXPECT_EQ(k1->nArrowA, kKDArrowSolidTriangle);
    EXPECT_EQ(k2->nArrowB, kKDArrowMany);
    page.Destroy();
}

TEST(ArrowPage, NoSelectionSetsOnlyTheDefaults)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    KDConnector* k = AddConnector(h, kKDArrowNone, kKDArrowSolidTriangle, 3, 3);
    h.f.editor->UpdateDocument();
    // With nothing selected the slider must show this default as 14; the connector's 3 mm would
    // show 8.
    h.f.editor->arrowSizeA = 5;
    KDArrowDialogEm page(true, nullptr);
    h.Embed(page);
    page.SetEditor(h.f.editor.get());
    EXPECT_EQ(page.TBGetPosition(kKDArrowSizeA), 14);
    page.Pick(1, kKDArrowOutlinedCircle);
    EXPECT_EQ(h.f.editor->arrowB, kKDArrowOutlinedCircle);
    // The connector is in the document but not selected, so it keeps its head, and with no object
    // changed there is no undo step.
    EXPECT_EQ(k->nArrowB, kKDArrowSolidTriangle);
    EXPECT_TRUE(h.Steps().empty());
    page.Destroy();
}

TEST(ArrowPicker, ListsTheTwentyKindsInOrder)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    KDArrowDialogEm page(false, nullptr);
    h.Embed(page);
    KDArrowHeadSelection picker(&page, 1, kKDArrowMany);
    ASSERT_TRUE(picker.OpenBlankThinFrame(nullptr));
    EXPECT_EQ(picker.ISLGetCount(kKDArrowPickerList), 20);
    // The row number equals the kind's value, which lets the tests below select a row by casting a
    // kind to int.
    EXPECT_EQ(picker.ISLGetCurSel(kKDArrowPickerList), int(kKDArrowMany));
    static const char* const kNames[] = {
        "None", "Lines", "Solid Triangle", "Outlined Triangle", "Solid Diamond", "Outlined Diamond",
        "Outlined Circle", "Opened Circle", "One", "Zero to One", "One Mandatory", "Many", "Zero To Many",
        "One To Many", "Solid Circle", "Circle Cross", "Outlined Square", "Solid Square", "Line Up", "Line Down"};
    for (int k = 0; k < 20; ++k) EXPECT_STREQ(KDGetArrowHeadName(k), kNames[k]);
    LImageSelectionList* list = LImageSelectionList::FromControl(picker, kKDArrowPickerList);
    ASSERT_NE(list, nullptr);
    // Each row also carries its kind as item data, so a changed order of rows would show here even
    // if the count stayed 20.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(list->GetItemData(k), (unsigned long)k);
    // Clearing the owner first leaves the closing picker no page to reach through this pointer.
    picker.pOwner = nullptr;
    picker.Close(LFourCharCode("ok  "));
    page.Destroy();
}

TEST(ArrowPicker, IconsInBothLooks)
{
    VG_REQUIRE_GTK();
    const int scale = int(VGTestScale());
    // Before rounding the side is 40.8 pixels at scale 1 and 81.6 at scale 2.
    const int S = KDPageRound(2.4 * 17 * scale);
    for (bool dark : {false, true}) {
        for (KDArrowType kind : {kKDArrowSolidTriangle, kKDArrowOutlinedDiamond, kKDArrowZeroToMany}) {
            for (int end : {0, 1}) {
                // The kind's number is part of the golden image's name, so renumbering the kinds
                // would look for other images. Two looks, three kinds and two ends make twelve
                // images per scale.
                const std::string name = "arrowpicker/kind" + std::to_string(kind) + (end ? "-b" : "-a") +
                                         (dark ? "-dark" : "") + (scale == 2 ? "-2x" : "");
                SCOPED_TRACE(name);
                LImageBuffer icon;
                KDArrowHeadSelection::DrawIcon(icon, kind, end, S, float(8 * scale), dark);
                ASSERT_EQ(icon.widthPixels, S);
                EXPECT_TRUE(VGGoldenMatches(icon, name.c_str(), 40, S * 2));
            }
        }
    }
    EXPECT_TRUE(VGRunAtScaleTwo());
}

TEST(ArrowPicker, APickClosesTheStandAlonePopup)
{
    VG_REQUIRE_GTK();
    VGPageHost h;
    KDConnector* k = AddConnector(h, kKDArrowNone, kKDArrowSolidTriangle, 3, 3);
    h.f.editor->UpdateDocument();
    h.Select({k});
    KDArrowDialog* popup = new KDArrowDialog(false);
    ASSERT_TRUE(popup->OpenAt(h.host.hView, h.f.editor.get(), 100, 100));
    KDArrowDialogEm* page = popup->Page();
    page->Command(kKDArrowChangeB, 0);
    ASSERT_NE(page->pPicker, nullptr);
    ASSERT_TRUE(page->pPicker->IsWindowValid());
    // Selecting the row in code is followed by the "changed" command, sent by hand to make it a
    // pick.
    page->pPicker->ISLSetCurSel(kKDArrowPickerList, int(kKDArrowSolidDiamond));
    page->pPicker->Command(kKDArrowPickerChanged, 0);
    // The pop-up need not be gone when Command returns, so the test waits for it. Afterwards only
    // the connector and the steps are read, not the page.
    EXPECT_TRUE(VGTestWaitFor([&] { return !popup->IsWindowValid(); }));
    EXPECT_EQ(k->nArrowB, kKDArrowSolidDiamond);
    EXPECT_EQ(h.Steps(), (std::vector<std::string>{"Set Arrow Head"}));
    delete popup;

    // Without a stand-alone host the page stays after the pick.
    KDArrowDialogEm tab(false, nullptr);
    h.Embed(tab);
    tab.SetEditor(h.f.editor.get());
    tab.Command(kKDArrowChangeA, 0);
    ASSERT_NE(tab.pPicker, nullptr);
    tab.pPicker->ISLSetCurSel(kKDArrowPickerList, int(kKDArrowLines));
    tab.pPicker->Command(kKDArrowPickerChanged, 0);
    // Waits for the picker to be gone as well as for the new head, so that the check of the page
    // comes after the whole pick.
    EXPECT_TRUE(VGTestWaitFor([&] { return k->nArrowA == kKDArrowLines && tab.pPicker == nullptr; }));
    EXPECT_TRUE(tab.IsWindowValid());
    tab.Destroy();
}
