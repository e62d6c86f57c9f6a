#include "catalogues/symbol_piping.h"

#include "catalogues/pathkind.h"
#include "catalogues/symbol_flowchart.h"
#include "catalogues/symbol_pfd.h"
#include "catalogues/symbol_piping_rows.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

using KDPoint = LPointTemplate<float>;

// --- Default labels ---

LRichTextArea* CreatePIDext(const char* text)
{
    LRichTextArea* area = new LRichTextArea;
    area->text.text = text;
    area->layoutStale = true;
    return area;
}

void KDPipingInstallText(KDSymbol& symbol, LRichTextArea* text)
{
    if (symbol.pText == text) return;
    delete symbol.pText;
    symbol.pText = text;
    symbol.bTextBoundsStale = true;
    symbol.nStates |= kKDStateChanged | kKDStateTextChanged;
}

// --- Valves ---

static void KDPipingBowTie(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float xy[] = {-1, -1, -1, 1, 1, -1, 1, 1};
    KDPFDPolyline(path, hs, xy, 4, true);
}

static void KDPipingWedges(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float left[] = {-0.265f, -0.1f, -1, -1, -1, 1, -0.265f, 0.1f};
    static const float right[] = {0.265f, -0.1f, 1, -1, 1, 1, 0.265f, 0.1f};
    KDPFDPolyline(path, hs, left, 4, false);
    KDPFDPolyline(path, hs, right, 4, false);
}

static void KDPipingGlobeValveDisc(LGraphicsPath& path, const Vec2<float>& hs)
{
    path.AddCircle(0, 0, 0.8f * hs.y);
}

void KDPipingGlobeValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDPipingBowTie(path1, halfSize);
    KDPipingGlobeValveDisc(path1, halfSize);
    KDPipingGlobeValveDisc(path2, halfSize);
}

void KDPipingGateValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPipingBowTie(path, halfSize);
}

void KDPipingBallValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPipingWedges(path, halfSize);
    path.AddCircle(0, 0, 0.8f * halfSize.y);
}

void KDPipingButterflyValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, h, -w, -h);
    KDPFDOpenLine(path, -w, -h, -0.175f * w, -0.1f * h);
    KDPFDOpenLine(path, w, h, 0.175f * w, 0.1f * h);
    KDPFDOpenLine(path, w, h, w, -h);
    path.AddCircle(0, 0, 0.5f * h);
}

void KDPipingCheckValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float head[] = {0.76f, 0.55f, 0.75f, 1, 1, 1};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, h, -w, -h);
    KDPFDOpenLine(path, -w, -h, w, h);
    path.AddLine(w, h, w, -h);
    path.CloseFigure();
    KDPFDPolyline(path, halfSize, head, 3, true);
}

void KDPipingPlugValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float plug[] = {0, -1, 0.265f, 0, 0, 1, -0.265f, 0};
    KDPipingWedges(path, halfSize);
    KDPFDPolyline(path, halfSize, plug, 4, true);
}

static void KDPipingHourglass(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float xy[] = {-0.4f, 0, 0.4f, 0, -0.4f, 1, 0.4f, 1};
    KDPFDPolyline(path, hs, xy, 4, true);
}

void KDPipingBlockBleedValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    static const float block[] = {-1, -1, -1, -0.1f, 1, -1, 1, -0.1f};
    KDPFDPolyline(path1, halfSize, block, 4, true);
    KDPipingHourglass(path1, halfSize);
    path1.AddLine(0, 0, 0, -0.55f * halfSize.y);
    KDPipingHourglass(path2, halfSize);
}

static void KDPipingAutoCirculationArrow(LGraphicsPath& path, const Vec2<float>& hs)
{
    static const float head[] = {0.67f, 0.55f, 0.65f, 0.7f, 0.75f, 0.7f};
    KDPFDPolyline(path, hs, head, 3, true);
}

void KDPipingAutoCirculationValvePathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path1.AddRectangle(-w, -h, 2 * w, 2 * h);
    KDPFDOpenLine(path1, -0.75f * w, 0.7f * h, -0.75f * w, -0.7f * h);
    KDPFDOpenLine(path1, -0.75f * w, -0.7f * h, 0.75f * w, 0.7f * h);
    path1.AddLine(0.75f * w, 0.7f * h, 0.75f * w, -0.7f * h);
    path1.CloseFigure();
    // The spring: each step adds d to the last end, as the file's figures were made.
    const float d = 0.11f * h, xL = -0.1f * w, xR = 0.1f * w;
    float y = -h;
    for (int i = 0; i < 4; ++i) {
        path1.figureOpen = 0;
        const float mid = y + d;
        path1.AddLine(xL, y, xR, mid);
        path1.figureOpen = 0;
        const float end = mid + d;
        path1.AddLine(xR, mid, xL, end);
        y = end;
    }
    KDPipingAutoCirculationArrow(path2, halfSize);
}

void KDPipingAngleValvePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float bottom[] = {-1, 1, 0.1f, 1, -0.4f, -0.5f};
    static const float right[] = {-0.4f, -0.5f, 1, -1, 1, 0.15f};
    KDPFDPolyline(path, halfSize, bottom, 3, true);
    KDPFDPolyline(path, halfSize, right, 3, true);
}

static void KDPipingGlobeValvePath1(LGraphicsPath& path, const Vec2<float>& hs)
{
    LGraphicsPath unused;
    KDPipingGlobeValvePathMake(path, unused, hs);
}

static void KDPipingBlockBleedValvePath1(LGraphicsPath& path, const Vec2<float>& hs)
{
    LGraphicsPath unused;
    KDPipingBlockBleedValvePathMake(path, unused, hs);
}

static void KDPipingAutoCirculationValvePath1(LGraphicsPath& path, const Vec2<float>& hs)
{
    LGraphicsPath unused;
    KDPipingAutoCirculationValvePathMake(path, unused, hs);
}

// --- Instrumentation ---

// The circle of radius w (h takes no part) and its horizontal diameter.
static void KDPipingBalloon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x;
    path.AddCircle(0, 0, w);
    path.AddLine(-w, 0, w, 0);
}

static void KDPipingCircle(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    path.AddCircle(0, 0, halfSize.x);
}

// The balloon turned as a new "Transducer" is.
static void KDPipingTransducerIcon(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    KDPipingBalloon(path, halfSize);
    path.Rotate(-45);
}

void KDPipingIndicator2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddArc(-w, -h, 2 * w, 1.3f * h, 0, -180);
    path.CloseFigure();
    path.AddLine(0, h, 0, -0.35f * h);
}

void KDPipingSharedIndicatorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path1, halfSize);
    path1.AddLine(-w, 0, w, 0);
    KDRectanglePath(path2, halfSize);
    path2.AddCircle(0, 0, w);
    path2.AddLine(-w, 0, w, 0);
    (void)h;
}

void KDPipingTargetMeterPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    KDRectanglePath(path, halfSize);
    KDPFDOpenLine(path, 0, -h, 0, 0);
    KDPFDOpenLine(path, 0, 0, -0.5f * w, 0);
    path.AddLine(-0.5f * w, -0.5f * h, -0.5f * w, 0.5f * h);
}

void KDPipingProgrammableIndicatorPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    static const float diamond[] = {0, -1, -1, 0, 0, 1, 1, 0};
    const float w = halfSize.x;
    KDRectanglePath(path1, halfSize);
    path1.AddLine(-w, 0, w, 0);
    KDRectanglePath(path2, halfSize);
    KDPFDPolyline(path2, halfSize, diamond, 4, true);
    path2.AddLine(-w, 0, w, 0);
}

void KDPipingComputerIndicatorPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float octagon[] = {-0.5f, -1, -1, -0.5f, -1, 0.5f, -0.5f, 1, 0.5f, 1, 1, 0.5f, 1, -0.5f, 0.5f, -1};
    KDPFDPolyline(path, halfSize, octagon, 8, true);
    path.AddLine(-halfSize.x, 0, halfSize.x, 0);
}

void KDPipingThermometerPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float head[] = {-0.5f, 0.6f, -0.5f, 1, -0.3f, 0.8f};
    const float w = halfSize.x, h = halfSize.y;
    KDPFDOpenLine(path, -w, 0.8f * h, w, 0.8f * h);
    KDPFDPolyline(path, halfSize, head, 3, true);
    path.AddLine(0.5f * w, -h, 0.3f * w, 0.8f * h);
}

void KDPipingFlowmeterPathMake(LGraphicsPath& path1, LGraphicsPath& path2, const Vec2<float>& halfSize)
{
    KDInfinityPathMake(path2, Vec2<float>(0.75f * halfSize.x, halfSize.y));
    KDRectanglePath(path1, halfSize);
    KDRectanglePath(path2, halfSize);
}

// The label kinds' text box: the full width, the middle three quarters of the height.
static LBoundingBox2T<float> KDPipingLabelTextBox(const Vec2<float>& halfSize)
{
    return LBoundingBox2T<float>(-halfSize.x, -0.75f * halfSize.y, halfSize.x, 0.75f * halfSize.y);
}

// --- Pumps ---

// A Bezier through points given as multiples of the half-size: start, two controls, end.
static void KDPipingBezier(LGraphicsPath& path, const Vec2<float>& hs, const float* p)
{
    path.AddBezier(KDPoint(p[0] * hs.x, p[1] * hs.y), KDPoint(p[2] * hs.x, p[3] * hs.y),
                   KDPoint(p[4] * hs.x, p[5] * hs.y), KDPoint(p[6] * hs.x, p[7] * hs.y));
}

// A foot: a polyline of four points and the curve back to its first, left without a close
// marker.
static void KDPipingFoot(LGraphicsPath& path, const Vec2<float>& hs, const float* xy, const float* curve)
{
    KDPoint points[4];
    for (unsigned i = 0; i < 4; ++i) points[i] = KDPoint(xy[2 * i] * hs.x, xy[2 * i + 1] * hs.y);
    path.AddLines(points, 4);
    const float back[] = {xy[6], xy[7], curve[0], curve[1], curve[2], curve[3], xy[0], xy[1]};
    KDPipingBezier(path, hs, back);
    path.figureOpen = 0;
}

void KDPipingCentrifugalPumpPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    static const float casing[] = {-1, 0.1f, -0.7f, 0.9f, 0.75f, 0.8f, 0.6f, -0.3f};
    static const float inlet[] = {-0.3f, -1, -0.7f, -0.9f, -0.875f, -0.7f, -1, -0.3f};
    static const float foot[] = {-0.5f, 0.58f, -0.8f, 1, 0.85f, 1, 0.4f, 0.4f};
    static const float footCurve[] = {0.1f, 0.72f, -0.4f, 0.61f};
    const float w = halfSize.x, h = halfSize.y;
    KDPipingBezier(path, halfSize, casing);
    path.LineTo(KDPoint(w, -0.3f * h));
    path.LineTo(KDPoint(w, -h));
    path.LineTo(KDPoint(-0.3f * w, -h));
    KDPipingBezier(path, halfSize, inlet);
    // Left open: the inlet is a gap in the stroke, which fill and hit test close.
    path.figureOpen = 0;
    KDPipingFoot(path, halfSize, foot, footCurve);
}

// --- The kinds ---

extern const KDPathKind kKDPipingValveKinds[9];
extern const KDPathKind kKDPipingInstrumentKinds[11];

// A valve whose solid detail is a line-colour pass: the icon strokes the valve, then fills and
// strokes the detail.
template <class Symbol, class Node, unsigned Index>
class KDPipingDetailFactory final : public KDPathKindFactory<Symbol, Node, 22, kKDPipingValveKinds, Index> {
public:
    void DrawIcon(LPaintContext& context, float width, float height) override
    {
        const KDPathKind& kind = kKDPipingValveKinds[Index];
        const Vec2<float> size(kind.iconW, kind.iconH);
        LGraphicsPath outline, solid, stroked;
        kind.outline(outline, size);
        kind.line(solid, stroked, size);
        KDDrawPathSymbolIcon(context, width, height, &outline, LLineStyle());
        KDDrawPathSymbolIcon(context, width, height, &solid, &solid, nullptr, 8, LGuiColorAlpha(0, 0, 0, 255));
    }
};

#define KD_PIPING_DETAIL_KIND(Name, Index)                                                                     \
    class KDSymbolPiping##Name final : public KDPathKindSymbol<22, kKDPipingValveKinds, Index> {};             \
    class KDSymbolPiping##Name##Node final : public KDPathKindNode<kKDPipingValveKinds, Index> {              \
    public:                                                                                                    \
        explicit KDSymbolPiping##Name##Node(KDSymbol* symbol) : KDPathKindNode(symbol) {}                     \
    };                                                                                                         \
    using KDSymbolPiping##Name##Factory =                                                                      \
        KDPipingDetailFactory<KDSymbolPiping##Name, KDSymbolPiping##Name##Node, Index>

KD_PIPING_DETAIL_KIND(GlobeValve, 0);
KD_PIPING_KIND(GateValve, 22, kKDPipingValveKinds, 1);
KD_PIPING_KIND(BallValve, 22, kKDPipingValveKinds, 2);
KD_PIPING_KIND(ButterflyValve, 22, kKDPipingValveKinds, 3);
KD_PIPING_KIND(CheckValve, 22, kKDPipingValveKinds, 4);
KD_PIPING_KIND(PlugValve, 22, kKDPipingValveKinds, 5);
KD_PIPING_DETAIL_KIND(BlockBleedValve, 6);
KD_PIPING_DETAIL_KIND(AutoCirculationValve, 7);
KD_PIPING_KIND(AngleValve, 22, kKDPipingValveKinds, 8);

// An instrument born with its label, aligned to the top of its own text box.
template <unsigned Index>
class KDPipingLabelSymbol : public KDPathKindSymbol<23, kKDPipingInstrumentKinds, Index> {
public:
    explicit KDPipingLabelSymbol(const char* label)
    {
        LRichTextArea* text = CreatePIDext(label);
        text->verticalAlignment = LAlignmentYTop;
        text->layoutStale = true;
        KDPipingInstallText(*this, text);
    }
    bool HasDefaultText() const override { return true; }
};

#define KD_PIPING_LABEL_KIND(Name, Index, label)                                                               \
    class KDSymbolPiping##Name final : public KDPipingLabelSymbol<Index> {                                     \
    public:                                                                                                    \
        KDSymbolPiping##Name() : KDPipingLabelSymbol(label) {}                                                 \
    };                                                                                                         \
    KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolPiping##Name, 23, kKDPipingInstrumentKinds, Index)

KD_PIPING_KIND(Indicator, 23, kKDPipingInstrumentKinds, 0);
KD_PIPING_KIND(Indicator2, 23, kKDPipingInstrumentKinds, 1);
KD_PIPING_KIND(SharedIndicator, 23, kKDPipingInstrumentKinds, 2);
KD_PIPING_KIND(TargetMeter, 23, kKDPipingInstrumentKinds, 3);
KD_PIPING_KIND(ProgrammableIndicator, 23, kKDPipingInstrumentKinds, 4);
KD_PIPING_KIND(ComputerIndicator, 23, kKDPipingInstrumentKinds, 5);
KD_PIPING_LABEL_KIND(TempIndicator, 6, "TI");
KD_PIPING_LABEL_KIND(LevelRecorder, 7, "LR\n\n47");

// Born turned 45 degrees counter-clockwise on screen; its anchors face the four sides so.
class KDSymbolPipingTransducer final : public KDPipingLabelSymbol<8> {
public:
    KDSymbolPipingTransducer() : KDPipingLabelSymbol("1\n\nP")
    {
        rRotation = Rot2<float>(0.70710677f, -0.70710677f);
        bTextBoundsStale = true;
    }
};
KD_PATH_KIND_NODE_AND_FACTORY(KDSymbolPipingTransducer, 23, kKDPipingInstrumentKinds, 8);

KD_PIPING_KIND(Thermometer, 23, kKDPipingInstrumentKinds, 9);
KD_PIPING_KIND(Flowmeter, 23, kKDPipingInstrumentKinds, 10);

// --- Anchors ---

static const KDAnchor kKDPipingBlockBleedAnchors[] = {{-1, -0.5f, 1}, {1, -0.5f, 2}, {0, 1, 8}};
static const KDAnchor kKDPipingAngleAnchors[] = {{-0.5f, 1, 8}, {1, -0.4f, 2}};
static const KDAnchor kKDPipingIndicator2Anchors[] = {{-1, -0.35f, 1}, {1, -0.35f, 2}, {0, -1, 4}, {0, 1, 8}};
static const KDAnchor kKDPipingTransducerAnchors[] = {
    {-0.65f, -0.75f, 1}, {0.8f, 0.7f, 2}, {0.75f, -0.72f, 4}, {-0.74f, 0.65f, 8}};
static const KDAnchor kKDPipingThermometerAnchors[] = {{-1, 0.8f, 1}, {1, 0.8f, 2}, {0.5f, -1, 4}};

// --- The indexes ---

static constexpr unsigned kKDLineColour = kKDLocked | kKDPathKindLineOnly;

const KDPathKind kKDPipingValveKinds[9] = {
    KD_PIPING_LINE_ROW("Globe Valve", 12, 4, kKDPipingLeftRight, KDPipingGlobeValvePath1, 0.6f, 0.2f, kKDLocked,
                       GlobeValve, KDSamePathPass<KDPipingGlobeValveDisc>),
    KD_PIPING_ROW("Gate Valve", 12, 4, kKDPipingLeftRight, KDPipingGateValvePathMake, nullptr, 0.6f, 0.2f, nullptr,
                  kKDLocked, nullptr, GateValve),
    KD_PIPING_ROW("Ball Valve", 12, 4, kKDPipingLeftRight, KDPipingBallValvePathMake, nullptr, 0.6f, 0.2f, nullptr,
                  kKDLocked, nullptr, BallValve),
    KD_PIPING_ROW("Butterfly Valve", 12, 4, kKDPipingLeftRight, KDPipingButterflyValvePathMake, nullptr, 0.6f, 0.2f,
                  nullptr, kKDLocked, nullptr, ButterflyValve),
    KD_PIPING_LINE_ROW("Check Valve", 12, 4, kKDPipingLeftRight, KDPipingCheckValvePathMake, 0.6f, 0.2f,
                       kKDLineColour | kKDPathKindSolidIcon, CheckValve, KDSamePathPass<KDPipingCheckValvePathMake>),
    KD_PIPING_ROW("Plug Valve", 12, 4, kKDPipingLeftRight, KDPipingPlugValvePathMake, nullptr, 0.6f, 0.2f, nullptr,
                  kKDLocked, nullptr, PlugValve),
    KD_PIPING_LINE_ROW("Integrated Block and Bleed Valve", 8, 8, kKDPipingBlockBleedAnchors,
                       KDPipingBlockBleedValvePath1, 0.45f, 0.45f, kKDLocked, BlockBleedValve,
                       KDSamePathPass<KDPipingHourglass>),
    KD_PIPING_LINE_ROW("Auto Circulation Valve", 12, 6, kKDPipingLeftRight, KDPipingAutoCirculationValvePath1, 0.6f,
                       0.3f, kKDLocked, AutoCirculationValve, KDSamePathPass<KDPipingAutoCirculationArrow>),
    KD_PIPING_ROW("Angle Valve", 8, 8, kKDPipingAngleAnchors, KDPipingAngleValvePathMake, nullptr, 0.4f, 0.4f, nullptr,
                  kKDLocked, nullptr, AngleValve),
};

const KDPathKind kKDPipingInstrumentKinds[11] = {
    KD_PIPING_ROW("Indicator", 10, 10, kKDPipingLRTB, KDPipingBalloon, nullptr, 0.4f, 0.4f, nullptr, kKDLocked,
                  nullptr, Indicator),
    KD_PIPING_ROW("Indicator2", 10, 14, kKDPipingIndicator2Anchors, KDPipingIndicator2PathMake, nullptr, 0.4f, 0.4f,
                  nullptr, kKDLocked, nullptr, Indicator2),
    KD_PIPING_ROW("Shared Indicator", 10, 10, kKDPipingLRTB, nullptr, KDPipingSharedIndicatorPathMake, 0.4f, 0.4f,
                  nullptr, kKDLocked, nullptr, SharedIndicator),
    KD_PIPING_ROW("Target Meter", 10, 10, kKDPipingLRTB, KDPipingTargetMeterPathMake, nullptr, 0.4f, 0.4f, nullptr,
                  kKDLocked, nullptr, TargetMeter),
    KD_PIPING_ROW("Programmable Indicator", 10, 10, kKDPipingLRTB, nullptr, KDPipingProgrammableIndicatorPathMake,
                  0.4f, 0.4f, nullptr, kKDLocked, nullptr, ProgrammableIndicator),
    KD_PIPING_ROW("Computer Indicator", 10, 10, kKDPipingLRTB, KDPipingComputerIndicatorPathMake, nullptr, 0.4f, 0.4f,
                  nullptr, kKDLocked, nullptr, ComputerIndicator),
    KD_PIPING_ROW("Temp Indicator", 10, 10, kKDPipingLRTB, KDPipingCircle, nullptr, 0.4f, 0.4f, nullptr, kKDLocked,
                  KDPipingLabelTextBox, TempIndicator),
    KD_PIPING_ROW("Level Recorder", 10, 10, kKDPipingLRTB, KDPipingBalloon, nullptr, 0.4f, 0.4f, nullptr, kKDLocked,
                  KDPipingLabelTextBox, LevelRecorder),
    KD_PIPING_ROW("Transducer", 10, 10, kKDPipingTransducerAnchors, KDPipingBalloon, nullptr, 0.4f, 0.4f,
                  KDPipingTransducerIcon, kKDLocked, KDPipingLabelTextBox, Transducer),
    KD_PIPING_LINE_ROW("Thermometer", 10, 5, kKDPipingThermometerAnchors, KDPipingThermometerPathMake, 0.4f, 0.4f,
                       kKDLineColour, Thermometer, KDSamePathPass<KDPipingThermometerPathMake>),
    KD_PIPING_ROW("Flowmeter", 10, 5, kKDPipingLRTB, nullptr, KDPipingFlowmeterPathMake, 0.5f, 0.3f, nullptr,
                  kKDLocked, nullptr, Flowmeter),
};

const KDPathKind kKDPipingLineKinds[9] = {
    KD_PATH_KIND_LATER("Waved Guide"),
    KD_PATH_KIND_LATER("Undefined"),
    KD_PATH_KIND_LATER("Pneumatic Signal (continuous)"),
    KD_PATH_KIND_LATER("Capillary Tube"),
    KD_PATH_KIND_LATER("Hydraulic Signal"),
    KD_PATH_KIND_LATER("Electric Signal (continuous)"),
    KD_PATH_KIND_LATER("Data link (between systems)"),
    KD_PATH_KIND_LATER("Mechical link"),
    KD_PATH_KIND_LATER("Radio link"),
};

const KDPathKind kKDPipingFilterKinds[11] = {
    KD_PATH_KIND_LATER("Mode Filter"),
    KD_PATH_KIND_LATER("Fixed Bed Air Filter"),
    KD_PATH_KIND_LATER("Oxygen-enriched Filter"),
    KD_PATH_KIND_LATER("Filter"),
    KD_PATH_KIND_LATER("Gas Filter"),
    KD_PATH_KIND_LATER("Air Filter"),
    KD_PATH_KIND_LATER("Rotary Filter"),
    KD_PATH_KIND_LATER("Liquid Filter"),
    KD_PATH_KIND_LATER("High Efficiency Filter"),
    KD_PATH_KIND_LATER("Suction Filter"),
    KD_PATH_KIND_LATER("Bandpass Filter"),
};

const KDPathKind kKDPipingPumpKinds[9] = {
    KD_PATH_KIND_LATER("Cavity Pump"),
    KD_PATH_KIND_LATER("Liquid Ring Vacuum Pump"),
    KD_PATH_KIND_LATER("Centrifugal Pump"),
    KD_PATH_KIND_LATER("Peristaltic Pump"),
    KD_PATH_KIND_LATER("Displacement Pump"),
    KD_PATH_KIND_LATER("Gear Pump"),
    KD_PATH_KIND_LATER("Proportionating Pump"),
    KD_PATH_KIND_LATER("Horizontal Pump"),
    KD_PATH_KIND_LATER("Reciprocating Pump"),
};

KDSymbolFactory* KDMakePipingValveFactory(unsigned index)
{
    return KD_PIPING_FACTORY(22, kKDPipingValveKinds, index);
}

KDSymbolFactory* KDMakePipingInstrumentFactory(unsigned index)
{
    return KD_PIPING_FACTORY(23, kKDPipingInstrumentKinds, index);
}

KDSymbolFactory* KDMakePipingLineFactory(unsigned index)
{
    return KD_PIPING_FACTORY(24, kKDPipingLineKinds, index);
}

KDSymbolFactory* KDMakePipingFilterFactory(unsigned index)
{
    return KD_PIPING_FACTORY(25, kKDPipingFilterKinds, index);
}

KDSymbolFactory* KDMakePipingPumpFactory(unsigned index)
{
    return KD_PIPING_FACTORY(26, kKDPipingPumpKinds, index);
}
