// Cool buttons drawn by their window.
#include "llib/gui/coolbuttoncontainer.h"

#include <gtk/gtk.h>

#include "llib/gtk/paintsurface.h"
#include "llib/gtk/window.h"

// Lets a window paint its own buttons: EvCoolButtonCustomDraw finds the button's widget, fills a
// paint context in device pixels and passes it to CoolButtonCustomDraw, which paints nothing here.
void LCoolButtonContainer::CoolButtonCustomDraw(LPaintContext&, int) {}

bool LCoolButtonContainer::EvCoolButtonCustomDraw(int id, cairo_t* context, double x, double y, double w, double h)
{
    if (!pCoolButtonWindow || !pCoolButtonWindow->hView || !context) return false;
    GtkWidget* button = LMacWindow::GetControlHandle(pCoolButtonWindow->hView, id);
    if (!button) return false;
    // Drawing is done in pixels of the button.
    const double s = LMacWindow::GetBackingScaleFactor(button);
    cairo_save(context);
    // At scale 2 a width of 50 points becomes paintWidth 100, and this factor of 1/2 brings it
    // back to 50 points on screen.
    if (s > 1) cairo_scale(context, 1 / s, 1 / s);
    LPaintContext ctx;
    ctx.cg = context;
    ctx.view = button;
    ctx.paintX = x * s;
    ctx.paintY = y * s;
    ctx.paintWidth = w * s;
    ctx.paintHeight = h * s;
    ctx.font.CreateFromControl(button, float(s), nullptr, 0, 0, 0, 0);
    CoolButtonCustomDraw(ctx, id);
    cairo_restore(context);
    return true;
}
