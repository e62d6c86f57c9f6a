// A path kind's node keeps its paths and each fill path scaled inside the line from one paint to
// the next: after a change of half-size or of styles between two paints, the second paint is
// what a new node of the symbol paints.
#include <gtest/gtest.h>

#include "catalogues/pathkind.h"
#include "pathkind_fixture.h"

namespace {

struct KeptKind {
    unsigned catalogue, index;
    const char* name;
};

// Rows of one outline, of passes, of a line-colour pass, of a line pass and of passes alone;
// Value Stream Mapping kinds whose paths play different parts.
const KeptKind kKeptKinds[] = {
    {21, 2, "Valve"},
    {21, 23, "Agitated Kettle"},
    {21, 31, "Agitated Batch Crystallizer"},
    {21, 33, "Pachuca Crystallizer"},
    {21, 48, "Dessicant"},
    {21, 65, "Rotary Filter"},
    {26, 3, "Peristaltic Pump"},
    {27, 3, "Centrifugal Blower"},
    {27, 7, "Liquid Ring Compressor"},
    {19, 12, "Truck Shipment"},
    {19, 26, "Withdrawal Kanban"},
};

void SetLine(KDSymbol& s, float width)
{
    delete s.pStroke;
    s.pStroke = PathKindStroke(width);
}

void SetHalfSize(KDSymbol& s, float kx, float ky)
{
    s.vHalfSize = Vec2<float>(s.vHalfSize.x * kx, s.vHalfSize.y * ky);
}

struct KeptChange {
    const char* what;
    void (*apply)(KDSymbol& s);
};

// Applied in turn to one symbol, each changing what is painted. Twice the size with twice the
// line gives the fill the factors it had before on new paths; the line put back gives the
// factors of before on the same paths.
const KeptChange kKeptChanges[] = {
    {"wider", [](KDSymbol& s) { SetHalfSize(s, 1.5f, 1); }},
    {"thicker line", [](KDSymbol& s) { SetLine(s, 3); }},
    {"twice the size and the line", [](KDSymbol& s) {
         SetHalfSize(s, 2, 2);
         SetLine(s, 6);
     }},
    {"no line", [](KDSymbol& s) {
         delete s.pStroke;
         s.pStroke = nullptr;
     }},
    {"the line back", [](KDSymbol& s) { SetLine(s, 6); }},
    {"no fill", [](KDSymbol& s) {
         delete s.pFillBrush;
         s.pFillBrush = nullptr;
     }},
    {"gradient fill", [](KDSymbol& s) { KDInstallTopDownGradient(s); }},
    {"thinner line", [](KDSymbol& s) { SetLine(s, 0.5f); }},
    {"narrower", [](KDSymbol& s) { SetHalfSize(s, 0.25f, 1); }},
};

std::vector<RecordingPainter::Call> Paint(KDFigureNode& node)
{
    RecordingPainter r;
    node.Paint(r, Mat2<float>::FromScaleTranslation(2, 2, 30, 40), nullptr);
    return r.calls;
}

// The same calls with the same brushes, points, widths and transforms.
bool SamePaint(const std::vector<RecordingPainter::Call>& a, const std::vector<RecordingPainter::Call>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const RecordingPainter::Call &x = a[i], &y = b[i];
        if (x.what != y.what || x.width != y.width || x.points.size() != y.points.size()) return false;
        if (x.brush.type != y.brush.type || x.brush.colour.red != y.brush.colour.red ||
            x.brush.colour.green != y.brush.colour.green || x.brush.colour.blue != y.brush.colour.blue ||
            x.brush.stopCount != y.brush.stopCount)
            return false;
        for (size_t k = 0; k < x.points.size(); ++k)
            if (x.points[k].x != y.points[k].x || x.points[k].y != y.points[k].y) return false;
        const LMatrix<float>&m = x.transform, &n = y.transform;
        if (m.m00 != n.m00 || m.m01 != n.m01 || m.m10 != n.m10 || m.m11 != n.m11 || m.m30 != n.m30 || m.m31 != n.m31)
            return false;
    }
    return true;
}

class KeptFill : public PathKindTest {};

TEST_F(KeptFill, PaintAfterAChangeIsANewNodesPaint)
{
    for (const KeptKind& k : kKeptKinds) {
        SCOPED_TRACE(k.name);
        KDSymbolFactory* factory = KDSymbolLibrary::GetFactory(k.catalogue, k.index);
        ASSERT_NE(factory, nullptr);
        EXPECT_STREQ(factory->GetName(), k.name);
        PathKindObject o(factory);
        ASSERT_NE(o.node, nullptr);
        PathKindBare(*o.symbol);
        o.symbol->pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        SetLine(*o.symbol, 1);
        std::vector<RecordingPainter::Call> before = Paint(*o.node);
        for (const KeptChange& change : kKeptChanges) {
            SCOPED_TRACE(change.what);
            change.apply(*o.symbol);
            const std::vector<RecordingPainter::Call> after = Paint(*o.node);
            KDFigureNode* fresh = static_cast<KDFigureNode*>(factory->CreateNode(o.symbol));
            const std::vector<RecordingPainter::Call> wanted = Paint(*fresh);
            delete fresh;
            EXPECT_TRUE(SamePaint(after, wanted));
            EXPECT_FALSE(SamePaint(after, before));
            // A second paint with nothing changed paints the same again.
            EXPECT_TRUE(SamePaint(Paint(*o.node), wanted));
            before = after;
        }
    }
}

}  // namespace
