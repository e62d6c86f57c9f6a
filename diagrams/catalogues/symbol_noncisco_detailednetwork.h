// Catalogue 18, "Network (Non-Cisco)": the detailed equipment kinds, bitmap kinds whose rows,
// template classes and maker are declared with the network kinds.
#pragma once

#include "catalogues/symbol_network.h"
