/*
 * Draws the two tailed speech bubbles and stacks them into one composite. Both outlines come from
 * a single template that walks the rounded box clockwise and calls a functor for the bottom edge
 * with its tail; the nodes use the same builders for bounds and painting. The composite creates
 * one bubble of each kind, fills its slots with them, either styled here or read from a stream,
 * and sets their sizes and places in ComputeLayout.
 */
#include "catalogues/symbol_wireframe_bubbles.h"

#include <algorithm>

#include "catalogues/symbol_wireframe.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "pathsymbol.h"

// --- Outlines ---

// The top edge, the two right corners and, from the bottom-left corner, the way back up; tail
// draws the bottom edge from the right corner to the left one.
template <class Tail>
static void KDWireframeBubblePath(LGraphicsPath& path, const Vec2<float>& halfSize, Tail tail)
{
    // At half-size 30 x 10 the corner radius c is 4, so the top edge runs from -26 to 26 at y =
    // -10. Clearing figureOpen first keeps that edge from being joined to whatever the path
    // already holds.
    const float w = halfSize.x, h = halfSize.y;
    const float c = 0.4f * std::min(w, h);
    path.figureOpen = 0;
    path.AddLine(-(w - c), -h, w - c, -h);
    KDQuarterArcPath(path, w - c, c - h, c, c, 3);
    path.LineTo(LPointTemplate<float>(w, h - c));
    KDQuarterArcPath(path, w - c, h - c, c, c, 0);
    // The figure is still open here, ending at (w - c, h). The functor has to carry on from that
    // point and leave off on the bottom edge, as the next arc starts at (c - w, h).
    tail(w, h, c);
    KDQuarterArcPath(path, c - w, h - c, c, c, 1);
    path.LineTo(LPointTemplate<float>(-w, -(h - c)));
    KDQuarterArcPath(path, c - w, c - h, c, c, 2);
    path.CloseFigure();
}

void KDWireframeiMessagePathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    using P = LPointTemplate<float>;
    KDWireframeBubblePath(path, halfSize, [&path](float w, float h, float c) {
        // At 30 x 10 the tail leaves the bottom edge at (24, 10), comes to its tip at (21, 16) and
        // returns at (15, 10).
        path.AddBezier(P(0.8f * w, h), P(0.8f * w, 1.2f * h), P(0.8f * w, 1.4f * h), P(0.7f * w, 1.6f * h));
        path.AddBezier(P(0.7f * w, 1.6f * h), P(0.7f * w, 1.4f * h), P(0.7f * w, 1.1f * h), P(0.5f * w, h));
        // Joined from the tail's end: the bottom edge runs straight on to the corner.
        path.AddLine(0, h, -(w - c), h);
    });
}

void KDWireframeiMessage2PathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    using P = LPointTemplate<float>;
    KDWireframeBubblePath(path, halfSize, [&path](float w, float h, float) {
        // The join from the right corner to -0.5w draws most of the bottom edge, and the join to
        // the next arc draws the rest, so no line is added and c is not needed.
        path.AddBezier(P(-0.5f * w, h), P(-0.7f * w, 1.2f * h), P(-0.7f * w, 1.4f * h), P(-0.7f * w, 1.6f * h));
        path.AddBezier(P(-0.7f * w, 1.6f * h), P(-0.8f * w, 1.4f * h), P(-0.8f * w, 1.1f * h), P(-0.8f * w, h));
    });
}

// --- The bubbles ---

void KDWireframeBubble::CustomLayoutText()
{
    KDWireframeLayoutBoxAlignedText(*this);
}

LBoundingBox2T<float> KDSymbolWireframeiMessage::GetTextBox() const
{
    // At half-size 30 x 7 the text gets x from -28.5 to 28.5 and y from -6.5 to 6.5; the tail lies
    // outside it.
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.95f * w, 0.5f - h, 0.95f * w, h - 0.5f);
}

LBoundingBox2T<float> KDSymbolWireframeiMessage2::GetTextBox() const
{
    const float w = vHalfSize.x, h = vHalfSize.y;
    return LBoundingBox2T<float>(-0.9f * w, 0.5f - h, 0.9f * w, h - 0.5f);
}

KDSymbolFactory* GetWireframeiMessageFactory()
{
    // A single instance shared by all bubbles of this kind, so callers must not delete it.
    static KDSymbolWireframeiMessageFactory factory;
    return &factory;
}

KDSymbolFactory* GetWireframeiMessage2Factory()
{
    static KDSymbolWireframeiMessage2Factory factory;
    return &factory;
}

KDSymbolFactory* KDSymbolWireframeiMessage::GetFactory() const
{
    return GetWireframeiMessageFactory();
}

KDSymbolFactory* KDSymbolWireframeiMessage2::GetFactory() const
{
    return GetWireframeiMessage2Factory();
}

LBoundingBox2T<float> KDWireframeBubbleNode::ComputeSceneBounds()
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath path;
    // The outline is built around the origin and then moved into document coordinates. The
    // half-size box alone would miss the tail, which reaches 0.6 of the half-height below it.
    outline(path, s->vHalfSize);
    path.Transform(s->GetFigureMatrix().ToLMatrix());
    return KDWireframeBoxAndInkBounds(*this, &path, &path);
}

void KDWireframeBubbleNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = static_cast<const KDSymbol*>(object);
    if (s) kept.Paint(painter, view, *s, outline, textVisible);
}

// --- The composite ---

namespace {

const KDCompositeSlotTags kKDBubbleTags[2] = {{0x8045, 0x9045}, {0x8046, 0x9046}};

// A message in a bubble: 14 points, left-aligned, in the colour; the bubble filled with the grey
// and outlined thinly in black.
void KDWireframeBubbleInit(KDSymbol& bubble, const char* message, uint32_t textColour, uint32_t fill)
{
    LRichTextArea* text = CreateWireframeDefaultText(message);
    text->SetFontSize(14, 0, LRichTextArea::kEnd);
    if (textColour) {
        // Each 8-bit channel moves to the high byte of a 16-bit one: 0x123456 would give 0x1200,
        // 0x3400 and 0x5600. A colour of 0 skips this and leaves the caption's default black.
        text->SetColor(LGuiColor(uint16_t((textColour >> 8) & 0xFF00), uint16_t(textColour & 0xFF00),
                                 uint16_t((textColour << 8) & 0xFF00)),
                       0, LRichTextArea::kEnd);
    }
    text->horizontalAlignment = LAlignmentXLeft;
    KDWireframeSetText(bubble, text);
    KDInstallSolidStroke(bubble, 0.1f, LGuiColorAlpha(0, 0, 0, 255));
    KDWireframeInstallFill(bubble, fill);
    KDCompositeSize(bubble, 30, 7);
}

}  // namespace

KDSymbolWireframeiMessageBubble::KDSymbolWireframeiMessageBubble()
    : KDFixedComposite(kKDBubbleTags, 2, KDCompositeSavePolicy::kAllOrNothing)
{
    vHalfSize = Vec2<float>(30, 30);
}

void KDSymbolWireframeiMessageBubble::Init()
{
    // Slot order matters: ComputeLayout treats slot 0 as the upper bubble and slot 1 as the lower.
    KDSymbol* bubbles[2] = {new KDSymbolWireframeiMessage, new KDSymbolWireframeiMessage2};
    KDWireframeBubbleInit(*bubbles[0], "Hi Maren, how are you doing today?", 0xFFFFFF, 0x808080);
    KDWireframeBubbleInit(*bubbles[1],
                          "I haven't had my morning coffee yet. I'd say pretty good at this point in time.", 0,
                          0xE1E1E1);
    SetSlots(bubbles);
    LinkSlots();
}

void KDSymbolWireframeiMessageBubble::Init(LSDFReader<LInputStreamBuffer>& reader)
{
    KDSymbol* bubbles[2] = {new KDSymbolWireframeiMessage, new KDSymbolWireframeiMessage2};
    SetSlots(bubbles);
    ReadSlots(reader);
}

KDSymbolFactory* KDSymbolWireframeiMessageBubble::GetFactory() const
{
    return KDSymbolLibrary::GetFactory(20, 21);
}

void KDSymbolWireframeiMessageBubble::ComputeLayout()
{
    if (!(nStates & kKDStateChanged)) return;
    const float W = vHalfSize.x, H = vHalfSize.y;
    // Each bubble's place follows its half-height as held at the minimum.
    float y0 = -H;
    // At 30 x 30 the upper bubble is asked to be 7.5 high by half, so its centre is at -22.5. The
    // lower gets 13.5 and a centre at -22.5 + 30.375 = 7.875. That leaves 9.375 between the boxes,
    // enough for the upper tail's 4.5, and the lower tail ends at 29.475, just inside the
    // composite.
    if (KDSymbol* upper = GetSlot(0)) {
        KDCompositeSize(*upper, W, 0.25f * H);
        y0 = upper->vHalfSize.y - H;
        PlaceSlot(0, 0, y0);
    }
    if (KDSymbol* lower = GetSlot(1)) {
        KDCompositeSize(*lower, W, 0.45f * H);
        PlaceSlot(1, 0, y0 + 2.25f * lower->vHalfSize.y);
    }
    nFigureStates |= kKDFigureStateMoved;
}

void KDWireframeiMessageBubbleDrawIcon(LPaintContext& context, float width, float height)
{
    LGraphicsPath path;
    KDWireframeiMessagePathMake(path, Vec2<float>(0.6f, 0.2f));
    // The lower message is simplified to a plain rectangle from y = 0.6 to 1.0, clear of the upper
    // tail, whose tip is at 0.32.
    path.AddRectangle(-0.6f, 0.6f, 1.2f, 0.4f);
    KDDrawPathSymbolIcon(context, width, 0.75f * height, &path, LLineStyle());
}

KDSymbolFactory* KDMakeWireframeBubbleFactory(unsigned index)
{
    return index == 21 ? new KDSymbolWireframeiMessageBubbleFactory : nullptr;
}
