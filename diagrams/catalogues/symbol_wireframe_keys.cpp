#include "catalogues/symbol_wireframe_keys.h"

#include <algorithm>
#include <cmath>

#include "brush.h"
#include "catalogues/symbol_wireframe.h"
#include "llib/graphics/image.h"
#include "llib/gui/graphicspath.h"
#include "llib/gui/richtextarea.h"
#include "operationtypes.h"
#include "painter.h"
#include "pathsymbol.h"
#include "stroke.h"

// --- What the children share ---

KDOperation* KDWireframeChildEditOperation(KDFigureNode& node)
{
    if (!node.object) return nullptr;
    return gKDFigureOperationFactory.editFigure ? gKDFigureOperationFactory.editFigure(&node, 0)
                                                : KDEditFigureOperation(&node, 0);
}

void KDWireframeSetText(KDObject& object, LRichTextArea* text)
{
    if (object.pText != text) delete object.pText;
    object.pText = text;
    object.bTextBoundsStale = true;
    object.nStates |= kKDStateChanged | kKDStateTextChanged;
}

static const KDSymbol* KDWireframeNodeSymbol(const KDFigureNode& node)
{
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
    build(path, s->vHalfSize);
    return KDPathSymbolOverlapPoint(point, view, s, &path, &path, node.textVisible);
}

LBoundingBox2T<float> KDWireframeBoxAndInkBounds(KDFigureNode& node, const LGraphicsPath* fill,
                                                 const LGraphicsPath* stroke)
{
    const KDSymbol* s = KDWireframeNodeSymbol(node);
    if (!s) return LBoundingBox2T<float>();
    // The box counts whatever the styles: a label that overflows a small box is painted past its
    // text bounds, but not past the box's.
    return KDUniteBoxes(KDWireframeOutlineBounds(node, KDRectanglePath),
                        KDComputePathSymbolBounds(s, fill, stroke, false));
}

static LGuiColorAlpha KDWireframeGrey(unsigned value)
{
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
    path.figureOpen = 0;
    path.AddLines(tag, 5);
    path.CloseFigure();
    KDWireframeLine(path, 0.2f * w, -0.1f * h, 0.35f * w, 0.1f * h);
    KDWireframeLine(path, 0.2f * w, 0.1f * h, 0.35f * w, -0.1f * h);
}

void KDWireframeShiftPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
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
    KDQuarterArcPath(path, 0.005f * w, -0.35f * h, 0.325f * w, 0.15f * h, 0);
    KDQuarterArcPath(path, 0.005f * w, -0.35f * h, 0.325f * w, 0.15f * h, 1);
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
    const float r = 0.9f * std::min(0.1f * w, 0.3f * h);
    const float left = -0.1f * w, right = 0.1f * w, top = -0.3f * h, bottom = 0.3f * h;
    path.figureOpen = 0;
    path.AddLine(left + r, top, right - r, top);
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
    KDQuarterArcPath(path, -0.275f * w + 3 * r, -0.1f * h + 3 * r, 3 * r, 3 * r, 0);
    KDQuarterArcPath(path, -0.275f * w + 3 * r, -0.1f * h + 3 * r, 3 * r, 3 * r, 1);
    path.figureOpen = 0;
    KDWireframeLine(path, 0, 0.5f * h, 0, 0.7f * h);
    KDWireframeLine(path, -0.25f * w, 0.7f * h, 0.25f * w, 0.7f * h);
}

void KDWireframeIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize)
{
    const float w = halfSize.x, h = halfSize.y;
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
    delete pFillBrush;
    pFillBrush = new KDSolidBrush(colour);
    nStates |= kKDStateChanged;
}

LRichTextArea* KDSymbolWireframeKeyboardKey::CreateText(const char* text, float fontSize, LAlignmentX alignment)
{
    LRichTextArea* area = new LRichTextArea;
    area->AlterText(0, 0, text);
    area->horizontalAlignment = alignment;
    area->layoutStale = true;
    area->SetFontSize(fontSize, 0, LRichTextArea::kEnd);
    return area;
}

void KDSymbolWireframeKeyboardKey::InitSymbolProperties(const char* text, float fontSize, LAlignmentX alignment)
{
    if (text && *text) KDWireframeSetText(*this, CreateText(text, fontSize, alignment));
    KDInstallSolidStroke(*this, 0.4f, KDWireframeGrey(255));
    CreateDefaultFill(KDWireframeGrey(255));
}

KDSymbolFactory* KDSymbolWireframeKeyboardKey::GetFactory() const
{
    return GetWireframeKeyboardKeyFactory();
}

LBoundingBox2T<float> KDSymbolWireframeKeyboardKeyNode::ComputeSceneBounds()
{
    return KDWireframeOutlineBounds(*this, KDRectanglePath);
}

bool KDSymbolWireframeKeyboardKeyNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    return KDWireframeOutlineHit(*this, KDRectanglePath, point, view);
}

KDWireframeKeyboardGlyphKey::KDWireframeKeyboardGlyphKey()
{
    KDInstallSolidStroke(*this, 0.4f, KDWireframeGrey(0));
    CreateDefaultFill(KDWireframeGrey(255));
    nStates = kKDStateChanged;
}

LBoundingBox2T<float> KDWireframeKeyboardGlyphKeyNode::ComputeSceneBounds()
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return LBoundingBox2T<float>();
    LGraphicsPath ink;
    KDWireframeSceneOutline(ink, glyph, *s);
    return KDWireframeBoxAndInkBounds(*this, nullptr, &ink);
}

void KDWireframeKeyboardGlyphKeyNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return;
    LGraphicsPath box, ink;
    KDRectanglePath(box, s->vHalfSize);
    glyph(ink, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &box, &ink, textVisible);
}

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
    return KDWireframeOutlineBounds(*this, KDQuarterEllipsePath);
}

void KDSymbolWireframePhoneButtonFieldNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return;
    LGraphicsPath ellipse;
    KDQuarterEllipsePath(ellipse, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &ellipse, &ellipse, textVisible);
}

bool KDSymbolWireframePhoneButtonFieldNode::TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void*)
{
    return KDWireframeOutlineHit(*this, KDQuarterEllipsePath, point, view);
}

KDSymbolWireframePhoneIconFactory::KDSymbolWireframePhoneIconFactory() : KDWireframeChildFactory("Phone")
{
    // One picture for every call icon, decoded once a run; a missing resource leaves it empty.
    static LImageBuffer handset;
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
    return KDWireframeOutlineBounds(*this, KDRectanglePath);
}

void KDSymbolWireframePhoneIconNode::Paint(KDPainter& painter, const Mat2<float>& view, void*)
{
    const KDSymbol* s = KDWireframeNodeSymbol(*this);
    if (!s) return;
    const LImageBuffer* picture = s->GetFactory()->GetImageBuffer();
    if (!picture) return;
    LGraphicsPath ellipse;
    KDQuarterEllipsePath(ellipse, s->vHalfSize);
    KDDrawPathSymbol(painter, view, s, &ellipse, &ellipse, textVisible);
    if (!picture->IsValid()) return;
    painter.TransformReset(s->GetFigureMatrix().Multiply(view).ToLMatrix());
    const float angle = float(std::atan2(double(s->rRotation.s), double(s->rRotation.c)));
    const float w = s->vHalfSize.x, h = s->vHalfSize.y;
    if (angle >= -0.0001f && angle <= 0.0001f)
        painter.DrawImage(*picture, -0.5f * w, -0.5f * h, w, h);
    else
        painter.DrawRotatedImage(*picture, -0.5f * w, -0.5f * h, w, h);
}
