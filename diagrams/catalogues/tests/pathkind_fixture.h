// What every path-drawn catalogue's tests share: a table row of what a kind must be, the checks
// run on every row (defaults, outline, cairo as an independent oracle for bounds and hits,
// bounds that cover every painted pixel, finite answers at a half-size of 0, one text paint per
// paint) and the palette icons compared with reference sheets.
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brush.h"
#include "documentmanager.h"
#include "llib/graphics/image.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "node.h"
#include "painter.h"
#include "stroke.h"
#include "symbollib.h"

#include "../../tests/testobjects.h"
#include "../../../llib/gtk/tests/golden.h"

// --- The independent outline ---

// An outline drawn with cairo calls in the symbol's own frame, from its half-size.
using KDOracleBuild = void (*)(cairo_t* cr, float w, float h);

// The arc of the ellipse filling the box, angles being ray angles in degrees (y down, a positive
// sweep clockwise on screen), as cairo's parametric arcs: t = atan2(sin a / ry, cos a / rx).
void OracleRayArc(cairo_t* cr, double x, double y, double w, double h, double start, double sweep);

// The ellipse as four quarter curves from its top point, clockwise on screen, a figure of its
// own.
void OracleEllipse(cairo_t* cr, double cx, double cy, double rx, double ry);

void OraclePolygon(cairo_t* cr, const std::vector<LPointTemplate<float>>& points, bool close = true);

// The half-size box, as a closed figure of its own.
void OracleRect(cairo_t* cr, float w, float h);

// The ellipse filling the box, closed.
void OracleEllipse(cairo_t* cr, float w, float h);

void OracleCircle(cairo_t* cr, double cx, double cy, double r);

// The box with corners of radius factor * min(w, h), from the top edge clockwise, closed.
void OracleRoundedRect(cairo_t* cr, float w, float h, float factor);

// An open line of its own.
void OracleLine(cairo_t* cr, double x0, double y0, double x1, double y1);

// --- What a kind must be ---

enum : unsigned {
    kExpectDimensionLocked = 1,
    kExpectFillNotEditable = 2,
    kExpectNoAutoAnchor = 4,   // an edit leaves the anchors alone
    kExpectOwnStyle = 8,       // the constructor installs a stroke, fill or text (checked apart)
};

// A painting pass after a kind's own paths: the area filled and the lines stroked, with the
// symbol's fill and line or in the line colour.
struct OraclePass {
    KDOracleBuild fill;    // null: none
    KDOracleBuild stroke;  // null: none
    bool lineColour;
};

struct PathKindExpect {
    unsigned catalogue, index;
    const char* name;
    float w, h;                                // default half-size
    std::vector<KDAnchor> anchors;             // in index order
    unsigned flags;                            // kExpect... bits
    LBoundingBox2T<float> textBox;             // at the default half-size
    std::vector<LPointTemplate<float>> outline;  // the points of the outline; empty for curved kinds
    KDOracleBuild fill;                        // the area hit and filled
    KDOracleBuild stroke;                      // null: the fill outline is stroked
    bool paintsFill;                           // false for a kind that is only ever stroked
    // The line-colour parts: the area filled and the lines stroked in the line colour.
    KDOracleBuild lineSolid = nullptr;
    KDOracleBuild lineStroke = nullptr;
    bool baseHit = false;  // clicks test the half-size box, whatever the outline
    bool lineHit = false;  // clicks test the outline's line only
    // Bounds may exceed cairo's extents by this share of the size more: curves whose control
    // points stand far off (a fish's fins, quarter-circle arcs turned).
    float boundsSlack = 0;
    int hitPoints = 6 * 180;  // grid points the hit test must at least be tried on
    // Extra plain-bounds slack in units of the larger half-axis: the control points of a curve of
    // four Beziers stand up to 0.15 of the radius out when turned.
    float curveSlack = 0;
    bool paintsLine = true;  // false for a kind that paints its text alone, whatever its line
    float iconW = 0, iconH = 0;  // the half-size the icon is built at; 0 where a test does not say
    std::vector<OraclePass> passes = {};  // in painting order; bounds only
    bool baseBounds = false;         // the half-size box counts in the bounds as a plain figure's
    // The parts filled black whatever the styles: they count in the bounds always and, unless the
    // box is hit, stand in for fill as what a click inside hits.
    KDOracleBuild black = nullptr;
};

inline void OracleNothing(cairo_t*, float, float) {}

void OracleHalfSizeBox(cairo_t* cr, float w, float h);

std::string KindName(const PathKindExpect& k);

// The rows of a table, for the checks that take a list.
std::vector<const PathKindExpect*> PathKindPointers(const std::vector<PathKindExpect>& kinds);

// The blue gradient a few kinds take: top (193, 234, 255) to bottom (65, 120, 230), two stops.
void ExpectTopDownGradient(const KDBrush* fill);

// The registry for the scope of a test.
class PathKindTest : public ::testing::Test {
protected:
    void SetUp() override { KDSymbolLibrary::Init(); }
    void TearDown() override { KDSymbolLibrary::Shutdown(); }
};

// A new symbol of the kind (or of a factory outside the registry, a child kind's) and its node;
// both owned by the caller.
struct PathKindObject {
    explicit PathKindObject(const PathKindExpect& k) : PathKindObject(KDSymbolLibrary::GetFactory(k.catalogue, k.index))
    {
    }
    explicit PathKindObject(KDSymbolFactory* factory_) : factory(factory_)
    {
        if (!factory) return;
        symbol = factory->CreateSymbol();
        if (symbol) node = static_cast<KDFigureNode*>(factory->CreateNode(symbol));
    }
    ~PathKindObject()
    {
        delete node;
        delete symbol;
    }
    PathKindObject(const PathKindObject&) = delete;
    PathKindObject& operator=(const PathKindObject&) = delete;

    KDSymbolFactory* factory = nullptr;  // not owned
    KDSymbol* symbol = nullptr;          // owned
    KDFigureNode* node = nullptr;        // owned
};

KDStroke* PathKindStroke(float width);

// Without what the constructor installed: the checks below give each case its own style.
void PathKindBare(KDSymbol& s);

void PathKindSetText(KDSymbol& s, const char* text);

// Every point of the path's lines and curves, in order, repeated points dropped.
std::vector<LPointTemplate<float>> PathPoints(const LGraphicsPath& path);

// A builder's path at a half-size; of a two-path builder the first path, or with second the other.
using PathBuilder = void (*)(LGraphicsPath&, const Vec2<float>&);
using PathPairBuilder = void (*)(LGraphicsPath&, LGraphicsPath&, const Vec2<float>&);
LGraphicsPath BuiltPath(PathBuilder build, float w, float h);
LGraphicsPath BuiltPathPair(PathPairBuilder build, float w, float h, bool second = false);

// The fills and strokes of paths the node hands the painter, in order.
std::vector<RecordingPainter::Call> NodePathPaints(KDFigureNode& node);

// What reaches the painter at twice the size, call by call, a line each: the call, the paths'
// points, the line width and the brush's colour, and any text.
std::vector<std::string> NodePaintedLines(KDFigureNode& node);

// Whether one of the points, or of the path's points, lies within tolerance of p on both axes.
bool HasPointNear(const std::vector<LPointTemplate<float>>& points, LPointTemplate<float> p, float tolerance = 1e-4f);
bool HasPointNear(const LGraphicsPath& path, LPointTemplate<float> p, float tolerance = 1e-4f);

// The last path the node strokes, unrotated, caught on its way to the painter.
LGraphicsPath NodeStrokedPath(KDFigureNode& node);

// The path the node strokes (its outline, or its stroke path), unrotated, caught on its way to
// the painter; the symbol is given a stroke for it.
LGraphicsPath PathKindStrokedPath(PathKindObject& o);

// The points the node of a new symbol of the factory strokes at a half-size.
std::vector<LPointTemplate<float>> PathKindStrokedAt(KDSymbolFactory* factory, Vec2<float> size);

void ExpectBoxNear(const LBoundingBox2T<float>& got, const LBoundingBox2T<float>& want, float tolerance = 1e-5f);

// The text box of a kind of a catalogue at a half-size.
struct TextBoxCase {
    const char* what;
    unsigned index;
    Vec2<float> size;
    LBoundingBox2T<float> box;
};

void ExpectTextBoxes(unsigned catalogue, const std::vector<TextBoxCase>& cases);

// --- The checks ---

// Name, pair, defaults, anchors, overrides and the factory's own pair.
void ExpectKindDefaults(const PathKindExpect& k);

// The outline's points at the default size (polygonal kinds): the node's bounds of the symbol
// without stroke are those of the points, and the unrotated fill is the points' polygon.
void ExpectOutlinePoints(const PathKindExpect& k, const LGraphicsPath& built);

// A cairo context on a tiny surface, for path queries only.
class OracleContext {
public:
    OracleContext()
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1)), cr(cairo_create(surface))
    {
    }
    ~OracleContext()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    OracleContext(const OracleContext&) = delete;
    OracleContext& operator=(const OracleContext&) = delete;

    // Builds the outline through the frame m (local to device), then measures in device space.
    void Build(KDOracleBuild build, const Mat2<float>& m, float w, float h)
    {
        cairo_new_path(cr);
        cairo_matrix_t frame;
        cairo_matrix_init(&frame, m.a, m.b, m.c, m.d, m.tx, m.ty);
        cairo_set_matrix(cr, &frame);
        build(cr, w, h);
        cairo_identity_matrix(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_miter_limit(cr, 10);
    }

    cairo_surface_t* surface;
    cairo_t* cr;
};

LBoundingBox2T<float> OracleExtents(OracleContext& o, bool stroked, double width);

// The scene bounds, as cairo measures the same outline: the fill path plain (when filled, or
// always for a one-outline kind), the stroke path stroked.
LBoundingBox2T<float> OracleBounds(const PathKindExpect& k, const KDSymbol& s);

// Whether cairo finds the device point inside the fill outline or on the stroked outline.
bool OracleHit(OracleContext& fill, OracleContext& stroke, bool stroked, double x, double y);

// Bounds and hit tests of the node against cairo, for fill and stroke present or not, at the
// default and another half-size, unrotated and at 30 degrees, in a view of 4 pixels a unit, on
// a grid of points over the bounds.
void ExpectMatchesOracle(const PathKindExpect& k, KDSymbolFactory* factory);

void ExpectMatchesOracle(const PathKindExpect& k);

// --- Pixels ---

// Premultiplied pixels are fine for telling painted from not painted. The checks paint tens of
// thousands of canvases: each takes a cleared buffer of its size that an earlier canvas gave
// back, instead of fresh memory the system must map and zero every time.
struct PathKindCanvas {
    PathKindCanvas(int w, int h);
    ~PathKindCanvas();
    PathKindCanvas(const PathKindCanvas&) = delete;
    PathKindCanvas& operator=(const PathKindCanvas&) = delete;

    uint8_t Alpha(int x, int y) const { return data[uint64_t(y) * rowBytes + 4 * uint64_t(x) + 3]; }

private:
    std::unique_ptr<LImageBuffer> kept;

public:
    LImageBuffer& buffer;
    const uint8_t* const data;
    const uint64_t rowBytes;
};

void PaintNode(KDFigureNode& node, PathKindCanvas& canvas, const Mat2<float>& view);

// A text that does not fit the box of any kind at its default size.
constexpr const char* kOverflowingText =
    "Overflowing label WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW with\nmany\nlines\nof\ntext\nbelow\nit\nand\nmore";

// The pixels the node paints alone, each inside its scene bounds (one pixel of margin); some
// painted when expected.
void ExpectPaintInsideBounds(KDFigureNode& node, bool expectPainted);

// The styles the painted-pixel checks go through: fill and stroke present, absent and mixed,
// without text, with a short one and with one overflowing its box, at 0 and 30 degrees.
struct PaintStyle {
    bool fill, stroke;
    int text;  // 0 none, 1 a short one, 2 one overflowing its box
    float angle;

    const char* Text() const { return text == 1 ? "label" : text == 2 ? kOverflowingText : nullptr; }
    std::string Name() const
    {
        return std::string(fill ? "fill " : "") + (stroke ? "stroke " : "") +
               (text == 2 ? "overflowing text " : text == 1 ? "text " : "") + "angle " + std::to_string(int(angle));
    }
    // Gives the symbol this style (and the rotation, unless it is a child placed by its parent).
    void Apply(KDSymbol& s, bool rotate) const
    {
        PathKindBare(s);
        const float rad = angle * float(M_PI) / 180;
        if (rotate) {
            EXPECT_TRUE(s.SetRotation(Rot2<float>(std::cos(rad), std::sin(rad))));
        }
        if (fill) s.pFillBrush = new KDSolidBrush(LGuiColorAlpha(0xFF00, 0, 0));
        if (stroke) s.pStroke = PathKindStroke(1.5f);
        if (text) PathKindSetText(s, Text());
        s.nStates |= kKDStateChanged | kKDStateTextChanged;
    }
};

std::vector<PaintStyle> PaintStyles();

// No pixel of a symbol of the factory painted outside its scene bounds, in every paint style;
// some painted where it has a line (unless paintsLine is false: a kind painting its text alone)
// or a text.
void ExpectBoundsCoverPaint(const std::string& name, KDSymbolFactory* factory, bool paintsLine = true);

void ExpectBoundsCoverPaint(const PathKindExpect& k);

// At a half-size of 0 on one or both axes: finite bounds, finite paint, a hit test that answers.
void ExpectFiniteWhenDegenerate(const PathKindExpect& k);

// The node paints its symbol's label once, whatever paths it paints: as many text runs as the
// label painted alone gives; none while the text is edited in place (not visible).
void ExpectNodePaintsTextOnce(KDFigureNode& node);

void ExpectOneTextPaint(const std::string& name, KDSymbolFactory* factory);

void ExpectOneTextPaint(const PathKindExpect& k);

// --- Composites ---

// A composite of a factory, top-level in a document of its own and synced as the editor's
// document update does, with a node for it and for each of its children.
struct CompositeObject {
    explicit CompositeObject(KDSymbolFactory* factory)
    {
        symbol = factory ? factory->CreateSymbol() : nullptr;
        if (!symbol) return;
        KDObject* o = symbol;
        doc.Append(&o, 1, nullptr);
    }
    ~CompositeObject() { DropNodes(); }
    CompositeObject(const CompositeObject&) = delete;
    CompositeObject& operator=(const CompositeObject&) = delete;

    // Text layout and layout, unlinking what was marked deleted, every mark cleared; then the
    // nodes made afresh.
    void Sync()
    {
        doc.BeginSync();
        KDDocumentManager::DetachMarkedRecursive(&doc);
        KDDocumentManager::ClearStatesRecursive(&doc);
        DropNodes();
        for (KDSymbol* s : Objects()) {
            KDSymbolFactory* f = s->GetFactory();
            nodes.push_back(f ? static_cast<KDFigureNode*>(f->CreateNode(s)) : nullptr);
        }
    }
    // The composite, then its children in list order.
    std::vector<KDSymbol*> Objects() const
    {
        std::vector<KDSymbol*> out;
        if (!symbol) return out;
        out.push_back(symbol);
        for (KDObject* c = symbol->pFirstChild; c; c = c->pNextSibling) out.push_back(static_cast<KDSymbol*>(c));
        return out;
    }
    void DropNodes()
    {
        for (KDFigureNode* n : nodes) delete n;
        nodes.clear();
    }

    KDDocumentManager doc;
    KDSymbol* symbol = nullptr;        // owned by the document
    std::vector<KDFigureNode*> nodes;  // owned, one for each of Objects()
};

// The composite form of the painted-pixel check: the composite and each child take the style (the
// composite the rotation, which its layout hands on) and every node is checked after a sync.
// Nodes listed in strokeless (by their place in Objects()) stroke nothing of their own, so only
// a text of theirs must show.
void ExpectCompositeBoundsCoverPaint(const std::string& name, KDSymbolFactory* factory,
                                     const std::vector<size_t>& strokeless = {});

// The composite form of the label check: every node of the synced composite paints its label once.
void ExpectCompositeOneTextPaint(const std::string& name, KDSymbolFactory* factory);

// --- Icons ---

// The icons of count kinds of a catalogue from slot first on side by side, each in a cell of w x h.
void PaintIconSheet(LImageBuffer& sheet, unsigned catalogue, unsigned count, int w, int h, unsigned first = 0);

// The catalogue's icon sheet at 32 x 24 and 48 x 36 against the references "icons-<stem>-<w>x<h>-
// <light|dark>" kept beside these tests, within a tolerance.
void ExpectIconSheetsMatch(unsigned catalogue, unsigned count, const char* stem, bool dark, unsigned first = 0);
