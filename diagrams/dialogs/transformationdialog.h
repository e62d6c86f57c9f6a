// The transformation page of the properties dialog: rotation, position and size of the
// selected unlocked figures in the display unit and, when a swimlane pool was selected as the
// dialog opened, its number of lanes. Each accepted change is one undo step, recorded before
// the objects change.
#pragma once

#include "dialogs/objectpropertiesdialog.h"
#include "llib/gen/list.h"
#include "llib/gtk/decimalinput.h"

class KDObject;
class KDTransformationDialog;

// Control ids of the page.
enum : int {
    kKDTransformRotationLabel = 1000,
    kKDTransformRotation = 1001,
    kKDTransformPositionHeading = 1003,
    kKDTransformHorizontalLabel = 1004,
    kKDTransformHorizontal = 1005,
    kKDTransformVerticalLabel = 1007,
    kKDTransformVertical = 1008,
    kKDTransformDimensionHeading = 1010,
    kKDTransformHeightLabel = 1011,
    kKDTransformHeight = 1012,
    kKDTransformWidthLabel = 1014,
    kKDTransformWidth = 1015,
    kKDTransformLanesLabel = 1017,
    kKDTransformLanes = 1018,
};

class KDTransformationDialogEm : public KDStylePage {
public:
    KDTransformationDialogEm(KDEditor& editor, KDTransformationDialog* host, KDObjectPropertiesDialog* properties);
    ~KDTransformationDialogEm() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void LayoutControls(int x, int y, int width, int height) override;
    void Command(int id, int detail) override;
    void UpdateControlValues() override;
    void Apply() override;
    void MakeUndoCommand() override;
    [[nodiscard]] bool AreValuesValid() override;
    [[nodiscard]] int ComputeWidthPixels() override;
    [[nodiscard]] int ComputeHeightPixels() override;
    [[nodiscard]] const char* HelpTopic() const override { return "transform"; }

    // The change listener of every field.
    void dinChanged();

    [[nodiscard]] int Unit() const;

    KDEditor& editor;  // not owned
    LDecimalInputControl rotation, horizontal, vertical, width, height, lanes;
    LSizedArray<KDObject*> objects;  // not owned: the unlocked figures of the selection
    double committedRotation = 0, committedHorizontal = 0, committedVertical = 0;
    double committedWidth = 0, committedHeight = 0, committedLanes = 0;
    bool bLanes = false;
    bool bQuiet = false;  // field notifications are stopped
};
