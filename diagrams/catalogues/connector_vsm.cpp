/*
 * Supplies the icons and the maker for two connector types: a constant table holds each icon's
 * line, arrow head and label, each constructor hands its row to the icon base class, and the maker
 * chooses the class from the type number.
 */
#include "catalogues/connector_vsm.h"

namespace {

using P = LPointTemplate<float>;

KDIconHead SolidHead(float x)
{
    // x follows the icon's line: 0.7 is the straight line's right end, 0.8 lies beyond the
    // zig-zag's last point at 0.44.
    return {KDIconHeadShape::Triangle, {kKDArrowSolidTriangle, 0.3f, Vec2<float>(x, 0), Vec2<float>(1, 0)},
            KDIconDrawing::Filled};
}

// Entry t - 28 is type t.
const KDConnectorIcon kKDVSMIcons[2] = {
    {KDIconLine::Polyline, {P(-0.7f, 0), P(0.7f, 0)}, 2, KDIconDrawing::Outline, {}, 0,
     {SolidHead(0.7f), kKDIconNoHead}, "Daily", KDIconLabelBox::F},
    // The lightning zig-zag of electronic information.
    {KDIconLine::Polyline, {P(-0.8f, 0), P(-0.4f, 0), P(-0.16f, 0.25f), P(0, -0.25f), P(0.16f, 0), P(0.44f, 0)}, 6,
     KDIconDrawing::Outline, {}, 0, {SolidHead(0.8f), kKDIconNoHead}, nullptr, KDIconLabelBox::None},
};

}  // namespace

KDCatalogueConnectorVSMManualInformation::KDCatalogueConnectorVSMManualInformation()
    : KDCatalogueConnectorIcon(28, kKDVSMIcons[0])
{
}
KDCatalogueVSMElectronicInformation::KDCatalogueVSMElectronicInformation()
    : KDCatalogueConnectorIcon(29, kKDVSMIcons[1])
{
}

KDCatalogueConnector* KDMakeVSMConnector(KDConnectorType type)
{
    switch (type) {
    case 28: return new KDCatalogueConnectorVSMManualInformation;
    case 29: return new KDCatalogueVSMElectronicInformation;
    default: return nullptr;
    }
}
