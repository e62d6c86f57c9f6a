// The SVG reader's inheritable attribute state: one record per open element, on a stack that
// copies each parent's state down to its child, and the decoders of the plain presentation
// values (opacity, line style, dashes, stop values) into that state.
#pragma once

#include <cstdint>

#include "llib/gen/list.h"
#include "llib/gen/stringlong.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gui/brush.h"

// --- Records ---

struct LSVGFloat {
    LSVGFloat* next = nullptr;
    float value = 0;

    LSVGFloat() = default;
    explicit LSVGFloat(float v) : value(v) {}
    LSVGFloat(const LSVGFloat& other) : value(other.value) {}
    LSVGFloat& operator=(const LSVGFloat&) = delete;
};

struct LSVGStopSpecificAttributes {
    LSVGStopSpecificAttributes* next = nullptr;
    LGuiColorAlpha colour;  // black
    float offset = 0;
    float opacity = 1;

    LSVGStopSpecificAttributes() = default;
    LSVGStopSpecificAttributes(const LSVGStopSpecificAttributes& other)
        : colour(other.colour), offset(other.offset), opacity(other.opacity)
    {
    }
    LSVGStopSpecificAttributes& operator=(const LSVGStopSpecificAttributes&) = delete;
};

// What a paint falls back to: nothing given, "none", or a colour.
struct LSVGPaintFallback {
    bool given = false;
    bool on = false;
    LGuiColorAlpha colour;
};

// A gradient's geometry as decoded, before it is mapped into user space.
struct LSVGGradientShape {
    bool set = false;
    int32_t kind = 0;  // 2 linear, 3 radial
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, cx = 0, cy = 0, r = 0, fx = 0, fy = 0;
    LMatrix<float> transform;  // gradientTransform
};

// A length with its percent companion: set while the value still has to be scaled.
struct LSVGLength {
    float value = 0;
    bool pct = false;
};

enum : int {
    kLSVGListX = 0,
    kLSVGListY = 1,
    kLSVGListDx = 2,
    kLSVGListDy = 3,
    kLSVGListRotate = 4,
    kLSVGListCount = 5,
};

class LSVGAttribute {
public:
    LSVGAttribute() = default;
    ~LSVGAttribute() = default;
    LSVGAttribute(const LSVGAttribute&) = delete;
    // Copies every field except the link, the own lists, the characters laid out and the two
    // brushes; in text mode the inherited lists become other's own and inherited values merged
    // (its own winning), the rotate list its own when it has one.
    LSVGAttribute& operator=(const LSVGAttribute& other);

    LSVGAttribute* link = nullptr;  // not owned here; the entry below on the stack
    LSVGLength width, height;
    float viewBox[4] = {0, 0, 0, 0};
    bool hasViewBox = false;
    int32_t mode = 2;    // 2 drawing, 0 inside defs, 1 referenced content
    int32_t units = -1;  // 0 user space, 1 object bounding box, -1 unset
    LStringLongTemplate<char> id;
    LStringLongTemplate<char> href;
    bool hrefIsFragment = false;
    LStringLongTemplate<char> lastReference;
    LStringLongTemplate<char> fillReference, strokeReference;
    bool clipActive = false;
    bool clipBoxUnits = false;  // the active clip is in fractions of the object box
    bool fillOn = true;
    bool fillFromReference = false;
    bool strokeOn = false;
    bool strokeFromReference = false;
    LGuiColorAlpha fillColour;  // its alpha is the colour's own and the opacity's
    // The colour or "none" given after a paint reference, used where the gradient cannot paint
    // (bounding-box units on a shape without width or height).
    LSVGPaintFallback fillFallback, strokeFallback;
    float fillOpacity = 1;       // fill-opacity, kept apart so that a colour set below keeps it
    float opacity = 1;           // the element's own opacity: what it draws is faded as a whole
    float useOpacity = 1;        // a use's own, kept while the element it refers to decodes here
    bool groupOpen = false;      // the group of this set's opacity is open in the image; not copied
    int32_t fillRule = 0;
    int32_t clipRule = 0;  // 0 nonzero, 1 evenodd
    LGuiColorAlpha strokeColour;
    float strokeOpacity = 1;
    LSVGLength strokeWidth{1.0f, false};
    float strokeBaked = 1;  // the scale the stroke width took for geometry put into user space
    LMatrix<float> transform;
    LSVGLength x, y;
    float rotate = 0;
    int32_t lineJoin = 0;
    float miterLimit = 4.0f;
    int32_t lineCap = 0;
    int32_t dashStyle = 0;  // 0 solid, 5 custom
    LVector<float> dashArray;
    float dashOffset = 0;
    LSVGLength cx, cy, r, fx, fy, rx, ry, x1, y1, x2, y2;
    bool textMode = false;
    bool tspanSeen = false;
    bool inTextPath = false;
    int32_t textAnchor = 0;
    char fontFamily[260] = "Arial";
    int32_t fontWeight = 400;
    float fontSize = 16.0f;
    bool underline = false, italic = false, lineThrough = false;
    bool whiteSpacePre = false;  // white-space pre, pre-wrap or break-spaces: text keeps its blanks
    uint32_t textPathProgress[3] = {0, 0, 0};
    // Position lists of text. A value belongs to one character by its place among the characters
    // of the element that gives it, those of the elements inside it included: every character
    // laid out takes one value off each list in force, the nearest element's value winning.
    LList<LSVGFloat> ownLists[kLSVGListCount];        // this element's own values not used yet
    LList<LSVGFloat> inheritedLists[kLSVGListCount];  // those of the elements around it, merged
    // A rotate list turns the characters past its end by its last value.
    bool ownRotate = false, inheritedRotate = false;
    float ownRotateLast = 0, inheritedRotateLast = 0;
    uint64_t charactersLaidOut = 0;  // by this element and those inside it; not copied
    LList<LSVGStopSpecificAttributes> stops;
    LBrushInfo fillBrush, strokeBrush;
    // The gradients of the two brushes in bounding-box units (fill, stroke), kept so that a text
    // can lay them over its whole box once all of it is laid out; like the brushes, not copied.
    LSVGGradientShape boxGradients[2];
    int32_t gradientKind = 0;  // 2 linear, 3 radial
    int32_t spreadMethod = 0;
    LMatrix<float> gradientTransform;
    int32_t align = 0;
    bool defer = false, meet = true;
    bool embeddedImage = false;
    int32_t embeddedCodec = -1;
    bool masked = false;
    float objectBox[4] = {0, 0, 0, 0};
    float viewport[2] = {0, 0};  // the size that user-space percentages refer to
};

// The reader's stack of attribute sets; it owns every entry.
class LSVGAttributeStack {
public:
    LSVGAttributeStack() = default;
    ~LSVGAttributeStack();
    LSVGAttributeStack(const LSVGAttributeStack&) = delete;
    LSVGAttributeStack& operator=(const LSVGAttributeStack&) = delete;

    // A new top that copies the current one (a default set on an empty stack).
    void Push();
    // Hands the text position and the count of characters laid out (whose list values the entry
    // below then drops), the text-path progress and the stops back to the entry below, then
    // discards the top. Nothing on an empty stack.
    void Pop();
    LSVGAttribute* Top() const { return top; }
    int Depth() const { return depth; }

private:
    LSVGAttribute* top = nullptr;  // owned, with every entry linked below it
    int depth = 0;
};

// --- Plain presentation values ---

// "opacity", "fill-opacity", "stroke-opacity": a number or percentage clamped to 0 to 1 (1 when
// no number).
void DecodeSVGOpacity(const char* value, float& opacity);
// "stroke-miterlimit": a number, at least 1.
void DecodeSVGStrokeMiterlimit(const char* value, LSVGAttribute& state);
// "stroke-linecap", "stroke-linejoin", "fill-rule": keywords; others change nothing.
void DecodeSVGStrokeLinecap(const char* value, LSVGAttribute& state);
void DecodeSVGStrokeLinejoin(const char* value, LSVGAttribute& state);
void DecodeSVGFillRule(const char* value, LSVGAttribute& state);
void DecodeSVGClipRule(const char* value, LSVGAttribute& state);
// "stroke-dasharray": "none" solid; a list of at most 100 values, an odd count doubled.
void DecodeSVGStrokeDashArray(const char* value, LSVGAttribute& state);
// A length with units; a percentage is of the viewport's diagonal. Negative values count back
// from the pattern's start.
void DecodeSVGStrokeDashOffset(const char* value, LSVGAttribute& state);
// "spreadMethod" and "gradientUnits"/"maskUnits", trimmed.
void DecodeSVGSpreadMethod(const char* value, LSVGAttribute& state);
void DecodeSVGUnits(const char* value, LSVGAttribute& state);
// Stop values onto the last stop of the state (nothing without a stop).
void DecodeSVGStopOffset(const char* value, LSVGAttribute& state);
void DecodeSVGStopColor(const char* value, LSVGAttribute& state);
void DecodeSVGStopOpacity(const char* value, LSVGAttribute& state);

// "xlink:href": a base64 data URL keeps its payload with the image codec of its media type; a
// "#" followed by a name keeps the name as a fragment; anything else is kept whole.
void DecodeSVGXlinkHref(const char* value, LSVGAttribute& state);

// --- Percentages ---

bool LSVGHasPercentUnit(const LSVGAttribute& state);
// sqrt((W^2 + H^2) / 2) of the object box, or of the state's size when the box has none.
float LSVGGetBoundingBoxLength(const LSVGAttribute& state);
// Scales every length still marked as a percentage by the reference size of the state's units.
void LSVGConvertPercentToReal(LSVGAttribute& state);
// Percent scaling before a gradient brush is built: gradients in bounding-box units keep their
// fractions of the box.
void LSVGConvertGradientPercents(LSVGAttribute& state);

// --- Style declarations ---

// Splits "name: value; ..." and hands each declaration to apply; a piece without a colon is
// skipped. Names and values are cut to 271 bytes.
void LSVGSplitStyle(const char* text, void (*apply)(void* context, const char* name, const char* value),
                    void* context);
