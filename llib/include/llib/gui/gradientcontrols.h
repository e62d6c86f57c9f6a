// The gradient controls: a panel in which the two end points of a gradient's direction are
// dragged, and a vertical preview with a marker per colour stop. Each reports to its owner as
// inter-window messages whose ids the owner chooses. Main thread only; device pixels.
#pragma once

#include "llib/gen/list.h"
#include "llib/gtk/paintcontrol.h"
#include "llib/gui/brush.h"

class LGradientDirectionControl : public LPaintControlPrePaint {
public:
    LGradientDirectionControl(int startMessage, int moveMessage, int endMessage);
    ~LGradientDirectionControl() override;

    void Init(LWindow& window, int id) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void Prepaint(LPaintContext& ctx) override;
    // Puts the point on the 3 x 3 grid of corners, edge midpoints and centre when it lies within
    // 10 pixels of one of them on both axes.
    void ApplySnapping(float& x, float& y) const;

    // 0..1 across the inner panel, 0 at the left or top edge.
    float startX = 0, startY = 0;
    float endX = 0, endY = 0;
    LWindow* owner = nullptr;  // not owned; null: no messages
    int startMessage;
    int moveMessage;
    int endMessage;
    int hoverTarget = 0;  // 0 none, 1 start, 2 end
    int dragTarget = 0;
    LGuiColor backgroundColour;  // the style's control background; not painted
};

struct LGradientControlStopPoint {
    LGradientControlStopPoint* next = nullptr;
    float position = 0;  // 0 top .. 1 bottom
    LGuiColorAlpha colour;
};

// Ascending position.
int LListSortCompare(const LGradientControlStopPoint& a, const LGradientControlStopPoint& b);

class LGradientStopControl : public LPaintControlPrePaint {
public:
    LGradientStopControl(int selectMessage, int changeMessage, int endMessage, int deleteMessage);
    ~LGradientStopControl() override;

    void Init(LWindow& window, int id) override;
    void ClearStops();
    // Takes ownership and puts the stop first; selected when nothing is.
    void AddStop(LGradientControlStopPoint* stop);
    // Frees the stop; the first stop becomes selected when nothing is. Answers the selected.
    LGradientControlStopPoint* DeleteStop(LGradientControlStopPoint* stop);
    void SetBackgroundColor(LGuiColorRef colour);

    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void Prepaint(LPaintContext& ctx) override;

    LList<LGradientControlStopPoint> stops;          // owned; new stops first until a paint sorts
    LGradientControlStopPoint* hovered = nullptr;   // into stops
    LGradientControlStopPoint* selected = nullptr;  // into stops
    bool dragging = false;
    LGuiColorAlpha newStopColour;
    LWindow* owner = nullptr;  // not owned; null: no messages
    int selectMessage;
    int changeMessage;
    int endMessage;
    int deleteMessage;
    LGuiColor backgroundColour;
};
