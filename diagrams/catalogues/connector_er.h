// The entity-relationship connector entries (types 11 to 13): One, Many and Participation.
#pragma once

#include "catalogues/connector_basic.h"

KD_CONNECTOR_ENTRY(KDConnectorOne)
KD_CONNECTOR_ENTRY(KDConnectorMany)
KD_CONNECTOR_ENTRY(KDConnectorParticipation)

// The registry's maker for types 11 to 13; null for any other.
KDCatalogueConnector* KDMakeERConnector(KDConnectorType type);
