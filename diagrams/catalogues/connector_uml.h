// The UML connector entries (types 14 to 27): messages, associations, aggregations,
// compositions, dependency, generalization, inner class and implementation.
#pragma once

#include "catalogues/connector_basic.h"

KD_CONNECTOR_ENTRY(KDConnectorFoundMessage1)
KD_CONNECTOR_ENTRY(KDConnectorFoundMessage2)
KD_CONNECTOR_ENTRY(KDConnectorReturn)
KD_CONNECTOR_ENTRY(KDConnectorAssociation1)
KD_CONNECTOR_ENTRY(KDConnectorAggregation1)
KD_CONNECTOR_ENTRY(KDConnectorComposition1)
KD_CONNECTOR_ENTRY(KDConnectorDependency)
KD_CONNECTOR_ENTRY(KDConnectorGeneralization)
KD_CONNECTOR_ENTRY(KDConnectorAssociation2)
KD_CONNECTOR_ENTRY(KDConnectorInnerClass)
KD_CONNECTOR_ENTRY(KDConnectorImplementation)
KD_CONNECTOR_ENTRY(KDConnectorAggregation2)
KD_CONNECTOR_ENTRY(KDConnectorComposition2)
KD_CONNECTOR_ENTRY(KDConnectorAssociation3)

// The registry's maker for types 14 to 27; null for any other.
KDCatalogueConnector* KDMakeUMLConnector(KDConnectorType type);
