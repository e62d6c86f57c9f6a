/*
 * Describes the icons of connector types 14 to 27 and makes their catalogue entries. Head and Line
 * fill the rows of one constant table, each constructor refers to a row by its index, and the
 * shared icon code reads that row when the entry draws. KDMakeUMLConnector picks the class for a
 * type. A type number thus shows up in three places that must agree: the row's position, the
 * constructor and the switch.
 */
#include "catalogues/connector_uml.h"

namespace {

using P = LPointTemplate<float>;
using H = KDIconHeadShape;
using D = KDIconDrawing;
using B = KDIconLabelBox;

// A head on the line y = 0.15, pointing right at x = tip when dx is 1, left when it is -1.
KDIconHead Head(H shape, float tip, float dx, float size, KDArrowType type, D drawing)
{
    // The path builder and the arrow type are given separately and need not match: the rows for
    // types 16, 21 and 24 use the Triangle builder with kKDArrowLines.
    return {shape, {type, size, Vec2<float>(tip, 0.15f), Vec2<float>(dx, 0)}, drawing};
}

// Every UML line runs along y = 0.15.
KDConnectorIcon Line(KDIconLine line, float x0, float x1, D drawing, KDIconHead a, KDIconHead b,
                     const char* label = nullptr, B box = B::None)
{
    // Where a diamond or an outlined triangle sits at an end, the rows stop the line short of its
    // tip: from -0.4 for a diamond at -0.8. A line drawn up to the tip would show inside an
    // unfilled head. Filled adds nothing to a plain two-point line, which encloses no area, but
    // makes the dot of DotAndLine solid.
    return {line, {P(x0, 0.15f), P(x1, 0.15f)}, 2, drawing, {}, 0, {a, b}, label, box};
}

// Both shared heads are copied into the table's rows, so they must be defined before it.
const KDIconHead kArrow = Head(H::Triangle, 0.8f, 1, 0.3f, kKDArrowSolidTriangle, D::Filled);
const KDIconHead kOpen = Head(H::Lines, 0.8f, 1, 0.3f, kKDArrowLines, D::Outline);

// Entry t - 14 is type t.
const KDConnectorIcon kKDUMLIcons[14] = {
    Line(KDIconLine::DotAndLine, -0.8f, 0.8f, D::Filled, kArrow, kKDIconNoHead, "dispatch", B::A),
    Line(KDIconLine::Polyline, -0.8f, 0.8f, D::Filled, kArrow, kKDIconNoHead, "dispatch", B::A),
    Line(KDIconLine::Polyline, -0.8f, 0.8f, D::Dotted, Head(H::Triangle, -0.8f, -1, 0.4f, kKDArrowLines, D::Dotted),
         kKDIconNoHead, "return", B::D),
    Line(KDIconLine::Polyline, -0.8f, 0.8f, D::Filled, kKDIconNoHead, kKDIconNoHead),
    Line(KDIconLine::Polyline, -0.4f, 0.8f, D::Filled, kOpen,
         Head(H::Diamond, -0.8f, -1, 0.3f, kKDArrowOutlinedDiamond, D::Outline)),
    Line(KDIconLine::Polyline, -0.4f, 0.8f, D::Filled, kOpen,
         Head(H::Diamond, -0.8f, -1, 0.3f, kKDArrowOutlinedDiamond, D::Filled)),
    Line(KDIconLine::Polyline, -0.8f, 0.8f, D::Dotted, Head(H::Lines, 0.8f, 1, 0.4f, kKDArrowLines, D::Dotted),
         kKDIconNoHead, "Use", B::E),
    Line(KDIconLine::Polyline, -0.8f, 0.4f, D::Outline, Head(H::Triangle, 0.8f, 1, 0.4f, kKDArrowLines, D::Outline),
         kKDIconNoHead, "Extends", B::E),
    Line(KDIconLine::Polyline, -0.8f, 0.8f, D::Filled, kArrow,
         Head(H::Triangle, -0.8f, -1, 0.3f, kKDArrowSolidTriangle, D::Filled)),
    Line(KDIconLine::Polyline, -0.8f, 0.8f, D::Filled, kOpen,
         Head(H::CircleCross, -0.8f, -1, 0.3f, kKDArrowCircleCross, D::Outline)),
    Line(KDIconLine::Polyline, -0.8f, 0.4f, D::Dotted, Head(H::Triangle, 0.8f, 1, 0.4f, kKDArrowLines, D::Dotted),
         kKDIconNoHead),
    Line(KDIconLine::Polyline, -0.8f, 0.4f, D::Outline,
         Head(H::Diamond, 0.8f, 1, 0.3f, kKDArrowOutlinedDiamond, D::Outline), kKDIconNoHead),
    Line(KDIconLine::Polyline, -0.8f, 0.4f, D::Filled,
         Head(H::Diamond, 0.8f, 1, 0.3f, kKDArrowOutlinedDiamond, D::Filled), kKDIconNoHead),
    Line(KDIconLine::Polyline, -0.8f, 0.64f, D::Filled, kOpen, kKDIconNoHead),
};

}  // namespace

// Types 14 and 15 share line, head and label; only the dot at the left end tells them apart.
KDConnectorFoundMessage1::KDConnectorFoundMessage1() : KDCatalogueConnectorIcon(14, kKDUMLIcons[0]) {}
KDConnectorFoundMessage2::KDConnectorFoundMessage2() : KDCatalogueConnectorIcon(15, kKDUMLIcons[1]) {}
// The one row with a single head at the left end, so the arrow points back.
KDConnectorReturn::KDConnectorReturn() : KDCatalogueConnectorIcon(16, kKDUMLIcons[2]) {}
KDConnectorAssociation1::KDConnectorAssociation1() : KDCatalogueConnectorIcon(17, kKDUMLIcons[3]) {}
KDConnectorAggregation1::KDConnectorAggregation1() : KDCatalogueConnectorIcon(18, kKDUMLIcons[4]) {}
// Differs from type 18 only in the diamond, which is filled here and outlined there.
KDConnectorComposition1::KDConnectorComposition1() : KDCatalogueConnectorIcon(19, kKDUMLIcons[5]) {}
KDConnectorDependency::KDConnectorDependency() : KDCatalogueConnectorIcon(20, kKDUMLIcons[6]) {}
KDConnectorGeneralization::KDConnectorGeneralization() : KDCatalogueConnectorIcon(21, kKDUMLIcons[7]) {}
KDConnectorAssociation2::KDConnectorAssociation2() : KDCatalogueConnectorIcon(22, kKDUMLIcons[8]) {}
KDConnectorInnerClass::KDConnectorInnerClass() : KDCatalogueConnectorIcon(23, kKDUMLIcons[9]) {}
// Like type 21, but with line and head dotted and no label.
KDConnectorImplementation::KDConnectorImplementation() : KDCatalogueConnectorIcon(24, kKDUMLIcons[10]) {}
// Types 25 and 26 carry the diamond at the right end, where the line stops at 0.4, and have no
// open arrow.
KDConnectorAggregation2::KDConnectorAggregation2() : KDCatalogueConnectorIcon(25, kKDUMLIcons[11]) {}
KDConnectorComposition2::KDConnectorComposition2() : KDCatalogueConnectorIcon(26, kKDUMLIcons[12]) {}
// The line ends at 0.64, which is 0.16 short of the open head's tip at 0.8.
KDConnectorAssociation3::KDConnectorAssociation3() : KDCatalogueConnectorIcon(27, kKDUMLIcons[13]) {}

KDCatalogueConnector* KDMakeUMLConnector(KDConnectorType type)
{
    // A new entry needs a case here as well as a row and a constructor; without the case its type
    // gives null.
    switch (type) {
    case 14: return new KDConnectorFoundMessage1;
    case 15: return new KDConnectorFoundMessage2;
    case 16: return new KDConnectorReturn;
    case 17: return new KDConnectorAssociation1;
    case 18: return new KDConnectorAggregation1;
    case 19: return new KDConnectorComposition1;
    case 20: return new KDConnectorDependency;
    case 21: return new KDConnectorGeneralization;
    case 22: return new KDConnectorAssociation2;
    case 23: return new KDConnectorInnerClass;
    case 24: return new KDConnectorImplementation;
    case 25: return new KDConnectorAggregation2;
    case 26: return new KDConnectorComposition2;
    case 27: return new KDConnectorAssociation3;
    default: return nullptr;
    }
}
