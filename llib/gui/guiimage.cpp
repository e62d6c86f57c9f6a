// GUI images over cairo image surfaces, decoded by gdk-pixbuf; cursors through GDK.
#include "llib/gui/guiimage.h"

#include <cairo.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "llib/gen/file.h"
#include "llib/gui/graphicspath.h"
#include "llib/unix/file.h"

// Pictures larger than this are refused before they are decoded.
static constexpr int kLGuiImageMaxSide = 30000;
// A picture can keep both sides within the limit and still be refused here: 30000 by 30000 is 900
// million pixels against a limit of 268435456. At exactly the limit, such as 16384 by 16384, it is
// still read, and takes 1 GiB as ARGB32.
static constexpr int64_t kLGuiImageMaxPixels = int64_t(1) << 28;

// The callers here pass a buffer of kLFilePathSize bytes. It is emptied first, so it holds an
// empty string when the application's folder is not found.
bool LGuiGetResourceFolder(char* path)
{
    char root[kLFilePathSize];
    path[0] = 0;
    if (!LGetInstalledApplicationResourcesFolder(root, sizeof root)) return false;
    return LFile::_MakeFilePath(path, root, "resources", "");
}

// "<resources>/<kind>/<name>.<extension>"; false when it does not fit.
static bool LGuiResourcePath(char* path, const char* kind, const char* name, const char* extension)
{
    char folder[kLFilePathSize];
    if (!name || !*name || !LGuiGetResourceFolder(folder)) return false;
    const int n = snprintf(path, kLFilePathSize, "%s/%s/%s.%s", folder, kind, name, extension);
    // snprintf returns the length it needed, not what it wrote, so a result of the buffer size or
    // more means a cut path. That could name another file, so it is cleared.
    if (n < 0 || n >= int(kLFilePathSize)) {
        path[0] = 0;
        return false;
    }
    return true;
}

// --- Surfaces ---

// A premultiplied ARGB32 surface of the pixbuf; null when none could be made.
static cairo_surface_t* LGuiSurfaceFromPixbuf(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // The loop below reads one byte per channel and three or four channels per pixel; other
    // layouts are turned away before a surface is made.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    const guchar* from = gdk_pixbuf_read_pixels(pixbuf);
    const int fromStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* to = cairo_image_surface_get_data(surface);
    const int toStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const guchar* s = from + size_t(y) * fromStride;
        uint32_t* d = reinterpret_cast<uint32_t*>(to + size_t(y) * toStride);
        for (int x = 0; x < width; ++x, s += channels) {
            const unsigned a = channels == 4 ? s[3] : 255;
            // Adding 127 before the division rounds to the nearest value: a channel of 200 at
            // alpha 128 gives (25600 + 127) / 255 = 100. At alpha 255 the channel comes out
            // unchanged.
            const unsigned r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
            d[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    // The pixels were written behind cairo's back; without this call cairo may go on using what it
    // had cached of the surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

static cairo_surface_t* LGuiSurfaceFromFile(const char* path)
{
    if (!path || !*path) return nullptr;
    int width = 0, height = 0;
    // The size is taken from the file's header, so an oversized picture is refused before memory
    // for its pixels is asked for.
    if (!gdk_pixbuf_get_file_info(path, &width, &height)) return nullptr;
    if (width <= 0 || height <= 0 || width > kLGuiImageMaxSide || height > kLGuiImageMaxSide ||
        int64_t(width) * height > kLGuiImageMaxPixels)
        return nullptr;
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path, &error);
    if (error) g_error_free(error);
    if (!pixbuf) return nullptr;
    cairo_surface_t* surface = LGuiSurfaceFromPixbuf(pixbuf);
    g_object_unref(pixbuf);
    return surface;
}

// --- LGuiCocoaImage ---

LGuiCocoaImage::LGuiCocoaImage(const LGuiCocoaImage& other)
    : image(other.image ? cairo_surface_reference(other.image) : nullptr),
      image2x(other.image2x ? cairo_surface_reference(other.image2x) : nullptr)
{
}

// The two objects share the surfaces by reference count; no pixels are copied. Code that changes
// pixels must therefore work on a copy of its own, as LGuiFilter does.
LGuiCocoaImage& LGuiCocoaImage::operator=(const LGuiCocoaImage& other)
{
    if (this != &other) {
        cairo_surface_t* a = other.image ? cairo_surface_reference(other.image) : nullptr;
        cairo_surface_t* b = other.image2x ? cairo_surface_reference(other.image2x) : nullptr;
        AdoptSurfaces(a, b);
    }
    return *this;
}

LGuiCocoaImage::~LGuiCocoaImage()
{
    ReleaseImage();
}

void LGuiCocoaImage::ReleaseImage()
{
    AdoptSurfaces(nullptr, nullptr);
}

// Takes over the caller's references and drops the ones held before. A caller that wants to keep
// its surfaces must add references first. There is never a finer picture without a plain one: if
// only surface2x is given, it is released and the image ends up empty.
void LGuiCocoaImage::AdoptSurfaces(cairo_surface_t* surface, cairo_surface_t* surface2x)
{
    if (image) cairo_surface_destroy(image);
    if (image2x) cairo_surface_destroy(image2x);
    image = surface;
    image2x = surface ? surface2x : nullptr;
    if (!surface && surface2x) cairo_surface_destroy(surface2x);
}

// The old pictures go first, so a failed load leaves the image empty rather than showing the
// previous one. A file gives only the plain picture; image2x stays null.
bool LGuiCocoaImage::LoadFromFile(const char* path)
{
    ReleaseImage();
    image = LGuiSurfaceFromFile(path);
    return image != nullptr;
}

// The first format with an existing file decides: if that file cannot be decoded, the later
// formats are not tried. With no file at all the image keeps what it held, so a caller who needs a
// clean failure must call ReleaseImage first.
bool LGuiCocoaImage::LoadFromResource(const char* name)
{
    static const char* const kFormats[3] = {"tiff", "icns", "png"};
    char path[kLFilePathSize];
    for (const char* format : kFormats) {
        if (!LGuiResourcePath(path, format, name, format) || !LFile::TestFileExists(path)) continue;
        return LoadFromFile(path);
    }
    return false;
}

// The caller keeps its own references, since new ones are taken before the old surfaces are let
// go. That also makes it possible to pass in a surface this image already holds. A null surface
// changes nothing.
void LGuiCocoaImage::CreateFromCGImage(cairo_surface_t* surface, cairo_surface_t* surface2x)
{
    if (!surface) return;
    AdoptSurfaces(cairo_surface_reference(surface), surface2x ? cairo_surface_reference(surface2x) : nullptr);
}

// The size is that of the plain picture, even when a finer one is held, so layout does not depend
// on the screen's density. It is 0 by 0 for an empty image or a surface without pixels of its own.
void LGuiCocoaImage::GetSize(int& width, int& height) const
{
    width = height = 0;
    if (!image || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE) return;
    width = cairo_image_surface_get_width(image);
    height = cairo_image_surface_get_height(image);
}

void LGuiCocoaImage::Draw(cairo_t* context, const LGuiImageRect& destination, const LGuiImageRect& source,
                          double opacity) const
{
    if (!context || !image) return;
    int width = 0, height = 0;
    GetSize(width, height);
    LGuiImageRect from = source;
    // Four zeros stand for the whole picture. A source with no width but another x or y is not
    // replaced, and the next line then draws nothing.
    if (from.x == 0 && from.y == 0 && from.width == 0 && from.height == 0) from = {0, 0, double(width), double(height)};
    if (from.width <= 0 || from.height <= 0 || destination.width <= 0 || destination.height <= 0) return;

    // The finer picture serves destinations drawn at more than one and a half device pixels a point.
    cairo_surface_t* surface = image;
    double density = 1;
    if (image2x) {
        // The width is measured as a vector in device pixels, so a rotated context is handled too.
        // With a source and a destination 16 wide and a context scaled by 2, the length is 32,
        // above 1.5 * 16 = 24, and the finer picture is taken.
        double dx = destination.width, dy = 0;
        cairo_user_to_device_distance(context, &dx, &dy);
        if (std::hypot(dx, dy) > 1.5 * from.width) {
            surface = image2x;
            // Source rectangles are given in pixels of the plain picture. The ratio of the widths,
            // 2 for pictures 32 and 16 wide, brings the finer one to the same units.
            density = double(cairo_image_surface_get_width(image2x)) / (width > 0 ? width : 1);
        }
    }
    cairo_save(context);
    // The paint below fills the whole clip. Without this rectangle, the parts of the picture
    // outside the source would show around the destination.
    cairo_rectangle(context, destination.x, destination.y, destination.width, destination.height);
    LPaintNoteClip();
    cairo_clip(context);
    // cairo applies the transform added last first. For a destination at x 100, 32 wide, and a
    // source at x 8, 16 wide, pixel 24 of a picture with density 2 becomes 12, then 4, then 8, and
    // lands at 108.
    cairo_translate(context, destination.x, destination.y);
    cairo_scale(context, destination.width / from.width, destination.height / from.height);
    cairo_translate(context, -from.x, -from.y);
    cairo_scale(context, 1 / density, 1 / density);
    // This has to follow the transforms, because cairo fixes a source to the user space in force
    // when it is set.
    cairo_set_source_surface(context, surface, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
    cairo_paint_with_alpha(context, opacity);
    cairo_restore(context);
}

// --- LGuiImage ---

void LGuiImage::Draw(cairo_t* context, int x, int y, int width, int height) const
{
    DrawTransparent(context, x, y, width, height, 1.0);
}

void LGuiImage::Draw(cairo_t* context, int x, int y) const
{
    DrawTransparent(context, x, y, 1.0);
}

// The empty source rectangle passed on selects the whole picture, which is stretched to the given
// width and height.
void LGuiImage::DrawTransparent(cairo_t* context, int x, int y, int width, int height, double opacity) const
{
    if (IsEmpty()) return;
    LGuiCocoaImage::Draw(context, {double(x), double(y), double(width), double(height)}, {}, opacity);
}

void LGuiImage::DrawTransparent(cairo_t* context, int x, int y, double opacity) const
{
    int width = 0, height = 0;
    GetSize(width, height);
    DrawTransparent(context, x, y, width, height, opacity);
}

// --- LGuiJPG ---

const char* const LGuiJPG::SupportedFormats[5] = {"cur", "icns", "tiff", "png", "jpg"};

// Folder and extension are the same word, so the name 12 is looked for first as cur/12.cur. As
// with the other images, the first file that exists settles the result, even if it fails to load.
bool LGuiJPG::LoadFromResource(const char* name)
{
    char path[kLFilePathSize];
    for (const char* format : SupportedFormats) {
        if (!LGuiResourcePath(path, format, name, format) || !LFile::TestFileExists(path)) continue;
        return LoadFromFile(path);
    }
    return false;
}

// --- LGuiIcon ---

LGuiIcon::LGuiIcon(int number)
{
    char name[16];
    snprintf(name, sizeof name, "%d", number);
    LoadIcon(name);
}

// The result of the load is not needed: the width is read from whatever picture is held
// afterwards, and is 0 for none. When no file is found an earlier picture stays, and its width is
// returned.
int LGuiIcon::LoadIcon(const char* name)
{
    (void)LGuiCocoaImage::LoadFromResource(name);
    int h = 0;
    GetSize(width, h);
    return width;
}

bool LGuiIcon::LoadFromResource(int number)
{
    // Emptied first because LoadIcon leaves an old picture in place when there is no file, and
    // that would count as success below.
    ReleaseImage();
    width = 0;
    char name[16];
    snprintf(name, sizeof name, "%d", number);
    LoadIcon(name);
    return !IsEmpty();
}

// --- Button looks ---

bool LGuiBitmapEnabledDisabled::LoadFromResource(int number)
{
    // Once a source is loaded the number is not looked at again. Another number takes effect only
    // after Invalidate.
    if (!source.IsEmpty()) return true;
    char name[16];
    snprintf(name, sizeof name, "%d", number);
    if (source.LoadFromResource(name)) CreateDisabledAndDown();
    return !source.IsEmpty();
}

// Needs a loaded source; from an empty one all three looks end up empty. The helper reads normal,
// so normal has to be set before it is made.
void LGuiBitmapEnabledDisabled::CreateDisabledAndDown()
{
    disabled.ReleaseImage();
    normal.ReleaseImage();
    pressed.ReleaseImage();
    normal = source;
    LBitmapVariationHelper helper(normal);
    helper.CreateVariationDisabled(disabled);
    helper.CreateVariationDown(pressed);
}

void LGuiBitmapEnabledDisabled::Invalidate()
{
    if (source.IsEmpty()) return;
    source.ReleaseImage();
    disabled.ReleaseImage();
    normal.ReleaseImage();
    pressed.ReleaseImage();
}

LBitmapVariationHelper::LBitmapVariationHelper(const LGuiCocoaImage& picture_) : picture(picture_)
{
    picture.GetSize(width, height);
}

// A private ARGB32 copy of any surface, or null.
static cairo_surface_t* LGuiCopyToARGB32(cairo_surface_t* from)
{
    if (!from || cairo_surface_get_type(from) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
    const int w = cairo_image_surface_get_width(from), h = cairo_image_surface_get_height(from);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_t* cr = cairo_create(copy);
    // The default operator would blend; this one replaces the pixels of the copy, alpha included,
    // with those of the original.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return copy;
}

// Runs f(r, g, b, a) over straight (not premultiplied) channels 0..1 of a copy of the surface.
template <class F>
static cairo_surface_t* LGuiFilter(cairo_surface_t* from, F f)
{
    cairo_surface_t* surface = LGuiCopyToARGB32(from);
    if (!surface) return nullptr;
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Values outside 0 to 1 are clamped and the rest rounded to the nearest byte, so 0.5 gives
    // 128.
    auto byte = [](double v) { return unsigned(v <= 0 ? 0 : v >= 1 ? 255 : v * 255 + 0.5); };
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const unsigned a8 = p >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero. It stays as it is and f is not called for it.
            if (a8 == 0) continue;
            double a = a8 / 255.0;
            double r = ((p >> 16) & 255) / 255.0 / a, g = ((p >> 8) & 255) / 255.0 / a, b = (p & 255) / 255.0 / a;
            f(r, g, b, a);
            // Alpha is rounded first and the colours are multiplied by the rounded value. A
            // channel of at most 1 then cannot exceed its alpha byte, as premultiplied pixels
            // require.
            const unsigned na = byte(a);
            const double pa = na / 255.0;
            row[x] = na << 24 | byte(r * pa) << 16 | byte(g * pa) << 8 | byte(b * pa);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* LBitmapVariationHelper::ApplyGreyedTransparencyFilter(cairo_surface_t* representation,
                                                                       double alphaScale, double redWeight,
                                                                       double greenWeight, double blueWeight)
{
    // With the weights and scale used for disabled pictures, opaque pure red becomes grey 0.3 at
    // alpha 0.5: alpha byte 128 and colour bytes 38 after premultiplying.
    return LGuiFilter(representation, [=](double& r, double& g, double& b, double& a) {
        const double grey = redWeight * r + greenWeight * g + blueWeight * b;
        r = g = b = grey;
        a *= alphaScale;
    });
}

cairo_surface_t* LBitmapVariationHelper::ApplyColorControls(cairo_surface_t* representation, double saturation,
                                                            double brightness, double contrast)
{
    return LGuiFilter(representation, [=](double& r, double& g, double& b, double&) {
        // Saturation moves each channel towards or away from this one brightness, so it is worked
        // out before any channel changes: 0 gives grey, 1 leaves the colour alone. Contrast then
        // scales around 0.5, and scales the brightness shift too. With 0.25, -0.35 and 0.25,
        // opaque white ends at 0.5375 and black at 0.2875.
        const double luma = 0.2125 * r + 0.7154 * g + 0.0721 * b;
        for (double* c : {&r, &g, &b}) {
            double v = luma + saturation * (*c - luma);
            v += brightness;
            *c = (v - 0.5) * contrast + 0.5;
        }
    });
}

void LBitmapVariationHelper::CreateVariationDisabled(LGuiCocoaImage& target) const
{
    target.ReleaseImage();
    if (picture.IsEmpty()) return;
    cairo_surface_t* one = ApplyGreyedTransparencyFilter(picture.GetSurface(), 0.5, 0.3, 0.59, 0.11);
    cairo_surface_t* two = picture.GetSurface2x()
                               ? ApplyGreyedTransparencyFilter(picture.GetSurface2x(), 0.5, 0.3, 0.59, 0.11)
                               : nullptr;
    // The target owns both new surfaces. If the plain one could not be made, AdoptSurfaces
    // releases the finer one and the target stays empty; if only the finer one is missing, the
    // plain one serves every density.
    target.AdoptSurfaces(one, two);
}

void LBitmapVariationHelper::CreateVariationDown(LGuiCocoaImage& target) const
{
    target.ReleaseImage();
    if (picture.IsEmpty()) return;
    cairo_surface_t* one = ApplyColorControls(picture.GetSurface(), 0.25, -0.35, 0.25);
    cairo_surface_t* two =
        picture.GetSurface2x() ? ApplyColorControls(picture.GetSurface2x(), 0.25, -0.35, 0.25) : nullptr;
    target.AdoptSurfaces(one, two);
}

// --- Cursors ---

bool LGuiCursor::bHidden = false;

// Reads the fixed start of a cursor file and the hot spot of its first picture; further pictures
// are ignored. On failure x and y keep their values.
bool LGuiCursor::GetCursorFileHotspot(const char* path, int& x, int& y)
{
    if (!path || !*path) return false;
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    // The lock is advisory: the read goes ahead without it.
    (void)flocktimed(fd, LOCK_SH, 3000);
    unsigned char header[14];
    size_t have = 0;
    // A read may return fewer bytes than asked for or be interrupted by a signal, so it is
    // repeated until the header is full, the file ends or an error occurs.
    while (have < sizeof header) {
        const ssize_t n = read(fd, header + have, sizeof header - have);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        have += size_t(n);
    }
    close(fd);
    if (have < sizeof header) return false;
    // Words are stored low byte first: the bytes 5 and 1 give 5 + 256 = 261.
    auto word = [&](int at) { return int(header[at] | header[at + 1] << 8); };
    // Type 2 marks a cursor; an icon file has type 1 and keeps other data where the hot spot would
    // be.
    if (word(2) != 2 || word(4) == 0) return false;
    x = word(10);
    y = word(12);
    return true;
}

// Gives every top-level window of the default display the cursor (null: the default arrow).
static void LGuiSetTopLevelCursor(GdkCursor* cursor)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    GList* windows = gdk_screen_get_toplevel_windows(gdk_display_get_default_screen(display));
    for (GList* w = windows; w; w = w->next) gdk_window_set_cursor(GDK_WINDOW(w->data), cursor);
    // Only the list belongs to the caller; the windows in it carry no extra reference and must not
    // be released.
    g_list_free(windows);
}

// Whether every top-level window of the default display shows the cursor.
static bool LGuiTopLevelsShowCursor(GdkCursor* cursor)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !cursor || gdk_cursor_get_display(cursor) != display) return false;
    GList* windows = gdk_screen_get_toplevel_windows(gdk_display_get_default_screen(display));
    // With no windows the answer is no, so SetResource goes on to make the cursor.
    bool shown = windows != nullptr;
    for (GList* w = windows; w && shown; w = w->next) shown = gdk_window_get_cursor(GDK_WINDOW(w->data)) == cursor;
    g_list_free(windows);
    return shown;
}

// The cursor last made from a resource: set again while it is shown (every drag step), it is
// neither read nor made anew.
namespace {
// Holds one reference to the cursor. The hot spot kept is the caller's default, not the one read
// from the file, so that the next call can be compared without opening the file.
struct LGuiResourceCursor {
    int number = 0, hotX = 0, hotY = 0;
    GdkCursor* cursor = nullptr;
} gLGuiResourceCursor;
}  // namespace

void LGuiCursor::SetResource(int cursorNumber, int, int defaultHotX, int defaultHotY)
{
    LGuiResourceCursor& last = gLGuiResourceCursor;
    // A window opened since, or a call of SetNamed or Restore in between, makes the last test
    // fail, and the cursor is then made and set again on all windows.
    if (last.cursor && last.number == cursorNumber && last.hotX == defaultHotX && last.hotY == defaultHotY &&
        LGuiTopLevelsShowCursor(last.cursor)) {
        bHidden = false;
        return;
    }
    char name[16];
    snprintf(name, sizeof name, "%d", cursorNumber);
    int hotX = 0, hotY = 0;
    char path[kLFilePathSize];
    // Without a cursor file the caller's hot spot holds.
    if (!LGuiResourcePath(path, "cur", name, "cur") || !GetCursorFileHotspot(path, hotX, hotY)) {
        hotX = defaultHotX;
        hotY = defaultHotY;
    }
    if (bHidden) bHidden = false;

    LGuiCocoaImage picture;
    // The cur file gives only the hot spot; the picture comes from the tiff, icns or png resource
    // of the same name. Without one, the windows keep their present cursor.
    if (!picture.LoadFromResource(name)) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, picture.GetSurface(), hotX, hotY);
    if (!cursor) return;
    LGuiSetTopLevelCursor(cursor);
    // The windows hold their own references, so the old cursor can go once the new one is set. The
    // reference from creating the new cursor passes to the record.
    if (last.cursor) g_object_unref(last.cursor);
    last = {cursorNumber, defaultHotX, defaultHotY, cursor};
}

// The kept resource cursor is not released here. As the windows no longer show it, the next
// SetResource makes a new one and replaces it.
void LGuiCursor::Restore()
{
    if (bHidden) bHidden = false;
    LGuiSetTopLevelCursor(nullptr);
}

void LGuiCursor::SetNamed(const char* name)
{
    if (bHidden) bHidden = false;
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !name) return;
    // A name the cursor theme does not know gives null, and the windows then fall back to the
    // default.
    GdkCursor* cursor = gdk_cursor_new_from_name(display, name);
    LGuiSetTopLevelCursor(cursor);
    if (cursor) g_object_unref(cursor);
}

void LGuiCursor::SetAsDefault(GtkWidget* view)
{
    if (!view) return;
    // A widget that is not realized has no window yet, and nothing happens. With a null cursor, a
    // child window shows that of its parent.
    if (GdkWindow* window = gtk_widget_get_window(view)) gdk_window_set_cursor(window, nullptr);
}
