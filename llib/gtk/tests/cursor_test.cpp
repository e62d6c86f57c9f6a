// Image cursors: made from image buffers with their hot spot, kept when a buffer cannot be used.
#include <gtest/gtest.h>

#include "gtktest.h"
#include "llib/gtk/imagecursor.h"

namespace {

GdkCursor* TopLevelCursor(GtkWidget* native)
{
    GdkWindow* window = gtk_widget_get_window(native);
    return window ? gdk_window_get_cursor(window) : nullptr;
}

}  // namespace

TEST(ImageCursor, MadeFromABufferWithItsHotSpot)
{
    VG_REQUIRE_GTK();
    VGTestWindow window;
    window.Open();
    ASSERT_TRUE(VGTestWaitFor([&] { return gtk_widget_get_window(window.pNativeWindow) != nullptr; }));

    LGuiImageCursor cursor;
    cursor.SetCursor();  // no image: nothing happens
    EXPECT_EQ(TopLevelCursor(window.pNativeWindow), nullptr);

    LImageBuffer empty;
    EXPECT_FALSE(cursor.CreateImageCursor(empty, 1, 1));
    EXPECT_TRUE(cursor.image.IsEmpty());

    LImageBuffer buffer(LImageFormat(B8G8R8A8, 16, 12, false), true);
    ASSERT_TRUE(cursor.CreateImageCursor(buffer, 3, 4));
    int w = 0, h = 0;
    cursor.image.GetSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(cursor.hotSpotX, 3);
    EXPECT_EQ(cursor.hotSpotY, 4);

    // A buffer that cannot be converted keeps the cursor as it was.
    cairo_surface_t* before = cursor.image.GetSurface();
    EXPECT_TRUE(cursor.CreateImageCursor(empty, 9, 9));
    EXPECT_EQ(cursor.image.GetSurface(), before);
    EXPECT_EQ(cursor.hotSpotX, 3);

    cursor.SetCursor();
    GdkCursor* shown = TopLevelCursor(window.pNativeWindow);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(gdk_cursor_get_cursor_type(shown), GDK_CURSOR_IS_PIXMAP);
    window.DestroyCommon();
}
