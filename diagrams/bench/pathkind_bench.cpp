// Path-drawn kinds: bounds, paint and hit test of 10,000 symbols of the 28 General Shapes,
// Arrows, Organizational Chart and Block Diagram kinds, and painting 10,000 of the 48 Flowchart,
// Brainstorming Diagram and Annotations kinds and of every other catalogue kind built so far
// (composites laid out in a document, their compartments painted with them), their paths rebuilt
// at every call, against replaying the same paths built once; then the same paint kind by kind, and the spread
// of the kinds' figures. Painting goes to a painter that draws nothing, so that the cost measured
// is the kinds' own. The palette: 40 icons of the latter kinds drawn at scale 2, against their
// outlines built once. The Electrical Diagrams kinds and the Family Tree, Fishbone, Bubble Diagram and Chemistry Drawing kinds join
// the second mix; 500 family-tree pictures placed (each node decodes its picture) are measured
// against 500 Male marks. Last, the hover hit test over 5,000 gates, diodes and transistors against
// 5,000 plain rectangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <iterator>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "benchsymbol.h"
#include "brush.h"
#include "catalogues/symbol_network.h"
#include "documentmanager.h"
#include "documentview.h"
#include "editor.h"
#include "llib/graphics/image.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/paintsurface.h"
#include "llib/gui/graphicspath.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"
#include "symbollib.h"

namespace {

class NullPainter : public KDPainter {
public:
    void Transform(const LMatrix<float>&) override {}
    void TransformReset(const LMatrix<float>&) override {}
    void DrawPath(const LBrushInfo&, const LGraphicsPath&, float, const LLineStyle*) override { ++calls; }
    void FillPath(const LBrushInfo&, const LGraphicsPath&) override { ++calls; }
    void SetFont(const LFontAttributes&) override {}
    void SetTextColor(LGuiColorRef) override {}
    void SetTextColor(LGuiColorAlpha) override {}
    void DrawText(const char*, unsigned long, LPointTemplate<float>) override {}
    void DrawImage(const LImageBuffer&, float, float, float, float) override {}
    void DrawImage(const LVectorImage&, float, float, float, float) override {}
    void DrawRotatedImage(const LImageBuffer&, float, float, float, float) override {}
    long calls = 0;
};

class KeepingPainter : public NullPainter {
public:
    // Every path stroked, so that a kind of several paths is replayed whole.
    void DrawPath(const LBrushInfo&, const LGraphicsPath& path, float, const LLineStyle*) override
    {
        kept.AddPath(path, false);
    }
    LGraphicsPath kept;
};

// count kinds of a catalogue from index first.
struct Pair {
    unsigned catalogue, count;
    unsigned first = 0;  // the first index of the run
};
const Pair kCatalogues[] = {{0, 15}, {5, 4}, {6, 3}, {7, 6}};
// Then UML and ER, Electrical Diagrams, the Family Tree path kinds, Fishbone, Bubble Diagram, the
// swimlane pools, Process Flow, the seven piping catalogues, Chemistry Drawing, Value Stream
// Mapping, Business Processes, Ladder Diagrams, Logic Gates, the two network catalogues, Icons and
// the iOS, Website, Android and Windows single-shape kinds, the iOS button groups, Keyboard,
// status bars, Phone Button, iMessage Bubble and time picker, the Website tab panels, the
// Android list, grid and pickers and the Windows toolbar and menu bar.
constexpr Pair kMoreCatalogues[] = {{1, 32},  {8, 5},   {9, 11},  {2, 34},  {3, 8},   {4, 13},  {12, 54},
                                    {11, 9},  {11, 5, 11}, {17, 11}, {29, 8}, {16, 3}, {21, 81}, {22, 9},
                                    {23, 11}, {24, 9}, {25, 11}, {26, 9}, {27, 10}, {28, 10}, {36, 33},
                                    {19, 38}, {10, 150}, {13, 6}, {14, 8}, {15, 19}, {18, 45}, {33, 61},
                                    {20, 5},  {20, 7, 11}, {20, 2, 19}, {30, 8},  {31, 12}, {31, 1, 16}, {32, 9},
                                    {32, 3, 12}, {32, 2, 17}, {20, 3, 8}, {20, 3, 5}, {20, 1, 18}, {20, 1, 21},
                                    {32, 2, 9}, {30, 3, 8}, {31, 4, 12}};

template <size_t N>
constexpr unsigned KindCount(const Pair (&catalogues)[N])
{
    unsigned n = 0;
    for (const Pair& p : catalogues) n += p.count;
    return n;
}
// The kinds of the second mix.
constexpr unsigned kMoreKindCount = KindCount(kMoreCatalogues);
// The catalogues whose every built kind belongs in the second mix: Business Processes, Electrical
// Diagrams, Ladder Diagrams, Logic Gates, the network catalogues, Swimlane, Value Stream Mapping,
// Process Flow, the piping catalogues, Icons, Chemistry Drawing, iOS, Website, Android and Windows.
const unsigned kWholeCatalogues[] = {10, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24,
                                     25, 26, 27, 28, 30, 31, 32, 33, 36};

template <size_t N>
std::vector<KDSymbolFactory*> Factories(const Pair (&catalogues)[N])
{
    KDSymbolLibrary::Init();
    std::vector<KDSymbolFactory*> factories;
    for (const Pair& p : catalogues)
        for (unsigned i = p.first; i < p.first + p.count; ++i)
            factories.push_back(KDSymbolLibrary::GetFactory(p.catalogue, i));
    return factories;
}

const Mat2<float> kView = Mat2<float>::FromScaleTranslation(2, 2, 0, 0);

// 10,000 filled and stroked symbols cycling through the kinds, each with its paths built once
// in the document frame (for bounds) and in its own frame (for paint and hit test). The symbols
// sit in a document, laid out once, so that composites have their children placed.
struct Scene {
    explicit Scene(const std::vector<KDSymbolFactory*>& factories) : kinds(factories.size())
    {
        for (int n = 0; n < 10000; ++n) {
            KDSymbolFactory* f = factories[size_t(n) % factories.size()];
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 100) * 40, float(n / 100) * 25);
            s->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
            s->pStroke = new KDStroke;
            s->pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
            GivePicture(f, s);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            symbols.push_back(s);
            nodes.push_back(static_cast<KDFigureNode*>(f->CreateNode(s)));
        }
        doc.BeginSync();
        KDDocumentManager::ClearStatesRecursive(&doc);
        for (KDSymbol* s : symbols) {
            std::vector<KDFigureNode*> parts;
            for (KDObject* c = s->pFirstChild; c; c = c->pNextSibling) {
                KDSymbol* child = static_cast<KDSymbol*>(c);
                parts.push_back(static_cast<KDFigureNode*>(child->GetFactory()->CreateNode(child)));
            }
            childNodes.push_back(parts);
        }
        // What the nodes build at every call, built once: the outline each node strokes, caught
        // on its way to the painter.
        for (size_t i = 0; i < symbols.size(); ++i) {
            KeepingPainter keeper;
            nodes[i]->Paint(keeper, Mat2<float>(), nullptr);
            LGraphicsPath* local = new LGraphicsPath(keeper.kept);
            LGraphicsPath* placed = new LGraphicsPath(keeper.kept);
            placed->Transform(symbols[i]->GetFigureMatrix().ToLMatrix());
            localPaths.push_back(local);
            documentPaths.push_back(placed);
        }
    }
    ~Scene()
    {
        for (size_t i = 0; i < symbols.size(); ++i) {
            delete nodes[i];
            for (KDFigureNode* c : childNodes[i]) delete c;
            delete localPaths[i];
            delete documentPaths[i];
        }
        KDSymbolLibrary::Shutdown();
    }
    // A picture kind gets a copy of its kind's picture, as placing it gives it.
    void GivePicture(KDSymbolFactory* f, KDSymbol* s)
    {
        KDImageInstance* instance = s->GetImageInstance();
        const KDBitmapKind* row = KDFindBitmapKind(f->GetCatalogueIndex(), f->GetIndexInCatalogue());
        if (!instance || instance->pResource || !row) return;
        LImageBuffer& picture = pictures[row->picture];
        if (!picture.IsValid()) (void)LImage::LoadResource(picture, row->picture, LImage::EncodingPNG);
        KDImageResource* r = doc.CreateImageResource();
        if (picture.IsValid()) (void)LImageBufferAllocateAndCopy(*r, picture);
        instance->pResource = r;
        instance->bHeld = true;
        ++r->nUseCount;
    }
    // The node of symbol i and those of its children.
    void PaintOne(KDPainter& painter, size_t i) const
    {
        nodes[i]->Paint(painter, kView, nullptr);
        for (KDFigureNode* c : childNodes[i]) c->Paint(painter, kView, nullptr);
    }

    size_t kinds;
    std::map<int, LImageBuffer> pictures;  // by number, decoded once
    KDDocumentManager doc;                 // owns the symbols
    std::vector<KDSymbol*> symbols;
    std::vector<KDFigureNode*> nodes;
    std::vector<std::vector<KDFigureNode*>> childNodes;
    std::vector<LGraphicsPath*> localPaths;
    std::vector<LGraphicsPath*> documentPaths;
};

Scene& TheScene()
{
    static Scene* scene = new Scene(Factories(kCatalogues));
    return *scene;
}

// The second mix, the Business Processes kinds after the others.
std::vector<KDSymbolFactory*> MoreFactories()
{
    std::vector<KDSymbolFactory*> factories = Factories(kMoreCatalogues);
    return factories;
}

Scene& TheMoreScene()
{
    static Scene* scene = new Scene(MoreFactories());
    return *scene;
}

void BM_RebuiltBounds(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (KDFigureNode* node : scene.nodes) benchmark::DoNotOptimize(node->ComputeSceneBounds());
    state.SetItemsProcessed(state.iterations() * int64_t(scene.nodes.size()));
}

void BM_ReplayedBounds(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        for (size_t i = 0; i < scene.symbols.size(); ++i)
            benchmark::DoNotOptimize(KDComputePathSymbolBounds(scene.symbols[i], scene.documentPaths[i], true));
    state.SetItemsProcessed(state.iterations() * int64_t(scene.symbols.size()));
}

void RebuiltPaint(benchmark::State& state, Scene& scene)
{
    NullPainter painter;
    for (auto _ : state)
        for (size_t i = 0; i < scene.nodes.size(); ++i) scene.PaintOne(painter, i);
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(state.iterations() * int64_t(scene.nodes.size()));
}

// The children of composites are painted by their nodes here too.
void ReplayedPaint(benchmark::State& state, Scene& scene)
{
    NullPainter painter;
    for (auto _ : state)
        for (size_t i = 0; i < scene.symbols.size(); ++i) {
            KDDrawPathSymbol(painter, kView, scene.symbols[i], scene.localPaths[i], scene.localPaths[i], true);
            for (KDFigureNode* c : scene.childNodes[i]) c->Paint(painter, kView, nullptr);
        }
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(state.iterations() * int64_t(scene.symbols.size()));
}

// Painting the symbols of one kind of the mix (its index the argument), children included.
void BM_MoreKindsPaintByKind(benchmark::State& state)
{
    Scene& scene = TheMoreScene();
    const size_t kind = size_t(state.range(0));
    NullPainter painter;
    int64_t painted = 0;
    for (auto _ : state)
        for (size_t i = kind; i < scene.nodes.size(); i += scene.kinds) {
            scene.PaintOne(painter, i);
            ++painted;
        }
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(painted);
}

// "catalogue/index name" of kind k of a scene.
std::string KindLabel(const Scene& scene, size_t kind)
{
    KDSymbolFactory* f = scene.symbols[kind]->GetFactory();
    char label[160];
    snprintf(label, sizeof label, "%u/%u %s", f->GetCatalogueIndex(), f->GetIndexInCatalogue(), f->GetName());
    return label;
}

// The processor time of this thread: on a machine shared with other work, the time the kinds
// take, not the time other processes took the core.
double ThreadNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The spread of per-kind figures of the mix (time per symbol of measure(i) over the kind's symbols):
// the median and the slowest kind's time, their ratio, which should stay at most 3, and how many
// kinds are above 3 times the median; the kinds above 2.5 times are listed on stderr with their
// figures. With perNode, where measure paints a composite's children too, each kind's time is
// also given per painted node (the time over 1 + its children), beside the whole, with how many
// kinds are above 3 times the median per node.
template <class Measure>
void KindSpread(benchmark::State& state, const char* what, Measure measure, bool perNode = false)
{
    Scene& scene = TheMoreScene();
    std::vector<double> perKind(scene.kinds);
    // Each kind's time is the least of five measures, taken in five passes over all the kinds:
    // an interrupt, or a slower stretch of the machine, in one of them says nothing of the kind.
    for (auto _ : state) {
        std::fill(perKind.begin(), perKind.end(), INFINITY);
        for (int pass = 0; pass < 5; ++pass) {
            for (size_t kind = 0; kind < scene.kinds; ++kind) {
                const double start = ThreadNanoseconds();
                int n = 0;
                for (int round = 0; round < 20; ++round)
                    for (size_t i = kind; i < scene.nodes.size(); i += scene.kinds, ++n) measure(scene, i);
                const double each = (ThreadNanoseconds() - start) / n;
                perKind[kind] = std::min(perKind[kind], each);
            }
        }
    }
    // The median of the drawn kinds: the picture kinds, whose picture a null painter never draws,
    // would pull it down.
    std::vector<double> sorted;
    for (size_t k = 0; k < scene.kinds; ++k)
        if (scene.symbols[k]->GetObjectType() != kKDObjectTypeImage) sorted.push_back(perKind[k]);
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const size_t worst = size_t(std::max_element(perKind.begin(), perKind.end()) - perKind.begin());
    // Listed from 2.5 times the median, so that kinds near the limit show too.
    std::vector<std::pair<double, size_t>> dear;
    size_t over = 0, overPerNode = 0;
    // The nodes a symbol of kind k paints: its own and its children's.
    auto nodes = [&](size_t k) { return perNode ? 1 + scene.childNodes[k].size() : 1; };
    for (size_t k = 0; k < scene.kinds; ++k) {
        if (perKind[k] > 2.5 * median) dear.emplace_back(perKind[k], k);
        over += perKind[k] > 3 * median;
        overPerNode += perKind[k] / double(nodes(k)) > 3 * median;
    }
    std::sort(dear.rbegin(), dear.rend());
    fprintf(stderr, "%s: %zu kinds (%zu drawn), median drawn kind %.0f ns, max %.0f ns (%s), %zu above 3x", what,
            scene.kinds, sorted.size(), median, perKind[worst], KindLabel(scene, worst).c_str(), over);
    if (perNode) fprintf(stderr, ", %zu above 3x per painted node", overPerNode);
    fprintf(stderr, "\n");
    for (const auto& d : dear) {
        fprintf(stderr, "  %8.0f ns %5.2fx", d.first, d.first / median);
        const size_t n = nodes(d.second);
        if (perNode && n > 1)
            fprintf(stderr, "  per node %6.0f ns %5.2fx (%2zu nodes)", d.first / double(n),
                    d.first / double(n) / median, n);
        else if (perNode)
            fprintf(stderr, "  %35s", "");
        fprintf(stderr, "  %s\n", KindLabel(scene, d.second).c_str());
    }
    state.counters["median_ns"] = median;
    state.counters["max_ns"] = perKind[worst];
    state.counters["max_over_median"] = perKind[worst] / median;
    state.counters["slowest_kind"] = double(worst);
    state.counters["kinds_over_3x"] = double(over);
    if (perNode) state.counters["kinds_over_3x_per_node"] = double(overPerNode);
}

void BM_MoreKindsPaintSpread(benchmark::State& state)
{
    NullPainter painter;
    KindSpread(
        state, "paint", [&](const Scene& scene, size_t i) { scene.PaintOne(painter, i); }, true);
    benchmark::DoNotOptimize(painter.calls);
}

// The same spread for a hit test at each symbol's centre.
void BM_MoreKindsHitTestSpread(benchmark::State& state)
{
    KindSpread(state, "hit test", [](const Scene& scene, size_t i) {
        benchmark::DoNotOptimize(
            scene.nodes[i]->TestOverlapPoint(kView.Transform(scene.symbols[i]->vPosition), kView, nullptr));
    });
}

// The built kinds of the whole catalogues that the mix leaves out (listed on stderr): none.
void BM_MoreKindsLeftOut(benchmark::State& state)
{
    Scene& scene = TheMoreScene();
    std::set<std::pair<unsigned, unsigned>> mixed;
    for (size_t k = 0; k < scene.kinds; ++k) {
        KDSymbolFactory* f = scene.symbols[k]->GetFactory();
        mixed.emplace(f->GetCatalogueIndex(), f->GetIndexInCatalogue());
    }
    int leftOut = 0;
    for (auto _ : state) {
        leftOut = 0;
        for (unsigned c : kWholeCatalogues)
            for (unsigned i = 0; i < KDSymbolLibrary::GetFactoryCount(c); ++i) {
                KDSymbolFactory* f = KDSymbolLibrary::GetFactory(c, i);
                if (!f || dynamic_cast<KDPlaceholderSymbolFactory*>(f) || f->GetCatalogueIndex() != c ||
                    mixed.count({c, i}))
                    continue;
                ++leftOut;
                fprintf(stderr, "left out of the mix: %u/%u %s\n", c, i, f->GetName());
            }
    }
    state.counters["built_kinds_left_out"] = leftOut;
}

// Each symbol tested at its own centre, the hit the view's point test meets most.
void RebuiltHitTest(benchmark::State& state, Scene& scene)
{
    for (auto _ : state)
        for (size_t i = 0; i < scene.nodes.size(); ++i)
            benchmark::DoNotOptimize(
                scene.nodes[i]->TestOverlapPoint(kView.Transform(scene.symbols[i]->vPosition), kView, nullptr));
    state.SetItemsProcessed(state.iterations() * int64_t(scene.nodes.size()));
}

void ReplayedHitTest(benchmark::State& state, Scene& scene)
{
    for (auto _ : state)
        for (size_t i = 0; i < scene.symbols.size(); ++i)
            benchmark::DoNotOptimize(KDPathSymbolOverlapPoint(kView.Transform(scene.symbols[i]->vPosition), kView,
                                                              scene.symbols[i], scene.localPaths[i],
                                                              scene.localPaths[i], true));
    state.SetItemsProcessed(state.iterations() * int64_t(scene.symbols.size()));
}

void BM_RebuiltHitTest(benchmark::State& state)
{
    RebuiltHitTest(state, TheScene());
}

void BM_ReplayedHitTest(benchmark::State& state)
{
    ReplayedHitTest(state, TheScene());
}

void BM_RebuiltPaint(benchmark::State& state)
{
    RebuiltPaint(state, TheScene());
}

void BM_ReplayedPaint(benchmark::State& state)
{
    ReplayedPaint(state, TheScene());
}

void BM_MoreKindsRebuiltPaint(benchmark::State& state)
{
    RebuiltPaint(state, TheMoreScene());
}

void BM_MoreKindsReplayedPaint(benchmark::State& state)
{
    ReplayedPaint(state, TheMoreScene());
}

void BM_MoreKindsRebuiltHitTest(benchmark::State& state)
{
    RebuiltHitTest(state, TheMoreScene());
}

void BM_MoreKindsReplayedHitTest(benchmark::State& state)
{
    ReplayedHitTest(state, TheMoreScene());
}

// The palette: 40 cells of 32 x 24 points at scale 2, five rows of eight.
constexpr int kCellW = 64, kCellH = 48, kCells = 40;

// Paints the 40 cells with draw(context, cell index) at every iteration.
template <class Draw>
void PaintPalette(benchmark::State& state, Draw draw)
{
    LImageBuffer sheet(LImageFormat(B8G8R8A8, 8 * kCellW, 5 * kCellH, false), true);
    for (auto _ : state) {
        sheet.ClearBlackTransparent();
        LImageBufferPainterDirect surface(sheet);
        for (int i = 0; i < kCells; ++i) {
            LMatrix<float> cell;
            cell.m30 = float(i % 8 * kCellW);
            cell.m31 = float(i / 8 * kCellH);
            LPaintSurface::TransformReset(surface.context, cell);
            draw(surface.context, i);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCells);
}

void BM_PaletteRebuilt(benchmark::State& state)
{
    const std::vector<KDSymbolFactory*> factories = Factories(kMoreCatalogues);
    PaintPalette(state, [&](LPaintContext& context, int i) { factories[size_t(i)]->DrawIcon(context, kCellW, kCellH); });
}

// The same cells from outlines built once: the nodes' outlines scaled to an icon's half-size.
void BM_PaletteReplayed(benchmark::State& state)
{
    Scene& scene = TheMoreScene();
    std::vector<LGraphicsPath> outlines;
    for (int i = 0; i < kCells; ++i) {
        LGraphicsPath path(*scene.localPaths[size_t(i)]);
        const Vec2<float> h = scene.symbols[size_t(i)]->vHalfSize;
        path.Scale(0.8f / h.x, 0.45f / h.y);
        outlines.push_back(path);
    }
    PaintPalette(state, [&](LPaintContext& context, int i) {
        KDDrawPathSymbolIcon(context, kCellW, kCellH, &outlines[size_t(i)], LLineStyle());
    });
}

// 500 symbols placed, each with its node made: the family-tree picture kind, whose node decodes
// its picture, against the plain Male mark.
void PlaceNodes(benchmark::State& state, unsigned index)
{
    KDSymbolLibrary::Init();
    KDSymbolFactory* f = KDSymbolLibrary::GetFactory(11, index);
    std::vector<KDSymbol*> symbols;
    for (int n = 0; n < 500; ++n) symbols.push_back(f->CreateSymbol());
    for (auto _ : state) {
        std::vector<KDNode*> nodes;
        nodes.reserve(symbols.size());
        for (KDSymbol* s : symbols) nodes.push_back(f->CreateNode(s));
        benchmark::DoNotOptimize(nodes.data());
        for (KDNode* n : nodes) delete n;
    }
    for (KDSymbol* s : symbols) delete s;
    KDSymbolLibrary::Shutdown();
    state.SetItemsProcessed(state.iterations() * 500);
}

void BM_PlacedMaleImages(benchmark::State& state)
{
    PlaceNodes(state, 9);
}

void BM_PlacedMales(benchmark::State& state)
{
    PlaceNodes(state, 2);
}

BENCHMARK(BM_PlacedMaleImages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacedMales)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_RebuiltBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedBounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuiltPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuiltHitTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayedHitTest)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MoreKindsRebuiltPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsReplayedPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsRebuiltHitTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsReplayedHitTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsPaintByKind)->DenseRange(0, int(kMoreKindCount) - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoreKindsPaintSpread)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsHitTestSpread)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoreKindsLeftOut)->Iterations(1);
BENCHMARK(BM_PaletteRebuilt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaletteReplayed)->Unit(benchmark::kMicrosecond);

// --- The UML path kinds and the ER kinds at scale ---

// The document update after an edit that touches none of them, with 1,000 Joins and 1,000 Accept
// Events (which lay out their anchors at every update) against 2,000 Actions (which lay out
// nothing); painting 5,000 symbols cycling through the kinds at 100 % and 400 %, and 1,000 hit
// tests at their centres, against 5,000 General Shapes rectangles.
struct KindPair {
    unsigned catalogue, index;
};

// The UML path kinds of catalogue 2 and the ER kinds.
const KindPair kIssueKinds[] = {{2, 4},  {2, 5},  {2, 6},  {2, 7},  {2, 8},  {2, 10}, {2, 11}, {2, 12},
                                {2, 13}, {2, 14}, {2, 15}, {2, 16}, {2, 17}, {2, 18}, {2, 19}, {2, 28},
                                {2, 29}, {2, 30}, {2, 31}, {2, 32}, {2, 33}, {3, 0},  {3, 1},  {3, 2},
                                {3, 3},  {3, 4},  {3, 5},  {3, 6},  {3, 7}};

// A yellow fill and a black line, replacing the kind's own.
void GiveBoardStyles(KDSymbol& s)
{
    delete s.pFillBrush;
    s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0xFF00, 0));
    delete s.pStroke;
    s.pStroke = new KDStroke;
    s.pStroke->pBrush = new KDSolidBrush(LGuiColorAlpha(0, 0, 0));
}

// Symbols of the kinds in a grid, laid out once and their marks cleared, as after the editor's
// document update, with one bench rectangle to edit; nodes for each symbol and its children.
struct Board {
    explicit Board(const std::vector<KindPair>& kinds, int count, bool styled)
    {
        KDSymbolLibrary::Init();
        for (int n = 0; n < count; ++n) {
            const KindPair& k = kinds[size_t(n) % kinds.size()];
            KDSymbolFactory* f = KDSymbolLibrary::GetFactory(k.catalogue, k.index);
            KDSymbol* s = f->CreateSymbol();
            s->vPosition = Vec2<float>(float(n % 100) * 60, float(n / 100) * 50);
            if (styled) GiveBoardStyles(*s);
            KDObject* o = s;
            doc.Append(&o, 1, nullptr);
            symbols.push_back(s);
        }
        other = new VGBenchRectangle;
        KDObject* o = other;
        doc.Append(&o, 1, nullptr);
        Update();
        for (KDSymbol* s : symbols) {
            nodes.push_back(static_cast<KDFigureNode*>(s->GetFactory()->CreateNode(s)));
            for (KDObject* c = s->pFirstChild; c; c = c->pNextSibling) {
                KDSymbol* child = static_cast<KDSymbol*>(c);
                nodes.push_back(static_cast<KDFigureNode*>(child->GetFactory()->CreateNode(child)));
            }
        }
    }
    ~Board()
    {
        for (KDFigureNode* n : nodes) delete n;
    }
    void Update() { VGBenchSync(doc); }

    KDDocumentManager doc;  // owns the symbols
    KDSymbol* other = nullptr;
    std::vector<KDSymbol*> symbols;
    std::vector<KDFigureNode*> nodes;
};

void UpdateAfterAnUnrelatedEdit(benchmark::State& state, const std::vector<KindPair>& kinds)
{
    Board b(kinds, 2000, false);
    for (auto _ : state) {
        VGBenchMoveAside(*b.other);
        b.Update();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.symbols.size()));
}

// 1,000 Joins and 1,000 Accept Events.
void BM_UpdateWithBarsAndAcceptEvents(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, {{2, 15}, {2, 11}});
}

// 2,000 Actions: the same document with nothing laid out at an update.
void BM_UpdateWithActions(benchmark::State& state)
{
    UpdateAfterAnUnrelatedEdit(state, {{2, 18}});
}

void PaintBoard(benchmark::State& state, const std::vector<KindPair>& kinds)
{
    Board b(kinds, 5000, true);
    const float zoom = float(state.range(0)) / 100;
    const Mat2<float> view = Mat2<float>::FromScaleTranslation(zoom, zoom, 0, 0);
    NullPainter painter;
    for (auto _ : state)
        for (KDFigureNode* n : b.nodes) n->Paint(painter, view, nullptr);
    benchmark::DoNotOptimize(painter.calls);
    state.SetItemsProcessed(state.iterations() * int64_t(b.symbols.size()));
}

void HitTestBoard(benchmark::State& state, const std::vector<KindPair>& kinds)
{
    Board b(kinds, 5000, true);
    const Mat2<float> view;
    for (auto _ : state)
        for (size_t i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(b.nodes[i]->TestOverlapPoint(b.nodes[i]->Figure()->vPosition, view, nullptr));
    state.SetItemsProcessed(state.iterations() * 1000);
}

std::vector<KindPair> AllKinds()
{
    return std::vector<KindPair>(std::begin(kIssueKinds), std::end(kIssueKinds));
}

void BM_PaintMixedKinds(benchmark::State& state)
{
    PaintBoard(state, AllKinds());
}

// General Shapes' rectangle.
void BM_PaintRectangles(benchmark::State& state)
{
    PaintBoard(state, {{0, 0}});
}

void BM_HitTestMixedKinds(benchmark::State& state)
{
    HitTestBoard(state, AllKinds());
}

void BM_HitTestRectangles(benchmark::State& state)
{
    HitTestBoard(state, {{0, 0}});
}

BENCHMARK(BM_UpdateWithBarsAndAcceptEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateWithActions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintMixedKinds)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintRectangles)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestMixedKinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTestRectangles)->Unit(benchmark::kMicrosecond);

// --- Hover over a page of gates, diodes and transistors ---

// The pointer's hit test as the view runs it on hover (every node's cached bounds first, the
// node's own test only where they hold the point), on a page of 5,000 logic gates, diodes, LEDs
// and transistors against one of 5,000 plain rectangles of the same size and styles, in the same
// run; one query an iteration, so the time is per query. The kinds go by (catalogue, index): a
// kind not registered stands in as a rectangle.
const KindPair kHoverKinds[] = {{14, 0},  {14, 1},  {14, 2},  {14, 3},  {14, 4},  {14, 5},  {14, 6},  {14, 7},
                                {12, 33}, {12, 34}, {12, 35}, {12, 36}, {12, 37}, {12, 38}, {12, 43}};

class HoverBenchView : public KDDocumentView {
public:
    HoverBenchView(KDDocument* doc, KDEditor* editor) : KDDocumentView(doc, editor) {}
    void QueryViewSize(int& w, int& h) override
    {
        w = 1920;
        h = 1080;
    }
    void InvalidateScreenRect(int, int, int, int) override {}
    bool IsModifierHeld(unsigned) const override { return false; }
};

// 5,000 filled and lined symbols of the kinds in turn (base rectangles of 12 x 10 for none) in
// 100 columns of 40 units by rows of 30, laid out by the editor's update, which gives the scene
// its nodes and their bounds.
struct HoverPage {
    explicit HoverPage(const std::vector<KindPair>& kinds)
        : editor(nullptr, nullptr,
                 [](KDDocumentManager* d, KDEditor* e) -> KDDocumentView* { return new HoverBenchView(d, e); })
    {
        KDSymbolLibrary::Init();
        for (int n = 0; n < 5000; ++n) {
            KDSymbolFactory* f = nullptr;
            if (!kinds.empty()) {
                const KindPair& k = kinds[size_t(n) % kinds.size()];
                f = KDSymbolLibrary::GetFactory(k.catalogue, k.index);
            }
            KDSymbol* s = f ? f->CreateSymbol() : nullptr;
            if (!s) {
                s = new VGBenchRectangle;
                s->vHalfSize = Vec2<float>(12, 10);
            }
            s->vPosition = Vec2<float>(float(n % 100) * 40 - 2000, float(n / 100) * 30 - 750);
            GiveBoardStyles(*s);
            KDObject* o = s;
            editor.document->Append(&o, 1, nullptr);
            centres.push_back(s->vPosition);
        }
        editor.UpdateDocument();
    }
    // Query i: on a symbol's centre, off it towards a corner, or in the gap beside it, in turn
    // over symbols spread across the page; in view pixels.
    Vec2<float> Point(size_t i) const
    {
        static const Vec2<float> kOffsets[] = {{0, 0}, {5, 4}, {-7, -3}, {20, 14}};
        const Vec2<float> p = centres[(i * 7919) % centres.size()] + kOffsets[i % 4];
        return editor.view->GetViewTransform().Transform(p);
    }

    KDEditor editor;
    std::vector<Vec2<float>> centres;
};

void HoverQueries(benchmark::State& state, const std::vector<KindPair>& kinds)
{
    static HoverPage* pages[2] = {};
    HoverPage*& page = pages[kinds.empty() ? 1 : 0];
    if (!page) page = new HoverPage(kinds);
    size_t i = 0;
    int64_t hits = 0;
    for (auto _ : state) hits += page->editor.view->GetOverlappingSymbol(page->Point(i++), nullptr) != nullptr;
    state.counters["hit_share"] = state.iterations() ? double(hits) / double(state.iterations()) : 0;
}

void BM_HoverGatesDiodesTransistors(benchmark::State& state)
{
    HoverQueries(state, std::vector<KindPair>(std::begin(kHoverKinds), std::end(kHoverKinds)));
}

void BM_HoverRectangles(benchmark::State& state)
{
    HoverQueries(state, {});
}

BENCHMARK(BM_HoverGatesDiodesTransistors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverRectangles)->Unit(benchmark::kMicrosecond);

// One update pass over 100 Keyboards and 100 Phone Buttons after every one was resized (Arg 1),
// against the same after a plain move (Arg 0), which sizes no key and lays out no text.
void BM_KeyboardsAndKeypadsUpdate(benchmark::State& state)
{
    KDSymbolLibrary::Init();
    const bool resize = state.range(0) != 0;
    KDDocumentManager doc;
    std::vector<KDObject*> made;
    for (int i = 0; i < 100; ++i)
        for (unsigned slot : {5u, 18u}) made.push_back(KDSymbolLibrary::GetFactory(20, slot)->CreateSymbol());
    doc.Append(made.data(), unsigned(made.size()), nullptr);
    doc.BeginSync();
    KDDocumentManager::ClearStatesRecursive(&doc);
    float step = 1;
    for (auto _ : state) {
        for (KDObject* o : made) {
            KDFigure* f = static_cast<KDFigure*>(o);
            if (resize) {
                f->SetHalfSize(Vec2<float>(f->vHalfSize.x + step, f->vHalfSize.y + step));
                f->nFigureStates |= kKDFigureStateResized;
            } else {
                f->vPosition.x += step;
                f->nFigureStates |= kKDFigureStateMoved;
            }
            f->nStates |= kKDStateChanged;
        }
        step = -step;
        doc.BeginSync();
        KDDocumentManager::ClearStatesRecursive(&doc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(made.size()));
}
BENCHMARK(BM_KeyboardsAndKeypadsUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
