// The drawing interface of the document's scene nodes for screen, print and export: the painter
// over a paint context (screen, images, print preview), the print painter, and the painter over
// a document writer (PDF export and vector images).
#pragma once

#include <cstddef>

#include "llib/graphics/brushinfo.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"

class LGraphicsPath;
class LImageBuffer;
class LPaintContext;
class LPDFWriter;
class LVectorImage;
class LVectorImageWriter;

class KDPainter {
public:
    KDPainter() = default;
    virtual ~KDPainter() = default;
    KDPainter(const KDPainter&) = delete;
    KDPainter& operator=(const KDPainter&) = delete;

    // Concatenates a transform (m applies first).
    virtual void Transform(const LMatrix<float>& m) = 0;
    // Replaces the transform.
    virtual void TransformReset(const LMatrix<float>& m) = 0;
    virtual void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style) = 0;
    virtual void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) = 0;
    // FillPath in one colour of the path SetRectangle(x, y, w, h) makes.
    virtual void FillRectangle(const LGuiColorAlpha& colour, float x, float y, float w, float h);
    virtual void SetFont(const LFontAttributes& font) = 0;
    virtual void SetTextColor(LGuiColorRef colour) = 0;
    virtual void SetTextColor(LGuiColorAlpha colour) = 0;
    virtual void DrawText(const char* text, unsigned long length, LPointTemplate<float> point) = 0;
    // Texts of one font and colour: by default each set and drawn in turn.
    virtual void DrawTexts(const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces, size_t count);
    virtual void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) = 0;
    virtual void DrawImage(const LVectorImage& image, float x, float y, float w, float h) = 0;
    virtual void DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h) = 0;
};

class KDSurfacePainter : public KDPainter {
public:
    explicit KDSurfacePainter(LPaintContext& context_) : context(&context_) {}

    void Transform(const LMatrix<float>& m) override;
    void TransformReset(const LMatrix<float>& m) override;
    void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style) override;
    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) override;
    // Without a path object.
    void FillRectangle(const LGuiColorAlpha& colour, float x, float y, float w, float h) override;
    void SetFont(const LFontAttributes& font) override;
    void SetTextColor(LGuiColorRef colour) override;
    void SetTextColor(LGuiColorAlpha colour) override;
    void DrawText(const char* text, unsigned long length, LPointTemplate<float> point) override;
    // The font and colour set once, the texts drawn in one call.
    void DrawTexts(const LFontAttributes& font, LGuiColorRef colour, const LTextPiece* pieces, size_t count) override;
    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) override;
    // The image fills the box (w and h cut to whole units) at 96 dots per inch.
    void DrawImage(const LVectorImage& image, float x, float y, float w, float h) override;
    void DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h) override;

    LPaintContext* context;  // not owned

private:
    LFontAttributes lastFont;  // the font last set through this painter
    bool fontSet = false;
};

// Draws on a print session's paint context exactly as the surface painter does.
class KDPrintPainter : public KDSurfacePainter {
public:
    explicit KDPrintPainter(LPaintContext& context_) : KDSurfacePainter(context_) {}

    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) override;
    using KDSurfacePainter::DrawImage;
};

// Draws through a document writer: LPDFWriter or LVectorImageWriter. Text takes the painter's
// own copy of the text colour, alpha included.
template <class Writer>
class KDPainterTemplate : public KDPainter {
public:
    explicit KDPainterTemplate(Writer& writer_) : writer(&writer_) {}

    void Transform(const LMatrix<float>& m) override;
    void TransformReset(const LMatrix<float>& m) override;
    void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style) override;
    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) override;
    void SetFont(const LFontAttributes& font) override;
    void SetTextColor(LGuiColorRef colour) override;
    void SetTextColor(LGuiColorAlpha colour) override;
    // Nothing for a length of 0.
    void DrawText(const char* text, unsigned long length, LPointTemplate<float> point) override;
    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) override;
    void DrawImage(const LVectorImage& image, float x, float y, float w, float h) override;
    void DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h) override;

    Writer* writer;            // not owned
    LGuiColorAlpha textColour;  // the last SetTextColor
};

// What differs between the two writers.
template <>
void KDPainterTemplate<LPDFWriter>::Transform(const LMatrix<float>& m);
template <>
void KDPainterTemplate<LPDFWriter>::SetFont(const LFontAttributes& font);
template <>
void KDPainterTemplate<LPDFWriter>::SetTextColor(LGuiColorRef colour);
template <>
void KDPainterTemplate<LPDFWriter>::SetTextColor(LGuiColorAlpha colour);
template <>
void KDPainterTemplate<LPDFWriter>::DrawText(const char* text, unsigned long length, LPointTemplate<float> point);
template <>
void KDPainterTemplate<LPDFWriter>::DrawImage(const LImageBuffer& image, float x, float y, float w, float h);
template <>
void KDPainterTemplate<LPDFWriter>::DrawImage(const LVectorImage& image, float x, float y, float w, float h);
template <>
void KDPainterTemplate<LVectorImageWriter>::Transform(const LMatrix<float>& m);
template <>
void KDPainterTemplate<LVectorImageWriter>::SetFont(const LFontAttributes& font);
template <>
void KDPainterTemplate<LVectorImageWriter>::SetTextColor(LGuiColorRef colour);
template <>
void KDPainterTemplate<LVectorImageWriter>::SetTextColor(LGuiColorAlpha colour);
template <>
void KDPainterTemplate<LVectorImageWriter>::DrawText(const char* text, unsigned long length, LPointTemplate<float> point);
template <>
void KDPainterTemplate<LVectorImageWriter>::DrawImage(const LImageBuffer& image, float x, float y, float w, float h);
template <>
void KDPainterTemplate<LVectorImageWriter>::DrawImage(const LVectorImage& image, float x, float y, float w, float h);

extern template class KDPainterTemplate<LPDFWriter>;
extern template class KDPainterTemplate<LVectorImageWriter>;
