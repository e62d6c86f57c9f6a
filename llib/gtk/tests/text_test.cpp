// Text boxes: measuring, alignment, wrapping, ellipsis, outlines and line extraction.
#include <gtest/gtest.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "llib/gen/charsets.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gtk/textdraw.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"

namespace {

class TextCanvas {
public:
    TextCanvas(int w, int h) : buffer(LImageFormat(B8G8R8A8, w, h, false), true)
    {
        (void)buffer.Clear(LPixelColour(0xFFFFFFFFu));
        painter = new LImageBufferPainterDirect(buffer);
        LFontAttributes f;
        snprintf(f.name, sizeof f.name, "%s", "DejaVu Sans");
        f.size = 14;
        f.unitKind = LFontUnitPoints;
        painter->context.SetFont(f);
    }
    ~TextCanvas() { delete painter; }
    TextCanvas(const TextCanvas&) = delete;
    TextCanvas& operator=(const TextCanvas&) = delete;

    LPaintContext& ctx() { return painter->context; }
    // The box of pixels darker than mid grey: left, top, right, bottom (right < left when none).
    LBoundingBox2T<int> Ink()
    {
        cairo_surface_flush(cairo_get_target(ctx().cg));
        LBoundingBox2T<int> box(buffer.widthPixels, buffer.heightPixels, -1, -1);
        for (int y = 0; y < buffer.heightPixels; ++y)
            for (int x = 0; x < buffer.widthPixels; ++x) {
                const uint8_t* p = buffer.GetData() + uint64_t(y) * buffer.rowBytes + 4 * uint64_t(x);
                if (p[1] < 128) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        return box;
    }

    LImageBuffer buffer;
    LImageBufferPainterDirect* painter;
};

const LGuiSolidBrush kInk(LGuiColorAlpha(0, 0, 0));
const LBoundingBox2T<float> kWide(0, 0, 4000, 4000);

LFontAttributes DejaVu(float points, int style = 0)
{
    LFontAttributes f;
    snprintf(f.name, sizeof f.name, "%s", "DejaVu Sans");
    f.size = points;
    f.unitKind = LFontUnitPoints;
    f.style = style;
    return f;
}

// Two pictures byte for byte the same, with more than least bytes inked.
void ExpectSameBytes(const std::vector<uint8_t>& drawn, const std::vector<uint8_t>& expected, size_t least)
{
    ASSERT_EQ(drawn.size(), expected.size());
    size_t differing = 0, inked = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        differing += drawn[i] != expected[i];
        inked += expected[i] != 0xFF;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(inked, least);
}

}  // namespace

TEST(TextMeasure, EmptyTextIsZeroAndWidthMatchesPango)
{
    TextCanvas canvas(10, 10);
    float w = 5, h = 5;
    LPaintSurface::MeasureText(canvas.ctx(), w, h, "", kWide, LDrawTextFormat());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    LPaintSurface::MeasureText(canvas.ctx(), w, h, nullptr, kWide, LDrawTextFormat());
    EXPECT_EQ(w, 0);

    LPaintSurface::MeasureText(canvas.ctx(), w, h, "Hello, world", kWide, LDrawTextFormat());
    PangoContext* pc = pango_font_map_create_context(pango_cairo_font_map_get_default());
    LGuiFontApplyContextOptions(pc);
    PangoLayout* layout = pango_layout_new(pc);
    pango_layout_set_font_description(layout, canvas.ctx().font.font);
    pango_layout_set_text(layout, "Hello, world", -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    g_object_unref(pc);
    EXPECT_NEAR(w, logical.width / double(PANGO_SCALE), 0.5);
    EXPECT_NEAR(h, logical.height / double(PANGO_SCALE), 0.5);
}

TEST(TextMeasure, LayoutDoesNotDependOnTheScale)
{
    // A 4-point text measured at 40 points is ten times as wide: metrics are not rounded.
    TextCanvas canvas(10, 10);
    LFontAttributes f;
    snprintf(f.name, sizeof f.name, "%s", "Liberation Sans");
    f.unitKind = LFontUnitPoints;
    float w4 = 0, w40 = 0, h = 0;
    f.size = 4;
    canvas.ctx().SetFont(f);
    LPaintSurface::MeasureText(canvas.ctx(), w4, h, "Label text", kWide, LDrawTextFormat());
    f.size = 40;
    canvas.ctx().SetFont(f);
    LPaintSurface::MeasureText(canvas.ctx(), w40, h, "Label text", kWide, LDrawTextFormat());
    EXPECT_NEAR(w40 / w4, 10.0, 0.05);
    // The transform of the context does not change the measure.
    float scaled = 0;
    cairo_scale(canvas.ctx().cg, 2, 2);
    LPaintSurface::MeasureText(canvas.ctx(), scaled, h, "Label text", kWide, LDrawTextFormat());
    EXPECT_FLOAT_EQ(scaled, w40);
}

TEST(TextMeasure, WrapsAndEllipsizesInTheBox)
{
    TextCanvas canvas(10, 10);
    const char* text = "a rather long text that cannot stand on one short line";
    float oneW = 0, oneH = 0, w = 0, h = 0;
    LPaintSurface::MeasureText(canvas.ctx(), oneW, oneH, text, kWide, LDrawTextFormat());
    LDrawTextFormat wrap(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
    LPaintSurface::MeasureText(canvas.ctx(), w, h, text, LBoundingBox2T<float>(0, 0, 100, 1000), wrap);
    EXPECT_LE(w, 100);
    EXPECT_GT(h, 2.5f * oneH);
    // Only the lines that fit the box count.
    LPaintSurface::MeasureText(canvas.ctx(), w, h, text, LBoundingBox2T<float>(0, 0, 100, oneH * 2.5f), wrap);
    EXPECT_NEAR(h, 2 * oneH, 1);
    LDrawTextFormat ellipsis(LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone, LTextTrimmingEllipsis);
    LPaintSurface::MeasureText(canvas.ctx(), w, h, text, LBoundingBox2T<float>(0, 0, 100, oneH * 1.5f), ellipsis);
    EXPECT_LE(w, 100);
    EXPECT_NEAR(h, oneH, 1);
}

TEST(TextDraw, AlignsInTheBox)
{
    struct Case {
        LAlignmentX x;
        LAlignmentY y;
        bool right, bottom, centred;
    } cases[] = {{LAlignmentXLeft, LAlignmentYTop, false, false, false},
                 {LAlignmentXRight, LAlignmentYBottom, true, true, false},
                 {LAlignmentXCentre, LAlignmentYMiddle, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        TextCanvas canvas(200, 100);
        LPaintSurface::DrawText(canvas.ctx(), "Text", LBoundingBox2T<float>(0, 0, 200, 100),
                                LDrawTextFormat(c.x, c.y), kInk);
        LBoundingBox2T<int> ink = canvas.Ink();
        ASSERT_GE(ink.right, ink.left);
        if (c.centred) {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 4);
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, 6);
        } else {
            EXPECT_EQ(ink.left > 150, c.right);
            EXPECT_EQ(ink.top > 70, c.bottom);
            EXPECT_EQ(ink.left < 5, !c.right);
        }
    }
    // Empty boxes draw nothing.
    TextCanvas canvas(50, 50);
    LPaintSurface::DrawText(canvas.ctx(), "Text", 0, 0, 0, 50, LAlignmentXLeft, LAlignmentYTop, LTextWrappingNone,
                            LTextTrimmingNone);
    EXPECT_LT(canvas.Ink().right, canvas.Ink().left);
}

TEST(TextDraw, OutlineStaysSetForLaterText)
{
    TextCanvas canvas(200, 60);
    LGuiSolidBrush red(LGuiColorAlpha(0xFF00, 0, 0));
    LPaintSurface::DrawTextGenericTypographicOutline(canvas.ctx(), "Outlined", LBoundingBox2T<float>(0, 0, 200, 60),
                                                     LDrawTextFormat(), red, kInk, 10);
    EXPECT_TRUE(canvas.ctx().outline);
    EXPECT_FLOAT_EQ(canvas.ctx().outlineWidth, 10);
    EXPECT_GE(canvas.Ink().right, canvas.Ink().left);
    canvas.ctx().DrawTextGenericTypographic("Hé there", 2, LPointTemplate<float>(0, 30), kInk);
    EXPECT_TRUE(canvas.ctx().outline);
}

// Plain text puts back the source and antialiasing it changed: the shape drawn next keeps its
// own colour and edges.
TEST(TextDraw, PlainTextLeavesTheSourceAndAntialiasingAsTheyWere)
{
    TextCanvas canvas(200, 60);
    cairo_t* cr = canvas.ctx().cg;
    cairo_set_source_rgb(cr, 0, 1, 0);
    cairo_pattern_t* before = cairo_get_source(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    LGuiSolidBrush red(LGuiColorAlpha(0xFF00, 0, 0));
    LPaintSurface::DrawText(canvas.ctx(), "Plain", LBoundingBox2T<float>(0, 0, 200, 60), LDrawTextFormat(), red);
    canvas.ctx().DrawTextGenericTypographic("Plain", 5, LPointTemplate<float>(0, 30), red);
    EXPECT_GE(canvas.Ink().right, canvas.Ink().left);
    EXPECT_EQ(cairo_get_source(cr), before);
    EXPECT_EQ(cairo_get_antialias(cr), CAIRO_ANTIALIAS_NONE);
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST(TextExtractLine, CutsAtSpacesAndLineEnds)
{
    TextCanvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    float nine = 0, h = 0;
    LPaintSurface::MeasureText(ctx, nine, h, "one two t", kWide, LDrawTextFormat());
    LStringLongTemplate<char> line;
    EXPECT_EQ(ExtractLine(ctx, "one two three", line, nine, false), 8u);
    EXPECT_STREQ(line.GetBuffer(), "one two ");
    EXPECT_EQ(ExtractLine(ctx, "ab\r\ncd", line, 1000, false), 4u);
    EXPECT_STREQ(line.GetBuffer(), "ab\r");
    EXPECT_EQ(ExtractLine(ctx, "", line, 1000, false), 0u);
    // Nothing fits.
    EXPECT_EQ(ExtractLine(ctx, "wide", line, 0.5f, false), 0u);
    // One long word: cut inside it, or nothing with whole words only.
    float half = 0;
    LPaintSurface::MeasureText(ctx, half, h, "abcd", kWide, LDrawTextFormat());
    EXPECT_EQ(ExtractLine(ctx, "abcdefgh", line, half, false), 4u);
    EXPECT_EQ(ExtractLine(ctx, "abcdefgh", line, half, true), 0u);
    EXPECT_TRUE(line.IsEmpty());
}

TEST(TextExtractLine, NeverSplitsAUtf8Character)
{
    TextCanvas canvas(10, 10);
    LPaintContext& ctx = canvas.ctx();
    const char* text = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // six e-acute, two bytes each
    float two = 0, h = 0;
    LPaintSurface::MeasureText(ctx, two, h, "\xC3\xA9\xC3\xA9", kWide, LDrawTextFormat());
    for (float extra : {0.0f, 0.3f, 0.7f}) {
        SCOPED_TRACE(extra);
        float w3 = 0;
        LPaintSurface::MeasureText(ctx, w3, h, "\xC3\xA9\xC3\xA9\xC3\xA9", kWide, LDrawTextFormat());
        LStringLongTemplate<char> line;
        unsigned long n = ExtractLine(ctx, text, line, two + extra * (w3 - two), false);
        EXPECT_EQ(n % 2, 0u);
        EXPECT_EQ(n, 4u);
        EXPECT_TRUE(g_utf8_validate(line.GetBuffer(), -1, nullptr));
    }
}

// --- Kept layouts ---

namespace {

// A text box drawn by the shared manager (which keeps its layouts) or by a manager of its own.
struct TextBoxCase {
    const char* text = "Kept layout";
    float fontSize = 14;
    bool underline = false;
    LAlignmentX alignX = LAlignmentXLeft;
    float width = 160;
    double scale = 1;
};

std::vector<uint8_t> DrawTextBox(const TextBoxCase& c, LCocoaTextManagerImpl* fresh)
{
    TextCanvas canvas(200, 80);
    LFontAttributes f;
    snprintf(f.name, sizeof f.name, "%s", "DejaVu Sans");
    f.size = c.fontSize;
    f.unitKind = LFontUnitPoints;
    f.style = c.underline ? LFontStyleUnderline : 0;
    canvas.ctx().SetFont(f);
    canvas.ctx().textColour = LGuiColorAlpha(0, 0, 0);
    cairo_surface_set_device_scale(cairo_get_target(canvas.ctx().cg), c.scale, c.scale);
    const LDrawTextFormat format(c.alignX, LAlignmentYTop, LTextWrappingWrap);
    const LBoundingBox2T<float> box(4, 4, 4 + c.width, 76);
    if (fresh)
        fresh->drawText(c.text, &canvas.ctx(), format, box, true);
    else
        LCocoaTextManagerImpl::sharedTextManager().drawText(c.text, &canvas.ctx(), format, box, true);
    cairo_surface_flush(cairo_get_target(canvas.ctx().cg));
    const uint8_t* p = canvas.buffer.GetData();
    return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
}

}  // namespace

TEST(TextLayoutCache, TheSameTextDrawnAndMeasuredAgainIsLaidOutOnce)
{
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    manager.clearLayouts();
    TextBoxCase c;
    const std::vector<uint8_t> first = DrawTextBox(c, nullptr);
    EXPECT_EQ(manager.layoutsKept(), 1u);
    const uint64_t made = manager.layoutsMade();
    EXPECT_EQ(DrawTextBox(c, nullptr), first);
    EXPECT_EQ(manager.layoutsMade(), made);

    // Measuring the same box uses the layout drawing made; setting the same font again (a new
    // font object of the same description) keeps it too.
    TextCanvas canvas(10, 10);
    const LFontAttributes f = DejaVu(c.fontSize);
    canvas.ctx().SetFont(f);
    canvas.ctx().SetFont(f);
    float w = 0, h = 0;
    manager.measureText(c.text, &canvas.ctx(), LDrawTextFormat(c.alignX, LAlignmentYTop, LTextWrappingWrap),
                        LBoundingBox2T<float>(4, 4, 4 + c.width, 76), w, h);
    EXPECT_EQ(manager.layoutsMade(), made);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    // The step-by-step calls lay out on the manager's own layout and leave the kept one alone.
    manager.setPaintData(&canvas.ctx());
    manager.setText("Other");
    manager.setBoundingRect(0, 0, 100, 100);
    manager.setFormat(LDrawTextFormat());
    EXPECT_EQ(DrawTextBox(c, nullptr), first);
    EXPECT_EQ(manager.layoutsMade(), made);
}

TEST(TextLayoutCache, ANewTextFormatWidthOrScaleGivesTheNewLayout)
{
    struct Change {
        const char* what;
        void (*apply)(TextBoxCase&);
    } changes[] = {
        {"text", [](TextBoxCase& c) { c.text = "Kept layouts, edited"; }},
        {"font size", [](TextBoxCase& c) { c.fontSize = 20; }},
        {"underline", [](TextBoxCase& c) { c.underline = true; }},
        {"alignment", [](TextBoxCase& c) { c.alignX = LAlignmentXRight; }},
        {"width", [](TextBoxCase& c) { c.width = 60; }},
        {"device scale", [](TextBoxCase& c) { c.scale = 2; }},
    };
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    const TextBoxCase before;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        manager.clearLayouts();
        const std::vector<uint8_t> old = DrawTextBox(before, nullptr);
        TextBoxCase after = before;
        change.apply(after);
        const uint64_t made = manager.layoutsMade();
        const std::vector<uint8_t> drawn = DrawTextBox(after, nullptr);
        EXPECT_EQ(manager.layoutsMade(), made + 1);
        EXPECT_NE(drawn, old);
        // The picture a manager that never saw the old box draws.
        LCocoaTextManagerImpl fresh;
        EXPECT_EQ(drawn, DrawTextBox(after, &fresh));
        // Back to the old box: the old layout is still kept.
        EXPECT_EQ(DrawTextBox(before, nullptr), old);
        EXPECT_EQ(manager.layoutsMade(), made + 1);
    }
}

namespace {

// Texts measured on a manager of their own, each laid out once while it is kept.
struct MeasuredTexts {
    TextCanvas canvas{10, 10};
    LCocoaTextManagerImpl manager;
    void Measure(const char* text)
    {
        float w = 0, h = 0;
        manager.measureText(text, &canvas.ctx(), LDrawTextFormat(), kWide, w, h);
    }
    // "T<i>".
    void Numbered(size_t i)
    {
        char text[32];
        snprintf(text, sizeof text, "T%zu", i);
        Measure(text);
    }
};

}  // namespace

TEST(TextLayoutCache, KeepsAtMostItsSizeAndDropsTheLeastRecentlyUsed)
{
    MeasuredTexts texts;
    LCocoaTextManagerImpl& manager = texts.manager;
    for (size_t i = 0; i <= LCocoaTextManagerImpl::kLayoutCacheSize; ++i) {
        texts.Numbered(i);
        if (i == 0) {
            texts.Measure("T0");
            EXPECT_EQ(manager.layoutsMade(), 1u);
        }
    }
    EXPECT_EQ(manager.layoutsKept(), LCocoaTextManagerImpl::kLayoutCacheSize);
    const uint64_t made = manager.layoutsMade();
    texts.Measure("T1");
    EXPECT_EQ(manager.layoutsMade(), made);
    texts.Measure("T0");
    EXPECT_EQ(manager.layoutsMade(), made + 1);
}

// Within a frame (a clip scope) a layout used again is not moved again: the layouts used in the
// frame still stay ahead of those it did not use, and from frame to frame the least recently
// used goes first. A small one-glyph label drawn straight from what was kept counts as used.
TEST(TextLayoutCache, WithinAFrameTheLayoutsItUsesStayAheadOfTheOthers)
{
    MeasuredTexts texts;
    LCocoaTextManagerImpl& manager = texts.manager;
    auto measure = [&](const char* t) { texts.Measure(t); };
    TextCanvas& canvas = texts.canvas;
    auto draw = [&](const char* t) {
        cairo_t* cr = canvas.ctx().cg;
        cairo_save(cr);
        cairo_scale(cr, 0.1, 0.1);
        const LTextPiece piece{t, 1, LPointTemplate<float>(10, 10)};
        const uint64_t small = manager.smallTextsDrawn();
        manager.drawTexts(&piece, 1, &canvas.ctx());
        EXPECT_EQ(manager.smallTextsDrawn(), small + 1);
        cairo_restore(cr);
    };
    {
        LPaintTextClipScope frame(canvas.ctx());
        measure("A");
        measure("A");
        // From the third time on, straight from its kept glyph.
        for (int i = 0; i < 3; ++i) draw("B");
    }
    {
        LPaintTextClipScope frame(canvas.ctx());
        for (size_t i = 1; i + 1 < LCocoaTextManagerImpl::kLayoutCacheSize; ++i) {
            texts.Numbered(i);
            // Early in the frame, and again after every other layout it uses.
            if (i == 1) {
                measure("A");
                draw("B");
            }
        }
        measure("A");
        measure("T2");
        measure("A");
        EXPECT_EQ(manager.layoutsKept(), LCocoaTextManagerImpl::kLayoutCacheSize);
        // The first not used since goes.
        measure("X");
    }
    LPaintTextClipScope frame(canvas.ctx());
    const uint64_t made = manager.layoutsMade();
    measure("A");
    measure("T2");
    measure("X");
    draw("B");
    EXPECT_EQ(manager.layoutsMade(), made);
    measure("T1");
    EXPECT_EQ(manager.layoutsMade(), made + 1);
}

// A kept layout's lines and size belong to the fonts it was laid out with: after the font map
// changes (here its resolution, for a font in points), measuring and drawing again give what a
// manager that never kept anything gives.
// Texts asked for in the order of the frame before find their layouts without a look-up; one
// asked out of that order, a changed text, box or font in its place, or one dropped since, gets
// its own layout all the same.
TEST(TextLayoutCache, TextsAskedOutOfTheirOrderGetTheirOwnLayouts)
{
    TextCanvas canvas(10, 10);
    LCocoaTextManagerImpl manager(&canvas.ctx());
    const LDrawTextFormat format;
    const LBoundingBox2T<float> narrow(0, 0, 30, 100);
    auto size = [&](LCocoaTextManagerImpl& m, const char* text, const LBoundingBox2T<float>& box) {
        float w = 0, h = 0;
        m.measureText(text, &canvas.ctx(), format, box, w, h);
        return std::make_pair(w, h);
    };
    const char* frame[] = {"A", "Wider text", "WW", "i"};
    for (int round = 0; round < 3; ++round)
        for (const char* t : frame) size(manager, t, kWide);
    const uint64_t made = manager.layoutsMade();
    const struct {
        const char* text;
        bool narrowBox;
    } asked[] = {{"A", false}, {"Another text", false}, {"WW", false}, {"Wider text", true},
                 {"A", false}, {"Wider text", false}, {"i", false}, {"Wider", false}};
    for (const auto& a : asked) {
        SCOPED_TRACE(a.text);
        LCocoaTextManagerImpl fresh(&canvas.ctx());
        const LBoundingBox2T<float>& box = a.narrowBox ? narrow : kWide;
        EXPECT_EQ(size(manager, a.text, box), size(fresh, a.text, box));
    }
    EXPECT_EQ(manager.layoutsMade(), made + 3);
    // After the kept layouts are dropped the same order lays each out anew.
    manager.clearLayouts();
    for (const char* t : frame) {
        LCocoaTextManagerImpl fresh(&canvas.ctx());
        EXPECT_EQ(size(manager, t, kWide), size(fresh, t, kWide));
    }
    EXPECT_EQ(manager.layoutsMade(), made + 3 + 4);
}

// The first characters of a text are drawn where they stand, without a copy: each prefix draws
// the pixels of the same characters as a text of their own, small or readable, and a kept
// layout of a longer or shorter text that starts alike is not taken for it.
TEST(TextLayoutCache, APrefixDrawsAsTheTextOfItsCharacters)
{
    struct Prefix {
        const char* text;
        unsigned long characters;
    } prefixes[] = {
        {"R1234", 1},
        {"R1234", 2},
        {"R1234", 3},
        {"R1234", 5},
        {"R1234", 9},  // past the end: the whole text
        {"Gr\xC3\xBC\xC3\x9F" "e aus", 4},  // ends after a two-byte character
        {"Two\nlines", 5},
        {"Two\nlines", 10},
    };
    const struct Scale {
        double zoom, dx, dy;
    } scales[] = {{0.1, 0.3, 0.7}, {0.13, 0.55, 0.25}, {1, 0.4, 0.6}, {2.5, 0.1, 0.9}};
    auto draw = [](const char* text, unsigned long characters, const Scale& s) {
        TextCanvas canvas(160, 60);
        canvas.ctx().SetFont(DejaVu(s.zoom < 1 ? 30 : 12));
        cairo_translate(canvas.ctx().cg, s.dx, s.dy);
        cairo_scale(canvas.ctx().cg, s.zoom, s.zoom);
        canvas.ctx().DrawTextGenericTypographic(text, characters, LPointTemplate<float>(float(4 / s.zoom), 0), kInk);
        cairo_surface_flush(cairo_get_target(canvas.ctx().cg));
        const uint8_t* p = canvas.buffer.GetData();
        return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
    };
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    for (const Scale& s : scales) {
        for (int order = 0; order < 2; ++order) {
            // Both orders: the whole texts kept first, then their prefixes, and the other way.
            if (order == 1)
                for (const Prefix& p : prefixes) draw(p.text, 100, s);
            for (const Prefix& p : prefixes) {
                SCOPED_TRACE(std::string(p.text) + " at " + std::to_string(s.zoom) + ", " +
                             std::to_string(p.characters) + " characters");
                const std::string own(p.text, size_t(LCharsetsUTF8CharIndexToByteIndex(p.text, p.characters)));
                const uint64_t small = manager.smallTextsDrawn();
                const std::vector<uint8_t> drawn = draw(p.text, p.characters, s);
                if (s.zoom < 1) EXPECT_EQ(manager.smallTextsDrawn(), small + 1);
                const std::vector<uint8_t> alone = draw(own.c_str(), 100, s);
                EXPECT_TRUE(drawn == alone);
                EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](uint8_t v) { return v != 0xFF; }));
            }
        }
        const std::vector<uint8_t> none = draw("R1234", 0, s);
        EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t v) { return v == 0xFF; }));
    }
}

TEST(TextLayoutCache, AFontMapChangeLaysOutAnew)
{
    PangoCairoFontMap* map = PANGO_CAIRO_FONT_MAP(pango_cairo_font_map_get_default());
    const double resolution = pango_cairo_font_map_get_resolution(map);
    TextCanvas canvas(200, 80);
    LPaintContext& ctx = canvas.ctx();
    ASSERT_NE(ctx.font.font, nullptr);
    pango_font_description_set_size(ctx.font.font, 10 * PANGO_SCALE);
    const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
    const LBoundingBox2T<float> box(0, 0, 120, 400);
    const char* text = "Kept layouts and the fonts under them";
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    float w1 = 0, h1 = 0;
    manager.measureText(text, &ctx, format, box, w1, h1);

    pango_cairo_font_map_set_resolution(map, resolution * 2);
    float w2 = 0, h2 = 0, wf = 0, hf = 0;
    manager.measureText(text, &ctx, format, box, w2, h2);
    {
        LCocoaTextManagerImpl fresh;
        fresh.measureText(text, &ctx, format, box, wf, hf);
    }
    pango_cairo_font_map_set_resolution(map, resolution);
    EXPECT_GT(hf, h1);
    EXPECT_EQ(w2, wf);
    EXPECT_EQ(h2, hf);

    // Back at the first resolution: the first size again.
    float w3 = 0, h3 = 0;
    manager.measureText(text, &ctx, format, box, w3, h3);
    EXPECT_EQ(w3, w1);
    EXPECT_EQ(h3, h1);
}

// The font object of a paint context changed in place after a frame (directly or through
// LGuiFont, its size, weight, style or family): the next frame draws the new font, as a manager
// that never drew the old one does, at 100 % and on the small-text road alike; the font put back
// draws the first picture again.
TEST(TextLayoutCache, AFontChangedInPlaceDrawsTheNewFontInTheNextFrame)
{
    struct Change {
        const char* what;
        void (*apply)(LGuiFont&);
    } changes[] = {
        {"size", [](LGuiFont& f) { pango_font_description_set_size(f.font, 10 * PANGO_SCALE); }},
        {"bold", [](LGuiFont& f) { f.SetBold(true); }},
        {"italic", [](LGuiFont& f) { pango_font_description_set_style(f.font, PANGO_STYLE_ITALIC); }},
        {"family", [](LGuiFont& f) { pango_font_description_set_family(f.font, "DejaVu Serif"); }},
    };
    LCocoaTextManagerImpl& shared = LCocoaTextManagerImpl::sharedTextManager();
    for (const double zoom : {1.0, 0.25}) {
        TextCanvas canvas(200, 80);
        LPaintContext& ctx = canvas.ctx();
        ctx.textColour = LGuiColorAlpha(0, 0, 0);
        cairo_t* cr = ctx.cg;
        cairo_scale(cr, zoom, zoom);
        const LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap);
        const LBoundingBox2T<float> box(4, 4, float(4 + 190 / zoom), float(76 / zoom));
        auto frame = [&](LCocoaTextManagerImpl& manager) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_restore(cr);
            manager.drawText("Font in place", &ctx, format, box, true);
            cairo_surface_flush(cairo_get_target(cr));
            const uint8_t* p = canvas.buffer.GetData();
            return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
        };
        ASSERT_NE(ctx.font.font, nullptr);
        PangoFontDescription* const object = ctx.font.font;
        PangoFontDescription* const saved = pango_font_description_copy(object);
        const std::vector<uint8_t> first = frame(shared);
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (zoom < 1 ? ", small" : ""));
            change.apply(ctx.font);
            ASSERT_EQ(ctx.font.font, object);
            const uint64_t small = shared.smallTextsDrawn();
            const std::vector<uint8_t> next = frame(shared);
            EXPECT_EQ(shared.smallTextsDrawn(), small + (zoom < 1 ? 1 : 0));
            EXPECT_NE(next, first);
            {
                LCocoaTextManagerImpl fresh;
                EXPECT_EQ(next, frame(fresh));
            }
            pango_font_description_set_family(object, pango_font_description_get_family(saved));
            pango_font_description_set_weight(object, pango_font_description_get_weight(saved));
            pango_font_description_set_style(object, pango_font_description_get_style(saved));
            if (pango_font_description_get_size_is_absolute(saved))
                pango_font_description_set_absolute_size(object, pango_font_description_get_size(saved));
            else
                pango_font_description_set_size(object, pango_font_description_get_size(saved));
            EXPECT_EQ(frame(shared), first);
        }
        pango_font_description_free(saved);
    }
}

namespace {

// A text drawn under a transform and clip, from a kept layout (its glyphs kept) or, as Pango
// draws it, through the manager's own layout.
struct GlyphCase {
    const char* what;
    const char* text;
    float size;       // points
    double zoom;      // the transform's scale
    double dx, dy;    // and its shift, in pixels
    LGuiColorAlpha colour;
    bool clipped;     // to two rectangles
    bool small;       // drawn from glyph pictures
};

std::vector<uint8_t> DrawGlyphCase(const GlyphCase& c, bool kept)
{
    TextCanvas canvas(200, 80);
    canvas.ctx().SetFont(DejaVu(c.size));
    canvas.ctx().textColour = c.colour;
    cairo_t* cr = canvas.ctx().cg;
    if (c.clipped) {
        cairo_rectangle(cr, 0, 0, 60, 80);
        cairo_rectangle(cr, 90, 0, 110, 30);
        cairo_clip(cr);
    }
    cairo_translate(cr, c.dx, c.dy);
    cairo_scale(cr, c.zoom, c.zoom);
    const LDrawTextFormat format(LAlignmentXCentre, LAlignmentYTop, LTextWrappingWrap);
    const float w = float(190 / c.zoom), h = float(70 / c.zoom);
    if (kept) {
        LCocoaTextManagerImpl::sharedTextManager().drawText(c.text, &canvas.ctx(), format,
                                                            LBoundingBox2T<float>(2, 2, 2 + w, 2 + h), true);
    } else {
        LCocoaTextManagerImpl own(&canvas.ctx());
        own.setText(c.text);
        own.setBoundingRect(2, 2, w, h);
        own.setFormat(format);
        own.draw(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
    const uint8_t* p = canvas.buffer.GetData();
    return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
}

}  // namespace

TEST(TextGlyphs, KeptGlyphsDrawPangosPixels)
{
    const LGuiColorAlpha black(0, 0, 0), red(0xFF00, 0x2000, 0x1000, 160);
    const GlyphCase cases[] = {
        {"small, at 10 %", "R1234 Small label", 12, 0.1, 0.3, 0.7, black, false, true},
        {"small, two lines, clipped", "Two\nlines of text here", 40, 0.12, 3.55, 1.25, black, true, true},
        {"small, translucent colour", "Colour", 50, 0.1, 0.5, 0.5, red, false, false},
        {"just below the limit", "Five pixels", 5.5, 1, 0.25, 0, black, true, true},
        {"readable", "Readable label", 14, 1, 0.4, 0.6, black, true, false},
        {"readable, scaled", "Zoomed", 12, 2.5, 0.1, 0.9, red, false, false},
    };
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    for (const GlyphCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pango = DrawGlyphCase(c, false);
        // The first draw reads the glyphs, the second draws from them as kept.
        for (int draw = 0; draw < 2; ++draw) {
            const uint64_t small = manager.smallTextsDrawn();
            const std::vector<uint8_t> drawn = DrawGlyphCase(c, true);
            EXPECT_EQ(manager.smallTextsDrawn(), small + (c.small ? 1 : 0));
            ASSERT_EQ(drawn.size(), pango.size());
            int worst = 0, inked = 0;
            for (size_t i = 0; i < drawn.size(); ++i) {
                worst = std::max(worst, std::abs(int(drawn[i]) - int(pango[i])));
                if (pango[i] != 0xFF) ++inked;
            }
            EXPECT_LE(worst, 1);
            EXPECT_GT(inked, 0);
        }
    }
}

// Pango starts a line at cairo's current point, kept in 1/256 of a device pixel: glyphs that
// land next to a pixel's half are rounded to the pixel Pango's own drawing puts them on, at
// every shift of the text, readable or small.
TEST(TextGlyphs, KeptGlyphsLandOnPangosPixelsAtEveryShift)
{
    const LGuiColorAlpha black(0, 0, 0);
    int shifts = 0;
    for (int i = 0; i < 150; ++i) {
        const double dx = i / 151.0, dy = (i % 7) / 7.0;
        for (const GlyphCase& c : {GlyphCase{"readable", "return value", 10.3f, 1, dx, dy, black, false, false},
                                   GlyphCase{"small", "return R1234", 30, 0.13, dx, dy, black, false, true}}) {
            const std::vector<uint8_t> pango = DrawGlyphCase(c, false);
            const std::vector<uint8_t> drawn = DrawGlyphCase(c, true);
            ASSERT_EQ(drawn.size(), pango.size());
            int worst = 0;
            for (size_t k = 0; k < drawn.size(); ++k) worst = std::max(worst, std::abs(int(drawn[k]) - int(pango[k])));
            EXPECT_LE(worst, 1) << c.what << " shifted by " << dx << ", " << dy;
            if (worst > 1 && ++shifts > 3) return;
        }
    }
}

// Under a clip scope small labels take the frame's clip once: a clip set within it (a clipped
// shape) still cuts the labels drawn under it, and the clip put back after it holds again.
TEST(TextGlyphs, AClipScopeDrawsTheSamePixels)
{
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    auto draw = [&](bool scoped) {
        TextCanvas canvas(200, 80);
        canvas.ctx().SetFont(DejaVu(30));
        cairo_t* cr = canvas.ctx().cg;
        cairo_rectangle(cr, 0, 0, 60, 80);
        cairo_rectangle(cr, 90, 0, 110, 30);
        cairo_clip(cr);
        std::unique_ptr<LPaintTextClipScope> scope(scoped ? new LPaintTextClipScope(canvas.ctx()) : nullptr);
        cairo_scale(cr, 0.13, 0.13);
        auto label = [&](float x, float y) {
            LPaintSurface::DrawText(canvas.ctx(), "R1234 label here", LBoundingBox2T<float>(x, y, x + 1500, y + 400),
                                    LDrawTextFormat(), kInk);
        };
        const uint64_t small = manager.smallTextsDrawn();
        label(0, 0);
        label(700, 20);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        LPaintNoteClip();
        cairo_rectangle(cr, 0, 20, 156, 8);
        cairo_clip(cr);
        cairo_scale(cr, 0.13, 0.13);
        label(0, 120);
        label(0, 170);
        cairo_restore(cr);
        label(0, 400);
        label(650, 100);
        EXPECT_EQ(manager.smallTextsDrawn(), small + 6);
        cairo_surface_flush(cairo_get_target(cr));
        const uint8_t* p = canvas.buffer.GetData();
        return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
    };
    const std::vector<uint8_t> each = draw(false), scoped = draw(true);
    ExpectSameBytes(scoped, each, 0);
}

// Underlined, outlined (and translucent) text is not drawn from glyph pictures.
TEST(TextGlyphs, UnderlinedAndOutlinedTextIsDrawnByPango)
{
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    TextCanvas canvas(200, 80);
    canvas.ctx().SetFont(DejaVu(20, LFontStyleUnderline));
    cairo_scale(canvas.ctx().cg, 0.1, 0.1);
    const uint64_t small = manager.smallTextsDrawn();
    LPaintSurface::DrawText(canvas.ctx(), "Underlined", LBoundingBox2T<float>(0, 0, 1000, 500), LDrawTextFormat(),
                            kInk);
    canvas.ctx().SetFont(DejaVu(20));
    LPaintSurface::DrawTextGenericTypographicOutline(canvas.ctx(), "Outlined", LBoundingBox2T<float>(0, 0, 1000, 500),
                                                     LDrawTextFormat(), kInk, kInk, 2);
    EXPECT_EQ(manager.smallTextsDrawn(), small);
    canvas.ctx().outline = false;
    LPaintSurface::DrawText(canvas.ctx(), "Plain", LBoundingBox2T<float>(0, 0, 1000, 500), LDrawTextFormat(), kInk);
    EXPECT_EQ(manager.smallTextsDrawn(), small + 1);
}

namespace {

// Pieces drawn together in one call and each on its own, under a device scale, a transform with
// a sub-pixel shift and a clip.
struct PiecesCase {
    const char* what;
    LFontAttributes font;
    double scale;   // the device's
    double zoom;    // the transform's
    double dx, dy;  // its shift, in pixels
    LGuiColorAlpha colour;
    bool clipped;  // to two rectangles
    bool scoped;   // within a clip scope
    bool small;    // drawn from glyph pictures
    double offset = 0;   // the device's, in pixels
    bool group = false;  // drawn into a pushed group, then painted
};

struct Piece {
    const char* text;
    unsigned long characters;
    float x, y;
};

// Small labels wrapped to a character a line, as a zoomed-out frame draws them, lines that
// touch, several bytes a character, line feeds, a prefix, a glyph few fonts have.
const Piece kPieces[] = {
    {"R", 1, 10, 10},          {"1", 1, 10, 14.1f},       {"2", 1, 10.37f, 18.2f},  {"R", 1, 60.5f, 10},
    {"é", 1, 60.5f, 12.3f},    {"Ünïcödé", 7, 80, 30},   {"two\nlines", 9, 20, 60}, {"a\n\nb", 4, 140.25f, 20},
    {"abcdef", 3, 150, 90.7f}, {"日本", 2, 30, 120},       {"R1234 label", 11, 3, 150}, {"x", 0, 5, 5},
    {"9", 1, 10.01f, 14.15f},  {"Ω≈ç√", 4, 170, 44.4f}, {"end\n", 4, 190, 130}, {"Wide", 1, 110, 100},
};

// A text as it was drawn before texts were drawn together: its prefix in a box from its origin to
// the largest float.
void DrawAlone(LPaintContext& ctx, const char* text, unsigned long characters, float x, float y)
{
    const std::string prefix(text, LCharsetsUTF8CharIndexToByteIndex(text, characters));
    const LBoundingBox2T<float> box(x, y, x + 3.4028235e38f, y + 3.4028235e38f);
    LPaintSurface::_DrawText(ctx, prefix.c_str(), box.left, box.top, box.right - box.left, box.bottom - box.top,
                             LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone, true);
}

std::vector<uint8_t> DrawPieces(const PiecesCase& c, bool together, uint64_t& small)
{
    TextCanvas canvas(240, 120);
    LPaintContext& ctx = canvas.ctx();
    cairo_t* cr = ctx.cg;
    cairo_surface_set_device_scale(cairo_get_target(cr), c.scale, c.scale);
    cairo_surface_set_device_offset(cairo_get_target(cr), c.offset, c.offset * 0.5);
    ctx.SetFont(c.font);
    if (c.clipped) {
        cairo_rectangle(cr, 0, 0, 50, 120);
        cairo_rectangle(cr, 70, 0, 170, 45);
        cairo_clip(cr);
    }
    std::unique_ptr<LPaintTextClipScope> scope(c.scoped ? new LPaintTextClipScope(ctx) : nullptr);
    if (c.group) cairo_push_group(cr);
    cairo_translate(cr, c.dx, c.dy);
    cairo_scale(cr, c.zoom, c.zoom);
    const LGuiSolidBrush brush(c.colour);
    LCocoaTextManagerImpl& manager = LCocoaTextManagerImpl::sharedTextManager();
    const uint64_t before = manager.smallTextsDrawn();
    if (together) {
        std::vector<LTextPiece> pieces;
        for (const Piece& p : kPieces)
            pieces.push_back({p.text, p.characters, LPointTemplate<float>(p.x / float(c.zoom), p.y / float(c.zoom))});
        ctx.DrawTextsGenericTypographic(pieces.data(), pieces.size(), brush);
    } else {
        ctx.textColour = c.colour;
        for (const Piece& p : kPieces) DrawAlone(ctx, p.text, p.characters, p.x / float(c.zoom), p.y / float(c.zoom));
    }
    small = manager.smallTextsDrawn() - before;
    if (c.group) {
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
    const uint8_t* p = canvas.buffer.GetData();
    return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
}

LFontAttributes Font(const char* name, float points, int style = 0)
{
    LFontAttributes f = DejaVu(points, style);
    snprintf(f.name, sizeof f.name, "%s", name);
    return f;
}

}  // namespace

// Texts drawn in one call take what they share once: the same bytes as each drawn alone, on the
// small road (its pixels flushed and marked once) and off it (readable, translucent, underlined).
TEST(TextGlyphs, TextsDrawnTogetherDrawTheSameBytesAsEachAlone)
{
    const LGuiColorAlpha black(0, 0, 0), blue(0x1000, 0x3000, 0xE000), red(0xFF00, 0x2000, 0x1000, 160);
    const PiecesCase cases[] = {
        {"small, at 10 %", Font("DejaVu Sans", 12), 1, 0.1, 0.3, 0.7, black, false, true, true},
        {"small, scale 2", Font("DejaVu Sans", 12), 2, 0.1, 0.55, 0.25, blue, false, true, true},
        {"small serif bold, clipped", Font("DejaVu Serif", 30, LFontStyleBold), 1, 0.13, 3.55, 1.25, black, true,
         false, true},
        {"small italic, clipped in a scope, scale 2", Font("DejaVu Sans", 20, LFontStyleItalic), 2, 0.1, 0.5, 0.9,
         black, true, true, true},
        {"small, translucent", Font("DejaVu Sans", 12), 1, 0.1, 0.3, 0.7, red, false, true, false},
        {"small, underlined", Font("DejaVu Sans", 12, LFontStyleUnderline), 1, 0.1, 0.3, 0.7, black, false, true,
         false},
        {"readable", Font("DejaVu Sans", 9), 1, 1, 0.4, 0.6, blue, true, true, false},
        {"readable, scale 2", Font("DejaVu Serif", 7), 2, 1, 0.1, 0.9, black, false, false, false},
        {"small, a device offset of a part of a pixel", Font("DejaVu Sans", 12), 1, 0.1, 0.3, 0.7, black, false, true,
         true, 0.37},
        {"small, in a pushed group, clipped", Font("DejaVu Sans", 12), 1, 0.1, 0.3, 0.7, blue, true, true, true, 0,
         true},
        {"small, scale 2, in a pushed group", Font("DejaVu Sans", 12), 2, 0.1, 0.55, 0.25, black, false, true, true,
         0, true},
    };
    for (const PiecesCase& c : cases) {
        // Shifts that put points on halves of cairo's 1/256 pixel steps too.
        for (int shift = 0; shift < 6; ++shift) {
            SCOPED_TRACE(std::string(c.what) + ", shift " + std::to_string(shift));
            PiecesCase shifted = c;
            shifted.dx += shift < 3 ? shift / 4.3 : (2 * shift + 1) / 512.0;
            shifted.dy += shift < 3 ? shift / 3.1 : (shift - 2) / 512.0;
            uint64_t smallAlone = 0, smallTogether = 0;
            // Together first: nothing it shares may be left from the texts drawn before.
            const std::vector<uint8_t> together = DrawPieces(shifted, true, smallTogether);
            const std::vector<uint8_t> alone = DrawPieces(shifted, false, smallAlone);
            ExpectSameBytes(together, alone, 30);
            EXPECT_EQ(smallTogether, smallAlone);
            if (c.small)
                EXPECT_GE(smallAlone, 10u);
            else
                EXPECT_EQ(smallAlone, 0u);
        }
    }
    // The small road at many more shifts, where a start off cairo's by a step moves a glyph.
    for (const PiecesCase& c : {cases[0], cases[3], cases[8]}) {
        for (int shift = 0; shift < 40; ++shift) {
            SCOPED_TRACE(std::string(c.what) + ", fine shift " + std::to_string(shift));
            PiecesCase shifted = c;
            shifted.dx += shift / 41.0;
            shifted.dy += (shift % 9) / 9.0;
            uint64_t smallAlone = 0, smallTogether = 0;
            const std::vector<uint8_t> together = DrawPieces(shifted, true, smallTogether);
            ExpectSameBytes(together, DrawPieces(shifted, false, smallAlone), 30);
        }
    }
}

// Labels wrapped to a character a line drawn frame after frame on the shared manager, whose
// one-glyph pieces are drawn straight: the bytes of the general road while a label's text
// changes in place, its font or colour changes, its pieces come in another order, the kept
// layouts are dropped before a frame or between its labels, the device scale changes, and a clip
// rectangle cuts through glyphs. The general road is a manager of its own, which keeps nothing
// from the frames before.
TEST(TextGlyphs, OneGlyphPiecesDrawTheGeneralRoadsBytesFromFrameToFrame)
{
    const LGuiColorAlpha black(0, 0, 0), blue(0x1000, 0x3000, 0xE000);
    struct Frame {
        const char* what;
        const char* text;  // of the second label, changed in place
        LFontAttributes font;
        LGuiColorAlpha colour;
        bool reversed;  // the pieces of each label last to first
        int drop;       // the kept layouts: 0 kept, 1 dropped before the frame, 2 between its labels
        double scale;   // the device's
        bool boldInPlace = false;   // the second label's font made bold in place, then put back
        bool cairoBetween = false;  // after each label, cairo strokes on from its current point and fills
        bool otherSets = false;     // before the frame, small texts in more fonts than glyph sets are kept
        bool clipped = false;       // to one rectangle whose edges cut through glyphs
    };
    const Frame frames[] = {
        {"first", "R1234", Font("DejaVu Sans", 12), black, false, 0, 1},
        {"again", "R1234", Font("DejaVu Sans", 12), black, false, 0, 1},
        {"pieces reversed", "R1234", Font("DejaVu Sans", 12), black, true, 0, 1},
        {"text changed in place", "Q9é7W", Font("DejaVu Sans", 12), black, false, 0, 1},
        {"font changed", "Q9é7W", Font("DejaVu Serif", 14, LFontStyleBold), black, false, 0, 1},
        {"colour changed", "Q9é7W", Font("DejaVu Serif", 14, LFontStyleBold), blue, false, 0, 1},
        {"layouts dropped", "R1234", Font("DejaVu Sans", 12), blue, false, 1, 1},
        {"layouts dropped between labels", "4321R", Font("DejaVu Sans", 12), black, true, 2, 1},
        {"scale 2", "R1234", Font("DejaVu Sans", 12), black, false, 0, 2},
        {"scale 1 again", "R1234", Font("DejaVu Sans", 12), black, false, 0, 1},
        {"font made bold in place between labels", "R1234", Font("DejaVu Sans", 12), black, false, 0, 1, true},
        {"cairo draws between labels", "R1234", Font("DejaVu Sans", 12), blue, false, 0, 1, false, true},
        {"cairo draws between labels, scale 2", "Q9é7W", Font("DejaVu Sans", 12), black, true, 0, 2, false, true},
        {"the glyph sets made again", "R1234", Font("DejaVu Sans", 12), black, false, 0, 1, false, false, true},
        {"again", "R1234", Font("DejaVu Sans", 12), black, false, 0, 1},
        {"the glyph sets made again, scale 2", "Q9é7W", Font("DejaVu Sans", 12), blue, false, 0, 2, false, false,
         true},
        {"clipped through the glyphs", "R1234", Font("DejaVu Sans", 30), black, false, 0, 1, false, false, false, true},
        {"clipped, larger glyphs", "R1234", Font("DejaVu Sans", 40), blue, false, 0, 1, false, false, false, true},
        {"clipped, larger glyphs again", "R1234", Font("DejaVu Sans", 40), blue, true, 0, 1, false, false, false,
         true},
        {"clipped, scale 2", "Q9é7W", Font("DejaVu Sans", 20), black, false, 0, 2, false, false, false, true},
        {"clipped, scale 2 again", "Q9é7W", Font("DejaVu Sans", 20), black, false, 0, 2, false, false, false, true},
    };
    char second[8] = {};
    const char* labels[] = {"R98", second, "X1R"};
    LCocoaTextManagerImpl& shared = LCocoaTextManagerImpl::sharedTextManager();
    auto draw = [&](const Frame& f, bool together, uint64_t& small) {
        LCocoaTextManagerImpl own;
        LCocoaTextManagerImpl& manager = together ? shared : own;
        if (f.otherSets) {
            TextCanvas other(40, 40);
            cairo_scale(other.ctx().cg, 0.1, 0.1);
            const LTextPiece piece{"R1", 2, LPointTemplate<float>(10, 10)};
            for (int k = 0; k < 10; ++k) {
                other.ctx().SetFont(Font("DejaVu Sans", 13 + float(k)));
                manager.drawTexts(&piece, 1, &other.ctx());
            }
        }
        TextCanvas canvas(200, 120);
        LPaintContext& ctx = canvas.ctx();
        cairo_t* cr = ctx.cg;
        cairo_surface_set_device_scale(cairo_get_target(cr), f.scale, f.scale);
        ctx.SetFont(f.font);
        if (f.clipped) {
            // Its edges through the first column's glyphs and the second's, and across the rows.
            cairo_rectangle(cr, 11, 7, 50, 9);
            cairo_clip(cr);
        }
        LPaintTextClipScope scope(ctx);
        cairo_translate(cr, 0.3, 0.7);
        cairo_scale(cr, 0.1, 0.1);
        const uint64_t before = manager.smallTextsDrawn();
        if (f.drop == 1) manager.clearLayouts();
        for (size_t l = 0; l < 3; ++l) {
            if (f.drop == 2 && l == 1) manager.clearLayouts();
            std::vector<LTextPiece> pieces;
            const char* text = labels[l];
            for (float y = 40; *text; text += LCharsetsUTF8CharIndexToByteIndex(text, 1), y += 41)
                pieces.push_back({text, 1, LPointTemplate<float>(100 + 500 * float(l), y)});
            if (f.reversed) std::reverse(pieces.begin(), pieces.end());
            if (f.boldInPlace && l == 1) ctx.font.SetBold(true);
            if (together) {
                ctx.DrawTextsGenericTypographic(pieces.data(), pieces.size(), LGuiSolidBrush(f.colour));
            } else {
                ctx.textColour = f.colour;
                LDrawTextFormat format(LAlignmentXLeft, LAlignmentYTop, LTextWrappingWrap, LTextTrimmingNone);
                format.reservedFlag = 1;
                for (const LTextPiece& p : pieces) {
                    const float x = p.origin.x, y = p.origin.y;
                    const float w = (x + 3.4028235e38f) - x, h = (y + 3.4028235e38f) - y;
                    own.drawText(p.text, size_t(LCharsetsUTF8CharIndexToByteIndex(p.text, p.characters)), &ctx,
                                 format, LBoundingBox2T<float>(x, y, x + w, y + h), true);
                }
            }
            if (f.boldInPlace && l == 1) ctx.font.SetBold(false);
            if (f.cairoBetween) {
                // A line on from the point the label left, and a box across the next label.
                cairo_line_to(cr, 700 + 500 * float(l), 1100);
                cairo_set_source_rgb(cr, 0.2, 0.6, 0.3);
                cairo_set_line_width(cr, 7);
                cairo_stroke(cr);
                cairo_rectangle(cr, 560 + 500 * float(l), 60, 80, 90);
                cairo_fill(cr);
            }
        }
        small = manager.smallTextsDrawn() - before;
        cairo_surface_flush(cairo_get_target(cr));
        const uint8_t* p = canvas.buffer.GetData();
        return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        snprintf(second, sizeof second, "%s", f.text);
        uint64_t smallTogether = 0, smallAlone = 0;
        const std::vector<uint8_t> together = draw(f, true, smallTogether);
        ExpectSameBytes(together, draw(f, false, smallAlone), 20);
        EXPECT_EQ(smallTogether, smallAlone);
        EXPECT_GE(smallTogether, 10u);
    }
}

namespace {

// Paints rich text on a paint context as the surface painter does: each segment in turn, or
// with pieces those of one font and colour in one call.
struct ContextPainter {
    LPaintContext* ctx;
    void SetFont(const LFontAttributes& font) { ctx->SetFont(font); }
    void SetTextColor(LGuiColorRef colour) { ctx->textColour = LGuiColorAlpha(colour.red, colour.green, colour.blue); }
    void DrawText(const char* text, unsigned long characters, LPointTemplate<float> origin)
    {
        DrawAlone(*ctx, text, characters, origin.x, origin.y);
    }
};

struct PiecesPainter : ContextPainter {
    void DrawTexts(const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces, size_t count)
    {
        SetFont(font);
        SetTextColor(colour);
        ctx->DrawTextsGenericTypographic(pieces, count, LGuiSolidBrush(ctx->textColour));
        ++calls;
        drawn += count;
    }
    int calls = 0;
    size_t drawn = 0;
};

}  // namespace

// A rich text's segments of one font and colour drawn in one call: the same bytes as segment by
// segment, in wrapped labels of many lines and in wide ones, small and readable.
TEST(TextGlyphs, RichTextDrawnInPiecesDrawsTheBytesOfItsSegments)
{
    LRichTextArea text;
    text.AlterText(0, 0, "R1234 a label with Ünïcödé, colours and\nbold words that wraps R98765 again");
    text.SetColor(LGuiColor(0xC000, 0x1000, 0), 8, 14);
    text.SetBold(true, 20, 30);
    text.SetFontSize(18, 40, 47);
    text.SetColor(LGuiColor(0, 0x8000, 0x2000), 44, 60);
    struct Case {
        float width;  // of the box
        double zoom;
        double dx, dy;
    };
    for (const Case& c : {Case{1, 0.283, 0.3, 0.1}, Case{30, 0.283, 0.55, 0.7}, Case{1, 2.83, 0.2, 0.4},
                          Case{60, 2.83, 0.9, 0.05}}) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", zoom " + std::to_string(c.zoom));
        auto paint = [&](auto& painter) {
            TextCanvas canvas(400, 300);
            painter.ctx = &canvas.ctx();
            LPaintTextClipScope scope(canvas.ctx());
            cairo_translate(canvas.ctx().cg, c.dx, c.dy);
            cairo_scale(canvas.ctx().cg, c.zoom, c.zoom);
            text.Paint(painter, LBoundingBox2T<float>(2, 2, 2 + c.width, 2 + float(250 / c.zoom)));
            cairo_surface_flush(cairo_get_target(canvas.ctx().cg));
            const uint8_t* p = canvas.buffer.GetData();
            return std::vector<uint8_t>(p, p + canvas.buffer.rowBytes * uint64_t(canvas.buffer.heightPixels));
        };
        ContextPainter each{};
        PiecesPainter pieces{};
        const std::vector<uint8_t> together = paint(pieces), alone = paint(each);
        ExpectSameBytes(together, alone, 50);
        EXPECT_GT(pieces.drawn, size_t(pieces.calls));
        if (c.width < 10) EXPECT_GT(pieces.drawn, 40u);
    }
}

// The glyphs (with pixman's rounding) and boxes (with cairo's) lay their colour two pixels at a
// time as one at a time does, for every coverage, colour and pixel value in each channel, and at
// an odd end.
TEST(TextGlyphs, CoverageLaidTwoPixelsAtATimeIsLaidAsOneByOne)
{
    // Pixel 2d + k holds d in each channel (mixed so that the channels differ) under a coverage of
    // a, or of a ^ 0x80 for k = 1.
    std::vector<uint32_t> start(512);
    for (uint32_t i = 0; i < 512; ++i) {
        const uint32_t d = i / 2;
        start[i] = d | (255 - d) << 8 | ((d * 11) & 255) << 16 | ((d * 5 + 3) & 255) << 24;
    }
    std::vector<uint32_t> two, one;
    std::vector<uint8_t> cover(512);
    for (uint32_t half : {0x80u, 0x7Fu}) {
        SCOPED_TRACE(half);
        long differ = 0;
        for (uint32_t s = 0; s < 256; ++s) {
            const uint32_t solid = 0xFF000000u | s << 16 | (255 - s) << 8 | ((s * 37) & 255);
            for (uint32_t a = 0; a < 256; ++a) {
                for (size_t i = 0; i < 512; ++i) cover[i] = uint8_t(i % 2 ? a ^ 0x80 : a);
                two = one = start;
                const long n = 512 - long(a & 1);
                LPaintOverPixels(two.data(), cover.data(), n, solid, true, half);
                LPaintOverPixels(one.data(), cover.data(), n, solid, false, half);
                for (size_t i = 0; i < 512; ++i) differ += two[i] != one[i];
            }
        }
        EXPECT_EQ(differ, 0);
    }
}
