// Connectors: lines between two symbols (or free points) with their kinds, arrow heads, own
// label and attached texts; the scene anchors and bounds of a route; the rule that turns an
// anchor's direction mask into a leaving direction.
#pragma once

#include <cstdint>
#include <memory>

#include "arrowhead.h"
#include "llib/gen/list.h"
#include "object.h"

class KDStroke;
class KDSymbol;

typedef int32_t KDConnectorType;
enum : KDConnectorType {
    kKDConnectorStraight = 1,
    kKDConnectorOrthogonal = 2,
    kKDConnectorCurve = 3,
    kKDConnectorRoundedOrthogonal = 4,
    kKDConnectorStraightYes = 5,
    kKDConnectorStraightNo = 6,
    kKDConnectorOrthogonalYes = 7,
    kKDConnectorOrthogonalNo = 8,
    kKDConnectorFamilyTreeMarried = 9,
    kKDConnectorFamilyTreeDivorced = 10,
    kKDConnectorOne = 11,
    kKDConnectorMany = 12,
    kKDConnectorParticipation = 13,
    kKDConnectorFoundMessage1 = 14,
    kKDConnectorFoundMessage2 = 15,
    kKDConnectorReturn = 16,
    kKDConnectorAssociation1 = 17,
    kKDConnectorAggregation1 = 18,
    kKDConnectorComposition1 = 19,
    kKDConnectorDependency = 20,
    kKDConnectorGeneralization = 21,
    kKDConnectorAssociation2 = 22,
    kKDConnectorInnerClass = 23,
    kKDConnectorImplementation = 24,
    kKDConnectorAggregation2 = 25,
    kKDConnectorComposition2 = 26,
    kKDConnectorAssociation3 = 27,
    kKDConnectorManualInformation = 28,
    kKDConnectorElectronicInformation = 29,
};

// An end cut loose from its symbol.
constexpr uint32_t kKDNoAnchor = 0xFFFFFFFF;

// Types 2, 4, 7 and 8.
bool KDIsOrthogonalConnectorType(KDConnectorType type);
// Types 14 to 27: drawn straight, arrows and dashes by the UML notation.
bool KDIsUMLConnectorType(KDConnectorType type);
// The heads and line of a UML connector type; null for other types.
struct KDUMLNotation {
    KDArrowType a, b;
    bool dashed;
};
const KDUMLNotation* KDGetUMLNotation(KDConnectorType type);
// The default label of a labelled kind; null for the others.
const char* KDGetConnectorLabel(KDConnectorType type);

// The rotation snapped to the nearest quarter turn (45 degrees turns up, -45 stays at 0).
Rot2<float> OrthogonalRotation(const Rot2<float>& rotation);

// The unit direction in which a line leaves an anchor at from heading for to: the allowed side
// (mask bits 1 left, 2 right, 4 top, 8 bottom, turned by the rotation snapped to a right angle)
// nearest to the line. A mask of 0 gives left.
Vec2<float> ComputeAnchorDirection(unsigned mask, const Vec2<float>& from, const Vec2<float>& to,
                                   const Rot2<float>& rotation);

class KDConnector : public KDObject {
public:
    KDConnector();
    // Frees the links (not the texts they point at).
    ~KDConnector() override;

    int GetObjectType() const override { return kKDObjectTypeConnector; }
    LBoundingBox2T<float> GetTextBox() const override { return LBoundingBox2T<float>(-10, -10, 10, 10); }
    bool IsFillEditable() const override { return false; }
    // 0 the first point, 1 the last point, any other index the middle of the route.
    Vec2<float> GetSceneAnchor(unsigned index) override;
    KDLink** GetLinkListHead() override { return &pFirstLink; }

    // Stores the type; a labelled kind gets a new label text of its own.
    void SetConnectorType(KDConnectorType type);
    // Plain text, 12 points, bold, centred both ways. The caller owns it.
    static LRichTextArea* CreateText(const char* text);
    // The drawn line and both arrow heads.
    LBoundingBox2T<float> ComputeBounds() const;
    // Unlinks the text's link (the caller keeps the record); unknown texts are ignored.
    void DetachText(KDObject* text);

    Vec2<float> ComputeArrowDirectionA() const;
    Vec2<float> ComputeArrowDirectionB() const;
    // Where the line meets the head whose direction is given.
    Vec2<float> ComputeArrowTailA(const Vec2<float>& direction) const;
    Vec2<float> ComputeArrowTailB(const Vec2<float>& direction) const;
    // The stroke's width, 0 without a stroke.
    float GetLineWidth() const;
    // The route as drawn: an end attached to a shape's centre site (an any-direction anchor
    // inside the shape) starts where the route leaves the shape's outline. False, route left
    // alone, when the route is drawn as it stands or never leaves the shapes. Kept from one call
    // to the next while the points, the type and the shapes at both ends stay as they were.
    bool ComputeDrawnRoute(LVector<Vec2<float>>& route) const;

    KDConnectorType nConnectorType = 0;
    KDSymbol* pSymbolA = nullptr;  // not owned; null for a free end
    KDSymbol* pSymbolB = nullptr;  // not owned
    uint32_t nAnchorA = 0;
    uint32_t nAnchorB = 0;
    KDArrowType nArrowA = kKDArrowNone;
    KDArrowType nArrowB = kKDArrowSolidTriangle;
    float fArrowSizeA = 3.0f;
    float fArrowSizeB = 3.0f;
    LVector<Vec2<float>> arPoints;  // document coordinates; at least 2 once connected
    bool bRouteAdjusted = false;    // inner points adjusted by hand
    bool bLineJumps = false;
    KDLink* pFirstLink = nullptr;  // owned, with every link after it
    // Stubs inserted at the start and at the end by segment drags.
    uint32_t nStartStubs = 0;
    uint32_t nEndStubs = 0;

private:
    struct DrawnRoute;
    // ComputeDrawnRoute's work, without the kept route.
    bool ComputeRouteClipped(LVector<Vec2<float>>& route) const;
    mutable std::unique_ptr<DrawnRoute> pDrawnRoute;  // the last drawn route with what it came from
};

// While alive, the connector's points are its drawn route (ComputeDrawnRoute): its painting,
// bounds and hit tests reach the outlines of the shapes it joins at their centres.
class KDDrawnRouteScope {
public:
    explicit KDDrawnRouteScope(KDConnector* connector);
    ~KDDrawnRouteScope();
    KDDrawnRouteScope(const KDDrawnRouteScope&) = delete;
    KDDrawnRouteScope& operator=(const KDDrawnRouteScope&) = delete;

private:
    KDConnector* swapped = nullptr;  // not owned; null when the route is drawn as it stands
    LVector<Vec2<float>> kept;
};

// A connector's route and ends, kept for undo.
struct KDConnectorInfo {
    KDConnector* pConnector = nullptr;  // not owned
    LVector<Vec2<float>> arPoints;
    bool bRouteAdjusted = false;
    KDSymbol* pSymbolA = nullptr;  // not owned
    KDSymbol* pSymbolB = nullptr;  // not owned
    uint32_t nAnchorA = 0;
    uint32_t nAnchorB = 0;
};

// The arrow heads of both ends, kept for undo.
struct KDConnectorArrowInfo {
    KDConnector* pConnector = nullptr;  // not owned
    KDArrowType nArrowA = kKDArrowNone;
    KDArrowType nArrowB = kKDArrowSolidTriangle;
    float fArrowSizeA = 3.0f;
    float fArrowSizeB = 3.0f;
};

// What the editor gives a connector it creates between two symbols.
struct KDConnectorDefaults {
    KDConnectorType nConnectorType = kKDConnectorOrthogonal;
    const KDStroke* pStroke = nullptr;  // not owned; null: the connector has no stroke
    KDArrowType nArrowA = kKDArrowNone;
    KDArrowType nArrowB = kKDArrowSolidTriangle;
    float fArrowSizeA = 3.0f;
    float fArrowSizeB = 3.0f;
};
