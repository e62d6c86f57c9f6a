#include "document.h"

#include <langinfo.h>
#include <locale.h>

#include "llib/gen/papersize.h"

// Read from the environment without touching the process locale.
static bool KDReadMeasurementMetric()
{
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", locale_t(0));
    if (!locale) return true;
    const char* value = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    const bool metric = !value || value[0] != 2;
    freelocale(locale);
    return metric;
}

bool KDIsMeasurementMetric()
{
    // Loading the locale costs milliseconds; the answer is kept for the life of the process.
    static const bool metric = KDReadMeasurementMetric();
    return metric;
}

KDDocument::KDDocument()
{
    SetPaperSize(KDIsMeasurementMetric() ? kLPaperSizeA4 : kLPaperSizeLetter);
}

void KDDocument::SetPaperSize(int32_t paperSize)
{
    double width = 0, height = 0;
    LPaperSizeGetPhysicalDimensionsMm(paperSize, width, height);
    nPaperSize = paperSize;
    fPageWidth = float(height);
    fPageHeight = float(width);
}
