/*
 * Makes the connector entries for types 11 to 13, whose icons go through the drawing code shared
 * with the basic connectors.
 */
#include "catalogues/connector_er.h"

namespace {

using P = LPointTemplate<float>;

// A plain line with its cardinality above it; entry t - 11 is type t.
const KDConnectorIcon kKDERIcons[2] = {
    {KDIconLine::Polyline, {P(-0.7f, 0), P(0.7f, 0)}, 2, KDIconDrawing::Outline, {}, 0,
     {kKDIconNoHead, kKDIconNoHead}, "1", KDIconLabelBox::A},
    {KDIconLine::Polyline, {P(-0.7f, 0), P(0.7f, 0)}, 2, KDIconDrawing::Outline, {}, 0,
     {kKDIconNoHead, kKDIconNoHead}, "N", KDIconLabelBox::A},
};

}  // namespace

KDConnectorOne::KDConnectorOne() : KDCatalogueConnectorIcon(11, kKDERIcons[0]) {}
KDConnectorMany::KDConnectorMany() : KDCatalogueConnectorIcon(12, kKDERIcons[1]) {}
// It has no row in the table above: it refers to the basic family's Married row, so editing that
// row changes this icon too.
KDConnectorParticipation::KDConnectorParticipation() : KDCatalogueConnectorIcon(13, KDFamilyTreeMarriedIcon()) {}

KDCatalogueConnector* KDMakeERConnector(KDConnectorType type)
{
    // The case numbers must match the types the constructors pass.
    switch (type) {
    case 11: return new KDConnectorOne;
    case 12: return new KDConnectorMany;
    case 13: return new KDConnectorParticipation;
    default: return nullptr;
    }
}
