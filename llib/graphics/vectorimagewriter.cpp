// The SVG writer: one line of markup after the XML declaration, single-quoted attributes,
// lengths in user units with six decimals (more where six would not read back as the stored
// float), gradients and clip paths in one defs block.
#include "llib/graphics/vectorimagewriter.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "llib/gen/stream.h"
#include "llib/graphics/imagecodec.h"
#include "llib/graphics/svgnumbers.h"
#include "llib/gui/linedashes.h"
#include "llib/net/base64.h"

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// The size of a pixel at 96 dots per inch, the unit the reader gives its pictures.
constexpr float kMillimetresPerPixel = float(25.4 / 96);

LVectorImageTextAreaConverter gTextAreaConverter = nullptr;

// --- Numbers and words, appended straight to the growing text ---

// The printf engine formats a number into 271 characters at most; the same cut here.
constexpr size_t kNumberKept = 271;

void Put(LStringLongTemplate<char>& out, const char* text)
{
    out.Append(text);
}

// "%f": six decimals, "." whatever the locale, rounded as the C library rounds.
void PutFixed(LStringLongTemplate<char>& out, double v)
{
    char digits[400];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 6);
    const size_t n = r.ec == std::errc() ? size_t(r.ptr - digits) : 0;
    out.Append(digits, n < kNumberKept ? n : kNumberKept);
}

// A stored float: "%f" where that reads back as the same float, else the fewest digits that
// do (six decimals would turn 0.1234567 into another value and 1e-7 into 0).
void PutNumber(LStringLongTemplate<char>& out, float v)
{
    // An infinity as a number past the float range, which the reader takes as that infinity.
    if (std::isinf(v)) {
        out.Append(v > 0 ? "1e39" : "-1e39");
        return;
    }
    char digits[400];
    std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, double(v), std::chars_format::fixed, 6);
    size_t n = r.ec == std::errc() ? size_t(r.ptr - digits) : 0;
    if (n && std::isfinite(v) && LSVGConvertNumber(digits, digits + n) != v) {
        r = std::to_chars(digits, digits + sizeof digits, v);
        n = r.ec == std::errc() ? size_t(r.ptr - digits) : 0;
    }
    out.Append(digits, n < kNumberKept ? n : kNumberKept);
}

// PutNumber of x, ",", PutNumber of y.
void PutNumberPair(LStringLongTemplate<char>& out, float x, float y)
{
    PutNumber(out, x);
    out.Append(',');
    PutNumber(out, y);
}

void PutInt(LStringLongTemplate<char>& out, long long v)
{
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
    out.Append(digits, uint64_t(r.ptr - digits));
}


// "%06llu".
void PutId(LStringLongTemplate<char>& out, const char* prefix, uint64_t counter)
{
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, counter);
    const size_t n = size_t(r.ptr - digits);
    out.Append(prefix);
    for (size_t i = n; i < 6; ++i) out.Append('0');
    out.Append(digits, n);
}

void AppendLength(LStringLongTemplate<char>& out, const LVectorImageLength& length)
{
    if (length.percent) {
        PutFixed(out, double(length.value) * 100.0);
        out.Append('%');
    } else {
        PutNumber(out, length.value);
    }
}

void AppendAttributeLength(LStringLongTemplate<char>& out, const char* name, const LVectorImageLength& length)
{
    out.Append(name);
    AppendLength(out, length);
    out.Append("'");
}

// "#%02x%02x%02x" of the high bytes.
void AppendColour(LStringLongTemplate<char>& out, const LGuiColorAlpha& c)
{
    static const char kHex[] = "0123456789abcdef";
    const unsigned channels[3] = {unsigned(c.red >> 8), unsigned(c.green >> 8), unsigned(c.blue >> 8)};
    char text[7] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = kHex[channels[i] >> 4];
        text[2 + 2 * i] = kHex[channels[i] & 15];
    }
    out.Append(text, 7);
}

void AppendMatrix(LStringLongTemplate<char>& out, const LMatrix<float>& m, float scale)
{
    Put(out, "matrix(");
    PutNumberPair(out, m.m00, m.m01);
    out.Append(',');
    PutNumberPair(out, m.m10, m.m11);
    out.Append(',');
    PutNumberPair(out, m.m30 * scale, m.m31 * scale);
    out.Append(')');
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
        Put(definitions, "<stop offset='");
        PutNumber(definitions, brush.stopOffsets[i]);
        Put(definitions, "' stop-color='");
        AppendColour(definitions, c);
        Put(definitions, "' stop-opacity='");
        PutFixed(definitions, double(c.alpha) / 255.0);
        Put(definitions, "'/>");
    }
}

// " gradientTransform='matrix(...)'" unless the transform is the identity.
void AppendGradientTransform(LStringLongTemplate<char>& definitions, const LMatrix<float>& m, float scale)
{
    if (m.m00 == 1 && m.m01 == 0 && m.m10 == 0 && m.m11 == 1 && m.m30 == 0 && m.m31 == 0) return;
    Put(definitions, " gradientTransform='");
    AppendMatrix(definitions, m, scale);
    definitions.Append('\'');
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

// The opacity written for a brush: what the reader makes of it is the brush drawn. A solid
// colour's alpha, in digits that the reader's fade of an opaque colour turns back into that
// alpha; a gradient's stops hold their opacities already; for none the opacity as it stands, in
// the digits of an alpha where it is one (as the reader keeps it).
void PutOpacity(LStringLongTemplate<char>& out, const LBrushInfo& brush, float opacity)
{
    if (brush.type == kLBrushInfoLinear || brush.type == kLBrushInfoRadial) {
        Put(out, "1.000000");
        return;
    }
    const float steps = std::nearbyint(opacity * 255);
    if (brush.type != kLBrushInfoSolid && !(steps >= 0 && steps <= 255 && steps / 255 == opacity)) {
        PutFixed(out, double(opacity));
        return;
    }
    // Worked out once for every alpha.
    struct Texts {
        char text[256][16];
        uint8_t length[256];
    };
    static const Texts kTexts = [] {
        Texts t{};
        for (int alpha = 0; alpha < 256; ++alpha) {
            LStringLongTemplate<char> digits;
            PutFixed(digits, double(alpha) / 255.0);
            float read = 0;
            int found = 0;
            bool percent = false;
            DecodeSVGNumericValue(digits.GetBuffer(), read, found, percent, 0.01f, 96, 16.0f);
            if (int(255.0f * read) != alpha) {
                digits.Clear();
                PutFixed(digits, (double(alpha) + 0.5) / 255.0);
            }
            t.length[alpha] = uint8_t(digits.GetLength());
            memcpy(t.text[alpha], digits.GetBuffer(), size_t(digits.GetLength()));
        }
        return t;
    }();
    const uint8_t alpha = brush.type == kLBrushInfoSolid ? brush.colour.alpha : uint8_t(steps);
    out.Append(kTexts.text[alpha], kTexts.length[alpha]);
}

// A text's font size, in pixels at 96 dots per inch: in millimetres where those read back as the
// same size (as sizes have always been written), else in pixels.
void PutFontSize(LStringLongTemplate<char>& out, float size)
{
    LStringLongTemplate<char> millimetres;
    PutFixed(millimetres, double(float(double(size) / 96.0 * 25.4)));
    float read = 0;
    int found = 0;
    bool percent = false;
    millimetres.Append("mm");
    DecodeSVGNumericValue(millimetres.GetBuffer(), read, found, percent, 0.01f, 96, 16.0f);
    if (read == size || !std::isfinite(size))
        out.Append(millimetres);
    else
        PutNumber(out, size);
}

// The numbers of one command: integral values as integers, others with six decimals.
void AppendParameters(LStringLongTemplate<char>& out, const LSizedArray<float>& values, char letter, float scale)
{
    const bool arc = letter == 'A' || letter == 'a';
    for (uint64_t i = 0; i < values.size && values.data; ++i) {
        float v = values[i];
        if (!(arc && i >= 2 && i <= 4)) v *= scale;
        const float t = std::trunc(v);
        if (i) out.Append(' ');
        if (std::fabs(v - t) <= kEpsilon && std::fabs(t) < 2147483647.0f)
            PutInt(out, int(t));
        else
            PutNumber(out, v);
    }
}

void AppendPathCommands(LStringLongTemplate<char>& out, const LList<LVectorImagePathCommand>& commands, float scale)
{
    for (const LVectorImagePathCommand* c = commands.head; c; c = c->next) {
        const char* letter = LVectorImageGetSVGCommand(int(c->type));
        out.Append(letter);
        AppendParameters(out, c->parameters, letter[0], scale);
        if (c->next) out.Append(' ');
    }
}

void AppendPointList(LStringLongTemplate<char>& out, const LList<LPointListableTemplate<float> >& points, float scale)
{
    for (const LPointListableTemplate<float>* p = points.head; p; p = p->next) {
        if (p != points.head) out.Append(' ');
        PutNumberPair(out, p->x * scale, p->y * scale);
    }
}

// A family list as it is held; with generic set, sans-serif follows unless the list already ends
// in a generic family.
void AppendFontFamily(LStringLongTemplate<char>& out, const char* family, size_t size, bool generic)
{
    const size_t n = strnlen(family, size);
    LVectorImageAppendEscapedXML(out, family, n);
    if (!generic) return;
    size_t last = n;
    while (last > 0 && family[last - 1] != ',') --last;
    while (last < n && (family[last] == ' ' || family[last] == '\t')) ++last;
    size_t end = n;
    while (end > last && (family[end - 1] == ' ' || family[end - 1] == '\t')) --end;
    static const char* const kGeneric[] = {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui"};
    for (const char* g : kGeneric)
        if (end - last == strlen(g) && strncasecmp(family + last, g, end - last) == 0) return;
    Put(out, n ? ", sans-serif" : "sans-serif");
}

// True when a line of the segment has a tab, a blank at either end or two blanks in a row.
bool KeepsBlanks(const LVectorImageTextSegment& segment)
{
    {
        const LVectorImageTextSegment* s = &segment;
        const uint64_t length = strnlen(s->text, sizeof s->text);
        unsigned char previous = '\n';
        for (uint64_t i = 0; i < length; ++i) {
            const unsigned char c = (unsigned char)s->text[i];
            if (c > ' ') {
                previous = c;
                continue;
            }
            // A blank after a blank or a line end (or a control character, which is not written).
            if (c == '\t' || (c == ' ' && previous <= ' ') || ((c == '\n' || c == '\r') && previous == ' '))
                return true;
            previous = c;
        }
        if (previous == ' ') return true;
    }
    return false;
}

// The tspans of one segment: each line of its text a tspan of its own; a line end that closes
// the text starts no further line.
void AppendSegmentMarkup(LStringLongTemplate<char>& out, const LVectorImageTextSegment& segment, float scale)
{
    const char* text = segment.text;
    const uint64_t length = strnlen(text, sizeof segment.text);
    uint64_t start = 0;
    bool firstLine = true;
    while (start <= length) {
        uint64_t end = start;
        while (end < length && text[end] != '\n' && text[end] != '\r') ++end;
        if (!firstLine && end == length && start == length) break;
        Put(out, "<tspan x='");
        PutNumber(out, segment.x * scale);
        if (firstLine) {
            Put(out, "' y='");
            PutNumber(out, segment.y * scale);
        } else {
            Put(out, "' dy='1.2em");
        }
        Put(out, "' rotate='");
        PutNumber(out, segment.rotation);
        Put(out, "'>");
        LVectorImageAppendEscapedXML(out, text + start, end - start);
        out.Append("</tspan>");
        firstLine = false;
        if (end >= length) break;
        // CR LF counts as one line end.
        start = end + ((text[end] == '\r' && end + 1 < length && text[end + 1] == '\n') ? 2 : 1);
    }
}

// One segment of the text as a text element.
void AppendTextMarkup(LStringLongTemplate<char>& body, LStringLongTemplate<char>& definitions, uint64_t& counter,
                      const LVectorImageText& text, const LVectorImageTextSegment& segment)
{
    const LFontAttributes& font = text.font;
    body.Append("<text font-family='");
    AppendFontFamily(body, font.name, sizeof font.name, text.genericFamilyAfter);
    const char* anchor = text.anchor == 0 ? "start" : text.anchor == 1 ? "middle" : text.anchor == 2 ? "end" : "";
    Put(body, "' font-size='");
    PutFontSize(body, font.size);
    Put(body, "' font-style='");
    Put(body, (font.style & LFontStyleItalic) ? "italic" : "normal");
    Put(body, "' font-weight='");
    Put(body, (font.style & LFontStyleBold) ? "bold" : "normal");
    Put(body, "' text-anchor='");
    Put(body, anchor);
    body.Append('\'');
    const bool under = (font.style & LFontStyleUnderline) != 0, through = (font.style & LFontStyleStrikeThrough) != 0;
    body.Append(under && through ? " text-decoration='underline line-through'"
                : under          ? " text-decoration='underline'"
                : through        ? " text-decoration='line-through'"
                                 : " text-decoration='none'");
    // Blanks that white space rules would fold or drop are kept as they stand.
    if (KeepsBlanks(segment)) body.Append(" xml:space='preserve' white-space='pre'");
    LVectorImageShapeToSVG(body, definitions, counter, text, 1);
    body.Append(">");
    AppendSegmentMarkup(body, segment, 1);
    body.Append("</text>");
}

// A text element per segment: the reader makes a text of each tspan placed on its own, so that
// a text of several segments would come back as several texts.
void AppendTextMarkup(LStringLongTemplate<char>& body, LStringLongTemplate<char>& definitions, uint64_t& counter,
                      const LVectorImageText& text)
{
    for (const LVectorImageTextSegment* s = text.segments; s; s = static_cast<const LVectorImageTextSegment*>(s->next))
        AppendTextMarkup(body, definitions, counter, text, *s);
}

// A clip path element holding markup, by the given rule, itself cut by the clip path cutBy
// (none when empty); id receives its id.
void AppendClipPathElement(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id, uint64_t& counter,
                           const LStringLongTemplate<char>& markup, uint8_t fillMode,
                           const LStringLongTemplate<char>& cutBy)
{
    id.Clear();
    PutId(id, "ClipPath", counter++);
    Put(definitions, "<clipPath id='");
    definitions.Append(id);
    Put(definitions, fillMode == 1 ? "' clip-rule='nonzero'" : "' clip-rule='evenodd'");
    if (!cutBy.IsEmpty()) {
        Put(definitions, " clip-path='url(#");
        definitions.Append(cutBy);
        Put(definitions, ")'");
    }
    definitions.Append('>');
    definitions.Append(markup);
    definitions.Append("</clipPath>");
}

// The markup of one shape of a clip: its own rule, and cut by the clip paths of its within
// paths, written to definitions first.
void AppendClipShape(LStringLongTemplate<char>& markup, LStringLongTemplate<char>& definitions, uint64_t& counter,
                     const LVectorImageClipShape& shape, float scale)
{
    LStringLongTemplate<char> cutBy, id, path;
    for (const LVectorImageClipShape* w = shape.within.head; w; w = w->next) {
        LVectorImageGraphicsPathToSVG(w->path, path, scale);
        AppendClipPathElement(definitions, id, counter, path, w->path.fillMode, cutBy);
        cutBy = id;
    }
    LVectorImageGraphicsPathToSVG(shape.path, path, scale);
    LStringLongTemplate<char> attributes(shape.path.fillMode == 1 ? "<path clip-rule='nonzero'" : "<path clip-rule='evenodd'");
    if (!cutBy.IsEmpty()) {
        attributes.Append(" clip-path='url(#");
        attributes.Append(cutBy);
        attributes.Append(")'");
    }
    attributes.Append(' ');
    const char* text = path.GetBuffer();
    for (const char* at; text && (at = strstr(text, "<path ")) != nullptr; text = at + 6) {
        markup.Append(text, uint64_t(at - text));
        markup.Append(attributes);
    }
    if (text) markup.Append(text);
}

// The element's clip: its clip path, or where that is not the whole clip, a clip path for each
// cut, each cut by the one before, so that the element shows where all of them let it through.
void AppendClip(LStringLongTemplate<char>& out, LStringLongTemplate<char>& definitions, uint64_t& counter,
                const LVectorImageElement& element, float scale)
{
    if (!element.clipShapes.head && element.clipPath.IsEmpty()) return;
    LStringLongTemplate<char> id;
    if (element.clipShapes.head) {
        LStringLongTemplate<char> cutBy, markup;
        for (const LVectorImageClipShape* shape = element.clipShapes.head; shape;) {
            markup.Clear();
            const LVectorImageClipShape* next = shape;
            do {
                AppendClipShape(markup, definitions, counter, *next, scale);
                next = next->next;
            } while (next && !next->startsCut);
            AppendClipPathElement(definitions, id, counter, markup, 1, cutBy);
            cutBy = id;
            shape = next;
        }
    } else {
        LVectorImageCreateClipPath(definitions, id, counter, element.clipPath, scale);
    }
    out.Append(" clip-path='url(#");
    out.Append(id);
    out.Append(")'");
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
        body.Append(polygon ? "<polygon points='" : "<polyline points='");
        AppendPointList(body, points, 1);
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
        body.Append("<path d='");
        AppendPathCommands(body, e.commands, 1);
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
        // The picture fills its box, as it is drawn.
        body.Append(" preserveAspectRatio='none'");
        LStringLongTemplate<char> encoded;
        LBase64Encode(e.picture.data, e.picture.size, encoded, kLBase64NoLineBreaks);
        body.Append(" xlink:href='data:image/png;base64,");
        body.Append(encoded);
        body.Append("'");
        LVectorImageElementToSVG(body, e, 1);
        AppendClip(body, definitions, counter, e, 1);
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

// About the length of the image's markup, seldom short of it, so that the text is allocated
// once and not copied as it grows; pages of it that are never written cost no memory.
uint64_t MarkupEstimate(const LVectorImage& image)
{
    constexpr uint64_t kMost = uint64_t(256) << 20;
    uint64_t bytes = 4096;
    for (const LVectorImageElement* e = image.first; e && bytes < kMost; e = e->next) {
        bytes += 512;
        if (e->type == LVectorImageElementTypePath) {
            for (const LVectorImagePathCommand* c = static_cast<const LVectorImagePath*>(e)->commands.head; c;
                 c = c->next)
                bytes += 4 + 12 * c->parameters.size;
        } else if (e->type == LVectorImageElementTypeText) {
            for (const LVectorImageElement* t = static_cast<const LVectorImageText*>(e)->segments; t; t = t->next)
                bytes += 96 + strnlen(static_cast<const LVectorImageTextSegment*>(t)->text, 260) * 6;
        } else if (e->type == LVectorImageElementTypeImage) {
            bytes += static_cast<const LVectorImageImage*>(e)->picture.size / 3 * 4;
        }
    }
    return bytes < kMost ? bytes : kMost;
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
    if (stroke.widthIsPercentage) {
        PutFixed(out, double(stroke.width) * 100.0);
        out.Append('%');
    } else {
        PutNumber(out, stroke.width * scale);
    }
    const char* cap = stroke.lineCap == 0 ? "butt" : stroke.lineCap == 1 ? "square" : stroke.lineCap == 2 ? "round" : "";
    const char* join =
        stroke.lineJoin == 0 ? "miter" : stroke.lineJoin == 1 ? "bevel" : stroke.lineJoin == 2 ? "round" : "";
    Put(out, "' stroke-linecap='");
    Put(out, cap);
    Put(out, "' stroke-linejoin='");
    Put(out, join);
    Put(out, "' stroke-miterlimit='");
    PutNumber(out, stroke.miterLimit);
    out.Append('\'');
    // 3. Dashes: a custom array as it stands (user units, the caps drawn beyond each dash); a
    // preset as the renderer draws it, in line widths.
    {
        const bool custom = stroke.dashStyle == 5;
        const bool percent = stroke.widthIsPercentage && !custom;
        double dashes[kLLineStyleDashesMax];
        double phase = double(stroke.dashOffset) * (percent ? 1.0 : double(scale));
        int n = 0;
        if (custom) {
            for (; stroke.dashArray.data && uint64_t(n) < stroke.dashArray.size && n < kLLineStyleDashesMax; ++n)
                dashes[n] = double(stroke.dashArray[uint64_t(n)] * scale);
        } else {
            const double w = percent ? double(stroke.width) * 100.0 : double(stroke.width * scale);
            n = LLineStyleDashes(int32_t(stroke.dashStyle), w, stroke.lineCap != 0, phase, nullptr, 0, dashes, phase);
        }
        for (int i = 0; i < n; ++i) {
            out.Append(i ? "," : " stroke-dasharray='");
            if (custom)
                PutNumber(out, float(dashes[i]));
            else
                PutFixed(out, dashes[i]);
            if (percent) out.Append('%');
        }
        if (n) out.Append('\'');
        if (n && (custom ? phase != 0 : std::fabs(phase) > kEpsilon)) {
            out.Append(" stroke-dashoffset='");
            if (custom)
                PutNumber(out, float(phase));
            else
                PutFixed(out, phase);
            if (percent) out.Append('%');
            out.Append('\'');
        }
    }
    // 4. Stroke opacity, 5. transform.
    Put(out, " stroke-opacity='");
    PutOpacity(out, stroke.brush, stroke.opacity);
    Put(out, "' ");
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
        Put(out, " fill-rule='");
        Put(out, rule);
        Put(out, "' fill-opacity='");
        PutOpacity(out, fill.brush, fill.opacity);
        out.Append('\'');
    }
    // 7. Clip path.
    AppendClip(out, definitions, counter, shape, scale);
}

void LVectorImageCreateLinearGradientSVG(LStringLongTemplate<char>& definitions, LStringLongTemplate<char>& id,
                                         uint64_t& counter, const LVectorImageShape& shape,
                                         LVectorImageBrushType which, float scale)
{
    const LBrushInfo& brush = BrushOf(shape, which);
    id.Clear();
    PutId(id, "LinearGradient", counter++);
    Put(definitions, "<linearGradient id='");
    definitions.Append(id);
    static const char* const kNames[4] = {"' gradientUnits='userSpaceOnUse' x1='", "' y1='", "' x2='", "' y2='"};
    for (int i = 0; i < 4; ++i) {
        Put(definitions, kNames[i]);
        PutNumber(definitions, brush.geometry[i] * scale);
    }
    Put(definitions, "' spreadMethod='");
    Put(definitions, SpreadName(shape.fill.spreadMethod));
    definitions.Append('\'');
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
    id.Clear();
    PutId(id, "RadialGradient", counter++);
    // Unequal radii are a circle of the first one about the origin, squeezed and moved onto the
    // centre: the reader then takes the centre as written, with no sum that rounding moves.
    LMatrix<float> ellipse;
    const bool squeezed = brush.geometry[2] != 0 && brush.geometry[3] != brush.geometry[2];
    float cx = brush.geometry[0], cy = brush.geometry[1];
    if (squeezed) {
        ellipse.m11 = brush.geometry[3] / brush.geometry[2];
        ellipse.m30 = cx, ellipse.m31 = cy;
        cx = cy = 0;
    }
    Put(definitions, "<radialGradient id='");
    definitions.Append(id);
    Put(definitions, "' gradientUnits='userSpaceOnUse' cx='");
    PutNumber(definitions, cx * scale);
    Put(definitions, "' cy='");
    PutNumber(definitions, cy * scale);
    Put(definitions, "' r='");
    PutNumber(definitions, brush.geometry[2] * scale);
    Put(definitions, "' spreadMethod='");
    Put(definitions, SpreadName(shape.fill.spreadMethod));
    definitions.Append('\'');
    if (brush.hasFocal) {
        // In the circle's space, which the squeeze maps onto the ellipse's.
        float fx = brush.focal[0], fy = brush.focal[1];
        if (squeezed && ellipse.m11 != 0) fx -= ellipse.m30, fy = (fy - ellipse.m31) / ellipse.m11;
        Put(definitions, " fx='");
        PutNumber(definitions, fx * scale);
        Put(definitions, "' fy='");
        PutNumber(definitions, fy * scale);
        definitions.Append('\'');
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
    id.Clear();
    PutId(id, "ClipPath", counter++);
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
    auto point = [&](const LPointTemplate<float>& q) { PutNumberPair(pending, q.x * scale, q.y * scale); };
    // " C%f,%f %f,%f %f,%f": first control, second control, end.
    auto curve = [&](const LPointTemplate<float>* q) {
        Put(pending, " C");
        point(q[0]);
        pending.Append(' ');
        point(q[1]);
        pending.Append(' ');
        point(q[2]);
    };
    for (const LGraphicsPathSegment* s = path.first; s; s = s->next) {
        const LPointTemplate<float>* p = s->points;
        const uint64_t n = p ? s->pointCount : 0;
        // A figure of its start point alone fills nothing, and the reader keeps none.
        const LGraphicsPathSegment* after = s->next;
        if (s->type == LGraphicsPathSegmentStart &&
            (!after || after->type == LGraphicsPathSegmentStart || after->type == LGraphicsPathSegmentClose)) {
            if (after && after->type == LGraphicsPathSegmentClose) s = after;
            continue;
        }
        if (s->type == LGraphicsPathSegmentClose) {
            pending.Append("Z");
            continue;
        }
        if (n == 0) continue;
        switch (s->type) {
        case LGraphicsPathSegmentStart:
            Put(pending, " M");
            point(p[0]);
            break;
        case LGraphicsPathSegmentLine:
            Put(pending, " L");
            point(p[0]);
            break;
        case LGraphicsPathSegmentBezier:
            if (n >= 3) curve(p);
            break;
        case LGraphicsPathSegmentPolyline:
            // The points continue the figure: a move here would cut it before its close. A line
            // each, as the reader gives them back.
            for (uint64_t i = 0; i < n; ++i) {
                pending.Append(" L");
                point(p[i]);
            }
            break;
        case LGraphicsPathSegmentPolyBezier:
            for (uint64_t i = 0; i + 2 < n; i += 3) curve(p + i);
            break;
        case LGraphicsPathSegmentText: {
            flush();
            const char* family = s->font ? s->font->name : "";
            const float size = s->font ? s->font->size : 0;
            Put(out, "<text x='");
            PutNumber(out, p[0].x * scale);
            Put(out, "' y='");
            PutNumber(out, p[0].y * scale);
            Put(out, "' font-size='");
            PutNumber(out, size);
            Put(out, "' font-family='");
            AppendFontFamily(out, family, sizeof s->font->name, false);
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
    AppendParameters(out, values, letter, scale);
}

void LVectorImagePathCommandsToSVG(const LList<LVectorImagePathCommand>& commands, LStringLongTemplate<char>& out,
                                   float scale)
{
    out.Clear();
    AppendPathCommands(out, commands, scale);
}

void LVectorImageFlattenPointList(const LList<LPointListableTemplate<float> >& points, LStringLongTemplate<char>& out,
                                  float scale)
{
    out.Clear();
    AppendPointList(out, points, scale);
}

void LVectorImageTextSegmentsToSVG(LStringLongTemplate<char>& out, const LVectorImageText& text, float scale)
{
    for (const LVectorImageTextSegment* s = text.segments; s; s = static_cast<const LVectorImageTextSegment*>(s->next))
        AppendSegmentMarkup(out, *s, scale);
}

LProcessResult LVectorImageSaveSVG(LProcessInterface& job, LStringLongTemplate<char>& out, const LVectorImage& image)
{
    (void)out.GrowToSize(out.GetLength() + MarkupEstimate(image));
    out.Append("<?xml version='1.0' standalone='no'?>\r\n");
    out.Append("<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>");
    // In the reader's own unit the size is written as it stands, so that it reads back exactly.
    const bool pixels = image.millimetresPerUnitX == kMillimetresPerPixel && image.millimetresPerUnitY == kMillimetresPerPixel;
    Put(out, "<svg width='");
    if (pixels)
        PutNumber(out, image.width);
    else
        PutFixed(out, double(image.millimetresPerUnitX * image.width));
    Put(out, pixels ? "' height='" : "mm' height='");
    if (pixels)
        PutNumber(out, image.height);
    else
        PutFixed(out, double(image.millimetresPerUnitY * image.height));
    Put(out, pixels ? "' viewBox='" : "mm' viewBox='");
    for (int i = 0; i < 4; ++i) {
        if (i) out.Append(' ');
        PutNumber(out, image.viewBox[i]);
    }
    // The picture draws its view box scaled evenly from the top-left corner (the reader has put
    // any other alignment into the content).
    Put(out, "' preserveAspectRatio='xMinYMin meet' xmlns='http://www.w3.org/2000/svg' "
             "xmlns:xlink='http://www.w3.org/1999/xlink' version='1.1'>");
    out.Append("<g transform='");
    AppendMatrix(out, image.transform, 1);
    out.Append("'>");

    // The body is written into the output itself; definitions found on the way are put in
    // front of it once at the end.
    const uint64_t bodyStart = out.GetLength();
    LStringLongTemplate<char> definitions;
    uint64_t counter = 1;
    uint64_t open = 0;  // groups
    for (const LVectorImageElement* e = image.first; e; e = e->next) {
        if (job.IsToStop()) {
            // The partial text ends where the body would have begun.
            out.length = bodyStart;
            out.GetBufferWritable()[bodyStart] = 0;
            return LProcessResultStopped;
        }
        // Groups faded as a whole.
        for (uint64_t i = 0; i < e->groupOpacities.size; ++i) {
            out.Append("<g opacity='");
            PutNumber(out, e->groupOpacities[i]);
            out.Append("'>");
        }
        open += e->groupOpacities.size;
        AppendElement(out, definitions, counter, *e);
        for (uint32_t i = 0; i < e->groupsClosed && open > 0; ++i, --open) out.Append("</g>");
    }
    for (; open > 0; --open) out.Append("</g>");
    if (!definitions.IsEmpty()) {
        static const char kOpen[] = "<defs>", kClose[] = "</defs>";
        const uint64_t bodyLength = out.GetLength() - bodyStart;
        const uint64_t added = definitions.GetLength() + (sizeof kOpen - 1) + (sizeof kClose - 1);
        (void)out.GrowToSize(out.GetLength() + added + 1);
        char* text = out.GetBufferWritable();
        memmove(text + bodyStart + added, text + bodyStart, size_t(bodyLength));
        char* at = text + bodyStart;
        memcpy(at, kOpen, sizeof kOpen - 1);
        memcpy(at + sizeof kOpen - 1, definitions.GetBuffer(), size_t(definitions.GetLength()));
        memcpy(at + added - (sizeof kClose - 1), kClose, sizeof kClose - 1);
        out.length += added;
        text[out.length] = 0;
    }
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
