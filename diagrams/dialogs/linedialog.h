// The line page: no line, a solid or gradient line colour with opacity, the width in the
// display unit, dash, cap and join, and line jumps for straight and orthogonal connectors.
#pragma once

#include "filldialog.h"
#include "llib/gtk/decimalinput.h"
#include "llib/gtk/updown.h"

class KDEditor;
class KDStroke;
class KDLineDialog;

enum : int {
    kKDLineWidthLabel = 1024,
    kKDLineWidth = 1025,
    kKDLineCapLabel = 1027,
    kKDLineCap = 1028,
    kKDLineJoinLabel = 1029,
    kKDLineJoin = 1030,
    kKDLineDashLabel = 1031,
    kKDLineDash = 1032,
    kKDLineJumps = 4000,
    kKDLineCapChanged = 2012,
    kKDLineJoinChanged = 2013,
    kKDLineDashChanged = 2014,
    kKDLineOpacityMoving = 2015,
    kKDLineStopOpacityMoving = 2016,
};

// The width limits and the default of a display unit (0 "Pt", 1 "in", 2 "mm", 3 "cm"; others
// count as millimetres), and millimetres to the unit and back.
struct KDLineUnit {
    const char* name;
    double maximum, step, defaultWidth;
};
[[nodiscard]] const KDLineUnit& KDLineUnitOf(int unit);
[[nodiscard]] double KDLineWidthToUnit(double mm, int unit);
[[nodiscard]] double KDLineWidthFromUnit(double value, int unit);

class KDLineDialogEm : public KDBrushPage, public LDecimalInputControlNotify {
public:
    KDLineDialogEm(bool noSelection, KDEditor& editor, KDLineDialog* host, KDObjectPropertiesDialog* properties);
    ~KDLineDialogEm() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void LayoutControls(int x, int y, int width, int height) override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void UpdateControlValues() override;
    void Apply() override;
    void MakeUndoCommand() override;
    [[nodiscard]] bool AreValuesValid() override;
    [[nodiscard]] int ComputeHeightPixels() override;
    [[nodiscard]] const char* HelpTopic() const override { return "linestyle"; }
    void dinChanged() override;

    void Reset() override;
    void CopyStrokes();
    // A straight or orthogonal connector is in the selection: the check box takes its flag.
    [[nodiscard]] bool ShowLineJumpOption();
    // The display unit of the main window (2, millimetres, without one).
    [[nodiscard]] int Unit() const;
    // Stops or restores the width field's change notifications.
    void MuteWidth(bool mute);

    KDEditor& editor;  // not owned
    LDecimalInputControl widthField;
    double lastWidth = 0;  // in the display unit
    bool bLineJump = false;
    bool bLineJumpPlaced = false;
    int invalidTips = 0;  // how often "Invalid input" was shown
    LSizedArray<KDStroke*> baseline;  // owned, one per object, each may be null
};
