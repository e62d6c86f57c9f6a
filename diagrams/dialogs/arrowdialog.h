// The arrow page: the kind and the size of the head at each end of the selected connectors,
// with a preview line, a "Change" button per end that opens the arrow-head picker, and a size
// slider per end. Hosted by the arrow pop-up and the "Arrow" tab of the properties dialog.
#pragma once

#include "arrowhead.h"
#include "connector.h"
#include "dialogs/objectpropertiesdialog.h"
#include "llib/gen/list.h"
#include "llib/gtk/paintcontrol.h"

class KDArrowDialog;
class KDArrowDialogEm;
class KDConnector;
class LImageBuffer;

// Control and command ids of the page and of the picker.
enum : int {
    kKDArrowChangeA = 1000,
    kKDArrowChangeB = 1001,
    kKDArrowPreview = 1002,
    kKDArrowSizeA = 1003,
    kKDArrowSizeB = 1004,
    kKDArrowSizeAMoving = 1005,
    kKDArrowSizeBMoving = 1006,
    kKDArrowPickedA = 1007,
    kKDArrowPickedB = 1008,
    kKDArrowPickerClosed = 1009,
    kKDArrowLabelA = 1010,
    kKDArrowLabelB = 1011,
    kKDArrowPickerList = 2000,
    kKDArrowPickerChanged = 2001,
};

// Slider points to millimetres and back (the slider shows trunc(mm / 25.4 * 72)).
[[nodiscard]] float KDArrowSliderToMillimetres(int points);
[[nodiscard]] int KDArrowMillimetresToSlider(float mm);

// The preview line with both heads.
class KDArrowControl : public LPaintControlPrePaint {
public:
    ~KDArrowControl() override;
    void Prepaint(LPaintContext& context) override;
    // w x h pixels; unitX: one horizontal character unit in pixels.
    static void PaintPreview(LPaintContext& context, int w, int h, float unitX, KDArrowType a, KDArrowType b,
                             bool dark);

    KDArrowType kindA = kKDArrowNone;
    KDArrowType kindB = kKDArrowSolidTriangle;
};

// The picker: a small window listing the 20 head kinds as drawn icons.
class KDArrowHeadSelection : public LModelessDialog {
public:
    KDArrowHeadSelection(KDArrowDialogEm* owner, int end, KDArrowType current);
    ~KDArrowHeadSelection() override;

    void InitDialog() override;
    void Command(int id, int detail) override;
    void DestroyDialog() override;
    void CmHelp() override;
    void AddImage(KDArrowType kind);
    // The icon of a kind for an end (0 A, 1 B): size x size pixels; unitX as the preview's.
    static void DrawIcon(LImageBuffer& out, KDArrowType kind, int end, int size, float unitX, bool dark);

    KDArrowType chosen;
    KDArrowDialogEm* pOwner;  // not owned
    int nEnd;
};

class KDArrowDialogEm : public KDStylePage {
public:
    KDArrowDialogEm(bool noSelection, KDArrowDialog* host);
    ~KDArrowDialogEm() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void LayoutControls(int x, int y, int width, int height) override;
    void Command(int id, int detail) override;
    void SetEditor(KDEditor* editor) override;
    void UpdateControlValues() override;
    void EnableControls() override;
    void Apply() override;
    void MakeUndoCommand() override;
    void DropPendingDrags() override;
    [[nodiscard]] int ComputeWidthPixels() override;
    [[nodiscard]] int ComputeHeightPixels() override;
    [[nodiscard]] const char* HelpTopic() const override { return "arrowhead"; }

    // Picks a kind for an end as the picker does (0 A, 1 B).
    void Pick(int end, KDArrowType kind);

    LSizedArray<KDConnector*> connectors;  // not owned
    LSizedArray<KDConnectorArrowInfo> saved;
    KDArrowControl* pPreview;  // owned
    KDArrowHeadSelection* pPicker = nullptr;  // owned by its window
    bool bDraggingA = false, bDraggingB = false;
    KDArrowDialog* pArrowHost = nullptr;  // not owned
};

class KDArrowDialog : public KDStylePopup {
public:
    explicit KDArrowDialog(bool noSelection);
    KDArrowDialogEm* Page() const;
};
