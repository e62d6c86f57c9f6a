// A one-pixel grey line between two areas of the main window; it only paints.
#pragma once

#include "llib/gtk/paintcontrol.h"

class KDPanelSplitter : public LPaintControl {
public:
    void Paint(LPaintContext& context) override;
};
