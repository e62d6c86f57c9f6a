// Bounding, painting and hit-testing a symbol drawn from a fill path and a stroke path, the
// same way for every kind, and the palette icons drawn from a kind's normalised outline.
#pragma once

#include "llib/gui/brush.h"
#include "llib/gui/geometry.h"
#include "llib/gui/graphicspath.h"
#include "object.h"

class KDPainter;
class KDSymbol;
class LPaintContext;
class LRichTextArea;

// A path that can be kept in an LList.
class KDGraphicsPathListable : public LGraphicsPath {
public:
    KDGraphicsPathListable* next = nullptr;
};

// Bounds of a path in document coordinates, widened by the stroke, plus the text.
LBoundingBox2T<float> KDComputePathSymbolBounds(const KDSymbol* symbol, const LGraphicsPath* path, bool withText);
// Bounds from separate fill and stroke paths in document coordinates, plus the text.
LBoundingBox2T<float> KDComputePathSymbolBounds(const KDSymbol* symbol, const LGraphicsPath* fillPath,
                                                const LGraphicsPath* strokePath, bool withText);

// A fill path scaled inside the symbol's line (KDPathSymbolFillScale), kept from one paint to
// the next while the factors stay the same. Reset it whenever the path it scales changes.
class KDKeptFillScale {
public:
    // The path scaled for the symbol's half-size and line width; path itself where the factors
    // are 1.
    const LGraphicsPath& Get(const KDSymbol* symbol, const LGraphicsPath& path);
    void Reset() { valid = false; }

private:
    LGraphicsPath scaled;
    float kx = 1, ky = 1;
    bool valid = false;
};

// The paths below are in the symbol's own frame: centred, scaled to its half-size, unrotated.
// The fill path is filled scaled inside the line; with kept, through the scaled path it keeps.
void KDDrawPathSymbol(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                      const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText,
                      KDKeptFillScale* kept = nullptr);
// The same from a fill path already scaled inside the line, as a node that keeps it has it (either
// path may be null).
void KDDrawPathSymbolScaledFill(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                                const LGraphicsPath* scaledFill, const LGraphicsPath* strokePath, bool withText);
// Line art: both paths in the stroke's colour (the fill's when there is no stroke).
void KDDrawPathSymbolStroke(KDPainter& painter, const Mat2<float>& view, const KDSymbol* symbol,
                            const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText,
                            KDKeptFillScale* kept = nullptr);
// Hit test of a point in view coordinates. A thin line can be hit within 4 view units.
bool KDPathSymbolOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, const KDSymbol* symbol,
                              const LGraphicsPath* fillPath, const LGraphicsPath* strokePath, bool withText);

// The scale factors of a fill inside the stroke: the stroke's half width comes off each side.
void KDPathSymbolFillScale(const KDSymbol* symbol, float& kx, float& ky);

// Palette icons from normalised paths (-1 ... +1) mapped onto a width x height box.
void KDDrawPathSymbolIcon(LPaintContext& context, float width, float height, const LGraphicsPath* outline,
                          const LGraphicsPath* fill, const char* label, float fontSize, LGuiColorAlpha textColour);
void KDDrawPathSymbolIcon(LPaintContext& context, float width, float height, const LGraphicsPath* outline,
                          LLineStyle style);
