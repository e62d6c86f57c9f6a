// The SVG writer: one line of markup after the XML declaration, single-quoted attributes,
// lengths in user units with six decimals, gradients and clip paths in one defs block.
#include "llib/graphics/vectorimagewriter.h"

#include <cmath>
#include <cstring>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"
#include "llib/net/base64.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

LVectorImageTextAreaConverter gTextAreaConverter = nullptr;

void AppendLength(LStringLongTemplate<char>& out, const LVectorImageLength& length)
{
    if (length.percent)
        out.tsprintfappend("%f%%", double(length.value) * 100.0);
    else
        out.tsprintfappend("%f", double(length.value));
}

void AppendAttributeLength(LStringLongTemplate<char>& out, const char* name, const LVectorImageLength& length)
{
    out.Append(name);
    AppendLength(out, length);
    out.Append("'");
}

void AppendColour(LStringLongTemplate<char>& out, const LGuiColorAlpha& c)
{
    out.tsprintfappend("#%02x%02x%02x", unsigned(c.red >> 8), unsigned(c.green >> 8), unsigned(c.blue >> 8));
}

void AppendMatrix(LStringLongTemplate<char>& out, const LMatrix<float>& m, float scale)
{
    out.tsprintfappend("matrix(%f,%f,%f,%f,%f,%f)", double(m.m00), double(m.m01), double(m.m10), double(m.m11),
                       double(m.m30 * scale), double(m.m31 * scale));
}

const char* SpreadName(uint32_t spread)
{
    switch (spread) {
    case 0: return "pad";
    case 1: return "reflect";
    case 2: return "repeat";
    default: return "";
    }
}

const LBrushInfo& BrushOf(const LVectorImageShape& shape, LVectorImageBrushType which)
{
    return which == LVectorImageBrushTypeStroke ? shape.stroke.brush : shape.fill.brush;
}

void AppendStops(LStringLongTemplate<char>& definitions, const LBrushInfo& brush)
{
    const uint32_t count = brush.stopCount < kLBrushInfoMaxStops ? brush.stopCount : kLBrushInfoMaxStops;
    for (uint32_t i = 0; i < count; ++i) {
        const LGuiColorAlpha& c = brush.stopColours[i];
        definitions.tsprintfappend("<stop offset='%f' stop-color='#%02x%02x%02x' stop-opacity='%f'/>",
                                   double(brush.stopOffsets[i]), unsigned(c.red >> 8), unsigned(c.green >> 8),
                                   unsigned(c.blue >> 8), double(c.alpha) / 255.0);
    }
}

// " gradientTransform='matrix(...)'" unless the transform is the identity.
void AppendGradientTransform(LStringLongTemplate<char>& definitions, const LMatrix<float>& m, float scale)
{
    if (m.m00 == 1 && m.m01 == 0 && m.m10 == 0 && m.m11 == 1 && m.m30 == 0 && m.m31 == 0) return;
    definitions.tsprintfappend(" gradientTransform='matrix(%f,%f,%f,%f,%f,%f)'", double(m.m00), double(m.m01),
                               double(m.m10), double(m.m11), double(m.m30 * scale), double(m.m31 * scale));
}

// Writes a paint reference for a gradient brush; false for any other type.
bool AppendGradientPaint(LStringLongTemplate<char>& out, LStringLongTemplate<char>& definitions, uint64_t& counter,
                         const LVectorImageShape& shape, LVectorImageBrushType which, const char* attribute)
{
    const uint32_t type = BrushOf(shape, which).type;
    if (type != kLBrushInfoLinear && type != kLBrushInfoRadial) return false;
    LStringLongTemplate<char> id;
    if (type == kLBrushInfoLinear)
        LVectorImageCreateLinearGradientSVG(definitions, id, counter, shape, which, 1);
    else
        LVectorImageCreateRadialGradientSVG(definitions, id, counter, shape, which, 1);
    out.Append(" ");
    out.Append(attribute);
    out.Append("='url(#");
    out.Append(id);
    out.Append(")'");
    return true;
}

// The opacity written for a brush: a solid colour's own alpha stands in for an opacity of 1.
double EffectiveOpacity(const LBrushInfo& brush, float opacity)
{
    if (brush.type == kLBrushInfoSolid && brush.colour.alpha != 255 && std::fabs(opacity - 1.0f) <= kEpsilon)
        return double(brush.colour.alpha) / 255.0;
    return double(opacity);
}

void AppendTextMarkup(LStringLongTemplate<char>& body, LStringLongTemplate<char>& definitions, uint64_t& counter,
                      const LVectorImageText& text)
{
    const LFontAttributes& font = text.font;
    body.Append("<text font-family='");
    LVectorImageAppendEscapedXML(body, font.name, strnlen(font.name, sizeof font.name));
    const char* anchor = text.anchor == 0 ? "start" : text.anchor == 1 ? "middle" : text.anchor == 2 ? "end" : "";
    body.tsprintfappend("' font-size='%fmm' font-style='%s' font-weight='%s' text-anchor='%s'",
                        double(float(double(font.size) / 96.0 * 25.4)),
                        (font.style & LFontStyleItalic) ? "italic" : "normal",
                        (font.style & LFontStyleBold) ? "bold" : "normal", anchor);
    if (font.style & LFontStyleUnderline)
        body.Append(" text-decoration='underline'");
    else if (font.style & LFontStyleStrikeThrough)
        body.Append(" text-decoration='line-through'");
    else
        body.Append(" text-decoration='none'");
    LVectorImageShapeToSVG(body, definitions, counter, text, 1);
    body.Append(">");
    LVectorImageTextSegmentsToSVG(body, text, 1);
    body.Append("</text>");
}

void AppendElement(LStringLongTemplate<char>& body, LStringLongTemplate<char>& definitions, uint64_t& counter,
                   const LVectorImageElement& element)
{
    switch (element.type) {
    case LVectorImageElementTypeCircle: {
        const auto& e = static_cast<const LVectorImageCircle&>(element);
        AppendAttributeLength(body, "<circle cx='", e.cx);
        AppendAttributeLength(body, " cy='", e.cy);
        AppendAttributeLength(body, " r='", e.r);
        LVectorImageShapeToSVG(body, definitions, counter, e, 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypeEllipse: {
        const auto& e = static_cast<const LVectorImageEllipse&>(element);
        AppendAttributeLength(body, "<ellipse cx='", e.cx);
        AppendAttributeLength(body, " cy='", e.cy);
        AppendAttributeLength(body, " rx='", e.rx);
        AppendAttributeLength(body, " ry='", e.ry);
        LVectorImageShapeToSVG(body, definitions, counter, e, 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypeLine: {
        const auto& e = static_cast<const LVectorImageLine&>(element);
        AppendAttributeLength(body, "<line x1='", e.x1);
        AppendAttributeLength(body, " y1='", e.y1);
        AppendAttributeLength(body, " x2='", e.x2);
        AppendAttributeLength(body, " y2='", e.y2);
        LVectorImageShapeToSVG(body, definitions, counter, e, 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypePolygon:
    case LVectorImageElementTypePolyline: {
        const bool polygon = element.type == LVectorImageElementTypePolygon;
        const LList<LPointListableTemplate<float> >& points =
            polygon ? static_cast<const LVectorImagePolygon&>(element).points
                    : static_cast<const LVectorImagePolyline&>(element).points;
        LStringLongTemplate<char> list;
        LVectorImageFlattenPointList(points, list, 1);
        body.Append(polygon ? "<polygon points='" : "<polyline points='");
        body.Append(list);
        body.Append("'");
        LVectorImageShapeToSVG(body, definitions, counter, static_cast<const LVectorImageShape&>(element), 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypeRect: {
        const auto& e = static_cast<const LVectorImageRect&>(element);
        AppendAttributeLength(body, "<rect x='", e.x);
        AppendAttributeLength(body, " y='", e.y);
        AppendAttributeLength(body, " width='", e.width);
        AppendAttributeLength(body, " height='", e.height);
        AppendAttributeLength(body, " rx='", e.rx);
        AppendAttributeLength(body, " ry='", e.ry);
        LVectorImageShapeToSVG(body, definitions, counter, e, 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypePath: {
        const auto& e = static_cast<const LVectorImagePath&>(element);
        LStringLongTemplate<char> data;
        LVectorImagePathCommandsToSVG(e.commands, data, 1);
        body.Append("<path d='");
        body.Append(data);
        body.Append("'");
        LVectorImageShapeToSVG(body, definitions, counter, e, 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypeImage: {
        const auto& e = static_cast<const LVectorImageImage&>(element);
        if (!e.picture.data || e.picture.size == 0) break;
        AppendAttributeLength(body, "<image x='", e.x);
        AppendAttributeLength(body, " y='", e.y);
        AppendAttributeLength(body, " width='", e.width);
        AppendAttributeLength(body, " height='", e.height);
        LStringLongTemplate<char> encoded;
        LBase64Encode(e.picture.data, e.picture.size, encoded, kLBase64NoLineBreaks);
        body.Append(" xlink:href='data:image/png;base64,");
        body.Append(encoded);
        body.Append("'");
        LVectorImageElementToSVG(body, e, 1);
        body.Append("/>");
        break;
    }
    case LVectorImageElementTypeText:
        AppendTextMarkup(body, definitions, counter, static_cast<const LVectorImageText&>(element));
        break;
    case LVectorImageElementTypeTextArea: {
        if (!gTextAreaConverter) break;
        LVectorImageText* text = gTextAreaConverter(static_cast<const LVectorImageTextArea&>(element));
        if (!text) break;
        AppendTextMarkup(body, definitions, counter, *text);
        delete text;
        break;
    }
    default:
        break;
    }
}

}  // namespace

void LVectorImageSetTextAreaConverter(LVectorImageTextAreaConverter converter) { gTextAreaConverter = converter; }

LVectorImageTextAreaConverter LVectorImageGetTextAreaConverter() { return gTextAreaConverter; }

void LVectorImageAppendEscapedXML(LStringLongTemplate<char>& out, const char* text, uint64_t length)
{
    if (!text) return;
    uint64_t runStart = 0;
    for (uint64_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)text[i];
        const char* replacement = nullptr;
        switch (c) {
        case '&': replacement = "&amp;"; break;
        case '<': replacement = "&lt;"; break;
        case '>': replacement = "&gt;"; break;
        case '"': replacement = "&quot;"; break;
        case '\'': replacement = "&#39;"; break;
        default:
            // XML 1.0 has no place for control characters other than tab and the line ends;
            // line ends are handled by the callers that write lines.
            if (c < 0x20 && c != '\t') replacement = "";
            break;
        }
        if (!replacement) continue;
        if (i > runStart) out.Append(text + runStart, i - runStart);
        out.Append(replacement);
        runStart = i + 1;
    }
    if (length > runStart) out.Append(text + runStart, length - runStart);
}

void LVectorImageElementToSVG(LStringLongTemplate<char>& out, const LVectorImageElement& element, float scale)
{
    out.Append(" transform='");
    AppendMatrix(out, element.transform, scale);
    out.Append("'");
}

void LVectorImageShapeToSVG(LStringLongTemplate<char>& out, LStringLongTemplate<char>& definitions, uint64_t& counter,
                            const LVectorImageShape& shape, float scale)
{
    const LVectorImageStrokeInfo& stroke = shape.stroke;
    // 1. Stroke paint.
    switch (stroke.brush.type) {
    case kLBrushInfoNone: out.Append(" stroke='none'"); break;
    case kLBrushInfoSolid:
        out.Append(" stroke='");
        AppendColour(out, stroke.brush.colour);
        out.Append("'");
        break;
    default: (void)AppendGradientPaint(out, definitions, counter, shape, LVectorImageBrushTypeStroke, "stroke"); break;
    }
    // 2. Width, cap, join, miter limit.
    out.Append(" stroke-width='");
    if (stroke.widthIsPercentage)
        out.tsprintfappend("%f%%", double(stroke.width) * 100.0);
    else
        out.tsprintfappend("%f", double(stroke.width * scale));
    const char* cap = stroke.lineCap == 0 ? "butt" : stroke.lineCap == 1 ? "square" : stroke.lineCap == 2 ? "round" : "";
    const char* join =
        stroke.lineJoin == 0 ? "miter" : stroke.lineJoin == 1 ? "bevel" : stroke.lineJoin == 2 ? "round" : "";
    out.tsprintfappend("' stroke-linecap='%s' stroke-linejoin='%s' stroke-miterlimit='%f'", cap, join,
                       double(stroke.miterLimit));
    // 3. Dashes.
    switch (stroke.dashStyle) {
    case 1: out.Append(" stroke-dasharray='18,6'"); break;
    case 2: out.Append(" stroke-dasharray='3,3'"); break;
    case 3: out.Append(" stroke-dasharray='9,6,3,6'"); break;
    case 4: out.Append(" stroke-dasharray='9,3,3,3,3,3'"); break;
    case 5:
        if (stroke.dashArray.data && stroke.dashArray.size > 0) {
            out.Append(" stroke-dasharray='");
            for (uint64_t i = 0; i + 1 < stroke.dashArray.size; ++i)
                out.tsprintfappend("%f,", double(stroke.dashArray[i]));
            out.tsprintfappend("%f' ", double(stroke.dashArray[stroke.dashArray.size - 1]));
        }
        break;
    default: break;
    }
    // 4. Stroke opacity, 5. transform.
    out.tsprintfappend(" stroke-opacity='%f' ", EffectiveOpacity(stroke.brush, stroke.opacity));
    LVectorImageElementToSVG(out, shape, scale);
    // 6. Fill.
    if (shape.type == LVectorImageElementTypeLine || shape.type == LVectorImageElementTypePolyline) {
        out.Append(" fill='none'");
    } else {
        const LVectorImageFillInfo& fill = shape.fill;
        switch (fill.brush.type) {
        case kLBrushInfoNone: out.Append(" fill='none'"); break;
        case kLBrushInfoSolid:
            out.Append(" fill='");
            AppendColour(out, fill.brush.colour);
            out.Append("'");
            break;
        default: (void)AppendGradientPaint(out, definitions, counter, shape, LVectorImageBrushTypeFill, "fill"); break;
        }
        const char* rule = fill.fillRule == 0 ? "nonzero" : fill.fillRule == 1 ? "evenodd" : "";
        out.tsprintfappend(" fill-rule='%s' fill-opacity='%f'", rule, EffectiveOpacity(fill.brush, fill.opacity));
    }
    // 7. Clip path.
    if (!shape.clipPath.IsEmpty()) {
        LStringLongTemplate<char> id;
        LVectorImageCreateClipPath(definitions, id, counter, shape.clipPath, scale);
        out.Append(" clip-path='url(#");
        out.Append(id);
        out.Append(")'");
    }
}

void LVectorImageCreateLinearGradientSVG(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id,
                                         uint64_t& counter, const LVectorImageShape& shape,
                                         LVectorImageBrushType which, float scale)
{
    const LBrushInfo& brush = BrushOf(shape, which);
    id.sprintf("LinearGradient%06llu", (unsigned long long)counter++);
    definitions.tsprintfappend(
        "<linearGradient id='%s' gradientUnits='userSpaceOnUse' x1='%f' y1='%f' x2='%f' y2='%f' spreadMethod='%s'",
        id.GetBuffer(), double(brush.geometry[0] * scale), double(brush.geometry[1] * scale),
        double(brush.geometry[2] * scale), double(brush.geometry[3] * scale), SpreadName(shape.fill.spreadMethod));
    AppendGradientTransform(definitions, brush.gradientTransform, scale);
    definitions.Append(">");
    AppendStops(definitions, brush);
    definitions.Append("</linearGradient>");
}

void LVectorImageCreateRadialGradientSVG(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id,
                                         uint64_t& counter, const LVectorImageShape& shape,
                                         LVectorImageBrushType which, float scale)
{
    const LBrushInfo& brush = BrushOf(shape, which);
    id.sprintf("RadialGradient%06llu", (unsigned long long)counter++);
    definitions.tsprintfappend(
        "<radialGradient id='%s' gradientUnits='userSpaceOnUse' cx='%f' cy='%f' r='%f' spreadMethod='%s'",
        id.GetBuffer(), double(brush.geometry[0] * scale), double(brush.geometry[1] * scale),
        double(brush.geometry[2] * scale), SpreadName(shape.fill.spreadMethod));
    // Unequal radii are a circle of the first one squeezed about the centre.
    LMatrix<float> ellipse;
    if (brush.geometry[2] != 0 && brush.geometry[3] != brush.geometry[2]) {
        ellipse.m11 = brush.geometry[3] / brush.geometry[2];
        ellipse.m31 = brush.geometry[1] * (1 - ellipse.m11);
    }
    AppendGradientTransform(definitions, LMatrixMultiply(ellipse, brush.gradientTransform), scale);
    definitions.Append(">");
    // SVG counts radial stops from the centre.
    LBrushInfo svgStops = brush;
    LBrushInfoFlipRadialStops(svgStops);
    AppendStops(definitions, svgStops);
    definitions.Append("</radialGradient>");
}

void LVectorImageCreateClipPath(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id, uint64_t& counter,
                                const LGraphicsPath& path, float scale)
{
    id.sprintf("ClipPath%06llu", (unsigned long long)counter++);
    LStringLongTemplate<char> markup;
    LVectorImageGraphicsPathToSVG(path, markup, scale);
    definitions.tsprintfappend("<clipPath id='%s' clip-rule='%s'>", id.GetBuffer(),
                               path.fillMode == 1 ? "nonzero" : "evenodd");
    definitions.Append(markup);
    definitions.Append("</clipPath>");
}

void LVectorImageGraphicsPathToSVG(const LGraphicsPath& path, LStringLongTemplate<char>& out, float scale)
{
    out.Clear();
    LStringLongTemplate<char> pending;
    auto flush = [&]() {
        if (pending.IsEmpty()) return;
        out.Append("<path d='");
        out.Append(pending);
        out.Append("'/>");
        pending.Clear();
    };
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        const LPointTemplate<float>* p = s->points;
        const uint64_t n = p ? s->pointCount : 0;
        if (s->type == LGraphicsPathSegmentClose) {
            pending.Append("Z");
            continue;
        }
        if (n == 0) continue;
        switch (s->type) {
        case LGraphicsPathSegmentStart:
            pending.tsprintfappend(" M%f,%f", double(p[0].x * scale), double(p[0].y * scale));
            break;
        case LGraphicsPathSegmentLine:
            pending.tsprintfappend(" L%f,%f", double(p[0].x * scale), double(p[0].y * scale));
            break;
        case LGraphicsPathSegmentBezier:
            if (n >= 3)
                pending.tsprintfappend(" C%f,%f %f,%f %f,%f", double(p[0].x * scale), double(p[0].y * scale),
                                       double(p[1].x * scale), double(p[1].y * scale), double(p[2].x * scale),
                                       double(p[2].y * scale));
            break;
        case LGraphicsPathSegmentPolyline:
            // The points continue the figure: a move here would cut it before its close.
            pending.Append(" L");
            for (uint64_t i = 0; i < n; ++i)
                pending.tsprintfappend(i ? " %f,%f" : "%f,%f", double(p[i].x * scale), double(p[i].y * scale));
            break;
        case LGraphicsPathSegmentPolyBezier:
            for (uint64_t i = 0; i + 2 < n; i += 3)
                pending.tsprintfappend(" C%f,%f %f,%f %f,%f", double(p[i].x * scale), double(p[i].y * scale),
                                       double(p[i + 1].x * scale), double(p[i + 1].y * scale),
                                       double(p[i + 2].x * scale), double(p[i + 2].y * scale));
            break;
        case LGraphicsPathSegmentText: {
            flush();
            const char* family = s->font ? s->font->name : "";
            const float size = s->font ? s->font->size : 0;
            out.tsprintfappend("<text x='%f' y='%f' font-size='%f' font-family='", double(p[0].x * scale),
                               double(p[0].y * scale), double(size));
            LVectorImageAppendEscapedXML(out, family, strnlen(family, sizeof s->font->name));
            out.Append("'>");
            LVectorImageAppendEscapedXML(out, s->text.GetBuffer(), s->text.GetLength());
            out.Append("</text>");
            break;
        }
        default:
            break;
        }
    }
    flush();
}

const char* LVectorImageGetSVGCommand(int command)
{
    static const char* const kLetters[16] = {"M", "m", "L", "l", "C", "c", "Q", "q",
                                             "S", "s", "T", "t", "A", "a", "Z", "z"};
    return command >= 0 && command <= 15 ? kLetters[command] : "";
}

void LVectorImageFlattenParameters(const LSizedArray<float>& values, LStringLongTemplate<char>& out, char letter,
                                   float scale)
{
    out.Clear();
    const bool arc = letter == 'A' || letter == 'a';
    for (uint64_t i = 0; i < values.size && values.data; ++i) {
        float v = values[i];
        if (!(arc && i >= 2 && i <= 4)) v *= scale;
        const float t = std::trunc(v);
        const char* blank = i ? " " : "";
        if (std::fabs(v - t) <= kEpsilon && std::fabs(t) < 2147483647.0f)
            out.tsprintfappend("%s%d", blank, int(t));
        else
            out.tsprintfappend("%s%f", blank, double(v));
    }
}

void LVectorImagePathCommandsToSVG(const LList<LVectorImagePathCommand>& commands, LStringLongTemplate<char>& out,
                                   float scale)
{
    out.Clear();
    LStringLongTemplate<char> numbers;
    for (const LVectorImagePathCommand* c = commands.head; c; c = c->next) {
        const char* letter = LVectorImageGetSVGCommand(int(c->type));
        out.Append(letter);
        LVectorImageFlattenParameters(c->parameters, numbers, letter[0], scale);
        out.Append(numbers);
        if (c->next) out.Append(" ");
    }
}

void LVectorImageFlattenPointList(const LList<LPointListableTemplate<float> >& points, LStringLongTemplate<char>& out,
                                  float scale)
{
    out.Clear();
    for (const LPointListableTemplate<float>* p = points.head; p; p = p->next)
        out.tsprintfappend(p == points.head ? "%f,%f" : " %f,%f", double(p->x * scale), double(p->y * scale));
}

void LVectorImageTextSegmentsToSVG(LStringLongTemplate<char>& out, const LVectorImageText& text, float scale)
{
    for (const LVectorImageTextSegment* s = text.segments; s; s = static_cast<const LVectorImageTextSegment*>(s->next)) {
        const uint64_t length = strnlen(s->text, sizeof s->text);
        // Each line of the segment's text becomes a tspan of its own; a line end that closes
        // the text starts no further line.
        uint64_t start = 0;
        bool firstLine = true;
        while (start <= length) {
            uint64_t end = start;
            while (end < length && s->text[end] != '\n' && s->text[end] != '\r') ++end;
            if (!firstLine && end == length && start == length) break;
            if (firstLine)
                out.tsprintfappend("<tspan x='%f' y='%f' rotate='%f'>", double(s->x * scale), double(s->y * scale),
                                   double(s->rotation));
            else
                out.tsprintfappend("<tspan x='%f' dy='1.2em' rotate='%f'>", double(s->x * scale),
                                   double(s->rotation));
            LVectorImageAppendEscapedXML(out, s->text + start, end - start);
            out.Append("</tspan>");
            firstLine = false;
            if (end >= length) break;
            // CR LF counts as one line end.
            start = end + ((s->text[end] == '\r' && end + 1 < length && s->text[end + 1] == '\n') ? 2 : 1);
        }
    }
}

LProcessResult LVectorImageSaveSVG(LProcessInterface& job, LStringLongTemplate<char>& out, const LVectorImage& image)
{
    if (out.GetCapacity() < 4096) (void)out.GrowToSize(4096);
    out.Append("<?xml version='1.0' standalone='no'?>\r\n");
    out.Append("<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>");
    out.tsprintfappend("<svg width='%fmm' height='%fmm' viewBox='%f %f %f %f' xmlns='http://www.w3.org/2000/svg' "
                       "xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'>",
                       double(image.millimetresPerUnitX * image.width), double(image.millimetresPerUnitY * image.height),
                       double(image.viewBox[0]), double(image.viewBox[1]), double(image.viewBox[2]),
                       double(image.viewBox[3]));
    out.Append("<g transform='");
    AppendMatrix(out, image.transform, 1);
    out.Append("'>");

    LStringLongTemplate<char> body;
    LStringLongTemplate<char> definitions;
    uint64_t counter = 1;
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        if (job.IsToStop()) return LProcessResultStopped;
        AppendElement(body, definitions, counter, *e);
    }
    if (!definitions.IsEmpty()) {
        out.Append("<defs>");
        out.Append(definitions);
        out.Append("</defs>");
    }
    out.Append(body);
    out.Append("</g>");
    out.Append("</svg>");
    return LProcessResultSuccess;
}

LProcessResult LVectorImageSaveSVG(LProcessInterface& job, const char* path, const LVectorImage& image)
{
    if (!path || !*path) return LProcessResultFailure;
    LStringLongTemplate<char> text;
    // Built first: a stop leaves whatever file is there untouched.
    const LProcessResult built = LVectorImageSaveSVG(job, text, image);
    if (built != LProcessResultSuccess) return built;

    LOutputStreamFile file;
    if (!file.OpenAtomic(path, 0666, 3000)) return LProcessResultFailure;
    LProcessInterfaceVoid noStop;
    if (file.Write(noStop, text.GetBuffer(), text.GetLength()) != LProcessResultSuccess) {
        file.Abandon();
        return LProcessResultFailure;
    }
    return file.Commit() ? LProcessResultSuccess : LProcessResultFailure;
}

LProcessResult LVectorImageFileSave(LProcessInterface& job, const char* path, const LVectorImage& image)
{
    LImageCodec codec;
    if (!path || !codec.InitFromFilePath(path) || codec.id != kLImageCodecSVG) return LProcessResultFailure;
    return LVectorImageSaveSVG(job, path, image);
}
