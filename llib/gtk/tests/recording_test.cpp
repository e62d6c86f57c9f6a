// The recording surface: the recorded image's page, recorded paths, texts, dashes and images,
// text areas laid out into lines, and saving (SVG only; failures reach the caller).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../../gen/tests/toolrun.h"
#include "llib/gen/stream.h"
#include "llib/graphics/image.h"
#include "llib/graphics/vectorimagewriter.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/recordingsurface.h"
#include "llib/gtk/vectorrender.h"
#include "llib/gui/graphicspath.h"
#include "../../gen/tests/scratchfolder.h"

namespace {

// Drawing calls on an LVectorImageWriter are recorded as a linked list of elements starting at
// first, and these tests follow the recording to its end. Some cast the elements to their types
// and check the fields. Others save the picture as SVG, render it again and compare its dark
// pixels with those of the paint surface. The text area tests convert a box of text into
// positioned line segments. The last ones cover how a writer ends, by Flush, Close or its
// destructor, and use this job to collect each error reported on the way.
class ErrorJob : public LProcessInterfaceVoid {
public:
    // A null text is kept as an empty string, so it still counts as a reported error.
    void SetError(const char* text) override { errors.push_back(text ? text : ""); }
    std::vector<std::string> errors;
};

// A file that cannot be opened gives an empty string, which then fails the caller's search for
// content.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LFontAttributes Sans(float size)
{
    LFontAttributes font;
    strcpy(font.name, "DejaVu Sans");
    font.size = size;
    font.unitKind = LFontUnitPoints;
    return font;
}

// Colour channels have 16 bits, and these tests write full intensity as 0xFF00.
LBrushInfo Solid(uint16_t r, uint16_t g, uint16_t b)
{
    LBrushInfo brush;
    brush.type = kLBrushInfoSolid;
    brush.colour = LGuiColorAlpha(r, g, b);
    return brush;
}

// Gives the width of the text on one line. The image is a single pixel because only its paint
// context is needed, and the box is far wider than the texts measured here.
float Measure(const LFontAttributes& font, const char* text)
{
    LImageBuffer image(LImageFormat(B8G8R8A8, 1, 1, false), true);
    LImageBufferPainter painter(image);
    painter.GetPaintContext().SetFont(font);
    float w = 0, h = 0;
    LPaintSurface::MeasureText(painter.GetPaintContext(), w, h, text, LBoundingBox2T<float>(0, 0, 4000, 4000),
                               LDrawTextFormat());
    return w;
}

// The pointers belong to text and end with it.
std::vector<const LVectorImageTextSegment*> Segments(const LVectorImageText& text)
{
    std::vector<const LVectorImageTextSegment*> out;
    for (const LVectorImageTextSegment* s = text.segments; s; s = static_cast<const LVectorImageTextSegment*>(s->next))
        out.push_back(s);
    return out;
}

TEST(RecordingSurface, PageIsTheSizeAtTheResolution)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 200, 100, 72);
    EXPECT_NEAR(writer.width * writer.millimetresPerUnitX, 70.5556, 1e-3);
    EXPECT_NEAR(writer.height * writer.millimetresPerUnitY, 35.2778, 1e-3);
    EXPECT_EQ(writer.viewBox[0], 0);
    EXPECT_EQ(writer.viewBox[1], 0);
    EXPECT_EQ(writer.viewBox[2], 200);
    EXPECT_EQ(writer.viewBox[3], 100);
    EXPECT_EQ(writer.bitDepth, 0u);
    EXPECT_EQ(writer.first, nullptr);
    EXPECT_EQ(writer.textBrush.type, kLBrushInfoSolid);
    EXPECT_EQ(writer.textBrush.colour.red, 0xFF00);
}

// The translation by 7 has to be kept with the element as its transform. The outline is recorded
// as one move, three lines and a close.
TEST(RecordingSurface, FilledRectangleRecordsAPathUnderTheCurrentTransform)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 100, 100, 72);
    LMatrix<float> m;
    m.m30 = 7;
    writer.TransformReset(m);
    LGraphicsPath rect;
    rect.AddRectangle(1, 2, 3, 4);
    rect.SetFillMode(0);  // even-odd, recorded as the fill rule
    writer.FillPath(Solid(0xFF00, 0, 0), rect);
    ASSERT_NE(writer.first, nullptr);
    // The type is checked before the cast, because the elements are reached through their base
    // class.
    ASSERT_EQ(writer.first->type, LVectorImageElementTypePath);
    const auto& p = static_cast<const LVectorImagePath&>(*writer.first);
    std::string letters;
    for (const LVectorImagePathCommand* c = p.commands.head; c; c = c->next)
        letters += LVectorImageGetSVGCommand(c->type);
    EXPECT_EQ(letters, "MLLLZ");
    EXPECT_EQ(p.stroke.brush.type, kLBrushInfoNone);
    EXPECT_EQ(p.fill.brush.type, kLBrushInfoSolid);
    // The numbering is reversed between the two: fill mode 0 on the path becomes fill rule 1 in
    // the picture.
    EXPECT_EQ(p.fill.fillRule, 1u);
    EXPECT_FLOAT_EQ(p.transform.m30, 7);
}

// A custom pattern is given in multiples of the line width, while the picture stores lengths: {2,
// 1} at width 3 becomes {6, 3}.
TEST(RecordingSurface, DashesInLineWidthsBecomeUserUnits)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 100, 100, 72);
    LGraphicsPath line;
    line.AddLine(0, 0, 10, 0);
    // The style only points to this array, so it has to live until the drawing call has returned.
    const float pattern[2] = {2, 1};
    LLineStyle style;
    // Style 5 selects the custom pattern set on the next lines.
    style.dashStyle = 5;
    style.customDashPattern = pattern;
    style.customDashCount = 2;
    style.endCap = 2;
    style.lineJoin = 1;
    style.miterLimit = 3;
    writer.DrawPath(Solid(0, 0, 0), line, 3, &style);
    writer.DrawPath(Solid(0, 0, 0), line, 3, nullptr);
    ASSERT_NE(writer.first, nullptr);
    const auto& dashed = static_cast<const LVectorImagePath&>(*writer.first);
    ASSERT_EQ(dashed.stroke.dashArray.size, 2u);
    EXPECT_FLOAT_EQ(dashed.stroke.dashArray[0], 6);
    EXPECT_FLOAT_EQ(dashed.stroke.dashArray[1], 3);
    EXPECT_EQ(dashed.stroke.dashStyle, 5u);
    EXPECT_EQ(dashed.stroke.lineCap, 2u);
    EXPECT_EQ(dashed.stroke.lineJoin, 1u);
    EXPECT_FLOAT_EQ(dashed.stroke.miterLimit, 3);
    EXPECT_EQ(dashed.fill.brush.type, kLBrushInfoNone);
    // Without a style the stroke defaults stay.
    ASSERT_NE(dashed.next, nullptr);
    const auto& plain = static_cast<const LVectorImagePath&>(*dashed.next);
    EXPECT_EQ(plain.stroke.dashStyle, 0u);
    EXPECT_EQ(plain.stroke.lineCap, 0u);
    // 4 is also the miter limit that SVG assumes when none is written.
    EXPECT_FLOAT_EQ(plain.stroke.miterLimit, 4);
}

// The dark runs along row y of a picture: start and length of each.
std::vector<std::pair<int, int>> DarkRuns(const LImageBuffer& image, int y)
{
    std::vector<std::pair<int, int>> runs;
    // Rows are rowBytes apart, which may be more than the width times the pixel size.
    const uint8_t* row = image.GetData() + uint64_t(y) * image.rowBytes;
    // A loaded picture may have no alpha channel, and then a pixel takes three bytes.
    const int bytes = image.pixelFormat == B8G8R8A8 ? 4 : 3;
    for (int x = 0; x < image.widthPixels; ++x) {
        // The pictures hold black, white and the greys between, so the single byte p[1] is enough
        // to judge brightness.
        const uint8_t* p = row + x * bytes;
        // Dark: black drawn over white, or black at least half covering on transparency.
        const bool dark = bytes == 4 && p[3] < 255 ? p[3] >= 128 && p[1] < 128 : p[1] < 128;
        if (!dark) continue;
        // A run of start 10 and length 4 ends just before 14, so a dark pixel at x = 14 extends it
        // to length 5; any later pixel starts a new run.
        if (!runs.empty() && runs.back().first + runs.back().second == x)
            ++runs.back().second;
        else
            runs.push_back({x, 1});
    }
    return runs;
}

// A dashed line written to SVG and drawn by rsvg-convert shows the dashes the paint surface
// draws: the same lengths, also under a scaled transform and with round dashes.
TEST(RecordingSurface, SvgDashesAreThoseThePaintSurfaceDraws)
{
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert missing";
    struct Case {
        const char* name;
        int dashStyle;
        float width, scale;
        int dashCap;
        float offset;
    } cases[] = {
        {"chart's dotted line: dash-dot at 0.1 under 40 times", 3, 0.1f, 40, 0, 0},
        {"dash", 1, 4, 1, 0, 0},
        {"round dots", 2, 4, 1, 1, 0},
        {"dash-dot-dot with a phase", 4, 3, 1, 0, 5},
    };
    const VGScratchFolder scratch("vg_recording_");
    const std::string& dir = scratch.path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LMatrix<float> m;
        // The same factor both ways, so the line width scales too: 0.1 under 40 is drawn 4 pixels
        // wide.
        m.m00 = m.m11 = c.scale;
        LGraphicsPath line;
        // Dividing by the scale puts the line at the same pixels in every case. At 40 it runs from
        // 0.25 to 9.75 at height 0.5, which the transform turns into 10 to 390 at row 20.
        line.AddLine(10 / c.scale, 20 / c.scale, 390 / c.scale, 20 / c.scale);
        LLineStyle style;
        style.dashStyle = c.dashStyle;
        style.dashCap = c.dashCap;
        style.dashOffset = c.offset;
        LBrushInfo black = Solid(0, 0, 0);

        LImageBuffer painted(LImageFormat(B8G8R8A8, 400, 40, false), true);
        {
            LImageBufferPainter painter(painted);
            // White is filled before the transform is set, so the rectangle is in pixels and
            // covers the whole image.
            LPaintSurface::FillRect(painter.GetPaintContext(), LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00)), 0,
                                    0, 400, 40);
            LPaintSurface::TransformReset(painter.GetPaintContext(), m);
            LPaintSurface::DrawPath(painter.GetPaintContext(), LGuiSolidBrush(LGuiColorAlpha(0, 0, 0)), line, c.width,
                                    &style);
        }

        LProcessInterfaceVoid job;
        LVectorImageWriter writer(job, "", 400, 40, 72);
        writer.TransformReset(m);
        writer.DrawPath(black, line, c.width, &style);
        const std::string svg = dir + "/dashes.svg", png = dir + "/dashes.png";
        ASSERT_EQ(LVectorImageSaveSVG(job, svg.c_str(), writer), LProcessResultSuccess);
        // The output size is given in pixels, so that the page size in millimetres cannot change
        // the scale and both pictures share one pixel grid.
        ASSERT_EQ(VGRunTool({"rsvg-convert", "-w", "400", "-h", "40", "-o", png, svg}), 0);
        LImageBuffer drawn;
        ASSERT_GT(LImage::Load(job, drawn, png.c_str(), 0), 0);

        // Row 20 is where the line was placed in both pictures.
        const auto ours = DarkRuns(painted, 20), theirs = DarkRuns(drawn, 20);
        // Guards the comparison below: two solid lines or two blank pictures would also agree with
        // each other.
        ASSERT_GT(ours.size(), 10u) << "a dashed line has many dashes";
        ASSERT_EQ(theirs.size(), ours.size()) << ReadFile(svg);
        for (size_t i = 0; i < ours.size(); ++i) {
            // One pixel of tolerance, because the two renderers may smooth the edge of a dash
            // differently.
            EXPECT_NEAR(theirs[i].first, ours[i].first, 1) << "dash " << i;
            EXPECT_NEAR(theirs[i].second, ours[i].second, 1) << "dash " << i;
        }
    }
}

// The recorded dashes mean what the picture's dashes mean: the picture drawn by the vector
// renderer, also after it was stored as SVG text and read back twice, shows the dashes the
// paint surface draws, with flat, square, round and round-dash caps.
TEST(RecordingSurface, RecordedDashesDrawAsThePaintSurfaceDraws)
{
    // The last pattern contains a dash of length 0, which is visible only through its square caps,
    // so losing the caps or the empty dash changes the number of runs.
    struct Case {
        const char* name;
        int dashStyle, startCap, dashCap;
        float offset;
        std::vector<float> pattern;
    } cases[] = {
        {"dash, flat", 1, 0, 0, 0, {}},
        {"dot, square", 2, 1, 0, 0, {}},
        {"round dots", 2, 0, 1, 0, {}},
        {"dash-dot-dot with a phase, round", 4, 2, 0, 5, {}},
        {"custom, round", 5, 2, 0, 0, {3, 2}},
        {"custom, square, with a phase", 5, 1, 0, 3, {2, 3, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LGraphicsPath line;
        line.AddLine(10, 20, 390, 20);
        LLineStyle style;
        style.dashStyle = c.dashStyle;
        style.startCap = style.endCap = c.startCap;
        style.dashCap = c.dashCap;
        style.dashOffset = c.offset;
        // Only the cases with style 5 bring a pattern; the others pass null with a count of 0.
        style.customDashPattern = c.pattern.empty() ? nullptr : c.pattern.data();
        style.customDashCount = c.pattern.size();
        LImageBuffer painted(LImageFormat(B8G8R8A8, 400, 40, false), true);
        {
            LImageBufferPainter painter(painted);
            LPaintSurface::FillRect(painter.GetPaintContext(), LGuiSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0xFF00)), 0,
                                    0, 400, 40);
            LPaintSurface::DrawPath(painter.GetPaintContext(), LGuiSolidBrush(LGuiColorAlpha(0, 0, 0)), line, 4,
                                    &style);
        }
        const auto ours = DarkRuns(painted, 20);
        ASSERT_GT(ours.size(), 10u) << "a dashed line has many dashes";

        LProcessInterfaceVoid job;
        // The SVG is read back below at the same 96, so a unit keeps its size through both round
        // trips.
        LVectorImageWriter writer(job, "", 400, 40, 96);
        writer.DrawPath(Solid(0, 0, 0), line, 4, &style);
        LVectorImage stored[2];
        // The recording itself, then the picture after one and after two trips through SVG. The
        // array points to stored before it is filled.
        const LVectorImage* pictures[3] = {&writer, &stored[0], &stored[1]};
        // Each pass saves picture i and loads the text into stored[i], which is picture i + 1 and
        // so the source of the next pass.
        for (int i = 0; i < 2; ++i) {
            LStringLongTemplate<char> text;
            ASSERT_EQ(LVectorImageSaveSVG(job, text, *pictures[i]), LProcessResultSuccess);
            // The stream is given the buffer of text, which has to stay unchanged until loading is
            // done.
            LInputStreamBuffer in(text.GetBuffer(), text.GetLength());
            ASSERT_EQ(LVectorImageLoadSVG(job, in, stored[i], 96), LProcessResultSuccess);
        }
        for (const LVectorImage* picture : pictures) {
            LVectorImageImageBufferSaveData size;
            size.width = 400, size.height = 40;
            LImageBuffer drawn;
            ASSERT_EQ(LVectorImageSaveImageBuffer(job, drawn, *picture, size), LProcessResultSuccess);
            const auto theirs = DarkRuns(drawn, 20);
            ASSERT_EQ(theirs.size(), ours.size());
            for (size_t i = 0; i < ours.size(); ++i) {
                EXPECT_NEAR(theirs[i].first, ours[i].first, 1) << "dash " << i;
                EXPECT_NEAR(theirs[i].second, ours[i].second, 1) << "dash " << i;
            }
        }
    }
}

// The family of a text is followed by a generic one, so that a reader without the font
// draws a sans-serif one, not its own default.
TEST(RecordingSurface, SvgTextNamesAGenericFamilyAfterItsFont)
{
    const VGScratchFolder scratch("vg_recording_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/text.svg";
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 200, 100, 72);
    writer.currentFont = Sans(12);
    // Only the name is replaced; the size from Sans stays.
    strcpy(writer.currentFont.name, "Lucida Grande");
    writer.DrawTextGenericTypographic("Label", 5, LPointTemplate<float>(10, 10), Solid(0, 0, 0));
    strcpy(writer.currentFont.name, "monospace");
    writer.DrawTextGenericTypographic("Code", 4, LPointTemplate<float>(10, 40), Solid(0, 0, 0));
    ASSERT_EQ(LVectorImageSaveSVG(job, path.c_str(), writer), LProcessResultSuccess);
    // Checked only here, so that the saving above is tested even on a machine without xmllint.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint missing";
    std::string families;
    // SVG elements are in a namespace, so a plain "text" in the XPath would match nothing;
    // local-name() ignores the namespace.
    ASSERT_EQ(VGRunTool({"xmllint", "--nonet", "--xpath", "//*[local-name()='text']/@font-family", path}, &families),
              0);
    // "monospace" is itself a generic family, so nothing is added after it.
    EXPECT_EQ(families, " font-family=\"Lucida Grande, sans-serif\"\n font-family=\"monospace\"\n");
}

// The caller gives the top left corner of the text, but a segment stores its baseline, so y
// becomes 20 plus the ascent while x stays 10.
TEST(RecordingSurface, TextSegmentSitsOnTheBaseline)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 100, 100, 72);
    writer.currentFont = Sans(16);
    const float ascent = writer.currentFont.GetAscent();
    // With an ascent of 0 the top and the baseline would coincide, and the check of y would prove
    // nothing.
    ASSERT_GT(ascent, 0);
    writer.DrawTextGenericTypographic("Hello", 5, LPointTemplate<float>(10, 20), Solid(0, 0, 0xFF00));
    ASSERT_NE(writer.first, nullptr);
    ASSERT_EQ(writer.first->type, LVectorImageElementTypeText);
    const auto& t = static_cast<const LVectorImageText&>(*writer.first);
    const auto segs = Segments(t);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_STREQ(segs[0]->text, "Hello");
    EXPECT_FLOAT_EQ(segs[0]->x, 10);
    EXPECT_FLOAT_EQ(segs[0]->y, 20 + ascent);
    EXPECT_EQ(t.anchor, LVectorImageTextAnchorStart);
    EXPECT_EQ(t.stroke.brush.type, kLBrushInfoNone);
    EXPECT_EQ(t.fill.brush.colour.blue, 0xFF00);
    EXPECT_STREQ(t.font.name, "DejaVu Sans");
}

// The length argument limits the text, so 3 of "abcdef" records "abc". A text of 300 characters is
// too long for one segment and is split into two that join up without loss.
TEST(RecordingSurface, LengthLimitsTheTextAndLongTextIsKeptWhole)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 100, 100, 72);
    writer.currentFont = Sans(10);
    writer.DrawTextGenericTypographic("abcdef", 3, LPointTemplate<float>(0, 0), Solid(0, 0, 0));
    std::string longText;
    for (int i = 0; i < 300; ++i) longText += char('a' + i % 26);
    writer.DrawTextGenericTypographic(longText.c_str(), longText.size(), LPointTemplate<float>(0, 0), Solid(0, 0, 0));
    ASSERT_NE(writer.first, nullptr);
    EXPECT_STREQ(static_cast<const LVectorImageText&>(*writer.first).segments->text, "abc");
    ASSERT_NE(writer.first->next, nullptr);
    const auto segs = Segments(static_cast<const LVectorImageText&>(*writer.first->next));
    std::string joined;
    for (const auto* s : segs) joined += s->text;
    EXPECT_EQ(joined, longText);
    ASSERT_EQ(segs.size(), 2u);
    // The second piece starts where the first ends.
    EXPECT_NEAR(segs[1]->x, Measure(writer.currentFont, segs[0]->text), 0.5);
    EXPECT_FLOAT_EQ(segs[1]->y, segs[0]->y);
}

// The pixels are stored as an encoded file inside the element. The recorded size is the 30 units
// asked for, not the 3 pixels of the source.
TEST(RecordingSurface, ImagesAreRecordedAsPng)
{
    LProcessInterfaceVoid job;
    LVectorImageWriter writer(job, "", 100, 100, 72);
    LImageBuffer pixels(LImageFormat(B8G8R8A8, 3, 2, false), true);
    (void)pixels.Clear(LPixelColour(0xFF102030u));
    writer.DrawImage(pixels, 1, 2, 30, 20);
    ASSERT_NE(writer.first, nullptr);
    ASSERT_EQ(writer.first->type, LVectorImageElementTypeImage);
    const auto& img = static_cast<const LVectorImageImage&>(*writer.first);
    // A PNG file begins with a signature of 8 bytes; the first four are compared next.
    ASSERT_GE(img.picture.size, 8u);
    EXPECT_EQ(memcmp(img.picture.data, "\x89PNG", 4), 0);
    EXPECT_FLOAT_EQ(img.width.value, 30);
    EXPECT_FALSE(img.width.percent);
}

// The box width lies halfway between the widths of two words and of three, so the line has to
// break before "gamma". The blank at the break belongs to neither segment.
TEST(TextAreaConversion, WrappedWordsMakeLinesWithoutLeadingBlanks)
{
    const LFontAttributes font = Sans(12);
    const float two = Measure(font, "alpha beta");
    const float three = Measure(font, "alpha beta gamma");
    // Requires a clear gap between the two widths, so that rounding in the layout cannot move the
    // break.
    ASSERT_LT(two + 4, three);
    LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
    LVectorImageTextArea area("alpha beta gamma", LBoundingBox2T<float>(10, 0, 10 + (two + three) / 2, 200), format,
                              font, true);
    area.rotation = 15;
    area.transform.m31 = 4;
    area.fill.brush = Solid(0xFF00, 0, 0);
    // The caller owns the returned text, hence the unique_ptr.
    std::unique_ptr<LVectorImageText> text(LVectorImageTextAreaConvertToVectorText(area));
    ASSERT_NE(text, nullptr);
    const auto segs = Segments(*text);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_STREQ(segs[0]->text, "alpha beta");
    EXPECT_STREQ(segs[1]->text, "gamma");
    EXPECT_FLOAT_EQ(segs[0]->x, 10);
    EXPECT_GT(segs[1]->y, segs[0]->y);
    // Rotation, transform and fill come from the area and have to survive the conversion.
    EXPECT_FLOAT_EQ(segs[0]->rotation, 15);
    EXPECT_FLOAT_EQ(text->transform.m31, 4);
    EXPECT_EQ(text->fill.brush.colour.red, 0xFF00);
}

TEST(TextAreaConversion, AlignmentAndClippingOfLines)
{
    const LFontAttributes font = Sans(12);
    const float descent = font.GetDescent();
    // Three one-word lines, bottom aligned: the first line's top is the box's bottom less the
    // three line heights. The box is so narrow that the blanks between the words wrap into
    // lines of their own, which are dropped and take no height.
    LDrawTextFormat bottom(LAlignmentXRight, LAlignmentYBottom, LTextWrappingWrap);
    const float word = Measure(font, "word");
    LVectorImageTextArea area("word word word", LBoundingBox2T<float>(0, 0, word + 2, 100), bottom, font, true);
    std::unique_ptr<LVectorImageText> text(LVectorImageTextAreaConvertToVectorText(area));
    ASSERT_NE(text, nullptr);
    auto segs = Segments(*text);
    ASSERT_EQ(segs.size(), 3u);
    // Taken from two neighbouring baselines, so the checks below do not depend on the metrics of
    // the installed font.
    const float lineHeight = segs[1]->y - segs[0]->y;
    ASSERT_GT(lineHeight, 5);
    // This is the top of the first line plus one line height less the descent. With a line height
    // of 14 and a descent of 3, for example, the three baselines are 69, 83 and 97.
    EXPECT_NEAR(segs[0]->y, 100 - 3 * lineHeight + lineHeight - descent, 0.5);
    EXPECT_NEAR(segs[2]->y, 100 - descent, 0.5);
    // The box is 2 wider than the word, so text that ends at the right edge starts at 2.
    EXPECT_NEAR(segs[0]->x, 2, 0.5);  // right aligned

    // A box only one line high: the lines below its bottom are skipped.
    LDrawTextFormat top(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
    // Half a line high: the first line starts at the top and is kept even though it does not fit,
    // while the second would start below the bottom.
    LVectorImageTextArea small("word word word", LBoundingBox2T<float>(0, 0, word + 2, lineHeight * 0.5f), top, font,
                               true);
    // Frees the first text, so the pointers in segs are stale until they are read again below.
    text.reset(LVectorImageTextAreaConvertToVectorText(small));
    ASSERT_NE(text, nullptr);
    segs = Segments(*text);
    EXPECT_EQ(segs.size(), 1u);
}

// Uses the form that hands its result over through a reference. With no text that pointer must
// stay as it was, and the caller still owns what it points to.
TEST(TextAreaConversion, EmptyTextLeavesTheResultAlone)
{
    const LFontAttributes font = Sans(12);
    LVectorImageTextArea area("", LBoundingBox2T<float>(0, 0, 100, 100), LDrawTextFormat(), font, true);
    LVectorImageText* previous = new LVectorImageText(font, LVectorImageTextAnchorStart);
    LVectorImageText* result = previous;
    LVectorImageTextAreaConvertToVectorText(area, result);
    EXPECT_EQ(result, previous);
    delete result;

    // Unwrapped, the whole text is one line.
    LVectorImageTextArea one("one two", LBoundingBox2T<float>(0, 0, 5, 100), LDrawTextFormat(), font, true);
    // Starts as null, so a value afterwards can only come from the conversion. The box is just 5
    // wide, yet the text is not broken.
    result = nullptr;
    LVectorImageTextAreaConvertToVectorText(one, result);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->segments, nullptr);
    EXPECT_STREQ(result->segments->text, "one two");
    delete result;
}

// An .emf path is accepted when the writer is made and drawing is still recorded; the failure
// comes when the picture is to be written.
TEST(RecordingSurface, NonSvgPathWritesNothingAndReportsFailure)
{
    const VGScratchFolder scratch("vg_recording_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/out.emf";
    ErrorJob job;
    {
        LVectorImageWriter writer(job, path.c_str(), 100, 100, 72);
        LGraphicsPath rect;
        rect.AddRectangle(0, 0, 10, 10);
        writer.FillPath(Solid(0, 0, 0), rect);
        EXPECT_NE(writer.first, nullptr);
        // An explicit Flush reports through its result alone and leaves the job's error list
        // empty, which is why a single error is expected after the block.
        EXPECT_EQ(writer.Flush(), LProcessResultFailure);
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    // The destructor's own flush failed too, and said so.
    ASSERT_EQ(job.errors.size(), 1u);

    // Close hands the result over; the destructor stays quiet afterwards.
    ErrorJob quiet;
    {
        // Nothing is drawn here: the unsupported file type is enough to make Close fail.
        LVectorImageWriter writer(quiet, path.c_str(), 100, 100, 72);
        EXPECT_EQ(writer.Close(), LProcessResultFailure);
    }
    EXPECT_TRUE(quiet.errors.empty());
}

// The path has more than 300 characters. It has to be refused as a whole, because a shortened one
// would name a different file.
TEST(RecordingSurface, PathTooLongIsRefusedNotCut)
{
    const VGScratchFolder scratch("vg_recording_");
    const std::string& dir = scratch.path;
    std::string path = dir + "/" + std::string(300, 'x') + ".svg";
    ErrorJob job;
    LVectorImageWriter writer(job, path.c_str(), 10, 10, 72);
    EXPECT_TRUE(writer.pathRefused);
    // The stored path is left empty, so no part of the long one can be used for writing.
    EXPECT_EQ(writer.outputPath[0], 0);
    EXPECT_EQ(writer.Close(), LProcessResultFailure);
}

TEST(RecordingSurface, DestructorWritesTheSvgWithTextAreas)
{
    const VGScratchFolder scratch("vg_recording_");
    const std::string& dir = scratch.path;
    const std::string path = dir + "/export.svg";
    ErrorJob job;
    {
        // The block ends the writer's life before the file is read, because it is the destructor
        // that saves it.
        LVectorImageWriter writer(job, path.c_str(), 200, 100, 72);
        // The font has to be set before the drawing call, which records the text with the current
        // font.
        writer.currentFont = Sans(12);
        LDrawTextFormat format(LAlignmentXCentre, LAlignmentYMiddle, LTextWrappingWrap);
        writer.DrawTextGenericTypographicOutline("Fish & chips <today>", LBoundingBox2T<float>(0, 0, 200, 100), format,
                                                 Solid(0, 0, 0), Solid(0xFF00, 0, 0), 1);
    }
    EXPECT_TRUE(job.errors.empty());
    const std::string svg = ReadFile(path);
    EXPECT_NE(svg.find("<tspan"), std::string::npos) << svg;
    // The characters &, < and > have a meaning in XML and have to be written as entities.
    EXPECT_NE(svg.find("Fish &amp; chips &lt;today&gt;"), std::string::npos) << svg;
    // 200 units at 72 to the inch, printed with the precision of a float.
    EXPECT_NE(svg.find("width='70.555557mm'"), std::string::npos) << svg;
    // An extra check that the file is well-formed XML. A missing tool does not skip the test,
    // since the checks above have already run.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        const std::string command = "xmllint --noout --nonet '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

}  // namespace
