// The text engine behind measuring and drawing text boxes: one Pango layout per manager, set up
// from a paint context (font, colours, outline, shadow) and a text box format.
#pragma once

#include "llib/gtk/paintsurface.h"

struct _PangoLayout;
typedef struct _PangoLayout PangoLayout;
struct _PangoContext;
typedef struct _PangoContext PangoContext;

class LCocoaTextManagerImpl {
public:
    // The calling thread's manager (each thread has its own).
    static LCocoaTextManagerImpl& sharedTextManager();

    LCocoaTextManagerImpl();
    explicit LCocoaTextManagerImpl(const LPaintContext* paintContext);
    ~LCocoaTextManagerImpl();
    LCocoaTextManagerImpl(const LCocoaTextManagerImpl&) = delete;
    LCocoaTextManagerImpl& operator=(const LCocoaTextManagerImpl&) = delete;

    void measureText(const char* text, const LPaintContext* paintContext, const LDrawTextFormat& format,
                     const LBoundingBox2T<float>& box, float& width, float& height);
    void drawText(const char* text, LPaintContext* paintContext, const LDrawTextFormat& format,
                  const LBoundingBox2T<float>& box, bool background);

    void setPaintData(const LPaintContext* paintContext) { ppd = paintContext; }
    void setText(const char* text);
    void setBoundingRect(double x, double y, double w, double h);
    void setFormat(const LDrawTextFormat& format);
    void setTransparentBackground(bool transparent) { bIsTransparent = transparent; }
    void updateFont();
    // The size the text takes: the widest line and the height of the lines that fit the box.
    void measure(double& width, double& height);
    void draw(cairo_t* cr);

private:
    int FittingLines() const;

    PangoContext* context = nullptr;  // owned
    PangoLayout* layout = nullptr;    // owned
    double originX = 0, originY = 0;
    double dOriginPointOffset = 0;
    double containerWidth = 0, containerHeight = 0;
    const LPaintContext* ppd = nullptr;  // not owned
    bool bIsTransparent = false;
    bool ellipsize = false;
};
