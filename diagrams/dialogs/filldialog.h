// The fill page: no fill, a solid colour with opacity, or a linear or radial gradient with its
// direction and colour stops, for the selected objects. Its brush controls (the colour boxes,
// the opacity bars, the direction and stop controls) serve the line page too.
#pragma once

#include "colorcontrols.h"
#include "dialogs/objectpropertiesdialog.h"
#include "llib/gen/list.h"
#include "llib/gtk/timers.h"
#include "llib/gui/font.h"
#include "llib/gui/gradientcontrols.h"

class KDBrush;
class KDObject;
class KDFillDialog;

// Control ids shared by the fill and line pages.
enum : int {
    kKDStyleNone = 1000,
    kKDStyleSolid = 1001,
    kKDStyleGradient = 1002,
    kKDStyleColor = 1010,
    kKDStyleOpacity = 1012,
    kKDStyleOpacityLabel = 1013,
    kKDStyleKind = 1014,
    kKDStyleDirectionLabel = 1015,
    kKDStyleDirection = 1016,
    kKDStyleStopsLabel = 1017,
    kKDStyleStops = 1018,
    kKDStyleDeleteStop = 1019,
    kKDStyleStopLabel = 1020,
    kKDStyleStopColor = 1021,
    kKDStyleStopOpacityLabel = 1022,
    kKDStyleStopOpacity = 1023,
};

// Commands and gradient messages.
enum : int {
    kKDStyleBeforePicker = 2000,
    kKDStyleAfterPicker = 2001,
    kKDStyleColorChanged = 2003,
    kKDStyleKindChanged = 2004,
    kKDStyleStopColorChanged = 2008,
    kKDFillOpacityMoving = 2012,
    kKDFillStopOpacityMoving = 2013,
    kKDStyleDirectionPressed = 3001,
    kKDStyleDirectionMoved = 3002,
    kKDStyleDirectionReleased = 3003,
    kKDStyleStopPressed = 3004,
    kKDStyleStopMoved = 3005,
    kKDStyleStopReleased = 3006,
    kKDStyleStopDeleted = 3007,
};

// Opacity in percent to alpha and back, truncated.
[[nodiscard]] uint8_t KDOpacityToAlpha(int percent);
[[nodiscard]] int KDAlphaToOpacity(uint8_t alpha);

// Deletes every element and empties the list.
template <class T>
void KDDeleteAll(LSizedArray<T*>& list)
{
    for (uint64_t i = 0; i < list.size; ++i) delete list[i];
    list.SetArrayCapacity(0);
    list.size = 0;
}

// What the fill and line pages share: the brush controls and their live-preview rules.
class KDBrushPage : public KDStylePage, public LInterWinMessageHandler {
public:
    // solidMoving, stopMoving: the commands the two opacity bars send while they move.
    KDBrushPage(bool noSelection, KDStylePopup* host, KDObjectPropertiesDialog* properties, int solidMoving,
                int stopMoving, bool focusAfterPicker);
    ~KDBrushPage() override;

    void SelectRadio(int id);
    void EnableControls() override;
    void EnableStopControl();
    void UpdateStopControls();
    void DropPendingDrags() override;
    void FlushPendingDrags() override { Flush(true, true); }
    // A flush: the named pending drags are recorded and cleared.
    void Flush(bool solid, bool stop);
    // A discrete change: Apply, then MakeUndoCommand.
    void Record();
    void EvInterWinMessage(int id, long data1, long data2) override;

    // Creates controls 1000-1023 in their order; noText: the first radio button's text.
    void CreateBrushControls(const char* noText, const char* colorTip);
    // Shows a brush (null: the "no" choice), then adds the default stops when there are none.
    void ShowBrush(const KDBrush* brush);
    void AddDefaultStops();
    // The brush of the controls, or null; "Solid:" with opacity 0 gives null when zeroIsNone.
    [[nodiscard]] KDBrush* BuildBrush(bool zeroIsNone) const;
    // Handles a brush control's command; false for other ids.
    bool BrushCommand(int id);
    // The page's objects are the history's as last seen, else the pending drags are dropped.
    void DropDragsIfHistoryMoved();
    // Frees the baseline and the object list.
    virtual void Reset() = 0;
    // The start of a load: notifications off, a pending drag recorded, the lists freed.
    void BeginLoad();
    // The end of the page's life: a pending drag recorded (unless the history moved on).
    void EndPage();

    KDColorBoxControl colorBox;      // 1010
    KDColorBoxControl stopColorBox;  // 1021
    LGradientDirectionControl direction;  // 1016
    LGradientStopControl stopControl;     // 1018
    LMacWindow::LToolTip tip;
    LGuiFont radioFont;  // the three radio buttons: one point above the dialog font
    LSizedArray<KDObject*> objects;  // not owned
    bool bSolidDrag = false;
    bool bStopDrag = false;
    int solidMovingCommand;
    int stopMovingCommand;
    bool bFocusAfterPicker;
    bool bControlsBuilt = false;
};

class KDFillDialogEm : public KDBrushPage {
public:
    KDFillDialogEm(bool noSelection, KDFillDialog* host, KDObjectPropertiesDialog* properties);
    ~KDFillDialogEm() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void LayoutControls(int x, int y, int width, int height) override;
    void Command(int id, int detail) override;
    void UpdateControlValues() override;
    void Apply() override;
    void MakeUndoCommand() override;
    [[nodiscard]] int ComputeHeightPixels() override;
    [[nodiscard]] const char* HelpTopic() const override { return "fillstyle"; }

    void Reset() override;
    void CopyBrushes();
    void UpdateDialogForImageSymbol();
    // The list holds one object and the editor's first selected object is an image.
    [[nodiscard]] bool EditsImageFill() const;

    LSizedArray<KDBrush*> baseline;  // owned, one per object, each may be null
};
