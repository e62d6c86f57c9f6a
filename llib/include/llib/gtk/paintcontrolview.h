// The native host of a custom-painted control: a view of the toolkit's family that paints its
// LPaintControl through the cairo paint surface at the window's scale factor, tells it its size,
// visibility and focus, and routes keys to it. Also the window operations that add paint
// controls and destroy them. Main thread only.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include "llib/gtk/viewbase.h"

class LPaintControl;
class LMacWindow;

struct LCocoaPaintControlImpl {
    LCocoaViewBaseView parent;
    LPaintControl* pPaintControl;  // not owned
    cairo_surface_t* imgLayer;     // owned reference, or null
    double layerAlpha;             // 0..1
    gboolean layerBacked;
    gboolean enabled;
    long _tag;
    // Scrolling inside an LCustomCocoaScrollView (the view is the visible area).
    GtkAdjustment* hadjustment;  // owned reference, or null
    GtkAdjustment* vadjustment;  // owned reference, or null
    double documentWidth;   // points
    double documentHeight;  // points
    unsigned int hscrollPolicy;
    unsigned int vscrollPolicy;
    // The last frame drawn, kept once the control scrolls: a scroll moves its pixels and only
    // what they do not cover is painted again.
    cairo_surface_t* kept;       // owned, or null; like the window's surface (on the X server)
    cairo_surface_t* keptSpare;  // owned, or null: what a scroll moves kept's pixels into
    cairo_surface_t* keptPaint;  // owned, or null: the image what kept lacks is painted in
    cairo_region_t* keptValid;   // device pixels of kept that show the control as it is now
    int keptWidth, keptHeight;     // points
    int keptScrollX, keptScrollY;  // device pixels kept is yet to be moved by
    GdkWindow* keptWindow;       // whose invalidations forget kept pixels, or null
    gboolean keepsFrame;
    gboolean keptOwnQueue;       // the scroll's own redraw is being queued
};

struct LCocoaPaintControlImplClass {
    LCocoaViewBaseViewClass parent_class;
};

GType l_cocoa_paint_control_impl_get_type();
bool LIsCocoaPaintControlImpl(GtkWidget* widget);
LCocoaPaintControlImpl* LCocoaPaintControlImplGet(GtkWidget* widget);  // null for other widgets

// initWithRect:cid:llibWindow: frame in points.
GtkWidget* LCocoaPaintControlImplNew(double x, double y, double w, double h, int cid, LWindow* window);
void LCocoaPaintControlImplSetPaintControl(GtkWidget* view, LPaintControl* control);
LPaintControl* LCocoaPaintControlImplGetPaintControl(GtkWidget* view);
// The view's own enabled flag; while it is clear no mouse events are delivered (keys are).
void LCocoaPaintControlImplSetEnabled(GtkWidget* view, bool enabled);
bool LCocoaPaintControlImplIsEnabled(GtkWidget* view);
void LCocoaPaintControlImplSetTag(GtkWidget* view, long tag);
long LCocoaPaintControlImplGetTag(GtkWidget* view);
// Rounds the view's size (the scroll view's for a document view) to pixels and calls the
// control's EvSize when it differs from the stored one.
void LCocoaPaintControlImplUpdatePaintControlSize(GtkWidget* view);
// The document size (points) of a document view; the scroll view's scrollers follow it.
void LCocoaPaintControlImplSetDocumentSize(GtkWidget* view, double w, double h);
// Moves what the view shows by (dx, dy) device pixels: the pixels of its last frame are moved
// and only the strips they leave, and what was invalidated meanwhile, are painted again. The
// control's painting must give the same pixels as a full repaint wherever it is moved to by whole
// pixels. The first call starts keeping the frames.
void LCocoaPaintControlImplScroll(GtkWidget* view, int dx, int dy);
// Redraws the window that holds view (or within, a widget that holds it) but for the view's area,
// whose pixels stay the view's own: for a redraw of the rest of the window while what the view
// shows is up to date (a scroll moved it, and each change invalidated what it touched).
void LCocoaPaintControlImplRedrawAround(GtkWidget* view, GtkWidget* within = nullptr);
void LCocoaPaintControlImplSetLayerBacked(GtkWidget* view, bool on);
// A layer-backed view shows image (referenced, not copied) at alpha / 255 instead of drawing.
void LCocoaPaintControlImplUpdateLayerWithImage(GtkWidget* view, cairo_surface_t* image, int width, int height,
                                                int alpha);

// Creation flags of AddPaintControl: byte 0 horizontal scrolling, byte 1 vertical scrolling,
// byte 5 layer-backed; bytes 2 to 4 are not read here.
struct LPaintControlFlags {
    bool bHScroll = false;
    bool bVScroll = false;
    unsigned char reserved[3] = {0, 0, 0};
    bool bLayerBacked = false;
};

// A paint-control view (inside a scroll view with either scrolling flag) with the id as tag,
// added to the window's view handle; frame in points. Null without a view handle.
GtkWidget* LMacWindowAddPaintControl(LMacWindow& window, int id);
GtkWidget* LMacWindowAddPaintControl(LMacWindow& window, int id, const LPaintControlFlags& flags);
GtkWidget* LMacWindowAddPaintControl(LMacWindow& window, int id, int x, int y, int w, int h,
                                     const LPaintControlFlags& flags);
// Unbinds the control of every paint-control view below view (tab pages included).
void LMacWindowDestroyPaintControls(GtkWidget* view);
