// The text engine behind measuring and drawing text boxes: Pango layouts set up from a paint
// context (font, colours, outline, shadow) and a text box format. measureText and drawText keep
// each layout they make, keyed by its text, font, attributes, box, format and device scale, so a
// text measured and drawn again is not laid out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "llib/gtk/paintsurface.h"

struct _PangoLayout;
struct LCocoaTextDrawing;
struct LCocoaTextLayoutKey;
typedef struct _PangoLayout PangoLayout;
struct _PangoContext;
typedef struct _PangoContext PangoContext;

// While one lives, small text drawn on the context's cairo context takes its clip once instead
// of copying it for each text, until the paint code sets a clip (LPaintNoteClip). One at a
// time per thread.
class LPaintTextClipScope {
public:
    explicit LPaintTextClipScope(const LPaintContext& ctx);
    ~LPaintTextClipScope();
    LPaintTextClipScope(const LPaintTextClipScope&) = delete;
    LPaintTextClipScope& operator=(const LPaintTextClipScope&) = delete;
};

// A box of cr's user space (left, top, right, bottom) filled with colour as cairo_fill fills it
// from that source, straight onto the pixels where cairo's would be the same: an opaque colour
// laid over an image within a clip of whole pixels, without turn or slant. cr's source is then
// that colour, as after setting it (within a clip scope it is set only where it is not already).
// False, and nothing drawn nor set, where cairo has to fill it.
bool LPaintFillBoxOnImage(cairo_t* cr, const LGuiColorAlpha& colour, double left, double top, double right,
                          double bottom);
// Boxes filled so on the calling thread since it began.
uint64_t LPaintBoxesFilledOnImage();
// An opaque pixel laid over n pixels through their coverage (0 keeps a pixel) with pixman's
// arithmetic (half 0x80, as the glyphs lay it) or cairo's (0x7F, as boxes): two pixels at a time,
// or one by one.
void LPaintOverPixels(uint32_t* pixels, const uint8_t* cover, long n, uint32_t solid, bool twoAtATime,
                      uint32_t half = 0x80);

class LCocoaTextManagerImpl {
public:
    // The calling thread's manager (each thread has its own).
    static LCocoaTextManagerImpl& sharedTextManager();

    LCocoaTextManagerImpl();
    explicit LCocoaTextManagerImpl(const LPaintContext* paintContext);
    ~LCocoaTextManagerImpl();
    LCocoaTextManagerImpl(const LCocoaTextManagerImpl&) = delete;
    LCocoaTextManagerImpl& operator=(const LCocoaTextManagerImpl&) = delete;

    // Layouts kept at most; the least recently used goes first.
    static constexpr size_t kLayoutCacheSize = 16384;
    // Text whose font is drawn smaller than this many device pixels on an image is drawn from
    // glyph pictures kept per font and transform, straight onto the image.
    static constexpr double kSmallTextPixels = 6;

    void measureText(const char* text, const LPaintContext* paintContext, const LDrawTextFormat& format,
                     const LBoundingBox2T<float>& box, float& width, float& height);
    void drawText(const char* text, LPaintContext* paintContext, const LDrawTextFormat& format,
                  const LBoundingBox2T<float>& box, bool background);
    // The same for the first length bytes of text, which need not end there.
    void drawText(const char* text, size_t length, LPaintContext* paintContext, const LDrawTextFormat& format,
                  const LBoundingBox2T<float>& box, bool background);
    // Each piece drawn as drawText draws the first characters of its text in a box from its
    // origin to the largest float, left and top aligned, wrapping: one after another, in the
    // context's font and text colour, with what they share worked out once.
    void drawTexts(const LTextPiece* pieces, size_t count, LPaintContext* paintContext);

    void setPaintData(const LPaintContext* paintContext) { ppd = paintContext; }
    void setText(const char* text);
    void setBoundingRect(double x, double y, double w, double h);
    void setFormat(const LDrawTextFormat& format);
    void setTransparentBackground(bool transparent) { bIsTransparent = transparent; }
    void updateFont();
    // The size the text takes: the widest line and the height of the lines that fit the box.
    void measure(double& width, double& height);
    void draw(cairo_t* cr);

    // Layouts this manager has laid out since it was made (a layout kept and used again is not
    // counted), and the layouts it keeps.
    uint64_t layoutsMade() const { return nLayoutsMade; }
    size_t layoutsKept() const;
    void clearLayouts();
    // Texts drawn from kept glyph pictures since the manager was made.
    uint64_t smallTextsDrawn() const { return nSmallDrawn; }

private:
    struct LayoutEntry;
    struct LayoutCache;
    struct GlyphCache;
    struct FontNumbers;
    struct SmallRoad;

    int FittingLines();
    // The step-by-step calls set up the manager's own layout, never a kept one.
    void useOwnLayout();
    // Gives the current layout the paint context's font and attributes.
    void applyFont();
    void setVerticalOffset(const LDrawTextFormat& format, double height);
    // Points the manager at the kept layout for text in this box and format, making it first
    // when there is none.
    // again: the paint context's font and surface are those of the call before.
    void selectLayout(const char* text, size_t length, const LBoundingBox2T<float>& box,
                      const LDrawTextFormat& format, bool again = false);
    // The font number and device scale of the keys of the layouts selected next.
    void selectFont();
    // The origin and box of the text selected next.
    void setBox(const LBoundingBox2T<float>& box, const LDrawTextFormat& format);
    // The fields of a layout's key set by the font selected and the format; and by the box set.
    void formatKey(LCocoaTextLayoutKey& key, const LDrawTextFormat& format) const;
    void boxKey(LCocoaTextLayoutKey& key) const;
    // Makes a kept layout the current one, the most recently used: first in the cache, and the
    // one the manager draws.
    void useEntry(LayoutEntry& e, const LDrawTextFormat& format);
    void makeFirst(LayoutEntry& e);
    void holdEntry(LayoutEntry& e, const LDrawTextFormat& format);
    // The kept layout's glyphs drawn with its origin at (x, y): straight onto an image where the
    // text is small, else through cairo. False where Pango has to draw them.
    bool drawGlyphs(cairo_t* cr, double x, double y);
    bool drawSmall(cairo_t* cr);
    bool drawSmall(cairo_t* cr, SmallRoad& shared);
    // Within drawTexts: a kept text of one small glyph straight onto the image.
    bool drawSmallGlyph(cairo_t* cr);
    bool drawKeptGlyph(cairo_t* cr, LayoutEntry& e);

    PangoContext* context = nullptr;  // owned
    PangoLayout* own = nullptr;       // owned: the layout of the step-by-step calls
    PangoLayout* layout = nullptr;    // not owned: own or a kept one
    LayoutCache* cache = nullptr;     // owned
    GlyphCache* glyphs = nullptr;     // owned
    FontNumbers* fonts = nullptr;     // owned: the fonts of the kept layouts' keys
    uint64_t nLayoutsMade = 0;
    uint64_t nSmallDrawn = 0;
    unsigned contextSerial = 0;  // of the context the kept layouts were made in
    uint64_t serialScope = 0;    // the clip scope that serial was last looked at in
    double originX = 0, originY = 0;
    double dOriginPointOffset = 0;
    double containerWidth = 0, containerHeight = 0;
    const LPaintContext* ppd = nullptr;  // not owned
    bool bIsTransparent = false;
    bool ellipsize = false;
    int fittingLines = -1;  // of the current layout; -1 until counted
    // The kept lines (and glyphs) of the current layout; null for the manager's own.
    LCocoaTextDrawing* drawing = nullptr;
    double measuredWidth = 0, measuredHeight = 0;
    // Of the last layout selected: its key's font number and device scale.
    unsigned keyFont = 0;
    double keyScale = 1;
    // What small texts drawn by one drawTexts share; null outside one.
    SmallRoad* road = nullptr;
};
