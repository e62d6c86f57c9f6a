// Real pointer events for the main-window cases that run in a display of their own: screen
// points of controls and of document points, and clicks and drags made there with xdotool.
#pragma once

#include <gtk/gtk.h>

#include <cmath>
#include <string>
#include <vector>

#include "documentview.h"
#include "documentwindow.h"
#include "operationtypes.h"
#include "symbolpanel.h"
#include "uitest.h"
#include "viewwindow.h"

// The screen point (X pixels) of a point of a control, given in GTK points.
inline bool VGControlScreenPoint(GtkWidget* control, int x, int y, int& sx, int& sy)
{
    if (!control || !gtk_widget_get_window(control)) return false;
    GtkWidget* top = gtk_widget_get_toplevel(control);
    int tx = 0, ty = 0;
    if (!gtk_widget_translate_coordinates(control, top, x, y, &tx, &ty)) return false;
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &ox, &oy);
    const int scale = gtk_widget_get_scale_factor(top);
    sx = (ox + tx) * scale;
    sy = (oy + ty) * scale;
    return true;
}

// The screen point over a document point of the view.
inline bool VGDocumentScreenPoint(KDDocumentView& view, const Vec2<float>& point, int& sx, int& sy)
{
    GtkWidget* paint = view.GetPaintView();
    if (!paint) return false;
    const Vec2<float> p = view.GetViewTransform().Transform(point);
    const float scale = float(gtk_widget_get_scale_factor(paint));
    return VGControlScreenPoint(paint, int(std::lround(p.x / scale)), int(std::lround(p.y / scale)), sx, sy);
}

// The screen point of the middle of the ribbon's button of a command, once the button is laid
// out; its height in points into height when given.
inline bool VGRibbonButtonScreenPoint(MainDialog& w, int command, int& sx, int& sy, int* height = nullptr)
{
    const int scale = int(w.GetBackingScaleFactor());
    int x = 0, y = 0, iw = 0, ih = 0;
    if (!VGTestWaitFor([&] { return w.GetTabbedToolBarControlBounds(command, x, y, iw, ih) && iw > 0; })) return false;
    if (height) *height = ih / scale;
    return VGControlScreenPoint(w.hView, (x + iw / 2) / scale, (y + ih / 2) / scale, sx, sy);
}

inline bool VGPointerTo(int sx, int sy)
{
    return Xdo({"mousemove", "--sync", std::to_string(sx), std::to_string(sy)});
}

inline bool VGClickAt(int sx, int sy)
{
    return VGPointerTo(sx, sy) && Xdo({"click", "1"});
}

// Held for ms by the main loop, as a hand holds between two moves.
inline bool VGHold(unsigned ms)
{
    return VGTestPassTimerDue(ms);
}

// A press and a release about 100 ms apart, the pointer at rest on the point first.
inline bool VGUserClick(int sx, int sy)
{
    return VGPointerTo(sx, sy) && VGHold(50) && Xdo({"mousedown", "1"}) && VGHold(100) && Xdo({"mouseup", "1"}) &&
           VGHold(100);
}

// Press over from, move over to in steps, release: a drag as a hand makes it.
inline bool VGDragOnScreen(int fromX, int fromY, int toX, int toY, int steps = 4)
{
    if (!VGPointerTo(fromX, fromY) || !Xdo({"mousedown", "1"})) return false;
    for (int i = 1; i <= steps; ++i)
        if (!VGPointerTo(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps)) return false;
    return Xdo({"mouseup", "1"});
}

// The started main window with a new document, its side panel on the flowchart catalogue, laid
// out and placed on the screen.
class PanelPointerTest : public MainDialogTest {
protected:
    KDEditor& Editor() const { return window->currentDocumentWindow->editor; }
    // The document's top-level objects of the type, in order.
    std::vector<KDObject*> TopLevel(int type) const
    {
        std::vector<KDObject*> out;
        for (KDObject* o = Editor().document->pFirstChild; o; o = o->pNextSibling)
            if (o->GetObjectType() == type) out.push_back(o);
        return out;
    }
    // A point inside a shape, given in parts of its half-size from its centre.
    static Vec2<float> Inside(const KDSymbol* s, float fx, float fy)
    {
        return s->vPosition + Vec2<float>(s->vHalfSize.x * fx, s->vHalfSize.y * fy);
    }
    // The side panel, or null (the failure noted) when the window did not come up so.
    KDSymbolPanel* StartOnFlowchart()
    {
        MainDialog* w = Start();
        if (!w) return nullptr;
        w->CmNewBlank();
        KDSymbolPanel* panel = w->currentDocumentWindow ? w->SidePanel() : nullptr;
        EXPECT_NE(panel, nullptr);
        if (!panel) return nullptr;
        panel->Command(kKDCommandCatalogueFirst + 1, 0);
        GtkWidget* symbols = panel->symbols.GetPaintView();
        GtkWidget* connectors = panel->connectors.GetPaintView();
        GtkWidget* canvas = w->currentDocumentWindow->editor.view->GetPaintView();
        const bool shown = VGTestWaitFor([&] {
            return gtk_widget_get_mapped(symbols) && gtk_widget_get_mapped(connectors) && gtk_widget_get_mapped(canvas) &&
                   gtk_widget_get_allocated_height(connectors) > 10 && gtk_widget_get_allocated_width(canvas) > 200;
        });
        EXPECT_TRUE(shown);
        EXPECT_TRUE(VGTestWaitPlaced(w->pNativeWindow));
        // Away first: a move to where the pointer already is sends no motion.
        (void)Xdo({"mousemove", "--sync", "1", "1"});
        return shown ? panel : nullptr;
    }
    // The screen point over a document point.
    bool ScreenPoint(const Vec2<float>& at, int& sx, int& sy) const
    {
        return VGDocumentScreenPoint(*Editor().view, at, sx, sy);
    }
    bool ClickOn(const Vec2<float>& at)
    {
        int sx = 0, sy = 0;
        return ScreenPoint(at, sx, sy) && VGPointerTo(sx - 3, sy - 3) && VGClickAt(sx, sy);
    }
    bool Drag(const Vec2<float>& from, const Vec2<float>& to)
    {
        int ax = 0, ay = 0, bx = 0, by = 0;
        return ScreenPoint(from, ax, ay) && ScreenPoint(to, bx, by) && VGPointerTo(ax - 3, ay - 3) &&
               VGDragOnScreen(ax, ay, bx, by);
    }
    // The Process entry of the panel, then a click on the paper at the point: the placed shape.
    KDSymbol* Place(KDSymbolPanel& panel, const Vec2<float>& at)
    {
        int sx = 0, sy = 0;
        if (!CellPoint(panel.symbols, 2, sx, sy) || !VGClickAt(sx, sy)) return nullptr;
        if (!VGTestWaitFor([&] { return dynamic_cast<CreateSymbolOperation*>(Editor().operation) != nullptr; }))
            return nullptr;
        const size_t before = TopLevel(kKDObjectTypeSymbol).size();
        if (!ClickOn(at)) return nullptr;
        if (!VGTestWaitFor([&] {
                return TopLevel(kKDObjectTypeSymbol).size() == before + 1 &&
                       dynamic_cast<CreateSymbolOperation*>(Editor().operation) == nullptr;
            }))
            return nullptr;
        return static_cast<KDSymbol*>(TopLevel(kKDObjectTypeSymbol).back());
    }
    // The middle of a cell of a panel grid (positions row by row, three a row), on the screen.
    bool CellPoint(KDPanelGrid& grid, int position, int& sx, int& sy) const
    {
        const double scale = window->GetBackingScaleFactor();
        const int x = int(grid.CellWidth() * ((position % 3) + 0.5) / scale);
        const int y = int(grid.CellHeight() * ((position / 3) + 0.5) / scale);
        return VGControlScreenPoint(grid.GetPaintView(), x, y, sx, sy);
    }
};
