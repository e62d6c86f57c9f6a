// A drawing surface that writes one PDF file through cairo's PDF surface. User coordinates have
// their origin at the page's top-left corner and y growing downwards.
#pragma once

#include <cstdint>

#include "llib/gen/papersize.h"
#include "llib/gen/stream.h"
#include "llib/graphics/brushinfo.h"
#include "llib/gtk/paintsurface.h"

typedef int32_t LPaperSizeOrientation;  // 1: landscape (width and height swapped)

class LPDFWriter : public LPaintSurface {
public:
    // Opens path for writing (a temporary file beside it, renamed over it when the document is
    // complete). An unknown paper id falls back to A4. Test IsOpen afterwards.
    LPDFWriter(const char* path, LPaperSizeID paper, LPaperSizeOrientation orientation, unsigned long dpi);
    // Completes the document when Close was not called; a failure then goes nowhere.
    ~LPDFWriter() override;
    LPDFWriter(const LPDFWriter&) = delete;
    LPDFWriter& operator=(const LPDFWriter&) = delete;

    // Whether the file could be created and nothing has failed so far.
    bool IsOpen() const;
    // Writes the end of the document and puts the file in place. False when the file could not
    // be created or written; the previous file at the path is then left as it was.
    [[nodiscard]] bool Close();

    // Starts a page of the writer's size with the page flip applied (y down from the top) and
    // raises the open-page count; EndPage undoes both and finishes the page.
    void BeginPage();
    void EndPage();

    void FillPath(const LBrushInfo& brush, const LGraphicsPath& path);
    void DrawPath(const LBrushInfo& brush, const LGraphicsPath& path, float width, const LLineStyle* style);
    // Top-left corner at point, in the brush info's colour and the paint context's font.
    void DrawTextGenericTypographic(const char* text, const LPointTemplate<float>& point, const LBrushInfo& brush);
    void TransformGet(LMatrix<float>& m) const;
    void TransformReset(const LMatrix<float>& m);

    LPaintContext paintContext;  // native context: the PDF context (null once closed or when none)
    float pageWidth = 0, pageHeight = 0;
    float resolution = 0;
    int openPageCount = 0;

private:
    static cairo_status_t WriteCallback(void* closure, const unsigned char* data, unsigned int length);

    cairo_surface_t* surface = nullptr;  // owned
    LOutputStreamFile file;
    bool failed = false;
    bool closed = false;
};
