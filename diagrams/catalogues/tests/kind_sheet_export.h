// A catalogue's kinds laid out as a sheet in an export test's document, each labelled, filled and
// stroked, with the canvas's own painting of the sheet and a comparison of pictures within a
// tolerance: what the PDF and SVG export checks of a catalogue compare their renderings with.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "../../tests/ui_export_fixture.h"
#include "llib/gen/process.h"
#include "llib/graphics/image.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"

// A picture as rows of (r, g, b) on white, cut to what is drawn on it.
struct Drawn {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static Drawn Cut(const LImageBuffer& image)
    {
        const int w = image.widthPixels, h = image.heightPixels;
        std::vector<unsigned char> all(size_t(w) * size_t(h) * 3);
        LImageConstIterator it(image, LImageScanOrder0);
        for (size_t i = 0; i < size_t(w) * size_t(h) && it.IsValid(); ++i, it.Next()) {
            const LPixelColour c = it.Read();
            // Transparent counts as white paper.
            const int a = c.GetAlpha();
            all[3 * i] = (unsigned char)((c.GetRed() * a + 255 * (255 - a)) / 255);
            all[3 * i + 1] = (unsigned char)((c.GetGreen() * a + 255 * (255 - a)) / 255);
            all[3 * i + 2] = (unsigned char)((c.GetBlue() * a + 255 * (255 - a)) / 255);
        }
        int left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p = &all[(size_t(y) * size_t(w) + size_t(x)) * 3];
                if (std::min({p[0], p[1], p[2]}) >= 160) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        Drawn d;
        if (right < left) return d;
        d.width = right - left + 1;
        d.height = bottom - top + 1;
        d.rgb.resize(size_t(d.width) * size_t(d.height) * 3);
        for (int y = 0; y < d.height; ++y)
            std::copy_n(&all[(size_t(y + top) * size_t(w) + size_t(left)) * 3], size_t(d.width) * 3,
                        &d.rgb[size_t(y) * size_t(d.width) * 3]);
        return d;
    }
    static Drawn Load(const std::string& path)
    {
        LImageBuffer image;
        LProcessInterfaceVoid job;
        if (LImage::Load(job, image, path.c_str(), 1000) == 0) return Drawn();
        return Cut(image);
    }
};

// Alike within a tolerance: sizes within two pixels, and on the common part at most a share of
// the pixels off by more than 96 in a channel (anti-aliasing and the text's hinting differ).
inline ::testing::AssertionResult Alike(const Drawn& a, const Drawn& b, double share)
{
    if (a.width == 0 || b.width == 0) return ::testing::AssertionFailure() << "nothing drawn";
    if (std::abs(a.width - b.width) > 2 || std::abs(a.height - b.height) > 2)
        return ::testing::AssertionFailure() << "size " << a.width << "x" << a.height << " against " << b.width << "x"
                                             << b.height;
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = &a.rgb[(size_t(y) * size_t(a.width) + size_t(x)) * 3];
            const unsigned char* q = &b.rgb[(size_t(y) * size_t(b.width) + size_t(x)) * 3];
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(p[c]) - int(q[c])) > 96) {
                    ++off;
                    break;
                }
        }
    if (off <= share * w * h) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " of " << w * h << " pixels differ";
}

// The sheet: kind i of the catalogue in cell i of rows of kColumns cells of `cell` units (40 unless
// told), labelled "Q<i>Z".
class KindSheetExport : public ExportTest {
protected:
    static constexpr int kColumns = 10;
    int cell = 40;  // units a side

    static std::string Label(unsigned i)
    {
        char text[16];
        snprintf(text, sizeof text, "Q%03uZ", i);
        return text;
    }
    void Place(unsigned catalogue, unsigned count, int side = 40)
    {
        kinds = count;
        cell = side;
        for (unsigned i = 0; i < count; ++i) {
            KDSymbol* s = KDSymbolLibrary::GetFactory(catalogue, i)->CreateSymbol();
            ASSERT_NE(s, nullptr) << i;
            s->vPosition = Vec2<float>(float(cell / 2 + cell * int(i % kColumns)), float(cell / 2 + cell * int(i / kColumns)));
            delete s->pFillBrush;
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xE000, 0x8000));
            delete s->pStroke;
            s->pStroke = new KDStroke;
            s->pStroke->fWidth = 1;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0x2000, 0x4000, 0xA000));
            delete s->pText;
            s->pText = new LRichTextArea;
            s->pText->AlterText(0, 0, Label(i).c_str());
            s->LayoutText();
            KDObject* o = s;
            window->editor.document->Append(&o, 1, nullptr);
            symbols.push_back(s);
        }
        window->editor.UpdateDocument();
    }
    // The kinds as the canvas paints them, at scale pixels a unit, on white: the whole of their
    // ink, also where it leaves the sheet.
    Drawn Canvas(float scale)
    {
        std::vector<KDNode*> nodes;
        float left = 0, top = 0, right = float(cell * kColumns), bottom = float(cell * ((kinds + kColumns - 1) / kColumns));
        for (KDSymbol* s : symbols) {
            nodes.push_back(s->GetFactory()->CreateNode(s));
            const LBoundingBox2T<float> b = nodes.back()->ComputeSceneBounds();
            left = std::min(left, b.left), top = std::min(top, b.top);
            right = std::max(right, b.right), bottom = std::max(bottom, b.bottom);
        }
        left -= 2, top -= 2, right += 2, bottom += 2;
        const int w = int(std::ceil((right - left) * scale)), h = int(std::ceil((bottom - top) * scale));
        LImageBuffer image(LImageFormat(B8G8R8A8, w, h, false), true);
        image.ClearBlackTransparent();
        {
            LImageBufferPainterDirect surface(image);
            KDSurfacePainter painter(surface.context);
            const Mat2<float> view = Mat2<float>::FromScaleTranslation(scale, scale, -left * scale, -top * scale);
            for (KDNode* node : nodes) node->Paint(painter, view, nullptr);
        }
        for (KDNode* node : nodes) delete node;
        return Drawn::Cut(image);
    }
    // The sheet through the SVG writer: valid to xmllint, and rendered by rsvg-convert as the
    // canvas paints it at scale pixels a unit.
    void ExpectSVGRendersAsTheCanvas(float scale = 3)
    {
        const std::string svg = Out("kinds.svg"), png = Out("svg.png");
        ASSERT_TRUE(KDExportVector(host, svg.c_str()));
        EXPECT_EQ(VGRunTool({"xmllint", "--noout", "--nonet", svg}), 0);
        ASSERT_EQ(VGRunTool({"rsvg-convert", "-o", png, svg}), 0);
        LImageBuffer whole;
        LProcessInterfaceVoid job;
        ASSERT_NE(LImage::Load(job, whole, png.c_str(), 1000), 0);
        const Drawn first = Drawn::Cut(whole);
        ASSERT_GT(first.width, 100);
        const Drawn canvas = Canvas(scale);
        const int width = int(std::lround(double(whole.widthPixels) * canvas.width / first.width));
        ASSERT_EQ(VGRunTool({"rsvg-convert", "-w", std::to_string(width), "-o", png, svg}), 0);
        EXPECT_TRUE(Alike(Drawn::Load(png), canvas, 0.06));
    }
    unsigned kinds = 0;
    std::vector<KDSymbol*> symbols;  // owned by the document
};
