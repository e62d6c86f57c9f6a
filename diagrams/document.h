// The root of a diagram's object tree with the page setup.
#pragma once

#include <cstdint>

#include "object.h"

enum : uint32_t {
    kKDPageStateChanged = 0x1,
};

class KDDocument : public KDObject {
public:
    // A new document's page is the locale's paper (A4 where the measurement system is metric,
    // else Letter), landscape.
    KDDocument();

    // Sets the paper and lays it out landscape: the long side across.
    void SetPaperSize(int32_t paperSize);
    bool IsPortrait() const { return !(fPageWidth > fPageHeight); }

    // The side panel's catalogue shown with this document, kept in the page setup.
    int32_t nCatalogueType = 0;
    int32_t nPaperSize = 5;
    float fPageWidth = 0;   // millimetres across
    float fPageHeight = 0;  // millimetres down
    float fBleed = 5.0f;
    float fScale = 1.0f;
    uint32_t nPageStates = kKDPageStateChanged;
    bool bSaved = true;
    bool bAllLineJumps = false;
    bool bShowGuides = true;
    bool bFitToOnePage = false;
};

// Whether the user's locale measures in metric units; read once.
bool KDIsMeasurementMetric();
