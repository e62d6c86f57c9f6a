/*
 * Defines eight entity-relationship diagram symbols as rows of one table, kKDERKinds, with the
 * path builders, text boxes, anchors and classes those rows refer to. Kinds drawn with a single
 * outline name one shared builder. The three double-outlined kinds name a builder that fills two
 * paths, one for the fill and one for the stroke, plus the stroke half alone for their icon. Each
 * symbol class is tied to its row by a literal index, so row order and class indices must change
 * together.
 */
#include "catalogues/symbol_er.h"

#include <algorithm>

#include "brush.h"
#include "catalogues/symbol_flowchart.h"
#include "llib/gui/graphicspath.h"
#include "stroke.h"

// --- Outlines ---

// The inset of a weak kind's inner rectangle and ellipse.
static float KDERInset(const Vec2<float>& halfSize)
{
    return 0.18f * std::min(halfSize.x, halfSize.y);
}

static Vec2<float> KDERInnerHalfSize(const Vec2<float>& halfSize)
{
    // The inset follows the smaller half-extent, so the gap is equal on all sides and positive
    // half-sizes never turn negative. For (9, 5) it is 0.9, giving (8.1, 4.1).
    const float m = KDERInset(halfSize);
    return Vec2<float>(halfSize.x - m, halfSize.y - m);
}

// The outline at the inner half-size, then at the half-size.
static void KDERDoubled(LGraphicsPath& path, const Vec2<float>& inner, const Vec2<float>& halfSize,
                        KDPathBuilder outline)
{
    outline(path, inner);
    outline(path, halfSize);
}

void MakeWeakEntityLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDERDoubled(path, KDERInnerHalfSize(halfSize), halfSize, KDRectanglePath);
}

// The fill path gets the outer rectangle alone, so the inner one is only stroked and cannot affect
// how the fill is computed. The other two double-outlined kinds split their paths the same way.
void MakeWeakEntityPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    KDRectanglePath(fillPath, halfSize);
    MakeWeakEntityLinePath(strokePath, halfSize);
}

void MakeWeakRelationshipLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // Scaling both half-extents keeps the inner diamond's sides parallel to the outer's: (9, 5)
    // becomes (7.38, 4.1), still 1.8 to 1. An equal inset would give (8.1, 4.1) and change the
    // slope.
    KDERDoubled(path, Vec2<float>(0.82f * halfSize.x, 0.82f * halfSize.y), halfSize, MakeDecisionPath);
}

void MakeWeakRelationshipPath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    MakeDecisionPath(fillPath, halfSize);
    MakeWeakRelationshipLinePath(strokePath, halfSize);
}

void MakeMultivaluedAttributeLinePath(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDERDoubled(path, KDERInnerHalfSize(halfSize), halfSize, KDQuarterEllipsePath);
}

void MakeMultivaluedAttributePath(LGraphicsPath& fillPath, LGraphicsPath& strokePath, const Vec2<float>& halfSize)
{
    KDQuarterEllipsePath(fillPath, halfSize);
    MakeMultivaluedAttributeLinePath(strokePath, halfSize);
}

// --- Text boxes ---

// The box of half-extents (x, y) about the centre; all zero when either is negative.
static LBoundingBox2T<float> KDERCentredBox(float x, float y)
{
    // Written as a negated test so that a NaN extent also yields the zero box.
    if (!(x >= 0 && y >= 0)) return LBoundingBox2T<float>(0, 0, 0, 0);
    return LBoundingBox2T<float>(-x, -y, x, y);
}

// Inside the inner rectangle (a multivalued attribute's inner ellipse fills the same box).
static LBoundingBox2T<float> KDERInnerTextBox(const Vec2<float>& halfSize)
{
    const Vec2<float> inner = KDERInnerHalfSize(halfSize);
    // A further 0.5 keeps text off the inner line: (9, 5) gives a box reaching 7.6 by 3.6 from the
    // centre. A smaller half-extent below about 0.61 collapses it to zero.
    return KDERCentredBox(inner.x - 0.5f, inner.y - 0.5f);
}

// Inside the inner diamond's bounding box.
static LBoundingBox2T<float> KDERWeakRelationshipTextBox(const Vec2<float>& halfSize)
{
    return KDERCentredBox(0.82f * halfSize.x - 0.5f, 0.82f * halfSize.y - 0.5f);
}

// --- Anchors ---

// The bottom tip twice: first facing up, then down.
static const KDAnchor kKDERSpecializationAnchors[] = {{0, 1, 4},    {-1, -1, 9}, {1, -1, 10}, {-0.5f, 0, 5},
                                                      {0.5f, 0, 6}, {0, 1, 8},   {0, -1, 4},  {0, -0.33f, 15}};

// --- Kinds ---

// Starts with a thin long-dashed black line.
class KDSymbolERDerivedAttribute final : public KDPathKindSymbol<kKDERCatalogue, kKDERKinds, 7> {
public:
    KDSymbolERDerivedAttribute()
    {
        KDInstallSolidStroke(*this, 0.4f, LGuiColorAlpha(0, 0, 0, 255));
        // Set after the solid stroke is installed, because the dash is written through pStroke.
        pStroke->nDash = kKDDashLongDash;
    }
};

KD_PATH_KIND(KDSymbolEREntity, kKDERCatalogue, kKDERKinds, 0);
KD_PATH_KIND(KDSymbolERRelationship, kKDERCatalogue, kKDERKinds, 1);
KD_PATH_KIND(KDSymbolERAttribute, kKDERCatalogue, kKDERKinds, 2);
KD_PATH_KIND(KDSymbolERWeakEntity, kKDERCatalogue, kKDERKinds, 3);
KD_PATH_KIND(KDSymbolERWeakRelationship, kKDERCatalogue, kKDERKinds, 4);
KD_PATH_KIND(KDSymbolERMultivaluedAttribute, kKDERCatalogue, kKDERKinds, 5);
KD_PATH_KIND(KDSymbolERSpecialization, kKDERCatalogue, kKDERKinds, 6);
// The class is written out above for its dashed stroke, so only its node and factory are generated
// here.
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolERDerivedAttribute, kKDERCatalogue, kKDERKinds, 7);

// --- The catalogue ---

// Every icon is its kind's stroked outline at (0.8, 0.45).
#define KD_ER(name, w, anchors, outline, pair, icon, textBox, Stem)                                             \
    {name, w, 10, KD_ANCHOR_LIST(anchors), outline, pair, 0.8f, 0.45f, icon, 0, textBox,                         \
     KDFactoryNew<KDSymbolER##Stem##Factory>}

// A row sets either the single outline or the pair builder and leaves the other null. Pair rows
// also supply an icon builder and a text box.
const KDPathKind kKDERKinds[kKDERKindCount] = {
    KD_ER("Entity", 18, kKDAnchorSet9, KDRectanglePath, nullptr, nullptr, nullptr, Entity),
    KD_ER("Relationship", 18, kKDFlowchartDiamondAnchors, MakeDecisionPath, nullptr, nullptr, nullptr, Relationship),
    KD_ER("Attribute", 18, kKDPathKindCentreAnchors, KDQuarterEllipsePath, nullptr, nullptr, nullptr, Attribute),
    KD_ER("Weak Entity", 18, kKDAnchorSet9, nullptr, MakeWeakEntityPath, MakeWeakEntityLinePath, KDERInnerTextBox,
          WeakEntity),
    KD_ER("Weak Relationship", 18, kKDFlowchartDiamondAnchors, nullptr, MakeWeakRelationshipPath,
          MakeWeakRelationshipLinePath, KDERWeakRelationshipTextBox, WeakRelationship),
    KD_ER("Multivalued Attribute", 18, kKDPathKindCentreAnchors, nullptr, MakeMultivaluedAttributePath,
          MakeMultivaluedAttributeLinePath, KDERInnerTextBox, MultivaluedAttribute),
    KD_ER("Specialization", 16, kKDERSpecializationAnchors, KDMergePathMake, nullptr, nullptr, nullptr,
          Specialization),
    KD_ER("Derived Attribute", 18, kKDPathKindCentreAnchors, KDQuarterEllipsePath, nullptr, nullptr, nullptr,
          DerivedAttribute),
};
// The array's length comes from kKDERKindCount, so this checks that constant, not how many rows
// are written out.
static_assert(sizeof kKDERKinds / sizeof kKDERKinds[0] == 8, "catalogue 3 has 8 kinds");

KDSymbolFactory* KDMakeERFactory(unsigned index)
{
    return KDMakePathKindFactory(kKDERKinds, kKDERKindCount, index);
}
