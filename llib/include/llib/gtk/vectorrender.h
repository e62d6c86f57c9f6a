// Drawing a vector image onto a surface (a paint context, the PDF surface or the recording
// surface), rasterising it into an image buffer, and the conversions between the model's path
// commands and graphics paths.
#pragma once

#include <cstdint>
#include <vector>

#include "llib/gen/process.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/graphics/vectorimage.h"
#include "llib/gtk/paintsurface.h"

class LPDFWriter;
class LVectorImageWriter;
class LImageBufferPainter;

// --- Path conversions ---

// Replaces the contents of out by the path element's commands (smooth curves are not drawn).
void LVectorImagePathConvertToGraphicsPath(const LVectorImagePath& element, LGraphicsPath& out);
// Appends one command per piece of each segment of path that has points, held in blocks from
// store when one is given.
void LVectorImagePathAddGraphicsPath(LVectorImagePath& element, const LGraphicsPath& path,
                                     LVectorImagePathStore* store = nullptr);

// --- Brushes and line styles as the paint context receives them ---

// The paint context's brush for a brush info: null for type 0 and types above 3. Gradients get
// an end stop at 0 and at 1 (19 and 20 stored stops keep only the first 18 between them);
// radial stops count from the rim in both. The caller deletes the brush.
LGuiBrush* LVectorImageCreateGuiBrush(const LBrushInfo& brush, LVectorImageGradientSpreadMethodType spread);
// The line style of a stroke; custom dash lengths are turned into line widths in dashes, which
// must outlive the style.
void LVectorImageLineStyleFromStroke(const LVectorImageStrokeInfo& stroke, LLineStyle& style,
                                     LSizedArray<float>& dashes);

// --- The renderer ---

template <class Surface>
struct LVectorImageRenderBrush {
    typedef LBrushInfo type;
};
template <>
struct LVectorImageRenderBrush<LPaintContext> {
    typedef LGuiBrush type;
};

// Construct, Execute once, destroy. Instantiated for LPaintContext, LPDFWriter and
// LVectorImageWriter.
template <class Surface>
class LVectorImageRender {
public:
    typedef typename LVectorImageRenderBrush<Surface>::type Brush;

    // width and height: the size in surface units the image fills; dpi: their resolution.
    LVectorImageRender(const LVectorImage& image, Surface& surface, int width, int height, int dpi);
    ~LVectorImageRender();
    LVectorImageRender(const LVectorImageRender&) = delete;
    LVectorImageRender& operator=(const LVectorImageRender&) = delete;

    // 0 when everything was drawn, 1 when the job was stopped between elements.
    [[nodiscard]] LProcessResult Execute(LProcessInterface& job);

    float GetScaleX() const { return scaleX; }
    float GetScaleY() const { return scaleY; }

private:
    void DrawCircle(const LVectorImageCircle& e);
    void DrawEllipse(const LVectorImageEllipse& e);
    void DrawLine(const LVectorImageLine& e);
    void DrawPolygon(const LVectorImagePolygon& e);
    void DrawPolyline(const LVectorImagePolyline& e);
    void DrawRect(const LVectorImageRect& e);
    void DrawPath(const LVectorImagePath& e);
    void DrawImage(const LVectorImageImage& e);
    void DrawText(const LVectorImageText& e);
    void DrawTextArea(const LVectorImageTextArea& e);
    void DrawGraphicsPath(LGraphicsPath& path, const LVectorImageShape& shape);
    void CreateBrush(const LBrushInfo& info, Brush*& slot, LVectorImageGradientSpreadMethodType spread);
    void ReleaseBrush(Brush*& slot);
    bool SetClip(const LVectorImageElement& element);
    void ResetClip(bool set);
    void SaveTransform();
    void RestoreTransform();
    void Concatenate(const LMatrix<float>& m);
    // Opens the groups the element starts: on cairo each is drawn apart, except that groups
    // holding only this element fold into its paint when it has just one; elsewhere all fold.
    void BeginGroups(const LVectorImageElement& e);
    // Lays down the innermost count open groups at their opacity.
    void EndGroups(uint64_t count);
    // brush faded by the folded groups; scratch holds the faded copy.
    const LBrushInfo& Faded(const LBrushInfo& brush, LBrushInfo& scratch) const;

    const LVectorImage& image;
    Brush* fillBrush = nullptr;    // owned while an element is drawn
    Brush* strokeBrush = nullptr;  // owned while an element is drawn
    float scaleX = 1, scaleY = 1;
    float originX = 0, originY = 0;
    LMatrix<float> savedTransform;
    struct Group {
        float opacity;
        bool drawnApart;
        double pixels;  // of its surface when drawn apart
    };
    std::vector<Group> groups;  // open, innermost last
    double apartPixels = 0;     // the pixels of the groups drawn apart so far
    double apartBudget = -1;    // how many may be; set with the first group
    // The clip of the element being drawn: the clip levels set, and the cuts that are unions of
    // shapes, whose masks lay the element down once it is drawn apart.
    const LVectorImageElement* clipElement = nullptr;  // not owned
    int clipLevels = 0;
    std::vector<const LVectorImageClipShape*> unitedCuts;  // not owned; each a cut's first shape
    float fade = 1;             // the product of the open groups' opacities that fold into paints
    Surface& surface;
    LImageBuffer* measuringImage = nullptr;           // owned, 1 by 1; made with the first text
    LImageBufferPainter* measuringPainter = nullptr;  // owned
};

extern template class LVectorImageRender<LPaintContext>;
extern template class LVectorImageRender<LPDFWriter>;
extern template class LVectorImageRender<LVectorImageWriter>;

// --- Entry points ---

struct LVectorImageImageBufferSaveData {
    int width = 0;   // 0 or less: from the image
    int height = 0;  // 0 or less: from the image
    int dpi = 96;
};

// The pixel size LVectorImageSaveImageBuffer allocates; false when the view box (after the
// fall-back to the image size) is empty or the size does not fit the pixel limit.
[[nodiscard]] bool LVectorImageComputeImageBufferSize(const LVectorImage& image,
                                                      const LVectorImageImageBufferSaveData& data, int& width,
                                                      int& height);
// Rasterises the image into out at the computed size (fitted into the wanted size, aspect kept,
// at most 150,000,000 pixels), cleared to transparent white first. 2 for an empty view box or
// a failed allocation (out untouched for the view box), 1 when stopped.
[[nodiscard]] LProcessResult LVectorImageSaveImageBuffer(LProcessInterface& job, LImageBuffer& out,
                                                         const LVectorImage& image,
                                                         const LVectorImageImageBufferSaveData& data);
// Draws the image into width by height surface units at the surface's current transform.
[[nodiscard]] LProcessResult LVectorImageSaveSurfaceRender(LProcessInterface& job, LPaintContext& surface,
                                                           const LVectorImage& image,
                                                           const LVectorImageImageBufferSaveData& data);
[[nodiscard]] LProcessResult LVectorImageSaveSurfaceRender(LProcessInterface& job, LPDFWriter& surface,
                                                           const LVectorImage& image,
                                                           const LVectorImageImageBufferSaveData& data);
[[nodiscard]] LProcessResult LVectorImageSaveSurfaceRender(LProcessInterface& job, LVectorImageWriter& surface,
                                                           const LVectorImage& image,
                                                           const LVectorImageImageBufferSaveData& data);

// Makes the image front end open SVG files (read at 96 dots per inch, rasterised at their
// natural size) and lets the SVG writer lay out text areas. Call once at toolkit start-up.
void LVectorImageInstallRasteriser();
