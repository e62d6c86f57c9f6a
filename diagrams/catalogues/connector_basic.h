// The basic connector entries (types 1 to 10: straight, orthogonal, curved, rounded, the Yes and
// No connectors and the family-tree lines), and the icon rows every connector family draws with.
#pragma once

#include "arrowhead.h"
#include "connectorlib.h"

// --- Icon rows ---

// How an icon part is drawn.
enum class KDIconDrawing {
    Outline,  // stroked, solid
    Dotted,   // stroked, dotted
    Filled,   // stroked and filled
};

// The shape of an icon's line, from its points.
enum class KDIconLine {
    Polyline,    // joined lines through the points
    Bezier,      // one curve: start, two controls, end
    Rounded,     // the rounded elbow; no points
    DotAndLine,  // a dot of radius 0.15 at the first point, then the line to the second
};

// The builder of a head.
enum class KDIconHeadShape { None, Triangle, Lines, Diamond, CircleCross };

struct KDIconHead {
    KDIconHeadShape shape;
    KDArrowInfo info;  // normalised cell units; the direction is used as written
    KDIconDrawing drawing;
};

inline const KDIconHead kKDIconNoHead = {KDIconHeadShape::None, {}, KDIconDrawing::Outline};

// The boxes a label is centred in, as fractions of the cell.
enum class KDIconLabelBox { None, A, B, C, D, E, F };

// An icon in the normalised cell (-1 ... 1 both ways, y down).
struct KDConnectorIcon {
    KDIconLine line;
    LPointTemplate<float> points[6];
    unsigned count;
    KDIconDrawing drawing;
    // Lines added as figures of their own before the line path is drawn again (pairs of points).
    LPointTemplate<float> again[4];
    unsigned againCount;
    KDIconHead heads[2];
    const char* label;
    KDIconLabelBox box;
};

// Draws the line, then the heads in order, then the label, into the cell (0, 0) - (w, h).
void KDDrawConnectorIcon(LPaintContext& context, float w, float h, const KDConnectorIcon& icon);

// The entry of a type whose icon is one row of a family's table.
class KDCatalogueConnectorIcon : public KDCatalogueConnectorRow {
public:
    KDCatalogueConnectorIcon(KDConnectorType type, const KDConnectorIcon& icon_)
        : KDCatalogueConnectorRow(type), icon(icon_)
    {
    }

    void DrawIcon(LPaintContext& context, float w, float h) override
    {
        KDDrawConnectorIcon(context, w, h, icon);
    }

    const KDConnectorIcon& icon;  // a row of a static table
};

// --- The basic entries ---

// An entry class: its constructor names its type and icon row.
#define KD_CONNECTOR_ENTRY(Name)                   \
    class Name : public KDCatalogueConnectorIcon { \
    public:                                        \
        Name();                                    \
    };

KD_CONNECTOR_ENTRY(KDCatalogueConnectorBasicStraight)
KD_CONNECTOR_ENTRY(KDCatalogueConnectorBasicOrthogonal)
KD_CONNECTOR_ENTRY(KDCatalogueConnectorBasicCurve)
KD_CONNECTOR_ENTRY(KDCatalogueConnectorBasicOrthogonalRounded)
KD_CONNECTOR_ENTRY(KDConnectorStraightYes)
KD_CONNECTOR_ENTRY(KDConnectorStraightNo)
KD_CONNECTOR_ENTRY(KDConnectorOrthogonalYes)
KD_CONNECTOR_ENTRY(KDConnectorOrthogonalNo)
KD_CONNECTOR_ENTRY(KDCatalogueConnectorBasicFamilyTreeMarried)
KD_CONNECTOR_ENTRY(KDCatalogueConnectorBasicFamilyTreeDivorced)

// The Married icon: two parallel lines, the first one stroked twice (Participation draws it too).
const KDConnectorIcon& KDFamilyTreeMarriedIcon();

// The registry's maker for types 1 to 10; null for any other.
KDCatalogueConnector* KDMakeBasicConnector(KDConnectorType type);
