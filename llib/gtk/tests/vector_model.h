// The whole model of a vector image as text, a line per element with every field the writer may
// carry, floats to the last bit and colours in the 8-bit channels the model compares: two images
// hold the same picture data when their texts agree.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "llib/graphics/vectorimage.h"
#include "vector_roundtrip.h"

namespace vgmodel {

// Nine significant digits tell any two different floats apart, so equal text means equal values.
// That holds for floats widened to double, as callers pass here; two doubles that differ further
// down would print alike. The leading space separates a value from whatever stands before it.
inline void Num(std::string& out, double v)
{
    // The longest float, such as " -1.17549435e-38", takes 16 characters, so 40 leave ample room,
    // even for a three-digit exponent.
    char text[40];
    snprintf(text, sizeof text, " %.9g", v);
    out += text;
}

// Only the six entries listed in the loop are printed. A difference in another entry of the matrix
// would not show in the description.
inline void Matrix(std::string& out, const char* name, const LMatrix<float>& m)
{
    out += std::string(" ") + name + "(";
    for (float v : {m.m00, m.m01, m.m10, m.m11, m.m30, m.m31}) Num(out, double(v));
    out += ")";
}

// Red, green and blue keep only their high byte, so 0x1234 and 0x12ff both print as 12 and compare
// equal. Alpha is printed undivided after the slash, so even a step of one in it shows.
inline void Colour(std::string& out, const LGuiColorAlpha& c)
{
    char text[40];
    snprintf(text, sizeof text, " #%02x%02x%02x/%u", c.red >> 8, c.green >> 8, c.blue >> 8, unsigned(c.alpha));
    out += text;
}

// The type decides which fields follow, and fields the type does not use are left out. Leftover
// values in them, such as the stops of a brush that is now solid, therefore cannot make two equal
// pictures differ.
inline void Brush(std::string& out, const char* name, const LBrushInfo& b)
{
    out += std::string(" ") + name + "{type " + std::to_string(b.type);
    if (b.type == kLBrushInfoSolid) Colour(out, b.colour);
    if (b.type == kLBrushInfoLinear || b.type == kLBrushInfoRadial) {
        out += " geometry";
        for (float v : b.geometry) Num(out, double(v));
        // The focal point is printed only when the flag is set, so its two values do not count in
        // a brush without one. A brush with a focal point and one without always read differently,
        // because the word itself is missing.
        if (b.hasFocal) {
            out += " focal";
            Num(out, double(b.focal[0]));
            Num(out, double(b.focal[1]));
        }
        out += " stops";
        // The second bound stops the loop at kLBrushInfoMaxStops even when stopCount claims more.
        // Offset and colour are printed as pairs, so exchanged colours show up as well as moved
        // stops.
        for (uint32_t i = 0; i < b.stopCount && i < kLBrushInfoMaxStops; ++i) {
            Num(out, double(b.stopOffsets[i]));
            Colour(out, b.stopColours[i]);
        }
        Matrix(out, "transform", b.gradientTransform);
    }
    out += "}";
}

// Flattens a path into groups of a type number, a colon and coordinates. It evens out differences
// in how segments are stored, so that a path split differently by the reader still compares equal;
// the segment order is kept.
inline void Path(std::string& out, const char* name, const LGraphicsPath& p)
{
    out += std::string(" ") + name + "{mode " + std::to_string(p.fillMode);
    // A polyline as its lines and a poly-Bezier as its curves, without figures of a start point
    // alone: the same outline.
    for (const LGraphicsPathSegment* s = p.first; s; s = s->next) {
        // A start point followed by the end of the path, another start or a close has no line or
        // curve. For example, start (5,5), start (10,10), line (20,10) prints the same as the path
        // without its first segment.
        if (s->type == LGraphicsPathSegmentStart &&
            (!s->next || s->next->type == LGraphicsPathSegmentStart || s->next->type == LGraphicsPathSegmentClose)) {
            // Moves onto the close that belongs to the dropped start, so the loop's own step goes
            // past both. Without this the close would be printed alone, and the path would differ
            // from one that never held the pair.
            if (s->next && s->next->type == LGraphicsPathSegmentClose) s = s->next;
            continue;
        }
        // The poly forms take the type number of their simple form; all other types keep their
        // own. The loop below then splits them into single lines or curves.
        const int type = s->type == LGraphicsPathSegmentPolyline      ? LGraphicsPathSegmentLine
                         : s->type == LGraphicsPathSegmentPolyBezier ? LGraphicsPathSegmentBezier
                                                                      : s->type;
        // A Bezier curve takes three points, two controls and its end; other segments are counted
        // point by point.
        const uint64_t each = type == LGraphicsPathSegmentBezier ? 3 : 1;
        for (uint64_t i = 0; s->points && i < s->pointCount; ++i) {
            // The type number is repeated at the start of each group. A poly-Bezier of six points
            // prints it at indices 0 and 3, just as two Bezier segments of three points would, and
            // a polyline of three points reads as three lines.
            if (i % each == 0) out += " " + std::to_string(type) + ":";
            Num(out, double(s->points[i].x));
            Num(out, double(s->points[i].y));
        }
        // Segments without points never enter the loop above, so their type is written here.
        // Otherwise a closing segment would vanish, and an open and a closed outline would read
        // alike.
        if (!s->points || s->pointCount == 0) out += " " + std::to_string(type) + ":";
        // Text in a path adds its characters and the name of its font after the coordinates. A
        // missing font prints as an empty name, and the font's other attributes are not compared
        // here.
        if (s->type == LGraphicsPathSegmentText)
            out += std::string(" '") + s->text.GetBuffer() + "' " + (s->font ? s->font->name : "");
    }
    out += "}";
}

// The percent sign keeps 50 and 50% apart, which have the same value but different meanings.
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

// The name is quoted so that its end is clear even when it holds spaces, commas or nothing.
inline void Font(std::string& out, const LFontAttributes& f)
{
    out += std::string(" font{'") + f.name + "'";
    Num(out, double(f.size));
    out += " unit " + std::to_string(f.unitKind) + " style " + std::to_string(f.style) + "}";
}

// Writes stroke first, then fill. Numbers follow each other without names in places, so the fixed
// order and the words between them are what give each number its meaning in a failure message.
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
    // The null check covers an array without storage. The brackets printed around the lengths keep
    // the last dash from being mistaken for the offset.
    for (uint64_t i = 0; k.dashArray.data && i < k.dashArray.size; ++i) Num(out, double(k.dashArray[i]));
    out += " ] offset";
    Num(out, double(k.dashOffset));
    // A gradient's opacity is in its stops; nothing reads the field then.
    const auto opacity = [&](const LBrushInfo& brush, float value) {
        // Every other brush type still prints its opacity.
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
    // An empty clip path is left out, so it reads the same as no clip path at all.
    if (!e.clipPath.IsEmpty()) Path(out, "clip", e.clipPath);
    // The marker word keeps startsCut in the text, so the same shapes grouped into different cuts
    // do not compare equal. Each shape is followed by the paths it lies within; only that one
    // level is visited.
    for (const LVectorImageClipShape* c = e.clipShapes.head; c; c = c->next) {
        out += c->startsCut ? " cut" : " shape";
        Path(out, "", c->path);
        for (const LVectorImageClipShape* w = c->within.head; w; w = w->next) Path(out, "within", w->path);
    }
    // The opacities keep their list order, so groups of 0.5 and 0.8 differ from 0.8 and 0.5,
    // although the product is the same.
    if (e.groupOpacities.size) {
        out += " groups";
        for (uint64_t i = 0; i < e.groupOpacities.size; ++i) Num(out, double(e.groupOpacities[i]));
    }
    if (e.groupsClosed) out += " closes " + std::to_string(e.groupsClosed);
    // An image element is not treated as a shape, so it must not reach this cast. The cast is
    // unchecked: a new element type that does not derive from LVectorImageShape has to be kept out
    // here too.
    if (e.type != LVectorImageElementTypeImage) Shape(out, static_cast<const LVectorImageShape&>(e));
    // Each case casts by the type number alone, so an element's type must match its real class. A
    // new kind of element needs its own case; until then only the common part above is compared.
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
    // Polygon and polyline print the same words and points; the type number at the start of the
    // line tells them apart.
    case LVectorImageElementTypePolygon:
        out += " points";
        Points(out, static_cast<const LVectorImagePolygon&>(e).points);
        break;
    case LVectorImageElementTypePolyline:
        out += " points";
        Points(out, static_cast<const LVectorImagePolyline&>(e).points);
        break;
    case LVectorImageElementTypePath:
        // Commands are printed with their parameters as stored, not resolved into an outline. A
        // relative command and the absolute one that draws the same line therefore count as
        // different, unlike the segments in Path above.
        for (const LVectorImagePathCommand* c = static_cast<const LVectorImagePath&>(e).commands.head; c; c = c->next) {
            out += " " + std::to_string(c->type) + ":";
            for (uint64_t i = 0; c->parameters.data && i < c->parameters.size; ++i) Num(out, double(c->parameters[i]));
        }
        break;
    case LVectorImageElementTypeImage: {
        const auto& c = static_cast<const LVectorImageImage&>(e);
        out += " at";
        for (const LVectorImageLength* l : {&c.x, &c.y, &c.width, &c.height}) Length(out, *l);
        // The picture's bytes are folded into one number, which stands for them in the text
        // together with their count. The order of the bytes matters, and the unsigned product
        // wraps on overflow by definition, so the result is the same on every run.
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
        // What was gathered in out so far, from the transform to the font and anchor, becomes the
        // prefix of each segment's line. Two segments give two full lines, whether they came from
        // one text element or two. The loop's e hides the parameter of the same name.
        for (const LVectorImageElement* e = t.segments; e; e = e->next) {
            const auto* s = static_cast<const LVectorImageTextSegment*>(e);
            lines += (lines.empty() ? "" : "\n") + out + " segment '" + s->text + "'";
            Num(lines, double(s->x));
            Num(lines, double(s->y));
            Num(lines, double(s->rotation));
        }
        // Returns the lines and not out, so a text without segments yields an empty string, which
        // VGDescribeModel skips.
        return lines;
    }
    case LVectorImageElementTypeTextArea: {
        const auto& t = static_cast<const LVectorImageTextArea&>(e);
        out += std::string(" '") + t.text.GetBuffer() + "'";
        // The four edges of the box and the rotation follow the quoted text in this order.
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
    // The frame of the picture fills the first line, so a difference in size or view box is
    // reported before any difference in an element.
    std::string out = "size";
    for (float v : {image.width, image.height, image.viewBox[0], image.viewBox[1], image.viewBox[2], image.viewBox[3],
                    image.millimetresPerUnitX, image.millimetresPerUnitY})
        vgmodel::Num(out, double(v));
    vgmodel::Matrix(out, "transform", image.transform);
    out += " depth " + std::to_string(image.bitDepth) + "\n";
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        const std::string element = vgmodel::Element(*e);
        // Empty descriptions are dropped instead of leaving a blank line, so a text without
        // segments does not count as a difference when the image read back lacks it.
        if (!element.empty()) out += element + "\n";
    }
    return out;
}

// The first line where two descriptions differ, with its neighbour, for a failure message.
inline std::string VGFirstDifference(const std::string& a, const std::string& b)
{
    // Ends as the length of the common beginning, or at the end of the shorter text when it is the
    // start of the longer one.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const size_t lineStart = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    // Long lines are cut to a window around the difference. With the line starting at 300 and the
    // difference at 500, the output starts at 400; a difference within the first 120 characters
    // shows the line from its start.
    const size_t start = at > lineStart + 120 ? at - 100 : lineStart;
    const auto line = [&](const std::string& s) {
        // On a last line without a newline, find returns npos and the minimum falls back to 200
        // characters past the difference; substr then stops at the end of the string.
        return s.substr(start, std::min(s.find('\n', at), at + 200) - start);
    };
    return "before: " + line(a) + "\nafter:  " + line(b);
}

// Success when the image written and read back holds the same model, field by field, and the
// text read back writes the same text again.
inline ::testing::AssertionResult VGModelKept(const LVectorImage& image)
{
    // The image goes through the writer and the reader once, and both models are compared as text.
    // The checks run in order of cause: nothing written, text that cannot be read, a changed
    // model, then unstable text.
    const std::string text = VGWriteSVGText(image);
    if (text.empty()) return ::testing::AssertionFailure() << "the writer wrote nothing";
    LVectorImage back;
    if (VGReadSVGText(text, back) != LProcessResultSuccess)
        return ::testing::AssertionFailure() << "the writer's text cannot be read back:\n" << text;
    const std::string before = VGDescribeModel(image), after = VGDescribeModel(back);
    if (before != after) return ::testing::AssertionFailure() << VGFirstDifference(before, after) << "\n" << text;
    // The second writing catches what the model's text evens out or leaves out, such as ids or the
    // way a path is split into segments.
    const std::string again = VGWriteSVGText(back);
    if (again != text)
        return ::testing::AssertionFailure() << "written again as another text:\n" << VGFirstDifference(text, again);
    return ::testing::AssertionSuccess();
}

// A generated picture: what it shows, and its SVG text.
struct VGModelCase {
    // Only the pointer is kept, so the name must outlive the case. The cases below use string
    // literals, which last for the whole run; a name built in a temporary string would dangle.
    const char* name;
    std::string svg;
};

// The size argument holds all attributes of the root element besides the namespaces, so a case can
// also pass a font or preserveAspectRatio through it. The body is inserted as it stands and must
// already be escaped, well-formed XML.
inline std::string VGModelSvg(const std::string& body,
                              const std::string& size = "width='120' height='90' viewBox='0 0 120 90'")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + size + ">" + body +
           "</svg>";
}

// A picture of each property the model holds, read from SVG as a placed picture is.
inline std::vector<VGModelCase> VGModelCases()
{
    // Shared by four gradients: an uneven offset, a translucent middle stop and a colour in rgb()
    // notation, so that offsets, alpha and colours each have something to lose on the way.
    const std::string stops = "<stop offset='0' stop-color='#f00'/><stop offset='0.3' stop-color='#00f' "
                              "stop-opacity='0.35'/><stop offset='1' stop-color='rgb(10,200,30)'/>";
    // Cases without a second argument get the default 120 by 90 frame. In the non-ASCII text the
    // literal is split before the letter e on purpose: a hex escape takes in all hex digits that
    // follow, so \x9F and e written together would be one escape too large for a char.
    return {
        {"every kind", VGModelSvg("<circle cx='20.5' cy='20.25' r='10.125' fill='#123456'/>"
                                "<ellipse cx='60' cy='20' rx='18.3' ry='9.7'/><line x1='1' y1='40' x2='119' y2='44' "
                                "stroke='#000'/><polyline points='5,60 25,80.5 45,60' stroke='#a50' fill='none'/>"
                                "<polygon points='75,60 115,60 95,85' fill='#909'/><rect x='5' y='5' width='30' "
                                "height='20' rx='4' ry='2.5'/>")},
        {"every path command", VGModelSvg("<path d='M10 10 L20 10 l5 5 H40 h3 V30 v2 C50 30 55 35 60 30 c2 2 4 2 6 0 "
                                        "S80 20 85 30 s5 5 10 0 Q100 40 105 30 q3 3 6 0 T115 40 t2 2 "
                                        "A8 5 30 1 0 90 60 a4 4 0 0 1 -8 0 Z m5 5 l3 3 z' stroke='#333' "
                                        "fill='#ff0' fill-rule='evenodd'/>")},
        {"transforms", VGModelSvg("<rect width='20' height='10' transform='rotate(33.3 10 10) skewX(12.5) "
                                "scale(1.1 0.7) translate(3.25 -1.125)'/><g transform='matrix(0.9 0.1 -0.2 1.3 "
                                "10.5 20.25)'><circle cx='30' cy='30' r='9'/></g>")},
        {"stroke styles", VGModelSvg("<path d='M10 10 L60 40 L110 10' fill='none' stroke='#036' stroke-width='6.5' "
                                   "stroke-linecap='round' stroke-linejoin='bevel' stroke-miterlimit='2.75'/>"
                                   "<path d='M10 50 L60 80 L110 50' fill='none' stroke='#036' stroke-width='4' "
                                   "stroke-linecap='square' stroke-linejoin='miter' stroke-miterlimit='11' "
                                   "stroke-dasharray='7.3 2.1 1.7' stroke-dashoffset='3.3'/>"
                                   "<path d='M10 70 L110 88' stroke='#000' stroke-linejoin='round' "
                                   "stroke-dasharray='0.1,0.2' stroke-dashoffset='-0.05'/>")},
        {"colours with alpha", VGModelSvg("<rect width='50' height='40' fill='rgba(200,100,50,0.33)' "
                                        "stroke='#0f08' stroke-width='3' stroke-opacity='0.61'/>"
                                        "<circle cx='80' cy='50' r='30' fill='#abc' fill-opacity='0.013' "
                                        "stroke='hsl(120,50%,50%)' opacity='0.77'/>")},
        {"gradients of every unit and spread", VGModelSvg(
            "<defs><linearGradient id='a' x1='0.1' y1='0.2' x2='0.9' y2='0.7' spreadMethod='repeat'>" + stops +
            "</linearGradient><linearGradient id='b' gradientUnits='userSpaceOnUse' x1='3' y1='5' x2='50.5' "
            "y2='9' gradientTransform='rotate(20)' spreadMethod='reflect'>" + stops + "</linearGradient>"
            "<radialGradient id='c' cx='0.45' cy='0.55' r='0.35' fx='0.3' fy='0.4' spreadMethod='pad'>" + stops +
            "</radialGradient><radialGradient id='d' gradientUnits='userSpaceOnUse' cx='90' cy='60' r='25' "
            "gradientTransform='matrix(1 0.3 0 0.6 2 5)' spreadMethod='repeat'>" + stops + "</radialGradient></defs>"
            "<rect x='5' y='5' width='50' height='35' fill='url(#a)' stroke='url(#b)' stroke-width='4'/>"
            "<ellipse cx='30' cy='65' rx='25' ry='20' fill='url(#c)' fill-opacity='0.7'/>"
            "<rect x='65' y='40' width='50' height='45' fill='url(#d)' stroke='url(#c)' stroke-width='3' "
            "stroke-opacity='0.4'/>")},
        {"clips and groups", VGModelSvg(
            "<defs><clipPath id='o'><rect x='10' y='10' width='80' height='60'/></clipPath>"
            "<clipPath id='i' clip-path='url(#o)'><circle cx='70' cy='45' r='40' clip-rule='evenodd'/></clipPath>"
            "<clipPath id='b' clipPathUnits='objectBoundingBox'><rect x='0.2' y='0' width='0.6' height='1'/>"
            "</clipPath></defs><g opacity='0.5'><g opacity='0.8'><rect width='120' height='90' fill='#06c' "
            "clip-path='url(#i)'/><rect x='5' y='5' width='30' height='30' transform='scale(1.5)' "
            "stroke='#000' stroke-dasharray='3 1' clip-path='url(#b)'/></g><circle cx='90' cy='70' r='15'/></g>"
            "<g opacity='0.3'/>")},
        {"uses, symbols, masks and nested viewports", VGModelSvg(
            "<defs><symbol id='s' viewBox='0 0 10 10'><circle cx='5' cy='5' r='4' fill='#0a0'/></symbol>"
            "<mask id='m'><rect width='60' height='60' fill='#fff'/></mask><path id='p' d='M0 0 h10 v5 z'/></defs>"
            "<use xlink:href='#s' x='3.5' y='4' width='30' height='20' opacity='0.6'/>"
            "<use xlink:href='#p' transform='translate(40.25 7) rotate(15)' fill='#c0c'/>"
            "<rect x='70' y='5' width='40' height='30' fill='#39c' mask='url(#m)'/>"
            "<svg x='10' y='45' width='50' height='40' viewBox='-5 -5 20 10' preserveAspectRatio='xMaxYMin slice'>"
            "<rect x='-5' y='-5' width='30' height='30' fill='#a00' stroke='#000' stroke-width='0.5'/></svg>")},
        {"texts", VGModelSvg(
            "<text x='5' y='20' font-family='DejaVu Serif' font-size='13.7' font-weight='bold' font-style='italic' "
            "text-decoration='underline'>Bold &amp; <tspan fill='#c00' font-size='9.25'>spans</tspan> "
            "<tspan x='60' dy='4.5' text-anchor='end' font-weight='normal'>placed</tspan></text>"
            "<text x='60' y='50' text-anchor='middle' font-family='DejaVu Sans Mono' font-size='11' "
            "text-decoration='line-through' stroke='#00f' stroke-width='0.3' rotate='5 10 -15'>turned</text>"
            "<text x='5' y='80' font-family='DejaVu Sans' font-size='10' white-space='pre'>  kept   blanks </text>",
            "width='120' height='90' viewBox='0 0 120 90' font-family='DejaVu Sans' font-size='12'")},
        {"non-ASCII and XML-special text", VGModelSvg(
            "<text x='5' y='30' font-family='DejaVu Sans' font-size='12'>Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 "
            "\xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93 &lt;a href=&quot;x&quot;&gt; &amp;amp; &apos;q&apos; ]]&gt;</text>"
            "<text x='5' y='60' font-family='Caf\xC3\xA9 &amp; &quot;Co&quot;, DejaVu Sans' font-size='12'>"
            "\xF0\x9F\x98\x80 emoji</text>")},
        {"numbers of every magnitude", VGModelSvg(
            "<rect x='0.1234567' y='1e-7' width='33.333333' height='0.0000012' fill='#000'/>"
            "<path d='M1e-6 2.5e-5 L0.33333334 0.6666667 L12345.678 -0.000001 Z' stroke='#000' "
            "stroke-width='1e-5'/><circle cx='1e20' cy='-3e19' r='1e21'/><line x1='0' y1='0' x2='1e-30' "
            "y2='7e-38' stroke='#000'/><rect width='5' height='5' transform='matrix(1e-8 0 0 3e7 0.1 1e-9)'/>",
            "width='120.5' height='90.25' viewBox='0.001 -0.002 0.3333333 1e-3'")},
        {"a tiny view box", VGModelSvg("<circle cx='0.0004' cy='0.0003' r='0.00025' fill='#c30' stroke='#000' "
                                     "stroke-width='0.00002'/>",
                                     "width='100' height='80' viewBox='0 0 0.001 0.0008'")},
        {"empty elements", VGModelSvg("<g/><path d=''/><text x='5' y='5'></text><rect width='0' height='5'/>"
                                    "<polyline points=''/><g opacity='0.5'></g><circle r='0'/>"
                                    "<rect x='1' y='1' width='2' height='2'/>")},
        {"an embedded picture", VGModelSvg(
            "<image x='10.5' y='10' width='60.25' height='40' preserveAspectRatio='xMidYMid meet' "
            "transform='rotate(10)' xlink:href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABy"
            "tg0kAAAAFklEQVR4nGP4z8DA8J+BgYGJgYGBAQAe/AL+VQ5OpwAAAABJRU5ErkJggg=='/>")},
        {"the picture's size and alignment", VGModelSvg("<rect width='100' height='100' fill='#39c'/>",
                                                      "width='300.5' height='100.25' viewBox='-10.5 3.25 100 100' "
                                                      "preserveAspectRatio='xMaxYMid slice'")},
    };
}
