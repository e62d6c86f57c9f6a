// The two coordinate grammars of SVG: path data ("d") and point lists ("points"), over one
// small in-place scanner. The decoders turn the text into absolute commands and points; the
// reader decides whether they become elements or clip geometry.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gui/brush.h"
#include "llib/gui/geometry.h"

// --- Scanner ---

class LSVGTokenizer {
public:
    explicit LSVGTokenizer(const char* text_) : text(text_) {}

    // Reads one number; false at the end of the text or before a character that can start none.
    [[nodiscard]] bool _GetArg(float& value);
    // Reads an arc flag: the single character 0 or 1, else an ordinary number.
    [[nodiscard]] bool GetFlag(float& value);
    // Reads count numbers into values; false for a null destination or at the first failed read.
    [[nodiscard]] bool GetArg(float* values, int count);
    // The next command letter, the implicit command after previous, or 0 at the end.
    char GetCommand(char previous);

    bool AtEnd() const { return !text || !*text; }
    const char* Position() const { return text; }

private:
    const char* text;  // not owned; next unread character, null for no text
};

// --- Path data ---

// Stored command types (absolute forms only).
enum : int32_t {
    kLSVGPathMove = 0,
    kLSVGPathLine = 2,
    kLSVGPathCubic = 4,
    kLSVGPathQuadratic = 6,
    kLSVGPathArc = 12,
    kLSVGPathClose = 14,
};

// Receives what a decoding produces.
class LSVGPathSink {
public:
    virtual ~LSVGPathSink() = default;
    // One command in stored form. from is the current point at the start of the command and the
    // parameters are absolute; both are baked when a matrix was given. Arc parameters are rx, ry,
    // rotation, large-arc (1 or 0), sweep (1 or 0), x, y.
    virtual void Command(int32_t type, const float* parameters, int count, const LPointTemplate<float>& from) = 0;
    // An end or control point in the element's own coordinates, for the content extent.
    virtual void Point(float x, float y) = 0;
};

// Decodes path data up to its first error. current holds the starting point (the attribute
// set's x and y) and ends as the last current point. With bake set, every produced point is
// mapped through it before it reaches the sink. True when the data was read to its end.
bool LSVGDecodePathData(const char* data, LPointTemplate<float>& current, const LMatrix<float>* bake,
                        LSVGPathSink& sink);

// --- Point lists ---

// Decodes "x,y x,y ...", all or nothing: on any error points is left empty and false returned.
// Points are stored baked through bake when given; extent, when given, receives every point in
// the element's own coordinates after a successful read.
bool LSVGDecodePointList(const char* text, const LMatrix<float>* bake, LVector<LPointTemplate<float> >& points,
                         LSVGPathSink* extent);
