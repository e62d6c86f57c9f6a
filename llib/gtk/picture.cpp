// Picture controls: the view, its picture and the window operations.
#include "llib/gtk/picture.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "llib/gui/guiimage.h"
#include "staticsupport.h"

// --- The view ---

struct LCocoaImageControlImpl {
    // GObject needs the parent instance as the first member; the casts between GtkWidget and this
    // struct depend on it.
    GtkImage parent;
    LGuiCocoaImage* picture;  // owned; never null
};

struct LCocoaImageControlImplClass {
    GtkImageClass parent_class;
};

// The macro defines the get_type function and the parent_class pointer the overrides chain up
// through, and it expects class_init and init functions with exactly this prefix.
G_DEFINE_TYPE(LCocoaImageControlImpl, l_cocoa_image_control_impl, GTK_TYPE_IMAGE)

bool LIsCocoaImageControlImpl(GtkWidget* view)
{
    return view && G_TYPE_CHECK_INSTANCE_TYPE(view, l_cocoa_image_control_impl_get_type());
}

// Null and widgets of another type both give null, so the functions that start with this lookup
// ignore a wrong handle.
static LCocoaImageControlImpl* LCocoaImageControlImplGet(GtkWidget* view)
{
    return LIsCocoaImageControlImpl(view) ? reinterpret_cast<LCocoaImageControlImpl*>(view) : nullptr;
}

// Centred, scaled proportionally up or down to fit the box.
static void LPictureFit(const LGuiCocoaImage& picture, double boxW, double boxH, double& x, double& y, double& w,
                        double& h)
{
    int iw = 0, ih = 0;
    picture.GetSize(iw, ih);
    x = y = w = h = 0;
    // An empty picture or box leaves the zero rectangle, which the draw function takes as nothing
    // to paint. The test also keeps the divisions below away from zero.
    if (iw <= 0 || ih <= 0 || boxW <= 0 || boxH <= 0) return;
    // The smaller ratio wins, so the whole picture fits. A 200 x 100 picture in a 100 x 100 box
    // has ratios 0.5 and 1: it becomes 100 x 50, placed at x 0, y 25.
    double scale = boxW / iw < boxH / ih ? boxW / iw : boxH / ih;
    w = iw * scale;
    h = ih * scale;
    x = (boxW - w) / 2;
    y = (boxH - h) / 2;
}

// Does not chain up to GtkImage: what is shown comes from the picture member, and the GtkImage's
// own content stays unused.
static gboolean l_cocoa_image_control_impl_draw(GtkWidget* widget, cairo_t* cr)
{
    LCocoaImageControlImpl* self = reinterpret_cast<LCocoaImageControlImpl*>(widget);
    LGuiImageRect destination;
    LPictureFit(*self->picture, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget),
                destination.x, destination.y, destination.width, destination.height);
    if (destination.width > 0) self->picture->Draw(cr, destination, LGuiImageRect(), 1);
    return FALSE;
}

// FALSE lets the press travel on to other handlers after the edit control has lost the focus.
static gboolean LPictureButtonPress(GtkWidget* view, GdkEventButton*, gpointer)
{
    LCocoaViewCategory::loseEditControlFocus(view);
    return FALSE;
}

static void l_cocoa_image_control_impl_realize(GtkWidget* widget)
{
    // The parent is realized first, so the widget's own state is ready when the input window is
    // made. Unrealize and unmap run in the opposite order.
    GTK_WIDGET_CLASS(l_cocoa_image_control_impl_parent_class)->realize(widget);
    LStaticsInputWindowRealize(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
}

static void l_cocoa_image_control_impl_unrealize(GtkWidget* widget)
{
    LStaticsInputWindowUnrealize(widget);
    GTK_WIDGET_CLASS(l_cocoa_image_control_impl_parent_class)->unrealize(widget);
}

static void l_cocoa_image_control_impl_map(GtkWidget* widget)
{
    GTK_WIDGET_CLASS(l_cocoa_image_control_impl_parent_class)->map(widget);
    LStaticsInputWindowMap(widget);
}

static void l_cocoa_image_control_impl_unmap(GtkWidget* widget)
{
    LStaticsInputWindowUnmap(widget);
    GTK_WIDGET_CLASS(l_cocoa_image_control_impl_parent_class)->unmap(widget);
}

static void l_cocoa_image_control_impl_size_allocate(GtkWidget* widget, GtkAllocation* allocation)
{
    // Chaining up first stores the new allocation; the helper gets just the widget and has to read
    // it from there.
    GTK_WIDGET_CLASS(l_cocoa_image_control_impl_parent_class)->size_allocate(widget, allocation);
    LStaticsInputWindowAllocate(widget);
}

static void l_cocoa_image_control_impl_finalize(GObject* object)
{
    LCocoaImageControlImpl* self = reinterpret_cast<LCocoaImageControlImpl*>(object);
    // What this type owns is released before chaining up, as GObject finalizers must do.
    delete self->picture;
    self->picture = nullptr;
    G_OBJECT_CLASS(l_cocoa_image_control_impl_parent_class)->finalize(object);
}

static void l_cocoa_image_control_impl_class_init(LCocoaImageControlImplClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->draw = l_cocoa_image_control_impl_draw;
    widgetClass->realize = l_cocoa_image_control_impl_realize;
    widgetClass->unrealize = l_cocoa_image_control_impl_unrealize;
    widgetClass->map = l_cocoa_image_control_impl_map;
    widgetClass->unmap = l_cocoa_image_control_impl_unmap;
    widgetClass->size_allocate = l_cocoa_image_control_impl_size_allocate;
    LStaticsInstallFrameSizing(widgetClass);
    G_OBJECT_CLASS(klass)->finalize = l_cocoa_image_control_impl_finalize;
}

static void l_cocoa_image_control_impl_init(LCocoaImageControlImpl* self)
{
    // Runs inside g_object_new, so the picture exists before anyone gets the widget. This is why
    // no other function tests the pointer for null.
    self->picture = new LGuiCocoaImage;
    g_signal_connect(self, "button-press-event", G_CALLBACK(LPictureButtonPress), nullptr);
}

// The new widget starts with a floating reference, which the container it is put into takes over.
GtkWidget* LCocoaImageControlImplNew(double x, double y, double w, double h)
{
    GtkWidget* view = GTK_WIDGET(g_object_new(l_cocoa_image_control_impl_get_type(), nullptr));
    LViewSetFrame(view, x, y, w, h);
    return view;
}

// After a new picture: a frame without width or height takes the picture's size.
static void LPicturePictureChanged(GtkWidget* view)
{
    LCocoaImageControlImpl* self = reinterpret_cast<LCocoaImageControlImpl*>(view);
    double x, y, w, h;
    LViewGetFrame(view, x, y, w, h);
    // One missing side is enough to replace both: a 50 x 0 frame with a 32 x 16 picture becomes 32
    // x 16 at the same position.
    if (w == 0 || h == 0) {
        int iw = 0, ih = 0;
        self->picture->GetSize(iw, ih);
        LViewSetFrame(view, x, y, iw, ih);
    }
    gtk_widget_queue_draw(view);
}

void LCocoaImageControlImplSetImageWithResourceName(GtkWidget* view, const char* name)
{
    LCocoaImageControlImpl* self = LCocoaImageControlImplGet(view);
    if (!self) return;
    // Loading goes into a local picture. A null name or a failed load empties it, so the control
    // then loses its old picture instead of keeping it.
    LGuiCocoaImage loaded;
    if (!name || !loaded.LoadFromResource(name)) loaded.ReleaseImage();
    *self->picture = loaded;
    LPicturePictureChanged(view);
}

void LCocoaImageControlImplSetImageWithResourceID(GtkWidget* view, int resourceId)
{
    // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char name[16];
    snprintf(name, sizeof name, "%d", resourceId);
    LCocoaImageControlImplSetImageWithResourceName(view, name);
}

void LCocoaImageControlImplSetImageWithResourceImage(GtkWidget* view, const LGuiCocoaImage& image)
{
    LCocoaImageControlImpl* self = LCocoaImageControlImplGet(view);
    if (!self) return;
    *self->picture = image;
    LPicturePictureChanged(view);
}

void LCocoaImageControlImplGetImageSize(GtkWidget* view, int& width, int& height)
{
    // Set first, so a view that is not a picture control reports 0 x 0.
    width = height = 0;
    if (LCocoaImageControlImpl* self = LCocoaImageControlImplGet(view)) self->picture->GetSize(width, height);
}

void LCocoaImageControlImplGetImageRect(GtkWidget* view, double& x, double& y, double& w, double& h)
{
    x = y = w = h = 0;
    LCocoaImageControlImpl* self = LCocoaImageControlImplGet(view);
    if (!self) return;
    double fx, fy, fw, fh;
    LViewGetFrame(view, fx, fy, fw, fh);
    // The same fit as in drawing, so the result is relative to the control's top left corner, not
    // to the content view.
    LPictureFit(*self->picture, fw, fh, x, y, w, h);
}

// --- Window operations ---

// Client pixels to points in the content view.
static void LPictureAdd(LMacWindow& window, int id, int iconId, int x, int y, int w, int h, bool icon)
{
    if (!window.hView) return;
    // Both values are pixels here, so the toolbar goes off before the division. With a toolbar of
    // 40 and scale 2, y 140 becomes (140 - 40) / 2 = 50 points.
    if (window.bHasNativeWindow) y -= LMacWindow::GetToolbarHeightPixels(window.hView);
    double scale = window.GetBackingScaleFactor();
    GtkWidget* view = LCocoaImageControlImplNew(x / scale, y / scale, w / scale, h / scale);
    LCocoaViewCategory::setTag(view, id);
    if (!LStaticsAddToContentView(window, view, false)) return;
    // Comes last, so the picture is loaded just for a view that was really added. An icon id of 0
    // or less leaves the control empty.
    if (icon && iconId > 0) LCocoaImageControlImplSetImageWithResourceID(view, iconId);
}

void LMacWindow::AddBitmap(int id, int x, int y, int w, int h)
{
    // Starts without a picture; SetPictureImageTransparent can supply one later through the id.
    LPictureAdd(*this, id, 0, x, y, w, h, false);
}

void LMacWindow::AddIcon(int id, int iconId, int x, int y, int w, int h)
{
    LPictureAdd(*this, id, iconId, x, y, w, h, true);
}

void LMacWindow::SetPictureImageTransparent(int id, int imageId)
{
    LCocoaImageControlImplSetImageWithResourceID(GetControlHandle(hView, id), imageId);
}

void LMacWindow::SetIconIcon(int id, const LGuiIcon& icon)
{
    LCocoaImageControlImpl* self = LCocoaImageControlImplGet(GetControlHandle(hView, id));
    if (!self) return;
    // The frame stays as it is.
    *self->picture = icon;
    // The next draw scales the new icon into the existing frame, so a redraw is all that is
    // needed.
    gtk_widget_queue_draw(GTK_WIDGET(self));
}
