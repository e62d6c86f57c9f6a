/*
 * Drives a modeless page setup pop-up that edits the open document live. UpdateControlValues
 * copies the document into the controls and into the recorded* baseline, then sets initialised;
 * until then Command hands its input to the base class. From there Command stores the new value,
 * Apply writes the whole setup to the document, and MakeUndoCommand builds an undo step from the
 * baseline and moves the baseline forward. Slider moves just mark changed, and their undo step
 * waits until the slider repeats its value, a paper or orientation change comes, or the dialog is
 * destroyed.
 */
#include "dialogs/pagedialog.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "commands_style.h"
#include "dialogs/printpreviewdialog.h"
#include "document.h"
#include "documentmanager.h"
#include "documentview.h"
#include "documentwindow.h"
#include "editor.h"
#include "llib/gen/papersize.h"
#include "llib/gen/variant.h"
#include "llib/gtk/statictext.h"
#include "ui.h"

static bool KDPageNear(float a, float b)
{
    // The tolerance is absolute: 1.0 and 1.00005 count as equal, 1.0 and 1.001 do not. Command
    // uses this to tell a slider that repeats its value from one that moved.
    return std::fabs(a - b) <= 0.0001f;
}

// The editor while its document is still open in the main window; null once its tab is gone.
static KDEditor* KDPageEditor(const KDPageDialog& page)
{
    if (!page.pEditor) return nullptr;
    // Without a main window there is no list to search, so pEditor is dereferenced as it stands
    // and must still be alive.
    if (!page.pMainWindow) return page.pEditor->document ? page.pEditor : nullptr;
    // The editor is a member of its window, so a matching address proves it still exists. pEditor
    // is compared but not dereferenced until a match is found, because its window may be gone.
    for (KDDocumentWindow* w = page.pMainWindow->pDocuments; w; w = w->next)
        if (&w->editor == page.pEditor) return page.pEditor->document ? page.pEditor : nullptr;
    return nullptr;
}

KDPageDialog::KDPageDialog(MainDialog* main) : pMainWindow(main)
{
    if (main) unit = main->nUnits;
    // Read once and kept, so that the fit checkbox, the height and the layout agree for the life
    // of the dialog.
    fitVariant = LSVariantApp(kKDOnePagePDFOn, kKDOnePagePDFOff);
}

KDPageDialog::~KDPageDialog()
{
    // Closing has to start here: once the base destructor runs, virtual calls no longer reach this
    // class's DestroyDialog.
    if (hView) Close();
}

void KDPageDialog::InitDialog()
{
    if (!pMainWindow) return;
    SetAutoCloseOnFocusLost(true);
    AddCheckBox(kKDPageShowPageView, "Show Page View");
    SetCheck(kKDPageShowPageView, pMainWindow->pageView);
    AddPullDownList(kKDPagePaperList);
    FillPageSizeList();
    HandlePDLSelChange(kKDPagePaperList, kKDPagePaperChanged);
    LToolTip tip;
    UpdateTool(tip, kKDPagePaperList, "Paper Size", nullptr, nullptr, 0);
    LButtonFlags toggle;
    toggle.nImageType = 1;
    toggle.bToggle = true;
    AddButton(kKDPagePortrait, toggle);
    SetButtonImage(kKDPagePortrait, 453);
    UpdateTool(tip, kKDPagePortrait, "Portrait", nullptr, nullptr, 0);
    AddButton(kKDPageLandscape, toggle);
    SetButtonImage(kKDPageLandscape, 452);
    UpdateTool(tip, kKDPageLandscape, "Landscape", nullptr, nullptr, 0);
    char label[260];
    snprintf(label, sizeof label, "Bleed (%s):", KDUnitName(unit));
    AddStatic(kKDPageBleedLabel, label);
    AddStatic(kKDPageScaleLabel, "Scale:");
    bleedSlider.Init(*this, kKDPageBleed);
    bleedSlider.SetRangeDouble(0, KDBleedMaximum(unit), 2);
    scaleSlider.Init(*this, kKDPageScale);
    scaleSlider.SetRangeDouble(0.1, 10.0, 2);
    scaleSlider.SetValueDoubleNoNotify(1.0);
    AddCheckBox(kKDPageLineJumps, "Enable all line jumps");
    SetCheck(kKDPageLineJumps, allLineJumps);
    // The fit control exists just in this case, so later uses of kKDPageFit are guarded by the
    // same flag.
    if (fitVariant) {
        AddCheckBox(kKDPageFit, "Fit diagram to page");
        SetCheck(kKDPageFit, fitToOnePage);
    }
}

void KDPageDialog::FillPageSizeList()
{
    KDFillPaperSizeList(*this, kKDPagePaperList, pEditor && pEditor->document ? pEditor->document->nPaperSize : 0);
}

void KDPageDialog::UpdateControlValues()
{
    KDEditor* editor = KDPageEditor(*this);
    if (!editor || !hView) return;
    const KDDocument& d = *editor->document;
    // These five values are the baseline the next undo step goes back to, so they are taken in the
    // document's own millimetres, before any edit.
    recordedPaper = d.nPaperSize;
    recordedWidth = d.fPageWidth;
    recordedHeight = d.fPageHeight;
    recordedBleed = d.fBleed;
    recordedScale = d.fScale;
    // A square page counts as portrait, since its width does not exceed its height.
    const bool portrait = !(d.fPageWidth > d.fPageHeight);
    SetCheck(kKDPagePortrait, portrait);
    SetCheck(kKDPageLandscape, !portrait);
    for (int i = 0, n = PDLGetCount(kKDPagePaperList); i < n; ++i)
        if (int(PDLGetItemData(kKDPagePaperList, i)) == d.nPaperSize) PDLSetCurSel(kKDPagePaperList, i);
    bleedSlider.SetRangeDouble(0, KDBleedMaximum(unit), 2);
    // The document stores millimetres and the slider shows the display unit: 5 mm becomes about
    // 14.17 in points. Setting lastBleed to the same value makes a slider command without movement
    // count as rest, not as an edit.
    bleed = lastBleed = float(d.fBleed * KDUnitPerMillimetre(unit));
    bleedSlider.SetValueDoubleNoNotify(bleed);
    scale = lastScale = d.fScale;
    scaleSlider.SetValueDoubleNoNotify(scale);
    allLineJumps = d.bAllLineJumps;
    SetCheck(kKDPageLineJumps, allLineJumps);
    if (fitVariant) {
        fitToOnePage = d.bFitToOnePage;
        SetCheck(kKDPageFit, fitToOnePage);
    }
    initialised = true;
}

int KDPageDialog::ComputeHeightPixels() const
{
    const double s = GetBackingScaleFactor(), lh = fCharHeightPixels;
    const auto R = [](double v) { return int(std::lround(v)); };
    // The fit row adds a fixed 26 units before scaling. At scale 2 the fixed part is 240 pixels,
    // or 292 with that row. Keep this in step with LayoutControls.
    return R(0.94 * lh) + R(1.23 * lh) + 2 * R(1.29 * lh) + int(s * (fitVariant ? 146 : 120));
}

void KDPageDialog::LayoutControls(int width)
{
    const double s = GetBackingScaleFactor(), lh = fCharHeightPixels, cw = fCharWidthPixels;
    const auto R = [](double v) { return int(std::lround(v)); };
    const auto T = [](double v) { return int(v); };
    const int m = T(12 * s), o = R(1.23 * lh), line = R(1.29 * lh);
    const int toggle = T(40 * s), gap = T(6 * s);
    MoveControlPixels(kKDPageShowPageView, m, m, MeasureCheckBoxWidthPixels(kKDPageShowPageView) + R(1.25 * cw) / 2, o);
    // The list takes what the two toggles leave over. With width 300 at scale 1 it is 300 - 24 -
    // 80 - 6 - 24 = 166 wide; the toggles then start at 198 and 244 and end at 284, inside the
    // right margin at 288.
    const int u = width - 2 * m - 2 * toggle - gap - T(24 * s);
    MoveControlPixels(kKDPagePaperList, m, m + o + 12, u, o);
    MoveControlPixels(kKDPagePortrait, u + m + 20, m + o + 5, toggle, T(42 * s));
    MoveControlPixels(kKDPageLandscape, u + m + 20 + toggle + gap, m + o + 5, toggle, T(42 * s));
    // Both labels get the wider one's width, so the two sliders start at the same x.
    int labelWidth = MeasureStaticTextWidthPixels(kKDPageBleedLabel);
    if (MeasureStaticTextWidthPixels(kKDPageScaleLabel) > labelWidth)
        labelWidth = MeasureStaticTextWidthPixels(kKDPageScaleLabel);
    int y = m + o + 5 + T(42 * s) + gap;
    const int sliderX = m + labelWidth + gap;
    MoveControlPixels(kKDPageBleedLabel, m, y, labelWidth, line);
    bleedSlider.MovePixels(sliderX, y, width - m - sliderX, line);
    y += line + gap;
    MoveControlPixels(kKDPageScaleLabel, m, y, labelWidth, line);
    scaleSlider.MovePixels(sliderX, y, width - m - sliderX, line);
    y += line + gap;
    MoveControlPixels(kKDPageLineJumps, m, y, width - 2 * m, o);
    if (fitVariant) MoveControlPixels(kKDPageFit, m, y + o + gap, width - 2 * m, o);
}

void KDPageDialog::Apply()
{
    KDEditor* editor = KDPageEditor(*this);
    if (!editor) return;
    KDDocumentManager& d = *editor->document;
    const int index = PDLGetCurSel(kKDPagePaperList);
    // With nothing selected in the list, the document keeps its current paper.
    const int paper = index >= 0 ? int(PDLGetItemData(kKDPagePaperList, index)) : d.nPaperSize;
    double w = 0, h = 0;
    LPaperSizeGetPhysicalDimensionsMm(LPaperSizeID(paper), w, h);
    const bool portrait = GetCheck(kKDPagePortrait);
    // Swaps only when the sides disagree with the toggle, whichever way round the size comes: 210
    // x 297 in landscape becomes 297 x 210, and a square stays as it is.
    if ((portrait && w > h) || (!portrait && w < h)) std::swap(w, h);
    d.nPaperSize = paper;
    d.fPageWidth = float(w);
    d.fPageHeight = float(h);
    d.fBleed = float(bleedSlider.field.GetValue(bleedSlider) / KDUnitPerMillimetre(unit));
    d.fScale = scale;
    d.bAllLineJumps = allLineJumps;
    if (fitVariant) d.bFitToOnePage = fitToOnePage;
    d.nPageStates |= kKDPageStateChanged;
    d.bSaved = false;
    if (editor->view) editor->view->SetAllLineJumps();
    editor->UpdateDocument();
}

void KDPageDialog::MakeUndoCommand()
{
    KDEditor* editor = KDPageEditor(*this);
    if (!editor) return;
    KDDocumentManager* d = editor->document;
    // A null result adds no step, yet the baseline below still moves to the document's present
    // values. The recorded height is passed before the width.
    if (KDCommand* command =
            KDPageSetupUndo(d, recordedPaper, recordedHeight, recordedWidth, recordedBleed, recordedScale)) {
        editor->commands.Add(command);
        if (pMainWindow) pMainWindow->EnableControls();
    }
    recordedPaper = d->nPaperSize;
    recordedWidth = d->fPageWidth;
    recordedHeight = d->fPageHeight;
    recordedBleed = d->fBleed;
    recordedScale = d->fScale;
}

void KDPageDialog::Command(int id, int detail)
{
    if (!initialised) {
        LModelessDialog::Command(id, detail);
        return;
    }
    // An orientation or paper change is recorded at once, with what was pending before it.
    const auto applyAndRecord = [this] {
        // Apply runs before the undo step is made, so a pending slider change shares the step. If
        // the bleed went from 5 to 8 and landscape is then picked, the baseline still holds 5 and
        // portrait.
        Apply();
        if (changed) {
            MakeUndoCommand();
            changed = false;
        }
        MakeUndoCommand();
    };
    switch (id) {
    case kKDPagePortrait:
    case kKDPageLandscape:
        // The two toggles act as a radio pair. Both are set before applying, because Apply reads
        // the orientation from the portrait toggle.
        SetCheck(kKDPagePortrait, id == kKDPagePortrait);
        SetCheck(kKDPageLandscape, id == kKDPageLandscape);
        applyAndRecord();
        return;
    case kKDPageBleed:
    case kKDPageScale: {
        LEditSliderDouble& slider = id == kKDPageBleed ? bleedSlider : scaleSlider;
        float& current = id == kKDPageBleed ? bleed : scale;
        float& last = id == kKDPageBleed ? lastBleed : lastScale;
        current = float(slider.field.GetValue(slider));
        // Moving from 5 to 6 differs from last, so it is applied and marked changed. A further
        // command at 6 matches last and turns the whole move into one undo step.
        if (KDPageNear(current, last)) {
            // The slider has come to rest.
            if (changed) {
                MakeUndoCommand();
                changed = false;
            }
            return;
        }
        last = current;
        changed = true;
        Apply();
        return;
    }
    case kKDPageShowPageView:
        if (pMainWindow) {
            pMainWindow->CmTogglePageView();
            SetCheck(kKDPageShowPageView, pMainWindow->pageView);
        }
        return;
    case kKDPagePaperChanged: {
        const int index = PDLGetCurSel(kKDPagePaperList);
        KDEditor* editor = KDPageEditor(*this);
        // Picking the paper the document already has does nothing.
        if (index >= 0 && editor && int(PDLGetItemData(kKDPagePaperList, index)) != editor->document->nPaperSize)
            applyAndRecord();
        return;
    }
    case kKDPageLineJumps:
        // Applied without touching changed, as the undo baseline holds no line jump value; the fit
        // checkbox works the same way.
        allLineJumps = !allLineJumps;
        SetCheck(kKDPageLineJumps, allLineJumps);
        Apply();
        return;
    case kKDPageFit:
        if (!fitVariant) return;
        fitToOnePage = !fitToOnePage;
        SetCheck(kKDPageFit, fitToOnePage);
        Apply();
        return;
    default: LModelessDialog::Command(id, detail); return;
    }
}

void KDPageDialog::DestroyDialog()
{
    // A slider move may not have been followed by a repeat of its value, so its undo step is made
    // here, before the dialog goes.
    if (changed) {
        MakeUndoCommand();
        changed = false;
    }
    LModelessDialog::DestroyDialog();
}
