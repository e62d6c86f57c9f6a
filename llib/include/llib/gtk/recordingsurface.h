// A drawing surface that draws nothing: every drawing call becomes an element of the vector
// image it is, with the current transform as the element's transform; saved as SVG.
#pragma once

#include <cstdint>

#include "llib/graphics/vectorimage.h"
#include "llib/gtk/paintsurface.h"

class LImageBufferPainter;

class LVectorImageWriter : public LVectorImage {
public:
    // The recorded image is width by height pixels at dpi. A path that does not fit the output
    // field records everything, and every flush answers 2.
    LVectorImageWriter(LProcessInterface& job, const char* path, float width, float height, int dpi);
    // Flushes when a path is set and Close was not called; a failed flush is reported through
    // the job's SetError, since nothing else can hear it here.
    ~LVectorImageWriter();
    LVectorImageWriter(const LVectorImageWriter&) = delete;
    LVectorImageWriter& operator=(const LVectorImageWriter&) = delete;

    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path);
    void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style);
    void DrawImage(const LImageBuffer& buffer, float x, float y, float width, float height);
    void DrawTextGenericTypographic(const char* text, unsigned long length, const LPointTemplate<float>& point,
                                    const LBrushInfo& brush);
    void DrawTextGenericTypographicOutline(const char* text, const LBoundingBox2T<float>& box,
                                           const LDrawTextFormat& format, const LBrushInfo& stroke,
                                           const LBrushInfo& fill, float width);
    static void SetLineStyle(LVectorImageShape& shape, const LLineStyle* style);
    void TransformReset(const LMatrix<float>& m) { currentTransform = m; }

    // Saves the recorded image to the output path (the whole file each time): 0 done, 2 when
    // the extension is not SVG's, the path did not fit, or the file could not be written.
    [[nodiscard]] LProcessResult Flush();
    // Flushes and stops the destructor from flushing again; the flush's result.
    [[nodiscard]] LProcessResult Close();

    char outputPath[260] = {};  // empty: never saved
    bool pathRefused = false;   // the path given was longer than the field holds
    LFontAttributes currentFont;
    LBrushInfo textBrush;  // solid opaque white
    int dpi;
    LImageBuffer* measuringImage = nullptr;          // owned
    LImageBufferPainter* measuringPainter = nullptr;  // owned
    LProcessInterface& job;
    LMatrix<float> currentTransform;
    // Given to what is recorded next: the spread method of gradients, and the clip in the
    // coordinates of the recorded element (empty: none).
    LVectorImageGradientSpreadMethodType spreadMethod = LVectorImageGradientSpreadPad;
    LGraphicsPath currentClip;

private:
    void Record(LVectorImageElement* element);
    bool closed = false;
    LVectorImagePathStore store;  // the recorded elements and their commands
};

// A text with one segment per laid-out line of the area, in the area's transform; null when the
// area has no text or wrapping finds no line. The caller deletes the result.
LVectorImageText* LVectorImageTextAreaConvertToVectorText(const LVectorImageTextArea& area);
// Replaces *result (deleting the old text) by the area's text; leaves it when there is none.
void LVectorImageTextAreaConvertToVectorText(const LVectorImageTextArea& area, LVectorImageText*& result);
