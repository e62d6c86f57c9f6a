// The drawing interface of the document's scene nodes for screen, print and export, and the
// painter that draws on a paint context.
#pragma once

#include "llib/graphics/brushinfo.h"
#include "llib/gui/brush.h"
#include "llib/gui/font.h"
#include "llib/gui/geometry.h"

class LGraphicsPath;
class LImageBuffer;
class LPaintContext;
class LVectorImage;

class KDPainter {
public:
    KDPainter() = default;
    virtual ~KDPainter() = default;
    KDPainter(const KDPainter&) = delete;
    KDPainter& operator=(const KDPainter&) = delete;

    // Concatenates a transform.
    virtual void Transform(const LMatrix<float>& m) = 0;
    // Replaces the transform.
    virtual void TransformReset(const LMatrix<float>& m) = 0;
    virtual void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style) = 0;
    virtual void FillPath(const LBrushInfo& brush, const LGraphicsPath& path) = 0;
    virtual void SetFont(const LFontAttributes& font) = 0;
    virtual void SetTextColor(LGuiColorRef colour) = 0;
    virtual void SetTextColor(LGuiColorAlpha colour) = 0;
    virtual void DrawText(const char* text, unsigned long length, LPointTemplate<float> point) = 0;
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
    void SetFont(const LFontAttributes& font) override;
    void SetTextColor(LGuiColorRef colour) override;
    void SetTextColor(LGuiColorAlpha colour) override;
    void DrawText(const char* text, unsigned long length, LPointTemplate<float> point) override;
    void DrawImage(const LImageBuffer& image, float x, float y, float w, float h) override;
    // The image fills the box (w and h cut to whole units) at 96 dots per inch.
    void DrawImage(const LVectorImage& image, float x, float y, float w, float h) override;
    void DrawRotatedImage(const LImageBuffer& image, float x, float y, float w, float h) override;

    LPaintContext* context;  // not owned
};
