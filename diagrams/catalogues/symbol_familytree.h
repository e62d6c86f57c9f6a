// The Family Tree catalogue (catalogue 11): marks for persons by gender, their deceased forms, the
// Ego marks, a pet, abortion, miscarriage and death marks, a person line with a two-line text,
// and two picture kinds that show a bitmap resource.
#pragma once

#include "vmath2.h"

class KDSymbolFactory;
class LGraphicsPath;
class LRichTextArea;

// "Person" at 12 points, a line break and "Press Tab to add an ancestor" at 8 points; new, owned
// by the caller.
LRichTextArea* CreatePersonText();

// The triangle with its apex at the top middle and its base along the bottom edge, closed.
void KDMalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDMaleEgoPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The ellipse touching the four edges, closed.
void KDFemalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDFemaleEgoPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The mark with a stroke across it, reaching out of the box.
void KDDeceasedMalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDDeceasedFemalePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDDeceasedNonSpecificPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// A question mark: the hook, then the short stroke below it.
void KDSymbolFamilyTreeUnknownGenderPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The diamond through the edge middles, closed.
void KDSymbolFamilyTreePetPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// Both diagonals of the box, then the triangle over them.
void KDSymbolFamilyTreeMiscarriagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// The box and both its diagonals.
void KDSymbolFamilyTreeDeathPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// The registry's maker: the factory of kind index, null past the last.
KDSymbolFactory* KDMakeFamilyTreeFactory(unsigned index);
