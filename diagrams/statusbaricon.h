// The hint bar's background: a paint control filled with opaque white.
#pragma once

#include "llib/gtk/paintcontrol.h"

class KDStatusBarIcon : public LPaintControl {
public:
    KDStatusBarIcon() = default;
    // Unbinds the control and its mouse handler.
    ~KDStatusBarIcon() override;
    void Paint(LPaintContext& context) override;
};
