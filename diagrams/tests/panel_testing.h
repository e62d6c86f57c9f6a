// What the side panels' tests share: reading a hosted panel's controls (unit sizes, places,
// shown state, tooltips), a control's paint into a picture and its pixels, and the dark look
// run in a child of its own.
#pragma once

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "../../llib/gen/tests/support/testsupport.h"
#include "llib/gen/darktheme.h"
#include "llib/graphics/imagebuffer.h"
#include "llib/gtk/imagebufferpainter.h"
#include "llib/gtk/window.h"

namespace vgpanel {

inline int UnitsX(const LMacWindow& panel, float v)
{
    return int(v * panel.fCharWidthPixels + 0.5f);
}
inline int UnitsY(const LMacWindow& panel, float v)
{
    return int(v * panel.fCharHeightPixels + 0.5f);
}
inline bool Shown(const LMacWindow& panel, int id)
{
    GtkWidget* control = LMacWindow::GetControlHandle(panel.hView, id);
    return control && gtk_widget_get_visible(control);
}
inline std::string Tooltip(const LMacWindow& panel, int id)
{
    GtkWidget* control = LMacWindow::GetControlHandle(panel.hView, id);
    gchar* text = control ? gtk_widget_get_tooltip_text(control) : nullptr;
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

// A control's paint into a picture of its size.
template <class Control>
void PaintInto(Control& control, LImageBuffer& picture)
{
    control.UpdateSize();
    ASSERT_GT(control.GetWidth(), 0);
    ASSERT_GT(control.GetHeight(), 0);
    picture.Destroy();
    picture.AllocateNewBuffer(LImageFormat(B8G8R8A8, control.GetWidth(), control.GetHeight(), false));
    (void)picture.Clear(LPixelColour(0xFF000000u));
    LImageBufferPainterDirect surface(picture);
    surface.context.paintWidth = control.GetWidth();
    surface.context.paintHeight = control.GetHeight();
    control.Prepaint(surface.context);
}

struct RGB {
    int r, g, b;
    bool operator==(const RGB& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& out, const RGB& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
inline RGB At(const LImageBuffer& picture, int x, int y)
{
    const int row = picture.bottomUp ? picture.heightPixels - 1 - y : y;
    const uint8_t* p = picture.GetData() + uint64_t(row) * picture.rowBytes + 4 * uint64_t(x);
    return RGB{p[2], p[1], p[0]};
}

// True in the child that runs with the dark look (the variable set).
inline bool Dark(const char* variable)
{
    return getenv(variable) != nullptr;
}

// Light cases also run in the one child with the dark look, after this program's cases.
inline void AlsoDark(const char* variable)
{
    if (Dark(variable)) {
        LDarkThemeSetVariantReader([] { return true; });
        return;
    }
    VGTestDeferToChild(variable, "1", true);
}

}  // namespace vgpanel
