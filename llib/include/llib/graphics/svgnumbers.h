// The value readers of the SVG reader: lengths with units, arguments in parentheses, colours,
// transform lists, viewBox, preserveAspectRatio and the font and text keywords. Numbers are
// read in the C locale whatever the user's locale. The reader's attribute layer calls these
// with the fields of its current attribute set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "llib/gui/brush.h"

// --- Character classes ---

// Space, tab, line feed, carriage return and comma.
inline bool LSVGIsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// The digits and "+-.eE".
inline bool LSVGIsNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The decimal value of the longest valid prefix of [begin, end), rounded to single precision;
// 0 when no prefix is a number. Never consults the locale.
float LSVGConvertNumber(const char* begin, const char* end);

// --- Lengths and argument lists ---

// Reads one length into value: found becomes 1 when a number was read, percent true for a
// percentage (value times percentFactor). Absolute units convert through dpi, "em" and "ex"
// through fontSize. Returns the characters consumed.
int DecodeSVGNumericValue(const char* text, float& value, int& found, bool& percent, float percentFactor, int dpi,
                          float fontSize);

// Reads the numbers inside the first pair of parentheses into values (at most max) and counts
// them; the offset of ")" from text, or -1 (no parentheses, or more than max numbers).
int DecodeSVGArgsInBracket(const char* text, float* values, int max, int& count);

// --- Colours ---

struct LSVGNamedColor {
    char name[22];
    uint8_t red, green, blue, alpha;
};

// The colour keywords, sorted in ascending byte order of their names.
extern const LSVGNamedColor SVGNamedColors[];
extern const size_t kSVGNamedColorCount;

// Byte-wise comparison of two colour names (a name, or an LSVGNamedColor, whose name leads).
int SVGCompareColor(const void* a, const void* b);

// Changes colour only for a recognised colour: "#rgb", "#rrggbb", "rgb(...)", "rgba(...)" (a
// fourth number is the alpha) or a keyword in any case, with white space around it; false for
// anything else.
bool DecodeSVGColor(const char* text, LGuiColorAlpha& colour);

// --- Transforms ---

// Each applies one transform function (text at its name) onto target: target = F * target.
// Returns the bracket reader's result.
int DecodeSVGMatrix(const char* text, LMatrix<float>& target);
int DecodeSVGTranslate(const char* text, LMatrix<float>& target);
int DecodeSVGScale(const char* text, LMatrix<float>& target);
int DecodeSVGTransformRotate(const char* text, LMatrix<float>& target);
int DecodeSVGSkewX(const char* text, LMatrix<float>& target);
int DecodeSVGSkewY(const char* text, LMatrix<float>& target);

// Applies a transform list onto target, functions from left to right.
void DecodeTransformAttribute(const char* text, LMatrix<float>& target);

// Maps a point through a matrix (row-vector convention).
inline void LSVGMapPoint(const LMatrix<float>& m, float& x, float& y)
{
    const float nx = x * m.m00 + y * m.m10 + m.m30;
    const float ny = x * m.m01 + y * m.m11 + m.m31;
    x = nx;
    y = ny;
}

// --- viewBox, preserveAspectRatio and keywords ---

// Reads min-x, min-y, width, height; false (box untouched) unless all four were read.
[[nodiscard]] bool DecodeSVGViewBox(const char* text, float box[4]);

// Alignment 0 (none or unknown) to 9; meet false only for "slice"; defer for a leading "defer".
void DecodeSVGPreserveAspectRatio(const char* text, int& align, bool& defer, bool& meet);

void DecodeSVGFontWeight(const char* text, int& weight);
void DecodeSVGFontStyle(const char* text, bool& italic);
void DecodeSVGTextAnchor(const char* text, int& anchor);
// pre, pre-wrap and break-spaces keep the blanks of text; normal, nowrap and pre-line do not.
void DecodeSVGWhiteSpace(const char* text, bool& keep);
void DecodeSVGTextDecoration(const char* text, bool& underline, bool& lineThrough);
