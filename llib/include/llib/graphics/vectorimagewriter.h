// Writing a vector image as SVG 1.1 text: into a string, into a file (replaced atomically), and
// the pieces the writer is built from (shape attributes, gradients, clip paths, path data).
#pragma once

#include <cstdint>

#include "llib/gen/process.h"
#include "llib/gen/stringlong.h"
#include "llib/graphics/vectorimage.h"

// Turns a text area into a text with one segment per laid-out line; null when the area gives no
// text. The caller deletes the result. Installed by the drawing layer, which can measure text.
typedef LVectorImageText* (*LVectorImageTextAreaConverter)(const LVectorImageTextArea& area);

// Installs the converter the writer uses for text areas (null: text areas are not written).
void LVectorImageSetTextAreaConverter(LVectorImageTextAreaConverter converter);
LVectorImageTextAreaConverter LVectorImageGetTextAreaConverter();

// Appends the SVG text of image to out. 0 done, 1 stopped (out then holds a partial text).
[[nodiscard]] LProcessResult LVectorImageSaveSVG(LProcessInterface& job, LStringLongTemplate<char>& out,
                                                 const LVectorImage& image);
// Writes the SVG text to path through a temporary file renamed over it: 0 done, 1 stopped,
// 2 the file could not be written. On 1 and 2 an existing file at path stays as it was.
[[nodiscard]] LProcessResult LVectorImageSaveSVG(LProcessInterface& job, const char* path, const LVectorImage& image);
// Saves as SVG when the path's extension belongs to the SVG codec; 2 for any other extension.
[[nodiscard]] LProcessResult LVectorImageFileSave(LProcessInterface& job, const char* path, const LVectorImage& image);

// --- Pieces of the writer; each appends to its string unless it says otherwise ---

// " transform='matrix(...)'" of the element's transform, translation times scale.
void LVectorImageElementToSVG(LStringLongTemplate<char>& out, const LVectorImageElement& element, float scale);
// Stroke, transform, fill and clip attributes; gradient and clip definitions go to definitions
// with ids taken from counter.
void LVectorImageShapeToSVG(LStringLongTemplate<char>& out, LStringLongTemplate<char>& definitions, uint64_t& counter,
                            const LVectorImageShape& shape, float scale);
// A gradient definition for the shape's fill or stroke brush; id receives its id.
void LVectorImageCreateLinearGradientSVG(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id,
                                         uint64_t& counter, const LVectorImageShape& shape,
                                         LVectorImageBrushType which, float scale);
void LVectorImageCreateRadialGradientSVG(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id,
                                         uint64_t& counter, const LVectorImageShape& shape,
                                         LVectorImageBrushType which, float scale);
void LVectorImageCreateClipPath(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id, uint64_t& counter,
                                const LGraphicsPath& path, float scale);
// Replaces out by path and text markup for the path's segments.
void LVectorImageGraphicsPathToSVG(const LGraphicsPath& path, LStringLongTemplate<char>& out, float scale);
// Replaces out by the path data of the commands ("M10 20 L30.500000 40 Z").
void LVectorImagePathCommandsToSVG(const LList<LVectorImagePathCommand>& commands, LStringLongTemplate<char>& out,
                                   float scale);
// The letter of a command number 0 to 15; "" for any other.
const char* LVectorImageGetSVGCommand(int command);
// Replaces out by the numbers of one command: integral values as integers, others with six
// decimals, or the fewest digits that read back as the value where six do not; the rotation and
// flags of an arc are not scaled.
void LVectorImageFlattenParameters(const LSizedArray<float>& values, LStringLongTemplate<char>& out, char letter,
                                   float scale);
// Replaces out by "x,y" pairs separated by blanks.
void LVectorImageFlattenPointList(const LList<LPointListableTemplate<float> >& points, LStringLongTemplate<char>& out,
                                  float scale);
// The tspans of the text's segments, their texts escaped for XML.
void LVectorImageTextSegmentsToSVG(LStringLongTemplate<char>& out, const LVectorImageText& text, float scale);
// Appends text escaped for XML character data and quoted attribute values; control characters
// other than tab are dropped.
void LVectorImageAppendEscapedXML(LStringLongTemplate<char>& out, const char* text, uint64_t length);
