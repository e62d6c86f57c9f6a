// The whole model of a vector image as text, a line per element with every field the writer may
// carry, floats to the last bit and colours in the 8-bit channels the model compares: two images
// hold the same picture data when their texts agree.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "llib/graphics/vectorimage.h"
#include "vector_roundtrip.h"

namespace vgmodel {

inline void Num(std::string& out, double v)
{
    char text[40];
    snprintf(text, sizeof text, " %.9g", v);
    out += text;
}

inline void Matrix(std::string& out, const char* name, const LMatrix<float>& m)
{
    out += std::string(" ") + name + "(";
    for (float v : {m.m00, m.m01, m.m10, m.m11, m.m30, m.m31}) Num(out, double(v));
    out += ")";
}

inline void Colour(std::string& out, const LGuiColorAlpha& c)
{
    char text[40];
    snprintf(text, sizeof text, " #%02x%02x%02x/%u", c.red >> 8, c.green >> 8, c.blue >> 8, unsigned(c.alpha));
    out += text;
}

inline void Brush(std::string& out, const char* name, const LBrushInfo& b)
{
    out += std::string(" ") + name + "{type " + std::to_string(b.type);
    if (b.type == kLBrushInfoSolid) Colour(out, b.colour);
    if (b.type == kLBrushInfoLinear || b.type == kLBrushInfoRadial) {
        out += " geometry";
        for (float v : b.geometry) Num(out, double(v));
        if (b.hasFocal) {
            out += " focal";
            Num(out, double(b.focal[0]));
            Num(out, double(b.focal[1]));
        }
        out += " stops";
        for (uint32_t i = 0; i < b.stopCount && i < kLBrushInfoMaxStops; ++i) {
            Num(out, double(b.stopOffsets[i]));
            Colour(out, b.stopColours[i]);
        }
        Matrix(out, "transform", b.gradientTransform);
    }
    out += "}";
}

inline void Path(std::string& out, const char* name, const LGraphicsPath& p)
{
    out += std::string(" ") + name + "{mode " + std::to_string(p.fillMode);
    // A polyline as its lines and a poly-Bezier as its curves, without figures of a start point
    // alone: the same outline.
    for (const LGraphicsPathSegment* s = p.first; s; s = s->next) {
        if (s->type == LGraphicsPathSegmentStart &&
            (!s->next || s->next->type == LGraphicsPathSegmentStart || s->next->type == LGraphicsPathSegmentClose)) {
            if (s->next && s->next->type == LGraphicsPathSegmentClose) s = s->next;
            continue;
        }
        const int type = s->type == LGraphicsPathSegmentPolyline      ? LGraphicsPathSegmentLine
                         : s->type == LGraphicsPathSegmentPolyBezier ? LGraphicsPathSegmentBezier
                                                                      : s->type;
        const uint64_t each = type == LGraphicsPathSegmentBezier ? 3 : 1;
        for (uint64_t i = 0; s->points && i < s->pointCount; ++i) {
            if (i % each == 0) out += " " + std::to_string(type) + ":";
            Num(out, double(s->points[i].x));
            Num(out, double(s->points[i].y));
        }
        if (!s->points || s->pointCount == 0) out += " " + std::to_string(type) + ":";
        if (s->type == LGraphicsPathSegmentText)
            out += std::string(" '") + s->text.GetBuffer() + "' " + (s->font ? s->font->name : "");
    }
    out += "}";
}

inline void Length(std::string& out, const LVectorImageLength& l)
{
    Num(out, double(l.value));
    if (l.percent) out += "%";
}

inline void Points(std::string& out, const LList<LPointListableTemplate<float> >& points)
{
    for (const LPointListableTemplate<float>* p = points.head; p; p = p->next) {
        Num(out, double(p->x));
        Num(out, double(p->y));
    }
}

inline void Font(std::string& out, const LFontAttributes& f)
{
    out += std::string(" font{'") + f.name + "'";
    Num(out, double(f.size));
    out += " unit " + std::to_string(f.unitKind) + " style " + std::to_string(f.style) + "}";
}

inline void Shape(std::string& out, const LVectorImageShape& s)
{
    const LVectorImageStrokeInfo& k = s.stroke;
    Brush(out, "stroke", k.brush);
    out += " width";
    Num(out, double(k.width));
    if (k.widthIsPercentage) out += "%";
    out += " join " + std::to_string(k.lineJoin) + " miter";
    Num(out, double(k.miterLimit));
    out += " cap " + std::to_string(k.lineCap) + " dash " + std::to_string(k.dashStyle) + " [";
    for (uint64_t i = 0; k.dashArray.data && i < k.dashArray.size; ++i) Num(out, double(k.dashArray[i]));
    out += " ] offset";
    Num(out, double(k.dashOffset));
    // A gradient's opacity is in its stops; nothing reads the field then.
    const auto opacity = [&](const LBrushInfo& brush, float value) {
        if (brush.type == kLBrushInfoLinear || brush.type == kLBrushInfoRadial) return;
        out += " opacity";
        Num(out, double(value));
    };
    opacity(k.brush, k.opacity);
    Brush(out, "fill", s.fill.brush);
    out += " spread " + std::to_string(s.fill.spreadMethod) + " rule " + std::to_string(s.fill.fillRule);
    opacity(s.fill.brush, s.fill.opacity);
}

// Every field of the element that drawing or writing reads.
inline std::string Element(const LVectorImageElement& e)
{
    // Ids are not written: nothing draws or finds an element by its id.
    std::string out = "type " + std::to_string(e.type);
    Matrix(out, "transform", e.transform);
    if (!e.clipPath.IsEmpty()) Path(out, "clip", e.clipPath);
    for (const LVectorImageClipShape* c = e.clipShapes.head; c; c = c->next) {
        out += c->startsCut ? " cut" : " shape";
        Path(out, "", c->path);
        for (const LVectorImageClipShape* w = c->within.head; w; w = w->next) Path(out, "within", w->path);
    }
    if (e.groupOpacities.size) {
        out += " groups";
        for (uint64_t i = 0; i < e.groupOpacities.size; ++i) Num(out, double(e.groupOpacities[i]));
    }
    if (e.groupsClosed) out += " closes " + std::to_string(e.groupsClosed);
    if (e.type != LVectorImageElementTypeImage) Shape(out, static_cast<const LVectorImageShape&>(e));
    switch (e.type) {
    case LVectorImageElementTypeCircle: {
        const auto& c = static_cast<const LVectorImageCircle&>(e);
        out += " at";
        for (const LVectorImageLength* l : {&c.cx, &c.cy, &c.r}) Length(out, *l);
        break;
    }
    case LVectorImageElementTypeEllipse: {
        const auto& c = static_cast<const LVectorImageEllipse&>(e);
        out += " at";
        for (const LVectorImageLength* l : {&c.cx, &c.cy, &c.rx, &c.ry}) Length(out, *l);
        break;
    }
    case LVectorImageElementTypeLine: {
        const auto& c = static_cast<const LVectorImageLine&>(e);
        out += " at";
        for (const LVectorImageLength* l : {&c.x1, &c.y1, &c.x2, &c.y2}) Length(out, *l);
        break;
    }
    case LVectorImageElementTypeRect: {
        const auto& c = static_cast<const LVectorImageRect&>(e);
        out += " at";
        for (const LVectorImageLength* l : {&c.x, &c.y, &c.width, &c.height, &c.rx, &c.ry}) Length(out, *l);
        break;
    }
    case LVectorImageElementTypePolygon:
        out += " points";
        Points(out, static_cast<const LVectorImagePolygon&>(e).points);
        break;
    case LVectorImageElementTypePolyline:
        out += " points";
        Points(out, static_cast<const LVectorImagePolyline&>(e).points);
        break;
    case LVectorImageElementTypePath:
        for (const LVectorImagePathCommand* c = static_cast<const LVectorImagePath&>(e).commands.head; c; c = c->next) {
            out += " " + std::to_string(c->type) + ":";
            for (uint64_t i = 0; c->parameters.data && i < c->parameters.size; ++i) Num(out, double(c->parameters[i]));
        }
        break;
    case LVectorImageElementTypeImage: {
        const auto& c = static_cast<const LVectorImageImage&>(e);
        out += " at";
        for (const LVectorImageLength* l : {&c.x, &c.y, &c.width, &c.height}) Length(out, *l);
        uint64_t sum = 1469598103934665603ull;
        for (uint64_t i = 0; c.picture.data && i < c.picture.size; ++i) sum = (sum ^ c.picture[i]) * 1099511628211ull;
        out += " picture " + std::to_string(c.picture.size) + " bytes " + std::to_string(sum);
        break;
    }
    case LVectorImageElementTypeText: {
        const auto& t = static_cast<const LVectorImageText&>(e);
        Font(out, t.font);
        out += " anchor " + std::to_string(t.anchor) + (t.genericFamilyAfter ? " generic" : "");
        // A line per segment with all that draws it: placed segments are the same picture in one
        // text or in several.
        std::string lines;
        for (const LVectorImageTextSegment* s = t.segments; s; s = static_cast<const LVectorImageTextSegment*>(s->next)) {
            lines += (lines.empty() ? "" : "\n") + out + " segment '" + s->text + "'";
            Num(lines, double(s->x));
            Num(lines, double(s->y));
            Num(lines, double(s->rotation));
        }
        return lines;
    }
    case LVectorImageElementTypeTextArea: {
        const auto& t = static_cast<const LVectorImageTextArea&>(e);
        out += std::string(" '") + t.text.GetBuffer() + "'";
        for (float v : {t.box.left, t.box.top, t.box.right, t.box.bottom, t.rotation}) Num(out, double(v));
        Font(out, t.font);
        break;
    }
    default: break;
    }
    return out;
}

}  // namespace vgmodel

// The image's model as text: its frame, then a line per element.
inline std::string VGDescribeModel(const LVectorImage& image)
{
    std::string out = "size";
    for (float v : {image.width, image.height, image.viewBox[0], image.viewBox[1], image.viewBox[2], image.viewBox[3],
                    image.millimetresPerUnitX, image.millimetresPerUnitY})
        vgmodel::Num(out, double(v));
    vgmodel::Matrix(out, "transform", image.transform);
    out += " depth " + std::to_string(image.bitDepth) + "\n";
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        const std::string element = vgmodel::Element(*e);
        if (!element.empty()) out += element + "\n";
    }
    return out;
}

// The first line where two descriptions differ, with its neighbour, for a failure message.
inline std::string VGFirstDifference(const std::string& a, const std::string& b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t lineStart = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    const size_t start = at > lineStart + 120 ? at - 100 : lineStart;
    const auto line = [&](const std::string& s) { return s.substr(start, std::min(s.find('\n', at), at + 200) - start); };
    return "before: " + line(a) + "\nafter:  " + line(b);
}

// Success when the image written and read back holds the same model, field by field, and the
// text read back writes the same text again.
inline ::testing::AssertionResult VGModelKept(const LVectorImage& image)
{
    const std::string text = VGWriteSVGText(image);
    if (text.empty()) return ::testing::AssertionFailure() << "the writer wrote nothing";
    LVectorImage back;
    if (VGReadSVGText(text, back) != LProcessResultSuccess)
        return ::testing::AssertionFailure() << "the writer's text cannot be read back:\n" << text;
    const std::string before = VGDescribeModel(image), after = VGDescribeModel(back);
    if (before != after) return ::testing::AssertionFailure() << VGFirstDifference(before, after) << "\n" << text;
    const std::string again = VGWriteSVGText(back);
    if (again != text) return ::testing::AssertionFailure() << "written again as another text:\n" << VGFirstDifference(text, again);
    return ::testing::AssertionSuccess();
}
