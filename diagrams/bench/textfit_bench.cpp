// Fitting a text into its shape against one layout of the same text, for texts that overflow
// their box twice over; and one flood fill of a 4000 x 3000 picture against a plain row-order
// pass over its pixels, in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "brush.h"
#include "editor.h"
#include "imagesymbol.h"
#include "llib/graphics/imageiterator.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "operationtypes.h"

namespace {

// Times two pairs: FitTextToShape beside one FindSegments, and an image fill beside one iterator
// pass over a picture of the same size. FitCase and FillCase prepare the data before the timed
// loops, each with an editor whose view comes from MakeView, so no window is needed. The text
// loops work on a new copy in each pass and the copying counts in both, which keeps the two
// figures comparable.
class FitBenchSymbol : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override { return nullptr; }
};

// A view with no window behind it: the size is fixed, redraw requests are dropped and no modifier
// key counts as held, so results don't depend on the screen or the keyboard.
class FitBenchView : public KDDocumentView {
public:
    FitBenchView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

// Handed to the KDEditor constructor as a function pointer, which is why the signature has to stay
// as it is.
KDDocumentView* MakeView(KDDocumentManager* d, KDEditor* e)
{
    return new FitBenchView(d, e);
}

// Words of 12 pt text of about n bytes, and a symbol 40 mm wide whose text box holds half of it.
struct FitCase {
    explicit FitCase(size_t n) : editor(nullptr, nullptr, MakeView)
    {
        std::string s;
        while (s.size() < n) s += "word ";
        // The loop adds five bytes at a time and can overshoot; this trims to exactly n. The sizes
        // used here are multiples of five, so no word is cut: 100 bytes are 20 words.
        s.resize(n);
        text.AlterText(0, 0, s.c_str());
        text.SetFontSize(12, 0, LRichTextArea::kEnd);
        // Only the width matters yet. The height of 1 is provisional and is replaced once the text
        // has been measured.
        symbol.vHalfSize = Vec2<float>(20, 1);
        const LBoundingBox2T<float> box = symbol.GetTextBox();
        // Lays the text out at the box's width with practically unlimited height, so that
        // GetHeight gives the full height of the text.
        text.FindSegments(box.right - box.left, 1e9f);
        // A quarter of the text height as half size makes the shape half as high as the text, plus
        // 1 in all: a text 100 high gives 25.5, a shape 51 high.
        symbol.vHalfSize.y = text.GetHeight() / 4 + 0.5f;
    }
    KDEditor editor;
    FitBenchSymbol symbol;
    LRichTextArea text;
};

void BM_FitTextToShape(benchmark::State& state)
{
    FitCase c(size_t(state.range(0)));
    for (auto _ : state) {
        // The fit gets a copy so that c.text keeps its 12 pt size and each pass starts from the
        // same text.
        LRichTextArea copy(c.text);
        benchmark::DoNotOptimize(c.editor.FitTextToShape(c.symbol, copy));
    }
}
BENCHMARK(BM_FitTextToShape)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TextLayoutOnce(benchmark::State& state)
{
    FitCase c(size_t(state.range(0)));
    const LBoundingBox2T<float> box = c.symbol.GetTextBox();
    for (auto _ : state) {
        LRichTextArea copy(c.text);
        copy.FindSegments(box.right - box.left, box.bottom - box.top);
        benchmark::DoNotOptimize(copy.GetHeight());
    }
}
BENCHMARK(BM_TextLayoutOnce)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A 4000 x 3000 picture, white with a red left half, on an image symbol selected in an editor.
struct FillCase {
    FillCase() : editor(nullptr, nullptr, MakeView)
    {
        // The picture takes 4000 * 3000 * 4 = 48,000,000 bytes, so anything a command keeps of it
        // adds up over many fills; the history is capped at two.
        editor.commands.nMaxDepth = 2;
        symbol = new KDImageSymbol;
        symbol->vHalfSize = Vec2<float>(200, 150);
        KDImageResource* r = editor.document->CreateImageResource();
        r->AllocateNewBuffer(LImageFormat(B8G8R8A8, 4000, 3000, false));
        // The index counts pixels row by row, so the remainder by 4000 is the column: index 6001
        // is column 2001 of the second row, which is white.
        LImageIterator it(*r, LImageScanOrder0);
        for (; it.IsValid(); it.Next())
            it.Write((it.GetIndex() % 4000) < 2000 ? LPixelColour(255, 255, 0, 0) : LPixelColour(255, 255, 255, 255));
        // The resource is attached by hand, so the held flag and the use count must agree: one
        // instance holds it, and the count is 1.
        symbol->imgInstance.pResource = r;
        symbol->imgInstance.bHeld = true;
        r->nUseCount = 1;
        KDObject* o = symbol;
        editor.document->Append(&o, 1, nullptr);
        editor.UpdateDocument();
        editor.SetSelection(&o, 1);
        editor.FinishOperation();
        editor.imageSymbolFill = new KDSolidBrush(LGuiColorAlpha(0, 0, 0xFF00));
    }
    KDEditor editor;
    KDImageSymbol* symbol = nullptr;  // the document's
};

void BM_FillImage(benchmark::State& state)
{
    FillCase c;
    // Valid because FillCase selected exactly one object, the image symbol.
    KDNode* node = c.editor.selection[0];
    // The point is given in document units and BeginMove gets it in view coordinates, hence the
    // transform.
    const Vec2<float> press = c.editor.view->GetViewTransform().Transform(Vec2<float>(100, 0));
    for (auto _ : state) {
        // Each pass is a whole press and release with its own operation; creating and deleting it
        // counts in the time.
        FillImageOperation* op = KDFillImageOperation(node, c.symbol, c.symbol->imgInstance.pResource);
        (void)op->BeginMove(&c.editor, press);
        benchmark::DoNotOptimize(op->EndMove(&c.editor));
        delete op;
    }
}
BENCHMARK(BM_FillImage)->Unit(benchmark::kMillisecond);

void BM_PictureRowOrderPass(benchmark::State& state)
{
    FillCase c;
    LImageBuffer& picture = *c.symbol->imgInstance.pResource;
    for (auto _ : state) {
        // The red half also has red at 255, so green decides: only white pixels count, 2000 * 3000
        // = 6,000,000. Using the sum keeps the reads from being optimised away.
        uint64_t white = 0;
        for (LImageConstIterator it(picture, LImageScanOrder0); it.IsValid(); it.Next())
            white += it.Read().GetRed() == 255 && it.Read().GetGreen() == 255;
        benchmark::DoNotOptimize(white);
    }
}
BENCHMARK(BM_PictureRowOrderPass)->Unit(benchmark::kMillisecond);

}  // namespace
