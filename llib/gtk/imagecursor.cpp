// Image cursors: the buffer through the image bridge into a cairo surface, then a GDK cursor.
#include "llib/gtk/imagecursor.h"

#include <gtk/gtk.h>

#include "llib/gtk/imagebridge.h"

bool LGuiImageCursor::CreateImageCursor(const LImageBuffer& buffer, int x, int y)
{
    LCGImageRefReader reader;
    cairo_surface_t* surface = reader.CreateImageRefFromImageBuffer(buffer, false);
    // If the conversion fails, the earlier picture and hot spot stay as they were, and the result
    // tells whether there is such a picture to show.
    if (!surface) return !image.IsEmpty();
    image.CreateFromCGImage(surface, nullptr);
    hotSpotX = x;
    hotSpotY = y;
    cairo_surface_destroy(surface);
    return true;
}

void LGuiImageCursor::SetCursor() const
{
    if (image.IsEmpty()) return;
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return;
    GdkCursor* cursor = gdk_cursor_new_from_surface(display, image.GetSurface(), hotSpotX, hotSpotY);
    if (!cursor) return;
    GList* windows = gdk_screen_get_toplevel_windows(gdk_display_get_default_screen(display));
    for (GList* w = windows; w; w = w->next) gdk_window_set_cursor(GDK_WINDOW(w->data), cursor);
    // GDK hands over the list but not the windows in it, so the list alone is freed. The windows
    // hold their own references to the cursor, so this one can go.
    g_list_free(windows);
    g_object_unref(cursor);
}
