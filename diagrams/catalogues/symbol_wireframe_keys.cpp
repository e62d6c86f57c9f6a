/*
 * Implements two composite controls, a keyboard of 40 keys and a phone keypad of 13, together with
 * the child symbols they are made of. A composite creates its children in a fixed slot order taken
 * from a static table, hands them over with SetSlots, and either links them for a new symbol or
 * reads them from a stream. ComputeLayout later derives the children's sizes and places from the
 * panel's half-size. The children's nodes build outlines around the origin, map them into the
 * document for bounds, and keep the built paths between paints. Slot order ties the tables, the
 * tags and both Init functions together, so they have to change together.
 */
#include "catalogues/symbol_wireframe_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "brush.h"
#include "catalogues/symbol_wireframe.h"
#include "llib/graphics/image.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- What the children share ---

void KDWireframeSetText(KDObject& object, LRichTextArea* text)
{
    // The object owns its text, so the old one is freed here and the new one must not be freed by
    // the caller. The test lets the same text be set again without destroying it; a null text
    // removes the label.
    if (object.pText != text) delete object.pText;
    object.pText = text;
    object.bTextBoundsStale = true;
    object.nStates |= kKDStateChanged | kKDStateTextChanged;
}

static const KDSymbol* KDWireframeNodeSymbol(const KDFigureNode& node)
{
    // Gives null for a node without an object, which the callers test before they use the symbol.
    return static_cast<const KDSymbol*>(node.object);
}

// The outline built at the symbol's half-size, mapped by its frame into the document.
static void KDWireframeSceneOutline(LGraphicsPath& path, KDPathBuilder build, const KDSymbol& s)
{
    build(path, s.vHalfSize);
    path.Transform(s.GetFigureMatrix().ToLMatrix());
}

static LBoundingBox2T<float> KDWireframeOutlineBounds(const KDFigureNode& node, KDPathBuilder build)
{
    const KDSymbol* s = KDWireframeNodeSymbol(node);
    // A node without a symbol has an empty box.
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath path;
    KDWireframeSceneOutline(path, build, *s);
    return KDComputePathSymbolBounds(s, &path, node.textVisible);
}

static bool KDWireframeOutlineHit(const KDFigureNode& node, KDPathBuilder build, const Vec2<float>& point,
                                  const Mat2<float>& view)
{
    const KDSymbol* s = KDWireframeNodeSymbol(node);
    if (!s) return false;
    LGraphicsPath path;
    // Unlike the bounds, the hit test leaves the outline in the symbol's own coordinates, since
    // the symbol and the view are passed along with it. The one path serves as both fill and line.
    build(path, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &path, &path, node.textVisible);
}

LBoundingBox2T<float> KDWireframeBoxAndInkBounds(KDFigureNode& node, const LGraphicsPath* fill,
                                                 const LGraphicsPath* stroke)
{
    // The paths passed in must already be mapped into the document, as the box is; either may be
    // null when there is nothing of that sort to count.
    const KDSymbol* s = KDWireframeNodeSymbol(node);
    if (!s) return LBoundingBox2T<float>();
    // The box counts whatever the styles: a label that overflows a small box is painted past its
    // text bounds, but not past the box's.
    return KDUniteBoxes(KDWireframeOutlineBounds(node, KDRectanglePath),
                        KDComputePathSymbolBounds(s, fill, stroke, false));
}

static LGuiColorAlpha KDWireframeGrey(unsigned value)
{
    // The value goes into the high byte of a 16-bit channel: 225 becomes 57600.
    return LGuiColorAlpha(uint16_t(value << 8), uint16_t(value << 8), uint16_t(value << 8), 255);
}

// --- Glyphs ---

void KDWireframeBackspacePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    const LPointTemplate<float> tag[5] = {{-0.45f * w, 0},
                                          {-0.1f * w, -0.25f * h},
                                          {0.45f * w, -0.25f * h},
                                          {0.45f * w, 0.25f * h},
                                          {-0.1f * w, 0.25f * h}};
    // Starts a separate figure, so that the tag does not connect to anything already in the path;
    // closing it draws the last edge back to the point on the left.
    path.figureOpen = 0;
    path.AddLines(tag, 5);
    path.CloseFigure();
    KDWireframeLine(path, 0.2f * w, -0.1f * h, 0.35f * w, 0.1f * h);
    KDWireframeLine(path, 0.2f * w, 0.1f * h, 0.35f * w, -0.1f * h);
}

void KDWireframeShiftPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The y axis points down, so the tip at -0.5h is the top. The points go from the tip down the
    // left side and back up the right, and the last edge comes from closing the figure.
    const float w = halfSize.x, h = halfSize.y;
    const LPointTemplate<float> arrow[7] = {{0, -0.5f * h},       {-0.5f * w, 0},      {-0.2f * w, 0},
                                            {-0.2f * w, 0.5f * h}, {0.2f * w, 0.5f * h}, {0.2f * w, 0},
                                            {0.5f * w, 0}};
    path.figureOpen = 0;
    path.AddLines(arrow, 7);
    path.CloseFigure();
}

void KDWireframeGlobePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    path.AddEllipse(0, 0, 0.45f * w, 0.5f * h);
    // The parallels are half ellipses, from quarters without trigonometry: the upper one the
    // lower half of its box, the lower one the upper half of its box.
    path.figureOpen = 0;
    // Quarters 0 and 1 are the lower half of an ellipse centred at -0.35h, so this curve sags to
    // -0.2h in the middle. The other parallel mirrors it with quarters 2 and 3, rising to 0.2h.
    KDQuarterArcPath(path, 0.005f * w, -0.35f * h, 0.325f * w, 0.15f * h, 0);
    KDQuarterArcPath(path, 0.005f * w, -0.35f * h, 0.325f * w, 0.15f * h, 1);
    // Ends the upper parallel; without this a straight line would join it to the lower one.
    path.figureOpen = 0;
    KDQuarterArcPath(path, 0.0125f * w, 0.35f * h, 0.3375f * w, 0.15f * h, 2);
    KDQuarterArcPath(path, 0.0125f * w, 0.35f * h, 0.3375f * w, 0.15f * h, 3);
    path.figureOpen = 0;
    path.AddEllipse(0, 0, 0.15f * w, 0.5f * h);
    KDWireframeLine(path, -0.45f * w, 0, 0.45f * w, 0);
}

void KDWireframeMicPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // The capsule is 0.2w wide and 0.6h high, so the radius must not exceed half of either. The
    // 0.9 leaves a short straight piece on every side: at 10 by 10 the radius is 0.9 and the top
    // edge runs from -0.1 to 0.1.
    const float r = 0.9f * std::min(0.1f * w, 0.3f * h);
    const float left = -0.1f * w, right = 0.1f * w, top = -0.3f * h, bottom = 0.3f * h;
    path.figureOpen = 0;
    path.AddLine(left + r, top, right - r, top);
    // The corners are taken clockwise from the upper right as quarters 3, 0, 1, 2, each linked by
    // a straight side. The order matters because a quarter continues from the end of the piece
    // before it.
    KDQuarterArcPath(path, right - r, top + r, r, r, 3);
    path.LineTo(LPointTemplate<float>(right, bottom - r));
    KDQuarterArcPath(path, right - r, bottom - r, r, r, 0);
    path.LineTo(LPointTemplate<float>(left + r, bottom));
    KDQuarterArcPath(path, left + r, bottom - r, r, r, 1);
    path.LineTo(LPointTemplate<float>(left, top + r));
    KDQuarterArcPath(path, left + r, top + r, r, r, 2);
    path.CloseFigure();
    // The cradle: the lower half of a circle of radius 3r.
    path.figureOpen = 0;
    // The left end is fixed at -0.275w and the centre follows from the radius. At 10 by 10 the
    // radius is 2.7 and the centre (-0.05, 1.7), so the cradle's lowest point is at 4.4, above the
    // stem that starts at 5.
    KDQuarterArcPath(path, -0.275f * w + 3 * r, -0.1f * h + 3 * r, 3 * r, 3 * r, 0);
    KDQuarterArcPath(path, -0.275f * w + 3 * r, -0.1f * h + 3 * r, 3 * r, 3 * r, 1);
    path.figureOpen = 0;
    KDWireframeLine(path, 0, 0.5f * h, 0, 0.7f * h);
    KDWireframeLine(path, -0.25f * w, 0.7f * h, 0.25f * w, 0.7f * h);
}

void KDWireframeIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
    // Two rows of five small keys: the columns start at -0.65w and step by 0.3w to 0.55w, and the
    // rows start at -0.3h and -0.1h. With keys 0.1w wide the block is centred between -0.65w and
    // 0.65w.
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 5; ++j)
            path.AddRectangle(-(0.95f - 0.3f * j) * w, -(0.5f - 0.2f * i) * h, 0.1f * w, 0.1f * h);
    path.AddRectangle(-0.6f * w, 0.15f * h, 1.25f * w, 0.1f * h);
    path.AddRectangle(-0.8f * w, -0.4f * h, 1.6f * w, 0.8f * h);
    // The second line joins from the first one's end: the stroke goes back to the tip.
    path.figureOpen = 0;
    path.AddLine(-0.4f * w, 0.55f * h, 0, 0.75f * h);
    path.AddLine(0.4f * w, 0.55f * h, 0, 0.75f * h);
    path.figureOpen = 0;
}

// --- Keyboard keys ---

void KDWireframeKeyboardKeyBase::CreateDefaultFill(LGuiColorAlpha colour)
{
    // The symbol owns its brush, so the old one is freed before it is replaced; calling this again
    // is therefore harmless.
    delete pFillBrush;
    pFillBrush = new KDSolidBrush(colour);
    nStates |= kKDStateChanged;
}

LRichTextArea* KDSymbolWireframeKeyboardKey::CreateText(const char* text, float fontSize, LAlignmentX alignment)
{
    LRichTextArea* area = new LRichTextArea;
    // The text goes in before the size is set, because the size applies to a range of characters.
    // The alignment is assigned directly to its field, so the layout has to be marked stale by
    // hand.
    area->AlterText(0, 0, text);
    area->horizontalAlignment = alignment;
    area->layoutStale = true;
    area->SetFontSize(fontSize, 0, LRichTextArea::kEnd);
    return area;
}

void KDSymbolWireframeKeyboardKey::InitSymbolProperties(const char* text, float fontSize, LAlignmentX alignment)
{
    // A null or empty label gives the key no text object at all, which is how the space bar stays
    // blank. The line and fill are still installed.
    if (text && *text) KDWireframeSetText(*this, CreateText(text, fontSize, alignment));
    KDInstallSolidStroke(*this, 0.4f, KDWireframeGrey(255));
    CreateDefaultFill(KDWireframeGrey(255));
}

KDSymbolFactory* KDSymbolWireframeKeyboardKey::GetFactory() const
{
    return GetWireframeKeyboardKeyFactory();
}

KDWireframeKeyboardGlyphKey::KDWireframeKeyboardGlyphKey()
{
    // The line is black here, against white on the labelled keys, because on these keys it draws
    // the glyph and not a border.
    KDInstallSolidStroke(*this, 0.4f, KDWireframeGrey(0));
    CreateDefaultFill(KDWireframeGrey(255));
    // An assignment, not an added flag: whatever other states the two calls above may have set are
    // dropped.
    nStates = kKDStateChanged;
}

LBoundingBox2T<float> KDWireframeKeyboardGlyphKeyNode::ComputeSceneBounds()
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath ink;
    KDWireframeSceneOutline(ink, glyph, *s);
    // The box is added by the callee, so only the glyph is passed, as a line without a fill.
    return KDWireframeBoxAndInkBounds(*this, nullptr, &ink);
}

void KDWireframeKeyboardGlyphKeyNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return;
    // The paths are rebuilt only when the key no longer matches the symbol, and are emptied first
    // because the builders add to what is there. The box is scaled for filling; the glyph, which
    // is only stroked, is not.
    if (!key.Holds(*s)) {
        box = LGraphicsPath();
        ink = LGraphicsPath();
        KDRectanglePath(box, s->vHalfSize);
        KDWireframeScaleFill(box, *s);
        glyph(ink, s->vHalfSize);
    }
    // The fill takes the box and the line takes the glyph, so the key has no drawn border and its
    // glyph is not filled.
    KDDrawPathSymbolScaledFill(painter, view, s, &box, &ink, textVisible);
}

// Every key type has one static factory, made on the first call and shared by all its keys, so a
// caller must not delete it.
#define KD_WIREFRAME_GLYPH_KEY_FACTORY(Name, Getter)                                                           \
    KDSymbolFactory* Getter()                                                                                  \
    {                                                                                                          \
        static Name##Factory factory;                                                                          \
        return &factory;                                                                                       \
    }                                                                                                          \
    KDSymbolFactory* Name::GetFactory() const { return Getter(); }

KD_WIREFRAME_GLYPH_KEY_FACTORY(KDSymbolWireframeKeyboardBackspaceKey, GetWireframeKeyboardBackspaceKeyFactory)
KD_WIREFRAME_GLYPH_KEY_FACTORY(KDSymbolWireframeKeyboardShiftKey, GetWireframeKeyboardShiftKeyFactory)
KD_WIREFRAME_GLYPH_KEY_FACTORY(KDSymbolWireframeKeyboardGlobeKey, GetWireframeKeyboardGlobeKeyFactory)
KD_WIREFRAME_GLYPH_KEY_FACTORY(KDSymbolWireframeKeyboardMicKey, GetWireframeKeyboardMicKeyFactory)
KD_WIREFRAME_GLYPH_KEY_FACTORY(KDSymbolWireframeKeyboardIconKey, GetWireframeKeyboardIconKeyFactory)
#undef KD_WIREFRAME_GLYPH_KEY_FACTORY

KDSymbolFactory* GetWireframeKeyboardKeyFactory()
{
    static KDSymbolWireframeKeyboardKeyFactory factory;
    return &factory;
}

// --- Phone keypad keys ---

KDSymbolFactory* GetWireframePhoneButtonFieldFactory()
{
    static KDSymbolWireframePhoneButtonFieldFactory factory;
    return &factory;
}

KDSymbolFactory* KDSymbolWireframePhoneButtonField::GetFactory() const
{
    return GetWireframePhoneButtonFieldFactory();
}

LBoundingBox2T<float> KDSymbolWireframePhoneButtonFieldNode::ComputeSceneBounds()
{
    // The painted shape, the hit test and the bounds must use the same outline, or clicks would
    // not match what is seen; all three take the quarter-ellipse path.
    return KDWireframeOutlineBounds(*this, KDQuarterEllipsePath);
}

void KDSymbolWireframePhoneButtonFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (s) kept.Paint(painter, view, *s, KDQuarterEllipsePath, textVisible);
}

bool KDSymbolWireframePhoneButtonFieldNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    return KDWireframeOutlineHit(*this, KDQuarterEllipsePath, point, view);
}

KDSymbolWireframePhoneIconFactory::KDSymbolWireframePhoneIconFactory() : KDWireframeChildFactory("Phone")
{
    // One picture for every call icon, decoded once a run; a missing resource leaves it empty.
    static LImageBuffer handset;
    // A failed load is ignored here and the buffer stays invalid, so the node still paints the
    // button without its picture. The buffer is static, so the address saved in the factory stays
    // good for the rest of the run.
    if (!handset.IsValid()) (void)LImage::LoadResource(handset, 641, LImage::EncodingPNG);
    SaveImageBuffer(&handset);
}

KDSymbolFactory* GetWireframePhoneIconFactory()
{
    static KDSymbolWireframePhoneIconFactory factory;
    return &factory;
}

KDSymbolFactory* KDSymbolWireframePhoneIcon::GetFactory() const
{
    return GetWireframePhoneIconFactory();
}

LBoundingBox2T<float> KDSymbolWireframePhoneIconNode::ComputeSceneBounds()
{
    // The full rectangle is used although an ellipse is painted: it encloses both the ellipse and
    // the picture, which covers half the width and half the height.
    return KDWireframeOutlineBounds(*this, KDRectanglePath);
}

void KDSymbolWireframePhoneIconNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return;
    const LImageBuffer* picture = s->GetFactory()->GetImageBuffer();
    // Without an image buffer nothing is painted, not even the button; with a buffer that holds no
    // valid picture, the button is painted and just the picture is left out.
    if (!picture) return;
    kept.Paint(painter, view, *s, KDQuarterEllipsePath, textVisible);
    if (!picture->IsValid()) return;
    // The picture is drawn in the symbol's own coordinates, so the painter's transform is set
    // again from the symbol's frame followed by the view.
    painter.TransformReset(s->GetFigureMatrix().Multiply(view).ToLMatrix());
    // The rotation is held as a sine and a cosine, and atan2 turns them into an angle with the
    // right sign in every quadrant. An angle within 0.0001 radians of zero counts as upright, so
    // rounding does not send a straight picture down the rotated path.
    const float angle = float(std::atan2(double(s->rRotation.s), double(s->rRotation.c)));
    const float w = s->vHalfSize.x, h = s->vHalfSize.y;
    if (angle >= -0.0001f && angle <= 0.0001f)
        painter.DrawImage(*picture, -0.5f * w, -0.5f * h, w, h);
    else
        painter.DrawRotatedImage(*picture, -0.5f * w, -0.5f * h, w, h);
}

// --- Keyboard ---

namespace {

enum KDKeyKind : uint8_t { kKeyText, kKeyBackspace, kKeyShift, kKeyGlobe, kKeyMic, kKeyIcon };
// The key's half-size: the top bar's W/2 x v, u x v, "return"'s 2u x v, the space bar's 7.5u x v.
enum KDKeyWidth : uint8_t { kWidthBar, kWidthUnit, kWidthReturn, kWidthSpace };

// One key's fixed description. Sizes and places are relative, so a single table serves any panel
// size, and ComputeLayout turns them into lengths.
struct KDKeyboardSlot {
    KDKeyKind kind;
    const char* label;  // null for a glyph key, "" for the space bar
    float points;
    KDKeyWidth width;
    uint8_t row;  // 0 the top bar, 1 to 4 the rows below
    float x;      // in units of u = W / 15
};

// An entry's position is its slot number and so decides its tags; reordering the entries would
// give keys other tags. Neighbouring keys are 2.7 units apart and 2 wide, which leaves a gap of
// 0.7: with W = 80 a unit is 5.33, a key 10.67 and the gap 3.73.
const KDKeyboardSlot kKDKeyboardSlots[40] = {
    {kKeyText, "Clear", 13, kWidthBar, 0, -7.5f},      {kKeyText, "Translate", 13, kWidthBar, 0, 7.5f},
    {kKeyText, "Q", 15, kWidthUnit, 1, -13.5f},        {kKeyText, "W", 15, kWidthUnit, 1, -10.8f},
    {kKeyText, "E", 15, kWidthUnit, 1, -8.1f},         {kKeyText, "R", 15, kWidthUnit, 1, -5.4f},
    {kKeyText, "T", 15, kWidthUnit, 1, -2.7f},         {kKeyText, "Y", 15, kWidthUnit, 1, 0},
    {kKeyText, "U", 15, kWidthUnit, 1, 2.7f},          {kKeyText, "I", 15, kWidthUnit, 1, 5.4f},
    {kKeyText, "O", 15, kWidthUnit, 1, 8.1f},          {kKeyText, "P", 15, kWidthUnit, 1, 10.8f},
    {kKeyBackspace, nullptr, 0, kWidthUnit, 1, 13.5f}, {kKeyText, "A", 15, kWidthUnit, 2, -12.975f},
    {kKeyText, "S", 15, kWidthUnit, 2, -10.275f},      {kKeyText, "D", 15, kWidthUnit, 2, -7.575f},
    {kKeyText, "F", 15, kWidthUnit, 2, -4.875f},       {kKeyText, "G", 15, kWidthUnit, 2, -2.175f},
    {kKeyText, "H", 15, kWidthUnit, 2, 0.525f},        {kKeyText, "J", 15, kWidthUnit, 2, 3.225f},
    {kKeyText, "K", 15, kWidthUnit, 2, 5.925f},        {kKeyText, "L", 15, kWidthUnit, 2, 8.625f},
    {kKeyText, "return", 13, kWidthReturn, 2, 12.675f}, {kKeyShift, nullptr, 0, kWidthUnit, 3, -13.5f},
    {kKeyText, "Z", 15, kWidthUnit, 3, -10.8f},        {kKeyText, "X", 15, kWidthUnit, 3, -8.1f},
    {kKeyText, "C", 15, kWidthUnit, 3, -5.4f},         {kKeyText, "V", 15, kWidthUnit, 3, -2.7f},
    {kKeyText, "B", 15, kWidthUnit, 3, 0},             {kKeyText, "N", 15, kWidthUnit, 3, 2.7f},
    {kKeyText, "M", 15, kWidthUnit, 3, 5.4f},          {kKeyText, "!\n,", 13, kWidthUnit, 3, 8.1f},
    {kKeyText, "?\n.", 13, kWidthUnit, 3, 10.8f},      {kKeyShift, nullptr, 0, kWidthUnit, 3, 13.5f},
    {kKeyText, ".?123", 10, kWidthUnit, 4, -13.5f},    {kKeyGlobe, nullptr, 0, kWidthUnit, 4, -10.8f},
    {kKeyMic, nullptr, 0, kWidthUnit, 4, -8.1f},       {kKeyText, "", 15, kWidthSpace, 4, 1.35f},
    {kKeyText, ".?123", 10, kWidthUnit, 4, 10.85f},    {kKeyIcon, nullptr, 0, kWidthUnit, 4, 13.55f},
};

// The tags read like the slot's number: 0x8000 to 0x8009, 0x8010 to 0x8019, and so on.
struct KDKeyboardTags {
    // The array is initialised here because a constexpr constructor may not leave a member unset,
    // at least before C++20.
    constexpr KDKeyboardTags() : tags()
    {
        for (unsigned k = 0; k < 40; ++k) {
            // Puts the slot's two decimal digits into two hexadecimal ones. Slot 27 gives 16 * 2 +
            // 7 = 39, which is 0x27, so its tags are 0x8027 and 0x9027.
            const unsigned nn = 16 * (k / 10) + k % 10;
            tags[k] = KDCompositeSlotTags{uint16_t(0x8000 + nn), uint16_t(0x9000 + nn)};
        }
    }
    KDCompositeSlotTags tags[40];
};
constexpr KDKeyboardTags kKDKeyboardTags;

KDSymbol* KDNewKeyboardKey(KDKeyKind kind)
{
    switch (kind) {
    case kKeyBackspace: return new KDSymbolWireframeKeyboardBackspaceKey;
    case kKeyShift: return new KDSymbolWireframeKeyboardShiftKey;
    case kKeyGlobe: return new KDSymbolWireframeKeyboardGlobeKey;
    case kKeyMic: return new KDSymbolWireframeKeyboardMicKey;
    case kKeyIcon: return new KDSymbolWireframeKeyboardIconKey;
    // Text keys leave the switch and share the final return, so the function has a result on every
    // path. The caller receives a new symbol and must pass it on to the composite.
    case kKeyText: break;
    }
    return new KDSymbolWireframeKeyboardKey;
}

}  // namespace

KDSymbolWireframeKeyboard::KDSymbolWireframeKeyboard()
    : KDFixedComposite(kKDKeyboardTags.tags, 40, KDCompositeSavePolicy::kPerChild)
{
    // At this default size a key unit is 80 / 15 = 5.33 wide and 35 / 7 = 5 high.
    vHalfSize = Vec2<float>(80, 35);
    nChildSelectionMode = 1;
}

void KDSymbolWireframeKeyboard::Init()
{
    KDSymbol* keys[40];
    for (unsigned k = 0; k < 40; ++k) {
        const KDKeyboardSlot& slot = kKDKeyboardSlots[k];
        keys[k] = KDNewKeyboardKey(slot.kind);
        // The cast holds because KDNewKeyboardKey makes exactly this class for a text slot. Glyph
        // keys are skipped: their constructors have already given them a line and a fill.
        if (slot.kind == kKeyText)
            static_cast<KDSymbolWireframeKeyboardKey*>(keys[k])->InitSymbolProperties(slot.label, slot.points,
                                                                                      LAlignmentXCentre);
    }
    KDInstallSolidStroke(*this, 1, KDWireframeGrey(225));
    KDWireframeInstallFill(*this, 0xE1E1E1);
    // The slots must be filled before they are linked, and the keys are finished by then, with
    // their labels and styles in place.
    SetSlots(keys);
    LinkSlots();
    // The first layout sizes every key.
    nFigureStates |= kKDFigureStateResized;
}

void KDSymbolWireframeKeyboard::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbol* keys[40];
    // The keys must exist, with the right class in the right slot, before ReadSlots can fill them.
    // Labels and styles from the table are not applied to the text keys here.
    for (unsigned k = 0; k < 40; ++k) keys[k] = KDNewKeyboardKey(kKDKeyboardSlots[k].kind);
    SetSlots(keys);
    ReadSlots(reader);
}

KDSymbolFactory* KDSymbolWireframeKeyboard::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(20, 5);
}

void KDSymbolWireframeKeyboard::ComputeLayout()
{
    // Layout costs a pass over all 40 keys, so it is skipped unless the keyboard is marked as
    // changed.
    if (!(nStates & kKDStateChanged)) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    const float u = W / 15, v = H / 7;
    // The rows' centre lines, indexed by a slot's row. With H = 35, v is 5 and they lie at -30,
    // -15.56, -0.625, 13.75 and 27.5; the lowest keys then end at 32.5, inside the panel.
    const float rows[5] = {v - H, -H / 2.25f, 2.75f * 2.5f * v - H, 3.9f * 2.5f * v - H, 5 * 2.5f * v - H};
    // Indexed by KDKeyWidth, so the order must follow that enumeration. The two bar keys have a
    // half-width of W / 2 and centres at -W / 2 and W / 2, so together they span the whole top.
    const float widths[4] = {W / 2, u, 2 * u, 7.5f * u};
    // Read once before the loop, as it applies to every key: a resized panel sizes all of them
    // again, otherwise just the keys that were resized themselves.
    const bool panelResized = (nFigureStates & kKDFigureStateResized) != 0;
    for (unsigned k = 0; k < 40; ++k) {
        KDSymbol* key = GetSlot(k);
        // A slot may be empty; the remaining keys keep their places, since positions come from the
        // table and not from the neighbours.
        if (!key) continue;
        const KDKeyboardSlot& slot = kKDKeyboardSlots[k];
        if (panelResized || (key->nFigureStates & kKDFigureStateResized)) {
            KDCompositeSize(*key, widths[slot.width], v);
            // The labelled keys at once; the space bar and the glyph keys at the document's turn.
            if (slot.label && *slot.label) key->LayoutText();
        }
        // Placed on every pass, even when the size is unchanged. "P" at 10.8 units in row 1 lands
        // at (57.6, -15.56) on the default panel.
        PlaceSlot(k, slot.x * u, rows[slot.row]);
    }
}

void KDWireframeKeyboardDrawIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 5; ++j)
            path.AddRectangle((0.95f - 0.3f * j) * -0.9f, (0.5f - 0.2f * i) * -0.7f, 0.045f, 0.035f);
    // The same figure as the icon key's glyph, worked out for a half-size of 0.9 by 0.7 and
    // without the chevron: the bar starts at -0.6 * 0.9 = -0.54 and the case at -0.8 * 0.9 =
    // -0.72. The small keys and the bar have half the glyph's thickness.
    path.AddRectangle(-0.54f, 0.105f, 1.125f, 0.035f);
    path.AddRectangle(-0.72f, -0.28f, 1.44f, 0.56f);
    KDDrawPathSymbolIcon(context, width, height, &path, LLineStyle());
}

// --- Phone keypad ---

namespace {

struct KDKeypadSlot {
    const char* digit;  // null for the call button
    const char* letters;
    unsigned column, row;
};

const KDKeypadSlot kKDKeypadSlots[13] = {
    {"1", "", 0, 0},     {"2", "ABC", 1, 0}, {"3", "DEF", 2, 0},  {"4", "GHI", 0, 1}, {"5", "JKL", 1, 1},
    {"6", "MNO", 2, 1},  {"7", "PQRS", 0, 2}, {"8", "TUV", 1, 2}, {"9", "WXYZ", 2, 2}, {"*", "", 0, 3},
    {"0", "", 1, 3},     {"#", "", 2, 3},     {nullptr, nullptr, 1, 4},
};

// Written out, not computed, because the numbers do not run on evenly: after 0x8047 comes 0x8068,
// and 0x8069 is followed by 0x8070. The entries correspond one to one with the keypad slots.
const KDCompositeSlotTags kKDKeypadTags[13] = {
    {0x8045, 0x9045}, {0x8046, 0x9046}, {0x8047, 0x9047}, {0x8068, 0x9068}, {0x8069, 0x9069},
    {0x8070, 0x9070}, {0x8071, 0x9071}, {0x8072, 0x9072}, {0x8073, 0x9073}, {0x8074, 0x9074},
    {0x8075, 0x9075}, {0x8076, 0x9076}, {0x8077, 0x9077},
};

}  // namespace

KDSymbolWireframePhoneButton::KDSymbolWireframePhoneButton()
    : KDFixedComposite(kKDKeypadTags, 13, KDCompositeSavePolicy::kAllOrNothing)
{
    vHalfSize = Vec2<float>(30, 45);
}

LRichTextArea* KDSymbolWireframePhoneButton::CreateText(const char* digit, const char* letters)
{
    const bool two = letters && *letters;
    char composed[260];
    // A missing digit counts as empty text. With no letters the format has a single %s and the
    // extra argument is ignored, which C allows. Longer text is cut to fit the buffer.
    const int n = snprintf(composed, sizeof composed, two ? "%s\n%s" : "%s", digit ? digit : "", two ? letters : "");
    LRichTextArea* area = new LRichTextArea;
    area->AlterText(0, 0, n > 0 ? composed : "");
    // The whole text is set to 16 points first and the tail reduced afterwards; the other way
    // round the letters would end up large. For "2" and "ABC" the tail starts at position 1, the
    // line break.
    area->SetFontSize(16, 0, LRichTextArea::kEnd);
    // The line break and the letters at 10 points.
    if (two) area->SetFontSize(10, digit ? strlen(digit) : 0, LRichTextArea::kEnd);
    area->layoutStale = true;
    return area;
}

void KDSymbolWireframePhoneButton::Init()
{
    KDSymbol* children[13];
    for (unsigned k = 0; k < 13; ++k) {
        const KDKeypadSlot& slot = kKDKeypadSlots[k];
        KDSymbol* child;
        if (slot.digit) {
            child = new KDSymbolWireframePhoneButtonField;
            LRichTextArea* text = CreateText(slot.digit, slot.letters);
            // Slot 9 is the asterisk, set larger than the 16 points CreateText gives. It has no
            // letters, so changing the whole range disturbs no smaller text.
            if (k == 9) text->SetFontSize(20, 0, LRichTextArea::kEnd);
            KDWireframeSetText(*child, text);
        } else {
            child = new KDSymbolWireframePhoneIcon;
        }
        KDInstallSolidStroke(*child, 0.1f, KDWireframeGrey(0));
        KDWireframeInstallFill(*child, 0xFFFFFF);
        // A starting size only: ComputeLayout gives the children their size from the panel, 7.5 by
        // 7.2 at the default 30 by 45.
        KDCompositeSize(*child, 7, 7);
        children[k] = child;
    }
    SetSlots(children);
    LinkSlots();
}

void KDSymbolWireframePhoneButton::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbol* children[13];
    // The classes must match the slots Init creates: twelve digit fields, then the call button in
    // slot 12, the entry whose digit is null.
    for (unsigned k = 0; k < 12; ++k) children[k] = new KDSymbolWireframePhoneButtonField;
    children[12] = new KDSymbolWireframePhoneIcon;
    SetSlots(children);
    ReadSlots(reader);
}

KDSymbolFactory* KDSymbolWireframePhoneButton::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(20, 18);
}

void KDSymbolWireframePhoneButton::ComputeLayout()
{
    if (!(nStates & kKDStateChanged)) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // At 30 by 45 a button's half-size is 7.5 by 7.2, so its outline is slightly oval; it becomes
    // a circle where 0.25W equals 0.16H.
    const float kw = 0.25f * W, kh = 0.16f * H;
    for (unsigned k = 0; k < 13; ++k) {
        const KDKeypadSlot& slot = kKDKeypadSlots[k];
        // The offsets centre the grid: columns fall at -0.6875W, 0 and 0.6875W, and rows at -0.8H
        // to 0.8H in steps of 0.4H. At 30 by 45 that is -20.625, 0 and 20.625 across, and -36,
        // -18, 0, 18 and 36 down.
        PlaceSlot(k, 1.25f * kw - W + 2.75f * kw * float(slot.column), 1.25f * kh - H + 2.5f * kh * float(slot.row), kw,
                  kh);
    }
}

void KDWireframePhoneButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    // The outer circles are centred on the box's edges, so the figure reaches past the half-size
    // by the radius. For the icon's 0.35 the radius is 0.0875 and the reach 0.4375.
    const float w = halfSize.x, h = halfSize.y, r = 0.25f * std::min(w, h);
    for (float y : {h, 0.0f, -h})
        for (float x : {w, 0.0f, -w}) path.AddCircle(x, y, r);
}

void KDWireframePhoneButtonDrawIcon(LPaintContext& context, float width, float height)
{
    KDWireframeDrawOutlineIcon(context, width, height, KDWireframePhoneButtonPathMake, Vec2<float>(0.35f, 0.35f));
}

KDSymbolFactory* KDMakeWireframeKeysFactory(unsigned index)
{
    // These indices are the catalogue slots that the two composites' GetFactory functions ask for,
    // so they must change together. A new factory is made on each call, unlike the children's
    // shared static ones; another index gives null.
    switch (index) {
    case 5: return new KDSymbolWireframeKeyboardFactory;
    case 18: return new KDSymbolWireframePhoneButtonFactory;
    default: return nullptr;
    }
}
