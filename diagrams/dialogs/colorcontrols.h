// The colour box: a swatch of the current colour with a drop-down mark that opens the colour
// picker on a click, telling its owner before, after and when the colour changed.
#pragma once

#include "llib/gtk/paintcontrol.h"
#include "llib/gui/brush.h"

class LWindow;

class KDColorBoxControl : public LPaintControl {
public:
    // changed, before, after: the commands sent to the owner window; 0 sends nothing.
    KDColorBoxControl(int changedCommand = 0, int beforeCommand = 0, int afterCommand = 0);
    ~KDColorBoxControl() override;

    // Binds to paint control id of window, which also receives the commands.
    void Init(LWindow& window, int id) override;
    void Paint(LPaintContext& ctx) override;
    // Before, the picker over the owner, changed when the user confirmed, after in every case.
    void EvLButtonDown(int x, int y) override;

    void SetColor(const LGuiColor& c);
    [[nodiscard]] LGuiColor GetColor() const { return colour; }

    LGuiColor colour;  // 16 bits a channel, the value in the high byte
    int changedCommand;
    int beforeCommand;
    int afterCommand;
    LWindow* pOwner = nullptr;  // not owned: receives the commands, parents the picker
};

// Runs the colour picker over owner with colour; true, with colour replaced, when the user
// confirmed. Tests replace it; null runs the picker dialog.
extern bool (*gKDColorBoxPicker)(LWindow& owner, LGuiColor& colour);
