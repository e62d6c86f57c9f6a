// The keys of the iOS composites, which no palette offers: the Keyboard's text key and its five
// glyph keys (Backspace, Shift, Globe, Mic, Icon), and the Phone Button's round keypad key and
// call icon. Each kind has a hidden factory, made on first use and kept for the whole run, that
// answers its composite's name and pair; the call icon answers the iOS "Phone" icon's pair.
#pragma once

#include "catalogues/pathkind.h"
#include "catalogues/symbol_wireframe_composite.h"
#include "llib/gui/font.h"

class LImageBuffer;
class LRichTextArea;

// --- Glyphs of the special keys, around the key's centre from its half-size ---

// A tag pointing left with a cross in its right part.
void KDWireframeBackspacePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// An arrow pointing up.
void KDWireframeShiftPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// An outline, two parallels, a meridian and the equator.
void KDWireframeGlobePathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// A rounded head, its cradle (left open), the stand and the foot.
void KDWireframeMicPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
// A small keyboard with a chevron pointing down under it.
void KDWireframeIconPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);

// --- The factory every child kind has ---

// A factory no palette slot holds, answering its composite's name and pair (catalogue 20, Slot).
template <class Symbol, class Node, unsigned Slot>
class KDWireframeChildFactory : public KDChildSymbolFactory<Symbol, Node> {
public:
    explicit KDWireframeChildFactory(const char* name) : KDChildSymbolFactory<Symbol, Node>(name, 20, Slot) {}
};

// The half-size box's bounds (stroked when there is a line) with the text's, and the paths' (in
// document coordinates, either may be null) as painted: the fill path filled, the stroke path
// stroked.
LBoundingBox2T<float> KDWireframeBoxAndInkBounds(KDFigureNode& node, const LGraphicsPath* fill,
                                                 const LGraphicsPath* stroke);

// The text setter: the object takes the text (owned from then on, null for none) in place of its
// own, and is marked changed and for text layout.
void KDWireframeSetText(KDObject& object, LRichTextArea* text);

// --- Keyboard keys ---

// What the six key kinds share.
class KDWireframeKeyboardKeyBase : public KDSymbol {
public:
    // A solid fill of the colour, replacing the key's.
    void CreateDefaultFill(LGuiColorAlpha colour);
};

// A key with a label ("Q", "return"), or none for the space bar. Born bare: 1 x 1, nothing else.
class KDSymbolWireframeKeyboardKey : public KDWireframeKeyboardKeyBase {
public:
    KDSymbolFactory* GetFactory() const override;

    // The key's default look: the label (none when empty), a white line 0.4 wide, a white fill.
    void InitSymbolProperties(const char* text, float fontSize, LAlignmentX alignment);
    // A new text in the default font, vertically centred; owned by the caller.
    static LRichTextArea* CreateText(const char* text, float fontSize, LAlignmentX alignment);
};

// Its half-size box for bounds and clicks; painted as a plain figure; no resize handles.
class KDSymbolWireframeKeyboardKeyNode : public KDWireframeBoxNode {
public:
    explicit KDSymbolWireframeKeyboardKeyNode(KDSymbol* symbol) : KDWireframeBoxNode(symbol) {}

    KDOperation* CreateEditOperation() override { return KDCompositePartEditOperation(this, 0); }
};

// A key that draws a glyph: born 1 x 1, white, with a black line 0.4 wide that outlines the
// glyph only.
class KDWireframeKeyboardGlyphKey : public KDWireframeKeyboardKeyBase {
public:
    KDWireframeKeyboardGlyphKey();
};

// The key's box filled and its glyph outlined. Clicks take the box; the bounds take the box and
// whatever of the glyph stands past it (a flattened Mic key's cradle). Takes no typed text.
class KDWireframeKeyboardGlyphKeyNode : public KDFigureNode {
public:
    KDWireframeKeyboardGlyphKeyNode(KDSymbol* symbol, KDPathBuilder glyph_) : KDFigureNode(symbol), glyph(glyph_) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override { return KDCompositePartEditOperation(this, 0); }
    bool IsTextEditable() const override { return false; }

private:
    KDPathBuilder glyph;
    LGraphicsPath box, ink;  // the box scaled inside the line, the glyph
    KDWireframeKeepKey key;
};

#define KD_WIREFRAME_GLYPH_KEY(Name, Glyph)                                                                    \
    class Name final : public KDWireframeKeyboardGlyphKey {                                                    \
    public:                                                                                                    \
        KDSymbolFactory* GetFactory() const override;                                                          \
    };                                                                                                         \
    class Name##Node final : public KDWireframeKeyboardGlyphKeyNode {                                          \
    public:                                                                                                    \
        explicit Name##Node(KDSymbol* symbol) : KDWireframeKeyboardGlyphKeyNode(symbol, Glyph) {}              \
    };                                                                                                         \
    class Name##Factory final : public KDWireframeChildFactory<Name, Name##Node, 5> {                          \
    public:                                                                                                    \
        Name##Factory() : KDWireframeChildFactory("Keyboard") {}                                               \
    }

KD_WIREFRAME_GLYPH_KEY(KDSymbolWireframeKeyboardBackspaceKey, KDWireframeBackspacePathMake);
KD_WIREFRAME_GLYPH_KEY(KDSymbolWireframeKeyboardShiftKey, KDWireframeShiftPathMake);
KD_WIREFRAME_GLYPH_KEY(KDSymbolWireframeKeyboardGlobeKey, KDWireframeGlobePathMake);
KD_WIREFRAME_GLYPH_KEY(KDSymbolWireframeKeyboardMicKey, KDWireframeMicPathMake);
KD_WIREFRAME_GLYPH_KEY(KDSymbolWireframeKeyboardIconKey, KDWireframeIconPathMake);
#undef KD_WIREFRAME_GLYPH_KEY

class KDSymbolWireframeKeyboardKeyFactory final
    : public KDWireframeChildFactory<KDSymbolWireframeKeyboardKey, KDSymbolWireframeKeyboardKeyNode, 5> {
public:
    KDSymbolWireframeKeyboardKeyFactory() : KDWireframeChildFactory("Keyboard") {}
};

KDSymbolFactory* GetWireframeKeyboardKeyFactory();
KDSymbolFactory* GetWireframeKeyboardBackspaceKeyFactory();
KDSymbolFactory* GetWireframeKeyboardShiftKeyFactory();
KDSymbolFactory* GetWireframeKeyboardGlobeKeyFactory();
KDSymbolFactory* GetWireframeKeyboardMicKeyFactory();
KDSymbolFactory* GetWireframeKeyboardIconKeyFactory();

// --- Phone keypad keys ---

// A round key, born 7 x 7 and bare.
class KDSymbolWireframePhoneButtonField final : public KDSymbol {
public:
    KDSymbolWireframePhoneButtonField() { vHalfSize = Vec2<float>(7, 7); }
    KDSymbolFactory* GetFactory() const override;
};

// The ellipse of the half-size for bounds, paint and clicks.
class KDSymbolWireframePhoneButtonFieldNode final : public KDFigureNode {
public:
    explicit KDSymbolWireframePhoneButtonFieldNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;
    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;
    bool TestOverlapPoint(const Vec2<float>& point, const Mat2<float>& view, void* data) override;
    KDOperation* CreateEditOperation() override { return KDCompositePartEditOperation(this, 0); }

private:
    KDWireframeKeptOutline kept;
};

class KDSymbolWireframePhoneButtonFieldFactory final
    : public KDWireframeChildFactory<KDSymbolWireframePhoneButtonField, KDSymbolWireframePhoneButtonFieldNode, 18> {
public:
    KDSymbolWireframePhoneButtonFieldFactory() : KDWireframeChildFactory("Button") {}
};

KDSymbolFactory* GetWireframePhoneButtonFieldFactory();

// The call button, born 1 x 1 and bare.
class KDSymbolWireframePhoneIcon final : public KDSymbol {
public:
    KDSymbolFactory* GetFactory() const override;
};

// Its circle, then the handset picture at half the circle's size in its middle; nothing at all
// without the picture. Clicks are the plain figure's; the bounds are the box's and the text's.
class KDSymbolWireframePhoneIconNode final : public KDFigureNode {
public:
    explicit KDSymbolWireframePhoneIconNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    LBoundingBox2T<float> ComputeSceneBounds() override;

    void Paint(KDPainter& painter, const Mat2<float>& view, void* data) override;

private:
    KDWireframeKeptOutline kept;
};

// Holds the handset picture (resource 641), decoded once a run by the first factory made.
class KDSymbolWireframePhoneIconFactory final
    : public KDWireframeChildFactory<KDSymbolWireframePhoneIcon, KDSymbolWireframePhoneIconNode, 55> {
public:
    KDSymbolWireframePhoneIconFactory();

    const LImageBuffer* GetImageBuffer() const override { return picture; }
    void SaveImageBuffer(LImageBuffer* image) override { picture = image; }

private:
    LImageBuffer* picture = nullptr;  // not owned
};

KDSymbolFactory* GetWireframePhoneIconFactory();

// --- The composites ---

// The "Keyboard": a light grey panel of 40 keys that scale with it, a click picking the key
// under the pointer. Every key that exists is saved; keys are sized again only after a resize.
class KDSymbolWireframeKeyboard final : public KDFixedComposite {
public:
    KDSymbolWireframeKeyboard();

    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;
};

// The panel is a plain figure.
class KDSymbolWireframeKeyboardNode final : public KDWireframeBoxPaintNode {
public:
    explicit KDSymbolWireframeKeyboardNode(KDSymbol* symbol) : KDWireframeBoxPaintNode(symbol) {}
};

void KDWireframeKeyboardDrawIcon(LPaintContext& context, float width, float height);

class KDSymbolWireframeKeyboardFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframeKeyboard, KDSymbolWireframeKeyboardNode, 5> {
public:
    KDSymbolWireframeKeyboardFactory() : KDWireframeCompositeFactory("Keyboard", KDWireframeKeyboardDrawIcon) {}
};

// The "Phone Button": twelve round keys and the call button under them, on an invisible panel.
// Nothing is saved while a key is missing; every layout sizes the keys again.
class KDSymbolWireframePhoneButton final : public KDFixedComposite {
public:
    KDSymbolWireframePhoneButton();

    void Init();
    void Init(LSDFReader<LInputStreamBuffer>& reader);
    KDSymbolFactory* GetFactory() const override;
    void ComputeLayout() override;

    // The digit at 16 points and, when there are letters, a line break and the letters at 10;
    // owned by the caller.
    static LRichTextArea* CreateText(const char* digit, const char* letters);
};

// Paints nothing and takes no text of its own.
class KDSymbolWireframePhoneButtonNode final : public KDFigureNode {
public:
    explicit KDSymbolWireframePhoneButtonNode(KDSymbol* symbol) : KDFigureNode(symbol) {}

    void Paint(KDPainter&, const Mat2<float>&, void*) override {}
    bool IsTextEditable() const override { return false; }
};

// Nine circles of radius 0.25 min(w, h) at x in {w, 0, -w} and y in {h, 0, -h}, row by row
// from y = h, each row from x = w.
void KDWireframePhoneButtonPathMake(LGraphicsPath& path, const Vec2<float>& halfSize);
void KDWireframePhoneButtonDrawIcon(LPaintContext& context, float width, float height);

class KDSymbolWireframePhoneButtonFactory final
    : public KDWireframeCompositeFactory<KDSymbolWireframePhoneButton, KDSymbolWireframePhoneButtonNode, 18> {
public:
    KDSymbolWireframePhoneButtonFactory()
        : KDWireframeCompositeFactory("Phone Button", KDWireframePhoneButtonDrawIcon)
    {
    }
};

// The registry's maker for the Keyboard (slot 5) and the Phone Button (18); null for the other
// slots.
KDSymbolFactory* KDMakeWireframeKeysFactory(unsigned index);
