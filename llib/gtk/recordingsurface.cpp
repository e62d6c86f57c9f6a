// The recording surface and the conversion of text areas into texts of one segment per line.
#include "llib/gtk/recordingsurface.h"

#include <cstring>
#include <string>
#include <vector>

#include "llib/graphics/image.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/linedashes.h"

namespace {

// Counted in bytes, not characters; FittingBytes shortens a piece further where the limit would
// fall inside a character.
constexpr uint64_t kSegmentTextMax = 259;

// A painter over a 1 by 1 picture: text is measured on it and never drawn.
struct MeasuringContext {
    // Must stay declared before the painter, which is constructed from it: members are initialised
    // in order of declaration and destroyed in reverse.
    LImageBuffer image{LImageFormat(B8G8R8A8, 1, 1, false), true};
    LImageBufferPainter painter{image};
    LPaintContext& ctx() { return painter.GetPaintContext(); }
};

// Bytes of text that fit a segment without cutting a UTF-8 character.
uint64_t FittingBytes(const char* text, uint64_t length)
{
    if (length <= kSegmentTextMax) return length;
    // text[n] is the first byte left out. If it is a continuation byte, the cut would split a
    // character, so n steps back to that character's first byte. A three-byte character at bytes
    // 258 to 260 gives n = 258.
    uint64_t n = kSegmentTextMax;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    // Bytes with no character start at all would give 0, and AppendSegments would then never
    // advance; cutting at the full limit keeps it moving.
    return n ? n : kSegmentTextMax;
}

// Appends segments for text starting at (x, y); a text longer than a segment holds continues in
// further segments, each starting where the previous piece ends.
void AppendSegments(LVectorImageText& target, LPaintContext& measure, const char* text, uint64_t length, float x,
                    float y, float rotation, LVectorImagePathStore* store = nullptr)
{
    const LDrawTextFormat plain;
    // Runs at least once, so an empty text still gets one empty segment. 600 ASCII bytes become
    // pieces of 259, 259 and 82. The caller must already have set the font on the measuring
    // context, or the pieces would be placed by the wrong widths.
    do {
        const uint64_t n = FittingBytes(text, length);
        const std::string piece(text, size_t(n));
        // The writer passes its store, where its other elements are built too; the converter
        // passes none, and its segments come from the heap like the text that receives them.
        target.Append(store ? new (*store) LVectorImageTextSegment(piece.c_str(), x, y, rotation)
                            : new LVectorImageTextSegment(piece.c_str(), x, y, rotation));
        text += n;
        length -= n;
        if (length) {
            float w = 0, h = 0;
            LPaintSurface::MeasureText(measure, w, h, piece.c_str(), LBoundingBox2T<float>(0, 0, 100000, 100000),
                                       plain);
            x += w;
        }
    } while (length);
}

void InitFont(LFontAttributes& font)
{
    font = LFontAttributes();
    font.size = 1;
}

}  // namespace

LVectorImageWriter::LVectorImageWriter(LProcessInterface& job_, const char* path, float width_, float height_,
                                       int dpi_)
    : dpi(dpi_), job(job_)
{
    if (path) {
        const size_t n = strlen(path);
        // A path that doesn't fit with its terminator is refused, not cut, since a cut path would
        // name a different file. Flush then fails.
        if (n < sizeof outputPath)
            memcpy(outputPath, path, n + 1);
        else
            pathRefused = true;
    }
    InitFont(currentFont);
    textBrush.type = kLBrushInfoSolid;
    textBrush.colour = LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00, 255);
    width = width_;
    height = height_;
    viewBox[0] = 0;
    viewBox[1] = 0;
    viewBox[2] = width_;
    viewBox[3] = height_;
    // Millimetres per pixel, from 25.4 mm to the inch: 96 dpi gives about 0.265. A dpi of zero or
    // less falls back to 1 and avoids the division.
    const float mm = dpi_ > 0 ? float(25.4 / dpi_) : 1.0f;
    millimetresPerUnitX = mm;
    millimetresPerUnitY = mm;
    bitDepth = 0;
    // The painter works on this image, so the image is created first and deleted last.
    measuringImage = new LImageBuffer(LImageFormat(B8G8R8A8, 1, 1, false), true);
    measuringPainter = new LImageBufferPainter(*measuringImage);
    // The converter's name is overloaded; the setter's parameter type selects which of the two
    // functions is registered.
    LVectorImageSetTextAreaConverter(&LVectorImageTextAreaConvertToVectorText);
}

// Saves the picture if Close was never called. A destructor can't return a result, so a failure,
// including a refused path, goes to the job as an error. After Close nothing is written again,
// even if Close failed, as its caller has had the result.
LVectorImageWriter::~LVectorImageWriter()
{
    if (!closed && (outputPath[0] || pathRefused)) {
        if (Flush() != LProcessResultSuccess) job.SetError("The SVG file could not be written.");
    }
    delete measuringPainter;
    delete measuringImage;
}

// The drawing methods end here, so an element takes the transform and clip in force when it is
// drawn. With an empty clip the element's clip path isn't touched.
void LVectorImageWriter::Record(LVectorImageElement* element)
{
    element->transform = currentTransform;
    if (!currentClip.IsEmpty()) element->clipPath.Copy(currentClip);
    Append(element);
}

void LVectorImageWriter::FillPath(const LBrushInfo& brush, const LGraphicsPath& path)
{
    LVectorImagePath* e = new (store) LVectorImagePath();
    LVectorImagePathAddGraphicsPath(*e, path, &store);
    // The stroke is switched off explicitly so that only the fill shows; DrawPath does the
    // reverse.
    e->stroke.brush.type = kLBrushInfoNone;
    e->fill.SetBrushInfo(brush);
    if (brush.type == kLBrushInfoLinear || brush.type == kLBrushInfoRadial) e->fill.spreadMethod = spreadMethod;
    // The two numberings run opposite ways: fill mode 1 is stored as rule 0, and any other mode as
    // rule 1.
    e->fill.fillRule = path.fillMode == 1 ? 0 : 1;
    Record(e);
}

void LVectorImageWriter::DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width_,
                                  const LLineStyle* style)
{
    LVectorImagePath* e = new (store) LVectorImagePath();
    LVectorImagePathAddGraphicsPath(*e, path, &store);
    e->stroke.width = width_;
    e->stroke.brush = brush;
    e->fill.brush.type = kLBrushInfoNone;
    e->fill.spreadMethod = spreadMethod;  // also that of the stroke's gradient
    // Must follow the setting of the stroke width, from which SetLineStyle works out the dash
    // lengths.
    SetLineStyle(*e, style);
    Record(e);
}

void LVectorImageWriter::SetLineStyle(LVectorImageShape& shape, const LLineStyle* style)
{
    // Without a style the shape keeps the line settings it was constructed with.
    if (!style) return;
    LVectorImageStrokeInfo& s = shape.stroke;
    // The dashes as the paint surface draws them (in line widths, caps within each dash, from
    // the style's phase), kept as the picture keeps dashes: lengths in user units that the caps
    // reach beyond. Round dashes are drawn with round caps.
    s.lineCap = uint32_t(style->dashStyle != 0 && style->dashCap == 1 ? 2 : style->endCap);
    const bool capped = style->startCap == 1 || style->startCap == 2 || (style->dashStyle != 0 && style->dashCap == 1);
    double dashes[kLLineStyleDashesMax];
    double phase = 0;
    // Fills dashes and phase and returns the number of lengths, 0 for a line without dashes.
    const int n = LLineStyleDashes(style->dashStyle, double(s.width), capped, double(style->dashOffset),
                                   style->customDashPattern, style->customDashCount, dashes, phase);
    // Any dashed style is stored as 5 with its lengths spelled out, whichever dash style it came
    // from.
    s.dashStyle = n ? 5 : 0;
    LSizedArray<float> lengths{uint64_t(n), uint64_t(n)};
    for (int i = 0; i < n; ++i) lengths[uint64_t(i)] = float(dashes[i]);
    s.SetDashArray(lengths);
    s.dashOffset = float(phase);
    s.lineJoin = uint32_t(style->lineJoin);
    s.miterLimit = style->miterLimit;
}

void LVectorImageWriter::DrawImage(const LImageBuffer& buffer, float x, float y, float width_, float height_)
{
    LVectorImageImage* e = new (store) LVectorImageImage();
    LImageEncodeSettings settings;
    // If encoding fails, the element is still recorded with its position and size, but with its
    // picture data emptied.
    if (LImage::Save(buffer, e->picture, LImage::EncodingPNG, settings) != LProcessResultSuccess) e->picture.size = 0;
    e->x.value = x;
    e->y.value = y;
    e->width.value = width_;
    e->height.value = height_;
    Record(e);
}

void LVectorImageWriter::DrawTextGenericTypographic(const char* text, unsigned long length,
                                                    const LPointTemplate<float>& point, const LBrushInfo& brush)
{
    LVectorImageText* e = new (store) LVectorImageText(currentFont, LVectorImageTextAnchorStart);
    // The text needn't be terminated: reading stops at length or at a zero byte, whichever comes
    // first. Null counts as empty text.
    const uint64_t n = text ? strnlen(text, length) : 0;
    // The measuring painter is kept between calls, so it needs the current font each time before
    // widths are taken from it.
    LPaintSurface::SetFont(measuringPainter->GetPaintContext(), currentFont);
    AppendSegments(*e, measuringPainter->GetPaintContext(), text ? text : "", n, point.x,
                   point.y + currentFont.GetAscent(), 0, &store);
    e->stroke.brush.type = kLBrushInfoNone;
    e->fill.SetBrushInfo(brush);
    e->genericFamilyAfter = true;
    Record(e);
}

void LVectorImageWriter::DrawTextGenericTypographicOutline(const char* text, const LBoundingBox2T<float>& box,
                                                           const LDrawTextFormat& format, const LBrushInfo& stroke,
                                                           const LBrushInfo& fill, float width_)
{
    // Kept as an area with its box and format; breaking into lines is left to
    // LVectorImageTextAreaConvertToVectorText.
    LVectorImageTextArea* e = new (store) LVectorImageTextArea(text, box, format, currentFont, true);
    e->stroke.SetBrushInfo(stroke);
    e->stroke.width = width_;
    e->fill.SetBrushInfo(fill);
    Record(e);
}

// Writes everything recorded so far to the output path, so a later call writes the whole picture
// again, not just what was added.
LProcessResult LVectorImageWriter::Flush()
{
    if (pathRefused || !outputPath[0]) return LProcessResultFailure;
    return LVectorImageFileSave(job, outputPath, *this);
}

LProcessResult LVectorImageWriter::Close()
{
    // Set before saving, so that the destructor doesn't try a second time when this save fails.
    closed = true;
    return Flush();
}

// Splits the text into lines, places the block vertically, then trims, aligns and appends each
// line. The result is created with new and belongs to the caller. Null means that the text was
// empty or that not even one line could be taken from it.
LVectorImageText* LVectorImageTextAreaConvertToVectorText(const LVectorImageTextArea& area)
{
    const char* text = area.text.GetBuffer();
    const uint64_t textLength = area.text.GetLength();
    if (!text || textLength == 0) return nullptr;

    MeasuringContext measure;
    LPaintSurface::SetFont(measure.ctx(), area.font);
    LDrawTextFormat format;
    // Only the alignments are taken over; wrapping stays at its default, because the lines are
    // broken below.
    format.horizontal = area.format.horizontal;
    format.vertical = area.format.vertical;
    const LBoundingBox2T<float> measureBox(0, 0, 4000, 4000);
    float wholeWidth = 0, lineHeight = 0;
    LPaintSurface::MeasureText(measure.ctx(), wholeWidth, lineHeight, text, measureBox, format);
    const float descent = area.font.GetDescent();
    const float available = area.box.right - area.box.left;

    struct Line {
        uint64_t start, length;
    };
    // Lines are kept as byte ranges of the original text, so the blanks at their ends are still
    // there to be trimmed later.
    std::vector<Line> lines;
    float total = 0;
    if (area.format.wrapping == LTextWrappingWrap) {
        uint64_t offset = 0;
        LStringLongTemplate<char> line;
        while (offset < textLength) {
            const unsigned long taken = ExtractLine(measure.ctx(), text + offset, line, available, false);
            // A line that takes no bytes would repeat forever; the lines found so far are kept.
            if (taken == 0) break;
            lines.push_back(Line{offset, taken});
            // A line of blanks only is dropped below: it takes no height here either, so that
            // bottom and middle alignment still reach the box's edge.
            bool blank = true;
            for (unsigned long i = 0; i < taken && blank; ++i) blank = text[offset + i] == ' ';
            if (!blank) total += lineHeight;
            offset += taken;
        }
        if (lines.empty()) return nullptr;
    } else {
        lines.push_back(Line{0, textLength});
    }

    float topY;
    switch (area.format.vertical) {
    case LAlignmentYBottom: topY = area.box.bottom - total; break;
    // Half a line is taken off before halving, so the block sits a quarter line above the exact
    // centre. In a box from 0 to 100, two lines of height 20 start at (100 - 40 - 10) / 2 = 25
    // rather than 30.
    case LAlignmentYMiddle: topY = (area.box.bottom - area.box.top - total - lineHeight * 0.5f) * 0.5f + area.box.top; break;
    case LAlignmentYTop: topY = area.box.top; break;
    default: topY = 0; break;
    }

    LVectorImageText* result = new LVectorImageText(area.font, LVectorImageTextAnchorStart);
    // Text areas are recorded for export only, where a generic family follows the font's.
    result->genericFamilyAfter = true;
    result->fill.brush = area.fill.brush;
    result->stroke.brush = area.stroke.brush;
    // Height of the line about to be placed: the common line height at first, then the measured
    // height of the line placed before it.
    float h = lineHeight;
    bool handled = false;
    for (const Line& l : lines) {
        std::string piece(text + l.start, size_t(l.length));
        // Leading blanks are kept on the first line that has text, as its indent, and dropped on
        // later lines, where they are left over from wrapping.
        if (handled) {
            size_t lead = 0;
            while (lead < piece.size() && piece[lead] == ' ') ++lead;
            piece.erase(0, lead);
        }
        while (!piece.empty() && piece.back() == ' ') piece.pop_back();
        // Skips without moving topY, matching the total above, which gave blank lines no height.
        if (piece.empty()) continue;
        handled = true;
        const float bottomY = topY + h;
        // A line is kept if it lies at least partly within the box's height; one wholly above or
        // below only moves topY on.
        if (bottomY > area.box.top && topY <= area.box.bottom) {
            // Must come before the measuring, which replaces h. From here topY is the bottom edge
            // of this line.
            topY = bottomY;
            float lw = 0;
            LPaintSurface::MeasureText(measure.ctx(), lw, h, piece.c_str(), measureBox, format);
            float x = area.box.left;
            if (area.format.horizontal == LAlignmentXCentre)
                x = (available - lw) * 0.5f + area.box.left;
            else if (area.format.horizontal == LAlignmentXRight)
                x = available - lw + area.box.left;
            // The bottom edge less the descent gives the baseline that segments are placed by.
            AppendSegments(*result, measure.ctx(), piece.c_str(), piece.size(), x, topY - descent, area.rotation);
        } else {
            topY = bottomY;
        }
    }
    result->transform = area.transform;
    return result;
}

// Replaces result only when the conversion gives a text; otherwise the old one stays. The old text
// is deleted here, so result must be null or an object created with new.
void LVectorImageTextAreaConvertToVectorText(const LVectorImageTextArea& area, LVectorImageText*& result)
{
    LVectorImageText* text = LVectorImageTextAreaConvertToVectorText(area);
    if (!text) return;
    delete result;
    result = text;
}
