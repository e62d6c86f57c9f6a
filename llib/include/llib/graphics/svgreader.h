// The SVG reader: parses an SVG document and turns its elements into an LVectorImage. A reader
// lives for one load: Open parses the stream, Read builds the image.
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stream.h"
#include "llib/graphics/vectorimage.h"

struct LSVGDocumentInfo {
    bool valid = false;
    int32_t width = 0, height = 0;
    char title[260] = {};
    float viewBox[4] = {0, 0, 0, 0};
};

// Bounds on the work one document may cause through references (use, gradient chains, clip
// paths). Nesting deeper than referenceDepth, or a reference to an element that is being
// expanded already, is left out; a load that spends more than its budget fails.
struct LSVGReaderLimits {
    uint32_t referenceDepth = 32;
    // Work units (about one per attribute byte or copied text byte, and a few per element);
    // 0: from the document size (2,000,000 plus 64 per byte).
    uint64_t workBudget = 0;
    // Markup the XML reader finds damaged fails the load instead of being walked as far as it
    // reads: for texts the SVG writer wrote, which are whole unless damaged.
    bool wholeMarkup = false;
};

class LSVGReaderCore;

template <class S> class LSVGReader {
public:
    LSVGReader(S& stream, int resolution);
    ~LSVGReader();
    LSVGReader(const LSVGReader&) = delete;
    LSVGReader& operator=(const LSVGReader&) = delete;

    // Reads the whole stream and parses it: 1 when asked to stop first, 2 when the stream
    // cannot be read, is too large or nests too deeply; otherwise 0, whatever the XML held.
    [[nodiscard]] LProcessResult Open(LProcessInterface& job);
    // Builds the image: 0, 1 when stopped, 2 for an unresolved reference that ends loading, an
    // exhausted work budget or no image.
    [[nodiscard]] LProcessResult Read(LProcessInterface& job, LVectorImage* image);
    const LSVGDocumentInfo& GetSVGInfo();

    // An image href that is not a data URL is read only as a relative name inside this folder
    // (no absolute names, no ".."); without a folder no file is read.
    void SetImageFolder(const char* folder);
    void SetLimits(const LSVGReaderLimits& limits);

private:
    S& stream;
    LSVGReaderCore* core; // owned
};

extern template class LSVGReader<LInputStreamFile>;
extern template class LSVGReader<LInputStreamBuffer>;
