// The rulers of a document window: a horizontal one along the top of the view and a vertical
// one along its left side. They show the document's coordinates in the unit of the options,
// with numbered ticks at a rounded step that follows the zoom and, with page view on, the print
// area as a white band. A press on a ruler starts a new guide, dragged into the view.
#pragma once

#include "llib/gtk/paintcontrol.h"

class KDEditor;
class KDMainWindowOptions;

// Display units: 0 points, 1 inches, 2 millimetres, 3 centimetres; any other index is
// millimetres.
[[nodiscard]] int KDRulerUnit(int unitIndex);
[[nodiscard]] double KDRulerFromMillimetres(int unitIndex, double mm);
[[nodiscard]] double KDRulerToMillimetres(int unitIndex, double value);
// The unit index the main window shows lengths in (2 without a main window).
[[nodiscard]] int KDDisplayUnit(const KDMainWindowOptions* main);
// What KDDisplayUnit asks; tests replace it to show a unit without a main window.
extern int (*gKDDisplayUnitOf)(const KDMainWindowOptions* main);
// "Pt", "in", "mm" or "cm"; "mm" for any other index.
[[nodiscard]] const char* KDDisplayUnitName(int unitIndex);

// What one paint of a ruler reads, in pixels along (length) and across (thickness) the ruler.
struct KDRulerView {
    int length = 0;
    int thickness = 0;
    double origin = 0;      // pixel of ruler value 0
    double zoom = 1;        // pixels per millimetre
    int unit = 2;           // index as stored
    int labelSpacing = 80;  // X(10): 10 horizontal character units
    int fineSpacing = 40;   // X(5)
    bool pageView = false;
    // The print area along the ruler, millimetres from ruler value 0; used with page view on.
    double bandStart = 0, bandEnd = 0;
};

// The labels of a paint: values in the unit, each at pixel trunc(zoom * mm(v) + origin).
struct KDRulerScale {
    int step = 1;        // a whole number of units between labels
    int first = 0;       // the first label, one step before the visible start
    int last = 0;        // labels run while v <= last
    int stepPixels = 0;  // pixels between two labels
    bool valid = false;  // false when the zoom or the origin is not a usable number
};

[[nodiscard]] KDRulerScale KDRulerComputeScale(const KDRulerView& view);
// The pixel of a ruler value given in the unit.
[[nodiscard]] int KDRulerPixel(const KDRulerView& view, double value);
// The band's pixel span: both ends clamped to 0 and the length.
void KDRulerBandPixels(const KDRulerView& view, int& left, int& right);
// Paints a ruler (horizontal or vertical) of the given look into the context.
void KDRulerPaint(LPaintContext& context, const KDRulerView& view, bool horizontal, bool dark);

// Shared by the two rulers: what they read at each paint, the hint and the start of a guide.
class KDRulerControl : public LPaintControlPrePaint {
public:
    KDRulerControl(KDEditor* editor, bool horizontal);
    ~KDRulerControl() override;

    void Prepaint(LPaintContext& context) override;
    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    // The press's pointer grab stays on the ruler: the drag is handed on to the view from here.
    void EvMouseMove(int x, int y) override;
    void EvLButtonUp(int x, int y) override;

    // The values of a paint now, from the main window, the view and the document.
    [[nodiscard]] KDRulerView ReadView() const;

    KDEditor* pEditor;  // not owned
    bool horizontal;
    bool dragging = false;
    // The ruler's origin minus the view's, in pixels: adds a ruler point to reach the view's.
    int toViewX = 0, toViewY = 0;
};

// The class name is spelt so by the rest of the program.
class KDHorizotalRulerControl : public KDRulerControl {
public:
    explicit KDHorizotalRulerControl(KDEditor* editor) : KDRulerControl(editor, true) {}
};

class KDVerticalRulerControl : public KDRulerControl {
public:
    explicit KDVerticalRulerControl(KDEditor* editor) : KDRulerControl(editor, false) {}
};
