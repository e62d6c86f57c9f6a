// GUI images: pictures loaded by name from the resources folder or made at run time, drawn into
// cairo contexts; button bitmaps with their disabled and pressed looks; icons; mouse cursors.
#pragma once

#include <cstdint>

struct _cairo;
typedef struct _cairo cairo_t;
struct _cairo_surface;
typedef struct _cairo_surface cairo_surface_t;
struct _GtkWidget;
typedef struct _GtkWidget GtkWidget;

// A rectangle in the drawing's coordinates (y down).
struct LGuiImageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// The folder the numbered pictures lie in: the installed resources folder joined with
// "resources". False (and "") when it cannot be found or the path does not fit.
[[nodiscard]] bool LGuiGetResourceFolder(char* path /* 260 bytes */);

// One platform picture: a cairo image surface (ARGB32, premultiplied) and, optionally, a second
// one of twice the resolution. Copies share the surfaces (reference counted).
class LGuiCocoaImage {
public:
    LGuiCocoaImage() = default;
    LGuiCocoaImage(const LGuiCocoaImage& other);
    LGuiCocoaImage& operator=(const LGuiCocoaImage& other);
    ~LGuiCocoaImage();

    // Releases the held picture and loads the file; whether a picture was made.
    [[nodiscard]] bool LoadFromFile(const char* path);
    // Tries "<resources>/tiff/<name>.tiff", then icns, then png; the first file that exists is
    // loaded. False when none exists (the held picture is then kept).
    [[nodiscard]] bool LoadFromResource(const char* name);
    // Nothing when image is null; otherwise the picture becomes image (and image2x for
    // destinations of twice the density, when given). The surfaces are referenced, not taken.
    void CreateFromCGImage(cairo_surface_t* image, cairo_surface_t* image2x);
    // Size in points (the 1x picture's pixels); 0, 0 when empty.
    void GetSize(int& width, int& height) const;
    // Draws the source rectangle (all zero: the whole picture) into destination with the given
    // opacity, source over.
    void Draw(cairo_t* context, const LGuiImageRect& destination, const LGuiImageRect& source, double opacity) const;

    bool IsEmpty() const { return image == nullptr; }
    void ReleaseImage();
    cairo_surface_t* GetSurface() const { return image; }
    cairo_surface_t* GetSurface2x() const { return image2x; }
    // Takes over surfaces the caller owns a reference to.
    void AdoptSurfaces(cairo_surface_t* surface, cairo_surface_t* surface2x);

protected:
    cairo_surface_t* image = nullptr;    // owned reference
    cairo_surface_t* image2x = nullptr;  // owned reference, may be null
};

class LGuiImage : public LGuiCocoaImage {
public:
    // The whole picture into the rectangle at opacity 1; nothing when empty.
    void Draw(cairo_t* context, int x, int y, int width, int height) const;
    // At the picture's own size.
    void Draw(cairo_t* context, int x, int y) const;
    void DrawTransparent(cairo_t* context, int x, int y, int width, int height, double opacity) const;
    void DrawTransparent(cairo_t* context, int x, int y, double opacity) const;
    void Release() { ReleaseImage(); }
};

// A picture loaded by trying every supported format, in this order: cur, icns, tiff, png, jpg.
class LGuiJPG : public LGuiCocoaImage {
public:
    static const char* const SupportedFormats[5];

    // "<resources>/<format>/<name>.<format>" for each format in order; the first file that exists
    // replaces the held picture. False when none exists (the held picture is then kept).
    [[nodiscard]] bool LoadFromResource(const char* name);
};

class LGuiIcon : public LGuiCocoaImage {
public:
    LGuiIcon() = default;
    explicit LGuiIcon(int number);

    // LGuiCocoaImage::LoadFromResource; returns the width (0 when nothing was loaded).
    int LoadIcon(const char* name);
    // Releases the picture, then LoadIcon of the number in decimal.
    [[nodiscard]] bool LoadFromResource(int number);
    int GetWidth() const { return width; }

private:
    int32_t width = 0;
};

// A button bitmap with its disabled and pressed looks, built once on the first load.
class LGuiBitmapEnabledDisabled {
public:
    // True at once when the source is loaded; otherwise loads it (LGuiJPG) and builds the looks.
    [[nodiscard]] bool LoadFromResource(int number);
    void CreateDisabledAndDown();
    // Drops every picture so that the next load builds the looks again.
    void Invalidate();

    LGuiJPG source;
    LGuiJPG disabled;
    LGuiCocoaImage normal;  // the source picture, shared
    LGuiJPG pressed;
};

// Builds the looks of a button bitmap from its picture.
class LBitmapVariationHelper {
public:
    explicit LBitmapVariationHelper(const LGuiCocoaImage& picture);

    // Grey at half opacity.
    void CreateVariationDisabled(LGuiCocoaImage& target) const;
    // Darker, with little colour and contrast.
    void CreateVariationDown(LGuiCocoaImage& target) const;

    // A new surface: every colour channel becomes redWeight * r + greenWeight * g + blueWeight * b
    // and the alpha is scaled. The caller owns the result; null when none could be made.
    static cairo_surface_t* ApplyGreyedTransparencyFilter(cairo_surface_t* representation, double alphaScale,
                                                          double redWeight, double greenWeight, double blueWeight);
    // A new surface with saturation, brightness and contrast changed.
    static cairo_surface_t* ApplyColorControls(cairo_surface_t* representation, double saturation,
                                               double brightness, double contrast);

    int32_t width = 0;
    int32_t height = 0;
    LGuiCocoaImage picture;
};

// The mouse cursor of the program's windows.
class LGuiCursor {
public:
    LGuiCursor() = default;

    // The picture of cursorNumber (a tiff, icns or png resource) with the hot spot of the cursor
    // file "<resources>/cur/<cursorNumber>.cur" ((hotX, hotY) when it cannot be read) becomes the
    // cursor of every top-level window. The image number is not used.
    static void SetResource(int cursorNumber, int imageNumber = 0, int hotX = 0, int hotY = 0);
    // Reads the hot spot of a Windows cursor file; false when it does not exist, cannot be read,
    // is not a cursor (type 2) or holds no image.
    [[nodiscard]] static bool GetCursorFileHotspot(const char* path, int& x, int& y);
    // Shows the cursor again if it was hidden and sets the arrow.
    static void Restore();
    // A cursor of the desktop's theme by its name ("default" the arrow, "text" the I-beam).
    static void SetNamed(const char* name);
    // The view goes back to its default cursor.
    static void SetAsDefault(GtkWidget* view);

    static bool bHidden;
};
