// Windows that paint their cool buttons themselves: the button's drawing request becomes a
// call on the window with a paint context in pixels. Main thread only.
#pragma once

struct _cairo;
typedef struct _cairo cairo_t;

class LMacWindow;
class LPaintContext;

class LCoolButtonContainer {
public:
    explicit LCoolButtonContainer(LMacWindow* window = nullptr) : pCoolButtonWindow(window) {}
    virtual ~LCoolButtonContainer() { pCoolButtonWindow = nullptr; }
    LCoolButtonContainer(const LCoolButtonContainer&) = delete;
    LCoolButtonContainer& operator=(const LCoolButtonContainer&) = delete;

    // Paints button id; ctx is in pixels of the button. Draws nothing by default.
    virtual void CoolButtonCustomDraw(LPaintContext& ctx, int id);

    // The button's draw request: context in the button's points, (x, y, w, h) the rectangle to
    // draw in points. False, with nothing drawn, without a window or a control of that id.
    bool EvCoolButtonCustomDraw(int id, cairo_t* context, double x, double y, double w, double h);

    LMacWindow* pCoolButtonWindow;  // not owned
};
