// The Chemistry Drawing catalogue (catalogue 36): ring skeletons, rings with marked atoms,
// bonds, arrows, brackets and short formulas that are only text.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
class LPaintContext;
class LRichTextArea;

// --- Formulas ---

// The formula as a new rich text (owned by the caller): the name at 18 points, then the
// subscript (null for none) at 13 points on the same baseline; every other format the default.
LRichTextArea* CreateChemistryDefaultText(const char* name, const char* subscript);

// One text call of a formula icon: its size in points (before the backing scale) and its box.
struct KDChemistryIconRun {
    const char* text;
    float points;
    int x, y, width, height;
};
// The runs DrawChemistryTextIcon draws into a box of width x height: the name, then the
// subscript when there is one; answers how many.
unsigned KDChemistryTextIconRuns(const char* name, const char* subscript, float width, float height,
                                 KDChemistryIconRun runs[2]);
// The formula in Arial, centred, black (white in the dark theme); the font and text colour stay
// set on the context.
void DrawChemistryTextIcon(LPaintContext& context, const char* name, const char* subscript, float width,
                           float height);

// --- Rings: one path, polygons closed, bonds and double-bond strokes separate ---

void KDChemistryBenzenePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryBenzene2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryCyclopentanePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryBenzene3PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryBenzene4PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryBenzene5PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryBenzene6PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryBenzene7PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- Text rings: the bonds and C-shaped marks stroked, the ring areas through the bond ends
// filled ---

void KDChemistryHexagonPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);
void KDChemistryPentagonPathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);
void KDChemistryPentagon2PathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);
void KDChemistryPentagon3PathMake(LGraphicsPath& strokePath, LGraphicsPath& fillPath, const Vec2<float>& halfSize);

// --- Bonds, arrows and brackets ---

void KDChemistryDoubleLinePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActOnPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActOn2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActOn3PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActOn4PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActOn5PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActOn6PathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryActivatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryLeftBracePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryRightBracePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryLeftRoundedBracketPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryRightRoundedBracketPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryLeftParenthesisPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDChemistryRightParenthesisPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeChemistryFactory(unsigned index);
