// The page setup pop-up under the ribbon's "Page Setup": paper, orientation, bleed, scale, all
// line jumps and (with its variant) fit to one page, each applied to the document at once. Paper,
// orientation, bleed and scale changes become "Page Setup" undo steps once they settle. It
// closes itself when it loses the focus.
#pragma once

#include "llib/gtk/modelessdialog.h"
#include "llib/gui/editslider.h"

class KDEditor;
class MainDialog;

// Control ids and commands.
enum : int {
    kKDPagePaperList = 1000,
    kKDPagePortrait = 1001,
    kKDPageLandscape = 1002,
    kKDPageBleed = 1003,
    kKDPageBleedLabel = 1005,
    kKDPageScale = 1006,
    kKDPageScaleLabel = 1008,
    kKDPageShowPageView = 1009,
    kKDPagePaperChanged = 1015,
    kKDPageLineJumps = 2000,
    kKDPageFit = 2001,
};

class KDPageDialog : public LModelessDialog {
public:
    explicit KDPageDialog(MainDialog* main);
    ~KDPageDialog() override;
    KDPageDialog(const KDPageDialog&) = delete;
    KDPageDialog& operator=(const KDPageDialog&) = delete;

    void InitDialog() override;
    void FillPageSizeList();
    void UpdateControlValues();
    void LayoutControls(int width);
    [[nodiscard]] int ComputeHeightPixels() const;
    void Command(int id, int detail) override;
    void Apply();
    void MakeUndoCommand();
    void DestroyDialog() override;

    MainDialog* pMainWindow = nullptr;  // not owned
    KDEditor* pEditor = nullptr;        // not owned
    int recordedPaper = 18;
    float recordedWidth = 279.0f, recordedHeight = 216.0f, recordedBleed = 5.0f, recordedScale = 1.0f;
    float bleed = 0, lastBleed = 0;  // in the display unit
    float scale = 1, lastScale = 1;
    bool changed = false;
    LEditSliderDouble bleedSlider;
    LEditSliderDouble scaleSlider;
    bool initialised = false;
    bool allLineJumps = false;
    bool fitToOnePage = false;
    bool fitVariant = false;  // the fit variant is on: 2001 exists
    int unit = 2;             // the display unit of the bleed
};
