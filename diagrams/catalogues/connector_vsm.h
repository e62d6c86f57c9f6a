// The value-stream connector entries (types 28 and 29): manual and electronic information.
#pragma once

#include "catalogues/connector_basic.h"

KD_CONNECTOR_ENTRY(KDCatalogueConnectorVSMManualInformation)
KD_CONNECTOR_ENTRY(KDCatalogueVSMElectronicInformation)

// The registry's maker for types 28 and 29; null for any other.
KDCatalogueConnector* KDMakeVSMConnector(KDConnectorType type);
